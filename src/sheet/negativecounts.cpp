/*
 * Looks for the first negative cell of a table or of separate columns and words the refusal that
 * names its row. The two checks for windows pass that text on to one dialog step, in which an
 * empty text means that the selection is accepted.
 */
#include "sheet/negativecounts.h"

#include <algorithm>

#include "platform/dialogs.h"

namespace {

std::string refusal(const std::string &rowname) { return "Negative values not allowed (row " + rowname + ")"; }

bool shown(const std::string &refusal) {
    if (refusal.empty())
        return true;
    dialogs().error(refusal);
    return false;
}

} // namespace

std::string negativecountrefusal(const Tmyarray &a, int firstcolumn) {
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = std::max(firstcolumn, 1); j <= a.numcolumns; ++j)
            if (a.arr[i][j] < 0.0)
                return refusal(nameat(a.rownames, i));
    return {};
}

std::string negativecountrefusal(const Tcolumns &c) {
    // The topmost sheet row holding a negative cell, as in a matrix; value k
    // of a column sits on sheet row firstrow + k - 1.
    int row = 0;
    for (const TcolumnP &col : c.columnlist) {
        if (col->isstring())
            continue;
        for (int k = 1; k <= col->nall; ++k)
            if (col->vec[k] < 0.0) {
                const int r = col->firstrow + k - 1;
                if (row == 0 || r < row)
                    row = r;
                // Later values of this column lie further down the sheet, so they cannot give a
                // smaller r.
                break;
            }
    }
    if (row == 0)
        return {};
    // Turns the sheet row back into an index from 1: with c.firstrow 5, a cell on row 7 takes name
    // 3.
    return refusal(nameat(c.rownames, row - c.firstrow + 1));
}

bool countsnonnegative(const Tmyarray &a, int firstcolumn) { return shown(negativecountrefusal(a, firstcolumn)); }

bool countsnonnegative(const Tcolumns &c) { return shown(negativecountrefusal(c)); }
