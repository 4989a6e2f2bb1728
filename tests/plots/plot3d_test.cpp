// The 3D scatter plot's scene, built and checked without a display: the tag
// table, the marker of each symbol, the scene coordinates, the sizes, the
// box and its ticks, the invariants that pin the rotation and camera
// conventions, the controls, and the degenerate selections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graph/scene3d.h"
#include "numlib/runhooks.h"
#include "platform/dialogs.h"
#include "plots/plot3d.h"
#include "sheet/extraction.h"

namespace {

// Feeds hand-made point sets to plotpoints and reads the Tscene3d it fills, object by object.
// makepoints builds the input, the returned Tplot3dscale turns data values into scene coordinates,
// and withtag and ends find an object and where it lies. The controls' test changes a finished
// scene in place through setsticksize, setspheresize and setvisibility. A few tests go round
// plotpoints and call takepoints3d, modelmatrix or labelspacings directly. Each test makes its own
// scene, so their order does not matter.
constexpr double eps = 1e-12;

// Fills the numeric vectors from index 1, leaving element 0 unused, while symbols counts from 0.
// Symbols repeat in turn when there are fewer of them than points, so the list must not be empty.
// Bubbles are all or none: a list that is given must hold a value for each point.
Tplot3dpoints makepoints(const std::vector<std::array<double, 3>> &xyz, const std::vector<std::string> &symbols,
                         const std::vector<double> &bubbles = {}) {
    Tplot3dpoints p;
    p.num = static_cast<int>(xyz.size());
    p.hasbubble = !bubbles.empty();
    p.vecx.setlength(p.num + 1);
    p.vecy.setlength(p.num + 1);
    p.vecz.setlength(p.num + 1);
    p.vecbub.setlength(p.num + 1);
    p.colors.setlength(p.num + 1);
    // The limits start crossed, so the first bubble replaces both. Without bubbles they stay
    // crossed, and hasbubble tells that they hold nothing.
    p.minw = 2147483647;
    p.maxw = -2147483647;
    for (int j = 1; j <= p.num; ++j) {
        p.vecx[j] = xyz[std::size_t(j - 1)][0];
        p.vecy[j] = xyz[std::size_t(j - 1)][1];
        p.vecz[j] = xyz[std::size_t(j - 1)][2];
        p.colors[j] = 0xFF000000u | uint32_t(40 * j);
        p.symbols.push_back(symbols[std::size_t(j - 1) % symbols.size()]);
        if (p.hasbubble) {
            p.vecbub[j] = bubbles[std::size_t(j - 1)];
            p.minw = std::min(p.minw, p.vecbub[j]);
            p.maxw = std::max(p.maxw, p.vecbub[j]);
        }
    }
    p.names[0] = "X";
    p.names[1] = "Y";
    p.names[2] = "Z";
    return p;
}

// Text is left out so that the counts are of shapes alone. The pointers lead into s.objects and
// hold only while the scene keeps those objects, so ask again after a build.
std::vector<const Tobject3d *> withtag(const Tscene3d &s, int tag) {
    std::vector<const Tobject3d *> out;
    for (const Tobject3d &o : s.objects)
        if (o.tag == tag && o.shape != Tshape3d::text)
            out.push_back(&o);
    return out;
}

// The two ends of a cylinder: its centre plus and minus half its height
// along its turned axis.
std::pair<Tvec3, Tvec3> ends(const Tscene3d &s, const Tobject3d &o) {
    // The plain cylinder stands along y from -0.5 to 0.5, and the model matrix applies size,
    // rotation and position. The end at -0.5 comes first; on an unturned cylinder that is the
    // upper one, since negative y is up.
    const Tmat4 m = modelmatrix(s, o);
    return {transformpoint(m, {0, -0.5, 0}), transformpoint(m, {0, 0.5, 0})};
}

double dist(const Tvec3 &a, const Tvec3 &b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// A zero extent used as a divisor would show here as an infinity or a NaN.
bool finite(const Tscene3d &s) {
    for (const Tobject3d &o : s.objects)
        for (double v : {o.position.x, o.position.y, o.position.z, o.size.x, o.size.y, o.size.z, o.rotation.x,
                         o.rotation.y, o.rotation.z})
            if (!std::isfinite(v))
                return false;
    return true;
}

// Four points spanning x 0..10, y 0..4, z 0..2 (the largest half-range is
// x's: r = 1.1 x 5 = 5.5).
const std::vector<std::array<double, 3>> four{{0, 0, 0}, {10, 4, 2}, {5, 1, 1}, {2, 3, 0.5}};

} // namespace

// The tag says what an object is: j the marker of point j, j + 1000000 its oval marker, -j its
// stick, 1000000 a line segment and 0 the box. Points count from 1, so an oval's tag never meets
// that of the segments. In the default view sticks and segments are built but hidden.
TEST(Plot3dScene, EveryObjectCarriesItsTag) {
    Tscene3d s;
    const Tplot3dpoints p = makepoints(four, {"Dot", "Oval", "Square", "Star"});
    plotpoints(s, p, {});
    // Dot: one sphere tagged 1; Oval: a sphere tagged 2 + 1000000; Square: a
    // cube tagged 3; Star: four cylinders tagged 4.
    EXPECT_EQ(withtag(s, 1).size(), 1u);
    // An oval must not answer to its plain tag, which is why the marker tests below search both
    // tags.
    EXPECT_EQ(withtag(s, 2).size(), 0u);
    ASSERT_EQ(withtag(s, 2 + 1000000).size(), 1u);
    EXPECT_EQ(withtag(s, 2 + 1000000)[0]->shape, Tshape3d::sphere);
    EXPECT_EQ(withtag(s, 3).size(), 1u);
    EXPECT_EQ(withtag(s, 4).size(), 4u);
    for (int j = 1; j <= 4; ++j) {
        ASSERT_EQ(withtag(s, -j).size(), 1u) << j;
        EXPECT_FALSE(withtag(s, -j)[0]->visible);
        EXPECT_EQ(withtag(s, -j)[0]->shape, Tshape3d::cylinder);
    }
    // Four points in a row have three gaps, hence three segments.
    const auto segments = withtag(s, 1000000);
    EXPECT_EQ(std::count_if(segments.begin(), segments.end(), [](auto *o) { return o->shape == Tshape3d::cylinder; }),
              3);
    for (const Tobject3d *o : segments)
        if (o->shape == Tshape3d::cylinder) {
            EXPECT_FALSE(o->visible);
        }
    for (const Tobject3d &o : s.objects)
        if (o.tag == 0) {
            EXPECT_TRUE(o.visible);
        }
}

// One symbol with the marker parts it must give, in the order they are built. An empty list means
// that the symbol draws no marker.
struct Markercase {
    const char *symbol;
    std::vector<std::pair<Tshape3d, Tvec3>> parts; // shape and rotation
};

class Plot3dMarkers : public ::testing::TestWithParam<Markercase> {};

TEST_P(Plot3dMarkers, ShapeAndRotationFollowTheSymbol) {
    const Markercase &c = GetParam();
    Tscene3d s;
    plotpoints(s, makepoints(four, {c.symbol}), {});
    std::vector<const Tobject3d *> parts = withtag(s, 1);
    for (const Tobject3d *o : withtag(s, 1 + 1000000))
        parts.push_back(o);
    // The loop indexes both lists by k, so a wrong count has to end the test here.
    ASSERT_EQ(parts.size(), c.parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        EXPECT_EQ(parts[k]->shape, c.parts[k].first) << k;
        // The angles are whole degrees, which a double holds exactly, so no tolerance is needed.
        EXPECT_EQ(parts[k]->rotation.x, c.parts[k].second.x) << k;
        EXPECT_EQ(parts[k]->rotation.y, c.parts[k].second.y) << k;
        EXPECT_EQ(parts[k]->rotation.z, c.parts[k].second.z) << k;
    }
    // Every point keeps its stick, markers or not, and the segments join them.
    EXPECT_EQ(withtag(s, -1).size(), 1u);
    EXPECT_EQ(withtag(s, 1000000).size(), 3u);
}

const Tshape3d sph = Tshape3d::sphere, cub = Tshape3d::cube, con = Tshape3d::cone, cyl = Tshape3d::cylinder;
INSTANTIATE_TEST_SUITE_P(
    Symbols, Plot3dMarkers,
    ::testing::Values(Markercase{"Dot", {{sph, {}}}}, Markercase{"O", {{sph, {}}}}, Markercase{"Oval", {{sph, {}}}},
                      Markercase{"Square", {{cub, {}}}}, Markercase{"Fill square", {{cub, {}}}},
                      Markercase{"Diamond", {{cub, {45, 0, 0}}}}, Markercase{"Fill diamond", {{cub, {45, 0, 0}}}},
                      Markercase{"Triangle", {{con, {}}}}, Markercase{"Fill triang", {{con, {}}}},
                      Markercase{"Inv. triang", {{con, {180, 0, 0}}}},
                      Markercase{"Fill inv. tri", {{con, {180, 0, 0}}}}, Markercase{"Bar", {{cyl, {}}}},
                      Markercase{"Dash", {{cyl, {90, 0, 0}}}},
                      Markercase{"Plus", {{cyl, {}}, {cyl, {0, 0, 90}}}},
                      Markercase{"X", {{cyl, {0, 0, -45}}, {cyl, {0, 0, 45}}}},
                      Markercase{"Star", {{cyl, {}}, {cyl, {0, 0, 90}}, {cyl, {0, 0, -45}}, {cyl, {0, 0, 45}}}},
                      Markercase{"Fill circle", {}}, Markercase{"", {}}));

// Data z becomes scene y with its sign turned, and data y becomes scene z. All axes share r, so
// proportions are kept. The first point (0, 0, 0) lands at (-5 / 5.5, 1 / 5.5, -2 / 5.5), about
// (-0.909, 0.182, -0.364).
TEST(Plot3dScene, PointsSitAtTheirSceneCoordinates) {
    Tscene3d s;
    const Tplot3dscale sc = plotpoints(s, makepoints(four, {"Dot"}), {});
    // Middles 5, 2, 1; r = 1.1 x (10 - 0) / 2.
    const double cx = 5, cy = 2, cz = 1, r = 5.5;
    EXPECT_NEAR(sc.r, r, eps);
    for (int j = 1; j <= 4; ++j) {
        const auto &d = four[std::size_t(j - 1)];
        const Tobject3d *o = withtag(s, j)[0];
        EXPECT_NEAR(o->position.x, (d[0] - cx) / r, eps);
        EXPECT_NEAR(o->position.y, (cz - d[2]) / r, eps);
        EXPECT_NEAR(o->position.z, (d[1] - cy) / r, eps);
    }
}

// The size factor here is 0.2 + (bubble - 3) / (7 - 3): 3 gives 0.2, 7 gives 1.2, 5 gives 0.7 and
// 4 gives 0.45. It is multiplied by unit, which is 0.1 at size 100, and the symbol then stretches
// the result along its axes.
TEST(Plot3dScene, SizesFollowBubblesAndTheSizeControl) {
    const std::vector<double> bub{3, 7, 5, 4};
    for (int size : {10, 100, 250}) {
        Tplot3dview v;
        v.size = size;
        Tscene3d s;
        plotpoints(s, makepoints(four, {"Dot", "Oval", "Bar", "Square"}, bub), v);
        const double unit = 0.1 * size / 100;
        // Smallest value 0.2 x unit, largest 1.2 x unit, between linear.
        EXPECT_NEAR(withtag(s, 1)[0]->size.x, 0.2 * unit, eps);
        // An oval is 0.7 times the point's size in width and depth and 1.2 times in height. At
        // size 100 the largest bubble gives 0.12, hence 0.084 by 0.144 by 0.084.
        const Tobject3d *oval = withtag(s, 2 + 1000000)[0];
        EXPECT_NEAR(oval->size.x, 0.7 * 1.2 * unit, eps);
        EXPECT_NEAR(oval->size.y, 1.2 * 1.2 * unit, eps);
        EXPECT_NEAR(oval->size.z, 0.7 * 1.2 * unit, eps);
        const Tobject3d *bar = withtag(s, 3)[0];
        EXPECT_NEAR(bar->size.x, 0.5 * 0.7 * unit, eps);
        EXPECT_NEAR(bar->size.y, 1.1 * 0.7 * unit, eps);
        EXPECT_NEAR(bar->size.z, 0.5 * 0.7 * unit, eps);
        EXPECT_NEAR(withtag(s, 4)[0]->size.y, (0.25 + 0.2) * unit, eps);
        // Without bubbles every point is 0.04 x size / 100.
        Tscene3d t;
        plotpoints(t, makepoints(four, {"Dot"}), v);
        for (int j = 1; j <= 4; ++j)
            EXPECT_NEAR(withtag(t, j)[0]->size.x, 0.04 * size / 100, eps);
    }
}

// Each row is read as two triples, columns 1 to 3 and 4 to 6, and both points are stored before
// the next row is read. A triple with a missing cell is dropped by itself, so the second row still
// gives (7, 8, 9). That makes 2 + 1 + 2 = 5 points.
TEST(Plot3dScene, SixColumnsGiveTwoPointsPerRowWithTheRowsLooks) {
    Tmyarray a;
    a.numrows = 3;
    a.numcolumns = 6;
    // Cells and row colours are indexed from 1 and need one extra place, while colnames and
    // rowsymbols count from 0.
    a.arr.setlength(4, 7);
    const double cells[3][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, MISSING, 1, 1}, {2, 2, 2, 3, 3, 3}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 6; ++j)
            a.arr[i][j] = cells[i - 1][j - 1];
    a.colnames = {"a", "b", "c", "d", "e", "f"};
    a.rowsymbols = {"Dot", "Star", "Square"};
    a.rowcolors.setlength(4);
    for (int i = 1; i <= 3; ++i)
        a.rowcolors[i] = 0xFF000000u + uint32_t(i);
    Tplot3dpoints p;
    ASSERT_TRUE(takepoints3d(a, p));
    ASSERT_EQ(p.num, 5); // the second row's second triple is incomplete
    const double x[] = {1, 4, 7, 2, 3}, z[] = {3, 6, 9, 2, 3};
    // A row's look is repeated for each point it gives, and a dropped triple must not shift it:
    // point 3 is row 2, points 4 and 5 are row 3.
    const uint32_t colour[] = {1, 1, 2, 3, 3};
    const char *symbol[] = {"Dot", "Dot", "Star", "Square", "Square"};
    for (int j = 1; j <= 5; ++j) {
        EXPECT_EQ(p.vecx[j], x[j - 1]);
        EXPECT_EQ(p.vecz[j], z[j - 1]);
        EXPECT_EQ(p.colors[j], 0xFF000000u + colour[j - 1]);
        EXPECT_EQ(p.symbols[std::size_t(j - 1)], symbol[j - 1]);
    }
    EXPECT_FALSE(p.hasbubble);
    // The axis titles come from the first triple's columns; d, e and f give none.
    EXPECT_EQ(p.names[0], "a");
    EXPECT_EQ(p.names[1], "b");
    EXPECT_EQ(p.names[2], "c");
}

