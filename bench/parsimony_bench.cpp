// Parsimony searches. Exhaustive: every tree of 10 taxa (2,027,025) and of 12
// (654,729,075, the most the window allows) on 20 informative characters,
// serial and split over the cores; the time per tree should stay flat and so
// should memory. Branch and bound at 17 taxa (the most allowed) and SPR at
// 250 taxa x 100 characters with 10 addition sequences, the duplicate test
// against up to 10,000 kept trees included, on data evolved along a random
// tree (as phangorn's simSeq does). No R routine runs these searches the same
// way: the figures are time and peak memory.
// peak_MB is the process's peak resident size (one benchmark per process).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "multivariate/parsimony.h"
#include "multivariate/parsimonytrees.h"
#include "platform/rtlrandom.h"

namespace {

struct Tlcg {
    uint64_t s;
    int draw(int range) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((s >> 33) % static_cast<uint64_t>(range));
    }
};

// n taxa by m characters with states 0..k-1 evolved along a random tree: each
// character starts in a random state at the root and changes on an edge with
// probability 1 in `change`, to a random other state.
TarrayDD simulated(int n, int m, int k, int change, uint64_t seed) {
    Tlcg g{seed};
    // A random rooted tree: random pairs of clusters joined; node ids 1..n
    // are the taxa, the joins n+1..2n-1.
    std::vector<int> parent(static_cast<std::size_t>(2 * n), 0), open;
    for (int i = 1; i <= n; ++i)
        open.push_back(i);
    int next = n + 1;
    while (open.size() > 1) {
        const int a = g.draw(static_cast<int>(open.size()));
        const int na = open[static_cast<std::size_t>(a)];
        open.erase(open.begin() + a);
        const int b = g.draw(static_cast<int>(open.size()));
        parent[static_cast<std::size_t>(na)] = next;
        parent[static_cast<std::size_t>(open[static_cast<std::size_t>(b)])] = next;
        open[static_cast<std::size_t>(b)] = next++;
    }
    const int root = next - 1;
    TarrayDD x(n + 1, m + 1);
    std::vector<int> state(static_cast<std::size_t>(2 * n), 0);
    for (int c = 1; c <= m; ++c) {
        // Parents have higher ids than their children: top down is descending.
        state[static_cast<std::size_t>(root)] = g.draw(k);
        for (int v = root - 1; v >= 1; --v) {
            int s = state[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
            if (g.draw(change) == 0)
                s = (s + 1 + g.draw(k - 1)) % k;
            state[static_cast<std::size_t>(v)] = s;
        }
        for (int i = 1; i <= n; ++i)
            x[i][c] = state[static_cast<std::size_t>(i)];
    }
    return x;
}

// Random data with `informative` informative characters (states 0..3).
Tparsdata informative(int n, int informative, uint64_t seed) {
    Tlcg g{seed};
    TarrayDD x(n + 1, informative + 1);
    Tparsdata d;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (int i = 1; i <= n; ++i)
            for (int c = 1; c <= informative; ++c)
                x[i][c] = g.draw(4);
        prepareparsdata(x, n, informative, d);
        if (d.Nred == informative)
            break;
    }
    return d;
}

