// Orientations on the sphere: the projections against the textbook radii,
// the data formats, the mean direction, tensor and Bingham test against
// numpy and scipy, great circles against the exact Wulff circle, the Kamb
// grid against an independent numpy script (gen_spherical_reference.py,
// run once, its output in spherical_reference.inc), and the contour
// tracer and its clipping against hand-worked cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numlib/arrays.h"
#include "platform/numformat.h"
#include "spatial/spherical.h"
#include "support/near.h"

using namespace spherical;

namespace {

#include "spherical_reference.inc"

constexpr double rad = std::numbers::pi / 180;

std::pair<double, double> projected(double e, double d, Tformat f, Tprojection p) {
    const Tdatum t = makedatum(e, d, f);
    double x = 0, y = 0;
    EXPECT_TRUE(SphereProject2(t.v.x, t.v.y, t.v.z, x, y, p));
    return {90 * x, 90 * y};
}

// The textbook radii of a line of plunge p on a net of radius 90.
double schmidt(double p) { return 90 * std::sqrt(2.0) * std::sin((90 - p) / 2 * rad); }
double wulff(double p) { return 90 * std::tan((90 - p) / 2 * rad); }

struct Tprojcase {
    double trend, plunge;     // as typed ("Trend, plunge")
    double shownt, shownp;    // the direction drawn: the antipode of an upward line
};

TEST(SphericalProjection, LinesLandAtTheirTextbookRadii) {
    const std::vector<Tprojcase> cases = {
        {90, 0, 90, 0},       // on the primitive, east
        {0, 90, 0, 90},       // the centre
        {45, 30, 45, 30},     //
        {300, 60, 300, 60},   //
        {200, -30, 20, 30},   // upward: its antipode
        {135, -90, 0, 90},    // straight up: the centre
        {270, 10, 270, 10},   //
    };
    for (const auto &c : cases)
        for (Tprojection p : {Tprojection::equalarea, Tprojection::equalangle}) {
            const auto [x, y] = projected(c.trend, c.plunge, Tformat::trendplunge, p);
            const double r = p == Tprojection::equalarea ? schmidt(c.shownp) : wulff(c.shownp);
            EXPECT_NEAR(x, r * std::sin(c.shownt * rad), 1e-12) << c.trend << " " << c.plunge;
            EXPECT_NEAR(y, r * std::cos(c.shownt * rad), 1e-12) << c.trend << " " << c.plunge;
        }
    EXPECT_NEAR(projected(90, 0, Tformat::trendplunge, Tprojection::equalarea).first, 90, 1e-12);
    double x = 5, y = 5;
    EXPECT_FALSE(SphereProject2(NAN, 0, 1, x, y, Tprojection::equalarea));
    EXPECT_EQ(x, 5);
}

TEST(SphericalProjection, PlaneFormatsGiveThePoleAndAgree) {
    // Dip direction 120, dip 30 and its right-hand strike 30, dip 30 are one
    // plane; its pole is the line of trend 300, plunge 60.
    for (Tprojection p : {Tprojection::equalarea, Tprojection::equalangle}) {
        const auto a = projected(120, 30, Tformat::dipazimdip, p);
        const auto b = projected(30, 30, Tformat::strikedip, p);
        const auto pole = projected(300, 60, Tformat::trendplunge, p);
        EXPECT_NEAR(a.first, b.first, 1e-12);
        EXPECT_NEAR(a.second, b.second, 1e-12);
        EXPECT_NEAR(a.first, pole.first, 1e-12);
        EXPECT_NEAR(a.second, pole.second, 1e-12);
        const Tpolyline ga = greatcircle(makedatum(120, 30, Tformat::dipazimdip), p, 90);
        const Tpolyline gb = greatcircle(makedatum(30, 30, Tformat::strikedip), p, 90);
        for (std::size_t k = 0; k < ga.x.size(); ++k) {
            EXPECT_NEAR(ga.x[k], gb.x[k], 1e-9);
            EXPECT_NEAR(ga.y[k], gb.y[k], 1e-9);
        }
    }
    // A strike below 270 wraps the great circle's azimuth: strike 300 is dip
    // direction 30, whose circle is turned by 120.
    EXPECT_DOUBLE_EQ(makedatum(300, 40, Tformat::strikedip).planeazimuth, 120);
    EXPECT_DOUBLE_EQ(makedatum(30, 40, Tformat::dipazimdip).planeazimuth, 120);
}

TEST(SphericalProjection, InverseProjectionUndoesTheProjection) {
    std::mt19937 gen(7);
    std::normal_distribution<double> z;
    for (Tprojection p : {Tprojection::equalarea, Tprojection::equalangle})
        for (int k = 0; k < 200; ++k) {
            Tvec3 v{z(gen), z(gen), -std::fabs(z(gen))}; // lower hemisphere
            const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            v = {v.x / n, v.y / n, v.z / n};
            double x = 0, y = 0;
            SphereProject2(v.x, v.y, v.z, x, y, p);
            EXPECT_LE(x * x + y * y, 1 + 1e-12);
            const Tvec3 b = SphereBProject(x, y, p);
            EXPECT_NEAR(b.x, v.x, 1e-12);
            EXPECT_NEAR(b.y, v.y, 1e-12);
            EXPECT_NEAR(b.z, v.z, 1e-12);
        }
}

// The statistics of lines typed as "Trend, plunge".
Tsphstat stats(const std::vector<double> &t, const std::vector<double> &p) {
    std::vector<std::array<double, 2>> a;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Tdatum d = makedatum(t[i], p[i], Tformat::trendplunge);
        a.push_back({d.colatitude, d.azimuth});
    }
    return sphstat(a);
}

