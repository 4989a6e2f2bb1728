// The undo history without a window: snapshots, cell records, stepping back
// and forth, pruning and the size limit. The main check is a round trip: every
// state the sheet passed through comes back cell for cell (texts and colours),
// stepping back and stepping forward again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sheet/sheetdisplay.h"
#include "sheet/sheetedit.h"
#include "sheet/livesheet.h"
#include "sheet/undo.h"
#include "platform/colornames.h"

namespace {

// Everything a restore must give back: size, every cell text and colour.
struct Tsheetimage {
    int rows = 0;
    int cols = 0;
    std::vector<std::string> texts;
    std::vector<TAlphaColor> colors;
};

Tsheetimage imageof(const Tsheet &s) {
    Tsheetimage im;
    im.rows = s.rowcount();
    im.cols = s.colcount();
    for (int c = 0; c < s.colcount(); ++c)
        for (int r = 0; r < s.rowcount(); ++r) {
            im.texts.push_back(s.cell(c, r));
            im.colors.push_back(s.cellcolor(c, r));
        }
    return im;
}

// Names the first cell that differs, so a failure says where.
::testing::AssertionResult shows(const Tsheet &s, const Tsheetimage &want) {
    const Tsheetimage got = imageof(s);
    if (got.rows != want.rows || got.cols != want.cols)
        return ::testing::AssertionFailure() << "size " << got.cols << " x " << got.rows << ", expected "
                                             << want.cols << " x " << want.rows;
    for (std::size_t i = 0; i < got.texts.size(); ++i) {
        const int c = static_cast<int>(i) / got.rows, r = static_cast<int>(i) % got.rows;
        if (got.texts[i] != want.texts[i])
            return ::testing::AssertionFailure() << "cell (" << c << ", " << r << ") reads \"" << got.texts[i]
                                                 << "\", expected \"" << want.texts[i] << "\"";
        if (got.colors[i] != want.colors[i])
            return ::testing::AssertionFailure() << "cell (" << c << ", " << r << ") has colour " << std::hex
                                                 << got.colors[i] << ", expected " << want.colors[i];
    }
    return ::testing::AssertionSuccess();
}

// The history as the main window keeps it, over the empty start-up sheet
// whose snapshot is the first state.
class UndoHistory : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }

    // The start-up state: the empty sheet and its snapshot, taken with `view`.
    void restart() {
        states.clear();
        undopt = 0;
        initializesheet(sheet);
        ASSERT_TRUE(pushsnapshot(states, undopt, sheet, false, view));
        ASSERT_EQ(undopt, 0);
    }

    // The end of a cell edit: the new text is in the cell (a colour cell also
    // has its colour), then the record is appended.
    void edit(int col, int row, const std::string &text) {
        sheet.setcell(col, row, text);
        TAlphaColor c;
        if (col == colorcol && row >= firstdatarow && stringtoalphacolor(text, c))
            sheet.setcellcolor(col, row, c);
        ASSERT_TRUE(pushcellstate(states, undopt, sheet, col, row, view));
    }
    // A command rebuilds the sheet and then stores one snapshot.
    bool command(const std::function<void(Tsheet &)> &change, bool bound = false) {
        change(sheet);
        return pushsnapshot(states, undopt, sheet, bound, view);
    }
    const undostateT *undo() { return undostep(states, undopt, sheet); }
    const undostateT *redo() { return redostep(states, undopt, sheet); }
    int fullsnapshots() const {
        int n = 0;
        for (const undostateT &s : states)
            n += s.wholegrid ? 1 : 0;
        return n;
    }

    Tsheet sheet;
    std::vector<undostateT> states;
    int undopt = -1;
    Tundoview view;
};

// A command that writes `text` into the first data cell.
std::function<void(Tsheet &)> mark(const std::string &text) {
    return [text](Tsheet &s) { s.setcell(firstdatacol, firstdatarow, text); };
}

} // namespace

struct BoundCase {
    const char *name;
    std::vector<std::pair<int, int>> filled; // (col, row) of non-empty cells
    int maxrow, maxcol;
};

