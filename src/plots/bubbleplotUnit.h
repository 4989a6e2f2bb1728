// The bubble plot of Plot > Bubble plot: two columns as circle centres and a
// third as their size or as their colour on the continuous colour scale, with
// row labels, 95% ellipses of the row groups and a minimal spanning tree.
#pragma once

#include "frames/plotframe.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;

class TbubbleplotForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TbubbleplotForm(QWidget *owner);

    void plotselection() override;

    QCheckBox *labelsCheck, *ellipseCheck, *mstCheck, *flipCheck, *colorCheck, *subtractCheck;
    QLabel *Label1;
    QDoubleSpinBox *bubbleComboTrackBar;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override;
};

// The bubble size control shared by the bubble and ternary plots: 0 to 100,
// starting at 0, three decimals.
QDoubleSpinBox *bubblesizecontrol();
