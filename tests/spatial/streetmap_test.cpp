// The street map's geometry against pyproj's spherical Mercator (values from
// gen_streetmap_reference.py, run once, pasted below), and the overlays a
// selection gives in each "Data columns" mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "spatial/streetmap.h"

using namespace streetmap;

namespace {

// One known answer, used in both directions: the position must project to the pixel, and that
// pixel must lead back to the position. Pixels start at the map's north-west corner, x growing
// eastwards and y southwards, on a square of 256·2^zoom pixels a side; at zoom 1 the side is 512,
// so latitude 0, longitude 0 lies at (256, 256).
struct Tpixelcase {
    double lat, lon;
    int zoom;
    double x, y;
};

// lat, lon, zoom, pixel x, pixel y: gen_streetmap_reference.py (pyproj 3.4.1,
// +proj=merc +a=6378137 +b=6378137, metres scaled to 256·2^z pixels).
const Tpixelcase kPixels[] = {
    {48.85904, 2.294297, 2, 518.5260003556, 352.2745358283},
    {0.0, 0.0, 1, 256.0000000000, 256.0000000000},
    {-33.8688, 151.2093, 10, 241179.2520533333, 157310.5831664094},
    {64.1466, -21.9426, 18, 29464034.8910933323, 17834989.4453204609},
    {-85.05113, -180.0, 3, 0.0000000000, 2048.0000804661},
    {85.05113, 180.0, 5, 8192.0000000000, -0.0003218643},
    {45.5, -5.25, 5, 3976.5333333333, 2930.7060686151},
    {-1e-06, 179.999999, 18, 67108863.8135864884, 33554432.1864135116},
};

// A length on the ground and the radius it has on the map at that latitude. Mercator stretches
// lengths by 1/cos(latitude): one metre at 60° is drawn as long as two at the equator, which at
// zoom 18 is 2 · 67108864 / 40075017 = 3.349 pixels.
struct Tradiuscase {
    double metres, lat;
    int zoom;
    double pixels;
};

// metres, lat, zoom, radius in pixels: gen_streetmap_reference.py, the
// metres times pyproj's scale factor (get_factors().meridional_scale).
const Tradiuscase kRadii[] = {
    {1000.0, 0.0, 1, 0.0127760395965795},
    {50000.0, 45.5, 5, 14.5822465164313},
    {1.0, 60.0, 18, 3.3491621243065},
    {2500.0, -33.8688, 10, 19.6953124900547},
};

TEST(StreetMapGeometry, PixelsAgreeWithPyproj) {
    for (const Tpixelcase &c : kPixels) {
        SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon << " at zoom " << c.zoom);
        const Tpoint p = topixel(c.lat, c.lon, c.zoom);
        // pyproj works in metres of about 2e7: 1e-9 m relative, which is
        // 1e-9 of the world's pixels.
        const double tol = 1e-9 * worldsize(c.zoom);
        // The tolerance grows with the map: about 1e-6 pixels at zoom 2 and 0.067 at zoom 18. The
        // 85.05113° row at zoom 5 allows 8e-6, so a clamp at the exact edge, giving y = 0 instead
        // of -0.00032, would fail here.
        EXPECT_NEAR(p.x, c.x, tol);
        EXPECT_NEAR(p.y, c.y, tol);
        double lat = 0, lon = 0;
        // The way back starts from the computed pixel, not the table's, so this checks that the
        // two functions undo each other; its tolerance is in degrees.
        tolatlon(p, c.zoom, lat, lon);
        EXPECT_NEAR(lat, c.lat, 1e-9);
        EXPECT_NEAR(lon, c.lon, 1e-9);
    }
}

TEST(StreetMapGeometry, LatitudesBeyondTheEdgeAreClampedToIt) {
    for (int z : {1, 7}) {
        // Exact equality is right here: a clamped latitude goes through the same arithmetic as the
        // limit itself. Unclamped, the projection would run off towards infinity at the poles.
        EXPECT_EQ(topixel(89.9, 10, z).y, topixel(maxlatitude, 10, z).y);
        EXPECT_EQ(topixel(-90, 10, z).y, topixel(-maxlatitude, 10, z).y);
        // 85.05113° is the edge arctan(sinh π) = 85.0511287798...° rounded,
        // 4e-8 of the world's side away from it.
        EXPECT_NEAR(topixel(90, 10, z).y, 0, 1e-7 * worldsize(z));
        EXPECT_NEAR(topixel(-90, 10, z).y, worldsize(z), 1e-7 * worldsize(z));
    }
}

// The tolerance is relative to each radius, as the radii run from about 0.013 to 20 pixels.
TEST(StreetMapGeometry, CircleRadiiAgreeWithPyprojsScaleFactor) {
    for (const Tradiuscase &c : kRadii)
        EXPECT_NEAR(radiuspixels(c.metres, c.lat, c.zoom), c.pixels, 1e-9 * c.pixels) << c.metres << " m at " << c.lat;
}

