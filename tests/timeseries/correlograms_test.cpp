// The correlograms against R (tests/timeseries/gen_correlograms_reference.R,
// pasted in correlograms_reference.inc): the autocorrelation per lag as
// cor() of the two segments, with missing cells as the segment-mean rule
// written out in R; the cross correlation per lag as cor.test() on the lag's
// pairs; the Mantel correlogram as subdiagonal means of dist() and vegdist()
// matrices, with the cosine spectrum and the scalogram written out in R.
// Then the cases where a value cannot be formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "numlib/distances.h"
#include "platform/dialogs.h"
#include "sheet/sheet.h"
#include "support/runclocks.h"
#include "support/stophooks.h"
#include "timeseries/correlograms.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMissing = MISSING;

#include "timeseries/correlograms_reference.inc"

TarrayE onebasednan(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = std::isnan(v[i]) ? MISSING : v[i];
    return a;
}

TarrayDD matrix(const std::vector<std::vector<double>> &rows) {
    const auto n = static_cast<int>(rows.size()), m = static_cast<int>(rows[0].size());
    TarrayDD a(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            a[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return a;
}

void expectnear(const std::vector<double> &got, const std::vector<double> &want, double tol, bool relative = false) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(got[k], want[k], relative ? tol * std::fabs(want[k]) : tol) << k;
}

const std::vector<double> kY = {2.3, 4.1, 3.7, 5.2, 4.8, 6.9, 5.5, 7.4, 6.1, 8.8, 7.2, 9.6, 8.1};

TEST(Autocorr, AgreesWithR) {
    expectnear(autocorr(onebasednan(kY), 13, 6), kAutoComplete, 1e-12);
    // The 4th and 9th cells missing: lag 0 stays 1.
    std::vector<double> y = kY;
    y[3] = y[8] = kNaN;
    const std::vector<double> r = autocorr(onebasednan(y), 13, 6);
    expectnear(r, kAutoMissing, 1e-12);
    EXPECT_NEAR(r[0], 1, 1e-15);
}

// The lags ask the pacer before each one: a stop at the k-th question ends
// there with nothing; never told to stop, the heard run gives the plain
// one's values, its per cent in order within the range given.
TEST(Autocorr, TheLagsHearAStop) {
    {
        Tstopat never;
        Tpacer pacer(never.hooks);
        std::vector<double> r;
        ASSERT_TRUE(autocorr(onebasednan(kY), 13, 6, r, pacer, 20, 60));
        EXPECT_EQ(r, autocorr(onebasednan(kY), 13, 6));
        EXPECT_EQ(never.asked(), 6);
        EXPECT_TRUE(never.orderly());
        EXPECT_GE(never.percents.front(), 20);
        EXPECT_LE(never.percents.back(), 60);
    }
    for (int k = 1; k <= 6; ++k) {
        Tstopat at(k);
        Tpacer pacer(at.hooks);
        std::vector<double> r;
        EXPECT_FALSE(autocorr(onebasednan(kY), 13, 6, r, pacer)) << k;
        EXPECT_EQ(at.asked(), k);
        EXPECT_TRUE(r.empty()) << k;
    }
}

TEST(Autocorr, BandAndUndefinedLags) {
    // 7 rows: lags 0..2, bands 1.76/sqrt(5) and 1.76/sqrt(3).
    EXPECT_DOUBLE_EQ(autocorrband(3, 0), 1.76 / std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(autocorrband(3, 2), 1.76 / std::sqrt(3.0));
    // The leading segment of the last lag (5 of 8 values) is constant: NaN
    // there, the other lags defined.
    const std::vector<double> r = autocorr(onebasednan({3, 3, 3, 3, 3, 7, 1, 9}), 8, 4);
    EXPECT_TRUE(std::isnan(r[3]));
    EXPECT_FALSE(std::isnan(r[2]));
    // A lagged segment without a present value.
    EXPECT_TRUE(std::isnan(autocorr(onebasednan({1, 5, kNaN, kNaN}), 4, 3)[2]));
}

TEST(Crosscorr, AgreesWithCorTest) {
    const Tcrosscorr c = crosscorr(onebasednan({1.2, 3.4, 2.2, 5.1, 4.4, 6.0, 5.2, 7.7, 6.3, 8.1, 2.5}),
                                   onebasednan({2.0, 1.1, 3.9, 2.8, 5.3, 4.1, kNaN, 5.9, 7.5, 6.6}), 11, 10, kCrossLags);
    expectnear(c.r, kCrossR, 1e-12);
    expectnear(c.p, kCrossP, 1e-6, true);
}

TEST(Crosscorr, LeadPairsAndConstantSeries) {
    // y2[t] = y1[t + 2]: the highest correlation at lag +2.
    const std::vector<double> y1 = {1, 4, 2, 8, 5, 7, 3, 9, 6, 2, 5, 8};
    std::vector<double> y2(y1.begin() + 2, y1.end());
    const Tcrosscorr c = crosscorr(onebasednan(y1), onebasednan(y2), 12, 10, 6);
    EXPECT_NEAR(c.r[6 + 2], 1, 1e-14);
    // Two pairs give p = 1; one pair is constant in both series: no
    // correlation.
    const Tcrosscorr few = crosscorr(onebasednan({1, 2, 4, 3, 5}), onebasednan({2, 1, 4, 3, 6}), 5, 5, 4);
    EXPECT_EQ(few.p[1], 1.0); // lag -3
    EXPECT_EQ(std::fabs(few.r[1]), 1.0);
    EXPECT_TRUE(std::isnan(few.r[0]) && std::isnan(few.p[0])); // lag -4
    // A series constant over a lag's pairs: no correlation.
    const Tcrosscorr flat = crosscorr(onebasednan({1, 2, 3, 4, 5}), onebasednan({7, 7, 7, 2, 9}), 5, 5, 2);
    EXPECT_TRUE(std::isnan(flat.r[4]) && std::isnan(flat.p[4])); // lag +2: pairs (3,7), (4,7), (5,7)
    EXPECT_FALSE(std::isnan(flat.r[0]));
    const Tcrosscorr none = crosscorr(onebasednan({1, kNaN, 3}), onebasednan({kNaN, 5, kNaN}), 3, 3, 1);
    EXPECT_EQ(none.r[1], 0.0);
    EXPECT_EQ(none.p[1], 1.0);
}

TEST(Mantelcorrelogram, SubdiagonalMeansOfTheMeasures) {
    const TarrayDD x = matrix(kSamples);
    struct Tcase {
        int item;
        const std::vector<double> *want;
    } cases[] = {{0, &kMantelEuclid}, {4, &kMantelBray}, {12, &kMantelJaccard}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.item);
        Tmeasurematrix s;
        int32_t error = 0;
        mantelsimilarity(c.item, x, 13, 4, s, error);
        ASSERT_EQ(error, 0);
        expectnear(mantelcorrelogram(s, 13), *c.want, 1e-12);
    }
}

TEST(Mantelcorrelogram, SpectrumAndScalogram) {
    struct Tcase {
        int M;
        const std::vector<double> *spectrum;
        const std::vector<std::vector<double>> *scalogram;
    } cases[] = {{12, &kSpectrum12, &kScalogram12}, {13, &kSpectrum13, &kScalogram13}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.M);
        Tmeasurematrix s;
        int32_t error = 0;
        mantelsimilarity(0, matrix(kSamples), c.M, 4, s, error);
        expectnear(correlogramspectrum(mantelcorrelogram(s, c.M)), *c.spectrum, 1e-12);
        const Tscalogram g = scalogram(s, c.M);
        for (int d = 1; d <= c.M; ++d)
            for (int m = 1; m <= c.M; ++m) {
                const double want = (*c.scalogram)[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(m - 1)];
                if (want == kMissing)
                    EXPECT_EQ(g.w[d][m], MISSING) << d << " " << m;
                else
                    EXPECT_NEAR(g.w[d][m], want, 1e-12) << d << " " << m;
            }
        // Lag 0 is the diagonal; the colour range over columns 1..M - 1.
        EXPECT_EQ(g.hi, 0.0);
        EXPECT_LT(g.lo, -5.0);
    }
    // Two rows: lags 0 and 1, one spectrum value, 0.
    Tmeasurematrix two;
    two.square = matrix({{0, -3}, {-3, 0}});
    const std::vector<double> r = mantelcorrelogram(two, 2);
    EXPECT_EQ(r, (std::vector<double>{0, -3}));
    const std::vector<double> spec = correlogramspectrum(r);
    ASSERT_EQ(spec.size(), 1u);
    EXPECT_NEAR(spec[0], 0, 1e-15);
}

