// Lines, error bars, bubbles, colour scales, matrices, ellipses, coloured
// circles and texts: the add procedures and the three outputs of each kind.
//
// Most cases use a 520 x 340 bitmap with the viewport 0..400 x 0..200, one
// pixel per unit: the data point (x, y) is the bitmap pixel X = x + 60,
// Y = 270 - y, and the PDF height V = 340 - Y = y + 70. Expected texts are
// worked out by hand from that mapping.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graph/graphcolors.h"
#include "graph/graphexport.h"
#include "graph/graphlines.h"
#include "graph/graphrender.h"
#include "graph/graphtexts.h"
#include "graph/textmeasure.h"
#include "graphtestutil.h"
#include "platform/dialogs.h"

namespace {

constexpr TAlphaColor red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00C000u;
constexpr double pi = std::numbers::pi;

// The element lines between the clip group's start and end.
std::string svgbody(const std::string &svg) {
    const std::string open = "<g clip-path=\"url(#cliprect)\">\r\n";
    const std::size_t a = svg.find(open);
    const std::size_t b = svg.rfind("</g>\r\n");
    if (a == std::string::npos || b == std::string::npos)
        return "?";
    return svg.substr(a + open.size(), b - a - open.size());
}

// The page content between the layers' clip and its restore.
std::string pdfbody(const std::string &pdf) {
    const std::string open = "re W n \r\n";
    const std::size_t a = pdf.find(open);
    const std::size_t b = pdf.rfind("Q \r\n");
    if (a == std::string::npos || b == std::string::npos || b < a)
        return "?";
    return pdf.substr(a + open.size(), b - a - open.size());
}

struct Rendered {
    std::string svg, pdf;       // the layers only
    std::string svgall, pdfall; // the whole files
    QImage bitmap;
};

Rendered render(Tgraphfixture &f) {
    Rendered r;
    f.grc->fixedlabels = true;
    f.grc->svg = true;
    drawgraph(*f.grc);
    f.grc->svg = false;
    r.svgall = f.grc->svgfile;
    r.svg = svgbody(r.svgall);
    f.grc->pdf = true;
    drawgraph(*f.grc);
    f.grc->pdf = false;
    r.pdfall = f.grc->pdffile;
    r.pdf = pdfbody(r.pdfall);
    drawgraph(*f.grc);
    r.bitmap = f.bitmap.copy();
    return r;
}

int count(const std::string &s, const std::string &what) {
    int n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size()))
        ++n;
    return n;
}

QRgb px(const QImage &im, int x, int y) { return im.pixel(x, y) | 0xFF000000u; }

// ---------------------------------------------------------------- lines

TEST(Lines, AddlineDropsOnlyTheMissingValue) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    addline(*f.grc, 1, 2, 3, 2147483647.0, 1, red, TStrokeDash::Solid, -1);
    addline(*f.grc, 2147483647.0, 2, 3, 4, 1, red, TStrokeDash::Solid, -1);
    EXPECT_TRUE(f.grc->grobjects.empty());
    addline(*f.grc, 1, 2, 3, 2147483646.0, 1, red, TStrokeDash::Dot, 2);
    addline(*f.grc, 1, 2, INFINITY, 4, 1, red, TStrokeDash::Solid, 2);
    ASSERT_EQ(f.grc->grobjects.size(), 2u);
    const grobject &o = f.grc->grobjects[0];
    EXPECT_EQ(o.otyp, otype::Line);
    EXPECT_EQ(o.y2, 2147483646.0);
    EXPECT_EQ(o.style, TStrokeDash::Dot);
    EXPECT_EQ(o.width, 2);
    EXPECT_EQ(o.tag, 1);
}

struct Tlinecase {
    const char *name;
    double x1, y1, x2, y2, width;
    TStrokeDash style;
    int penwidth;
    const char *svg; // "" for no element
    const char *pdf;
};

// A line reaching far beyond the right edge ends at the edge (x = 400,
// X = 460) in every output.
const Tlinecase linecases[] = {
    {"clippedatrightedge", 100, 100, 1000, 100, -1, TStrokeDash::Solid, 1,
     "<line x1=\"160\" y1=\"170\" x2=\"460\" y2=\"170\" stroke-width=\"1\" stroke=\"rgb(255,0,0)\"\r\n/>\r\n",
     "[] 0 d 1 w 1 0 0 RG 160 170 m 460 170 l S \r\n"},
    {"penwidthfollowsthecontext", 0, 0, 100, 50, -1, TStrokeDash::Solid, 3,
     "<line x1=\"60\" y1=\"270\" x2=\"160\" y2=\"220\" stroke-width=\"3\" stroke=\"rgb(255,0,0)\"\r\n/>\r\n",
     "[] 0 d 3 w 1 0 0 RG 60 70 m 160 120 l S \r\n"},
    {"ownwidthstays", 0, 0, 100, 50, 2, TStrokeDash::Solid, 3,
     "<line x1=\"60\" y1=\"270\" x2=\"160\" y2=\"220\" stroke-width=\"2\" stroke=\"rgb(255,0,0)\"\r\n/>\r\n",
     "[] 0 d 2 w 1 0 0 RG 60 70 m 160 120 l S \r\n"},
    {"singleprecisionwidth", 10, 10, 20, 10, 0.3, TStrokeDash::Solid, 1,
     "<line x1=\"70\" y1=\"260\" x2=\"80\" y2=\"260\" stroke-width=\"0.300000011920929\" stroke=\"rgb(255,0,0)\"\r\n/>\r\n",
     "[] 0 d 0.300000011920929 w 1 0 0 RG 70 80 m 80 80 l S \r\n"},
    {"dottedisdashed55", 10, 10, 20, 10, 1, TStrokeDash::Dot, 1,
     "<line x1=\"70\" y1=\"260\" x2=\"80\" y2=\"260\" stroke-width=\"1\" stroke=\"rgb(255,0,0)\"\r\n"
     " stroke-dasharray=\"5,5\"\r\n/>\r\n",
     "[5] 0 d 1 w 1 0 0 RG 70 80 m 80 80 l S \r\n"},
    {"whollyleft", -50, 10, -10, 100, 1, TStrokeDash::Solid, 1, "", ""},
    // Crosses two outer regions without meeting the viewport: clipping
    // finds no part inside, and nothing is drawn.
    {"missesthecorner", -100, 150, 50, 300, 1, TStrokeDash::Solid, 1, "", ""},
};

class Linepaint : public ::testing::TestWithParam<Tlinecase> {};

TEST_P(Linepaint, SvgPdfAndBitmap) {
    const Tlinecase &c = GetParam();
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->penwidth = c.penwidth;
    const Rendered blank = render(f);
    addline(*f.grc, c.x1, c.y1, c.x2, c.y2, 1, red, c.style, c.width);
    const Rendered r = render(f);
    EXPECT_EQ(r.svg, c.svg);
    EXPECT_EQ(r.pdf, c.pdf);
    EXPECT_EQ(r.bitmap == blank.bitmap, std::string(c.svg).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Linepaint, ::testing::ValuesIn(linecases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Lines, ClippedLineEndsAtTheEdgeInTheBitmap) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->frame = false; // no frame line at the edge to confuse the check
    addline(*f.grc, 100, 100, 1000, 100, 1, red, TStrokeDash::Solid, 3);
    const Rendered r = render(f);
    EXPECT_EQ(qRed(px(r.bitmap, 455, 170)), 255);
    EXPECT_EQ(qGreen(px(r.bitmap, 455, 170)), 0);
    EXPECT_EQ(px(r.bitmap, 470, 170), qRgb(255, 255, 255)); // beyond the clipped end
}

TEST(Errorbars, TicksSvgAndPdf) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->penwidth = 2;
    addhoribarline(*f.grc, 1, 3, 5, 1, claBlack, TStrokeDash::Dot);
    addvertbarline(*f.grc, 20, 40, 100, 1, claBlack, TStrokeDash::Solid);
    const Rendered r = render(f);
    EXPECT_EQ(r.svg, "<path d=\"M 61 265 L 63 265 M 61 262 L 61 268 M 63 262 L 63 268\" stroke=\"rgb(0,0,0)\" "
                     "fill=\"none\" stroke-width=\"2\"/>\r\n"
                     "<path d=\"M 160 250 L 160 230 M 157 250 L 163 250 M 157 230 L 163 230\" stroke=\"rgb(0,0,0)\" "
                     "fill=\"none\" stroke-width=\"2\"/>\r\n");
    // The first tick is written from V + 3 down to V - 3.
    EXPECT_EQ(r.pdf, "0 0 0 RG 2 w 61 75 m 63 75 l 61 78 m 61 72 l 63 78 m 63 72 l S \r\n"
                     "0 0 0 RG 2 w 160 90 m 160 110 l 157 90 m 163 90 l 157 110 m 163 110 l S \r\n");
    const grobject &h = f.grc->grobjects[0];
    EXPECT_EQ(h.y1, 5);
    EXPECT_EQ(h.y2, 5);
    const grobject &v = f.grc->grobjects[1];
    EXPECT_EQ(v.x1, 100);
    EXPECT_EQ(v.x2, 100);
    EXPECT_EQ(v.y1, 20);
    EXPECT_EQ(v.y2, 40);
}

