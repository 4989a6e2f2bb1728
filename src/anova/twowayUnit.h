// Univariate > "ANOVA etc. (several samples)" > "Two-way ANOVA": one data
// column against two group columns (A first, B second) in the fixed, random
// or nested model, on three pages: the ANOVA table (with components of
// variance in the balanced random model), the graph of cell means and
// Tukey's pairwise comparisons of the levels of A, of B, or of unconfounded
// cell pairs. The computation is in anova/twoway.h. Changing the model or the
// post hoc view recomputes from the kept selection; the graph is redrawn by
// its own controls and by a new run.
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

    // The analysis of the kept selection with the chosen model and post hoc
    // view; false after a refusal, which leaves report and table as they were.
    bool twoanova();

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    Ttwowayrows rows() const;
    void report(const Ttwowayanova &t, Ttwowaymodel model);
    void posthoc(const Ttwowayanova &t, Ttwowaymodel model);
};
