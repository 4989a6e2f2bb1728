// The compiled form of a script: a tree whose names are already slots.
// Shared by the compiler and the interpreter only.
#pragma once

#include "scripting/scriptengine.h"
#include "scripting/scriptvalue.h"
#include "platform/sanitizer.h"

#include <memory>
#include <string>
#include <vector>

enum class Tscriptop : uint8_t {
    // expressions
    constant, global, local, ref, outer, outerref, index, neg, notop,
    add, sub, mul, divide, intdiv, mod, andop, orop, xorop, shl, shr,
    eq, ne, lt, le, gt, ge, setlit, calluser, callhost, calllib,
    errortext, newarray, chain,
    // statements
    block, assign, assignindex, assignpath, appendto, modify, ifop, forop, whileop, repeatop, caseop,
    tryexcept, tryfinally, raiseop, exitop, breakop, continueop, call, setlength, empty
};

struct Tscriptroutinedef;
struct Tscriptcasearm;

// An operator of a chain, or one `else if` arm, with its place in the text.
struct Tscriptstep {
    Tscriptop op;
    int row, col;
};

// What the nodes hold:
// - global, local, ref: a variable by its slot (ref: a var parameter);
//   outer, outerref: a local or var parameter of an enclosing routine, `hops`
//   frames up the chain of enclosing routines.
// - index: kids[0] indexed by kids[1] (and kids[2]).
// - assignindex: variable kids[0], indices kids[1] (, kids[2]), value last;
//   assignpath: an index chain kids[0] (an element of an element, or one
//   character of a string), value kids[1].
// - appendto: x := x + t1 + ... + tn where x is a variable (kids[0], the
//   sum kids[1]) or an element of one (variable kids[0], indices kids[1]
//   (, kids[2]), the sum last), the indices free of calls; the sum is the
//   add or chain node whose first term reads x again. A string x nothing
//   else shares is appended to where it lies.
// - modify: Inc (Dec when flag) of the element kids[0] by kids[1], the
//   element's indices evaluated once.
// - newarray: a declared array; `slot` dimensions, kids[0..2 slot) the low
//   and high bounds, then the initial value of every element.
// - setlength: SetLength(kids[0], kids[1] (, kids[2])); `slot` lengths, the
//   initial value of new elements last.
// - chain: three or more terms of one level of precedence joined left to
//   right (a + b - c), flat however many: kids are the terms, steps[k] the
//   operator between the running value and kids[k + 1].
// - ifop: condition, statement, then for each `else if` arm its condition
//   and statement (steps holds where each such arm's `if` stands), and the
//   statement of a last `else`.
// - tryexcept: body kids[0], handler kids[1]; errortext is the message of
//   the error being handled; raiseop raises kids[0]'s text, or again the
//   error being handled when it has no kids.
struct Tscriptnode {
    Tscriptop op = Tscriptop::empty;
    bool flag = false;   // downto for `for`; a var argument that is an element for calluser; Dec for modify;
                         // x := x + y for assign
    int row = 0, col = 0;
    int slot = 0;        // variable slot, routine index or library index
    int hops = 0;        // frames up for outer and outerref
    int depth = 1;       // height of the subtree, kept under the nesting limit
    Tscriptvalue value;  // constants
    std::vector<std::unique_ptr<Tscriptnode>> kids;
    std::unique_ptr<std::vector<Tscriptcasearm>> arms;
    std::unique_ptr<std::vector<Tscriptstep>> steps;   // chain, ifop
    Tscriptroutinedef *routine = nullptr;
};

struct Tscriptcasearm {
    // Each label is a value (high null) or a range low..high.
    std::vector<std::pair<std::unique_ptr<Tscriptnode>, std::unique_ptr<Tscriptnode>>> labels;
    std::unique_ptr<Tscriptnode> body;
};

struct Tscriptroutinedef {
    std::string name;
    bool isfunction = false;
    int level = 1;                // 1 for a routine of the program, +1 per enclosing routine
    std::vector<bool> isvar;      // per parameter
    std::vector<int> paramslot;   // local slot (value) or reference index (var)
    std::vector<std::string> paramnames;
    int nlocals = 0;              // Result is local 0 of a function
    int nrefs = 0;
    int row = 0, col = 0;         // where it was declared
    std::unique_ptr<Tscriptnode> body;   // null while only declared forward
};

// The library routines the language brings (messages, conversions, maths).
struct Tscriptlibroutine {
    const char *name;
    int minargs, maxargs;
    void (*run)(Tscriptargs &);
};
const std::vector<Tscriptlibroutine> &scriptlibrary();
// Constants of the library (message dialog kinds and buttons).
const std::vector<std::pair<const char *, int64_t>> &scriptlibraryconstants();

struct Tscriptprogram {
    std::vector<std::unique_ptr<Tscriptroutinedef>> routines;
    std::unique_ptr<Tscriptnode> main;
    std::vector<std::string> globalnames;   // lower case, by slot
};

// Compiles source against the registered constants and routines; throws
// Tscripterror on a compile error.
std::unique_ptr<Tscriptprogram> compilescript(const std::string &source,
                                              const std::vector<Tscriptengine::Tconstant> &constants,
                                              const std::vector<Tscriptengine::Thostroutine> &routines);

// The value of an expression of constants and operators alone, worked out as
// a run would work it out; a fault (a division by zero, an overflow) is a
// Tscripterror at its place. The compiler folds constant declarations with it.
Tscriptvalue scriptconstantvalue(const Tscriptnode &expression);

// Limits of the compiled tree and of the run.
namespace scriptlimits {
inline constexpr int maxdepth = 1000;                 // nesting of expressions and statements
// A script compiles and runs on a thread of its own with this much machine
// stack, whatever the stack of the thread that asks for the run. Compiling a
// nesting of maxdepth takes about 6 MB in an AddressSanitizer build, whose
// frames are some ten times the optimised ones.
inline constexpr size_t threadstack = size_t(12) << 20;
// A run's thread asks for this much stack, so that recursion goes as deep as
// Pascal programs take it: a call of a small routine takes about 1 KB of an
// optimised build's stack (100,000 calls deep: 0.4 s and 100 MB). Only the
// pages a run touches are taken from memory; where the system will not give
// the address space (a limit on it), the run has threadstack. AddressSanitizer
// follows no stack above 64 MB (an exception unwinding it then brings false
// reports), so the sanitizer build's runs keep below that, and go at least
// 10,000 calls deep with its larger frames.
#if defined(ZORV_ADDRESS_SANITIZER)
inline constexpr size_t runstack = size_t(60) << 20;
#else
inline constexpr size_t runstack = size_t(384) << 20;
#endif
// Calls deeper than this end with "Stack overflow" whatever stack is left:
// a runaway recursion stops, and its error unwinds, in about a second.
inline constexpr int maxcalls = 200000;
// Stack kept free below the deepest routine call: one routine body nested to
// maxdepth (about 0.5 MB with AddressSanitizer) and the host or library
// routine it calls still need room there; the rest is what recursion may
// use.
inline constexpr size_t stackreserve = size_t(8) << 20;
// Recursion ends with "Stack overflow" when the stack left falls to the
// reserve; stackleft is what the run's thread had when the run began.
inline constexpr size_t stackbudget(size_t stackleft) {
    return stackleft > 2 * stackreserve ? stackleft - stackreserve : stackleft / 2;
}
} // namespace scriptlimits
