// The text import window: its choices, Import and Cancel, and what an import
// does to the main window's sheet, name, flags and history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <string>

#include "app/importfileUnit.h"
#include "app/mainUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "support/mainformfixture.h"
#include "support/testlocale.h"
#include "support/screenshot.h"

namespace {

class ImportWindowTest : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    std::string file(const char *name, const std::string &bytes) {
        const QString p = dir.filePath(QString::fromUtf8(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return p.toStdString();
    }
    TimportfileForm *window() { return form->findChild<TimportfileForm *>(); }
    QTemporaryDir dir;
};

TEST_F(ImportWindowTest, ShowsItsChoicesWithTheDefaultsChecked) {
    readtextfile(*form, file("a.txt", "x\n"));
    TimportfileForm *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Import text file");
    struct Tcase {
        QRadioButton *button;
        const char *text;
        bool checked;
    };
    const Tcase cases[] = {
        {w->norowRadio, "Only data cells", false},
        {w->rownameRadio, "Names, data", true},
        {w->rowsymRadio, "Symbols, names, data", false},
        {w->rowcolorRadio, "Colors, symbols, names, data", false},
        {w->nocolumnRadio, "Only data cells", false},
        {w->columnnameRadio, "Names, data", true},
        {w->columntypeRadio, "Types, names, data", false},
        {w->tabRadio, "Tab", true},
        {w->whitespaceRadio, "Whitespace", false},
        {w->commaRadio, "Comma", false},
        {w->semicolonRadio, "Semicolon", false},
    };
    for (const Tcase &c : cases) {
        ASSERT_NE(c.button, nullptr) << c.text;
        EXPECT_EQ(c.button->text(), c.text);
        EXPECT_EQ(c.button->isChecked(), c.checked) << c.text;
    }
    EXPECT_EQ(w->okButton->text(), "Import");
    EXPECT_EQ(w->cancelButton->text(), "Cancel");
    // The three groups are independent: a choice in one keeps the others.
    w->commaRadio->setChecked(true);
    EXPECT_TRUE(w->rownameRadio->isChecked());
    EXPECT_TRUE(w->columnnameRadio->isChecked());
    EXPECT_FALSE(w->isModal());
    w->close();
}

TEST_F(ImportWindowTest, EachSeparatorAndLayoutChoiceReachesTheSheet) {
    struct Tcase {
        const char *content;
        // The radio buttons by their names.
        const char *row;
        const char *column;
        const char *separator;
        int col, row0;
        const char *a, *b;
    };
    const Tcase cases[] = {
        {"n\tp q\nr\t1", "rownameRadio", "columnnameRadio",
         "tabRadio", 3, 2, "n", "p q"},
        {"1,,2", "norowRadio", "nocolumnRadio", "commaRadio", 4, 3,
         "1", ""},
        {"  1   2", "norowRadio", "nocolumnRadio",
         "whitespaceRadio", 4, 3, "1", "2"},
        {"-\tGroup\nn\tA\nStar\tx\t5", "rowsymRadio", "columntypeRadio",
         "tabRadio", 2, 1, "-", "Group"},
        {"Red Star s 1", "rowcolorRadio", "nocolumnRadio",
         "whitespaceRadio", 1, 3, "Red", "Star"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.content);
        readtextfile(*form, file("t.txt", c.content));
        TimportfileForm *w = window();
        ASSERT_NE(w, nullptr);
        for (const char *name : {c.row, c.column, c.separator}) {
            auto *button = w->findChild<QRadioButton *>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            button->setChecked(true);
        }
        w->okButton->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window(), nullptr) << "Import closes and frees the window";
        EXPECT_EQ(form->sheet.cell(c.col, c.row0), c.a);
        EXPECT_EQ(form->sheet.cell(c.col + 1, c.row0), c.b);
    }
}

// A script run holds the sheet as it writes into it: Import, which would
// put another table in its place under the run, is held too (its button
// disabled, a press refused with the hold's message) in a window opened
// before the run and in one opened during it, and works again once the run
// ends.
TEST_F(ImportWindowTest, ImportIsHeldWhileAScriptRunHoldsTheSheet) {
    type(4, 3, "run");
    const std::string path = file("t.txt", "Name\tX\nA\t1\n");
    for (const bool openedduringrun : {false, true}) {
        SCOPED_TRACE(openedduringrun ? "opened during the run" : "opened before the run");
        if (!openedduringrun)
            readtextfile(*form, path);
        form->beginrun();
        if (openedduringrun)
            readtextfile(*form, path);
        TimportfileForm *w = window();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->okButton->isEnabled());
        const std::size_t undos = form->live().history().size();
        Tdialogrecorder rec;
        w->okButtonClick();
        EXPECT_EQ(form->sheet.cell(4, 3), "run");
        EXPECT_EQ(form->live().history().size(), undos);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{sheetheldmessage});
        EXPECT_EQ(form->endrun(), nullptr);
        EXPECT_TRUE(w->okButton->isEnabled());
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    readtextfile(*form, path);
    window()->okButtonClick();
    EXPECT_EQ(form->sheet.cell(4, 3), "1") << "the import works again after the run";
}

