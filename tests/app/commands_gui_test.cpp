// The Edit menu's block commands and Find/Replace as the user drives them from
// the main window: the prompts, the messages, the undo history and the changed
// flag, the dialogs and where the view ends up.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

#include "app/mainUnit.h"
#include "app/sheetgrid.h"
#include "platform/dialogs.h"
#include "platform/finddialogs.h"
#include "sheet/sheetcommands.h"
#include "support/mainformfixture.h"

namespace {

// Calls the main form's menu handlers directly and checks what they leave in the sheet, the undo
// history, the changed flag and the recorded messages. A test sets up its sheet through draftof,
// selects cells, and queues the answer in a Tdialogrecorder before it triggers the command,
// because the prompt is answered while the handler runs. Results are read back through sheet() and
// snapshots(). Sheet columns and rows count from 0 with the column letters in row 0, while the
// view's model starts one later, which at() makes up for.
class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override { form = std::make_unique<TmainForm>(); }
    // Lowers the changed flag before the form goes, so that it is not destroyed with unsaved
    // changes pending, whatever the test did to the sheet.
    void TearDown() override {
        marksaved(*form);
        form.reset();
    }

    const Tsheet &sheet() { return form->sheet; }
    // Counts the history entries of the live sheet. Tests take the count before a command and
    // expect it one higher for a single undo step, or the same when the command must leave no
    // trace.
    std::size_t snapshots() const { return form->live().history().size(); }
    // The model leaves out row 0 and column 0 of the sheet and takes the row first: at(4, 3) is
    // index(2, 3).
    QModelIndex at(int col, int row) { return form->MainGrid->model()->index(row - 1, col - 1); }

    // Types into the find dialog and presses one of its buttons.
    void find(const char *text, const char *buttonname = "findButton") {
        // Opens the dialog on the first search only. Later calls reuse the same object even when a
        // match has hidden it, so options a test has set, such as an unticked "Close if Found",
        // carry over to the next search.
        if (!form->TMSFMXFindDialog1)
            form->MenuItemFindClick();
        Tfinddialog *d = form->TMSFMXFindDialog1;
        d->findChild<QComboBox *>("findCombo")->setEditText(QString::fromUtf8(text));
        d->findChild<QPushButton *>(buttonname)->click();
    }
    void replace(const char *what, const char *with, bool wholeword = false) {
        form->MenuItemReplaceClick();
        Treplacedialog *d = form->TMSFMXReplaceDialog1;
        d->findChild<QComboBox *>("findCombo")->setEditText(QString::fromUtf8(what));
        d->findChild<QComboBox *>("replaceCombo")->setEditText(QString::fromUtf8(with));
        // Set on each call, so a whole-word search in one replace() does not leak into the next.
        d->findChild<QCheckBox *>("wholeCheck")->setChecked(wholeword);
        d->findChild<QPushButton *>("replaceButton")->click();
    }

    std::unique_ptr<TmainForm> form;
};

} // namespace

// ---- Fill ------------------------------------------------------------------

TEST_F(CommandsTest, FillWritesTheSelectionAndIsUndoable) {
    Tdialogrecorder rec;
    // The rectangle reads left, top, right, bottom: columns 5 to 6 and rows 4 to 5, four cells.
    // The checks below take two opposite corners and the neighbours just to the right (7, 5) and
    // just below (5, 6).
    form->sheetview().selectcells({5, 4, 6, 5});
    const std::size_t before = snapshots();
    rec.queueinput("7.5");
    form->MenuItemFillClick();
    EXPECT_EQ(sheet().cell(5, 4), "7.5");
    EXPECT_EQ(sheet().cell(6, 5), "7.5");
    EXPECT_EQ(sheet().cell(7, 5), "");
    EXPECT_EQ(sheet().cell(5, 6), "");
    EXPECT_TRUE(form->dirty());
    // Four cells were written, yet one Undo has to take them back together.
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(CommandsTest, FillCancelledOrEmptyChangesNothing) {
    Tdialogrecorder rec;
    form->sheetview().selectcells({5, 4, 6, 5});
    const std::size_t before = snapshots();
    // The value without a string is a cancelled prompt, the empty string is a prompt confirmed
    // with nothing typed. Both must end the command before it takes a snapshot, since an entry
    // without a change would give the user an Undo that does nothing.
    for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
        rec.queueinput(answer);
        form->MenuItemFillClick();
        EXPECT_EQ(sheet().cell(5, 4), "");
        EXPECT_FALSE(form->dirty());
        EXPECT_EQ(snapshots(), before);
    }
}

