// Script > "Open scripting" as the user reaches it: typing and running a
// script, errors reported with their line and marked in the gutter, the run
// sequence around the engine, Stop (button, Esc, sleep, quitting), the
// buttons' state during a run, opening and saving files in the program's
// text encoding, undo and redo, and the colouring.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QProcess>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/expressionUnit.h"
#include "app/mainUnit.h"
#include "app/sheetgrid.h"
#include "app/windowregistry.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/qtdialogs.h"
#include "platform/threadstart.h"
#include "scripting/scriptUnit.h"

#include "scripting/scriptroutines.h"
#include "support/filefixture.h"
#include "support/nproclimit.h"
#include "support/quietscripthost.h"
#include "support/screenshot.h"

namespace {

// Counts the redraws and selection reads the run sequence asks of the
// host. Routines call it from the script's thread, the window from the
// user-interface thread.
class Trecordinghost : public Tquietscripthost {
  public:
    void redrawgraphic() override { ++redraws; }
    // A one-cell selection holding 5.
    bool readselection(TmyarrayP &arr) override {
        ++reads;
        arr = std::make_unique<Tmyarray>();
        arr->numrows = 1;
        arr->numcolumns = 1;
        arr->arr.setlength(2, 2);
        arr->arr[1][1] = 5;
        return true;
    }

    std::atomic<int> redraws{0}, reads{0};
};

class ScriptWindowTest : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        createstartupwindows();
        setdialogs(&rec);
    }
    void TearDown() override {
        setdialogs(nullptr);
        destroystartupwindows();
        FileFixture::TearDown();
    }
    TscriptForm *open() {
        auto *action = form->findChild<QAction *>(QStringLiteral("MenuItemScript2"));
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        return qobject_cast<TscriptForm *>(startupwindow(Tstartupwindow::script));
    }
    static QWidget *outputwindow() { return startupwindow(Tstartupwindow::scriptoutput); }
    // Lets the message loop run until the run has ended or ms have passed;
    // false when it has not ended.
    static bool waitfor(TscriptForm &w, int ms = 20000) {
        if (!w.running())
            return true;
        QEventLoop loop;
        QObject::connect(&w, &TscriptForm::runfinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return !w.running();
    }
    static void pause(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Clicks Run and waits for the run to end; false when it did not.
    static bool run(TscriptForm &w, const char *text = nullptr) {
        if (text)
            w.TMSFMXMemo1->setPlainText(QString::fromUtf8(text));
        w.runSpeedButton->click();
        return waitfor(w);
    }
    // Starts a run that goes on until stopped.
    static void start(TscriptForm &w, const char *text) {
        w.TMSFMXMemo1->setPlainText(QString::fromUtf8(text));
        w.runSpeedButton->click();
        pause(100);
        ASSERT_TRUE(w.running());
    }
    // Keys as the keyboard sends them.
    static void key(QWidget *to, int code, const QString &text = {}) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(to, &release);
    }
    static void typein(QWidget *to, const QString &text) {
        for (QChar c : text)
            key(to, 0, QString(c));
    }

    Trecordingdialogs rec;
};

TEST_F(ScriptWindowTest, FromTheMenuRunShowsTheMessageAndAnErrorIsMarkedAtItsLine) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Scripting");
    EXPECT_EQ(w->lasterrorline, -1);

    typein(w->TMSFMXMemo1, QStringLiteral("ShowMessage('Hello')"));
    ASSERT_TRUE(run(*w));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::message);
    EXPECT_EQ(rec.shown()[0].text, "Hello");
    EXPECT_TRUE(outputwindow()->isVisible());
    EXPECT_TRUE(w->TMSFMXMemo1->breakpoints().empty());

    rec.clear();
    ASSERT_TRUE(run(*w, "x := 1;\nfor i := 1 to 3 do\n  brak;"));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Unknown identifier: brak; Line 3"});
    EXPECT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(w->lasterrorline, 2);
    EXPECT_EQ(w->TMSFMXMemo1->breakpoints(), std::set<int>{2});
    EXPECT_TRUE(w->runSpeedButton->isEnabled());

    // Closing only hides; the text and the mark are there when it is shown again.
    w->closeSpeedButton->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(qobject_cast<TscriptForm *>(open()), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TMSFMXMemo1->breakpoints(), std::set<int>{2});
    EXPECT_TRUE(w->TMSFMXMemo1->toPlainText().endsWith(QStringLiteral("brak;")));
}

// Compile and runtime errors alike: one dialog, "msg; Line n", the mark on
// line n - 1 and nothing redrawn.
TEST_F(ScriptWindowTest, ErrorsReportedOnceWithTheirLine) {
    auto host = std::make_unique<Trecordinghost>();
    Trecordinghost &h = *host;
    TscriptForm w(std::move(host));
    const struct {
        const char *script;
        const char *shown;
        int line;
    } cases[] = {
        {"x := ;", "Syntax error: expression expected; Line 1", 0},
        {"x := 0;\ny := 1 div x;", "Division by zero; Line 2", 1},
        {"a := vector(3);\n\n\nb := a[4];", "Index out of bounds; Line 4", 3},
        {"Form1.Caption := 'x'", "Unknown identifier: Form1; Line 1", 0},
        {"runSpeedButton.Click", "Unknown identifier: runSpeedButton; Line 1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        rec.clear();
        ASSERT_TRUE(run(w, c.script));
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::error);
        EXPECT_EQ(rec.shown()[0].text, c.shown);
        EXPECT_EQ(w.lasterrorline, c.line);
        EXPECT_EQ(w.TMSFMXMemo1->breakpoints(), std::set<int>{c.line});
        EXPECT_EQ(h.redraws.load(), 0);
    }
}

