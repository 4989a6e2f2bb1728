// Plot > "Histogram": the histograms of the selected columns in one graph,
// all with the same bins, optionally with exact 95 % intervals of the bin
// counts, a fitted normal and a kernel density curve, lying along the y axis,
// or for two columns as a bihistogram with the second sample hanging below
// the axis; the "Numbers" tab lists each bin's count and interval.
#pragma once

#include <string>
#include <vector>

#include "frames/plotframe.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class Tresultgrid;

class ThistogramForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit ThistogramForm(QWidget *owner);

    void plotselection() override;
    void fillgrid();
    void copyButtonClick() override;
    void helpButtonClick();

    int numbins = 1;
    double startbin = 0, endbin = 0;

    QTabWidget *TabControl1;
    QSpinBox *binsSpin;
    QLineEdit *startEdit, *endEdit;
    QCheckBox *confidenceCheck, *normalCheck, *kernelCheck, *flipCheck, *bihistogramCheck;
    Tresultgrid *TMSFMXGrid1;
    QPushButton *helpButton;

    void binsSpinChange();
    void startEditChange();
    void endEditChange();

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupcontrols() override;
    // Six ticks asked on the value axis: the eleven of the default touched
    // each other in a window of its first size.
    void setupgraph(grcontext &g) override {
        g.axes = true;
        g.mintick = 6;
    }
};

// One row of the numbers table: a bin's edges and, per column, its count
// and the Clopper-Pearson 95 % limits of that count out of the column's n
// known values. A value counts only when start <= x <= end, as in the graph.
struct Thistrow {
    double from = 0, to = 0;
    std::vector<long long> counts;
    std::vector<double> lower, upper;
};
std::vector<Thistrow> histtable(const std::vector<TarrayE> &samples, int bins, double start, double end);
