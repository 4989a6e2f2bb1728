// The canonical variates computation and its classification, against
// MASS::lda (tests/ordination/gen_discriminant_reference.R writes
// discriminant_reference.inc), and the fixtures of the edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ordination/discriminant.h"
#include "platform/dialogs.h"

namespace {

using Rows = std::vector<std::vector<double>>;

struct Tldacase {
    Rows x;                  // data, unassigned rows last
    std::vector<int> groups; // 1..G, 0 for "?"
    int G;
    std::vector<double> eigen;   // svd^2 (G-1)/(N-G)
    std::vector<double> percent; // 100 svd^2/sum(svd^2)
    Rows scaling;                // fit$scaling, mk x r
    Rows scores;                 // predict(fit, newdata = all)$x
    Rows wcovc;                  // Sw %*% scaling
    std::vector<int> classified; // equal priors
    std::vector<int> jackknifed; // lda(CV = TRUE), 0 for "?"
};

#include "discriminant_reference.inc"

struct Tdata {
    TarrayDD B;
    TarrayI groups;
    int n = 0, mk = 0, ng = 0;
};

Tdata data(const Rows &x, const std::vector<int> &groups) {
    Tdata d;
    d.n = static_cast<int>(x.size());
    d.mk = static_cast<int>(x[0].size());
    d.B = TarrayDD(d.n + 1, d.mk + 1);
    d.groups = TarrayI(d.n + 1);
    for (int i = 1; i <= d.n; ++i) {
        for (int j = 1; j <= d.mk; ++j)
            d.B[i][j] = x[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        const int g = groups[static_cast<std::size_t>(i - 1)];
        d.groups[i] = g == 0 ? MISSINGGROUP : g;
        d.ng = std::max(d.ng, g);
    }
    return d;
}

Tcvaresult discriminantrun(Tdata &d) { return cva(d.B, d.n, d.mk, d.groups, d.ng); }

class Ldareference : public ::testing::TestWithParam<const Tldacase *> {};

TEST_P(Ldareference, MatchesMassLdaUpToAxisSign) {
    const Tldacase &c = *GetParam();
    Tdialogrecorder rec;
    Tdata d = data(c.x, c.groups);
    const Tcvaresult r = discriminantrun(d);
    ASSERT_EQ(r.errtype, CVA_OK);
    EXPECT_TRUE(rec.shown().empty());
    const int rr = static_cast<int>(c.eigen.size());
    ASSERT_EQ(r.r, rr);
    for (int k = 1; k <= rr; ++k) {
        const auto K = static_cast<std::size_t>(k - 1);
        EXPECT_NEAR(r.eigenvalues[k], c.eigen[K], 1e-9 * c.eigen[0]) << k;
        EXPECT_NEAR(r.percent[k], c.percent[K], 1e-8) << k;
        // Signs are the eigen routine's: match each axis's sign on its
        // largest canonical coefficient.
        std::size_t big = 0;
        for (std::size_t j = 0; j < c.scaling.size(); ++j)
            if (std::fabs(c.scaling[j][K]) > std::fabs(c.scaling[big][K]))
                big = j;
        const double sign = (r.CV[static_cast<int>(big) + 1][k] > 0) == (c.scaling[big][K] > 0) ? 1.0 : -1.0;
        for (int j = 1; j <= d.mk; ++j) {
            const auto J = static_cast<std::size_t>(j - 1);
            EXPECT_NEAR(sign * r.CV[j][k], c.scaling[J][K], 1e-8 * std::fabs(c.scaling[big][K])) << j << "," << k;
            EXPECT_NEAR(sign * r.CVvis[j][k], c.wcovc[J][K], 1e-8) << j << "," << k;
        }
        for (int i = 1; i <= d.n; ++i)
            EXPECT_NEAR(sign * r.CVscores[i][k], c.scores[static_cast<std::size_t>(i - 1)][K], 1e-8) << i << "," << k;
    }
    for (int i = 1; i <= d.n; ++i) {
        const auto I = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(r.classified[i], c.classified[I]) << i;
        EXPECT_EQ(r.jackknifed[i], c.jackknifed[I] == 0 ? MISSINGGROUP : c.jackknifed[I]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Ldareference, ::testing::Values(&iris, &unbalanced),
                         [](const auto &info) { return info.param == &iris ? "iris" : "unbalanced"; });

// Pooled within-group scores have unit variance: CV' Sw CV = I.
TEST(Cva, CanonicalVectorsWhitenThePooledMatrix) {
    Tdata d = data(iris.x, iris.groups);
    const Tcvaresult r = discriminantrun(d);
    for (int a = 1; a <= r.r; ++a)
        for (int b = 1; b <= r.r; ++b) {
            double t = 0;
            for (int j = 1; j <= d.mk; ++j)
                for (int l = 1; l <= d.mk; ++l)
                    t += r.CV[j][a] * r.covW[j][l] * r.CV[l][b];
            EXPECT_NEAR(t, a == b ? 1.0 : 0.0, 1e-10);
        }
}

// Rows 9 and 10 lie on the perpendicular bisector of the two group means (0,0) and
// (2,0) with a diagonal pooled matrix: equal distances, lower group.
TEST(Cva, TieGoesToTheLowerGroup) {
    Tdialogrecorder rec;
    Tdata d = data({{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 0}, {3, 0}, {2, -1}, {2, 1}, {1, 5}, {1, -5}},
                   {1, 1, 1, 1, 2, 2, 2, 2, 0, 0});
    const Tcvaresult r = discriminantrun(d);
    ASSERT_EQ(r.errtype, CVA_OK);
    EXPECT_EQ(r.classified[9], 1);
    EXPECT_EQ(r.classified[10], 1);
    TarrayDD means(3, 3), Sinv(3, 3);
    means[2][1] = 2;
    Sinv[1][1] = Sinv[2][2] = 1;
    TarrayE x(3);
    x[1] = 1;
    x[2] = 7;
    EXPECT_EQ(nearestgroup(x, means, Sinv, 2, 2), 1);
    x[1] = 1.5;
    EXPECT_EQ(nearestgroup(x, means, Sinv, 2, 2), 2);
}

// Group 3 has one member far from the others' grand mean in the direction
// of its own mean: left out, its mean is the grand mean of the rest, which
// is still the nearest candidate.
TEST(Cva, SingletonGroupLeftOutCanBePredictedIntoItself) {
    Tdialogrecorder rec;
    Tdata d = data({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {9, 0}, {10, 0}, {9, 1}, {10, 1}, {5, 9}},
                   {1, 1, 1, 1, 2, 2, 2, 2, 3});
    const Tcvaresult r = discriminantrun(d);
    ASSERT_EQ(r.errtype, CVA_OK) << rec.lasttext();
    EXPECT_EQ(r.classified[9], 3);
    EXPECT_EQ(r.jackknifed[9], 3);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(r.jackknifed[i], d.groups[i]) << i;
}

struct Tfailcase {
    const char *name;
    Rows x;
    std::vector<int> groups;
    int errtype;
    std::string message; // the analysis's own refusal
};

class Cvafailure : public ::testing::TestWithParam<Tfailcase> {};

TEST_P(Cvafailure, ReportsAndKeepsTheOrdination) {
    const Tfailcase &c = GetParam();
    Tdialogrecorder rec;
    Tdata d = data(c.x, c.groups);
    const Tcvaresult r = discriminantrun(d);
    EXPECT_EQ(r.errtype, c.errtype);
    // The analysis's own refusal is the last message, and is shown once.
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), c.message);
    EXPECT_EQ(std::ranges::count(rec.errors(), c.message), 1);
    for (int k = 1; k <= r.r; ++k) {
        EXPECT_TRUE(std::isfinite(r.eigenvalues[k]));
        for (int i = 1; i <= d.n; ++i)
            EXPECT_TRUE(std::isfinite(r.CVscores[i][k]));
    }
    if (c.errtype == CVA_CROSSFAILED) {
        for (int i = 1; i <= d.n; ++i)
            EXPECT_NE(r.classified[i], MISSINGGROUP);
    }
}

const char *const classfail = "Classification failed, singular within-groups covar matrix";
const char *const crossfail = "Cross-validation failed, singular within-groups covar matrix";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Cvafailure,
    ::testing::Values(
        // A constant variable: the direction is dropped, the inversion fails.
        Tfailcase{"constant", {{1, 5}, {2, 5}, {3, 5}, {6, 5}, {7, 5}, {9, 5}}, {1, 1, 1, 2, 2, 2},
                  CVA_CLASSIFYFAILED, classfail},
        // The second variable varies through row 6 only: singular once it is left out.
        Tfailcase{"onerow", {{1, 0}, {2, 0}, {3.5, 0}, {6, 0}, {7.5, 0}, {9, 1}}, {1, 1, 1, 2, 2, 2},
                  CVA_CROSSFAILED, crossfail},
        // One grouped row per group: Nv - ng = 0, Sw is zero, nothing divides by 0.
        Tfailcase{"onepergroup", {{1, 2}, {3, 1}, {0, 4}, {2, 2}}, {1, 2, 0, 0}, CVA_CLASSIFYFAILED,
                  classfail}),
    [](const auto &info) { return std::string(info.param.name); });

// Values near the top of the double range overflow the sums of squares, and
// the eigen-decomposition of the infinite matrix never converges: the
// analysis stops there with no axes, scores or classes.
// A matrix the eigen routine cannot decompose (an infinite cell makes it
// NaN) leaves no ordination, only the message.
TEST(Cva, FailedDecompositionLeavesNoOrdination) {
    Tdialogrecorder rec;
    Tdata d = data({{HUGE_VAL, 2}, {3, 1}, {2, 4}, {7, 5}, {9, 3}, {8, 7}}, {1, 1, 1, 2, 2, 2});
    const Tcvaresult r = discriminantrun(d);
    EXPECT_EQ(r.errtype, CVA_EIGENFAILED);
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), "The eigenanalysis did not converge");
    EXPECT_EQ(std::ranges::count(rec.errors(), "The eigenanalysis did not converge"), 1);
    EXPECT_EQ(r.r, 0);
    EXPECT_EQ(r.CVscores.length(), 0);
    EXPECT_EQ(r.classified.length(), 0);
}

