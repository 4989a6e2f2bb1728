// The commands that change the sheet fail whole in the main window: with the
// k-th allocation made to fail, for every k, the sheet, its file name, its
// saved state and its undo history are exactly the old ones or exactly the
// new ones, the grid still shows the sheet and hears of later changes, and
// the same command then succeeds.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/counterUnit.h"
#include "app/expressionUnit.h"
#include "app/rowcolsymUnit.h"
#include "platform/dialogs.h"
#include "support/failingalloc.h"
#include "support/mainformfixture.h"

namespace {

// The sheet, its history and what the window keeps of its file.
struct Tstate {
    std::vector<std::string> cells; // "col,row=text#colour" of every cell
    int rows = 0, cols = 0;
    std::vector<std::string> history; // each state: its fields and its cells
    int undopt = 0;
    std::string path;
    bool dirty = false;
    bool operator==(const Tstate &) const = default;
};

std::string columntexts(const Tsheetcolumn &c) {
    std::string out;
    for (std::size_t i = 0; i < c.texts.size(); ++i)
        out += c.texts[i] + '\t';
    for (TAlphaColor k : c.colors)
        out += std::to_string(k) + ',';
    return out;
}

Tstate stateof(const TmainForm &f) {
    Tstate s;
    s.rows = f.sheet.rowcount();
    s.cols = f.sheet.colcount();
    for (int c = 0; c < s.cols; ++c)
        for (int r = 0; r < s.rows; ++r)
            s.cells.push_back(f.sheet.cell(c, r) + '#' + std::to_string(f.sheet.cellcolor(c, r)));
    for (const undostateT &u : f.undostatelist) {
        std::string h = std::to_string(u.wholegrid) + ' ' + std::to_string(u.rowcount) + ' ' +
                        std::to_string(u.colcount) + ' ' + std::to_string(u.maxrow) + ' ' + std::to_string(u.maxcol) +
                        ' ' + std::to_string(u.cellcol) + ' ' + std::to_string(u.cellrow) + ' ' + u.cellstring + '|' +
                        std::to_string(u.cells.rowcount);
        for (const auto &c : u.cells.columns)
            h += '|' + columntexts(*c);
        s.history.push_back(h);
    }
    s.undopt = f.undopt;
    s.path = f.PathName;
    s.dirty = f.dirtyflag;
    return s;
}

class WholeCommandTest : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        // A tiny sheet: two data columns of three rows, saved under a name.
        Tsheet &s = form->sheet;
        s.setcolcount(7);
        s.setrowcount(7);
        s.setcell(4, typerow, "Group");
        for (int r = firstdatarow; r < 6; ++r) {
            s.setcell(4, r, r == 5 ? "b" : "a");
            s.setcell(5, r, std::to_string(r) + ".5");
            s.setcell(6, r, std::to_string(2 * r));
        }
        form->undosave(false);
        form->PathName = "/nowhere/tiny.dat";
        form->dirtyflag = false;
        QObject::connect(&model(), &QAbstractItemModel::dataChanged, [this] { ++heard; });
        QObject::connect(&model(), &QAbstractItemModel::modelReset, [this] { ++heard; });
    }
    void TearDown() override {
        deletewindows([](QWidget *w) {
            return dynamic_cast<TcounterForm *>(w) || dynamic_cast<TexpressionForm *>(w) ||
                   dynamic_cast<TrowcolsymForm *>(w);
        });
        MainFormFixture::TearDown();
    }

    // Sweeps the command over every allocation: `prepare` sets up what each
    // attempt needs (outside the failing window), `attempt` runs the command.
    void sweep(const std::function<void()> &prepare, const std::function<void()> &attempt) {
        const Tsheet sheet = form->sheet;
        const std::vector<undostateT> history = form->undostatelist;
        const int undopt = form->undopt;
        const Tstate before = stateof(*form);
        prepare();
        attempt();
        const Tstate after = stateof(*form);
        ASSERT_NE(after, before) << "the command changes nothing";
        ASSERT_TRUE(after.dirty);
        ASSERT_EQ(after.path, before.path);
        const auto restore = [&] {
            form->sheet = sheet;
            form->undostatelist = history;
            form->undopt = undopt;
            form->dirtyflag = false;
            rec.clear();
            prepare();
        };
        restore();
        // While an allocation is set to fail the sheet announces to a counting
        // listener: an exception cannot pass through Qt's signals, by which the
        // views take the model's reset. The grid is given the sheet back
        // after each attempt, as the program would at its next change.
        struct Tcounting : Tsheetlistener {
            int heard = 0;
            void sheetchanged(unsigned) override { ++heard; }
            void sheetcellchanged(int, int) override { ++heard; }
        } quiet;
        const auto quietly = [&] {
            struct Tback {
                TmainForm &f;
                ~Tback() { f.sheet.setlistener(&f.MainGrid->sheetmodel()); }
            } const back{*form};
            form->sheet.setlistener(&quiet);
            attempt();
        };
        int wrong = 0;
        const long completed = failalloc::sweep(quietly, [&](long k) {
            form->MainGrid->sheetmodel().sheetchanged(Tsheet::everythingchanged);
            const Tstate now = stateof(*form);
            if (now != before && now != after && ++wrong <= 3)
                ADD_FAILURE() << "allocation " << k << " left neither the old state nor the new one"
                              << (now.cells != before.cells && now.cells != after.cells ? ": the sheet half changed"
                                                                                        : "");
            EXPECT_FALSE(form->pasting) << k;
            // The grid shows the sheet, and a later change reaches it.
            EXPECT_EQ(model().rowCount(), form->sheet.rowcount() - 1) << k;
            EXPECT_EQ(model().columnCount(), form->sheet.colcount() - 1) << k;
            if (now == after && quiet.heard == 0 && ++wrong <= 3)
                ADD_FAILURE() << "after allocation " << k << " the change was never announced";
            quiet.heard = 0;
            const int was = heard;
            form->sheet.setcell(6, 6, "later");
            if (heard == was && ++wrong <= 3)
                ADD_FAILURE() << "after allocation " << k << " the grid hears of no change";
            restore();
        });
        EXPECT_GT(completed, 1) << "no allocation was made to fail";
        EXPECT_EQ(stateof(*form), after) << "the command then succeeds";
        EXPECT_EQ(wrong, 0);
    }

    Tdialogrecorder rec;
    int heard = 0;
};

