// Input still open in a window (the counter's counts, landmark links being
// edited) through every command that saves the document or lets it go: Save
// writes it; New, Open and quitting write it into its document first and ask
// about it (answered No, it is in the document and the window stays); Undo
// and Redo keep it pending without cutting the redo branch; a step into
// another document waits until the window has written it. It never reaches
// another document or its file. And the text import, which waits in its own
// window, asks again at Import about any part of the document changed since
// the question before it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "app/counterUnit.h"
#include "app/importfileUnit.h"
#include "morphometrics/landlink3dUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "support/filefixture.h"
#include "support/testlocale.h"

namespace {

using Links = std::vector<std::vector<int>>;

class PendingInputTest;

// A window that holds input: how the user makes some in it, and whether a
// document (in place, or read back from a file) holds that input.
struct Twindowcase {
    const char *name;
    std::function<Tpendinginput *(PendingInputTest &)> make;
    std::function<bool(const Tdocument &)> holds;
};

const char *const newquestion = "There are unsaved changes. Do you really want to delete all?";
const char *const openquestion = "There are unsaved changes. Do you really want to open another file?";
const char *const quitquestion = "There are unsaved changes. Do you really want to quit?";

class PendingInputTest : public FileFixture {
  protected:
    // One row of four counts, S1..S3 named, saved as a.dat; the first row's
    // four cells selected (two landmarks of two coordinates).
    void SetUp() override {
        // The counts and the file's numbers go to text and back: in the C
        // locale and a comma locale.
        locale_.emplace(localename());
        FileFixture::SetUp();
        {
            Ttestdraft d = draftof(*form);
            const char *values[3][4] = {{"2", "5", "7", "9"}, {"1", "1", "1", "1"}, {"4", "3", "2", "1"}};
            for (int c = 0; c < 4; ++c) {
                d->setcell(firstdatacol + c, colnamerow, "C" + std::to_string(c + 1));
                for (int r = 0; r < 3; ++r)
                    d->setcell(firstdatacol + c, firstdatarow + r, values[r][c]);
            }
            for (int r = 0; r < 3; ++r)
                d->setcell(namecol, firstdatarow + r, "S" + std::to_string(r + 1));
        }
        nameas(*form, path("a.dat"));
        form->MenuSaveClick();
        ASSERT_FALSE(form->dirty());
        selectrow();
    }
    void TearDown() override {
        deletewindows([this](QWidget *w) { return dynamic_cast<Tform *>(w) && w != form.get(); });
        FileFixture::TearDown();
        locale_.reset();
    }
    virtual const char *localename() const { return "C"; }

  public:
    void selectrow() {
        form->sheetview().selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol + 3, firstdatarow});
    }
    void menu(const char *item) {
        auto *action = form->findChild<QAction *>(QString::fromLatin1(item));
        ASSERT_TRUE(action && action->isEnabled()) << item;
        action->trigger();
    }
    TmainForm &main() { return *form; }

  protected:
    // The document in place, as far as the windows' input goes.
    Tdocument inplace() const {
        Tdocument d;
        d.sheet = form->sheet;
        d.landmarkpolygons = form->landmarkpolygons;
        return d;
    }
    Tdocument fromfile(const std::string &p) const {
        Tdocument d;
        initializesheet(d.sheet);
        std::string message;
        EXPECT_EQ(readzorvfile(readbytes(p), d, message), 0) << message;
        return d;
    }
    static void flush() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    Tdialogrecorder rec;

  private:
    std::optional<Testlocale> locale_;
};

const Twindowcase windowcases[] = {
    {"counter",
     [](PendingInputTest &t) -> Tpendinginput * {
         t.menu("MenuItemCounter");
         auto *w = findwindow<TcounterForm>();
         if (w)
             w->plusbuttonclick(1); // 2 -> 3
         return w;
     },
     [](const Tdocument &d) { return d.sheet.cell(firstdatacol, firstdatarow) == "3"; }},
    {"landmark links editor",
     [](PendingInputTest &t) -> Tpendinginput * {
         t.menu("MenuItemLandlink2D");
         auto *w = findwindow<Tlandlink3dForm>();
         if (w) {
             w->addButtonClick();
             w->addpointComboChange(w->cpanels.back(), 0);
             w->addpointComboChange(w->cpanels.back(), 1);
         }
         return w;
     },
     [](const Tdocument &d) { return d.landmarkpolygons == Links{{1, 2}}; }},
};

