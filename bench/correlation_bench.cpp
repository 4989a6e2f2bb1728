// The correlation matrix window's two heavy computations.
//
// BM_kendallpermutations: Kendall's tau of n = 500 pairs with its 9,999
// permutations. Anchor (R 4.x on this machine): a loop of
// cor(a, sample(b), method = "kendall") took 3.3 s per 999, about 33 s for
// 9,999 (bench/correlation_anchor.R).
//
// BM_partial: the partial correlations of 200 columns by 1,000 rows, each
// pair given the other 198. Anchors: R's per-pair residuals by lm.fit, about
// 0.016 s a pair (about 310 s for 19,900 pairs), and -cov2cor(solve(cov(X))),
// about 0.04 s. BM_partialpairwise takes the per-pair route on 60 columns
// (1,770 pairs), the route used only when the columns are linearly dependent.
#include <benchmark/benchmark.h>

#include <cmath>

#include "numlib/random.h"
#include "univariate/correlation.h"

namespace {

TarrayDD data(int M, int N) {
    TarrayDD a(M + 1, N + 1);
    setrandomseed(-17);
    for (int k = 1; k <= M; ++k)
        for (int j = 1; j <= N; ++j)
            a[k][j] = uniformrandom() + (j > 1 ? 0.3 * a[k][j - 1] : 0);
    return a;
}

void BM_kendallpermutations(benchmark::State &state) {
    const TarrayDD a = data(500, 2);
    Tcorroptions o;
    o.statistic = Tcorrstatistic::kendall;
    o.permute = true;
    for (auto _ : state) {
        Tcorrmatrices m;
        correlationmatrix(a, 500, 2, o, Trunhooks{}, m);
        benchmark::DoNotOptimize(m.ppvals[2][1]);
    }
}
BENCHMARK(BM_kendallpermutations)->Unit(benchmark::kMillisecond);

void BM_partial(benchmark::State &state) {
    const TarrayDD a = data(1000, 200);
    Tcorroptions o;
    o.statistic = Tcorrstatistic::partial;
    for (auto _ : state) {
        Tcorrmatrices m;
        correlationmatrix(a, 1000, 200, o, Trunhooks{}, m);
        benchmark::DoNotOptimize(m.rvals[2][1]);
    }
}
BENCHMARK(BM_partial)->Unit(benchmark::kMillisecond);

void BM_partialpairwise(benchmark::State &state) {
    const TarrayDD a = data(1000, 60);
    for (auto _ : state) {
        TarrayDD r(61, 61), p(61, 61);
        bool singular = false;
        partialcorrelations(a, 1000, 60, r, p, singular, true);
        benchmark::DoNotOptimize(r[2][1]);
    }
}
BENCHMARK(BM_partialpairwise)->Unit(benchmark::kMillisecond);

} // namespace
