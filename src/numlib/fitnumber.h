// The number format of the curve-fit and linear-model results:
// the general format with n significant digits (trailing zeros and a
// trailing separator dropped, fixed notation from magnitude 0.00001 up to n
// digits before the separator, else "E" with an exponent of at least two
// digits, or minexpdigits), in the locale's separator. A value that is not finite, or the
// missing value, is "NA": the windows never show NaN or infinity.
#pragma once

#include <string>

std::string fitnumber(double x, int n, int minexpdigits = 2);
