// The script engine: the language by tables of scripts and what they print,
// its error texts with their row and column, the host interface, the limits,
// and Stop from another thread.
#include "platform/dialogs.h"
#include "platform/sanitizer.h"
#include "platform/stackthread.h"
#include "scripting/scriptengine.h"
#include "scripting/scriptprogram.h"
#include "support/separator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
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
    {"case labels that do not meet", "for i := -1 to 4 do case i of -1, 0: print('a'); 1..2: print('b'); 3: print('c') "
     "else print('d') end", "a|a|b|b|c|d|"},
    {"SetLength of a string keeps its first characters or adds blanks",
     "s := 'h\u00e9llo'; SetLength(s, 2); print(s); print(Length(s)); SetLength(s, 4); print(s + '|'); "
     "SetLength(s, 0); print(Length(s))",
     "h\u00e9|2|h\u00e9  ||0|"},
    {"constants from signed literals and expressions of earlier constants",
     "const neg = -7; e = 2 + 3 * 4; s = 'ab' + 'cd'; n2 = e * 2 - neg; least = -9223372036854775808; "
     "big = not 0 = -1;\nprint(neg); print(e); print(s); print(n2); print(least); print(big); print(least + 1)",
     "-7|14|abcd|35|-9223372036854775808|True|-9223372036854775807|"},
    {"a loop inside a finally clause may be broken off",
     "try print(0) finally for i := 1 to 3 do begin print(i); if i = 2 then break end end", "0|1|2|"},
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

// The Pascal forms and rules that ordinary scripts rely on, one script a row,
// grouped by feature. `expected` is what the script prints (each print(x)
// adds x and "|") and, when the run ends with an error, "error: " with the
// message and its row:column. The outputs are those Pascal's semantics give
// (Free Pascal and Delphi agree on each of them).
struct Dialectcase {
    const char *group;
    const char *source;
    const char *expected;
};

std::string outcometext(const Outcome &o) {
    std::string s = o.out;
    if (!o.ok)
        s += "error: " + o.error.message + " " + std::to_string(o.error.row) + ":" + std::to_string(o.error.col);
    return s;
}

class ScriptDialectTest : public ::testing::TestWithParam<Dialectcase> {};

TEST_P(ScriptDialectTest, RunsAsPascalSays) {
    const Dialectcase &c = GetParam();
    Tdialogrecorder dialogs;
    Separator point('.');
    EXPECT_EQ(outcometext(run(c.source)), c.expected) << c.group << ":\n" << c.source;
}

// Scripts of the kind programs generate: flat chains of many terms and
// if/else-if chains of many arms. Each is as deep as one operator or one if,
// however long. Expected values by hand: 0 + 1 + ... + 1999 = 1999 * 2000 / 2.
std::string generated(int count, const std::string &head, const std::string &term, const std::string &tail) {
    std::string s = head;
    for (int k = 0; k < count; ++k) {
        std::string t = term;
        for (size_t p; (p = t.find('#')) != std::string::npos;)
            t.replace(p, 1, std::to_string(k));
        s += t;
    }
    return s + tail;
}
const std::string longsum = generated(2000, "print(0", " + #", ")");
const std::string longmixed = generated(100000, "x := 1", " + 2 - 2", ";\nprint(x)");
const std::string longor = generated(1000, "x := 999;\nprint((x = -1)", " or (x = #)", ")");
const std::string longand = generated(1000, "x := 0;\nprint((x = 1)", " and (1 div x = #)", ")");
const std::string longtext = generated(1500, "s := ''", " + 'é'", ";\nprint(Length(s))");
const std::string longelseif = generated(2000, "x := 1777;\nif x = -1 then print(-1)", "\nelse if x = # then print(#)",
                                         "\nelse print('none')");
const std::string longelseifnone = generated(1000, "x := 5000;\nif x = -1 then print(-1)", " else if x = # then print(#)", ";\nprint('after')");

