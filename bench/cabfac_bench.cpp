// One leave-one-out redraw of the CABFAC reconstruction plot: M refits of the
// factor analysis (an N x N eigen-analysis, varimax of k = 4 factors) and of
// the 15-coefficient transfer function, at N = 30 and M = 200, 400, 800 to
// show the growth in M. No R routine does the same.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "numlib/random.h"
#include "ordination/cabfac.h"

namespace {

void BM_cabfac_leaveoneout_n30_k4(benchmark::State &state) {
    const int M = static_cast<int>(state.range(0)), N = 30;
    TarrayDD raw(M + 1, N + 1);
    TarrayE env(M + 1);
    uint64_t s = 88172645463325252ULL;
    for (int i = 1; i <= M; ++i) {
        for (int p = 1; p <= N; ++p) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            raw[i][p] = static_cast<double>(s >> 11) / 9007199254740992.0;
        }
        env[i] = 10.0 + raw[i][1] - raw[i][2] + 0.5 * raw[i][3];
    }
    setrandomseed(-1);
    for (auto _ : state) {
        TarrayE y;
        const Tcabfaccvstatus st = cabfaccrossvalidate(raw, env, M, N, 4, M, y);
        benchmark::DoNotOptimize(st);
        benchmark::DoNotOptimize(y[1]);
    }
}
BENCHMARK(BM_cabfac_leaveoneout_n30_k4)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace
