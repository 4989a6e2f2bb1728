/*
 * Implements script values: making strings and arrays, converting between kinds, indexing and
 * resizing, and cutting UTF-8 text into characters. Strings and arrays live on the heap with a
 * reference count, and code that changes one looks at that count first, so that other holders keep
 * what they had. A string also remembers how far its characters have been counted; scan() advances
 * this on demand and rescanfrom() sets it back after an edit. The functions in scriptelements
 * follow index steps through nested arrays by way of mutablearray(). Errors of a script are thrown
 * as Tscriptfault.
 */
#include "scripting/scriptvalue.h"

#include "platform/numformat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <locale.h>
#include <memory>
#include <span>
#include <wctype.h>

namespace {
[[noreturn]] void scriptvaluemismatch() { throw Tscriptfault{"Type mismatch"}; }
} // namespace

Tscriptvalue Tscriptvalue::fromstring(std::string text) {
    if (text.size() > scriptlimits::maxstring)
        throw Tscriptfault{"String too long"};
    auto *s = new Tscriptstring;
    s->text = std::move(text);
    return Tscriptvalue(s);
}

// The short form: lower bounds of 1 and real zeros as elements. An n2 of 0 is turned into -1, the
// long form's sign for a vector.
Tscriptvalue Tscriptvalue::makearray(int64_t n1, int64_t n2) {
    return makearray(1, n1, 1, n2 == 0 ? -1 : n2, Tscriptvalue::fromreal(0.0));
}

// A negative n2 makes a vector, 0 or more a matrix of n1 rows by n2 columns.
Tscriptvalue Tscriptvalue::makearray(int64_t lo1, int64_t n1, int64_t lo2, int64_t n2, const Tscriptvalue &fill) {
    const bool two = n2 >= 0;
    if (n1 < 0 || (two && n2 < 0))
        throw Tscriptfault{"Index out of bounds"};
    // Each extent is held against the limit before the two are multiplied, so the product is
    // formed from bounded factors only.
    if (n1 > scriptlimits::maxelements || n2 > scriptlimits::maxelements ||
        (two && n1 * n2 > scriptlimits::maxelements))
        throw Tscriptfault{"Array too large"};
    // nesting counts the levels of arrays: 1 for plain elements, one more than the fill's own when
    // the elements are arrays. Refusing too deep a fill here keeps the limit true for each array
    // this makes.
    int nesting = 1;
    if (fill.kind() == Kind::array) {
        if (fill.array().nesting + 1 > scriptlimits::maxnesting)
            throw Tscriptfault{"Array too large"};
        nesting = fill.array().nesting + 1;
    }
    // Held here until it is filled: a fill that fails frees the array.
    auto a = std::make_unique<Tscriptarray>();
    a->dims = two ? 2 : 1;
    a->n1 = n1;
    a->n2 = two ? n2 : 0;
    a->lo1 = lo1;
    a->lo2 = two ? lo2 : 1;
    a->nesting = nesting;
    a->items.assign(size_t(two ? n1 * n2 : n1), fill);
    return Tscriptvalue(a.release());
}

// Counts characters from where the last scan ended until at least byte upto. marks[m] receives the
// byte position of character m * markevery. Whole characters are taken, so scanned may end up to
// three bytes past upto but never inside a character.
void Tscriptstring::scan(size_t upto) const {
    const std::string_view t = text;
    upto = std::min(upto, t.size());
    size_t p = scanned;
    int64_t c = chars;
    while (p < upto) {
        if (c % markevery == 0)
            marks.push_back(uint32_t(p));
        p += static_cast<unsigned char>(t[p]) < 0x80 ? 1 : scripttext::charbytes(t, p);
        ++c;
    }
    scanned = p;
    chars = c;
}

void Tscriptstring::scanchars(int64_t k) const {
    // A character takes at least one byte, so k - chars + 1 more bytes are the least that can
    // reach character k. With longer characters that falls short and the loop goes round again.
    // The minimum step of markevery bytes avoids many tiny scans when k moves on slowly.
    while (chars <= k && scanned < text.size())
        scan(scanned + size_t(std::max<int64_t>(k - chars + 1, markevery)));
}