void peak(benchmark::State &state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

int cores() {
    const unsigned hc = std::thread::hardware_concurrency();
    return hc == 0 ? 1 : static_cast<int>(hc);
}

// Runs the search of the settings, the shuffles drawn from seed 0, and
// reports what it did.
void runsearch(benchmark::State &state, const Tparsdata &d, const Tparssettings &s) {
    Tparsresult r;
    for (auto _ : state) {
        Trunhooks h;
        h.randomindex = [stream = Trtlstream{}](int32_t range) mutable { return stream.draw(range); };
        r = parsimonysearch(d, s, h);
        benchmark::DoNotOptimize(r.numtrees);
    }
    state.counters["evaluated"] = static_cast<double>(r.numtrees);
    state.counters["ns_per_tree"] =
        benchmark::Counter(static_cast<double>(r.numtrees) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["shortest"] = r.shortest;
    state.counters["kept"] = r.numshortest;
    state.counters["informative"] = d.Nred;
    peak(state);
}

void BM_parsimony_exhaustive(benchmark::State &state) {
    const Tparsdata d = informative(static_cast<int>(state.range(0)), 20, 7);
    Tparssettings s;
    s.threads = state.range(1) == 0 ? cores() : 1;
    state.counters["threads"] = s.threads;
    runsearch(state, d, s);
}
// Arguments: taxa, serial (1) or split over the cores (0).
BENCHMARK(BM_parsimony_exhaustive)->Args({10, 1})->Args({10, 0})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_parsimony_exhaustive)->Args({12, 0})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_parsimony_branchbound(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    // A change on one edge in range(1): about 2 (16) or 4 (8) changes per
    // character over the tree's 32 edges.
    const TarrayDD x = simulated(n, 60, 4, static_cast<int>(state.range(1)), 17);
    Tparsdata d;
    prepareparsdata(x, n, 60, d);
    Tparssettings s;
    s.algo = Tparsalgo::branchbound;
    runsearch(state, d, s);
}
BENCHMARK(BM_parsimony_branchbound)->Args({17, 16})->Args({17, 8})->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_parsimony_spr(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0)), m = 100;
    // A change on one edge in range(2): about 12 (40) or 1 (500) changes
    // per character over the tree's 498 edges. With one change per
    // character the groups leave most of the tree unresolved: many equally
    // short trees, so the kept list fills to 10,000 through the duplicate test.
    const TarrayDD x = simulated(n, m, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), 250);
    Tparsdata d;
    prepareparsdata(x, n, m, d);
    Tparssettings s;
    s.algo = Tparsalgo::spr;
    s.reorderings = 9;
    runsearch(state, d, s);
}
// Arguments: taxa, states, 1 / change probability.
BENCHMARK(BM_parsimony_spr)->Args({250, 4, 40})->Args({250, 2, 500})->Unit(benchmark::kSecond)->Iterations(1);

// The bootstrap: 100 replicates of branch and bound at 12 taxa on 60
// characters evolved along a random tree (parsimony_anchor.R runs the same
// work with phangorn's bootstrap.phyDat and bab).
void BM_parsimony_bootstrap(benchmark::State &state) {
    const int n = 12;
    const TarrayDD x = simulated(n, 60, 4, 8, 23);
    Tparsdata d;
    prepareparsdata(x, n, 60, d);
    Tparssettings s;
    s.algo = Tparsalgo::branchbound;
    Tparsboot b;
    for (auto _ : state) {
        Trunhooks h;
        h.randomindex = [stream = Trtlstream{}](int32_t range) mutable { return stream.draw(range); };
        b = parsbootstrap(d, s, 100, h);
        benchmark::DoNotOptimize(b.counts.size());
    }
    state.counters["groups"] = static_cast<double>(b.counts.size());
    peak(state);
}
BENCHMARK(BM_parsimony_bootstrap)->Unit(benchmark::kMillisecond)->Iterations(1);

// The tree view of a 250-taxon tree on 100 characters: states, branch
// lengths, ensemble indices and the consistency index of every character.
void BM_parsimony_treeview(benchmark::State &state) {
    const int n = 250, m = 100;
    const TarrayDD x = simulated(n, m, 4, 40, 250);
    Tparsdata d;
    prepareparsdata(x, n, m, d);
    Tparssettings s;
    s.algo = Tparsalgo::nni;
    s.reorderings = 0;
    Trunhooks h;
    h.randomindex = [stream = Trtlstream{}](int32_t range) mutable { return stream.draw(range); };
    const Tparsresult r = parsimonysearch(d, s, h);
    double ci = 0;
    for (auto _ : state) {
        const Tparstreeview v = parstreeview(d, r.forest[0], false);
        for (int c = 1; c <= d.Nred; ++c)
            ci += parscharindex(d, v, c, false).ci;
        benchmark::DoNotOptimize(ci);
    }
    peak(state);
}
BENCHMARK(BM_parsimony_treeview)->Unit(benchmark::kMillisecond);

} // namespace
