// Every road that writes the sheet, in one table, each with the k-th
// allocation made to fail, for every k: afterwards the sheet, its history,
// its file name, its saved state and the hold are exactly the old ones or
// exactly the new ones (never a mix, never a crash), the grid shows the
// sheet and hears of later changes, and the road run again succeeds.
//
// The roads: the Edit, Rearrange and Transform commands, typed cells (the
// colour cell among them), drops of columns, rows and files, paste, cut and
// clear, File > New and Open and the text import, Undo and Redo (also
// across an open), a script run's start, writes and end (also through the
// routines' host, which lands writes in batches), the modeless
// windows of the Edit and Transform menus, and the windows that write their
// results back through the sheet service.
//
// Where a road replaces the document, allocations fail up to the swap: the
// views' refresh after it runs unarmed, as Qt's item views are not safe for
// an exception (see opendocument_failure_gui_test.cpp), and the document is
// whole by then.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/boxcoxUnit.h"
#include "app/compositionalUnit.h"
#include "app/counterUnit.h"
#include "app/expressionUnit.h"
#include "app/importfileUnit.h"
#include "app/reginterpolUnit.h"
#include "app/remsizedistUnit.h"
#include "app/removenodataUnit.h"
#include "app/rowcolsymUnit.h"
#include "morphometrics/landlink3dUnit.h"
#include "morphometrics/landtransUnit.h"
#include "morphometrics/procrustesUnit.h"
#include "app/windowregistry.h"
#include "platform/dialogs.h"
#include "platform/finddialogs.h"
#include "scripting/scriptUnit.h"
#include "scripting/scriptoutputhost.h"
#include "support/failingalloc.h"
#include "support/filefixture.h"

namespace {

// The sheet, its history and what the window keeps of its document.
struct Tstate {
    std::string cells; // every cell: text and colour
    std::string history;
    std::string path;
    bool dirty = false;
    bool held = false;
    std::string caption;
    std::vector<std::vector<int>> links;
    bool operator==(const Tstate &) const = default;
};

std::ostream &operator<<(std::ostream &o, const Tstate &s) {
    return o << "path=" << s.path << " dirty=" << s.dirty << " held=" << s.held << " caption=" << s.caption
             << "\n  history=" << s.history;
}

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
    const Tsheet &sheet = f.sheet;
    s.cells = std::to_string(sheet.colcount()) + "x" + std::to_string(sheet.rowcount()) + ":";
    for (int c = 0; c < sheet.colcount(); ++c)
        for (int r = 0; r < sheet.rowcount(); ++r)
            if (!sheet.cellempty(c, r) || sheet.cellcolor(c, r) != 0)
                s.cells += std::to_string(c) + "," + std::to_string(r) + "=" + sheet.cell(c, r) + "#" +
                           std::to_string(sheet.cellcolor(c, r)) + ";";
    std::ostringstream h;
    h << "at " << f.live().historypos() << ":";
    for (const undostateT &u : f.live().history()) {
        h << " [" << u.file->number << " " << u.file->path << " " << u.file->savedserial << " " << u.serial << " "
          << u.wholegrid << " " << u.rowcount << " " << u.colcount << " " << u.maxrow << " " << u.maxcol << " "
          << u.cellcol << "," << u.cellrow << "=" << u.cellstring << "|" << u.cells.rowcount;
        for (const auto &c : u.cells.columns)
            h << '|' << columntexts(*c);
        h << "]";
    }
    s.history = h.str();
    s.path = f.pathname();
    s.dirty = f.dirty();
    s.held = f.sheetheld();
    s.caption = f.windowTitle().toStdString();
    s.links = f.landmarklinks();
    return s;
}

class RoadTest;
struct Troad;
void PrintTo(const Troad &road, std::ostream *o);

struct Troad {
    const char *name;
    // Made ready outside the failing window: windows opened, answers queued.
    std::function<void(RoadTest &)> prepare;
    // The road itself.
    std::function<void(RoadTest &)> attempt;
    // A state the road may also leave besides the old and the new one: the
    // end of a run may take the run's writes back, to the sheet before it.
    bool backtostart = false;
    // `prepare` changes the document (a step to undo, a run begun): after a
    // failure that left the old state it is not run again on it, the window
    // is made afresh.
    bool stateful = false;
};

