#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "linalg_testutil.h"
#include "numlib/linsolve.h"
#include "numlib/tps.h"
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

// Failures set the flag and say nothing: the callers refuse in their own
// words.
TEST(Gaussjordan, FailuresSetTheFlagSilently) {
    struct Case {
        const char *name;
        TarrayDD a;
    };
    const Case cases[] = {
        // The second pivot comes out exactly 0.
        {"Singular", mat1({{1, 2}, {1, 2}})},
        {"Zero", mat1({{0, 0}, {0, 0}})},
        // The second row is 3 times the first in decimals; rounding leaves
        // a pivot near 1e-16 where the exact one is 0. R 4.2:
        // qr(A)$rank = 2, svd(A)$d[3] = 1.1e-16 (A the 3x3 below).
        {"SingularUpToRounding", mat1({{0.1, 0.7, 0.3}, {0.3, 2.1, 0.9}, {1, 2, 3}})},
        // No pivot can be chosen among NaNs.
        {"NaN", mat1({{std::nan(""), std::nan("")}, {std::nan(""), std::nan("")}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        const int n = c.a.length() - 1;
        TarrayDD a = c.a;
        TarrayDD b(n + 1, 2);
        int error = 0;
        gaussjordan(a, n, b, 1, error);
        EXPECT_EQ(error, GAUSS_FAILED);
        EXPECT_TRUE(rec.shown().empty());
    }
}

// The pivot test goes with the matrix's scale: the known system times 2^k
// has the inverse times 2^-k and the same solutions of (2^k M) x = 2^k B,
// and a singular matrix stays singular, for k far beyond any fixed floor.
TEST(Gaussjordan, ScaledMatrixScalesTheInverse) {
    for (const int k : {-900, -600, -110, 600, 900}) {
        SCOPED_TRACE(k);
        Tdialogrecorder rec;
        TarrayDD a = kM, b = kB;
        for (int i = 1; i <= 3; ++i) {
            for (int j = 1; j <= 3; ++j)
                a[i][j] = std::ldexp(a[i][j], k);
            for (int j = 1; j <= 2; ++j)
                b[i][j] = std::ldexp(b[i][j], k);
        }
        TarrayDD a2 = a, b2 = b;
        int error = 0;
        gaussjordan(a, 3, b, 2, error);
        ASSERT_EQ(error, 0);
        EXPECT_TRUE(rec.errors().empty());
        for (int i = 1; i <= 3; ++i) {
            for (int j = 1; j <= 3; ++j)
                EXPECT_NEAR(std::ldexp(a[i][j], k), kMinv[i][j], 1e-14);
            for (int j = 1; j <= 2; ++j)
                EXPECT_NEAR(b[i][j], kX[i][j], 1e-14);
        }
        gausssolve(a2, 3, b2, 2, error);
        ASSERT_EQ(error, 0);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 2; ++j)
                EXPECT_NEAR(b2[i][j], kX[i][j], 1e-14);

        TarrayDD s = mat1({{1, 2}, {1, 2}}), rhs(3, 2);
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j)
                s[i][j] = std::ldexp(s[i][j], k);
        gaussjordan(s, 2, rhs, 1, error);
        EXPECT_EQ(error, GAUSS_FAILED);
    }
}

// The pivot test decides as R's solve() does (LAPACK dgesv, refused when
// dgecon's reciprocal condition number is below DBL_EPSILON), whatever the
// scale: tests/numlib/gen_gaussjordan_decisions.R gives Hilbert 11 solved
// (rcond 8.1e-16), 12 refused (2.5e-17), Hilbert 8 times 2^-900 and 2^900
// solved (2.9e-11), and the bordered thin-plate system of five landmarks
// that leave a line by 1e-3 solved (1.5e-6), by 1e-9 refused (1.5e-18).
TEST(Gaussjordan, DecidesAsRsSolve) {
    struct Case {
        const char *name;
        TarrayDD a;
        bool solved;
    };
    auto scaled = [](TarrayDD a, int k) {
        for (int i = 1; i < a.length(); ++i)
            for (int j = 1; j < a.rowlength(); ++j)
                a[i][j] = std::ldexp(a[i][j], k);
        return a;
    };
    const Case cases[] = {{"Hilbert11", hilbert(11), true},
                          {"Hilbert12", hilbert(12), false},
                          {"TinyHilbert8", scaled(hilbert(8), -900), true},
                          {"HugeHilbert8", scaled(hilbert(8), 900), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.a.length() - 1;
        TarrayDD a = c.a, b(n + 1, 2), a2 = c.a, b2(n + 1, 2);
        int error = 0, error2 = 0;
        gaussjordan(a, n, b, 1, error);
        EXPECT_EQ(error == 0, c.solved);
        gausssolve(a2, n, b2, 1, error2);
        EXPECT_EQ(error2, error);
    }
    // The landmarks through the spline fit, which builds that system.
    for (const auto &[e, solved] : {std::pair{1e-3, true}, {1e-9, false}}) {
        SCOPED_TRACE(e);
        const TarrayE x = vec1({0, 1, 2, 3, 4}), y = vec1({0, e, -e, 2 * e, 0});
        Ttps f;
        EXPECT_EQ(tpsfit(x, y, x, y, 5, f), solved);
    }
}

// The textbook's serial Gauss-Jordan (row-major pivot scan, last of equal
// magnitudes wins), to which the threaded one must agree bit for bit.
void textbookgaussj(TarrayDD &a, int n, TarrayDD &b, int m) {
    std::vector<int> ipiv(n + 1, 0), indxr(n + 1), indxc(n + 1);
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        int irow = 0, icol = 0;
        for (int j = 1; j <= n; ++j)
            if (ipiv[j] != 1)
                for (int k = 1; k <= n; ++k)
                    if (ipiv[k] == 0 && std::fabs(a[j][k]) >= big) {
                        big = std::fabs(a[j][k]);
                        irow = j;
                        icol = k;
                    }
        ++ipiv[icol];
        for (int l = 1; l <= n; ++l)
            std::swap(a[irow][l], a[icol][l]);
        for (int l = 1; l <= m; ++l)
            std::swap(b[irow][l], b[icol][l]);
        indxr[i] = irow;
        indxc[i] = icol;
        const double pivinv = 1.0 / a[icol][icol];
        a[icol][icol] = 1.0;
        for (int l = 1; l <= n; ++l)
            a[icol][l] *= pivinv;
        for (int l = 1; l <= m; ++l)
            b[icol][l] *= pivinv;
        for (int ll = 1; ll <= n; ++ll) {
            const double dum = a[ll][icol];
            if (ll == icol || dum == 0.0)
                continue;
            a[ll][icol] = 0.0;
            for (int l = 1; l <= n; ++l)
                a[ll][l] -= a[icol][l] * dum;
            for (int l = 1; l <= m; ++l)
                b[ll][l] -= b[icol][l] * dum;
        }
    }
    for (int l = n; l >= 1; --l)
        for (int k = 1; k <= n; ++k)
            std::swap(a[k][indxr[l]], a[k][indxc[l]]);
}

bool samebits(const TarrayDD &x, const TarrayDD &y, int rows, int cols) {
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            if (std::memcmp(&x[i][j], &y[i][j], sizeof(double)) != 0)
                return false;
    return true;
}

// Random systems, one of small integers so that pivot candidates of equal
// magnitude compete, and a few sizes around the thread split: every thread
// count gives the one-thread result bit for bit, and that is the textbook's.
TEST(Gaussjordan, EveryThreadCountGivesTheTextbookResultBitForBit) {
    struct Case {
        const char *name;
        int n;
        int range; // 0: continuous values
    };
    const Case cases[] = {{"Continuous", 150, 0}, {"SmallIntegersWithTies", 97, 5}, {"Tiny", 3, 3}};
    std::mt19937 gen(20261212);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::uniform_real_distribution<double> real(-1, 1);
        std::uniform_int_distribution<int> whole(-c.range, c.range);
        TarrayDD a0(c.n + 1, c.n + 1), b0(c.n + 1, 3);
        for (int i = 1; i <= c.n; ++i) {
            for (int j = 1; j <= c.n; ++j)
                a0[i][j] = c.range == 0 ? real(gen) : whole(gen) + (i == j ? 4 * c.range : 0);
            b0[i][1] = real(gen);
            b0[i][2] = i;
        }
        TarrayDD aref = a0, bref = b0;
        textbookgaussj(aref, c.n, bref, 2);
        for (int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(threads);
            TarrayDD a = a0, b = b0;
            int error = 0;
            gaussjordan(a, c.n, b, 2, error, threads);
            ASSERT_EQ(error, 0);
            EXPECT_TRUE(samebits(a, aref, c.n, c.n));
            EXPECT_TRUE(samebits(b, bref, c.n, 2));
        }
    }
}

