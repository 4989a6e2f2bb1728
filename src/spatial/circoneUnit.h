// Geometry > Directional analysis > "Circular, one sample": one column of
// angles (directions or axial, mathematical or geographic convention) with
// its circular mean, large-sample and bootstrap intervals, von Mises kappa,
// Watson's U^2 and the Rayleigh, Rao spacing and chi-square tests of
// uniformity on the page "Statistics", and a rose or arrow plot with grid,
// mean arc and kernel curve on the page "Plot". The computation
// (spatial/circular.h) runs as the window's task, its bootstrap drawing from
// the library's shared generator.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "spatial/circular.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TcirconeForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcirconeForm(QWidget *owner);
    ~TcirconeForm() override;

    // Computes again from the kept column with the current convention and
    // axial setting, then redraws.
    void recompute();
    // Redraws the plot from the last result and the plot's controls; a
    // "Plot bins:" text that is no positive whole number keeps the plot.
    void columnsplot();

    circular::Tcirconeresult shown; // the last complete result
    bool computed = false;

    Tplotpage plot1;
    Treporttext *circone_HTMLText;
    QRadioButton *roseRadio, *arrowRadio, *noneRadio, *coarseRadio, *fineRadio;
    QCheckBox *axialCheck, *geoCheck, *equalareaCheck, *meanCheck, *countsCheck, *kernelCheck;
    QLineEdit *binsEdit;
    QPushButton *graphsetButton;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillreport();
    void addgrid(grcontext &g, int M, double v, double w);
    void addmean(grcontext &g, double v);
    void adddiagram(grcontext &g, const TarrayE &angles, int bins, double v);
};
