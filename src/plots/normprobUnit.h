// The normal probability plot of Plot > Normal probability plot: each
// column's sorted values against the normal order statistic medians, with
// a fitted line, the probability-plot correlation per column in a report,
// and the plotted pairs on a second tab.
#pragma once

#include <memory>
#include <vector>

#include "frames/plotframe.h"
#include "plots/plotstats.h"

class Treporttext;

// The numbers of the kept selection, built in the window's task: each
// column's plot (normprobcolumn), or the refusal of the first column that
// allows none.
struct Tnormprobnumbers : Tplotframe::Tplotnumbers {
    std::vector<Tnormprob> plots;
};
// Fills out from the columns, a sort per column; false when the hooks said
// stop between them (out then of no use).
bool normprobnumbers(const Tcolumns &columns, const Trunhooks &hooks, Tnormprobnumbers &out);

class TnormprobForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TnormprobForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    Treporttext *TMSFMXHTMLText1;
    // Of the kept selection; shared with the numbers grid, which formats
    // its cells as they are shown.
    std::shared_ptr<const Tnormprobnumbers> numbers;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    Tnumberswork numberswork(const Tcolumns *c, const Tmyarray *a) override;
    void takenumbers(std::unique_ptr<Tplotnumbers> n) override;
    void setupgraph(grcontext &g) override;

  private:
    // The numbers tab: each column's medians and sorted values.
    void fillnumbers(const Tcolumns &cs);
};
