// The CABFAC computation against R (tests/ordination/gen_cabfac_reference.R,
// pasted in cabfac_reference.inc): eigen(crossprod(A)) of the unit-length
// rows, stats::varimax(L, normalize = TRUE) loosely (it stops later than
// ours), coef(lm(env ~ ., data = terms)) on given loadings; the fold limits,
// the cross-validation's use of the generator, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numlib/random.h"
#include "ordination/cabfac.h"
#include "platform/dialogs.h"

namespace {

#include "cabfac_reference.inc"

constexpr int kM = 10, kN = 5;
const double kX[kM][kN] = {{5, 1, 0, 2, 3}, {4, 2, 1, 0, 6}, {0, 7, 3, 1, 1}, {1, 6, 4, 2, 0}, {2, 0, 8, 5, 1},
                           {3, 1, 6, 7, 2}, {6, 3, 2, 1, 4}, {0, 2, 5, 6, 3}, {7, 0, 1, 3, 5}, {2, 5, 2, 0, 2}};
const double kEnv[kM] = {12.5, 14.0, 8.2, 7.9, 3.1, 4.4, 13.2, 5.0, 15.1, 10.3};

TarrayDD rawdata() {
    TarrayDD a(kM + 1, kN + 1);
    for (int i = 1; i <= kM; ++i)
        for (int j = 1; j <= kN; ++j)
            a[i][j] = kX[i - 1][j - 1];
    return a;
}

TarrayE envdata() {
    TarrayE e(kM + 1);
    for (int i = 1; i <= kM; ++i)
        e[i] = kEnv[i - 1];
    return e;
}

Tcabfaceigen analysed() {
    Tcabfaceigen e;
    e.M = kM;
    e.N = kN;
    e.abund = rawdata();
    cabfacunitscale(e.abund, kM, kN);
    EXPECT_TRUE(cabfaceigenanalysis(e));
    return e;
}

// An eigen-analysis that cannot converge (a NaN among the samples) is
// refused with the analysis's own message, last and once.
TEST(Cabfac, FailedEigenAnalysisIsRefused) {
    Tcabfaceigen e;
    e.M = kM;
    e.N = kN;
    e.abund = rawdata();
    cabfacunitscale(e.abund, kM, kN);
    e.abund[2][2] = std::nan("");
    Tdialogrecorder rec;
    EXPECT_FALSE(cabfaceigenanalysis(e));
    const std::string own = "The eigenanalysis did not converge";
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), own);
    EXPECT_EQ(std::ranges::count(rec.errors(), own), 1);
}

TEST(Cabfac, EigenAnalysisAgreesWithR) {
    const Tcabfaceigen e = analysed();
    for (int i = 1; i <= kN; ++i)
        EXPECT_NEAR(e.lambda[i], kLambda[static_cast<std::size_t>(i - 1)], 1e-10);
    // Unit-length rows: the eigenvalues sum to M.
    EXPECT_NEAR(e.eigtotal, kM, 1e-10);
    EXPECT_EQ(e.eigensretain, kN);
    for (int j = 1; j <= kN; ++j) {
        const double sign = e.Fpca[1][j] * kVectors[static_cast<std::size_t>(j - 1)] < 0 ? -1.0 : 1.0;
        for (int p = 1; p <= kN; ++p)
            EXPECT_NEAR(sign * e.Fpca[p][j], kVectors[static_cast<std::size_t>((p - 1) * kN + j - 1)], 1e-9)
                << "variable " << p << " vector " << j;
    }
}

TEST(Cabfac, VarimaxLoadingsAgreeLooselyWithR) {
    const Tcabfaceigen e = analysed();
    Tcabfacfactors f;
    cabfacfactors(e, 2, f);
    for (int j = 1; j <= 2; ++j) {
        const double sign = f.F[1][j] * kRotated[static_cast<std::size_t>(j - 1)] < 0 ? -1.0 : 1.0;
        for (int i = 1; i <= kM; ++i)
            EXPECT_NEAR(sign * f.F[i][j], kRotated[static_cast<std::size_t>((i - 1) * 2 + j - 1)], 0.02);
    }
    // The scores are the rotated eigenvectors times sqrt(N), and the rotated
    // loadings the scaled data times those eigenvectors.
    for (int p = 1; p <= kN; ++p)
        EXPECT_NEAR(f.A[p][1], f.USS[p][1] * std::sqrt(5.0), 1e-12);
}