class BoundGrid : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundGrid, FindsTheLastFilledDataRowAndColumnEachOnItsOwn) {
    Tsheet sheet;
    initializesheet(sheet);
    for (auto [c, r] : GetParam().filled)
        sheet.setcell(c, r, "x");
    int maxrow = -1, maxcol = -1;
    boundgrid(sheet, maxrow, maxcol);
    EXPECT_EQ(maxrow, GetParam().maxrow);
    EXPECT_EQ(maxcol, GetParam().maxcol);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundGrid,
    ::testing::Values(BoundCase{"EmptyDataArea", {}, 0, 0},
                      // Attribute cells, names and types are not data.
                      BoundCase{"OnlyAttributesAndHeaders", {{10, typerow}, {12, colnamerow}, {namecol, 90}}, 0, 0},
                      BoundCase{"OneCell", {{6, 10}}, 10, 6},
                      BoundCase{"FirstDataCell", {{firstdatacol, firstdatarow}}, 3, 4},
                      // The bottom row and the right column come from different cells.
                      BoundCase{"IndependentRowAndColumn", {{4, 20}, {9, 3}, {5, 7}}, 20, 9},
                      BoundCase{"LastCellOfTheSheet", {{29, 101}, {4, 3}}, 101, 29}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UndoHistory, AtStartUpThereIsNothingToUndoOrRedo) {
    const Tsheetimage start = imageof(sheet);
    EXPECT_EQ(undo(), nullptr);
    EXPECT_EQ(redo(), nullptr);
    EXPECT_EQ(undopt, 0);
    EXPECT_EQ(states.size(), 1u);
    EXPECT_TRUE(shows(sheet, start));
}

TEST_F(UndoHistory, ACellEditIsUndoneAndRedoneOnItsOwn) {
    edit(5, 4, "3.5");
    ASSERT_NE(undo(), nullptr);
    EXPECT_EQ(sheet.cell(5, 4), "");
    ASSERT_NE(redo(), nullptr);
    EXPECT_EQ(sheet.cell(5, 4), "3.5");
    EXPECT_EQ(undopt, 1);
    EXPECT_EQ(redo(), nullptr);
}

// The scroll position comes back with the state: undo shows the one the
// sheet had before the command, redo the one after.
TEST_F(UndoHistory, StatesCarryTheScrollPositionOfTheirTime) {
    view = {40, 10};
    restart();
    view = {3, 4};
    ASSERT_TRUE(command([](Tsheet &s) { s.setrowcount(300); }));
    const undostateT *back = undo();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cursrow, 40);
    EXPECT_EQ(back->curscol, 10);
    EXPECT_EQ(sheet.rowcount(), 102);
    const undostateT *forward = redo();
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->cursrow, 3);
    EXPECT_EQ(sheet.rowcount(), 300);
}

// Every kind of change in one sequence, each state recorded as the sheet
// showed it; then all the way back and all the way forward again.
TEST_F(UndoHistory, MixedEditsComeBackCellForCellBothWays) {
    std::vector<Tsheetimage> seen{imageof(sheet)};
    const std::vector<std::function<void()>> steps = {
        [&] { edit(4, 3, "12"); },
        [&] { edit(5, typerow, "Group"); },           // column type (its icon follows the text)
        [&] { edit(6, colnamerow, "Weight"); },       // column name
        [&] { edit(colorcol, 5, "Red"); },            // row colour: text and cell colour
        [&] { edit(symbolcol, 5, "Square"); },        // row symbol
        [&] { command([](Tsheet &s) { s.insertrows(4, 3); }); },
        [&] { edit(namecol, 5, "new row"); },
        [&] { edit(4, 3, "13"); },                    // the same cell again
        [&] {
            command([](Tsheet &s) { // a colour command paints data cells
                s.setcellcolor(7, 8, 0xFF00FF00);
                s.setcell(colorcol, 8, "Blue");
                s.setcellcolor(colorcol, 8, 0xFF0000FF);
            });
        },
        [&] { command([](Tsheet &s) { s.deletecols(6, 1); }, true); },
        [&] { edit(colorcol, 9, "Lime"); },
        [&] { command([](Tsheet &s) { s.setcolcount(40); }); },
    };
    for (const auto &step : steps) {
        step();
        seen.push_back(imageof(sheet));
    }
    ASSERT_EQ(undopt, static_cast<int>(steps.size()));
    for (int k = static_cast<int>(steps.size()) - 1; k >= 0; --k) {
        ASSERT_NE(undo(), nullptr) << "undo to state " << k;
        ASSERT_TRUE(shows(sheet, seen[static_cast<std::size_t>(k)])) << "after undo to state " << k;
    }
    EXPECT_EQ(undo(), nullptr);
    for (std::size_t k = 1; k < seen.size(); ++k) {
        ASSERT_NE(redo(), nullptr) << "redo to state " << k;
        ASSERT_TRUE(shows(sheet, seen[k])) << "after redo to state " << k;
    }
    EXPECT_EQ(redo(), nullptr);
}