void PrintTo(const Troad &road, std::ostream *o) { *o << road.name; }

class RoadTest : public FileFixture, public ::testing::WithParamInterface<Troad> {
  public:
    TmainForm &main() { return *form; }
    Tdialogrecorder rec;
    std::string other; // a second native file

    void select(int c0, int r0, int c1, int r1) { form->sheetview().selectcells(TgridRect{c0, r0, c1, r1}); }
    void menu(const char *item) { form->findChild<QAction *>(QString::fromLatin1(item))->trigger(); }
    using FileFixture::path;
    static void writefile(const std::string &p, const std::string &bytes) { writebytes(p, bytes); }
    using MainFormFixture::model;
    using MainFormFixture::at;
    // The script routines' host of a run, as the script window has it.
    std::unique_ptr<Tscripthost> host;

  protected:
    void SetUp() override {
        FileFixture::SetUp();
        other = path("other.dat");
        writebytes(other, ":\t\t\t-\t-\r\n\t\t\tP\tQ\r\n\t\t\t1\t2\r\n");
        fresh();
    }
    void TearDown() override {
        host.reset();
        closewindows();
        FileFixture::TearDown();
    }
    void closewindows() {
        deletewindows([this](QWidget *w) { return dynamic_cast<Tform *>(w) && w != form.get(); });
    }

    // A small sheet, saved under a name: a group column, two numeric
    // columns and a fourth, of six rows with names, one coloured.
    void fresh() {
        closewindows();
        if (form) {
            marksaved(*form);
            form.reset();
        }
        form = std::make_unique<TmainForm>();
        // Only up to the swap of a document: see the header.
        form->documentswapped = [] { failalloc::disarm(); };
        form->refreshing = [] { failalloc::disarm(); };
        {
            Ttestdraft d(*form);
            d->setcolcount(10);
            d->setrowcount(10);
            laygroupsandnumbers(*d);
            d->setcell(colorcol, 4, "Red");
            d->setcellcolor(colorcol, 4, 0xFFFF0000);
        }
        nameas(*form, "/nowhere/small.dat");
        select(5, 3, 7, 8);
        QObject::connect(&model(), &QAbstractItemModel::dataChanged, [this] { ++heard; });
        QObject::connect(&model(), &QAbstractItemModel::modelReset, [this] { ++heard; });
        QObject::connect(&form->MainGrid->sheetmodel(), &Tsheetmodel::selectionset, [this] { ++heard; });
    }

    int heard = 0;
};

// Runs the attempt with the grid's listener swapped for a counting one: an
// exception cannot pass through Qt's signals, by which the views take the
// model's reset. The grid is given the sheet back after each attempt, as the
// program would at its next change.
struct Tcounting : Tsheetlistener {
    int heard = 0;
    void sheetchanged(unsigned) override { ++heard; }
    void sheetcellchanged(int, int) override { ++heard; }
};

TEST_P(RoadTest, LeavesTheOldStateOrTheNewOneWhole) {
    const Troad &road = GetParam();
    const Tstate start = stateof(*form);
    road.prepare(*this);
    const Tstate before = stateof(*form);
    road.attempt(*this);
    const Tstate after = stateof(*form);
    ASSERT_NE(after, before) << "the road changes nothing";

    fresh();
    road.prepare(*this);
    ASSERT_EQ(stateof(*form), before);
    Tcounting quiet;
    const auto quietly = [&] {
        struct Tback {
            TmainForm &f;
            ~Tback() { f.sheetview().setlistener(&f.MainGrid->sheetmodel()); }
        } const back{*form};
        form->sheetview().setlistener(&quiet);
        road.attempt(*this);
    };
    int wrong = 0;
    const long completed = failalloc::sweep(quietly, [&](long k) {
        form->sheetview().setlistener(&form->MainGrid->sheetmodel());
        form->sheetview().announceall();
        const Tstate now = stateof(*form);
        const bool allowed = now == before || now == after || (road.backtostart && now == start);
        if (!allowed && ++wrong <= 3)
            ADD_FAILURE() << "allocation " << k << " left neither the old state nor the new one:\n now    " << now
                          << "\n before " << before << "\n after  " << after;
        EXPECT_FALSE(form->pasting) << k;
        // The grid shows the sheet, and a later change reaches it.
        EXPECT_EQ(model().rowCount(), form->sheet.rowcount() - 1) << k;
        EXPECT_EQ(model().columnCount(), form->sheet.colcount() - 1) << k;
        if (now == after && now.cells != before.cells && quiet.heard == 0 && ++wrong <= 3)
            ADD_FAILURE() << "after allocation " << k << " the change was never announced";
        quiet.heard = 0;
        {
            // The focus set where it is: a change of the view's own state,
            // told the grid by the road every change takes.
            const int was = heard;
            form->sheetview().setfocus(form->sheet.focuscol(), form->sheet.focusrow());
            if (heard == was && ++wrong <= 3)
                ADD_FAILURE() << "after allocation " << k << " the grid hears of no change";
        }
        // The old state needs only the road's windows made again.
        if (now == before && !road.stateful)
            closewindows();
        else
            fresh();
        road.prepare(*this);
    });
    EXPECT_GT(completed, 1) << "no allocation was made to fail";
    EXPECT_EQ(stateof(*form), after) << "the road then succeeds";
    EXPECT_EQ(wrong, 0);
}

