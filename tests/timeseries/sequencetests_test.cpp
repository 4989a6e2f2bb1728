// Autoassociation with its exact enumeration, the Mann-Kendall trend test,
// the runs test and the Markov chain test, against R
// (gen_sequencetests_reference.R: multicool, tseries, markovchain and base
// R from the definitions) and the worked cases of their manual pages.
#include <gtest/gtest.h>

#include <new>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numlib/random.h"
#include "support/stophooks.h"
#include "timeseries/autoassoc.h"
#include "timeseries/mannkendall.h"
#include "timeseries/markov.h"
#include "timeseries/runstest.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Tmkref {
    int64_t S;
    double Z, p;
};
struct Trunsref {
    int N1, N2, R;
    double E, Z, p, pmc; // pmc: the Monte Carlo null's exact probability
};
struct Tmarkovref {
    double chi2;
    int df;
    double p, chi2embedded;
    int dfembedded;
    double pembedded;
};

#include "timeseries/sequencetests_reference.inc"

// 1-based, NaN for a missing value.
TarrayE vec1(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = std::isnan(v[i]) ? MISSING : v[i];
    return a;
}

// NaN where R gives NA; p values of incgammaq to 2e-6 absolute.
void expectvalues(const std::vector<double> &want, const TarrayE &got, double tol, const std::string &what) {
    ASSERT_EQ(got.length(), static_cast<int>(want.size()) + 1) << what;
    for (std::size_t k = 0; k < want.size(); ++k) {
        const double g = got[static_cast<int>(k) + 1];
        if (std::isnan(want[k]))
            EXPECT_TRUE(std::isnan(g)) << what << " lag " << k;
        else
            EXPECT_NEAR(g, want[k], tol + 1e-6 * std::fabs(want[k])) << what << " lag " << k;
    }
}

// ---------------------------------------------------------------- autoassociation

struct Tassoccase {
    const char *name;
    const std::vector<double> &values;
    double expected;
    const std::vector<double> &assoc, &chisq;
    const std::vector<int64_t> *total, *atleast; // null above 12 values
};

const Tassoccase assoccases[] = {
    {"eight", kAssocEightValues, kAssocEightExpected[0], kAssocEightAssoc, kAssocEightChisq, &kAssocEightTotal,
     &kAssocEightAtleast},
    {"ten", kAssocTenValues, kAssocTenExpected[0], kAssocTenAssoc, kAssocTenChisq, &kAssocTenTotal,
     &kAssocTenAtleast},
    {"missing", kAssocMissingValues, kAssocMissingExpected[0], kAssocMissingAssoc, kAssocMissingChisq,
     &kAssocMissingTotal, &kAssocMissingAtleast},
    {"four of three", kAssocFourOfThreeValues, kAssocFourOfThreeExpected[0], kAssocFourOfThreeAssoc,
     kAssocFourOfThreeChisq, &kAssocFourOfThreeTotal, &kAssocFourOfThreeAtleast},
    {"repeats", kAssocRepeatsValues, kAssocRepeatsExpected[0], kAssocRepeatsAssoc, kAssocRepeatsChisq,
     &kAssocRepeatsTotal, &kAssocRepeatsAtleast},
    {"long", kAssocLongValues, kAssocLongExpected[0], kAssocLongAssoc, kAssocLongChisq, nullptr, nullptr},
};

TEST(Autoassociation, ChiSquareAgainstR) {
    for (const Tassoccase &c : assoccases) {
        const int n = static_cast<int>(c.values.size()), cn = n / 2;
        TarrayE cvec, pvec;
        const double E = autoassoc(vec1(c.values), n, cn, cvec, pvec);
        EXPECT_NEAR(E, c.expected, 1e-15) << c.name;
        expectvalues(c.assoc, cvec, 1e-15, c.name);
        expectvalues(c.chisq, pvec, 2e-6, c.name);
    }
}