// Undo rebuilds a cell record's state from the snapshot before it, so the
// colour of a row colour cell must come from its text: the record holds no
// colour of its own.
TEST_F(UndoHistory, ReplayedColourCellsTakeTheColourTheirTextNames) {
    edit(colorcol, 7, "Red");
    edit(4, 3, "1");
    ASSERT_NE(undo(), nullptr); // rebuilt: start snapshot + the colour edit
    EXPECT_EQ(sheet.cell(colorcol, 7), "Red");
    EXPECT_EQ(sheet.cellcolor(colorcol, 7), 0xFFFF0000u);
    ASSERT_NE(undo(), nullptr);
    EXPECT_EQ(sheet.cellcolor(colorcol, 7), blackcolor);
}

// A snapshot taken with `bound` records where the data end but restores the
// whole sheet: the attributes of rows and columns beyond the data keep their
// own names, colours and symbols instead of being reset to defaults.
TEST_F(UndoHistory, BoundSnapshotsRestoreRowsAndColumnsBeyondTheData) {
    sheet.setcell(6, 10, "5");
    sheet.setcell(namecol, 50, "sample 48");
    sheet.setcell(colorcol, 50, "Red");
    sheet.setcellcolor(colorcol, 50, 0xFFFF0000);
    sheet.setcell(symbolcol, 50, "Star");
    sheet.setcell(20, colnamerow, "Depth");
    sheet.setcell(20, typerow, "Ordinal");
    ASSERT_TRUE(pushsnapshot(states, undopt, sheet, true, view));
    EXPECT_EQ(states.back().maxrow, 10);
    EXPECT_EQ(states.back().maxcol, 6);
    const Tsheetimage saved = imageof(sheet);
    ASSERT_TRUE(command([](Tsheet &s) {
        s.clearcells(1, 1);
        s.setrowcount(20);
    }));
    ASSERT_NE(undo(), nullptr);
    EXPECT_TRUE(shows(sheet, saved));
    EXPECT_EQ(sheet.cell(namecol, 50), "sample 48");
    EXPECT_EQ(sheet.cell(namecol, 11), "9") << "a default row keeps its number, not its grid index";
    EXPECT_EQ(sheet.cell(20, typerow), "Ordinal");
}

TEST_F(UndoHistory, RemovingTheLastDataColumnIsUndoneWithNameAndType) {
    const int last = sheet.colcount() - 1;
    sheet.setcell(last, typerow, "Nominal");
    sheet.setcell(last, colnamerow, "Site");
    sheet.setcell(last, 3, "a");
    ASSERT_TRUE(command([](Tsheet &) {}));
    ASSERT_TRUE(command([last](Tsheet &s) { s.deletecols(last, 1); }, true));
    ASSERT_NE(undo(), nullptr);
    ASSERT_EQ(sheet.colcount(), last + 1);
    EXPECT_EQ(sheet.cell(last, typerow), "Nominal");
    EXPECT_EQ(typeiconname(sheet.cell(last, typerow)), "n_blue");
    EXPECT_EQ(sheet.cell(last, colnamerow), "Site");
    EXPECT_EQ(sheet.cell(last, 0), "Z");
    EXPECT_EQ(sheet.cell(last, 3), "a");
    EXPECT_EQ(sheet.cellcolor(last, typerow), attributecolor);
}

// A snapshot shares the sheet's columns: a later edit must copy the column it
// writes, never change the stored state.
TEST_F(UndoHistory, EditsAfterASnapshotLeaveTheStoredStateAlone) {
    const Tsheetimage start = imageof(sheet);
    for (int r = firstdatarow; r < sheet.rowcount(); ++r)
        sheet.setcell(4, r, "1");
    sheet.setcellcolor(5, 5, 0xFF123456);
    sheet.insertrows(3, 2);
    sheet.deletecols(7, 3);
    ASSERT_TRUE(command([](Tsheet &) {}));
    ASSERT_NE(undo(), nullptr);
    EXPECT_TRUE(shows(sheet, start));
}

TEST_F(UndoHistory, ANewStateDropsTheRedoTail) {
    struct Case {
        const char *name;
        bool newisedit;
    };
    for (const Case &tc : {Case{"cell edit", true}, Case{"command", false}}) {
        SCOPED_TRACE(tc.name);
        restart();
        ASSERT_TRUE(command(mark("a")));
        edit(5, 3, "b");
        ASSERT_TRUE(command(mark("c")));
        ASSERT_NE(undo(), nullptr);
        ASSERT_NE(undo(), nullptr);
        ASSERT_EQ(undopt, 1);
        if (tc.newisedit)
            edit(6, 3, "d");
        else
            ASSERT_TRUE(command(mark("d")));
        EXPECT_EQ(states.size(), 3u);
        EXPECT_EQ(undopt, 2);
        EXPECT_EQ(redo(), nullptr);
        ASSERT_NE(undo(), nullptr);
        EXPECT_EQ(sheet.cell(firstdatacol, firstdatarow), "a");
        EXPECT_EQ(sheet.cell(5, 3), "");
    }
}