const Dialectcase dialectcases[] = {
    // nested routines see the parameters and locals of the routines around them
    {"nested routines",
     "procedure outer(n: integer);\nvar total: integer;\n  procedure addn(k: integer);\n  begin total := total + k * n end;\n"
     "begin addn(1); addn(2); print(total) end;\nouter(10)",
     "30|"},
    {"nested routines",
     "function sumto(n: integer): integer;\n  function rec(k: integer): integer;\n"
     "  begin if k = 0 then rec := 0 else rec := k + rec(k - 1) end;\nbegin sumto := rec(n) end;\nprint(sumto(4))",
     "10|"},
    {"nested routines",   // recursion at two levels: each call reaches its own outer frames
     "procedure a(x: integer);\n  procedure b(y: integer);\n    procedure c; begin print(x * 100 + y) end;\n"
     "  begin c; if y > 1 then b(y - 1) end;\nbegin b(2); if x > 1 then a(x - 1) end;\na(2)",
     "202|201|102|101|"},
    {"nested routines", "function f: integer;\n  procedure setit; begin Result := 7 end;\nbegin setit end;\nprint(f)", "7|"},
    {"nested routines",   // an outer variable read as a whole value, an argument, an index
     "procedure a;\nvar x: integer; v: array[1..2] of string;\n  procedure b(k: integer); begin v[x] := 'b'; print(x); print(k); print(v[x]) end;\n"
     "begin x := 2; b(x) end;\na",
     "2|2|b|"},
    {"nested routines",
     "procedure p;\nvar v: integer;\n  procedure bump(var z: integer); begin z := z + 5 end;\nbegin v := 1; bump(v); print(v) end;\np",
     "6|"},
    {"nested routines", "procedure p;\n  procedure q; begin end;\nbegin q end;\nq", "error: Unknown identifier: q 4:1"},
    {"names in routines", "procedure p(x: integer);\nvar x: integer;\nbegin end;", "error: Syntax error: identifier expected 2:5"},

    // forward declarations let two routines call each other
    {"forward",
     "function isodd(n: integer): boolean; forward;\n"
     "function iseven(n: integer): boolean;\nbegin if n = 0 then iseven := true else iseven := isodd(n - 1) end;\n"
     "function isodd(n: integer): boolean;\nbegin if n = 0 then isodd := false else isodd := iseven(n - 1) end;\n"
     "print(iseven(10)); print(isodd(7)); print(isodd(4))",
     "True|True|False|"},
    {"forward", "procedure p(x: integer); forward;\nprocedure q; begin p(3) end;\nprocedure p; begin print(x * 2) end;\nq",
     "6|"},
    {"forward", "procedure p; forward;\np", "error: Unsatisfied forward declaration: p 1:11"},
    {"forward", "procedure p(x); forward;\nprocedure p(var x); begin end;",
     "error: Declaration of p differs from the forward declaration 2:11"},

    // try … except on E: Exception do, E.Message, raise
    {"exceptions", "try x := 1 div 0 except on E: Exception do print(E.Message) end", "Division by zero|"},
    {"exceptions", "a := vector(2);\ntry a[3] := 1 except on E: Exception do print(E.message) end", "Index out of bounds|"},
    {"exceptions", "try raise Exception.Create('bad ' + IntToStr(3)) except on E: Exception do print(E.Message) end",
     "bad 3|"},
    {"exceptions", "print(1);\nraise Exception.Create('stop here')", "1|error: stop here 2:1"},
    {"exceptions",   // raise passes the error on with its own text and line
     "try\n  x := StrToInt('x')\nexcept\n  on E: Exception do begin print('seen'); raise end\nend",
     "seen|error: 'x' is not a valid integer value 2:8"},
    {"exceptions", "try try x := 1 div 0 except on E: Exception do raise E end except on E: Exception do print(E.Message) end",
     "Division by zero|"},
    {"exceptions", "try raise Exception.Create('a') except print('caught') end", "caught|"},
    {"exceptions", "try x := 1 div 0 except on Exception do print('any'); else print('never') end", "any|"},
    {"exceptions",
     "try raise Exception.Create('outer') except on E: Exception do begin\n"
     "  try raise Exception.Create('inner') except on F: Exception do print(F.Message) end;\n"
     "  print(E.Message) end end",
     "inner|outer|"},
    {"exceptions", "procedure p;\nbegin try x := 1 div 0 except on E: Exception do print('in p: ' + E.Message) end end;\np",
     "in p: Division by zero|"},
    {"exceptions", "e := 5;\ntry raise Exception.Create('x') except on E: Exception do print(E.Message) end;\nprint(e)",
     "x|5|"},
    {"exceptions", "raise;", "error: Syntax error: exception expected 1:6"},
    {"exceptions", "try x := 1 except on E: EConvertError do print(1) end", "error: Unknown identifier: EConvertError 1:25"},
    {"exceptions", "try x := 1 except on E: Exception do print(E) end", "error: Syntax error: . expected 1:45"},

    // declared arrays have their declared bounds and element type
    {"declared arrays",
     "var a: array[1..3] of integer;\nprint(Length(a)); print(Low(a)); print(High(a)); a[3] := 7; print(a[1] + a[3])",
     "3|1|3|7|"},
    {"declared arrays", "var a: array[0..2] of integer;\na[0] := 5; print(a[0]);\na[3] := 1",
     "5|error: Index out of bounds 3:2"},
    {"declared arrays",
     "const n = 2; m = 3;\nvar b: array[1..n, 1..m] of real;\nb[2, 3] := 1.5; print(b[2, 3] + b[1, 1]); print(Length(b))",
     "1.5|2|"},
    {"declared arrays",
     "var s: array[1..2] of string; f: array[1..2] of boolean; r: array[-1..1] of real;\n"
     "print(s[1] + 'x'); print(f[2]); print(r[-1] / 4)",
     "x|False|0|"},
    {"declared arrays",
     "var d: array of integer;\nprint(Length(d)); SetLength(d, 3); d[0] := 4; d[2] := 6;\n"
     "print(Low(d)); print(High(d)); SetLength(d, 4); print(d[0] + d[2] + d[3])",
     "0|0|2|10|"},
    {"declared arrays",
     "var d: array of string;\nSetLength(d, 2); d[1] := 'b'; SetLength(d, 1); SetLength(d, 2);\nprint(Length(d)); print('[' + d[1] + ']')",
     "2|[]|"},
    {"declared arrays",
     "var g: array of array of integer;\nSetLength(g, 2, 3); g[1][2] := 5; g[0, 1] := 2;\nprint(g[1, 2] + g[0][1]); print(Length(g[1]))",
     "7|3|"},
    {"declared arrays",
     "var v: array[1..2] of array[1..2, 1..2] of integer;\nv[1][2, 2] := 9; print(v[1][2, 2]); print(v[2][2, 2])", "9|0|"},
    {"declared arrays", "var a, b: array[1..2] of integer;\na[1] := 1; b := a; b[1] := 2; print(a[1]); print(b[1])", "1|2|"},
    {"declared arrays",   // a local array is made afresh by each call
     "procedure p(k: integer);\nvar t: array[1..2] of integer;\nbegin t[1] := t[1] + k; print(t[1]); if k > 1 then p(k - 1) end;\np(2)",
     "2|1|"},
    {"declared arrays", "var i: integer; x: real; s: string; b: boolean;\nprint(i); print(x); print('[' + s + ']'); print(b)",
     "0|0|[]|False|"},
    {"declared arrays",   // a declared name hides a routine of the program
     "var vector: integer;\nvector := 3; print(vector)", "3|"},
    {"declared arrays", "var a: array[3..1] of integer;", "error: Index out of bounds 1:5"},
    {"declared arrays", "var a: array[1..2, 1..2, 1..2] of integer;", "error: Syntax error: ] expected 1:24"},

    // one character of a string, an element as a var argument, an element of an element
    {"element targets", "s := 'hello'; s[1] := 'J'; print(s)", "Jello|"},
    {"element targets", "s := 'héllo'; s[2] := 'e'; print(s); s[1] := 'É'; print(s)", "hello|Éello|"},
    {"element targets", "s := 'abc';\ns[2] := 'xy'", "error: Type mismatch 2:2"},
    {"element targets", "s := 'abc';\ns[4] := 'x'", "error: Index out of bounds 2:2"},
    {"element targets",
     "procedure inc1(var x: integer); begin x := x + 1 end;\na := vector(3); inc1(a[1]); inc1(a[1]); print(a[1]);\n"
     "m := array(2, 2); inc1(m[2, 1]); print(m[2, 1])",
     "2|1|"},
    {"element targets",
     "procedure up(var c: string); begin c := UpperCase(c) end;\ns := 'abc'; up(s[2]); print(s)", "aBc|"},
    {"element targets",   // the routine lets the array go: the element is gone, not written anywhere else
     "procedure swapout(var x: integer); begin a := vector(1); x := 5 end;\na := vector(3); swapout(a[3])",
     "error: Index out of bounds 2:17"},
    {"element targets",
     "v := vector(2); v[1] := array(2, 2); v[1][2, 2] := 9; print(v[1][2, 2]);\n"
     "w := v; w[1][1, 1] := 3; print(v[1][1, 1]); print(w[1][1, 1]); Inc(v[1][2, 2], 2); print(v[1][2, 2])",
     "9|0|3|11|"},
    {"element targets", "v := vector(2);\nv[1][1] := 3", "error: Type mismatch 2:2"},

    // routines of external libraries get the language's own message
    {"external", "function MessageBeep(k: integer): integer; stdcall; external 'user32.dll';",
     "error: External routines are not supported 1:53"},
    {"external", "procedure p; cdecl; begin print(1) end;\np", "1|"},

    // one rule for undeclared names in routines, whatever the order of the text
    {"names in routines", "procedure init; begin total := 5; tmp := 1 end;\ninit; print(total)", "5|"},
    {"names in routines", "total := 0;\nprocedure add(k); begin total := total + k end;\nadd(2); add(3); print(total)", "5|"},
    {"names in routines",   // a name only the routine uses is its own, a copy per call
     "function f(n: integer): integer;\nbegin t := n; if n > 0 then f(n - 1); f := t end;\nprint(f(3))", "3|"},
    {"names in routines",
     "procedure outer;\n  procedure inner; begin count := count + 1 end;\nbegin count := 0; inner; inner; print(count) end;\nouter",
     "2|"},
    {"names in routines", "procedure show; begin print(g) end;\nvar g: integer;\ng := 3; show", "3|"},
    {"names in routines", "procedure p; begin print(zz) end;\np", "error: Unknown identifier: zz 1:26"},
    {"names in routines", "print(x);\nx := 1", "|"},

    // a real result that is not a finite number stops the run
    {"real arithmetic", "x := 1e300 * 1e300", "error: Floating point overflow 1:12"},
    {"real arithmetic", "x := -1e308 - 1e308", "error: Floating point overflow 1:13"},
    {"real arithmetic", "x := 1e300 / 1e-300", "error: Floating point overflow 1:12"},
    {"real arithmetic", "x := Exp(1000)", "error: Floating point overflow 1:6"},
    {"real arithmetic", "x := Sqr(1e200)", "error: Floating point overflow 1:6"},
    {"real arithmetic", "x := Sqrt(-1)", "error: Invalid floating point operation 1:6"},
    {"real arithmetic", "x := Ln(0)", "error: Invalid floating point operation 1:6"},
    {"real arithmetic", "print(1e-300 / 1e300); print(Exp(-1000))", "0|0|"},
    {"real arithmetic", "try x := 1e200 * 1e200 except on E: Exception do print(E.Message) end", "Floating point overflow|"},

    // div, mod and the other integer operators take integers; for loops count in integers
    {"div and mod", "print(7 div 2); print('7' div 2); print(-7 mod 3); print(Trunc(7.6) div 2)", "3|3|-1|3|"},
    {"div and mod", "x := 7.6 div 2", "error: Type mismatch 1:10"},
    {"div and mod", "x := 7 mod 2.0", "error: Type mismatch 1:8"},
    {"div and mod", "x := 6 / 3;\ny := x div 2", "error: Type mismatch 2:8"},
    {"div and mod", "x := 5.0 and 1", "error: Type mismatch 1:10"},
    {"for loops", "for i := 1 to 2.5 do print(i)", "error: Type mismatch 1:15"},
    {"for loops", "n := 3.0;\nfor i := 1 to n do print(i)", "error: Type mismatch 2:15"},
    {"for loops", "for i := 1 to 3 do i := i + 1", "error: Cannot assign to loop variable i 1:20"},
    {"for loops", "for i := 1 to 3 do begin Inc(i) end", "error: Cannot assign to loop variable i 1:30"},
    {"for loops", "procedure p(var k: integer); begin end;\nfor i := 1 to 3 do p(i)",
     "error: Cannot assign to loop variable i 2:22"},
    {"for loops", "for i := 1 to 2 do for i := 1 to 2 do print(i)", "error: Cannot assign to loop variable i 1:24"},
    {"for loops", "for i := 1 to 2 do for j := 1 to i do print(i * 10 + j); i := 10; print(i)", "11|21|22|10|"},

    // numbers and text: either separator read, the program's written
    {"numbers and text", "print(StrToFloat('2,5') = StrToFloat('2.5')); print('2,5' * 2); print(StrToFloat(' -1,25e2 '))",
     "True|5|-125|"},
    {"numbers and text", "x := 1234.5678; print(StrToFloat(FloatToStr(x)) = x); print(FloatToStr(1e20)); print(1 / 3)",
     "True|1E20|0.333333333333333|"},
    {"numbers and text", "x := StrToFloat('1,2.5')", "error: '1,2.5' is not a valid floating point value 1:6"},

    // strings are UTF-8 text counted in characters
    {"characters", "s := 'héllo'; print(Length(s)); print(UpperCase(s)); print(s[2]); print(Copy(s, 2, 3)); print(Pos('l', s))",
     "5|HÉLLO|é|éll|3|"},
    {"characters", "print(LowerCase('ÀÉÎ Straße')); print(UpperCase('straße αβγ жзи'))", "àéî straße|STRAßE ΑΒΓ ЖЗИ|"},
    {"characters", "print(Ord('é')); print(Chr(233)); print(#233 = 'é'); print(Length('日本語')); print(#$20AC)",
     "233|é|True|3|€|"},
    {"characters", "s := 'añb'; for i := 1 to Length(s) do print(s[i]); print(High(s))", "a|ñ|b|3|"},
    {"characters", "print(Copy('€100', 1, 1)); print(Pos('1', '€100')); print(Copy('€100', 2, 10))", "€|2|100|"},

    // Inc and Dec bind their target once: its indices are evaluated once,
    // and the element read is the element written
    {"Inc and Dec on elements",
     "function nxt: integer; begin n := n + 1; nxt := n end;\nn := 0; a := vector(3); a[2] := 10;\n"
     "Inc(a[nxt()]); print(a[1]); print(a[2]); print(n)",
     "1|10|1|"},
    {"Inc and Dec on elements",   // the second index would be out of bounds
     "function nxt: integer; begin n := n + 1; nxt := n end;\nn := 1; a := vector(2);\nDec(a[nxt()], 4); print(a[2]); print(n)",
     "-4|2|"},
    {"Inc and Dec on elements",
     "function nxt: integer; begin n := n + 1; nxt := n end;\nn := 0; m := array(2, 2);\n"
     "Inc(m[nxt(), nxt()], 3); print(m[1, 2]); print(m[2, 1]); print(n)",
     "3|0|2|"},
    {"Inc and Dec on elements",
     "function nxt: integer; begin n := n + 1; nxt := n end;\nn := 0; v := vector(2); v[1] := vector(2);\n"
     "Inc(v[1][nxt()], 5); print(v[1][1]); print(v[1][2]); print(n)",
     "5|0|1|"},
    {"Inc and Dec on elements",   // a histogram: its counts add up to the draws
     "h := vector(10);\nfor k := 1 to 6000 do Inc(h[Random(10) + 1]);\nt := 0; for k := 1 to 10 do t := t + h[k]; print(t)",
     "6000|"},

    // a const section, like a var section, may be followed by statements
    {"const sections", "const n = 3;\nprint(n * 2)", "6|"},
    {"const sections", "const n = 3; s = 'ab';\nx := n; print(x); print(s)", "3|ab|"},
    {"const sections", "procedure p; begin print(1) end;\nconst k = 1;\np", "1|"},
    {"const sections", "const a = 2;\nvar b: integer;\nb := a + 1; print(b)", "3|"},
    {"const sections", "const k = 1;\nk := 2", "error: Cannot assign to constant k 2:1"},
    {"const sections", "const k = 1;\nv := vector(2); v[k] := 4; print(v[1])", "4|"},

    // IntToStr takes an integer; a real is a type mismatch, as in Pascal
    {"IntToStr", "print(IntToStr(7)); print(IntToStr(-3)); print(IntToStr(Round(2.5))); print(IntToStr(Trunc(2.7)))",
     "7|-3|2|2|"},
    {"IntToStr", "x := IntToStr(2.5)", "error: Type mismatch 1:6"},
    {"IntToStr", "x := 6 / 3;\ny := IntToStr(x)", "error: Type mismatch 2:6"},

    // chains of any length; nesting is what the limit counts
    {"long chains", longsum.c_str(), "1999000|"},
    {"long chains", longmixed.c_str(), "1|"},
    {"long chains", longor.c_str(), "True|"},
    {"long chains", longand.c_str(), "False|"},   // short circuit: 1 div 0 is never evaluated
    {"long chains", longtext.c_str(), "1500|"},
    {"long chains", longelseif.c_str(), "1777|"},
    {"long chains", longelseifnone.c_str(), "after|"},
    {"long chains", "x := 9223372036854775806 + 1 + 1", "error: Integer overflow 1:30"},
    {"long chains", "x := 'a';\nif x = 'b' then print(1) else if x then print(2)", "error: Type mismatch 2:31"},
    {"long chains", "print(2 * 3 + 4 * 5 - 6 div 2 - 1)", "22|"},

    // strings of any characters: indexing, Copy and Length after appends and stores
    {"strings that grow",
     "s := 'é'; for i := 1 to 40 do s := s + 'a€';\nprint(Length(s)); print(s[80]); print(s[81]); print(Copy(s, 79, 3)); "
     "s[81] := 'z'; print(Copy(s, 80, 5)); s := s + 'é'; print(s[82]); print(High(s))",
     "81|a|€|€a€|az|é|82|"},
    {"strings that grow", "t := 'é'; u := t; t := t + 'x'; print(u); print(t); s := 'ab'; s := s + s; print(s)",
     "é|éx|abab|"},
    {"strings that grow",   // every character of a long string, one at a time, as cheaply as in Pascal
     "s := 'é'; while Length(s) < 262144 do s := s + s;\nt := ''; n := 0;\n"
     "for i := 1 to Length(s) do begin t := t + s[i]; if Copy(s, i, 1) = 'é' then n := n + 1 end;\n"
     "print(Length(t)); print(n); print(t = s)",
     "262144|262144|True|"},

    // a string changed where it lives: a character replaced, an append of
    // one term or of several, in a variable, an element, an enclosing
    // routine's variable and through a var parameter; a copy made before
    // keeps its text (each string is a value, as in Pascal)
    {"strings changed in place", "s := 'abc'; t := s; s[1] := 'x'; print(s); print(t); t[3] := 'y'; print(s); print(t)",
     "xbc|abc|xbc|aby|"},
    {"strings changed in place",
     "procedure put(var u: string; k: integer; c: string); begin u[k] := c end;\n"
     "s := 'abc'; t := s; put(s, 2, 'y'); put(s, 3, 'é'); print(s); print(t); print(Length(s))",
     "ayé|abc|3|"},
    {"strings changed in place",
     "procedure p;\nvar s, t: string;\n  procedure q(k: integer); begin s[k] := 'z' end;\n"
     "begin s := 'abc'; t := s; q(2); q(3); print(s); print(t) end;\np",
     "azz|abc|"},
    {"strings changed in place",   // a character of an element, and of a string that element holds
     "a := vector(2); a[1] := 'abc'; b := a; a[1][3] := 'q'; print(a[1]); print(b[1]);\n"
     "c := a[1]; a[1][1] := 'r'; print(a[1]); print(c)",
     "abq|abc|rbq|abq|"},
    {"strings changed in place",   // characters of other widths, in either direction
     "s := 'aéc€'; s[2] := 'e'; s[4] := 'x'; s[1] := '日'; print(s); print(Length(s)); print(s[4]);\n"
     "t := 'abcd'; u := t; for i := 1 to 4 do t[i] := 'é'; t[2] := 'x'; print(t); print(Length(t)); print(u); "
     "print(t[3] + t[4])",
     "日ecx|4|x|éxéé|4|abcd|éé|"},
    {"strings changed in place",
     "s := 'éé'; t := s; s[2] := 'ü'; print(s + t); s[1] := s[2]; print(s);\ns[3] := 'x'",
     "éüéé|üü|error: Index out of bounds 2:2"},
    {"strings changed in place",   // every character of a long string replaced, as cheaply as in Pascal
     "s := 'e'; while Length(s) < 131072 do s := s + s;\nt := s;\nfor i := 1 to Length(s) do s[i] := 'f';\n"
     "print(Length(s)); print(Pos('e', s)); print(Copy(s, 131070, 3)); print(Pos('f', t))",
     "131072|0|fff|0|"},
    {"strings changed in place",
     "a := vector(3); a[2] := 'a'; b := a; for i := 1 to 3 do a[2] := a[2] + IntToStr(i);\n"
     "print(a[2]); print(b[2]); print(a[1])",
     "a123|a|0|"},
    {"strings changed in place",
     "m := array(2, 2); m[2, 1] := ''; for i := 1 to 3 do m[2, 1] := m[2, 1] + 'é' + '-'; "
     "print(m[2, 1]); print(Length(m[2, 1]))",
     "é-é-é-|6|"},
    {"strings changed in place",   // an element that holds no string adds as before
     "a := vector(2); a[1] := a[1] + 2 + 3; print(a[1]); a[2] := '4'; a[2] := a[2] + 1; print(a[2]);\n"
     "a[2] := a[2] + 1 + 'x'",
     "5|5|error: Type mismatch 2:18"},
    {"strings changed in place",   // a term that fails leaves the element as it was
     "a := vector(1); a[1] := 'ab';\ntry a[1] := a[1] + 'c' + 1 except print(a[1]) end; print(Length(a[1]))",
     "ab|2|"},
    {"strings changed in place",
     "procedure p;\nvar s, t: string;\n  procedure q(k: integer); begin s := s + IntToStr(k) end;\n"
     "  procedure r; begin s := s + '(' + ')' end;\n"
     "begin s := 'n'; q(1); q(2); t := s; q(3); r; print(s); print(t) end;\np",
     "n123()|n12|"},
    {"strings changed in place",
     "procedure add(var u: string); begin u := u + 'x' + 'y' end;\n"
     "procedure one(var u: string); begin u := u + 'é' end;\n"
     "s := 'a'; t := s; add(s); one(s); print(s); print(t);\n"
     "a := vector(2); a[1] := 'a'; add(a[1]); one(a[1]); print(a[1])",
     "axyé|a|axyé|"},
    {"strings changed in place",   // a term that reads the string gets it as it was
     "s := 'a'; t := s; s := s + 'b' + 'c'; print(s); print(t); s := s + 'x' + s; print(s);\n"
     "s := 'é'; s := s + '€' + 'ü'; print(Length(s)); print(s[3]); a := vector(1); a[1] := 'q';\n"
     "a[1] := a[1] + a[1] + 'r'; print(a[1])",
     "abc|a|abcxabc|3|ü|qqr|"},
    {"strings changed in place",   // an index evaluated once on each side, as written
     "function k: integer; begin n := n + 1; k := 1 end;\n"
     "n := 0; a := vector(2); a[1] := 'a'; a[k()] := a[k()] + 'b' + 'c'; print(a[1]); print(n)",
     "abc|2|"},
    {"strings changed in place",   // numbers still add by the same statements
     "procedure p;\nvar y: integer;\n  procedure q; begin y := y + 4 end;\n"
     "begin y := 1; q; q; print(y) end;\nx := 1; x := x + 2 + 3; print(x); p",
     "6|9|"},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptDialectTest, ::testing::ValuesIn(dialectcases));

