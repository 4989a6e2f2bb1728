// Univariate > "ANOVA etc. (several samples)" > "Two-way repeated measures
// ANOVA": a fully within-subjects design in long form, one data column and
// three group columns (A, B, subject), each effect tested against its own
// subject interaction (anova/twoway.h), with the graph of cell means.
#pragma once

#include "anova/meansgraph.h"
#include "anova/twoway.h"
#include "frames/analysisframe.h"

class Treporttext;

class TtwowayrepmeasForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TtwowayrepmeasForm(QWidget *owner);

    Treporttext *anova_HTMLText;
    Tcellmeans means;
    Tmeanspage graph;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The report and the means of an analysis of the kept selection.
    void fillresults(const Ttwowayrepmeas &t);
};
