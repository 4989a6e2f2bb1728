// The statistics of the contingency table window. Unless a case names its
// own source the values come from tests/anova/gen_contingency_reference.R
// (R 4.x, vcd 1.4, epitools 0.5): chisq.test(x, correct = FALSE) statistic,
// parameter, p.value, $residuals (our standardized), $stdres (our adjusted)
// and $expected; vcd::assocstats(x) for Cramer's V and the contingency
// coefficient; chisq.test(x, simulate.p.value = TRUE, B = 9999) and
// chisq.test(o, p = e / sum(e)) with and without simulate.p.value, after
// set.seed(1). Tolerances: 1e-9 on statistics and residuals, 1e-5 absolute
// on p values (incgammaq is good to about 2e-6 relative), four binomial
// standard errors on Monte Carlo p values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anova/contingency.h"
#include "numlib/random.h"
#include "numlib/twosample.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"
#include "support/runclocks.h"

namespace {

using Rows = std::vector<std::vector<double>>;

TarrayDD matrix(const Rows &rows) {
    const int r = static_cast<int>(rows.size()), c = static_cast<int>(rows[0].size());
    TarrayDD m(r + 1, c + 1);
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j)
            m[i][j] = rows[i - 1][j - 1];
    return m;
}

Tcounttable counts(const Rows &rows) {
    return truncatedtable(matrix(rows), static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
}

struct Independencecase {
    const char *name;
    Rows table;
    double chisq;
    int df;
    double p, V, C;
};

// t4 has an empty middle row: R's values are those of the table without it
// (t4reduced), which is what the rules give (the row adds nothing and is not
// counted in the degrees of freedom).
const Independencecase independence[] = {
    {"t1", {{12, 5, 7}, {8, 15, 4}, {6, 9, 14}}, 13.1990121650050316, 4, 0.0103432326179264, 0.287217384625794,
     0.376326724086358},
    {"t2", {{10, 20}, {30, 40}}, 0.793650793650794, 1, 0.372998483613487, 0.0890870806374748, 0.0887356509416114},
    {"t3", {{3, 0, 5, 8}, {4, 6, 2, 1}}, 12.69856532356532242, 3, 0.00533596571800784, 0.661726199331387,
     0.551844568293882},
    {"t4", {{5, 7}, {0, 0}, {3, 9}}, 0.75, 1, 0.386476230771233, 0.176776695296637, 0.174077655955698},
};

TEST(Contingency, ChiSquareCramerAndContingencyAgainstR) {
    for (const Independencecase &k : independence) {
        SCOPED_TRACE(k.name);
        const Tcounttable t = counts(k.table);
        const Tcntab s = cntab1(t, static_cast<int>(k.table.size()), static_cast<int>(k.table[0].size()));
        EXPECT_NEAR(s.chisq, k.chisq, 1e-9 * k.chisq);
        EXPECT_EQ(s.df, k.df);
        EXPECT_NEAR(s.p, k.p, 1e-5);
        EXPECT_NEAR(s.V, k.V, 1e-9);
        EXPECT_NEAR(s.C, k.C, 1e-9);
    }
}

TEST(Contingency, ResidualsAgainstR) {
    const Tcounttable t = counts({{12, 5, 7}, {8, 15, 4}, {6, 9, 14}});
    const double pearson[3][3] = {{1.503841235482809, -1.254417481698499, -0.182574185835055},
                                  {-0.261624336496614, 1.666134972661710, -1.527676764337370},
                                  {-1.115629260648382, -0.466490043581852, 1.640148227111364}};
    const double stdres[3][3] = {{2.187767077712979, -1.877815775317114, -0.263180677983908},
                                 {-0.391231047306955, 2.563758684968221, -2.263613005998369},
                                 {-1.700700797731383, -0.731749087971533, 2.477460010029818}};
    const double expected[3][3] = {{7.800, 8.7000, 7.5000}, {8.775, 9.7875, 8.4375}, {9.425, 10.5125, 9.0625}};
    const double cells[3][3] = {{12, 5, 7}, {8, 15, 4}, {6, 9, 14}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            SCOPED_TRACE(testing::Message() << i << "," << j);
            EXPECT_NEAR(residual(t, 3, 3, i, j, Tresidualkind::raw), cells[i - 1][j - 1] - expected[i - 1][j - 1],
                        1e-12);
            EXPECT_NEAR(residual(t, 3, 3, i, j, Tresidualkind::standardized), pearson[i - 1][j - 1], 1e-12);
            EXPECT_NEAR(residual(t, 3, 3, i, j, Tresidualkind::adjusted), stdres[i - 1][j - 1], 1e-12);
            EXPECT_NEAR(residual(t, 3, 3, i, j, Tresidualkind::expected), expected[i - 1][j - 1], 1e-12);
        }
    // The whole table at once, as the window fills its grid: the same values.
    const TarrayDD all = residuals(t, 3, 3, Tresidualkind::standardized);
    const TarrayDD adj = residuals(t, 3, 3, Tresidualkind::adjusted);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            EXPECT_NEAR(all[i][j], pearson[i - 1][j - 1], 1e-12);
            EXPECT_NEAR(adj[i][j], stdres[i - 1][j - 1], 1e-12);
        }
}