// Must follow an edit that may change character boundaries; from is the first byte that changed.
// Text before it is taken as unaltered.
void Tscriptstring::rescanfrom(size_t from) {
    if (scanned + 3 < from)
        return;   // what was counted ends well before: it stands
    // A character that starts within three bytes of `from` may be cut
    // there; the counting goes back to the last mark before it.
    while (!marks.empty() && size_t(marks.back()) + 3 > from)
        marks.pop_back();
    if (marks.empty()) {
        scanned = 0;
        chars = 0;
    } else {
        scanned = marks.back();
        // The last mark kept belongs to character (size - 1) * markevery, and counting resumes
        // there. The mark itself is then removed because scan() will add it again for that same
        // character.
        chars = int64_t(marks.size() - 1) * markevery;
        marks.pop_back();
    }
}

// For strings only, as are the other text methods here. The first call counts whatever is still
// uncounted; later calls cost nothing until an edit sets the count back.
int64_t Tscriptvalue::textlength() const {
    u_.s->scan(u_.s->text.size());
    return u_.s->chars;
}

// The byte position of character k, counted from 0. A k at or below 0 gives 0, one past the end
// gives the size of the text.
size_t Tscriptvalue::textoffset(int64_t k) const {
    const Tscriptstring &s = *u_.s;
    if (k <= 0)
        return 0;
    s.scanchars(k);
    // scanchars() stops short of k only when the text is used up, so this means that there is no
    // such character.
    if (k >= s.chars)
        return s.text.size();
    if (size_t(s.chars) == s.scanned)
        return size_t(k);   // every character so far one byte
    const std::string_view t = s.text;
    // Starts at the nearest mark before k and walks the rest: were markevery 100, character 250
    // would start from marks[2] and pass 50 characters. The mark exists because k is below chars.
    size_t p = s.marks[size_t(k / Tscriptstring::markevery)];
    for (int64_t n = k % Tscriptstring::markevery; n > 0; --n)
        p += static_cast<unsigned char>(t[p]) < 0x80 ? 1 : scripttext::charbytes(t, p);
    return p;
}

bool Tscriptvalue::appendinplace(const Tscriptvalue &tail) {
    Tscriptstring &s = *u_.s;
    // False means that nothing was changed and the caller has to build the joined text another
    // way. A shared string must not change under its other holders, and a string is not appended
    // to itself here.
    if (s.refs > 1 || tail.u_.s == u_.s)
        return false;
    const std::string &more = tail.text();
    if (s.text.size() + more.size() > scriptlimits::maxstring)
        throw Tscriptfault{"String too long"};
    const size_t end = s.text.size();
    s.text += more;
    // The join can alter the count before it: if the text ended in a lone 0xC3 and the tail begins
    // with 0xA9, two characters become one.
    s.rescanfrom(end);
    return true;
}

// Appends several tails at once. One further holder, the reader, is allowed, and it then sees the
// grown text too, since both refer to the same string.
bool Tscriptvalue::appendinplace(const Tscriptvalue *tails, size_t count, const Tscriptvalue &reader) {
    Tscriptstring &s = *u_.s;
    if (s.refs > (reader.samestring(*this) ? 2 : 1))
        return false;
    const std::span<const Tscriptvalue> all(tails, count);
    for (const Tscriptvalue &t : all)
        if (t.u_.s == u_.s)
            return false;
    size_t total = s.text.size();
    for (const Tscriptvalue &t : all)
        total += t.text().size();
    // Room for all first, growing geometrically, so that nothing is
    // appended unless everything is.
    if (total > s.text.capacity())
        s.text.reserve(std::max(total, 2 * s.text.capacity()));
    const size_t end = s.text.size();
    for (const Tscriptvalue &t : all)
        s.text += t.text();
    s.rescanfrom(end);
    return true;
}

// Characters count from 1 here but from 0 in textoffset(), hence i - 1. Only the text up to that
// character needs counting.
bool Tscriptvalue::hascharacter(int64_t i) const { return i >= 1 && textoffset(i - 1) < u_.s->text.size(); }