TEST_F(ScriptWindowTest, RunSequenceMarkOutputWindowSelectionAndRedraw) {
    auto host = std::make_unique<Trecordinghost>();
    Trecordinghost &h = *host;
    TscriptForm w(std::move(host));

    // An error on the first row marks line 0.
    ASSERT_TRUE(run(w, "x := ;\ny := 2;"));
    EXPECT_EQ(w.lasterrorline, 0);
    EXPECT_TRUE(w.TMSFMXMemo1->hasbreakpoint(0));
    EXPECT_EQ(h.redraws.load(), 0) << "no redraw after an error";
    rec.clear();

    // The next run switches the mark off before anything else happens.
    outputwindow()->hide();
    w.TMSFMXMemo1->setPlainText(QStringLiteral("x := 1;\nsleep(200);"));
    w.runSpeedButton->click();
    EXPECT_FALSE(w.TMSFMXMemo1->hasbreakpoint(0));
    EXPECT_TRUE(outputwindow()->isVisible()) << "every run shows the output window";
    ASSERT_TRUE(waitfor(w));
    EXPECT_EQ(h.redraws.load(), 1) << "redrawn after a run without error";
    EXPECT_EQ(w.lasterrorline, 0) << "the stored line is kept";
    EXPECT_EQ(h.reads.load(), 0) << "no sheet routine, no selection read";
    EXPECT_FALSE(h.selectionheld());

    // A second successful run: the mark is off again (harmless), redrawn again.
    w.TMSFMXMemo1->setbreakpoint(0, true);
    outputwindow()->hide();
    ASSERT_TRUE(run(w, "x := 2;"));
    EXPECT_TRUE(w.TMSFMXMemo1->breakpoints().empty());
    EXPECT_TRUE(outputwindow()->isVisible());
    EXPECT_EQ(h.redraws.load(), 2);

    // A sheet routine reads the selection once; it is released however the
    // run ends.
    ASSERT_TRUE(run(w, "a := spreadsheet_array;\nb := spreadsheet_array;\ntextout(a[1, 1]);"));
    EXPECT_EQ(h.reads.load(), 1);
    EXPECT_FALSE(h.selectionheld());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    ASSERT_TRUE(run(w, "a := spreadsheet_array;\nb := 1 div 0;"));
    EXPECT_EQ(h.reads.load(), 2) << "each run reads afresh";
    EXPECT_FALSE(h.selectionheld());
    EXPECT_EQ(h.redraws.load(), 3);
}

// Stop ends an endless loop and a long sleep within half a second, reported
// as information with the line where the script was (the user asked for it:
// no error, no mark); Run and Open are disabled meanwhile.
TEST_F(ScriptWindowTest, StopEndsTheRunWithinHalfASecond) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    const struct {
        const char *script;
        const char *shown;
        bool escape;
    } cases[] = {
        {"x := 0;\nwhile true do ;", "Script stopped; Line 2", false},
        {"x := 0;\n\nsleep(100000);", "Script stopped; Line 3", false},
        {"x := 0;\n\nwhile true do x := x + 1;", "Script stopped; Line 3", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        rec.clear();
        start(*w, c.script);
        EXPECT_FALSE(w->runSpeedButton->isEnabled());
        EXPECT_FALSE(w->openSpeedButton->isEnabled());
        EXPECT_TRUE(w->stopSpeedButton->isEnabled());
        // A second Run while the first goes on does nothing.
        w->runSpeedButtonClick();
        QElapsedTimer clock;
        clock.start();
        if (c.escape)
            key(w->TMSFMXMemo1, Qt::Key_Escape);
        else
            w->stopSpeedButton->click();
        ASSERT_TRUE(waitfor(*w, 5000));
        EXPECT_LT(clock.elapsed(), 500);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::message);
        EXPECT_EQ(rec.shown()[0].text, c.shown);
        EXPECT_TRUE(w->TMSFMXMemo1->breakpoints().empty());
        EXPECT_FALSE(w->running());
        EXPECT_TRUE(w->runSpeedButton->isEnabled());
        EXPECT_TRUE(w->openSpeedButton->isEnabled());
        EXPECT_FALSE(w->stopSpeedButton->isEnabled());
    }
}

