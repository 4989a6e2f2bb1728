// Pasting clipboard text into the sheet, sorting its rows and emptying a sheet
// of a million columns.
#include <benchmark/benchmark.h>

#include <string>

#include "sheet/sheetdisplay.h"
#include "sheet/sheetedit.h"
#include "sheet/textfile.h"

namespace {

std::string clipboardtext(int rows, int cols) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += '\t';
            text.append(std::to_string((r * 7919 + c * 104729) % 100000));
            text.append(".25");
        }
        text += "\r\n";
    }
    return text;
}

// 100,000 rows of 10 cells pasted into a fresh sheet, which grows to hold them.
void BM_Paste100000x10(benchmark::State &state) {
    const std::string text = clipboardtext(100000, 10);
    for (auto _ : state) {
        state.PauseTiming();
        Tsheet sheet;
        initializesheet(sheet);
        state.ResumeTiming();
        benchmark::DoNotOptimize(pastetext(sheet, firstdatacol, firstdatarow, text));
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Paste100000x10)->Unit(benchmark::kMillisecond);

// Sorting 100,000 rows of 10 columns by a numeric column.
void BM_Sort100000Rows(benchmark::State &state) {
    Tsheet filled;
    initializesheet(filled);
    pastetext(filled, firstdatacol, firstdatarow, clipboardtext(100000, 10));
    for (auto _ : state) {
        state.PauseTiming();
        Tsheet sheet = filled;
        state.ResumeTiming();
        sortrows(sheet, firstdatacol + 1, true);
    }
}
BENCHMARK(BM_Sort100000Rows)->Unit(benchmark::kMillisecond);

// One long line imported as a million columns, then the sheet emptied as File >
// Open and New do (on a copy sharing the columns, as the open file's document
// does): the cost follows the four million cells, not a hundred rows a column.
void BM_EmptyAMillionColumnSheet(benchmark::State &state) {
    Tsheet wide;
    initializesheet(wide);
    importtextlines(wide, {std::string(999999, ',')}, firstdatacol, firstdatarow, Tseparator::comma);
    for (auto _ : state) {
        Tsheet copy = wide;
        initializesheet(copy);
        benchmark::DoNotOptimize(copy.colcount());
    }
}
BENCHMARK(BM_EmptyAMillionColumnSheet)->Unit(benchmark::kMillisecond);

} // namespace
