#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "morphometrics/cac.h"
#include "numlib/svd.h"
#include "platform/dialogs.h"

namespace {

// One analysis worked out in R by gen_cac_reference.R.
struct Tcacreference {
    const char *name;
    int M, N, reduce, ng;
    bool logsize;
    const std::vector<double> *x;     // M x N, row by row
    const std::vector<double> *size;  // [i - 1]
    const std::vector<int> *groups;   // [i - 1]; 0: no group
    int numcomp;
    int numlisted;                        // -1: not compared (the list holds rounding noise of 0)
    int ncheck;                           // residual components compared; the rest are noise of 0
    std::vector<double> a, d, percent;    // [j - 1], [k - 1]
    std::vector<double> V, cacscores;     // V row by row: V[j][k]
    std::vector<double> scores;           // row by row: scores[i][k]
    std::vector<double> meanshape;
    double r2;
};

#include "morphometrics/cac_reference.inc"

void PrintTo(const Tcacreference &r, std::ostream *os) { *os << r.name; }

// The arrays of a fixture, 1-based.
struct Tcacinput {
    int M = 0, N = 0, ng = 1;
    TarrayDD x;
    TarrayE s;
    TarrayI groups;
    Tcacsize sizemode = Tcacsize::raw;
};

Tcacinput input(int M, int N, const std::vector<double> &x, const std::vector<double> &s,
                const std::vector<int> &groups, int ng) {
    Tcacinput in;
    in.M = M;
    in.N = N;
    in.ng = ng;
    in.x = TarrayDD(M + 1, N + 1);
    in.s = TarrayE(M + 1);
    in.groups = TarrayI(M + 1);
    for (int i = 1; i <= M; ++i) {
        for (int j = 1; j <= N; ++j)
            in.x[i][j] = x[static_cast<std::size_t>((i - 1) * N + (j - 1))];
        in.s[i] = s[static_cast<std::size_t>(i - 1)];
        in.groups[i] = groups.empty() ? 1 : groups[static_cast<std::size_t>(i - 1)];
    }
    return in;
}

// A reference's data, the coordinates and the sizes multiplied by 2^e.
Tcacinput input(const Tcacreference &ref, int e = 0) {
    std::vector<double> x = *ref.x, s = *ref.size;
    for (double &v : x)
        v = std::ldexp(v, e);
    for (double &v : s)
        v = std::ldexp(v, e);
    Tcacinput in = input(ref.M, ref.N, x, s, *ref.groups, ref.ng);
    in.sizemode = ref.logsize ? Tcacsize::logged : Tcacsize::raw;
    return in;
}

Tcacresult run(const Tcacinput &in, int reduce) {
    return caccompute(in.x, in.M, in.N, in.s, in.sizemode, in.groups, in.ng, reduce);
}

// Records the dialogs of one test.
class Cac : public ::testing::Test {
  protected:
    void SetUp() override { setdialogs(&rec); }
    void TearDown() override { setdialogs(nullptr); }
    Trecordingdialogs rec;
};

class CacReference : public ::testing::TestWithParam<Tcacreference> {
  protected:
    void SetUp() override { setdialogs(&rec); }
    void TearDown() override { setdialogs(nullptr); }
    Trecordingdialogs rec;
};

// r, the analysis of the reference's data multiplied by 2^e, against R's
// analysis of the data as they are: figures in the data's unit are brought
// back by 2^-e (exactly) first. The eigenvalues of data near 2^600 or 2^-600
// are no doubles; their roots are compared there.
void expectreference(const Tcacreference &ref, const Tcacresult &r, const Trecordingdialogs &rec, int e = 0) {
    ASSERT_TRUE(r.ok) << rec.lasttext();
    EXPECT_TRUE(rec.shown().empty());
    ASSERT_EQ(r.numcomp, ref.numcomp);
    if (ref.numlisted >= 0) {
        EXPECT_EQ(r.numlisted, ref.numlisted);
    }
    const int K = ref.numcomp - 1;
    constexpr double tol = 1e-12;
    for (int j = 1; j <= ref.N; ++j) {
        EXPECT_NEAR(r.a[j], ref.a[j - 1], tol) << "a " << j;
        EXPECT_NEAR(std::ldexp(r.meanshape[j], -e), ref.meanshape[j - 1], tol) << "mean " << j;
        for (int k = 1; k <= ref.ncheck; ++k)
            EXPECT_NEAR(r.V[j][k], ref.V[static_cast<std::size_t>((j - 1) * K + k - 1)], tol) << j << "," << k;
    }
    for (int k = 1; k <= K; ++k) {
        if (e == 0) {
            EXPECT_NEAR(r.d[k], ref.d[k - 1], tol * ref.d[0]) << "d " << k;
        }
        EXPECT_NEAR(std::ldexp(r.root[k], -e), std::sqrt(ref.d[k - 1]), tol * std::sqrt(ref.d[0])) << "root " << k;
        EXPECT_NEAR(r.percent[k], ref.percent[k - 1], tol * 100) << "% " << k;
    }
    for (int i = 1; i <= ref.M; ++i) {
        EXPECT_NEAR(std::ldexp(r.cacscores[i], -e), ref.cacscores[i - 1], tol) << "CAC score " << i;
        for (int k = 1; k <= ref.ncheck; ++k)
            EXPECT_NEAR(std::ldexp(r.scores[i][k], -e), ref.scores[static_cast<std::size_t>((i - 1) * K + k - 1)],
                        tol)
                << "score " << i << "," << k;
    }
    EXPECT_NEAR(r.r2, ref.r2, tol);
}

// On the textbook decomposition and on LAPACK's (through the transpose's QR
// factor for the wide fixtures), with the data as they are and with sizes
// and coordinates multiplied by 2^600 and by 2^-600. R2 is R's lm on the
// group-centred data, the size centred within the groups as the shape
// (gen_cac_reference.R): before the size was, the fixtures with groups showed
// 0.1016 and 0.1992 where R gives 0.2130 and 0.5669. The sizes of closesizes
// differ in their fifth or sixth digit: before their logarithms were taken
// without the power of two, the logarithms of those sizes times 2^600 (near
// 420, rounded by up to 3e-14) held their differences only to about 1e-9,
// and the CAC and the residual directions missed R's by 5e-11 and 6e-11 at
// 2^600 and by 4e-11 at 2^-600. Every fixture now agrees with R to 7e-14 at
// each scale; the tolerance, 1e-12, leaves room for another LAPACK.
TEST_P(CacReference, AgreesWithR) {
    const Tcacreference &ref = GetParam();
    const int saved = svdlapackmin();
    for (const int e : {0, 600, -600})
        for (const int lapackmin : {std::numeric_limits<int>::max(), 1}) {
            SCOPED_TRACE((lapackmin == 1 ? "LAPACK, 2^" : "textbook, 2^") + std::to_string(e));
            setsvdlapackmin(lapackmin);
            const Tcacresult r = run(input(ref, e), ref.reduce);
            setsvdlapackmin(saved);
            expectreference(ref, r, rec, e);
        }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CacReference,
                         ::testing::Values(twodonegroup, twodthreegroups, threed, widegroups, outline, closesizes),
                         [](const auto &info) { return std::string(info.param.name); });

// Sizes and coordinates multiplied together by a power of two are the same
// data in another unit, and the analysis is the same bit for bit: the
// directions, percentages, listed components and R2 as they were, the
// scores and the roots of the eigenvalues multiplied by the power, the
// eigenvalues too where a double holds them. closesizes has residual
// components beyond the residuals' rank, whose directions any rounding
// turns at will (the residuals do not fix them): only an analysis that is
// the same bit for bit gives the same ones. Before the logarithms were taken
// without the power of two, those directions differed at 2^10 already.
TEST_F(Cac, SizesAndCoordinatesScaledTogetherGiveTheSameAnalysis) {
    for (const bool logged : {true, false}) {
        Tcacreference ref = closesizes;
        ref.logsize = logged;
        const Tcacresult r0 = run(input(ref), ref.reduce);
        ASSERT_TRUE(r0.ok) << rec.lasttext();
        const int K = r0.numcomp - 1;
        ASSERT_GT(K, ref.ncheck); // components beyond the residuals' rank
        for (const int e : {10, 600, -600}) {
            SCOPED_TRACE(std::string(logged ? "logged" : "raw") + ", 2^" + std::to_string(e));
            const Tcacresult r = run(input(ref, e), ref.reduce);
            ASSERT_TRUE(r.ok) << rec.lasttext();
            EXPECT_EQ(r.numcomp, r0.numcomp);
            EXPECT_EQ(r.numlisted, r0.numlisted);
            EXPECT_EQ(r.r2, r0.r2);
            for (int j = 1; j <= r.N; ++j) {
                EXPECT_EQ(r.a[j], r0.a[j]) << j;
                EXPECT_EQ(r.meanshape[j], std::ldexp(r0.meanshape[j], e)) << j;
                for (int k = 1; k <= K; ++k)
                    EXPECT_EQ(r.V[j][k], r0.V[j][k]) << j << "," << k;
            }
            for (int k = 1; k <= K; ++k) {
                EXPECT_EQ(r.percent[k], r0.percent[k]) << k;
                EXPECT_EQ(r.root[k], std::ldexp(r0.root[k], e)) << k;
                if (e == 10) {
                    EXPECT_EQ(r.d[k], std::ldexp(r0.d[k], 2 * e)) << k;
                } else {
                    EXPECT_TRUE(std::isnan(r.d[k])) << k << ": " << r.d[k];
                }
            }
            for (int i = 1; i <= r.M; ++i) {
                EXPECT_EQ(r.cacscores[i], std::ldexp(r0.cacscores[i], e)) << i;
                for (int k = 1; k <= K; ++k)
                    EXPECT_EQ(r.scores[i][k], std::ldexp(r0.scores[i][k], e)) << i << "," << k;
            }
        }
    }
}

// Coordinates multiplied by 2^600 or 2^-600 (sizes as they were) give the
// same direction, residual directions, percentages, listed components and
// R2, and the scores and roots of the eigenvalues multiplied by the power of
// two. Before the list was decided relative to the largest eigenvalue,
// coordinates near 2^-600 listed no residual component.
TEST_F(Cac, ScaledCoordinatesGiveTheSameDirectionsPercentagesAndR2) {
    const Tcacinput base = input(twodthreegroups);
    const Tcacresult r0 = run(base, twodthreegroups.reduce);
    ASSERT_TRUE(r0.ok);
    const int K = r0.numcomp - 1;
    for (const int e : {600, -600}) {
        Tcacinput in = base;
        for (int i = 1; i <= in.M; ++i)
            for (int j = 1; j <= in.N; ++j)
                in.x[i][j] = std::ldexp(in.x[i][j], e);
        const Tcacresult r = run(in, twodthreegroups.reduce);
        ASSERT_TRUE(r.ok) << e << ": " << rec.lasttext();
        EXPECT_DOUBLE_EQ(r.r2, r0.r2) << e;
        for (int j = 1; j <= in.N; ++j) {
            EXPECT_DOUBLE_EQ(r.a[j], r0.a[j]) << e;
            for (int k = 1; k <= K; ++k)
                EXPECT_DOUBLE_EQ(r.V[j][k], r0.V[j][k]) << e;
        }
        // The same residual components listed; eigenvalues near 2^1200 or
        // 2^-1200 are no doubles (NaN, "NA"), their roots are.
        EXPECT_EQ(r.numlisted, r0.numlisted) << e;
        for (int k = 1; k <= K; ++k) {
            EXPECT_DOUBLE_EQ(r.percent[k], r0.percent[k]) << e;
            EXPECT_TRUE(std::isnan(r.d[k])) << e << " " << k << ": " << r.d[k];
            EXPECT_DOUBLE_EQ(r.root[k], std::ldexp(r0.root[k], e)) << e;
        }
        for (int i = 1; i <= in.M; ++i) {
            EXPECT_DOUBLE_EQ(r.cacscores[i], std::ldexp(r0.cacscores[i], e)) << e;
            for (int k = 1; k <= K; ++k) {
                EXPECT_DOUBLE_EQ(r.scores[i][k], std::ldexp(r0.scores[i][k], e)) << e;
                // "Eigenvalue scale" makes them free of the scale, also where
                // the eigenvalue itself is beyond the doubles.
                EXPECT_DOUBLE_EQ(r.scores[i][k] * cacscorefactor(r, k, true),
                                 r0.scores[i][k] * cacscorefactor(r0, k, true))
                    << e;
            }
        }
        // The residual directions scaled by sqrt(d) carry the data's unit.
        for (int p = 2; p <= r.numcomp; ++p) {
            const TarrayE shape = cacshape(r, p, 0.5, true);
            const TarrayE shape0 = cacshape(r0, p, 0.5, true);
            for (int j = 1; j <= in.N; ++j)
                EXPECT_DOUBLE_EQ(shape[j], std::ldexp(shape0[j], e)) << e << " " << p;
        }
    }
    // Sizes multiplied alike leave everything as it was.
    for (const int e : {600, -600}) {
        Tcacinput in = base;
        for (int i = 1; i <= in.M; ++i)
            in.s[i] = std::ldexp(in.s[i], e);
        const Tcacresult r = run(in, twodthreegroups.reduce);
        ASSERT_TRUE(r.ok) << e;
        EXPECT_DOUBLE_EQ(r.r2, r0.r2) << e;
        for (int j = 1; j <= in.N; ++j)
            EXPECT_DOUBLE_EQ(r.a[j], r0.a[j]) << e;
    }
}

// Selections that leave nothing to analyse: the message, and no result.
struct Trefusal {
    const char *name;
    int M, N, reduce, ng;
    std::vector<double> x, s;
    std::vector<int> groups; // empty: one group
    int numcomp;
    const char *message;
};

void PrintTo(const Trefusal &r, std::ostream *os) { *os << r.name; }

class CacRefusal : public ::testing::TestWithParam<Trefusal> {
  protected:
    void SetUp() override { setdialogs(&rec); }
    void TearDown() override { setdialogs(nullptr); }
    Trecordingdialogs rec;
};

TEST_P(CacRefusal, ShowsItsMessage) {
    const Trefusal &c = GetParam();
    const Tcacresult r = run(input(c.M, c.N, c.x, c.s, c.groups, c.ng), c.reduce);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.numcomp, c.numcomp);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
}

