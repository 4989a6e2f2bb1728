#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/inparts.h"

#if defined(__unix__)
#include <iconv.h>
#endif

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
// value, so that every byte decodes to some character and encodes back to
// itself: reading and writing an 8-bit file never loses a byte.
constexpr std::array<char32_t, 32> cp1252high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

char32_t cp1252tounicode(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F)
        return cp1252high[b - 0x80];
    return b; // ASCII and 0xA0..0xFF coincide with Latin-1
}

// The 1252 byte of a code point, or -1 when the code page lacks it.
int unicodeto1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (std::size_t i = 0; i < cp1252high.size(); ++i)
        if (cp1252high[i] == cp)
            return static_cast<int>(0x80 + i);
    return -1;
}

// Length of the well-formed UTF-8 sequence starting at pos (1..4), 0 when the
// bytes there are not one. Strict: no overlong forms, no surrogates
// (U+D800..U+DFFF), nothing above U+10FFFF, no truncated sequences. The
// decoded code point goes to cp.
std::size_t utf8sequence(std::string_view s, std::size_t pos, char32_t &cp) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0)
            lo = 0xA0; // overlong below U+0800
        else if (b0 == 0xED)
            hi = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0)
            lo = 0x90; // overlong below U+10000
        else if (b0 == 0xF4)
            hi = 0x8F; // above U+10FFFF
    } else {
        return 0; // continuation byte, C0/C1 (always overlong), F5..FF
    }
    if (s.size() - pos < len)
        return 0;
    const unsigned char b1 = byte(pos + 1);
    if (b1 < lo || b1 > hi)
        return 0;
    char32_t c = b0 & (0xFF >> (len + 1));
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    cp = c;
    return len;
}

namespace {

// validutf8 on one part of a text.
bool validutf8part(std::string_view s) {
    char32_t cp;
    for (std::size_t pos = 0; pos < s.size();) {
        // Runs of ASCII, the bulk of a data file, are passed over 32 bytes at
        // a time, then a word at a time.
        if (s.size() - pos >= 32) {
            std::uint64_t w[4];
            std::memcpy(w, s.data() + pos, 32);
            if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) == 0) {
                pos += 32;
                continue;
            }
        }
        if (s.size() - pos >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + pos, 8);
            if ((w & 0x8080808080808080ULL) == 0) {
                pos += 8;
                continue;
            }
        }
        const std::size_t n = utf8sequence(s, pos, cp);
        if (n == 0)
            return false;
        pos += n;
    }
    return true;
}

} // namespace

} // namespace

bool validutf8(std::string_view s) {
    // A large text (a data file of a million rows) is checked in parts on
    // several threads: one thread reads memory at a fraction of what the
    // machine can. Each part after the first starts at a byte that is no
    // continuation byte, so in a valid text each part is whole characters and
    // the text is valid exactly when every part is.
    const std::size_t parts = partsfor(s.size(), std::size_t{8} << 20);
    if (parts < 2)
        return validutf8part(s);
    std::vector<std::size_t> starts{0};
    for (std::size_t k = 1; k < parts; ++k) {
        std::size_t b = std::max(starts.back(), s.size() / parts * k);
        while (b < s.size() && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80)
            ++b;
        starts.push_back(b);
    }
    starts.push_back(s.size());
    std::atomic<bool> valid{true};
    eachpart(parts, [&](std::size_t k) {
        if (!validutf8part(s.substr(starts[k], starts[k + 1] - starts[k])))
            valid.store(false, std::memory_order_relaxed);
    });
    return valid.load();
}

bool startswithbom(std::string_view bytes) { return bytes.starts_with(utf8bom); }