// One row of 3 fails by its rows, 2 x 5 and 3 x 2 by their columns, and all get the same message.
TEST(Plot3dScene, RefusesTooFewRowsAndUnsuitableColumns) {
    for (auto [rows, cols] : {std::pair{1, 3}, {2, 5}, {3, 2}}) {
        Tmyarray a;
        a.numrows = rows;
        a.numcolumns = cols;
        a.arr.setlength(rows + 1, cols + 1);
        a.colnames.assign(std::size_t(cols), "c");
        a.rowsymbols.assign(std::size_t(rows), "Dot");
        a.rowcolors.setlength(rows + 1);
        // The recorder is made before the call so that it is there when the message is given, and
        // anew for each case so that exactly one message is expected.
        Tdialogrecorder rec;
        Tplot3dpoints p;
        EXPECT_FALSE(takepoints3d(a, p));
        EXPECT_EQ(rec.errors(),
                  std::vector<std::string>{"Need at least 2 rows, and either a multiple of 3 or exactly 4 columns"});
    }
}

// No edges are expected round the top. lo and hi are the corners of the widened data range; as
// scene y runs against data z, lo.y is the larger number and marks the floor.
TEST(Plot3dScene, TheBoxHasFourBottomEdgesAndFourUprights) {
    Tscene3d s;
    const Tplot3dscale sc = plotpoints(s, makepoints(four, {"Dot"}), {});
    const Tvec3 lo = sc.position(sc.minx2, sc.miny2, sc.minz2), hi = sc.position(sc.maxx2, sc.maxy2, sc.maxz2);
    // Each edge's two ends, as unordered corner pairs.
    std::vector<std::pair<Tvec3, Tvec3>> want;
    for (double z : {lo.z, hi.z})
        want.push_back({{lo.x, lo.y, z}, {hi.x, lo.y, z}});
    for (double x : {lo.x, hi.x})
        want.push_back({{x, lo.y, lo.z}, {x, lo.y, hi.z}});
    for (double x : {lo.x, hi.x})
        for (double z : {lo.z, hi.z})
            want.push_back({{x, lo.y, z}, {x, hi.y, z}});
    int found = 0;
    for (const Tobject3d &o : s.objects) {
        // Ticks are cylinders with tag 0 too, but only def_size long, so the length tells the
        // edges from them.
        if (o.tag != 0 || o.shape != Tshape3d::cylinder || o.size.y <= sc.def_size)
            continue;
        const auto [a, b] = ends(s, o);
        ++found;
        bool matched = false;
        // A turned cylinder may have either end first, so both ways round are tried.
        for (const auto &[p, q] : want)
            matched |= (dist(a, p) < eps && dist(b, q) < eps) || (dist(a, q) < eps && dist(b, p) < eps);
        EXPECT_TRUE(matched) << a.x << " " << a.y << " " << a.z;
    }
    EXPECT_EQ(found, 8);
}

