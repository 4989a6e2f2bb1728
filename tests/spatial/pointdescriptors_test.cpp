// The point pattern descriptors: nearest neighbours, quadrat counts, the
// Moran's I correlogram and point alignments, against R (spatstat, vegan and
// spdep, and short scripts of the published formulas in
// gen_pointdescriptors_reference.R, run once, values pasted with their calls) and
// hand-made patterns whose answers are known exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "platform/rtlrandom.h"
#include "spatial/alignments.h"
#include "spatial/nearestneighbour.h"
#include "spatial/quadratcounts.h"
#include "spatial/spatialautocorr.h"
#include "support/stophooks.h"

namespace {

TarrayE vec(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

// Ten points in [0.3, 4.8] x [0.2, 4.4].
const std::vector<double> px{0.3, 1.7, 2.2, 3.9, 4.1, 0.8, 2.9, 3.3, 1.1, 4.8};
const std::vector<double> py{0.5, 0.2, 1.9, 0.7, 3.6, 2.8, 4.4, 2.5, 4.0, 1.8};

// ---- Nearest neighbours

TEST(NearestNeighbours, DistancesAndHullAreaAgreeWithSpatstat) {
    // nndist(X) and area(convexhull.xy(x, y)), X = ppp(x, y, owin(range(x), range(y))).
    const double nnd[] = {1.4317821063276353, 1.4317821063276353, 1.2529964086141665, 1.4212670403551895,
                          1.3601470508735443, 1.2369316876852983, 1.4422205101855956, 1.2529964086141665,
                          1.2369316876852983, 1.4212670403551895};
    const Tnnresult r = nearestneighbours(vec(px), vec(py), 10, Tnnarea::rectangle, Tnnedge::none);
    ASSERT_FALSE(r.zeroarea);
    for (int i = 1; i <= 10; ++i)
        EXPECT_NEAR(r.nndists[i], nnd[i - 1], 1e-12) << i;
    EXPECT_NEAR(convexarea(vec(px), vec(py)), 13.49, 1e-12);
}

TEST(NearestNeighbours, WrapAroundIsTheTorusOfTheBoundingBox) {
    // Row minima of pairdist(X, periodic = TRUE), the window being the data's range.
    const double wrap[] = {0.92195444572928864, 0.72111025509279791, 1.25299640861416650, 0.92195444572928864,
                           1.30384048104052996, 1.11803398874989468, 1.11803398874989490, 1.25299640861416650,
                           0.72111025509279791, 1.11803398874989468};
    const Tnnresult r = nearestneighbours(vec(px), vec(py), 10, Tnnarea::hull, Tnnedge::wraparound);
    for (int i = 1; i <= 10; ++i)
        EXPECT_NEAR(r.nndists[i], wrap[i - 1], 1e-12) << i;
    // Hull area with wrap-around: Z and p by the window's formulas in R
    // (2 pnorm(-|Z|)); erfcomp is good to about 1e-7 relative.
    EXPECT_NEAR(r.dmean, 1.0450064666162719, 1e-12);
    EXPECT_NEAR(r.delta, 0.58073229632938439, 1e-12);
    EXPECT_NEAR(r.Z, 4.8364507183927667, 1e-10);
    EXPECT_NEAR(r.p, 1.3217802400340481e-06, 1e-12);
}

TEST(NearestNeighbours, RectangleStatisticsAgreeWithClarkEvans) {
    // clarkevans(X, correction = c("none", "Donnelly")) gives R; delta, Z and
    // p by the formulas in R (spatstat keeps the uncorrected standard error).
    struct Case {
        Tnnedge edge;
        double R, delta, Z, p;
    };
    for (const Case &c : {Case{Tnnedge::none, 1.9622621199500920, 0.68738635424337602, 5.8213218775037596,
                               5.8384006069246277e-09},
                          Case{Tnnedge::donnelly, 1.6871113811014276, 0.79949209033359103, 3.6968688376040899,
                               0.00021827504336762176}}) {
        const Tnnresult r = nearestneighbours(vec(px), vec(py), 10, Tnnarea::rectangle, c.edge);
        EXPECT_NEAR(r.R, c.R, 1e-12);
        EXPECT_NEAR(r.delta, c.delta, 1e-12);
        EXPECT_NEAR(r.Z, c.Z, 1e-10);
        EXPECT_NEAR(r.p / c.p, 1, 1e-6);
    }
}

TEST(NearestNeighbours, DegeneratePatterns) {
    // Two points: no hull area; the rectangle spanned by them is a torus on
    // which both are at distance 0 with wrap-around, and at 5 without.
    EXPECT_TRUE(nearestneighbours(vec({0, 3}), vec({0, 4}), 2, Tnnarea::hull, Tnnedge::wraparound).zeroarea);
    Tnnresult r = nearestneighbours(vec({0, 3}), vec({0, 4}), 2, Tnnarea::rectangle, Tnnedge::wraparound);
    ASSERT_FALSE(r.zeroarea);
    EXPECT_EQ(r.nndists[1], 0);
    EXPECT_EQ(r.nndists[2], 0);
    EXPECT_EQ(r.R, 0);
    r = nearestneighbours(vec({0, 3}), vec({0, 4}), 2, Tnnarea::rectangle, Tnnedge::none);
    EXPECT_DOUBLE_EQ(r.nndists[1], 5);
    // A line of points has no area by either estimate.
    for (Tnnarea a : {Tnnarea::hull, Tnnarea::rectangle})
        EXPECT_TRUE(nearestneighbours(vec({0, 1, 2, 5}), vec({2, 2, 2, 2}), 4, a, Tnnedge::none).zeroarea);
    // Shared locations are each other's nearest neighbours at 0.
    r = nearestneighbours(vec({0, 1, 1, 3}), vec({0, 2, 2, 1}), 4, Tnnarea::hull, Tnnedge::none);
    EXPECT_EQ(r.nndists[2], 0);
    EXPECT_EQ(r.nndists[3], 0);
}

// Each point's nearest neighbour by comparing it with every other point, in
// row order, the first of equal distances kept: the way every pattern was
// searched before the spatial index, kept as its reference.
void allpairs(const TarrayE &x, const TarrayE &y, int N, bool wrap, std::vector<double> &dist, std::vector<double> &dir) {
    double minx = x[1], maxx = x[1], miny = y[1], maxy = y[1];
    for (int i = 2; i <= N; ++i) {
        minx = std::min(minx, x[i]);
        maxx = std::max(maxx, x[i]);
        miny = std::min(miny, y[i]);
        maxy = std::max(maxy, y[i]);
    }
    const double W = std::fabs(maxx - minx), H = std::fabs(maxy - miny);
    dist.assign(static_cast<std::size_t>(N) + 1, 0);
    dir.assign(static_cast<std::size_t>(N) + 1, 0);
    for (int i = 1; i <= N; ++i) {
        double nearest = std::numeric_limits<double>::infinity(), direction = 0;
        for (int j = 1; j <= N; ++j) {
            if (j == i)
                continue;
            double dx = std::fabs(x[i] - x[j]), dy = std::fabs(y[i] - y[j]);
            if (wrap) {
                if (W - dx < dx)
                    dx = W - dx;
                if (H - dy < dy)
                    dy = H - dy;
            }
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < nearest) {
                nearest = d;
                direction = std::atan2(y[i] - y[j], x[i] - x[j]) * 90 / M_PI;
            }
        }
        while (direction > 180)
            direction -= 180;
        while (direction < 0)
            direction += 180;
        dist[static_cast<std::size_t>(i)] = nearest;
        dir[static_cast<std::size_t>(i)] = direction;
    }
}

// The spatial index finds what comparing all pairs finds, to the last bit:
// every distance and direction, so the mean, R, Z and p too, on patterns
// that try a tree: uniform, a lattice (ties everywhere, on the torus too),
// repeated points, clusters with a far outlier, a thin strip, a circle.
TEST(NearestNeighbours, SpatialIndexGivesTheDistancesOfAllPairs) {
    std::mt19937_64 rng(190);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> g(0, 1);
    struct Tpattern {
        const char *what;
        std::function<void(int, double &, double &)> point;
    };
    const Tpattern patterns[] = {
        {"uniform", [&](int, double &x, double &y) { x = 100 * u(rng); y = 50 * u(rng); }},
        {"lattice", [&](int i, double &x, double &y) { x = 0.5 * (i % 23); y = 0.5 * (i / 23); }},
        {"repeated points", [&](int i, double &x, double &y) { x = std::floor(8 * u(rng)); y = std::floor(5 * u(rng)) + (i % 3 == 0); }},
        {"clusters and an outlier",
         [&](int i, double &x, double &y) {
             x = i == 7 ? 1e4 : (i % 4) * 10 + 0.1 * g(rng);
             y = i == 7 ? -3e3 : (i % 3) * 10 + 0.1 * g(rng);
         }},
        {"a thin strip", [&](int, double &x, double &y) { x = 1e5 + 1e4 * u(rng); y = 1e-3 * u(rng); }},
        {"a circle", [&](int i, double &x, double &y) { x = std::cos(0.0123 * i * i); y = std::sin(0.0123 * i * i); }},
    };
    for (const Tpattern &p : patterns)
        for (int N : {2, 9, 60, 700}) {
            TarrayE x(N + 1), y(N + 1);
            for (int i = 1; i <= N; ++i)
                p.point(i, x[i], y[i]);
            for (Tnnedge edge : {Tnnedge::none, Tnnedge::wraparound, Tnnedge::donnelly}) {
                SCOPED_TRACE(std::string(p.what) + " N=" + std::to_string(N) + " edge " + std::to_string(static_cast<int>(edge)));
                const Tnnresult r = nearestneighbours(x, y, N, Tnnarea::rectangle, edge);
                if (r.zeroarea)
                    continue;
                std::vector<double> dist, dir;
                allpairs(x, y, N, edge == Tnnedge::wraparound, dist, dir);
                double sum = 0;
                for (int i = 1; i <= N; ++i) {
                    ASSERT_EQ(r.nndists[i], dist[static_cast<std::size_t>(i)]) << "point " << i;
                    ASSERT_EQ(r.directions[i], dir[static_cast<std::size_t>(i)]) << "point " << i;
                    sum += dist[static_cast<std::size_t>(i)];
                }
                EXPECT_EQ(r.dmean, sum / N);
            }
        }
}

TEST(NearestNeighbours, HullAreaDoesNotDependOnRowOrderOfCollinearPoints) {
    // (0,0), (1,0), (2,0), (1,1): the triangle of area 1, whichever of the
    // points on the bottom edge comes first.
    EXPECT_DOUBLE_EQ(convexarea(vec({0, 1, 2, 1}), vec({0, 0, 0, 1})), 1);
    EXPECT_DOUBLE_EQ(convexarea(vec({0, 2, 1, 1}), vec({0, 0, 0, 1})), 1);
}

// The statistics depend on where the pattern lies and on its unit only
// through the area's unit: the ten points in millimetres, the same shifted
// by 3e9 (map coordinates in millimetres), and blown up to distances of
// 1e12 give the same R, Z and p, and the same area but for the unit.
TEST(NearestNeighbours, ShiftedOrEnlargedPatternGivesTheSameStatistics) {
    std::vector<double> mx, my, sx, sy, bx, by;
    for (std::size_t i = 0; i < px.size(); ++i) {
        mx.push_back(std::round(px[i] * 1000));
        my.push_back(std::round(py[i] * 1000));
        sx.push_back(mx.back() + 3e9);
        sy.push_back(my.back() + 3e9);
        bx.push_back(mx.back() * 1e9);
        by.push_back(my.back() * 1e9);
    }
    for (Tnnarea a : {Tnnarea::hull, Tnnarea::rectangle})
        for (Tnnedge e : {Tnnedge::none, Tnnedge::wraparound, Tnnedge::donnelly}) {
            const std::string what = std::to_string(static_cast<int>(a)) + " " + std::to_string(static_cast<int>(e));
            const Tnnresult r = nearestneighbours(vec(mx), vec(my), 10, a, e);
            const Tnnresult s = nearestneighbours(vec(sx), vec(sy), 10, a, e);
            const Tnnresult b = nearestneighbours(vec(bx), vec(by), 10, a, e);
            ASSERT_FALSE(r.zeroarea || s.zeroarea || b.zeroarea) << what;
            EXPECT_NEAR(s.A / r.A, 1, 1e-12) << what;
            EXPECT_NEAR(b.A / r.A, 1e18, 1e6) << what;
            for (const Tnnresult *t : {&s, &b}) {
                EXPECT_NEAR(t->R, r.R, 1e-12) << what;
                EXPECT_NEAR(t->Z, r.Z, 1e-11) << what;
                EXPECT_NEAR(t->p / r.p, 1, 1e-10) << what;
            }
            EXPECT_EQ(nnreport(s, e), nnreport(r, e)) << what;
        }
}

TEST(NearestNeighbours, DirectionsAreHalvedAngles) {
    // atan2(yi - yj, xi - xj) 90/pi: a neighbour to the right gives 90, to
    // the left 0, straight above 135.
    Tnnresult r = nearestneighbours(vec({0, 1, 10}), vec({0, 0, 10}), 3, Tnnarea::rectangle, Tnnedge::none);
    EXPECT_DOUBLE_EQ(r.directions[1], 90);
    EXPECT_DOUBLE_EQ(r.directions[2], 0);
    r = nearestneighbours(vec({0, 0, 10}), vec({0, 1, 10}), 3, Tnnarea::rectangle, Tnnedge::none);
    EXPECT_DOUBLE_EQ(r.directions[1], 135);
}

TEST(NearestNeighbours, ReportNamesTheCorrectionAndTheConclusion) {
    const Tnnresult r = nearestneighbours(vec(px), vec(py), 10, Tnnarea::rectangle, Tnnedge::donnelly);
    const std::string s = nnreport(r, Tnnedge::donnelly);
    EXPECT_NE(s.find("<b>Nearest neighbours analysis with Donnelly´s edge correction</b><br>"), std::string::npos);
    EXPECT_NE(s.find("There is statistically significant overdispersion<br>"), std::string::npos);
    Tnnresult even = r;
    even.p = 1;
    EXPECT_NE(nnreport(even, Tnnedge::none).find("can not be rejected at <i>p</i>&lt;0.05<br>"), std::string::npos);
}

TEST(NearestNeighbours, ExpectedCurveHoldsTheExpectedCountsPerBin) {
    // The curve is N (end - start)/b times the Poisson nearest-distance
    // density; its integral over [0, X] is N (end - start)/b (1 - exp(-pi
    // lambda X^2)), lambda = 1/(4 delta^2) (trapezium rule, 100 points).
    TarrayE cx, cy;
    const int N = 50, b = 8;
    const double delta = 0.7, end = 2.0;
    nnexpectedcurve(N, delta, 0, end, b, cx, cy);
    double integral = 0;
    for (int k = 2; k <= 100; ++k)
        integral += (cx[k] - cx[k - 1]) * (cy[k] + cy[k - 1]) / 2;
    const double lambda = 1 / (4 * delta * delta), X = cx[100];
    EXPECT_NEAR(integral / (N * end / b * (1 - std::exp(-M_PI * lambda * X * X))), 1, 1e-3);
    EXPECT_EQ(cx[1], 0);
    EXPECT_NEAR(cx[100], 99 * 1.1 * end / 100, 1e-15);
}

// ---- Quadrat counts

TEST(QuadratCounts, IndicesAgreeWithVegan) {
    // vegan::dispindmorisita(matrix(q, ncol = 1)): imor, mclu, muni, imst;
    // p = 2 min(pf(F, n - 1, 99999), pf(F, n - 1, 99999, lower.tail = FALSE)).
    // Mu and Mc to 1e-3: chi2inv bisects to 0.001 of the tail probability.
    struct Case {
        std::vector<double> q;
        double I, Mc, Mu, Ip, F, p;
    };
    const Trunhooks hooks;
    for (const Case &c : {Case{{0, 3, 1, 7, 2, 0, 5, 1, 4, 2}, 1.4000000000000001, 1.4176153249434016,
                               0.73751622916584836, 0.4789096282017562, 2.066666666666666, 0.057655146851249443},
                          // counts that are not whole numbers enter the sums as they are
                          Case{{1.5, 2.25, 0.5, 6.75, 3}, 1.3221153846153846, 1.5494835986059845,
                               0.7295706582375332, 0.29310736974913992, 2.046875, 0.16990994122048098}}) {
        const Tquadratresult r = quadratcounts(vec(c.q), hooks, 10);
        ASSERT_EQ(r.error, Tquadraterror::none);
        EXPECT_NEAR(r.I, c.I, 1e-12);
        EXPECT_NEAR(r.F, c.F, 1e-12);
        EXPECT_NEAR(r.p, c.p, 1e-7);
        EXPECT_NEAR(r.Mc, c.Mc, 1e-3);
        EXPECT_NEAR(r.Mu, c.Mu, 1e-3);
        EXPECT_NEAR(r.Ip, c.Ip, 2e-3);
    }
}

TEST(QuadratCounts, ExactIndicesAndRefusals) {
    const Trunhooks hooks;
    // All points in one quadrat: I = n; equal counts c: n(c - 1)/(nc - 1).
    EXPECT_DOUBLE_EQ(quadratcounts(vec({0, 0, 9, 0}), hooks, 1).I, 4);
    EXPECT_DOUBLE_EQ(quadratcounts(vec({3, 3, 3, 3, 3}), hooks, 1).I, 5.0 * 2 / 14);
    // Missing cells are skipped.
    const Tquadratresult m = quadratcounts(vec({0, MISSING, 0, 9, 0}), hooks, 1);
    EXPECT_EQ(m.n, 4);
    EXPECT_DOUBLE_EQ(m.I, 4);
    // One point per quadrat: F = 0, p the lower tail, 0.
    const Tquadratresult f = quadratcounts(vec({1, 1, 1}), hooks, 1);
    EXPECT_EQ(f.F, 0);
    EXPECT_EQ(f.p, 0);
    EXPECT_EQ(quadratcounts(vec({1, 0, 0}), hooks, 1).error, Tquadraterror::smalltotal);
    EXPECT_EQ(quadratcounts(vec({0.5, 0.25, 0}), hooks, 1).error, Tquadraterror::smalltotal);
    EXPECT_EQ(quadratcounts(vec({4, 5, MISSING}), hooks, 1).error, Tquadraterror::fewvalues);
    EXPECT_STREQ(quadratmessage(Tquadraterror::smalltotal), "Total count must be greater than 1");
    // Totals past the permutations' budget, or not finite, are refused; the
    // budget itself is taken.
    EXPECT_EQ(quadratcounts(vec({1e7, 1, 0}), hooks, 0).error, Tquadraterror::largetotal);
    EXPECT_EQ(quadratcounts(vec({1e300, 1e300, 1e300}), hooks, 0).error, Tquadraterror::largetotal);
    EXPECT_EQ(quadratcounts(vec({5e6, 5e6, 0}), hooks, 0).error, Tquadraterror::none);
}

TEST(QuadratCounts, PermutationTiesCountAndPIsCPlusOneOverBPlusOne) {
    // 1, 1, 1: the 27 allocations of 3 points to 3 quadrats, each taken once
    // by a source that counts through them; 9 are at least as extreme (R:
    // mean(abs(I* - 1) >= 1) over expand.grid(1:3, 1:3, 1:3) = 1/3), so p =
    // (9 + 1)/(27 + 1).
    int k = 0;
    Trunhooks hooks;
    hooks.randomindex = [&k](int32_t range) {
        const int alloc = k / 3, digit = k % 3;
        ++k;
        int v = alloc;
        for (int d = 0; d < digit; ++d)
            v /= range;
        return static_cast<int32_t>(v % range);
    };
    const Tquadratresult r = quadratcounts(vec({1, 1, 1}), hooks, 27);
    EXPECT_EQ(k, 81);
    EXPECT_DOUBLE_EQ(r.ppermut, 10.0 / 28);
    // With the default 9999 permutations a source that never parts the points
    // (all in quadrat 0: I* = 3, extreme) gives c = 9999, p = 1.
    hooks.randomindex = [](int32_t) { return 0; };
    EXPECT_DOUBLE_EQ(quadratcounts(vec({2, 1, 1}), hooks).ppermut, 1);
}

TEST(QuadratCounts, RunTimeGeneratorTakesTheSerialDraws) {
    // Without a source the run-time generator is run as one stream; its end
    // state and the counts are those of trunc(S1) randomint calls per
    // permutation.
    const std::vector<double> q{2, 0, 5, 1, 1, 3};
    setrandseed(12345);
    const Tquadratresult r = quadratcounts(vec(q), Trunhooks{}, 50);
    const int32_t after = randseed();
    setrandseed(12345);
    int extreme = 0;
    for (int b = 0; b < 50; ++b) {
        std::vector<double> c(6, 0.0);
        for (int k = 0; k < 12; ++k)
            ++c[static_cast<std::size_t>(randomint(6))];
        double s2 = 0;
        for (double v : c)
            s2 += v * v;
        if (std::fabs(6 * (s2 - 12) / (144 - 12) - 1) >= std::fabs(r.I - 1) * (1 - 1e-7))
            ++extreme;
    }
    EXPECT_EQ(randseed(), after);
    EXPECT_DOUBLE_EQ(r.ppermut, (extreme + 1.0) / 51);
}

TEST(QuadratCounts, SeededRunAgreesWithTheExactP) {
    // 0, 0, 3: I = 3, and only the 3 of the 27 allocations with all points in
    // one quadrat are as extreme: exact p = 1/9. A seeded run of 9999
    // permutations is within 4 binomial standard errors, and reproducible.
    setrandseed(777);
    const double p1 = quadratcounts(vec({0, 0, 3}), Trunhooks{}).ppermut;
    setrandseed(777);
    EXPECT_EQ(quadratcounts(vec({0, 0, 3}), Trunhooks{}).ppermut, p1);
    const double exact = 1.0 / 9;
    EXPECT_NEAR(p1, exact, 4 * std::sqrt(exact * (1 - exact) / 9999));
}

// ---- Moran's I correlogram

TEST(MoranCorrelogram, AgreesWithSpdep) {
    // moran.test(z, nb2listw(dnearneigh(xy, lo, hi, bounds = c("GE", "LT")),
    // style = "B", zero.policy = TRUE), zero.policy = TRUE, adjust.n = FALSE)$estimate[1]
    // (n stays the number of points where some have no partner) for
    // the five classes; critical values by the R script of the formula.
    const TarrayE x = vec({0.0, 1.0, 2.0, 3.0, 0.5, 1.5, 2.5, 3.5, 0.2, 1.2, 2.2, 3.2});
    const TarrayE y = vec({0.0, 0.1, 0.0, 0.2, 1.0, 1.1, 0.9, 1.0, 2.0, 2.1, 1.9, 2.2});
    const TarrayE z = vec({1.0, 2.0, 2.5, 4.0, 1.5, 2.2, 3.1, 4.4, 0.7, 1.9, 3.3, 5.0});
    const int pairs[] = {0, 19, 15, 22, 8};
    const double I[] = {0, 0.40627456460600553, 0.30467972120809828, -0.10116766738074405, -1.5038167938931297};
    const double crit[] = {0, 0.34632801666736213, 0.35868621413993174, 0.32488637890228667, 0.49348440985575559};
    // Shifting and scaling z changes nothing.
    for (auto [shift, scale] : {std::pair{0.0, 1.0}, {100.0, 1.0}, {-3.0, 0.01}}) {
        TarrayE zz = z;
        for (int i = 1; i <= 12; ++i)
            zz[i] = shift + scale * z[i];
        const Tmoranpoints p = moranpoints(x, y, zz);
        ASSERT_EQ(p.error, Tmoranerror::none);
        const Tmoranclasses c = moranclasses(p, 5);
        for (int o = 1; o <= 5; ++o) {
            EXPECT_EQ(c.N[o], pairs[o - 1]) << o;
            if (pairs[o - 1] == 0) {
                EXPECT_EQ(c.I[o], MISSING);
                EXPECT_EQ(c.crit[o], MISSING);
                continue;
            }
            EXPECT_NEAR(c.I[o], I[o - 1], 1e-12) << o;
            EXPECT_NEAR(c.crit[o], crit[o - 1], 1e-12) << o;
        }
    }
}

TEST(MoranCorrelogram, ClassEdges) {
    // On a line: the largest distance 10, five classes of width 2 from
    // [-, 1): pairs at 1 (the upper edge of class 1, so class 2), 3 and 4
    // (class 3), 6 (class 4), 9 and 10 (past 9, in no class).
    const Tmoranpoints p = moranpoints(vec({0, 1, 10, 4}), vec({0, 0, 0, 0}), vec({1, 2, 3, 5}));
    ASSERT_EQ(p.error, Tmoranerror::none);
    EXPECT_DOUBLE_EQ(p.maxx, 10);
    const Tmoranclasses c = moranclasses(p, 5);
    const int pairs[] = {0, 1, 2, 1, 0};
    for (int o = 1; o <= 5; ++o)
        EXPECT_EQ(c.N[o], pairs[o - 1]) << o;
    // An empty class sits at its centre.
    EXPECT_DOUBLE_EQ(c.d[1], 0);
    EXPECT_DOUBLE_EQ(c.d[5], 8);
    EXPECT_DOUBLE_EQ(c.d[3], 3.5);
    // Fewer than 1 class gives 1.
    EXPECT_EQ(moranclasses(p, 0).numbins, 1);
}

TEST(MoranCorrelogram, Refusals) {
    const TarrayE x = vec({0, 1, 2, 3, 4}), y = vec({0, 1, 0, 1, 0});
    EXPECT_EQ(moranpoints(x, y, vec({1, 2, MISSING, MISSING, 3})).error, Tmoranerror::fewrows);
    EXPECT_EQ(moranpoints(x, y, vec({2, 2, 2, 2, 2})).error, Tmoranerror::zerovariance);
    EXPECT_STREQ(moranmessage(Tmoranerror::fewrows), "At least 4 rows must be selected");
    EXPECT_STREQ(moranmessage(Tmoranerror::zerovariance), "Zero variance in column");
}

// ---- Point alignments

// Point 1 at the origin, two far corners making the extent [-5, 5]^2, and
// the neighbours given.
std::pair<TarrayE, TarrayE> around(const std::vector<std::pair<double, double>> &neighbours) {
    std::vector<double> x{0, -5, 5}, y{0, -5, 5};
    for (auto [a, b] : neighbours) {
        x.push_back(a);
        y.push_back(b);
    }
    return {vec(x), vec(y)};
}

TEST(PointAlignments, OppositeNeighboursAreOneAxis) {
    // East and west: Rbar = 1, axis 0, p = 0 (m = 2 row). The neighbours
    // themselves see each other at exactly R = 2, which does not count.
    auto [x, y] = around({{1, 0}, {-1, 0}});
    const Tneighbouraxis a = neighbouraxis(x, y, 5, 1, 2);
    EXPECT_EQ(a.m, 2);
    EXPECT_NEAR(a.Rbar, 1, 1e-15);
    EXPECT_NEAR(a.theta, 0, 1e-15);
    EXPECT_EQ(a.p, 0);
    EXPECT_EQ(neighbouraxis(x, y, 5, 4, 2).m, 1);
    for (double alpha : {1e-12, 0.1}) {
        const std::vector<Talignment> found = pointalignments(x, y, 5, 2, alpha, false);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].point, 1);
    }
    // A radius past half the extent tests no point.
    EXPECT_TRUE(pointalignments(x, y, 5, 5.5, 0.5, false).empty());
}

