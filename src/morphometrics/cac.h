// The common allometric component (Mitteroecker et al. 2004, J. Hum. Evol.
// 46:679): the direction in shape space along which shape changes with size
// within groups, and the principal components of the shape variation left
// when that direction is taken out (the residual shape components). One core
// for 2D and 3D landmark coordinates and for outline coefficients.
//
// Conventions: 1-based arrays. Refusals are shown through dialogs().error
// with the program's texts.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Tcacresult {
    bool ok = false;     // false: a refusal was shown, nothing else is valid
    int M = 0, N = 0;    // specimens, shape variables
    int numcomp = 0;     // list positions: the CAC and numcomp - 1 residual components
    int numlisted = 0;   // residual components listed: the leading ones whose eigenvalue is above
                         // PCA_AXISTOLERANCE of the largest
    TarrayE meanshape;   // [1..N] column means of the coordinates
    TarrayE a;           // [1..N] the CAC, unit length
    TarrayE d;           // [1..numcomp - 1] residual eigenvalues w^2 / (M - 1), descending; NaN
                         // where a double cannot hold one (coordinates near 2^600 or 2^-600)
    TarrayE percent;     // [1..numcomp - 1] 100 d / total
    TarrayE root;        // [1..numcomp - 1] sqrt(d), held also where d itself overflows or
                         // underflows (coordinates near 2^600 or 2^-600)
    double total = 0.0;  // sum of |d| over the residual components
    TarrayDD V;          // [1..N][1..numcomp - 1] residual eigenvectors, each with a non-negative sum
                         // (may be wider: the decomposition's further columns, to be ignored)
    TarrayE cacscores;   // [1..M] grand-centred coordinates times a (never scaled)
    TarrayDD scores;     // [1..M][1..numcomp - 1] grand-centred coordinates times V (unscaled)
    double r2 = 0.0;     // "CAC R2:": the share of the group-centred shape variation explained by the
                         // size centred within the groups alike (the pooled within-group regression)
};

// How the sizes enter the analysis: as they stand, or their natural
// logarithms ("Log transform sizes"; the sizes must then be above 0).
enum class Tcacsize { raw, logged };

// The number of list positions: N - reduce (3 for 2D landmarks, 5 for 3D, 0
// for outline coefficients), but M - 1 whenever M - 1 < N.
int cacnumcomp(int M, int N, int reduce);

// The analysis of coords[1..M][1..N] (one specimen a row) on the sizes
// size[1..M], as they stand or logged (sizemode), with the groups
// groups[1..M] (1..ng; any other value: no group). X is the coordinates
// centred within their groups (rows of no group 0), then on the column
// means; s the size predictor; a = X's s / sum s^2, made unit length; R = X -
// (X a) a', centred, decomposed by a thin SVD (never the N x N matrix a a').
// X and the sizes are scaled by a power of two near their largest magnitude
// first, and the logarithms are taken of the scaled sizes (they differ from
// those of the sizes by one constant, which the centring within the groups
// takes out): coordinates and sizes multiplied together by a power of two
// (as long as they stay normal doubles) give the same analysis bit for bit,
// the figures in the data's unit multiplied by that power, and sizes near
// 2^600 or 2^-600 keep in their logarithms the digits in which they differ.
// Refusals, in this order: coordinates that do not vary within the groups,
// or only by rounding (a root of X's variance at most SHAPE_NOISE of the
// coordinates' largest magnitude), "Total variance is zero"; sizes that do
// not vary within the groups, or an X's s shorter than 1e-12 |X| |s|, "Size
// does not vary within groups"; a failed decomposition "The singular value
// decomposition did not converge"; zero residual variance over the listed
// positions "Total variance is zero".
// X's s is formed with s centred within the groups (the same vector, as X's
// columns sum to 0 within every group), and that s is the |s| of the test.
// A residual R whose sum of squares is below 1e-24 |X|^2 is rounding noise of
// nothing (all shape variation lies along a) and counts as zero variance.
// hooks.progress may be called with -1 during the decomposition.
Tcacresult caccompute(const TarrayDD &coords, int M, int N, const TarrayE &size, Tcacsize sizemode,
                      const TarrayI &groups, int ng, int reduce, const Trunhooks &hooks = {});

// Scores of residual component k scaled for "Eigenvalue scale": 1/sqrt(d[k]),
// 0 for a zero eigenvalue; 1 without the scale. Taken from root, so the
// scaled scores are the same for data near 2^600 or 2^-600.
double cacscorefactor(const Tcacresult &r, int k, bool eigenscale);

// The shape at score t along list position p (1: the CAC, never scaled;
// k + 1: residual component k, times sqrt(d[k]) (root[k]) with eigenscale, 0
// for a zero eigenvalue): meanshape + t direction, [1..N].
TarrayE cacshape(const Tcacresult &r, int p, double t, bool eigenscale);

// The name of list position p: "CAC", "RSC k"; and the axis titles of the
// scatter: "Commmon Allometric Component", "Residual Shape Component k".
std::string cacname(int p);
std::string cacaxistitle(int p);
