// Timeseries > Spectral analysis > "Multitaper": the adaptive multitaper
// spectrum of one evenly spaced column with 3, 4 or 5 Slepian tapers, its F
// statistic with the 95 and 99 % lines and its degrees of freedom, beside a
// tapered and a smoothed periodogram. Power curves and F/DOF curves never
// share the plot; the table lists all six columns. The spectrum is the
// window's task.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/mtspectrum.h"

class QCheckBox;
class QRadioButton;

class TmultitaperForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmultitaperForm(QWidget *owner);
    ~TmultitaperForm() override;

    void columnsplot();
    void filltable();

    // The last result, which the graph and table show.
    Tmtresult shown;
    bool computed = false;

    QRadioButton *taper3Radio, *taper4Radio, *taper5Radio;
    QCheckBox *multitaperCheck, *simpleCheck, *smoothCheck, *FvaluesCheck, *dofCheck;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    void powerchecked(QCheckBox *box);
    void fdofchecked(QCheckBox *box);
    int tapers() const;
    TarrayE vec_;
    int n_ = 0;
};