// The lags' pairs ask the hooks before each lag: a stop at the k-th question
// ends the count there and leaves the results untouched; never told to stop,
// the heard run gives what the plain one gives, reporting per cent in order.
TEST(Autoassociation, TheLagsHearAStop) {
    const Tassoccase &c = assoccases[0];
    const int n = static_cast<int>(c.values.size()), cn = n / 2;
    TarrayE cplain, pplain;
    const double Eplain = autoassoc(vec1(c.values), n, cn, cplain, pplain);
    {
        Tstopat never;
        TarrayE cvec, pvec;
        double E = 0;
        ASSERT_TRUE(autoassoc(vec1(c.values), n, cn, cvec, pvec, E, never.hooks));
        EXPECT_EQ(E, Eplain);
        expectvalues(c.assoc, cvec, 1e-15, c.name);
        EXPECT_EQ(never.asked(), cn);
        EXPECT_TRUE(never.orderly());
    }
    for (int k = 1; k <= cn; ++k) {
        Tstopat at(k);
        TarrayE cvec, pvec;
        double E = 0;
        EXPECT_FALSE(autoassoc(vec1(c.values), n, cn, cvec, pvec, E, at.hooks)) << k;
        EXPECT_EQ(at.asked(), k);
        EXPECT_EQ(cvec.length(), 0) << k;
    }
}

// The counts are integers: R's filtered allPerm, on one thread and on four.
TEST(Autoassociation, ExactCountsAgainstRAnyThreads) {
    for (const Tassoccase &c : assoccases) {
        if (!c.total)
            continue;
        const int n = static_cast<int>(c.values.size()), cn = n / 2;
        for (int threads : {1, 4}) {
            const Tnorepcounts r = norepcount(vec1(c.values), n, cn, threads, Trunhooks{});
            EXPECT_FALSE(r.stopped);
            EXPECT_EQ(r.totperm, (*c.total)[0]) << c.name << " threads " << threads;
            EXPECT_EQ(r.atleast, *c.atleast) << c.name << " threads " << threads;
        }
        TarrayE cvec, pvec;
        autoassoc(vec1(c.values), n, cn, cvec, pvec);
        norep_perm(vec1(c.values), n, cn, cvec, pvec, 2, Trunhooks{});
        for (int k = 0; k < cn; ++k)
            EXPECT_DOUBLE_EQ(pvec[k + 1], static_cast<double>((*c.atleast)[static_cast<std::size_t>(k)]) /
                                              static_cast<double>((*c.total)[0]))
                << c.name << " lag " << k;
    }
}

// A tree too big to check in R: the same integers however it is split.
TEST(Autoassociation, ParallelCountsEqualSerial) {
    const int n = static_cast<int>(kAssocLongValues.size());
    const Tnorepcounts one = norepcount(vec1(kAssocLongValues), n, n / 2, 1, Trunhooks{});
    const Tnorepcounts three = norepcount(vec1(kAssocLongValues), n, n / 2, 3, Trunhooks{});
    EXPECT_GT(one.totperm, 100000);
    EXPECT_EQ(three.totperm, one.totperm);
    EXPECT_EQ(three.atleast, one.atleast);
}

// A progress report that fails (out of memory) while the other threads walk
// their subtrees reaches the caller once they have ended.
TEST(Autoassociation, AFailedProgressReportReachesTheCallerAfterTheThreads) {
    const int n = static_cast<int>(kAssocLongValues.size());
    int reports = 0;
    bool thrown = false;
    Trunhooks hooks;
    hooks.progress = [&](int) -> bool {
        if (++reports > 1) {
            thrown = true;
            throw std::bad_alloc();
        }
        return true;
    };
    bool caught = false;
    try {
        norepcount(vec1(kAssocLongValues), n, n / 2, 3, hooks);
    } catch (const std::bad_alloc &) {
        caught = true;
    }
    EXPECT_EQ(caught, thrown);
}

TEST(Autoassociation, WorkedCases) {
    // 1, 2, 1, 2: lags 0 and 1, association 1 and 0.
    TarrayE cvec, pvec;
    autoassoc(vec1({1, 2, 1, 2}), 4, 2, cvec, pvec);
    EXPECT_EQ(cvec[1], 1);
    EXPECT_EQ(cvec[2], 0);
    // The alternating six: only the two alternations are repetition-free,
    // and both share every association, so every p is 1.
    const TarrayE six = vec1({1, 2, 1, 2, 1, 2});
    autoassoc(six, 6, 3, cvec, pvec);
    const Tnorepcounts c = norep_perm(six, 6, 3, cvec, pvec, 1, Trunhooks{});
    EXPECT_EQ(c.totperm, 2);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(pvec[k], 1) << k;
}

