// Diversity > "Beta diversity": eight presence-absence beta diversity
// indices of all samples in column order (a report) and one chosen index for
// every pair of samples (a symmetric table).
#pragma once

#include "frames/analysisframe.h"

class QComboBox;

class TbetadivForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TbetadivForm(QWidget *owner);
    ~TbetadivForm() override;

    void pairwise();

    int N = 0, M = 0;
    Treporttext *TMSFMXHTMLText1;
    Tresultgrid *TMSFMXGrid1;
    QComboBox *indexCombo;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
