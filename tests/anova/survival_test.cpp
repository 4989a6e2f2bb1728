// Kaplan-Meier curves and the tests of two groups against R's survival
// package, from tests/anova/gen_survival_reference.R (R 4.x, survival 3.x):
// the curves are summary(survfit(Surv(t, s) ~ g)), the log rank chi-square
// survdiff(Surv(t, s) ~ g)$chisq, and Gehan-Breslow and Tarone-Ware the
// script's sums over the risk sets (survdiff(rho = 1) is another test). A
// code other than 0 and 1 enters R as censored after every event time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anova/survival.h"

namespace {

struct Tpairs {
    std::vector<double> t, s;
};

Tsurvivalgroup group(const Tpairs &p) {
    Tsurvivalgroup g;
    g.n = static_cast<int>(p.t.size());
    g.times = TarrayE(g.n + 1);
    g.codes = TarrayE(g.n + 1);
    for (int i = 1; i <= g.n; ++i) {
        g.times[i] = p.t[static_cast<std::size_t>(i - 1)];
        g.codes[i] = p.s[static_cast<std::size_t>(i - 1)];
    }
    return g;
}

struct Tcase {
    const char *name;
    Tpairs g1, g2;
    // survfit's (time, surv) of each group after the start (0, 1).
    std::vector<std::pair<double, double>> curve1, curve2;
    double logrank, plogrank, gehan, pgehan, tarone, ptarone;
};

const Tcase cases[] = {
    {"worked",
     {{1, 2, 3, 4}, {1, 1, 0, 1}},
     {{2, 3, 5, 6}, {1, 1, 1, 0}},
     {{1, 0.75}, {2, 0.5}, {4, 0}},
     {{2, 0.75}, {3, 0.5}, {5, 0.25}},
     0.7383472647, 0.390190823, 0.5681818182, 0.4509823193, 0.626513387, 0.4286371181},
    // A censoring before the first pooled event leaves both risk sets at
    // once: the statistics are the worked case's.
    {"worked, early censoring",
     {{1, 2, 3, 4, 0.5}, {1, 1, 0, 1, 0}},
     {{2, 3, 5, 6}, {1, 1, 1, 0}},
     {{1, 0.75}, {2, 0.5}, {4, 0}},
     {{2, 0.75}, {3, 0.5}, {5, 0.25}},
     0.7383472647, 0.390190823, 0.5681818182, 0.4509823193, 0.626513387, 0.4286371181},
    {"ties and censoring at event times",
     {{1, 1, 2, 2, 2, 3, 5, 7}, {1, 1, 1, 0, 1, 0, 1, 1}},
     {{2, 2, 4, 4, 6, 8, 9}, {1, 0, 1, 1, 0, 1, 0}},
     {{1, 0.75}, {2, 0.5}, {5, 0.25}, {7, 0}},
     {{2, 0.8571428571}, {4, 0.5142857143}, {8, 0.2571428571}},
     2.670017528, 0.1022548974, 2.263908702, 0.1324194627, 2.413872732, 0.1202645148},
    {"codes other than 0 and 1",
     {{1, 2, 3, 4, 5}, {1, 2, 1, 0, 1}},
     {{1.5, 2.5, 3, 6}, {1, 1, 7, 1}},
     {{1, 0.8}, {3, 0.6}, {5, 0.3}},
     {{1.5, 0.75}, {2.5, 0.5}, {6, 0.25}},
     0.01122708534, 0.9156157222, 0.01612903226, 0.898940298, 0.01399060668, 0.9058443024},
    {"event at time 0",
     {{0, 1, 2, 3}, {1, 1, 0, 1}},
     {{0, 2, 4}, {0, 1, 1}},
     {{0, 0.75}, {1, 0.5}, {3, 0}},
     {{2, 0.5}, {4, 0}},
     0.6970576046, 0.4037741515, 0.6956521739, 0.4042484947, 0.6822640004, 0.4088082123},
};

class SurvivalAgainstR : public ::testing::TestWithParam<Tcase> {};

TEST_P(SurvivalAgainstR, CurvesAndTests) {
    const Tcase &c = GetParam();
    const Tsurvival r = survivalanalysis({group(c.g1), group(c.g2)});
    ASSERT_EQ(r.error, SURVIVAL_OK);
    const std::vector<std::pair<double, double>> *curves[] = {&c.curve1, &c.curve2};
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g + 1);
        const Tsurvivalgroup &s = r.groups[static_cast<std::size_t>(g)];
        const auto &want = *curves[g];
        ASSERT_EQ(s.nt, static_cast<int>(want.size()) + 1);
        EXPECT_EQ(s.T[1], 0.0);
        EXPECT_EQ(s.S[1], 1.0);
        for (int j = 2; j <= s.nt; ++j) {
            EXPECT_EQ(s.T[j], want[static_cast<std::size_t>(j - 2)].first);
            EXPECT_NEAR(s.S[j], want[static_cast<std::size_t>(j - 2)].second, 1e-10);
        }
    }
    ASSERT_TRUE(r.tested);
    const std::pair<const Tsurvivaltest *, std::pair<double, double>> tests[] = {
        {&r.logrank, {c.logrank, c.plogrank}}, {&r.wilcoxon, {c.gehan, c.pgehan}}, {&r.taroneware, {c.tarone, c.ptarone}}};
    for (const auto &[t, want] : tests) {
        EXPECT_FALSE(t->failed);
        EXPECT_NEAR(t->chi2, want.first, 1e-9 * want.first);
        EXPECT_NEAR(t->p, want.second, 1e-6); // incgammaq
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SurvivalAgainstR, ::testing::ValuesIn(cases),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// Times multiplied by 2^k (the codes kept): R's curves at the times
// multiplied by 2^k, the same survival and the same tests.
TEST(Survival, HugeAndTinyTimesGiveTheSameCurvesAndTests) {
    const Tcase &c = cases[2];
    for (int k : {600, -600, 900, -900}) {
        SCOPED_TRACE(k);
        Tpairs p1 = c.g1, p2 = c.g2;
        for (Tpairs *p : {&p1, &p2})
            for (double &t : p->t)
                t = std::ldexp(t, k);
        const Tsurvival r = survivalanalysis({group(p1), group(p2)});
        ASSERT_EQ(r.error, SURVIVAL_OK);
        const Tsurvivalgroup &s = r.groups[0];
        ASSERT_EQ(s.nt, static_cast<int>(c.curve1.size()) + 1);
        for (int j = 2; j <= s.nt; ++j) {
            EXPECT_EQ(s.T[j], std::ldexp(c.curve1[static_cast<std::size_t>(j - 2)].first, k));
            EXPECT_NEAR(s.S[j], c.curve1[static_cast<std::size_t>(j - 2)].second, 1e-10);
        }
        // Times 1+1+2+2+2+3+5+7 = 23 over 8, with 6 events.
        EXPECT_DOUBLE_EQ(survivalaveragetime(s), std::ldexp(23.0 / 8, k));
        EXPECT_DOUBLE_EQ(survivalaveragehazard(s), std::ldexp(6.0 / 23, -k));
        EXPECT_NEAR(r.logrank.chi2, c.logrank, 1e-9 * c.logrank);
        EXPECT_NEAR(r.wilcoxon.p, c.pgehan, 1e-6);
        EXPECT_NEAR(r.taroneware.p, c.ptarone, 1e-6);
    }
}

TEST(Survival, AveragesOfTheWorkedCase) {
    const Tsurvival r = survivalanalysis({group(cases[0].g1), group(cases[0].g2)});
    // Times 10 / 4 and 16 / 4, hazards 3 / 10 and 3 / 16.
    EXPECT_DOUBLE_EQ(survivalaveragetime(r.groups[0]), 2.5);
    EXPECT_DOUBLE_EQ(survivalaveragetime(r.groups[1]), 4);
    EXPECT_DOUBLE_EQ(survivalaveragehazard(r.groups[0]), 0.3);
    EXPECT_DOUBLE_EQ(survivalaveragehazard(r.groups[1]), 0.1875);
    EXPECT_EQ(r.groups[1].maxt, 6);
}

TEST(Survival, GroupsWithoutEventsAndOneGroup) {
    // No events anywhere: each curve is the start alone, no test has a
    // variance.
    const Tsurvival none = survivalanalysis({group({{1, 2}, {0, 0}}), group({{3, 4, 5}, {0, 7, 0}})});
    ASSERT_EQ(none.error, SURVIVAL_OK);
    EXPECT_EQ(none.groups[0].nt, 1);
    EXPECT_EQ(none.groups[1].maxt, 5);
    for (const Tsurvivaltest *t : {&none.logrank, &none.wilcoxon, &none.taroneware})
        EXPECT_TRUE(t->failed);
    // One group: the curve, no tests.
    const Tsurvival one = survivalanalysis({group(cases[0].g1)});
    EXPECT_FALSE(one.tested);
    EXPECT_EQ(one.groups[0].nt, 4);
}

TEST(Survival, ProductsOfLargeCountsDoNotOverflow) {
    // 3,000 per group, one event in group 1 and two in group 2 at the same
    // time: R^2 (R - 1) is far beyond 32 bits. The log rank test of one
    // 2 x 2 table: U = 2 - 3 * 3000 / 6000 = 0.5 and the hypergeometric
    // variance V = 3000 * 3000 * 3 * 5997 / (6000^2 * 5999).
    Tpairs a, b;
    for (int i = 0; i < 3000; ++i) {
        a.t.push_back(i < 1 ? 1 : 2);
        a.s.push_back(i < 1 ? 1 : 0);
        b.t.push_back(i < 2 ? 1 : 2);
        b.s.push_back(i < 2 ? 1 : 0);
    }
    const Tsurvival r = survivalanalysis({group(a), group(b)});
    ASSERT_FALSE(r.logrank.failed);
    const double V = 3000.0 * 3000.0 * 3 * 5997 / (6000.0 * 6000.0 * 5999);
    EXPECT_NEAR(r.logrank.chi2, 0.25 / V, 1e-12);
}

} // namespace
