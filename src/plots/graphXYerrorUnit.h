// Plot > "XY with error bars": groups of four selected columns (x, y, x
// error, y error) as points or lines with horizontal and vertical error bars
// and the group overlays of the XY graph.
#pragma once

#include "frames/plotframe.h"

class QCheckBox;
class QRadioButton;

class TgraphXYerrorForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TgraphXYerrorForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    int N2 = 0; // number of four-column groups

    QRadioButton *lineRadioButton, *pointsRadioButton;
    QCheckBox *ellipseCheck, *convexCheck, *mstCheck, *labelsCheck, *grouplabelsCheck, *flipCheck;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override { g.axes = true; }
};

// The error bars of points 1..n: for each point with x and y known, a bar
// from value - error to value + error along each axis whose error is known
// and positive (errors are half-widths), black, in layer 1.
void adderrorbars(grcontext &g, const TarrayE &x, const TarrayE &y, const TarrayE &ex, const TarrayE &ey, int n,
                  bool flip);
