// The unitary associations run to the maximal cliques on 500 taxa in 20
// sections of 40 samples, with 10 marker beds traced in every section (the
// matrix across the beds) and without beds (the fast matrix); the range
// filling and the matrix across the beds at 10 and 20 beds; the fast matrix
// at 250, 500 and 1000 taxa. No R or Debian implementation of the method
// exists to serve as an anchor.
// Counters: growth_MB, the rise of the peak resident size during one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "sheet/extraction.h"
#include "stratigraphy/unitary.h"
#include "stratigraphy/unitaryrun.h"
#include "benchmemory.h"

namespace {

constexpr int SECTIONS = 20, SAMPLES = 40;

// Sections sampling one history: every taxon lives through a random span of
// ages and is found in a sample within its span with probability 0.3; the
// samples of a section have increasing ages downwards; each bed has an age
// and is written as the sample just above it in every section.
struct Tsections {
    Tmyarray arr;
    Tuagrid markers = newmarkergrid();
};

Tsections sections(int taxa, int beds) {
    std::mt19937_64 rng(121);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Tsections s;
    Tmyarray &a = s.arr;
    a.numrows = SECTIONS * SAMPLES;
    a.numcolumns = taxa;
    a.arr = TarrayDD(a.numrows + 1, taxa + 1);
    a.group1nums = TarrayI(a.numrows + 1);
    a.numgroups = 1;
    a.numgroups1 = SECTIONS;
    std::vector<double> first(taxa + 1), last(taxa + 1);
    for (int t = 1; t <= taxa; ++t) {
        a.colnames.push_back("t" + std::to_string(t));
        first[t] = u(rng);
        last[t] = std::min(1.0, first[t] + 0.05 + 0.3 * u(rng));
    }
    std::vector<double> bedage;
    for (int b = 0; b < beds; ++b)
        bedage.push_back((b + 0.5) / beds);
    int markerrow = 1;
    for (int k = 1; k <= SECTIONS; ++k) {
        a.group1names.push_back("S" + std::to_string(k));
        std::vector<double> age;
        for (int l = 0; l < SAMPLES; ++l)
            age.push_back(u(rng));
        std::sort(age.begin(), age.end());
        for (int l = 0; l < SAMPLES; ++l) {
            const int r = (k - 1) * SAMPLES + l + 1;
            a.rownames.push_back("s" + std::to_string(k) + "_" + std::to_string(l + 1));
            a.group1nums[r] = k;
            for (int t = 1; t <= taxa; ++t)
                a.arr[r][t] = age[l] >= first[t] && age[l] <= last[t] && u(rng) < 0.3 ? 1.0 : 0.0;
        }
        for (int b = 0; b < beds; ++b) {
            const auto above = std::lower_bound(age.begin(), age.end(), bedage[b]) - age.begin();
            if (above == 0)
                continue; // no sample above the bed in this section
            s.markers.setcell(1, markerrow, a.rownames[(k - 1) * SAMPLES + above - 1]);
            s.markers.setcell(2, markerrow, "bed" + std::to_string(b + 1));
            ++markerrow;
        }
    }
    return s;
}

// The whole run, the steps after the cliques included; range(0) 1 with the
// beds, 0 without.
void BM_UnitaryRun(benchmark::State &state) {
    static const Tsections data = sections(500, 10);
    const Tuagrid markers = state.range(0) != 0 ? data.markers : newmarkergrid();
    double growth = 0.0;
    std::size_t cliques = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // a new peak from the present size
        const double before = statusmegabytes("VmRSS");
        Tunitarydata d;
        const Tunitaryend end = unitaryrun(d, data.arr, {}, newhardsuperposgrid(), markers, {});
        if (end != Tunitaryend::associations && end != Tunitaryend::nosuperpositions)
            state.SkipWithError("the run did not reach the cliques");
        if (state.range(0) != 0 && (!d.markerlinklist || d.markerlinklist->empty()))
            state.SkipWithError("no marker links");
        cliques = d.BGE.size();
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
    }
    state.counters["growth_MB"] = growth;
    state.counters["cliques"] = static_cast<double>(cliques);
}
BENCHMARK(BM_UnitaryRun)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The levels with their marker links, ready for the range step.
Tunitarydata levels(const Tsections &s) {
    Tunitarydata d;
    buildsamplelevels(d, s.arr, {});
    setupmarkers(d, s.markers);
    makemarkerlinklist(d);
    return d;
}

// Range filling at range(0) beds.
void BM_UnitaryRanges(benchmark::State &state) {
    const Tsections data = sections(500, static_cast<int>(state.range(0)));
    const Tunitarydata start = levels(data);
    for (auto _ : state) {
        state.PauseTiming();
        Tunitarydata d = start;
        state.ResumeTiming();
        if (!fillranges(d, 500))
            state.SkipWithError("cycle");
    }
    state.counters["links"] = static_cast<double>(start.markerlinklist ? start.markerlinklist->size() : 0);
}
BENCHMARK(BM_UnitaryRanges)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The matrix across the beds at range(0) beds.
void BM_UnitaryMarkerMatrix(benchmark::State &state) {
    const Tsections data = sections(500, static_cast<int>(state.range(0)));
    Tunitarydata d = levels(data);
    fillranges(d, 500);
    local_maximal_horizons(d);
    for (auto _ : state)
        makematrix_A(d, newhardsuperposgrid(), data.arr.colnames, 500, {});
}
BENCHMARK(BM_UnitaryMarkerMatrix)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The fast matrix at range(0) taxa.
void BM_UnitaryFastMatrix(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const Tsections data = sections(n, 0);
    Tunitarydata d;
    buildsamplelevels(d, data.arr, {});
    fillranges(d, n);
    local_maximal_horizons(d);
    for (auto _ : state)
        makematrix_A_fast(d, newhardsuperposgrid(), data.arr.colnames, n, {});
}
BENCHMARK(BM_UnitaryFastMatrix)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
