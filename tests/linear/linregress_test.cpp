// The regressions and the Wilks' lambda test against R (summary(lm()) and
// anova() of multivariate linear models with test = "Wilks", which uses
// Rao's F as we do; gen_linregress_reference.R), the Wilks cases of their
// formulas, and the failures with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "linear/linregress.h"
#include "linear/wilks.h"
#include "numlib/linefit.h"
#include "numlib/linsolve.h"
#include "platform/dialogs.h"

namespace {

#include "linregress_reference.inc"

// Columns of the reference data in the given order, missing cells filled
// with their column's mean as the windows do.
TarrayDD columns(const std::vector<int> &order) {
    const int m = static_cast<int>(order.size());
    TarrayDD a(kRows + 1, m + 1);
    for (int j = 1; j <= m; ++j)
        for (int i = 1; i <= kRows; ++i) {
            const double v = kData[(i - 1) * 5 + order[static_cast<std::size_t>(j - 1)]];
            a[i][j] = v;
        }
    fillmissingmeans(a);
    return a;
}

void near(double got, double want, const std::string &what) {
    EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))) << what;
}

// Probabilities come from the library's incomplete beta function, whose
// relative accuracy is about 1e-6.
void nearp(double got, double want, const std::string &what) {
    EXPECT_NEAR(got, want, 2e-6 * want) << what;
}

const int Y1 = 0, Y2 = 1, X1 = 2, X2 = 3, X3 = 4;

TEST(Multipleregression, AgreesWithLm) {
    Tdialogrecorder rec;
    const Tmultipleresult r = multipleregression(columns({Y1, X1, X2, X3}), kRows, 3);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.coef.size(), 4u);
    for (int m = 0; m < 4; ++m) {
        const std::string row = "row " + std::to_string(m);
        near(r.coef[m].b, kMultCoef[4 * m], row + " b");
        near(r.coef[m].se, kMultCoef[4 * m + 1], row + " se");
        near(r.coef[m].t, kMultCoef[4 * m + 2], row + " t");
        nearp(r.coef[m].p, kMultCoef[4 * m + 3], row + " p");
        if (m > 0)
            near(r.coef[m].r2, kMultRsq[m - 1], row + " r2");
    }
    EXPECT_FALSE(isknown(r.coef[0].r2));
    near(r.R2, kMultR2, "R2");
    near(r.adjR2, kMultAdjR2, "adj R2");
    near(r.R, std::sqrt(kMultR2), "R");
    near(r.F, kMultF, "F");
    nearp(r.pF, kMultP, "p");
    EXPECT_EQ(r.df1, 3);
    EXPECT_EQ(r.df2, kRows - 4);
    EXPECT_TRUE(rec.shown().empty());
}

TEST(Multipleregression, Failures) {
    {
        // A duplicated column: the regression's own message, last.
        Tdialogrecorder rec;
        TarrayDD a = columns({Y1, X1, X1});
        EXPECT_FALSE(multipleregression(a, kRows, 2).ok);
        ASSERT_FALSE(rec.errors().empty());
        EXPECT_EQ(rec.errors().back(), "Matrix not invertible - multiple regression failed");
    }
    {
        Tdialogrecorder rec;
        TarrayDD a = columns({Y1, X1, X2});
        for (int i = 1; i <= kRows; ++i)
            a[i][1] = 4;
        EXPECT_FALSE(multipleregression(a, kRows, 2).ok);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"All dependent values equal - multiple regression failed"});
    }
    {
        // A perfect fit: F and p cannot be formed, nor t.
        Tdialogrecorder rec;
        TarrayDD a = columns({Y1, X1, X2});
        for (int i = 1; i <= kRows; ++i)
            a[i][1] = 2 + 3 * a[i][2] - a[i][3];
        const Tmultipleresult r = multipleregression(a, kRows, 2);
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(isknown(r.F));
        EXPECT_FALSE(isknown(r.pF));
        EXPECT_NEAR(r.R2, 1, 1e-12);
    }
}

// Two independent variables equal but for 3e-9 of noise: X'X is singular to
// rounding (R 4.2: svd(crossprod(cbind(1, x1, x2)))$d = 114.12, 0.876, 0 and
// lm(y ~ x1 + x2) drops x2 as aliased), so its inverse is refused with the
// regression's own message, as for exactly equal variables, rather than
// read with negative variances.
TEST(Multipleregression, DesignSingularToRoundingIsRefused) {
    const double y[] = {2, 2, 5, 5, 5};
    const double x1[] = {1, 2, 3, 4, 5};
    const double x2[] = {1.000000003, 1.999999994, 3, 4.000000006, 4.999999997};
    const int n = 5;
    TarrayDD a(n + 1, 4);
    for (int i = 1; i <= n; ++i) {
        a[i][1] = y[i - 1];
        a[i][2] = x1[i - 1];
        a[i][3] = x2[i - 1];
    }
    const std::string refusal = "Matrix not invertible - multiple regression failed";
    {
        Tdialogrecorder rec;
        EXPECT_FALSE(multipleregression(a, n, 2).ok);
        ASSERT_FALSE(rec.errors().empty());
        EXPECT_EQ(rec.errors().back(), refusal);
    }
    // P = 1 of the multivariate multiple regression inverts the same matrix.
    Tdialogrecorder rec;
    EXPECT_FALSE(multimultiregression(a, n, 1, 2).ok);
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), refusal);
}