class PendingInput : public PendingInputTest,
                     public ::testing::WithParamInterface<std::tuple<const Twindowcase *, const char *>> {
  protected:
    const char *localename() const override { return std::get<1>(GetParam()); }
    const Twindowcase &window() const { return *std::get<0>(GetParam()); }
    // The window with input made in it, still open.
    Tpendinginput *make() {
        Tpendinginput *w = window().make(*this);
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(w->haspending());
            window_ = dynamic_cast<QWidget *>(w);
        }
        return w;
    }
    bool holds(const Tdocument &d) const { return window().holds(d); }
    // The window, while it exists.
    QPointer<QWidget> window_;
};

// Save writes the input into the file and the document counts as saved.
TEST_P(PendingInput, SaveWritesIt) {
    Tpendinginput *w = make();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(holds(fromfile(path("a.dat"))));
    form->MenuSaveClick();
    EXPECT_TRUE(holds(fromfile(path("a.dat"))));
    EXPECT_FALSE(form->dirty());
    EXPECT_FALSE(w->haspending());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Save as writes it once a file is chosen; cancelled, nothing changes.
TEST_P(PendingInput, SaveAsWritesItOnceAFileIsChosen) {
    Tpendinginput *w = make();
    ASSERT_NE(w, nullptr);
    Tfiledialogrecorder files;
    files.queue(std::nullopt);
    form->MenuSaveAsClick();
    EXPECT_TRUE(w->haspending());
    EXPECT_FALSE(holds(inplace()));
    EXPECT_FALSE(form->dirty());
    files.queue(Tfilechoice{path("c.dat"), 1});
    form->MenuSaveAsClick();
    EXPECT_TRUE(holds(fromfile(path("c.dat"))));
    EXPECT_EQ(form->pathname(), path("c.dat"));
    EXPECT_FALSE(form->dirty());
    EXPECT_FALSE(w->haspending());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// New and Open write it into its document first, which then counts unsaved,
// so the question comes; answered No, the document holds it. Answered Yes to
// New, the new document and its file never get it, and Undo brings the first
// document back with it.
TEST_P(PendingInput, NewAndOpenAskAboutItAndTheNextDocumentNeverGetsIt) {
    ASSERT_NE(make(), nullptr);
    Tfiledialogrecorder files;
    rec.queueconfirm(Tanswer::no);
    form->MenuOpenClick();
    rec.queueconfirm(Tanswer::no);
    form->MenuNewClick();
    ASSERT_EQ(rec.shown().size(), 2u);
    EXPECT_EQ(rec.shown()[0].text, openquestion);
    EXPECT_EQ(rec.shown()[1].text, newquestion);
    EXPECT_TRUE(files.asked().empty());
    EXPECT_TRUE(holds(inplace()));
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(form->pathname(), path("a.dat"));

    rec.clear();
    rec.queueconfirm(Tanswer::yes);
    form->MenuNewClick();
    flush();
    EXPECT_FALSE(window_ && window_->isVisible()) << "it showed the document that went";
    EXPECT_FALSE(holds(inplace()));
    nameas(*form, path("new.dat"));
    form->MenuSaveClick();
    EXPECT_FALSE(holds(fromfile(path("new.dat"))));
    form->undo();
    EXPECT_EQ(form->pathname(), path("a.dat"));
    EXPECT_TRUE(holds(inplace()));
    ASSERT_EQ(rec.shown().size(), 1u) << rec.lasttext();
}

// A document that comes in by a road that asks nothing (a file opened as
// the program starts) still finds the input written into the document
// before it, which Undo brings back with it.
TEST_P(PendingInput, ADocumentComingInWithoutAQuestionLeavesItWithItsDocument) {
    ASSERT_NE(make(), nullptr);
    writebytes(path("b.dat"), readbytes(path("a.dat")));
    ASSERT_TRUE(form->openfile(path("b.dat")));
    EXPECT_FALSE(holds(inplace()));
    if (window_)
        window_->close();
    flush();
    EXPECT_FALSE(holds(inplace()));
    form->undo();
    EXPECT_EQ(form->pathname(), path("a.dat"));
    EXPECT_TRUE(holds(inplace()));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Quitting writes it first and asks; No keeps it in the document, and the
// window stays open.
TEST_P(PendingInput, QuitAnsweredNoKeepsIt) {
    ASSERT_NE(make(), nullptr);
    rec.queueconfirm(Tanswer::no);
    form->show();
    EXPECT_FALSE(form->close());
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, quitquestion);
    EXPECT_TRUE(holds(inplace()));
    ASSERT_TRUE(window_);
    EXPECT_TRUE(window_->isVisible());
}

// Undo and Redo of an edit elsewhere leave the input pending, the redo
// branch whole; the window writes it later onto the content then in place.
TEST_P(PendingInput, UndoAndRedoKeepItPendingAndTheRedoBranch) {
    const int noterow = firstdatarow + 2;
    type(firstdatacol, noterow, "note");
    form->undo();
    Tpendinginput *w = make();
    ASSERT_NE(w, nullptr);
    form->redo();
    EXPECT_EQ(form->sheet.cell(firstdatacol, noterow), "note");
    form->undo();
    EXPECT_EQ(form->sheet.cell(firstdatacol, noterow), "4");
    form->redo();
    EXPECT_EQ(form->sheet.cell(firstdatacol, noterow), "note");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->haspending());
    EXPECT_FALSE(holds(inplace())) << "not written as a step of its own";

    window_->close();
    flush();
    EXPECT_TRUE(holds(inplace()));
    EXPECT_EQ(form->sheet.cell(firstdatacol, noterow), "note");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// A step into another document waits while the input is pending: it belongs
// to the document in place. Once written, Undo and Redo cross as always,
// and the input stays with its document.
TEST_P(PendingInput, AStepIntoAnotherDocumentWaitsForIt) {
    writebytes(path("b.dat"), readbytes(path("a.dat")));
    ASSERT_TRUE(form->openfile(path("b.dat")));
    selectrow();
    Tpendinginput *w = make();
    ASSERT_NE(w, nullptr);
    form->undo();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, pendingstepmessage(w->pendingname(), true));
    EXPECT_EQ(form->pathname(), path("b.dat"));
    EXPECT_TRUE(w->haspending());

    rec.clear();
    window_->close();
    flush();
    EXPECT_TRUE(holds(inplace()));
    for (int n = 0; n < 3 && form->pathname() != path("a.dat"); ++n)
        form->undo();
    EXPECT_EQ(form->pathname(), path("a.dat"));
    EXPECT_FALSE(holds(inplace()));
    while (form->live().historypos() + 1 < static_cast<int>(form->live().history().size()))
        form->redo();
    EXPECT_EQ(form->pathname(), path("b.dat"));
    EXPECT_TRUE(holds(inplace()));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

const Twindowcase *windowcaseptrs[] = {&windowcases[0], &windowcases[1]};

INSTANTIATE_TEST_SUITE_P(
    Windows, PendingInput, ::testing::Combine(::testing::ValuesIn(windowcaseptrs), ::testing::ValuesIn(testlocales)),
    [](const ::testing::TestParamInfo<std::tuple<const Twindowcase *, const char *>> &info) {
        std::string name;
        for (const char *p = std::get<0>(info.param)->name; *p; ++p)
            if (*p != ' ')
                name += *p;
        return name + "_" + testlocalename({std::get<1>(info.param), 0});
    });

// The counter's own cases, in both locales.
class PendingCounts : public PendingInputTest, public ::testing::WithParamInterface<const char *> {
  protected:
    const char *localename() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Locales, PendingCounts, ::testing::ValuesIn(testlocales), testlocalename);

// The counts go onto the sheet as it is now, whatever changed elsewhere;
// only a change of their own cells, or of the names that say which sample
// and which columns they count, refuses them, with the message.
TEST_P(PendingCounts, SurviveAnyEditButOneOfTheirOwnCells) {
    const std::string refused = "The sheet changed since this window read it: its cells changed, so nothing was "
                                "written. The counts stay shown in the window: select the row and choose Edit > "
                                "Counter again to count into it as it is now.";
    struct Tcase {
        const char *edit;
        int col, row;
        const char *text;
        const char *counted; // the counted cell afterwards
        bool written;
    };
    const Tcase cases[] = {
        {"a note in another row", firstdatacol, firstdatarow + 2, "note", "3", true},
        {"another column of the row", firstdatacol + 3, firstdatarow + 1, "0", "3", true},
        {"the counted cell", firstdatacol, firstdatarow, "8", "8", false},
        {"the row's name", namecol, firstdatarow, "T1", "2", false},
        {"the counted column's name", firstdatacol, colnamerow, "D", "2", false},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.edit);
        ASSERT_TRUE(form->openfile(path("a.dat")));
        selectrow();
        menu("MenuItemCounter");
        TcounterForm *w = findwindow<TcounterForm>();
        ASSERT_NE(w, nullptr);
        w->plusbuttonclick(1);
        type(c.col, c.row, c.text);
        rec.clear();
        w->close();
        flush();
        EXPECT_EQ(form->sheet.cell(firstdatacol, firstdatarow), c.counted);
        if (c.written)
            EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        else
            EXPECT_EQ(rec.errors(), std::vector<std::string>{refused});
        deletewindows([](QWidget *x) { return dynamic_cast<TcounterForm *>(x) != nullptr; });
        marksaved(*form);
    }
}

// Counts written (by Save) and then taken back by Undo: the next count
// starts again from the sheet's value, and lands.
TEST_P(PendingCounts, CountingAfterAnUndoStartsFromTheSheet) {
    menu("MenuItemCounter");
    TcounterForm *w = findwindow<TcounterForm>();
    ASSERT_NE(w, nullptr);
    w->plusbuttonclick(1);
    form->MenuSaveClick();
    ASSERT_EQ(form->sheet.cell(firstdatacol, firstdatarow), "3");
    form->undo();
    ASSERT_EQ(form->sheet.cell(firstdatacol, firstdatarow), "2");
    w->plusbuttonclick(2); // 5 -> 6
    w->plusbuttonclick(1); // 2 -> 3 again
    EXPECT_EQ(w->cpanels[0]->edit->text(), "3");
    EXPECT_EQ(w->Edit1->text(), "25"); // 3 + 6 + 7 + 9
    w->close();
    flush();
    EXPECT_EQ(form->sheet.cell(firstdatacol, firstdatarow), "3");
    EXPECT_EQ(form->sheet.cell(firstdatacol + 1, firstdatarow), "6");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The import window waits beside the main window: at Import it asks again
// when any part of the document changed since the question before the open,
// or a window still held input for it, not only when cells changed.
TEST_F(PendingInputTest, ImportAsksAboutEveryPartChangedWhileItWaits) {
    writebytes(path("t.txt"), "10\t20\n");
    struct Tcase {
        const char *change;
        std::function<void()> make;
        std::function<bool()> kept;
    };
    const Tcase cases[] = {
        {"a link made", [this] { ASSERT_TRUE(form->setlandmarklinks({{1, 2}})); },
         [this] { return form->landmarklinks() == Links{{1, 2}}; }},
        {"the decimals chosen",
         [this] {
             form->decimalCombo->setCurrentIndex(3);
             form->decimalComboChosen();
         },
         [this] { return form->decimalCombo->currentIndex() == 3; }},
        {"a link pending in the editor", [this] { ASSERT_NE(windowcases[1].make(*this), nullptr); },
         [this] { return form->landmarklinks() == Links{{1, 2}}; }},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_TRUE(form->openfile(path("a.dat")));
        selectrow();
        {
            Tfiledialogrecorder files;
            files.queue(Tfilechoice{path("t.txt"), 1});
            form->MenuOpenClick(); // saved: no question
        }
        auto *import = form->findChild<TimportfileForm *>();
        ASSERT_NE(import, nullptr);
        ASSERT_TRUE(import->isVisible());
        c.make();
        rec.clear();
        rec.queueconfirm(Tanswer::no);
        import->okButton->click();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, openquestion);
        EXPECT_EQ(form->pathname(), path("a.dat")) << "the document stays";
        EXPECT_TRUE(c.kept());
        EXPECT_TRUE(form->dirty());
        deletewindows([this](QWidget *w) { return dynamic_cast<Tform *>(w) && w != form.get(); });
        form->decimalCombo->setCurrentIndex(0);
        marksaved(*form);
    }
}

} // namespace
