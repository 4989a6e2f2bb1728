// Bracketing and Brent's minimisation on functions with known minima.
#include "numlib/minimize1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// ax and bx are only starting points and need not enclose the minimum: the parabola starts from 0
// and 1 with its minimum at 2.
struct Minimumcase {
    const char *name;
    Tfunc1d f;
    double ax, bx;
    double xmin, fmin; // the exact minimum
};

class Minimize1d : public ::testing::TestWithParam<Minimumcase> {};

TEST_P(Minimize1d, BracketsAndFindsTheMinimum) {
    const Minimumcase &c = GetParam();
    double ax = c.ax, bx = c.bx, cx = 0, fa = 0, fb = 0, fc = 0;
    mnbrak(ax, bx, cx, fa, fb, fc, c.f);
    // The bracket can run either way, hence min and max. The exponential starts at 3.0 and 2.5
    // with its minimum near 0.693, so cx has to end up below ax.
    EXPECT_LT(std::min(ax, cx), c.xmin);
    EXPECT_GT(std::max(ax, cx), c.xmin);
    EXPECT_LE(fb, fa);
    EXPECT_LE(fb, fc);
    double xmin = 0.0;
    const double fmin = brent(ax, bx, cx, c.f, 1e-8, xmin);
    // The tolerance is relative above 1 and absolute below it: 5e-5 for the minimum at 50, but
    // 1e-6 for the one at ln 2.
    EXPECT_NEAR(xmin, c.xmin, 1e-6 * std::max(1.0, std::fabs(c.xmin)));
    EXPECT_NEAR(fmin, c.fmin, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(
    Known, Minimize1d,
    ::testing::Values(
        // (x - 2)^2 + 1: minimum 1 at 2.
        Minimumcase{"parabola", [](double x) { return (x - 2) * (x - 2) + 1; }, 0.0, 1.0, 2.0, 1.0},
        // cos x on (0, 2 pi): -1 at pi, reached downhill from 1.
        Minimumcase{"cosine", [](double x) { return std::cos(x); }, 1.0, 2.0, M_PI, -1.0},
        // e^x - 2x: 2 - 2 ln 2 at ln 2.
        Minimumcase{"exponential", [](double x) { return std::exp(x) - 2 * x; }, 3.0, 2.5, std::log(2.0),
                    2 - 2 * std::log(2.0)},
        // A quartic far from the start: (x - 50)^4, minimum 0 at 50.
        Minimumcase{"far", [](double x) { return std::pow(x - 50, 4); }, 0.0, 1.0, 50.0, 0.0}),
    [](const auto &info) { return std::string(info.param.name); });

// Ordered comparisons with NaN are false, so no step ever looks downhill or uphill. Only the
// return of both calls is tested, not their results.
TEST(Minimize1dEdges, AFunctionUndefinedEverywhereEndsTheBracketSearch) {
    double ax = 0, bx = 1, cx = 0, fa = 0, fb = 0, fc = 0;
    mnbrak(ax, bx, cx, fa, fb, fc, [](double) { return std::numeric_limits<double>::quiet_NaN(); });
    double xmin = 0;
    brent(ax, bx, cx, [](double) { return std::numeric_limits<double>::quiet_NaN(); }, 1e-6, xmin);
    SUCCEED();
}

// With fa, fb and fc all equal there is no downhill direction, and differences of function values
// are 0. The test passes once mnbrak returns.
TEST(Minimize1dEdges, AFlatFunctionEndsTheBracketSearch) {
    double ax = -4, bx = 0, cx = 0, fa = 0, fb = 0, fc = 0;
    mnbrak(ax, bx, cx, fa, fb, fc, [](double) { return 1e100; });
    SUCCEED();
}

} // namespace