TEST(PointAlignments, TabulatedAndChiSquareSignificance) {
    // m = 2 at angles 0 and pi + a: Rbar = cos a. 0.99 lies in [0.988, 0.997): p = 0.07.
    const double a = std::acos(0.99);
    auto [x2, y2] = around({{1, 0}, {-std::cos(a), -std::sin(a)}});
    EXPECT_NEAR(neighbouraxis(x2, y2, 5, 1, 2).Rbar, 0.99, 1e-12);
    EXPECT_EQ(neighbouraxis(x2, y2, 5, 1, 2).p, 0.07);
    // m = 8 on one axis: Rbar = 1, s = 15 + 4, p = exp(-9.5) = 7.48518298877006e-05.
    auto [x8, y8] = around({{0.5, 0}, {-0.5, 0}, {0.7, 0}, {-0.7, 0}, {0.9, 0}, {-0.9, 0}, {1.1, 0}, {-1.1, 0}});
    const Tneighbouraxis b = neighbouraxis(x8, y8, 11, 1, 2);
    EXPECT_EQ(b.m, 8);
    EXPECT_NEAR(b.p, 7.48518298877006e-05, 1e-15);
}

// The thresholds of Rbar for 2 to 7 neighbours, as a table. Each entry is
// probed by a point whose m neighbours give Rbar a hair below and above it:
// m - 2 on one axis (doubled angle 0) and two at doubled angles +-b, so that
// m Rbar = m - 2 + 2 cos b. Below t1 the chi-square p holds; from t1, t2 and
// t3 on p is 0.07, 0.03 and 0.
// What the entries mean, computed independently: tail[m][j] = P(Rbar >= t_j)
// for m directions drawn uniformly at random, by Kluyver's integral (2
// acos(t)/pi for m = 2), gen_alignment_thresholds.py, which also checks the
// exact quantiles by simulation. The thresholds are the upper 10, 5 and 2.5
// per cent points to within 0.004, 0.002 and 0.003 in probability (for
// m = 5 they lie 0.004 to 0.008 off in Rbar), and each band's p lies
// between the tail probabilities at its ends.
TEST(PointAlignments, ThresholdTableForTwoToSevenNeighbours) {
    const double thresholds[6][3] = {{0.988, 0.997, 0.9992}, {0.885, 0.941, 0.97}, {0.768, 0.847, 0.905},
                                     {0.677, 0.754, 0.816},  {0.618, 0.69, 0.753}, {0.572, 0.642, 0.702}};
    const double tail[6][3] = {{0.09872, 0.04932, 0.02547}, {0.09801, 0.04953, 0.02500},
                               {0.09615, 0.04927, 0.02340}, {0.09688, 0.05191, 0.02749},
                               {0.09731, 0.05004, 0.02589}, {0.09910, 0.04980, 0.02487}};
    const double level[3] = {0.10, 0.05, 0.025}, slack[3] = {0.004, 0.002, 0.003};
    const double band[3] = {0.07, 0.03, 0};
    for (int m = 2; m <= 7; ++m)
        for (int j = 0; j < 3; ++j) {
            const double t = thresholds[m - 2][j];
            const std::string what = "m " + std::to_string(m) + " t" + std::to_string(j + 1);
            for (double rbar : {t - 1e-9, t + 1e-9}) {
                const double b = std::acos((m * rbar - (m - 2)) / 2);
                std::vector<std::pair<double, double>> nb{{std::cos(b / 2), std::sin(b / 2)},
                                                          {std::cos(b / 2), -std::sin(b / 2)}};
                for (int k = 0; k < m - 2; ++k)
                    nb.push_back({(k % 2 == 0 ? 1 : -1) * (0.5 + 0.2 * k), 0});
                auto [x, y] = around(nb);
                const Tneighbouraxis a = neighbouraxis(x, y, m + 3, 1, 2);
                ASSERT_EQ(a.m, m) << what;
                EXPECT_NEAR(a.Rbar, rbar, 1e-12) << what;
                const double r2 = a.Rbar * a.Rbar;
                const double chisquare = std::exp(-((2.0 * m - 1) * r2 + m * r2 * r2 / 2) / 2);
                const double want = rbar > t ? band[j] : j == 0 ? chisquare : band[j - 1];
                EXPECT_EQ(a.p, want) << what << (rbar > t ? " above" : " below");
            }
            EXPECT_NEAR(tail[m - 2][j], level[j], slack[j]) << what;
            if (j > 0) {
                EXPECT_LT(tail[m - 2][j], band[j - 1]) << what;
                EXPECT_GT(tail[m - 2][j - 1], band[j - 1]) << what;
            }
        }
}

