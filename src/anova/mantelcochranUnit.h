// Univariate > "Mantel-Cochran-Haenszel test": two columns of counts, the
// rows taken in pairs as the 2 x 2 tables of the strata; the report gives
// the Mantel-Haenszel chi-square with continuity correction, its p and the
// common odds ratio (anova/twobytwo.h).
#pragma once

#include "frames/analysisframe.h"

class Treporttext;

class TmantelcochranForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmantelcochranForm(QWidget *owner);

    Treporttext *TMSFMXHTMLText1;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
