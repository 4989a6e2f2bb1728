// The File menu on the main window: opening, New, Save and Save as, with the
// file dialogs answered from a queue and files in a temporary folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/importfileUnit.h"
#include "app/mainUnit.h"
#include "sheet/filedispatch.h"
#include "sheet/sheetdisplay.h"
#include "sheet/textfile.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/sanitizer.h"
#include "support/filefixture.h"

#if defined(ZORV_ADDRESS_SANITIZER)
// The bytes the sanitizer's allocator has mapped: it keeps freed memory in
// quarantine, so this follows the peak of what a step allocated.
extern "C" std::size_t __sanitizer_get_heap_size();
#endif

namespace {

class FileMenuTest : public FileFixture {
  protected:
    void TearDown() override {
        setsavefault(nullptr);
        setsavesyncfault(nullptr);
        setwholereadhook(nullptr);
        FileFixture::TearDown();
    }

    // What a failed command must leave alone.
    struct Tstate {
        std::string caption, path, a1;
        bool dirty;
        std::size_t undos;
        int rows;
    };
    Tstate state() const {
        return {form->windowTitle().toStdString(), form->pathname(), form->sheet.cell(4, 3), form->dirty(),
                form->live().history().size(), form->sheet.rowcount()};
    }
    static void expectsame(const Tstate &a, const Tstate &b) {
        EXPECT_EQ(a.caption, b.caption);
        EXPECT_EQ(a.path, b.path);
        EXPECT_EQ(a.a1, b.a1);
        EXPECT_EQ(a.dirty, b.dirty);
        EXPECT_EQ(a.undos, b.undos);
        EXPECT_EQ(a.rows, b.rows);
    }

