// Writing and reading a native data file of a 1,000,000-cell sheet
// (10,000 rows by 100 data columns of numbers and short texts), and the round
// trip of the largest sheet the Insert commands build.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "sheet/nativefile.h"
#include "sheet/sheetcommands.h"
#include "sheet/sheetdisplay.h"
#include "platform/numformat.h"

namespace {

Tdocument bigdocument() {
    Tdocument d;
    initializesheet(d.sheet);
    const int rows = 10000, cols = 100;
    d.sheet.setrowcount(rows + 3);
    d.sheet.setcolcount(cols + 4);
    d.sheet.beginupdate();
    for (int c = firstdatacol; c < cols + 4; ++c) {
        d.sheet.setcell(c, colnamerow, "Var" + std::to_string(c));
        for (int r = firstdatarow; r < rows + 3; ++r)
            d.sheet.setcell(c, r, c % 10 == 0 ? "taxon " + std::to_string(r % 97) : floattostr((r * 31 + c) / 7.0));
    }
    d.sheet.endupdate();
    fixgrid(d.sheet);
    return d;
}

void BM_writezorvtext(benchmark::State &state) {
    const Tdocument d = bigdocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(writezorvtext(d));
}
BENCHMARK(BM_writezorvtext)->Unit(benchmark::kMillisecond);

void BM_readzorvfile(benchmark::State &state) {
    const std::string text = writezorvtext(bigdocument());
    Tdocument fresh;
    initializesheet(fresh.sheet);
    for (auto _ : state) {
        Tdocument d = fresh;
        std::string msg;
        benchmark::DoNotOptimize(readzorvfile(text, d, msg));
    }
}
BENCHMARK(BM_readzorvfile)->Unit(benchmark::kMillisecond);

// The tallest sheet of 30 columns that Insert more rows lets a user build,
// with 10 data columns of numbers, saved and opened again: the file must open.
void BM_largestsheetroundtrip(benchmark::State &state) {
    Tdocument built;
    initializesheet(built.sheet);
    built.sheet.selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol, firstdatarow});
    long long toadd = maxbuildcells / emptysheetcols - emptysheetrows;
    while (toadd > 0) {
        const int n = static_cast<int>(std::min<long long>(toadd, maxinsertrows));
        insertdatarows(built.sheet, n);
        toadd -= n;
    }
    built.sheet.beginupdate();
    for (int c = firstdatacol; c < firstdatacol + 10; ++c)
        for (int r = firstdatarow; r < built.sheet.rowcount(); ++r)
            built.sheet.setcell(c, r, floattostr((r * 31 + c) / 7.0));
    built.sheet.endupdate();
    Tdocument fresh;
    initializesheet(fresh.sheet);
    for (auto _ : state) {
        const std::string text = writezorvtext(built);
        Tdocument d = fresh;
        std::string msg;
        if (readzorvfile(text, d, msg) != 0 || d.sheet.rowcount() != built.sheet.rowcount()) {
            state.SkipWithError(msg.empty() ? "the sheet came back with another size" : msg.c_str());
            break;
        }
    }
    state.counters["cells"] = static_cast<double>(built.sheet.rowcount()) * built.sheet.colcount();
}
BENCHMARK(BM_largestsheetroundtrip)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
