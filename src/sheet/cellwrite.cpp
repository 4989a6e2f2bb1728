#include "sheet/cellwrite.h"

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