struct Tstatcase {
    const char *name;
    const std::vector<double> &trend, &plunge, &expected;
    bool sstarshown;
};

TEST(SphericalStatistics, MeanTensorAndBinghamAgainstNumpy) {
    // expected: mean trend, plunge; tensor xx, xy, xz, yy, yz, zz (north,
    // east, up); eigenvalues descending; S, S*, p = chi2.sf(X, 5).
    const std::vector<Tstatcase> cases = {
        {"12 spread: S* used", spread_trend, spread_plunge, spread_expected, true},
        {"12 clustered, two upward: S > 30", clustered_trend, clustered_plunge, clustered_expected, false},
        {"60 spread: n > 50, S used", many_trend, many_plunge, many_expected, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Tsphstat s = stats(c.trend, c.plunge);
        const std::vector<double> &e = c.expected;
        ASSERT_EQ(s.ifault, 0);
        EXPECT_NEAR(s.azimuth / rad, e[0], 1e-9);
        EXPECT_NEAR(s.colatitude / rad - 90, e[1], 1e-9);
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(s.t[k], e[2 + k], 1e-14) << k;
        const Tbingham b = binghamtest(s.t, static_cast<int>(c.trend.size()));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(b.eigenvalues[k], e[8 + k], 1e-13) << k;
        EXPECT_TRUE(near(b.S, e[11], 1e-10, 1e-12));
        EXPECT_TRUE(near(b.Sstar, e[12], 1e-10, 1e-12));
        EXPECT_EQ(b.sstarshown, c.sstarshown);
        EXPECT_TRUE(near(b.p, e[13], 1e-6, 1e-12));
    }
}

// A tensor that is not finite defeats the decomposition: no statistic, no p,
// rather than figures computed from an unfinished decomposition.
TEST(SphericalStatistics, FailedDecompositionGivesNoTest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Tbingham b = binghamtest({nan, 0, 0, 0.5, 0, 0.5}, 10);
    EXPECT_EQ(b.S, MISSING);
    EXPECT_EQ(b.Sstar, MISSING);
    EXPECT_EQ(b.p, MISSING);
    EXPECT_FALSE(b.sstarshown);
    for (double l : b.eigenvalues)
        EXPECT_EQ(l, MISSING);
}

TEST(SphericalStatistics, ZeroResultantHasNoMeanButATest) {
    // Two horizontal lines of opposite trend: T = diag(1, 0, 0), S = 10,
    // S* = 11.392668178382463, p = scipy chi2.sf(S*, 5) = 0.044127018931492734.
    const Tsphstat s = stats({0, 180}, {0, 0});
    EXPECT_EQ(s.ifault, 1);
    EXPECT_EQ(meanlabel(s, Tformat::trendplunge), "N/A");
    const Tbingham b = binghamtest(s.t, 2);
    EXPECT_NEAR(b.S, 10, 1e-12);
    EXPECT_NEAR(b.Sstar, 11.392668178382463, 1e-12);
    EXPECT_TRUE(near(b.p, 0.044127018931492734, 1e-6, 0));
    // A single straight-down line: colatitude pi, azimuth 0.
    const Tsphstat down = stats({123}, {90});
    EXPECT_EQ(down.ifault, 0);
    EXPECT_DOUBLE_EQ(down.colatitude, std::numbers::pi);
    EXPECT_EQ(down.azimuth, 0);
    EXPECT_EQ(sphstat({}).ifault, 2);
}

TEST(SphericalStatistics, MeanLabelShowsTwoDecimalsAndAzimuthsInOneTurn) {
    struct Tcase {
        double x;
        bool azimuth;
        const char *text;
    };
    // Two decimals, not three significant digits (128.27 is not "128.0");
    // azimuths taken into [0, 360), a strike of -59.9 being 300.1.
    for (const Tcase &c : std::vector<Tcase>{{128.2712, true, "128.27"},
                                             {12.345, false, "12.35"},
                                             {-59.9, true, "300.10"},
                                             {-59.9, false, "-59.90"},
                                             {359.996, true, "0.00"},
                                             {720.5, true, "0.50"},
                                             {-0.001, true, "0.00"},
                                             {-0.001, false, "0.00"},
                                             {-0.006, true, "359.99"},
                                             {0.04, false, "0.04"}})
        EXPECT_EQ(meandegrees(c.x, c.azimuth), c.text) << c.x;
    setdecimalseparator('.');
    // Mean of poles of dip direction 40..60, dip 30: azimuth 50, colatitude
    // near 30. "Dip azim, dip" shows dip direction and dip; the right-hand
    // strike is 90 less, taken into [0, 360).
    Tsphstat s;
    s.colatitude = 30.04 * rad;
    s.azimuth = 50.01 * rad;
    EXPECT_EQ(meanlabel(s, Tformat::dipazimdip), "50.01; 30.04");
    EXPECT_EQ(meanlabel(s, Tformat::strikedip), "320.01; 30.04");
    EXPECT_EQ(meanlabel(s, Tformat::trendplunge), "50.01; -59.96");
    s.azimuth = 212.34 * rad;
    s.colatitude = 135.55 * rad;
    EXPECT_EQ(meanlabel(s, Tformat::trendplunge), "212.34; 45.55");
    setdecimalseparator(',');
    EXPECT_EQ(meanlabel(s, Tformat::trendplunge), "212,34; 45,55");
    setdecimalseparator('.');
}

// The direction of the net's point (x, y) under the equal-angle projection.
Tvec3 wulffback(double x, double y) { return SphereBProject(x / 90, y / 90, Tprojection::equalangle); }

TEST(SphericalGreatCircles, ArcPointsLieOnTheWulffCircle) {
    struct Tcase {
        double e, d;
        Tformat f;
    };
    // Each point turned back into a direction is normal to the plane's pole:
    // for planes the upward normal, for lines the line itself.
    for (const Tcase &c : std::vector<Tcase>{{120, 30, Tformat::dipazimdip},
                                             {30, 30, Tformat::strikedip},
                                             {300, 75, Tformat::strikedip},
                                             {10, 0, Tformat::dipazimdip},
                                             {200, 89.9999, Tformat::dipazimdip},
                                             {45, 30, Tformat::trendplunge},
                                             {250, 89, Tformat::trendplunge},
                                             {0, 90, Tformat::trendplunge}}) {
        const Tdatum d = makedatum(c.e, c.d, c.f);
        const Tpolyline g = greatcircle(d, Tprojection::equalangle, 90);
        ASSERT_EQ(g.x.size(), 61u);
        for (std::size_t k = 0; k < 61; ++k) {
            const Tvec3 v = wulffback(g.x[k], g.y[k]);
            EXPECT_NEAR(v.x * d.v.x + v.y * d.v.y + v.z * d.v.z, 0, 1e-9) << c.e << " " << c.d << " " << k;
            EXPECT_LE(std::hypot(g.x[k], g.y[k]), 90 + 1e-9);
        }
        // Its ends are the two ends of the strike on the primitive.
        EXPECT_NEAR(std::hypot(g.x[0], g.y[0]), 90, 1e-9);
        EXPECT_NEAR(std::hypot(g.x[60], g.y[60]), 90, 1e-9);
    }
}

TEST(SphericalGreatCircles, AVerticalPlaneIsTheStrikeDiameter) {
    // Dip direction 120, dip 90: strike 30/210. Its points lie on the line
    // through the centre along the strike, from one end of the net to the
    // other, in both projections; a horizontal line (trend 300) has the
    // same plane as its normal.
    for (Tprojection p : {Tprojection::equalarea, Tprojection::equalangle})
        for (const Tdatum &d : {makedatum(120, 90, Tformat::dipazimdip), makedatum(300, 0, Tformat::trendplunge)}) {
            const Tpolyline g = greatcircle(d, p, 90);
            ASSERT_EQ(g.x.size(), 61u);
            for (std::size_t k = 0; k < 61; ++k) {
                // across the strike direction (sin 30, cos 30): nothing
                EXPECT_NEAR(g.x[k] * std::cos(30 * rad) - g.y[k] * std::sin(30 * rad), 0, 1e-9);
                EXPECT_TRUE(std::isfinite(g.x[k]) && std::isfinite(g.y[k]));
            }
            EXPECT_NEAR(std::hypot(g.x[0], g.y[0]), 90, 1e-9);
            EXPECT_NEAR(std::hypot(g.x[30], g.y[30]), 0, 1e-9);
            EXPECT_NEAR(std::hypot(g.x[60], g.y[60]), 90, 1e-9);
        }
}

std::vector<Tvec3> vectors(const std::vector<double> &t, const std::vector<double> &p) {
    std::vector<Tvec3> v;
    for (std::size_t i = 0; i < t.size(); ++i)
        v.push_back(makedatum(t[i], p[i], Tformat::trendplunge).v);
    return v;
}

struct Tkambcase {
    Tprojection proj;
    Tsmoothing smooth;
    const std::vector<double> &grid7, &grid70;
};

TEST(SphericalKamb, GridAgainstNumpy) {
    const std::vector<Tkambcase> cases = {
        {Tprojection::equalarea, Tsmoothing::inversearea, kamb7_p1_s1, kamb70_p1_s1},
        {Tprojection::equalarea, Tsmoothing::inverseareasquared, kamb7_p1_s2, kamb70_p1_s2},
        {Tprojection::equalarea, Tsmoothing::exponential, kamb7_p1_s3, kamb70_p1_s3},
        {Tprojection::equalangle, Tsmoothing::inversearea, kamb7_p2_s1, kamb70_p2_s1},
        {Tprojection::equalangle, Tsmoothing::inverseareasquared, kamb7_p2_s2, kamb70_p2_s2},
        {Tprojection::equalangle, Tsmoothing::exponential, kamb7_p2_s3, kamb70_p2_s3},
    };
    const std::vector<Tvec3> data = vectors(clustered_trend, clustered_plunge);
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.proj) * 10 + static_cast<int>(c.smooth));
        // Every node of a 7 x 7 grid: the centre, the primitive, the corners
        // beyond it.
        const Tkambgrid g7 = GridKamb(data, 3.0, 7, c.proj, c.smooth);
        ASSERT_EQ(g7.values.size(), 49u);
        for (std::size_t k = 0; k < 49; ++k)
            EXPECT_TRUE(near(g7.values[k], c.grid7[k], 1e-12, 1e-12)) << k;
        // The window's 70 x 70: extremes and two nodes in the cluster.
        const Tkambgrid g = GridKamb(data, 3.0, 70, c.proj, c.smooth);
        EXPECT_TRUE(near(g.zmin, c.grid70[0], 1e-12, 1e-12));
        EXPECT_TRUE(near(g.zmax, c.grid70[1], 1e-12, 1e-12));
        EXPECT_TRUE(near(g.at(46, 49), c.grid70[2], 1e-12, 1e-12));
        EXPECT_TRUE(near(g.at(40, 40), c.grid70[3], 1e-12, 1e-12));
        // The nodes shared among threads give the grid of one thread.
        EXPECT_EQ(GridKamb(data, 3.0, 70, c.proj, c.smooth, 1).values,
                  GridKamb(data, 3.0, 70, c.proj, c.smooth, 5).values);
    }
}

