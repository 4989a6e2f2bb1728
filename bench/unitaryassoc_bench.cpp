// The unitary associations run from the cliques on: the clique superposition
// matrix, the removal of cycles (with its pass count), the longest path with
// the placement of the other cliques, and the construction of the
// associations. First on the cliques of a run over 300 taxa in 30 sections of
// 40 samples in which every taxon's range is shifted at random per section
// (so that sections disagree), then on made-up clique sets of 200, 400 and
// 800 cliques over 2 C taxa, one taxon superposition in 500 reversed,
// to show the growth in C; the whole run and the clique matrix on 100, 200,
// 400 and 800 taxa of such sections, to show the growth in taxa. The
// removal of cycles also alone on 200 taxa in 30
// sections as the sections disagree more and more (BM_UnitaryCyclesNoisy:
// ranges shifted per section, then stray finds).
// No other implementation of the method exists to anchor them; the clique
// matrix's weighing is anchored by the same sums as matrix products in R
// (unitaryassoc_anchor.R) on the cliques the benchmark writes out.
// Counters: growth_MB, the rise of the peak resident size during one call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sheet/extraction.h"
#include "stratigraphy/unitary.h"
#include "stratigraphy/unitaryassoc.h"
#include "stratigraphy/unitaryrun.h"
#include "benchmemory.h"

