// The script engine: the language by tables of scripts and what they print,
// its error texts with their row and column, the host interface, the limits,
// and Stop from another thread.
#include "platform/dialogs.h"
#include "platform/stackthread.h"
#include "scripting/scriptengine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace {

struct Outcome {
    bool ok = false;
    std::string out;   // each print(x) adds x and "|"
    Tscripterror error;
};

// An engine as a host sets it up: a print routine, the matrix maker and the
// two dialog results.
void addhost(Tscriptengine &e, std::string &out) {
    e.addconstant("mrOk", Tscriptvalue::fromint(1));
    e.addconstant("mrCancel", Tscriptvalue::fromint(2));
    e.addconstant("pi", Tscriptvalue::fromreal(3.141592653589793));
    e.defineroutine("print", 1, Tscriptresultkind::none, [&out](Tscriptargs &a) { out += a.asstring(0) + "|"; });
    e.defineroutine("array", 2, Tscriptresultkind::value,
                    [](Tscriptargs &a) { a.setresult(Tscriptvalue::makearray(a.asinteger(0), a.asinteger(1))); });
    e.defineroutine("vector", 1, Tscriptresultkind::value,
                    [](Tscriptargs &a) { a.setresult(Tscriptvalue::makearray(a.asinteger(0), 0)); });
}

Outcome run(const std::string &source, uint64_t budget = 0) {
    Outcome o;
    Tscriptengine e;
    addhost(e, o.out);
    e.setstatementbudget(budget);
    e.setsource(source);
    o.ok = e.execute();
    o.error = e.lasterror();
    return o;
}

struct Printcase {
    const char *what;
    const char *source;
    const char *printed;
};

class ScriptLanguageTest : public ::testing::TestWithParam<Printcase> {};

TEST_P(ScriptLanguageTest, PrintsWhatPascalWould) {
    const Printcase &c = GetParam();
    Tdialogrecorder dialogs;
    const Outcome o = run(c.source);
    ASSERT_TRUE(o.ok) << c.what << ": " << o.error.message << " at " << o.error.row << ":" << o.error.col;
    EXPECT_EQ(o.out, c.printed) << c.what;
}