// Quitting during a run asks first and touches nothing before the answer:
// No and Cancel leave the script running to its end, every one of its
// writes made, and the program as it was; Yes stops it and quits. Before,
// the script was stopped before the question, whatever the answer.
TEST_F(ScriptWindowTest, QuittingDuringARunAsksFirstAndNoLeavesItRunning) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    const std::string question =
        "A script is running. Quitting stops it, and the changes not saved are lost. Do you really want to quit?";
    for (const Tanswer answer : {Tanswer::no, Tanswer::cancel}) {
        SCOPED_TRACE(answer == Tanswer::no ? "No" : "Cancel");
        rec.clear();
        draftof(*form)->clearcells(firstdatacol, firstdatarow);
        form->live().markchanged();
        start(*w, "for i := 1 to 40 do\nbegin\n  spreadsheet_set(i, 1, i);\n  sleep(15);\nend;");
        rec.queueconfirm(answer);
        EXPECT_FALSE(form->close()) << "the user did not answer Yes";
        EXPECT_TRUE(w->running()) << "the script goes on";
        ASSERT_TRUE(waitfor(*w));
        for (int i = 1; i <= 40; ++i)
            ASSERT_EQ(form->sheet.cell(firstdatacol, firstdatarow + i - 1), std::to_string(i)) << "write " << i;
        const auto shown = rec.shown();
        ASSERT_EQ(shown.size(), 1u) << rec.lasttext();
        EXPECT_EQ(shown[0].kind, Trecordingdialogs::Kind::confirm);
        EXPECT_EQ(shown[0].text, question);
        EXPECT_TRUE(form->dirty());
        EXPECT_TRUE(w->runSpeedButton->isEnabled());
    }
    rec.clear();
    start(*w, "while true do ;");
    rec.queueconfirm(Tanswer::yes);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(w->running());
    const auto shown = rec.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, question);
    EXPECT_EQ(shown[1].text, "Script stopped; Line 1");
}

// While a run writes into the sheet, the main window's commands that change
// the sheet are disabled, and the grid takes no typing or Delete: an Undo
// could otherwise take back the cells written so far while the run goes on
// writing below them. After the run one Undo takes back all its writes.
TEST_F(ScriptWindowTest, TheSheetIsHeldWhileARunWritesIntoIt) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    draftof(*form)->setcell(4, 3, "before");
    start(*w, "spreadsheet_set(1, 1, 'run');\nsleep(100000);");
    for (int i = 0; i < 100 && form->sheet.cell(4, 3) != "run"; ++i)
        pause(20);
    ASSERT_EQ(form->sheet.cell(4, 3), "run");

    struct Tcommand {
        const char *name;
        bool held; // disabled during the run
    };
    const Tcommand commands[] = {
        {"MenuNew", true}, {"MenuOpen", true}, {"MenuItemUndo", true}, {"MenuItemRedo", true},
        {"MenuItemCut", true}, {"MenuItemPaste", true}, {"MenuItemInsertrows", true},
        {"MenuItemInsertcols", true}, {"MenuItemRemove", true}, {"MenuItemRemUninform", true},
        {"MenuItemColsym", true}, {"MenuItemReplace", true}, {"MenuItemFill", true},
        {"MenuItemCounter", true}, {"MenuItemTranspose", true}, {"MenuItemGroupcolMulti", true},
        {"MenuItemGrouprowMultivar", true}, {"MenuItemNomtoConting", true}, {"MenuItemStackGroups", true},
        {"MenuItemValuePairs", true}, {"sortascMenuItem", true}, {"MenuItemSortdesc", true},
        {"MenuItemLogtrans", true}, {"MenuItemSubtractmean", true}, {"MenuItemRemovetrend", true},
        {"MenuItemRank", true}, {"MenuItemRowperc", true}, {"MenuItemRownormalize", true},
        {"MenuItemBoxcox", true}, {"MenuItemCompositional", true}, {"MenuItemRemSizeDist", true},
        {"MenuItemProcrustes", true}, {"MenuItemBookstein", true}, {"MenuItemLMtrans", true},
        {"MenuItemReginter", true}, {"MenuItemExpr", true},
        // Reading, saving and the analyses go on.
        {"MenuSave", false}, {"MenuSaveAs", false}, {"MenuItemCopy", false}, {"MenuItemSelall", false},
        {"MenuItemFind", false}, {"MenuUnisummary", false}, {"MenuItemScript2", false},
    };
    const auto action = [this](const char *name) {
        return form->findChild<QAction *>(QString::fromLatin1(name));
    };
    for (const Tcommand &c : commands) {
        ASSERT_NE(action(c.name), nullptr) << c.name;
        EXPECT_EQ(action(c.name)->isEnabled(), !c.held) << c.name;
    }
    EXPECT_FALSE(form->cutButton->isEnabled());
    EXPECT_FALSE(form->pasteButton->isEnabled());
    EXPECT_EQ(form->MainGrid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Ctrl+Z, the Undo item and Delete on the written cell change nothing.
    action("MenuItemUndo")->trigger();
    form->sheetview().selectcells(TgridRect{4, 3, 4, 3});
    key(form->MainGrid, Qt::Key_Delete);
    EXPECT_EQ(form->sheet.cell(4, 3), "run");

    w->stopSpeedButton->click();
    ASSERT_TRUE(waitfor(*w));
    for (const Tcommand &c : commands)
        EXPECT_TRUE(action(c.name)->isEnabled()) << c.name;
    EXPECT_TRUE(form->cutButton->isEnabled());
    EXPECT_TRUE(form->pasteButton->isEnabled());
    EXPECT_NE(form->MainGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(form->sheet.cell(4, 3), "run");
    action("MenuItemUndo")->trigger();
    EXPECT_EQ(form->sheet.cell(4, 3), "before") << "one Undo takes back the run's writes";
}

// A run's writes land in batches while it goes on, and a window opened
// before the run (Evaluate expression) is pressed in the middle of it: its
// Compute is refused with the hold's message and writes nothing, and one
// Undo after the run takes the whole run back, to the sheet as it was saved.
TEST_F(ScriptWindowTest, OneUndoTakesTheWholeRunBackAndNoWindowWritesDuringIt) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    {
        Ttestdraft d(*form);
        for (int r = firstdatarow; r < firstdatarow + 5; ++r)
            d->setcell(firstdatacol, r, std::to_string(r));
    }
    marksaved(*form);
    const auto cells = [this] {
        std::string out = std::to_string(form->sheet.colcount()) + "x" + std::to_string(form->sheet.rowcount());
        for (int c = 0; c < form->sheet.colcount(); ++c)
            for (int r = 0; r < form->sheet.rowcount(); ++r)
                out += "|" + form->sheet.cell(c, r);
        return out;
    };
    const std::string before = cells();
    form->sheetview().selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol, firstdatarow + 4});
    auto *expression = new TexpressionForm(form.get());
    expression->execute(*form);
    expression->Edit1->setText(QStringLiteral("x*2"));

    start(*w, "for i := 1 to 300 do spreadsheet_set(1 + i mod 40, 2 + i mod 3, 'w' + IntToStr(i));\n"
              "sleep(100000);");
    for (int i = 0; i < 200 && form->sheet.cell(firstdatacol + 1, firstdatarow + 20) != "w300"; ++i)
        pause(20);
    ASSERT_EQ(form->sheet.cell(firstdatacol + 1, firstdatarow + 20), "w300") << rec.lasttext();
    const std::string running = cells();
    rec.clear();
    expression->computeButtonClick();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{sheetheldmessage});
    EXPECT_EQ(cells(), running) << "nothing came between the run's writes";

    w->stopSpeedButton->click();
    ASSERT_TRUE(waitfor(*w));
    EXPECT_EQ(cells(), running);
    EXPECT_TRUE(form->dirty());
    form->undo();
    EXPECT_EQ(cells(), before) << "one Undo takes the whole run back";
    EXPECT_FALSE(form->dirty()) << "back to the sheet as saved";
    delete expression;
}

