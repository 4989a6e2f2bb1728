// Timeseries > Spectral analysis > "REDFIT": the spectrum of an unevenly
// spaced series of one column (its positions as times) or two (times,
// values) against an AR(1) red-noise background. The menu command only takes
// the series; "Compute" runs the test as the window's task with the options
// of the panel, then the labels show tau, the bandwidth, the false-alarm
// level and the runs test, the plot the spectrum with the significance
// curves ticked below "Significance lines", and the table every curve.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/redfit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

class TredfitForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TredfitForm(QWidget *owner);
    ~TredfitForm() override;

    void computeButtonClick();
    void columnsplot();
    void fillgrid();

    // The last complete result, which labels, graph and table show.
    Tredfitresult shown;
    bool computed = false;

    QComboBox *winCombo;
    QSpinBox *ofacSpinBox, *segSpinBox;
    QCheckBox *monteCheck;
    QPushButton *computeButton;
    QWidget *Expander1;
    QCheckBox *AR1Check, *chi80Check, *chi90Check, *chi95Check, *chi99Check, *chicritCheck;
    QCheckBox *mc80Check, *mc90Check, *mc95Check, *mc99Check;
    QLabel *tauLabel, *bwLabel, *alLabel, *Label7, *Label8, *Label9, *runsLabel, *runsintLabel;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    // The menu command takes the series and shows the window; "Compute"
    // computes.
    bool computeresults() override {
        computesonrequest();
        return true;
    }

  private:
    void filllabels();
    void enablemcchecks(bool busy);
    // The prepared series of the kept selection.
    TarrayE t_, x_;
    int np_ = 0;
};
