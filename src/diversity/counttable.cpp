#include "diversity/counttable.h"

std::string countsrefusal(const Tmyarray &a) {
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = 1; j <= a.numcolumns; ++j)
            if (!isknown(a.arr[i][j]))
                return "Missing values not allowed (row " + nameat(a.rownames, i) + ")";
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = 1; j <= a.numcolumns; ++j)
            if (a.arr[i][j] < 0.0)
                return "Negative values not allowed (row " + nameat(a.rownames, i) + ")";
    return {};
}
