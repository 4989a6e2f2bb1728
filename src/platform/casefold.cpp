/*
 * Folds case in UTF-8 text for comparison, giving UTF-32. The string overload decodes one sequence
 * at a time and passes each character to the single-character overload, which answers ASCII
 * directly and searches a table for the rest. Malformed bytes are kept as marked values.
 */
#include "platform/casefold.h"

#include <algorithm>
#include <iterator>

namespace {

bool between(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

struct Tfold {
    char32_t from, to;
};

// Must stay in ascending order of `from`, because the lookup is a binary search.
constexpr Tfold foldtable[] = {
#include "platform/casefold_table.inc"
};

} // namespace

char32_t foldcase(char32_t c) {
    if (c < 0x80)
        return between(c, 'A', 'Z') ? c + 0x20 : c;
    const auto it = std::lower_bound(std::begin(foldtable), std::end(foldtable), c,
                                     [](const Tfold &f, char32_t x) { return f.from < x; });
    return it != std::end(foldtable) && it->from == c ? it->to : c;
}

std::u32string foldcase(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t c = 0;
        if (b < 0x80) {
            len = 1;
            c = b;
        } else if (between(b, 0xC2, 0xDF)) {
            // C0 and C1 are left out as always overlong, so the later range check needs no
            // two-byte case.
            len = 2;
            c = b & 0x1Fu;
        } else if (between(b, 0xE0, 0xEF)) {
            len = 3;
            c = b & 0x0Fu;
        } else if (between(b, 0xF0, 0xF4)) {
            len = 4;
            c = b & 0x07u;
        }
        // Tested before the loop, so continuation bytes are never read past the end.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (cont & 0xC0u) == 0x80u;
            c = (c << 6) | (cont & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        ok = ok && !(len == 3 && (c < 0x800 || between(c, 0xD800, 0xDFFF))) && !(len == 4 && (c < 0x10000 || c > 0x10FFFF));
        if (!ok) {
            // Gives 0xDC80..0xDCFF, which no decoded character can equal. Only one byte is
            // skipped: E2 41 yields 0xDCE2, then 'a'.
            out.push_back(0xDC00 + b);
            ++i;
            continue;
        }
        out.push_back(foldcase(c));
        i += static_cast<std::size_t>(len);
    }
    return out;
}
