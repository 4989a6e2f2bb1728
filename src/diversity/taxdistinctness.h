// Taxonomic diversity and distinctness (Warwick and Clarke 1995, 1998) of
// each sample of an abundance table, with limits from random subsets of the
// pooled individuals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The level distance of taxa i and k: the first group column (1..L, lowest
// level first) in which both have the same group, L + 1 when none. An
// unknown group (MISSING_INT, a "?" cell) matches no other group.
// levels[l-1] holds the group numbers of column l, 1-based by taxon.
int taxondistance(const std::vector<const TarrayI *> &levels, int i, int k);

// Delta = A/(B + C) and Delta* = A/B of the abundances c[1..M], A = sum over
// pairs of omega c_i c_k, B = sum over pairs of c_i c_k, C = sum c_i (c_i -
// 1)/2; false (and nothing set) when B = 0, fewer than two taxa holding
// individuals. omega[(i - 1) M + k] is the level distance of taxa i and k.
bool distinctness(const DynArray<uint8_t> &omega, int M, const double *c, double &delta, double &deltastar);

struct Tdistinctsample {
    bool valid = false;          // B > 0: values, and limits where any replicate was valid
    double delta = 0, deltastar = 0;
    int validreplicates = 0;     // replicates with B > 0
    double dlo = 0, dhi = 0, slo = 0, shi = 0; // limits, set when validreplicates > 0
};

// All samples of a (taxa in rows, counts in the samples, the taxonomy in the
// group columns), the caller having refused missing and negative cells.
//
// The limits of sample s come from `replicates` (1,000) subsets of n_s =
// sum trunc(x_is) of the T pooled individuals: a list of the individuals
// 1..T, made once and never reset between replicates or samples, is
// shuffled partially, entry k (k = 1..n_s) swapped with entry
// trunc(u T) + 1 for u from the hooks' uniform source, and the first n_s
// entries taken; individual r belongs to the first taxon whose cumulative
// pooled total reaches r. Replicates where all individuals fall in one taxon
// have no value and are left out; of the v valid ones, sorted ascending, the
// limits are the values at positions round(0.025 v) and round(0.975 v), each
// at least 1 (25 and 975 of 1,000).
//
// The hooks are asked between replicates; a run they stop leaves out empty.
//
// Returns an empty string, or a refusal before anything is made: "Too many
// individuals: at most 100000000 in all samples" when the pooled list would
// exceed that, "Too many taxa: at most 20000" when the table of distances
// would.
std::string taxdistinctness(const Tmyarray &a, int replicates, const Trunhooks &hooks,
                            std::vector<Tdistinctsample> &out);

// The most pooled individuals (a list of 4-byte entries, 400 MB), and the
// most taxa (a byte per ordered pair, 400 MB).
inline constexpr double maxpooledindividuals = 1.0e8;
inline constexpr int maxdistincttaxa = 20000;
