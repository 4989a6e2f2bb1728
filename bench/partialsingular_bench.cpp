// Partial correlations of 200 columns by 1,000 rows when one column is a
// linear combination of two others (column 200 = column 1 + column 2), so the
// correlation matrix is singular and each pair's value follows from the
// dependency. BM_partialsingular is the one pivoted decomposition for all
// 19,900 pairs; BM_partialsingularpairwise the regression of every pair on
// its 198 controls (the reference route, N^5), on 100 columns to stay short.
// Anchor: R's per-pair residuals by lm.fit, about 0.016 s a pair at 200
// columns (bench/correlation_anchor.R), about 310 s for all pairs.
#include <benchmark/benchmark.h>

#include "numlib/random.h"
#include "univariate/correlation.h"

namespace {

TarrayDD dependent(int M, int N) {
    TarrayDD a(M + 1, N + 1);
    setrandomseed(-17);
    for (int k = 1; k <= M; ++k) {
        for (int j = 1; j < N; ++j)
            a[k][j] = uniformrandom() + (j > 1 ? 0.3 * a[k][j - 1] : 0);
        a[k][N] = a[k][1] + a[k][2];
    }
    return a;
}

void runpartial(benchmark::State &state, int N, bool pairwise) {
    const int M = 1000;
    const TarrayDD a = dependent(M, N);
    for (auto _ : state) {
        TarrayDD r(N + 1, N + 1), p(N + 1, N + 1);
        bool singular = false;
        partialcorrelations(a, M, N, r, p, singular, pairwise);
        benchmark::DoNotOptimize(r[2][1]);
    }
}

void BM_partialsingular(benchmark::State &state) { runpartial(state, 200, false); }
BENCHMARK(BM_partialsingular)->Unit(benchmark::kMillisecond);

void BM_partialsingularpairwise(benchmark::State &state) { runpartial(state, 100, true); }
BENCHMARK(BM_partialsingularpairwise)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
