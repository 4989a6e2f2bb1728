// The weighted mean of measurements with errors, and the curve of their
// summed normal densities scaled to the histogram's bars.
#include <gtest/gtest.h>

#include <cmath>

#include "anova/combineerrors.h"

namespace {

TarrayE vec(std::initializer_list<double> v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    int i = 1;
    for (double x : v)
        a[i++] = x;
    return a;
}

TEST(CombineErrors, WeightedMeanAgainstMetafor) {
    // R: coef(m) and m$se of metafor::rma(yi = x, sei = s, method = "FE")
    // (tests/anova/gen_proportion_reference.R).
    const struct {
        TarrayE x, s;
        double mean, se;
    } cases[] = {
        {vec({10, 12, 11}), vec({1, 2, 1}), 10.6666666667, 0.6666666667},
        {vec({3.2, 4.1, 2.7, 3.9}), vec({0.5, 0.8, 0.3, 1.2}), 2.9890843663, 0.2399520144},
    };
    for (const auto &c : cases) {
        const Tweightedmean m = weightedmean(c.x, c.s);
        EXPECT_NEAR(m.mean, c.mean, 1e-9);
        EXPECT_NEAR(m.se, c.se, 1e-9);
        // Measurements and errors times 2^k: the mean and its error in the
        // new unit, where the weights 1/s^2 underflow or overflow.
        for (const int k : {600, -600}) {
            TarrayE x = c.x, s = c.s;
            for (int i = 1; i < x.length(); ++i) {
                x[i] = std::ldexp(x[i], k);
                s[i] = std::ldexp(s[i], k);
            }
            const Tweightedmean u = weightedmean(x, s);
            EXPECT_NEAR(std::ldexp(u.mean, -k), c.mean, 1e-9) << k;
            EXPECT_NEAR(std::ldexp(u.se, -k), c.se, 1e-9) << k;
        }
    }
}

TEST(CombineErrors, CurveAgainstNumpy) {
    // numpy: the densities summed, times A/n, at the 101 points
    // (tests/anova/gen_combineerrors_reference.py).
    struct Tpoint {
        int j;
        double x, y;
    };
    const struct {
        TarrayE x, s;
        int bins;
        double start, end, area;
        std::vector<Tpoint> points;
    } cases[] = {
        {vec({10, 12, 11}), vec({1, 2, 1}), 4, 10, 12, 1.5,
         {{1, 9.8, 0.347077418737}, {17, 10.184, 0.405150140305}, {51, 11, 0.408472834151},
          {84, 11.792, 0.285015104627}, {101, 12.2, 0.214068460784}}},
        // A typed range: 1 and 10 lie outside [2, 4] and are not counted
        // for the area, though their densities are summed.
        {vec({1, 2, 3, 4, 10}), vec({0.5, 1, 0.7, 2, 3}), 2, 2, 4, 3,
         {{1, 1.8, 0.513661308611}, {17, 2.184, 0.519614921469}, {51, 3, 0.598157532889},
          {84, 3.792, 0.356766493733}, {101, 4.2, 0.231352772801}}},
    };
    for (const auto &c : cases) {
        const Tcombinecurve curve = combinecurve(c.x, c.s, c.bins, c.start, c.end);
        EXPECT_DOUBLE_EQ(curve.area, c.area);
        ASSERT_EQ(curve.x.length(), combinecurvepoints + 1);
        for (const Tpoint &p : c.points) {
            EXPECT_NEAR(curve.x[p.j], p.x, 1e-12) << p.j;
            EXPECT_NEAR(curve.y[p.j], p.y, 1e-11) << p.j;
        }
    }
}

TEST(CombineErrors, NoCurveWithoutBars) {
    // An empty or reversed range, no bins, or a range that holds no value:
    // nothing to scale the curve to.
    const TarrayE x = vec({5, 5, 5}), s = vec({1, 1, 1});
    const struct {
        int bins;
        double start, end;
    } cases[] = {{3, 5, 5}, {3, 6, 4}, {0, 4, 6}, {3, 7, 9}};
    for (const auto &c : cases) {
        const Tcombinecurve curve = combinecurve(x, s, c.bins, c.start, c.end);
        EXPECT_EQ(curve.area, 0.0);
        EXPECT_EQ(curve.x.length(), 0);
    }
}

} // namespace