// A string's characters as counted once and kept, against the UTF-8
// encoding by hand (RFC 3629: 'é' is C3 A9, '€' E2 82 AC): after appends
// that complete a character cut at the old end, for every character of a
// long string, and not in place when another value shares the string.
TEST(ScriptStringTest, CountedCharactersFollowTheText) {
    Tscriptvalue v = Tscriptvalue::fromstring("ab\xC3");
    EXPECT_EQ(v.textlength(), 3);   // a lone lead byte counts as one
    EXPECT_EQ(v.textoffset(2), 2u);
    ASSERT_TRUE(v.appendinplace(Tscriptvalue::fromstring("\xA9z")));
    EXPECT_EQ(v.text(), "ab\xC3\xA9z");
    EXPECT_EQ(v.textlength(), 4);
    EXPECT_EQ(v.textoffset(3), 4u);
    EXPECT_EQ(scriptelements::character(v, 3).text(), "\xC3\xA9");

    Tscriptvalue w = Tscriptvalue::fromstring("");
    for (int k = 0; k < 200; ++k) {
        ASSERT_TRUE(w.appendinplace(Tscriptvalue::fromstring(k % 2 ? "\xE2\x82\xAC" : "\xC3\xA9")));
        if (k == 100) {
            EXPECT_EQ(w.textlength(), 101);
        }
    }
    EXPECT_EQ(w.textlength(), 200);
    for (int k = 0; k <= 200; ++k)
        ASSERT_EQ(w.textoffset(k), size_t(k / 2 * 5 + (k % 2) * 2)) << k;
    EXPECT_EQ(w.textoffset(1000), w.text().size());

    const Tscriptvalue shared = w;
    EXPECT_FALSE(w.appendinplace(Tscriptvalue::fromstring("x")));
    EXPECT_EQ(w.textlength(), 200);
}

