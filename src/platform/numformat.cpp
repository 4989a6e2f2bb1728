#include "platform/numformat.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <system_error>

#include "platform/dialogs.h"

// Everything here goes through std::to_chars / std::from_chars, never printf or
// strtod: those follow the C library's LC_NUMERIC, which the GUI toolkit may set
// from the user's environment, and then "2.5" would silently read as 2.

namespace {

std::atomic<char> separator{'.'};
std::atomic<char> groupmark{0};

bool isdecimaldigit(char c) { return c >= '0' && c <= '9'; }

// Numbers are rounded half away from zero on their exact binary value, as
// the classic formatting routines and spreadsheets do (2.5 to no decimals is
// "3", 0.125 to two is "0.13"), not to even as to_chars would. The digits are
// taken with 20 guard digits; only when those read exactly "5000..." (the
// value may lie just below the half and have been rounded up to it) is the
// full exact expansion generated, which is long and so kept off the common path.

constexpr int guarddigits = 20;

// Adds one unit in the last place of a digit string; true when it ran out of
// the front ("999" -> "000").
bool increment(std::string &d) {
    for (std::size_t i = d.size(); i-- > 0;) {
        if (d[i] == '9') {
            d[i] = '0';
        } else {
            ++d[i];
            return false;
        }
    }
    return true;
}

bool ishalf(std::string_view tail) {
    return !tail.empty() && tail[0] == '5' &&
           std::all_of(tail.begin() + 1, tail.end(), [](char c) { return c == '0'; });
}

// Splits to_chars' scientific text into its digits and exponent.
void splitscientific(std::string_view text, std::string &digits, int &exponent) {
    const std::size_t epos = text.find('e');
    digits.clear();
    for (char c : text.substr(0, epos))
        if (isdecimaldigit(c))
            digits += c;
    std::string_view ex = text.substr(epos + 1);
    if (!ex.empty() && ex.front() == '+')
        ex.remove_prefix(1);
    exponent = 0;
    std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
}

// Whether the decimal d.ddd * 10^exponent, its digits `mantissa`, reads as a
// finite double.
bool readsasdouble(const std::string &mantissa, int exponent) {
    const std::string text = mantissa.substr(0, 1) + "." + mantissa.substr(1) + "e" + std::to_string(exponent);
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::scientific);
    return res.ec == std::errc() && std::isfinite(v);
}

// decimaldigits (below) for up to 15 digits from the shortest digits that
// read back as x (to_chars' shortest form, S), which cost a fifth of the
// exact expansion; false, with nothing set, where they do not settle it.
//
// Why S's digits, rounded, are the exact value's: S lies within half a unit
// in the last place of x, under 2^-53 of x for a normal x, and half a unit
// of the 15th significant digit is at least 5e-16 of it. So when S has
// `digits` digits or fewer, x rounds to S itself. When S has more, a
// rounding boundary B (a decimal of digits + 1 digits ending in 5) strictly
// between x and S, or at x, would itself read back as x and be as short as
// S or shorter, and nearer x: S would not be the shortest, or not the
// nearest of the shortest. So x and S round the same way, unless S is B
// itself (its digits past the place end in a lone 5): then the exact value
// decides, on the long way. The decades where the exponent gains a digit
// (1e100, 1e-100), where the shortest by characters could differ from the
// shortest by digits, subnormals (whose unit is not relative) and the
// values near the largest double (whose rounding may pass it) take the
// long way too.
bool shortestdigits(double x, int digits, std::string &mantissa, int &exponent) {
    const double a = std::fabs(x);
    if (digits > 15 || !(a >= std::numeric_limits<double>::min()) || a >= 1e99 || a < 1e-98)
        return false;
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    char all[24];
    int n = 0;
    const char *p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            all[n++] = *p;
    int e = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, e);
    if (n > digits) {
        // The digits past the place: a lone 5 is S = B.
        if (n == digits + 1 && all[digits] == '5')
            return false;
        const bool up = all[digits] >= '5';
        n = digits;
        if (up) {
            int k = n - 1;
            while (k >= 0 && all[k] == '9')
                all[k--] = '0';
            if (k < 0) {
                all[0] = '1';
                n = 1;
                ++e;
            } else {
                ++all[k];
            }
        }
    }
    while (n > 1 && all[n - 1] == '0')
        --n;
    mantissa.assign(all, static_cast<std::size_t>(n));
    exponent = e;
    return true;
}

