// The smoothing spline window (Model > "Smoothing spline"): de Boor's cubic
// smoothing spline (fitting/smoothspline.h) through x-y data with an
// uncertainty per y, its smoothing factor typed or chosen by leave-one-out
// cross-validation, the fit at every point ("Given points") and at the x of
// a fourth column ("Interpolations"), and the data with x and y error bars;
// "Bootstrap" adds 95 % limits at the interpolation points and a band from
// 1000 replicates of the whole procedure (fitting/splinebootstrap.h).
#pragma once

#include "fitting/splinebootstrap.h"
#include "fitting/smoothspline.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "frames/xyfitframe.h"

class QCheckBox;
class QPushButton;

// A fit made in a task.
struct Tsplinerun {
    bool ok = false;
    Tsplineresult result;
};

class TdeboorForm : public Tanalysisframe, public Tsmoothcontrols {
    Q_OBJECT
  public:
    explicit TdeboorForm(QWidget *owner);
    ~TdeboorForm() override;

    void columnsplot();
    void fillgrid();
    void computeButtonClick();
    void crossvalButtonClick();
    void bootstrapButtonClick();

    Tsplinedata data;      // of the kept selection
    Tsplineresult result;  // the shown fit
    double agterbergSF = 1;
    bool computed = false;
    // The last complete bootstrap, shown while haveboot (until new data).
    Tsplinebootstrap boot;
    bool haveboot = false;
    // The spare normal deviate, kept from one bootstrap to the next.
    Tgasdev gasdevcache;

    Tplotpage plot;
    // With the controls of the "Plot" page that every smoothing window has.
    QPushButton *crossvalButton, *bootstrapButton;
    QCheckBox *monotoneCheck, *errorbarCheck, *confCheck;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;
    QWidget *crossvalBox;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // Keeps a fit made at sf; on a failed fit the message, and what is shown
    // stays.
    bool showfit(Tsplinerun &r, double sf);
    Tsplinedata fresh_; // a new selection, prepared, until its first fit
};
