/*
 * Tests code points against the ASCII letters and digits and a range table, and decodes UTF-8 one
 * code point at a time. The length nextcodepoint returns is at least 1 even for malformed bytes,
 * so a loop advancing by it always moves on.
 */
#include "platform/nameletters.h"

#include <algorithm>
#include <iterator>

namespace {

struct Tletterrange {
    char32_t first, last;
};

constexpr Tletterrange nameletterranges[] = {
#include "platform/nameletters_table.inc"
};

} // namespace

bool isnameletter(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Only the last range starting at or before c can hold it, which needs the table sorted by
    // first and free of overlaps.
    const auto it = std::upper_bound(std::begin(nameletterranges), std::end(nameletterranges), c,
                                     [](char32_t x, const Tletterrange &r) { return x < r.first; });
    return it != std::begin(nameletterranges) && c <= std::prev(it)->last;
}

// pos must lie inside s, since its byte is read unchecked.
std::size_t nextcodepoint(std::string_view s, std::size_t pos, char32_t &cp) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = b(pos);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        c = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        c = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        c = b0 & 0x07;
        min = 0x10000;
    }
    if (len == 0 || s.size() - pos < len) {
        cp = 0xFFFD;
        return 1;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char bi = b(pos + i);
        if ((bi & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return 1;
        }
        c = (c << 6) | (bi & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        cp = 0xFFFD;
        return 1;
    }
    cp = c;
    return len;
}
