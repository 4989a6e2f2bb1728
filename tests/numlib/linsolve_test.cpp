#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "linalg_testutil.h"
#include "numlib/linsolve.h"
#include "platform/dialogs.h"

using namespace linalgtest;

namespace {

// 2x - y + ... : a classic 3x3 system with two right-hand sides.
// NumPy 1.24: numpy.linalg.inv(M) = [[4,3,-1],[-2,-2,1],[5,4,-1]],
// numpy.linalg.solve(M, B) = [[2,2],[3,0],[-1,3]], numpy.linalg.det(M) = -1.
const TarrayDD kM = mat1({{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}});
const TarrayDD kB = mat1({{8, 1}, {-11, 0}, {-3, 2}});
const TarrayDD kMinv = mat1({{4, 3, -1}, {-2, -2, 1}, {5, 4, -1}});
const TarrayDD kX = mat1({{2, 2}, {3, 0}, {-1, 3}});

TEST(Gaussjordan, InverseAndSolutionsOfAKnownSystem) {
    Tdialogrecorder rec;
    TarrayDD a = kM, b = kB;
    int error = 0;
    gaussjordan(a, 3, b, 2, error);
    EXPECT_EQ(error, 0);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(a[i][j], kMinv[i][j], 1e-14);
        for (int j = 1; j <= 2; ++j)
            EXPECT_NEAR(b[i][j], kX[i][j], 1e-14);
    }
    EXPECT_TRUE(rec.errors().empty());
}

TEST(Gaussjordan, HilbertInverseTimesHilbertIsIdentity) {
    // cond(H8) is about 1.5e10: the residual of H * inv(H) stays near
    // cond * eps.
    const int n = 8;
    TarrayDD a = hilbert(n), b(n + 1, 1);
    int error = 0;
    gaussjordan(a, n, b, 0, error);
    ASSERT_EQ(error, 0);
    const TarrayDD h = hilbert(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = 0.0;
            for (int k = 1; k <= n; ++k)
                s += h[i][k] * a[k][j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-5);
        }
    // Exact, from the closed form of the Hilbert inverse (Choi 1983):
    // inv(H8)[1][1] = 64, inv(H8)[8][8] = 15 * C(14, 7)^2 = 176,679,360.
    // (R 4.2 solve() of the same matrix gives 64.0000013 and 176679365.8.)
    EXPECT_NEAR(a[1][1], 64.0, 64.0 * 1e-6);
    EXPECT_NEAR(a[8][8], 176679360.0, 176679360.0 * 1e-6);
}

TEST(Gaussjordan, IdentityAndOneByOne) {
    TarrayDD a = mat1({{1, 0}, {0, 1}});
    TarrayDD b = mat1({{3, -1}, {5, 7}});
    int error = 0;
    gaussjordan(a, 2, b, 2, error);
    EXPECT_EQ(a, mat1({{1, 0}, {0, 1}}));
    EXPECT_EQ(b, mat1({{3, -1}, {5, 7}}));

    TarrayDD one = mat1({{4}});
    TarrayDD rhs = mat1({{2}});
    gaussjordan(one, 1, rhs, 1, error);
    EXPECT_EQ(one[1][1], 0.25);
    EXPECT_EQ(rhs[1][1], 0.5);
    EXPECT_EQ(error, 0);
}

// Success never clears the flag: the caller owns it.
TEST(Gaussjordan, SuccessLeavesTheFlagUntouched) {
    TarrayDD a = kM, b = kB;
    int error = 1;
    gaussjordan(a, 3, b, 2, error);
    EXPECT_EQ(error, 1);
}

