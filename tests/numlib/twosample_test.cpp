// Two-sample tests against R and SciPy, and random tables against the margins
// and the hypergeometric distribution they must follow. Expected numbers come
// from tests/numlib/gen_stattests_reference.py (SciPy 1.10.1) and
// gen_stattests_reference.R (R 4.2.2), the call named beside each table.
// Tolerances: 1e-12 for statistics formed by plain arithmetic; 2e-6 relative
// for p values from the incomplete beta/gamma functions (accurate to ~1e-6);
// the Kolmogorov p to 1e-7 (the series stops at 1e-8 of the sum).
#include <gtest/gtest.h>

#include "support/near.h"
#include "support/runclocks.h"

#include <cmath>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/random.h"
#include "numlib/twosample.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"

namespace {

const TarrayE X1 = vec1({5.1, 4.9, 6.2, 5.8, 6.0, 5.5, 5.3, 6.1, 4.7, 5.9, 5.6, 5.0});
const TarrayE Y1 = vec1({6.3, 5.8, 7.1, 6.4, 6.9, 5.7, 6.6, 7.0, 6.1, 6.8});
// ties inside and between the samples
const TarrayE X2 = vec1({1, 2, 2, 3, 3, 3, 4, 5, 5, 7});
const TarrayE Y2 = vec1({2, 3, 3, 4, 5, 5, 6, 6, 7, 8, 8});

// The formula samples of the generator scripts (n = 40 and 30).
TarrayE x3() {
    TarrayE v(41);
    for (int i = 1; i <= 40; ++i)
        v[i] = std::sin(1.3 * i) + 0.1 * i;
    return v;
}
TarrayE y3() {
    TarrayE v(31);
    for (int i = 1; i <= 30; ++i)
        v[i] = 1.5 * std::cos(0.7 * i) + 0.5;
    return v;
}

struct Samplepair {
    const char *name;
    TarrayE x, y;
};
std::vector<Samplepair> samplepairs() { return {{"X1,Y1", X1, Y1}, {"X2,Y2", X2, Y2}, {"X3,Y3", x3(), y3()}}; }

} // namespace

// --- t and F tests from summary statistics ---

TEST(Summarytests, TTestsMatchSciPy) {
    // ttest_ind_from_stats(ma, sqrt(va), na, mb, sqrt(vb), nb, equal_var=True / False)
    struct Case {
        double va, vb, ma, mb;
        int na, nb;
        double tp, pp, tw, pw;
    };
    const Case cases[] = {
        {2.0, 3.5, 10.0, 11.2, 8, 12, -1.5394247534155636, 0.14109542866349373, -1.6304789291682167, 0.12075626972393359},
        {0.25, 4.0, 5.0, 4.1, 30, 6, 2.2479348320568184, 0.031176281741095862, 1.0954451150103328, 0.3221043620948038},
        {1.0, 1.0, 3.0, 3.0, 5, 9, 0.0, 1.0, 0.0, 1.0},
        {100.0, 80.0, 52.0, 47.5, 200, 150, 4.3569106460907845, 1.738170898165144e-05, 4.4268243915416825,
         1.2931420728638196e-05},
        {0.01, 0.5, 1.02, 0.7, 3, 4, 0.7598971042335643, 0.481588886961556, 0.8932648419825322, 0.43450904021104586},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ma);
        double t = 0, p = 0;
        ttestpooled(c.va, c.vb, c.ma, c.mb, c.na, c.nb, t, p);
        EXPECT_TRUE(near(t, c.tp, 1e-12, 1e-14));
        EXPECT_TRUE(near(p, c.pp, 2e-6, 1e-12));
        ttestwelch(c.va, c.vb, c.ma, c.mb, c.na, c.nb, t, p);
        EXPECT_TRUE(near(t, c.tw, 1e-12, 1e-14));
        EXPECT_TRUE(near(p, c.pw, 2e-6, 1e-12));
    }
}

