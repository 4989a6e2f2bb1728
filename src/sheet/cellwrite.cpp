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

namespace {

// A value as its cell holds it: the missing value as an empty cell, not as
// the number that stands for it.
std::string celltext(double v, int digits, int minexpdigits = 1) {
    return v == MISSING ? std::string() : floattostrg(v, digits, minexpdigits);
}

} // namespace

void writecellvalues(Tsheet &sheet, const std::vector<Tcellvalue> &cells, int digits) {
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    for (const Tcellvalue &c : cells)
        work.setcell(c.col, c.row, celltext(c.value, digits));
    draft.commit();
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
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    const int shift = w.frontcolumn ? 1 : 0;
    if (w.frontcolumn) {
        work.insertcols(firstdatacol, 1);
        // The selected cells move with the data, so the same command can be
        // run again on them.
        if (work.selmode() == TselMode::cellrange && work.selection().left >= firstdatacol) {
            TgridRect r = work.selection();
            ++r.left;
            ++r.right;
            work.selectcells(r);
        }
        work.setcell(firstdatacol, typerow, "-");
        work.setcell(firstdatacol, colnamerow, w.frontname);
        work.setcellcolor(firstdatacol, typerow, attributecolor);
        work.setcellcolor(firstdatacol, colnamerow, attributecolor);
        for (const Tcellvalue &c : w.front)
            work.setcell(firstdatacol, c.row, celltext(c.value, w.digits, w.minexpdigits));
    }
    for (const Tcellvalue &c : w.cells)
        work.setcell(c.col >= firstdatacol ? c.col + shift : c.col, c.row, celltext(c.value, w.digits, w.minexpdigits));
    draft.commit();
}
