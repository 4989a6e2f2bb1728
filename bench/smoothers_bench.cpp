// The moving median of the Smoothing window on n = 10^5, 3·10^5 and 10^6
// values at window widths w = 11, 101 and 501 (the box's largest is 501),
// kept in two sorted halves as the window slides, and beside it the same
// medians with each window gathered and selected anew, as the smoother did
// before (O(n w)). Anchor: R's runmed on the same values
// (bench/smoothers_anchor.R n w c1 c2 runs); runmed's end rules differ from
// ours (we take the median of the shorter window at each end, runmed keeps,
// copies or Tukey-smooths the ends), so both sides print the sum of the
// interior medians, positions h + 1 .. n - h with h = w div 2, where the two
// definitions agree, and the ends are not compared.
// Each side times one smoothing by the difference of two forced counts: c1
// and c2 smoothings of the same series, (time(c2) - time(c1)) / (c2 - c1),
// so that the making of the series never counts; ms_per_smooth is the wall
// time, cpu_ms_per_smooth the process's CPU time (the figure to compare on a
// busy machine, both sides pinned to one core with taskset).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "numlib/descriptive.h"
#include "timeseries/smoothers.h"

namespace {

// x_i = ((7919 i) mod 100003) / 8, the anchor's formula (exact in doubles).
TarrayE medianseries(int n) {
    TarrayE x(n + 1);
    for (int i = 1; i <= n; ++i)
        x[i] = static_cast<double>((7919LL * i) % 100003) / 8.0;
    return x;
}

double cpunow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Each window gathered and its median selected afresh: the smoother before.
TarrayE windowsanew(const TarrayE &x, int n, int w) {
    TarrayE y = x;
    const int h = w / 2;
    for (int i = 1; i <= n; ++i) {
        TarrayE v(1);
        for (int j = std::max(i - h, 1); j <= std::min(i + h, n); ++j) {
            v.setlength(v.length() + 1);
            v[v.length() - 1] = x[j];
        }
        y[i] = vecmedian(v);
    }
    return y;
}

void timedmedians(benchmark::State &state, bool anew) {
    const int n = static_cast<int>(state.range(0));
    const int w = static_cast<int>(state.range(1));
    const int c1 = static_cast<int>(state.range(2)), c2 = static_cast<int>(state.range(3));
    const TarrayE x = medianseries(n);
    Tsmoothoptions o;
    o.kind = Tsmoother::movingmedian;
    o.points = w;
    double seconds[2] = {0.0, 0.0}, cpuseconds[2] = {0.0, 0.0};
    long long runs = 0;
    double interior = 0.0;
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            const auto t0 = std::chrono::steady_clock::now();
            const double p0 = cpunow();
            for (int k = 0; k < (c == 0 ? c1 : c2); ++k) {
                const TarrayE y = anew ? windowsanew(x, n, w) : smoothseries(x, n, o);
                interior = 0.0;
                for (int i = w / 2 + 1; i <= n - w / 2; ++i)
                    interior += y[i];
                benchmark::DoNotOptimize(interior);
            }
            cpuseconds[c] += cpunow() - p0;
            seconds[c] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        ++runs;
    }
    const double per = 1000.0 / static_cast<double>(runs * (c2 - c1));
    state.counters["ms_per_smooth"] = per * (seconds[1] - seconds[0]);
    state.counters["cpu_ms_per_smooth"] = per * (cpuseconds[1] - cpuseconds[0]);
    state.counters["interior_sum"] = interior;
}

void BM_movingmedian(benchmark::State &state) { timedmedians(state, false); }
void BM_movingmedianwindowsanew(benchmark::State &state) { timedmedians(state, true); }

// (n, w, c1, c2), runs: the anchor's arguments.
BENCHMARK(BM_movingmedian)->Args({100000, 101, 1, 3})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_movingmedian)->Args({300000, 101, 1, 3})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_movingmedian)->Args({1000000, 101, 1, 3})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_movingmedian)->Args({1000000, 11, 1, 3})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_movingmedian)->Args({1000000, 501, 1, 3})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_movingmedianwindowsanew)
    ->Args({100000, 101, 1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_movingmedianwindowsanew)
    ->Args({100000, 501, 1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
