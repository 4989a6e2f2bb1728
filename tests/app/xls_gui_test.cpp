// Excel and RTF exchange on the main window: File > Open of an .xls with the
// settings dialog answered by the test, Save as Excel and Rich text, the
// size limit, failures and which saves leave the sheet unsaved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>

#include "app/importfileUnit.h"
#include "app/importsettingsUnit.h"
#include "app/mainUnit.h"
#include "app/sheetgrid.h"
#include "app/windowregistry.h"
#include "sheet/filedispatch.h"
#include "sheet/sheetdisplay.h"
#include "sheet/xlsfile.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "support/wholefile.h"
#include "platform/numformat.h"
#include "platform/readfile.h"
#include "support/mainformfixture.h"

namespace {

// Counts the times a dialog is shown, and cancels it at once (it is hidden),
// so that a question that should not come holds nothing up.
class Tshowcounter : public QObject {
  public:
    explicit Tshowcounter(QWidget *w) : w_(w) { w->installEventFilter(this); }
    ~Tshowcounter() override { w_->removeEventFilter(this); }
    int shown = 0;

  protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (o == w_ && e->type() == QEvent::Show) {
            ++shown;
            QTimer::singleShot(0, w_, [w = w_] { w->hide(); });
        }
        return QObject::eventFilter(o, e);
    }

  private:
    QWidget *w_;
};

class XlsFileTest : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        createstartupwindows();
        settings = qobject_cast<TimportsettingsForm *>(startupwindow(Tstartupwindow::importsettings));
        ASSERT_NE(settings, nullptr);
    }
    void TearDown() override {
        setsavefault(nullptr);
        deletewindows([](QWidget *w) { return qobject_cast<TimportfileForm *>(w) != nullptr; });
        destroystartupwindows();
        MainFormFixture::TearDown();
    }

    std::string path(const char *name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
    std::string fixture(const char *name, const char *from = "tests/sheet/data/xls/") {
        const std::string to = path(name);
        QFile::remove(QString::fromStdString(to));
        EXPECT_TRUE(QFile::copy(QString::fromStdString(std::string(ZORV_SOURCE_DIR) + "/" + from + name),
                                QString::fromStdString(to)));
        return to;
    }
    static bool exists(const std::string &p) { return QFileInfo::exists(QString::fromStdString(p)); }

    // Answers the settings dialog once it is shown modally: `choose` sets the
    // radio buttons, then OK (or Cancel) is pressed.
    void answer(std::function<void(TimportsettingsForm &)> choose, bool ok = true) {
        QTimer::singleShot(0, [this, choose, ok] {
            ASSERT_EQ(QApplication::activeModalWidget(), settings);
            EXPECT_EQ(settings->windowTitle(), "Excel import: what the spreadsheet holds");
            if (choose)
                choose(*settings);
            (ok ? settings->okButton : settings->cancelButton)->click();
        });
    }
    static void fulllayout(TimportsettingsForm &s) {
        s.rowcolorRadio->setChecked(true);
        s.columntypeRadio->setChecked(true);
    }

    // The index of a Save as type, read from the dialog's filters.
    int savetype(const char *description) {
        Tfiledialogrecorder files;
        form->MenuSaveAsClick(); // cancelled
        const auto &filters = files.asked().at(0).request.filters;
        for (std::size_t i = 0; i < filters.size(); ++i)
            if (filters[i].description == description)
                return static_cast<int>(i) + 1;
        ADD_FAILURE() << description;
        return 0;
    }
    void saveas(const std::string &name, const char *type) {
        const int index = savetype(type);
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{name, index});
        form->MenuSaveAsClick();
    }

    QTemporaryDir dir;
    TimportsettingsForm *settings = nullptr;
};

TEST_F(XlsFileTest, OpenWithTheFullLayoutThenSaveAsExcelAndRichText) {
    const std::string file = fixture("layout.xls");
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{file, 4});
    answer(fulllayout);
    form->MenuOpenClick();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_FALSE(settings->isVisible());
    // Read, but not the sheet's file: Save asks for a native file rather than
    // replace the spreadsheet.
    EXPECT_EQ(form->windowTitle(), "Untitled");
    EXPECT_EQ(form->pathname(), "Untitled");
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(form->sheet.cell(colorcol, 3), "Red");
    EXPECT_EQ(form->sheet.cell(symbolcol, 3), "Square");
    EXPECT_EQ(form->sheet.cell(namecol, 4), "b");
    EXPECT_EQ(form->sheet.cell(colorcol, 4), "Black") << "normalised after reading";
    EXPECT_EQ(form->sheet.cell(5, typerow), "Group");
    EXPECT_EQ(form->sheet.cell(4, colnamerow), "len");
    EXPECT_EQ(form->sheet.cell(4, 4), "2.5");

    // Save as Excel: written, while the sheet stays untitled and unsaved, as
    // an export holds only part of what the native file keeps.
    // The sheet holds the workbook's rows (3 and 4 for data): typed into one.
    ASSERT_EQ(form->sheet.rowcount(), 5);
    type(7, 4, "new");
    ASSERT_TRUE(form->dirty());
    saveas(path("out.dat"), "Excel (*.xls)");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(exists(path("out.xls")));
    EXPECT_EQ(form->windowTitle(), "Untitled");
    EXPECT_EQ(form->pathname(), "Untitled");
    EXPECT_TRUE(form->dirty());

    saveas(path("out"), "Rich text (*.rtf)");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    std::string rtf;
    ASSERT_TRUE(readwholefile(path("out.rtf"), rtf));
    EXPECT_TRUE(rtf.starts_with("{\\rtf1"));
    EXPECT_NE(rtf.find("new\\cell"), std::string::npos);
    EXPECT_EQ(rtf.find("Red"), std::string::npos);
    EXPECT_EQ(form->windowTitle(), "Untitled");
    EXPECT_TRUE(form->dirty());

    saveas(path("out"), "Text (*.txt)");
    EXPECT_TRUE(form->dirty());
    saveas(path("out"), "ZORV (*.dat)");
    EXPECT_FALSE(form->dirty()) << "the native file holds the whole sheet";

    // The export reads back with the full layout.
    const Tsheet saved = form->sheet;
    answer(fulllayout);
    ASSERT_TRUE(form->openfile(path("out.xls"))) << rec.lasttext();
    for (int c = 1; c < saved.colcount(); ++c)
        for (int r = 1; r < saved.rowcount(); ++r)
            ASSERT_EQ(form->sheet.cell(c, r), saved.cell(c, r)) << c << ", " << r;
}