TEST(Plot3dScene, NoVerticalTickWithinOneStepAboveTheBottom) {
    // z from 0 to 10 widened to -0.5..10.5; ticks 0, 2, 4, ... : the tick
    // at 0 lies less than one step above the bottom and is left out.
    Tscene3d s;
    const Tplot3dscale sc = plotpoints(s, makepoints({{0, 0, 0}, {10, 10, 10}, {5, 3, 7}}, {"Dot"}), {});
    const Tvec3 hi = sc.position(sc.maxx2, sc.maxy2, sc.maxz2);
    std::vector<double> ticks; // data z of the vertical ticks
    // A tick is def_size long and starts at the box, so its middle lies half that length beyond
    // hi.x. Its data value comes from turning the coordinate back: y = (cz - z) / r gives z = cz -
    // y x r.
    for (const Tobject3d &o : s.objects)
        if (o.tag == 0 && o.shape == Tshape3d::cylinder && std::abs(o.size.y - sc.def_size) < eps &&
            std::abs(o.position.z - hi.z) < eps && std::abs(o.position.x - (hi.x + 0.5 * sc.def_size)) < eps)
            ticks.push_back(sc.cz - o.position.y * sc.r);
    ASSERT_GE(ticks.size(), 2u);
    std::sort(ticks.begin(), ticks.end());
    // The step is read off the ticks themselves, hence the need for two of them. With 2, 4, ... it
    // is 2, and the first tick may not lie below -0.5 + 2 = 1.5; the 1e-9 allows for rounding in
    // the way back to data values.
    const double step = ticks[1] - ticks[0];
    EXPECT_GE(ticks.front(), sc.minz2 + step - 1e-9);
    EXPECT_LT(ticks.back(), sc.maxz2);
    // The labels read the ticks in general format with 5 digits.
    int labels = 0;
    // The x and y axes cover the same range and may carry a 2 of their own, so the count is not
    // exact.
    for (const Tobject3d &o : s.objects)
        if (o.shape == Tshape3d::text && o.text == "2")
            ++labels;
    EXPECT_GE(labels, 1);
}

