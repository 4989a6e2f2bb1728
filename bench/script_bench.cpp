// The script engine on two loops a script of the program typically runs:
// 10^6 passes updating array elements (k := (i mod 1000) + 1;
// a[k] := a[k] + i) and a 1000 x 1000 matrix fill (m[i, j] := i + j),
// compiled once outside the timing. Element stores must not copy the array,
// so memory stays flat: growth_MB is the rise of the peak resident size
// during one run once the allocator holds the matrix's 16 MB, peak_MB the
// process's peak over the last run.
// Anchor (script_anchor.R): R 4.2's byte-compiled loops, 0.15-0.20 s and
// 0.04 s here; the target is at least twice as fast.
// Then inv of a 300 x 300 and svd of a 1000 x 200 matrix called from a script,
// the conversions between the script's array and the library's included
// (the matrix is a constant of the engine, its result a global of the run).
// Anchors: solve(A) 0.019 s and svd(A, nv = ncol(A)) 0.051 s (0.028 s with
// nu = 0) in R 4.2 with OpenBLAS.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "scripting/scriptengine.h"
#include "scripting/scriptnumeric.h"

#include <cmath>
#include "benchmemory.h"

namespace {

void runscript(benchmark::State &state, const char *source, Tscriptvalue matrix = {}) {
    Tscriptengine engine;
    if (!matrix.isempty())
        engine.addconstant("A", std::move(matrix));
    engine.defineroutine("inv", 1, Tscriptresultkind::value, script_inv);
    engine.defineroutine("svd", 1, Tscriptresultkind::value, script_svd);
    engine.defineroutine("array", 2, Tscriptresultkind::value,
                         [](Tscriptargs &a) { a.setresult(Tscriptvalue::makearray(a.asinteger(0), a.asinteger(1))); });
    engine.defineroutine("vector", 1, Tscriptresultkind::value,
                         [](Tscriptargs &a) { a.setresult(Tscriptvalue::makearray(a.asinteger(0), 0)); });
    engine.setsource(source);
    if (!engine.compile()) {
        state.SkipWithError(engine.lasterror().message.c_str());
        return;
    }
    double growth = 0.0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";   // a new peak from the present size
        const double before = statusmegabytes("VmRSS");
        if (!engine.execute()) {
            state.SkipWithError(engine.lasterror().message.c_str());
            return;
        }
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
    }
    state.counters["growth_MB"] = growth;
    state.counters["peak_MB"] = statusmegabytes("VmHWM");
}

void BM_ScriptElementUpdates(benchmark::State &state) {
    runscript(state, "a := vector(1000);\n"
                     "for i := 1 to 1000000 do begin\n"
                     "  k := (i mod 1000) + 1;\n"
                     "  a[k] := a[k] + i\n"
                     "end");
}
BENCHMARK(BM_ScriptElementUpdates)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScriptMatrixFill(benchmark::State &state) {
    runscript(state, "m := array(1000, 1000);\n"
                     "for i := 1 to 1000 do\n"
                     "  for j := 1 to 1000 do\n"
                     "    m[i, j] := i + j");
}
BENCHMARK(BM_ScriptMatrixFill)->Unit(benchmark::kMillisecond)->UseRealTime();

// The matrix of the anchor: a[i, j] = sin(1.37 i j), of full rank, plus
// `diagonal` on the diagonal of the one inverted (well conditioned, like a
// covariance matrix).
Tscriptvalue benchmatrix(int m, int n, double diagonal) {
    Tscriptvalue a = Tscriptvalue::makearray(m, n);
    auto &items = a.mutablearray().items;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j)
            items[size_t(i - 1) * n + (j - 1)] =
                Tscriptvalue::fromreal(std::sin(1.37 * i * j) + (i == j ? diagonal : 0.0));
    return a;
}

void BM_ScriptInverse(benchmark::State &state) { runscript(state, "b := inv(A)", benchmatrix(300, 300, 300)); }
BENCHMARK(BM_ScriptInverse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScriptSvd(benchmark::State &state) { runscript(state, "s := svd(A)", benchmatrix(1000, 200, 0)); }
BENCHMARK(BM_ScriptSvd)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
