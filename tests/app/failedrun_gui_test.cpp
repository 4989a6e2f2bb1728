// A run that fails part way (an allocation failing at each point of it in
// turn) on one window of every family of windows: afterwards every page
// shows the earlier run or nothing, never part of the failed run (also once
// its graphs are rendered again, as a resize does, and once an option draws
// again from what the window keeps); the window is idle; and the same run
// then succeeds. Allocations made inside Qt are spared (see failingalloc.h):
// those of the program's own code, from the window down to the graph
// engine and the result grids, fail.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/frame3d.h"
#include "frames/plotframe.h"
#include "frames/plotpage.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/rtlrandom.h"
#include "platform/resultgrid.h"
#include "support/failingalloc.h"
#include "support/mainformfixture.h"

namespace {

// A block of sheet cells, inclusive; the first data column is 4 (D).
struct Tblock {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    bool empty() const { return c0 == 0; }
};

// How one window of a family runs: its menu command on `start`; then each
// run of it selects `earlier` or `later` and runs the menu command again
// (where given), sets its options for the earlier or the later run (where
// given) and presses `button` (where given). `redraw`, a check box that
// draws again from what the window keeps, is toggled on and off after a
// failure.
struct Tfamily {
    const char *family;
    const char *menuitem;
    Tblock start;
    Tblock earlier, later;
    void (*options)(QWidget &w, bool later);
    const char *button;
    const char *redraw;
    // The menu command's allocations each in turn, rather than the whole
    // run's in steps.
    bool menustepbystep = false;
    // Whose allocations fail: the caller's, or also those of the window's
    // task where the run's cost is there.
    failalloc::Tthreads threads = failalloc::Tthreads::caller;
};

template <class T> T &control(QWidget &w, const char *name) {
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        throw std::logic_error(std::string("no control ") + name);
    return *c;
}

void setspin(QWidget &w, const char *name, int v) { control<QSpinBox>(w, name).setValue(v); }
void setcombo(QWidget &w, const char *name, int i) { control<QComboBox>(w, name).setCurrentIndex(i); }
void setedit(QWidget &w, const char *name, const char *text) {
    control<QLineEdit>(w, name).setText(QString::fromLatin1(text));
}

// The sheet's data: columns D.. of 16 rows. D, E are points in a plane
// (x, y), F a third coordinate or a response, G..L further variables, all
// of them irregular.
constexpr int datarows = 16;
constexpr int datacols = 9;
double datavalue(int row, int col) {
    return std::round(1000 * (10 + 4 * std::sin(1.3 * row * (col + 1) + col) + 0.5 * row * (col % 3))) / 1000;
}
constexpr int D = firstdatacol, r1 = firstdatarow;

const Tfamily families[] = {
    // The analysis frame with a task, on a map and a table (the fault that
    // showed the failed map beside an empty table).
    {"KernelDensity", "MenuItemKerneldens", {D, r1, D + 1, r1 + 13}, {}, {},
     [](QWidget &w, bool later) {
         setspin(w, "rowNumberBox", later ? 14 : 10);
         setspin(w, "columnNumberBox", later ? 14 : 10);
     },
     "computeButton", "dataCheck"},
    // The same window on a new selection, then Compute: a selection that
    // fails to be taken leaves the earlier points to compute from.
    // The points' names on show tell the selections apart.
    {"KernelDensitySelection", "MenuItemKerneldens", {D, r1, D + 1, r1 + 13}, {D, r1, D + 1, r1 + 13},
     {D, r1, D + 1, r1 + 15}, [](QWidget &w, bool) { control<QCheckBox>(w, "labelsCheck").setChecked(true); },
     "computeButton", "dataCheck", true},
    // The point-pattern windows' frame.
    {"Envelope", "MenuItemRipley", {D, r1, D + 1, r1 + 13}, {}, {},
     [](QWidget &w, bool later) { setedit(w, "areaEdit", later ? "400" : "300"); }, "computeButton", "confCheck"},
    // The two-column curve fits.
    {"XYFit", "MenuItemPolynomial", {D, r1, D + 1, r1 + 13}, {}, {},
     [](QWidget &w, bool later) { setspin(w, "orderSpin", later ? 3 : 2); }, nullptr, "labelsCheck"},
    // The smoothing page.
    {"Smoothing", "MenuItemLOESS", {D, r1, D + 1, r1 + 13}, {}, {},
     [](QWidget &w, bool later) { setedit(w, "smoothEdit", later ? "0.6" : "0.4"); }, "computeButton",
     "labelsCheck"},
    // The window table of the Diversity and Time series windows.
    {"WindowTable", "MenuItemSimple", {D, r1, D, r1 + 11}, {D, r1, D, r1 + 11}, {D, r1, D, r1 + 15}, nullptr, nullptr,
     nullptr},
    // The correlograms.
    {"Correlogram", "MenuItemCrosscorr", {D, r1, D + 1, r1 + 11}, {D, r1, D + 1, r1 + 11}, {D, r1, D + 1, r1 + 15},
     nullptr, nullptr, "confCheck"},
    // The ordinations' score plots.
    {"ScorePlot", "MenuItemPCA", {D, r1, D + 3, r1 + 15}, {}, {},
     [](QWidget &w, bool later) { setcombo(w, "matrixCombo", later ? 1 : 0); }, "recomputeButton", "labelsCheck"},
    // The trees.
    {"Tree", "MenuItemClassicCluster", {D, r1, D + 3, r1 + 11}, {}, {},
     [](QWidget &w, bool later) { setcombo(w, "algoCombo", later ? 1 : 0); }, "recomputeButton", nullptr},
    // The shape components.
    {"ShapeComponents", "MenuItemLm2dPCA", {D, r1, D + 5, r1 + 11}, {D, r1, D + 5, r1 + 11}, {D, r1, D + 5, r1 + 15},
     nullptr, nullptr, "labelsCheck"},
    // The landmark regressions: the variable, then three landmarks.
    {"LandmarkRegression", "MenuItemLm2dLinreg", {D, r1, D + 6, r1 + 11}, {D, r1, D + 6, r1 + 11},
     {D, r1, D + 6, r1 + 15}, nullptr, nullptr, "labelsCheck"},
    // The plot windows.
    {"Plot", "XYGraph", {D, r1, D + 1, r1 + 11}, {D, r1, D + 1, r1 + 11}, {D, r1, D + 3, r1 + 15}, nullptr, nullptr,
     nullptr},
    // The plot windows' options, each drawing the plot again.
    {"PlotOption", "XYGraph", {D, r1, D + 1, r1 + 11}, {}, {},
     [](QWidget &w, bool later) { control<QCheckBox>(w, "mstCheck").setChecked(later); }, nullptr, nullptr},
    // The 3D windows: the scene is built by their task.
    {"Frame3D", "MenuItem3dPlot", {D, r1, D + 2, r1 + 11}, {D, r1, D + 2, r1 + 11}, {D, r1, D + 2, r1 + 15}, nullptr,
     nullptr, nullptr, false, failalloc::Tthreads::any},
};

// What a window shows, page by page.
struct Tshown {
    std::vector<std::string> grids, reports, labels;
    std::vector<QImage> pictures; // of each paint box
    std::string scene;            // a 3D window's objects
};

bool white(const QImage &picture) {
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < p.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(p.constScanLine(y));
        for (int x = 0; x < p.width(); ++x)
            if ((line[x] & 0xFFFFFFu) != 0xFFFFFFu)
                return false;
    }
    return true;
}