TEST(Plot3dScene, AnAxisWithOneWantedTickKeepsOnlyItsTitle) {
    // y spans a hundredth of x: trunc(6 x 0.11 / 5.5) = 0, one wanted tick.
    Tscene3d s;
    const Tplot3dscale sc = plotpoints(s, makepoints({{0, 0, 0}, {10, 0.1, 10}, {3, 0.05, 2}}, {"Dot"}), {});
    // The y range 0.1 is widened to 0.11, and 6 x 0.11 / 5.5 = 0.12 is cut to 0, which comes back
    // as 1.
    EXPECT_EQ(tickmarks(sc.maxy2 - sc.miny2, sc.r), 1);
    const Tvec3 hi = sc.position(sc.maxx2, sc.maxy2, sc.maxz2);
    int depthticks = 0;
    // Depth ticks would lie beyond hi.x at floor height. The zeros given to position do not
    // matter, since only its y is read and that depends on data z alone.
    for (const Tobject3d &o : s.objects)
        if (o.tag == 0 && o.shape == Tshape3d::cylinder && std::abs(o.size.y - sc.def_size) < eps &&
            std::abs(o.position.x - (hi.x + 0.5 * sc.def_size)) < eps && std::abs(o.position.y - sc.position(0, 0, sc.minz2).y) < eps)
            ++depthticks;
    EXPECT_EQ(depthticks, 0);
    EXPECT_EQ(std::count_if(s.objects.begin(), s.objects.end(), [](const Tobject3d &o) { return o.text == "Y"; }), 1);
}

