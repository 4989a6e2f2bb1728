// How soon long computations hear Stop, at the sizes users bring: SIMPER of
// 10^5 samples in two groups, individual rarefaction of 20,000 taxa in 30
// samples, Mao's tau of 20,000 samples, the wavelet transform of 10^5
// points, DCA of 10^5 plots of 300 species, the modern analog distances of
// 10^4 modern and 1000 downcore samples, point alignments of 10^5 points
// and the singular values of a wide 2000 x 3000 PCA.
//
// Each run is told to stop at the first question of its hooks after 0.3 s,
// as the window's Stop does. The counters: stop_ms, from that answer to the
// run's return (what Stop waits for); gap_ms, the longest time without a
// question (the start and the return counted); percent, the per cent
// reported last, and whole_s, the whole run's time that it implies (0.3 s
// over that share): before the run asked its hooks, Stop waited that long.
// No anchor: the aim is under half a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "diversity/rarefaction.h"
#include "fitting/abundance.h"
#include "fitting/logspiral.h"
#include "fitting/speciespack.h"
#include "linear/linregress.h"
#include "multivariate/manova.h"
#include "multivariate/multinorm.h"
#include "multivariate/pairhotel.h"
#include "multivariate/mat.h"
#include "multivariate/simper.h"
#include "numlib/eigen.h"
#include "numlib/lapack.h"
#include "numlib/svd.h"
#include "ordination/cabfac.h"
#include "ordination/dca.h"
#include "ordination/pcocompute.h"
#include "ordination/discriminant.h"
#include "spatial/alignments.h"
#include "spatial/nearestneighbour.h"
#include "spatial/spherical.h"
#include "timeseries/markov.h"
#include "timeseries/mtspectrum.h"
#include "timeseries/wavelet.h"

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A generator of whole numbers, the same on every run.
struct Tlcg {
    uint64_t s = 88172645463325252ULL;
    uint64_t next(uint64_t n) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return (s >> 33) % n;
    }
};

// Runs work with hooks that say stop at their first question after 0.3 s
// and sets the counters.
void measure(benchmark::State &state, const std::function<void(const Trunhooks &)> &work) {
    double stopms = 0, gapms = 0, whole = 0;
    int percent = -1;
    for (auto _ : state) {
        const double start = now();
        double last = start, stoppedat = 0;
        double gap = 0;
        Trunhooks hooks;
        hooks.progress = [&](int p) {
            const double t = now();
            gap = std::max(gap, t - last);
            last = t;
            if (p >= 0)
                percent = p;
            if (t - start < 0.3)
                return true;
            if (stoppedat == 0)
                stoppedat = t;
            return false;
        };
        work(hooks);
        const double end = now();
        gap = std::max(gap, end - last);
        stopms = stoppedat > 0 ? 1000 * (end - stoppedat) : -1;
        gapms = 1000 * gap;
        whole = percent > 0 ? (stoppedat - start) * 100.0 / percent : -1;
    }
    state.counters["stop_ms"] = stopms;
    state.counters["gap_ms"] = gapms;
    state.counters["percent"] = percent;
    state.counters["whole_s"] = whole;
}

Tmyarray grouped(int m, int n, int groups, uint64_t range) {
    Tmyarray a;
    a.numrows = m;
    a.numcolumns = n;
    a.arr = TarrayDD(m + 1, n + 1);
    a.group1nums = TarrayI(m + 1);
    Tlcg g;
    for (int i = 1; i <= m; ++i) {
        a.group1nums[i] = (i - 1) % groups + 1;
        for (int j = 1; j <= n; ++j)
            a.arr[i][j] = static_cast<double>(g.next(range));
    }
    a.numgroups = 1;
    a.numgroups1 = groups;
    for (int k = 1; k <= groups; ++k)
        a.group1names.push_back(std::to_string(k));
    for (int j = 1; j <= n; ++j)
        a.colnames.push_back("t" + std::to_string(j));
    return a;
}

