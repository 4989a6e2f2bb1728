// The Kolmogorov-Smirnov, Anderson-Darling, Epps-Singleton and
// coefficient-of-variation tests of the two-sample window. The values come
// from tests/univariate/gen_twosampledist_reference.R (R 4.x, kSamples
// 1.2-9): D = ks.test(x, y)$statistic; its p the Kolmogorov tail at
// (sqrt(Ne) + 0.12 + 0.11 / sqrt(Ne)) D (ks.test(exact = FALSE) omits that
// factor); A2 = kSamples::ad.test(x, y, method = "asymptotic")$ad[1, 1]
// ("version 1", printed to 5 digits) and Z = (A2 - 1) / $sig; the
// coefficient-of-variation test by the script's own steps.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/random.h"
#include "numlib/twosample.h"
#include "platform/dialogs.h"
#include "univariate/twosampletests.h"

namespace {

TarrayE twosampledistvec(std::initializer_list<double> v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    int i = 0;
    for (double x : v)
        a[++i] = x;
    return a;
}

struct Tdistcase {
    const char *name;
    TarrayE x, y;
    double D, pD, A2, Z;
};

std::vector<Tdistcase> distcases() {
    return {
        {"separate", twosampledistvec({1, 2, 3}), twosampledistvec({4, 5, 6}), 1, 0.03262165165, 2.4, 2.483502448},
        {"ties", twosampledistvec({1, 2, 2, 3, 5}), twosampledistvec({2, 3, 3, 4, 6, 7}), 0.4333333333, 0.5498636282,
         1.3036, 0.4684028635},
        {"mix", twosampledistvec({4.2, 5.1, 3.9, 6.3, 5.5, 4.8, 5.0}),
         twosampledistvec({6.1, 7.2, 5.9, 6.8, 7.5, 6.0, 8.1, 6.6, 7.0}), 0.8571428571, 0.00211049973, 5.0002,
         5.871939405},
        {"ties both sides", twosampledistvec({3, 1, 4, 1, 5, 9, 2, 6}),
         twosampledistvec({5, 3, 5, 8, 9, 7, 9, 3, 2, 3}), 0.275, 0.8264987889, 0.8404, -0.2314620104},
    };
}

TEST(Kolmogorovsmirnovpage, DAndPAgainstR) {
    for (Tdistcase c : distcases()) {
        SCOPED_TRACE(c.name);
        const Tkstests r = kstests(c.x, c.y, 0);
        EXPECT_NEAR(r.D, c.D, 1e-9);
        EXPECT_NEAR(r.p, c.pD, 1e-6 * c.pD + 1e-9);
        EXPECT_EQ(r.pmonte, 1.0); // no permutations: (0 + 1) / (0 + 1)
        // Both samples are left sorted.
        for (int i = 2; i < c.x.length(); ++i)
            EXPECT_LE(c.x[i - 1], c.x[i]);
    }
}

TEST(Kolmogorovsmirnovpage, TiedRunsCountOnlyWhenPassedInBoth) {
    // 5, 5, 5 against 5, 5, 5, 5, 5: both distribution functions reach 1 at
    // the same value (ks.test gives D = 0).
    TarrayE x = twosampledistvec({5, 5, 5}), y = twosampledistvec({5, 5, 5, 5, 5});
    const Tkstests r = kstests(x, y, 99);
    EXPECT_EQ(r.D, 0.0);
    EXPECT_EQ(r.p, 1.0);
    EXPECT_EQ(r.pmonte, 1.0);
}

TEST(Kolmogorovsmirnovpage, PermutationCountWithStubGenerators) {
    // u close to 1 never exchanges: every replicate is the observed split and
    // counts, p = (P + 1) / (P + 1). u = 0 exchanges position 1 with l for
    // l = N..2, a fixed rotation: from 1, 2, 3 | 4, 5, 6 the first replicate
    // holds 2, 3, 4 | 5, 6, 1 (D = 2/3 < 1), the second 3, 4, 5 | 6, 1, 2,
    // and so on: every third replicate returns to the observed order.
    TarrayE x = twosampledistvec({1, 2, 3}), y = twosampledistvec({4, 5, 6});
    double p = 0;
    kstwoperm(3, 3, 9, x, y, 1.0, p, {}, [] { return 0.999999; });
    EXPECT_DOUBLE_EQ(p, 1.0);
    kstwoperm(3, 3, 9, x, y, 1.0, p, {}, [] { return 0.0; });
    // Replicates 3, 6, 9 are the observed split, the rotations in between
    // hold one value of the other sample in each part.
    EXPECT_DOUBLE_EQ(p, (3.0 + 1.0) / (9.0 + 1.0));
}

TEST(Kolmogorovsmirnovpage, SeededPermutationAgreesWithR) {
    // R: 20,000 random permutations of the mix case counting D* >= D (1 -
    // 1e-7) gave 0.00215; ours within 4 binomial standard errors of it.
    setrandomseed(-2);
    Tdistcase c = distcases()[2];
    const int P = 9999;
    const Tkstests r = kstests(c.x, c.y, P);
    const double pr = 0.00215;
    EXPECT_NEAR(r.pmonte, pr, 4 * std::sqrt(pr * (1 - pr) / P) + 1.0 / (P + 1));
    // A fixed seed reproduces it.
    setrandomseed(-2);
    Tdistcase again = distcases()[2];
    EXPECT_EQ(kstests(again.x, again.y, P).pmonte, r.pmonte);
}

TEST(Andersondarling, A2AndZAgainstKSamples) {
    for (const Tdistcase &c : distcases()) {
        SCOPED_TRACE(c.name);
        const Tadtest r = adtest(c.x, c.y);
        EXPECT_NEAR(r.A2, c.A2, 6e-5 * c.A2); // kSamples prints A2 to 5 digits
        EXPECT_NEAR(r.Z, c.Z, 2e-4);
        EXPECT_TRUE(r.permuted);
    }
    // The separate samples: sigma^2 = 0.31778 and p by the fitted ranges
    // (1 - (1 - 0.3461 exp(-1.0332 Z)) 0.99638 at Z = 2.4835).
    const Tadtest r = adtest(twosampledistvec({1, 2, 3}), twosampledistvec({4, 5, 6}));
    EXPECT_NEAR(r.sigma2, 0.31778, 5e-6);
    EXPECT_NEAR(r.p, 0.030120, 5e-6);
}

TEST(Andersondarling, FittedRangesAtTheirEdges) {
    struct Tedge {
        double Z, p;
    };
    const double poly = 1 - 0.642981;            // Z = 0 on the polynomial
    const double low = 1 - (-0.200171 * -1.61051 + 0.0132095 * 1.4641 + 0.220207 * -1.331 - 0.2269 * 1.21 +
                            0.380208 * -1.1 + 0.642981); // Z = -1.1
    const Tedge edges[] = {{-1.2, 1.0}, {std::nan(""), 1.0}, {5.0, 0.0}, {7.0, 0.0}, {0.0, poly}, {-1.1, low},
                           {0.326, 1 - (1 - 0.3461 * std::exp(-1.0332 * 0.326)) * 0.99638}};
    for (const Tedge &e : edges) {
        SCOPED_TRACE(e.Z);
        EXPECT_NEAR(adprob(e.Z), e.p, 1e-12);
    }
}

TEST(Andersondarling, PermutationsBelowTheSizeLimitOnly) {
    // N = 3,999 runs the permutations; N = 4,000 does not.
    for (int n2 : {1999, 2000}) {
        TarrayE x(2001), y(n2 + 1);
        for (int i = 1; i <= 2000; ++i)
            x[i] = i * 0.5;
        for (int i = 1; i <= n2; ++i)
            y[i] = i * 0.5 + 0.25;
        const Tadtest r = adtest(x, y);
        EXPECT_EQ(r.permuted, 2000 + n2 < 4000);
        if (r.permuted)
            EXPECT_GT(r.pmonte, 0.5); // interleaved samples: no difference
        else
            EXPECT_EQ(r.pmonte, MISSING);
    }
}

TEST(Andersondarling, SeededPermutationAgreesWithR) {
    // R: 5,000 permutations of the case with ties on both sides counting
    // A2* >= A2 (1 - 1e-7) gave 0.3876; ours (999) within 4 binomial
    // standard errors of the two estimates.
    setrandomseed(-2);
    const Tdistcase c = distcases()[3];
    const Tadtest r = adtest(c.x, c.y);
    const double pr = 0.3876;
    EXPECT_NEAR(r.pmonte, pr, 4 * std::sqrt(pr * (1 - pr) * (1.0 / 999 + 1.0 / 5000)));
}

TEST(Eppssingletonpage, ReportsWhyItCannotCompute) {
    // It runs in background tasks: a failure is returned, never shown.
    Tdialogrecorder rec;
    double w2 = 0, p = 0;
    // About half of the pooled values tie at the quartiles.
    EXPECT_EQ(eppssingleton(5, 4, twosampledistvec({5, 5, 5, 5, 1}), twosampledistvec({5, 5, 5, 9}), w2, p),
              EPPS_ZEROIQR);
    // A value that is not finite reaches the covariance matrix.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(eppssingleton(4, 4, twosampledistvec({1, 2, 3, inf}), twosampledistvec({2, 3, 4, 5}), w2, p),
              EPPS_SVDFAILED);
    EXPECT_EQ(w2, MISSING);
    EXPECT_EQ(eppssingleton(4, 4, twosampledistvec({1, 2, 3, 4}), twosampledistvec({2, 3, 4, 6}), w2, p), EPPS_OK);
    EXPECT_TRUE(rec.shown().empty());
}

