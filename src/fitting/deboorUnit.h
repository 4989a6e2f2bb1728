// The smoothing spline window (Model > "Smoothing spline"): de Boor's cubic
// smoothing spline (fitting/smoothspline.h) through x-y data with an
// uncertainty per y, its smoothing factor typed or chosen by leave-one-out
// cross-validation, the fit at every point ("Given points") and at the x of
// a fourth column ("Interpolations"), and the data with x and y error bars.
#pragma once

#include "fitting/smoothspline.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TdeboorForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TdeboorForm(QWidget *owner);
    ~TdeboorForm() override;

    void columnsplot();
    void fillgrid();
    void computeButtonClick();
    void crossvalButtonClick();

    Tsplinedata data;      // of the kept selection
    Tsplineresult result;  // the shown fit
    double agterbergSF = 1;
    bool computed = false;

    Tplotpage plot;
    QLineEdit *smoothEdit;
    QPushButton *computeButton, *crossvalButton, *bootstrapButton, *graphsetButton;
    QCheckBox *monotoneCheck, *labelsCheck, *pointsCheck, *flipCheck, *errorbarCheck, *confCheck;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;

  protected:
    bool checkselection() override;
    bool compute() override;

  private:
    // Fits data at agterbergSF and shows it; on a failed fit the message, and
    // what is shown stays.
    bool refit(const Tsplinedata &d);
    Tsplinedata fresh_; // a new selection, prepared, until its first fit
};
