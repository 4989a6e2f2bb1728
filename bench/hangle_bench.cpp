// Tangent-angle (Hangle) coefficients of 200 outlines of 5,000 points each,
// the whole of what the Hangle window computes per row: curve fit after
// max(5, trunc(2 (5000/1024)^2)) = 47 smoothing passes, arc-length
// resampling at 1024 points, the transform and the start point normalised on
// harmonic 2. On 1 and 4 threads; every run's tables must equal those of one
// thread.
// Counters: growth_MB, the rise of the peak resident size during one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

#include "morphometrics/hangle.h"
#include "benchmemory.h"

namespace {

constexpr int NR = 200, NP = 5000;

// Smooth, irregular star-shaped outlines: a radius with a few random
// harmonics and a little digitising noise, anticlockwise.
Thangleinput outlines() {
    std::mt19937_64 rng(1);
    std::normal_distribution<double> z(0.0, 1.0);
    Thangleinput in;
    in.M = NR;
    in.arr = TarrayDD(NR + 1, 2 * NP + 1);
    in.Nsthisrow = TarrayI(NR + 1);
    for (int i = 1; i <= NR; ++i) {
        double a[6], b[6];
        for (int h = 2; h <= 5; ++h) {
            a[h] = 0.08 * z(rng) / h;
            b[h] = 0.08 * z(rng) / h;
        }
        for (int j = 1; j <= NP; ++j) {
            const double t = 2.0 * std::numbers::pi * (j - 1) / NP;
            double r = 1.0;
            for (int h = 2; h <= 5; ++h)
                r += a[h] * std::cos(h * t) + b[h] * std::sin(h * t);
            in.arr[i][2 * j - 1] = r * std::cos(t) + 1e-5 * z(rng);
            in.arr[i][2 * j] = 0.7 * r * std::sin(t) + 1e-5 * z(rng);
        }
        in.Nsthisrow[i] = 2 * NP;
        in.names.push_back("o" + std::to_string(i));
    }
    return in;
}

void BM_Hangle(benchmark::State &state) {
    static const Thangleinput data = outlines();
    Thangleoptions o;
    o.smooth = 5;
    o.startindex = 2;
    o.threads = 1;
    static const Thangleresult serial = hanglecompute(data, o);
    o.threads = static_cast<int>(state.range(0));
    double growth = 0.0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // a new peak from the present size
        const double before = statusmegabytes("VmRSS");
        const Thangleresult r = hanglecompute(data, o);
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
        if (!r.ok || r.outcoeffsre != serial.outcoeffsre || r.outcoeffsim != serial.outcoeffsim)
            state.SkipWithError("tables differ from one thread's");
    }
    state.counters["growth_MB"] = growth;
}
BENCHMARK(BM_Hangle)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