TarrayDD counts(int rows, int cols, uint64_t range, double fill) {
    TarrayDD d(rows + 1, cols + 1);
    Tlcg g;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            d[i][j] = static_cast<double>(g.next(1000)) < fill * 1000 ? 1 + static_cast<double>(g.next(range)) : 0;
    return d;
}

void BM_StopSimper(benchmark::State &state) {
    const Tmyarray a = grouped(100000, 100, 2, 50);
    measure(state, [&](const Trunhooks &hooks) {
        Tsimperresult r;
        simpercompute(a, Tsimperoptions{}, r, hooks);
    });
}
BENCHMARK(BM_StopSimper)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopRarefaction(benchmark::State &state) {
    const TarrayDD x = counts(20000, 30, 100, 0.7);
    measure(state, [&](const Trunhooks &hooks) {
        Trarefaction r;
        individualrarefaction(x, 20000, 30, false, 0, r, hooks);
    });
}
BENCHMARK(BM_StopRarefaction)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopMaotau(benchmark::State &state) {
    const TarrayDD x = counts(30, 20000, 5, 0.3);
    measure(state, [&](const Trunhooks &hooks) {
        TarrayE tau, sigma;
        samplerarefaction(x, 30, 20000, tau, sigma, hooks);
    });
}
BENCHMARK(BM_StopMaotau)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopWavelet(benchmark::State &state) {
    const int n = 100000;
    TarrayE y(n + 1);
    for (int i = 1; i <= n; ++i)
        y[i] = std::sin(i * 0.01) + std::sin(i * 0.0007) + 0.1 * std::cos(i * 1.3);
    const int J = waveletscalecount(n), npad = waveletpadding(n);
    TarrayDD re(n + 1, J + 1), im(n + 1, J + 1);
    TarrayE scale(J + 1), period(J + 1), coi(n + 1);
    measure(state, [&](const Trunhooks &hooks) {
        WAVELET(n, y, 1.0, morlet, 6, 2.0, 0.0625, J, npad, re, im, scale, period, coi, 0, hooks);
    });
}
BENCHMARK(BM_StopWavelet)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopDca(benchmark::State &state) {
    const TarrayDD x = counts(100000, 300, 9, 0.3);
    measure(state, [&](const Trunhooks &hooks) { dcacompute(x, 100000, 300, Tdcaoptions{}, hooks); });
}
BENCHMARK(BM_StopDca)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopMatDistances(benchmark::State &state) {
    Tmatdata d;
    d.ntax = 100;
    d.nmod = 10000;
    d.npal = 1000;
    d.modernarr = TarrayDD(d.nmod + 1, d.ntax + 1);
    d.palarr = TarrayDD(d.npal + 1, d.ntax + 1);
    d.env = TarrayE(d.nmod + 1);
    Tlcg g;
    for (TarrayDD *a : {&d.modernarr, &d.palarr})
        for (int i = 1; i < a->length(); ++i)
            for (int t = 1; t <= d.ntax; ++t)
                (*a)[i][t] = static_cast<double>(g.next(100)) / (100.0 * d.ntax);
    measure(state, [&](const Trunhooks &hooks) {
        Tmatdistances out;
        matnewdistance(d, Tmatmeasure::sqrdchord, out, 0, hooks);
    });
}
BENCHMARK(BM_StopMatDistances)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopAlignments(benchmark::State &state) {
    const int n = 100000;
    TarrayE x(n + 1), y(n + 1);
    Tlcg g;
    for (int i = 1; i <= n; ++i) {
        x[i] = static_cast<double>(g.next(1000000)) / 1000;
        y[i] = static_cast<double>(g.next(1000000)) / 1000;
    }
    measure(state, [&](const Trunhooks &hooks) { pointalignments(x, y, n, 100, 0.05, true, hooks); });
}
BENCHMARK(BM_StopAlignments)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopPcaSvd(benchmark::State &state) {
    const int rows = 2000, cols = 3000;
    Tlcg g;
    TarrayDD data(rows + 1, cols + 1);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            data[i][j] = static_cast<double>(g.next(1000));
    measure(state, [&](const Trunhooks &hooks) {
        TarrayDD x = data; // the decomposition destroys its matrix
        Tthinsvd out;
        int err = 0;
        thinsvd(x, rows, cols, out, err, hooks);
    });
}
BENCHMARK(BM_StopPcaSvd)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The large decompositions told to stop a fixed time after they start, well
// inside the linear algebra library's work: stop_ms is the time from that
// moment to the return, whole_s the whole decomposition's time unstopped,
// gap_ms the longest time between its questions then (the start and the
// return counted): the longest a Stop can wait.
void measuredecomposition(benchmark::State &state, double after, const std::function<void(const Trunhooks &)> &work) {
    double stopms = 0, whole = 0, gap = 0;
    for (auto _ : state) {
        double start = now();
        double last = start;
        Trunhooks unstopped;
        unstopped.progress = [&](int) {
            gap = std::max(gap, now() - last);
            last = now();
            return true;
        };
        work(unstopped);
        gap = std::max(gap, now() - last);
        whole = now() - start;
        Trunhooks hooks;
        hooks.progress = [&](int) { return now() - start < after; };
        start = now();
        work(hooks);
        stopms = 1000 * (now() - start - after);
    }
    state.counters["stop_ms"] = stopms;
    state.counters["gap_ms"] = 1000 * gap;
    state.counters["whole_s"] = whole;
}

