#include "scripting/scriptvalue.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
    if (n1 < 0 || n2 < 0)
        throw Tscriptfault{"Index out of bounds"};
    const int64_t cells = n2 == 0 ? n1 : n1 * n2;
    if (n1 > scriptlimits::maxelements || n2 > scriptlimits::maxelements || cells > scriptlimits::maxelements)
        throw Tscriptfault{"Array too large"};
    auto *a = new Tscriptarray;
    a->dims = n2 == 0 ? 1 : 2;
    a->n1 = n1;
    a->n2 = n2;
    a->items.assign(size_t(cells), Tscriptvalue::fromreal(0.0));
    Tscriptvalue r;
    r.kind_ = Kind::array;
    r.u_.a = a;
    return r;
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

std::string scriptrealtostring(double v) {
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v > 0 ? "INF" : "-INF";
    // Fifteen significant digits, as the host language's FloatToStr; no
    // exponent for ordinary magnitudes.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s = buf;
    const auto e = s.find('E');
    std::string mant = e == std::string::npos ? s : s.substr(0, e);
    std::string expo = e == std::string::npos ? "" : s.substr(e);
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0')
            mant.pop_back();
        if (!mant.empty() && mant.back() == '.')
            mant.pop_back();
    }
    if (!expo.empty()) {
        // E+05 -> E5, E-05 -> E-5
        std::string digits = expo.substr(2);
        while (digits.size() > 1 && digits[0] == '0')
            digits.erase(0, 1);
        expo = std::string("E") + (expo[1] == '-' ? "-" : "") + digits;
    }
    return mant + expo;
}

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
    double d = 0;
    auto rd = std::from_chars(p, last, d);
    if (rd.ec == std::errc() && rd.ptr == last && std::isfinite(d)) {
        out = Tscriptvalue::fromreal(d);
        return true;
    }
    return false;
}
