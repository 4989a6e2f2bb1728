// Regression of 2D or 3D landmark configurations on one independent
// variable: one specimen per row, the independent variable in column 1 and
// the landmark coordinates x1 y1 x2 y2 ... (or x1 y1 z1 x2 ...) in columns
// 2..N (m = N - 1 coordinates). The regressions do not group the
// coordinates into landmarks, so they are the same for either dimension; the
// dimension enters only the shape check and the predicted configurations,
// which hold k = m div dim landmarks (coordinates past the last whole
// landmark take part in the regressions only).
//
// Every coordinate is fitted by least squares on the variable (linefit), with
// Pearson's r and its two-sided Student p on n - 2 degrees of freedom. Over
// all coordinates: R^2 = tr H / (tr E + tr H) and MSE = tr E / ((n - 2) m),
// E and H the error and regression matrices of sums of squares and products;
// and the multivariate test of the regression by Wilks' lambda with Rao's F
// (one hypothesis degree of freedom, so Rao's s is 1 and the F is exact:
// df1 = q, df2 = n - q - 1), made in the space the coordinates span: on the
// scores of their q principal components with a variance above 1e-10 of the
// largest (PCA_AXISTOLERANCE). Superimposed configurations keep 2k - 4 of
// their 2k coordinates free (3k - 7 of 3k in 3D), and the test on all of them
// would be a ratio of singular determinants; coordinates that vary freely
// have q = m, and the test is theirs. Configurations superimposed as a
// Procrustes fit leaves them (each centred, all of one centroid size) are
// tested on at most 2k - 4 (3k - 7) components: a fit not projected to the
// tangent space curves into one direction more, which is no shape dimension.
//
// Conventions: 1-based arrays; a missing cell (MISSING) counts as its
// column's mean in every statistic. Sums of squares and products are formed
// on the data scaled by powers of two (one for the variable, one shared by
// the coordinates, which carry the same unit), so huge and tiny values give
// the same r, p, lambda and F; the results with units are scaled back.
// Messages go through dialogs().error with the program's texts.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/meanfill.h"

struct Tmyarray;

enum class Tlandlinregtest {
    notrun,     // a constant coordinate, or n < m + 2 (the message was shown)
    failed,     // a decomposition failed, or det(E + H) is 0: no lambda
    lambdaonly, // lambda exists, F is not positive
    complete,   // lambda, F, df1, df2 and p
};

struct Tlandlinregresult {
    bool ok = false; // false: refused ("Zero variance on X") or stopped; nothing else is set
    int n = 0, m = 0;
    TarrayDD arr; // the selection with every missing cell replaced by its column's mean
    Tmeanfill filled; // those cells, for the report
    // Per coordinate c = 1..m: y = intercepts[c] + slopes[c] x, the standard
    // errors of both, r and its p.
    TarrayE slopes, intercepts, errslopes, errintercepts, rs, ps;
    double R2 = 0, MSE = 0;
    bool constantcoordinate = false;
    Tlandlinregtest test = Tlandlinregtest::notrun;
    double lambda = 0, F = 0, df1 = 0, df2 = 0, p = 0;
    double minsco = 0, maxsco = 0; // range of the (filled) independent variable
    double score = 0;              // its middle
    TarrayE meanshape;             // [1..m]: the configuration predicted at score
};

// The selection's shape: in 2D "At least 3 rows and 3 columns required" and
// "Odd number of columns required (1 indep. + xy pairs)", in 3D "At least 3
// rows and 4 columns required" (no test of whole triples); and a column
// without any known value "No values for variable NAME" (it has no mean to
// fill with). False after the message.
bool landlinregcheck(const Tmyarray &data, int dim = 2);

// The whole computation on a selection that passed landlinregcheck. A
// constant variable shows "Zero variance on X" and gives ok = false. A
// constant coordinate ("Zero variance on a dependent variable, can not run
// MANOVA") or n < q + 2 ("Need two more cases than variables for MANOVA")
// leave the test out; the rest is filled. hooks.progress is called once per
// coordinate and between the steps (a window lets its events through there);
// false stops the run with ok = false.
// Memory: the test takes two n x m copies of the coordinates and the m x
// min(n, m) directions of their decomposition; its q x q matrices E and
// E + H have q < n.
// dim (2 or 3) groups the coordinates into landmarks for the test's
// superimposition check.
Tlandlinregresult landlinregcompute(const Tmyarray &data, const Trunhooks &hooks = {}, int dim = 2);

// The prediction a_c + b_c x of coordinate c.
double landlinregpredict(const Tlandlinregresult &r, int c, double x);

// The landmarks of a predicted configuration: k = m div dim.
int landlinreglandmarks(const Tlandlinregresult &r, int dim);

// The configuration predicted at x, [1..dim k]: coordinate j of landmark i
// at dim(i-1)+1 .. dim i.
TarrayE landlinregshape(const Tlandlinregresult &r, double x, int dim);

// The same 2D configuration split into u[1..k] and v[1..k], k = m div 2.
void landlinregshape(const Tlandlinregresult &r, double x, TarrayE &u, TarrayE &v);

// The report: overall statistics and the MANOVA, 4 significant digits.
std::string landlinregreport(const Tlandlinregresult &r);

// The score box's range around the middle score of a range minsco..maxsco:
// four half-ranges to each side, and a step that suits the range.
struct Tlandlinregscorebox {
    double min = 0, max = 0, step = 0.001, value = 0;
};
Tlandlinregscorebox landlinregscorebox(double minsco, double maxsco);
