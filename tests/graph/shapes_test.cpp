// Polylines, polygons, rectangles, arcs and sectors: add procedures and the
// three outputs of each kind.
//
// Expected texts are worked by hand on a bitmap of 520 x 340 pixels. With
// the viewport 0..400 x 0..200 one unit is one pixel: (x, y) maps to
// X = x + 60, Y = 270 - y, PDF height V = 340 - Y = y + 70. With the viewport
// -200..200 x -100..100 the origin is the pixel (260, 170).
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <sstream>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphexport.h"
#include "graph/graphrender.h"
#include "graph/graphshapes.h"
#include "graph/textmeasure.h"
#include "graphtestutil.h"
#include "passparts.h"
#include "platform/dialogs.h"

namespace {

constexpr TAlphaColor red = 0xFFFF0000;
constexpr TAlphaColor blue = 0xFF0000FF;
constexpr double pi = std::numbers::pi;

// Each channel within 2 of the expected (antialiasing and alpha rounding).
::testing::AssertionResult near(QRgb actual, int r, int g, int b) {
    if (std::abs(qRed(actual) - r) <= 2 && std::abs(qGreen(actual) - g) <= 2 && std::abs(qBlue(actual) - b) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << qRed(actual) << "," << qGreen(actual) << "," << qBlue(actual)
                                         << "), expected (" << r << "," << g << "," << b << ")";
}

std::vector<std::string> lines(const std::string &s) {
    std::vector<std::string> out;
    for (std::size_t p = 0; p < s.size();) {
        const std::size_t e = s.find("\r\n", p);
        out.push_back(s.substr(p, e - p));
        p = e == std::string::npos ? s.size() : e + 2;
    }
    return out;
}

// ---- Polylines ----

TEST(Polyline, PathInBothFilesFromTheKnownPoints) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    addpolyline(*f.grc, vec1({40, 90, 140, 240}), vec1({70, MISSING, 20, 120}), 1, red, TStrokeDash::Dash, false);
    ASSERT_EQ(f.grc->grobjects.size(), 1u);
    EXPECT_EQ(f.grc->grobjects[0].pointlistx.size(), 3u);
    Tpassparts r = renderparts(f);
    // The dash pattern is not written.
    EXPECT_EQ(r.svg, "<path d=\"M 100 200 L 200 250 300 150\" stroke=\"rgb(255,0,0)\" fill=\"none\" "
                     "stroke-width=\"1\"/>\r\n");
    EXPECT_EQ(r.pdf, "1 0 0 RG 1 w 100 140 m \r\n200 90 l \r\n300 190 l \r\nS \r\n");

    // Swapped, without colours, wider, on a logarithmic x axis (0..2 is
    // 1..100; x = 10 lies at 1, pixel 260).
    cleargraph(*f.grc);
    f.grc->xscaleend = 2;
    setscale(*f.grc);
    f.grc->logx = true;
    f.grc->colors = false;
    f.grc->penwidth = 2;
    addpolyline(*f.grc, vec1({50, 100}), vec1({10, 100}), 1, red, TStrokeDash::Solid, true);
    r = renderparts(f);
    EXPECT_EQ(r.svg, "<path d=\"M 260 220 L 460 170\" stroke=\"rgb(0,0,0)\" fill=\"none\" stroke-width=\"2\"/>\r\n");

    // All points missing: an object, but nothing drawn or written.
    cleargraph(*f.grc);
    addpolyline(*f.grc, vec1({MISSING}), vec1({1}), 1, red, TStrokeDash::Solid, false);
    EXPECT_EQ(f.grc->grobjects.size(), 1u);
    r = renderparts(f);
    EXPECT_EQ(r.svg, "");
    EXPECT_EQ(r.pdf, "");
}

TEST(Polyline, LongPathsAreWrittenInRunsOf30001Points) {
    constexpr int N = 70000;
    Tgraphfixture f(520, 340, 0, N, 0, 1);
    TarrayE x(N + 1), y(N + 1);
    for (int i = 1; i <= N; ++i) {
        x[i] = i - 1;
        y[i] = (i % 7) / 7.0;
    }
    addpolyline(*f.grc, x, y, 1, red, TStrokeDash::Solid, false);
    const Tpassparts r = renderparts(f);

    // Runs: points 0..30000, 30000..60001, 60001..69999.
    const std::vector<std::string> paths = lines(r.svg);
    ASSERT_EQ(paths.size(), 3u);
    std::vector<std::vector<std::string>> runs;
    for (const std::string &p : paths) {
        const std::size_t a = p.find("d=\"M ") + 5, b = p.find('"', a);
        std::istringstream in(p.substr(a, b - a));
        std::vector<std::string> pts;
        std::string u, v;
        while (in >> u) {
            if (u == "L")
                continue;
            in >> v;
            pts.push_back(u + " " + v);
        }
        runs.push_back(pts);
    }
    EXPECT_EQ(runs[0].size(), 30001u);
    EXPECT_EQ(runs[1].size(), 30002u);
    EXPECT_EQ(runs[2].size(), 9999u);
    EXPECT_EQ(runs[1].front(), runs[0].back());
    EXPECT_EQ(runs[2].front(), runs[1].back());

    const std::vector<std::string> ops = lines(r.pdf);
    int moves = 0, strokes = 0, segments = 0;
    for (const std::string &l : ops) {
        moves += l.ends_with(" m ");
        strokes += l == "S ";
        segments += l.ends_with(" l ");
    }
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(strokes, 3);
    EXPECT_EQ(segments, 30000 + 30001 + 9998);
    EXPECT_TRUE(ops.back() == "S ");
    EXPECT_TRUE(ops.front().starts_with("1 0 0 RG 1 w "));
    EXPECT_EQ(countof(r.pdf, " RG "), 1); // colour and width once, for the first run
}

// ---- Polygons ----

struct Polycase {
    const char *name;
    bool filledpoly, transparent, nostroke, force_nofill, colors;
    TAlphaColor fillColor;
    const char *stroke, *fill, *opacity; // SVG attribute values
    const char *pdffill, *pdfpaint;
    int r, g, b;                         // bitmap inside the triangle
};

class PolygonFill : public ::testing::TestWithParam<Polycase> {};

TEST_P(PolygonFill, FillStrokeAndOpacityInEveryOutput) {
    const Polycase &c = GetParam();
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->filledpoly = c.filledpoly;
    f.grc->colors = c.colors;
    grobject o;
    o.otyp = otype::Polygon;
    o.tag = 1;
    o.Color = red;
    o.fillColor = c.fillColor;
    o.transparent = c.transparent;
    o.nostroke = c.nostroke;
    o.force_nofill = c.force_nofill;
    o.pointlistx = {40, 140, 240};
    o.pointlisty = {70, 20, 120};
    f.grc->grobjects.push_back(o);
    const Tpassparts r = renderparts(f);
    EXPECT_EQ(r.svg, std::string("<path d=\"M 100 200 L 200 250 300 150 100 200\" stroke=\"") + c.stroke +
                         "\" fill=\"" + c.fill + "\" stroke-width=\"1\" fill-opacity=\"" + c.opacity + "\"/>\r\n");
    EXPECT_EQ(r.pdf, std::string("q 1 w ") + (c.colors ? "1 0 0" : "0 0 0") + " RG " + c.pdffill +
                         "100 140 m 200 90 l 300 190 l " + c.pdfpaint + "Q \r\n");
    EXPECT_TRUE(near(f.bitmap.pixel(200, 200), c.r, c.g, c.b));
    // Ink on the bitmap exactly when there is a fill or an outline.
    bool inked = false;
    for (int y = 140; y <= 260; ++y)
        for (int x = 90; x <= 310; ++x)
            inked = inked || qGray(f.bitmap.pixel(x, y)) < 250;
    EXPECT_EQ(inked, std::string(c.stroke) != "none" || std::string(c.fill) != "none");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PolygonFill,
    ::testing::Values(
        Polycase{"outline", false, false, false, false, true, 0, "rgb(255,0,0)", "none", "1", "", "s ", 255, 255, 255},
        Polycase{"own colour", true, false, false, false, true, 0, "rgb(255,0,0)", "rgb(255,0,0)", "0.25",
                 "1 0 0 rg /GS1 gs ", "b ", 255, 191, 191},
        Polycase{"opaque fill", false, false, false, false, true, blue, "rgb(255,0,0)", "rgb(0,0,255)", "1",
                 "0 0 1 rg ", "b ", 0, 0, 255},
        Polycase{"translucent fill", false, true, false, false, true, blue, "rgb(255,0,0)", "rgb(0,0,255)", "0.25",
                 "0 0 1 rg /GS1 gs ", "b ", 191, 191, 255},
        Polycase{"never filled", true, false, false, true, true, blue, "rgb(255,0,0)", "none", "1", "", "s ", 255, 255,
                 255},
        Polycase{"fill only", false, false, true, false, true, blue, "none", "rgb(0,0,255)", "1", "0 0 1 rg ", "f ", 0,
                 0, 255},
        // Neither filled nor outlined: the PDF path is ended unpainted.
        Polycase{"nothing", false, false, true, false, true, 0, "none", "none", "1", "", "n ", 255, 255, 255},
        // (0x30 + 0x60 + 0xC0) div 3 = 112 = 0.439 of 255.
        Polycase{"grey", false, false, false, false, false, 0xFF3060C0, "rgb(0,0,0)", "rgb(112,112,112)", "1",
                 "0.439 0.439 0.439 rg ", "b ", 112, 112, 112}),
    [](const auto &info) {
        std::string n = info.param.name;
        for (char &ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

TEST(Polygon, ColourMappedFillComesFromTheScale) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->colorscalemin = 0;
    f.grc->colorscalemax = 10;
    grobject o;
    o.otyp = otype::Polygon;
    o.tag = 1;
    o.Color = red;
    o.fillColor = blue;
    o.colormapped = true;
    o.setmore().fillValue = 7.5;
    o.pointlistx = {40, 140, 240};
    o.pointlisty = {70, 20, 120};
    f.grc->grobjects.push_back(o);
    const TAlphaColor mapped = valuetocolor(*f.grc, 7.5);
    ASSERT_NE(mapped & 0xFFFFFFu, blue & 0xFFFFFFu);
    const Tpassparts r = renderparts(f);
    EXPECT_NE(r.svg.find("fill=\"" + svgcolor(mapped) + "\""), std::string::npos) << r.svg;
    EXPECT_TRUE(near(f.bitmap.pixel(200, 200), qRed(mapped), qGreen(mapped), qBlue(mapped)));
}

// ---- Rectangles ----

struct Rectcase {
    const char *name;
    double x1, y1, x2, y2;
    TAlphaColor colour;
    bool transparent;
    const char *svg, *pdf; // empty: not drawn
};

class Rectangle : public ::testing::TestWithParam<Rectcase> {};

TEST_P(Rectangle, ClampedToTheViewportAndWritten) {
    const Rectcase &c = GetParam();
    Tgraphfixture f(520, 340, -200, 200, 0, 200);
    addrect(*f.grc, c.x1, c.y1, c.x2, c.y2, 1, c.colour, c.transparent);
    const Tpassparts r = renderparts(f);
    EXPECT_EQ(r.svg, *c.svg ? std::string(c.svg) + "\r\n" : "");
    EXPECT_EQ(r.pdf, *c.pdf ? std::string(c.pdf) + "\r\n" : "");
}

// Viewport -200..200 x 0..200: (x, y) maps to X = x + 260, Y = 270 - y.
INSTANTIATE_TEST_SUITE_P(
    Table, Rectangle,
    ::testing::Values(
        Rectcase{"cut_below", -160, -50, -60, 100, blue, false,
                 R"x(<rect width="100" height="100" x="100" y="170" fill="rgb(0,0,255)" stroke="black" stroke-width="1" fill-opacity="1"/>)x",
                 "q 0 0 0 RG 0 0 1 rg 1 w 100 70 100 100 re b Q "},
        Rectcase{"above", -160, 250, -60, 300, blue, false, "", ""},
        Rectcase{"translucent", -160, 20, -60, 100, blue, true,
                 R"x(<rect width="100" height="80" x="100" y="170" fill="rgb(0,0,255)" stroke="black" stroke-width="1" fill-opacity="0.5"/>)x",
                 "q 0 0 0 RG 0 0 1 rg /GS1 gs 1 w 100 90 100 80 re b Q "},
        Rectcase{"no_colour", -160, 20, -60, 100, 0, false,
                 R"x(<rect width="100" height="80" x="100" y="170" fill="none" stroke="black" stroke-width="1" fill-opacity="1"/>)x",
                 "q 0 0 0 RG 1 w 100 90 100 80 re s Q "},
        // A horizontal bar to a negative value has its corners the other way
        // round; it is drawn with a positive width like any other.
        Rectcase{"negative_bar", 0, 40, -30, 60, blue, false,
                 R"x(<rect width="30" height="20" x="230" y="210" fill="rgb(0,0,255)" stroke="black" stroke-width="1" fill-opacity="1"/>)x",
                 "q 0 0 0 RG 0 0 1 rg 1 w 230 110 30 20 re b Q "}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Rectangleopacity, TranslucentIsHalfOpaqueGreyWithoutColours) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    addrect(*f.grc, 40, 20, 140, 100, 1, blue, true);
    addrect(*f.grc, 240, 20, 340, 100, 1, blue, false);
    drawgraph(*f.grc);
    EXPECT_TRUE(near(f.bitmap.pixel(150, 210), 127, 127, 255));
    EXPECT_TRUE(near(f.bitmap.pixel(350, 210), 0, 0, 255));
    f.grc->colors = false; // blue turns grey (0 + 0 + 255) div 3 = 85
    drawgraph(*f.grc);
    EXPECT_TRUE(near(f.bitmap.pixel(150, 210), 170, 170, 170));
    EXPECT_TRUE(near(f.bitmap.pixel(350, 210), 85, 85, 85));
}

// ---- Arcs ----

TEST(Arc, CircleArcAroundTheOrigin) {
    Tgraphfixture f(520, 340, -200, 200, -100, 100);
    addarc(*f.grc, 0, pi / 2, 50, 1, red, TStrokeDash::Solid);
    const grobject &o = f.grc->grobjects[0];
    EXPECT_EQ(o.otyp, otype::Arc);
    EXPECT_DOUBLE_EQ(o.x1, 50);
    EXPECT_NEAR(o.y1, 0, 1e-12);
    EXPECT_NEAR(o.x2, 0, 1e-12);
    EXPECT_DOUBLE_EQ(o.y2, 50);
    Tpassparts r = renderparts(f);
    EXPECT_EQ(r.svg, "<path d=\"M 310 170 A 50 50 0 0 0 260 120\" fill=\"none\" stroke=\"rgb(255,0,0)\" "
                     "stroke-width=\"1\"/>\r\n");
    // 90 degrees in trunc(90/8) = 11 segments from the end point E (PDF
    // height 340 - 120 = 220) round to the start point S.
    EXPECT_TRUE(r.pdf.starts_with("1 w 1 0 0 RG 260 220 m ")) << r.pdf;
    EXPECT_TRUE(r.pdf.ends_with(" 310 170 c S \r\n")) << r.pdf;
    EXPECT_EQ(countof(r.pdf, " c "), 11);
    // On the bitmap: the arc's middle at 45 degrees is inked, the opposite
    // quadrant is not.
    EXPECT_LT(qGreen(f.bitmap.pixel(295, 134)), 160);
    EXPECT_EQ(f.bitmap.pixel(224, 205), qRgb(255, 255, 255));

    cleargraph(*f.grc);
    addarc(*f.grc, 0, 4, 50, 1, red, TStrokeDash::Solid); // 4 >= pi: the large arc
    r = renderparts(f);
    EXPECT_NE(r.svg.find(" A 50 50 0 1 0 "), std::string::npos) << r.svg;
}

TEST(Arc, SkippedWhenBothEndsLieLeftOfTheViewport) {
    // From -100 to 100 degrees the arc passes through (50, 0), inside the
    // viewport, but both of its ends (x = 50 cos 100 = -8.7) lie left of -5.
    Tgraphfixture f(520, 340, -5, 395, -100, 100);
    addarc(*f.grc, -100 * pi / 180, 100 * pi / 180, 50, 1, red, TStrokeDash::Solid);
    const Tpassparts r = renderparts(f);
    EXPECT_EQ(r.svg, "");
    EXPECT_EQ(r.pdf, "");
    EXPECT_EQ(f.bitmap.pixel(115, 170), qRgb(255, 255, 255));
}

// ---- Sectors ----

TEST(Addsector, RadiusTextAndLabel) {
    Tgraphfixture f(520, 340, -10, 10, -10, 10);
    addsector(*f.grc, 0, 90, 16, 5, 5, 1, red, TStrokeDash::Solid, true, true);
    addsector(*f.grc, 90, 180, 2.7, 0, 0, 1, red, TStrokeDash::Dash, false, false);
    addsector(*f.grc, 180, 270, 0, 0, 0, 1, red, TStrokeDash::Solid, false, true); // radius 0: no label
    ASSERT_EQ(f.grc->grobjects.size(), 4u);
    const grobject &s = f.grc->grobjects[0];
    EXPECT_EQ(s.otyp, otype::Sector);
    EXPECT_EQ(s.r, 4);
    EXPECT_EQ(s.x1, -4);
    EXPECT_EQ(s.y2, 4);
    EXPECT_EQ(s.x1r, 5);
    EXPECT_EQ(s.y1r, 5);
    EXPECT_EQ(s.more().a2, 90);
    EXPECT_EQ(s.text, "16");
    // The label: 0.8 r on the mid angle, from the origin (not the offset centre).
    const grobject &t = f.grc->grobjects[1];
    EXPECT_EQ(t.otyp, otype::TxtCenter);
    EXPECT_EQ(t.tag, 2);
    EXPECT_EQ(t.Color, claBlack);
    EXPECT_TRUE(t.visible);
    EXPECT_EQ(t.text, "16");
    EXPECT_NEAR(t.x1, 3.2 * std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(t.y1, 3.2 * std::sqrt(0.5), 1e-12);
    EXPECT_EQ(f.grc->grobjects[2].text, "2");
    EXPECT_EQ(f.grc->grobjects[2].r, 2.7);
    EXPECT_EQ(f.grc->grobjects[3].otyp, otype::Sector);
}

TEST(Sector, ThreeDegreesInEveryOutput) {
    Tgraphfixture f(520, 340, -200, 200, -100, 100);
    addsector(*f.grc, 0, 3, 100, 0, 0, 1, red, TStrokeDash::Solid, false, false);
    const Tpassparts r = renderparts(f);
    // E = (260 + 100 cos 3, 170 - 100 sin 3); Python: 359.8629534754574, 164.7664043757056.
    EXPECT_EQ(r.svg, "<path d=\"M 260 170 L 360 170 A 100 100 0 \r\n0\r\n 0 359.862953475457 164.766404375706 z\" "
                     "fill=\"rgb(255,0,0)\" stroke=\"black\" stroke-width=\"1\"/>\r\n");
    // One Bezier segment from -3 degrees (PDF height 170 + 100 sin 3) to 0.
    EXPECT_TRUE(r.pdf.starts_with("1 w 1 0 0 rg 0 0 0 RG 260 170 m 359.862953475457 175.233595624294 l ")) << r.pdf;
    EXPECT_TRUE(r.pdf.ends_with(" 360 170 c b \r\n")) << r.pdf;
    EXPECT_EQ(countof(r.pdf, " c "), 1);
    // The wedge is about 4 pixels high at 80 pixels from the centre.
    EXPECT_TRUE(near(f.bitmap.pixel(340, 168), 255, 0, 0));
    EXPECT_EQ(f.bitmap.pixel(340, 160), qRgb(255, 255, 255));
}

TEST(Sector, LargeArcGreyAndOutside) {
    Tgraphfixture f(520, 340, -200, 200, -100, 100);
    f.grc->colors = false;
    addsector(*f.grc, 10, 210, 50, 0, 0, 1, red, TStrokeDash::Solid, false, false);
    addsector(*f.grc, 0, 90, 50, -300, 0, 1, red, TStrokeDash::Solid, false, false); // wholly left: skipped
    const Tpassparts r = renderparts(f);
    const std::vector<std::string> l = lines(r.svg);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1], "1");
    EXPECT_NE(l[2].find("fill=\"rgb(211,211,211)\""), std::string::npos);
    EXPECT_EQ(countof(r.pdf, " b \r\n"), 1);
    EXPECT_TRUE(r.pdf.starts_with("1 w 0.827 0.827 0.827 rg ")) << r.pdf;
}

TEST(Sector, EllipticalOnUnequalScalesInThePdfToo) {
    // 1 pixel per unit across, 2 up: the radius 50 spans 50 pixels across
    // and 100 up, around the pixel (60, 270), PDF (60, 70).
    Tgraphfixture f(520, 340, 0, 400, 0, 100);
    addsector(*f.grc, 0, 90, 50, 0, 0, 1, red, TStrokeDash::Solid, false, false);
    const Tpassparts r = renderparts(f);
    EXPECT_TRUE(r.svg.starts_with("<path d=\"M 60 270 L 110 270 A 50 100 0 \r\n0\r\n 0 60 170 z\"")) << r.svg;
    EXPECT_TRUE(r.pdf.starts_with("1 w 1 0 0 rg 0 0 0 RG 60 70 m 60 170 l ")) << r.pdf;
    EXPECT_TRUE(r.pdf.ends_with(" 110 70 c b \r\n")) << r.pdf;
}

TEST(Bezierarc, EndsOnTheEllipseTangentAndClose) {
    // A quarter of the unit circle: alpha = (sqrt 7 - 1)/3 (Python: 0.5485837703548636).
    const std::array<Tpointf, 4> q = bezierarcsegment(-1, -1, 2, 2, 0, 90);
    const double alpha = 0.5485837703548636;
    EXPECT_NEAR(q[0].x, 1, 1e-15);
    EXPECT_NEAR(q[0].y, 0, 1e-15);
    EXPECT_NEAR(q[1].x, 1, 1e-15);
    EXPECT_NEAR(q[1].y, -alpha, 1e-15);
    EXPECT_NEAR(q[2].x, alpha, 1e-15);
    EXPECT_NEAR(q[2].y, -1, 1e-15);
    EXPECT_NEAR(q[3].x, 0, 1e-15);
    EXPECT_NEAR(q[3].y, -1, 1e-15);

    // Segments of 8 degrees on the ellipse of semi-axes 3 and 2 around
    // (4, 5): the curve's middle lies on the ellipse at the middle angle
    // (an ellipse is an affine image of the circle) to 1e-6.
    for (double start : {-200.0, -37.0, 0.0, 95.0}) {
        const std::array<Tpointf, 4> p = bezierarcsegment(1, 3, 6, 4, start, 8);
        const double mx = 0.125 * (p[0].x + p[3].x) + 0.375 * (p[1].x + p[2].x);
        const double my = 0.125 * (p[0].y + p[3].y) + 0.375 * (p[1].y + p[2].y);
        const double t = (start + 4) * pi / 180;
        EXPECT_NEAR(mx, 4 + 3 * std::cos(t), 1e-6);
        EXPECT_NEAR(my, 5 - 2 * std::sin(t), 1e-6);
        const double t3 = (start + 8) * pi / 180;
        EXPECT_NEAR(p[3].x, 4 + 3 * std::cos(t3), 1e-12);
        EXPECT_NEAR(p[3].y, 5 - 2 * std::sin(t3), 1e-12);
    }
}

// ---- Golden files and the rasterised comparison ----

// A graph of every kind of this module, with grid, axes, a legend and two
// box plots.
void shapesgraph(grcontext &grc) {
    grc.grid = true;
    grc.legend = true;
    grc.legendstringlist = std::vector<std::string>{"Sample A", "Sample <B> & µ"};
    grc.legendcolors = TarrayCol(3);
    grc.legendcolors[1] = 0xFF204080u;
    grc.legendcolors[2] = 0xFF806020u;
    grc.xlabeltext = "Position";
    grc.ylabeltext = "Value";
    addpolyline(grc, vec1({0.5, 2, 3.5, 5}), vec1({1, 4, 2, 3.5}), 1, 0xFF103070u, TStrokeDash::Solid, false);
    grobject o;
    o.otyp = otype::Polygon;
    o.tag = 0;
    o.Color = 0xFF306010u;
    o.fillColor = 0xFF60C020u;
    o.transparent = true;
    o.pointlistx = {6, 7.5, 7};
    o.pointlisty = {0.5, 1, 3};
    grc.grobjects.push_back(o);
    addrect(grc, 0.2, 0, 0.8, 2.5, 1, 0xFF905030u, false);
    addarc(grc, 0, pi / 2, 2, 1, 0xFF700070u, TStrokeDash::Solid);
    addsector(grc, 20, 80, 9, 6, 3, 1, 0xFFB03020u, TStrokeDash::Solid, true, true);
    TarrayE sample = vec1({1.2, 2.5, 2.9, 3.1, 3.3, 3.8, 4.4, 7.9});
    addboxplot(grc, sample, 4.5, 1, quartileinterpolation, true, true, false, 0xFFD2B48Cu);
}

TEST(Shapesgolden, SvgAndPdfFilesAreValidAndUnchanged) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 8, 0, 5);
    shapesgraph(*f.grc);
    f.grc->svg = true;
    drawgraph(*f.grc);
    f.grc->svg = false;
    f.grc->pdf = true;
    drawgraph(*f.grc);
    f.grc->pdf = false;
    expectgolden("shapes.svg", f.grc->svgfile);
    expectgolden("shapes.pdf", f.grc->pdffile);