TEST(StreetMapGeometry, ValidPositions) {
    struct Tcase {
        double lat, lon;
        bool valid;
    };
    // The limits themselves are valid, so 90° passes although it lies beyond the map's edge;
    // topixel then clamps it. A missing value, a NaN or an infinity in either coordinate makes the
    // position invalid.
    const Tcase cases[] = {{90, 180, true},        {-90, -180, true},     {90.0001, 0, false},
                           {0, -180.0001, false}, {MISSING, 0, false},   {0, MISSING, false},
                           {NAN, 0, false},        {0, INFINITY, false}, {48.8, 2.3, true}};
    for (const Tcase &c : cases)
        EXPECT_EQ(validposition(c.lat, c.lon), c.valid) << c.lat << ", " << c.lon;
}

// A selection of rows (lat, lon[, size...]) with names r1.., symbols, colours
// 0xFF000000 + row and the given first group column (all 1 without one).
Tmyarray selection(const std::vector<std::vector<double>> &rows, std::vector<int> groups = {},
                   std::vector<std::string> symbols = {}) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    // The first row sets the column count, so there must be at least one row and none may be
    // shorter than it.
    a.numcolumns = static_cast<int>(rows[0].size());
    // Rows and columns count from 1 in these arrays, hence the extra element; index 0 is left
    // unset.
    a.arr.setlength(a.numrows + 1, a.numcolumns + 1);
    a.rowcolors.setlength(a.numrows + 1);
    a.group1nums.setlength(a.numrows + 1);
    // Groups or symbols, when given, need one entry per row, since the loop below reads them by
    // row.
    if (groups.empty())
        groups.assign(rows.size(), 1);
    if (symbols.empty())
        symbols.assign(rows.size(), "Dot");
    a.numgroups1 = 0;
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        a.rownames.push_back("r" + std::to_string(i));
        a.rowsymbols.push_back(symbols[static_cast<std::size_t>(i - 1)]);
        // The colour carries the row number, so a test can tell which row an overlay took its
        // colour from: row 7 gives 0xFF000007.
        a.rowcolors[i] = 0xFF000000u + static_cast<uint32_t>(i);
        a.group1nums[i] = groups[static_cast<std::size_t>(i - 1)];
        // The highest group number, not the count of distinct ones: groups {1, 1, 2} give 2.
        a.numgroups1 = std::max(a.numgroups1, a.group1nums[i]);
    }
    return a;
}

TEST(StreetMapOverlays, PointsGiveMarkersCirclesOrNothingByColumnCount) {
    // Row 2 has no latitude, row 4 a longitude out of range: both skipped.
    const Tmyarray two = selection({{45, -5}, {MISSING, 1}, {46, -4}, {47, 181}}, {}, {"Star", "Dot", "Image 3", "O"});
    Toverlays o = buildoverlays(two, Tmapmode::points, Tpointcolour::red);
    ASSERT_EQ(o.markers.size(), 2u);
    EXPECT_TRUE(o.circles.empty() && o.polygons.empty() && o.lines.empty());
    EXPECT_EQ(o.markers[0].title, "r1");
    EXPECT_EQ(o.markers[0].symbol, "Star");
    EXPECT_EQ(o.markers[0].colour, 0xFFFF0000u);
    EXPECT_EQ(o.markers[0].lat, 45);
    EXPECT_EQ(o.markers[0].lon, -5);
    // Skipped rows leave no gap in the markers, and the title still names the source row: the
    // second marker is row 3.
    EXPECT_EQ(o.markers[1].title, "r3");
    EXPECT_EQ(o.markers[1].symbol, "Dot") << "a user image has no marker icon";

    const Tmyarray three = selection({{45, -5, 12.3456}, {46, -4, MISSING}, {MISSING, -4, 3}, {44, -3, -2}});
    o = buildoverlays(three, Tmapmode::points, Tpointcolour::black);
    EXPECT_TRUE(o.markers.empty());
    ASSERT_EQ(o.circles.size(), 3u);
    EXPECT_EQ(o.circles[0].metres, 12345) << "trunc(1000·size)";
    // The row's own colour, although black was asked for: black would be 0xFF000000.
    EXPECT_EQ(o.circles[0].colour, 0xFF000001u);
    EXPECT_EQ(o.circles[0].label, "r1");
    EXPECT_EQ(o.circles[1].metres, 1) << "a missing size";
    EXPECT_EQ(o.circles[1].label, "r2");
    // This circle is row 4, as row 3 has no latitude.
    EXPECT_EQ(o.circles[2].metres, 0) << "a negative size draws no area";

    // Both rows have valid positions, so it is the fourth column alone that leaves the map empty.
    const Tmyarray four = selection({{45, -5, 1, 1}, {46, -4, 2, 2}});
    o = buildoverlays(four, Tmapmode::points, Tpointcolour::black);
    EXPECT_TRUE(o.markers.empty() && o.circles.empty());

    const Tmyarray one = selection({{45}, {46}});
    o = buildoverlays(one, Tmapmode::lines, Tpointcolour::black);
    EXPECT_TRUE(o.lines.empty());
}

