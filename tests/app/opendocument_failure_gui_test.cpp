// File > Open and the text import window's Import with the K-th allocation
// failing, for every K: the sheet, its file name, its saved state, its undo
// history and the caption are afterwards exactly those before the command or
// exactly those after it, the grid shows the sheet it holds, and the same
// command then succeeds. A sheet left holding the new file's cells under the
// old file's name would let the next Save overwrite that file unasked.
//
// The sweep fails every allocation up to the swap of the document. The
// views' refresh after it runs unarmed: Qt's item views are not safe for an
// exception (an allocation failing inside QPersistentModelIndex ends the
// program whoever calls it), and the document is whole by then.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/importfileUnit.h"
#include "app/mainUnit.h"
#include "app/sheetgrid.h"
#include "platform/dialogs.h"
#include "support/failingalloc.h"
#include "support/filefixture.h"

namespace {

// Everything of the window the command must change whole or not at all.
struct Tdocstate {
    std::string cells;
    std::string path;
    bool dirty = false;
    std::string caption;
    std::string undo;
    bool operator==(const Tdocstate &) const = default;
};

std::ostream &operator<<(std::ostream &o, const Tdocstate &s) {
    return o << "path=" << s.path << " dirty=" << s.dirty << " caption=" << s.caption << " undo=" << s.undo;
}

std::string celltexts(const Tsheet &sheet) {
    std::string out = std::to_string(sheet.colcount()) + "x" + std::to_string(sheet.rowcount()) + ":";
    for (int r = 0; r < sheet.rowcount(); ++r)
        for (int c = 0; c < sheet.colcount(); ++c)
            if (!sheet.cellempty(c, r))
                out += std::to_string(c) + "," + std::to_string(r) + "=" + sheet.cell(c, r) + ";";
    return out;
}

// The history as its states' contents: a snapshot by its cells, a cell
// record by its cell and text, each with its document.
std::string history(const TmainForm &form) {
    std::ostringstream out;
    out << "at " << form.live().historypos() << ", document " << form.live().document() << ":";
    for (const undostateT &s : form.live().history()) {
        out << " [" << s.file->number << " " << s.file->path << " " << s.serial << " ";
        if (s.wholegrid) {
            out << s.colcount << "x" << s.rowcount;
            for (std::size_t c = 0; c < s.cells.columns.size(); ++c)
                for (std::size_t r = 0; r < s.cells.columns[c]->texts.size(); ++r)
                    if (!s.cells.columns[c]->texts.isempty(r))
                        out << " " << c << "," << r << "=" << s.cells.columns[c]->texts[r];
        } else {
            out << s.cellcol << "," << s.cellrow << "=" << s.cellstring;
        }
        out << "]";
    }
    return out.str();
}

Tdocstate stateof(const TmainForm &form) {
    return {celltexts(form.sheet), form.pathname(), form.dirty(), form.windowTitle().toStdString(), history(form)};
}

// The grid's view of the sheet: its headers count the sheet's rows and
// columns (less the header row and column).
void expectgridshowssheet(TmainForm &form) {
    EXPECT_EQ(form.MainGrid->verticalHeader()->count(), form.sheet.rowcount() - 1);
    EXPECT_EQ(form.MainGrid->horizontalHeader()->count(), form.sheet.colcount() - 1);
    EXPECT_EQ(form.MainGrid->model()->rowCount(), form.sheet.rowcount() - 1);
}

const char *const nativefile = ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\t1\t\r\n";

struct Topencase {
    const char *name;
    const char *file;
    std::string bytes;
};

class OpenFailure : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        writebytes(path("old.dat"), ":\t\t\t-\t-\r\n\t\t\tX\tY\r\n\t\t\t7\t8\r\n\t\t\t9\t10\r\n");
    }
    void TearDown() override {
        deletewindows([](QWidget *w) { return qobject_cast<TimportfileForm *>(w) != nullptr; });
        FileFixture::TearDown();
    }

    // A window holding the old file, one cell typed since (unsaved, a
    // step in the history).
    void witholdfile() {
        marksaved(*form);
        form.reset();
        form = std::make_unique<TmainForm>();
        form->documentswapped = [] { failalloc::disarm(); };
        ASSERT_TRUE(form->openfile(path("old.dat")));
        type(4, 3, "70");
        ASSERT_TRUE(form->dirty());
    }

    // Sweeps `command` over every K from a window holding the old file, each
    // run on a fresh one: after a failure the state is the old one or the one
    // a successful run leaves, and the command run again succeeds.
    void sweep(const std::function<void()> &prepare, const std::function<void()> &command) {
        witholdfile();
        prepare();
        const Tdocstate before = stateof(*form);
        command();
        const Tdocstate after = stateof(*form);
        ASSERT_NE(before, after);
        witholdfile();
        prepare();
        Tdialogrecorder rec;
        const long done = failalloc::sweep(command, [&](long k) {
            const Tdocstate now = stateof(*form);
            EXPECT_TRUE(now == before || now == after) << "K=" << k << "\n now:    " << now << "\n before: " << before
                                                     << "\n after:  " << after;
            expectgridshowssheet(*form);
            if (now == before) {
                command();
                EXPECT_EQ(stateof(*form), after) << "K=" << k;
            }
            expectgridshowssheet(*form);
            witholdfile();
            prepare();
        });
        EXPECT_GT(done, 1);
        EXPECT_EQ(stateof(*form), after);
        expectgridshowssheet(*form);
    }
};

class OpenFileFailure : public OpenFailure, public ::testing::WithParamInterface<Topencase> {};

