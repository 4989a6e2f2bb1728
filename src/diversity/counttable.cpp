/*
 * Searches the whole table for a missing cell, row by row, and leaves negative ones to
 * negativecountrefusal once none is found.
 */
#include "diversity/counttable.h"

#include "sheet/negativecounts.h"

std::string countsrefusal(const Tmyarray &a) {
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = 1; j <= a.numcolumns; ++j)
            if (!isknown(a.arr[i][j]))
                return "Missing values not allowed (row " + nameat(a.rownames, i) + ")";
    return negativecountrefusal(a);
}
