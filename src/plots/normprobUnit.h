// The normal probability plot of Plot > Normal probability plot: each
// column's sorted values against the normal order statistic medians, with
// a fitted line, the probability-plot correlation per column in a report,
// and the plotted pairs on a second tab.
#pragma once

#include "frames/plotframe.h"

class Treporttext;

class TnormprobForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TnormprobForm(QWidget *owner);

    void plotselection() override;

    Treporttext *TMSFMXHTMLText1;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override;
};