TEST(Autoassociation, UndefinedCellsAreNaN) {
    // Every value a different state: E = 0, no chi-square p; the exact p
    // stays defined (6! arrangements, none with a repetition).
    TarrayE cvec, pvec;
    const TarrayE distinct = vec1({4, 1, 6, 2, 5, 3});
    EXPECT_EQ(autoassoc(distinct, 6, 3, cvec, pvec), 0);
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(std::isnan(pvec[k])) << k;
    const Tnorepcounts c = norep_perm(distinct, 6, 3, cvec, pvec, 1, Trunhooks{});
    EXPECT_EQ(c.totperm, 720);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(pvec[k], 1) << k;

    // Every other value missing: odd lags have no pair of known values.
    const TarrayE gaps = vec1({1, kNaN, 2, kNaN, 1, kNaN, 2, kNaN});
    autoassoc(gaps, 8, 4, cvec, pvec);
    for (int k : {2, 4}) {
        EXPECT_TRUE(std::isnan(cvec[k])) << k;
        EXPECT_TRUE(std::isnan(pvec[k])) << k;
    }
    EXPECT_EQ(cvec[3], 0); // lag 2: 1-2, 2-1, 1-2
    norep_perm(gaps, 8, 4, cvec, pvec, 1, Trunhooks{});
    EXPECT_TRUE(std::isnan(pvec[2]));
    EXPECT_FALSE(std::isnan(pvec[3]));

    // No repetition-free arrangement at all: no exact p.
    const TarrayE crowded = vec1({1, 1, 1, 2, 1, 1});
    autoassoc(crowded, 6, 3, cvec, pvec);
    const Tnorepcounts none = norep_perm(crowded, 6, 3, cvec, pvec, 1, Trunhooks{});
    EXPECT_EQ(none.totperm, 0);
    EXPECT_TRUE(std::isnan(pvec[1]));
}

// 40 values in three states (about 9e10 arrangements) stop soon after the
// hook says so, on one thread and on several.
TEST(Autoassociation, StopsWhenTold) {
    std::vector<double> v;
    for (int i = 0; i < 40; ++i)
        v.push_back(i % 3 + 1);
    for (int threads : {1, 4}) {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        std::optional<clock::time_point> told;
        Trunhooks hooks;
        hooks.progress = [&](int) {
            if (clock::now() - start < std::chrono::milliseconds(50))
                return true;
            if (!told)
                told = clock::now();
            return false;
        };
        const Tnorepcounts r = norepcount(vec1(v), 40, 20, threads, hooks);
        ASSERT_TRUE(told);
        EXPECT_TRUE(r.stopped);
        EXPECT_LT(clock::now() - *told, std::chrono::milliseconds(200)) << threads;
    }
    // A hook that refuses at once: nothing is counted.
    Trunhooks no;
    no.progress = [](int) { return false; };
    const Tnorepcounts r = norepcount(vec1(v), 40, 20, 2, no);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.totperm, 0);
}

// ---------------------------------------------------------------- Mann-Kendall

std::vector<double> mkseries(int n) {
    std::vector<double> x;
    for (int64_t i = 1; i <= n; ++i)
        x.push_back(static_cast<double>((i * i * 31 + i * 17) % 1009 + i / 50));
    return x;
}

TEST(MannKendall, AgainstKendallCorTest) {
    struct Tcase {
        const char *name;
        std::vector<double> x;
        const Tmkref &ref;
    };
    const Tcase cases[] = {
        {"ties", {3, 5, 5, 2, 8, 8, 8, 6, 9, 4, 10, 12, 11, 11}, kMkTies},
        {"missing", {4.2, kNaN, 3.9, 5.1, 5.1, 6.3, 4.8, kNaN, 7.7, 6.6, 8.1, 7.9, 9.4}, kMkMissing},
        {"falling", {20, 18, 19, 15, 16, 12, 14, 9, 11, 8, 7, 5, 6}, kMkFalling},
        // past the 32-bit products of N(N - 1)(2N + 5)
        {"1024", mkseries(1024), kMk1024},
        {"100000", mkseries(100000), kMk100000},
    };
    for (const Tcase &c : cases) {
        const TarrayE x = vec1(c.x);
        const int n = static_cast<int>(c.x.size());
        EXPECT_EQ(mannkendallS(x, n), c.ref.S) << c.name;
        const Tmannkendall r = mannkendall(x, n);
        EXPECT_FALSE(r.exact);
        EXPECT_EQ(r.S, c.ref.S) << c.name;
        EXPECT_NEAR(r.Z, c.ref.Z, 1e-10 * std::fabs(c.ref.Z)) << c.name;
        // erfcomp: relative error below 1.2e-7
        EXPECT_NEAR(r.p, c.ref.p, 2e-7 * c.ref.p + 1e-300) << c.name;
    }
}

