// Timeseries > "Simple smoothers": one evenly spaced column smoothed by one
// of seven smoothers, recomputed on every change of a setting, as a graph
// (optionally over the original values, optionally with the axes exchanged)
// and as one column of numbers. The smoothing is the window's task.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/smoothers.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

class TsmoothForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TsmoothForm(QWidget *owner);
    ~TsmoothForm() override;

    void columnsplot();
    void fillgrid();
    void lambdaEditChange();

    // The kept selection's series (MISSING where missing).
    TarrayE vec;
    int ndata = 0;
    // The series of the last smoothing and its result, which the graph and
    // the table show.
    struct Tshown {
        TarrayE series, smoothed;
    };
    Tshown shown;
    bool computed = false;
    // The lambda of the last valid "Lambda:" text.
    double lambda = 1;

    QComboBox *filtertypeCombo;
    QSpinBox *avnSpin;
    QDoubleSpinBox *alphaSpin;
    QLineEdit *lambdaEdit;
    QCheckBox *origCheck, *flipCheck;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    void enablecontrols(Tsmoother kind);
    QWidget *pointsbox_, *alphabox_, *lambdabox_;
};
