// Timeseries > "ARMA": an ARMA(p, q) model fitted by exact maximum likelihood
// to an analysed range of one column, its log-likelihood and AIC, the
// residuals of the whole series and the coefficients, and the intervention
// (a step or a pulse decaying with delta) estimated on the rest of the series
// by a search over delta; the graph shows data, residuals and intervention.
// Every change of the options fits again, as the window's task.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/arma.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TarmaForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TarmaForm(QWidget *owner);
    ~TarmaForm() override;

    QDoubleSpinBox *pSpin, *qSpin;
    QLabel *lhoodLabel, *akaLabel, *magLabel, *errLabel, *deltaLabel;
    QCheckBox *dataCheck, *residualCheck, *interventCheck;
    QLineEdit *firstNedit, *lastNEdit;
    QRadioButton *RadioButton1, *RadioButton2;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2, *TMSFMXGrid3;

    // The series and the analysed range, 1-based sample numbers.
    TarrayE dat;
    int n = 0;
    int firstsamp = 1, lastsamp = 0;
    // The last complete result, which the labels, tables and graph show, and
    // the series it was fitted to.
    Tarmaresult shown;
    TarrayE shownseries;
    bool computed = false;

    void recompute();
    void filltables();
    void columnsplot();
    void firstNeditChange();
    void lastNEditChange();

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;
};
