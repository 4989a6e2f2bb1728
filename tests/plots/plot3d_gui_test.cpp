// Plot > 3D plots > Scatter/bubble/line driven from the menu: the window and
// its scene from the sheet's rows, the controls, the refusals, a repeated
// run and a cancelled save. No OpenGL is needed: the scene is checked, and
// the pictures are checked under Xvfb in tests/frames.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QComboBox>
#include <QDial>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <QPointer>

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "picturetexts.h"
#include "plots/plot3dUnit.h"
#include "plotwindowfixture.h"

namespace {

class Plot3dWindow : public PlotWindowTest {
  protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        column(1, "Length", {"1", "4", "2", "8", "5"});
        column(2, "Width", {"3", "1", "?", "2", "6"});
        column(3, "Depth", {"0", "2", "1", "5", "3"});
        column(4, "Mass", {"10", "20", "30", "40", "50"});
        rows(symbolcol, {"Dot", "Star", "Square", "Oval", "Bar"});
        rows(colorcol, {"Red", "Blue", "Green", "Black", "Yellow"});
    }
    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<T3dframe *>(w) != nullptr; });
        PlotWindowTest::TearDown();
    }
    Tplot3dForm *run(int first, int last, int count) {
        select(first, last, count);
        return open<Tplot3dForm>("MenuItem3dPlot");
    }
    static int count(const Tscene3d &s, bool (*which)(const Tobject3d &)) {
        return static_cast<int>(std::count_if(s.objects.begin(), s.objects.end(), which));
    }
};

TEST_F(Plot3dWindow, BubblesFromTheMenuWithTheirControls) {
    Tdialogrecorder rec;
    Tplot3dForm *w = run(1, 4, 5);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "3D plot");
    // The row with a missing width gives no point.
    EXPECT_EQ(w->points.num, 4);
    EXPECT_TRUE(w->points.hasbubble);
    EXPECT_EQ(w->points.symbols, (std::vector<std::string>{"Dot", "Star", "Oval", "Bar"}));
    for (const char *name : {"Length", "Width", "Depth"})
        EXPECT_EQ(std::count_if(w->scene.objects.begin(), w->scene.objects.end(),
                                [name](const Tobject3d &o) { return o.text == name; }),
                  1)
            << name;
    // Defaults: azimuth -90, elevation 20, zoom 7 (camera at 4), light 120 + 90.
    EXPECT_EQ(w->AziDial->value(), -90);
    EXPECT_EQ(w->eleTrack->value(), 20);
    EXPECT_EQ(w->zoomTrack->value(), 7);
    EXPECT_EQ(w->sizeTrack->value(), 100);
    EXPECT_EQ(w->typeComboBox->currentText(), "Bubbles");
    EXPECT_FALSE(w->linesCheck->isChecked());
    const Tvec3 c = w->scene.camera.position;
    EXPECT_NEAR(std::hypot(c.x, c.y, c.z), 4, 1e-12);
    EXPECT_EQ(w->scene.light.rotationx, 210);

    const std::size_t objects = w->scene.objects.size();
    w->zoomTrack->setValue(3);
    EXPECT_EQ(w->zoomLabel->text(), "3");
    const Tvec3 d = w->scene.camera.position;
    EXPECT_NEAR(std::hypot(d.x, d.y, d.z), 8, 1e-12);
    w->lightelTrack->setValue(30);
    EXPECT_EQ(w->scene.light.rotationx, 120);
    EXPECT_EQ(w->lightelLabel->text(), "30");
    w->eleTrack->setValue(-10);
    EXPECT_GT(w->scene.camera.position.y, 0); // below the floor
    EXPECT_EQ(w->eLabel->text(), "-10");

    w->typeComboBox->setCurrentIndex(2); // Bars
    EXPECT_EQ(count(w->scene, [](const Tobject3d &o) { return o.tag < 0 && o.visible; }), 4);
    EXPECT_EQ(count(w->scene, [](const Tobject3d &o) { return o.tag > 0 && o.tag != 1000000 && o.visible; }), 0);
    w->linesCheck->setChecked(true);
    EXPECT_EQ(count(w->scene, [](const Tobject3d &o) { return o.tag == 1000000 && o.visible; }), 3);
    w->sizeTrack->setValue(200);
    EXPECT_EQ(w->sizeLabel->text(), "200");
    for (const Tobject3d &o : w->scene.objects)
        if (o.tag < 0) {
            EXPECT_NEAR(o.size.x, pointsize(w->points, -o.tag, 200), 1e-12);
        }
    w->typeComboBox->setCurrentIndex(0);
    EXPECT_EQ(count(w->scene, [](const Tobject3d &o) { return o.tag < 0 && o.visible; }), 0);
    EXPECT_EQ(w->scene.objects.size(), objects);
}