struct Tcvcase {
    const char *name;
    TarrayE x, y;
    double CV1, CV2, T, E, z, p1, p2;
};

TEST(Coefficientofvariation, AgainstTheRScriptOfItsSteps) {
    const Tcvcase cases[] = {
        {"1,2,3 / 1,4,9", twosampledistvec({1, 2, 3}), twosampledistvec({1, 4, 9}), 50, 86.60254038, 2.350700716,
         1.344940684, 1.436801585, 0.07538719002, 0.15077438},
        {"mix", twosampledistvec({4.2, 5.1, 3.9, 6.3, 5.5, 4.8, 5.0}),
         twosampledistvec({6.1, 7.2, 5.9, 6.8, 7.5, 6.0, 8.1, 6.6, 7.0}), 16.07997639, 10.85648754, 7.248381969,
         5.027477376, 1.212729414, 0.1126166451, 0.2252332901},
        {"ties, larger first", twosampledistvec({2, 2, 4, 8, 8, 3}), twosampledistvec({1, 1, 5, 7}), 62.45986366,
         85.71428571, 3.470585225, 2.317928813, 0.9881474568, 0.1615402184, 0.3230804367},
    };
    for (const Tcvcase &c : cases) {
        SCOPED_TRACE(c.name);
        const Tcvartest r = cvartests(c.x, c.y, 0);
        EXPECT_NEAR(r.CV1, c.CV1, 1e-8 * c.CV1);
        EXPECT_NEAR(r.CV2, c.CV2, 1e-8 * c.CV2);
        // normalinvgau is accurate to 1.5e-8.
        EXPECT_NEAR(r.T, c.T, 1e-7);
        EXPECT_NEAR(r.E, c.E, 1e-7);
        EXPECT_NEAR(r.z, c.z, 1e-6);
        EXPECT_NEAR(r.p1, c.p1, 1e-7);
        EXPECT_NEAR(r.p2, c.p2, 2e-7);
        EXPECT_EQ(r.lo1, MISSING); // R = 0: no interval
    }
}