// The analysis does not depend on the scale of a variable: iris with its
// columns times 2^600, 2^-600, 2^900 and 1 gives MASS::lda's eigenvalues,
// scores and classes, and its canonical coefficients and Sw-loadings in the
// columns' units.
TEST(Cva, EachColumnAtItsOwnScaleGivesThePlainAnalysis) {
    const int k[] = {600, -600, 900, 0};
    Rows x = iris.x;
    for (auto &row : x)
        for (std::size_t j = 0; j < row.size(); ++j)
            row[j] = std::ldexp(row[j], k[j]);
    Tdialogrecorder rec;
    Tdata d = data(x, iris.groups);
    const Tcvaresult r = discriminantrun(d);
    ASSERT_EQ(r.errtype, CVA_OK);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_EQ(r.r, 2);
    for (int a = 1; a <= 2; ++a) {
        const auto A = static_cast<std::size_t>(a - 1);
        EXPECT_NEAR(r.eigenvalues[a], iris.eigen[A], 1e-9 * iris.eigen[0]);
        const double sign = (r.CVscores[1][a] > 0) == (iris.scores[0][A] > 0) ? 1.0 : -1.0;
        for (int i = 1; i <= d.n; ++i)
            EXPECT_NEAR(sign * r.CVscores[i][a], iris.scores[static_cast<std::size_t>(i - 1)][A], 1e-8);
        for (int j = 1; j <= d.mk; ++j) {
            const auto J = static_cast<std::size_t>(j - 1);
            EXPECT_NEAR(std::ldexp(sign * r.CV[j][a], k[J]), iris.scaling[J][A], 1e-8 * std::fabs(iris.scaling[J][A]) + 1e-12);
            EXPECT_NEAR(std::ldexp(sign * r.CVvis[j][a], -k[J]), iris.wcovc[J][A], 1e-8);
        }
    }
    for (int i = 1; i <= d.n; ++i) {
        EXPECT_EQ(r.classified[i], iris.classified[static_cast<std::size_t>(i - 1)]) << i;
        EXPECT_EQ(r.jackknifed[i], iris.jackknifed[static_cast<std::size_t>(i - 1)]) << i;
    }
}