// Start-up snapshot plus eleven commands: the oldest snapshot is pruned, so
// nine steps back reach the state after the second command and no further.
TEST_F(UndoHistory, KeepsTenFullSnapshots) {
    for (int k = 1; k <= 11; ++k)
        ASSERT_TRUE(command(mark(std::to_string(k))));
    EXPECT_EQ(states.size(), 10u);
    EXPECT_EQ(undopt, 9);
    for (int k = 0; k < 9; ++k)
        ASSERT_NE(undo(), nullptr) << "undo " << k + 1;
    EXPECT_EQ(sheet.cell(firstdatacol, firstdatarow), "2");
    EXPECT_EQ(undo(), nullptr);
    EXPECT_EQ(undopt, 0);
    EXPECT_EQ(sheet.cell(firstdatacol, firstdatarow), "2");
}

// Cell records are not counted. Pruning removes states from the front until
// one full snapshot has gone: records in front of it go with it, records
// after it stay but can no longer be rebuilt.
TEST_F(UndoHistory, PruningTakesTheOldestSnapshotAndTheCellRecordsInFrontOfIt) {
    edit(5, 3, "x");
    edit(5, 4, "y");
    ASSERT_TRUE(command(mark("1"))); // [S0 x y S1]
    edit(6, 3, "z");                 // [S0 x y S1 z]
    for (int k = 2; k <= 10; ++k)
        ASSERT_TRUE(command(mark(std::to_string(k))));
    EXPECT_EQ(fullsnapshots(), 10);
    EXPECT_EQ(states.size(), 13u) << "only S0 is gone: [x y S1 z S2..S10]";
    ASSERT_TRUE(command(mark("11")));
    EXPECT_EQ(fullsnapshots(), 10);
    ASSERT_EQ(states.size(), 11u) << "x, y and S1 are gone: [z S2..S11]";
    EXPECT_FALSE(states.front().wholegrid);
    EXPECT_EQ(states.front().cellstring, "z");
    EXPECT_EQ(undopt, 10);
    for (int k = 0; k < 9; ++k)
        ASSERT_NE(undo(), nullptr) << "undo " << k + 1;
    EXPECT_EQ(sheet.cell(firstdatacol, firstdatarow), "2");
    EXPECT_EQ(undopt, 1);
    const Tsheetimage now = imageof(sheet);
    EXPECT_EQ(undo(), nullptr) << "the snapshot under record z was pruned";
    EXPECT_EQ(undopt, 1);
    EXPECT_TRUE(shows(sheet, now));
}

struct SizeCase {
    int rows, cols;
    bool stored;
};

class UndoSizeLimit : public ::testing::TestWithParam<SizeCase> {};

TEST_P(UndoSizeLimit, StoresNoSnapshotOfASheetBeyondAThousandRowsOrColumns) {
    Tsheet sheet;
    initializesheet(sheet);
    sheet.setrowcount(GetParam().rows);
    sheet.setcolcount(GetParam().cols);
    std::vector<undostateT> states(1);
    int undopt = 0;
    EXPECT_EQ(pushsnapshot(states, undopt, sheet, false, {}), GetParam().stored);
    // A sheet too large to store ends the history: nothing before it is kept.
    EXPECT_EQ(states.size(), GetParam().stored ? 2u : 0u);
    EXPECT_EQ(undopt, GetParam().stored ? 1 : -1);
    // Cell records know no limit.
    EXPECT_TRUE(pushcellstate(states, undopt, sheet, 4, GetParam().rows - 1, {}));
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoSizeLimit,
                         ::testing::Values(SizeCase{1000, 1000, true}, SizeCase{1001, 30, false},
                                           SizeCase{102, 1001, false}, SizeCase{1001, 1001, false}));

// A command on a sheet that grew past the limit stores nothing, and the
// history ends there: Undo and Redo step only among the states after it, so
// no earlier sheet ever replaces the large one and its later edits.
TEST_F(UndoHistory, AnUnstoredCommandEndsTheHistory) {
    ASSERT_TRUE(command(mark("stored")));
    EXPECT_FALSE(command([](Tsheet &s) { s.setrowcount(1001); }));
    EXPECT_FALSE(command(mark("unstored")));
    edit(5, 1000, "far");
    EXPECT_EQ(undo(), nullptr);
    EXPECT_EQ(redo(), nullptr);
    EXPECT_EQ(sheet.rowcount(), 1001);
    EXPECT_EQ(sheet.cell(firstdatacol, firstdatarow), "unstored");
    EXPECT_EQ(sheet.cell(5, 1000), "far");

    // Back under the limit, the history starts again from the next snapshot.
    ASSERT_TRUE(command([](Tsheet &s) { s.setrowcount(500); }));
    ASSERT_TRUE(command(mark("small again")));
    ASSERT_NE(undo(), nullptr);
    EXPECT_EQ(sheet.cell(firstdatacol, firstdatarow), "unstored");
    EXPECT_EQ(sheet.rowcount(), 500);
    EXPECT_EQ(undo(), nullptr) << "the cell record before the cut cannot be rebuilt";
    ASSERT_NE(redo(), nullptr);
    EXPECT_EQ(sheet.cell(firstdatacol, firstdatarow), "small again");
}

