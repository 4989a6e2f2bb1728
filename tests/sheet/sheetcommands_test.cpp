// The sheet's block commands (fill, insert, remove, transpose) and the cell
// search behind Find and Replace, on a sheet without any window.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sheet/sheetcommands.h"
#include "sheet/sheetdisplay.h"

namespace {

// The empty sheet with the attribute rows and columns hidden.
Tsheet sheetcommandsemptysheet() {
    // Empty means the data cells only. The sheet already has its headers, row and column names,
    // colours, symbols and types, which is why tests below find "1" as the name of row 3 and "A"
    // as that of column 4.
    Tsheet s;
    initializesheet(s);
    return s;
}

// An empty sheet cut down to data rows 3..rows-1 and columns 4..cols-1.
Tsheet sheetcommandssmallsheet(int cols, int rows) {
    // Cut down after the set-up, so the rows and columns that remain keep their names and
    // attributes. For example, (7, 7) leaves data columns 4 to 6 and rows 3 to 6, and (4, 3)
    // leaves no data cell at all.
    Tsheet s = sheetcommandsemptysheet();
    s.setcolcount(cols);
    s.setrowcount(rows);
    return s;
}

// The texts of sheet columns 4.. of row r, for comparing whole rows.
std::vector<std::string> datarow(const Tsheet &s, int r) {
    std::vector<std::string> out;
    for (int c = firstdatacol; c < s.colcount(); ++c)
        out.push_back(s.cell(c, r));
    return out;
}

// Every cell of the sheet as (col, row) -> text, for "nothing else changed".
std::vector<std::string> allcells(const Tsheet &s) {
    // Column by column, so cell (c, r) sits at index c * rowcount + r. The fill test computes that
    // index itself, so the loop order must stay as it is.
    std::vector<std::string> out;
    for (int c = 0; c < s.colcount(); ++c)
        for (int r = 0; r < s.rowcount(); ++r)
            out.push_back(s.cell(c, r));
    return out;
}

// An area gives just the first column and row a command may touch; it reaches to the last column
// and row of whichever sheet it is used with.
const Tsheetarea hidden{firstdatacol, firstdatarow}; // attributes hidden
const Tsheetarea shown{colorcol, typerow};           // both kinds of attributes shown

} // namespace

// ---- Fill ------------------------------------------------------------------

TEST(SheetFill, CellRangeGetsTheTextExactlyAsTypedAndNothingElse) {
    Tsheet s = sheetcommandsemptysheet();
    const auto before = allcells(s);
    s.selectcells({5, 4, 6, 6});
    // Two columns by three rows make the 6 cells reported. The blanks and the comma in the text
    // show that it is neither trimmed nor read as a number.
    EXPECT_EQ(fillselection(s, hidden, " 1,5 "), 6);
    for (int c = 0; c < s.colcount(); ++c)
        for (int r = 0; r < s.rowcount(); ++r) {
            // The rectangle includes both of its ends, so columns 5 and 6 and rows 4 to 6 count as
            // inside.
            const bool inside = c >= 5 && c <= 6 && r >= 4 && r <= 6;
            EXPECT_EQ(s.cell(c, r), inside ? " 1,5 " : before[static_cast<std::size_t>(c * s.rowcount() + r)])
                << c << "," << r;
        }
}

TEST(SheetFill, HeaderPicksFillOnlyThePickedDataLines) {
    // Picked columns 5 and 7 (column 6 between them is not picked), then rows
    // 4 and 6: the headers, the attribute cells and the unpicked line keep
    // their texts.
    Tsheet s = sheetcommandsemptysheet();
    s.setfixedrows(1); // column attributes shown: a header pick then spans row 1
    s.selectcolumns({5, 7});
    ASSERT_EQ(s.selection().top, 1);
    // The shown area would admit the type and name rows, and the selection starts at row 1, so
    // only the rule that a header pick means data cells protects them here.
    fillselection(s, shown, "v");
    EXPECT_EQ(s.cell(5, 0), "B");
    EXPECT_EQ(s.cell(5, typerow), "-");
    EXPECT_EQ(s.cell(7, colnamerow), "D");
    EXPECT_EQ(s.cell(6, 10), "");
    EXPECT_EQ(s.cell(5, 3), "v");
    EXPECT_EQ(s.cell(7, s.rowcount() - 1), "v");

    Tsheet t = sheetcommandsemptysheet();
    // The same situation turned round: with one fixed column a row pick also spans the row
    // attributes, which must keep their texts.
    t.setfixedcols(1);
    t.selectrows({4, 6});
    fillselection(t, shown, "w");
    EXPECT_EQ(t.cell(0, 4), "2");
    EXPECT_EQ(t.cell(colorcol, 4), "Black");
    EXPECT_EQ(t.cell(namecol, 6), "4");
    EXPECT_EQ(t.cell(10, 5), "") << "row 5 lies between the picked rows";
    EXPECT_EQ(t.cell(4, 4), "w");
    EXPECT_EQ(t.cell(t.colcount() - 1, 6), "w");
}