// Stop given at once after Run, before the script's thread has begun, still
// ends the run (a request made before the engine starts must not be lost).
TEST_F(ScriptWindowTest, StopRightAfterRunIsNotLost) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        rec.clear();
        w->TMSFMXMemo1->setPlainText(QStringLiteral("while true do ;"));
        // A rescue, so that a lost request fails the test instead of hanging it.
        QTimer rescue;
        rescue.setInterval(3000);
        QObject::connect(&rescue, &QTimer::timeout, w, [w] { w->Scripter.stop(); });
        rescue.start();
        QElapsedTimer clock;
        clock.start();
        w->runSpeedButton->click();
        w->stopandwait();
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_FALSE(w->running());
        EXPECT_EQ(rec.lasttext(), "Script stopped; Line 1");
        EXPECT_TRUE(rec.errors().empty());
    }
}

// The message boxes as the program shows them: a Stop the user asked for
// carries the information icon, a fault in the script the error icon.
TEST_F(ScriptWindowTest, AUsersStopIsShownAsInformationAFaultAsAnError) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    Tqtdialogs boxes;
    setdialogs(&boxes);
    struct Seen {
        QMessageBox::Icon icon;
        QString text;
    };
    std::vector<Seen> seen;
    // Each box is read and answered as soon as it is up.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen.push_back({box->icon(), box->text()});
            box->accept();
        }
    });
    answer.start();

    start(*w, "x := 0;\nwhile true do ;");
    w->stopSpeedButton->click();
    ASSERT_TRUE(waitfor(*w));
    ASSERT_TRUE(run(*w, "x := 0;\ny := 1 div x;"));
    setdialogs(&rec);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(seen[0].text, "Script stopped; Line 2");
    EXPECT_EQ(seen[1].icon, QMessageBox::Critical);
    EXPECT_EQ(seen[1].text, "Division by zero; Line 2");
    EXPECT_EQ(w->TMSFMXMemo1->breakpoints(), std::set<int>{1}) << "only the fault is marked";
}

// The run's own thread (of a large stack) cannot be started: the message
// says so, nothing of the script runs, and the window runs the next script.
TEST_F(ScriptWindowTest, ARunWhoseThreadCannotStartIsReportedAndNothingRuns) {
    auto host = std::make_unique<Trecordinghost>();
    TscriptForm w(std::move(host));
    setthreadstartfault(1);
    const bool ended = run(w, "ShowMessage('ran')");
    setthreadstartfault(0);
    ASSERT_TRUE(ended);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{threadstartmessage});
    EXPECT_EQ(rec.shown().size(), 1u) << "the script did not run";
    EXPECT_TRUE(w.TMSFMXMemo1->breakpoints().empty());
    EXPECT_TRUE(w.runSpeedButton->isEnabled());
    rec.clear();
    ASSERT_TRUE(run(w, "ShowMessage('after')"));
    EXPECT_EQ(rec.lasttext(), "after");
    EXPECT_TRUE(rec.errors().empty());
}