// The program's own export comes back whole with the choices the dialog
// proposes for it (OK without touching it); the next workbook of another
// layout gets the user's own choice again.
TEST_F(XlsFileTest, TheOwnExportComesBackWholeWithTheProposedChoices) {
    Tdialogrecorder rec;
    draftof(*form)->setcell(colorcol, 3, "Red");
    draftof(*form)->setcell(symbolcol, 3, "Square");
    draftof(*form)->setcell(colorcol, 5, "Blue");
    draftof(*form)->setcell(symbolcol, 4, "Star");
    draftof(*form)->setcell(namecol, 3, "first");
    draftof(*form)->setcell(namecol, 4, "second");
    draftof(*form)->setcell(4, typerow, "Group");
    draftof(*form)->setcell(6, typerow, "Ordinal");
    draftof(*form)->setcell(4, colnamerow, "site");
    draftof(*form)->setcell(5, colnamerow, "SL");
    for (int r = 3; r <= 6; ++r) {
        draftof(*form)->setcell(4, r, r % 2 ? "a" : "b");
        draftof(*form)->setcell(5, r, floattostr(r * 1.25));
        draftof(*form)->setcell(6, r, std::to_string(r));
    }
    saveas(path("own"), "Excel (*.xls)");
    ASSERT_TRUE(exists(path("own.xls"))) << rec.lasttext();
    const Tsheet saved = form->sheet;
    ASSERT_TRUE(settings->rownameRadio->isChecked());
    ASSERT_TRUE(settings->columnnameRadio->isChecked());

    answer(nullptr);
    ASSERT_TRUE(form->openfile(path("own.xls"))) << rec.lasttext();
    EXPECT_TRUE(settings->rowcolorRadio->isChecked());
    EXPECT_TRUE(settings->columntypeRadio->isChecked());
    // The rows the workbook holds, down to the last data row (6), not the
    // emptied sheet's padding.
    ASSERT_EQ(form->sheet.rowcount(), 7);
    ASSERT_EQ(form->sheet.colcount(), saved.colcount());
    for (int c = 1; c < saved.colcount(); ++c)
        for (int r = 1; r < form->sheet.rowcount(); ++r)
            ASSERT_EQ(form->sheet.cell(c, r), saved.cell(c, r)) << c << ", " << r;

    answer(nullptr);
    ASSERT_TRUE(form->openfile(fixture("mixed.xls"))) << rec.lasttext();
    EXPECT_TRUE(settings->rownameRadio->isChecked());
    EXPECT_TRUE(settings->columnnameRadio->isChecked());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// The program's own .xls and text exports of a sheet whose row names have a
// title (as the first field of an imported header leaves one), with String
// and Group columns, a last column named and typed without values and a
// last row named without values, come back through their imports with the
// choices proposed for them (OK and Import without touching them) as the
// sheet was.
TEST_F(XlsFileTest, OwnExportsWithATitleOverTheRowNamesComeBackWithTheProposedChoices) {
    Tdialogrecorder rec;
    draftof(*form)->setcell(namecol, colnamerow, "name");
    draftof(*form)->setcell(4, typerow, "String");
    draftof(*form)->setcell(4, colnamerow, "taxon");
    draftof(*form)->setcell(5, typerow, "Group");
    draftof(*form)->setcell(5, colnamerow, "site");
    draftof(*form)->setcell(6, colnamerow, "length");
    draftof(*form)->setcell(7, typerow, "String");
    draftof(*form)->setcell(7, colnamerow, "note");
    const char *const taxa[] = {"Abies alba", "Picea", "0042"};
    for (int r = 3; r <= 5; ++r) {
        draftof(*form)->setcell(colorcol, r, r == 4 ? "Red" : "Blue");
        draftof(*form)->setcell(namecol, r, "s" + std::to_string(r - 2));
        draftof(*form)->setcell(4, r, taxa[r - 3]);
        draftof(*form)->setcell(5, r, r % 2 ? "a" : "b");
        draftof(*form)->setcell(6, r, floattostr(r * 1.25));
    }
    draftof(*form)->setcell(namecol, 7, "spare");
    const Tsheet saved = form->sheet;
    const auto samesheet = [&saved](const Tsheet &s) {
        for (int c = 1; c <= 7; ++c)
            for (int r = 1; r <= 7; ++r)
                if (c != colorcol || r != typerow) {
                    ASSERT_EQ(s.cell(c, r), saved.cell(c, r)) << c << ", " << r;
                }
    };

    saveas(path("titled"), "Excel (*.xls)");
    ASSERT_TRUE(exists(path("titled.xls"))) << rec.lasttext();
    answer(nullptr);
    ASSERT_TRUE(form->openfile(path("titled.xls"))) << rec.lasttext();
    EXPECT_TRUE(settings->rowcolorRadio->isChecked());
    EXPECT_TRUE(settings->columntypeRadio->isChecked());
    samesheet(form->sheet);

    saveas(path("titled"), "Text (*.txt)");
    EXPECT_FALSE(form->openfile(path("titled.txt")));
    auto *import = form->findChild<TimportfileForm *>();
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->rowcolorRadio->isChecked());
    EXPECT_TRUE(import->columntypeRadio->isChecked());
    EXPECT_TRUE(import->tabRadio->isChecked());
    import->okButton->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    samesheet(form->sheet);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// The workbook is read from the disk once, within the bound of a data file,
// and the spreadsheet library parses the bytes that were read: another
// program that replaces the file while the layout is asked for, with a file
// larger than the bound, changes nothing of what is read, and nothing of
// that file is read. A file that grows past the bound while it is read is
// refused with the bound's message, and no layout is asked for.
TEST_F(XlsFileTest, TheWorkbookIsReadOnceWithinItsBoundAndItsBytesAreWhatIsParsed) {
    Tdialogrecorder rec;
    const std::string file = fixture("mixed.xls");
    std::string other;
    ASSERT_TRUE(readwholefile(fixture("layout.xls"), other));
    const auto size = static_cast<std::size_t>(QFileInfo(QString::fromStdString(file)).size());
    const auto replace = [&file](const std::string &bytes, std::size_t padding) {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.write(QByteArray(static_cast<qsizetype>(padding), '\0'));
    };
    setmaxopenbytes(size + 1024);
    answer([&](TimportsettingsForm &) { replace(other, size + 4096); });
    const bool opened = form->openfile(file);
    setmaxopenbytes(0);
    ASSERT_TRUE(opened) << rec.lasttext();
    // mixed.xls's cells from the name column and row on (the defaults).
    EXPECT_EQ(form->sheet.cell(namecol, colnamerow), "-0.5");
    EXPECT_EQ(form->sheet.cell(4, colnamerow), "1E-300");
    EXPECT_EQ(form->sheet.cell(4, 3), "25 \xC2\xB0" "C");
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();

    type(4, 3, "keep");
    const std::string grown = fixture("mixed.xls");
    setmaxopenbytes(size + 1024);
    setwholereadhook([&](long call, std::size_t) {
        if (call == 1)
            std::ofstream(grown, std::ios::binary | std::ios::app) << std::string(2048, '\0');
    });
    Tshowcounter asked(settings);
    const std::string message = toolargemessage(size + 2048, datafilebound());
    EXPECT_FALSE(form->openfile(grown));
    setwholereadhook(nullptr);
    setmaxopenbytes(0);
    EXPECT_EQ(asked.shown, 0);
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors()[0], message);
    EXPECT_EQ(form->sheet.cell(4, 3), "keep");
}

