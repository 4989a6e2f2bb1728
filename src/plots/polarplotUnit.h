// The polar plot of Plot > Polar plot: pairs of angle (degrees) and radius
// columns as points, lines, spokes, labels and hulls over a polar grid, in
// the mathematical or the compass convention.
#pragma once

#include "frames/plotframe.h"

class QCheckBox;
class QRadioButton;

class TpolarplotForm : public Tpairplotframe {
    Q_OBJECT
  public:
    explicit TpolarplotForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    // The grid of "Grid type".
    enum Tgrid { nogrid, coarsegrid, finegrid };

    QCheckBox *pointsCheck, *lineCheck, *arrowCheck, *labelsCheck, *convexCheck, *geoCheck, *columnCheck;
    QRadioButton *noneRadio, *coarseRadio, *fineRadio;
    QCheckBox *radvalsCheck;

  protected:
    void setupgraph(grcontext &g) override;
    void resizeEvent(QResizeEvent *event) override;
};
