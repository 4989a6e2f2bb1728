// Map projections of geographic coordinates: the Universal Transverse
// Mercator grid (UTM) on four reference ellipsoids and the Swedish national
// grid RT90 on the Bessel 1841 ellipsoid. Plain routines without state or
// widgets.
//
// Conventions: latitude and longitude in decimal degrees, north and east
// positive; grid coordinates in metres. Every conversion works in place on
// its two variables. Each routine projects on its own ellipsoid only, with
// no datum shift: a latitude and longitude are the same numbers whichever
// ellipsoid they are taken to refer to, so a position moved between the
// datums by these routines can be off by some 100 m from a true datum
// transformation.
//
// UTM: the transverse Mercator projection by Krüger's series to fourth
// order in the third flattening n, summed by Clenshaw's recurrence
// (Krüger 1912; as set out by Karney 2011, J. Geodesy 85:475). Within a
// zone (3 degrees of the central meridian) the fourth order is good to well
// below a millimetre. Scale 0.9996 on the central meridian, false easting
// 500000 m, false northing 10000000 m south of the equator.
//
// RT90: the classical Gauss-Krüger power series, truncated after the l^4
// terms of the northing and the l^5 terms of the easting, about the
// meridian 15 deg 48' 29.8" E with scale 1 and false easting 1500000 m. The
// truncation costs under a centimetre within 3 degrees of that meridian and
// more towards the far corners of Sweden's rectangle: 0.4 m forward and
// 3.4 m back at 55 N 25 E. Positions outside 55-70 N, 10-25 E are not
// converted.
#pragma once

namespace geomap {

// The coefficients of the terms of order 1 to 4 of a trigonometric series.
struct seriesCoeffs4 {
    double c1, c2, c3, c4;

