// The cubic smoothing spline against SciPy (gen_smoothspline_reference.py):
// the natural interpolating spline at S = 0 (CubicSpline, natural ends), the
// weighted straight line at large S (numpy.polyfit with w = 1/dy), an
// intermediate fit against make_smoothing_spline at the p our fit reports
// (w = 1/dy^2, lam = (1 - p)/p, the same minimisation divided by p), the
// piecewise-polynomial evaluation against PPoly, monotonicity on hand-made
// splines, and the cross-validation against a dense numpy brute force of the
// same leave-one-out rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fitting/smoothspline.h"

namespace {

#include "smoothspline_reference.inc"

TarrayE vec(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

struct Tdata {
    TarrayE x, y, dy;
    int n;
};

Tdata setA() { return {vec(kXA), vec(kYA), vec(kDYA), static_cast<int>(kXA.size())}; }

double chi2(const Tdata &d, const Tsmoothfit &f) {
    double s = 0;
    for (int i = 1; i <= d.n; ++i)
        s += std::pow((d.y[i] - f.a[i][1]) / d.dy[i], 2);
    return s;
}

double at(const Tdata &d, const Tsmoothfit &f, double x) {
    TarrayDD c;
    smoothcoefficients(f.a, d.n, c);
    int ilo = 1;
    return ppvalu(d.x, c, d.n - 1, 4, x, 0, ilo);
}

TEST(SmoothSpline, FactorZeroInterpolatesWithNaturalEnds) {
    const Tdata d = setA();
    Tsmoothfit f;
    smooth(d.x, d.y, d.dy, d.n, 0.0, f);
    ASSERT_EQ(f.err, smoothok);
    EXPECT_EQ(f.p, 1.0);
    for (int i = 1; i <= d.n; ++i) {
        EXPECT_NEAR(f.a[i][1], d.y[i], 1e-10) << i;
        EXPECT_NEAR(f.a[i][3], kNaturalD2[i - 1], 1e-10) << i;
        if (i < d.n) {
            EXPECT_NEAR(f.a[i][2], kNaturalD1[i - 1], 1e-10) << i;
            EXPECT_NEAR(f.a[i][4], kNaturalD3[i - 1], 1e-10) << i;
        }
    }
    for (std::size_t k = 0; k < kNaturalX.size(); ++k)
        EXPECT_NEAR(at(d, f, kNaturalX[k]), kNaturalY[k], 1e-10) << kNaturalX[k];
}

TEST(SmoothSpline, LargeBoundGivesTheWeightedLine) {
    const Tdata d = setA();
    for (double S : {kLineChi2, kLineChi2 * 1.5, 1e9}) {
        Tsmoothfit f;
        smooth(d.x, d.y, d.dy, d.n, S, f);
        ASSERT_EQ(f.err, smoothok);
        EXPECT_EQ(f.p, 0.0);
        for (int i = 1; i <= d.n; ++i) {
            EXPECT_NEAR(f.a[i][1], kLineIntercept + kLineSlope * d.x[i], 1e-12) << S;
            EXPECT_NEAR(f.a[i][3], 0.0, 1e-12) << S;
        }
        EXPECT_NEAR(f.a[1][2], kLineSlope, 1e-12);
    }
}

TEST(SmoothSpline, TwoPointsGiveTheirLineForAnyBound) {
    const TarrayE x = vec({1, 3}), y = vec({2, 7}), dy = vec({0.5, 0.1});
    for (double S : {0.0, 0.3, 1e6}) {
        Tsmoothfit f;
        smooth(x, y, dy, 2, S, f);
        EXPECT_EQ(f.err, smoothok);
        EXPECT_EQ(f.a[1][1], 2.0);
        EXPECT_EQ(f.a[2][1], 7.0);
        EXPECT_EQ(f.a[1][2], 2.5);
        EXPECT_EQ(f.a[1][3], 0.0);
        EXPECT_EQ(f.a[1][4], 0.0);
    }
}

TEST(SmoothSpline, AnIterationLeavingTheFiniteNumbersFails) {
    // The weighted sum of squares overflows: the loop stops with the flag
    // instead of running on NaN.
    const TarrayE x = vec({1, 2, 3, 4}), y = vec({1e200, -1e200, 1e200, -1e200}), dy = vec({1, 1, 1, 1});
    Tsmoothfit f;
    smooth(x, y, dy, 4, 4.0, f);
    EXPECT_EQ(f.err, smoothstalled);
    // Cross-validation, on y and dy divided by a power of two, scores only
    // the interpolating factor 0, whose fits need no weighted sum of squares.
    EXPECT_EQ(crossvalidate(x, y, dy, 4, false), 0.0);
    // The same values divided by 2^665: dy^2 vanishes beside y, the solve is
    // singular, and the fit fails rather than giving NaN.
    const TarrayE ys = vec({std::ldexp(1e200, -665), -std::ldexp(1e200, -665), std::ldexp(1e200, -665),
                            -std::ldexp(1e200, -665)});
    const TarrayE dys = TarrayE(5, std::ldexp(1.0, -665));
    smooth(x, ys, dys, 4, 4.0, f);
    EXPECT_EQ(f.err, smoothstalled);
}

TEST(SmoothSpline, IntermediateBoundMatchesThePenalisedFit) {
    const Tdata d = setA();
    const double S = 0.5 * 0.5 * d.n; // smoothing factor 0.5
    ASSERT_LT(S, kLineChi2);
    Tsmoothfit f;
    smooth(d.x, d.y, d.dy, d.n, S, f);
    ASSERT_EQ(f.err, smoothok);
    EXPECT_NEAR(chi2(d, f), S, 0.01 * S);
    // The reference spline was made at this p (see the generator).
    ASSERT_NEAR(f.p, kPIntermediate, 1e-12) << std::scientific << f.p;
    for (int i = 1; i <= d.n; ++i)
        EXPECT_NEAR(f.a[i][1], kSmoothY[i - 1], 1e-8 * std::abs(kSmoothY[i - 1])) << i;
    for (std::size_t k = 0; k < kNaturalX.size(); ++k)
        EXPECT_NEAR(at(d, f, kNaturalX[k]), kSmoothBetween[k], 1e-8 * std::abs(kSmoothBetween[k])) << kNaturalX[k];
}

TEST(SmoothSpline, PpvaluExtendsTheEndPiecesLikePPoly) {
    // The natural spline's coefficients (derivatives at the breaks) from SciPy.
    const TarrayE xi = vec(kXA);
    const int l = static_cast<int>(kXA.size()) - 1;
    TarrayDD c(5, l + 1);
    for (int i = 1; i <= l; ++i) {
        c[1][i] = kYA[i - 1];
        c[2][i] = kNaturalD1[i - 1];
        c[3][i] = kNaturalD2[i - 1];
        c[4][i] = kNaturalD3[i - 1];
    }
    int ilo = 5; // a hint far from most of the points
    for (std::size_t k = 0; k < kPPX.size(); ++k)
        EXPECT_NEAR(ppvalu(xi, c, l, 4, kPPX[k], 0, ilo), kPPY[k], 1e-10) << kPPX[k];
}

TEST(SmoothSpline, IntervFindsThePieceFromAnyHint) {
    const TarrayE xi = vec({0, 1, 2, 3, 4, 5, 6, 7, 8});
    struct Tcase {
        double x;
        int left, mflag;
    };
    for (const Tcase &t : {Tcase{-1, 1, -1}, Tcase{0, 1, 0}, Tcase{0.5, 1, 0}, Tcase{3, 4, 0}, Tcase{7.99, 8, 0},
                           Tcase{8, 8, 0}, Tcase{9, 8, 1}})
        for (int hint : {1, 4, 8, 20}) {
            int ilo = hint, mflag = 99;
            EXPECT_EQ(interv(xi, 9, t.x, ilo, mflag), t.left) << t.x << " from " << hint;
            EXPECT_EQ(mflag, t.mflag) << t.x << " from " << hint;
        }
}

struct Tmonocase {
    const char *what;
    std::vector<double> c2, c3, c4; // per piece, on breaks 0, 1, 3
    bool monotone;
};

class SmoothSplineMonotone : public ::testing::TestWithParam<Tmonocase> {};

TEST_P(SmoothSplineMonotone, FollowsTheDerivative) {
    const Tmonocase &t = GetParam();
    const TarrayE xi = vec({0, 1, 3});
    TarrayDD c(5, 3);
    for (int i = 1; i <= 2; ++i) {
        c[2][i] = t.c2[i - 1];
        c[3][i] = t.c3[i - 1];
        c[4][i] = t.c4[i - 1];
    }
    EXPECT_EQ(monotone(xi, c, 2), t.monotone) << t.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothSplineMonotone,
    ::testing::Values(Tmonocase{"a line of slope 2", {2, 2}, {0, 0}, {0, 0}, true},
                      Tmonocase{"a flat line", {0, 0}, {0, 0}, {0, 0}, true},
                      Tmonocase{"x^3 + x, f' > 0", {1, 4}, {0, 6}, {6, 6}, true},
                      Tmonocase{"-(x - 1.5)^2 rises then falls", {3, 1}, {-2, -2}, {0, 0}, false},
                      Tmonocase{"(x - 1)^3, f' = 0 at the break", {3, 0}, {-6, 0}, {6, 6}, false},
                      Tmonocase{"slopes of opposite sign at the breaks", {1, -1}, {0, 0}, {0, 0}, false}));

TEST(SmoothSplineCrossvalidation, MatchesTheBruteForce) {
    const Tdata a = setA();
    const Tdata b{vec(kXB), vec(kYB), vec(kDYB), static_cast<int>(kXB.size())};
    EXPECT_DOUBLE_EQ(crossvalidate(a.x, a.y, a.dy, a.n, false), kCrossA);
    EXPECT_DOUBLE_EQ(crossvalidate(a.x, a.y, a.dy, a.n, true), kCrossAMonotone);
    EXPECT_DOUBLE_EQ(crossvalidate(b.x, b.y, b.dy, b.n, false), kCrossB);
    EXPECT_DOUBLE_EQ(crossvalidate(b.x, b.y, b.dy, b.n, true), kCrossBMonotone);
    // On one thread and on several alike, with progress up to 100 (a clock
    // that moves at every reading: every question is put).
    int last = -1;
    int asks = 0;
    Trunhooks hooks;
    hooks.clock = [t = 0.0]() mutable { return t += 1.0; };
    hooks.progress = [&](int pc) {
        EXPECT_GE(pc, last);
        last = pc;
        ++asks;
        return true;
    };
    EXPECT_EQ(crossvalidate(b.x, b.y, b.dy, b.n, false, hooks, 1), crossvalidate(b.x, b.y, b.dy, b.n, false, {}, 4));
    EXPECT_EQ(last, 100);
    // Asked before every left-out fit, not once per block of candidates: a
    // stop at the k-th question is the last one, whether it falls inside the
    // first candidate's fits or later.
    EXPECT_GT(asks, crossvalcandidates * (b.n - 2));
    for (const int stopat : {1, 2, b.n - 1, 3 * b.n, asks}) {
        SCOPED_TRACE(stopat);
        int asked = 0;
        hooks.progress = [&asked, stopat](int) { return ++asked < stopat; };
        EXPECT_EQ(crossvalidate(b.x, b.y, b.dy, b.n, false, hooks, 1), -1.0);
        EXPECT_EQ(asked, stopat);
    }
}

TEST(SmoothSplineCrossvalidation, ThreePointsScoreAllAlike) {
    const TarrayE x = vec({0, 1, 2}), y = vec({0, 5, 1}), dy = vec({1, 1, 1});
    EXPECT_EQ(crossvalidate(x, y, dy, 3, false), 0.0);
    EXPECT_EQ(crossvalidate(x, y, dy, 3, true), 0.0);
}

TEST(SmoothSplineCrossvalidation, NoMonotoneCandidateGivesMinusOne) {
    // A zigzag far outside its uncertainties: no factor up to 10 smooths it
    // into anything monotone, while without the option a factor is found.
    TarrayE x(13), y(13), dy(13, 0.01);
    for (int i = 1; i <= 12; ++i) {
        x[i] = i;
        y[i] = i % 2;
    }
    EXPECT_EQ(crossvalidate(x, y, dy, 12, true), -1.0);
    EXPECT_GE(crossvalidate(x, y, dy, 12, false), 0.0);
    // A stopped run chooses nothing.
    Trunhooks stop;
    stop.progress = [](int) { return false; };
    EXPECT_EQ(crossvalidate(x, y, dy, 12, false, stop), -1.0);
}

// The window's fit of set A multiplied by 2^k (x, y and dy alike) is
// SciPy's multiplied by 2^k: the penalised fit at factor 0.5, the natural
// interpolating spline at 0; the cross-validation chooses the brute force's
// factor at any scale.
class SmoothSplineAtScale : public ::testing::TestWithParam<int> {};

TEST_P(SmoothSplineAtScale, FitsAndFactorsOfScaledData) {
    const int k = GetParam();
    const Tdata a = setA();
    auto scaled = [k](const std::vector<double> &v) {
        TarrayE r = vec(v);
        for (int i = 1; i < r.length(); ++i)
            r[i] = std::ldexp(r[i], k);
        return r;
    };
    Tsplinedata d;
    d.ncols = 4;
    d.npoints = d.npointsred = a.n;
    d.rows = TarrayI(a.n + 1);
    d.x = d.xred = scaled(kXA);
    d.y = d.yred = scaled(kYA);
    d.dy = d.dyred = scaled(kDYA);
    d.interpx = scaled(kNaturalX);
    d.ninterp = static_cast<int>(kNaturalX.size());

    Tsplineresult r;
    ASSERT_TRUE(splinefit(d, 0.5, r));
    for (int i = 1; i <= a.n; ++i) {
        const double want = std::ldexp(kSmoothY[static_cast<std::size_t>(i - 1)], k);
        EXPECT_NEAR(r.expy[i], want, 1e-8 * std::abs(want)) << i;
    }
    for (int j = 1; j <= d.ninterp; ++j) {
        const double want = std::ldexp(kSmoothBetween[static_cast<std::size_t>(j - 1)], k);
        EXPECT_NEAR(r.interpy[j], want, 1e-8 * std::abs(want)) << j;
    }
    ASSERT_TRUE(splinefit(d, 0, r));
    int ilo = 1;
    for (std::size_t j = 0; j < kNaturalX.size(); ++j) {
        const double want = std::ldexp(kNaturalY[j], k);
        EXPECT_NEAR(r.interpy[static_cast<int>(j) + 1], want, 1e-10 * std::abs(want)) << j;
        EXPECT_NEAR(splinevalue(d, r, std::ldexp(kNaturalX[j], k), ilo), want, 1e-10 * std::abs(want)) << j;
    }
    EXPECT_DOUBLE_EQ(crossvalidate(d.xred, d.yred, d.dyred, a.n, false), kCrossA);
    EXPECT_DOUBLE_EQ(crossvalidate(scaled(kXB), scaled(kYB), scaled(kDYB), static_cast<int>(kXB.size()), false),
                     kCrossB);

    // Equal x merged: y the inverse-variance weighted mean, here
    // (1 + 3/4) / (5/4) = 1.4, and dy = 1/sqrt(1 + 1/4).
    const TarrayE xs = scaled({1, 1, 2}), index = vec({1, 2, 3}), y = scaled({1, 3, 5}), dy = scaled({1, 2, 1});
    TarrayE xred, yred, dyred;
    ASSERT_EQ(mergeequalx(3, xs, index, y, dy, xred, yred, dyred), 2);
    EXPECT_NEAR(yred[1], std::ldexp(1.4, k), std::ldexp(1e-15, k));
    EXPECT_NEAR(dyred[1], std::ldexp(1 / std::sqrt(1.25), k), std::ldexp(1e-15, k));
    EXPECT_EQ(yred[2], std::ldexp(5, k));
}

INSTANTIATE_TEST_SUITE_P(Powers, SmoothSplineAtScale, ::testing::Values(0, 600, -600, 900, -900),
                         [](const auto &info) {
                             const int k = info.param;
                             return k == 0 ? std::string("plain")
                                           : (k > 0 ? "times2to" : "times2tominus") + std::to_string(std::abs(k));
                         });

} // namespace
