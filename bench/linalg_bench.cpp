// Symmetric eigen-decomposition and SVD at the sizes the ordinations meet.
// The reference workloads: a 1000 x 1000 symmetric eigen-decomposition (R:
// eigen(S, symmetric = TRUE)) and a 2000 x 500 SVD (R: svd(A)), timed side by
// side with bench/linalg_anchor.R. The route argument selects 0 the textbook
// routines, 1 LAPACK (the library's choice above its crossover; the same as 0
// where the library cannot be loaded). The threads argument is 0 for the
// program's own rule (numlib/lapack.h) or the number of threads forced on
// every LAPACK call; the pairs at 1 and 8 threads over the sizes are the
// measurement behind lapack::threadedmin(). BM_dsyevr and BM_dgesdd time the
// bare LAPACK calls, so the cost of our copies and sorts shows beside them.
// Each run restores the input by a copy into the array the last run left, as
// R's svd() copies its argument into memory its allocator hands back: a
// fresh 8 MB array costs milliseconds of page faults before any arithmetic.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "numlib/eigen.h"
#include "numlib/lapack.h"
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

// Forces the thread count for one benchmark and reports the one used.
class Tthreadsetting {
  public:
    Tthreadsetting(benchmark::State &state, int forced) {
        lapack::setthreads(forced);
        state.counters["threads"] = forced;
    }
    ~Tthreadsetting() { lapack::setthreads(0); }
};

void BM_symeigen(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const bool own = state.range(1) == 0;
    const Tthreadsetting threads(state, static_cast<int>(state.range(2)));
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
    ->ArgsProduct({{25, 50, 100, 200, 1000}, {0, 1}, {0}})
    ->ArgsProduct({{200, 300, 500, 700, 1000}, {1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_svdecomp(benchmark::State &state) {
    const int m = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const bool own = state.range(2) == 0;
    const Tthreadsetting threads(state, static_cast<int>(state.range(3)));
    const int saved = svdlapackmin();
    setsvdlapackmin(own ? INT_MAX : 1);
    const TarrayDD a0 = randommatrix(m, n, 5, false);
    TarrayE w(n + 1);
    TarrayDD v(n + 1, n + 1);
    TarrayDD a;
    for (auto _ : state) {
        a = a0;
        int error = 0;
        svdecomp(a, m, n, w, v, error);
        sortsingular(a, v, w, m, n);
        benchmark::DoNotOptimize(w.data());
    }
    setsvdlapackmin(saved);
}
BENCHMARK(BM_svdecomp)
    ->ArgsProduct({{200}, {10, 25, 50, 100}, {0, 1}, {0}})
    ->Args({2000, 500, 0, 0})
    ->Args({2000, 500, 1, 0})
    ->ArgsProduct({{1000}, {100, 200, 300, 500}, {1}, {1, 8}})
    ->ArgsProduct({{2000}, {300, 400, 500}, {1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The bare calls on the same matrices: column-major input taken as it lies,
// vectors into LAPACK's own arrays, nothing copied back or sorted.
void BM_dsyevr(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const Tthreadsetting threads(state, static_cast<int>(state.range(1)));
    if (!lapack::available()) {
        state.SkipWithError("no LAPACK");
        return;
    }
    const TarrayDD a0 = randommatrix(n, n, 3, true);
    std::vector<double> w(static_cast<std::size_t>(n)), z(static_cast<std::size_t>(n) * n);
    std::vector<int> isuppz(2 * static_cast<std::size_t>(n));
    for (auto _ : state) {
        TarrayDD a = a0;
        int found = 0;
        const lapack::Tblasthreads scope(static_cast<double>(n) * n * n);
        lapack::dsyevr('V', 'A', 'U', n, a.data() + n + 2, n + 1, 0.0, 0.0, 0, 0, 0.0, &found, w.data(), z.data(), n,
                       isuppz.data());
        benchmark::DoNotOptimize(z.data());
    }
}
BENCHMARK(BM_dsyevr)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// The layout argument: 0 our row-major rows taken as they lie (LAPACK sees
// the wide A^T), 1 the column-major tall A as R holds it.
void BM_dgesdd(benchmark::State &state) {
    const int m = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const Tthreadsetting threads(state, static_cast<int>(state.range(2)));
    const bool tall = state.range(3) != 0;
    if (!lapack::available()) {
        state.SkipWithError("no LAPACK");
        return;
    }
    TarrayDD a0 = randommatrix(m, n, 5, false);
    if (tall) {
        TarrayDD c(m + 1, n + 1);
        for (int i = 1; i <= m; ++i)
            for (int j = 1; j <= n; ++j)
                c.data()[static_cast<std::size_t>(j - 1) * m + (i - 1)] = a0[i][j];
        a0 = std::move(c);
    }
    std::vector<double> s(static_cast<std::size_t>(n)), u(static_cast<std::size_t>(n) * n),
        vt(static_cast<std::size_t>(n) * m);
    TarrayDD a;
    for (auto _ : state) {
        a = a0;
        const lapack::Tblasthreads scope(static_cast<double>(m) * n * n);
        if (tall)
            lapack::dgesdd('S', m, n, a.data(), m, s.data(), vt.data(), m, u.data(), n);
        else
            lapack::dgesdd('S', n, m, a.data() + n + 2, n + 1, s.data(), u.data(), n, vt.data(), n);
        benchmark::DoNotOptimize(vt.data());
    }
}
BENCHMARK(BM_dgesdd)->ArgsProduct({{2000}, {500}, {0, 1, 8}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
