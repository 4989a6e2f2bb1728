#include "graph/graphformat.h"

#include "platform/numformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

constexpr double pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The files' coordinates, a few million numbers in a big graph, with 15
// significant digits in fixed notation, without the allocations of the
// general routine: the 17 significant digits that std::to_chars rounds
// correctly tell how the exact value rounds at 15, half away from zero,
// unless the two digits past the 15th read exactly 50, where the exact value
// may lie on either side of the half. Then, and for numbers that take the
// exponent form, it writes nothing and returns false, and the general
// routine decides from the exact value.
bool appendfifteen(std::string &out, double x) {
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 16);
    if (r.ec != std::errc() || r.ptr - buf < 20 || buf[1] != '.' || buf[18] != 'e')
        return false;
    // buf: d.dddddddddddddddde+XX
    char m[17];
    m[0] = buf[0];
    for (int i = 1; i < 17; ++i)
        m[i] = buf[i + 1];
    int e = 0;
    {
        const char *p = buf + 19;
        const bool negative = *p == '-';
        ++p;
        for (; p < r.ptr; ++p)
            e = 10 * e + (*p - '0');
        if (negative)
            e = -e;
    }
    const int tail = 10 * (m[15] - '0') + (m[16] - '0');
    if (tail == 50)
        return false;
    int nd = 15;
    if (tail > 50) {
        int i = 14;
        while (i >= 0 && m[i] == '9')
            m[i--] = '0';
        if (i < 0) {
            // 9.99...9 went up to 10.0...0.
            m[0] = '1';
            ++e;
        } else {
            ++m[i];
        }
    }
    if (e < -5 || e >= 15)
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