TEST(Cabfac, VarimaxOfTwoFactorsByHand) {
    // Loadings of a 45-degree turned simple structure: (1,1)/sqrt2 and
    // (1,-1)/sqrt2 rotate back to the axes, the rotation being +-45 degrees.
    Tcabfaceigen e;
    e.M = 2;
    e.N = 2;
    e.abund = TarrayDD(3, 3);
    e.abund[1][1] = 1.0;
    e.abund[2][2] = 1.0;
    e.Fpca = TarrayDD(3, 3);
    const double h = std::sqrt(0.5);
    e.Fpca[1][1] = h;
    e.Fpca[2][1] = h;
    e.Fpca[1][2] = h;
    e.Fpca[2][2] = -h;
    e.eigensretain = 2;
    Tcabfacfactors f;
    cabfacfactors(e, 2, f);
    // Each sample loads on one factor alone, with full length.
    for (int i = 1; i <= 2; ++i) {
        const double a = std::fabs(f.F[i][1]), b = std::fabs(f.F[i][2]);
        EXPECT_NEAR(std::max(a, b), 1.0, 1e-6);
        EXPECT_NEAR(std::min(a, b), 0.0, 1e-4);
    }
    EXPECT_NEAR(std::fabs(f.R[1][1]), h, 1e-4);
    EXPECT_NEAR(std::fabs(f.R[1][2]), h, 1e-4);
}

// Rows of unit length whatever the data's scale: (3, 4, 0) is (0.6, 0.8, 0)
// also when its squares would overflow or underflow a double.
TEST(Cabfac, RowsOfUnitLengthAtEveryScale) {
    for (int k : {0, 600, 900, -600, -900}) {
        SCOPED_TRACE(k);
        TarrayDD a(3, 4);
        const double rows[2][3] = {{3, 4, 0}, {0, 0, 0}};
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 3; ++j)
                a[i][j] = std::ldexp(rows[i - 1][j - 1], k);
        cabfacunitscale(a, 2, 3);
        EXPECT_DOUBLE_EQ(a[1][1], 0.6);
        EXPECT_DOUBLE_EQ(a[1][2], 0.8);
        EXPECT_EQ(a[1][3], 0.0);
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(a[2][j], 0.0);
    }
}

TEST(Cabfac, DesignTermsInOrder) {
    const double f[3] = {2.0, 3.0, 5.0};
    TarrayE t;
    cabfacdesign(f, 3, t);
    ASSERT_EQ(t.length(), 10);
    const double want[9] = {4, 9, 25, 6, 10, 15, 2, 3, 5};
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(t[i], want[i - 1]);
    EXPECT_EQ(cabfacterms(2), 5);
    EXPECT_EQ(cabfacterms(4), 14);
    EXPECT_EQ(cabfacterms(10), 65);
}

TEST(Cabfac, FitAgreesWithLm) {
    TarrayEE F(kM + 1, 3);
    for (int i = 1; i <= kM; ++i)
        for (int j = 1; j <= 2; ++j)
            F[i][j] = kRotated[static_cast<std::size_t>((i - 1) * 2 + j - 1)];
    TarrayE b, yhat;
    Tdialogrecorder rec;
    ASSERT_TRUE(cabfacfit(F, kM, 2, envdata(), b, yhat));
    ASSERT_EQ(b.length(), 7);
    for (int t = 1; t <= 6; ++t)
        EXPECT_NEAR(b[t], kCoef[static_cast<std::size_t>(t - 1)], 1e-6 * std::fabs(kCoef[static_cast<std::size_t>(t - 1)]));
    double r2 = 0, rmse = 0;
    ASSERT_TRUE(cabfacrecstats(envdata(), yhat, kM, r2, rmse));
    EXPECT_NEAR(r2, kR2[0], 1e-8);
    EXPECT_NEAR(rmse, kRmse[0], 1e-8);
    EXPECT_TRUE(rec.errors().empty());
}

