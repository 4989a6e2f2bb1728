#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "numlib/random.h"

namespace {

// Minimal standard generator with the Bays-Durham shuffle, computed with exact
// integer arithmetic by tests/numlib/gen_random_reference.py.
constexpr double kSeed2Uniforms[] = {0.34229876815448457, 0.4023811888892116, 0.3078379245977094,
                                     0.8206416609793165,  0.06914422105492289, 0.5128209719028421,
                                     0.8608729894556445,  0.6619306922247311};
constexpr double kSeed1Uniforms[] = {0.41599935685098144, 0.09196489075755929, 0.7564104859514211,
                                     0.5297001933351626};
// Polar-method normals on the seed-2 uniforms, same script.
constexpr double kSeed2Normals[] = {-1.048294638851978, -1.6934989681075567, 0.9251814321074563,
                                    -0.5544656410974009};

// Sample mean and variance (divisor N - 1) of N draws.
struct Moments {
    double mean = 0.0, var = 0.0;
};

template <class Draw> Moments moments(int count, Draw draw) {
    std::vector<double> x(count);
    for (double &v : x)
        v = static_cast<double>(draw());
    Moments m;
    for (double v : x)
        m.mean += v;
    m.mean /= count;
    for (double v : x)
        m.var += (v - m.mean) * (v - m.mean);
    m.var /= count - 1;
    return m;
}

// Mean within 5 standard errors, variance within 5 standard errors of a sample
// variance (sd of s^2 is sigma^2 sqrt((2 + excess kurtosis) / N)).
void expectmoments(const Moments &m, double mean, double var, double excesskurt, int count) {
    EXPECT_NEAR(m.mean, mean, 5.0 * std::sqrt(var / count));
    EXPECT_NEAR(m.var, var, 5.0 * var * std::sqrt((2.0 + std::fabs(excesskurt)) / count));
}

void startsequence(int32_t seed) {
    setrandomseed(seed);
    resetgaussrandom(0);
}

} // namespace

TEST(Uniformrandom, SeedMinusTwoGivesTheShuffledMinimalStandardSequenceOfTwo) {
    for (int run = 0; run < 2; ++run) { // setting -2 again restarts the same sequence
        startsequence(-2);
        for (double want : kSeed2Uniforms)
            EXPECT_EQ(uniformrandom(), want) << "run " << run;
        for (int i = 0; i < 1000; ++i) // move well into the sequence before restarting
            uniformrandom();
    }
    startsequence(-1);
    for (double want : kSeed1Uniforms)
        EXPECT_EQ(uniformrandom(), want);
}

TEST(UniformrandomDeathTest, PositiveSeedOnAFreshStateStartsTheSequenceOfSeedOne) {
    // The threadsafe style re-runs this test in a new process, whose generator
    // has never drawn: the only way to see the start-up state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setrandomseed(12345);
            int same = 0;
            for (double want : kSeed1Uniforms)
                same += uniformrandom() == want;
            std::exit(same == 4 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Uniformrandom, StaysInsideZeroToClampAndIsUniform) {
    startsequence(-2);
    const int count = 200000;
    double lo = 1.0, hi = 0.0;
    int bins[10] = {};
    for (int i = 0; i < count; ++i) {
        const double u = uniformrandom();
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        ++bins[static_cast<int>(u * 10.0)];
    }
    EXPECT_GT(lo, 0.0);
    EXPECT_LE(hi, 0.9999999);
    double chi2 = 0.0;
    for (int b : bins)
        chi2 += (b - count / 10.0) * (b - count / 10.0) / (count / 10.0);
    EXPECT_LT(chi2, 27.88); // R: qchisq(0.999, 9)
}

TEST(Uniformrandom, ConcurrentCallersShareOneUnbrokenSequence) {
    // Drawn by four threads at once, the values are exactly the first 4 x N of
    // the sequence, each once: no value lost or repeated by a torn update.
    const int perthread = 5000, threads = 4;
    startsequence(-2);
    std::vector<double> single(perthread * threads);
    for (double &u : single)
        u = uniformrandom();

    startsequence(-2);
    std::vector<std::vector<double>> drawn(threads, std::vector<double>(perthread));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&drawn, t] {
            for (double &u : drawn[t])
                u = uniformrandom();
        });
    for (std::thread &th : pool)
        th.join();
    std::vector<double> all;
    for (const auto &d : drawn)
        all.insert(all.end(), d.begin(), d.end());
    std::sort(all.begin(), all.end());
    std::sort(single.begin(), single.end());
    EXPECT_EQ(all, single);
}

