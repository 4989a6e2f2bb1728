// Rank correlations and the Shapiro-Wilk test against R 4.2.2
// (tests/numlib/gen_stattests_reference.R) and exact rational counts from
// tests/numlib/gen_stattests_reference.py, the call named beside each number.
// Tolerances: coefficients 1e-12; p values from the incomplete beta function
// 2e-6 relative; Shapiro-Wilk W 2e-6 and p 1e-3 relative (our coefficients
// come from the AS 111 normal quantile, R's from qnorm).
#include <gtest/gtest.h>

#include "support/near.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numlib/rankcorr.h"

namespace {

const TarrayE U1 = vec1({3.1, 4.7, 2.2, 5.9, 4.1, 6.3, 3.8, 5.0, 2.9, 4.4, 6.8, 3.3});
const TarrayE V1 = vec1({2.8, 5.1, 2.9, 5.2, 3.6, 6.9, 4.5, 4.4, 2.0, 5.3, 6.1, 3.9});
// ties in both variables
const TarrayE U2 = vec1({1, 2, 2, 3, 4, 4, 4, 5, 6, 6, 7, 8, 8, 9});
const TarrayE V2 = vec1({2, 1, 3, 3, 5, 4, 4, 6, 6, 5, 9, 7, 8, 8});

// Kendall's tau-b straight from its definition, over all pairs: the O(n^2)
// reference for the O(n log n) routine.
double kendallbydefinition(const TarrayE &x, const TarrayE &y) {
    const int n = x.length() - 1;
    long long n1 = 0, n2 = 0, s = 0;
    for (int j = 1; j <= n; ++j)
        for (int k = j + 1; k <= n; ++k) {
            const double a1 = x[j] - x[k], a2 = y[j] - y[k];
            n1 += a1 != 0;
            n2 += a2 != 0;
            if (a1 * a2 > 0)
                ++s;
            else if (a1 * a2 < 0)
                --s;
        }
    return static_cast<double>(s) / std::sqrt(static_cast<double>(n1) * static_cast<double>(n2));
}

} // namespace

// --- Spearman ---

TEST(Spearman, MatchesRCorAndCorTest) {
    // R: cor(u, v, method="spearman"); cor.test(u, v, method="spearman", exact=FALSE)$p.value
    struct Case {
        const char *name;
        TarrayE x, y;
        double rs, p;
    };
    const Case cases[] = {
        {"untied", U1, V1, 0.87412587412587417, 0.00020071307332423193},
        {"ties", U2, V2, 0.93986870072535911, 5.9905320345369232e-07},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.x.length() - 1;
        double d = 0, zd = 0, probd = 0, rs = 0, probrs = 0;
        spearmanrho(c.x, c.y, n, d, zd, probd, rs, probrs);
        EXPECT_NEAR(rs, c.rs, 1e-12);
        EXPECT_TRUE(near(probrs, c.p, 2e-6, 0));
        EXPECT_GT(d, 0.0);
        EXPECT_LT(zd, 0.0); // agreement: fewer squared differences than expected
        EXPECT_GT(probd, 0.0);
        EXPECT_LT(probd, 0.01);
    }
    // Without ties zd = -rs sqrt(n - 1) (both measure the same sum D).
    double d = 0, zd = 0, probd = 0, rs = 0, probrs = 0;
    spearmanrho(U1, V1, 12, d, zd, probd, rs, probrs);
    EXPECT_NEAR(zd, -rs * std::sqrt(11.0), 1e-12);
    EXPECT_NEAR(probd, std::erfc(std::fabs(zd) / std::sqrt(2.0)), 2e-7);
    EXPECT_NEAR(d, (1.0 - rs) * (12.0 * 12 * 12 - 12) / 6.0, 1e-9);
}

