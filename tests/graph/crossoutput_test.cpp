// The three outputs of one pass agree: the SVG rasterised by rsvg-convert and
// the PDF rasterised by pdftoppm match the bitmap within a small tolerance.
//
// Differences the outputs have on purpose, kept out of the comparison:
// - texts: the bitmap uses the program's font, SVG "Arial" and PDF Helvetica
//   (this graph has no text);
// - the outline diamond is 1.5 pixels wide in PDF and 1 wide elsewhere
//   (its box is left out of the PDF comparison and checked to be darker);
// - image symbols appear only in the bitmap (none here);
// - round symbols are Bezier approximations in PDF; each rasteriser
//   antialiases in its own way, so single edge pixels differ.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

#include "graph/graphexport.h"
#include "graph/graphrender.h"
#include "graph/graphsymbols.h"
#include "graphtestutil.h"
#include "platform/dialogs.h"

namespace {

constexpr int W = 520, H = 340;


// With a frame and without: the files clip where the bitmap clips (the
// frame's inner rectangle, or the whole picture), so the symbols on the
// viewport's edges are cut alike or drawn whole alike. The files once clipped
// to the frame's rectangle without a frame, cutting what the screen showed.
class Crossoutput : public ::testing::TestWithParam<bool> {
  protected:
    QTemporaryDir dir;
    QImage bitmap{W, H, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);

    void SetUp() override {
        // A 4 x 4 grid of the sixteen symbols, large and in dark colours. No
        // axes: tick labels are text, which the three outputs rasterise apart.
        grc->axes = false;
        grc->frame = GetParam();
        grc->xscalestart = 0;
        grc->xscaleend = 4;
        grc->yscalestart = 0;
        grc->yscaleend = 4;
        grc->symbolsize = 4;
        setscale(*grc);
        for (int i = 0; i < symbolcount; ++i)
            addsymbol(*grc, i % 4 + 0.5, i / 4 + 0.5, 2, symbolname(i), i % 2 ? 0xFF202060u : 0xFF000000u);
        // Points exactly on the viewport edges: drawn and clipped alike.
        adddot(*grc, 0, 2, 2, claBlack);
        addfilledsq(*grc, 4, 4, 2, claBlack);
        // The window's picture; an export writes its file from a copy of
        // the context and leaves the picture as it is.
        drawgraph(*grc);
    }
    QString file(const char *name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

TEST_P(Crossoutput, SvgRasterMatchesBitmap) {
    REQUIRE_TOOL("rsvg-convert");
    Tdialogrecorder rec;
    ASSERT_TRUE(exportgraph(*grc, file("g.svg").toStdString(), Texportkind::svg));
    const Ttoolresult r = runtool("rsvg-convert", {QStringLiteral("-w"), QString::number(W), QStringLiteral("-h"),
                                                   QString::number(H), QStringLiteral("-b"), QStringLiteral("white"),
                                                   QStringLiteral("-o"), file("g.png"), file("g.svg")});
    ASSERT_EQ(r.exitcode, 0) << r.output;
    const QImage raster(file("g.png"));
    ASSERT_EQ(raster.size(), QSize(W, H));
    const Trastercomparison c = rastercompare(bitmap, raster);
    EXPECT_GT(c.inked, 2000); // the comparison is not between two blank pages
    EXPECT_LT(c.differing, 40) << "max grey difference " << c.maxdiff;
}

TEST_P(Crossoutput, PdfRasterMatchesBitmap) {
    REQUIRE_TOOL("pdftoppm");
    Tdialogrecorder rec;
    ASSERT_TRUE(exportgraph(*grc, file("g.pdf").toStdString(), Texportkind::pdf));
    const Ttoolresult r = runtool("pdftoppm", {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), file("g.pdf"), file("p")});
    ASSERT_EQ(r.exitcode, 0) << r.output;
    const QImage raster(file("p.png"));
    ASSERT_EQ(raster.size(), QSize(W, H));
    // The outline diamond (index 6) sits at (2.5, 1.5): pixel (310, 195),
    // 2s = 8 pixels from its centre to its corners.
    const QRect diamond(310 - 12, 195 - 12, 25, 25);
    const Trastercomparison c = rastercompare(bitmap, raster, 60, false, diamond);
    EXPECT_GT(c.inked, 2000);
    EXPECT_LT(c.differing, 40) << "max grey difference " << c.maxdiff;
    long long inkbitmap = 0, inkpdf = 0;
    for (int y = diamond.top(); y <= diamond.bottom(); ++y)
        for (int x = diamond.left(); x <= diamond.right(); ++x) {
            inkbitmap += 255 - qGray(bitmap.pixel(x, y));
            inkpdf += 255 - qGray(raster.pixel(x, y));
        }
    EXPECT_GT(inkpdf, inkbitmap * 5 / 4); // the wider PDF line
}

TEST_P(Crossoutput, AMisplacedSymbolIsCaught) {
    // The comparison must see a real difference: the same graph with one
    // symbol moved by a quarter of the width.
    REQUIRE_TOOL("rsvg-convert");
    Tdialogrecorder rec;
    ASSERT_TRUE(exportgraph(*grc, file("m.svg").toStdString(), Texportkind::svg));
    grc->grobjects[9].x1 = grc->grobjects[9].x2 = 3.9;
    drawgraph(*grc);
    const Ttoolresult r = runtool("rsvg-convert", {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-w"),
                                                   QString::number(W), QStringLiteral("-o"), file("m.png"),
                                                   file("m.svg")});
    ASSERT_EQ(r.exitcode, 0) << r.output;
    EXPECT_GT(rastercompare(bitmap, QImage(file("m.png"))).differing, 100);
}

INSTANTIATE_TEST_SUITE_P(Frame, Crossoutput, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "framed" : "frameless"); });

} // namespace
