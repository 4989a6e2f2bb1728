// The tests of the repeated-measures window and the two-way ANOVA without
// replication. Unless a case names its own source, the values come from
// tests/anova/gen_repmeas_reference.R (R 4.x, car 3.x, coin 1.x) on six
// subjects by three treatments: summary(aov(y ~ t + Error(s / t))),
// car::leveneTest(y ~ t, center = mean / median) on the treatments as
// groups, ptukey(Q, k, dfE, lower.tail = FALSE) with Q = difference /
// sqrt(MSE / n), a within-subject permutation of F (set.seed(1), 99999
// replicates of t(apply(x, 1, sample))), friedman.test(x), the exact
// signed-rank p (wilcox.test(exact = TRUE) without ties,
// coin::wilcoxsign_test(zero.method = "Wilcoxon", distribution = "exact")
// with ties), the normal one (wilcox.test(exact = FALSE, correct = FALSE))
// and anova(lm(y ~ row + col)).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anova/anovatests.h"
#include "anova/repmeas.h"
#include "anova/twowaynorep.h"
#include "numlib/random.h"
#include "support/near.h"

namespace {

TarrayDD matrix(const std::vector<std::vector<double>> &rows) {
    const int n = static_cast<int>(rows.size()), k = static_cast<int>(rows[0].size());
    TarrayDD x(n + 1, k + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j)
            x[i][j] = rows[i - 1][j - 1];
    return x;
}

const std::vector<std::vector<double>> sixbythree = {{8.2, 9.1, 10.5}, {7.4, 8.0, 9.9}, {9.1, 9.8, 9.5},
                                                     {6.5, 7.9, 8.8},  {8.8, 8.4, 10.2}, {7.7, 9.0, 9.4}};

TEST(RepeatedMeasures, AnovaLeveneTukeyAgainstR) {
    const Trepmeasanova a = repmeasanova(matrix(sixbythree), 6, 3);
    ASSERT_TRUE(a.error.empty());
    EXPECT_NEAR(a.SSB, 9.434444, 1e-6);
    EXPECT_NEAR(a.SSS, 6.164444, 1e-6);
    EXPECT_NEAR(a.SSE, 2.958889, 1e-6);
    EXPECT_NEAR(a.SSW, 6.164444 + 2.958889, 1e-5);
    EXPECT_NEAR(a.SST, 9.434444 + 6.164444 + 2.958889, 1e-5);
    EXPECT_EQ(a.dfB, 2);
    EXPECT_EQ(a.dfW, 15);
    EXPECT_EQ(a.dfS, 5);
    EXPECT_EQ(a.dfE, 10);
    EXPECT_NEAR(a.MSB, 4.717222, 1e-6);
    EXPECT_NEAR(a.MSS, 1.232889, 1e-6);
    EXPECT_NEAR(a.MSE, 0.295889, 1e-6);
    EXPECT_NEAR(a.F, 15.94255, 1e-5);
    EXPECT_NEAR(a.p, 0.00077572, 1e-8);
    EXPECT_NEAR(a.levenemeans, 0.4957668161, 1e-8);
    EXPECT_NEAR(a.levenemedians, 0.4960198053, 1e-8);
    // Tukey: (Q, p) of the pairs 1-2, 1-3, 2-3.
    const double want[3][4] = {{1, 2, 3.377322708, 0.08863385559},
                               {1, 3, 7.955471268, 0.0005834985523},
                               {2, 3, 4.57814856, 0.02215421169}};
    for (const auto &w : want) {
        const int i = static_cast<int>(w[0]), j = static_cast<int>(w[1]);
        EXPECT_NEAR(a.tukeyQ[i][j], w[2], 1e-8);
        EXPECT_EQ(a.tukeyQ[j][i], a.tukeyQ[i][j]);
        EXPECT_NEAR(a.tukeyP[i][j], w[3], 1e-6) << i << "-" << j;
    }
}

TEST(RepeatedMeasures, RefusesATreatmentWithoutVariance) {
    auto rows = sixbythree;
    for (auto &r : rows)
        r[2] = 4;
    EXPECT_EQ(repmeasanova(matrix(rows), 6, 3).error, "Column contains all equal values (no variance)");
}

// Every subject differs from the first by a constant: an additive table,
// whose error sum of squares is 0 up to rounding, so F would divide by
// nothing. summary(aov(y ~ t + Error(s / t))) shows Residuals Sum Sq 0 and
// F 2.4e31 (integers) and 1.5e31 (the tenths below, not exact in binary):
// refused, with no F, p or Tukey values.
TEST(RepeatedMeasures, ZeroErrorSumOfSquaresIsRefused) {
    const std::vector<std::vector<std::vector<double>>> tables = {
        {{1, 2, 4}, {2, 3, 5}, {5, 6, 8}},
        {{1.1, 2.3, 4.7}, {2.2, 3.4, 5.8}, {5.3, 6.5, 8.9}},
    };
    for (const auto &t : tables) {
        const Trepmeasanova a = repmeasanova(matrix(t), 3, 3);
        EXPECT_EQ(a.error, "Zero error sum-of-squares, can not continue") << t[0][0];
        EXPECT_EQ(a.tukeyP.length(), 0) << t[0][0];
    }
}

TEST(RepeatedMeasures, LeveneIsNAWhenEveryDeviationIsEqual) {
    // Each treatment takes two values, each in half of the subjects.
    const Trepmeasanova a = repmeasanova(matrix({{1, 2, 5}, {1, 4, 5}, {3, 2, 7}, {3, 4, 7}}), 4, 3);
    ASSERT_TRUE(a.error.empty());
    EXPECT_EQ(a.levenemeans, MISSING);
    EXPECT_EQ(a.levenemedians, MISSING);
    EXPECT_GT(a.F, 0);
}

TEST(RepeatedMeasures, PermutationCountsWithAStubGenerator) {
    const TarrayDD x = matrix(sixbythree);
    const Trepmeasanova a = repmeasanova(x, 6, 3);
    // u = 0.9999999 draws c = pos: no swap, every replicate is the data.
    EXPECT_DOUBLE_EQ(permutationrepeatedF(x, 6, 3, a.F, 9999, [] { return 0.9999999; }), 1.0);
    // Nothing reaches an F no arrangement can give: p = 1 / 10000.
    EXPECT_DOUBLE_EQ(permutationrepeatedF(x, 6, 3, 1e300, 9999, [] { return 0.9999999; }), 1e-4);
}

TEST(RepeatedMeasures, ReplicateWithZeroErrorMeanSquareCountsAsExtreme) {
    // Two treatments; only the third subject's pair is swapped by each
    // replicate (u = 0.9, 0.9, 0.1 per replicate), so the replicates
    // alternate between an additive table (error mean square 0) and the
    // data: all 9999 count.
    const TarrayDD x = matrix({{1, 2}, {1, 2}, {2, 1}});
    const Trepmeasanova a = repmeasanova(x, 3, 2);
    ASSERT_GT(a.MSE, 0);
    int d = 0;
    auto stub = [&d] { return ++d % 3 == 0 ? 0.1 : 0.9; };
    EXPECT_DOUBLE_EQ(permutationrepeatedF(x, 3, 2, a.F, 9999, stub), 1.0);
}

TEST(RepeatedMeasures, SeededPermutationAgreesWithRAndParallelRun) {
    const TarrayDD x = matrix(sixbythree);
    const Trepmeasanova a = repmeasanova(x, 6, 3);
    setrandomseed(-7);
    const double serial = permutationrepeatedF(x, 6, 3, a.F, 9999, {});
    // R: 0.00127 from 99999 replicates; 4 binomial standard errors of 9999.
    const double pR = 0.00127, se = std::sqrt(pR * (1 - pR) / 9999);
    EXPECT_NEAR(serial, pR, 4 * se);
    setrandomseed(-7);
    EXPECT_EQ(permutationrepeatedF(x, 6, 3, a.F, 9999, {}, 4), serial);
    // Stopped by its progress hook: no p.
    Trunhooks stop;
    stop.progress = [](int) { return false; };
    EXPECT_EQ(permutationrepeatedF(x, 6, 3, a.F, 9999, {}, 1, stop), MISSING);
    EXPECT_EQ(permutationrepeatedF(x, 6, 3, a.F, 9999, {}, 4, stop), MISSING);
}

// The window's run after the ANOVA table: told to stop during the
// permutations it gives nothing (no p of part of them, no rank tests); let
// run, the seeded p within 4 binomial standard errors of R's (above) and
// Friedman's statistic as R's friedman.test (below).
TEST(RepeatedMeasures, TheWindowsRunStopsWhenTold) {
    const TarrayDD x = matrix(sixbythree);
    const Trepmeasanova a = repmeasanova(x, 6, 3);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        Trunhooks stop;
        stop.progress = [](int) { return false; };
        const Trepmeastests r = repmeastests(x, 6, 3, a, 9999, threads, stop);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.pperm, MISSING);
        EXPECT_EQ(r.friedman.df, 0);
        EXPECT_EQ(r.wilcoxon.P.length(), 0);
    }
    setrandomseed(-7);
    const Trepmeastests r = repmeastests(x, 6, 3, a, 9999, 2, {});
    EXPECT_FALSE(r.stopped);
    EXPECT_NEAR(r.pperm, 0.00127, 4 * std::sqrt(0.00127 * (1 - 0.00127) / 9999));
    EXPECT_NEAR(r.friedman.Qt, 8.333333333, 1e-8);
    EXPECT_EQ(r.friedman.df, 2);
    EXPECT_EQ(r.wilcoxon.P.length(), 4);
}

