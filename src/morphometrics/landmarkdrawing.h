// The landmark links of the data set drawn on a 2D configuration, as every
// landmark deformation plot shows them; the deformation diagram that the 2D
// landmark PCA and common allometric component windows show on their
// Deformations page (shapedeform.h); and the grid options of that page and
// of the landmark regression's.
#pragma once

#include <functional>

#include "graph/graphUnit.h"
#include "numlib/arrays.h"

class QCheckBox;
class QObject;
class QSpinBox;
class QVBoxLayout;
class Tplotpage;

// The links (sheetservice()->landmarklinks()) on the k landmarks (x[1..k],
// y[1..k]), in layer 1, black: a link of two landmarks one line at the
// context's pen width, of three or more a closed outline through them in
// their order, never filled whatever the preferences say of polygons. Links
// this drawing cannot use (a landmark above k, fewer than two) are skipped.
void addlandmarklinks(grcontext &g, const TarrayE &x, const TarrayE &y, int k);

// A 2D shape [1..2k] (x1 y1 x2 y2 ...) split into x[1..k] and y[1..k].
void landmarksof(const TarrayE &shape, int k, TarrayE &x, TarrayE &y);

// The options of a deformation diagram, as its page shows them.
struct Tdeformoptions {
    bool vectors = true;  // "Vectors"
    bool grid = true;     // "Grid (relative warp)"
    bool factors = false; // "Expansion factors" (drawn only away from score 0)
    bool links = true;    // "Links"
    int gridlines = 20;   // "Grid lines"
    double score = 0.0;   // "Score"
};

// The extent of the spline grid, fixed by the first drawing after a
// computation and kept while the score and component move.
struct Tdeformextent {
    double xstart = 0, xend = 0, ystart = 0, yend = 0;
};

// One whole drawing of the diagram on plot (no axes, no frame, colour scheme
// 0): the mean landmarks (x0, y0)[1..k] moved to (x1, y1) as black dots, the
// links on the moved landmarks, the thin-plate spline grid from the mean to
// the moved landmarks over the kept extent with gridlines x gridlines nodes,
// the vectors from mean to moved; the view of a shape (autoscaleshape:
// centred, one scale for x and y, inside the frame).
// With first the extent is fixed from the dots and links (also with the grid
// off, so that ticking it later lays it over this run's shape), and a mean
// shape that defines no spline is said once: "No deformation grid: the mean
// shape needs three landmarks not on one line".
void drawdeformation(Tplotpage &plot, const TarrayE &x0, const TarrayE &y0, const TarrayE &x1, const TarrayE &y1,
                     int k, const Tdeformoptions &o, bool first, Tdeformextent &extent);

// The grid options of a deformation page, made with their object names:
// "Vectors", "Grid (relative warp)" and "Links" checked, "Expansion factors"
// not, "Grid lines" (20, 4..50) under its caption; each redraws through draw
// (in context), the spin box while a value is typed. The column the page's
// panel shows them in.
struct Tgridoptions {
    QCheckBox *&vectorCheck, *&splineCheck, *&jacobiCheck, *&linkCheck;
    QSpinBox *&gridlinesSpin;
};
QVBoxLayout *gridoptions(const Tgridoptions &c, QObject *context, const std::function<void()> &draw);
