// The street map's geometry and its overlays, without widgets.
//
// Positions are projected with the spherical ("Web") Mercator projection on a
// sphere of radius a = 6378137 m, the projection of the usual web map tiles:
// at zoom level z the whole world is a square of 256·2^z pixels (2^z x 2^z
// tiles of 256 pixels), x growing east from longitude -180 and y growing
// south from the projection's northern edge:
//   x = (λ + 180)/360 · 256·2^z
//   y = (1 − ln(tan φ + sec φ)/π)/2 · 256·2^z
// The projection reaches the poles only at infinity, so latitudes are clamped
// to ±85.05113°, where the square ends. Map pixels are exact to the double
// precision of these formulas.
//
// The map widget works in "world" coordinates, the pixels of zoom level 0
// (a square of 256 units); it scales them by 2^z for the zoom shown, so this
// file is the one place that projects.
//
// The overlays turn the selection (latitude, longitude and an optional size
// per row, with row names, symbols, colours and the first group column) into
// markers, circles, polygons and lines, skipping rows without a usable
// position.
#pragma once

#include <string>
#include <vector>

#include "sheet/extraction.h"

namespace streetmap {

inline constexpr int tilesize = 256;
inline constexpr int minzoom = 1;
inline constexpr int maxzoom = 18;
// The projection's northern and southern edge in degrees (arctan(sinh π)).
inline constexpr double maxlatitude = 85.05113;
// The ground length of one pixel at the equator at zoom level 0, in metres:
// 2π·6378137 / 256.
inline constexpr double metresperpixel0 = 156543.03392;

struct Tpoint {
    double x = 0;
    double y = 0;
};

// The side of the world square at zoom level z, in pixels: 256·2^z.
double worldsize(int zoom);
// The latitude clamped into the projection's range.
double clamplatitude(double lat);
// The pixel of (lat, lon) in degrees at zoom level z; the latitude is clamped.
Tpoint topixel(double lat, double lon, int zoom);
// The inverse: latitude and longitude of a pixel at zoom level z.
void tolatlon(Tpoint p, int zoom, double &lat, double &lon);
// The radius in pixels at zoom z of a circle of `metres` on the ground
// centred at latitude lat: metres·2^z / (156543.03392·cos φ), the Mercator
// scale factor sec φ at the centre (φ clamped as above).
double radiuspixels(double metres, double lat, int zoom);

// A position the map can show: both coordinates present, |lat| <= 90 and
// |lon| <= 180 (and finite).
bool validposition(double lat, double lon);

// The "Data columns" choice and the "Point color" choice of the window.
enum class Tmapmode { points, polygons, lines };
enum class Tpointcolour { black, red, blue, green };

// The colour of the marker icons for a "Point color" choice.
TAlphaColor pointcolour(Tpointcolour c);
// The symbol a marker is drawn with: the row symbol when it is one of the
// sixteen drawn shapes, else "Dot" (the user images have no marker icon).
std::string markersymbol(const std::string &rowsymbol);

struct Tmarker {
    double lat = 0, lon = 0;
    std::string title;  // the row name
    std::string symbol; // one of the sixteen shape names
    TAlphaColor colour = 0;
};

// The looks the overlays share.
inline constexpr int circleopacity = 50;      // of 255, the fill of circles and polygons
inline constexpr int lineopacity = 210;       // of 255
inline constexpr int borderwidth = 2;
inline constexpr int defaultlinewidth = 2;
inline constexpr int circlelabelsize = 18;
inline constexpr int circlelabeloffset = 20;  // pixels, downwards

struct Tcircle {
    double lat = 0, lon = 0;
    double metres = 1; // trunc(1000·size), 1 for a missing size
    TAlphaColor colour = 0;
    std::string label; // the row name
};

struct Tlatlon {
    double lat = 0, lon = 0;
};

// A polygon (closed, filled) or a line (open) through its corners in row order.
struct Tpath {
    std::vector<Tlatlon> points;
    TAlphaColor colour = 0;
    int width = defaultlinewidth;
};

struct Toverlays {
    std::vector<Tmarker> markers;
    std::vector<Tcircle> circles;
    std::vector<Tpath> polygons;
    std::vector<Tpath> lines;
};

// The overlays of a selection: latitude in column 1, longitude in column 2,
// an optional size in column 3.
//  - points: with exactly 2 columns one marker per row; with exactly 3 one
//    circle per row; with 4 or more nothing;
//  - polygons: one per group of the first group column that has at least 3
//    positioned rows, in the colour of its first such row;
//  - lines: one per group with any positioned row, in the colour of its first
//    such row, as wide as that row's size with exactly 3 columns (2 without
//    a size).
// Rows without a valid position are left out everywhere. Fewer than 2 columns
// give nothing.
Toverlays buildoverlays(const Tmyarray &a, Tmapmode mode, Tpointcolour colour);

} // namespace streetmap