    // Runs a menu item as the user picks it.
    void menu(const char *name) {
        auto *action = form->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_TRUE(action && action->isEnabled()) << name;
        action->trigger();
    }
};

TEST_F(FileMenuTest, SaveOfAnUntitledSheetRunsSaveAsAndOpenReadsItBack) {
    type(4, 3, "12.5");
    type(5, 4, "Größe");
    type(namecol, 3, "Tree 1");
    form->decimalCombo->setCurrentIndex(3); // 2 decimals
    form->landmarkpolygons = {{1, 2, 3}};
    ASSERT_TRUE(form->dirty());

    Tfiledialogrecorder files;
    Tdialogrecorder rec;
    // result.txt with the type "ZORV": the type's extension wins.
    files.queue(Tfilechoice{path("result.txt"), 1});
    form->MenuSaveClick();
    ASSERT_EQ(files.asked().size(), 1u);
    const Tfilerequest &asked = files.asked()[0].request;
    EXPECT_TRUE(files.asked()[0].save);
    EXPECT_EQ(asked.filename, "Untitled");
    ASSERT_EQ(asked.filters.size(), 9u) << "only the types that can be written";
    const char *const offered[] = {"ZORV (*.dat)",  "Text (*.txt)",  "Excel (*.xls)",     "Nexus (*.nex)", "TPS (*.tps)",
                                   "NTSYS (*.nts)", "FASTA (*.fas)", "Rich text (*.rtf)", "RASC (*.dic)"};
    for (std::size_t i = 0; i < asked.filters.size(); ++i)
        EXPECT_EQ(asked.filters[i].description, offered[i]) << i;
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(readbytes(path("result.txt")), "<missing>");
    const std::string saved = readbytes(path("result.dat"));
    EXPECT_TRUE(saved.starts_with(":\t")) << saved.substr(0, 20);
    EXPECT_EQ(form->windowTitle(), "result.dat");
    EXPECT_EQ(form->pathname(), path("result.dat"));
    EXPECT_EQ(form->savedir, dir.path().toStdString());
    EXPECT_FALSE(form->dirty());

    // Back to an empty sheet and other settings, then open the file again.
    form->MenuNewClick();
    form->decimalCombo->setCurrentIndex(0);
    form->landmarkpolygons.clear();
    ASSERT_EQ(form->sheet.cell(4, 3), "");
    rec.queueconfirm(Tanswer::yes); // New left the sheet unsaved
    files.queue(Tfilechoice{path("result.dat"), 1});
    const std::size_t undos = form->live().history().size();
    form->MenuOpenClick();
    EXPECT_EQ(form->sheet.cell(4, 3), "12.5");
    EXPECT_EQ(form->sheet.cell(5, 4), "Größe");
    EXPECT_EQ(form->sheet.cell(namecol, 3), "Tree 1");
    EXPECT_EQ(form->decimalCombo->currentIndex(), 3);
    EXPECT_EQ(form->landmarkpolygons, (std::vector<std::vector<int>>{{1, 2, 3}}));
    EXPECT_EQ(form->windowTitle(), "result.dat");
    EXPECT_EQ(form->pathname(), path("result.dat"));
    EXPECT_EQ(form->opendir, dir.path().toStdString());
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(form->live().history().size(), undos + 1) << "the loaded sheet joins the history";
    EXPECT_EQ(model().data(at(4, 3)).toString(), "12.50") << "the view shows the new sheet";

    // Saving again writes the same bytes.
    type(4, 3, "12.5");
    form->MenuSaveClick();
    EXPECT_EQ(readbytes(path("result.dat")), saved);
    EXPECT_EQ(files.asked().size(), 2u) << "a named sheet is saved without a dialog";
}

// Undo and Redo change cells, never the file the sheet is saved to within
// one document. Open A, edit, Save as B, Undo, Redo, Save: the sheet is B's
// all along, and A keeps its own data. Cells a step brings back that the
// file does not hold count as unsaved.
TEST_F(FileMenuTest, UndoAndRedoNeverMoveTheSheetToAnotherFile) {
    writebytes(path("a.dat"), ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\tfrom a\t\r\n");
    const std::string a = readbytes(path("a.dat"));
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{path("a.dat"), 1});
    menu("MenuOpen");
    ASSERT_EQ(form->windowTitle().toStdString(), "a.dat");
    type(5, 3, "edited");
    files.queue(Tfilechoice{path("b.dat"), 1});
    menu("MenuSaveAs");
    ASSERT_EQ(form->windowTitle().toStdString(), "b.dat");
    ASSERT_FALSE(form->dirty());
    const auto onb = [&](const char *step) {
        EXPECT_EQ(form->windowTitle().toStdString(), "b.dat") << step;
        EXPECT_EQ(form->pathname(), path("b.dat")) << step;
    };

    menu("MenuItemUndo");
    EXPECT_EQ(form->sheet.cell(5, 3), "") << "the cell comes back";
    onb("after Undo");
    EXPECT_TRUE(form->dirty()) << "the sheet no longer matches b.dat";
    menu("MenuItemRedo");
    EXPECT_EQ(form->sheet.cell(5, 3), "edited");
    onb("after Redo");
    EXPECT_FALSE(form->dirty()) << "b.dat holds these cells";
    menu("MenuItemUndo");
    menu("MenuSave");
    EXPECT_EQ(files.asked().size(), 2u) << "b.dat is saved without a dialog";
    EXPECT_EQ(readbytes(path("a.dat")), a) << "a.dat keeps its own data";
    EXPECT_EQ(readbytes(path("b.dat")).find("edited"), std::string::npos) << "b.dat holds the sheet shown";
    EXPECT_FALSE(form->dirty());

    // A step to the state b.dat holds counts as saved; one away from it as
    // unsaved.
    type(5, 3, "again");
    menu("MenuItemUndo");
    EXPECT_FALSE(form->dirty()) << "b.dat holds the sheet shown";
    menu("MenuItemRedo");
    EXPECT_TRUE(form->dirty());

    // Back past the open to the start-up sheet, another document: it is
    // untitled, never b.dat's; New's untitled sheet stays untitled through
    // Undo.
    while (form->live().historypos() > 0)
        menu("MenuItemUndo");
    EXPECT_EQ(form->windowTitle().toStdString(), "Untitled");
    rec.queueconfirm(Tanswer::yes); // the typed value is given up
    menu("MenuNew");
    menu("MenuItemUndo");
    EXPECT_EQ(form->windowTitle().toStdString(), "Untitled");
    menu("MenuSave"); // asks, and is cancelled
    ASSERT_EQ(files.asked().size(), 3u);
    EXPECT_TRUE(files.asked()[2].save);
    EXPECT_EQ(readbytes(path("a.dat")), a);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// Open A, edit, Save, then Undo or Redo: the sheet differs from A.dat, so
// quitting, opening another file and New each ask before it is lost; the
// file stays A.dat, which Save writes without a dialog.
TEST_F(FileMenuTest, UndoOrRedoAfterASaveLeavesTheSheetUnsaved) {
    struct Troad {
        const char *what;
        const char *question;
        std::function<void()> command;
    };
    const Troad roads[] = {
        {"quit", "There are unsaved changes. Do you really want to quit?", [&] { EXPECT_FALSE(form->close()); }},
        {"File > Open", "There are unsaved changes. Do you really want to open another file?",
         [&] { menu("MenuOpen"); }},
        {"File > New", "There are unsaved changes. Do you really want to delete all?", [&] { menu("MenuNew"); }},
    };
    for (const char *step : {"MenuItemUndo", "MenuItemRedo"})
        for (const Troad &road : roads) {
            SCOPED_TRACE(std::string(step) + ", then " + road.what);
            Tdialogrecorder rec;
            Tfiledialogrecorder files;
            writebytes(path("a.dat"), ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\t1\t\r\n");
            marksaved(*form);
            files.queue(Tfilechoice{path("a.dat"), 1});
            menu("MenuOpen");
            ASSERT_EQ(form->windowTitle().toStdString(), "a.dat");
            type(4, 3, "2");
            menu("MenuSave");
            ASSERT_FALSE(form->dirty());
            if (std::string(step) == "MenuItemRedo") {
                menu("MenuItemUndo");
                menu("MenuSave"); // A.dat holds 1 again
                ASSERT_FALSE(form->dirty());
            }
            const std::string saved = readbytes(path("a.dat"));
            menu(step);
            EXPECT_EQ(form->sheet.cell(4, 3), std::string(step) == "MenuItemUndo" ? "1" : "2");
            EXPECT_TRUE(form->dirty());
            EXPECT_EQ(form->windowTitle().toStdString(), "a.dat");

            rec.queueconfirm(Tanswer::no);
            road.command();
            ASSERT_EQ(rec.shown().size(), 1u);
            EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::confirm);
            EXPECT_EQ(rec.shown()[0].text, road.question);
            EXPECT_EQ(files.asked().size(), 1u) << "No: nothing else happens";
            EXPECT_EQ(form->sheet.cell(4, 3), std::string(step) == "MenuItemUndo" ? "1" : "2");

            menu("MenuSave");
            EXPECT_EQ(files.asked().size(), 1u) << "A.dat is saved without a dialog";
            EXPECT_NE(readbytes(path("a.dat")), saved);
            EXPECT_FALSE(form->dirty());
        }
}

// Enter answers a question with its default button: on every question that
// would throw unsaved work away, that is No (it was Yes, and Enter threw a
// day's sheet away).
TEST_F(FileMenuTest, QuestionsThatDiscardWorkKeepItByDefault) {
    struct Tdefaults : Tdialogrecorder {
        std::vector<bool> defaults;
        Tanswer confirm(const std::string &text, bool defaultyes) override {
            defaults.push_back(defaultyes);
            return Tdialogrecorder::confirm(text, defaultyes);
        }
    };
    const std::function<void()> commands[] = {[&] { EXPECT_FALSE(form->close()); }, [&] { menu("MenuOpen"); },
                                              [&] { menu("MenuNew"); }};
    for (const auto &command : commands) {
        Tdefaults rec;
        Tfiledialogrecorder files;
        type(4, 3, "2");
        ASSERT_TRUE(form->dirty());
        rec.queueconfirm(Tanswer::no);
        command();
        ASSERT_EQ(rec.defaults.size(), 1u);
        EXPECT_FALSE(rec.defaults[0]) << rec.lasttext();
        EXPECT_EQ(form->sheet.cell(4, 3), "2");
    }
}

// Opening is an undo step, so that a sheet replaced unsaved can be had back,
// and the cells an Undo or Redo brings back across the open come back with
// their own document's file and saved state. Open B, edit, open A, Undo:
// B's edited cells under b.dat, unsaved, and Save writes them into b.dat;
// Redo: A's cells under a.dat, as that file holds them. No file ever gets
// another document's cells.
TEST_F(FileMenuTest, UndoAndRedoAcrossAnOpenBringBackEachDocumentsFile) {
    writebytes(path("a.dat"), ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\tfrom a\t\r\n");
    writebytes(path("b.dat"), ":\t\t\t-\t\r\n\t\t\tB\t\r\n\t\t\tfrom b\t\r\n");
    const std::string a = readbytes(path("a.dat"));
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{path("b.dat"), 1});
    menu("MenuOpen");
    ASSERT_EQ(form->windowTitle().toStdString(), "b.dat");
    type(4, 3, "edited b");
    rec.queueconfirm(Tanswer::yes); // the edit is given up
    files.queue(Tfilechoice{path("a.dat"), 1});
    menu("MenuOpen");
    ASSERT_EQ(form->windowTitle().toStdString(), "a.dat");
    ASSERT_EQ(form->sheet.cell(4, 3), "from a");
    ASSERT_FALSE(form->dirty());

    const std::size_t asked = files.asked().size();
    const auto holds = [&](const char *step, const char *a1, const char *file, bool dirty) {
        SCOPED_TRACE(step);
        EXPECT_EQ(form->sheet.cell(4, 3), a1);
        EXPECT_EQ(form->windowTitle().toStdString(), file);
        EXPECT_EQ(form->pathname(), path(file));
        EXPECT_EQ(form->dirty(), dirty);
    };
    menu("MenuItemUndo");
    holds("Undo across the open", "edited b", "b.dat", true);
    menu("MenuSave");
    EXPECT_EQ(files.asked().size(), asked) << "b.dat is its own file: saved without a dialog";
    EXPECT_NE(readbytes(path("b.dat")).find("edited b"), std::string::npos);
    EXPECT_EQ(readbytes(path("a.dat")), a);
    EXPECT_FALSE(form->dirty());
    menu("MenuItemRedo");
    holds("Redo across the open", "from a", "a.dat", false);
    EXPECT_EQ(readbytes(path("b.dat")).find("from a"), std::string::npos);

    // Saved under a new name, the document is that file's in all its
    // states; an Undo across the open leaves it for B's, whose file it does
    // not touch.
    files.queue(Tfilechoice{path("c.dat"), 1});
    menu("MenuSaveAs");
    ASSERT_EQ(form->windowTitle().toStdString(), "c.dat");
    const std::string c = readbytes(path("c.dat"));
    menu("MenuItemUndo");
    holds("Undo after Save as", "edited b", "b.dat", false);
    EXPECT_EQ(readbytes(path("c.dat")), c);
    EXPECT_EQ(readbytes(path("b.dat")).find("from a"), std::string::npos);
    menu("MenuItemRedo");
    holds("Redo after Save as", "from a", "c.dat", false);
    EXPECT_EQ(readbytes(path("a.dat")), a);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// A data file cut short opens with a warning, as an unsaved sheet of no
// file, so Save asks for a name instead of overwriting the whole file with
// the rows that survived. The writer ends every line with CR LF, so a file
// whose last line lacks its LF was cut too, even right after the CR.
TEST_F(FileMenuTest, AFileCutShortOpensUnsavedWithoutItsNameAndSaveAsks) {
    const std::string whole = ":\t\t\t-\t-\t\r\n\t\t\tA\tB\t\r\nRed\tDot\tr1\t1\t2\t\r\nRed\tDot\tr2\t3\t4\t\r\n"
                              "Red\tDot\tr3\t5\tversicolor\t\r\nRed\tDot\tr4\t6\tvirginica\t\r\n";
    struct Tcut {
        const char *what;
        std::string bytes;
        const char *message;
        const char *cell54; // what was read of row 3's second value
    };
    const Tcut cuts[] = {
        {"in the middle of a row", whole.substr(0, whole.find("sicolor")),
         "The file ends in the middle of row 3 and may be incomplete", "ver"},
        {"between the last CR and its LF", whole.substr(0, whole.size() - 1),
         "The file ends in the middle of row 4 and may be incomplete", "versicolor"},
        {"after the last row's TAB", whole.substr(0, whole.size() - 2),
         "The file ends in the middle of row 4 and may be incomplete", "versicolor"},
        {"in a keyword line", whole + "<decimals>2",
         "The file ends in the middle of row 4 and may be incomplete", "versicolor"},
    };
    for (const Tcut &c : cuts) {
        SCOPED_TRACE(c.what);
        writebytes(path("cut.dat"), c.bytes);
        marksaved(*form);
        Tdialogrecorder rec;
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{path("cut.dat"), 1});
        form->MenuOpenClick();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::message);
        EXPECT_EQ(rec.shown()[0].text, c.message);
        EXPECT_EQ(form->sheet.cell(5, 5), c.cell54) << "what was read is shown";
        EXPECT_TRUE(form->dirty());
        EXPECT_EQ(form->windowTitle(), "Untitled");

        form->MenuSaveClick(); // the dialog is cancelled: nothing is written
        ASSERT_EQ(files.asked().size(), 2u);
        EXPECT_TRUE(files.asked()[1].save);
        EXPECT_EQ(readbytes(path("cut.dat")), c.bytes);
    }

    // The whole file still opens as before, silently and saved; so does one
    // whose lines end in LF alone, as a text editor may leave it.
    for (const std::string &bytes : {whole, std::string(":\t\t\t-\t\n\t\t\tA\t\n\t\t\t1\t\n")}) {
        Tdialogrecorder rec;
        marksaved(*form);
        writebytes(path("whole.dat"), bytes);
        ASSERT_TRUE(form->openfile(path("whole.dat")));
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_FALSE(form->dirty());
        EXPECT_EQ(form->pathname(), path("whole.dat"));
    }
}

TEST_F(FileMenuTest, SaveWritesTheNativeFormatWhateverTheExtension) {
    nameas(*form, path("a.txt"));
    type(4, 3, "7");
    ASSERT_TRUE(form->dirty());
    Tdialogrecorder rec;
    form->MenuSaveClick();
    EXPECT_TRUE(readbytes(path("a.txt")).starts_with(":\t"));
    EXPECT_FALSE(form->dirty());
}

// The text export is UTF-8 with its byte-order mark whatever the sheet
// holds: before, a sheet whose characters all fit Windows-1252 ("°", "µ")
// was written in it (B0, B5), which R and data.table read wrongly, and any
// other in UTF-8, so that the file's encoding changed with its content.
TEST_F(FileMenuTest, SaveAsTextWritesThePlainTextInUtf8) {
    const struct {
        const char *name; // of column A
        std::string bytes;
    } cases[] = {
        // The data area only: not the empty rows and columns of the grid.
        {"A", "\xEF\xBB\xBF\t\t\t-\r\n\t\t\tA\r\nBlack\tDot\t1\t7\r\n"},
        {"T °C µm", "\xEF\xBB\xBF\t\t\t-\r\n\t\t\tT \xC2\xB0" "C \xC2\xB5m\r\nBlack\tDot\t1\t7\r\n"},
        {"Длина", "\xEF\xBB\xBF\t\t\t-\r\n\t\t\t\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0\r\nBlack\tDot\t1\t7\r\n"},
    };
    int k = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        type(4, 2, c.name);
        type(4, 3, "7");
        Tfiledialogrecorder files;
        Tdialogrecorder rec;
        const std::string name = "plain" + std::to_string(++k);
        files.queue(Tfilechoice{path((name + ".dat").c_str()), 2});
        form->MenuSaveAsClick();
        EXPECT_EQ(readbytes(path((name + ".txt").c_str())), c.bytes);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_EQ(form->windowTitle(), "Untitled") << "an export is not the sheet's file";
    }
}

