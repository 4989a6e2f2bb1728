#include "scripting/scriptvalue.h"

#include "platform/numformat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <locale.h>
#include <wctype.h>

namespace {
[[noreturn]] void scriptvaluemismatch() { throw Tscriptfault{"Type mismatch"}; }
} // namespace

Tscriptvalue Tscriptvalue::fromstring(std::string text) {
    if (text.size() > scriptlimits::maxstring)
        throw Tscriptfault{"String too long"};
    Tscriptvalue r;
    r.kind_ = Kind::string;
    r.u_.s = new Tscriptstring{1, std::move(text)};
    return r;
}

Tscriptvalue Tscriptvalue::makearray(int64_t n1, int64_t n2) {
    return makearray(1, n1, 1, n2 == 0 ? -1 : n2, Tscriptvalue::fromreal(0.0));
}

Tscriptvalue Tscriptvalue::makearray(int64_t lo1, int64_t n1, int64_t lo2, int64_t n2, const Tscriptvalue &fill) {
    const bool two = n2 >= 0;
    if (n1 < 0 || (two && n2 < 0))
        throw Tscriptfault{"Index out of bounds"};
    if (n1 > scriptlimits::maxelements || n2 > scriptlimits::maxelements ||
        (two && n1 * n2 > scriptlimits::maxelements))
        throw Tscriptfault{"Array too large"};
    int nesting = 1;
    if (fill.kind() == Kind::array) {
        if (fill.array().nesting + 1 > scriptlimits::maxnesting)
            throw Tscriptfault{"Array too large"};
        nesting = fill.array().nesting + 1;
    }
    auto *a = new Tscriptarray;
    a->dims = two ? 2 : 1;
    a->n1 = n1;
    a->n2 = two ? n2 : 0;
    a->lo1 = lo1;
    a->lo2 = two ? lo2 : 1;
    a->nesting = nesting;
    a->items.assign(size_t(two ? n1 * n2 : n1), fill);
    Tscriptvalue r;
    r.kind_ = Kind::array;
    r.u_.a = a;
    return r;
}

int64_t Tscriptvalue::textlength() const {
    if (u_.s->chars < 0)
        u_.s->chars = scripttext::length(u_.s->text);
    return u_.s->chars;
}

void Tscriptvalue::retainheap() const noexcept {
    if (kind_ == Kind::string)
        ++u_.s->refs;
    else if (kind_ == Kind::array)
        ++u_.a->refs;
}

void Tscriptvalue::releaseheap() noexcept {
    if (kind_ == Kind::string) {
        if (--u_.s->refs == 0)
            delete u_.s;
    } else if (kind_ == Kind::array) {
        if (--u_.a->refs == 0)
            delete u_.a;
    }
}

Tscriptarray &Tscriptvalue::mutablearray() {
    if (u_.a->refs > 1) {
        auto *copy = new Tscriptarray(*u_.a);
        copy->refs = 1;
        --u_.a->refs;
        u_.a = copy;
    }
    return *u_.a;
}

double Tscriptvalue::toreal() const {
    switch (kind_) {
    case Kind::empty: return 0.0;
    case Kind::integer: return double(u_.i);
    case Kind::real: return u_.r;
    case Kind::boolean: return u_.b ? -1.0 : 0.0;
    case Kind::string: {
        Tscriptvalue v;
        if (!scriptparsenumber(u_.s->text, v))
            scriptvaluemismatch();
        return v.toreal();
    }
    case Kind::array: break;
    }
    scriptvaluemismatch();
}

int64_t Tscriptvalue::toint() const {
    switch (kind_) {
    case Kind::empty: return 0;
    case Kind::integer: return u_.i;
    case Kind::real: {
        // Banker's rounding, as the variant conversion of the host language.
        const double r = std::nearbyint(u_.r);   // default mode: half to even
        if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18))
            throw Tscriptfault{"Integer overflow"};
        return int64_t(r);
    }
    case Kind::boolean: return u_.b ? -1 : 0;
    case Kind::string: {
        Tscriptvalue v;
        if (!scriptparsenumber(u_.s->text, v))
            scriptvaluemismatch();
        return v.toint();
    }
    case Kind::array: break;
    }
    scriptvaluemismatch();
}

