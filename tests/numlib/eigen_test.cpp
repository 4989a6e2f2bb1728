#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "linalg_testutil.h"
#include "numlib/eigen.h"
#include "platform/dialogs.h"

using namespace linalgtest;

namespace {

struct EigenCase {
    const char *name;
    TarrayDD a;
    std::vector<double> expected; // descending
    double tol;                   // absolute, on eigenvalues
};

// Reference eigenvalues, descending. NumPy 1.24 numpy.linalg.eigvalsh(A)[::-1]
// unless stated; tolerances are absolute, a few hundred ulps of the norm
// (backward-stable methods cannot do better on the small Hilbert values).
std::vector<EigenCase> eigencases() {
    return {
        // scipy.linalg.hilbert(10)
        {"Hilbert10", hilbert(10),
         {1.7519196702651780e+00, 3.4292954848350915e-01, 3.5741816271639262e-02, 2.5308907686701380e-03,
          1.2874961427640608e-04, 4.7296892931779470e-06, 1.2289677387770479e-07, 2.1474388258333739e-09,
          2.2667458122660032e-11, 1.0932017088081591e-13},
         1e-14},
        {"Symmetric4",
         mat1({{4, 1, -2, 2}, {1, 2, 0, 1}, {-2, 0, 3, -2}, {2, 1, -2, -1}}),
         {6.844621107234965, 2.2685314064312423, 1.0843644637732166, -2.1975169774394243},
         1e-13},
        // Repeated eigenvalue: 1 twice.
        {"Repeated", mat1({{2, 1, 1}, {1, 2, 1}, {1, 1, 2}}), {4, 1, 1}, 1e-14},
        // Rank one: [[1,1],[1,1]] has eigenvalues 2 and 0.
        {"AllEqual", mat1({{1, 1}, {1, 1}}), {2, 0}, 1e-15},
        {"OneByOne", mat1({{-3.5}}), {-3.5}, 0.0},
        {"Zero", TarrayDD(4, 4), {0, 0, 0}, 0.0},
        {"Diagonal", mat1({{1, 0, 0}, {0, -2, 0}, {0, 0, 5}}), {5, 1, -2}, 0.0},
        // Symmetric4 times 1e-30 (a covariance of tiny values): the values
        // scale with it; no threshold may be absolute.
        {"Symmetric4Tiny",
         mat1({{4e-30, 1e-30, -2e-30, 2e-30}, {1e-30, 2e-30, 0, 1e-30}, {-2e-30, 0, 3e-30, -2e-30},
               {2e-30, 1e-30, -2e-30, -1e-30}}),
         {6.844621107234965e-30, 2.2685314064312423e-30, 1.0843644637732166e-30, -2.1975169774394243e-30},
         1e-43},
    };
}

enum class Method { ql, jacobi };

class EigenMethods : public ::testing::TestWithParam<Method> {};

// Both methods on every case: sorted values against the reference, A V = V D
// and V^T V = I to rounding, and no dialog.
TEST_P(EigenMethods, ValuesVectorsAndResiduals) {
    for (const EigenCase &c : eigencases()) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        const int n = c.a.length() - 1;
        TarrayDD a = c.a;
        TarrayE d(n + 1);
        TarrayDD v(n + 1, n + 1);
        if (GetParam() == Method::ql) {
            int error = 0;
            symeigen(a, n, d, v, error);
            EXPECT_EQ(error, 0);
        } else {
            int nrot = -1;
            jacobieigen(a, n, d, v, nrot);
            EXPECT_GE(nrot, 0);
        }
        sorteigen(d, v, n);
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR(d[i], c.expected[static_cast<std::size_t>(i - 1)], c.tol) << "eigenvalue " << i;
        // Jacobi leaves an off-diagonal element below 6e-10 |d| unrotated
        // (from the fifth sweep), which bounds its residual.
        EXPECT_LT(eigenresidual(c.a, d, v, n), GetParam() == Method::ql ? 1.6e-13 : 1e-9);
        EXPECT_LT(orthoresidual(v, n, n), 1e-14);
        EXPECT_TRUE(rec.errors().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Both, EigenMethods, ::testing::Values(Method::ql, Method::jacobi));

// Eigenvectors against NumPy, up to sign.
TEST(Symeigen, VectorsMatchNumpyUpToSign) {
    // NumPy 1.24: w, v = numpy.linalg.eigh(S); v[:, ::-1]
    const TarrayDD expected = mat1({{-0.7180459594506796, -0.20171109662094233, -0.6422600067660328, -0.17670517062447652},
                                    {-0.2211529881551807, -0.7894499124874399, 0.5441878481946866, -0.17810046990630077},
                                    {0.5573513771375096, -0.5796341693167878, -0.5202218509386148, 0.28766803431970117},
                                    {-0.3533564748939929, -0.01028099868633059, 0.14398227457619123, 0.9242849167461132}});
    for (Method method : {Method::ql, Method::jacobi}) {
        TarrayDD a = mat1({{4, 1, -2, 2}, {1, 2, 0, 1}, {-2, 0, 3, -2}, {2, 1, -2, -1}});
        TarrayE d(5);
        TarrayDD v(5, 5);
        int flag = 0;
        if (method == Method::ql)
            symeigen(a, 4, d, v, flag);
        else
            jacobieigen(a, 4, d, v, flag);
        sorteigen(d, v, 4);
        for (int j = 1; j <= 4; ++j)
            EXPECT_LT(columndiffuptosign(v, expected, 4, j), 1e-13) << "column " << j;
    }
}

TEST(Symeigen, OneByOneGivesTheElementAndUnitVector) {
    TarrayDD a = mat1({{7.25}});
    TarrayE d;
    TarrayDD z(2, 2);
    int error = 0;
    symeigen(a, 1, d, z, error);
    ASSERT_EQ(d.length(), 2);
    EXPECT_EQ(d[1], 7.25);
    EXPECT_EQ(z[1][1], 1.0);
    EXPECT_EQ(error, 0);
}

// Only the lower triangle is read; a matrix that is tridiagonal from the start
// goes straight to the QL step with the identity.
TEST(Tridiagql, TridiagonalMatrixFromTheIdentity) {
    // Second-difference matrix of order 5: eigenvalues 2 - 2 cos(k pi / 6).
    const int n = 5;
    TarrayE d(n + 1), e(n + 1);
    TarrayDD z(n + 1, n + 1);
    for (int i = 1; i <= n; ++i) {
        d[i] = 2.0;
        e[i] = i == 1 ? 0.0 : -1.0;
        z[i][i] = 1.0;
    }
    int error = 0;
    tridiagql(d, e, n, z, error);
    EXPECT_EQ(error, 0);
    sorteigen(d, z, n);
    for (int k = 1; k <= n; ++k)
        EXPECT_NEAR(d[k], 2.0 - 2.0 * std::cos((n + 1 - k) * M_PI / (n + 1)), 1e-14);
    EXPECT_LT(orthoresidual(z, n, n), 1e-14);
}

// A NaN never deflates: the QL iteration gives up with its dialog, and the
// failure now reaches symeigen's caller as a flag.
TEST(Symeigen, NonConvergenceSetsTheFlagSilently) {
    Tdialogrecorder rec;
    TarrayDD a = mat1({{1, 2, 3}, {2, std::nan(""), 1}, {3, 1, 0}});
    TarrayE d;
    TarrayDD z(4, 4);
    int error = 0;
    symeigen(a, 3, d, z, error);
    EXPECT_EQ(error, EIGEN_FAILED);
    EXPECT_TRUE(rec.shown().empty());
}

TEST(Jacobieigen, DiagonalReturnsAfterTheFirstSumUnrotated) {
    TarrayDD a = mat1({{3, 0, 0}, {0, 1, 0}, {0, 0, 2}});
    TarrayE d(4);
    TarrayDD v(4, 4);
    int nrot = -1;
    int pumped = 0;
    jacobieigen(a, 3, d, v, nrot, Trunhooks{[&](int) { return ++pumped > 0; }, {}, {}});
    EXPECT_EQ(nrot, 0);
    EXPECT_EQ(pumped, 1);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(v[i][j], i == j ? 1.0 : 0.0);
    EXPECT_EQ(d[1], 3.0);
    EXPECT_EQ(d[2], 1.0);
    EXPECT_EQ(d[3], 2.0);
}

// Only the strict upper triangle is read: the lower triangle and diagonal of a
// survive, and a lower triangle of garbage does not matter.
TEST(Jacobieigen, ReadsTheUpperTriangleOnlyAndPumpsOncePerSweep) {
    TarrayDD a = mat1({{4, 1, -2, 2}, {99, 2, 0, 1}, {99, 99, 3, -2}, {99, 99, 99, -1}});
    TarrayE d(5);
    TarrayDD v(5, 5);
    int nrot = 0, pumped = 0;
    jacobieigen(a, 4, d, v, nrot, Trunhooks{[&](int) { return ++pumped > 0; }, {}, {}});
    sorteigen(d, v, 4);
    EXPECT_NEAR(d[1], 6.844621107234965, 1e-13);
    EXPECT_NEAR(d[4], -2.1975169774394243, 1e-13);
    EXPECT_EQ(a[2][1], 99.0);
    EXPECT_EQ(a[3][3], 3.0);
    EXPECT_EQ(a[1][2], 0.0);
    EXPECT_GE(pumped, 2); // at least one rotating sweep and the sweep that finds sm = 0
    EXPECT_LE(pumped, 10);
}

TEST(Jacobieigen, EmptyMatrixIsDegenerateAndTouchesNothing) {
    Tdialogrecorder rec;
    TarrayDD a(1, 1);
    TarrayE d = vec1({42});
    TarrayDD v(2, 2);
    v[1][1] = 7;
    int nrot = 13;
    EXPECT_FALSE(jacobieigen(a, 0, d, v, nrot));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(d[1], 42.0);
    EXPECT_EQ(v[1][1], 7.0);
    EXPECT_EQ(nrot, 13);
}

TEST(Jacobieigen, NonConvergenceIsReturnedSilently) {
    Tdialogrecorder rec;
    TarrayDD a = mat1({{1, std::nan("")}, {std::nan(""), 2}});
    TarrayE d(3);
    TarrayDD v(3, 3);
    int nrot = 0;
    EXPECT_FALSE(jacobieigen(a, 2, d, v, nrot));
    EXPECT_TRUE(rec.shown().empty());
    TarrayDD b = mat1({{2, 1}, {1, 2}});
    EXPECT_TRUE(jacobieigen(b, 2, d, v, nrot));
}

TEST(Sorteigen, DescendingSignedTiesTakeTheHighestIndexFirst) {
    struct Case {
        std::vector<double> d;
        std::vector<double> sorted;
        std::vector<int> origin; // original column now in place i
    };
    const Case cases[] = {
        {{3, 5, 5}, {5, 5, 3}, {3, 2, 1}},
        {{-1, 0.5, -3}, {0.5, -1, -3}, {2, 1, 3}},
        {{9, 4, 1}, {9, 4, 1}, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        const int n = static_cast<int>(c.d.size());
        TarrayE d(n + 1);
        TarrayDD z(n + 1, n + 1);
        TarrayDD z2(3, n + 1); // a second matrix with m = 2 rows
        for (int i = 1; i <= n; ++i) {
            d[i] = c.d[static_cast<std::size_t>(i - 1)];
            for (int r = 1; r <= n; ++r)
                z[r][i] = 10 * i + r; // column i tagged by 10 i
            z2[1][i] = -i;
            z2[2][i] = -10 * i;
        }
        TarrayE d2 = d;
        sorteigen(d, z, n);
        TarrayDD zz = z;
        sorteigen2(d2, zz, z2, n, 2);
        for (int i = 1; i <= n; ++i) {
            const int o = c.origin[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(d[i], c.sorted[static_cast<std::size_t>(i - 1)]);
            EXPECT_EQ(d2[i], d[i]);
            EXPECT_EQ(z[1][i], 10 * o + 1);
            EXPECT_EQ(z[n][i], 10 * o + n);
            EXPECT_EQ(z2[1][i], -o);
            EXPECT_EQ(z2[2][i], -10 * o);
        }
    }
}

// Large matrices may go to LAPACK; both routes must give the same sorted
// values and the same vectors up to sign. The crossover is forced both ways.
TEST(Symeigen, LapackAndOwnRoutesAgree) {
    const int n = 120;
    const TarrayDD a0 = randommatrix(n, n, 7, true);
    const int saved = symeigenlapackmin();
    TarrayE d1, d2;
    TarrayDD z1(n + 1, n + 1), z2(n + 1, n + 1);
    int e1 = 0, e2 = 0;
    setsymeigenlapackmin(std::numeric_limits<int>::max());
    TarrayDD a = a0;
    symeigen(a, n, d1, z1, e1);
    setsymeigenlapackmin(1);
    a = a0;
    symeigen(a, n, d2, z2, e2);
    setsymeigenlapackmin(saved);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    EXPECT_LT(eigenresidual(a0, d2, z2, n), 1e-12);
    EXPECT_LT(orthoresidual(z2, n, n), 1e-12);
    sorteigen(d1, z1, n);
    sorteigen(d2, z2, n);
    double gap = 1e300;
    for (int i = 1; i < n; ++i)
        gap = std::fmin(gap, d1[i] - d1[i + 1]);
    ASSERT_GT(gap, 1e-4); // distinct values, so the vectors are unique up to sign
    for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(d1[i], d2[i], 1e-12);
        EXPECT_LT(columndiffuptosign(z1, z2, n, i), 1e-9);
    }
}

// The leading vectors alone, by both routes, against the full decomposition:
// every eigenvalue, descending, and the k vectors up to sign; the reference
// cases (a repeated value, a zero matrix) keep their eigenvalues.
TEST(Symeigenleading, AgreesWithTheFullDecomposition) {
    const int n = 120, k = 7;
    const TarrayDD a0 = randommatrix(n, n, 11, true);
    TarrayE dfull;
    TarrayDD zfull(n + 1, n + 1);
    int e = 0;
    TarrayDD a = a0;
    symeigen(a, n, dfull, zfull, e);
    sorteigen(dfull, zfull, n);
    const int saved = symeigenlapackmin();
    for (int lapackmin : {std::numeric_limits<int>::max(), 1}) {
        setsymeigenlapackmin(lapackmin);
        TarrayE d;
        TarrayDD z(n + 1, k + 1);
        int error = 0;
        a = a0;
        symeigenleading(a, n, k, d, z, error);
        EXPECT_EQ(error, 0);
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR(d[i], dfull[i], 1e-12) << lapackmin << " " << i;
        for (int j = 1; j <= k; ++j)
            EXPECT_LT(columndiffuptosign(z, zfull, n, j), 1e-9) << lapackmin << " " << j;
        for (const EigenCase &c : eigencases()) {
            const int m = c.a.length() - 1;
            TarrayDD b = c.a;
            TarrayE dc;
            TarrayDD zc(m + 1, 2);
            int err = 0;
            symeigenleading(b, m, 1, dc, zc, err);
            EXPECT_EQ(err, 0);
            for (int i = 1; i <= static_cast<int>(c.expected.size()); ++i)
                EXPECT_NEAR(dc[i], c.expected[static_cast<std::size_t>(i - 1)], c.tol + 1e-14) << c.name;
        }
    }
    setsymeigenlapackmin(saved);
}

} // namespace

namespace {

// The min(i, j) matrix of order n has the eigenvalues
// 1 / (4 sin^2((2k - 1) pi / (4n + 2))), k = 1..n (Gregory and Karney, A
// Collection of Matrices for Testing Computational Algorithms, 1969).
// Through the LAPACK road with a pacer (the stepwise decomposition CABFAC
// takes) and without, in units that put the matrix far from 1: a
// covariance of values in kilometres given in millimetres, and the other
// way round. Every value is the closed form's times the unit, the vectors
// are orthonormal and decompose the matrix; the pacer is asked at every
// step (its clock moves a second a reading) and says go on.
TEST(Symeigen, MinMatrixInAwkwardUnitsGivesItsClosedFormThroughThePacedRoad) {
    const int n = 150;
    const double pi = std::acos(-1.0);
    const int saved = symeigenlapackmin();
    setsymeigenlapackmin(1);
    for (const double unit : {1e-12, 1.0, 1e12}) {
        for (const bool paced : {false, true}) {
            SCOPED_TRACE(std::to_string(unit) + (paced ? " paced" : " whole"));
            TarrayDD a(n + 1, n + 1);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    a[i][j] = unit * std::min(i, j);
            const TarrayDD a0 = a;
            TarrayE d;
            TarrayDD z(n + 1, n + 1);
            int error = 0;
            double clock = 0;
            long asked = 0;
            Trunhooks hooks;
            hooks.clock = [&clock] { return clock += 1.0; };
            hooks.progress = [&asked](int) { return ++asked > 0; };
            Tpacer pacer(hooks);
            symeigen(a, n, d, z, error, paced ? &pacer : nullptr);
            ASSERT_EQ(error, 0);
            EXPECT_EQ(asked > 0, paced);
            sorteigen(d, z, n);
            for (int k = 1; k <= n; ++k) {
                const double s = std::sin((2 * k - 1) * pi / (4 * n + 2));
                EXPECT_NEAR(d[k], unit / (4 * s * s), 1e-13 * d[1]) << k;
            }
            EXPECT_LT(eigenresidual(a0, d, z, n), 1e-12 * d[1]);
            EXPECT_LT(orthoresidual(z, n, n), 1e-12);
        }
    }
    setsymeigenlapackmin(saved);
}

} // namespace
