// The sheet commands fail whole: with the k-th allocation made to fail, for
// every k, each command leaves the sheet exactly as it was or exactly as it
// leaves it when nothing fails, its listener still hears of later changes,
// and the same command then succeeds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sheet/cellwrite.h"
#include "sheet/extraction.h"
#include "sheet/rearrange.h"
#include "sheet/sheet.h"
#include "sheet/sheetcommands.h"
#include "sheet/sheetedit.h"
#include "sheet/transforms.h"
#include "sheet/undo.h"
#include "support/failingalloc.h"

namespace {

// Everything a command may change, to compare whole sheets.
struct Tlook {
    int rows = 0, cols = 0;
    std::vector<std::string> texts;
    std::vector<TAlphaColor> colors;
    TgridRect selection;
    bool operator==(const Tlook &) const = default;
};

Tlook look(const Tsheet &s) {
    Tlook l{s.rowcount(), s.colcount(), {}, {}, s.selection()};
    for (int c = 0; c < s.colcount(); ++c)
        for (int r = 0; r < s.rowcount(); ++r) {
            l.texts.push_back(s.cell(c, r));
            l.colors.push_back(s.cellcolor(c, r));
        }
    return l;
}

// Counts what the sheet announces, as the grid's model would take it.
struct Tcounting : Tsheetlistener {
    int heard = 0;
    void sheetchanged(unsigned) override { ++heard; }
    void sheetcellchanged(int, int) override { ++heard; }
};

// Two data columns of three rows with their attributes, the first two
// columns' data selected: a sheet of 6 columns and 6 rows.
Tsheet tinysheet() {
    Tsheet s;
    s.setcolcount(6);
    s.setrowcount(6);
    for (int c = firstdatacol; c < 6; ++c) {
        s.setcell(c, typerow, "-");
        s.setcell(c, colnamerow, std::string(1, static_cast<char>('A' + c - firstdatacol)));
    }
    for (int r = firstdatarow; r < 6; ++r) {
        s.setcell(colorcol, r, "Black");
        s.setcell(symbolcol, r, "Dot");
        s.setcell(namecol, r, std::to_string(r - 2));
        s.setcell(4, r, std::to_string(r));
        s.setcell(5, r, std::to_string(10 * r) + ".5");
    }
    s.selectcells(TgridRect{4, 3, 5, 5});
    return s;
}

struct Tcommand {
    const char *name;
    std::function<void(Tsheet &)> run;
};

// A transform of the selection as the Transform menu runs it.
void transformed(Tsheet &s, Ttransformed (*transform)(const Tmyarray &)) {
    TmyarrayP a;
    if (getarray(s, a, false))
        writetransformed(s, *a, transform(*a));
}

const Tcommand commands[] = {
    {"PasteThatGrowsTheSheet", [](Tsheet &s) { pastetext(s, 5, 4, "1\t2\t3\r\nx\ty\tz\r\n4\t5\t6\r\n7"); }},
    {"Fill", [](Tsheet &s) { fillselection(s, Tsheetarea{}, "a fill"); }},
    {"LogTransform", [](Tsheet &s) { transformed(s, logtransform); }},
    {"RowPercentage", [](Tsheet &s) { transformed(s, rowpercentage); }},
    {"InsertRows", [](Tsheet &s) { insertdatarows(s, 2); }},
    {"Transpose", [](Tsheet &s) { transposesheet(s, 5, 5); }},
    {"SortDescending", [](Tsheet &s) { sortrows(s, 4, false); }},
    {"WriteBackWithAFrontColumn",
     [](Tsheet &s) {
         Tsheetwrite w;
         w.cells = {{4, 3, 0.25}, {5, 5, 1e300}};
         w.frontcolumn = true;
         w.frontname = "Size";
         w.front = {{0, 3, 1.5}, {0, 4, 2.5}};
         writesheet(s, w);
     }},
    {"ReplaceInSelection", [](Tsheet &s) { replaceinselection(s, Tsheetarea{}, Tfindoptions{"3", false, false}, "three"); }},
};

class WholeSheetCommand : public ::testing::TestWithParam<Tcommand> {};

TEST_P(WholeSheetCommand, FailingAnyAllocationLeavesTheOldSheetOrTheNewOne) {
    const Tcommand &command = GetParam();
    const Tsheet fixture = tinysheet();
    const Tlook before = look(fixture);
    Tsheet done = fixture;
    command.run(done);
    const Tlook after = look(done);
    ASSERT_NE(before, after) << "the command changes nothing";

    Tsheet sheet = fixture;
    Tcounting listener;
    sheet.setlistener(&listener);
    int halfway = 0, deaf = 0;
    const long completed = failalloc::sweep([&] { command.run(sheet); },
                                            [&](long k) {
                                                const Tlook now = look(sheet);
                                                if (now != before && now != after && ++halfway <= 3)
                                                    ADD_FAILURE() << "allocation " << k << " left the sheet half changed";
                                                // A later change still reaches the view.
                                                const int heard = listener.heard;
                                                sheet.setcell(0, 0, "later" + std::to_string(k));
                                                if (listener.heard == heard && ++deaf <= 3)
                                                    ADD_FAILURE() << "after allocation " << k << " the view hears nothing";
                                                sheet.setlistener(nullptr);
                                                sheet = fixture;
                                                sheet.setlistener(&listener);
                                            });
    EXPECT_GT(completed, 1) << "no allocation was made to fail";
    EXPECT_EQ(look(sheet), after) << "the command then succeeds";
    EXPECT_EQ(halfway, 0);
    EXPECT_EQ(deaf, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, WholeSheetCommand, ::testing::ValuesIn(commands),
                         [](const auto &info) { return std::string(info.param.name); });

// A view that fails to take an announcement (out of memory while it resets)
// is told that everything changed, and a later change still reaches it.
struct Tfailingview : Tsheetlistener {
    int failures = 0;
    std::vector<unsigned> heard;
    void sheetchanged(unsigned what) override {
        if (failures > 0) {
            --failures;
            throw std::bad_alloc();
        }
        heard.push_back(what);
    }
    void sheetcellchanged(int, int) override { sheetchanged(Tsheetlistener::cellsChanged); }
};

TEST(SheetAnnouncement, AViewThatFailsToTakeAChangeIsToldEverythingChanged) {
    Tsheet sheet = tinysheet();
    Tfailingview view;
    sheet.setlistener(&view);
    view.failures = 1;
    {
        const Tsheetupdate update(sheet);
        sheet.setcell(4, 3, "x");
    }
    EXPECT_EQ(view.heard, std::vector<unsigned>{Tsheet::everythingchanged});

    // Failing twice, it is told with the next change.
    view.heard.clear();
    view.failures = 2;
    sheet.setrowcount(8);
    EXPECT_TRUE(view.heard.empty());
    sheet.setcell(4, 3, "y");
    EXPECT_EQ(view.heard, std::vector<unsigned>{Tsheet::everythingchanged});
}

TEST(SheetAnnouncement, TheBracketClosesWhenACommandThrows) {
    Tsheet sheet = tinysheet();
    Tcounting listener;
    sheet.setlistener(&listener);
    EXPECT_THROW(
        {
            const Tsheetupdate update(sheet);
            sheet.setcell(4, 3, "x");
            throw std::runtime_error("a command fails");
        },
        std::runtime_error);
    EXPECT_EQ(listener.heard, 1) << "the change made before the failure is announced";
    sheet.setcell(4, 3, "y");
    EXPECT_EQ(listener.heard, 2);
}

// An undo step fails whole too, and the history's own step is taken before
// the sheet changes.
TEST(WholeUndo, FailingAnyAllocationOfAnUndoLeavesTheSheetAndTheHistory) {
    Tsheet sheet = tinysheet();
    std::vector<undostateT> states;
    int undopt = -1;
    ASSERT_TRUE(pushsnapshot(states, undopt, sheet, false, {}));
    pastetext(sheet, 5, 4, "1\t2\r\n3\t4\r\n5");
    ASSERT_TRUE(pushsnapshot(states, undopt, sheet, false, {}));
    // Two typed cells: undoing the second rebuilds the snapshot and replays
    // the first, a step that writes after the snapshot is back.
    sheet.setcell(4, 3, "typed");
    ASSERT_TRUE(pushcellstate(states, undopt, sheet, 4, 3, {}));
    const Tlook typed = look(sheet);
    sheet.setcell(5, 3, "typed too");
    ASSERT_TRUE(pushcellstate(states, undopt, sheet, 5, 3, {}));
    const Tsheet top = sheet;
    const Tlook newest = look(top);
    int halfway = 0;
    const long completed = failalloc::sweep([&] { undostep(states, undopt, sheet); },
                                            [&](long k) {
                                                if (look(sheet) != newest && ++halfway <= 3)
                                                    ADD_FAILURE() << "allocation " << k << " changed the sheet";
                                                EXPECT_EQ(undopt, 3);
                                                sheet = top;
                                            });
    EXPECT_GT(completed, 1);
    EXPECT_EQ(undopt, 2);
    EXPECT_EQ(look(sheet), typed);

    // Taking a snapshot: the history gains the state or stays as it was.
    const std::size_t count = states.size();
    const long taken = failalloc::sweep(
        [&] { pushsnapshot(states, undopt, top, true, {}); },
        [&](long k) {
            EXPECT_EQ(states.size(), count) << k;
            EXPECT_EQ(undopt, 2) << k;
        });
    EXPECT_GT(taken, 1);
    EXPECT_EQ(states.size(), 4u); // the redo tail went
    EXPECT_EQ(undopt, 3);
}

} // namespace