TEST(PointAlignments, DispersionBoundsAreStrict) {
    // Neighbours east and west at distance d: the dispersion is d/R.
    for (auto [d, aligned] : {std::pair{1.2, false}, {1.3, true}, {1.48, false}, {1.0, false}}) {
        auto [x, y] = around({{d, 0}, {-d, 0}});
        const std::vector<Talignment> found = pointalignments(x, y, 5, 2, 0.1, true);
        EXPECT_EQ(!found.empty() && found[0].point == 1, aligned) << d;
    }
    // A radius of 0 finds nothing.
    auto [x, y] = around({{1, 0}, {-1, 0}});
    EXPECT_TRUE(pointalignments(x, y, 5, 0, 0.5, false).empty());
}

// The points ask their hooks by time, one question before each, with the
// per cent of points done, and find what they find without hooks. Told to
// stop at the k-th question the run ends there: no alignments, stopped set,
// and no question follows.
TEST(PointAlignments, StopAtThePointTheyAreToldTo) {
    auto [x, y] = around({{1, 0}, {-1, 0}});
    Tstopat never;
    bool stopped = false;
    const std::vector<Talignment> found = pointalignments(x, y, 5, 2, 0.1, false, never.hooks, &stopped);
    EXPECT_FALSE(stopped);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].point, 1);
    EXPECT_EQ(never.percents, (std::vector<int>{0, 20, 40, 60, 80}));
    for (int k : {1, 2, 5}) {
        SCOPED_TRACE(k);
        Tstopat stop(k);
        stopped = false;
        EXPECT_TRUE(pointalignments(x, y, 5, 2, 0.1, false, stop.hooks, &stopped).empty());
        EXPECT_TRUE(stopped);
        EXPECT_EQ(stop.asked(), k);
    }
}

} // namespace

