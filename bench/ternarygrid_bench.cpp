// The ternary plot's gridded map: building the (n + 3) x (n + 3) system,
// solving it and evaluating the 69 x 80 = 5,520 nodes, at 1,000 and 3,000
// distinct points scattered over the triangle.
//
// Memory: growth_MB is how far the process's peak resident size rose above
// its resident size just before the timed runs (freed memory handed back and
// the peak reset first).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <random>
#include <string>

#include "plots/ternarygrid.h"

namespace {

double statusmb(const char *key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string k(key);
    while (std::getline(f, line))
        if (line.rfind(k, 0) == 0)
            return std::stod(line.substr(k.size())) / 1024;
    return 0;
}

void BM_gridspline(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> part(0.01, 1.0), value(0.0, 100.0);
    TarrayE x(n + 1), y(n + 1), z(n + 1);
    for (int i = 1; i <= n; ++i) {
        ternarypoint(part(gen), part(gen), part(gen), x[i], y[i]);
        z[i] = value(gen);
    }
    TarrayDD grid(ternarygridrows + 1, ternarygridcolumns + 1);
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = statusmb("VmRSS:");
    for (auto _ : state) {
        const bool ok = gridspline(grid, x, y, z, n);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(grid[35][40]);
    }
    state.counters["growth_MB"] = statusmb("VmHWM:") - before;
}
BENCHMARK(BM_gridspline)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
