// Generalized Procrustes superimposition of 500 specimens of 100 landmarks,
// in 2D and in 3D, with the turn to the major axis: the whole of what the
// Procrustes window computes when the user presses OK.
// Anchor: bench/procrustes_anchor.R, shapes::procGPA on the same kind of data.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "morphometrics/procrustes.h"
#include "sheet/extraction.h"

namespace {

// One random mean shape; each specimen that shape plus noise of 0.3 of its
// spread, turned, scaled and moved at random.
Tmyarray specimens(int n, int k, int d) {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> z(0.0, 0.3 * 0.29);
    std::vector<double> mean(static_cast<std::size_t>(k * d));
    for (double &m : mean)
        m = u(rng);
    Tmyarray a;
    a.numrows = n;
    a.numcolumns = k * d;
    a.arr = TarrayDD(n + 1, k * d + 1);
    for (int i = 1; i <= n; ++i) {
        a.rownames.push_back("s" + std::to_string(i));
        const double angle = 6.283185307179586 * u(rng), scale = 0.5 + 2.5 * u(rng);
        const double c = std::cos(angle), s = std::sin(angle);
        for (int j = 0; j < k; ++j) {
            double p[3];
            for (int e = 0; e < d; ++e)
                p[e] = mean[static_cast<std::size_t>(d * j + e)] + z(rng);
            // A turn about the last axis; the fit is blind to which.
            const double x = c * p[0] - s * p[1], y = s * p[0] + c * p[1];
            a.arr[i][d * j + 1] = scale * x + 3.0 * i / n;
            a.arr[i][d * j + 2] = scale * y - 1.0;
            if (d == 3)
                a.arr[i][d * j + 3] = scale * p[2] + 2.0;
        }
    }
    return a;
}

// Argument: dimensions, 2 or 3.
void BM_Procrustes(benchmark::State &state) {
    const int d = static_cast<int>(state.range(0));
    const Tmyarray a = specimens(500, 100, d);
    Tprocrustesoptions o;
    o.dims = d;
    for (auto _ : state) {
        const Tprocrustesresult r = procrustesfit(a, o);
        if (!r.ok)
            state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(r.coords[1][1]);
    }
}
BENCHMARK(BM_Procrustes)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