// A character replaced where the string lives, against the UTF-8 encoding
// by hand (RFC 3629: 'é' C3 A9, 'ü' C3 BC, '€' E2 82 AC): a character of the
// same width leaves the count as it was; a lone byte from 0x80 may complete
// the bytes before it into one character, and a wider or narrower one moves
// the rest, so the count starts again there; a string shared with another
// value is copied first.
TEST(ScriptStringTest, ACharacterReplacedKeepsTheCountRight) {
    Tscriptvalue v = Tscriptvalue::fromstring("\xE2\x82x");
    EXPECT_EQ(v.textlength(), 3);   // two lone bytes and x
    v.setcharacter(3, Tscriptvalue::fromstring("\xAC"));
    EXPECT_EQ(v.text(), "\xE2\x82\xAC");
    EXPECT_EQ(v.textlength(), 1);

    std::string text;
    for (int k = 0; k < 100; ++k)
        text += "a\xC3\xA9";
    Tscriptvalue w = Tscriptvalue::fromstring(text);
    ASSERT_EQ(w.textlength(), 200);
    w.setcharacter(100, Tscriptvalue::fromstring("\xC3\xBC"));   // é by ü
    EXPECT_EQ(w.textlength(), 200);
    EXPECT_EQ(scriptelements::character(w, 100).text(), "\xC3\xBC");
    EXPECT_EQ(w.textoffset(101), 151u);
    w.setcharacter(2, Tscriptvalue::fromstring("b"));   // é by b: one byte less
    EXPECT_EQ(w.textoffset(101), 150u);
    EXPECT_EQ(scriptelements::character(w, 100).text(), "\xC3\xBC");
    w.setcharacter(199, Tscriptvalue::fromstring("\xE2\x82\xAC"));   // a by €: two more
    EXPECT_EQ(w.textlength(), 200);
    EXPECT_EQ(scriptelements::character(w, 199).text(), "\xE2\x82\xAC");
    EXPECT_EQ(scriptelements::character(w, 200).text(), "\xC3\xA9");
    EXPECT_EQ(w.text().size(), 301u);

    const Tscriptvalue shared = w;
    w.setcharacter(1, Tscriptvalue::fromstring("z"));
    EXPECT_EQ(w.text().substr(0, 2), "zb");
    EXPECT_EQ(shared.text().substr(0, 2), "ab");
    EXPECT_FALSE(w.samestring(shared));
}

