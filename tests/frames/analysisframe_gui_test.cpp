// The analysis window frame: the background-task protocol on a test-only
// window whose task the test holds, the number format of result tables and
// the colouring of significant p values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "graph/graphlines.h"
#include "platform/background.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/threadstart.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"
#include "support/manualfolder.h"
#include "support/analysiswindowfixture.h"
#include "support/failingalloc.h"
#include "support/nproclimit.h"
#include "support/separator.h"

namespace {

// A window that takes nothing from the sheet; its compute starts a task that
// runs until the test releases it (or the window is destroyed), then returns
// a text or throws.
class Ttaskform : public Tanalysisframe {
  public:
    explicit Ttaskform(std::atomic<bool> &release, std::atomic<bool> &fail, QWidget *owner = nullptr)
        : Tanalysisframe(owner, {"taskForm", "Task", "task.html", Tanalysisdata::none}), release_(release),
          fail_(fail) {
        report = new Treporttext;
        body()->addWidget(report);
        setcopysource({nullptr, report});
        report->settext("first<br>line");
    }

    Treporttext *report;
    int computes = 0;
    int handbacks = 0;
    // Counts the results shown, also after the window has gone.
    int *shown = nullptr;
    std::atomic<bool> *stoppedbyhooks = nullptr;
    // False: the work hears no stop until it is released.
    bool hearsstop = true;
    bool throwoutofmemory = false;
    // Once released, the work reports its progress this many times (each
    // per cent about equally often) before it returns.
    int progresscalls = 0;
    void percentdone() { showpercentdone(); }
    void stoppable() { offerstop(); }

  protected:
    bool computeresults() override {
        ++computes;
        starttask<std::string>(
            // The work touches only what it captured: the window may be
            // going away while it runs.
            [stopped = stoppedbyhooks, &release = release_, &fail = fail_, outofmemory = throwoutofmemory,
             calls = progresscalls, hears = hearsstop](const Trunhooks &hooks) {
                for (int i = 0; i < calls; ++i)
                    hooks.goon(static_cast<int>(int64_t{100} * i / calls));
                while (!release) {
                    if (hears && !hooks.goon(-1)) {
                        if (stopped)
                            *stopped = true;
                        return std::string("stopped");
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                if (outofmemory)
                    throw std::bad_alloc();
                if (fail)
                    throw std::runtime_error("boom");
                return std::string("done");
            },
            [this](std::string &text) {
                ++handbacks;
                if (shown)
                    ++*shown;
                report->settext(text);
            });
        return true;
    }

  private:
    std::atomic<bool> &release_;
    std::atomic<bool> &fail_;
};

TEST(AnalysisFrameTask, TheWindowIsBusyUntilTheHandBack) {
    std::atomic<bool> release{false}, fail{false};
    Tdialogrecorder rec;
    auto *w = new Ttaskform(release, fail);
    w->execute();
    ASSERT_TRUE(w->isVisible());
    EXPECT_TRUE(w->processing);
    EXPECT_TRUE(w->AniIndicator1->isVisible());

    // The menu command again: nothing new starts.
    w->execute();
    EXPECT_EQ(w->computes, 1);
    // Close (below), Copy, Print and Help stay usable.
    for (QPushButton *b : {w->closeButton, w->copyButton, w->printButton, w->helpButton})
        EXPECT_TRUE(b->isEnabled());
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "first\r\nline");
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_TRUE(helps[0]->isVisible());
    EXPECT_TRUE(helps[0]->WebBrowser1->toPlainText().contains("task.html")) << "the missing page is named";
    EXPECT_TRUE(rec.shown().empty());

    release = true;
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->handbacks, 1);
    EXPECT_EQ(w->report->text(), "done");
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_FALSE(w->AniIndicator1->isVisible());
    QPointer<Ttaskform> guard(w);
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "a closed analysis window is destroyed";
}

TEST(AnalysisFrameTask, ATaskThatThrowsStillHandsBack) {
    std::atomic<bool> release{true}, fail{true};
    Tdialogrecorder rec;
    Ttaskform w(release, fail);
    w.execute();
    ASSERT_TRUE(waitidle(w));
    EXPECT_EQ(w.handbacks, 0);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::error);
    EXPECT_EQ(rec.shown()[0].text, "The computation failed: boom");
    EXPECT_TRUE(w.closeButton->isEnabled());
    EXPECT_FALSE(w.AniIndicator1->isVisible());
    // The window works again.
    fail = false;
    w.execute();
    ASSERT_TRUE(waitidle(w));
    EXPECT_EQ(w.report->text(), "done");
}

