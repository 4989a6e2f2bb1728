// Univariate > "Summary statistics": fifteen descriptive statistics for each
// selected column, or for each group of a single column, in one grid.
//
// The statistics are unisummary (univariate/unisummary.h) and their
// bootstrap limits unibootstrap (univariate/unibootstrap.h), computed as a
// task (the bootstrap with per cent done and Stop); this window only lays
// them out.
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

    // What a task hands back: the statistics of every column or group.
    struct Tsummaryrun;

  protected:
    bool computeresults() override;

  private:
    void fillgrid(const Tsummaryrun &r);
};