TEST(Gaussrandom, PolarDeviatesOfTheSequenceAndTheirCache) {
    startsequence(-2);
    for (double want : kSeed2Normals)
        EXPECT_NEAR(gaussrandom(), want, 1e-14);

    // Every second call returns the cached half of a pair; emptying the cache
    // makes the next call start a new pair, which is the third deviate.
    startsequence(-2);
    EXPECT_NEAR(gaussrandom(), kSeed2Normals[0], 1e-14);
    resetgaussrandom(0);
    EXPECT_NEAR(gaussrandom(), kSeed2Normals[2], 1e-14);
    EXPECT_NEAR(gaussrandom(), kSeed2Normals[3], 1e-14);
}

TEST(Gaussrandom, StandardNormalMoments) {
    startsequence(-2);
    const int count = 20000;
    std::vector<double> x(count);
    for (double &v : x)
        v = gaussrandom();
    const Moments m = moments(count, [&, i = 0]() mutable { return x[i++]; });
    expectmoments(m, 0.0, 1.0, 0.0, count);
    const auto beyond = std::count_if(x.begin(), x.end(), [](double v) { return std::fabs(v) > 1.959964; });
    EXPECT_NEAR(static_cast<double>(beyond) / count, 0.05, 5.0 * std::sqrt(0.05 * 0.95 / count));
}

TEST(Gammarandom, NonpositiveOrderGivesZero) {
    EXPECT_EQ(gammarandom(0), 0.0);
    EXPECT_EQ(gammarandom(-3), 0.0);
}

class GammaMoments : public testing::TestWithParam<int> {};

TEST_P(GammaMoments, MeanAndVarianceEqualTheOrder) {
    // Gamma(a, 1): mean a, variance a, excess kurtosis 6/a. Orders up to 5 use
    // the product of uniforms, from 6 on the rejection method.
    const int order = GetParam();
    startsequence(-2);
    const int count = 20000;
    expectmoments(moments(count, [order] { return gammarandom(order); }), order, order, 6.0 / order, count);
}

INSTANTIATE_TEST_SUITE_P(Orders, GammaMoments, testing::Values(1, 2, 5, 6, 10, 100));

TEST(Gammarandom, OrderOneIsExponential) {
    startsequence(-2);
    const int count = 20000;
    int above = 0;
    for (int i = 0; i < count; ++i)
        above += gammarandom(1) > 1.0;
    const double want = std::exp(-1.0); // P(X > 1) of the unit exponential
    EXPECT_NEAR(static_cast<double>(above) / count, want, 5.0 * std::sqrt(want * (1 - want) / count));
}

TEST(Binomialrandom, DegenerateProbabilitiesAndNoTrials) {
    startsequence(-2);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(binomialrandom(10, 1.0), 10);
        EXPECT_EQ(binomialrandom(1000, 1.0), 1000);
        EXPECT_EQ(binomialrandom(10, 0.0), 0);
        EXPECT_EQ(binomialrandom(0, 0.5), 0);
    }
}

TEST(Binomialrandom, TenTrialsAtFivePercentGiveZeroSixtyPercentOfTheTime) {
    startsequence(-2);
    const int count = 20000;
    int zeros = 0;
    for (int i = 0; i < count; ++i)
        zeros += binomialrandom(10, 0.05) == 0;
    const double want = std::pow(0.95, 10); // 0.5987
    EXPECT_NEAR(static_cast<double>(zeros) / count, want, 5.0 * std::sqrt(want * (1 - want) / count));
}

struct BinomialCase {
    int64_t n;
    double p;
    friend void PrintTo(const BinomialCase &c, std::ostream *os) { *os << "n=" << c.n << " p=" << c.p; }
};

class BinomialDistribution : public testing::TestWithParam<BinomialCase> {};

