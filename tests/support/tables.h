// Small matrices written as tables in tests.
#pragma once

#include <vector>

#include "numlib/arrays.h"

// A 1-based matrix holding the given rows at [1..r][1..c] (row and column 0
// are 0; every row as long as the first): the matrix counterpart of vec1.
inline TarrayDD mat1(const std::vector<std::vector<double>> &rows) {
    const int r = static_cast<int>(rows.size()), c = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    TarrayDD m(r + 1, c + 1);
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j)
            m[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return m;
}