// Each entry of the exact table is P(S >= i) of the distribution without
// ties to the digits it is printed with (zero entries below 0.00005).
TEST(MannKendall, TableIsTheExactDistribution) {
    for (int N = 4; N <= 10; ++N)
        for (int i = 0; i <= 45; ++i) {
            const double entry = mannkendalltable(N, i);
            const double exact = kMkExact[static_cast<std::size_t>(N - 4)][static_cast<std::size_t>(i)];
            int decimals = 4;
            if (entry > 0)
                for (decimals = 1; std::fabs(entry * std::pow(10, decimals) - std::round(entry * std::pow(10, decimals))) > 1e-9;)
                    ++decimals;
            EXPECT_LE(std::fabs(entry - exact), 0.5 * std::pow(10, -decimals) + 1e-12)
                << "N " << N << " i " << i << " exact " << exact;
        }
}

TEST(MannKendall, WorkedCases) {
    struct Tcase {
        std::vector<double> x;
        int64_t S;
        double p;
        const char *verdict; // the report's last sentence
    };
    const Tcase cases[] = {
        {{1, 2, 3, 4}, 6, 0.042, "There is a statistically significant increasing trend"},
        {{4, 3, 2, 1, 5}, -2, 0.408, "There is no statistically significant trend"},
        {{6, 5, 4, 3, 1, 2}, -13, 0.0083, "There is a statistically significant decreasing trend"}, // |S| = 13 reads the entry of 12..13
        {{1, 2, 3, 4, 6, 5}, 13, 0.0083, "There is a statistically significant increasing trend"},
        {{8, 7, 6, 5, 4, 3, 2, 1}, -28, 0, "There is a statistically significant decreasing trend"},
        {std::vector<double>(11, 3.5), 0, 1, "There is no statistically significant trend"}, // sigma = 0
        {{2, kNaN, 1, 3, kNaN, 4}, 4, 0.167, "There is no statistically significant trend"},  // N = 4 known values
    };
    for (const Tcase &c : cases) {
        const Tmannkendall r = mannkendall(vec1(c.x), static_cast<int>(c.x.size()));
        EXPECT_EQ(r.S, c.S);
        EXPECT_NEAR(r.p, c.p, 2e-7) << r.S; // erfcomp(0) to its 1.2e-7
        const std::string text = mannkendallreport(r);
        EXPECT_NE(text.find(std::string("<br><br>") + c.verdict + "<br>"), std::string::npos) << text;
        EXPECT_EQ(text.find("<i>Z</i>") != std::string::npos, c.x.size() == 11u) << text;
    }
    const Tmannkendall flat = mannkendall(vec1(std::vector<double>(11, 3.5)), 11);
    EXPECT_EQ(flat.sigma, 0);
    EXPECT_EQ(flat.Z, 0);
    EXPECT_EQ(mannkendallreport(mannkendall(vec1({1, 2, 3, 4}), 4)),
              "<b><i>S</i> :</b><ind x=\"100\">6<br><b><i>p</i> (no trend):</b><ind x=\"100\">0.042<br>"
              "<br>There is a statistically significant increasing trend<br>");
}

// ---------------------------------------------------------------- runs test

