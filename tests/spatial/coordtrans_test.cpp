// The coordinate formats of the transformation window: reading a row,
// writing its cells, the signed minutes and seconds that read back to the
// value written, rows that name no position. Grid numbers from pyproj as in
// gen_geomap_reference.py.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "platform/numformat.h"
#include "spatial/coordtrans.h"

namespace {

using Tcells = std::vector<std::string>;

class CoordtransTest : public ::testing::Test {
  protected:
    void SetUp() override { setdecimalseparator('.'); }
    void TearDown() override { setdecimalseparator('.'); }
};

// The numbers of written cells, as the sheet would read them back.
std::vector<double> numbers(const Tcells &cells) {
    std::vector<double> v;
    for (const std::string &c : cells) {
        double x = 0;
        EXPECT_TRUE(trystrtofloat(c, x)) << c;
        v.push_back(x);
    }
    return v;
}

} // namespace

TEST_F(CoordtransTest, FormatTable) {
    const char *texts[] = {"Decimal degrees (WGS84)", "Deg/decimal mins (WGS84)", "Deg/min/sec (WGS84)",
                           "UTM-ED50 (Intl 1924)",    "UTM-WGS84 (WGS84)",        "UTM-NAD27 (Clarke 1866)",
                           "UTM-NAD83 (GRS80)",       "Sweden (RT90)"};
    const int columns[] = {2, 4, 6, 3, 3, 3, 3, 2};
    ASSERT_EQ(coordformats().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_STREQ(coordformats()[i].listtext, texts[i]);
        EXPECT_EQ(coordformats()[i].columns, columns[i]);
        EXPECT_EQ(static_cast<std::size_t>(coordformats()[i].format), i);
    }
}

// Degrees and minutes: the integer part, then the rest in minutes (and
// seconds) with the value's sign, so a negative value reads back as itself.
TEST_F(CoordtransTest, DegreesMinutesSecondsAreWrittenWithTheirSign) {
    struct Tcase {
        double lat, lon;
        Tcells dm, dms;
    };
    const Tcase cases[] = {
        {59.5, 18.25, {"59", "30", "18", "15"}, {"59", "30", "0", "18", "15", "0"}},
        {-10.5, -0.5, {"-10", "-30", "0", "-30"}, {"-10", "-30", "0", "0", "-30", "0"}},
        {-10.5125, 0, {"-10", "-30.75", "0", "0"}, {"-10", "-30", "-45", "0", "0", "0"}},
        {-0.001, 179.999, {"0", "-0.06", "179", "59.94"}, {"0", "0", "-3.6", "179", "59", "56.4"}},
    };
    for (const Tcase &c : cases) {
        const Tcells dm = writeposition(Tcoordformat::degmin, c.lat, c.lon);
        const Tcells dms = writeposition(Tcoordformat::degminsec, c.lat, c.lon);
        EXPECT_EQ(dm, c.dm) << c.lat << " " << c.lon;
        EXPECT_EQ(dms, c.dms) << c.lat << " " << c.lon;
        // Read back through the input rule.
        for (auto [f, cells] : {std::pair{Tcoordformat::degmin, dm}, {Tcoordformat::degminsec, dms}}) {
            double lat = 0, lon = 0;
            ASSERT_TRUE(readposition(f, numbers(cells), lat, lon));
            EXPECT_NEAR(lat, c.lat, 1e-9) << c.lat;
            EXPECT_NEAR(lon, c.lon, 1e-9) << c.lon;
        }
    }
}

// Decimal degrees to 9 significant digits; the same format on both sides
// rewrites the numbers; the locale's separator.
TEST_F(CoordtransTest, DecimalDegrees) {
    const std::vector<double> row = {59.123456789123, -0.000012345678912};
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::decimaldegrees, row),
              (Tcells{"59.1234568", "-1.23456789E-05"}));
    setdecimalseparator(',');
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::degmin, std::vector<double>{59.5, 18.2}),
              (Tcells{"59", "30", "18", "12"}));
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::decimaldegrees,
                              std::vector<double>{59.5, 18.25}),
              (Tcells{"59,5", "18,25"}));
}

// A fraction that rounds to a whole 60 in its cell carries into the unit
// above: 18.2 degrees is 18 deg 12 min 0 sec (the unrounded seconds are
// 59.99999999997), 10.99999999 degrees is 11 deg 0 min, and the carry keeps
// the value's sign.
TEST_F(CoordtransTest, RoundedSixtyCarries) {
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::degminsec, std::vector<double>{18.2, -18.2}),
              (Tcells{"18", "12", "0", "-18", "-12", "0"}));
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::degmin,
                              std::vector<double>{10.99999999, -10.99999999}),
              (Tcells{"11", "0", "-11", "0"}));
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::degminsec,
                              std::vector<double>{10.9999999999, -0.9999999999}),
              (Tcells{"11", "0", "0", "-1", "0", "0"}));
}

