// Univariate > "Intraclass correlation": the selected rows are cases, the
// data columns raters; the report gives the cases-by-raters ANOVA table and
// the six intraclass correlations with their 95 % intervals
// (univariate/intraclass.h).
#pragma once

#include "frames/analysisframe.h"

class Treporttext;
struct Tintraclass;

class TintraclassForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TintraclassForm(QWidget *owner);

    Treporttext *anova_HTMLText;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The report of a computation handed back, or its refusal.
    void writereport(const Tintraclass &r);
};