// The similarity matrix's pair loops ask the hooks by time: with a clock
// that moves a second at every reading, before each row; a stop is the last
// question, and leaves no matrix (a flag, no message).
TEST(Correlograms, MantelSimilarityStopsWhereTheHooksSaySo) {
    for (int stopat : {1, 2, 7}) {
        SCOPED_TRACE(stopat);
        Tdialogrecorder rec;
        int asked = 0;
        Trunhooks hooks;
        hooks.clock = steppingclock();
        hooks.progress = [&asked, stopat](int) { return ++asked < stopat; };
        Tmeasurematrix s;
        int32_t error = 0;
        mantelsimilarity(0, matrix(kSamples), 13, 4, s, error, hooks);
        EXPECT_EQ(asked, stopat);
        EXPECT_EQ(error, 1);
        EXPECT_EQ(s.size(), 0);
        EXPECT_EQ(rec.lasttext(), "");
    }
}

// The cross correlation's lags and the scalogram's separations ask the
// hooks as they go: with a clock that moves a second at every reading each
// step asks, the per cents climbing from 0 towards 100; a stop on the third
// question ends the run there, two steps made (the lags formed, the
// separations with a smoothed value).
TEST(Correlograms, HearTheHooksByTime) {
    Tmeasurematrix s;
    int32_t error = 0;
    mantelsimilarity(0, matrix(kSamples), 13, 4, s, error);
    ASSERT_EQ(error, 0);
    const TarrayE y1 = onebasednan({1.2, 3.4, 2.2, 5.1, 4.4, 6.0, 5.2, 7.7, 6.3, 8.1, 2.5});
    const TarrayE y2 = onebasednan({2.0, 1.1, 4.3, 3.0, 6.2, 4.1, 7.5, 5.0, 8.8, 6.6, 3.1});
    struct Tcase {
        std::function<std::size_t(const Trunhooks &)> run; // the steps made
        std::size_t whole;
    } cases[] = {
        {[&](const Trunhooks &h) { return crosscorr(y1, y2, 11, 11, 5, h).r.size(); }, 11},
        {[&](const Trunhooks &h) {
             const Tscalogram g = scalogram(s, 13, h);
             std::size_t rows = 0;
             for (int d = 1; d <= 13; ++d) {
                 bool any = false;
                 for (int m = 1; m <= 13; ++m)
                     any = any || isknown(g.w[d][m]);
                 rows += any;
             }
             return rows;
         },
         12},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.whole);
        for (int stopat : {0, 3}) {
            std::vector<int> asked;
            double now = 0;
            Trunhooks hooks;
            hooks.clock = [&now] { return now += 1; };
            hooks.progress = [&](int percent) {
                asked.push_back(percent);
                return stopat == 0 || static_cast<int>(asked.size()) < stopat;
            };
            const std::size_t made = c.run(hooks);
            if (stopat > 0) {
                EXPECT_EQ(asked.size(), static_cast<std::size_t>(stopat));
                EXPECT_EQ(made, 2u);
                continue;
            }
            EXPECT_EQ(made, c.whole);
            ASSERT_GE(asked.size(), 11u);
            EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
            EXPECT_EQ(asked.front(), 0);
            EXPECT_GE(asked.back(), 80);
            EXPECT_LE(asked.back(), 100);
        }
    }
}