const char *const NOVARIANCE = "Total variance is zero";
const char *const NOSIZE = "Size does not vary within groups";

INSTANTIATE_TEST_SUITE_P(
    Cases, CacRefusal,
    ::testing::Values(
        // Two specimens: one list position, and nothing left besides the CAC.
        Trefusal{"TwoSpecimens", 2, 6, 3, 1, {0.1, 0.2, 0.5, 0.3, 0.9, 0.1, 0.15, 0.1, 0.45, 0.4, 0.8, 0.2},
                 {1.0, 1.3}, {}, 1, NOVARIANCE},
        // Two landmarks: N - 3 = 1 list position whatever the specimens.
        Trefusal{"TwoLandmarks", 5, 4, 3, 1,
                 {0.1, 0.2, 0.5, 0.3, 0.12, 0.25, 0.45, 0.31, 0.08, 0.2, 0.52, 0.28, 0.1, 0.22, 0.5, 0.33,
                  0.13, 0.18, 0.49, 0.3},
                 {1.0, 1.3, 0.7, 1.1, 1.5}, {}, 1, NOVARIANCE},
        // One outline: a group of one row has no variation.
        Trefusal{"OneSpecimen", 1, 4, 0, 1, {0.1, 0.2, 0.5, 0.3}, {1.0}, {}, 0, NOVARIANCE},
        // Each group one shape (the groups differ): no shape variation within them.
        Trefusal{"CoordinatesConstantWithinGroups", 4, 6, 3, 2,
                 {0.1, 0.2, 0.5, 0.3, 0.9, 0.1, 0.1, 0.2, 0.5, 0.3, 0.9, 0.1, 0.3, 0.1, 0.7, 0.2, 0.6, 0.3, 0.3, 0.1,
                  0.7, 0.2, 0.6, 0.3},
                 {1.0, 2.0, 3.0, 5.0}, {1, 1, 2, 2}, 3, NOVARIANCE},
        // Each group one size (the groups differ): a has no direction.
        Trefusal{"SizesConstantWithinGroups", 4, 6, 3, 2,
                 {0.1, 0.2, 0.5, 0.3, 0.9, 0.1, 0.15, 0.1, 0.45, 0.4, 0.8, 0.2, 0.3, 0.1, 0.7, 0.2, 0.6, 0.3, 0.2,
                  0.15, 0.75, 0.1, 0.65, 0.35},
                 {1.5, 1.5, 2.5, 2.5}, {1, 1, 2, 2}, 3, NOSIZE},
        // Shape varies, but at right angles to size: X's s is 0 (or its
        // rounding noise), and a has no direction either.
        Trefusal{"ShapeUnrelatedToSize", 4, 4, 3, 1,
                 {0.7, 0.1, 0.35, -0.1, -0.7, -0.3, -0.35, 0.3, -0.7, 0.3, -0.35, -0.3, 0.7, -0.1, 0.35, 0.1},
                 {0.1, 0.2, 0.3, 0.4}, {}, 3, NOSIZE},
        // One shape, superimposed: the rows differ in their last bits only
        // (rounding, as a fit leaves them), and sizes vary. That is no shape
        // variation either; before, the rounding was analysed as shape.
        Trefusal{"OneShapeToRounding", 5, 6, 3, 1,
                 {0.1, 0.2, 0.5, 0.3, 0.9, 0.1,
                  0.1 * (1 + 0x1p-52), 0.2, 0.5 * (1 - 0x1p-53), 0.3, 0.9 * (1 + 0x1p-52), 0.1 * (1 - 0x1p-53),
                  0.1, 0.2 * (1 + 0x1p-51), 0.5, 0.3 * (1 - 0x1p-53), 0.9, 0.1 * (1 + 0x1p-51),
                  0.1 * (1 - 0x1p-53), 0.2 * (1 - 0x1p-53), 0.5 * (1 + 0x1p-51), 0.3, 0.9 * (1 - 0x1p-53), 0.1,
                  0.1 * (1 + 0x1p-51), 0.2 * (1 + 0x1p-52), 0.5, 0.3 * (1 + 0x1p-51), 0.9, 0.1 * (1 - 0x1p-53)},
                 {1.0, 1.3, 0.7, 1.1, 1.5}, {}, 4, NOVARIANCE},
        // Three specimens on one line of shapes: all shape variation lies
        // along the CAC, and the residual is rounding noise.
        Trefusal{"NoResidualShape", 3, 6, 3, 1,
                 {0.1, 0.2, 0.5, 0.3, 0.9, 0.1, 0.1 + 0.37, 0.2 - 0.11, 0.5 + 0.13, 0.3 + 0.29, 0.9 - 0.17,
                  0.1 + 0.07, 0.1 + 3 * 0.37, 0.2 - 3 * 0.11, 0.5 + 3 * 0.13, 0.3 + 3 * 0.29, 0.9 - 3 * 0.17,
                  0.1 + 3 * 0.07},
                 {0.3, 1.7, 2.2}, {}, 2, NOVARIANCE}),
    [](const auto &info) { return std::string(info.param.name); });