TEST(AnalysisFrameTask, DestroyingTheWindowStopsTheTaskAndWaitsForIt) {
    std::atomic<bool> release{false}, fail{false}, stopped{false};
    Tdialogrecorder rec;
    auto *w = new Ttaskform(release, fail);
    w->stoppedbyhooks = &stopped;
    w->execute();
    ASSERT_TRUE(w->processing);
    delete w; // must neither crash nor leave the task reading a dead window
    EXPECT_TRUE(stopped);
    // The task's hand-back, still queued, finds nothing to do.
    QApplication::processEvents();
    EXPECT_TRUE(rec.shown().empty());
}

// "Stop" while a task runs: the work is told to stop, nothing of it is
// shown, the window is idle with the earlier results, and computes again.
TEST(AnalysisFrameTask, StopEndsTheTaskAndKeepsTheEarlierResults) {
    std::atomic<bool> release{true}, fail{false}, stopped{false};
    Tdialogrecorder rec;
    Ttaskform w(release, fail);
    w.stoppedbyhooks = &stopped;
    // Offered by the window: nothing to see until a task runs.
    w.stoppable();
    EXPECT_TRUE(w.taskstopButton->isHidden());
    w.execute();
    ASSERT_TRUE(waitidle(w));
    EXPECT_EQ(w.report->text(), "done");
    EXPECT_TRUE(w.taskstopButton->isHidden());

    release = false;
    w.rerun();
    ASSERT_TRUE(w.processing);
    EXPECT_FALSE(w.taskstopButton->isHidden());
    ASSERT_TRUE(w.taskstopButton->isEnabled());
    w.taskstopButton->click();
    EXPECT_FALSE(w.taskstopButton->isEnabled());
    // The work hears it at its next progress call: no release needed.
    ASSERT_TRUE(waitidle(w));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(w.handbacks, 1);
    EXPECT_EQ(w.report->text(), "done");
    EXPECT_TRUE(w.taskstopButton->isHidden());
    EXPECT_TRUE(w.closeButton->isEnabled());
    EXPECT_TRUE(rec.shown().empty());

    release = true;
    stopped = false;
    w.rerun();
    ASSERT_TRUE(waitidle(w));
    EXPECT_FALSE(stopped);
    EXPECT_EQ(w.handbacks, 2);

    // A window that does not offer it shows no Stop.
    release = false;
    Ttaskform plain(release, fail);
    plain.execute();
    ASSERT_TRUE(plain.processing);
    EXPECT_TRUE(plain.taskstopButton->isHidden());
    release = true;
    ASSERT_TRUE(waitidle(plain));
}

// The task window as the menu's form finder makes it: its task ends when
// the test releases the flag below.
std::atomic<bool> foundrelease{false}, foundfail{false};
class Tfoundform : public Ttaskform {
  public:
    explicit Tfoundform(QWidget *owner) : Ttaskform(foundrelease, foundfail, owner) {}
};

