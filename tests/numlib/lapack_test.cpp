// The LAPACK route of the decompositions: the library loaded late and without
// a thread pool, the thread rule, and the same results with one thread and
// with eight. A test program of its own, so the first test sees a process in
// which nothing has touched the library yet.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "linalg_testutil.h"
#include "numlib/eigen.h"
#include "numlib/lapack.h"
#include "numlib/svd.h"

using namespace linalgtest;

namespace {

int threadsnow() {
    int n = 0;
    DIR *d = opendir("/proc/self/task");
    if (d == nullptr)
        return -1;
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.')
            ++n;
    closedir(d);
    return n;
}

TarrayDD symmetricformula(int n) {
    TarrayDD s(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            s[i][j] = std::sin(i * j / 10.0) + 1.0 / (i + j);
    return s;
}

TarrayDD rectangularformula(int m, int p) {
    TarrayDD b(m + 1, p + 1);
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= p; ++j)
            b[i][j] = std::cos(i * j / 50.0) + (i % 7) / (j + 2.0);
    return b;
}

// The first test of the program: nothing loads the library before a
// decomposition asks for it, loading starts no threads, one-threaded calls
// start none, and the pool appears only when a call asks for threads.
TEST(Lapack, LoadedLateAndThreadsOnlyWhenAsked) {
    ASSERT_EQ(threadsnow(), 1);
    EXPECT_FALSE(lapack::loaded());
    if (!lapack::available())
        GTEST_SKIP() << "no OpenBLAS to load";
    EXPECT_TRUE(lapack::loaded());
    EXPECT_EQ(threadsnow(), 1);

    const int n = 120;
    const int saved = symeigenlapackmin();
    setsymeigenlapackmin(1);
    TarrayDD a = symmetricformula(n);
    TarrayE d;
    TarrayDD z(n + 1, n + 1);
    int error = 0;
    symeigen(a, n, d, z, error); // far below the threaded size
    EXPECT_EQ(error, 0);
    EXPECT_EQ(threadsnow(), 1);

    if (lapack::parallelkind() == 1) { // the library's own threads
        lapack::setthreads(4);
        a = symmetricformula(n);
        symeigen(a, n, d, z, error);
        lapack::setthreads(0);
        EXPECT_EQ(error, 0);
        EXPECT_GT(threadsnow(), 1); // the pool, started by this call
        EXPECT_LE(threadsnow(), 4);
    }
    setsymeigenlapackmin(saved);
}

// Threads only above the size that gains from them, and only the free cores.
TEST(Lapack, ThreadsForTheWorkAndTheFreeCores) {
    struct Case {
        double work, min;
        int cores, others, expected;
    };
    const Case cases[] = {
        {1e6, 1e8, 8, 0, 1},  // small: one thread however idle the machine
        {1e9, 1e8, 8, 0, 8},  // large on an idle machine: every core
        {1e8, 1e8, 8, 3, 5},  // the threshold itself counts as large; 3 cores busy
        {1e9, 1e8, 8, 40, 1}, // oversubscribed: one thread, never none
        {1e9, 1e8, 1, 0, 1},  // a single core
    };
    for (const Case &c : cases)
        EXPECT_EQ(lapack::threadsfor(c.work, c.min, c.cores, c.others), c.expected)
            << c.work << " " << c.cores << " " << c.others;
}

class LapackThreads : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        eigmin = symeigenlapackmin();
        svdmin = svdlapackmin();
        setsymeigenlapackmin(1);
        setsvdlapackmin(1);
        lapack::setthreads(GetParam());
    }
    void TearDown() override {
        lapack::setthreads(0);
        setsymeigenlapackmin(eigmin);
        setsvdlapackmin(svdmin);
    }
    int eigmin = 0, svdmin = 0;
};

