// Printing a picture of a window: printed to a PDF file through the test's
// print service, the page rasterised with pdftoppm (poppler-utils) and the
// picture found on it by its colours.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <string>

#include "platform/dialogs.h"
#include "platform/windowhelpers.h"

namespace {

// A window of one colour with a band of another across it.
class Tprintedwindow : public QWidget {
  public:
    Tprintedwindow(int w, int h, int bandtop, int bandheight) {
        paint(this, Qt::red);
        resize(w, h);
        auto *band = new QWidget(this);
        paint(band, Qt::blue);
        band->setGeometry(0, bandtop, w, bandheight);
    }

  private:
    static void paint(QWidget *w, Qt::GlobalColor c) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
};

// The bounding box of the pixels near a colour, on a page rasterised at 72 dpi.
struct Tbox {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool found() const { return left >= 0; }
};

Tbox findcolour(const QImage &page, QRgb colour) {
    Tbox b;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) > 60 || std::abs(qGreen(p) - qGreen(colour)) > 60 ||
                std::abs(qBlue(p) - qBlue(colour)) > 60)
                continue;
            if (!b.found()) {
                b = {x, y, x, y};
                continue;
            }
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x);
            b.bottom = std::max(b.bottom, y);
        }
    return b;
}

class PrintFormTest : public ::testing::Test {
  protected:
    // Prints `w` into page.pdf and returns the page as an image.
    QImage printpage(QWidget &w) {
        const QString pdf = dir.filePath("page.pdf");
        Tprinttopdf printer(pdf.toStdString());
        printform(w);
        EXPECT_EQ(printer.asked, 1);
        EXPECT_TRUE(QFile::exists(pdf));
        QProcess check;
        check.start("qpdf", {"--check", pdf});
        EXPECT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
        QProcess raster;
        raster.start("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, dir.filePath("page")});
        EXPECT_TRUE(raster.waitForFinished(30000));
        EXPECT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
        return QImage(dir.filePath("page.png"));
    }

    QTemporaryDir dir;
    Tdialogrecorder rec;
};

} // namespace

// A4 portrait at 72 dpi is 595 x 842 points.
TEST_F(PrintFormTest, AWideLowWindowSitsAtAFifthOfThePageAndIsThreeFifthsWide) {
    Tprintedwindow w(400, 100, 40, 20);
    const QImage page = printpage(w);
    ASSERT_FALSE(page.isNull());
    const double W = page.width(), H = page.height();
    EXPECT_NEAR(W, 595, 1);
    EXPECT_NEAR(H, 842, 1);
    const Tbox red = findcolour(page, qRgb(255, 0, 0));
    ASSERT_TRUE(red.found());
    EXPECT_NEAR(red.left / W, 0.2, 0.01);
    EXPECT_NEAR(red.top / H, 0.2, 0.01);
    EXPECT_NEAR((red.right + 1 - red.left) / W, 0.6, 0.01);
    // 400 x 100 pixels: a quarter of the width high.
    EXPECT_NEAR((red.bottom + 1 - red.top) / W, 0.15, 0.01);
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(PrintFormTest, ATallWindowKeepsItsProportionsAndRunsOffTheBottom) {
    // 100 x 400 pixels, a blue band from pixel 100 to 120.
    Tprintedwindow w(100, 400, 100, 20);
    const QImage page = printpage(w);
    ASSERT_FALSE(page.isNull());
    const double W = page.width(), H = page.height();
    const Tbox red = findcolour(page, qRgb(255, 0, 0));
    const Tbox blue = findcolour(page, qRgb(0, 0, 255));
    ASSERT_TRUE(red.found());
    ASSERT_TRUE(blue.found());
    EXPECT_NEAR(red.left / W, 0.2, 0.01);
    EXPECT_NEAR((red.right + 1 - red.left) / W, 0.6, 0.01) << "not shrunk to fit the page";
    EXPECT_NEAR(red.top / H, 0.2, 0.01);
    EXPECT_EQ(red.bottom, page.height() - 1) << "the picture runs off the page";
    // The band where the picture's own proportions put it: 0.6 W per 100 pixels.
    const double scale = 0.6 * W / 100;
    EXPECT_NEAR(blue.top, 0.2 * H + 100 * scale, 0.01 * H);
    EXPECT_NEAR(blue.bottom + 1 - blue.top, 20 * scale, 0.01 * H);
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(PrintFormTest, CancelPrintsNothingAndShowsNothing) {
    Tprintedwindow w(400, 100, 40, 20);
    Tprinttopdf cancel("");
    printform(w);
    EXPECT_EQ(cancel.asked, 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(PrintFormTest, APrinterThatFailsGivesAnErrorMessage) {
    Tprintedwindow w(400, 100, 40, 20);
    Tprinttopdf broken(dir.filePath("no such folder/page.pdf").toStdString());
    printform(w);
    EXPECT_EQ(broken.asked, 1);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::error);
    EXPECT_EQ(rec.shown()[0].text, "The window could not be printed.");
}
