// Histograms, contour maps and deformation grids drawn: the bitmap shows
// them, and the SVG and PDF files of a graph holding all three pass xmllint
// and qpdf. With ZORV_SCREENSHOT_DIR set, the bitmaps are also written there
// as PNG files to be looked at.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <random>

#include "graph/contours.h"
#include "graph/graphexport.h"
#include "graph/graphrender.h"
#include "graph/histograms.h"
#include "graph/tpsgrid.h"
#include "graphtestutil.h"

namespace {

// Element 0 of a TarrayE is unused here, so 300 values need a length of 301. The fixed seed
// repeats the same data on each run with a given standard library.
void histogram(grcontext &grc) {
    std::mt19937_64 rng(3);
    std::normal_distribution<double> g(10, 2);
    TarrayE v(301);
    for (int i = 1; i <= 300; ++i)
        v[i] = g(rng);
    double start = MISSING, end = MISSING;
    addhistogram(grc, v, 0, 1, 0, histbins(v), start, end, true, true, false, true, false);
}

// Both indices start at 1, so 41 by 51 holds 40 rows and 50 columns, laid over the rectangle from
// (0, 0) to (10, 8). The false and the two empty arrays mean no clipping polygon, and MISSING as
// lowest level asks for the automatic range.
void contourmap(grcontext &grc) {
    TarrayDD m(41, 51);
    for (int i = 1; i <= 40; ++i)
        for (int j = 1; j <= 50; ++j)
            m[i][j] = std::sin(j / 8.0) * std::cos(i / 7.0) + 0.02 * j;
    addcontours(grc, m, 0, 0, 10, 8, false, TarrayE(), TarrayE(), 9, MISSING, 0, 0xFF204080u);
}

void tpsgrid(grcontext &grc) {
    const TarrayE x1 = vec1({0, 4, 4, 0, 2}), y1 = vec1({0, 0, 4, 4, 2});
    const TarrayE x2 = vec1({0.3, 4.2, 3.6, -0.2, 2.6}), y2 = vec1({-0.2, 0.4, 4.3, 3.8, 1.7});
    addtpsgrid(grc, x1, y1, x2, y2, 5, true, -0.5, -0.5, 4.5, 4.5, 21);
}

// Share of pixels that are not white.
double inked(const QImage &im) {
    // Grey values of 230 and above count as background, so faint edge shading adds nothing. On the
    // 640 by 480 bitmap the 0.02 asked for below is 6144 pixels.
    int n = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            n += qGray(im.pixel(x, y)) < 230;
    return static_cast<double>(n) / (im.width() * im.height());
}

// The name becomes both the test's suffix and the PNG's file name, so it has to be unique and made
// of characters googletest accepts.
struct Tpicture {
    const char *name;
    void (*build)(grcontext &);
};

class Builderpictures : public ::testing::TestWithParam<Tpicture> {};

TEST_P(Builderpictures, DrawnAndWrittenAsValidFiles) {
    const Tpicture &p = GetParam();
    Tgraphfixture f(640, 480);
    // White has to come before drawing, since inked() would count any dark pixel already there.
    f.bitmap.fill(Qt::white);
    p.build(*f.grc);
    ASSERT_FALSE(f.grc->grobjects.empty());
    autoscale(*f.grc, true, true);
    drawgraph(*f.grc);
    EXPECT_GT(inked(f.bitmap), 0.02);
    const QString shots = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        f.bitmap.save(QDir(shots).filePath(QString::fromLatin1(p.name) + QStringLiteral(".png")));

    // The directory goes with this object, so the files have to be checked before the test body
    // ends.
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("g.svg")), pdf = dir.filePath(QStringLiteral("g.pdf"));
    ASSERT_TRUE(exportgraph(*f.grc, svg.toStdString(), Texportkind::svg));
    ASSERT_TRUE(exportgraph(*f.grc, pdf.toStdString(), Texportkind::pdf));
    expectvalidfiles(svg, pdf);
}

void allthree(grcontext &grc) {
    tpsgrid(grc);
    contourmap(grc);
    histogram(grc);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Builderpictures,
                         ::testing::Values(Tpicture{"histogram", histogram}, Tpicture{"contours", contourmap},
                                           Tpicture{"tpsgrid", tpsgrid}, Tpicture{"allthree", allthree}),
                         [](const ::testing::TestParamInfo<Tpicture> &info) { return std::string(info.param.name); });

} // namespace
