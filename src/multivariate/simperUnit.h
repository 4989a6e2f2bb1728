// The SIMPER window: the taxa ranked by their share of the average
// dissimilarity between the samples of two groups, or of all groups pooled,
// with each taxon's mean in the groups compared. The settings take effect on
// "Recompute".
#pragma once

#include "frames/analysisframe.h"

struct Tsimperresult;

class QCheckBox;
class QComboBox;
class QLabel;

class TsimperForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TsimperForm(QWidget *owner);
    ~TsimperForm() override;

    void recomputeButtonClick();

    Tresultgrid *simperGrid;
    QLabel *Label19, *Label1, *Label2, *Label3, *deltaLabel;
    QComboBox *groupCombo1, *groupCombo2, *distCombo;
    QCheckBox *poolCheck;
    QPushButton *recomputeButton;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    void filltable(const Tsimperresult &r);
};
