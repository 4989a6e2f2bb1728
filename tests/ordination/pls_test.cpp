// The two-block partial least squares computation against R's svd(cov(X1,
// X2)) and svd(cor(X1, X2)) (tests/ordination/gen_pls_reference.R, pasted in
// pls_reference.inc), its identities, its permutation test with a stub source
// and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numlib/random.h"
#include "ordination/pls.h"
#include "platform/dialogs.h"

namespace {

using Rows = std::vector<std::vector<double>>;

#include "pls_reference.inc"
#include "support/runclocks.h"

Tmyarray plsselection(const Rows &x) {
    Tmyarray a;
    a.numrows = static_cast<int>(x.size());
    a.numcolumns = static_cast<int>(x[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = x[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        a.rownames.push_back("r" + std::to_string(i));
    }
    for (int j = 1; j <= a.numcolumns; ++j)
        a.colnames.push_back("c" + std::to_string(j));
    return a;
}

struct Refcase {
    bool correlation;
    const std::vector<double> &d;
    const Rows &u, &v;
};

class PlsReference : public ::testing::TestWithParam<int> {};

TEST_P(PlsReference, AgreesWithR) {
    const Refcase c = GetParam() == 0 ? Refcase{false, kCovD, kCovU, kCovV} : Refcase{true, kCorD, kCorU, kCorV};
    Tplsoptions o;
    o.p1 = 2;
    o.correlation = c.correlation;
    o.permutations = 0;
    Tdialogrecorder rec;
    const Tplsresult r = plscompute(plsselection(kData), o);
    ASSERT_EQ(r.status, Tplsstatus::ok) << rec.lasttext();
    ASSERT_EQ(r.pmin, 2);
    EXPECT_FALSE(r.tested);
    double share = 0.0;
    for (int a = 1; a <= 2; ++a) {
        EXPECT_NEAR(r.D[a], c.d[a - 1], 1e-12 * c.d[0]);
        const double s = r.F1[1][a] * c.u[0][a - 1] < 0 ? -1.0 : 1.0; // paired signs
        for (int i = 1; i <= 2; ++i)
            EXPECT_NEAR(s * r.F1[i][a], c.u[i - 1][a - 1], 1e-10);
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(s * r.F2[j][a], c.v[j - 1][a - 1], 1e-10);
        // The paired block scores have covariance D[a].
        double sxy = 0.0;
        for (int i = 1; i <= r.M; ++i)
            sxy += r.score(1, i, a) * r.score(2, i, a);
        EXPECT_NEAR(sxy / (r.M - 1), r.D[a], 1e-10 * c.d[0]);
        share += 100.0 * r.D[a] * r.D[a] / r.S;
    }
    EXPECT_NEAR(share, 100.0, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Matrices, PlsReference, ::testing::Values(0, 1));

// Blocks whose every variable is a linear function of one variable: under
// Correlation every cross-correlation is +-1, and "Squared covar %" is 100.
TEST(PlsCompute, PerfectlyCorrelatedBlocksGiveAHundredPercent) {
    Rows x;
    for (int i = 1; i <= 6; ++i) {
        const double t = i * i % 7;
        x.push_back({t, 2 * t + 1, -t, 3 - 0.5 * t});
    }
    Tplsoptions o;
    o.p1 = 2;
    o.correlation = true;
    o.permutations = 0;
    const Tplsresult r = plscompute(plsselection(x), o);
    ASSERT_EQ(r.status, Tplsstatus::ok);
    EXPECT_NEAR(r.sqcovar, 100.0, 1e-9);
}

// p values are multiples of 1/(P + 1); a source that never moves a row makes
// every round the observed pairing, so every axis counts every round.
TEST(PlsCompute, PermutationTestWithStubAndSeededSources) {
    Tplsoptions o;
    o.p1 = 2;
    o.permutations = 99;
    Trunhooks stub;
    stub.randomindex = [](int32_t k) { return k - 1; }; // j = k: no swap
    int reports = 0;
    stub.progress = [&](int) {
        ++reports;
        return true;
    };
    stub.clock = steppingclock(); // asked by time: with this clock, at every round
    const Tplsresult r = plscompute(plsselection(kData), o, stub);
    ASSERT_EQ(r.status, Tplsstatus::ok);
    ASSERT_TRUE(r.tested);
    for (int a = 1; a <= 2; ++a)
        EXPECT_DOUBLE_EQ(r.p[a], 1.0);
    EXPECT_EQ(reports, 99);

    // Two runs in a row: the same analysis, other p values as the generator
    // moves on.
    Trunhooks seeded;
    seeded.randomindex = [](int32_t k) { return static_cast<int32_t>(uniformrandom() * k); };
    setrandomseed(-3);
    o.permutations = 999;
    const Tplsresult r1 = plscompute(plsselection(kData), o, seeded);
    const Tplsresult r2 = plscompute(plsselection(kData), o, seeded);
    bool differ = false;
    for (int a = 1; a <= 2; ++a) {
        EXPECT_EQ(r1.D[a], r2.D[a]);
        EXPECT_EQ(r1.F1[1][a], r2.F1[1][a]);
        EXPECT_NEAR(r1.p[a] * 1000, std::round(r1.p[a] * 1000), 1e-9);
        differ = differ || r1.p[a] != r2.p[a];
    }
    EXPECT_TRUE(differ);
}

TEST(PlsCompute, Refusals) {
    Tdialogrecorder rec;
    EXPECT_FALSE(plscheck(plsselection(kData), 1));
    EXPECT_EQ(rec.lasttext(), PLS_MSG_SIZE);
    rec.clear();
    EXPECT_FALSE(plscheck(plsselection({{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {4, 4, 4}}), 2));
    EXPECT_EQ(rec.lasttext(), PLS_MSG_SIZE);
    rec.clear();
    EXPECT_FALSE(plscheck(plsselection({{1, 2, 3, 4}, {2, 3, 1, 5}, {3, 1, 2, 0}}), 2));
    EXPECT_EQ(rec.lasttext(), PLS_MSG_SIZE);
    EXPECT_TRUE(plscheck(plsselection(kData), 2));

    Rows constant = kData;
    for (auto &row : constant)
        row[3] = 5.0;
    Tplsoptions o;
    o.p1 = 2;
    o.correlation = true;
    rec.clear();
    EXPECT_EQ(plscompute(plsselection(constant), o).status, Tplsstatus::refused);
    EXPECT_EQ(rec.lasttext(), PLS_MSG_ZEROVAR);
}

// A cross-covariance matrix the decomposition cannot converge on (a NaN
// value) is refused with the analysis's own message, last and once.
TEST(PlsCompute, FailedDecompositionIsRefused) {
    Tdialogrecorder rec;
    Tmyarray a = plsselection(kData);
    a.arr[2][1] = std::nan("");
    Tplsoptions o;
    o.p1 = 2;
    const Tplsresult r = plscompute(a, o);
    EXPECT_EQ(r.status, Tplsstatus::svdfailed);
    const std::string own = "The singular value decomposition did not converge";
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), own);
    EXPECT_EQ(std::ranges::count(rec.errors(), own), 1);
}

// Blocks without any cross-covariance have no axes: every singular value is
// 0 (R: svd(cov(X1, X2))$d and svd(cor(X1, X2))$d are c(0, 0) for each case
// below), so no share of the squared covariance can be formed. Refused with
// a message, never percentages of 0/0. A column of 0.1s is constant although
// its mean rounds off 0.1: it is no column of tiny variance.
TEST(PlsCompute, NoCrossCovarianceRefused) {
    struct Tcase {
        const char *name;
        Rows x;
        bool correlation;
        const char *message;
    };
    const Rows uncorrelated = {{1, 1, 1, 1}, {-1, 2, 1, -1}, {1, 1, -1, -1}, {-1, 2, -1, 1}};
    const Rows uncorrelatedrounded = {{8, 8, 8, 8}, {7.4, 8.3, 8, 7.4}, {8, 8, 7.4, 7.4}, {7.4, 8.3, 7.4, 8}};
    const Tcase cases[] = {
        {"block 1 constant",
         {{0.1, 3, 1, 2}, {0.1, 3, 4, 1}, {0.1, 3, 2, 5}, {0.1, 3, 7, 3}, {0.1, 3, 1, 1}},
         false,
         "Zero variance in block 1"},
        {"block 2 constant", {{1, 2, 0.1, 0.7}, {4, 1, 0.1, 0.7}, {2, 5, 0.1, 0.7}, {7, 3, 0.1, 0.7}}, false,
         "Zero variance in block 2"},
        {"uncorrelated, covariance", uncorrelated, false, "No covariance between the blocks"},
        {"uncorrelated, correlation", uncorrelated, true, "No covariance between the blocks"},
        // 7.7 + 0.3 u of the uncorrelated blocks: their cross-covariance is
        // 0 but for the rounding of the means (about 5e-18 here), which
        // gives no shares either.
        {"uncorrelated up to rounding, covariance", uncorrelatedrounded, false, "No covariance between the blocks"},
        {"uncorrelated up to rounding, correlation", uncorrelatedrounded, true, "No covariance between the blocks"},
        {"tenths, correlation",
         {{0.1, 3, 1, 2}, {0.1, 1, 4, 1}, {0.1, 3, 2, 5}, {0.1, 2, 7, 3}, {0.1, 3, 1, 1}, {0.1, 2, 2, 2},
          {0.1, 3, 5, 1}, {0.1, 4, 1, 2}, {0.1, 5, 1, 1}, {0.1, 2, 0, 3}},
         true, PLS_MSG_ZEROVAR},
    };
    for (const Tcase &c : cases) {
        Tdialogrecorder rec;
        Tplsoptions o;
        o.p1 = 2;
        o.correlation = c.correlation;
        o.permutations = 0;
        const Tplsresult r = plscompute(plsselection(c.x), o);
        EXPECT_EQ(r.status, Tplsstatus::refused) << c.name;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.name;
    }
}

// The blocks multiplied by 2^k1 and 2^k2: the loadings, the shares of the
// squared covariance and the permutation p values are those of the plain
// blocks (R: svd(cov(X1, X2)) and svd(cor(X1, X2)) of kData above), the
// singular values under Variance-covariance are R's times 2^(k1 + k2) where
// a double holds that (else not finite or 0, never a wrong number), and the
// scores carry their block's 2^k.
TEST(PlsCompute, HugeAndTinyBlocksGiveThePlainResults) {
    Trunhooks seeded;
    seeded.randomindex = [](int32_t k) { return static_cast<int32_t>(uniformrandom() * k); };
    for (bool correlation : {false, true}) {
        const Refcase c = correlation ? Refcase{true, kCorD, kCorU, kCorV} : Refcase{false, kCovD, kCovU, kCovV};
        Tplsoptions o;
        o.p1 = 2;
        o.correlation = correlation;
        o.permutations = 99;
        setrandomseed(-5);
        const Tplsresult plain = plscompute(plsselection(kData), o, seeded);
        ASSERT_EQ(plain.status, Tplsstatus::ok);
        const int blocks[][2] = {{600, -600}, {600, 600}, {-600, -600}, {900, -900}, {-900, 0}};
        for (const auto &k : blocks) {
            SCOPED_TRACE(std::to_string(k[0]) + " " + std::to_string(k[1]) + (correlation ? " cor" : " cov"));
            Rows x = kData;
            for (auto &row : x)
                for (std::size_t j = 0; j < row.size(); ++j)
                    row[j] = std::ldexp(row[j], j < 2 ? k[0] : k[1]);
            Tdialogrecorder rec;
            setrandomseed(-5);
            const Tplsresult r = plscompute(plsselection(x), o, seeded);
            ASSERT_EQ(r.status, Tplsstatus::ok) << rec.lasttext();
            EXPECT_NEAR(r.sqcovar, plain.sqcovar, 1e-10 * plain.sqcovar);
            for (int a = 1; a <= 2; ++a) {
                const std::size_t ca = static_cast<std::size_t>(a - 1);
                const double s = r.F1[1][a] * c.u[0][ca] < 0 ? -1.0 : 1.0;
                for (int i = 1; i <= 2; ++i)
                    EXPECT_NEAR(s * r.F1[i][a], c.u[static_cast<std::size_t>(i - 1)][ca], 1e-10);
                for (int j = 1; j <= 3; ++j)
                    EXPECT_NEAR(s * r.F2[j][a], c.v[static_cast<std::size_t>(j - 1)][ca], 1e-10);
                const double share = 100.0 * c.d[ca] * c.d[ca] / (c.d[0] * c.d[0] + c.d[1] * c.d[1]);
                EXPECT_NEAR(r.percent[a], share, 1e-10);
                const double d = correlation ? c.d[ca] : std::ldexp(c.d[ca], k[0] + k[1]);
                if (std::isfinite(d) && d >= 2.2250738585072014e-308)
                    EXPECT_NEAR(r.D[a], d, 1e-12 * d);
                else
                    EXPECT_FALSE(std::isfinite(r.D[a])) << r.D[a]; // shown "NA", never 0
                for (int i = 1; i <= r.M; ++i)
                    for (int b = 1; b <= 2; ++b) {
                        const int unit = correlation ? 0 : k[b - 1];
                        EXPECT_NEAR(r.score(b, i, a), std::ldexp(plain.score(b, i, a), unit),
                                    std::ldexp(1e-9, unit));
                    }
                EXPECT_EQ(r.p[a], plain.p[a]);
            }
        }
    }
}

} // namespace
