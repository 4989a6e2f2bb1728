// A table of 1,000,000 rows by 10 columns of uniform numbers with 6
// significant digits, as measurements are (about 90 MB as text): opening and
// saving it as a native file, importing it as tab-separated text, each from
// and to disk, and pasting it (anchor: bench/largefile_anchor.R, data.table's
// fread and fwrite on the same table); a round trip of a million rows of
// mixed cells; and opening a wide table of 1000 rows by 100,000 columns. The
// counter peakMB is the process's peak resident memory during the timed runs
// (its high-water mark is reset after the set-up), setupMB what the process
// held before them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "sheet/sheetedit.h"
#include "sheet/textfile.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "benchmemory.h"
#include "benchsave.h"

namespace {

constexpr int tablerows = 1000000, tablecols = 10;

std::string benchfile(const char *name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// The table's data lines: fields each followed by a TAB in the native
// layout (colour, symbol, name, then the numbers), or separated by TABs as
// a text export writes them.
std::string tabletext(bool native, int rows = tablerows) {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::string out;
    out.reserve(static_cast<std::size_t>(rows) * 180);
    char buf[40];
    if (native) {
        out += ":\t\t\t";
        for (int c = 0; c < tablecols; ++c)
            out += "-\t";
        out += "\r\n\t\t\t";
        for (int c = 0; c < tablecols; ++c)
            out.append("V").append(std::to_string(c + 1)).append("\t");
        out += "\r\n";
    } else {
        for (int c = 0; c < tablecols; ++c)
            out.append(c > 0 ? "\tV" : "V").append(std::to_string(c + 1));
        out += "\n";
    }
    for (int r = 0; r < rows; ++r) {
        if (native)
            out.append("Black\tDot\t").append(std::to_string(r + 1)).append("\t");
        for (int c = 0; c < tablecols; ++c) {
            const int n = std::snprintf(buf, sizeof buf, "%.6g", u(rng));
            out.append(buf, static_cast<std::size_t>(n));
            out += native ? "\t" : c + 1 < tablecols ? "\t" : "";
        }
        out += native ? "\r\n" : "\n";
    }
    return out;
}

void writefile(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// From the file on disk into a sheet, as File > Open does; true when the
// whole table came back.
bool opentable(const std::string &path, Tdocument &d, int rows = tablerows) {
    return opennative(path, d) && d.sheet.rowcount() == rows + firstdatarow;
}

void BM_openlargenativefile(benchmark::State &state) {
    const std::string path = benchfile("zorv_bench_large_open.dat");
    writefile(path, tabletext(true));
    const double setup = statusmegabytes("VmRSS");
    resetpeak();
    for (auto _ : state) {
        auto d = std::make_unique<Tdocument>();
        if (!opentable(path, *d)) {
            state.SkipWithError("the file did not read back");
            break;
        }
        benchmark::DoNotOptimize(d->sheet.rowcount());
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.counters["peakMB"] = statusmegabytes("VmHWM");
    state.counters["setupMB"] = setup;
    std::filesystem::remove(path);
}
BENCHMARK(BM_openlargenativefile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same file opened once in a fresh process, as a user opens it: run this
// benchmark alone, once to write the file (that run only writes it and says
// so) and then once per measurement, beside `Rscript largefile_anchor.R
// fresh` (fread once in its own fresh process). growth_MB is the rise of the
// peak resident size during the read over the size before it. The argument
// is the number of rows: 10^5 to 4 * 10^6 for the growth of the time with
// the file (`--benchmark_filter=BM_openlargenativefile_fresh/ROWS/`; R:
// `largefile_anchor.R write ROWS`, then `fresh ROWS`).
void BM_openlargenativefile_fresh(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    std::string name = "zorv_bench_large_fresh";
    if (rows != tablerows)
        name.append("_").append(std::to_string(rows));
    const std::string path = benchfile(name.append(".dat").c_str());
    if (!std::filesystem::exists(path)) {
        writefile(path, tabletext(true, rows));
        state.SkipWithError("the file was written: run again for the figures");
        return;
    }
    measuregrowth(state, [&] {
        auto d = std::make_unique<Tdocument>();
        if (!opentable(path, *d, rows))
            state.SkipWithError("the file did not read back");
        benchmark::DoNotOptimize(d->sheet.rowcount());
        d.release(); // letting the sheet go is not part of opening it
    });
}
BENCHMARK(BM_openlargenativefile_fresh)
    ->Arg(tablerows)
    ->Arg(100000)
    ->Arg(400000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// A wide table, 1000 rows by 100,000 columns of the same numbers (about 900
// MB), opened once in a fresh process as above: each of its rows fills a
// cell of every column (anchor: `Rscript largefile_anchor.R widefresh` after
// `widewrite`). The file is written by the first run, as above.
void BM_openwidenativefile_fresh(benchmark::State &state) {
    constexpr int rows = 1000, cols = 100000;
    const std::string path = benchfile("zorv_bench_wide_fresh.dat");
    if (!std::filesystem::exists(path)) {
        std::mt19937_64 rng(1);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::ofstream out(path, std::ios::binary);
        std::string line = ":\t\t\t";
        for (int c = 0; c < cols; ++c)
            line += "-\t";
        line += "\r\n\t\t\t";
        for (int c = 0; c < cols; ++c)
            line.append("V").append(std::to_string(c + 1)).append("\t");
        out << line << "\r\n";
        char buf[40];
        for (int r = 0; r < rows; ++r) {
            line.assign("Black\tDot\t").append(std::to_string(r + 1)).append("\t");
            for (int c = 0; c < cols; ++c)
                line.append(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%.6g\t", u(rng))));
            out << line << "\r\n";
        }
        state.SkipWithError("the file was written: run again for the figures");
        return;
    }
    measuregrowth(state, [&] {
        auto d = std::make_unique<Tdocument>();
        if (!opennative(path, *d) || d->sheet.colcount() != cols + firstdatacol)
            state.SkipWithError("the file did not read back");
        benchmark::DoNotOptimize(d->sheet.rowcount());
        d.release(); // letting the sheet go is not part of opening it
    });
}
BENCHMARK(BM_openwidenativefile_fresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_savelargenativefile(benchmark::State &state) {
    const std::string in = benchfile("zorv_bench_large_in.dat");
    const std::string path = benchfile("zorv_bench_large_save.dat");
    writefile(in, tabletext(true));
    Tdocument d;
    if (!opentable(in, d)) {
        state.SkipWithError("the table did not read");
        return;
    }
    std::filesystem::remove(in);
    // growth_MB is what a save takes beyond the sheet (the text is made and
    // written a block at a time, never held whole), cpu_s its CPU seconds
    // of all threads: on one core (taskset -c 0) beside fwrite's cpu_s of
    // largefile_anchor.R write, pinned the same way.
    const double setup = statusmegabytes("VmRSS");
    resetpeak();
    measuregrowth(state, [&] {
        if (!savenative(d, path))
            state.SkipWithError("the file could not be written");
    });
    state.counters["peakMB"] = statusmegabytes("VmHWM");
    state.counters["setupMB"] = setup;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_savelargenativefile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Importing the table as tab-separated text with names in its first line, as
// the import window does: the bytes, the text, its lines, the emptied sheet.
void BM_importlargetextfile(benchmark::State &state) {
    const std::string path = benchfile("zorv_bench_large_import.txt");
    writefile(path, tabletext(false));
    const double setup = statusmegabytes("VmRSS");
    resetpeak();
    for (auto _ : state) {
        auto d = std::make_unique<Tdocument>();
        std::string bytes;
        Treadfailure failure;
        if (!readwholefile(path, bytes, datafilebound(), failure)) {
            state.SkipWithError("the file could not be read");
            break;
        }
        const std::vector<std::string> lines = splittextlines(decodefiletext(std::move(bytes)));
        initializesheet(d->sheet);
        importtextlines(d->sheet, lines, firstdatacol, colnamerow, Tseparator::tab);
        if (d->sheet.rowcount() != tablerows + firstdatarow) {
            state.SkipWithError("the table did not import");
            break;
        }
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.counters["peakMB"] = statusmegabytes("VmHWM");
    state.counters["setupMB"] = setup;
    std::filesystem::remove(path);
}
BENCHMARK(BM_importlargetextfile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Pasting the table's rows (its text as the clipboard holds it) into the
// emptied sheet at the first data cell, as Edit > Paste does.
void BM_pastelargetable(benchmark::State &state) {
    const std::string text = tabletext(false);
    const std::string_view rows = std::string_view(text).substr(text.find('\n') + 1);
    const double setup = statusmegabytes("VmRSS");
    resetpeak();
    for (auto _ : state) {
        auto d = std::make_unique<Tdocument>();
        initializesheet(d->sheet);
        if (pastetext(d->sheet, firstdatacol, firstdatarow, rows) != tablerows * tablecols) {
            state.SkipWithError("the table did not paste");
            break;
        }
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.counters["peakMB"] = statusmegabytes("VmHWM");
    state.counters["setupMB"] = setup;
}
BENCHMARK(BM_pastelargetable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A sheet of 1,000,000 rows of mixed cells (numbers, numeric texts that are
// no shortest form, "?", empty cells, names, a line break) written, read and
// written again: the two files must be the same bytes and every cell the same
// text.
void BM_mixedsheetroundtrip(benchmark::State &state) {
    static const char *const mixed[] = {"3.25", "1.50", "?", "", "Taxon A", "1e5", "-7", "0,5",
                                        "", "2E-7", "1.5E20", "12", "x\ny", "0.1", "\"q\"", ".5"};
    Tdocument d;
    initializesheet(d.sheet);
    d.sheet.setrowcount(tablerows + firstdatarow);
    d.sheet.setcolcount(firstdatacol + 4);
    d.sheet.beginupdate();
    for (int r = firstdatarow; r < tablerows + firstdatarow; ++r) {
        d.sheet.setcell(firstdatacol, r, mixed[r % 16]);
        d.sheet.setcell(firstdatacol + 1, r, std::to_string(r) + "." + std::to_string(r % 10));
        d.sheet.setcell(firstdatacol + 2, r, std::to_string(r * 0.001));
        d.sheet.setcell(firstdatacol + 3, r, mixed[(r * 7) % 16]);
    }
    d.sheet.endupdate();
    fixgrid(d.sheet);
    for (auto _ : state) {
        const std::string once = writezorvtext(d);
        Tdocument back;
        initializesheet(back.sheet);
        std::string msg;
        if (readzorvfile(once, back, msg) != 0 || writezorvtext(back) != once) {
            state.SkipWithError("the sheet did not come back byte for byte");
            break;
        }
        for (int c = firstdatacol; c < firstdatacol + 4; ++c)
            for (int r = firstdatarow; r < tablerows + firstdatarow; ++r)
                if (back.sheet.cell(c, r) != d.sheet.cell(c, r)) {
                    state.SkipWithError("a cell came back with another text");
                    return;
                }
    }
}
BENCHMARK(BM_mixedsheetroundtrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A header and a row whose last cell runs on in megabytes of NUL bytes with
// no line end, as a crash leaves a file extended but never written: opened
// from the disk as File > Open does (range(1) 1), and read whole as text and
// parsed (0), at 10, 20, 40 and 80 MB. The disk reading reads each byte a
// few times however long its one line is, so it grows as the whole reading
// does, in proportion to the size (anchor: bench/largefile_anchor.R nul, R
// reading the same bytes with readBin and finding their line ends).
void BM_opennulfile(benchmark::State &state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const bool disk = state.range(1) == 1;
    const std::string path = benchfile("zorv_bench_nul.dat");
    writefile(path, ":\t\t\t-\t\r\n\t\t\tV1\t\r\nBlack\tDot\t1\t" + std::string(megabytes << 20, '\0'));
    for (auto _ : state) {
        auto d = std::make_unique<Tdocument>();
        bool read = false;
        if (disk) {
            read = opennative(path, *d);
        } else {
            std::string bytes;
            Treadfailure failure;
            initializesheet(d->sheet);
            std::string msg;
            read = readwholefile(path, bytes, datafilebound(), failure) && readzorvfile(decodefiletext(std::move(bytes)), *d, msg) == 0;
        }
        if (!read || d->sheet.cell(firstdatacol, firstdatarow).size() != (megabytes << 20)) {
            state.SkipWithError("the file did not read");
            break;
        }
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(megabytes);
    std::filesystem::remove(path);
}
BENCHMARK(BM_opennulfile)
    ->ArgsProduct({{10, 20, 40, 80}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(3);

} // namespace
