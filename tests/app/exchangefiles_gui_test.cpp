// File > Open of the landmark, matrix and stratigraphic formats (TPS, NTSYS,
// RASC, datum files with their dictionary) and File > Save as TPS, NTSYS and
// RASC on the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <string>

#include "app/importfileUnit.h"
#include "app/mainUnit.h"
#include "morphometrics/procrustesUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "support/filefixture.h"

namespace {

// Drives the main window's File menu with queued dialog answers, then checks the sheet, the title,
// the dirty flag, the messages and the bytes on disk. A test writes a small input file or types
// cells, goes through open or saveas, and compares the outcome with literal text or with the sheet
// itself. The exports are also opened again to show that what was written can be read. In the
// sheet, data rows start at 3 and data columns at 4; row names stand in namecol and column names
// in colnamerow. An answer has to be queued before the command that asks for it.
class ExchangeFilesTest : public FileFixture {
  protected:
    // Opens a file through File > Open.
    void open(const std::string &p) {
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{p, 1});
        form->MenuOpenClick();
    }

    // Saves through File > Save as with the type of this description, found
    // among the types the dialog offers.
    void saveas(const std::string &p, const std::string &description) {
        // The dialog is opened twice: the first time it is cancelled, only to record which file
        // types it offers, and the second time it is answered with the index found among them.
        Tfiledialogrecorder files;
        files.queue(std::nullopt);
        form->MenuSaveAsClick();
        // An ASSERT in a helper leaves only the helper, so after a failure here the calling test
        // still goes on to its own checks.
        ASSERT_EQ(files.asked().size(), 1u);
        const auto &filters = files.asked()[0].request.filters;
        int index = 0;
        // Filter indexes count from 1, which leaves 0 free to mean that no type has this
        // description.
        for (std::size_t k = 0; k < filters.size(); ++k)
            if (filters[k].description == description)
                index = static_cast<int>(k) + 1;
        ASSERT_GT(index, 0) << description;
        files.queue(Tfilechoice{p, index});
        form->MenuSaveAsClick();
    }

    // Each cell holds its row times its column, so a value tells where it came from: fill(2, 4)
    // gives 12 15 18 21 in row 3 (w1) and 16 20 24 28 in row 4 (w2).
    void fill(int rows, int cols) {
        for (int r = 3; r < 3 + rows; ++r) {
            type(namecol, r, ("w" + std::to_string(r - 2)).c_str());
            for (int c = 4; c < 4 + cols; ++c)
                type(c, r, std::to_string(r * c).c_str());
        }
    }

};