// Mantissa digits (no point, no trailing zeros, at least one digit) and decimal
// exponent e of |x| rounded to `digits` significant digits: |x| ~ d.ddd * 10^e.
// x must be finite and non-zero.
void decimaldigits(double x, int digits, std::string &mantissa, int &exponent) {
    if (shortestdigits(x, digits, mantissa, exponent))
        return;
    const double a = std::fabs(x);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, digits - 1 + guarddigits);
    std::string all;
    splitscientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), all, exponent);
    std::string_view tail = std::string_view(all).substr(static_cast<std::size_t>(digits));
    bool up = tail.front() >= '5';
    if (ishalf(tail)) {
        // 767 significant digits hold any double exactly.
        char big[800];
        res = std::to_chars(big, big + sizeof big, a, std::chars_format::scientific, 780);
        std::string exact;
        int e = 0;
        splitscientific(std::string_view(big, static_cast<std::size_t>(res.ptr - big)), exact, e);
        up = exact[static_cast<std::size_t>(digits)] >= '5';
    }
    const std::string towardzero = all.substr(0, static_cast<std::size_t>(digits));
    const int truncatedexponent = exponent;
    mantissa = towardzero;
    if (up && increment(mantissa)) {
        mantissa.insert(mantissa.begin(), '1');
        mantissa.pop_back();
        ++exponent;
    }
    // Within about 7e292 of the largest double, rounding up gives a decimal
    // beyond it, which reads back as no number. A value written to be read
    // back (15 digits or more) then gets all 17 digits, which read back as
    // the same double and never pass the largest one (its own 17-digit
    // rounding is down); fewer digits are cut toward zero instead.
    if (up && exponent >= 308 && digits < 17 && !readsasdouble(mantissa, exponent)) {
        if (digits >= 15) {
            decimaldigits(x, 17, mantissa, exponent);
            return;
        }
        mantissa = towardzero;
        exponent = truncatedexponent;
    }
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
}

} // namespace

char decimalseparator() { return separator.load(std::memory_order_relaxed); }

void setdecimalseparator(char sep) { separator.store(sep == ',' ? ',' : '.', std::memory_order_relaxed); }

char groupseparator() { return groupmark.load(std::memory_order_relaxed); }

void setgroupseparator(char sep) {
    groupmark.store((sep == '.' || sep == ',') && sep != decimalseparator() ? sep : '\0', std::memory_order_relaxed);
}

bool isambiguousnumber(std::string_view s) {
    const char group = groupseparator();
    return group != '\0' && isgroupedform(s, group);
}

bool isgroupedform(std::string_view s, char group) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t intstart = i;
    while (i < s.size() && isdecimaldigit(s[i]))
        ++i;
    const std::size_t intdigits = i - intstart;
    if (intdigits < 1 || intdigits > 3 || s[intstart] == '0' || i == s.size() || s[i] != group)
        return false;
    ++i;
    return s.size() - i == 3 && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), isdecimaldigit);
}

bool trystrtouserfloat(std::string_view s, double &v) { return !isambiguousnumber(s) && trystrtofloat(s, v); }

std::string ambiguousreadings(std::string_view s) {
    const char group = groupseparator();
    std::string whole;
    for (const char c : s)
        if (c != group)
            whole += c;
    double grouped = 0, decimal = 0;
    trystrtofloat(whole, grouped);
    trystrtofloat(s, decimal);
    const std::string mark(1, group);
    return "it reads " + floattostr(grouped) + " where \"" + mark + "\" separates thousands and " +
           floattostr(decimal) + " where \"" + mark + "\" is the decimal separator";
}

void appendgeneral(std::string &out, double x, int digits, char separator, int minfixedexponent, int minexpdigits) {
    digits = std::clamp(digits, 1, 17);
    std::string m;
    int e = 0;
    decimaldigits(x, digits, m, e);
    if (x < 0)
        out += '-';
    const int nd = static_cast<int>(m.size());
    if (e < minfixedexponent || e >= digits) {
        out += m[0];
        if (nd > 1) {
            out += separator;
            out.append(m, 1);
        }
        out += 'E';
        if (e < 0)
            out += '-';
        const std::string exponent = std::to_string(e < 0 ? -e : e);
        if (static_cast<int>(exponent.size()) < minexpdigits)
            out.append(static_cast<std::size_t>(minexpdigits) - exponent.size(), '0');
        out += exponent;
    } else if (e >= 0) {
        if (nd <= e + 1) {
            out += m;
            out.append(static_cast<std::size_t>(e + 1 - nd), '0');
        } else {
            out.append(m, 0, static_cast<std::size_t>(e + 1));
            out += separator;
            out.append(m, static_cast<std::size_t>(e + 1));
        }
    } else {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out += m;
    }
}

std::string floattostrg(double x, int digits, int minexpdigits) {
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    if (x == 0)
        return "0"; // also for -0: a sheet cell never shows "-0"
    std::string out;
    appendgeneral(out, x, digits, decimalseparator(), -4, minexpdigits);
    return out;
}

std::string floattostr(double x) { return floattostrg(x, 15); }

std::string floattostrpoint(double x) {
    if (!std::isfinite(x) || x == 0)
        return floattostrg(x, 15);
    std::string out;
    appendgeneral(out, x, 15, '.', -4);
    return out;
}