TEST(SheetFill, SelectAllFillsOnlyTheCellsThatAreShown) {
    Tsheet s = sheetcommandsemptysheet();
    // A cell range from (1, 1) to the far corner, not a header pick. What gets filled is therefore
    // the overlap of this range with the area passed in.
    s.selectcells({1, 1, s.colcount() - 1, s.rowcount() - 1});
    fillselection(s, hidden, "0");
    EXPECT_EQ(s.cell(namecol, 3), "1") << "hidden row names stay";
    EXPECT_EQ(s.cell(4, typerow), "-") << "hidden column types stay";
    EXPECT_EQ(s.cell(4, 3), "0");
    // With the attributes shown the same range does overwrite names and types, unlike a header
    // pick. Column 0 stays because the range and the area both begin at column 1.
    fillselection(s, shown, "x");
    EXPECT_EQ(s.cell(namecol, 3), "x");
    EXPECT_EQ(s.cell(4, typerow), "x");
    EXPECT_EQ(s.cell(0, 3), "1") << "the header column is never filled";
}

// Fill and Replace over the row colour column: the colour a row is painted
// in is the colour its text names, as the analyses read it (the web colours:
// Red #FF0000, Blue #0000FF; a text that names no colour reads as Black).
TEST(SheetFill, RowColourCellsTakeTheColourTheirNewTextNames) {
    constexpr TAlphaColor red = 0xFFFF0000, blue = 0xFF0000FF, black = 0xFF000000;
    struct Case {
        const char *what;
        const char *text; // filled in, or replacing "Blue"
        TAlphaColor colour;
    };
    // Each text goes through three routes that must agree on the colour. "xyz" names no colour, so
    // it also proves that the old blue is replaced and not merely left when the lookup fails.
    const Case cases[] = {{"fill", "Red", red}, {"fill in place", "Red", red}, {"replace", "Red", red},
                          {"fill", "xyz", black}, {"fill in place", "xyz", black}, {"replace", "xyz", black}};
    for (const Case &c : cases) {
        Tsheet s = sheetcommandsemptysheet();
        for (int r = firstdatarow; r <= 6; ++r) {
            // Text and colour are both set by hand, so the starting state does not rely on the
            // behaviour under test. Row 6 gets the same start but is not selected, which makes it
            // the control.
            s.setcell(colorcol, r, "Blue");
            s.setcellcolor(colorcol, r, blue);
        }
        s.selectcells({colorcol, 3, colorcol, 5});
        const std::string what = c.what;
        if (what == "fill") {
            fillselection(s, shown, c.text);
        } else if (what == "fill in place") {
            int cells = 0;
            // The route through a separate change object: it is built from the selection, then
            // prepare has its turn on the sheet before apply.
            auto change = fillchange(s, shown, c.text, cells);
            change->prepare(s);
            change->apply(s);
        } else {
            // The options are search text, case sensitivity and whole-cell match. Matching the
            // whole of "Blue" makes the new cell text exactly the replacement, so the result can
            // be compared with the two fill routes.
            replaceinselection(s, shown, {"Blue", false, true}, c.text);
        }
        for (int r = firstdatarow; r <= 5; ++r) {
            EXPECT_EQ(s.cell(colorcol, r), c.text) << what << " row " << r;
            EXPECT_EQ(s.cellcolor(colorcol, r), c.colour) << what << " " << c.text << " row " << r;
        }
        EXPECT_EQ(s.cellcolor(colorcol, 6), blue) << what << ": row 6 lies outside the selection";
    }
}

// ---- Insert more rows and columns ------------------------------------------

struct Countcase {
    const char *text;
    int limit;
    std::optional<int> expected;
};

class SheetInsertCount : public ::testing::TestWithParam<Countcase> {};

TEST_P(SheetInsertCount, AcceptsOnlyWholeNumbersFromOneToTheLimit) {
    const Countcase &c = GetParam();
    EXPECT_EQ(parseinsertcount(c.text, c.limit), c.expected) << '"' << c.text << '"';
}

