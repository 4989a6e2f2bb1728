// The modern analog technique at the size of a large calibration set:
// nmod = 2000 modern and npal = 500 downcore samples of ntax = 100 taxa,
// squared chord, 5 analogs: both dissimilarity matrices (the modern one in
// both triangles) with the default threshold, the leave-one-out
// cross-validation, the downcore reconstructions and RMSEP. The threads
// share the rows and targets, each cell computed alone, so the results do
// not depend on their number (tests/multivariate/mat_test.cpp compares).
// Anchor: mat_anchor.R (dist on square roots, order per target).
// peak_MB is the process's peak resident size (one benchmark per process).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>

#include "multivariate/mat.h"

namespace {

// Counts 0..49, a fifth of them set to 0, as proportions of each row.
TarrayDD proportions(int rows, int ntax, uint64_t seed) {
    TarrayDD a(rows + 1, ntax + 1);
    for (int i = 1; i <= rows; ++i) {
        double sum = 0;
        for (int t = 1; t <= ntax; ++t) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const int v = static_cast<int>((seed >> 33) % 50);
            a[i][t] = v < 10 ? 0.0 : v;
            sum += a[i][t];
        }
        for (int t = 1; t <= ntax; ++t)
            a[i][t] /= sum;
    }
    return a;
}

void BM_mat_squaredchord(benchmark::State &state) {
    const int nmod = 2000, npal = 500, ntax = 100;
    Tmatdata d;
    d.nmod = nmod;
    d.npal = npal;
    d.ntax = ntax;
    d.modernarr = proportions(nmod, ntax, 88172645463325252ULL);
    d.palarr = proportions(npal, ntax, 1234567ULL);
    d.env = TarrayE(nmod + 1);
    for (int i = 1; i <= nmod; ++i)
        d.env[i] = 10 + 20 * d.modernarr[i][1] / (d.modernarr[i][1] + d.modernarr[i][2] + 1e-9);
    double rmsep = 0;
    for (auto _ : state) {
        Tmatdistances dist;
        matnewdistance(d, Tmatmeasure::sqrdchord, dist);
        Tmatoptions o;
        o.nretain = 5;
        o.dist_threshold = dist.dist_threshold;
        TarrayE cv(nmod + 1), pal(npal + 1);
        matrecon(dist.moddist, d.env, cv, nmod, nmod, true, o);
        matrecon(dist.crossdist, d.env, pal, nmod, npal, false, o);
        rmsep = matrmsep(d.env, cv, nmod);
        benchmark::DoNotOptimize(pal);
    }
    state.counters["rmsep"] = rmsep;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_mat_squaredchord)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