TEST_F(CommandsTest, FillAfterColumnHeaderClicksKeepsHeadersAndTheColumnBetween) {
    Tdialogrecorder rec;
    form->colAttribCheck->setChecked(true); // the type and name rows are shown
    QItemSelectionModel *sel = form->MainGrid->selectionModel();
    sel->select(at(4, 3), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Columns);
    // Without ClearAndSelect this adds to the selection, so columns 4 and 6 are picked and column
    // 5 between them is not. A fill that worked on the bounding rectangle would overwrite column
    // 5.
    sel->select(at(6, 3), QItemSelectionModel::Select | QItemSelectionModel::Columns);
    // The rest of the test is about separate columns, so it stops here if the view's selection did
    // not reach the sheet in that mode.
    ASSERT_EQ(sheet().selmode(), TselMode::disjunctcolumn);
    rec.queueinput("1");
    form->MenuItemFillClick();
    // The picked columns run through the heading rows too, but Fill begins at the first data row:
    // the letter in row 0, the type "-" and the column name "C" stay.
    EXPECT_EQ(sheet().cell(4, 0), "A");
    EXPECT_EQ(sheet().cell(4, typerow), "-");
    EXPECT_EQ(sheet().cell(6, colnamerow), "C");
    EXPECT_EQ(sheet().cell(5, 3), "");
    EXPECT_EQ(sheet().cell(4, 3), "1");
    // rowcount() includes row 0, so the last row is one less: with 102 rows it is row 101.
    EXPECT_EQ(sheet().cell(6, sheet().rowcount() - 1), "1");
}

// ---- Insert ----------------------------------------------------------------

TEST_F(CommandsTest, InsertRowsAtTheCursorIsOneUndoStep) {
    Tdialogrecorder rec;
    // Row 6 lies directly above the cursor row 7. Its colour and symbol differ from the defaults,
    // so the test can see whether the new rows take them over.
    draftof(*form)->setcell(colorcol, 6, "Blue");
    draftof(*form)->setcell(symbolcol, 6, "Square");
    form->sheetview().selectcells({4, 7, 4, 7});
    const int rows = sheet().rowcount();
    const std::size_t before = snapshots();
    rec.queueinput("2");
    form->MenuItemInsertrowsClick();
    EXPECT_EQ(sheet().rowcount(), rows + 2);
    // Two rows inserted at row 7 become rows 7 and 8, and both copy the attributes of row 6.
    // Checking the colour in one and the symbol in the other covers both rows.
    EXPECT_EQ(sheet().cell(colorcol, 8), "Blue");
    EXPECT_EQ(sheet().cell(symbolcol, 7), "Square");
    // A new row's name follows from its position, counted from the first data row 3: row 7 is the
    // fifth data row, so "r5", and row 8 is "r6".
    EXPECT_EQ(sheet().cell(namecol, 7), "r5");
    EXPECT_EQ(sheet().cell(namecol, 8), "r6");
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(snapshots(), before + 1);
}

TEST_F(CommandsTest, InsertColumnsLeftOfTheDataStartAtColumnFour) {
    Tdialogrecorder rec;
    // The cursor is in column 2, among the attribute columns, where no data column may go. The
    // insert moves on to column 4, the first data column.
    form->sheetview().selectcells({2, 5, 2, 5});
    const int cols = sheet().colcount();
    rec.queueinput("3");
    form->MenuItemInsertcolsClick();
    EXPECT_EQ(sheet().colcount(), cols + 3);
    // The new columns 4 to 6 are named c1 to c3 by their place among the data columns, and the
    // former first column "A" moves from 4 to 4 + 3 = 7.
    EXPECT_EQ(sheet().cell(4, colnamerow), "c1");
    EXPECT_EQ(sheet().cell(6, colnamerow), "c3");
    EXPECT_EQ(sheet().cell(7, colnamerow), "A");
    EXPECT_TRUE(form->dirty());
}