// A threaded run that fails reports once, from the calling thread.
TEST(Gaussjordan, ThreadedFailureReportsOnce) {
    const int n = 60;
    TarrayDD a(n + 1, n + 1), b(n + 1, 2);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            a[i][j] = i == n ? a[1][j] : 1.0 / (i + j); // last row repeats the first
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        Tdialogrecorder rec;
        TarrayDD w = a, v = b;
        int error = 0;
        gaussjordan(w, n, v, 1, error, threads);
        EXPECT_EQ(error, GAUSS_FAILED);
        EXPECT_TRUE(rec.shown().empty());
    }
}

double maxdiff(const TarrayDD &x, const TarrayDD &y, int rows, int cols) {
    double d = 0;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            d = std::max(d, std::fabs(x[i][j] - y[i][j]));
    return d;
}

double maxabs(const TarrayDD &x, int rows, int cols) {
    double d = 0;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            d = std::max(d, std::fabs(x[i][j]));
    return d;
}

TEST(Gausssolve, SolutionsOfAKnownSystem) {
    TarrayDD a = kM, b = kB;
    int error = 0;
    gausssolve(a, 3, b, 2, error);
    EXPECT_EQ(error, 0);
    EXPECT_LT(maxdiff(b, kX, 3, 2), 1e-13);
}

