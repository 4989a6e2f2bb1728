// Viewport, scaling and clipping. Expected values are worked by hand from the
// definitions (plot-area margins 60/70, Cohen-Sutherland, the rounding and
// tick rules); the single-precision values are those of the float 0.1f.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "graph/graphlines.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/graphsymbols.h"
#include "graphtestutil.h"

namespace {

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_ = std::numeric_limits<double>::infinity();

// ---- autoscale ------------------------------------------------------------

// A mark at (x, y) that asks for no room beyond it (a line of no length), so
// that a test sees the rounding rule alone; symbols get room past the ends,
// tested apart below.
void addmark(grcontext &grc, double x, double y) { addline(grc, x, y, x, y, 2, claBlack, TStrokeDash::Solid, -1); }

// Pixels from the plot area's edges to (x, y), in the order left, right,
// top, bottom.
std::vector<double> pixelsinside(const grcontext &grc, double x, double y) {
    toscreen(grc, x, y);
    return {x - plotleft, plotleft + grc.width - x, y - plottop, plottop + grc.height - y};
}

struct Autoscalecase {
    const char *what;
    double lo, hi;     // data range, placed on both axes
    bool round;
    double start, end; // expected viewport
    double tol;
};

class AutoscaleTest : public ::testing::TestWithParam<Autoscalecase> {};

TEST_P(AutoscaleTest, RangeOnBothAxes) {
    const Autoscalecase &c = GetParam();
    Tgraphfixture f(520, 340);
    addmark(*f.grc, c.lo, c.lo);
    addmark(*f.grc, c.hi, c.hi);
    autoscale(*f.grc, c.round, c.round);
    EXPECT_NEAR(f.grc->xscalestart, c.start, c.tol) << c.what;
    EXPECT_NEAR(f.grc->xscaleend, c.end, c.tol) << c.what;
    EXPECT_NEAR(f.grc->yscalestart, c.start, c.tol) << c.what;
    EXPECT_NEAR(f.grc->yscaleend, c.end, c.tol) << c.what;
    // setscale ran: 400 x 200 pixels over the new viewport.
    if (c.end != c.start) {
        EXPECT_NEAR(f.grc->scalex, 400 / (c.end - c.start), 1e-9 * std::fabs(f.grc->scalex));
        EXPECT_NEAR(f.grc->scaley, 200 / (c.end - c.start), 1e-9 * std::fabs(f.grc->scaley));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoscaleTest,
    ::testing::Values(
        Autoscalecase{"3.2..47 rounds to 0..50", 3.2, 47, true, 0, 50, 1e-12},
        Autoscalecase{"41..44 widens by a tenth", 41, 44, true, 40.7, 44.3, 1e-12},
        Autoscalecase{"-12..-3 widens by a tenth", -12, -3, true, -12.9, -2.1, 1e-12},
        Autoscalecase{"0..1 rounds to 0..2", 0, 1, true, 0, 2, 0},
        // 0 has exponent 0, so the rounding works in whole units and widens.
        Autoscalecase{"0..0.47 widens", 0, 0.47, true, -0.047, 0.517, 1e-15},
        // Whole tenths are the doubles nearest to 0.1 and 0.5, not the
        // widened float 0.100000001490116.
        Autoscalecase{"0.12..0.47 rounds to tenths", 0.12, 0.47, true, 0.1, 0.5, 0},
        Autoscalecase{"unrounded is the extent", 1.25, 3.5, false, 1.25, 3.5, 0},
        Autoscalecase{"a single value widens by a unit of its magnitude", 7, 7, true, 6, 8, 0},
        Autoscalecase{"unrounded a single value widens too", 7, 7, false, 6, 8, 0}));

TEST(Autoscale, RoundedToTenthsTheEdgePointsAreDrawn) {
    // Plot > Graph of 0.2, 0.35, 0.5: y rounded to 0.2..0.6 exactly (the
    // doubles nearest, not a hair inside), so the first point lies on the
    // edge of the rounding.
    Tgraphfixture f(520, 340);
    const double values[] = {0.2, 0.35, 0.5};
    for (int i = 0; i < 3; ++i)
        addmark(*f.grc, i + 1, values[i]);
    autoscale(*f.grc, false, true);
    EXPECT_EQ(f.grc->yscalestart, 0.2);
    EXPECT_EQ(f.grc->yscaleend, 0.6);
    EXPECT_EQ(f.grc->xscalestart, 1); // x not rounded
    EXPECT_EQ(f.grc->xscaleend, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(outsideview(*f.grc, i + 1, values[i])) << values[i];
}

// Symbols on those ends were cut in half by the axes (ANCOVA's points at
// the smallest covariate): autoscale leaves symbolroom pixels between every
// symbol and the frame. An end moved for room has its outermost symbol
// exactly that far inside (leaveroomforsymbols); an end with room enough
// keeps its rounded value (0.6 lies 50 pixels above 0.5).
TEST(Autoscale, SymbolsOnTheRoundedEndsGetRoom) {
    for (const int size : {1, 3, 6}) {
        SCOPED_TRACE(size);
        Tgraphfixture f(520, 340);
        f.grc->symbolsize = size;
        const double room = symbolroom(*f.grc);
        const double values[] = {0.2, 0.35, 0.5};
        for (int i = 0; i < 3; ++i)
            adddot(*f.grc, i + 1, values[i], 2, claBlack);
        autoscale(*f.grc, false, true);
        EXPECT_EQ(f.grc->yscaleend, 0.6);
        const std::vector<double> first = pixelsinside(*f.grc, 1, 0.2), last = pixelsinside(*f.grc, 3, 0.5);
        EXPECT_NEAR(first[0], room, 1e-6);  // left
        EXPECT_NEAR(last[1], room, 1e-6);   // right
        EXPECT_NEAR(first[3], room, 1e-6);  // bottom
        EXPECT_GT(last[2], 40);             // top: 0.5 stays far below 0.6
    }
}

// The room is pixels, so a graph drawn at one size and shown at another
// (a page laid out after its first drawing, a window resized) has the
// viewport of a graph drawn at the size it is shown at; room asked twice
// for the same viewport is the room once; an axis whose range is set by
// hand since is left alone by a resize, the other still follows (a scree
// plot sets its x range after the autoscale).
TEST(Autoscale, RoomForSymbolsFollowsTheSizeShown) {
    const auto drawn = [](Tgraphfixture &f) {
        const double values[] = {0.2, 0.35, 0.5};
        for (int i = 0; i < 3; ++i)
            adddot(*f.grc, i + 1, values[i], 4, claBlack);
        autoscale(*f.grc, false, true);
    };
    const auto viewport = [](const grcontext &g) {
        return std::vector<double>{g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend};
    };
    Tgraphfixture small(300, 200), large(800, 600), resized(300, 200);
    drawn(small);
    drawn(large);
    drawn(resized);
    leaveroomforsymbols(*resized.grc); // as the score plots ask once more
    EXPECT_EQ(viewport(*resized.grc), viewport(*small.grc));
    resized.bitmap = QImage(800, 600, QImage::Format_ARGB32_Premultiplied);
    setscale(*resized.grc);
    EXPECT_EQ(viewport(*resized.grc), viewport(*large.grc));
    resized.bitmap = QImage(300, 200, QImage::Format_ARGB32_Premultiplied);
    setscale(*resized.grc);
    EXPECT_EQ(viewport(*resized.grc), viewport(*small.grc));

    resized.grc->xscalestart = -1;
    setscale(*resized.grc);
    resized.bitmap = QImage(800, 600, QImage::Format_ARGB32_Premultiplied);
    setscale(*resized.grc);
    EXPECT_EQ(resized.grc->xscalestart, -1);
    EXPECT_EQ(resized.grc->yscalestart, large.grc->yscalestart);
    EXPECT_EQ(resized.grc->yscaleend, large.grc->yscaleend);
}

// Equal scales keep their own margin (a twentieth of the plot area each
// side): autoscale does not widen them again, so a shape keeps its size.
TEST(Autoscale, EqualScalesAreNotWidenedForSymbols) {
    Tgraphfixture f(520, 340);
    f.grc->equalscales = true;
    adddot(*f.grc, 0, 0, 2, claBlack);
    adddot(*f.grc, 10, 10, 2, claBlack);
    autoscale(*f.grc, false, false);
    // 10 units fill 0.9 x 200 pixels of the height, centred.
    EXPECT_NEAR(f.grc->scaley, 18, 1e-9);
    EXPECT_NEAR(f.grc->scalex, 18, 1e-9);
    EXPECT_NEAR(f.grc->yscalestart, 5 - 100.0 / 18, 1e-9);
}

// Whatever the data, a rounded view is finite, holds every finite value and
// is never empty, also when the data have a single value.
struct Holdcase {
    const char *name;
    std::vector<double> values;
};

class RoundedViewHolds : public ::testing::TestWithParam<Holdcase> {};

TEST_P(RoundedViewHolds, EveryFiniteValue) {
    const Holdcase &c = GetParam();
    Tgraphfixture f(520, 340);
    for (double v : c.values)
        adddot(*f.grc, v, -v, 2, claBlack);
    autoscale(*f.grc, true, true);
    const grcontext &g = *f.grc;
    ASSERT_TRUE(std::isfinite(g.xscalestart) && std::isfinite(g.xscaleend)) << g.xscalestart << " " << g.xscaleend;
    ASSERT_TRUE(std::isfinite(g.yscalestart) && std::isfinite(g.yscaleend)) << g.yscalestart << " " << g.yscaleend;
    double lo = c.values[0], hi = c.values[0];
    for (double v : c.values) {
        EXPECT_LE(g.xscalestart, v);
        EXPECT_GE(g.xscaleend, v);
        EXPECT_LE(g.yscalestart, -v);
        EXPECT_GE(g.yscaleend, -v);
        EXPECT_FALSE(outsideview(g, v, -v)) << v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(g.xscalestart, g.xscaleend);
    EXPECT_LT(g.yscalestart, g.yscaleend);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoundedViewHolds,
    ::testing::Values(Holdcase{"tenths", {0.2, 0.35, 0.5}},
                      Holdcase{"hundredths", {0.03, 0.07, 0.09}},
                      Holdcase{"thirds", {1.0 / 3, 2.0 / 3}},
                      Holdcase{"tiny", {1e-46, 2.5e-46, 3e-46}},
                      Holdcase{"subnormal", {3e-320, 7e-320}},
                      Holdcase{"smallest_positive", {4.9406564584124654e-324, 1e-323}},
                      Holdcase{"huge", {1e300, 3.3e305}},
                      Holdcase{"largest", {1e308, 1.7976931348623157e308}},
                      Holdcase{"both_largest", {-1.7976931348623157e308, 1.7976931348623157e308}},
                      Holdcase{"negative", {-0.47, -0.12}},
                      Holdcase{"across_zero", {-0.3, 0.7}},
                      Holdcase{"negative_huge", {-9.9e307, -1e307}},
                      Holdcase{"one_value", {0.35}},
                      Holdcase{"one_tiny_value", {1e-46}},
                      Holdcase{"zero", {0}},
                      Holdcase{"one_subnormal_value", {5e-324}},
                      Holdcase{"one_largest_value", {1.7976931348623157e308}},
                      Holdcase{"one_most_negative_value", {-1.7976931348623157e308}},
                      Holdcase{"narrow", {41, 44}}),
    [](const auto &info) { return std::string(info.param.name); });

// An axis on which every object has one value: widened about it by one unit
// of its decimal magnitude, so that the graph still draws. Worked by hand:
// the unit of 0.35 is 0.1, of -0.03 is 0.01, of 350 is 100.
struct Widencase {
    const char *name;
    double value;
    double start, end;
};

class EmptyAxisWidens : public ::testing::TestWithParam<Widencase> {};

TEST_P(EmptyAxisWidens, AboutTheValue) {
    const Widencase &c = GetParam();
    for (const bool rounded : {false, true}) {
        SCOPED_TRACE(rounded ? "rounded" : "unrounded");
        Tgraphfixture f(520, 340);
        // A level line: one y throughout, x from 1 to 4.
        addline(*f.grc, 1, c.value, 4, c.value, 1, claBlack, TStrokeDash::Solid, -1);
        autoscale(*f.grc, rounded, rounded);
        EXPECT_NEAR(f.grc->yscalestart, c.start, 1e-12 * std::fabs(c.start) + 1e-300);
        EXPECT_NEAR(f.grc->yscaleend, c.end, 1e-12 * std::fabs(c.end) + 1e-300);
        EXPECT_NEAR(f.grc->scaley, 200 / (c.end - c.start), 1e-9 * std::fabs(f.grc->scaley));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyAxisWidens,
                         ::testing::Values(Widencase{"seven", 7, 6, 8}, Widencase{"zero", 0, -1, 1},
                                           Widencase{"tenths", 0.35, 0.25, 0.45},
                                           Widencase{"negative_hundredths", -0.03, -0.04, -0.02},
                                           Widencase{"hundreds", 350, 250, 450},
                                           Widencase{"tiny", 2e-46, 1e-46, 3e-46},
                                           Widencase{"huge", -4e25, -5e25, -3e25}),
                         [](const auto &info) { return std::string(info.param.name); });

// A normal range scales as it always did: only an empty one is widened.
TEST(Autoscale, ARangeWithHeightIsNotWidened) {
    Tgraphfixture f(520, 340);
    addline(*f.grc, 1, 41, 4, 44, 1, claBlack, TStrokeDash::Solid, -1);
    autoscale(*f.grc, false, false);
    EXPECT_EQ(f.grc->yscalestart, 41);
    EXPECT_EQ(f.grc->yscaleend, 44);
}

// What a user sees of a level line: drawn across the plot area, halfway up.
TEST(Autoscale, ALevelLineIsDrawn) {
    Tgraphfixture f(520, 340);
    f.bitmap.fill(Qt::white);
    addline(*f.grc, 1, 5, 4, 5, 1, 0xFFFF0000u, TStrokeDash::Solid, 2);
    autoscale(*f.grc, true, true);
    drawgraph(*f.grc);
    // The plot area runs from y = 70 to 270: the line lies on row 170.
    int red = 0;
    for (int x = 60; x < 460; ++x)
        for (int y = 165; y <= 175; ++y) {
            const QColor c = f.bitmap.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    EXPECT_GT(red, 300);
}

struct Countingprefs : Tgraphprefs {
    int *calls;
    explicit Countingprefs(int *c) : calls(c) {}
    void showviewport(double, double, double, double) override { ++*calls; }
};

TEST(Autoscale, EmptyContextChangesNothing) {
    int calls = 0;
    setgraphprefsfactory([&calls](grcontext &, QObject *) { return std::make_unique<Countingprefs>(&calls); });
    Tgraphfixture f(520, 340, 2, 3, 4, 5);
    setgraphprefsfactory(nullptr);
    EXPECT_EQ(calls, 1); // the fixture's own setscale
    autoscale(*f.grc, true, true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(f.grc->xscalestart, 2);
    EXPECT_EQ(f.grc->yscaleend, 5);
}

TEST(Autoscale, KindsContributeTheirOwnExtent) {
    Tgraphfixture f(520, 340);
    grobject poly;
    poly.otyp = otype::Polygon;
    poly.pointlistx = {1, 4, 2};
    poly.pointlisty = {-1, 0, 6};
    f.grc->grobjects.push_back(poly);
    grobject p3;
    p3.otyp = otype::Dot3D; // plane position x1r/z1r, y1r/z1r
    p3.x1r = 10;
    p3.y1r = 3;
    p3.setmore().z1r = 2;
    p3.setmore().x2r = 2;
    p3.setmore().y2r = 2;
    p3.setmore().z2r = 1;
    f.grc->grobjects.push_back(p3);
    // An ellipse without a sample count spans its stored semi-axes, turned
    // by r: a = 2, b = 1 at 90 degrees span 1 across and 2 up and down.
    grobject e;
    e.otyp = otype::Ellipse;
    e.x1 = 3;
    e.y1 = 3;
    e.x2 = 2;
    e.y2 = 1;
    e.r = M_PI / 2;
    f.grc->grobjects.push_back(e);
    autoscale(*f.grc, false, false);
    EXPECT_DOUBLE_EQ(f.grc->xscalestart, 1);
    EXPECT_DOUBLE_EQ(f.grc->xscaleend, 5);
    EXPECT_DOUBLE_EQ(f.grc->yscalestart, -1);
    EXPECT_DOUBLE_EQ(f.grc->yscaleend, 6);
}

TEST(Autoscale, LogarithmicAxesAndNonFinitePoints) {
    Tgraphfixture f(520, 340);
    f.grc->logx = true;
    adddot(*f.grc, 1, 5, 2, claBlack);
    adddot(*f.grc, 1000, 8, 2, claBlack);
    adddot(*f.grc, nan_, 100, 2, claBlack); // left out like a missing point
    adddot(*f.grc, 10, inf_, 2, claBlack);
    autoscale(*f.grc, false, false);
    // The viewport is log10 1..1000 by 5..8, widened for the two symbols:
    // each lies symbolroom pixels inside its corner. A non-finite point
    // counted would have moved an end far away.
    const double room = symbolroom(*f.grc);
    const std::vector<double> low = pixelsinside(*f.grc, 0, 5), high = pixelsinside(*f.grc, 3, 8);
    EXPECT_NEAR(low[0], room, 1e-6);
    EXPECT_NEAR(low[3], room, 1e-6);
    EXPECT_NEAR(high[1], room, 1e-6);
    EXPECT_NEAR(high[2], room, 1e-6);
}

// A logarithmic axis holds the positive values, out to 1, 2 or 5 times a
// power of ten, rounded or not: zeros (the foot of a bar) have no place on
// it and never stretch it to the -10 of safelog10. Cases: bars from 0 to the
// means of iris's four measurements (R: colMeans(iris[, 1:4]) = 5.843333,
// 3.057333, 3.758000, 1.199333), meuse's zinc (R: range(meuse$zinc) = 113,
// 1839), survival 0.0503..1, and only zeros and negatives (an empty axis,
// widened about 1 as any empty axis).
TEST(Autoscale, ALogarithmicAxisFitsThePositiveValues) {
    struct Case {
        const char *what;
        std::vector<double> y;
        double start, end; // in logarithms
    } const cases[] = {
        {"iris means on bars from 0", {0, 5.843333, 0, 3.057333, 0, 3.758, 0, 1.199333}, 0, 1},
        {"zinc", {113, 1839}, 2, std::log10(2000.0)},
        {"survival", {0.0503, 1}, std::log10(0.05), 0},
        {"on 1-2-5 values", {0.2, 500}, std::log10(0.2), std::log10(500.0)},
        {"nothing positive", {0, -3}, -1, 1},
    };
    for (const Case &c : cases)
        for (bool round : {false, true}) {
            Tgraphfixture f(520, 340);
            f.grc->logy = true;
            for (std::size_t i = 0; i < c.y.size(); ++i)
                addmark(*f.grc, static_cast<double>(i), c.y[i]);
            autoscale(*f.grc, false, round);
            EXPECT_NEAR(f.grc->yscalestart, c.start, 1e-12) << c.what;
            EXPECT_NEAR(f.grc->yscaleend, c.end, 1e-12) << c.what;
        }
}

// Room for symbols at the ends of the axes: dots at 0 and 10 on a viewport
// of 0..10 over 400 x 200 pixels, 5 pixels of room asked. Both ends move
// out: the range becomes 10 x 400/390 = 10.25641025641 on x, of which 5
// pixels' worth, 0.12820512820513, lies beyond each point; on y 10 x
// 200/190, 0.26315789473684 beyond each. An end with room enough stays: a
// viewport of -1..10 moves only its upper end, to 10.13924050632911 (solving
// (e - 10) x 400 = 5 (e + 1)), and on y to 10.28205128205128 ((e - 10) x
// 200 = 5 (e + 1)). By hand.
TEST(Leaveroomforsymbols, EndsOnAPointMoveOutByThatManyPixels) {
    struct Case {
        double start, xs, xe, ys, ye;
    } const cases[] = {
        {0, -0.12820512820513, 10.12820512820513, -0.26315789473684, 10.26315789473684},
        {-1, -1, 10.13924050632911, -1, 10.28205128205128},
    };
    for (const Case &c : cases) {
        Tgraphfixture f(520, 340, c.start, 10, c.start, 10);
        adddot(*f.grc, 0, 0, 2, claBlack);
        adddot(*f.grc, 10, 10, 2, claBlack);
        leaveroomforsymbols(*f.grc, 5);
        EXPECT_NEAR(f.grc->xscalestart, c.xs, 1e-12) << c.start;
        EXPECT_NEAR(f.grc->xscaleend, c.xe, 1e-12) << c.start;
        EXPECT_NEAR(f.grc->yscalestart, c.ys, 1e-12) << c.start;
        EXPECT_NEAR(f.grc->yscaleend, c.ye, 1e-12) << c.start;
    }
}

// ---- setscale, toscreen, visibility ------------------------------------------

TEST(Setscale, PlotAreaAndEmptyAxis) {
    Tgraphfixture tiny(100, 100, 0, 2, 0, 4);
    EXPECT_EQ(tiny.grc->width, 1);
    EXPECT_EQ(tiny.grc->height, 1);
    EXPECT_EQ(tiny.grc->scalex, 0.5);
    EXPECT_EQ(tiny.grc->scaley, 0.25);

    Tgraphfixture f(520, 340, 0, 4, 0, 2);
    EXPECT_EQ(f.grc->scalex, 100);
    f.grc->xscaleend = 0; // empty axis keeps the old scale
    setscale(*f.grc);
    EXPECT_EQ(f.grc->scalex, 100);
    EXPECT_EQ(f.grc->scaley, 100);
}

struct Screencase {
    int W, H;
    double xs, xe, ys, ye;
    double x, y, px, py;
};

TEST(Toscreen, Table) {
    const Screencase cases[] = {
        {520, 340, 0, 16, 0, 2, 0, 0, 60, 270},      // bottom-left corner: (60, H - 70)
        {520, 340, 0, 16, 0, 2, 16, 2, 460, 70},     // top-right corner: (W - 60, 70)
        {520, 340, 0, 16, 0, 2, 8, 1, 260, 170},     // centre
        {220, 240, -1, 1, -10, 10, 0, 0, 110, 120},  // negative viewport
        {220, 240, -1, 1, -10, 10, 2, 20, 210, 20},  // outside maps beyond the edges
    };
    for (const Screencase &c : cases) {
        Tgraphfixture f(c.W, c.H, c.xs, c.xe, c.ys, c.ye);
        double x = c.x, y = c.y;
        toscreen(*f.grc, x, y);
        EXPECT_DOUBLE_EQ(x, c.px) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(y, c.py) << c.x << "," << c.y;
    }
}

TEST(Visibility, EdgesInsideNonFiniteOutside) {
    Tgraphfixture f(520, 340, 0, 10, 0, 10);
    const grcontext &g = *f.grc;
    EXPECT_FALSE(outsideview(g, 0, 0));
    EXPECT_FALSE(outsideview(g, 10, 10));
    EXPECT_TRUE(outsideview(g, -1e-12, 5));
    EXPECT_TRUE(outsideview(g, 5, 10 + 1e-12));
    EXPECT_TRUE(outsideview(g, nan_, 5));
    EXPECT_TRUE(outsideview(g, 5, -inf_));

    EXPECT_TRUE(segmentoutside(g, -2, 1, -1, 9));   // both left
    EXPECT_TRUE(segmentoutside(g, 1, 11, 9, 12));   // both above
    EXPECT_FALSE(segmentoutside(g, -2, 1, 5, 5));   // one inside
    EXPECT_FALSE(segmentoutside(g, -5, 8, 8, 15));  // passes the corner: not decided here
    EXPECT_TRUE(segmentoutside(g, nan_, 1, 5, 5));
}

TEST(Safelog10, Values) {
    EXPECT_EQ(safelog10(0), -10);
    EXPECT_EQ(safelog10(-3), -10);
    EXPECT_DOUBLE_EQ(safelog10(100), 2);
    EXPECT_DOUBLE_EQ(safelog10(0.001), -3);
}

// ---- clipline ---------------------------------------------------------------

struct Clipcase {
    const char *what;
    double x1, y1, x2, y2;
    bool inside;
    double ex1, ey1, ex2, ey2;
};

TEST(Clipline, TableOnTheSquare0To10) {
    const Clipcase cases[] = {
        {"wholly inside is unchanged", 1, 1, 9, 9, true, 1, 1, 9, 9},
        {"both left: unchanged", -5, 1, -1, 9, false, -5, 1, -1, 9},
        {"both above: unchanged", 2, 11, 8, 30, false, 2, 11, 8, 30},
        {"crossing the left edge", -5, 5, 5, 5, true, 0, 5, 5, 5},
        {"through two corners", -5, -5, 15, 15, true, 0, 0, 10, 10},
        {"vertical through top and bottom", 5, -5, 5, 15, true, 5, 0, 5, 10},
        // Top-right region: cut at x = 10 first (y = 12.5), then at the top.
        {"top-right end", 5, 5, 15, 20, true, 5, 5, 25.0 / 3, 10},
        // Passes outside the corner: the left cut lands above the top.
        {"misses the corner", -5, 8, 8, 15, false, 0, 8 + 7 * 5.0 / 13, 8, 15},
    };
    for (const Clipcase &c : cases) {
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(clipline(x1, y1, x2, y2, 0, 10, 0, 10), c.inside) << c.what;
        EXPECT_NEAR(x1, c.ex1, 1e-12) << c.what;
        EXPECT_NEAR(y1, c.ey1, 1e-12) << c.what;
        EXPECT_NEAR(x2, c.ex2, 1e-12) << c.what;
        EXPECT_NEAR(y2, c.ey2, 1e-12) << c.what;
    }
}

TEST(Clipline, OutcodesAndNonFiniteEnds) {
    EXPECT_EQ(outcode(5, 5, 0, 10, 0, 10), 0);
    EXPECT_EQ(outcode(11, 11, 0, 10, 0, 10), 10);
    EXPECT_EQ(outcode(-1, -1, 0, 10, 0, 10), 5);
    EXPECT_EQ(outcode(-1, 11, 0, 10, 0, 10), 9);
    double x1 = nan_, y1 = 1, x2 = 5, y2 = 5;
    EXPECT_FALSE(clipline(x1, y1, x2, y2, 0, 10, 0, 10));
    EXPECT_EQ(x2, 5);
    double a = -inf_, b = 5, c = 5, d = 5;
    EXPECT_FALSE(clipline(a, b, c, d, 0, 10, 0, 10));
}

// ---- mantexp, niceticks ------------------------------------------------------

TEST(Mantexp, Table) {
    struct {
        double x, m;
        int e;
    } const cases[] = {{0, 0, 0}, {-0.05, -5, -2}, {12345, 1.2345, 4}, {1, 1, 0}, {10, 1, 1}, {9.99, 9.99, 0}};
    for (const auto &c : cases) {
        double m = 99;
        int e = 99;
        mantexp(c.x, m, e);
        EXPECT_NEAR(m, c.m, 1e-12) << c.x;
        EXPECT_EQ(e, c.e) << c.x;
    }
    double m = 0;
    int e = 5;
    mantexp(inf_, m, e); // returns instead of looping for ever
    EXPECT_EQ(e, 0);
}

struct Tickcase {
    const char *what;
    double lo, hi;
    int n;
    int failed;
    double start, step, end;
    int decimals;
    bool exponential;
};

TEST(Niceticks, Table) {
    const Tickcase cases[] = {
        {"0..1 by tenths", 0, 1, 11, 0, 0, 0.1, 1, 1, false},
        {"0..50 by fives", 0, 50, 11, 0, 0, 5, 50, 0, false},
        // 5..5 is read as 0..5; no label falls inside 5..5 before the end.
        {"degenerate 5..5", 5, 5, 11, 0, 0, 0.5, 5, 0, false},
        // Step 1.08 rounds up to 1.5; the range ends at 0 below zero.
        {"negative range", -12.9, -2.1, 11, 0, -15, 1.5, 0, 1, false},
        {"tiny values use exponents", 0, 1e-6, 11, 0, 0, 1e-7, 1e-6, 0, true},
        // 2E-6 .. 8E-6 are exponent labels, 0.00001 and up plain again.
        {"plain after exponent", 0, 2e-5, 11, 0, 0, 2e-6, 2e-5, 6, false},
    };
    for (const Tickcase &c : cases) {
        double start = -1, step = -1, end = -1;
        int failed = -1, decimals = -1;
        bool exponential = true;
        niceticks(c.lo, c.hi, c.n, start, step, end, failed, decimals, exponential);
        EXPECT_EQ(failed, c.failed) << c.what;
        EXPECT_NEAR(start, c.start, 1e-12 * (1 + std::fabs(c.start))) << c.what;
        EXPECT_NEAR(step, c.step, 1e-12 * c.step) << c.what;
        EXPECT_NEAR(end, c.end, 1e-12 * (1 + std::fabs(c.end))) << c.what;
        EXPECT_EQ(decimals, c.decimals) << c.what;
        EXPECT_EQ(exponential, c.exponential) << c.what;
    }
}

TEST(Niceticks, FailureChangesNothingElse) {
    const struct {
        double lo, hi;
        int n;
    } bad[] = {{0, 1, 1}, {2, 1, 11}, {nan_, 1, 11}, {0, inf_, 11}};
    for (const auto &c : bad) {
        double start = 7, step = 8, end = 9;
        int failed = 0, decimals = 3;
        bool exponential = true;
        niceticks(c.lo, c.hi, c.n, start, step, end, failed, decimals, exponential);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(start, 7);
        EXPECT_EQ(step, 8);
        EXPECT_EQ(end, 9);
        EXPECT_EQ(decimals, 3);
        EXPECT_TRUE(exponential);
    }
}

TEST(Toint, CheckedConversion) {
    int v = 42;
    EXPECT_TRUE(toint(-3.7, v));
    EXPECT_EQ(v, -3);
    EXPECT_FALSE(toint(nan_, v));
    EXPECT_FALSE(toint(inf_, v));
    EXPECT_FALSE(toint(3e9, v));
    EXPECT_EQ(v, -3);
}

} // namespace
