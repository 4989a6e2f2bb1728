// The number and tab-stop pieces of the circular windows' reports.
#pragma once

#include <cmath>
#include <string>

#include "numlib/arrays.h"
#include "platform/numformat.h"

// General format with P significant digits and at least two exponent
// digits; "N/A" for a value that does not exist (MISSING: a mean direction
// of a vanishing resultant, a correlation of a variable without spread, an
// infinite F), "NA" for anything else that is not a number.
inline std::string circnumber(double x, int P) {
    if (x == MISSING)
        return "N/A";
    return std::isfinite(x) ? floattostrg(x, P, 2) : std::string("NA");
}

// A tab stop at pixel x.
inline std::string circtab(int x) { return "<ind x=\"" + std::to_string(x) + "\">"; }
