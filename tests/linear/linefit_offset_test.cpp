// The least-squares line and the bivariate regression of data plus a common
// offset (1e6, 1e9, 1e12): slopes, standard errors, r and the residual
// scatter are those of the plain data, and the intercept that of the moved
// line, to the digits the data's spread allows. Sums of the raw values near
// 1e12 would lose the digits in which the values differ (a thousand of them
// sum to near 1e15, where doubles are 1/8 apart), and with them the slope.
//
// Exact values by rational arithmetic: gen_linefit_offset.py beside this file
// writes linefit_offset_reference.inc. The pairs are multiples of 2^-13,
// exact as doubles also plus 1e12, so every offset fits the same points.
// Tolerance: 1e-12 relative at offset 0; 1e-10 with an offset, where the
// intercept, about 1e12, carries the rounding of the slope times the offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "linear/linmod.h"
#include "numlib/linefit.h"

namespace {

struct Tlinevalues {
    double a, b, siga, sigb, chi2;
};

struct Tlineoffsetcase {
    double offset;
    Tlinevalues unweighted, weighted;
    double r, see, rmaslope, rmaintercept;
};

#include "linefit_offset_reference.inc"

constexpr int kN = 1000;

// x_i = (16384 + 7919 i mod 32768) / 8192 and y_i = 2 x_i + (104729 i mod
// 4096) / 8192, i = 0..999, each plus the offset; sig_i = (1 + i mod 3) / 4.
TarrayE column(bool y, double offset) {
    TarrayE a(kN + 1);
    for (int i = 0; i < kN; ++i) {
        const int k = 16384 + i * 7919 % 32768;
        a[i + 1] = (y ? 2 * k + i * 104729 % 4096 : k) / 8192.0 + offset;
    }
    return a;
}

TarrayE sigmas() {
    TarrayE s(kN + 1);
    for (int i = 0; i < kN; ++i)
        s[i + 1] = (1 + i % 3) / 4.0;
    return s;
}

double tolerance(const Tlineoffsetcase &c) { return c.offset == 0 ? 1e-12 : 1e-10; }

#define EXPECT_REL(got, want, tol) EXPECT_NEAR((got), (want), (tol) * std::fabs(want))

class Lineoffset : public ::testing::TestWithParam<Tlineoffsetcase> {};

TEST_P(Lineoffset, LeastSquaresLineUnweightedAndWeighted) {
    const Tlineoffsetcase &c = GetParam();
    const double tol = tolerance(c);
    const TarrayE x = column(false, c.offset), y = column(true, c.offset), sig = sigmas();
    for (int mwt : {0, 1}) {
        SCOPED_TRACE(mwt ? "weighted" : "unweighted");
        const Tlinevalues &want = mwt ? c.weighted : c.unweighted;
        double a = 0, b = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
        bool error = true;
        linefit(x, y, kN, sig, mwt, a, b, siga, sigb, chi2, q, false, error);
        ASSERT_FALSE(error);
        EXPECT_REL(a, want.a, tol);
        EXPECT_REL(b, want.b, tol);
        EXPECT_REL(siga, want.siga, tol);
        EXPECT_REL(sigb, want.sigb, tol);
        EXPECT_REL(chi2, want.chi2, tol);
    }
}

// The window's computation: least squares and the reduced major axis.
TEST_P(Lineoffset, BivariateRegression) {
    const Tlineoffsetcase &c = GetParam();
    const double tol = tolerance(c);
    const TarrayE x = column(false, c.offset), y = column(true, c.offset);
    Tlinmodoptions o;
    o.permutations = 0;
    o.threads = 1;
    o.method = Tlinmethod::ols;
    const Tlinfit f = oneregress(x, y, kN, o, {});
    ASSERT_FALSE(f.error);
    EXPECT_REL(f.slope, c.unweighted.b, tol);
    EXPECT_REL(f.intercept, c.unweighted.a, tol);
    EXPECT_REL(f.seslope, c.unweighted.sigb, tol);
    EXPECT_REL(f.seintercept, c.unweighted.siga, tol);
    EXPECT_REL(f.s2, c.unweighted.chi2 / (kN - 2), tol);
    EXPECT_REL(f.residuals.SEE, c.see, tol);
    // 1 - r is about 2e-3: r to 1e-10 holds 1 - r to 5e-8.
    EXPECT_REL(f.r, c.r, tol);
    EXPECT_REL(f.meanx - c.offset, 3.98606494140625, c.offset == 0 ? 1e-15 : 1e-4 / 3.98606494140625);

    // The residuals the window lists are those of the plain data: the same
    // points, so the same residuals to the digits the line holds.
    const Tlinfit f0 = oneregress(column(false, 0), column(true, 0), kN, o, {});
    ASSERT_EQ(f.tableresidual.length(), kN + 1);
    double worst = 0;
    for (int i = 1; i <= kN; ++i)
        worst = std::max(worst, std::fabs(f.tableresidual[i] - f0.tableresidual[i]));
    EXPECT_LT(worst, 1e-11);

    o.method = Tlinmethod::rma;
    const Tlinfit g = oneregress(x, y, kN, o, {});
    ASSERT_FALSE(g.error);
    EXPECT_REL(g.slope, c.rmaslope, tol);
    EXPECT_REL(g.intercept, c.rmaintercept, tol);
}

INSTANTIATE_TEST_SUITE_P(Offsets, Lineoffset, ::testing::ValuesIn(kLineoffsetcases),
                         [](const ::testing::TestParamInfo<Tlineoffsetcase> &i) {
                             return "plus" + std::to_string(static_cast<long long>(i.param.offset));
                         });

} // namespace