// Values and leading vectors against R 4.2.2 (OpenBLAS 0.3.21),
// tests/numlib/gen_lapack_reference.R; vectors up to sign (R's own sign).
TEST_P(LapackThreads, SymeigenMatchesR) {
    const int n = 150;
    const TarrayDD s = symmetricformula(n);
    TarrayDD a = s;
    TarrayE d;
    TarrayDD z(n + 1, n + 1);
    int error = 0;
    symeigen(a, n, d, z, error);
    ASSERT_EQ(error, 0);
    // Delivered descending: the sort has nothing to do.
    for (int i = 1; i < n; ++i)
        ASSERT_GE(d[i], d[i + 1]) << i;
    TarrayE sorted = d;
    TarrayDD zs = z;
    sorteigen(sorted, zs, n);
    EXPECT_EQ(zs, z);
    // eigen(S, symmetric = TRUE)$values[c(1:4, 150)]
    const double values[] = {1.0777037538515739e+01, 9.9954047008742855e+00, 9.7784599628211524e+00,
                             9.7722797008575757e+00, -9.7722747593800925e+00};
    const int at[] = {1, 2, 3, 4, 150};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(d[at[k]], values[k], 1e-12) << at[k];
    // eigen(S)$vectors[c(1, 2, 75, 150), 1]
    const double vector1[] = {-3.4825600767272558e-01, -2.6458279218980424e-01, -7.0177429854966986e-02,
                              -1.0928728221579661e-02};
    const int rows[] = {1, 2, 75, 150};
    const double sign = z[1][1] * vector1[0] < 0.0 ? -1.0 : 1.0;
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(sign * z[rows[k]][1], vector1[k], 1e-12) << rows[k];
    EXPECT_LT(eigenresidual(s, d, z, n), 1e-12);
    EXPECT_LT(orthoresidual(z, n, n), 1e-12);
}

TEST_P(LapackThreads, SvdecompMatchesR) {
    const int m = 300, p = 120;
    const TarrayDD b = rectangularformula(m, p);
    TarrayDD a = b;
    TarrayE w(p + 1);
    TarrayDD v(p + 1, p + 1);
    int error = 0;
    svdecomp(a, m, p, w, v, error);
    ASSERT_EQ(error, 0);
    for (int i = 1; i < p; ++i)
        ASSERT_GE(w[i], w[i + 1]) << i;
    sortsingular(a, v, w, m, p);
    // svd(B)$d[c(1:4, 120)]; the second to fourth agree to 1e-11, so the
    // tolerance is on that scale.
    const double values[] = {3.8414027482634530e+01, 1.2533141373164517e+01, 1.2533141373155098e+01,
                             1.2533141373155093e+01, 6.3211703916192192e+00};
    const int at[] = {1, 2, 3, 4, 120};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(w[at[k]], values[k], 1e-10) << at[k];
    // svd(B)$u[c(1, 2, 150, 300), 1] and svd(B)$v[c(1, 2, 60, 120), 1]
    const double u1[] = {-1.3142552780952821e-01, -1.0237136719554046e-01, -4.0038382968097759e-02,
                         -1.1487620233916609e-01};
    const int urows[] = {1, 2, 150, 300};
    const double v1[] = {-5.5383680564143056e-01, -4.0644008232131024e-01, -2.7345588639294205e-02,
                         -1.1476384267032689e-02};
    const int vrows[] = {1, 2, 60, 120};
    const double sign = a[1][1] * u1[0] < 0.0 ? -1.0 : 1.0;
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(sign * a[urows[k]][1], u1[k], 1e-12) << urows[k];
        EXPECT_NEAR(sign * v[vrows[k]][1], v1[k], 1e-12) << vrows[k];
    }
    EXPECT_LT(svdresidual(b, a, w, v, m, p), 1e-11);
    EXPECT_LT(orthoresidual(a, m, p), 1e-12);
    EXPECT_LT(orthoresidual(v, p, p), 1e-12);
}

