// The tests of the two-sample tests window against R. The values come from
// tests/univariate/gen_twosample_reference.R (R 4.x): t.test(x, y,
// var.equal = TRUE / FALSE), t.test(x)$conf.int, var.test with the larger
// variance first, wilcox.test(x, y, exact = FALSE, correct = TRUE) and
// (without ties) exact = TRUE, chisq.test(table(pooled > median(pooled),
// group), correct = FALSE). The exact permutation p values come from
// tests/univariate/reference_twosample_exact.py, which visits every split in
// rational arithmetic and so needs no tolerance. Without ties the
// Mann-Whitney count equals wilcox.test(x, y, exact = TRUE)$p.value (sep,
// mix, mend, half).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/descriptive.h"
#include "numlib/random.h"
#include "platform/rtlrandom.h"
#include "univariate/twosampletests.h"

namespace {

TarrayE twosampletestsvec(std::initializer_list<double> v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    int i = 0;
    for (double x : v)
        a[++i] = x;
    return a;
}

struct Ttwosampletestscase {
    const char *name;
    std::vector<double> x, y;
    // R: t.test pooled |t|, p; Welch |t|, p, df; t.test(x), t.test(y) conf.int;
    // pooled conf.int of |m1 - m2|.
    double t, p, tw, pw, dfw, lo1, hi1, lo2, hi2, parlo, parhi;
    // var.test(larger, smaller): F, p.
    double F, pF;
    // wilcox.test: U = min(W, N1 N2 - W), p (normal, corrected).
    double U, pU;
    // chisq.test of the median table.
    double chi2, pchi2;
    // Brute-force exact p values (t, F, Mann-Whitney).
    double et, eF, eU;
};

TarrayE asvec(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

// From gen_twosample_reference.R; p values checked to 1e-6 relative (the
// accuracy of incompletebeta and erfcomp), intervals to 1e-4 relative (the
// Cornish-Fisher quantile of studentinv above 6 degrees of freedom).
const Ttwosampletestscase cases[] = {
    {"sep",
     {1, 2, 3},
     {4, 5, 6},
     3.674234614,
     0.02131164113,
     3.674234614,
     0.02131164113,
     4,
     -0.4841377118,
     4.484137712,
     2.515862288,
     7.484137712,
     0.7330420645,
     5.266957936,
     1,
     1,
     0,
     0.08085559837,
     6,
     0.01430587844,
     0.1,
     1,
     0.1},
    {"mix",
     {4.2, 5.1, 3.9, 6.3, 5.5, 4.8, 5.0},
     {6.1, 7.2, 5.9, 6.8, 7.5, 6.0, 8.1, 6.6, 7.0},
     4.74275488,
     0.0003147211768,
     4.692532485,
     0.0004690188742,
     12.48106226,
     4.232102681,
     5.710754462,
     6.232537616,
     7.367462384,
     1.001647888,
     2.655494969,
     1.172564439,
     0.8113061161,
     3,
     0.003038318482,
     6.349206349,
     0.0117433823,
     0.0006118881119,
     0.8064685315,
     0.001223776224},
    // One group of three tied 2s (T = 24).
    {"ties",
     {1, 2, 2},
     {2, 3, 4},
     2,
     0.1161165235,
     2,
     0.1335832431,
     3.2,
     0.2324490901,
     3.100884243,
     0.5158622882,
     5.484137712,
     -0.5176300701,
     3.184296737,
     3,
     0.5,
     1,
     0.1641597285,
     3,
     0.08326451666,
     0.3,
     0.6666666667,
     0.3},
    {"tie2",
     {3, 1, 4, 1, 5, 9, 2, 6},
     {5, 3, 5, 8, 9, 7, 9, 3, 2, 3},
     1.187506116,
     0.2523590363,
     1.183717983,
     0.2550037394,
     14.95136193,
     1.577300043,
     6.172699957,
     3.486429562,
     7.313570438,
     -1.197390678,
     4.247390678,
     1.055623336,
     0.9172893001,
     27,
     0.2617363764,
     0.9,
     0.3427817111,
     0.2678824444,
     0.9128616482,
     0.2595868184},
    // The observed split's mirror differs from it only by rounding: it must
    // count, so the exact p is 2/20 and not 1/20.
    {"mend",
     {0.2, 0.7, 0.9},
     {2.3, 2.1, 2.7},
     6.474980551,
     0.002931649639,
     6.474980551,
     0.003212335145,
     3.895010846,
     -0.2956685895,
     1.49566859,
     1.60775006,
     3.125583273,
     1.009127245,
     2.524206088,
     1.392857143,
     0.8358208955,
     0,
     0.08085559837,
     6,
     0.01430587844,
     0.1,
     0.6,
     0.1},
    // U = N1 N2 / 2: the continuity correction must not push |U - 6| below
    // 0, so the normal p is 1 (as R's).
    {"half",
     {1, 4, 7},
     {2, 3, 5, 6},
     0,
     1,
     0,
     1,
     3.105675147,
     -3.452413135,
     11.45241314,
     1.094837284,
     6.905162716,
     -4.646049632,
     4.646049632,
     2.7,
     0.4268673605,
     6,
     1,
     0.1944444444,
     0.6592430037,
     1,
     0.3428571429,
     1},
};

void near(double got, double want, double rel) { EXPECT_NEAR(got, want, rel * std::max(1.0, std::fabs(want))); }

class TwosampleAgainstR : public ::testing::TestWithParam<Ttwosampletestscase> {};

TEST_P(TwosampleAgainstR, TtestsFtestMannWhitneyMood) {
    const Ttwosampletestscase &c = GetParam();
    const TarrayE x = asvec(c.x), y = asvec(c.y);
    const Trunhooks hooks;
    const Tttests t = ttests(x, y, 0, 0, hooks);
    ASSERT_FALSE(t.zerovariance);
    near(t.t, c.t, 1e-6);
    near(t.p, c.p, 1e-6);
    near(t.tw, c.tw, 1e-6);
    near(t.pw, c.pw, 1e-6);
    near(t.dfw, c.dfw, 1e-9);
    for (auto [got, want] : {std::pair{t.lo1, c.lo1}, {t.hi1, c.hi1}, {t.lo2, c.lo2}, {t.hi2, c.hi2},
                             {t.parlo, c.parlo}, {t.parhi, c.parhi}})
        near(got, want, 1e-4);
    EXPECT_NEAR(t.pexact, c.et, 1e-9);
    EXPECT_EQ(t.pmonte, 1.0); // no permutations
    EXPECT_EQ(t.bootlo, MISSING);

    const Tftests f = ftests(x, y, 0, hooks);
    near(f.F, c.F, 1e-9);
    near(f.p, c.pF, 1e-6);
    EXPECT_NEAR(f.pexact, c.eF, 1e-9);
    EXPECT_EQ(f.pmonte, 1.0);

    const Tmannwhitney m = mannwhit(x, y, 0, hooks);
    EXPECT_EQ(m.U, c.U);
    near(m.p, c.pU, 1e-6);
    EXPECT_NEAR(m.pexact, c.eU, 1e-9);
    EXPECT_EQ(m.pmonte, 1.0);

    const Tmood md = moodtest(x, y);
    near(md.chi2, c.chi2, 1e-9);
    near(md.p, c.pchi2, 1e-6);
    EXPECT_EQ(md.df, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwosampleAgainstR, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Twosampletests, TheFirstExampleInFull) {
    // 1, 2, 3 against 4, 5, 6: z = 4 / sqrt(5.25), Welch df 4, median 3.5.
    const Trunhooks hooks;
    const Tmannwhitney m = mannwhit(twosampletestsvec({1, 2, 3}), twosampletestsvec({4, 5, 6}), 0, hooks);
    EXPECT_NEAR(m.z, 4 / std::sqrt(5.25), 1e-12);
    EXPECT_EQ(m.meanrank1, 2.0);
    EXPECT_EQ(m.meanrank2, 5.0);
    const Tmood md = moodtest(twosampletestsvec({1, 2, 3}), twosampletestsvec({4, 5, 6}));
    EXPECT_EQ(md.median, 3.5);
    EXPECT_EQ(md.a, 0);
    EXPECT_EQ(md.b, 3);
}

TEST(Twosampletests, ConstantSampleHasZeroVariance) {
    const Trunhooks hooks;
    const Tttests t = ttests(twosampletestsvec({2, 2, 2}), twosampletestsvec({1, 2, 3}), 99, 99, hooks);
    EXPECT_TRUE(t.zerovariance);
    EXPECT_EQ(t.m1, 2.0);
    EXPECT_EQ(t.lo1, 2.0);
    EXPECT_TRUE(ftests(twosampletestsvec({1, 2, 3}), twosampletestsvec({2, 2, 2}), 99, hooks).zerovariance);
}

TEST(Twosampletests, EveryValueEqual) {
    // U = N1 N2 / 2, z not defined, every p 1.
    const Trunhooks hooks;
    const Tmannwhitney m = mannwhit(twosampletestsvec({5, 5, 5}), twosampletestsvec({5, 5, 5, 5}), 99, hooks);
    EXPECT_EQ(m.U, 6.0);
    EXPECT_EQ(m.z, MISSING);
    EXPECT_EQ(m.p, 1.0);
    EXPECT_EQ(m.pmonte, 1.0);
    EXPECT_EQ(m.pexact, 1.0);
    EXPECT_EQ(m.meanrank1, 4.0);
}

TEST(Twosampletests, MoodWithNothingAboveTheMedian) {
    const Tmood md = moodtest(twosampletestsvec({1, 5, 5}), twosampletestsvec({5, 5, 5}));
    EXPECT_EQ(md.df, 0);
    EXPECT_EQ(md.p, 1.0);
    EXPECT_NEAR(md.chi2, 0.0, 1e-9);
}

TEST(Twosampletests, ExactLinesUpToTwentySixValues) {
    const Trunhooks hooks;
    std::vector<double> a, b;
    for (int i = 1; i <= 13; ++i) {
        a.push_back(i * 1.5);
        b.push_back(i * i * 0.25);
    }
    EXPECT_NE(ttests(asvec(a), asvec(b), 0, 0, hooks).pexact, MISSING);
    EXPECT_NE(ftests(asvec(a), asvec(b), 0, hooks).pexact, MISSING);
    EXPECT_NE(mannwhit(asvec(a), asvec(b), 0, hooks).pexact, MISSING);
    b.push_back(1000);
    EXPECT_EQ(ttests(asvec(a), asvec(b), 0, 0, hooks).pexact, MISSING);
    EXPECT_EQ(ftests(asvec(a), asvec(b), 0, hooks).pexact, MISSING);
    EXPECT_EQ(mannwhit(asvec(a), asvec(b), 0, hooks).pexact, MISSING);
}

TEST(Twosampletests, ExactFWhereSumsOfSquaresCancelOrPartsAreConstant) {
    // F: gen_twosample_reference.R, exactf (R's var()); p and the number of
    // subsets without a constant part: reference_twosample_exact.py ("far",
    // "flat"), exact rational enumeration.
    struct Tflat {
        std::vector<double> x, y;
        double F, p;
        int64_t kept;
    };
    const Tflat cases[] = {
        {{1e6, 1e6 + 0.001, 1e6 + 0.003, 1e6 + 0.002}, {0, 1, 3, 2, 7}, 4379999.992, 0.04761904762, 126},
        {{2, 2, 2, 5, 2}, {2, 2, 3, 2, 2, 2}, 10.8, 0.5, 252},
    };
    const Trunhooks hooks;
    for (const Tflat &c : cases) {
        SCOPED_TRACE(c.F);
        const TarrayE x = asvec(c.x), y = asvec(c.y);
        const Tftests f = ftests(x, y, 0, hooks);
        near(f.F, c.F, 1e-9);
        EXPECT_NEAR(f.pexact, c.p, 1e-9);
        std::vector<double> all = c.x;
        all.insert(all.end(), c.y.begin(), c.y.end());
        const int n = static_cast<int>(all.size());
        const int k = static_cast<int>(std::min(c.x.size(), c.y.size()));
        EXPECT_EQ(exactvars(asvec(all), n, k, f.F, 1, hooks).subsets, c.kept);
    }
}

TEST(Twosampletests, ExactTWithValuesFarFromZero) {
    // The "mend" samples scaled by 1e-3 and shifted by 1e6 or 1e8: three
    // well separated values per sample, so the exact p stays R's 2/20; but
    // sums of values this large lose the digits that decide the observed
    // split and its mirror.
    const Trunhooks hooks;
    for (double shift : {1e6, 1e8}) {
        SCOPED_TRACE(shift);
        const TarrayE x = twosampletestsvec({shift + 0.0002, shift + 0.0007, shift + 0.0009});
        const TarrayE y = twosampletestsvec({shift + 0.0023, shift + 0.0021, shift + 0.0027});
        EXPECT_NEAR(ttests(x, y, 0, 0, hooks).pexact, 0.1, 1e-12);
    }
}

TEST(Twosampletests, ExactPCountsNoNeighboursOfTheObservedSplit) {
    // R's datasets::sleep, extra of group 1 against group 2: 184,756 splits,
    // four of which have an F only 1.8e-8 (relative) below the observed one.
    // They are neighbours, not rearrangements of the observed split, and do
    // not count. reference_twosample_exact.py ("sleep"), rational arithmetic:
    // t 15048/184756, F 126632/184756, U 12160/184756.
    const TarrayE x = twosampletestsvec({0.7, -1.6, -0.2, -1.2, -0.1, 3.4, 3.7, 0.8, 0.0, 2.0});
    const TarrayE y = twosampletestsvec({1.9, 0.8, 1.1, 0.1, -0.1, 4.4, 5.5, 1.6, 4.6, 3.4});
    const Trunhooks hooks;
    EXPECT_NEAR(ttests(x, y, 0, 0, hooks).pexact, 15048.0 / 184756.0, 1e-12);
    EXPECT_NEAR(ftests(x, y, 0, hooks).pexact, 126632.0 / 184756.0, 1e-12);
    EXPECT_NEAR(mannwhit(x, y, 0, hooks).pexact, 12160.0 / 184756.0, 1e-12);
}

TEST(Twosampletests, MonteCarloTDoesNotDependOnAnOffset) {
    // Whole numbers of 2^-24, with many relabellings at exactly the observed
    // difference of means. Shifted by 1e8 the values stay exact, but a sum of
    // ten of them no longer does, and rounding decided those ties (2823
    // against 2009 of 3000 shuffles in a simulation of the raw sums): the same
    // seed must give the same p at both offsets.
    const int x[] = {4, 8, 2, 2, 5, 9, 5, 5, 7, 6}, y[] = {10, 3, 4, 10, 7, 8, 7, 3, 4, 3};
    const Trunhooks hooks;
    std::vector<double> p;
    for (double offset : {0.0, 1e8}) {
        std::vector<double> xs, ys;
        for (int k : x)
            xs.push_back(offset + std::ldexp(k, -24));
        for (int k : y)
            ys.push_back(offset + std::ldexp(k, -24));
        setrandomseed(-2);
        p.push_back(ttests(asvec(xs), asvec(ys), 0, 4999, hooks).pmonte);
    }
    EXPECT_EQ(p[0], p[1]);
}

TEST(Twosampletests, ThreeAgainstTwentyThreeVisitsC263Subsets) {
    TarrayE v(27);
    for (int i = 1; i <= 26; ++i)
        v[i] = std::sqrt(i);
    const Trunhooks hooks;
    EXPECT_EQ(exactmeans(v, 26, 3, 0.5, 0, hooks).subsets, 2600);
    // Every subset of distinct values has two non-constant parts.
    EXPECT_EQ(exactvars(v, 26, 3, 1.0, 0, hooks).subsets, 2600);
    // F = 1 is reached by every ratio; d = 0 by every difference.
    EXPECT_EQ(exactvars(v, 26, 3, 1.0, 0, hooks).count, 2600);
    EXPECT_EQ(exactmeans(v, 26, 3, 0.0, 0, hooks).count, 2600);
}

TEST(Twosampletests, ParallelEnumerationCountsAsOneThread) {
    TarrayE v(21);
    for (int i = 1; i <= 20; ++i)
        v[i] = std::fmod(i * 7.3, 5.1);
    TarrayE r = v;
    heapsortvec(20, r);
    double ties = 0;
    rankvec(20, r, ties);
    const Trunhooks hooks;
    for (int k : {1, 4, 10}) {
        SCOPED_TRACE(k);
        for (auto count : {&exactmeans, &exactvars}) {
            const Texactcount one = count(v, 20, k, 1.2, 1, hooks);
            const Texactcount four = count(v, 20, k, 1.2, 4, hooks);
            EXPECT_EQ(one.count, four.count);
            EXPECT_EQ(one.subsets, four.subsets);
        }
        const Texactcount one = exactranks(r, 20, k, k * (20 - k) / 3.0, 1, hooks);
        const Texactcount four = exactranks(r, 20, k, k * (20 - k) / 3.0, 4, hooks);
        EXPECT_EQ(one.count, four.count);
        EXPECT_EQ(one.subsets, four.subsets);
    }
}

TEST(Twosampletests, MonteCarloRuleWithAStubGenerator) {
    // The stub always picks the first entry of each label list: within a
    // replicate the same two positions are exchanged N = 7 times, so each
    // replicate moves the labelling once between the observed one (ranks
    // 1, 2, 3: U = 0, counts) and ranks 2, 3, 4 (U = 3, does not): of B = 5
    // replicates the 2nd and 4th count, p = (2 + 1) / (5 + 1).
    Trunhooks hooks;
    int draws = 0;
    hooks.randomindex = [&draws](int32_t) {
        ++draws;
        return 0;
    };
    const Tmannwhitney m = mannwhit(twosampletestsvec({1, 2, 3}), twosampletestsvec({4, 5, 6, 7}), 5, hooks);
    EXPECT_EQ(m.pmonte, 3.0 / 6.0);
    EXPECT_EQ(draws, 5 * 7 * 2);
}

TEST(Twosampletests, SeededMonteCarloAgreesWithTheExactP) {
    // "tie2": exact p of the rational enumeration; 9999 relabellings, so a binomial
    // standard error sqrt(p (1 - p) / 9999) of about 0.0044.
    const Ttwosampletestscase &c = cases[3];
    const TarrayE x = asvec(c.x), y = asvec(c.y);
    const Trunhooks hooks;
    const int B = 9999;
    auto se = [B](double p) { return std::sqrt(p * (1 - p) / B); };
    setrandomseed(-2);
    const Tttests t = ttests(x, y, 0, B, hooks);
    EXPECT_NEAR(t.pmonte, c.et, 4 * se(c.et));
    const Tftests f = ftests(x, y, B, hooks);
    EXPECT_NEAR(f.pmonte, c.eF, 4 * se(c.eF));
    setrandseed(12345);
    const Tmannwhitney m = mannwhit(x, y, B, hooks);
    EXPECT_NEAR(m.pmonte, c.eU, 4 * se(c.eU));
    // A fixed seed reproduces the run.
    setrandseed(12345);
    EXPECT_EQ(mannwhit(x, y, B, hooks).pmonte, m.pmonte);
}

TEST(Twosampletests, BootstrapIntervalFromTheOrderStatistics) {
    // The replicates drawn again here in the documented order (sample 1,
    // then sample 2, index trunc(u n) + 1), sorted: the interval is
    // (2d - b[9750], 2d - b[250]) for R = 9999. The sums are formed as
    // ttests forms them, on the values less the first value of x (so that
    // samples sharing a large offset keep their digits; the division by a
    // power of two that goes with it is exact), so the bounds agree to the
    // last bits.
    const TarrayE x = twosampletestsvec({4.2, 5.1, 3.9, 6.3, 5.5}), y = twosampletestsvec({6.1, 7.2, 5.9, 6.8});
    const Trunhooks hooks;
    const double c = x[1];
    double m1 = 0, m2 = 0;
    for (int i = 1; i <= 5; ++i)
        m1 += x[i] - c;
    for (int j = 1; j <= 4; ++j)
        m2 += y[j] - c;
    const double d = std::fabs(m1 / 5 - m2 / 4);
    const int R = 9999;
    setrandomseed(-7);
    std::vector<double> b;
    for (int r = 0; r < R; ++r) {
        double s1 = 0, s2 = 0;
        for (int i = 0; i < 5; ++i)
            s1 += x[static_cast<int>(uniformrandom() * 5) + 1] - c;
        for (int j = 0; j < 4; ++j)
            s2 += y[static_cast<int>(uniformrandom() * 4) + 1] - c;
        b.push_back(s2 / 4 - s1 / 5); // the second mean is the larger
    }
    std::sort(b.begin(), b.end());
    setrandomseed(-7);
    const Tttests t = ttests(x, y, R, 0, hooks);
    EXPECT_DOUBLE_EQ(t.bootlo, 2 * d - b[9750 - 1]);
    EXPECT_DOUBLE_EQ(t.boothi, 2 * d - b[250 - 1]);
    // The basic interval lies about d like the parametric one.
    EXPECT_LT(t.bootlo, d);
    EXPECT_GT(t.boothi, d);
}

TEST(Twosampletests, FewBootstrapReplicates) {
    // Below 39 replicates the order-statistic positions are bounded to
    // 1..R; with none there is no interval.
    const TarrayE x = twosampletestsvec({1, 2, 4}), y = twosampletestsvec({4, 5, 9});
    const Trunhooks hooks;
    const Tttests none = ttests(x, y, 0, 0, hooks);
    EXPECT_EQ(none.bootlo, MISSING);
    EXPECT_EQ(none.boothi, MISSING);
    for (int R : {1, 2, 38}) {
        SCOPED_TRACE(R);
        const Tttests t = ttests(x, y, R, 0, hooks);
        ASSERT_NE(t.bootlo, MISSING);
        EXPECT_LE(t.bootlo, t.boothi);
        EXPECT_TRUE(std::isfinite(t.bootlo) && std::isfinite(t.boothi));
    }
}

} // namespace
