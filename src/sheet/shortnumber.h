// The quick reading of the commonest number texts, shared by the test of a
// whole text (isnumbertext) and by the file readers, which read a number
// while they look for the end of its field instead of finding the field
// first and reading it again.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/numformat.h"

// Appends the run of decimal digits at q (up to e) to m, m * 10 + digit for
// each, and returns the place after the run. Eight bytes are looked at
// together where eight can be read: the digits after a separator are
// mostly a run of several, which a loop takes a branch and a
// multiplication apiece for.
inline const char *appenddigits(const char *q, const char *e, uint64_t &m) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101ULL;
        static constexpr uint64_t tens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        while (e - q >= 8) {
            uint64_t w;
            std::memcpy(&w, q, 8);
            // A byte that is no digit is not 0x30..0x3F, or passes 0x3F
            // when 6 is added. A carry out of a byte of 0xFA or more only
            // changes the bytes after that one, which is no digit itself.
            const uint64_t nondigit =
                ((w & (0xF0 * ones)) ^ (0x30 * ones)) | (((w + 0x06 * ones) & (0xF0 * ones)) ^ (0x30 * ones));
            const int k = nondigit == 0 ? 8 : std::countr_zero(nondigit) / 8;
            if (k == 0)
                return q;
            // The digits' values (no borrow reaches them from the bytes
            // after), moved up so that zeros lead them, then joined in
            // pairs, fours and the eight, the first digit the highest.
            uint64_t d = w - 0x30 * ones;
            if (k < 8)
                d = (d & ((uint64_t{1} << (8 * k)) - 1)) << (8 * (8 - k));
            d = ((d * 2561) >> 8) & 0x00FF00FF00FF00FFULL;
            d = ((d * 6553601) >> 16) & 0x0000FFFF0000FFFFULL;
            d = (d * 42949672960001ULL) >> 32;
            m = m * tens[k] + d;
            q += k;
            if (k < 8)
                return q;
        }
    }
    while (q < e && static_cast<unsigned char>(*q - '0') < 10) {
        m = m * 10 + static_cast<uint64_t>(*q - '0');
        ++q;
    }
    return q;
}

// The number at the start of [p, e) when its text is laid out as the
// sheet's short fixed form of a number: "-" optional, integer digits with no
// leading zero but a lone one, then optionally the separator ("." or, when it
// is the locale's, ",") and digits not ending in zero; at most 15
// significant digits and at most three zeros between "0," and the first
// significant one; not a number that the locale's thousands separator makes
// ambiguous ("2.125" under de_DE, isambiguousnumber), which the caller takes
// as a text. Returns the place where that layout ends (the caller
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
        q = appenddigits(q, e, m);
        if (q == fracstart || q[-1] == '0')
            return nullptr;
        const auto digits = (*intstart == '0' ? 0 : intdigits) + (q - significant);
        if (digits > 15)
            return nullptr;
        f = static_cast<int>(q - fracstart);
        // "2.125" where '.' groups thousands reads two ways: no number here
        // (isambiguousnumber), whatever follows it.
        if (sep == groupseparator() && f == 3 && intdigits <= 3 && *intstart != '0')
            return nullptr;
    }
    // m is below 10^15 here: converted as a signed number, one instruction.
    const auto exact = static_cast<double>(static_cast<int64_t>(m));
    const double x = f == 0 ? exact : exact / tens[f];
    v = negative ? -x : x;
    separator = sep;
    return q;
}
