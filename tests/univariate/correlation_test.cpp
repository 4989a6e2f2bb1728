// The correlation matrix against R. The values come from
// tests/univariate/gen_correlation_reference.R (R 4.x): cor.test(x, y);
// cor.test(method = "spearman", exact = FALSE) and, for n = 7 without ties,
// exact = TRUE; Spearman's D and its normal p by hand; Kendall's tau by
// cor(method = "kendall") with cor.test(exact = FALSE, continuity = FALSE);
// the partial correlation as cor(resid(lm(x ~ Z)), resid(lm(y ~ Z))) after
// mean imputation with p from pt at n - q - 2 df; the polyserial rho by
// optimize on the likelihood; phi's p as cor.test(a + b, a - b)$p.value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "univariate/correlation.h"

namespace {

#include "correlation_reference.inc"

using Tcols = std::vector<std::vector<double>>;
constexpr double NA = MISSING;

const std::vector<double> X = {2.1, 3.4, 1.9, 5.6, 4.4, 6.1, 3.3, 7.2, 5.0, 2.8};
const std::vector<double> Y = {1.2, 2.9, 2.2, 4.1, 4.9, 5.5, 2.0, 6.8, 3.9, 3.1};
const std::vector<double> W = {3.0, 1.0, 4.0, 1.5, 5.0, 9.0, 2.6, 5.3, 5.8, 9.7};

// The selection as getarray gives it: columns side by side, from 1.
TarrayDD matrix(const Tcols &cols) {
    const int N = static_cast<int>(cols.size()), M = static_cast<int>(cols[0].size());
    TarrayDD a(M + 1, N + 1);
    for (int j = 1; j <= N; ++j)
        for (int k = 1; k <= M; ++k)
            a[k][j] = cols[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - 1)];
    return a;
}

bool run(const Tcols &cols, Tcorrstatistic s, Tcorrmatrices &m, bool permute = false,
         std::function<double()> uniform = {}) {
    Tcorroptions o;
    o.statistic = s;
    o.permute = permute;
    o.uniform = std::move(uniform);
    return correlationmatrix(matrix(cols), static_cast<int>(cols[0].size()), static_cast<int>(cols.size()), o,
                             Trunhooks{}, m);
}

std::vector<double> head(const std::vector<double> &v, int n) { return {v.begin(), v.begin() + n}; }

struct Tref {
    const char *name;
    Tcorrstatistic statistic;
    Tcols cols;
    double r, p;
    double rtol, ptol; // relative
};

class CorrelationReference : public ::testing::TestWithParam<Tref> {};

TEST_P(CorrelationReference, AgreesWithR) {
    const Tref &c = GetParam();
    Tdialogrecorder rec;
    Tcorrmatrices m;
    ASSERT_TRUE(run(c.cols, c.statistic, m));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_NEAR(m.rvals[2][1], c.r, c.rtol * std::fabs(c.r));
    EXPECT_EQ(m.rvals[1][2], m.rvals[2][1]);
    EXPECT_NEAR(m.pvals[2][1], c.p, c.ptol * c.p);
    EXPECT_EQ(m.pvals[1][2], m.pvals[2][1]);
    EXPECT_FALSE(m.haveperm);
    EXPECT_EQ(m.ppvals[2][1], MISSING);
}

// Pearson's p carries the window's 1e-10 guards of w; incompletebeta is good
// to about 1e-6 relative, the normal tail to 1e-9.
INSTANTIATE_TEST_SUITE_P(
    Statistics, CorrelationReference,
    ::testing::Values(
        Tref{"pearson", Tcorrstatistic::pearson, {X, Y}, pearson_r, pearson_p, 1e-12, 1e-5},
        Tref{"pearson_xw", Tcorrstatistic::pearson, {X, W}, pearson_r_xw, pearson_p_xw, 1e-12, 1e-5},
        // Ten complete pairs: the t-based p, not the exact one.
        Tref{"spearman_rs", Tcorrstatistic::spearmanrs, {X, Y}, spearman_rs, spearman_p, 1e-12, 1e-5},
        Tref{"spearman_rs_exact", Tcorrstatistic::spearmanrs, {head(X, 7), head(W, 7)}, spearman7_rs,
             spearman7_pexact, 1e-12, 1e-12},
        Tref{"spearman_D", Tcorrstatistic::spearmanD, {X, Y}, spearman_D, spearman_Dp, 0, 1e-6},
        Tref{"kendall", Tcorrstatistic::kendall, {X, Y}, kendall_tau, kendall_p, 1e-12, 1e-6},
        // Phi is not symmetric: x is the column of the larger index, here X.
        Tref{"phi", Tcorrstatistic::phi, {Y, X}, phi_phi, phi_p, 1e-12, 1e-5},
        // Codes 0, 1, 2 and 5, 6, 7 give the same rho (shifted to start at 1).
        Tref{"polyserial", Tcorrstatistic::polyserial, {X, {0, 1, 0, 2, 1, 2, 1, 2, 0, 1}}, polyserial_rho,
             polyserial_p, 1e-5, 1e-3},
        Tref{"polyserial_shifted", Tcorrstatistic::polyserial, {X, {5, 6, 5, 7, 6, 7, 6, 7, 5, 6}},
             polyserial_rho, polyserial_p, 1e-5, 1e-3}),
    [](const ::testing::TestParamInfo<Tref> &i) { return std::string(i.param.name); });

