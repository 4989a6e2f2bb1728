// What the linear-model windows share: their number format, the filling of
// missing cells and the cells of a coefficient.
#pragma once

#include <cmath>
#include <string>

#include "numlib/arrays.h"
#include "numlib/linefit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "linear/linregress.h"
#include "sheet/extraction.h"

// n significant digits, fixed notation from a magnitude of 0.00001 up to n
// integer digits, else "E" with at least two exponent digits, the locale's
// separator; a value that cannot be shown (missing or not finite) is "NA".
inline std::string gn(double x, int n) {
    if (!isknown(x) || !std::isfinite(x))
        return "NA";
    if (x == 0)
        return "0";
    std::string out;
    appendgeneral(out, x, n, decimalseparator(), -5, 2);
    return out;
}

// The selection with every missing cell replaced by its column's mean;
// false after "No values for variable NAME" when a column holds no known
// value (it has no mean).
inline bool filledcopy(const Tmyarray &arr, TarrayDD &out) {
    for (int j = 1; j <= arr.numcolumns; ++j) {
        bool any = false;
        for (int i = 1; i <= arr.numrows && !any; ++i)
            any = isknown(arr.arr[i][j]);
        if (!any) {
            dialogs().error("No values for variable " + nameat(arr.colnames, j));
            return false;
        }
    }
    out = arr.arr;
    fillmissingmeans(out);
    return true;
}

// A coefficient's five cells from column `first` on.
inline void coefficientcells(Tresultgrid &g, int first, int row, const Tcoefficient &c) {
    g.setcells(first, row, gn(c.b, 5));
    g.setcells(first + 1, row, gn(c.se, 5));
    g.setcells(first + 2, row, gn(c.t, 5));
    g.setcells(first + 3, row, gn(c.p, 5));
    g.setcells(first + 4, row, isknown(c.r2) ? gn(c.r2, 5) : "");
}
