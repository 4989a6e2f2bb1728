// A script run that runs out of memory, as the user meets it: the script
// window's Run, the engine on its own threads (the window's background task,
// then the engine's thread with its own stack), and the allocation of every
// step of the run failing in turn, the compilation's included. Each run ends
// with the engine's out-of-memory message and its line, the window idle;
// never a crash, and nothing left behind (the leak checker of the sanitizer
// build reads the heap as the program ends). Then the same run completes.
//
// Only the allocations of the threads other than the user-interface thread
// count (support/failingalloc.h), and those Qt's own code makes are spared:
// what fails is the interpreter's, where it runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <ostream>
#include <string>
#include <vector>

#include "app/windowregistry.h"
#include "platform/dialogs.h"
#include "scripting/scriptUnit.h"
#include "scripting/scriptengine.h"
#include "support/failingalloc.h"
#include "support/mainformfixture.h"

namespace {

// A script and what its variable r holds at the end of a run that completes,
// or the error that ends the script where it has one.
struct Tmemorycase {
    const char *what;
    const char *script;
    const char *r;
    const char *error = nullptr;
};

// Every kind of value the language makes on the heap, and each road that
// makes one: the strings a constant, a routine, the operators and a user's
// function make; the arrays of the routines, of a declaration, of SetLength,
// copied on their first change and holding strings, and those the sheet
// routines fill.
const Tmemorycase memorycases[] = {
    {"StringConstant", "s := 'the first string constant';\nr := s", "the first string constant"},
    {"IntToStr", "for i := 1 to 3 do\n  r := IntToStr(i * 1000)", "3000"},
    {"StringPlus", "a := 'abc';\nb := IntToStr(42);\nr := a + b + a", "abc42abc"},
    {"AppendInPlace", "r := '';\nfor i := 1 to 20 do\n  r := r + 'xy' + IntToStr(i mod 10)",
     "xy1xy2xy3xy4xy5xy6xy7xy8xy9xy0xy1xy2xy3xy4xy5xy6xy7xy8xy9xy0"},
    {"Characters",
     "s := 'hello';\ns[1] := 'j';\nr := Copy(s, 2, 3) + s[1] + UpperCase(s)", "elljJELLO"},
    {"VectorFilled", "v := vector(6);\nfor i := 1 to 6 do\n  v[i] := i * i;\nr := FloatToStr(v[3] + v[6])", "45"},
    {"MatrixFilled",
     "m := array(3, 4);\nfor i := 1 to 3 do\n  for j := 1 to 4 do\n    m[i, j] := i + j;\nr := IntToStr(nrows(m)) + 'x' + "
     "FloatToStr(m[3, 4])",
     "3x7"},
    {"DeclaredArrayOfStrings",
     "var a: array[1..5] of string;\nfor i := 1 to 5 do\n  a[i] := 'n' + IntToStr(i);\nr := a[1] + a[5]", "n1n5"},
    {"CopyOnWrite",
     "a := vector(4);\na[1] := 'first';\nb := a;\nb[1] := 'second';\nb[2] := b[1] + a[1];\nr := a[1] + '/' + b[2]",
     "first/secondfirst"},
    {"SetLength",
     "SetLength(d, 8);\nfor i := 0 to 7 do\n  d[i] := IntToStr(i);\nSetLength(d, 12);\nd[11] := d[3] + d[7];\n"
     "s := 'abc';\nSetLength(s, 6);\nr := d[11] + '[' + s + ']'",
     "37[abc   ]"},
    {"ArraysOfArrays",
     "SetLength(j, 3, 2);\nj[2][1] := 'in';\nj[0] := vector(2);\nj[0][2] := j[2][1] + 'side';\nr := j[0][2]",
     "inside"},
    {"FunctionReturningString",
     "function named(n: integer): string;\nbegin\n  result := 'n' + IntToStr(n)\nend;\n\n"
     "r := named(1) + named(22)",
     "n1n22"},
    {"VarParameterOfElement",
     "procedure twice(var t: string);\nbegin\n  t := t + t\nend;\n\na := vector(2);\na[2] := 'ab';\ntwice(a[2]);\n"
     "r := a[2]",
     "abab"},
    {"TextOut", "for i := 1 to 3 do\n  textout('line ' + IntToStr(i));\nr := 'out'", "out"},
    // The sheet's selection (columns B to E of rows s3 to s8) as the
    // routines' arrays of numbers and of names.
    {"SheetArrays",
     "a := spreadsheet_array;\nc := spreadsheet_columnlabels;\nn := spreadsheet_rowlabels;\n"
     "r := c[1] + c[4] + n[2] + IntToStr(Round(a[2, 2]))",
     "BEs43"},
    // The error's own text takes memory too: where there is none for it, the
    // run says that.
    {"CompileError", "r := 'before';\nq := ;", "", "Syntax error: expression expected; Line 2"},
    {"RuntimeError", "r := 'before';\na := vector(2);\nr := a[3]", "before", "Index out of bounds; Line 3"},
};

void PrintTo(const Tmemorycase &c, std::ostream *os) { *os << c.what; }

class ScriptMemoryTest : public MainFormFixture, public ::testing::WithParamInterface<Tmemorycase> {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        laygroupsandnumbers(*draftof(*form));
        selectcells(5, firstdatarow, 8, 8);
        createstartupwindows();
        auto *action = form->findChild<QAction *>(QStringLiteral("MenuItemScript2"));
        ASSERT_TRUE(action && action->isEnabled());
        action->trigger();
        w = qobject_cast<TscriptForm *>(startupwindow(Tstartupwindow::script));
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        destroystartupwindows();
        MainFormFixture::TearDown();
    }
    // Clicks Run and lets the message loop run until the run has ended;
    // false when it has not ended within a generous time.
    bool run() {
        w->runSpeedButton->click();
        if (w->running()) {
            QEventLoop loop;
            QObject::connect(w, &TscriptForm::runfinished, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return !w->running();
    }

    // The script run with its k-th allocation failing, and the count - 1
    // after it, for k = 1, 2, ... until a run meets no failure: each run that
    // met one has ended with the message, the window idle; the run that met
    // none, and the next, give the script's result.
    void sweep(const Tmemorycase &c, long count) {
        w->TMSFMXMemo1->setPlainText(QString::fromUtf8(c.script));
        ASSERT_TRUE(run());
        ASSERT_NO_FATAL_FAILURE(expectwhole(c));

        const failalloc::Tsparingqt sparing;
        const failalloc::Tdisarm off;
        long k = 1;
        for (;; ++k) {
            SCOPED_TRACE(k);
            ASSERT_LT(k, 100000);
            failalloc::failat(k, failalloc::Tthreads::others, count);
            const bool ended = run();
            const bool failed = failalloc::disarm();
            ASSERT_TRUE(ended);
            if (!failed)
                break;
            EXPECT_TRUE(w->runSpeedButton->isEnabled());
            const std::vector<std::string> errors = rec.errors();
            ASSERT_EQ(errors.size(), 1u) << rec.lasttext();
            EXPECT_EQ(errors[0].rfind("Out of memory; Line ", 0), 0u) << errors[0];
            rec.clear();
        }
        EXPECT_GT(k, 50) << "the compilation and the run allocate at many steps";
        RecordProperty("allocations", int(k - 1));
        expectwhole(c);
        ASSERT_TRUE(run());
        expectwhole(c);
    }
    // The run ended as the script does when nothing fails.
    void expectwhole(const Tmemorycase &c) {
        if (c.error)
            EXPECT_EQ(rec.errors(), std::vector<std::string>{c.error});
        else
            EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
        EXPECT_EQ(w->Scripter.global("r").tostring(), c.r);
        rec.clear();
    }

    Tdialogrecorder rec;
    TscriptForm *w = nullptr;
};

TEST_P(ScriptMemoryTest, EachAllocationFailingInTurnEndsTheRunWithTheMessage) { sweep(GetParam(), 1); }

// Memory that has run out stays out: every allocation of the run's threads
// from the k-th on fails, so that the run's end and its message must be had
// without any.
TEST_P(ScriptMemoryTest, MemoryGoneFromEachStepOnEndsTheRunWithTheMessage) { sweep(GetParam(), 1L << 40); }

// The engine alone, made afresh for each k, so that no room is left over
// from an earlier error's text: a compilation or a run that ends in an error
// with memory gone from the k-th allocation of the engine's thread on says
// "Out of memory" (nothing escapes), and with memory enough says the error.
TEST(ScriptEngineMemoryTest, AnErrorWithNoRoomForItsTextEndsWithOutOfMemory) {
    const struct {
        const char *script;
        bool compileonly;
        const char *error;
    } cases[] = {
        {"r := 'before';\nq := ;", true, "Syntax error: expression expected"},
        {"r := 'before';\nq := ;", false, "Syntax error: expression expected"},
        {"s := 'before';\nr := s[7]", false, "Index out of bounds"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        const failalloc::Tdisarm off;
        long k = 1;
        for (;; ++k) {
            SCOPED_TRACE(k);
            ASSERT_LT(k, 100000);
            Tscriptengine e;
            e.setsource(c.script);
            failalloc::failat(k, failalloc::Tthreads::others, 1L << 40);
            bool ok = true;
            EXPECT_NO_THROW(ok = c.compileonly ? e.compile() : e.execute());
            const bool failed = failalloc::disarm();
            EXPECT_FALSE(ok);
            if (!failed) {
                EXPECT_EQ(e.lasterror().message, c.error);
                break;
            }
            EXPECT_EQ(e.lasterror().message, "Out of memory");
        }
        EXPECT_GT(k, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ScriptMemoryTest, ::testing::ValuesIn(memorycases),
                         [](const ::testing::TestParamInfo<Tmemorycase> &i) { return std::string(i.param.what); });

} // namespace
