// The thin-plate spline between two landmark configurations: the window's
// grid nodes, expansion factors and principal strains against SciPy
// (landtps_reference.inc, made by gen_landtps_reference.py with scipy 1.10:
// RBFInterpolator(from, to, kernel="thin_plate_spline", degree=1) at the
// nodes, factors and strains from central differences of that interpolant),
// the deformations whose grids, factors and strains are known exactly, the
// box and the rectangle, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "morphometrics/landtps.h"
#include "support/near.h"

namespace {

#include "landtps_reference.inc"

// A selection of M rows named S1, S2, ... and the given columns.
Tmyarray selection(int M, int C, const std::vector<double> &values) {
    Tmyarray a;
    a.numrows = M;
    a.numcolumns = C;
    a.arr = TarrayDD(M + 1, C + 1);
    for (int r = 1; r <= M; ++r) {
        a.rownames.push_back("S" + std::to_string(r));
        for (int c = 1; c <= C; ++c)
            a.arr[r][c] = values[static_cast<std::size_t>((r - 1) * C + c - 1)];
    }
    return a;
}

TEST(Landtps, GridFactorsAndStrainsAgreeWithScipy) {
    const Tmyarray arr = selection(refrows, refcolumns, refdata);
    Tlandtpsbox box;
    for (const Tlandtpsreference &c : refcases) {
        SCOPED_TRACE(c.name);
        Tlandtpsoptions o;
        o.from = c.from;
        o.to = c.to;
        o.gridlines = c.n;
        o.factors = true;
        o.strains = true;
        o.extendx = c.extendx;
        o.extendy = c.extendy;
        const Tlandtps r = landtps(arr, o, box);
        ASSERT_EQ(r.failure, Tlandtpsfailure::none) << r.message;
        box = r.box;
        EXPECT_TRUE(near(r.x0, c.x0, 0, 1e-12));
        EXPECT_TRUE(near(r.y0, c.y0, 0, 1e-12));
        EXPECT_TRUE(near(r.x1, c.x1, 0, 1e-12));
        EXPECT_TRUE(near(r.y1, c.y1, 0, 1e-12));
        ASSERT_EQ(r.grid.n, c.n);
        ASSERT_EQ(r.grid.factor.size(), c.factor.size());
        for (std::size_t i = 0; i < c.nodex.size(); ++i) {
            EXPECT_TRUE(near(r.grid.x[i], c.nodex[i], 0, 1e-9)) << "node " << i;
            EXPECT_TRUE(near(r.grid.y[i], c.nodey[i], 0, 1e-9)) << "node " << i;
            EXPECT_TRUE(near(r.grid.factor[i], c.factor[i], 1e-6, 0)) << "centre " << i;
        }
        // The span of the factors takes in every centre, the last row and
        // column too.
        EXPECT_TRUE(near(r.grid.factormin, *std::min_element(c.factor.begin(), c.factor.end()), 1e-6, 0));
        EXPECT_TRUE(near(r.grid.factormax, *std::max_element(c.factor.begin(), c.factor.end()), 1e-6, 0));
        ASSERT_EQ(r.strains.size(), c.s1.size());
        for (std::size_t i = 0; i < c.s1.size(); ++i) {
            EXPECT_TRUE(r.strains[i].ok);
            EXPECT_TRUE(near(r.strains[i].s1, c.s1[i], 1e-6, 0)) << "landmark " << i + 1;
            EXPECT_TRUE(near(r.strains[i].s2, c.s2[i], 1e-6, 0)) << "landmark " << i + 1;
        }
        EXPECT_FALSE(r.strainfailed);
    }
}

// Deformations of one specimen whose grids, factors and strains are known
// exactly: the target is the from shape mapped by x' = ax x + bx, y' = ay y + by.
struct Tknowncase {
    const char *what;
    double ax, bx, ay, by;
    double factor, s1, s2;
};

TEST(Landtps, KnownDeformationsOfOneSpecimen) {
    const std::vector<double> from = {0, 0, 4, 0.3, 4.2, 3.9, 0.1, 4.1, 2, 2.2};
    const Tknowncase cases[] = {
        {"the same specimen", 1, 0, 1, 0, 1, 1, 1},
        {"moved by a constant offset", 1, 3, 1, -2, 1, 1, 1},
        {"doubled about a point", 2, -1, 2, 5, 4, 1, 1},
        {"stretched by 2 along y", 1, 0, 2, 0, 2, 2, 1},
    };
    for (const Tknowncase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> values = from;
        for (std::size_t i = 0; i < from.size(); i += 2) {
            values.push_back(c.ax * from[i] + c.bx);
            values.push_back(c.ay * from[i + 1] + c.by);
        }
        const Tmyarray arr = selection(2, 10, values);
        Tlandtpsoptions o;
        o.from = 1;
        o.to = 2;
        o.gridlines = 5;
        o.factors = true;
        o.strains = true;
        Tlandtpsbox box{-1, -1, 5, 5, true};
        const Tlandtps r = landtps(arr, o, box);
        ASSERT_EQ(r.failure, Tlandtpsfailure::none);
        // A regular grid: every node is the affine image of its place.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const std::size_t at = static_cast<std::size_t>(i * 5 + j);
                const double x = r.x0 + i * (r.x1 - r.x0) / 4, y = r.y0 + j * (r.y1 - r.y0) / 4;
                EXPECT_TRUE(near(r.grid.x[at], c.ax * x + c.bx, 0, 1e-12));
                EXPECT_TRUE(near(r.grid.y[at], c.ay * y + c.by, 0, 1e-12));
            }
        for (double e : r.grid.factor)
            EXPECT_TRUE(near(e, c.factor, 1e-12, 0));
        for (const Tprincipalstrain &s : r.strains) {
            EXPECT_TRUE(near(s.s1, c.s1, 1e-12, 0));
            EXPECT_TRUE(near(s.s2, c.s2, 1e-12, 0));
        }
        // The spline is affine: no weight on the kernel.
        for (int i = 1; i <= 5; ++i) {
            EXPECT_TRUE(near(r.spline.wx[i], 0, 0, 1e-12));
            EXPECT_TRUE(near(r.spline.wy[i], 0, 0, 1e-12));
        }
    }
}

