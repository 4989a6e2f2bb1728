// Map projections: UTM on four ellipsoids and RT90, against pyproj (PROJ's
// exact transverse Mercator) and a numpy transcription of the series, both
// in gen_geomap_reference.py (values in geomap_reference.inc); the series
// constants against exact rational arithmetic and their commonly printed
// values; the zone rules; RT90's rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "spatial/geomap.h"
#include "support/near.h"

using namespace geomap;

namespace {

struct Texactconstants {
    const char *routine;
    double k0A, invk0A, fwdlat1;
};
struct Tutmcase {
    const char *routine;
    double lat, lon, easting, northing;
    int zone;
    bool south;
};
struct Trt90case {
    double lat, lon, easting, northing;
    bool forward; // from lat, lon; else from easting, northing
};

#include "geomap_reference.inc"

const Tutmellipsoid &ellipsoidof(const char *routine) {
    using namespace geomapConstants;
    if (std::strcmp(routine, "ED50") == 0)
        return international1924;
    if (std::strcmp(routine, "NAD27") == 0)
        return clarke1866;
    if (std::strcmp(routine, "WGS84") == 0)
        return wgs84;
    return grs80;
}

void forward(const char *routine, double &first, double &second, int &zone) {
    if (std::strcmp(routine, "ED50") == 0)
        latLonToUtmED50(first, second, zone);
    else if (std::strcmp(routine, "NAD27") == 0)
        latLonToUtmNAD27(first, second, zone);
    else if (std::strcmp(routine, "WGS84") == 0)
        latLonToUtmWGS84(first, second, zone);
    else
        latLonToUtmNAD83(first, second, zone);
}

void inverse(const char *routine, double &first, double &second, int zone, bool south) {
    if (std::strcmp(routine, "ED50") == 0)
        utmToLatLonED50(first, second, zone, south);
    else if (std::strcmp(routine, "NAD27") == 0)
        utmToLatLonNAD27(first, second, zone, south);
    else if (std::strcmp(routine, "WGS84") == 0)
        utmToLatLonWGS84(first, second, zone, south);
    else
        utmToLatLonNAD83(first, second, zone, south);
}

// Metres on the ground between two positions a few metres apart at most.
double groundmetres(double lat1, double lon1, double lat2, double lon2) {
    const double m = 111195; // metres per degree of a great circle
    return std::hypot((lat1 - lat2) * m, (lon1 - lon2) * m * std::cos(lat1 * geomapConstants::degtorad));
}

} // namespace

// The stored numbers are derived from a and 1/f; k0 A-hat, its reciprocal
// and the first latitude coefficient as the exact rule gives them, and as
// the tables of these ellipsoids' series print them (rounded to about 16
// digits, hence 1e-12).
TEST(GeomapConstants, DerivedFromTheEllipsoids) {
    for (const Texactconstants &c : kExactConstants) {
        SCOPED_TRACE(c.routine);
        const Tutmellipsoid &e = ellipsoidof(c.routine);
        EXPECT_TRUE(near(e.k0A, c.k0A, 1e-14, 0));
        EXPECT_TRUE(near(e.invk0A, c.invk0A, 1e-14, 0));
        EXPECT_TRUE(near(e.fwdlat.c1, c.fwdlat1, 1e-13, 0));
    }
    struct Tprinted {
        const char *routine;
        double k0A, fwdlat1;
    };
    const Tprinted printed[] = {{"ED50", 6365107.438257557, -0.00337077907248728},
                                {"NAD27", 6364852.7292936025, -0.00339390290954628},
                                {"WGS84", 6364902.166165091, -0.00335655461980694},
                                {"NAD83", 6364902.166112741, -0.00335655463627847}};
    for (const Tprinted &p : printed) {
        SCOPED_TRACE(p.routine);
        EXPECT_TRUE(near(ellipsoidof(p.routine).k0A, p.k0A, 1e-12, 0));
        EXPECT_TRUE(near(ellipsoidof(p.routine).fwdlat.c1, p.fwdlat1, 1e-12, 0));
    }
    EXPECT_TRUE(near(geomapConstants::international1924.invk0A, 1.5710653900191654e-7, 1e-12, 0));
}

// Clenshaw's sums against the terms summed one by one.
TEST(GeomapSeries, ClenshawSumsTheSineSeries) {
    const double c[] = {0.3, -0.2, 0.05, 0.01};
    const seriesCoeffs4 s{c[0], c[1], c[2], c[3]};
    for (double theta : {-2.0, 0.0, 0.7, 1.9}) {
        double direct = 0;
        for (int k = 1; k <= 4; ++k)
            direct += c[k - 1] * std::sin(k * theta);
        EXPECT_NEAR(s.clenshawSin(theta), direct, 1e-15);
        for (double psi : {-0.4, 0.0, 0.25}) {
            double re = 0, im = 0;
            s.clenshawComplex(theta, psi, re, im);
            double dre = 0, dim = 0;
            for (int k = 1; k <= 4; ++k) {
                dre += c[k - 1] * std::sin(k * theta) * std::cosh(k * psi);
                dim += c[k - 1] * std::cos(k * theta) * std::sinh(k * psi);
            }
            EXPECT_NEAR(re, dre, 1e-14) << theta << " " << psi;
            EXPECT_NEAR(im, dim, 1e-14) << theta << " " << psi;
        }
    }
}