TEST(Summarytests, FromSampleSummariesMatchRTTestAndVarTest) {
    // R: t.test(x, y, var.equal=TRUE); t.test(x, y); var.test(x, y) -> t, p, t, p, F (x over y), p
    const double want[][6] = {
        {-4.4873790558528688, 0.00022529994652989015, -4.4966610231987678, 0.0002348556949544972, 1.044256742802858,
         0.96416573299090635},
        {-2.0034149778864401, 0.05960522480551473, -2.0171151962836089, 0.058056171595859449, 0.76055312954876264,
         0.69125059054305393},
        {5.1854483657057244, 2.1056484029566702e-06, 5.382110169825304, 9.8568726506928731e-07, 1.6911128968013935,
         0.14432228596793606},
    };
    const auto pairs = samplepairs();
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        SCOPED_TRACE(pairs[k].name);
        const TarrayE &x = pairs[k].x, &y = pairs[k].y;
        const int na = x.length() - 1, nb = y.length() - 1;
        const double va = vecvariance(x), vb = vecvariance(y), ma = vecmean(x), mb = vecmean(y);
        double t = 0, p = 0, f = 0, df1 = 0, df2 = 0;
        ttestpooled(va, vb, ma, mb, na, nb, t, p);
        EXPECT_TRUE(near(t, want[k][0], 1e-11, 0));
        EXPECT_TRUE(near(p, want[k][1], 2e-6, 0));
        ttestwelch(va, vb, ma, mb, na, nb, t, p);
        EXPECT_TRUE(near(t, want[k][2], 1e-11, 0));
        EXPECT_TRUE(near(p, want[k][3], 2e-6, 0));
        ftestvar(va, vb, na, nb, f, p, df1, df2);
        // Ours is the larger variance over the smaller, its df first.
        const bool xlarger = va > vb;
        EXPECT_TRUE(near(f, xlarger ? want[k][4] : 1.0 / want[k][4], 1e-11, 0));
        EXPECT_EQ(df1, xlarger ? na - 1 : nb - 1);
        EXPECT_EQ(df2, xlarger ? nb - 1 : na - 1);
        EXPECT_TRUE(near(p, want[k][5], 2e-6, 0));
    }
}

TEST(Summarytests, EqualVariancesCountTheSecondSampleAsLarger) {
    double f = 0, p = 0, df1 = 0, df2 = 0;
    ftestvar(2.5, 2.5, 7, 11, f, p, df1, df2);
    EXPECT_EQ(f, 1.0);
    EXPECT_EQ(df1, 10.0);
    EXPECT_EQ(df2, 6.0);
    ftestvar(2.5, 2.5, 9, 9, f, p, df1, df2);
    EXPECT_NEAR(p, 1.0, 2e-6);
}

// p far below 1e-16 and one degree of freedom against a billion: twice the
// smaller tail, each formed directly (R, from
// tests/numlib/gen_ftestvar_ends.R; the incomplete beta function's 1e-6).
TEST(Summarytests, FTestPValueAtTheEndsOfItsDomain) {
    struct Fcase {
        double va, vb;
        int na, nb;
        double p;
    };
    const Fcase cases[] = {
    // va, vb, na, nb, 2 * min(pf(va / vb, na - 1, nb - 1), pf(..., lower.tail = FALSE))
    {10, 1, 31, 100001, 6.3705231675217095e-46},
    {1000, 1, 2, 1000000001, 3.5925653930338063e-219},
    {10000000000, 1, 5, 5, 5.9999999984000138e-20},
    {1e+100, 1, 2, 2, 1.2732395447351625e-50},
    {1.0000000000000001e+300, 1, 2, 3, 2.0000000000000001e-300},
    {10000000000, 1, 1000000001, 2, 1.5957691211801913e-05},
    {1000, 1, 1000000001, 2, 0.050454241247457288},
    {1.5, 1, 1000001, 1000001, 0},
    };
    for (const Fcase &c : cases) {
        double f = 0, p = -1, df1 = 0, df2 = 0;
        ftestvar(c.va, c.vb, c.na, c.nb, f, p, df1, df2);
        EXPECT_TRUE(near(p, c.p, 1e-6, 0)) << c.va << " / " << c.vb << " with " << c.na << ", " << c.nb;
    }
}

