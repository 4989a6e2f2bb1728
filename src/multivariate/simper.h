// SIMPER, similarity percentages (Clarke 1993, "Non-parametric multivariate
// analyses of changes in community structure", Australian Journal of Ecology
// 18): how much each taxon (column) adds to the average dissimilarity between
// the samples (rows) of two groups, or between samples of different groups
// over all groups pooled.
//
// Each measure is a sum of per-taxon terms, so a taxon's contribution is its
// term averaged over the between-group pairs, and the contributions add up to
// the average of the measure (delta):
// - Bray-Curtis: |x_jt - x_kt| * 100 / (sum_j + sum_k), in per cent; 0 for
//   two empty samples;
// - Euclidean: (x_jt - x_kt)^2, adding up to the squared distance;
// - Cosine: x_jt * x_kt / sqrt(sq_j * sq_k), adding up to the cosine
//   *similarity*; 0 when a sample is empty;
// - Chord: (x_jt / sqrt(sq_j) - x_kt / sqrt(sq_k))^2, adding up to the
//   squared chord distance; 0 when a sample is empty.
// Taxa are ranked by decreasing contribution with heapsortvec2, which leaves
// equal contributions in an order of its own (not by column).
#pragma once

#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

inline constexpr const char *simpermeasures[] = {"Bray-Curtis", "Euclidean", "Cosine", "Chord"};

struct Tsimperoptions {
    int measure = 0;   // index into simpermeasures
    bool pool = false; // all groups pooled instead of g1 against g2
    int g1 = 1, g2 = 2;
};

struct Tsimperrow {
    int taxon = 0;            // column, 1-based
    double contribution = 0;  // "Av. dissim"
    double percent = 0;       // "Contrib. %"
    double cumulative = 0;    // "Cumulative %"
    std::vector<double> means; // the taxon's mean in each group of Tsimperresult::groups
};

struct Tsimperresult {
    double delta = 0;        // the overall average dissimilarity
    long long pairs = 0;     // the between-group pairs averaged over
    std::vector<int> groups; // the groups whose means are listed, in column order
    std::vector<Tsimperrow> rows; // by decreasing contribution
};

// The checks of a new selection; false after the message: "Must have at least
// 4 rows and 2 columns", "Must have at least two groups", "Group column can
// not contain unknown values", "Missing values not allowed (row NAME)".
bool simpercheck(const Tmyarray &data);

// The table for the options on a checked selection. g1 = g2 without pooling:
// "Please select two different groups" and false, r untouched. The hooks
// are asked by time before every pair, with the per cent of pairs done (two
// groups of 5 x 10^4 samples make 2.5 x 10^9 pairs); when they say stop,
// false without a message, r untouched.
bool simpercompute(const Tmyarray &data, const Tsimperoptions &options, Tsimperresult &r,
                   const Trunhooks &hooks = {});