// After an import the sheet belongs to no file: Save asks for a name instead
// of writing the table over the file opened before. Undo gives that file's
// document back, its name with it: Save then writes that file's own cells
// into it, never the table.
TEST_F(ImportWindowTest, AnImportedTableBelongsToNoFileUntilSaved) {
    const std::string iris = file("iris.dat", ":\t\t\t-\t\r\n\t\t\tLength\t\r\n\t\t\t5.1\t\r\n");
    QFile original(QString::fromStdString(iris));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    Tdialogrecorder rec;
    ASSERT_TRUE(form->openfile(iris)) << rec.lasttext();
    ASSERT_EQ(form->windowTitle(), "iris.dat");
    EXPECT_FALSE(form->openfile(file("table.txt", "Name\tX\nA\t1\n")));
    ASSERT_NE(window(), nullptr);
    window()->okButton->click();
    EXPECT_EQ(form->sheet.cell(4, 3), "1");
    EXPECT_EQ(form->windowTitle(), "Untitled");
    EXPECT_EQ(form->pathname(), "Untitled");

    Tfiledialogrecorder files; // the save dialog is cancelled
    form->MenuSaveClick();
    ASSERT_EQ(files.asked().size(), 1u) << "Save asks for a name";
    EXPECT_TRUE(files.asked()[0].save);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), bytes) << "iris.dat keeps its data";
    original.close();

    // Undo brings iris.dat's document back whole, its name and its saved
    // state with its cells; Save writes iris.dat's cells into iris.dat.
    form->undo();
    EXPECT_EQ(form->sheet.cell(4, 3), "5.1");
    EXPECT_EQ(form->windowTitle(), "iris.dat");
    EXPECT_EQ(form->pathname(), iris);
    EXPECT_FALSE(form->dirty()) << "iris.dat holds these cells";
    form->MenuSaveClick();
    EXPECT_EQ(files.asked().size(), 1u) << "iris.dat is saved without a dialog";
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray written = original.readAll();
    original.close();
    EXPECT_TRUE(written.contains("Length") && written.contains("5.1")) << "iris.dat keeps its data";
    EXPECT_FALSE(written.contains("\tX")) << "and never gets the table's";
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(ImportWindowTest, ImportIsAnUndoableChangeOfAnUntitledSheet) {
    type(4, 3, "before");
    marksaved(*form);
    const std::size_t undos = form->live().history().size();
    const std::string p = file("data.csv", "Name,X\nA,1.5\nB,2\n");
    Tdialogrecorder rec;
    EXPECT_FALSE(form->openfile(p));
    TimportfileForm *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(form->sheet.cell(4, 3), "before") << "nothing changes before Import";
    w->commaRadio->setChecked(true);
    w->okButton->click();
    EXPECT_EQ(form->sheet.rowcount(), 5);
    EXPECT_EQ(form->sheet.cell(4, colnamerow), "X");
    EXPECT_EQ(form->sheet.cell(namecol, 4), "B");
    EXPECT_EQ(form->sheet.cell(4, 3), "1.5");
    EXPECT_EQ(form->windowTitle(), "Untitled");
    EXPECT_EQ(form->pathname(), "Untitled");
    EXPECT_TRUE(form->dirty()) << "quitting must ask before the import is lost";
    EXPECT_EQ(form->live().history().size(), undos + 1);
    form->undo();
    EXPECT_EQ(form->sheet.cell(4, 3), "before");
    EXPECT_EQ(form->sheet.rowcount(), 102);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The window does not hold up the main window: what is typed into the sheet
// after the question before the open is asked about again at Import, so an
// import too large to keep an undo history (1,200 lines) never drops it
// unasked. Unchanged since the question, or saved since, nothing is asked.
TEST_F(ImportWindowTest, EditsMadeWhileTheWindowIsOpenAreAskedAboutAtImport) {
    std::string tall = "Name\tX\n";
    for (int i = 1; i <= 1200; ++i)
        tall += "s" + std::to_string(i) + "\t" + std::to_string(i) + "\n";
    const std::string p = file("tall.txt", tall);
    const char *question = "There are unsaved changes. Do you really want to open another file?";
    struct Tcase {
        const char *what;
        bool typed;      // a cell typed while the window is open
        bool saved;      // the sheet saved after that
        bool asked;      // Import asks again
        Tanswer answer;  // and is answered so
        bool imported;
    };
    const Tcase cases[] = {
        {"typed, kept", true, false, true, Tanswer::no, false},
        {"typed, dropped", true, false, true, Tanswer::yes, true},
        {"typed and saved", true, true, false, Tanswer::yes, true},
        {"nothing typed", false, false, false, Tanswer::yes, true},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        marksaved(*form);
        form->MenuNewClick();
        type(4, 3, "before");
        ASSERT_TRUE(form->dirty());
        Tdialogrecorder rec;
        rec.queueconfirm(Tanswer::yes); // the question before the open
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{p, 1});
        form->MenuOpenClick();
        TimportfileForm *w = window();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(rec.shown().size(), 1u);
        if (c.typed)
            type(5, 3, "typed");
        if (c.saved) {
            files.queue(Tfilechoice{dir.filePath("kept.dat").toStdString(), 1});
            form->MenuSaveAsClick();
            ASSERT_FALSE(form->dirty());
        }
        rec.clear();
        rec.queueconfirm(c.answer);
        w->okButton->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.asked) {
            ASSERT_EQ(rec.shown().size(), 1u);
            EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::confirm);
            EXPECT_EQ(rec.shown()[0].text, question);
        } else {
            EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        }
        if (c.imported) {
            EXPECT_EQ(form->sheet.rowcount(), 1203);
            EXPECT_EQ(form->sheet.cell(4, 1202), "1200");
            EXPECT_EQ(window(), nullptr);
        } else {
            EXPECT_EQ(form->sheet.cell(5, 3), "typed") << "the typed cell stays";
            EXPECT_EQ(form->sheet.rowcount(), 102);
            ASSERT_EQ(window(), w) << "the window stays open for a later Import";
            w->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The separator proposed for the file: the comma for a .csv, the semicolon
// where the lines show one; otherwise the choice the window holds.
TEST_F(ImportWindowTest, TheSeparatorTheFileShowsIsProposed) {
    struct Tcase {
        const char *name;
        const char *content;
        const char *checked;  // the radio button chosen when the window opens
        const char *cell;     // what data cell (4, 3) then holds after Import
    };
    const Tcase cases[] = {
        {"data.csv", "Name,X,Y\nA,1.5,2\n", "commaRadio", "1.5"},
        {"DATA.CSV", "Name,X\nA,1\n", "commaRadio", "1"},
        {"europe.csv", "Name;X;Y\nA;1,5;2\n", "semicolonRadio", "1,5"},
        {"europe.txt", "Name;X\nA;2,5\n\n", "semicolonRadio", "2,5"},
        {"plain.txt", "Name\tX\nA\t3\n", "tabRadio", "3"},
        {"mixed.csv", "Name;X\nA,1;2;3\n", "commaRadio", "1;2;3"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        readtextfile(*form, file(c.name, c.content));
        TimportfileForm *w = window();
        ASSERT_NE(w, nullptr);
        auto *button = w->findChild<QRadioButton *>(QString::fromLatin1(c.checked));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isChecked());
        if (std::string(c.name) == "europe.csv")
            keepscreenshot(*w, "importfile_semicolon.png");
        w->okButton->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(form->sheet.cell(4, 3), c.cell);
        EXPECT_EQ(form->sheet.cell(namecol, 3), "A");
    }
}

// R's write.csv and write.csv2 of mite samples whose notes hold line breaks
// (tests/sheet/gen_csv_fixtures.R), opened with File > Open: the window
// proposes the file's separator, and Import gives a row per sample with the
// notes whole and every count in its column.
TEST_F(ImportWindowTest, ACsvFileWithLineBreaksInAQuotedTextImportsARowPerRecord) {
    for (const char *name : {"mite_notes.csv", "mite_notes_csv2.csv"}) {
        SCOPED_TRACE(name);
        const std::string p = std::string(ZORV_SOURCE_DIR) + "/tests/sheet/data/csv/" + name;
        Tdialogrecorder rec;
        EXPECT_FALSE(form->openfile(p));
        TimportfileForm *w = window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->commaRadio->isChecked(), std::string(name) == "mite_notes.csv");
        EXPECT_EQ(w->semicolonRadio->isChecked(), std::string(name) != "mite_notes.csv");
        w->okButton->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_EQ(form->sheet.rowcount(), 9);
        EXPECT_EQ(form->sheet.cell(namecol, 4), "2");
        EXPECT_EQ(form->sheet.cell(8, 4), "2") << "Brachy";
        EXPECT_EQ(form->sheet.cell(9, 4), "wet moss\nby the pool");
        EXPECT_EQ(form->sheet.cell(namecol, 7), "5");
        EXPECT_EQ(form->sheet.cell(9, 7), "two\nline\nbreaks");
        EXPECT_EQ(form->sheet.cell(namecol, 8), "6");
        EXPECT_EQ(form->sheet.cell(8, 8), "19");
        EXPECT_EQ(form->sheet.cell(9, 8), "plain");
    }
}