TEST_F(UndoHistory, IgnoresCellRecordsOutsideTheSheet) {
    EXPECT_FALSE(pushcellstate(states, undopt, sheet, 30, 3, view));
    EXPECT_FALSE(pushcellstate(states, undopt, sheet, 4, 102, view));
    EXPECT_FALSE(pushcellstate(states, undopt, sheet, -1, 3, view));
    EXPECT_EQ(states.size(), 1u);
}

// Undo and Redo put in place only a draft that they laid for that very step
// on the sheet as it still is: a draft written by hand, one laid for another
// step, one taken while a script run holds the sheet or one older than the
// sheet changes nothing and takes no step (no road past the commit's undo
// step and hold).
TEST(LiveSheetSteps, OnlyADraftLaidByUndoOrRedoForTheStepIsPutInPlace) {
    Tlivesheet live;
    const auto commitcell = [&](const char *text) {
        Tlivesheet::Tdraft d = live.draft();
        d.work().setcolcount(6);
        d.work().setrowcount(6);
        d.work().setcell(4, 3, text);
        ASSERT_EQ(live.commit(d, false, {}), Tlivesheet::Trefusal::none);
    };
    commitcell("one");
    commitcell("two");
    const int at = live.historypos();
    Tdocumentextras none;
    const auto refused = [&](Tlivesheet::Tdraft &d, int target, const char *why) {
        EXPECT_EQ(live.stepto(d, target, none), nullptr) << why;
        EXPECT_EQ(live.sheet().cell(4, 3), "two") << why;
        EXPECT_EQ(live.historypos(), at) << why;
    };
    {
        Tlivesheet::Tdraft d = live.draft();
        d.work().setcell(4, 3, "by hand");
        refused(d, at - 1, "a draft written by hand");
    }
    {
        Tlivesheet::Tdraft d = live.draft();
        int target = -1;
        ASSERT_EQ(live.prepareundo(d, target), Tlivesheet::Trefusal::none);
        refused(d, at, "a draft laid for another step");
    }
    {
        Tlivesheet::Tdraft d = live.draft();
        int target = -1;
        ASSERT_EQ(live.prepareundo(d, target), Tlivesheet::Trefusal::none);
        Tlivesheet::Thold hold = live.hold();
        refused(d, target, "a step during a run's hold");
        EXPECT_EQ(live.release(hold, true, {}), Tlivesheet::Tholdend::unchanged);
    }
    {
        Tlivesheet::Tdraft d = live.draft();
        int target = -1;
        ASSERT_EQ(live.prepareundo(d, target), Tlivesheet::Trefusal::none);
        ASSERT_NE(live.stepto(d, target, none), nullptr);
        EXPECT_EQ(live.sheet().cell(4, 3), "one") << "the step Undo laid";
        EXPECT_EQ(live.historypos(), at - 1);
    }
    Tlivesheet::Tdraft stale = live.draft();
    int target = -1;
    ASSERT_EQ(live.prepareredo(stale, target), Tlivesheet::Trefusal::none);
    commitcell("three");
    EXPECT_EQ(live.stepto(stale, target, none), nullptr) << "a draft older than the sheet";
    EXPECT_EQ(live.sheet().cell(4, 3), "three");
}

