// The tests of the several-sample window against R. Unless a case names its
// own source the values come from tests/anova/gen_anova_reference.R (R 4.x,
// car 3.x) on three samples of sizes 5, 4 and 6 with ties: summary(aov(y ~ g)),
// oneway.test(y ~ g, var.equal = FALSE), car::leveneTest(y ~ g, center =
// mean / median), TukeyHSD(aov(y ~ g)), kruskal.test, pairwise.wilcox.test(y,
// g, exact = FALSE, correct = TRUE, p.adjust.method = "none" / "bonferroni"),
// Dunn's z by its formula on rank(y), p.adjust(p, "holm"), and a permutation
// of the same F with set.seed(1), 99999 relabellings by sample(g).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anova/anovatests.h"
#include "numlib/random.h"
#include "support/runclocks.h"

namespace {

const Tsamples three = {{4.2, 5.1, 3.9, 6.0, 5.5}, {6.8, 7.1, 5.9, 8.2}, {5.0, 4.4, 6.1, 5.0, 3.8, 4.9}};

TEST(Anova, TableLeveneWelchAgainstR) {
    const Tanova a = onewayanova(three);
    ASSERT_TRUE(a.error.empty());
    EXPECT_NEAR(a.SSB, 12.95066666667, 1e-9);
    EXPECT_NEAR(a.SSW, 8.70533333333, 1e-9);
    EXPECT_EQ(a.dfB, 2);
    EXPECT_EQ(a.dfW, 12);
    EXPECT_NEAR(a.MSB, 6.47533333333, 1e-9);
    EXPECT_NEAR(a.MSW, 0.72544444444, 1e-9);
    EXPECT_NEAR(a.F, 8.92602236177055, 1e-9);
    EXPECT_NEAR(a.p, 0.0042193, 1e-7);
    EXPECT_NEAR(a.welchF, 7.11494766682, 1e-9);
    EXPECT_NEAR(a.welchdf, 6.981042927832, 1e-9);
    EXPECT_NEAR(a.welchp, 0.0206697972702, 1e-8);
    EXPECT_NEAR(a.levenemeans, 0.79004, 1e-5);
    EXPECT_NEAR(a.levenemedians, 0.83675, 1e-5);
    // omega^2 = (SSB - dfB MSW) / (SST + MSW); n0 = (N - sum n_i^2 / N) / (k - 1).
    EXPECT_NEAR(a.omega2, (12.95066666667 - 2 * 0.72544444444) / (12.95066666667 + 8.70533333333 + 0.72544444444), 1e-9);
    const double n0 = (15 - 77.0 / 15) / 2;
    EXPECT_NEAR(a.vargroup, (6.47533333333 - 0.72544444444) / n0, 1e-9);
    EXPECT_NEAR(a.icc, a.vargroup / (a.vargroup + 0.72544444444), 1e-9);
    ASSERT_EQ(a.residuals.size(), 15u);
    EXPECT_NEAR(a.residuals[0], 4.2 - 4.94, 1e-12);
}

TEST(Anova, WelchWithTwoSamplesAgainstR) {
    // R: oneway.test(y2 ~ g2, var.equal = FALSE) in the generating script.
    const Tanova a = onewayanova({{1.1, 2.3, 1.9, 3.4}, {2.2, 5.5, 4.1, 7.9}});
    ASSERT_TRUE(a.error.empty());
    EXPECT_NEAR(a.welchF, 4.529573246818, 1e-9);
    EXPECT_NEAR(a.welchdf, 3.930086401178, 1e-9);
    EXPECT_NEAR(a.welchp, 0.101627936009, 1e-8);
}

TEST(Anova, Refusals) {
    struct Tcase {
        Tsamples s;
        const char *message;
    };
    const Tcase cases[] = {
        {{{1, 2}, {3}}, "More than one value must be given in each sample"},
        {{{1, 2}, {}}, "More than one value must be given in each sample"},
        {{{1, 2}, {4, 4, 4}}, "Sample contains all equal values (no variance)"},
    };
    for (const Tcase &c : cases)
        EXPECT_EQ(onewayanova(c.s).error, c.message);
}

TEST(Anova, EqualDistancesFromCentreGiveNoLeveneAndOmegaNeverNegative) {
    const Tanova a = onewayanova({{1, 3}, {5, 7}});
    ASSERT_TRUE(a.error.empty());
    EXPECT_EQ(a.levenemeans, MISSING);
    EXPECT_EQ(a.levenemedians, MISSING);
    // MSB < MSW: omega^2 is held at 0 while Var(group) and ICC go negative.
    const Tanova b = onewayanova({{1, 5, 9}, {2, 5, 8}});
    EXPECT_LT(b.MSB, b.MSW);
    EXPECT_EQ(b.omega2, 0.0);
    EXPECT_LT(b.vargroup, 0.0);
}

TEST(Anova, PermutationCountsWithStubGenerator) {
    // A generator that always gives 0 swaps every label with the first one:
    // the counted F values are fixed; p is (count + 1) / (reps + 1) and so a
    // multiple of 1 / (reps + 1).
    const Tanova a = onewayanova(three);
    const double p = permutationF(three, a.F, 99999, [] { return 0.0; });
    const double c = p * 100000 - 1;
    EXPECT_NEAR(c, std::round(c), 1e-6);
    EXPECT_GE(p, 1e-5);
    EXPECT_LE(p, 1.0);
    // F is the largest possible statistic only for the observed split: with
    // an F threshold of 0 every replicate counts, above every F none does.
    EXPECT_DOUBLE_EQ(permutationF(three, 0.0, 99, [] { return 0.5; }), 1.0);
    EXPECT_DOUBLE_EQ(permutationF(three, 1e300, 99, [] { return 0.5; }), 0.01);
    // A relabelling that only reorders values within the groups counts: a
    // generator that swaps each position with itself keeps the labels.
    EXPECT_DOUBLE_EQ(permutationF(three, a.F, 99, [] { return 0.9999999; }), 1.0);
}

TEST(Anova, SeededPermutationAgreesWithR) {
    // R: 99999 relabellings by sample(g) after set.seed(1): p = 0.0049.
    setrandomseed(1);
    const Tanova a = onewayanova(three);
    const double p = permutationF(three, a.F, 99999, {});
    const double se = std::sqrt(0.0049 * (1 - 0.0049) / 99999);
    EXPECT_NEAR(p, 0.0049, 4 * se);
}

TEST(Anova, ParallelPermutationGivesTheSerialP) {
    // A negative seed restarts the generator, shuffle table included.
    const Tanova a = onewayanova(three);
    setrandomseed(-7);
    const double serial = permutationF(three, a.F, 9999, {});
    setrandomseed(-7);
    EXPECT_EQ(permutationF(three, a.F, 9999, {}, {}, 4), serial);
    // The batched draws are the generator's own sequence.
    setrandomseed(-7);
    double one[5], five[5];
    for (double &x : one)
        x = uniformrandom();
    setrandomseed(-7);
    uniformrandoms(five, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(one[i], five[i]);
}

TEST(Anova, PermutationWithinBlocksKeepsEachBlocksLabels) {
    // Labels are shuffled only within each block of pooled positions. With
    // one block per sample nothing can move between samples, so every
    // replicate gives the observed F and counts; over all positions the same
    // draws mix the samples and F drops.
    const Tsamples s = {{1, 2, 3}, {4, 5, 6}};
    const double F = onewayanova(s).F;
    EXPECT_DOUBLE_EQ(permutationF(s, F, 99, [] { return 0.3; }, {{0, 3}, {3, 6}}), 1.0);
    EXPECT_LT(permutationF(s, F, 99, [] { return 0.3; }), 1.0);
}

// Told to stop, the permutation ends at that question and gives no p of
// the replicates drawn so far, on one thread and on several; the window's
// run gives nothing either, its rank tests left out. On one thread the
// questions come every 1000 replicates of these 15 values, so stopped at
// the third the run drew 3000 shuffles of 14 deviates each, not 99,999; on
// several the question comes after each batch (here all of them at once).
TEST(Anova, PermutationStopsWhenToldAndGivesNoP) {
    const Tanova a = onewayanova(three);
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const int stopat = threads == 1 ? 3 : 1;
        int calls = 0;
        Trunhooks hooks;
        hooks.progress = [&](int) { return ++calls < stopat; };
        // Asked by time: with a clock that moves at every reading, before
        // every shuffle.
        hooks.clock = steppingclock();
        long long draws = 0;
        const double p = permutationF(three, a.F, 99999, [&] { return ++draws, 0.5; }, {}, threads, hooks);
        EXPECT_EQ(p, MISSING);
        if (threads == 1) {
            EXPECT_EQ(calls, 3);
            EXPECT_EQ(draws, 2LL * 14); // the two shuffles before the third question
        }

        calls = 0;
        const Tseveralsamples r = severalsampletests(three, a, 99999, threads, hooks);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.pperm, MISSING);
        EXPECT_EQ(r.ranks.dunnP.length(), 0);
    }
    // Let run, the same call gives the window all it shows: the seeded
    // permutation p (R's 0.0049 within 4 standard errors, as above), Tukey's
    // p of each pair (R: TukeyHSD, 2-1) and the rank tests (R: kruskal.test,
    // tie-corrected H).
    setrandomseed(1);
    const Tseveralsamples r = severalsampletests(three, a, 99999, 2, {});
    EXPECT_FALSE(r.stopped);
    EXPECT_NEAR(r.pperm, 0.0049, 4 * std::sqrt(0.0049 * (1 - 0.0049) / 99999));
    EXPECT_NEAR(r.copenhaverP[1][2], 0.00935145340736421, 1e-6);
    EXPECT_EQ(r.copenhaverP[2][1], r.copenhaverP[1][2]);
    EXPECT_NEAR(r.lundP[2][3], 0.00572819020739612, 1e-3);
    EXPECT_NEAR(r.ranks.Hc, 6.910673822302, 1e-9);
    EXPECT_EQ(r.anova.F, a.F);
}