TEST(SphericalKamb, UniformAxesSitNearThreeStandardDeviations) {
    // N uniform axes: each node's expected sum is N A, so the nodes inside
    // the net average (N A - 0.5)/c = 2.833 for N = 10^4 (an R simulation
    // gave 2.836); the nodes' values have standard deviation about 1 and
    // some 3,800 of them are inside: 0.07 is over 4 standard errors.
    std::mt19937 gen(11);
    std::normal_distribution<double> z;
    std::vector<Tvec3> data(10000);
    for (Tvec3 &v : data) {
        v = {z(gen), z(gen), z(gen)};
        const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        v = {v.x / n, v.y / n, v.z / n};
    }
    const Tkambgrid g = GridKamb(data, 3.0, 70, Tprojection::equalarea, Tsmoothing::inversearea);
    const double A = 9.0 / 10009, c = std::sqrt(10000 * A * (1 - A));
    EXPECT_NEAR(g.A, A, 1e-15);
    EXPECT_NEAR(g.c, c, 1e-12);
    double sum = 0;
    int inside = 0;
    const double h = 2.0 / 69;
    for (int i = 0; i < 70; ++i)
        for (int j = 0; j < 70; ++j) {
            const double x = -1 + i * h, y = -1 + j * h;
            if (x * x + y * y <= 1) {
                sum += g.at(i, j);
                ++inside;
            }
        }
    EXPECT_NEAR((10000 * A - 0.5) / c, 2.833, 0.001);
    EXPECT_NEAR(sum / inside, 2.833, 0.07);
}