TEST(Polyserial, ChiSquareAgreesWithR) {
    TarrayE x(11), y(11);
    const std::vector<double> codes = {0, 1, 0, 2, 1, 2, 1, 2, 0, 1};
    for (int k = 1; k <= 10; ++k) {
        x[k] = X[static_cast<std::size_t>(k - 1)];
        y[k] = codes[static_cast<std::size_t>(k - 1)];
    }
    double rho = 0, x2 = 0, p = 0;
    ASSERT_TRUE(polyserial(x, y, 10, rho, x2, p));
    EXPECT_NEAR(rho, polyserial_rho, 1e-5);
    EXPECT_NEAR(x2, polyserial_X2, 1e-4 * polyserial_X2);
}

// Cases without a defined rho, and the extreme ones that still have one.
TEST(Polyserial, CodesAndDegenerateColumns) {
    struct Tcase {
        const char *name;
        std::vector<double> x, codes;
        bool defined;
    };
    std::vector<double> span100 = {0, 100, 50, 20, 70, 10, 90, 40, 60, 30};
    std::vector<double> span101 = span100;
    span101[1] = 101;
    const Tcase cases[] = {
        {"half codes", X, {1.5, 2, 1.5, 2, 2, 2, 1.5, 2, 1.5, 2}, false},
        {"span 0..100", X, span100, true},
        {"span 0..101", X, span101, false},
        {"constant x", std::vector<double>(10, 3.0), {0, 1, 0, 2, 1, 2, 1, 2, 0, 1}, false},
        {"unused code", X, {1, 3, 1, 3, 3, 3, 1, 3, 1, 1}, true},
        {"one category", X, std::vector<double>(10, 4.0), true},
    };
    for (const Tcase &c : cases) {
        Tdialogrecorder rec;
        Tcorrmatrices m;
        EXPECT_TRUE(run({c.x, c.codes}, Tcorrstatistic::polyserial, m)) << c.name;
        EXPECT_TRUE(rec.shown().empty()) << c.name;
        EXPECT_EQ(m.rvals[2][1] != MISSING, c.defined) << c.name;
        EXPECT_EQ(m.pvals[2][1] != MISSING, c.defined) << c.name;
        if (c.defined) {
            EXPECT_GE(m.pvals[2][1], 0) << c.name;
            EXPECT_LE(m.pvals[2][1], 1) << c.name;
        }
    }
}

TEST(Polyserial, StrongIncreaseGivesRhoNearOne) {
    std::vector<double> x, codes;
    for (int k = 0; k < 30; ++k) {
        x.push_back(k + 0.1 * (k % 3));
        codes.push_back(k / 10);
    }
    Tcorrmatrices m;
    ASSERT_TRUE(run({x, codes}, Tcorrstatistic::polyserial, m));
    EXPECT_GT(m.rvals[2][1], 0.9);
    EXPECT_LT(m.pvals[2][1], 1e-4);
}

