// Permutational multivariate analysis of variance (PERMANOVA; Anderson 2001,
// Austral Ecology 26, 32-46): whether groups of rows differ in their
// position in the space of a distance index, from sums of squared distances.
//
// Sums of squares. With d2 the squared distances of the M rows, each pair of
// rows i < j once: SST = sum d2 / M; the within-group sum SSW = sum over the
// pairs in the same group g of d2 / n_g; the among-group sum SST - SSW. The
// pseudo-F of k groups is ((SST - SSW)/(k - 1)) / (SSW/(M - k)), the same as
// vegan's adonis2 (its residual sum is SSW).
//
// Repeated measures: the same n subjects under every group, each group one
// block of n consecutive rows listing the subjects in the same order, so row
// i is subject ((i - 1) mod n) + 1. The between-subject sum SSs = SST - W,
// W the sum over the pairs of one subject of d2 / k; the error sum
// SSE = SSW - SSs and F = ((SST - SSW)/(k - 1)) / (SSE/((k - 1)(n - 1))),
// the F of the groups in adonis2(d ~ subject + group).
//
// Significance. The labels are shuffled P times with the loop of
// permutationtest.h, each shuffle continuing from the one before: the whole
// test by a Fisher-Yates pass (with repeated measures, one pass over the
// groups within each subject); a pair of groups by s random exchanges (with
// repeated measures, each subject's two labels swapped with probability
// one half). p = (count + 1)/(P + 1); an F that is not a number never
// counts. Only SSW depends on the labels (the group sizes and SSs do not),
// so a permutation re-sums the pairs within each group, O(sum n_g^2).
//
// Two-way: the crossed factors A (a levels) and B (b levels) of a balanced
// design with r > 1 rows in every cell. SSR = sum over pairs in the same
// cell of d2 / r; SSA = SST - sum over pairs at the same level of A of
// d2 / nA; SSB likewise; SSAB = SST - SSA - SSB - SSR; each F against
// MSR = SSR/(M - ab). Whole rows are permuted over the cells. In a balanced
// design these are the sequential sums of adonis2(d ~ A * B, by = "terms").
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "multivariate/groupdistances.h"
#include "numlib/arrays.h"
#include "numlib/powerscale.h"
#include "numlib/triangle.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The squared distances of n rows and their sums by labels. The distances
// are first divided by 2^unit, the power of two of the largest (an exact
// step), so that squares and sums of distances beyond 1e154 or below
// 1e-154 neither overflow nor underflow: every sum here is in units of
// 2^(2 unit), F and p do not depend on it, and unscaled gives a sum of
// squares in the data's units (infinite or not a number when it cannot be
// represented).
class Tsquaredpairs {
  public:
    // dist: the distances of n rows, read below the diagonal.
    Tsquaredpairs(const Ttriangle &dist, int32_t n);
    double unscaled(double ss) const { return powerunscale(ss, 2 * unit); }
    // sums[g] = the sum of d2 over the pairs whose labels are both g, for
    // labels[1..n] in 1..nlabels (sums has nlabels + 1 elements).
    void withinsums(const TarrayI &labels, int32_t nlabels, double *sums) const;
    // The sum of d2 over the pairs of rows i, j with (i - 1) mod period =
    // (j - 1) mod period.
    double periodicsum(int32_t period) const;

    int32_t n;
    int unit = 0;
    double total = 0; // sum of all d2

  private:
    std::vector<double> d2_; // [i][j], i > j, at (i-1)(i-2)/2 + j-1
};

class Tdeviates;
// The repeated-measures shuffles of labels of n subjects in blocks: the
// whole test, a Fisher-Yates pass over the k groups within each subject
// (n (k - 1) deviates); a pair, each subject's two labels swapped when its
// deviate draws position 1 (n deviates).
void repeatedshuffle(TarrayI &labels, int32_t n, int32_t k, Tdeviates &u);
void repeatedpairshuffle(TarrayI &labels, int32_t n, Tdeviates &u);

struct Tpermanovaoptions {
    int32_t index = 0;           // entry of distanceindexlist()
    int32_t permutations = 9999; // P
    bool repeated = false;       // repeated measures
    Tmixedchooser *chooser = nullptr;
    int threads = 0;
};

enum class Tpermanovastatus {
    ok,
    distancefailed, // the distances of all rows failed (the routine has shown why)
    zerowithin,     // SSW = 0
    zeroerror,      // repeated measures: SSE = 0
    stopped,        // the progress hook stopped the run
};

struct Tpermanovaresult {
    Tpermanovastatus status = Tpermanovastatus::ok;
    bool measuresaid = false; // distancefailed: the measure said why
    int32_t M = 0, pg = 0, n = 0, permutations = 0; // n: subjects (repeated measures)
    bool repeated = false;
    TarrayI grouporg;
    double sst = 0, ssw = 0, sss = 0, sse = 0, F = 0, p = 1;
    int64_t count = 0;
    // Pairs: p (PAIR_UNTESTED when not tested), Bonferroni p, F (NaN when
    // the pair's within or error sum is 0, its p then 1).
    Tpairtables pairs;
    std::vector<int64_t> paircounts;
    bool pairsfailed = false;
    Tmixedchoice mixedchoice;
};

// The refusal of a selection for the one-way test ("" when it is usable).
std::string permanovarefusal(const Tmyarray &a);
// The refusal of repeated measures for these groups ("" when they form
// blocks of equal size in group order).
std::string repeatedrefusal(const TarrayI &groups, int32_t M, int32_t pg);
// Rows the memory budget allows.
int32_t permanovamaxrows();
// The refusal of a run of so many rows ("" when they fit the budget).
std::string permanovasizerefusal(int64_t rows);

// The whole test and then every pair, the sequential Bonferroni marks last.
// The repeated-measures layout must have passed repeatedrefusal.
Tpermanovaresult permanovacompute(const Tmyarray &a, const Tpermanovaoptions &o, const Trunhooks &hooks);
// The two steps of it: the observed statistic and the whole test (false
// when refused or stopped; the report can be shown between), then the pairs.
bool permanovawhole(const Tmyarray &a, const Tpermanovaoptions &o, Tpermanovaresult &r, const Trunhooks &hooks,
                    const std::function<void(const Tpermanovaresult &)> &observed = {});
bool permanovapairs(const Tmyarray &a, const Tpermanovaoptions &o, Tpermanovaresult &r, const Trunhooks &hooks);

struct Ttwowayoptions {
    int32_t index = 0;
    int32_t permutations = 9999;
    Tmixedchooser *chooser = nullptr;
    int threads = 0;
};

enum class Ttwowaystatus { ok, distancefailed, stopped };

struct Ttwowayresult {
    Ttwowaystatus status = Ttwowaystatus::ok;
    int32_t M = 0, a = 0, b = 0, r = 0, permutations = 0;
    // Sources A, B, interaction, residual, total.
    double ss[5] = {0, 0, 0, 0, 0};
    int32_t df[5] = {0, 0, 0, 0, 0};
    double ms[4] = {0, 0, 0, 0};
    double F[3] = {0, 0, 0}; // NaN when the residual mean square is 0
    double p[3] = {1, 1, 1}; // NaN likewise
    int64_t counts[3] = {0, 0, 0};
};

// The refusal of a selection for the two-way test ("" when it is usable).
std::string twowayrefusal(const Tmyarray &a);
Ttwowayresult twowaypermanova(const Tmyarray &a, const Ttwowayoptions &o, const Trunhooks &hooks);
