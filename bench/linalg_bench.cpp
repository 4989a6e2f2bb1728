// Symmetric eigen-decomposition and SVD at the sizes the ordinations meet.
// The reference workloads: a 1000 x 1000 symmetric eigen-decomposition (R:
// eigen(S, symmetric = TRUE)) and a 2000 x 500 SVD (R: svd(A)). The second
// argument selects the route: 0 the textbook routines, 1 LAPACK (the
// library's choice above its crossover; the same as 0 in a build without it).
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>

#include "numlib/eigen.h"
#include "numlib/svd.h"

namespace {

TarrayDD randommatrix(int m, int n, uint64_t seed, bool symmetric) {
    TarrayDD a(m + 1, n + 1);
    uint64_t s = seed * 2862933555777941757ULL + 3037000493ULL;
    for (int i = 1; i <= m; ++i)
        for (int j = symmetric ? i : 1; j <= n; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            const double x = static_cast<double>(s >> 11) / 9007199254740992.0 * 2.0 - 1.0;
            a[i][j] = x;
            if (symmetric)
                a[j][i] = x;
        }
    return a;
}

void BM_symeigen(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const bool own = state.range(1) == 0;
    const int saved = symeigenlapackmin();
    setsymeigenlapackmin(own ? INT_MAX : 1);
    const TarrayDD a0 = randommatrix(n, n, 3, true);
    TarrayE d;
    TarrayDD z(n + 1, n + 1);
    for (auto _ : state) {
        TarrayDD a = a0;
        int error = 0;
        symeigen(a, n, d, z, error);
        sorteigen(d, z, n);
        benchmark::DoNotOptimize(d.data());
    }
    setsymeigenlapackmin(saved);
}
BENCHMARK(BM_symeigen)
    ->ArgsProduct({{25, 50, 100, 200, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_svdecomp(benchmark::State &state) {
    const int m = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const bool own = state.range(2) == 0;
    const int saved = svdlapackmin();
    setsvdlapackmin(own ? INT_MAX : 1);
    const TarrayDD a0 = randommatrix(m, n, 5, false);
    TarrayE w(n + 1);
    TarrayDD v(n + 1, n + 1);
    for (auto _ : state) {
        TarrayDD a = a0;
        int error = 0;
        svdecomp(a, m, n, w, v, error);
        sortsingular(a, v, w, m, n);
        benchmark::DoNotOptimize(w.data());
    }
    setsvdlapackmin(saved);
}
BENCHMARK(BM_svdecomp)
    ->ArgsProduct({{200}, {10, 25, 50, 100}, {0, 1}})
    ->Args({2000, 500, 0})
    ->Args({2000, 500, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