// The fixed seed lets a failing round be repeated. Random directions try the rotation that lays a
// cylinder along its segment, with components of either sign.
TEST(Plot3dScene, SegmentsAndSticksJoinTheirPointsOnRandomData) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-50, 80);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::array<double, 3>> xyz(12);
        for (auto &p : xyz)
            p = {u(gen), u(gen), u(gen)};
        Tscene3d s;
        const Tplot3dpoints pts = makepoints(xyz, {"Dot"});
        const Tplot3dscale sc = plotpoints(s, pts, {});
        const auto segments = withtag(s, 1000000);
        ASSERT_EQ(segments.size(), xyz.size() - 1);
        for (std::size_t k = 0; k < segments.size(); ++k) {
            const auto &a = xyz[k], &b = xyz[k + 1];
            const Tvec3 pa = sc.position(a[0], a[1], a[2]), pb = sc.position(b[0], b[1], b[2]);
            const auto [e0, e1] = ends(s, *segments[k]);
            // Which end comes first is left open, but one pairing has to fit at both ends.
            EXPECT_LT(std::min(dist(e0, pa) + dist(e1, pb), dist(e0, pb) + dist(e1, pa)), 1e-12) << round << " " << k;
        }
        const double bottom = sc.position(0, 0, sc.minz2).y;
        for (int j = 1; j <= pts.num; ++j) {
            const Tvec3 p = sc.position(pts.vecx[j], pts.vecy[j], pts.vecz[j]);
            // For a stick the order is fixed: its end at -0.5 is at the point and the other on the
            // floor straight below. A stick turned over would fail although it covers the same
            // line.
            const auto [top, foot] = ends(s, *withtag(s, -j)[0]);
            EXPECT_LT(dist(top, p), 1e-12);
            EXPECT_LT(dist(foot, {p.x, bottom, p.z}), 1e-12);
        }
    }
}

