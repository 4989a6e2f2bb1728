// Gridding: the trend plane, inverse distance, splines and kriging with
// their leave-one-out estimates, against gstat and lm (gen_gridding_reference.R)
// and SciPy's RBFInterpolator (gen_gridding_reference.py), run once with
// their values pasted; and the identities a grid must keep.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "spatial/gridding.h"

using namespace gridding;

namespace {

#include "gridding_reference.inc"
#include "gridding_spline_reference.inc"
#include "meuse_reference.inc"

constexpr int kN = 8;

TarrayE vec(const double *v, int n) {
    TarrayE a(n + 1);
    for (int i = 0; i < n; ++i)
        a[i + 1] = v[i];
    return a;
}

struct Fixture {
    TarrayE x = vec(kX, kN), y = vec(kY, kN), z = vec(kZ, kN);
    Tgridtrend trend;
    Fixture() {
        std::string message;
        EXPECT_TRUE(trendplane(x, y, z, kN, trend, message));
    }
};

Tgridoptions smallgrid(int method) {
    Tgridoptions o;
    o.method = method;
    o.rows = kRows;
    o.columns = kCols;
    o.crossvalidate = true;
    return o;
}

// Relative to the size of the value, with an absolute floor near 0.
void expectgrid(const Tgridresult &res, const double *want, const double *wantcv, double tol) {
    for (int i = 1; i <= kRows; ++i)
        for (int j = 1; j <= kCols; ++j) {
            const double v = want[(i - 1) * kCols + j - 1];
            EXPECT_NEAR(res.grd[i][j], v, tol * std::max(1.0, std::fabs(v))) << "node " << i << ", " << j;
        }
    ASSERT_TRUE(res.crossvalidated);
    for (int p = 1; p <= kN; ++p)
        EXPECT_NEAR(res.zjack[p], wantcv[p - 1], tol * std::max(1.0, std::fabs(wantcv[p - 1]))) << "point " << p;
}

} // namespace

TEST(Gridding, TrendPlaneAgreesWithLm) {
    Fixture f;
    EXPECT_NEAR(f.trend.b0, kTrend[0], 1e-12);
    EXPECT_NEAR(f.trend.b1, kTrend[1], 1e-12);
    EXPECT_NEAR(f.trend.b2, kTrend[2], 1e-12);
}

TEST(Gridding, CollinearPointsMakeTheTrendSingular) {
    TarrayE x = vec(std::vector<double>{1, 2, 3, 4}.data(), 4), y = vec(std::vector<double>{2, 4, 6, 8}.data(), 4),
            z = vec(std::vector<double>{1, 5, 2, 7}.data(), 4);
    Tgridtrend t;
    std::string message;
    EXPECT_FALSE(trendplane(x, y, z, 4, t, message));
    EXPECT_EQ(message, "Gridding failed - the points lie on one line");
}

TEST(Gridding, SquareIsCentredWithSideOneAndAHalfTwentiethsLarger) {
    Fixture f;
    const Tgridsquare s = boundgridding(f.x, f.y, kN);
    // x range 5.6..88.7 (83.1), y range 11.8..90.2 (78.4): side 1.05 x 83.1.
    EXPECT_NEAR(s.maxx - s.minx, 87.255, 1e-12);
    EXPECT_NEAR(s.maxy - s.miny, 87.255, 1e-12);
    EXPECT_NEAR((s.minx + s.maxx) / 2, 47.15, 1e-12);
    EXPECT_NEAR((s.miny + s.maxy) / 2, 51.0, 1e-12);
}

// Each method on the same points and grid, with its leave-one-out twin.
struct MethodCase {
    const char *name;
    int method, k, model;
    const double *grid, *cv, *se;
    double tol;
};

class GriddingMethod : public testing::TestWithParam<MethodCase> {};