// Serves the event loop until done() holds or 20 s have passed, freeing
// closed windows as the program's own loop does.
bool serveuntil(const std::function<bool()> &done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// Close while a task runs, by the button or as the title bar does, whether
// the work hears the stop at once or only after a while: the window goes at
// once and the event loop goes on; what the work brings afterwards (a result
// or a failure) is dropped without a word, the menu opens a new window
// meanwhile, and the closed one is freed when its work hands back (ASan
// sees no leak and no use after free). Before, Close was refused.
TEST(AnalysisFrameTask, CloseDuringATaskGoesAtOnceAndDropsWhatComesLater) {
    struct Tcase {
        bool button, hearsstop, fails;
    };
    for (const Tcase c : {Tcase{true, true, false}, Tcase{false, true, false}, Tcase{true, false, false},
                          Tcase{false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.button) + std::to_string(c.hearsstop) + std::to_string(c.fails));
        foundrelease = false;
        foundfail = c.fails;
        std::atomic<bool> stopped{false};
        int shown = 0;
        Tdialogrecorder rec;
        QPointer<Tfoundform> w(openform<Tfoundform>(nullptr));
        w->stoppedbyhooks = &stopped;
        w->hearsstop = c.hearsstop;
        w->shown = &shown;
        w->stoppable();
        w->execute();
        ASSERT_TRUE(w->processing);
        ASSERT_TRUE(w->closeButton->isEnabled());
        if (c.button)
            w->closeButton->click();
        else
            EXPECT_TRUE(w->close());
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->isVisible());

        // The program goes on: the event loop serves other calls, and the
        // menu command finds no window, so it makes a new one.
        bool served = false;
        postToUiThread([&served] { served = true; });
        EXPECT_TRUE(serveuntil([&] { return served; }));
        if (!c.hearsstop) {
            EXPECT_TRUE(w) << "held by its work until it hands back";
            QPointer<Tfoundform> again(openform<Tfoundform>(nullptr));
            EXPECT_NE(again.data(), w.data());
            EXPECT_FALSE(again->processing);
            delete again;
            foundrelease = true;
        }
        EXPECT_TRUE(serveuntil([&] { return w.isNull(); }));
        EXPECT_EQ(stopped.load(), c.hearsstop);
        EXPECT_EQ(shown, 0);
        EXPECT_TRUE(rec.shown().empty());
        EXPECT_EQ(background::pending(), 0);
    }
}

// The CPU time of the calling thread so far, in seconds.
double threadcpuseconds() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Two tasks at once in wide windows, one that shows only that it runs and
// one showing per cent done: while they run, the user-interface thread waits
// in its event loop and serves what comes (a timer), at a cost of its own
// under a twentieth of the time it waited (1 to 1.6 per cent in the sanitizer
// build, offscreen and under Xvfb; the style's animation of the busy bar took
// 7 to 11 per cent); then one is stopped and the other closed, and both end
// without a word.
TEST(AnalysisFrameTask, TwoTasksAtOnceLeaveTheMainThreadFreeAndEachStopsOrCloses) {
    foundrelease = false;
    foundfail = false;
    Tdialogrecorder rec;
    std::atomic<bool> release{false}, fail{false}, stopped{false};
    Ttaskform running(release, fail);
    running.stoppedbyhooks = &stopped;
    running.stoppable();
    QPointer<Tfoundform> percent(new Tfoundform(nullptr));
    percent->percentdone();
    percent->progresscalls = 1000;
    running.resize(1800, 900);
    percent->resize(1800, 900);
    running.execute();
    percent->execute();
    ASSERT_TRUE(running.processing);
    ASSERT_TRUE(percent->processing);
    // The windows' first painting is no part of the wait.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();

    int ticks = 0;
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    tick.start();
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = threadcpuseconds();
    loop.exec();
    const double cpu = threadcpuseconds() - cpu0;
    const double waited = static_cast<double>(wall.elapsed()) / 1000;
    tick.stop();
    EXPECT_GE(ticks, 5);
    EXPECT_LT(cpu, 0.05 * waited) << cpu << " s of CPU in " << waited << " s";
    EXPECT_TRUE(running.processing);
    EXPECT_TRUE(percent->processing);

    running.taskstopButton->click();
    percent->closeButton->click();
    EXPECT_FALSE(percent->isVisible());
    EXPECT_TRUE(serveuntil([&] { return !running.processing && percent.isNull(); }));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(running.handbacks, 0);
    EXPECT_EQ(running.report->text(), "first<br>line");
    EXPECT_TRUE(rec.shown().empty());
}

// Counts the calls a task's thread hands to the user-interface thread.
class Tposted : public QObject {
  public:
    int calls = 0;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall)
            ++calls;
        return false;
    }
};