bool startswithutf16bom(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

namespace {

void appendutf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD

// The encodings: the name the user sees, the name the C library's converter
// knows the code page by (none for those read here), and the languages
// (ISO 639) whose locales use it.
struct Tencodinginfo {
    Tencoding id;
    const char *name;
    const char *converter;
    const char *languages; // blank-separated
};

constexpr Tencodinginfo encodinginfos[] = {
    {Tencoding::utf8, "UTF-8", nullptr, ""},
    {Tencoding::utf16le, "UTF-16 LE", nullptr, ""},
    {Tencoding::utf16be, "UTF-16 BE", nullptr, ""},
    {Tencoding::windows1252, "Windows-1252 (Western)", nullptr, ""},
    {Tencoding::windows1250, "Windows-1250 (Central European)", "CP1250", "pl cs sk hu sl hr bs ro sq"},
    {Tencoding::windows1251, "Windows-1251 (Cyrillic)", "CP1251", "ru uk be bg mk sr kk ky tg mn"},
    {Tencoding::windows1253, "Windows-1253 (Greek)", "CP1253", "el"},
    {Tencoding::windows1254, "Windows-1254 (Turkish)", "CP1254", "tr az"},
    {Tencoding::windows1255, "Windows-1255 (Hebrew)", "CP1255", "he yi"},
    {Tencoding::windows1256, "Windows-1256 (Arabic)", "CP1256", "ar fa ur"},
    {Tencoding::windows1257, "Windows-1257 (Baltic)", "CP1257", "lt lv et"},
    {Tencoding::windows1258, "Windows-1258 (Vietnamese)", "CP1258", "vi"},
    {Tencoding::windows874, "Windows-874 (Thai)", "CP874", "th"},
    {Tencoding::shiftjis, "Shift_JIS (Japanese)", "CP932", "ja"},
    {Tencoding::gbk, "GBK (Simplified Chinese)", "CP936", "zh"},
    {Tencoding::uhc, "Windows-949 (Korean)", "CP949", "ko"},
    {Tencoding::big5, "Big5 (Traditional Chinese)", "CP950", ""},
};

const Tencodinginfo &infoof(Tencoding e) {
    for (const Tencodinginfo &i : encodinginfos)
        if (i.id == e)
            return i;
    return encodinginfos[0];
}

#if defined(__unix__)
// The C library's converter from one code page to UTF-8, closed with it.
class Tconverter {
  public:
    explicit Tconverter(const char *from) : cd_(iconv_open("UTF-8", from)) {}
    ~Tconverter() {
        if (ok())
            iconv_close(cd_);
    }
    Tconverter(const Tconverter &) = delete;
    Tconverter &operator=(const Tconverter &) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Appends the bytes' text to `out`; a byte that starts no character of
    // the code page (one it leaves undefined, a lead byte without its
    // trail) becomes U+FFFD and the reading goes on after it. The count of
    // such bytes.
    std::size_t append(std::string_view bytes, std::string &out) {
        std::size_t bad = 0;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *in = const_cast<char *>(bytes.data());
        std::size_t inleft = bytes.size();
        char buffer[4096];
        while (inleft > 0) {
            char *o = buffer;
            std::size_t oleft = sizeof buffer;
            const std::size_t r = iconv(cd_, &in, &inleft, &o, &oleft);
            const int why = errno;
            out.append(buffer, static_cast<std::size_t>(o - buffer));
            if (r != static_cast<std::size_t>(-1))
                continue;
            // A full buffer is emptied and the conversion goes on; anything
            // else (EILSEQ, EINVAL for a character cut off at the end) costs
            // one byte, so the loop always moves on.
            if (why == E2BIG && o != buffer)
                continue;
            if (inleft == 0)
                break;
            out.append(replacement);
            ++in;
            --inleft;
            ++bad;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return bad;
    }

  private:
    iconv_t cd_;
};
#endif

// Appends 8-bit text in code page `e` to `out`; the bytes it could not read.
// Windows-1252 is read here, every byte a character; the other code pages
// through the C library's converter.
class Teightbitreader {
  public:
    explicit Teightbitreader(Tencoding e) {
#if defined(__unix__)
        if (e != Tencoding::windows1252 && infoof(e).converter)
            converter_ = std::make_unique<Tconverter>(infoof(e).converter);
#endif
    }
    std::size_t append(std::string_view bytes, std::string &out) {
#if defined(__unix__)
        if (converter_ && converter_->ok())
            return converter_->append(bytes, out);
#endif
        // Windows-1252, and where a converter is missing (encodingavailable
        // keeps such code pages out of reach).
        for (char c : bytes)
            appendutf8(out, cp1252tounicode(static_cast<unsigned char>(c)));
        return 0;
    }

#if defined(__unix__)
  private:
    std::unique_ptr<Tconverter> converter_;
#endif
};

// UTF-8 read sequence by sequence: each well-formed sequence as itself,
// each run of other bytes as text in the 8-bit code page; the count of the
// other bytes.
std::size_t appendmixedutf8(std::string_view bytes, Tencoding eightbit, std::string &out) {
    Teightbitreader reader(eightbit);
    std::size_t strays = 0;
    char32_t cp;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t n = utf8sequence(bytes, pos, cp);
        if (n > 0) {
            out.append(bytes.substr(pos, n));
            pos += n;
            continue;
        }
        const std::size_t from = pos;
        while (pos < bytes.size() && utf8sequence(bytes, pos, cp) == 0)
            ++pos;
        strays += pos - from;
        reader.append(bytes.substr(from, pos - from), out);
    }
    return strays;
}

// UTF-16 of the given order (no mark) as UTF-8; the bytes that form no
// character: an odd last byte, and each half of a surrogate pair without
// its other half.
std::size_t appendutf16(std::string_view bytes, bool bigendian, std::string &out) {
    std::size_t bad = 0;
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigendian ? (char32_t{a} << 8 | b) : (char32_t{b} << 8 | a);
    };
    std::size_t pos = 0;
    for (; pos + 1 < bytes.size(); pos += 2) {
        const char32_t u = unit(pos);
        if (u >= 0xD800 && u <= 0xDBFF && pos + 3 < bytes.size()) {
            const char32_t low = unit(pos + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendutf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                pos += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            out.append(replacement);
            bad += 2;
        } else {
            appendutf8(out, u);
        }
    }
    if (pos < bytes.size()) {
        out.append(replacement);
        ++bad;
    }
    return bad;
}

// How much of a text that is not valid UTF-8 is UTF-8 all the same: its
// well-formed multibyte sequences and its stray bytes.
struct Tutf8share {
    std::size_t sequences = 0, strays = 0;
};

Tutf8share utf8share(std::string_view bytes) {
    Tutf8share share;
    char32_t cp;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t n = utf8sequence(bytes, pos, cp);
        if (n == 0) {
            ++share.strays;
            ++pos;
        } else {
            share.sequences += n > 1;
            pos += n;
        }
    }
    return share;
}

// UTF-16 without a mark, by its NULs: in text of Latin letters, digits and
// separators every character has a NUL byte, on the same side. More than
// half of the bytes on one side NUL and fewer than a tenth on the other, in
// the first 64 KiB (an even number of bytes): a file of NULs, or of binary
// data, has them on both sides, an 8-bit or UTF-8 text next to none.
std::optional<Tencoding> utf16bynuls(std::string_view bytes) {
    if (bytes.size() < 4 || bytes.size() % 2 != 0)
        return std::nullopt;
    const std::string_view head = bytes.substr(0, std::min<std::size_t>(bytes.size(), 64 * 1024));
    std::size_t even = 0, odd = 0;
    for (std::size_t i = 0; i + 1 < head.size(); i += 2) {
        even += head[i] == '\0';
        odd += head[i + 1] == '\0';
    }
    const std::size_t units = head.size() / 2;
    if (odd * 2 > units && even * 10 < units)
        return Tencoding::utf16le;
    if (even * 2 > units && odd * 10 < units)
        return Tencoding::utf16be;
    return std::nullopt;
}

// The encoding of `bytes` by its mark, its UTF-8 and (when `guessutf16`) its
// NULs, else `eightbit`.
Ttextreading detect(std::string_view bytes, Tencoding eightbit, bool guessutf16) {
    Ttextreading r;
    r.eightbit = eightbit;
    if (bytes.starts_with(utf8bom)) {
        r.bom = true;
        return r;
    }
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        r.encoding = bytes[0] == '\xFF' ? Tencoding::utf16le : Tencoding::utf16be;
        r.bom = true;
        return r;
    }
    if (guessutf16)
        if (const std::optional<Tencoding> e = utf16bynuls(bytes)) {
            r.encoding = *e;
            return r;
        }
    if (validutf8(bytes))
        return r;
    const Tutf8share share = utf8share(bytes);
    if (share.sequences == 0 || share.sequences < share.strays)
        r.encoding = eightbit;
    return r;
}

} // namespace