const Printcase printcases[] = {
    {"precedence", "print(1 + 2 * 3); print((1 + 2) * 3); print(-2 * 3); print(1 + 2 shl 2); print(1 < 2 = true)",
     "7|9|-6|9|True|"},
    {"not binds tighter than =", "print(not 1 = 2); print(not (1 = 2))", "False|True|"},
    {"and/or short circuit",
     "function f: boolean; begin print('called'); result := true end;\n"
     "if False and f() then print('x'); print(True or f()); print(True and f())",
     "True|called|True|"},
    {"and/or on integers are bitwise", "print(12 and 10); print(12 or 3); print(12 xor 10); print(not 0)",
     "8|15|6|-1|"},
    {"division", "print(7 / 2); print(7 div 2); print(-7 div 2); print(-7 mod 2); print(7 mod -2); print(6 / 3)",
     "3.5|3|-3|-1|1|2|"},
    {"any case", "VaR X: Integer;\nBEGIN x := 2; PRINT(X); If X = 2 THEN Print('yes') END.", "2|yes|"},
    {"literals", "print($FF); print(#65); print('it''s'); print('a'#66'c'); print(#$41); print(1.5e2)",
     "255|A|it's|aBc|A|150|"},
    {"2147483647.0 is an ordinary real", "x := 2147483647.0; print(x + 1); print(x / 2)",
     "2147483648|1073741823.5|"},
    {"strings join", "s := 'ab' + 'cd'; print(s); print(s[2]); print(Length(s))", "abcd|b|4|"},
    {"for bounds evaluated once", "n := 3; c := 0; for i := 1 to n do begin n := n + 1; c := c + 1 end; print(c); print(n)",
     "3|6|"},
    {"empty ranges", "for i := 5 to 1 do print(i); for i := 1 downto 5 do print(i); print('done')", "done|"},
    {"downto", "for i := 3 downto 1 do print(i)", "3|2|1|"},
    {"case with ranges and lists",
     "for i := 1 to 6 do case i of 1: print('one'); 2..4: print('few'); 5, 7: print('five') else print('many') end",
     "one|few|few|few|five|many|"},
    {"case on strings", "case 'b' of 'a': print(1); 'b': print(2) end", "2|"},
    {"while and repeat", "i := 0; while i < 3 do i := i + 1; print(i); repeat i := i - 1 until i = 0; print(i)",
     "3|0|"},
    {"continue and break", "for i := 1 to 6 do begin if i mod 2 = 0 then continue; if i = 5 then break; print(i) end",
     "1|3|"},
    {"try except catches a runtime error", "try x := 1 div 0; print('no') except print('caught') end; print('after')",
     "caught|after|"},
    {"try finally on exit",
     "procedure p; begin try exit; print('no') finally print('fin') end; print('no2') end;\np; print('end')",
     "fin|end|"},
    {"try finally on break", "for i := 1 to 3 do try if i = 2 then break; print(i) finally print('f') end",
     "1|f|f|"},
    {"try finally passes the error on",
     "try try x := 1 div 0 finally print('fin') end except print('outer') end", "fin|outer|"},
    {"var parameters",
     "procedure swap(var a, b); var t; begin t := a; a := b; b := t end;\nx := 1; y := 2; swap(x, y); print(x); print(y)",
     "2|1|"},
    {"value parameters are copies", "procedure p(a); begin a := 5 end;\nx := 1; p(x); print(x)", "1|"},
    {"recursion",
     "function fact(n: integer): integer; begin if n <= 1 then result := 1 else result := n * fact(n - 1) end;\n"
     "print(fact(10))",
     "3628800|"},
    {"function name as its result", "function two: integer; begin two := 2 end;\nprint(two); print(two())", "2|2|"},
    {"exit from the main block", "print(1); exit; print(2)", "1|"},
    {"arrays are copied on write", "a := array(2, 2); b := a; b[1, 1] := 5; print(a[1, 1]); print(b[1, 1])", "0|5|"},
    {"array passed by value is not changed",
     "procedure p(v); begin v[1] := 9 end;\na := vector(2); p(a); print(a[1])", "0|"},
    {"Inc and Dec", "x := 1; Inc(x); Inc(x, 5); Dec(x, 2); a := vector(2); Inc(a[2], 3); print(x); print(a[2])",
     "5|3|"},
    {"conversions", "print(IntToStr(5) + 'x'); print(FloatToStr(2.5)); print(StrToInt('42') + 1); print(StrToFloat('1.25'))",
     "5x|2.5|43|1.25|"},
    {"rounding", "print(Round(2.5)); print(Round(3.5)); print(Round(-2.5)); print(Trunc(-2.7)); print(Int(2.7)); print(Frac(2.5))",
     "2|4|-2|-2|2|0.5|"},
    {"strings", "print(Copy('hello', 2, 3)); print(Pos('l', 'hello')); print(UpperCase('aB')); print(LowerCase('aB')); print(Trim('  x  '))",
     "ell|3|AB|ab|x|"},
    {"maths", "print(Abs(-3)); print(Sqr(4)); print(Sqrt(16)); print(Exp(0)); print(Ln(1)); print(Sin(0)); print(Cos(0)); print(ArcTan(0))",
     "3|16|4|1|0|0|1|0|"},
    {"Ord and Chr", "print(Ord('A')); print(Chr(66))", "65|B|"},
    {"comments", "// line\n{ block } (* other *) print(1)", "1|"},
    {"a numeric string is a number", "print('2' * 3); print('10' > 9)", "6|True|"},
    {"main block without begin", "var x;\nx := 4;\nprint(x)", "4|"},
    {"types are accepted", "var a: array of integer; b: array [1..3] of real; s: string;\n"
     "function f(const x: double; var y: integer): string; begin y := 1; result := 'f' end;\n"
     "begin print(f(1, a)); print(a) end.",
     "f|1|"},
    {"host constants", "print(mrOk + mrCancel); print(Round(pi * 100))", "3|314|"},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptLanguageTest, ::testing::ValuesIn(printcases));

struct Errorcase {
    const char *source;
    const char *message;
    int row, col;
};

class ScriptErrorTest : public ::testing::TestWithParam<Errorcase> {};

TEST_P(ScriptErrorTest, GivesTheTextWithRowAndColumn) {
    const Errorcase &c = GetParam();
    const Outcome o = run(c.source);
    ASSERT_FALSE(o.ok) << c.source;
    EXPECT_EQ(o.error.message, c.message) << c.source;
    EXPECT_EQ(o.error.row, c.row) << c.source;
    EXPECT_EQ(o.error.col, c.col) << c.source;
}

