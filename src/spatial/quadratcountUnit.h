// Geometry > Point pattern analysis (2D) > "Quadrat counts": one column of
// counts per quadrat; Morisita's index with its F test, the permutation p of
// random allocations of the total, the uniform, clumped and standardized
// indices (spatial/quadratcounts.h) in one report. The permutations run as the
// window's task, drawing from the run-time generator.
#pragma once

#include "frames/analysisframe.h"
#include "spatial/quadratcounts.h"

class TquadratcountForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TquadratcountForm(QWidget *owner);
    ~TquadratcountForm() override;

    Treporttext *quadcount_HTMLText;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    TarrayE counts_;
};