TEST(SphericalKamb, TwoDataWidenTheConeAndExponentialCountsAll) {
    // A = 9/11; a node far from both data counts nothing with the cone
    // smoothings but something with the exponential one.
    const std::vector<Tvec3> two = vectors({0, 10}, {90, 85});
    const Tkambgrid g = GridKamb(two, 3.0, 70, Tprojection::equalarea, Tsmoothing::inversearea);
    EXPECT_NEAR(g.A, 9.0 / 11, 1e-15);
    EXPECT_NEAR(g.c, std::sqrt(2 * (9.0 / 11) * (2.0 / 11)), 1e-15);
    // Node (0, 35) is on the primitive to the west, 90 degrees from the
    // first datum: |cos| < t = 2/11 for both.
    EXPECT_NEAR(g.at(0, 35), -0.5 / g.c, 1e-12);
    const Tkambgrid e = GridKamb(two, 3.0, 70, Tprojection::equalarea, Tsmoothing::exponential);
    EXPECT_GT(e.at(0, 35), -0.5 / e.c);
    // Five positions below zMax + 0.000001 from 2 in steps of 2.
    EXPECT_EQ(contourlevels(1.9999, 2, 2), std::vector<double>{});
    EXPECT_EQ(contourlevels(5.9999995, 2, 2), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(contourlevels(5.99, 2, 2), (std::vector<double>{2, 4}));
}

// A one-cell grid of corner values z1 (lower left), z2, z3, z4 over the unit
// square.
Tkambgrid cell(double z1, double z2, double z3, double z4) {
    Tkambgrid g;
    g.ngrid = 2;
    g.values = {z1, z4, z2, z3}; // (i, j) at 2 i + j
    return g;
}

TEST(SphericalContours, CellsCrossedAsTheRulesSay) {
    struct Tcase {
        const char *what;
        std::array<double, 4> z;
        std::vector<Tsegment> want;
    };
    const std::vector<Tcase> cases = {
        {"bottom and right", {1, 3, 1, 1}, {{0.5, 0, 1, 0.5}}},
        {"left and right", {1, 1, 3, 3}, {{1, 0.5, 0, 0.5}}},
        {"nothing above", {1, 1, 1, 1}, {}},
        // A corner at the level counts on the edge that starts there only:
        // z1 = 2 crosses the bottom edge at its start, not the left one that
        // ends there; with the top crossed too, one segment.
        {"corner at the level", {2, 3, 3, 1}, {{0, 0, 0.5, 1}}},
        {"corner at the level, alone", {2, 1, 1, 1}, {}},
        // Saddles (corners 1 and 3 above the level): the pair of segments of
        // the shorter total length, p2-p3 and p1-p4 on a tie.
        {"saddle, a tie", {3, 1, 3, 1}, {{1, 0.5, 0.5, 1}, {0.5, 0, 0, 0.5}}},
        {"saddle cutting off corners 1 and 3",
         {2.2, 0, 2.2, 0},
         {{1, 10.0 / 11, 10.0 / 11, 1}, {1.0 / 11, 0, 0, 1.0 / 11}}},
        {"saddle cutting off corners 2 and 4",
         {3, 1.9, 3, 1.9},
         {{10.0 / 11, 0, 1, 1.0 / 11}, {1.0 / 11, 1, 0, 10.0 / 11}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Tsegment> got = ContourGrid(cell(c.z[0], c.z[1], c.z[2], c.z[3]), 0, 0, 1, 1, 2);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x1, c.want[k].x1, 1e-12);
            EXPECT_NEAR(got[k].y1, c.want[k].y1, 1e-12);
            EXPECT_NEAR(got[k].x2, c.want[k].x2, 1e-12);
            EXPECT_NEAR(got[k].y2, c.want[k].y2, 1e-12);
        }
    }
}

TEST(SphericalContours, ClippedToThePrimitive) {
    struct Tcase {
        const char *what;
        Tsegment s;
        bool kept;
        Tsegment want;
    };
    const double r = 90;
    const double c45 = 90 / std::sqrt(2.0);
    const std::vector<Tcase> cases = {
        {"inside", {0, 0, 10, 20}, true, {0, 0, 10, 20}},
        {"out through the east", {80, 0, 100, 0}, true, {80, 0, 90, 0}},
        {"in from the north", {0, 120, 0, 60}, true, {0, 90, 0, 60}},
        {"across", {-100, 0, 100, 0}, true, {-90, 0, 90, 0}},
        {"along a diagonal, out", {50, 50, 80, 80}, true, {50, 50, c45, c45}},
        {"beyond one side", {95, -10, 100, 10}, false, {}},
        {"outside in the corner", {80, 95, 95, 80}, false, {}},
        {"the line meets it, the segment stops short", {-200, 0, -100, 0}, false, {}},
        {"tangent", {-10, 90, 10, 90}, false, {}},
        {"a point", {100, 100, 100, 100}, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Tsegment s = c.s;
        ASSERT_EQ(ClipLineCircle(s, r), c.kept);
        if (!c.kept)
            continue;
        EXPECT_NEAR(s.x1, c.want.x1, 1e-9);
        EXPECT_NEAR(s.y1, c.want.y1, 1e-9);
        EXPECT_NEAR(s.x2, c.want.x2, 1e-9);
        EXPECT_NEAR(s.y2, c.want.y2, 1e-9);
    }
    // Every contour segment of a real grid, clipped, ends inside the net or
    // on the primitive to 1e-9.
    const Tkambgrid g = GridKamb(vectors(clustered_trend, clustered_plunge), 3.0, 70, Tprojection::equalarea,
                                 Tsmoothing::exponential);
    int onprimitive = 0;
    for (double level : contourlevels(g.zmax, 2, 2))
        for (Tsegment s : ContourGrid(g, -90, -90, 90, 90, level))
            if (ClipLineCircle(s, r))
                for (double d : {std::hypot(s.x1, s.y1), std::hypot(s.x2, s.y2)}) {
                    EXPECT_LE(d, r + 1e-9);
                    onprimitive += std::fabs(d - r) < 1e-9;
                }
    EXPECT_GT(onprimitive, 0); // the cluster's upward lines reach the edge
}

} // namespace
