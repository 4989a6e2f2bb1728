#include "graph/graphformat.h"

#include "platform/numformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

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
