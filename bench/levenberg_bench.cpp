// One Levenberg-Marquardt fit of the Hill model to 10,000 points (a = 10,
// b = 3, c = 2.5, d = 1, normal noise of sd 0.3, x evenly from 0.1 to 10)
// from (9.5, 2.5, 2, 1.2) with the program's control constants. The working
// storage (the Jacobian and five vectors, about 0.5 MB) is allocated once per
// fit. Anchors: bench/levenberg_anchor.py (SciPy's leastsq, the same MINPACK
// method) and bench/levenberg_anchor.R (minpack.lm::nls.lm) on the same
// problem.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fitting/levenberg.h"
#include "hilldata.h"

namespace {

void BM_levmarfit_hill(benchmark::State &state) {
    const int m = 10000;
    TarrayE x, y;
    hilldata(m, x, y);
    lmstatus st;
    for (auto _ : state) {
        std::vector<double> par{9.5, 2.5, 2, 1.2};
        levmarfit(4, par, x, y, m, lmmodel_hill, false, lmcontrolconstant, st, 0);
        benchmark::DoNotOptimize(par.data());
    }
    state.counters["nfev"] = st.nfev;
    state.counters["info"] = st.info;
}
BENCHMARK(BM_levmarfit_hill)->Unit(benchmark::kMillisecond);

} // namespace