// Under the system's own refusal (a user at the process limit, in a child
// process as such a user): each run is refused at once with the thread
// message, the window idle and the sheet not held; a window whose run never
// started is destroyed without waiting; once the limit is lifted a run goes
// through. Before, a run whose thread did not start was lost with the
// thread Qt's pool counted as busy: the window stayed running, the sheet
// held, and closing it waited for ever.
TEST_F(ScriptWindowTest, RunsRefusedUnderTheProcessLimitLeaveTheWindowIdle) {
    switch (runasboundchild("ScriptWindowTest.RunsRefusedUnderTheProcessLimitLeaveTheWindowIdle")) {
    case Tboundchild::ran: return;
    case Tboundchild::nouser: GTEST_SKIP() << "no user but root to run the child as";
    case Tboundchild::inchild: break;
    }
    auto w = std::make_unique<TscriptForm>(std::make_unique<Trecordinghost>());
    Tnproclimit limit;
    ASSERT_TRUE(limit.shut());
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        rec.clear();
        ASSERT_TRUE(run(*w, "ShowMessage('ran')"));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{threadstartmessage});
        EXPECT_EQ(rec.shown().size(), 1u) << "the script did not run";
        EXPECT_FALSE(w->running());
        EXPECT_TRUE(w->runSpeedButton->isEnabled());
        EXPECT_FALSE(form->sheetheld());
    }
    QElapsedTimer t;
    t.start();
    w.reset(); // waits for nothing: no run started
    EXPECT_LT(t.elapsed(), 1000);
    w = std::make_unique<TscriptForm>(std::make_unique<Trecordinghost>());
    limit.lift();
    rec.clear();
    ASSERT_TRUE(run(*w, "ShowMessage('after')"));
    EXPECT_EQ(rec.lasttext(), "after");
    EXPECT_TRUE(rec.errors().empty());
}

// The screen as the user sees it (both windows), kept under Xvfb.
void keepscreen(const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(dir) + "/" + name);
}

// Each run brings the output window to the front, where it may cover the
// script window's Stop. Stop stays within reach: the output window has its
// own, clear of its other buttons and on top at its place, and that Stop,
// Esc in either window and closing either window end the run (a run that
// writes to the output window all the while).
TEST_F(ScriptWindowTest, StopStaysWithinReachDuringARun) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    QWidget *out = outputwindow();
    auto *outstop = out->findChild<QToolButton *>(QStringLiteral("stopButton"));
    ASSERT_NE(outstop, nullptr) << "the output window has a Stop of its own";
    EXPECT_EQ(outstop->text(), "Stop");
    EXPECT_FALSE(outstop->isEnabled()) << "no run yet";
    auto *grid = out->findChild<QWidget *>(QStringLiteral("TMSFMXGrid1"));
    auto *text = out->findChild<QWidget *>(QStringLiteral("Memo1"));
    ASSERT_TRUE(grid && text);
    const struct {
        const char *how;
        std::function<void()> act;
    } ways[] = {
        {"the output window's Stop", [&] { outstop->click(); }},
        {"Esc in the output window's text", [&] { key(text, Qt::Key_Escape); }},
        {"Esc in the output window's table", [&] { key(grid, Qt::Key_Escape); }},
        {"Esc on the script window's buttons", [&] { key(w->closeSpeedButton, Qt::Key_Escape); }},
        {"closing the output window", [&] { out->close(); }},
        {"closing the script window", [&] { w->close(); }},
    };
    bool first = true;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        rec.clear();
        w->execute();
        start(*w, "x := 0;\nwhile true do textout(x);");
        ASSERT_TRUE(out->isVisible());
        EXPECT_TRUE(outstop->isVisible());
        EXPECT_TRUE(outstop->isEnabled());
        const QRect stoprect(outstop->mapTo(out, QPoint(0, 0)), outstop->size());
        EXPECT_TRUE(out->rect().contains(stoprect));
        for (const char *other : {"closeButton", "copyButton", "printButton"}) {
            const auto *b = out->findChild<QToolButton *>(QLatin1String(other));
            ASSERT_NE(b, nullptr);
            EXPECT_FALSE(stoprect.intersects(QRect(b->mapTo(out, QPoint(0, 0)), b->size()))) << other;
        }
        EXPECT_EQ(QApplication::widgetAt(outstop->mapToGlobal(outstop->rect().center())), outstop)
            << "nothing covers it";
        if (first) {
            QApplication::processEvents();
            keepscreen("script_run.png");
            first = false;
        }
        way.act();
        ASSERT_TRUE(waitfor(*w));
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::message);
        EXPECT_EQ(rec.shown()[0].text, "Script stopped; Line 2");
        EXPECT_FALSE(outstop->isEnabled());
    }
    // Esc after the run changes nothing.
    rec.clear();
    out->show();
    key(text, Qt::Key_Escape);
    EXPECT_TRUE(out->isVisible());
    EXPECT_TRUE(rec.shown().empty());
}