const Errorcase errorcases[] = {
    {"x := 1 +;", "Syntax error: expression expected", 1, 9},
    {"begin\n  y := 1\n  z := 2\nend.", "Syntax error: ; expected", 3, 3},
    {"if 1 = 1 print(1)", "Syntax error: then expected", 1, 10},
    {"print(1);\nif x then print(2)", "Unknown identifier: x", 2, 4},
    {"foo(1)", "Unknown identifier: foo", 1, 1},
    {"Form1.Caption := 'x'", "Unknown identifier: Form1", 1, 1},
    {"x := Sqrt(1, 2)", "Wrong number of arguments for Sqrt", 1, 6},
    {"x := 'a' * 2", "Type mismatch", 1, 10},
    {"a := vector(2);\na[3] := 1", "Index out of bounds", 2, 2},
    {"a := array(2, 2);\nx := a[1, 3]", "Index out of bounds", 2, 7},
    {"x := 1 div 0", "Division by zero", 1, 8},
    {"x := 1.5;\ny := x / 0", "Division by zero", 2, 8},
    {"x := 9223372036854775807;\nx := x + 1", "Integer overflow", 2, 8},
    {"x := 99999999999999999999", "Integer overflow", 1, 6},
    {"procedure p; begin p end;\np", "Stack overflow", 1, 20},
    {"function f(x: integer): integer; external 'libc.so.6';", "External routines are not supported", 1, 34},
    {"pi := 3", "Cannot assign to constant pi", 1, 1},
    {"x := 1;\nfor i := 1 to 3 do\n  brak;", "Unknown identifier: brak", 3, 3},
    {"x := 'abc", "Syntax error: ' expected", 1, 6},
    {"{ never closed", "Syntax error: } expected", 1, 1},
    {"break", "Syntax error: loop expected", 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptErrorTest, ::testing::ValuesIn(errorcases));

TEST(ScriptEngineTest, CompileErrorsComeBeforeAnythingRuns) {
    const Outcome o = run("print('a');\nx := ;");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error.message, "Syntax error: expression expected");
    EXPECT_EQ(o.error.row, 2);
    EXPECT_EQ(o.out, "");
}

TEST(ScriptEngineTest, MessageDialogsGoThroughTheDialogService) {
    Tdialogrecorder dialogs;
    dialogs.queueconfirm(Tanswer::yes);
    dialogs.queueconfirm(Tanswer::no);
    const Outcome o = run("ShowMessage('hello');\n"
                          "print(MessageDlg('go on?', mtConfirmation, [mbOK, mbCancel], 0));\n"
                          "print(MessageDlg('go on?', mtConfirmation, [mbOK, mbCancel], 0));\n"
                          "print(MessageDlg('bad', mtError, [mbOK], 0))");
    ASSERT_TRUE(o.ok) << o.error.message;
    EXPECT_EQ(o.out, "1|2|1|");
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, Trecordingdialogs::Kind::message);
    EXPECT_EQ(shown[0].text, "hello");
    EXPECT_EQ(shown[1].kind, Trecordingdialogs::Kind::confirm);
    EXPECT_EQ(shown[3].kind, Trecordingdialogs::Kind::error);
    EXPECT_EQ(shown[3].text, "bad");
}

// ---- the host interface ----

struct Hostfixture {
    Tscriptengine e;
    std::string out;
    std::vector<std::string> seen;
    Hostfixture() {
        addhost(e, out);
        e.defineroutine("str12", 0, Tscriptresultkind::string, [](Tscriptargs &a) { a.setresult(Tscriptvalue::fromint(12)); });
        e.defineroutine("int26", 0, Tscriptresultkind::integer, [](Tscriptargs &a) { a.setresult(Tscriptvalue::fromreal(2.6)); });
        e.defineroutine("real7", 0, Tscriptresultkind::real, [](Tscriptargs &a) { a.setresult(Tscriptvalue::fromint(7)); });
        e.defineroutine("nothing", 0, Tscriptresultkind::none, [](Tscriptargs &) {});
        e.defineroutine("readargs", 5, Tscriptresultkind::none, [this](Tscriptargs &a) {
            seen.push_back(std::to_string(a.asinteger(0)));
            seen.push_back(std::to_string(a.asinteger(1)));
            seen.push_back(std::to_string(a.asreal(2)));
            seen.push_back(a.asstring(3));
            seen.push_back(a.asboolean(4) ? "yes" : "no");
        });
        e.defineroutine("asint", 1, Tscriptresultkind::integer, [](Tscriptargs &a) { a.setresult(Tscriptvalue::fromint(a.asinteger(0))); });
        e.defineroutine("fails", 0, Tscriptresultkind::none, [](Tscriptargs &) { throw std::runtime_error("disk full"); });
    }
    bool run(const std::string &s) {
        e.setsource(s);
        return e.execute();
    }
};

