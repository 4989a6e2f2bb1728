/*
 * Sorts data cells into numbers, texts and missing ones, and writes the numbers with a point. Both
 * public functions test in the same order: an absent or empty cell, then a cell held as a number,
 * then trimmed text that must parse and pass iscode. These tests have to stay in step, or a cell
 * could count as a number in one function and as text in the other.
 */
#include "sheet/exportcells.h"

#include <algorithm>

#include "platform/numformat.h"

namespace {

bool isexportdigit(char c) { return c >= '0' && c <= '9'; }

// The text without the blanks and control characters around it, as the
// sheet reads a cell.
std::string_view exporttrimmed(std::string_view t) {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ')
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
        t.remove_suffix(1);
    return t;
}

// A number text (trystrtofloat's syntax) that a number would not give
// back: a leading zero before another digit, or more than 15 significant
// digits (zeros ending the fraction not counted: "2.50" is 2.5).
bool iscode(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    // "-007" is a code, since a digit follows the zero after the sign; "0" and "0.5" are not.
    if (i + 1 < t.size() && t[i] == '0' && isexportdigit(t[i + 1]))
        return true;
    std::size_t end = i;
    while (end < t.size() && t[end] != 'e' && t[end] != 'E')
        ++end;
    std::string_view mantissa = t.substr(i, end - i);
    const std::size_t mark = mantissa.find_first_of(".,");
    // Zeros are dropped only after a decimal mark, so 1 followed by fifteen zeros still counts 16
    // digits and is a code.
    if (mark != std::string_view::npos)
        while (mantissa.size() > mark + 1 && mantissa.back() == '0')
            mantissa.remove_suffix(1);
    int significant = 0;
    bool started = false;
    for (const char c : mantissa) {
        if (!isexportdigit(c))
            continue;
        // Counting starts at the first nonzero digit: "0.00123" has three.
        started = started || c != '0';
        significant += started ? 1 : 0;
    }
    return significant > 15;
}

void appendpointform(std::string &out, std::string_view t) {
    // Only the part appended here is changed, so commas already in out survive.
    const std::size_t at = out.size();
    out.append(t);
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), ',', '.');
    // Tested after the replacement, so "2,125" becomes "2.125" and then "2.1250".
    if (isgroupedform(std::string_view(out).substr(at), '.'))
        out += '0';
}

} // namespace

// Use v only when the result is number: a number cell with too many digits sets it and still
// returns text.
Texportkind exportkind(const Tcelltexts &cells, std::size_t i, double &v) {
    if (i >= cells.size() || cells.isempty(i))
        return Texportkind::missing;
    if (cells.isnumber(i)) {
        v = cells.number(i);
        // Only a number cell outside the short fixed form can pass 15
        // significant digits ("0.30000000000000004").
        char buf[40];
        const int n = numbertext(v, '.', buf);
        return n > 16 && iscode(std::string_view(buf, static_cast<std::size_t>(n))) ? Texportkind::text
                                                                                     : Texportkind::number;
    }
    const std::string_view t = exporttrimmed(cells.text(i));
    if (t.empty() || t == "?")
        return Texportkind::missing;
    if (trystrtouserfloat(t, v) && !iscode(t))
        return Texportkind::number;
    return Texportkind::text;
}

bool appendexportcell(std::string &out, const Tcelltexts &cells, std::size_t i) {
    if (i >= cells.size() || cells.isempty(i))
        return true;
    if (cells.isnumber(i)) {
        char buf[40];
        const std::string_view t(buf, static_cast<std::size_t>(numbertext(cells.number(i), '.', buf)));
        if (t.size() > 16 && iscode(t))
            return false;
        appendpointform(out, t);
        return true;
    }
    const std::string_view t = exporttrimmed(cells.text(i));
    if (t.empty() || t == "?")
        return true;
    double v;
    if (!trystrtouserfloat(t, v) || iscode(t))
        return false;
    appendpointform(out, t);
    return true;
}