TEST(Errorbars, BarPastTheTopIsCutAtThePlotArea) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->frame = true;
    addvertbarline(*f.grc, 150, 300, 100, 1, blue, TStrokeDash::Solid);
    const Rendered r = render(f);
    EXPECT_EQ(qBlue(px(r.bitmap, 160, 100)), 255);
    EXPECT_LT(qRed(px(r.bitmap, 160, 100)), 200);
    // Written whole: the file's clip cuts it like the bitmap's.
    EXPECT_NE(r.svg.find("M 160 120 L 160 -30"), std::string::npos);
    // Both ends beyond the same edge: nothing.
    Tgraphfixture g(520, 340, 0, 400, 0, 200);
    addvertbarline(*g.grc, 250, 300, 100, 1, blue, TStrokeDash::Solid);
    EXPECT_EQ(render(g).svg, "");
}

// ---------------------------------------------------------------- bubbles

TEST(Bubbles, RadiusInAxisUnitsOrPixels) {
    // 360 x 340: plot area 240 x 200, viewport 0..8 x 0..6.6667, 30 pixels
    // per unit both ways; the centre (4, 10/3) is pixel (180, 170).
    Tgraphfixture f(360, 340, 0, 8, 0, 200.0 / 30);
    addbubble(*f.grc, 4, 100.0 / 30, 2, blue, 0, false, 0);
    const Rendered r = render(f);
    EXPECT_EQ(r.svg, "<circle cx=\"180\" cy=\"170\" r=\"60\" stroke=\"rgb(0,0,255)\" fill=\"none\" stroke-width=\"1\" "
                     "fill-opacity=\"1\"/>");
    // The bitmap circle is one pixel larger: radius 61.
    EXPECT_EQ(qBlue(px(r.bitmap, 241, 170)), 255);
    EXPECT_LT(qRed(px(r.bitmap, 241, 170)), 160);
    EXPECT_EQ(px(r.bitmap, 244, 170), qRgb(255, 255, 255));
    EXPECT_EQ(px(r.bitmap, 180, 170), qRgb(255, 255, 255)); // an outline
    // Stroked only, without the translucent state.
    EXPECT_EQ(count(r.pdf, "/GS1 gs"), 0);
    EXPECT_EQ(count(r.pdf, " rg "), 0);
    EXPECT_NE(r.pdf.find(" S Q "), std::string::npos);

    Tgraphfixture g(360, 340, 0, 8, 0, 200.0 / 30);
    g.grc->colorscalemin = 0;
    g.grc->colorscalemax = 1;
    addbubble(*g.grc, 4, 100.0 / 30, 5, 0, 0, true, 0);
    const Rendered s = render(g);
    EXPECT_NE(s.svg.find("r=\"5\""), std::string::npos);
    EXPECT_EQ(qBlue(px(s.bitmap, 186, 170)), 255); // Cold-hot at the minimum, radius 6
    EXPECT_LT(qRed(px(s.bitmap, 186, 170)), 200);
    EXPECT_EQ(px(s.bitmap, 189, 170), qRgb(255, 255, 255));
}

TEST(Bubbles, ColourMappedFillIsTheSameInEveryOutput) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->colorscalemin = 0;
    f.grc->colorscalemax = 3;
    // Added with a red fill, but mapped: the value 1 is (0, 255, 255) on
    // the Cold-hot scale, which every output must show.
    addbubble(*f.grc, 200, 100, 10, red, red, true, 1);
    const Rendered r = render(f);
    EXPECT_EQ(px(r.bitmap, 260, 170), qRgb(0, 255, 255));
    EXPECT_NE(r.svg.find("stroke=\"rgb(0,255,255)\" fill=\"rgb(0,255,255)\""), std::string::npos) << r.svg;
    EXPECT_NE(r.pdf.find("0 1 1 RG 0 1 1 rg "), std::string::npos) << r.pdf;
    EXPECT_EQ(count(r.svg + r.pdf, "255,0,0"), 0);
}

TEST(Bubbles, FillCases) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->colors = false;
    addbubble(*f.grc, 100, 100, 20, blue, green, false, 0);
    Rendered r = render(f);
    // The explicit fill stays while the outline turns black.
    EXPECT_EQ(px(r.bitmap, 160, 170), qRgb(0, 192, 0));
    EXPECT_NE(r.svg.find("stroke=\"rgb(0,0,0)\" fill=\"rgb(0,192,0)\" stroke-width=\"1\" fill-opacity=\"1\""),
              std::string::npos);

    Tgraphfixture g(520, 340, 0, 400, 0, 200);
    g.grc->filledpoly = true;
    addbubble(*g.grc, 100, 100, 20, blue, 0, false, 0);
    addbubble(*g.grc, 300, 100, 20, blue, 0, false, 0);
    r = render(g);
    // Alpha 64 at opacity 0.75 on the bitmap: blue over white at 48/255.
    const QRgb c = px(r.bitmap, 160, 170);
    EXPECT_NEAR(qRed(c), 255 * (1 - 48.0 / 255), 2);
    EXPECT_EQ(qBlue(c), 255);
    EXPECT_EQ(count(r.svg, "fill=\"rgb(0,0,255)\" stroke-width=\"1\" fill-opacity=\"0.25\"/>"), 2);
    // Two bubbles stand on one line.
    EXPECT_NE(r.svg.find("/><circle"), std::string::npos);
    EXPECT_EQ(count(r.pdf, "/GS1 gs"), 2);
}

TEST(Bubbles, CentreOutsideTheViewportDrawsNothing) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    const Rendered blank = render(f);
    addbubble(*f.grc, 401, 100, 50, blue, blue, false, 0);
    const Rendered r = render(f);
    EXPECT_EQ(r.svg, "");
    EXPECT_EQ(r.pdf, "");
    EXPECT_TRUE(r.bitmap == blank.bitmap);
}

// ---------------------------------------------------------------- colours

TEST(Colours, GradientTables) {
    // Positions 0, 0.2, 0.45, 0.7 and 1 of each gradient, worked from the
    // table of the gradients (components truncated); Blue-yellow is viridis
    // entries 0, 51, 114, 178, 255 (viridisLite 0.4.1, times 255, truncated).
    const TAlphaColor expected[6][5] = {
        {0x0000FF, 0x0099FF, 0x59FFA6, 0xFFE600, 0xFF0000}, // Cold-hot
        {0xFFFFFF, 0xCCCCCC, 0x8C8C8C, 0x4C4C4C, 0x000000}, // Grayscale
        {0x000032, 0x7F0032, 0xFF1F32, 0xFFBF32, 0xFFFFFE}, // Flame
        {0x9B0000, 0xC30000, 0xF50000, 0xFF6600, 0xFFFF00}, // Autumn
        {0x7F0000, 0xE50000, 0xFFCCCC, 0x3333FF, 0x00007F}, // Correlation
        {0x440154, 0x404387, 0x25838D, 0x42BE71, 0xFDE724}, // Blue-yellow
    };
    const double e[5] = {0, 0.2, 0.45, 0.7, 1};
    grcontext grc;
    grc.colorscalemin = 0;
    grc.colorscalemax = 1;
    for (int s = 0; s < gradientcount; ++s) {
        grc.colorscheme = s;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(valuetocolor(grc, e[k]), 0xFF000000u | expected[s][k]) << "scheme " << s << " e " << e[k];
    }
}

TEST(Colours, ScaleEnds) {
    grcontext grc;
    grc.colorscalemin = -3;
    grc.colorscalemax = 3;
    EXPECT_EQ(valuetocolor(grc, -3), 0xFF0000FFu);
    EXPECT_EQ(valuetocolor(grc, -1), 0xFF00FFFFu); // one third
    EXPECT_EQ(valuetocolor(grc, 1), 0xFFFFFF00u);  // two thirds
    EXPECT_EQ(valuetocolor(grc, 3), 0xFFFF0000u);
    EXPECT_EQ(valuetocolor(grc, -300), 0xFF0000FFu); // limited to the range
    EXPECT_EQ(valuetocolor(grc, 1e300), 0xFFFF0000u);
    EXPECT_EQ(valuetocolor(grc, 2147483647.0), claWhite);
    EXPECT_EQ(valuetocolor(grc, NAN), claWhite);
    grc.colorscheme = 1;
    EXPECT_EQ(valuetocolor(grc, -3), claWhite);
    EXPECT_EQ(valuetocolor(grc, 3), claBlack);
    EXPECT_EQ(valuetocolor(grc, 2147483647.0), claWhite);
    grc.colorscheme = 6;
    EXPECT_EQ(valuetocolor(grc, 0), claBlack);
    // An empty range is the middle of the gradient.
    grc.colorscheme = 1;
    grc.colorscalemin = grc.colorscalemax = 5;
    EXPECT_EQ(valuetocolor(grc, -100), 0xFF7F7F7Fu); // trunc(0.5 * 255.9) = 127
}