TEST(Friedman, StatisticsAgainstR) {
    const Tfriedman f = friedmantest(matrix(sixbythree), 6, 3);
    EXPECT_EQ(f.df, 2);
    EXPECT_NEAR(f.Q, 8.333333333, 1e-8);
    EXPECT_NEAR(f.Qt, 8.333333333, 1e-8); // friedman.test(x)$statistic
    EXPECT_NEAR(f.Qc, 7.945945946, 1e-8);
    EXPECT_NEAR(f.pasymptotic, 0.01881740625, 1e-8);
    // The table of 3 treatments and 6 subjects between (8.33, 0.012) and (9, 0.0081).
    ASSERT_TRUE(f.tabled);
    EXPECT_NEAR(f.pexact, 0.012 + (25.0 / 3 - 8.33) * (0.0081 - 0.012) / (9 - 8.33), 1e-12);
}

TEST(Friedman, TiesAreCorrected) {
    // Ties within subjects: friedman.test(rbind(c(1, 1, 2), c(1, 2, 3),
    // c(2, 2, 1), c(3, 1, 2)))$statistic = 0.5714286; untied Q by hand from
    // the midrank sums 8, 7, 9: 12 x 2 / (4 x 3 x 4) = 0.5.
    const Tfriedman f = friedmantest(matrix({{1, 1, 2}, {1, 2, 3}, {2, 2, 1}, {3, 1, 2}}), 4, 3);
    EXPECT_NEAR(f.Q, 0.5, 1e-12);
    EXPECT_NEAR(f.Qt, 0.5714286, 1e-7);
}