// After Save as to any export format, File > Save writes the sheet's own
// native file (or asks for one) and leaves the exported file as it was.
struct Texportcase {
    const char *description;
    int filterindex; // the type's place among the dialog's filters
    const char *extension;
    std::vector<const char *> written;
};

void PrintTo(const Texportcase &c, std::ostream *os) { *os << c.description; }

class SaveAfterExport : public FileFixture, public ::testing::WithParamInterface<Texportcase> {
  protected:
    std::vector<std::string> exported(const std::string &base) {
        std::vector<std::string> bytes;
        for (const char *e : GetParam().written)
            bytes.push_back(readbytes(path((base + e).c_str())));
        return bytes;
    }
};

TEST_P(SaveAfterExport, SaveWritesTheNativeFileNeverTheExport) {
    const Texportcase &c = GetParam();
    // One character a cell, numbers all: states every format can write.
    type(4, 3, "1");
    type(5, 3, "2");
    type(4, 4, "3");
    type(5, 4, "4");
    selectcells(4, 3, 5, 4);
    Tdialogrecorder rec;
    Tfiledialogrecorder files;

    // An untitled sheet stays untitled: Save asks for a name.
    files.queue(Tfilechoice{path((std::string("first") + c.extension).c_str()), c.filterindex});
    form->MenuSaveAsClick();
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::vector<std::string> first = exported("first");
    for (const std::string &b : first)
        ASSERT_NE(b, "<missing>");
    EXPECT_EQ(form->windowTitle(), "Untitled");
    EXPECT_TRUE(form->dirty());
    form->MenuSaveClick(); // the dialog is cancelled
    ASSERT_EQ(files.asked().size(), 2u);
    EXPECT_TRUE(files.asked()[1].save);
    EXPECT_EQ(exported("first"), first);

    // A sheet with a native file keeps it: Save writes there, asking nothing.
    files.queue(Tfilechoice{path("native.dat"), 1});
    form->MenuSaveAsClick();
    ASSERT_EQ(form->pathname(), path("native.dat"));
    files.queue(Tfilechoice{path((std::string("second") + c.extension).c_str()), c.filterindex});
    form->MenuSaveAsClick();
    const std::vector<std::string> second = exported("second");
    EXPECT_EQ(form->windowTitle(), "native.dat");
    EXPECT_EQ(form->pathname(), path("native.dat"));
    type(4, 4, "edited");
    form->MenuSaveClick();
    EXPECT_EQ(files.asked().size(), 4u) << "Save asks for no name";
    EXPECT_EQ(exported("second"), second);
    EXPECT_EQ(exported("first"), first);
    EXPECT_NE(readbytes(path("native.dat")).find("edited"), std::string::npos);
    EXPECT_FALSE(form->dirty());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SaveAfterExport,
    ::testing::Values(Texportcase{"Text", 2, ".txt", {".txt"}}, Texportcase{"Excel", 3, ".xls", {".xls"}},
                      Texportcase{"Nexus", 4, ".nex", {".nex"}}, Texportcase{"TPS", 5, ".tps", {".tps"}},
                      Texportcase{"NTSYS", 6, ".nts", {".nts"}}, Texportcase{"FASTA", 7, ".fas", {".fas"}},
                      Texportcase{"RTF", 8, ".rtf", {".rtf"}},
                      Texportcase{"RASC", 9, "", {".dic", ".dat", ".dep"}}),
    [](const auto &info) { return std::string(info.param.description); });