// Only tabs and line ends: a table without a figure.
bool emptytable(const std::string &text) { return text.find_first_not_of("\t\r\n") == std::string::npos; }

std::string scenetext(const Tscene3d &scene) {
    std::ostringstream s;
    for (const Tobject3d &o : scene.objects)
        s << static_cast<int>(o.shape) << ' ' << o.tag << ' ' << o.position.x << ' ' << o.position.y << ' '
          << o.position.z << ' ' << o.size.x << ' ' << o.visible << ';';
    return s.str();
}

bool idle(QWidget &w);

// The window's pages as they are shown, its graphs rendered again first from
// what their pages hold, as a resize renders them (a plot window draws them
// again on a task's thread).
Tshown shownin(QWidget &w) {
    Tshown s;
    for (Tresultgrid *g : w.findChildren<Tresultgrid *>())
        s.grids.push_back(gridtotext(*g));
    for (Treporttext *r : w.findChildren<Treporttext *>())
        s.reports.push_back(r->text());
    for (QLabel *l : w.findChildren<QLabel *>())
        s.labels.push_back(l->text().toStdString());
    for (Tpaintbox *b : w.findChildren<Tpaintbox *>())
        if (b->onresize)
            b->onresize();
    idle(w);
    for (Tpaintbox *b : w.findChildren<Tpaintbox *>())
        s.pictures.push_back(b->grab().toImage());
    if (auto *f = dynamic_cast<T3dframe *>(&w))
        s.scene = scenetext(f->scene);
    return s;
}

