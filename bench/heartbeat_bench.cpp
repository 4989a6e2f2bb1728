// The user-interface thread while analysis and plot windows compute on big data: a
// heartbeat timer on that thread (a QTimer every 10 ms) records the longest
// gap between its firings while a window's menu command runs, from the
// command until its results are shown, or until a time limit, when the
// window is closed and the gap is measured until the window has gone. A
// window whose computation runs as a task keeps the gaps near 10 ms; one that
// computes on the user-interface thread leaves a gap as long as its run (the
// program is frozen that long). The aim: no gap above 0.5 s.
//
// Counters:
//  - stall_s: the longest gap between two heartbeats (seconds);
//  - run_s: from the command to the results, or to the end of the limit;
//  - finished: 1 when the results came within the limit, 0 when the window
//    was closed while it computed (its stall then includes the Close).
//
// Sizes are the benchmark's own arguments (rows); the time limit is 60 s of
// each run. Run one benchmark per process (--benchmark_filter), as the sheet
// of one stays in memory.
//
// The process makes its application object as the program does, on main's
// stack, set up as the program sets itself up, and lets it go before the
// process ends: the program's services made by the set-up (the dialogs
// with their out-of-memory box) are let go after it then, as in the
// program. An application left alive to the end had the box freed by the
// exit handlers, after the toolkit's own per-thread data had gone: a crash
// at the end of every run.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/mainUnit.h"
#include "frames/analysisframe.h"
#include "frames/plotframe.h"
#include "graph/graphprefUnit.h"
#include "numlib/lapack.h"
#include "platform/application.h"
#include "platform/dialogs.h"

namespace {

// Whether the process has its widget application (made by main).
bool widgetapplication() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

// What a window's run needs: its menu item, the sheet's layout and the
// answer to its question, if it asks one.
struct Tbeatrun {
    const char *menuitem;
    int columns;        // number columns, from the first data column on (after the group column)
    int groups;         // a group column first with this many groups (0: none)
    const char *answer; // the window's one-line question, answered so (nullptr: none)
    bool named = false; // rows named "Row 1", "Row 2", ...: a plot places their names
};

// Whole numbers spread over 0..1000002, the same on every run; nonnegative,
// so that they serve as counts as well.
std::string value(int i, int j) {
    return std::to_string((int64_t{i} * 7919 + int64_t{j} * 104729 + int64_t{i} * i % 997) % 1000003);
}

// The main window with the run's sheet of `rows` rows, selected.
std::unique_ptr<TmainForm> filledform(const Tbeatrun &r, int rows) {
    auto form = std::make_unique<TmainForm>();
    Tlivesheet::Tdraft draft = form->live().draft();
    Tsheet &sheet = draft.work();
    const int first = firstdatacol;
    const int width = r.columns + (r.groups > 0 ? 1 : 0);
    if (sheet.rowcount() < firstdatarow + rows)
        sheet.setrowcount(firstdatarow + rows);
    if (sheet.colcount() < first + width)
        sheet.setcolcount(first + width);
    const int datacol = r.groups > 0 ? first + 1 : first;
    if (r.groups > 0) {
        sheet.setcell(first, typerow, "Group");
        sheet.setcell(first, colnamerow, "Group");
    }
    for (int j = 0; j < r.columns; ++j)
        sheet.setcell(datacol + j, colnamerow, "V" + std::to_string(j + 1));
    for (int i = 0; i < rows; ++i) {
        if (r.named)
            sheet.setcell(namecol, firstdatarow + i, "Row " + std::to_string(i + 1));
        if (r.groups > 0)
            sheet.setcell(first, firstdatarow + i, "g" + std::to_string(i % r.groups + 1));
        for (int j = 0; j < r.columns; ++j)
            sheet.setcell(datacol + j, firstdatarow + i, value(i + 1, j + 1));
    }
    form->live().commit(draft, false, Tundoview{1, 1});
    form->live().marksaved(form->pathname());
    form->sheetview().selectcells({first, firstdatarow, first + width - 1, firstdatarow + rows - 1});
    return form;
}

// The analysis and plot windows open now.
std::vector<QPointer<QWidget>> framewindows() {
    std::vector<QPointer<QWidget>> v;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (dynamic_cast<Tanalysisframe *>(w) || dynamic_cast<Tplotframe *>(w))
            v.emplace_back(w);
    return v;
}

bool computing(QWidget *w) {
    if (auto *a = dynamic_cast<Tanalysisframe *>(w))
        return a->processing;
    // A plot window's drawing that begins once its numbers are in counts
    // too: the run ends with the picture shown.
    if (auto *p = dynamic_cast<Tplotframe *>(w))
        return p->processing || p->drawingwanted();
    return false;
}

bool anycomputing() {
    for (const QPointer<QWidget> &w : framewindows())
        if (w && computing(w))
            return true;
    return false;
}

// Times between the firings of a timer on this thread.
class Theartbeat {
  public:
    Theartbeat() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // The longest gap so far, the one under way included (seconds).
    double longest() const { return std::max(longest_, static_cast<double>(clock_.elapsed() - last_)) / 1000.0; }

