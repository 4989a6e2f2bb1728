// The Edit > Rearrange commands on a sheet without any window: the layout
// each leaves, and the answers and sheets that leave it unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/extraction.h"
#include "sheet/rearrange.h"
#include "sheet/sheetdisplay.h"
#include "sheet/undo.h"

namespace {

using Trows = std::vector<std::vector<std::string>>;

// The empty sheet with `rows` in the data area from (4, 3).
Tsheet sheetwith(const Trows &rows) {
    Tsheet s;
    initializesheet(s);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            s.setcell(firstdatacol + static_cast<int>(j), firstdatarow + static_cast<int>(i), rows[i][j]);
    return s;
}

// The data area's texts, rows x cols from (4, 3).
Trows dataof(const Tsheet &s, int nrows, int ncols) {
    Trows out(static_cast<std::size_t>(nrows));
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j)
            out[static_cast<std::size_t>(i)].push_back(s.cell(firstdatacol + j, firstdatarow + i));
    return out;
}

bool samecells(const Tsheet &a, const Tsheet &b) {
    if (a.rowcount() != b.rowcount() || a.colcount() != b.colcount())
        return false;
    for (int c = 0; c < a.colcount(); ++c)
        for (int r = 0; r < a.rowcount(); ++r)
            if (a.cell(c, r) != b.cell(c, r))
                return false;
    return true;
}

// Every non-empty data cell outside rows x cols from (4, 3).
int filledoutside(const Tsheet &s, int nrows, int ncols) {
    int n = 0;
    for (int c = firstdatacol; c < s.colcount(); ++c)
        for (int r = firstdatarow; r < s.rowcount(); ++r)
            if ((c >= firstdatacol + ncols || r >= firstdatarow + nrows) && !s.cell(c, r).empty())
                ++n;
    return n;
}

Trearranged bygroups(bool columns, Tsheet &s, int k, std::string *note = nullptr) {
    int maxrow = 0, maxcol = 0;
    boundgrid(s, maxrow, maxcol);
    return columns ? groupcolumnstomultivar(s, maxrow, maxcol, k, note) : grouprowstomultivar(s, maxrow, maxcol, k, note);
}

// The column names over the data area's first ncols columns.
std::vector<std::string> namesof(const Tsheet &s, int ncols) {
    std::vector<std::string> out;
    for (int j = 0; j < ncols; ++j)
        out.push_back(s.cell(firstdatacol + j, colnamerow));
    return out;
}

TmyarrayP selection(const Tsheet &s, const TgridRect &r) {
    Tsheet t = s;
    t.selectcells(r);
    TmyarrayP a;
    EXPECT_TRUE(getarray(t, a, false));
    return a;
}

const Trows sixcolumns{{"a1", "a2", "a3", "a4", "a5", "a6"}, {"b1", "b2", "b3", "b4", "b5", "b6"}};

} // namespace

TEST(RearrangeGroupSize, ParsesWholeNumbersAndGivesMinusOneForTheRest) {
    EXPECT_EQ(parsegroupsize("3"), 3);
    EXPECT_EQ(parsegroupsize(" 12 "), 12);
    EXPECT_EQ(parsegroupsize("0"), 0);
    EXPECT_EQ(parsegroupsize("-2"), -2);
    for (const char *bad : {"", "x", "2.5", "3x", "99999999999"})
        EXPECT_EQ(parsegroupsize(bad), -1) << bad;
}

TEST(RearrangeGroupedColumns, GroupsOfThreeBecomeRows) {
    Tsheet s = sheetwith(sixcolumns);
    ASSERT_EQ(bygroups(true, s, 3), Trearranged::done);
    EXPECT_EQ(dataof(s, 2, 6),
              (Trows{{"a1", "a2", "a3", "b1", "b2", "b3"}, {"a4", "a5", "a6", "b4", "b5", "b6"}}));
    EXPECT_EQ(filledoutside(s, 2, 6), 0);
}

