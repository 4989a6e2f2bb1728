// The percentile plot of Plot > Percentiles: the percentiles 1 to 100 of each
// selected column as a curve, and the same numbers on a second tab.
#pragma once

#include "frames/plotframe.h"

class QCheckBox;
class QRadioButton;

class TpercentilesForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TpercentilesForm(QWidget *owner);

    void plotselection() override;

    QRadioButton *roundingRadio, *interpolRadio;
    QCheckBox *flipCheck;

    void roundingRadioChange() { columnsplot(); }
    void flipCheckChange() { columnsplot(); }

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override;
};
