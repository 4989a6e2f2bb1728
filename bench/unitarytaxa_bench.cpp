// The unitary associations taxon grids (co-occurrences, virtual edges,
// localities, diachronism, one taxon's distribution) and the clique
// statistics (with the chordless four-cycle count) on made-up runs of 150,
// 300 and 600 taxa in 30 sections of 40 horizons, 70 % of the taxon pairs
// co-occurring. The grids grow at most as N^2 x sections; the four-cycle
// count as N^4/64 word operations. No other implementation exists to anchor
// them. Counters: growth_MB, the rise of the peak resident size during one
// call; rows, the co-occurrence grid's rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "stratigraphy/unitary.h"
#include "stratigraphy/unitarytaxa.h"
#include "benchmemory.h"

namespace {

// Builds a random but repeatable run for a given number of taxa, then times the taxon grids and
// the clique statistics on it. taxarun fills a Tunitarydata and keeps it by size, so both
// benchmarks at one size read the same record and its making stays outside the timing. Each
// benchmark hands its calls to measure, which times them and records the memory growth around
// them.
struct Ttaxarun {
    Tunitarydata d;
    std::vector<std::string> names;
    int32_t n = 0;
};

// The returned reference stays valid when other sizes are added later, because std::map does not
// move its elements.
const Ttaxarun &taxarun(int32_t n) {
    static std::map<int32_t, Ttaxarun> made;
    auto it = made.find(n);
    if (it != made.end())
        return it->second;
    Ttaxarun &r = made[n];
    r.n = n;
    // The seed depends on n alone, so a size gives the same data in each run; adding, dropping or
    // reordering a draw below changes everything drawn after it.
    std::mt19937_64 rng(124 + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    constexpr int sections = 30, horizons = 40, uas = 60;
    Tunitarydata &d = r.d;
    d.numsections = sections;
    d.seclist = TarrayI(sections + 1);
    for (int s = 1; s <= sections; ++s)
        d.seclist[s - 1] = s;
    // Each taxon in 70 % of the sections over a random run of horizons.
    for (int s = 1; s <= sections; ++s)
        for (int h = 1; h <= horizons; ++h) {
            levelT l = newlevel(s, h, h);
            l.levelabel = "s" + std::to_string(s) + "h" + std::to_string(h);
            // ua1 lies in 1..60 and ua2 at most 2 above it, capped at 60: ua1 = 59 with a draw of
            // 2 gives 60, not 61.
            const int32_t ua = 1 + static_cast<int32_t>(u(rng) * uas);
            l.ua1 = ua;
            l.ua2 = std::min(uas, ua + static_cast<int32_t>(u(rng) * 3));
            d.BGB.push_back(l);
        }
    for (int32_t t = 1; t <= n; ++t) {
        r.names.push_back("t" + std::to_string(t));
        for (int s = 0; s < sections; ++s) {
            if (u(rng) >= 0.7)
                continue;
            const int first = static_cast<int>(u(rng) * horizons), length = 1 + static_cast<int>(u(rng) * 20);
            // The index relies on BGB being filled section by section: s = 2, h = 5 is element 85.
            // A run is cut at the section's end, so first = 35 with length 10 fills only horizons
            // 35 to 39.
            for (int h = first; h < std::min(horizons, first + length); ++h)
                includebigset(d.BGB[static_cast<std::size_t>(s * horizons + h)].taxa, t);
        }
    }
    // Copied only now, so that BGA holds the taxa as well.
    d.BGA = d.BGB;
    d.BGD = TarrayII(n + 1, n + 1);
    d.BGDOrig = TarrayII(n + 1, n + 1);
    d.revers = DynMatrix<uint8_t>(n + 1, n + 1);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j < i; ++j) {
            // Each pair is visited once: 70 % get -1 both ways, and the rest get 1 to 5 in one
            // direction, about 15 % each way.
            if (u(rng) < 0.7) {
                d.BGD[i][j] = d.BGD[j][i] = -1;
            } else if (u(rng) < 0.5) {
                d.BGD[i][j] = 1 + static_cast<int32_t>(u(rng) * 5);
            } else {
                d.BGD[j][i] = 1 + static_cast<int32_t>(u(rng) * 5);
            }
            // About 3.5 % of all pairs (0.7 x 0.05) thus co-occur in BGD but are superposed in
            // BGDOrig.
            d.BGDOrig[i][j] = d.BGD[i][j] == -1 && u(rng) < 0.05 ? 2 : d.BGD[i][j];
            d.revers[i][j] = d.BGDOrig[i][j] > 0 && u(rng) < 0.1;
        }
    for (int q = 0; q < n / 3; ++q) {
        levelT c = newlevel(0, q + 1, 0);
        c.levelabel = "q" + std::to_string(q + 1);
        // Draws may repeat a taxon, so a clique holds at most 20 taxa.
        for (int k = 0; k < 20; ++k)
            includebigset(c.taxa, 1 + static_cast<int32_t>(u(rng) * n));
        d.BGE.push_back(c);
    }
    for (int k = 0; k < uas; ++k) {
        levelT a = newlevel(0, k + 1, 0);
        for (int32_t t = 1; t <= n; ++t)
            if (u(rng) < 0.2)
                includebigset(a.taxa, t);
        d.BGI.push_back(a);
    }
    for (int k = 0; k < 100; ++k) {
        contraT x;
        // Clique numbers count from 1 and are bounded by BGE's size, so BGE must be filled first.
        x.cliq1 = 1 + static_cast<int32_t>(u(rng) * static_cast<double>(d.BGE.size()));
        x.cliq2 = 1 + static_cast<int32_t>(u(rng) * static_cast<double>(d.BGE.size()));
        x.ibelowj = 1 + static_cast<int32_t>(u(rng) * 9);
        x.jbelowi = 1 + static_cast<int32_t>(u(rng) * 9);
        d.contralist.push_back(x);
    }
    return r;
}

template <class F> void measure(benchmark::State &state, F work) {
    double growth = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // Writing 5 resets the peak resident size to the current one; the temporary stream closes
        // at the end of the statement, so the reset is done before the size is read.
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = statusmegabytes("VmRSS");
        state.ResumeTiming();
        work();
        state.PauseTiming();
        // The largest growth of all iterations is kept, as later ones may reuse memory already
        // held.
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["growth_MB"] = growth;
    state.counters["peak_MB"] = statusmegabytes("VmHWM");
}

void BM_UnitaryTaxaGrids(benchmark::State &state) {
    const Ttaxarun &r = taxarun(static_cast<int32_t>(state.range(0)));
    int32_t rows = 0;
    measure(state, [&] {
        // This grid lives until the end of the call while the others are freed one by one, so the
        // peak includes it together with the largest of them.
        const Tuagrid cooc = cooccurgrid(r.d, r.names);
        benchmark::DoNotOptimize(virtualedgesgrid(r.d, r.names));
        benchmark::DoNotOptimize(taxfreqgrid(r.d, r.names, {}));
        benchmark::DoNotOptimize(diachrongrid(r.d, r.names));
        benchmark::DoNotOptimize(distributiongrid(r.d, 1));
        rows = cooc.rowcount();
    });
    state.counters["rows"] = rows;
}

void BM_UnitaryCliqueStatistics(benchmark::State &state) {
    const Ttaxarun &r = taxarun(static_cast<int32_t>(state.range(0)));
    measure(state, [&] { benchmark::DoNotOptimize(statsgrid(r.d, r.n)); });
}

} // namespace

BENCHMARK(BM_UnitaryTaxaGrids)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitaryCliqueStatistics)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