TEST(RearrangeGroupedColumns, ColumnsAfterTheLastWholeGroupAreDropped) {
    Tsheet s = sheetwith(sixcolumns);
    std::string note = "old";
    ASSERT_EQ(bygroups(true, s, 4, &note), Trearranged::done);
    EXPECT_EQ(dataof(s, 1, 8), (Trows{{"a1", "a2", "a3", "a4", "b1", "b2", "b3", "b4"}}));
    EXPECT_EQ(filledoutside(s, 1, 8), 0);
    EXPECT_EQ(note, "2 columns after the last whole group of 4 were dropped");
}

// Each result column is named by what it now holds, never by an old column
// whose values went elsewhere; the dropped lines are counted, and nothing is
// said when the groups fill the data exactly.
TEST(RearrangeGrouped, ResultColumnsAreNamedByTheirContent) {
    struct Tcase {
        const char *what;
        bool columns;
        Trows in;
        int k;
        std::vector<std::string> names;
        const char *note;
    };
    const Tcase cases[] = {
        // Data rows 1 and 2 (named "1" and "2"), three values of each group.
        {"columns in threes", true, sixcolumns, 3, {"1 1", "1 2", "1 3", "2 1", "2 2", "2 3"}, ""},
        {"columns in twos, one left", true, {{"a", "b", "c", "d", "e"}}, 2, {"1 1", "1 2"},
         "1 column after the last whole group of 2 was dropped"},
        // Columns A and B, first and second row of each group.
        {"rows in pairs", false, {{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}}, 2, {"A 1", "B 1", "A 2", "B 2"}, ""},
        {"rows in threes, two left", false, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}, 3, {"A 1", "A 2", "A 3"},
         "2 rows after the last whole group of 3 were dropped"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        Tsheet s = sheetwith(c.in);
        std::string note = "old";
        ASSERT_EQ(bygroups(c.columns, s, c.k, &note), Trearranged::done);
        EXPECT_EQ(namesof(s, static_cast<int>(c.names.size())), c.names);
        EXPECT_EQ(note, c.note);
    }
}

TEST(RearrangeGroupedColumns, WidensTheSheetWithNamedColumns) {
    // 2 data rows of 26 columns in one group of 26: one row of 52 values, so
    // the 30 columns of the sheet grow to 56.
    Trows rows(2, std::vector<std::string>(26));
    for (int j = 0; j < 26; ++j) {
        rows[0][static_cast<std::size_t>(j)] = "x" + std::to_string(j + 1);
        rows[1][static_cast<std::size_t>(j)] = "y" + std::to_string(j + 1);
    }
    Tsheet s = sheetwith(rows);
    ASSERT_EQ(bygroups(true, s, 26), Trearranged::done);
    EXPECT_EQ(s.colcount(), firstdatacol + 52);
    EXPECT_EQ(s.rowcount(), emptysheetrows);
    EXPECT_EQ(s.cell(30, typerow), "-");
    EXPECT_EQ(s.cell(30, colnamerow), "2 1") << "data row 2's first value";
    EXPECT_EQ(s.cell(29, colnamerow), "1 26") << "no old name over other values";
    EXPECT_EQ(s.cell(firstdatacol + 26, firstdatarow), "y1");
    EXPECT_EQ(s.cell(firstdatacol + 51, firstdatarow), "y26");
    EXPECT_EQ(filledoutside(s, 1, 52), 0);
}

TEST(RearrangeGroupedColumns, LengthensTheSheetWithNamedRows) {
    // One data row of five values in groups of 1: five rows, on a sheet that
    // has one.
    Tsheet s = sheetwith({{"1", "2", "3", "4", "5"}});
    s.setrowcount(firstdatarow + 1);
    ASSERT_EQ(bygroups(true, s, 1), Trearranged::done);
    ASSERT_EQ(s.rowcount(), firstdatarow + 5);
    EXPECT_EQ(dataof(s, 5, 1), (Trows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));
    EXPECT_EQ(s.cell(namecol, firstdatarow), "1") << "an existing row keeps its name";
    EXPECT_EQ(s.cell(namecol, firstdatarow + 4), "7");
    EXPECT_EQ(s.cell(colorcol, firstdatarow + 4), "Black");
    EXPECT_EQ(s.cell(symbolcol, firstdatarow + 4), "Dot");
}