TEST(ScriptHostTest, ResultKindsConvertTheResult) {
    Hostfixture h;
    ASSERT_TRUE(h.run("print(str12 + 'x'); print(int26 + 1); print(real7 / 2); x := nothing; print(x = 0); m := array(2, 3); print(m[2, 3])"))
        << h.e.lasterror().message;
    EXPECT_EQ(h.out, "12x|4|3.5|True|0|");
}

TEST(ScriptHostTest, ArgumentsReadInEachKind) {
    Hostfixture h;
    ASSERT_TRUE(h.run("readargs(2.5, 3.5, '7', 5, true)")) << h.e.lasterror().message;
    EXPECT_EQ(h.seen, (std::vector<std::string>{"2", "4", "7.000000", "5", "yes"}));
    ASSERT_TRUE(h.run("print(asint('12')); print(asint(-0.5))")) << h.e.lasterror().message;
    EXPECT_EQ(h.out, "12|0|");
    EXPECT_FALSE(h.run("print(asint('abc'))"));
    EXPECT_EQ(h.e.lasterror().message, "Type mismatch");
    EXPECT_EQ(h.e.lasterror().col, 7);
    EXPECT_FALSE(h.run("print(asint(array(1, 1)))"));
    EXPECT_EQ(h.e.lasterror().message, "Type mismatch");
}

TEST(ScriptHostTest, WrongArgumentCountIsACompileError) {
    Hostfixture h;
    EXPECT_FALSE(h.run("print('ran');\nreadargs(1)"));
    EXPECT_EQ(h.e.lasterror().message, "Wrong number of arguments for readargs");
    EXPECT_EQ(h.e.lasterror().row, 2);
    EXPECT_EQ(h.e.lasterror().col, 1);
    EXPECT_EQ(h.out, "");
}

TEST(ScriptHostTest, AThrowingRoutineGivesItsMessage) {
    Hostfixture h;
    EXPECT_FALSE(h.run("x := 1;\n  fails"));
    EXPECT_EQ(h.e.lasterror().message, "disk full");
    EXPECT_EQ(h.e.lasterror().row, 2);
    EXPECT_EQ(h.e.lasterror().col, 3);
    // and a script can catch it
    EXPECT_TRUE(h.run("try fails except print('caught') end"));
    EXPECT_EQ(h.out, "caught|");
}

TEST(ScriptHostTest, AConstantCannotBeAssigned) {
    Hostfixture h;
    EXPECT_FALSE(h.run("mrOk := 3"));
    EXPECT_EQ(h.e.lasterror().message, "Cannot assign to constant mrOk");
    EXPECT_FALSE(h.run("for mrOk := 1 to 2 do ;"));
    EXPECT_FALSE(h.run("Inc(pi)"));
}

// ---- limits ----

TEST(ScriptLimitsTest, GrowingAStringReachesTheSizeLimit) {
    const Outcome o = run("s := 'ab';\nwhile true do s := s + s");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error.message, "String too long");
    EXPECT_EQ(o.error.row, 2);
}

TEST(ScriptLimitsTest, AHugeArrayIsRefused) {
    const Outcome o = run("m := array(100000, 100000)");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error.message, "Array too large");
}

TEST(ScriptLimitsTest, DeepNestingIsAnErrorNotACrash) {
    std::string parens = "x := " + std::string(3000, '(') + "1" + std::string(3000, ')');
    Outcome o = run(parens);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error.message, "Stack overflow");
    std::string chain = "x := 1";
    for (int i = 0; i < 5000; ++i)
        chain += " + 1";
    o = run(chain);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error.message, "Stack overflow");
    std::string blocks;
    for (int i = 0; i < 3000; ++i)
        blocks += "begin ";
    o = run(blocks);
    EXPECT_FALSE(o.ok);
    // arrays put into themselves over and over
    o = run("a := vector(1);\nfor i := 1 to 1000 do a[1] := a");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error.message, "Array too large");
}