// Inserting stops short of a sheet larger than the program builds, so every
// sheet it saves opens again.
TEST_F(CommandsTest, InsertBeyondTheLargestSheetSaysSoAndChangesNothing) {
    struct Case {
        int rows, cols; // the sheet before
        bool insertrows;
        const char *answer;
    };
    // Both sheets start below the limit and both answers are acceptable counts, so it is the
    // product that gets refused: 1,102 x 40,000 is 44,080,000 and 400 x 100,030 is 40,012,000,
    // against 33,554,432.
    const Case cases[] = {
        {102, 40000, true, "1000"},    // 1,102 x 40,000 cells
        {400, 30, false, "100000"},    // 400 x 100,030 cells
    };
    for (const Case &c : cases) {
        draftof(*form)->setrowcount(c.rows);
        draftof(*form)->setcolcount(c.cols);
        // Both cases run on one form. With the flag lowered after the resizing, a raised flag at
        // the end can come from the insert alone.
        marksaved(*form);
        Tdialogrecorder rec;
        // Taken after the sheet has been resized, so that the count compares the states just
        // before and just after the command.
        const std::size_t before = snapshots();
        rec.queueinput(c.answer);
        if (c.insertrows)
            form->MenuItemInsertrowsClick();
        else
            form->MenuItemInsertcolsClick();
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"The sheet would have more than 33554432 cells."});
        EXPECT_EQ(sheet().rowcount(), c.rows);
        EXPECT_EQ(sheet().colcount(), c.cols);
        EXPECT_FALSE(form->dirty()) << c.answer;
        EXPECT_EQ(snapshots(), before);
    }
}

TEST_F(CommandsTest, InsertWithABadCountSaysSoAndChangesNothing) {
    struct Case {
        bool rows;
        const char *answer;
    };
    // The counts are checked before the total size. 100001 columns in a sheet of 102 rows would
    // stay under the cell limit but is one more than the 100000 the previous test gets past this
    // check, and 5000000 rows is reported as a bad number rather than as too many cells.
    const Case cases[] = {{true, "abc"},  {true, "0"},     {true, "-3"},     {true, "2.5"},
                          {true, "5000000"}, {false, "x1"}, {false, "0"}, {false, "100001"}};
    for (const Case &c : cases) {
        Tdialogrecorder rec;
        const int rows = sheet().rowcount(), cols = sheet().colcount();
        const std::size_t before = snapshots();
        rec.queueinput(c.answer);
        if (c.rows)
            form->MenuItemInsertrowsClick();
        else
            form->MenuItemInsertcolsClick();
        // The text is indexed below, so the loop must not go on without exactly one error.
        ASSERT_EQ(rec.errors().size(), 1u) << c.answer;
        const std::string prefix = std::string(c.rows ? "Invalid number of rows: " : "Invalid number of columns: ") +
                                   c.answer;
        // Compares the start of the message up to and including the user's own answer. Whatever
        // explanation follows may change without breaking the test.
        EXPECT_EQ(rec.errors()[0].substr(0, prefix.size()), prefix);
        EXPECT_EQ(sheet().rowcount(), rows);
        EXPECT_EQ(sheet().colcount(), cols);
        EXPECT_FALSE(form->dirty()) << c.answer;
        EXPECT_EQ(snapshots(), before);
    }
}

TEST_F(CommandsTest, InsertCancelledAsksNothingMore) {
    Tdialogrecorder rec;
    const int rows = sheet().rowcount();
    // Cancelling the rows prompt and confirming an empty columns prompt both end quietly, unlike
    // "0" or "abc", which are reported as invalid numbers.
    rec.queueinput(std::nullopt);
    form->MenuItemInsertrowsClick();
    rec.queueinput("");
    form->MenuItemInsertcolsClick();
    EXPECT_EQ(sheet().rowcount(), rows);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_FALSE(form->dirty());
}