  private:
    void beat() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, static_cast<double>(now - last_));
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    double longest_ = 0;
};

constexpr qint64 limitms = 60000;

void heartbeat(benchmark::State &state, const Tbeatrun &r) {
    if (!widgetapplication()) {
        state.SkipWithError("needs a widget application");
        return;
    }
    const int rows = static_cast<int>(state.range(0));
    Trecordingdialogs answers;
    setdialogs(&answers);
    std::unique_ptr<TmainForm> form = filledform(r, rows);
    QAction *item = form->menuBar()->findChild<QAction *>(QString::fromLatin1(r.menuitem));
    if (!item) {
        setdialogs(nullptr);
        state.SkipWithError("no such menu item");
        return;
    }
    double stall = 0, run = 0;
    bool finished = false;
    for (auto _ : state) {
        if (r.answer)
            answers.queueinput(std::string(r.answer));
        QApplication::processEvents();
        Theartbeat beat;
        // A window that asks in a modal dialog of its own (not through
        // dialogs()) is answered by closing it, as the sweep of the menu does.
        QTimer modals;
        modals.setInterval(200);
        QObject::connect(&modals, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        modals.start();
        QElapsedTimer clock;
        clock.start();
        item->trigger();
        while (anycomputing() && clock.elapsed() < limitms)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        finished = !anycomputing();
        run = static_cast<double>(clock.elapsed()) / 1000.0;
        // Not done within the limit: the user closes the window; the gap
        // counts until it has gone.
        for (const QPointer<QWidget> &w : framewindows())
            if (w && computing(w))
                w->close();
        while (anycomputing())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        stall = beat.longest();
        for (const QPointer<QWidget> &w : framewindows())
            delete w.data();
        QApplication::processEvents();
    }
    setdialogs(nullptr);
    state.counters["stall_s"] = stall;
    state.counters["run_s"] = run;
    state.counters["finished"] = finished ? 1 : 0;
    if (!answers.errors().empty())
        state.SetLabel(answers.errors().back());
}

void runs(benchmark::internal::Benchmark *b, std::initializer_list<int64_t> sizes) {
    for (int64_t n : sizes)
        b->Arg(n);
    b->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
}

void BM_HeartbeatAnosim(benchmark::State &s) { heartbeat(s, {"MenuItemOneANOSIM", 10, 4, nullptr}); }
BENCHMARK(BM_HeartbeatAnosim)->Apply([](auto *b) { runs(b, {2000, 10000}); });

void BM_HeartbeatPermanova(benchmark::State &s) { heartbeat(s, {"MenuItemOnePermanova", 10, 4, nullptr}); }
BENCHMARK(BM_HeartbeatPermanova)->Apply([](auto *b) { runs(b, {2000, 10000}); });

void BM_HeartbeatPCoA(benchmark::State &s) { heartbeat(s, {"MenuItemPCoA", 10, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPCoA)->Apply([](auto *b) { runs(b, {2000, 10000}); });

void BM_HeartbeatCluster(benchmark::State &s) { heartbeat(s, {"MenuItemClassicCluster", 10, 0, nullptr}); }
BENCHMARK(BM_HeartbeatCluster)->Apply([](auto *b) { runs(b, {2000, 10000}); });

void BM_HeartbeatCA(benchmark::State &s) { heartbeat(s, {"MenuItemCA", 10, 0, nullptr}); }
BENCHMARK(BM_HeartbeatCA)->Apply([](auto *b) { runs(b, {10000, 100000}); });

// Two environmental columns, then ten of counts.
void BM_HeartbeatCCA(benchmark::State &s) { heartbeat(s, {"MenuItemCCA", 12, 0, "2"}); }
BENCHMARK(BM_HeartbeatCCA)->Apply([](auto *b) { runs(b, {10000, 100000}); });

// The same with named rows, whose names the plot places.
void BM_HeartbeatCANamed(benchmark::State &s) { heartbeat(s, {"MenuItemCA", 10, 0, nullptr, true}); }
BENCHMARK(BM_HeartbeatCANamed)->Apply([](auto *b) { runs(b, {10000, 100000}); });

void BM_HeartbeatCCANamed(benchmark::State &s) { heartbeat(s, {"MenuItemCCA", 12, 0, "2", true}); }
BENCHMARK(BM_HeartbeatCCANamed)->Apply([](auto *b) { runs(b, {10000, 100000}); });

void BM_HeartbeatNeighbours(benchmark::State &s) { heartbeat(s, {"MenuItemNeighbour", 2, 0, nullptr}); }
BENCHMARK(BM_HeartbeatNeighbours)->Apply([](auto *b) { runs(b, {10000, 100000}); });

void BM_HeartbeatAutocorrelation(benchmark::State &s) { heartbeat(s, {"MenuItemAutocorr", 1, 0, nullptr}); }
BENCHMARK(BM_HeartbeatAutocorrelation)->Apply([](auto *b) { runs(b, {10000, 100000}); });

void BM_HeartbeatWavelet(benchmark::State &s) { heartbeat(s, {"MenuItemWavelets", 1, 0, nullptr}); }
BENCHMARK(BM_HeartbeatWavelet)->Apply([](auto *b) { runs(b, {10000, 100000}); });

// The Plot menu's windows at the sizes users bring. A plot that draws on
// the user-interface thread shows its whole run as the stall.
void plotruns(benchmark::internal::Benchmark *b) { runs(b, {100000, 1000000}); }

void BM_HeartbeatPlotGraph(benchmark::State &s) { heartbeat(s, {"Graph", 1, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotGraph)->Apply(plotruns);
void BM_HeartbeatPlotXY(benchmark::State &s) { heartbeat(s, {"XYGraph", 2, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotXY)->Apply(plotruns);
void BM_HeartbeatPlotXYError(benchmark::State &s) { heartbeat(s, {"XYGraphError", 4, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotXYError)->Apply(plotruns);
void BM_HeartbeatPlotHistogram(benchmark::State &s) { heartbeat(s, {"Histogram", 1, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotHistogram)->Apply(plotruns);
void BM_HeartbeatPlotBoxplot(benchmark::State &s) { heartbeat(s, {"Boxplot", 1, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotBoxplot)->Apply(plotruns);
void BM_HeartbeatPlotPie(benchmark::State &s) { heartbeat(s, {"MenuItemPiechart", 1, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotPie)->Apply(plotruns);
void BM_HeartbeatPlotStacked(benchmark::State &s) { heartbeat(s, {"Stackedchart", 3, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotStacked)->Apply(plotruns);
void BM_HeartbeatPlotPercentiles(benchmark::State &s) { heartbeat(s, {"Percentiles", 1, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotPercentiles)->Apply(plotruns);
void BM_HeartbeatPlotNormprob(benchmark::State &s) { heartbeat(s, {"Normalprob", 1, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotNormprob)->Apply(plotruns);
void BM_HeartbeatPlotTernary(benchmark::State &s) { heartbeat(s, {"Ternary", 3, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotTernary)->Apply(plotruns);
void BM_HeartbeatPlotBubble(benchmark::State &s) { heartbeat(s, {"Bubble", 3, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotBubble)->Apply(plotruns);
void BM_HeartbeatPlotMatrix(benchmark::State &s) { heartbeat(s, {"Matrixplot", 5, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotMatrix)->Apply(plotruns);
void BM_HeartbeatPlotMosaic(benchmark::State &s) { heartbeat(s, {"MenuItemMosaic", 2, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotMosaic)->Apply(plotruns);
void BM_HeartbeatPlotRadar(benchmark::State &s) { heartbeat(s, {"MenuItemRadar", 3, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotRadar)->Apply(plotruns);
void BM_HeartbeatPlotPolar(benchmark::State &s) { heartbeat(s, {"MenuItemPolar", 2, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotPolar)->Apply(plotruns);
void BM_HeartbeatPlotNetwork(benchmark::State &s) { heartbeat(s, {"MenuItemNetwork", 2, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotNetwork)->Apply(plotruns);
void BM_HeartbeatPlot3d(benchmark::State &s) { heartbeat(s, {"MenuItem3dPlot", 3, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlot3d)->Apply(plotruns);
void BM_HeartbeatPlotSurface(benchmark::State &s) { heartbeat(s, {"MenuItemSurface", 3, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotSurface)->Apply(plotruns);
void BM_HeartbeatPlotParamsurface(benchmark::State &s) { heartbeat(s, {"MenuItemParamsurf", 3, 0, nullptr}); }
BENCHMARK(BM_HeartbeatPlotParamsurface)->Apply(plotruns);

} // namespace

int main(int argc, char **argv) {
    // Before any thread exists, as in the program.
    lapack::prepare();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Tapplication app(argc, argv);
    setupapplication(app);
    installgraphprefs();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