    QTemporaryDir dir;
    const QString svgpath = QDir(dir.path()).filePath("s.svg"), pdfpath = QDir(dir.path()).filePath("s.pdf");
    ASSERT_TRUE(writefile(svgpath, f.grc->svgfile));
    ASSERT_TRUE(writefile(pdfpath, f.grc->pdffile));
    expectvalidfiles(svgpath, pdfpath);
}

constexpr int CW = 520, CH = 340;



// The shapes drawn alike by all three outputs: no texts (axes off), no
// dashes (each output has its own pattern) and no translucent rectangle
// (the PDF's one translucent state is a quarter opaque, the bitmap's
// rectangles half). The scales are unequal, so the offset sectors are
// ellipse slices.
class Shapescrossoutput : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QImage bitmap{CW, CH, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);

    void SetUp() override {
        grc->xscalestart = 0;
        grc->xscaleend = 8;
        grc->yscalestart = 0;
        grc->yscaleend = 8;
        grc->axes = false;
        grc->penwidth = 2;
        grc->filledpoly = true;
        setscale(*grc);
        addpolyline(*grc, vec1({0.5, 2, 3, 4.5}), vec1({0.5, 3, 1, 3.5}), 1, 0xFF102060u, TStrokeDash::Solid, false);
        grobject o;
        o.otyp = otype::Polygon;
        o.tag = 1;
        o.Color = 0xFF000000u;
        o.pointlistx = {5, 7.5, 6.5};
        o.pointlisty = {0.5, 1, 3.5};
        grc->grobjects.push_back(o); // filled with its own colour at a quarter opacity
        o.fillColor = 0xFF203020u;
        o.pointlistx = {0.5, 2, 1};
        o.pointlisty = {5, 5.5, 7.5};
        grc->grobjects.push_back(o);
        addrect(*grc, 2.5, 4.5, 3.5, 7.5, 1, 0xFF402010u, false);
        addarc(*grc, 0.2, 1.3, 3, 1, 0xFF000000u, TStrokeDash::Solid);
        addsector(*grc, 10, 100, 1.5, 6, 6, 1, 0xFF503010u, TStrokeDash::Solid, false, false);
        addsector(*grc, 120, 330, 1.2, 6, 6, 1, 0xFF103050u, TStrokeDash::Solid, false, false);
        addsector(*grc, 0, 3, 3, 4, 4, 1, 0xFF000000u, TStrokeDash::Solid, false, false);
        // The window's picture; an export writes its file from a copy of
        // the context and leaves the picture as it is.
        drawgraph(*grc);
    }
    QString file(const char *name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

TEST_F(Shapescrossoutput, SvgRasterMatchesBitmap) {
    REQUIRE_TOOL("rsvg-convert");
    Tdialogrecorder rec;
    ASSERT_TRUE(exportgraph(*grc, file("g.svg").toStdString(), Texportkind::svg));
    const Ttoolresult r = runtool("rsvg-convert", {QStringLiteral("-w"), QString::number(CW), QStringLiteral("-h"),
                                                   QString::number(CH), QStringLiteral("-b"), QStringLiteral("white"),
                                                   QStringLiteral("-o"), file("g.png"), file("g.svg")});
    ASSERT_EQ(r.exitcode, 0) << r.output;
    const Trastercomparison c = rastercompare(bitmap, QImage(file("g.png")));
    EXPECT_GT(c.inked, 5000);
    EXPECT_LT(c.differing, 60);
}

TEST_F(Shapescrossoutput, PdfRasterMatchesBitmap) {
    REQUIRE_TOOL("pdftoppm");
    Tdialogrecorder rec;
    ASSERT_TRUE(exportgraph(*grc, file("g.pdf").toStdString(), Texportkind::pdf));
    const Ttoolresult r = runtool("pdftoppm", {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), file("g.pdf"), file("p")});
    ASSERT_EQ(r.exitcode, 0) << r.output;
    const Trastercomparison c = rastercompare(bitmap, QImage(file("p.png")));
    EXPECT_GT(c.inked, 5000);
    EXPECT_LT(c.differing, 60);
}

TEST_F(Shapescrossoutput, ACircularSectorWouldBeCaught) {
    // The comparison sees the fault the elliptical PDF sectors mend: the
    // bitmap with the two offset sectors drawn as circles of their
    // horizontal radius (what a PDF of one radius showed) differs.
    drawgraph(*grc);
    const QImage ellipses = bitmap;
    const double f = grc->scalex / grc->scaley;
    for (grobject &o : grc->grobjects)
        if (o.otyp == otype::Sector && o.x1r == 6) {
            o.y1 *= f;
            o.y2 *= f;
        }
    drawgraph(*grc);
    EXPECT_GT(rastercompare(ellipses, bitmap).differing, 100);
}

} // namespace