TEST(RearrangeGroupedRows, PairsOfRowsSideBySide) {
    Tsheet s = sheetwith({{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}, {"9", "10"}, {"11", "12"}});
    ASSERT_EQ(bygroups(false, s, 2), Trearranged::done);
    EXPECT_EQ(dataof(s, 3, 4), (Trows{{"1", "2", "3", "4"}, {"5", "6", "7", "8"}, {"9", "10", "11", "12"}}));
    EXPECT_EQ(filledoutside(s, 3, 4), 0);
    EXPECT_EQ(s.rowcount(), emptysheetrows) << "the row count is kept";
}

TEST(RearrangeGroupedRows, TextsMoveAsTheyStand) {
    Tsheet s = sheetwith({{" 1,50", "?"}, {"", "x"}});
    ASSERT_EQ(bygroups(false, s, 2), Trearranged::done);
    EXPECT_EQ(dataof(s, 1, 4), (Trows{{" 1,50", "?", "", "x"}}));
}

// A group size that gives no whole group, or none at all, leaves the sheet
// exactly as it was (K beyond the data would otherwise empty it); one beyond
// the data says so, naming both numbers.
TEST(RearrangeGrouped, AnswersThatFitNoGroupLeaveTheSheetUnchanged) {
    for (bool columns : {true, false})
        for (int k : {0, -1, 7}) {
            SCOPED_TRACE(std::string(columns ? "columns" : "rows") + " K=" + std::to_string(k));
            Tsheet s = sheetwith(columns ? sixcolumns : Trows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}});
            const Tsheet before = s;
            std::string note = "old";
            EXPECT_EQ(bygroups(columns, s, k, &note), Trearranged::refused);
            EXPECT_TRUE(samecells(s, before));
            EXPECT_EQ(note, k < 7 ? std::string()
                                  : std::string("The group size (7) is larger than the number of data ") +
                                        (columns ? "columns" : "rows") + " (6)");
        }
    Tsheet empty;
    initializesheet(empty);
    const Tsheet before = empty;
    EXPECT_EQ(bygroups(true, empty, 1), Trearranged::refused);
    EXPECT_EQ(bygroups(false, empty, 1), Trearranged::refused);
    EXPECT_TRUE(samecells(empty, before));
}

TEST(RearrangeGrouped, AResultBeyondTheBuildLimitIsRefusedUnchanged) {
    // 6,000 rows of two columns in groups of 1: 6,000 data columns on a sheet
    // of 6,003 rows, more cells than a command may build.
    Tsheet s = sheetwith({{"1", "2"}});
    s.setrowcount(firstdatarow + 6000);
    s.setcell(firstdatacol, s.rowcount() - 1, "5");
    ASSERT_GT(sheetcellsfor(s.rowcount(), 6000 + firstdatacol), maxbuildcells);
    const Tsheet before = s;
    EXPECT_EQ(bygroups(true, s, 1), Trearranged::toolarge);
    EXPECT_TRUE(samecells(s, before));
}

TEST(RearrangeContingency, PairsOfCategoriesBecomeCounts) {
    Tsheet s = sheetwith({{"1", "5"}, {"2", "5"}, {"1", "6"}, {"1", "5"}, {"?", "6"}, {"3", ""}});
    auto a = selection(s, {firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 5});
    ASSERT_EQ(observationstocontingency(s, *a), Trearranged::done);
    // Rows with a missing value add neither an observation nor a category.
    EXPECT_EQ(s.cell(namecol, firstdatarow), "r1");
    EXPECT_EQ(s.cell(namecol, firstdatarow + 1), "r2");
    EXPECT_EQ(s.cell(namecol, firstdatarow + 2), "3") << "not a category: keeps its name";
    EXPECT_EQ(s.cell(firstdatacol, colnamerow), "c5");
    EXPECT_EQ(s.cell(firstdatacol + 1, colnamerow), "c6");
    EXPECT_EQ(dataof(s, 2, 2), (Trows{{"2", "1"}, {"1", "0"}}));
    EXPECT_EQ(filledoutside(s, 2, 2), 0);
}

