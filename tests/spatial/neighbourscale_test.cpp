// The nearest-neighbour test of a pattern whose coordinates are huge or tiny:
// the ten points of pointdescriptors_test.cpp times 2^600, 2^-600, 2^900 and
// 2^-900 give the R references of the plain pattern
// (gen_pointdescriptors_reference.R: spatstat's nndist, clarkevans and
// convexhull.xy, and the window's Z and p by their formulas), the distances
// times the scale and the area times its square where a double holds it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "spatial/nearestneighbour.h"

namespace {

const std::vector<double> neighbourscalepx{0.3, 1.7, 2.2, 3.9, 4.1, 0.8, 2.9, 3.3, 1.1, 4.8};
const std::vector<double> neighbourscalepy{0.5, 0.2, 1.9, 0.7, 3.6, 2.8, 4.4, 2.5, 4.0, 1.8};

TarrayE scaled(const std::vector<double> &v, int k) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = std::ldexp(v[i], k);
    return a;
}

// a is b to rel, both first brought back from the scale 2^k.
void expectscaled(double a, double b, int k, double rel, const std::string &what) {
    EXPECT_NEAR(std::ldexp(a, -k), b, rel * std::fabs(b)) << what;
}

} // namespace

TEST(NearestNeighboursAtScale, StatisticsOfTheRReferenceAtHugeAndTinyScales) {
    struct Case {
        Tnnarea area;
        Tnnedge edge;
        double dmean, delta, R, Z, p, A;
    };
    // mean(nndist(X)), R of clarkevans(X, correction = c("none",
    // "Donnelly")); hull with wrap-around from pairdist(X, periodic = TRUE)
    // and area(convexhull.xy(x, y)) = 13.49; Z and p = 2 pnorm(-|Z|) by the
    // window's formulas in R (gen_pointdescriptors_reference.R).
    const double dm = 1.348832204702372; // mean(nndist(X))
    const Case cases[] = {
        {Tnnarea::rectangle, Tnnedge::none, dm, 0.68738635424337602, 1.9622621199500920, 5.8213218775037596,
         5.8384006069246277e-09, 4.5 * 4.2},
        {Tnnarea::rectangle, Tnnedge::donnelly, dm, 0.79949209033359103, 1.6871113811014276, 3.6968688376040899,
         0.00021827504336762176, 4.5 * 4.2},
        {Tnnarea::hull, Tnnedge::wraparound, 1.0450064666162719, 0.58073229632938439,
         1.0450064666162719 / 0.58073229632938439, 4.8364507183927667, 1.3217802400340481e-06, 13.49},
    };
    for (int k : {0, 600, -600, 900, -900}) {
        for (const Case &c : cases) {
            const std::string what = "2^" + std::to_string(k) + " area " + std::to_string(static_cast<int>(c.area)) +
                                     " edge " + std::to_string(static_cast<int>(c.edge));
            const Tnnresult r =
                nearestneighbours(scaled(neighbourscalepx, k), scaled(neighbourscalepy, k), 10, c.area, c.edge);
            ASSERT_FALSE(r.zeroarea) << what;
            expectscaled(r.dmean, c.dmean, k, 1e-12, what);
            expectscaled(r.delta, c.delta, k, 1e-12, what);
            expectscaled(r.W, 4.5, k, 1e-12, what);
            expectscaled(r.H, 4.2, k, 1e-12, what);
            EXPECT_NEAR(r.R, c.R, 1e-12 * c.R) << what;
            EXPECT_NEAR(r.Z, c.Z, 1e-10) << what;
            EXPECT_NEAR(r.p / c.p, 1, 1e-6) << what;
            // The area carries squared units: 2^1200 or 2^1800 times it is
            // beyond a double, 2^-1200 or 2^-1800 times it below the least
            // one, so it is not known (NaN), neither infinite nor 0.
            if (k == 0)
                EXPECT_NEAR(r.A, c.A, 1e-12 * c.A) << what;
            else
                EXPECT_TRUE(std::isnan(r.A)) << what << " " << r.A;
            for (int i = 1; i <= 10; ++i)
                EXPECT_GT(r.nndists[i], 0) << what << " point " << i;
        }
    }
}

TEST(NearestNeighboursAtScale, DistancesAndDirectionsCarryTheScale) {
    // nndist(X) of the plain pattern (spatstat).
    const double nnd[] = {1.4317821063276353, 1.4317821063276353, 1.2529964086141665, 1.4212670403551895,
                          1.3601470508735443, 1.2369316876852983, 1.4422205101855956, 1.2529964086141665,
                          1.2369316876852983, 1.4212670403551895};
    const Tnnresult plain = nearestneighbours(scaled(neighbourscalepx, 0), scaled(neighbourscalepy, 0), 10,
                                              Tnnarea::rectangle, Tnnedge::none);
    for (int k : {600, -600, 900, -900}) {
        const Tnnresult r = nearestneighbours(scaled(neighbourscalepx, k), scaled(neighbourscalepy, k), 10,
                                              Tnnarea::rectangle, Tnnedge::none);
        for (int i = 1; i <= 10; ++i) {
            expectscaled(r.nndists[i], nnd[i - 1], k, 1e-12, "point " + std::to_string(i));
            EXPECT_EQ(r.directions[i], plain.directions[i]) << k << " point " << i;
        }
    }
}

// The line test holds at every scale: points on one line have no area,
// points off it have one however small the pattern is.
TEST(NearestNeighboursAtScale, ZeroAreaOnlyForALine) {
    for (int k : {0, 600, -600, 900, -900})
        for (Tnnarea a : {Tnnarea::hull, Tnnarea::rectangle}) {
            EXPECT_TRUE(
                nearestneighbours(scaled({0, 1, 2, 5}, k), scaled({2, 2, 2, 2}, k), 4, a, Tnnedge::none).zeroarea)
                << k;
            EXPECT_FALSE(
                nearestneighbours(scaled({0, 1, 2, 5}, k), scaled({2, 3, 2, 2}, k), 4, a, Tnnedge::none).zeroarea)
                << k;
        }
}

// The expected curve's counts per bin do not depend on the unit of the
// distances: its x values carry the scale, its y values do not.
TEST(NearestNeighboursAtScale, ExpectedCurveIsTheSameCountsAtEveryScale) {
    // 1.1 end/100 (k - 1) and N (end/b) 2 pi lambda x exp(-pi lambda x^2),
    // lambda = 1/(4 delta^2), N = 50, delta = 0.7, end = 2, 8 bins, at
    // k = 51: x = 1.1 and, in R, 50 * (2/8) * 2 * pi * 1.1 / (4 * 0.7^2) *
    // exp(-pi * 1.1^2 / (4 * 0.7^2)) = 6.3377182722584138.
    const double x51 = 1.1, y51 = 6.3377182722584138;
    for (int k : {0, 600, -600, 900, -900}) {
        TarrayE cx, cy;
        nnexpectedcurve(50, std::ldexp(0.7, k), 0, std::ldexp(2.0, k), 8, cx, cy);
        expectscaled(cx[51], x51, k, 1e-14, "x at " + std::to_string(k));
        EXPECT_NEAR(cy[51], y51, 1e-12 * y51) << k;
        EXPECT_EQ(cy[1], 0) << k;
    }
}
