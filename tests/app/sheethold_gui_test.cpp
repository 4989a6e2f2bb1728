// While a script run holds the sheet, every change from anywhere but the run
// is refused where the sheet is changed, in the commit, with the hold's
// message: the windows opened before the run (Evaluate expression, the row
// colours and symbols, the counter, Box-Cox, regular interpolation, the
// landmark transforms, the compositional transforms, size removal and the
// landmark links) write nothing while it goes on. One Undo after the run
// then takes the whole run back.
//
// And the rule beside it: a window writes only into the document and the
// content it read. Each window that writes what it read earlier is opened,
// the sheet is then changed by Sort, Paste, a typed cell, Undo, File > Open
// or File > New, and its button pressed (or it is closed): it writes nothing
// and says why, where it would have written by old row numbers or into
// another document.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/boxcoxUnit.h"
#include "app/compositionalUnit.h"
#include "app/counterUnit.h"
#include "app/expressionUnit.h"
#include "app/reginterpolUnit.h"
#include "app/remsizedistUnit.h"
#include "app/removenodataUnit.h"
#include "app/rowcolsymUnit.h"
#include "morphometrics/landlink3dUnit.h"
#include "morphometrics/landtransUnit.h"
#include "morphometrics/procrustesUnit.h"
#include "platform/dialogs.h"
#include "platform/finddialogs.h"
#include "platform/fileio.h"
#include "support/mainformfixture.h"

namespace {

// Every cell's text and colour, the size first.
std::string heldcells(const Tsheet &sheet) {
    std::string out = std::to_string(sheet.colcount()) + "x" + std::to_string(sheet.rowcount()) + ":";
    for (int c = 0; c < sheet.colcount(); ++c)
        for (int r = 0; r < sheet.rowcount(); ++r)
            if (!sheet.cellempty(c, r) || sheet.cellcolor(c, r) != 0)
                out += std::to_string(c) + "," + std::to_string(r) + "=" + sheet.cell(c, r) + "#" +
                       std::to_string(sheet.cellcolor(c, r)) + ";";
    return out;
}

class SheetHold : public MainFormFixture {
  public:
    TmainForm &main() { return *form; }
    void select(int c0, int r0, int c1, int r1) { form->sheetview().selectcells(TgridRect{c0, r0, c1, r1}); }
    void menu(const char *item) { form->findChild<QAction *>(QString::fromLatin1(item))->trigger(); }
    Trecordingdialogs *rec = nullptr; // the answers and messages of a press