// Tick labels stand upright in the picture beside their ticks, apart and
// inside it, at the views the controls give and at a small and a large
// picture: an axis shows fewer labels rather than overprinted ones. The
// depth axis, the longest, wanted 12 ticks whose flat labels ran together.
TEST_F(Plot3dWindow, TickLabelsUprightApartAndInsideThePicture) {
    column(2, "Width", {"0", "3", "10", "7", "1"});
    Tplot3dForm *w = run(1, 3, 5);
    ASSERT_NE(w, nullptr);
    for (const Tobject3d &o : w->scene.objects)
        if (o.shape == Tshape3d::text) {
            EXPECT_TRUE(o.facing) << o.text;
        }
    struct Tview {
        int azimuth, elevation, zoom;
    } const views[] = {{-90, 20, 7}, {0, 45, 7}, {45, 60, 10}, {-135, 5, 4}, {180, 89, 7}, {90, -20, 1}};
    for (const Tview &v : views)
        for (const auto &[width, height] : {std::pair{800, 600}, std::pair{400, 300}}) {
            SCOPED_TRACE(std::to_string(v.azimuth) + " " + std::to_string(v.elevation) + " " +
                         std::to_string(v.zoom) + " at " + std::to_string(width));
            w->AziDial->setValue(v.azimuth);
            w->eleTrack->setValue(v.elevation);
            w->zoomTrack->setValue(v.zoom);
            EXPECT_EQ(picturetextfault(w->scene, width, height), "");
            const std::vector<Tpicturetext> texts = picturetexts(w->scene, width, height);
            if (width == 800 && v.zoom == 7) {
                // Two values at least on each axis, and the three titles.
                EXPECT_GE(countnumbers(texts), 6);
                for (const char *name : {"Length", "Width", "Depth"})
                    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                            [name](const Tpicturetext &t) { return t.text == name; }),
                              1)
                        << name;
            }
        }
}

// The tick labels of w's picture at four views, each checked against the
// box's edges computed from the plot's scale.
void checklabelsclearofbox(Tplot3dForm *w) {
    ASSERT_NE(w, nullptr);
    const Tplot3dscale &sc = w->scale;
    const Tvec3 lo = sc.position(sc.minx2, sc.miny2, sc.minz2), hi = sc.position(sc.maxx2, sc.maxy2, sc.maxz2);
    std::vector<std::pair<Tvec3, Tvec3>> edges;
    for (double z : {lo.z, hi.z})
        edges.push_back({{lo.x, lo.y, z}, {hi.x, lo.y, z}});
    for (double x : {lo.x, hi.x})
        edges.push_back({{x, lo.y, lo.z}, {x, lo.y, hi.z}});
    for (double x : {lo.x, hi.x})
        for (double z : {lo.z, hi.z})
            edges.push_back({{x, lo.y, z}, {x, hi.y, z}});
    struct Tview {
        int azimuth, elevation;
    } const views[] = {{-90, 20}, {-30, 35}, {-135, 10}, {60, 45}};
    const int width = 800, height = 600;
    for (const Tview &v : views) {
        SCOPED_TRACE(std::to_string(v.azimuth) + " " + std::to_string(v.elevation));
        w->AziDial->setValue(v.azimuth);
        w->eleTrack->setValue(v.elevation);
        const std::vector<Tpicturetext> texts = arrangefacingtexts(w->scene, width, height);
        int labels = 0;
        for (const Tpicturetext &t : texts) {
            labels += t.text != "Length" && t.text != "Width" && t.text != "Depth";
            // Points every quarter pixel along each edge: none inside the box.
            for (const auto &[a, b] : edges) {
                const Tvec3 p = projectpoint(w->scene.camera, a, width, height);
                const Tvec3 q = projectpoint(w->scene.camera, b, width, height);
                const int steps = 4 * static_cast<int>(std::hypot(q.x - p.x, q.y - p.y)) + 1;
                bool struck = false;
                for (int k = 0; k <= steps && !struck; ++k) {
                    const double x = p.x + (q.x - p.x) * k / steps, y = p.y + (q.y - p.y) * k / steps;
                    struck = x > t.l && x < t.r && y > t.t && y < t.b;
                }
                EXPECT_FALSE(struck) << t.text << " [" << t.l << ", " << t.r << "] x [" << t.t << ", " << t.b << "]";
            }
        }
        EXPECT_GE(labels, 6);
    }
}

