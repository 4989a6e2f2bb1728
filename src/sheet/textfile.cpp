#include "sheet/textfile.h"

#include <algorithm>

#include "sheet/nativefile.h"

std::vector<std::string> splittextlines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t brk = text.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, brk - start));
        start = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

namespace {

// Calls field(f) for each field of `line` as splitimportline describes them,
// without copying them.
template <class Field> void eachfield(std::string_view line, Tseparator sep, Field field) {
    if (sep == Tseparator::whitespace) {
        std::size_t pos = 0;
        while (true) {
            pos = line.find_first_not_of(" \t", pos);
            if (pos == std::string_view::npos)
                break;
            const std::size_t end = std::min(line.find_first_of(" \t", pos), line.size());
            field(line.substr(pos, end - pos));
            pos = end;
        }
        return;
    }
    const char s = sep == Tseparator::tab ? '\t' : ',';
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find(s, start), line.size());
        field(line.substr(start, end - start));
        start = end + 1; // past the separator; at the end no empty field follows
    }
}

} // namespace

std::vector<std::string> splitimportline(std::string_view line, Tseparator sep) {
    std::vector<std::string> fields;
    eachfield(line, sep, [&](std::string_view f) { fields.emplace_back(f); });
    return fields;
}

namespace {

void namedatacolumn(Tsheet &sheet, int col) {
    sheet.setcell(col, typerow, "-");
    sheet.setcell(col, colnamerow, std::to_string(col - firstdatacol + 1));
}

// The number of fields splitimportline gives for `line`.
std::size_t countfields(std::string_view line, Tseparator sep) {
    std::size_t n = 0;
    if (sep == Tseparator::whitespace) {
        bool infield = false;
        for (const char c : line) {
            const bool blank = c == ' ' || c == '\t';
            n += !blank && !infield ? 1 : 0;
            infield = !blank;
        }
        return n;
    }
    if (line.empty())
        return 0;
    // Every separator ends a field, and the last character ends the last one
    // unless it is a separator itself.
    const char s = sep == Tseparator::tab ? '\t' : ',';
    n = static_cast<std::size_t>(std::count(line.begin(), line.end(), s));
    return line.back() == s ? n : n + 1;
}

} // namespace

long long importcellcount(const std::vector<std::string> &lines, int firstcol, int firstrow, Tseparator sep) {
    std::size_t widest = 0;
    for (const std::string &line : lines)
        widest = std::max(widest, countfields(line, sep));
    // The rows and columns importtextlines gives the emptied sheet.
    const long long rows = std::max(static_cast<long long>(lines.size()) + firstrow, firstdatarow + 1LL);
    const long long cols = std::max(static_cast<long long>(firstcol) + static_cast<long long>(widest),
                                    static_cast<long long>(emptysheetcols));
    return rows * cols;
}

void importtextlines(Tsheet &sheet, const std::vector<std::string> &lines, int firstcol, int firstrow,
                     Tseparator sep) {
    sheet.beginupdate();
    // A file with no data lines still leaves one data row, so the sheet keeps
    // its attribute rows and a row to type into.
    const int rows = std::max(static_cast<int>(lines.size()) + firstrow, firstdatarow + 1);
    sheet.setrowcount(rows);
    for (int r = firstdatarow; r < sheet.rowcount(); ++r) {
        sheet.setcell(colorcol, r, "Black");
        sheet.setcell(symbolcol, r, "Dot");
        sheet.setcell(namecol, r, std::to_string(r - firstdatarow + 1));
        for (int c = firstdatacol; c < sheet.colcount(); ++c)
            sheet.setcell(c, r, std::string());
    }
    for (int c = firstdatacol; c < sheet.colcount(); ++c)
        namedatacolumn(sheet, c);

    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int row = firstrow + static_cast<int>(k);
        int col = firstcol;
        eachfield(lines[k], sep, [&](std::string_view text) {
            if (col >= sheet.colcount()) {
                sheet.setcolcount(col + 1);
                namedatacolumn(sheet, col);
            }
            const std::size_t last = text.find_last_not_of(" \t");
            text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
            sheet.setcell(col, row, std::string(text));
            ++col;
        });
    }
    sheet.setcell(0, 0, std::string());
    sheet.endupdate();
    fixgrid(sheet);
}

std::string sheettotext(const Tsheet &sheet) {
    // The cells straight from the columns, and the text's length first, so
    // it is written in one piece.
    const Tsheet::Cells cells = sheet.snapshot();
    std::size_t size = 0;
    for (int c = colorcol; c < sheet.colcount(); ++c) {
        for (const std::string &t : cells.columns[static_cast<std::size_t>(c)]->texts)
            size += t.size();
    }
    const auto lines = static_cast<std::size_t>(std::max(sheet.rowcount() - typerow, 0));
    std::string out;
    out.reserve(size + lines * (static_cast<std::size_t>(std::max(sheet.colcount() - colorcol, 0)) + 2));
    for (int r = typerow; r < sheet.rowcount(); ++r) {
        for (int c = colorcol; c < sheet.colcount(); ++c) {
            if (c > colorcol)
                out += '\t';
            out += sheet.cell(c, r);
        }
        out += "\r\n";
    }
    return out;
}