// A cell's line breaks come back through the text export and the import as
// they were written: CR LF, LF and a lone CR, in names and in data cells.
TEST_F(ImportWindowTest, TheLineBreaksOfAQuotedTextComeBackAsWritten) {
    Tdialogrecorder rec;
    readtextfile(*form, file("breaks.txt", "\t\t\t-\t-\r\n"
                                           "\t\t\t\"p\rq\"\tB\r\n"
                                           "Black\tDot\t\"x\r\ny\"\t\"a\r\nb\"\t\"c\rd\"\r\n"
                                           "Black\tDot\t2\t\"e\nf\r\ng\"\t1\r\n"));
    TimportfileForm *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->rowcolorRadio->isChecked());
    EXPECT_TRUE(w->columntypeRadio->isChecked());
    w->okButton->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(form->sheet.cell(4, colnamerow), "p\rq");
    EXPECT_EQ(form->sheet.cell(namecol, 3), "x\r\ny");
    EXPECT_EQ(form->sheet.cell(4, 3), "a\r\nb");
    EXPECT_EQ(form->sheet.cell(5, 3), "c\rd");
    EXPECT_EQ(form->sheet.cell(4, 4), "e\nf\r\ng");
    EXPECT_EQ(form->sheet.cell(5, 4), "1");
}

