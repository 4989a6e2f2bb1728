// Editing the sheet in the main window: cell editors' effects, clipboard,
// sorting, dragging columns and rows, dropped files, select all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMouseEvent>
#include <QHeaderView>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "app/mainUnit.h"
#include "app/sheetgrid.h"
#include "platform/dialogs.h"
#include "support/mainformfixture.h"
#include "support/testlocale.h"

namespace {

// Performs the user's edits on the form from MainFormFixture through its handlers, header signals
// and synthetic key and mouse events, then compares the sheet, the history and the view. The
// helper type() enters a text at a sheet column and row and raises the changed flag, so tests call
// marksaved before the action whose effect on the flag they check. Header sections and model
// indexes are one lower than sheet columns and rows: section 3 is sheet column 4.
class EditingTest : public MainFormFixture {
  protected:
    // Made together with the fixture, so it is in place before a test body starts and collects the
    // dialogs of the whole test. A test that loops and compares the full list has to clear it
    // between rounds.
    Tdialogrecorder rec;
};

} // namespace

TEST_F(EditingTest, ChoosingATypeShowsItsIconAndDashRemovesIt) {
    type(4, typerow, "Group");
    // Section 3 is sheet column 4. The icon is a decoration of the column header, not part of the
    // cell where the type was entered.
    EXPECT_FALSE(model().headerData(3, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
    type(4, typerow, "-");
    EXPECT_TRUE(model().headerData(3, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(EditingTest, APickedColourNamesTheCellAndColoursIt) {
    type(colorcol, 3, "red");
    // The name is stored in its standard spelling, whatever case the user typed.
    EXPECT_EQ(form->sheet.cell(colorcol, 3), "Red");
    // The value is in alpha, red, green, blue order: full opacity, full red.
    EXPECT_EQ(form->sheet.cellcolor(colorcol, 3), 0xFFFF0000u);
}

TEST_F(EditingTest, EveryEditMarksTheSheetChangedAndIsItsOwnUndoStep) {
    const auto before = form->live().history().size();
    type(4, 3, "1");
    type(5, 3, "2");
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(form->live().history().size(), before + 2);
    // A step that changes one cell is not marked as a whole-grid step, in contrast to a paste that
    // resizes the sheet.
    EXPECT_FALSE(form->live().history().back().wholegrid);
}

// Delete and Backspace in the sheet empty the selected data cells as one undo
// step; the attribute cells of a selection stay.
TEST_F(EditingTest, DeleteAndBackspaceClearTheSelectedDataCellsAsOneStep) {
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key);
        type(4, 3, "1");
        type(5, 4, "2");
        type(6, 3, "3");
        // Shows the row attributes, so that the selection can take in a row name next to the data
        // cells.
        form->rowAttribCheck->setChecked(true);
        // The three entries above raised the flag; lowered here, it shows what the key press does.
        marksaved(*form);
        const int before = form->live().historypos();
        // Runs from the name column to column 5 over rows 3 and 4. Of the three filled data cells
        // it covers (4, 3) and (5, 4), while (6, 3) stays outside.
        selectcells(namecol, 3, 5, 4);
        // The texts the keyboard sends with the keys.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        key == Qt::Key_Delete ? QStringLiteral("\x7f") : QStringLiteral("\b"));
        QApplication::sendEvent(form->MainGrid, &press);
        EXPECT_EQ(form->sheet.cell(4, 3), "");
        EXPECT_EQ(form->sheet.cell(5, 4), "");
        EXPECT_EQ(form->sheet.cell(6, 3), "3") << "outside the selection";
        EXPECT_EQ(form->sheet.cell(namecol, 3), "1") << "a row name is no data cell";
        EXPECT_TRUE(form->dirty());
        // Two filled cells are emptied, but the history moves on by a single step, and the one
        // undo() below brings both back.
        EXPECT_EQ(form->live().historypos(), before + 1);
        // A key press that carries text can start an editor in an item view, which would appear as
        // a line edit inside the grid.
        EXPECT_EQ(form->MainGrid->findChild<QLineEdit *>(), nullptr) << "no editor opened";
        form->undo();
        EXPECT_EQ(form->sheet.cell(4, 3), "1");
        EXPECT_EQ(form->sheet.cell(5, 4), "2");
        form->rowAttribCheck->setChecked(false);
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(EditingTest, CopyAndCutPutTheSelectedCellsOnTheClipboard) {
    type(4, 3, "1");
    type(5, 3, "2");
    type(4, 4, "3");
    type(5, 4, "4");
    marksaved(*form);
    selectcells(4, 3, 5, 4);
    form->copyButtonClick();
    // Tabs part the cells and a carriage return with line feed parts the rows, with nothing after
    // the last row.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1\t2\r\n3\t4");
    EXPECT_FALSE(form->dirty());
    // Cuts the right-hand column alone, so column 4 must still hold its values afterwards.
    selectcells(5, 3, 5, 4);
    form->cutButtonClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2\r\n4");
    EXPECT_EQ(form->sheet.cell(5, 3), "");
    EXPECT_EQ(form->sheet.cell(4, 4), "3");
    EXPECT_TRUE(form->dirty());
}

TEST_F(EditingTest, PasteAtTheLastCellGrowsTheSheetInOneUndoStep) {
    QGuiApplication::clipboard()->setText("1\t2\t3\r\n4\t5\t6");
    // Cell (29, 101) is the last one of a new sheet with 30 columns and 102 rows. A block three
    // wide and two high then reaches column 31 and row 102, which needs 32 columns and 103 rows.
    form->MainGrid->selectionModel()->setCurrentIndex(at(29, 101), QItemSelectionModel::ClearAndSelect);
    const auto before = form->live().history().size();
    form->pasteButtonClick();
    EXPECT_EQ(form->sheet.rowcount(), 103);
    EXPECT_EQ(form->sheet.colcount(), 32);
    // One less than the sheet's 103 rows, because the model leaves out row 0. It also shows that
    // the view learned of the growth.
    EXPECT_EQ(model().rowCount(), 102);
    EXPECT_EQ(form->sheet.cell(31, 102), "6");
    // Added lines get names as well: row 102 is the hundredth data row, counted from row 3.
    EXPECT_EQ(form->sheet.cell(namecol, 102), "100");
    EXPECT_EQ(form->sheet.cell(31, colnamerow), "31");
    EXPECT_EQ(form->live().history().size(), before + 1);
    // The step covers the whole grid because the paste changed the size of the sheet, and Undo has
    // to bring back the old size too.
    EXPECT_TRUE(form->live().history().back().wholegrid);
    EXPECT_TRUE(form->dirty());
    // The flag has to be down again after a paste, whether it succeeded as here or was refused as
    // in the next test.
    EXPECT_FALSE(form->pasting);
}

// A line of 328962 cells pasted at column 4 would make 328966 columns of 102
// rows, more than the 33554432 cells a command may build: refused with the
// limit named, the sheet and its history untouched.
TEST_F(EditingTest, PasteRefusesWhatWouldPassTheCellLimit) {
    // Tabs separate cells, so 328961 of them make 328962 cells. One cell fewer would give 328965
    // columns and 33554430 cells, just inside the limit.
    QGuiApplication::clipboard()->setText(QString(328961, QLatin1Char('\t')) + QStringLiteral("x"));
    type(4, 3, "keep");
    marksaved(*form);
    form->MainGrid->selectionModel()->setCurrentIndex(at(4, 3), QItemSelectionModel::ClearAndSelect);
    const auto before = form->live().history().size();
    form->pasteButtonClick();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"The sheet would have more than 33554432 cells."});
    EXPECT_EQ(form->sheet.colcount(), 30);
    EXPECT_EQ(form->sheet.rowcount(), 102);
    EXPECT_EQ(form->sheet.cell(4, 3), "keep");
    EXPECT_EQ(form->live().history().size(), before);
    EXPECT_FALSE(form->dirty());
    EXPECT_FALSE(form->pasting);
}

// A block copied from R's console or a file with a point as decimal mark,
// pasted by a German user: its "3.215" reads two ways under de_DE, its
// "1.25" says the block's point is the decimal mark. The paste reads it so
// and says so; in the C locale nothing reads two ways and nothing is said.
TEST_F(EditingTest, PastedNumbersThatReadTwoWaysAreReadWithTheBlocksOwnMarkAndSaidSo) {
    const struct {
        const char *locale;
        const char *cell;
        std::vector<Trecordingdialogs::Shown> said;
    } cases[] = {
        {"de_DE.UTF-8", "3.2150",
         {{Trecordingdialogs::Kind::message, "1 number, \"3.215\", read with \".\" as the decimal mark, as the "
                                             "pasted block's other numbers write it."}}},
        {"C", "3.215", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        Testlocale locale(c.locale);
        // The recorder belongs to the fixture and would still hold the message of the first round,
        // which the "C" round must not see.
        rec.clear();
        QGuiApplication::clipboard()->setText("3.215\t1.25");
        form->MainGrid->selectionModel()->setCurrentIndex(at(4, 3), QItemSelectionModel::ClearAndSelect);
        form->pasteButtonClick();
        // Under de_DE the cell becomes "3.2150": with four digits after it, the point can no
        // longer be taken for a thousands mark, so the stored text reads one way.
        EXPECT_EQ(form->sheet.cell(4, 3), c.cell);
        EXPECT_EQ(form->sheet.cell(5, 3), "1.25");
        const std::vector<Trecordingdialogs::Shown> said = rec.shown();
        // Both lists are indexed together below, so their sizes must agree first.
        ASSERT_EQ(said.size(), c.said.size());
        for (std::size_t k = 0; k < said.size(); ++k) {
            EXPECT_EQ(said[k].kind, c.said[k].kind);
            EXPECT_EQ(said[k].text, c.said[k].text);
        }
    }
}

TEST_F(EditingTest, PasteRightAfterStartGoesToTheSelectedCellNotTheHiddenFocus) {
    QGuiApplication::clipboard()->setText("42");
    // The test makes sense only while the focus starts in the fixed columns; a paste that followed
    // the focus would then write among the attributes instead of at the selected cell (4, 3).
    ASSERT_LT(form->sheet.focuscol(), form->sheet.fixedcols());
    form->pasteButtonClick();
    EXPECT_EQ(form->sheet.cell(4, 3), "42");
    EXPECT_EQ(form->sheet.cell(1, 1), "");
}

TEST_F(EditingTest, SortingNeedsASelectedColumnWithData) {
    form->sortascMenuItemClick();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"No data columns selected"});
    EXPECT_FALSE(form->dirty());
}

TEST_F(EditingTest, SortAscendingAndDescendingByTheSelectedColumn) {
    type(5, 3, "10");
    type(5, 4, "9");
    type(5, 5, "abc");
    type(4, 3, "first");
    // Rows 3 to 5 of column 5 name the sort column. Column 4 is not selected, but its cells have
    // to move with their rows.
    selectcells(5, 3, 5, 5);
    form->sortascMenuItemClick();
    // Numbers are compared by value, so 9 comes before 10, though as text "10" would be first.
    // Text sorts after the numbers, which keeps "abc" last.
    EXPECT_EQ(form->sheet.cell(5, 3), "9");
    EXPECT_EQ(form->sheet.cell(5, 4), "10");
    // "first" stood beside "10" and moved with it from row 3 to row 4.
    EXPECT_EQ(form->sheet.cell(4, 4), "first");
    EXPECT_EQ(form->sheet.cell(5, 5), "abc");
    form->MenuItemSortdescClick();
    // The order is fully reversed, so the text now comes before the numbers.
    EXPECT_EQ(form->sheet.cell(5, 3), "abc");
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(EditingTest, DraggingAColumnHeaderMovesTheColumnInTheSheet) {
    type(6, typerow, "Group");
    type(6, colnamerow, "Site");
    type(6, 3, "x");
    form->dragRadio->setChecked(true);
    const auto before = form->live().history().size();
    form->MainGrid->horizontalHeader()->moveSection(5, 3); // sheet column 6 dropped on column 4
    EXPECT_EQ(form->sheet.cell(4, colnamerow), "Site");
    EXPECT_EQ(form->sheet.cell(4, typerow), "Group");
    EXPECT_EQ(form->sheet.cell(4, 3), "x");
    // The drop is carried out on the sheet's data and the header section goes back to its old
    // place. If the view kept the new order as well, the column would appear moved twice.
    EXPECT_EQ(form->MainGrid->horizontalHeader()->visualIndex(5), 5) << "the view keeps its own order";
    EXPECT_EQ(form->live().history().size(), before + 1);
    // Index 1 is sheet column 2. After the refusal the header still has to show the data columns
    // where the sheet has them.
    form->MainGrid->horizontalHeader()->moveSection(3, 1); // into the attribute columns: refused
    EXPECT_EQ(form->sheet.cell(4, colnamerow), "Site");
}

TEST_F(EditingTest, DraggingARowHeaderMovesTheWholeRow) {
    type(4, 3, "a");
    type(namecol, 3, "first");
    form->dragRadio->setChecked(true);
    form->MainGrid->verticalHeader()->moveSection(2, 4); // sheet row 3 to row 5
    EXPECT_EQ(form->sheet.cell(4, 5), "a");
    EXPECT_EQ(form->sheet.cell(namecol, 5), "first");
    // The row that was below has moved up into row 3, and it is blank in column 4.
    EXPECT_EQ(form->sheet.cell(4, 3), "");
}

namespace {

// Scans the columns from 0 upwards, so the result is in ascending order whatever order they were
// clicked in, and tests can compare it with a sorted list.
std::vector<int> pickedcolumns(const Tsheet &s) {
    std::vector<int> v;
    for (int c = 0; c < s.colcount(); ++c)
        if (s.colselected(c))
            v.push_back(c);
    return v;
}

std::vector<int> pickedrows(const Tsheet &s) {
    std::vector<int> v;
    for (int r = 0; r < s.rowcount(); ++r)
        if (s.rowselected(r))
            v.push_back(r);
    return v;
}

} // namespace

// A header click starts a disjoint selection of whole columns (rows); further
// clicks in the same mode add or remove one, as the grid does for disjoint
// selections. The view shows what the sheet holds.
TEST_F(EditingTest, FurtherHeaderClicksAddOrRemoveWholeColumnsAndRows) {
    QHeaderView *columns = form->MainGrid->horizontalHeader();
    QHeaderView *rows = form->MainGrid->verticalHeader();
    struct Tclick {
        QHeaderView *header;
        int line; // sheet column or row
        TselMode mode;
        std::vector<int> picked;
    };
    // The clicks form one sequence, and each starts from the selection the previous one left.
    // Pressing column 5 a second time takes it out again, the first press on a row drops the
    // picked columns, and the return to columns starts afresh with 8.
    const Tclick clicks[] = {
        {columns, 5, TselMode::disjunctcolumn, {5}},
        {columns, 7, TselMode::disjunctcolumn, {5, 7}},
        {columns, 9, TselMode::disjunctcolumn, {5, 7, 9}},
        {columns, 5, TselMode::disjunctcolumn, {7, 9}},
        {rows, 4, TselMode::disjunctrow, {4}},
        {rows, 6, TselMode::disjunctrow, {4, 6}},
        {rows, 4, TselMode::disjunctrow, {6}},
        {columns, 8, TselMode::disjunctcolumn, {8}},
    };
    for (const Tclick &c : clicks) {
        SCOPED_TRACE(c.line);
        emit c.header->sectionPressed(c.line - 1);
        ASSERT_EQ(form->sheet.selmode(), c.mode);
        EXPECT_EQ(c.mode == TselMode::disjunctcolumn ? pickedcolumns(form->sheet) : pickedrows(form->sheet),
                  c.picked);
        for (int line : c.picked) {
            // Picks one cell inside the column or row, to see that the view's own selection agrees
            // with the sheet's.
            const QModelIndex i = c.mode == TselMode::disjunctcolumn ? at(line, 3) : at(5, line);
            EXPECT_TRUE(form->MainGrid->selectionModel()->isSelected(i)) << line;
        }
    }
    // Pressing column 10 and dragging over the headers to 12 adds 10 to 12.
    emit columns->sectionPressed(9);
    // The pointer goes from section 9 straight to section 11, as in a fast drag. Column 11 in
    // between has to be picked too, and column 8 from the last click stays.
    emit columns->sectionEntered(11);
    EXPECT_EQ(pickedcolumns(form->sheet), (std::vector<int>{8, 10, 11, 12}));
}

TEST_F(EditingTest, InDragModeHeaderClicksSelectNothing) {
    form->dragRadio->setChecked(true);
    emit form->MainGrid->horizontalHeader()->sectionPressed(4);
    emit form->MainGrid->verticalHeader()->sectionPressed(4);
    // The mode is checked along with the picks, because a press that changed it without picking a
    // line would still affect later commands.
    EXPECT_EQ(form->sheet.selmode(), TselMode::cellrange);
    EXPECT_TRUE(pickedcolumns(form->sheet).empty());
    EXPECT_TRUE(pickedrows(form->sheet).empty());
    EXPECT_TRUE(form->MainGrid->selectionModel()->selection().isEmpty());
    form->selectRadio->setChecked(true);
    // The same press as before now picks column 5, which shows that the drag mode was what held it
    // back.
    emit form->MainGrid->horizontalHeader()->sectionPressed(4);
    EXPECT_EQ(pickedcolumns(form->sheet), std::vector<int>{5});
}

// A click on a colour, symbol or type cell opens its list at once; a click on
// a data cell only selects it.
TEST_F(EditingTest, ADropDownCellOpensOnASingleClick) {
    form->rowAttribCheck->setChecked(true);
    form->colAttribCheck->setChecked(true);
    form->show();
    // Lets the window lay itself out first; the mouse position below is computed from the cell's
    // rectangle in the view.
    QApplication::processEvents();
    struct Tcase {
        int col, row;
        bool dropdown;
    };
    const Tcase cases[] = {{4, typerow, true}, {colorcol, 3, true}, {symbolcol, 5, true}, {5, 4, false}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        const QModelIndex index = at(c.col, c.row);
        // A cell outside the visible part could not be hit by the click, so it is brought into
        // view before its rectangle is read.
        form->MainGrid->scrollTo(index);
        const QPoint p = form->MainGrid->visualRect(index).center();
        QWidget *viewport = form->MainGrid->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, p, viewport->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // On release the left button is the cause of the event but no longer counts as held, hence
        // NoButton for the state.
        QMouseEvent release(QEvent::MouseButtonRelease, p, viewport->mapToGlobal(p), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QApplication::sendEvent(viewport, &release);
        QApplication::processEvents();
        // Gives the editor open in that cell, or null if there is none, so the data cell (5, 4)
        // must yield null.
        auto *box = qobject_cast<QComboBox *>(form->MainGrid->indexWidget(index));
        EXPECT_EQ(box != nullptr, c.dropdown);
        if (box) {
            EXPECT_TRUE(box->view()->isVisible()) << "the list is open";
            // Closes the list and then the editor, so that neither is in the way of the click on
            // the next cell.
            box->hidePopup();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
            QApplication::processEvents();
        }
    }
}

TEST_F(EditingTest, OfSeveralDroppedFilesOnlyTheFirstIsOpened) {
    // None of them exists, so each one opened would say so once.
    form->filesdropped({"/tmp/zorv-first.dat", "/tmp/zorv-second.dat", "/tmp/zorv-third.dat"});
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Could not open file /tmp/zorv-first.dat: No such file or directory"});
}

TEST_F(EditingTest, DroppingAFileOnUnsavedChangesAsksFirst) {
    type(4, 3, "12");
    rec.queueconfirm(Tanswer::no);
    form->filesdropped({"/tmp/zorv-first.dat"});
    EXPECT_EQ(rec.lasttext(), "There are unsaved changes. Do you really want to open another file?");
    // The file does not exist, so an attempt to open it would have left an error here.
    EXPECT_TRUE(rec.errors().empty()) << "declining keeps the sheet and opens nothing";
    EXPECT_EQ(form->sheet.cell(4, 3), "12");
}

TEST_F(EditingTest, SelectAllSelectsFromTheFirstCell) {
    form->selectallButtonClick();
    // The selection starts at (1, 1) and so takes in the attribute rows and columns even while
    // they are hidden. Row 0 and column 0 stay out, and the far corner is the last cell of a sheet
    // of 30 by 102.
    EXPECT_EQ(form->sheet.selection(), (TgridRect{1, 1, 29, 101}));
    EXPECT_EQ(form->sheet.focuscol(), 1);
    // The focus goes to row 1, which is hidden; scrolling to it must not bring it into view, so
    // row 3 remains the first one shown.
    EXPECT_EQ(form->MainGrid->firstvisiblerow(), 3) << "the hidden attribute rows stay hidden";
}