TEST_P(GriddingMethod, AgreesWithItsReference) {
    const MethodCase &c = GetParam();
    Fixture f;
    Tgridoptions o = smallgrid(c.method);
    o.neighbourhood = c.k;
    o.model = {c.model, kNugget, kRange, kScale};
    for (int threads : {1, 3}) {
        o.threads = threads;
        Tgridresult res;
        ASSERT_EQ(computegrid(f.x, f.y, f.z, kN, f.trend, o, {}, res), gridok);
        EXPECT_EQ(res.method, c.method);
        expectgrid(res, c.grid, c.cv, c.tol);
        for (int i = 1; i <= kRows; ++i)
            for (int j = 1; j <= kCols; ++j)
                EXPECT_NEAR(res.varians[i][j], c.se ? c.se[(i - 1) * kCols + j - 1] : 0.0, 1e-10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gridding, GriddingMethod,
    testing::Values(MethodCase{"IdwFourNearest", inverse, 4, -1, kIdw4, kIdwCv4, nullptr, 1e-10},
                    // k = n: the grid averages all points, leave-one-out the other n - 1.
                    MethodCase{"IdwAll", inverse, kN, -1, kIdw8, kIdwCv8, nullptr, 1e-10},
                    MethodCase{"ThinPlate", spline, 1, -1, kTps, kTpsCv, nullptr, 1e-8},
                    MethodCase{"Multiquadric", multiquadric, 1, -1, kLin, kLinCv, nullptr, 1e-8},
                    MethodCase{"KrigingSpherical", kriging, 1, 0, kKrig0, kKrigCv0, kKrigSe0, 1e-10},
                    MethodCase{"KrigingExponential", kriging, 1, 1, kKrig1, kKrigCv1, kKrigSe1, 1e-10},
                    MethodCase{"KrigingGaussian", kriging, 1, 2, kKrig2, kKrigCv2, kKrigSe2, 1e-10},
                    MethodCase{"KrigingCubic", kriging, 1, 3, kKrig3, kKrigCv3, kKrigSe3, 1e-10}),
    [](const testing::TestParamInfo<MethodCase> &i) { return std::string(i.param.name); });

// Points put on nodes of a 3 x 3 grid: every exact interpolator gives the
// point's z at its node, and kriging without nugget a standard error of 0.
TEST(Gridding, ANodeOnAPointGivesItsZ) {
    // The square of points spanning 0..20 is -0.5..20.5; its 3 x 3 nodes lie
    // at -0.5, 10, 20.5, so the point at (10, 10) sits on the centre node.
    const std::vector<double> xs{0, 20, 0, 20, 10, 3}, ys{0, 0, 20, 20, 10, 14}, zs{1, 4, 2, 8, 6.5, 3};
    const int n = 6;
    TarrayE x = vec(xs.data(), n), y = vec(ys.data(), n), z = vec(zs.data(), n);
    Tgridtrend t;
    std::string message;
    ASSERT_TRUE(trendplane(x, y, z, n, t, message));
    for (int method : {inverse, spline, multiquadric, kriging}) {
        Tgridoptions o;
        o.method = method;
        o.rows = o.columns = 3;
        o.neighbourhood = 3;
        o.model = {semispherical, 0.0, 15.0, 2.0};
        Tgridresult res;
        ASSERT_EQ(computegrid(x, y, z, n, t, o, {}, res), gridok);
        EXPECT_NEAR(res.grd[2][2], 6.5, 1e-9) << "method " << method;
        if (method == kriging) {
            EXPECT_NEAR(res.varians[2][2], 0.0, 1e-6);
        }
    }
}

TEST(Gridding, RefusalsLeaveTheEarlierGrid) {
    Fixture f;
    Tgridresult res;
    Tgridoptions good = smallgrid(inverse);
    good.neighbourhood = 4;
    ASSERT_EQ(computegrid(f.x, f.y, f.z, kN, f.trend, good, {}, res), gridok);
    const double kept = res.grd[1][1];
    struct Case {
        int rows, columns, method, k, model, want;
        double nugget = 0, scale = 1; // kriging's model
    } cases[] = {
        {1, 5, inverse, 4, -1, badrows},        {0, 5, inverse, 4, -1, badrows},
        {-3, 5, inverse, 4, -1, badrows},       {4, 1, inverse, 4, -1, badcolumns},
        {1001, 5, inverse, 4, -1, toolarge},    {4, 1001, inverse, 4, -1, toolarge},
        {4, 5, inverse, 0, -1, badneighbourhood}, {4, 5, inverse, -1, -1, badneighbourhood},
        {4, 5, inverse, kN + 1, -1, badneighbourhood}, {4, 5, kriging, 4, -1, nomodel},
        // A negative nugget or scale is no semivariogram.
        {4, 5, kriging, 4, semigaussian, negativemodel, 1, -1}, {4, 5, kriging, 4, semispherical, negativemodel, -0.5, 2},
    };
    for (const Case &c : cases) {
        Tgridoptions o;
        o.rows = c.rows;
        o.columns = c.columns;
        o.method = c.method;
        o.neighbourhood = c.k;
        o.model.model = c.model;
        o.model.nugget = c.nugget;
        o.model.scale = c.scale;
        o.model.range = 30;
        EXPECT_EQ(computegrid(f.x, f.y, f.z, kN, f.trend, o, {}, res), c.want) << c.rows << " " << c.columns;
        EXPECT_EQ(res.rows, kRows);
        EXPECT_EQ(res.grd[1][1], kept);
    }
    EXPECT_STREQ(griderrortext(toolarge), "Grid size is limited to 1000 rows and 1000 columns");
    EXPECT_STREQ(griderrortext(badneighbourhood), "Invalid neighbourhood value");
    EXPECT_STREQ(griderrortext(negativemodel), "Kriging needs a semivariogram with nugget and scale of 0 or more");
}

// Two points at one location make the spline and kriging systems singular:
// the solver's message comes back and the earlier grid stays.
TEST(Gridding, TwinPointsStopSplineAndKriging) {
    const std::vector<double> xs{0, 10, 0, 10, 5, 5}, ys{0, 0, 10, 10, 4, 4}, zs{1, 2, 3, 5, 2, 2.5};
    TarrayE x = vec(xs.data(), 6), y = vec(ys.data(), 6), z = vec(zs.data(), 6);
    Tgridtrend t;
    std::string message;
    ASSERT_TRUE(trendplane(x, y, z, 6, t, message));
    for (int method : {spline, kriging}) {
        Tgridoptions o;
        o.method = method;
        o.rows = o.columns = 4;
        o.model = {semiexponential, 0.0, 8.0, 1.0};
        Tgridresult res;
        EXPECT_EQ(computegrid(x, y, z, 6, t, o, {}, res), singular);
        EXPECT_EQ(res.message, "Gridding failed - the interpolation can not be solved (points at one place?)");
        EXPECT_EQ(res.rows, 0);
    }
}

// Survey coordinates near 1.8e5 and 3.3e5 a few kilometres apart (the meuse
// zinc data, gen_meuse_reference.R): the trend plane is R's
// coef(lm(zinc ~ x + y, data = meuse)) = -22444.184210185002,
// -0.41290568560101143, 0.29321043324846646, and both splines grid them,
// with the values of R's solve() of the bordered system in kilometres
// (fields::Tps agrees). Built in coordinates scaled below 1 and then
// divided by 1000, the thin-plate system had rcond 3.2e-17 and was refused,
// by R's solve too.
TEST(Gridding, SurveyCoordinatesGridByBothSplines) {
    TarrayE x = vec(kMeuseX, kMeuseN), y = vec(kMeuseY, kMeuseN), z = vec(kMeuseZinc, kMeuseN);
    Tgridtrend t;
    std::string message;
    ASSERT_TRUE(trendplane(x, y, z, kMeuseN, t, message)) << message;
    EXPECT_NEAR(t.b0, -22444.184210185002, 1e-8 * 22444.2);
    EXPECT_NEAR(t.b1, -0.41290568560101143, 1e-8 * 0.413);
    EXPECT_NEAR(t.b2, 0.29321043324846646, 1e-8 * 0.293);
    for (const auto &[method, want] : {std::pair{spline, kMeuseTps}, {multiquadric, kMeuseLin}}) {
        SCOPED_TRACE(method);
        Tgridoptions o;
        o.method = method;
        o.rows = kMeuseRows;
        o.columns = kMeuseCols;
        Tgridresult res;
        ASSERT_EQ(computegrid(x, y, z, kMeuseN, t, o, {}, res), gridok) << res.message;
        for (int i = 1; i <= kMeuseRows; ++i)
            for (int j = 1; j <= kMeuseCols; ++j) {
                const double v = want[(i - 1) * kMeuseCols + j - 1];
                EXPECT_NEAR(res.grd[i][j], v, 1e-9 * std::max(1000.0, std::fabs(v))) << "node " << i << ", " << j;
            }
    }
}

TEST(Gridding, ProgressCanStopTheRun) {
    Fixture f;
    Tgridresult res;
    int calls = 0;
    Trunhooks hooks;
    hooks.progress = [&](int) { return ++calls < 2; };
    Tgridoptions o = smallgrid(kriging);
    o.model = {semispherical, kNugget, kRange, kScale};
    EXPECT_EQ(computegrid(f.x, f.y, f.z, kN, f.trend, o, hooks, res), cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(res.rows, 0);
}

// The fixture's coordinates and values times 2^kx and 2^kz, each of +-600:
// squared coordinates and semivariances overflow or underflow unless formed
// on scaled data. The same references as above (lm, gstat::idw, krige and
// krige.cv, SciPy's RBFInterpolator), times 2^kz; the model's nugget and
// scale given for the values divided by 2^kz, its range times 2^kx.
TEST(Gridding, HugeAndTinyValuesGiveTheSameGridTimesTheirPower) {
    struct Tscalecase {
        int method, k, model;
        const double *grid, *cv, *se;
        double tol;
    };
    const Tscalecase cases[] = {
        {inverse, 4, -1, kIdw4, kIdwCv4, nullptr, 1e-10},
        {spline, 1, -1, kTps, kTpsCv, nullptr, 1e-8},
        {multiquadric, 1, -1, kLin, kLinCv, nullptr, 1e-8},
        {kriging, 1, 0, kKrig0, kKrigCv0, kKrigSe0, 1e-10},
        {kriging, 1, 3, kKrig3, kKrigCv3, kKrigSe3, 1e-10},
    };
    for (auto [kx, kz] : {std::pair{600, 600}, {-600, -600}, {600, -600}, {-600, 600}}) {
        SCOPED_TRACE(std::to_string(kx) + " " + std::to_string(kz));
        TarrayE x(kN + 1), y(kN + 1), z(kN + 1);
        for (int i = 1; i <= kN; ++i) {
            x[i] = std::ldexp(kX[i - 1], kx);
            y[i] = std::ldexp(kY[i - 1], kx);
            z[i] = std::ldexp(kZ[i - 1], kz);
        }
        Tgridtrend t;
        std::string message;
        ASSERT_TRUE(trendplane(x, y, z, kN, t, message)) << message;
        EXPECT_NEAR(std::ldexp(t.b0, -kz), kTrend[0], 1e-12);
        if (kx == kz) {
            EXPECT_NEAR(t.b1, kTrend[1], 1e-12);
            EXPECT_NEAR(t.b2, kTrend[2], 1e-12);
        }
        // The plane at the first point, as lm's coefficients give it.
        const double fitted = kTrend[0] + kTrend[1] * kX[0] + kTrend[2] * kY[0];
        EXPECT_NEAR(std::ldexp(t.at(x[1], y[1]), -kz), fitted, 1e-12);
        for (const Tscalecase &c : cases) {
            SCOPED_TRACE(c.method);
            Tgridoptions o = smallgrid(c.method);
            o.neighbourhood = c.k;
            o.model = {c.model, kNugget, std::ldexp(kRange, kx), kScale};
            o.modelexponent = kz;
            Tgridresult res;
            ASSERT_EQ(computegrid(x, y, z, kN, t, o, {}, res), gridok) << res.message;
            EXPECT_NEAR(std::ldexp(res.square.maxx - res.square.minx, -kx), 87.255, 1e-12);
            for (int i = 1; i <= kRows; ++i)
                for (int j = 1; j <= kCols; ++j) {
                    const double v = c.grid[(i - 1) * kCols + j - 1];
                    EXPECT_NEAR(std::ldexp(res.grd[i][j], -kz), v, c.tol * std::max(1.0, std::fabs(v)));
                    EXPECT_NEAR(std::ldexp(res.varians[i][j], -kz), c.se ? c.se[(i - 1) * kCols + j - 1] : 0.0,
                                1e-10);
                }
            ASSERT_TRUE(res.crossvalidated);
            for (int p = 1; p <= kN; ++p)
                EXPECT_NEAR(std::ldexp(res.zjack[p], -kz), c.cv[p - 1], c.tol * std::max(1.0, std::fabs(c.cv[p - 1])));
        }
    }
}