// No tick label or axis title is struck by the box's edges: the floor's
// four edges and the four uprights, projected as the picture shows them,
// pass outside every text's box, at the opening view and at turned ones.
TEST_F(Plot3dWindow, TickLabelsAndTitlesClearOfTheBoxEdges) {
    column(2, "Width", {"0", "3", "10", "7", "1"});
    checklabelsclearofbox(run(1, 3, 5));
    SCOPED_TRACE("wide depth labels");
    column(2, "Width", {"-2500", "100", "7500", "3000", "12000"});
    checklabelsclearofbox(run(1, 3, 5));
}

TEST_F(Plot3dWindow, RefusalsKeepTheEarlierPlot) {
    Tdialogrecorder rec;
    Tplot3dForm *hidden = run(1, 3, 1);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    const std::string message = "Need at least 2 rows, and either a multiple of 3 or exactly 4 columns";
    EXPECT_EQ(rec.errors(), std::vector<std::string>{message});
    Tplot3dForm *w = run(1, 3, 5);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    const int num = w->points.num;
    const std::size_t objects = w->scene.objects.size();
    column(5, "Extra", {"1", "2", "3", "4", "5"});
    EXPECT_EQ(run(1, 5, 5), w);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{message, message}));
    EXPECT_EQ(w->points.num, num);
    EXPECT_EQ(w->scene.objects.size(), objects);
    // Run again on the same selection: the scene is rebuilt, not doubled.
    EXPECT_EQ(run(1, 3, 5), w);
    EXPECT_EQ(w->scene.objects.size(), objects);
}

TEST_F(Plot3dWindow, ACancelledSaveWritesNothing) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    Tplot3dForm *w = run(1, 3, 5);
    ASSERT_NE(w, nullptr);
    QTemporaryDir dir;
    files.queue(std::nullopt);
    w->savejpgButton->click();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(Plot3dWindow, CloseDestroysTheWindow) {
    Tplot3dForm *w = run(1, 3, 5);
    ASSERT_NE(w, nullptr);
    QPointer<Tplot3dForm> alive(w);
    w->closeButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

// Every 3D window builds its scene as its task, so one table runs over all
// of them: the scene comes from the task's thread; a new selection that is
// stopped (by Stop, or by the program ending) keeps the earlier selection
// and scene on show; a stopped first selection leaves no window; Close while
// the scene is built lets the window go once the work has let go of it.
struct T3dwindow {
    const char *menuitem;
    int columns; // selected from the first on
};

// The 3D window now open (there is one at most).
T3dframe *window3d() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<T3dframe *>(w))
            return f;
    return nullptr;
}

// The parametric surface takes two triples per row: one gives no mesh.
const T3dwindow windows3d[] = {{"MenuItem3dPlot", 3}, {"MenuItemSurface", 3}, {"MenuItemParamsurf", 6}};