// Each page shows what it showed before the run (`earlier`) or nothing.
void expectearlierornothing(const Tshown &now, const Tshown &earlier, bool labelsback) {
    ASSERT_EQ(now.grids.size(), earlier.grids.size());
    for (std::size_t i = 0; i < now.grids.size(); ++i)
        EXPECT_TRUE(now.grids[i] == earlier.grids[i] || emptytable(now.grids[i]))
            << "grid " << i << " shows:\n" << now.grids[i].substr(0, 400) << "\nrather than:\n"
            << earlier.grids[i].substr(0, 400);
    ASSERT_EQ(now.reports.size(), earlier.reports.size());
    for (std::size_t i = 0; i < now.reports.size(); ++i)
        EXPECT_TRUE(now.reports[i] == earlier.reports[i] || now.reports[i].empty())
            << "report " << i << " shows:\n" << now.reports[i].substr(0, 400);
    if (labelsback) {
        EXPECT_EQ(now.labels, earlier.labels);
    }
    ASSERT_EQ(now.pictures.size(), earlier.pictures.size());
    for (std::size_t i = 0; i < now.pictures.size(); ++i)
        EXPECT_TRUE(now.pictures[i] == earlier.pictures[i] || white(now.pictures[i]))
            << "graph " << i << " shows a drawing of its own";
    EXPECT_TRUE(now.scene == earlier.scene || now.scene.empty());
}

bool sameshown(const Tshown &a, const Tshown &b) {
    return a.grids == b.grids && a.reports == b.reports && a.labels == b.labels && a.pictures == b.pictures &&
           a.scene == b.scene;
}

// Where two states differ, for a failure's message.
std::string difference(const Tshown &a, const Tshown &b) {
    std::string d;
    for (std::size_t i = 0; i < a.grids.size() && i < b.grids.size(); ++i)
        if (a.grids[i] != b.grids[i])
            d += "grid " + std::to_string(i) + ":\n" + a.grids[i].substr(0, 300) + "\nagainst:\n" +
                 b.grids[i].substr(0, 300) + "\n";
    for (std::size_t i = 0; i < a.reports.size() && i < b.reports.size(); ++i)
        if (a.reports[i] != b.reports[i])
            d += "report " + std::to_string(i) + "\n";
    for (std::size_t i = 0; i < a.labels.size() && i < b.labels.size(); ++i)
        if (a.labels[i] != b.labels[i])
            d += "label " + std::to_string(i) + ": " + a.labels[i] + " against " + b.labels[i] + "\n";
    for (std::size_t i = 0; i < a.pictures.size() && i < b.pictures.size(); ++i)
        if (a.pictures[i] != b.pictures[i])
            d += "graph " + std::to_string(i) + "\n";
    if (a.scene != b.scene)
        d += "scene\n";
    return d;
}

// Whether the window is busy: an analysis's run or a 3D window's scene, or
// a plot's numbers or drawing (and a drawing asked for meanwhile).
bool processing(QWidget &w) {
    if (auto *a = dynamic_cast<Tanalysisframe *>(&w))
        return a->processing;
    if (auto *f = dynamic_cast<T3dframe *>(&w))
        return f->processing;
    if (auto *p = dynamic_cast<Tplotframe *>(&w))
        return p->processing || p->drawingwanted();
    return false;
}

bool idle(QWidget &w) {
    QElapsedTimer t;
    t.start();
    while (processing(w) && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return !processing(w);
}

class FailedRunTest : public MainFormFixture, public ::testing::WithParamInterface<Tfamily> {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        for (int c = 0; c < datacols; ++c) {
            draftof(*form)->setcell(D + c, colnamerow, std::string(1, static_cast<char>('A' + c)));
            for (int r = 0; r < datarows; ++r)
                draftof(*form)->setcell(D + c, r1 + r, floattext(datavalue(r + 1, c)));
        }
        for (int r = 0; r < datarows; ++r)
            draftof(*form)->setcell(namecol, r1 + r, "s" + std::to_string(r + 1));
    }
    void TearDown() override {
        for (const QPointer<QWidget> &w : opened_)
            delete w.data();
        MainFormFixture::TearDown();
    }
    static std::string floattext(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    void select(const Tblock &b) { selectcells(b.c0, b.r0, b.c1, b.r1); }
    QWidget *menu(const char *item) {
        const std::set<QWidget *> before = toplevels();
        auto *action = form->findChild<QAction *>(QString::fromLatin1(item));
        if (!action)
            throw std::logic_error(std::string("no menu item ") + item);
        action->trigger();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.count(w) && dynamic_cast<Tform *>(w))
                opened_.emplace_back(w);
        return opened_.empty() ? nullptr : opened_.back().data();
    }
    static std::set<QWidget *> toplevels() {
        const QWidgetList l = QApplication::topLevelWidgets();
        return {l.begin(), l.end()};
    }
    // One run of the window, earlier or later; the random generators
    // seeded alike for each.
    void run(QWidget &w, const Tfamily &f, bool later) {
        setrandseed(1234);
        setrandomseed(-1234); // negative: the generator starts afresh
        const Tblock &b = later ? f.later : f.earlier;
        if (!b.empty()) {
            select(b);
            form->findChild<QAction *>(QString::fromLatin1(f.menuitem))->trigger();
            // A new selection's own task, if any, hands back first.
            idle(w);
        }
        if (f.options)
            f.options(w, later);
        if (f.button)
            control<QAbstractButton>(w, f.button).click();
        idle(w);
    }

    std::vector<QPointer<QWidget>> opened_;
};