// Fixed notation rounded half away from zero; a value that rounds to zero
// loses its minus sign so that a column of small negative numbers shown with
// two decimals does not read "-0.00".
std::string floattostrfixed(double x, int decimals, char separator) {
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    decimals = std::clamp(decimals, 0, 30);
    const double a = std::fabs(x);
    const auto d = static_cast<std::size_t>(decimals);
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals + guarddigits);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t point = text.find('.');
    std::string head(text.substr(0, point));
    head.append(text.substr(point + 1, d));
    const std::string_view tail = text.substr(point + 1 + d);
    bool up = tail.front() >= '5';
    if (ishalf(tail)) {
        // 1074 decimals hold any double exactly.
        char big[1500];
        res = std::to_chars(big, big + sizeof big, a, std::chars_format::fixed, 1074);
        const std::string_view exact(big, static_cast<std::size_t>(res.ptr - big));
        up = exact[exact.find('.') + 1 + d] >= '5';
    }
    if (up && increment(head))
        head.insert(head.begin(), '1');
    std::string out;
    if (x < 0 && !std::all_of(head.begin(), head.end(), [](char c) { return c == '0'; }))
        out += '-';
    out.append(head, 0, head.size() - d);
    if (d > 0) {
        out += separator;
        out.append(head, head.size() - d);
    }
    return out;
}

std::string floattostrfixed(double x, int decimals) { return floattostrfixed(x, decimals, decimalseparator()); }

// Strict number syntax checked by hand first (from_chars alone would take
// "inf", "nan" and a prefix such as the "1" of "1x"); the digits themselves are
// converted by from_chars, which rounds correctly. A magnitude too small for a
// double reads as zero, too large as no number.
bool trystrtofloat(std::string_view s, double &v) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const std::size_t intstart = i;
    while (i < n && isdecimaldigit(s[i]))
        ++i;
    const std::size_t intdigits = i - intstart;
    std::size_t fracstart = i, fracdigits = 0;
    if (i < n && (s[i] == '.' || s[i] == ',')) {
        fracstart = ++i;
        while (i < n && isdecimaldigit(s[i]))
            ++i;
        fracdigits = i - fracstart;
    }
    if (intdigits + fracdigits == 0)
        return false;
    long long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expneg = false;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            expneg = s[i++] == '-';
        const std::size_t expstart = i;
        while (i < n && isdecimaldigit(s[i])) {
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (i == expstart)
            return false;
        if (expneg)
            exponent = -exponent;
    }
    if (i != n)
        return false;

    std::string copy(s);
    if (!copy.empty() && copy.front() == '+')
        copy.erase(0, 1);
    std::replace(copy.begin(), copy.end(), ',', '.');
    double x = 0;
    const auto res = std::from_chars(copy.data(), copy.data() + copy.size(), x, std::chars_format::general);
    if (res.ptr != copy.data() + copy.size())
        return false;
    if (res.ec == std::errc::result_out_of_range) {
        // Decimal magnitude of the first significant digit decides between
        // underflow (reads as zero) and overflow (no number).
        long long magnitude = 0;
        std::size_t k = intstart;
        while (k < intstart + intdigits && s[k] == '0')
            ++k;
        if (k < intstart + intdigits) {
            magnitude = static_cast<long long>(intstart + intdigits - k) - 1;
        } else {
            std::size_t f = fracstart;
            while (f < fracstart + fracdigits && s[f] == '0')
                ++f;
            magnitude = -static_cast<long long>(f - fracstart) - 1;
        }
        if (magnitude + exponent > 0)
            return false;
        x = negative ? -0.0 : 0.0;
    } else if (res.ec != std::errc()) {
        return false;
    }
    v = x;
    return true;
}

bool readinteger(const std::string &text, int &v) {
    std::size_t p = 0, q = text.size();
    while (p < q && std::isspace(static_cast<unsigned char>(text[p])))
        ++p;
    while (q > p && std::isspace(static_cast<unsigned char>(text[q - 1])))
        --q;
    if (trystrtoint(std::string_view(text).substr(p, q - p), v))
        return true;
    dialogs().error("'" + text + "' is not a valid integer value");
    return false;
}

bool trystrtoint(std::string_view s, int &v) {
    std::size_t start = 0;
    if (!s.empty() && s.front() == '+')
        start = 1;
    else if (!s.empty() && s.front() == '-')
        start = 1;
    if (start == s.size() || !std::all_of(s.begin() + static_cast<std::ptrdiff_t>(start), s.end(), isdecimaldigit))
        return false;
    const char *first = s.data() + (s.front() == '+' ? 1 : 0);
    int x = 0;
    const auto res = std::from_chars(first, s.data() + s.size(), x, 10);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    v = x;
    return true;
}

std::string fitnumbertext(const std::string &text, int width, const std::function<int(const std::string &)> &measure) {
    if (measure(text) <= width)
        return text;
    double v;
    if (!trystrtofloat(text, v))
        return text;
    if (v != 0) {
        // From the most digits down, the general form first and the exponent
        // form where that alone fits: 0.000123456 keeps three digits as
        // "1.23E-4" where "0.000123" is too wide.
        for (int digits = 15; digits >= 1; --digits) {
            const std::string general = floattostrg(v, digits);
            if (measure(general) <= width)
                return general;
            std::string exponent;
            appendgeneral(exponent, v, digits, decimalseparator(), std::numeric_limits<int>::max());
            if (measure(exponent) <= width)
                return exponent;
        }
    } else if (measure("0") <= width) {
        return "0";
    }
    std::string hashes;
    while (static_cast<int>(hashes.size()) < width && measure(hashes + '#') <= width)
        hashes += '#';
    return hashes;
}