TEST_P(BinomialDistribution, MomentsAndFrequencies) {
    const auto [n, p] = GetParam();
    startsequence(-2);
    const int count = 20000;
    std::vector<int64_t> x(count);
    for (int64_t &v : x) {
        v = binomialrandom(n, p);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, n);
    }
    const double nd = static_cast<double>(n);
    const double var = nd * p * (1 - p);
    expectmoments(moments(count, [&, i = 0]() mutable { return x[i++]; }), nd * p, var, (1 - 6 * p * (1 - p)) / var,
                  count);

    // Chi-square goodness of fit against the binomial probabilities, adjacent
    // values pooled into cells expecting at least 5 draws (a short remainder
    // at the top joins the last cell).
    std::vector<double> cellexpected, cellobserved;
    std::vector<double> observed(n + 1, 0.0);
    for (int64_t v : x)
        observed[v] += 1;
    double e = 0.0, o = 0.0;
    for (int64_t k = 0; k <= n; ++k) {
        const double kd = static_cast<double>(k);
        e += count * std::exp(std::lgamma(nd + 1) - std::lgamma(kd + 1) - std::lgamma(nd - kd + 1) +
                              kd * std::log(p) + (nd - kd) * std::log1p(-p));
        o += observed[k];
        if (e >= 5.0) {
            cellexpected.push_back(e);
            cellobserved.push_back(o);
            e = o = 0.0;
        }
    }
    ASSERT_GE(cellexpected.size(), 3u);
    cellexpected.back() += e;
    cellobserved.back() += o;
    double chi2 = 0.0;
    for (std::size_t c = 0; c < cellexpected.size(); ++c)
        chi2 += (cellobserved[c] - cellexpected[c]) * (cellobserved[c] - cellexpected[c]) / cellexpected[c];
    // A loose bound: the chi-square quantile at z = 4 (upper tail 3e-5) by the
    // Wilson-Hilferty approximation.
    const double df = static_cast<double>(cellexpected.size()) - 1.0;
    const double bound = df * std::pow(1 - 2 / (9 * df) + 4 * std::sqrt(2 / (9 * df)), 3);
    EXPECT_LT(chi2, bound) << "cells " << cellexpected.size();
}

// Inversion (n p <= 30), BTPE with the explicit ratio (n p (1 - p) small), BTPE
// with the squeeze and Stirling bound (large n p (1 - p)), and p > 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, BinomialDistribution,
                         testing::Values(BinomialCase{10, 0.05}, BinomialCase{60, 0.5}, BinomialCase{200, 0.25},
                                         BinomialCase{100, 0.4}, BinomialCase{2000, 0.4}, BinomialCase{1000, 0.7},
                                         BinomialCase{40, 0.9}));

TEST(Binomialrandom, AboveOneHalfIsTrialsMinusADrawForTheComplement) {
    struct Case {
        int64_t n;
        double p;
    };
    for (const Case c : {Case{50, 0.8}, Case{1000, 0.7}}) {
        std::vector<int64_t> high, low;
        startsequence(-7);
        for (int i = 0; i < 500; ++i)
            high.push_back(binomialrandom(c.n, c.p));
        startsequence(-7);
        for (int i = 0; i < 500; ++i)
            low.push_back(c.n - binomialrandom(c.n, 1.0 - c.p));
        EXPECT_EQ(high, low) << c.n << ", " << c.p;
    }
}

TEST(Minstdstep, TheCongruentialCoreIsTheMinimalStandardGenerator) {
    // Park and Miller (Comm. ACM 31, 1988): from seed 1 the 10,000th state is
    // 1043618065; also gen_random_reference.py, minstd(1, 10000).
    int32_t x = 1;
    for (int i = 0; i < 10000; ++i)
        x = minstdstep(x);
    EXPECT_EQ(x, 1043618065);
    // Schrage's factorisation stays exact at the top of the range, where
    // 16807 x would overflow 32 bits: (16807 (2^31 - 2)) mod (2^31 - 1).
    EXPECT_EQ(minstdstep(2147483646), 2147483647 - 16807);
}

// The seed rules seen through the deviates: each row starts from seed -2,
// draws some deviates, sets a seed and compares deviates `from`..`from`+3
// (1-based) of what follows with gen_random_reference.py. A positive seed set
// after draws only replaces the congruential state, which the shuffle table
// hands out 32 or so draws later, so its rows look further on.
struct SeedRule {
    const char *rule;
    int drawnbefore;
    int32_t seed;
    int from;
    double want[4];
};

