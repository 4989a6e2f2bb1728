// Timeseries > "Point events": the Laplace trend test and the exponential
// test of a Poisson process on one column of event times, each with its
// normal and Monte Carlo p, in a report.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/pointevents.h"

class TpointeventsForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TpointeventsForm(QWidget *owner);
    ~TpointeventsForm() override;

    Treporttext *TMSFMXHTMLText1;
    // The sorted times of the kept selection.
    TarrayE vec;
    int N = 0;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