// A command that moves rows moves their heights with them, and its Undo
// puts every data row's height back on the row it was on (a height set after
// the step before included), its Redo back where the command put it. A step
// that moved no rows keeps the heights as they are either way, a height set
// after it too, and the attribute rows' heights (the view's own switch) are
// never taken back.
TEST(LiveSheetSteps, UndoAndRedoMoveRowHeightsBackWithTheRows) {
    struct Tcase {
        const char *name;
        std::function<void(Tlivesheet &)> command;
        std::vector<int> after; // heights of data rows 3..6 (and on) after the command
        bool moves;             // whether it moved rows
    };
    // Key column: c a d b in rows 3..6; sorted, row 3 goes to row 5.
    const auto sorted = [](Tlivesheet &live) {
        Tlivesheet::Tdraft d = live.draft();
        sortrows(d.work(), firstdatacol, true);
        ASSERT_EQ(live.commit(d, false, {}), Tlivesheet::Trefusal::none);
    };
    const std::vector<Tcase> cases = {
        {"Sort", sorted, {20, 20, 60, 20}, true},
        {"Insert two rows above",
         [](Tlivesheet &live) {
             Tlivesheet::Tdraft d = live.draft();
             d.work().insertrows(firstdatarow, 2);
             ASSERT_EQ(live.commit(d, false, {}), Tlivesheet::Trefusal::none);
         },
         {20, 20, 60, 20, 20, 20},
         true},
        {"Sort in a script run",
         [](Tlivesheet &live) {
             Tlivesheet::Thold hold = live.hold();
             Tlivesheet::Tdraft d = live.draft();
             sortrows(d.work(), firstdatacol, true);
             ASSERT_EQ(live.commitrun(d, hold), Tlivesheet::Trefusal::none);
             ASSERT_EQ(live.release(hold, true, {}), Tlivesheet::Tholdend::kept);
         },
         {20, 20, 60, 20},
         true},
        {"a cell written, no row moved",
         [](Tlivesheet &live) {
             Tlivesheet::Tdraft d = live.draft();
             d.work().setcell(firstdatacol + 1, 4, "x");
             ASSERT_EQ(live.commit(d, false, {}), Tlivesheet::Trefusal::none);
         },
         {60, 20, 20, 20},
         false},
    };
    const auto heights = [](const Tlivesheet &live) {
        std::vector<int> h;
        for (int r = firstdatarow; r < live.sheet().rowcount(); ++r)
            h.push_back(live.sheet().rowheight(r));
        return h;
    };
    const auto step = [](Tlivesheet &live, bool back) {
        Tlivesheet::Tdraft d = live.draft();
        int target = -1;
        ASSERT_EQ(back ? live.prepareundo(d, target) : live.prepareredo(d, target), Tlivesheet::Trefusal::none);
        Tdocumentextras none;
        ASSERT_NE(live.stepto(d, target, none), nullptr);
    };
    for (const Tcase &c : cases) {
        Tlivesheet live;
        {
            Tlivesheet::Tdraft d = live.draft();
            d.work().setcolcount(firstdatacol + 2);
            d.work().setrowcount(firstdatarow + 4);
            const char *keys[] = {"c", "a", "d", "b"};
            for (int k = 0; k < 4; ++k)
                d.work().setcell(firstdatacol, firstdatarow + k, keys[k]);
            ASSERT_EQ(live.commit(d, false, {}), Tlivesheet::Trefusal::none);
        }
        // Set after the last step, as the user drags a row taller.
        live.view().setrowheight(firstdatarow, 60);
        c.command(live);
        EXPECT_EQ(heights(live), c.after) << c.name;
        // Set after the command: the attribute rows hidden; where no row
        // moved, a data row made taller, which stays through Undo and Redo.
        live.view().setrowheight(colnamerow, 0);
        std::vector<int> after = c.after;
        if (!c.moves) {
            live.view().setrowheight(firstdatarow + 3, 45);
            after[3] = 45;
        }
        step(live, true);
        EXPECT_EQ(live.sheet().cell(firstdatacol, firstdatarow), "c") << c.name;
        EXPECT_EQ(heights(live), (std::vector<int>{60, 20, 20, after[3]})) << c.name << ": Undo";
        EXPECT_EQ(live.sheet().rowheight(colnamerow), 0) << c.name << ": Undo";
        step(live, false);
        EXPECT_EQ(heights(live), after) << c.name << ": Redo";
        EXPECT_EQ(live.sheet().rowheight(colnamerow), 0) << c.name << ": Redo";
    }
}

