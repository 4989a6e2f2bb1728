// The percentile plot of Plot > Percentiles: the percentiles 1 to 100 of each
// selected column as a curve, and the same numbers on a second tab.
#pragma once

#include <memory>
#include <vector>

#include "frames/plotframe.h"

class QCheckBox;
class QRadioButton;

// The numbers of the kept selection, built in the window's task: each
// column's known values, sorted ascending (1-based).
struct Tpercentilenumbers : Tplotframe::Tplotnumbers {
    std::vector<TarrayE> sorted;
};
// Fills out from the columns, a sort per column; false when the hooks said
// stop between them (out then of no use).
bool percentilenumbers(const Tcolumns &columns, const Trunhooks &hooks, Tpercentilenumbers &out);

class TpercentilesForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TpercentilesForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    QRadioButton *roundingRadio, *interpolRadio;
    QCheckBox *flipCheck;
    std::unique_ptr<Tpercentilenumbers> numbers; // of the kept selection

    void roundingRadioChange() { columnsplot(); }
    void flipCheckChange() { columnsplot(); }

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    Tnumberswork numberswork(const Tcolumns *c, const Tmyarray *a) override;
    void takenumbers(std::unique_ptr<Tplotnumbers> n) override;
    void setupgraph(grcontext &g) override;
};