TEST(RunsTest, AgainstTseries) {
    struct Tcase {
        Trunspreprocessing pre;
        std::vector<double> series;
        const Trunsref &ref;
    };
    std::vector<double> shifted;
    for (double y : kRunsSeries)
        shifted.push_back(y - 5);
    const Tcase cases[] = {
        {Trunspreprocessing::none, shifted, kRunsNone},
        {Trunspreprocessing::mean, kRunsSeries, kRunsMean},
        {Trunspreprocessing::differences, kRunsSeries, kRunsDiff},
            {Trunspreprocessing::none, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, kRunsAlternating},
    };
    setrandomseed(20261213);
    for (const Tcase &c : cases) {
        const int N = static_cast<int>(c.series.size());
        const Truns r = runstest(vec1(c.series), N, c.pre, Trunhooks{});
        EXPECT_EQ(r.N1, c.ref.N1);
        EXPECT_EQ(r.N2, c.ref.N2);
        EXPECT_EQ(r.R, c.ref.R);
        EXPECT_EQ(r.n, c.pre == Trunspreprocessing::differences ? N - 1 : N);
        EXPECT_NEAR(r.E, c.ref.E, 1e-13);
        ASSERT_TRUE(r.defined);
        EXPECT_NEAR(r.Z, c.ref.Z, 1e-13);
        EXPECT_NEAR(r.p, c.ref.p, 2e-7 * c.ref.p);
        // The library's generator against the null's exact probability,
        // within 4 binomial standard errors.
        const double se = std::sqrt(c.ref.pmc * (1 - c.ref.pmc) / runsrounds);
        EXPECT_NEAR(r.pmc, c.ref.pmc, 4 * se + 1.0 / (runsrounds + 1)) << r.R;
    }
    // The manual's figures.
    const Truns alt = runstest(vec1({0, 1, 0, 1, 0, 1, 0, 1, 0, 1}), 10, Trunspreprocessing::none, Trunhooks{});
    const std::string text = runsreport(alt);
    EXPECT_NE(text.find("<b>Expected runs:</b><ind x=\"100\">6<br><b><i>Z</i></b><ind x=\"100\">2.6833<br>"
                        "<b><i>p</i>(random):</b><ind x=\"100\">0.0072904<br>"),
              std::string::npos)
        << text;
}

TEST(RunsTest, AllOnOneSideIsUndefined) {
    const Truns r = runstest(vec1(std::vector<double>(10, 0)), 10, Trunspreprocessing::none, Trunhooks{});
    EXPECT_EQ(r.N1, 10);
    EXPECT_EQ(r.N2, 0);
    EXPECT_EQ(r.R, 1);
    EXPECT_EQ(r.E, 1);
    EXPECT_FALSE(r.defined);
    EXPECT_EQ(r.pmc, 1); // every random sequence has one run
    EXPECT_EQ(runsreport(r), "<b><i>N</i><sub>1</sub>:</b><ind x=\"100\">10<br>"
                             "<b><i>N</i><sub>2</sub>:</b><ind x=\"100\">0<br>"
                             "<b>Runs:</b><ind x=\"100\">1<br>"
                             "<b>Expected runs:</b><ind x=\"100\">1<br>"
                             "<b><i>Z</i></b><ind x=\"100\">Undefined<br>"
                             "<b><i>p</i>(random):</b><ind x=\"100\">Undefined<br>"
                             "<b>Monte Carlo <i>p</i>:</b><ind x=\"100\">1<br>");
}

// A stub source: the first 1234 sequences have 5 runs (|5 - 6| < 4, not as
// extreme as the alternation's 10), the others one run (|1 - 6| >= 4), so
// C = 8765 and p = 8766/10000.
TEST(RunsTest, MonteCarloCountsWithAStubSource) {
    int64_t drawn = 0;
    Trunhooks hooks;
    hooks.uniforms = [&](double *out, int32_t count) {
        static const double five[10] = {0.1, 0.1, 0.9, 0.9, 0.1, 0.1, 0.9, 0.9, 0.1, 0.1};
        for (int32_t i = 0; i < count; ++i, ++drawn)
            out[i] = drawn / 10 < 1234 ? five[drawn % 10] : 0.3;
    };
    const Truns r = runstest(vec1({0, 1, 0, 1, 0, 1, 0, 1, 0, 1}), 10, Trunspreprocessing::none, hooks);
    EXPECT_EQ(drawn, 10 * runsrounds);
    EXPECT_EQ(r.C, 8765);
    EXPECT_EQ(r.pmc, 0.8766);
}

