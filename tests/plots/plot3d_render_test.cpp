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

#include "frames/sceneview3d.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/windowhelpers.h"
#include "plots/plot3dUnit.h"
#include "plotwindowfixture.h"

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