// The rows of a road's table, by group.
std::vector<Troad> roads() {
    using R = RoadTest;
    const auto none = [](R &) {};
    const auto queue = [](const char *answer) { return [answer](R &t) { t.rec.queueinput(answer); }; };
    // A run begun, with a host that lands each write at once and knows the
    // sheet's size from a first write.
    const auto hostrun = [](R &t) {
        t.host.reset();
        t.main().beginrun();
        t.host = makescripthost(1);
        ASSERT_EQ(t.host->writecell(4, 3, "first"), "");
    };
    std::vector<Troad> v = {
        // ---- Edit, Rearrange and Transform commands
        {"Fill", queue("7"), [](R &t) { t.main().MenuItemFillClick(); }},
        {"InsertRows",
         [](R &t) {
             t.select(5, 5, 5, 5);
             t.main().sheetview().setfocus(5, 5);
             t.rec.queueinput("2");
         },
         [](R &t) { t.main().MenuItemInsertrowsClick(); }},
        {"InsertColumns", queue("2"), [](R &t) { t.main().MenuItemInsertcolsClick(); }},
        {"RemoveRows", [](R &t) { t.main().sheetview().selectrows({4, 5}); },
         [](R &t) { t.main().MenuItemRemoveClick(); }},
        {"Transpose", none, [](R &t) { t.main().MenuItemTransposeClick(); }},
        {"SortAscending", none, [](R &t) { t.main().sortascMenuItemClick(); }},
        {"LogTransform", none, [](R &t) { t.main().MenuItemLogtransClick(); }},
        {"RowPercentage", none, [](R &t) { t.main().MenuItemRowpercClick(); }},
        {"ConvertToRanks", none, [](R &t) { t.main().MenuItemRankClick(); }},
        {"GroupedColumnsToMultivariate", queue("1"), [](R &t) { t.main().MenuItemGroupcolMultiClick(); }},
        {"StackGroups", [](R &t) { t.select(4, 3, 6, 8); }, [](R &t) { t.main().MenuItemStackGroupsClick(); }},
        {"Replace",
         [](R &t) {
             t.select(4, 3, 8, 8);
             t.main().MenuItemReplaceClick();
             Treplacedialog *d = t.main().TMSFMXReplaceDialog1;
             d->findChild<QComboBox *>("findCombo")->setEditText(QStringLiteral("a"));
             d->findChild<QComboBox *>("replaceCombo")->setEditText(QStringLiteral("replaced"));
         },
         [](R &t) {
             // The dialog's closing after the change is Qt's own, not safe
             // for an exception.
             const failalloc::Tsparingqt sparing;
             t.main().TMSFMXReplaceDialog1Replace();
         }},
        // ---- the grid
        {"TypedCell", none, [](R &t) { t.model().setData(t.at(5, 4), QStringLiteral("typed, and longer than any short string")); }},
        {"TypedColourCell", none, [](R &t) { t.model().setData(t.at(colorcol, 5), QStringLiteral("Blue")); }},
        {"ColumnDrop", none, [](R &t) { t.main().columndropped(5, 7); }},
        {"RowDrop", none, [](R &t) { t.main().rowdropped(3, 6); }},
        {"Paste",
         [](R &t) {
             QGuiApplication::clipboard()->setText("1\t2\t3\r\nx\ty\tz\r\n4");
             t.main().sheetview().setfocus(6, 7);
         },
         [](R &t) { t.main().pasteButtonClick(); }},
        {"Cut", none, [](R &t) { t.main().cutButtonClick(); }},
        {"Clear", none, [](R &t) { t.main().clearselectedClick(); }},
        // ---- whole documents
        {"New", none, [](R &t) { t.main().MenuNewClick(); }},
        {"Open", none, [](R &t) { t.main().openfile(t.other); }},
        {"FileDrop", none, [](R &t) { t.main().filesdropped({QString::fromStdString(t.other)}); }},
        {"TextImport",
         [](R &t) {
             const std::string text = t.path("import.txt");
             R::writefile(text, "Name\tX\nA\t1\n");
             ASSERT_TRUE((new TimportfileForm(&t.main()))->execute(t.main(), text));
         },
         [](R &) { findwindow<TimportfileForm>()->okButtonClick(); }},
        // ---- the history
        {"Undo", [](R &t) { t.model().setData(t.at(6, 5), QStringLiteral("9")); },
         [](R &t) { t.main().undo(); }, false, true},
        {"Redo",
         [](R &t) {
             t.model().setData(t.at(6, 5), QStringLiteral("9"));
             t.main().undo();
         },
         [](R &t) { t.main().redo(); }, false, true},
        {"UndoAcrossAnOpen", [](R &t) { ASSERT_TRUE(t.main().openfile(t.other)); },
         [](R &t) { t.main().undo(); }, false, true},
        {"RedoAcrossAnOpen",
         [](R &t) {
             ASSERT_TRUE(t.main().openfile(t.other));
             t.main().undo();
         },
         [](R &t) { t.main().redo(); }, false, true},
        // ---- a script run
        {"RunStart", none, [](R &t) { t.main().beginrun(); }},
        {"RunWrites", [](R &t) { t.main().beginrun(); },
         [](R &t) {
             const std::string error = t.main().writecelltexts({{5, 3, "s1"}, {6, 4, "s2"}, {11, 13, "beyond"}});
             // A failure ends the run with a message.
             EXPECT_TRUE(error.empty() || error.find("memory") != std::string::npos) << error;
         },
         false, true},
        {"RunEnd",
         [](R &t) {
             t.main().beginrun();
             std::vector<Ttextcell> cells;
             for (int i = 0; i < 300; ++i)
                 cells.push_back({5 + i % 3, firstdatarow + i % 6, "w" + std::to_string(i)});
             cells.push_back({12, 20, "grown"});
             ASSERT_EQ(t.main().writecelltexts(cells), "");
         },
         [](R &t) { t.main().endrun(); }, true, true},
        // The same through the routines' host, which carries a run's writes
        // to the sheet in batches: a full batch lands at once, the rest at
        // the run's end.
        {"RunWriteThroughTheHost", hostrun,
         [](R &t) {
             const std::string error = t.host->writecell(5, 3, "h1");
             EXPECT_TRUE(error.empty() || error.find("memory") != std::string::npos) << error;
         },
         false, true},
        {"RunGrowthThroughTheHost", hostrun,
         [](R &t) {
             const std::string error = t.host->writecell(12, 20, "beyond");
             EXPECT_TRUE(error.empty() || error.find("memory") != std::string::npos) << error;
         },
         false, true},
        {"RunEndThroughTheHost",
         [](R &t) {
             t.host.reset();
             t.main().beginrun();
             t.host = makescripthost(100);
             t.host->forgetselection();
             // Three batches landed, fifty writes waiting.
             for (int i = 0; i < 350; ++i) {
                 ASSERT_EQ(t.host->writecell(5 + i % 3, firstdatarow + i % 6, "w" + std::to_string(i)), "");
                 t.host->cellwritten();
             }
         },
         [](R &t) { t.main().endrun(t.host->releaseselection()); }, true, true},
        // ---- the modeless windows of the Edit and Transform menus
        {"ExpressionWindow",
         [](R &t) {
             auto *w = new TexpressionForm(&t.main());
             w->execute(t.main());
             w->Edit1->setText("x*2");
         },
         [](R &) { findwindow<TexpressionForm>()->computeButtonClick(); }},
        {"RowColoursAndSymbols",
         [](R &t) {
             t.select(4, 3, 5, 8);
             t.menu("MenuItemColsym");
             QTableWidgetItem *symbol = findwindow<TrowcolsymForm>()->symGrid->item(0, 2);
             const QSignalBlocker quiet(symbol->tableWidget());
             symbol->setText(QStringLiteral("Square"));
         },
         [](R &) {
             auto *w = findwindow<TrowcolsymForm>();
             emit w->symGrid->itemChanged(w->symGrid->item(0, 2));
         }},
        {"Counter",
         [](R &t) {
             t.select(5, 3, 6, 3);
             t.menu("MenuItemCounter");
             Tcpanel &panel = *findwindow<TcounterForm>()->cpanels[1];
             panel.count = panel.startcount + 1;
         },
         [](R &) { findwindow<TcounterForm>()->writecounts(); }},
        {"BoxCox", [](R &t) { t.menu("MenuItemBoxcox"); },
         [](R &) { findwindow<TboxcoxForm>()->computeButtonClick(); }},
        {"Compositional", [](R &t) { t.menu("MenuItemCompositional"); },
         [](R &) { findwindow<TcompositionalForm>()->computeButtonClick(); }},
        {"SizeRemoval", [](R &t) { t.menu("MenuItemRemSizeDist"); },
         [](R &) { findwindow<TremsizedistForm>()->computeButtonClick(); }},
        {"RegularInterpolation",
         [](R &t) {
             t.select(5, 3, 6, 8);
             t.menu("MenuItemReginter");
             // Yes to rewriting the rows that other columns share.
             t.rec.queueconfirm(Tanswer::yes);
         },
         [](R &) { findwindow<TreginterpolForm>()->nButtonClick(); }},
        {"RemoveUninformative",
         [](R &t) {
             t.menu("MenuItemRemUninform");
             findwindow<TremovenodataForm>()->constantcolumnCheck->setChecked(true);
             t.main().sheetview().selectcells(TgridRect{4, 3, 8, 9});
         },
         [](R &) { findwindow<TremovenodataForm>()->computeButtonClick(); }},
        // ---- windows that write their results back through the service
        {"LandmarkTransform",
         [](R &t) {
             t.select(5, 3, 6, 8);
             t.menu("MenuItemLMtrans");
             findwindow<TlandtransForm>()->rot90Radio->setChecked(true);
         },
         [](R &) { findwindow<TlandtransForm>()->computeButtonClick(); }},
        {"Procrustes",
         [](R &t) {
             t.select(5, 3, 8, 8);
             t.menu("MenuItemProcrustes");
         },
         [](R &) { findwindow<TprocrustesForm>()->computeButtonClick(); }},
        {"LandmarkLinks",
         [](R &t) {
             t.select(5, 3, 8, 8);
             t.menu("MenuItemLandlink2D");
             auto *w = findwindow<Tlandlink3dForm>();
             w->addButton->click();
             w->addpointComboChange(w->cpanels[0], 1);
             w->addpointComboChange(w->cpanels[0], 2);
         },
         // What the window's closing hands to the sheet's owner.
         [](R &t) { t.main().setlandmarklinks(findwindow<Tlandlink3dForm>()->links()); }},
    };
    return v;
}

