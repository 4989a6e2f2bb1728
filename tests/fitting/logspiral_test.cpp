// The spiral fit: exact spirals recovered, noisy ones against R's
// Nelder-Mead on the same objective (values from gen_logspiral_reference.R),
// the start centre's special cases, the stop of the search and the drawn range.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

#include "fitting/logspiral.h"

namespace {

constexpr double pi = std::numbers::pi;

struct Tpoints {
    TarrayE x, y;
    int N = 0;
};

Tpoints points(const std::vector<double> &x, const std::vector<double> &y) {
    Tpoints p;
    p.N = static_cast<int>(x.size());
    p.x = TarrayE(p.N + 1);
    p.y = TarrayE(p.N + 1);
    for (int k = 1; k <= p.N; ++k) {
        p.x[k] = x[static_cast<std::size_t>(k - 1)];
        p.y[k] = y[static_cast<std::size_t>(k - 1)];
    }
    return p;
}

// n points of an exact spiral about (xc, yc) over angles t0..t1.
Tpoints exactspiral(Tspiraltype type, double a, double b, double xc, double yc, int n, double t0, double t1) {
    std::vector<double> x, y;
    for (int k = 0; k < n; ++k) {
        const double t = t0 + k * (t1 - t0) / (n - 1);
        const double r = type == Tspiraltype::logarithmic ? a * std::exp(b * t) : a + b * t;
        x.push_back(xc + r * std::cos(t));
        y.push_back(yc + r * std::sin(t));
    }
    return points(x, y);
}

TEST(SpiralFit, ExactSpiralsAreRecovered) {
    struct Tcase {
        const char *name;
        Tspiraltype type;
        double a, b, xc, yc, t0, t1;
        // a about the unwrapped angles, which start at the first point's
        // principal angle: for the clockwise run from 4 pi, a e^(4 pi b).
        double afit;
    } cases[] = {
        {"logarithmic", Tspiraltype::logarithmic, 2, 0.2, 3, -1, 0, 4 * pi, 2},
        {"logarithmic, shrinking", Tspiraltype::logarithmic, 5, -0.15, -2, 4, 0, 3 * pi, 5},
        {"logarithmic, turning clockwise", Tspiraltype::logarithmic, 1.5, 0.1, 0.5, 0.25, 4 * pi, 0,
         1.5 * std::exp(0.4 * pi)},
        {"Archimedes", Tspiraltype::archimedes, 1, 0.5, 3, -1, 0, 4 * pi, 1},
        {"Archimedes, shrinking", Tspiraltype::archimedes, 10, -0.6, 1, 2, 0, 4 * pi, 10},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        const Tpoints p = exactspiral(c.type, c.a, c.b, c.xc, c.yc, 30, c.t0, c.t1);
        const Tspiralfit f = spiralfit(p.x, p.y, p.N, c.type);
        EXPECT_NEAR(f.xc, c.xc, 1e-6);
        EXPECT_NEAR(f.yc, c.yc, 1e-6);
        EXPECT_NEAR(f.a, c.afit, 1e-6);
        EXPECT_NEAR(std::fabs(f.b), std::fabs(c.b), 1e-6);
        EXPECT_LT(f.rms * f.rms, 1e-12);
        // The angles swept about the true centre.
        EXPECT_NEAR(f.thmax - f.thmin, std::fabs(c.t1 - c.t0), 1e-5);
    }
}

struct Tspiralcase {
    const char *name;
    Tspiraltype type;
    std::vector<double> x, y;
    double xc, yc, rms;
};

#include "logspiral_reference.inc"

TEST(SpiralFit, NoisySpiralsAgreeWithRsNelderMead) {
    for (const Tspiralcase &c : kSpiralCases) {
        SCOPED_TRACE(c.name);
        const Tpoints p = points(c.x, c.y);
        const Tspiralfit f = spiralfit(p.x, p.y, p.N, c.type);
        // The search stops when the misfits of its vertices agree to 1e-8
        // (relative), which holds the misfit to about that and the centre
        // to about its square root times the valley's width: within 2e-5 of
        // R's centre here (1.1e-5 in the flattest case, the noisiest
        // Archimedes spiral), 1e-8 of R's misfit.
        EXPECT_FALSE(f.limit);
        EXPECT_NEAR(f.xc, c.xc, 2e-5);
        EXPECT_NEAR(f.yc, c.yc, 2e-5);
        EXPECT_NEAR(f.rms, c.rms, 1e-8 * c.rms);
    }
}

// a and b of the spiral about R's centre for each case of kSpiralCases, by
// lm(log(r) ~ th) (logarithmic) or lm(r ~ th) (Archimedes) there, from
// gen_logspiral_ab.R.
const double kSpiralab[][2] = {
    {1.9875848158397036, 0.20045976602260118},   // logarithmic
    {6.0130529954384544, -0.11994769880959449},  // logarithmic, shrinking
    {1.013579930477585, 0.49868493836149258},    // Archimedes
    {10.058179339915279, -0.60479407349741388},  // Archimedes, shrinking
};

// Both coordinates times 2^k: the centre, the misfit and a (and the
// Archimedes b, a length per radian) come back times 2^k; the logarithmic b
// and the angles do not change. The tolerances are those of the plain fit
// above, which holds a and b to about 1e-5 of R's.
TEST(SpiralFit, HugeAndTinyPointsGiveTheSameSpiral) {
    for (std::size_t i = 0; i < std::size(kSpiralCases); ++i) {
        const Tspiralcase &c = kSpiralCases[i];
        const Tpoints p = points(c.x, c.y);
        const Tspiralfit plain = spiralfit(p.x, p.y, p.N, c.type);
        const bool logarithmic = c.type == Tspiraltype::logarithmic;
        for (int k : {600, -600}) {
            SCOPED_TRACE(testing::Message() << c.name << " times 2^" << k);
            Tpoints s = p;
            for (int j = 1; j <= p.N; ++j) {
                s.x[j] = std::ldexp(p.x[j], k);
                s.y[j] = std::ldexp(p.y[j], k);
            }
            const Tspiralfit f = spiralfit(s.x, s.y, s.N, c.type);
            const double u = std::ldexp(1.0, k);
            EXPECT_FALSE(f.limit);
            EXPECT_NEAR(f.xc / u, c.xc, 2e-5);
            EXPECT_NEAR(f.yc / u, c.yc, 2e-5);
            EXPECT_NEAR(f.rms / u, c.rms, 1e-8 * c.rms);
            EXPECT_NEAR(f.a / u, kSpiralab[i][0], 1e-4 * std::fabs(kSpiralab[i][0]));
            EXPECT_NEAR(logarithmic ? f.b : f.b / u, kSpiralab[i][1], 1e-4 * std::fabs(kSpiralab[i][1]));
            EXPECT_NEAR(f.startx / u, plain.startx, 1e-12 * std::fabs(plain.startx));
            EXPECT_NEAR(f.thmax - f.thmin, plain.thmax - plain.thmin, 1e-6);
        }
    }
}

// At an exact spiral the misfit's minimum is 0 and the vertex values are
// rounding noise, which agrees to no relative tolerance: the search must end
// by its absolute floor, well inside its budget, not run to its limit. The
// floor is in the units of the points brought below 1, so the same points
// times 2^600 or 2^-600 stop after the same evaluations.
TEST(SpiralFit, ExactSpiralsConvergeByTheFloorAtAnyScale) {
    struct Tcase {
        const char *name;
        Tspiraltype type;
        double a, b, xc, yc, t0, t1;
    } cases[] = {
        {"logarithmic", Tspiraltype::logarithmic, 2, 0.2, 3, -1, 0, 4 * pi},
        {"logarithmic, shrinking", Tspiraltype::logarithmic, 5, -0.15, -2, 4, 0, 3 * pi},
        {"logarithmic, turning clockwise", Tspiraltype::logarithmic, 1.5, 0.1, 0.5, 0.25, 4 * pi, 0},
        {"Archimedes", Tspiraltype::archimedes, 1, 0.5, 3, -1, 0, 4 * pi},
        {"Archimedes, shrinking", Tspiraltype::archimedes, 10, -0.6, 1, 2, 0, 4 * pi},
    };
    for (const Tcase &c : cases) {
        const Tpoints p = exactspiral(c.type, c.a, c.b, c.xc, c.yc, 30, c.t0, c.t1);
        const Tspiralfit plain = spiralfit(p.x, p.y, p.N, c.type);
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(plain.limit);
        EXPECT_LT(plain.evaluations, spiralmaxevaluations / 5) << plain.evaluations;
        EXPECT_NEAR(plain.xc, c.xc, 1e-9);
        EXPECT_NEAR(plain.yc, c.yc, 1e-9);
        for (int k : {600, -600}) {
            SCOPED_TRACE(testing::Message() << "times 2^" << k);
            Tpoints s = p;
            for (int j = 1; j <= p.N; ++j) {
                s.x[j] = std::ldexp(p.x[j], k);
                s.y[j] = std::ldexp(p.y[j], k);
            }
            const Tspiralfit f = spiralfit(s.x, s.y, s.N, c.type);
            EXPECT_FALSE(f.limit);
            EXPECT_EQ(f.evaluations, plain.evaluations);
            EXPECT_EQ(std::ldexp(f.xc, -k), plain.xc);
            EXPECT_EQ(std::ldexp(f.yc, -k), plain.yc);
        }
    }
}

// Points on a straight line lie on no logarithmic spiral: the best centre
// moves off without end, the misfit falls all the way, and only the limit
// stops the search, which says so.
TEST(SpiralFit, PointsOnALineRunTheLogarithmicSearchToItsLimit) {
    const Tpoints p = points({-2, -1, 0, 1, 2, 3, 4, 5}, {-1, 0, 1, 2, 3, 4, 5, 6});
    const Tspiralfit f = spiralfit(p.x, p.y, p.N, Tspiraltype::logarithmic);
    EXPECT_TRUE(f.limit);
    EXPECT_GT(f.evaluations, spiralmaxevaluations);
    EXPECT_GT(std::hypot(f.xc, f.yc), 1e6);
}

TEST(SpiralFit, StoppedSearchReportsItsBestVertex) {
    // Stopped before its first step, the search holds the start simplex:
    // the start (x0, y0) and the points moved by a tenth of each coordinate.
    // The start is not the best of the three here, and the best is reported.
    const Tpoints p = exactspiral(Tspiraltype::archimedes, 1, 0.5, 3, -1, 12, 0, 2 * pi);
    const Tspiralfit f = spiralfit(p.x, p.y, p.N, Tspiraltype::archimedes, -1);
    EXPECT_TRUE(f.limit);
    const double x0 = f.startx, y0 = f.starty;
    const double vx[] = {x0, x0 + x0 / 10, x0}, vy[] = {y0, y0, y0 + y0 / 10};
    double a = 0, b = 0, best = 1e300;
    int ibest = -1;
    for (int i = 0; i < 3; ++i) {
        const double v = spiralmisfit(p.x, p.y, p.N, Tspiraltype::archimedes, vx[i], vy[i], a, b);
        if (v < best) {
            best = v;
            ibest = i;
        }
    }
    ASSERT_NE(ibest, 0);
    EXPECT_DOUBLE_EQ(f.xc, vx[ibest]);
    EXPECT_DOUBLE_EQ(f.yc, vy[ibest]);
    EXPECT_NEAR(f.rms, best, 1e-12);
}

TEST(SpiralFit, StartCentres) {
    // Three points give one centre of curvature: from (0, 0) along the first
    // step (direction 0, length 2) with the turn pi/4 to the next, at
    // distance 2 tan(pi/2 - pi/4) = 2 to the left: (0, 2).
    const Tpoints three = points({0, 2, 3}, {0, 0, 1});
    const Tspiralfit f3 = spiralfit(three.x, three.y, three.N, Tspiraltype::archimedes);
    EXPECT_NEAR(f3.startx, 0, 1e-15);
    EXPECT_NEAR(f3.starty, 2, 1e-15);

    // Collinear points have no finite centre of curvature: the centroid
    // (0, 1), whose x of 0 would give a simplex without extent in x; the
    // search must still leave the line x = 0.
    const Tpoints line = points({-2, -1, 0, 1, 2}, {-1, 0, 1, 2, 3});
    for (Tspiraltype type : {Tspiraltype::logarithmic, Tspiraltype::archimedes}) {
        const Tspiralfit f = spiralfit(line.x, line.y, line.N, type);
        EXPECT_EQ(f.startx, 0);
        EXPECT_EQ(f.starty, 1);
        EXPECT_NE(f.xc, 0);
    }
}

TEST(SpiralFit, DrawnRangeExtrapolatedInwards) {
    struct Tcase {
        Tspiraltype type;
        double a, b;
        bool extrapolate;
        double from, to; // the angles of the first and last drawn point
    } cases[] = {
        {Tspiraltype::logarithmic, 2, 0.2, false, 1, 3},
        {Tspiraltype::logarithmic, 2, 0.2, true, -1, 3},
        {Tspiraltype::logarithmic, 2, -0.2, true, 1, 5},
        {Tspiraltype::archimedes, 1, 0.5, true, 0, 3},
        {Tspiraltype::archimedes, 5, -0.1, true, 1, 5},
        {Tspiraltype::archimedes, 5, -0.1, false, 1, 3},
    };
    for (const Tcase &c : cases) {
        Tspiralfit f;
        f.type = c.type;
        f.a = c.a;
        f.b = c.b;
        f.xc = 10;
        f.yc = -5;
        f.thmin = 1;
        f.thmax = 3;
        TarrayE cx, cy;
        spiralcurve(f, c.extrapolate, cx, cy);
        ASSERT_EQ(cx.length(), 202);
        auto radius = [&](double t) { return c.type == Tspiraltype::logarithmic ? c.a * std::exp(c.b * t) : c.a + c.b * t; };
        EXPECT_NEAR(cx[1], 10 + radius(c.from) * std::cos(c.from), 1e-12);
        EXPECT_NEAR(cy[1], -5 + radius(c.from) * std::sin(c.from), 1e-12);
        EXPECT_NEAR(cx[201], 10 + radius(c.to) * std::cos(c.to), 1e-12);
        EXPECT_NEAR(cy[201], -5 + radius(c.to) * std::sin(c.to), 1e-12);
    }
}

TEST(SpiralFit, MisfitOfKnownCentres) {
    // Points of r = 2 e^(0.2 t) about the origin: the misfit there is 0 with
    // the spiral's own a and b.
    const Tpoints p = exactspiral(Tspiraltype::logarithmic, 2, 0.2, 0, 0, 10, 0, 2 * pi);
    double a = 0, b = 0;
    EXPECT_NEAR(spiralmisfit(p.x, p.y, p.N, Tspiraltype::logarithmic, 0, 0, a, b), 0, 1e-12);
    EXPECT_NEAR(a, 2, 1e-12);
    EXPECT_NEAR(b, 0.2, 1e-12);
    // A point on a trial centre has no logarithm of its radius.
    EXPECT_EQ(spiralmisfit(p.x, p.y, p.N, Tspiraltype::logarithmic, p.x[4], p.y[4], a, b),
              std::numeric_limits<double>::infinity());
    // The Archimedes model takes radius 0 as it is: the circle r = 1 about
    // the origin seen from the point (1, 0) on it. Radii 0, sqrt 2, 2, sqrt 2
    // at unwrapped angles 0, 3pi/4, pi, 5pi/4 (the first angle atan2(0, 0) = 0):
    // the misfit is that of the least-squares line, checked by hand.
    const Tpoints q = points({1, 0, -1, 0}, {0, 1, 0, -1});
    const double got = spiralmisfit(q.x, q.y, q.N, Tspiraltype::archimedes, 1, 0, a, b);
    // The least-squares line of r on t by its textbook formula in Python
    // (t = 0, 3pi/4, pi, 5pi/4; r = 0, sqrt 2, 2, sqrt 2): root mean squared
    // residual 0.35577660914862863.
    EXPECT_NEAR(got, 0.35577660914862863, 1e-13);
}

TEST(SpiralFit, AnglesUnwrapInPointOrder) {
    TarrayE th(6);
    const double raw[] = {0, 3.0, -3.0, -0.5, 3.1, -3.1};
    for (int i = 1; i <= 5; ++i)
        th[i] = raw[i];
    unwrapangles(th, 5);
    EXPECT_DOUBLE_EQ(th[1], 3.0);
    EXPECT_DOUBLE_EQ(th[2], -3.0 + 2 * pi);
    EXPECT_DOUBLE_EQ(th[3], -0.5 + 2 * pi);
    EXPECT_DOUBLE_EQ(th[4], 3.1);
    EXPECT_DOUBLE_EQ(th[5], -3.1 + 2 * pi);
}

} // namespace
