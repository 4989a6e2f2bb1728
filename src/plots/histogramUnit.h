// Plot > "Histogram": the histograms of the selected columns in one graph,
// all with the same bins, optionally with exact 95 % intervals of the bin
// counts, a fitted normal and a kernel density curve, lying along the y axis,
// or for two columns as a bihistogram with the second sample hanging below
// the axis; the "Numbers" tab lists each bin's count and interval.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frames/plotframe.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class Tresultgrid;

struct Thistnumbers;

class ThistogramForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit ThistogramForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;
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
    // Of the kept selection; shared with the drawing made on a task's thread.
    std::shared_ptr<const Thistnumbers> numbers;

    void binsSpinChange();
    void startEditChange();
    void endEditChange();

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    Tnumberswork numberswork(const Tcolumns *c, const Tmyarray *a) override;
    void takenumbers(std::unique_ptr<Tplotnumbers> numbers) override;
    void setupcontrols() override;
    // Six ticks asked on the value axis: the eleven of the default touched
    // each other in a window of its first size.
    void setupgraph(grcontext &g) override {
        g.axes = true;
        g.mintick = 6;
    }
};

// The numbers of the kept selection, built in the window's task: each
// column's known values, and the default bins and range over all of them.
struct Thistnumbers : Tplotframe::Tplotnumbers {
    std::vector<TarrayE> samples; // per column, 1-based
    std::vector<double> bandwidths; // per column, of its kernel density curve (kernelbandwidth)
    int bins = 2;                 // histbins of all the values together
    double start = 0, end = 1;    // their smallest and largest; 0..1 when there are none
};
// Fills out from the columns; the sort of histbins is the long step. False
// when the hooks said stop (out then of no use).
bool histogramnumbers(const Tcolumns &columns, const Trunhooks &hooks, Thistnumbers &out);

// One row of the numbers table: a bin's edges and, per column, its count
// and the Clopper-Pearson 95 % limits of that count out of the column's n
// known values. A value counts only when start <= x <= end, as in the graph.
struct Thistrow {
    double from = 0, to = 0;
    std::vector<long long> counts;
    std::vector<double> lower, upper;
};
std::vector<Thistrow> histtable(const std::vector<TarrayE> &samples, int bins, double start, double end);
