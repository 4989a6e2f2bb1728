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

    Tplotdrawing plotdrawing() override;

    QCheckBox *labelsCheck, *ellipseCheck, *mstCheck, *flipCheck, *colorCheck, *subtractCheck;
    QLabel *Label1;
    QDoubleSpinBox *bubbleComboTrackBar;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override;

  private:
    // Set when a selection is taken with the size control at its start: the
    // next plot chooses a size that shows the values (defaultbubblesize).
    bool choosesize_ = false;
};

// The bubble size control's value at which the largest of the sizes (zmax,
// at least 0) draws a bubble of a tenth of `extent`, the spread of the
// centres along the horizontal axis, in whose units radii are drawn: at the
// control's start (0) every radius is a hundredth of its value, a pixel or
// two for values of a few units, and all bubbles look alike. Rounded to the
// control's three decimals and kept within 0..100; 0 without a positive
// size or extent.
double defaultbubblesize(double zmax, double extent);

// The bubble size control shared by the bubble and ternary plots: 0 to 100,
// starting at 0, three decimals.
QDoubleSpinBox *bubblesizecontrol();
