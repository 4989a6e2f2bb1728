#include "sheet/sequencefile.h"

#include <vector>

#include "sheet/formathelpers.h"
#include "sheet/sheetgrowth.h"
#include "sheet/undo.h"

namespace {

// The UTF-8 characters of a text, each as its own view.
std::vector<std::string_view> characters(std::string_view s) {
    std::vector<std::string_view> chars;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t n = utf8charlength(s, pos);
        chars.push_back(s.substr(pos, n));
        pos += n;
    }
    return chars;
}

std::size_t charactercount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); pos += utf8charlength(s, pos))
        ++n;
    return n;
}

bool isblankline(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

int readfasta(std::string_view text, Tsheet &sheet, std::string &message) {
    const std::vector<std::string_view> lines = splitlines(text);
    if (lines.empty() || !lines[0].starts_with('>'))
        return 2;
    for (int c = firstdatacol; c < sheet.colcount(); ++c)
        resetdatacolumn(sheet, c);
    long long k = 0;
    std::size_t i = 0;
    while (i < lines.size()) {
        ++k;
        const long long r = k + 2;
        if (!growrows(sheet, r + 1, message))
            return 1;
        sheet.setcell(colorcol, static_cast<int>(r), "Black");
        sheet.setcell(symbolcol, static_cast<int>(r), "Dot");
        sheet.setcell(namecol, static_cast<int>(r), std::string(trimmed(lines[i].substr(1))));
        long long length = 0;
        int col = firstdatacol;
        for (++i; i < lines.size() && !lines[i].starts_with('>'); ++i) {
            if (isblankline(lines[i]))
                continue;
            length += static_cast<long long>(lines[i].size());
            if (!growcols(sheet, length + 4, true, message))
                return 1;
            const std::string sequence = uppercase(trimmed(lines[i]));
            // An unknown base is missing; a gap "-" stays a gap, which the
            // analyses read as missing and the sequence statistics count.
            for (std::string_view ch : characters(sequence))
                sheet.setcell(col++, static_cast<int>(r), ch == "N" ? std::string("?") : std::string(ch));
        }
    }
    return 0;
}

} // namespace

int readfastafile(std::string_view text, Tsheet &sheet, std::string &message) {
    message.clear();
    const Tsheetupdate update(sheet);
    const int result = readfasta(text, sheet, message);
    return result;
}

std::string onelinename(std::string_view name) {
    std::string line;
    line.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\r' || name[i] == '\n') {
            line += ' ';
            if (name[i] == '\r' && i + 1 < name.size() && name[i + 1] == '\n')
                ++i;
        } else {
            line += name[i];
        }
    }
    return line;
}

namespace {

// Why a cell is not one state its reader reads back in its place, or
// nullptr; `first`: the cell begins the row's sequence.
const char *stateproblem(const std::string &state, Tsequencewriter writer, bool first) {
    const bool nexus = writer == Tsequencewriter::nexus;
    const std::size_t n = charactercount(state);
    if (n == 0)
        return nullptr; // written "?"
    if (n > 1) {
        // A group is read up to its first closing bracket, so that must be
        // its last character.
        const bool group = (state.front() == '(' || state.front() == '{') &&
                           state.find_first_of(")}") == state.size() - 1;
        return nexus && group ? nullptr : nexus ? "one character or a polymorphism such as (01)" : "one character";
    }
    if (state.find_first_of(" \t\r\n") != std::string::npos)
        return "a blank or line break is none";
    if (nexus && (state == "(" || state == "{"))
        return "it opens a polymorphism";
    if (!nexus && first && state == ">")
        return "at the start of a sequence it begins a new record";
    return nullptr;
}

// A row or column by its name, by its number among the data rows or
// columns when it has none.
std::string label(const std::string &name, int number) { return name.empty() ? std::to_string(number) : name; }

} // namespace

std::string sequencewriterefusal(const Tsheet &sheet, Tsequencewriter writer) {
    int maxrow = 0, maxcol = 0;
    boundgrid(sheet, maxrow, maxcol);
    for (int r = firstdatarow; r <= maxrow; ++r)
        for (int c = firstdatacol; c <= maxcol; ++c) {
            const std::string &state = sheet.cell(c, r);
            if (const char *why = stateproblem(state, writer, c == firstdatacol))
                return "Row " + label(sheet.cell(namecol, r), r - firstdatarow + 1) + ", column " +
                       label(sheet.cell(c, colnamerow), c - firstdatacol + 1) + " holds \"" + state +
                       "\", which is not one " + (writer == Tsequencewriter::nexus ? "Nexus" : "FASTA") +
                       " state (" + why + "); nothing was written";
        }
    return {};
}

