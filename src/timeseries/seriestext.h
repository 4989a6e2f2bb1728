// The general number format of the spectral windows' labels and tables.
#pragma once

#include <cmath>
#include <string>

#include "numlib/arrays.h"
#include "platform/numformat.h"

// P significant digits in general format; "NA" for what is not a number
// (an infinite F value, the missing value).
inline std::string generaltext(double x, int P) {
    return std::isfinite(x) && x != MISSING ? floattostrg(x, P) : std::string("NA");
}