// UTM targets take the zone anew by their own rules (pyproj:
// Proj("+proj=utm +zone=32 +ellps=WGS84")(5, 60) = 276979.926401, 6658157.202407;
// zone 31 clrk66: 611548.378604, 6652890.936680); a UTM source is read with
// its zone, negative south (zone 33 south intl at 500000, 6200000:
// -34.34076777180445, 15).
TEST_F(CoordtransTest, UtmCells) {
    const std::vector<double> p = {60, 5};
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::utmWGS84, p),
              (Tcells{"276979.93", "6658157.20", "32N"}));
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::utmNAD27, p),
              (Tcells{"611548.38", "6652890.94", "31N"}));
    EXPECT_EQ(convertposition(Tcoordformat::utmED50, Tcoordformat::decimaldegrees,
                              std::vector<double>{500000, 6200000, -33}),
              (Tcells{"-34.3407678", "15"}));
    // The zone's integer part, toward zero.
    EXPECT_EQ(convertposition(Tcoordformat::utmED50, Tcoordformat::decimaldegrees,
                              std::vector<double>{500000, 6200000, -33.9}),
              (Tcells{"-34.3407678", "15"}));
    // Back to a southern UTM: the hemisphere letter and false northing.
    EXPECT_EQ(convertposition(Tcoordformat::utmED50, Tcoordformat::utmED50, std::vector<double>{500000, 6200000, -33}),
              (Tcells{"500000.00", "6200000.00", "33S"}));
}

// UTM cells outside the projection's domain name no position, though the
// series would turn them into one (zone 32 WGS84, as PROJ 9.1 does through
// sf::sf_project("+proj=utm +zone=32 +datum=WGS84", "+proj=longlat"): a
// northing of 3e7 gives 89.9 S, 1e9 gives 1.84 N, an easting of 1e7 at
// northing 5e6 gives 17.58 N 80.35 E, 71 degrees from the zone). By hand:
// the pole lies k0 A pi/2 = 9997964.94 m from the false northing on WGS84
// (k0 A = 6364902.166165 m from a = 6378137, 1/f = 298.257223563), on every
// easting; eastings reach 1500 km either side of the false easting. Inside,
// at the limits, the rows convert to PROJ's positions (same call; the
// southern one with "+south", the last "+proj=utm +zone=33 +ellps=intl").
TEST_F(CoordtransTest, UtmCellsOutsideTheProjectionsDomain) {
    // Off the domain on every ellipsoid, and just off it on WGS84.
    const std::vector<double> outside[] = {
        {500000, 3e7, 32},  {500000, 1e9, 32},      {1e8, 0, 32},       {1e7, 5e6, 32},
        {2000001, 5e6, 32}, {-1000001, 5e6, 32},    {500000, -1e300, 32},
    };
    for (const std::vector<double> &row : outside)
        for (Tcoordformat from : {Tcoordformat::utmWGS84, Tcoordformat::utmED50, Tcoordformat::utmNAD27,
                                  Tcoordformat::utmNAD83})
            EXPECT_EQ(convertposition(from, Tcoordformat::decimaldegrees, row), (Tcells{"", ""}))
                << row[0] << " " << row[1] << " " << row[2] << " " << static_cast<int>(from);
    const std::vector<double> pastapole[] = {
        {500000, 9997966, 32}, {500000, -9997966, 32}, {500000, 2034, -32}, {500000, 19997966, -32}};
    for (const std::vector<double> &row : pastapole)
        EXPECT_EQ(convertposition(Tcoordformat::utmWGS84, Tcoordformat::decimaldegrees, row), (Tcells{"", ""}))
            << row[0] << " " << row[1] << " " << row[2];
    struct Tinside {
        Tcoordformat from;
        std::vector<double> row;
        double lat, lon;
    } inside[] = {
        {Tcoordformat::utmWGS84, {2e6, 5e6, 32}, 43.6153984756916, 27.57844163822319},
        {Tcoordformat::utmWGS84, {-1e6, 5e6, 32}, 43.6153984756916, -9.57844163822319},
        {Tcoordformat::utmWGS84, {500000, 9997964, 32}, 89.9999915537224, 9},
        {Tcoordformat::utmWGS84, {500000, 2036, -32}, -89.9999915537224, 9},
        {Tcoordformat::utmED50, {2e6, 8e6, 33}, 67.8147515474001, 52.596394866698},
    };
    for (const Tinside &t : inside) {
        const std::vector<double> got = numbers(convertposition(t.from, Tcoordformat::decimaldegrees, t.row));
        ASSERT_EQ(got.size(), 2u) << t.row[0] << " " << t.row[1];
        EXPECT_NEAR(got[0], t.lat, 1e-7) << t.row[0] << " " << t.row[1];
        EXPECT_NEAR(got[1], t.lon, 1e-7) << t.row[0] << " " << t.row[1];
    }
}

// 180 E is in zone 60 (there is no zone 61), and the row written reads back.
TEST_F(CoordtransTest, LongitudeOneHundredEightyIsInZoneSixty) {
    const Tcells utm =
        convertposition(Tcoordformat::decimaldegrees, Tcoordformat::utmWGS84, std::vector<double>{-41, 180});
    ASSERT_EQ(utm.size(), 3u);
    EXPECT_EQ(utm[2], "60S");
    const std::vector<double> row = {numbers({utm[0]})[0], numbers({utm[1]})[0], -60};
    const std::vector<double> back = numbers(convertposition(Tcoordformat::utmWGS84, Tcoordformat::decimaldegrees, row));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NEAR(back[0], -41, 1e-6);
    EXPECT_NEAR(back[1], 180, 1e-6);
}