TEST_F(FileMenuTest, AForcedExtensionThatHitsAnExistingFileIsConfirmedFirst) {
    writebytes(path("result.dat"), "old content");
    type(4, 3, "1");
    const Tstate before = state();
    Tfiledialogrecorder files;
    Tdialogrecorder rec;
    files.queue(Tfilechoice{path("result.txt"), 1});
    rec.queueconfirm(Tanswer::no);
    form->MenuSaveAsClick();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::confirm);
    EXPECT_EQ(rec.shown()[0].text, "result.dat already exists. Do you want to replace it?");
    EXPECT_EQ(readbytes(path("result.dat")), "old content");
    expectsame(state(), before);

    files.queue(Tfilechoice{path("result.txt"), 1});
    rec.queueconfirm(Tanswer::yes);
    form->MenuSaveAsClick();
    EXPECT_TRUE(readbytes(path("result.dat")).starts_with(":\t"));
    EXPECT_EQ(form->windowTitle(), "result.dat");

    // The name the dialog already confirmed is not asked about again.
    rec.clear();
    files.queue(Tfilechoice{path("result.dat"), 1});
    form->MenuSaveAsClick();
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(FileMenuTest, AFailedWriteKeepsTheOldFileTheNameAndTheFlags) {
    // A folder that cannot hold files (the parent is a plain file): root can
    // write anywhere else.
    writebytes(path("plain"), "x");
    type(4, 3, "5");
    Tfiledialogrecorder files;
    Tdialogrecorder rec;
    {
        const Tstate before = state();
        files.queue(Tfilechoice{path("plain") + "/sub.dat", 1});
        form->MenuSaveAsClick();
        ASSERT_EQ(rec.shown().size(), 1u);
        // A failed write is an error, with the error's icon.
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::error);
        EXPECT_TRUE(rec.shown()[0].text.starts_with("Cannot create file")) << rec.shown()[0].text;
        expectsame(state(), before);
    }
    // A disk that fails while the new file is written: the old file stays
    // byte for byte.
    files.queue(Tfilechoice{path("keep.dat"), 1});
    form->MenuSaveAsClick();
    const std::string old = readbytes(path("keep.dat"));
    ASSERT_TRUE(old.starts_with(":\t"));
    type(4, 3, "6");
    rec.clear();
    setsavefault([](const std::string &) { return std::optional<std::string>("No space left on device"); });
    const Tstate before = state();
    form->MenuSaveClick();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_NE(rec.shown()[0].text.find("No space left on device"), std::string::npos);
    EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::error);
    EXPECT_EQ(readbytes(path("keep.dat")), old);
    expectsame(state(), before);
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left behind";
    setsavefault(nullptr);

    // A disk that fills up while the file is written, for each way the
    // sheet is written (the native file in pieces, an export whole): the
    // box names the full disk with the error's icon (it had the information
    // icon), and the old file stays.
    struct Tway {
        const char *what;
        std::string file;
        std::function<void()> save;
    };
    const Tway ways[] = {
        {"File > Save", path("keep.dat"), [this] { form->MenuSaveClick(); }},
        {"a text export", path("keep.txt"), [&] {
             files.queue(Tfilechoice{path("keep.txt"), 2});
             form->MenuSaveAsClick();
         }},
    };
    for (const Tway &w : ways) {
        SCOPED_TRACE(w.what);
        writebytes(w.file, "old file");
        const std::string kept = readbytes(w.file);
        setsavewritefault([](const std::string &, std::size_t &) { return ENOSPC; });
        rec.clear();
        w.save();
        setsavewritefault(nullptr);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::error);
        EXPECT_NE(rec.shown()[0].text.find("The disk is full (" + std::string(std::strerror(ENOSPC)) + ")"),
                  std::string::npos)
            << rec.shown()[0].text;
        EXPECT_EQ(readbytes(w.file), kept);
    }
}

