// The abundance models against R and SciPy: the geometric series against
// coef(lm(log10(a) ~ seq_along(a))), the broken stick against
// fitted(vegan::rad.null(a)), chi-square tails against pchisq and Fisher's
// alpha against vegan::fisherfit (gen_abundance_reference.R, values pasted
// below); expint against scipy.special.exp1, theta against its definition
// solved by brentq, the log series' searches, the log-normal's counts and
// curve, and the truncated-normal maximum likelihood by
// gen_abundance_reference.py (abundance_reference.inc).
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "fitting/abundance.h"
#include "numlib/fitnumber.h"
#include "platform/dialogs.h"

namespace {

struct Tlogseriescase {
    const char *name;
    std::vector<double> a;
    double x, alpha;
    int limits;
    std::vector<double> raw;
};

#include "abundance_reference.inc"

const std::vector<double> kA = {120, 80, 45, 30, 22, 15, 10, 8, 6, 5, 4, 3, 2, 2, 1, 1, 1};

Tabundanceranks ranks(const std::vector<double> &v) {
    TarrayE col(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        col[static_cast<int>(i) + 1] = v[i];
    return abundanceranks(col, static_cast<int>(v.size()));
}

double sum(const TarrayE &v, int n) {
    double s = 0;
    for (int i = 1; i <= n; ++i)
        s += v[i];
    return s;
}

TEST(AbundanceRanksTest, DropsZeroNegativeAndMissingAndSortsDescending) {
    const Tabundanceranks r = ranks({3, 0, -2, MISSING, 7, 3, 0.5});
    ASSERT_EQ(r.n, 4);
    const double want[] = {7, 3, 3, 0.5};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(r.vec1[i], i);
        EXPECT_EQ(r.vec2[i], want[i - 1]);
        EXPECT_DOUBLE_EQ(r.vec2log[i], std::log10(want[i - 1]));
    }
}

TEST(ChsoneTest, TailAgainstPchisqAndRefusals) {
    Tdialogrecorder rec;
    // sum (o - e)^2/e = 3.7 over 5 bins, 1 constraint: pchisq(3.7, 4, lower.tail = FALSE).
    const TarrayE o = vec1({12, 8, 10, 10, 10}), e = vec1({10, 10, 10, 10, 10});
    Tchsoneresult c = chsone(o, e, 5, 1);
    ASSERT_TRUE(c.ok);
    EXPECT_DOUBLE_EQ(c.chsq, 0.8);
    EXPECT_EQ(c.df, 4);
    const TarrayE o2 = vec1({2.5, 7.5}), e2 = vec1({5, 5});
    c = chsone(o2, e2, 2, 1);
    EXPECT_DOUBLE_EQ(c.chsq, 2.5);
    // pchisq(2.5, 1, lower.tail = FALSE) = 0.113846298007...; 0.5 with 1 df: 0.479500122186953.
    EXPECT_NEAR(c.prob, 0.1138462980066296, 1e-6);
    const TarrayE o3 = vec1({1.5, 0.5}), e3 = vec1({1, 1});
    c = chsone(o3, e3, 2, 1);
    EXPECT_NEAR(c.prob, 0.479500122186953, 1e-6);
    EXPECT_TRUE(rec.shown().empty());

    c = chsone(o, e, 2, 2);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(rec.lasttext(), "Error in chi-square - too few bins");
    const TarrayE bad = vec1({10, 0, 10});
    c = chsone(o, bad, 3, 1);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(rec.lasttext(), "Error in CHSONE - bad expected number");
}

TEST(ExpintTest, BothBranchesAgainstScipyExp1) {
    for (std::size_t i = 0; i < kExpintX.size(); ++i)
        EXPECT_NEAR(expint(kExpintX[i]), kExp1[i], 3e-7 * kExp1[i]) << kExpintX[i];
    EXPECT_EQ(expint(0), 0);
    EXPECT_EQ(expint(-1), 0);
}

TEST(ThetaTest, TellingRowsAndItsDefinition) {
    // The table's telling rows to their printed digits (0.859: 9.188 by the
    // definition, where the table once printed 9.18).
    const double printed[] = {0, 0.00002, 0.0009, 0.00685, 0.02236, 0.09815, 0.2678, 0.5989, 1.228, 2.477, 5.33, 8.39, 9.188};
    const double halfunit[] = {5e-6, 5e-6, 5e-5, 5e-6, 5e-6, 5e-6, 5e-5, 5e-5, 5e-4, 5e-4, 5e-3, 5e-3, 5e-4};
    for (std::size_t i = 0; i + 1 < kThetaY.size(); ++i) {
        // The cell index is taken 1e-8 above y, which moves theta by its
        // slope times 1e-8 (below 1e-6 up to 0.85).
        EXPECT_NEAR(THETA(kThetaY[i]), kTheta[i], 1e-6 * (1 + kTheta[i])) << kThetaY[i];
        EXPECT_NEAR(THETA(kThetaY[i]), printed[i], halfunit[i]) << kThetaY[i];
    }
    // 0.859 is only the upper end of the last cell: just below it.
    EXPECT_NEAR(THETA(0.85899), kTheta.back(), 0.01);
    EXPECT_NEAR(kTheta.back(), printed[12], halfunit[12]);
    EXPECT_EQ(THETA(0.0499), 0);
    EXPECT_EQ(THETA(0.86), 0);
}

// The polynomial's coefficients rounded to seven digits leave up to 2.1e-7
// near z = 0 (a scan of -8..8 by 1e-4 against norm.cdf), where the full ones
// of Abramowitz and Stegun stay within 7.5e-8.
TEST(ProbTest, WithinItsErrorOfTheNormalCdf) {
    for (std::size_t i = 0; i < kProbZ.size(); ++i)
        EXPECT_NEAR(PROB(kProbZ[i]), kNormCdf[i], std::fabs(kProbZ[i]) < 0.3 ? 2.2e-7 : 7.5e-8) << kProbZ[i];
}

TEST(GeometricTest, LineOfLogAbundanceOnRankAsLm) {
    Tdialogrecorder rec;
    const Tabundanceranks r = ranks(kA);
    // coef(lm(log10(A) ~ seq_along(A))): 2.03376799551974, -0.129944343159059.
    const double a = 2.03376799551974, b = -0.129944343159059;
    const Tabundancefit f = geometric(r, false);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(f.k, 0.25859475028478, 1e-12);
    EXPECT_EQ(f.labels[0], "k: 0.2586");
    for (int i = 1; i <= r.n; ++i)
        EXPECT_NEAR(f.expected[i], std::pow(10.0, a + b * i), 1e-10 * f.expected[i]);
    EXPECT_EQ(f.lines.size(), static_cast<std::size_t>(r.n - 1));
    EXPECT_EQ(f.pointy[1], 120);
    ASSERT_TRUE(f.table.has_value());
    EXPECT_EQ((*f.table)[0][1], "Abundance");
    // The ranks with E >= 2 against pchisq: chi2 29.3561041721886,
    // p 0.00199823069571983.
    EXPECT_NEAR(f.chsq, 29.3561041721886, 1e-9);
    EXPECT_NEAR(f.prob, 0.00199823069571983, 1e-6);
    EXPECT_EQ(f.labels[2], "chi^2: 29.36");
    EXPECT_EQ(f.labels[3], "p(same): 0.001998");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // The log scale: one straight line, the table in logarithms.
    const Tabundancefit l = geometric(r, true);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_NEAR(l.lines[0][1], a + b, 1e-12);
    EXPECT_NEAR(l.lines[0][3], a + b * r.n, 1e-12);
    EXPECT_EQ((*l.table)[0][1], "Log abund.");
    EXPECT_EQ((*l.table)[1][2], "1.9038"); // a + b
    EXPECT_EQ(l.ytitle, "log Abundance");

    const Tabundancefit z = geometric(ranks({4, 4, 4}), false);
    EXPECT_FALSE(z.ok);
    EXPECT_EQ(rec.lasttext(), "Zero variance on Y");
}

TEST(BrokenStickTest, AsRadNullAndItsEdges) {
    Tdialogrecorder rec;
    // fitted(rad.null(A))
    const double want[] = {71.8259497374982, 50.9435967963217, 40.5024203257335, 33.541636012008, 28.3210477767139,
                           24.1445771884786, 20.6641850316158, 17.6809917543049, 15.0706976366578, 12.7504361987493,
                           10.6622009046317, 8.76380518270657, 7.0236091042752, 5.41727426264623, 3.92567762399077,
                           2.53352076124567, 1.22837370242215};
    const Tabundancefit f = brokenstick(ranks(kA), false);
    for (int i = 1; i <= 17; ++i)
        EXPECT_NEAR(f.expected[i], want[i - 1], 1e-10) << i;
    EXPECT_EQ(f.labels[0], "");
    // chi2 92.4167290741234, pchisq p 3.504781140837e-13 (G4, two exponent digits).
    EXPECT_NEAR(f.chsq, 92.4167290741234, 1e-9);
    EXPECT_NEAR(f.prob, 3.504781140837e-13, 1e-6);
    EXPECT_EQ(f.labels[3], "p(same): 3.505E-13");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // n = 3, N = 6: 3.67, 1.67, 0.67; one class, too few bins, lines emptied.
    const Tabundancefit s = brokenstick(ranks({3, 2, 1}), false);
    EXPECT_NEAR(s.expected[1], 3.66666666666667, 1e-12);
    EXPECT_NEAR(s.expected[3], 0.666666666666667, 1e-12);
    EXPECT_EQ(rec.lasttext(), "Error in chi-square - too few bins");
    EXPECT_EQ(s.labels[2], "");
    EXPECT_EQ(s.labels[3], "");

    // Fractions: N = 0, so "NA" on the log scale and no model line.
    const Tabundancefit z = brokenstick(ranks({0.5, 0.25, 0.3}), true);
    EXPECT_EQ(z.expected[1], 0);
    EXPECT_EQ((*z.table)[1][2], "NA");
    EXPECT_TRUE(z.lines.empty());
}

TEST(LogseriesTest, XAlphaAndEverySearchAsTheScriptAndFisherfit) {
    // vegan::fisherfit(a)$estimate of the same cases ("ones": none, all
    // singletons); alpha agrees within one refinement step, N*step/x^2.
    const std::vector<std::pair<double, double>> fisher = {
        {3.72111809138802, 355 * 1e-6 / 0.98}, {0, 0}, {5.24460493178456, 6 * 1e-4 / 0.28},
        {0.706039812868907, 2e-5}, {2.63576123359224, 5201 * 1e-6 / 0.99}, {0, 0}};
    Tdialogrecorder rec;
    for (std::size_t c = 0; c < std::size(kLogseries); ++c) {
        const Tlogseriescase &k = kLogseries[c];
        const Tabundanceranks r = ranks(k.a);
        const Tabundancefit f = logseries(r, false);
        ASSERT_TRUE(f.ok) << k.name;
        EXPECT_NEAR(f.x, k.x, 1e-12) << k.name;
        EXPECT_NEAR(f.alpha, k.alpha, 1e-9 * k.alpha) << k.name;
        if (fisher[c].first > 0) {
            EXPECT_NEAR(f.alpha, fisher[c].first, fisher[c].second) << k.name;
        }
        for (int i = 1; i <= r.n; ++i)
            EXPECT_NEAR(f.rawexpected[i], k.raw[static_cast<std::size_t>(i - 1)],
                        1e-9 * std::fabs(k.raw[static_cast<std::size_t>(i - 1)]) + 1e-9)
                << k.name << " rank " << i;
        EXPECT_NEAR(sum(f.expected, r.n), sum(r.vec2, r.n), 1e-9 * sum(r.vec2, r.n)) << k.name;
    }
    // The cases with searches that reach their limit are there.
    EXPECT_GT(kLogseries[3].limits, 0);
    EXPECT_GT(kLogseries[5].limits, 0);
}

TEST(LogseriesTest, StartValuesEdgesAndLabels) {
    Tdialogrecorder rec;
    // All ones: x stays 0.5, alpha = N, the last rank below 0 is "NA" in logs.
    const Tabundancefit ones = logseries(ranks({1, 1, 1, 1, 1}), true);
    EXPECT_EQ(ones.x, 0.5);
    EXPECT_EQ(ones.alpha, 5);
    EXPECT_EQ(ones.labels[0], "alpha: 5");
    EXPECT_EQ(ones.labels[1], "x:     0.5");
    EXPECT_EQ((*ones.table)[5][2], "NA");
    EXPECT_EQ(ones.lines.size(), 3u);
    // N/S below 1.637 starts at 0.5 and stays where S/N already exceeds the ratio.
    EXPECT_EQ(logseries(ranks({2, 1, 1, 1}), false).x, 0.5);
    // More than 4000 taxa: the tabled start, unrefined (N/S = 3: 0.85).
    const Tabundancefit many = logseries(ranks(std::vector<double>(4001, 3.0)), false);
    EXPECT_EQ(many.x, 0.85);
    // The p line in G4 with at least three exponent digits.
    const Tabundancefit f = logseries(ranks({5000, 900, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 2}), false);
    ASSERT_TRUE(f.labels[3].has_value());
    EXPECT_LT(f.prob, 1e-4);
    EXPECT_EQ(*f.labels[3], "p(same): " + fitnumber(f.prob, 4, 3));
    EXPECT_EQ(fitnumber(3.504781140837e-13, 4, 3), "3.505E-013");
}

TEST(LognormalTest, OctavesEstimatesCurveAndTest) {
    Tdialogrecorder rec;
    const Tabundanceranks r = ranks(kLognormalData);
    const Tabundancefit f = lognormal(r);
    ASSERT_TRUE(f.ok);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // 0.7 and 40000 fall in no octave; 1 and 1.9 in the first, 32767 in the 15th.
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(f.bars[k], kLognormalObserved[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(f.bars[17], 0);
    EXPECT_NEAR(f.mean, kPartMean, 1e-3 * std::fabs(kPartMean));
    EXPECT_NEAR(f.variance, kPartVariance, 1e-3 * kPartVariance);
    for (int k = 1; k <= 16; ++k)
        EXPECT_NEAR(f.expected[k], kLognormalExpected[static_cast<std::size_t>(k - 1)], 1e-4) << k;
    for (int l = 1; l <= 31; ++l) {
        EXPECT_EQ(f.curvex[l], (l + 1) / 2.0);
        EXPECT_NEAR(f.curvey[l], kLognormalCurve[static_cast<std::size_t>(l - 1)], 1e-4) << l;
    }
    ASSERT_TRUE(f.table.has_value());
    ASSERT_EQ(f.table->size(), 17u);
    EXPECT_EQ((*f.table)[0][0], "Octave");
    EXPECT_EQ((*f.table)[15][1], "1");
    EXPECT_NEAR(f.chsq, kLognormalChi2, 1e-4);
    EXPECT_NEAR(f.prob, kLognormalP, 1e-5);
    EXPECT_EQ(f.labels[0]->rfind("Mean:     ", 0), 0u);
    EXPECT_EQ(f.labels[1]->rfind("Variance: ", 0), 0u);
}

TEST(LognormalTest, ThetaGivesTheTruncatedNormalMaximumLikelihood) {
    // With divisor m the same formulas are the truncated-normal ML estimate.
    std::vector<double> c;
    for (double a : kLognormalData)
        if (a >= 1 && a < 32768)
            c.push_back(std::log10(a));
    const double m = static_cast<double>(c.size());
    const double xbar = std::accumulate(c.begin(), c.end(), 0.0) / m;
    double ss = 0;
    for (double v : c)
        ss += (v - xbar) * (v - xbar);
    const double d = xbar - std::log10(0.5);
    const double theta = THETA(ss / m / (d * d));
    EXPECT_NEAR(xbar - theta * d, kTruncMean, 1e-5);
    EXPECT_NEAR(ss / m + theta * d * d, kTruncVariance, 1e-5);
}

TEST(LognormalTest, DegenerateSamplesAreRefused) {
    Tdialogrecorder rec;
    for (const std::vector<double> &v : {std::vector<double>{5, 0.5, 40000}, std::vector<double>{7, 7, 7}}) {
        const Tabundancefit f = lognormal(ranks(v));
        EXPECT_FALSE(f.ok);
        EXPECT_EQ(rec.lasttext(), "Log-normal needs at least two taxa of different abundance from 1 to 32767");
        EXPECT_TRUE(f.bars.length() == 0);
    }
    // y below 0.05: theta 0, the sample's own mean and variance.
    const Tabundancefit f = lognormal(ranks({1000, 1100}));
    const double l1 = std::log10(1000.0), l2 = std::log10(1100.0);
    EXPECT_NEAR(f.mean, (l1 + l2) / 2, 1e-12);
    EXPECT_NEAR(f.variance, (l2 - l1) * (l2 - l1) / 2, 1e-12);
}

TEST(AbundanceTicksTest, HalvedUntilAtMostSixteen) {
    EXPECT_EQ(abundancemintick(Tabundancemodel::geometric, 15), 8);
    EXPECT_EQ(abundancemintick(Tabundancemodel::brokenstick, 14), 16);
    EXPECT_EQ(abundancemintick(Tabundancemodel::logseries, 3), 5);
    EXPECT_EQ(abundancemintick(Tabundancemodel::lognormal, 100), 9);
}

} // namespace
