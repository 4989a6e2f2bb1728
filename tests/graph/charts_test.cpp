// Builders of bars, steps, stems, polylines, silhouettes, box plots and rose
// diagrams, and the kernel bandwidth: the objects they add.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "graph/graphcharts.h"
#include "graphtestutil.h"

namespace {

constexpr TAlphaColor chartsred = 0xFFFF0000;
// Inside this namespace the name hides the tangent function, which has to be written std::tan
// here.
constexpr TAlphaColor tan = 0xFFD2B48Cu;

// The two ends of a line, or two opposite corners of a rectangle with the smaller coordinates
// first.
struct Seg {
    double x1, y1, x2, y2;
};

// The layer is compared with the object's tag. A width of -1 is expected on each line, and the
// ends must match in order, so a line drawn from its other end fails.
void expectline(const grobject &o, Seg s, int layer, TAlphaColor colour) {
    EXPECT_EQ(o.otyp, otype::Line);
    EXPECT_DOUBLE_EQ(o.x1, s.x1);
    EXPECT_DOUBLE_EQ(o.y1, s.y1);
    EXPECT_DOUBLE_EQ(o.x2, s.x2);
    EXPECT_DOUBLE_EQ(o.y2, s.y2);
    EXPECT_EQ(o.tag, layer);
    EXPECT_EQ(o.Color, colour);
    EXPECT_EQ(o.width, -1);
}

// Unlike expectline the tag is fixed at 1, so this serves the bars and the unnotched box, whose
// lines are expected on layer 2.
void expectrect(const grobject &o, Seg s, TAlphaColor colour) {
    EXPECT_EQ(o.otyp, otype::Rec);
    EXPECT_DOUBLE_EQ(o.x1, s.x1);
    EXPECT_DOUBLE_EQ(o.y1, s.y1);
    EXPECT_DOUBLE_EQ(o.x2, s.x2);
    EXPECT_DOUBLE_EQ(o.y2, s.y2);
    EXPECT_EQ(o.tag, 1);
    EXPECT_EQ(o.Color, colour);
    EXPECT_FALSE(o.transparent);
}

// ---- Series builders ----

TEST(Addbars, SeriesShareHalfAUnitPerIndex) {
    // Value i stands at i - 1 plus the offset and takes colour i. With two series each bar is 0.5
    // / 2 = 0.25 wide: for the third value, at 2, series 1 covers 1.75 to 2 and series 2 covers 2
    // to 2.25. The missing second value adds no bar but keeps its place, so colours[2] is not
    // needed.
    Tgraphfixture f(520, 340);
    TarrayCol colours(4);
    colours[1] = 0xFF000001;
    colours[3] = 0xFF000003;
    const TarrayE v = vec1({3, MISSING, 5});
    addbars(*f.grc, v, 0, 1, 2, colours, false);
    addbars(*f.grc, v, 0, 2, 2, colours, false);
    addbars(*f.grc, v, 10, 1, 2, colours, true);
    const auto &g = f.grc->grobjects;
    ASSERT_EQ(g.size(), 6u);
    expectrect(g[0], {-0.25, 0, 0, 3}, 0xFF000001);
    expectrect(g[1], {1.75, 0, 2, 5}, 0xFF000003);
    expectrect(g[2], {0, 0, 0.25, 3}, 0xFF000001);
    expectrect(g[3], {2, 0, 2.25, 5}, 0xFF000003);
    expectrect(g[4], {0, 9.75, 3, 10}, 0xFF000001); // horizontal, offset 10
    expectrect(g[5], {0, 11.75, 5, 12}, 0xFF000003);
}

TEST(Addsteps, FlatsAndRisersRefusedAtMissingValues) {
    Tgraphfixture f(520, 340);
    // Value i is held from i - 1 to i, and a riser joins two flats at their common end. Two values
    // therefore give flat, riser, flat.
    addsteps(*f.grc, vec1({1, 2}), 0, chartsred, false);
    auto &g = f.grc->grobjects;
    ASSERT_EQ(g.size(), 3u);
    expectline(g[0], {0, 1, 1, 1}, 1, chartsred);
    expectline(g[1], {1, 1, 1, 2}, 1, chartsred);
    expectline(g[2], {1, 2, 2, 2}, 1, chartsred);

    cleargraph(*f.grc);
    // Horizontal steps swap the axes: value 3 is the third, so its flat runs at x = 3 from 0.5 + 2
    // = 2.5 to 3.5. g still names the graph's list after cleargraph, so it can be read again.
    addsteps(*f.grc, vec1({1, MISSING, 3}), 0.5, chartsred, true);
    ASSERT_EQ(g.size(), 2u); // the riser to the missing value is refused
    expectline(g[0], {1, 0.5, 1, 1.5}, 1, chartsred);
    expectline(g[1], {3, 2.5, 3, 3.5}, 1, chartsred);
}

TEST(Addstems, LineAndDotPerKnownValue) {
    Tgraphfixture f(520, 340);
    // Offset 1 puts the first value at 1 and the third at 3. Each known value adds its line and
    // then its dot, so the two known ones make four objects, and a negative value hangs below the
    // axis.
    addstems(*f.grc, vec1({2, MISSING, -1}), 1, chartsred, false);
    auto &g = f.grc->grobjects;
    ASSERT_EQ(g.size(), 4u);
    expectline(g[0], {1, 0, 1, 2}, 1, chartsred);
    EXPECT_EQ(g[1].otyp, otype::Dot);
    EXPECT_EQ(g[1].x1, 1);
    EXPECT_EQ(g[1].y1, 2);
    EXPECT_EQ(g[1].tag, 1);
    expectline(g[2], {3, 0, 3, -1}, 1, chartsred);
    cleargraph(*f.grc);
    addstems(*f.grc, vec1({2}), 0, chartsred, true);
    expectline(g[0], {0, 0, 2, 0}, 1, chartsred);
    EXPECT_EQ(g[1].x1, 2);
    EXPECT_EQ(g[1].y1, 0);
}

TEST(Addsilhouette, ClosedAlongTheAxisTranslucentWithoutOutline) {
    Tgraphfixture f(520, 340);
    // A point with either coordinate missing is dropped whole, leaving (1, 4) and (3, 6). The
    // outline then returns along the axis through (3, 0) and (1, 0), and the horizontal form swaps
    // the two lists.
    addsilhouette(*f.grc, vec1({1, 2, 3}), vec1({4, MISSING, 6}), 0, chartsred, false);
    addsilhouette(*f.grc, vec1({1, 2, 3}), vec1({4, MISSING, 6}), 0, chartsred, true);
    // The series form makes its own positions: offset 1 plus i - 1 gives 2 and 3 for the two known
    // values.
    addsilhouetteseries(*f.grc, vec1({MISSING, 2, 3}), 1, chartsred, false);
    addsilhouette(*f.grc, vec1({MISSING}), vec1({1}), 0, chartsred, false); // no known point: nothing
    auto &g = f.grc->grobjects;
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].otyp, otype::Polygon);
    EXPECT_EQ(g[0].pointlistx, (std::vector<double>{1, 3, 3, 1}));
    EXPECT_EQ(g[0].pointlisty, (std::vector<double>{4, 6, 0, 0}));
    EXPECT_TRUE(g[0].nostroke);
    EXPECT_TRUE(g[0].transparent);
    EXPECT_FALSE(g[0].force_nofill);
    EXPECT_EQ(g[0].fillColor, chartsred);
    EXPECT_EQ(g[0].Color, chartsred);
    EXPECT_EQ(g[1].pointlistx, (std::vector<double>{4, 6, 0, 0}));
    EXPECT_EQ(g[1].pointlisty, (std::vector<double>{1, 3, 3, 1}));
    EXPECT_EQ(g[2].pointlistx, (std::vector<double>{2, 3, 3, 2}));
    EXPECT_EQ(g[2].pointlisty, (std::vector<double>{2, 3, 0, 0}));
    EXPECT_EQ(g[2].tag, 1);
}