// The fit of the environmental values times 2^p is R's times 2^p (lm is
// equivariant), exactly the fit of the plain values so scaled; r^2 is R's and
// the RMSE R's times 2^p. Near the largest double (2^1012: D' env and G^-1
// D' env overflowed, giving NaN coefficients) the fit still holds; at 2^1014
// the coefficient 1528 x 2^1014 is beyond the largest double and the fit is
// refused with its message instead of giving infinite coefficients.
TEST(Cabfac, FitAndStatisticsInAnyUnits) {
    TarrayEE F(kM + 1, 3);
    for (int i = 1; i <= kM; ++i)
        for (int j = 1; j <= 2; ++j)
            F[i][j] = kRotated[static_cast<std::size_t>((i - 1) * 2 + j - 1)];
    TarrayE b0, yhat0;
    ASSERT_TRUE(cabfacfit(F, kM, 2, envdata(), b0, yhat0));
    for (int p : {600, -600, 1012}) {
        SCOPED_TRACE(p);
        TarrayE env = envdata();
        for (int i = 1; i <= kM; ++i)
            env[i] = std::ldexp(env[i], p);
        TarrayE b, yhat;
        Tdialogrecorder rec;
        ASSERT_TRUE(cabfacfit(F, kM, 2, env, b, yhat));
        for (int t = 1; t <= 6; ++t) {
            EXPECT_EQ(b[t], std::ldexp(b0[t], p)) << t;
            const double want = std::ldexp(kCoef[static_cast<std::size_t>(t - 1)], p);
            EXPECT_NEAR(b[t], want, 1e-6 * std::fabs(want)) << t;
        }
        for (int i = 1; i <= kM; ++i)
            EXPECT_EQ(yhat[i], std::ldexp(yhat0[i], p)) << i;
        double r2 = 0, rmse = 0;
        ASSERT_TRUE(cabfacrecstats(env, yhat, kM, r2, rmse));
        EXPECT_NEAR(r2, kR2[0], 1e-8);
        EXPECT_NEAR(std::ldexp(rmse, -p), kRmse[0], 1e-8);
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    }
    TarrayE env = envdata();
    for (int i = 1; i <= kM; ++i)
        env[i] = std::ldexp(env[i], 1014);
    TarrayE b, yhat;
    Tdialogrecorder rec;
    EXPECT_FALSE(cabfacfit(F, kM, 2, env, b, yhat));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{CABFAC_MSG_OVERFLOW});
    EXPECT_EQ(b.length(), 0);
    EXPECT_EQ(yhat.length(), 0);
}

// A transfer function the normal equations cannot give is refused with the
// analysis's own message, last and once, and b and yhat are emptied.
const char *const singularfit = "Singular matrix in the transfer function fit - too few samples or collinear factors";

TEST(Cabfac, SingularFitIsRefusedAndEmptied) {
    struct Case {
        const char *name;
        int M;
        bool collinear;
    };
    // 14 samples cannot carry the 15 coefficients of 4 factors; 30 samples
    // can, but not when the second factor repeats the first.
    for (const Case c : {Case{"toofewsamples", 14, false}, Case{"collinearfactors", 30, true}}) {
        TarrayEE F(c.M + 1, 5);
        TarrayE env(c.M + 1);
        for (int i = 1; i <= c.M; ++i) {
            for (int j = 1; j <= 4; ++j)
                F[i][j] = std::sin(i * j + 0.3 * j);
            if (c.collinear)
                F[i][2] = F[i][1];
            env[i] = i;
        }
        TarrayE b, yhat;
        Tdialogrecorder rec;
        EXPECT_FALSE(cabfacfit(F, c.M, 4, env, b, yhat)) << c.name;
        ASSERT_FALSE(rec.errors().empty()) << c.name;
        EXPECT_EQ(rec.errors().back(), singularfit) << c.name;
        EXPECT_EQ(std::ranges::count(rec.errors(), singularfit), 1) << c.name;
        EXPECT_EQ(b.length(), 0) << c.name;
        EXPECT_EQ(yhat.length(), 0) << c.name;
    }
}

TEST(Cabfac, FoldLimits) {
    const TarrayI L = cabfacfoldlimits(25, 10);
    const int want[11] = {1, 3, 6, 8, 11, 13, 16, 18, 21, 23, 26};
    for (int f = 1; f <= 11; ++f)
        EXPECT_EQ(L[f], want[f - 1]) << f;
    // 8 samples in 10 folds: some empty, the others one sample each.
    const TarrayI S = cabfacfoldlimits(8, 10);
    int empty = 0;
    for (int f = 1; f <= 10; ++f) {
        const int size = S[f + 1] - S[f];
        EXPECT_TRUE(size == 0 || size == 1);
        empty += size == 0;
    }
    EXPECT_EQ(empty, 2);
}

