// The tests of the repeated-measures window on a matrix x[1..n][1..k] of n
// subjects (rows) by k treatments (columns) without missing values: the
// repeated-measures ANOVA (plain F, no sphericity correction) with Levene's
// tests on the treatments as groups and Tukey's pairwise Q, the Friedman
// test with its asymptotic p and the exact p of published tables, and the
// pairwise Wilcoxon signed-rank tests with Bonferroni and sequential
// Bonferroni evaluations.
//
// Conventions: variances with divisor n - 1; p values upper tail (F, chi
// square) or two-sided (normal, signed rank); a value that cannot be formed
// is MISSING (the window shows "NA" or "N/A"). Pairwise matrices are (k+1)
// by (k+1), indexed from 1, each pair stored at [a][b] and [b][a].
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Trepmeasanova {
    // Empty when the ANOVA ran; otherwise the message that stopped it.
    std::string error;
    int n = 0, k = 0;
    std::vector<double> means, medians;
    double grandmean = 0;
    double SSB = 0, SSW = 0, SSS = 0, SSE = 0, SST = 0;
    int dfB = 0, dfW = 0, dfS = 0, dfE = 0;
    double MSB = 0, MSW = 0, MSS = 0, MSE = 0;
    double F = 0, p = 1;
    double levenemeans = MISSING, levenemedians = MISSING; // p; MISSING when its within MS is 0
    // Tukey's Q = |m_a - m_b| / sqrt(MSE / n) and its p
    // (Copenhaver-Holland) with k means and dfE degrees of freedom.
    TarrayDD tukeyQ, tukeyP;
};

// The ANOVA without the permutation p. Refuses a treatment whose values are
// all equal ("Column contains all equal values (no variance)"), checked
// treatment by treatment in order, and then a table without error: an error
// sum of squares at most 1e-12 of the total, which is 0 but for rounding
// ("Zero error sum-of-squares, can not continue").
Trepmeasanova repmeasanova(const TarrayDD &x, int n, int k);

struct Tfriedman {
    int df = 0;
    double Q = 0;
    // Tie corrected and continuity corrected statistics and the asymptotic
    // p; all MISSING when every subject has one value under all treatments
    // (tie factor 0).
    double Qt = MISSING, Qc = MISSING, pasymptotic = MISSING;
    bool tabled = false;       // the design (k, n) has an exact table
    double pexact = MISSING;   // tabled and Qt known
};

Tfriedman friedmantest(const TarrayDD &x, int n, int k);

// Whether the rank tests (Friedman, the pairwise Wilcoxon tests) have
// anything to rank: some subject x[i][1..k] holds two different values.
// When none does, Friedman's tie factor is 0 and every difference is 0.
bool friedmaninformative(const TarrayDD &x, int n, int k);

// The exact p of the Friedman statistic Qt for k treatments and n subjects,
// linearly interpolated in the published table of the design (3 treatments
// and 3..9 subjects, 4 treatments and 3..7 subjects); MISSING for a design
// without a table.
double friedmanexactp(int k, int n, double Qt);

// The Wilcoxon signed-rank test of the nonzero differences d (m of them):
// W = the larger of the rank sums of the positive and of the negative
// differences (midranks for ties; |d| ranked by rankderived, so differences
// equal to 12 significant digits are tied). For m < 20 p is exact: the proportion
// of the 2^m sign patterns whose larger rank sum is at least W, the
// observed one included (as R's wilcox.test and coin's exact signed-rank
// test). For m >= 20 the normal approximation with the tie correction,
// two-sided, without continuity correction. m = 0: W = 0, p = 1.
void wilcoxonsignedrank(const std::vector<double> &d, double &W, double &p);

struct Twilcoxonpairs {
    TarrayDD P, bonfP, W;
    std::vector<std::vector<bool>> seqbonf;
};

// The signed-rank test of every pair of treatments (the subjects whose two
// values differ), p times the number of pairs (at most 1), and the
// sequential Bonferroni marks at 0.05.
Twilcoxonpairs wilcoxonpairs(const TarrayDD &x, int n, int k);

// Everything the repeated-measures window shows beyond the ANOVA table
// (repmeasanova of the same x): when the ANOVA ran, the within-subject
// permutation p of its F (permutationrepeatedF: reps replicates on
// `threads` threads, the program's generator); the Friedman test and the
// pairwise Wilcoxon tests whatever the ANOVA did. Stopped through the hooks
// during the permutations: stopped is set and nothing else is filled.
struct Trepmeastests {
    double pperm = MISSING;
    Tfriedman friedman;
    Twilcoxonpairs wilcoxon;
    bool stopped = false;
};
Trepmeastests repmeastests(const TarrayDD &x, int n, int k, const Trepmeasanova &anova, int reps, int threads,
                           const Trunhooks &hooks);
