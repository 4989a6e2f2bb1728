// The Mantel-Haenszel test and the risk and odds ratios. Values from
// tests/anova/gen_contingency_reference.R (R 4.x, epitools 0.5):
// mantelhaen.test(array(c(a, c, b, d, ...), c(2, 2, K)), correct = TRUE)
// (for |D| >= 0.5, where R applies the correction too); the single stratum
// from the published formula in R; epitools::riskratio and oddsratio(m,
// method = "wald") with m = matrix(c(d, c, b, a), 2, byrow = TRUE) (its
// second row is our first group); sqrt(prop.test(c(a, c), c(a + b, c + d),
// correct = FALSE)$statistic) for |z pooled|.
#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <vector>

#include "anova/twobytwo.h"

namespace {

using Strata = std::vector<std::vector<double>>; // (a, b, c, d) each

TarrayDD stacked(const Strata &s) {
    TarrayDD m(2 * static_cast<int>(s.size()) + 1, 3);
    for (std::size_t k = 0; k < s.size(); ++k) {
        const int r = 2 * static_cast<int>(k) + 1;
        m[r][1] = s[k][0];
        m[r][2] = s[k][1];
        m[r + 1][1] = s[k][2];
        m[r + 1][2] = s[k][3];
    }
    return m;
}

Tmantelhaenszel mh(const Strata &s) { return mantelhaenszel(stacked(s), 2 * static_cast<int>(s.size())); }

const Strata three = {{12, 5, 3, 9}, {8, 6, 4, 10}, {15, 10, 7, 12}};

TEST(MantelHaenszel, AgainstR) {
    struct Case {
        const char *name;
        Strata strata;
        double chi2, p, oddsratio;
    };
    const Case cases[] = {
        {"three strata", three, 8.16827582307973188, 0.00426294108738863, 3.59903345163482635},
        {"one stratum", {{12, 3, 5, 9}}, 4.0276143790849703, 0.0447611935982521, 7.2},
        // Order of the strata, and strata with a total below 2, change nothing.
        {"reordered", {three[2], three[0], three[1]}, 8.16827582307973188, 0.00426294108738863,
         3.59903345163482635},
        {"tiny strata", {three[0], {1, 0, 0, 0}, three[1], {0, 0, 0, 0}, three[2]}, 8.16827582307973188,
         0.00426294108738863, 3.59903345163482635},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const Tmantelhaenszel m = mh(k.strata);
        EXPECT_NEAR(m.chi2, k.chi2, 1e-9 * k.chi2);
        EXPECT_NEAR(m.p, k.p, 1e-6);
        EXPECT_NEAR(m.oddsratio, k.oddsratio, 1e-12 * k.oddsratio);
    }
}

TEST(MantelHaenszel, SwappedRowsInvertTheOddsRatioOnly) {
    Strata swapped;
    for (const auto &s : three)
        swapped.push_back({s[2], s[3], s[0], s[1]});
    const Tmantelhaenszel a = mh(three), b = mh(swapped);
    EXPECT_NEAR(b.chi2, a.chi2, 1e-12);
    EXPECT_NEAR(b.p, a.p, 1e-12);
    EXPECT_NEAR(b.oddsratio, 1 / a.oddsratio, 1e-12);
}

TEST(MantelHaenszel, CorrectionStopsAtZero) {
    // D = 0: the corrected difference is 0, not -0.5 squared.
    const Tmantelhaenszel m = mh({{5, 5, 5, 5}});
    EXPECT_EQ(m.D, 0.0);
    EXPECT_EQ(m.chi2, 0.0);
    EXPECT_NEAR(m.p, 1.0, 1e-12);
    EXPECT_EQ(m.oddsratio, 1.0);
}

TEST(MantelHaenszel, NoVarianceOrNoDenominatorIsNotAvailable) {
    // Only the first column used: the variance and both odds sums are 0.
    const Tmantelhaenszel m = mh({{5, 0, 5, 0}, {3, 0, 1, 0}});
    EXPECT_EQ(m.chi2, MISSING);
    EXPECT_EQ(m.p, MISSING);
    EXPECT_EQ(m.oddsratio, MISSING);
    // b c = 0 everywhere: the ratio's denominator is 0.
    EXPECT_EQ(mh({{5, 0, 2, 7}}).oddsratio, MISSING);
}

TEST(RiskOdds, AgainstR) {
    struct Case {
        double a, b, c, d;
        double RD, SEu, zpooled;
        double RR, RRlo, RRhi, OR, ORlo, ORhi;
    };
    const Case cases[] = {
        {10, 90, 20, 80, -0.1, 0.05, -1.98029508595335, 0.5, 0.246640801682946, 1.01361979970116,
         0.444444444444444, 0.196403929339557, 1.00573784272934},
        {15, 35, 8, 42, 0.14, std::sqrt(0.3 * 0.7 / 50 + 0.16 * 0.84 / 50), 1.66336959782615, 1.875,
         0.87398886034058, 4.02250550267885, 2.25, 0.854434834081272, 5.92496911182634},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.a);
        const Triskodds r = riskodds(k.a, k.b, k.c, k.d);
        EXPECT_NEAR(r.RD, k.RD, 1e-12);
        EXPECT_NEAR(r.RDlo, k.RD - 1.96 * k.SEu, 1e-12);
        EXPECT_NEAR(r.RDhi, k.RD + 1.96 * k.SEu, 1e-12);
        EXPECT_NEAR(r.zunpooled, k.RD / k.SEu, 1e-12);
        EXPECT_NEAR(r.zpooled, k.zpooled, 1e-12);
        // epitools bounds with qnorm(0.975), ours with 1.96: the log-scale
        // standard error S is taken from R's upper bound.
        const double q = 1.959963984540054; // qnorm(0.975)
        const double SRR = std::log(k.RRhi / k.RR) / q, SOR = std::log(k.ORhi / k.OR) / q;
        EXPECT_NEAR(std::log(k.RR / k.RRlo) / q, SRR, 1e-12);
        EXPECT_NEAR(r.RR, k.RR, 1e-12);
        EXPECT_NEAR(r.RRlo, k.RR / std::exp(1.96 * SRR), 1e-12);
        EXPECT_NEAR(r.RRhi, k.RR * std::exp(1.96 * SRR), 1e-12);
        EXPECT_NEAR(r.OR, k.OR, 1e-12);
        EXPECT_NEAR(r.ORlo, k.OR / std::exp(1.96 * SOR), 1e-12);
        EXPECT_NEAR(r.ORhi, k.OR * std::exp(1.96 * SOR), 1e-12);
        EXPECT_NEAR(r.zRR, std::log(k.RR) / SRR, 1e-9);
        EXPECT_NEAR(r.zOR, std::log(k.OR) / SOR, 1e-9);
        for (auto [z, p] : {std::pair{r.zpooled, r.ppooled}, {r.zunpooled, r.punpooled}, {r.zRR, r.pRR}, {r.zOR, r.pOR}})
            EXPECT_NEAR(p, std::erfc(std::fabs(z) / std::sqrt(2.0)), 2e-7);
    }
    // The example table as the window shows it (1.96 standard errors).
    const Triskodds r = riskodds(10, 90, 20, 80);
    EXPECT_NEAR(r.RRlo, 0.2466, 5e-5);
    EXPECT_NEAR(r.RRhi, 1.014, 5e-4);
    EXPECT_NEAR(r.ORlo, 0.1964, 5e-5);
    EXPECT_NEAR(r.ORhi, 1.006, 5e-4);
    EXPECT_NEAR(r.ppooled, 0.04767, 5e-6);
    EXPECT_NEAR(r.punpooled, 0.0455, 5e-5);
    EXPECT_NEAR(r.zRR, -1.9224, 5e-5);
    EXPECT_NEAR(r.pRR, 0.05455, 5e-6);
    EXPECT_NEAR(r.zOR, -1.9462, 5e-5);
    EXPECT_NEAR(r.pOR, 0.051627, 5e-7);
}