TEST(ScriptNumbersTest, FloatToStrWritesTheProgramsSeparatorAndStrToFloatReadsEither) {
    const struct {
        char separator;
        const char *printed;
    } cases[] = {{'.', "2.5|2.5|-1|-0.125|"}, {',', "2,5|2,5|-1|-0,125|"}};
    for (const auto &c : cases) {
        Separator sep(c.separator);
        const Outcome o = run("print(FloatToStr(2.5)); print(2.5); x := StrToFloat(FloatToStr(-0.125)); print(x * 8); print(x)");
        ASSERT_TRUE(o.ok) << o.error.message;
        EXPECT_EQ(o.out, c.printed) << c.separator;
    }
}

// Near the largest double a 15-digit text can round beyond it and so read as
// no number: there the program writes 17 digits, which read back as the same
// number, on both sides of zero and with either separator. The script's
// number texts (FloatToStr, a real printed as text) follow that rule.
TEST(ScriptNumbersTest, NumbersNearTheLargestDoubleReadBackAsNumbers) {
    const double big = std::numeric_limits<double>::max();
    for (const char separator : {'.', ','}) {
        Separator sep(separator);
        for (const double magnitude : {big, std::nextafter(big, 0.0), big - 5e292, big - 2e292})
            for (const double x : {magnitude, -magnitude}) {
                // 17 significant digits give the double itself.
                char digits[40];
                std::snprintf(digits, sizeof digits, "%.16e", magnitude);
                std::string literal(digits);
                literal.erase(literal.find('+'), 1);
                const std::string source = "x := " + std::string(x < 0 ? "-" : "") + literal +
                                           ";\nprint(FloatToStr(x)); print(x);\n"
                                           "y := StrToFloat(FloatToStr(x)); print(Abs(y - x) <= Abs(x) * 1e-15)";
                SCOPED_TRACE(source);
                const Outcome o = run(source);
                ASSERT_TRUE(o.ok) << o.error.message << " at " << o.error.row;
                std::string text = o.out.substr(0, o.out.find('|'));
                EXPECT_EQ(o.out, text + "|" + text + "|True|");
                std::replace(text.begin(), text.end(), ',', '.');
                char *end = nullptr;
                const double back = std::strtod(text.c_str(), &end);
                EXPECT_EQ(*end, '\0') << text;
                EXPECT_TRUE(std::isfinite(back)) << text;
                EXPECT_LE(std::fabs(back - x), 1e-15 * magnitude) << text;
            }
        // Python 3.11: format(sys.float_info.max, '.17G'), written without the
        // exponent's plus sign, as the program writes every exponent.
        const Outcome o = run("print(FloatToStr(1.7976931348623157e308)); print(-1.7976931348623157e308)");
        ASSERT_TRUE(o.ok) << o.error.message;
        EXPECT_EQ(o.out, separator == '.' ? "1.7976931348623157E308|-1.7976931348623157E308|"
                                          : "1,7976931348623157E308|-1,7976931348623157E308|");
    }
}

