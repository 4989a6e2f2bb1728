// The Box's M window: M, its F approximation with the degrees of freedom
// and p, and a Monte Carlo p from 1999 permutations of the group labels
// (multivariate/boxm.h). The test runs as the window's task, its per cent
// on the progress bar; Stop ends it.
#pragma once

#include "frames/analysisframe.h"
#include "multivariate/boxm.h"

class TboxmForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TboxmForm(QWidget *owner);
    ~TboxmForm() override;

    Tboxmresult result;
    Treporttext *TMSFMXHTMLText1;
    // The permutations' random indices; empty: the library's generator
    // uniformrandom, trunc(u k). Tests hand in a fixed sequence.
    std::function<int32_t(int32_t)> randomindex;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // What the task hands back: the result, or false when the statistic
    // could not be computed.
    struct Tboxmtask {
        bool ok = false;
        Tboxmresult result;
    };
    // The result of a test that has handed back, shown (or its refusal).
    void showresult(const Tboxmtask &t);
};
