// The script engine on two loops a script of the program typically runs:
// 10^6 passes updating array elements (k := (i mod 1000) + 1;
// a[k] := a[k] + i) and a 1000 x 1000 matrix fill (m[i, j] := i + j),
// compiled once outside the timing. Element stores must not copy the array,
// so memory stays flat: growth_MB is the rise of the peak resident size
// during one run once the allocator holds the matrix's 16 MB, peak_MB the
// process's peak over the last run.
// Anchor (script_anchor.R): R 4.2's byte-compiled loops, 0.15-0.20 s and
// 0.04 s here; the target is at least twice as fast.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "scripting/scriptengine.h"

namespace {

double statusmegabytes(const char *field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

void runscript(benchmark::State &state, const char *source) {
    Tscriptengine engine;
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

} // namespace