// Random systems of several sizes: the solutions are gaussjordan's to
// roundoff, and every thread count gives the one-thread bits.
TEST(Gausssolve, AgreesWithGaussjordanOnEveryThreadCount) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> real(-1, 1);
    for (int n : {1, 2, 17, 160}) {
        SCOPED_TRACE(n);
        TarrayDD a0(n + 1, n + 1), b0(n + 1, 3);
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j)
                a0[i][j] = real(gen);
            b0[i][1] = real(gen);
            b0[i][2] = 1;
        }
        TarrayDD aj = a0, bj = b0;
        int error = 0;
        gaussjordan(aj, n, bj, 2, error, 1);
        ASSERT_EQ(error, 0);
        TarrayDD one;
        for (int threads : {1, 2, 5}) {
            SCOPED_TRACE(threads);
            TarrayDD a = a0, b = b0;
            gausssolve(a, n, b, 2, error, threads);
            ASSERT_EQ(error, 0);
            EXPECT_LT(maxdiff(b, bj, n, 2), 1e-10 * (1 + maxabs(bj, n, 2)));
            if (threads == 1)
                one = b;
            else
                EXPECT_TRUE(samebits(b, one, n, 2));
        }
    }
}

// The refusals are gaussjordan's: the same systems, the same flag, no dialog.
TEST(Gausssolve, RefusesWhatGaussjordanRefuses) {
    const double nan = std::nan("");
    TarrayDD repeated(41, 41);
    for (int i = 1; i <= 40; ++i)
        for (int j = 1; j <= 40; ++j)
            repeated[i][j] = i == 40 ? repeated[3][j] : 1.0 / (i + j);
    struct Case {
        const char *name;
        TarrayDD a;
        int n;
    };
    const Case cases[] = {
        {"Singular", mat1({{1, 2}, {1, 2}}), 2},
        {"Zero", mat1({{0, 0}, {0, 0}}), 2},
        {"Tiny", mat1({{1e-31, 0}, {0, 1e-31}}), 2},
        {"SingularUpToRounding", mat1({{0.1, 0.7, 0.3}, {0.3, 2.1, 0.9}, {1, 2, 3}}), 3},
        {"NaN", mat1({{nan, nan}, {nan, nan}}), 2},
        {"NaNAndZero", mat1({{nan, 0}, {0, nan}}), 2},
        {"OneNaNRow", mat1({{nan, nan, nan}, {1, 2, 0}, {0, 1, 3}}), 3},
        {"RepeatedRow", repeated, 40},
        {"Regular", kM, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int experror = 0;
        {
            TarrayDD a = c.a, b(c.n + 1, 2);
            gaussjordan(a, c.n, b, 1, experror);
        }
        for (int threads : {1, 3}) {
            SCOPED_TRACE(threads);
            Tdialogrecorder rec;
            TarrayDD a = c.a, b(c.n + 1, 2);
            int error = 0;
            gausssolve(a, c.n, b, 1, error, threads);
            EXPECT_EQ(error, experror);
            EXPECT_TRUE(rec.shown().empty());
        }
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

// invert, on both routes (LAPACK from order 1, and never): the second
// difference matrix tridiag(-1, 2, -1) of order 100, whose inverse is
// min(i,j) (n + 1 - max(i,j)) / (n + 1) (Gregory & Karney, A collection of
// matrices for testing computational algorithms, 1969, matrix 4.14), also
// scaled by 2^600 and 2^-600; and every matrix gaussjordan refuses is
// refused on both, flag only, never a near-singular inverse from LAPACK.
TEST(Invert, BothRoutesGiveTheTextbookInverseAndTheSameRefusals) {
    const int saved = inverselapackmin();
    const int n = 100;
    for (const int route : {1, INT_MAX}) {
        setinverselapackmin(route);
        for (const int k : {0, 600, -600}) {
            SCOPED_TRACE(std::to_string(route) + " scale 2^" + std::to_string(k));
            TarrayDD a(n + 1, n + 1);
            for (int i = 1; i <= n; ++i) {
                a[i][i] = std::ldexp(2.0, k);
                if (i > 1)
                    a[i][i - 1] = a[i - 1][i] = std::ldexp(-1.0, k);
            }
            int error = 0;
            invert(a, n, error);
            ASSERT_EQ(error, 0);
            double worst = 0.0;
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j) {
                    const double exact = std::ldexp(std::min(i, j) * (n + 1.0 - std::max(i, j)) / (n + 1.0), -k);
                    worst = std::max(worst, std::fabs(a[i][j] - exact) / std::fabs(exact));
                }
            EXPECT_LT(worst, 1e-11);
        }
        struct Case {
            const char *name;
            TarrayDD a;
        };
        TarrayDD withinf = hilbert(3);
        withinf[2][2] = std::numeric_limits<double>::infinity();
        const Case refused[] = {
            {"Singular", mat1({{1, 2}, {1, 2}})},
            {"SingularUpToRounding", mat1({{0.1, 0.7, 0.3}, {0.3, 2.1, 0.9}, {1, 2, 3}})},
            {"NaN", mat1({{std::nan(""), std::nan("")}, {std::nan(""), std::nan("")}})},
            {"Zero", mat1({{0, 0}, {0, 0}})},
        };
        for (const Case &c : refused) {
            SCOPED_TRACE(std::to_string(route) + " " + c.name);
            TarrayDD a = c.a;
            int error = 0;
            invert(a, c.a.length() - 1, error);
            EXPECT_EQ(error, GAUSS_FAILED);
        }
        // Hilbert matrices up to where gaussjordan gives up: the same flag on
        // both routes.
        for (int order = 2; order <= 16; ++order) {
            SCOPED_TRACE(std::to_string(route) + " Hilbert " + std::to_string(order));
            TarrayDD a = hilbert(order), b(order + 1, 2), g = hilbert(order);
            int error = 0, gerror = 0;
            invert(a, order, error);
            gaussjordan(g, order, b, 1, gerror);
            EXPECT_EQ(error, gerror);
        }
    }
    setinverselapackmin(saved);
}
