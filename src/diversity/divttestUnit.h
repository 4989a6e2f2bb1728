// Diversity > "Diversity t test": Shannon's H (Hutcheson's variance) and
// Simpson's D of two samples (two columns of counts, taxa in rows) compared
// by t tests with Welch's degrees of freedom, as a report.
#pragma once

#include <string>

#include "diversity/diversitytests.h"
#include "frames/analysisframe.h"

class TdivttestForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TdivttestForm(QWidget *owner);
    ~TdivttestForm() override;

    Treporttext *TMSFMXHTMLText1;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};

// The report of the two tests, in the report markup: names, values and
// variances at tab stops 100, 200 and 300, 5 significant digits.
std::string divttestreport(const std::string &name1, const std::string &name2, const Tdivtsample &a,
                           const Tdivtsample &b);