TEST(Contingency, TruncatesTowardZeroAndHoldsHugeValues) {
    const Tcounttable t = counts({{2.9, -0.5}, {-1.5, 1e30}});
    EXPECT_EQ(t[1][1], 2);
    EXPECT_EQ(t[1][2], 0);
    EXPECT_EQ(t[2][1], -1);
    EXPECT_EQ(t[2][2], int64_t{1} << 62);
}

TEST(Contingency, OneRowHasNoDegreesOfFreedom) {
    Tdialogrecorder rec;
    const Tcounttable t = counts({{3, 5, 7}});
    const Tcntab s = cntab1(t, 1, 3);
    EXPECT_EQ(s.df, 0);
    EXPECT_EQ(s.p, 1.0);
    EXPECT_EQ(s.V, 0.0);
    EXPECT_EQ(montecarl(t, 1, 3, s.chisq, 99, Trunhooks{}), MISSING);
    EXPECT_TRUE(rec.shown().empty());
}

TEST(Contingency, MonteCarloSeededAgreesWithR) {
    // R: 0.0095 (set.seed(1), B = 9999); four binomial standard errors.
    setrandseed(1);
    const Tcounttable t = counts({{12, 5, 7}, {8, 15, 4}, {6, 9, 14}});
    const double p = montecarl(t, 3, 3, cntab1(t, 3, 3).chisq, 9999, Trunhooks{});
    EXPECT_NEAR(p, 0.0095, 4 * std::sqrt(0.0095 * 0.9905 / 9999));
    // The same seed draws the same tables.
    setrandseed(1);
    EXPECT_EQ(montecarl(t, 3, 3, cntab1(t, 3, 3).chisq, 9999, Trunhooks{}), p);
}

