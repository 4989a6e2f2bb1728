// The WA-PLS calibration window: modern samples (environmental value in the
// first selected column) followed by downcore samples, the model of 1 to 20
// components fitted as a background task (multivariate/wapls.h), the plot of
// observed against fitted values with R2, RMSE and the leave-one-out RMSEP,
// and the grids of the downcore reconstructions and the cross-validation.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "multivariate/wapls.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TwaPLSForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TwaPLSForm(QWidget *owner);
    ~TwaPLSForm() override;

    void plot_x_vs_xhat();
    void fillrecon();
    void fillcrossval();
    void ncompSpinChange();

    Tcalibrationlayout layout;
    Twaplsresult result; // the last completed computation
    bool computed = false;

    Tplotpage plot;
    QCheckBox *labelsCheck, *ellipseCheck, *convexCheck;
    QSpinBox *ncompSpin;
    QLabel *r2Label, *rmseLabel, *rmsepLabel;
    QPushButton *graphsetButton1;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    Tcalibrationlayout newlayout_;
};