TEST(Uniformrandom, SeedRules) {
    const SeedRule rules[] = {
        {"a negative seed restarts the sequence of its absolute value, whenever set", 10, -7, 1,
         // seed 7 uniforms
         {0.12283649999780417, 0.4284699752128078, 0.643754235302915, 0.46789566262992827}},
        {"seed -2 after draws gives the sequence of seed 2 from its start", 500, -2, 1,
         {0.34229876815448457, 0.4023811888892116, 0.3078379245977094, 0.8206416609793165}},
        {"a positive seed after draws becomes the state, the table kept", 3, 12345, 61,
         // seed 2, 3 drawn, state 12345, deviates 61-64
         {0.9494217210213755, 0.7927044615115525, 0.9357593012674522, 0.5986389827908198}},
        {"the same, later in the sequence", 1000, 987654321, 61,
         // seed 2, 1000 drawn, state 987654321, deviates 61-64
         {0.27671808389793995, 0.20538463918742939, 0.9894368001210675, 0.057530823656139346}},
        {"seed 0 (never set by the program) restarts the sequence of seed 1", 10, 0, 1,
         {0.41599935685098144, 0.09196489075755929, 0.7564104859514211, 0.5297001933351626}},
    };
    for (const SeedRule &r : rules) {
        startsequence(-2);
        for (int i = 0; i < r.drawnbefore; ++i)
            uniformrandom();
        setrandomseed(r.seed);
        for (int i = 1; i < r.from; ++i)
            uniformrandom();
        for (double want : r.want)
            EXPECT_EQ(uniformrandom(), want) << r.rule;
    }
}

// Goodness of fit of the continuous deviates: the Kolmogorov-Smirnov distance
// between 20,000 draws from a fixed seed and the exact distribution function
// (from the C++ library, independent of our code), against the 0.1 % critical
// value 1.949 / sqrt(N). Fixed seed, so the outcome never changes between runs.
struct ContinuousLaw {
    const char *name;
    double (*draw)();
    double (*cdf)(double);
    friend void PrintTo(const ContinuousLaw &l, std::ostream *os) { *os << l.name; }
};

// P(X <= x) of the gamma law of integer order a: 1 - exp(-x) sum_{k<a} x^k / k!.
template <int A> double gammacdf(double x) {
    if (x <= 0.0)
        return 0.0;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < A; ++k) {
        term *= x / k;
        sum += term;
    }
    return 1.0 - std::exp(-x) * sum;
}

template <int A> double gammadraw() { return gammarandom(A); }

class ContinuousGoodnessOfFit : public testing::TestWithParam<ContinuousLaw> {};

TEST_P(ContinuousGoodnessOfFit, KolmogorovSmirnovDistanceBelowTheCriticalValue) {
    const ContinuousLaw &law = GetParam();
    startsequence(-2);
    const int count = 20000;
    std::vector<double> x(count);
    for (double &v : x)
        v = law.draw();
    std::sort(x.begin(), x.end());
    double d = 0.0;
    for (int i = 0; i < count; ++i) {
        const double f = law.cdf(x[i]);
        d = std::max({d, f - static_cast<double>(i) / count, static_cast<double>(i + 1) / count - f});
    }
    EXPECT_LT(d, 1.949 / std::sqrt(static_cast<double>(count))) << law.name;
}

INSTANTIATE_TEST_SUITE_P(
    Laws, ContinuousGoodnessOfFit,
    testing::Values(ContinuousLaw{"normal", gaussrandom, [](double v) { return 0.5 * std::erfc(-v / std::sqrt(2.0)); }},
                    // the product of uniforms (orders up to 5), then the rejection method
                    ContinuousLaw{"gamma 1", gammadraw<1>, gammacdf<1>},
                    ContinuousLaw{"gamma 3", gammadraw<3>, gammacdf<3>},
                    ContinuousLaw{"gamma 5", gammadraw<5>, gammacdf<5>},
                    ContinuousLaw{"gamma 6", gammadraw<6>, gammacdf<6>},
                    ContinuousLaw{"gamma 20", gammadraw<20>, gammacdf<20>},
                    ContinuousLaw{"gamma 150", gammadraw<150>, gammacdf<150>}),
    [](const testing::TestParamInfo<ContinuousLaw> &info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(Binomialrandom, NaNProbabilityReturnsInsteadOfRejectingForever) {
    startsequence(-2);
    const double nan = std::nan("");
    EXPECT_EQ(binomialrandom(10, nan), 0);
    EXPECT_EQ(binomialrandom(1000, nan), 0);
    // No deviate was consumed: the sequence goes on from its start.
    EXPECT_EQ(uniformrandom(), kSeed2Uniforms[0]);
}