// A sheet opened from a native file is padded out to the emptied sheet's
// rows and columns. Its .xls and text exports hold the data area only, so
// that each comes back through its import with the choices proposed for it
// (OK, or Import, without touching them) as the sheet it was.
TEST_F(XlsFileTest, ExportsOfAnOpenedFileComeBackWithTheProposedChoices) {
    const std::string native = path("iris.dat");
    {
        QFile f(QString::fromStdString(native));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(":\t\t\t-\t-\tGroup\t\r\n"
                "\t\t\tLength\tWidth\tSpecies\t\r\n"
                "Red\tSquare\t0042\t5.1\t3.5\tsetosa\t\r\n"
                "Blue\tDot\t1e3\t4.9\t3\tsetosa\t\r\n"
                "Black\tStar\tc\t7\t3.2\tversicolor\t\r\n");
    }
    Tdialogrecorder rec;
    ASSERT_TRUE(form->openfile(native)) << rec.lasttext();
    const Tsheet opened = form->sheet;
    ASSERT_GT(opened.rowcount(), 6) << "padded with empty rows";
    ASSERT_GT(opened.colcount(), 7) << "padded with empty columns";
    // Each import makes the rows the file holds (a row per line, per
    // worksheet row): the cells down to the last data row are the sheet's,
    // and every data cell after them is empty. The corner cell holds the native file's
    // mark, no cell of the data.
    ASSERT_EQ(opened.cell(colorcol, typerow), ":");
    const auto samesheet = [&opened](const Tsheet &s) {
        ASSERT_EQ(s.colcount(), opened.colcount());
        ASSERT_GE(s.rowcount(), 6);
        for (int c = 1; c < opened.colcount(); ++c) {
            for (int r = 1; r < 6; ++r)
                if (c != colorcol || r != typerow) {
                    ASSERT_EQ(s.cell(c, r), opened.cell(c, r)) << c << ", " << r;
                }
            for (int r = 6; c >= firstdatacol && r < s.rowcount(); ++r)
                ASSERT_EQ(s.cell(c, r), "") << c << ", " << r;
        }
    };

    saveas(path("iris"), "Excel (*.xls)");
    ASSERT_TRUE(exists(path("iris.xls"))) << rec.lasttext();
    answer(nullptr);
    ASSERT_TRUE(form->openfile(path("iris.xls"))) << rec.lasttext();
    EXPECT_TRUE(settings->rowcolorRadio->isChecked());
    EXPECT_TRUE(settings->columntypeRadio->isChecked());
    samesheet(form->sheet);

    saveas(path("iris"), "Text (*.txt)");
    std::string text;
    ASSERT_TRUE(readwholefile(path("iris.txt"), text));
    EXPECT_EQ(text, "\xEF\xBB\xBF\t\t\t-\t-\tGroup\r\n"
                    "\t\t\tLength\tWidth\tSpecies\r\n"
                    "Red\tSquare\t0042\t5.1\t3.5\tsetosa\r\n"
                    "Blue\tDot\t1e3\t4.9\t3\tsetosa\r\n"
                    "Black\tStar\tc\t7\t3.2\tversicolor\r\n");
    EXPECT_FALSE(form->openfile(path("iris.txt")));
    auto *import = form->findChild<TimportfileForm *>();
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->rowcolorRadio->isChecked());
    EXPECT_TRUE(import->columntypeRadio->isChecked());
    EXPECT_TRUE(import->tabRadio->isChecked());
    import->okButton->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    samesheet(form->sheet);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();

    // A table of another layout gets the window's own choice.
    {
        QFile f(dir.filePath(QStringLiteral("table.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Name\tX\r\na\t1\r\n");
    }
    EXPECT_FALSE(form->openfile(path("table.txt")));
    import = form->findChild<TimportfileForm *>();
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->rownameRadio->isChecked());
    EXPECT_TRUE(import->columnnameRadio->isChecked());
    import->close();
}