// --- permutation tests ---

// Told to stop, both permutation tests end at that question with no p of
// the shuffles made so far. The hooks are asked by time: with a clock that
// moves a second at every reading, before every shuffle, so stopped at the
// third the tests made two shuffles of the 9999 (told the per cent done,
// 0, 0 and 0); a clock that stands still has them asked once, at the start,
// and the run ends with its p. With 400,000 values they are asked before
// each of the first shuffles as well.
TEST(Permutationtests, StopWhenToldAndGiveNoP) {
    const TarrayE a = vec1({1, 4, 2, 8}), b = vec1({3, 9, 7, 5});
    for (const bool variances : {false, true}) {
        SCOPED_TRACE(variances);
        std::vector<int> told;
        Trunhooks hooks;
        hooks.clock = stillclock();
        hooks.progress = [&told](int percent) {
            told.push_back(percent);
            return true;
        };
        double whole = MISSING;
        if (variances)
            permtestvars(a, b, 2.0, whole, 9999, hooks);
        else
            permtestmeans(a, b, whole, 9999, hooks);
        EXPECT_NE(whole, MISSING);
        EXPECT_EQ(told, (std::vector<int>{0}));
        told.clear();
        hooks.clock = steppingclock();
        hooks.progress = [&told](int percent) {
            told.push_back(percent);
            return told.size() < 3;
        };
        double p = 0.5;
        if (variances)
            permtestvars(a, b, 2.0, p, 9999, hooks);
        else
            permtestmeans(a, b, p, 9999, hooks);
        EXPECT_EQ(p, MISSING);
        EXPECT_EQ(told, (std::vector<int>{0, 0, 0}));
    }
    TarrayE big(200001);
    for (int i = 1; i <= 200000; ++i)
        big[i] = i % 17;
    int asked = 0;
    Trunhooks hooks;
    hooks.clock = steppingclock();
    hooks.progress = [&asked](int) { return ++asked < 4; };
    double p = 0.5;
    permtestmeans(big, big, p, 99, hooks);
    EXPECT_EQ(p, MISSING);
    EXPECT_EQ(asked, 4);
}

TEST(Permutationtests, PValueRuleAndDegenerateCases) {
    double p = -1;
    setrandomseed(-2);
    permtestmeans(X1, Y1, p, 0);
    EXPECT_EQ(p, 1.0);
    // Observed difference 0: every permutation counts.
    permtestmeans(vec1({1, 3}), vec1({2, 2}), p, 99);
    EXPECT_EQ(p, 1.0);
    // Two values each, all equal within the pool except one: every
    // permutation leaves one part constant, so none is valid.
    permtestvars(vec1({1, 1}), vec1({1, 5}), 2.0, p, 50);
    EXPECT_EQ(p, 1.0);
}

TEST(Permutationtests, ObservedSplitIsNotLostToRounding) {
    // One value per sample: every permutation either keeps or swaps the two,
    // and both give the observed |difference| mathematically, so every one
    // must count (p = 1), although (a + b) - a is not always b in floating
    // point.
    const double pairs[][2] = {{0.1, 0.7}, {0.3, 1.1}, {1e-3, 0.2}, {3.3, 7.9}, {0.1, 0.2}};
    setrandomseed(-3);
    for (const auto &v : pairs) {
        SCOPED_TRACE(v[1]);
        const TarrayE a = vec1({v[0]}), b = vec1({v[1]});
        double p = 0;
        permtestmeans(a, b, p, 99);
        EXPECT_EQ(p, 1.0);
    }
    // {0.1, 0.2, 0.7} and the same values shifted by 10 have equal variances
    // mathematically, so the observed ratio is 1 up to rounding and every
    // valid permutation (F >= 1) must count.
    const TarrayE a = vec1({0.1, 0.2, 0.7});
    const TarrayE c = vec1({10.1, 10.2, 10.7});
    const double va = vecvariance(a), vc = vecvariance(c);
    double p = 0;
    permtestvars(a, c, va > vc ? va / vc : vc / va, p, 199);
    EXPECT_EQ(p, 1.0);
}

