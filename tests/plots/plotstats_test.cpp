// The numbers of the percentile and normal probability plots against numpy
// and scipy (gen_plotstats_reference.py) and the textbook cases of n = 9.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "numlib/descriptive.h"
#include "platform/dialogs.h"
#include "plots/plotstats.h"
#include "support/separator.h"

namespace {

#include "plots/plotstats_reference.inc"

template <std::size_t N> TarrayE vector(const double (&values)[N]) {
    TarrayE v(static_cast<int>(N) + 1);
    for (std::size_t i = 0; i < N; ++i)
        v[static_cast<int>(i) + 1] = values[i];
    return v;
}

TarrayE sorted(TarrayE v) {
    heapsortvec(v.length() - 1, v);
    return v;
}

struct Referencecase {
    Tpercentilemethod method;
    const double *expected;
};

class PercentileReference : public ::testing::TestWithParam<Referencecase> {};

// numpy.percentile(d, i, method="weibull") for interpolation;
// d[clip(rint((i / 100) * (n + 1)), 1, n)] for rounding.
TEST_P(PercentileReference, AllHundredPercentilesMatch) {
    const TarrayE d = sorted(vector(percentiledata));
    const int n = d.length() - 1;
    const TarrayE v = percentilecurve(d, n, GetParam().method);
    for (int i = 1; i <= 100; ++i)
        EXPECT_NEAR(v[i], GetParam().expected[i - 1], 1e-12) << "percentile " << i;
}

INSTANTIATE_TEST_SUITE_P(Methods, PercentileReference,
                         ::testing::Values(Referencecase{Tpercentilemethod::interpolation, percentileweibull},
                                           Referencecase{Tpercentilemethod::rounding, percentilerounding}));

// Values 1 to 9: the ranks q = (i / 100) * 10 worked by hand.
TEST(Percentiles, NineValuesByHand) {
    TarrayE d(10);
    for (int i = 1; i <= 9; ++i)
        d[i] = i;
    const TarrayE in = percentilecurve(d, 9, Tpercentilemethod::interpolation);
    const TarrayE ro = percentilecurve(d, 9, Tpercentilemethod::rounding);
    EXPECT_EQ(in[50], 5);
    EXPECT_EQ(in[25], 2.5);
    EXPECT_EQ(ro[25], 2); // q = 2.5 rounds to the even 2
    EXPECT_EQ(ro[75], 8); // q = 7.5 rounds to the even 8
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(in[i], 1) << i;
        EXPECT_EQ(ro[i], 1) << i;
    }
    EXPECT_LT(in[89], 9);
    for (int i = 90; i <= 100; ++i)
        EXPECT_EQ(in[i], 9) << i;
    EXPECT_EQ(ro[85], 8); // q = 8.5
    for (int i = 86; i <= 100; ++i)
        EXPECT_EQ(ro[i], 9) << i;
}

TEST(Percentiles, ExtremeValuesInterpolateWithoutOverflow) {
    const double big = std::numeric_limits<double>::max();
    TarrayE d(3);
    d[1] = -big;
    d[2] = big;
    const TarrayE v = percentilecurve(d, 2, Tpercentilemethod::interpolation);
    for (int i = 1; i <= 100; ++i)
        EXPECT_TRUE(std::isfinite(v[i])) << i;
    EXPECT_EQ(v[50], 0);
}

TEST(Percentiles, NumbersTabFormat) {
    struct Case {
        double v;
        const char *point, *comma;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {2.5, "2.5", "2,5"},
        {-1.0 / 3, "-0.333333", "-0,333333"},
        {0.00001, "0.00001", "0,00001"},
        {0.0000012345, "1.2345E-06", "1,2345E-06"},
        {123456, "123456", "123456"},
        {1234567, "1.23457E06", "1,23457E06"},
        {1e20, "1E20", "1E20"},
    };
    for (const Case &c : cases) {
        {
            Separator point('.');
            EXPECT_EQ(percentiletext(c.v), c.point) << c.v;
        }
        Separator comma(',');
        EXPECT_EQ(percentiletext(c.v), c.comma) << c.v;
    }
}

