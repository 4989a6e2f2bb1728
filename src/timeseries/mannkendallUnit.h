// Timeseries > "Mann-Kendall trend test": S of one column in row order, its
// probability under no trend (an exact table up to 10 values, the normal
// approximation with tie and continuity corrections above) and the verdict
// at the 5% level, in a report.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/mannkendall.h"

class TmannkendallForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmannkendallForm(QWidget *owner);
    ~TmannkendallForm() override;

    Treporttext *TMSFMXHTMLText1;
    Tmannkendall shown;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
