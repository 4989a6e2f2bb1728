// The computation shared by the CABFAC factor analysis window and the
// reconstruction of new samples from a saved transfer function: Q-mode factor
// analysis of unit-length samples (eigen-analysis of the variables' cross-
// product matrix, varimax of the first k axes), the quadratic transfer
// function of the rotated loadings and its cross-validation.
//
// Conventions: 1-based arrays, element 0 allocated and never read. Messages go
// through dialogs().
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

inline constexpr const char *CABFAC_MSG_FOLDFACTORS = "Too few factors in a cross-validation fold";
inline constexpr const char *CABFAC_MSG_SINGULAR =
    "Singular matrix in the transfer function fit - too few samples or collinear factors";
inline constexpr const char *CABFAC_MSG_EIGENFAILED = "The eigenanalysis did not converge";
inline constexpr const char *CABFAC_MSG_ZEROVARX = "Zero variance on X";
inline constexpr const char *CABFAC_MSG_ZEROVARY = "Zero variance on Y";
// No eigenvalue reaches cabfacmineigen: no factor to show. (Rows of zeros,
// which have no unit length and alone give it, are refused before.)
inline constexpr const char *CABFAC_MSG_NOFACTORS = "No factors - every eigenvalue is below 0.0001";
inline constexpr const char *CABFAC_MSG_OVERFLOW =
    "Values too large for the transfer function: its coefficients overflow";

// At most this many eigenvalues are listed and kept, each at least
// cabfacmineigen.
inline constexpr int cabfacmaxretain = 10;
inline constexpr double cabfacmineigen = 1e-4;

// Refuses a selection block x[1..M][firstcol..lastcol] holding a missing cell
// ("Missing values not allowed (row NAME)") or, when zerorows, an all-zero
// row over the variables firstvar..lastcol ("All-zero row not allowed (row
// NAME)"), which has no unit length. rownames[i-1] names row i. False after
// the message.
bool cabfaccheck(const TarrayDD &x, int M, int firstcol, int firstvar, int lastcol,
                 const std::vector<std::string> &rownames, bool zerorows = true);

// The first line of a transfer-function file as the number of variables;
// false when it is not a whole number.
bool cabfacfilevariables(const std::string &text, int &N);

// Divides every row of a[1..M][1..N] by its length; an all-zero row stays 0.
void cabfacunitscale(TarrayDD &a, int M, int N);

// Eigen-analysis of the unit-length samples.
struct Tcabfaceigen {
    int M = 0, N = 0;
    TarrayDD abund;   // [1..M][1..N] unit-length samples
    TarrayE lambda;   // [1..N] eigenvalues, descending
    TarrayDD Fpca;    // [1..N][1..N] eigenvectors as columns
    double eigtotal = 0.0;
    int eigensretain = 0; // listed eigenvalues: at most 10, each >= 1e-4
};

// Cross-product matrix of abund (already scaled), symeigen, sorteigen, total
// and retained count. False when the eigen-analysis failed, after
// CABFAC_MSG_EIGENFAILED. The cross products (seconds at 10^5 samples of
// some hundred taxa) ask the hooks by time before each sample, and the
// decomposition (a minute and more at some thousands of taxa) between its
// steps, with the share done; false without a message when they said stop.
bool cabfaceigenanalysis(Tcabfaceigen &e, const Trunhooks &hooks = {});

// Varimax factors of k <= e.eigensretain axes.
struct Tcabfacfactors {
    int k = 0;
    TarrayEE R;   // [1..k][1..k] varimax rotation
    TarrayEE USS; // [1..N][1..k] rotated eigenvectors
    TarrayEE A;   // [1..N][1..k] factor scores: USS * sqrt(N)
    TarrayEE F;   // [1..M][1..k] rotated loadings of the samples
};

// Unrotated loadings on the retained axes, varimax of the first k, rotated
// eigenvectors, scores and rotated loadings. k must lie in 1..e.eigensretain.
void cabfacfactors(const Tcabfaceigen &e, int k, Tcabfacfactors &f);

// Number of design terms T = (k^2 + 3k)/2; coefficients are T + 1.
int cabfacterms(int k);

// The T design terms of one sample's loadings f[0..k-1] into terms[1..T]:
// squares, products (1,2), (1,3), ..., (k-1,k), then the loadings themselves.
void cabfacdesign(const double *f, int k, TarrayE &terms);

// The loadings of a unit-length sample x[1..N] on the rotated eigenvectors.
void cabfacloadings(const double *x, const TarrayEE &USS, int N, int k, double *f);

// Transfer-function value of the terms: b[1] + sum b[t+1] * terms[t].
double cabfacpredict(const TarrayE &b, const TarrayE &terms, int T);