// ---------------------------------------------------------------- Markov chain

using Tcells = std::vector<double>; // NaN for an empty cell
Tcolumns columns(const std::vector<Tcells> &cols) {
    Tcolumns c;
    for (const Tcells &cells : cols) {
        auto col = std::make_unique<Tcolumn>();
        col->name = "c" + std::to_string(c.columnlist.size() + 1);
        col->nall = static_cast<int>(cells.size());
        col->vec = vec1(cells);
        c.columnlist.push_back(std::move(col));
    }
    c.numcolumns = static_cast<int>(cols.size());
    return c;
}

std::vector<double> flat(const TarrayDD &m, int s) {
    std::vector<double> v;
    for (int i = 1; i <= s; ++i)
        for (int j = 1; j <= s; ++j)
            v.push_back(m[i][j]);
    return v;
}

void expectnear(const std::vector<double> &got, const std::vector<double> &want, double tol, const char *what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], tol * (1 + std::fabs(want[k]))) << what << " " << k;
}

TEST(MarkovChain, AgainstMarkovchainAndTheEmbeddedFit) {
    struct Tcase {
        const char *name;
        std::vector<Tcells> cols;
        const std::vector<double> &states, &counts, &expfreq, &expprob;
        const Tmarkovref &test;
    };
    const Tcase cases[] = {
        {"strata",
         {{1, 2, 3, 1, 3, 2, 1, 2, 4, 3, 1, 4, 2, 1, 3, 4, 1, 2, 3, 2, 4, 1, 3, 1},
          {2, 4, 3, 2, 1, 3, kNaN, 4, 1, 2, 4, 3, 1, 2, 3, 4, 2}},
         kMarkovStrataStates, kMarkovStrataCounts, kMarkovStrataExpFreqEmbedded, kMarkovStrataExpProbEmbedded,
         kMarkovStrataTest},
        {"repeats",
         {{0.5, 2, 2, 10, 0.5, 0.5, 10, 2, 0.5, 10, 10, 2, 0.5, 2, 10, 0.5}},
         kMarkovRepeatsStates, kMarkovRepeatsCounts, kMarkovRepeatsExpFreqEmbedded, kMarkovRepeatsExpProbEmbedded,
         kMarkovRepeatsTest},
    };
    for (const Tcase &c : cases) {
        Tmarkovcounts m;
        ASSERT_EQ(markovcount(columns(c.cols), m), Tmarkoverror::none) << c.name;
        EXPECT_EQ(m.states, c.states) << c.name;
        const int s = m.nsyms;
        EXPECT_EQ(flat(m.obsfreq, s), c.counts) << c.name;
        const Tmarkovtest plain = markovtest(m, false);
        EXPECT_NEAR(plain.chi2, c.test.chi2, 1e-12 * c.test.chi2) << c.name;
        EXPECT_EQ(plain.df, c.test.df);
        EXPECT_NEAR(plain.p, c.test.p, 2e-6) << c.name;
        const Tmarkovtest embedded = markovtest(m, true);
        expectnear(flat(embedded.expfreq, s), c.expfreq, 1e-12, c.name);
        expectnear(flat(embedded.expprob, s), c.expprob, 1e-12, c.name);
        EXPECT_NEAR(embedded.chi2, c.test.chi2embedded, 1e-12 * c.test.chi2embedded) << c.name;
        EXPECT_EQ(embedded.df, c.test.dfembedded);
        EXPECT_NEAR(embedded.p, c.test.pembedded, 2e-6) << c.name;
        for (int i = 1; i <= s; ++i) {
            double rowsum = 0;
            for (int j = 1; j <= s; ++j)
                rowsum += embedded.expprob[i][j];
            EXPECT_NEAR(rowsum, 1, 1e-14);
            EXPECT_EQ(embedded.expfreq[i][i], 0);
            EXPECT_EQ(embedded.expprob[i][i], 0);
        }
    }
}

