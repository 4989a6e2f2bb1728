// The Moran's I correlogram of huge and tiny values at huge and tiny
// coordinates: the same I and critical values, the class distances times
// the coordinates' power of two. References from R (spdep, run once, pasted
// with their calls).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numlib/arrays.h"
#include "spatial/spatialautocorr.h"

namespace {

TarrayE vec(const std::vector<double> &v, int k) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = std::ldexp(v[i], k);
    return a;
}

} // namespace

// Products of z near 2^600 overflow and those near 2^-600 underflow, which
// gave I as NaN or refused a zero variance.
TEST(MoranCorrelogramScale, HugeAndTinyValuesAndCoordinates) {
    const std::vector<double> x{0.0, 1.0, 2.0, 3.0, 0.5, 1.5, 2.5, 3.5, 0.2, 1.2, 2.2, 3.2};
    const std::vector<double> y{0.0, 0.1, 0.0, 0.2, 1.0, 1.1, 0.9, 1.0, 2.0, 2.1, 1.9, 2.2};
    const std::vector<double> z{1.0, 2.0, 2.5, 4.0, 1.5, 2.2, 3.1, 4.4, 0.7, 1.9, 3.3, 5.0};
    // R: moran.test(z, nb2listw(dnearneigh(xy, max(0, (o - 1.5) * w), (o - 0.5) * w,
    // bounds = c("GE", "LT")), style = "B", zero.policy = TRUE), zero.policy = TRUE,
    // adjust.n = FALSE)$estimate[1], w = max(dist(xy)) / 5; critical values by the
    // script of the formula in gen_pointdescriptors_reference.R.
    const int pairs[] = {0, 19, 15, 22, 8};
    const double I[] = {0, 0.40627456460600553, 0.30467972120809828, -0.10116766738074405, -1.5038167938931297};
    const double crit[] = {0, 0.34632801666736213, 0.35868621413993174, 0.32488637890228667, 0.49348440985575559};
    // R: d <- dist(xy); mean(d[d >= (o - 1.5) * w & d < (o - 0.5) * w])
    const double dmean[] = {0, 1.0222269131137323, 1.6523217898460556, 2.2640929685849112, 3.0866371066398512};
    for (auto [kxy, kz] : {std::pair{600, 600}, {-600, -600}, {600, -600}, {-600, 600}, {0, 0}}) {
        SCOPED_TRACE(std::to_string(kxy) + " " + std::to_string(kz));
        const Tmoranpoints p = moranpoints(vec(x, kxy), vec(y, kxy), vec(z, kz));
        ASSERT_EQ(p.error, Tmoranerror::none);
        const Tmoranclasses c = moranclasses(p, 5);
        for (int o = 2; o <= 5; ++o) {
            EXPECT_EQ(c.N[o], pairs[o - 1]) << o;
            EXPECT_NEAR(c.I[o], I[o - 1], 1e-12) << o;
            EXPECT_NEAR(c.crit[o], crit[o - 1], 1e-12) << o;
            EXPECT_NEAR(std::ldexp(c.d[o], -kxy), dmean[o - 1], 1e-12) << o;
        }
        EXPECT_EQ(c.N[1], 0);
    }
}