TEST(Friedman, ExactTableCases) {
    // Three treatments, three subjects in the same order: Q = Qt = 6, the
    // last entry; Qc = 12 x 3 x 2 x 17 / (9 x 24 + 24) = 5.1 and
    // pchisq(5.1, 2, lower.tail = FALSE) = 0.078081666.
    const Tfriedman f = friedmantest(matrix({{1, 2, 3}, {4, 5, 6}, {0.1, 0.2, 0.3}}), 3, 3);
    EXPECT_NEAR(f.Q, 6, 1e-12);
    EXPECT_NEAR(f.Qt, 6, 1e-12);
    EXPECT_NEAR(f.Qc, 5.1, 1e-12);
    EXPECT_NEAR(f.pasymptotic, 0.078081666, 1e-8);
    EXPECT_DOUBLE_EQ(f.pexact, 0.028);

    struct Tcase {
        int k, n;
        double Qt, p;
    };
    const Tcase cases[] = {
        {3, 6, 1.0 / 3, 0.956 + (1.0 / 3 - 0.33) * (0.74 - 0.956) / (1 - 0.33)}, // about 0.95493
        {4, 7, 18, 6e-6 + (18 - 17.914) * (2e-6 - 6e-6) / (18.257 - 17.914)},     // about 4.9971e-6
        {4, 7, 21, 5.2e-9},
        {4, 7, 30, 5.2e-9},
        {3, 5, 5.2, 0.093}, // a listed statistic gives its own p
        {4, 3, 0, 1},
        // The most extreme result of 4 treatments and 4 subjects has the
        // probability (1/24)^3, 7.2e-5; between 11.1 and 12 interpolated towards it.
        {4, 4, 12, 7.2e-5},
        {4, 4, 11.55, 0.001 + 0.45 * (7.2e-5 - 0.001) / 0.9},
    };
    for (const Tcase &c : cases)
        EXPECT_NEAR(friedmanexactp(c.k, c.n, c.Qt), c.p, 1e-12 + 1e-9 * c.p) << c.k << "x" << c.n << " " << c.Qt;
    EXPECT_NEAR(friedmanexactp(3, 6, 1.0 / 3), 0.95493, 1e-5);
    EXPECT_NEAR(friedmanexactp(4, 7, 18), 4.9971e-6, 1e-10);

    // Designs without a table.
    for (auto [k, n] : {std::pair{5, 4}, std::pair{3, 10}, std::pair{4, 8}, std::pair{2, 5}})
        EXPECT_EQ(friedmanexactp(k, n, 3), MISSING) << k << "x" << n;
    std::vector<std::vector<double>> rows(10, {1, 2, 3});
    EXPECT_FALSE(friedmantest(matrix(rows), 10, 3).tabled);
}

