// The hierarchical clustering window's work on M = 2000 rows of 50 columns
// (paired group, Euclidean): one-way (the tree, the cophenetic correlation
// and the dendrogram's objects) and two-way (both trees and 100,000 value
// texts), each then painted as the window shows it: the first paint of the
// part a 391 x 380 scroll area shows of the full-size picture, and one
// repaint after a scroll. No R routine draws this; the computation's anchor
// is R hclust(dist(X), "average") (bench/cluster_anchor.R).
// peak_MB is the process's peak resident size (one benchmark per process).
#include <benchmark/benchmark.h>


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
#include "benchselection.h"
#include "platform/dialogs.h"

namespace {

Tmyarray selection(int M, int N) { return benchselection(M, N); }

void peak(benchmark::State &state) { benchpeak(state); }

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