// The distance is 11 - zoom, so zoom 10 is nearest at 1 and zoom 1 farthest at 10. Only the camera
// moves, so one built scene serves all the angles.
TEST(Plot3dScene, TheCameraOrbitsTheCentreAndLooksFromAboveAtPositiveElevation) {
    Tscene3d s;
    const Tplot3dscale sc = plotpoints(s, makepoints(four, {"Dot"}), {});
    const Tvec3 lo = sc.position(sc.minx2, sc.miny2, sc.minz2), hi = sc.position(sc.maxx2, sc.maxy2, sc.maxz2);
    for (int zoom : {1, 7, 10})
        for (int azi : {-180, -90, 0, 45, 135})
            for (int ele : {-20, 0, 20, 89}) {
                s.camera.position = orbitposition(azi, ele, 11 - zoom);
                EXPECT_NEAR(dist(s.camera.position, {}), 11 - zoom, 1e-12);
                // The centre lands in the middle of the picture.
                const Tvec3 c = projectpoint(s.camera, {0, 0, 0}, 400, 300);
                EXPECT_NEAR(c.x, 200, 1e-9);
                EXPECT_NEAR(c.y, 150, 1e-9);
                // Above the floor (negative y is up) exactly when the elevation is positive.
                EXPECT_EQ(s.camera.position.y < -1e-12, ele > 0);
                // The top of the centre's upright lies above its foot in the picture.
                const Tvec3 up = projectpoint(s.camera, {0, hi.y, 0}, 400, 300),
                            down = projectpoint(s.camera, {0, lo.y, 0}, 400, 300);
                // At 89 degrees the camera looks almost along the upright, whose ends nearly meet
                // in the picture, so their order is not asked there.
                if (ele < 80) {
                    EXPECT_LT(up.y, down.y) << azi << " " << ele;
                }
            }
    // From the front and above (azimuth -90, elevation 20) the far bottom
    // edge shows above the near one: the floor is seen from above.
    s.camera.position = orbitposition(-90, 20, 4);
    // At azimuth -90 the camera is on the negative z side, which makes lo.z the near edge and hi.z
    // the far one. Picture y grows downwards, so the smaller value is the higher place.
    EXPECT_LT(s.camera.position.z, 0);
    const Tvec3 nearedge = projectpoint(s.camera, {0, lo.y, lo.z}, 400, 300),
                faredge = projectpoint(s.camera, {0, lo.y, hi.z}, 400, 300);
    EXPECT_LT(faredge.y, nearedge.y);
    // Seen from below, the same two edges change places.
    s.camera.position = orbitposition(-90, -20, 4);
    EXPECT_GT(projectpoint(s.camera, {0, lo.y, hi.z}, 400, 300).y, projectpoint(s.camera, {0, lo.y, lo.z}, 400, 300).y);
}

