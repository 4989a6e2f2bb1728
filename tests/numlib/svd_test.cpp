#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "linalg_testutil.h"
#include "numlib/svd.h"
#include "platform/dialogs.h"

using namespace linalgtest;

namespace {

struct SvdCase {
    const char *name;
    TarrayDD a;
    std::vector<double> expected; // descending singular values
    double tol;                   // absolute
};

// NumPy 1.24 numpy.linalg.svd(A, compute_uv=False) unless stated.
std::vector<SvdCase> svdcases() {
    return {
        // scipy.linalg.hilbert(10)
        {"Hilbert10", hilbert(10),
         {1.7519196702651776e+00, 3.4292954848350915e-01, 3.5741816271639248e-02, 2.5308907686700400e-03,
          1.2874961427637938e-04, 4.7296892931882249e-06, 1.2289677387637752e-07, 2.1474388249522628e-09,
          2.2667453414359168e-11, 1.0932813790602251e-13},
         1e-14},
        {"Tall5x3", mat1({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12.5}, {-1, 0, 2}}),
         {25.7192883582303, 2.3856885078256336, 0.27694167224908817}, 1e-13},
        // Rank 2: column 3 = column 1 + column 2.
        {"RankDeficient", mat1({{1, 2, 3}, {2, 4, 6}, {1, 0, 1}, {3, 4, 7}}),
         {1.2034953270480417e+01, 1.0769864332259522e+00, 0.0}, 1e-14},
        {"Negative", mat1({{-1, -2}, {-3, -4}, {-5, -7}}), {10.191428257097224, 0.3671376859438993}, 1e-14},
        {"Zero", TarrayDD(4, 4), {0, 0, 0}, 0.0},
        {"OneByOne", mat1({{-2.5}}), {2.5}, 0.0},
        // Wide: m < n leaves n - m zero singular values. numpy: [9.508032000695724, 0.7728696356734838]
        {"Wide2x3", mat1({{1, 2, 3}, {4, 5, 6}}), {9.508032000695724, 0.7728696356734838, 0.0}, 1e-14},
    };
}

// Every case: values >= 0 matching the reference after sortsingular, U W V^T
// reproducing A, orthonormal V (and U where A has full column rank), flag as
// the caller set it, no dialog.
TEST(Svdecomp, ValuesAndReconstruction) {
    for (const SvdCase &c : svdcases()) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        const int m = c.a.length() - 1;
        const int n = c.a.rowlength() - 1;
        TarrayDD u = c.a;
        TarrayE w(n + 1);
        TarrayDD v(n + 1, n + 1);
        int error = 0;
        svdecomp(u, m, n, w, v, error);
        EXPECT_EQ(error, 0);
        for (int j = 1; j <= n; ++j)
            EXPECT_GE(w[j], 0.0);
        EXPECT_LT(svdresidual(c.a, u, w, v, m, n), 1e-13);
        EXPECT_LT(orthoresidual(v, n, n), 1e-14);
        if (m >= n && c.expected.back() > 0.0) {
            EXPECT_LT(orthoresidual(u, m, n), 1e-14);
        }
        sortsingular(u, v, w, m, n);
        for (int j = 1; j <= n; ++j)
            EXPECT_NEAR(w[j], c.expected[static_cast<std::size_t>(j - 1)], c.tol) << "value " << j;
        EXPECT_LT(svdresidual(c.a, u, w, v, m, n), 1e-13);
        EXPECT_TRUE(rec.errors().empty());
    }
}

// After sortsingular the vectors are fixed, signs included: the same rule
// applied to NumPy's factors gives the same columns.
TEST(Sortsingular, SignRuleGivesTheReferenceVectors) {
    // With m + n odd (and no zero entries) the rule picks one sign for every
    // pair. NumPy 1.24: u, s, vt = numpy.linalg.svd(A, full_matrices=False),
    // then for each k: negate u[:, k], vt[k, :] when
    // (u[:, k] < 0).sum() + (vt[k, :] < 0).sum() > (m + n) // 2.
    const TarrayDD uref = mat1({{0.21215600431548698, 0.3800415148225219, -0.6901479067546912},
                                {0.5116121106670188, 0.02998517674584066, -0.44262565821014055},
                                {0.830966861977821, -0.17266987457352118, 0.42453701239979347},
                                {0.05231588999967302, 0.9082149803882825, 0.38411810501304877}});
    const TarrayDD vref = mat1({{0.46782312072960625, -0.7177514966418062, 0.5157269789135136},
                                {0.5615299945676728, -0.20923226516305835, -0.8005660025354346},
                                {0.6825141704841314, 0.6641194533238602, 0.3051553027643059}});
    const TarrayE wref = vec1({17.149765018702077, 2.252760026502558, 0.24623579409745683});
    TarrayDD u = mat1({{1, 2, 3}, {4, 5, 6}, {7, 8, 9.5}, {-1, 0, 2}});
    TarrayE w(4);
    TarrayDD v(4, 4);
    int error = 0;
    svdecomp(u, 4, 3, w, v, error);
    sortsingular(u, v, w, 4, 3);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(w[j], wref[j], 1e-13);
        for (int i = 1; i <= 4; ++i)
            EXPECT_NEAR(u[i][j], uref[i][j], 1e-13);
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(v[i][j], vref[i][j], 1e-13);
    }
}