TEST(Colours, ViridisIsThePublishedTable) {
    // viridisLite 0.4.1 (R), viridis.map option "D", rows 1, 65, 129, 193, 256.
    struct {
        int k;
        double r, g, b;
    } const published[] = {{0, 0.26700401, 0.00487433, 0.32941519},
                           {64, 0.22973926, 0.32236127, 0.54570633},
                           {128, 0.12756771, 0.56694891, 0.55055551},
                           {192, 0.36921420, 0.78888793, 0.38291438},
                           {255, 0.99324789, 0.90615657, 0.14393620}};
    for (const auto &p : published) {
        const auto &v = viridis[static_cast<std::size_t>(p.k)];
        EXPECT_NEAR(v[0], p.r, 5e-7) << p.k;
        EXPECT_NEAR(v[1], p.g, 5e-7) << p.k;
        EXPECT_NEAR(v[2], p.b, 5e-7) << p.k;
    }
    // Lightness rises monotonically along the map: a transposed row would
    // break it.
    auto lum = [](const std::array<double, 3> &c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; };
    for (std::size_t k = 1; k < 256; ++k)
        EXPECT_GT(lum(viridis[k]), lum(viridis[k - 1])) << k;
}

TEST(Colours, DiscreteSchemes) {
    grcontext grc;
    std::array<TAlphaColor, 10> c{};
    grc.discretecolorscheme = 0;
    makecolors(c, 1, grc);
    EXPECT_EQ(c[0], 0xFF20908Cu); // viridis entry 128: 32, 144, 140
    makecolors(c, 3, grc);
    EXPECT_EQ(c[0], 0xFF440154u);
    EXPECT_EQ(c[2], 0xFFFDE724u);
    grc.discretecolorscheme = 1;
    makecolors(c, 9, grc);
    EXPECT_EQ(c[0], 0xFF1B9E77u);
    EXPECT_EQ(c[7], 0xFF666666u);
    EXPECT_EQ(c[8], c[0]);
    grc.discretecolorscheme = 2;
    makecolors(c, 10, grc);
    EXPECT_EQ(c[1], 0xFFFF0000u);
    EXPECT_EQ(c[9], 0xFFFF00FFu);
    grc.discretecolorscheme = 3;
    makecolors(c, 4, grc);
    EXPECT_EQ(c[0], 0xFFC8C8C8u);
    EXPECT_EQ(c[1], 0xFFA3A3A3u);
    EXPECT_EQ(c[2], 0xFF7D7D7Du);
    EXPECT_EQ(c[3], 0xFF585858u);
    grc.discretecolorscheme = 4;
    c.fill(0x12345678u);
    makecolors(c, 4, grc);
    EXPECT_EQ(c[0], 0x12345678u);
    // Never writes beyond the array.
    grc.discretecolorscheme = 1;
    std::array<TAlphaColor, 2> small{};
    makecolors(small, 5, grc);
    EXPECT_EQ(small[1], 0xFFD95F02u);
}

// Colours for thin lines on white: a colour of 3:1 against white or more
// stays as it is; a paler one is darkened with its hue kept, just to 3:1.
// Contrasts by WCAG 2.1 (a short Python script of its formula): viridis's
// last entry (253, 231, 36) has 1.2626:1, its first (68, 1, 84) 15.238:1,
// white 1:1, black 21:1.
TEST(Colours, ReadableOnWhite) {
    EXPECT_NEAR(contrastonwhite(0xFFFFFFFFu), 1, 1e-12);
    EXPECT_NEAR(contrastonwhite(0xFF000000u), 21, 1e-12);
    EXPECT_NEAR(contrastonwhite(0xFFFDE724u), 1.2626, 1e-4);
    EXPECT_NEAR(contrastonwhite(0xFF440154u), 15.238, 1e-3);
    for (const TAlphaColor c : {0xFF440154u, 0xFF000000u, 0xFF1B9E77u}) {
        EXPECT_GE(contrastonwhite(c), 3) << std::hex << c;
        EXPECT_EQ(readableonwhite(c), c) << std::hex << c;
    }
    for (const TAlphaColor c : {0xFFFDE724u, 0xFFFFFFFFu, 0xFFE6AB02u, 0x80C8C8C8u}) {
        const TAlphaColor d = readableonwhite(c);
        EXPECT_GE(contrastonwhite(d), 3) << std::hex << c;
        EXPECT_LT(contrastonwhite(d), 3.1) << std::hex << c; // no darker than needed
        EXPECT_EQ(d >> 24, c >> 24);                         // alpha kept
        // The hue kept: the channels in the same proportions, within rounding.
        const double r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF;
        const double dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF;
        EXPECT_NEAR(dr * g, dg * r, 255 * 1.0) << std::hex << c;
    }
}

TEST(Colours, Gray) {
    EXPECT_EQ(graycolor(0xFFFF0000u), 0xFF555555u);
    EXPECT_EQ(graycolor(0x40FFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(graycolor(0xFF010203u), 0xFF020202u);
}

// ---------------------------------------------------------------- matrices

TarrayDD filled(int rows, int cols, double (*value)(int, int)) {
    TarrayDD m(rows + 1, cols + 1);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            m[i][j] = value(i, j);
    return m;
}

struct Thalvingcase {
    int rows, cols, wantrows, wantcols;
    int rowstep, colstep; // every rowstep-th row and colstep-th column is sampled
};

class Matrixhalving : public ::testing::TestWithParam<Thalvingcase> {};

TEST_P(Matrixhalving, SamplesEveryStepthCell) {
    const Thalvingcase c = GetParam();
    grcontext grc;
    grc.colorscalemin = 0;
    grc.colorscalemax = 1;
    grc.colorscheme = 1;
    // Value 1 (black) exactly on the sampled rows and columns.
    static int rowstep, colstep;
    rowstep = c.rowstep;
    colstep = c.colstep;
    addmatrix(grc,
              filled(c.rows, c.cols, [](int i, int j) { return i % rowstep == 0 && j % colstep == 0 ? 1.0 : 0.0; }),
              0, 0, 1, 1, 1, 0, false);
    const QImage im = matrixcellimage(grc, grc.grobjects[0]);
    ASSERT_EQ(im.height(), c.wantrows);
    ASSERT_EQ(im.width(), c.wantcols);
    int black = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            black += (im.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_EQ(black, c.wantrows * c.wantcols);
}

const Thalvingcase halvingcases[] = {
    {20000, 1, 5000, 1, 4, 1}, // halved twice
    {1, 20000, 1, 5000, 1, 4},
    {10000, 3, 5000, 3, 2, 1},
    {8192, 2, 8192, 2, 1, 1}, // not above the limit: every row
};
INSTANTIATE_TEST_SUITE_P(Cases, Matrixhalving, ::testing::ValuesIn(halvingcases));

TEST(Matrix, AddKeepsItsOwnCopy) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    TarrayDD m = filled(2, 3, [](int i, int j) { return 10.0 * i + j; });
    addmatrix(*f.grc, m, 1, 2, 3, 4, 2, 1, true);
    m[1][1] = -5;
    const grobject &o = f.grc->grobjects[0];
    EXPECT_EQ(o.otyp, otype::Matrix);
    EXPECT_EQ(o.more().matrix.length(), 3);
    EXPECT_EQ(o.more().matrix.rowlength(), 4);
    EXPECT_EQ(o.more().matrix[1][1], 11);
    EXPECT_EQ(o.x1, 1);
    EXPECT_EQ(o.y2, 4);
    EXPECT_EQ(o.tag, 2);
    EXPECT_EQ(o.symbol, 1);
    EXPECT_TRUE(o.colormapped);
}

// A 2 x 2 matrix whose data rectangle (100, 50)-(300, 150) covers only the
// middle of the viewport: destination (160, 120)-(360, 220).
void middlematrix(grcontext &grc) {
    grc.colorscalemin = 1;
    grc.colorscalemax = 4;
    addmatrix(grc, filled(2, 2, [](int i, int j) { return 2.0 * (i - 1) + j; }), 100, 50, 300, 150, 1, 0, false);
}

TEST(Matrix, CoversTheMiddleWithWhiteMargins) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->frame = true;
    addbubble(*f.grc, 50, 100, 20, red, red, false, 0); // layer 1, before the matrix: covered
    middlematrix(*f.grc);
    const Rendered r = render(f);
    EXPECT_EQ(px(r.bitmap, 110, 170), qRgb(255, 255, 255));   // the bubble is gone
    EXPECT_EQ(px(r.bitmap, 200, 140), valuetocolor(*f.grc, 1)); // top left cell: row 1, column 1
    EXPECT_EQ(px(r.bitmap, 300, 140), valuetocolor(*f.grc, 2));
    EXPECT_EQ(px(r.bitmap, 200, 200), valuetocolor(*f.grc, 3));
    EXPECT_EQ(px(r.bitmap, 300, 200), valuetocolor(*f.grc, 4));
    EXPECT_EQ(px(r.bitmap, 159, 140), qRgb(255, 255, 255));
    EXPECT_EQ(px(r.bitmap, 361, 200), qRgb(255, 255, 255));
    EXPECT_EQ(px(r.bitmap, 200, 119), qRgb(255, 255, 255));
    // The files hold the sharp cells as rectangles of 100 x 50 pixels, which
    // no viewer smooths into a gradient (an image scaled up was smoothed by
    // common viewers whatever it was marked), after the white cover the
    // bitmap shows.
    auto svgcell = [&](double x, double y, double v) {
        return "<rect x=\"" + gnum(x) + "\" y=\"" + gnum(y) + "\" width=\"100\" height=\"50\" fill=\"" +
               svgcolor(valuetocolor(*f.grc, v)) + "\"/>\r\n";
    };
    EXPECT_NE(r.svg.find("<rect x=\"0\" y=\"0\" width=\"520\" height=\"340\" fill=\"rgb(255,255,255)\"/>\r\n"
                         "<g shape-rendering=\"crispEdges\">\r\n" +
                         svgcell(160, 120, 1) + svgcell(260, 120, 2) + svgcell(160, 170, 3) + svgcell(260, 170, 4) +
                         "</g>\r\n"),
              std::string::npos)
        << r.svg;
    auto pdfcell = [&](double x, double y, double v) {
        return pdfcolor(valuetocolor(*f.grc, v)) + " rg " + gnum(x) + " " + gnum(y) + " 100 50 re f \r\n";
    };
    EXPECT_NE(r.pdf.find("q 1 1 1 rg 0 0 520 340 re f \r\n" + pdfcell(160, 170, 1) + pdfcell(260, 170, 2) +
                         pdfcell(160, 120, 3) + pdfcell(260, 120, 4) + "Q \r\n"),
              std::string::npos)
        << r.pdf;
    EXPECT_EQ(r.svg.find("<image"), std::string::npos);
    // No image object the page does not show.
    EXPECT_EQ(r.pdfall.find("/XObject"), std::string::npos);
}

TEST(Matrix, ViewportThroughCellsPlacesWholeCellsAlike) {
    // Four columns over 0..4 seen through 0.5..3.5: the files hold all four
    // columns, placed half a column to the left of the plot area so that
    // they line up with the bitmap's cells; as rectangles where the cells
    // are sharp, as an image where they are smoothed.
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smoothed" : "sharp");
        Tgraphfixture f(520, 340, 0.5, 3.5, 0, 4);
        f.grc->colorscalemin = 1;
        f.grc->colorscalemax = 16;
        addmatrix(*f.grc, filled(4, 4, [](int i, int j) { return 4.0 * (i - 1) + j; }), 0, 0, 4, 4, 1, 0, smooth);
        const Rendered r = render(f);
        const double cell = 400.0 / 3;
        if (smooth) {
            EXPECT_NE(r.svg.find("width=\"" + gnum(4 * cell) + "\" height=\"200\" x=\"" + gnum(60 - cell / 2) +
                                 "\" y=\"70\""),
                      std::string::npos)
                << r.svg.substr(0, 200);
            // Not the crop the document's image object holds: an image of
            // its own.
            EXPECT_NE(r.pdf.find("BI /W 4 /H 4 /CS /RGB /BPC 8 /F /AHx /I true ID "), std::string::npos);
        } else {
            // Row 1 (values 1 to 4) on top, its first cell half outside.
            EXPECT_NE(r.svg.find("<rect x=\"" + gnum(60 - cell / 2) + "\" y=\"70\" width=\"" + gnum(cell) +
                                 "\" height=\"50\" fill=\"" + svgcolor(valuetocolor(*f.grc, 1)) + "\"/>"),
                      std::string::npos)
                << r.svg.substr(0, 400);
            EXPECT_NE(r.svg.find("<rect x=\"" + gnum(60 + 2.5 * cell) + "\" y=\"220\" width=\"" + gnum(cell) +
                                 "\" height=\"50\" fill=\"" + svgcolor(valuetocolor(*f.grc, 16)) + "\"/>"),
                      std::string::npos);
            EXPECT_EQ(count(r.svg, "<rect "), 1 + 16); // the cover and the cells
            EXPECT_EQ(r.pdf.find("BI "), std::string::npos);
            // The bitmap: column 1 covers X 60..126.7, column 2 126.7..260.
            EXPECT_EQ(px(r.bitmap, 100, 100), valuetocolor(*f.grc, 1));
            EXPECT_EQ(px(r.bitmap, 200, 100), valuetocolor(*f.grc, 2));
        }
        EXPECT_EQ(r.pdf.find("/Im1 Do"), std::string::npos);
    }
}

