// Selections of rows in groups for the tests of the permutation tests
// (ANOSIM, PERMANOVA), built without a sheet.
#pragma once

#include <string>
#include <vector>

#include "numlib/distanceindex.h"
#include "sheet/extraction.h"

// The position of an entry in the distance index list, -1 if absent.
inline int entry(const char *name) {
    const auto list = distanceindexlist();
    for (std::size_t k = 0; k < list.size(); ++k)
        if (std::string(list[k].name) == name)
            return static_cast<int>(k);
    return -1;
}

// The given rows (rows r1, r2, ..) in groups g1..g<ng> of the first group
// column, every column of type "-".
inline Tmyarray selection(const std::vector<std::vector<double>> &rows, const std::vector<int> &groups, int ng) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(rows[0].size());
    a.arr.setlength(a.numrows + 1, a.numcolumns + 1);
    a.group1nums.setlength(a.numrows + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        a.group1nums[i] = groups[static_cast<std::size_t>(i - 1)];
        a.rownames.push_back("r" + std::to_string(i));
    }
    for (int j = 1; j <= a.numcolumns; ++j)
        a.datatypes.push_back("-");
    a.numgroups = 1;
    a.numgroups1 = ng;
    for (int g = 1; g <= ng; ++g)
        a.group1names.push_back("g" + std::to_string(g));
    return a;
}