// The rectangle: the box plus a quarter of its width on each side, or half
// with extend; a drawing from a specimen keeps the box of the mean shape.
TEST(Landtps, GridRectangleAndKeptBox) {
    struct Case {
        bool extendx, extendy;
        double x0, y0, x1, y1;
    };
    const Tlandtpsbox box{2, 10, 6, 30, true};
    const Case cases[] = {
        {false, false, 1, 5, 7, 35},
        {true, false, 0, 5, 8, 35},
        {false, true, 1, 0, 7, 40},
        {true, true, 0, 0, 8, 40},
    };
    for (const Case &c : cases) {
        double x0, y0, x1, y1;
        landtpsrectangle(box, c.extendx, c.extendy, x0, y0, x1, y1);
        EXPECT_EQ(x0, c.x0);
        EXPECT_EQ(y0, c.y0);
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(y1, c.y1);
        // 1.5 or 2 box widths in all.
        EXPECT_EQ((x1 - x0) / (box.xend - box.xstart), c.extendx ? 2 : 1.5);
    }

    const Tmyarray arr = selection(refrows, refcolumns, refdata);
    Tlandtpsoptions o;
    o.to = 2;
    const Tlandtps mean = landtps(arr, o, {});
    // The bounds of the mean shape and specimen 2 together.
    EXPECT_TRUE(mean.box.kept);
    EXPECT_DOUBLE_EQ(mean.box.xstart, -0.2);
    EXPECT_DOUBLE_EQ(mean.box.xend, 4.3);
    EXPECT_DOUBLE_EQ(mean.box.ystart, -0.1);
    EXPECT_DOUBLE_EQ(mean.box.yend, 4.4);
    o.from = 3;
    o.to = 1;
    const Tlandtps specimen = landtps(arr, o, mean.box);
    EXPECT_EQ(specimen.box.xstart, mean.box.xstart);
    EXPECT_EQ(specimen.box.yend, mean.box.yend);
    EXPECT_EQ(specimen.x0, mean.x0);
    EXPECT_EQ(specimen.y1, mean.y1);
    // Before any box is kept, a specimen's drawing sets its own.
    const Tlandtps first = landtps(arr, o, {});
    EXPECT_TRUE(first.box.kept);
    EXPECT_DOUBLE_EQ(first.box.xend, 4.5);
}

