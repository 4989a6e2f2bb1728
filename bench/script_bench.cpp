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
//
// Then a script writing 10^6 cells down one data column below the sheet's
// end (spreadsheet_set(i, 1, i)) through the routines' own road: the number
// made a text, the cell written beyond the sheet with its row's attributes,
// the spare rows cut at the end of the run (the sheet as the program makes
// it, 102 rows, each iteration a fresh one): 0.28-0.30 s here, 130 MB peak
// (the one-cell pastes it replaces took 25 s for 20,000 cells, growing
// quadratically). The interpreter's thread carrying each call to the
// user-interface thread is not part of it; BM_ScriptColumnThroughTheWindow
// below adds it: 0.48-0.53 s for 10^6 cells, 34 ms for 20,000 (17.6 s for
// 20,000 when every write crossed alone and each cell below the sheet's end
// told the grid that all its rows had changed). Anchor (script_anchor.R): a
// vector grown one element at a time in R's byte-compiled loop, v[i] <- i
// from numeric(0), since the sheet keeps a number written as a text as its
// number: 0.24-0.37 s (preallocated 0.05 s; as.character(i) into a character
// vector grown 3.4-4.2 s, preallocated 1.9-3.0 s).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/mainUnit.h"
#include "guiapp.h"
#include "scripting/scriptoutputhost.h"

#include "scripting/scriptengine.h"
#include "scripting/scriptnumeric.h"
#include "scripting/scriptroutines.h"
#include "sheet/sheetdisplay.h"
#include "sheet/sheetedit.h"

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