// Quantiles of the order statistic medians as scipy.stats.probplot gives
// them (norm.ppf), to the accuracy of normalinvapprox (3e-5 between the
// probabilities 0.001 and 0.999); r, slope and intercept follow within that.
// The data multiplied by 2^k give the same r and the line multiplied by 2^k.
class NormalProbabilityAtScale : public ::testing::TestWithParam<int> {};

TEST_P(NormalProbabilityAtScale, MatchesScipyProbplot) {
    const int k = GetParam();
    struct Case {
        TarrayE data;
        const double *x;
        double r, a, b;
    };
    const Case cases[] = {
        {vector(normprobdata1), normprobx1, normprobr1, normproba1, normprobb1},
        {vector(normprobdata2), normprobx2, normprobr2, normproba2, normprobb2},
    };
    for (const Case &c : cases) {
        const int n = c.data.length() - 1;
        TarrayE data = c.data;
        for (int i = 1; i <= n; ++i)
            data[i] = std::ldexp(data[i], k);
        Tdialogrecorder rec;
        const Tnormprob p = normprobcolumn(data, n);
        EXPECT_TRUE(rec.errors().empty());
        ASSERT_EQ(p.n, n);
        ASSERT_TRUE(p.available);
        const TarrayE s = sorted(data);
        for (int i = 1; i <= n; ++i) {
            EXPECT_NEAR(p.x[i], c.x[i - 1], 3e-5) << i;
            EXPECT_EQ(p.y[i], s[i]) << i;
        }
        EXPECT_NEAR(p.r, c.r, 1e-5);
        const double a = std::ldexp(c.a, k), b = std::ldexp(c.b, k);
        EXPECT_NEAR(p.b, b, 1e-4 * b);
        EXPECT_NEAR(p.a, a, 1e-4 * std::fabs(a) + 1e-4 * b);
    }
}

INSTANTIATE_TEST_SUITE_P(Powers, NormalProbabilityAtScale, ::testing::Values(0, 600, -600, 900, -900),
                         [](const auto &info) {
                             const int k = info.param;
                             return k == 0 ? std::string("plain")
                                           : (k > 0 ? "times2to" : "times2tominus") + std::to_string(std::abs(k));
                         });

// Every sorted value keeps the position of the cell it came from, missing
// cells skipped.
TEST(NormalProbability, PositionsTravelWithTheValues) {
    const double values[] = {5, MISSING, 1, 4, 2, MISSING, 3};
    const Tnormprob p = normprobcolumn(vector(values), 7);
    ASSERT_EQ(p.n, 5);
    const double rows[] = {3, 5, 7, 4, 1};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(p.y[i], i);
        EXPECT_EQ(p.rows[i], rows[i - 1]) << i;
    }
    EXPECT_TRUE(p.available);
}

TEST(NormalProbability, DegenerateColumns) {
    struct Case {
        std::vector<double> values;
        std::string refusal;
    };
    const Case cases[] = {
        {{4, 4, 4}, "Zero standard deviation on Y"},
        {{7}, ""},
        {{MISSING, 7, MISSING}, ""},
        // The slope sd(y)/sd(x), about 2e308, is beyond the range of a double.
        {{1.7e308, -1.7e308, 1.7e308, 1.7e308}, ""},
    };
    for (const Case &c : cases) {
        TarrayE v(static_cast<int>(c.values.size()) + 1);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            v[static_cast<int>(i) + 1] = c.values[i];
        // The computation says why; the window tells the user.
        Tdialogrecorder rec;
        const Tnormprob p = normprobcolumn(v, static_cast<int>(c.values.size()));
        EXPECT_FALSE(p.available) << c.values.size();
        EXPECT_EQ(p.refusal, c.refusal);
        EXPECT_TRUE(rec.shown().empty());
    }
    // One value sits at the quantile of 0.5.
    TarrayE one(2);
    one[1] = 7;
    const Tnormprob p = normprobcolumn(one, 1);
    ASSERT_EQ(p.n, 1);
    EXPECT_NEAR(p.x[1], 0, 3e-5); // normalinvapprox(0.5), within its accuracy
    EXPECT_EQ(p.y[1], 7);
}

} // namespace
