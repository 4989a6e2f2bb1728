/*
 * Enlarges a sheet in two steps, resizing it and then writing defaults into the added data rows or
 * columns only. The text helpers share no state with that; the string views they return point into
 * the caller's text, which must outlive them.
 */
#include "sheet/sheetgrowth.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "sheet/formathelpers.h"

bool growrows(Tsheet &sheet, long long rows, std::string &message) {
    // A smaller or equal request succeeds untouched, so growing never shrinks the sheet.
    if (rows <= sheet.rowcount())
        return true;
    if (!sheetsizeallowed(rows, sheet.colcount(), message))
        return false;
    const int old = sheet.rowcount();
    sheet.setrowcount(static_cast<int>(rows));
    // Starting at firstdatarow at the earliest keeps these defaults out of header rows when a very
    // small sheet grows.
    for (int r = std::max(old, firstdatarow); r < sheet.rowcount(); ++r) {
        sheet.setcell(colorcol, r, "Black");
        sheet.setcell(symbolcol, r, "Dot");
    }
    return true;
}

bool growcols(Tsheet &sheet, long long cols, bool nameindex, std::string &message) {
    if (cols <= sheet.colcount())
        return true;
    if (!sheetsizeallowed(sheet.rowcount(), cols, message))
        return false;
    const int old = sheet.colcount();
    sheet.setcolcount(static_cast<int>(cols));
    for (int c = std::max(old, firstdatacol); c < sheet.colcount(); ++c) {
        sheet.setcell(c, typerow, "-");
        if (nameindex)
            sheet.setcell(c, colnamerow, std::to_string(c));
    }
    return true;
}

void resetdatacolumn(Tsheet &sheet, int c) {
    sheet.setcell(c, typerow, "-");
    sheet.setcell(c, colnamerow, std::to_string(c));
}

std::size_t utf8charlength(std::string_view s, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t k = 1;
    // Stops at the first byte that is no continuation, so a cut-off character does not swallow its
    // neighbour: 0xE2 followed by 'A' gives 1, not 3.
    while (k < n && pos + k < s.size() && (static_cast<unsigned char>(s[pos + k]) & 0xC0) == 0x80)
        ++k;
    return k;
}

std::vector<std::string_view> splitlines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t brk = text.find_first_of("\r\n", pos);
        if (brk == std::string_view::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, brk - pos));
        // CR LF is skipped as one break, while empty lines survive: "a\r\n\r\nb" gives "a", "" and
        // "b".
        pos = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string uppercase(std::string_view s) {
    std::string u(s);
    for (char &c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return u;
}

int parsecount(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Requiring the parse to end at the text's end rejects "12a"; from_chars itself refuses "+5",
    // " 5" and values overflowing int.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 0)
        return -1;
    return v;
}