// ---- Remove and transpose --------------------------------------------------

TEST_F(CommandsTest, RemoveInCellRangeModeDeletesNothingButCountsAsAChange) {
    // A plain range of cells, with no whole row or column picked. Remove then finds no line to
    // delete, but it still runs as a command: the flag goes up and one undo step is added.
    form->sheetview().selectcells({4, 3, 6, 8});
    const int rows = sheet().rowcount(), cols = sheet().colcount();
    const std::size_t before = snapshots();
    form->MenuItemRemoveClick();
    EXPECT_EQ(sheet().rowcount(), rows);
    EXPECT_EQ(sheet().colcount(), cols);
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(snapshots(), before + 1);
}

TEST_F(CommandsTest, RemoveRowsPickedInTheRowHeaders) {
    // Each row carries its own number in column 4, so the values show which rows went and which
    // moved up.
    for (int r = 3; r <= 12; ++r)
        draftof(*form)->setcell(4, r, std::to_string(r));
    QItemSelectionModel *sel = form->MainGrid->selectionModel();
    // The Rows flag widens the two corner cells to the full rows 5 to 8, as a pick in the row
    // headers would.
    sel->select(QItemSelection(at(4, 5), at(4, 8)), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(sheet().selmode(), TselMode::disjunctrow);
    const int rows = sheet().rowcount();
    form->MenuItemRemoveClick();
    EXPECT_EQ(sheet().rowcount(), rows - 4);
    // Row 4 lies above the removed block and stays put. Row 9 moves up by the four rows removed
    // and lands in row 5.
    EXPECT_EQ(sheet().cell(4, 4), "4");
    EXPECT_EQ(sheet().cell(4, 5), "9");
}

TEST_F(CommandsTest, TransposeFilledPartAndScrollHome) {
    {
        // The draft has a block of its own, so it is gone before the form is shown and the command
        // runs.
        Ttestdraft d(*form);
        for (int c = 4; c <= 10; ++c)
            for (int r = 3; r <= 5; ++r)
                d->setcell(c, r, std::to_string(c * 10 + r));
        d->setcell(namecol, 3, "first");
    }
    form->show();
    // Moves the view away from its home position first; otherwise the checks on the first visible
    // cell would pass without Transpose scrolling at all.
    form->MainGrid->scrolltotopleft(12, 30);
    const std::size_t before = snapshots();
    form->MenuItemTransposeClick();
    // Seven columns of data become rows 3 to 9 and three rows become columns 4 to 6. The counts
    // include row 0 and column 0, and one row and one column are left beyond the data: 9 + 2 = 11
    // and 6 + 2 = 8.
    EXPECT_EQ(sheet().rowcount(), 11);
    EXPECT_EQ(sheet().colcount(), 8);
    // Row names turn into column names: row 3 becomes column 4, so its name heads that column.
    EXPECT_EQ(sheet().cell(4, colnamerow), "first");
    EXPECT_EQ(sheet().cell(6, 9), "105") << "cell (10, 5) lands in (6, 9)";
    // Home: with the attributes hidden the first cell shown is (4, 3).
    EXPECT_EQ(form->MainGrid->firstvisiblerow(), firstdatarow);
    EXPECT_EQ(form->MainGrid->firstvisiblecol(), firstdatacol);
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(snapshots(), before + 1);
}

// The rule keeps no column types, row colours or row symbols across the
// turn: when there were some, the user is told what went, and Undo brings
// them back. A sheet with none of them is transposed without a word.
TEST_F(CommandsTest, TransposeSaysWhatItDropped) {
    struct Tcase {
        const char *name;
        std::vector<std::pair<Tcellpos, const char *>> cells; // besides the data
        std::vector<std::string> said;
    } const cases[] = {
        {"nothing to drop", {{{colorcol, 3}, "Black"}, {{symbolcol, 4}, "Dot"}, {{5, typerow}, "-"}}, {}},
        {"types, colours and symbols",
         {{{4, typerow}, "Group"}, {{5, typerow}, "Ordinal"}, {{colorcol, 3}, "Red"}, {{symbolcol, 4}, "Square"},
          {{symbolcol, 5}, "X"}},
         {"Transposing does not carry over column types, row colours or row symbols: the types of 2 columns, the "
          "colours of 1 row and the symbols of 2 rows were dropped (the rows are now Black and Dot, the columns of "
          "type \"-\"). Undo brings them back."}},
        {"a colour only",
         {{{colorcol, 5}, "Blue"}},
         {"Transposing does not carry over column types, row colours or row symbols: the colours of 1 row were "
          "dropped (the rows are now Black and Dot, the columns of type \"-\"). Undo brings them back."}},
    };
    // The first case writes the default colour, symbol and type, which the turned sheet has
    // anyway, so nothing is lost and nothing is said. In the second, two types, one colour and two
    // symbols differ from the defaults, and these are the counts in its message; the third leaves
    // out the kinds with no loss.
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new form per case, since the turned sheet of one case is no starting point for the
        // next. The form it replaces was marked saved at the end of the previous round.
        form = std::make_unique<TmainForm>();
        {
            Ttestdraft d(*form);
            for (int col = 4; col <= 6; ++col)
                for (int r = 3; r <= 5; ++r)
                    d->setcell(col, r, std::to_string(col * 10 + r));
            for (const auto &[at, text] : c.cells)
                d->setcell(at.col, at.row, text);
        }
        const Tsheet::Cells before = sheet().snapshot();
        Tdialogrecorder rec;
        form->MenuItemTransposeClick();
        // Cell (column, row) goes to (row + 1, column - 1), so the value 53 from (5, 3) must now
        // be in (4, 4). Without this check a Transpose that did nothing would pass the first case.
        ASSERT_EQ(sheet().cell(4, 4), "53") << "transposed";
        std::vector<std::string> said;
        for (const auto &shown : rec.shown()) {
            // The loss is reported as a plain message, not as an error, because the command did go
            // through.
            EXPECT_EQ(shown.kind, Trecordingdialogs::Kind::message);
            said.push_back(shown.text);
        }
        EXPECT_EQ(said, c.said);
        // One Undo has to restore the dropped attributes along with the data, as the message
        // promises.
        form->undo();
        for (const auto &[at, text] : c.cells)
            EXPECT_EQ(sheet().cell(at.col, at.row), text);
        marksaved(*form);
    }
}

