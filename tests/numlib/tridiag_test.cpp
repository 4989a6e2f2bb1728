#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "numlib/tridiag.h"

namespace {

// Selected eigenpairs of the tridiagonal matrix with diagonal dv and
// off-diagonal ev (ev[i] couples rows i and i+1, 0-based), through both routines.
struct Eigenpairs {
    TarrayE w;           // 1..m
    TarrayI ind;         // 1..m
    TarrayE z;           // packed, leading dimension n
    int ierr1 = -99, ierr2 = -99;
};

Eigenpairs solve(const std::vector<double> &dv, const std::vector<double> &ev, int m11, int m) {
    const int n = static_cast<int>(dv.size());
    TarrayE d(n + 1), e(n + 1), e2(n + 1), rv1(n + 1), rv2(n + 1), rv3(n + 1), rv4(n + 1), rv5(n + 1), rv6(n + 1);
    for (int i = 0; i < n; ++i)
        d[i + 1] = dv[i];
    for (int i = 1; i < n; ++i) {
        e[i + 1] = ev[i - 1];
        e2[i + 1] = ev[i - 1] * ev[i - 1];
    }
    Eigenpairs r;
    r.w = TarrayE(n + 1);
    r.ind = TarrayI(n + 1);
    r.z = TarrayE(n * m + 1);
    double eps1 = 0.0, lb = 0.0, ub = 0.0;
    tridiageigvals(n, eps1, d, e, e2, lb, ub, m11, m, r.w, r.ind, r.ierr1, rv4, rv5);
    if (r.ierr1 == 0)
        tridiageigvecs(n, n, d, e, e2, m, r.w, r.ind, r.z, r.ierr2, rv1, rv2, rv3, rv4, rv6);
    return r;
}

// max over the m vectors of |T v - w v| and max |v_r . v_s - delta_rs|.
void checkvectors(const std::vector<double> &dv, const std::vector<double> &ev, const Eigenpairs &r, int m,
                  double tol) {
    const int n = static_cast<int>(dv.size());
    for (int a = 0; a < m; ++a) {
        const double *v = r.z.data() + static_cast<long>(a) * n;
        for (int i = 0; i < n; ++i) {
            double tv = dv[i] * v[i];
            if (i > 0)
                tv += ev[i - 1] * v[i - 1];
            if (i + 1 < n)
                tv += ev[i] * v[i + 1];
            ASSERT_NEAR(tv, r.w[a + 1] * v[i], tol) << "vector " << a + 1 << ", component " << i + 1;
        }
        for (int b = 0; b <= a; ++b) {
            const double *u = r.z.data() + static_cast<long>(b) * n;
            double dot = 0.0;
            for (int i = 0; i < n; ++i)
                dot += u[i] * v[i];
            EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, tol) << a + 1 << " . " << b + 1;
        }
    }
}

} // namespace

// The second-difference matrix (2 on the diagonal, -1 beside it) has the
// eigenvalues 2 - 2 cos(k pi / (n+1)) and eigenvectors sin(i k pi / (n+1)).
TEST(Tridiageig, SecondDifferenceMatrixAnySelection) {
    const int n = 10;
    const std::vector<double> dv(n, 2.0), ev(n - 1, -1.0);
    struct Case {
        int m11, m;
    };
    for (const Case c : {Case{1, 1}, Case{1, 10}, Case{3, 4}, Case{10, 1}, Case{6, 5}}) {
        const Eigenpairs r = solve(dv, ev, c.m11, c.m);
        ASSERT_EQ(r.ierr1, 0) << c.m11 << "," << c.m;
        ASSERT_EQ(r.ierr2, 0) << c.m11 << "," << c.m;
        for (int j = 1; j <= c.m; ++j) {
            const int k = c.m11 + j - 1;
            EXPECT_NEAR(r.w[j], 2.0 - 2.0 * std::cos(k * std::numbers::pi / (n + 1)), 1e-13) << k;
            EXPECT_EQ(r.ind[j], 1);
            const double *v = r.z.data() + static_cast<long>(j - 1) * n;
            const double sign = v[0] > 0 ? 1.0 : -1.0;
            for (int i = 1; i <= n; ++i)
                EXPECT_NEAR(sign * v[i - 1], std::sqrt(2.0 / (n + 1)) * std::sin(i * k * std::numbers::pi / (n + 1)),
                            1e-12)
                    << "k = " << k << ", i = " << i;
        }
    }
}

