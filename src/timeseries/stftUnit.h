// Timeseries > Spectral analysis > "Short-time Fourier": the spectrogram of
// one evenly spaced column (gaps interpolated, trend removed) with one of
// five window functions or a multitaper estimate, as a colour image of
// position against frequency and as a table of every power, formatted as it
// is shown. The computation runs as the window's task with per cent done in
// the button bar; the window size and estimator take effect at "Recompute".
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/spectrogram.h"

class QComboBox;
class QPushButton;

class TstftForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TstftForm(QWidget *owner);
    ~TstftForm() override;

    void columnsplot();
    void fillgrid();
    void computeButtonClick();

    // The last complete spectrogram, which the image and the table show.
    Tspectrogram shown;
    bool computed = false;
    // The window size of the last run (0 before the first).
    int winsize = 0;

    QComboBox *winCombo, *winsizeCombo;
    QPushButton *computeButton;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The window size the next run takes for a series of N values, after the
    // message when the chosen one is too large.
    int nextsize(int N, bool tell);
    bool withinbudget(int N, int w) const;
    TarrayE vec_;
    int npoints_ = 0;
};
