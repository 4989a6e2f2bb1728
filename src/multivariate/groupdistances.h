// What the permutation tests of groups of rows (ANOSIM, PERMANOVA) share
// around their statistics: the distances of the rows by an entry of the
// index list, the rows of one pair of groups as a selection of their own, and
// the pairwise tables.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/distances.h"
#include "numlib/triangle.h"
#include "sheet/extraction.h"

// The p value of a pair not tested.
inline constexpr double PAIR_UNTESTED = -2147483647.0;

// The arguments of "Mixed" for a's columns, asking chooser.
Tmixedargs mixedargs(const Tmyarray &a, Tmixedchooser *chooser);

// The distances of the n rows of data (m columns) by entry index of the
// index list, kept as their lower triangle (the tests read only the pairs
// i > j); "Mixed" reuses mixed.choice when mixed.reuse is set. False when
// they failed (the routine has shown why).
bool indexdistances(const TarrayDD &data, int32_t n, int32_t m, int32_t index, Tmixedargs &mixed, Ttriangle &d,
                    bool *measuresaid = nullptr);

// The data of a's rows (sheet numbers, in the given order) for entry index:
// all columns, or for a user-supplied matrix the columns of the same numbers
// as the rows (missing where the selection is narrower). Returns the columns.
int32_t rowsubset(const Tmyarray &a, const std::vector<int32_t> &rows, int32_t index, TarrayDD &data);

// The rows of groups ga and gb (by groups[1..a.numrows]) in sheet order as a
// selection of their own: their data (for the two user-supplied matrices,
// the square block of the pair's rows and the columns of the same numbers)
// and their group numbers.
struct Tpairrows {
    int32_t s = 0, m = 0; // rows, columns
    TarrayDD data;
    TarrayI labels;
};
Tpairrows pairrows(const Tmyarray &a, const TarrayI &groups, int32_t ga, int32_t gb, int32_t index);

// Every pair of groups a > b of the ng groups in turn (a = 2..ng, b =
// 1..a-1): its rows and their distances by entry index (mixed as for
// indexdistances), handed to test with the number of pairs tested before
// it. Stops when the distances of a pair fail (failed set) or test returns
// false (the result is false then).
using Tpairtest = std::function<bool(int32_t a, int32_t b, Tpairrows &pair, Ttriangle &d, int64_t before)>;
bool eachpair(const Tmyarray &a, const TarrayI &groups, int32_t ng, int32_t index, Tmixedargs &mixed, bool &failed,
              const Tpairtest &test);
// The per cent done of the pairs' permutations: before pairs of P each,
// then done of the next, out of K pairs.
std::function<int(int32_t done)> pairpercent(int64_t before, int32_t P, int32_t K);

// The (ng+1) x (ng+1) tables of a pairwise run: every p PAIR_UNTESTED off
// the diagonal, the others 0, no sequential Bonferroni marks.
struct Tpairtables {
    TarrayDD pvals, bonfvals, stat;
    std::vector<std::vector<bool>> seqbonfsig;
    void reset(int32_t ng);
    // Stores the pair a-b symmetrically, the Bonferroni p as p K capped at 1.
    void store(int32_t a, int32_t b, double p, double statistic, int32_t K);
};

// Rows a run may take when it holds `matrices` square matrices of doubles of
// its rows within the memory budget.
int32_t maxrowsfor(double matrices);