std::vector<Tencoding> textencodings() {
    std::vector<Tencoding> list;
    for (const Tencodinginfo &i : encodinginfos)
        if (encodingavailable(i.id))
            list.push_back(i.id);
    return list;
}

const char *encodingname(Tencoding e) { return infoof(e).name; }

bool encodingavailable(Tencoding e) {
    const Tencodinginfo &i = infoof(e);
    if (!i.converter)
        return true;
#if defined(__unix__)
    return Tconverter(i.converter).ok();
#else
    return false;
#endif
}

Tencoding eightbitforlocale(std::string_view localename) {
    // "ll_TT.CODESET@modifier": the language, the territory, the modifier.
    const std::size_t end = localename.find_first_of("_.@");
    const std::string_view language = localename.substr(0, end);
    std::string_view territory, modifier;
    if (end != std::string_view::npos && localename[end] == '_')
        territory = localename.substr(end + 1, localename.find_first_of(".@", end + 1) - end - 1);
    if (const std::size_t at = localename.find('@'); at != std::string_view::npos)
        modifier = localename.substr(at + 1);
    Tencoding e = Tencoding::windows1252;
    if (language == "zh") {
        e = territory == "TW" || territory == "HK" || territory == "MO" ? Tencoding::big5 : Tencoding::gbk;
    } else if (language == "sr" && modifier == "latin") {
        e = Tencoding::windows1250;
    } else if (!language.empty()) {
        for (const Tencodinginfo &i : encodinginfos) {
            std::string_view list = i.languages;
            while (!list.empty()) {
                const std::size_t blank = list.find(' ');
                if (list.substr(0, blank) == language)
                    e = i.id;
                list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
            }
        }
    }
    return encodingavailable(e) ? e : Tencoding::windows1252;
}

