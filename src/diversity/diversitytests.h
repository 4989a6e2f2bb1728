// Comparing and following diversity: the permutation test of eleven indices
// of two samples, the t tests of Shannon's H and Simpson's D, the SHE
// analysis of pooled samples, and the diversity profiles (Hill numbers) with
// their bootstrap limits.
//
// Samples are columns of counts with taxa in rows, as matrices
// arr[1..rows][1..columns] in which a missing cell is MISSING. An index that
// is undefined is NaN.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// ---- The permutation test ----

// The observed indices of one sample (a column's present values x, in row
// order): S counts the values above 0, N sums the truncated values (an
// integer; every present value enters), nmax is the largest value
// truncated; p = x / N. H = -sum p ln p over p > 0; D = sum p^2 over all
// present values, or with unbiased sum x(x-1) / (N(N-1)), when H is raised by
// (S-1)/(2N) (the Miller-Madow correction).
struct Tdivsample {
    int S = 0;
    double N = 0; // a whole number, as a double so any sum fits
    double nmax = 0;
    double D = 0, H = 0, E = 0, simpr = 0, menhinick = 0, margalef = 0, J = 0, alpha = 0, berger = 0;
};
Tdivsample divsample(const TarrayDD &arr, int col, bool unbiased);

// The rows of the permutation test's grid, from 1.
enum Tdivpermrow {
    prS = 1, prN, prD, prH, prE, prsimpr, prmenhin, prmargalef, prJ, pralpha, prberger, ndivpermrows = 11
};

// A random two-column table with the given margins into table; returns the
// fault code of randomtable (0 when drawn). Empty: randomtable (AS 159) over
// the run-time generator.
using Tdivtabledraw = std::function<int(const TarrayI &rowt, const TarrayI &colt, TarrayII &table)>;

inline constexpr int divpermrounds = 9999;

struct Tdivperm {
    Tdivsample s[2];
    // The sample (0 or 1) without individuals, or -1: the test is not run.
    int empty = -1;
    // The fault of the random tables (0: none; 5: a total above 30000).
    int fault = 0;
    bool stopped = false;
    // p of rows 1..11 (index 0 unused); NaN where the grid shows nothing.
    // Row 2 (N, which every random table keeps) is NaN: not tested.
    double p[ndivpermrows + 1] = {};
};

// The test of the two columns of arr[1..rows][1..2]: the taxa in which
// either sample has a present value of at least 1 (truncated) form a table
// of truncated counts (missing 0); 9999 random tables with its margins
// (one generator stream, in order) give each index's permuted difference of
// sample 1 minus sample 2, and p = (k + 1)/10000 with k the tables whose
// |difference| is at least the observed one less 1e-12 of its size (so
// rounding never drops a tie). hooks are asked by time (Tpacer), before a
// table, with the per cent done.
Tdivperm divpermtest(const TarrayDD &arr, int rows, bool unbiased, const Trunhooks &hooks,
                     const Tdivtabledraw &draw = {});

// The random tables hold at most this many individuals in all.
inline constexpr double divpermmaxtotal = 30000;

// The individuals the random tables would hold: the truncated present counts
// of both columns summed (in doubles, so that any count the sheet holds is
// summed). Above divpermmaxtotal the test cannot be run.
double divpermtotal(const TarrayDD &arr, int rows);

// ---- The t tests ----

// One sample's Shannon and Simpson figures, over its present values (zeros
// kept; S counts the values above 0): Hutcheson's (1970) variance of H,
// Var(H) = (sum x ln^2 x - (sum x ln x)^2 / N) / N^2 + (S - 1) / (2 N^2), and
// the variance of the dominance estimate, Var(D) = (4N(N-1)(N-2) sum p^3 +
// 2N(N-1) sum p^2 - 2N(N-1)(2N-3) (sum p^2)^2) / (N(N-1))^2.
struct Tdivtsample {
    double N = 0, H = 0, varH = 0, D = 0, varD = 0;
    int S = 0, values = 0;
};
Tdivtsample divtsample(const TarrayE &x);

// The t test of two values with their variances: t = (a - b) / sqrt(va + vb)
// with Welch's df = (va + vb)^2 / (va^2 / n1 + vb^2 / n2) and the two-tailed
// p = I_{df/(df+t^2)}(df/2, 1/2); ok false when va + vb is not positive.
struct Tdivt {
    bool ok = false;
    double t = 0, df = 0, p = 1;
};
Tdivt divttest(double a, double va, double n1, double b, double vb, double n2);

// ---- SHE analysis ----

// Step i pools samples 1..i: N sums the truncated counts, while the pooled
// counts keep their fractions; p = pooled count / N, H = -sum p ln p and S
// the number over p > 0; ln E = H - ln S.
enum class Tsheerror { none, missing, zerocounts };
struct Tshe {
    Tsheerror error = Tsheerror::none;
    TarrayE nvec, lnnvec, lnsvec, hvec, lnevec; // 1..columns
};
Tshe shecompute(const TarrayDD &arr, int rows, int cols);

// ---- Diversity profiles ----

inline constexpr int divorders = 100;
// Order l = 1..100 is (l - 1)/25: 0, 0.04, .., 3.96, with 1 met exactly at l = 26.
double divorder(int l);

// The Hill numbers D_a = (sum p^a)^(1/(1-a)) of x[1..m] at the 100 orders
// into d[1..100], the Shannon form exp(-sum p ln p) at a = 1, over the
// taxa with p > 0; p = x / total, and total divides also in replicates
// drawn from truncated counts. False (d untouched) when total <= 0.
bool divprofile(const double *x, int m, double total, double *d);

// The profiles of the columns of arr[1..m][1..n] as dxy[order][sample];
// a sample whose total is 0 or less gets NaN.
TarrayDD divprofiles(const TarrayDD &arr, int m, int n);

// Bootstrap limits of the profiles: per sample with total T > 0, 2000
// replicates of trunc(T) individuals, each drawn as r = 1..trunc(T)
// (hooks.draw) and given to the first taxon whose cumulative truncated count
// reaches r (bisection; a draw above the last sum goes to the last taxon);
// the 50th and 1950th of the sorted replicate values of each order. NaN for
// samples without individuals. stopped after hooks.goon said no.
struct Tdivprofileboot {
    TarrayDD bootlo, boothi;
    bool stopped = false;
};
Tdivprofileboot divprofileboot(const TarrayDD &arr, int m, int n, const Trunhooks &hooks);
