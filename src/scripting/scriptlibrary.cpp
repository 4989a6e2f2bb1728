// The routines every script has: messages through the dialog service,
// conversions, strings and maths. Inc, Dec and SetLength change a variable
// and are compiled as assignments instead.
//
// Strings count in characters (UTF-8 code points). A real function whose
// result is not a finite number stops the run, as the arithmetic does:
// "Floating point overflow" for a result too large, "Invalid floating point
// operation" for an argument outside the function's domain.
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"
#include "scripting/scriptprogram.h"

#include <algorithm>
#include <cmath>

namespace scriptlib {
namespace {

// The values count from 0 and reach scripts through constants(). messagedlg tells only mtError
// apart from the rest.
enum Tmsgkind : int64_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// Button numbers are bit positions, so a set literal is a mask of them.
enum Tmsgbutton : int64_t { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
// The only two results messagedlg hands back: a yes to a question counts as mrOk, as does a
// message that offers no choice.
constexpr int64_t mrOk = 1, mrCancel = 2;

// For faults with a fixed text; a routine that builds its message from the argument throws
// Tscriptfault itself. As it never returns, the code after a call may rely on the check that led
// to it.
[[noreturn]] void fault(const char *msg) { throw Tscriptfault{msg}; }

// Judges the result instead of the argument: Sqrt(-1) yields a NaN and is reported as invalid,
// Exp(1000) yields infinity and is reported as overflow. A finite value passes through unchanged.
double finite(double v) {
    if (std::isnan(v))
        fault("Invalid floating point operation");
    if (std::isinf(v))
        fault("Floating point overflow");
    return v;
}

void showmessage(Tscriptargs &a) { dialogs().message(a.asstring(0)); }

// Shows either a question or a plain message, depending on the button set. The fourth argument
// must be given but is not read.
void messagedlg(Tscriptargs &a) {
    const std::string text = a.asstring(0);
    const int64_t kind = a.asinteger(1);
    // A value that is not an integer counts as an empty set, which leads to a plain message.
    const int64_t buttons = a.value(2).kind() == Tscriptvalue::Kind::integer ? a.value(2).intvalue() : 0;
    // A No or Cancel button makes it a question. [mbYes, mbNo] is 1 + 2 = 3; the mask tested is 8
    // + 2 = 10, and 3 & 10 = 2, so confirm() is asked. [mbOK] is 4, shares no bit with 10 and only
    // informs. The kind plays no part in a question.
    const bool cancel = (buttons & ((int64_t(1) << mbCancel) | (int64_t(1) << mbNo))) != 0;
    if (cancel) {
        a.setresult(Tscriptvalue::fromint(dialogs().confirm(text) == Tanswer::yes ? mrOk : mrCancel));
        return;
    }
    if (kind == mtError)
        dialogs().error(text);
    else
        dialogs().message(text);
    a.setresult(Tscriptvalue::fromint(mrOk));
}

// An integer only: a real is refused as div and mod refuse it, not rounded.
void inttostr(Tscriptargs &a) { a.setresult(Tscriptvalue::fromstring(std::to_string(a.value(0).tointegral()))); }
// The separator of the program (as textout and the sheet write numbers);
// StrToFloat reads either, so a number written and read back is the same
// number to its 15 digits.
void floattostr(Tscriptargs &a) { a.setresult(Tscriptvalue::fromstring(scriptrealtostring(a.asreal(0)))); }
void strtoint(Tscriptargs &a) {
    Tscriptvalue v;
    // Text that parses as a real is refused too, not rounded. StrToFloat below takes either kind
    // and widens an integer.
    if (!scriptparsenumber(a.asstring(0), v) || v.kind() != Tscriptvalue::Kind::integer)
        throw Tscriptfault{"'" + a.asstring(0) + "' is not a valid integer value"};
    a.setresult(v);
}
void strtofloat(Tscriptargs &a) {
    Tscriptvalue v;
    if (!scriptparsenumber(a.asstring(0), v))
        throw Tscriptfault{"'" + a.asstring(0) + "' is not a valid floating point value"};
    a.setresult(Tscriptvalue::fromreal(v.toreal()));
}
void length(Tscriptargs &a) {
    const Tscriptvalue &v = a.value(0);
    // An array gives the count of its first dimension and a string its own character count;
    // anything else is turned into text and that text is measured.
    if (v.kind() == Tscriptvalue::Kind::array)
        a.setresult(Tscriptvalue::fromint(v.array().n1));
    else if (v.kind() == Tscriptvalue::Kind::string)
        a.setresult(Tscriptvalue::fromint(v.textlength()));
    else
        a.setresult(Tscriptvalue::fromint(scripttext::length(v.tostring())));
}
// The first and last index of an array (its first dimension) or a string.
void low(Tscriptargs &a) {
    const Tscriptvalue &v = a.value(0);
    if (v.kind() == Tscriptvalue::Kind::array)
        a.setresult(Tscriptvalue::fromint(v.array().lo1));
    else if (v.kind() == Tscriptvalue::Kind::string)
        a.setresult(Tscriptvalue::fromint(1));
    else
        fault("Type mismatch");
}
void high(Tscriptargs &a) {
    const Tscriptvalue &v = a.value(0);
    // The last index follows from the lower bound: an array from 5 with 3 elements gives 5 + 3 - 1
    // = 7. An empty string gives 0 while low gives 1, so a loop from Low to High does not run.
    if (v.kind() == Tscriptvalue::Kind::array)
        a.setresult(Tscriptvalue::fromint(v.array().lo1 + v.array().n1 - 1));
    else if (v.kind() == Tscriptvalue::Kind::string)
        a.setresult(Tscriptvalue::fromint(v.textlength()));
    else
        fault("Type mismatch");
}
// The string's own counted characters: a loop taking one character at a
// time costs the same whatever the characters before it.
void copy(Tscriptargs &a) {
    const Tscriptvalue s = a.value(0).kind() == Tscriptvalue::Kind::string ? a.value(0)
                                                                            : Tscriptvalue::fromstring(a.asstring(0));
    int64_t from = a.asinteger(1), count = a.asinteger(2);
    // Only the start is moved, the count stays: Copy('abc', -1, 2) gives 'ab'.
    if (from < 1)
        from = 1;
    const int64_t n = s.textlength();
    // Past this point 1 <= from <= n and count >= 1, which the offsets below depend on. An empty
    // string ends here, as n is 0.
    if (count <= 0 || from > n) {
        a.setresult(Tscriptvalue::fromstring(""));
        return;
    }
    const size_t b = s.textoffset(from - 1);
    // The count is compared with what remains instead of being added to from first, so a huge
    // count cannot overflow. For Copy('hello', 2, 3), 4 characters remain and 3 are wanted, so the
    // end is the offset of character index 4 and the result 'ell'.
    const size_t e = count >= n - (from - 1) ? s.text().size() : s.textoffset(from - 1 + count);
    a.setresult(Tscriptvalue::fromstring(s.text().substr(b, e - b)));
}
void pos(Tscriptargs &a) {
    const std::string sub = a.asstring(0), s = a.asstring(1);
    // An empty substring must be caught here, since find would report it at offset 0 and the
    // result would be 1 instead of 0.
    const auto p = sub.empty() ? std::string::npos : s.find(sub);
    // find gives a byte offset, so the characters before it are counted. In 'éb' the 'b' is at
    // byte 2 with one character before it, giving position 2.
    a.setresult(Tscriptvalue::fromint(
        p == std::string::npos ? 0 : scripttext::length(std::string_view(s).substr(0, p)) + 1));
}
void uppercase(Tscriptargs &a) { a.setresult(Tscriptvalue::fromstring(scripttext::upper(a.asstring(0)))); }
void lowercase(Tscriptargs &a) { a.setresult(Tscriptvalue::fromstring(scripttext::lower(a.asstring(0)))); }
void trim(Tscriptargs &a) {
    const std::string s = a.asstring(0);
    size_t b = 0, e = s.size();
    // Strips spaces and control characters. The cast matters: where char is signed, the bytes of a
    // non-ASCII character are negative and would be stripped as well.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    a.setresult(Tscriptvalue::fromstring(s.substr(b, e - b)));
}
void abs_(Tscriptargs &a) {
    const Tscriptvalue &v = a.value(0);
    if (v.kind() == Tscriptvalue::Kind::integer) {
        // The lowest integer has no positive counterpart, and negating it would be undefined.
        if (v.intvalue() == INT64_MIN)
            fault("Integer overflow");
        a.setresult(Tscriptvalue::fromint(v.intvalue() < 0 ? -v.intvalue() : v.intvalue()));
    } else {
        a.setresult(Tscriptvalue::fromreal(std::fabs(a.asreal(0))));
    }
}
void sqr(Tscriptargs &a) {
    const Tscriptvalue &v = a.value(0);
    if (v.kind() == Tscriptvalue::Kind::integer) {
        int64_t r;
        // Integers stay exact and never wrap: 3037000500 is the first positive value whose square
        // no longer fits.
        if (__builtin_mul_overflow(v.intvalue(), v.intvalue(), &r))
            fault("Integer overflow");
        a.setresult(Tscriptvalue::fromint(r));
    } else {
        const double x = a.asreal(0);
        a.setresult(Tscriptvalue::fromreal(finite(x * x)));
    }
}
void sqrt_(Tscriptargs &a) { a.setresult(Tscriptvalue::fromreal(finite(std::sqrt(a.asreal(0))))); }
void sin_(Tscriptargs &a) { a.setresult(Tscriptvalue::fromreal(finite(std::sin(a.asreal(0))))); }
void cos_(Tscriptargs &a) { a.setresult(Tscriptvalue::fromreal(finite(std::cos(a.asreal(0))))); }
// The result lies within plus or minus pi/2, so it needs no overflow check.
void arctan(Tscriptargs &a) { a.setresult(Tscriptvalue::fromreal(std::atan(a.asreal(0)))); }
void exp_(Tscriptargs &a) { a.setresult(Tscriptvalue::fromreal(finite(std::exp(a.asreal(0))))); }
void ln(Tscriptargs &a) {
    const double x = a.asreal(0);
    // Zero is caught here because std::log would give minus infinity, which finite() would report
    // as an overflow. The negated test also catches NaN.
    if (!(x > 0))
        fault("Invalid floating point operation");   // no real logarithm
    a.setresult(Tscriptvalue::fromreal(std::log(x)));
}
// asinteger does the rounding, half to even: 2.5 gives 2 and 3.5 gives 4.
void round_(Tscriptargs &a) { a.setresult(Tscriptvalue::fromint(a.asinteger(0))); }
void trunc_(Tscriptargs &a) {
    const double t = std::trunc(a.asreal(0));
    // The bounds are -2^63, which fits, and 2^63, which does not, hence >= and <. Written negated,
    // the test refuses NaN too; converting any of these to int64_t would be undefined.
    if (!(t >= -9.2233720368547758e18 && t < 9.2233720368547758e18))
        fault("Integer overflow");
    a.setresult(Tscriptvalue::fromint(int64_t(t)));
}
// The result stays a real, so no integer range applies, unlike trunc_.
void int_(Tscriptargs &a) { a.setresult(Tscriptvalue::fromreal(std::trunc(a.asreal(0)))); }
void frac(Tscriptargs &a) {
    const double x = a.asreal(0);
    // The sign is kept: Frac(-2.75) gives -0.75.
    a.setresult(Tscriptvalue::fromreal(x - std::trunc(x)));
}
void random_(Tscriptargs &a) {
    if (a.count() == 0) {
        a.setresult(Tscriptvalue::fromreal(randomfloat()));
        return;
    }
    const int64_t range = a.asinteger(0);
    // Both limits are applied before narrowing to 32 bits, which could otherwise change the value:
    // a range above INT32_MAX gives 0 without a draw, and a negative one is passed as 0.
    a.setresult(Tscriptvalue::fromint(range > INT32_MAX ? 0 : randomint(int32_t(std::max<int64_t>(range, 0)))));
}
void ord(Tscriptargs &a) {
    const Tscriptvalue &v = a.value(0);
    if (v.kind() == Tscriptvalue::Kind::string) {
        // A string must hold exactly one character, so an empty one is refused as well. The
        // character may take several bytes: Ord('é') is 233.
        if (v.textlength() != 1)
            fault("Type mismatch");
        a.setresult(Tscriptvalue::fromint(scripttext::codepoint(v.text(), 0)));
    } else if (v.kind() == Tscriptvalue::Kind::boolean) {
        a.setresult(Tscriptvalue::fromint(v.boolvalue() ? 1 : 0));
    } else {
        a.setresult(Tscriptvalue::fromint(a.asinteger(0)));
    }
}
void chr(Tscriptargs &a) {
    const int64_t c = a.asinteger(0);
    // Surrogates, 0xD800 to 0xDFFF, are not characters of their own and have no valid UTF-8 form,
    // so they are refused like numbers beyond the last code point.
    if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        fault("Index out of bounds");
    std::string s;
    scripttext::append(s, uint32_t(c));
    a.setresult(Tscriptvalue::fromstring(std::move(s)));
}

// Each entry gives the name, the fewest and most arguments, and the function. The functions read
// arguments by index without checking the count, so the minimum must cover every index read; only
// random_ looks at count().
const std::vector<Tscriptlibroutine> &table() {
    static const std::vector<Tscriptlibroutine> table = {
        {"ShowMessage", 1, 1, showmessage}, {"MessageDlg", 4, 4, messagedlg},
        {"IntToStr", 1, 1, inttostr},       {"FloatToStr", 1, 1, floattostr},
        {"StrToInt", 1, 1, strtoint},       {"StrToFloat", 1, 1, strtofloat},
        {"Length", 1, 1, length},           {"Copy", 3, 3, copy},
        {"Low", 1, 1, low},                 {"High", 1, 1, high},
        {"Pos", 2, 2, pos},                 {"UpperCase", 1, 1, uppercase},
        {"LowerCase", 1, 1, lowercase},     {"Trim", 1, 1, trim},
        {"Abs", 1, 1, abs_},                {"Sqr", 1, 1, sqr},
        {"Sqrt", 1, 1, sqrt_},              {"Sin", 1, 1, sin_},
        {"Cos", 1, 1, cos_},                {"ArcTan", 1, 1, arctan},
        {"Exp", 1, 1, exp_},                {"Ln", 1, 1, ln},
        {"Round", 1, 1, round_},            {"Trunc", 1, 1, trunc_},
        {"Int", 1, 1, int_},                {"Frac", 1, 1, frac},
        {"Random", 0, 1, random_},          {"Ord", 1, 1, ord},
        {"Chr", 1, 1, chr},
    };
    return table;
}

// Names are in lower case here, unlike those in table(). Button values are bit numbers, not masks:
// messagedlg does the shifting for those it tests.
const std::vector<std::pair<const char *, int64_t>> &constants() {
    static const std::vector<std::pair<const char *, int64_t>> table = {
        {"mtwarning", mtWarning}, {"mterror", mtError},   {"mtinformation", mtInformation},
        {"mtconfirmation", mtConfirmation}, {"mtcustom", mtCustom},
        {"mbyes", mbYes},         {"mbno", mbNo},         {"mbok", mbOK},
        {"mbcancel", mbCancel},   {"mbabort", mbAbort},   {"mbretry", mbRetry},
        {"mbignore", mbIgnore},   {"mball", mbAll},       {"mbnotoall", mbNoToAll},
        {"mbyestoall", mbYesToAll}, {"mbhelp", mbHelp},   {"mbclose", mbClose},
    };
    return table;
}

} // namespace
} // namespace scriptlib

// The two ways into this file from outside. Both return references to statics built on first use,
// so they stay valid between calls.
const std::vector<Tscriptlibroutine> &scriptlibrary() { return scriptlib::table(); }
const std::vector<std::pair<const char *, int64_t>> &scriptlibraryconstants() { return scriptlib::constants(); }