TEST(Tukey, PValuesAgainstR) {
    // R: TukeyHSD(aov(y ~ g))$g[, "p adj"] for 2-1, 3-1, 3-2.
    const Tanova a = onewayanova(three);
    struct Tpair {
        int i, j;
        double padj;
    };
    for (const Tpair &pr : {Tpair{0, 1, 0.00935145340736421}, Tpair{0, 2, 0.98892617838244190}, Tpair{1, 2, 0.00572819020739612}}) {
        const double q = tukeyq(a.means[pr.i], a.means[pr.j], a.n[pr.i], a.n[pr.j], a.MSW);
        EXPECT_NEAR(tukeypcopenhaver(q, 3, a.dfW), pr.padj, 1e-6);
        EXPECT_NEAR(tukeyplund(q, 3, a.dfW), pr.padj, 1e-3);
    }
    // Equal means: Q 0, p 1 by both algorithms.
    EXPECT_EQ(tukeyq(2, 2, 3, 4, 1.5), 0.0);
    EXPECT_NEAR(tukeypcopenhaver(0, 2, 5), 1.0, 1e-12);
    EXPECT_NEAR(tukeyplund(0, 2, 5), 1.0, 1e-12);
}

TEST(Kruskal, AgainstR) {
    const Tkruskal r = kruskalwallis(three);
    // R: kruskal.test(y ~ g) reports the tie-corrected statistic.
    EXPECT_NEAR(r.Hc, 6.910673822302, 1e-9);
    EXPECT_NEAR(r.p, 0.0315766640335, 1e-6);
    // R: pairwise.wilcox.test, p.adjust.method "none" and "bonferroni".
    // erfcomp is accurate to about 1e-7.
    EXPECT_NEAR(r.mannP[2][1], 0.0373364159206629, 1e-7);
    EXPECT_NEAR(r.mannP[3][1], 0.7837112987936280, 1e-7);
    EXPECT_NEAR(r.mannP[3][2], 0.0247410433481956, 1e-7);
    EXPECT_NEAR(r.mannbonfP[1][2], 0.112009247761989, 3e-7);
    EXPECT_NEAR(r.mannbonfP[1][3], 1.0, 1e-12);
    EXPECT_NEAR(r.mannbonfP[2][3], 0.0742231300445869, 3e-7);
    // p.adjust(holm): 0.0747, 0.784, 0.0742, none below 0.05.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_FALSE(r.seqbonf[i][j]);
    // Dunn's z by its formula on rank(y) in R: 2.13524065006061 (p
    // 0.0327413580432158), 0.283363545466861 (0.776898170133022),
    // 2.48482574325826 (0.0129614864038605); p.adjust(holm) gives 0.0655,
    // 0.777, 0.0389: only 2-3 is marked.
    EXPECT_NEAR(r.dunnZ[1][2], 2.1352406500606058, 1e-9);
    EXPECT_NEAR(r.dunnZ[1][3], 0.283363545466861, 1e-9);
    EXPECT_NEAR(r.dunnZ[2][3], 2.4848257432582619, 1e-9);
    EXPECT_NEAR(r.dunnP[1][2], 0.0327413580432158, 1e-7);
    EXPECT_NEAR(r.dunnP[2][3], 0.0129614864038605, 1e-7);
    EXPECT_FALSE(r.seqbonfdunn[1][2]);
    EXPECT_FALSE(r.seqbonfdunn[1][3]);
    EXPECT_TRUE(r.seqbonfdunn[2][3] && r.seqbonfdunn[3][2]);
}

