// Alpha diversity of samples of counts (a sample is a column, its cells the
// numbers of individuals of each taxon), with bootstrap limits.
//
// The per-sample figures (computeone), Fisher's alpha by bisection (fx,
// rtbis), the bootstrap replicates of one sample (bootstrapone) and the two
// rules that turn sorted replicates into limits, and the thirteen indices as
// one table that the grid, the plot and the index list all read.
//
// Conventions: count vectors are 1-based and hold only the counts that are
// present and greater than 0, in row order; counts may be fractional, and
// then N (their exact sum) and N_int (the sum of their truncations) differ.
// An index that is undefined is NaN (shown "NA", left out of the plot).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// fx(alpha) = alpha ln(N / alpha + 1) - S: zero at Fisher's alpha of a sample
// of S taxa and N individuals (the log-series relation S = alpha ln(1 + N/alpha)).
double fx(double alpha, double N, double S);

// The root of fx in [a, b] by bisection (at most 100 halvings, until the step
// is below xacc or a midpoint hits 0 exactly, which is not taken): Numerical
// Recipes' rtbis with the function fixed. 0 when fx has the same sign at both
// ends: no root there, as for S = N (every taxon a singleton, where
// alpha ln(1 + N/alpha) < S for every alpha) or a root above b. The accuracy is
// xacc in alpha. The one routine of that name for the diversity windows; the
// calls all pass fisheralpha's interval. With 100 halvings it reaches xacc
// from an interval up to 2^100 xacc wide.
double rtbis(double a, double b, double xacc, double N, double S);

// Fisher's alpha as the diversity windows compute it: rtbis on [0.0001, b]
// to 0.00005, b = 1000 doubled until the interval holds the root (which it
// does for every S < N); NaN (shown "NA") for S >= N, where alpha is
// unbounded; 0 for no taxa.
double fisheralpha(double N, double S);

// The figures of one sample from which the thirteen indices follow.
struct Tdivcolumn {
    int Sall = 0;          // S, the number of taxa present
    // Whole numbers kept as doubles, so that any count the sheet holds can be
    // summed; the resampling takes N_int only up to maxbootindividuals.
    double totnall = 0;    // N_int, the sum of the truncated counts
    double sumall = 0;     // N, the exact sum
    double nmaxall = 0;    // the largest count, truncated
    double Dall = 0;       // Simpson's dominance D
    double shannonall = 0; // Shannon's H
    double brillall = 0;   // Brillouin's index
    double chao1all = 0;   // Chao-1
    double alphaall = 0;   // Fisher's alpha
};

// The figures of a sample n[1..S] (S >= 1). D = sum p^2, or with unbiased
// sum n(n-1) / (N(N-1)) (NaN when N(N-1) = 0, a single individual). H =
// -sum p ln p, with unbiased raised by (S-1)/(2N), the Miller-Madow
// correction of the bias of the plug-in estimate (which is low by about that
// much). Brillouin (lnGamma(N_int+1) - sum lnGamma(n+1)) / N. Chao-1 in its
// bias-corrected form S + F1(F1-1) / (2(F2+1)), F1 and F2 the numbers of
// singletons and doubletons, which stays finite when F2 = 0.
Tdivcolumn computeone(const TarrayE &n, bool unbiased);

// A lower and an upper limit.
struct Tdivlimit {
    double lo = 0, hi = 0;
};

// The limits of one sample, index by index.
struct Tdivlimits {
    Tdivlimit Sboot, simpboot, simprboot, shannonboot, brillboot, evenboot, equitboot, bergerboot, chao1boot,
        menhinboot, margalefboot, alphaboot;
};

enum class Tboottype { none = 0, percentiles = 1, centered = 2 };

// The nine resampled indices, replicate r at position r (1..B; position 0 is
// not used).
enum Tdivrep { repS, repD, repH, repsimpr, repJ, repBP, repE, repHB, repC, nreps };
struct Tdivreplicates {
    int64_t B = 0;
    std::array<std::vector<double>, nreps> v;
};

// The most individuals (N_int) a sample may have to be resampled: whole
// numbers are exact in doubles up to here, and the draws count in 64 bits.
inline constexpr double maxbootindividuals = 1e15;

// Bytes the replicates of one sample take for B replicates, to be checked
// against the memory budget before a run.
int64_t divbootbytes(int64_t B);

// The sorted positions read as limits: trunc(0.025 B) and trunc(0.975 B)
// (249 and 9749 for B = 9999), kept within 1..B so that a small B reads its
// smallest and largest replicate rather than an empty position.
int64_t divbootlo(int64_t B);
int64_t divboothi(int64_t B);

// B replicates of a sample n[1..S] with figures obs (N_int at most
// maxbootindividuals): each a multinomial
// sample of N_int individuals over the taxa with probabilities n_j / N, drawn
// by successive binomial deviates of the library generator (binomialrandom)
// in taxon order, the last taxon taking the individuals left (as it does in
// exact arithmetic, where its conditional probability is 1); a conditional
// probability pushed past 1 by rounding is clamped. The resampled indices
// divide by the sample's exact N. hooks.goon(percent) is called now and then
// with the given percent (so a bar moves once per sample) and stops the run
// when it says so; then false is returned.
bool bootstrapone(const TarrayE &n, const Tdivcolumn &obs, int64_t B, bool unbiased, const Trunhooks &hooks,
                  int percent, Tdivreplicates &reps);

// The limits from the replicates (reordered in place: the two positions are
// selected, as a full sort would place them). Percentiles: the values at the
// two positions; S truncated; Menhinick, Margalef and Fisher's alpha from the
// S limits. Centered: the observed value minus and plus half the distance
// between the two positions.
Tdivlimits divlimits(Tdivreplicates &reps, const Tdivcolumn &obs, Tboottype type);

// The thirteen indices in the order of the grid's rows and the plot's list.
enum Tdivindex {
    ixS, ixN, ixD, ixsimpr, ixH, ixE, ixbrill, ixmenhin, ixmargalef, ixJ, ixalpha, ixberger, ixchao1, ndivindices
};
struct Tdivindexrow {
    const char *item;      // in the plot's index list
    const char *rowtitle;  // the grid's row title
    const char *axistitle; // the plot's value axis
};
extern const Tdivindexrow divindexrows[ndivindices];

// Index k of a sample as the grid shows it (NaN where undefined, and for
// Margalef with N_int < 2 and J with S < 2, which the grid writes as "0" and
// an empty cell) or as the plot takes it (Menhinick and Berger-Parker over
// N_int instead of N, Margalef and J 0 where the grid has "0" or nothing).
double divindexvalue(const Tdivcolumn &c, int k, bool plot);
// The limits of index k; N_int for both of Individuals.
Tdivlimit divindexlimit(const Tdivcolumn &c, const Tdivlimits &l, int k);
// A computation of several samples, as the window runs it.
struct Tdivrun {
    std::vector<Tdivcolumn> cols;    // 0-based, one per sample
    std::vector<Tdivlimits> limits;  // filled when a bootstrap type was given
    bool stopped = false;            // the hooks stopped the bootstrap
};
// The figures of every sample and, unless type is none, their limits from
// B replicates each, sample after sample; the progress is
// trunc(100 (c-1) / ncols) before sample c.
Tdivrun divcompute(const std::vector<TarrayE> &samples, bool unbiased, Tboottype type, int64_t B,
                   const Trunhooks &hooks);

// The present values of col[1..nall] greater than 0, in row order.
TarrayE positivecounts(const TarrayE &col);