TEST(Permutationtests, CountWithinARelativeSlackOfOneInTenToTheTwelve) {
    // A statistic counts when it is at least the observed one less 1e-12 of
    // its size. {0, 1} against {0, 1}: every valid permutation (no constant
    // part) has F = 1 exactly, so an observed ratio 1e-13 above 1 is still
    // reached (p = 1), one 1e-11 above is reached by none (p = 1 / (valid +
    // 1), about 1/67); R's wider 1e-7 would count neighbours 1e-8 away.
    const TarrayE c = vec1({0, 1});
    double p = 0;
    setrandomseed(-2);
    permtestvars(c, c, 1 + 1e-13, p, 99);
    EXPECT_EQ(p, 1.0);
    permtestvars(c, c, 1 + 1e-11, p, 99);
    EXPECT_LT(p, 0.05);
    struct Tcase {
        double statistic, observed;
        bool counts;
    };
    const Tcase cases[] = {
        {1.0, 1.0 + 0.9e-12, true},  {1.0, 1.0 + 1.1e-12, false}, {1.0, 1.0 + 1e-8, false},
        {-1.0, -1.0 + 0.9e-12, true}, {-1.0, -1.0 + 1.1e-12, false}, {0.0, 0.0, true},
    };
    for (const Tcase &c : cases)
        EXPECT_EQ(asextreme(c.statistic, c.observed), c.counts) << c.statistic << " against " << c.observed;
}

TEST(Permutationtests, SeparatedSamplesGiveSmallP) {
    // X1 and Y1 differ by about 4.5 standard errors (R t.test p = 2e-4): the
    // permutation p must be near its floor 1/(nperm+1), and an exact
    // permutation p for a difference this large is below 0.001.
    double p = 0;
    setrandomseed(-2);
    permtestmeans(X1, Y1, p, 1999);
    EXPECT_LT(p, 0.005);
    // Near-equal variances (R var.test p = 0.96): the permutation p is large.
    const double va = vecvariance(X1), vb = vecvariance(Y1);
    permtestvars(X1, Y1, va > vb ? va / vb : vb / va, p, 1999);
    EXPECT_GT(p, 0.5);
}

// --- Epps-Singleton ---

TEST(Eppssingleton, MatchesSciPyWithTheSameTValues) {
    // epps_singleton_2samp(x, y, t=(0.4 k, 0.8 k)), k = sigma_scipy / sigma_ours
    const double want[][2] = {
        {14.691373900075641, 0.005386054975392521},   // X1,Y1 (small-sample correction)
        {2.7849834334146153, 0.5944276111269451},     // X2,Y2 (ties)
        {34.798037825516886, 5.110892678551431e-07},  // X3,Y3 (n >= 25: no correction)
    };
    const auto pairs = samplepairs();
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        SCOPED_TRACE(pairs[k].name);
        double w2 = 0, p = 0;
        eppssingleton(pairs[k].x.length() - 1, pairs[k].y.length() - 1, pairs[k].x, pairs[k].y, w2, p);
        EXPECT_TRUE(near(w2, want[k][0], 1e-9, 0));
        EXPECT_TRUE(near(p, want[k][1], 3e-6, 0));
    }
}

TEST(Eppssingleton, InvariantUnderShiftAndExchange) {
    double w0 = 0, p0 = 0, w = 0, p = 0;
    eppssingleton(12, 10, X1, Y1, w0, p0);
    eppssingleton(10, 12, Y1, X1, w, p);
    EXPECT_NEAR(w, w0, 1e-10 * w0);
    TarrayE xs = X1, ys = Y1;
    for (double &v : xs)
        v += 1000.0;
    for (double &v : ys)
        v += 1000.0;
    eppssingleton(12, 10, xs, ys, w, p);
    EXPECT_NEAR(w, w0, 1e-8 * w0);
}