TEST(Spearman, PerfectAgreementReversalAndConstant) {
    const TarrayE x = vec1({1.5, 2.5, 0.5, 9, 4});
    TarrayE rev(6);
    for (int i = 1; i <= 5; ++i)
        rev[i] = -x[i];
    double d = -1, zd, probd, rs, probrs;
    spearmanrho(x, x, 5, d, zd, probd, rs, probrs);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(rs, 1.0);
    EXPECT_EQ(probrs, 0.0);
    spearmanrho(x, rev, 5, d, zd, probd, rs, probrs);
    EXPECT_EQ(rs, -1.0);
    // A constant variable leaves the coefficient undefined.
    spearmanrho(x, vec1({3, 3, 3, 3, 3}), 5, d, zd, probd, rs, probrs);
    EXPECT_EQ(rs, MISSING);
    EXPECT_EQ(zd, MISSING);
    EXPECT_EQ(probd, MISSING);
    EXPECT_EQ(probrs, MISSING);
}

TEST(Spearman, ExactPermutationProbability) {
    struct Case {
        const char *source;
        TarrayE x, y;
        double p;
    };
    const Case cases[] = {
        // R: cor.test(x, y, method="spearman", exact=TRUE)$p.value (untied)
        {"R n=5", vec1({1.2, 3.4, 2.2, 5.1, 4.0}), vec1({2.0, 3.1, 1.5, 4.4, 4.9}), 0.13333333333333333},
        {"R n=7", vec1({7, 1, 4, 2, 9, 5, 3}), vec1({6, 2, 5, 1, 8, 7, 4}), 0.0067460317460317464},
        {"R n=9", vec1({10, 20, 30, 40, 50, 60, 70, 80, 90}), vec1({30, 10, 50, 20, 40, 90, 60, 80, 70}),
         0.021389991181657849},
        // exact rational enumeration (gen_stattests_reference.py), with ties
        {"ties 19/630", vec1({1, 2, 2, 3, 4, 4, 5}), vec1({2, 1, 3, 3, 5, 4, 4}), 19.0 / 630.0},
        {"x = y with ties 1/3", vec1({1, 1, 2}), vec1({1, 1, 2}), 1.0 / 3.0},
        {"ties 151/240", vec1({3, 1, 4, 1, 5, 9, 2, 6}), vec1({2, 7, 1, 8, 2, 8, 1, 8}), 151.0 / 240.0},
        // n = 3, perfect agreement: the identity and the reversal, 2/6
        {"n=3", vec1({1, 2, 3}), vec1({4, 5, 6}), 2.0 / 6.0},
        {"n=3 reversed", vec1({1, 2, 3}), vec1({6, 5, 4}), 2.0 / 6.0},
        {"constant", vec1({1, 2, 3, 4}), vec1({7, 7, 7, 7}), 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        double p = -1;
        spearmanexact(c.x, c.y, c.x.length() - 1, p);
        EXPECT_NEAR(p, c.p, 1e-15);
    }
    double p = 0;
    TarrayE big(14);
    for (int i = 1; i <= 13; ++i)
        big[i] = i;
    spearmanexact(big, big, 13, p);
    EXPECT_EQ(p, MISSING);
}

// --- Kendall ---

TEST(Kendall, MatchesRCorKendall) {
    // R: cor(u, v, method="kendall") (tau-b)
    double tau = 0, z = 0, prob = 0;
    kendalltau(U1, V1, 12, tau, z, prob);
    EXPECT_NEAR(tau, 0.69696969696969702, 1e-14);
    // R: cor.test(U1, V1, method="kendall", exact=FALSE, continuity=FALSE): z, p
    EXPECT_NEAR(z, 3.1543372140892116, 1e-12);
    // erfcomp (1.2e-7) and the rounded sqrt 2 of the p formula: 1e-6 relative
    EXPECT_TRUE(near(prob, 0.0016086309320193421, 1e-6, 0));
    kendalltau(U2, V2, 14, tau, z, prob);
    EXPECT_NEAR(tau, 0.83042355649014121, 1e-14);
}

TEST(Kendall, SameAsTheDefinitionOverTiedAndUntiedTables) {
    struct Case {
        const char *name;
        TarrayE x, y;
    };
    // Joint ties, ties in one variable only, all distinct, anti-ordered.
    std::vector<Case> cases = {
        {"untied", U1, V1},
        {"ties", U2, V2},
        {"joint ties", vec1({1, 1, 1, 2, 2, 3, 3, 3}), vec1({5, 5, 4, 4, 4, 6, 5, 5})},
        {"ties in x only", vec1({1, 1, 2, 2, 3, 3}), vec1({6, 5, 4, 3, 2, 1})},
        {"reversed", vec1({1, 2, 3, 4, 5}), vec1({5, 4, 3, 2, 1})},
        {"two values", vec1({2, 1}), vec1({3, 3.5})},
    };
    // A longer table of heavy ties from a formula.
    TarrayE fx(301), fy(301);
    for (int i = 1; i <= 300; ++i) {
        fx[i] = std::floor(5 * std::sin(0.7 * i));
        fy[i] = std::floor(4 * std::sin(0.7 * i + 0.5) + 2 * std::cos(1.9 * i));
    }
    cases.push_back({"formula ties", fx, fy});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double tau = 0, z = 0, prob = 0;
        kendalltau(c.x, c.y, c.x.length() - 1, tau, z, prob);
        EXPECT_NEAR(tau, kendallbydefinition(c.x, c.y), 1e-14);
    }
}

