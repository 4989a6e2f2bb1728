// What the tests of the permutation tests share: a stub source of deviates
// and selections built from rows and group numbers.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// A source handing out the given deviates in turn (cyclically), counting them.
struct Tstubsource {
    std::vector<double> u;
    std::size_t next = 0;
    Trunhooks hooks() {
        Trunhooks h;
        h.uniforms = [this](double *out, int32_t count) {
            for (int32_t k = 0; k < count; ++k)
                out[k] = u[next++ % u.size()];
        };
        return h;
    }
};

// A seeded source of deviates, for runs that must repeat.
struct Tseededsource {
    std::mt19937_64 g;
    explicit Tseededsource(unsigned seed) : g(seed) {}
    Trunhooks hooks() {
        Trunhooks h;
        h.uniforms = [this](double *out, int32_t count) {
            std::uniform_real_distribution<double> u(0.0, 1.0);
            for (int32_t k = 0; k < count; ++k)
                out[k] = u(g);
        };
        return h;
    }
};

// A selection of rows with the given columns and the groups of the first
// group column (ng of them) and, when groups2 is not empty, of a second.
inline Tmyarray selection(const std::vector<std::vector<double>> &rows, const std::vector<int> &groups, int ng,
                          const std::vector<int> &groups2 = {}, int ng2 = 0) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(rows[0].size());
    a.arr.setlength(a.numrows + 1, a.numcolumns + 1);
    a.group1nums.setlength(a.numrows + 1);
    a.group2nums.setlength(a.numrows + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        a.group1nums[i] = groups[static_cast<std::size_t>(i - 1)];
        if (!groups2.empty())
            a.group2nums[i] = groups2[static_cast<std::size_t>(i - 1)];
        a.rownames.push_back("r" + std::to_string(i));
    }
    for (int j = 1; j <= a.numcolumns; ++j)
        a.datatypes.push_back("-");
    a.numgroups = groups2.empty() ? 1 : 2;
    a.numgroups1 = ng;
    a.numgroups2 = ng2;
    a.group1name = "A";
    a.group2name = "B";
    for (int g = 1; g <= ng; ++g)
        a.group1names.push_back("g" + std::to_string(g));
    for (int g = 1; g <= ng2; ++g)
        a.group2names.push_back("h" + std::to_string(g));
    return a;
}