class Scene3dTask : public Plot3dWindow, public ::testing::WithParamInterface<T3dwindow> {
  protected:
    void SetUp() override {
        Plot3dWindow::SetUp();
        column(5, "U", {"2", "5", "1", "7", "3"});
        column(6, "V", {"4", "0", "6", "2", "9"});
    }
    void select(int rows) { Plot3dWindow::select(1, GetParam().columns, rows); }
    void trigger() { form->menuBar()->findChild<QAction *>(QString::fromLatin1(GetParam().menuitem))->trigger(); }
    // What the scene shows, object by object.
    static std::string shown(const Tscene3d &scene) {
        std::string s;
        for (const Tobject3d &o : scene.objects)
            s += std::to_string(static_cast<int>(o.shape)) + ' ' + std::to_string(o.position.x) + ' ' +
                 std::to_string(o.position.y) + ' ' + std::to_string(o.size.x) + ' ' + o.text + ' ' +
                 std::to_string(o.visible) + ';';
        for (const Tmesh3d &m : scene.meshes)
            s += "mesh " + std::to_string(m.vertices.size()) + ';';
        return s;
    }
};

TEST_P(Scene3dTask, TheSceneIsBuiltOffThisThread) {
    select(5);
    trigger();
    T3dframe *w = window3d();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->processing);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->taskprogress->isVisible());
    EXPECT_TRUE(w->taskstopButton->isVisible());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->sceneoffthread()) << "the scene was built on the user-interface thread";
    EXPECT_FALSE(w->scene.objects.empty());
    EXPECT_EQ(w->arr->numrows, 5);
    EXPECT_FALSE(w->taskprogress->isVisible());
    EXPECT_FALSE(w->taskstopButton->isVisible());
}

TEST_P(Scene3dTask, AStoppedNewSelectionKeepsTheEarlierScene) {
    Tdialogrecorder rec;
    select(5);
    trigger();
    T3dframe *w = window3d();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    const std::string earlier = shown(w->scene);
    const Tmyarray *kept = w->arr.get();
    ASSERT_FALSE(earlier.empty());

    // Stopped before its hand-back, by Stop and by the program ending:
    // whatever the work built is dropped.
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "stopall" : "Stop");
        select(4);
        trigger();
        ASSERT_TRUE(w->processing);
        if (quit)
            T3dframe::stopall();
        else
            w->taskstopButton->click();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->arr.get(), kept);
        EXPECT_EQ(w->arr->numrows, 5);
        EXPECT_EQ(shown(w->scene), earlier);
    }
    EXPECT_TRUE(rec.errors().empty());

    // The same selection again goes through.
    trigger();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->arr->numrows, 4);
    EXPECT_NE(shown(w->scene), earlier);
}

TEST_P(Scene3dTask, AStoppedFirstSelectionLeavesNoWindow) {
    select(5);
    trigger();
    T3dframe *w = window3d();
    ASSERT_NE(w, nullptr);
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->arr, nullptr);
    EXPECT_TRUE(w->scene.objects.empty());
}

TEST_P(Scene3dTask, CloseWhileTheSceneIsBuiltLetsTheWindowGo) {
    select(5);
    trigger();
    QPointer<T3dframe> w = window3d();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->processing);
    w->closeButton->click();
    EXPECT_FALSE(w->isVisible());
    // Gone once the task has handed back.
    QElapsedTimer t;
    t.start();
    while (w && t.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(w.isNull());
}

INSTANTIATE_TEST_SUITE_P(Windows, Scene3dTask, ::testing::ValuesIn(windows3d),
                         [](const auto &info) { return std::string(info.param.menuitem); });

// A control moved while the scene is built: the scene that comes follows
// the control as it is then, not as it was when the build began.
TEST_F(Plot3dWindow, TheSceneFollowsAControlMovedWhileItWasBuilt) {
    select(1, 3, 5);
    form->menuBar()->findChild<QAction *>(QStringLiteral("MenuItem3dPlot"))->trigger();
    auto *w = dynamic_cast<Tplot3dForm *>(window3d());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->processing);
    w->typeComboBox->setCurrentIndex(2); // Bars
    w->linesCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(count(w->scene, [](const Tobject3d &o) { return o.tag < 0 && o.visible; }), 4);
    EXPECT_EQ(count(w->scene, [](const Tobject3d &o) { return o.tag > 0 && o.tag != 1000000 && o.visible; }), 0);
    EXPECT_EQ(count(w->scene, [](const Tobject3d &o) { return o.tag == 1000000 && o.visible; }), 3);
}

} // namespace