TEST(Kendall, UndefinedTauLeavesZAndPMissing) {
    double tau = 0, z = 0, prob = 0;
    kendalltau(vec1({2, 2, 2, 2}), vec1({1, 2, 3, 4}), 4, tau, z, prob);
    EXPECT_EQ(tau, MISSING);
    EXPECT_EQ(z, MISSING);
    EXPECT_EQ(prob, MISSING);
}

TEST(Kendall, LargeNDoesNotOverflowThePairCounts) {
    // 100,000 values: 5e9 pairs, beyond 32 bits. x = y with x strictly
    // increasing gives tau = 1; every value distinct but y reversed gives -1.
    const int n = 100000;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = i;
        y[i] = n - i;
    }
    double tau = 0, z = 0, prob = 0;
    kendalltau(x, x, n, tau, z, prob);
    EXPECT_NEAR(tau, 1.0, 1e-15);
    kendalltau(x, y, n, tau, z, prob);
    EXPECT_NEAR(tau, -1.0, 1e-15);
    // SciPy 1.10.1: stats.kendalltau(bx, by).statistic on the benchmark's
    // 20,000 formula pairs (heavy ties; gen_stattests_reference.py)
    const int m = 20000;
    TarrayE bx(m + 1), by(m + 1);
    for (int i = 1; i <= m; ++i) {
        bx[i] = std::floor(1000 * std::sin(0.37 * i)) / 10;
        by[i] = std::floor(800 * std::sin(0.37 * i + 0.3) + 200 * std::cos(1.1 * i)) / 10;
    }
    kendalltau(bx, by, m, tau, z, prob);
    EXPECT_NEAR(tau, 0.7303866262957639, 1e-13);
}

// --- polynomial and Shapiro-Wilk ---

TEST(Polyeval, HornerOrder) {
    const double c[] = {2.0, -3.0, 0.5};
    EXPECT_EQ(polyeval(c, 1, 7.0), 2.0);
    EXPECT_EQ(polyeval(c, 2, 7.0), 2.0 - 21.0);
    EXPECT_EQ(polyeval(c, 3, 2.0), 2.0 - 6.0 + 2.0);
}