TEST_F(CommandsTest, TransposeOfAnEmptySheetDoesNothing) {
    const std::size_t before = snapshots();
    form->MenuItemTransposeClick();
    // 102 is the row count of a new sheet. An empty one has no filled part to turn, so it keeps
    // its size and gains no undo step.
    EXPECT_EQ(sheet().rowcount(), 102);
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(snapshots(), before);
}

// ---- Find and replace dialogs ---------------------------------------------

TEST_F(CommandsTest, DialogsShowTheirFieldsOptionsAndButtons) {
    form->MenuItemFindClick();
    Tfinddialog *f = form->TMSFMXFindDialog1;
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    // Not modal, so the user can go on working in the sheet while the dialog stays open.
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->windowTitle(), "Find");
    EXPECT_EQ(f->findChild<QLabel *>()->text(), "Find what:");
    EXPECT_TRUE(f->findChild<QComboBox *>("findCombo")->isEditable());
    EXPECT_EQ(f->findChild<QCheckBox *>("caseCheck")->text(), "Case sensitive");
    EXPECT_EQ(f->findChild<QCheckBox *>("wholeCheck")->text(), "Whole word Only");
    EXPECT_EQ(f->findChild<QCheckBox *>("closeCheck")->text(), "Close if Found");
    EXPECT_FALSE(f->casesensitive());
    EXPECT_FALSE(f->wholeword());
    // On by default, which is why a successful search hides the dialog unless a test unticks the
    // box.
    EXPECT_TRUE(f->closeiffound());
    EXPECT_EQ(f->findChild<QPushButton *>("findButton")->text(), "Find");
    EXPECT_EQ(f->findChild<QPushButton *>("previousButton")->text(), "Previous");
    EXPECT_EQ(f->findChild<QPushButton *>("closeButton")->text(), "Close");

    form->MenuItemReplaceClick();
    Treplacedialog *r = form->TMSFMXReplaceDialog1;
    EXPECT_EQ(r->windowTitle(), "Replace");
    QStringList labels;
    for (QLabel *l : r->findChildren<QLabel *>())
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{"Find what:", "Replace with:"}));
    QComboBox *history = r->findChild<QComboBox *>("findCombo");
    // The list starts with the word "empty", which Replace takes as a search for blank cells; the
    // test that replaces "EMPTY" relies on this meaning.
    ASSERT_EQ(history->count(), 1);
    EXPECT_EQ(history->itemText(0), "empty");
    EXPECT_TRUE(r->findChild<QComboBox *>("replaceCombo")->isEditable());
    EXPECT_FALSE(r->casesensitive());
    EXPECT_FALSE(r->wholeword());
    EXPECT_EQ(r->findChild<QPushButton *>("replaceButton")->text(), "Replace");
    EXPECT_EQ(r->findChild<QPushButton *>("closeButton")->text(), "Close");
    // The Replace dialog has no such option: it closes after a successful replace and stays open
    // when nothing matched.
    EXPECT_EQ(r->findChild<QCheckBox *>("closeCheck"), nullptr);
}

