#include "graph/graphformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Splits to_chars' scientific text into its digits and exponent.
void splitscientific(std::string_view t, std::string &d, int &e) {
    const std::size_t ep = t.find('e');
    d.clear();
    for (char c : t.substr(0, ep))
        if (c >= '0' && c <= '9')
            d += c;
    std::string_view ex = t.substr(ep + 1);
    if (!ex.empty() && ex.front() == '+')
        ex.remove_prefix(1);
    e = 0;
    std::from_chars(ex.data(), ex.data() + ex.size(), e);
}

// Decimal digits (no trailing zeros, at least one) and exponent e of a > 0
// rounded half away from zero to `digits` significant digits, so that
// a ~ d.ddd * 10^e.
//
// The shortest text that reads back as a decides the path. With at most
// `digits` digits it is a rounded already (a double's spacing is finer than
// 15 significant decimals). A value exactly halfway between two candidates
// has an exact expansion of digits + 1 digits ending in 5, and then that is
// also its shortest text: only such values need the exact expansion to
// round the half away from zero (to_chars would round it to even); all
// others are rounded correctly by to_chars at `digits` digits.
void decimaldigits(double a, int digits, std::string &mant, int &exponent) {
    char buf[800];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    std::string all;
    splitscientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), all, exponent);
    while (all.size() > 1 && all.back() == '0')
        all.pop_back();
    const auto nd = static_cast<std::size_t>(digits);
    if (all.size() <= nd) {
        mant = all;
        return;
    }
    if (all.size() == nd + 1 && all.back() == '5') {
        // The shortest text may itself be rounded: settle it on the exact value.
        res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 780);
        std::string exact;
        int e = 0;
        splitscientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), exact, e);
        const bool up = exact[nd] >= '5';
        mant = exact.substr(0, nd);
        exponent = e;
        if (up) {
            std::size_t i = mant.size();
            while (i > 0 && mant[i - 1] == '9')
                mant[--i] = '0';
            if (i == 0) {
                mant.insert(mant.begin(), '1');
                mant.pop_back();
                ++exponent;
            } else {
                ++mant[i - 1];
            }
        }
    } else {
        res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, digits - 1);
        splitscientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), mant, exponent);
    }
    while (mant.size() > 1 && mant.back() == '0')
        mant.pop_back();
}

constexpr double pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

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
    std::string m;
    int e = 0;
    decimaldigits(std::fabs(x), digits, m, e);
    if (x < 0)
        out += '-';
    const int nd = static_cast<int>(m.size());
    if (e < -5 || e >= digits) {
        out += m[0];
        if (nd > 1) {
            out += '.';
            out.append(m, 1);
        }
        out += 'E';
        out += std::to_string(e);
    } else if (e >= 0) {
        if (nd <= e + 1) {
            out += m;
            out.append(static_cast<std::size_t>(e + 1 - nd), '0');
        } else {
            out.append(m, 0, static_cast<std::size_t>(e + 1));
            out += '.';
            out.append(m, static_cast<std::size_t>(e + 1));
        }
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out += m;
    }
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