TEST(Partial, AgreesWithRAfterMeanImputation) {
    Tdialogrecorder rec;
    Tcorrmatrices m;
    ASSERT_TRUE(run({X, Y, W, {5, 3, NA, 8, 2, 9, 4, 6, 7, 1}}, Tcorrstatistic::partial, m));
    EXPECT_TRUE(rec.shown().empty());
    const double r[5][5] = {{}, {}, {0, partial_r_21}, {0, partial_r_31, partial_r_32},
                            {0, partial_r_41, partial_r_42, partial_r_43}};
    const double p[5][5] = {{}, {}, {0, partial_p_21}, {0, partial_p_31, partial_p_32},
                            {0, partial_p_41, partial_p_42, partial_p_43}};
    for (int i = 2; i <= 4; ++i)
        for (int j = 1; j < i; ++j) {
            EXPECT_NEAR(m.rvals[i][j], r[i][j], 1e-12) << i << j;
            EXPECT_EQ(m.rvals[j][i], m.rvals[i][j]);
            EXPECT_NEAR(m.pvals[i][j], p[i][j], 1e-5 * p[i][j]) << i << j;
        }
}

// The one inversion and the per-pair regressions give the same values.
TEST(Partial, InversionAgreesWithPerPairRegressions) {
    const int M = 40, N = 7;
    TarrayDD f(M + 1, N + 1);
    setrandomseed(-3);
    for (int k = 1; k <= M; ++k)
        for (int j = 1; j <= N; ++j)
            f[k][j] = uniformrandom() * 10 + (j > 1 ? 0.5 * f[k][j - 1] : 0);
    TarrayDD r1(N + 1, N + 1), p1(N + 1, N + 1), r2(N + 1, N + 1), p2(N + 1, N + 1);
    bool s1 = true, s2 = true;
    partialcorrelations(f, M, N, r1, p1, s1);
    partialcorrelations(f, M, N, r2, p2, s2, true);
    EXPECT_FALSE(s1);
    EXPECT_FALSE(s2);
    for (int i = 2; i <= N; ++i)
        for (int j = 1; j < i; ++j) {
            EXPECT_NEAR(r1[i][j], r2[i][j], 1e-10);
            EXPECT_NEAR(p1[i][j], p2[i][j], 1e-10);
        }
}

// Two copies of one column: the pair they control is singular ("NA" with
// one message for the whole computation), each copy given the other is r = 1,
// and a copy against another column given the second copy is a linear function
// of its controls ("NA", no message of its own).
TEST(Partial, DuplicatedControlsGiveNAWithOneMessage) {
    Tdialogrecorder rec;
    Tcorrmatrices m;
    ASSERT_TRUE(run({X, Y, W, W}, Tcorrstatistic::partial, m));
    ASSERT_EQ(rec.errors(), std::vector<std::string>{partialsingularmessage});
    EXPECT_EQ(m.rvals[2][1], MISSING); // x, y given w, w
    EXPECT_EQ(m.pvals[2][1], MISSING);
    EXPECT_NEAR(m.rvals[4][3], 1, 1e-12);
    EXPECT_EQ(m.rvals[3][1], MISSING);
    EXPECT_EQ(m.rvals[4][2], MISSING);
}

// A constant column repeats the constant term: as a control it makes the
// regression singular (one message), as one of the pair it is "NA" alone.
TEST(Partial, ConstantColumn) {
    Tdialogrecorder rec;
    Tcorrmatrices m;
    ASSERT_TRUE(run({X, Y, W, std::vector<double>(10, 4.0)}, Tcorrstatistic::partial, m));
    ASSERT_EQ(rec.errors(), std::vector<std::string>{partialsingularmessage});
    for (int i = 2; i <= 4; ++i)
        for (int j = 1; j < i; ++j)
            EXPECT_EQ(m.rvals[i][j], MISSING) << i << j;
}

// 60 columns by 80 rows from an integer formula, each column leaning on the
// one before it; with dependent set, column 60 is column 1 + 1e-4 column 2.
// The same data as tests/univariate/gen_partial_reference.py.
Tcols sixtycolumns(bool dependent) {
    const int M = 80, N = 60;
    Tcols cols(N, std::vector<double>(M));
    for (int k = 1; k <= M; ++k)
        for (int j = 1; j <= N; ++j) {
            const double v = ((k * 7 + j * j * 13 + k * j * 3) % 101) / 101.0;
            cols[j - 1][k - 1] = v + (j > 1 ? 0.3 * cols[j - 2][k - 1] : 0.0);
        }
    if (dependent)
        for (int k = 0; k < M; ++k)
            cols[N - 1][k] = cols[0][k] + 1e-4 * cols[1][k];
    return cols;
}