TEST_F(ImportWindowTest, ATextTooLargeForTheSheetIsRefusedAndNothingChanges) {
    type(4, 3, "keep");
    // One line of 300 fields and 450,000 empty lines, as a binary file read
    // as text could give: 450,002 rows of 303 columns, 136,350,606 cells, more
    // than a sheet may have.
    std::string wide;
    for (int i = 0; i < 300; ++i)
        wide += "x ";
    wide += std::string(450000, '\n');
    const std::string p = file("wide.txt", wide);
    Tdialogrecorder rec;
    EXPECT_FALSE(form->openfile(p));
    TimportfileForm *w = window();
    ASSERT_NE(w, nullptr);
    w->whitespaceRadio->setChecked(true);
    w->okButton->click();
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_NE(rec.errors()[0].find("The text is too large to import"), std::string::npos) << rec.errors()[0];
    EXPECT_EQ(form->sheet.cell(4, 3), "keep");
    EXPECT_EQ(form->sheet.colcount(), 30);
}

TEST_F(ImportWindowTest, CancelLeavesTheSheetAndASecondFileReusesTheWindow) {
    type(4, 3, "keep");
    readtextfile(*form, file("one.txt", "1\n"));
    TimportfileForm *w = window();
    ASSERT_NE(w, nullptr);
    w->commaRadio->setChecked(true);
    readtextfile(*form, file("two.txt", "a\nb\nc\n"));
    EXPECT_EQ(window(), w);
    EXPECT_EQ(w->filename, dir.filePath("two.txt").toStdString());
    EXPECT_EQ(w->slist, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(w->commaRadio->isChecked()) << "the choices stay while the window is open";
    w->cancelButton->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(form->sheet.cell(4, 3), "keep");
}

TEST_F(ImportWindowTest, TheLinesAreReadWhenTheWindowOpensInEitherEncoding) {
    // Windows-1252 "Größe" and a UTF-8 file with its byte-order mark, in a
    // locale whose code page is Windows-1252.
    Testlocale guard("C");
    readtextfile(*form, file("ansi.txt", "Gr\xF6\xDF" "e\r\n"));
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->slist, (std::vector<std::string>{"Größe"}));
    readtextfile(*form, file("utf8.txt", "\xEF\xBB\xBFµm\n"));
    EXPECT_EQ(window()->slist, (std::vector<std::string>{"µm"}));
    window()->close();
}

