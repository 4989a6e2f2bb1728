// The 3D scatter plot's pictures, drawn by OpenGL on a real display (Xvfb
// with Mesa's llvmpipe in CTest): the picture agrees with the scene's
// projection, "Save JPG image", Copy and Print give that picture and never a
// black one, and a camera change redraws without rebuilding the buffers.
// Without an OpenGL context the tests skip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCheckBox>
#include <QColor>
#include <QDial>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <string>

#include "frames/sceneview3d.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/windowhelpers.h"
#include "plots/plot3dUnit.h"
#include "plots/surfaceUnit.h"
#include "plotwindowfixture.h"
#include "support/screenshot.h"

namespace {

class Plot3dPicture : public PlotWindowTest {
  protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        column(1, "Length", {"1", "4", "2", "8", "5"});
        column(2, "Width", {"3", "1", "5", "2", "6"});
        column(3, "Depth", {"0", "2", "1", "5", "3"});
        column(4, "Mass", {"10", "20", "30", "40", "50"});
        rows(symbolcol, {"Dot", "Star", "Square", "Oval", "Bar"});
        rows(colorcol, {"Red", "Blue", "Green", "Black", "Fuchsia"});
    }
    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<T3dframe *>(w) != nullptr; });
        PlotWindowTest::TearDown();
    }
    // The window with bubbles, sticks and lines, drawn once.
    Tplot3dForm *bubbles() {
        select(1, 4, 5);
        Tplot3dForm *w = open<Tplot3dForm>("MenuItem3dPlot");
        if (!w)
            return nullptr;
        w->resize(800, 600);
        w->sizeTrack->setValue(300);
        w->typeComboBox->setCurrentIndex(1);
        w->linesCheck->setChecked(true);
        QApplication::processEvents();
        return w;
    }
    // Where point j shows in the viewport's picture.
    static QPoint pixelof(Tplot3dForm &w, int j, const QImage &image) {
        const Tvec3 p = w.scale.position(w.points.vecx[j], w.points.vecy[j], w.points.vecz[j]);
        const Tvec3 s = projectpoint(w.scene.camera, p, image.width(), image.height());
        return {int(s.x), int(s.y)};
    }
    static int hueat(const QImage &image, QPoint at) { return QColor(image.pixel(at)).hsvHue(); }
    // The share of pixels darker than a quarter of full brightness.
    static double darkshare(const QImage &image) {
        qint64 dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 64;
        return double(dark) / (double(image.width()) * image.height());
    }
    static void keep(const QImage &image, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + "/" + name);
    }
};

TEST_F(Plot3dPicture, TheViewportShowsTheFirstPointInItsColour) {
    Tplot3dForm *w = bubbles();
    ASSERT_NE(w, nullptr);
    const QImage image = w->viewportimage();
    if (image.isNull())
        GTEST_SKIP() << "no OpenGL context";
    keep(image, "plot3d_viewport.png");
    keep(w->grab().toImage(), "plot3d_window.png");
    EXPECT_LT(darkshare(image), 0.2);
    // Point 1 is red (hue 0), point 2 blue (240); JPEG and lighting keep the hue.
    const QPoint first = pixelof(*w, 1, image), second = pixelof(*w, 2, image);
    ASSERT_TRUE(image.rect().contains(first));
    EXPECT_LE(std::min(hueat(image, first), 360 - hueat(image, first)), 10);
    EXPECT_NEAR(hueat(image, second), 240, 10);
    // The tick labels and titles are in the picture where the layout puts
    // them: dark letters inside each box.
    const std::vector<Tpicturetext> texts = arrangefacingtexts(w->scene, image.width(), image.height());
    EXPECT_GE(texts.size(), 9u);
    for (const Tpicturetext &t : texts) {
        int dark = 0;
        for (int y = int(t.t); y < int(t.b); ++y)
            for (int x = int(t.l); x < int(t.r); ++x)
                dark += image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 100;
        EXPECT_GT(dark, 0) << t.text;
    }
    // The window with its tick labels clear of the box's edges, at the
    // opening view and a turned one, for a person to look at.
    keepscreenshot(*w, "plot3d_labels_opening.png");
    w->AziDial->setValue(-135);
    w->eleTrack->setValue(10);
    w->viewportimage();
    keepscreenshot(*w, "plot3d_labels_turned.png");
}