// Missing coordinates are never taken as numbers: the mean shape averages
// the known values of each column, and a from or to specimen with a missing
// coordinate is refused, naming it. A singular system is refused too.
TEST(Landtps, MissingCoordinatesAndSingularSystems) {
    const Tmyarray arr = selection(refrows, refcolumns, refdata);
    TarrayE mx, my;
    landmeanshape(arr, 6, mx, my);
    EXPECT_DOUBLE_EQ(my[2], (0.3 + 0.1 + 0.0) / 3); // S4's y2 is missing
    EXPECT_DOUBLE_EQ(mx[2], (4.0 + 4.3 + 3.8 + 4.1) / 4);

    struct Case {
        const char *what;
        int from, to;
        Tlandtpsfailure failure;
        const char *message;
    };
    const Case cases[] = {
        {"missing in the to specimen", 0, 4, Tlandtpsfailure::missing, "Missing values not allowed (row S4)"},
        {"missing in the from specimen", 4, 1, Tlandtpsfailure::missing, "Missing values not allowed (row S4)"},
        {"missing in another specimen", 0, 1, Tlandtpsfailure::none, ""},
        {"missing in another specimen, from a specimen", 2, 3, Tlandtpsfailure::none, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tlandtpsoptions o;
        o.from = c.from;
        o.to = c.to;
        o.factors = true;
        o.strains = true;
        const Tlandtps r = landtps(arr, o, {});
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.message, c.message);
        if (c.failure != Tlandtpsfailure::none) {
            EXPECT_TRUE(r.grid.x.empty());
            EXPECT_TRUE(r.strains.empty());
        } else {
            for (double e : r.grid.factor)
                EXPECT_TRUE(std::isfinite(e) && e > 0 && e < 100);
        }
    }

    struct Singular {
        const char *what;
        std::vector<double> from;
    };
    const Singular singular[] = {
        {"two from landmarks at one place", {0, 0, 1, 0, 1, 1, 0, 0}},
        {"all on one line", {0, 0, 1, 1, 2, 2, 3.5, 3.5}},
        {"two landmarks", {0, 0, 1, 0}},
    };
    for (const Singular &s : singular) {
        SCOPED_TRACE(s.what);
        std::vector<double> values = s.from;
        for (std::size_t i = 0; i < s.from.size(); ++i)
            values.push_back(s.from[i] + 0.1 * static_cast<double>(i));
        const int C = static_cast<int>(s.from.size());
        const Tlandtps r = landtps(selection(2, C, values), {1, 2}, {});
        EXPECT_EQ(r.failure, Tlandtpsfailure::singular);
        EXPECT_EQ(r.message, "Error in Gauss - singular matrix");
        EXPECT_TRUE(r.grid.x.empty());
    }
}

// Coordinates times 2^600 and 2^-600: the nodes scale with them, the
// factors and strains are the same.
TEST(Landtps, ScaledCoordinatesGiveTheSameFactorsAndStrains) {
    Tlandtpsoptions o;
    o.to = 2;
    o.gridlines = 6;
    o.factors = true;
    o.strains = true;
    const Tlandtps plain = landtps(selection(refrows, refcolumns, refdata), o, {});
    for (int e : {600, -600}) {
        SCOPED_TRACE(e);
        std::vector<double> scaled = refdata;
        for (double &v : scaled)
            if (isknown(v))
                v = std::ldexp(v, e);
        const Tlandtps r = landtps(selection(refrows, refcolumns, scaled), o, {});
        ASSERT_EQ(r.failure, Tlandtpsfailure::none);
        for (std::size_t i = 0; i < plain.grid.x.size(); ++i) {
            EXPECT_TRUE(near(r.grid.x[i], std::ldexp(plain.grid.x[i], e), 1e-12, std::ldexp(1e-12, e)));
            EXPECT_TRUE(near(r.grid.factor[i], plain.grid.factor[i], 1e-12, 0));
        }
        for (std::size_t i = 0; i < plain.strains.size(); ++i) {
            EXPECT_TRUE(near(r.strains[i].s1, plain.strains[i].s1, 1e-12, 0));
            EXPECT_TRUE(near(r.strains[i].s2, plain.strains[i].s2, 1e-12, 0));
        }
    }
}

} // namespace