// A task's progress costs the user-interface thread at most one call per
// per cent shown, however often the work reports it, and nothing when the
// window shows only that it runs.
TEST(AnalysisFrameTask, ProgressCostsTheMainThreadOneCallPerPerCent) {
    for (const bool percent : {true, false}) {
        std::atomic<bool> release{true}, fail{false};
        Tdialogrecorder rec;
        Ttaskform w(release, fail);
        if (percent)
            w.percentdone();
        w.progresscalls = 200000;
        Tposted posted;
        QCoreApplication::instance()->installEventFilter(&posted);
        w.execute();
        ASSERT_TRUE(waitidle(w));
        QCoreApplication::instance()->removeEventFilter(&posted);
        EXPECT_EQ(w.report->text(), "done");
        EXPECT_LE(posted.calls, percent ? 101 : 0) << percent;
    }
}

// Where a run of the window below runs out of memory: in taking the
// selection, in the window's check of it, or in its computation.
enum class Tmemorystage { selection, check, compute };

// A sheet whose selection is a rows x 1 matrix; taking a selection of more
// rows than `affordable` fails as an allocation does when the stage is the
// selection's.
class Tsizedsheet : public Tsheetservice {
  public:
    int rows = 2;
    int affordable = 2;
    Tmemorystage stage = Tmemorystage::selection;
    bool getarray(TmyarrayP &arr, bool) override {
        if (stage == Tmemorystage::selection && rows > affordable)
            throw std::bad_alloc();
        arr = std::make_unique<Tmyarray>();
        arr->numrows = rows;
        arr->numcolumns = 1;
        arr->arr = TarrayDD(rows + 1, 2);
        return true;
    }
    bool getcolumns(TcolumnsP &) override { return false; }
};

class Tmemoryform : public Tanalysisframe {
  public:
    explicit Tmemoryform(const Tsizedsheet &sheet)
        : Tanalysisframe(nullptr, {"memoryForm", "Memory", "memory.html", Tanalysisdata::array}), sheet_(sheet) {}
    int computed = 0;      // rows of the last run that finished
    int selectionsset = 0; // calls of selectiontaken

  protected:
    bool checkselection() override {
        if (sheet_.stage == Tmemorystage::check && arr->numrows > sheet_.affordable)
            throw std::bad_alloc();
        return true;
    }
    void selectiontaken() override { ++selectionsset; }
    bool computeresults() override {
        if (sheet_.stage == Tmemorystage::compute && arr->numrows > sheet_.affordable)
            throw std::bad_alloc();
        computed = arr->numrows;
        return true;
    }

  private:
    const Tsizedsheet &sheet_;
};

// A run that runs out of memory ends with one message, as a refusal does:
// the window keeps its earlier selection and results and runs again, a new
// window stays hidden, and the program goes on.
TEST(AnalysisFrameMemory, ARunOutOfMemoryEndsWithAMessageAndKeepsTheEarlierSelection) {
    for (Tmemorystage stage : {Tmemorystage::selection, Tmemorystage::check, Tmemorystage::compute}) {
        SCOPED_TRACE(static_cast<int>(stage));
        Tsizedsheet sheet;
        sheet.stage = stage;
        setsheetservice(&sheet);
        Tdialogrecorder rec;
        {
            // A fresh window whose first run fails.
            Tmemoryform fresh(sheet);
            sheet.rows = 5;
            fresh.execute();
            EXPECT_EQ(rec.errors(), std::vector<std::string>{"Not enough memory for this computation"});
            EXPECT_FALSE(fresh.isVisible());
            EXPECT_FALSE(fresh.processing);
            EXPECT_TRUE(fresh.arr == nullptr);
        }
        rec.clear();
        Tmemoryform w(sheet);
        sheet.rows = 2;
        w.execute();
        ASSERT_TRUE(w.isVisible());
        ASSERT_EQ(w.computed, 2);
        sheet.rows = 5;
        w.execute();
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Not enough memory for this computation"});
        ASSERT_TRUE(w.arr != nullptr);
        EXPECT_EQ(w.arr->numrows, 2) << "the earlier selection is kept";
        EXPECT_EQ(w.computed, 2);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.processing);
        // The window's controls hear of the selection put back.
        EXPECT_EQ(w.selectionsset, stage == Tmemorystage::compute ? 3 : 1);
        sheet.rows = 2;
        w.execute();
        EXPECT_EQ(w.computed, 2);
        EXPECT_EQ(rec.errors().size(), 1u);
        setsheetservice(nullptr);
    }
}