// Independent columns: every pair from the one inversion, against numpy.
TEST(Partial, SixtyColumnsAgreeWithNumpy) {
    // numpy: P = numpy.linalg.inv(numpy.corrcoef(a, rowvar=False)),
    // r = -P[i,j] / sqrt(P[i,i] P[j,j]); p = 2 scipy.stats.t.sf(|t|, 20),
    // t = r sqrt(20 / (1 - r^2)). The lstsq residual correlations agree to
    // 1e-14.
    struct Tpair {
        int i, j;
        double r, p;
    };
    const Tpair refs[] = {
        {2, 1, 0.00022190498145404142, 0.9992180200443834},  {17, 9, -0.19066572977785567, 0.3953603555307289},
        {31, 30, 0.6097543228855389, 0.0025878230441061414}, {45, 3, -0.014303224473369146, 0.9496272002057176},
        {60, 59, 0.12463691115839594, 0.5805118388225263},   {60, 1, -0.17880584795079488, 0.4259354177539001},
    };
    Tdialogrecorder rec;
    Tcorrmatrices m;
    ASSERT_TRUE(run(sixtycolumns(false), Tcorrstatistic::partial, m));
    EXPECT_TRUE(rec.shown().empty());
    for (const Tpair &c : refs) {
        EXPECT_NEAR(m.rvals[c.i][c.j], c.r, 1e-10) << c.i << "," << c.j;
        EXPECT_NEAR(m.pvals[c.i][c.j], c.p, 1e-8 * c.p) << c.i << "," << c.j;
    }
}

// One dependency among columns 1, 2 and 60: the pairs it ties are exactly
// -1 or 1, a pair with one of them is a linear function of its controls, a
// pair with none has dependent controls (one message for all).
TEST(Partial, SixtyColumnsWithADependency) {
    // numpy (gen_partial_reference.py): residual correlations 2,1: -1.0;
    // 60,1: 0.9999999999999998; 60,2: 1.0; 60,5 and 5,1 and 40,2: a column
    // adds no rank to its controls; 7,3: the controls lose rank.
    Tdialogrecorder rec;
    Tcorrmatrices m;
    ASSERT_TRUE(run(sixtycolumns(true), Tcorrstatistic::partial, m));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{partialsingularmessage});
    EXPECT_NEAR(m.rvals[2][1], -1, 1e-12);
    EXPECT_NEAR(m.rvals[60][1], 1, 1e-12);
    EXPECT_NEAR(m.rvals[60][2], 1, 1e-12);
    EXPECT_EQ(m.pvals[60][2], 0);
    const auto tied = [](int c) { return c == 1 || c == 2 || c == 60; };
    for (int i = 2; i <= 60; ++i)
        for (int j = 1; j < i; ++j)
            if (!(tied(i) && tied(j))) {
                EXPECT_EQ(m.rvals[i][j], MISSING) << i << "," << j;
                EXPECT_EQ(m.pvals[i][j], MISSING) << i << "," << j;
            }
}

// Three or four copies of one column: two or three dependencies. Every pair
// is either one whose controls hold two copies or a copy that the copy among
// its controls reproduces: all "NA", one message.
TEST(Partial, SeveralCopiesGiveNAWithOneMessage) {
    const Tcols cases[] = {{X, Y, W, W, W}, {X, Y, W, W, W, W}};
    for (const Tcols &cols : cases) {
        Tdialogrecorder rec;
        Tcorrmatrices m;
        const int N = static_cast<int>(cols.size());
        ASSERT_TRUE(run(cols, Tcorrstatistic::partial, m));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{partialsingularmessage}) << N;
        for (int i = 2; i <= N; ++i)
            for (int j = 1; j < i; ++j) {
                EXPECT_EQ(m.rvals[i][j], MISSING) << N << ": " << i << "," << j;
                EXPECT_EQ(m.pvals[i][j], MISSING) << N << ": " << i << "," << j;
            }
    }
}

TEST(Partial, RefusalsAndUndefinedValues) {
    {
        Tdialogrecorder rec;
        Tcorrmatrices m;
        EXPECT_FALSE(run({X, Y, std::vector<double>(10, NA)}, Tcorrstatistic::partial, m));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"The columns contain too few non-missing values"});
    }
    {
        // Three rows, three columns: r exists, p has no degrees of freedom.
        Tdialogrecorder rec;
        Tcorrmatrices m;
        EXPECT_TRUE(run({{1, 2, 4}, {3, 1, 2}, {5, 7, 6}}, Tcorrstatistic::partial, m));
        for (int i = 2; i <= 3; ++i)
            for (int j = 1; j < i; ++j)
                EXPECT_EQ(m.pvals[i][j], MISSING);
    }
    {
        // Two columns: Pearson instead.
        Tcorrmatrices m;
        EXPECT_TRUE(run({X, Y}, Tcorrstatistic::partial, m));
        EXPECT_NEAR(m.rvals[2][1], pearson_r, 1e-12);
    }
}