TEST(Cabfac, LeaveOneOutIgnoresTheSeedButAdvancesTheGenerator) {
    const TarrayDD raw = rawdata();
    const TarrayE env = envdata();
    TarrayE y1, y2;
    Tdialogrecorder rec;
    setrandomseed(-7);
    ASSERT_EQ(cabfaccrossvalidate(raw, env, kM, kN, 2, kM, y1), Tcabfaccvstatus::ok);
    const double next = uniformrandom();
    setrandomseed(-99);
    ASSERT_EQ(cabfaccrossvalidate(raw, env, kM, kN, 2, kM, y2), Tcabfaccvstatus::ok);
    for (int i = 1; i <= kM; ++i)
        EXPECT_DOUBLE_EQ(y1[i], y2[i]);
    setrandomseed(-7);
    for (int i = 1; i < kM; ++i)
        uniformrandom();
    EXPECT_EQ(uniformrandom(), next);
    // Sample 1's value is the refit without it.
    Tcabfaceigen e;
    e.M = kM - 1;
    e.N = kN;
    e.abund = TarrayDD(kM, kN + 1);
    TarrayE tenv(kM);
    for (int i = 2; i <= kM; ++i) {
        for (int j = 1; j <= kN; ++j)
            e.abund[i - 1][j] = raw[i][j];
        tenv[i - 1] = env[i];
    }
    cabfacunitscale(e.abund, e.M, kN);
    ASSERT_TRUE(cabfaceigenanalysis(e));
    Tcabfacfactors f;
    cabfacfactors(e, 2, f);
    TarrayE b, yhat;
    ASSERT_TRUE(cabfacfit(f.F, e.M, 2, tenv, b, yhat));
    TarrayDD one = rawdata();
    cabfacunitscale(one, 1, kN);
    double lo[2];
    cabfacloadings(one[1].data(), f.USS, kN, 2, lo);
    TarrayE terms;
    cabfacdesign(lo, 2, terms);
    EXPECT_NEAR(y1[1], cabfacpredict(b, terms, 5), 1e-9);
    EXPECT_TRUE(rec.errors().empty());
}

TEST(Cabfac, CrossValidationFailuresStopWithOneMessage) {
    Tdialogrecorder rec;
    TarrayE y;
    setrandomseed(-3);
    EXPECT_EQ(cabfaccrossvalidate(rawdata(), envdata(), kM, kN, 3, 2, y), Tcabfaccvstatus::singular);
    // 3 factors rotate, but 10 coefficients on 5 samples are singular in each
    // fold: the analysis's message once, last.
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), singularfit);
    EXPECT_EQ(std::ranges::count(rec.errors(), singularfit), 1);
    rec.clear();
    // Repeated samples of rank 2: a fold retains 2 eigenvalues, below 3 factors.
    TarrayDD raw(kM + 1, kN + 1);
    for (int i = 1; i <= kM; ++i) {
        raw[i][1] = i % 2 ? 1.0 : 0.0;
        raw[i][2] = i % 2 ? 0.0 : 1.0;
    }
    EXPECT_EQ(cabfaccrossvalidate(raw, envdata(), kM, kN, 3, 5, y), Tcabfaccvstatus::toofewfactors);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{CABFAC_MSG_FOLDFACTORS});
}

TEST(Cabfac, Refusals) {
    struct Case {
        double cell;
        bool zerorow;
        std::string message;
    };
    const Case cases[] = {
        {MISSING, false, "Missing values not allowed (row r3)"},
        {1.0, true, "All-zero row not allowed (row r3)"},
    };
    for (const Case &c : cases) {
        TarrayDD x = rawdata();
        x[3][2] = c.cell;
        if (c.zerorow)
            for (int j = 2; j <= kN; ++j)
                x[3][j] = 0.0;
        // Column 1 environmental: a non-zero value there does not make a row.
        std::vector<std::string> names;
        for (int i = 1; i <= kM; ++i)
            names.push_back("r" + std::to_string(i));
        Tdialogrecorder rec;
        EXPECT_FALSE(cabfaccheck(x, kM, 1, 2, kN, names));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
    Tdialogrecorder rec;
    TarrayE same(4), y(4);
    for (int i = 1; i <= 3; ++i) {
        same[i] = 2.0;
        y[i] = i;
    }
    double r2, rmse;
    EXPECT_FALSE(cabfacrecstats(same, y, 3, r2, rmse));
    EXPECT_FALSE(cabfacrecstats(y, same, 3, r2, rmse));
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{CABFAC_MSG_ZEROVARX, CABFAC_MSG_ZEROVARY}));
}

} // namespace