Tencoding localeeightbit() {
    const char *name = std::setlocale(LC_CTYPE, nullptr);
    return eightbitforlocale(name ? name : "C");
}

Ttextreading detecttextencoding(std::string_view bytes, Tencoding eightbit) { return detect(bytes, eightbit, true); }

std::string decodetext(std::string_view bytes, Ttextreading &reading) {
    reading.bom = false;
    reading.strays = reading.unreadable = 0;
    std::string out;
    switch (reading.encoding) {
    case Tencoding::utf8:
        if (bytes.starts_with(utf8bom)) {
            reading.bom = true;
            bytes.remove_prefix(utf8bom.size());
        }
        if (validutf8(bytes))
            return std::string(bytes);
        out.reserve(bytes.size() + bytes.size() / 8);
        reading.strays = appendmixedutf8(bytes, reading.eightbit, out);
        return out;
    case Tencoding::utf16le:
    case Tencoding::utf16be: {
        const bool big = reading.encoding == Tencoding::utf16be;
        if (bytes.starts_with(big ? "\xFE\xFF" : "\xFF\xFE")) {
            reading.bom = true;
            bytes.remove_prefix(2);
        }
        out.reserve(bytes.size() / 2 + bytes.size() / 8);
        reading.unreadable = appendutf16(bytes, big, out);
        return out;
    }
    default: {
        out.reserve(bytes.size() + bytes.size() / 2);
        Teightbitreader reader(reading.encoding);
        reading.unreadable = reader.append(bytes, out);
        return out;
    }
    }
}