// A disk that fails to sync the new file's data (EIO from fdatasync) or the
// folder after the rename: File > Save says so and the sheet stays unsaved
// under its name; a failed data sync keeps the old file byte for byte.
// Before, the failed sync went unheeded and the save was reported done.
TEST_F(FileMenuTest, ASaveWhoseSyncFailsIsNotSaved) {
    type(4, 3, "5");
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{path("synced.dat"), 1});
    form->MenuSaveAsClick();
    const std::string old = readbytes(path("synced.dat"));
    ASSERT_TRUE(old.starts_with(":\t"));
    for (const Tsavesync step : {Tsavesync::datasync, Tsavesync::foldersync}) {
        SCOPED_TRACE(static_cast<int>(step));
        type(4, 3, step == Tsavesync::datasync ? "6" : "7");
        setsavesyncfault([step](Tsavesync s, const std::string &) { return s == step ? EIO : 0; });
        Tdialogrecorder rec;
        const Tstate before = state();
        ASSERT_TRUE(before.dirty);
        form->MenuSaveClick();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, "Cannot create file \"" + path("synced.dat") + "\". " + std::strerror(EIO));
        expectsame(state(), before);
        if (step == Tsavesync::datasync) {
            EXPECT_EQ(readbytes(path("synced.dat")), old);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
    }
    // The disk well again: saved.
    setsavesyncfault(nullptr);
    form->MenuSaveClick();
    EXPECT_FALSE(form->dirty());
}

// What is not a regular file is refused at once, before it is opened (a
// FIFO would make opening wait for a writer for ever), and so is a file
// larger than any sheet; nothing changes.
TEST_F(FileMenuTest, AFileThatCannotBeOpenedChangesNothing) {
    type(4, 3, "keep");
    const Tstate before = state();
    const std::string fifo = path("fifo.dat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        std::ofstream large(path("large.dat"), std::ios::binary);
        large << ":\t\t\t-\ta\r\n" << std::string(2000, 'x') << "\r\n";
    }
    setmaxopenbytes(1000);
    const struct {
        const char *what;
        std::string path, error;
    } cases[] = {
        {"a missing file", path("missing.dat"),
         "Could not open file " + path("missing.dat") + ": No such file or directory"},
        {"a folder", dir.path().toStdString(), "Could not open file " + dir.path().toStdString() + ": it is a folder"},
        {"a FIFO", fifo, "Could not open file " + fifo + ": it is not a regular file (a FIFO)"},
        {"a device", "/dev/zero", "Could not open file /dev/zero: it is a device"},
        {"a file larger than any sheet", path("large.dat"),
         "This file holds 2011 bytes, more than the 1000 bytes a data file may have."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Tdialogrecorder rec;
        // Should the FIFO be opened after all, a writer lets it go after a
        // few seconds, so that the test fails instead of waiting for ever.
        std::promise<void> finished;
        std::thread writer([&fifo, done = finished.get_future()] {
            if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
                return;
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(form->openfile(c.path));
        const auto took = std::chrono::steady_clock::now() - start;
        finished.set_value();
        writer.join();
        EXPECT_LT(took, std::chrono::seconds(2)) << "waited on the file";
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.error});
        expectsame(state(), before);
    }
    setmaxopenbytes(0);
}

// A file the user may not read: the message gives the system's reason
// ("Permission denied"), not "it could not be read". The tests run as root
// in CI, where permission bits do not stop reading, so the open's refusal
// is made by the seam of the file reading, as the system gives it to any
// other user; and where the tests do not run as root, a file whose read
// permission is taken away shows the same.
TEST_F(FileMenuTest, AFileWithoutReadPermissionIsRefusedWithTheSystemsReason) {
    type(4, 3, "keep");
    const Tstate before = state();
    const std::string locked = path("locked.dat");
    writebytes(locked, ":\t\t\t-\ta\t\r\n\t\t\t1\t\r\n");
    const std::string expected = "Could not open file " + locked + ": " + std::strerror(EACCES);
    {
        Tdialogrecorder rec;
        setreadopenfault([&locked](const std::string &p) { return p == locked ? EACCES : 0; });
        EXPECT_FALSE(form->openfile(locked));
        setreadopenfault(nullptr);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{expected});
        expectsame(state(), before);
        // The import window reads the file itself and says the same.
        rec.clear();
        setreadopenfault([&locked](const std::string &p) { return p == locked ? EACCES : 0; });
        readtextfile(*form, locked);
        setreadopenfault(nullptr);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{expected});
        expectsame(state(), before);
    }
    if (::geteuid() == 0)
        return; // root reads the file whatever its permission bits say
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    Tdialogrecorder rec;
    EXPECT_FALSE(form->openfile(locked));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{expected});
    expectsame(state(), before);
    ::chmod(locked.c_str(), 0600);
}