TarrayDD uniformmatrix(int rows, int cols) {
    Tlcg g;
    TarrayDD data(rows + 1, cols + 1);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            data[i][j] = static_cast<double>(g.next(1000));
    return data;
}

// Principal components of 2000 x 3000 (a wide selection, decomposed through
// its transpose) and a correspondence analysis of 10^4 x 500 (tall: reduced
// by a QR factorisation first).
void BM_StopSvdWide(benchmark::State &state) {
    const TarrayDD data = uniformmatrix(2000, 3000);
    measuredecomposition(state, 1.0, [&](const Trunhooks &hooks) {
        TarrayDD x = data;
        Tthinsvd out;
        int err = 0;
        thinsvd(x, 2000, 3000, out, err, hooks);
    });
}
BENCHMARK(BM_StopSvdWide)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopSvdTall(benchmark::State &state) {
    const TarrayDD data = uniformmatrix(10000, 500);
    measuredecomposition(state, 0.3, [&](const Trunhooks &hooks) {
        TarrayDD a = data;
        TarrayE w(501);
        TarrayDD v(501, 501);
        int err = 0;
        svdecomp(a, 10000, 500, w, v, err, hooks);
    });
}
BENCHMARK(BM_StopSvdTall)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Principal coordinates of 10^4 rows told to stop 5 s after it starts (in
// its eigen reduction): stop_ms from then to the return, gap_ms the longest
// time between its questions until then (the start and the return counted).
void BM_StopPcoa(benchmark::State &state) {
    const int rows = 10000, cols = 20;
    Tmyarray a;
    a.numrows = rows;
    a.numcolumns = cols;
    a.arr = uniformmatrix(rows, cols);
    for (int j = 1; j <= cols; ++j) {
        a.colnames.push_back(std::to_string(j));
        a.datatypes.push_back("-");
    }
    double stopms = 0, gap = 0;
    for (auto _ : state) {
        const double start = now();
        double last = start;
        Trunhooks hooks;
        hooks.progress = [&](int) {
            const double t = now();
            gap = std::max(gap, t - last);
            last = t;
            return t - start < 5.0;
        };
        const Tpcoresult r = pcocompute(a, {}, hooks);
        benchmark::DoNotOptimize(r.d.data());
        const double end = now();
        gap = std::max(gap, end - last);
        stopms = 1000 * (end - start - 5.0);
    }
    state.counters["stop_ms"] = stopms;
    state.counters["gap_ms"] = 1000 * gap;
}
BENCHMARK(BM_StopPcoa)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The Householder reduction of PCoA's eigen-decomposition at 10^4 rows on
// one thread (as on a busy machine), told to stop 4 s after it starts:
// gap_ms the longest time between its questions until then, the update of
// the rest after each panel whole (0) or in pieces of 1024 columns (1),
// stop_ms from the stop to the return.
void BM_StopPcoaReduction(benchmark::State &state) {
    const int n = 10000;
    TarrayDD s(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= i; ++j)
            s[i][j] = s[j][i] = std::cos(0.001 * i * j) + (i == j ? 2.0 : 0.0);
    const int saved = lapack::syr2kpiececolumns();
    lapack::setsyr2kpiececolumns(state.range(0) == 0 ? n : 1024);
    lapack::setthreads(1);
    const int savedmin = symeigenlapackmin();
    setsymeigenlapackmin(1);
    double stopms = 0, gap = 0;
    for (auto _ : state) {
        TarrayDD a = s;
        TarrayE d;
        TarrayDD z(n + 1, 11);
        int error = 0;
        const double start = now();
        double last = start;
        Trunhooks hooks;
        hooks.progress = [&](int) {
            const double t = now();
            gap = std::max(gap, t - last);
            last = t;
            return t - start < 4.0;
        };
        Tpacer pacer(hooks);
        symeigenleading(a, n, 10, d, z, error, &pacer);
        stopms = 1000 * (now() - start - 4.0);
    }
    setsymeigenlapackmin(savedmin);
    lapack::setthreads(0);
    lapack::setsyr2kpiececolumns(saved);
    state.counters["stop_ms"] = stopms;
    state.counters["gap_ms"] = 1000 * gap;
}
BENCHMARK(BM_StopPcoaReduction)->DenseRange(0, 1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The computations that heard no hooks before, at their windows' sizes
// (bench/plainrun_bench.cpp times them whole).
double stopunit(Tlcg &g) { return static_cast<double>(g.next(1000000)) / 1e6; }

Tmyarray stopgaussian(int m, int n, int groups) {
    Tmyarray a = grouped(m, n, groups, 1000);
    Tlcg g;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j)
            a.arr[i][j] += 0.001 * static_cast<double>(g.next(1000)) * j + 10.0 * a.group1nums[i];
    return a;
}

void BM_StopMultinorm(benchmark::State &state) {
    const Tmyarray a = stopgaussian(100000, 5, 1);
    measure(state, [&](const Trunhooks &hooks) {
        Tmultinormresult r;
        multinorm(a, false, r, hooks);
    });
}
BENCHMARK(BM_StopMultinorm)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopDiscriminant(benchmark::State &state) {
    const Tmyarray a = stopgaussian(100000, 100, 10);
    measure(state, [&](const Trunhooks &hooks) {
        TarrayDD B = a.arr;
        cva(B, a.numrows, a.numcolumns, a.group1nums, 10, true, hooks);
    });
}
BENCHMARK(BM_StopDiscriminant)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopManova(benchmark::State &state) {
    const Tmyarray a = stopgaussian(1000000, 30, 5);
    measure(state, [&](const Trunhooks &hooks) {
        Tmanovadata d;
        manovaprepare(a, d, hooks);
    });
}
BENCHMARK(BM_StopManova)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopLinearModels(benchmark::State &state) {
    const Tmyarray a = stopgaussian(1000000, 10, 1);
    const int which = static_cast<int>(state.range(0));
    measure(state, [&](const Trunhooks &hooks) {
        if (which == 0)
            multipleregression(a.arr, 1000000, 9, hooks);
        else if (which == 1)
            multivarregression(a.arr, 1000000, 10, hooks);
        else
            multimultiregression(a.arr, 1000000, 5, 5, hooks);
    });
}
BENCHMARK(BM_StopLinearModels)->DenseRange(0, 2)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopLogSeries(benchmark::State &state) {
    Tlcg g;
    TarrayE x(1000001);
    for (int i = 1; i <= 1000000; ++i)
        x[i] = std::floor(std::exp(6 * stopunit(g))) + 1;
    const Tabundanceranks r = abundanceranks(x, 1000000);
    measure(state, [&](const Trunhooks &hooks) { abundancefit(Tabundancemodel::logseries, r, false, hooks); });
}
BENCHMARK(BM_StopLogSeries)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopSpeciesPacking(benchmark::State &state) {
    const int M = 100000, N = 50;
    Tlcg g;
    TarrayDD a(M + 1, N + 2);
    for (int i = 1; i <= M; ++i) {
        a[i][1] = 100.0 * i / M;
        for (int t = 1; t <= N; ++t)
            a[i][t + 1] = std::floor(20 * std::exp(-std::pow(a[i][1] - 2 * t, 2) / 50) * stopunit(g) * 2);
    }
    measure(state, [&](const Trunhooks &hooks) { speciespackcompute(a, M, N, hooks); });
}
BENCHMARK(BM_StopSpeciesPacking)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopLogSpiral(benchmark::State &state) {
    const int n = 1000000;
    Tlcg g;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        const double th = 20.0 * i / n, r = std::exp(0.2 * th) * (1 + 0.01 * stopunit(g));
        x[i] = 3 + r * std::cos(th);
        y[i] = -2 + r * std::sin(th);
    }
    measure(state, [&](const Trunhooks &hooks) {
        spiralfit(x, y, n, Tspiraltype::logarithmic, spiralmaxevaluations, hooks);
    });
}
BENCHMARK(BM_StopLogSpiral)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopNearestNeighbours(benchmark::State &state) {
    const int n = 1000000;
    Tlcg g;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = stopunit(g);
        y[i] = stopunit(g);
    }
    measure(state, [&](const Trunhooks &hooks) {
        nearestneighbours(x, y, n, Tnnarea::hull, Tnnedge::wraparound, hooks);
    });
}
BENCHMARK(BM_StopNearestNeighbours)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopMarkov(benchmark::State &state) {
    const int s = 6000;
    Tlcg g;
    Tmarkovcounts c;
    c.nsyms = s;
    c.obsfreq = TarrayDD(s + 1, s + 1);
    c.obsprob = TarrayDD(s + 1, s + 1);
    c.obsrowtots = TarrayE(s + 1);
    for (int i = 1; i <= s; ++i) {
        c.states.push_back(i);
        for (int j = 1; j <= s; ++j)
            if (i != j && g.next(100) == 0)
                c.obsfreq[i][j] = 1;
        c.obsfreq[i][i % s + 1] += 1;
        for (int j = 1; j <= s; ++j)
            c.obsrowtots[i] += c.obsfreq[i][j];
        c.obsgrandtot += c.obsrowtots[i];
    }
    measure(state, [&](const Trunhooks &hooks) { markovtest(c, true, hooks); });
}
BENCHMARK(BM_StopMarkov)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopCabfac(benchmark::State &state) {
    Tlcg g;
    Tcabfaceigen e;
    e.M = 100000;
    e.N = 200;
    e.abund = TarrayDD(e.M + 1, e.N + 1);
    for (int i = 1; i <= e.M; ++i)
        for (int j = 1; j <= e.N; ++j)
            e.abund[i][j] = stopunit(g);
    cabfacunitscale(e.abund, e.M, e.N);
    measure(state, [&](const Trunhooks &hooks) {
        Tcabfaceigen copy = e;
        cabfaceigenanalysis(copy, hooks);
    });
}
BENCHMARK(BM_StopCabfac)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopKambGrid(benchmark::State &state) {
    Tlcg g;
    std::vector<spherical::Tvec3> data;
    for (int i = 0; i < 1000000; ++i) {
        const double th = std::acos(2 * stopunit(g) - 1), ph = 6.283185307179586 * stopunit(g);
        data.push_back({std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)});
    }
    measure(state, [&](const Trunhooks &hooks) {
        spherical::GridKamb(data, 3.0, 70, spherical::Tprojection::equalarea, spherical::Tsmoothing::inversearea, 0,
                            hooks);
    });
}
BENCHMARK(BM_StopKambGrid)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopPairedHotelling(benchmark::State &state) {
    Tmyarray a = stopgaussian(32, 15, 2);
    for (int i = 1; i <= 32; ++i)
        a.group1nums[i] = i <= 16 ? 1 : 2;
    measure(state, [&](const Trunhooks &hooks) {
        Tpairhotelresult r;
        pairhotel(a, r, hooks);
    });
}
BENCHMARK(BM_StopPairedHotelling)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// CABFAC's decomposition of 2000 taxa (the cross products of 600 samples)
// on one thread: (0) the one dsyevr call it was, whole_s its time, all of it
// without a question; (1) by dsyevr's steps (as cabfaceigenanalysis takes
// it), told to stop at the first question after 0.3 s (stop_ms, gap_ms as
// above).
void BM_StopCabfacEigen(benchmark::State &state) {
    Tlcg g;
    const int M = 600, N = 2000;
    TarrayDD x(M + 1, N + 1), C(N + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            x[i][j] = stopunit(g);
    cabfacunitscale(x, M, N);
    for (int i = 1; i <= M; ++i)
        for (int p = 1; p <= N; ++p)
            for (int q = 1; q <= p; ++q)
                C[p][q] += x[i][p] * x[i][q];
    for (int p = 1; p <= N; ++p)
        for (int q = 1; q < p; ++q)
            C[q][p] = C[p][q];
    lapack::setthreads(1);
    const auto decompose = [&](Tpacer *pacer) {
        TarrayDD a = C;
        TarrayE d;
        TarrayDD z(N + 1, N + 1);
        int error = 0;
        symeigen(a, N, d, z, error, pacer);
    };
    if (state.range(0) == 0) {
        double whole = 0;
        for (auto _ : state) {
            const double start = now();
            decompose(nullptr);
            whole = now() - start;
        }
        state.counters["whole_s"] = whole;
    } else {
        measure(state, [&](const Trunhooks &hooks) {
            Tpacer pacer(hooks);
            decompose(&pacer);
        });
    }
    lapack::setthreads(0);
}
BENCHMARK(BM_StopCabfacEigen)->DenseRange(0, 1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopMultitaper(benchmark::State &state) {
    const int n = 1000000;
    Tlcg g;
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = stopunit(g);
    measure(state, [&](const Trunhooks &hooks) { multitapercompute(v, n, 5, hooks); });
}
BENCHMARK(BM_StopMultitaper)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopCabfacReconstruction(benchmark::State &state) {
    Tlcg g;
    Tcabfacmodel m;
    m.N = 200;
    m.M = 1000;
    m.r = 10;
    m.k = 10;
    m.Fpca = TarrayDD(m.N + 1, m.r + 1);
    for (int p = 1; p <= m.N; ++p)
        for (int j = 1; j <= m.r; ++j)
            m.Fpca[p][j] = stopunit(g) - 0.5;
    m.abund = TarrayDD(m.M + 1, m.N + 1);
    for (int i = 1; i <= m.M; ++i)
        for (int p = 1; p <= m.N; ++p)
            m.abund[i][p] = stopunit(g);
    cabfacunitscale(m.abund, m.M, m.N);
    m.b = TarrayE(1 + (m.k * m.k + 3 * m.k) / 2 + 1, 0.1);
    const int S = 1000000;
    TarrayDD x(S + 1, m.N + 1);
    for (int i = 1; i <= S; ++i)
        for (int p = 1; p <= m.N; ++p)
            x[i][p] = stopunit(g);
    measure(state, [&](const Trunhooks &hooks) {
        TarrayE y;
        std::vector<bool> known;
        cabfacreconstruct(m, x, S, y, known, hooks);
    });
}
BENCHMARK(BM_StopCabfacReconstruction)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