TEST(Friedman, EveryRowConstantLeavesTheCorrectedStatisticsUndefined) {
    const TarrayDD x = matrix({{1, 1, 1}, {2, 2, 2}, {5, 5, 5}});
    const Tfriedman f = friedmantest(x, 3, 3);
    EXPECT_EQ(f.Q, 0);
    EXPECT_EQ(f.Qt, MISSING);
    EXPECT_EQ(f.Qc, MISSING);
    EXPECT_EQ(f.pasymptotic, MISSING);
    EXPECT_TRUE(f.tabled);
    EXPECT_EQ(f.pexact, MISSING);
    const Twilcoxonpairs w = wilcoxonpairs(x, 3, 3);
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b)
            if (a != b) {
                EXPECT_EQ(w.P[a][b], 1);
                EXPECT_EQ(w.bonfP[a][b], 1);
                EXPECT_EQ(w.W[a][b], 0);
            }
}

TEST(Friedman, ContinuityCorrectionIsNeverNegative) {
    // Rank sums all equal to their expectation: S = 0.
    const Tfriedman f = friedmantest(matrix({{1, 2, 3}, {2, 3, 1}, {3, 1, 2}}), 3, 3);
    EXPECT_EQ(f.Q, 0);
    EXPECT_EQ(f.Qc, 0);
    EXPECT_DOUBLE_EQ(f.pasymptotic, 1);
}

