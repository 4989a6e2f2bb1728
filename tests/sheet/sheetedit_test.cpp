// Direct editing of the sheet: sort order, clipboard text, paste growth and
// defaults, the program's column move.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sheet/sheetdisplay.h"
#include "sheet/rearrange.h"
#include "sheet/sheetedit.h"
#include "platform/numformat.h"
#include "support/testlocale.h"

namespace {

Tsheet sheeteditemptysheet() {
    Tsheet s;
    initializesheet(s);
    return s;
}

std::vector<std::string> sheeteditcolumn(const Tsheet &s, int col, int from, int to) {
    std::vector<std::string> v;
    for (int r = from; r <= to; ++r)
        v.push_back(s.cell(col, r));
    return v;
}

} // namespace

TEST(CompareCells, NumbersAsNumbersOtherwiseTextsByCode) {
    const struct {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"9", "10", -1},   {"10", "9", 1},    {"2.5", "2,5", 0}, {" 3 ", "3", 0}, {"-1", "1E-3", -1},
        {"10", "abc", -1}, {"abc", "ABC", 1}, {"abc", "abc", 0}, {"A", "T", -1},  {"G", "C", 1},
        {"U", "T", 0},     {"a", "t", -1},    {"?", "1", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(comparecells(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(SortRows, NumbersTextsAndEmptyCellsLast) {
    Tsheet s = sheeteditemptysheet();
    const char *values[] = {"10", "9", "abc", "", "2"};
    for (int i = 0; i < 5; ++i) {
        s.setcell(4, 3 + i, values[i]);
        s.setcell(namecol, 3 + i, std::string("row") + std::to_string(i));
    }
    for (int r = 8; r < s.rowcount(); ++r)
        s.setcell(4, r, "");
    sortrows(s, 4, true);
    EXPECT_EQ(sheeteditcolumn(s, 4, 3, 7), (std::vector<std::string>{"2", "9", "10", "abc", ""}));
    EXPECT_EQ(s.cell(namecol, 3), "row4") << "whole rows move, attributes included";
    EXPECT_EQ(s.cell(4, 0), "A") << "the header rows stay in place";
    sortrows(s, 4, false);
    EXPECT_EQ(sheeteditcolumn(s, 4, 3, 6), (std::vector<std::string>{"abc", "10", "9", "2"}));
    EXPECT_EQ(s.cell(4, 7), "") << "empty cells stay last in descending order too";
    EXPECT_EQ(s.cell(4, 101), "");
}

// The order of the sort as a stable merge sort of the rows by comparecells
// makes it, the empty cells last in both directions: the reference the sort
// keeps on every column, mixed ones included (where the rule is no order).
std::vector<int> mergesortedorder(const Tsheet &s, int col, bool ascending) {
    std::vector<int> v;
    for (int r = firstdatarow; r < s.rowcount(); ++r)
        v.push_back(r);
    auto less = [&](int p, int q) {
        const std::string a = s.cell(col, p), b = s.cell(col, q);
        if (a.empty() || b.empty())
            return !a.empty() && b.empty();
        const int c = comparecells(a, b);
        return ascending ? c < 0 : c > 0;
    };
    std::vector<int> tmp(v.size());
    for (std::size_t width = 1; width < v.size(); width *= 2) {
        for (std::size_t lo = 0; lo < v.size(); lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
            while (i < mid)
                tmp[k++] = v[i++];
            while (j < hi)
                tmp[k++] = v[j++];
        }
        v.swap(tmp);
    }
    return v;
}

class SortOrder : public ::testing::TestWithParam<const char *> {};

// Columns of random cells drawn from a pool each: ties, the missing and
// empty cells, negative zero, numbers written with either separator or as
// texts the sheet keeps as texts, nucleotide letters, and texts that a
// reader of numbers might take for NaN or infinity.
TEST_P(SortOrder, SameOrderAsTheMergeSortByTheCellRule) {
    Testlocale guard(GetParam());
    const std::vector<std::vector<const char *>> pools = {
        {"3", "1", "2", "2", "-1", "0", "-0", "2.5", "2,5", "1E3", "-1E-3", "12345.678", "", "0.1", "1e+2"},
        {"7", "7", "7", "", "-7", "7.0", "07", " 7", "1E300", "-1E300", "4.9E-324", "-0.0"},
        {"abc", "ABC", "abd", "", "zz", "a b", "?", "-", "NaN-ish", "x1", "Ä"},
        {"NaN", "nan", "inf", "-inf", "Infinity", "1", "2", "", "-3"},
        {"A", "C", "G", "T", "U", "", "N", "a"},
        {"9", "10", "1a", "2", "abc", "", "?", "3,5", "-2", "b"},
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17"},
    };
    std::mt19937 draw(190);
    for (std::size_t p = 0; p < pools.size(); ++p)
        for (int rows : {1, 2, 17, 300}) {
            Tsheet s = sheeteditemptysheet();
            s.setrowcount(firstdatarow + rows);
            std::uniform_int_distribution<std::size_t> pick(0, pools[p].size() - 1);
            for (int r = firstdatarow; r < s.rowcount(); ++r) {
                s.setcell(4, r, pools[p][pick(draw)]);
                s.setcell(namecol, r, std::to_string(r));
            }
            for (bool ascending : {true, false}) {
                SCOPED_TRACE("pool " + std::to_string(p) + ", " + std::to_string(rows) + " rows" +
                             (ascending ? ", ascending" : ", descending"));
                const std::vector<int> order = sortorder(s, 4, ascending);
                if (rows <= 1)
                    EXPECT_TRUE(order.empty());
                else
                    EXPECT_EQ(order, mergesortedorder(s, 4, ascending));
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Locales, SortOrder, ::testing::ValuesIn(testlocales), testlocalename);

TEST(SortRows, NucleotidesSortInTheirNumericOrder) {
    Tsheet s = sheeteditemptysheet();
    const char *values[] = {"A", "C", "G", "T"};
    for (int i = 0; i < 4; ++i)
        s.setcell(4, 3 + i, values[i]);
    sortrows(s, 4, true);
    EXPECT_EQ(sheeteditcolumn(s, 4, 3, 6), (std::vector<std::string>{"A", "T", "C", "G"}));
}

TEST(Paste, GrowsTheSheetAndGivesNewRowsAndColumnsTheirDefaults) {
    Tsheet s = sheeteditemptysheet();
    EXPECT_EQ(pastetext(s, 29, 101, "1\t2\t3\r\n4\t5\t6\r\n"), 6);
    ASSERT_EQ(s.rowcount(), 103) << "a final line break ends the last row and adds none";
    ASSERT_EQ(s.colcount(), 32);
    EXPECT_EQ(s.cell(31, 102), "6");
    EXPECT_EQ(s.cell(colorcol, 102), "Black");
    EXPECT_EQ(s.cellcolor(colorcol, 102), blackcolor);
    EXPECT_EQ(s.cell(symbolcol, 102), "Dot");
    EXPECT_EQ(s.cell(namecol, 102), "100");
    EXPECT_EQ(s.cellcolor(namecol, 102), attributecolor);
    EXPECT_EQ(s.cell(31, typerow), "-");
    EXPECT_EQ(s.cell(31, colnamerow), "31");
    EXPECT_EQ(s.cellcolor(31, colnamerow), attributecolor);
    EXPECT_EQ(s.cell(29, colnamerow), "Z") << "existing attributes are kept";
}

// A pasted block is text as a file is: its data cells that read two ways
// in the user's locale ("3.215" under de_DE) are read with the decimal mark
// the block's other numbers write ("1.25", "0.5"), stored with a zero
// appended, and the note says so; a block without such evidence ("2.000"
// and "3.215" alone), with mixed evidence ("2,5" beside them), a String
// column's cells and the row names (the "1.5" pasted into the name column
// is no evidence) stay as they are. In the C locale nothing reads two
// ways. Both roads: the paste that grows the sheet, and the paste made
// where it lies.
struct Tpastemarkcase {
    const char *what;
    const char *locale;
    int col;
    const char *text;
    std::vector<std::string> cells; // the pasted block's cells after the paste, row by row
    const char *note;
    bool stringcolumn = false; // the second data column typed String
};

void PrintTo(const Tpastemarkcase &c, std::ostream *os) { *os << c.what << " under " << c.locale; }

const Tpastemarkcase pastemarkcases[] = {
    {"R's numbers", "de_DE.UTF-8", 4, "3.215\t1.25\r\n0.5\t12.500",
     {"3.2150", "1.25", "0.5", "12.5000"},
     "2 numbers such as \"3.215\" read with \".\" as the decimal mark, as the pasted block's other numbers write it."},
    {"R's numbers", "C", 4, "3.215\t1.25\r\n0.5\t12.500", {"3.215", "1.25", "0.5", "12.500"}, ""},
    {"no evidence", "de_DE.UTF-8", 4, "2.000\t3.215\r\n15\t4", {"2.000", "3.215", "15", "4"}, ""},
    {"mixed", "de_DE.UTF-8", 4, "2,5\t3.215\r\n0.5\t4", {"2,5", "3.215", "0.5", "4"}, ""},
    {"a String column", "de_DE.UTF-8", 4, "3.215\t3.215\r\n1.25\t2.000", {"3.2150", "3.215", "1.25", "2.000"},
     "1 number, \"3.215\", read with \".\" as the decimal mark, as the pasted block's other numbers write it.",
     true},
    {"a row name", "de_DE.UTF-8", namecol, "1.5\t3.215\r\nx\t2.000", {"1.5", "3.215", "x", "2.000"}, ""},
};

class PasteDecimalMark : public ::testing::TestWithParam<Tpastemarkcase> {};

TEST_P(PasteDecimalMark, AmbiguousCellsAreReadWithTheBlocksOwnMarkOrKept) {
    const Tpastemarkcase &c = GetParam();
    Testlocale locale(c.locale);
    for (const bool inplace : {false, true}) {
        SCOPED_TRACE(inplace ? "made where it lies" : "grown");
        Tsheet s = emptysheet();
        if (c.stringcolumn)
            s.setcell(firstdatacol + 1, typerow, "String");
        std::string note = "unset";
        if (inplace) {
            s.setrowcount(10);
            bool toolarge = false;
            auto change = pastechange(s, c.col, firstdatarow, c.text, toolarge, &note);
            ASSERT_NE(change, nullptr);
            ASSERT_TRUE(change->inplace(s) || c.col < firstdatacol);
            change->makeonwork(s);
        } else {
            EXPECT_EQ(pastetext(s, c.col, firstdatarow + 20, c.text, &note), 4);
        }
        const int row = inplace ? firstdatarow : firstdatarow + 20;
        EXPECT_EQ(note, c.note);
        for (int r = 0; r < 2; ++r)
            for (int j = 0; j < 2; ++j)
                EXPECT_EQ(s.cell(c.col + j, row + r), c.cells[static_cast<std::size_t>(2 * r + j)])
                    << "row " << r << " column " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, PasteDecimalMark, ::testing::ValuesIn(pastemarkcases),
                         [](const ::testing::TestParamInfo<Tpastemarkcase> &info) {
                             std::string name = std::string(info.param.what) + "_" + info.param.locale;
                             for (char &ch : name)
                                 if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')))
                                     ch = '_';
                             return name;
                         });

TEST(Paste, RaggedLinesAndBareLineFeeds) {
    Tsheet s = sheeteditemptysheet();
    EXPECT_EQ(pastetext(s, 4, 3, "a\nb\tc\n\nd"), 5);
    EXPECT_EQ(s.cell(4, 3), "a");
    EXPECT_EQ(s.cell(5, 4), "c");
    EXPECT_EQ(s.cell(4, 5), "");
    EXPECT_EQ(s.cell(4, 6), "d");
    EXPECT_EQ(pastetext(s, 4, 3, ""), 0);
}

// A paste that would grow the sheet past what a command may build
// (maxbuildcells, 4 GiB of empty cells / 32 bytes / 4 = 33554432) is refused
// before anything changes, rather than reserve gigabytes.
TEST(Paste, RefusesWhatWouldPassTheCellLimitAndChangesNothing) {
    ASSERT_EQ(maxbuildcells, 33554432);
    struct {
        const char *name;
        int col, row;
        std::string text;
    } cases[] = {
        // 4 + 328962 = 328966 columns of 102 rows: 33554532 cells.
        {"a wide line", 4, 3, std::string(328961, '\t') + "x"},
        // 3 + 1118479 = 1118482 rows of 30 columns: 33554460 cells.
        {"a tall paste", 4, 3, [] {
             std::string t;
             for (int i = 0; i < 1118479; ++i)
                 t += "x\n";
             return t;
         }()},
        // 1048577 rows of 32 columns: 33554464 cells, 32 over.
        {"a short line far down", 30, 1048576, "1\t2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tsheet s = sheeteditemptysheet();
        s.setcell(4, 3, "keep");
        EXPECT_EQ(pastetext(s, c.col, c.row, c.text), -1);
        EXPECT_EQ(s.rowcount(), 102);
        EXPECT_EQ(s.colcount(), 30);
        EXPECT_EQ(s.cell(4, 3), "keep");
    }
    EXPECT_TRUE(withinbuildlimit(1048576, 32)) << "one row less fits exactly";
}

TEST(Paste, AColourCellThatIsNoColourBecomesBlack) {
    Tsheet s = sheeteditemptysheet();
    s.setcell(colorcol, 3, "Red");
    s.setcell(colorcol, 4, "not a colour");
    pastetext(s, 4, 3, "1\n2");
    EXPECT_EQ(s.cellcolor(colorcol, 3), 0xFFFF0000u);
    EXPECT_EQ(s.cell(colorcol, 4), "Black");
    EXPECT_EQ(s.cellcolor(colorcol, 4), blackcolor);
}

// Counts the changes of the sheet's size that a view would be told of.
struct Tstructurecount : Tsheetlistener {
    int structure = 0;
    void sheetchanged(unsigned what) override { structure += (what & structureChanged) != 0; }
    void sheetcellchanged(int, int) override {}
};

TEST(CellWriter, AColumnWrittenDownwardsGrowsByHalfAndEndsAsLargeAsWritten) {
    Tsheet s = sheeteditemptysheet();
    Tstructurecount count;
    s.setlistener(&count);
    Tcellwriter w;
    const int n = 20000;   // data rows 1..n, grid rows 3..n + 2
    for (int i = 1; i <= n; ++i)
        ASSERT_EQ(w.write(s, 4, i + 2, std::to_string(i)), "") << i;
    EXPECT_LE(count.structure, 16) << "102 rows grown by half 14 times reach 20003; a row at a time would be 19901";
    w.finish(s);
    s.setlistener(nullptr);
    EXPECT_EQ(s.rowcount(), n + 3);
    EXPECT_EQ(s.colcount(), 30);
    EXPECT_EQ(s.cell(4, n + 2), "20000");
    // The rows written beyond the sheet have a pasted row's attributes.
    EXPECT_EQ(s.cell(namecol, n + 2), "20000");
    EXPECT_EQ(s.cell(symbolcol, 5000), "Dot");
    EXPECT_EQ(s.cell(colorcol, 102), "Black");
    EXPECT_EQ(s.cellcolor(colorcol, 102), blackcolor);
    EXPECT_EQ(s.cellcolor(namecol, n + 2), attributecolor);
    EXPECT_EQ(s.cell(namecol, 101), "99") << "the rows the sheet had keep theirs";
}

TEST(CellWriter, DownwardsAndUpwardsMakeTheSameSheet) {
    const int last = 400;
    Tsheet down = sheeteditemptysheet(), up = sheeteditemptysheet();
    Tcellwriter w;
    for (int r = 3; r <= last; ++r)
        ASSERT_EQ(w.write(down, 5, r, "x" + std::to_string(r % 7)), "");
    w.write(down, 33, 2, "far");
    w.finish(down);
    w.write(up, 33, 2, "far");
    for (int r = last; r >= 3; --r)
        ASSERT_EQ(w.write(up, 5, r, "x" + std::to_string(r % 7)), "");
    w.finish(up);
    ASSERT_EQ(down.rowcount(), last + 1);
    ASSERT_EQ(up.rowcount(), last + 1);
    ASSERT_EQ(down.colcount(), 34);
    ASSERT_EQ(up.colcount(), 34);
    for (int c = 0; c < 34; ++c)
        for (int r = 0; r <= last; ++r) {
            ASSERT_EQ(down.cell(c, r), up.cell(c, r)) << c << ", " << r;
            ASSERT_EQ(down.cellcolor(c, r), up.cellcolor(c, r)) << c << ", " << r;
        }
    EXPECT_EQ(up.cell(33, typerow), "-");
    EXPECT_EQ(up.cell(33, colnamerow), "far") << "the written text stays, the default only fills what is empty";
    EXPECT_EQ(up.cell(32, colnamerow), "") << "a column passed over gets nothing";
}

TEST(CellWriter, WhatFinishKeepsAndWhatItRefuses) {
    {
        // A cell typed into a spare row while the script ran is kept.
        Tsheet s = sheeteditemptysheet();
        Tcellwriter w;
        w.write(s, 4, 150, "a");
        ASSERT_GT(s.rowcount(), 152);
        s.setcell(6, 152, "typed");
        w.finish(s);
        EXPECT_EQ(s.rowcount(), 153);
        EXPECT_EQ(s.cell(6, 152), "typed");
    }
    {
        // The sheet resized by something else meanwhile: nothing is cut.
        Tsheet s = sheeteditemptysheet();
        Tcellwriter w;
        w.write(s, 4, 150, "a");
        s.setrowcount(170);
        w.finish(s);
        EXPECT_EQ(s.rowcount(), 170);
    }
    {
        // Beyond what a command may build (32 columns of 1048577 rows), or
        // before the sheet: refused, the sheet unchanged.
        Tsheet s = sheeteditemptysheet();
        Tcellwriter w;
        EXPECT_EQ(w.write(s, 31, 1048576, "x"), toolargetext());
        EXPECT_EQ(w.write(s, -1, 3, "x"), "Cell index out of range");
        EXPECT_EQ(w.write(s, 4, -1, "x"), "Cell index out of range");
        w.finish(s);
        EXPECT_EQ(s.rowcount(), 102);
        EXPECT_EQ(s.colcount(), 30);
        EXPECT_EQ(w.write(s, 30, 1048576, "x"), "") << "one column less fits";
        w.finish(s);
        EXPECT_EQ(s.rowcount(), 1048577);
        EXPECT_EQ(s.colcount(), 31);
    }
}

TEST(SelectionText, CellRangeAndDisjointColumns) {
    Tsheet s = sheeteditemptysheet();
    pastetext(s, 4, 3, "1\t2\t3\r\n4\t5\t6");
    s.selectcells({4, 3, 5, 4});
    EXPECT_EQ(selectiontext(s), "1\t2\r\n4\t5");
    s.selectcolumns({4, 6});
    const std::string text = selectiontext(s);
    EXPECT_EQ(text.substr(0, 10), "1\t3\r\n4\t6\r\n") << "the unselected column between is not copied";
    s.selectcells({4, 3, 5, 4});
    clearselection(s);
    EXPECT_EQ(s.cell(4, 3), "");
    EXPECT_EQ(s.cell(5, 4), "");
    EXPECT_EQ(s.cell(6, 3), "3");
}

// A selection large enough to be copied in blocks on several threads: the
// lines come in the sheet's order, each with its own cells, chosen rows only.
TEST(SelectionText, ALargeSelectionKeepsItsRowsInOrder) {
    constexpr int rows = 20000, cols = 12;
    Tsheet s = sheeteditemptysheet();
    s.setrowcount(rows + firstdatarow);
    s.setcolcount(cols + firstdatacol);
    s.beginupdate();
    for (int c = firstdatacol; c < cols + firstdatacol; ++c)
        for (int r = firstdatarow; r < rows + firstdatarow; ++r)
            s.setcell(c, r, (r + c) % 13 == 0 ? "" : (r + c) % 5 == 0 ? "n" + std::to_string(r) : std::to_string(r * 0.5 + c));
    s.endupdate();
    std::vector<int> chosen;
    for (int r = firstdatarow; r < rows + firstdatarow; r += 1 + r % 3)
        chosen.push_back(r);
    for (const bool disjoint : {false, true}) {
        SCOPED_TRACE(disjoint ? "chosen rows" : "a block of cells");
        std::vector<int> lines;
        if (disjoint) {
            s.selectrows(chosen);
            lines = chosen;
        } else {
            s.selectcells({firstdatacol + 1, firstdatarow, firstdatacol + cols - 1, rows + firstdatarow - 1});
            for (int r = firstdatarow; r < rows + firstdatarow; ++r)
                lines.push_back(r);
        }
        const int left = disjoint ? s.fixedcols() : firstdatacol + 1;
        std::string want;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                want += "\r\n";
            for (int c = left; c < cols + firstdatacol; ++c)
                want += (c > left ? "\t" : "") + s.cell(c, lines[i]);
        }
        EXPECT_TRUE(selectiontext(s) == want);
    }
}

TEST(SelectionText, HiddenHeaderCellsAreNeverCopiedOrCleared) {
    Tsheet s = sheeteditemptysheet();
    s.selectcolumns({4});
    s.setcell(4, 3, "7");
    clearselection(s);
    EXPECT_EQ(s.cell(4, 3), "");
    EXPECT_EQ(s.cell(4, colnamerow), "A");
    EXPECT_EQ(s.cell(4, typerow), "-");
}

TEST(MoveColumn, KeepsTypeNameAndValuesAndRefusesAttributeColumns) {
    Tsheet s = sheeteditemptysheet();
    s.setcell(6, typerow, "Group");
    s.setcell(6, colnamerow, "Site");
    s.setcell(6, 3, "x");
    EXPECT_TRUE(movedatacolumn(s, 6, 4));
    EXPECT_EQ(s.cell(4, typerow), "Group");
    EXPECT_EQ(s.cell(4, colnamerow), "Site");
    EXPECT_EQ(s.cell(4, 3), "x");
    EXPECT_EQ(s.cell(5, colnamerow), "A");
    EXPECT_FALSE(movedatacolumn(s, 4, 2));
    EXPECT_FALSE(movedatacolumn(s, 3, 6));
    EXPECT_EQ(s.cell(4, colnamerow), "Site");
}

TEST(SelectAll, SelectsEverythingFromTheFirstCell) {
    Tsheet s = sheeteditemptysheet();
    selectall(s);
    EXPECT_EQ(s.selmode(), TselMode::cellrange);
    EXPECT_EQ(s.selection(), (TgridRect{1, 1, 29, 101}));
    EXPECT_EQ(s.focuscol(), 1);
    EXPECT_EQ(s.focusrow(), 1);
}
