// Group overlays of scatter plots: hulls, confidence ellipses, group names and
// the minimal spanning tree, checked against SciPy/NumPy and hand-worked
// geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "graph/grouphulls.h"
#include "platform/dialogs.h"

namespace {

using Pts = std::vector<std::pair<double, double>>;

struct Tdata {
    TarrayE x, y;
    TarrayI groups;
    TarrayCol colours;
};

// Rows 1..n from points; groups default to 1; colour of row i is 0xFF000000 + i.
Tdata data(const Pts &p, const std::vector<int> &groups = {}) {
    const int n = static_cast<int>(p.size());
    Tdata d{TarrayE(n + 1), TarrayE(n + 1), TarrayI(n + 1), TarrayCol(n + 1)};
    for (int i = 1; i <= n; ++i) {
        d.x[i] = p[static_cast<std::size_t>(i - 1)].first;
        d.y[i] = p[static_cast<std::size_t>(i - 1)].second;
        d.groups[i] = groups.empty() ? 1 : groups[static_cast<std::size_t>(i - 1)];
        d.colours[i] = 0xFF000000u + static_cast<TAlphaColor>(i);
    }
    return d;
}

grcontext context() {
    grcontext g;
    return g;
}

Pts vertices(const grobject &o) {
    Pts v;
    for (std::size_t i = 0; i < o.pointlistx.size(); ++i)
        v.emplace_back(o.pointlistx[i], o.pointlisty[i]);
    return v;
}

// Shoelace area, positive for a counterclockwise polygon.
double area(const Pts &v) {
    double a = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto &p = v[i], &q = v[(i + 1) % v.size()];
        a += p.first * q.second - q.first * p.second;
    }
    return a / 2;
}

// ---------------------------------------------------------------- hulls

struct HullCase {
    const char *name;
    Pts points;
    bool swap;
    Pts expected; // empty: no hull
};

class ConvexHulls : public testing::TestWithParam<HullCase> {};

