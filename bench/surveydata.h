// The data of the benchmarks of the permutation tests of groups (ANOSIM,
// PERMANOVA) and of their R anchors: M = 1000 rows of 10 columns,
// x[i][j] = 10 sin(1.37 (10 i + j)) + 0.1 g(i) j in 10 groups of 100,
// g(i) = (i - 1) mod 10 + 1, so the groups overlap.
#pragma once

#include <cmath>
#include <string>

#include "sheet/extraction.h"

// The same formula extends to more rows and columns (the memory benchmarks
// take 4000 x 100).
inline Tmyarray surveydata(int rows = 1000, int columns = 10) {
    constexpr int groups = 10;
    Tmyarray a;
    a.numrows = rows;
    a.numcolumns = columns;
    a.arr.setlength(rows + 1, columns + 1);
    a.group1nums.setlength(rows + 1);
    for (int i = 1; i <= rows; ++i) {
        const int g = (i - 1) % groups + 1;
        a.group1nums[i] = g;
        for (int j = 1; j <= columns; ++j)
            a.arr[i][j] = 10 * std::sin(1.37 * (10 * i + j)) + 0.1 * g * j;
    }
    for (int j = 1; j <= columns; ++j)
        a.datatypes.push_back("-");
    a.numgroups = 1;
    a.numgroups1 = groups;
    for (int g = 1; g <= groups; ++g)
        a.group1names.push_back(std::to_string(g));
    return a;
}