TEST(RiskOdds, SwappedRowsFlipSignsAndInvertRatios) {
    const Triskodds a = riskodds(10, 90, 20, 80), b = riskodds(20, 80, 10, 90);
    EXPECT_NEAR(b.RD, -a.RD, 1e-12);
    EXPECT_NEAR(b.zpooled, -a.zpooled, 1e-12);
    EXPECT_NEAR(b.zunpooled, -a.zunpooled, 1e-12);
    EXPECT_NEAR(b.zRR, -a.zRR, 1e-12);
    EXPECT_NEAR(b.zOR, -a.zOR, 1e-12);
    EXPECT_NEAR(b.RR, 1 / a.RR, 1e-12);
    EXPECT_NEAR(b.OR, 1 / a.OR, 1e-12);
    EXPECT_NEAR(b.pRR, a.pRR, 1e-12);
    EXPECT_NEAR(b.pOR, a.pOR, 1e-12);
    EXPECT_NEAR(b.ppooled, a.ppooled, 1e-12);
}

TEST(RiskOdds, ZeroCellLeavesTheRatiosIntervalsNotAvailable) {
    // a = 0: both ratios are 0 with an infinite standard error.
    const Triskodds r = riskodds(0, 10, 5, 5);
    EXPECT_NEAR(r.RD, -0.5, 1e-12);
    EXPECT_EQ(r.RR, 0.0);
    EXPECT_EQ(r.OR, 0.0);
    for (double x : {r.RRlo, r.RRhi, r.zRR, r.pRR, r.ORlo, r.ORhi, r.zOR, r.pOR})
        EXPECT_EQ(x, MISSING);
    // c = 0: the risk ratio itself is infinite.
    const Triskodds s = riskodds(4, 6, 0, 10);
    for (double x : {s.RR, s.RRlo, s.RRhi, s.zRR, s.pRR, s.OR, s.ORlo, s.ORhi, s.zOR, s.pOR})
        EXPECT_EQ(x, MISSING);
    // b = 0: the risk ratio has a finite error, the odds ratio is infinite.
    const Triskodds t = riskodds(5, 0, 5, 5);
    EXPECT_NEAR(t.RR, 2.0, 1e-12);
    EXPECT_NE(t.RRlo, MISSING);
    EXPECT_EQ(t.OR, MISSING);
    EXPECT_EQ(t.ORlo, MISSING);
}

// A risk of 1 (or 0) in one group gives that group no variance in the
// unpooled error: z 10.2, p 1.6e-24 for (10, 0 / 3, 7) where Fisher's exact
// p is 6.9e-18. No unpooled test is made; the pooled one stands:
// prop.test(c(10, 3), c(10, 10), correct = FALSE) gives X-squared 10.769 =
// z^2 and p 0.001032013915 (R 4.2).
TEST(RiskOdds, ARiskOfZeroOrOneHasNoUnpooledTest) {
    for (const auto &[a, b, c, d] : {std::array{10.0, 0.0, 3.0, 7.0}, {0.0, 10.0, 3.0, 7.0}, {3.0, 7.0, 10.0, 0.0}}) {
        const Triskodds r = riskodds(a, b, c, d);
        EXPECT_EQ(r.zunpooled, MISSING) << a;
        EXPECT_EQ(r.punpooled, MISSING) << a;
        EXPECT_NE(r.zpooled, MISSING) << a;
    }
    const Triskodds r = riskodds(10, 0, 3, 7);
    EXPECT_NEAR(std::fabs(r.zpooled), std::sqrt(10.76923076923077), 1e-12);
    EXPECT_NEAR(r.ppooled, 0.001032013915, 1e-9);
}

} // namespace
