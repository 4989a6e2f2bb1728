// The statistics of a two-way table of counts: the chi-square test of
// independence with its asymptotic and Monte Carlo p, Cramer's V and the
// contingency coefficient, the residual table, and the chi-square test of a
// sample against expected counts with its Monte Carlo p.
//
// Conventions: tables are indexed [row][column] from 1; a count is the
// selected value truncated toward zero, held in 64 bits so that no cell of
// any selection overflows. No continuity correction, also not on 2 x 2
// tables. Monte Carlo p = (c + 1)/(B + 1), c counting the replicates whose
// statistic is at least the observed one times (1 - 1e-12), so that a
// replicate equal to the observed table counts despite rounding. A value
// that cannot be formed (a Monte Carlo p after a fault or a cancel) is
// MISSING.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

using Tcounttable = DynMatrix<int64_t>;

// The selected values (arr[1..r][1..c]) truncated toward zero; beyond
// +-2^62 a value is held at that bound.
Tcounttable truncatedtable(const TarrayDD &arr, int r, int c);

struct Tcntab {
    double chisq = 0;
    int df = 0;     // (r' - 1)(c' - 1), r' and c' the rows and columns with a nonzero total
    double p = 1;   // upper chi-square tail; 1 when df is 0
    double V = 0;   // Cramer's V = sqrt(chisq / (N min(r' - 1, c' - 1))); 0 when that minimum is 0
    double C = 0;   // contingency coefficient sqrt(chisq / (chisq + N))
};

// Pearson's chi-square of table t[1..r][1..c]: the sum over all cells of
// (n - E)^2 / (E + 1e-10), E = row total x column total / N, so that the
// cells of empty rows and columns add nothing. Margins as doubles.
Tcntab cntab1(const Tcounttable &t, int r, int c);

// A random table with the margins rowt[1..r], colt[1..c] into table; returns
// the fault code of randomtable (0 when drawn).
using Ttabledraw = std::function<int(const TarrayI &rowt, const TarrayI &colt, TarrayII &table)>;

// Monte Carlo p of the test of independence from nrep random tables with the
// margins of t (AS 159, numlib/twosample.h randomtable, drawing from the
// run-time generator; draw replaces it in tests). A margin fault shows
// "Error in Monte Carlo: zero row total" (code 3), "... zero column total"
// (4) or "... total count > 30000" (5), any other code nothing, and gives
// MISSING; so does a cancel through the hooks. nrep 0 gives 1.
double montecarl(const Tcounttable &t, int r, int c, double chisqorg, int nrep, const Trunhooks &hooks,
                 const Ttabledraw &draw = {});

// The goodness-of-fit test of arr's column 1 (observed counts, as they are)
// against column 2 (expected counts) over rows 1..r. One row set serves the
// statistic, its Monte Carlo observed value and every replicate: the rows
// with an expected value above 0. df = r - 1, the rows with expected value
// 0 included; p = 1 when df is 0.
struct Tgoodnessoffit {
    double chisq = 0;
    int df = 0;
    double p = 1;
};
Tgoodnessoffit goodnessoffit(const TarrayDD &arr, int r);

// A binomial deviate: successes in n trials of probability p.
using Tbinomialdraw = std::function<int64_t(int64_t n, double p)>;

// The largest total the goodness-of-fit Monte Carlo draws: 2^31, the
// resolution of the uniform deviates under the library's binomial deviates.
inline constexpr double montecarlexpmaxtotal = 2147483648.0;

// One multinomial sample of n into counts[0..], category i with probability
// e[i] / sum(e) (e[i] >= 0), drawn as a chain of binomial splits: category i
// takes Bin(what is left, e[i] / (e[i] + e[i+1] + ...)), the last one with
// e > 0 the rest. The cost is one binomial deviate per category, whatever n.
// Splits with a share below 1e-6 (or above 1 - 1e-6), which the library's
// binomial deviate rounds to none (or all), are drawn as thinnings: a
// binomial of a binomial is binomial with the product of the probabilities.
// binomial: the source (empty: numlib binomialrandom).
void multinomialdraw(int64_t n, const std::vector<double> &e, std::vector<int64_t> &counts,
                     const Tbinomialdraw &binomial = {});

// Monte Carlo p of the goodness-of-fit test: each replicate is a multinomial
// sample (multinomialdraw) of n, the sum of the observed counts truncated
// toward zero, over the rows in proportion to their expected values. Above
// montecarlexpmaxtotal it shows "Error in Monte Carlo: total count >
// 2147483648" and gives MISSING; MISSING also after a cancel through the
// hooks; nrep 0 gives 1.
double montecarl_exp(const TarrayDD &arr, int r, double chisqorg, int nrep, const Trunhooks &hooks,
                     const Tbinomialdraw &binomial = {});

// What a cell of the residual table shows, in the order of the window's combo.
enum class Tresidualkind { raw, standardized, adjusted, expected };

// Cell (i, j) of t[1..r][1..c] with E = R_i C_j / N, d = n_ij - E: raw d,
// standardized d / sqrt(E), adjusted d / sqrt(E (1 - R_i/N)(1 - C_j/N)),
// expected E. Not finite where E or N is 0 (the window shows "NA").
double residual(const Tcounttable &t, int r, int c, int i, int j, Tresidualkind kind);
// The residual of every cell, [1..r][1..c], the margins formed once (the
// cell by cell road costs r c times the table's rows).
TarrayDD residuals(const Tcounttable &t, int r, int c, Tresidualkind kind);

// The chi-square part of the contingency window's report: the test of
// independence of the counts t[1..r][1..c] (cntab1, montecarl) or, when
// !independence, the goodness of fit of arr's column 1 against column 2
// (goodnessoffit, montecarl_exp), with the Monte Carlo p of nrep
// replicates. The hooks hear the Monte Carlo loop's progress; told to stop,
// the run ends with stopped set and gives nothing else.
struct Tchisquare {
    bool independence = true;
    int df = 0;
    double chisq = 0, p = 1, montecarlop = MISSING, V = 0, C = 0;
    bool stopped = false;
};
Tchisquare chisquare(const Tcounttable &t, const TarrayDD &arr, int r, int c, bool independence, int nrep,
                     const Trunhooks &hooks);
