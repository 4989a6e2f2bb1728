// Undo and redo in the main window: the messages, the scroll position that
// comes back with a state, the caption and file name that never do, and the
// unsaved-changes flag.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include "app/mainUnit.h"
#include "app/sheetgrid.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "support/mainformfixture.h"
#include "support/wholefile.h"

namespace {

// Undo's answer where a sheet beyond the undo limit cut the history: why,
// with the limit the README states.
const std::string beyondlimit =
    "Cannot undo: a sheet of more than 1,000 rows or 1,000 columns (counting the header and attribute rows and "
    "columns) keeps no undo history, so nothing done on it, or before it grew that large, can be undone.";

class UndoWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TmainForm>();
        form->show();
    }
    void TearDown() override {
        marksaved(*form);
        form.reset();
    }

    // Typing into a cell: the grid's editor writes through the model, whose
    // end-of-edit handler records the single-cell undo step.
    void type(int col, int row, const char *text) {
        QAbstractItemModel *m = form->MainGrid->model();
        ASSERT_TRUE(m->setData(m->index(row - 1, col - 1), QString::fromUtf8(text)));
    }
    // A command: its changes made on a draft, which becomes the sheet as
    // one snapshot.
    template <class F> void command(F change, bool bound = false) {
        ASSERT_TRUE(form->changesheet(bound, [&](Tsheet &s) {
            change(s);
            return true;
        }));
    }
    QIcon headericon(int col) {
        return form->MainGrid->model()->headerData(col - 1, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
    }

    std::unique_ptr<TmainForm> form;
};

} // namespace

TEST_F(UndoWindow, RightAfterStartUpThereIsNothingToUndoOrRedo) {
    Tdialogrecorder rec;
    form->undo();
    form->redo();
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Cannot undo", "Cannot redo"}));
    EXPECT_FALSE(form->dirty()) << "the start-up snapshot marks nothing as changed";
    EXPECT_EQ(form->pathname(), "Untitled");
    EXPECT_EQ(form->live().historypos(), 0);
    EXPECT_EQ(form->live().history().size(), 1u);
}

TEST_F(UndoWindow, ATypedValueIsUndoneAndRedone) {
    Tdialogrecorder rec;
    type(5, 4, "1.5");
    EXPECT_TRUE(form->dirty());
    type(5, 4, "2.5");
    EXPECT_EQ(form->live().history().size(), 3u) << "each finished edit is its own step";
    form->undo();
    EXPECT_EQ(form->sheet.cell(5, 4), "1.5");
    form->redo();
    EXPECT_EQ(form->sheet.cell(5, 4), "2.5");
    EXPECT_TRUE(rec.errors().empty());
}

// The size and the scroll position are those of the state shown; the
// caption and the file name stay the sheet's own, so Save after Undo writes
// to the file the window names. Each step leaves the sheet unsaved: its cells
// no longer match the file.
TEST_F(UndoWindow, UndoOfACommandRestoresSizeAndScrollPositionButNotTheFile) {
    Tdialogrecorder rec;
    form->MainGrid->scrolltotopleft(8, 40);
    command([](Tsheet &s) { s.setcell(6, 50, "7"); });
    nameas(*form, "/data/grown.dat");
    command([](Tsheet &s) {
        s.setrowcount(300);
        s.setcolcount(60);
    });
    form->MainGrid->scrolltotopleft(45, 280);
    marksaved(*form); // as after a save
    form->undo();
    EXPECT_EQ(form->sheet.rowcount(), 102);
    EXPECT_EQ(form->sheet.colcount(), 30);
    EXPECT_EQ(form->MainGrid->model()->rowCount(), 101);
    EXPECT_EQ(form->sheet.cell(6, 50), "7");
    EXPECT_EQ(form->windowTitle(), "grown.dat");
    EXPECT_EQ(form->MainGrid->firstvisiblerow(), 40);
    EXPECT_EQ(form->MainGrid->firstvisiblecol(), 8);
    EXPECT_EQ(form->pathname(), "/data/grown.dat");
    EXPECT_TRUE(form->dirty()) << "the cells are no longer the saved ones";
    marksaved(*form); // as after a save
    form->redo();
    EXPECT_EQ(form->sheet.rowcount(), 300);
    EXPECT_EQ(form->windowTitle(), "grown.dat");
    EXPECT_EQ(form->pathname(), "/data/grown.dat");
    EXPECT_TRUE(form->dirty()) << "the cells are no longer the saved ones";
    form->undo();
    type(4, 3, "new");
    form->redo();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Cannot redo"}) << "the new edit dropped the redo tail";
    EXPECT_EQ(form->sheet.rowcount(), 102);
}

TEST_F(UndoWindow, ElevenCommandsLeaveNineUndoSteps) {
    Tdialogrecorder rec;
    for (int k = 1; k <= 11; ++k)
        command([k](Tsheet &s) { s.setcell(firstdatacol, firstdatarow, std::to_string(k)); });
    for (int k = 0; k < 9; ++k)
        form->undo();
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(form->sheet.cell(firstdatacol, firstdatarow), "2");
    form->undo();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Cannot undo"});
    EXPECT_EQ(form->sheet.cell(firstdatacol, firstdatarow), "2");
    }

