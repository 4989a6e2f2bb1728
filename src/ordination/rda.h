// The computation of the redundancy analysis window: the response columns
// regressed on the explanatory columns, the canonical axes (the eigen-analysis
// of the fitted values) and the residual axes (of the residuals), the scores,
// the correlations, and the overall test of the regression by permutation.
//
// Conventions: 1-based arrays, element 0 allocated and never read. The
// selection holds the M explanatory variables in its first columns and the P
// responses after them; rows whose explanatory values are all missing are
// mystery rows, kept at the bottom. Columns are centred, not scaled.
// Eigenvalues are s^2/(N - 1) of the singular values s, so they are
// variances, as R's vegan::rda reports them. Messages go through dialogs().
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/meanfill.h"
#include "sheet/extraction.h"

inline constexpr int RDA_ROUNDS = 999;

inline constexpr const char *RDA_MSG_ORDER = "Mystery rows (all ? for explanatory variables) must be at the bottom of the matrix";
inline constexpr const char *RDA_MSG_SIZE = "At least 2 rows, 2 explanatory and 2 response data columns required";
inline constexpr const char *RDA_MSG_SINGULAR = "Singular matrix: the explanatory variables may be collinear or constant";
inline constexpr const char *RDA_MSG_SVDFAILED = "The singular value decomposition did not converge";

enum class Trdastatus {
    ok,        // every field filled
    refused,   // layout, size or a column without values: message shown
    singular,  // X'X could not be inverted: RDA_MSG_SINGULAR
    svdfailed, // a decomposition did not converge: RDA_MSG_SVDFAILED
    cancelled, // the progress hook asked to stop during the test
};

struct Trdaresult {
    Trdastatus status = Trdastatus::refused;
    int M = 0, N = 0, P = 0, Nmyst = 0;
    int numaxes = 0;  // canonical axes shown: min(M, P, N - 1)
    int numnon = 0;   // residual axes shown: min(P, N - 1)
    TarrayDD U, Unon; // [1..P][1..P] loadings, columns by decreasing eigenvalue
    TarrayE d, dnon;  // [1..P] eigenvalues (zero beyond the rank; infinite or NaN beyond a double's range)
    TarrayE sdev, sdevnon; // [1..P] their square roots, in the responses' units
    TarrayDD F, Z, Fnon; // [1..N][1..P] site scores, fitted site scores, residual scores
    TarrayDD Fmyst;      // [1..Nmyst][1..P]
    TarrayDD Rxz;        // [1..M][1..numaxes] correlation of X's columns with Z's
    TarrayE corr;        // [1..numaxes] correlation of F's column with Z's (NaN without variance)
    double sumeig = 0.0; // sum of all canonical and residual eigenvalues
    double sdevtotal = 0.0; // its square root
    // The overall test. R2adj, Fobs and p are NaN (shown "NA") and the
    // permutation test is not run without residual degrees of freedom
    // (N = M + 1) or with a perfect fit (R2 = 1).
    double R2 = 0.0, R2adj = 0.0, Fobs = 0.0, p = 0.0;
    bool tested = false;
    Tmeanfill filled; // the missing cells filled with their block's column means
};

// Checks the layout of data for M explanatory columns: mystery rows only at
// the bottom (RDA_MSG_ORDER) and at least 2 active rows, 2 explanatory and 2
// response columns (RDA_MSG_SIZE). Shows the message and returns false on a
// refusal; otherwise nmyst is the number of mystery rows.
bool rdalayout(const Tmyarray &data, int M, int &nmyst);

// The whole analysis (data checked by rdalayout):
// 1. a column of X, Y or the mystery responses without any value is refused
//    with "No values for variable NAME"; other missing cells take the mean
//    of their column within their block;
// 2. X and Y centred on the active rows' means; the mystery responses with
//    Y's means; before and after centring each column of X is divided by
//    the power of two of its largest magnitude, and the responses all by
//    one such power, which the eigenvalues (twice) and the scores take back
//    at the end: the results are those of the data in any units;
// 3. (X'X)^-1 by gaussjordan (refused with RDA_MSG_SINGULAR); C = (X'X)^-1 X'
//    once; fitted values X C Y and residuals decomposed by singular value
//    decomposition (refused with RDA_MSG_SVDFAILED);
// 4. scores, correlations, R2, adjusted R2 and F over all N*P cells;
// 5. 999 rounds, each N swaps of two rows of a working copy of Y drawn with
//    hooks.draw (the order carries over between rounds); a round counts when
//    its F is at least F minus 1e-12 of its magnitude; p = (count + 1)/1000.
//    hooks.goon is asked by time (Tpacer) before a round, and with per
//    cent 0 through the fit before them (inside its decompositions and
//    before each row of its products); a stop ends the run as cancelled.
// Agrees with vegan::rda(Y ~ ., X) to rounding (eigenvalues, loadings up to
// sign, biplot correlations, species-environment correlations, R2).
Trdaresult rdacompute(const Tmyarray &data, int M, int nmyst, const Trunhooks &hooks = {});

// Pearson correlation of columns ca of a and cb of b over rows 1..n; NaN when
// either column has no variance.
double rdacolumncorr(const TarrayDD &a, int ca, const TarrayDD &b, int cb, int n);