// ---- Box plots ----

// Q1, median and Q3 as drawn: the box's lower and upper edge and the
// median line (objects: caps, median, whiskers, box without outliers).
struct Quartiles {
    double q1, m, q3;
};

Quartiles drawnquartiles(const TarrayE &data, int method) {
    Tgraphfixture f(520, 340);
    // addboxplot sorts the vector it is given, so it gets a copy and the test parameter stays as
    // it was.
    TarrayE v = data;
    addboxplot(*f.grc, v, 1, 1, method, false, false, false, tan);
    const auto &g = f.grc->grobjects;
    // NAN fails every EXPECT_NEAR, so an unexpected number of objects shows up as a failed
    // comparison and not as a read past the end of the list.
    if (g.size() != 6)
        return {NAN, NAN, NAN};
    return {g[5].y1, g[2].y1, g[5].y2};
}

// Method 1 interpolates between sorted values, while 0 and 2 are both expected to round. For
// r_eight Q1 lies at 9/4 = 2.25, between 1.8 and 2.2, giving 1.9. For round_10 the positions 2.75,
// 5.5 and 8.25 become 3, 6 and 8, hence 30, 60 and 80. For round_1 the positions 0.5 and 1.5 round
// to 0 and 2 and are both brought back to 1.
struct Quartilecase {
    const char *name;
    TarrayE data;
    int method;
    Quartiles expected;
};

class Boxquartiles : public ::testing::TestWithParam<Quartilecase> {};

TEST_P(Boxquartiles, MatchTheReference) {
    const Quartilecase &c = GetParam();
    const Quartiles q = drawnquartiles(c.data, c.method);
    EXPECT_NEAR(q.q1, c.expected.q1, 1e-12);
    EXPECT_NEAR(q.m, c.expected.m, 1e-12);
    EXPECT_NEAR(q.q3, c.expected.q3, 1e-12);
}

// The shuffle gives each value once only while n is not a multiple of 7; for n = 7 every element
// would be 10. For n = 5 the order is 30, 50, 20, 40, 10.
TarrayE tens(int n) {
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = 10.0 * ((i * 7) % n + 1); // 10, 20, ..., 10n in shuffled order
    return v;
}

// Interpolation: R 4.x, quantile(x, c(.25, .5, .75), type = 6).
// Rounding: the value at (n + 1)/4, (n + 1)/2, 3(n + 1)/4 rounded half to
// even, within 1..n, worked by hand on 10, 20, ..., 10n.
INSTANTIATE_TEST_SUITE_P(
    Table, Boxquartiles,
    ::testing::Values(
        Quartilecase{"r_outlier", vec1({1, 2, 3, 4, 100}), 1, {1.5, 3, 52}},
        Quartilecase{"r_eight", vec1({3.1, 0.4, 7.7, 2.2, 5.9, 1.8, 4.4, 9.3}), 1, {1.9, 3.75, 7.25}},
        Quartilecase{"r_six", vec1({12, 15, 11, 19, 14, 13}), 1, {11.75, 13.5, 16}},
        Quartilecase{"r_three", vec1({-4.2, 8.8, 0.3}), 1, {-4.2, 0.3, 8.8}},
        Quartilecase{"r_ties", vec1({2.5, 2.5}), 1, {2.5, 2.5, 2.5}},
        Quartilecase{"round_1", tens(1), 2, {10, 10, 10}},
        Quartilecase{"round_2", tens(2), 2, {10, 20, 20}},
        Quartilecase{"round_5", tens(5), 2, {20, 30, 40}},
        Quartilecase{"round_6", tens(6), 2, {20, 40, 50}},
        Quartilecase{"round_9", tens(9), 0, {20, 50, 80}},
        Quartilecase{"round_10", tens(10), 2, {30, 60, 80}}),
    [](const auto &info) { return std::string(info.param.name); });

// The vector is passed by reference, so a caller that needs the original order has to keep a copy.
TEST(Addboxplot, SortsTheCallersVectorInPlace) {
    Tgraphfixture f(520, 340);
    TarrayE v = vec1({5, 1, 4, 2, 3});
    addboxplot(*f.grc, v, 1, 1, quartileinterpolation, false, false, false, tan);
    EXPECT_EQ(v, vec1({1, 2, 3, 4, 5}));
}

TEST(Addboxplot, WhiskersAndOutlierSymbols) {
    Tgraphfixture f(520, 340);
    auto &g = f.grc->grobjects;
    // Q1 = 1.5, Q3 = 52, v = 75.75: nothing beyond the fences.
    TarrayE a = vec1({1, 2, 3, 4, 100});
    // Here v is 1.5 times the box's height, 1.5 * 50.5 = 75.75, so the upper fence is 127.75 and
    // the whisker reaches 100. The third argument is the position and the fourth scales the
    // widths: 1 gives a box reaching 0.25 and caps reaching 0.1 to each side.
    addboxplot(*f.grc, a, 2, 1, quartileinterpolation, false, true, false, tan);
    ASSERT_EQ(g.size(), 6u);
    expectline(g[0], {1.9, 1, 2.1, 1}, 2, claBlack);
    expectline(g[1], {1.9, 100, 2.1, 100}, 2, claBlack);
    expectline(g[2], {1.75, 3, 2.25, 3}, 2, claBlack);
    expectline(g[3], {2, 52, 2, 100}, 2, claBlack);
    expectline(g[4], {2, 1.5, 2, 1}, 2, claBlack);
    expectrect(g[5], {1.75, 1.5, 2.25, 52}, tan);

    // Q1 = 2.5, Q3 = 7.5, v = 7.5: 100 beyond Q3 + 2v = 22.5 is a star, 20
    // beyond Q3 + v = 15 only a circle; the upper whisker ends at 8.
    cleargraph(*f.grc);
    TarrayE b = vec1({1, 2, 3, 4, 5, 6, 7, 8, 100});
    addboxplot(*f.grc, b, 1, 1, quartileinterpolation, false, true, false, tan);
    // Outlier symbols come before the other objects, so one outlier moves every later index up by
    // one: g[1] and g[2] are now the caps.
    ASSERT_EQ(g.size(), 7u);
    EXPECT_EQ(g[0].otyp, otype::Star);
    EXPECT_EQ(g[0].x1, 1);
    EXPECT_EQ(g[0].y1, 100);
    EXPECT_EQ(g[0].tag, 1);
    EXPECT_EQ(g[0].Color, claBlack);
    expectline(g[2], {0.9, 8, 1.1, 8}, 2, claBlack);

    cleargraph(*f.grc);
    TarrayE c = vec1({-20, 1, 2, 3, 4, 5, 6, 7, 8});
    // Width 2 doubles the reach across the position: 0.5 for the box, 2.5 to 3.5, and 0.2 for the
    // caps. The values now run along x.
    addboxplot(*f.grc, c, 3, 2, quartileinterpolation, false, true, true, tan); // horizontal
    // Q1 = 1.5, Q3 = 6.5, v = 7.5: -20 lies below Q1 - 2v = -13.5.
    ASSERT_EQ(g.size(), 7u);
    EXPECT_EQ(g[0].otyp, otype::Star);
    EXPECT_EQ(g[0].x1, -20);
    EXPECT_EQ(g[0].y1, 3);
    expectline(g[1], {1, 2.8, 1, 3.2}, 2, claBlack); // lower cap at 1, across the position
    expectrect(g[6], {1.5, 2.5, 6.5, 3.5}, tan);

    cleargraph(*f.grc);
    TarrayE d = vec1({1, 2, 3, 4, 5, 6, 7, 8, 20});
    addboxplot(*f.grc, d, 1, 1, quartileinterpolation, false, true, false, tan);
    EXPECT_EQ(g[0].otyp, otype::Circle);
    EXPECT_EQ(g[0].y1, 20);
}

TEST(Addboxplot, NotchCutAtTheQuartiles) {
    Tgraphfixture f(520, 340);
    auto &g = f.grc->grobjects;
    // Q1 = 1.5, M = 3, Q3 = 4.5; G = 1.58 * 3 / sqrt 5 = 2.12 reaches past both.
    TarrayE a = vec1({1, 2, 3, 4, 5});
    // A notched box is a Polygon with tag 0 in place of the Rec, and its median line is half as
    // long, as it spans only the waist.
    addboxplot(*f.grc, a, 2, 1, quartileinterpolation, true, false, false, tan);
    ASSERT_EQ(g.size(), 6u);
    expectline(g[2], {1.875, 3, 2.125, 3}, 2, claBlack);
    const grobject &p = g[5];
    EXPECT_EQ(p.otyp, otype::Polygon);
    EXPECT_EQ(p.tag, 0);
    EXPECT_EQ(p.Color, claBlack);
    EXPECT_EQ(p.fillColor, tan);
    EXPECT_FALSE(p.nostroke || p.transparent || p.colormapped || p.force_nofill);
    // The outline runs from the upper left corner down the right side and up the left. M + G =
    // 5.12 is cut to 4.5 and M - G = 0.88 to 1.5, so the notch's ends coincide with corners and
    // the points repeat.
    EXPECT_EQ(p.pointlistx, (std::vector<double>{1.75, 2.25, 2.25, 2.125, 2.25, 2.25, 1.75, 1.75, 1.875, 1.75}));
    EXPECT_EQ(p.pointlisty, (std::vector<double>{4.5, 4.5, 4.5, 3, 1.5, 1.5, 1.5, 1.5, 3, 4.5}));

    // 1..20: Q1 = 5.25, M = 10.5, Q3 = 15.75, G = 1.58 * 10.5 / sqrt 20.
    cleargraph(*f.grc);
    TarrayE b(21);
    for (int i = 1; i <= 20; ++i)
        b[i] = i;
    addboxplot(*f.grc, b, 1, 1, quartileinterpolation, true, false, false, tan);
    // G is about 3.71, so the notch runs from 6.79 to 14.21, inside the quartiles, and is not cut.
    // Points 2 and 4 are its upper and lower ends on the right side.
    const double G = 1.58 * 10.5 / std::sqrt(20.0);
    EXPECT_NEAR(g[5].pointlisty[2], 10.5 + G, 1e-12);
    EXPECT_NEAR(g[5].pointlisty[4], 10.5 - G, 1e-12);
}

TEST(Addboxplot, EmptyAddsNothingSingleValueIsEverything) {
    Tgraphfixture f(520, 340);
    // TarrayE(1) has only the unused element 0, while the default one below has no elements at
    // all. Both count as no data.
    TarrayE empty(1);
    addboxplot(*f.grc, empty, 1, 1, quartileinterpolation, true, true, false, tan);
    TarrayE none;
    addboxplot(*f.grc, none, 1, 1, 2, false, true, false, tan);
    EXPECT_TRUE(f.grc->grobjects.empty());

    TarrayE one = vec1({7});
    // With one value the quartiles coincide and G is 0, so the caps, median, whiskers and notched
    // box are all still added, flat at 7.
    addboxplot(*f.grc, one, 1, 1, 2, true, true, false, tan);
    auto &g = f.grc->grobjects;
    ASSERT_EQ(g.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g[static_cast<std::size_t>(i)].y1, 7);
        EXPECT_EQ(g[static_cast<std::size_t>(i)].y2, 7);
    }
    for (double y : g[5].pointlisty)
        EXPECT_EQ(y, 7);
}

// ---- Kernel bandwidth ----

struct Bandwidthcase {
    const char *name;
    TarrayE data;
    double expected;
};

class Bandwidth : public ::testing::TestWithParam<Bandwidthcase> {};

TEST_P(Bandwidth, MatchesTheReference) {
    // The tolerance is relative above 1 and absolute below, so the cases expecting 0 still have
    // one. The rule is 0.9 * min(sd, IQR / 1.34) * n^(-1/5). For "five" the IQR is 40 - 20 = 20
    // and 20 / 1.34 = 14.93 is below the deviation 15.81, giving 9.736. For "no_iqr" the IQR is 0
    // and the deviation 1.333 is used alone, giving 0.773.
    const Bandwidthcase &c = GetParam();
    EXPECT_NEAR(kernelbandwidth(c.data), c.expected, 1e-13 * std::max(1.0, c.expected));
}

// R 4.x, bw.nrd0(x). For n = 4m + 1 our quartiles (sorted values at
// trunc(n/4 + 1) and trunc(3n/4 + 1)) are those of R's IQR (type 7).
INSTANTIATE_TEST_SUITE_P(
    Table, Bandwidth,
    ::testing::Values(
        Bandwidthcase{"iqr_wins", vec1({2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 2.8, 3.9, 4.1}), 0.56264253546521448},
        Bandwidthcase{"outlier", vec1({1, 2, 3, 4, 5, 6, 7, 8, 100}), 1.7312078014314292},
        Bandwidthcase{"five", vec1({10, 20, 30, 40, 50}), 9.7358462285063574},
        Bandwidthcase{"sd_wins", vec1({1, 1, 1, 1, 10, 10, 10, 10, 10}), 2.7509662771768522},
        Bandwidthcase{"no_iqr", vec1({5, 5, 5, 5, 5, 5, 5, 5, 9}), 0.77327281797270508},
        // No spread: no bandwidth, and none for no values (nothing is read).
        Bandwidthcase{"single", vec1({4}), 0},
        Bandwidthcase{"empty", TarrayE(1), 0},
        Bandwidthcase{"unallocated", TarrayE(), 0}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Rose diagrams ----

std::vector<int> sectorcounts(const grcontext &grc) {
    // The count is read from the text of each Sector, in the order the sectors were added. An
    // empty bin has a sector too, with text 0, so the result has one entry per bin; text that is
    // no number makes std::stoi throw.
    std::vector<int> c;
    for (const grobject &o : grc.grobjects)
        if (o.otyp == otype::Sector)
            c.push_back(std::stoi(o.text));
    return c;
}

TEST(Addrose, BinsFromZeroWith360InTheLast) {
    Tgraphfixture f(520, 340);
    int largest = -1;
    // Bins are 90 degrees wide and include their lower bound, so 90 goes to the second. 360 stays
    // in the last bin and is not taken as 0, which gives 1, 1, 0, 1.
    addrose(*f.grc, vec1({0, 90, 360}), TarrayE(), 4, false, false, true, true, false, true, largest);
    EXPECT_EQ(largest, 1);
    EXPECT_EQ(sectorcounts(*f.grc), (std::vector<int>{1, 1, 0, 1}));
    const grobject &s = f.grc->grobjects[0];
    EXPECT_EQ(s.more().a1, 0);
    EXPECT_EQ(s.more().a2, 90);
    EXPECT_EQ(s.tag, 1);
    EXPECT_EQ(s.Color, tan);
    EXPECT_EQ(s.r, 1);
    // Labels with the counts of the non-empty bins.
    int labels = 0;
    for (const grobject &o : f.grc->grobjects)
        labels += o.otyp == otype::TxtCenter;
    EXPECT_EQ(labels, 3);
}

TEST(Addrose, CountsMatchADirectCount) {
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> u(0, 360);
    TarrayE a(401);
    std::vector<int> direct(12, 0);
    for (int i = 1; i <= 400; ++i) {
        // Every tenth angle is a multiple of 30, from 0 to 360. For i = 90 it is 30 * 12 = 360,
        // whose quotient 12 is past the last index, so the direct count limits it to 11, as
        // addrose does.
        a[i] = i % 10 == 0 ? 30.0 * (i % 13) : u(gen); // some angles right on the bounds
        ++direct[static_cast<std::size_t>(std::min(11, static_cast<int>(std::floor(a[i] / 30))))];
    }
    Tgraphfixture f(520, 340);
    int largest = 0;
    addrose(*f.grc, a, TarrayE(), 12, true, false, true, true, false, false, largest);
    EXPECT_EQ(sectorcounts(*f.grc), direct);
    EXPECT_EQ(largest, *std::max_element(direct.begin(), direct.end()));
    // The radius is the root of the count, so a sector's area grows in proportion to its count;
    // without this flag the radius is the count itself.
    EXPECT_DOUBLE_EQ(f.grc->grobjects[0].r, std::sqrt(direct[0])); // equal area
    EXPECT_EQ(f.grc->grobjects.size(), 12u);                       // no labels, no curve
}

TEST(Addrose, AnglesOutsideTheCircleAreLeftOut) {
    Tgraphfixture f(520, 340);
    int largest = 0;
    // Angles are not wrapped round: -10 does not become 350, nor 400 become 40. Only 45 and 50 are
    // counted, both in the first bin.
    addrose(*f.grc, vec1({-10, 45, 400, MISSING, 50, 360.5}), TarrayE(), 4, false, false, true, true, false, false,
            largest);
    EXPECT_EQ(sectorcounts(*f.grc), (std::vector<int>{2, 0, 0, 0}));
    EXPECT_EQ(largest, 2);
}

TEST(Addrose, WithoutDrawOnlyTheLargestCount) {
    Tgraphfixture f(520, 340);
    int largest = 0;
    // The count is made even when nothing is drawn: 10 and 20 share the half below 180. The call
    // with no bins must set largest back to 0 and not leave the earlier 2.
    addrose(*f.grc, vec1({10, 20, 200}), TarrayE(), 2, false, false, false, true, true, true, largest);
    EXPECT_EQ(largest, 2);
    EXPECT_TRUE(f.grc->grobjects.empty());
    addrose(*f.grc, vec1({10}), TarrayE(), 0, false, false, true, true, true, true, largest); // no bins
    EXPECT_EQ(largest, 0);
    EXPECT_TRUE(f.grc->grobjects.empty());
}

TEST(Addrose, OrientationsLabelTheFirstHalfOnly) {
    Tgraphfixture f(520, 340);
    int largest = 0;
    // One angle falls in each of the four bins, so without the orientation flag there would be
    // four labels.
    addrose(*f.grc, vec1({10, 100, 190, 280}), TarrayE(), 4, false, true, true, true, false, true, largest);
    int labels = 0;
    for (const grobject &o : f.grc->grobjects)
        labels += o.otyp == otype::TxtCenter;
    EXPECT_EQ(labels, 2);
}

TEST(Addrose, KernelCurveEnclosesTheDiagramsArea) {
    // 60 angles 6 degrees apart: the density integrates to 1 over the
    // circle, so the curve's mean radius times 360 is the sectors' area
    // (count times bin width), here 60 * 30.
    TarrayE a(61);
    // The angles are 3, 9, ..., 357, five to each 30-degree bin, so the mean radius should be
    // close to 5, the radius of the sectors themselves.
    for (int i = 1; i <= 60; ++i)
        a[i] = 6 * i - 3;
    Tgraphfixture f(520, 340);
    int largest = 0;
    addrose(*f.grc, a, TarrayE(), 12, false, false, true, false, true, false, largest);
    ASSERT_EQ(f.grc->grobjects.size(), 1u);
    const grobject &c = f.grc->grobjects[0];
    EXPECT_EQ(c.otyp, otype::Polyline);
    EXPECT_EQ(c.Color, 0xFF800000u);
    EXPECT_EQ(c.tag, 1);
    ASSERT_EQ(c.pointlistx.size(), 50u);
    double mean = 0;
    for (std::size_t j = 0; j < 49; ++j) // the 50th point repeats the first
        mean += std::hypot(c.pointlistx[j], c.pointlisty[j]) / 49;
    EXPECT_NEAR(mean * 360, 60 * 30, 0.01 * 60 * 30);

    // Angles round 90 degrees: the curve reaches farthest straight up.
    cleargraph(*f.grc);
    // cleargraph has removed the object c refers to, so the new curve needs a reference of its
    // own.
    addrose(*f.grc, vec1({80, 85, 88, 90, 91, 95, 99}), TarrayE(), 8, true, false, true, false, true, false,
            largest);
    const grobject &d = f.grc->grobjects[0];
    std::size_t far = 0;
    for (std::size_t j = 0; j < d.pointlistx.size(); ++j)
        if (std::hypot(d.pointlistx[j], d.pointlisty[j]) > std::hypot(d.pointlistx[far], d.pointlisty[far]))
            far = j;
    // The curve has 49 directions, about 7.3 degrees apart, so the farthest point can lie some 3.7
    // degrees from the true peak; the 4 allows for that.
    EXPECT_NEAR(std::atan2(d.pointlisty[far], d.pointlistx[far]) * 180 / std::numbers::pi, 90, 4);

    // One direction only: no bandwidth, no curve (and no division by zero).
    cleargraph(*f.grc);
    addrose(*f.grc, vec1({30, 30, 30}), TarrayE(), 8, false, false, true, false, true, false, largest);
    EXPECT_TRUE(f.grc->grobjects.empty());
}

} // namespace