// The refusals, each with its own text and none leaving a result.
TEST(CorrelationMatrix, Refusals) {
    struct Tcase {
        Tcorrstatistic s;
        Tcols cols;
        const char *text;
    };
    const std::vector<double> gappy = {1, 2, NA, NA, NA, NA, NA, NA, NA, NA};
    const Tcase cases[] = {
        {Tcorrstatistic::pearson, {X, gappy}, "Some pair of columns contains too may missing values"},
        {Tcorrstatistic::phi, {X, gappy}, "Some pair of columns contains too may missing values"},
        {Tcorrstatistic::spearmanD, {X, gappy}, "Some pair of columns contains too many missing values"},
        {Tcorrstatistic::spearmanrs, {X, gappy}, "Some pair of columns contains too many missing values"},
        {Tcorrstatistic::kendall, {X, gappy}, "Some pair of columns contains too many missing values"},
        {Tcorrstatistic::polyserial, {X, Y, W}, "Polyserial correlation supported for two columns only"},
        {Tcorrstatistic::polyserial, {X, gappy}, "The columns contain too few non-missing values"},
        // A 0 in a row that no pair uses (its partner is missing there).
        {Tcorrstatistic::phi, {{1, 2, 3, 0}, {1, 3, 2, NA}}, "All values must be positive (not 0)"},
    };
    for (const Tcase &c : cases) {
        Tdialogrecorder rec;
        Tcorrmatrices m;
        EXPECT_FALSE(run(c.cols, c.s, m)) << c.text;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.text});
    }
}

TEST(CorrelationMatrix, ConstantAndTinyColumns) {
    Tdialogrecorder rec;
    Tcorrmatrices m;
    // A constant column: r = 0 and p = 1 under Pearson.
    ASSERT_TRUE(run({X, std::vector<double>(10, 2.5)}, Tcorrstatistic::pearson, m));
    EXPECT_EQ(m.rvals[2][1], 0);
    EXPECT_EQ(m.pvals[2][1], 1);
    // Perfectly correlated values near 1e-12: r = 1 whatever the magnitude.
    std::vector<double> a, b;
    for (double v : X) {
        a.push_back(v * 1e-12);
        b.push_back(2 * v * 1e-12 + 3e-12);
    }
    ASSERT_TRUE(run({a, b}, Tcorrstatistic::pearson, m));
    EXPECT_NEAR(m.rvals[2][1], 1, 1e-12);
    EXPECT_LT(m.pvals[2][1], 1e-6);
    // Kendall with a column entirely tied, phi with a constant column: NA.
    ASSERT_TRUE(run({X, std::vector<double>(10, 2.5)}, Tcorrstatistic::kendall, m));
    EXPECT_EQ(m.rvals[2][1], MISSING);
    ASSERT_TRUE(run({X, std::vector<double>(10, 2.5)}, Tcorrstatistic::phi, m));
    EXPECT_EQ(m.rvals[2][1], MISSING);
    EXPECT_EQ(m.pvals[2][1], MISSING);
    EXPECT_TRUE(rec.shown().empty());
}

// Pairwise deletion: a missing cell leaves its row out only for its column's
// pairs.
TEST(CorrelationMatrix, PairwiseDeletion) {
    std::vector<double> w = W;
    w[0] = NA;
    Tcorrmatrices m;
    ASSERT_TRUE(run({X, Y, w}, Tcorrstatistic::pearson, m));
    EXPECT_NEAR(m.rvals[2][1], pearson_r, 1e-12);
    Tcorrmatrices m2;
    ASSERT_TRUE(run({{X.begin() + 1, X.end()}, {W.begin() + 1, W.end()}}, Tcorrstatistic::pearson, m2));
    EXPECT_NEAR(m.rvals[3][1], m2.rvals[2][1], 1e-14);
}