TEST(Kruskal, TextbookOneToNine) {
    // Three samples 1 2 3 / 4 5 6 / 7 8 9: H = 7.2 (no ties, so Hc = H),
    // p = exp(-3.6) = 0.02732; Dunn z = 3 / sqrt(7.5 * 2 / 3) = 1.342 and
    // 6 / sqrt(5) = 2.683 (p 0.00729, Bonferroni 0.02187); Mann-Whitney of
    // samples 1 and 2: U = 0, z = (4.5 - 0.5) / sqrt(5.25), p = 0.08086.
    const Tkruskal r = kruskalwallis({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    EXPECT_NEAR(r.H, 7.2, 1e-12);
    EXPECT_NEAR(r.Hc, 7.2, 1e-12);
    EXPECT_NEAR(r.p, std::exp(-3.6), 1e-7);
    EXPECT_NEAR(r.dunnZ[1][2], 3 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(r.dunnZ[1][3], 6 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(r.dunnbonfP[1][3], 0.02187, 5e-5);
    EXPECT_TRUE(r.seqbonfdunn[1][3]);
    EXPECT_FALSE(r.seqbonfdunn[1][2]);
    EXPECT_FALSE(r.seqbonfdunn[2][3]);
    EXPECT_EQ(r.mannU[1][2], 0.0);
    EXPECT_NEAR(r.mannP[1][2], 0.08086, 5e-6);
}

TEST(Kruskal, DegenerateSamples) {
    // All pooled values equal: H 0, Hc not formed, p 1; every pair's
    // Mann-Whitney p is 1 with U = n1 n2 / 2, Dunn's z not formed, p 1.
    const Tkruskal eq = kruskalwallis({{2, 2}, {2, 2, 2}});
    EXPECT_EQ(eq.H, 0.0);
    EXPECT_EQ(eq.Hc, MISSING);
    EXPECT_EQ(eq.p, 1.0);
    EXPECT_EQ(eq.mannU[1][2], 3.0);
    EXPECT_EQ(eq.mannP[1][2], 1.0);
    EXPECT_EQ(eq.dunnZ[1][2], MISSING);
    EXPECT_EQ(eq.dunnP[1][2], 1.0);
    // An empty sample is left out: the others give the two-sample H, its
    // pairs are MISSING.
    const Tkruskal em = kruskalwallis({{1, 2, 3}, {}, {4, 5, 6}});
    const Tkruskal two = kruskalwallis({{1, 2, 3}, {4, 5, 6}});
    EXPECT_NEAR(em.Hc, two.Hc, 1e-12);
    EXPECT_NEAR(em.p, two.p, 1e-12);
    EXPECT_EQ(em.mannP[1][2], MISSING);
    EXPECT_EQ(em.dunnP[2][3], MISSING);
    EXPECT_NEAR(em.dunnbonfP[1][3], two.dunnbonfP[1][2], 1e-12);
}

TEST(Kruskal, MannWhitneyMendsContinuityCorrection) {
    // U = n1 n2 / 2 exactly: R's wilcox.test(c(1, 4), c(2, 3), exact =
    // FALSE, correct = TRUE) gives p = 1; adding 0.5 to U - n1 n2 / 2 would
    // not.
    double U = 0, p = 0;
    mannwhitpair({1, 4}, {2, 3}, U, p);
    EXPECT_EQ(U, 2.0);
    EXPECT_EQ(p, 1.0);
}

TEST(Kruskal, SequentialBonferroniTieTakesScanOrder) {
    TarrayDD P(4, 4);
    P.fill(MISSING);
    P[2][1] = P[1][2] = 0.01;
    P[3][1] = P[1][3] = 0.02;
    P[3][2] = P[2][3] = 0.02;
    // Holm at 0.05: 0.01 < 0.05/3, 0.02 < 0.025, 0.02 < 0.05: all marked.
    auto S = seqbonferroni(P, 3);
    EXPECT_TRUE(S[2][1] && S[3][1] && S[3][2]);
    P[3][2] = P[2][3] = 0.03;
    P[3][1] = P[1][3] = 0.03;
    // 0.03 is not below 0.025: only the first pair.
    S = seqbonferroni(P, 3);
    EXPECT_TRUE(S[2][1]);
    EXPECT_FALSE(S[3][1] || S[3][2]);
}

} // namespace