// The Mantel correlogram's memory: three squares of M + 1 doubles, so that
// 13,376 rows (24 * 13377^2 = 4,294,659,096 bytes) stay within the 4 GiB
// budget and 13,377 rows do not.
TEST(Mantelcorrelogram, MemoryBound) {
    EXPECT_EQ(mantelcorrbytes(2), 216);
    EXPECT_EQ(mantelcorrbytes(13376), 4294659096LL);
    EXPECT_LE(mantelcorrbytes(13376), sheetmemorybudget);
    EXPECT_GT(mantelcorrbytes(13377), sheetmemorybudget);
}

// A computed matrix is kept as one triangle and gives what its square
// gives. A user's matrix that is not symmetric stays square, and the colour
// range runs over both halves: of the user distances (0 9 1), (1 0 2),
// (3 2 0) negated, columns 1..2 hold 0, -9, -1, 0, -3, -2, so lo = -9 (the
// cell above the diagonal) and hi = 0.
TEST(Mantelcorrelogram, TriangleAsTheSquareAndAnAsymmetricMatrixKeptWhole) {
    Tmeasurematrix t;
    int32_t error = 0;
    mantelsimilarity(0, matrix(kSamples), 13, 4, t, error);
    ASSERT_EQ(error, 0);
    ASSERT_TRUE(t.packed);
    Tmeasurematrix sq;
    t.triangle.tosquare(sq.square);
    EXPECT_EQ(mantelcorrelogram(t, 13), mantelcorrelogram(sq, 13));
    const Tscalogram a = scalogram(t, 13), b = scalogram(sq, 13);
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.lo, b.lo);
    EXPECT_EQ(a.hi, b.hi);

    Tmeasurematrix u;
    mantelsimilarity(23, matrix({{0, 9, 1}, {1, 0, 2}, {3, 2, 0}}), 3, 3, u, error);
    ASSERT_EQ(error, 0);
    EXPECT_FALSE(u.packed);
    const Tscalogram g = scalogram(u, 3);
    EXPECT_EQ(g.lo, -9.0);
    EXPECT_EQ(g.hi, 0.0);
}

