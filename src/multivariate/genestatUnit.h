// The sequence statistics window: the length, polymorphic sites, average
// composition and average pairwise distances of the selected aligned
// sequences (one a row), as a table of 13 rows.
#pragma once

#include "frames/analysisframe.h"

struct Tgenestatresult;

class TgenestatForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TgenestatForm(QWidget *owner);
    ~TgenestatForm() override;

    Tresultgrid *statGrid;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The statistics of a run that has handed back, listed.
    void showtable(const Tgenestatresult &r);
};