// Svalbard: ED50 has its own zone there, NAD83 none (pyproj zone 31 intl
// (8, 78) = 615920.665434, 8663571.944393; zone 32 GRS80 = 476791.261921,
// 8658567.699772).
TEST_F(CoordtransTest, SvalbardChangesZoneFromEd50ToNad83) {
    EXPECT_EQ(convertposition(Tcoordformat::utmED50, Tcoordformat::utmNAD83,
                              std::vector<double>{615920.66543386783, 8663571.9443934597, 31}),
              (Tcells{"476791.26", "8658567.70", "32N"}));
}

// RT90 (pyproj tmerc on Bessel: (18.0686, 59.3293) = 1628638.224695,
// 6580847.456659); outside Sweden's rectangle 0.00, 0.00.
TEST_F(CoordtransTest, Rt90Cells) {
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::rt90, std::vector<double>{59.3293, 18.0686}),
              (Tcells{"1628638.22", "6580847.46"}));
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::rt90, std::vector<double>{70.0001, 18}),
              (Tcells{"0.00", "0.00"}));
}

// A row with a missing cell, a zone outside 1..60, a latitude beyond the
// poles or a longitude beyond the date line names no position: its target
// cells stay empty, and no UTM zone 0 or 61-91 is written. UTM cells outside
// the projection's domain likewise (eastings 4.5e6 m and 3.5e6 m from the
// central meridian, a northing of 2e7 m 1e7 m beyond the pole, an easting of
// 1e300).
TEST_F(CoordtransTest, RowsWithoutAPosition) {
    struct Tcase {
        Tcoordformat from;
        std::vector<double> cells;
    };
    const Tcase empty[] = {
        {Tcoordformat::decimaldegrees, {MISSING, 5}},
        {Tcoordformat::degmin, {60, 0, 5, MISSING}},
        {Tcoordformat::degminsec, {60, 0, MISSING, 5, 0, 0}},
        {Tcoordformat::rt90, {1628638, MISSING}},
        {Tcoordformat::utmWGS84, {500000, 6650000, MISSING}},
        {Tcoordformat::utmWGS84, {500000, 6650000, 0}},
        {Tcoordformat::utmWGS84, {500000, 6650000, 0.7}},
        {Tcoordformat::utmWGS84, {500000, 6650000, 61}},
        {Tcoordformat::utmNAD27, {500000, 6650000, -61}},
        {Tcoordformat::decimaldegrees, {90.5, 5}},
        {Tcoordformat::decimaldegrees, {-91, 5}},
        {Tcoordformat::degmin, {89, 70, 5, 0}},
        {Tcoordformat::degminsec, {-90, 0, -1, 5, 0, 0}},
        {Tcoordformat::decimaldegrees, {10, 181}},
        {Tcoordformat::decimaldegrees, {10, -180.5}},
        {Tcoordformat::decimaldegrees, {10, 1e300}},
        {Tcoordformat::degmin, {10, 0, 179, 61}},
        {Tcoordformat::utmWGS84, {5e6, 6650000, 60}},
        {Tcoordformat::utmWGS84, {500000, 2e7, 32}},
        {Tcoordformat::utmED50, {-3e6, 1e6, 1}},
        {Tcoordformat::utmED50, {1e300, 6650000, 32}},
    };
    for (const Tcase &c : empty)
        for (const Tcoordformatrow &to : coordformats())
            EXPECT_EQ(convertposition(c.from, to.format, c.cells),
                      Tcells(static_cast<std::size_t>(to.columns)))
                << static_cast<int>(c.from) << " to " << to.listtext;
    // The poles and the date line are positions.
    for (double lat : {90.0, -90.0})
        EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::degmin, std::vector<double>{lat, 5})[0],
                  lat > 0 ? "90" : "-90");
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::utmWGS84, std::vector<double>{10, -180})[2],
              "1N");
    // Past it by the rounding of a written centimetre, on it; by 1e-5, off.
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::decimaldegrees,
                              std::vector<double>{10, 180.0000005}),
              (Tcells{"10", "180"}));
    EXPECT_EQ(convertposition(Tcoordformat::decimaldegrees, Tcoordformat::decimaldegrees,
                              std::vector<double>{10, -180.00001}),
              (Tcells{"", ""}));
    // The limits of the zone range are zones.
    for (double z : {1.0, 60.0, -60.0, 60.9})
        EXPECT_NE(convertposition(Tcoordformat::utmWGS84, Tcoordformat::decimaldegrees,
                                  std::vector<double>{500000, 6650000, z})[0],
                  "")
            << z;
    // A position given as no number is written "NA".
    EXPECT_EQ(writeposition(Tcoordformat::utmED50, 10, std::nan("")), (Tcells{"NA", "NA", "NA"}));
}
