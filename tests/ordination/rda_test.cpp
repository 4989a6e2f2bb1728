// The redundancy analysis computation against vegan (values and the call in
// tests/ordination/gen_rda_reference.R, pasted in rda_reference.inc), its
// refusals, and its permutation test with a stub source.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numlib/random.h"
#include "ordination/rda.h"
#include "platform/dialogs.h"

namespace {

using Rows = std::vector<std::vector<double>>;
constexpr double NA = MISSING;

#include "rda_reference.inc"
#include "support/runclocks.h"

// X's columns then Y's, mystery rows (explanatory "?") at the bottom.
Tmyarray rdaselection(const Rows &x, const Rows &y, const Rows &mystery = {}) {
    Tmyarray a;
    const int M = static_cast<int>(x[0].size()), P = static_cast<int>(y[0].size());
    a.numrows = static_cast<int>(x.size() + mystery.size());
    a.numcolumns = M + P;
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        const bool myst = i > static_cast<int>(x.size());
        for (int j = 1; j <= M + P; ++j) {
            if (myst)
                a.arr[i][j] = j <= M ? NA : mystery[static_cast<std::size_t>(i - 1 - x.size())][static_cast<std::size_t>(j - M - 1)];
            else
                a.arr[i][j] = j <= M ? x[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]
                                     : y[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - M - 1)];
        }
        a.rownames.push_back("r" + std::to_string(i));
    }
    for (int j = 1; j <= M; ++j)
        a.colnames.push_back("x" + std::to_string(j));
    for (int j = 1; j <= P; ++j)
        a.colnames.push_back("y" + std::to_string(j));
    return a;
}

// Sign of column k of a result against the reference's first entry.
double signof(double ours, double ref) { return ours * ref < 0 ? -1.0 : 1.0; }

TEST(RdaCompute, AgreesWithVegan) {
    const Tmyarray data = rdaselection(kX, kY, kMystery);
    int nmyst = -1;
    Tdialogrecorder rec;
    ASSERT_TRUE(rdalayout(data, 2, nmyst));
    EXPECT_EQ(nmyst, 2);
    setrandomseed(-2);
    const Trdaresult r = rdacompute(data, 2, nmyst);
    ASSERT_EQ(r.status, Trdastatus::ok) << rec.lasttext();
    EXPECT_EQ(r.N, 10);
    EXPECT_EQ(r.P, 4);
    EXPECT_EQ(r.numaxes, 2);
    EXPECT_EQ(r.numnon, 4);
    const double tol = 1e-9;
    // m$CCA$eig, m$CA$eig; the canonical eigenvalues beyond the rank are 0.
    for (int k = 1; k <= 2; ++k)
        EXPECT_NEAR(r.d[k], kD[k - 1], tol * kD[0]);
    EXPECT_NEAR(r.d[3], 0.0, 1e-12);
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(r.dnon[k], kDnon[k - 1], tol * kD[0]);
    // m$tot.chi (printed to 5 digits by R's default) is the sum of all eigenvalues.
    EXPECT_NEAR(r.sumeig, kTotchi[0], 1e-3);
    for (int k = 1; k <= 2; ++k) {
        const double s = signof(r.U[1][k], kU[0][k - 1]);
        for (int j = 1; j <= 4; ++j) // m$CCA$v up to sign; type 1 response scores are U
            EXPECT_NEAR(s * r.U[j][k], kU[j - 1][k - 1], tol);
        for (int j = 1; j <= 2; ++j) // m$CCA$biplot
            EXPECT_NEAR(s * r.Rxz[j][k], kRxz[j - 1][k - 1], tol);
        EXPECT_NEAR(r.corr[k], kCorr[k - 1], tol); // spenvcor(m)
        for (int i = 1; i <= 10; ++i) {
            // scores("wa") and ("lc") * sqrt((N - 1) tot.chi): F and Z.
            EXPECT_NEAR(s * r.F[i][k], kWa1[i - 1][k - 1], 1e-8);
            EXPECT_NEAR(s * r.Z[i][k], kLc1[i - 1][k - 1], 1e-8);
            // Type 2: "wa" * sqrt(N - 1) = F / sqrt(d).
            EXPECT_NEAR(s * r.F[i][k] / std::sqrt(r.d[k]), kWa2[i - 1][k - 1], 1e-8);
        }
        for (int j = 1; j <= 4; ++j) // type 2 responses: "sp" * sqrt(tot.chi) = U sqrt(d)
            EXPECT_NEAR(s * r.U[j][k] * std::sqrt(r.d[k]), kSp2[j - 1][k - 1], 1e-8);
        for (int j = 1; j <= 2; ++j) // type 1 arrows: "bp" = Rxz sqrt(d / sumeig)
            EXPECT_NEAR(s * r.Rxz[j][k] * std::sqrt(r.d[k] / r.sumeig), kBp[j - 1][k - 1], 1e-8);
        for (int i = 1; i <= 2; ++i) // centred mystery responses %*% m$CCA$v
            EXPECT_NEAR(s * r.Fmyst[i][k], kMystscores[i - 1][k - 1], 1e-8);
    }
    EXPECT_NEAR(r.R2, kR2[0], tol);   // RsquareAdj(m)$r.squared
    EXPECT_NEAR(r.R2adj, kR2[1], tol); // RsquareAdj(m)$adj.r.squared
    EXPECT_NEAR(r.Fobs, kF[0], 1e-7);  // anova(m)$F[1]
    // anova(m, permutations = 999) gives 0.001 (mean over 20 seeded runs).
    EXPECT_TRUE(r.tested);
    EXPECT_NEAR(r.p, kPerm[0], 4 * std::sqrt(0.001 * 0.999 / 1000) + 1e-12);
}

