// Regular interpolation of an uneven series: each method alone on
// M = newM = 50,000 points (linear in M + newM, shown by the complexity fit
// over a range of sizes), and the whole Apply of 5 columns including the
// sheet writes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "sheet/regularinterp.h"
#include "sheet/sheetdisplay.h"

namespace {

// M uneven positions, shuffled, and `columns` - 1 value columns, as the
// window extracts them.
Tmyarray randomarray(int M, int columns) {
    std::mt19937 gen(20261212);
    std::uniform_real_distribution<double> step(0.5, 1.5), value(-100, 100);
    Tmyarray a;
    a.numrows = M;
    a.numcolumns = columns;
    a.firstrow = firstdatarow;
    a.arr.setlength(M + 1, columns + 1);
    a.datacolnums.setlength(columns + 1);
    for (int j = 1; j <= columns; ++j)
        a.datacolnums[j] = firstdatacol + j - 1;
    double x = 0;
    for (int i = 1; i <= M; ++i) {
        x += step(gen);
        a.arr[i][1] = x;
        for (int j = 2; j <= columns; ++j)
            a.arr[i][j] = value(gen);
    }
    // Rows out of order, as a depth series typed by hand might be.
    for (int i = M; i > 1; --i) {
        const int k = 1 + static_cast<int>(gen() % static_cast<unsigned>(i));
        for (int j = 1; j <= columns; ++j)
            std::swap(a.arr[i][j], a.arr[k][j]);
    }
    return a;
}

Tinterpseries randomseries(int M, int columns) {
    Tinterpseries s;
    std::string message;
    openseries(randomarray(M, columns), s, message);
    return s;
}

Tinterprequest samecount(const Tinterpseries &s, Tinterpmethod m) {
    Tinterprequest r;
    r.method = m;
    r.newM = s.M;
    r.newdt = (s.xvals[s.M] - s.xvals[1]) / (s.M - 1);
    return r;
}

void resamplebench(benchmark::State &state, Tinterpmethod m) {
    const int M = static_cast<int>(state.range(0));
    const Tinterpseries s = randomseries(M, 2);
    const Tinterprequest r = samecount(s, m);
    TarrayDD out;
    std::string message;
    for (auto _ : state) {
        resample(s, r, out, message);
        benchmark::DoNotOptimize(out[1][2]);
    }
    state.SetComplexityN(2 * M);
}

void BM_InterpNearest(benchmark::State &state) { resamplebench(state, Tinterpmethod::nearest); }
void BM_InterpLinear(benchmark::State &state) { resamplebench(state, Tinterpmethod::linear); }
void BM_InterpQuadratic(benchmark::State &state) { resamplebench(state, Tinterpmethod::quadratic); }
void BM_InterpAntialiasing(benchmark::State &state) { resamplebench(state, Tinterpmethod::antialiasing); }
BENCHMARK(BM_InterpNearest)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpLinear)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpQuadratic)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpAntialiasing)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Linear with the sorting of the shuffled positions included, as a call of
// R's approx(x, y, xout) sorts them too: M = newM = 50,000.
void BM_InterpLinearWithSort(benchmark::State &state) {
    const Tmyarray a = randomarray(50000, 2);
    Tinterpseries s;
    TarrayDD out;
    std::string message;
    for (auto _ : state) {
        openseries(a, s, message);
        resample(s, samecount(s, Tinterpmethod::linear), out, message);
        benchmark::DoNotOptimize(out[1][2]);
    }
}
BENCHMARK(BM_InterpLinearWithSort)->Unit(benchmark::kMillisecond);

// Apply on positions and 4 value columns (5 selected columns) of 50,000 rows:
// resampling plus emptying and writing 250,000 cells.
void BM_InterpApply5Columns(benchmark::State &state) {
    const int M = 50000;
    const Tinterpseries s = randomseries(M, 5);
    const Tinterprequest r = samecount(s, Tinterpmethod::linear);
    Tsheet sheet;
    initializesheet(sheet);
    sheet.setrowcount(firstdatarow + M);
    std::string message;
    for (auto _ : state)
        benchmark::DoNotOptimize(applyinterpolation(sheet, s, r, message));
    state.SetItemsProcessed(state.iterations() * 5LL * M);
}
BENCHMARK(BM_InterpApply5Columns)->Unit(benchmark::kMillisecond);

} // namespace