TEST_P(OpenFileFailure, LeavesTheOldDocumentOrTheNewOneWhole) {
    const Topencase &c = GetParam();
    writebytes(path(c.file), c.bytes);
    const std::string file = path(c.file);
    sweep([] {}, [&] { form->openfile(file); });
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OpenFileFailure,
    ::testing::Values(Topencase{"Native", "new.dat", nativefile},
                      Topencase{"FASTA", "new.fas", ">s1\r\nacg\r\n>s2\r\nac-\r\n"},
                      Topencase{"NTSYS", "new.nts", "1 2B 2L 0\r\nc1 c2\r\nr1 1 2\r\nr2 3 4\r\n"}),
    [](const ::testing::TestParamInfo<Topencase> &info) { return std::string(info.param.name); });

TEST_F(OpenFailure, TheTextImportLeavesTheOldDocumentOrTheNewOneWhole) {
    writebytes(path("new.txt"), "Name\tX\nA\t1\n");
    TimportfileForm *window = nullptr;
    sweep(
        [&] {
            window = new TimportfileForm(form.get());
            ASSERT_TRUE(window->execute(*form, path("new.txt")));
        },
        [&] { window->okButtonClick(); });
}

// The views' refresh after a document came in fails, and fails again when
// tried once more: the caption, the file name and the grid still describe
// the document in place (they are told of it before the refresh), and the
// user is told that not all of it could be shown.
TEST_F(OpenFailure, ARefreshFailingTwiceLeavesTheViewsDescribingTheNewDocument) {
    witholdfile();
    // Wider and longer than the old sheet, so that the grid's counts tell.
    std::string wide = ":\t\t";
    for (int c = 0; c < 40; ++c)
        wide += "\t-";
    wide += "\r\n\t\t";
    for (int c = 0; c < 40; ++c)
        wide += "\tc" + std::to_string(c);
    wide += "\r\n";
    for (int r = 0; r < 150; ++r)
        wide += "\t\t\t" + std::to_string(r) + "\r\n";
    writebytes(path("wide.dat"), wide);
    int attempts = 0;
    form->refreshing = [&] {
        ++attempts;
        throw std::bad_alloc();
    };
    Tdialogrecorder rec;
    EXPECT_TRUE(form->openfile(path("wide.dat")));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Not enough memory to show all of wide.dat"});
    form->refreshing = nullptr;
    EXPECT_EQ(form->pathname(), path("wide.dat"));
    EXPECT_EQ(form->windowTitle(), "wide.dat");
    ASSERT_GT(form->sheet.colcount(), 40);
    ASSERT_GT(form->sheet.rowcount(), 150);
    expectgridshowssheet(*form);
    EXPECT_EQ(form->MainGrid->model()->data(form->MainGrid->model()->index(colnamerow - 1, firstdatacol - 1)).toString(), "c0");
}

// File > Save with the K-th allocation failing, for every K: the file on the
// disk is the old one whole and the sheet still unsaved, or the new one and
// the sheet saved; no temporary file is left beside it; the same Save then
// succeeds.
TEST_F(OpenFailure, SaveLeavesTheOldFileOrTheNewOneWhole) {
    const std::string file = path("old.dat"), oldbytes = readbytes(file);
    auto fresh = [&] {
        writebytes(file, oldbytes);
        witholdfile();
    };
    fresh();
    form->MenuSaveClick();
    const std::string newbytes = readbytes(file);
    ASSERT_NE(newbytes, oldbytes);
    ASSERT_FALSE(form->dirty());
    auto onlyfile = [&] {
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        return files == QStringList{QStringLiteral("old.dat")};
    };
    fresh();
    Tdialogrecorder rec;
    const long done = failalloc::sweep([&] { form->MenuSaveClick(); }, [&](long k) {
        const std::string bytes = readbytes(file);
        EXPECT_TRUE((bytes == oldbytes && form->dirty()) || (bytes == newbytes && !form->dirty())) << "K=" << k;
        EXPECT_EQ(form->pathname(), file) << "K=" << k;
        EXPECT_TRUE(onlyfile()) << "K=" << k << ": " << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
        if (form->dirty()) {
            form->MenuSaveClick();
            EXPECT_EQ(readbytes(file), newbytes) << "K=" << k;
            EXPECT_FALSE(form->dirty()) << "K=" << k;
        }
        fresh();
    });
    EXPECT_GT(done, 1);
    EXPECT_EQ(readbytes(file), newbytes);
    EXPECT_FALSE(form->dirty());
}

} // namespace

// Running out of memory is said in words that fit: File > Open names the
// file it could not open, and Paste says that it could not paste; neither is
// "a computation". For every K that leaves the old document: that message,
// once. Before, the failure left File > Open and Paste unsaid (in the
// program the event loop's "Not enough memory for this computation").
TEST_F(OpenFailure, OpenAndPasteOutOfMemorySayWhatCouldNotBeDone) {
    const std::string file = path("new.dat");
    writebytes(file, nativefile);
    struct Tcommand {
        const char *what;
        std::function<void()> run;
        std::string message;
    };
    const Tcommand commands[] = {
        {"File > Open", [&] { form->openfile(file); }, "Not enough memory to open file " + file},
        {"Paste", [&] { form->pasteButtonClick(); }, "Not enough memory to paste the clipboard's text"},
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\n3\t4\n"));
    for (const Tcommand &c : commands) {
        SCOPED_TRACE(c.what);
        witholdfile();
        const Tdocstate before = stateof(*form);
        int told = 0;
        Tdialogrecorder rec;
        const long done = failalloc::sweep(c.run, [&](long k) {
            if (stateof(*form) == before) {
                EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << "K=" << k;
                ++told;
            }
            rec.clear();
            witholdfile();
        });
        EXPECT_GT(done, 1);
        EXPECT_GT(told, 0);
    }
}