// A task whose work runs out of memory says so in words.
TEST(AnalysisFrameMemory, ATaskOutOfMemoryIsReportedInWords) {
    std::atomic<bool> release{true}, fail{false};
    Tdialogrecorder rec;
    Ttaskform w(release, fail);
    w.throwoutofmemory = true;
    w.execute();
    ASSERT_TRUE(waitidle(w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"The computation failed: not enough memory"});
    EXPECT_FALSE(w.processing);
}

// A task whose start runs out of memory (the K-th allocation of the
// user-interface thread failing, for every K of the menu command) leaves the
// window idle, with the earlier report or the new one, and the next run
// succeeds. Before, a task that could not start left the window computing
// for good. (The hand-back is left out: the text document of the report does
// not survive an exception thrown inside it.)
TEST(AnalysisFrameMemory, ATaskThatCannotStartOrHandBackLeavesTheWindowIdle) {
    std::atomic<bool> release{true}, fail{false};
    Tdialogrecorder rec;
    Ttaskform w(release, fail);
    const auto idle = [&w] {
        QElapsedTimer t;
        t.start();
        while (w.processing && t.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return !w.processing;
    };
    w.report->settext("earlier");
    int failures = 0;
    const long completed = failalloc::sweep(
        [&] { w.execute(); },
        [&](long k) {
            SCOPED_TRACE(k);
            ++failures;
            ASSERT_TRUE(idle());
            EXPECT_TRUE(w.closeButton->isEnabled());
            EXPECT_TRUE(w.report->text() == "earlier" || w.report->text() == "done") << w.report->text();
            rec.clear();
            w.execute();
            ASSERT_TRUE(idle());
            EXPECT_EQ(w.report->text(), "done");
            w.report->settext("earlier");
        });
    EXPECT_GT(completed, 1);
    EXPECT_EQ(failures, completed - 1);
}

bool allwhite(const QImage &image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                return false;
    return true;
}

// A window that shows a run on every kind of output the frame keeps: a
// grid, a report, a label, a drop-down list and a graph of its own (a member
// page, not one of the frame's rows), and keeps the run's figure in a member
// that an option draws from. Its Compute calls compute directly, as most
// windows' option handlers do; a run fails after `failafter` of its steps.
class Tstepsform : public Tanalysisframe {
  public:
    Tstepsform()
        : Tanalysisframe(nullptr, {"stepsForm", "Steps", "steps.html", Tanalysisdata::none}),
          plot(this, "PaintBox1", 200, 180) {
        grid = new Tresultgrid;
        report = new Treporttext;
        label = new QLabel(QStringLiteral("-"));
        list = new QComboBox;
        computeButton = new QPushButton(QStringLiteral("Compute"));
        plot.paintbox->setFixedSize(200, 180);
        for (QWidget *w : std::initializer_list<QWidget *>{grid, report, label, list, plot.paintbox, computeButton})
            body()->addWidget(w);
        addcomputecontrol(computeButton);
        connect(computeButton, &QPushButton::clicked, this, [this] { compute(); });
        resize(400, 700);
    }
    // The figure the next run computes, and the step after which it fails
    // (none: 0).
    int next = 1;
    int failafter = 0;
    // The run on show, which "redraw" draws.
    int shown = 0;
    Tplotpage plot;
    Tresultgrid *grid;
    Treporttext *report;
    QLabel *label;
    QComboBox *list;
    QPushButton *computeButton;

    // Run v draws a line at height v / 4.
    void redraw() {
        grcontext &g = plot.start();
        addline(g, 0, shown / 4.0, 1, shown / 4.0, 2, 0xFF000000u, TStrokeDash::Solid, -1);
        plot.finish();
    }

  protected:
    bool computeresults() override {
        const int v = next;
        const auto step = [this](int k) {
            if (k == failafter)
                throw std::bad_alloc();
        };
        keep(shown, v);
        step(1);
        grid->setcolcount(1);
        grid->setrowcount(1);
        grid->setcells(0, 0, std::to_string(v));
        step(2);
        report->settext("run " + std::to_string(v));
        step(3);
        label->setText(QString::number(v));
        list->clear();
        for (int i = 1; i <= v; ++i)
            list->addItem(QString::number(i));
        step(4);
        grcontext &g = plot.start();
        addline(g, 0, v / 4.0, 1, v / 4.0, 2, 0xFF000000u, TStrokeDash::Solid, -1);
        step(5);
        plot.finish();
        step(6);
        return true;
    }
};

// A run that fails after any of its steps, whether the menu command, a
// Compute that calls compute itself or a run of the window's own started it,
// leaves every output as the earlier run showed it, or a graph blank, never
// part of the failed run; the member the window keeps is the earlier run's,
// so its option draws that one; and the next run succeeds. Before, a run
// that did not come through the menu put nothing back, a graph the window
// holds itself kept the failed run's drawing or context, and the member kept
// the failed run's figure.
TEST(AnalysisFrameWholeRun, AFailedRunShowsTheEarlierRunOrNothing) {
    Tdialogrecorder rec;
    Tstepsform w;
    w.show();
    QApplication::processEvents();
    w.execute();
    ASSERT_EQ(w.shown, 1);
    const QImage first = w.plot.bitmap.copy();
    const std::vector<std::function<void()>> roads{[&] { w.execute(); }, [&] { w.computeButton->click(); },
                                                    [&] { w.rerun(); }};
    for (std::size_t road = 0; road < roads.size(); ++road)
        for (int failing = 1; failing <= 6; ++failing) {
            SCOPED_TRACE("road " + std::to_string(road) + ", failing after step " + std::to_string(failing));
            w.next = 2;
            w.failafter = failing;
            try {
                roads[road]();
            } catch (const std::bad_alloc &) {
            }
            EXPECT_FALSE(w.processing);
            EXPECT_EQ(w.shown, 1);
            EXPECT_EQ(gridtotext(*w.grid), "1\r\n");
            EXPECT_EQ(w.report->text(), "run 1");
            EXPECT_EQ(w.label->text().toStdString(), "1");
            EXPECT_EQ(w.list->count(), 1);
            // The graph shows the earlier run, or white: after a resize too,
            // which renders what its page holds.
            w.plot.paintbox->onresize();
            const QImage now = w.plot.bitmap.convertToFormat(first.format());
            EXPECT_TRUE(now == first || allwhite(now));
            // The option draws the run on show.
            w.redraw();
            EXPECT_EQ(w.plot.bitmap.convertToFormat(first.format()), first);
            w.failafter = 0;
            w.next = 1;
            w.execute();
            ASSERT_EQ(w.shown, 1);
        }
    w.next = 2;
    w.computeButton->click();
    EXPECT_EQ(w.shown, 2);
    EXPECT_EQ(gridtotext(*w.grid), "2\r\n");
    EXPECT_EQ(w.list->count(), 2);
    EXPECT_NE(w.plot.bitmap.convertToFormat(first.format()), first);
    EXPECT_EQ(rec.errors().size(), 12u) << "one message for each failed menu command and Recompute";
}

namespace {

// Waits for the window to be idle, 10 s at most.
bool idlesoon(const Tanalysisframe &w) {
    QElapsedTimer t;
    t.start();
    while (w.processing && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return !w.processing;
}

} // namespace

// A task whose thread the system will not start, ten times in a row: each
// run is refused at once with the thread message, the window idle with
// its earlier report, and then a run goes through; a window whose task
// never started is destroyed without waiting for it. Before, the task went
// to Qt's pool whatever became of its thread.
TEST(AnalysisFrameTask, ATaskWhoseThreadCannotStartIsRefusedAtOnce) {
    std::atomic<bool> release{true}, fail{false};
    Tdialogrecorder rec;
    Ttaskform w(release, fail);
    w.report->settext("earlier");
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        rec.clear();
        setthreadstartfault(1);
        w.execute();
        setthreadstartfault(0);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{threadstartmessage});
        EXPECT_FALSE(w.processing);
        EXPECT_TRUE(w.closeButton->isEnabled());
        EXPECT_FALSE(w.AniIndicator1->isVisible());
        EXPECT_EQ(w.report->text(), "earlier");
        // Recompute the same.
        rec.clear();
        setthreadstartfault(1);
        w.rerun();
        setthreadstartfault(0);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{threadstartmessage});
        EXPECT_FALSE(w.processing);
    }
    EXPECT_EQ(w.handbacks, 0);
    rec.clear();
    w.execute();
    ASSERT_TRUE(idlesoon(w));
    EXPECT_EQ(w.report->text(), "done");
    EXPECT_TRUE(rec.shown().empty());

    std::atomic<bool> hold{false};
    auto *refused = new Ttaskform(hold, fail);
    setthreadstartfault(1);
    refused->execute();
    setthreadstartfault(0);
    QElapsedTimer t;
    t.start();
    delete refused; // waits for nothing: its task never started
    EXPECT_LT(t.elapsed(), 1000);
}