// A stub that always draws just below 1 never moves a value: every permuted
// statistic equals the observed one, p = (9999 + 1) / 10000. One that draws
// just above 0 always swaps with the first: for three values a 3-cycle, the
// identity every third shuffle (3333 times), and for x = y = 1, 2, 3 only the
// identity reaches the observed cross sum: p = 3334 / 10000.
TEST(Permutation, CountsWithAStubGenerator) {
    const Tcorrstatistic all[] = {Tcorrstatistic::pearson, Tcorrstatistic::spearmanD, Tcorrstatistic::spearmanrs,
                                  Tcorrstatistic::kendall};
    for (Tcorrstatistic s : all) {
        Tcorrmatrices m;
        ASSERT_TRUE(run({X, Y}, s, m, true, [] { return 0.9999999; }));
        EXPECT_TRUE(m.haveperm);
        EXPECT_DOUBLE_EQ(m.ppvals[2][1], 1.0);
        EXPECT_EQ(m.ppvals[1][2], m.ppvals[2][1]);
        ASSERT_TRUE(run({{1, 2, 3}, {1, 2, 3}}, s, m, true, [] { return 1e-9; }));
        if (s == Tcorrstatistic::spearmanD)
            // D = 0 is the lower end: c_le = 3333, p = 2 * 3334 / 10000.
            EXPECT_DOUBLE_EQ(m.ppvals[2][1], 2 * 3334 / 10000.0);
        else
            EXPECT_DOUBLE_EQ(m.ppvals[2][1], 3334 / 10000.0);
    }
}

TEST(Permutation, SeededAgreesWithRAndRepeats) {
    setrandomseed(-2);
    Tcorrmatrices m;
    ASSERT_TRUE(run({X, W}, Tcorrstatistic::pearson, m, true));
    // R, 1e6 permutations (gen_correlation_reference.R): within four binomial
    // standard errors of 9999 draws.
    const double se = std::sqrt(perm_pearson_xw * (1 - perm_pearson_xw) / 9999);
    EXPECT_NEAR(m.ppvals[2][1], perm_pearson_xw, 4 * se);

    // Large enough for the blocks to run in parallel; the same seed, the same p.
    std::vector<double> a, b;
    setrandomseed(-5);
    for (int k = 0; k < 400; ++k) {
        a.push_back(uniformrandom());
        b.push_back(uniformrandom() + 0.05 * a.back());
    }
    Tcorrmatrices first, second;
    setrandomseed(-9);
    ASSERT_TRUE(run({a, b}, Tcorrstatistic::kendall, first, true));
    setrandomseed(-9);
    ASSERT_TRUE(run({a, b}, Tcorrstatistic::kendall, second, true));
    EXPECT_EQ(first.ppvals[2][1], second.ppvals[2][1]);
}

TEST(Permutation, OnlyForPearsonAndRanksAndStopsWhenTold) {
    Tcorrmatrices m;
    ASSERT_TRUE(run({X, Y}, Tcorrstatistic::phi, m, true));
    EXPECT_FALSE(m.haveperm);
    EXPECT_EQ(m.ppvals[2][1], MISSING);

    Tcorroptions o;
    o.permute = true;
    Trunhooks stop;
    stop.progress = [](int) { return false; };
    EXPECT_FALSE(correlationmatrix(matrix({X, Y}), 10, 2, o, stop, m));
}

// Every statistic hears a stop before its first pair, permutations or none:
// a matrix of many long columns is no shorter a computation than one
// permutation test. Without a stop, the per cent of pairs done is reported,
// from 0.
TEST(Stop, EveryStatisticStopsBeforeItsFirstPair) {
    const Tcorrstatistic statistics[] = {Tcorrstatistic::pearson, Tcorrstatistic::spearmanD,
                                         Tcorrstatistic::spearmanrs, Tcorrstatistic::kendall,
                                         Tcorrstatistic::phi};
    for (const Tcorrstatistic s : statistics) {
        Tcorroptions o;
        o.statistic = s;
        int asked = 0;
        Trunhooks stop;
        stop.progress = [&asked](int) {
            ++asked;
            return false;
        };
        Tcorrmatrices m;
        EXPECT_FALSE(correlationmatrix(matrix({X, Y, W}), 10, 3, o, stop, m)) << static_cast<int>(s);
        EXPECT_EQ(asked, 1) << static_cast<int>(s);

        std::vector<int> percents;
        Trunhooks go;
        go.progress = [&percents](int p) {
            percents.push_back(p);
            return true;
        };
        EXPECT_TRUE(correlationmatrix(matrix({X, Y, W}), 10, 3, o, go, m)) << static_cast<int>(s);
        ASSERT_FALSE(percents.empty());
        EXPECT_EQ(percents[0], 0);
    }
}

} // namespace
