// Correspondence analysis of a two-way table of non-negative values (counts
// or abundances, rows by columns).
//
// Algorithm: the singular value decomposition of the chi-square standardised
// residuals S(i,j) = (x(i,j)/T - r(i) c(j)) / sqrt(r(i) c(j)), with T the grand
// total and r, c the row and column masses (Greenacre, Theory and
// Applications of Correspondence Analysis, 1984, ch. 4). A table with fewer
// rows than columns is decomposed through its transpose, so the singular
// values come from the smaller side. The singular values are sorted
// descending with sortsingular, which also fixes the signs of the vectors.
// Principal coordinates: rows F = D_r^(-1/2) U Sigma, columns
// G = D_c^(-1/2) V Sigma. The principal inertias (eigenvalues) are the
// squared singular values; the last of the min(M, N) is the trivial one
// (about 0) and is never shown. Accuracy: that of svdecomp (a few units of
// roundoff times the largest singular value).
//
// All arrays are 1-based.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// Checks a selection for the analysis, in this order, showing the first
// refusal through dialogs(): its missing cells are first replaced by their
// column's mean (fillmissingmeans); at least 3 rows and 3 columns; no column
// without any known value; no negative value (a negative mass has no square
// root); a finite grand total above 0; no all-zero row; no all-zero column (the
// first offender only). False after a refusal.
bool cacheck(Tmyarray &a);

inline constexpr const char *CA_MSG_SVDFAILED = "The singular value decomposition did not converge";
inline constexpr const char *CA_MSG_NOVARIATION = "All rows have the same proportions: no variation to ordinate";

// True when every row of x[1..M][1..N] with a positive total has the same
// profile (its cells divided by its total) as the others, to 12 significant
// digits: identical rows, or rows that differ by a factor. Such a table has no
// inertia, and any axis drawn from it would be rounding noise.
bool sameprofiles(const TarrayDD &x, int M, int N);

enum class Tcastatus {
    ok,
    noinertia, // all rows have the same profile: CA_MSG_NOVARIATION shown, no results
    failed,    // the decomposition did not converge: CA_MSG_SVDFAILED shown
    stopped,   // the hooks said stop during the decomposition: no message, no results
};

// The two biplot scalings: the principal side carries the singular values,
// the other side is in standard coordinates.
enum class Tcascaling { rowprincipal, columnprincipal };

struct Tcaresult {
    Tcastatus status = Tcastatus::failed;
    int M = 0, N = 0;
    int it = 0;       // min(M, N); it - 1 axes are shown
    int numaxes = 0;  // axes listed for the plot: up to the first eigenvalue below 1e-30
    TarrayDD F;       // row principal coordinates F[i][k], i = 1..M, k = 1..it
    TarrayDD G;       // column principal coordinates G[j][k], j = 1..N, k = 1..it
    TarrayE Dalpha;   // singular values, descending, k = 1..it
    double inertia = 0.0; // sum of Dalpha[k]^2 over k = 1..it-1
    TarrayE eigen, percent, cumulative; // k = 1..it-1

    // Score of row i / column j on axis k in the given scaling; MISSING for a
    // standard coordinate on an axis whose singular value is 0 (0/0).
    double rowscore(int i, int k, Tcascaling s) const;
    double columnscore(int j, int k, Tcascaling s) const;
};

// One analysis of x[1..M][1..N] (checked by cacheck). hooks.progress is passed
// to the decomposition.
Tcaresult cacompute(const TarrayDD &x, int M, int N, const Trunhooks &hooks = {});
