// Stop, Close and quitting end a long computation within a second. Every
// window computes as its task, the analysis windows, the plot windows and
// the 3D windows alike (the Mantel test's matrices and permutations, the
// correlations' permutations, the summary statistics' bootstrap, the
// network plot's matrix, a 3D window's scene): each run is sized to take well over ten seconds, and the hooks
// of its loop must be asked by time, not once per block of a thousand
// permutations or a hundred replicates, nor only once its first phase is
// done (the distances of a wide table before ANOSIM's and PERMANOVA's
// permutations, the stages of CCA's analysis). While the run is under way
// the window offers "Stop", visible and enabled, as a user finds it. A
// stopped window shows nothing of the stopped run, and a page that waited
// for results says "Stopped". Meanwhile the user-interface thread serves
// its events: no second passes without them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/frame3d.h"
#include "frames/plotframe.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/mainformfixture.h"
#include "support/menusweep.h"

namespace {

enum class Tact { stop, close, quit };

// A window's long run: the sheet it needs, and how it is started (the menu
// command, then for some a field and a button of the window).
struct Tlongrun {
    const char *name;
    const char *menuitem;
    int rows, columns;  // data from column 5 on
    int groups;         // a Group column 4 with this many groups (0: none); in blocks or alternating
    bool blocks;        // groups as consecutive blocks of rows (the Mantel test's objects)
    const char *field;  // the window's field set before its button, or nullptr
    const char *value;
    const char *button; // clicked after the menu command (a push button, or a box or radio
                        // button that computes again), or nullptr (the command runs it)
    bool task;          // the run is the window's task (else a loop on this thread)
    int states;         // the values taken modulo this (presences, character states); 0: as they are
    const char *answer; // typed into the question the menu command asks, or nullptr
    int groups2 = 0;    // a second Group column 5 with this many groups (0: none), in runs of `groups` rows, data from column 6
    int blank = 0;      // the first data column's last `blank` rows left empty (the samples without a value)
};

const Tlongrun longruns[] = {
    // 9999 permutations of 2 x 3000 objects: a block of 1000 takes seconds
    // of every core.
    {"Mantel", "MenuItemMantel", 6000, 2, 2, true, "NEdit", "9999", "recomputeButton", true, 0, nullptr},
    {"ANOSIM", "MenuItemOneANOSIM", 1000, 2, 2, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    {"PERMANOVA", "MenuItemOnePermanova", 1000, 2, 2, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    {"PCAbootstrap", "MenuItemPCA", 500, 20, 0, false, "bootEdit", "20000", "recomputeButton", true, 0, nullptr},
    // A hundred thousand trees of 300 rows, each joined anew.
    {"NJbootstrap", "MenuItemNeighbourJoin", 300, 8, 0, false, "bootEdit", "100000", "recomputeButton", true, 0,
     nullptr},
    // A hundred thousand heuristic searches of 60 taxa with four states.
    {"Parsimony", "MenuItemParsimony", 60, 30, 0, false, "bootEdit", "100000", "computeButton", true, 4, nullptr},
    // 1999 permutations of two groups of 10,000 rows of 10 variables.
    {"BoxM", "MenuItemBoxM", 20000, 10, 2, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // Presences and absences of 3000 rows by 300 columns, seriated 31 times.
    {"Seriation", "MenuItemSeriation", 3000, 300, 0, false, nullptr, nullptr, nullptr, true, 2, nullptr},
    // The Euclidean distances of 8000 rows of 200 columns.
    {"Similarity", "MenuItemSimilarity", 8000, 200, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // The Euclidean similarities of 6000 rows of 200 columns, before the
    // tree is built.
    {"Clustering", "MenuItemClassicCluster", 6000, 200, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // The pairs of 2000 sequences of 500 sites.
    {"Genestat", "MenuItemGenetic", 2000, 500, 0, false, nullptr, nullptr, nullptr, true, 4, nullptr},
    // The fit and 999 permutations of 8000 rows, 3 explanatory and 27
    // response columns.
    {"RDA", "MenuItemRDA", 8000, 30, 0, false, nullptr, nullptr, nullptr, true, 0, "3"},
    // 99,999 permutations of two blocks of 20 columns over 2000 rows.
    {"PLS", "MenuItemPLS", 2000, 40, 0, false, "permutEdit", "99999", "recomputeButton", true, 0, "20"},
    // 9999 permutations of 50000 pairs.
    {"CorrelationPermutations", "MenuItemCorr", 50000, 2, 0, false, nullptr, nullptr, "permutRadio", true, 0,
     nullptr},
    // 99999 bootstrap replicates of 20000 values.
    {"SummaryBootstrap", "MenuUnisummary", 20000, 1, 0, false, "bootnEdit", "99999", "bootCheck", true, 0, nullptr},
    // 30000 lags of some 45000 pairs each; 9999 sets of 20000 sorted times.
    {"Crosscorrelation", "MenuItemCrosscorr", 60000, 2, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    {"Pointevents", "MenuItemPointevents", 20000, 1, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // 1000 resamplings of 40 samples of 10000 taxa.
    {"QuadratRichness", "MenuItemQuadrat", 10000, 40, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // 1000 subsets of about 1.5 million individuals for each of two samples.
    {"Distinctness", "MenuItemDistinct", 300, 2, 30, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // Two passes over the 2 x 10^8 pairs of 20000 points.
    {"SpatialAutocorrelation", "MenuItemSpatautocorr", 20000, 3, 0, false, nullptr, nullptr, nullptr, true, 0,
     nullptr},
    // A Gaussian map of 100 x 100 nodes over 200000 points: 20 rows of it
    // take seconds.
    {"KernelDensity", "MenuItemKerneldens", 200000, 2, 0, false, "radiusEdit", "1000", "computeButton", true, 0,
     nullptr},
    // The distances of 2500 rows of 500 columns take seconds of every core
    // before the first permutation.
    {"ANOSIMwide", "MenuItemOneANOSIM", 2500, 500, 2, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    {"PERMANOVAwide", "MenuItemOnePermanova", 2500, 500, 2, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // Three environmental columns and 300 species on 2000 rows: seconds of
    // scores and of the species' eigen-decomposition.
    {"CCA", "MenuItemCCA", 2000, 303, 0, false, nullptr, nullptr, nullptr, true, 0, "3"},
    // Two factors: the distances within every level of each (two-way
    // ANOSIM), of all rows (two-way PERMANOVA) take seconds before the
    // first permutation.
    {"ANOSIMtwoway", "MenuItemTwoANOSIM", 4000, 500, 2, false, nullptr, nullptr, nullptr, true, 0, nullptr, 2},
    {"PERMANOVAtwoway", "MenuItemTwoPermanova", 2500, 500, 2, false, nullptr, nullptr, nullptr, true, 0, nullptr, 2},
    // The Euclidean similarities of 4000 rows of 200 columns before the
    // network is laid out: a plot window's task.
    {"Network", "MenuItemNetwork", 4000, 200, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // The eigen-decomposition of 4000 rows' centred distances: tens of
    // seconds in LAPACK, asked between the columns of its reduction.
    {"PCoA", "MenuItemPCoA", 4000, 2, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // 1999 bootstrap replicates of the line through 100,000 pairs.
    {"NonlinearBootstrap", "MenuItemNonlinear", 100000, 2, 0, false, nullptr, nullptr, "confCheck", true, 0,
     nullptr},
    // 10^8 pairs of two alternating groups of 10,000 samples of 10 taxa.
    {"Simper", "MenuItemSimper", 20000, 10, 2, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // The axes of 3000 plots of 300 species, every cell present.
    {"DCA", "MenuItemDetrend", 3000, 300, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // The distances of 2000 modern samples of 400 taxa; the last 100 rows,
    // without the environmental value, are the downcore samples.
    {"MAT", "MenuItemMAT", 2100, 401, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr, 0, 100},
    // 6000 outlines of 500 points.
    {"EFAcoefficients", "MenuItemEFA2", 6000, 1000, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // Three samples of 5000 taxa of up to 99 individuals, at every one of
    // their 250,000 subsample sizes ("Step by one").
    {"Rarefaction", "MenuItemRarefactInd", 5000, 3, 0, false, nullptr, nullptr, "CheckBox1", true, 100, nullptr},
    // Mao's tau of 10,000 samples: 10^8 terms.
    {"Maotau", "MenuItemMaotau", 3, 10000, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // 196 scales of 20,000 points, each a transform of 2^16.
    {"Wavelet", "MenuItemWavelets", 20000, 1, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // The autocorrelation of 80,000 values at their 40,000 lags.
    {"Autocorrelation", "MenuItemAutocorr", 80000, 1, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // Beta diversity of every pair of 3000 samples of 30 taxa.
    {"Betadiversity", "MenuItemBeta", 30, 3000, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // Every one of 20,000 points against every other.
    {"Pointalign", "MenuItemPointalign", 20000, 2, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // Mardia's sums over the 3.6 x 10^9 pairs of 60,000 rows of 5 variables.
    {"Multinorm", "MenuItemMultinorm", 60000, 5, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    // The scene of 300,000 points: markers, sticks and segments, each an
    // object; the surface of 300,000 rows of 3 heights.
    {"Plot3d", "MenuItem3dPlot", 300000, 3, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
    {"Surface", "MenuItemSurface", 300000, 3, 0, false, nullptr, nullptr, nullptr, true, 0, nullptr},
};

struct Tstopcase {
    Tlongrun run;
    Tact act;
};

std::vector<Tstopcase> stopcases() {
    std::vector<Tstopcase> v;
    for (const Tlongrun &r : longruns)
        for (Tact a : {Tact::stop, Tact::close, Tact::quit})
            v.push_back({r, a});
    return v;
}

std::string casename(const testing::TestParamInfo<Tstopcase> &info) {
    const char *act[] = {"Stop", "Close", "Quit"};
    return std::string(info.param.run.name) + act[static_cast<int>(info.param.act)];
}

// Whole numbers spread over 0..10006, the same on every run.
int64_t number(int i, int j) { return (int64_t{i} * 7919 + int64_t{j} * 104729) % 10007; }
std::string value(int i, int j) { return std::to_string(number(i, j)); }

// An analysis, plot or 3D window: the windows that compute as tasks.
Tform *taskwindow(QWidget *w) {
    if (dynamic_cast<Tanalysisframe *>(w) || dynamic_cast<Tplotframe *>(w) || dynamic_cast<T3dframe *>(w))
        return static_cast<Tform *>(w);
    return nullptr;
}

// The newest window that computes, or nullptr.
Tform *computingwindow() {
    Tform *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (taskrunning(w))
            found = taskwindow(w);
    return found;
}

// What a window shows in its grids and reports.
std::map<std::string, std::string> shown(const QWidget &w) {
    std::map<std::string, std::string> s;
    for (const Tresultgrid *g : w.findChildren<Tresultgrid *>())
        s["grid " + g->objectName().toStdString()] = gridtotext(*g);
    for (const Treporttext *r : w.findChildren<Treporttext *>())
        s["report " + r->objectName().toStdString()] = r->text() == "Stopped" ? "Computing ..." : r->text();
    return s;
}

class StopTest : public MainFormFixture, public testing::WithParamInterface<Tstopcase> {
  protected:
    void TearDown() override {
        if (!form)
            return;
        deletewindows([](QWidget *w) { return taskwindow(w) != nullptr; });
        MainFormFixture::TearDown();
    }

    void fill(const Tlongrun &r) {
        Ttestdraft d(*form);
        Tsheet &s = *d;
        s.setrowcount(std::max(s.rowcount(), firstdatarow + r.rows + 1));
        const int first = r.groups2 > 0 ? 6 : 5; // the first data column
        s.setcolcount(std::max(s.colcount(), first + r.columns + 1));
        if (r.groups > 0) {
            s.setcell(4, typerow, "Group");
            s.setcell(4, colnamerow, "Group");
        }
        if (r.groups2 > 0) {
            s.setcell(5, typerow, "Group");
            s.setcell(5, colnamerow, "Second");
        }
        for (int j = 0; j < r.columns; ++j)
            s.setcell(first + j, colnamerow, "c" + std::to_string(j + 1));
        for (int i = 0; i < r.rows; ++i) {
            const int row = firstdatarow + i;
            s.setcell(namecol, row, "r" + std::to_string(i + 1));
            if (r.groups > 0) {
                const int g = r.blocks ? i * r.groups / r.rows : i % r.groups;
                s.setcell(4, row, "g" + std::to_string(g + 1));
            }
            if (r.groups2 > 0)
                s.setcell(5, row, "h" + std::to_string(i / r.groups % r.groups2 + 1));
            for (int j = 0; j < r.columns; ++j)
                if (j > 0 || i < r.rows - r.blank)
                    s.setcell(first + j, row,
                              r.states > 0 ? std::to_string(number(i + 1, j + 1) % r.states) : value(i + 1, j + 1));
        }
        d.commit();
        selectcells(r.groups > 0 ? 4 : 5, firstdatarow, first - 1 + r.columns, firstdatarow + r.rows - 1);
    }
};

TEST_P(StopTest, EndsTheRunWithinASecond) {
    const Tlongrun &r = GetParam().run;
    const Tact act = GetParam().act;
    Tdialogrecorder rec;
    fill(r);
    if (r.answer)
        rec.queueinput(r.answer);
    QAction *menu = form->findChild<QAction *>(QString::fromLatin1(r.menuitem));
    ASSERT_NE(menu, nullptr);

    QPointer<Tform> w;
    std::map<std::string, std::string> before;
    // The command of a window that runs at once is the run itself.
    if (r.button) {
        menu->trigger();
        w = computingwindow();
        for (QWidget *t : QApplication::topLevelWidgets())
            if (Tform *f = taskwindow(t))
                w = f;
        ASSERT_NE(w, nullptr);
        // The command's own first run (a task) ends before the long one.
        QElapsedTimer first;
        first.start();
        while (taskrunning(w) && first.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_FALSE(taskrunning(w));
        before = shown(*w);
        if (r.field) {
            auto *field = w->findChild<QLineEdit *>(QString::fromLatin1(r.field));
            ASSERT_NE(field, nullptr);
            field->setText(QString::fromLatin1(r.value));
        }
    }

    // The run has been under way a while when the user acts (from the
    // event loop: a loop on this thread serves it from its hooks; a task's
    // run begins when the click that starts it returns).
    QElapsedTimer clock;
    qint64 actedat = -1;
    bool wascomputing = false, stopoffered = false;
    const auto user = [&] {
        w = computingwindow();
        wascomputing = w != nullptr;
        if (!w)
            return;
        // Stop as the user finds it: shown in the window, and enabled.
        auto *stop = w->findChild<QPushButton *>(QStringLiteral("taskstopButton"));
        stopoffered = stop && stop->isVisible() && stop->isEnabled();
        actedat = clock.elapsed();
        switch (act) {
        case Tact::stop:
            if (stop)
                stop->click();
            break;
        case Tact::close:
            w->close();
            break;
        case Tact::quit:
            marksaved(*form);
            form->close();
            break;
        }
    };
    // The user-interface thread serves its events throughout: a heartbeat
    // of 10 ms, its longest gap measured.
    QElapsedTimer sincebeat;
    qint64 longestgap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestgap = std::max(longestgap, sincebeat.restart());
    });
    sincebeat.start();
    heartbeat.start();
    clock.start();
    if (!r.task)
        QTimer::singleShot(300, form.get(), user);
    if (r.button)
        w->findChild<QAbstractButton *>(QString::fromLatin1(r.button))->click();
    else
        menu->trigger();
    if (r.task) {
        if (!r.button)
            w = computingwindow(); // the window the command opened, its task under way
        QTimer::singleShot(300, form.get(), user);
    }
    // Served until the run has ended (a closed window: until it is freed).
    const auto ended = [&] { return act == Tact::close ? w.isNull() : !w || !taskrunning(w); };
    QElapsedTimer guard;
    guard.start();
    while (!ended() && guard.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(wascomputing) << "the run had ended before the user acted: " << rec.lasttext() << " after " << clock.elapsed() << " ms";
    ASSERT_TRUE(ended());
    EXPECT_TRUE(stopoffered) << "no Stop a user could click while the run was under way";
    heartbeat.stop();
    EXPECT_LT(longestgap, 1000) << "ms in which the user-interface thread served no event";
    // The program ends: its windows go with the main window, each waiting
    // for its task.
    if (act == Tact::quit)
        form.reset();
    const qint64 took = clock.elapsed() - actedat;
    EXPECT_LT(took, 1000) << "ms from the act to the end of the run";
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    if (act == Tact::stop && w) {
        // Nothing of the stopped run is shown, and nothing waits for it.
        if (r.button) {
            EXPECT_EQ(shown(*w), before);
        }
        for (const Treporttext *t : w->findChildren<Treporttext *>())
            EXPECT_NE(t->text(), "Computing ...") << t->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Longruns, StopTest, testing::ValuesIn(stopcases()), casename);

// A window whose first page waits for its task says "Stopped" when the task
// is stopped, not "Computing ..." for ever.
struct Twaitingpage {
    const char *menuitem;
    const char *report;
};

class StoppedPageTest : public MainFormFixture, public testing::WithParamInterface<Twaitingpage> {
  protected:
    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<Tanalysisframe *>(w) != nullptr; });
        MainFormFixture::TearDown();
    }
};

TEST_P(StoppedPageTest, SaysStopped) {
    Tdialogrecorder rec;
    {
        // Three samples of 3000 values: seconds of bootstraps and permutations.
        Ttestdraft d(*form);
        Tsheet &s = *d;
        s.setrowcount(std::max(s.rowcount(), firstdatarow + 3001));
        for (int j = 0; j < 3; ++j) {
            s.setcell(4 + j, colnamerow, "s" + std::to_string(j + 1));
            for (int i = 0; i < 3000; ++i)
                s.setcell(4 + j, firstdatarow + i, value(i + 1, j + 1));
        }
    }
    const bool twosample = std::string(GetParam().menuitem) == "MenuTwosample";
    selectcells(4, firstdatarow, twosample ? 5 : 6, firstdatarow + 2999);
    form->findChild<QAction *>(QString::fromLatin1(GetParam().menuitem))->trigger();
    auto *w = dynamic_cast<Tanalysisframe *>(computingwindow());
    ASSERT_NE(w, nullptr);
    auto *page = w->findChild<Treporttext *>(QString::fromLatin1(GetParam().report));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), "Computing ...");
    w->taskstopButton->click();
    QElapsedTimer guard;
    guard.start();
    while (w->processing && guard.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_FALSE(w->processing);
    EXPECT_EQ(page->text(), "Stopped");
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

INSTANTIATE_TEST_SUITE_P(Windows, StoppedPageTest,
                         testing::Values(Twaitingpage{"MenuTwosample", "t_HTMLText"},
                                         Twaitingpage{"MenuItemANOVAs", "anova_HTMLText"}));

} // namespace