// Rao's F for the cases whose arithmetic is known.
TEST(Wilks, RaosApproximationCases) {
    auto diag = [](std::vector<double> d) {
        const int n = static_cast<int>(d.size());
        TarrayDD m(n + 1, n + 1);
        for (int i = 1; i <= n; ++i)
            m[i][i] = d[static_cast<std::size_t>(i - 1)];
        return m;
    };
    {
        const Twilksresult w = wilkslambdatest(diag({1}), diag({2}), 1, 1, 10);
        EXPECT_EQ(w.status, Twilksstatus::complete);
        EXPECT_DOUBLE_EQ(w.lambda, 0.5);
        EXPECT_DOUBLE_EQ(w.F, 10);
        EXPECT_EQ(w.df1, 1);
        EXPECT_EQ(w.df2, 10);
        nearp(w.p, kPf10, "p");
    }
    {
        // P = Q = 2: t = sqrt(12 / 3) = 2, F from the square root of Λ.
        const Twilksresult w = wilkslambdatest(diag({1, 1}), diag({2, 2}), 2, 2, 20);
        EXPECT_DOUBLE_EQ(w.lambda, 0.25);
        EXPECT_DOUBLE_EQ(w.df2, (20 - 0.5) * 2 - 1);
        EXPECT_DOUBLE_EQ(w.F, (1 - 0.5) / 0.5 * (w.df2 / 4));
    }
    // (2, 1) and (1, 2): t = 1.
    EXPECT_DOUBLE_EQ(wilkslambdatest(diag({1, 1}), diag({2, 2}), 2, 1, 10).df2, 10 - 2 + 1);
    EXPECT_DOUBLE_EQ(wilkslambdatest(diag({1}), diag({2}), 1, 2, 10).df2, (10 - 0.0) * 1 - 0);
    {
        // No relation: Λ = 1, F = 0: lambda only.
        const Twilksresult w = wilkslambdatest(diag({3, 2}), diag({3, 2}), 2, 1, 10);
        EXPECT_EQ(w.status, Twilksstatus::lambdaonly);
        EXPECT_DOUBLE_EQ(w.lambda, 1);
    }
    {
        // A variable fitted exactly leaves a zero row in E; df still given.
        const Twilksresult w = wilkslambdatest(diag({0, 2}), diag({3, 2}), 2, 3, 10);
        EXPECT_EQ(w.status, Twilksstatus::nolambda);
        EXPECT_EQ(w.df1, 6);
        EXPECT_GT(w.df2, 0);
    }
}

TEST(Multivarregression, AgreesWithLmAndAnovaWilks) {
    Tdialogrecorder rec;
    const Tmultivarresult r = multivarregression(columns({X1, Y1, Y2, X2}), kRows, 4);
    ASSERT_TRUE(r.ok);
    const double *want[] = {kVar1, kVar2, kVar3};
    for (int j = 0; j < 3; ++j) {
        const std::string v = "variate " + std::to_string(j + 1);
        near(r.slopes[j], want[j][0], v + " slope");
        near(r.intercepts[j], want[j][1], v + " intercept");
        near(r.errslopes[j], want[j][2], v + " se slope");
        near(r.errintercepts[j], want[j][3], v + " se intercept");
        near(r.rs[j], want[j][4], v + " r");
        nearp(r.ps[j], want[j][5], v + " p");
    }
    ASSERT_TRUE(r.testran);
    EXPECT_EQ(r.wilks.status, Twilksstatus::complete);
    near(r.wilks.lambda, kVarWilks, "lambda");
    near(r.wilks.F, kVarF, "F");
    near(r.wilks.df1, kVarDf1, "df1");
    near(r.wilks.df2, kVarDf2, "df2");
    nearp(r.wilks.p, kVarP, "p");
    near(r.MSE, kVarMSE, "MSE");
    near(r.R2, kVarR2, "R2");
    EXPECT_TRUE(rec.shown().empty());
}