TEST_P(ConvexHulls, GiveTheCounterclockwiseHullFromTheLowestPoint) {
    const HullCase &c = GetParam();
    const Tdata d = data(c.points);
    grcontext g = context();
    addconvexhulls(g, d.x, d.y, d.groups, 1, d.colours, c.swap);
    if (c.expected.empty()) {
        EXPECT_TRUE(g.grobjects.empty());
        return;
    }
    ASSERT_EQ(g.grobjects.size(), 1u);
    const grobject &o = g.grobjects[0];
    EXPECT_EQ(o.otyp, otype::Polygon);
    EXPECT_EQ(o.tag, 0);
    EXPECT_EQ(o.Color, d.colours[1]);
    EXPECT_EQ(o.fillColor, 0u);
    EXPECT_FALSE(o.nostroke);
    EXPECT_FALSE(o.force_nofill);
    EXPECT_EQ(vertices(o), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvexHulls,
    testing::Values(
        HullCase{"triangle", {{0, 0}, {1, 1}, {2, 0}}, false, {{0, 0}, {2, 0}, {1, 1}}},
        HullCase{"repeatedpoint", {{0, 0}, {1, 1}, {1, 1}, {2, 0}, {0, 0}}, false, {{0, 0}, {2, 0}, {1, 1}}},
        // Swapped, the points are (0,0), (1,1), (0,2): lowest (0,0), then counterclockwise.
        HullCase{"repeatedswapped", {{0, 0}, {1, 1}, {1, 1}, {2, 0}}, true, {{0, 0}, {1, 1}, {0, 2}}},
        // SciPy 1.x: ConvexHull(P).vertices gives the same cycle (7 0 4 6 3), started at
        // the lowest point, the first of the two with y = 0.
        HullCase{"scipy",
                 {{0, 0}, {1, 3}, {2, 1}, {4, 4}, {5, 0}, {3, 2.5}, {6, 3}, {1.5, 5}},
                 false,
                 {{0, 0}, {5, 0}, {6, 3}, {4, 4}, {1.5, 5}}},
        HullCase{"twopoints", {{0, 0}, {1, 1}}, false, {}},
        // All on one horizontal (vertical, swapped) line: no area, no hull, and no
        // division by the zero height.
        HullCase{"horizontal", {{0, 1}, {2, 1}, {5, 1}, {3, 1}}, false, {}},
        HullCase{"vertical", {{0, 1}, {2, 1}, {5, 1}}, true, {}},
        HullCase{"onepointthrice", {{2, 2}, {2, 2}, {2, 2}}, false, {}}),
    [](const testing::TestParamInfo<HullCase> &i) { return std::string(i.param.name); });

TEST(ConvexHulls, FarFromTheOriginCollinearEdgePointsKeepTheSquare) {
    // A unit square at 1e6 with points on its edges and inside: rounding of
    // the large coordinates must neither drop a corner nor add a bend.
    const double o = 1e6;
    const Tdata d = data({{o + 0.5, o}, {o, o}, {o + 1, o}, {o + 0.3, o + 0.4}, {o + 1, o + 1}, {o, o + 1},
                          {o + 1, o + 0.5}, {o, o + 0.25}});
    grcontext g = context();
    addconvexhulls(g, d.x, d.y, d.groups, 1, d.colours, false);
    ASSERT_EQ(g.grobjects.size(), 1u);
    const Pts v = vertices(g.grobjects[0]);
    EXPECT_NEAR(area(v), 1.0, 1e-6) << "counterclockwise unit square";
    for (const auto &p : v) {
        const bool onedge = p.first == o || p.first == o + 1 || p.second == o || p.second == o + 1;
        EXPECT_TRUE(onedge) << p.first - o << " " << p.second - o;
    }
}

TEST(ConvexHulls, EachGroupGetsItsOwnInTheColourOfItsFirstUsableRow) {
    Tdata d = data({{0, 0}, {9, 9}, {1, 0}, {0, 1}, {5, 5}, {6, 5}, {5, 6}, {7, 7}},
                   {1, 1, 1, 1, 2, 2, 2, MISSING_INT});
    d.y[1] = MISSING; // row 1 takes part in nothing: row 2 gives group 1 its colour
    grcontext g = context();
    addconvexhulls(g, d.x, d.y, d.groups, 2, d.colours, false);
    ASSERT_EQ(g.grobjects.size(), 2u);
    EXPECT_EQ(g.grobjects[0].Color, d.colours[2]);
    EXPECT_EQ(vertices(g.grobjects[0]), (Pts{{1, 0}, {9, 9}, {0, 1}}));
    EXPECT_EQ(g.grobjects[1].Color, d.colours[5]);
    EXPECT_EQ(vertices(g.grobjects[1]), (Pts{{5, 5}, {6, 5}, {5, 6}})) << "row 8 has no group";
}

// ---------------------------------------------------------------- ellipses

TEST(GroupEllipses, AxesAreTheCovarianceEigenvaluesAndTheAngleItsFirstEigenvector) {
    // NumPy 1.x: C = np.cov([1,2,3,4,5], [2,3.5,3,6,5.5]) = [[2.5, 2.375], [2.375, 2.875]];
    // np.linalg.eigh(C) -> w = [0.30511018, 5.06988982]; the eigenvector of 5.0699 at
    // arctan2(v[1,1], v[0,1]) = 0.8247901438920201 rad.
    const Tdata d = data({{1, 2}, {2, 3.5}, {3, 3}, {4, 6}, {5, 5.5}});
    grcontext g = context();
    Tdialogrecorder rec;
    addgroupellipses(g, d.x, d.y, d.groups, d.colours, false);
    ASSERT_EQ(g.grobjects.size(), 1u);
    const grobject &o = g.grobjects[0];
    EXPECT_EQ(o.otyp, otype::Ellipse);
    EXPECT_EQ(o.tag, 0);
    EXPECT_EQ(o.Color, d.colours[1]);
    EXPECT_DOUBLE_EQ(o.x1, 3.0);
    EXPECT_DOUBLE_EQ(o.y1, 4.0);
    EXPECT_NEAR(o.x2, 5.06988982, 1e-8);
    EXPECT_NEAR(o.y2, 0.30511018, 1e-8);
    EXPECT_NEAR(o.r, 0.8247901438920201, 1e-12);
    EXPECT_EQ(o.more().a1, 5.0) << "a confidence ellipse of 5 points";
    EXPECT_TRUE(o.transparent);
    EXPECT_FALSE(o.force_nofill);
    EXPECT_TRUE(rec.shown().empty());

    // Swapped, the major axis is mirrored in the diagonal: pi/2 - angle.
    grcontext s = context();
    addgroupellipses(s, d.x, d.y, d.groups, d.colours, true);
    ASSERT_EQ(s.grobjects.size(), 1u);
    EXPECT_DOUBLE_EQ(s.grobjects[0].x1, 4.0);
    EXPECT_NEAR(s.grobjects[0].r, std::numbers::pi / 2 - 0.8247901438920201, 1e-12);
}

struct DegenerateEllipse {
    const char *name;
    Pts points;
    double angle, major, minor; // hand-worked: variances along the line and across it
};

class GroupEllipsesOnALine : public testing::TestWithParam<DegenerateEllipse> {};

TEST_P(GroupEllipsesOnALine, AreDecidedInClosedFormWithoutADialog) {
    const DegenerateEllipse &c = GetParam();
    const Tdata d = data(c.points);
    grcontext g = context();
    Tdialogrecorder rec;
    addgroupellipses(g, d.x, d.y, d.groups, d.colours, false);
    EXPECT_TRUE(rec.shown().empty());
    ASSERT_EQ(g.grobjects.size(), 1u);
    EXPECT_NEAR(g.grobjects[0].r, c.angle, 1e-12);
    EXPECT_NEAR(g.grobjects[0].x2, c.major, 1e-12);
    EXPECT_NEAR(g.grobjects[0].y2, c.minor, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupEllipsesOnALine,
    testing::Values(
        // Slope 1: all four covariance entries are 1; variance along the line 2.
        DegenerateEllipse{"slopeone", {{0, 0}, {1, 1}, {2, 2}}, std::numbers::pi / 4, 2.0, 0.0},
        DegenerateEllipse{"horizontal", {{0, 5}, {1, 5}, {2, 5}}, 0.0, 1.0, 0.0},
        DegenerateEllipse{"vertical", {{3, 0}, {3, 2}, {3, 4}}, std::numbers::pi / 2, 4.0, 0.0}),
    [](const testing::TestParamInfo<DegenerateEllipse> &i) { return std::string(i.param.name); });

TEST(GroupEllipses, SmallOrPointlikeGroupsGetNone) {
    // Group 1: two points; group 2: three equal points; group 3: three points
    // of which one has a missing x; group 4: a proper triangle.
    Tdata d = data({{0, 0}, {1, 1}, {2, 2}, {2, 2}, {2, 2}, {0, 0}, {1, 0}, {0, 1}, {4, 4}, {5, 4}, {4, 5}},
                   {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
    d.x[6] = MISSING;
    grcontext g = context();
    addgroupellipses(g, d.x, d.y, d.groups, d.colours, false);
    ASSERT_EQ(g.grobjects.size(), 1u);
    EXPECT_EQ(g.grobjects[0].Color, d.colours[9]);
}

// ---------------------------------------------------------------- labels

TEST(GroupLabels, SitAtTheCentroidOfEachGroupInRed) {
    Tdata d = data({{0, 0}, {2, 4}, {10, 10}, {3, 3}, {7, 7}}, {1, 1, 2, MISSING_INT, 2});
    d.y[3] = MISSING;
    grcontext g = context();
    addgrouplabels(g, d.x, d.y, d.groups, {"alpha", "beta", "gamma"}, false);
    ASSERT_EQ(g.grobjects.size(), 2u) << "no label for the '?' row, none for an empty group";
    EXPECT_EQ(g.grobjects[0].otyp, otype::TxtCenter);
    EXPECT_EQ(g.grobjects[0].text, "alpha");
    EXPECT_DOUBLE_EQ(g.grobjects[0].x1, 1.0);
    EXPECT_DOUBLE_EQ(g.grobjects[0].y1, 2.0);
    EXPECT_EQ(g.grobjects[0].tag, 3);
    EXPECT_EQ(g.grobjects[0].Color, 0xFFFF0000u);
    EXPECT_TRUE(g.grobjects[0].visible);
    EXPECT_EQ(g.grobjects[1].text, "beta") << "row 3 left out";
    EXPECT_DOUBLE_EQ(g.grobjects[1].x1, 7.0);
    EXPECT_DOUBLE_EQ(g.grobjects[1].y1, 7.0);
}

// ---------------------------------------------------------------- spanning tree

double treeweight(const grcontext &g) {
    double w = 0;
    for (const grobject &o : g.grobjects)
        w += std::hypot(o.x2 - o.x1, o.y2 - o.y1);
    return w;
}

TEST(SpanningTree, JoinsThePointsWithTheLightestEdges) {
    {
        const Tdata d = data({{0, 0}, {3, 0}, {0, 4}});
        grcontext g = context();
        addmst(g, d.x, d.y, 3, false);
        ASSERT_EQ(g.grobjects.size(), 2u);
        for (const grobject &o : g.grobjects) {
            EXPECT_EQ(o.otyp, otype::Line);
            EXPECT_EQ(o.tag, 1);
            EXPECT_EQ(o.Color, 0xFF808080u);
            EXPECT_EQ(o.width, -1);
        }
        EXPECT_DOUBLE_EQ(treeweight(g), 7.0) << "the edges of weight 3 and 4";
    }
    {
        // SciPy 1.x: minimum_spanning_tree(distance_matrix(P, P)).sum() = 15.36307051624961
        const Tdata d = data({{0, 0}, {1, 3}, {2, 1}, {4, 4}, {5, 0}, {3, 2.5}, {6, 3}, {1.5, 5}});
        grcontext g = context();
        addmst(g, d.x, d.y, 8, false);
        EXPECT_EQ(g.grobjects.size(), 7u);
        EXPECT_NEAR(treeweight(g), 15.36307051624961, 1e-12);
    }
}

TEST(SpanningTree, FewerThanTwoUsablePointsAddNothing) {
    Tdata d = data({{0, 0}, {1, 1}, {2, 2}});
    d.y[2] = MISSING;
    d.x[3] = MISSING;
    grcontext g = context();
    addmst(g, d.x, d.y, 3, false);
    EXPECT_TRUE(g.grobjects.empty());
    addmst(g, d.x, d.y, 0, false);
    EXPECT_TRUE(g.grobjects.empty());
}

TEST(SpanningTree, SortedEdgesAreAscendingRowsKeptWhole) {
    const std::vector<double> weights{5, 1, 4, 1, 3, 9, 2, 6, 0.5};
    const int n = static_cast<int>(weights.size());
    TarrayDD e(n, 3);
    for (int i = 0; i < n; ++i) {
        e[i][0] = i;
        e[i][1] = 10 * i;
        e[i][2] = weights[static_cast<std::size_t>(i)];
    }
    sortedges(n, e);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            EXPECT_LE(e[i - 1][2], e[i][2]);
        }
        const int from = static_cast<int>(e[i][0]);
        EXPECT_EQ(e[i][1], 10 * from);
        EXPECT_EQ(e[i][2], weights[static_cast<std::size_t>(from)]);
    }
}

TEST(SpanningTree, KruskalFillsTheForestAndTheTreeRows) {
    // Four points on a line at 0, 1, 3, 6: the tree is the three gaps.
    const double pos[] = {0, 1, 3, 6};
    TarrayDD dist(4, 4);
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            dist[j][k] = std::fabs(pos[j] - pos[k]);
    TarrayE parent(4);
    TarrayDD edges(6, 3), tree(3, 3);
    minspantree(4, 6, parent, dist, edges, tree);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(findcomponent(k, parent), 0) << "one tree";
    const double expected[3][3] = {{0, 1, 1}, {1, 2, 2}, {2, 3, 3}};
    for (int t = 0; t < 3; ++t)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(tree[t][c], expected[t][c]) << t << "," << c;
}

// ---- Prim on the fly ----------------------------------------------------------

// Kruskal's rows for the same points, from the full distance matrix.
std::vector<Ttreeedge> kruskal(const std::vector<double> &x, const std::vector<double> &y) {
    const int n = static_cast<int>(x.size());
    TarrayDD dist(n, n);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            dist[j][k] = std::hypot(x[static_cast<std::size_t>(j)] - x[static_cast<std::size_t>(k)],
                                    y[static_cast<std::size_t>(j)] - y[static_cast<std::size_t>(k)]);
    const int m = n * (n - 1) / 2;
    TarrayE parent(n);
    TarrayDD edges(std::max(m, 1), 3), tree(std::max(n - 1, 1), 3);
    minspantree(n, m, parent, dist, edges, tree);
    std::vector<Ttreeedge> out;
    for (int t = 0; t < n - 1; ++t)
        out.push_back({static_cast<int>(tree[t][0]), static_cast<int>(tree[t][1]), tree[t][2]});
    return out;
}

struct Primcase {
    const char *name;
    int n;
    double scale; // coordinates uniform in 0..scale
    unsigned seed;
};

class PrimTree : public ::testing::TestWithParam<Primcase> {};

// Random points have distinct distances, so the minimal spanning tree is
// unique: Prim's edges, shortest first, are Kruskal's rows exactly.
TEST_P(PrimTree, GivesKruskalsRows) {
    const Primcase &c = GetParam();
    std::mt19937_64 rng(c.seed);
    std::uniform_real_distribution<double> u(0, c.scale);
    std::vector<double> x, y;
    for (int i = 0; i < c.n; ++i) {
        x.push_back(u(rng));
        y.push_back(u(rng));
    }
    const std::vector<Ttreeedge> prim = primspantree(x, y), expected = kruskal(x, y);
    ASSERT_EQ(prim.size(), expected.size());
    for (std::size_t t = 0; t < prim.size(); ++t) {
        EXPECT_EQ(prim[t].from, expected[t].from) << t;
        EXPECT_EQ(prim[t].to, expected[t].to) << t;
        EXPECT_EQ(prim[t].weight, expected[t].weight) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PrimTree,
                         ::testing::Values(Primcase{"two", 2, 1, 1}, Primcase{"three", 3, 1, 2},
                                           Primcase{"fifty", 50, 10, 3}, Primcase{"three_hundred", 300, 1, 4},
                                           // squares of 1e200 would overflow, of 1e-200 underflow
                                           Primcase{"huge", 60, 1e200, 5}, Primcase{"tiny", 60, 1e-200, 6},
                                           Primcase{"subnormal", 40, 1e-310, 7}),
                         [](const auto &info) { return std::string(info.param.name); });

// Joins every point: the union of the edges is one component.
bool spansall(const std::vector<Ttreeedge> &tree, std::size_t n) {
    std::vector<std::size_t> root(n);
    for (std::size_t i = 0; i < n; ++i)
        root[i] = i;
    auto find = [&](std::size_t i) {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    for (const Ttreeedge &e : tree)
        root[find(static_cast<std::size_t>(e.from))] = find(static_cast<std::size_t>(e.to));
    for (std::size_t i = 1; i < n; ++i)
        if (find(i) != find(0))
            return false;
    return true;
}

TEST(PrimTree, APointWithoutAFiniteCoordinateStillJoins) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> x{0, 3, inf, 0, std::nan("")}, y{0, 0, 1, 4, 2};
    const std::vector<Ttreeedge> tree = primspantree(x, y);
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_TRUE(spansall(tree, 5));
    // the finite points by their own edges of 3 and 4, first
    EXPECT_EQ(tree[0].weight, 3);
    EXPECT_EQ(tree[1].weight, 4);
    EXPECT_TRUE(primspantree({1}, {1}).empty());
    EXPECT_TRUE(primspantree({}, {}).empty());
}

// 10,000 points on a unit grid, the size whose distance matrix and edge list
// took about 2 GB: every spanning tree of them has edges of length 1 at
// least, so the minimal one weighs 9,999.
TEST(SpanningTree, TenThousandPointsInLinearMemory) {
    constexpr int side = 100, n = side * side;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 0; i < n; ++i) {
        x[i + 1] = i % side;
        y[i + 1] = i / side;
    }
    grcontext g = context();
    addmst(g, x, y, n, false);
    ASSERT_EQ(g.grobjects.size(), static_cast<std::size_t>(n - 1));
    EXPECT_EQ(treeweight(g), n - 1);
}

} // namespace