// A file with nothing in it (0 bytes, or emptied by another program as it
// was opened) is not opened: "The file is empty", and the sheet, its name
// and its flags stay. Before, it went to the text import, which offered
// nothing and replaced the sheet with an empty table.
TEST_F(FileMenuTest, AnEmptyFileIsNotOpenedAndTheSheetStays) {
    const auto importhidden = [this] {
        const auto *import = form->findChild<TimportfileForm *>();
        return import == nullptr || !import->isVisible();
    };
    type(4, 3, "keep");
    const Tstate before = state();
    const std::string empty = path("empty.csv");
    writebytes(empty, "");
    {
        Tdialogrecorder rec;
        EXPECT_FALSE(form->openfile(empty));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"The file is empty"});
        expectsame(state(), before);
        EXPECT_TRUE(importhidden());
    }
    // Emptied by another program between the first look at it and its
    // reading: the same.
    const std::string emptied = path("emptied.csv");
    writebytes(emptied, "1;2\r\n3;4\r\n");
    setwholereadhook([&](long call, std::size_t) {
        if (call == 1)
            std::filesystem::resize_file(emptied, 0);
    });
    {
        Tdialogrecorder rec;
        EXPECT_FALSE(form->openfile(emptied));
        setwholereadhook(nullptr);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"The file is empty"});
        expectsame(state(), before);
    }
    setwholereadhook(nullptr);
    // The import window, given an empty file, says so and does not open.
    {
        Tdialogrecorder rec;
        readtextfile(*form, empty);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"The file is empty"});
        EXPECT_TRUE(importhidden());
        expectsame(state(), before);
    }
}

// A file another program keeps writing to while it is opened is refused
// with the reason, and nothing changes.
TEST_F(FileMenuTest, AFileThatKeepsChangingWhileItIsReadIsRefusedWithTheReason) {
    type(4, 3, "keep");
    const Tstate before = state();
    const std::string target = path("growing.csv");
    std::ofstream(target, std::ios::binary) << "1;2\r\n3;4\r\n";
    setwholereadhook([&](long, std::size_t) { std::ofstream(target, std::ios::binary | std::ios::app) << "5;6\r\n"; });
    {
        Tdialogrecorder rec;
        EXPECT_FALSE(form->openfile(target));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{filechangedmessage});
        expectsame(state(), before);
    }
    setwholereadhook(nullptr);
}

TEST_F(FileMenuTest, NewAsksOnlyAboutUnsavedChanges) {
    {
        Tdialogrecorder rec;
        form->MenuNewClick();
        EXPECT_TRUE(rec.shown().empty()) << "a sheet without changes";
        EXPECT_EQ(form->windowTitle(), "Untitled");
        EXPECT_EQ(form->pathname(), "Untitled");
        EXPECT_FALSE(form->dirty()) << "the new sheet holds nothing to lose";
    }
    type(4, 3, "data");
    {
        Tdialogrecorder rec;
        rec.queueconfirm(Tanswer::no);
        form->MenuNewClick();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, "There are unsaved changes. Do you really want to delete all?");
        EXPECT_EQ(form->sheet.cell(4, 3), "data");
    }
    {
        Tdialogrecorder rec;
        rec.queueconfirm(Tanswer::yes);
        const std::size_t undos = form->live().history().size();
        form->MenuNewClick();
        EXPECT_EQ(form->sheet.cell(4, 3), "");
        EXPECT_EQ(form->live().history().size(), undos + 1);
        form->undo();
        EXPECT_EQ(form->sheet.cell(4, 3), "data") << "New can be undone";
    }
}

TEST_F(FileMenuTest, OpenAsksAboutUnsavedChangesBeforeTheDialog) {
    type(4, 3, "data");
    Tfiledialogrecorder files;
    Tdialogrecorder rec;
    rec.queueconfirm(Tanswer::no);
    form->MenuOpenClick();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "There are unsaved changes. Do you really want to open another file?");
    EXPECT_TRUE(files.asked().empty());

    rec.queueconfirm(Tanswer::yes);
    form->MenuOpenClick(); // the dialog is cancelled
    ASSERT_EQ(files.asked().size(), 1u);
    const Tfilerequest &asked = files.asked()[0].request;
    EXPECT_FALSE(files.asked()[0].save);
    ASSERT_EQ(asked.filters.size(), 4u);
    EXPECT_EQ(asked.filters[0].description, "All files (*.*)");
    EXPECT_EQ(asked.filters[3].description, "Excel files (*.xls)");
    EXPECT_EQ(form->sheet.cell(4, 3), "data");
    EXPECT_TRUE(form->dirty());
}

TEST_F(FileMenuTest, ImageSymbolsAreLoadedOnlyFromRegularFiles) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(path("sym.png"))));
    writebytes(path("pics.dat"), ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\t1\t\r\n<image 2>" + path("sym.png") +
                                     "\r\n<image 3>" + dir.path().toStdString() + "\r\n<image 4>" +
                                     path("gone.png") + "\r\n");
    Tdialogrecorder rec;
    ASSERT_TRUE(form->openfile(path("pics.dat"))) << rec.lasttext();
    EXPECT_EQ(form->symbitmapnames[2], path("sym.png"));
    EXPECT_EQ(form->symbitmaps[2].size(), QSize(4, 4));
    EXPECT_EQ(form->symbitmapnames[3], "") << "a folder is no image";
    EXPECT_TRUE(form->symbitmaps[3].isNull());
    EXPECT_EQ(form->symbitmapnames[4], "") << "a missing image";
}

