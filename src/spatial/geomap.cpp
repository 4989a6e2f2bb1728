/*
 * Converts latitude and longitude to UTM on four ellipsoids and to RT90, and back, overwriting the
 * arguments: first and second hold latitude and longitude on one side, easting and northing on the
 * other. The public UTM functions only pick an ellipsoid, and on the way out the zone rules, for
 * one forward and one inverse routine. Both routines work through a sphere and correct with
 * four-term sine series. RT90 has its own power series around a single central meridian.
 */
#include "spatial/geomap.h"

#include <cmath>
#include <complex>
#include <limits>

namespace geomap {

using namespace geomapConstants;

namespace {

constexpr double pi = 3.14159265358979323846;

// Zones are numbered far beyond any real longitude without overflowing an
// int or 6 zone - 183; beyond this the position is refused.
constexpr double maxzone = 1e8;

// The standard zone as a double, so a huge longitude cannot overflow it.
// 180 E is the eastern edge of zone 60 (the same meridian as 180 W): there
// is no zone 61, and a zone 61 cell would not read back.
double standardzone(double lon) { return lon == 180 ? 60 : std::trunc((lon + 186) * sixth); }

// Turns latitude into conformal latitude chi, projects that on a sphere as xip and etap, then adds
// the series correction and scales to metres.
void latlontoutm(double &first, double &second, int &zone, const Tutmellipsoid &e, bool norway, bool svalbard) {
    const double lat = first, lon = second;
    zone = utmzone(lat, lon, norway, svalbard);
    // The test is negated so that a NaN longitude, which fails the comparison, is refused as well.
    // For a refused longitude utmzone has already set zone to 0.
    if (!std::isfinite(lat) || !(std::fabs(standardzone(lon)) < maxzone)) {
        first = second = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // Central meridian in degrees: zone 1 gives -177, zone 32 gives 9.
    const double lon0 = 6.0 * zone - 183;
    const double phi = lat * degtorad;
    const double chi = phi + e.fwdlat.clenshawSin(2 * phi);
    const double dlambda = (lon - lon0) * degtorad;
    const double cc = std::cos(chi) * std::sin(dlambda);
    const double xip = utmarctan2(std::tan(chi), std::cos(dlambda));
    const double etap = 0.5 * std::log((1 + cc) / (1 - cc));
    double dxi = 0, deta = 0;
    e.fwdkruger.clenshawComplex(2 * xip, 2 * etap, dxi, deta);
    second = (xip + dxi) * e.k0A + (lat < 0 ? southfalsenorthing : 0);
    first = (etap + deta) * e.k0A + falseeasting;
}

// Undoes latlontoutm in reverse order: offsets and scale off, series subtracted, sphere back to
// angles, chi back to latitude. The caller must say which hemisphere the northing was written for.
void utmtolatlon(double &first, double &second, int zone, bool south, const Tutmellipsoid &e) {
    const double northing = second - (south ? southfalsenorthing : 0);
    const double lon0 = 6.0 * zone - 183;
    const double xi = northing * e.invk0A, eta = (first - falseeasting) * e.invk0A;
    double dxi = 0, deta = 0;
    e.invkruger.clenshawComplex(2 * xi, 2 * eta, dxi, deta);
    const double xip = xi - dxi, etap = eta - deta;
    second = radtodeg * utmarctan2(mysinh(etap), std::cos(xip)) + lon0;
    const double chi = std::asin(std::sin(xip) / mycosh(etap));
    first = radtodeg * (chi + e.invlat.clenshawSin(2 * chi));
}

} // namespace

// Sums c1 sin(theta) to c4 sin(4 theta) from the highest term down with one sine and one cosine: k
// = 4 gives c4, k = 3 gives c3 + 2 cos(theta) c4. b2 must take the old b1 before b1 is replaced.
double seriesCoeffs4::clenshawSin(double theta) const {
    const double c[5] = {0, c1, c2, c3, c4};
    const double twocos = 2 * std::cos(theta);
    double b1 = 0, b2 = 0; // b_{k+1}, b_{k+2}
    for (int k = 4; k >= 1; --k) {
        const double bk = c[k] + twocos * b1 - b2;
        b2 = b1;
        b1 = bk;
    }
    return b1 * std::sin(theta);
}

// The same sum for the complex angle theta + i psi; the real part corrects the northing and the
// imaginary part the easting.
void seriesCoeffs4::clenshawComplex(double theta, double psi, double &re, double &im) const {
    using C = std::complex<double>;
    const double c[5] = {0, c1, c2, c3, c4};
    const double ch = mycosh(psi), sh = mysinh(psi);
    const C twocos(2 * std::cos(theta) * ch, -2 * std::sin(theta) * sh);
    C b1 = 0, b2 = 0;
    for (int k = 4; k >= 1; --k) {
        const C bk = c[k] + twocos * b1 - b2;
        b2 = b1;
        b1 = bk;
    }
    const C s = b1 * C(std::sin(theta) * ch, std::cos(theta) * sh);
    re = s.real();
    im = s.imag();
}

// k0A times pi / 2 is the northing of a pole, measured from the equator. NaN fails the comparisons
// and so counts as outside.
bool utmindomain(double easting, double northing, bool south, const Tutmellipsoid &e) {
    const double n = northing - (south ? southfalsenorthing : 0);
    return std::fabs(n) <= e.k0A * (pi / 2) && std::fabs(easting - falseeasting) <= utmmaxeastingoffset;
}

// Gives angles from -pi/2 up to 3 pi/2, unlike std::atan2: p = -1, q = -1 is 225 degrees, not
// -135.
double utmarctan2(double p, double q) { return std::atan(p / q) + (q < 0 ? pi : 0); }

double mysinh(double x) { return std::fabs(x) <= 1e-12 ? 0 : (std::exp(x) - std::exp(-x)) / 2; }

double mycosh(double x) { return std::fabs(x) <= 1e-12 ? 1 : (std::exp(x) + std::exp(-x)) / 2; }

// The strict limits leave positions on the edge of a box to the standard rule. Latitude 60,
// longitude 5 is standard zone 31 but 32 with norway set; latitude 78, longitude 8 is standard 32
// but 31 with svalbard set.
int utmzone(double lat, double lon, bool norway, bool svalbard) {
    if (norway && lat > 56 && lat < 64 && lon > 3 && lon < 12)
        return 32;
    if (svalbard && lat > 72 && lat < 84) {
        if (lon > 0 && lon < 9)
            return 31;
        if (lon > 9 && lon < 21)
            return 33;
        if (lon > 21 && lon < 33)
            return 35;
        if (lon > 33 && lon < 42)
            return 37;
    }
    const double z = standardzone(lon);
    return std::fabs(z) < maxzone ? static_cast<int>(z) : 0;
}

void latLonToUtmED50(double &first, double &second, int &zone) {
    latlontoutm(first, second, zone, international1924, true, true);
}
void latLonToUtmNAD27(double &first, double &second, int &zone) {
    latlontoutm(first, second, zone, clarke1866, false, false);
}
void latLonToUtmWGS84(double &first, double &second, int &zone) {
    latlontoutm(first, second, zone, wgs84, true, true);
}
// Applies the Norway rule but not Svalbard's, so latitude 78, longitude 8 lies in zone 32 here and
// in 31 for WGS84 and ED50.
void latLonToUtmNAD83(double &first, double &second, int &zone) {
    latlontoutm(first, second, zone, grs80, true, false);
}

void utmToLatLonED50(double &first, double &second, int zone, bool south) {
    utmtolatlon(first, second, zone, south, international1924);
}
void utmToLatLonNAD27(double &first, double &second, int zone, bool south) {
    utmtolatlon(first, second, zone, south, clarke1866);
}
void utmToLatLonWGS84(double &first, double &second, int zone, bool south) {
    utmtolatlon(first, second, zone, south, wgs84);
}
void utmToLatLonNAD83(double &first, double &second, int zone, bool south) {
    utmtolatlon(first, second, zone, south, grs80);
}

double rt90MeridianArc(double phi) {
    const double s = std::sin(2 * phi), c = std::cos(2 * phi);
    return rt90K * radtodeg * phi - s * (rt90B1 - c * (rt90B2 - c * (rt90B3 - rt90B4 * c)));
}

void latLonToRT90(double &first, double &second) {
    const double lat = first, lon = second;
    // Written so that NaN also falls outside.
    if (!(lat >= 55 && lat <= 70 && lon >= 10 && lon <= 25)) {
        first = second = 0;
        return;
    }
    const double phi = lat * degtorad;
    const double cosphi = std::cos(phi);
    const double eta2 = rt90ep2 * cosphi * cosphi;
    const double N = rt90c / std::sqrt(1 + eta2);
    const double t = std::tan(phi), t2 = t * t;
    // Offset from the central meridian in radians, shrunk by cosphi. On the meridian itself l is
    // 0, which leaves the arc as northing and the false easting as easting.
    const double l = cosphi * (lon - rt90centralmeridian) * degtorad, l2 = l * l;
    second = rt90MeridianArc(phi) + N * t * l2 * (0.5 + (5 - t2 + 9 * eta2) * l2 * twentyfourth);
    first = N * l * (1 + l2 * ((1 - t2 + eta2) * sixth + (5 - 18 * t2 + t2 * t2) * l2 * onehundredtwentieth)) +
            rt90falseeasting;
}

void rt90ToLatLon(double &first, double &second) {
    const double y = first - rt90falseeasting;
    // A first latitude from the northing alone; phi1 refines it to the latitude whose meridian arc
    // matches the northing. The series below correct from there, and with y = 0 they leave phi1
    // and the central meridian unchanged.
    const double phi0 = second * rt90invK * degtorad;
    const double c2 = std::cos(2 * phi0);
    const double phi1 = phi0 + std::sin(2 * phi0) * (rt90F1 + c2 * (rt90F2 + rt90F3 * c2));
    const double cosphi1 = std::cos(phi1);
    const double eta2 = rt90ep2 * cosphi1 * cosphi1;
    const double N = rt90c / std::sqrt(1 + eta2);
    const double q = y / N, q2 = q * q;
    const double t = std::tan(phi1), t2 = t * t;
    first = radtodeg *
            (phi1 - t * q2 * ((1 + eta2) / 2 - (5 + 3 * t2 + 6 * eta2 - 6 * eta2 * t2) * q2 * twentyfourth));
    second = rt90centralmeridian + radtodeg / cosphi1 * q *
                                       (1 - q2 * ((1 + 2 * t2 + eta2) * sixth -
                                                  (5 + 28 * t2 + 24 * t2 * t2) * q2 * onehundredtwentieth));
}

} // namespace geomap
