// Principal components of 100 landmark configurations of 1000 landmarks
// (2000 coordinates) with a bootstrap of 200 replicates: the whole of what
// the landmark PCA window computes when the user presses Recompute.
// Anchor: bench/landpca_anchor.R, prcomp plus 200 resampled prcomps on the
// same kind of data.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "morphometrics/landpca.h"
#include "sheet/extraction.h"

namespace {

// One random mean shape; each specimen that shape plus two shape factors
// and noise, as superimposed configurations look.
Tmyarray configurations(int M, int N) {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::normal_distribution<double> z(0.0, 1.0);
    std::vector<double> mean(static_cast<std::size_t>(N)), f1(mean.size()), f2(mean.size());
    for (std::size_t j = 0; j < mean.size(); ++j) {
        mean[j] = u(rng);
        f1[j] = z(rng);
        f2[j] = z(rng);
    }
    Tmyarray a;
    a.numrows = M;
    a.numcolumns = N;
    a.arr = TarrayDD(M + 1, N + 1);
    a.numgroups1 = 1;
    a.group1names = {"All"};
    a.group1nums = TarrayI(M + 1);
    for (int i = 1; i <= M; ++i) {
        a.rownames.push_back("s" + std::to_string(i));
        a.group1nums[i] = 1;
        const double s1 = 0.10 * z(rng), s2 = 0.05 * z(rng);
        for (int j = 1; j <= N; ++j) {
            const auto k = static_cast<std::size_t>(j - 1);
            a.arr[i][j] = mean[k] + s1 * f1[k] + s2 * f2[k] + 0.02 * z(rng);
        }
    }
    for (int j = 1; j <= N; ++j)
        a.colnames.push_back(std::string(j % 2 == 1 ? "x" : "y") + std::to_string((j + 1) / 2));
    return a;
}

void BM_Landpca(benchmark::State &state) {
    const Tmyarray a = configurations(100, 2000);
    Tlandpcaoptions o;
    o.bootn = 200;
    for (auto _ : state) {
        const Tlandpcaresult r = landpcacompute(a, o);
        if (!r.ok || !r.pca.boot.done)
            state.SkipWithError("landmark PCA failed");
        benchmark::DoNotOptimize(r.pca.boot.booteighi[1]);
    }
}
BENCHMARK(BM_Landpca)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
