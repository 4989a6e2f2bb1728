// The branch-free exp and ln against the C library's long double expl and
// logl (64-bit mantissa, 11 bits beyond double, so an error in units of the
// double's last place is measured to about 1/1000): within 1 unit over the
// whole range, subnormal results included; the edge values; and the vector
// form giving each lane the scalar form's bits.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

#include "numlib/vecmath.h"

namespace {

const double kVecmathInf = std::numeric_limits<double>::infinity();

// |got - want| in units of the last place of want rounded to double (the
// smallest subnormal below the normal range).
double ulps(double got, long double want) {
    const double w = std::fabs(static_cast<double>(want));
    const double unit = w < DBL_MIN ? std::numeric_limits<double>::denorm_min() : std::nextafter(w, kVecmathInf) - w;
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / unit);
}

TEST(Vecmath, WithinOneUnitInTheLastPlace) {
    std::mt19937_64 gen(75);
    struct Trange {
        double lo, hi;
        bool exp;
    } ranges[] = {
        {-2, 2, true},           // near 0, where e^x is near 1
        {-745, 709.7, true},     // everything finite, subnormal results too
        {-1e-300, 1e-300, true}, // tiny arguments
        {0.5, 2, false},         // around 1, where ln x is near 0
        {-700, 700, false},      // ln of e^u: all binades of normal numbers
    };
    for (const Trange &r : ranges) {
        SCOPED_TRACE(r.lo);
        std::uniform_real_distribution<double> u(r.lo, r.hi);
        double worst = 0;
        for (int i = 0; i < 100000; ++i) {
            if (r.exp) {
                const double x = u(gen);
                worst = std::max(worst, ulps(vecmath::fastexp(x), expl(static_cast<long double>(x))));
            } else {
                const double x = r.hi > 100 ? std::exp(u(gen)) : u(gen);
                worst = std::max(worst, ulps(vecmath::fastlog(x), logl(static_cast<long double>(x))));
            }
        }
        EXPECT_LE(worst, 1.0);
    }
}

TEST(Vecmath, EdgeValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), tiny = std::numeric_limits<double>::denorm_min();
    struct Tcase {
        double x, exp;
    } exps[] = {
        {0, 1},         {-746, 0}, // below half the smallest subnormal
        {-745.1, tiny},            // rounds up to the smallest subnormal
        {-1e6, 0},      {710, kVecmathInf}, {1e6, kVecmathInf}, {-kVecmathInf, 0}, {kVecmathInf, kVecmathInf},
    };
    for (const Tcase &c : exps)
        EXPECT_EQ(vecmath::fastexp(c.x), c.exp) << c.x;
    EXPECT_TRUE(std::isnan(vecmath::fastexp(nan)));

    EXPECT_EQ(vecmath::fastlog(1), 0.0);
    EXPECT_EQ(vecmath::fastlog(0), -kVecmathInf);
    EXPECT_EQ(vecmath::fastlog(kVecmathInf), kVecmathInf);
    EXPECT_TRUE(std::isnan(vecmath::fastlog(-1)));
    EXPECT_TRUE(std::isnan(vecmath::fastlog(nan)));
    // Subnormal arguments: ln of 2^-1074 is -1074 ln 2.
    EXPECT_NEAR(vecmath::fastlog(tiny), -1074 * 0.6931471805599453, 1e-12);
    EXPECT_EQ(vecmath::fastlog(DBL_MIN), std::log(DBL_MIN));
    EXPECT_EQ(vecmath::fastlog(DBL_MAX), std::log(DBL_MAX));
}

// Each lane gets the scalar form's bits, whatever stands in the other
// lanes (an argument the vector form hands to the library among them).
TEST(Vecmath, LanesAreTheScalarForm) {
    std::mt19937_64 gen(76);
    std::uniform_real_distribution<double> u(-800, 800);
    const double odd[] = {0, -1, 1e-310, kVecmathInf};
    for (int i = 0; i < 2000; ++i) {
        vecmath::vd x{u(gen), u(gen), u(gen), u(gen)};
        vecmath::vd e = x;
        vecmath::fastexp(e);
        vecmath::vd l = vecmath::vd{std::exp(x[0] / 2), std::fabs(x[1]), odd[i % 4], x[3] * x[3]};
        const vecmath::vd l0 = l;
        vecmath::fastlog(l);
        for (int k = 0; k < vecmath::lanes; ++k) {
            EXPECT_EQ(e[k], vecmath::fastexp(x[k]));
            if (std::isnan(l[k]))
                EXPECT_TRUE(std::isnan(vecmath::fastlog(l0[k])));
            else
                EXPECT_EQ(l[k], vecmath::fastlog(l0[k]));
        }
    }
}

} // namespace
