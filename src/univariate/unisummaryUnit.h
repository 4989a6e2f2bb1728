// Univariate > "Summary statistics": fifteen descriptive statistics for each
// selected column, or for each group of a single column, in one grid.
//
// The statistics are unisummary (univariate/unisummary.h); this window only
// lays them out.
#pragma once

#include "frames/analysisframe.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TunisummaryForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TunisummaryForm(QWidget *owner);

    Tresultgrid *univarGrid;
    QCheckBox *bootCheck;
    QComboBox *bootComb;
    QLineEdit *bootnEdit;
    QPushButton *Button1;
    QProgressBar *TMSFMXProgressBar1;

    void Button1Click() { rerun(); }
    void bootCheckChange() { rerun(); }

  protected:
    bool computeresults() override;
};