TEST(Plot3dScene, ControlsChangeSizesAndVisibilityOnly) {
    Tscene3d s;
    const Tplot3dpoints p = makepoints(four, {"Dot", "Star", "Oval", "Square"}, {1, 2, 3, 4});
    Tplot3dview v;
    const Tplot3dscale sc = plotpoints(s, p, v);
    // Takes down shape, tag and position in build order, leaving out size and visibility, which
    // the controls may change. Equal lists before and after show that nothing was added, removed,
    // moved or reordered.
    auto identity = [](const Tscene3d &sc3) {
        std::vector<std::tuple<int, int, double, double, double>> out;
        for (const Tobject3d &o : sc3.objects)
            out.emplace_back(int(o.shape), o.tag, o.position.x, o.position.y, o.position.z);
        return out;
    };
    const auto before = identity(s);
    // In this type the sticks are the bars: as thick as the point's size, with the markers hidden.
    // The setters read v, so it is changed before they are called.
    v.type = Tplot3dtype::bars;
    setsticksize(s, p, v, sc.def_size);
    setvisibility(s, v);
    for (int j = 1; j <= 4; ++j) {
        const Tobject3d *stick = withtag(s, -j)[0];
        EXPECT_TRUE(stick->visible);
        EXPECT_NEAR(stick->size.x, pointsize(p, j, 100), eps);
        EXPECT_NEAR(stick->size.z, pointsize(p, j, 100), eps);
    }
    // Markers have the tags from 1 up, ovals included. The segments are set apart because they
    // follow the lines switch.
    for (const Tobject3d &o : s.objects)
        if (o.tag >= 1 && o.tag != 1000000) {
            EXPECT_FALSE(o.visible) << o.tag;
        }
    // Leaving the bars takes the sticks back to 0.2 x def_size even while they are hidden, so that
    // they are thin when shown again.
    v.type = Tplot3dtype::bubbles;
    v.lines = true;
    setsticksize(s, p, v, sc.def_size);
    setvisibility(s, v);
    for (int j = 1; j <= 4; ++j) {
        EXPECT_FALSE(withtag(s, -j)[0]->visible);
        EXPECT_NEAR(withtag(s, -j)[0]->size.x, 0.2 * sc.def_size, eps);
    }
    // With lines on, the segments must show as well, so their tag is not left out this time.
    for (const Tobject3d &o : s.objects)
        if (o.tag >= 1) {
            EXPECT_TRUE(o.visible) << o.tag;
        }
    v.type = Tplot3dtype::bubblessticks;
    v.size = 300;
    // The new size acts on the markers in place: the smallest bubble's 0.2 x 0.1 becomes 0.06 at
    // size 300.
    setspheresize(s, p, v);
    setvisibility(s, v);
    EXPECT_TRUE(withtag(s, -2)[0]->visible);
    EXPECT_NEAR(withtag(s, 1)[0]->size.x, 0.2 * 0.1 * 3, eps);
    EXPECT_EQ(identity(s), before);
}

