// The grids of the ternary plot against SciPy and numpy: the radial-basis
// map of a fourth value and the kernel density, at every node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/dialogs.h"
#include "plots/ternarygrid.h"

namespace {

#include "ternary_reference.inc"

constexpr int nrows = static_cast<int>(std::size(ternaryrows) / 4);

void expectgrid(const TarrayDD &grid, const double *ref, double relative) {
    for (int r = 1; r <= ternarygridrows; ++r)
        for (int j = 1; j <= ternarygridcolumns; ++j) {
            const double want = ref[(r - 1) * ternarygridcolumns + (j - 1)];
            EXPECT_NEAR(grid[r][j], want, relative * std::max(1.0, std::abs(want))) << r << " " << j;
        }
}

// The window's pipeline: points, coincident ones averaged, interpolation,
// values clamped to the range of the data. Reference:
// RBFInterpolator(pts, z, kernel="linear", degree=1), gen_ternary_reference.py.
TEST(Ternarygrid, GriddedMapMatchesScipy) {
    TarrayE x(nrows + 1), y(nrows + 1), z(nrows + 1);
    double zmin = MISSING, zmax = -MISSING;
    for (int i = 1; i <= nrows; ++i) {
        const double *row = &ternaryrows[(i - 1) * 4];
        ASSERT_TRUE(ternarypoint(row[0], row[1], row[2], x[i], y[i]));
        z[i] = row[3];
        zmin = std::min(zmin, z[i]);
        zmax = std::max(zmax, z[i]);
    }
    mergecoincident(x, y, z);
    ASSERT_EQ(x.length() - 1, ternarydistinct);
    EXPECT_EQ(z[2], 9.0); // the mean of 7 and 11 at the shared composition
    TarrayDD grid(ternarygridrows + 1, ternarygridcolumns + 1);
    Tdialogrecorder rec;
    ASSERT_TRUE(gridspline(grid, x, y, z, ternarydistinct));
    EXPECT_TRUE(rec.errors().empty());
    for (int r = 1; r <= ternarygridrows; ++r)
        for (int j = 1; j <= ternarygridcolumns; ++j)
            grid[r][j] = std::clamp(grid[r][j], zmin, zmax);
    expectgrid(grid, gridmapref, 1e-9);
}

// Points on one line make the linear trend undetermined: the interpolation
// fails and the grid is left alone.
TEST(Ternarygrid, CollinearPointsFail) {
    TarrayE x(5), y(5), z(5);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(ternarypoint(0, 10 - i, i, x[i], y[i])); // along the base
        z[i] = i;
    }
    TarrayDD grid(ternarygridrows + 1, ternarygridcolumns + 1);
    grid[1][1] = 42;
    Tdialogrecorder rec;
    EXPECT_FALSE(gridspline(grid, x, y, z, 4));
    EXPECT_EQ(grid[1][1], 42);
}

// Reference: numpy, sum(exp(-78.125 d^2)) / 0.02010619298297468 at every
// node, gen_ternary_reference.py.
TEST(Ternarygrid, DensityMatchesNumpy) {
    TarrayE x(nrows + 1), y(nrows + 1);
    for (int i = 1; i <= nrows; ++i) {
        const double *row = &ternaryrows[(i - 1) * 4];
        ASSERT_TRUE(ternarypoint(row[0], row[1], row[2], x[i], y[i]));
    }
    expectgrid(tridensity(x, y, nrows), densityref, 1e-12);
}

// Corners, and rows without a finite point: a missing value, or three
// values that sum to 0 without all being 0.
TEST(Ternarygrid, Points) {
    const double s = std::sqrt(3.0) / 2;
    struct Case {
        double a, b, c;
        bool ok;
        double x, y;
    } cases[] = {
        {1, 0, 0, true, 0.5, s}, {0, 1, 0, true, 0, 0}, {0, 0, 1, true, 1, 0},
        {1, 1, 1, true, 0.5, s / 3}, {MISSING, 1, 1, false, 0, 0}, {1, -1, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        double x = -7, y = -7;
        EXPECT_EQ(ternarypoint(c.a, c.b, c.c, x, y), c.ok) << c.a << " " << c.b;
        if (c.ok) {
            EXPECT_NEAR(x, c.x, 1e-15);
            EXPECT_NEAR(y, c.y, 1e-15);
        }
    }
}

} // namespace