TEST(Contingency, MonteCarloOnThreadsDrawsTheTablesOfOneThread) {
    // The serial reference draws through the stub path, one table after
    // the other from the shared generator. Dense tables, and sparse ones
    // whose last rows often find their corner of the table empty, so that
    // a table takes fewer deviates than it has cells; the shared generator
    // must end where the serial draws leave it.
    struct Case {
        Rows rows;
        int nrep;
    };
    const std::vector<Case> cases = {
        {{{12, 5, 7}, {8, 15, 4}, {6, 9, 14}}, 9999},
        {{{3, 1, 0, 2, 5}, {1, 0, 0, 1, 0}, {0, 2, 1, 0, 1}, {4, 0, 3, 1, 2}}, 9999},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}, 3001},
        {{{40, 2, 1, 1}, {1, 1, 0, 1}}, 777},
        {{{3, 1, 1, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}}, 9999},
    };
    for (const Case &cs : cases) {
        const int r = static_cast<int>(cs.rows.size()), c = static_cast<int>(cs.rows[0].size());
        const Tcounttable t = counts(cs.rows);
        const double x0 = cntab1(t, r, c).chisq;
        TarrayI jwork(c + 1);
        TarrayE fact(30002);
        bool key = false;
        int ntotal = 0, nrowm = 0, ncolm = 0;
        const Ttabledraw serial = [&](const TarrayI &rowt, const TarrayI &colt, TarrayII &m) {
            int fault = 0;
            randomtable(r, c, rowt, colt, jwork, m, key, fault, ntotal, nrowm, ncolm, fact);
            return fault;
        };
        setrandseed(20261212);
        const double expected = montecarl(t, r, c, x0, cs.nrep, Trunhooks{}, serial);
        const int32_t expectedend = randseed();
        setrandseed(20261212);
        EXPECT_EQ(montecarl(t, r, c, x0, cs.nrep, Trunhooks{}), expected) << r << " x " << c;
        EXPECT_EQ(randseed(), expectedend) << r << " x " << c;
    }
}

TEST(Contingency, GeneratorStreamsJumpAhead) {
    // A stream advanced by n from a state gives the shared generator's
    // draws after n draws from that state.
    for (const uint64_t n : {0ull, 1ull, 2ull, 7ull, 1000ull, 123457ull}) {
        setrandseed(-5);
        for (uint64_t i = 0; i < n; ++i)
            randomfloat();
        const double shared = randomfloat();
        Trtlstream s{rtladvance(static_cast<uint32_t>(-5), n)};
        EXPECT_EQ(s.next(), shared) << n;
        EXPECT_EQ(s.draws, 1);
    }
}

TEST(Contingency, MonteCarloCountsTablesThatReachTheObserved) {
    // Margins 30, 70 / 40, 60: the stub alternates the observed table (it
    // reaches itself) and the table of expected values (chi-square 0).
    const Tcounttable t = counts({{10, 20}, {30, 40}});
    int k = 0;
    const Ttabledraw stub = [&k](const TarrayI &, const TarrayI &, TarrayII &m) {
        const bool observed = k++ % 2 == 0;
        m[1][1] = observed ? 10 : 12;
        m[1][2] = observed ? 20 : 18;
        m[2][1] = observed ? 30 : 28;
        m[2][2] = observed ? 40 : 42;
        return 0;
    };
    EXPECT_DOUBLE_EQ(montecarl(t, 2, 2, cntab1(t, 2, 2).chisq, 10, Trunhooks{}, stub), 6.0 / 11.0);
    EXPECT_EQ(montecarl(t, 2, 2, cntab1(t, 2, 2).chisq, 0, Trunhooks{}), 1.0);
}

TEST(Contingency, MonteCarloMarginFaultsAreReported) {
    struct Case {
        Rows table;
        const char *message;
    };
    const Case cases[] = {
        {{{3, 4}, {0, 0}}, "Error in Monte Carlo: zero row total"},
        {{{3, 0}, {4, 0}}, "Error in Monte Carlo: zero column total"},
        {{{20000, 1}, {1, 20000}}, "Error in Monte Carlo: total count > 30000"},
        // Huge counts reach the message instead of overflowing the totals.
        {{{1e30, 1e30}, {1e30, 1e30}}, "Error in Monte Carlo: total count > 30000"},
    };
    for (const Case &k : cases) {
        Tdialogrecorder rec;
        const Tcounttable t = counts(k.table);
        EXPECT_EQ(montecarl(t, 2, 2, cntab1(t, 2, 2).chisq, 99, Trunhooks{}), MISSING);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{k.message});
    }
}