// One long line imported gives a sheet of half a million columns and four
// rows. Opening the next file empties the sheet first: that must cost the
// cells the sheet has, not a hundred rows for every one of its columns (1.8 GB
// here, seconds and gigabytes at a million).
TEST_F(FileMenuTest, AFileOpensAfterASheetOfHalfAMillionColumns) {
    Tincomingdocument wide;
    initializesheet(wide.sheet);
    importtextlines(wide.sheet, {std::string(499999, ',')}, firstdatacol, firstdatarow, Tseparator::comma);
    ASSERT_EQ(wide.sheet.colcount(), 500003);
    ASSERT_EQ(wide.sheet.rowcount(), 4);
    form->replacedocument(wide);
    writebytes(path("small.dat"), ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\t1\t\r\n");
    Tdialogrecorder rec;
#if defined(ZORV_ADDRESS_SANITIZER)
    const std::size_t heap = __sanitizer_get_heap_size();
#endif
    ASSERT_TRUE(form->openfile(path("small.dat"))) << rec.lasttext();
#if defined(ZORV_ADDRESS_SANITIZER)
    EXPECT_LT(__sanitizer_get_heap_size() - heap, std::size_t{256} << 20);
#endif
    EXPECT_EQ(form->sheet.colcount(), 30);
    EXPECT_EQ(form->sheet.cell(4, 3), "1");
    EXPECT_EQ(form->MainGrid->model()->columnCount(), 29);
}

// A file whose "<colwidths" line sets the width of every column: the widths
// reach the grid, a width of 0 as a hidden column, and the header takes them
// in one pass rather than resizing (and walking all its sections) once per
// column, which made a file of 300,000 columns take 38 s to open.
TEST_F(FileMenuTest, TheColumnWidthsOfAWideFileReachTheGridInOnePass) {
    constexpr int n = 3000;
    std::string types = ":\t\t\t", names = "\t\t\t", values = "\t\t\t", widths = "<colwidths ";
    const auto width = [](int k) { return k % 7 == 3 ? 0 : 40 + k % 50; };
    for (int k = 0; k < n; ++k) {
        types += "-\t";
        names += "V" + std::to_string(k + 1) + "\t";
        values += "1\t";
        widths += std::to_string(width(k)) + " ";
    }
    writebytes(path("wide.dat"), types + "\r\n" + names + "\r\n" + values + "\r\n" + widths + ">\r\n");
    QHeaderView *header = form->MainGrid->horizontalHeader();
    int resized = 0;
    const QMetaObject::Connection counting =
        QObject::connect(header, &QHeaderView::sectionResized, [&resized] { ++resized; });
    Tdialogrecorder rec;
    ASSERT_TRUE(form->openfile(path("wide.dat"))) << rec.lasttext();
    QApplication::processEvents();
    QObject::disconnect(counting);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_EQ(form->sheet.colcount(), n + 4);
    EXPECT_LT(resized, 10) << "sections resized one at a time";
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        const int col = 3 + k; // the grid's column of sheet column 4 + k
        ASSERT_EQ(form->MainGrid->isColumnHidden(col), width(k) == 0);
        if (width(k) > 0) {
            ASSERT_EQ(form->MainGrid->columnWidth(col), width(k));
        }
    }
}

// The extensions that choose a reader by name: until those readers exist, a
// plain table so named goes to the text import, as it would after the reader
// refused it. So does a file the native reader refuses, and an .xls whose
// import is cancelled (here the settings dialog does not exist, which counts
// as Cancel; tests/app/xls_gui_test.cpp answers it).
TEST_F(FileMenuTest, AFileItsReaderCannotTakeGoesToTheTextImport) {
    struct Tcase {
        const char *name;
        std::string content;
        const char *message; // shown before the import window opens
    };
    const Tcase cases[] = {
        {"x.phy", "Name\tX\nA\t1\n", "The PHYLIP file does not begin with the numbers of taxa and characters"},
        {"x.nts", "Name\tX\nA\t1\n", "The NTSYS file does not begin with a header line"},
        {"DATA.NTS", "Name\tX\nA\t1\n", "The NTSYS file does not begin with a header line"},
        // Found to be no workbook before the layout would be asked for.
        {"x.xls", "Name\tX\nA\t1\n", "Could not read Excel file: "},
        {"x.txt", ":" + std::string(3400000, '\t'), "This data file holds 1 lines"},
    };
    type(4, 3, "keep");
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        writebytes(path(c.name), c.content);
        const Tstate before = state();
        Tdialogrecorder rec;
        EXPECT_FALSE(form->openfile(path(c.name)));
        if (*c.message == '\0')
            EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        else
            EXPECT_EQ(rec.lasttext().rfind(c.message, 0), 0u) << rec.lasttext();
        expectsame(state(), before);
        auto *import = form->findChild<TimportfileForm *>();
        ASSERT_NE(import, nullptr);
        EXPECT_TRUE(import->isVisible());
        EXPECT_EQ(import->filename, path(c.name));
        import->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FileMenuTest, AFileWithoutReaderGoesToTheTextImportAndNothingChangesYet) {
    writebytes(path("plain.txt"), "Name\tX\nA\t1\n");
    type(4, 3, "keep");
    const Tstate before = state();
    Tdialogrecorder rec;
    EXPECT_FALSE(form->openfile(path("plain.txt")));
    EXPECT_TRUE(rec.shown().empty());
    expectsame(state(), before);
    auto *import = form->findChild<TimportfileForm *>();
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->isVisible());
    EXPECT_EQ(import->filename, path("plain.txt"));
    import->close();
}

} // namespace

// File > New leaves an emptied sheet that nothing has changed: File > Open
// right after it asks nothing, nor does quitting.
TEST_F(FileMenuTest, OpenRightAfterNewAsksNothing) {
    type(4, 3, "7");
    Tdialogrecorder rec;
    rec.queueconfirm(Tanswer::yes);
    form->MenuNewClick();
    ASSERT_EQ(rec.shown().size(), 1u) << "New asks about the typed cell";
    EXPECT_EQ(form->pathname(), "Untitled");
    EXPECT_FALSE(form->dirty());
    writebytes(path("b.dat"), ":\t\t\t-\t\r\n\t\t\tB\t\r\n\t\t\t2\t\r\n");
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{path("b.dat"), 1});
    form->MenuOpenClick();
    EXPECT_EQ(rec.shown().size(), 1u) << rec.lasttext();
    EXPECT_EQ(form->pathname(), path("b.dat"));
}

// The landmark links belong to the document that has them: a new sheet, a
// file without links of its own and a text import start without any, so
// that a Save never writes one document's links into another's file.
TEST_F(FileMenuTest, LandmarkLinksStayWithTheirDocument) {
    writebytes(path("a.dat"), ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\t1\t\r\n");
    writebytes(path("b.dat"), ":\t\t\t-\t\r\n\t\t\tB\t\r\n\t\t\t2\t\r\n");
    writebytes(path("c.txt"), "Name\tX\nA\t1\n");
    const struct {
        const char *road;
        std::function<void()> go;
    } roads[] = {
        {"File > New", [&] { form->MenuNewClick(); }},
        {"File > Open of a file without links", [&] { ASSERT_TRUE(form->openfile(path("b.dat"))); }},
        {"the text import",
         [&] {
             EXPECT_FALSE(form->openfile(path("c.txt")));
             for (QWidget *w : QApplication::topLevelWidgets())
                 if (auto *import = qobject_cast<TimportfileForm *>(w))
                     import->okButtonClick();
         }},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        Tdialogrecorder rec;
        rec.queueconfirm(Tanswer::yes);
        ASSERT_TRUE(form->openfile(path("a.dat")));
        ASSERT_TRUE(form->setlandmarklinks({{1, 2}}));
        form->MenuSaveClick();
        ASSERT_NE(readbytes(path("a.dat")).find("<polygon"), std::string::npos);
        r.go();
        EXPECT_TRUE(form->landmarklinks().empty());
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{path("out.dat"), 1});
        form->MenuSaveAsClick();
        EXPECT_EQ(readbytes(path("out.dat")).find("<polygon"), std::string::npos) << readbytes(path("out.dat"));
        form->undo();
        EXPECT_EQ(form->landmarklinks(), (std::vector<std::vector<int>>{{1, 2}})) << "Undo brings a's back";
    }
}