TEST(Tridiageig, SplitMatrixMergesSubmatricesInOrder) {
    // A zero off-diagonal element splits rows 1-3 from rows 4-6.
    const std::vector<double> dv = {5.0, 1.0, 3.0, 2.0, 4.0, -1.0}, ev = {1.0, 0.5, 0.0, 2.0, 0.25};
    // SciPy 1.10: scipy.linalg.eigh_tridiagonal(d, e, eigvals_only=True)
    const double want[] = {-1.0169327007345776, 0.6625005258952473, 0.7736164315145563,
                           3.0954034944912916,  5.242095979613463,  5.2433162692200215};
    const Eigenpairs r = solve(dv, ev, 1, 6);
    ASSERT_EQ(r.ierr1, 0);
    ASSERT_EQ(r.ierr2, 0);
    for (int j = 1; j <= 6; ++j)
        EXPECT_NEAR(r.w[j], want[j - 1], 1e-13) << j;
    // Submatrix tags: rows 4-6 are submatrix 2 and hold -1.017, 3.095 and 5.243.
    const int tags[] = {2, 1, 2, 1, 1, 2};
    for (int j = 1; j <= 6; ++j)
        EXPECT_EQ(r.ind[j], tags[j - 1]) << j;
    checkvectors(dv, ev, r, 6, 1e-12);
    // Vectors vanish outside their submatrix.
    for (int j = 1; j <= 6; ++j) {
        for (int i = 0; i < 6; ++i) {
            if ((i < 3) != (tags[j - 1] == 1)) {
                EXPECT_EQ(r.z[(j - 1) * 6 + i], 0.0) << j << "," << i;
            }
        }
    }
}

TEST(Tridiageig, WilkinsonCloseEigenvaluesGetOrthogonalVectors) {
    // Wilkinson's W21+: its top eigenvalues agree to 7e-14.
    std::vector<double> dv, ev(20, 1.0);
    for (int i = 0; i < 21; ++i)
        dv.push_back(std::abs(10.0 - i));
    // SciPy 1.10: scipy.linalg.eigh_tridiagonal(abs(10 - arange(21)), ones(20), eigvals_only=True)[15:]
    const double want[] = {8.038941115814271, 8.038941122829023, 9.210678647304919,
                           9.210678647361332, 10.746194182903322, 10.746194182903393};
    const Eigenpairs r = solve(dv, ev, 16, 6);
    ASSERT_EQ(r.ierr1, 0);
    ASSERT_EQ(r.ierr2, 0);
    for (int j = 1; j <= 6; ++j)
        EXPECT_NEAR(r.w[j], want[j - 1], 1e-12) << j;
    checkvectors(dv, ev, r, 6, 1e-10);
}

TEST(Tridiageig, MultipleEigenvalueCannotBeSeparated) {
    // diag(1, 1, 1): no interval holds exactly one eigenvalue below index 2.
    const Eigenpairs r = solve({1.0, 1.0, 1.0}, {0.0, 0.0}, 2, 1);
    EXPECT_EQ(r.ierr1, 3 * 3 + 1);
    const Eigenpairs s = solve({1.0, 1.0, 1.0}, {0.0, 0.0}, 1, 2);
    EXPECT_EQ(s.ierr1, 3 * 3 + 2);
    // All of them is fine: three isolated 1x1 submatrices with vectors e_i.
    const Eigenpairs t = solve({1.0, 1.0, 1.0}, {0.0, 0.0}, 1, 3);
    ASSERT_EQ(t.ierr1, 0);
    ASSERT_EQ(t.ierr2, 0);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(t.w[j], 1.0);
        EXPECT_EQ(t.ind[j], j);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t.z[(j - 1) * 3 + i], i == j - 1 ? 1.0 : 0.0);
    }
}