  protected:
    void TearDown() override {
        deletewindows([this](QWidget *w) { return dynamic_cast<Tform *>(w) && w != form.get(); });
        MainFormFixture::TearDown();
    }
    void lay() {
        Ttestdraft d(*form);
        laygroupsandnumbers(*d);
    }
};

struct Twindowcase {
    const char *name;
    std::function<void(SheetHold &)> open;  // before the run
    std::function<void(SheetHold &)> press; // during it
};

TEST_F(SheetHold, WindowsOpenedBeforeARunWriteNothingDuringIt) {
    using S = SheetHold;
    const Twindowcase cases[] = {
        {"Evaluate expression",
         [](S &t) {
             auto *w = new TexpressionForm(&t.main());
             w->execute(t.main());
             w->Edit1->setText("x*2");
         },
         [](S &) { findwindow<TexpressionForm>()->computeButtonClick(); }},
        {"Row colours and symbols",
         [](S &t) {
             t.select(4, 3, 5, 8);
             t.menu("MenuItemColsym");
         },
         [](S &) {
             QTableWidgetItem *symbol = findwindow<TrowcolsymForm>()->symGrid->item(0, 2);
             symbol->setText(QStringLiteral("Square"));
         }},
        {"Counter",
         [](S &t) {
             t.select(5, 3, 6, 3);
             t.menu("MenuItemCounter");
         },
         [](S &) {
             auto *w = findwindow<TcounterForm>();
             w->cpanels[0]->plusbutton->click();
             w->close();
             EXPECT_TRUE(w->isVisible()) << "the unwritten count keeps the counter open";
         }},
        {"Box-Cox", [](S &t) { t.menu("MenuItemBoxcox"); },
         [](S &) { findwindow<TboxcoxForm>()->computeButton->click(); }},
        {"Regular interpolation",
         [](S &t) {
             t.select(5, 3, 6, 8);
             t.menu("MenuItemReginter");
         },
         [](S &t) {
             // Yes to rewriting the rows that other columns share.
             t.rec->queueconfirm(Tanswer::yes);
             findwindow<TreginterpolForm>()->nButton->click();
         }},
        {"Landmark transform",
         [](S &t) {
             t.select(5, 3, 6, 8);
             t.menu("MenuItemLMtrans");
             findwindow<TlandtransForm>()->rot90Radio->setChecked(true);
         },
         [](S &) { findwindow<TlandtransForm>()->computeButton->click(); }},
        {"Procrustes",
         [](S &t) {
             t.select(5, 3, 8, 8);
             t.menu("MenuItemProcrustes");
         },
         [](S &) { findwindow<TprocrustesForm>()->computeButton->click(); }},
        {"Compositional", [](S &t) { t.menu("MenuItemCompositional"); },
         [](S &) { findwindow<TcompositionalForm>()->computeButton->click(); }},
        {"Size removal", [](S &t) { t.menu("MenuItemRemSizeDist"); },
         [](S &) { findwindow<TremsizedistForm>()->computeButton->click(); }},
        {"Remove uninformative",
         [](S &t) {
             t.menu("MenuItemRemUninform");
             findwindow<TremovenodataForm>()->constantcolumnCheck->setChecked(true);
         },
         [](S &) { findwindow<TremovenodataForm>()->computeButton->click(); }},
        {"Landmark links",
         [](S &t) {
             t.select(5, 3, 8, 8);
             t.menu("MenuItemLandlink2D");
             auto *w = findwindow<Tlandlink3dForm>();
             w->addButton->click();
             w->addpointComboChange(w->cpanels[0], 1);
             w->addpointComboChange(w->cpanels[0], 2);
         },
         [](S &) {
             auto *w = findwindow<Tlandlink3dForm>();
             w->close();
             EXPECT_TRUE(w->isVisible()) << "the unwritten links keep the window open";
         }},
    };
    for (const Twindowcase &c : cases) {
        SCOPED_TRACE(c.name);
        form = std::make_unique<TmainForm>();
        lay();
        marksaved(*form);
        select(5, 3, 7, 8);
        c.open(*this);
        const std::string start = heldcells(form->sheet);
        const auto links = form->landmarklinks();

        form->beginrun();
        ASSERT_EQ(form->writecelltexts({{6, 5, "77"}, {10, 12, "1"}}), "");
        const std::string running = heldcells(form->sheet);
        const std::size_t steps = form->live().history().size();
        Tdialogrecorder rec;
        this->rec = &rec;
        c.press(*this);
        this->rec = nullptr;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{sheetheldmessage});
        EXPECT_EQ(heldcells(form->sheet), running) << "nothing came between the run's writes";
        EXPECT_EQ(form->live().history().size(), steps);
        EXPECT_EQ(form->landmarklinks(), links);
        // What the window kept back (a count, links) is given up, not
        // written after the run.
        deletewindows([this](QWidget *w) { return dynamic_cast<Tform *>(w) && w != form.get(); });
        EXPECT_EQ(form->endrun(), nullptr);

        // One Undo takes the whole run back.
        form->undo();
        EXPECT_EQ(heldcells(form->sheet), start);
        EXPECT_FALSE(form->dirty()) << "back to the sheet as saved";
        deletewindows([this](QWidget *w) { return dynamic_cast<Tform *>(w) && w != form.get(); });
        marksaved(*form);
    }
}

// The main window's own commands are refused the same way when reached
// although disabled (a shortcut, a window holding on to them), Undo among
// them; the commands that read the sheet go on.
TEST_F(SheetHold, TheMainWindowsCommandsAreRefusedDuringARun) {
    lay();
    form->beginrun();
    ASSERT_EQ(form->writecelltexts({{6, 5, "77"}}), "");
    const std::string running = heldcells(form->sheet);
    Tdialogrecorder said;
    const struct {
        const char *name;
        std::function<void()> run;
    } commands[] = {
        {"Undo", [&] { form->undo(); }},
        {"Redo", [&] { form->redo(); }},
        {"New", [&] { form->MenuNewClick(); }},
        {"Log", [&] { form->MenuItemLogtransClick(); }},
        {"Transpose", [&] { form->MenuItemTransposeClick(); }},
        {"Typed cell", [&] { model().setData(at(5, 4), QStringLiteral("typed")); }},
        // The modeless Replace says the hold's message alone, not then
        // "Not found" as though nothing matched.
        {"Replace",
         [&] {
             form->MenuItemReplaceClick();
             form->TMSFMXReplaceDialog1->findChild<QComboBox *>(QStringLiteral("findCombo"))->setCurrentText(QStringLiteral("1"));
             form->TMSFMXReplaceDialog1Replace();
         }},
        {"Fill",
         [&] {
             said.queueinput("9");
             form->MenuItemFillClick();
         }},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        select(5, 3, 7, 8);
        said.clear();
        c.run();
        EXPECT_EQ(said.errors(), std::vector<std::string>{sheetheldmessage});
        EXPECT_EQ(heldcells(form->sheet), running);
        EXPECT_TRUE(form->sheetheld());
    }
    EXPECT_EQ(form->endrun(), nullptr);
}