namespace {

struct Tcliqueset {
    Tunitarydata d;
    int32_t n = 0;
};

// taxa in 30 sections of 40 samples made up from the seed: each taxon's
// span moved in each section by up to shift/2 either way and, where stray
// is given, besides the occurrences within the spans a taxon found in any
// sample with the probability *stray (reworked or misidentified specimens).
// Without either every section agrees.
Tmyarray madeuparray(int taxa, uint64_t seed, double shift, std::optional<double> stray) {
    constexpr int sections = 30, samples = 40;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Tmyarray a;
    a.numrows = sections * samples;
    a.numcolumns = taxa;
    a.arr = TarrayDD(a.numrows + 1, taxa + 1);
    a.group1nums = TarrayI(a.numrows + 1);
    a.numgroups = 1;
    a.numgroups1 = sections;
    std::vector<double> first(taxa + 1), last(taxa + 1);
    for (int t = 1; t <= taxa; ++t) {
        a.colnames.push_back("t" + std::to_string(t));
        first[t] = u(rng);
        last[t] = std::min(1.0, first[t] + 0.03 + 0.1 * u(rng));
    }
    for (int k = 1; k <= sections; ++k) {
        a.group1names.push_back("S" + std::to_string(k));
        std::vector<double> age, moved(taxa + 1);
        for (int l = 0; l < samples; ++l)
            age.push_back(u(rng));
        std::sort(age.begin(), age.end());
        for (int t = 1; t <= taxa; ++t)
            moved[t] = shift * (u(rng) - 0.5);
        for (int l = 0; l < samples; ++l) {
            const int r = (k - 1) * samples + l + 1;
            a.rownames.push_back("s" + std::to_string(k) + "_" + std::to_string(l + 1));
            a.group1nums[r] = k;
            for (int t = 1; t <= taxa; ++t) {
                const double x = age[l] - moved[t];
                const bool inspan = x >= first[t] && x <= last[t] && u(rng) < 0.5;
                // No draw for strays where none are asked: the sets stay
                // those the figures were measured on.
                a.arr[r][t] = inspan || (stray && u(rng) < *stray) ? 1.0 : 0.0;
            }
        }
    }
    return a;
}

// The same sections and the run's steps to the cliques.
Tcliqueset madeupsections(int taxa, uint64_t seed, double shift, std::optional<double> stray) {
    const Tmyarray a = madeuparray(taxa, seed, shift, stray);
    Tcliqueset s;
    s.n = taxa;
    buildsamplelevels(s.d, a, {});
    for (levelT &lv : s.d.BGA)
        lv.origtaxa = lv.taxa;
    fillranges(s.d, taxa);
    local_maximal_horizons(s.d);
    residual_maximal_horizons(s.d);
    makematrix_A_fast(s.d, newhardsuperposgrid(), a.colnames, taxa, {});
    maximal_cliques(s.d, taxa, {});
    return s;
}

// 300 taxa, spans moved by up to 0.05 in each section.
Tcliqueset fromsections() {
    return madeupsections(300, 122, 0.1, std::nullopt);
}

// The clique matrix of a run over 200 taxa, spans moved by up to shift/2,
// strays with the probability stray.
Tcliqueset noisysections(double shift, double stray) {
    Tcliqueset s = madeupsections(200, 143, shift, stray);
    makematrix_h(s.d, s.n);
    return s;
}

// c cliques over 2c taxa placed on one time line: a clique holds about half
// the taxa living at its age; taxa whose spans overlap co-occur, the others
// are superposed, one pair in 500 the wrong way round.
Tcliqueset madeup(int32_t c) {
    const int32_t n = 2 * c;
    std::mt19937_64 rng(static_cast<uint64_t>(c));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> age(static_cast<std::size_t>(n + 1));
    for (double &x : age)
        x = u(rng);
    const double span = 8.0 / n;
    Tcliqueset s;
    s.n = n;
    s.d.BGD = TarrayII(n + 1, n + 1);
    for (int32_t x = 1; x <= n; ++x)
        for (int32_t y = x + 1; y <= n; ++y) {
            if (std::abs(age[x] - age[y]) < span) {
                s.d.BGD[x][y] = s.d.BGD[y][x] = -1;
                continue;
            }
            const bool xbelow = (age[x] < age[y]) != (u(rng) < 0.002);
            (xbelow ? s.d.BGD[x][y] : s.d.BGD[y][x]) = 1 + static_cast<int32_t>(rng() % 3);
        }
    s.d.BGDOrig = s.d.BGD;
    for (int32_t q = 1; q <= c; ++q) {
        levelT r = newlevel(1, q, 0);
        const double at = u(rng);
        for (int32_t t = 1; t <= n; ++t)
            if (std::abs(age[t] - at) < span / 2 && u(rng) < 0.5)
                includebigset(r.taxa, t);
        r.levelabel = "c" + std::to_string(q);
        s.d.BGE.push_back(r);
    }
    return s;
}

const Tcliqueset &cliqueset(int64_t which) {
    static const Tcliqueset sections = fromsections();
    static const Tcliqueset c200 = madeup(200), c400 = madeup(400), c800 = madeup(800);
    switch (which) {
    case 200: return c200;
    case 400: return c400;
    case 800: return c800;
    default: return sections;
    }
}

// The steps from the cliques, each timed alone on a copy of the record left
// by the steps before it. range(0): 0 the sections, else the made-up size.
enum Tstep { matrix, cycles, path, construction };

void runstep(benchmark::State &state, Tstep step) {
    const Tcliqueset &set = cliqueset(state.range(0));
    Tunitarydata start = set.d;
    const int32_t n = set.n;
    int32_t contradictions = 0, incycles = 0, passes = 0, uas = 0;
    if (step > matrix) {
        contradictions = makematrix_h(start, n);
        Tunitaryfeedback f;
        f.status = [&](const std::string &) { ++passes; };
        incycles = connexe(start, n, f);
    }
    if (step > cycles && maximumpath(start, n, 0) != 0)
        state.SkipWithError("no path");
    if (step > path)
        continuity(start, n);
    double growth = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Tunitarydata d = start;
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = statusmegabytes("VmRSS");
        state.ResumeTiming();
        switch (step) {
        case matrix: contradictions = makematrix_h(d, n); break;
        case cycles: {
            int32_t count = 0;
            Tunitaryfeedback f;
            f.status = [&](const std::string &) { ++count; };
            incycles = connexe(d, n, f);
            passes = count;
            break;
        }
        case path: maximumpath(d, n, 0); break;
        case construction:
            continuity(d, n);
            insertedge(d, n);
            residualarcs(d, n);
            uas = static_cast<int32_t>(d.BGI.size());
            break;
        }
        state.PauseTiming();
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["cliques"] = static_cast<double>(set.d.BGE.size());
    state.counters["growth_MB"] = growth;
    if (step == matrix)
        state.counters["contradictions"] = contradictions;
    if (step == cycles) {
        state.counters["in_cycles"] = incycles;
        state.counters["passes"] = passes;
    }
    if (step == construction)
        state.counters["UAs"] = uas;
}

// The removal of cycles alone on the made-up sections: range(0) the shift in
// per cent of the time line, range(1) the stray finds per thousand samples
// (0, 0: consistent sections). The clique matrix is made once, outside the
// timing.
void BM_UnitaryCyclesNoisy(benchmark::State &state) {
    static std::map<std::pair<int64_t, int64_t>, Tcliqueset> sets;
    const std::pair<int64_t, int64_t> key{state.range(0), state.range(1)};
    auto it = sets.find(key);
    if (it == sets.end())
        it = sets.emplace(key, noisysections(static_cast<double>(key.first) / 100.0,
                                             static_cast<double>(key.second) / 1000.0))
                 .first;
    const Tcliqueset &set = it->second;
    int32_t incycles = 0, passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Tunitarydata d = set.d;
        int32_t count = 0;
        Tunitaryfeedback f;
        f.status = [&](const std::string &) { ++count; };
        state.ResumeTiming();
        incycles = connexe(d, set.n, f);
        passes = count;
    }
    state.counters["cliques"] = static_cast<double>(set.d.BGE.size());
    state.counters["in_cycles"] = incycles;
    state.counters["passes"] = passes;
}
BENCHMARK(BM_UnitaryCyclesNoisy)
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({10, 2})
    ->Args({10, 4})
    ->Args({10, 8})
    ->Unit(benchmark::kMillisecond);

