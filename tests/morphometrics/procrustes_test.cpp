// Procrustes superimposition: agreement with shapes::procGPA, the behaviour of
// the options, the refusals, scale freedom, and the usable landmark links.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "morphometrics/landmarklinks.h"
#include "morphometrics/procrustes.h"
#include "sheet/extraction.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// Rows of plain numbers go through selection() and, with the options built by optionsfor(), into
// procrustesfit(); the coordinates and sizes that come back are checked against stored reference
// matrices or against values recomputed here by dot(), centroidsize() and covariance(). The fits
// are mostly compared through inner products, because these do not change when a whole fitted set
// is turned. Selections and fitted coordinates count from 1, while the rows, the reference
// matrices and the returned sizes count from 0, hence the many shifts by one. Two tests skip this
// path and call the 2D fit and the 3D scaling directly on arrays they fill themselves.
struct Tprocrustesfixture {
    int n, k, d;
    Rows data; // specimen rows: x1 y1 (z1) x2 y2 (z2) ...
    Rows gram; // unit-size Gram matrix of procGPA's fit
};

#include "procrustes_reference.inc"

// Copies rows into a selection whose cells start at index 1, so x[0][0] lands in arr[1][1] and the
// array needs one extra row and column. The row names s1, s2, ... matter beyond display: the
// refusal tests expect them in the messages.
Tmyarray selection(const Rows &x) {
    Tmyarray a;
    a.numrows = static_cast<int>(x.size());
    // The width comes from the first row alone, so no later row may be shorter; no rows at all
    // give zero columns.
    a.numcolumns = x.empty() ? 0 : static_cast<int>(x[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = x[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        a.rownames.push_back("s" + std::to_string(i));
    }
    for (int j = 1; j <= a.numcolumns; ++j)
        a.colnames.push_back("c" + std::to_string(j));
    return a;
}

// Inner product of rows i and j over columns 1 to cols. With i equal to j it is the squared length
// of the row, which is the squared centroid size if the configuration is centred on the origin.
double dot(const TarrayDD &c, int i, int j, int cols) {
    double s = 0.0;
    for (int col = 1; col <= cols; ++col)
        s += c[i][col] * c[j][col];
    return s;
}

// Root of the summed squared deviations from the centroid, taken axis by axis from a raw row. For
// 0 0 1 0 0 1 in 2D the mean is 1/3 on both axes, each axis adds 2/3, and the size is the root of
// 4/3, about 1.155.
double centroidsize(const std::vector<double> &row, int d) {
    const int k = static_cast<int>(row.size()) / d;
    double s2 = 0.0;
    for (int c = 0; c < d; ++c) {
        double mean = 0.0;
        for (int j = 0; j < k; ++j)
            mean += row[static_cast<std::size_t>(d * j + c)];
        mean /= k;
        for (int j = 0; j < k; ++j)
            s2 += std::pow(row[static_cast<std::size_t>(d * j + c)] - mean, 2);
    }
    return std::sqrt(s2);
}

Tprocrustesoptions optionsfor(int d, bool majoraxis = false, bool keepsize = false) {
    Tprocrustesoptions o;
    o.dims = d;
    o.majoraxis = majoraxis;
    o.keepsize = keepsize;
    return o;
}

// The fixture is held by pointer, and that pointer also selects the generated test name in the
// instantiation below.
struct Referencecase {
    const char *name;
    const Tprocrustesfixture *f;
    double tolerance;
};

class ProcrustesReference : public ::testing::TestWithParam<Referencecase> {};

// The stops of the fits (G within 0.0001 in 2D, sums within 0.1 in 3D) bound
// the agreement with a fit run to 1e-10.
TEST_P(ProcrustesReference, GramMatrixOfTheUnitSizeFitAgreesWithProcGPA) {
    const Referencecase &c = GetParam();
    const Tprocrustesfixture &f = *c.f;
    for (const bool major : {false, true}) {
        const Tprocrustesresult r = procrustesfit(selection(f.data), optionsfor(f.d, major));
        ASSERT_TRUE(r.ok) << r.message;
        const int cols = f.k * f.d;
        double worst = 0.0;
        for (int i = 1; i <= f.n; ++i)
            for (int j = 1; j <= f.n; ++j) {
                // Dividing by both row lengths removes whatever scale the fit left on each
                // specimen, which makes the value comparable with the unit-size reference. A
                // common rotation cancels out too, so one reference matrix serves with and without
                // the major axis option.
                const double g = dot(r.coords, i, j, cols) / std::sqrt(dot(r.coords, i, i, cols) * dot(r.coords, j, j, cols));
                worst = std::max(worst, std::fabs(g - f.gram[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]));
            }
        EXPECT_LT(worst, c.tolerance) << c.name << (major ? " with major axis" : "");
        // The sizes must be those of the raw rows, not of the fitted ones, and the tolerance is
        // relative to the size.
        for (int i = 1; i <= f.n; ++i)
            EXPECT_NEAR(r.sizes[static_cast<std::size_t>(i - 1)], centroidsize(f.data[static_cast<std::size_t>(i - 1)], f.d),
                        1e-12 * r.sizes[static_cast<std::size_t>(i - 1)]);
    }
}

// GoogleTest allows no spaces in these names, so they are chosen by fixture address rather than
// taken from the case. A new fixture needs its own branch: otherwise it falls through to
// ThreeD50x20 and collides with that case.
INSTANTIATE_TEST_SUITE_P(Fixtures, ProcrustesReference,
                         ::testing::Values(Referencecase{"2D 20x10", &gpa2d_20x10, 1e-5},
                                           Referencecase{"2D 50x20", &gpa2d_50x20, 1e-5},
                                           Referencecase{"3D 20x10", &gpa3d_20x10, 1e-4},
                                           Referencecase{"3D 50x20", &gpa3d_50x20, 1e-4}),
                         [](const auto &info) { return std::string(info.param.f == &gpa2d_20x10   ? "TwoD20x10"
                                                                   : info.param.f == &gpa2d_50x20 ? "TwoD50x20"
                                                                   : info.param.f == &gpa3d_20x10 ? "ThreeD20x10"
                                                                                                  : "ThreeD50x20"); });

TEST(Procrustes2D, IdenticalConfigurationsStopAfterOneSweep) {
    // Three copies of a centred unit-size triangle: every scale factor is 1
    // from the start, so the criterion cannot move.
    const double h = std::sqrt(3.0) / 2;
    // The x values and the y values each sum to 0, and the squares sum to 1 + 1 + 1 = 3, so
    // dividing by the root of s2 gives unit size.
    std::vector<double> tri{0.0, 1.0, -h, -0.5, h, -0.5};
    double s2 = 0.0;
    for (double v : tri)
        s2 += v * v;
    TarrayDD xp(4, 7);
    for (int s = 1; s <= 3; ++s)
        for (int c = 1; c <= 6; ++c)
            xp[s][c] = tri[static_cast<std::size_t>(c - 1)] / std::sqrt(s2);
    // The return value is the number of sweeps. The fit works on xp in place, so the loop below
    // can check that the points have not moved.
    EXPECT_EQ(RohlfSliceLs2D(xp, 3, 3), 1);
    for (int s = 1; s <= 3; ++s)
        for (int c = 1; c <= 6; ++c)
            EXPECT_NEAR(xp[s][c], tri[static_cast<std::size_t>(c - 1)] / std::sqrt(s2), 1e-12);
}

TEST(ProcrustesOptions, KeepSizeGivesEverySpecimenItsOwnCentroidSize) {
    for (const Tprocrustesfixture *f : {&gpa2d_20x10, &gpa3d_20x10})
        for (const bool major : {false, true}) {
            const Tprocrustesresult r = procrustesfit(selection(f->data), optionsfor(f->d, major, true));
            ASSERT_TRUE(r.ok) << r.message;
            for (int i = 1; i <= f->n; ++i) {
                const double expected = centroidsize(f->data[static_cast<std::size_t>(i - 1)], f->d);
                // dot() measures from the origin and centroidsize() from the centroid, so the two
                // agree only if the fitted specimen is centred as well as correctly sized.
                EXPECT_NEAR(std::sqrt(dot(r.coords, i, i, f->k * f->d)), expected, 1e-12 * expected);
            }
        }
}

// The pooled points of all specimens, coordinate a, as a vector.
std::vector<double> pooled(const Tprocrustesresult &r, int d, int a) {
    std::vector<double> v;
    // Axis a counts from 1: in 3D, axis 1 of landmark 2 is column 3 * 1 + 1 = 4.
    for (int i = 1; i <= r.n; ++i)
        for (int j = 1; j <= r.k; ++j)
            v.push_back(r.coords[i][d * (j - 1) + a]);
    return v;
}

// Sample covariance with divisor n - 1, so it needs at least two values and a y as long as x.
// Passing the same vector twice gives the variance, which the major axis test uses as the spread.
double covariance(const std::vector<double> &x, const std::vector<double> &y) {
    double mx = 0.0, my = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(x.size());
    my /= static_cast<double>(y.size());
    double s = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
        s += (x[i] - mx) * (y[i] - my);
    return s / static_cast<double>(x.size() - 1);
}

TEST(ProcrustesOptions, MajorAxisLeavesNoCovarianceBetweenPooledAxesAndTheFitUnchanged) {
    for (const Tprocrustesfixture *f : {&gpa2d_50x20, &gpa3d_50x20}) {
        const Tprocrustesresult plain = procrustesfit(selection(f->data), optionsfor(f->d, false));
        const Tprocrustesresult turned = procrustesfit(selection(f->data), optionsfor(f->d, true));
        ASSERT_TRUE(plain.ok && turned.ok);
        std::vector<std::vector<double>> axes;
        for (int a = 1; a <= f->d; ++a)
            axes.push_back(pooled(turned, f->d, a));
        for (int a = 0; a < f->d; ++a)
            for (int b = a + 1; b < f->d; ++b)
                EXPECT_NEAR(covariance(axes[static_cast<std::size_t>(a)], axes[static_cast<std::size_t>(b)]), 0.0, 1e-14)
                    << "axes " << a << " " << b;
        // Largest spread first.
        for (int a = 0; a + 1 < f->d; ++a)
            EXPECT_GE(covariance(axes[static_cast<std::size_t>(a)], axes[static_cast<std::size_t>(a)]),
                      covariance(axes[static_cast<std::size_t>(a + 1)], axes[static_cast<std::size_t>(a + 1)]));
        // One rigid turn of the whole set: every inner product stays.
        const int cols = f->k * f->d;
        // Inner products are symmetric, so j can start at i; the diagonal covers the lengths of
        // the rows.
        for (int i = 1; i <= f->n; ++i)
            for (int j = i; j <= f->n; ++j)
                EXPECT_NEAR(dot(turned.coords, i, j, cols), dot(plain.coords, i, j, cols), 1e-12);
    }
}

struct Refusalcase {
    const char *name;
    int dims;
    Rows data;
    const char *message; // nullptr: accepted
};

class ProcrustesRefusal : public ::testing::TestWithParam<Refusalcase> {};

TEST_P(ProcrustesRefusal, RefusesBeforeFittingWithItsMessage) {
    const Refusalcase &c = GetParam();
    const Tprocrustesresult r = procrustesfit(selection(c.data), optionsfor(c.dims, true, true));
    // The accepted case has to leave here, because its null message must not reach the comparison
    // below.
    if (c.message == nullptr) {
        EXPECT_TRUE(r.ok) << r.message;
        return;
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
}

// The cases also fix the order of the checks. Three columns in 2D break both column rules, yet the
// minimum of 4 is reported; three columns in 3D form a whole landmark and are still too few. Only
// then does divisibility count: 5 by 2 and 4 by 3 fail, 6 by 3 passes. The case names become test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Selections, ProcrustesRefusal,
    ::testing::Values(
        Refusalcase{"OneRow", 2, {{0, 0, 1, 0, 0, 1}}, "At least 2 rows and 4 columns required"},
        Refusalcase{"TwoDThreeColumns", 2, {{0, 0, 1}, {1, 0, 1}}, "At least 2 rows and 4 columns required"},
        Refusalcase{"TwoDFiveColumns", 2, {{0, 0, 1, 0, 0}, {1, 0, 1, 1, 0}}, "Wrong number of columns"},
        Refusalcase{"ThreeDThreeColumns", 3, {{0, 0, 1}, {1, 0, 1}}, "At least 2 rows and 4 columns required"},
        Refusalcase{"ThreeDFourColumns", 3, {{0, 0, 1, 2}, {1, 0, 1, 2}}, "Wrong number of columns"},
        Refusalcase{"ThreeDSixColumnsAccepted", 3, {{0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 2, 0}}, nullptr},
        Refusalcase{"MissingCell", 2, {{0, 0, 1, 0, 0, 1}, {0, 0, MISSING, 0, 0, 1}}, "Missing values not allowed (row s2)"},
        Refusalcase{"CollapsedSpecimen2D", 2, {{0, 0, 1, 0, 0, 1}, {3, 3, 3, 3, 3, 3}}, "Zero centroid size (row s2)"},
        Refusalcase{"CollapsedSpecimen3D", 3, {{1, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 0, 0}}, "Zero centroid size (row s1)"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Procrustes3D, ScalingRefusesAConfigurationWithoutSpreadAndChangesNothing) {
    // Specimen 2 has collapsed: its 3k values have no spread.
    TarrayDD x(3, 3), y(3, 3), z(3, 3);
    x[1][1] = 1;
    x[1][2] = -1;
    y[1][1] = 0.5;
    y[1][2] = -0.5;
    const TarrayDD x0 = x, y0 = y, z0 = z;
    // Specimen 1 does have spread and comes first, so the loop below would catch a function that
    // scaled it before finding specimen 2 collapsed.
    EXPECT_FALSE(procrustesscale3d(x, y, z, 2, 2));
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_TRUE(x[i][j] == x0[i][j] && y[i][j] == y0[i][j] && z[i][j] == z0[i][j]);
}

TEST(ProcrustesScale, HugeAndTinyCoordinatesGiveTheSameFit) {
    for (const Tprocrustesfixture *f : {&gpa2d_20x10, &gpa3d_20x10}) {
        const Tprocrustesresult base = procrustesfit(selection(f->data), optionsfor(f->d, true));
        const Tprocrustesresult basekept = procrustesfit(selection(f->data), optionsfor(f->d, true, true));
        ASSERT_TRUE(base.ok && basekept.ok);
        // A value near 1 becomes about 4e180 or its inverse, whose square overflows a double or
        // vanishes to 0. Powers of two change only the exponent, so the scaling adds no rounding
        // and the results can be compared almost bit for bit.
        for (const int e : {600, -600}) {
            Rows scaled = f->data;
            for (auto &row : scaled)
                for (double &v : row)
                    v = std::ldexp(v, e);
            const Tprocrustesresult r = procrustesfit(selection(scaled), optionsfor(f->d, true));
            ASSERT_TRUE(r.ok) << r.message;
            for (int i = 1; i <= f->n; ++i) {
                // The expected size is scaled up from the base fit because centroidsize() squares
                // its deviations and would itself overflow here.
                EXPECT_DOUBLE_EQ(r.sizes[static_cast<std::size_t>(i - 1)],
                                 std::ldexp(base.sizes[static_cast<std::size_t>(i - 1)], e));
                for (int c = 1; c <= f->k * f->d; ++c)
                    EXPECT_DOUBLE_EQ(r.coords[i][c], base.coords[i][c]);
            }
            // Kept sizes carry the data's units.
            const Tprocrustesresult kept = procrustesfit(selection(scaled), optionsfor(f->d, true, true));
            ASSERT_TRUE(kept.ok);
            for (int i = 1; i <= f->n; ++i)
                for (int c = 1; c <= f->k * f->d; ++c)
                    EXPECT_DOUBLE_EQ(kept.coords[i][c], std::ldexp(basekept.coords[i][c], e));
        }
    }
}

TEST(LandmarkLinks, OnlyListsOfTwoOrMoreLandmarksWithinKAreUsable) {
    // One bad number discards the whole list instead of being cut out: 2 9 4 is lost with k = 8
    // and kept with k = 9. Landmarks count from 1, so 0 1 is never usable, while the repeated 8 8
    // passes. The surviving lists keep their order.
    const Tlandmarklinks links{{1, 2}, {3}, {2, 9, 4}, {1, 2, 3, 8}, {}, {0, 1}, {8, 8}};
    EXPECT_EQ(usablelinks(links, 8), (Tlandmarklinks{{1, 2}, {1, 2, 3, 8}, {8, 8}}));
    EXPECT_EQ(usablelinks(links, 9), (Tlandmarklinks{{1, 2}, {2, 9, 4}, {1, 2, 3, 8}, {8, 8}}));
    EXPECT_EQ(usablelinks(links, 1), Tlandmarklinks{});
}

} // namespace
