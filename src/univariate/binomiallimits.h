// The exact (Clopper-Pearson) 95% interval of a binomial proportion k / N,
// through the F distribution (Zar 1999, eq. 24.34):
//   lower = 1 / (1 + (N - k + 1) / (k F(0.975; 2k, 2(N - k + 1)))), 0 for k = 0,
//   upper = 1 / (1 + (N - k) / ((k + 1) F(0.025; 2k + 2, 2(N - k)))), 1 for k = N,
// F(alpha; d1, d2) the value with upper-tail probability alpha (R:
// binom.test(k, N)$conf.int, to about 1e-10).
//
// The F values come from the graph engine's fcritical, so this plain function
// lives in the windows' library beside its one caller, the one-sample window.
#pragma once

void binomiallimits(int k, int N, double &lower, double &upper);