    // sum_{k=1..4} c_k sin k theta, by Clenshaw's recurrence:
    // b_k = c_k + 2 cos theta b_{k+1} - b_{k+2} (b_5 = b_6 = 0), sum b_1 sin theta.
    double clenshawSin(double theta) const;
    // The real and imaginary parts of sum_{k=1..4} c_k sin k(theta + i psi),
    // by the same recurrence in complex numbers (cosh and sinh by mycosh and
    // mysinh).
    void clenshawComplex(double theta, double psi, double &re, double &im) const;
};

// The stored numbers of one ellipsoid's UTM routines, all derived from its
// semi-major axis a and inverse flattening 1/f through the third flattening
// n = f/(2 - f).
struct Tutmellipsoid {
    double k0A;        // k0 times the rectifying radius a/(1 + n) (1 + n^2/4 + n^4/64)
    double invk0A;     // 1/k0A, which the inverse routines multiply by
    seriesCoeffs4 fwdlat;    // geodetic phi to conformal chi: chi = phi + sum c_k sin 2k phi
    seriesCoeffs4 fwdkruger; // Krüger's alpha
    seriesCoeffs4 invlat;    // conformal chi to geodetic phi: phi = chi + sum c_k sin 2k chi
    seriesCoeffs4 invkruger; // Krüger's beta
};

// The series of an ellipsoid from a (m) and 1/f, as the constants below are
// made (exposed so the tests can derive other ellipsoids' numbers the same way).
constexpr Tutmellipsoid utmellipsoid(double a, double invf) {
    const double k0 = 0.9996;
    const double f = 1 / invf, n = f / (2 - f);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n;
    const double k0A = k0 * a / (1 + n) * (1 + n2 / 4 + n4 / 64);
    return {k0A,
            1 / k0A,
            {-2 * n + 2 * n2 / 3 + 4 * n3 / 3 - 82 * n4 / 45, 5 * n2 / 3 - 16 * n3 / 15 - 13 * n4 / 9,
             -26 * n3 / 15 + 34 * n4 / 21, 1237 * n4 / 630},
            {n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180, 13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440,
             61 * n3 / 240 - 103 * n4 / 140, 49561 * n4 / 161280},
            {2 * n - 2 * n2 / 3 - 2 * n3 + 116 * n4 / 45, 7 * n2 / 3 - 8 * n3 / 5 - 227 * n4 / 45,
             56 * n3 / 15 - 136 * n4 / 35, 4279 * n4 / 630},
            {n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360, n2 / 48 + n3 / 15 - 437 * n4 / 1440,
             17 * n3 / 480 - 37 * n4 / 840, 4397 * n4 / 161280}};
}

namespace geomapConstants {
inline constexpr double sixth = 1.0 / 6;
inline constexpr double twentyfourth = 1.0 / 24;
inline constexpr double onehundredtwentieth = 1.0 / 120;
inline constexpr double radtodeg = 57.29577951308232;
inline constexpr double degtorad = 0.017453292519943295;

// UTM scale on the central meridian, false easting, southern false northing.
inline constexpr double k0 = 0.9996;
inline constexpr double falseeasting = 500000;
inline constexpr double southfalsenorthing = 10000000;

inline constexpr Tutmellipsoid international1924 = utmellipsoid(6378388, 297);   // ED50
inline constexpr Tutmellipsoid clarke1866 = utmellipsoid(6378206.4, 294.9786982); // NAD27
inline constexpr Tutmellipsoid wgs84 = utmellipsoid(6378137, 298.257223563);      // WGS84
inline constexpr Tutmellipsoid grs80 = utmellipsoid(6378137, 298.257222101);      // NAD83

// RT90 on the Bessel 1841 ellipsoid.
inline constexpr double rt90centralmeridian = 15.808277777777779; // 15 deg 48' 29.8" E
inline constexpr double rt90falseeasting = 1500000;
inline constexpr double rt90c = 6398786.84789116;            // polar radius of curvature a^2/b (m)
inline constexpr double rt90ep2 = 0.00671921874158154;       // second eccentricity squared
inline constexpr double rt90K = 111120.619607403;            // meridian arc: metres per degree
inline constexpr double rt90B1 = 15988.6165685108, rt90B2 = 33.4598159509944, rt90B3 = 0.0871254230857056,
                        rt90B4 = 0.000237760430025504;       // meridian arc terms (m)
inline constexpr double rt90invK = 8.999229877704703e-06;    // degrees per metre along the meridian
inline constexpr double rt90F1 = 0.00251126583988562, rt90F2 = 7.3575728939209e-06,
                        rt90F3 = 2.95217897705328e-08;       // footpoint latitude terms (radians)
} // namespace geomapConstants

// arctan(p/q), plus pi when q < 0.
double utmarctan2(double p, double q);
// (e^x - e^-x)/2, and 0 when |x| <= 1e-12.
double mysinh(double x);
// (e^x + e^-x)/2, and 1 when |x| <= 1e-12.
double mycosh(double x);

// The UTM zone of a position by one routine's rules, tested in this order
// with strict comparisons: Norway (56 < lat < 64, 3 < lon < 12: zone 32),
// then Svalbard (72 < lat < 84: zones 31, 33, 35, 37 for lon in 0-9, 9-21,
// 21-33, 33-42), else the integer part of (lon + 186) times 1/6, with 180 E
// in zone 60 (the eastern edge of that zone, not a zone 61). A longitude
// whose zone number does not fit an int (or is not finite) gives 0.
int utmzone(double lat, double lon, bool norway, bool svalbard);

// Forward UTM: first = latitude, second = longitude (degrees) on entry;
// first = easting, second = northing (m) and the zone on return. Each
// routine takes the zone by its own rules: ED50 and WGS84 with the Norway
// and Svalbard exceptions, NAD83 with Norway only, NAD27 from the
// longitude alone. A latitude below 0 takes the southern false northing.
// Any latitude and longitude are accepted; a zone of 0 (see utmzone)
// gives NaN coordinates.
void latLonToUtmED50(double &first, double &second, int &zone);
void latLonToUtmNAD27(double &first, double &second, int &zone);
void latLonToUtmWGS84(double &first, double &second, int &zone);
void latLonToUtmNAD83(double &first, double &second, int &zone);

// The domain of the inverse UTM routines on an ellipsoid: grid positions of
// the globe that a zone's grid serves. Northings lie between the poles: the
// line xi' = +-pi/2 of the conformal sphere's transverse Mercator (the
// meridian 90 degrees from the central one, and the pole on it) is kept by
// Krüger's series at xi = +-pi/2 for every eta, so a northing farther than
// k0A pi/2 (9997964.94 m on WGS84) from the false northing lies beyond a
// pole, on the far side of the globe, and the series wraps it round. An
// easting farther than utmmaxeastingoffset from the false easting lies where
// the projection stretches distances by over 2.5 % (the scale k0 cosh(eta),
// 1.0275 at 1500 km): no zone's grid reaches there, not even a national grid
// stretched over several zones (Norway's in zone 33 reaches some 600 km
// either side), and the series, summed there, give a place of another zone
// (or, far enough, no number). False outside the domain and for numbers
// that are not finite.
inline constexpr double utmmaxeastingoffset = 1500000;
bool utmindomain(double easting, double northing, bool south, const Tutmellipsoid &e);

// Inverse UTM: first = easting, second = northing (m) on entry, with south
// set for a northing that carries the southern false northing; first =
// latitude, second = longitude (degrees) on return. The central meridian is
// 6 zone - 183 degrees; the zone is not range-checked.
void utmToLatLonED50(double &first, double &second, int zone, bool south);
void utmToLatLonNAD27(double &first, double &second, int zone, bool south);
void utmToLatLonWGS84(double &first, double &second, int zone, bool south);
void utmToLatLonNAD83(double &first, double &second, int zone, bool south);

// The RT90 meridian arc length (m) at latitude phi (radians):
// K (180/pi) phi - s (B1 - c (B2 - c (B3 - B4 c))), s = sin 2phi, c = cos 2phi.
double rt90MeridianArc(double phi);
// Forward RT90: first = latitude, second = longitude on entry; first =
// easting (y), second = northing (x) on return. Outside 55-70 N, 10-25 E
// (the limits included in the range) both results are 0.
void latLonToRT90(double &first, double &second);
// Inverse RT90: first = easting, second = northing on entry; first =
// latitude, second = longitude on return (no range check).
void rt90ToLatLon(double &first, double &second);

} // namespace geomap