INSTANTIATE_TEST_SUITE_P(Roads, RoadTest, ::testing::ValuesIn(roads()),
                         [](const ::testing::TestParamInfo<Troad> &info) { return std::string(info.param.name); });

// The script window's Run with the k-th allocation failing, for every k:
// the run starts (and ends, its writes one undo step), or the window stays
// idle with the sheet released; a run then works.
class ScriptRunStart : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        createstartupwindows();
    }
    void TearDown() override {
        destroystartupwindows();
        FileFixture::TearDown();
    }
    static bool waitfor(TscriptForm &w) {
        if (!w.running())
            return true;
        QEventLoop loop;
        QObject::connect(&w, &TscriptForm::runfinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        return !w.running();
    }
};

TEST_F(ScriptRunStart, AFailedStartLeavesTheWindowIdleAndTheSheetReleased) {
    auto *w = qobject_cast<TscriptForm *>(startupwindow(Tstartupwindow::script));
    ASSERT_NE(w, nullptr);
    w->TMSFMXMemo1->setPlainText("spreadsheet_set(1, 1, 'run')");
    Tdialogrecorder rec;
    int wrong = 0;
    const long done = failalloc::sweep([&] { w->runSpeedButtonClick(); }, [&](long k) {
        if (w->running()) {
            ASSERT_TRUE(form->sheetheld()) << k;
            ASSERT_TRUE(waitfor(*w)) << k;
        }
        const bool idle = !w->running() && w->runSpeedButton->isEnabled() && !w->stopSpeedButton->isEnabled();
        if ((!idle || form->sheetheld()) && ++wrong <= 3)
            ADD_FAILURE() << "allocation " << k << " left the window " << (idle ? "idle" : "running")
                          << " and the sheet " << (form->sheetheld() ? "held" : "released");
        EXPECT_EQ(form->MainGrid->editTriggers() == QAbstractItemView::NoEditTriggers, form->sheetheld()) << k;
    });
    EXPECT_GT(done, 1);
    ASSERT_TRUE(waitfor(*w));
    EXPECT_FALSE(form->sheetheld());
    EXPECT_EQ(form->sheet.cell(firstdatacol, firstdatarow), "run");
    EXPECT_EQ(wrong, 0);
}