TEST_F(Plot3dPicture, SaveCopyAndPrintGiveThePicture) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    Tplot3dForm *w = bubbles();
    ASSERT_NE(w, nullptr);
    const QImage image = w->viewportimage();
    if (image.isNull())
        GTEST_SKIP() << "no OpenGL context";
    QTemporaryDir dir;
    const QString jpg = dir.filePath("scene"); // the default extension is added
    files.queue(Tfilechoice{jpg.toStdString(), 1});
    w->savejpgButton->click();
    EXPECT_TRUE(rec.errors().empty());
    QImage saved(jpg + ".jpg", "JPG");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), image.size());
    const QPoint first = pixelof(*w, 1, saved);
    EXPECT_LE(std::min(hueat(saved, first), 360 - hueat(saved, first)), 12);
    EXPECT_LT(darkshare(saved), 0.2);

    w->copyButton->click();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), image);

    const QString pdf = dir.filePath("page.pdf");
    {
        Tprinttopdf printer(pdf.toStdString());
        w->printButton->click();
    }
    ASSERT_TRUE(QFile::exists(pdf));
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        return;
    QProcess::execute(pdftoppm, {"-png", "-r", "60", "-singlefile", pdf, dir.filePath("page")});
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    // The window's picture sits from 20 % to 80 % of the page's width.
    const QImage picture = page.copy(int(0.2 * page.width()), int(0.2 * page.height()), int(0.6 * page.width()),
                                     int(0.6 * page.width() * w->Layout1->height() / w->Layout1->width()));
    keep(page, "plot3d_print.png");
    EXPECT_LT(darkshare(picture), 0.2);
    int reddish = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c(picture.pixel(x, y));
            reddish += c.saturation() > 120 && (c.hsvHue() < 12 || c.hsvHue() > 348);
        }
    EXPECT_GT(reddish, 0);
}

TEST_F(Plot3dPicture, TheFloorShowsFromAboveOrBelowAsTheElevationSays) {
    Tplot3dForm *w = bubbles();
    ASSERT_NE(w, nullptr);
    for (int ele : {20, -15}) {
        w->eleTrack->setValue(ele);
        const QImage image = w->viewportimage();
        if (image.isNull())
            GTEST_SKIP() << "no OpenGL context";
        const Tplot3dscale &sc = w->scale;
        const Tvec3 lo = sc.position(sc.minx2, sc.miny2, sc.minz2), hi = sc.position(sc.maxx2, sc.maxy2, sc.maxz2);
        const Tvec3 nearedge = projectpoint(w->scene.camera, {0, lo.y, lo.z}, image.width(), image.height());
        const Tvec3 faredge = projectpoint(w->scene.camera, {0, lo.y, hi.z}, image.width(), image.height());
        // From above the far edge of the floor shows higher than the near one.
        EXPECT_EQ(faredge.y < nearedge.y, ele > 0);
        // Both black edges are drawn where the projection puts them.
        for (const Tvec3 &e : {nearedge, faredge}) {
            int darkest = 255;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    darkest = std::min(darkest, qGray(image.pixel(int(e.x) + dx, int(e.y) + dy)));
            EXPECT_LT(darkest, 80) << ele;
        }
    }
}

TEST_F(Plot3dPicture, ACameraChangeRedrawsWithoutRebuilding) {
    Tplot3dForm *w = bubbles();
    ASSERT_NE(w, nullptr);
    const QImage before = w->viewportimage();
    if (before.isNull())
        GTEST_SKIP() << "no OpenGL context";
    const int rebuilds = w->renderer->rebuilds();
    w->AziDial->setValue(-30);
    w->zoomTrack->setValue(5);
    w->lightelTrack->setValue(60);
    const QImage after = w->viewportimage();
    EXPECT_EQ(w->renderer->rebuilds(), rebuilds);
    EXPECT_NE(after, before);
    w->sizeTrack->setValue(100);
    w->viewportimage();
    EXPECT_EQ(w->renderer->rebuilds(), rebuilds + 1);
}