// Blanks around a number and a leading plus are accepted, while a blank inside it, a fraction, an
// exponent or a hex prefix is refused. Both limits are tested at their edge: 1000000 rows pass and
// 1000001 do not, 100000 columns pass and 100001 do not. The twenty-digit number is too large even
// for 64 bits, so it must be refused and not wrap round to something in range.
INSTANTIATE_TEST_SUITE_P(
    Texts, SheetInsertCount,
    ::testing::Values(Countcase{"3", maxinsertrows, 3}, Countcase{" 7 ", maxinsertrows, 7},
                      Countcase{"+2", maxinsertrows, 2}, Countcase{"1000000", maxinsertrows, 1000000},
                      Countcase{"100000", maxinsertcols, 100000}, Countcase{"0", maxinsertrows, std::nullopt},
                      Countcase{"-1", maxinsertrows, std::nullopt}, Countcase{"1.5", maxinsertrows, std::nullopt},
                      Countcase{"abc", maxinsertrows, std::nullopt}, Countcase{"", maxinsertrows, std::nullopt},
                      Countcase{"1e3", maxinsertrows, std::nullopt}, Countcase{"0x10", maxinsertrows, std::nullopt},
                      Countcase{"2 3", maxinsertrows, std::nullopt}, Countcase{"+", maxinsertrows, std::nullopt},
                      Countcase{"1000001", maxinsertrows, std::nullopt},
                      Countcase{"100001", maxinsertcols, std::nullopt},
                      Countcase{"99999999999999999999", maxinsertrows, std::nullopt}));

TEST(SheetInsert, RowsAtTheCursorCopyTheRowAboveAndAreNamedByPosition) {
    Tsheet s = sheetcommandsemptysheet();
    // Row 6 is made unlike the default black dot, so that a copy of it can be told from freshly
    // initialised attributes.
    s.setcell(colorcol, 6, "Red");
    s.setcellcolor(colorcol, 6, 0xFFFF0000);
    s.setcell(symbolcol, 6, "Star");
    s.setcell(4, 7, "old row 7");
    const int rows = s.rowcount();
    s.selectcells({5, 7, 5, 7});
    // The return value is the first inserted row, here the cursor row itself; the new rows are 7
    // to 9.
    EXPECT_EQ(insertdatarows(s, 3), 7);
    EXPECT_EQ(s.rowcount(), rows + 3);
    for (int r = 7; r <= 9; ++r) {
        EXPECT_EQ(s.cell(colorcol, r), "Red");
        EXPECT_EQ(s.cell(symbolcol, r), "Star");
        EXPECT_EQ(s.cellcolor(colorcol, r), 0xFFFF0000u);
        EXPECT_EQ(s.cellcolor(namecol, r), attributecolor);
        // The expected row is a vector of colcount - 4 empty strings, one for each data column:
        // attributes are copied from the row above, data texts are not.
        EXPECT_EQ(datarow(s, r), std::vector<std::string>(static_cast<std::size_t>(s.colcount() - 4)));
    }
    // Names count from the first data row, so row 7 is 7 - 2 = 5 and row 9 is 9 - 2 = 7. The "r"
    // prefix keeps them apart from the plain numbers of the original rows.
    EXPECT_EQ(s.cell(namecol, 7), "r5");
    EXPECT_EQ(s.cell(namecol, 9), "r7");
    EXPECT_EQ(s.cell(4, 10), "old row 7");
}

TEST(SheetInsert, RowsAboveTheDataGoToRowThreeInBlackDots) {
    Tsheet s = sheetcommandsemptysheet();
    s.setcell(colorcol, 3, "Red");
    // The cursor is in row 1, above the data, so the insert position is raised to row 3. No data
    // row lies above that to copy from, and the new rows take the defaults.
    s.selectcells({4, 1, 4, 1});
    EXPECT_EQ(insertdatarows(s, 2), 3);
    EXPECT_EQ(s.cell(colorcol, 3), "Black");
    EXPECT_EQ(s.cell(symbolcol, 4), "Dot");
    EXPECT_EQ(s.cellcolor(colorcol, 4), blackcolor);
    EXPECT_EQ(s.cell(namecol, 3), "r1");
    EXPECT_EQ(s.cell(namecol, 4), "r2");
    // The red of old row 3 moves down by two with its row and is not spread to the new rows.
    EXPECT_EQ(s.cell(colorcol, 5), "Red");
}

TEST(SheetInsert, ColumnsLeftOfTheDataGoToColumnFourNamedByPosition) {
    Tsheet s = sheetcommandsemptysheet();
    s.setcell(4, 3, "old A");
    const int cols = s.colcount();
    // Column 2 holds row attributes, so the insert position is raised to 4, the first data column,
    // and old column A moves from 4 to 6.
    s.selectcells({2, 5, 2, 5});
    EXPECT_EQ(insertdatacols(s, 2), 4);
    EXPECT_EQ(s.colcount(), cols + 2);
    EXPECT_EQ(s.cell(4, colnamerow), "c1");
    EXPECT_EQ(s.cell(5, colnamerow), "c2");
    EXPECT_EQ(s.cell(5, typerow), "-");
    EXPECT_EQ(s.cellcolor(5, typerow), attributecolor);
    EXPECT_EQ(s.cell(4, 3), "");
    EXPECT_EQ(s.cell(6, 3), "old A");

    s.selectcells({8, 3, 8, 3});
    EXPECT_EQ(insertdatacols(s, 1), 8);
    // Inside the data the cursor column is used as it is. The name comes from the position: 8 - 4
    // + 1 = 5.
    EXPECT_EQ(s.cell(8, colnamerow), "c5");
}