// The script window's run end with the k-th allocation from its beginning
// failing, for every k: the window goes idle and says so (runfinished, on
// which quitting during a run waits), the sheet is released, and the run's
// writes (300 cells, landed in batches, and one beyond the sheet) are one
// undo step that one Undo takes back, or were taken back whole with a
// message; never a part of them.
class ScriptRunEnd : public ScriptRunStart {};

TEST_F(ScriptRunEnd, AFailedEndLeavesTheRunOneStepOrTakenBackWhole) {
    auto *w = qobject_cast<TscriptForm *>(startupwindow(Tstartupwindow::script));
    ASSERT_NE(w, nullptr);
    {
        Ttestdraft d(*form);
        d->setcell(firstdatacol, firstdatarow, "before");
    }
    marksaved(*form);
    w->TMSFMXMemo1->setPlainText(
        "for i := 1 to 300 do spreadsheet_set(1 + i mod 3, 1 + i mod 6, 'w' + IntToStr(i));\n"
        "spreadsheet_set(12, 40, 'grown')");
    const std::string before = stateof(*form).cells;
    Tdialogrecorder rec;
    int finished = 0;
    QObject::connect(w, &TscriptForm::runfinished, [&] {
        ++finished;
        failalloc::disarm();
    });
    w->runSpeedButtonClick();
    ASSERT_TRUE(waitfor(*w));
    const std::string after = stateof(*form).cells;
    ASSERT_NE(after, before);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    form->undo();
    ASSERT_EQ(stateof(*form).cells, before);

    int wrong = 0, kept = 0, takenback = 0;
    long k = 1;
    for (; k < 100000; ++k) {
        rec.clear();
        finished = 0;
        const int pos = form->live().historypos();
        w->runending = [k] { failalloc::failat(k); };
        {
            const failalloc::Tsparingqt sparing;
            w->runSpeedButtonClick();
            ASSERT_TRUE(waitfor(*w)) << k;
        }
        w->runending = nullptr;
        const bool fired = failalloc::disarm();
        const std::string now = stateof(*form).cells;
        const bool idle = !w->running() && w->runSpeedButton->isEnabled() && !w->stopSpeedButton->isEnabled();
        const bool told = !rec.errors().empty() || rec.outofmemories() > 0;
        std::string fault;
        if (!idle || form->sheetheld())
            fault = "the window was left running or the sheet held";
        else if (finished != 1)
            fault = "the run's end was not announced";
        else if (now == after) {
            ++kept;
            if (form->live().historypos() != pos + 1)
                fault = "the run took no undo step of its own";
            form->undo();
            if (stateof(*form).cells != before)
                fault = "one Undo did not take the whole run back";
        } else if (now == before) {
            ++takenback;
            if (!told)
                fault = "the run was taken back without a word";
        } else {
            fault = "a part of the run's writes was left";
        }
        if (!fault.empty() && ++wrong <= 3)
            ADD_FAILURE() << "allocation " << k << ": " << fault << "; last message: " << rec.lasttext();
        if (!fault.empty() && stateof(*form).cells != before) {
            // Made whole again for the next k.
            while (stateof(*form).cells != before && form->live().historypos() > 0)
                form->undo();
        }
        if (!fired)
            break;
    }
    EXPECT_GT(k, 1) << "no allocation was made to fail";
    EXPECT_GT(takenback, 0) << "no failure reached the run's undo step";
    EXPECT_GT(kept, 0);
    EXPECT_EQ(wrong, 0);
}