// The scene of a new selection comes from the window's task: a stopped one
// leaves the picture as it was, one that comes is drawn from its own
// buffers (built once), not from those of the earlier scene.
TEST_F(Plot3dPicture, ANewSelectionIsDrawnWhenItsSceneComes) {
    Tplot3dForm *w = bubbles();
    ASSERT_NE(w, nullptr);
    const QImage before = w->viewportimage();
    if (before.isNull())
        GTEST_SKIP() << "no OpenGL context";
    const int rebuilds = w->renderer->rebuilds();
    QAction *item = form->menuBar()->findChild<QAction *>(QStringLiteral("MenuItem3dPlot"));
    select(1, 4, 3);
    item->trigger();
    ASSERT_TRUE(w->processing);
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->viewportimage(), before);
    EXPECT_EQ(w->renderer->rebuilds(), rebuilds);

    item->trigger();
    ASSERT_TRUE(waitidle(*w));
    const QImage after = w->viewportimage();
    EXPECT_EQ(w->renderer->rebuilds(), rebuilds + 1);
    EXPECT_NE(after, before);
    // The first point in its colour where the new scale puts it.
    const QPoint first = pixelof(*w, 1, after);
    ASSERT_TRUE(after.rect().contains(first));
    EXPECT_LE(std::min(hueat(after, first), 360 - hueat(after, first)), 10);
}

// Where a vertex of the surface's mesh shows in the picture.
QPoint meshpixel(Tsurfaceframe &w, const Tvec3 &vertex, const QImage &image) {
    const Tvec3 p = transformpoint(modelmatrix(w.scene, w.Mesh1()), vertex);
    const Tvec3 s = projectpoint(w.scene.camera, p, image.width(), image.height());
    return {int(s.x), int(s.y)};
}

int huedistance(int hue, int want) {
    const int d = std::abs(hue - want) % 360;
    return std::min(d, 360 - d);
}

TEST_F(Plot3dPicture, TheSurfaceIsBlueAtItsLowestAndRedAtItsHighestCell) {
    // A 5 x 5 block whose lowest cell (row 4, near the camera at azimuth 0)
    // and highest cell (row 2, far) lie inside, off the reference grids.
    for (int j = 1; j <= 5; ++j) {
        std::vector<std::string> cells;
        for (int i = 1; i <= 5; ++i)
            cells.push_back(i == 4 && j == 3 ? "-10" : i == 2 && j == 3 ? "20" : std::to_string((i + j) % 3));
        const int col = firstdatacol + j - 1;
        draftof(*form)->setcell(col, colnamerow, "h");
        for (int i = 1; i <= 5; ++i)
            draftof(*form)->setcell(col, firstdatarow + i - 1, cells[std::size_t(i - 1)]);
    }
    select(1, 5, 5);
    auto *w = open<TsurfaceForm>("MenuItemSurface");
    ASSERT_NE(w, nullptr);
    w->resize(800, 600);
    QApplication::processEvents();
    const Tmesh3d &mesh = w->scene.meshes[0];
    std::size_t lowest = 0, highest = 0;
    for (std::size_t k = 0; k < mesh.vertices.size(); ++k) {
        if (mesh.texcoords[k][1] < mesh.texcoords[lowest][1])
            lowest = k;
        if (mesh.texcoords[k][1] > mesh.texcoords[highest][1])
            highest = k;
    }
    for (int style : {0, 2}) {
        w->ComboBox1->setCurrentIndex(style);
        const QImage image = w->viewportimage();
        if (image.isNull())
            GTEST_SKIP() << "no OpenGL context";
        keep(image, style == 0 ? "surface_colored.png" : "surface_coloredlighted.png");
        EXPECT_LT(darkshare(image), 0.3);
        const QPoint low = meshpixel(*w, mesh.vertices[lowest], image), high = meshpixel(*w, mesh.vertices[highest], image);
        EXPECT_LE(huedistance(hueat(image, low), 240), 25) << style;
        EXPECT_LE(huedistance(hueat(image, high), 0), 25) << style;
    }
}