// The growth in taxa: the whole run and the clique matrix alone (made from
// the cliques of that run, outside the timing) on range(0) taxa in the 30
// sections of the first set (spans moved by up to 0.05 in each section).
const Tmyarray &taxaarray(int64_t taxa) {
    static std::map<int64_t, Tmyarray> arrays;
    auto it = arrays.find(taxa);
    if (it == arrays.end())
        it = arrays.emplace(taxa, madeuparray(static_cast<int>(taxa), 122, 0.1, std::nullopt)).first;
    return it->second;
}

void BM_UnitaryRunTaxa(benchmark::State &state) {
    const Tmyarray &a = taxaarray(state.range(0));
    std::size_t cliques = 0, uas = 0;
    for (auto _ : state) {
        Tunitarydata d;
        const Tunitaryend end = unitaryrun(d, a, {}, newhardsuperposgrid(), newmarkergrid(), {});
        if (end != Tunitaryend::associations)
            state.SkipWithError("the run did not reach the associations");
        cliques = d.BGE.size();
        uas = d.BGI.size();
    }
    state.counters["cliques"] = static_cast<double>(cliques);
    state.counters["UAs"] = static_cast<double>(uas);
}
BENCHMARK(BM_UnitaryRunTaxa)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

// With ZORV_UNITARY_DUMP naming a folder, the cliques and the taxon
// superpositions of each size are written there for the R anchor
// (unitaryassoc_anchor.R): cliques_N.txt a clique a line (its taxa), bgd_N.txt
// the N x N matrix BGD a row a line.
void dumpcliqueset(const Tcliqueset &set) {
    const char *dir = std::getenv("ZORV_UNITARY_DUMP");
    if (!dir)
        return;
    const std::string n = std::to_string(set.n);
    std::ofstream cliques(std::string(dir) + "/cliques_" + n + ".txt");
    for (const levelT &q : set.d.BGE) {
        std::string line;
        for (int32_t t = 1; t <= set.n; ++t)
            if (inbigset(t, q.taxa))
                line += (line.empty() ? "" : " ") + std::to_string(t);
        cliques << line << "\n";
    }
    std::ofstream bgd(std::string(dir) + "/bgd_" + n + ".txt");
    for (int32_t x = 1; x <= set.n; ++x) {
        for (int32_t y = 1; y <= set.n; ++y)
            bgd << (y > 1 ? " " : "") << set.d.BGD[x][y];
        bgd << "\n";
    }
}

void BM_UnitaryCliqueMatrixTaxa(benchmark::State &state) {
    static std::map<int64_t, Tcliqueset> sets;
    auto it = sets.find(state.range(0));
    if (it == sets.end()) {
        it = sets.emplace(state.range(0), madeupsections(static_cast<int>(state.range(0)), 122, 0.1, std::nullopt))
                 .first;
        dumpcliqueset(it->second);
    }
    const Tcliqueset &set = it->second;
    int32_t contradictions = 0;
    std::size_t taxa = 0;
    for (const levelT &q : set.d.BGE)
        for (int32_t t = 1; t <= set.n; ++t)
            taxa += inbigset(t, q.taxa);
    for (auto _ : state) {
        state.PauseTiming();
        Tunitarydata d = set.d;
        state.ResumeTiming();
        contradictions = makematrix_h(d, set.n);
    }
    state.counters["cliques"] = static_cast<double>(set.d.BGE.size());
    state.counters["taxa_per_clique"] = set.d.BGE.empty() ? 0.0 : static_cast<double>(taxa) / set.d.BGE.size();
    state.counters["contradictions"] = contradictions;
}
BENCHMARK(BM_UnitaryCliqueMatrixTaxa)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_UnitaryCliqueMatrix(benchmark::State &state) { runstep(state, matrix); }
void BM_UnitaryCycles(benchmark::State &state) { runstep(state, cycles); }
void BM_UnitaryLongestPath(benchmark::State &state) { runstep(state, path); }
void BM_UnitaryConstruction(benchmark::State &state) { runstep(state, construction); }
BENCHMARK(BM_UnitaryCliqueMatrix)->Arg(0)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitaryCycles)->Arg(0)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitaryLongestPath)->Arg(0)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitaryConstruction)->Arg(0)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace
