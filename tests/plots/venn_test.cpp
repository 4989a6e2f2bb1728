// The Venn diagram's region geometry and circle layout, without a window:
// edge cases of the splits by hand, areas against numpy grid integration and
// the three-set layout against matplotlib_venn (gen_venn_reference.py).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "numlib/arrays.h"
#include "plots/venngeometry.h"
#include "plots/vennlayout.h"

namespace {

#include "plots/venn_reference.inc"

constexpr double pi = std::numbers::pi;

bool incircle(double x, double y, double cx, double cy, double r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

Tregion disc(double x, double y, double r) { return init_VennCircleRegion(x, y, r); }

struct Tsplit {
    Tregion sub, inter;
};

Tsplit split(const Tregion &s, double cx, double cy, double r) {
    Tsplit t;
    subtract_and_intersect_circle(t.sub, t.inter, s, cx, cy, r);
    return t;
}

// The lens of the unit circles at (0, 0) and (1, 0): a textbook area,
// 2 acos(1/2) - sqrt(3)/2.
const double unitlens = 2 * pi / 3 - std::sqrt(3.0) / 2;

Tregion unitlensregion() { return split(disc(0, 0, 1), 1, 0, 1).inter; }

TEST(VennGeometry, CircleSplitThroughItsCentreKeepsItsArea) {
    const Tsplit t = split(disc(0, 0, 1), 1, 0, 1);
    ASSERT_EQ(t.sub.regtype, Tregiontype::Arcgon);
    ASSERT_EQ(t.inter.regtype, Tregiontype::Arcgon);
    EXPECT_NEAR(regionsize(t.sub) + regionsize(t.inter), pi, pi * 1e-12);
    EXPECT_NEAR(regionsize(t.inter), unitlens, 1e-12);
    // Larger and offset circles: the two parts still make the whole.
    const Tsplit u = split(disc(2, -1, 3), 5, -1, 3);
    EXPECT_NEAR(regionsize(u.sub) + regionsize(u.inter), 9 * pi, 9 * pi * 1e-12);
}

// Splits where one side is the region itself and the other empty.
struct Twholecase {
    const char *name;
    Tregion s;
    double cx, cy, r;
    bool inside; // the region goes whole to the inside part
};

Tregion lensoutside() { return split(disc(0, 0, 1), 1, 0, 1).sub; }

class VennWholeSplit : public testing::TestWithParam<Twholecase> {};

TEST_P(VennWholeSplit, GoesWholeToOneSide) {
    const Twholecase &c = GetParam();
    const Tsplit t = split(c.s, c.cx, c.cy, c.r);
    const Tregion &whole = c.inside ? t.inter : t.sub;
    const Tregion &none = c.inside ? t.sub : t.inter;
    EXPECT_EQ(whole.regtype, c.s.regtype);
    EXPECT_NEAR(regionsize(whole), regionsize(c.s), 1e-12);
    EXPECT_EQ(none.regtype, Tregiontype::Empty);
    double x, y;
    label_position(x, y, none);
    EXPECT_EQ(x, MISSING) << "an empty part has no label point";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VennWholeSplit,
    testing::Values(
        // The tolerance counts touching as apart.
        Twholecase{"TouchingFromOutside", disc(0, 0, 1), 2, 0, 1, false},
        Twholecase{"Disjoint", disc(0, 0, 1), 5, 5, 1, false},
        Twholecase{"ConcentricLarger", disc(0, 0, 1), 0, 0, 2, true},
        // A hole cannot be held: the region stays whole outside.
        Twholecase{"ConcentricSmaller", disc(0, 0, 2), 0, 0, 1, false},
        Twholecase{"CircleInsideWithoutTouching", disc(0, 0, 2), 0.5, 0, 0.5, false},
        Twholecase{"RegionInsideLargerCircle", disc(0.2, 0, 0.5), 0, 0, 2, true},
        Twholecase{"LargerCircleTouchingFromInside", disc(1, 0, 1), 0, 0, 2, true},
        // The lens's second arc lies on circle B and runs counter-clockwise:
        // the lens is inside B; the crescent's first arc runs clockwise on B.
        Twholecase{"LensArcOnTheCircle", unitlensregion(), 1, 0, 1, true},
        Twholecase{"CrescentArcOnTheCircle", lensoutside(), 1, 0, 1, false},
        Twholecase{"CircleInsideLens", unitlensregion(), 0.5, 0, 0.3, false},
        // Through both corners of the lens, covering it: the radius grows
        // off the corners and the lens lies inside.
        Twholecase{"CrossingOnLensCorners", unitlensregion(), 0.5, 0, std::sqrt(3.0) / 2, true},
        Twholecase{"LensFarAway", unitlensregion(), 9, 9, 1, false}),
    [](const testing::TestParamInfo<Twholecase> &info) { return std::string(info.param.name); });

TEST(VennGeometry, EmptyRegionSplitsIntoTwoEmptyRegions) {
    const Tsplit t = split(init_VennEmptyRegion(3, 4), 0, 0, 10);
    for (const Tregion *r : {&t.sub, &t.inter}) {
        EXPECT_EQ(r->regtype, Tregiontype::Empty);
        double x, y;
        label_position(x, y, *r);
        EXPECT_EQ(x, 3);
        EXPECT_EQ(y, 4);
    }
}

TEST(VennGeometry, TwoTipsGiveEmptyRegionWithLargerTipsLabel) {
    // A circle across the middle of the lens, shifted up: it covers the
    // band and leaves a small top tip and a larger bottom tip.
    const double cx = 0.5, cy = 0.1, R = 0.6;
    const Tsplit t = split(unitlensregion(), cx, cy, R);
    ASSERT_EQ(t.sub.regtype, Tregiontype::Empty);
    double x, y;
    label_position(x, y, t.sub);
    ASSERT_NE(x, MISSING);
    EXPECT_LT(y, 0) << "the bottom tip is the larger";
    EXPECT_TRUE(incircle(x, y, 0, 0, 1) && incircle(x, y, 1, 0, 1) && !incircle(x, y, cx, cy, R));
    // The band is the lens minus both tips.
    ASSERT_EQ(t.inter.regtype, Tregiontype::Arcgon);
    EXPECT_EQ(t.inter.numarcs, 4);
    EXPECT_GT(regionsize(t.inter), 0);
    EXPECT_LT(regionsize(t.inter), unitlens);
    label_position(x, y, t.inter);
    EXPECT_TRUE(incircle(x, y, 0, 0, 1) && incircle(x, y, 1, 0, 1) && incircle(x, y, cx, cy, R));
}

struct Tarclength {
    double from, to;
    bool direction;
    double degrees;
};

TEST(VennGeometry, ArcLengthIsAtMostAFullTurnAndWrapsReversedArcs) {
    const Tarclength cases[] = {
        {0, 90, true, 90},     {90, 0, false, 90},   {0, 400, true, 360}, {400, 0, false, 360},
        {350, 10, true, 20},   {10, 350, false, 20}, {0, -720.5, true, 359.5},
        {-170, 170, true, 340}, {30, 30, true, 0},
    };
    for (const Tarclength &c : cases) {
        const Tarc a = init_Arc(0, 0, 1, c.from, c.to, c.direction);
        EXPECT_NEAR(arc_length_degrees(a), c.degrees, 1e-12) << c.from << " " << c.to;
    }
}

TEST(VennGeometry, NoIntersectionForConcentricOrDisjointCircles) {
    const double cases[][6] = {{0, 0, 1, 0, 0, 2}, {0, 0, 1, 3, 0, 1}, {0, 0, 3, 0.5, 0, 1}};
    for (const auto &c : cases) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        circle_circle_intersection(x1, y1, x2, y2, c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_EQ(x1, MISSING);
    }
    // Touching circles meet in one point, given twice.
    double x1, y1, x2, y2;
    circle_circle_intersection(x1, y1, x2, y2, 0, 0, 1, 2, 0, 1);
    EXPECT_NEAR(x1, 1, 1e-12);
    EXPECT_NEAR(x2, 1, 1e-12);
    EXPECT_NEAR(y1, 0, 1e-12);
    EXPECT_NEAR(y2, 0, 1e-12);
}

TEST(VennGeometry, RegionAreasAndLabelsAgainstGridIntegration) {
    for (const Tgridlayout &g : gridlayouts) {
        const std::array<double, 3> cx{g.cx[0], g.cx[1], g.cx[2]};
        const std::array<double, 3> cy{g.cy[0], g.cy[1], g.cy[2]};
        const std::array<double, 3> r{g.r[0], g.r[1], g.r[2]};
        Tregion reg[7];
        compute_venn3_regions(cx, cy, r, reg[0], reg[1], reg[2], reg[3], reg[4], reg[5], reg[6]);
        // Inside A, B, C per region: only A, only B, A and B only, only C,
        // A and C only, B and C only, all three.
        const bool member[7][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1},
                                   {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
        for (int i = 0; i < 7; ++i) {
            EXPECT_NEAR(regionsize(reg[i]), g.area[i], 1e-3 * g.area[i]) << "region " << i;
            double x, y;
            label_position(x, y, reg[i]);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(incircle(x, y, cx[k], cy[k], r[k]), member[i][k])
                    << "region " << i << " circle " << k;
        }
    }
}

TEST(VennLayout, LensAreaAgainstGridIntegration) {
    for (const Tgridlens &l : gridlenses)
        EXPECT_NEAR(fx(l.d, l.r1, l.r2, 0), l.area, 1e-3 * l.area) << l.d;
    EXPECT_NEAR(fx(1, 1, 1, 0), unitlens, 1e-12);
    EXPECT_NEAR(fx(3, 1, 1, 0.5), -0.5, 0) << "apart";
    EXPECT_NEAR(fx(0.1, 1, 2, 0), pi, 1e-12) << "inside: the smaller disc";
}

TEST(VennLayout, ThreeSetsAgainstMatplotlibVenn) {
    for (const Toraclevenn &o : oraclevenns) {
        std::array<double, 7> counts;
        for (int i = 0; i < 7; ++i)
            counts[i] = o.counts[i];
        std::array<double, 3> cx, cy, r;
        solve_venn3_circles(cx, cy, r, compute_venn3_areas(counts, true));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(r[i], o.r[i], 1e-12);
            EXPECT_NEAR(cx[i], o.cx[i], 2e-4);
            EXPECT_NEAR(cy[i], o.cy[i], 2e-4);
        }
        Tregion reg[7];
        compute_venn3_regions(cx, cy, r, reg[0], reg[1], reg[2], reg[3], reg[4], reg[5], reg[6]);
        for (int i = 0; i < 7; ++i) {
            double x, y;
            label_position(x, y, reg[i]);
            if (o.lx[i] == MISSING) {
                EXPECT_EQ(x, MISSING);
                continue;
            }
            EXPECT_NEAR(x, o.lx[i], 2e-4) << "region " << i << " counts " << o.counts[0];
            EXPECT_NEAR(y, o.ly[i], 2e-4) << "region " << i << " counts " << o.counts[0];
        }
    }
}

TEST(VennLayout, TwoSetDistances) {
    // The overlap at rtbis's distance has the area asked for.
    const Tvenndiagram v = venn2diagram(10, 20, 5, 65, true, false, true);
    EXPECT_NEAR(v.radii[0], std::sqrt(15 / pi), 1e-12);
    EXPECT_NEAR(v.radii[1], std::sqrt(25 / pi), 1e-12);
    EXPECT_NEAR(fx(v.centersx[1], v.radii[0], v.radii[1], 5), 0, 1e-3);
    // No overlap: apart by a tenth of rA; no overlap count.
    const Tvenndiagram apart = venn2diagram(10, 20, 0, 0, true, false, true);
    EXPECT_NEAR(apart.centersx[1], 1.1 * apart.radii[0] + apart.radii[1], 1e-12);
    EXPECT_EQ(apart.numtexts, 2);
    // Only A and both: B inside A, touching it.
    const Tvenndiagram inside = venn2diagram(10, 0, 5, 0, true, false, true);
    EXPECT_NEAR(inside.centersx[1], inside.radii[0] - inside.radii[1], 1e-12);
    // Not proportional: equal circles of area 1.5 overlapping by 0.5, the
    // typed counts as labels.
    const Tvenndiagram fixed = venn2diagram(7, 3, 2, 0, false, false, true);
    EXPECT_NEAR(pi * fixed.radii[0] * fixed.radii[0], 1.5, 1e-12);
    EXPECT_NEAR(pi * fixed.radii[1] * fixed.radii[1], 1.5, 1e-12);
    EXPECT_NEAR(fx(fixed.centersx[1], fixed.radii[0], fixed.radii[1], 0.5), 0, 1e-3);
    ASSERT_EQ(fixed.numtexts, 3);
    EXPECT_EQ(fixed.texts[0].value, 7);
    EXPECT_EQ(fixed.texts[1].value, 2);
    EXPECT_EQ(fixed.texts[2].value, 3);
}

TEST(VennLayout, TwoSetBoxHasTheTotalAreaAndASquareView) {
    const Tvenndiagram v = venn2diagram(10, 20, 5, 65, true, true, true);
    ASSERT_TRUE(v.box);
    EXPECT_NEAR((v.boxx2 - v.boxx1) * (v.boxy2 - v.boxy1), 100, 1e-9);
    EXPECT_NEAR(v.xmax - v.xmin, v.ymax - v.ymin, 1e-12);
    EXPECT_EQ(v.numtexts, 4) << "three regions and the none count";
}

TEST(VennLayout, ThreeSetsWithOneZeroOverlapLieInARow) {
    // A and C do not meet (rows 5 and 7 zero): A and C go to the ends.
    const std::array<double, 7> counts{10, 8, 3, 6, 0, 4, 0};
    std::array<double, 3> cx, cy, r;
    solve_venn3_circles(cx, cy, r, compute_venn3_areas(counts, true));
    for (double y : cy)
        EXPECT_NEAR(y, 0, 1e-12);
    const double gap = std::fabs(cx[2] - cx[0]) - r[0] - r[2];
    EXPECT_GE(gap, 0.00001 - 1e-12);
    EXPECT_TRUE((cx[1] - cx[0]) * (cx[2] - cx[1]) > 0) << "B in the middle";
}

TEST(VennLayout, ThreeSetsWithoutOverlapsAreSpacedByATenthOfTheRightRadius) {
    const std::array<double, 7> counts{10, 8, 0, 6, 0, 0, 0};
    std::array<double, 3> cx, cy, r;
    solve_venn3_circles(cx, cy, r, compute_venn3_areas(counts, true));
    EXPECT_NEAR(cx[1] - cx[0] - r[0] - r[1], 0.1 * r[1], 1e-12);
    EXPECT_NEAR(cx[2] - cx[1] - r[1] - r[2], 0.1 * r[2], 1e-12);
}

TEST(VennLayout, ImpossibleTriangleIsShortened) {
    // Large A-B and B-C overlaps but a tiny A-C one: the A-C distance is
    // longer than the other two together.
    const std::array<double, 7> counts{1, 1, 100, 1, 0.001, 100, 0};
    const std::array<double, 7> areas = compute_venn3_areas(counts, true);
    std::array<double, 3> radii;
    for (int i = 0; i < 3; ++i)
        radii[i] = std::sqrt(areas[i] / pi);
    const double dab = find_distance_by_area(radii[0], radii[1], areas[3]);
    const double dbc = find_distance_by_area(radii[1], radii[2], areas[4]);
    const double dca = find_distance_by_area(radii[2], radii[0], areas[5]);
    ASSERT_GT(dca, dab + dbc);
    std::array<double, 3> cx, cy, r;
    solve_venn3_circles(cx, cy, r, areas);
    EXPECT_NEAR(std::hypot(cx[1] - cx[0], cy[1] - cy[0]), dab, 1e-12);
    EXPECT_NEAR(std::hypot(cx[2] - cx[1], cy[2] - cy[1]), dbc, 1e-12);
    EXPECT_NEAR(std::hypot(cx[0] - cx[2], cy[0] - cy[2]),
                std::max(dab, dbc) + 0.8 * std::min(dab, dbc), 1e-9);
}

TEST(VennLayout, ViolatedTriangleStillPlacesFinitely) {
    std::array<double, 3> cx, cy;
    position_venn3_circles_generic(cx, cy, {1, 1, 1}, {1, 1, 5});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(cx[i]) && std::isfinite(cy[i]));
}

TEST(VennLayout, AllZeroCountsGiveThreeTinyCircles) {
    const Tvenndiagram v = venn3diagram({0, 0, 0, 0, 0, 0, 0}, 5, true, true, true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pi * v.radii[i] * v.radii[i], 1e-6, 1e-15);
        EXPECT_TRUE(std::isfinite(v.centersx[i]));
    }
    EXPECT_TRUE(std::isfinite(v.xmin) && std::isfinite(v.xmax) && std::isfinite(v.ymin) &&
                std::isfinite(v.ymax));
}

TEST(VennLayout, EmptyRegionShowsNoCount) {
    // A and B do not meet: the layout puts them at the ends of a row, so
    // neither "A and B only" nor "all three" has a region to label.
    const Tvenndiagram v = venn3diagram({10, 8, 0, 6, 2, 4, 0}, 0, true, false, true);
    EXPECT_EQ(v.numtexts, 5);
    for (int i = 0; i < v.numtexts; ++i)
        EXPECT_NE(v.texts[i].value, 0) << "an empty region's count at " << v.texts[i].x;
}

TEST(VennLayout, ThreeSetBoxAddsTheCountInNone) {
    const std::array<double, 7> counts{10, 8, 3, 6, 2, 4, 5};
    const Tvenndiagram v = venn3diagram(counts, 38, true, true, true);
    ASSERT_TRUE(v.box);
    // The circles' areas sum to 1 for the 38 counts: the box is 1 + 38 / 38.
    EXPECT_NEAR((v.boxx2 - v.boxx1) * (v.boxy2 - v.boxy1), 2, 1e-9);
    ASSERT_EQ(v.numtexts, 8);
    EXPECT_EQ(v.texts[7].value, 38);
    EXPECT_EQ(v.texts[7].align, Tvenntext::left);
}

// Each count stands in its own region, named with it: inside exactly the
// circles its region's name gives (A, B, AB, C, AC, BC, ABC), and the count
// in no set outside every circle. Counts from small made-up sets, two and
// three sets, proportional and not, with and without the box.
TEST(VennLayout, EveryCountStandsInTheRegionItNames) {
    struct Tcase {
        std::array<double, 7> counts; // two sets: A, B, AB in the first three
        double none;
        int sets;
        bool proportional, box;
    } const cases[] = {
        {{10, 20, 5}, 65, 2, true, true},        {{1, 100, 10}, 0, 2, true, false},
        {{100, 1, 10}, 3, 2, true, true},        {{7, 3, 2}, 1, 2, false, true},
        {{10, 0, 5}, 0, 2, true, false},         {{10, 8, 3, 6, 2, 4, 5}, 38, 3, true, true},
        {{10, 8, 3, 6, 2, 4, 1}, 0, 3, true, false}, {{1, 1, 1, 1, 1, 1, 1}, 1, 3, true, true},
        {{20, 15, 1, 12, 1, 1, 1}, 0, 3, true, false}, {{5, 6, 7, 8, 9, 10, 11}, 2, 3, false, true},
        {{50, 3, 2, 4, 1, 2, 1}, 9, 3, true, true},
        // C mostly covered by A and B: the mean of its arcs lay in A and C,
        // where the only-C count "1" stood as if it were theirs.
        {{2, 10, 0, 1, 3, 9, 0}, 0, 3, true, false},   {{10, 0, 0, 1, 5, 2, 0}, 4, 3, true, true},
        {{0, 12, 0, 5, 0, 1, 12}, 0, 3, true, false},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(std::to_string(c.sets) + " sets, counts from " + std::to_string(c.counts[0]));
        const Tvenndiagram v = c.sets == 2 ? venn2diagram(c.counts[0], c.counts[1], c.counts[2], c.none,
                                                          c.proportional, c.box, true)
                                           : venn3diagram(c.counts, c.none, c.proportional, c.box, true);
        for (int i = 0; i < v.numtexts; ++i) {
            const Tvenntext &t = v.texts[i];
            const std::string region = t.region;
            ASSERT_FALSE(region.empty());
            std::string inside;
            for (int k = 0; k < v.numsets; ++k)
                if (incircle(t.x, t.y, v.centersx[static_cast<std::size_t>(k)], v.centersy[static_cast<std::size_t>(k)],
                             v.radii[static_cast<std::size_t>(k)]))
                    inside += static_cast<char>('A' + k);
            EXPECT_EQ(inside, region == "none" ? "" : region) << "the count " << t.value << " at (" << t.x << ", "
                                                               << t.y << ")";
        }
    }
}

} // namespace