namespace {

TarrayE sortedcopy(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    TarrayE t(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        t[static_cast<int>(i) + 1] = v[i];
    return t;
}

void runshapiro(const TarrayE &x, double &w, double &pw) {
    const int n = x.length() - 1;
    TarrayE a(n / 2 + 1);
    bool init = false;
    w = 0.0;
    shapirowilk(init, x, n, n, n / 2, a, w, pw, 0);
}

} // namespace

TEST(Shapirowilk, MatchesRShapiroTest) {
    // R: shapiro.test(x): W, p
    std::vector<double> s25, s400, s5000;
    for (int i = 1; i <= 25; ++i)
        s25.push_back(std::exp(std::sin(2.1 * i)));
    for (int i = 1; i <= 400; ++i)
        s400.push_back(std::sin(0.91 * i) + std::sin(0.37 * i) + 0.002 * i);
    for (int i = 1; i <= 5000; ++i)
        s5000.push_back(std::sin(0.913 * i) + std::sin(0.371 * i) + std::sin(0.1173 * i));
    struct Case {
        const char *name;
        std::vector<double> x;
        double w, p;
    };
    const Case cases[] = {
        {"n=3 (exact p)", {1.0, 2.0, 4.0}, 0.96428571428571419, 0.6368868450289632},
        {"n=5", {2.3, 3.1, 3.3, 4.8, 7.5}, 0.88562373464161159, 0.33557605344461106},
        {"n=9", {12.1, 13.4, 13.9, 14.2, 14.8, 15.1, 16.9, 17.5, 21.0}, 0.92118636754474348, 0.40215255426217411},
        {"n=25", s25, 0.80475607406256733, 0.00027318359032836164},
        {"n=400", s400, 0.98894396112105176, 0.0040424191449920828},
        {"n=5000", s5000, 0.99430307647274896, 3.4669027218480485e-13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double w = 0, pw = 0;
        runshapiro(sortedcopy(c.x), w, pw);
        EXPECT_TRUE(near(w, c.w, 2e-6, 0));
        EXPECT_TRUE(near(pw, c.p, 1e-3, 0));
    }
}

TEST(Shapirowilk, EdgeCases) {
    double w = 0, pw = 0;
    // All values equal: nothing to test.
    runshapiro(vec1({4, 4, 4, 4, 4, 4}), w, pw);
    EXPECT_EQ(w, 1.0);
    EXPECT_EQ(pw, 1.0);
    // Too few values.
    runshapiro(vec1({1, 2}), w, pw);
    EXPECT_EQ(w, 1.0);
    EXPECT_EQ(pw, 1.0);
    // n = 3 at the smallest possible W (equal spacing gives W = 1; two equal
    // values give the minimum 3/4): the exact p is 0 there, never below.
    runshapiro(vec1({1, 1, 2}), w, pw);
    EXPECT_NEAR(w, 0.75, 1e-12);
    EXPECT_GE(pw, 0.0);
    EXPECT_LT(pw, 1e-6);
    // A negative w asks for the p of -w alone: the p of the n = 9 case.
    const TarrayE s9 = vec1({12.1, 13.4, 13.9, 14.2, 14.8, 15.1, 16.9, 17.5, 21.0});
    TarrayE a(5);
    bool init = false;
    w = -0.92118636754474348;
    shapirowilk(init, s9, 9, 9, 4, a, w, pw, 0);
    EXPECT_TRUE(init);
    EXPECT_NEAR(w, 0.92118636754474348, 1e-15);
    EXPECT_TRUE(near(pw, 0.40215255426217411, 1e-3, 0));
    // With init true the coefficients are taken as given, not recomputed:
    // a = (1, 0, 0, 0) weighs only the two extremes, so W is the squared
    // correlation of x with (-1, 0, ..., 0, 1), (x9 - x1)^2 / (2 sum (x - mean)^2)
    // = 8.9^2 / (2 * 57.04), far from the 0.921 of the proper coefficients.
    TarrayE given = vec1({1, 0, 0, 0});
    w = 0;
    shapirowilk(init, s9, 9, 9, 4, given, w, pw, 0);
    EXPECT_EQ(given, vec1({1, 0, 0, 0}));
    EXPECT_NEAR(w, 8.9 * 8.9 / (2 * 57.04), 1e-12);
}

TEST(Shapirowilk, CensoredSampleNeedsTwentyValues) {
    std::vector<double> v;
    for (int i = 1; i <= 30; ++i)
        v.push_back(std::sin(1.7 * i) + 0.05 * i);
    const TarrayE x = sortedcopy(v);
    TarrayE a(16);
    bool init = false;
    double w = 0, pw = 0;
    // 30 values, the largest 5 censored: W over the first 25 with the
    // censoring adjustment of the null distribution. Reference: the
    // transcription of AS R94 in tests/numlib/gen_shapiro_censored_reference.py
    // (which gives R's shapiro.test(x) exactly on the uncensored data).
    shapirowilk(init, x, 30, 25, 15, a, w, pw, 0);
    EXPECT_NEAR(w, 0.97395895361299067, 1e-9);
    EXPECT_NEAR(pw, 0.75527753034288592, 1e-7);
    // Fewer than 20 values cannot be censored: the defaults come back.
    init = false;
    TarrayE a2(9);
    w = 0;
    shapirowilk(init, x, 16, 14, 8, a2, w, pw, 0);
    EXPECT_EQ(w, 1.0);
    EXPECT_EQ(pw, 1.0);
}