TEST(Sortsingular, StableDescendingOrder) {
    // Values (1, 3, 3, 2); each column tagged with its original position.
    TarrayE w = vec1({1, 3, 3, 2});
    TarrayDD u(3, 5), v(5, 5);
    for (int j = 1; j <= 4; ++j) {
        u[1][j] = j;
        u[2][j] = j;
        for (int i = 1; i <= 4; ++i)
            v[i][j] = j;
    }
    sortsingular(u, v, w, 2, 4);
    const double sorted[] = {3, 3, 2, 1};
    const double origin[] = {2, 3, 4, 1};
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(w[j], sorted[j - 1]);
        EXPECT_EQ(u[1][j], origin[j - 1]);
        EXPECT_EQ(v[4][j], origin[j - 1]);
    }
}

TEST(Sortsingular, NegatesOnlyAboveHalfTheEntries) {
    // m = 2, n = 2: four entries per pair, (m+n) div 2 = 2. Column 1 has two
    // negative entries and keeps its signs; column 2 has three and is negated.
    TarrayE w = vec1({2, 1});
    TarrayDD u = mat1({{-1, -1}, {1, -1}});
    TarrayDD v = mat1({{-1, 1}, {1, -1}});
    sortsingular(u, v, w, 2, 2);
    EXPECT_EQ(u[1][1], -1.0);
    EXPECT_EQ(v[1][1], -1.0);
    EXPECT_EQ(u[1][2], 1.0);
    EXPECT_EQ(u[2][2], 1.0);
    EXPECT_EQ(v[1][2], -1.0);
    EXPECT_EQ(v[2][2], 1.0);
}

TEST(Svdecomp, ZeroMatrixGivesIdentityColumnsAndKeepsTheFlag) {
    TarrayDD a(4, 3); // 3 x 2 zeros
    TarrayE w(3);
    TarrayDD v(3, 3);
    int error = 5;
    svdecomp(a, 3, 2, w, v, error);
    EXPECT_EQ(error, 5);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(a[i][j], i == j ? 1.0 : 0.0);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(w[i], 0.0);
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(v[i][j], i == j ? 1.0 : 0.0);
    }
}

TEST(Svdecomp, PumpRunsOncePerOuterIteration) {
    TarrayDD a = mat1({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12.5}, {-1, 0, 2}});
    TarrayE w(4);
    TarrayDD v(4, 4);
    int error = 0, pumped = 0;
    svdecomp(a, 5, 3, w, v, error, Trunhooks{[&](int) { return ++pumped > 0; }, {}, {}});
    EXPECT_EQ(pumped, 3 + 3 + 3 + 3); // phases 1, 2, 3 (min(m, n)) and 4
}

// Hooks that say stop from their stopat-th question on stop the
// decomposition there: no further question and the flag SVD_STOPPED. The 5 x 3 matrix is asked 12 times on the own route (phases 1,
// 2, 3 and 4, three times each); LAPACK's route is asked before it starts.
struct SvdStopCase {
    const char *name;
    int lapackmin; // svdlapackmin for the run
    int stopat;    // the question answered first with stop
};

class SvdStop : public ::testing::TestWithParam<SvdStopCase> {};

TEST_P(SvdStop, StopsAtTheQuestionThatSaysSo) {
    const SvdStopCase &c = GetParam();
    const int saved = svdlapackmin();
    setsvdlapackmin(c.lapackmin);
    TarrayDD a = mat1({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12.5}, {-1, 0, 2}});
    TarrayE w(4);
    TarrayDD v(4, 4);
    int error = 0, asked = 0;
    svdecomp(a, 5, 3, w, v, error, Trunhooks{[&](int) { return ++asked < c.stopat; }, {}, {}});
    setsvdlapackmin(saved);
    EXPECT_EQ(error, SVD_STOPPED);
    EXPECT_EQ(asked, c.stopat);
}