TEST(RearrangeContingency, CategoriesAreNamedInTheGeneralFormat) {
    Tsheet s = sheetwith({{"0.50", "-2"}, {"1E3", "-2.0"}});
    auto a = selection(s, {firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 1});
    ASSERT_EQ(observationstocontingency(s, *a), Trearranged::done);
    EXPECT_EQ(s.cell(namecol, firstdatarow), "r0.5");
    EXPECT_EQ(s.cell(namecol, firstdatarow + 1), "r1000");
    EXPECT_EQ(s.cell(firstdatacol, colnamerow), "c-2");
    EXPECT_EQ(dataof(s, 2, 1), (Trows{{"1"}, {"1"}}));
}

TEST(RearrangeContingency, MoreRowCategoriesThanRowsGrowTheSheet) {
    Trows rows;
    for (int i = 1; i <= 8; ++i)
        rows.push_back({std::to_string(i), "1"});
    Tsheet s = sheetwith(rows);
    s.setrowcount(firstdatarow + 8);
    // A selection has no more categories than the sheet has rows; a record
    // read before the sheet was cut shows the table growing it.
    auto a = selection(s, {firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 7});
    s.setrowcount(firstdatarow + 2);
    ASSERT_EQ(observationstocontingency(s, *a), Trearranged::done);
    ASSERT_EQ(s.rowcount(), firstdatarow + 8);
    EXPECT_EQ(s.cell(namecol, firstdatarow + 7), "r8");
    EXPECT_EQ(s.cell(colorcol, firstdatarow + 7), "Black");
    EXPECT_EQ(s.cell(symbolcol, firstdatarow + 7), "Dot");
    EXPECT_EQ(s.cell(firstdatacol, firstdatarow + 7), "1");
}