// p = (count + 1)/1000 with the rounds drawn from the given source: a source
// that never moves a row (always index 0) makes every round the observed
// data, so every round counts (ties included) and p = 1.
TEST(RdaCompute, PermutationCountsTiesWithStubSource) {
    const Tmyarray data = rdaselection(kX, kY);
    Trunhooks hooks;
    hooks.randomindex = [](int32_t) { return 0; };
    std::vector<int> progress;
    hooks.progress = [&](int pc) {
        if (pc >= 0) // the decompositions report -1
            progress.push_back(pc);
        return true;
    };
    // Asked by time: with a clock that moves at every reading, before every
    // round, to the last (not only the first thousand).
    hooks.clock = steppingclock();
    const Trdaresult r = rdacompute(data, 2, 0, hooks);
    ASSERT_EQ(r.status, Trdastatus::ok);
    EXPECT_DOUBLE_EQ(r.p, 1.0);
    ASSERT_GE(progress.size(), static_cast<std::size_t>(RDA_ROUNDS));
    EXPECT_EQ(progress.back(), 100);
    // Two runs with the same seed give the same p, a multiple of 1/1000.
    setrandomseed(-7);
    Trunhooks seeded;
    seeded.randomindex = [](int32_t n) { return static_cast<int32_t>(uniformrandom() * n); };
    const double p1 = rdacompute(data, 2, 0, seeded).p;
    setrandomseed(-7);
    const double p2 = rdacompute(data, 2, 0, seeded).p;
    EXPECT_EQ(p1, p2);
    EXPECT_NEAR(p1 * 1000, std::round(p1 * 1000), 1e-9);
}

// Cancelling from the progress hook ends the run as cancelled.
TEST(RdaCompute, CancelStopsTheTest) {
    Trunhooks hooks;
    hooks.progress = [](int) { return false; };
    EXPECT_EQ(rdacompute(rdaselection(kX, kY), 2, 0, hooks).status, Trdastatus::cancelled);
}

