// The generator and the distribution functions at the volume of a permutation
// test or of a column of p values: 10^6 deviates, 10^6 tail probabilities or
// quantiles per iteration. The arguments are spread over the body and the
// tails so that every branch of each routine is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numlib/distributions.h"
#include "numlib/random.h"
#include "numlib/specialfunctions.h"

namespace {

constexpr int kN = 1000000;

// kN values evenly spread over [lo, hi].
std::vector<double> grid(double lo, double hi) {
    std::vector<double> v(kN);
    for (int i = 0; i < kN; ++i)
        v[i] = lo + (hi - lo) * (i + 0.5) / kN;
    return v;
}

void BM_uniformrandom(benchmark::State &state) {
    setrandomseed(-2);
    for (auto _ : state) {
        double s = 0.0;
        for (int i = 0; i < kN; ++i)
            s += uniformrandom();
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_uniformrandom)->Unit(benchmark::kMillisecond);

void BM_gaussrandom(benchmark::State &state) {
    setrandomseed(-2);
    resetgaussrandom(0);
    for (auto _ : state) {
        double s = 0.0;
        for (int i = 0; i < kN; ++i)
            s += gaussrandom();
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_gaussrandom)->Unit(benchmark::kMillisecond);

// P(T > |t|) two-sided for df = 10: I_{df/(df+t^2)}(df/2, 1/2), t in [0, 8].
void BM_ttail(benchmark::State &state) {
    const std::vector<double> t = grid(0.0, 8.0);
    const double df = 10.0;
    for (auto _ : state) {
        double s = 0.0;
        for (double v : t)
            s += incompletebeta(0.5 * df, 0.5, df / (df + v * v));
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_ttail)->Unit(benchmark::kMillisecond);

// P(X > x) for df = 5: Q(df/2, x/2), x in [0, 40].
void BM_chi2tail(benchmark::State &state) {
    const std::vector<double> x = grid(0.0, 40.0);
    for (auto _ : state) {
        double s = 0.0;
        for (double v : x)
            s += incgammaq(2.5, 0.5 * v);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_chi2tail)->Unit(benchmark::kMillisecond);

// P(F > f) for 3 and 20 df: I_{df2/(df2+df1 f)}(df2/2, df1/2), f in [0, 10].
void BM_ftail(benchmark::State &state) {
    const std::vector<double> f = grid(0.0, 10.0);
    const double d1 = 3.0, d2 = 20.0;
    for (auto _ : state) {
        double s = 0.0;
        for (double v : f)
            s += incompletebeta(0.5 * d2, 0.5 * d1, d2 / (d2 + d1 * v));
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_ftail)->Unit(benchmark::kMillisecond);

// The normal quantiles, p in (0, 1).
template <double (*Inv)(double)> void BM_normalquantile(benchmark::State &state) {
    const std::vector<double> p = grid(0.0, 1.0);
    for (auto _ : state) {
        double s = 0.0;
        for (double v : p)
            s += Inv(v);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
double gau(double p) {
    double z = 0.0;
    normalinvgau(p, z);
    return z;
}
BENCHMARK(BM_normalquantile<gau>)->Name("BM_normalinvgau")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_normalquantile<normalinvppnd>)->Name("BM_normalinvppnd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_normalquantile<normalinvapprox>)->Name("BM_normalinvapprox")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_normalquantile<normalinvbisect>)->Name("BM_normalinvbisect")->Unit(benchmark::kMillisecond);

// The t quantile, p in (0, 1): df = 5 (Newton) and df = 10 (Cornish-Fisher).
void BM_studentinv(benchmark::State &state) {
    const std::vector<double> p = grid(0.0, 1.0);
    const int df = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double s = 0.0;
        for (double v : p) {
            double t = 0.0;
            studentinv(v, df, t);
            s += t;
        }
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_studentinv)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
