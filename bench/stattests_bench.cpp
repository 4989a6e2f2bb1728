// The statistical tests at the sizes the windows meet: a 99,999-permutation
// two-sample test on 1,000 values, Shapiro-Wilk on 5,000 values, and
// Kendall's tau on 20,000 tied pairs (R's cor(method = "kendall"), quadratic,
// takes about 4.6 s on these).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "numlib/random.h"
#include "numlib/rankcorr.h"
#include "numlib/twosample.h"

namespace {

void BM_permtestmeans(benchmark::State &state) {
    TarrayE a(501), b(501);
    for (int i = 1; i <= 500; ++i) {
        a[i] = std::sin(0.7 * i) + 0.05;
        b[i] = std::cos(0.3 * i);
    }
    for (auto _ : state) {
        setrandomseed(-2);
        double p = 0;
        permtestmeans(a, b, p, 99999);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_permtestmeans)->Unit(benchmark::kMillisecond);

void BM_shapirowilk5000(benchmark::State &state) {
    const int n = 5000;
    TarrayE x(n + 1);
    for (int i = 1; i <= n; ++i)
        x[i] = std::sin(0.913 * i) + std::sin(0.371 * i) + std::sin(0.1173 * i);
    std::sort(x.begin() + 1, x.end());
    TarrayE a(n / 2 + 1);
    for (auto _ : state) {
        bool init = false; // coefficients included, as a first call computes them
        double w = 0, pw = 0;
        shapirowilk(init, x, n, n, n / 2, a, w, pw, 0);
        benchmark::DoNotOptimize(pw);
    }
}
BENCHMARK(BM_shapirowilk5000)->Unit(benchmark::kMicrosecond);

void BM_kendalltau20000(benchmark::State &state) {
    const int n = 20000;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = std::floor(1000 * std::sin(0.37 * i)) / 10;
        y[i] = std::floor(800 * std::sin(0.37 * i + 0.3) + 200 * std::cos(1.1 * i)) / 10;
    }
    for (auto _ : state) {
        double tau = 0, z = 0, p = 0;
        kendalltau(x, y, n, tau, z, p);
        benchmark::DoNotOptimize(tau);
    }
}
BENCHMARK(BM_kendalltau20000)->Unit(benchmark::kMillisecond);

} // namespace