struct Temptycase {
    const char *name;
    double x1, y1, x2, y2;
};

const Temptycase emptycases[] = {
    {"right", 500, 0, 600, 100},
    {"below", 0, -300, 400, -1},
    {"abovetouching", 0, 200, 400, 260}, // meets the viewport in a line only
    {"emptyrectangle", 100, 50, 100, 150},
};

class Matrixoutside : public ::testing::TestWithParam<Temptycase> {};

TEST_P(Matrixoutside, DrawsAndWritesNothing) {
    const Temptycase &c = GetParam();
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    addline(*f.grc, 0, 0, 400, 200, 1, red, TStrokeDash::Solid, 2);
    const Rendered blank = render(f);
    addmatrix(*f.grc, filled(3, 3, [](int i, int j) { return 1.0 * i * j; }), c.x1, c.y1, c.x2, c.y2, 1, 1, false);
    const Rendered r = render(f);
    EXPECT_TRUE(r.bitmap == blank.bitmap);
    EXPECT_EQ(r.svg, blank.svg);
    EXPECT_EQ(r.pdf, blank.pdf);
}

INSTANTIATE_TEST_SUITE_P(Cases, Matrixoutside, ::testing::ValuesIn(emptycases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Matrix, ClipShapesAndSmoothing) {
    // Viewport -100..100 by -50..50, 2 pixels per unit: the circle of radius
    // 90 is the circle of radius 180 pixels around (260, 170); the ternary
    // triangle (0, 0), (1, 0), (1/2, sqrt(3)/2) stands on (260, 170), where
    // the viewport puts it (it was drawn at the plot area's corner whatever
    // the viewport, which equal scales move).
    Tgraphfixture f(520, 340, -100, 100, -50, 50);
    f.grc->colorscalemin = 0;
    f.grc->colorscalemax = 1;
    addmatrix(*f.grc, filled(4, 4, [](int, int) { return 1.0; }), -100, -50, 100, 50, 1, 1, true);
    addmatrix(*f.grc, filled(4, 4, [](int, int) { return 0.0; }), -100, -50, 100, 50, 2, 2, false);
    const Rendered r = render(f);
    // Each clip path has its own id, and each image refers to its own.
    EXPECT_NE(r.svg.find("<clipPath id=\"MYCLIP0\"> <ellipse cx=\"260\" cy=\"170\" rx=\"180\" ry=\"180\"/></clipPath>"),
              std::string::npos)
        << r.svg.substr(0, 300);
    EXPECT_NE(r.svg.find("<clipPath id=\"MYCLIP1\"> <path d=\"M 260 170 L 262 170 261 168.267949192431\"/></clipPath>"),
              std::string::npos);
    EXPECT_NE(r.svg.find("clip-path=\"url(#MYCLIP0)\""), std::string::npos);
    // The smoothed cells are an image without "pixelated"; the sharp ones
    // rectangles, one per row of a colour, clipped to the triangle.
    EXPECT_EQ(count(r.svg, "image-rendering"), 0);
    EXPECT_EQ(count(r.svg, "<image "), 1);
    const std::string zero = svgcolor(valuetocolor(*f.grc, 0));
    EXPECT_NE(r.svg.find("<g shape-rendering=\"crispEdges\" clip-path=\"url(#MYCLIP1)\">\r\n<rect x=\"60\" y=\"70\" "
                         "width=\"400\" height=\"50\" fill=\"" + zero + "\"/>"),
              std::string::npos)
        << r.svg;
    EXPECT_EQ(count(r.svg, "fill=\"" + zero + "\""), 4);
    // The PDF: the circle's clip, then the first matrix's object; the
    // second matrix's rectangles after the triangle's clip.
    EXPECT_NE(r.pdf.find("c W n \r\n400 0 0 200 60 70 cm /Im1 Do Q "), std::string::npos);
    EXPECT_NE(r.pdf.find("260 170 m 262 170 l 261 171.732050807569 l W n \r\n" + pdfcolor(valuetocolor(*f.grc, 0)) +
                         " rg 60 220 400 50 re f "),
              std::string::npos)
        << r.pdf.substr(0, 400);
    EXPECT_EQ(count(r.pdf, "BI "), 0);
    EXPECT_NE(r.pdfall.find("/Interpolate true"), std::string::npos);
    // The second matrix (layer 2) covers the plot area with white outside
    // its small triangle.
    EXPECT_EQ(px(r.bitmap, 200, 140), qRgb(255, 255, 255));
}

TEST(Matrix, EveryMatrixOfAPdfShowsItsOwnCells) {
    REQUIRE_TOOL("qpdf");
    Tdialogrecorder rec;
    QTemporaryDir dir;
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->colorscalemin = 0;
    f.grc->colorscalemax = 1;
    f.grc->colorscheme = 1;
    addmatrix(*f.grc, filled(2, 2, [](int, int) { return 0.0; }), 0, 0, 200, 200, 1, 0, false);
    addmatrix(*f.grc, filled(2, 2, [](int, int) { return 1.0; }), 200, 0, 400, 200, 2, 0, false);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("m.pdf"));
    ASSERT_TRUE(exportgraph(*f.grc, path.toStdString(), Texportkind::pdf));
    const Ttoolresult check = runtool("qpdf", {QStringLiteral("--check"), path});
    EXPECT_EQ(check.exitcode, 0) << check.output;
    const std::string pdf = readfile(path);
    // Sharp cells: each matrix its own rectangles, the second's black, the
    // first's white, and no image.
    EXPECT_EQ(count(pdf, "/Im1 Do"), 0);
    EXPECT_EQ(count(pdf, "BI "), 0);
    EXPECT_EQ(count(pdf, "0 0 0 rg 260 170 200 100 re f "), 1);
    EXPECT_EQ(count(pdf, "0 0 0 rg 260 70 200 100 re f "), 1);
    if (havetool("pdftoppm")) {
        const Ttoolresult r = runtool("pdftoppm", {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), path,
                                                   QDir(dir.path()).filePath(QStringLiteral("p"))});
        ASSERT_EQ(r.exitcode, 0) << r.output;
        const QImage raster(QDir(dir.path()).filePath(QStringLiteral("p.png")));
        // The second matrix shows its own black cells, and its white cover
        // hides the first, as on the bitmap.
        EXPECT_LT(qGray(raster.pixel(360, 170)), 15);
        EXPECT_GT(qGray(raster.pixel(160, 170)), 240);
    }
}