TEST_F(ExchangeFilesTest, OpenTpsFillsTheSheetAsOneUndoStep) {
    // Two specimens of two landmarks become rows 3 and 4, with x and y side by side in columns 4
    // to 7; the last y, 8, lands in cell (7, 4).
    writebytes(path("a.tps"), "LM=2\r\n1 2\r\n3 4\r\nID=s1\r\nLM=2\r\n5 6\r\n7 8\r\nID=s2\r\n");
    type(4, 3, "old");
    marksaved(*form);
    // Counted after the typed cell, so the difference of one at the end belongs to the open alone.
    const std::size_t undos = form->live().history().size();
    Tdialogrecorder rec;
    open(path("a.tps"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // Rows count from 0, so two specimens in rows 3 and 4 make a row count of 5.
    EXPECT_EQ(form->sheet.rowcount(), 5);
    EXPECT_EQ(form->sheet.cell(namecol, 4), "s2");
    EXPECT_EQ(form->sheet.cell(7, 4), "8");
    EXPECT_EQ(form->sheet.cell(7, colnamerow), "Y2");
    EXPECT_EQ(form->windowTitle(), "Untitled") << "only a native file is the sheet's file";
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(form->live().history().size(), undos + 1);
}

TEST_F(ExchangeFilesTest, OpenNtsysAndRascAndDatum) {
    writebytes(path("m.nts"), "1 2B 2L 0\r\nc1 c2\r\nr1 1 2\r\nr2 3 4\r\n");
    Tdialogrecorder rec;
    open(path("m.nts"));
    EXPECT_EQ(form->sheet.rowcount(), 5);
    EXPECT_EQ(form->sheet.colcount(), 6);
    EXPECT_EQ(form->sheet.cell(5, 4), "4");
    EXPECT_EQ(form->sheet.cell(5, colnamerow), "c2");
    EXPECT_EQ(form->windowTitle(), "Untitled");

    writebytes(path("set.dic"), "First event\r\nSecond\r\nLAST\r\n");
    // The numbers are event positions in the dictionary, four characters each, and -999 ends the
    // well. The minus before 1 puts event 1 at the same level as event 2, so the single depth
    // 12.50 in the .dep file fills both columns 4 and 5.
    writebytes(path("set.dat"), "Well A\r\n   2  -1-999\r\nLAST\r\n");
    writebytes(path("set.dep"), "DECIMAL DEPTH FILE\r\nWell A\r\nM000.000000.0\r\nAUTHOR none\r\n0012.50\r\nLAST\r\n");
    open(path("set.dat"));
    EXPECT_EQ(form->sheet.cell(namecol, 3), "Well_A");
    EXPECT_EQ(form->sheet.cell(4, colnamerow), "First_event");
    EXPECT_EQ(form->sheet.cell(4, 3), "12.5");
    EXPECT_EQ(form->sheet.cell(5, 3), "12.5");
    EXPECT_EQ(form->windowTitle(), "Untitled");

    // Without a dictionary beside it no message is shown and the
    // dictionary is empty.
    form->dictionarynum = 7;
    writebytes(path("d.txt"), "DATUM SECTION Alpha top 1 bottom 3 A1 1 2 B2 2 3 X 5 2");
    open(path("d.txt"));
    // X is given as 5 then 2. This brings a message but does not stop the read: the sheet is
    // filled all the same, and no error is recorded.
    EXPECT_EQ(rec.lasttext(), "Reversed FAD-LAD: taxon X in section Alpha");
    // The bottom level, 3, comes first in the sheet.
    EXPECT_EQ(form->sheet.cell(namecol, 3), "Alpha-3");
    EXPECT_EQ(form->sheet.cell(5, 3), "0");
    EXPECT_EQ(form->sheet.cell(6, 3), "1");
    // It was set to 7 before the open, so 0 shows that the open itself empties the dictionary.
    EXPECT_EQ(form->dictionarynum, 0);
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(ExchangeFilesTest, DatumDictionaryBesideTheFileIsKeptInTheWindow) {
    writebytes(path("d.dat"), "DATUM SECTION Alpha top 1 bottom 2 Ab1 1 2");
    std::string dictionary = "Ab1 Abies alba var. x\r\n";
    // With Ab1 on the first line this makes 3500 entries, 500 more than are kept. Line k holds
    // code Tk, so an entry's code shows its position.
    for (int k = 2; k <= 3500; ++k)
        dictionary += "T" + std::to_string(k) + " Taxon\r\n";
    writebytes(path("d.dct"), dictionary);
    Tdialogrecorder rec;
    open(path("d.dat"));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.lasttext(), "Dictionary file found and included");
    // Entries past 3000 are dropped without a further message. The arrays are read from index 1,
    // so the last one kept is at 3000.
    EXPECT_EQ(form->dictionarynum, 3000);
    EXPECT_EQ(form->dictionarycode[1], "Ab1");
    // The code ends at the first blank; the rest of the line, blanks included, is the name.
    EXPECT_EQ(form->dictionaryname[1], "Abies alba var. x");
    EXPECT_EQ(form->dictionarycode[3000], "T3000");
}

// A read that fails says why, keeps the sheet and offers the text import.
TEST_F(ExchangeFilesTest, AFailedReadKeepsTheSheetAndGoesToTheTextImport) {
    struct Tcase {
        const char *name;
        const char *content;
        const char *message;
    };
    // The counts in the messages follow from the contents. bad.nts needs 2 x 2 = 4 fields and
    // holds 1, 2 and 3. labels.nts needs 1224003 values and as many row labels, 2448006 together.
    // levels.dat spans 1 to 4000000 inclusive.
    const Tcase cases[] = {
        {"bad.tps", "LM=3\r\n1 2\r\n", "Invalid point count in TPS file"},
        {"bad.txt", "DATUM SECTION S a 3 b 1", "Invalid section in datum file"},
        {"bad.nts", "1 2 2 0\r\n1 2\r\n3\r\n",
         "The NTSYS header announces a matrix of 2 rows by 2 columns, 4 fields with its labels, but the rest of the "
         "file holds 3"},
        {"type4.nts", "4 3 3 0\r\n1 2 3\r\n", "The NTSYS matrix type 4 is not 1, 2 or 3"},
        {"lone.dat", "Well\r\n   1-999\r\nLAST\r\n", // no depth file and no dictionary
         "A RASC sequence file is read with its depth file (.dep) and dictionary (.dic) beside it"},
        // Found by fuzzing: a few bytes that announced millions of rows.
        {"levels.dat", "DATUM SECTION S x 1 x 4000000\n",
         "Section S spans 4000000 levels and no taxon is found on 4000000 of them; at most 10000 empty levels are "
         "read from a datum file"},
        {"labels.nts", " 1 1224003L 1  -991 1  24u",
         "The NTSYS header announces a matrix of 1224003 rows by 1 columns, 2448006 fields with its labels, but the "
         "rest of the file holds 0"},
    };
    type(4, 3, "keep");
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        writebytes(path(c.name), c.content);
        // Title and dirty flag are taken afresh for each case, because the window and its sheet
        // carry over from one case to the next.
        const std::string title = form->windowTitle().toStdString();
        const bool dirty = form->dirty();
        Tdialogrecorder rec;
        // Called directly rather than through the menu, to see the returned result.
        EXPECT_FALSE(form->openfile(path(c.name)));
        EXPECT_EQ(rec.lasttext(), c.message);
        EXPECT_EQ(form->sheet.cell(4, 3), "keep");
        EXPECT_EQ(form->windowTitle().toStdString(), title);
        EXPECT_EQ(form->dirty(), dirty);
        auto *import = form->findChild<TimportfileForm *>();
        ASSERT_NE(import, nullptr);
        EXPECT_EQ(import->filename, path(c.name));
        import->close();
        // A deferred deletion waits for the event loop, which does not run here. Flushing it
        // removes the closed import window, so that findChild in the next case cannot return this
        // one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ExchangeFilesTest, SaveAsTpsAndNtsysWriteTheSelectionAndLeaveTheSheetUnsaved) {
    fill(2, 4);
    selectcells(4, 3, 7, 4);
    Tdialogrecorder rec;
    saveas(path("out.txt"), "TPS (*.tps)");
    // Neighbouring columns pair up as x and y: w1's 12 15 18 21 becomes the landmarks (12, 15) and
    // (18, 21). The chosen type also replaces the .txt extension with .tps.
    EXPECT_EQ(readbytes(path("out.tps")), "LM=2\r\n12 15\r\n18 21\r\nID=w1\r\nLM=2\r\n16 20\r\n24 28\r\nID=w2\r\n");
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(form->windowTitle(), "Untitled") << "an export is not the sheet's file";

    saveas(path("out"), "NTSYS (*.nts)");
    EXPECT_EQ(readbytes(path("out.nts")), "1 2B 4L 0\r\nA B C D \r\nw1 12 15 18 21 \r\nw2 16 20 24 28 \r\n");
    EXPECT_TRUE(form->dirty());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Written files open again.
    open(path("out.nts"));
    EXPECT_EQ(form->sheet.cell(7, 4), "28");
    open(path("out.tps"));
    EXPECT_EQ(form->sheet.cell(7, 4), "28");
}

TEST_F(ExchangeFilesTest, SaveAsTpsRefusesMissingValuesBeforeTheFileExists) {
    fill(2, 2);
    type(5, 4, "?");
    selectcells(4, 3, 5, 4);
    Tdialogrecorder rec;
    saveas(path("gap"), "TPS (*.tps)");
    EXPECT_EQ(rec.lasttext(), "Missing values not allowed (row w2)");
    // readbytes gives this text for a file that does not exist.
    EXPECT_EQ(readbytes(path("gap.tps")), "<missing>");
}

// Transform > Landmarks > Procrustes with the size column puts Size in front
// of the coordinates. Select all and Save as TPS then write each specimen's
// own landmarks (Size left out, and said), not Size as landmark 1's x and
// every later value one place along with the last y dropped. An odd
// selection of coordinates is refused before any file exists.
TEST_F(ExchangeFilesTest, SaveAsTpsWritesTheLandmarksOfAProcrustesFitWithItsSizeColumn) {
    // Four similar triangles: turned, scaled and moved copies of one.
    writebytes(path("apes.tps"), "LM=3\r\n0 0\r\n4 0\r\n0 3\r\nID=gorilla female 1\r\n"
                                 "LM=3\r\n10 10\r\n10 14\r\n7 10\r\nID=gorilla female 2\r\n"
                                 "LM=3\r\n1 1\r\n9 1\r\n1 7\r\nID=pan male\r\n"
                                 "LM=3\r\n-1 -1\r\n-1 -3\r\n0.5 -1\r\nID=pongo\r\n");
    Tdialogrecorder rec;
    open(path("apes.tps"));
    ASSERT_EQ(form->sheet.cell(namecol, 3), "gorilla female 1") << rec.lasttext();
    ASSERT_EQ(form->sheet.cell(namecol, 4), "gorilla female 2");
    selectcells(4, 3, 9, 6);
    form->findChild<QAction *>(QStringLiteral("MenuItemProcrustes"))->trigger();
    // The fit window is looked up among the application's top-level windows; the visibility test
    // passes over a hidden one.
    TprocrustesForm *fit = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<TprocrustesForm *>(w); f && f->isVisible())
            fit = f;
    ASSERT_NE(fit, nullptr);
    fit->addsizeCheck->setChecked(true);
    fit->computeButton->click();
    QApplication::processEvents();
    ASSERT_EQ(form->sheet.cell(4, colnamerow), "Size") << rec.lasttext();
    // Size takes column 4 and moves the six coordinates from columns 4 to 9 to columns 5 to 10.
    ASSERT_EQ(form->sheet.cell(10, colnamerow), "Y3");

    form->selectallButtonClick();
    // Cleared so that the count of one below covers the export's message only.
    rec.clear();
    saveas(path("fitted"), "TPS (*.tps)");
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.lasttext(), "The column Size holds no coordinates: it was left out of the TPS file");
    // Built from the sheet's own cell texts, so the check does not depend on the fitted values.
    // Column c takes 5, 7 and 9, each paired with the y to its right.
    std::string expected;
    for (int r = 3; r <= 6; ++r) {
        expected += "LM=3\r\n";
        for (int c = 5; c <= 10; c += 2)
            expected += form->sheet.cell(c, r) + " " + form->sheet.cell(c + 1, r) + "\r\n";
        expected += "ID=" + form->sheet.cell(namecol, r) + "\r\n";
    }
    EXPECT_EQ(readbytes(path("fitted.tps")), expected);
    // A copy, since the next open replaces the contents of form->sheet.
    const Tsheet fitted = form->sheet;
    open(path("fitted.tps"));
    ASSERT_EQ(form->sheet.rowcount(), 7);
    for (int r = 3; r <= 6; ++r) {
        EXPECT_EQ(form->sheet.cell(namecol, r), fitted.cell(namecol, r));
        // Without Size the coordinates are back in columns 4 to 9, one place left of where the
        // fitted sheet had them, hence c + 1.
        for (int c = 4; c <= 9; ++c)
            EXPECT_EQ(form->sheet.cell(c, r), fitted.cell(c + 1, r)) << "landmark column " << c;
    }

    // X1 .. X3: five coordinates are no pairs.
    selectcells(4, 3, 8, 6);
    rec.clear();
    saveas(path("odd"), "TPS (*.tps)");
    EXPECT_EQ(rec.lasttext(), "Even number of columns required (x/y)");
    EXPECT_EQ(readbytes(path("odd.tps")), "<missing>");
    deletewindows([](QWidget *w) { return dynamic_cast<TprocrustesForm *>(w) != nullptr; });
}