// Dialogs that run `during` when the first question is asked: the sheet
// changes while a command that read it asks the user.
class Tchangingdialogs : public Trecordingdialogs {
  public:
    std::function<void()> during;
    Tanswer confirm(const std::string &text, bool defaultyes) override {
        if (during)
            std::exchange(during, nullptr)();
        return Trecordingdialogs::confirm(text, defaultyes);
    }
};

TEST_F(SheetHold, WindowsWriteOnlyIntoTheDocumentAndContentTheyRead) {
    using S = SheetHold;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // B.dat: another small document, with links of its own.
    const std::string other = dir.filePath("B.dat").toStdString();
    std::string error;
    ASSERT_TRUE(savewholefile(other, ":\t\t\t-\t-\t\r\n\t\t\tA\tB\t\r\n\t\t\t10\t20\t\r\n<polygon 1 2 >\r\n", error))
        << error;

    enum Tchange { sort, paste, typed, undo, open, blank };
    const struct {
        Tchange change;
        const char *name;
    } changes[] = {{sort, "Sort"},   {paste, "Paste"},       {typed, "a typed cell"},
                   {undo, "Undo"},   {open, "File > Open"}, {blank, "File > New"}};
    const auto makechange = [&](Tchange c) {
        Tdialogrecorder rec;
        rec.queueconfirm(Tanswer::yes); // to unsaved changes: the counter's counts
        switch (c) {
        case sort:
            select(5, 3, 5, 8);
            form->MenuItemSortdescClick();
            break;
        case paste:
            QGuiApplication::clipboard()->setText(QStringLiteral("100"));
            form->MainGrid->selectionModel()->setCurrentIndex(at(5, 3), QItemSelectionModel::ClearAndSelect);
            form->pasteButtonClick();
            break;
        case typed: type(5, 3, "100"); break;
        case undo: form->undo(); break;
        case open: {
            Tfiledialogrecorder files;
            files.queue(Tfilechoice{other, 1});
            form->MenuOpenClick();
            ASSERT_EQ(form->landmarklinks(), (std::vector<std::vector<int>>{{1, 2}}));
            break;
        }
        case blank: form->MenuNewClick(); break;
        }
        QApplication::processEvents();
    };

    struct Twriter {
        const char *name;
        std::function<void(S &)> open;
        std::function<void(S &)> press;
        // The changes whose rows or document it did not read: it refuses;
        // after the others it writes (or wrote before them) what the user asked.
        std::function<bool(Tchange)> refuses = [](Tchange) { return true; };
        // The change comes while the command asks the user.
        bool asks = false;
        // Closed without an edit: nothing to write, nothing to say.
        bool quiet = false;
    };
    const Twriter writers[] = {
        {"Row colours and symbols",
         [](S &t) {
             t.select(4, 3, 5, 8);
             t.menu("MenuItemColsym");
         },
         [](S &) { findwindow<TrowcolsymForm>()->symGrid->item(0, 2)->setText(QStringLiteral("Square")); }},
        // The counts go into their row before a command that moves rows or
        // replaces the sheet, and onto the sheet as it is after Undo; after a
        // change of their own cells they are refused.
        {"Counter",
         [](S &t) {
             t.select(5, 3, 6, 3);
             t.menu("MenuItemCounter");
             findwindow<TcounterForm>()->cpanels[0]->plusbutton->click();
         },
         [](S &) {
             if (TcounterForm *w = findwindow<TcounterForm>(); w && w->isVisible())
                 w->close();
         },
         [](Tchange c) { return c == paste || c == typed; }},
        {"Box-Cox", [](S &t) { t.menu("MenuItemBoxcox"); },
         [](S &) { findwindow<TboxcoxForm>()->computeButton->click(); }},
        {"Compositional", [](S &t) { t.menu("MenuItemCompositional"); },
         [](S &) { findwindow<TcompositionalForm>()->computeButton->click(); }},
        {"Size removal", [](S &t) { t.menu("MenuItemRemSizeDist"); },
         [](S &) { findwindow<TremsizedistForm>()->computeButton->click(); }},
        {"Regular interpolation",
         [](S &t) {
             t.select(5, 3, 6, 8);
             t.menu("MenuItemReginter");
         },
         [](S &t) {
             t.rec->queueconfirm(Tanswer::yes);
             findwindow<TreginterpolForm>()->nButton->click();
         }},
        {"Landmark transform",
         [](S &t) {
             t.select(5, 3, 6, 8);
             t.menu("MenuItemLMtrans");
             findwindow<TlandtransForm>()->rot90Radio->setChecked(true);
         },
         [](S &) { findwindow<TlandtransForm>()->computeButton->click(); }},
        {"Procrustes",
         [](S &t) {
             t.select(5, 3, 8, 8);
             t.menu("MenuItemProcrustes");
         },
         [](S &) { findwindow<TprocrustesForm>()->computeButton->click(); }},
        // The links belong to the document, not to its cells: File > Open
        // and New write them into it before it goes, and close the editor,
        // so none is refused.
        {"Landmark links",
         [](S &t) {
             t.select(5, 3, 8, 8);
             t.menu("MenuItemLandlink2D");
             auto *w = findwindow<Tlandlink3dForm>();
             w->addButton->click();
             w->addpointComboChange(w->cpanels[0], 1);
             w->addpointComboChange(w->cpanels[0], 2);
         },
         [](S &) {
             if (Tlandlink3dForm *w = findwindow<Tlandlink3dForm>())
                 w->close();
         },
         [](Tchange) { return false; }},
        // Closed unedited it writes nothing anywhere, and says nothing.
        {"Landmark links, unedited",
         [](S &t) {
             t.select(5, 3, 8, 8);
             t.menu("MenuItemLandlink2D");
         },
         [](S &) {
             if (Tlandlink3dForm *w = findwindow<Tlandlink3dForm>())
                 w->close();
         },
         [](Tchange) { return false; }, false, true},
        {"Nominal to contingency",
         [](S &t) { t.select(6, 3, 7, 8); },
         [](S &t) { t.menu("MenuItemNomtoConting"); }, [](Tchange) { return true; }, true},
    };

    const std::string prefix = "The sheet changed since this window read it: ";
    for (const Twriter &w : writers)
        for (const auto &c : changes) {
            SCOPED_TRACE(std::string(w.name) + " / " + c.name);
            form = std::make_unique<TmainForm>();
            lay();
            draftof(*form)->setcell(12, 12, "x"); // a step for Undo to take back
            marksaved(*form);
            select(5, 3, 7, 8);
            w.open(*this);
            const Tsheetread read = form->live().read();
            std::string before;
            std::vector<std::vector<int>> links;
            std::size_t steps = 0;
            bool dirty = false;
            const auto keep = [&] {
                if (w.refuses(c.change)) {
                    EXPECT_FALSE(form->live().read() == read) << "the change changed the sheet";
                }
                before = heldcells(form->sheet);
                links = form->landmarklinks();
                steps = form->live().history().size();
                dirty = form->dirty();
            };
            Tchangingdialogs rec;
            Tdialogs *const previous = &dialogs();
            setdialogs(&rec);
            this->rec = &rec;
            if (w.asks) {
                rec.during = [&] {
                    makechange(c.change);
                    keep();
                };
                rec.queueconfirm(Tanswer::yes);
            } else {
                makechange(c.change);
                keep();
                rec.clear();
            }
            w.press(*this);
            QApplication::processEvents();
            this->rec = nullptr;
            setdialogs(previous);
            const std::vector<std::string> errors = rec.errors();
            const bool told = !errors.empty() && errors[0].starts_with(prefix);
            if (!w.refuses(c.change) && !w.quiet) {
                EXPECT_FALSE(told) << errors[0];
            } else {
                if (w.quiet)
                    EXPECT_TRUE(errors.empty()) << errors[0];
                else
                    EXPECT_TRUE(told) << (errors.empty() ? std::string("no message") : errors[0]);
                EXPECT_EQ(heldcells(form->sheet), before) << "nothing written";
                EXPECT_EQ(form->live().history().size(), steps);
                EXPECT_EQ(form->landmarklinks(), links);
                EXPECT_EQ(form->dirty(), dirty);
            }
            deletewindows([this](QWidget *t) { return dynamic_cast<Tform *>(t) && t != form.get(); });
            marksaved(*form);
        }
}

} // namespace
