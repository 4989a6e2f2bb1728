// The change-point sampler on rows x 3 columns: 1000 rows and 100,000
// simulations, then 500 and 2000 rows and 200,000 simulations, to show the
// time growing linearly in both (every iteration is a few passes over the
// rows x columns values). Counters: the bytes the run holds (work_MB) and the
// process's peak resident size (peak_MB; run one benchmark per process for a
// clean figure). No packaged reversible-jump sampler exists to anchor it.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>

#include "fitting/changepoint.h"
#include "platform/rtlrandom.h"

namespace {

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Three series with shifts at a third and at two thirds of the rows.
TarrayDD series(int rows) {
    TarrayDD a(rows + 1, 4);
    for (int i = 1; i <= rows; ++i)
        for (int c = 1; c <= 3; ++c)
            a[i][c] = (i > rows / 3 ? 2.0 * c : 0) + (i > 2 * rows / 3 ? -1.5 : 0) + std::sin(1.7 * i * c);
    return a;
}

void BM_changepoint(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    const int64_t nsims = state.range(1);
    const TarrayDD a = series(rows);
    Tchangepointresult r;
    for (auto _ : state) {
        setrandseed(76);
        r = changepointrun(a, 10, nsims);
        benchmark::DoNotOptimize(r.avchp);
    }
    state.counters["avchp"] = r.avchp;
    state.counters["work_MB"] = static_cast<double>(changepointbytes(rows, 3, nsims)) / (1 << 20);
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_changepoint)
    ->Args({1000, 100000})
    ->Args({500, 100000})
    ->Args({2000, 100000})
    ->Args({1000, 200000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
