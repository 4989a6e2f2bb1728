// The coordinate formats of Geometry > "Map coordinate transformation" and
// the conversion of one row of a sheet from one format into another's cell
// texts: the source cells are read into latitude and longitude (decimal
// degrees, WGS84 numbers), which are handed unchanged to the target's own
// projection (no datum shift, geomap.h). Plain code, no widgets.
#pragma once

#include <span>
#include <string>
#include <vector>

enum class Tcoordformat { decimaldegrees, degmin, degminsec, utmED50, utmWGS84, utmNAD27, utmNAD83, rt90 };

inline constexpr int maxcoordcolumns = 6;

// A format as both list boxes show it: its text, the columns it reads and
// writes, and the headers of the columns it writes.
struct Tcoordformatrow {
    Tcoordformat format;
    const char *listtext;
    int columns;
    const char *headers[maxcoordcolumns];
};

// The eight formats in list order.
std::span<const Tcoordformatrow> coordformats();
const Tcoordformatrow &coordformat(Tcoordformat f);

// One row's source cells (the format's number of them, MISSING for an empty
// cell) as latitude and longitude. Degrees, minutes and seconds add with
// their own signs (-10, -30 is -10.5). A UTM zone cell's integer part
// (toward zero) is the zone, negative in the southern hemisphere. False for
// a row that names no position: a missing cell, a zone whose integer part
// is 0 or beyond 60 either way (its central meridian would be no zone's), a
// latitude read beyond 90 or a longitude beyond 180 either way, UTM cells
// outside the projection's domain (a northing beyond a pole, an easting more
// than 1500 km from the central meridian: geomap::utmindomain), or a
// position that is not a number.
bool readposition(Tcoordformat from, std::span<const double> cells, double &lat, double &lon);

// The cell texts of a position in a format, with the locale's decimal
// separator: decimal degrees to 9 significant digits; degrees (the integer
// part, toward zero) with minutes to 6, or with whole minutes and seconds to
// 4; UTM easting and northing with 2 decimals and the zone with the
// hemisphere letter ("32N", "33S"), the zone taken anew by the target's own
// rules; RT90 with 2 decimals (0.00 outside Sweden's rectangle). Minutes and
// seconds carry the sign of the value, so that every row reads back as the
// value written: -10.5 is -10, -30 and -0.5 is 0, -30. A position that does
// not give finite numbers is written "NA" in every cell.
std::vector<std::string> writeposition(Tcoordformat to, double lat, double lon);

// A row converted: the target cells, empty where readposition refuses it.
std::vector<std::string> convertposition(Tcoordformat from, Tcoordformat to, std::span<const double> cells);
