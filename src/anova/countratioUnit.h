// Univariate > "Ratios of counts CI": typed counts a, b, c; Compute reports
// r = (a + c)/(b + c) with a parametric and two bootstrap 95 % intervals of
// 99,999 replicates each (anova/countratio.h), computed as a task with per
// cent done and Stop. The sheet is not read.
#pragma once

#include "frames/analysisframe.h"

class QLineEdit;
class QPushButton;
class Treporttext;
struct Tcountratio;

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
    bool computeresults() override {
        computesonrequest();
        return true;
    }

  private:
    void writereport(const Tcountratio &r);
};