namespace {

// A survey of 300 x 300 posts 2.5 m apart, in UTM metres (652 km east,
// 5213 km north), listed in a shuffled order: more points than one block of
// the hull's sort, so the hull comes from its blocks' merges. Every nearest
// neighbour is 2.5 m away and the hull is the square of side 299 x 2.5 m,
// so the mean distance, the area and Clark and Evans' (1954) expectation
// 0.5 sqrt(A / N) and ratio R are known without the program; the same with
// the hooks asked at every step (a clock that moves a second a reading).
TEST(NearestNeighbours, AGridOfPostsInUtmMetresGivesItsClosedFormThroughThePacedHull) {
    const int k = 300, N = k * k;
    const double spacing = 2.5, east = 652000.0, north = 5213000.0;
    std::vector<int> order(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::mt19937 shuffle(7);
    std::shuffle(order.begin(), order.end(), shuffle);
    TarrayE x(N + 1), y(N + 1);
    for (int i = 1; i <= N; ++i) {
        const int p = order[static_cast<std::size_t>(i - 1)];
        x[i] = east + spacing * (p % k);
        y[i] = north + spacing * (p / k);
    }
    const double side = spacing * (k - 1), area = side * side;
    const double delta = 0.5 * std::sqrt(area / N);
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced" : "plain");
        double clock = 0;
        Trunhooks hooks;
        if (paced) {
            hooks.clock = [&clock] { return clock += 1.0; };
            hooks.progress = [](int) { return true; };
        }
        const Tnnresult r = nearestneighbours(x, y, N, Tnnarea::hull, Tnnedge::none, hooks);
        ASSERT_FALSE(r.zeroarea);
        EXPECT_NEAR(r.A, area, 1e-9 * area);
        EXPECT_NEAR(r.dmean, spacing, 1e-9 * spacing);
        EXPECT_NEAR(r.delta, delta, 1e-9 * delta);
        EXPECT_NEAR(r.R, spacing / delta, 1e-9 * spacing / delta);
    }
}

} // namespace
