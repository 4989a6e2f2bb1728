// Diversity > "Quadrat richness": observed richness, Chao 2, both jackknifes
// and the bootstrap estimator of a presence table with their analytic
// deviations and their spread over 1,000 resamplings of the samples, as a
// report.
#pragma once

#include "frames/analysisframe.h"

class TquadratForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TquadratForm(QWidget *owner);
    ~TquadratForm() override;

    int n = 0, m = 0;
    Treporttext *TMSFMXHTMLText1;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
