// The diversity indices' bootstrap: 10 samples of 200 taxa, 9999 replicates
// each, "Percentiles" (anchor diversity_anchor.R, the same samples). The
// draws are serial (one generator stream in a fixed order). Counters: the
// bytes one sample's replicates hold (work_MB) and the process's peak
// resident size (peak_MB).
// The diversity permutation test at its largest table: 150 taxa, two
// samples, total 30,000, 9999 random tables (anchor divperm_anchor.R).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <vector>

#include "diversity/diversityindices.h"
#include "diversity/diversitytests.h"
#include "numlib/random.h"
#include "platform/rtlrandom.h"

namespace {

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_diversitybootstrap(benchmark::State &state) {
    std::vector<TarrayE> samples;
    for (int c = 1; c <= 10; ++c) {
        TarrayE x(201);
        for (int j = 1; j <= 200; ++j)
            x[j] = 1 + std::floor(200 * std::exp(-0.025 * j) * (1.2 + std::sin(0.7 * j + c)));
        samples.push_back(x);
    }
    Tdivrun r;
    for (auto _ : state) {
        setrandomseed(-2);
        r = divcompute(samples, false, Tboottype::percentiles, 9999, {});
        benchmark::DoNotOptimize(r.limits.data());
    }
    state.counters["H_lo"] = r.limits[0].shannonboot.lo;
    state.counters["work_MB"] = static_cast<double>(divbootbytes(9999)) / (1 << 20);
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_diversitybootstrap)->Unit(benchmark::kSecond)->Iterations(3);

void BM_diversitypermutation(benchmark::State &state) {
    // Two samples of 150 taxa summing to 15,000 each.
    TarrayDD a(151, 3);
    double t1 = 0, t2 = 0;
    for (int i = 1; i <= 150; ++i) {
        a[i][1] = 1 + std::floor(300 * std::exp(-0.03 * i));
        a[i][2] = 1 + std::floor(60 * (1.1 + std::sin(0.3 * i)));
        t1 += a[i][1];
        t2 += a[i][2];
    }
    a[1][1] += 15000 - t1;
    a[1][2] += 15000 - t2;
    Tdivperm r;
    for (auto _ : state) {
        setrandseed(81);
        r = divpermtest(a, 150, false, {});
        benchmark::DoNotOptimize(r.p);
    }
    state.counters["p_H"] = r.p[prH];
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_diversitypermutation)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
