// The sheet model: storage, structure changes, copy-on-write snapshots and the
// change notifications a view relies on.
#include <gtest/gtest.h>

#include "sheet/sheet.h"

namespace {

// Splits the two kinds of announcement so a test can tell them apart: whole-sheet changes count in
// batches, single-cell writes in cells. The masks are OR-ed into what and never reset, so it says
// which flags came at least once, not which came last.
struct Tcountinglistener : Tsheetlistener {
    int batches = 0;
    unsigned what = 0;
    int cells = 0;
    void sheetchanged(unsigned w) override {
        ++batches;
        what |= w;
    }
    void sheetcellchanged(int, int) override { ++cells; }
};

// Sized before a test attaches its listener, so setting up the counts is never part of what the
// listener has seen.
Tsheet smallsheet(int cols, int rows) {
    Tsheet s;
    s.setcolcount(cols);
    s.setrowcount(rows);
    return s;
}

} // namespace

TEST(Sheet, NewCellsAreEmptyAndKeepTheirTextsWhenTheSheetGrows) {
    Tsheet s = smallsheet(3, 2);
    EXPECT_EQ(s.cell(2, 1), "");
    s.setcell(2, 1, "x");
    s.setrowcount(5);
    s.setcolcount(6);
    EXPECT_EQ(s.cell(2, 1), "x");
    EXPECT_EQ(s.cell(5, 4), "");
    // Row 1 holds the "x" and is cut off here. Growing back to three rows has to build fresh cells
    // instead of uncovering the old text.
    s.setrowcount(1);
    s.setrowcount(3);
    EXPECT_EQ(s.cell(2, 1), "") << "a row cut off and grown again must come back empty";
}

TEST(Sheet, InsertAndDeleteMoveTextsAndColours) {
    Tsheet s = smallsheet(3, 4);
    for (int r = 0; r < 4; ++r)
        s.setcell(1, r, std::to_string(r));
    s.setcellcolor(1, 3, 0xFF112233);
    // Two rows go in ahead of row 1, so old rows 1 to 3 become rows 3 to 5: text "1" lands in row
    // 3 and the colour from row 3 in row 5.
    s.insertrows(1, 2);
    ASSERT_EQ(s.rowcount(), 6);
    EXPECT_EQ(s.cell(1, 0), "0");
    EXPECT_EQ(s.cell(1, 1), "");
    EXPECT_EQ(s.cell(1, 3), "1");
    EXPECT_EQ(s.cellcolor(1, 5), 0xFF112233u);
    // Rows 0 to 2 go, so everything left moves up by three: "1" from row 3 to row 0, the colour
    // from row 5 to row 2.
    s.deleterows(0, 3);
    EXPECT_EQ(s.cell(1, 0), "1");
    EXPECT_EQ(s.cellcolor(1, 2), 0xFF112233u);
    s.insertcols(0, 1);
    EXPECT_EQ(s.cell(2, 0), "1");
    // The text went from column 1 to 2 by the insert and now drops to 0. The count runs 3 + 1 - 2
    // = 2.
    s.deletecols(0, 2);
    EXPECT_EQ(s.colcount(), 2);
    EXPECT_EQ(s.cell(0, 0), "1");
}

TEST(Sheet, SnapshotIsUnaffectedByLaterEditsAndRestoresThem) {
    Tsheet s = smallsheet(4, 4);
    s.setcell(1, 1, "before");
    s.setcellcolor(2, 2, 0xFFFF0000);
    const Tsheet::Cells snap = s.snapshot();
    s.setcell(1, 1, "after");
    s.setcellcolor(2, 2, 0xFF00FF00);
    s.setrowcount(10);
    EXPECT_EQ(snap.columns[1]->texts[1], "before");
    s.restore(snap);
    EXPECT_EQ(s.rowcount(), 4);
    EXPECT_EQ(s.cell(1, 1), "before");
    EXPECT_EQ(s.cellcolor(2, 2), 0xFFFF0000u);
    // After a restore the sheet may still share its columns with the snapshot, so this write needs
    // its own copy of column 1 first.
    s.setcell(1, 1, "again");
    EXPECT_EQ(snap.columns[1]->texts[1], "before") << "writing after a restore must not reach the snapshot";
}

