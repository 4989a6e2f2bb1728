#include "graph/graphformat.h"

#include "platform/numformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

constexpr double pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The files' coordinates, a few million numbers in a big graph, with 15
// significant digits in fixed notation, without the general routine's
// exact decimal expansion: |x| times the power of ten that brings its 15
// digits before the point, in the 64-bit mantissa of the x87's long double
// (the power itself is exact there), is off by less than 2^-14 of the
// last digit, so the part past the point tells how the exact value rounds,
// half away from zero, unless it lies within 0.001 of the half. Then, for
// numbers that take the exponent form, and where long double is no wider
// than double, it writes nothing and returns false, and the general routine
// decides from the exact value.
bool appendfifteen(std::string &out, double x) {
    if constexpr (std::numeric_limits<long double>::digits < 64) {
        return false;
    } else {
        static constexpr long double pow10l[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                 1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L};
        const double a = std::fabs(x);
        if (!(a >= 1e-5 && a < 1e15))
            return false;
        // The decimal exponent from the doubles nearest the powers of ten
        // (each at or above its power); the loop below corrects a miss.
        static constexpr double bounds[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                                            1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};
        int e = -5 + static_cast<int>(std::upper_bound(std::begin(bounds), std::end(bounds), a) - std::begin(bounds));
        long double p = 0;
        for (int tries = 0;; ++tries) {
            const int k = 14 - e;
            if (tries == 3 || k < 0 || k > 20)
                return false;
            p = static_cast<long double>(a) * pow10l[k];
            if (p < 1e14L)
                --e;
            else if (p >= 1e15L)
                ++e;
            else
                break;
        }
        const long double whole = std::floor(p), part = p - whole;
        if (std::fabs(part - 0.5L) < 1e-3L)
            return false;
        auto n = static_cast<unsigned long long>(whole) + (part > 0.5L ? 1 : 0);
        if (n >= 1000000000000000ULL) {
            // 9.99...9 went up to 10.0...0.
            n /= 10;
            ++e;
        }
        if (e < -5 || e >= 15)
            return false;
        char m[24];
        const auto r = std::to_chars(m, m + sizeof m, n);
        int nd = static_cast<int>(r.ptr - m);
        if (nd != 15)
            return false;
        while (nd > 1 && m[nd - 1] == '0')
            --nd;
        if (x < 0)
            out += '-';
        if (e >= 0) {
            if (nd <= e + 1) {
                out.append(m, static_cast<std::size_t>(nd));
                out.append(static_cast<std::size_t>(e + 1 - nd), '0');
            } else {
                out.append(m, static_cast<std::size_t>(e + 1));
                out += '.';
                out.append(m + e + 1, static_cast<std::size_t>(nd - e - 1));
            }
        } else {
            out += "0.";
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out.append(m, static_cast<std::size_t>(nd));
        }
        return true;
    }
}

void appendg(std::string &out, double x, int digits) {
    if (!std::isfinite(x) || x == 0) {
        out += '0';
        return;
    }
    digits = std::clamp(digits, 1, 17);
    // Whole numbers that fit are the common case of pixel positions.
    // They are written as they are while their digits fit.
    if (x == std::trunc(x) && std::fabs(x) < pow10[std::min(digits, 15)]) {
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, static_cast<long long>(x));
        out.append(b, r.ptr);
        return;
    }
    if (digits == 15 && appendfifteen(out, x))
        return;
    // Below 1E-5 the files switch to exponent form, one step later than the
    // sheet's general format.
    appendgeneral(out, x, digits, '.', -5);
}

} // namespace

std::string gformat(double x, int digits) {
    std::string s;
    appendg(s, x, digits);
    return s;
}

std::string gnum(double x) {
    std::string s;
    appendg(s, x, 15);
    return s;
}

void appendnum(std::string &out, double x) { appendg(out, x, 15); }
