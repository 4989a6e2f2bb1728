// The summary statistics bootstrap against R. The values come from
// tests/univariate/gen_unibootstrap_reference.R (R 4.x, boot 1.3, e1071):
// the resamples the stub generator below draws, their statistics fed to
// boot::boot.ci(type = "basic") and (type = "perc") at B = 9999, which take
// order statistics 250 and 9750 exactly; BCa by the script's transcription
// of the published formulas, the acceleration from the jackknife about its
// mean (equal to boot's empinf(type = "jack") value for the mean and the
// variance, whose jackknife mean is the sample's value). Tolerance 1e-9: the same resamples, the same
// order statistics, only the summation order of the statistics differs.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "numlib/arrays.h"
#include "numlib/descriptive.h"
#include "support/runclocks.h"
#include "univariate/unibootstrap.h"

namespace {

TarrayE sorted(TarrayE x) {
    heapsortvec(x.length() - 1, x);
    return x;
}

const TarrayE x12 = sorted(vec1({2.1, 3.5, 0.7, 4.4, 9.8, 5.0, 6.3, 1.2, 3.3, 7.7, 2.9, 4.1}));

// The bare minimal standard generator from state 1, as the script draws it.
std::function<double()> stub() {
    auto state = std::make_shared<int64_t>(1);
    return [state] {
        *state = *state * 16807 % 2147483647;
        return static_cast<double>(*state) / 2147483647.0;
    };
}

// R's limits of rows "Sum" .. "Coeff. var".
const double simple[12][2] = {
    {33.2, 67.6},
    {2.76666666666667, 5.63333333333333},
    {0.436092613646193, 1.00679509515907},
    {2.28212121212121, 12.1636363636364},
    {1.8709380033419, 3.92574423767158},
    {1.95, 5.1},
    {0.950000000000001, 3.775},
    {2.675, 8},
    {-0.171494418229189, 2.04092978198797},
    {-3.64723961579525, 2.35507517156719},
    {1.78530612670632, 4.60448197280624},
    {41.8825632845589, 88.1517311404104},
};
const double percentile[12][2] = {
    {34.4, 68.8},
    {2.86666666666667, 5.73333333333333},
    {0.397530254232685, 0.990701720494064},
    {1.89636363636364, 11.7778787878788},
    {1.37708519575357, 3.43189143008324},
    {2.5, 5.65},
    {0.825, 3.65},
    {3.95, 9.275},
    {-0.469306748275898, 1.74311745194126},
    {-1.62405165722407, 4.37826313013837},
    {2.22952157458126, 5.04869742068118},
    {36.6207261166517, 82.8898939725033},
};
const double bca[12][2] = {
    {35.9, 71},
    {2.99166666666667, 5.91666666666667},
    {0.522879314735033, 1.09716116694979},
    {3.28083333333333, 14.4451515151515},
    {1.81931971968212, 3.81738447663112},
    {2.1, 5.2},
    {0.7, 3.5},
    {3.95, 9.275},
    {-0.103128992747888, 2.16082962836779},
    {-1.36193793400687, 5.36426760946998},
    {2.11918291409787, 4.82881657918469},
    {44.837614918945, 94.620633339038},
};

struct Ttypecase {
    const char *name;
    Tboottype type;
    const double (*want)[2];
};

class Unibootstrap : public ::testing::TestWithParam<Ttypecase> {};

TEST_P(Unibootstrap, AgreesWithR) {
    const Ttypecase &c = GetParam();
    const Tbootlimits r = unibootstrap(x12, 9999, c.type, {}, stub());
    for (int row = 4; row <= 15; ++row) {
        EXPECT_NEAR(r.lower[row], c.want[row - 4][0], 1e-9) << row;
        EXPECT_NEAR(r.upper[row], c.want[row - 4][1], 1e-9) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, Unibootstrap,
                         ::testing::Values(Ttypecase{"simple", Tboottype::simple, simple},
                                           Ttypecase{"percentile", Tboottype::percentile, percentile},
                                           Ttypecase{"bca", Tboottype::bca, bca}),
                         [](const auto &info) { return info.param.name; });

// The same resamples of x12 multiplied by 2^k: R's limits above multiplied
// by 2^k (the variance's by 2^2k, missing where beyond the range of a double),
// those of skewness, kurtosis and coefficient of variation unchanged.
TEST(UnibootstrapScale, HugeAndTinySamplesGiveTheScaledLimits) {
    const int power[16] = {0, 0, 0, 0, 1, 1, 1, 2, 1, 1, 1, 1, 0, 0, 1, 0};
    for (const Ttypecase &c : {Ttypecase{"simple", Tboottype::simple, simple},
                               Ttypecase{"percentile", Tboottype::percentile, percentile},
                               Ttypecase{"bca", Tboottype::bca, bca}})
        for (int k : {600, -600, 300, -300}) {
            TarrayE x = x12;
            for (int i = 1; i < x.length(); ++i)
                x[i] = std::ldexp(x[i], k);
            const Tbootlimits r = unibootstrap(x, 9999, c.type, {}, stub());
            for (int row = 4; row <= 15; ++row)
                for (int side = 0; side < 2; ++side) {
                    const double got = side == 0 ? r.lower[row] : r.upper[row];
                    const double want = std::ldexp(c.want[row - 4][side], power[row] * k);
                    if (std::isnormal(want))
                        EXPECT_NEAR(got, want, std::ldexp(1e-9, power[row] * k))
                            << c.name << " k " << k << " row " << row;
                    else
                        EXPECT_EQ(got, MISSING) << c.name << " k " << k << " row " << row;
                }
        }
}

TEST(UnibootstrapEdges, TheJackknifeAccelerationOfTheMean) {
    // R: the script's sum(d^3) / (6 sum(d^2)^1.5) over the leave-one-out
    // means, and boot's empinf(type = "jack") value.
    const int n = x12.length() - 1;
    TarrayE jack(n + 1);
    for (int i = 1; i <= n; ++i) {
        double s = 0;
        for (int j = 1; j <= n; ++j)
            if (j != i)
                s += x12[j];
        jack[i] = s / (n - 1);
    }
    EXPECT_NEAR(bcavalue(jack), 0.0329070954211049, 1e-12);
    EXPECT_EQ(bcavalue(vec1({2, 2, 2})), 0);
}

TEST(UnibootstrapEdges, EqualValuesGiveTheStatisticItself) {
    const TarrayE x = vec1({4, 4, 4, 4, 4});
    for (Tboottype t : {Tboottype::simple, Tboottype::percentile, Tboottype::bca}) {
        const Tbootlimits r = unibootstrap(x, 199, t);
        const double want[16] = {0, 0, 0, 0, 20, 4, 0, 0, 0, 4, 4, 4, 0, 0, 4, 0};
        for (int row = 4; row <= 15; ++row) {
            EXPECT_NEAR(r.lower[row], want[row], 1e-12) << row;
            EXPECT_NEAR(r.upper[row], want[row], 1e-12) << row;
        }
    }
}

TEST(UnibootstrapEdges, OneValueWithBCa) {
    const Tbootlimits r = unibootstrap(vec1({3}), 99, Tboottype::bca);
    EXPECT_EQ(r.lower[5], 3);
    EXPECT_EQ(r.upper[5], 3);
    EXPECT_EQ(r.lower[4], 3);
    EXPECT_NEAR(r.upper[14], 3, 1e-15);
}

TEST(UnibootstrapEdges, FewOrNoReplicates) {
    // B = 0: no limits. B = 5: lo = trunc(0.15) = 0 becomes 1, hi = trunc(5.85)
    // = 5, the smallest and largest replicate.
    const Tbootlimits none = unibootstrap(x12, 0, Tboottype::percentile);
    for (int row = 4; row <= 15; ++row) {
        EXPECT_EQ(none.lower[row], MISSING);
        EXPECT_EQ(none.upper[row], MISSING);
    }
    auto draws = stub();
    double means[6];
    for (int j = 1; j <= 5; ++j) {
        double s = 0;
        for (int l = 1; l <= 12; ++l)
            s += x12[static_cast<int>(draws() * 12) + 1];
        means[j] = s / 12;
    }
    const Tbootlimits few = unibootstrap(x12, 5, Tboottype::percentile, {}, stub());
    EXPECT_DOUBLE_EQ(few.lower[5], *std::min_element(means + 1, means + 6));
    EXPECT_DOUBLE_EQ(few.upper[5], *std::max_element(means + 1, means + 6));
}

TEST(UnibootstrapEdges, AMeanOfZeroLeavesTheCoefficientOfVariationWithoutLimits) {
    // The sample's mean is 0; with 1 and -1 resamples of mean 0 are common too.
    const Tbootlimits r = unibootstrap(vec1({-1, 1}), 99, Tboottype::simple);
    EXPECT_EQ(r.lower[15], MISSING);
    EXPECT_EQ(r.upper[15], MISSING);
    EXPECT_NE(r.lower[5], MISSING);
    // A positive sample whose resamples never have mean 0 keeps its limits;
    // the jackknife of BCa has none either.
    const Tbootlimits b = unibootstrap(vec1({-1, 3, 5}), 99, Tboottype::bca);
    EXPECT_NE(b.lower[15], MISSING);
}

TEST(UnibootstrapEdges, TheSimpleStandardErrorNeverTakesARootOfANegative) {
    // Skewed data: the upper variance replicates exceed twice the variance,
    // so 2 s^2 - var*[hi] < 0; the lower limit is 0, never NaN.
    const TarrayE x = sorted(vec1({1, 1, 1, 1, 1, 1, 1, 1, 1, 50}));
    const Tbootlimits r = unibootstrap(x, 999, Tboottype::simple, {}, stub());
    EXPECT_EQ(r.lower[6], 0);
    EXPECT_FALSE(std::isnan(r.upper[6]));
}

// The hooks are asked by time: with a clock that moves at every reading,
// at every question.
TEST(UnibootstrapEdges, StopsWhenTold) {
    Trunhooks hooks;
    int calls = 0;
    hooks.progress = [&](int) { return ++calls < 3; };
    hooks.clock = steppingclock();
    const Tbootlimits r = unibootstrap(sorted(x12), 9999, Tboottype::percentile, hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(r.lower[5], MISSING);
}

// BCa's jackknife (n samples of n - 1 values, quadratic in n) hears a stop
// too: with a clock that moves a second at every reading the hooks are asked
// at every jackknife sample, and a stop at the second is heard before any
// replicate (of which there is one block, asked about once).
TEST(UnibootstrapEdges, TheJackknifeStopsWhenTold) {
    Trunhooks hooks;
    double now = 0;
    hooks.clock = [&now] { return now += 1; };
    int calls = 0;
    hooks.progress = [&](int) { return ++calls < 2; };
    const Tbootlimits r = unibootstrap(sorted(x12), 999, Tboottype::bca, hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(r.lower[5], MISSING);
}

// BCa's jackknife forms n statistics of n - 1 values: minutes at a million
// values, seconds at 40,000. A stop given after 0.2 s is heard within it,
// well within a second, and leaves no limit.
TEST(UnibootstrapEdges, AStopIsHeardWithinTheJackknife) {
    const int n = 40000;
    TarrayE x(n + 1);
    for (int i = 1; i <= n; ++i)
        x[i] = (i * 7919 % 10007) / 100.0;
    x = sorted(x);
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(clock::now() - start).count(); };
    Trunhooks hooks;
    hooks.progress = [&](int) { return elapsed() < 0.2; };
    const Tbootlimits r = unibootstrap(x, 999, Tboottype::bca, hooks, stub());
    EXPECT_LT(elapsed(), 1.0);
    EXPECT_TRUE(r.stopped);
    for (int row = 4; row <= 15; ++row) {
        EXPECT_EQ(r.lower[row], MISSING) << row;
        EXPECT_EQ(r.upper[row], MISSING) << row;
    }
}

} // namespace
