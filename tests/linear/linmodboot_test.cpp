// The bootstrap intervals, the bands of the least-squares line and the
// comparison of slopes of the bivariate regression. Reference values from
// gen_linmodcompare_reference.R (linmodcompare_reference.inc): boot.ci(type =
// "basic") of r-cran-boot, predict(lm(...), interval = ...) and anova() of
// nested lm fits for the F test; the common-slope iteration carried out at
// 60 digits on exact moments by gen_linmodcompare_common.py
// (linmodcommon_reference.inc), where the pairs S and T converge to S's own
// slope -2/7 (S lies on a line), as R's iteration in doubles did not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "linear/linbootstrap.h"
#include "linear/linmod.h"
#include "linear/slopecompare.h"
#include "numlib/linefit.h"
#include "numlib/random.h"
#include "platform/rtlrandom.h"
#include "support/near.h"

namespace {

#include "linmodcompare_reference.inc"
#include "linmodcommon_reference.inc"

struct Tlinmodbootdata {
    TarrayE x, y;
};

// The pairs of the generator, by its letters.
const std::map<char, Tlinmodbootdata> &pairdata() {
    static const std::map<char, Tlinmodbootdata> data{
        {'A',
         {vec1({1.2, 2.5, 3.1, 4.8, 6.0, 7.3, 8.1, 9.4, 10.2, 11.7, 12.5, 13.9}),
          vec1({2.9, 5.1, 6.8, 9.7, 12.9, 14.2, 15.1, 19.8, 20.3, 24.9, 25.2, 29.6})}},
        {'B', {vec1({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), vec1({3.1, 4.0, 6.2, 7.1, 8.8, 11.5, 12.2, 14.9, 15.1, 17.6})}},
        {'C', {vec1({2, 4, 5, 7, 8, 11, 13, 14}), vec1({5.2, 8.1, 11.9, 13.8, 17.5, 22.1, 27.9, 28.8})}},
        {'D',
         {vec1({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), vec1({1.1, 5.9, 10.2, 16.1, 19.8, 25.3, 29.9, 35.2, 39.8, 45.1})}},
        {'N',
         {vec1({3.1, 4.7, 1.2, 8.8, 6.5, 9.9, 2.2, 7.4, 5.5, 10.8, 12.1, 11.4, 13.3, 0.7, 14.6}),
          vec1({10.2, 9.1, 12.5, 8.7, 11.9, 7.2, 9.8, 10.9, 8.1, 9.5, 6.8, 10.4, 7.7, 11.1, 8.9})}},
        {'M', {vec1({1, 2, 3, 4, 5, 6, 7, 8}), vec1({9.5, 8.7, 8.9, 7.1, 6.8, 6.0, 4.9, 4.2})}},
        {'S', {vec1({3, 10, 3}), vec1({3, 1, 3})}},
        {'T', {vec1({3, 7, 6}), vec1({8, 1, 10})}},
    };
    return data;
}

// Deviates from a fixed list, repeated.
Trunhooks linmodbootstubhooks(std::vector<double> u) {
    Trunhooks h;
    h.uniforms = [u, k = std::size_t(0)](double *out, int32_t count) mutable {
        for (int32_t i = 0; i < count; ++i)
            out[i] = u[k++ % u.size()];
    };
    return h;
}

Tlinmodoptions options(Tlinmethod m, bool zero = false, int threads = 1) {
    Tlinmodoptions o;
    o.method = m;
    o.zero = zero;
    o.permutations = 0;
    o.threads = threads;
    return o;
}

Tlinfit linmodbootfit(const Tlinmodbootdata &d, const Tlinmodoptions &o, const Trunhooks &hooks = {}) {
    return oneregress(d.x, d.y, d.x.length() - 1, o, hooks);
}

std::vector<Tlinfit> fits(const char *letters, const Tlinmodoptions &o) {
    std::vector<Tlinfit> f;
    for (const char *c = letters; *c != '\0'; ++c)
        f.push_back(linmodbootfit(pairdata().at(*c), o));
    return f;
}

// The least-squares slope and intercept of a set of points, by the normal
// equations written out.
void lsline(const std::vector<double> &x, const std::vector<double> &y, double &slope, double &intercept) {
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    intercept = (sy - slope * sx) / n;
}

} // namespace

TEST(Linbootstrap, BasicIntervalAgreesWithBootCiAndIsOffCentreForSkewedReplicates) {
    std::vector<double> v(1999);
    for (int i = 1; i <= 1999; ++i)
        v[static_cast<std::size_t>(i - 1)] = std::exp(3.0 * ((7919 * i) % 1999) / 1999.0);
    double lo = 0, hi = 0;
    basicinterval(v, 4.0, lo, hi);
    EXPECT_TRUE(near(lo, kBasiclow, 1e-14, 0));
    EXPECT_TRUE(near(hi, kBasichigh, 1e-14, 0));
    // Right-skewed replicates push the interval down: far more room below 4.
    EXPECT_GT((4.0 - lo) / (hi - 4.0), 4.0);
}

TEST(Linbootstrap, StubDeviatesGiveKnownResamples) {
    // Deviates 0, .3, .6, .9 pick rows 1, 2, 3, 4 (the data as they are);
    // then 0, 0, .6, .9 rows 1, 1, 3, 4.
    const Tlinmodbootdata d{vec1({1, 2, 4, 7}), vec1({2, 3, 7, 8})};
    double a1, b1, a2, b2;
    lsline({1, 2, 4, 7}, {2, 3, 7, 8}, a1, b1);
    lsline({1, 1, 4, 7}, {2, 2, 7, 8}, a2, b2);
    const Trunhooks h = linmodbootstubhooks({0, .3, .6, .9, 0, 0, .6, .9});
    const Tlinbootstrap b = linbootstrap(d.x, d.y, 4, b1, a1, options(Tlinmethod::ols), h);
    EXPECT_FALSE(b.failed);
    EXPECT_EQ(b.attempts, 1999);
    ASSERT_EQ(b.slopes.size(), 1999u);
    for (std::size_t i : {0u, 2u, 1998u}) {
        EXPECT_TRUE(near(b.slopes[i], a1, 1e-13, 0)) << i;
        EXPECT_TRUE(near(b.intercepts[i], b1, 1e-13, 1e-13)) << i;
    }
    EXPECT_TRUE(near(b.slopes[1], a2, 1e-13, 0));
    EXPECT_TRUE(near(b.intercepts[1], b2, 1e-13, 1e-13));
    // 1000 replicates of the data, 999 of the second line: the 50th and
    // 1950th of the sorted slopes are min(a1, a2) and max(a1, a2).
    EXPECT_TRUE(near(b.slopelo, 2 * a1 - std::max(a1, a2), 1e-13, 1e-13));
    EXPECT_TRUE(near(b.slopehi, 2 * a1 - std::min(a1, a2), 1e-13, 1e-13));
}

TEST(Linbootstrap, SeededRunsRepeatAndThreadsChangeNothing) {
    const Tlinmodbootdata &d = pairdata().at('A');
    for (Tlinmethod m : {Tlinmethod::ols, Tlinmethod::rma, Tlinmethod::ma, Tlinmethod::robust}) {
        const Tlinfit f = linmodbootfit(d, options(m));
        ASSERT_FALSE(f.error);
        auto run = [&](int threads) {
            setrandomseed(-7);
            setrandseed(1234);
            return linbootstrap(f.tablex, f.tabley, 12, f.intercept, f.slope, options(m, false, threads), {});
        };
        const Tlinbootstrap one = run(1), again = run(1), four = run(4);
        EXPECT_EQ(one.slopes, again.slopes) << static_cast<int>(m);
        EXPECT_EQ(one.slopes, four.slopes) << static_cast<int>(m);
        EXPECT_EQ(one.intercepts, four.intercepts) << static_cast<int>(m);
        EXPECT_EQ(one.slopelo, four.slopelo) << static_cast<int>(m);
        // The interval holds the slope of these near-linear data.
        EXPECT_LT(one.slopelo, f.slope) << static_cast<int>(m);
        EXPECT_GT(one.slopehi, f.slope) << static_cast<int>(m);
        EXPECT_LT(one.interceptlo, one.intercepthi) << static_cast<int>(m);
    }
}

TEST(Linbootstrap, ResamplesWithoutALineAreDrawnAgainUpToTheLimit) {
    setrandomseed(-3);
    // RMA on 3 points: a resample of one point three times (1 in 9) has no
    // spread and is drawn again; 1999 replicates still come.
    const Tlinmodbootdata three{vec1({1, 2, 3}), vec1({1, 3, 2})};
    const Tlinbootstrap rma = linbootstrap(three.x, three.y, 3, 0.5, 0.5, options(Tlinmethod::rma), {});
    EXPECT_FALSE(rma.failed);
    EXPECT_EQ(rma.slopes.size(), 1999u);
    EXPECT_GT(rma.attempts, 2050);
    EXPECT_LT(rma.attempts, 2500);
    // FAST-LTS needs 5 points: every resample of 4 fails, 9998 are drawn.
    const Tlinmodbootdata four{vec1({1, 2, 3, 4}), vec1({1, 3, 2, 5})};
    const Tlinbootstrap robust = linbootstrap(four.x, four.y, 4, 0, 1, options(Tlinmethod::robust), {});
    EXPECT_TRUE(robust.failed);
    EXPECT_EQ(robust.attempts, 9998);
    EXPECT_TRUE(robust.slopes.empty());
    EXPECT_EQ(robust.slopelo, MISSING);
    EXPECT_EQ(robust.intercepthi, MISSING);
}

TEST(Linbootstrap, FailedBootstrapOfAFittedPairLeavesNoIntervals) {
    // Every resample repeats row 2: no least-squares line, yet the pair
    // itself is fitted.
    const Tlinfit f = linmodbootfit(pairdata().at('A'), options(Tlinmethod::ols), linmodbootstubhooks({0.1}));
    EXPECT_FALSE(f.error);
    EXPECT_EQ(f.messages, std::vector<std::string>{"Bootstrapping failed"});
    EXPECT_NE(f.slope, MISSING);
    EXPECT_EQ(f.slopelo, MISSING);
    EXPECT_EQ(f.slopehi, MISSING);
    EXPECT_EQ(f.interceptlo, MISSING);
    EXPECT_EQ(f.intercepthi, MISSING);
    // Prais-Winsten has no bootstrap at all.
    const Tlinfit p = linmodbootfit(pairdata().at('A'), options(Tlinmethod::prais), linmodbootstubhooks({0.1}));
    EXPECT_TRUE(p.messages.empty());
    EXPECT_EQ(p.slopelo, MISSING);
}

// Asked by time before each refit, not once per batch: with a clock that
// moves at every reading, hooks that say stop at their k-th question are
// asked k times, on one thread or four (whose others never ask; this one
// then makes only its share of the refits), inside the first batch or later.
TEST(Linbootstrap, AStopIsHeardBeforeAnyRefit) {
    const Tlinmodbootdata &d = pairdata().at('A');
    for (const int threads : {1, 4})
        for (const int stopat : {1, 2, 57, threads == 1 ? 450 : 60}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, stop at " + std::to_string(stopat));
            int asked = 0;
            Trunhooks h;
            h.clock = [t = 0.0]() mutable { return t += 1.0; };
            h.progress = [&asked, stopat](int) { return ++asked < stopat; };
            const Tlinbootstrap b = linbootstrap(d.x, d.y, 12, 0, 2, options(Tlinmethod::ols, false, threads), h);
            EXPECT_TRUE(b.stopped);
            EXPECT_EQ(b.slopelo, MISSING);
            EXPECT_EQ(asked, stopat);
        }
}

TEST(Linbootstrap, StoppedRunSaysSo) {
    Trunhooks h;
    h.progress = [](int) { return false; };
    const Tlinmodbootdata &d = pairdata().at('A');
    const Tlinbootstrap b = linbootstrap(d.x, d.y, 12, 0, 2, options(Tlinmethod::ols), h);
    EXPECT_TRUE(b.stopped);
    EXPECT_EQ(b.slopelo, MISSING);
    EXPECT_TRUE(linmodbootfit(d, options(Tlinmethod::ols), h).stopped);
}

TEST(Linband, BandsAgreeWithPredictAndTheConfidenceBandIsNarrowestAtTheMean) {
    const Tlinmodbootdata &d = pairdata().at('A');
    for (const Tbandreference &r : kBands) {
        const Tlinfit f = linmodbootfit(d, options(Tlinmethod::ols, r.zero));
        const Tlinband band = linband(f, r.zero, r.forecast);
        for (std::size_t i = 0; i <= 10; ++i) {
            // studentinv's Cornish-Fisher expansion at 10 or 11 df is good to
            // about 3e-5 relative: 1e-4 in the band.
            EXPECT_TRUE(near(band.lower[i], r.lower[i], 0, 1e-4)) << r.zero << r.forecast << i;
            EXPECT_TRUE(near(band.upper[i], r.upper[i], 0, 1e-4)) << r.zero << r.forecast << i;
        }
        EXPECT_DOUBLE_EQ(band.x[0], 1.2);
        EXPECT_DOUBLE_EQ(band.x[10], 13.9);
    }
    const Tlinfit f = linmodbootfit(d, options(Tlinmethod::ols));
    const Tlinband band = linband(f, false, false);
    std::size_t narrowest = 0, nearest = 0;
    for (std::size_t i = 0; i <= 10; ++i) {
        if (band.upper[i] - band.lower[i] < band.upper[narrowest] - band.lower[narrowest])
            narrowest = i;
        if (std::fabs(band.x[i] - f.meanx) < std::fabs(band.x[nearest] - f.meanx))
            nearest = i;
    }
    EXPECT_EQ(narrowest, nearest);
}

TEST(Slopecompare, CommonSlopeAgreesWithTheIterationWrittenOutInR) {
    for (const Tcommonreference &r : kCommon) {
        const Tlinmodoptions o = options(r.method, r.zero);
        const Tslopecomparison c = compareslopes(fits(r.pairs, o), o);
        const std::string what = std::string(r.pairs) + (r.method == Tlinmethod::rma ? " RMA" : " MA") +
                                 (r.zero ? " through the origin" : "");
        ASSERT_EQ(c.test, Tslopetest::commonslope) << what;
        EXPECT_EQ(c.pairs, static_cast<int>(std::string(r.pairs).size())) << what;
        EXPECT_TRUE(near(c.initial, r.initial, 1e-12, 0)) << what;
        EXPECT_EQ(c.converged, r.converged) << what;
        EXPECT_TRUE(near(c.common, r.common, 1e-10, 0)) << what;
        EXPECT_TRUE(near(c.chi2, r.chi2, 1e-9, 1e-12)) << what;
        // incgammaq's continued fraction converges to 3e-7 relative.
        EXPECT_TRUE(near(c.p, r.p, 3e-7, 1e-15)) << what;
        const std::string text = slopecomparisontext(c);
        EXPECT_EQ(text.find("Iteration did not converge; using initial estimate<br>") != std::string::npos,
                  !r.converged)
            << what;
        EXPECT_EQ(text.find("<b>Common slope, max likelihood:</b> ") != std::string::npos, r.converged) << what;
    }
}

TEST(Slopecompare, IdenticalPairsDifferentSlopesAndANegativeSlope) {
    const Tlinmodoptions rma = options(Tlinmethod::rma);
    const Tslopecomparison same = compareslopes(fits("AA", rma), rma);
    EXPECT_LT(std::fabs(same.chi2), 1e-10);
    EXPECT_TRUE(near(same.p, 1.0, 0, 1e-6));
    const Tlinmodoptions ma = options(Tlinmethod::ma);
    EXPECT_LT(compareslopes(fits("BD", ma), ma).p, 1e-6);
    const Tslopecomparison negative = compareslopes(fits("NM", rma), rma);
    EXPECT_LT(negative.common, 0.0);
    EXPECT_EQ(slopecomparisontext(negative),
              "<b>Common slope, initial estimate:</b> -0.44809<br>"
              "<b>Common slope, max likelihood:</b> -0.74589<br>"
              "<b>chi<sup>2</sup>:</b> 8.3319<br><b>p(same slope):</b> 0.0038955<br>");
}

TEST(Slopecompare, ParallelLinesFAgreesWithAnovaOfNestedModels) {
    const Tlinmodoptions o = options(Tlinmethod::ols);
    const Tslopecomparison c = compareslopes(fits("ABC", o), o);
    ASSERT_EQ(c.test, Tslopetest::parallel);
    EXPECT_TRUE(near(c.F, kParallelF, 1e-11, 0));
    EXPECT_TRUE(near(c.p, kParallelp, 1e-9, 0));
    EXPECT_EQ(c.df1, kParalleldf1);
    EXPECT_EQ(c.df2, kParalleldf2);
    // The label as the window has always written it, stray tag and all.
    EXPECT_EQ(slopecomparisontext(c), "<b><i>F</i></sup>:</b> 9.6576<br><b>p(same slope):</b> 0.00083722<br>");
}

TEST(Slopecompare, SentencesForWhatIsNotComparedAndForOnePair) {
    struct Case {
        Tlinmethod method;
        bool zero;
        const char *pairs;
        const char *text;
    };
    const Case cases[] = {
        {Tlinmethod::ols, true, "AB", "Comparison of slopes not implemented for OLS with zero intercept"},
        {Tlinmethod::robust, false, "AB", "Comparison of slopes not implemented for robust regression"},
        {Tlinmethod::prais, false, "AB", "Comparison of slopes not implemented for Prais-Winsten regression"},
        {Tlinmethod::rma, false, "A", "Only one x-y pair given"},
        {Tlinmethod::ols, false, "A", "Only one x-y pair given"},
    };
    for (const Case &c : cases) {
        const Tlinmodoptions o = options(c.method, c.zero);
        EXPECT_EQ(slopecomparisontext(compareslopes(fits(c.pairs, o), o)), c.text) << c.text;
    }
}

TEST(Slopecompare, FailedPairsTakeNoPartAndAMajorAxisWithoutCovarianceHasNoSlope) {
    // A pair with a constant y is not fitted: one pair is left.
    const Tlinmodoptions rma = options(Tlinmethod::rma);
    std::vector<Tlinfit> f = fits("AB", rma);
    f.push_back(oneregress(vec1({1, 2, 3}), vec1({4, 4, 4}), 3, rma, {}));
    ASSERT_TRUE(f.back().error);
    EXPECT_EQ(compareslopes(f, rma).pairs, 2);
    f.erase(f.begin());
    EXPECT_EQ(slopecomparisontext(compareslopes(f, rma)), "Only one x-y pair given");
    // Covariances +0.5 and -0.5 pool to 0: the major axis has no direction.
    const Tlinmodoptions ma = options(Tlinmethod::ma);
    const std::vector<Tlinfit> g{oneregress(vec1({1, 2, 3}), vec1({1, 3, 2}), 3, ma, {}),
                                 oneregress(vec1({1, 2, 3}), vec1({2, 3, 1}), 3, ma, {})};
    ASSERT_FALSE(g[0].error);
    ASSERT_FALSE(g[1].error);
    EXPECT_EQ(slopecomparisontext(compareslopes(g, ma)),
              "<b>Common slope, initial estimate:</b> Not available<br>"
              "<b>Common slope, max likelihood:</b> Not available<br>"
              "<b>chi<sup>2</sup>:</b> Not available<br><b>p(same slope):</b> Not available<br>");
}

// The pairs times 2^600 and 2^-600 (x and y alike) compare as the plain
// pairs: the references above, the common slope unchanged.
TEST(Slopecompare, HugeAndTinyPairsCompareAsThePlainOnes) {
    for (int k : {600, -600}) {
        auto scaledfits = [&](const char *letters, const Tlinmodoptions &o) {
            std::vector<Tlinfit> f;
            for (const char *c = letters; *c != '\0'; ++c) {
                Tlinmodbootdata d = pairdata().at(*c);
                for (int i = 1; i < d.x.length(); ++i) {
                    d.x[i] = std::ldexp(d.x[i], k);
                    d.y[i] = std::ldexp(d.y[i], k);
                }
                f.push_back(linmodbootfit(d, o));
            }
            return f;
        };
        for (const Tcommonreference &r : kCommon) {
            const Tlinmodoptions o = options(r.method, r.zero);
            const Tslopecomparison c = compareslopes(scaledfits(r.pairs, o), o);
            const std::string what = std::to_string(k) + " " + r.pairs;
            EXPECT_TRUE(near(c.initial, r.initial, 1e-12, 0)) << what;
            EXPECT_EQ(c.converged, r.converged) << what;
            EXPECT_TRUE(near(c.common, r.common, 1e-10, 0)) << what;
            EXPECT_TRUE(near(c.chi2, r.chi2, 1e-9, 1e-12)) << what;
            EXPECT_TRUE(near(c.p, r.p, 3e-7, 1e-15)) << what;
        }
        const Tlinmodoptions ols = options(Tlinmethod::ols);
        const Tslopecomparison c = compareslopes(scaledfits("ABC", ols), ols);
        EXPECT_TRUE(near(c.F, kParallelF, 1e-11, 0)) << k;
        EXPECT_TRUE(near(c.p, kParallelp, 1e-9, 0)) << k;
    }
}


// The pairs S and T with their moments correctly rounded from the exact
// fractions (var x, var y, cov: 49/3, 4/3, -14/3 and 13/3, 67/3, -31/6), as
// R's var and cov give them: S lies on a line, and its residual variance at
// its own slope rounds below zero, where its weight would turn the next
// axis to the perpendicular one (R's iteration swung so between -2/7 and
// 3.5). The iteration stays at S's slope, as in exact arithmetic
// (gen_linmodcompare_common.py).
TEST(Slopecompare, APairOnALineWhoseResidualVarianceRoundsBelowZeroHoldsItsSlope) {
    auto fit = [](double vx, double vy, double cxy) {
        Tlinfit f;
        f.n = 3;
        f.scaled.varx = vx;
        f.scaled.vary = vy;
        f.scaled.cov = cxy;
        return f;
    };
    const std::vector<Tlinfit> st{fit(49.0 / 3, 4.0 / 3, -14.0 / 3), fit(13.0 / 3, 67.0 / 3, -31.0 / 6)};
    const Tlinmodoptions ma = options(Tlinmethod::ma);
    const Tslopecomparison c = compareslopes(st, ma);
    const Tcommonreference &r = kCommon[7];
    ASSERT_EQ(std::string(r.pairs), "ST");
    EXPECT_TRUE(c.converged);
    EXPECT_TRUE(near(c.common, r.common, 1e-10, 0));
    EXPECT_TRUE(near(c.chi2, r.chi2, 1e-9, 0));
    EXPECT_TRUE(near(c.p, r.p, 3e-7, 0));
}