// The leading vectors of the ordinations take threads the same way.
TEST_P(LapackThreads, LeadingVectorsMatchR) {
    const int n = 150;
    TarrayDD a = symmetricformula(n);
    TarrayE d;
    TarrayDD z(n + 1, 3);
    int error = 0;
    symeigenleading(a, n, 2, d, z, error);
    ASSERT_EQ(error, 0);
    EXPECT_NEAR(d[1], 1.0777037538515739e+01, 1e-12);
    EXPECT_NEAR(d[n], -9.7722747593800925e+00, 1e-12);
    const double sign = z[1][1] < 0.0 ? 1.0 : -1.0;
    EXPECT_NEAR(sign * z[75][1], -7.0177429854966986e-02, 1e-12);
}

// The update of the rest after each panel taken in pieces of columns on one
// thread (the diagonal triangles by dsyr2k, the rows above by two products)
// is the one call's, bit for bit; the pacer is asked before each piece, and
// a stop there ends the reduction. With eight threads the update goes whole
// (the library's sharing among threads is not the pieces'): dsytrd's too.
TEST_P(LapackThreads, ThePanelReductionIsDsytrdsInPieces) {
    const int n = 700, lda = n, saved = lapack::syr2kpiececolumns();
    std::vector<double> a0(static_cast<std::size_t>(n) * n);
    const TarrayDD s = symmetricformula(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a0[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * n] = s[i + 1][j + 1];
    const auto un = static_cast<std::size_t>(n);
    const lapack::Tblasthreads threads(1e12);
    std::vector<double> a1 = a0, d1(un), e1(un), t1(un);
    ASSERT_EQ(lapack::dsytrd('U', n, a1.data(), lda, d1.data(), e1.data(), t1.data()), 0);
    for (const int piece : {256, 512}) {
        SCOPED_TRACE(piece);
        lapack::setsyr2kpiececolumns(piece);
        std::vector<double> a2 = a0, d2(un), e2(un), t2(un);
        int asked = 0;
        ASSERT_EQ(lapack::dsytrdpanels(n, a2.data(), lda, d2.data(), e2.data(), t2.data(),
                                       [&asked](double) { return ++asked > 0; }),
                  0);
        EXPECT_EQ(a2, a1);
        EXPECT_EQ(d2, d1);
        EXPECT_EQ(e2, e1);
        EXPECT_EQ(t2, t1);
        // A question per column, and on one thread one per piece of each
        // update wider than a piece: the first panel's update (668
        // columns) is then the 33rd to 35th questions with pieces of 256.
        EXPECT_GT(asked, n - 128);
        if (GetParam() > 1)
            break; // no pieces to stop in
        for (const int k : {33, 34, 35, asked / 2}) {
            int heard = 0;
            std::vector<double> a3 = a0, d3(un), e3(un), t3(un);
            EXPECT_EQ(lapack::dsytrdpanels(n, a3.data(), lda, d3.data(), e3.data(), t3.data(),
                                           [&heard, k](double) { return ++heard < k; }),
                      lapack::LAPACK_STOPPED);
            EXPECT_EQ(heard, k);
        }
    }
    lapack::setsyr2kpiececolumns(saved);
}

// Every value and vector by dsyevr's steps are dsyevr's, bit for bit (its
// reduction with the block its workspace allows, MRRR, the back
// transformation a block of vectors at a time on one thread, whole on
// eight), with one thread and with eight; a question before each column
// and each block of vectors, and a stop at the k-th ends the run there. The
// matrix of order 700 has values in clusters tight enough that MRRR gives
// up and dsyevr goes on by bisection and inverse iteration: that road too.
TEST_P(LapackThreads, TheStepwiseEigenDecompositionIsDsyevrs) {
    for (const int n : {90, 700}) {
        SCOPED_TRACE(n);
        const int lda = n + 3, ldz = n + 1;
        const auto un = static_cast<std::size_t>(n);
        std::vector<double> a0(static_cast<std::size_t>(lda) * un, -7.0);
        const TarrayDD s = symmetricformula(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                a0[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * lda] = s[i + 1][j + 1];
        const lapack::Tblasthreads threads(1e12);
        std::vector<double> a1 = a0, w1(un), z1(static_cast<std::size_t>(ldz) * un);
        std::vector<int> is1(2 * un);
        int m1 = 0;
        ASSERT_EQ(lapack::dsyevr('V', 'A', 'U', n, a1.data(), lda, 0, 0, 0, 0, 0, &m1, w1.data(), z1.data(), ldz,
                                 is1.data()),
                  0);
        std::vector<double> a2 = a0, w2(un), z2(z1.size());
        std::vector<int> is2(2 * un);
        int m2 = 0;
        std::vector<double> shares;
        ASSERT_EQ(lapack::dsyevrsteps(n, a2.data(), lda, &m2, w2.data(), z2.data(), ldz, is2.data(),
                                      [&shares](double done) {
                                          shares.push_back(done);
                                          return true;
                                      }),
                  0);
        EXPECT_EQ(m2, m1);
        EXPECT_EQ(w2, w1);
        EXPECT_EQ(z2, z1);
        EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
        ASSERT_GE(shares.size(), static_cast<std::size_t>(n / 2));
        EXPECT_LT(shares.back(), 1.0);
        if (GetParam() > 1)
            continue;
        const int asked = static_cast<int>(shares.size());
        for (const int k : {1, 2, asked / 2, asked}) {
            int heard = 0;
            std::vector<double> a3 = a0, w3(un), z3(z1.size());
            std::vector<int> is3(2 * un);
            int m3 = 0;
            EXPECT_EQ(lapack::dsyevrsteps(n, a3.data(), lda, &m3, w3.data(), z3.data(), ldz, is3.data(),
                                          [&heard, k](double) { return ++heard < k; }),
                      lapack::LAPACK_STOPPED);
            EXPECT_EQ(heard, k);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OneAndEight, LapackThreads, ::testing::Values(1, 8));

// The reduction taken panel by panel is dsytrd's, bit for bit (the same
// panels in the same order, each column from the same BLAS calls), and asks
// before each column and before the last block with the share of the work
// done, rising from 0 below 1; a stop at
// the k-th question, for every k, ends it there.
TEST(Lapack, ThePanelReductionIsDsytrdsAndHearsAStopBetweenPanels) {
    if (!lapack::available())
        GTEST_SKIP() << "no OpenBLAS to load";
    const int n = 150, lda = n;
    std::vector<double> a0(static_cast<std::size_t>(n) * n);
    const TarrayDD s = symmetricformula(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a0[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * n] = s[i + 1][j + 1];
    const auto un = static_cast<std::size_t>(n);
    std::vector<double> a1 = a0, d1(un), e1(un), t1(un);
    ASSERT_EQ(lapack::dsytrd('U', n, a1.data(), lda, d1.data(), e1.data(), t1.data()), 0);
    std::vector<double> shares;
    std::vector<double> a2 = a0, d2(un), e2(un), t2(un);
    ASSERT_EQ(lapack::dsytrdpanels(n, a2.data(), lda, d2.data(), e2.data(), t2.data(),
                                   [&shares](double done) {
                                       shares.push_back(done);
                                       return true;
                                   }),
              0);
    EXPECT_EQ(a2, a1);
    EXPECT_EQ(d2, d1);
    EXPECT_EQ(e2, e1);
    EXPECT_EQ(t2, t1);
    ASSERT_GE(shares.size(), 33u); // panels of 32 columns from order 150 on, then the last block
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(shares.front(), 0.0);
    EXPECT_LT(shares.back(), 1.0);
    for (std::size_t k = 1; k <= shares.size(); ++k) {
        std::size_t asked = 0;
        std::vector<double> a3 = a0, d3(un), e3(un), t3(un);
        EXPECT_EQ(lapack::dsytrdpanels(n, a3.data(), lda, d3.data(), e3.data(), t3.data(),
                                       [&asked, k](double) { return ++asked < k; }),
                  lapack::LAPACK_STOPPED);
        EXPECT_EQ(asked, k);
    }
}

// The leading vectors with a pacer that never stops are those without it,
// the per cent rising from 0 below 100; a stop at any question the pacer is
// asked ends the decomposition as failed, the pacer stopped.
TEST(Lapack, LeadingVectorsHearTheirPacer) {
    if (!lapack::available())
        GTEST_SKIP() << "no OpenBLAS to load";
    const int saved = symeigenlapackmin();
    setsymeigenlapackmin(1);
    const int n = 150, k = 20;
    TarrayDD a = symmetricformula(n);
    TarrayE d;
    TarrayDD z(n + 1, k + 1);
    int error = 0;
    symeigenleading(a, n, k, d, z, error);
    ASSERT_EQ(error, 0);
    std::vector<int> percents;
    Trunhooks counting;
    counting.clock = [t = 0.0]() mutable { return t += 1.0; };
    counting.progress = [&percents](int p) {
        percents.push_back(p);
        return true;
    };
    {
        Tpacer pacer(counting);
        TarrayDD b = symmetricformula(n);
        TarrayE dp;
        TarrayDD zp(n + 1, k + 1);
        symeigenleading(b, n, k, dp, zp, error, &pacer);
        ASSERT_EQ(error, 0);
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(dp[i], d[i]) << i;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= k; ++j)
                ASSERT_EQ(zp[i][j], z[i][j]) << i << " " << j;
    }
    ASSERT_GE(percents.size(), 4u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.front(), 0);
    EXPECT_LT(percents.back(), 100);
    for (int stopat = 1; stopat <= static_cast<int>(percents.size()); ++stopat) {
        int asked = 0;
        Trunhooks h;
        h.clock = [t = 0.0]() mutable { return t += 1.0; };
        h.progress = [&asked, stopat](int) { return ++asked < stopat; };
        Tpacer pacer(h);
        TarrayDD b = symmetricformula(n);
        TarrayE dp;
        TarrayDD zp(n + 1, k + 1);
        error = 0;
        symeigenleading(b, n, k, dp, zp, error, &pacer);
        EXPECT_NE(error, 0) << stopat;
        EXPECT_TRUE(pacer.stopped());
        EXPECT_EQ(asked, stopat);
    }
    setsymeigenlapackmin(saved);
}

// A matrix with rows and columns beyond the decomposed block keeps them: only
// the block is the decomposition's. Tall (QR first), less tall and square
// blocks go different ways.
class LapackMargin : public ::testing::TestWithParam<int> {};

TEST_P(LapackMargin, SvdecompLeavesTheCallersMarginAlone) {
    const int saved = svdlapackmin();
    setsvdlapackmin(1);
    const int m = GetParam(), p = 30;
    TarrayDD a(m + 3, p + 3);
    const TarrayDD b = rectangularformula(m, p);
    for (int i = 1; i <= m + 2; ++i)
        for (int j = 1; j <= p + 2; ++j)
            a[i][j] = i <= m && j <= p ? b[i][j] : 7.0;
    TarrayE w(p + 1);
    TarrayDD v(p + 1, p + 1);
    int error = 0;
    svdecomp(a, m, p, w, v, error);
    setsvdlapackmin(saved);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(a[m + 1][1], 7.0);
    EXPECT_EQ(a[1][p + 1], 7.0);
    EXPECT_EQ(a[m + 2][p + 2], 7.0);
    EXPECT_EQ(a[0][1], 0.0);
    EXPECT_EQ(a[1][0], 0.0);
    EXPECT_LT(svdresidual(b, a, w, v, m, p), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(TallAndSquare, LapackMargin, ::testing::Values(80, 50, 30));

// dgesdd taken step by step is dgesdd: a wide matrix (lower bidiagonal), a
// square and a tall one (upper), large enough for panels of the reduction
// (from 128 columns) and several blocks of vectors, and the same matrices
// times 2^600 and 2^-600 (scaled as dgesdd scales them) with their values
// times that factor. It asks before every row and column of the reduction
// and before each later step with the share of the work done, rising below
// 1; a stop at the first question of each step, at one inside the
// reduction's panels and at the last ends the run there.
struct StepShape {
    int m, n;
};
class LapackSteps : public ::testing::TestWithParam<StepShape> {};

TEST_P(LapackSteps, TheStepwiseSvdIsDgesddsAndHearsAStopInEachStep) {
    if (!lapack::available())
        GTEST_SKIP() << "no OpenBLAS to load";
    const int m = GetParam().m, n = GetParam().n, k = std::min(m, n);
    const auto sz = [](int r, int c) { return static_cast<std::size_t>(r) * static_cast<std::size_t>(c); };
    const TarrayDD b = rectangularformula(m, n);
    std::vector<double> a0(sz(m, n));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            a0[static_cast<std::size_t>(i) + sz(j, m)] = b[i + 1][j + 1];
    std::vector<double> a1 = a0, s1(sz(k, 1)), u1(sz(m, k)), vt1(sz(k, n));
    ASSERT_EQ(lapack::dgesdd('S', m, n, a1.data(), m, s1.data(), u1.data(), m, vt1.data(), k), 0);
    const auto maxdiff = [](const std::vector<double> &x, const std::vector<double> &y, double f) {
        double d = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i)
            d = std::max(d, std::fabs(x[i] * f - y[i]));
        return d;
    };
    for (const int power : {0, 600, -600}) {
        SCOPED_TRACE(power);
        const double f = std::ldexp(1.0, power);
        std::vector<double> a2 = a0, s2(sz(k, 1)), u2(sz(m, k)), vt2(sz(k, n));
        for (double &x : a2)
            x *= f;
        std::vector<double> shares;
        ASSERT_EQ(lapack::dgesddsteps(m, n, a2.data(), m, s2.data(), u2.data(), m, vt2.data(), k,
                                      [&shares](double done) {
                                          shares.push_back(done);
                                          return true;
                                      }),
                  0);
        EXPECT_LT(maxdiff(s1, s2, f), 1e-13 * s1[0] * f);
        EXPECT_LT(maxdiff(u1, u2, 1.0), 1e-11);
        EXPECT_LT(maxdiff(vt1, vt2, 1.0), 1e-11);
        ASSERT_GE(shares.size(), 3 * 32u); // three panels of 32 rows and columns before the last 128
        EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
        EXPECT_EQ(shares.front(), 0.0);
        EXPECT_LT(shares.back(), 1.0);
        if (power != 0)
            continue;
        // The first question of each step: the bidiagonal SVD at 0.5, U's
        // blocks from 0.6, V^T's from 0.8; one inside the panels; the last.
        std::vector<std::size_t> stops = {1, 40};
        for (const double from : {0.5, 0.6, 0.8}) {
            const auto at = std::lower_bound(shares.begin(), shares.end(), from);
            ASSERT_NE(at, shares.end()) << from;
            stops.push_back(static_cast<std::size_t>(at - shares.begin()) + 1);
        }
        stops.push_back(shares.size());
        EXPECT_GE(stops[4] - stops[3], 2u); // U in blocks
        EXPECT_GE(shares.size() + 1 - stops[4], 2u); // and V^T
        for (const std::size_t stopat : stops) {
            std::size_t asked = 0;
            std::vector<double> a3 = a0, s3(sz(k, 1)), u3(sz(m, k)), vt3(sz(k, n));
            EXPECT_EQ(lapack::dgesddsteps(m, n, a3.data(), m, s3.data(), u3.data(), m, vt3.data(), k,
                                          [&asked, stopat](double) { return ++asked < stopat; }),
                      lapack::LAPACK_STOPPED)
                << stopat;
            EXPECT_EQ(asked, stopat);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LapackSteps,
                         ::testing::Values(StepShape{200, 330}, StepShape{200, 200}, StepShape{330, 200}),
                         [](const auto &info) {
                             return std::to_string(info.param.m) + "x" + std::to_string(info.param.n);
                         });

} // namespace
