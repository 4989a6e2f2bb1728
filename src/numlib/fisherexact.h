// Fisher's exact test of independence for an r x c table of counts.
//
// The network algorithm of Mehta and Patel as published in ACM TOMS
// algorithm 643 (FEXACT), with its routine structure, its tolerance
// 3.45254e-7 and its path bounds kept, so that the p values agree with the
// other implementations of that algorithm (R's fisher.test) to about 1e-9
// relative. The p value is the probability, under independence with both
// margins fixed, of all tables with the observed margins whose probability
// does not exceed that of the observed table (relative tolerance 1e-7).
//
// Everything lives in one call: two calls on two threads share nothing.
// Within a call the nodes of a stage are spread over threads by their keys;
// each node receives its values in the order of a single thread, and the
// stage's nodes are read in the order of a single key table, so the result
// does not depend on the number of threads.
// Conventions: vectors handed between the routines below are 1-based
// (element 0 unused); the table is column-major with a leading dimension.
#pragma once

#include "numlib/runhooks.h"

#include <cstdint>
#include <string>
#include <vector>

// The sizes of the work stores. The defaults are the published capacities;
// tests make them small to reach the messages of a full store.
struct Tfisherlimits {
    int64_t keys = 100000;   // one stage's node key table
    int64_t bounds = 200000; // the bound table of the daughters of a stage
    int64_t stack = 3000000; // half of the value stack (its links are sized alike)
    int f3stack = 200;       // half of the node stack of the longest-path bound
    double timelimit = 60.0; // seconds before the computation stops
    int threads = 0;         // threads sharing a stage's nodes, 0: one per core
};

struct Tfisherresult {
    double prt = 0.0; // probability of the observed table
    double pre = 0.0; // the p value
    std::string error; // empty when prt and pre are valid
};

// The entry: table(i, j) = table[(j - 1) * ldtabl + (i - 1)], i = 1..nrow,
// j = 1..ncol. EXPECT, PERCNT and EMIN control the chi-square shortcut of
// sub-tables (EXPECT <= 0 turns it off; R's fisher.test(hybrid = TRUE) uses
// 5, 80, 1). The run hooks' clock bounds the time.
// Refused: a leading dimension below nrow, negative or all-zero cells, more
// than 40 cells, more than 6 cells with a total above 120, a 2 x 2, 2 x 3 or
// 3 x 2 table with a total above 10,000,000 (its log-factorial table would
// pass 80 MB), one column. One row: a single table has those margins, so
// PRT = PRE = 1.
Tfisherresult fexact(int nrow, int ncol, const int64_t *table, int ldtabl, double expect, double percnt,
                     double emin, const Trunhooks &hooks, const Tfisherlimits &limits = {});

// The size limits of fexact, for callers that say why a table was refused:
// at most fishermaxcells cells, at most fishersmalltotal counts in a table of
// more than fishersmallcells cells, at most fisherlargetotal counts in any.
inline constexpr int fishermaxcells = 40;
inline constexpr int fishersmallcells = 6;
inline constexpr int64_t fishersmalltotal = 120;
inline constexpr int64_t fisherlargetotal = 10000000;

// The traversal below the entry's size checks (the tests reach its own
// checks through it).
Tfisherresult f2xact(int nrow, int ncol, const int64_t *table, int ldtabl, double expect, double percnt,
                     double emin, const Trunhooks &hooks, const Tfisherlimits &limits = {});

// The path bounds, exposed for tests. fact[x] = ln(x!) for x = 0..total.
// Rows irow[1..nrow] and columns icol[1..ncol] ascending, their common total
// mm. f3xact subtracts the smallest sum of ln(x_ij!) over all tables with
// those margins from dlp (it sets error and leaves dlp alone when its node
// stack of 2 x f3stack entries is full); f4xact subtracts the largest, or
// sets dsp to 0 as soon as the largest is known to make dsp - largest <=
// tolerance.
void f3xact(int nrow, const int64_t *irow, int ncol, const int64_t *icol, double &dlp, int64_t mm,
            const std::vector<double> &fact, std::string &error, int f3stack = 200);
void f4xact(int nrow, const int64_t *irow, int ncol, const int64_t *icol, double &dsp,
            const std::vector<double> &fact);
// When a table with margins a[1..n] and b[1..m] can be filled as evenly as
// possible, adds its sum of ln(x!) to val and sets found.
void f10act(int n, const int64_t *a, int m, const int64_t *b, double &val, bool &found,
            const std::vector<double> &fact);
// AS 147: the regularised lower incomplete gamma integral P(a, y); fault 1
// for y <= 0 or a <= 0, 2 when the leading factor underflows (result 0).
double gammds(double y, double a, int &fault);
// ACM 291: ln Gamma(x) for x >= 0 (fault 1 and 0 for x < 0), about 1e-10.
double alogam(double x, int &fault);

// The texts of the refusals.
namespace fishermsg {
inline constexpr const char *ldtabl = "Exact: NROW must be less than or equal to LDTABL";
inline constexpr const char *negative = "Exact: All elements of table must be positive";
inline constexpr const char *allzero = "Exact: All elements of table are zero";
inline constexpr const char *toolarge = "Table too large for Fisher\u00b4s exact test";
inline constexpr const char *onecolumn = "Exact: NCOL must be greater than 1";
inline constexpr const char *hashkey = "Exact: The hash table key cannot be computed";
inline constexpr const char *timedout = "Fisher exact test timed out after 60 seconds";
inline constexpr const char *boundfull = "Table is too large for Fisher exact test";
inline constexpr const char *nodefull = "Exact: Table is too large";
inline constexpr const char *f3full = "Stack length exceeded in f3xact. This problem should not occur.";
} // namespace fishermsg
