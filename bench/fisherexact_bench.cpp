// Fisher's exact test of r x c tables: time and peak memory on the tables
// below (two 5 x 8 with N = 120, a 3 x 3 with N = 120, a 2 x 3 with N =
// 1,000). Run one benchmark per process for a clean peak_MB:
//   zorv_bench --benchmark_filter='BM_fisherexact/0'
// R's times on the same tables (numbered from 1 there):
// bench/fisherexact_anchor.R.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <vector>

#include "numlib/fisherexact.h"

namespace {

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct Tbenchtable {
    int rows, cols;
    std::vector<int64_t> cells; // row by row
};

const std::vector<Tbenchtable> tables = {
    {5, 8, {1, 3, 3, 5, 2, 5, 3, 3, 4, 1, 3, 1, 0, 4, 3, 6, 2, 2, 3, 4,
            1, 6, 2, 2, 2, 3, 3, 5, 1, 3, 3, 5, 3, 4, 5, 2, 2, 4, 2, 4}},
    {5, 8, {2, 5, 2, 3, 5, 2, 3, 4, 2, 6, 1, 4, 1, 0, 3, 4, 3, 3, 4, 8,
            3, 2, 3, 1, 5, 3, 2, 2, 1, 5, 2, 4, 2, 1, 4, 4, 2, 2, 5, 2}},
    {3, 3, {0, 2, 9, 2, 8, 22, 10, 23, 44}},
    {2, 3, {11, 37, 62, 76, 251, 563}},
};

void BM_fisherexact(benchmark::State &state) {
    const auto &t = tables[static_cast<size_t>(state.range(0))];
    std::vector<int64_t> colmajor(t.cells.size());
    for (int i = 0; i < t.rows; ++i)
        for (int j = 0; j < t.cols; ++j) colmajor[static_cast<size_t>(j) * t.rows + i] = t.cells[static_cast<size_t>(i) * t.cols + j];
    Tfisherresult r;
    for (auto _ : state) {
        r = fexact(t.rows, t.cols, colmajor.data(), t.rows, -1.0, 0.0, 0.0, Trunhooks{});
        benchmark::DoNotOptimize(r.pre);
    }
    state.counters["peak_MB"] = peakmegabytes();
    if (!r.error.empty()) state.SkipWithError(r.error.c_str());
}
BENCHMARK(BM_fisherexact)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