// ---- Remove ----------------------------------------------------------------

TEST(SheetRemove, CellRangeDeletesNothing) {
    Tsheet s = sheetcommandsemptysheet();
    // Though the range covers data, no row or column header is picked, so there is no line to
    // remove and the sheet must come out identical.
    s.selectcells({4, 3, 8, 9});
    const auto before = allcells(s);
    EXPECT_EQ(removeselected(s), 0);
    EXPECT_EQ(allcells(s), before);
}

TEST(SheetRemove, PickedRowsGoAndTheRowsBetweenThemStay) {
    struct Case {
        std::vector<int> picked;
        std::vector<int> staying; // old data rows 3..12 left, in order
    };
    // The first case is one unbroken block, the second has gaps. With gaps, deleting one row
    // shifts those below it, so the removal must not apply the remaining picks to rows that have
    // already moved.
    const Case cases[] = {
        {{5, 6, 7, 8}, {3, 4, 9, 10, 11, 12}},
        {{4, 6, 9, 10}, {3, 5, 7, 8, 11, 12}},
        {{typerow, 3}, {4, 5, 6, 7, 8, 9, 10, 11, 12}}, // the type row is never deleted
    };
    for (const Case &c : cases) {
        Tsheet s = sheetcommandssmallsheet(6, 13);
        // Leaves only the header row fixed, so that the type row can be part of a pick and the
        // third case really tests that it is spared.
        s.setfixedrows(1);
        for (int r = 3; r < 13; ++r)
            s.setcell(4, r, "row " + std::to_string(r));
        s.selectrows(c.picked);
        // Ten data rows less those staying. In the third case two rows are picked but just one
        // goes, so the count is of rows removed, not rows picked.
        EXPECT_EQ(removeselected(s), 10 - static_cast<int>(c.staying.size()));
        ASSERT_EQ(s.rowcount(), 3 + static_cast<int>(c.staying.size()));
        EXPECT_EQ(s.cell(0, typerow), "Type");
        for (std::size_t i = 0; i < c.staying.size(); ++i)
            EXPECT_EQ(s.cell(4, 3 + static_cast<int>(i)), "row " + std::to_string(c.staying[i]));
    }
}

TEST(SheetRemove, PickedColumnsGoAndTheColumnsBetweenThemStay) {
    Tsheet s = sheetcommandsemptysheet();
    const int cols = s.colcount();
    s.setfixedcols(1);
    // One attribute column and two data columns are picked. The name column is spared, hence the
    // result 2 and not 3.
    s.selectcolumns({namecol, 5, 7});
    EXPECT_EQ(removeselected(s), 2);
    EXPECT_EQ(s.colcount(), cols - 2);
    EXPECT_EQ(s.cell(namecol, 0), "Name");
    EXPECT_EQ(s.cell(4, colnamerow), "A");
    // With B and D gone, C moves from column 6 to 5 and E from 8 to 6. Had the second deletion
    // used a shifted index, E would be missing and D still there.
    EXPECT_EQ(s.cell(5, colnamerow), "C");
    EXPECT_EQ(s.cell(6, colnamerow), "E");
}

// ---- Transpose -------------------------------------------------------------

namespace {

// Data rows 3..5 (named R1..R3, the middle one red) x columns 4..10 (named
// C1..C7, the first typed "Group"), cell (c, r) holding "c/r".
Tsheet transposefixture() {
    // Three rows by seven columns: unequal sides expose a mix-up of rows and columns, and each
    // text records its old position. The red star row and the "Group" type are there to show which
    // attributes a transpose drops.
    Tsheet s = sheetcommandsemptysheet();
    for (int r = 3; r <= 5; ++r)
        s.setcell(namecol, r, "R" + std::to_string(r - 2));
    for (int c = 4; c <= 10; ++c) {
        s.setcell(c, colnamerow, "C" + std::to_string(c - 3));
        for (int r = 3; r <= 5; ++r)
            s.setcell(c, r, std::to_string(c) + "/" + std::to_string(r));
    }
    s.setcell(colorcol, 4, "Red");
    s.setcell(symbolcol, 4, "Star");
    s.setcell(4, typerow, "Group");
    return s;
}

} // namespace

