// The hierarchical clustering window's work on M = 2000 rows of 50 columns
// (paired group, Euclidean): one-way (the tree, the cophenetic correlation
// and the dendrogram's objects) and two-way (both trees and 100,000 value
// texts), each then painted as the window shows it: the first paint of the
// part a 391 x 380 scroll area shows of the full-size picture, and one
// repaint after a scroll. No R routine draws this; the computation's anchor
// is R hclust(dist(X), "average") (bench/cluster_anchor.R).
// peak_MB is the process's peak resident size (one benchmark per process).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QImage>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "guiapp.h"
#include "multivariate/clustertree.h"
#include "multivariate/dendrogram.h"
#include "platform/dialogs.h"

namespace {

Tmyarray selection(int M, int N) {
    uint64_t s = 88172645463325252ULL;
    Tmyarray a;
    a.numrows = M;
    a.numcolumns = N;
    a.arr = TarrayDD(M + 1, N + 1);
    a.group1nums.setlength(M + 1);
    a.rowcolors.setlength(M + 1);
    for (int i = 1; i <= M; ++i) {
        for (int j = 1; j <= N; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            a.arr[i][j] = static_cast<double>((s >> 33) % 100000) / 1000.0;
        }
        a.rownames.push_back("sample " + std::to_string(i));
        a.group1nums[i] = 1;
        a.rowcolors[i] = 0xFF000000u;
    }
    for (int j = 1; j <= N; ++j) {
        a.colnames.push_back("taxon " + std::to_string(j));
        a.datatypes.push_back("-");
    }
    return a;
}

void peak(benchmark::State &state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The window's sizes: the picture at least 9 M + 100 wide (one-way), or
// 2 matrixwidth + scale + label width + 50 by 24 N + 100 (two-way).
struct Tpicture {
    QImage shown{391, 380, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&shown, nullptr, nullptr);
    Tpicture() {
        grc->frame = false;
        grc->nohorizaxis = true;
        grc->filledpoly = true;
    }
    void size(int W, int H) {
        grc->pagewidth = W;
        grc->pageheight = std::max(H, 380);
        setscale(*grc);
    }
    void paintat(double left, double top) {
        grc->pageleft = left;
        grc->pagetop = top;
        drawgraph(*grc);
    }
};

double mssince(std::chrono::steady_clock::time_point &t) {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - t).count();
    t = now;
    return ms;
}

// Times of the phases of one run, as counters: the trees (with the
// similarity matrices and the cophenetic correlation), the drawing's
// objects, the first paint and one scroll repaint.
void run(benchmark::State &state, bool twoway) {
    ensureguiapp();
    Trecordingdialogs quiet;
    setdialogs(&quiet);
    const int M = 2000, N = 50;
    const Tmyarray a = selection(M, N);
    Tclusteroptions o;
    o.twoway = twoway;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        Tpicture p;
        Tclusterresult r = clusterrun(a, o, nullptr);
        state.counters["trees_ms"] = mssince(t);
        p.size(391, 380);
        int W = 9 * M + 100, H = 380;
        if (twoway) {
            double labelwidth = 0, matrixwidth = 0;
            plotpagetwoway(*p.grc, *r.root, *r.root2, a.arr, M, N, labelwidth, matrixwidth);
            W = static_cast<int>(2 * matrixwidth + std::trunc(p.grc->scalex) + labelwidth + 50);
            H = 24 * N + 100;
        } else {
            Tdendrogramoptions d;
            d.leaflevel = r.leaflevel;
            std::vector<int32_t> qpermut;
            plotpage(*p.grc, *r.root, M, d, qpermut);
        }
        p.size(W, H);
        state.counters["objects_ms"] = mssince(t);
        p.paintat(0, 0);
        state.counters["firstpaint_ms"] = mssince(t);
        p.paintat(W / 3.0, H / 3.0);
        state.counters["scroll_ms"] = mssince(t);
        state.counters["objects"] = static_cast<double>(p.grc->grobjects.size());
        state.counters["width_px"] = W;
        benchmark::DoNotOptimize(r.cophenetic);
    }
    setdialogs(nullptr);
    peak(state);
}

void BM_cluster_oneway(benchmark::State &state) { run(state, false); }
void BM_cluster_twoway(benchmark::State &state) { run(state, true); }

} // namespace

BENCHMARK(BM_cluster_oneway)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_cluster_twoway)->Unit(benchmark::kMillisecond)->Iterations(1);
