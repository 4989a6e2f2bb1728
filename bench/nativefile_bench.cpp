// Writing and reading a native data file of a 1,000,000-cell sheet
// (10,000 rows by 100 data columns of numbers and short texts), opening and
// saving one of 1000 x 1000 numbers from and to disk (anchor:
// bench/nativefile_anchor.R, data.table's fread and fwrite), and the round
// trip of the largest sheet the Insert commands build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "sheet/nativefile.h"
#include "sheet/sheetcommands.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "platform/numformat.h"
#include "benchsave.h"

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

// 1000 rows by 1000 data columns of uniform numbers written with 15
// significant digits, as the anchor's table.
Tdocument numericdocument() {
    Tdocument d;
    initializesheet(d.sheet);
    const int rows = 1000, cols = 1000;
    d.sheet.setrowcount(rows + firstdatarow);
    d.sheet.setcolcount(cols + firstdatacol);
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    char buf[32];
    d.sheet.beginupdate();
    for (int c = firstdatacol; c < cols + firstdatacol; ++c) {
        d.sheet.setcell(c, colnamerow, "V" + std::to_string(c - firstdatacol + 1));
        for (int r = firstdatarow; r < rows + firstdatarow; ++r) {
            std::snprintf(buf, sizeof buf, "%.15g", u(rng));
            d.sheet.setcell(c, r, buf);
        }
    }
    d.sheet.endupdate();
    fixgrid(d.sheet);
    return d;
}

std::string benchfile(const char *name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// From a sheet to the file on disk.
void BM_savenativefile(benchmark::State &state) {
    const Tdocument d = numericdocument();
    const std::string path = benchfile("zorv_bench_save.dat");
    for (auto _ : state)
        if (!savenative(d, path)) {
            state.SkipWithError("the file could not be written");
            break;
        }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_savenativefile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pieces written to the file without the save's guarantees (no
// temporary file, no sync to the disk), as fwrite writes: the difference to
// BM_savenativefile is what surviving a power cut costs.
void BM_savenativefile_unsynced(benchmark::State &state) {
    const Tdocument d = numericdocument();
    const std::string path = benchfile("zorv_bench_save_unsynced.dat");
    const Tzorvlayout layout = zorvlayout(d);
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!writezorvpieces(d, layout, [&out](std::string_view piece) {
                return static_cast<bool>(out.write(piece.data(), static_cast<std::streamsize>(piece.size())));
            }) || !out.flush()) {
            state.SkipWithError("the file could not be written");
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_savenativefile_unsynced)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the file on disk into a sheet, as File > Open does: the bytes, the
// text, the emptied sheet the reader lays the file into.
void BM_opennativefile(benchmark::State &state) {
    const std::string path = benchfile("zorv_bench_open.dat");
    if (!savenative(numericdocument(), path)) {
        state.SkipWithError("the file could not be written");
        return;
    }
    for (auto _ : state) {
        auto d = std::make_unique<Tdocument>();
        if (!opennative(path, *d) || d->sheet.colcount() != 1000 + firstdatacol) {
            state.SkipWithError("the file did not read back");
            break;
        }
        benchmark::DoNotOptimize(d->sheet.rowcount());
        // Letting the sheet go is not part of opening it.
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_opennativefile)->Unit(benchmark::kMillisecond)->UseRealTime();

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
