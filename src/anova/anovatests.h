// The tests of the several-sample window on k independent samples, each the
// known values of one column or group in row order: the one-way ANOVA with
// Levene's and Welch's tests and a label-permutation p, Tukey's pairwise Q,
// the Kruskal-Wallis test, Dunn's post hoc test and pairwise Mann-Whitney
// tests with the sequential Bonferroni procedure.
//
// Conventions: variances with divisor n - 1; p values upper tail (F, chi
// square) or two-sided (normal); a value that cannot be formed is MISSING
// (the window shows "NA" or "N/A"). Pairwise matrices are (k+1) by (k+1),
// indexed from 1, each pair stored at [i][j] and [j][i].
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

using Tsamples = std::vector<std::vector<double>>;

struct Tanova {
    // Empty when the ANOVA ran; otherwise the message that stopped it.
    std::string error;
    int k = 0, N = 0;
    std::vector<double> means, medians;
    std::vector<int> n;
    double grandmean = 0;
    double SSB = 0, SSW = 0, MSB = 0, MSW = 0, F = 0, p = 1;
    int dfB = 0, dfW = 0;
    double omega2 = 0;                  // never negative
    double n0 = 0, vargroup = 0, varerror = 0, icc = 0; // may be negative
    double levenemeans = MISSING, levenemedians = MISSING; // p; MISSING when its within MS is 0
    double welchF = 0, welchdf = 0, welchp = 1;
    // Every value minus the mean of its sample, samples in order.
    std::vector<double> residuals, residualmeans;
    // Tukey's Q of samples i and j (tukeyq) at [i][j] and [j][i], from 1.
    TarrayDD tukeyQ;
};

// The ANOVA table without the permutation p. Refuses a sample of fewer than
// two values ("More than one value must be given in each sample") and one
// whose values are all equal ("Sample contains all equal values (no
// variance)"), checked sample by sample in order.
Tanova onewayanova(const Tsamples &s);

// Levene's F p of the absolute deviations |x - centre_i| (the means or the
// medians of the samples): the one-way ANOVA p of the deviations. MISSING
// when the within mean square is exactly 0.
double levenep(const Tsamples &s, const std::vector<double> &centres);

// The one-way F of values v[0..N-1] whose sample is g[j] (0..k-1), with
// sample sizes n; grand mean G. With subjects, the repeated-measures F: the
// error is the within sum of squares less the subjects' SSS, on N - k - dfS
// degrees of freedom. MISSING when the error mean square is exactly 0 (a
// permutation counts such a replicate as at least as extreme).
double labelledF(const std::vector<double> &v, const std::vector<int> &g, const std::vector<int> &n, double G,
                 double SSS = 0, int dfS = 0);

// Label permutation p of the observed F: 99999 (reps) replicates, each a
// Fisher-Yates shuffle of the labels continuing from the replicate before
// (pos = N down to 2, c = trunc(u pos), swapped with pos), counting F* >= F
// (1 - 1e-12), a relabelling that only reorders values within the observed
// groups must count. p = (count + 1) / (reps + 1). uniform: deviates in
// [0, 1); empty is the program's uniformrandom. blocks: the labels are
// shuffled only within each block of positions [start, end), the rows of a
// subject; empty shuffles over all N.
// The shuffles run in the serial draw order (each replicate's deviates taken
// from the generator under one lock); threads > 1 computes the replicates' F
// values on that many threads in batches, giving the same p as one thread.
// The hooks' progress is told the per cent done and stops the run when it
// returns false: the result is then MISSING, never a p of part of the
// replicates.
double permutationF(const Tsamples &s, double F, int reps, const std::function<double()> &uniform,
                    const std::vector<std::pair<int, int>> &blocks = {}, int threads = 1,
                    const Trunhooks &hooks = {});

// Within-subject permutation p of the repeated-measures F of x[1..n][1..k]
// (subjects by treatments): each
// replicate shuffles every subject's row in turn (pos = k down to 2, as
// above), reps replicates, the same counting rule and p. The shuffles
// continue from the arrangement left by the replicate before. The hooks'
// progress is told the per cent done and stops the run when it returns
// false: the result is then MISSING.
double permutationrepeatedF(const TarrayDD &x, int n, int k, double F, int reps, const std::function<double()> &uniform,
                            int threads = 1, const Trunhooks &hooks = {});

// Tukey's Q of the pair of means m1, m2 with sizes n1, n2 and the within
// mean square: |m1 - m2| / sqrt(MSW (1/n1 + 1/n2) / 2).
double tukeyq(double m1, double m2, double n1, double n2, double MSW);
// p of Q with k means and df degrees of freedom by Lund-Lund (AS 190) and by
// Copenhaver-Holland.
double tukeyplund(double q, int k, double df);
double tukeypcopenhaver(double q, int k, double df);

struct Tkruskal {
    double H = 0, Hc = MISSING, p = 1;
    // Dunn's z and p, p times the number of pairs (at most 1); all three
    // MISSING for a pair with an empty sample; z MISSING and p 1 when the
    // variance is 0. The pairs counted are those of the non-empty samples.
    TarrayDD dunnZ, dunnP, dunnbonfP;
    // Mann-Whitney U and p of each pair, Bonferroni p; U and p MISSING for
    // a pair with an empty sample.
    TarrayDD mannU, mannP, mannbonfP;
    std::vector<std::vector<bool>> seqbonf, seqbonfdunn;
};

// The rank tests. Empty samples are left out of H and of the pairs they
// take part in; k counts the samples with values. All pooled values equal:
// H = 0, Hc MISSING, p = 1.
Tkruskal kruskalwallis(const Tsamples &s);

// Whether the rank tests can tell the samples apart at all: some pooled
// values differ, and some sample holds two or more values. With one value
// per sample every arrangement of the ranks gives the same H (N - 1), so H
// and its p say nothing of the data; with all values equal there are no
// ranks to compare.
bool ranktestsinformative(const Tsamples &s);

// The pairwise Mann-Whitney test, as the two-sample window computes it:
// z = max(0, |U - n1 n2 / 2| - 0.5) / sigma with the tie-corrected sigma;
// all values equal gives U = n1 n2 / 2, p = 1.
void mannwhitpair(const std::vector<double> &a, const std::vector<double> &b, double &U, double &p);

// The sequential Bonferroni (Holm) marks of the k (k-1)/2 pairs of P at
// 0.05; pairs whose p is MISSING are never marked. Ties in p go to the pair
// first in the scan of rows r ascending, columns c < r ascending.
std::vector<std::vector<bool>> seqbonferroni(const TarrayDD &P, int k);

// Everything the several-sample window shows, from its samples and their
// ANOVA table (onewayanova): when the ANOVA ran, the permutation p of its F
// (reps replicates on `threads` threads, the program's generator) and
// Tukey's p of each pair by Lund-Lund and by Copenhaver-Holland; the rank
// tests whatever the ANOVA did. Stopped through the hooks, during the
// permutations: stopped is set and nothing else is filled.
struct Tseveralsamples {
    Tanova anova;
    double pperm = MISSING;
    TarrayDD lundP, copenhaverP;
    Tkruskal ranks;
    bool stopped = false;
};
Tseveralsamples severalsampletests(const Tsamples &s, Tanova anova, int reps, int threads, const Trunhooks &hooks);