TEST_F(WholeCommandTest, PasteThatGrowsTheSheet) {
    QGuiApplication::clipboard()->setText("1\t2\t3\r\nx\ty\tz\r\n4");
    form->sheet.setfocus(5, 5);
    sweep([] {}, [&] { form->pasteButtonClick(); });
}

TEST_F(WholeCommandTest, Fill) {
    form->sheet.selectcells(TgridRect{5, 3, 6, 5});
    sweep([&] { rec.queueinput("7"); }, [&] { form->MenuItemFillClick(); });
}

TEST_F(WholeCommandTest, LogTransform) {
    form->sheet.selectcells(TgridRect{4, 3, 6, 5});
    sweep([] {}, [&] { form->MenuItemLogtransClick(); });
}

TEST_F(WholeCommandTest, Counter) {
    form->sheet.selectcells(TgridRect{5, 3, 6, 3});
    form->findChild<QAction *>(QStringLiteral("MenuItemCounter"))->trigger();
    TcounterForm *counter = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = dynamic_cast<TcounterForm *>(w))
            counter = c;
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->cpanels.size(), 2u);
    Tcpanel &panel = *counter->cpanels[1];
    const int start = panel.count;
    sweep(
        [&] {
            panel.startcount = start;
            panel.count = start + 1;
        },
        [&] { counter->writecounts(); });
}

TEST_F(WholeCommandTest, ExpressionWindow) {
    form->sheet.selectcells(TgridRect{5, 3, 6, 5});
    auto *window = new TexpressionForm(form.get());
    window->execute(*form);
    window->Edit1->setText("x*2");
    sweep([] {}, [&] { window->computeButtonClick(); });
}

TEST_F(WholeCommandTest, RowColoursAndSymbols) {
    form->sheet.selectcells(TgridRect{4, 3, 5, 5});
    form->findChild<QAction *>(QStringLiteral("MenuItemColsym"))->trigger();
    TrowcolsymForm *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = dynamic_cast<TrowcolsymForm *>(w))
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    QTableWidgetItem *symbol = dialog->symGrid->item(0, 2);
    ASSERT_NE(symbol, nullptr);
    {
        const QSignalBlocker quiet(dialog->symGrid);
        symbol->setText(QStringLiteral("Square"));
    }
    // The end of the edit of group "a"'s symbol.
    sweep([] {}, [&] { emit dialog->symGrid->itemChanged(symbol); });
}

TEST_F(WholeCommandTest, AScriptsWritesAndTheirUndoStep) {
    std::vector<std::string> errors;
    sweep([] {},
          [&] {
              errors.push_back(form->writecelltexts({{5, 3, "s1"}, {6, 4, "s2"}, {8, 8, "beyond"}}));
              form->endcellwrites();
          });
    // A failure ends the run with a message.
    for (const std::string &e : errors)
        EXPECT_TRUE(e.empty() || e.find("memory") != std::string::npos) << e;
}

} // namespace
