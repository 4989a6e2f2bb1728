// Elliptic Fourier analysis of closed outlines, one outline per row of the
// selection (x1 y1 x2 y2 ... xn yn, the last point joined back to the first):
// the normalised coefficients of every outline, the outline drawn back from
// them, and the principal components of the coefficients on the program's
// one PCA core (shared/pcacompute.h).
//
// The coefficient windows, the outline PCA and the outline common allometric
// component all extract the outlines the same way: increments of the closed
// outline, harmonics with the start point taken relative to the mean of the
// points, size normalisation always (the semi-major axis of the first
// harmonic's ellipse), rotation and start point with "Invariant to
// rotation+start". Harmonic i of an outline fills columns 4i-3..4i of its
// row: a_i ("cosx i"), b_i ("sinx i"), c_i ("cosy i"), d_i ("siny i").
//
// Conventions: 1-based arrays, MISSING in the data. Refusals are shown
// through dialogs().error with the program's texts.
#pragma once

#include <string>

#include "shared/pcacompute.h"
#include "morphometrics/cac.h"
#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Tmyarray;

// Outlines drawn back from harmonics are drawn with this many points.
inline constexpr int EFA_DRAWPOINTS = 100;

// The coefficients of the outlines of a selection.
struct Tefaoutlines {
    int M = 0;        // outlines
    int kmax = 0;     // harmonics per outline
    TarrayDD coeffs;  // [1..M][1..4 kmax]
    TarrayE sizes;    // [1..M] the size each outline was divided by (1 for a degenerate first
                      // harmonic: one below 1e-12 of the perimeter)
    TarrayE A0, C0;   // [1..M] the normalised offsets of each outline
    double ea0 = 0.0, ec0 = 0.0; // the offsets of the outline computed last (row M): every drawing's
};

// The columns of an outline selection: "At least 20 columns required (10 x,y
// pairs)", then "Even number of columns required (x/y)"; false after the
// message.
bool efacheckcolumns(const Tmyarray &data);

// Refuses a selection with a missing cell: "Missing values not allowed (row
// NAME)" for the first such row; false after the message.
bool efacheckmissing(const Tmyarray &data);

// The coefficients of one outline of n points (x[k] = row[2k-1], y[k] =
// row[2k]) with H harmonics into coef[1..4H], its size and normalised
// offsets. The outline is divided by a power of two near its largest
// coordinate first and the size multiplied back, so outlines near 1e300 or
// 1e-300 give the coefficients of the same outline near 1. A first harmonic
// below 1e-12 of the perimeter (an outline traced twice) is taken as none:
// size 1, nothing turned or moved, the coefficients in the outline's own
// units. Returns EFA_OK,
// or EFA_ZEROSEGMENT (no message) when two consecutive points coincide.
int efaoutline(const double *row, int n, int H, bool invariant, double *coef, double &size, double &A0, double &C0);

// Every outline of the selection (rows 1..numrows, n = numcolumns div 2
// points) with kmax harmonics, side by side on several threads with the same
// results as one. Progress through hooks.progress after every 100 outlines.
// An outline with two coinciding consecutive points shows "Consecutive
// points identical - can not compute" once, for the first such row, and
// returns failed; a cancel returns cancelled without a message. out is
// replaced only when all outlines are extracted.
enum class Tefaextract { ok, failed, cancelled };
Tefaextract efaextract(const Tmyarray &data, int kmax, bool invariant, Tefaoutlines &out, const Trunhooks &hooks = {},
                       int threads = 0);

// The name of coefficient column k (1..4 kmax): "cosx i", "sinx i", "cosy i",
// "siny i" for harmonic i = (k + 3) div 4.
std::string efacoefname(int k);

// The outline of harmonics 1..nharm of the coefficient vector coef[1..4 H]
// (H >= nharm) with offsets A0, C0, at npts points: x, y[1..npts].
void efashape(const TarrayE &coef, int nharm, double A0, double C0, int npts, TarrayE &x, TarrayE &y);

// The outline PCA's selection: the columns as efacheckcolumns, then "At least
// two rows required" and "PCA handles maximum 10,000 columns".
bool efapcacheck(const Tmyarray &data);

struct Tefapcaoptions {
    int kmax = 20;          // "Modes:", 4..40
    bool invariant = false; // "Invariant to rotation+start"
    Tpcagroupmode groups = Tpcagroupmode::disregard; // taken only with at least 2 groups
    int bootn = 0;          // "Bootstrap N:"; <= 0: none
    int threads = 0;        // extraction and bootstrap side by side; 0: automatic
};

struct Tefapcaresult {
    bool ok = false;          // the analysis stands (the bootstrap may still have failed: pca.boot.done)
    bool extracted = false;   // the outlines were extracted (false: "Error in EFA" was shown)
    Tefaoutlines outlines;
    Tpcaresult pca;           // on the coefficients: d (NaN where not held), root, percent, V (sign
                              // rule), scores, numcomp, boot
    TarrayE meanshape;        // [1..4 kmax] mean coefficients: the mean outline
    int numlisted = 0;        // leading components above PCA_AXISTOLERANCE of the largest eigenvalue
    int numdeform = 0;        // of which the deformation list offers the first 10 at most
};

// The whole outline PCA of the selection: checks (efapcacheck, missing
// cells), extraction (a failure shows its message and then "Error in EFA"),
// and the covariance PCA of the coefficients with the group mode and the
// bootstrap of the percentages of variance (progress every 1000 replicates,
// replicates drawn from hooks), settled as every shape PCA
// (shapepcasettle: identical outlines have zero total variance).
Tefapcaresult efapcacompute(const Tmyarray &data, const Tefapcaoptions &options, const Trunhooks &hooks = {});

// The coefficients along component c at score s: meanshape + s L_c, L_c the
// loadings of c, times sqrt(d[c]) (root) with eigenscale (0 for a zero
// eigenvalue).
TarrayE efapcashape(const Tefapcaresult &r, int c, double s, bool eigenscale);

// The selection with its numbers replaced by the coefficient matrix and its
// columns named by efacoefname: rows, their names, symbols, colours and
// groups as in data.
Tmyarray efacoefarray(const Tmyarray &data, const Tefaoutlines &outlines);

// The outline common allometric component: the direction in coefficient
// space along which outline shape changes with log size within the groups of
// the first group column, and the principal components of the rest.
struct Tefacacresult {
    bool ok = false;       // the analysis stands
    Tefaoutlines outlines; // every outline's coefficients, size and offsets
    Tcacresult cac;        // on the coefficients (4 kmax variables) and ln(size)
};

// The whole analysis of a selection whose columns efacheckcolumns passed:
// a missing cell "Missing values not allowed (row NAME)", one outline "At
// least two rows required", the extraction with kmax harmonics (a failure
// shows its message and then "Error in EFA"), then caccompute on the
// coefficients with the natural logarithm of each outline's size (so outlines
// that differ only in scale coincide) and every coefficient a variable
// (nothing taken out of the count of components), with its refusals.
Tefacacresult efacaccompute(const Tmyarray &data, int kmax, bool invariant, const Trunhooks &hooks = {});