// Least-squares fit of env[1..M] on the design terms of F[1..M][1..k] through
// the normal equations inverted by gaussjordan: b[1..T+1], yhat[1..M]. False
// when the normal equations are singular or ill conditioned, which fewer
// samples than coefficients always are (after CABFAC_MSG_SINGULAR, unless
// quiet), and when a coefficient or fitted value is beyond the largest double
// (after CABFAC_MSG_OVERFLOW, unless quiet): b and yhat are then emptied.
// env is divided by a power of two for the sums, so values near the largest
// double fit as long as the results are held.
bool cabfacfit(const TarrayEE &F, int M, int k, const TarrayE &env, TarrayE &b, TarrayE &yhat, bool quiet = false);

// Fold limits L[1..K+1] of K folds over M positions: L[f] = trunc((f-1) M/K + 1),
// L[K+1] = M + 1. Fold f covers positions L[f]..L[f+1]-1 (maybe none).
TarrayI cabfacfoldlimits(int M, int K);

enum class Tcabfaccvstatus {
    ok,
    toofewfactors, // a fold retained fewer eigenvalues than k: message shown
    singular,      // normal equations of a fold singular: CABFAC_MSG_SINGULAR shown once
    eigenfailed,   // a fold's eigen-analysis failed: CABFAC_MSG_EIGENFAILED shown
};

// Cross-validated reconstructions y[1..M] with K folds (K = M: leave one
// out, sample f alone in fold f). raw[1..M][1..N] are the samples' variables
// as extracted (unscaled), env[1..M] their environmental values, k the factor
// count. A Fisher-Yates permutation of 1..M is drawn from uniformrandom on
// every call (M - 1 draws), leave-one-out included, where it is not used.
// Every fold refits on its own copies.
Tcabfaccvstatus cabfaccrossvalidate(const TarrayDD &raw, const TarrayE &env, int M, int N, int k, int K, TarrayE &y);

// Statistics of the plotted values: r^2 between env and y (r limited to
// -1..1) and RMSE with the divisor M (NaN where a double cannot hold it),
// formed on both divided by one power of two. False after "Zero variance on X" or
// "Zero variance on Y" (sample standard deviation exactly 0).
bool cabfacrecstats(const TarrayE &env, const TarrayE &y, int M, double &r2, double &rmse);

// A saved transfer function: what the reconstruction of new samples needs.
struct Tcabfacmodel {
    int N = 0, M = 0, r = 0, k = 0;
    TarrayDD Fpca;  // [1..N][1..r] eigenvectors
    TarrayDD abund; // [1..M][1..N] unit-length calibration samples
    TarrayE b;      // [1..K] coefficients, K = 1 + (k^2 + 3k)/2
};

// The file's text, CR LF after every line: N, M, r, k; N lines of r
// eigenvector components and M lines of N scaled values, each value in the
// general format (floattostr: 15 significant digits, 17 where 15 would
// round beyond the largest double; the locale's separator) followed by a TAB; the coefficient count; one coefficient a line in the 23-character
// scientific format with ".".
std::string cabfacfiletext(const Tcabfacmodel &m);

// One coefficient in the 23-character format: sign position, d.14 digits, E,
// exponent sign and 4 digits ("+Inf", "-Inf", "Nan" right-aligned). Every
// finite value reads back as a number: where rounding at the 15th digit
// would pass the largest double, the digits are cut toward zero
// (" 1.79769313486231E+0308").
std::string cabfaccoefficient(double x);

// Reads a transfer-function file's text: "." and "," both decimal separators,
// leading blanks skipped, a value ends at its TAB. Checks the sizes (whole
// numbers, N, M >= 1, 1 <= k <= r <= N, k <= M, the coefficient count), that
// the file holds the lines they announce before anything is sized for them,
// and every line's count of numbers as it is read, a matrix being sized only
// after its lines (so the cost stays within a few times the file's size); on
// a fault returns the 1-based line number in badline (the first missing line
// of a short file) and false.
bool cabfacparse(const std::string &text, Tcabfacmodel &m, int &badline);

// Reconstructions y[1..S] of the samples x[1..S][1..N] (raw, any length):
// the file's varimax rotation is recomputed from its eigenvectors and
// calibration data, every sample is scaled to unit length and scored. An
// all-zero sample has no reconstruction: known[i] is false. The samples ask
// the hooks by time before each (seconds at 10^6 samples of 200 taxa), with
// the share done; false when they said stop, y and known then unfinished.
bool cabfacreconstruct(const Tcabfacmodel &m, const TarrayDD &x, int S, TarrayE &y, std::vector<bool> &known,
                       const Trunhooks &hooks = {});