TEST(StreetMapOverlays, PolygonsNeedThreePositionedRowsPerGroup) {
    // Group 1: three positioned rows (one missing between) -> a triangle in
    // row order; group 2: two rows -> none; group 3: four rows.
    const Tmyarray a = selection({{1, 1}, {2, 2}, {MISSING, 0}, {3, 1}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9},
                                  {10, 10}},
                                 {1, 1, 1, 1, 2, 2, 3, 3, 3, 3});
    const Toverlays o = buildoverlays(a, Tmapmode::polygons, Tpointcolour::blue);
    ASSERT_EQ(o.polygons.size(), 2u);
    const Tpath &t = o.polygons[0];
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.points[0].lat, 1);
    EXPECT_EQ(t.points[1].lat, 2);
    EXPECT_EQ(t.points[2].lat, 3);
    EXPECT_EQ(t.colour, 0xFF000001u);
    EXPECT_EQ(t.width, borderwidth);
    // Group 2 leaves no empty entry behind, so the second polygon is group 3, rows 7 to 10.
    EXPECT_EQ(o.polygons[1].points.size(), 4u);
    EXPECT_EQ(o.polygons[1].colour, 0xFF000007u) << "the colour of the group's first row";

    // The first row of a group without a position gives no colour either.
    const Tmyarray b = selection({{MISSING, 1}, {1, 1}, {2, 2}, {3, 3}});
    const Toverlays ob = buildoverlays(b, Tmapmode::polygons, Tpointcolour::black);
    ASSERT_EQ(ob.polygons.size(), 1u);
    // Row 1 is skipped, so row 2 is the first to count; the three rows left are just enough for a
    // polygon.
    EXPECT_EQ(ob.polygons[0].colour, 0xFF000002u);
}

TEST(StreetMapOverlays, LinesPerGroupWithTheirWidths) {
    struct Tcase {
        const char *what;
        std::vector<std::vector<double>> rows;
        std::vector<int> groups;
        std::vector<std::size_t> points; // per line
        std::vector<int> widths;
    };
    // Widths are whole pixels from 1 to 100: 4.9 is cut to 4, -3 raised to 1 and 1e9 lowered to
    // 100. Without a usable size the width is 2, as for the second group of the three-column case,
    // whose first row has none; the 7 in its next row is not used instead.
    const Tcase cases[] = {
        {"a group of two is a line, a group of one a line of one point", {{1, 1}, {2, 2}, {3, 3}}, {1, 1, 2}, {2, 1},
         {2, 2}},
        {"the width is the first row's size with three columns", {{1, 1, 4.9}, {2, 2, 1}, {3, 3, MISSING}, {4, 4, 7}},
         {1, 1, 2, 2}, {2, 2}, {4, 2}},
        {"no width from a fourth column", {{1, 1, 5, 5}, {2, 2, 5, 5}}, {1, 1}, {2}, {2}},
        {"a group without positions draws nothing", {{MISSING, 1}, {2, 2}}, {1, 2}, {1}, {2}},
        {"stray sizes are kept drawable", {{1, 1, -3}, {2, 2, 1e9}}, {1, 2}, {1, 1}, {1, 100}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        const Toverlays o = buildoverlays(selection(c.rows, c.groups), Tmapmode::lines, Tpointcolour::green);
        // The count has to match before the loop, which indexes the expected points and widths by
        // line.
        ASSERT_EQ(o.lines.size(), c.points.size());
        for (std::size_t k = 0; k < o.lines.size(); ++k) {
            EXPECT_EQ(o.lines[k].points.size(), c.points[k]);
            EXPECT_EQ(o.lines[k].width, c.widths[k]);
        }
    }
    // Without a group column every positioned row is on one line.
    const Toverlays all = buildoverlays(selection({{1, 1}, {2, 2}, {3, 3}}), Tmapmode::lines, Tpointcolour::black);
    ASSERT_EQ(all.lines.size(), 1u);
    EXPECT_EQ(all.lines[0].points.size(), 3u);
    EXPECT_EQ(all.lines[0].colour, 0xFF000001u);
}

TEST(StreetMapOverlays, ThePointColourOnlyChangesMarkers) {
    const Tmyarray a = selection({{1, 1}, {2, 2}});
    const Toverlays black = buildoverlays(a, Tmapmode::lines, Tpointcolour::black);
    const Toverlays green = buildoverlays(a, Tmapmode::lines, Tpointcolour::green);
    ASSERT_EQ(black.lines.size(), 1u);
    ASSERT_EQ(green.lines.size(), 1u);
    // Both lines keep the colour of row 1, whatever point colour is chosen.
    EXPECT_EQ(black.lines[0].colour, green.lines[0].colour);
    // Alpha, red, green and blue bytes, in the order of the choices below; green is the darker
    // 0x008000, not 0x00FF00. Row 1's own colour, 0xFF000001, differs from all four, so a marker
    // that kept it would fail even for black.
    const TAlphaColor expected[] = {0xFF000000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF008000u};
    const Tpointcolour colours[] = {Tpointcolour::black, Tpointcolour::red, Tpointcolour::blue, Tpointcolour::green};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(buildoverlays(a, Tmapmode::points, colours[k]).markers[0].colour, expected[k]);
}

} // namespace