TEST(Contingency, MonteCarloLoopsStopWhenCancelled) {
    Trunhooks cancel;
    cancel.progress = [](int) { return false; };
    const Tcounttable t = counts({{12, 5, 7}, {8, 15, 4}, {6, 9, 14}});
    EXPECT_EQ(montecarl(t, 3, 3, 1.0, 9999, cancel), MISSING);
    const TarrayDD gof = matrix({{18, 20}, {25, 30}, {32, 30}, {25, 20}});
    EXPECT_EQ(montecarl_exp(gof, 4, 1.0, 9999, cancel), MISSING);
}

// The window's chi-square run in both modes: told to stop at the third
// question (every 64 replicates) it ends there with nothing but stopped, as
// the hooks are never asked again; let run, t1's statistics and seeded
// Monte Carlo p as R's (above: chisq.test, B = 9999, set.seed(1)) and the
// goodness of fit's 2.4167 on 3 df.
TEST(Contingency, TheWindowsChiSquareRunStopsWhenTold) {
    const Tcounttable t = counts({{12, 5, 7}, {8, 15, 4}, {6, 9, 14}});
    const TarrayDD gof = matrix({{18, 20}, {25, 30}, {32, 30}, {25, 20}});
    for (const bool independence : {true, false}) {
        SCOPED_TRACE(independence);
        const TarrayDD &a = independence ? matrix({{12, 5, 7}, {8, 15, 4}, {6, 9, 14}}) : gof;
        int asked = 0;
        Trunhooks hooks;
        hooks.progress = [&](int) { return ++asked < 3; };
        hooks.clock = steppingclock(); // asked by time: at every question
        const Tchisquare x = chisquare(t, a, independence ? 3 : 4, independence ? 3 : 2, independence, 9999, hooks);
        EXPECT_EQ(asked, 3);
        EXPECT_TRUE(x.stopped);
        EXPECT_EQ(x.montecarlop, MISSING);
        EXPECT_EQ(x.chisq, 0.0);
    }
    setrandseed(1);
    const Tchisquare x = chisquare(t, matrix({{12, 5, 7}, {8, 15, 4}, {6, 9, 14}}), 3, 3, true, 9999, {});
    EXPECT_FALSE(x.stopped);
    EXPECT_NEAR(x.chisq, 13.1990121650050316, 1e-9 * 13.2);
    EXPECT_EQ(x.df, 4);
    EXPECT_NEAR(x.V, 0.287217384625794, 1e-9);
    EXPECT_NEAR(x.montecarlop, 0.0095, 4 * std::sqrt(0.0095 * 0.9905 / 9999));
    const Tchisquare g = chisquare(t, gof, 4, 2, false, 99, {});
    EXPECT_NEAR(g.chisq, 2.416666666666667, 1e-12);
    EXPECT_EQ(g.df, 3);
    EXPECT_FALSE(g.independence);
}

TEST(Contingency, GoodnessOfFitAgainstR) {
    const TarrayDD a = matrix({{18, 20}, {25, 30}, {32, 30}, {25, 20}});
    const Tgoodnessoffit g = goodnessoffit(a, 4);
    EXPECT_NEAR(g.chisq, 2.416666666666667, 1e-12);
    EXPECT_EQ(g.df, 3);
    EXPECT_NEAR(g.p, 0.490539668903855, 1e-5);
    // R's simulated p: 0.499 (set.seed(1), B = 9999).
    setrandomseed(-1);
    EXPECT_NEAR(montecarl_exp(a, 4, g.chisq, 9999, Trunhooks{}), 0.499, 4 * std::sqrt(0.499 * 0.501 / 9999));
    EXPECT_EQ(montecarl_exp(a, 4, g.chisq, 0, Trunhooks{}), 1.0);
}

// A statistic beyond the square root of the largest double has the tail
// 0, not "NA": chi-square 3.96e154 on 1 df (R 4.2:
// pchisq(3.9601e154, 1, lower.tail = FALSE) = 0).
TEST(Contingency, GoodnessOfFitOfAHugeStatisticHasPZero) {
    const TarrayDD a = matrix({{2e152, 1e150}, {0, 1e150}});
    const Tgoodnessoffit g = goodnessoffit(a, 2);
    EXPECT_NEAR(g.chisq, 1.99e152 * 1.99e152 / 1e150 + 1e150, 1e-12 * g.chisq);
    EXPECT_EQ(g.p, 0.0);
}

