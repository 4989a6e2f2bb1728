// The values of the script language.
//
// A value is sixteen bytes: a kind and either a scalar held in place (no
// allocation for integers, reals and Booleans) or a pointer to a reference
// counted string or array. Copying a value shares the string or array;
// changing an element first clones an array that is shared (copy on write), so
// `b := a` copies in O(1) and an element store into an unshared array is O(1).
// The counts are not atomic: a value belongs to the one thread running its
// script.
//
// Strings are UTF-8 text and the language counts them in characters (code
// points; a byte that starts no valid sequence counts as one character), so
// 'héllo' has length 5. An array has one or two dimensions, each with its own
// low bound: 1 for the arrays the program's routines make, the declared one
// for `array[0..9] of T`, 0 for the dynamic arrays of SetLength.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A fault found while computing, without a position: the interpreter adds the
// row and column of the construct that raised it.
struct Tscriptfault {
    std::string message;
};

namespace scriptlimits {
// Longest string and largest array a script may build; beyond them the
// operation fails with a message instead of exhausting memory.
inline constexpr size_t maxstring = size_t(1) << 24;
inline constexpr int64_t maxelements = 10'000'000;
// Arrays held inside arrays, deepest chain (their release is recursive).
inline constexpr int maxnesting = 64;
} // namespace scriptlimits

struct Tscriptarray;
// Where a string's characters start is found once and kept, so that taking
// its k-th character costs the same whatever the characters before it:
// `chars` characters have been counted in the first `scanned` bytes, and
// marks[m] is the byte offset of character m * markevery. While every
// character counted is one byte (ASCII text), character k is byte k.
struct Tscriptstring {
    static constexpr int64_t markevery = 32;
    int64_t refs = 1;
    std::string text;
    mutable int64_t chars = 0;
    mutable size_t scanned = 0;
    mutable std::vector<uint32_t> marks;
    // Counts on until byte `upto` (or the end) has been scanned.
    void scan(size_t upto) const;
    // Counts on until character k has been reached, or the end.
    void scanchars(int64_t k) const;
    // Forgets what the bytes from byte `from` on may change: a character
    // cut at `from` can become whole with bytes appended there.
    void rescanfrom(size_t from);
};

class Tscriptvalue {
  public:
    enum class Kind : uint8_t { empty, integer, real, boolean, string, array };

    Tscriptvalue() noexcept { u_.i = 0; }
    static Tscriptvalue fromint(int64_t v) noexcept {
        Tscriptvalue r;
        r.kind_ = Kind::integer;
        r.u_.i = v;
        return r;
    }
    static Tscriptvalue fromreal(double v) noexcept {
        Tscriptvalue r;
        r.kind_ = Kind::real;
        r.u_.r = v;
        return r;
    }
    static Tscriptvalue frombool(bool v) noexcept {
        Tscriptvalue r;
        r.kind_ = Kind::boolean;
        r.u_.b = v;
        return r;
    }
    static Tscriptvalue fromstring(std::string text);
    // A one- (n2 == 0) or two-dimensional array of real zeros, bounds from 1.
    static Tscriptvalue makearray(int64_t n1, int64_t n2);
    // A one- (n2 < 0) or two-dimensional array of n1 (x n2) copies of fill,
    // its first element at index lo1 (, lo2). Counts beyond the limit fail
    // with "Array too large", negative ones with "Index out of bounds".
    static Tscriptvalue makearray(int64_t lo1, int64_t n1, int64_t lo2, int64_t n2, const Tscriptvalue &fill);