// The program ending during a run that writes to the output window: the
// windows go (the output window first) and the run ends with them.
TEST_F(ScriptWindowTest, TheWindowsGoingDuringARunEndIt) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    start(*w, "x := 0;\nwhile true do begin textout(x); x := x + 1 end;");
    destroystartupwindows();
    EXPECT_EQ(startupwindow(Tstartupwindow::script), nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// textout of a long vector reaches the output window in parts of bounded
// size; the window serves its events between two parts, and a Stop given
// while a part is being added ends the output after that part.
TEST_F(ScriptWindowTest, ALargeOutputGoesInPartsThatStopEnds) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    auto *text = outputwindow()->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    ASSERT_NE(text, nullptr);
    text->clear();
    const int n = 5 * int(textoutbatchlines) + 7;
    std::vector<int> parts;   // lines added by each change of the text
    int servedafter = -1;     // parts in the text when an event posted during the first one ran
    int lines = 0;
    QObject::connect(text->document(), &QTextDocument::contentsChange, w, [&] {
        const int now = text->document()->isEmpty() ? 0 : text->blockCount();
        parts.push_back(now - lines);
        lines = now;
        if (parts.size() == 1)
            QTimer::singleShot(0, w, [&] { servedafter = int(parts.size()); });
        if (parts.size() == 2)
            w->stopSpeedButton->click();
    });
    ASSERT_TRUE(run(*w, ("v := vector(" + std::to_string(n) + ");\ntextout(v);\ntextout('after')").c_str()));
    ASSERT_EQ(parts.size(), 2u) << "no part after the Stop";
    for (int p : parts)
        EXPECT_EQ(p, int(textoutbatchlines));
    EXPECT_EQ(servedafter, 1) << "the window served its events between the parts";
    EXPECT_EQ(text->blockCount(), 2 * int(textoutbatchlines));
    EXPECT_EQ(text->document()->lastBlock().text(), "0");
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::message);
    EXPECT_EQ(rec.shown()[0].text, "Script stopped; Line 2");

    // Run to its end, the whole vector arrives in order, part by part.
    QObject::disconnect(text->document(), &QTextDocument::contentsChange, w, nullptr);
    text->clear();
    rec.clear();
    ASSERT_TRUE(run(*w, ("v := vector(" + std::to_string(n) + ");\nv[" + std::to_string(n) +
                         "] := 7;\ntextout(v)").c_str()));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(text->blockCount(), n);
    EXPECT_EQ(text->document()->lastBlock().text(), "7");
}

// A script recursing a million levels on a machine whose stack limit is
// 2 MB (`ulimit -s 2048`, which also gives every thread of the program a
// 2 MB stack by default): "Stack overflow" is reported, and the program and
// its unsaved sheet live on. A process's threads take their default stack
// from the limit the process started with, so the case runs again in a child
// process started under that limit, and the parent checks that it passed.
TEST_F(ScriptWindowTest, DeepRecursionUnderATwoMegabyteStackLimit) {
    const char *child = "ZORV_SMALL_STACK_CHILD";
    if (!qEnvironmentVariableIsSet(child)) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(child), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([] {
            rlimit limit{};
            getrlimit(RLIMIT_STACK, &limit);
            limit.rlim_cur = rlim_t(2) << 20;
            setrlimit(RLIMIT_STACK, &limit);
        });
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ScriptWindowTest.DeepRecursionUnderATwoMegabyteStackLimit")});
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test."))) << out.toStdString();
        return;
    }
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
    ASSERT_EQ(limit.rlim_cur, rlim_t(2) << 20);
    type(1, 1, "3.5");
    type(2, 4, "kept");
    form->live().markchanged();
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(run(*w, "procedure p(n);\nbegin\n  if n < 1000000 then p(n + 1)\nend;\np(1);"));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Stack overflow; Line 3"});
    EXPECT_EQ(w->TMSFMXMemo1->breakpoints(), std::set<int>{2});
    EXPECT_EQ(model().data(at(1, 1)).toString(), "3.5");
    EXPECT_EQ(model().data(at(2, 4)).toString(), "kept");
    EXPECT_TRUE(form->dirty());
    // And the window runs the next script.
    rec.clear();
    ASSERT_TRUE(run(*w, "ShowMessage('after')"));
    EXPECT_EQ(rec.lasttext(), "after");
    EXPECT_TRUE(rec.errors().empty());
}

