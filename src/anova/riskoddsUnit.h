// Univariate > "Risk/odds": a 2 x 2 table of counts (rows the groups,
// columns events and non-events); the report gives the risk difference, the
// risk ratio and the odds ratio with their 95% intervals and z tests
// (anova/twobytwo.h).
#pragma once

#include "frames/analysisframe.h"

class Treporttext;
struct Triskodds;

class TriskoddsForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TriskoddsForm(QWidget *owner);

    Treporttext *TMSFMXHTMLText1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillreport(const Triskodds &r, bool zerocell);
};
