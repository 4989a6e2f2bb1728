#include "sheet/cellwrite.h"

#include <algorithm>
#include <cmath>

#include "platform/numformat.h"

bool cellsinside(const Tsheet &sheet, const std::vector<Tcellvalue> &cells) {
    for (const Tcellvalue &c : cells)
        if (c.col < 0 || c.row < 0 || c.col >= sheet.colcount() || c.row >= sheet.rowcount())
            return false;
    return true;
}

void writecellvalues(Tsheet &sheet, const std::vector<Tcellvalue> &cells, int digits) {
    sheet.beginupdate();
    for (const Tcellvalue &c : cells)
        sheet.setcell(c.col, c.row, floattostrg(c.value, digits));
    sheet.endupdate();
}

bool writeinside(const Tsheet &sheet, const Tsheetwrite &w) {
    if (!cellsinside(sheet, w.cells))
        return false;
    for (const Tcellvalue &c : w.front)
        if (c.row < firstdatarow || c.row >= sheet.rowcount())
            return false;
    return true;
}

bool writefinite(const Tsheetwrite &w) {
    const auto finite = [](const Tcellvalue &c) { return std::isfinite(c.value); };
    return std::all_of(w.cells.begin(), w.cells.end(), finite) && std::all_of(w.front.begin(), w.front.end(), finite);
}

void writesheet(Tsheet &sheet, const Tsheetwrite &w) {
    sheet.beginupdate();
    const int shift = w.frontcolumn ? 1 : 0;
    if (w.frontcolumn) {
        sheet.insertcols(firstdatacol, 1);
        // The selected cells move with the data, so the same command can be
        // run again on them.
        if (sheet.selmode() == TselMode::cellrange && sheet.selection().left >= firstdatacol) {
            TgridRect r = sheet.selection();
            ++r.left;
            ++r.right;
            sheet.selectcells(r);
        }
        sheet.setcell(firstdatacol, typerow, "-");
        sheet.setcell(firstdatacol, colnamerow, w.frontname);
        sheet.setcellcolor(firstdatacol, typerow, attributecolor);
        sheet.setcellcolor(firstdatacol, colnamerow, attributecolor);
        for (const Tcellvalue &c : w.front)
            sheet.setcell(firstdatacol, c.row, floattostrg(c.value, w.digits, w.minexpdigits));
    }
    for (const Tcellvalue &c : w.cells)
        sheet.setcell(c.col >= firstdatacol ? c.col + shift : c.col, c.row,
                      floattostrg(c.value, w.digits, w.minexpdigits));
    sheet.endupdate();
}
