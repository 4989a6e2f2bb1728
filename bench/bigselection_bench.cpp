// The windows of a big selection, run from the menu as the user runs them
// (offscreen): Plot > Graph and principal components of a sheet of 1,000,000
// rows by 10 columns, the memory of the XY graph (the scatter plot) of
// 100,000 points and of the similarity matrix of 4000 rows. The sheet is
// filled once per process, outside the timing.
//
// Counters:
//  - peak_MB: the process's peak resident size while the window opened, the
//    sheet included (the peak is reset once the sheet is filled);
//  - window_MB: that peak less the resident size before the window opened;
//  - graph_MB (scatter plot): the bytes the graph's objects hold.
// Run one benchmark per process (--benchmark_filter) so that the sheets of
// the others do not count. The anchor for the scatter plot is
// bench/scatter_anchor.R.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QMenuBar>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/mainUnit.h"
#include "graph/graphprefUnit.h"
#include "frames/plotframe.h"
#include "multivariate/similarityUnit.h"
#include "ordination/pcaUnit.h"
#include "platform/application.h"
#include "plots/graphformUnit.h"
#include "plots/graphxyUnit.h"
#include "benchmemory.h"

namespace {

// A widget application for the process, set up as the program sets up its
// own; false when another benchmark already made a non-widget one.
bool widgetapplication() {
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char arg0[] = "zorv_bench";
        static char *argv[] = {arg0, nullptr};
        auto *app = new QApplication(argc, argv);
        setupapplication(*app);
        installgraphprefs();
        // The application goes before the program's own statics that hold
        // widgets (the dialogs' out-of-memory box), as in the program's main:
        // a widget deleted after Qt's thread data is gone crashes the exit.
        std::atexit([] { delete QCoreApplication::instance(); });
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Numbers as a user's measurements: six significant digits, every column a
// mix of a few shared factors and noise, so that the components differ.
std::string value(uint64_t &s, int col, double f1, double f2) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    const double noise = static_cast<double>(s >> 11) / 9007199254740992.0;
    const double v = 100.0 + (col + 1) * f1 + (10 - col) * f2 + 5.0 * noise;
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    return std::string(buffer, r.ptr);
}

// The main window with rows x cols numbers from the first data cell on.
std::unique_ptr<TmainForm> filledform(int rows, int cols) {
    auto form = std::make_unique<TmainForm>();
    Tlivesheet::Tdraft draft = form->live().draft();
    Tsheet &sheet = draft.work();
    if (sheet.rowcount() < firstdatarow + rows)
        sheet.setrowcount(firstdatarow + rows);
    if (sheet.colcount() < firstdatacol + cols)
        sheet.setcolcount(firstdatacol + cols);
    for (int j = 0; j < cols; ++j)
        sheet.setcell(firstdatacol + j, colnamerow, "V" + std::to_string(j + 1));
    uint64_t s = 88172645463325252ULL;
    for (int i = 0; i < rows; ++i) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        const double f1 = static_cast<double>(s >> 11) / 9007199254740992.0 * 10.0;
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        const double f2 = static_cast<double>(s >> 11) / 9007199254740992.0 * 3.0;
        for (int j = 0; j < cols; ++j)
            sheet.setcell(firstdatacol + j, firstdatarow + i, value(s, j, f1, f2));
    }
    form->live().commit(draft, false, Tundoview{1, 1});
    form->live().marksaved(form->pathname());
    return form;
}

// The one filled main window of the process, made again for another size.
// It is never deleted at exit, which would come after Qt's own clean-up.
TmainForm &sheetform(int rows, int cols) {
    static TmainForm *form = nullptr;
    static int formrows = 0, formcols = 0;
    if (!form || formrows != rows || formcols != cols) {
        delete form;
        form = filledform(rows, cols).release();
        formrows = rows;
        formcols = cols;
    }
    return *form;
}

// Runs the menu item, lets the window paint, and returns it.
template <class W> W *runmenu(TmainForm &form, const char *item) {
    QAction *a = form.menuBar()->findChild<QAction *>(QString::fromLatin1(item));
    if (!a || !a->isEnabled())
        return nullptr;
    a->trigger();
    QApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = dynamic_cast<W *>(w))
            return found;
    return nullptr;
}

// The menu item run on a fresh window each time (the window is deleted
// outside the timing) with the first `selected` columns of the sheet
// selected, and the counters above.
template <class W>
void timewindow(benchmark::State &state, const char *item, int rows, int cols, int selected) {
    if (!widgetapplication()) {
        state.SkipWithError("needs a widget application");
        return;
    }
    TmainForm &form = sheetform(rows, cols);
    form.sheetview().selectcells({firstdatacol, firstdatarow, firstdatacol + selected - 1, firstdatarow + rows - 1});
    double base = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        base = statusmegabytes("VmRSS");
        resetpeak();
        state.ResumeTiming();
        W *w = runmenu<W>(form, item);
        state.PauseTiming();
        peak = statusmegabytes("VmHWM");
        if (!w) {
            state.SkipWithError("the menu item opened no window");
            return;
        }
        delete w;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["window_MB"] = peak - base;
}

// Lines (the default style) of the first 1 or 10 columns.
void BM_GraphMillionRows(benchmark::State &state) {
    timewindow<TgraphForm>(state, "Graph", 1000000, 10, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GraphMillionRows)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PcaMillionRows(benchmark::State &state) { timewindow<TpcaForm>(state, "MenuItemPCA", 1000000, 10, 10); }
BENCHMARK(BM_PcaMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The bytes a graph's objects hold: the objects themselves and what their
// texts, vertex lists and rare fields keep on the heap.
double graphmegabytes(const grcontext &g) {
    double bytes = static_cast<double>(g.grobjects.capacity() * sizeof(grobject));
    for (const grobject &o : g.grobjects) {
        if (o.text.capacity() > 15)
            bytes += static_cast<double>(o.text.capacity() + 1);
        bytes += static_cast<double>((o.pointlistx.capacity() + o.pointlisty.capacity()) * sizeof(double));
        if (o.hasmore())
            bytes += static_cast<double>(sizeof(grobjectmore));
    }
    return bytes / 1e6;
}

// The XY graph of two columns of 100,000 rows, points only (its default).
void BM_ScatterMemory100000(benchmark::State &state) {
    timewindow<TgraphxyForm>(state, "XYGraph", 100000, 2, 2);
    if (state.error_occurred())
        return;
    // The objects of one more run, kept open to be counted.
    TgraphxyForm *w = runmenu<TgraphxyForm>(sheetform(100000, 2), "XYGraph");
    if (w && w->grc) {
        state.counters["graph_MB"] = graphmegabytes(*w->grc);
        state.counters["objects"] = static_cast<double>(w->grc->grobjects.size());
        state.counters["object_bytes"] = static_cast<double>(sizeof(grobject));
    }
    delete w;
}
BENCHMARK(BM_ScatterMemory100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Multivariate > Similarity and distance indices on 4000 rows of 100
// columns: the Euclidean distances (the first entry) the window computes and
// shows. Anchor for window_MB: R's dist() on 4000 x 100
// (bench/distances_anchor.R), which keeps one triangle as the window does.
void BM_SimilarityWindow4000(benchmark::State &state) {
    timewindow<TsimilarityForm>(state, "MenuItemSimilarity", 4000, 100, 100);
}
BENCHMARK(BM_SimilarityWindow4000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
