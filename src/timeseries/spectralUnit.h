// Timeseries > Spectral analysis > "Simple periodogram": the Lomb periodogram
// of one column (its positions as times) or two (times, values), computed as
// the window's task with per cent done in the button bar: the peak's
// frequency and power, p(random) and the power levels for p = 0.01 and 0.05
// beside the periodogram with both levels dashed, and the lower half of the
// frequencies in a table.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/period.h"

class QLabel;

class TspectralForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TspectralForm(QWidget *owner);
    ~TspectralForm() override;

    void columnsplot();
    void fillgrid();

    // The last complete result, which labels, graph and table show.
    Tperiodogram shown;
    bool computed = false;

    QLabel *fLabel, *powLabel, *pLabel, *Label001, *Label005;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void filllabels();
    // The prepared series of the kept selection.
    TarrayE times_, values_;
    int n_ = 0;
};
