/*
 * Computes both limits from F quantiles, setting k = 0 and k = N directly to avoid zero degrees of
 * freedom.
 */
#include "univariate/binomiallimits.h"

#include "graph/fcritical.h"

void binomiallimits(int k, int N, double &lower, double &upper) {
    lower = k == 0 ? 0.0 : 1.0 / ((N - k + 1.0) / (k * fcritical(2.0 * k, 2.0 * (N - k + 1), 0.975)) + 1.0);
    upper = k == N ? 1.0 : 1.0 / ((N - k) / ((k + 1.0) * fcritical(2.0 * k + 2, 2.0 * (N - k), 0.025)) + 1.0);
}