// The window finds the file's encoding, shows it with what did not fit, and
// reads the file again in another chosen. The byte fixtures: UTF-8 and
// UTF-16 by their definitions, "Имя" in Windows-1251 as Python 3's
// "Имя".encode("cp1251") gives it. Before, the UTF-8 file with one Latin-1
// byte came in as "Ã„sche", the UTF-16 ones as letters between NULs and the
// Windows-1251 one as "Èìÿ", and nothing was said.
TEST_F(ImportWindowTest, TheEncodingIsFoundShownAndMayBeChosen) {
    using namespace std::string_literals;
    const struct {
        const char *name;
        std::string bytes;
        const char *encoding; // shown in the combo box
        std::vector<std::string> lines;
        const char *note;
    } cases[] = {
        {"appended.txt", "Art\tOrt\r\n\xC3\x84sche\tK\xC3\xB6ln\r\nForelle\tM\xFCnchen\r\n", "UTF-8",
         {"Art\tOrt", "Äsche\tKöln", "Forelle\tMünchen"},
         "Read as UTF-8. 1 byte was not UTF-8, read as Windows-1252 (Western)."},
        {"unicode.txt", "\xFF\xFE" "A\0\t\0\xB0\0\r\0\n\0" "1\0\t\0" "2\0\r\0\n\0"s, "UTF-16 LE",
         {"A\t°", "1\t2"}, "Read as UTF-16 LE, as its byte-order mark says."},
        {"unicodebe.txt", "\xFE\xFF\0A\0\t\0\xB0\0\r\0\n"s, "UTF-16 BE", {"A\t°"},
         "Read as UTF-16 BE, as its byte-order mark says."},
        {"ansi.txt", "Gr\xF6\xDF" "e\r\n", "Windows-1252 (Western)", {"Größe"}, "Read as Windows-1252 (Western)."},
        {"odd.txt", "\xFF\xFE" "A\0B"s, "UTF-16 LE", {"A\uFFFD"},
         "Read as UTF-16 LE, as its byte-order mark says. 1 byte is not UTF-16 LE, shown as \uFFFD."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Testlocale guard("C"); // whose code page is Windows-1252
        readtextfile(*form, file(c.name, c.bytes));
        TimportfileForm *w = window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->encodingCombo->currentText().toStdString(), c.encoding);
        EXPECT_EQ(w->encodingNote->text().toStdString(), c.note);
        EXPECT_EQ(w->slist, c.lines);
    }
    // A Windows-1251 file, read as Windows-1252 in the C locale, then
    // chosen as Windows-1251: read again, and imported so.
    const std::string cyrillic = file("cyrillic.txt", "\xC8\xEC\xFF\t\xC4\xEB\xE8\xED\xE0\r\nx\t1\r\n");
    {
        Testlocale guard("C");
        readtextfile(*form, cyrillic);
    }
    TimportfileForm *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->slist[0], "Èìÿ\tÄëèíà");
    const int index = w->encodingCombo->findText(QStringLiteral("Windows-1251 (Cyrillic)"));
    ASSERT_GE(index, 0);
    w->encodingCombo->setCurrentIndex(index);
    emit w->encodingCombo->activated(index);
    EXPECT_EQ(w->slist[0], "Имя\tДлина");
    EXPECT_EQ(w->encodingNote->text().toStdString(), "Read as Windows-1251 (Cyrillic).");
    w->okButton->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->sheet.cell(namecol, 2), "Имя");
    EXPECT_EQ(form->sheet.cell(4, 2), "Длина");

    // Under a Russian user's locale the same file is read in Windows-1251
    // at once.
    {
        Testlocale guard("ru_RU.UTF-8");
        readtextfile(*form, cyrillic);
    }
    w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->encodingCombo->currentText().toStdString(), "Windows-1251 (Cyrillic)");
    EXPECT_EQ(w->slist[0], "Имя\tДлина");
    keepscreenshot(*w, "importfile_encoding.png");
    w->close();
}

