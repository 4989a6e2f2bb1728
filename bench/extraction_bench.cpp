// Reading the selection out of the data sheet, and filling the sheet.
//
// getarray of a 10 x 10 selection is run in a 100 x 30 sheet and in a
// 100,000 x 200 sheet: the two times should be about equal, because an
// extraction looks only at the cells of the selection, never at the rest of
// the sheet. The selections of a million rows give the cost per cell taken
// (items per second), group columns included.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sheet/extraction.h"
#include "platform/numformat.h"

namespace {

// A sheet of `rows` data rows and `cols` data columns, every data cell a
// number text, laid out as the program lays it out.
std::unique_ptr<Tsheet> makesheet(int rows, int cols) {
    auto s = std::make_unique<Tsheet>();
    s->beginupdate();
    s->setcolcount(firstdatacol + cols);
    s->setrowcount(firstdatarow + rows);
    for (int r = firstdatarow; r < s->rowcount(); ++r) {
        s->setcell(colorcol, r, "Black");
        s->setcell(symbolcol, r, "Dot");
        s->setcell(namecol, r, std::to_string(r - firstdatarow + 1));
    }
    for (int c = firstdatacol; c < s->colcount(); ++c) {
        s->setcell(c, typerow, "-");
        std::string name(1, 'C');
        name += std::to_string(c - firstdatacol + 1);
        s->setcell(c, colnamerow, std::move(name));
        for (int r = firstdatarow; r < s->rowcount(); ++r)
            s->setcell(c, r, floattostr((r * 7 + c * 13) % 1000 / 8.0));
    }
    s->endupdate();
    return s;
}

// Sheets are expensive to build (the large one holds 20 million cells), so
// each size is built once and shared by the runs.
const Tsheet &sharedsheet(int rows, int cols) {
    static std::map<std::pair<int, int>, std::unique_ptr<Tsheet>> sheets;
    auto &s = sheets[{rows, cols}];
    if (!s)
        s = makesheet(rows, cols);
    return *s;
}

// A 10 x 10 selection in the middle of sheets of growing size.
void BM_getarray_10x10(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    Tsheet sheet = sharedsheet(rows, cols); // copy-on-write: shares the cells
    const int c0 = firstdatacol + cols / 2 - 5;
    const int r0 = firstdatarow + rows / 2 - 5;
    sheet.selectcells({c0, r0, c0 + 9, r0 + 9});
    for (auto _ : state) {
        TmyarrayP a;
        if (!getarray(sheet, a, false))
            state.SkipWithError("getarray failed");
        benchmark::DoNotOptimize(a.get());
        freearray(a);
    }
    state.SetLabel(std::to_string(rows) + " x " + std::to_string(cols) + " sheet");
}
BENCHMARK(BM_getarray_10x10)->Args({100, 30})->Args({100000, 200})->Unit(benchmark::kMicrosecond);

// One million number texts written into an empty sheet in one update bracket.
void BM_fillsheet_1M(benchmark::State &state) {
    constexpr int rows = 10000, cols = 100;
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(rows) * cols);
    for (int k = 0; k < rows * cols; ++k)
        texts.push_back(floattostr(k * 0.25 - 1000));
    for (auto _ : state) {
        state.PauseTiming();
        auto sheet = std::make_unique<Tsheet>();
        sheet->setcolcount(firstdatacol + cols);
        sheet->setrowcount(firstdatarow + rows);
        state.ResumeTiming();
        sheet->beginupdate();
        std::size_t k = 0;
        for (int c = firstdatacol; c < firstdatacol + cols; ++c)
            for (int r = firstdatarow; r < firstdatarow + rows; ++r)
                sheet->setcell(c, r, texts[k++]);
        sheet->endupdate();
        benchmark::DoNotOptimize(sheet.get());
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows * cols);
}
BENCHMARK(BM_fillsheet_1M)->Unit(benchmark::kMillisecond);