TEST(SheetTranspose, RowsBecomeColumnsWithTheirNamesAndAnEmptyMargin) {
    Tsheet s = transposefixture();
    // The arguments are the last data row and then the last data column. Seven old columns become
    // rows 3 to 9 and three old rows become columns 4 to 6; one empty row and one empty column
    // follow, giving 11 rows and 8 columns.
    ASSERT_TRUE(transposesheet(s, 5, 10));
    EXPECT_EQ(s.rowcount(), 11);
    EXPECT_EQ(s.colcount(), 8);
    for (int r = 3; r <= 5; ++r)
        EXPECT_EQ(s.cell(r + 1, colnamerow), "R" + std::to_string(r - 2)) << "old row names head the columns";
    for (int c = 4; c <= 10; ++c) {
        EXPECT_EQ(s.cell(namecol, c - 1), "C" + std::to_string(c - 3));
        // Old cell (c, r) goes to (r + 1, c - 1), because data starts at column 4 but at row 3. So
        // "10/3" moves from (10, 3) to (4, 9).
        for (int r = 3; r <= 5; ++r)
            EXPECT_EQ(s.cell(r + 1, c - 1), std::to_string(c) + "/" + std::to_string(r));
    }
    // The margin row has no old column to name it and so gets the name of its position, 10 - 2 =
    // 8.
    EXPECT_EQ(s.cell(namecol, 10), "8");
    for (int c = 4; c <= 7; ++c) {
        // The "Group" type of old column 4 is not carried over: column types cannot become row
        // attributes, so the new columns start untyped.
        EXPECT_EQ(s.cell(c, typerow), "-");
        EXPECT_EQ(s.cell(c, 10), "");
    }
    // Likewise, the red star of old row 4 is lost, and rows 3 to 10, the margin included, are
    // black dots. Column 7 is the empty margin column.
    for (int r = 3; r <= 10; ++r) {
        EXPECT_EQ(s.cell(colorcol, r), "Black");
        EXPECT_EQ(s.cell(symbolcol, r), "Dot");
        EXPECT_EQ(s.cell(7, r), "");
    }
}

TEST(SheetTranspose, TwiceGivesBackTheDataAndNames) {
    Tsheet s = transposefixture();
    ASSERT_TRUE(transposesheet(s, 5, 10));
    // The bounds are now row 9 and column 6, the extent of the transposed data without its margin.
    // Passing the margin along would add an empty row and column to the result.
    ASSERT_TRUE(transposesheet(s, 9, 6));
    const Tsheet original = transposefixture();
    // Compares names and data only, starting at the name column and name row. Colours, symbols and
    // types do not survive a transpose, and the corner where the two name lines cross is neither a
    // name nor data.
    for (int c = namecol; c <= 10; ++c)
        for (int r = colnamerow; r <= 5; ++r)
            if (c != namecol || r != colnamerow) {
                EXPECT_EQ(s.cell(c, r), original.cell(c, r)) << c << "," << r;
            }
}

TEST(SheetTranspose, NoDataNoChange) {
    Tsheet s = sheetcommandsemptysheet();
    const auto before = allcells(s);
    // Last row 0 and last row 2 both lie above the first data row, 3. The third call has rows
    // enough but ends at column 3, left of the first data column, so either side being empty is
    // enough to refuse.
    EXPECT_FALSE(transposesheet(s, 0, 0));
    EXPECT_FALSE(transposesheet(s, 2, 9));
    EXPECT_FALSE(transposesheet(s, 9, 3));
    EXPECT_EQ(allcells(s), before);
}

// ---- Cell match ------------------------------------------------------------

struct Matchcase {
    const char *cell;
    const char *find;
    bool casesensitive;
    bool wholeword;
    bool matches;
};

class FindMatch : public ::testing::TestWithParam<Matchcase> {};

TEST_P(FindMatch, FollowsTheOptions) {
    const Matchcase &m = GetParam();
    EXPECT_EQ(cellmatches(m.cell, {m.find, m.casesensitive, m.wholeword}), m.matches)
        << '"' << m.cell << "\" for \"" << m.find << '"';
}

// The word EMPTY, in any case and under any option, matches a cell without text, but it also
// remains an ordinary search text and so finds "Empty". A search text of no characters matches
// nothing, not even as a part of "abc". Whole-cell and case options work independently: "ABC"
// matches "abc" as a whole cell unless case counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindMatch,
    ::testing::Values(Matchcase{"", "EMPTY", false, false, true}, Matchcase{"", "empty", true, true, true},
                      Matchcase{"x", "EMPTY", false, false, false}, Matchcase{"", "x", false, false, false},
                      Matchcase{"Empty", "EMPTY", false, false, true},
                      Matchcase{"12", "12", false, true, true}, Matchcase{"123", "12", false, true, false},
                      Matchcase{"123", "12", false, false, true}, Matchcase{"12", "12", false, false, true},
                      Matchcase{"ABC", "abc", false, false, true}, Matchcase{"ABC", "abc", true, false, false},
                      Matchcase{"ABC", "abc", false, true, true}, Matchcase{"ABC", "abc", true, true, false},
                      Matchcase{"xABCx", "bc", false, false, true}, Matchcase{"abc", "", false, false, false}));

