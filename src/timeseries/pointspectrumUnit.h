// Timeseries > Spectral analysis > "Point events spectrum": R of the event
// phases of one column of event times over 500 trial periods with its 95%
// level from simulated gamma renewal series, or the mean phase, computed as
// the window's task; a graph and a table.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/pointspectrum.h"

class QCheckBox;
class QRadioButton;

class TpointspectrumForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TpointspectrumForm(QWidget *owner);
    ~TpointspectrumForm() override;

    void columnsplot();
    void filltable();

    // The last complete result, which graph and table show.
    Tpointspectrum shown;
    bool computed = false;

    QCheckBox *phaseCheck, *sigCheck, *wrapCheck;
    QRadioButton *gamma1Radio, *gamma2Radio, *gamma3Radio;
    Tresultgrid *TMSFMXGrid1;
    // The sorted times of the kept selection.
    TarrayE vec;
    int N = 0;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
