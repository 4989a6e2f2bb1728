// Exact and normal intervals of a binomial proportion, and the z test of an
// observed against a hypothetical proportion, for the windows of single and
// multiple proportions.
//
// The exact limits come from the graph engine's F quantiles (fcritical), so
// these plain functions build with the windows' library; they use no Qt.
#pragma once

// The count of successes x = p N to the nearest integer, halves to the even
// neighbour (the current rounding mode, round-to-nearest-even): 0.25 and
// 0.35 of 10 give 2 and 4.
int successcount(double p, int N);

// The exact (Clopper-Pearson) 95 % limits of x successes in N trials as
// fractions, 0 for x = 0 and 1 for x = N (clopperpearson of the histogram
// builders divided by N; R: binom.test(x, N)$conf.int).
void exactlimits(int x, int N, double &lower, double &upper);

struct Tsingleproportion {
    int x = 0;                          // successes, successcount(p, N)
    double exactlower = 0, exactupper = 0;
    double normallower = 0, normalupper = 0; // p -/+ 1.96 sqrt(p(1-p)/N), not clipped
    double z = 0;                       // (p - p0) / sqrt(p0 (1 - p0) / N), signed
    double p = 1;                       // two-tailed normal probability of |z|
};

// For 0 <= p <= 1, 0 < p0 < 1 and N >= 2 (the window refuses anything else).
// The normal interval is centred on the typed p, not on x / N.
Tsingleproportion singleproportion(double p, int N, double p0);