// ---- Find ------------------------------------------------------------------

namespace {

// Data rows 3..6 x columns 4..6 with "x" in three cells.
Tsheet findfixture() {
    // The matches are placed so that going down the columns meets (4, 6), (5, 4), (6, 3), while
    // going along the rows would meet them in the reverse order. A search in the wrong direction
    // therefore cannot pass.
    Tsheet s = sheetcommandssmallsheet(7, 7);
    s.setcell(5, 4, "x");
    s.setcell(4, 6, "x");
    s.setcell(6, 3, "x");
    return s;
}

// Acts like a user pressing Find again and again: each search begins where the last one said to go
// on. It stops early when nothing is found, so a missing match shows as a shorter list.
std::vector<Tcellpos> repeatedly(const Tsheet &s, const Tsheetarea &area, Tcellpos start, const Tfindoptions &opt,
                                 bool forward, int times) {
    std::vector<Tcellpos> seen;
    for (int i = 0; i < times; ++i) {
        const auto f = forward ? findforward(s, area, start, opt) : findbackward(s, area, start, opt);
        if (!f)
            break;
        seen.push_back(f->found);
        // A search tries its start cell first, so going on from found would report the same match
        // for ever; next is already one cell further.
        start = f->next;
    }
    return seen;
}

} // namespace

TEST(SheetFind, RepeatedFindVisitsMatchesDownEachColumnAndWrapsRound) {
    const Tsheet s = findfixture();
    // The fourth entry equals the first: after (6, 3) the search runs off the end of column 6 and
    // begins again at the top of column 4.
    const std::vector<Tcellpos> order{{4, 6}, {5, 4}, {6, 3}, {4, 6}, {5, 4}};
    EXPECT_EQ(repeatedly(s, hidden, {4, 3}, {"x"}, true, 5), order);
}

TEST(SheetFind, PreviousVisitsMatchesUpEachColumnRightToLeft) {
    const Tsheet s = findfixture();
    // The start (4, 3) is no match and has nothing searchable above or left of it, so the backward
    // search wraps to the bottom of the last column and climbs to (6, 3).
    const std::vector<Tcellpos> order{{6, 3}, {5, 4}, {4, 6}, {6, 3}};
    EXPECT_EQ(repeatedly(s, hidden, {4, 3}, {"x"}, false, 4), order);
    const auto f = findbackward(s, hidden, {5, 4}, {"x"});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->found, (Tcellpos{5, 4})) << "the start cell itself is tried first";
    EXPECT_EQ(f->next, (Tcellpos{5, 3}));
}

TEST(SheetFind, TheCellAfterTheLastWrapsToTheFirstSearchableCell) {
    Tsheet t = sheetcommandssmallsheet(7, 7);
    // The only match is the very last cell, so the cell after it exists only through wrapping.
    t.setcell(6, 6, "x");
    const auto f = findforward(t, hidden, {4, 3}, {"x"});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->found, (Tcellpos{6, 6}));
    EXPECT_EQ(f->next, (Tcellpos{4, 3}));
    // With the attributes shown the same wrap goes to (1, 1): the target is the start of the area,
    // not a fixed data cell.
    const auto g = findforward(t, shown, {6, 6}, {"x"});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->next, (Tcellpos{1, 1}));
}

TEST(SheetFind, EmptyFindsTheNextEmptyCellBelowTheStart) {
    Tsheet s = sheetcommandssmallsheet(7, 9);
    for (int r = 3; r <= 8; ++r)
        s.setcell(4, r, "1");
    // Makes row 6 the only gap in column 4. Columns 5 and 6 are empty throughout, but the search
    // must finish column 4 before it reaches them.
    s.setcell(4, 6, "");
    for (const char *word : {"EMPTY", "empty", "Empty"}) {
        const auto f = findforward(s, hidden, {4, 4}, {word});
        ASSERT_TRUE(f) << word;
        EXPECT_EQ(f->found, (Tcellpos{4, 6})) << word;
    }
}

TEST(SheetFind, NoMatchAnywhereIsNotFound) {
    const Tsheet s = findfixture();
    EXPECT_FALSE(findforward(s, hidden, {5, 5}, {"zzz"}));
    EXPECT_FALSE(findbackward(s, hidden, {5, 5}, {"zzz"}));
    // The fixture holds lower-case "x", so a case-sensitive "X" has nothing to find; without that
    // option it would match.
    EXPECT_FALSE(findforward(s, hidden, {5, 5}, {"X", true, false}));
}