// ---------------------------------------------------------------- ellipses

TEST(Ellipses, AddStoresTheFields) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    addellipse(*f.grc, 1, 2, 3, 4, 0.5, 0, red, TStrokeDash::Dash, 0, true, true);
    addellipse(*f.grc, 1, 2, 3, 4, 0.5, 0, red, TStrokeDash::Dash, 12, false, false);
    const grobject &p = f.grc->grobjects[0], &q = f.grc->grobjects[1];
    EXPECT_EQ(p.otyp, otype::Ellipse);
    EXPECT_EQ(p.x2, 3);
    EXPECT_EQ(p.y2, 4);
    EXPECT_EQ(p.x1r, 0); // only a confidence ellipse keeps its variances there
    EXPECT_EQ(p.r, 0.5);
    EXPECT_EQ(p.more().a1, 0);
    EXPECT_TRUE(p.transparent);
    EXPECT_TRUE(p.force_nofill);
    EXPECT_EQ(q.x1r, 3);
    EXPECT_EQ(q.y1r, 4);
    EXPECT_EQ(q.more().a1, 12);
}

TEST(Ellipses, PlainEllipseSvgAndPdf) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    addellipse(*f.grc, 200, 100, 50, 20, 0, 1, red, TStrokeDash::Solid, 0, false, false);
    const Rendered r = render(f);
    EXPECT_EQ(r.svg, "<ellipse cx=\"260\" cy=\"170\" rx=\"50\" ry=\"20\" transform=\"rotate(0,260,170)\" "
                     "stroke-width=\"1\" stroke=\"rgb(255,0,0)\" \r\nfill=\"none\"\r\n/>\r\n");
    EXPECT_NE(r.pdf.find("1 0 0 RG 210 170 m "), std::string::npos) << r.pdf;
    EXPECT_NE(r.pdf.find(" c S Q "), std::string::npos);
    // Outline only: the centre stays white, the rim at (310, 170) is red.
    EXPECT_EQ(px(r.bitmap, 260, 170), qRgb(255, 255, 255));
    EXPECT_GT(qRed(px(r.bitmap, 310, 170)), 200);
    EXPECT_LT(qGreen(px(r.bitmap, 310, 170)), 200);
}

struct Tellipsecase {
    const char *name;
    bool filledpoly, transparent, nofill, colors;
    TStrokeDash style;
    const char *svgtail; // the lines after the first
    bool pdffill, pdftranslucent;
};

const Tellipsecase ellipsecases[] = {
    {"outline", false, false, false, true, TStrokeDash::Solid, "fill=\"none\"\r\n/>\r\n", false, false},
    {"filled", true, false, false, true, TStrokeDash::Solid, "fill=\"rgb(255,0,0)\"\r\n/>\r\n", true, false},
    {"translucent", true, true, false, true, TStrokeDash::Solid,
     "fill-opacity=\"0.25\" \r\nfill=\"rgb(255,0,0)\"\r\n/>\r\n", true, true},
    {"forcednofill", true, false, true, true, TStrokeDash::Solid, "fill=\"none\"\r\n/>\r\n", false, false},
    {"nocolours", true, true, false, false, TStrokeDash::Solid,
     "fill-opacity=\"0.25\" \r\nfill=\"rgb(0,0,0)\"\r\n/>\r\n", true, true},
    {"dashed", false, false, false, true, TStrokeDash::Dash,
     "fill=\"none\"\r\n stroke-dasharray=\"5,5\"\r\n/>\r\n", false, false},
};

class Ellipsepaint : public ::testing::TestWithParam<Tellipsecase> {};

TEST_P(Ellipsepaint, FillOpacityAndDash) {
    const Tellipsecase &c = GetParam();
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->filledpoly = c.filledpoly;
    f.grc->colors = c.colors;
    addellipse(*f.grc, 200, 100, 50, 20, 0, 1, red, c.style, 0, c.transparent, c.nofill);
    const Rendered r = render(f);
    const std::size_t eol = r.svg.find("\r\n");
    ASSERT_NE(eol, std::string::npos);
    EXPECT_EQ(r.svg.substr(eol + 2), c.svgtail);
    EXPECT_NE(r.svg.find(c.colors ? "stroke=\"rgb(255,0,0)\"" : "stroke=\"rgb(0,0,0)\""), std::string::npos);
    EXPECT_EQ(r.pdf.find(" rg ") != std::string::npos, c.pdffill) << r.pdf;
    EXPECT_EQ(r.pdf.find("/GS1 gs") != std::string::npos, c.pdftranslucent);
    EXPECT_EQ(r.pdf.find("[5] 0 d") != std::string::npos, c.style != TStrokeDash::Solid);
    // The bitmap's fill at the centre: none, opaque, or alpha 64.
    const QRgb centre = px(r.bitmap, 260, 170);
    if (!c.pdffill)
        EXPECT_EQ(centre, qRgb(255, 255, 255));
    else if (!c.transparent)
        EXPECT_EQ(centre, qRgb(255, 0, 0));
    else
        EXPECT_NEAR(qGreen(centre), 255 * (1 - 64.0 / 255), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ellipsepaint, ::testing::ValuesIn(ellipsecases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Ellipses, EquivalentAnglesDrawAlike) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200), g(520, 340, 0, 400, 0, 200);
    addellipse(*f.grc, 200, 100, 60, 20, -1.5 * pi, 1, red, TStrokeDash::Solid, 0, false, false);
    addellipse(*g.grc, 200, 100, 60, 20, 0.5 * pi, 1, red, TStrokeDash::Solid, 0, false, false);
    const Rendered a = render(f), b = render(g);
    EXPECT_TRUE(a.bitmap == b.bitmap);
    EXPECT_EQ(a.svg, b.svg);
    EXPECT_NE(a.svg.find("rx=\"60\" ry=\"20\" transform=\"rotate(-90,260,170)\""), std::string::npos) << a.svg;
    // Turned a quarter: the long axis is vertical (Y 170 - 60 = 110).
    EXPECT_GT(qRed(px(a.bitmap, 260, 110)), 200);
}

struct Tnoellipsecase {
    const char *name;
    double x, y, rx, ry;
    int n;
};

const Tnoellipsecase noellipsecases[] = {
    {"whollyleft", -100, 100, 50, 20, 0},
    {"whollyabove", 200, 260, 50, 20, 0},
    {"onepoint", 200, 100, 4, 9, 1},
    {"twopoints", 200, 100, 4, 9, 2},
    {"zerovariance", 200, 100, 0, 9, 10},
    {"negativevariance", 200, 100, 4, -9, 10},
    {"nanaxis", 200, 100, NAN, 20, 0},
    {"infiniteaxis", 200, 100, INFINITY, 20, 0},
};

class Noellipse : public ::testing::TestWithParam<Tnoellipsecase> {};