// The data columns' widths are the document's: a width the user sets counts
// as unsaved and is refused while a run holds the document, and a command
// that inserts or removes columns moves the widths with their columns, so
// that its Undo puts each width back on the column it was on (a width set
// after the step before included) and its Redo where the command put it;
// a step across documents brings each document's widths back with it. A
// step that moved no column keeps the widths as they are, a width set after
// it too. The attribute columns' widths stay the view's: no step takes them
// back, and setting them leaves the document saved.
TEST(LiveSheetSteps, UndoAndRedoMoveColumnWidthsBackWithTheColumns) {
    struct Tcase {
        const char *name;
        std::function<void(Tlivesheet &)> command;
        std::vector<int> after; // widths of data columns 4..7 (and on) after the command
        bool moves;             // whether it moved columns
    };
    const auto commit = [](Tlivesheet &live, const std::function<void(Tsheet &)> &change) {
        Tlivesheet::Tdraft d = live.draft();
        change(d.work());
        ASSERT_EQ(live.commit(d, false, {}), Tlivesheet::Trefusal::none);
    };
    const std::vector<Tcase> cases = {
        {"Insert two columns before the first",
         [&](Tlivesheet &live) { commit(live, [](Tsheet &s) { s.insertcols(firstdatacol, 2); }); },
         {80, 80, 150, 80, 80, 80},
         true},
        {"Delete the first column",
         [&](Tlivesheet &live) { commit(live, [](Tsheet &s) { s.deletecols(firstdatacol, 1); }); },
         {80, 80, 80},
         true},
        {"Insert in a script run",
         [](Tlivesheet &live) {
             Tlivesheet::Thold hold = live.hold();
             Tlivesheet::Tdraft d = live.draft();
             d.work().insertcols(firstdatacol, 2);
             ASSERT_EQ(live.commitrun(d, hold), Tlivesheet::Trefusal::none);
             ASSERT_EQ(live.release(hold, true, {}), Tlivesheet::Tholdend::kept);
         },
         {80, 80, 150, 80, 80, 80},
         true},
        {"a cell written, no column moved",
         [&](Tlivesheet &live) { commit(live, [](Tsheet &s) { s.setcell(firstdatacol + 1, 4, "x"); }); },
         {150, 80, 80, 80},
         false},
        {"File > Open of another document",
         [](Tlivesheet &live) {
             Tsheet next;
             initializesheet(next);
             next.setcolcount(firstdatacol + 4);
             next.setcolwidth(firstdatacol + 1, 33);
             Tlivesheet::Tprepared p = live.preparereplace(next, "b.dat", true, {});
             ASSERT_EQ(p.refusal(), Tlivesheet::Trefusal::none);
             Tdocumentextras leaving;
             live.replace(p, next, leaving);
         },
         {80, 33, 80, 80},
         true},
    };
    const auto widths = [](const Tlivesheet &live) {
        std::vector<int> w;
        for (int c = firstdatacol; c < live.sheet().colcount(); ++c)
            w.push_back(live.sheet().colwidth(c));
        return w;
    };
    const auto step = [](Tlivesheet &live, bool back) {
        Tlivesheet::Tdraft d = live.draft();
        int target = -1;
        ASSERT_EQ(back ? live.prepareundo(d, target) : live.prepareredo(d, target), Tlivesheet::Trefusal::none);
        Tdocumentextras none;
        ASSERT_NE(live.stepto(d, target, none), nullptr);
    };
    for (const Tcase &c : cases) {
        Tlivesheet live;
        commit(live, [](Tsheet &s) {
            s.setcolcount(firstdatacol + 4);
            s.setrowcount(firstdatarow + 2);
            s.setcell(firstdatacol, firstdatarow, "first");
        });
        live.marksaved("a.dat");
        // The view's own switch: no change of the document.
        ASSERT_EQ(live.setcolwidth(namecol, 0), Tlivesheet::Trefusal::none);
        EXPECT_EQ(live.sheet().colwidth(namecol), 0) << c.name;
        EXPECT_FALSE(live.dirty()) << c.name;
        // Set after the last step, as the user drags a column wider.
        {
            Tlivesheet::Thold hold = live.hold();
            EXPECT_EQ(live.setcolwidth(firstdatacol, 150), Tlivesheet::Trefusal::held) << c.name;
            EXPECT_EQ(live.release(hold, true, {}), Tlivesheet::Tholdend::unchanged);
        }
        EXPECT_EQ(live.sheet().colwidth(firstdatacol), 80) << c.name << ": refused while held";
        EXPECT_FALSE(live.dirty()) << c.name;
        ASSERT_EQ(live.setcolwidth(firstdatacol, 150), Tlivesheet::Trefusal::none);
        EXPECT_TRUE(live.dirty()) << c.name << ": a dragged width is unsaved";
        c.command(live);
        EXPECT_EQ(widths(live), c.after) << c.name;
        // Set after the command: the attribute columns shown; where no
        // column moved, a data column made wider, which stays through Undo
        // and Redo.
        live.view().setcolwidth(colorcol, 100);
        std::vector<int> after = c.after;
        if (!c.moves) {
            ASSERT_EQ(live.setcolwidth(firstdatacol + 3, 45), Tlivesheet::Trefusal::none);
            after[3] = 45;
        }
        step(live, true);
        EXPECT_EQ(live.sheet().cell(firstdatacol, firstdatarow), "first") << c.name;
        EXPECT_EQ(widths(live), (std::vector<int>{150, 80, 80, c.moves ? 80 : 45})) << c.name << ": Undo";
        EXPECT_EQ(live.sheet().colwidth(colorcol), 100) << c.name << ": Undo";
        step(live, false);
        EXPECT_EQ(widths(live), after) << c.name << ": Redo";
        EXPECT_EQ(live.sheet().colwidth(colorcol), 100) << c.name << ": Redo";
    }
}