void Tscriptvalue::setcharacter(int64_t i, const Tscriptvalue &c) {
    if (c.kind() != Kind::string || c.textlength() != 1)
        scriptvaluemismatch();
    if (!hascharacter(i))
        scriptelements::outofbounds();
    const size_t p = textoffset(i - 1);
    const std::string &t = u_.s->text;
    const size_t had = scripttext::charbytes(t, p);
    const std::string &put = c.text();
    // A shared string is left to its other holders and this value gets a new one. The same way
    // serves when c is this very string, since put would otherwise refer to the text being
    // replaced.
    if (u_.s->refs > 1 || c.u_.s == u_.s) {
        std::string r;
        r.reserve(t.size() - had + put.size());
        r.append(t, 0, p);
        r += put;
        r.append(t, p + had, std::string::npos);
        *this = fromstring(std::move(r));
        return;
    }
    Tscriptstring &s = *u_.s;
    // A whole character (ASCII or a complete sequence) in the place of one
    // of as many bytes leaves every character boundary, and so the count,
    // as it was. A lone byte of 0x80 or above may join the bytes around it
    // into one character, and a character of another width moves the rest:
    // the count then starts again before it.
    if (put.size() == had && (put.size() > 1 || static_cast<unsigned char>(put[0]) < 0x80)) {
        s.text.replace(p, had, put);
        return;
    }
    // Only a wider character can pass the limit, as when "a" with one byte gives way to "é" with
    // two.
    if (put.size() > had && s.text.size() - had + put.size() > scriptlimits::maxstring)
        throw Tscriptfault{"String too long"};
    s.text.replace(p, had, put);
    s.rescanfrom(p);
}

void Tscriptvalue::retainheap() const noexcept {
    if (kind_ == Kind::string)
        ++u_.s->refs;
    else if (kind_ == Kind::array)
        ++u_.a->refs;
}

// Deletes the string or array with its last holder. kind_ and u_ stay as they were, so the caller
// must overwrite them or let the value end.
void Tscriptvalue::releaseheap() noexcept {
    if (kind_ == Kind::string) {
        if (--u_.s->refs == 0)
            delete u_.s;
    } else if (kind_ == Kind::array) {
        if (--u_.a->refs == 0)
            delete u_.a;
    }
}

