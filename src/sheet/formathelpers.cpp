#include "sheet/formathelpers.h"

#include <algorithm>

#include "platform/colornames.h"
#include "platform/numformat.h"
#include "sheet/extraction.h"
#include "sheet/undo.h"

bool sheetsizeallowed(long long rows, long long cols, std::string &message) {
    // Each count is bounded first, so the product cannot overflow.
    if (rows > 0 && cols > 0 && rows <= maxsheetcells && cols <= maxsheetcells &&
        sheetcellsfor(rows, cols) <= maxsheetcells)
        return true;
    message = "The file would make a sheet of " + std::to_string(rows) + " rows and " + std::to_string(cols) +
              " columns, more than the " + std::to_string(maxsheetcells) + " cells a sheet may have.";
    return false;
}

namespace {

void setdefaults(Tsheet &sheet, int oldrows, int oldcols, const std::string &newcolname) {
    for (int r = std::max(oldrows, firstdatarow); r < sheet.rowcount(); ++r) {
        sheet.setcell(colorcol, r, "Black");
        sheet.setcell(symbolcol, r, "Dot");
        sheet.setcell(namecol, r, std::to_string(r - 2));
    }
    for (int c = std::max(oldcols, firstdatacol); c < sheet.colcount(); ++c) {
        sheet.setcell(c, typerow, "-");
        sheet.setcell(c, colnamerow, newcolname);
    }
}

} // namespace

void growsheet(Tsheet &sheet, int rows, int cols, const std::string &newcolname) {
    const int oldrows = sheet.rowcount();
    const int oldcols = sheet.colcount();
    if (rows > oldrows)
        sheet.setrowcount(rows);
    if (cols > oldcols)
        sheet.setcolcount(cols);
    setdefaults(sheet, oldrows, oldcols, newcolname);
}

void resizesheet(Tsheet &sheet, int rows, int cols, const std::string &newcolname) {
    const int oldrows = sheet.rowcount();
    const int oldcols = sheet.colcount();
    sheet.setrowcount(rows);
    sheet.setcolcount(cols);
    setdefaults(sheet, oldrows, oldcols, newcolname);
}

std::string withlocaledecimal(std::string s) {
    double v = 0;
    return decimalseparator() == ',' && trystrtofloat(s, v) ? replacechar(std::move(s), '.', ',') : s;
}

std::string replacechar(std::string s, char from, char to) {
    for (char &c : s)
        if (c == from)
            c = to;
    return s;
}

std::string trimright(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        --n;
    return std::string(s.substr(0, n));
}

std::string firstchars(std::string_view s, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && count++ == n)
            return std::string(s.substr(0, i));
    }
    return std::string(s);
}

namespace {

// A whole number, or `prefix` followed by one.
bool automaticnumber(std::string_view name, char prefix = 0) {
    if (prefix != 0) {
        if (name.empty() || name.front() != prefix)
            return false;
        name.remove_prefix(1);
    }
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The names the program gives columns and rows by itself, wherever they
// have moved to since (Insert and Delete leave the others' names as they
// were): a column's letter (one character) in the empty sheet, its number
// (files and imports that add columns) or "c" and its number (Insert
// columns); a row's number, or "r" and its number (Insert rows).
bool owncolumn(const Tsheet &sheet, int c) {
    const std::string type = sheet.cell(c, typerow), name = sheet.cell(c, colnamerow);
    const bool automatic = name.size() <= 1 || automaticnumber(name) || automaticnumber(name, 'c');
    return !(type.empty() || type == "-") || !automatic;
}

bool ownrow(const Tsheet &sheet, int r) {
    const std::string name = sheet.cell(namecol, r), colour = sheet.cell(colorcol, r),
                      symbol = sheet.cell(symbolcol, r);
    const bool automatic = name.empty() || automaticnumber(name) || automaticnumber(name, 'r');
    return !automatic || !(colour.empty() || colour == "Black") || !(symbol.empty() || symbol == "Dot");
}

} // namespace

void keptbounds(const Tsheet &sheet, int &maxrow, int &maxcol) {
    boundgrid(sheet, maxrow, maxcol);
    // Only the rows and columns past the data are looked at, from the far
    // end: the padding of an emptied sheet, a hundred rows and a few columns.
    for (int c = sheet.colcount() - 1; c > std::max(maxcol, firstdatacol - 1); --c)
        if (owncolumn(sheet, c)) {
            maxcol = c;
            maxrow = std::max(maxrow, static_cast<int>(colnamerow));
            break;
        }
    if (sheet.colcount() > namecol)
        for (int r = sheet.rowcount() - 1; r > std::max(maxrow, firstdatarow - 1); --r)
            if (ownrow(sheet, r)) {
                maxrow = r;
                maxcol = std::max(maxcol, static_cast<int>(namecol));
                break;
            }
}

void exportbounds(const Tsheet &sheet, int &lastrow, int &lastcol) {
    keptbounds(sheet, lastrow, lastcol);
    lastrow = std::min(std::max(lastrow, static_cast<int>(colnamerow)), sheet.rowcount() - 1);
    lastcol = std::min(std::max(lastcol, static_cast<int>(namecol)), sheet.colcount() - 1);
}

bool knowncolumntype(std::string_view type) {
    static constexpr std::string_view types[] = {"-", "Group", "Ordinal", "Nominal", "Binary", "String"};
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

bool knownrowattributes(const std::string &colour, const std::string &symbol) {
    TAlphaColor c = 0;
    return !colour.empty() && stringtoalphacolor(colour, c) && !symbol.empty() && validsymbol(symbol) == symbol;
}