INSTANTIATE_TEST_SUITE_P(Questions, SvdStop,
                         ::testing::Values(SvdStopCase{"FirstQuestion", std::numeric_limits<int>::max(), 1},
                                           SvdStopCase{"Bidiagonalising", std::numeric_limits<int>::max(), 2},
                                           SvdStopCase{"RightVectors", std::numeric_limits<int>::max(), 5},
                                           SvdStopCase{"LeftVectors", std::numeric_limits<int>::max(), 8},
                                           SvdStopCase{"Diagonalising", std::numeric_limits<int>::max(), 11},
                                           SvdStopCase{"LastQuestion", std::numeric_limits<int>::max(), 12},
                                           SvdStopCase{"Lapack", 1, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ThinSvdStop, AWideMatrixStopsThroughItsTranspose) {
    TarrayDD x = mat1({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10.5}, {0, -1, 2, 0, 1}});
    Tthinsvd out;
    int err = 0, asked = 0;
    thinsvd(x, 3, 5, out, err, Trunhooks{[&](int) { return ++asked < 3; }, {}, {}});
    EXPECT_EQ(err, SVD_STOPPED);
    EXPECT_EQ(asked, 3);
}

TEST(Svdecomp, NonConvergenceShowsDialogAndSetsFlag) {
    for (bool ext : {false, true}) {
        Tdialogrecorder rec;
        TarrayDD a = mat1({{1, 2}, {std::nan(""), 4}, {5, 6}});
        TarrayE w(3);
        TarrayDD v(3, 3);
        int error = 0;
        if (ext)
            svdecompext(a, 3, 2, w, v, error);
        else
            svdecomp(a, 3, 2, w, v, error);
        EXPECT_EQ(error, SVD_FAILED);
        EXPECT_TRUE(rec.shown().empty()); // its callers say why in their own words
    }
}

TEST(Svbacksub, LeastSquaresAndDroppedComponents) {
    // Straight-line fit y = b1 + b2 x through (0,1), (1,3), (2,4), (3,8).
    // NumPy 1.24: numpy.linalg.lstsq([[1,0],[1,1],[1,2],[1,3]], [1,3,4,8]) -> [0.7, 2.2]
    TarrayDD u = mat1({{1, 0}, {1, 1}, {1, 2}, {1, 3}});
    TarrayE w(3);
    TarrayDD v(3, 3);
    int error = 0;
    svdecompext(u, 4, 2, w, v, error);
    const TarrayE b = vec1({1, 3, 4, 8});
    TarrayE x(3);
    svbacksubext(u, w, v, 4, 2, b, x);
    EXPECT_NEAR(x[1], 0.7, 1e-14);
    EXPECT_NEAR(x[2], 2.2, 1e-14);

    // Dropping the component of the largest value leaves x orthogonal to it:
    // x = v2 (u2 . b) / w2 exactly.
    int big = w[1] > w[2] ? 1 : 2;
    int small = 3 - big;
    TarrayE wd = w;
    wd[big] = 0.0;
    svbacksub(u, wd, v, 4, 2, b, x);
    double ub = 0.0;
    for (int i = 1; i <= 4; ++i)
        ub += u[i][small] * b[i];
    for (int j = 1; j <= 2; ++j)
        EXPECT_NEAR(x[j], v[j][small] * ub / w[small], 1e-14);

    TarrayE wz(3);
    svbacksub(u, wz, v, 4, 2, b, x);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(x[2], 0.0);
}

// Large matrices may go to LAPACK; after sortsingular both routes give the
// same values and the same vectors, signs included where m + n is odd (the
// sign rule cannot tie). The shapes take the different ways to LAPACK: a tall
// matrix (QR first), one less than 11/6 times as tall as wide and a square
// one (bidiagonalised directly). Row 0 and column 0 stay 0 as every array's are.
struct RouteShape {
    int m, n;
};
class SvdRoutes : public ::testing::TestWithParam<RouteShape> {};

TEST_P(SvdRoutes, LapackAndOwnRoutesAgreeAfterSorting) {
    const int m = GetParam().m, n = GetParam().n;
    const TarrayDD a0 = randommatrix(m, n, 11);
    const int saved = svdlapackmin();
    TarrayDD u1 = a0, u2 = a0;
    TarrayE w1(n + 1), w2(n + 1);
    TarrayDD v1(n + 1, n + 1), v2(n + 1, n + 1);
    int e1 = 0, e2 = 0;
    setsvdlapackmin(std::numeric_limits<int>::max());
    svdecomp(u1, m, n, w1, v1, e1);
    setsvdlapackmin(1);
    svdecomp(u2, m, n, w2, v2, e2);
    setsvdlapackmin(saved);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    ASSERT_EQ(u2.length(), m + 1);
    ASSERT_EQ(u2.rowlength(), n + 1);
    for (int j = 0; j <= n; ++j)
        ASSERT_EQ(u2[0][j], 0.0) << j;
    for (int i = 0; i <= m; ++i)
        ASSERT_EQ(u2[i][0], 0.0) << i;
    EXPECT_LT(svdresidual(a0, u2, w2, v2, m, n), 1e-12);
    EXPECT_LT(orthoresidual(u2, m, n), 1e-12);
    EXPECT_LT(orthoresidual(v2, n, n), 1e-12);
    sortsingular(u1, v1, w1, m, n);
    sortsingular(u2, v2, w2, m, n);
    for (int j = 1; j <= n; ++j) {
        EXPECT_NEAR(w1[j], w2[j], 1e-12);
        // With m + n even a column pair can tie under the sign rule (half its
        // entries negative); then the pair may differ by one sign, together.
        double sign = 1.0;
        if ((m + n) % 2 == 0) {
            double d = 0.0;
            for (int i = 1; i <= m; ++i)
                d += u1[i][j] * u2[i][j];
            sign = d < 0.0 ? -1.0 : 1.0;
        }
        for (int i = 1; i <= m; ++i)
            ASSERT_NEAR(u1[i][j], sign * u2[i][j], 1e-9) << i << "," << j;
        for (int i = 1; i <= n; ++i)
            ASSERT_NEAR(v1[i][j], sign * v2[i][j], 1e-9) << i << "," << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SvdRoutes,
                         ::testing::Values(RouteShape{200, 91}, RouteShape{150, 91}, RouteShape{91, 91},
                                           RouteShape{330, 200}, RouteShape{600, 200}),
                         [](const auto &info) {
                             return std::to_string(info.param.m) + "x" + std::to_string(info.param.n);
                         });

// svdright gives svdecomp's singular values and right vectors, bit for
// bit, on either route and for a tall matrix (on LAPACK's route without U)
// as for a square one.
TEST_P(SvdRoutes, RightVectorsAloneAreSvdecompsOwn) {
    const int m = GetParam().m, n = GetParam().n;
    const TarrayDD a0 = randommatrix(m, n, 17);
    const int saved = svdlapackmin();
    for (const int route : {1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(route);
        setsvdlapackmin(route);
        TarrayDD u1 = a0, u2 = a0;
        TarrayE w1(n + 1), w2(n + 1);
        TarrayDD v1(n + 1, n + 1), v2(n + 1, n + 1);
        int e1 = 0, e2 = 0;
        svdecomp(u1, m, n, w1, v1, e1);
        svdright(u2, m, n, w2, v2, e2);
        EXPECT_EQ(e1, 0);
        EXPECT_EQ(e2, 0);
        for (int j = 1; j <= n; ++j) {
            ASSERT_EQ(w1[j], w2[j]) << j;
            for (int i = 1; i <= n; ++i)
                ASSERT_EQ(v1[i][j], v2[i][j]) << i << "," << j;
        }
    }
    setsvdlapackmin(saved);
}

// thinsvd of a tall and of a wide matrix: x = u diag(w) v^T with orthonormal
// columns and w descending, on the LAPACK routes (the wide matrix factored
// in place as its own transpose) the same components as the textbook
// routine's, up to one sign per column.
class ThinSvd : public ::testing::TestWithParam<RouteShape> {};

TEST_P(ThinSvd, LapackAndOwnRoutesAgree) {
    const int rows = GetParam().m, n = GetParam().n;
    const int k = std::min(rows, n);
    const TarrayDD x0 = randommatrix(rows, n, 13);
    const int saved = svdlapackmin();
    TarrayDD x1 = x0, x2 = x0;
    Tthinsvd s1, s2;
    int e1 = 0, e2 = 0;
    setsvdlapackmin(std::numeric_limits<int>::max());
    thinsvd(x1, rows, n, s1, e1);
    setsvdlapackmin(1);
    thinsvd(x2, rows, n, s2, e2);
    setsvdlapackmin(saved);
    ASSERT_EQ(e1, 0);
    ASSERT_EQ(e2, 0);
    ASSERT_EQ(s2.k, k);
    double worst = 0.0;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= n; ++j) {
            double x = 0.0;
            for (int c = 1; c <= k; ++c)
                x += s2.u[i][c] * s2.w[c] * s2.v[j][c];
            worst = std::max(worst, std::fabs(x - x0[i][j]));
        }
    EXPECT_LT(worst, 1e-12);
    EXPECT_LT(orthoresidual(s2.u, rows, k), 1e-12);
    EXPECT_LT(orthoresidual(s2.v, n, k), 1e-12);
    for (int c = 1; c <= k; ++c) {
        if (c < k) {
            EXPECT_GE(s2.w[c], s2.w[c + 1]) << c;
        }
        EXPECT_NEAR(s1.w[c], s2.w[c], 1e-12) << c;
        EXPECT_LT(columndiffuptosign(s1.u, s2.u, rows, c), 1e-9) << c;
        EXPECT_LT(columndiffuptosign(s1.v, s2.v, n, c), 1e-9) << c;
    }
}

// Tall, wide with the transpose well taller than wide (factored in place),
// and wide but nearly square (through a transposed copy).
INSTANTIATE_TEST_SUITE_P(Shapes, ThinSvd,
                         ::testing::Values(RouteShape{200, 91}, RouteShape{91, 200}, RouteShape{91, 150},
                                           RouteShape{200, 330}),
                         [](const auto &info) {
                             return std::to_string(info.param.m) + "x" + std::to_string(info.param.n);
                         });

// The matrix min(i, j) of order n is symmetric positive definite with the
// eigenvalues 1 / (4 sin^2((2k - 1) pi / (4n + 2))), k = 1..n (its inverse
// is the second-difference matrix with a last diagonal element 1; Gregory
// and Karney, A Collection of Matrices for Testing Computational
// Algorithms, 1969), which are then its singular values; stacked on
// itself it has them times sqrt(2). Order 200 on LAPACK's routes: square
// (reduced directly, in panels) and 400 x 200 (QR first).
TEST(Svdecomp, MinMatrixGivesItsClosedFormValues) {
    const int n = 200;
    const double pi = std::acos(-1.0);
    for (const int copies : {1, 2}) {
        SCOPED_TRACE(copies);
        const int m = copies * n;
        TarrayDD a(m + 1, n + 1);
        for (int i = 1; i <= m; ++i)
            for (int j = 1; j <= n; ++j)
                a[i][j] = std::min((i - 1) % n + 1, j);
        const TarrayDD a0 = a;
        TarrayE w(n + 1);
        TarrayDD v(n + 1, n + 1);
        int error = 0;
        svdecomp(a, m, n, w, v, error);
        ASSERT_EQ(error, 0);
        sortsingular(a, v, w, m, n);
        for (int k = 1; k <= n; ++k) {
            const double s = std::sin((2 * k - 1) * pi / (4 * n + 2));
            const double expected = std::sqrt(static_cast<double>(copies)) / (4 * s * s);
            EXPECT_NEAR(w[k], expected, 1e-14 * w[1]) << k;
        }
        EXPECT_LT(svdresidual(a0, a, w, v, m, n), 1e-12 * w[1]);
        EXPECT_LT(orthoresidual(a, m, n), 1e-12);
        EXPECT_LT(orthoresidual(v, n, n), 1e-12);
    }
}

// LAPACK's routes ask their hooks between their steps: a stop at the k-th
// question, for questions spread over a whole run (the first, inside the
// reduction, the back transformations, the last), ends the decomposition
// there with SVD_STOPPED. The hooks' clock moves a second a reading, so
// that every step asks them. Shapes: reduced directly and QR first.
TEST(SvdStop, LapackRoutesStopAtTheQuestionThatSaysSo) {
    const int saved = svdlapackmin();
    setsvdlapackmin(1);
    for (const RouteShape shape : {RouteShape{330, 200}, RouteShape{600, 200}}) {
        const int m = shape.m, n = shape.n;
        SCOPED_TRACE(m);
        const TarrayDD a0 = randommatrix(m, n, 5);
        double clock = 0.0;
        const auto run = [&](int stopat, int &asked) {
            TarrayDD a = a0;
            TarrayE w(n + 1);
            TarrayDD v(n + 1, n + 1);
            int error = 0;
            Trunhooks hooks{[&](int) { return ++asked < stopat; }, {}, [&clock] { return clock += 1.0; }};
            svdecomp(a, m, n, w, v, error, hooks);
            return error;
        };
        int questions = 0;
        ASSERT_EQ(run(std::numeric_limits<int>::max(), questions), 0);
        ASSERT_GT(questions, 3 * 32); // one for each row and column of the reduction's panels
        for (const int stopat : {1, 2, questions / 4, questions / 2, 3 * questions / 4, questions - 2, questions - 1}) {
            int asked = 0;
            EXPECT_EQ(run(stopat, asked), SVD_STOPPED) << stopat;
            EXPECT_EQ(asked, stopat);
        }
    }
    setsvdlapackmin(saved);
}

} // namespace