// The same under the system's own refusal: a user whose process limit is
// reached (RLIMIT_NPROC, which binds users other than root) gets no thread.
// The case runs in a child process as such a user (as nobody when the tests
// run as root); the parent checks that it passed. Ten refusals, then the
// limit lifted: the next run goes through. Before, each refused thread cost
// Qt's pool one of its few threads for good, the window stayed busy and
// no later task of the process ran.
TEST(AnalysisFrameTask, TasksRefusedUnderTheProcessLimitLeaveTheWindowIdleAndLaterTasksRun) {
    switch (runasboundchild("AnalysisFrameTask.TasksRefusedUnderTheProcessLimitLeaveTheWindowIdleAndLaterTasksRun")) {
    case Tboundchild::ran: return;
    case Tboundchild::nouser: GTEST_SKIP() << "no user but root to run the child as";
    case Tboundchild::inchild: break;
    }
    ASSERT_NE(::geteuid(), 0u);
    std::atomic<bool> release{true}, fail{false};
    Tdialogrecorder rec;
    Ttaskform w(release, fail);
    w.report->settext("earlier");
    Tnproclimit limit;
    ASSERT_TRUE(limit.shut());
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        rec.clear();
        w.execute();
        EXPECT_EQ(rec.errors(), std::vector<std::string>{threadstartmessage});
        EXPECT_TRUE(idlesoon(w));
        EXPECT_EQ(w.report->text(), "earlier");
    }
    limit.lift();
    rec.clear();
    w.execute();
    ASSERT_TRUE(idlesoon(w));
    EXPECT_EQ(w.report->text(), "done");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Each click on Help opens a help window of its own, owned by the analysis