TEST(Mantelcorrelogram, TamuraAndUserItems) {
    // Sequences (A=1, T=2, C=3, G=4): Tamura distances, 0 at lag 0.
    const TarrayDD seq = matrix({{1, 3, 4, 2, 1, 3}, {1, 3, 4, 2, 2, 3}, {4, 3, 4, 2, 1, 3}, {1, 4, 4, 3, 1, 3}});
    Tmeasurematrix s;
    int32_t error = 0;
    mantelsimilarity(21, seq, 4, 6, s, error);
    ASSERT_EQ(error, 0);
    const std::vector<double> r = mantelcorrelogram(s, 4);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_GT(r[1], 0.0);
    // A user similarity whose top-left cell is largest: all <= 0, 0 at the
    // top-left pair; an extra column is not read.
    const TarrayDD u = matrix({{9, 4, 2, 99}, {4, 8, 5, 99}, {2, 5, 7, 99}});
    mantelsimilarity(22, u, 3, 4, s, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(s(1, 1), 0.0);
    EXPECT_EQ(s(2, 1), -5.0);
    EXPECT_EQ(s(3, 3), -2.0);
    mantelsimilarity(23, u, 3, 4, s, error);
    EXPECT_EQ(s(3, 2), -5.0);
    // Fewer columns than rows.
    Tdialogrecorder rec;
    mantelsimilarity(23, matrix({{1, 2, 3}, {2, 1, 3}, {3, 3, 1}, {1, 1, 1}, {2, 2, 2}}), 5, 3, s, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"User-supplied matrix must be square"});
}

} // namespace
