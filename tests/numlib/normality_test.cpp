// Normality tests against SciPy 1.10.1 (tests/numlib/gen_stattests_reference.py):
// the statistics from SciPy's own routines, the p values from the published
// approximations applied there to SciPy's statistic (the call and formula
// named beside each table). Tolerances: statistics 1e-9 relative (normaltail
// is accurate to 1e-12, far below); p values 1e-6 relative (the
// approximations are smooth in the statistic; Jarque-Bera's p is exp(-JB/2)).
#include <gtest/gtest.h>

#include <new>

#include "support/near.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "numlib/normality.h"
#include "numlib/random.h"

namespace {

const TarrayE Z = vec1({2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 2.8, 3.9, 4.1, 3.0, 2.2, 6.8, 3.5, 2.9, 4.0, 3.7, 1.2, 3.6,
                        4.8, 3.1});

TarrayE wdata() { // exp(0.05 i), i = 1..60: skewed
    TarrayE v(61);
    for (int i = 1; i <= 60; ++i)
        v[i] = std::exp(0.05 * i);
    return v;
}
TarrayE normalityx3() { // sin(1.3 i) + 0.1 i, i = 1..40: close to normal
    TarrayE v(41);
    for (int i = 1; i <= 40; ++i)
        v[i] = std::sin(1.3 * i) + 0.1 * i;
    return v;
}

using Ttest = std::function<void(TarrayE &, int, int, double &, double &, double &)>;

struct Reference {
    const char *name;
    TarrayE data;
    double statistic, p;
};

void checkreferences(const Ttest &test, const std::vector<Reference> &refs) {
    for (const Reference &r : refs) {
        SCOPED_TRACE(r.name);
        TarrayE v = r.data;
        double s = 0, p = 0, pmc = 0;
        test(v, v.length() - 1, 0, s, p, pmc);
        EXPECT_TRUE(near(s, r.statistic, 1e-9, 0));
        EXPECT_TRUE(near(p, r.p, 1e-6, 1e-15));
    }
}

const Ttest jb = [](TarrayE &d, int n, int r, double &s, double &p, double &pmc) { jarquebera(d, n, r, s, p, pmc); };
const Ttest lf = [](TarrayE &d, int n, int r, double &s, double &p, double &pmc) { lilliefors(d, n, r, s, p, pmc); };
const Ttest ad = [](TarrayE &d, int n, int r, double &s, double &p, double &pmc) {
    andersondarling(d, n, r, s, p, pmc);
};

} // namespace

TEST(Normality, JarqueBeraMatchesSciPy) {
    // scipy.stats.jarque_bera(x): statistic, p (chi-square, 2 df)
    checkreferences(jb, {{"Z", Z, 1.7501361113331775, 0.41683365082122525},
                         {"W", wdata(), 9.721406348608049, 0.0077450358657009215},
                         {"X3", normalityx3(), 0.8703181142292971, 0.6471617232148692}});
}

TEST(Normality, LillieforsMatchesSciPyKstest) {
    // D = kstest(x, 'norm', args=(mean(x), std(x, ddof=1))).statistic;
    // p = Molin-Abdi polynomial of D (negative -> 1e-4; above 1 -> 1)
    checkreferences(lf, {{"Z", Z, 0.12459977318384352, 0.5637414898712352},
                         {"W: p below the fit", wdata(), 0.1523679742263196, 0.0001},
                         {"X3: p capped at 1", normalityx3(), 0.06244967904268667, 1.0}});
}

TEST(Normality, AndersonDarlingMatchesSciPyAnderson) {
    // A2 = anderson(x, 'norm').statistic; p = D'Agostino-Stephens table on A*2 = A2 (1 + 0.75/n + 2.25/n^2)
    checkreferences(ad, {{"Z", Z, 0.30207425203522575, 0.5434691924989122},
                         {"W", wdata(), 2.730623282430109, 5.814830861161758e-07},
                         {"X3", normalityx3(), 0.12525575429854285, 0.9844751622918851}});
}

TEST(Normality, ConstantDataLeavesThePValuesAlone) {
    const std::pair<const char *, Ttest> tests[] = {{"jarquebera", jb}, {"lilliefors", lf}, {"andersondarling", ad}};
    // 0.1 ten times: the computed mean is not exactly 0.1, yet the data are
    // constant; a single value is constant too.
    TarrayE tenths(11, 0.1);
    for (const auto &[name, test] : tests) {
        for (const TarrayE &data : {tenths, vec1({3.5})}) {
            SCOPED_TRACE(name);
            TarrayE v = data;
            double s = 0, p = -7, pmc = -8;
            test(v, v.length() - 1, 99, s, p, pmc);
            EXPECT_EQ(s, MISSING);
            EXPECT_EQ(p, -7);
            EXPECT_EQ(pmc, -8);
        }
    }
}

