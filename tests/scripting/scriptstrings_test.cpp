// Strings changed where they live, counted rather than timed: a loop that
// replaces the characters of a string one at a time, or appends to it, must
// not build a new string per pass, which is what made such loops quadratic
// (a copy of the whole string each time). The allocations of the whole run
// are counted through the program's operator new (support/failingalloc.h).
#include "scripting/scriptengine.h"
#include "support/failingalloc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each loop makes n changes; N in the source stands for n.
struct Inplacecase {
    const char *what;
    const char *source;
    const char *printed;
};

std::string withcount(std::string s, long n) {
    for (size_t p; (p = s.find('N')) != std::string::npos;)
        s.replace(p, 1, std::to_string(n));
    return s;
}

class ScriptInPlaceTest : public ::testing::TestWithParam<Inplacecase> {};

// A copy per change takes two allocations (the string and its text); in
// place, only the text's geometric growth and the run's fixed costs remain:
// far below n / 8 for n = 8192.
TEST_P(ScriptInPlaceTest, AChangeAllocatesNothing) {
    const Inplacecase &c = GetParam();
    const long n = 8192;
    std::string out;
    Tscriptengine e;
    e.defineroutine("print", 1, Tscriptresultkind::none, [&out](Tscriptargs &a) { out += a.asstring(0) + "|"; });
    e.defineroutine("vector", 1, Tscriptresultkind::value,
                    [](Tscriptargs &a) { a.setresult(Tscriptvalue::makearray(a.asinteger(0), 0)); });
    e.setsource(withcount(c.source, n));
    ASSERT_TRUE(e.compile()) << c.what << ": " << e.lasterror().message;
    const failalloc::Tdisarm disarm;
    failalloc::failat(1000000000, failalloc::Tthreads::any);
    const bool ok = e.execute();
    const long allocations = failalloc::counted();
    failalloc::disarm();
    ASSERT_TRUE(ok) << c.what << ": " << e.lasterror().message;
    EXPECT_EQ(out, withcount(c.printed, n)) << c.what;
    EXPECT_LT(allocations, n / 8) << c.what;
}

// The strings are made by doubling ('e' * 8192 in 13 appends).
const Inplacecase inplacecases[] = {
    {"a character of a variable", "s := 'e'; while Length(s) < N do s := s + s;\nfor i := 1 to N do s[i] := 'f';\n"
     "print(Pos('e', s))", "0|"},
    {"a character through a var parameter",
     "procedure put(var t: string); var i: integer; begin for i := 1 to N do t[i] := 'é' end;\n"
     "s := 'é'; while Length(s) < N do s := s + s;\nput(s); print(Length(s))",
     "N|"},
    {"a character of the enclosing routine's variable",
     "procedure p;\nvar s: string;\n  procedure q; var i: integer; begin for i := 1 to N do s[i] := 'f' end;\n"
     "begin s := 'e'; while Length(s) < N do s := s + s; q; print(Pos('e', s)) end;\np",
     "0|"},
    {"an append to a variable", "s := '';\nfor i := 1 to N do s := s + 'x';\nprint(Length(s))", "N|"},
    {"an append of two terms", "s := '';\nfor i := 1 to N do s := s + 'x' + 'é';\nprint(Length(s))", "16384|"},
    {"an append to an element", "a := vector(3); a[2] := '';\nfor i := 1 to N do a[2] := a[2] + 'x';\nprint(Length(a[2]))",
     "N|"},
    {"an append of two terms to an element",
     "a := vector(3); a[2] := '';\nfor i := 1 to N do a[2] := a[2] + 'x' + 'y';\nprint(Length(a[2]))", "16384|"},
    {"an append to the enclosing routine's variable",
     "procedure p;\nvar s: string;\n  procedure q; var i: integer; begin for i := 1 to N do s := s + 'x' end;\n"
     "begin s := ''; q; print(Length(s)) end;\np",
     "N|"},
    {"an append through a var parameter",
     "procedure add(var t: string); var i: integer; begin for i := 1 to N do t := t + 'x' + 'y' end;\n"
     "s := ''; add(s); print(Length(s))",
     "16384|"},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptInPlaceTest, ::testing::ValuesIn(inplacecases));

} // namespace