    Tscriptvalue(const Tscriptvalue &o) noexcept : kind_(o.kind_), u_(o.u_) { retain(); }
    Tscriptvalue(Tscriptvalue &&o) noexcept : kind_(o.kind_), u_(o.u_) { o.kind_ = Kind::empty; }
    Tscriptvalue &operator=(const Tscriptvalue &o) noexcept {
        if (this != &o) {
            o.retain();
            release();
            kind_ = o.kind_;
            u_ = o.u_;
        }
        return *this;
    }
    Tscriptvalue &operator=(Tscriptvalue &&o) noexcept {
        if (this != &o) {
            release();
            kind_ = o.kind_;
            u_ = o.u_;
            o.kind_ = Kind::empty;
        }
        return *this;
    }
    ~Tscriptvalue() { release(); }
    // *this = fromint(v), without the temporary (the loops' counters and sums).
    void setint(int64_t v) noexcept {
        release();
        kind_ = Kind::integer;
        u_.i = v;
    }

    Kind kind() const { return kind_; }
    bool isempty() const { return kind_ == Kind::empty; }
    bool isnumber() const { return kind_ == Kind::integer || kind_ == Kind::real; }
    int64_t intvalue() const { return u_.i; }
    double realvalue() const { return u_.r; }
    bool boolvalue() const { return u_.b; }
    const std::string &text() const { return u_.s->text; }
    // A string's length in characters (counted once, then kept).
    int64_t textlength() const;
    // The byte offset of a string's character k (from 0); the text's size
    // when k is its length or beyond. O(1) once the string has been counted.
    size_t textoffset(int64_t k) const;
    // s := s + tail where s is this string: tail's text appended in place
    // (the text growing geometrically, as std::string does) when no other
    // value shares this string; false, and nothing changed, when one does.
    // Fails with "String too long" beyond the limit.
    bool appendinplace(const Tscriptvalue &tail);
    // s := s + t1 + ... + tn where s is this string and every ti a string:
    // the texts appended in place, the text growing geometrically; false,
    // and nothing changed, when another value than `reader` (a copy taken
    // while the terms were evaluated) shares this string. The total must
    // already be within the limit.
    bool appendinplace(const Tscriptvalue *tails, size_t count, const Tscriptvalue &reader);
    // Whether character i (from 1) exists: O(1) once counted that far,
    // without counting the characters after it.
    bool hascharacter(int64_t i) const;
    // s[i] := c: this string's i-th character (from 1) replaced by c, which
    // must be a string of one character. In place when no other value shares
    // the string: O(1) when c takes as many bytes as the character it
    // replaces (always in ASCII text), else a move of the bytes after it;
    // copied first when shared, so that copies keep their text.
    void setcharacter(int64_t i, const Tscriptvalue &c);
    // Whether both values hold the same string (not merely equal texts).
    bool samestring(const Tscriptvalue &o) const {
        return kind_ == Kind::string && o.kind_ == Kind::string && u_.s == o.u_.s;
    }
    const Tscriptarray &array() const { return *u_.a; }
    // The array for changing: cloned first when another value shares it.
    Tscriptarray &mutablearray();

    // Conversions with the language's rules; each throws a fault ("Type
    // mismatch") for a value that has no such reading.
    double toreal() const;
    int64_t toint() const;          // reals rounded half to even
    // An operand that must be an integer (div, mod, the bitwise operators,
    // IntToStr): an integer, a string holding one, or nothing (0); a real is
    // a type mismatch, as in Pascal.
    int64_t tointegral() const;
    bool tobool() const;
    std::string tostring() const;   // numbers as FloatToStr / IntToStr write them

  private:
    // The only way a value becomes a string or an array: from storage that
    // already exists whole, so that no value (and no end of one, after a
    // failed allocation) ever names storage that is not there.
    explicit Tscriptvalue(Tscriptstring *s) noexcept : kind_(Kind::string) { u_.s = s; }
    explicit Tscriptvalue(Tscriptarray *a) noexcept : kind_(Kind::array) { u_.a = a; }
    // Scalars need nothing; the heap kinds go out of line.
    void retain() const noexcept {
        if (kind_ >= Kind::string)
            retainheap();
    }
    void release() noexcept {
        if (kind_ >= Kind::string)
            releaseheap();
        kind_ = Kind::empty;
    }
    void retainheap() const noexcept;
    void releaseheap() noexcept;

