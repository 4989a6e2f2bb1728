// Numbers as the SVG and PDF writers and the axes print them.
//
// Always with "." as decimal separator, whatever the locale: a vector file
// must read the same everywhere, and the pass must not switch the program's
// separator under other code. Built on std::to_chars, which ignores the C
// locale.
#pragma once

#include <string>

// General format: x rounded half away from zero to `digits` significant
// digits (1..17), trailing zeros dropped, fixed notation unless the magnitude
// lies below 0.00001 or the decimal exponent reaches `digits`, in which case
// the mantissa is followed by "E" and the exponent ("1E-6", "1.5E20"). Zero
// (also -0) is "0". Non-finite values, which the painters never pass, give
// "0" so that a file stays parseable.
std::string gformat(double x, int digits);

// The number format of the vector files: general format with 15 digits.
std::string gnum(double x);
// Appends gnum(x) to out (the writers' hot path: no temporary string).
void appendnum(std::string &out, double x);
