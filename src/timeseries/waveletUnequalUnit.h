// Timeseries > Spectral analysis > "Wavelets for unequal spacing": the
// weighted wavelet Z-transform of a time column and a value column over 401
// times and 1001 frequencies, computed as the window's task; an image of Z
// (log scale) with the cone of influence, and a table.
#pragma once

#include <string>

#include "frames/analysisframe.h"
#include "timeseries/wwz.h"

class QCheckBox;

class TwaveletUnequalForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TwaveletUnequalForm(QWidget *owner);
    ~TwaveletUnequalForm() override;

    void columnsplot();
    void fillgrid();

    // The last complete result, which image and table show, with the name
    // of its time column for the x axis.
    Twwz shown;
    std::string xtitle;
    bool computed = false;

    QCheckBox *coiCheck;
    Tresultgrid *TMSFMXGrid1;
    // The sorted, detrended series of the kept selection.
    TarrayE dt, dx;
    int numdat = 0;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
