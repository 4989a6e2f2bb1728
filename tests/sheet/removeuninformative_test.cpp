// Removal of uninformative rows and columns on a sheet without any window:
// which lines each test removes, and which it keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/removeuninformative.h"
#include "sheet/sheetdisplay.h"

namespace {

// A small sheet: the data columns hold `cols` from row 3, each named after
// its first text "name:type" ("" type: numeric), and rows named r1, r2, ...
struct Tline {
    std::string name;
    std::string type;
    std::vector<std::string> cells;
};

Tsheet sheetof(const std::vector<Tline> &cols, int nrows) {
    Tsheet s;
    initializesheet(s);
    s.setcolcount(firstdatacol + static_cast<int>(cols.size()));
    s.setrowcount(firstdatarow + nrows);
    for (int r = 0; r < nrows; ++r)
        s.setcell(namecol, firstdatarow + r, "r" + std::to_string(r + 1));
    for (std::size_t j = 0; j < cols.size(); ++j) {
        const int c = firstdatacol + static_cast<int>(j);
        s.setcell(c, colnamerow, cols[j].name);
        s.setcell(c, typerow, cols[j].type.empty() ? "-" : cols[j].type);
        for (std::size_t i = 0; i < cols[j].cells.size(); ++i)
            s.setcell(c, firstdatarow + static_cast<int>(i), cols[j].cells[i]);
    }
    return s;
}

std::vector<std::string> columnnames(const Tsheet &s) {
    std::vector<std::string> out;
    for (int c = firstdatacol; c < s.colcount(); ++c)
        out.push_back(s.cell(c, colnamerow));
    return out;
}

std::vector<std::string> rownames(const Tsheet &s) {
    std::vector<std::string> out;
    for (int r = firstdatarow; r < s.rowcount(); ++r)
        out.push_back(s.cell(namecol, r));
    return out;
}

using Tnames = std::vector<std::string>;

} // namespace

struct Tcolumncase {
    const char *name;
    Tremoveoptions options;
    Tnames kept;
};

// One sheet of columns, each a case of its own; every option alone.
const std::vector<Tline> columnsheet{
    {"zeros", "", {"0", "0", "0"}},
    {"query", "", {"?", "?", "?"}},          // all-zero and all-missing (and constant)
    {"empty", "", {"", "", ""}},             // never removed
    {"single", "", {"0", "5", "0"}},          // a singleton
    {"two", "", {"5", "7", ""}},              // not a singleton
    {"const", "", {"2.5", " 2,50", "?"}},     // constant: numbers compared as numbers
    {"siteA", "", {"A", "a", "A"}},           // one base throughout: constant
    {"siteAG", "", {"A", "G", "A"}},          // two bases: not constant
    {"siteAgap", "", {"A", "-", "a"}},        // one base and a gap, missing: constant
    {"names", "String", {"Ann", "Bob", "Cy"}}, // distinct texts: not constant
    {"same", "String", {"x", " X", "x"}},     // one text throughout: constant
    {"mixed", "", {"1", "one", "1"}},         // a number and a text: not constant
    {"grp", "Group", {"0", "0", "0"}},        // never removed
};

Tremoveoptions only(bool Tremoveoptions::*flag) {
    Tremoveoptions o;
    o.*flag = true;
    return o;
}

TEST(RemoveUninformative, EachColumnTestRemovesItsColumns) {
    const Tcolumncase cases[] = {
        {"nothing", {}, {"zeros", "query", "empty", "single", "two", "const", "siteA", "siteAG", "siteAgap", "names",
                         "same", "mixed", "grp"}},
        {"all-zero", only(&Tremoveoptions::allzerocolumn),
         {"empty", "single", "two", "const", "siteA", "siteAG", "siteAgap", "names", "same", "mixed", "grp"}},
        {"all-missing", only(&Tremoveoptions::allmisscolumn),
         {"zeros", "empty", "single", "two", "const", "siteA", "siteAG", "siteAgap", "names", "same", "mixed",
          "grp"}},
        {"singleton", only(&Tremoveoptions::singletoncolumn),
         {"zeros", "query", "empty", "two", "const", "siteA", "siteAG", "siteAgap", "names", "same", "mixed",
          "grp"}},
        {"constant", only(&Tremoveoptions::constantcolumn),
         {"empty", "single", "two", "siteAG", "names", "mixed", "grp"}},
    };
    for (const Tcolumncase &c : cases) {
        SCOPED_TRACE(c.name);
        Tsheet s = sheetof(columnsheet, 3);
        const Tremoved r = removeuninformative(s, c.options);
        EXPECT_EQ(columnnames(s), c.kept);
        EXPECT_EQ(r.columns, static_cast<int>(columnsheet.size() - c.kept.size()));
        EXPECT_EQ(r.rows, 0);
        EXPECT_EQ(s.rowcount(), firstdatarow + 3);
    }
}