// Which value an append adds to when a term's routine changes the string
// meanwhile: the one the sum read, an element before its first term as an
// element is read in any sum, a variable of the running routine or the
// program after it, one of an enclosing routine before it; never a string
// changed under the sum, nor an element of an array the term let go.
TEST(ScriptStringTest, ATermThatChangesTheStringLeavesTheSumAlone) {
    const struct {
        const char *source;
        const char *printed;
    } cases[] = {
        {"function f: string; begin s := s + 'z'; f := 'f' end;\ns := 'a'; s := s + 'b' + f; print(s)", "abf|"},
        {"function f: string; begin a[1] := a[1] + 'z'; f := 'f' end;\n"
         "a := vector(1); a[1] := 'a'; a[1] := a[1] + f; print(a[1]); a[1] := a[1] + 'b' + f; print(a[1])",
         "af|afbf|"},
        {"function f: string; begin SetLength(a, 5); a[1] := 'q'; f := 'f' end;\n"
         "a := vector(1); a[1] := 'a'; a[1] := a[1] + 'b' + f; print(a[1]); print(Length(a))",
         "abf|5|"},
        {"procedure p;\nvar s: string;\n  function f: string; begin s := s + 'z'; f := 'f' end;\n"
         "  procedure q; begin s := s + f; s := s + 'b' + f end;\nbegin s := 'a'; q; print(s) end;\np",
         "afbf|"},
    };
    for (const auto &c : cases) {
        const Outcome o = run(c.source);
        EXPECT_EQ(outcometext(o), c.printed) << c.source;
    }
}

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
    {"x := 5;\nSetLength(x, 2)", "Type mismatch", 2, 1},
    {"const z = 1 div 0;", "Division by zero", 1, 13},
    {"x := 1;\nconst c = x;", "Syntax error: constant expected", 2, 11},
    {"const c = Sqrt(4);", "Syntax error: constant expected", 1, 11},
    {"x := 9223372036854775808", "Integer overflow", 1, 6},
    {"x := 1 - 9223372036854775808", "Integer overflow", 1, 10},
    {"s := 'ab';\nSetLength(s, 2, 2)", "Type mismatch", 2, 1},
    // Refused when compiled, as Pascal does: a label that can never be
    // reached, and a jump out of a finally clause.
    {"case 2 of\n  1: print(1);\n  2, 1: print(2)\nend", "Duplicate case label", 3, 6},
    {"case 5 of\n  1..9: print(1);\n  -3..1: print(2)\nend", "Duplicate case label", 3, 3},
    {"case 5 of\n  -2: print(1);\n  -5..-1: print(2)\nend", "Duplicate case label", 3, 3},
    {"case 'b' of\n  'a': print(1);\n  'b', 'a': print(2)\nend", "Duplicate case label", 3, 8},
    {"for i := 1 to 2 do\n  try\n    print(i)\n  finally\n    break\n  end",
     "Cannot break, continue or exit out of a finally clause", 5, 5},
    {"while true do\n  try\n  finally\n    continue\n  end",
     "Cannot break, continue or exit out of a finally clause", 4, 5},
    {"procedure p;\nbegin\n  try\n    print(1)\n  finally\n    exit\n  end\nend;\np",
     "Cannot break, continue or exit out of a finally clause", 6, 5},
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