// The table clears the whole data area: what it would clear beyond the
// selected pairs is named by its columns, so the user can be asked first.
TEST(RearrangeContingency, DataOutsideTheSelectionAreNamed) {
    struct Tcase {
        const char *what;
        Trows in;
        TgridRect selected;
        std::vector<std::string> lost;
    };
    const int c0 = firstdatacol, r0 = firstdatarow;
    const Tcase cases[] = {
        {"only the pairs", {{"1", "5"}, {"2", "6"}}, {c0, r0, c0 + 1, r0 + 1}, {}},
        {"a third column", {{"1", "5", "x"}, {"2", "6", ""}}, {c0, r0, c0 + 1, r0 + 1}, {"C"}},
        {"columns before and after", {{"x", "1", "5", ""}, {"", "2", "6", "y"}}, {c0 + 1, r0, c0 + 2, r0 + 1},
         {"A", "D"}},
        {"a row below the selection", {{"1", "5"}, {"2", "6"}, {"3", ""}}, {c0, r0, c0 + 1, r0 + 1}, {"A"}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        const Tsheet s = sheetwith(c.in);
        auto a = selection(s, c.selected);
        EXPECT_EQ(datalostbycontingency(s, *a), c.lost);
    }
}

// A count table's columns hold counts: no column keeps the type it had
// (a Group column among them would leave its counts out of every analysis
// over the table), and the columns of data whose type went are named.
TEST(RearrangeContingency, EveryColumnHoldsCountsOfTypeMinus) {
    // Columns A and C hold the pairs; B, a Group column between them, becomes
    // the table's second column.
    Tsheet s = sheetwith({{"1", "a", "5", ""}, {"2", "b", "5", ""}, {"1", "a", "6", ""}});
    s.setcell(firstdatacol + 1, typerow, "Group");
    s.setcell(firstdatacol + 3, typerow, "Ordinal"); // a column without data
    Tsheet t = s;
    t.selectcolumns({firstdatacol, firstdatacol + 2});
    TmyarrayP a;
    ASSERT_TRUE(getarray(t, a, false));
    std::string note = "old";
    ASSERT_EQ(observationstocontingency(s, *a, &note), Trearranged::done);
    EXPECT_EQ(dataof(s, 2, 2), (Trows{{"1", "1"}, {"1", "0"}}));
    for (int c = firstdatacol; c < s.colcount(); ++c)
        EXPECT_EQ(s.cell(c, typerow), "-") << "column " << c;
    EXPECT_EQ(note, "The type of column B was dropped: the table's columns hold counts (of type \"-\"). Undo brings "
                    "it back.");
}

// The two columns the table needs are counted as selected, Group columns
// included, so a refusal never says "two" to a user who selected two.
TEST(RearrangeContingency, TheRefusalCountsEveryColumnSelected) {
    Tsheet s = sheetwith({{"1", "a", "5", "7"}, {"2", "b", "6", "8"}});
    s.setcell(firstdatacol + 1, typerow, "Group");
    struct Tcase {
        std::vector<int> columns;
        const char *text;
    };
    const Tcase cases[] = {
        {{firstdatacol + 1, firstdatacol + 2},
         "Must select two columns (2 selected, of which 1 is a Group column: select two columns of category numbers)"},
        {{firstdatacol, firstdatacol + 2, firstdatacol + 3}, "Must select two columns (3 selected)"},
        {{firstdatacol}, "Must select two columns (1 selected)"},
    };
    for (const Tcase &c : cases) {
        Tsheet t = s;
        t.selectcolumns(c.columns);
        TmyarrayP a;
        ASSERT_TRUE(getarray(t, a, false));
        ASSERT_NE(a->numcolumns, 2);
        EXPECT_EQ(twocolumnstext(*a), c.text);
    }
}

// The other rearranging commands type each new column by the values it
// holds: the type of the columns it came from when they share one, else "-"
// (said), and "-" for columns left without data.
TEST(RearrangeTypes, NewColumnsTakeTheTypeOfWhatTheyHold) {
    struct Tcase {
        const char *what;
        bool columns;
        Trows in;
        std::vector<const char *> typesin;
        int k;
        std::vector<std::string> typesout; // data columns 1.. after the command
        const char *note;
    };
    const Tcase cases[] = {
        // Rows in pairs: result columns A 1, B 1, A 2, B 2.
        {"rows in pairs", false, {{"1", "x"}, {"2", "y"}}, {"Ordinal", "Group"}, 2,
         {"Ordinal", "Group", "Ordinal", "Group", "-"}, ""},
        // Columns in twos: result column c holds columns c, 2 + c of each group.
        {"columns sharing types", true, {{"1", "2", "3", "4"}}, {"Ordinal", "-", "Ordinal", "-"}, 2,
         {"Ordinal", "-", "-", "-"}, ""},
        {"columns of mixed types", true, {{"1", "2", "3", "4"}}, {"Ordinal", "Binary", "-", "Binary"}, 2,
         {"-", "Binary", "-", "-"},
         "The type of column A was dropped: the new columns mix the values of columns of other types (of type "
         "\"-\"). Undo brings it back."},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        Tsheet s = sheetwith(c.in);
        for (std::size_t j = 0; j < c.typesin.size(); ++j)
            s.setcell(firstdatacol + static_cast<int>(j), typerow, c.typesin[j]);
        std::string note = "old";
        ASSERT_EQ(bygroups(c.columns, s, c.k, &note), Trearranged::done);
        for (std::size_t j = 0; j < c.typesout.size(); ++j)
            EXPECT_EQ(s.cell(firstdatacol + static_cast<int>(j), typerow), c.typesout[j]) << "column " << j + 1;
        EXPECT_EQ(note, c.note);
    }
}

TEST(RearrangeStack, GroupsGoToBlocksOfColumns) {
    Tsheet s = sheetwith({{"A", "1", "2"}, {"B", "3", "4"}, {"A", "5", "?"}, {"?", "7", "8"}, {"a", "9", "10"}});
    s.setcell(firstdatacol, typerow, "Group");
    s.setcell(firstdatacol + 1, colnamerow, "len");
    s.setcell(firstdatacol + 2, colnamerow, "wid");
    auto a = selection(s, {firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow + 4});
    ASSERT_EQ(stackgroupedrows(s, *a), Trearranged::done);
    // Group names are case-blind (A and a are one group); the "?" row belongs
    // to no block; a missing value leaves its cell empty.
    EXPECT_EQ(dataof(s, 3, 4), (Trows{{"1", "2", "3", "4"}, {"5", "", "", ""}, {"9", "10", "", ""}}));
    EXPECT_EQ(filledoutside(s, 3, 4), 0);
    // Each block names its group, which no column holds any more.
    EXPECT_EQ(namesof(s, 4), (std::vector<std::string>{"len A", "wid A", "len B", "wid B"}));
    for (int c = firstdatacol; c < s.colcount(); ++c)
        EXPECT_EQ(s.cell(c, typerow), "-");
}

TEST(RearrangeStack, WithoutAGroupColumnTheLayoutStays) {
    Tsheet s = sheetwith({{"1", "2.50"}, {"3", ""}});
    s.setcell(firstdatacol + 1, typerow, "Ordinal");
    auto a = selection(s, {firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 1});
    ASSERT_EQ(stackgroupedrows(s, *a), Trearranged::done);
    EXPECT_EQ(dataof(s, 2, 2), (Trows{{"1", "2.5"}, {"3", ""}}));
    EXPECT_EQ(s.cell(firstdatacol, typerow), "-");
    EXPECT_EQ(s.cell(firstdatacol + 1, typerow), "Ordinal") << "the block column holds the Ordinal column's values";
    EXPECT_EQ(namesof(s, 2), (std::vector<std::string>{"A", "B"}));
}

TEST(RearrangeValuePairs, PairsBecomeACountMatrixOfExactlyTheTable) {
    Tsheet s = sheetwith({{"x", "p"}, {"y", "p"}, {"x", "q"}, {"X", "q", "extra"}});
    int maxrow = 0, maxcol = 0;
    boundgrid(s, maxrow, maxcol);
    ASSERT_EQ(valuepairstomatrix(s, maxrow), Trearranged::done);
    // Categories are case-sensitive: X is a column of its own.
    ASSERT_EQ(s.rowcount(), firstdatarow + 2);
    ASSERT_EQ(s.colcount(), firstdatacol + 3);
    EXPECT_EQ(s.cell(namecol, firstdatarow), "p");
    EXPECT_EQ(s.cell(namecol, firstdatarow + 1), "q");
    EXPECT_EQ(s.cell(colorcol, firstdatarow + 1), "Black");
    EXPECT_EQ(s.cell(symbolcol, firstdatarow + 1), "Dot");
    EXPECT_EQ(s.cell(firstdatacol, colnamerow), "x");
    EXPECT_EQ(s.cell(firstdatacol + 1, colnamerow), "y");
    EXPECT_EQ(s.cell(firstdatacol + 2, colnamerow), "X");
    EXPECT_EQ(s.cell(firstdatacol + 2, typerow), "-");
    EXPECT_EQ(dataof(s, 2, 3), (Trows{{"1", "1", "0"}, {"1", "0", "1"}}));
}

TEST(RearrangeValuePairs, AnEmptyCellIsACategoryAndANarrowSheetIsRead) {
    Tsheet s = sheetwith({{"x", ""}, {"x", "p"}});
    s.setcolcount(firstdatacol + 1); // no column 5: its cells read as empty
    int maxrow = 0, maxcol = 0;
    boundgrid(s, maxrow, maxcol);
    ASSERT_EQ(valuepairstomatrix(s, maxrow), Trearranged::done);
    EXPECT_EQ(s.rowcount(), firstdatarow + 1);
    EXPECT_EQ(s.cell(namecol, firstdatarow), "");
    EXPECT_EQ(dataof(s, 1, 1), (Trows{{"2"}}));
}

TEST(RearrangeValuePairs, AnEmptySheetIsLeftAlone) {
    Tsheet s;
    initializesheet(s);
    const Tsheet before = s;
    int maxrow = 0, maxcol = 0;
    boundgrid(s, maxrow, maxcol);
    EXPECT_EQ(valuepairstomatrix(s, maxrow), Trearranged::refused);
    EXPECT_TRUE(samecells(s, before));
}