// Forward UTM: the fourth-order series agrees with PROJ to well under a
// millimetre, and with the numpy series to a micrometre; each routine picks
// the zone the script's rule gives.
TEST(GeomapUtm, ForwardAgreesWithPyprojAndTheSeries) {
    struct Tsource {
        const char *name;
        const Tutmcase *cases;
        std::size_t n;
        double tol;
    };
    for (const Tsource &s : {Tsource{"pyproj", kUtmForwardPyproj, std::size(kUtmForwardPyproj), 1e-3},
                             Tsource{"series", kUtmForwardSeries, std::size(kUtmForwardSeries), 1e-6}})
        for (std::size_t i = 0; i < s.n; ++i) {
            const Tutmcase &c = s.cases[i];
            double first = c.lat, second = c.lon;
            int zone = 0;
            forward(c.routine, first, second, zone);
            SCOPED_TRACE(std::string(s.name) + " " + c.routine + " " + std::to_string(c.lat) + " " +
                         std::to_string(c.lon));
            EXPECT_EQ(zone, c.zone);
            EXPECT_NEAR(first, c.easting, s.tol);
            EXPECT_NEAR(second, c.northing, s.tol);
        }
}

TEST(GeomapUtm, InverseAgreesWithPyprojAndTheSeries) {
    struct Tsource {
        const char *name;
        const Tutmcase *cases;
        std::size_t n;
        double tol; // degrees
    };
    for (const Tsource &s : {Tsource{"pyproj", kUtmInversePyproj, std::size(kUtmInversePyproj), 1e-9},
                             Tsource{"series", kUtmInverseSeries, std::size(kUtmInverseSeries), 1e-11}})
        for (std::size_t i = 0; i < s.n; ++i) {
            const Tutmcase &c = s.cases[i];
            double first = c.easting, second = c.northing;
            inverse(c.routine, first, second, c.zone, c.south);
            SCOPED_TRACE(std::string(s.name) + " " + c.routine + " " + std::to_string(c.easting) + " " +
                         std::to_string(c.northing));
            EXPECT_NEAR(first, c.lat, s.tol);
            EXPECT_NEAR(second, c.lon, s.tol);
        }
}

// The standard zones at their edges: zone k spans 6k - 186 <= lon < 6k - 180
// and zone 60 also takes 180 E itself, the same meridian as 180 W (the UTM
// grid has zones 1 to 60 only, zone 60 covering 174 E to 180 E).
TEST(GeomapUtm, StandardZonesAtTheirEdges) {
    const std::pair<double, int> cases[] = {{-180, 1}, {-174, 2}, {-0.001, 30}, {0, 31},
                                            {174, 60}, {179.999, 60}, {180, 60}};
    for (const char *routine : {"ED50", "NAD27", "WGS84", "NAD83"})
        for (auto [lon, want] : cases) {
            double first = 10, second = lon;
            int zone = 0;
            forward(routine, first, second, zone);
            EXPECT_EQ(zone, want) << routine << " " << lon;
            EXPECT_EQ(utmzone(10, lon, false, false), want) << lon;
        }
}

// Inverse after forward returns the position (each routine's own zone).
TEST(GeomapUtm, RoundTrip) {
    for (const char *routine : {"ED50", "NAD27", "WGS84", "NAD83"})
        for (auto [lat, lon] : {std::pair{60.0, 5.0}, {78.0, 8.0}, {-41.3, 174.8}, {0.0, -3.0}, {-0.001, 100.0}}) {
            double first = lat, second = lon;
            int zone = 0;
            forward(routine, first, second, zone);
            inverse(routine, first, second, zone, lat < 0);
            EXPECT_NEAR(first, lat, 1e-9) << routine << " " << lat << " " << lon;
            EXPECT_NEAR(second, lon, 1e-9) << routine << " " << lat << " " << lon;
        }
}

