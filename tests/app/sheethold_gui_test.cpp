// While a script run holds the sheet, every change from anywhere but the run
// is refused where the sheet is changed, in the commit, with the hold's
// message: the windows opened before the run (Evaluate expression, the row
// colours and symbols, the counter, Box-Cox, regular interpolation, the
// landmark transforms, the compositional transforms, size removal and the
// landmark links) write nothing while it goes on. One Undo after the run
// then takes the whole run back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <functional>
#include <string>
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
    Tdialogrecorder *rec = nullptr; // the answers and messages of a press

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

} // namespace
