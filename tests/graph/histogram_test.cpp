// Histograms: the default number of bins, the bin counts, the exact
// intervals, the normal and kernel curves, and the objects addhistogram adds.
//
// Reference values:
// - histogram_binom_reference.inc, made by gen_histogram_binom.R (R 4.2.2):
//   binom.test(c, n)$conf.int * n for every c at n = 1, 7, 50, 1000;
// - histogram_reference.inc, made by gen_histogram_reference.py (numpy
//   1.24, scipy 1.10): numpy.histogram counts, scipy.stats.norm.pdf and
//   scipy.stats.gaussian_kde curves of fixed samples (see the script for the
//   calls).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <random>
#include <vector>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/histograms.h"
#include "graphtestutil.h"
#include "platform/dialogs.h"
#include "support/near.h"

namespace {

struct Thistreference {
    std::vector<double> x;
    int k;
    double start, end;
    std::vector<long long> counts;
    std::vector<double> normal; // the 201 heights of the normal curve
    double h;                   // Silverman's bandwidth of x
    std::vector<double> kernel; // the 201 heights of the kernel curve
};

#include "histogram_reference.inc"

struct Tbinomreference {
    int n, c;
    double lower, upper;
};

constexpr Tbinomreference binomcases[] = {
#include "histogram_binom_reference.inc"
};

// The sample as a 1-based vector with a missing value after every fifth.
TarrayE withmissing(const std::vector<double> &x) {
    TarrayE v(1);
    for (std::size_t i = 0; i < x.size(); ++i) {
        v.setlength(v.length() + 1);
        v[v.length() - 1] = x[i];
        if (i % 5 == 4) {
            v.setlength(v.length() + 1);
            v[v.length() - 1] = MISSING;
        }
    }
    return v;
}

TarrayE sequence(int from, int to) {
    TarrayE v(to - from + 2);
    for (int i = from; i <= to; ++i)
        v[i - from + 1] = i;
    return v;
}

std::vector<const grobject *> ofkind(const grcontext &grc, otype kind) {
    std::vector<const grobject *> r;
    for (const grobject &o : grc.grobjects)
        if (o.otyp == kind)
            r.push_back(&o);
    return r;
}

// ---- Number of bins ----

TEST(Histbins, ScottsRuleWithTheRobustSpread) {
    struct Case {
        const char *what;
        TarrayE sample;
        int bins;
    };
    std::vector<double> hundred(100);
    for (int i = 0; i < 100; ++i)
        hundred[static_cast<std::size_t>(i)] = i + 1;
    const Case cases[] = {
        // sd 29.01, IQR 50: h = 3.49 * 29.01 * 100^(-1/3) = 21.8, 99/21.8 = 4.54
        {"1..100", sequence(1, 100), 5},
        {"1..100 with missing values", withmissing(hundred), 5},
        {"ten equal values", TarrayE(11, 3.5), 2},
        {"one value", vec1({7}), 2},
        {"no known value", vec1({MISSING, MISSING}), 2},
        {"nothing", TarrayE(1), 2},
        // quartiles 3 and 8 (A = 5/1.349 = 3.706 below sd 313), h = 6.004,
        // range 999 / h = 166.4
        {"one far value", vec1({1, 2, 3, 4, 5, 6, 7, 8, 9, 1000}), 166},
        // 1/h = 0.51 rounds to 1, raised to 2
        {"two values", vec1({0, 1000}), 2},
        // an infinite value gives no finite quotient
        {"infinite value", vec1({1, 2, 3, INFINITY}), 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(histbins(c.sample), c.bins) << c.what;
        // The bins do not depend on the sample's scale, also where its
        // variance overflows or underflows.
        for (int k : {600, -600, 900, -900}) {
            TarrayE scaled = c.sample;
            for (int i = 1; i < scaled.length(); ++i)
                if (isknown(scaled[i]))
                    scaled[i] = std::ldexp(scaled[i], k);
            EXPECT_EQ(histbins(scaled), c.bins) << c.what << " times 2^" << k;
        }
    }
}

// ---- Counts ----

TEST(Histcounts, AgreeWithNumpyHistogram) {
    for (const Thistreference *r : {&offedges, &inside, &datarange}) {
        const std::vector<long long> c = histcounts(withmissing(r->x), r->k, r->start, r->end);
        ASSERT_EQ(c.size(), r->counts.size() + 1);
        EXPECT_EQ(std::vector<long long>(c.begin() + 1, c.end()), r->counts) << r->k << " bins";
    }
}

// A value counts only when start <= x <= end; end joins the last bin.
TEST(Histcounts, EdgesAndValuesOutsideTheRange) {
    struct Case {
        double x;
        int bin; // 0: not counted
    };
    const Case cases[] = {
        {0, 1}, {0.999, 1}, {1, 2}, {2.5, 3}, {3.999, 4}, {4, 4},
        {4.5, 0}, {5, 0}, {-0.5, 0}, {-1e-12, 0}, {4 + 1e-12, 0},
        {MISSING, 0}, {NAN, 0}, {INFINITY, 0}, {-INFINITY, 0},
    };
    for (const Case &c : cases) {
        std::vector<long long> want(5, 0);
        if (c.bin > 0)
            want[static_cast<std::size_t>(c.bin)] = 1;
        EXPECT_EQ(histcounts(vec1({c.x}), 4, 0, 4), want) << c.x;
    }
    // A given range holding the missing value's number still skips it.
    EXPECT_EQ(histcounts(vec1({MISSING, 1}), 2, 0, 4e9), (std::vector<long long>{0, 1, 0}));
    // No bins for an empty, reversed or infinite range, or k < 1.
    EXPECT_TRUE(histcounts(vec1({1}), 4, 2, 2).empty());
    EXPECT_TRUE(histcounts(vec1({1}), 4, 3, 2).empty());
    EXPECT_TRUE(histcounts(vec1({1}), 4, 0, INFINITY).empty());
    EXPECT_TRUE(histcounts(vec1({1}), 4, -1e308, 1e308).empty());
    EXPECT_TRUE(histcounts(vec1({1}), 0, 0, 2).empty());
}

// ---- Intervals ----

TEST(Clopperpearson, AgreesWithRBinomTest) {
    for (const Tbinomreference &r : binomcases) {
        double L = -1, U = -1;
        clopperpearson(r.c, r.n, L, U);
        EXPECT_TRUE(near(L, r.lower, 1e-7, 0)) << "lower, c = " << r.c << " of n = " << r.n;
        EXPECT_TRUE(near(U, r.upper, 1e-7, 0)) << "upper, c = " << r.c << " of n = " << r.n;
    }
}

// ---- Curves ----

// The sample multiplied by 2^k: the curves' x multiplied by 2^k, their
// heights (expected counts per bin) the same.
class HistcurvesAtScale : public ::testing::TestWithParam<int> {};

TEST_P(HistcurvesAtScale, NormalAndKernelCurvesAgreeWithScipy) {
    const int k = GetParam();
    for (const Thistreference *r : {&offedges, &inside, &datarange}) {
        Tgraphfixture f(520, 340);
        double start = std::ldexp(r->start, k), end = std::ldexp(r->end, k);
        TarrayE sample = withmissing(r->x);
        for (int i = 1; i < sample.length(); ++i)
            if (isknown(sample[i]))
                sample[i] = std::ldexp(sample[i], k);
        addhistogram(*f.grc, sample, 0, 1, 0, r->k, start, end, true, true, false, false, false);
        const auto curves = ofkind(*f.grc, otype::Polyline);
        ASSERT_EQ(curves.size(), 2u);
        EXPECT_TRUE(ofkind(*f.grc, otype::Polygon).empty());
        const double lo = 1.2 * r->start - 0.2 * r->end, hi = 1.2 * r->end - 0.2 * r->start;
        for (int c = 0; c < 2; ++c) {
            const grobject &o = *curves[static_cast<std::size_t>(c)];
            const std::vector<double> &want = c == 0 ? r->normal : r->kernel;
            const double from = c == 0 ? lo : lo - 3 * r->h, to = c == 0 ? hi : hi + 3 * r->h;
            ASSERT_EQ(o.pointlistx.size(), 201u);
            ASSERT_EQ(o.pointlisty.size(), 201u);
            // Every point on the curve, the ends too: no drop to the axis.
            for (std::size_t j = 0; j < 201; ++j) {
                EXPECT_TRUE(near(o.pointlistx[j], std::ldexp(from + static_cast<double>(j) * (to - from) / 200, k),
                                 1e-13, std::ldexp(1e-13, k)))
                    << "curve " << c << " x " << j;
                EXPECT_TRUE(near(o.pointlisty[j], want[j], 1e-10, 1e-300)) << "curve " << c << " y " << j;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Powers, HistcurvesAtScale, ::testing::Values(0, 600, -600, 900, -900),
                         [](const auto &info) {
                             const int k = info.param;
                             return k == 0 ? std::string("plain")
                                           : (k > 0 ? "times2to" : "times2tominus") + std::to_string(std::abs(k));
                         });

// The bandwidth the kernel curve uses is that of the known values; scaled
// with them.
TEST(Histcurves, BandwidthOfTheKnownValues) {
    for (const Thistreference *r : {&offedges, &inside})
        for (int k : {0, 600, -600, 900, -900}) {
            TarrayE known(static_cast<int>(r->x.size()) + 1);
            std::copy(r->x.begin(), r->x.end(), known.begin() + 1);
            for (int i = 1; i < known.length(); ++i)
                known[i] = std::ldexp(known[i], k);
            EXPECT_TRUE(near(kernelbandwidth(known), std::ldexp(r->h, k), 1e-13, 0)) << k;
        }
}

TEST(Histcurves, KernelCurveOnThreadsEqualsOneThread) {
    std::mt19937_64 rng(5);
    std::normal_distribution<double> g(0, 1);
    TarrayE v(5001);
    for (int i = 1; i <= 5000; ++i)
        v[i] = g(rng);
    const std::vector<double> one = histkernelcurve(v, 0.3, 100, -5, 5, 1);
    for (int threads : {2, 3, 8, 0})
        EXPECT_EQ(histkernelcurve(v, 0.3, 100, -5, 5, threads), one) << threads << " threads";
}

// ---- Objects ----

// Seven known values (one missing, two beyond the range) in three bins of
// [0, 3]: counts 1, 2, 1 of n = 7.
const TarrayE seven = vec1({0.5, 1.5, MISSING, 1.6, 2.5, 9, -5, 12});

double binomlimit(int n, int c, bool upper) {
    for (const Tbinomreference &r : binomcases)
        if (r.n == n && r.c == c)
            return upper ? r.upper : r.lower;
    ADD_FAILURE() << "no reference for " << c << " of " << n;
    return 0;
}

TEST(Addhistogram, BarsPerNonEmptyBinAndIntervalsOfAllKnownValues) {
    Tgraphfixture f(520, 340);
    double start = 0, end = 4;
    // Four bins of [0, 4]: counts 1, 2, 1, 0 of n = 7.
    addhistogram(*f.grc, seven, 0, 1, 0xFF102030u, 4, start, end, false, false, false, true, false);
    const auto bars = ofkind(*f.grc, otype::Rec);
    ASSERT_EQ(bars.size(), 3u);
    const double counts[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        const grobject &b = *bars[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.x1, i);
        EXPECT_EQ(b.x2, i + 1);
        EXPECT_EQ(b.y1, counts[i]);
        EXPECT_EQ(b.y2, 0);
        EXPECT_EQ(b.tag, 1);
        EXPECT_EQ(b.Color, 0xFF102030u);
        EXPECT_TRUE(b.transparent);
    }
    const auto bars2 = ofkind(*f.grc, otype::Vertbarline);
    ASSERT_EQ(bars2.size(), 4u); // the empty bin has its interval too
    const int c[] = {1, 2, 1, 0};
    for (int i = 0; i < 4; ++i) {
        const grobject &o = *bars2[static_cast<std::size_t>(i)];
        EXPECT_EQ(o.x1, i + 0.5);
        EXPECT_TRUE(near(std::min(o.y1, o.y2), binomlimit(7, c[i], false), 1e-7, 0)) << i;
        EXPECT_TRUE(near(std::max(o.y1, o.y2), binomlimit(7, c[i], true), 1e-7, 0)) << i;
        EXPECT_EQ(o.Color, claBlack);
        EXPECT_EQ(o.tag, 1);
    }
    EXPECT_EQ(std::min(bars2[3]->y1, bars2[3]->y2), 0); // empty bin: lower limit 0
}

TEST(Addhistogram, BinHoldingEveryValueReachesN) {
    Tgraphfixture f(520, 340);
    double start = 0, end = 2;
    addhistogram(*f.grc, vec1({0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}), 0, 1, 0, 2, start, end, false, false, false,
                 true, false);
    const auto iv = ofkind(*f.grc, otype::Vertbarline);
    ASSERT_EQ(iv.size(), 2u);
    EXPECT_TRUE(near(std::min(iv[0]->y1, iv[0]->y2), binomlimit(7, 7, false), 1e-7, 0));
    EXPECT_EQ(std::max(iv[0]->y1, iv[0]->y2), 7);
}

TEST(Addhistogram, ComputedRangeWrittenBack) {
    Tgraphfixture f(520, 340);
    double start = MISSING, end = MISSING;
    addhistogram(*f.grc, seven, 0, 1, 0, 3, start, end, false, false, false, false, false);
    EXPECT_EQ(start, -5);
    EXPECT_EQ(end, 12);
    start = 1;
    end = MISSING;
    addhistogram(*f.grc, seven, 0, 1, 0, 3, start, end, false, false, false, false, false);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 12);
    // Only the missing value itself asks for the data's limit: a larger one
    // is a given limit.
    start = -5;
    end = 3e9;
    addhistogram(*f.grc, seven, 0, 1, 0, 3, start, end, false, false, false, false, false);
    EXPECT_EQ(start, -5);
    EXPECT_EQ(end, 3e9);
}

// Series s of m share the context: shifted by s 0.2 w / m, curves and (for
// colour 0) bars in colour s of the discrete scheme for m colours.
TEST(Addhistogram, SeriesShiftAndSchemeColours) {
    Tgraphfixture f(520, 340);
    f.grc->discretecolorscheme = 1;
    std::vector<TAlphaColor> scheme(2);
    makecolors(scheme, 2, *f.grc);
    double start = 0, end = 3;
    addhistogram(*f.grc, seven, 1, 2, 0, 3, start, end, true, false, false, true, false);
    const auto bars = ofkind(*f.grc, otype::Rec);
    ASSERT_EQ(bars.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(bars[static_cast<std::size_t>(i)]->x1, i + 0.1); // a tenth of a bin
        EXPECT_DOUBLE_EQ(bars[static_cast<std::size_t>(i)]->x2, i + 1.1);
        EXPECT_EQ(bars[static_cast<std::size_t>(i)]->Color, scheme[1]);
    }
    EXPECT_DOUBLE_EQ(ofkind(*f.grc, otype::Vertbarline)[0]->x1, 0.6);
    const auto curves = ofkind(*f.grc, otype::Polyline);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_TRUE(ofkind(*f.grc, otype::Polygon).empty());
    const grobject &c = *curves[0];
    EXPECT_EQ(c.Color, scheme[1]);
    EXPECT_EQ(c.tag, 2);
    EXPECT_EQ(c.fillColor, 0u);
    EXPECT_FALSE(c.nostroke);
    EXPECT_EQ(c.style, TStrokeDash::Solid);

    // A given bar colour is for the bars only.
    cleargraph(*f.grc);
    addhistogram(*f.grc, seven, 0, 2, 0xFF00FF00u, 3, start, end, true, false, false, false, false);
    EXPECT_EQ(ofkind(*f.grc, otype::Rec)[0]->Color, 0xFF00FF00u);
    EXPECT_EQ(ofkind(*f.grc, otype::Polyline)[0]->Color, scheme[0]);
}

// Downward negates bars, intervals and curves and drops the shift;
// horizontal exchanges the coordinates of every point.
TEST(Addhistogram, DownwardAndHorizontal) {
    Tgraphfixture up(520, 340), down(520, 340), lying(520, 340), both(520, 340);
    for (auto [f, horizontal, downward] :
         {std::tuple{&up, false, false}, {&down, false, true}, {&lying, true, false}, {&both, true, true}}) {
        double start = 0, end = 3;
        addhistogram(*f->grc, seven, 1, 2, 0, 3, start, end, true, true, horizontal, true, downward);
    }
    const auto &g = up.grc->grobjects;
    ASSERT_EQ(g.size(), 3u + 3u + 2u);
    for (auto [f, horizontal, downward] :
         {std::tuple{&down, false, true}, {&lying, true, false}, {&both, true, true}}) {
        const auto &h = f->grc->grobjects;
        ASSERT_EQ(h.size(), g.size());
        const double sign = downward ? -1 : 1;
        const double shift = downward ? -0.1 : 0; // undoes the shift of the upright series
        for (std::size_t i = 0; i < g.size(); ++i) {
            const grobject &a = g[i], &b = h[i];
            SCOPED_TRACE(i);
            if (a.otyp == otype::Rec) {
                EXPECT_EQ(b.otyp, otype::Rec);
                const double x1 = horizontal ? b.y1 : b.x1, x2 = horizontal ? b.y2 : b.x2;
                const double y1 = horizontal ? b.x2 : b.y1, y2 = horizontal ? b.x1 : b.y2;
                EXPECT_DOUBLE_EQ(x1, a.x1 + shift);
                EXPECT_DOUBLE_EQ(x2, a.x2 + shift);
                EXPECT_DOUBLE_EQ(y1, a.y1 * sign);
                EXPECT_EQ(y2, 0);
            } else if (a.otyp == otype::Vertbarline) {
                EXPECT_EQ(b.otyp, horizontal ? otype::Horibarline : otype::Vertbarline);
                const double pos = horizontal ? b.y1 : b.x1;
                const double lo = horizontal ? b.x1 : b.y1, hi = horizontal ? b.x2 : b.y2;
                EXPECT_DOUBLE_EQ(pos, a.x1 + shift);
                EXPECT_DOUBLE_EQ(lo, a.y1 * sign);
                EXPECT_DOUBLE_EQ(hi, a.y2 * sign);
            } else {
                ASSERT_EQ(a.otyp, otype::Polyline);
                ASSERT_EQ(b.otyp, otype::Polyline);
                const auto &bx = horizontal ? b.pointlisty : b.pointlistx;
                const auto &by = horizontal ? b.pointlistx : b.pointlisty;
                ASSERT_EQ(bx.size(), 201u);
                for (std::size_t j = 0; j < 201; ++j) {
                    EXPECT_EQ(bx[j], a.pointlistx[j]); // curves are not shifted
                    EXPECT_EQ(by[j], a.pointlisty[j] * sign);
                }
            }
        }
    }
}

TEST(Addhistogram, NoSpreadIsTheOnlyMessage) {
    struct Case {
        const char *what;
        TarrayE sample;
        int s, m, k;
        double start, end;
        const char *message; // nullptr: nothing shown
    };
    const Case cases[] = {
        {"equal values, range computed", TarrayE(6, 2.0), 0, 1, 5, MISSING, MISSING, "No spread in data"},
        {"equal start and end given", seven, 0, 1, 5, 1, 1, "No spread in data"},
        {"start above end", seven, 0, 1, 5, 3, 1, nullptr},
        {"no known value, range computed", vec1({MISSING}), 0, 1, 5, MISSING, MISSING, nullptr},
        {"infinite end", vec1({1, INFINITY}), 0, 1, 5, 0, MISSING, nullptr},
        {"no bins", seven, 0, 1, 0, 0, 3, nullptr},
        {"series beyond the count", seven, 2, 2, 3, 0, 3, nullptr},
        {"no series", seven, 0, 0, 3, 0, 3, nullptr},
    };
    for (const Case &c : cases) {
        Tgraphfixture f(520, 340);
        Tdialogrecorder rec;
        double start = c.start, end = c.end;
        addhistogram(*f.grc, c.sample, c.s, c.m, 0, c.k, start, end, true, true, false, true, false);
        EXPECT_TRUE(f.grc->grobjects.empty()) << c.what;
        if (c.message)
            EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.what;
        else
            EXPECT_TRUE(rec.shown().empty()) << c.what;
    }
}

TEST(Addhistogram, ZeroVarianceOrBandwidthDropsTheCurveSilently) {
    Tgraphfixture f(520, 340);
    Tdialogrecorder rec;
    double start = 0, end = 4;
    addhistogram(*f.grc, TarrayE(6, 2.0), 0, 1, 0, 4, start, end, true, true, false, false, false);
    EXPECT_EQ(ofkind(*f.grc, otype::Rec).size(), 1u);
    EXPECT_TRUE(ofkind(*f.grc, otype::Polygon).empty());
    EXPECT_TRUE(ofkind(*f.grc, otype::Polyline).empty());
    EXPECT_TRUE(rec.shown().empty());
}

} // namespace
