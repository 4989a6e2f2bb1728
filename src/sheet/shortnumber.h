// The quick reading of the commonest number texts, shared by the test of a
// whole text (isnumbertext) and by the file readers, which read a number
// while they look for the end of its field instead of finding the field
// first and reading it again.
#pragma once

#include <cstdint>

#include "platform/numformat.h"

// The number at the start of [p, e) when its text is laid out as the
// sheet's short fixed form of a number: "-" optional, integer digits with no
// leading zero but a lone one, then optionally the separator ("." or, when it
// is the locale's, ",") and digits not ending in zero; at most 15
// significant digits and at most three zeros between "0," and the first
// significant one. Returns the place where that layout ends (the caller
// decides whether what follows ends the text) with v and separator set, or
// nullptr when the text from p on breaks the layout before it ends.
//
// The digits m over 10^f (f at most 18) are then both exact doubles and one
// division rounds correctly, so v is what the strict reading of the text
// gives, and every such text is the shortest form of its number: two
// decimals of at most 15 significant digits read as different doubles.
inline const char *shortfixedprefix(const char *p, const char *e, double &v, char &separator) {
    static constexpr double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    const char *q = p;
    const bool negative = q < e && *q == '-';
    q += negative ? 1 : 0;
    const char *const intstart = q;
    // A long run of digits overflows m, but is refused by its count before
    // m is used.
    uint64_t m = 0;
    while (q < e && digit(*q)) {
        m = m * 10 + static_cast<uint64_t>(*q - '0');
        ++q;
    }
    const auto intdigits = q - intstart;
    if (intdigits == 0 || intdigits > 15 || (intdigits > 1 && *intstart == '0'))
        return nullptr;
    char sep = '.';
    int f = 0;
    if (q < e && (*q == '.' || (*q == ',' && decimalseparator() == ','))) {
        sep = *q;
        const char *const fracstart = ++q;
        // Zeros before the first significant digit of a number below 1: at
        // most three (the decimal exponent -4 of "0.0001").
        const char *significant = fracstart;
        if (m == 0) {
            while (q < e && *q == '0')
                ++q;
            if (q - fracstart > 3)
                return nullptr;
            significant = q;
        }
        while (q < e && digit(*q)) {
            m = m * 10 + static_cast<uint64_t>(*q - '0');
            ++q;
        }
        if (q == fracstart || q[-1] == '0')
            return nullptr;
        const auto digits = (*intstart == '0' ? 0 : intdigits) + (q - significant);
        if (digits > 15)
            return nullptr;
        f = static_cast<int>(q - fracstart);
    }
    const double x = f == 0 ? static_cast<double>(m) : static_cast<double>(m) / tens[f];
    v = negative ? -x : x;
    separator = sep;
    return q;
}