TEST_F(UndoWindow, RemovingTheLastDataColumnIsUndoneWithItsNameTypeAndIcon) {
    const int last = form->sheet.colcount() - 1;
    type(last, typerow, "Group");
    type(last, colnamerow, "Site");
    type(last, 3, "1");
    ASSERT_FALSE(headericon(last).isNull());
    command([last](Tsheet &s) { s.deletecols(last, 1); }, true);
    ASSERT_EQ(form->MainGrid->model()->columnCount(), last - 1);
    form->undo();
    ASSERT_EQ(form->sheet.colcount(), last + 1);
    EXPECT_EQ(form->sheet.cell(last, typerow), "Group");
    EXPECT_EQ(form->sheet.cell(last, colnamerow), "Site");
    EXPECT_EQ(form->MainGrid->model()->headerData(last - 1, Qt::Horizontal).toString(), "Site");
    EXPECT_FALSE(headericon(last).isNull());
    EXPECT_EQ(form->sheet.cell(last, 3), "1");
}

// Past 1,000 rows commands still run but store no state; the change counts
// as unsaved all the same. A sheet of more than a thousand rows stores no
// snapshot, so the history ends there: Undo stops rather than bring back the
// sheet before it, and says why.
TEST_F(UndoWindow, ASheetOfMoreThanAThousandRowsEndsTheHistory) {
    Tdialogrecorder rec;
    command([](Tsheet &s) { s.setcell(4, 3, "stored"); });
    marksaved(*form);
    command([](Tsheet &s) {
        s.setrowcount(1001);
        s.setcell(4, 1000, "big");
    });
    EXPECT_TRUE(form->live().history().empty());
    EXPECT_TRUE(form->dirty()) << "a change that cannot be undone is still a change to save";
    form->undo();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{beyondlimit});
    ASSERT_EQ(form->sheet.rowcount(), 1001);
    EXPECT_EQ(form->sheet.cell(4, 3), "stored");
    EXPECT_EQ(form->sheet.cell(4, 1000), "big");
}

// Open a small file, then one too large to store, edit it and step back and
// forth: the small file's sheet never comes back under the large file's name,
// so Save cannot write it over the large file.
TEST_F(UndoWindow, UndoAndRedoNeverShowTheSmallFileUnderTheLargeFilesName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string small = dir.filePath("small.dat").toStdString();
    const std::string large = dir.filePath("large.dat").toStdString();
    const std::string head = ":\t\t\t-\t\r\n\t\t\tA\t\r\n";
    std::string bigtext = head;
    for (int i = 1; i <= 1001; ++i)
        bigtext += "\t\t\tbig" + std::to_string(i) + "\t\r\n";
    std::string error;
    ASSERT_TRUE(savewholefile(small, head + "\t\t\tsmall\t\r\n", error)) << error;
    ASSERT_TRUE(savewholefile(large, bigtext, error)) << error;

    Tdialogrecorder rec;
    ASSERT_TRUE(form->openfile(small));
    ASSERT_TRUE(form->openfile(large));
    type(5, 3, "edited");
    auto holdslarge = [&](const char *step) {
        EXPECT_EQ(form->sheet.cell(4, 3), "big1") << step;
        EXPECT_GT(form->sheet.rowcount(), 1000) << step;
        EXPECT_EQ(form->pathname(), large) << step;
        EXPECT_EQ(form->windowTitle(), "large.dat") << step;
    };
    form->undo();
    holdslarge("after Undo");
    form->redo();
    holdslarge("after Redo");
    EXPECT_EQ(form->sheet.cell(5, 3), "edited");
    form->MenuSaveClick();
    std::string saved;
    ASSERT_TRUE(readwholefile(large, saved));
    EXPECT_NE(saved.find("big1001"), std::string::npos);
    EXPECT_EQ(saved.find("small"), std::string::npos);
}

// A paste that grows a new sheet past a thousand rows cannot be undone, so
// the Undo of the next edit must not drop it with the edit.
TEST_F(UndoWindow, UndoAfterABigPasteKeepsThePaste) {
    Tdialogrecorder rec;
    form->MenuNewClick();
    std::string text;
    for (int i = 1; i <= 1001; ++i)
        text += "p" + std::to_string(i) + "\n";
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    form->MainGrid->selectionModel()->setCurrentIndex(form->MainGrid->model()->index(2, 3),
                                                      QItemSelectionModel::ClearAndSelect);
    form->pasteButtonClick();
    ASSERT_EQ(form->sheet.cell(4, 3), "p1");
    type(5, 3, "edited");
    form->undo();
    EXPECT_EQ(form->sheet.cell(4, 3), "p1");
    ASSERT_GT(form->sheet.rowcount(), 1003);
    EXPECT_EQ(form->sheet.cell(4, 1003), "p1001");
    EXPECT_EQ(rec.errors(), std::vector<std::string>{beyondlimit});
}