// A text longer than an .xls cell written here holds is cut in the file,
// and the user is told which; the file is written all the same.
TEST_F(XlsFileTest, SaveAsExcelSaysWhichTextWasCut) {
    type(namecol, 3, "core 7");
    type(4, colnamerow, "note");
    type(4, 3, std::string(9000, 'n').c_str());
    type(5, 3, "2.5");
    Tdialogrecorder rec;
    saveas(path("notes"), "Excel (*.xls)");
    ASSERT_TRUE(exists(path("notes.xls")));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.lasttext(), "1 text longer than 8192 characters was cut to 8192 in the .xls file (row core 7, column note)");
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(XlsFileTest, TwoImportsReuseTheChoicesOfTheFirst) {
    const std::string file = fixture("mixed.xls");
    Tdialogrecorder rec;
    answer([](TimportsettingsForm &s) {
        s.norowRadio->setChecked(true);
        s.nocolumnRadio->setChecked(true);
    });
    ASSERT_TRUE(form->openfile(file)) << rec.lasttext();
    EXPECT_EQ(form->sheet.cell(4, 3), "-0.5");
    EXPECT_EQ(form->sheet.cell(namecol, 3), "1") << "the reset sheet's names stay";
    EXPECT_EQ(form->sheet.cell(4, colnamerow), "A");

    answer(nullptr); // OK without touching the dialog
    ASSERT_TRUE(form->openfile(file)) << rec.lasttext();
    EXPECT_TRUE(settings->norowRadio->isChecked());
    EXPECT_TRUE(settings->nocolumnRadio->isChecked());
    EXPECT_EQ(form->sheet.cell(4, 3), "-0.5");
    EXPECT_EQ(form->sheet.cell(7, 6), "1234567");
}

// Cancel cancels: the text import is not offered the workbook (its Import
// would lay the file's binary bytes into the sheet), and the sheet, its file
// and its saved state stay as they were.
TEST_F(XlsFileTest, CancelLeavesTheSheetAndOpensNothingElse) {
    const std::string file = fixture("mixed.xls");
    type(4, 3, "keep");
    const bool dirty = form->dirty();
    const std::size_t steps = form->live().history().size();
    Tdialogrecorder rec;
    answer(nullptr, false);
    EXPECT_FALSE(form->openfile(file));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(form->sheet.cell(4, 3), "keep");
    EXPECT_EQ(form->windowTitle(), "Untitled");
    EXPECT_EQ(form->pathname(), "Untitled");
    EXPECT_EQ(form->dirty(), dirty);
    EXPECT_EQ(form->live().history().size(), steps);
    EXPECT_EQ(form->findChild<TimportfileForm *>(), nullptr) << "no text import of the workbook";
}

