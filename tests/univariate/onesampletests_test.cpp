// The one-sample and paired tests against R. The values come from
// tests/univariate/gen_onesample_reference.R (R 4.x, coin 1.4): t.test(x, mu
// = m0) and t.test(a, b, paired = TRUE); wilcox.test(exact = FALSE, correct =
// FALSE)$p.value for the normal p; wilcox.test(exact = TRUE) without ties and
// coin::wilcoxsign_test(zero.method = "Wilcoxon", distribution = "exact")
// with ties for the exact p; 2 * pnorm(-abs(Z)) and 2 * pt(-abs(t), N - 1)
// for the single case; binom.test(k, N)$conf.int and prop.test(k, N, p0,
// correct = FALSE)$statistic = Z^2; binom.test(r, N0)$p.value for the sign
// test; the exact paired t by an enumeration of the 2^N sign patterns.
// Tolerances: the t interval's quantile (studentinv) is good to 3e-5
// relative; erfcomp to 1.2e-7; incompletebeta (t and binomial p) to 1e-8.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "numlib/arrays.h"
#include "univariate/onesampletests.h"
#include "support/runclocks.h"

namespace {

TarrayE onesampletestsvec(std::initializer_list<double> v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    int i = 0;
    for (double x : v)
        a[++i] = x;
    return a;
}

TarrayE nonzero(const TarrayE &d) {
    std::vector<double> kept;
    for (int i = 1; i < d.length(); ++i)
        if (d[i] != 0)
            kept.push_back(d[i]);
    TarrayE out(static_cast<int>(kept.size()) + 1);
    for (std::size_t i = 0; i < kept.size(); ++i)
        out[static_cast<int>(i) + 1] = kept[i];
    return out;
}

TarrayE minus(const TarrayE &x, double m0) {
    TarrayE d = x;
    for (int i = 1; i < d.length(); ++i)
        d[i] = x[i] - m0;
    return d;
}

const TarrayE x10 = onesampletestsvec({1.8, 3.2, 4.1, 2.6, 5.9, 3.3, 0.4, 4.8, 6.1, 2.2});

TEST(OnesampleT, AgreesWithR) {
    const Tonesamplet r = onesamplettest(x10, 2.45);
    EXPECT_NEAR(r.t, 1.72441421037175, 1e-9);
    EXPECT_NEAR(r.p, 0.1187209707547, 1e-8);
    EXPECT_EQ(r.df, 9);
    EXPECT_NEAR(r.lo, 2.14127746703768, 3e-5 * 2.6);
    EXPECT_NEAR(r.hi, 4.73872253296232, 3e-5 * 2.6);
    EXPECT_NEAR(r.diff, 3.44 - 2.45, 1e-12);
    EXPECT_NEAR(r.diffhi - r.difflo, r.hi - r.lo, 1e-12);
}

TEST(OnesampleT, TheTextbookEdgeCase) {
    // 1..5 against 0: m 3, s 1.5811, t 4.2426 with df 4, (1.0368 4.9632).
    const Tonesamplet r = onesamplettest(onesampletestsvec({1, 2, 3, 4, 5}), 0);
    EXPECT_NEAR(r.t, 3 / (std::sqrt(2.5) / std::sqrt(5.0)), 1e-12);
    EXPECT_NEAR(r.lo, 1.0368, 5e-5);
    EXPECT_NEAR(r.hi, 4.9632, 5e-5);
    EXPECT_TRUE(onesamplettest(onesampletestsvec({2, 2, 2}), 0).zerovariance);
}

struct Twilcase {
    const char *name;
    TarrayE x;
    double m0;
    int n;        // non-zero differences
    double p, pexact;
};

class SignedRank : public ::testing::TestWithParam<Twilcase> {};

TEST_P(SignedRank, AgreesWithR) {
    const Twilcase &c = GetParam();
    const Tsignedrank r = signedranktest(nonzero(minus(c.x, c.m0)), 12, 0, {});
    EXPECT_EQ(r.n, c.n);
    EXPECT_NEAR(r.p, c.p, 2e-7);
    EXPECT_NEAR(r.pexact, c.pexact, 1e-12);
    EXPECT_EQ(r.pmonte, MISSING);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignedRank,
                         ::testing::Values(Twilcase{"noties", x10, 2.45, 10, 0.114128327762239, 0.130859375},
                                           // ties and two values equal to the median, left out
                                           Twilcase{"ties", onesampletestsvec({3, 7, 1, 5, 9, 2, 6, 5, 8, 4, 10, 6}), 5,
                                                    10, 0.538967141125553, 0.603515625},
                                           // 1..5 against 0: W 15, z 2.0226, 2 of 32 patterns
                                           Twilcase{"onetofive", onesampletestsvec({1, 2, 3, 4, 5}), 0, 5, 0.0431144,
                                                    0.0625}),
                         [](const auto &info) { return info.param.name; });

TEST(SignedRankEdges, WandZOfOneToFive) {
    const Tsignedrank r = signedranktest(onesampletestsvec({1, 2, 3, 4, 5}), 12, 0, {});
    EXPECT_EQ(r.W, 15);
    EXPECT_NEAR(r.z, 2.0226, 5e-5);
}

TEST(SignedRankEdges, NoDifferenceLeft) {
    const Tsignedrank r = signedranktest(TarrayE(1), 12, 10, {});
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(r.W, 0);
    EXPECT_EQ(r.z, MISSING);
    EXPECT_EQ(r.p, MISSING);
    EXPECT_EQ(r.pexact, 1);
}

TEST(SignedRankEdges, AboveTheLimitNoExactP) {
    TarrayE d(14);
    for (int i = 1; i <= 13; ++i)
        d[i] = i;
    EXPECT_EQ(signedranktest(d, 12, 0, {}).pexact, MISSING);
}

TEST(SignedRankMonteCarlo, CountsWithAStubGenerator) {
    // 1..5 all positive: a replicate reaches W = 15 only when every rank
    // keeps its sign or every one flips. The stub keeps all in every tenth
    // replicate and flips the first rank alone in the others: c = 10000.
    int calls = 0;
    Trunhooks hooks;
    hooks.randomindex = [&](int32_t range) {
        EXPECT_EQ(range, 2);
        const int replicate = calls / 5, k = calls % 5;
        ++calls;
        return replicate % 10 == 0 || k != 0 ? 1 : 0;
    };
    const Tsignedrank r = signedranktest(onesampletestsvec({1, 2, 3, 4, 5}), 22, 99999, hooks);
    EXPECT_EQ(calls, 5 * 99999);
    EXPECT_DOUBLE_EQ(r.pmonte, 10001.0 / 100000.0);
}

TEST(SignedRankMonteCarlo, SeededWithinFourStandardErrorsOfExact) {
    const TarrayE d = nonzero(minus(x10, 2.45));
    int32_t state = 12345;
    Trunhooks hooks;
    hooks.randomindex = [&](int32_t range) {
        state = static_cast<int32_t>((static_cast<int64_t>(state) * 48271) % 2147483647);
        return static_cast<int32_t>(static_cast<int64_t>(state) * range / 2147483647);
    };
    const Tsignedrank r = signedranktest(d, 22, 99999, hooks);
    const double p = r.pexact, se = std::sqrt(p * (1 - p) / 99999);
    EXPECT_NEAR(r.pmonte, p, 4 * se);
}

// A long sample hears a stop between two replicates (the hooks are asked by
// time: with a clock that moves at every reading, before every replicate),
// not after a thousand replicates of it, and a stopped run gives no Monte
// Carlo p from the replicates drawn so far.
TEST(SignedRankMonteCarlo, StopsWithinAMillionDrawsAndGivesNoPartialP) {
    const int n = 2000;
    TarrayE d(n + 1);
    for (int k = 1; k <= n; ++k)
        d[k] = k % 7 - 2.5;
    int64_t draws = 0;
    int calls = 0;
    Trunhooks hooks;
    hooks.randomindex = [&](int32_t) { return static_cast<int32_t>(++draws % 2); };
    hooks.clock = steppingclock();
    hooks.progress = [&](int) { return ++calls < 2; };
    const Tsignedrank r = signedranktest(d, 22, 99999, hooks);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(draws, n); // the one replicate before the stop
    EXPECT_EQ(r.pmonte, MISSING);
    EXPECT_NE(r.p, MISSING); // the normal approximation needs no replicates
}

TEST(Singlecase, AgreesWithR) {
    const Tsinglecase r = singlecasetest(x10, 7.5);
    EXPECT_NEAR(r.Z, 2.2363121948891, 1e-9);
    EXPECT_NEAR(r.pZ, 0.0253313281841996, 1e-8);
    EXPECT_NEAR(r.t, 2.13224001570046, 1e-9);
    EXPECT_NEAR(r.pt, 0.0617960590744926, 1e-8);
    EXPECT_TRUE(singlecasetest(onesampletestsvec({4, 4}), 1).zerovariance);
}

TEST(Binomialprop, AgreesWithR) {
    TarrayE x(21);
    for (int i = 1; i <= 20; ++i)
        x[i] = i <= 7 ? 2.5 : 0; // seven non-zero values of twenty
    const Tbinomialprop r = binomialproptest(x, 0.5);
    EXPECT_EQ(r.k, 7);
    EXPECT_NEAR(r.phat, 0.35, 1e-15);
    EXPECT_NEAR(r.Z * r.Z, 1.8, 1e-9);
    EXPECT_NEAR(r.normallo, 0.35 - 1.96 * std::sqrt(0.35 * 0.65 / 20), 1e-12);

}

const TarrayE pa = onesampletestsvec({12.1, 14.3, 11.8, 15.2, 13.7, 12.9, 16.4, 14.1, 13.3, 15.8, 12.2, 14.9});
const TarrayE pb = onesampletestsvec({11.4, 14.6, 10.9, 13.8, 13.7, 12.1, 15.2, 14.5, 12.6, 14.1, 12.9, 13.8});

TarrayE differences(const TarrayE &a, const TarrayE &b) {
    TarrayE d = a;
    for (int i = 1; i < d.length(); ++i)
        d[i] = a[i] - b[i];
    return d;
}

TEST(Paired, AgreesWithR) {
    const TarrayE d = differences(pa, pb);
    const Tpairedt t = pairedttest(d, 22, {});
    EXPECT_NEAR(t.t, 2.67263651831603, 1e-9);
    EXPECT_NEAR(t.p, 0.0216916237247168, 1e-8);
    EXPECT_NEAR(t.lo, 0.104413894308854, 3e-5);
    EXPECT_NEAR(t.hi, 1.07891943902448, 3e-5);
    EXPECT_DOUBLE_EQ(t.pexact, 0.0283203125);

    const TarrayE d0 = nonzero(d);
    const Tsigntest s = signtest(d0);
    EXPECT_EQ(s.r, 8);
    EXPECT_NEAR(s.p, 0.2265625, 1e-8);
    // 0.7, 0.7 and -0.7 are tied to 12 digits (in floating point they are
    // not): R on signif(d, 12), the exact p by enumeration of the patterns.
    const Tsignedrank w = signedranktest(d0, 22, 0, {});
    EXPECT_NEAR(w.p, 0.0205438533979482, 2e-7);
    EXPECT_DOUBLE_EQ(w.pexact, 0.0185546875);
}

// z leans the way the differences do, as t does: gen_onesample_reference.R,
// "wilcoxon z of V" (R's z of V = W+ from wilcox.test(d, exact = FALSE,
// correct = FALSE), for a - b and b - a), and "wilcoxon V", the statistic
// it is computed from. z, of the larger rank sum, has no direction.
TEST(Paired, WilcoxonZInTheDirectionOfTheDifferences) {
    const struct {
        const TarrayE *first, *second;
        double zplus, V;
    } cases[] = {{&pa, &pb, 2.31626409657434, 59}, {&pb, &pa, -2.31626409657434, 7}};
    for (const auto &c : cases) {
        const Tsignedrank w = signedranktest(nonzero(differences(*c.first, *c.second)), 22, 0, {});
        EXPECT_EQ(w.Wplus, c.V) << c.zplus;
        EXPECT_NEAR(w.zplus, c.zplus, 1e-12) << c.zplus;
        EXPECT_NEAR(w.z, std::fabs(c.zplus), 1e-12) << c.zplus;
        EXPECT_NEAR(w.p, 0.0205438533979482, 2e-7) << c.zplus;
    }
}

TEST(Paired, NegativeMeanIsReportedAsItsSize) {
    const Tpairedt t = pairedttest(differences(pb, pa), 22, {});
    EXPECT_NEAR(t.t, -2.67263651831603, 1e-9);
    EXPECT_GT(t.diff, 0);
    EXPECT_NEAR(t.lo, 0.104413894308854, 3e-5);
}

TEST(Paired, ZeroVarianceAndTheExactLimit) {
    EXPECT_TRUE(pairedttest(onesampletestsvec({1, 1, 1}), 22, {}).zerovariance);
    TarrayE d(24);
    for (int i = 1; i <= 23; ++i)
        d[i] = i % 3 - 0.5;
    EXPECT_EQ(pairedttest(d, 22, {}).pexact, MISSING);
}

TEST(SignedRankEdges, DifferencesEqualToTwelveDigitsAreTied) {
    // One-decimal pairs whose differences are equal in exact arithmetic but
    // not in floating point (7.3 - 7.0 = 0.29999999999999982, 8.2 - 8.5 =
    // -0.30000000000000071): tied, they share rank 1.5 and W = 27.5.
    // gen_onesample_reference.R, "ties of derived values": R with d = a - b,
    // rank(signif(abs(d), 12)); wilcox.test(signif(d, 12), exact = FALSE,
    // correct = FALSE)$p.value; the exact p by enumerating the 2^8 sign
    // patterns.
    const double a[] = {7.3, 8.2, 6.1, 9.4, 5.2, 7.7, 6.6, 8.8};
    const double b[] = {7.0, 8.5, 6.5, 8.9, 5.6, 7.1, 6.0, 8.1};
    TarrayE d(9);
    for (int i = 1; i <= 8; ++i)
        d[i] = a[i - 1] - b[i - 1];
    const Tsignedrank r = signedranktest(d, 12, 0, {});
    EXPECT_EQ(r.W, 27.5);
    EXPECT_NEAR(r.z, 1.3351839009599824, 1e-12);
    EXPECT_NEAR(r.p, 0.1818161646047069, 2e-7);
    EXPECT_DOUBLE_EQ(r.pexact, 56.0 / 256.0);
}

TEST(SignTest, BalancedSignsHavePOne) {
    // binom.test: 1 : 1 and 5 : 5 give 1 (a p of 2 - 2e would be 0.5 and
    // 0.754); 7 : 3 gives 0.34375; all 4 one way 2 * 0.5^4.
    EXPECT_DOUBLE_EQ(signtest(onesampletestsvec({1, -1})).p, 1);
    EXPECT_DOUBLE_EQ(signtest(onesampletestsvec({1, 2, 3, 4, 5, -1, -2, -3, -4, -5})).p, 1);
    EXPECT_NEAR(signtest(onesampletestsvec({1, 2, 3, 4, 5, 6, 7, -1, -2, -3})).p, 0.34375, 1e-8);
    const Tsigntest all = signtest(onesampletestsvec({-1, -1, -1, -1}));
    EXPECT_EQ(all.r, 4);
    EXPECT_NEAR(all.p, 0.125, 1e-8);
}

TEST(SignPatterns, GrayOrderCountsAsTheDirectSums) {
    // Every pattern summed directly, against the blocked Gray-code count, for
    // sizes on both sides of the 12-bit block.
    for (int n : {1, 5, 12, 13, 16}) {
        TarrayE a(n + 1);
        for (int k = 1; k <= n; ++k)
            a[k] = std::sin(1.7 * k) * k;
        double observed = 0;
        for (int k = 1; k <= n; ++k)
            observed += a[k];
        const double threshold = std::fabs(observed) * (1 - 1e-7);
        int64_t direct = 0;
        for (int64_t b = 0; b < (int64_t{1} << n); ++b) {
            double s = 0;
            for (int k = 1; k <= n; ++k)
                s += ((b >> (k - 1)) & 1) ? -a[k] : a[k];
            if (std::fabs(s) >= threshold)
                ++direct;
        }
        EXPECT_EQ(signpatterncount(a, n, threshold, {}), direct) << n;
    }
}

TEST(SignPatterns, StopsWhenTold) {
    TarrayE a(21);
    for (int k = 1; k <= 20; ++k)
        a[k] = k;
    int calls = 0;
    Trunhooks hooks;
    hooks.progress = [&](int) { return ++calls < 2; };
    EXPECT_LT(signpatterncount(a, 20, 0, hooks), int64_t{1} << 20);
    EXPECT_EQ(calls, 2);
}

} // namespace