std::string writefastatext(const Tsheet &sheet) {
    int maxrow = 0, maxcol = 0;
    boundgrid(sheet, maxrow, maxcol);
    std::string out;
    for (int r = firstdatarow; r <= maxrow; ++r) {
        out += '>' + onelinename(sheet.cell(namecol, r)) + "\r\n";
        int last = maxcol;
        while (last >= firstdatacol && sheet.cell(last, r).empty())
            --last;
        for (int c = firstdatacol; c <= last; ++c) {
            const std::string &state = sheet.cell(c, r);
            out += state.empty() ? std::string("?") : state;
        }
        out += "\r\n";
    }
    return out;
}

int readphylipfile(std::string_view text, Tsheet &sheet, std::string &message) {
    message.clear();
    const std::vector<std::string_view> lines = splitlines(text);
    // The two counts may stand after blank lines and on separate lines.
    std::size_t line = 0, pos = 0;
    auto nextcount = [&]() -> int {
        for (; line < lines.size(); ++line, pos = 0) {
            const std::size_t b = lines[line].find_first_not_of(" \t", pos);
            if (b == std::string_view::npos)
                continue;
            std::size_t e = lines[line].find_first_of(" \t", b);
            if (e == std::string_view::npos)
                e = lines[line].size();
            pos = e;
            return parsecount(lines[line].substr(b, e - b));
        }
        return -1;
    };
    const int taxa = nextcount();
    const int chars = taxa < 0 ? -1 : nextcount();
    if (taxa < 0 || chars < 0) {
        message = "The PHYLIP file does not begin with the numbers of taxa and characters";
        return 1;
    }
    // What the counts announce must stand in the file: every taxon its line,
    // long enough for its name and characters, and characters only with a
    // taxon to hold them. All is checked before the sheet is sized, so a short
    // file costs nothing.
    if (taxa == 0 && chars > 0) {
        message = "The PHYLIP file announces " + std::to_string(chars) + " characters but no taxa";
        return 1;
    }
    const std::size_t first = line + 1; // the rest of the counts' line is ignored
    const std::size_t held = lines.size() - std::min(first, lines.size());
    if (static_cast<std::size_t>(taxa) > held) {
        message = "The PHYLIP file announces " + std::to_string(taxa) + " taxa but ends after " +
                  std::to_string(held) + " of them";
        return 1;
    }
    for (int i = 0; i < taxa; ++i)
        if (charactercount(lines[first + static_cast<std::size_t>(i)]) < static_cast<std::size_t>(chars) + 10) {
            message = "PHYLIP taxon line " + std::to_string(i + 1) + " is shorter than its 10-character name and " +
                      std::to_string(chars) + " characters";
            return 1;
        }
    const long long rows = taxa + 3LL, cols = chars + 4LL;
    if (!sheetsizeallowed(rows, cols, message))
        return 1;

    const Tsheetupdate update(sheet);
    sheet.setcolcount(static_cast<int>(cols));
    sheet.setrowcount(static_cast<int>(rows));
    for (int j = 1; j <= chars; ++j) {
        sheet.setcell(j + 3, typerow, "-");
        sheet.setcell(j + 3, colnamerow, std::to_string(j));
    }
    for (int i = 1; i <= taxa; ++i) {
        const std::vector<std::string_view> ch = characters(lines[first + static_cast<std::size_t>(i - 1)]);
        std::string name;
        for (std::size_t k = 0; k < 10; ++k)
            name += ch[k];
        name.erase(name.find_last_not_of(' ') + 1);
        sheet.setcell(colorcol, i + 2, "Black");
        sheet.setcell(symbolcol, i + 2, "Dot");
        sheet.setcell(namecol, i + 2, name);
        for (int j = 1; j <= chars; ++j)
            sheet.setcell(j + 3, i + 2, std::string(ch[static_cast<std::size_t>(9 + j)]));
    }
    return 0;
}
