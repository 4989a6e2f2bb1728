// Timeseries > Spectral analysis > "Wavelet transform": the continuous
// wavelet transform of one evenly spaced column (gaps filled, trend removed)
// as a scalogram (time across, log2 scale down, log10 power or the real part
// as colours) with the cone of influence and the contour where the power
// reaches its 5 % red-noise level, one scale against time on the "Filter"
// tab, and every value in a table formatted on demand. A sample interval
// rescales the labels and axes, not the transform.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/wavelet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// What the last computation left for the graphs and the table.
struct Twaveletshown {
    int N = 0, J = 0;
    bool power = true;   // all holds the power, else the real part
    bool linear = false; // "Linear scale units" when computed
    int basis = 0;       // the wavelet, an index of basisCombo
    double interval = 1;
    double lag = 0; // the lag-1 autocorrelation of the significance test
    TarrayE scale, period, coi, signif; // scale, period, signif 1..J; coi 1..N
    TarrayDD all;    // [t][J + 1 - k]: the shown value at time t, scale k
    TarrayDD allsig; // [k][t]: the power over its 5 % level (both on one scale)
    // The scalogram's cells, [k][t] (the power as log10, at most 13 decades
    // below its top), and their least and greatest: made with the results,
    // so that drawing them costs only the picture.
    TarrayDD picture;
    double picturelo = 0, picturehi = 0;
};

class TwaveletForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TwaveletForm(QWidget *owner);
    ~TwaveletForm() override;

    void columnsplot();
    void columnsplot2();
    void fillgrid();
    void computeButtonClick();

    Twaveletshown shown;
    bool computed = false;
    double lagval = 0, interval = 1;

    QComboBox *basisCombo;
    QCheckBox *powerCheck, *linearCheck, *coiCheck, *sigCheck, *filtcoiCheck;
    QLabel *Label1, *scaleLabel, *logscaleLabel;
    QLineEdit *lagEdit, *intervalEdit;
    QPushButton *computeButton;
    QSlider *scaleTrack;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    void taskended() override;
    bool computeresults() override;

  private:
    bool withinbudget(int N) const;
    TarrayE vec_;
    int npoints_ = 0;
};