// Files in the program's text encoding: read as UTF-8 (with or without a
// byte-order mark), else Windows-1252; written in Windows-1252 when every
// character fits, else UTF-8 with a byte-order mark; each line ended by
// CR LF. The expected bytes are those of the two encodings' tables (é is E9
// in Windows-1252 and C3 A9 in UTF-8, ł is C5 82 in UTF-8 and has no
// Windows-1252 code).
TEST_F(ScriptWindowTest, OpenAndSaveInTheProgramsEncoding) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    Tfiledialogrecorder files;
    const struct {
        const char *bytes;
        const char *text;
    } reads[] = {
        {"textout('\xC3\xA9');\r\n", "textout('\xC3\xA9');"},
        {"\xEF\xBB\xBFtextout('\xC3\xA9');\n", "textout('\xC3\xA9');"},
        {"textout('\xE9');\r\nx := 1;", "textout('\xC3\xA9');\nx := 1;"},
        {"a\rb\n\r\n", "a\nb\n"},
        {"", ""},
    };
    for (const auto &c : reads) {
        SCOPED_TRACE(c.text);
        writebytes(path("in.pas"), c.bytes);
        files.queue(Tfilechoice{path("in.pas"), 1});
        w->openSpeedButton->click();
        EXPECT_EQ(w->TMSFMXMemo1->toPlainText().toStdString(), c.text);
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_FALSE(files.asked().empty());
    EXPECT_FALSE(files.asked()[0].save);
    EXPECT_TRUE(files.asked()[0].request.filters.empty()) << "no filter";

    const struct {
        const char *text;
        const char *bytes;
    } writes[] = {
        {"textout('\xC3\xA9');\nx := 1;", "textout('\xE9');\r\nx := 1;\r\n"},
        {"textout('\xC5\x82\xC3\xA9');", "\xEF\xBB\xBFtextout('\xC5\x82\xC3\xA9');\r\n"},
        {"a\n", "a\r\n\r\n"},
    };
    for (const auto &c : writes) {
        SCOPED_TRACE(c.text);
        w->TMSFMXMemo1->setPlainText(QString::fromUtf8(c.text));
        // The name exactly as chosen: no extension added.
        files.queue(Tfilechoice{path("out"), 1});
        w->saveSpeedButton->click();
        EXPECT_EQ(readbytes(path("out")), c.bytes);
        // And back.
        files.queue(Tfilechoice{path("out"), 1});
        w->TMSFMXMemo1->clear();
        w->openSpeedButton->click();
        EXPECT_EQ(w->TMSFMXMemo1->toPlainText().toStdString(), c.text);
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Cancelled dialogs change nothing.
    w->TMSFMXMemo1->setPlainText(QStringLiteral("kept"));
    const std::string before = readbytes(path("out"));
    w->openSpeedButton->click();
    w->saveSpeedButton->click();
    EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), "kept");
    EXPECT_EQ(readbytes(path("out")), before);

    // A file that cannot be read or written: the system's reason, the
    // editor and the old file as they were.
    files.queue(Tfilechoice{path("missing.pas"), 1});
    w->openSpeedButton->click();
    files.queue(Tfilechoice{path("nofolder/x.pas"), 1});
    w->saveSpeedButton->click();
    ASSERT_EQ(rec.errors().size(), 2u);
    EXPECT_EQ(rec.errors()[0], "Cannot open file \"" + path("missing.pas") + "\". No such file or directory");
    EXPECT_EQ(rec.errors()[1].rfind("Cannot create file \"" + path("nofolder/x.pas") + "\". ", 0), 0u)
        << rec.errors()[1];
    EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), "kept");
}

// A script whose name is as long as the folder takes (255 bytes) is saved,
// then saved over; before, the second save failed with "Unknown error".
TEST_F(ScriptWindowTest, AScriptOfTheLongestNameIsSavedOver) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    Tfiledialogrecorder files;
    const std::string name = path((std::string(251, 's') + ".pas").c_str());
    for (const char *text : {"x := 1;", "x := 2;"}) {
        w->TMSFMXMemo1->setPlainText(QString::fromUtf8(text));
        files.queue(Tfilechoice{name, 1});
        w->saveSpeedButton->click();
        EXPECT_EQ(readbytes(name), std::string(text) + "\r\n");
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// What the user typed is never dropped without a question: Open replaces an
// edited script (which the editor's Undo cannot bring back) and quitting
// ends it only after Yes; No and Cancel keep it. A script as opened or saved
// is replaced without a word.
TEST_F(ScriptWindowTest, AnEditedScriptIsReplacedOrDroppedOnlyAfterYes) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    Tfiledialogrecorder files;
    writebytes(path("other.pas"), "x := 2;");
    w->TMSFMXMemo1->setPlainText(QStringLiteral("x := 1;"));
    w->TMSFMXMemo1->setFocus();
    w->TMSFMXMemo1->moveCursor(QTextCursor::End);
    typein(w->TMSFMXMemo1, QStringLiteral(" y"));
    const QString typed = w->TMSFMXMemo1->toPlainText();
    ASSERT_EQ(typed, "x := 1; y");
    const std::string openquestion = "The script has been changed. Do you really want to open another script?";
    const std::string quitquestion = "The script has been changed. Do you really want to quit?";
    for (Tanswer answer : {Tanswer::no, Tanswer::cancel}) {
        rec.clear();
        rec.queueconfirm(answer);
        w->openSpeedButton->click();
        EXPECT_EQ(rec.lasttext(), openquestion);
        EXPECT_TRUE(files.asked().empty()) << "no file is chosen for a script kept";
        EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), typed);

        rec.clear();
        rec.queueconfirm(answer);
        EXPECT_FALSE(form->close());
        EXPECT_EQ(rec.lasttext(), quitquestion);
        EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), typed);
    }
    rec.clear();
    rec.queueconfirm(Tanswer::yes);
    files.queue(Tfilechoice{path("other.pas"), 1});
    w->openSpeedButton->click();
    EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), "x := 2;");
    // As opened, then as saved: nothing to ask.
    files.queue(Tfilechoice{path("other.pas"), 1});
    w->openSpeedButton->click();
    typein(w->TMSFMXMemo1, QStringLiteral("z"));
    files.queue(Tfilechoice{path("saved.pas"), 1});
    w->saveSpeedButton->click();
    files.queue(Tfilechoice{path("other.pas"), 1});
    w->openSpeedButton->click();
    EXPECT_EQ(rec.shown().size(), 1u) << rec.lasttext();
    EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), "x := 2;");
}

TEST_F(ScriptWindowTest, UndoRedoAndClipboard) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    w->TMSFMXMemo1->setFocus();
    typein(w->TMSFMXMemo1, QStringLiteral("x := 1;"));
    EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), "x := 1;");
    w->undoSpeedButton->click();
    EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), "");
    w->redoSpeedButton->click();
    EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), "x := 1;");

    w->TMSFMXMemo1->selectAll();
    QApplication::clipboard()->clear();
    w->copySpeedButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "x := 1;");
    QTextCursor end = w->TMSFMXMemo1->textCursor();
    end.movePosition(QTextCursor::End);
    w->TMSFMXMemo1->setTextCursor(end);
    w->pasteSpeedButton->click();
    EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), "x := 1;x := 1;");
    w->undoSpeedButton->click();
    EXPECT_EQ(w->TMSFMXMemo1->toPlainText(), "x := 1;");
}