TEST_F(CommandsTest, FindSelectsFocusesAndScrollsToTheCell) {
    Tdialogrecorder rec;
    // The view has to be shown before its scroll position can be checked.
    form->show();
    draftof(*form)->setcell(15, 40, "needle");
    find("needle");
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(sheet().selmode(), TselMode::cellrange);
    EXPECT_EQ(sheet().selection(), (TgridRect{15, 40, 15, 40}));
    EXPECT_EQ(sheet().focuscol(), 15);
    EXPECT_EQ(sheet().focusrow(), 40);
    EXPECT_EQ(form->MainGrid->currentIndex(), at(15, 40));
    EXPECT_EQ(form->MainGrid->firstvisiblecol(), 15);
    EXPECT_EQ(form->MainGrid->firstvisiblerow(), 40);
    EXPECT_EQ(form->findstartcol, 15);
    // The next search begins one row below the match, in the same column. Starting on the match
    // itself would find the same cell again and again.
    EXPECT_EQ(form->findstartrow, 41);
    EXPECT_FALSE(form->TMSFMXFindDialog1->isVisible()) << "Close if Found is on";
}

TEST_F(CommandsTest, RepeatedFindCyclesThroughMatchesAndPreviousGoesBack) {
    Tdialogrecorder rec;
    // The search runs down one column before it goes to the next, so the matches come as (4, 20),
    // (5, 10), (7, 4), although (7, 4) is in the topmost row. "AB" and "xaby" count because case
    // and whole words are ignored by default.
    draftof(*form)->setcell(5, 10, "ab");
    draftof(*form)->setcell(4, 20, "AB");
    draftof(*form)->setcell(7, 4, "xaby");
    form->MenuItemFindClick();
    form->TMSFMXFindDialog1->findChild<QCheckBox *>("closeCheck")->setChecked(false);
    std::vector<std::pair<int, int>> seen;
    // One search more than there are matches, to see it wrap round to the first.
    for (int i = 0; i < 4; ++i) {
        find("ab");
        seen.emplace_back(sheet().focuscol(), sheet().focusrow());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 20}, {5, 10}, {7, 4}, {4, 20}}));
    EXPECT_TRUE(form->TMSFMXFindDialog1->isVisible()) << "Close if Found is off";
    // The start is now after (4, 20); going back tries that cell first.
    find("ab", "previousButton");
    EXPECT_EQ(std::make_pair(sheet().focuscol(), sheet().focusrow()), std::make_pair(4, 20));
    // Going back past the first match wraps to the last one, (7, 4).
    find("ab", "previousButton");
    EXPECT_EQ(std::make_pair(sheet().focuscol(), sheet().focusrow()), std::make_pair(7, 4));
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(form->TMSFMXFindDialog1->findChild<QComboBox *>("findCombo")->itemText(0), "ab");
}

