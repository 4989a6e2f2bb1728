// Writing and reading a native data file of a 1,000,000-cell sheet
// (10,000 rows by 100 data columns of numbers and short texts).
#include <benchmark/benchmark.h>

#include "app/nativefile.h"
#include "app/sheetdisplay.h"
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

} // namespace