TEST(RemoveUninformative, EachRowTestRemovesItsRows) {
    // Rows across three columns (the last a Group column, which the row
    // tests read like any other).
    const std::vector<Tline> cols{
        {"a", "", {"0", "?", "", "0", "5", "3", "A", "A", "x", "1", "0"}},
        {"b", "", {"0", "?", "", "4", "5", "3,0", "C", "A", "X ", "x", "0"}},
        {"g", "Group", {"0", "", "", "0", "", "?", "G", "a", "x", "1", "7"}},
    };
    struct Tcase {
        const char *name;
        Tremoveoptions options;
        Tnames kept;
    };
    const Tnames all{"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"};
    const Tcase cases[] = {
        {"nothing", {}, all},
        // r3 is empty throughout: never removed.
        {"all-zero", only(&Tremoveoptions::allzerorow),
         {"r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"}},
        {"all-missing", only(&Tremoveoptions::allmissrow),
         {"r1", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"}},
        // r4 (4 only) and r11 (the group column's 7) hold one non-zero value.
        {"singleton", only(&Tremoveoptions::singletonrow),
         {"r1", "r2", "r3", "r5", "r6", "r7", "r8", "r9", "r10"}},
        // Constant: r1 (zeros), r2 (nothing present), r5, r6 (3 and 3,0),
        // r8 (A, A, a as texts), r9 (x, X, x). Not: r7 (the DNA states A, C, G
        // read as different texts by the row test), r10 (numbers and a text).
        {"constant", only(&Tremoveoptions::constantrow), {"r3", "r4", "r7", "r10", "r11"}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        Tsheet s = sheetof(cols, 11);
        const Tremoved r = removeuninformative(s, c.options);
        EXPECT_EQ(rownames(s), c.kept);
        EXPECT_EQ(r.rows, static_cast<int>(all.size() - c.kept.size()));
        EXPECT_EQ(columnnames(s), (Tnames{"a", "b", "g"}));
    }
}

TEST(RemoveUninformative, RowsMoveWithAllTheirCells) {
    Tsheet s = sheetof({{"a", "", {"0", "1", "0", "2"}}, {"b", "", {"0", "3", "0", "4"}}}, 4);
    s.setcell(colorcol, firstdatarow + 3, "Red");
    s.setcell(symbolcol, firstdatarow + 3, "Star");
    s.setrowheight(firstdatarow + 3, 33);
    removeuninformative(s, only(&Tremoveoptions::allzerorow));
    ASSERT_EQ(rownames(s), (Tnames{"r2", "r4"}));
    EXPECT_EQ(s.cell(firstdatacol, firstdatarow + 1), "2");
    EXPECT_EQ(s.cell(firstdatacol + 1, firstdatarow + 1), "4");
    EXPECT_EQ(s.cell(colorcol, firstdatarow + 1), "Red");
    EXPECT_EQ(s.cell(symbolcol, firstdatarow + 1), "Star");
    EXPECT_EQ(s.rowheight(firstdatarow + 1), 33);
}

TEST(RemoveUninformative, RowsAreTestedOnTheColumnsThatRemain) {
    // r2's only non-zero value is in column "single", removed in the same run.
    Tsheet s = sheetof({{"single", "", {"0", "5", "0"}}, {"b", "", {"1", "0", "2"}}, {"c", "", {"3", "0", "4"}}}, 3);
    Tremoveoptions o;
    o.singletoncolumn = true;
    o.allzerorow = true;
    const Tremoved r = removeuninformative(s, o);
    EXPECT_EQ(columnnames(s), (Tnames{"b", "c"}));
    EXPECT_EQ(rownames(s), (Tnames{"r1", "r3"}));
    EXPECT_EQ(r.columns, 1);
    EXPECT_EQ(r.rows, 1);
}

TEST(RemoveUninformative, EverythingTickedOnAnEmptySheetRemovesNothing) {
    Tsheet s;
    initializesheet(s);
    Tremoveoptions o{true, true, true, true, true, true, true, true};
    const Tremoved r = removeuninformative(s, o);
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(r.columns, 0);
    EXPECT_EQ(s.rowcount(), emptysheetrows);
    EXPECT_EQ(s.colcount(), emptysheetcols);
}