TEST(Eppssingleton, NothingToTestGivesMissingAndPOne) {
    struct Case {
        const char *name;
        TarrayE x, y;
    };
    const Case cases[] = {
        {"three values", vec1({1, 2}), vec1({3})},
        {"zero interquartile range", vec1({5, 5, 5, 5, 1}), vec1({5, 5, 5, 9})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double w2 = 0, p = 0;
        eppssingleton(c.x.length() - 1, c.y.length() - 1, c.x, c.y, w2, p);
        EXPECT_EQ(w2, MISSING);
        EXPECT_EQ(p, 1.0);
    }
}

// --- Kolmogorov-Smirnov ---

TEST(Kolmogorovsmirnov, MatchesKs2sampWithTheSmallSampleCorrection) {
    // D = scipy ks_2samp(x, y).statistic; p = scipy.special.kolmogorov((en + 0.12 + 0.11/en) D)
    const double want[][2] = {
        {0.7, 0.004319654204378132},
        {0.35454545454545455, 0.43394651235105997}, // ties between the samples
        {0.525, 7.965993194728042e-05},
    };
    const auto pairs = samplepairs();
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        SCOPED_TRACE(pairs[k].name);
        TarrayE x = pairs[k].x, y = pairs[k].y;
        double d = 0, p = 0;
        kstwosample(x.length() - 1, y.length() - 1, x, y, d, p);
        EXPECT_NEAR(d, want[k][0], 1e-14);
        EXPECT_TRUE(near(p, want[k][1], 1e-6, 1e-9));
    }
}

TEST(Kolmogorovsmirnov, TiesAndIdenticalSamples) {
    // Identical samples: D = 0, p = 1, both come back sorted.
    TarrayE x = vec1({3, 1, 2, 2}), y = vec1({2, 3, 2, 1});
    double d = -1, p = -1;
    kstwosample(4, 4, x, y, d, p);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(p, 1.0);
    EXPECT_EQ(x, vec1({1, 2, 2, 3}));
    EXPECT_EQ(y, vec1({1, 2, 2, 3}));
    // All values tied at one point: both distribution functions jump from 0
    // to 1 together (ks_2samp([1, 1], [1]).statistic = 0).
    TarrayE u = vec1({1, 1}), v = vec1({1});
    kstwosample(2, 1, u, v, d, p);
    EXPECT_EQ(d, 0.0);
}

// --- random tables ---

namespace {

struct Tabledraw {
    bool key = false;
    int ifault = -1, ntotal = 0, nrowm = 0, ncolm = 0;
    TarrayI jwork;
    TarrayII matrix;
    TarrayE fact;
    TarrayI rows, cols;

    Tabledraw(std::vector<int> r, std::vector<int> c)
        : jwork(static_cast<int>(c.size()) + 1), matrix(static_cast<int>(r.size()) + 1, static_cast<int>(c.size()) + 1),
          rows(static_cast<int>(r.size()) + 1), cols(static_cast<int>(c.size()) + 1) {
        int total = 0;
        for (std::size_t i = 0; i < r.size(); ++i) {
            rows[static_cast<int>(i) + 1] = r[i];
            total += r[i] > 0 ? r[i] : 0;
        }
        for (std::size_t j = 0; j < c.size(); ++j)
            cols[static_cast<int>(j) + 1] = c[j];
        fact = TarrayE(total + 2);
    }
    void draw() {
        randomtable(rows.length() - 1, cols.length() - 1, rows, cols, jwork, matrix, key, ifault, ntotal, nrowm, ncolm,
                    fact);
    }
};

} // namespace

