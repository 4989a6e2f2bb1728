// The Laplace and M tests of event times: the published example 1..10, two
// events, a clustered series against R (pointevents_reference.R), the Monte
// Carlo rule with a stub source, a seeded run within 4 binomial standard
// errors of R's 10^6 replicates, row order and blanks, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "numlib/random.h"
#include "timeseries/pointevents.h"

namespace {

Tcolumn column(const std::vector<std::optional<double>> &cells) {
    Tcolumn c;
    c.name = "events";
    c.nall = static_cast<int>(cells.size());
    c.vec = TarrayE(c.nall + 1);
    for (int i = 1; i <= c.nall; ++i)
        c.vec[i] = cells[static_cast<std::size_t>(i - 1)].value_or(MISSING);
    return c;
}

Tpointevents run(const std::vector<std::optional<double>> &cells, const Trunhooks &hooks = {}) {
    TarrayE x;
    int n = 0;
    EXPECT_EQ(pointeventstimes(column(cells), x, n), Tpointeventserror::none);
    return pointevents(x, n, hooks);
}

const std::vector<std::optional<double>> clustered = {0.5, 1.1, 1.3, 2.9, 3.0, 3.2, 5.5, 7.9,
                                                      8.0, 8.1, 8.4, 11.2, 12.0, 12.1, 14.7};

// Events at 1..10: w = 1, T = 10, M = 0, E_M = 1/e - 0.189/9 = 0.34688,
// Z = -4.2878 and p = 1.8e-5 (2 pnorm(-4.2878) in R), U = 0 and p = 1. Two
// events: M = 0, E_M = 1/e - 0.189, U = 0.
TEST(PointEvents, PublishedExampleAndTwoEvents) {
    const Tpointevents r = run({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(r.w, 1);
    EXPECT_EQ(r.T, 10);
    EXPECT_EQ(r.M, 0);
    EXPECT_NEAR(r.EM, 0.34688, 5e-6);
    EXPECT_NEAR(r.Z, -4.2878, 5e-5);
    EXPECT_NEAR(r.pPoisson, 1.8049e-5, 1e-8);
    EXPECT_NEAR(r.U, 0, 1e-15);
    EXPECT_NEAR(r.pnotrend, 1, 1e-7);
    const Tpointevents two = run({7, 3});
    EXPECT_EQ(two.M, 0);
    EXPECT_NEAR(two.EM, 1 / std::numbers::e - 0.189, 1e-15);
    EXPECT_NEAR(two.U, 0, 1e-15);
}

// Against pointevents_reference.R (R 4.2): M 0.4668008048, Z 1.733177692,
// 2 pnorm(-|Z|) 0.08306409082, U -0.8289198474, 2 pnorm(-|U|) 0.4071497637;
// the normal tail to erfcomp's 1.2e-7 relative.
TEST(PointEvents, ClusteredSeriesAgainstR) {
    const Tpointevents r = run(clustered);
    EXPECT_NEAR(r.M, 0.4668008048, 1e-9);
    EXPECT_NEAR(r.Z, 1.733177692, 1e-8);
    EXPECT_NEAR(r.pPoisson, 0.08306409082, 2e-7 * 0.083);
    EXPECT_NEAR(r.U, -0.8289198474, 1e-9);
    EXPECT_NEAR(r.pnotrend, 0.4071497637, 2e-7 * 0.41);
}

// A stub that scatters every set evenly, (k - 1/2) T / n: at 1..10 each
// round's M* = 0 and U* = 0 equal the observed statistics, and a round
// counts when it is at least as extreme up to rounding: p = (9999 + 1)/10000.
// 9999 sets of n uniforms are drawn.
TEST(PointEvents, MonteCarloRuleWithAStub) {
    long long drawn = 0;
    Trunhooks hooks;
    hooks.uniforms = [&](double *out, int32_t count) {
        for (int32_t k = 0; k < count; ++k)
            out[k] = (k + 0.5) / count;
        drawn += count;
    };
    const Tpointevents r = run({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, hooks);
    EXPECT_EQ(drawn, 9999LL * 10);
    EXPECT_EQ(r.cM, 9999);
    EXPECT_EQ(r.cL, 9999);
    EXPECT_EQ(r.pmcM, 1);
    EXPECT_EQ(r.pmcL, 1);
    // The clustered series against the same even sets: |Z*| = E_M/sd = 5.46
    // is beyond |Z| = 1.73 in every round, U* = 0 never reaches |U| = 0.83.
    const Tpointevents c = run(clustered, hooks);
    EXPECT_EQ(c.cM, 9999);
    EXPECT_EQ(c.cL, 0);
    EXPECT_EQ(c.pmcL, 1.0 / 10000);
}

// The rounds ask the hooks by time: with a clock that moves a second at
// every reading each round asks, from 0 per cent up; a stop on the third
// question ends the run there, two sets drawn.
TEST(PointEvents, RoundsHearTheHooks) {
    for (int stopat : {0, 3}) {
        long long drawn = 0;
        std::vector<int> asked;
        double now = 0;
        Trunhooks hooks;
        hooks.clock = [&now] { return now += 1; };
        hooks.uniforms = [&](double *out, int32_t count) {
            for (int32_t k = 0; k < count; ++k)
                out[k] = (k + 0.5) / count;
            drawn += count;
        };
        hooks.progress = [&](int percent) {
            asked.push_back(percent);
            return stopat == 0 || static_cast<int>(asked.size()) < stopat;
        };
        run(clustered, hooks);
        if (stopat > 0) {
            EXPECT_EQ(asked.size(), 3u);
            EXPECT_EQ(drawn, 2LL * 15);
            continue;
        }
        EXPECT_EQ(asked.size(), 9999u);
        EXPECT_EQ(asked.front(), 0);
        EXPECT_EQ(asked.back(), 99);
        EXPECT_EQ(drawn, 9999LL * 15);
    }
}

// The library's generator at a fixed seed (a negative seed restarts its
// sequence) against R's 10^6 replicates of the same statistics
// (pointevents_reference.R): 0.110958 for M and 0.438337 for U, within 4
// binomial standard errors of 9999 rounds.
TEST(PointEvents, SeededRunAgreesWithR) {
    setrandomseed(-8484);
    const Tpointevents r = run(clustered);
    const auto se = [](double p) { return std::sqrt(p * (1 - p) / 9999); };
    EXPECT_NEAR(r.pmcM, 0.110958, 4 * se(0.110958));
    EXPECT_NEAR(r.pmcL, 0.438337, 4 * se(0.438337));
    EXPECT_EQ(r.pmcM, (r.cM + 1) / 10000.0);
}

// Row order and blank cells change nothing: the same seed gives the same
// report.
TEST(PointEvents, RowOrderAndBlanks) {
    setrandomseed(-3);
    const std::string a = pointeventsreport(run(clustered));
    std::vector<std::optional<double>> shuffled(clustered.rbegin(), clustered.rend());
    shuffled.insert(shuffled.begin() + 4, std::nullopt);
    shuffled.push_back(std::nullopt);
    setrandomseed(-3);
    EXPECT_EQ(pointeventsreport(run(shuffled)), a);
    EXPECT_NE(a.find("<b>Density trend (Laplace test)</b><br><br><b><i>U</i>:</b><ind x=\"120\">-0.82892"),
              std::string::npos)
        << a;
    EXPECT_NE(a.find("<b><i>M</i> statistic:</b><ind x=\"120\">0.4668<br>"), std::string::npos) << a;
}

TEST(PointEvents, Refusals) {
    struct Tcase {
        std::vector<std::optional<double>> cells;
        Tpointeventserror e;
    };
    const Tcase cases[] = {
        {{}, Tpointeventserror::toofew},
        {{4, std::nullopt}, Tpointeventserror::toofew},
        {{2, 2, 2}, Tpointeventserror::allequal},
        {{2, std::nullopt, 2.5}, Tpointeventserror::none},
    };
    for (const Tcase &c : cases) {
        TarrayE x;
        int n = 0;
        EXPECT_EQ(pointeventstimes(column(c.cells), x, n), c.e) << c.cells.size();
    }
    EXPECT_STREQ(pointeventsmessage(Tpointeventserror::toofew), "At least 2 event times required");
    EXPECT_STREQ(pointeventsmessage(Tpointeventserror::allequal), "Event times must not all be equal");
}

} // namespace