TEST(Coefficientofvariation, RefusalsAndDegenerateSamples) {
    // Column 1 is examined first.
    Tcvartest r = cvartests(twosampledistvec({1, 0, 2}), twosampledistvec({-1, 2, 3}), 9);
    EXPECT_TRUE(r.nonpositive1);
    EXPECT_FALSE(r.nonpositive2);
    r = cvartests(twosampledistvec({1, 2, 2}), twosampledistvec({-1, 2, 3}), 9);
    EXPECT_TRUE(r.nonpositive2);
    EXPECT_EQ(r.CV1, MISSING);
    // Constant samples: CVs and intervals 0, all deviations tie, V = 0.
    r = cvartests(twosampledistvec({0.3, 0.3, 0.3, 0.3}), twosampledistvec({7, 7, 7, 7, 7}), 50);
    EXPECT_EQ(r.CV1, 0.0);
    EXPECT_EQ(r.hi2, 0.0);
    EXPECT_TRUE(r.zerose);
    EXPECT_NE(r.T, MISSING);
}

TEST(Coefficientofvariation, FewBootstrapReplicatesStayInsideTheirVector) {
    // Below 39 replicates the interval positions are bounded to 1..R; with
    // one replicate both ends come from it: 2 CV - b[1].
    setrandomseed(-3);
    const Tcvartest one = cvartests(twosampledistvec({1, 2, 3, 4}), twosampledistvec({2, 4, 9}), 1);
    EXPECT_EQ(one.lo1, one.hi1);
    EXPECT_NE(one.lo1, MISSING);
    // A stub always drawing the first value gives constant resamples: CV 0.
    const Tcvartest stub =
        cvartests(twosampledistvec({1, 2, 3, 4}), twosampledistvec({2, 4, 9}), 5, {}, [] { return 0.0; });
    EXPECT_NEAR(stub.lo1, 2 * stub.CV1, 1e-12);
    EXPECT_NEAR(stub.hi2, 2 * stub.CV2, 1e-12);
}

} // namespace