// N - reduce positions, but M - 1 whenever M - 1 < N.
TEST(CacNumcomp, ListPositions) {
    struct Case {
        int M, N, reduce, numcomp;
    };
    const Case cases[] = {
        {2, 4, 3, 1},    {5, 4, 3, 1},     {20, 12, 3, 9},  {13, 12, 3, 9},  {12, 12, 3, 11}, {10, 12, 3, 9},
        {7, 6, 5, 1},    {2, 6, 5, 1},     {10, 9, 5, 4},   {9, 9, 5, 8},    {9, 80, 0, 8},   {100, 80, 0, 80},
        {81, 80, 0, 80}, {80, 80, 0, 79},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cacnumcomp(c.M, c.N, c.reduce), c.numcomp) << c.M << " " << c.N << " " << c.reduce;
}

// With one group X is the grand-centred matrix, so the residual scores are
// those of the decomposed matrix: uncorrelated with each other and with size,
// each with the sum of squares (M - 1) d. With several groups the scores keep
// the differences between the groups, which the decomposition took out.
TEST_F(Cac, OneGroupScoresAreThoseOfTheDecomposedMatrix) {
    for (const Tcacreference *ref : {&twodonegroup, &twodthreegroups}) {
        const Tcacinput in = input(*ref);
        const Tcacresult r = run(in, ref->reduce);
        ASSERT_TRUE(r.ok);
        const int K = r.numcomp - 1;
        double worst = 0.0;
        for (int k = 1; k <= K; ++k) {
            // The size predictor: the sizes, or their logarithms.
            const auto predictor = [&](int i) {
                return in.sizemode == Tcacsize::logged ? std::log(in.s[i]) : in.s[i];
            };
            double withsize = 0.0, smean = 0.0;
            for (int i = 1; i <= in.M; ++i)
                smean += predictor(i) / in.M;
            for (int i = 1; i <= in.M; ++i)
                withsize += (predictor(i) - smean) * r.scores[i][k];
            worst = std::max(worst, std::fabs(withsize));
            for (int l = 1; l <= K; ++l) {
                double p = 0.0;
                for (int i = 1; i <= in.M; ++i)
                    p += r.scores[i][k] * r.scores[i][l];
                const double expected = k == l ? (in.M - 1) * r.d[k] : 0.0;
                worst = std::max(worst, std::fabs(p - expected) / r.d[1]);
            }
        }
        if (ref == &twodonegroup)
            EXPECT_LT(worst, 1e-12) << ref->name;
        else
            EXPECT_GT(worst, 1e-3) << ref->name;
    }
}

