// The rearranging and transform commands and the removal of uninformative
// lines on sheets of 100,000 (and 50,000) rows x 50 columns of number texts,
// as the menu commands run them: read the selection or the filled part,
// compute, write the texts back, and take the undo snapshot (which a sheet
// this long does not get, so that call returns at once).
//
// Each iteration works on a sheet of its own, made while the clock is stopped:
// a sheet this long gets no undo snapshot, so its columns are not shared and
// a write does not copy them. peak_MB is the process's peak resident size
// (the sheet included): run one benchmark per process (--benchmark_filter) to
// read it for that one.
//
// Reference workload (R 4.x, a 100,000 x 50 matrix m of uniform numbers):
//   system.time(format(log10(m), digits = 15))   # the Log command's arithmetic and formatting
//   system.time(apply(m, 2, rank))               # Convert to ranks
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/numformat.h"
#include "sheet/extraction.h"
#include "sheet/rearrange.h"
#include "sheet/removeuninformative.h"
#include "sheet/sheetdisplay.h"
#include "sheet/transforms.h"
#include "sheet/undo.h"

namespace {

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// rows x cols data cells of positive numbers with three decimals, drawn
// from 4,096 texts; `cell` may replace a text (return nullptr to keep the
// number).
template <class Cell> Tsheet makesheet(int rows, int cols, Cell cell) {
    static const std::vector<std::string> pool = [] {
        std::vector<std::string> p;
        uint64_t state = 88172645463325252ULL;
        for (int k = 0; k < 4096; ++k) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            p.push_back(floattostr(1 + static_cast<double>(state % 1000000) / 1000.0));
        }
        return p;
    }();
    Tsheet s;
    initializesheet(s);
    s.beginupdate();
    s.setrowcount(rows + firstdatarow);
    s.setcolcount(cols + firstdatacol);
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            const char *t = cell(c, r);
            s.setcell(c + firstdatacol, r + firstdatarow, t ? std::string(t) : pool[state % pool.size()]);
        }
    s.endupdate();
    s.selectcells({firstdatacol, firstdatarow, cols + firstdatacol - 1, rows + firstdatarow - 1});
    return s;
}

Tsheet numbers(int rows, int cols) {
    return makesheet(rows, cols, [](int, int) -> const char * { return nullptr; });
}

// A sheet of the iteration's own, made while the clock is stopped.
template <class Make> Tsheet fresh(benchmark::State &state, Make make) {
    state.PauseTiming();
    Tsheet s = make();
    state.ResumeTiming();
    return s;
}

void finish(benchmark::State &state, long long cells) {
    state.counters["peak_MB"] = peakmegabytes();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * cells);
}

// The undo snapshot the menu commands take after a change.
void snapshot(const Tsheet &s) {
    std::vector<undostateT> states;
    int undopt = 0;
    benchmark::DoNotOptimize(pushsnapshot(states, undopt, s, true, Tundoview{}));
}

void runtransform(benchmark::State &state, Ttransformed (*transform)(const Tmyarray &), int cols) {
    const int rows = static_cast<int>(state.range(0));
    const auto make = [&] { return numbers(rows, cols); };
    for (auto _ : state) {
        Tsheet s = fresh(state, make);
        TmyarrayP a;
        if (!getarray(s, a, false)) {
            state.SkipWithError("no selection");
            break;
        }
        const Ttransformed t = transform(*a);
        if (!t.error.empty()) {
            state.SkipWithError(t.error.c_str());
            break;
        }
        writetransformed(s, *a, t);
        snapshot(s);
    }
    finish(state, static_cast<long long>(rows) * cols);
}

void BM_log(benchmark::State &state) { runtransform(state, logtransform, 50); }
void BM_subtractmean(benchmark::State &state) { runtransform(state, subtractmean, 50); }
void BM_ranks(benchmark::State &state) { runtransform(state, ranktransform, 50); }
void BM_rowpercentage(benchmark::State &state) { runtransform(state, rowpercentage, 50); }
void BM_rownormalize(benchmark::State &state) { runtransform(state, rownormalize, 50); }
void BM_bookstein(benchmark::State &state) { runtransform(state, booksteinfit, 50); }
// Remove trend takes at most two columns: x and y of 100,000 rows.
void BM_removetrend(benchmark::State &state) { runtransform(state, removetrend, 2); }

#define SIZES ->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_log) SIZES;
BENCHMARK(BM_subtractmean) SIZES;
BENCHMARK(BM_removetrend) SIZES;
BENCHMARK(BM_ranks) SIZES;
BENCHMARK(BM_rowpercentage) SIZES;
BENCHMARK(BM_rownormalize) SIZES;
BENCHMARK(BM_bookstein) SIZES;

