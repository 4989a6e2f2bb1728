// Diversity > "Taxonomic distinctness": taxonomic diversity and
// distinctness of each sample from the taxonomy in the group columns, with
// 95% limits from random subsets of the pooled individuals, in one table.
#pragma once

#include "frames/analysisframe.h"

class QLabel;

class TdistinctForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TdistinctForm(QWidget *owner);
    ~TdistinctForm() override;

    int M = 0, N = 0, levels = 0;
    Tresultgrid *distinctGrid;
    // Under the table: the path lengths the values are in.
    QLabel *stepsLabel;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