TEST_F(ExchangeFilesTest, SaveAsRascWritesThreeFilesThatOpenAgain) {
    fill(2, 3);
    Tdialogrecorder rec;
    saveas(path("strat.dic"), "RASC (*.dic)");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(readbytes(path("strat.dic")).ends_with("LAST\r\n"));
    // Depths grow along each row (12, 15, 18), so the events come in column order, 1 2 3.
    EXPECT_EQ(readbytes(path("strat.dat")), "w1\r\n   1   2   3-999\r\nw2\r\n   1   2   3-999\r\nLAST\r\n");
    EXPECT_NE(readbytes(path("strat.dep")).find("0012.00,0015.00,0018.00\r\n"), std::string::npos);
    EXPECT_TRUE(form->dirty());

    marksaved(*form);
    open(path("strat.dat"));
    // 4 x 6 = 24: the last event of the last well has come back through the three files.
    EXPECT_EQ(form->sheet.cell(6, 4), "24");
    EXPECT_EQ(form->sheet.cell(namecol, 4), "w2");
}

TEST_F(ExchangeFilesTest, ARefusedRascExportLeavesNoneOfTheThreeFiles) {
    fill(2, 3);
    // Only the second well is bad. A writer that checked each well as it wrote it would already
    // have left w1 on disk.
    type(5, 4, "deep");
    Tdialogrecorder rec;
    saveas(path("strat"), "RASC (*.dic)");
    EXPECT_EQ(rec.lasttext(), "Not a number (well w2, event B)");
    for (const char *f : {"strat.dic", "strat.dat", "strat.dep"})
        EXPECT_EQ(readbytes(path(f)), "<missing>") << f;
}

// The data file strat.dat is not replaced by a RASC set of that name
// without a question.
TEST_F(ExchangeFilesTest, RascFilesThatExistAreConfirmedBeforeTheyAreReplaced) {
    writebytes(path("strat.dat"), "native data");
    fill(1, 2);
    Tdialogrecorder rec;
    rec.queueconfirm(Tanswer::no);
    saveas(path("strat.dic"), "RASC (*.dic)");
    // The question names strat.dat although the dialog was given strat.dic: the other files of the
    // set are checked too.
    EXPECT_EQ(rec.lasttext(), "strat.dat already exists. Do you want to replace it?");
    EXPECT_EQ(readbytes(path("strat.dat")), "native data");
    // Declining one file gives up the whole set, including those that would have replaced nothing.
    EXPECT_EQ(readbytes(path("strat.dic")), "<missing>");

    rec.queueconfirm(Tanswer::yes);
    saveas(path("strat.dic"), "RASC (*.dic)");
    EXPECT_EQ(readbytes(path("strat.dat")), "w1\r\n   1   2-999\r\nLAST\r\n");
}

} // namespace