TEST(Randomtable, FaultsOnTheFirstCall) {
    struct Case {
        std::vector<int> rows, cols;
        int ifault;
    };
    std::vector<int> big(3, 10000);
    big[2] = 10001; // 30001 in all
    const Case cases[] = {
        {{5}, {2, 3}, RANDOMTABLE_FEWROWS},
        {{2, 3}, {5}, RANDOMTABLE_FEWCOLS},
        {{5, 0}, {2, 3}, RANDOMTABLE_ROWTOTAL},
        {{2, 3}, {0, 5}, RANDOMTABLE_COLTOTAL},
        {{15000, 15001}, big, RANDOMTABLE_TOOLARGE},
        {{4, 4}, {3, 6}, RANDOMTABLE_UNEQUALTOTALS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ifault);
        Tabledraw t(c.rows, c.cols);
        t.draw();
        EXPECT_EQ(t.ifault, c.ifault);
        // Not prepared: the next call checks the totals again.
        EXPECT_FALSE(t.key);
        t.draw();
        EXPECT_EQ(t.ifault, c.ifault);
    }
}

TEST(Randomtable, EveryTableKeepsBothMargins) {
    const std::vector<int> rows = {7, 1, 12, 30, 5}, cols = {20, 3, 9, 4, 2, 17};
    Tabledraw t(rows, cols);
    const uint32_t seedbefore = static_cast<uint32_t>(randseed());
    setrandomseed(-5);
    const double libfirst = uniformrandom();
    setrandomseed(-5);
    setrandseed(123);
    for (int k = 0; k < 2000; ++k) {
        t.draw();
        ASSERT_EQ(t.ifault, 0);
        for (int i = 1; i <= 5; ++i) {
            int s = 0;
            for (int j = 1; j <= 6; ++j) {
                ASSERT_GE(t.matrix[i][j], 0);
                s += t.matrix[i][j];
            }
            ASSERT_EQ(s, rows[i - 1]);
        }
        for (int j = 1; j <= 6; ++j) {
            int s = 0;
            for (int i = 1; i <= 5; ++i)
                s += t.matrix[i][j];
            ASSERT_EQ(s, cols[j - 1]);
        }
    }
    EXPECT_EQ(t.ntotal, 55);
    EXPECT_EQ(t.nrowm, 4);
    EXPECT_EQ(t.ncolm, 5);
    EXPECT_NEAR(t.fact[11], std::lgamma(11.0), 1e-12); // ln 10!
    // The library generator is untouched by the tables.
    EXPECT_EQ(uniformrandom(), libfirst);
    setrandseed(static_cast<int32_t>(seedbefore));
}

TEST(Randomtable, CellsFollowTheHypergeometricDistribution) {
    // Rows (4, 6), columns (5, 5): cell [1][1] is hypergeometric.
    // R: dhyper(0:4, 4, 6, 5)
    const double want[] = {0.023809523809523815, 0.23809523809523822, 0.47619047619047616, 0.23809523809523833,
                           0.023809523809523805};
    Tabledraw t({4, 6}, {5, 5});
    setrandseed(77);
    const int draws = 100000;
    int seen[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < draws; ++k) {
        t.draw();
        ++seen[t.matrix[1][1]];
    }
    for (int c = 0; c < 5; ++c) {
        // within 5 binomial standard errors
        const double se = std::sqrt(want[c] * (1 - want[c]) / draws);
        EXPECT_NEAR(static_cast<double>(seen[c]) / draws, want[c], 5 * se) << "cell value " << c;
    }
}