TEST_F(CommandsTest, FindWithoutMatchSaysNotFoundAndKeepsTheStart) {
    Tdialogrecorder rec;
    // A start that differs from the selected cell, so that the checks can tell whether a failed
    // search moved either of them.
    form->findstartcol = 6;
    form->findstartrow = 9;
    form->sheetview().selectcells({5, 5, 5, 5});
    find("nothing here");
    find("nothing here", "previousButton");
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Not found", "Not found"}));
    EXPECT_EQ(form->findstartcol, 6);
    EXPECT_EQ(form->findstartrow, 9);
    EXPECT_EQ(sheet().selection(), (TgridRect{5, 5, 5, 5}));
    // "Close if Found" is on, but nothing was found, so the user can correct the text and try
    // again.
    EXPECT_TRUE(form->TMSFMXFindDialog1->isVisible());
}

TEST_F(CommandsTest, FindVisitsTheRowAttributesOnlyWhileShown) {
    Tdialogrecorder rec;
    // "Dot" is the default symbol, so it stands in the symbol column of a new sheet. That column
    // is hidden here, and a match there would select a cell the user cannot see.
    find("Dot");
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Not found"});
    form->rowAttribCheck->setChecked(true);
    find("Dot");
    // Still the one error from the first search; the second added none.
    EXPECT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(std::make_pair(sheet().focuscol(), sheet().focusrow()), std::make_pair(symbolcol, 3));
}

TEST_F(CommandsTest, FindAfterTheSheetShrankStartsAgainAtTheTop) {
    Tdialogrecorder rec;
    draftof(*form)->setcell(20, 90, "late");
    find("late");
    ASSERT_EQ(form->findstartrow, 91);
    // The stored start, column 20 and row 91, now lies outside a sheet of 12 columns and 50 rows.
    // The search has to notice this and begin at the top, where it finds (9, 8).
    draftof(*form)->setrowcount(50);
    draftof(*form)->setcolcount(12);
    draftof(*form)->setcell(9, 8, "late");
    find("late");
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(std::make_pair(sheet().focuscol(), sheet().focusrow()), std::make_pair(9, 8));
}

TEST_F(CommandsTest, ReplaceChangesTheSelectionOnlyAndClosesTheDialog) {
    Tdialogrecorder rec;
    // Columns 4 and 5 get the same texts but only column 4 is selected, so column 5 shows whether
    // Replace goes beyond the selection.
    for (int c = 4; c <= 5; ++c) {
        draftof(*form)->setcell(c, 3, "10");
        draftof(*form)->setcell(c, 4, "1.1");
        draftof(*form)->setcell(c, 5, "1");
    }
    form->sheetview().selectcells({4, 3, 4, 6});
    const std::size_t before = snapshots();
    replace("1", "2");
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(sheet().cell(4, 3), "20");
    // Both occurrences inside one cell are replaced, not just the first.
    EXPECT_EQ(sheet().cell(4, 4), "2.2");
    EXPECT_EQ(sheet().cell(4, 5), "2");
    EXPECT_EQ(sheet().cell(5, 3), "10");
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_FALSE(form->TMSFMXReplaceDialog1->isVisible());

    // The selection from before still holds, and its row 6 is blank. "EMPTY" matches that cell
    // whatever the case of the letters, while the blank cell (4, 7) just below the selection stays
    // as it is.
    replace("EMPTY", "?");
    EXPECT_EQ(sheet().cell(4, 6), "?");
    EXPECT_EQ(sheet().cell(4, 7), "");
}

TEST_F(CommandsTest, ReplaceWithNoMatchSaysNotFoundAndStaysOpen) {
    Tdialogrecorder rec;
    draftof(*form)->setcell(4, 3, "10");
    form->sheetview().selectcells({4, 3, 4, 3});
    const std::size_t before = snapshots();
    // As a whole word "1" does not occur in "10", which the test above did change with the option
    // off.
    replace("1", "2", true);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Not found"});
    EXPECT_EQ(sheet().cell(4, 3), "10");
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(snapshots(), before);
    EXPECT_TRUE(form->TMSFMXReplaceDialog1->isVisible());
}
