#include "spatial/coordtrans.h"

#include <cmath>
#include <cstdlib>

#include "numlib/arrays.h"
#include "platform/numformat.h"
#include "spatial/geomap.h"

namespace {

constexpr Tcoordformatrow formats[] = {
    {Tcoordformat::decimaldegrees, "Decimal degrees (WGS84)", 2, {"Lat deg", "Lon deg"}},
    {Tcoordformat::degmin, "Deg/decimal mins (WGS84)", 4, {"Lat deg", "Lat min", "Lon deg", "Lon min"}},
    {Tcoordformat::degminsec,
     "Deg/min/sec (WGS84)",
     6,
     {"Lat deg", "Lat min", "Lat sec", "Lon deg", "Lon min", "Lon sec"}},
    {Tcoordformat::utmED50, "UTM-ED50 (Intl 1924)", 3, {"Easting (m)", "Northing (m)", "Zone"}},
    {Tcoordformat::utmWGS84, "UTM-WGS84 (WGS84)", 3, {"Easting (m)", "Northing (m)", "Zone"}},
    {Tcoordformat::utmNAD27, "UTM-NAD27 (Clarke 1866)", 3, {"Easting (m)", "Northing (m)", "Zone"}},
    {Tcoordformat::utmNAD83, "UTM-NAD83 (GRS80)", 3, {"Easting (m)", "Northing (m)", "Zone"}},
    {Tcoordformat::rt90, "Sweden (RT90)", 2, {"Easting (m)", "Northing (m)"}},
};

constexpr int maxutmzone = 60;
constexpr double datelineslack = 1e-6; // degrees

using Tutmforward = void (*)(double &, double &, int &);
using Tutminverse = void (*)(double &, double &, int, bool);

Tutmforward forward(Tcoordformat f) {
    switch (f) {
    case Tcoordformat::utmED50: return geomap::latLonToUtmED50;
    case Tcoordformat::utmWGS84: return geomap::latLonToUtmWGS84;
    case Tcoordformat::utmNAD27: return geomap::latLonToUtmNAD27;
    case Tcoordformat::utmNAD83: return geomap::latLonToUtmNAD83;
    default: return nullptr;
    }
}

Tutminverse inverse(Tcoordformat f) {
    switch (f) {
    case Tcoordformat::utmED50: return geomap::utmToLatLonED50;
    case Tcoordformat::utmWGS84: return geomap::utmToLatLonWGS84;
    case Tcoordformat::utmNAD27: return geomap::utmToLatLonNAD27;
    case Tcoordformat::utmNAD83: return geomap::utmToLatLonNAD83;
    default: return nullptr;
    }
}

const geomap::Tutmellipsoid &ellipsoid(Tcoordformat f) {
    switch (f) {
    case Tcoordformat::utmED50: return geomap::geomapConstants::international1924;
    case Tcoordformat::utmNAD27: return geomap::geomapConstants::clarke1866;
    case Tcoordformat::utmNAD83: return geomap::geomapConstants::grs80;
    default: return geomap::geomapConstants::wgs84;
    }
}

// A whole number as written in a degree or minute cell; never "-0".
std::string whole(double v) { return floattostrg(std::trunc(v), 15, 2); }

// A fraction of a unit written with `digits` significant digits can round up
// to a whole 60 (18.2 degrees is 18, 11, 59.99999...); the written value then
// carries into the unit above, so the cells read 18, 12, 0, never 60.
bool roundsto60(const std::string &text) { return text == "60" || text == "-60"; }

void writedegmin(std::vector<std::string> &out, double v) {
    double deg = std::trunc(v);
    std::string mins = floattostrg((v - deg) * 60, 6, 2);
    if (roundsto60(mins)) {
        deg += v < 0 ? -1 : 1;
        mins = "0";
    }
    out.push_back(whole(deg));
    out.push_back(mins);
}

void writedegminsec(std::vector<std::string> &out, double v) {
    double deg = std::trunc(v);
    const double m = (v - deg) * 60;
    double mi = std::trunc(m);
    std::string secs = floattostrg((m - mi) * 60, 4, 2);
    if (roundsto60(secs)) {
        mi += v < 0 ? -1 : 1;
        secs = "0";
        if (std::abs(mi) >= 60) {
            deg += v < 0 ? -1 : 1;
            mi = 0;
        }
    }
    out.push_back(whole(deg));
    out.push_back(whole(mi));
    out.push_back(secs);
}

} // namespace