TEST(Cva, UnassignedRowsChangeNothing) {
    Tdata with = data(unbalanced.x, unbalanced.groups);
    Rows x(unbalanced.x.begin(), unbalanced.x.end() - 2);
    std::vector<int> g(unbalanced.groups.begin(), unbalanced.groups.end() - 2);
    Tdata without = data(x, g);
    const Tcvaresult a = discriminantrun(with), b = discriminantrun(without);
    for (int k = 1; k <= a.r; ++k)
        EXPECT_DOUBLE_EQ(a.eigenvalues[k], b.eigenvalues[k]);
    for (int i = 1; i <= without.n; ++i)
        EXPECT_EQ(a.jackknifed[i], b.jackknifed[i]);
}

TEST(Confusion, CountsGroupedRowsOnly) {
    TarrayI groups(6), pred(6);
    const int gv[] = {0, 1, 1, 2, 2, MISSINGGROUP}, pv[] = {0, 1, 2, 2, 2, 1};
    for (int i = 1; i <= 5; ++i) {
        groups[i] = gv[i];
        pred[i] = pv[i];
    }
    const Tconfusion c = confusionmatrix(groups, pred, 5, 2);
    EXPECT_EQ(c.counts[1][1], 1);
    EXPECT_EQ(c.counts[1][2], 1);
    EXPECT_EQ(c.counts[2][2], 2);
    EXPECT_EQ(c.counts[3][2], 3);
    EXPECT_EQ(c.counts[3][3], 4);
    EXPECT_DOUBLE_EQ(c.percent, 75.0);
    for (int i = 1; i <= 4; ++i)
        pred[i] = groups[i];
    EXPECT_DOUBLE_EQ(confusionmatrix(groups, pred, 5, 2).percent, 100.0);
}

} // namespace