// A write computed from a read of the sheet (a window that read at opening
// and writes at its button) is put in place only while the sheet holds the
// document and the content that were read: any commit between, of whatever
// kind, makes the owner refuse it as it refuses a stale draft, and the sheet
// stays as it is. Undo and Redo back to the very content read, a change of
// the view or of another part of the document do not count.
TEST(LiveSheetReads, AWriteFromAReadLandsOnlyOnTheDocumentAndContentRead) {
    const auto commitcell = [](Tlivesheet &live, int col, const char *text) {
        Tlivesheet::Tdraft d = live.draft();
        d.work().setcolcount(8);
        d.work().setrowcount(6);
        d.work().setcell(col, 3, text);
        ASSERT_EQ(live.commit(d, false, {}), Tlivesheet::Trefusal::none);
    };
    const auto undo = [](Tlivesheet &live, bool back) {
        Tlivesheet::Tdraft d = live.draft();
        int target = -1;
        ASSERT_EQ(back ? live.prepareundo(d, target) : live.prepareredo(d, target), Tlivesheet::Trefusal::none);
        Tdocumentextras none;
        ASSERT_NE(live.stepto(d, target, none), nullptr);
    };
    struct Tbetween {
        const char *name;
        std::function<void(Tlivesheet &)> change;
        bool refused;
    };
    const std::vector<Tbetween> cases = {
        {"nothing", [](Tlivesheet &) {}, false},
        {"a command", [&](Tlivesheet &live) { commitcell(live, 5, "pasted"); }, true},
        {"a typed cell",
         [](Tlivesheet &live) {
             Tlivesheet::Tdraft d = live.draft();
             d.work().setcell(4, 3, "typed");
             ASSERT_EQ(live.committyped(d, 4, 3, {}), Tlivesheet::Trefusal::none);
         },
         true},
        {"Undo", [&](Tlivesheet &live) { undo(live, true); }, true},
        {"Undo then Redo, back to the content read",
         [&](Tlivesheet &live) {
             undo(live, true);
             undo(live, false);
         },
         false},
        {"a script run's writes",
         [](Tlivesheet &live) {
             Tlivesheet::Thold hold = live.hold();
             Tlivesheet::Tdraft d = live.draft();
             d.work().setcell(6, 3, "run");
             ASSERT_EQ(live.commitrun(d, hold), Tlivesheet::Trefusal::none);
             live.release(hold, true, {});
         },
         true},
        {"another document",
         [](Tlivesheet &live) {
             Tsheet next;
             next.setcolcount(8);
             next.setrowcount(6);
             next.setcell(4, 3, "other");
             Tlivesheet::Tprepared p = live.preparereplace(next, "B.dat", true, {});
             Tdocumentextras leaving;
             live.replace(p, next, leaving);
         },
         true},
        {"the view and the links",
         [](Tlivesheet &live) {
             live.view().selectcells({4, 3, 5, 4});
             live.markchanged();
         },
         false},
    };
    for (const Tbetween &c : cases) {
        Tlivesheet live;
        commitcell(live, 4, "first");
        commitcell(live, 4, "read");
        const Tsheetread read = live.read();
        c.change(live);
        const Tsheet before = live.sheet();
        const int document = live.document();
        const std::size_t states = live.history().size();
        Tlivesheet::Tdraft d = live.draft(read);
        d.work().setcell(7, 3, "written");
        const Tlivesheet::Trefusal r = live.commit(d, true, {});
        if (!c.refused) {
            EXPECT_EQ(r, Tlivesheet::Trefusal::none) << c.name;
            EXPECT_EQ(live.sheet().cell(7, 3), "written") << c.name;
            continue;
        }
        EXPECT_EQ(r, Tlivesheet::Trefusal::changed) << c.name;
        EXPECT_EQ(live.sheet().cell(7, 3), "") << c.name;
        EXPECT_EQ(live.sheet().cell(4, 3), before.cell(4, 3)) << c.name;
        EXPECT_EQ(live.document(), document) << c.name;
        EXPECT_EQ(live.history().size(), states) << c.name << ": no undo step";
        EXPECT_EQ(live.samedocument(read), std::string(c.name) != "another document") << c.name;
        // The typed cell's commit keeps the same rule.
        Tlivesheet::Tdraft typed = live.draft(read);
        typed.work().setcell(7, 3, "typed");
        EXPECT_EQ(live.committyped(typed, 7, 3, {}), Tlivesheet::Trefusal::changed) << c.name;
        EXPECT_EQ(live.sheet().cell(7, 3), "") << c.name;
    }
}
