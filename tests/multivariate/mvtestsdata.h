// The selection record the multivariate tests read, built from rows of
// values and their group numbers (0 for a "?" group cell), for the tests of
// the computations without a sheet; and the table of refused selections
// they share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "sheet/extraction.h"

using Rows = std::vector<std::vector<double>>;

inline Tmyarray selection(const Rows &x, const std::vector<int> &groups = {}) {
    Tmyarray a;
    a.numrows = static_cast<int>(x.size());
    a.numcolumns = static_cast<int>(x[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    a.group1nums = TarrayI(a.numrows + 1);
    int k = 0;
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = x[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        const int g = groups.empty() ? 1 : groups[static_cast<std::size_t>(i - 1)];
        a.group1nums[i] = g == 0 ? MISSING_INT : g;
        k = std::max(k, g);
        a.rownames.push_back("r" + std::to_string(i));
    }
    a.numgroups1 = std::max(k, 1);
    for (int g = 1; g <= a.numgroups1; ++g)
        a.group1names.push_back(groups.empty() ? "All" : "g" + std::to_string(g));
    a.numgroups = groups.empty() ? 0 : 1;
    return a;
}

// The rows times 2^k, exactly: the scale-free results must not change.
inline Rows scaledrows(Rows x, int k) {
    for (auto &row : x)
        for (double &v : row)
            v = std::ldexp(v, k);
    return x;
}

// A selection a test refuses with its one message; within: the normality
// tests' "Within-groups".
struct Trefusal {
    const char *what;
    Rows x;
    std::vector<int> groups;
    const char *message;
    bool within = false;
};

// Runs a refusal case through the test's checks (false: refused) and
// expects exactly its message.
inline void expectrefused(const Trefusal &c, const std::function<bool(const Tmyarray &, bool)> &accepts) {
    Tdialogrecorder rec;
    EXPECT_FALSE(accepts(selection(c.x, c.groups), c.within)) << c.what;
    EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.what;
}
