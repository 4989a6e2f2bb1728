// Timeseries > "FIR filter": a lowpass, highpass, bandpass or bandstop
// equiripple filter designed anew on every change of a setting, its
// frequency response (linear or in dB) and impulse response, and, after
// "Apply filter", the selected series filtered with no delay, alone or over
// the original, each as a graph and a table. Designing and filtering are
// the window's tasks.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/firfilter.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

class TfilterForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TfilterForm(QWidget *owner);
    ~TfilterForm() override;

    // The design with the current settings (corrected and shown), then the
    // table (and the graph of a design), as the window's task; with fresh,
    // the series of that column too (gaps filled), shown unfiltered.
    void computeFilter(const Tcolumn *fresh);
    // The kept series filtered with the current design into vecout, as the
    // window's task.
    void filterData();
    void columnsplot();
    void fillgrid();

    void filtertypeComboChange();
    void fromSpinChange();
    void toSpinChange();
    void transSpinChange();
    void tapsSpinChange();
    void plotComboChange();
    void applyButtonClick();
    void flipCheckChange();

    QComboBox *filtertypeCombo, *plotCombo;
    QDoubleSpinBox *fromSpin, *toSpin, *transSpin;
    QSpinBox *tapsSpin;
    QPushButton *applyButton;
    QCheckBox *flipCheck;
    Tresultgrid *TMSFMXGrid1;

    // The settings after their corrections, the current design, the series
    // with its gaps filled (vec) and its filtered copy (vecout; vec until the
    // filter is first applied).
    Tfiltersettings settings;
    Tfirdesign design;
    TarrayE vec, vecout;
    std::string colname;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // Shows the settings in their boxes without firing their handlers.
    void showsettings();
    // Redraws graph and table after a design change while a design plot shows.
    void designchanged();
};