namespace {

// One cell drawn as the textbook states the search, one step up and one
// step down at a time from the mode, with the same operations: the fast
// search must give the same cell for every deviate.
int plaincell(int ia, int id, int ie, const std::vector<double> &lf) {
    const int ic = ie - id, ib = ie - ia, ii = ib - id;
    double dummy = randomfloat();
    for (;;) {
        int nlm = static_cast<int>(static_cast<double>(ia) * id / ie + 0.5);
        double x = std::exp(lf[ia] + lf[ib] + lf[ic] + lf[id] - lf[ie] - lf[nlm] - lf[id - nlm] - lf[ia - nlm] -
                            lf[ii + nlm]);
        if (x >= dummy)
            return nlm;
        double sumprb = x, y = x;
        int nll = nlm;
        bool up = true, down = true;
        while (up || down) {
            if (up) {
                const double j = static_cast<double>(id - nlm) * (ia - nlm);
                if (j == 0.0) {
                    up = false;
                } else {
                    ++nlm;
                    x = x * j / (static_cast<double>(nlm) * (ii + nlm));
                    sumprb += x;
                    if (sumprb >= dummy)
                        return nlm;
                }
            }
            while (down) {
                const double j = static_cast<double>(nll) * (ii + nll);
                if (j == 0.0) {
                    down = false;
                    break;
                }
                --nll;
                y = y * j / (static_cast<double>(id - nll) * (ia - nll));
                sumprb += y;
                if (sumprb >= dummy)
                    return nll;
                if (up)
                    break;
            }
        }
        dummy = sumprb * randomfloat();
    }
}

// A whole table from plaincell, row by row as randomtable fills it.
std::vector<int> plaintable(const std::vector<int> &rows, const std::vector<int> &cols) {
    int total = 0;
    for (int r : rows)
        total += r;
    std::vector<double> lf(static_cast<std::size_t>(total) + 1, 0.0);
    for (int k = 2; k <= total; ++k)
        lf[static_cast<std::size_t>(k)] = lf[static_cast<std::size_t>(k) - 1] + std::log(static_cast<double>(k));
    const std::size_t nr = rows.size(), nc = cols.size();
    std::vector<int> cells(nr * nc, 0);
    std::vector<int> left(cols);
    int below = total; // total of the rows from this one on
    for (std::size_t l = 0; l + 1 < nr; ++l) {
        int ia = rows[l];
        int ie = below;
        below -= ia;
        std::size_t m = 0;
        for (; m + 1 < nc; ++m) {
            const int id = left[m];
            if (ie == 0)
                break;
            const int cell = plaincell(ia, id, ie, lf);
            ie -= id;
            cells[l * nc + m] = cell;
            ia -= cell;
            left[m] -= cell;
        }
        if (m + 1 == nc)
            cells[l * nc + m] = ia;
    }
    int rest = rows[nr - 1];
    for (std::size_t m = 0; m + 1 < nc; ++m) {
        cells[(nr - 1) * nc + m] = left[m];
        rest -= left[m];
    }
    cells[nr * nc - 1] = rest;
    return cells;
}

} // namespace

TEST(Randomtable, DrawsTheTablesOfThePlainSearch) {
    struct Case {
        std::vector<int> rows, cols;
        int tables;
    };
    // Large cells (long searches, the blocked steps), cells near the ends of
    // their range (the single steps), a skewed table that often exhausts a
    // side, and 1-count margins.
    const Case cases[] = {
        {{7500, 7500, 7400, 7600}, {6000, 6100, 5900, 6000, 6000}, 300},
        {{3000, 2900, 3100, 3000, 3000, 3000, 3000, 3000, 3000, 3000},
         {3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 3100, 2900},
         50},
        {{29000, 10, 990}, {5, 20000, 9995}, 500},
        {{7, 1, 12, 30, 5}, {20, 3, 9, 4, 2, 17}, 2000},
        {{1, 1, 1}, {2, 1}, 200},
    };
    const uint32_t seedbefore = static_cast<uint32_t>(randseed());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows.size() * 100 + c.cols.size());
        Tabledraw t(c.rows, c.cols);
        const auto nr = static_cast<int>(c.rows.size()), nc = static_cast<int>(c.cols.size());
        for (int k = 0; k < c.tables; ++k) {
            setrandseed(1000 + k);
            const std::vector<int> want = plaintable(c.rows, c.cols);
            const int32_t after = randseed();
            setrandseed(1000 + k);
            t.draw();
            ASSERT_EQ(t.ifault, 0);
            std::vector<int> got;
            for (int i = 1; i <= nr; ++i)
                for (int j = 1; j <= nc; ++j)
                    got.push_back(t.matrix[i][j]);
            ASSERT_EQ(got, want) << "table " << k;
            // As many deviates taken.
            ASSERT_EQ(randseed(), after) << "table " << k;
        }
    }
    setrandseed(static_cast<int32_t>(seedbefore));
}
