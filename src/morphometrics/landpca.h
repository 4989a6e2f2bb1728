// Principal components of 2D or 3D landmark configurations (relative warps
// when the configurations were superimposed first): the covariance PCA of
// the raw coordinates, one specimen per row, x1 y1 x2 y2 ... (or x1 y1 z1
// x2 ...) per column, on the
// program's one PCA core (shared/pcacompute.h) with three group modes, three
// treatments of missing cells and a bootstrap of the percentages of
// variance. The mean shape and the shape deformed along a component are
// what the windows draw. The analysis itself does not group the columns
// into landmarks, so it is the same for either dimension; the dimension
// enters only the size check and the shapes, where k = N div dim landmarks
// are drawn and the columns past the last whole landmark are left out.
//
// Whatever the unit of the shapes, the same components are listed and the
// same messages shown: the decomposition runs on the data scaled by a power of
// two (shared/pcacompute.h), and every decision about zero is relative (to
// the largest eigenvalue, or to the data's largest magnitude).
//
// Conventions: 1-based arrays, MISSING in the data. Refusals are shown
// through dialogs().error with the program's texts.
#pragma once

#include "shared/pcacompute.h"
#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Tmyarray;

struct Tlandpcaoptions {
    Tpcagroupmode groups = Tpcagroupmode::disregard; // "Groups": taken only with at least 2 groups
    Tpcamissing missing = Tpcamissing::means;         // "Missing values": means, iterative, pairwise
    int bootn = 0;                                    // "Bootstrap N:"; <= 0: none
    int threads = 0;                                  // bootstrap replicates side by side; 0: automatic
    int dim = 2;                                      // coordinates per landmark: 2 or 3
};

struct Tlandpcaresult {
    bool ok = false;       // the analysis stands (the bootstrap may still have failed: pca.boot.done)
    Tpcaresult pca;        // eigenvalues d (NaN where a double cannot hold them), root, percentages,
                           // V (sign rule applied), scores, numcomp, boot
    TarrayE meanshape;     // [1..N] column means of the filled data: landmark i at dim(i-1)+1 .. dim i
    int numlisted = 0;     // the lists' entries: the leading components whose eigenvalue is above
                           // PCA_AXISTOLERANCE of the largest
};

// Shapes spread by less than this fraction of their largest coordinate (the
// root of their total variance) differ only by the rounding of centring and
// fitting, some 1e-16 to 1e-13 of it: identical shapes. Real shape variation
// lies many orders of magnitude above.
inline constexpr double SHAPE_NOISE = 1e-10;

// What a shape PCA (of landmarks or of outline coefficients) decides on the
// core's result pca of the matrix data: a total variance that is the
// rounding noise of identical shapes (its root at most SHAPE_NOISE of the
// data's largest known magnitude) shows "Total variance is zero" and fails
// the result (status failed, err PCA_FAILED), returning -1; otherwise an
// eigenvalue that a double cannot hold (of shapes near 2^600 or 2^-600:
// root still holds it) becomes NaN, shown as "NA", and the number of
// components to list is returned: the core's axes, above PCA_AXISTOLERANCE
// of the largest.
int shapepcasettle(Tpcaresult &pca, const Tmyarray &data);

// The covariance PCA of shapes (landmark coordinates or outline
// coefficients, one shape a row) on the core with the options' groups,
// missing cells, bootstrap (no bootstrap of the
// loadings) and threads, then settled: the number of
// components to list, or -1 when the result does not stand (its message
// shown by the core or by shapepcasettle). meanshape: the column means
// [1..N] the shapes are centred on.
int shapepca(const Tmyarray &data, Tpcaoptions options, const Trunhooks &hooks, Tpcaresult &pca, TarrayE &meanshape);

// The selection's size: in 2D "At least two rows and two columns must be
// selected", in 3D (where one landmark takes three columns) "At least 2 rows
// and 3 columns required"; and "PCA handles maximum 10,000 columns" (10,000
// accepted); false after the message.
bool landpcacheck(const Tmyarray &data, int dim = 2);

// The whole analysis. Progress of the bootstrap through hooks.progress every
// 500 replicates; replicates drawn from hooks (the run-time generator by
// default).
Tlandpcaresult landpcacompute(const Tmyarray &data, const Tlandpcaoptions &options, const Trunhooks &hooks = {});

// Scores of component c scaled for "Eigenvalue scale" on the scatter plot:
// the factor 1/sqrt(d[c]), 0 for a zero eigenvalue; 1 without the scale.
// Taken from root, which holds sqrt(d) also where d itself does not.
double landpcascorefactor(const Tlandpcaresult &r, int c, bool eigenscale);
// The same for any PCA result (the outline PCA's too).
double landpcascorefactor(const Tpcaresult &r, int c, bool eigenscale);

// The landmarks a drawing shows: k = N div dim.
int landpcalandmarks(const Tlandpcaresult &r, int dim);

// The direction of component c in shape space, [1..dim k]: the loadings
// L[j][c], times sqrt(d[c]) (root) with eigenscale (0 for a zero eigenvalue).
TarrayE landpcadirection(const Tlandpcaresult &r, int c, bool eigenscale, int dim);

// The shape at score s along component c, [1..dim k]: meanshape[j] + s
// direction[j], coordinate j of landmark i at dim(i-1)+1 .. dim i.
TarrayE landpcashape(const Tlandpcaresult &r, int c, double s, bool eigenscale, int dim);

// The same 2D shape split into x[1..k] and y[1..k], k = N div 2.
void landpcadeformed(const Tlandpcaresult &r, int c, double s, bool eigenscale, TarrayE &x, TarrayE &y);
