// Principal components of 2D landmark configurations (relative warps when
// the configurations were superimposed first): the covariance PCA of the
// raw coordinates, one specimen per row, x1 y1 x2 y2 ... per column, on the
// program's one PCA core (frames/pcacompute.h) with three group modes, three
// treatments of missing cells and a bootstrap of the percentages of
// variance. The mean shape and the shape deformed along a component are
// what the window draws.
//
// Conventions: 1-based arrays, MISSING in the data. Refusals are shown
// through dialogs().error with the program's texts.
#pragma once

#include "frames/pcacompute.h"
#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Tmyarray;

struct Tlandpcaoptions {
    Tpcagroupmode groups = Tpcagroupmode::disregard; // "Groups": taken only with at least 2 groups
    Tpcamissing missing = Tpcamissing::means;         // "Missing values": means, iterative, pairwise
    int bootn = 0;                                    // "Bootstrap N:"; <= 0: none
    int threads = 0;                                  // bootstrap replicates side by side; 0: automatic
};

struct Tlandpcaresult {
    bool ok = false;       // the analysis stands (the bootstrap may still have failed: pca.boot.done)
    Tpcaresult pca;        // eigenvalues d, percentages, V (sign rule applied), scores, numcomp, boot
    TarrayE meanshape;     // [1..N] column means of the filled data: x of landmark i at 2i-1, y at 2i
    int numlisted = 0;     // leading components whose eigenvalue is at least 1e-30: the lists' entries
};

// The selection's size: "At least two rows and two columns must be selected"
// and "PCA handles maximum 10,000 columns" (10,000 accepted); false after the
// message.
bool landpcacheck(const Tmyarray &data);

// The whole analysis. Progress of the bootstrap through hooks.progress every
// 500 replicates; replicates drawn from hooks (the run-time generator by
// default).
Tlandpcaresult landpcacompute(const Tmyarray &data, const Tlandpcaoptions &options, const Trunhooks &hooks = {});

// Scores of component c scaled for "Eigenvalue scale" on the scatter plot:
// the factor 1/sqrt(d[c]), 0 for a zero eigenvalue; 1 without the scale.
double landpcascorefactor(const Tlandpcaresult &r, int c, bool eigenscale);

// The shape at score s along component c: x1_i = meanshape[2i-1] + s L[2i-1][c],
// y1_i likewise, L the loadings, times sqrt(d[c]) with eigenscale (0 for a
// zero eigenvalue). x and y receive k = N div 2 landmarks in [1..k].
void landpcadeformed(const Tlandpcaresult &r, int c, double s, bool eigenscale, TarrayE &x, TarrayE &y);
