// Univariate > Two-sample tests > "Two-sample paired tests": two selected
// columns whose rows are the pairs, compared in one report by the paired t
// test with its exact sign-flipping test, the sign test and the Wilcoxon
// signed-rank test (normal, Monte Carlo and exact p).
//
// The tests are in univariate/onesampletests.h; they run as the window's one
// background task, on copies of the pairs, so the window stays responsive
// while the exact enumerations (up to 2^22 sign patterns) run.
#pragma once

#include <string>

#include "frames/analysisframe.h"
#include "numlib/arrays.h"

class Treporttext;

class TtwosamplepairedForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TtwosamplepairedForm(QWidget *owner);

    Treporttext *TMSFMXHTMLText1;

    // The complete pairs in row order, their differences vec1 - vec2, and the
    // differences that are not 0.
    TarrayE vec1, vec2, vec, vec0;
    int N = 0, N0 = 0;
    std::string name1, name2;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;
};

// The report of the paired tests of the pairs (vec1[k], vec2[k]), k = 1..N,
// N >= 2 with at least one difference not 0: the text the window shows.
std::string pairedreport(const TarrayE &vec1, const TarrayE &vec2, const std::string &name1,
                         const std::string &name2, const Trunhooks &hooks);