TEST(Wilcoxon, SignedRankAgainstR) {
    struct Tcase {
        const char *name;
        std::vector<double> d;
        double W, p;
    };
    const Tcase cases[] = {
        // Five differences of one sign: 2 / 32 (wilcox.test, exact).
        {"allpos5", {1, 2, 3, 4, 5}, 15, 0.0625},
        {"m10", {1.5, -0.3, 2.2, 0.7, -1.1, 3.4, 2.9, -0.6, 1.8, 4.1}, 48, 0.037109375},
        // Ties: coin::wilcoxsign_test, exact.
        {"ties8", {1, -1, 2, 2, 3, -3, 4, 5}, 29, 0.15625},
        // The largest exact case, and the smallest normal one.
        {"m19",
         {0.11, -0.23, 0.35, 0.47, -0.52, 0.68, 0.74, 0.86, -0.91, 1.03, 1.15, 1.27, -1.39, 1.41, 1.56, 1.62, 1.78,
          -1.83, 1.99},
         143, 0.05457305908},
        {"m20",
         {0.11, -0.23, 0.35, 0.47, -0.52, 0.68, 0.74, 0.86, -0.91, 1.03, 1.15, 1.27, -1.39, 1.41, 1.56, 1.62, 1.78,
          -1.83, 1.99, 2.04},
         163, 0.03036511332},
        {"ties25", {1, 1, -1, 2, 2, 2, -3, 3, 4, 4, -4, 5, 6, 6, 7, -7, 8, 9, 9, 10, 11, -12, 12, 13, 14},
         267.5, 0.004692745035},
    };
    for (const Tcase &c : cases) {
        double W = 0, p = 0;
        wilcoxonsignedrank(c.d, W, p);
        EXPECT_EQ(W, c.W) << c.name;
        // erfcomp's relative accuracy is about 1e-7.
        EXPECT_TRUE(near(p, c.p, 2e-7, 1e-12)) << c.name;
    }
    double W = 1, p = 0;
    wilcoxonsignedrank({}, W, p);
    EXPECT_EQ(W, 0);
    EXPECT_EQ(p, 1);
}

TEST(Wilcoxon, PairDifferencesEqualToTwelveDigitsAreTied) {
    // Two treatments of one-decimal ratings: 7.3 - 7.0 and 8.2 - 8.5 are
    // +-0.3 in exact arithmetic but differ in their last bits; tied, W =
    // 27.5 (not 27) and the exact p is 56 / 256.
    // tests/univariate/gen_onesample_reference.R, "ties of derived values":
    // rank(signif(abs(d), 12)) and the 2^8 sign patterns enumerated.
    const Twilcoxonpairs w = wilcoxonpairs(
        matrix({{7.0, 7.3}, {8.5, 8.2}, {6.5, 6.1}, {8.9, 9.4}, {5.6, 5.2}, {7.1, 7.7}, {6.0, 6.6}, {8.1, 8.8}}), 8,
        2);
    EXPECT_EQ(w.W[2][1], 27.5);
    EXPECT_DOUBLE_EQ(w.P[2][1], 56.0 / 256.0);
}

TEST(Wilcoxon, PairsBonferroniAndSequentialMarks) {
    const Twilcoxonpairs w = wilcoxonpairs(matrix(sixbythree), 6, 3);
    // (a, b, p): exact p of the differences x[, a] - x[, b]; 3-1 has ties.
    const double want[3][3] = {{2, 1, 0.0625}, {3, 1, 0.03125}, {3, 2, 0.0625}};
    for (const auto &c : want) {
        const int a = static_cast<int>(c[0]), b = static_cast<int>(c[1]);
        EXPECT_NEAR(w.P[a][b], c[2], 1e-12);
        EXPECT_EQ(w.P[b][a], w.P[a][b]);
        EXPECT_NEAR(w.bonfP[a][b], std::min(1.0, 3 * c[2]), 1e-12);
        // p.adjust(p, "holm") < 0.05 marks none.
        EXPECT_FALSE(w.seqbonf[a][b]);
    }
    EXPECT_EQ(w.W[2][1], 20);

    // Two treatments: the one pair is marked exactly when p < 0.05.
    const Twilcoxonpairs two = wilcoxonpairs(matrix({{1, 2}, {2, 4}, {3, 5}, {4, 7}, {5, 6}, {6, 9}}), 6, 2);
    EXPECT_DOUBLE_EQ(two.P[2][1], 0.03125);
    EXPECT_TRUE(two.seqbonf[2][1]);
    EXPECT_TRUE(two.seqbonf[1][2]);
}

TEST(TwowayNorep, TableAgainstR) {
    const Ttwowaynorep r = twowaynorep(matrix({{12, 15, 11, 18}, {14, 19, 13, 21}, {10, 16, 12, 15}}), 3, 4);
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.dfrows, 2);
    EXPECT_EQ(r.dfcols, 3);
    EXPECT_EQ(r.dferror, 6);
    EXPECT_EQ(r.dftotal, 11);
    EXPECT_NEAR(r.ss.betweenrows, 27.166667, 1e-6);
    EXPECT_NEAR(r.ss.betweencols, 88, 1e-9);
    EXPECT_NEAR(r.ss.error, 9.5, 1e-9);
    EXPECT_NEAR(r.MSerror, 1.5833333333, 1e-9);
    EXPECT_NEAR(r.Frows, 8.57895, 1e-5);
    EXPECT_NEAR(r.Fcols, 18.52632, 1e-5);
    EXPECT_NEAR(r.prows, 0.0173923, 1e-7);
    EXPECT_NEAR(r.pcols, 0.0019481, 1e-7);
}