// The plainest loop, s := s + i for i up to 10^7, with the CPU time of the
// process beside the wall time. Anchor (script_anchor.R): R's byte-compiled
// loop; the target is at least twice as fast. On a quiet machine: 46-58 ms
// against R's 119-189 ms, in fresh processes taking turns (at a load of 30
// it was 122-250 ms CPU before the assignment left the statement dispatch
// and the variable's place was found inline again); under callgrind 100
// instructions a pass, 200 before, R 235.
void BM_ScriptSum(benchmark::State &state) { runscript(state, "s := 0;\nfor i := 1 to 10000000 do s := s + i"); }
BENCHMARK(BM_ScriptSum)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Every character of a string of n 'e' or n 'é' (the string made by
// doubling), one at a time: s[i], Copy(s, i, 1), Length(s) n times, and a
// string built from them a character at a time (t := t + s[i]). Each should
// grow linearly with n, and cost the same for both characters. Anchor
// (script_anchor.R): substr(s, i, i) and a strsplit vector indexed, paste0
// and a growing character vector. CPU times here at n = 131072 'é' (the load
// as above): s[i] 15 ms (14.2 s when each index counted the characters
// before it), Copy 24 ms (12.1 s already at n = 65536), Length 8 ms, the
// string built 29 ms (14.6 s when each append copied the string); with 'e'
// 6, 10, 7 and 16 ms. R: the vector 22 ms, grown vector 44 ms, substr 1.2 s
// and paste0 0.7 s at n = 16384 (both quadratic).
void BM_ScriptStringCharacters(benchmark::State &state) {
    const int64_t n = state.range(0);
    const std::string ch = state.range(1) != 0 ? "\xC3\xA9" : "e";
    const std::string make = "s := '" + ch + "'; while Length(s) < " + std::to_string(n) + " do s := s + s;\n";
    const char *loops[] = {"for i := 1 to Length(s) do c := s[i]", "for i := 1 to Length(s) do c := Copy(s, i, 1)",
                           "for i := 1 to Length(s) do k := Length(s)",
                           "t := ''; for i := 1 to Length(s) do t := t + s[i]"};
    runscript(state, (make + loops[state.range(2)]).c_str());
}
BENCHMARK(BM_ScriptStringCharacters)
    ->ArgNames({"n", "wide", "loop"})
    ->ArgsProduct({{16384, 65536, 131072}, {0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// A string changed where it lives, n times: every character of n 'e'
// replaced one at a time (s[i] := 'f'), in a variable and through a var
// parameter; and n appends of 'x' onto an array element, onto a variable of
// the enclosing routine, onto a variable by two terms at once (s := s + 'x'
// + 'y') and, for comparison, onto a variable by one. Each should grow
// linearly with n, as in Pascal, where a string nothing else shares is
// changed in place. Anchor (script_anchor.R): a character vector's elements
// replaced (v[i] <- "f"), and a character vector grown one element at a
// time, R's linear-time ways; R's own strings are immutable, so substr<- and
// paste0 onto a string copy it every time and grow quadratically. CPU times
// here (the same scripts, one core, a loaded machine), replacing 16384,
// 32768, 65536, 131072 characters: 1.7, 3.7, 3.4, 7.2 ms in a variable
// (0.39 s and 1.60 s at the first two when each replacement copied the
// string), 2.1, 2.8, 4.9, 5.9 ms through a var parameter (0.45 s, 1.16 s);
// 10^5, 3 10^5, 10^6 appends: onto an element 7, 19, 56 ms (2.1 s already
// at 10^5 when each copied), onto the enclosing routine's variable 10, 21,
// 75 ms (2.1 s), two terms 13, 32, 84 ms (9.1 s), one term 6, 15, 44 ms.
// R: the vector's elements replaced 4-36 ms, substr<- 3.3 s at 16384; the
// grown vector 50 ms, 127 ms, 0.80 s, paste0 18.6 s at 10^5.
void BM_ScriptStringInPlace(benchmark::State &state) {
    const int64_t n = state.range(0);
    const std::string count = std::to_string(n);
    const std::string make = "s := 'e'; while Length(s) < " + count + " do s := s + s;\n";
    std::string source;
    switch (state.range(1)) {
    case 0: source = make + "for i := 1 to " + count + " do s[i] := 'f'"; break;
    case 1:
        source = "procedure put(var t: string; n: integer);\nvar i: integer;\n"
                 "begin for i := 1 to n do t[i] := 'f' end;\n" + make + "put(s, " + count + ")";
        break;
    case 2: source = "a := vector(3); a[2] := '';\nfor i := 1 to " + count + " do a[2] := a[2] + 'x'"; break;
    case 3:
        source = "procedure grow;\nvar s: string;\n"
                 "  procedure more; var i: integer; begin for i := 1 to " + count + " do s := s + 'x' end;\n"
                 "begin s := ''; more end;\ngrow";
        break;
    case 4: source = "s := '';\nfor i := 1 to " + count + " do s := s + 'x' + 'y'"; break;
    default: source = "s := '';\nfor i := 1 to " + count + " do s := s + 'x'"; break;
    }
    runscript(state, source.c_str());
}
BENCHMARK(BM_ScriptStringInPlace)
    ->ArgNames({"n", "path"})
    ->ArgsProduct({{16384, 32768, 65536, 131072}, {0, 1}})
    ->ArgsProduct({{100000, 300000, 1000000}, {2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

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

// The routines' host with only the sheet: the cells go into a sheet through
// the cell writer, as the main window writes them.
class Tsheethost : public Tscripthost {
  public:
    Tsheet sheet;
    Tcellwriter writer;
    void textout(const std::vector<std::string> &) override {}
    void cleartext() override {}
    void cleargraphic() override {}
    void redrawgraphic() override {}
    void setaxes(double, double, double, double) override {}
    void drawline(double, double, double, double, TAlphaColor) override {}
    void drawpoints(const std::vector<double> &, const std::vector<double> &, TAlphaColor) override {}
    void drawsymbols(const std::vector<double> &, const std::vector<double> &, TAlphaColor, const std::string &) override {}
    void drawtext(double, double, const std::string &, TAlphaColor) override {}
    void drawconvexhull(const std::vector<double> &, const std::vector<double> &, TAlphaColor) override {}
    void drawhistogram(const std::vector<double> &, int, TAlphaColor, bool) override {}
    void drawbars(const std::vector<double> &, TAlphaColor) override {}
    void drawboxplot(const std::vector<double> &, double, bool) override {}
    void drawrose(const std::vector<double> &, int, bool, bool) override {}
    void drawellipse(double, double, double, double, double, TAlphaColor) override {}
    void drawrectangle(double, double, double, double, TAlphaColor) override {}
    void drawmatrix(const TarrayDD &, int, int, double, double, bool) override {}
    std::string savegraphic(const std::string &, Tgraphicfile) override { return {}; }
    void tablesize(int, int) override {}
    void tableout(int, int, const std::string &) override {}
    bool readselection(TmyarrayP &) override { return false; }
    bool readcolumn(int, std::vector<double> &) override { return true; }
    std::string writecell(int gridcol, int gridrow, const std::string &text) override {
        return writer.write(sheet, gridcol, gridrow, text);
    }

  protected:
    bool cellswritten() override {
        writer.finish(sheet);
        return true;
    }
};

void BM_ScriptColumnDownTheSheet(benchmark::State &state) {
    const int64_t n = state.range(0);
    Tsheethost host;
    Tscriptengine engine;
    registerscriptroutines(engine, host);
    engine.setsource("for i := 1 to " + std::to_string(n) + " do spreadsheet_set(i, 1, i)");
    if (!engine.compile()) {
        state.SkipWithError(engine.lasterror().message.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        host.sheet = Tsheet();
        initializesheet(host.sheet);
        state.ResumeTiming();
        host.forgetselection();
        const bool ok = engine.execute();
        host.releaseselection();
        if (!ok || host.sheet.rowcount() != n + 3) {
            state.SkipWithError(ok ? "wrong row count" : engine.lasterror().message.c_str());
            return;
        }
    }
    state.counters["peak_MB"] = statusmegabytes("VmHWM");
}
BENCHMARK(BM_ScriptColumnDownTheSheet)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same column written through the script window's host into the main
// window's sheet, shown with its grid: the script on a worker thread, as the
// window runs it, its writes carried to the user-interface thread in batches
// and applied there, the spare rows cut and the run's undo step taken at the
// end. Same anchor.
void BM_ScriptColumnThroughTheWindow(benchmark::State &state) {
    if (!ensurewidgetapp()) {
        state.SkipWithError("no widget application");
        return;
    }
    const int64_t n = state.range(0);
    const std::unique_ptr<Tscripthost> host = makescripthost();
    Tscriptengine engine;
    registerscriptroutines(engine, *host);
    engine.setsource("for i := 1 to " + std::to_string(n) + " do spreadsheet_set(i, 1, i)");
    if (!engine.compile()) {
        state.SkipWithError(engine.lasterror().message.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TmainForm>();
        form->show();
        QApplication::processEvents();
        state.ResumeTiming();
        host->forgetselection();
        QEventLoop loop;
        bool ok = false;
        std::thread worker([&] {
            ok = engine.execute();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        host->releaseselection();
        QApplication::processEvents(); // the grid repaints
        state.PauseTiming();
        const bool written = form->sheet.rowcount() == n + 3 && form->sheet.cell(4, static_cast<int>(n) + 2) ==
                                                                      std::to_string(n);
        form->live().marksaved(form->pathname());
        form.reset();
        state.ResumeTiming();
        if (!ok || !written) {
            state.SkipWithError(ok ? "wrong cells" : engine.lasterror().message.c_str());
            return;
        }
    }
    state.counters["peak_MB"] = statusmegabytes("VmHWM");
}
BENCHMARK(BM_ScriptColumnThroughTheWindow)
    ->Arg(20000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