// Grouped rows to multivar, two rows per group: 50,000 rows of 100 values.
void BM_grouprows(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    const auto make = [&] { return numbers(rows, 50); };
    for (auto _ : state) {
        Tsheet s = fresh(state, make);
        int maxrow = 0, maxcol = 0;
        boundgrid(s, maxrow, maxcol);
        if (grouprowstomultivar(s, maxrow, maxcol, 2) != Trearranged::done)
            state.SkipWithError("refused");
        snapshot(s);
    }
    finish(state, static_cast<long long>(rows) * 50);
}
BENCHMARK(BM_grouprows) SIZES;

// Grouped columns to multivar makes K x (data rows) columns while the sheet
// keeps its rows, so 100,000 rows cannot fit any K. The same number of cells
// laid the other way: 50 rows x 100,000 columns in groups of 1,000 columns
// give 100 rows of 50,000 values.
void BM_groupcolumns(benchmark::State &state) {
    const int cols = static_cast<int>(state.range(0));
    const auto make = [&] { return numbers(50, cols); };
    for (auto _ : state) {
        Tsheet s = fresh(state, make);
        int maxrow = 0, maxcol = 0;
        boundgrid(s, maxrow, maxcol);
        if (groupcolumnstomultivar(s, maxrow, maxcol, 1000) != Trearranged::done)
            state.SkipWithError("refused");
        snapshot(s);
    }
    finish(state, static_cast<long long>(cols) * 50);
}
BENCHMARK(BM_groupcolumns) SIZES;

// Observations to contingency table on two columns of 20 x 30 categories.
void BM_contingency(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    std::vector<std::string> codes;
    for (int k = 0; k < 30; ++k)
        codes.push_back(std::to_string(k + 1));
    const auto make = [&] {
        return makesheet(rows, 50, [&](int c, int r) -> const char * {
            return c < 2 ? codes[static_cast<std::size_t>((r * (c == 0 ? 7 : 11)) % (c == 0 ? 20 : 30))].c_str()
                         : nullptr;
        });
    };
    for (auto _ : state) {
        Tsheet s = fresh(state, make);
        s.selectcells({firstdatacol, firstdatarow, firstdatacol + 1, rows + firstdatarow - 1});
        TmyarrayP a;
        if (!getarray(s, a, false) || observationstocontingency(s, *a) != Trearranged::done)
            state.SkipWithError("refused");
        snapshot(s);
    }
    finish(state, static_cast<long long>(rows) * 50);
}
BENCHMARK(BM_contingency) SIZES;

// Stack grouped rows into columns: a group column of two groups and 49 data
// columns become two blocks of 49 columns (the sheet keeps its rows, so more
// groups would pass the build limit).
void BM_stack(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    const auto make = [&] {
        Tsheet s = makesheet(rows, 50, [](int c, int r) -> const char * {
            return c == 0 ? (r % 2 == 0 ? "a" : "b") : nullptr;
        });
        s.setcell(firstdatacol, typerow, "Group");
        return s;
    };
    for (auto _ : state) {
        Tsheet s = fresh(state, make);
        TmyarrayP a;
        if (!getarray(s, a, false) || stackgroupedrows(s, *a) != Trearranged::done)
            state.SkipWithError("refused");
        snapshot(s);
    }
    finish(state, static_cast<long long>(rows) * 50);
}
BENCHMARK(BM_stack) SIZES;

// Value pairs to matrix: columns 4 and 5 hold 30 and 20 categories.
void BM_valuepairs(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    std::vector<std::string> codes;
    for (int k = 0; k < 30; ++k)
        codes.push_back(std::string(1, 'k').append(std::to_string(k + 1)));
    const auto make = [&] {
        return makesheet(rows, 50, [&](int c, int r) -> const char * {
            return c < 2 ? codes[static_cast<std::size_t>((r * (c == 0 ? 7 : 11)) % (c == 0 ? 30 : 20))].c_str()
                         : nullptr;
        });
    };
    for (auto _ : state) {
        Tsheet s = fresh(state, make);
        int maxrow = 0, maxcol = 0;
        boundgrid(s, maxrow, maxcol);
        if (valuepairstomatrix(s, maxrow) != Trearranged::done)
            state.SkipWithError("refused");
        snapshot(s);
    }
    finish(state, static_cast<long long>(rows) * 50);
}
BENCHMARK(BM_valuepairs) SIZES;

// Remove uninformative with every test ticked: every fifth column is
// constant and goes, and then every tenth row, zero in the columns left.
void BM_removeuninformative(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    const auto make = [&] {
        return makesheet(rows, 50, [](int c, int r) -> const char * {
            if (c % 5 == 4)
                return "7";
            return r % 10 == 0 ? "0" : nullptr;
        });
    };
    const Tremoveoptions all{true, true, true, true, true, true, true, true};
    for (auto _ : state) {
        Tsheet s = fresh(state, make);
        const Tremoved r = removeuninformative(s, all);
        benchmark::DoNotOptimize(r);
        snapshot(s);
    }
    finish(state, static_cast<long long>(rows) * 50);
}
BENCHMARK(BM_removeuninformative) SIZES;

} // namespace
