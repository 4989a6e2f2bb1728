// Univariate > Two-sample tests > "F and t tests from parameters": the
// typed mean, variance and size of two samples; Compute reports the F test
// of equal variances, Student's t test with pooled variance and Welch's t
// test (numlib/twosample.h). The sheet is not read.
#pragma once

#include "frames/analysisframe.h"

class QLineEdit;
class QPushButton;
class Treporttext;

class TFandtForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TFandtForm(QWidget *owner);

    QLineEdit *mean1Edit, *var1Edit, *N1Edit, *mean2Edit, *var2Edit, *N2Edit;
    QPushButton *computeButton;
    Treporttext *p_HTMLText;

    void computeButtonClick();

  protected:
    // The tests are computed on Compute, as a task.
    bool computeresults() override {
        computesonrequest();
        return true;
    }
};