// The matrices grow with the square of the states: 12 of (s + 1)^2 doubles
// pass the 4096 MB budget from s = 6688 on (96 * 6689^2 = 4,295,301,216
// bytes, 4097 MB rounded up; 96 * 6688^2 = 4,294,017,024 still fits). A
// chain of so many states is refused from its count of states alone, before
// a matrix is made, and the counts held are left as they were.
TEST(MarkovChain, TooManyStatesAreRefusedBeforeAnyMatrix) {
    EXPECT_EQ(markovbytes(6687), 4294017024LL);
    EXPECT_EQ(markovrefusal(6687), "");
    EXPECT_EQ(markovrefusal(6688), "This computation needs 4097 MB, more than the limit of 4096 MB");
    EXPECT_EQ(markovrefusal(1000000), "This computation needs 91552918 MB, more than the limit of 4096 MB");
    std::vector<double> many(6688);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<double>(i % 2 == 0 ? i : many.size() - i);
    Tmarkovcounts m;
    ASSERT_EQ(markovcount(columns({{1, 2, 1}}), m), Tmarkoverror::none);
    EXPECT_EQ(markovcount(columns({many}), m), Tmarkoverror::memory);
    EXPECT_EQ(m.nsyms, 6688);
    EXPECT_EQ(m.states, (std::vector<double>{1, 2}));
    EXPECT_EQ(m.obsgrandtot, 2);
}

TEST(MarkovChain, WorkedCases) {
    Tmarkovcounts m;
    // 1 2 1 2 1: every expected frequency 1, chi-square 4 with 1 df.
    ASSERT_EQ(markovcount(columns({{1, 2, 1, 2, 1}}), m), Tmarkoverror::none);
    EXPECT_EQ(flat(m.obsfreq, 2), (std::vector<double>{0, 2, 2, 0}));
    Tmarkovtest t = markovtest(m, false);
    EXPECT_EQ(flat(t.expfreq, 2), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(t.chi2, 4);
    EXPECT_EQ(t.df, 1);
    // Two states embedded: df = 1 - 2, no p.
    EXPECT_TRUE(std::isnan(markovtest(m, true).p));
    // Split over two columns: the step between them is not a transition.
    ASSERT_EQ(markovcount(columns({{1, 2, 1}, {2, 1}}), m), Tmarkoverror::none);
    EXPECT_EQ(m.obsgrandtot, 3);
    // A gap does not break the pair.
    ASSERT_EQ(markovcount(columns({{1, kNaN, 2, 1}}), m), Tmarkoverror::none);
    EXPECT_EQ(m.obsfreq[1][2], 1);
    EXPECT_EQ(m.obsgrandtot, 2);
    // States in numeric order.
    ASSERT_EQ(markovcount(columns({{10, 2, 0.5, 10, 0.5, 2, 10}}), m), Tmarkoverror::none);
    EXPECT_EQ(m.states, (std::vector<double>{0.5, 2, 10}));
    // One state: df 0, no p.
    ASSERT_EQ(markovcount(columns({{3, 3, 3}}), m), Tmarkoverror::none);
    t = markovtest(m, false);
    EXPECT_EQ(t.df, 0);
    EXPECT_TRUE(std::isnan(t.p));
    // The last state occurs nowhere else: refused, the counts untouched.
    EXPECT_EQ(markovcount(columns({{1, 2, 1, 2, 5}}), m), Tmarkoverror::nosuccessor);
    EXPECT_EQ(m.nsyms, 1);
    EXPECT_STREQ(markovmessage(Tmarkoverror::nosuccessor), "Found states without successors - exiting");
}

// Too short to hold a transition: refused as such, not as a state without a
// successor, and the counts untouched.
TEST(MarkovChain, NoTransitionIsTooFewValues) {
    const std::vector<std::vector<double>> shorts[] = {{{4}}, {{4}, {5}}, {{kNaN, 4, kNaN}}};
    for (const auto &cols : shorts) {
        Tmarkovcounts m;
        ASSERT_EQ(markovcount(columns({{1, 2, 1}}), m), Tmarkoverror::none);
        EXPECT_EQ(markovcount(columns(cols), m), Tmarkoverror::fewvalues);
        EXPECT_EQ(m.nsyms, 2);
        EXPECT_EQ(m.obsgrandtot, 2);
    }
    EXPECT_STREQ(markovmessage(Tmarkoverror::fewvalues), "At least 2 values in a column required");
}

} // namespace