TEST_F(XlsFileTest, AFileTheReaderRefusesIsReportedAndLeavesTheSheet) {
    // The damaged files found by fuzzing that made the Excel library read
    // outside its buffers are refused before it sees them, and before the
    // layout of a spreadsheet that is not there is asked for. A workbook (it
    // begins with the workbook's signature) gets its message only: the text
    // import would lay its binary bytes into the sheet. A file that is no
    // workbook but only named like one may be a table of text, and goes on to
    // the text import. A file of no bytes at all is said to be empty and goes
    // nowhere (the text import would replace the sheet with an empty table).
    const struct {
        const char *folder, *name;
        bool workbook;
        bool empty = false;
    } files[] = {
        {"tests/sheet/data/malformed/", "text.xls", false},
        {"tests/sheet/data/malformed/", "empty.xls", false, true},
        {"tests/sheet/data/malformed/", "truncated_8.xls", true},
        {"tests/sheet/data/malformed/", "truncated_1024.xls", true},
        {"tests/sheet/data/malformed/", "truncated_2816.xls", true},
        {"fuzz/corpus/fuzz_readxlsfile/", "xls-stack-overread.xls", true},
        {"fuzz/corpus/fuzz_readxlsfile/", "xls-heap-overread.xls", true},
        {"fuzz/corpus/fuzz_readxlsfile/", "xls-dimensions-upside-down.xls", true},
    };
    type(4, 3, "keep");
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const std::string file = fixture(f.name, f.folder);
        const std::size_t undos = form->live().history().size();
        Tdialogrecorder rec;
        Tshowcounter asked(settings);
        EXPECT_FALSE(form->openfile(file));
        EXPECT_EQ(asked.shown, 0) << "no question before the message";
        ASSERT_EQ(rec.errors().size(), 1u);
        if (f.empty)
            EXPECT_EQ(rec.errors()[0], "The file is empty");
        else
            EXPECT_TRUE(rec.errors()[0].starts_with("Could not read Excel file: ")) << rec.errors()[0];
        EXPECT_EQ(form->sheet.cell(4, 3), "keep");
        EXPECT_EQ(form->windowTitle(), "Untitled");
        EXPECT_TRUE(form->dirty());
        EXPECT_EQ(form->live().history().size(), undos);
        auto *import = form->findChild<TimportfileForm *>();
        if (f.workbook || f.empty) {
            EXPECT_TRUE(!import || !import->isVisible()) << "a damaged workbook goes to no text import";
        } else {
            ASSERT_NE(import, nullptr);
            EXPECT_TRUE(import->isVisible());
            EXPECT_EQ(import->filename, file);
        }
        if (import)
            import->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The program goes on: a good file opens.
    Tdialogrecorder rec;
    answer(nullptr);
    EXPECT_TRUE(form->openfile(fixture("mixed.xls"))) << rec.lasttext();
}

// The Excel library reads only by a file's name, so it is given a private
// copy of the bytes read; when that copy cannot be made (no room for it, no
// file descriptor left), the file is reported unread with the system's
// reason, whether the copy fails for the check before the layout question or
// for the read after it, and the sheet, its file name and history stay.
TEST_F(XlsFileTest, APrivateCopyThatCannotBeMadeIsReportedAndLeavesTheSheet) {
    const struct {
        const char *name;
        int failingcopy; // which copy fails, from 1
        bool asked;      // whether the layout question came first
    } cases[] = {
        {"the copy for the check", 1, false},
        {"the copy for the read", 2, true},
    };
    type(4, 3, "keep");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = fixture("mixed.xls");
        const std::size_t undos = form->live().history().size();
        int copies = 0;
        Tprivatefile::setfault([&] { return ++copies == c.failingcopy ? ENOSPC : 0; });
        Tdialogrecorder rec;
        Tshowcounter asked(settings);
        if (c.asked)
            answer(nullptr);
        const bool opened = form->openfile(file);
        Tprivatefile::setfault(nullptr);
        EXPECT_FALSE(opened);
        EXPECT_EQ(asked.shown, c.asked ? 1 : 0);
        ASSERT_EQ(rec.errors().size(), 1u);
        EXPECT_EQ(rec.errors()[0], "Could not read Excel file: it could not be read (No space left on device).");
        EXPECT_EQ(form->sheet.cell(4, 3), "keep");
        EXPECT_EQ(form->windowTitle(), "Untitled");
        EXPECT_EQ(form->pathname(), "Untitled");
        EXPECT_TRUE(form->dirty());
        EXPECT_EQ(form->live().history().size(), undos);
        const auto *import = form->findChild<TimportfileForm *>();
        EXPECT_TRUE(!import || !import->isVisible()) << "a workbook goes to no text import";
    }
    // The program goes on: with the copy made, the file opens.
    Tdialogrecorder rec;
    answer(nullptr);
    EXPECT_TRUE(form->openfile(fixture("mixed.xls"))) << rec.lasttext();
}

