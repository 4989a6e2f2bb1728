// Summary statistics of aligned nucleotide sequences: one sequence per row,
// one site per column, the codes A 1, T or U 2, C 3, G 4, a gap or an
// unknown base a missing cell.
//
// - Composition: the gaps (the cells that held "-", counted by the
//   extraction) and each code counted per sequence and averaged. An unknown
//   base ('N', '?' or an empty cell) is no gap: it is in no count.
// - Polymorphic sites: sites whose known bases are not all the same. A gap
//   or an unknown base is no state, here as in the pairs below, so one rule
//   holds through the table (and the table's last row says it).
// - For every pair of sequences, over the k sites known in both: p the
//   proportion of differing sites, P of transitions (A-G, T-C), Q of the
//   other differences, and the Jukes-Cantor distance -3/4 ln(1 - 4p/3)
//   (Jukes and Cantor 1969), defined for p < 0.75. Averages are over all
//   M(M-1)/2 pairs; the average d sums the defined distances only.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

struct Tgenestatresult {
    int length = 0;      // sites
    int polymorphic = 0; // polymorphic sites
    double gap = 0, a = 0, t = 0, c = 0, g = 0; // per sequence, averaged
    bool comparable = true; // every pair has a site known in both: p, P, Q defined
    double p = 0, P = 0, Q = 0;
    bool jukescantor = true; // comparable and every pair's p below 0.75
    double jc = 0, jcmax = 0;
    bool ratio = true; // comparable and the average Q not 0
    double R = 0;      // P / Q
    bool cancelled = false; // the hooks stopped the pairs: nothing above holds
};

// Fewer than 2 sequences: "At least two rows required", false.
bool genestatcheck(const Tmyarray &data);

// The statistics of the M sequences of N sites in x, of whose missing cells
// `gapcells` were gaps (Tmyarray::gapcells). The pairs of 10^4 sequences
// take minutes: the hooks are asked by time (Tpacer, the per cent of rows
// done) before each sequence's pairs, and their stop ends the run with
// cancelled set.
Tgenestatresult genestatcompute(const TarrayDD &x, int M, int N, long long gapcells, const Trunhooks &hooks = {});