namespace {

// The downdated leave-one-out against the recomputation on every fixture:
// the same classes, the same failures with the same messages.
TEST(Cva, DowndateGivesTheRecomputationsClasses) {
    const std::vector<std::pair<Rows, std::vector<int>>> sets = {
        {iris.x, iris.groups},
        {unbalanced.x, unbalanced.groups},
        {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 0}, {3, 0}, {2, -1}, {2, 1}, {1, 5}, {1, -5}},
         {1, 1, 1, 1, 2, 2, 2, 2, 0, 0}},
        {{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {9, 0}, {10, 0}, {9, 1}, {10, 1}, {5, 9}}, {1, 1, 1, 1, 2, 2, 2, 2, 3}},
        {{{1, 0}, {2, 0}, {3.5, 0}, {6, 0}, {7.5, 0}, {9, 1}}, {1, 1, 1, 2, 2, 2}},
        {{{1, 2}, {3, 1}, {0, 4}, {2, 2}}, {1, 2, 0, 0}},
        // Two groups of two: the divisor Nv - 1 - ng is 1, then 0 with three rows.
        {{{0, 0}, {1, 2}, {4, 1}, {6, 2}, {3, 3}}, {1, 1, 2, 2, 0}},
        {{{0, 0}, {1, 2}, {4, 1}, {3, 3}}, {1, 1, 2, 0}},
    };
    for (std::size_t s = 0; s < sets.size(); ++s) {
        Tdata a = data(sets[s].first, sets[s].second), b = a;
        Tdialogrecorder ra;
        const Tcvaresult down = cva(a.B, a.n, a.mk, a.groups, a.ng, true);
        const std::vector<std::string> downmessages = ra.errors();
        ra.clear();
        const Tcvaresult full = cva(b.B, b.n, b.mk, b.groups, b.ng, false);
        EXPECT_EQ(downmessages, ra.errors()) << s;
        EXPECT_EQ(down.errtype, full.errtype) << s;
        for (int i = 1; i <= a.n; ++i)
            EXPECT_EQ(down.jackknifed[i], full.jackknifed[i]) << s << ": " << i;
    }
}

} // namespace