TEST(Contingency, GoodnessOfFitRowsWithoutExpectedCounts) {
    // Expected 10, 10, 0: the third row adds nothing, df stays 2; with df 2
    // the chi-square tail is exp(-x/2).
    const TarrayDD a = matrix({{12, 10}, {7, 10}, {3, 0}});
    const Tgoodnessoffit g = goodnessoffit(a, 3);
    EXPECT_NEAR(g.chisq, 0.4 + 0.9, 1e-12);
    EXPECT_EQ(g.df, 2);
    EXPECT_NEAR(g.p, std::exp(-0.65), 1e-5);
    // One row: no degrees of freedom.
    const Tgoodnessoffit one = goodnessoffit(matrix({{4, 5}}), 1);
    EXPECT_EQ(one.df, 0);
    EXPECT_EQ(one.p, 1.0);
}

TEST(Contingency, GoodnessOfFitMonteCarloCountsReplicates) {
    // Expected 1, 1, 2, observed 2, 1, 1: X0 = 1.5. A source giving the
    // nearest whole number to n p draws the expected counts (X = 0, never
    // reaches): p = 1/(B + 1); one giving all n puts the four in row 1
    // (X = 12, always reaches): p = 1.
    const TarrayDD a = matrix({{2, 1}, {1, 1}, {1, 2}});
    const double x0 = goodnessoffit(a, 3).chisq;
    EXPECT_DOUBLE_EQ(x0, 1.5);
    const Tbinomialdraw mean = [](int64_t n, double p) { return std::llround(static_cast<double>(n) * p); };
    const Tbinomialdraw all = [](int64_t n, double) { return n; };
    EXPECT_DOUBLE_EQ(montecarl_exp(a, 3, x0, 4, Trunhooks{}, mean), 1.0 / 5.0);
    EXPECT_DOUBLE_EQ(montecarl_exp(a, 3, x0, 4, Trunhooks{}, all), 1.0);
    std::vector<int64_t> counts;
    multinomialdraw(4, {1, 1, 2}, counts, mean);
    EXPECT_EQ(counts, (std::vector<int64_t>{1, 1, 2}));
    // A row without expected count gets nothing; the last row with one the rest.
    multinomialdraw(4, {0, 1, 2, 0}, counts, mean);
    EXPECT_EQ(counts, (std::vector<int64_t>{0, 1, 3, 0}));
}

TEST(Contingency, MultinomialReplicatesHaveTheirMarginalMeansAndVariances) {
    // n = 1000 over shares 0.1, 0.2, 0.3, 0.4: each count has mean n p and
    // variance n p (1 - p); the replicates' chi-square on 3 df exceeds
    // qchisq(0.95, 3) = 7.81472790325118 (R) in about 5% of them. Each
    // checked within 4 standard errors of R = 20000 replicates.
    setrandomseed(-7);
    const std::vector<double> e = {100, 200, 300, 400};
    const int R = 20000;
    const double n = 1000;
    std::vector<double> sum(4, 0), sumsq(4, 0);
    int over = 0;
    std::vector<int64_t> counts;
    for (int k = 0; k < R; ++k) {
        multinomialdraw(1000, e, counts);
        ASSERT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 1000);
        double X = 0;
        for (int i = 0; i < 4; ++i) {
            const double x = static_cast<double>(counts[i]);
            sum[i] += x;
            sumsq[i] += x * x;
            X += (x - e[i]) * (x - e[i]) / e[i];
        }
        over += X >= 7.81472790325118;
    }
    for (int i = 0; i < 4; ++i) {
        const double p = e[i] / n, var = n * p * (1 - p);
        const double m = sum[i] / R, v = sumsq[i] / R - m * m;
        EXPECT_NEAR(m, n * p, 4 * std::sqrt(var / R)) << i;
        // The sample variance's standard error, sqrt(2/R) var for a count
        // this close to normal.
        EXPECT_NEAR(v, var, 4 * std::sqrt(2.0 / R) * var) << i;
    }
    EXPECT_NEAR(over / double(R), 0.05, 4 * std::sqrt(0.05 * 0.95 / R));
}