// Columns of a 10,000 x 20 selection.
void BM_getcolumns_10000x20(benchmark::State &state) {
    Tsheet sheet = sharedsheet(10000, 20);
    sheet.selectcells({firstdatacol, firstdatarow, firstdatacol + 19, firstdatarow + 9999});
    for (auto _ : state) {
        TcolumnsP cs;
        if (!getcolumns(sheet, cs, false))
            state.SkipWithError("getcolumns failed");
        benchmark::DoNotOptimize(cs.get());
        freecolumns(cs);
    }
    state.SetItemsProcessed(state.iterations() * 10000 * 20);
}
BENCHMARK(BM_getcolumns_10000x20)->Unit(benchmark::kMillisecond);

// The selection of a million rows as the plot and analysis windows take it:
// `cols` columns of numbers, no row names, symbols or colours (the sheet as
// a file of measurements leaves them), and with `groups` > 0 a group column
// of that many groups in front. Reported per cell taken (group cells
// included), so that the cost reads as nanoseconds per cell.
std::unique_ptr<Tsheet> makemillion(int rows, int cols, int groups) {
    auto s = std::make_unique<Tsheet>();
    s->beginupdate();
    const int width = cols + (groups > 0 ? 1 : 0);
    s->setcolcount(firstdatacol + width);
    s->setrowcount(firstdatarow + rows);
    const int datacol = firstdatacol + (groups > 0 ? 1 : 0);
    if (groups > 0) {
        s->setcell(firstdatacol, typerow, "Group");
        s->setcell(firstdatacol, colnamerow, "Group");
        for (int r = firstdatarow; r < s->rowcount(); ++r)
            s->setcell(firstdatacol, r, "g" + std::to_string(r % groups + 1));
    }
    for (int c = datacol; c < s->colcount(); ++c) {
        s->setcell(c, colnamerow, "V" + std::to_string(c - datacol + 1));
        for (int r = firstdatarow; r < s->rowcount(); ++r)
            s->setcell(c, r, floattostr((r * 7 + c * 13) % 1000 / 8.0 + 0.001));
    }
    s->endupdate();
    s->selectcells({firstdatacol, firstdatarow, firstdatacol + width - 1, firstdatarow + rows - 1});
    return s;
}

const Tsheet &millionsheet(int cols, int groups) {
    static std::map<std::pair<int, int>, std::unique_ptr<Tsheet>> sheets;
    auto &s = sheets[{cols, groups}];
    if (!s)
        s = makemillion(1000000, cols, groups);
    return *s;
}

void BM_getarray_million(benchmark::State &state) {
    const int cols = static_cast<int>(state.range(0)), groups = static_cast<int>(state.range(1));
    const Tsheet &sheet = millionsheet(cols, groups);
    for (auto _ : state) {
        TmyarrayP a;
        if (!getarray(sheet, a, false))
            state.SkipWithError("getarray failed");
        benchmark::DoNotOptimize(a.get());
        freearray(a);
    }
    state.SetItemsProcessed(state.iterations() * 1000000LL * (cols + (groups > 0 ? 1 : 0)));
}
BENCHMARK(BM_getarray_million)->Args({2, 0})->Args({10, 0})->Args({3, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

// getcolumns, and with a group column the split by groups the box plot makes.
void BM_getcolumns_million(benchmark::State &state) {
    const int cols = static_cast<int>(state.range(0)), groups = static_cast<int>(state.range(1));
    const Tsheet &sheet = millionsheet(cols, groups);
    for (auto _ : state) {
        TcolumnsP cs;
        if (!getcolumns(sheet, cs, false))
            state.SkipWithError("getcolumns failed");
        if (groups > 0) {
            TcolumnsP split;
            getgroups_ascolumns(*cs, split);
            benchmark::DoNotOptimize(split.get());
        }
        benchmark::DoNotOptimize(cs.get());
        freecolumns(cs);
    }
    state.SetItemsProcessed(state.iterations() * 1000000LL * (cols + (groups > 0 ? 1 : 0)));
}
BENCHMARK(BM_getcolumns_million)->Args({2, 0})->Args({10, 0})->Args({1, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