// The zones of the four routines: Norway for all but NAD27, Svalbard for
// ED50 and WGS84 only; strict limits fall back on the standard zone.
TEST(GeomapUtm, ZoneRules) {
    struct Tzonecase {
        double lat, lon;
        int ed50, nad27, wgs84, nad83;
    };
    const Tzonecase cases[] = {
        {60, 5, 32, 31, 32, 32},   // Norway
        {56, 5, 31, 31, 31, 31},   // on the Norway band's southern limit
        {60, 3, 31, 31, 31, 31},   // on its western limit
        {63.9, 11.9, 32, 32, 32, 32},
        {78, 8, 31, 32, 31, 32},   // Svalbard 0-9 E: 31 where the standard is 32
        {78, 10, 33, 32, 33, 32},  // 9-21 E
        {78, 20, 33, 34, 33, 34},
        {78, 22, 35, 34, 35, 34},  // 21-33 E
        {78, 32, 35, 36, 35, 36},
        {78, 34, 37, 36, 37, 36},  // 33-42 E
        {78, 9, 32, 32, 32, 32},   // on a band limit
        {72, 8, 32, 32, 32, 32},   // on the Svalbard latitude limits
        {84, 8, 32, 32, 32, 32},
        {-33.9, 18.4, 34, 34, 34, 34},
        {10, -180, 1, 1, 1, 1},
        {10, 179.9, 60, 60, 60, 60},
    };
    for (const Tzonecase &c : cases) {
        const int want[] = {c.ed50, c.nad27, c.wgs84, c.nad83};
        const char *routines[] = {"ED50", "NAD27", "WGS84", "NAD83"};
        for (int k = 0; k < 4; ++k) {
            double first = c.lat, second = c.lon;
            int zone = 0;
            forward(routines[k], first, second, zone);
            EXPECT_EQ(zone, want[k]) << routines[k] << " " << c.lat << " " << c.lon;
        }
    }
}

// Latitude 0 has no false northing, any southern latitude has it; on the
// central meridian the easting is 500000 exactly and the northing the scaled
// meridian distance (WGS84 at 45 N: 4984944.378 m times 0.9996, pyproj in
// the table above).
TEST(GeomapUtm, EquatorAndCentralMeridian) {
    double first = 0, second = 9;
    int zone = 0;
    latLonToUtmWGS84(first, second, zone);
    EXPECT_EQ(zone, 32);
    EXPECT_EQ(first, 500000);
    EXPECT_NEAR(second, 0, 1e-9);
    first = -1e-9, second = 9;
    latLonToUtmWGS84(first, second, zone);
    EXPECT_NEAR(second, 10000000, 0.001);
    EXPECT_LT(second, 10000000);
    first = 45, second = 3;
    latLonToUtmWGS84(first, second, zone);
    EXPECT_EQ(first, 500000);
    EXPECT_NEAR(second, 0.9996 * 4984944.378, 0.001);
}

// A longitude far beyond any zone gives no number rather than an overflow.
TEST(GeomapUtm, HugeLongitudeGivesNaN) {
    double first = 10, second = 1e300;
    int zone = 7;
    latLonToUtmED50(first, second, zone);
    EXPECT_TRUE(std::isnan(first));
    EXPECT_TRUE(std::isnan(second));
    EXPECT_EQ(zone, 0);
}

// RT90: within 1 cm of PROJ's exact projection near the central meridian
// (both ways), within 0.5 m forward in the far corners of the rectangle and
// 4 m back (the power series stops at l^5; at 55 N 25 E its inverse is off
// by 3.4 m); the numpy transcription of the same series to a micrometre.
TEST(GeomapRt90, AgreesWithPyprojAndTheSeries) {
    struct Tsource {
        const char *name;
        const Trt90case *cases;
        std::size_t n;
        double forwardtol, inversetol; // metres
    };
    const Tsource sources[] = {
        {"near pyproj", kRt90NearPyproj, std::size(kRt90NearPyproj), 0.01, 0.01},
        {"far pyproj", kRt90FarPyproj, std::size(kRt90FarPyproj), 0.5, 4},
        {"near series", kRt90NearSeries, std::size(kRt90NearSeries), 1e-6, 1e-6},
        {"far series", kRt90FarSeries, std::size(kRt90FarSeries), 1e-6, 1e-6},
    };
    for (const Tsource &s : sources)
        for (std::size_t i = 0; i < s.n; ++i) {
            const Trt90case &c = s.cases[i];
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(c.lat) + " " + std::to_string(c.lon));
            if (c.forward) {
                double first = c.lat, second = c.lon;
                latLonToRT90(first, second);
                EXPECT_NEAR(first, c.easting, s.forwardtol);
                EXPECT_NEAR(second, c.northing, s.forwardtol);
            } else {
                double first = c.easting, second = c.northing;
                rt90ToLatLon(first, second);
                EXPECT_LE(groundmetres(first, second, c.lat, c.lon), s.inversetol);
            }
        }
}

// The rectangle's limits belong to it; just outside, both results are 0.
TEST(GeomapRt90, Rectangle) {
    struct Tcase {
        double lat, lon;
        bool inside;
    };
    for (const Tcase &c : {Tcase{55, 15, true}, {70, 15, true}, {60, 10, true}, {60, 25, true},
                           {70.0001, 15, false}, {54.9999, 15, false}, {60, 9.9999, false},
                           {60, 25.0001, false}}) {
        double first = c.lat, second = c.lon;
        latLonToRT90(first, second);
        if (c.inside) {
            EXPECT_GT(first, 1000000) << c.lat << " " << c.lon;
            EXPECT_GT(second, 6000000) << c.lat << " " << c.lon;
        } else {
            EXPECT_EQ(first, 0) << c.lat << " " << c.lon;
            EXPECT_EQ(second, 0) << c.lat << " " << c.lon;
        }
    }
}