TEST(Gaussjordan, FailuresShowTheirDialogAndSetTheFlag) {
    struct Case {
        const char *name;
        TarrayDD a;
        const char *message;
    };
    const Case cases[] = {
        // The second pivot comes out exactly 0.
        {"Singular", mat1({{1, 2}, {1, 2}}), "Error in Gauss - ill conditioned matrix"},
        {"Zero", mat1({{0, 0}, {0, 0}}), "Error in Gauss - ill conditioned matrix"},
        // Below the 1e-30 limit though not zero.
        {"Tiny", mat1({{1e-31, 0}, {0, 1e-31}}), "Error in Gauss - ill conditioned matrix"},
        // No pivot can be chosen among NaNs.
        {"NaN", mat1({{std::nan(""), std::nan("")}, {std::nan(""), std::nan("")}}),
         "Error in Gauss - singular matrix"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        TarrayDD a = c.a;
        TarrayDD b(3, 2);
        int error = 0;
        gaussjordan(a, 2, b, 1, error);
        EXPECT_EQ(error, GAUSS_FAILED);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
}

// Solves with the factors (forward and back substitution of the permuted b).
TarrayE lusolve(const TarrayDD &lu, const TarrayI &indx, int n, TarrayE b) {
    for (int i = 1; i <= n; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        for (int j = 1; j < i; ++j)
            sum -= lu[i][j] * b[j];
        b[i] = sum;
    }
    for (int i = n; i >= 1; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= n; ++j)
            sum -= lu[i][j] * b[j];
        b[i] = sum / lu[i][i];
    }
    return b;
}

double determinant(const TarrayDD &lu, int n, double parity) {
    double d = parity;
    for (int j = 1; j <= n; ++j)
        d *= lu[j][j];
    return d;
}

TEST(Ludecomp, DeterminantsAndSolutions) {
    struct Case {
        const char *name;
        TarrayDD a;
        double det; // NumPy 1.24: numpy.linalg.det
    };
    const Case cases[] = {
        {"M3", kM, -1.0},
        {"Pi4", mat1({{3, 1, 4, 1}, {5, 9, 2, 6}, {5, 3, 5, 8}, {9, 7, 9, 3}}), 98.00000000000004},
        // Closed form: det(H5) = 1 / 266,716,800,000 = 3.749295132515087e-12
        {"Hilbert5", hilbert(5), 3.749295132515087e-12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.a.length() - 1;
        TarrayDD lu = c.a;
        TarrayI indx(n + 1);
        double parity = 0.0;
        ASSERT_TRUE(ludecomp(lu, n, indx, parity));
        EXPECT_NEAR(determinant(lu, n, parity), c.det, std::fabs(c.det) * 1e-9);
        // A x = b for b = A (1, 2, ..., n)^T gives x = (1, ..., n).
        TarrayE b(n + 1);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                b[i] += c.a[i][j] * j;
        const TarrayE x = lusolve(lu, indx, n, b);
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR(x[i], i, 1e-9);
    }
    // The solution of the known system, column 1.
    TarrayDD lu = kM;
    TarrayI indx(4);
    double parity = 0.0;
    ludecomp(lu, 3, indx, parity);
    const TarrayE x = lusolve(lu, indx, 3, vec1({8, -11, -3}));
    EXPECT_NEAR(x[1], 2.0, 1e-14);
    EXPECT_NEAR(x[2], 3.0, 1e-14);
    EXPECT_NEAR(x[3], -1.0, 1e-14);
}

TEST(Ludecomp, PermutationMatrixExchangesOnce) {
    TarrayDD a = mat1({{0, 1}, {1, 0}});
    TarrayI indx(3);
    double parity = 0.0;
    EXPECT_TRUE(ludecomp(a, 2, indx, parity));
    EXPECT_EQ(parity, -1.0);
    EXPECT_EQ(indx[1], 2);
    EXPECT_EQ(indx[2], 2);
    EXPECT_EQ(a, mat1({{1, 0}, {0, 1}}));
}

TEST(Ludecomp, ZeroRowFailsAndSingularMatrixFactorsWithTinyPivot) {
    Tdialogrecorder rec;
    TarrayDD z = mat1({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
    TarrayI indx(4);
    double parity = 0.0;
    EXPECT_FALSE(ludecomp(z, 3, indx, parity));

    TarrayDD s = mat1({{1, 2}, {2, 4}});
    TarrayI ix(3);
    EXPECT_TRUE(ludecomp(s, 2, ix, parity));
    EXPECT_EQ(s[2][2], 1e-20);
    EXPECT_TRUE(rec.shown().empty());
}

} // namespace