// To be called before changing an array's elements or nesting. A shared array is copied and this
// value moves to the copy. That separates one level only: elementof() calls it again for each
// level it passes.
Tscriptarray &Tscriptvalue::mutablearray() {
    if (u_.a->refs > 1) {
        auto *copy = new Tscriptarray(*u_.a);
        // The copy took over the old count along with the rest, but has a single holder. The old
        // array's count is lowered only after the copying has succeeded.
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
    // True counts as -1 here and in toint(), not as 1.
    case Kind::boolean: return u_.b ? -1.0 : 0.0;
    case Kind::string: {
        Tscriptvalue v;
        // Parsing yields an integer or a real, so the call on v ends at once in one of the cases
        // above.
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
        // The bounds are -2^63 and 2^63. The upper one is excluded because the largest integer is
        // one less. Written as a negated test, it catches NaN as well, since both comparisons are
        // then false.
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

// Stricter than toint(): nothing is rounded. A real is refused even if it is 2.0, and so is a
// truth value; the text "3" is accepted but "3.0" is not, because it parses as a real.
int64_t Tscriptvalue::tointegral() const {
    switch (kind_) {
    case Kind::empty: return 0;
    case Kind::integer: return u_.i;
    case Kind::string: {
        Tscriptvalue v;
        if (!scriptparsenumber(u_.s->text, v) || v.kind_ != Kind::integer)
            scriptvaluemismatch();
        return v.u_.i;
    }
    case Kind::real:
    case Kind::boolean:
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
        // The words true and false match in any case but without surrounding blanks. Any other
        // text has to be a number, so "0" is false and "2" is true.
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

// Reads a whole text as a number, with blanks and tabs around it allowed. When the result is
// false, out keeps its value.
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
    // The integer is tried first, so that large whole numbers keep all their digits. One too large
    // for 64 bits, such as 9223372036854775808, fails here and is read as a real below.
    int64_t i = 0;
    auto ri = std::from_chars(p, last, i);
    if (ri.ec == std::errc() && ri.ptr == last) {
        out = Tscriptvalue::fromint(i);
        return true;
    }
    // A decimal comma reads as a point, as in the sheet's cells.
    std::string point(p, last);
    const size_t comma = point.find(',');
    // Only a single comma without any point is taken as decimal: "1,5" reads as 1.5, while
    // "1.000,5" and "1,000,000" keep their commas and are refused.
    if (comma != std::string::npos && point.find_first_of(".,", comma + 1) == std::string::npos &&
        point.find('.') == std::string::npos)
        point[comma] = '.';
    double d = 0;
    auto rd = std::from_chars(point.data(), point.data() + point.size(), d);
    // The whole text must have been used, so "12abc" is no number. from_chars also accepts "inf"
    // and "nan", which the last test turns away.
    if (rd.ec == std::errc() && rd.ptr == point.data() + point.size() && std::isfinite(d)) {
        out = Tscriptvalue::fromreal(d);
        return true;
    }
    return false;
}

namespace scriptelements {

void outofbounds() { throw Tscriptfault{"Index out of bounds"}; }

namespace {
// The element one step below v, made unshared for changing; the arrays
// passed are listed in `arrays`.
Tscriptvalue &elementof(Tscriptvalue &v, const Tstep &s, std::vector<Tscriptarray *> &arrays) {
    if (v.kind() != Tscriptvalue::Kind::array)
        scriptvaluemismatch();
    Tscriptarray &a = v.mutablearray();
    arrays.push_back(&a);
    // A pair of indices on a vector means a vector of vectors: step [i, j] goes to row i and then
    // to its element j. Both arrays are listed, outermost first, as store() needs them.
    if (s.two && a.dims == 1) {
        Tscriptvalue &row = a.items[position(a, s.i, 0, false)];
        return elementof(row, Tstep{s.j, 0, false}, arrays);
    }
    return a.items[position(a, s.i, s.j, s.two)];
}

} // namespace

// steps must not be empty. Reading also goes through mutablearray(), so shared arrays on the way
// are copied; jagged() reads without doing that.
Tscriptvalue read(Tscriptvalue &base, const std::vector<Tstep> &steps) {
    std::vector<Tscriptarray *> arrays;
    Tscriptvalue *place = &base;
    for (size_t k = 0; k + 1 < steps.size(); ++k)
        place = &elementof(*place, steps[k], arrays);
    const Tstep &last = steps.back();
    // A single index on a string picks a character, but only as the last step. Any step before it
    // has to land in an array.
    if (place->kind() == Tscriptvalue::Kind::string && !last.two)
        return character(*place, last.i);
    return elementof(*place, last, arrays);
}

// v is held by value, which keeps an array stored into itself from forming a loop: base is then
// shared with v, so the walk copies it first and the slot receives the old array.
void store(Tscriptvalue &base, const std::vector<Tstep> &steps, Tscriptvalue v) {
    std::vector<Tscriptarray *> arrays;
    Tscriptvalue *place = &base;
    for (size_t k = 0; k + 1 < steps.size(); ++k)
        place = &elementof(*place, steps[k], arrays);
    const Tstep &last = steps.back();
    if (place->kind() == Tscriptvalue::Kind::string && !last.two) {
        place->setcharacter(last.i, v);
        return;
    }
    Tscriptvalue &slot = elementof(*place, last, arrays);
    if (v.kind() == Tscriptvalue::Kind::array) {
        // The arrays on the way now hold v that many levels down.
        int depth = v.array().nesting + 1;
        // Goes from the innermost array outwards. Storing a plain vector, nesting 1, at a[1][2]
        // gives a[1] nesting 2 and a nesting 3. Values are only raised, and the slot is filled
        // after all levels have passed the limit.
        for (auto it = arrays.rbegin(); it != arrays.rend(); ++it, ++depth) {
            if (depth > scriptlimits::maxnesting)
                throw Tscriptfault{"Array too large"};
            (*it)->nesting = std::max((*it)->nesting, depth);
        }
    }
    slot = std::move(v);
}

Tscriptvalue character(const Tscriptvalue &s, int64_t i) {
    const std::string &t = s.text();
    if (!s.hascharacter(i))
        outofbounds();
    const size_t p = s.textoffset(i - 1);
    return Tscriptvalue::fromstring(t.substr(p, scripttext::charbytes(t, p)));
}

// Element j of row i in a vector of vectors, with each array's own bounds applied by position().
// The result refers into the row, so a must stay unchanged while it is used.
const Tscriptvalue &jagged(const Tscriptarray &a, int64_t i, int64_t j) {
    const Tscriptvalue &row = a.items[position(a, i, 0, false)];
    if (row.kind() != Tscriptvalue::Kind::array)
        scriptvaluemismatch();
    return row.array().items[position(row.array(), j, 0, false)];
}

Tscriptvalue resized(const Tscriptvalue &old, int64_t n1, int64_t n2, const Tscriptvalue &fill) {
    if (n1 < 0)
        outofbounds();
    if (old.kind() == Tscriptvalue::Kind::array && old.array().dims == 2)
        scriptvaluemismatch();
    // A string keeps its first n1 characters, or gains blanks up to n1, as
    // Pascal's SetLength of a string does; a number or a truth value has no
    // length to set (only an unset variable becomes an array).
    if (old.kind() == Tscriptvalue::Kind::string) {
        if (n2 >= 0)
            scriptvaluemismatch();
        const int64_t has = old.textlength();
        if (n1 <= has)
            return Tscriptvalue::fromstring(old.text().substr(0, old.textoffset(n1)));
        // Compared by subtraction, so a huge n1 cannot overflow a sum. The blanks take one byte
        // each, while the text already there may take more bytes than characters.
        if (uint64_t(n1 - has) > scriptlimits::maxstring - old.text().size())
            throw Tscriptfault{"String too long"};
        return Tscriptvalue::fromstring(old.text() + std::string(size_t(n1 - has), ' '));
    }
    if (old.kind() != Tscriptvalue::Kind::array && old.kind() != Tscriptvalue::Kind::empty)
        scriptvaluemismatch();
    // With n2 given, each new element is a vector of n2 fills counted from 0; otherwise it is the
    // fill itself.
    const Tscriptvalue element = n2 >= 0 ? Tscriptvalue::makearray(0, n2, 1, -1, fill) : fill;
    const bool keep = old.kind() == Tscriptvalue::Kind::array;
    Tscriptvalue r = Tscriptvalue::makearray(keep ? old.array().lo1 : 0, n1, 1, -1, element);
    if (keep) {
        Tscriptarray &a = r.mutablearray();
        const auto &items = old.array().items;
        const size_t kept = std::min(items.size(), size_t(n1));
        for (size_t k = 0; k < kept; ++k) {
            // Rows that are kept are resized by the same rules. Going from 2 rows of 5 to 3 by 2
            // cuts both old rows to two elements and leaves the third as made from the fill.
            a.items[k] = n2 >= 0 ? resized(items[k], n2, -1, fill) : items[k];
            // Kept elements may be nested deeper than the fill, so the level is raised to the
            // deepest one before the limit is tested.
            if (a.items[k].kind() == Tscriptvalue::Kind::array)
                a.nesting = std::max(a.nesting, a.items[k].array().nesting + 1);
        }
        if (a.nesting > scriptlimits::maxnesting)
            throw Tscriptfault{"Array too large"};
    }
    return r;
}

Tscriptvalue declared(int64_t lo1, int64_t hi1, int64_t lo2, int64_t hi2, bool two, const Tscriptvalue &fill) {
    int64_t n1, n2 = -1;
    // The extents are hi - lo + 1, so 1..10 gives 10 and 5..4 gives 0. The checked arithmetic
    // catches bounds so far apart that the extent itself overflows. Without a second dimension n2
    // stays -1, which makes a vector.
    if (__builtin_sub_overflow(hi1, lo1, &n1) || __builtin_add_overflow(n1, 1, &n1) ||
        (two && (__builtin_sub_overflow(hi2, lo2, &n2) || __builtin_add_overflow(n2, 1, &n2))))
        throw Tscriptfault{"Array too large"};
    return Tscriptvalue::makearray(lo1, n1, lo2, n2, fill);
}

} // namespace scriptelements

namespace scripttext {

// The bytes of the character at p, which must lie inside s. A byte that does not begin a complete
// sequence counts as a character of its own, so the result is at least 1 and loops that step by it
// always move on.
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
    // The mask strips the length bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For 0xC3 0xA9 this leaves 3, and 3 * 64 + 0x29 gives 0xE9.
    uint32_t v = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k)
        v = (v << 6) | (static_cast<unsigned char>(s[p + k]) & 0x3F);
    return v;
}

// Counts afresh at each call, with no marks, for text that is not held in a Tscriptstring;
// offset() likewise walks from the start and stops at the end of s.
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

// The reverse of codepoint(): 0xE9 becomes 0xC3 0xA9. The first byte carries the length and the
// top bits, each further byte six bits under 0x80.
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
    // Made once and kept for the life of the process. A null result is kept as well, and mapcase()
    // tests for it.
    static const locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return l;
}

// map handles characters beyond ASCII, from and to bound the ASCII letters to change. For those,
// bit 0x20 is the only difference between the cases: 'a' is 0x61 and 'A' is 0x41.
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
        // A stray byte is copied as it is. Its bare value would otherwise be taken for a code
        // point, and a lone 0xE9 would come out as a two-byte letter.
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