TEST(Sheet, ChangesInsideAnUpdateBracketAreAnnouncedOnce) {
    Tsheet s = smallsheet(5, 5);
    Tcountinglistener l;
    s.setlistener(&l);
    s.beginupdate();
    // A second, nested bracket: the inner endupdate must only lower the depth, and the outer one
    // sends the single combined notice.
    s.beginupdate();
    for (int i = 0; i < 5; ++i)
        s.setcell(i, i, "v");
    s.setrowcount(8);
    s.endupdate();
    EXPECT_EQ(l.batches, 0) << "nothing may be announced before the outermost endupdate";
    s.endupdate();
    EXPECT_EQ(l.batches, 1);
    EXPECT_EQ(l.cells, 0);
    EXPECT_TRUE(l.what & Tsheetlistener::structureChanged);
    EXPECT_TRUE(l.what & Tsheetlistener::cellsChanged);
    // Outside a bracket a text change is reported through sheetcellchanged at once, and batches is
    // left alone.
    s.setcell(1, 1, "w");
    EXPECT_EQ(l.cells, 1);
    s.setcell(1, 1, "w");
    EXPECT_EQ(l.cells, 1) << "writing the same text is no change";
    // The listener is declared after the sheet and so is destroyed first; detaching it keeps the
    // sheet from holding a pointer to a dead object.
    s.setlistener(nullptr);
}

// A document built aside is taken over by a swap that cannot fail: the
// contents change places whole, each sheet keeps its own listener, and none
// is told (the view is told afterwards by the one who swapped).
TEST(Sheet, ASwapExchangesTheContentsAndKeepsTheListeners) {
    Tsheet a = smallsheet(4, 4), b = smallsheet(6, 9);
    Tcountinglistener la, lb;
    a.setcell(1, 1, "a");
    a.setcolwidth(2, 33);
    a.setfixedrows(2);
    b.setcell(5, 8, "b");
    b.setcellcolor(5, 8, 0xFF112233);
    b.selectrows({3, 5});
    b.setfocus(5, 8);
    // Attached only after the edits above, so all counters stand at zero when the swap runs.
    a.setlistener(&la);
    b.setlistener(&lb);
    a.swap(b);
    EXPECT_EQ(la.batches + la.cells + lb.batches + lb.cells, 0) << "nobody is told";
    EXPECT_EQ(a.colcount(), 6);
    EXPECT_EQ(a.rowcount(), 9);
    EXPECT_EQ(a.cell(5, 8), "b");
    EXPECT_EQ(a.cellcolor(5, 8), 0xFF112233u);
    EXPECT_EQ(a.selmode(), TselMode::disjunctrow);
    EXPECT_TRUE(a.rowselected(5));
    EXPECT_EQ(a.focuscol(), 5);
    EXPECT_EQ(b.colcount(), 4);
    EXPECT_EQ(b.cell(1, 1), "a");
    EXPECT_EQ(b.colwidth(2), 33);
    EXPECT_EQ(b.fixedrows(), 2);
    // This sheet now has the contents that came from b, yet the write must count on la: the
    // listener belongs to the object, not to its contents.
    a.setcell(1, 1, "x");
    EXPECT_EQ(la.cells, 1) << "each keeps its listener";
    EXPECT_EQ(lb.cells, 0);
    a.setlistener(nullptr);
    b.setlistener(nullptr);
}

TEST(Sheet, ColumnSelectionSpansTheDataRows) {
    Tsheet s = smallsheet(10, 20);
    s.setfixedrows(3);
    s.selectcolumns({7, 5});
    EXPECT_EQ(s.selmode(), TselMode::disjunctcolumn);
    EXPECT_TRUE(s.colselected(5));
    EXPECT_FALSE(s.colselected(6));
    EXPECT_TRUE(s.colselected(7));
    // Left, top, right, bottom: the picks 7 and 5, given out of order, bound columns 5 to 7. The
    // top is 3, the first row below the fixed ones, and the bottom is 20 - 1 = 19.
    EXPECT_EQ(s.selection(), (TgridRect{5, 3, 7, 19}));
    s.selectcells({4, 3, 4, 3});
    EXPECT_EQ(s.selmode(), TselMode::cellrange);
    EXPECT_FALSE(s.colselected(5));
}

TEST(Sheet, ACopySharesNothingVisibleAndAnAssignmentKeepsTheListener) {
    Tsheet a = smallsheet(4, 4);
    Tcountinglistener l;
    a.setlistener(&l);
    a.setcell(1, 1, "a");
    Tsheet b = a;
    b.setcell(1, 1, "b");
    EXPECT_EQ(a.cell(1, 1), "a") << "writing the copy must not reach the original";
    EXPECT_EQ(l.cells, 1) << "the copy has no listener";
    b.setrowcount(9);
    // Assignment is measured as a difference, so the test does not depend on how many batches came
    // earlier.
    const int before = l.batches;
    a = b;
    EXPECT_EQ(a.rowcount(), 9);
    EXPECT_EQ(a.cell(1, 1), "b");
    EXPECT_EQ(l.batches, before + 1);
    EXPECT_TRUE(l.what & Tsheetlistener::structureChanged);
    // Checks the sharing from the other side: after a = b, a write to the target must not show up
    // in the source.
    a.setcell(2, 2, "c");
    EXPECT_EQ(b.cell(2, 2), "");
    a.setlistener(nullptr);
}