TEST(Normality, MonteCarloReplicateCounts) {
    struct Case {
        const char *name;
        Ttest test;
        int replicates;
        std::vector<double> allowed;
    };
    const Case cases[] = {
        {"jarquebera 0", jb, 0, {1.0}},       {"jarquebera 1", jb, 1, {0.5, 1.0}},
        {"lilliefors 0", lf, 0, {1.0}},       {"lilliefors 1", lf, 1, {1.0}},
        {"andersondarling 0", ad, 0, {1.0}},  {"andersondarling 1", ad, 1, {1.0}},
    };
    setrandomseed(-2);
    resetgaussrandom(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TarrayE v = Z;
        double s = 0, p = 0, pmc = -1;
        c.test(v, 20, c.replicates, s, p, pmc);
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), pmc), c.allowed.end()) << pmc;
    }
}

TEST(Normality, MonteCarloAgreesWithIndependentTails) {
    // The Monte Carlo p estimates the null tail at the data's statistic.
    // Jarque-Bera's chi-square p is poor at n = 20, so its reference is a
    // SciPy simulation: 20,000 samples of 20 (numpy default_rng(1)),
    // mean(20/6 (skew^2 + kurtosis^2/4) >= 1.7501361113331775) = 0.162.
    // Lilliefors and Anderson-Darling have fitted p approximations that are
    // good to about 0.01 at this size: their own p is the reference.
    // 4999 replicates: binomial standard error below 0.007.
    setrandomseed(-2);
    resetgaussrandom(0);
    struct Case {
        const char *name;
        Ttest test;
        double want; // negative: the routine's own asymptotic p
        double tol;
    };
    const Case cases[] = {{"jarquebera", jb, 0.162, 0.025}, {"lilliefors", lf, -1, 0.035}, {"andersondarling", ad, -1, 0.035}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TarrayE v = Z;
        double s = 0, p = 0, pmc = 0;
        c.test(v, 20, 4999, s, p, pmc);
        EXPECT_NEAR(pmc, c.want < 0 ? p : c.want, c.tol) << "asymptotic " << p;
    }
    // The skewed sample: all three Monte Carlo p values are small.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TarrayE v = wdata();
        double s = 0, p = 0, pmc = 0;
        c.test(v, 60, 999, s, p, pmc);
        EXPECT_LT(pmc, 0.05);
    }
}

TEST(Normality, SortsTheDataAndExtremeStatistics) {
    TarrayE v = vec1({3, 1, 2, 9, 4});
    double s, p, pmc;
    lilliefors(v, 5, 0, s, p, pmc);
    EXPECT_EQ(v, vec1({1, 2, 3, 4, 9}));
    v = vec1({3, 1, 2, 9, 4});
    andersondarling(v, 5, 0, s, p, pmc);
    EXPECT_EQ(v, vec1({1, 2, 3, 4, 9}));
    // One huge outlier among 1000 near-equal values (SciPy anderson: A2 =
    // 386): A*2 far above 100 gives p = 0 exactly, and D far beyond the
    // fitted range gives 1e-4.
    TarrayE o(1001);
    for (int i = 1; i <= 1000; ++i)
        o[i] = 1.0 + 1e-6 * i;
    o[1000] = 1e6;
    andersondarling(o, 1000, 0, s, p, pmc);
    EXPECT_GT(s, 300.0);
    EXPECT_EQ(p, 0.0);
    lilliefors(o, 1000, 0, s, p, pmc);
    EXPECT_EQ(p, 1e-4);
}

// The statistics of one block are computed on a thread of their own while
// the next is drawn: a progress report that fails meanwhile (out of memory)
// reaches the caller once that thread has ended.
TEST(Normality, AFailedProgressReportDuringTheMonteCarloReachesTheCaller) {
    const int n = 2000;
    TarrayE data(n + 1);
    for (int i = 1; i <= n; ++i)
        data[i] = std::sin(i) + 0.01 * i;
    int reports = 0;
    Trunhooks hooks;
    hooks.progress = [&](int) -> bool {
        if (++reports == 1)
            throw std::bad_alloc();
        return true;
    };
    double value = 0.5;
    const Tnormaldeviates normal = [&] { return value = value * 3.9 * (1 - value); };
    double s = 0, p = 0, pmc = 0;
    EXPECT_THROW(jarquebera(data, n, 2000, s, p, pmc, hooks, normal), std::bad_alloc);
    EXPECT_EQ(reports, 1);
}
