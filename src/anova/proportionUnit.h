// Univariate > "Single proportion test": a typed observed proportion, its
// sample size N and a hypothetical proportion; Compute reports the exact
// and the normal 95 % intervals of the observed proportion and the z test
// against the hypothetical one (anova/proportions.h), computed as a task.
// The sheet is not read.
#pragma once

#include "frames/analysisframe.h"

class QLineEdit;
class QPushButton;
class Treporttext;
struct Tsingleproportion;

class TproportionForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TproportionForm(QWidget *owner);

    QLineEdit *obsEdit, *nEdit, *hypEdit;
    QPushButton *tcomputeButton;
    Treporttext *p_HTMLText;

    void tcomputeButtonClick();

  protected:
    bool computeresults() override;

  private:
    void writereport(const Tsingleproportion &r, double p, int N, double p0);
};