TEST_F(XlsFileTest, ASheetTooLargeForTheFormatIsRefusedBeforeAnyFileExists) {
    struct Tcase {
        const char *name;
        int rows, cols; // grid rows and columns from the type row and the colour column on
        bool fits;
    };
    const Tcase cases[] = {
        {"rows.xls", xlsmaxrows, emptysheetcols - 1, true},
        {"rows1.xls", xlsmaxrows + 1, emptysheetcols - 1, false},
        {"cols.xls", emptysheetrows - 1, xlsmaxcols, true},
        {"cols1.xls", emptysheetrows - 1, xlsmaxcols + 1, false},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        draftof(*form)->setrowcount(c.rows + 1);
        draftof(*form)->setcolcount(c.cols + 1);
        draftof(*form)->setcell(c.cols, c.rows, "corner");
        nameas(*form, "Untitled");
        form->live().markchanged();
        Tdialogrecorder rec;
        saveas(path(c.name), "Excel (*.xls)");
        EXPECT_EQ(exists(path(c.name)), c.fits);
        if (c.fits) {
            EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
            EXPECT_EQ(form->windowTitle(), "Untitled") << "an export is not the sheet's file";
        } else {
            ASSERT_EQ(rec.shown().size(), 1u);
            EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::message);
            EXPECT_EQ(rec.lasttext(), "The sheet is too large for an .xls file (at most 65536 rows and 256 columns)");
            EXPECT_EQ(form->windowTitle(), "Untitled");
        }
        EXPECT_TRUE(form->dirty());
        initializesheet(*draftof(*form));
    }
}

// A failed write is reported, leaves the old file, and Save as keeps the
// window's title: the RTF writer no longer claims success.
TEST_F(XlsFileTest, AFailedWriteKeepsTheOldFileAndTheTitle) {
    for (const char *kind : {"Rich text (*.rtf)", "Excel (*.xls)"}) {
        SCOPED_TRACE(kind);
        const std::string ext = std::string(kind).find("rtf") != std::string::npos ? ".rtf" : ".xls";
        const std::string target = path(("old" + ext).c_str());
        {
            QFile f(QString::fromStdString(target));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old content");
        }
        type(4, 3, "x");
        Tdialogrecorder rec;
        setsavefault([](const std::string &) { return std::optional<std::string>("No space left on device"); });
        saveas(target, kind);
        setsavefault(nullptr);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_NE(rec.lasttext().find("No space left on device"), std::string::npos) << rec.lasttext();
        std::string bytes;
        ASSERT_TRUE(readwholefile(target, bytes));
        EXPECT_EQ(bytes, "old content");
        EXPECT_EQ(form->windowTitle(), "Untitled");
        EXPECT_TRUE(form->dirty());
    }
}

} // namespace