// window, which takes them along when it is closed and freed.
TEST(AnalysisFrameHelp, TwoClicksTwoWindowsGoneWithTheirWindow) {
    std::atomic<bool> release{true}, fail{false};
    Tdialogrecorder rec;
    Tmanualfolder manual({"task.html"});
    QPointer<Ttaskform> w = new Ttaskform(release, fail);
    w->execute();
    ASSERT_TRUE(waitidle(*w));
    w->helpButton->click();
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 2);
    QPointer<ThelpForm> first = helps[0], second = helps[1];
    for (ThelpForm *h : helps) {
        EXPECT_TRUE(h->isVisible());
        EXPECT_TRUE(h->isWindow());
        EXPECT_EQ(h->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("task.html"));
    }
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(rec.shown().empty());
}

// P significant digits, fixed from 0.0001 to below 10^P, two exponent
// digits; the locale's separator.
TEST(AnalysisFrameFormat, ResultNumbers) {
    struct Tcase {
        double x;
        int P;
        const char *dot;
    };
    const Tcase cases[] = {
        {0.0001, 4, "0.0001"},           {0.000099999, 4, "0.0001"}, // rounds up into fixed notation
        {0.000099994, 4, "9.999E-05"},   {9999, 4, "9999"},           {99999.4, 5, "99999"},
        {99999.5, 5, "1E05"},            {999999.7, 6, "1E06"},       {9999999, 7, "9999999"},
        {12345678, 7, "1.234568E07"},    {-0.00012346, 4, "-0.0001235"}, {-1234.5678, 6, "-1234.57"},
        {0, 5, "0"},                     {1.2345e-6, 5, "1.2345E-06"}, {1.5e-7, 5, "1.5E-07"},
        {2.5e100, 6, "2.5E100"},         {0.1, 7, "0.1"},
    };
    for (char sep : {'.', ','}) {
        Separator guard(sep);
        for (const Tcase &c : cases) {
            std::string want = c.dot;
            for (char &ch : want)
                if (ch == '.')
                    ch = sep;
            EXPECT_EQ(resulttext(c.x, c.P), want) << c.x << " P=" << c.P;
        }
    }
    EXPECT_EQ(resulttext(std::numeric_limits<double>::infinity(), 5), "NA");
    EXPECT_EQ(resulttext(std::nan(""), 5), "NA");
    EXPECT_EQ(resulttext(MISSING, 5), "NA");
}

