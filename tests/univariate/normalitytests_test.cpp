// The normality window's tests against R. The values come from
// tests/univariate/gen_normality_reference.R (R 4.x, nortest 1.0-4, tseries):
// shapiro.test, nortest::ad.test (statistic A^2 and its p, the same
// D'Agostino-Stephens fit below A* = 10), nortest::lillie.test's statistic
// (its p is Dallal-Wilkinson's; ours is the Molin-Abdi polynomial, computed
// in the script), tseries::jarque.bera.test, and an R simulation of 20,000
// samples of 20 (set.seed(1)) for the Monte Carlo tails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/distributions.h"
#include "numlib/random.h"
#include "numlib/rankcorr.h"
#include "univariate/normalitytests.h"
#include "support/runclocks.h"

namespace {

const TarrayE x20 = vec1({4.12, 5.87, 3.31, 6.02, 4.75, 5.13, 7.94, 4.48, 5.56, 3.97, 6.63, 5.21, 4.89, 9.85, 5.34,
                          4.02, 6.21, 5.68, 4.33, 12.4});

// The statistics and p values do not depend on the data's scale: x20
// multiplied by 2^k gives R's values of x20 itself.
class NormalityTestsAtScale : public ::testing::TestWithParam<int> {};

TEST_P(NormalityTestsAtScale, AgreeWithR) {
    TarrayE x = x20;
    for (int i = 1; i < x.length(); ++i)
        x[i] = std::ldexp(x[i], GetParam());
    const Tnormalitytests r = normalitytests(x, 0);
    EXPECT_FALSE(r.zerovariance);
    EXPECT_EQ(r.n, 20);
    EXPECT_NEAR(r.W, 0.808942148862016, 1e-6);
    EXPECT_NEAR(r.pW, 0.00117809656369729, 1e-6);
    EXPECT_NEAR(r.A, 1.31436319786772, 1e-6);
    EXPECT_NEAR(r.pA, 0.00150549592908109, 1e-8);
    EXPECT_NEAR(r.L, 0.221773846762271, 1e-6);
    EXPECT_NEAR(r.pL, 0.0112742614863863, 1e-8);
    EXPECT_NEAR(r.JB, 17.6484271832391, 1e-9);
    EXPECT_NEAR(r.pJB, 0.000147127118727663, 1e-10);
    // No replicates: every Monte Carlo p is 1.
    EXPECT_EQ(r.pAmc, 1);
    EXPECT_EQ(r.pLmc, 1);
    EXPECT_EQ(r.pJBmc, 1);
}

INSTANTIATE_TEST_SUITE_P(Powers, NormalityTestsAtScale, ::testing::Values(0, 600, -600, 900, -900),
                         [](const auto &info) {
                             const int k = info.param;
                             return k == 0 ? std::string("plain")
                                           : (k > 0 ? "times2to" : "times2tominus") + std::to_string(std::abs(k));
                         });

TEST(NormalityTests, MonteCarloCountsWithAStubGenerator) {
    // Every fourth replicate is a sample far from normal (nineteen zeros and
    // 100), the others the normal quantiles: 25 of 100 replicates of each
    // test reach the data's statistic, p = 26/101.
    std::vector<double> extreme(20, 0.0), quantiles(20);
    extreme[19] = 100;
    for (int i = 0; i < 20; ++i)
        quantiles[static_cast<std::size_t>(i)] = normalinvbisect((i + 0.5) / 20);
    long calls = 0;
    const Tnormaldeviates stub = [&] {
        const long replicate = calls / 20, i = calls % 20;
        ++calls;
        return (replicate % 4 == 0 ? extreme : quantiles)[static_cast<std::size_t>(i)];
    };
    const Tnormalitytests r = normalitytests(x20, 100, {}, stub);
    EXPECT_EQ(calls, 3 * 100 * 20);
    EXPECT_DOUBLE_EQ(r.pJBmc, 26.0 / 101);
    EXPECT_DOUBLE_EQ(r.pAmc, 26.0 / 101);
    EXPECT_DOUBLE_EQ(r.pLmc, 26.0 / 101);
}

TEST(NormalityTests, SeededWithinFourStandardErrorsOfTheRSimulation) {
    setrandomseed(-2);
    const int B = 9999;
    const Tnormalitytests r = normalitytests(x20, B);
    // R: P(A >= a) 0.0015, P(L >= l) 0.0104, P(JB >= jb) 0.0025 from 20,000
    // samples; the standard error combines both simulations.
    auto se = [&](double p) { return std::sqrt(p * (1 - p) * (1.0 / B + 1.0 / 20000)); };
    EXPECT_NEAR(r.pAmc, 0.0015, 4 * se(0.0015));
    EXPECT_NEAR(r.pLmc, 0.0104, 4 * se(0.0104));
    EXPECT_NEAR(r.pJBmc, 0.0025, 4 * se(0.0025));
    // The same seed, the same results.
    setrandomseed(-2);
    const Tnormalitytests again = normalitytests(x20, B);
    EXPECT_EQ(again.pAmc, r.pAmc);
    EXPECT_EQ(again.pLmc, r.pLmc);
    EXPECT_EQ(again.pJBmc, r.pJBmc);
}

TEST(NormalityTests, SmallAndConstantSamples) {
    const Tnormalitytests two = normalitytests(vec1({1, 2}), 10);
    EXPECT_FALSE(two.zerovariance);
    EXPECT_EQ(two.W, MISSING);
    EXPECT_EQ(two.pW, MISSING);
    EXPECT_NE(two.A, MISSING);
    const Tnormalitytests constant = normalitytests(vec1({3, 3, 3, MISSING, 3}), 10);
    EXPECT_TRUE(constant.zerovariance);
    EXPECT_EQ(constant.n, 4);
    EXPECT_EQ(constant.W, MISSING);
    EXPECT_EQ(constant.JB, MISSING);
    EXPECT_EQ(constant.pLmc, MISSING);
}

TEST(NormalityTests, ShapiroWilkUpToItsLimitOfValues) {
    // sqrt(1..n): R's shapiro.test(sqrt(1:5000)) gives W = 0.9469315023,
    // p = 3.802754702e-39; shapiro.test(sqrt(1:5001)) stops with "sample size
    // must be between 3 and 5000". Above the limit W and p are missing and
    // the other tests still run.
    for (const int n : {shapirowilkmaxn, shapirowilkmaxn + 1}) {
        TarrayE x(n + 1);
        for (int i = 1; i <= n; ++i)
            x[i] = std::sqrt(static_cast<double>(i));
        const Tnormalitytests r = normalitytests(x, 0);
        EXPECT_EQ(r.n, n);
        EXPECT_FALSE(r.zerovariance);
        EXPECT_NE(r.A, MISSING);
        if (n == 5000) {
            EXPECT_NEAR(r.W, 0.9469315023, 1e-9);
            EXPECT_NEAR(r.pW / 3.802754702e-39, 1, 1e-6);
        } else {
            EXPECT_EQ(r.W, MISSING);
            EXPECT_EQ(r.pW, MISSING);
        }
    }
}

TEST(NormalityTests, StopsBetweenReplicatesWhenToldAndGivesNoP) {
    // 2000 replicates of 5000 values run in blocks of 400, the hooks asked
    // by time: with a clock that moves at every reading, before every
    // replicate drawn. Told to stop at the first question, Jarque-Bera
    // draws nothing and the run ends there, the other two tests drawing
    // nothing either; told at the second or the 300th, the run ends after
    // one replicate or 299, in the middle of the first block, with no Monte
    // Carlo p of the replicates drawn.
    TarrayE big(5001);
    for (int i = 1; i <= 5000; ++i)
        big[i] = std::sin(i * 0.37) + (i % 7);
    for (const int questions : {1, 2, 300}) {
        SCOPED_TRACE(questions);
        int asked = 0;
        Trunhooks hooks;
        hooks.clock = steppingclock();
        hooks.progress = [&](int) { return ++asked < questions; };
        long calls = 0;
        const Tnormaldeviates stub = [&] { return ++calls % 2 ? 1.0 : -1.0; };
        const Tnormalitytests r = normalitytests(big, 2000, hooks, stub);
        EXPECT_EQ(asked, questions);
        EXPECT_EQ(calls, (questions - 1) * 5000L);
        EXPECT_TRUE(r.stopped);
        for (const double p : {r.pJBmc, r.pAmc, r.pLmc})
            EXPECT_EQ(p, MISSING);
    }
    // Several samples as one run: stopped in the first, no tests at all.
    Trunhooks stop;
    stop.progress = [](int) { return false; };
    EXPECT_TRUE(normalitytests(std::vector<TarrayE>{big, big}, 2000, stop).empty());
}

} // namespace
