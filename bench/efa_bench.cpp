// The outline PCA as the window computes it when the user presses Compute:
// 300 outlines of 64 points at 40 harmonics (160 coefficients) with 1000
// bootstrap replicates of the percentages of variance; and the extraction
// alone of 2000 outlines of 500 points at 40 harmonics, on one thread and
// on all.
// Anchor: bench/efa_anchor.R, prcomp plus 1000 resampled prcomps of a
// 300 x 160 matrix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "morphometrics/efa.h"
#include "sheet/extraction.h"

namespace {

// M smooth random outlines of n points: a radius of a few harmonics with
// random amplitudes and phases, the points a little off even angles, each
// outline moved and scaled.
Tmyarray outlines(int M, int n) {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> z(0.0, 1.0);
    Tmyarray a;
    a.numrows = M;
    a.numcolumns = 2 * n;
    a.arr = TarrayDD(M + 1, 2 * n + 1);
    a.numgroups1 = 1;
    a.group1names = {"All"};
    a.group1nums = TarrayI(M + 1);
    const double twopi = 2.0 * std::numbers::pi;
    for (int i = 1; i <= M; ++i) {
        a.rownames.push_back("s" + std::to_string(i));
        a.group1nums[i] = 1;
        double amp[7], phase[7];
        for (int k = 2; k <= 6; ++k) {
            amp[k] = (0.3 + 0.1 * z(rng)) / (k * k);
            phase[k] = twopi * u(rng);
        }
        const double scale = 1.0 + 4.0 * u(rng), x0 = 20.0 * u(rng), y0 = 20.0 * u(rng);
        for (int p = 1; p <= n; ++p) {
            const double t = twopi * (p - 1 + 0.2 * (u(rng) - 0.5)) / n;
            double r = 1.0;
            for (int k = 2; k <= 6; ++k)
                r += amp[k] * std::cos(k * t + phase[k]);
            a.arr[i][2 * p - 1] = x0 + scale * r * std::cos(t);
            a.arr[i][2 * p] = y0 + 0.8 * scale * r * std::sin(t);
        }
    }
    for (int j = 1; j <= 2 * n; ++j)
        a.colnames.push_back(std::string(j % 2 == 1 ? "x" : "y") + std::to_string((j + 1) / 2));
    return a;
}

void BM_EfapcaBootstrap(benchmark::State &state) {
    const Tmyarray a = outlines(300, 64);
    Tefapcaoptions o;
    o.kmax = 40;
    o.bootn = 1000;
    for (auto _ : state) {
        const Tefapcaresult r = efapcacompute(a, o);
        if (!r.ok || !r.pca.boot.done)
            state.SkipWithError("outline PCA failed");
        benchmark::DoNotOptimize(r.pca.boot.booteighi[1]);
    }
}
BENCHMARK(BM_EfapcaBootstrap)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: threads, 0 for as many as the work merits and cores are idle.
void BM_EfaExtract(benchmark::State &state) {
    const Tmyarray a = outlines(2000, 500);
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Tefaoutlines out;
        if (efaextract(a, 40, true, out, {}, threads) != Tefaextract::ok)
            state.SkipWithError("extraction failed");
        benchmark::DoNotOptimize(out.coeffs[1][1]);
    }
}
BENCHMARK(BM_EfaExtract)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
