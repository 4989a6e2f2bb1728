// A selection for the clustering tests: the rows' values, the first group
// column's levels (all 1 when not given) and the row names (r1, r2, ...
// when not given); row k's colour is opaque black plus k, so that a leaf's
// colour names its row.
#pragma once

#include <string>
#include <vector>

#include "sheet/extraction.h"

inline Tmyarray clusterselection(const std::vector<std::vector<double>> &rows, const std::vector<int> &groups = {},
                                 const std::vector<std::string> &names = {}) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(rows[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    a.group1nums.setlength(a.numrows + 1);
    a.rowcolors.setlength(a.numrows + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        a.rownames.push_back(names.empty() ? "r" + std::to_string(i) : names[static_cast<std::size_t>(i - 1)]);
        a.group1nums[i] = groups.empty() ? 1 : groups[static_cast<std::size_t>(i - 1)];
        a.rowcolors[i] = 0xFF000000u + static_cast<uint32_t>(i);
    }
    for (int j = 1; j <= a.numcolumns; ++j) {
        a.colnames.push_back("c" + std::to_string(j));
        a.datatypes.push_back("-");
    }
    return a;
}