// The symbol images and the decimals shown belong to the document that has
// them, as its links do: a new sheet, a file without them and a text import
// start without either, count as saved or not by their own file alone, and a
// Save writes neither into another document's file. Undo back brings them.
TEST_F(FileMenuTest, SymbolImagesAndDecimalsStayWithTheirDocument) {
    writebytes(path("a.dat"), ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\t1\t\r\n");
    writebytes(path("b.dat"), ":\t\t\t-\t\r\n\t\t\tB\t\r\n\t\t\t2\t\r\n");
    writebytes(path("c.txt"), "Name\tX\nA\t1\n");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(path("symbol.png"))));
    const struct {
        const char *road;
        std::function<void()> go;
        bool saved; // what the document that came in counts as
    } roads[] = {
        {"File > New", [&] { form->MenuNewClick(); }, true},
        {"File > Open of a file without images or decimals", [&] { ASSERT_TRUE(form->openfile(path("b.dat"))); },
         true},
        {"the text import",
         [&] {
             EXPECT_FALSE(form->openfile(path("c.txt")));
             for (QWidget *w : QApplication::topLevelWidgets())
                 if (auto *import = qobject_cast<TimportfileForm *>(w))
                     import->okButtonClick();
         },
         false},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        Tdialogrecorder rec;
        rec.queueconfirm(Tanswer::yes);
        ASSERT_TRUE(form->openfile(path("a.dat")));
        // As the row colours window loads an image and the tool bar's
        // selector chooses decimals: changes of the document.
        ASSERT_TRUE(form->changedocumentpart([&] { return form->loadsymbitmap(3, path("symbol.png")); }));
        form->decimalCombo->setCurrentIndex(3);
        ASSERT_TRUE(form->dirty());
        form->MenuSaveClick();
        const std::string a = readbytes(path("a.dat"));
        ASSERT_NE(a.find("<image 3>"), std::string::npos) << a;
        ASSERT_NE(a.find("<decimals>2"), std::string::npos) << a;
        r.go();
        EXPECT_TRUE(form->symbitmapnames[3].empty());
        EXPECT_TRUE(form->symbitmaps[3].isNull());
        EXPECT_EQ(form->decimalCombo->currentIndex(), 0);
        EXPECT_EQ(form->dirty(), !r.saved);
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{path("out.dat"), 1});
        form->MenuSaveAsClick();
        const std::string out = readbytes(path("out.dat"));
        EXPECT_EQ(out.find("<image"), std::string::npos) << out;
        EXPECT_EQ(out.find("<decimals>"), std::string::npos) << out;
        form->undo();
        EXPECT_EQ(form->symbitmapnames[3], path("symbol.png")) << "Undo brings a's back";
        EXPECT_FALSE(form->symbitmaps[3].isNull());
        EXPECT_EQ(form->decimalCombo->currentIndex(), 3);
        EXPECT_FALSE(form->dirty()) << "a as its file holds it";
    }
}

// A column width the user drags is part of the document its file keeps: it
// counts as unsaved (New asks), an Insert of columns and its Undo move the
// widths with their columns, and Save writes the widths the columns have.
TEST_F(FileMenuTest, ADraggedColumnWidthIsSavedAndMovesWithItsColumnThroughUndo) {
    // The widths a file brings, a hidden column's too, are the file's: shown,
    // they leave it saved.
    form->resize(900, 600);
    form->show();
    writebytes(path("w.dat"), ":\t\t\t-\t-\t\r\n\t\t\tA\tB\t\r\n\t\t\t1\t2\t\r\n<colwidths 120 0 >\r\n");
    ASSERT_TRUE(form->openfile(path("w.dat")));
    QApplication::processEvents();
    EXPECT_EQ(form->sheet.colwidth(4), 120);
    EXPECT_EQ(form->sheet.colwidth(5), 0);
    EXPECT_TRUE(form->MainGrid->isColumnHidden(5 - 1));
    EXPECT_FALSE(form->dirty());
    writebytes(path("a.dat"), ":\t\t\t-\t-\t-\t\r\n\t\t\tA\tB\tC\t\r\n\t\t\t1\t2\t3\t\r\n");
    ASSERT_TRUE(form->openfile(path("a.dat")));
    ASSERT_FALSE(form->dirty());
    // While a script run holds the document the header goes back.
    form->beginrun();
    form->MainGrid->setColumnWidth(4 - 1, 150);
    EXPECT_EQ(form->sheet.colwidth(4), 80);
    EXPECT_EQ(form->MainGrid->columnWidth(4 - 1), 80);
    EXPECT_EQ(form->endrun(), nullptr);
    EXPECT_FALSE(form->dirty());
    form->MainGrid->setColumnWidth(4 - 1, 150); // the grid's column of sheet column 4
    EXPECT_EQ(form->sheet.colwidth(4), 150);
    EXPECT_TRUE(form->dirty());
    Tdialogrecorder rec;
    rec.queueconfirm(Tanswer::no);
    form->MenuNewClick();
    ASSERT_EQ(rec.shown().size(), 1u) << "New asks about the width";
    ASSERT_EQ(form->sheet.colwidth(4), 150);

    form->sheetview().selectcells({4, 3, 4, 3});
    rec.queueinput("2");
    form->MenuItemInsertcolsClick();
    ASSERT_EQ(form->sheet.cell(6, colnamerow), "A");
    EXPECT_EQ(form->sheet.colwidth(6), 150) << "the width goes with its column";
    form->undo();
    ASSERT_EQ(form->sheet.cell(4, colnamerow), "A");
    EXPECT_EQ(form->sheet.colwidth(4), 150);
    EXPECT_EQ(form->sheet.colwidth(5), 80);
    EXPECT_EQ(form->MainGrid->columnWidth(4 - 1), 150);
    EXPECT_EQ(form->MainGrid->columnWidth(5 - 1), 80);
    form->MenuSaveClick();
    EXPECT_FALSE(form->dirty());
    const std::string saved = readbytes(path("a.dat"));
    EXPECT_NE(saved.find("<colwidths 150 80 80 >"), std::string::npos) << saved;
    form->redo();
    EXPECT_EQ(form->sheet.colwidth(6), 150);
    EXPECT_EQ(form->sheet.colwidth(4), 80);
}