TEST(Multivarregression, EdgeCases) {
    {
        Tdialogrecorder rec;
        TarrayDD a = columns({X1, Y1});
        for (int i = 1; i <= kRows; ++i)
            a[i][1] = 1;
        EXPECT_FALSE(multivarregression(a, kRows, 2).ok);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance on X"});
    }
    {
        // |r| = 1: t stays finite, p near 0.
        Tdialogrecorder rec;
        TarrayDD a = columns({X1, Y1});
        for (int i = 1; i <= kRows; ++i)
            a[i][2] = 3 * a[i][1] + 1;
        const Tmultivarresult r = multivarregression(a, kRows, 2);
        EXPECT_DOUBLE_EQ(r.rs[0], 1);
        EXPECT_TRUE(std::isfinite(r.ps[0]));
        EXPECT_LT(r.ps[0], 1e-10);
    }
    {
        // A constant variate: r 0, p 1, no test.
        Tdialogrecorder rec;
        TarrayDD a = columns({X1, Y1, Y2});
        for (int i = 1; i <= kRows; ++i)
            a[i][3] = 7;
        const Tmultivarresult r = multivarregression(a, kRows, 3);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.rs[1], 0);
        EXPECT_DOUBLE_EQ(r.ps[1], 1);
        EXPECT_FALSE(r.testran);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance on a dependent variable, can not run MANOVA"});
    }
    {
        // P + 1 cases: no test; P + 2: df2 = 1.
        Tdialogrecorder rec;
        const TarrayDD a = columns({X1, Y1, Y2, X2});
        EXPECT_FALSE(multivarregression(a, 4, 4).testran);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Need two more cases than variables for MANOVA"});
        const Tmultivarresult r = multivarregression(a, 5, 4);
        ASSERT_TRUE(r.testran);
        EXPECT_DOUBLE_EQ(r.wilks.df2, 1);
    }
}

TEST(Multimultiregression, AgreesWithLmAndAnovaWilks) {
    Tdialogrecorder rec;
    const Tmultimultiresult r = multimultiregression(columns({Y1, Y2, X1, X2, X3}), kRows, 2, 3);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.testsrun);
    near(r.overall.lambda, kMMWilks, "lambda");
    near(r.overall.F, kMMF, "F");
    near(r.overall.df1, kMMDf1, "df1");
    near(r.overall.df2, kMMDf2, "df2");
    nearp(r.overall.p, kMMP, "p");
    const double *ind[] = {kMM_x1, kMM_x2, kMM_x3};
    for (int j = 0; j < 3; ++j) {
        const std::string v = "x" + std::to_string(j + 1);
        near(r.independent[j].lambda, ind[j][0], v + " lambda");
        near(r.independent[j].F, ind[j][1], v + " F");
        near(r.independent[j].df1, ind[j][2], v + " df1");
        near(r.independent[j].df2, ind[j][3], v + " df2");
        nearp(r.independent[j].p, ind[j][4], v + " p");
    }
    const double *coef[] = {kMMCoef1, kMMCoef2}, *dep[] = {kMMDep1, kMMDep2};
    for (int k = 0; k < 2; ++k) {
        for (int m = 0; m < 4; ++m) {
            const std::string c = "y" + std::to_string(k + 1) + " row " + std::to_string(m);
            near(r.coef[k][m].b, coef[k][4 * m], c + " b");
            near(r.coef[k][m].se, coef[k][4 * m + 1], c + " se");
            near(r.coef[k][m].t, coef[k][4 * m + 2], c + " t");
            nearp(r.coef[k][m].p, coef[k][4 * m + 3], c + " p");
        }
        near(r.depR2[k], dep[k][0], "R2");
        near(r.depF[k], dep[k][1], "F");
        nearp(r.depp[k], dep[k][2], "p");
    }
    EXPECT_EQ(r.depdf1, 3);
    EXPECT_EQ(r.depdf2, kRows - 4);
    EXPECT_TRUE(rec.shown().empty());
}

TEST(Multimultiregression, OneOfEitherSide) {
    Tdialogrecorder rec;
    // Q = 1: the variable's test is the overall test.
    const Tmultimultiresult q1 = multimultiregression(columns({Y1, Y2, X1}), kRows, 2, 1);
    EXPECT_NEAR(q1.independent[0].lambda, q1.overall.lambda, 1e-12);
    // P = 1: each variable's F is its t squared; the overall F is the regression's.
    const Tmultimultiresult p1 = multimultiregression(columns({Y1, X1, X2, X3}), kRows, 1, 3);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(p1.independent[j].F, p1.coef[0][j + 1].t * p1.coef[0][j + 1].t, 1e-9) << j;
    EXPECT_NEAR(p1.overall.F, p1.depF[0], 1e-9);
    EXPECT_TRUE(rec.shown().empty());
}

TEST(Multimultiregression, TooFewCasesForTheTests) {
    Tdialogrecorder rec;
    // n = 4 < P + 2 = 5 with P = 3, Q = 1.
    const Tmultimultiresult r = multimultiregression(columns({Y1, Y2, X2, X1}), 4, 3, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.testsrun);
    EXPECT_EQ(r.overall.status, Twilksstatus::nolambda);
    EXPECT_EQ(r.independent[0].status, Twilksstatus::nolambda);
    EXPECT_EQ(r.overall.df1, 3);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Need two more cases than variables for MANOVA"});
}

} // namespace
