#include "sheet/sheetdisplay.h"

#include <algorithm>
#include <utility>

#include "sheet/extraction.h"
#include "platform/numformat.h"

void initializesheet(Tsheet &sheet) {
    const Tsheetupdate update(sheet);
    // Columns first: a sheet of a million columns drops them before its rows
    // are resized, so emptying it costs the new sheet, not every old column.
    sheet.setcolcount(emptysheetcols);
    sheet.setrowcount(emptysheetrows);
    sheet.clearcells(1, 1);
    for (int r = firstdatarow; r < sheet.rowcount(); ++r) {
        const std::string number = std::to_string(r - 2);
        sheet.setcell(0, r, number);
        sheet.setcell(namecol, r, number);
        sheet.setcell(colorcol, r, "Black");
        sheet.setcell(symbolcol, r, "Dot");
        sheet.setcellcolor(colorcol, r, blackcolor);
        sheet.setcellcolor(symbolcol, r, attributecolor);
        sheet.setcellcolor(namecol, r, attributecolor);
    }
    for (int c = firstdatacol; c < sheet.colcount(); ++c) {
        const std::string letter = emptycolumnname(c);
        sheet.setcell(c, 0, letter);
        sheet.setcell(c, typerow, "-");
        sheet.setcell(c, colnamerow, letter);
        sheet.setcellcolor(c, typerow, attributecolor);
        sheet.setcellcolor(c, colnamerow, attributecolor);
    }
    sheet.setcell(colorcol, 0, "Color");
    sheet.setcell(symbolcol, 0, "Symbol");
    sheet.setcell(namecol, 0, "Name");
    sheet.setcell(0, typerow, "Type");
    sheet.setcell(0, colnamerow, "Name");
    for (int r = 0; r < sheet.rowcount(); ++r)
        sheet.setrowheight(r, r == typerow || r == colnamerow ? 0 : Tsheet::defaultrowheight);
    for (int c = 0; c < sheet.colcount(); ++c)
        sheet.setcolwidth(c, c >= colorcol && c <= namecol ? 0 : Tsheet::defaultcolwidth);
    sheet.setfixedcols(4);
    sheet.setfixedrows(3);
}

std::string emptycolumnname(int c) {
    // Column letters: "A" over column 4 ... "Z" over column 29; past that the
    // character codes simply go on, as they always have in saved files.
    return std::string(1, static_cast<char>(c + 61));
}

namespace {

// The cell whose stored text (col, row) shows: the headers show the names.
std::pair<int, int> showncell(int col, int row) {
    if (col == 0 && row >= firstdatarow)
        return {namecol, row};
    if (row == 0 && col >= firstdatacol)
        return {col, colnamerow};
    return {col, row};
}

} // namespace

std::string displaytext(const Tsheet &sheet, int col, int row, int decimals) {
    if (col == 0 && row >= firstdatarow)
        return sheet.cell(namecol, row);
    if (row == 0 && col >= firstdatacol)
        return sheet.cell(col, colnamerow);
    const std::string &text = sheet.cell(col, row);
    if (decimals < 0 || col < firstdatacol || row < firstdatarow || text.empty() || text == "?")
        return text;
    const std::string &type = sheet.cell(col, typerow);
    if (type == "Group" || type == "String")
        return text;
    // A number that reads two ways ("2.000" under de_DE) is shown as typed,
    // not rounded as one of its readings.
    if (isambiguousnumber(text))
        return text;
    std::string copy = text;
    const char sep = decimalseparator();
    std::replace(copy.begin(), copy.end(), sep == ',' ? '.' : ',', sep);
    double v;
    if (!trystrtofloat(copy, v))
        return text;
    return floattostrfixed(v, decimals);
}

std::string shownpart(std::string_view text, std::size_t maxchars) {
    // The byte at which character maxchars + 1 starts, if there is one; UTF-8
    // continuation bytes (10xxxxxx) start none.
    std::size_t chars = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        if (chars == maxchars)
            return std::string(text.substr(0, at)) + "\u2026";
        ++chars;
    }
    return std::string(text);
}

std::string screentext(const Tsheet &sheet, int col, int row, int decimals) {
    // A long text is a text cell (a number's text is short), looked at
    // where it is stored rather than copied; one of at most shownchars bytes
    // holds at most shownchars characters.
    const auto [c, r] = showncell(col, row);
    if (c >= 0 && c < sheet.colcount() && r >= 0 && r < sheet.rowcount()) {
        const Tcelltexts &cells = sheet.columncells(c);
        const auto i = static_cast<std::size_t>(r);
        if (i < cells.size() && cells.kind(i) == Tcelltexts::textcell && cells.text(i).size() > shownchars)
            return shownpart(cells.text(i));
    }
    return displaytext(sheet, col, row, decimals);
}

int symbolindex(const std::string &name) {
    for (int i = 0; i < 24; ++i)
        if (name == symbolnames[i])
            return i;
    return 0;
}

std::string typeiconname(const std::string &type) {
    if (type == "Group")
        return "g_blue";
    if (type == "Ordinal")
        return "o_blue";
    if (type == "Nominal")
        return "n_blue";
    if (type == "Binary")
        return "b_blue";
    if (type == "String")
        return "s_blue";
    return "";
}

int binaryvalue(const std::string &text) {
    double v;
    if (!trystrtouserfloat(text, v) || v == MISSING)
        return -1;
    return v != 0 ? 1 : 0;
}