TEST_P(Noellipse, DrawsAndWritesNothing) {
    const Tnoellipsecase &c = GetParam();
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->filledpoly = true;
    const Rendered blank = render(f);
    addellipse(*f.grc, c.x, c.y, c.rx, c.ry, 0.3, 1, red, TStrokeDash::Solid, c.n, false, false);
    const Rendered r = render(f);
    EXPECT_TRUE(r.bitmap == blank.bitmap);
    EXPECT_EQ(r.svg, "");
    EXPECT_EQ(r.pdf, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Noellipse, ::testing::ValuesIn(noellipsecases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Ellipses, CrossingTheEdgeIsDrawn) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    addellipse(*f.grc, -20, 100, 50, 20, 0, 1, red, TStrokeDash::Solid, 0, false, false);
    const Rendered r = render(f);
    EXPECT_NE(r.svg.find("<ellipse"), std::string::npos);
    EXPECT_GT(qRed(px(r.bitmap, 90, 170)), 200); // the right end at X = 60 + 30
}

// The points of a 2 x 2 covariance example: R 4.2
//   x <- 1:8; y <- c(2, 1, 4, 3, 6, 5, 8, 9); S <- cov(cbind(x, y))
//   S = [6, 6.4285714285714288; 6.4285714285714288, 7.9285714285714288]
//   k <- 2 * 7/6 * qf(0.05, 2, 6, lower.tail = FALSE)   # 12.000923316164346
//   sqrt(k * eigen(S)$values)    # 12.711795607428833 2.359230818075329
struct Tcovariance {
    double sxx = 6, sxy = 6.4285714285714288, syy = 7.9285714285714288;
    int n = 8;
    // The eigen-decomposition of the 2 x 2 matrix in closed form.
    double l1() const { return (sxx + syy) / 2 + std::sqrt((sxx - syy) * (sxx - syy) / 4 + sxy * sxy); }
    double l2() const { return (sxx + syy) / 2 - std::sqrt((sxx - syy) * (sxx - syy) / 4 + sxy * sxy); }
    double angle() const { return std::atan2(l1() - sxx, sxy); }
    // (dx, dy)' S^-1 (dx, dy)
    double mahalanobis(double dx, double dy) const {
        const double det = sxx * syy - sxy * sxy;
        return (syy * dx * dx - 2 * sxy * dx * dy + sxx * dy * dy) / det;
    }
};

TEST(Ellipses, ConfidenceEllipseAgreesWithTheCovariance) {
    const Tcovariance s;
    Tgraphfixture f(520, 340, -20, 20, -10, 10);
    addellipse(*f.grc, 0, 0, s.l1(), s.l2(), s.angle(), 0, blue, TStrokeDash::Solid, s.n, false, false);
    double a = 0, b = 0;
    ASSERT_TRUE(ellipsesemiaxes(*f.grc, f.grc->grobjects[0], a, b));
    EXPECT_NEAR(a, 12.711795607428833, 1e-8);
    EXPECT_NEAR(b, 2.359230818075329, 1e-8);

    // The SVG element describes the ellipse {p : p' S^-1 p = k}: walk its
    // boundary through the written radii and rotation (in pixels, y down,
    // 10 pixels per unit both ways).
    const Rendered r = render(f);
    auto after = [&](const std::string &key) {
        const std::size_t p = r.svg.find(key);
        return p == std::string::npos ? NAN : std::stod(r.svg.substr(p + key.size()));
    };
    const double rx = after("rx=\""), ry = after("ry=\""), d = after("rotate(") * pi / 180;
    ASSERT_TRUE(std::isfinite(rx + ry + d)) << r.svg;
    const double k = 12.000923316164346;
    for (int i = 0; i < 12; ++i) {
        const double t = i * pi / 6;
        const double u = rx * std::cos(t), v = ry * std::sin(t);
        const double x = (u * std::cos(d) - v * std::sin(d)) / 10, y = -(u * std::sin(d) + v * std::cos(d)) / 10;
        EXPECT_NEAR(s.mahalanobis(x, y), k, 1e-6) << t;
    }

    // A new confidence level takes effect at the next rendering: 99 %.
    // R: qf(0.01, 2, 6, lower.tail = FALSE) = 10.924766500838338,
    //    qf(0.05, 2, 6, lower.tail = FALSE) = 5.1432528497847194
    f.grc->ellipselevel = 99;
    ASSERT_TRUE(ellipsesemiaxes(*f.grc, f.grc->grobjects[0], a, b));
    EXPECT_NEAR(a, 12.711795607428833 * std::sqrt(10.924766500838338 / 5.1432528497847194), 1e-7);
}

TEST(Ellipses, SvgOutlineInPixelsUnderUnequalScales) {
    // 40 x 2 pixels per unit: the data ellipse of semi-axes 2 and 30 turned
    // by 30 degrees; every written boundary point must map back onto it.
    Tgraphfixture f(520, 340, 0, 10, 0, 100);
    f.grc->penwidth = 2;
    addellipse(*f.grc, 5, 50, 2, 30, pi / 6, 1, blue, TStrokeDash::Solid, 0, false, false);
    const Rendered r = render(f);
    auto after = [&](const std::string &key) { return std::stod(r.svg.substr(r.svg.find(key) + key.size())); };
    const double rx = after("rx=\""), ry = after("ry=\""), d = after("rotate(") * pi / 180;
    EXPECT_NE(r.svg.find("stroke-width=\"2\""), std::string::npos);
    for (int i = 0; i < 12; ++i) {
        const double t = i * pi / 6;
        const double px = rx * std::cos(t) * std::cos(d) - ry * std::sin(t) * std::sin(d);
        const double py = rx * std::cos(t) * std::sin(d) + ry * std::sin(t) * std::cos(d);
        const double dx = px / 40, dy = -py / 2; // data offsets from the centre
        const double u = dx * std::cos(pi / 6) + dy * std::sin(pi / 6), v = -dx * std::sin(pi / 6) + dy * std::cos(pi / 6);
        EXPECT_NEAR(u * u / 4 + v * v / 900, 1, 1e-9) << t;
    }
}

TEST(Ellipses, AutoscaleTakesTheConfidenceExtent) {
    // Axis-parallel: the extent is the centre plus or minus the semi-axes,
    // sqrt(k * 6) and sqrt(k * 7.93) with k as above.
    Tgraphfixture f(520, 340);
    addellipse(*f.grc, 3, -1, 6, 7.9285714285714288, 0, 0, blue, TStrokeDash::Solid, 8, false, false);
    autoscale(*f.grc, false, false);
    const double k = 12.000923316164346;
    EXPECT_NEAR(f.grc->xscalestart, 3 - std::sqrt(k * 6), 1e-7);
    EXPECT_NEAR(f.grc->xscaleend, 3 + std::sqrt(k * 6), 1e-7);
    EXPECT_NEAR(f.grc->yscaleend, -1 + std::sqrt(k * 7.9285714285714288), 1e-7);
}

TEST(Ellipses, RotatePoints) {
    double xs[2] = {2, 1}, ys[2] = {1, 1};
    rotatepoints(xs, ys, 1, 1, pi / 2);
    EXPECT_NEAR(xs[0], 1, 1e-15);
    EXPECT_NEAR(ys[0], 2, 1e-15); // counter-clockwise
    EXPECT_NEAR(xs[1], 1, 1e-15);
    EXPECT_NEAR(ys[1], 1, 1e-15);
}

// ---------------------------------------------------------------- coloured circles

TEST(Colcircles, MappedColourFillAndFiles) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->colorscalemin = 0;
    f.grc->colorscalemax = 3;
    f.grc->filledpoly = true;
    addcolcircle(*f.grc, 200, 100, 30, 2, 1, true);
    const grobject &o = f.grc->grobjects[0];
    EXPECT_EQ(o.otyp, otype::Colcircle);
    EXPECT_EQ(o.more().fillValue, 2);
    EXPECT_EQ(o.r, 30);
    const Rendered r = render(f);
    EXPECT_EQ(r.svg, "<ellipse cx=\"260\" cy=\"170\" rx=\"30\" ry=\"30\" transform=\"rotate(0,260,170)\" "
                     "stroke-width=\"1\" stroke=\"rgb(255,255,0)\" \r\nfill-opacity=\"0.25\" \r\nfill=\"rgb(255,255,0)\"\r\n/>\r\n");
    EXPECT_EQ(r.pdf.rfind("q 1 0 0 1 260 170 cm 1 1 0 RG 1 1 0 rg /GS1 gs -30 0 m ", 0), 0u) << r.pdf;
    const QRgb centre = px(r.bitmap, 260, 170);
    EXPECT_EQ(qRed(centre), 255);
    EXPECT_NEAR(qBlue(centre), 255 * (1 - 64.0 / 255), 2);

    f.grc->colors = false;
    f.grc->filledpoly = false;
    const Rendered g = render(f);
    EXPECT_NE(g.svg.find("stroke=\"rgb(0,0,0)\" \r\nfill-opacity=\"0.25\" \r\nfill=\"none\""), std::string::npos);
    EXPECT_EQ(px(g.bitmap, 260, 170), qRgb(255, 255, 255));
}

// ---------------------------------------------------------------- texts

class Texts : public ::testing::Test {
  protected:
    Tfixedtextmeasure fixed; // 0.5 size per character, 1.25 size per line
    Ttextmeasurescope scope{fixed};
    Tgraphfixture f{520, 340, 0, 400, 0, 200};
};

TEST_F(Texts, ThreeAnchors) {
    addtext(*f.grc, 100, 100, 2, blue, "ab", true);
    addtextright(*f.grc, 100, 100, 2, blue, "ab", true);
    addtextcenter(*f.grc, 100, 100, 2, blue, "ab", true);
    const grobject &o = f.grc->grobjects[0];
    EXPECT_EQ(o.x2, 100);
    EXPECT_EQ(o.x1r, 100);
    EXPECT_EQ(o.y1r, 100);
    EXPECT_EQ(o.y2, 100);
    EXPECT_TRUE(o.visible);
    const Rendered r = render(f);
    EXPECT_EQ(r.svg, "<text x=\"160\" y=\"180\" font-size=\"11\" fill=\"rgb(0,0,255)\" font-family=\"Arial\">ab</text>\r\n"
                     "<text x=\"160\" y=\"175\" font-size=\"11\" fill=\"rgb(0,0,255)\" font-family=\"Arial\" "
                     "text-anchor=\"end\">ab</text>\r\n"
                     "<text x=\"160\" y=\"175\" font-size=\"11\" fill=\"rgb(0,0,255)\" font-family=\"Arial\" "
                     "text-anchor=\"middle\">ab</text>\r\n");
    // Width 11, height 13.75. The right-ended and the centred box are both
    // centred on row 180, so both baselines sit 5 below it, as on the screen.
    EXPECT_EQ(r.pdf, "0 0 1 rg BT /F1 11 Tf 160 160 Td (ab)Tj ET \r\n"
                     "0 0 1 rg BT /F1 11 Tf 149 165 Td (ab)Tj ET \r\n"
                     "0 0 1 rg BT /F1 11 Tf 154.5 165 Td (ab)Tj ET \r\n");
}

