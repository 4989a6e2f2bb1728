// The XY graph of Plot > "XY graph": pairs of selected columns as x/y
// points or lines, with the group overlays (hulls, ellipses, spanning tree,
// labels), log y, a running average, silhouettes and the van Krevelen
// reference curves.
#pragma once

#include <array>
#include <vector>

#include "frames/plotframe.h"

class QCheckBox;

class TgraphxyForm : public Tpairplotframe {
    Q_OBJECT
  public:
    explicit TgraphxyForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    QCheckBox *pointsCheck, *lineCheck, *silhouetteCheck, *logCheck, *avgCheck, *ellipseCheck, *convexCheck,
        *mstCheck, *labelsCheck, *grouplabelsCheck, *vankrevelenCheck, *flipCheck, *columnCheck;

  protected:
    void setupcontrols() override;
    void setupgraph(grcontext &g) override {
        g.axes = true;
        g.xlabels = false;
    }

  private:
    void addvankrevelen(grcontext &g, bool flip);
};

// One of the three van Krevelen reference curves (1, 2 or 3 for I, II, III),
// in the order its points are drawn.
struct Tcurve {
    std::vector<double> x, y;
};
Tcurve vankrevelencurve(int which);