std::span<const Tcoordformatrow> coordformats() { return formats; }

const Tcoordformatrow &coordformat(Tcoordformat f) { return formats[static_cast<int>(f)]; }

namespace {

bool readcells(Tcoordformat from, std::span<const double> cells, double &lat, double &lon) {
    const auto n = static_cast<std::size_t>(coordformat(from).columns);
    if (cells.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!isknown(cells[i]))
            return false;
    switch (from) {
    case Tcoordformat::decimaldegrees:
        lat = cells[0];
        lon = cells[1];
        return true;
    case Tcoordformat::degmin:
        lat = cells[0] + cells[1] / 60;
        lon = cells[2] + cells[3] / 60;
        return true;
    case Tcoordformat::degminsec:
        lat = cells[0] + cells[1] / 60 + cells[2] / 3600;
        lon = cells[3] + cells[4] / 60 + cells[5] / 3600;
        return true;
    case Tcoordformat::rt90:
        lat = cells[0];
        lon = cells[1];
        geomap::rt90ToLatLon(lat, lon);
        return true;
    default: {
        const double z = std::trunc(cells[2]);
        if (z == 0 || std::fabs(z) > maxutmzone)
            return false;
        if (!geomap::utmindomain(cells[0], cells[1], z < 0, ellipsoid(from)))
            return false;
        lat = cells[0];
        lon = cells[1];
        inverse(from)(lat, lon, static_cast<int>(std::fabs(z)), z < 0);
        return true;
    }
    }
}

} // namespace

bool readposition(Tcoordformat from, std::span<const double> cells, double &lat, double &lon) {
    // A latitude beyond a pole or a longitude beyond the date line is no
    // place on the globe: no projection of it means anything, degrees
    // written from it would look like a place, and a UTM zone taken from it
    // (0, 61 and beyond) is no zone. UTM cells outside the projection's
    // domain (geomap::utmindomain) are refused before they are converted;
    // inside it a longitude can still pass the date line (zone 60's
    // eastern reach), and is refused here. A
    // longitude past the date line by no more than the rounding of cells
    // written to the centimetre (1e-6 degrees up to 84 degrees of latitude)
    // is on it, so that a position there reads back.
    if (!readcells(from, cells, lat, lon))
        return false;
    if (std::fabs(lon) > 180 && std::fabs(lon) <= 180 + datelineslack)
        lon = std::copysign(180.0, lon);
    return std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

std::vector<std::string> writeposition(Tcoordformat to, double lat, double lon) {
    const int n = coordformat(to).columns;
    std::vector<std::string> out;
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return std::vector<std::string>(static_cast<std::size_t>(n), "NA");
    switch (to) {
    case Tcoordformat::decimaldegrees:
        out = {floattostrg(lat, 9, 2), floattostrg(lon, 9, 2)};
        break;
    case Tcoordformat::degmin:
        writedegmin(out, lat);
        writedegmin(out, lon);
        break;
    case Tcoordformat::degminsec:
        writedegminsec(out, lat);
        writedegminsec(out, lon);
        break;
    case Tcoordformat::rt90: {
        double y = lat, x = lon;
        geomap::latLonToRT90(y, x);
        if (!std::isfinite(y) || !std::isfinite(x))
            return std::vector<std::string>(static_cast<std::size_t>(n), "NA");
        out = {floattostrfixed(y, 2), floattostrfixed(x, 2)};
        break;
    }
    default: {
        double e = lat, north = lon;
        int zone = 0;
        forward(to)(e, north, zone);
        if (!std::isfinite(e) || !std::isfinite(north))
            return std::vector<std::string>(static_cast<std::size_t>(n), "NA");
        out = {floattostrfixed(e, 2), floattostrfixed(north, 2), std::to_string(zone) + (lat >= 0 ? "N" : "S")};
        break;
    }
    }
    return out;
}

std::vector<std::string> convertposition(Tcoordformat from, Tcoordformat to, std::span<const double> cells) {
    double lat = 0, lon = 0;
    if (!readposition(from, cells, lat, lon))
        return std::vector<std::string>(static_cast<std::size_t>(coordformat(to).columns));
    return writeposition(to, lat, lon);
}