TEST_F(Texts, InvisibleOrOutsideDrawNothing) {
    const Rendered blank = render(f);
    addtext(*f.grc, 100, 100, 2, blue, "ab", false);
    addtextright(*f.grc, 100, 100, 2, blue, "ab", false);
    addtextcenter(*f.grc, 100, 100, 2, blue, "ab", false);
    addtext(*f.grc, 401, 100, 2, blue, "ab", true);
    addtextrot(*f.grc, 100, -1, 2, 1, blue, "ab");
    const Rendered r = render(f);
    EXPECT_EQ(r.svg, "");
    EXPECT_EQ(r.pdf, "");
    EXPECT_TRUE(r.bitmap == blank.bitmap);
}

TEST_F(Texts, OnlyLeftAlignedTextsFollowALogAxis) {
    f.grc->logx = true;
    f.grc->xscalestart = 0; // 1 .. 100 in logarithms
    f.grc->xscaleend = 2;
    setscale(*f.grc);
    addtext(*f.grc, 10, 100, 2, blue, "a", true);     // at log10(10) = 1: X = 260
    addtextright(*f.grc, 1, 100, 2, blue, "a", true); // at 1 as stored: X = 260 too
    addtextcenter(*f.grc, 10, 100, 2, blue, "a", true); // 10 is beyond the viewport
    const Rendered r = render(f);
    EXPECT_EQ(count(r.svg, "<text x=\"260\""), 2);
    EXPECT_EQ(count(r.svg, "<text"), 2);
}

TEST_F(Texts, EscapedInFilesUnchangedOnTheBitmap) {
    addtext(*f.grc, 100, 100, 2, claBlack, "a & <b> (c)\\", true);
    const Rendered r = render(f);
    EXPECT_NE(r.svg.find(">a &#38; &#60;b&#62; (c)\\</text>"), std::string::npos);
    EXPECT_NE(r.pdf.find("(a & <b> \\(c\\)\\\\)Tj"), std::string::npos);
}

TEST_F(Texts, RotatedText) {
    addtextrot(*f.grc, 100, 100, 2, 0, red, "abc");
    addtextrot(*f.grc, 100, 100, 2, 1, red, "abc");
    const grobject &o = f.grc->grobjects[0];
    EXPECT_EQ(o.otyp, otype::TxtRot);
    EXPECT_EQ(o.x2, 100);
    EXPECT_EQ(o.more().pin, 0);
    EXPECT_EQ(f.grc->grobjects[1].more().pin, 1);
    const Rendered r = render(f);
    // At 90 degrees both start just above the anchor: (160 - 6.875 - 2, 168).
    const std::string svg = "<text transform=\"translate(161.125,168),rotate(-90)\" font-size=\"11\" "
                            "fill=\"rgb(255,0,0)\" font-family=\"Arial\">abc</text>\r\n";
    EXPECT_EQ(r.svg, svg + svg);
    const std::string pdf = "1 0 0 rg BT /F1 11 Tf 0 1 -1 0 161.125 172 Tm 0 0 Td (abc)Tj ET \r\n";
    EXPECT_EQ(r.pdf, pdf + pdf);
    // At 45 degrees the centred one moves by half its width along the text.
    // The files' baseline is 10 below the top of the box the screen draws,
    // across the turned text: (10 sin 45, 10 cos 45) from the box's corner,
    // not 10 to the right, which is right at 90 degrees only.
    f.grc->vertfontrotation = 45;
    const Rendered s = render(f);
    EXPECT_EQ(count(s.svg, "rotate(-45)"), 2);
    const double d = 10 * std::sin(pi / 4);
    EXPECT_NE(s.svg.find("translate(" + gnum(160 - 6.875 * std::sin(pi / 4) - 2 + d) + "," +
                         gnum(170 - 13.75 * std::cos(pi / 4) - 2 + d) + ")"),
              std::string::npos)
        << s.svg;
    EXPECT_NE(s.svg.find("translate(" + gnum(160 - 6.875 * std::sin(pi / 4) - 2 + d) + "," +
                         gnum(170 - 8.25 * std::cos(pi / 4) - 2 + d) + ")"),
              std::string::npos)
        << s.svg;
    EXPECT_NE(s.pdf.find(gnum(160 - 6.875 * std::sin(pi / 4) - 2 + d) + " " +
                         gnum(pageheight(*f.grc) - (170 - 8.25 * std::cos(pi / 4) - 2 + d)) + " Tm"),
              std::string::npos)
        << s.pdf;
}

TEST_F(Texts, TopLabels) {
    addtoplabel(*f.grc, 1, 1, 10, blue, "abcdefghijklmnopqrstuvwxy"); // 25 characters
    addtoplabel(*f.grc, 1, 1, 0, blue, "never");
    const grobject &o = f.grc->grobjects[0];
    EXPECT_EQ(o.otyp, otype::Toplabel);
    EXPECT_EQ(o.x1, 1);
    EXPECT_EQ(o.x2, 1);
    const Rendered r = render(f);
    // At the middle of the plot width: 1 * 400/2 - 6.875 + 58.
    EXPECT_NE(r.svgall.find("<text transform=\"translate(261.125,64),rotate(-90)\" font-size=\"11\" "
                            "fill=\"rgb(0,0,255)\" font-family=\"Arial\">abcdefghijklmnopqr</text>"),
              std::string::npos);
    EXPECT_EQ(count(r.svgall, "never"), 0);
    EXPECT_EQ(count(r.pdfall, "never"), 0);
    EXPECT_EQ(count(r.pdfall, "(abcdefghijklmnopqr)Tj"), 1);
}

TEST_F(Texts, TopLabelCutsWholeCharacters) {
    addtoplabel(*f.grc, 1, 1, 10, blue, "µµµµµµµµµµµµµµµµµµµµ"); // 20 two-byte characters
    const Rendered r = render(f);
    EXPECT_EQ(count(r.svgall, "&#181;"), 18);
}

// ---------------------------------------------------------------- golden files

void goldengraph(grcontext &grc) {
    grc.colorscalemin = 0;
    grc.colorscalemax = 10;
    grc.filledpoly = true;
    addline(grc, 0, 0, 400, 200, 1, red, TStrokeDash::Solid, -1);
    addline(grc, 0, 200, 500, -50, 1, blue, TStrokeDash::DashDot, 2.5);
    addhoribarline(grc, 50, 90, 150, 1, green, TStrokeDash::Solid);
    addvertbarline(grc, 130, 170, 70, 1, green, TStrokeDash::Solid);
    addbubble(grc, 300, 150, 10, blue, 0, false, 0);
    addbubble(grc, 330, 150, 8, 0, 0, true, 7);
    addellipse(grc, 200, 100, 6, 2.5, 0.4, 0, red, TStrokeDash::Dash, 20, true, false);
    addellipse(grc, 100, 60, 30, 15, -0.3, 0, blue, TStrokeDash::Solid, 0, false, true);
    addcolcircle(grc, 250, 40, 12, 3, 1, false);
    addtext(grc, 20, 20, 2, claBlack, "left & <text>", true);
    addtextright(grc, 380, 20, 2, claBlack, "right", true);
    addtextcenter(grc, 200, 190, 2, claBlack, "centre (µ)", true);
    addtextrot(grc, 350, 60, 2, 1, red, "turned");
    addtoplabel(grc, 0.5, 1, 10, claBlack, "first");
    addtoplabel(grc, 1.5, 1, 10, claBlack, "second");
}

TEST(Elementsgolden, SvgAndPdfAreValidAndUnchanged) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    goldengraph(*f.grc);
    const Rendered r = render(f);
    expectgolden("elements.svg", r.svgall);
    expectgolden("elements.pdf", r.pdfall);
    QTemporaryDir dir;
    const QString svg = QDir(dir.path()).filePath(QStringLiteral("e.svg"));
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("e.pdf"));
    ASSERT_TRUE(writefile(svg, r.svgall));
    ASSERT_TRUE(writefile(pdf, r.pdfall));
    expectvalidfiles(svg, pdf);
}

// ---------------------------------------------------------------- cross-output

constexpr int CW = 520, CH = 340;

// rsvg-convert always smooths embedded images, whatever image-rendering
// says. For sharp matrices the SVG is rasterised without its images, and
// each image element is then placed from its own attributes, nearest
// neighbour, inside the plot area and its clip path, as a viewer honouring
// "pixelated" shows it.
std::string withoutimages(std::string svg) {
    for (std::size_t p = svg.find("<image"); p != std::string::npos; p = svg.find("<image", p))
        svg.erase(p, svg.find("/>", p) + 2 - p);
    return svg;
}