TEST(TwowayNorep, AdditiveTableIsRefused) {
    const Ttwowaynorep r = twowaynorep(matrix({{0, 10, 20}, {1, 11, 21}}), 2, 3);
    EXPECT_NEAR(r.ss.betweenrows, 1.5, 1e-12);
    EXPECT_NEAR(r.ss.betweencols, 400, 1e-12);
    EXPECT_NEAR(r.ss.total, 401.5, 1e-12);
    EXPECT_EQ(r.error, "Zero error sum-of-squares, can not continue");
}

// Huge and tiny tables: the values above times 2^600 and 2^-600 give the
// plain tables' F, p, Levene and Tukey values (the R values of the tests
// above), and their means scaled; a sum of squares of 2^1200 is beyond a
// double and is shown as such.
TarrayDD scaledmatrix(const std::vector<std::vector<double>> &rows, int k) {
    TarrayDD x = matrix(rows);
    for (int i = 1; i < x.length(); ++i)
        for (int j = 1; j < x.rowlength(); ++j)
            x[i][j] = std::ldexp(x[i][j], k);
    return x;
}

TEST(RepeatedMeasures, HugeAndTinyTablesGiveThePlainFAndP) {
    for (int k : {600, -600, 900}) {
        SCOPED_TRACE(k);
        const Trepmeasanova a = repmeasanova(scaledmatrix(sixbythree, k), 6, 3);
        ASSERT_TRUE(a.error.empty()) << a.error;
        EXPECT_NEAR(a.F, 15.94255, 1e-5);
        EXPECT_NEAR(a.p, 0.00077572, 1e-8);
        EXPECT_NEAR(a.levenemeans, 0.4957668161, 1e-8);
        EXPECT_NEAR(a.levenemedians, 0.4960198053, 1e-8);
        EXPECT_NEAR(a.tukeyQ[1][3], 7.955471268, 1e-8);
        EXPECT_NEAR(a.tukeyP[1][3], 0.0005834985523, 1e-6);
        EXPECT_NEAR(std::ldexp(a.means[0], -k), (8.2 + 7.4 + 9.1 + 6.5 + 8.8 + 7.7) / 6, 1e-12);
        // Same seed, same permutation p as the plain table.
        setrandomseed(-3);
        const double scaledp = permutationrepeatedF(scaledmatrix(sixbythree, k), 6, 3, a.F, 999, {});
        setrandomseed(-3);
        const Trepmeasanova plain = repmeasanova(matrix(sixbythree), 6, 3);
        EXPECT_EQ(scaledp, permutationrepeatedF(matrix(sixbythree), 6, 3, plain.F, 999, {}));
    }
}

TEST(TwowayNorep, HugeAndTinyTablesGiveThePlainFAndP) {
    const std::vector<std::vector<double>> t = {{12, 15, 11, 18}, {14, 19, 13, 21}, {10, 16, 12, 15}};
    for (int k : {600, -600, 900}) {
        SCOPED_TRACE(k);
        const Ttwowaynorep r = twowaynorep(scaledmatrix(t, k), 3, 4);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_NEAR(r.Frows, 8.57895, 1e-5);
        EXPECT_NEAR(r.Fcols, 18.52632, 1e-5);
        EXPECT_NEAR(r.prows, 0.0173923, 1e-7);
        EXPECT_NEAR(r.pcols, 0.0019481, 1e-7);
    }
    const Ttwowaynorep additive = twowaynorep(scaledmatrix({{0, 10, 20}, {1, 11, 21}}, -600), 2, 3);
    EXPECT_EQ(additive.error, "Zero error sum-of-squares, can not continue");
}

} // namespace
