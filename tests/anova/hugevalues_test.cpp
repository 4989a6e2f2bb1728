// The one-way ANOVA of data multiplied by 2^k gives the F, p, Welch F and
// Tukey's Q of the plain data, and its means times 2^k and sums of squares
// times 2^2k (infinite where that is not representable).
//
// The plain values are R 4.x's, with
//   g1 <- c(4.1, 5.3, 3.8, 6.2, 5.0); g2 <- c(6.3, 5.8, 7.1, 6.6)
//   g3 <- c(5.2, 4.9, 6.0, 5.5, 5.1, 4.4)
//   y <- c(g1, g2, g3); f <- factor(rep(1:3, c(5, 4, 6)))
// The two-way ANOVA likewise, with
//   y <- c(4.1, 5.3, 6.2, 5.8, 7.7, 8.1, 3.9, 4.4, 5.0, 6.6, 6.1, 7.4)
//   A <- factor(rep(c(1, 2), each = 6)); B <- factor(rep(rep(1:3, each = 2), 2))
// Tolerances: F and Q to 1e-12 relative, p values to 1e-7, Tukey's p (AS 190)
// to 1e-3.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "anova/anovatests.h"
#include "anova/twoway.h"
#include "support/near.h"

namespace {

Tsamples samples(int k) {
    Tsamples s = {{4.1, 5.3, 3.8, 6.2, 5.0}, {6.3, 5.8, 7.1, 6.6}, {5.2, 4.9, 6.0, 5.5, 5.1, 4.4}};
    for (auto &g : s)
        for (double &x : g)
            x = std::ldexp(x, k);
    return s;
}

class Hugevalues : public ::testing::TestWithParam<int> {};

TEST_P(Hugevalues, OnewayAnovaWelchAndTukey) {
    const int k = GetParam();
    const Tanova a = onewayanova(samples(k));
    ASSERT_TRUE(a.error.empty()) << a.error;
    // oneway.test(y ~ f, var.equal = TRUE): F 5.971646793779871842, p 0.015848352840163001
    EXPECT_NEAR(a.F, 5.971646793779871842, 1e-12 * 5.97);
    EXPECT_NEAR(a.p, 0.015848352840163001, 1e-7);
    // oneway.test(y ~ f): F 7.341016271864853060, df 7.090299649643124091, p 0.018735268219497832
    EXPECT_NEAR(a.welchF, 7.341016271864853060, 1e-12 * 7.34);
    EXPECT_NEAR(a.welchdf, 7.090299649643124091, 1e-12 * 7.09);
    EXPECT_NEAR(a.welchp, 0.018735268219497832, 1e-7);
    // anova(lm(y ~ f)): Sum Sq 6.0376666666666683, 6.0663333333333416
    const Tanova plain = onewayanova(samples(0));
    EXPECT_NEAR(plain.SSB, 6.0376666666666683, 1e-12 * 6.04);
    EXPECT_NEAR(plain.SSW, 6.0663333333333416, 1e-12 * 6.07);
    EXPECT_TRUE(inunits(a.SSB, plain.SSB, 2 * k, 0, 0)); // not held (NA) for k = +-600 and +-900
    EXPECT_TRUE(inunits(a.MSW, plain.MSW, 2 * k, 0, 0));
    EXPECT_EQ(a.means[1], std::ldexp(plain.means[1], k));
    EXPECT_EQ(a.levenemeans, plain.levenemeans);
    EXPECT_EQ(a.omega2, plain.omega2);
    EXPECT_EQ(a.icc, plain.icc);
    // |mean 2 - mean 1| / sqrt(MSW / 2 (1/5 + 1/4)) = 4.6551735997730903;
    // TukeyHSD(aov(y ~ f)) p adj 2-1 0.016423925005765949, 3-2 0.042506796291699622
    ASSERT_EQ(a.tukeyQ.length(), 4);
    EXPECT_NEAR(a.tukeyQ[2][1], 4.6551735997730903, 1e-12 * 4.66);
    EXPECT_EQ(a.tukeyQ[1][2], a.tukeyQ[2][1]);
    EXPECT_NEAR(tukeyplund(a.tukeyQ[1][2], 3, a.dfW), 0.016423925005765949, 1e-3);
    EXPECT_NEAR(tukeyplund(a.tukeyQ[3][2], 3, a.dfW), 0.042506796291699622, 1e-3);
    // The label permutation p of the scaled data is that of the plain data.
    int calls = 0;
    auto stub = [&calls] { return std::fmod(0.37 * ++calls, 1.0); };
    const double pscaled = permutationF(samples(k), a.F, 200, stub);
    calls = 0;
    EXPECT_EQ(pscaled, permutationF(samples(0), plain.F, 200, stub));
}

TEST_P(Hugevalues, TwowayAnova) {
    const int k = GetParam();
    const double y[] = {4.1, 5.3, 6.2, 5.8, 7.7, 8.1, 3.9, 4.4, 5.0, 6.6, 6.1, 7.4};
    auto rows = [&y](int scale) {
        Ttwowayrows r;
        for (int i = 0; i < 12; ++i) {
            r.x.push_back(std::ldexp(y[i], scale));
            r.a.push_back(i / 6 + 1);
            r.b.push_back(i % 6 / 2 + 1);
        }
        return r;
    };
    const Ttwowayanova t = twowayanova(rows(k), Ttwowaymodel::fixed);
    ASSERT_EQ(t.status, Ttwowayanova::ok) << t.error;
    // anova(lm(y ~ A * B)): F 2.30670926517572772 16.12300319488818801 0.44249201277955197,
    // p 0.1796195454194302044 0.0038609615031283038 0.6618277003415977688
    EXPECT_NEAR(t.FA, 2.30670926517572772, 1e-12 * 2.31);
    EXPECT_NEAR(t.FB, 16.12300319488818801, 1e-12 * 16.1);
    EXPECT_NEAR(t.FI, 0.44249201277955197, 1e-12 * 0.442);
    EXPECT_NEAR(t.pA, 0.1796195454194302044, 1e-7);
    EXPECT_NEAR(t.pB, 0.0038609615031283038, 1e-7);
    EXPECT_NEAR(t.pI, 0.6618277003415977688, 1e-7);
    // Sum Sq of the residuals 3.12999999999999678
    const Ttwowayanova plain = twowayanova(rows(0), Ttwowaymodel::fixed);
    EXPECT_NEAR(plain.SSW, 3.12999999999999678, 1e-12 * 3.13);
    EXPECT_TRUE(inunits(t.SSW, plain.SSW, 2 * k, 0, 0));
    EXPECT_EQ(t.Bmeans[2], std::ldexp(plain.Bmeans[2], k));
    EXPECT_EQ(t.meang[2][3], std::ldexp(plain.meang[2][3], k));
    // Tukey's Q and p are free of the data's units: the same at every scale,
    // also where the within mean square in those units is not representable.
    const std::vector<Tposthocpair> q = tukeylevels(t, true), qp = tukeylevels(plain, true);
    const std::vector<Tposthocpair> c = tukeycells(t), cp = tukeycells(plain);
    ASSERT_EQ(q.size(), 3u);
    ASSERT_EQ(c.size(), cp.size());
    for (auto [x, y] : {std::pair{&q, &qp}, std::pair{&c, &cp}})
        for (std::size_t i = 0; i < x->size(); ++i) {
            ASSERT_NE((*x)[i].Q, MISSING);
            EXPECT_NEAR((*x)[i].Q, (*y)[i].Q, 1e-12 * (*y)[i].Q);
            EXPECT_NEAR((*x)[i].p, (*y)[i].p, 1e-12);
        }
}

INSTANTIATE_TEST_SUITE_P(Scales, Hugevalues, ::testing::Values(0, 600, -600, 900, -900),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return i.param < 0 ? "down" + std::to_string(-i.param) : "up" + std::to_string(i.param);
                         });

} // namespace
