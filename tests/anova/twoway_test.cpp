// The two-way ANOVA and the two-way repeated measures ANOVA against R
// (gen_twoway_reference.R beside this file: anova(lm(y ~ A * B)),
// anova(lm(y ~ A / B)), TukeyHSD, ptukey, and aov with Error strata), and
// their edge cases: empty cells, one value per cell, zero variance, a factor
// with one level, the nested layout and the layout checks of the repeated
// measures design.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anova/twoway.h"

namespace {

// 2 x 3, two values per cell: A a1 for rows 1-6, B b1 b1 b2 b2 b3 b3.
const std::vector<double> y12 = {4.2, 5.1, 6.3, 5.9, 7.7, 8.4, 3.9, 4.4, 7.1, 6.6, 9.8, 10.5};

Ttwowayrows balanced(const std::vector<double> &y, bool nestedcodes = false) {
    Ttwowayrows r;
    for (int i = 0; i < 12; ++i) {
        r.x.push_back(y[static_cast<std::size_t>(i)]);
        r.a.push_back(i < 6 ? 1 : 2);
        // Nested: B levels b1..b3 under a1, b4..b6 under a2.
        r.b.push_back(nestedcodes ? i / 2 + 1 : (i % 6) / 2 + 1);
    }
    return r;
}

void near(double got, double want, double rel, const char *what) {
    EXPECT_NEAR(got, want, rel * std::max(1.0, std::fabs(want))) << what;
}

TEST(TwowayAnova, FixedModelMatchesR) {
    // R: anova(lm(y ~ A * B))
    const Ttwowayanova t = twowayanova(balanced(y12), Ttwowaymodel::fixed);
    ASSERT_EQ(t.status, Ttwowayanova::ok);
    EXPECT_TRUE(t.balanced);
    EXPECT_EQ(t.dfA, 1);
    EXPECT_EQ(t.dfB, 2);
    EXPECT_EQ(t.dfI, 2);
    EXPECT_EQ(t.dfW, 6);
    EXPECT_EQ(t.dfT, 11);
    near(t.SSA, 1.840833333, 1e-9, "SS A");
    near(t.SSB, 44.381666667, 1e-9, "SS B");
    near(t.SSI, 3.381666667, 1e-9, "SS AxB");
    near(t.SSW, 1.225, 1e-9, "SS within");
    near(t.FA, 9.016326531, 1e-9, "F A");
    near(t.FB, 108.689795918, 1e-9, "F B");
    near(t.FI, 8.281632653, 1e-9, "F AxB");
    near(t.pA, 2.392408535e-02, 1e-8, "p A");
    near(t.pB, 1.937863898e-05, 1e-9, "p B");
    near(t.pI, 1.880389862e-02, 1e-8, "p AxB");
    EXPECT_EQ(t.varA, MISSING); // components only in the random model
}

TEST(TwowayAnova, RandomModelTestsMainEffectsOverInteraction) {
    // R: pf(MS A / MS AxB, 1, 2, lower.tail = FALSE) etc.; components by the
    // expected mean squares of the balanced random model.
    const Ttwowayanova t = twowayanova(balanced(y12), Ttwowaymodel::random);
    ASSERT_EQ(t.status, Ttwowayanova::ok);
    near(t.FA, 1.08871365205, 1e-9, "F A");
    near(t.pA, 0.40629868537, 1e-8, "p A");
    near(t.FB, 13.12419911286, 1e-9, "F B");
    near(t.pB, 0.07080047456, 1e-8, "p B");
    near(t.FI, 8.281632653, 1e-9, "F AxB over within");
    near(t.varA, 0.025, 1e-9, "Var A");
    near(t.varB, 5.125, 1e-9, "Var B");
    near(t.varAB, 0.7433333333, 1e-9, "Var AxB");
    near(t.varE, 0.2041666667, 1e-9, "Var error");

    // MS interaction 0.01 below MS within 2.5617: Var(A x B) negative, shown
    // as it is (R: (0.01 - 2.5616667) / 2).
    const Ttwowayanova n =
        twowayanova(balanced({4.0, 6.0, 5.0, 7.5, 6.0, 9.0, 5.2, 6.6, 6.4, 7.7, 7.1, 9.9}), Ttwowaymodel::random);
    ASSERT_EQ(n.status, Ttwowayanova::ok);
    near(n.MSI, 0.01, 1e-9, "MS AxB");
    near(n.varAB, -1.275833333, 1e-9, "negative Var AxB");
}

TEST(TwowayAnova, NestedModelMatchesR) {
    // R: anova(lm(y ~ A / B)); F of A over MS B within A, pf(F, 1, 4).
    const Ttwowayanova t = twowayanova(balanced(y12, true), Ttwowaymodel::nested);
    ASSERT_EQ(t.status, Ttwowayanova::ok);
    EXPECT_EQ(t.c, 3);
    EXPECT_EQ(t.dfB, 4);
    EXPECT_EQ(t.dfW, 6);
    near(t.SSB, 47.763333333, 1e-9, "SS B(A)");
    near(t.FB, 58.485714286, 1e-9, "F B(A)");
    near(t.pB, 6.137167239e-05, 1e-9, "p B(A)");
    near(t.FA, 0.1541628865, 1e-9, "F A");
    near(t.pA, 0.7146133712, 1e-8, "p A");
}

TEST(TwowayAnova, UnbalancedUsesWeightedMeans) {
    // A third value 4.8 in a1-b1; R script of the weighted-means formulas.
    Ttwowayrows r = balanced(y12);
    r.x.push_back(4.8);
    r.a.push_back(1);
    r.b.push_back(1);
    const Ttwowayanova t = twowayanova(r, Ttwowaymodel::fixed);
    ASSERT_EQ(t.status, Ttwowayanova::ok);
    EXPECT_FALSE(t.balanced);
    near(t.SSA, 3.184780220, 1e-9, "SS A");
    near(t.SSB, 47.441423077, 1e-9, "SS B");
    near(t.SSI, 4.171565934, 1e-9, "SS AxB");
    near(t.SSW, 1.24, 1e-9, "SS within");
    near(t.SST, 54.016923077, 1e-9, "SS total");
    near(t.FA, 17.978598014888, 1e-9, "F A");
    near(t.pA, 0.003839748797, 1e-8, "p A");
    const Ttwowayanova rnd = twowayanova(r, Ttwowaymodel::random);
    EXPECT_EQ(rnd.varA, MISSING);
    EXPECT_EQ(rnd.varE, MISSING);
}

// R's warpbreaks (datasets) without rows 1, 2 and 30: cells of 7, 9, 9 /
// 8, 9, 9. The sums stay those of the weighted-means method
// (gen_twoway_reference.R, "warpbreaks without rows 1, 2 and 30"), not R's
// sequential ones (anova(lm(breaks ~ wool * tension)): interaction 1377.08,
// F 6.158); they do not add up to the total, so the window says so, and how
// many values it left out.
const std::vector<double> warpbreaks = {26, 30, 54, 25, 70, 52, 51, 26, 67, 18, 21, 29, 17, 12, 18, 35, 30, 36,
                                        36, 21, 24, 18, 10, 43, 28, 15, 26, 27, 14, 29, 19, 29, 31, 41, 20, 44,
                                        42, 26, 19, 16, 39, 28, 21, 39, 29, 20, 21, 24, 17, 13, 15, 15, 16, 28};

TEST(TwowayAnova, UnbalancedAfterValuesLeftOutKeepsItsSumsAndCountsThem) {
    Ttwowayrows r;
    for (int i = 0; i < 54; ++i) {
        r.x.push_back(i == 0 || i == 1 || i == 29 ? MISSING : warpbreaks[static_cast<std::size_t>(i)]);
        r.a.push_back(i < 27 ? 1 : 2);
        r.b.push_back(i % 27 / 9 + 1);
    }
    const Ttwowayanova t = twowayanova(r, Ttwowaymodel::fixed);
    ASSERT_EQ(t.status, Ttwowayanova::ok);
    EXPECT_FALSE(t.balanced);
    EXPECT_EQ(t.leftout, 3);
    EXPECT_EQ(t.N, 51);
    EXPECT_EQ(t.ncell[1][1], 7);
    EXPECT_EQ(t.ncell[2][1], 8);
    near(t.SSA, 484.345369532, 1e-9, "SS wool");
    near(t.SSB, 2267.76143791, 1e-9, "SS tension");
    near(t.SSI, 1379.49547332, 1e-9, "SS interaction");
    near(t.SSW, 5031.63690476, 1e-9, "SS within");
    near(t.SST, 9224.03921569, 1e-9, "SS total");
    near(t.FI, 6.16869792816, 1e-9, "F interaction");
    EXPECT_GT(std::fabs(t.SSA + t.SSB + t.SSI + t.SSW - t.SST), 60.0);
    // Balanced and complete: nothing left out.
    const Ttwowayanova b = twowayanova(balanced(y12), Ttwowaymodel::fixed);
    EXPECT_TRUE(b.balanced);
    EXPECT_EQ(b.leftout, 0);
}

TEST(TwowayAnova, RefusalsAndFailures) {
    struct Tcase {
        const char *what;
        Ttwowayrows rows;
        Ttwowaymodel model;
        Ttwowayanova::Tstatus status;
        const char *error;
        bool message;
    };
    Ttwowayrows empty = balanced(y12);
    empty.x[2] = empty.x[3] = MISSING; // a1-b2 empty
    Ttwowayrows one;
    for (int i = 0; i < 6; ++i) {
        one.x.push_back(i * 1.5);
        one.a.push_back(i / 3 + 1);
        one.b.push_back(i % 3 + 1);
    }
    Ttwowayrows zero = balanced({1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6});
    Ttwowayrows nestedempty = balanced(y12, true);
    nestedempty.x[8] = nestedempty.x[9] = MISSING; // b5 under a2
    Ttwowayrows noa1 = balanced(y12, true);
    for (int i = 0; i < 6; ++i)
        noa1.x[static_cast<std::size_t>(i)] = MISSING;
    const std::vector<Tcase> cases = {
        {"empty cell, fixed", empty, Ttwowaymodel::fixed, Ttwowayanova::failed, "", true},
        {"empty cell, random", empty, Ttwowaymodel::random, Ttwowayanova::failed, "", true},
        {"one value per cell", one, Ttwowaymodel::fixed, Ttwowayanova::refused,
         "Need more than one value for each level combination (use 2-way ANOVA without replication)", false},
        {"zero variance", zero, Ttwowaymodel::fixed, Ttwowayanova::refused, "Zero variance - ANOVA failed", false},
        {"nested with an empty cell", nestedempty, Ttwowaymodel::nested, Ttwowayanova::failed, "", false},
        {"nested without A level 1", noa1, Ttwowaymodel::nested, Ttwowayanova::failed, "", false},
    };
    for (const Tcase &c : cases) {
        const Ttwowayanova t = twowayanova(c.rows, c.model);
        EXPECT_EQ(t.status, c.status) << c.what;
        EXPECT_EQ(t.error, c.error) << c.what;
        EXPECT_EQ(t.emptycellmessage, c.message) << c.what;
    }
    // The failed run keeps the known cell means for the graph.
    const Ttwowayanova f = twowayanova(empty, Ttwowaymodel::fixed);
    EXPECT_EQ(f.meang[1][2], MISSING);
    EXPECT_NEAR(f.meang[1][1], 4.65, 1e-12);
}

TEST(TwowayAnova, MissingDataRowsAreIgnored) {
    // Every row of the highest A level empty: that level drops out, r = 1,
    // and factor A has no mean square, F or p.
    Ttwowayrows r = balanced(y12);
    for (int i = 6; i < 12; ++i)
        r.x[static_cast<std::size_t>(i)] = MISSING;
    const Ttwowayanova t = twowayanova(r, Ttwowaymodel::fixed);
    ASSERT_EQ(t.status, Ttwowayanova::ok);
    EXPECT_EQ(t.r, 1);
    EXPECT_EQ(t.N, 6);
    EXPECT_EQ(t.dfA, 0);
    EXPECT_EQ(t.MSA, MISSING);
    EXPECT_EQ(t.FA, MISSING);
    EXPECT_EQ(t.pA, MISSING);
    EXPECT_EQ(t.MSI, MISSING);
    EXPECT_NE(t.pB, MISSING);
    // A lower A level emptied leaves its cells empty.
    Ttwowayrows low = balanced(y12);
    for (int i = 0; i < 6; ++i)
        low.x[static_cast<std::size_t>(i)] = MISSING;
    EXPECT_EQ(twowayanova(low, Ttwowaymodel::fixed).status, Ttwowayanova::failed);
}

TEST(TwowayPosthoc, FactorGridEqualsTukeyHSD) {
    const Ttwowayanova t = twowayanova(balanced(y12), Ttwowaymodel::fixed);
    // R: TukeyHSD(aov(y ~ A * B), "A") and "B", p adj.
    const auto a = tukeylevels(t, false);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NEAR(a[0].p, 0.02392406841, 1e-6);
    const auto b = tukeylevels(t, true);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_NEAR(b[0].p, 0.0015422350123, 1e-6);
    EXPECT_NEAR(b[1].p, 0.0000149748422, 1e-6);
    EXPECT_NEAR(b[2].p, 0.0004303573532, 1e-6);
    // Equal counts: Q = difference / sqrt(MSW / n).
    EXPECT_NEAR(b[0].Q, 2.075 / std::sqrt(t.MSW / 4), 1e-9);
}

TEST(TwowayPosthoc, UnconfoundedPairsWithCicchettisK) {
    const Ttwowayanova t = twowayanova(balanced(y12), Ttwowaymodel::fixed);
    const auto pairs = tukeycells(t);
    ASSERT_EQ(pairs.size(), 9u); // 2 * 3 + 3 * 1
    EXPECT_EQ(unconfoundedpairs(2, 3), 9);
    // R: ptukey(Q, 5, 6, lower.tail = FALSE) for a1-b1 vs a1-b2, a1-b1 vs a2-b1.
    EXPECT_EQ(pairs[0].a2, 1);
    EXPECT_EQ(pairs[0].b2, 2);
    EXPECT_NEAR(pairs[0].Q, 4.53827261933, 1e-9);
    EXPECT_NEAR(pairs[0].p, 0.09197402626, 1e-6);
    EXPECT_EQ(pairs[2].a2, 2);
    EXPECT_EQ(pairs[2].b2, 1);
    EXPECT_NEAR(pairs[2].Q, 1.56492159287, 1e-9);
    EXPECT_NEAR(pairs[2].p, 0.79853589352, 1e-6);

    struct Tk {
        int r, c, k;
    };
    for (const Tk &k : {Tk{2, 3, 5}, Tk{3, 2, 5}, Tk{2, 2, 3}, Tk{4, 6, 14}, Tk{7, 7, 25}, Tk{8, 2, 16}, Tk{1, 5, 5}})
        EXPECT_EQ(cicchettik(k.r, k.c), k.k) << k.r << " x " << k.c;
}

// a = 2, b = 3, s = 4 in long form, as R's expand.grid(s, B, A) lists them.
Trepmeasrows repmeas() {
    const double y[] = {10, 12, 11, 14, 13, 15, 13, 17, 15, 18, 17, 21, 11, 12, 14, 13, 16, 19, 18, 20, 22, 25, 23, 24};
    Trepmeasrows r;
    for (int i = 0; i < 24; ++i) {
        r.x.push_back(y[i]);
        r.s.push_back(i % 4 + 1);
        r.b.push_back((i / 4) % 3 + 1);
        r.a.push_back(i / 12 + 1);
        r.rownames.push_back(std::to_string(i + 1));
    }
    return r;
}

TEST(TwowayRepmeas, MatchesAovWithErrorStrata) {
    // R: summary(aov(y ~ A * B + Error(s / (A * B))))
    const Ttwowayrepmeas t = twowayrepmeas(repmeas(), 2, 3, 4);
    ASSERT_TRUE(t.error.empty()) << t.error;
    EXPECT_EQ(t.dfA, 1);
    EXPECT_EQ(t.dfB, 2);
    EXPECT_EQ(t.dfAB, 2);
    EXPECT_EQ(t.dfAS, 3);
    EXPECT_EQ(t.dfBS, 6);
    EXPECT_EQ(t.dfABS, 6);
    EXPECT_EQ(t.dfT, 23);
    near(t.SSA, 70.04166667, 1e-8, "SS A");
    near(t.SSAS, 7.125, 1e-9, "SS A x subj");
    near(t.SSB, 289, 1e-9, "SS B");
    near(t.SSBS, 3.666666667, 1e-9, "SS B x subj");
    near(t.SSAB, 25.33333333, 1e-9, "SS AxB");
    near(t.SSABS, 4, 1e-9, "SS A x B x sub");
    near(t.FA, 29.49122807, 1e-8, "F A");
    near(t.FB, 236.4545455, 1e-8, "F B");
    near(t.FAB, 19, 1e-9, "F AxB");
    near(t.pA, 0.01225472317, 1e-8, "p A");
    near(t.pB, 1.966502522e-06, 1e-9, "p B");
    near(t.pAB, 0.002535687453, 1e-8, "p AxB");
}

TEST(TwowayRepmeas, RowOrderDoesNotMatter) {
    const Trepmeasrows r = repmeas();
    Trepmeasrows rev;
    for (int i = 23; i >= 0; --i) {
        rev.x.push_back(r.x[static_cast<std::size_t>(i)]);
        rev.a.push_back(r.a[static_cast<std::size_t>(i)]);
        rev.b.push_back(r.b[static_cast<std::size_t>(i)]);
        rev.s.push_back(r.s[static_cast<std::size_t>(i)]);
        rev.rownames.push_back(r.rownames[static_cast<std::size_t>(i)]);
    }
    const Ttwowayrepmeas a = twowayrepmeas(r, 2, 3, 4), b = twowayrepmeas(rev, 2, 3, 4);
    EXPECT_NEAR(a.FA, b.FA, 1e-9);
    EXPECT_NEAR(a.FB, b.FB, 1e-9);
    EXPECT_NEAR(a.FAB, b.FAB, 1e-9);
}

TEST(TwowayRepmeas, LayoutAndMissingValues) {
    const std::string layout = "Each subject must have exactly one entry for each combination of levels";
    Trepmeasrows short23 = repmeas();
    short23.x.pop_back();
    short23.a.pop_back();
    short23.b.pop_back();
    short23.s.pop_back();
    // 24 rows, but subject 1 has a1-b1 twice and lacks a1-b2: divisible by
    // a b, yet not the design.
    Trepmeasrows duplicated = repmeas();
    duplicated.b[4] = 1;
    Trepmeasrows missing = repmeas();
    missing.x[6] = MISSING;
    struct Tcase {
        const char *what;
        Trepmeasrows rows;
        int s;
        std::string error;
    };
    for (const Tcase &c : {Tcase{"23 rows", short23, 4, layout}, Tcase{"duplicated combination", duplicated, 4, layout},
                           Tcase{"missing value", missing, 4, "Missing values not allowed (row 7)"}})
        EXPECT_EQ(twowayrepmeas(c.rows, 2, 3, c.s).error, c.error) << c.what;
}

TEST(TwowayRepmeas, ZeroErrorMeanSquareGivesNA) {
    // Exactly additive: every subject interaction is 0.
    Trepmeasrows r = repmeas();
    for (std::size_t i = 0; i < r.x.size(); ++i)
        r.x[i] = r.a[i] * 10 + r.b[i] * 3 + r.s[i];
    const Ttwowayrepmeas t = twowayrepmeas(r, 2, 3, 4);
    ASSERT_TRUE(t.error.empty());
    EXPECT_EQ(t.FA, MISSING);
    EXPECT_EQ(t.pA, MISSING);
    EXPECT_EQ(t.FAB, MISSING);
    EXPECT_EQ(t.pAB, MISSING);
}

} // namespace
