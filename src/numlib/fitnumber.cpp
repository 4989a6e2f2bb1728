/*
 * Answers non-finite, missing and zero values directly; appendgeneral formats the rest.
 */
#include "numlib/fitnumber.h"

#include <cmath>

#include "numlib/arrays.h"
#include "platform/numformat.h"

std::string fitnumber(double x, int n, int minexpdigits) {
    if (!std::isfinite(x) || !isknown(x))
        return "NA";
    // Negative zero also compares equal here, so it loses its sign.
    if (x == 0)
        return "0";
    std::string out;
    appendgeneral(out, x, n, decimalseparator(), -5, minexpdigits);
    return out;
}
