// Confidence intervals on stratigraphic ranges: the classical factors and
// their bisection, the distribution-free ranks and a taxon's bounds. The
// reference values are base R's, from gen_rangeconf_reference.R (the
// published formulas of Strauss & Sadler 1989, Marshall 1990 and 1994).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stratigraphy/rangeconf.h"

namespace {

TEST(ClassicalRange, FactorsAgainstUnirootAndTheBisection) {
    // R: alpha = (1 - C)^(-1/(H - 1)) - 1; root = uniroot(fx, c(0, ub), H = H,
    // C = C, tol = 1e-12)$root with ub 7, 29, 150; bisect = the bisection
    // transcribed in the script, rtbis(0, ub, 0.00005, H, C).
    const struct {
        int H;
        double C, alpha, root, bisect;
    } cases[] = {
        {2, 0.80, 4, 6.3166247903554, 6.31661987304688},
        {2, 0.95, 19, 28.8295233118233, 28.8294973373413},
        {2, 0.99, 98.9999999999999, 148.832588450656, 148.832559585571},
        {3, 0.80, 1.23606797749979, 1.85717729589662, 1.85715866088867},
        {3, 0.95, 3.47213595499958, 4.83252947814311, 4.83251285552979},
        {3, 0.99, 9, 12.1523779033379, 12.152373790741},
        {5, 0.80, 0.495348781221221, 0.720691729496094, 0.720684051513672},
        {5, 0.95, 1.11474252688113, 1.46472729959304, 1.46471881866455},
        {5, 0.99, 2.16227766016838, 2.70701926870568, 2.70699262619019},
        {10, 0.80, 0.195813174500402, 0.278911547843336, 0.278884887695312},
        {10, 0.95, 0.394950793962421, 0.500242798026968, 0.500224113464355},
        {10, 0.99, 0.668100537200059, 0.797946765823592, 0.797939300537109},
        {50, 0.80, 0.0333910454328781, 0.0468225229843297, 0.0468101501464844},
        {50, 0.95, 0.0630449594493916, 0.0778252966449914, 0.0777978897094727},
        {50, 0.99, 0.0985411419875581, 0.114095488377618, 0.114083290100098},
        {1000, 0.80, 0.00161234739796146, 0.00225283979817293, 0.0022430419921875},
        {1000, 0.95, 0.00300323169604066, 0.00368641989918856, 0.00367832183837891},
        {1000, 0.99, 0.00462042134681284, 0.0053151129978186, 0.00529289245605469},
    };
    for (const auto &c : cases) {
        std::size_t k = 0;
        while (classicallevels[k] != c.C)
            ++k;
        const Tclassicalfactors f = classicalfactors(c.H);
        EXPECT_NEAR(f.onesided[k], c.alpha, 1e-13 * c.alpha) << c.H << " " << c.C;
        // The end of the last negative bracket: below the root by less than
        // the accuracy, and the transcription's value to the last bits.
        EXPECT_LE(f.total[k], c.root) << c.H << " " << c.C;
        EXPECT_GT(f.total[k], c.root - 5e-5) << c.H << " " << c.C;
        EXPECT_NEAR(f.total[k], c.bisect, 1e-13 * c.bisect) << c.H << " " << c.C;
        EXPECT_NEAR(totalrangeequation(c.root, c.H, c.C), 0, 1e-10) << c.H << " " << c.C;
    }
}

TEST(ClassicalRange, BisectionWithoutASignChangeGivesZero) {
    EXPECT_EQ(rtbis(0, 0.1, 0.00005, 2, 0.95), 0); // -C at both ends
    EXPECT_EQ(rtbis(30, 40, 0.00005, 2, 0.95), 0); // positive at both ends
    EXPECT_DOUBLE_EQ(totalrangeequation(0, 7, 0.8), -0.8);
}

TEST(DistributionFreeRange, RanksAgainstPbinom) {
    // R: P = pbinom(0:N, N, C); l = max(which(P < 0.025)) - 1 (-1 when none),
    // u = min(which(P > 0.975)) - 1. From about 1,030 gaps on a product of
    // the coefficient and the powers overflows and underflows; N = 1,035 and
    // 2,000 check the ranks there. At N = 2,000, C = 0.8, the quantile rule
    // qbinom(0.025, 2000, 0.8) = 1565 would give a lower rank one too high.
    const struct {
        int N;
        double C;
        int lower, upper;
    } cases[] = {
        {5, 0.50, -1, 5},        {5, 0.80, 1, 5},         {5, 0.95, 3, 5},
        {9, 0.50, 1, 7},         {9, 0.80, 4, 9},         {9, 0.95, 6, 9},
        {1035, 0.50, 485, 549},  {1035, 0.80, 802, 853},  {1035, 0.95, 968, 997},
        {2000, 0.50, 955, 1044}, {2000, 0.80, 1564, 1635}, {2000, 0.95, 1879, 1919},
    };
    for (const auto &c : cases) {
        const Tgapranks r = computeranks(c.C, 0.025, c.N);
        EXPECT_EQ(r.lower, c.lower) << c.N << " " << c.C;
        EXPECT_EQ(r.upper, c.upper) << c.N << " " << c.C;
    }
}

TEST(DistributionFreeRange, BoundsOfATaxon) {
    // Levels 1, 2, 4, 7, 11, 16, 22, 29, 37, 46: the gaps are 1..9 (N = 9),
    // so a gap of rank k is k; ranks from the pbinom table above. Six levels
    // (N = 5): no ranks at C = 0.5, lower rank 4 at 0.95.
    const Tfreerange ten = freerange({46, 1, 4, 2, 7, 11, 29, 16, 22, 37});
    EXPECT_EQ(ten.lowest, 1);
    EXPECT_EQ(ten.highest, 46);
    const struct {
        int lowerrank, upperrank;
        double lower, upper;
    } want[] = {{2, 8, 2, 8}, {5, 0, 5, -1}, {7, 0, 7, -1}};
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(ten.bounds[c].lowerrank, want[c].lowerrank) << c;
        EXPECT_EQ(ten.bounds[c].upperrank, want[c].upperrank) << c;
        EXPECT_EQ(ten.bounds[c].lower, want[c].lower) << c;
        EXPECT_EQ(ten.bounds[c].upper, want[c].upper) << c;
    }

    // Gaps 0.5, 3, 1, 10, 2 sorted: 0.5, 1, 2, 3, 10.
    const Tfreerange six = freerange({0, 0.5, 3.5, 4.5, 14.5, 16.5});
    EXPECT_EQ(six.bounds[0].lowerrank, 0);
    EXPECT_EQ(six.bounds[0].lower, 0);
    EXPECT_EQ(six.bounds[0].upperrank, 0);
    EXPECT_EQ(six.bounds[0].upper, -1);
    EXPECT_EQ(six.bounds[1].lowerrank, 2);
    EXPECT_EQ(six.bounds[1].lower, 1);
    EXPECT_EQ(six.bounds[2].lowerrank, 4);
    EXPECT_EQ(six.bounds[2].lower, 3);
}

TEST(DistributionFreeRange, MissingLevelsAreSkipped) {
    const TarrayE v = vec1({3, MISSING, 1, MISSING, 2});
    EXPECT_EQ(knownlevels(v, 5), (std::vector<double>{3, 1, 2}));
    EXPECT_TRUE(knownlevels(vec1({MISSING}), 1).empty());
}

} // namespace
