// Univariate > "ANOVA etc. (several samples)" > "Two-way ANOVA without
// replication": the selected rows and data columns are the levels of two
// factors with one value per combination; the report tests rows and columns
// for equal means against the interaction (anova/twowaynorep.h).
#pragma once

#include "frames/analysisframe.h"

class Treporttext;
struct Ttwowaynorep;

class TtwowaynorepForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TtwowaynorepForm(QWidget *owner);

    Treporttext *anova_HTMLText;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The report of a computation handed back, or its refusal.
    void writereport(const Ttwowaynorep &r);
};