TEST(Contingency, MultinomialDrawsSmallSharesOfLargeTotals) {
    // A share of 1e-8 of 2^31: mean 21.47, variance about the same. The
    // library's binomial deviate alone gives 0 for such a share.
    setrandomseed(-3);
    const int R = 2000;
    const double n = montecarlexpmaxtotal, mean = n * 1e-8 / (1 + 1e-8);
    double sum = 0;
    std::vector<int64_t> counts;
    for (int k = 0; k < R; ++k) {
        multinomialdraw(static_cast<int64_t>(n), {1e-8, 1}, counts);
        ASSERT_EQ(counts[0] + counts[1], static_cast<int64_t>(n));
        sum += static_cast<double>(counts[0]);
    }
    EXPECT_NEAR(sum / R, mean, 4 * std::sqrt(mean / R));
    // The mirror image: the large share first.
    sum = 0;
    for (int k = 0; k < R; ++k) {
        multinomialdraw(static_cast<int64_t>(n), {1, 1e-8}, counts);
        sum += static_cast<double>(counts[1]);
    }
    EXPECT_NEAR(sum / R, mean, 4 * std::sqrt(mean / R));
}

TEST(Contingency, GoodnessOfFitMonteCarloAgainstTheExactMultinomialP) {
    // Observed 5, 2, 1 against shares 0.5, 0.3, 0.2: X0 = 0.541666666666667,
    // and the exact p, the multinomial probability of the tables with X >= X0,
    // is 0.7354 (R: dmultinom summed over all 45 tables of 8,
    // tests/anova/gen_gof_exact.R).
    const TarrayDD a = matrix({{5, 4}, {2, 2.4}, {1, 1.6}});
    const double x0 = goodnessoffit(a, 3).chisq;
    EXPECT_NEAR(x0, 0.541666666666667, 1e-12);
    setrandomseed(-11);
    const int B = 9999;
    EXPECT_NEAR(montecarl_exp(a, 3, x0, B, Trunhooks{}), 0.7354, 4 * std::sqrt(0.7354 * 0.2646 / B));
}

TEST(Contingency, GoodnessOfFitMonteCarloTotalLimit) {
    // 1e8 values: a replicate costs two binomial deviates and finishes.
    setrandomseed(-5);
    {
        Tdialogrecorder rec;
        const TarrayDD big = matrix({{5e7, 4e7}, {5e7, 6e7}});
        const double p = montecarl_exp(big, 2, goodnessoffit(big, 2).chisq, 3, Trunhooks{});
        EXPECT_EQ(p, 1.0 / 4.0); // X0 about 4.2 million: never reached
        EXPECT_TRUE(rec.errors().empty());
    }
    // 2^31 is drawn, one more refused with the limit named.
    for (const double total : {montecarlexpmaxtotal, montecarlexpmaxtotal + 1}) {
        Tdialogrecorder rec;
        const TarrayDD a = matrix({{total - 1, 1}, {1, 1}});
        const double p = montecarl_exp(a, 2, goodnessoffit(a, 2).chisq, 3, Trunhooks{});
        if (total == montecarlexpmaxtotal) {
            EXPECT_NE(p, MISSING);
            EXPECT_TRUE(rec.errors().empty());
        } else {
            EXPECT_EQ(p, MISSING);
            EXPECT_EQ(rec.errors(), std::vector<std::string>{"Error in Monte Carlo: total count > 2147483648"});
        }
    }
}

} // namespace