// Recursion ends with "Stack overflow" however small the stack of the
// thread that asks for the run (here 256 KB, below any system's default; a
// thread's default stack follows `ulimit -s`): the script runs on a thread
// whose stack the engine chooses.
TEST(ScriptLimitsTest, DeepRecursionIsAnErrorWhateverTheCallersStack) {
    const struct {
        const char *what;
        const char *source;
        int row;
    } cases[] = {
        {"a procedure", "procedure p(n); begin if n < 1000000 then p(n + 1) end;\np(1)", 1},
        {"a function inside an expression",
         "function f(n): integer;\nbegin\n  if n = 0 then result := 0 else result := 1 + f(n - 1)\nend;\nx := f(1000000)",
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o;
        runwithstack(size_t(256) << 10, [&] { o = run(c.source); });
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.error.message, "Stack overflow");
        EXPECT_EQ(o.error.row, c.row);
        EXPECT_FALSE(o.error.stopped);
    }

    // The handler of the deepest call's overflow runs a body nested near the
    // limit with the stack all but used up: the room kept below the last
    // call holds it, also with the sanitizers' larger frames.
    std::string nested;
    for (int i = 0; i < 900; ++i)
        nested += "begin ";
    nested += "y := n";
    for (int i = 0; i < 900; ++i)
        nested += " end";
    Tscriptengine e;
    runwithstack(size_t(256) << 10, [&] {
        e.setsource("var y: integer;\nprocedure p(n);\nbegin\n  try p(n + 1) except " + nested + " end\nend;\np(1)");
        EXPECT_TRUE(e.execute()) << e.lasterror().message;
    });
    EXPECT_GT(e.global("y").toint(), 1000);
}

TEST(ScriptLimitsTest, TheStatementBudgetEndsARun) {
    const Outcome o = run("while true do ;", 100000);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error.message, "Script stopped");
    EXPECT_EQ(o.error.row, 1);
    EXPECT_EQ(o.error.col, 15);   // the empty statement the loop repeats
}

// ---- Stop ----

struct Stopcase {
    const char *what;
    const char *source;
};

class ScriptStopTest : public ::testing::TestWithParam<Stopcase> {};

TEST_P(ScriptStopTest, StopFromAnotherThreadEndsTheRunQuickly) {
    Tscriptengine e;
    std::string out;
    addhost(e, out);
    std::atomic<bool> waiting{false};
    e.defineroutine("wait", 0, Tscriptresultkind::none, [&waiting](Tscriptargs &a) {
        waiting = true;
        while (!a.stopped())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    e.setsource(GetParam().source);
    ASSERT_TRUE(e.compile()) << e.lasterror().message;
    bool ok = true;
    std::atomic<bool> finished{false};
    std::thread runner([&] {
        ok = e.execute();
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(finished.load()) << GetParam().what;
    const auto asked = std::chrono::steady_clock::now();
    e.stop();
    while (!finished.load() && std::chrono::steady_clock::now() - asked < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto took = std::chrono::steady_clock::now() - asked;
    runner.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(e.lasterror().message, "Script stopped") << GetParam().what;
    // The run checks the flag at every statement, so it ends at once; the
    // margin is for a machine busy with other work (a loaded CI runner can
    // leave this thread unscheduled for tens of milliseconds).
    EXPECT_LT(took, std::chrono::milliseconds(500)) << GetParam().what;
    // the next script runs normally
    e.setsource("print('again')");
    EXPECT_TRUE(e.execute()) << e.lasterror().message;
    EXPECT_EQ(out, "again|");
}

const Stopcase stopcases[] = {
    {"while", "while true do ;"},
    {"repeat", "repeat until false"},
    {"recursion that catches its own overflow", "procedure p; begin try p except end; p end;\np"},
    {"a try except around an endless loop", "try while true do ; except print('caught') end"},
    {"a long routine call", "wait"},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptStopTest, ::testing::ValuesIn(stopcases));

} // namespace

// The fuzzing seeds: each one compiles and runs under a budget to an end,
// normally or with a message and a position.
TEST(ScriptFuzzSeedsTest, EverySeedRunsToAnEnd) {
    Tdialogrecorder dialogs;
    const std::filesystem::path dir = std::filesystem::path(ZORV_SOURCE_DIR) / "fuzz/corpus/fuzz_script";
    int seen = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Outcome o = run(source, 20000);
        if (!o.ok) {
            EXPECT_FALSE(o.error.message.empty()) << entry.path();
            EXPECT_GE(o.error.row, 1) << entry.path();
            EXPECT_GE(o.error.col, 1) << entry.path();
        }
        ++seen;
    }
    EXPECT_GE(seen, 10);
}