TEST(ScriptHostTest, DeclaredArraysKeepTheirBoundsInTheValue) {
    Hostfixture h;
    ASSERT_TRUE(h.run("var a: array[0..1] of integer; m: array[-1..1, 2..3] of real;\na[1] := 4; m[1, 3] := 2"))
        << h.e.lasterror().message;
    const Tscriptvalue a = h.e.global("a"), m = h.e.global("m");
    ASSERT_EQ(a.kind(), Tscriptvalue::Kind::array);
    EXPECT_EQ(a.array().lo1, 0);
    EXPECT_EQ(a.array().n1, 2);
    EXPECT_EQ(a.array().items[1].kind(), Tscriptvalue::Kind::integer);
    EXPECT_EQ(a.array().items[1].intvalue(), 4);
    ASSERT_EQ(m.kind(), Tscriptvalue::Kind::array);
    EXPECT_EQ(m.array().dims, 2);
    EXPECT_EQ(m.array().lo1, -1);
    EXPECT_EQ(m.array().lo2, 2);
    EXPECT_EQ(m.array().n1, 3);
    EXPECT_EQ(m.array().n2, 2);
    EXPECT_EQ(m.array().items[5].toreal(), 2.0);   // the last cell
    EXPECT_EQ(m.array().items[0].kind(), Tscriptvalue::Kind::real);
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
    // an else-if chain nested by begin … end is real nesting
    std::string arms = "x := 1;\n";
    for (int i = 0; i < 1500; ++i)
        arms += "if x = " + std::to_string(i) + " then print(0) else begin ";
    o = run(arms);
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

// Recursion goes as deep as Pascal programs take it: a small routine calls
// itself 100,000 times (it stopped at about 6,500 with "Stack overflow"), and
// beyond the limit the overflow is the catchable error it was. The sanitizer
// build, whose run stack AddressSanitizer holds to 64 MB and whose frames
// are several times larger, goes at least 10,000 deep (it stopped at about
// 2,000).
TEST(ScriptLimitsTest, AHundredThousandCallsDeep) {
#if defined(ZORV_ADDRESS_SANITIZER)
    const int least = 10000;
#else
    const int least = 100000;
#endif
    Outcome o = run("procedure p(n: integer);\nbegin\n  deepest := n;\n  p(n + 1)\nend;\ndeepest := 0;\ntry\n  p(1)\n"
                    "except\n  on E: Exception do print(E.Message)\nend;\nprint(deepest)");
    ASSERT_TRUE(o.ok) << o.error.message;
    ASSERT_EQ(o.out.rfind("Stack overflow|", 0), 0u) << o.out;
    const int deepest = std::stoi(o.out.substr(std::string("Stack overflow|").size()));
    EXPECT_GE(deepest, least);
    EXPECT_LE(deepest, scriptlimits::maxcalls);
    o = run("function depth(n: integer): integer;\nbegin\n  if n = 0 then result := 0 else result := "
            "depth(n - 1) + 1\nend;\nprint(depth(" + std::to_string(least) + "))");
    ASSERT_TRUE(o.ok) << o.error.message;
    EXPECT_EQ(o.out, std::to_string(least) + "|");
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
    while (!finished.load() && std::chrono::steady_clock::now() - asked < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The run checks the flag at every statement, so it ends at once. How
    // long "at once" takes on the clock depends on the machine's load (a
    // test run beside a busy build left the runner unscheduled for over a
    // second): the test asks only that the endless loop ended, long before
    // the wait above gives up.
    EXPECT_TRUE(finished.load()) << GetParam().what;
    runner.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(e.lasterror().message, "Script stopped") << GetParam().what;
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