TEST(Plot3dScene, LinesJoinThePointsInRowOrder) {
    Tscene3d s;
    // x runs 5, 0, 9, so joining the points in order of x would give other segments.
    const std::vector<std::array<double, 3>> xyz{{5, 0, 0}, {0, 1, 2}, {9, 3, 1}};
    const Tplot3dscale sc = plotpoints(s, makepoints(xyz, {"Dot"}), {});
    const auto segments = withtag(s, 1000000);
    ASSERT_EQ(segments.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const auto &a = xyz[k], &b = xyz[k + 1];
        // The mapping to the scene is linear, so the middle of two data points maps to the middle
        // of their segment: (2.5, 0.5, 1) for the first.
        const Tvec3 mid = sc.position((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
        EXPECT_LT(dist(segments[k]->position, mid), eps);
        // Each segment takes its second point's material.
        EXPECT_EQ(segments[k]->material, withtag(s, int(k) + 2)[0]->material);
    }
}

TEST(Plot3dScene, DegenerateDataGiveFiniteScenes) {
    // All points equal: unit scale; equal bubbles: the middle size; equal
    // consecutive points: no segment between them.
    Tscene3d s;
    plotpoints(s, makepoints({{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, {"Dot"}, {5, 5, 5}), {});
    EXPECT_TRUE(finite(s));
    EXPECT_TRUE(withtag(s, 1000000).empty());
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(withtag(s, j)[0]->position.x, 0);
        // Equal bubbles leave no range to divide by and take the middle of 0.2 and 1.2, which
        // gives 0.07 at the default size.
        EXPECT_NEAR(withtag(s, j)[0]->size.x, 0.7 * 0.1, eps);
    }
    Tscene3d t;
    // Points 1 and 2 coincide, so of the two possible segments only the one from 2 to 3 is built.
    plotpoints(t, makepoints({{1, 1, 1}, {1, 1, 1}, {3, 4, 5}}, {"Dot"}), {});
    EXPECT_TRUE(finite(t));
    EXPECT_EQ(withtag(t, 1000000).size(), 1u);
    // No complete point: an empty scene.
    Tscene3d e;
    // With no points not even the box may be built.
    Tplot3dpoints none;
    plotpoints(e, none, {});
    EXPECT_TRUE(e.objects.empty());
}

// plotpoints has to clear both lists itself; if it only added to them, the counts would grow with
// each build.
TEST(Plot3dScene, ARepeatedBuildReplacesTheEarlierScene) {
    Tscene3d s;
    const Tplot3dpoints p = makepoints(four, {"Star"});
    plotpoints(s, p, {});
    const std::size_t objects = s.objects.size(), materials = s.materials.size();
    plotpoints(s, p, {});
    EXPECT_EQ(s.objects.size(), objects);
    EXPECT_EQ(s.materials.size(), materials);
}

// The build asks its pacer: told to stop it leaves off before the first
// point, and a pacer that lets it go on changes nothing of the scene.
TEST(Plot3dScene, ABuildHearsStopAndAPacerChangesNothingElse) {
    const Tplot3dpoints p = makepoints(four, {"Dot", "Star"}, {1, 2, 3, 4});
    int asked = 0;
    Trunhooks stop;
    // Counts the question and answers stop. The count of 1 then shows that the build does not ask
    // again after the first no.
    stop.progress = [&](int) { return ++asked, false; };
    Tpacer stopping(stop);
    Tscene3d stopped;
    plotpoints(stopped, p, {}, &stopping);
    EXPECT_TRUE(stopping.stopped());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(stopped.objects.empty());

    Trunhooks goon;
    // A percentage outside 0 to 100 answers stop, so the check of stopped() below also checks the
    // range of each report.
    goon.progress = [](int percent) { return percent >= 0 && percent <= 100; };
    Tpacer going(goon);
    Tscene3d paced, plain;
    const Tplot3dscale a = plotpoints(paced, p, {}, &going), b = plotpoints(plain, p, {});
    EXPECT_FALSE(going.stopped());
    EXPECT_EQ(a.r, b.r);
    // The loop reads both lists by index, so the counts must agree first. Values are compared
    // exactly, as both builds do the same arithmetic.
    ASSERT_EQ(paced.objects.size(), plain.objects.size());
    for (std::size_t k = 0; k < plain.objects.size(); ++k) {
        EXPECT_EQ(paced.objects[k].tag, plain.objects[k].tag) << k;
        EXPECT_EQ(paced.objects[k].position.x, plain.objects[k].position.x) << k;
        EXPECT_EQ(paced.objects[k].size.x, plain.objects[k].size.x) << k;
    }
}

TEST(Scene3d, AMeshIsFittedIntoItsUnitBoxAxisByAxis) {
    // Data extents 2, 4 and 8 about (11, -3, 5): fitted, each becomes 1, so
    // the object's size (3, 5, 7) alone sets what is shown, about its position.
    Tscene3d s;
    Tmesh3d m;
    // The eight corners of a box. Its x values 10 and 12 are fitted to -0.5 and 0.5, then sized by
    // 3 and moved by 1, so they land at -0.5 and 2.5.
    for (double x : {10.0, 12.0})
        for (double y : {-5.0, -1.0})
            for (double z : {1.0, 9.0})
                m.vertices.push_back({x, y, z});
    Tobject3d &o = s.add(Tshape3d::mesh, 0, {1, 2, 3}, {3, 5, 7}, s.addcolourmaterial(0xFF000000u));
    // The mesh is set before the matrix is made, because the fit depends on the mesh's extents.
    o.mesh = s.addmesh(m);
    const Tmat4 model = modelmatrix(s, o);
    Tvec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const Tvec3 &v : m.vertices) {
        const Tvec3 p = transformpoint(model, v);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    EXPECT_NEAR(hi.x - lo.x, 3, eps);
    EXPECT_NEAR(hi.y - lo.y, 5, eps);
    EXPECT_NEAR(hi.z - lo.z, 7, eps);
    EXPECT_NEAR((hi.x + lo.x) / 2, 1, eps);
    EXPECT_NEAR((hi.y + lo.y) / 2, 2, eps);
    EXPECT_NEAR((hi.z + lo.z) / 2, 3, eps);
}

// An axis's labels thin out to whole multiples of 2, 5, 10, ... steps, each
// spacing a subset of the ticks, down to one label.
TEST(Plot3dScene, LabelSpacingsAreSubsetsOfTheTicks) {
    std::vector<double> ticks;
    for (int k = -3; k <= 12; ++k)
        ticks.push_back(2.5 * k);
    const std::vector<std::vector<double>> s = labelspacings(ticks, 2.5);
    // Multiples count from zero, not from the first tick: at 2 steps -7.5 drops out and -5 stays.
    // 5 steps are 12.5 apart, 10 are 25, and 20 are 50, which leaves 0 alone and ends the list.
    // These values are exact in binary, so plain equality will do.
    const std::vector<std::vector<double>> expected = {
        ticks,
        {-5, 0, 5, 10, 15, 20, 25, 30},
        {0, 12.5, 25},
        {0, 25},
        {0},
    };
    EXPECT_EQ(s, expected);
    // No ticks give no spacings at all, not one empty list.
    EXPECT_TRUE(labelspacings({}, 1).empty());
    // A single tick is already down to one label, so its own list is the only one.
    EXPECT_EQ(labelspacings({4}, 1), (std::vector<std::vector<double>>{{4}}));
}