TEST(SheetFind, AttributeCellsAreSearchedOnlyWhileShown) {
    const Tsheet s = findfixture();
    EXPECT_FALSE(findforward(s, hidden, {4, 3}, {"Black"}));
    EXPECT_FALSE(findforward(s, hidden, {4, 3}, {"Dot"}));
    const auto f = findforward(s, shown, {1, 1}, {"Black"});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->found, (Tcellpos{colorcol, 3}));
    // An area with only the row attributes shown. The start lies to the right of the symbol
    // column, so the match is reached only after the search has gone through the data and wrapped.
    const auto g = findforward(s, {colorcol, firstdatarow}, {4, 3}, {"Dot"});
    ASSERT_TRUE(g) << "wraps round to the Symbol column";
    EXPECT_EQ(g->found, (Tcellpos{symbolcol, 3}));
    EXPECT_EQ(findforward(s, shown, {5, 1}, {"-"})->found, (Tcellpos{5, typerow}));
}

TEST(SheetFind, AStartOutsideTheShrunkSheetRestartsAtTheFirstSearchableCell) {
    const Tsheet s = findfixture();
    // Positions too far right, too far down and both, then two in hidden attribute cells, and a
    // negative one. A remembered start can end up like this when the sheet shrinks or attributes
    // are hidden.
    const Tcellpos outside[] = {{40, 3}, {4, 90}, {40, 90}, {2, 3}, {4, 1}, {-1, -1}};
    for (const Tcellpos p : outside) {
        const auto f = findforward(s, hidden, p, {"x"});
        ASSERT_TRUE(f) << p.col << "," << p.row;
        EXPECT_EQ(f->found, (Tcellpos{4, 6}));
        // Backward also restarts at (4, 3), the first cell and not the last. As that one does not
        // match, it wraps to the end and meets (6, 3) first.
        const auto b = findbackward(s, hidden, p, {"x"});
        ASSERT_TRUE(b) << p.col << "," << p.row;
        EXPECT_EQ(b->found, (Tcellpos{6, 3}));
    }
}

TEST(SheetFind, ASheetWithoutDataCellsIsNotFoundAtOnce) {
    // Columns 0 to 3 and rows 0 to 2 only, so the area's first cell (4, 3) is already outside. The
    // search must give up here, since a wrap would have no cell to return to.
    const Tsheet s = sheetcommandssmallsheet(4, 3);
    EXPECT_FALSE(findforward(s, hidden, {4, 3}, {"EMPTY"}));
    EXPECT_FALSE(findbackward(s, hidden, {4, 3}, {"EMPTY"}));
    // With the attributes shown there are cells to search, but "Type" stands in column 0, which
    // lies outside the area.
    EXPECT_TRUE(findforward(s, shown, {4, 3}, {"Type"}) == std::nullopt) << "the header cells are never searched";
}

// ---- Replace ---------------------------------------------------------------

struct Replacecase {
    const char *cell;
    const char *find;
    bool casesensitive;
    bool wholeword;
    const char *with;
    std::optional<std::string> result;
};

class ReplaceText : public ::testing::TestWithParam<Replacecase> {};

TEST_P(ReplaceText, FollowsTheOptions) {
    const Replacecase &c = GetParam();
    EXPECT_EQ(replacedtext(c.cell, {c.find, c.casesensitive, c.wholeword}, c.with), c.result)
        << '"' << c.cell << "\": \"" << c.find << "\" -> \"" << c.with << '"';
}

// All occurrences in a cell are replaced, from left to right and without overlap: "aaa" with "aa"
// to "b" gives "ba". A partial replacement that yields the same text, such as "b" by "b", counts
// as no change. For EMPTY the replacement becomes the whole text of the empty cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceText,
    ::testing::Values(Replacecase{"10", "1", false, false, "2", "20"},
                      Replacecase{"1.1", "1", false, false, "2", "2.2"},
                      Replacecase{"5", "1", false, false, "2", std::nullopt},
                      Replacecase{"1", "1", false, true, "2", "2"},
                      Replacecase{"10", "1", false, true, "2", std::nullopt},
                      Replacecase{"", "EMPTY", false, false, "0", "0"},
                      Replacecase{"", "empty", true, true, "?", "?"},
                      Replacecase{"", "1", false, false, "2", std::nullopt},
                      Replacecase{"aAa", "a", false, false, "b", "bbb"},
                      Replacecase{"aAa", "a", true, false, "b", "bAb"},
                      Replacecase{"aaa", "aa", false, false, "b", "ba"},
                      Replacecase{"abc", "b", false, false, "b", std::nullopt},
                      Replacecase{"x", "X", false, true, "x", "x"}, // a whole-cell match counts even unchanged
                      Replacecase{"abc", "", false, false, "z", std::nullopt}));