std::string decodetext(std::string &&bytes, Ttextreading &reading) {
    if (reading.encoding == Tencoding::utf8 && !startswithbom(bytes) && validutf8(bytes)) {
        reading.bom = false;
        reading.strays = reading.unreadable = 0;
        return std::move(bytes);
    }
    return decodetext(std::string_view(bytes), reading);
}

namespace {

std::string bytecount(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

} // namespace

std::string readingnote(const Ttextreading &reading) {
    std::string note = std::string("Read as ") + encodingname(reading.encoding);
    if (reading.bom)
        note += ", as its byte-order mark says";
    note += '.';
    if (reading.strays > 0)
        note += ' ' + bytecount(reading.strays) + (reading.strays == 1 ? " was" : " were") + " not UTF-8, read as " +
                encodingname(reading.eightbit) + '.';
    if (reading.unreadable > 0)
        note += ' ' + bytecount(reading.unreadable) + (reading.unreadable == 1 ? " is" : " are") + " not " +
                encodingname(reading.encoding) + ", shown as \xEF\xBF\xBD.";
    return note;
}

// Looked at eight bytes at a time.
bool allascii(std::string_view s) {
    std::size_t pos = 0;
    std::uint64_t any = 0;
    for (; pos + 8 <= s.size(); pos += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + pos, 8);
        any |= w;
    }
    for (; pos < s.size(); ++pos)
        any |= static_cast<unsigned char>(s[pos]);
    return (any & 0x8080808080808080ULL) == 0;
}

std::string decodefiletext(std::string_view bytes) {
    Ttextreading reading = detect(bytes, Tencoding::windows1252, false);
    return decodetext(bytes, reading);
}

std::string decodefiletext(std::string &&bytes) {
    if (!std::string_view(bytes).starts_with(utf8bom) && validutf8(bytes))
        return std::move(bytes);
    return decodefiletext(std::string_view(bytes));
}

namespace {

// The file bytes of `utf8`, or nothing when they are the text itself (plain
// ASCII, and text that is not UTF-8 at all: it cannot be re-encoded
// faithfully, and writing its bytes unchanged keeps them, so reading them
// back gives what reading the same bytes from any other file would give).
std::optional<std::string> encodedbytes(std::string_view utf8) {
    if (allascii(utf8) || !validutf8(utf8))
        return std::nullopt;

    std::string narrow;
    narrow.reserve(utf8.size());
    char32_t cp;
    for (std::size_t pos = 0; pos < utf8.size();) {
        pos += utf8sequence(utf8, pos, cp);
        const int b = unicodeto1252(cp);
        if (b < 0) {
            narrow.clear();
            break;
        }
        narrow += static_cast<char>(b);
    }
    // 1252 bytes are ambiguous when they happen to form UTF-8 (valid, or
    // mostly so) or to start with a byte-order mark ("Ã©" gives C3 A9, which
    // reads back as "é"; "ÿþ" gives UTF-16's mark); such text is written as
    // UTF-8 too, so reading gives back exactly what was written. Otherwise
    // they read back through the code page, which maps every byte back to the
    // character it was made from.
    if (!narrow.empty()) {
        const Ttextreading reading = detect(narrow, Tencoding::windows1252, false);
        if (reading.encoding == Tencoding::windows1252)
            return narrow;
    }

    std::string out(utf8bom);
    out.append(utf8);
    return out;
}

} // namespace

std::string encodefiletext(std::string_view utf8) {
    std::optional<std::string> bytes = encodedbytes(utf8);
    return bytes ? std::move(*bytes) : std::string(utf8);
}

std::string encodefiletext(std::string &&utf8) {
    std::optional<std::string> bytes = encodedbytes(utf8);
    return bytes ? std::move(*bytes) : std::move(utf8);
}
