// Timeseries > Spectral analysis > "Walsh transform": the sequency power
// spectrum of a binary series (0 and 1) by the Walsh transform, with the
// sequency of largest power beside the graph and the spectrum in a table.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/walsh.h"

class QLabel;

class TwalshForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TwalshForm(QWidget *owner);
    ~TwalshForm() override;

    void columnsplot();
    void filltable();

    Twalshresult shown;
    bool computed = false;

    QLabel *fLabel, *powLabel;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    Twalshinput input_;
};