// The fit before the rounds hears a stop too (at 10^5 rows it takes
// seconds): with a clock that has always moved on by a second, a stop given
// at the second question ends the run inside the fit, before its
// decompositions and before any row is drawn.
TEST(RdaCompute, AStopIsHeardInsideTheFit) {
    Trunhooks hooks;
    int draws = 0;
    hooks.randomindex = [&draws](int32_t) {
        ++draws;
        return 0;
    };
    hooks.clock = steppingclock();
    int calls = 0;
    hooks.progress = [&calls](int) { return ++calls < 2; };
    const Trdaresult r = rdacompute(rdaselection(kX, kY), 2, 0, hooks);
    EXPECT_EQ(r.status, Trdastatus::cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(r.d.length(), 0) << "no decomposition after the stop";
    EXPECT_EQ(draws, 0);
}

// The decompositions of the fit hear a stop where it is given, not at
// their end (those of a matrix of many rows take seconds): with the clock
// moving on at every reading, the hooks are asked once before the fit, at
// each of the 10 rows of the fitted values and once after them (12
// questions), then 16 times in the decomposition of the fitted values
// (four phases of four columns), once after it, and 16 times in that of
// the residuals. A stop at any of them is the last question of the run.
class RdaDecompositionStop : public ::testing::TestWithParam<int> {};

TEST_P(RdaDecompositionStop, IsTheLastQuestion) {
    const int stopat = GetParam();
    Tdialogrecorder rec;
    Trunhooks hooks;
    hooks.clock = steppingclock();
    int calls = 0;
    hooks.progress = [&calls, stopat](int) { return ++calls < stopat; };
    const Trdaresult r = rdacompute(rdaselection(kX, kY), 2, 0, hooks);
    EXPECT_EQ(r.status, Trdastatus::cancelled);
    EXPECT_EQ(calls, stopat);
    EXPECT_EQ(rec.lasttext(), "");
}

// The first, a middle and the last question of the fitted values'
// decomposition, and a middle one of the residuals'.
INSTANTIATE_TEST_SUITE_P(Questions, RdaDecompositionStop, ::testing::Values(13, 20, 28, 37));

// Without residual degrees of freedom or with a perfect fit the ratios are
// undefined: NA and no test, instead of a division by zero.
TEST(RdaCompute, UndefinedRatiosAreNotANumberAndUntested) {
    const Rows x3 = {{1, 2}, {2, 1}, {4, 3}};
    const Rows y3 = {{1, 5}, {2, 3}, {7, 1}};
    const Rows xfit = {{1, 2}, {2, 1}, {3, 4}, {6, 2}, {4, 7}};
    Rows yperfect;
    for (const auto &row : xfit) // y = (x1 + x2, x1)
        yperfect.push_back({row[0] + row[1], row[0]});
    for (const Tmyarray &data : {rdaselection(x3, y3), rdaselection(xfit, yperfect)}) {
        int calls = 0;
        Trunhooks hooks;
        hooks.randomindex = [&](int32_t) {
            ++calls;
            return 0;
        };
        const Trdaresult r = rdacompute(data, 2, 0, hooks);
        ASSERT_EQ(r.status, Trdastatus::ok);
        EXPECT_FALSE(r.tested);
        EXPECT_TRUE(std::isnan(r.R2adj));
        EXPECT_TRUE(std::isnan(r.Fobs));
        EXPECT_TRUE(std::isnan(r.p));
        EXPECT_EQ(calls, 0);
    }
}

// The refusals, each with its message.
TEST(RdaCompute, Refusals) {
    struct Case {
        const char *what;
        Tmyarray data;
        int M;
        std::string message;
        bool layout; // refused by rdalayout (else by rdacompute)
    };
    Tmyarray midmystery = rdaselection(kX, kY, kMystery);
    midmystery.arr[3][1] = NA;
    midmystery.arr[3][2] = NA;
    Tmyarray emptycol = rdaselection(kX, kY);
    for (int i = 1; i <= 10; ++i)
        emptycol.arr[i][4] = NA;
    Tmyarray collinear = rdaselection(kX, kY);
    for (int i = 1; i <= 10; ++i)
        collinear.arr[i][2] = 2 * collinear.arr[i][1];
    // A NaN response leaves fitted values the decomposition cannot converge on.
    Tmyarray nanresponse = rdaselection(kX, kY);
    nanresponse.arr[4][3] = std::nan("");
    std::vector<Case> cases = {
        {"three columns, M = 1", rdaselection({{1}, {2}, {3}}, {{1, 2}, {2, 1}, {3, 3}}), 1, RDA_MSG_SIZE, true},
        {"three columns, M = 2", rdaselection({{1, 2}, {2, 1}, {3, 3}}, {{1}, {2}, {3}}), 2, RDA_MSG_SIZE, true},
        {"M beyond the columns", rdaselection(kX, kY), 9, RDA_MSG_SIZE, true},
        {"mystery row mid-table", midmystery, 2, RDA_MSG_ORDER, true},
        {"response without values", emptycol, 2, "No values for variable y2", false},
        {"collinear explanatory columns", collinear, 2,
         "Singular matrix: the explanatory variables may be collinear or constant", false},
        {"decomposition fails", nanresponse, 2, "The singular value decomposition did not converge", false},
    };
    for (Case &c : cases) {
        Tdialogrecorder rec;
        int nmyst = 0;
        const bool ok = rdalayout(c.data, c.M, nmyst);
        EXPECT_EQ(ok, !c.layout) << c.what;
        if (ok) {
            const Trdaresult r = rdacompute(c.data, c.M, nmyst);
            EXPECT_NE(r.status, Trdastatus::ok) << c.what;
        }
        EXPECT_EQ(rec.lasttext(), c.message) << c.what;
    }
}

// The explanatory columns multiplied by 2^kx1 and 2^kx2 and the responses
// by 2^ky: the fit does not depend on the explanatory variables' units, so
// the loadings, the correlations, R2, F and the permutation p value are
// vegan's of the plain data (rda(Y ~ ., X) above) at every scale; the
// eigenvalues are vegan's times 2^(2 ky) where a double holds that (else
// not finite or 0, never a wrong number), their roots and the scores carry
// 2^ky.
TEST(RdaCompute, HugeAndTinyValuesGiveThePlainResults) {
    Tdialogrecorder rec;
    setrandomseed(-2);
    const Trdaresult plain = rdacompute(rdaselection(kX, kY, kMystery), 2, 2);
    ASSERT_EQ(plain.status, Trdastatus::ok) << rec.lasttext();
    const int scales[][3] = {{600, 600, 600}, {-600, -600, -600}, {900, -900, -900}, {-900, 600, 900}, {600, -600, 0}};
    for (const auto &k : scales) {
        SCOPED_TRACE(std::to_string(k[0]) + " " + std::to_string(k[1]) + " " + std::to_string(k[2]));
        Rows x = kX, y = kY, mys = kMystery;
        for (auto &row : x)
            for (std::size_t j = 0; j < 2; ++j)
                row[j] = std::ldexp(row[j], k[j]);
        for (Rows *t : {&y, &mys})
            for (auto &row : *t)
                for (double &v : row)
                    v = std::ldexp(v, k[2]);
        setrandomseed(-2);
        const Trdaresult r = rdacompute(rdaselection(x, y, mys), 2, 2);
        ASSERT_EQ(r.status, Trdastatus::ok) << rec.lasttext();
        const double unit = std::ldexp(1.0, k[2]);
        double total = 0.0;
        for (int a = 1; a <= 4; ++a)
            total += (a <= 2 ? kD[static_cast<std::size_t>(a - 1)] : 0.0) + kDnon[static_cast<std::size_t>(a - 1)];
        EXPECT_NEAR(r.sdevtotal, std::sqrt(total) * unit, 1e-9 * std::sqrt(total) * unit);
        for (int a = 1; a <= 4; ++a) {
            const std::size_t c = static_cast<std::size_t>(a - 1);
            const double dn = std::sqrt(kDnon[c]) * unit;
            EXPECT_NEAR(r.sdevnon[a], dn, 1e-9 * dn);
            const double dd = std::ldexp(kDnon[c], 2 * k[2]);
            if (std::isfinite(dd) && dd >= 2.2250738585072014e-308)
                EXPECT_NEAR(r.dnon[a], dd, 1e-9 * dd);
            else
                EXPECT_FALSE(std::isfinite(r.dnon[a])) << r.dnon[a]; // shown "NA", never 0
        }
        for (int a = 1; a <= 2; ++a) {
            const std::size_t c = static_cast<std::size_t>(a - 1);
            const double root = std::sqrt(kD[c]) * unit;
            EXPECT_NEAR(r.sdev[a], root, 1e-9 * root);
            const double s = signof(r.U[1][a], kU[0][c]);
            for (int j = 1; j <= 4; ++j)
                EXPECT_NEAR(s * r.U[j][a], kU[static_cast<std::size_t>(j - 1)][c], 1e-9);
            for (int j = 1; j <= 2; ++j)
                EXPECT_NEAR(s * r.Rxz[j][a], kRxz[static_cast<std::size_t>(j - 1)][c], 1e-9);
            EXPECT_NEAR(r.corr[a], kCorr[c], 1e-9);
            for (int i = 1; i <= 10; ++i) {
                EXPECT_NEAR(s * r.F[i][a], kWa1[static_cast<std::size_t>(i - 1)][c] * unit, 1e-8 * unit);
                EXPECT_NEAR(s * r.F[i][a] / r.sdev[a], kWa2[static_cast<std::size_t>(i - 1)][c], 1e-8);
            }
            for (int i = 1; i <= 2; ++i)
                EXPECT_NEAR(s * r.Fmyst[i][a], kMystscores[static_cast<std::size_t>(i - 1)][c] * unit, 1e-8 * unit);
        }
        EXPECT_NEAR(r.R2, kR2[0], 1e-9);
        EXPECT_NEAR(r.R2adj, kR2[1], 1e-9);
        EXPECT_NEAR(r.Fobs, kF[0], 1e-7);
        EXPECT_TRUE(r.tested);
        EXPECT_EQ(r.p, plain.p);
    }
}

} // namespace
