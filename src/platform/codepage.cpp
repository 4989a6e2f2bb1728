#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/inparts.h"

namespace {

constexpr std::string_view utf8bom = "\xEF\xBB\xBF";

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

std::string cp1252toutf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char c : bytes)
        appendutf8(out, cp1252tounicode(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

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
    if (bytes.starts_with(utf8bom)) {
        // The mark promises UTF-8; should a damaged file break that promise, a
        // stray byte is taken as its 1252 character rather than dropped, so the
        // result is always valid UTF-8 and nothing vanishes silently.
        bytes.remove_prefix(utf8bom.size());
        std::string out;
        out.reserve(bytes.size());
        char32_t cp;
        for (std::size_t pos = 0; pos < bytes.size();) {
            const std::size_t n = utf8sequence(bytes, pos, cp);
            if (n == 0) {
                appendutf8(out, cp1252tounicode(static_cast<unsigned char>(bytes[pos])));
                ++pos;
            } else {
                out.append(bytes.substr(pos, n));
                pos += n;
            }
        }
        return out;
    }
    if (validutf8(bytes))
        return std::string(bytes);
    return cp1252toutf8(bytes);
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
    // 1252 bytes are ambiguous when they happen to form valid UTF-8 or to
    // start with the byte-order mark ("Ã©" gives C3 A9, which reads back as
    // "é"); such text is written as UTF-8 too, so reading gives back exactly
    // what was written. Otherwise they read back through the code page, which
    // maps every byte back to the character it was made from.
    if (!narrow.empty() && !std::string_view(narrow).starts_with(utf8bom) && !validutf8(narrow))
        return narrow;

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