bool Tscriptvalue::tobool() const {
    switch (kind_) {
    case Kind::empty: return false;
    case Kind::boolean: return u_.b;
    case Kind::integer: return u_.i != 0;
    case Kind::real: return u_.r != 0.0;
    case Kind::string: {
        std::string t;
        for (char c : u_.s->text)
            t += char(std::tolower(static_cast<unsigned char>(c)));
        if (t == "true")
            return true;
        if (t == "false")
            return false;
        Tscriptvalue v;
        if (!scriptparsenumber(u_.s->text, v))
            scriptvaluemismatch();
        return v.tobool();
    }
    case Kind::array: break;
    }
    scriptvaluemismatch();
}

std::string Tscriptvalue::tostring() const {
    switch (kind_) {
    case Kind::empty: return "";
    case Kind::integer: return std::to_string(u_.i);
    case Kind::real: return scriptrealtostring(u_.r);
    case Kind::boolean: return u_.b ? "True" : "False";
    case Kind::string: return u_.s->text;
    case Kind::array: break;
    }
    scriptvaluemismatch();
}

std::string scriptrealtostring(double v) { return floattostr(v); }

bool scriptparsenumber(const std::string &text, Tscriptvalue &out) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    if (b == e)
        return false;
    const char *first = text.data() + b, *last = text.data() + e;
    const char *p = first;
    if (*p == '+')
        ++p;   // from_chars refuses a leading plus
    int64_t i = 0;
    auto ri = std::from_chars(p, last, i);
    if (ri.ec == std::errc() && ri.ptr == last) {
        out = Tscriptvalue::fromint(i);
        return true;
    }
    // A decimal comma reads as a point, as in the sheet's cells.
    std::string point(p, last);
    const size_t comma = point.find(',');
    if (comma != std::string::npos && point.find_first_of(".,", comma + 1) == std::string::npos &&
        point.find('.') == std::string::npos)
        point[comma] = '.';
    double d = 0;
    auto rd = std::from_chars(point.data(), point.data() + point.size(), d);
    if (rd.ec == std::errc() && rd.ptr == point.data() + point.size() && std::isfinite(d)) {
        out = Tscriptvalue::fromreal(d);
        return true;
    }
    return false;
}

namespace scripttext {

size_t charbytes(std::string_view s, size_t p) {
    const auto c = static_cast<unsigned char>(s[p]);
    size_t n;
    if (c < 0x80)
        return 1;
    else if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 1;   // a stray continuation byte or one no sequence starts with
    if (p + n > s.size())
        return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[p + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

uint32_t codepoint(std::string_view s, size_t p) {
    const size_t n = charbytes(s, p);
    const auto c = static_cast<unsigned char>(s[p]);
    if (n == 1)
        return c;
    uint32_t v = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k)
        v = (v << 6) | (static_cast<unsigned char>(s[p + k]) & 0x3F);
    return v;
}

int64_t length(std::string_view s) {
    int64_t n = 0;
    for (size_t p = 0; p < s.size(); ++n)
        p += static_cast<unsigned char>(s[p]) < 0x80 ? 1 : charbytes(s, p);
    return n;
}

size_t offset(std::string_view s, int64_t k) {
    size_t p = 0;
    for (; k > 0 && p < s.size(); --k)
        p += static_cast<unsigned char>(s[p]) < 0x80 ? 1 : charbytes(s, p);
    return p;
}

void append(std::string &out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

namespace {
// The C library's Unicode case tables, without touching the process's locale;
// where the system lacks them, only ASCII letters change case.
locale_t unicodectype() {
    static const locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return l;
}

template <class Map> std::string mapcase(std::string_view s, Map map, char from, char to) {
    std::string out;
    out.reserve(s.size());
    const locale_t l = unicodectype();
    for (size_t p = 0; p < s.size();) {
        const auto c = static_cast<unsigned char>(s[p]);
        if (c < 0x80) {
            out += c >= static_cast<unsigned char>(from) && c <= static_cast<unsigned char>(to) ? char(c ^ 0x20) : char(c);
            ++p;
            continue;
        }
        const size_t n = charbytes(s, p);
        if (n == 1 || !l) {
            out.append(s.substr(p, n));
        } else {
            const auto m = static_cast<uint32_t>(map(static_cast<wint_t>(codepoint(s, p)), l));
            append(out, m);
        }
        p += n;
    }
    return out;
}
} // namespace

std::string upper(std::string_view s) { return mapcase(s, towupper_l, 'a', 'z'); }
std::string lower(std::string_view s) { return mapcase(s, towlower_l, 'A', 'Z'); }

} // namespace scripttext