TEST_P(FailedRunTest, ShowsTheEarlierRunOrNothingAndRunsAgain) {
    const Tfamily &f = GetParam();
    Tdialogrecorder rec;
    select(f.start);
    QPointer<QWidget> w = menu(f.menuitem);
    ASSERT_TRUE(w);
    // Laid out once at its size, then hidden: nothing is painted while a
    // run fails (Qt's painting takes no exception), the pages keep their
    // sizes.
    w->show();
    QApplication::processEvents();
    run(*w, f, false);
    run(*w, f, true);
    const Tshown later = shownin(*w);
    run(*w, f, false);
    const Tshown earlier = shownin(*w);
    ASSERT_FALSE(sameshown(earlier, later)) << "the two runs must differ";
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    w->hide();
    const bool analysis = dynamic_cast<Tanalysisframe *>(w.data()) != nullptr;

    failalloc::Tsparingqt spare;
    failalloc::failat(1000000000, f.threads);
    run(*w, f, true);
    long step = std::max(1L, failalloc::counted() / 40), lastk = 1000000;
    failalloc::disarm();
    run(*w, f, false);
    ASSERT_TRUE(sameshown(shownin(*w), earlier)) << difference(shownin(*w), earlier);
    if (f.menustepbystep) {
        select(f.later);
        failalloc::failat(1000000000);
        form->findChild<QAction *>(QString::fromLatin1(f.menuitem))->trigger();
        lastk = failalloc::counted();
        failalloc::disarm();
        idle(*w);
        step = 1;
        run(*w, f, false);
        ASSERT_TRUE(sameshown(shownin(*w), earlier)) << difference(shownin(*w), earlier);
    }

    int failures = 0, survived = 0;
    const long completed = failalloc::sweep(
        [&] { run(*w, f, true); },
        [&](long k) {
            SCOPED_TRACE(k);
            ++failures;
            ASSERT_TRUE(w);
            ASSERT_TRUE(idle(*w));
            if (auto *a = dynamic_cast<Tanalysisframe *>(w.data())) {
                EXPECT_TRUE(a->closeButton->isEnabled());
            }
            EXPECT_LE(rec.errors().size(), 1u) << rec.lasttext();
            rec.clear();
            // A run that met the failure and went on without what it could
            // not have (a fallback) is whole: the later run on every page.
            const Tshown now = shownin(*w);
            if (sameshown(now, later)) {
                ++survived;
                run(*w, f, false);
                ASSERT_TRUE(sameshown(shownin(*w), earlier)) << "the earlier run again";
                return;
            }
            expectearlierornothing(now, earlier, analysis);
            // What the window keeps is the earlier run's: an option that
            // draws again shows it, or nothing.
            if (f.redraw) {
                control<QCheckBox>(*w, f.redraw).toggle();
                control<QCheckBox>(*w, f.redraw).toggle();
                expectearlierornothing(shownin(*w), earlier, analysis);
            }
            // Back to the earlier run for the next K.
            run(*w, f, false);
            ASSERT_TRUE(sameshown(shownin(*w), earlier)) << "the earlier run again";
            ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
        },
        f.threads, step, lastk);
    if (f.menustepbystep)
        run(*w, f, true);
    else
        EXPECT_GT(completed, 0);
    EXPECT_GT(failures - survived, 5);
    // The run that completed shows the later results, and another does too.
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_TRUE(sameshown(shownin(*w), later)) << difference(shownin(*w), later);
    run(*w, f, true);
    EXPECT_TRUE(sameshown(shownin(*w), later));
}

INSTANTIATE_TEST_SUITE_P(Families, FailedRunTest, ::testing::ValuesIn(families),
                         [](const ::testing::TestParamInfo<Tfamily> &i) { return std::string(i.param.family); });

} // namespace
