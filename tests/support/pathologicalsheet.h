// One small sheet with the data that break analyses: a constant column,
// missing cells, ties, huge and tiny values, a text column, a group
// column with a "?" cell, and column names holding the report markup's own
// characters. Every enabled analysis and plot command is swept
// over selections of it (tests/app/sweep_gui_test.cpp): each must give a
// result or a message, never a crash or a window showing NaN or infinity.
#pragma once

#include <string>
#include <vector>

#include "sheet/sheet.h"

struct Tpathologicalcolumn {
    const char *name;
    const char *type; // nullptr: the default numeric type
    std::vector<const char *> cells;
};

// Columns 4.. from the first data row. A name "X<t>Y" shows as "XY" in a
// report that takes it as markup.
inline const std::vector<Tpathologicalcolumn> &pathologicalcolumns() {
    static const std::vector<Tpathologicalcolumn> columns{
        {"Site", "Group", {"x", "y", "?", "x", "y", "x"}},
        {"Const", nullptr, {"5", "5", "5", "5", "5", "5"}},
        {"Missing", nullptr, {"1", "?", "3", "", "5", "6"}},
        {"Ti<e>s & co", nullptr, {"2", "2", "3", "3", "3", "1"}},
        {"Huge", nullptr, {"1e300", "-1e300", "1E300", "2e300", "1e-300", "0"}},
        {"Words", "String", {"a", "b", "c", "d", "e", "f"}},
        {"Pl<a>in & co", nullptr, {"1.2", "3.4", "2.2", "5.1", "4.4", "0.3"}},
        {"Ot<h>er > 0", nullptr, {"2.5", "1.1", "3.9", "4.0", "6.2", "2.8"}},
    };
    return columns;
}

inline constexpr int pathologicalrows = 6;

inline void fillpathological(Tsheet &s) {
    int col = firstdatacol;
    for (const Tpathologicalcolumn &c : pathologicalcolumns()) {
        s.setcell(col, colnamerow, c.name);
        if (c.type)
            s.setcell(col, typerow, c.type);
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            s.setcell(col, firstdatarow + static_cast<int>(i), c.cells[i]);
        ++col;
    }
}