    Kind kind_ = Kind::empty;
    union {
        int64_t i;
        double r;
        bool b;
        Tscriptstring *s;
        Tscriptarray *a;
    } u_;
};

struct Tscriptarray {
    int64_t refs = 1;
    int dims = 1;
    int64_t n1 = 0, n2 = 0;     // element counts; n2 is 0 for one dimension
    int64_t lo1 = 1, lo2 = 1;   // low bounds
    int nesting = 1;            // 1 + the deepest array held (never lowered)
    std::vector<Tscriptvalue> items;   // by rows
};

// Reals as the script's FloatToStr, textout and the sheet write them: the
// general format with up to 15 significant digits and the program's decimal
// separator.
std::string scriptrealtostring(double v);
// Reads a whole string as a number ("12", " 3.5 ", "2,5", "-1e3"), either
// decimal separator accepted; false when it is none.
bool scriptparsenumber(const std::string &text, Tscriptvalue &out);

// Elements of arrays and characters of strings, as the interpreter reads and
// changes them. Each fails with "Index out of bounds" for an index outside
// the bounds (or a wrong number of indices) and "Type mismatch" for a value
// that has no such element.
namespace scriptelements {
[[noreturn]] void outofbounds();
// Where a[i] (a[i, j] when two) lies in a's items.
inline size_t position(const Tscriptarray &a, int64_t i, int64_t j, bool two) {
    if (two != (a.dims == 2))
        outofbounds();
    const uint64_t r = uint64_t(i) - uint64_t(a.lo1);
    if (r >= uint64_t(a.n1))
        outofbounds();
    if (!two)
        return size_t(r);
    const uint64_t c = uint64_t(j) - uint64_t(a.lo2);
    if (c >= uint64_t(a.n2))
        outofbounds();
    return size_t(r * uint64_t(a.n2) + c);
}
// One step down from a value: one index or two. Two indices into a
// one-dimensional array of arrays take one element of the element, as
// a[i][j] does.
struct Tstep {
    int64_t i, j;
    bool two;
};
// The value the steps lead to from base; the last step may take one
// character of a string.
Tscriptvalue read(Tscriptvalue &base, const std::vector<Tstep> &steps);
// Stores v there, the arrays on the way unshared first (copy on write); a
// string's character takes v, which must be a one-character string.
void store(Tscriptvalue &base, const std::vector<Tstep> &steps, Tscriptvalue v);
// The i-th character (from 1) of a string.
Tscriptvalue character(const Tscriptvalue &s, int64_t i);
// a[i][j] of a one-dimensional array of arrays.
const Tscriptvalue &jagged(const Tscriptarray &a, int64_t i, int64_t j);
// SetLength: old with n1 elements (old's low bound kept, 0 for a new array),
// those it had as far as they reach and new ones fill; with n2 >= 0 every
// element an array of n2 (from 0), kept ones resized alike.
Tscriptvalue resized(const Tscriptvalue &old, int64_t n1, int64_t n2, const Tscriptvalue &fill);
// A declared array [lo1..hi1] (or [lo1..hi1, lo2..hi2]) of fill.
Tscriptvalue declared(int64_t lo1, int64_t hi1, int64_t lo2, int64_t hi2, bool two, const Tscriptvalue &fill);
} // namespace scriptelements

// UTF-8 text by characters.
namespace scripttext {
// The number of characters.
int64_t length(std::string_view s);
// The byte offset of character k (from 0); s.size() when k is the length or
// beyond.
size_t offset(std::string_view s, int64_t k);
// The length in bytes of the character that starts at s[p].
size_t charbytes(std::string_view s, size_t p);
// The code point of the character at s[p] (a stray byte as itself).
uint32_t codepoint(std::string_view s, size_t p);
// Appends a code point (at most U+10FFFF, not a surrogate) as UTF-8.
void append(std::string &out, uint32_t c);
// Upper and lower case of each character (the one-to-one mappings).
std::string upper(std::string_view s);
std::string lower(std::string_view s);
} // namespace scripttext