// A file written by R's write.csv, opened by a German user: its "3.215"
// reads two ways under de_DE, but the file's "1.25" and "0.5" say that its
// point is the decimal mark. The window says so for the separator and
// layout chosen (a Tab separator leaves the lines whole, no numbers in
// data cells) and Import reads the cells so; in the C locale nothing reads
// two ways and nothing is said. Before, the note was not there and the
// cells were imported as "3.215", which every analysis refused.
TEST_F(ImportWindowTest, NumbersThatReadTwoWaysAreReadWithTheFilesOwnMarkAndSaidSo) {
    const struct {
        const char *locale;
        const char *note;
        const char *mass, *rate; // the first data row as imported
    } cases[] = {
        {"de_DE.UTF-8",
         "2 numbers such as \"3.215\" read with \".\" as the decimal mark, as the file's other numbers write it.",
         "3.2150", "1.25"},
        {"C", "", "3.215", "1.25"},
    };
    const std::string path = file("r.csv", "\"\",\"mass\",\"rate\"\n\"1\",3.215,1.25\n\"2\",0.5,12.500\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        Testlocale guard(c.locale);
        readtextfile(*form, path);
        TimportfileForm *w = window();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->markNote, nullptr);
        EXPECT_TRUE(w->commaRadio->isChecked());
        EXPECT_EQ(w->markNote->text().toStdString(), c.note);
        EXPECT_EQ(w->markNote->isVisibleTo(w), *c.note != '\0');
        w->tabRadio->setChecked(true);
        EXPECT_EQ(w->markNote->text().toStdString(), "");
        EXPECT_FALSE(w->markNote->isVisibleTo(w));
        w->commaRadio->setChecked(true);
        EXPECT_EQ(w->markNote->text().toStdString(), c.note);
        if (*c.note != '\0')
            keepscreenshot(*w, "importfile_decimalmark.png");
        w->okButton->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(form->sheet.cell(firstdatacol, firstdatarow), c.mass);
        EXPECT_EQ(form->sheet.cell(firstdatacol + 1, firstdatarow), c.rate);
        EXPECT_EQ(form->sheet.cell(firstdatacol + 1, firstdatarow + 1), *c.note ? "12.5000" : "12.500");
    }
}

} // namespace
