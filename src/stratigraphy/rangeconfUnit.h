// Stratigraphy > "Range confidence interval": classical confidence intervals
// on the oldest and youngest occurrence and on the total range, from the
// typed number of fossiliferous horizons and the two occurrence data
// (stratigraphy/rangeconf.h). The sheet is not read; Compute writes the
// report, computed as the window's task.
#pragma once

#include "frames/analysisframe.h"

class QLineEdit;
class QPushButton;
class Treporttext;

class TrangeconfForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TrangeconfForm(QWidget *owner);

    QLineEdit *NEdit, *x1Edit, *x2Edit;
    QPushButton *computeButton;
    Treporttext *p_HTMLText;

    // Reads the three inputs and writes the report (the window's task), or
    // the one line naming the first input that cannot be read.
    void computeButtonClick();

  protected:
    // Nothing until Compute.
    bool computeresults() override {
        computesonrequest();
        return true;
    }
};
