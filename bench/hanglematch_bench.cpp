// Start-point matching of 500 outlines' tangent-angle coefficients
// (harmonics 2..24), the whole of what the Hangle window runs after the
// coefficients under "Match all (Hmatch)" and "Match all (Htree)".
// HMATCH is one sequence of moves (no threads); HTREE measures its pair
// table and each join's new pairs on the threads given (1 or 4), and every
// run's tables must equal those of one thread.
// Counters: growth_MB, the rise of the peak resident size during one run;
// HTREE's table holds Nr (Nr - 1) / 2 pairs of 16 bytes (2 MB at 500), not
// two stores of 2 Nr^2 values each (8 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <string>

#include "morphometrics/hanglematch.h"
#include "benchmemory.h"

namespace {

constexpr int NR = 500, NCOEFF = 25, NCOLS = 23;

// One smooth mean outline; each outline that outline with its own small
// differences, its start point moved by up to a tenth of the perimeter.
struct Ttables {
    TarrayDD re, im;
};
Ttables outlines() {
    std::mt19937_64 rng(1);
    std::normal_distribution<double> z(0.0, 1.0);
    std::uniform_real_distribution<double> turn(-0.1 * std::numbers::pi, 0.1 * std::numbers::pi);
    std::vector<double> mr(NCOLS + 1), mi(NCOLS + 1);
    for (int c = 1; c <= NCOLS; ++c) {
        mr[static_cast<std::size_t>(c)] = z(rng) / ((c + 1.0) * (c + 1.0));
        mi[static_cast<std::size_t>(c)] = z(rng) / ((c + 1.0) * (c + 1.0));
    }
    Ttables t{TarrayDD(NR + 1, NCOLS + 1), TarrayDD(NR + 1, NCOLS + 1)};
    for (int i = 1; i <= NR; ++i) {
        const double h = turn(rng);
        for (int c = 1; c <= NCOLS; ++c) {
            const double ar = mr[static_cast<std::size_t>(c)] + 0.1 * z(rng) / ((c + 1.0) * (c + 1.0));
            const double ai = mi[static_cast<std::size_t>(c)] + 0.1 * z(rng) / ((c + 1.0) * (c + 1.0));
            const double u = std::cos((c + 1) * h), w = std::sin((c + 1) * h);
            t.re[i][c] = ar * u - ai * w;
            t.im[i][c] = ar * w + ai * u;
        }
    }
    return t;
}

void BM_Hmatch(benchmark::State &state) {
    const Ttables data = outlines();
    double growth = 0.0;
    for (auto _ : state) {
        Ttables t = data;
        std::ofstream("/proc/self/clear_refs") << "5"; // a new peak from the present size
        const double before = statusmegabytes("VmRSS");
        const TarrayI s = HMATCH(1024, NCOEFF, NR, t.re, t.im);
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
        benchmark::DoNotOptimize(s[1]);
    }
    state.counters["growth_MB"] = growth;
}
BENCHMARK(BM_Hmatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Htree(benchmark::State &state) {
    const Ttables data = outlines();
    static Ttables serial = [&] {
        Ttables t = data;
        HTREE(NCOEFF, NR, t.re, t.im, {}, 1);
        return t;
    }();
    double growth = 0.0;
    for (auto _ : state) {
        Ttables t = data;
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = statusmegabytes("VmRSS");
        const Thtreeresult r = HTREE(NCOEFF, NR, t.re, t.im, {}, static_cast<int>(state.range(0)));
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
        if (!r.ok || !(t.re == serial.re) || !(t.im == serial.im))
            state.SkipWithError("Htree's tables differ from one thread's");
        benchmark::DoNotOptimize(r.shift[1]);
    }
    state.counters["growth_MB"] = growth;
}
BENCHMARK(BM_Htree)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