namespace {

// Column 4: 10, 1.1, 1, 5, empty (rows 3..7); column 5 the same; column 6 the same.
Tsheet replacefixture() {
    // Eight columns and nine rows leave data columns 4 to 7 and rows 3 to 8. Column 7 and the last
    // two rows stay empty, which matters for the EMPTY counts and the trailing "" in the row
    // comparisons.
    Tsheet s = sheetcommandssmallsheet(8, 9);
    for (int c = 4; c <= 6; ++c) {
        s.setcell(c, 3, "10");
        s.setcell(c, 4, "1.1");
        s.setcell(c, 5, "1");
        s.setcell(c, 6, "5");
    }
    return s;
}

std::vector<std::string> column(const Tsheet &s, int c, int r0, int r1) {
    std::vector<std::string> out;
    for (int r = r0; r <= r1; ++r)
        out.push_back(s.cell(c, r));
    return out;
}

} // namespace

TEST(SheetReplace, ChangesTheSelectedCellsOnly) {
    struct Case {
        Tfindoptions opt;
        const char *with;
        int changed;
        std::vector<std::string> column4; // rows 3..7 after the replace
    };
    // The number is of cells, not of occurrences: "1.1" changes twice inside but counts once,
    // giving 3 with "10" and "1". EMPTY gives 2 because the selection reaches row 8, one row
    // beyond the texts compared.
    const Case cases[] = {
        {{"1", false, false}, "2", 3, {"20", "2.2", "2", "5", ""}},
        {{"1", false, true}, "2", 1, {"10", "1.1", "2", "5", ""}},
        {{"EMPTY", false, false}, "0", 2, {"10", "1.1", "1", "5", "0"}},
        {{"9", false, false}, "2", 0, {"10", "1.1", "1", "5", ""}},
    };
    for (const Case &c : cases) {
        Tsheet s = replacefixture();
        s.selectcells({4, 3, 4, 8});
        EXPECT_EQ(replaceinselection(s, hidden, c.opt, c.with), c.changed) << c.opt.text;
        EXPECT_EQ(column(s, 4, 3, 7), c.column4) << c.opt.text;
        // Column 5 has the same matching texts but is not selected, so any change here means that
        // the replace went outside the selection.
        EXPECT_EQ(column(s, 5, 3, 7), (std::vector<std::string>{"10", "1.1", "1", "5", ""})) << c.opt.text;
    }
}

TEST(SheetReplace, PickedColumnsOnlyNotTheOnesBetween) {
    Tsheet s = replacefixture();
    s.selectcolumns({4, 6});
    // Three matching cells in each of the two picked columns make 6. The selection's rectangle
    // covers column 5 as well, so the replace must go by the picks and not by the rectangle.
    EXPECT_EQ(replaceinselection(s, hidden, {"1"}, "2"), 6);
    EXPECT_EQ(column(s, 4, 3, 6), (std::vector<std::string>{"20", "2.2", "2", "5"}));
    EXPECT_EQ(column(s, 5, 3, 6), (std::vector<std::string>{"10", "1.1", "1", "5"}));
    EXPECT_EQ(column(s, 6, 3, 6), (std::vector<std::string>{"20", "2.2", "2", "5"}));
    EXPECT_EQ(s.cell(4, 0), "A");
}

TEST(SheetReplace, PickedRowsOnlyNotTheOnesBetween) {
    Tsheet s = replacefixture();
    s.selectrows({3, 5});
    // Three matching columns in each of rows 3 and 5. The name of row 3 is also "1", and a count
    // of 7 or more would betray that names were replaced too.
    EXPECT_EQ(replaceinselection(s, hidden, {"1"}, "2"), 6);
    EXPECT_EQ(datarow(s, 3), (std::vector<std::string>{"20", "20", "20", ""}));
    EXPECT_EQ(datarow(s, 4), (std::vector<std::string>{"1.1", "1.1", "1.1", ""}));
    EXPECT_EQ(datarow(s, 5), (std::vector<std::string>{"2", "2", "2", ""}));
    EXPECT_EQ(s.cell(namecol, 3), "1") << "row names are attributes, not picked data";
}

TEST(SheetReplace, SelectAllWithHiddenAttributesLeavesRowNamesAlone) {
    Tsheet s = sheetcommandsemptysheet();
    s.selectcells({1, 1, s.colcount() - 1, s.rowcount() - 1});
    // The data is empty, so the only texts with a "1" in sight of the range are attributes such as
    // the row names "1" and "10". With these hidden the count must be 0, though the selected range
    // covers them.
    EXPECT_EQ(replaceinselection(s, hidden, {"1"}, "2"), 0);
    EXPECT_EQ(s.cell(namecol, 3), "1");
    EXPECT_EQ(s.cell(namecol, 12), "10");
}