TEST_F(Plot3dPicture, ABumpAndATorus) {
    // A 40 x 40 Gaussian bump at exaggeration 2.
    const int n = 40;
    draftof(*form)->setcolcount(firstdatacol + 3 * 17 + 1);
    for (int j = 1; j <= n; ++j) {
        const int col = firstdatacol + j - 1;
        draftof(*form)->setcell(col, colnamerow, "h");
        for (int i = 1; i <= n; ++i) {
            const double x = (i - 20.5) / 8, y = (j - 20.5) / 8;
            draftof(*form)->setcell(col, firstdatarow + i - 1, std::to_string(std::exp(-(x * x + y * y))));
        }
    }
    select(1, n, n);
    auto *s = open<TsurfaceForm>("MenuItemSurface");
    ASSERT_NE(s, nullptr);
    s->resize(800, 600);
    s->exaTrack->setValue(20);
    s->ComboBox1->setCurrentIndex(2);
    QApplication::processEvents();
    const QImage bump = s->viewportimage();
    if (bump.isNull())
        GTEST_SKIP() << "no OpenGL context";
    keep(s->grab().toImage(), "surface_bump.png");
    EXPECT_LT(darkshare(bump), 0.3);

    // A torus: 13 rows (around the tube) of 17 points (around the hole).
    const int rows = 13, points = 17;
    for (int j = 1; j <= 3 * points; ++j)
        draftof(*form)->setcell(firstdatacol + j - 1, colnamerow, "t");
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= points; ++j) {
            const double u = 2 * std::numbers::pi * (i - 1) / (rows - 1), v = 2 * std::numbers::pi * (j - 1) / (points - 1);
            const double xyz[3] = {(2 + std::cos(u)) * std::cos(v), (2 + std::cos(u)) * std::sin(v), std::sin(u)};
            for (int k = 0; k < 3; ++k)
                draftof(*form)->setcell(firstdatacol + 3 * j - 3 + k, firstdatarow + i - 1, std::to_string(xyz[k]));
        }
    select(1, 3 * points, rows);
    auto *t = open<TparamsurfaceForm>("MenuItemParamsurf");
    ASSERT_NE(t, nullptr);
    t->resize(800, 600);
    QApplication::processEvents();
    const QImage torus = t->viewportimage();
    ASSERT_FALSE(torus.isNull());
    keep(t->grab().toImage(), "paramsurface_torus.png");
    EXPECT_LT(darkshare(torus), 0.3);
    EXPECT_NEAR(t->Mesh1().size.y, 1.0 / 3, 1e-9); // height 2 over width 6
}

// A red unlit ball of radius 1 (mirrored or not) ten units in front of the
// camera fills the disc the perspective gives it: tan(asin(1/10)) over
// tan(22.5 degrees) of half the picture's height. Too few sides would cut
// the outline's corners off (16 sides leave 97.4 % of the disc), and a
// mirrored ball culled the wrong way would show its inside or nothing.
TEST(SceneviewPicture, ALargeBallIsRoundWhetherMirroredOrNot) {
    for (const Tvec3 size : {Tvec3{2, 2, 2}, Tvec3{-2, 2, 2}}) {
        Tscene3d scene;
        scene.add(Tshape3d::sphere, 1, {}, size, scene.addcolourmaterial(0xFFFF0000u));
        Tsceneview view(scene);
        view.resize(800, 600);
        const QImage image = view.grabFramebuffer();
        if (!view.rendered())
            GTEST_SKIP() << "no OpenGL context";
        qint64 red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                red += c.red() > 200 && c.green() < 60;
            }
        const double radius = std::tan(std::asin(0.1)) / std::tan(std::numbers::pi / 8) * image.height() / 2;
        const double disc = std::numbers::pi * radius * radius;
        EXPECT_GT(red, 0.978 * disc) << size.x;
        EXPECT_LT(red, 1.01 * disc) << size.x;
    }
}

// However large a round outline grows on screen, its polygon keeps within
// three quarters of a pixel of the circle up to the finest tessellation,
// and it never gets fewer sides as it grows.
TEST(SceneviewPicture, RoundShapesGainSidesAsTheyGrowOnScreen) {
    int last = 0;
    for (double pixels : {0.0, 0.5, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 1e6}) {
        const int sides = roundsides(pixels);
        EXPECT_GE(sides, std::max(last, 4)) << pixels;
        if (sides < 48) {
            EXPECT_LE(pixels * (1 - std::cos(std::numbers::pi / sides)), 0.75) << pixels;
        }
        last = sides;
    }
    EXPECT_LE(roundsides(5), 8); // a marker of ten pixels across stays cheap
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    setupapplication(app);
    static Trecordingdialogs fallback;
    setdialogs(&fallback);
    static Tprinttopdf noprinting("");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
