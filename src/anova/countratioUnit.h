// Univariate > "Ratios of counts CI": typed counts a, b, c; Compute reports
// r = (a + c)/(b + c) with a parametric and two bootstrap 95 % intervals of
// 99,999 replicates each (anova/countratio.h). The sheet is not read.
#pragma once

#include "frames/analysisframe.h"

class QLineEdit;
class QPushButton;
class Treporttext;

class TcountratioForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcountratioForm(QWidget *owner);

    QLineEdit *aEdit, *bEdit, *cEdit;
    QPushButton *computeButton;
    Treporttext *p_HTMLText;

    // The replicates of each interval.
    static constexpr int replicates = 99999;

    void computeButtonClick();

  protected:
    bool computeresults() override { return true; }
};
