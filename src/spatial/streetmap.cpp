#include "spatial/streetmap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace streetmap {

double worldsize(int zoom) { return std::ldexp(static_cast<double>(tilesize), zoom); }

double clamplatitude(double lat) { return std::clamp(lat, -maxlatitude, maxlatitude); }

Tpoint topixel(double lat, double lon, int zoom) {
    const double size = worldsize(zoom);
    const double phi = clamplatitude(lat) * std::numbers::pi / 180;
    // ln(tan φ + sec φ) written as asinh(tan φ): the same value without the
    // cancellation of tan φ + sec φ in the south.
    const double y = (1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2;
    return {(lon + 180) / 360 * size, y * size};
}

void tolatlon(Tpoint p, int zoom, double &lat, double &lon) {
    const double size = worldsize(zoom);
    lon = p.x / size * 360 - 180;
    lat = std::atan(std::sinh(std::numbers::pi * (1 - 2 * p.y / size))) * 180 / std::numbers::pi;
}

double radiuspixels(double metres, double lat, int zoom) {
    const double phi = clamplatitude(lat) * std::numbers::pi / 180;
    return metres * std::ldexp(1.0, zoom) / (metresperpixel0 * std::cos(phi));
}

bool validposition(double lat, double lon) {
    return isknown(lat) && isknown(lon) && std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90 &&
           std::abs(lon) <= 180;
}

TAlphaColor pointcolour(Tpointcolour c) {
    switch (c) {
    case Tpointcolour::red: return 0xFFFF0000u;
    case Tpointcolour::blue: return 0xFF0000FFu;
    case Tpointcolour::green: return 0xFF008000u;
    case Tpointcolour::black: break;
    }
    return 0xFF000000u;
}

std::string markersymbol(const std::string &rowsymbol) {
    // The shapes that have a marker icon; the user images have none.
    static const char *const shapes[] = {"Dot",         "Square",      "Fill square",   "Plus",
                                         "Diamond",     "X",           "O",             "Star",
                                         "Triangle",    "Dash",        "Bar",           "Oval",
                                         "Fill triang", "Inv. triang", "Fill inv. tri", "Fill diamond"};
    for (const char *s : shapes)
        if (rowsymbol == s)
            return rowsymbol;
    return "Dot";
}

namespace {

bool positioned(const Tmyarray &a, int i) { return validposition(a.arr[i][1], a.arr[i][2]); }

// A size cell as a whole number of metres: trunc(1000·size), 1 when missing.
// Kept inside the ground's half circumference, so a stray huge or negative
// size draws a circle the map can hold rather than nothing or everything.
double circlemetres(double size) {
    if (!isknown(size) || !std::isfinite(size))
        return 1;
    return std::clamp(std::trunc(1000 * size), 0.0, 20037508.0);
}

// The rows of group g with a position, in row order.
std::vector<int> grouprows(const Tmyarray &a, int g) {
    std::vector<int> rows;
    for (int i = 1; i <= a.numrows; ++i)
        if (a.group1nums[i] == g && positioned(a, i))
            rows.push_back(i);
    return rows;
}

Tpath pathof(const Tmyarray &a, const std::vector<int> &rows) {
    Tpath p;
    for (int i : rows)
        p.points.push_back({a.arr[i][1], a.arr[i][2]});
    p.colour = a.rowcolors[rows.front()];
    return p;
}

// A line's width from its first row's size: its integer part with exactly 3
// columns, else the default; kept between 1 and 100 pixels so a stray value
// neither hides the line nor covers the map.
int linewidth(const Tmyarray &a, int row) {
    if (a.numcolumns != 3)
        return defaultlinewidth;
    const double s = a.arr[row][3];
    if (!isknown(s) || !std::isfinite(s))
        return defaultlinewidth;
    return static_cast<int>(std::clamp(std::trunc(s), 1.0, 100.0));
}

} // namespace

Toverlays buildoverlays(const Tmyarray &a, Tmapmode mode, Tpointcolour colour) {
    Toverlays o;
    if (a.numcolumns < 2)
        return o;
    switch (mode) {
    case Tmapmode::points:
        for (int i = 1; i <= a.numrows; ++i) {
            if (!positioned(a, i))
                continue;
            const double lat = a.arr[i][1], lon = a.arr[i][2];
            if (a.numcolumns == 2)
                o.markers.push_back({lat, lon, nameat(a.rownames, i), markersymbol(nameat(a.rowsymbols, i)),
                                     pointcolour(colour)});
            else if (a.numcolumns == 3)
                o.circles.push_back({lat, lon, circlemetres(a.arr[i][3]), a.rowcolors[i], nameat(a.rownames, i)});
        }
        break;
    case Tmapmode::polygons:
        for (int g = 1; g <= a.numgroups1; ++g) {
            const std::vector<int> rows = grouprows(a, g);
            if (rows.size() < 3)
                continue;
            Tpath p = pathof(a, rows);
            p.width = borderwidth;
            o.polygons.push_back(std::move(p));
        }
        break;
    case Tmapmode::lines:
        for (int g = 1; g <= a.numgroups1; ++g) {
            const std::vector<int> rows = grouprows(a, g);
            if (rows.empty())
                continue;
            Tpath p = pathof(a, rows);
            p.width = linewidth(a, rows.front());
            o.lines.push_back(std::move(p));
        }
        break;
    }
    return o;
}

} // namespace streetmap
