// Undo history of the largest sheet it keeps snapshots of (1,000 x 1,000
// cells, every data cell a number text).
//
// A snapshot shares the sheet's columns, so taking one should cost about a
// pointer per column (microseconds), and a step back or forward about the
// same plus one column copy for each column written afterwards; the first
// edit after a snapshot pays for copying the one column it touches.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "sheet/sheetdisplay.h"
#include "sheet/undo.h"
#include "platform/numformat.h"

namespace {

Tsheet makesheet() {
    Tsheet s;
    initializesheet(s);
    s.beginupdate();
    s.setrowcount(undosizelimit);
    s.setcolcount(undosizelimit);
    for (int r = firstdatarow; r < s.rowcount(); ++r) {
        s.setcell(colorcol, r, "Black");
        s.setcell(symbolcol, r, "Dot");
        s.setcell(namecol, r, std::to_string(r - 2));
    }
    for (int c = firstdatacol; c < s.colcount(); ++c) {
        s.setcell(c, typerow, "-");
        std::string name = "C";
        name += std::to_string(c);
        s.setcell(c, colnamerow, std::move(name));
        for (int r = firstdatarow; r < s.rowcount(); ++r)
            s.setcell(c, r, floattostr((r * 7 + c * 13) % 1000 / 8.0));
    }
    s.endupdate();
    return s;
}

const Tsheet &sharedsheet() {
    static const Tsheet sheet = makesheet();
    return sheet;
}

// undosave after a command that changed one cell: the history is full (ten
// snapshots), so every save also prunes the oldest.
void BM_undosave_1000x1000(benchmark::State &state) {
    Tsheet sheet = sharedsheet();
    std::vector<undostateT> states;
    int undopt = 0;
    const Tundoview view{3, 4};
    for (int k = 0; k < maxfullsnapshots; ++k)
        pushsnapshot(states, undopt, sheet, false, view);
    int n = 0;
    for (auto _ : state) {
        sheet.setcell(firstdatacol + n % 100, firstdatarow, std::to_string(n));
        ++n;
        if (!pushsnapshot(states, undopt, sheet, true, view))
            state.SkipWithError("no snapshot stored");
    }
}
BENCHMARK(BM_undosave_1000x1000)->Unit(benchmark::kMicrosecond);

// One step back over a command that rewrote a column, with 20 cell records
// to replay, then the step forward again.
void BM_undo_redo_1000x1000(benchmark::State &state) {
    Tsheet sheet = sharedsheet();
    std::vector<undostateT> states;
    int undopt = 0;
    const Tundoview view{3, 4};
    pushsnapshot(states, undopt, sheet, false, view);
    for (int k = 0; k < 20; ++k) {
        sheet.setcell(firstdatacol + k, firstdatarow + k, "edited");
        pushcellstate(states, undopt, sheet, firstdatacol + k, firstdatarow + k, view);
    }
    for (int r = firstdatarow; r < sheet.rowcount(); ++r)
        sheet.setcell(firstdatacol + 50, r, "1");
    pushsnapshot(states, undopt, sheet, false, view);
    for (auto _ : state) {
        if (!undostep(states, undopt, sheet) || !redostep(states, undopt, sheet))
            state.SkipWithError("step failed");
    }
}
BENCHMARK(BM_undo_redo_1000x1000)->Unit(benchmark::kMicrosecond);

// boundgrid of the full sheet: each column is read from its last row up.
void BM_boundgrid_1000x1000(benchmark::State &state) {
    const Tsheet &sheet = sharedsheet();
    for (auto _ : state) {
        int maxrow = 0, maxcol = 0;
        boundgrid(sheet, maxrow, maxcol);
        benchmark::DoNotOptimize(maxrow + maxcol);
    }
}
BENCHMARK(BM_boundgrid_1000x1000)->Unit(benchmark::kMicrosecond);

} // namespace
