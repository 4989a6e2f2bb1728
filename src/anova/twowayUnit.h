// Univariate > "ANOVA etc. (several samples)" > "Two-way ANOVA": one data
// column against two group columns (A first, B second) in the fixed, random
// or nested model, on three pages: the ANOVA table (with components of
// variance in the balanced random model), the graph of cell means and
// Tukey's pairwise comparisons of the levels of A, of B, or of unconfounded
// cell pairs. The computation is in anova/twoway.h, run as a task. Changing
// the model computes again from the kept selection; the post hoc view and the
// graph's own controls lay out the kept results.
#pragma once

#include "anova/meansgraph.h"
#include "anova/twoway.h"
#include "frames/analysisframe.h"

class QComboBox;
class Treporttext;
class Tresultgrid;

class TtwowayANOVAForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TtwowayANOVAForm(QWidget *owner);

    QComboBox *anovaCombo, *posthocCombo;
    Treporttext *anova_HTMLText;
    Tresultgrid *TMSFMXGrid2;
    Tcellmeans means;
    Tmeanspage graph;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The analysis handed back with the model it was run in; a refusal
    // leaves report and table as they were.
    void showresults(Ttwowayanova &t, Ttwowaymodel model);
    void report(const Ttwowayanova &t, Ttwowaymodel model);
    // The post hoc table of the shown analysis in the chosen view.
    void posthoc();
    // The shown analysis and its model.
    Ttwowayanova result_;
    Ttwowaymodel model_ = Ttwowaymodel::fixed;
    bool computed_ = false;
};
