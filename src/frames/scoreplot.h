// The score scatter plot with its group overlays, which the ordination
// windows share.
//
// A window computes the two coordinate vectors of its rows, says which
// overlays are on and adds its own objects (biplot vectors, column points)
// through the hook. The order of the objects, and so of drawing within a
// layer, is each window's own: the symbols come first, the rest in the order
// the window gives (by default symbols, the window's own objects, row labels,
// hulls, ellipses, spanning tree, group labels).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sheet/extraction.h"
#include "graph/graphUnit.h"


// The overlays of the score plot, as the window's check boxes set them.
struct Tscoreoverlays {
    bool rowlabels = false;   // "Row labels" (the labels exist either way)
    bool ellipses = false;    // "95% ellipses"
    bool hulls = false;       // "Convex hulls"
    bool mst = false;         // "Min. spanning tree"
    bool grouplabels = false; // "Group labels"
};

// The objects after the symbols, in the order a window adds them.
enum class Tscoreobject { extra, rowlabels, hulls, ellipses, mst, grouplabels };
using Tscoreorder = std::vector<Tscoreobject>;
const Tscoreorder &defaultscoreorder();

// The score scatter plot of the rows of `rows` at (x[r], y[r]), r = 1..M
// (M = rows.numrows; a missing coordinate leaves the row out of every
// object): the axis titles, one symbol per row in its own kind and colour
// (layer 1), the window's own objects (extra, may be empty), blue row
// labels and the overlays of the first group column that are on, in the
// given order, and autoscale on rounded values. The caller starts the drawing (Tplotpage::
// start, frames/plotpage.h) before and finishes it after.
void scoreplot(grcontext &grc, const Tmyarray &rows, const TarrayE &x, const TarrayE &y, const std::string &xtitle,
               const std::string &ytitle, const Tscoreoverlays &overlays,
               const std::function<void(grcontext &)> &extra = {},
               const Tscoreorder &order = defaultscoreorder());

struct Tpcaresult;

// The score plot of a principal components analysis (shared/pcacompute.h):
// the scores of components a and b times fa and fb (1, or 1 / sqrt of the
// eigenvalue under "Eigenvalue scale"), titled "Component a" and "Component
// b", with, for a biplot, a green line from the origin to each variable's
// loadings (times the factors and 0.7 of the spread of the vertical scores,
// so the vectors fit whatever the horizontal axis holds) and the variable's
// name in blue at its end.
void pcascoreplot(grcontext &grc, const Tmyarray &rows, const Tpcaresult &r, int a, int b, double fa, double fb,
                  const Tscoreoverlays &overlays, bool biplot);

// The scree plot of a principal components analysis, between the caller's
// start and finish of the drawing: the percentages of variance of the
// reported components joined and marked in blue, the bootstrap limits as
// black bars when a bootstrap came to its end, the broken stick in red
// dash-dot when asked; the x axis from 0 to one past the last component, a
// tick per component up to 18 of them.
void pcascreeplot(grcontext &grc, const Tpcaresult &r, bool brokenstick);

// The same scree plot of any p percentages percent[1..p], with bootstrap
// limits as bars when lo and hi are given ([1..p]).
void screeplot(grcontext &grc, const TarrayE &percent, int p, bool brokenstick, const TarrayE *lo = nullptr,
               const TarrayE *hi = nullptr);

