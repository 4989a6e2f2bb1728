// Two-way analysis of similarities (Clarke 1993, Aust. J. Ecol. 18, 117-143;
// Clarke & Warwick 1994, ch. 6): two crossed factors, the first two group
// columns, each tested inside the levels of the other.
//
// Crossed (replicated). Factor X inside the levels of Y: the rows of each
// level y are ranked by their own distances (rankdistmatrix) and the
// one-way R of anosim.h taken with the X levels as groups; R_X is the mean
// over the levels, capped at 1 (a level without within pairs has R above 1).
// The X labels are permuted inside each level, P times per level, each
// permutation M random exchanges among the level's rows (M, all selected
// rows), continuing from the one before; the j-th permuted R of every level
// are averaged (capped at 1) and counted against R_X. The distances are
// ranked once per level; the levels are drawn one after the other, so a seed
// reproduces the serial run.
//
// Without replication (one row per combination). Factor X in the blocks of
// Y: the a X levels of each block are ranked by their distances, the m =
// a(a-1)/2 ranks in pair order; the statistic is the mean, over the pairs of
// blocks, of Spearman's rho = 1 - 6 sum D^2 / (m(m^2 - 1)) between their rank
// vectors. A permutation shuffles a position vector by a random exchanges in
// each block in turn (the row of X level k going to position k's place),
// never reset. For the measures of a pair alone the block's distances are
// moved with its rows instead of being computed again (the same ranks);
// Mahalanobis, Raup-Crick and Mixed depend on the whole block and are
// computed for every arrangement.
//
// Distances are computed on the user-interface thread (routines may show
// their messages, "Mixed" asks once per computation); the permutations may
// run anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/distances.h"
#include "numlib/triangle.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

struct Ttwowayanosimoptions {
    int32_t index = 0;           // entry of distanceindexlist()
    int32_t permutations = 9999; // P
    Tmixedchooser *chooser = nullptr;
    int threads = 0; // 0: as many as the work is worth
};

enum class Ttwowayanosimstatus {
    ok,
    refused,        // a check failed: message says why
    distancefailed, // a distance routine failed (it has shown why where it can)
    stopped,        // the progress hook stopped the run
};

// The test of one factor.
struct Ttwowayfactor {
    double R = 0, p = 1;
    int64_t count = 0;
};

// One level (crossed) or block (without replication) of the factor that
// holds the other one constant.
struct Ttwowaylevel {
    int32_t n = 0;        // rows
    Ttriangle ranked;     // the ranks of the distances (pairs i > j)
    TarrayI labels;       // crossed: the X level of each row
    TarrayDD data;        // without replication: the block's rows by X level
    int32_t columns = 0;  // of data
};

// Everything one computation needs after its distances: both factors'
// levels, and the results.
struct Ttwowayrun {
    Ttwowayanosimstatus status = Ttwowayanosimstatus::ok;
    std::string message;
    bool measuresaid = false; // distancefailed: the measure said why
    int32_t M = 0, permutations = 0, index = 0;
    int32_t levels[2] = {0, 0}; // levels of A and B
    std::string names[2];       // the names of their group columns
    // [0]: A tested in the levels of B; [1]: B in the levels of A.
    std::vector<Ttwowaylevel> within[2];
    Tmixedargs mixed; // the answer of "Mixed", reused for every arrangement
    Ttwowayfactor factor[2];
};

// The checks of a selection for the crossed test; "" when accepted.
std::string twowaycheck(const Tmyarray &a);
// The same for the test without replication.
std::string twowaynorepcheck(const Tmyarray &a);

// The crossed test: the ranked distances of every level and the observed R.
// The distances of a level of 10^4 rows take seconds: they hear the hooks'
// stop (the run's status is then stopped).
Ttwowayrun twowayprepare(const Tmyarray &a, const Ttwowayanosimoptions &o, const Trunhooks &hooks = {});
// Its permutations, A then B.
void twowaypermute(Ttwowayrun &r, const Ttwowayanosimoptions &o, const Trunhooks &hooks);

// Without replication: the ranked distances of every block, the observed
// statistics; they hear the stop as those of the crossed test do.
Ttwowayrun twowaynorepprepare(const Tmyarray &a, const Ttwowayanosimoptions &o, const Trunhooks &hooks = {});
void twowaynoreppermute(Ttwowayrun &r, const Ttwowayanosimoptions &o, const Trunhooks &hooks);

// Spearman's rho of two rank vectors of m values as 1 - 6 sum D^2 /
// (m(m^2 - 1)) (not Pearson's of the ranks, which differs with ties).
double spearmanranks(const double *x, const double *y, int64_t m);