// The deformation directions: score 0 is the mean shape; a negated score
// moves it the other way; "Eigenvalue scale" multiplies a residual direction
// by sqrt(d) and never changes the CAC's.
TEST_F(Cac, ShapesAlongTheComponents) {
    const Tcacresult r = run(input(twodthreegroups), twodthreegroups.reduce);
    ASSERT_TRUE(r.ok);
    for (int p = 1; p <= r.numcomp; ++p)
        for (const bool scale : {false, true}) {
            const TarrayE zero = cacshape(r, p, 0.0, scale);
            const TarrayE up = cacshape(r, p, 0.7, scale);
            const TarrayE down = cacshape(r, p, -0.7, scale);
            const TarrayE plain = cacshape(r, p, 0.7, false);
            const double f = p == 1 || !scale ? 1.0 : std::sqrt(r.d[p - 1]);
            for (int j = 1; j <= r.N; ++j) {
                EXPECT_EQ(zero[j], r.meanshape[j]);
                EXPECT_NEAR(up[j] - r.meanshape[j], -(down[j] - r.meanshape[j]), 1e-15);
                EXPECT_NEAR(up[j] - r.meanshape[j], f * (plain[j] - r.meanshape[j]), 1e-15);
                EXPECT_NEAR(plain[j] - r.meanshape[j], 0.7 * (p == 1 ? r.a[j] : r.V[j][p - 1]), 1e-15);
            }
        }
    EXPECT_EQ(cacscorefactor(r, 2, false), 1.0);
    EXPECT_DOUBLE_EQ(cacscorefactor(r, 2, true), 1.0 / std::sqrt(r.d[2]));
}

TEST(CacNames, ListAndAxisTitles) {
    EXPECT_EQ(cacname(1), "CAC");
    EXPECT_EQ(cacname(2), "RSC 1");
    EXPECT_EQ(cacname(11), "RSC 10");
    EXPECT_EQ(cacaxistitle(1), "Commmon Allometric Component");
    EXPECT_EQ(cacaxistitle(4), "Residual Shape Component 3");
}

} // namespace