TEST(AnalysisFrameFormat, OnlyPValuesBelowFivePercentAreColoured) {
    Tresultgrid g;
    g.setcolcount(4);
    g.setrowcount(2);
    setpcell(g, 1, 1, 0.05, 4);
    setpcell(g, 2, 1, 0.0499999, 4);
    setpcell(g, 3, 1, 0.2, 4);
    EXPECT_EQ(g.cells(1, 1), "0.05");
    EXPECT_EQ(g.cellcolor(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(g.cellcolor(2, 1), 0xFFFAEBD7u);
    EXPECT_EQ(g.cellcolor(3, 1), 0xFFFFFFFFu);
    // A refill with a new value recolours the cell.
    setpcell(g, 2, 1, 0.5, 4);
    EXPECT_EQ(g.cellcolor(2, 1), 0xFFFFFFFFu);
}

} // namespace

// A window whose task waits for the test's release and returns a number;
// its hand-back only counts, so that it allocates nothing of its own.
class Tcountingform : public Tanalysisframe {
  public:
    explicit Tcountingform(std::atomic<bool> &release)
        : Tanalysisframe(nullptr, {"countingForm", "Counting", "task.html", Tanalysisdata::none}), release_(release) {}
    int handbacks = 0;

  protected:
    bool computeresults() override {
        starttask<int>(
            [&release = release_](const Trunhooks &) {
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return 1;
            },
            [this](int &) { ++handbacks; });
        return true;
    }

  private:
    std::atomic<bool> &release_;
};

// Allocations fail, on the task's thread and the user-interface thread, Qt's
// own among them (its event delivery that brings the hand-back), from the
// moment the work ends until the hand-back has come: the K-th, once or every
// one after it, for K along the way. The window always ends idle with
// nothing left pending, never busy for good, and the next run hands back
// its results.
TEST(AnalysisFrameMemory, AllocationsFailingWhileTheResultIsHandedBackLeaveTheWindowIdle) {
    struct Tcase {
        long inarow;
        long lastk;
    };
    const Tcase cases[] = {{1, 120}, {1000000, 12}};
    std::atomic<bool> release{false};
    Tdialogrecorder rec;
    Tcountingform w(release);
    w.show();
    for (const Tcase &c : cases)
        for (long k = 1; k <= c.lastk; ++k) {
            SCOPED_TRACE("K " + std::to_string(k) + ", in a row " + std::to_string(c.inarow));
            release = false;
            w.execute();
            ASSERT_TRUE(w.processing);
            {
                const failalloc::Tdisarm disarm;
                failalloc::failat(k, failalloc::Tthreads::any, c.inarow);
                release = true;
                QElapsedTimer t;
                t.start();
                while (w.processing && t.elapsed() < 1000) {
                    // What the event loop lets out is the program's to tell,
                    // not this loop's to stop at.
                    try {
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    } catch (...) {
                    }
                }
            }
            QElapsedTimer t;
            t.start();
            while ((w.processing || background::pending() > 0) && t.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            ASSERT_FALSE(w.processing);
            EXPECT_EQ(background::pending(), 0);
            EXPECT_TRUE(w.closeButton->isEnabled());
            rec.clear();
        }
    const int before = w.handbacks;
    release = true;
    w.execute();
    ASSERT_TRUE(waitidle(w));
    EXPECT_EQ(w.handbacks, before + 1);
}
