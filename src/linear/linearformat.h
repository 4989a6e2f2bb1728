// What the regression windows of several variables share: the filling of
// missing cells and the cells of a coefficient (numbers in `fitnumber`).
#pragma once

#include <cmath>
#include <string>

#include "numlib/arrays.h"
#include "numlib/linefit.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "numlib/fitnumber.h"
#include "linear/linregress.h"
#include "sheet/meanfill.h"
#include "sheet/extraction.h"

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

// What filledcopy filled, for the report: "" when nothing was missing, else
// the count of cells and the columns they were in, and (where the report
// shows N) that N counts those rows: a mean stands in for each, which the
// user must know to read N and R^2 (the rows with every value known can
// give other results).
inline std::string fillednote(const Tmyarray &arr, bool countsN = true) {
    const std::string filled = meanfilltext(countmeanfill(arr));
    if (filled.empty())
        return "";
    return "<b>Missing values:</b> " + markupescaped(filled) + (countsN ? "; <i>N</i> counts their rows." : ".") +
           "<br><br>";
}

// A coefficient's five cells from column `first` on.
inline void coefficientcells(Tresultgrid &g, int first, int row, const Tcoefficient &c) {
    g.setcells(first, row, fitnumber(c.b, 5));
    g.setcells(first + 1, row, fitnumber(c.se, 5));
    g.setcells(first + 2, row, fitnumber(c.t, 5));
    g.setcells(first + 3, row, fitnumber(c.p, 5));
    g.setcells(first + 4, row, isknown(c.r2) ? fitnumber(c.r2, 5) : "");
}
