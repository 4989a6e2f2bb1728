// The summary statistics of one sample against R.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/near.h"
#include "univariate/unisummary.h"

namespace {

TarrayE sample(std::initializer_list<double> values) {
    TarrayE v(static_cast<int>(values.size()) + 1);
    int i = 0;
    for (double x : values)
        v[++i] = x;
    TarrayE x;
    knownsorted(v, x);
    return x;
}

std::vector<double> fields(const Tunisummary &s) {
    return {double(s.n), s.min,    s.max, s.sum, s.mean,     s.stderror, s.variance, s.stdev,
            s.median,    s.p25,    s.p75, s.skewness, s.kurtosis, s.geomean,  s.coeffvar};
}

struct Tcase {
    const char *name;
    std::vector<double> x;
    // R 4.2 with e1071 (tests/univariate/gen_unisummary_reference.R):
    // length, min, max, sum, mean, sd/sqrt(n), var, sd, median,
    // quantile(x, c(.25, .75), type = 6), e1071::skewness(x, type = 2),
    // e1071::kurtosis(x, type = 2), exp(mean(log(x))) (0 with a value <= 0),
    // 100 * sd / mean.
    std::vector<double> expected;
    // Relative tolerance: the data's own rounding limits what any program
    // can agree on (far from zero, the deviations carry the inputs' error).
    double rel = 1e-9;
};

class UnisummaryTest : public ::testing::TestWithParam<Tcase> {};

TEST_P(UnisummaryTest, AgreesWithR) {
    const Tcase &c = GetParam();
    TarrayE v(static_cast<int>(c.x.size()) + 1);
    for (std::size_t i = 0; i < c.x.size(); ++i)
        v[static_cast<int>(i) + 1] = c.x[i];
    TarrayE x;
    knownsorted(v, x);
    const std::vector<double> got = fields(unisummary(x));
    ASSERT_EQ(got.size(), c.expected.size());
    const char *labels[] = {"N",        "Min",      "Max",      "Sum",        "Mean",
                            "Std. error", "Variance", "Stand. dev", "Median",  "25 prcntil",
                            "75 prcntil", "Skewness", "Kurtosis", "Geom. mean", "Coeff. var"};
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(near(got[i], c.expected[i], c.rel, 1e-12)) << labels[i];
}

INSTANTIATE_TEST_SUITE_P(
    Samples, UnisummaryTest,
    ::testing::Values(
        Tcase{"eight",
              {2.1, 3.5, 0.7, 4.4, 9.8, 5.0, 6.3, 1.2},
              {8, 0.7, 9.8, 33, 4.125, 1.05690755103205, 8.93642857142857, 2.98938598568813, 3.95, 1.425, 5.975,
               0.855583475437455, 0.629466274617991, 3.09345990486538, 72.4699632894091}},
        Tcase{"negative",
              {-1.5, 2, 2, 3.25, 7, 11},
              {6, -1.5, 11, 23.75, 3.95833333333333, 1.79631180787499, 19.3604166666667, 4.40004734823009, 2.625,
               1.125, 8, 0.701883166372094, 0.21463481252729, 0, 111.159090902655}},
        // The deviations are taken from the mean: far from zero the variance
        // keeps its digits.
        Tcase{"farfromzero",
              {1e6 + 0.1, 1e6 + 0.4, 1e6 + 0.2, 1e6 + 0.9, 1e6 + 0.3},
              {5, 1000000.1, 1000000.9, 5000001.9, 1000000.38, 0.139283882780366, 0.0970000000118744,
               0.311448230067012, 1000000.3, 1000000.15, 1000000.65, 1.54913138103271, 2.67509830938011,
               1000000.37999996, 3.11448111716729e-05},
              1e-8},
        Tcase{"onetofour",
              {4, 2, 1, 3},
              {4, 1, 4, 10, 2.5, 0.645497224367903, 1.66666666666667, 1.29099444873581, 2.5, 1.25, 3.75, 0, -1.2,
               2.21336383940064, 51.6397779494322}}),
    [](const auto &info) { return std::string(info.param.name); });

// The sample "eight" multiplied by 2^k: the same skewness, kurtosis and
// coefficient of variation, the rest multiplied by 2^k (the variance by
// 2^2k), against the same R values; a variance beyond the range of a double
// is missing rather than infinite or zero.
class UnisummaryScaleTest : public ::testing::TestWithParam<int> {};

TEST_P(UnisummaryScaleTest, ScaledSampleGivesScaledStatistics) {
    const int k = GetParam();
    const std::vector<double> plain{2.1, 3.5, 0.7, 4.4, 9.8, 5.0, 6.3, 1.2};
    // R: as the case "eight" above.
    const std::vector<double> r{8,    0.7,   9.8,   33,   4.125, 1.05690755103205, 8.93642857142857, 2.98938598568813,
                                3.95, 1.425, 5.975, 0.855583475437455, 0.629466274617991, 3.09345990486538,
                                72.4699632894091};
    // The power of 2^k each field carries.
    const int power[] = {0, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 0, 0, 1, 0};
    TarrayE v(static_cast<int>(plain.size()) + 1);
    for (std::size_t i = 0; i < plain.size(); ++i)
        v[static_cast<int>(i) + 1] = std::ldexp(plain[i], k);
    TarrayE x;
    knownsorted(v, x);
    const std::vector<double> got = fields(unisummary(x));
    for (std::size_t i = 0; i < got.size(); ++i) {
        const double expected = std::ldexp(r[i], power[i] * k);
        if (std::isnormal(expected))
            EXPECT_TRUE(near(got[i], expected, 1e-9, 0)) << "field " << i << " k " << k;
        else
            EXPECT_EQ(got[i], MISSING) << "field " << i << " k " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Powers, UnisummaryScaleTest, ::testing::Values(600, -600, 300, -300, 900, -900));

// Where R has no value, the window's own rules hold.
TEST(UnisummaryRules, SmallSamplesAndUndefinedValues) {
    {
        const Tunisummary s = unisummary(sample({-3.5}));
        EXPECT_EQ(s.n, 1);
        for (double v : {s.min, s.max, s.sum, s.mean, s.median, s.p25, s.p75})
            EXPECT_EQ(v, -3.5);
        // One value has no spread: everything formed from s is not
        // available, never 0.
        for (double v : {s.variance, s.stdev, s.stderror, s.skewness, s.kurtosis, s.coeffvar})
            EXPECT_EQ(v, MISSING);
        EXPECT_EQ(s.geomean, 0.0);
        EXPECT_EQ(unisummary(sample({2.5})).geomean, 2.5);
    }
    // n = 2: skewness 0; kurtosis sum(z^4)/n - 3 with z = +-1/sqrt(2).
    const Tunisummary two = unisummary(sample({1, 3}));
    EXPECT_EQ(two.skewness, 0.0);
    EXPECT_NEAR(two.kurtosis, 0.5 / 2 - 3, 1e-12);
    // n = 3: z = -1, 0, 1, kurtosis 2/3 - 3.
    EXPECT_NEAR(unisummary(sample({1, 2, 3})).kurtosis, 2.0 / 3 - 3, 1e-12);
    // A constant sample: no skewness or kurtosis.
    const Tunisummary constant = unisummary(sample({4, 4, 4, 4, 4}));
    EXPECT_EQ(constant.skewness, 0.0);
    EXPECT_EQ(constant.kurtosis, 0.0);
    // Mean 0: the coefficient of variation is undefined.
    EXPECT_EQ(unisummary(sample({-1, 1})).coeffvar, MISSING);
    // A zero value: geometric mean 0.
    EXPECT_EQ(unisummary(sample({0, 1, 2})).geomean, 0.0);
}

TEST(UnisummaryRules, MissingValuesAreLeftOut) {
    TarrayE v(6);
    v[1] = 5;
    v[2] = MISSING;
    v[3] = 1;
    v[4] = MISSING;
    v[5] = 3;
    TarrayE x;
    ASSERT_EQ(knownsorted(v, x), 3);
    EXPECT_EQ(x[1], 1.0);
    EXPECT_EQ(x[2], 3.0);
    EXPECT_EQ(x[3], 5.0);
    const Tunisummary s = unisummary(x);
    EXPECT_EQ(s.n, 3);
    EXPECT_EQ(s.mean, 3.0);
}

} // namespace
