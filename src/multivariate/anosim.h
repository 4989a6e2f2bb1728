// One-way analysis of similarities (ANOSIM; Clarke 1993, Aust. J. Ecol. 18,
// 117-143): whether the groups of the rows differ in the distances among
// them, from the ranks of all distances.
//
// The statistic. The distances of the n rows by an entry of the distance
// index list are ranked (rankdistmatrix: ascending from 1, distances equal
// to 12 significant digits tied at their mean rank; the values of a
// user-supplied matrix are the sheet's own and keep their exact ranks); rw is the mean rank of the nw pairs of rows within a group, rb that
// of the nb pairs between groups, and R = (rb - rw) / (n (n - 1) / 4), from
// -1 to 1 (1 when every within distance is below every between distance).
// The same as vegan's anosim (its "statistic").
//
// Significance. The group labels of the rows are shuffled P times with the
// permutation loop of permutationtest.h (a Fisher-Yates pass per
// permutation, continuing from the order left by the one before; for a pair
// of groups, s random exchanges); p = (count + 1) / (P + 1). Only the labels
// change, so the distances are ranked once; each permutation re-sums the
// ranks of the within pairs group by group (O(sum of n_g^2)). Ranks are
// half-integers, held doubled as integers, so every sum is exact and equals
// the row-by-row sum of the ranked matrix in any order.
//
// Pairs. Every pair of groups a > b is tested the same way on its own rows,
// with distances computed afresh on them (the user-supplied matrices: the
// pair's rows and the columns of the same numbers); "Mixed" asks its
// column types once per computation, the pairs reuse the answer. A pair
// whose distances fail stops the pairs: those done keep their results, the
// rest keep the marker ANOSIM_UNTESTED.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/distances.h"
#include "numlib/triangle.h"
#include "multivariate/groupdistances.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The p value of a pair not tested.
inline constexpr double ANOSIM_UNTESTED = PAIR_UNTESTED;

// The statistic of relabellings of n rows whose distances are ranked: the
// ranks doubled into integers, packed by rows of the lower triangle.
class Tanosimranksum {
  public:
    // ranked: the pairs i > j ranked by rankdistmatrix; labels[1..n] in
    // 1..nlabels, whose within and between pairs are counted (a relabelling
    // keeps their numbers).
    Tanosimranksum(const Ttriangle &ranked, int32_t n, int32_t nlabels, const TarrayI &labels);

    // The sum of the ranks of the within pairs of labels[1..n], group by group.
    double withinsum(const TarrayI &labels) const;
    // R of a within sum.
    double statistic(double within) const;
    double R(const TarrayI &labels) const { return statistic(withinsum(labels)); }

    int32_t n;
    int64_t nw = 0, nb = 0; // within and between pairs
    double total = 0;       // the sum of all ranks

  private:
    int32_t nlabels_;
    std::vector<int32_t> ranks2_; // 2 x rank of [i][j], i > j, at (i-1)(i-2)/2 + j-1
};

struct Tanosimoptions {
    int32_t index = 0;           // entry of distanceindexlist()
    int32_t permutations = 9999; // P
    Tmixedchooser *chooser = nullptr; // asked by "Mixed"
    int threads = 0;             // 0: as many as the work is worth
};

enum class Tanosimstatus {
    ok,
    distancefailed, // the distances of all rows failed (the routine has shown why)
    stopped,        // the progress hook stopped the run
};

struct Tanosimresult {
    Tanosimstatus status = Tanosimstatus::ok;
    bool measuresaid = false; // distancefailed: the measure said why
    int32_t M = 0, ng = 0, permutations = 0;
    Ttriangle cmat;    // the ranks of the distances (pairs i > j)
    TarrayI grouporg;  // group of each row, sheet order
    double rw = 0, rb = 0, R = 0, p = 1;
    int64_t count = 0; // permuted R that reached R
    // (ng+1) x (ng+1), symmetric: p (ANOSIM_UNTESTED for a pair not
    // tested), Bonferroni p (p K, at most 1), R; the sequential Bonferroni
    // marks (Holm at 0.05 over the pairs' p, the untested ones first).
    TarrayDD pvals, bonfvals, rvals;
    std::vector<std::vector<bool>> seqbonfsig;
    std::vector<int64_t> paircounts; // count of each pair in the order tested
    bool pairsfailed = false;        // a pair's distances failed
    Tmixedchoice mixedchoice;        // the answer of "Mixed"
    // The box plot's values, each ascending: anosimboxranks, sorted in the
    // run (anosimboxes).
    std::vector<TarrayE> boxes;
};

// Rows the memory budget allows: the triangle of distances ranked in place,
// the working copies of the ranking and the tables.
int32_t anosimmaxrows();
// The refusal of a run of so many rows ("" when they fit the budget).
std::string anosimsizerefusal(int64_t rows);

// The distances of a's rows by the chosen entry, ranked, and R with the
// groups of the first group column. False when the distances failed or the
// hooks said stop (status stopped): they are asked by time while the
// distances are computed and ranked (Tdistancestop, rankdistmatrix).
bool anosimstatistic(const Tmyarray &a, const Tanosimoptions &o, Tanosimresult &r, const Trunhooks &hooks = {});
// The permutation test of the whole R; false when stopped.
bool anosimwhole(const Tanosimoptions &o, Tanosimresult &r, const Trunhooks &hooks);
// Every pair of groups, then the sequential Bonferroni marks; false when
// stopped.
bool anosimpairs(const Tmyarray &a, const Tanosimoptions &o, Tanosimresult &r, const Trunhooks &hooks);
// The box plot's values (anosimboxranks) into r.boxes, each sorted; false
// when stopped. Run with the rest, so that the window draws millions of
// ranks without sorting them on the user-interface thread.
bool anosimboxes(Tanosimresult &r, const Trunhooks &hooks);
// All four in turn.
Tanosimresult anosimcompute(const Tmyarray &a, const Tanosimoptions &o, const Trunhooks &hooks);

// The values of the box plot: the ranks of the pairs between groups
// (index 0) and within each group g (index g), each in the order i = 2..M,
// j = 1..i-1.
std::vector<TarrayE> anosimboxranks(const Tanosimresult &r);