// Cancel leaves every choice as the dialog showed it: the user's own, and
// the layout proposed for the program's own export, which the next workbook
// of another layout still exchanges for the user's choice.
TEST_F(XlsFileTest, CancelLeavesEveryChoiceAsItWas) {
    Tdialogrecorder rec;
    answer([](TimportsettingsForm &s) { s.rowsymRadio->setChecked(true); });
    ASSERT_TRUE(form->openfile(fixture("mixed.xls"))) << rec.lasttext();
    ASSERT_TRUE(settings->rowsymRadio->isChecked());
    ASSERT_TRUE(settings->columnnameRadio->isChecked());

    answer(
        [](TimportsettingsForm &s) {
            s.norowRadio->setChecked(true);
            s.columntypeRadio->setChecked(true);
        },
        false);
    EXPECT_FALSE(form->openfile(fixture("mixed.xls")));
    EXPECT_TRUE(settings->rowsymRadio->isChecked());
    EXPECT_TRUE(settings->columnnameRadio->isChecked());

    // The own export: the proposal is shown, changed and cancelled.
    draftof(*form)->setcell(4, 3, "1");
    saveas(path("own"), "Excel (*.xls)");
    answer(
        [](TimportsettingsForm &s) {
            s.nocolumnRadio->setChecked(true);
            s.rownameRadio->setChecked(true);
        },
        false);
    EXPECT_FALSE(form->openfile(path("own.xls")));
    EXPECT_TRUE(settings->rowcolorRadio->isChecked());
    EXPECT_TRUE(settings->columntypeRadio->isChecked());
    answer(nullptr);
    ASSERT_TRUE(form->openfile(fixture("mixed.xls"))) << rec.lasttext();
    EXPECT_TRUE(settings->rowsymRadio->isChecked()) << "the user's own choice again";
    EXPECT_TRUE(settings->columnnameRadio->isChecked());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// A sheet of 8 data rows comes back through the program's own imports with
// 8 data rows, from the .xls export as from the text export: not with the
// empty rows an emptied sheet pads with.
TEST_F(XlsFileTest, EightRowsExportedComeBackAsEightRows) {
    Tdialogrecorder rec;
    draftof(*form)->setcell(4, colnamerow, "x");
    for (int k = 0; k < 8; ++k)
        draftof(*form)->setcell(4, firstdatarow + k, std::to_string(k + 1));
    saveas(path("eight"), "Excel (*.xls)");
    answer(nullptr);
    ASSERT_TRUE(form->openfile(path("eight.xls"))) << rec.lasttext();
    EXPECT_EQ(form->sheet.rowcount(), firstdatarow + 8);
    EXPECT_EQ(form->sheet.cell(4, firstdatarow + 7), "8");
    EXPECT_EQ(form->sheet.cell(namecol, firstdatarow + 7), "8");

    saveas(path("eight"), "Text (*.txt)");
    EXPECT_FALSE(form->openfile(path("eight.txt")));
    auto *import = form->findChild<TimportfileForm *>();
    ASSERT_NE(import, nullptr);
    import->okButton->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->sheet.rowcount(), firstdatarow + 8);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// Save as Text or Excel writes the cells: the parts of the document only the
// native file keeps are named in one sentence after the save, only those the
// document has; a document without them hears nothing.
TEST_F(XlsFileTest, ExportsSayWhichPartsOfTheDocumentTheyLeaveOut) {
    Tdialogrecorder rec;
    draftof(*form)->setcell(4, 3, "1.5");
    draftof(*form)->setcell(5, 3, "2");
    saveas(path("plain"), "Excel (*.xls)");
    saveas(path("plain"), "Text (*.txt)");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    form->decimalCombo->setCurrentIndex(2); // 1 decimal
    form->MainGrid->setColumnWidth(5 - 1, 140);
    ASSERT_TRUE(form->setlandmarklinks({{1, 2}}));
    saveas(path("parts"), "Excel (*.xls)");
    ASSERT_TRUE(exists(path("parts.xls")));
    saveas(path("parts"), "Text (*.txt)");
    ASSERT_TRUE(exists(path("parts.txt")));
    std::vector<std::string> messages;
    for (const auto &shown : rec.shown())
        if (shown.kind == Trecordingdialogs::Kind::message)
            messages.push_back(shown.text);
    EXPECT_EQ(messages,
              (std::vector<std::string>{"The Excel file does not keep the decimals shown, the landmark links or the "
                                        "column widths: only a ZORV file (.dat) keeps them.",
                                        "The text file does not keep the decimals shown, the landmark links or the "
                                        "column widths: only a ZORV file (.dat) keeps them."}));
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(form->dirty()) << "an export saves nothing of the document";
}

// The Excel import, as every document that comes in, brings its own symbol
// images and decimals: none, so that the next Save writes none of the
// document before into the workbook's native file.
TEST_F(XlsFileTest, TheImportCarriesNoImagesOrDecimalsOver) {
    Tdialogrecorder rec;
    draftof(*form)->setcell(4, 3, "1");
    saveas(path("book"), "Excel (*.xls)");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(path("symbol.png"))));
    ASSERT_TRUE(form->changedocumentpart([&] { return form->loadsymbitmap(5, path("symbol.png")); }));
    form->decimalCombo->setCurrentIndex(4);
    marksaved(*form);
    answer(nullptr);
    ASSERT_TRUE(form->openfile(path("book.xls"))) << rec.lasttext();
    EXPECT_TRUE(form->symbitmapnames[5].empty());
    EXPECT_EQ(form->decimalCombo->currentIndex(), 0);
    saveas(path("book"), "ZORV (*.dat)");
    std::string saved;
    ASSERT_TRUE(readwholefile(path("book.dat"), saved));
    EXPECT_EQ(saved.find("<image"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("<decimals>"), std::string::npos) << saved;
}