// Two allocations of the user-interface thread failing in a row, at each
// point of a run from its start (memory that has run out fails again): the
// run is refused at its start with a word, or its writes (300 cells, landed
// in batches) are all kept as one step, kept in order up to the failure or
// taken back whole, with a word; never kept with a hole where a batch could
// not land.
TEST_F(ScriptRunEnd, TwoFailuresInARowAnywhereLeaveTheRunWholeOrNoneAndSaySo) {
    auto *w = qobject_cast<TscriptForm *>(startupwindow(Tstartupwindow::script));
    ASSERT_NE(w, nullptr);
    {
        Ttestdraft d(*form);
        d->setcell(firstdatacol, firstdatarow, "before");
    }
    marksaved(*form);
    w->TMSFMXMemo1->setPlainText(
        "for i := 1 to 300 do spreadsheet_set(1 + i mod 3, 1 + i mod 6, 'w' + IntToStr(i));\n"
        "spreadsheet_set(12, 40, 'grown')");
    const std::string before = stateof(*form).cells;
    Tdialogrecorder rec;
    ASSERT_TRUE((w->runSpeedButtonClick(), waitfor(*w)));
    const std::string after = stateof(*form).cells;
    ASSERT_NE(after, before);
    form->undo();
    ASSERT_EQ(stateof(*form).cells, before);

    // A run stopped by its failure may keep what it wrote before it, in the
    // script's order: the cells it overwrites in turn (six of them) then hold
    // consecutive writes, never an early one beside a late one.
    const auto inorder = [&] {
        int lo = 1000000, hi = 0;
        for (int c = 0; c < form->sheet.colcount(); ++c)
            for (int r = 0; r < form->sheet.rowcount(); ++r) {
                const std::string t = form->sheet.cell(c, r);
                if (t.size() > 1 && t[0] == 'w' && t.find_first_not_of("0123456789", 1) == std::string::npos) {
                    lo = std::min(lo, std::stoi(t.substr(1)));
                    hi = std::max(hi, std::stoi(t.substr(1)));
                }
            }
        return hi == 0 || hi - lo < 6;
    };
    int wrong = 0, kept = 0, failed = 0;
    long k = 1;
    for (; k < 100000; k += 4) {
        rec.clear();
        {
            const failalloc::Tsparingqt sparing;
            failalloc::failat(k, failalloc::Tthreads::caller, 2);
            w->runSpeedButtonClick();
            ASSERT_TRUE(waitfor(*w)) << k;
        }
        const bool fired = failalloc::disarm();
        const std::string now = stateof(*form).cells;
        const bool told = !rec.errors().empty() || rec.outofmemories() > 0;
        std::string fault;
        if (w->running() || form->sheetheld())
            fault = "the window was left running or the sheet held";
        else if (now == after) {
            ++kept;
            form->undo();
            if (stateof(*form).cells != before)
                fault = "one Undo did not take the whole run back";
        } else if (now == before) {
            ++failed;
            if (fired && !told)
                fault = "the run was refused or taken back without a word";
        } else if (!inorder()) {
            fault = "the run's writes were kept with a hole";
        } else if (!told) {
            fault = "the run was stopped without a word";
        }
        if (!fault.empty() && ++wrong <= 3)
            ADD_FAILURE() << "allocations " << k << " and " << k + 1 << ": " << fault
                          << "; last message: " << rec.lasttext();
        while (stateof(*form).cells != before && form->live().historypos() > 0)
            form->undo();
        if (!fired)
            break;
    }
    EXPECT_GT(k, 1) << "no allocation was made to fail";
    EXPECT_GT(failed, 0);
    EXPECT_EQ(wrong, 0);
}

} // namespace