double attribute(const std::string &element, const std::string &name) {
    const std::size_t p = element.find(" " + name + "=\"");
    return p == std::string::npos ? NAN : std::stod(element.substr(p + name.size() + 3));
}

void placeimages(const std::string &svg, QImage &raster) {
    QPainter painter(&raster);
    const std::string cover = "<rect x=\"0\" y=\"0\"";
    for (std::size_t p = svg.find('<'); p != std::string::npos; p = svg.find('<', p + 1)) {
        // A matrix's white cover hides the images before it.
        if (svg.compare(p, cover.size(), cover) == 0)
            painter.fillRect(60, 70, CW - 120, CH - 140, Qt::white);
        if (svg.compare(p, 6, "<image") != 0)
            continue;
        const std::string e = svg.substr(p, svg.find("/>", p) - p);
        std::string b64 = e.substr(e.find("base64,") + 7);
        b64.erase(std::remove_if(b64.begin(), b64.end(), [](char ch) { return ch == '\r' || ch == '\n' || ch == '"'; }),
                  b64.end());
        const QImage cells = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(b64)), "PNG");
        painter.save();
        painter.setClipRect(60, 70, CW - 120, CH - 140);
        const std::size_t id = e.find("url(#");
        if (id != std::string::npos) {
            const std::string name = e.substr(id + 5, e.find(')', id) - id - 5);
            const std::size_t q = svg.find("<clipPath id=\"" + name + "\">");
            const std::string shape = svg.substr(q, svg.find("</clipPath>", q) - q);
            QPainterPath path;
            if (shape.find("<ellipse") != std::string::npos)
                path.addEllipse(QPointF(attribute(shape, "cx"), attribute(shape, "cy")), attribute(shape, "rx"),
                                attribute(shape, "ry"));
            painter.setClipPath(path, Qt::IntersectClip);
        }
        painter.drawImage(QRectF(attribute(e, "x"), attribute(e, "y"), attribute(e, "width"), attribute(e, "height")),
                          cells);
        painter.restore();
    }
}

struct Tcrosscase {
    const char *name;
    double xs, xe, ys, ye;
    void (*build)(grcontext &);
    int mininked;
};

const Tcrosscase crosscases[] = {
    {"lines", 0, 10, 0, 10,
     [](grcontext &g) {
         addline(g, 0, 0, 10, 10, 1, claBlack, TStrokeDash::Solid, 3);
         addline(g, -5, 8, 20, 8, 1, 0xFF202060u, TStrokeDash::Solid, 4);
         addline(g, 2, -3, 2, 30, 1, claBlack, TStrokeDash::Solid, 2);
     },
     1500},
    {"errorbars", 0, 10, 0, 10,
     [](grcontext &g) {
         g.penwidth = 3;
         addhoribarline(g, 1, 6, 3, 1, claBlack, TStrokeDash::Solid);
         addvertbarline(g, 2, 12, 8, 1, claBlack, TStrokeDash::Solid);
     },
     800},
    {"bubbles", 0, 10, 0, 10,
     [](grcontext &g) {
         g.colorscalemin = 0;
         g.colorscalemax = 1;
         g.penwidth = 2;
         g.filledpoly = true;
         addbubble(g, 2, 5, 1.2, claBlack, 0, false, 0);              // translucent
         addbubble(g, 5, 5, 1, claBlack, 0xFF404040u, false, 0);       // filled
         addbubble(g, 8, 5, 25, claBlack, claWhite, true, 0);          // mapped, stale white fill
         addbubble(g, 8, 1.5, 20, claBlack, 0, true, 1);               // mapped, translucent
     },
     3000},
    {"matrix", 0, 10, 0, 10,
     [](grcontext &g) {
         g.colorscalemin = 0;
         g.colorscalemax = 20;
         g.colorscheme = 1;
         addmatrix(g, filled(5, 4, [](int i, int j) { return 1.0 * ((i * 7 + j * 3) % 20); }), 1, 1, 9, 9, 1, 0,
                   false);
     },
     5000},
    {"matrixthroughcells", 0.7, 7.3, 0.4, 9.2,
     [](grcontext &g) {
         g.colorscalemin = 0;
         g.colorscalemax = 20;
         g.colorscheme = 1;
         addmatrix(g, filled(8, 8, [](int i, int j) { return 1.0 * ((i * 7 + j * 3) % 20); }), 0, 0, 8, 10, 1, 0,
                   false);
     },
     5000},
    {"twomatrices", 0, 10, 0, 10,
     [](grcontext &g) {
         g.colorscalemin = 0;
         g.colorscalemax = 1;
         g.colorscheme = 1;
         addmatrix(g, filled(2, 2, [](int i, int) { return i == 1 ? 0.0 : 0.3; }), 0, 0, 5, 10, 1, 0, false);
         addmatrix(g, filled(2, 2, [](int, int j) { return j == 1 ? 1.0 : 0.7; }), 5, 0, 10, 10, 1, 0, false);
     },
     10000},
    {"clippedmatrix", -100, 100, -100, 100,
     [](grcontext &g) {
         g.colorscalemin = 0;
         g.colorscalemax = 1;
         g.colorscheme = 1;
         addmatrix(g, filled(3, 3, [](int i, int j) { return (i + j) % 2 ? 1.0 : 0.6; }), -100, -100, 100, 100, 1, 1,
                   false);
     },
     5000},
    {"ellipses", 0, 10, 0, 10,
     [](grcontext &g) {
         g.filledpoly = true;
         g.penwidth = 2;
         addellipse(g, 5, 5, 2.0, 0.3, 0.6, 0, claBlack, TStrokeDash::Solid, 15, true, false);
         addellipse(g, 2.5, 2.5, 2, 1, -0.5, 1, 0xFF202060u, TStrokeDash::Solid, 0, false, false);
         addellipse(g, 8, 8, 1.5, 1, 0, 1, claBlack, TStrokeDash::Solid, 0, false, true);
     },
     3000},
    {"colcircles", 0, 10, 0, 10,
     [](grcontext &g) {
         g.colorscalemin = 0;
         g.colorscalemax = 1;
         g.colorscheme = 1;
         g.filledpoly = true;
         g.penwidth = 2;
         addcolcircle(g, 3, 5, 2, 1, 1, false);
         addcolcircle(g, 7, 5, 1.5, 0.8, 1, true);
     },
     3000},
};

class Crosselements : public ::testing::TestWithParam<Tcrosscase> {
  protected:
    QTemporaryDir dir;
    QImage bitmap{CW, CH, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);

    void SetUp() override {
        const Tcrosscase &c = GetParam();
        grc->xscalestart = c.xs;
        grc->xscaleend = c.xe;
        grc->yscalestart = c.ys;
        grc->yscaleend = c.ye;
        grc->axes = false; // tick labels are texts, which differ by font
        setscale(*grc);
        c.build(*grc);
        // The window's picture; an export writes its file from a copy of
        // the context and leaves the picture as it is.
        drawgraph(*grc);
    }
    QString file(const char *name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

TEST_P(Crosselements, SvgRasterMatchesBitmap) {
    REQUIRE_TOOL("rsvg-convert");
    Tdialogrecorder rec;
    ASSERT_TRUE(exportgraph(*grc, file("g.svg").toStdString(), Texportkind::svg));
    const std::string svg = readfile(file("g.svg"));
    const bool sharpimages = svg.find("image-rendering=\"pixelated\"") != std::string::npos;
    if (sharpimages) {
        ASSERT_TRUE(writefile(file("g.svg"), withoutimages(svg)));
    }
    const Ttoolresult r = runtool("rsvg-convert", {QStringLiteral("-w"), QString::number(CW), QStringLiteral("-h"),
                                                   QString::number(CH), QStringLiteral("-b"), QStringLiteral("white"),
                                                   QStringLiteral("-o"), file("g.png"), file("g.svg")});
    ASSERT_EQ(r.exitcode, 0) << r.output;
    QImage raster = QImage(file("g.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(raster.size(), QSize(CW, CH));
    if (sharpimages)
        placeimages(svg, raster);
    const Trastercomparison c = rastercompare(bitmap, raster, 60, true);
    EXPECT_GT(c.inked, GetParam().mininked);
    EXPECT_LT(c.differing, 40) << "max grey difference " << c.maxdiff;
}

TEST_P(Crosselements, PdfRasterMatchesBitmap) {
    REQUIRE_TOOL("pdftoppm");
    Tdialogrecorder rec;
    ASSERT_TRUE(exportgraph(*grc, file("g.pdf").toStdString(), Texportkind::pdf));
    const Ttoolresult r = runtool("pdftoppm", {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), file("g.pdf"), file("p")});
    ASSERT_EQ(r.exitcode, 0) << r.output;
    const QImage raster(file("p.png"));
    ASSERT_EQ(raster.size(), QSize(CW, CH));
    const Trastercomparison c = rastercompare(bitmap, raster, 60, true);
    EXPECT_GT(c.inked, GetParam().mininked);
    EXPECT_LT(c.differing, 40) << "max grey difference " << c.maxdiff;
}

INSTANTIATE_TEST_SUITE_P(Kinds, Crosselements, ::testing::ValuesIn(crosscases),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