// The format of the character at (line, column) as the colouring left it.
QTextCharFormat formatat(const QPlainTextEdit &e, int line, int col) {
    const QTextBlock b = e.document()->findBlockByNumber(line);
    for (const QTextLayout::FormatRange &r : b.layout()->formats())
        if (col >= r.start && col < r.start + r.length)
            return r.format;
    return {};
}

// Keywords bold, comments navy italic (also across lines), numbers fuchsia
// bold, the tab four spaces wide, the font a fixed-pitch one; then the
// picture of the editor with an error marked.
TEST_F(ScriptWindowTest, ColouringTabsAndTheErrorMarkOnScreen) {
    TscriptForm *w = open();
    ASSERT_NE(w, nullptr);
    const char *script = "// squares\n"
                         "for i := 1 to $1F do { a\n"
                         "  comment } x := i * 2.5e3;\n"
                         "(* more *) textout('begin 7');\n"
                         "\ty := bad;";
    w->TMSFMXMemo1->setPlainText(QString::fromUtf8(script));
    const QColor navy(0, 0, 128), fuchsia(255, 0, 255);
    const struct {
        int line, col;
        const char *what;
        QColor colour;
        bool bold, italic;
    } cases[] = {
        {0, 3, "line comment", navy, false, true},
        {1, 0, "for", QColor(), true, false},
        {1, 9, "1", fuchsia, true, false},
        {1, 14, "$1F", fuchsia, true, false},
        {1, 18, "do", QColor(), true, false},
        {1, 22, "{ comment", navy, false, true},
        {2, 4, "comment }", navy, false, true},
        {2, 22, "2.5e3", fuchsia, true, false},
        {3, 2, "(* comment *)", navy, false, true},
        {3, 20, "'begin 7' is a string", QColor(0, 0, 255), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QTextCharFormat f = formatat(*w->TMSFMXMemo1, c.line, c.col);
        if (c.colour.isValid()) {
            EXPECT_EQ(f.foreground().color(), c.colour);
        }
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(f.fontItalic(), c.italic);
    }
    EXPECT_FALSE(formatat(*w->TMSFMXMemo1, 2, 12).fontWeight() == QFont::Bold) << "x is a plain name";
    EXPECT_TRUE(QFontInfo(w->TMSFMXMemo1->font()).fixedPitch());
    EXPECT_EQ(w->TMSFMXMemo1->palette().color(QPalette::Highlight), QColor(0, 128, 0)) << "selection on green";
    EXPECT_EQ(w->TMSFMXMemo1->palette().color(QPalette::HighlightedText), QColor(Qt::white));
    const QFontMetricsF m(w->TMSFMXMemo1->font());
    EXPECT_DOUBLE_EQ(w->TMSFMXMemo1->tabStopDistance(), 4 * m.horizontalAdvance(u' '));

    ASSERT_TRUE(run(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Unknown identifier: bad; Line 5"});
    EXPECT_EQ(w->TMSFMXMemo1->breakpoints(), std::set<int>{4});
    w->raise();
    w->activateWindow();
    QApplication::processEvents();
    keepscreenshot(*w, "script_editor.png");

    // The picture holds the mark (red) in the gutter on line 5, navy
    // comments and fuchsia numbers (text pixels are smoothed at their
    // edges, so a colour is counted by its hue).
    const QImage shot = w->grab().toImage();
    auto count = [&](auto is, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = x0; x < std::min(x1, shot.width()); ++x)
                if (is(shot.pixelColor(x, y)))
                    ++n;
        return n;
    };
    const int gutter = w->TMSFMXMemo1->gutterwidth();
    auto ismark = [](QColor c) { return c == QColor(220, 0, 0); };
    auto isnavy = [](QColor c) { return c.red() < 70 && c.green() < 70 && c.blue() >= 100 && c.blue() <= 180; };
    auto isfuchsia = [](QColor c) { return c.red() > 200 && c.blue() > 200 && c.green() < 100; };
    EXPECT_GT(count(ismark, 0, gutter), 20) << "the error mark";
    EXPECT_GT(count(isnavy, gutter, shot.width()), 20) << "comments";
    EXPECT_GT(count(isfuchsia, gutter, shot.width()), 20) << "numbers";
    // The mark stands on the fifth line: its red lies below the fourth line.
    const QRectF line4 = w->TMSFMXMemo1->document()->documentLayout()->blockBoundingRect(
        w->TMSFMXMemo1->document()->findBlockByNumber(3));
    const int mapped = w->TMSFMXMemo1->viewport()->mapTo(w, QPoint(0, qRound(line4.bottom()))).y();
    int redtop = shot.height();
    for (int y = 0; y < shot.height() && redtop == shot.height(); ++y)
        for (int x = 0; x < gutter; ++x)
            if (shot.pixelColor(x, y) == QColor(220, 0, 0)) {
                redtop = y;
                break;
            }
    EXPECT_GE(redtop, mapped);
}

} // namespace