// A script run's writes take no step of their own: the run is one step,
// taken when it ends.
TEST_F(UndoWindow, NoSnapshotWhileAScriptRunWrites) {
    form->beginrun();
    EXPECT_EQ(form->writecelltext(4, 3, "1"), "");
    EXPECT_EQ(form->writecelltext(4, 4, "2"), "");
    EXPECT_EQ(form->live().history().size(), 1u);
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(form->endrun(), nullptr);
    EXPECT_EQ(form->live().history().size(), 2u);
    form->undo();
    EXPECT_TRUE(form->sheet.cellempty(4, 3));
    EXPECT_TRUE(form->sheet.cellempty(4, 4));
    EXPECT_FALSE(form->dirty()) << "back at the start-up sheet, which nothing changed";
}

TEST_F(UndoWindow, BoundGridReadsTheSheet) {
    draftof(*form)->setcell(7, 12, "x");
    int maxrow = -1, maxcol = -1;
    form->boundgrid(maxrow, maxcol);
    EXPECT_EQ(maxrow, 12);
    EXPECT_EQ(maxcol, 7);
}

// A step across File > Open brings the document back whole: the file name
// and the saved state travel with each state. Undo past the open gives the
// first file's name back and Redo the opened one's, so Save writes each
// document's cells into its own file; a state its file holds counts as
// saved, one it does not hold as unsaved.
TEST_F(UndoWindow, TheNameAndSavedStateTravelWithEachStep) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string a = dir.filePath("a.dat").toStdString(), b = dir.filePath("b.dat").toStdString();
    std::string error;
    ASSERT_TRUE(savewholefile(a, ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\t1\t\r\n", error)) << error;
    ASSERT_TRUE(savewholefile(b, ":\t\t\t-\t\r\n\t\t\tB\t\r\n\t\t\t2\t\r\n", error)) << error;
    Tdialogrecorder rec;
    ASSERT_TRUE(form->openfile(a));
    type(4, 4, "saved");
    form->MenuSaveClick();
    type(4, 5, "unsaved");
    ASSERT_TRUE(form->openfile(b));
    struct Tstep {
        const char *what;
        bool back;
        const std::string &path;
        const char *caption;
        bool dirty;
        const char *cell44, *cell45;
    } const steps[] = {
        {"Undo to a's last edit", true, a, "a.dat", true, "saved", "unsaved"},
        {"Undo to a as saved", true, a, "a.dat", false, "saved", ""},
        {"Undo to a as opened", true, a, "a.dat", true, "", ""},
        {"Redo to a as saved", false, a, "a.dat", false, "saved", ""},
        {"Redo to a's last edit", false, a, "a.dat", true, "saved", "unsaved"},
        {"Redo to b as opened", false, b, "b.dat", false, "", ""},
    };
    for (const Tstep &step : steps) {
        step.back ? form->undo() : form->redo();
        EXPECT_EQ(form->pathname(), step.path) << step.what;
        EXPECT_EQ(form->windowTitle(), step.caption) << step.what;
        EXPECT_EQ(form->dirty(), step.dirty) << step.what;
        EXPECT_EQ(form->sheet.cell(4, 4), step.cell44) << step.what;
        EXPECT_EQ(form->sheet.cell(4, 5), step.cell45) << step.what;
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    form->undo();
    form->MenuSaveClick();
    std::string bytes;
    ASSERT_TRUE(readwholefile(a, bytes));
    EXPECT_NE(bytes.find("unsaved"), std::string::npos) << "a's cells go into a's file";
    ASSERT_TRUE(readwholefile(b, bytes));
    EXPECT_EQ(bytes.find("saved"), std::string::npos) << "and never into b's";
}

// The parts of a document besides its sheet come back with it: the landmark
// links of a file left by File > New are the file's again after Undo, and
// the new sheet's after Redo.
TEST_F(UndoWindow, AStepAcrossNewBringsBackTheDocumentsOtherParts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string a = dir.filePath("a.dat").toStdString();
    std::string error;
    ASSERT_TRUE(savewholefile(a, ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\t1\t\r\n", error)) << error;
    Tdialogrecorder rec;
    ASSERT_TRUE(form->openfile(a));
    ASSERT_TRUE(form->setlandmarklinks({{1, 2}}));
    form->MenuSaveClick();
    form->MenuNewClick();
    EXPECT_TRUE(rec.shown().empty()) << "nothing unsaved to ask about";
    ASSERT_TRUE(form->setlandmarklinks({{3, 4}}));
    EXPECT_TRUE(form->dirty());
    form->undo();
    EXPECT_EQ(form->landmarklinks(), (std::vector<std::vector<int>>{{1, 2}}));
    EXPECT_EQ(form->pathname(), a);
    EXPECT_FALSE(form->dirty()) << "the file holds this document, links and all";
    form->redo();
    EXPECT_EQ(form->landmarklinks(), (std::vector<std::vector<int>>{{3, 4}}));
    EXPECT_EQ(form->pathname(), "Untitled");
    EXPECT_TRUE(form->dirty()) << "the new sheet's links were never saved";
}
