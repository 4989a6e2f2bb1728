#include "sheet/expression.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

#include "numlib/descriptive.h"
#include "numlib/random.h"
#include "platform/casefold.h"
#include "platform/nameletters.h"
#include "platform/numformat.h"
#include "platform/rtlrandom.h"

namespace {

bool isdigitc(char c) { return c >= '0' && c <= '9'; }
// A character of a column name written bare after "%".
bool isnamecharacter(char32_t c) { return isnameletter(c) || c == '_' || c == '%'; }
bool isletterc(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upperc(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

const char *const functionnames[] = {"ABS", "ATAN", "ASIN", "COS", "EXP", "LN", "ROUND", "SIN", "SQRT", "SQR", "TRUNC"};

// Rounds to the nearest integer, halves to the even neighbour (the rounding
// mode the program never changes).
double roundhalfeven(double a) { return std::nearbyint(a); }

constexpr int functioncount = static_cast<int>(sizeof functionnames / sizeof functionnames[0]);

// The function's place in functionnames, -1 for no function.
int functionindex(const char *name) {
    for (int f = 0; f < functioncount; ++f)
        if (std::strcmp(name, functionnames[f]) == 0)
            return f;
    return -1;
}

double checked(double v, bool &error) {
    if (std::isfinite(v))
        return v;
    error = true;
    return 0;
}

double function(int f, double a, bool &error) {
    auto inside = [&](double lo, double hi, double v) {
        if (a >= lo && a <= hi)
            return v;
        error = true;
        return 0.0;
    };
    switch (f) {
    case 0: return std::fabs(a);                                           // ABS
    case 1: return std::atan(a);                                           // ATAN
    case 2: return inside(-1, 1, a >= -1 && a <= 1 ? std::asin(a) : 0);    // ASIN
    case 3: return inside(-9e18, 9e18, std::cos(a));                       // COS
    case 4: return inside(-11356, 11356, std::exp(a));                     // EXP
    case 5:                                                                // LN
        if (a > 0)
            return std::log(a);
        error = true;
        return 0;
    case 6: return inside(-1e9, 1e9, roundhalfeven(a));                    // ROUND
    case 7: return inside(-9e18, 9e18, std::sin(a));                       // SIN
    case 8:                                                                // SQRT
        if (a >= 0)
            return std::sqrt(a);
        error = true;
        return 0;
    case 9: return a * a;                                                  // SQR
    case 10: return inside(-1e9, 1e9, std::trunc(a));                      // TRUNC
    default: error = true; return 0;
    }
}

// The value of reducing by `production` (1 +, 2 -, 4 *, 5 /, 7 ^, 9 unary
// minus, 16 the function `f`, 100 mod) with operands a and b; `error` set
// on a math error. One function for the parser and the compiled program,
// so that both give the same bits.
double exprcompute(int production, double a, double b, int f, bool &error) {
    if (a == MISSING || b == MISSING)
        return MISSING;
    switch (production) {
    case 1: return checked(a + b, error);
    case 2: return checked(a - b, error);
    case 4: return checked(a * b, error);
    case 5:
        if (b == 0) {
            error = true;
            return 0;
        }
        return checked(a / b, error);
    case 7: return checked(std::pow(a, b), error);
    case 9: return -a;
    case 16: return checked(function(f, a, error), error);
    case 100: {
        const double ra = roundhalfeven(a), rb = roundhalfeven(b);
        if (rb == 0) {
            error = true;
            return 0;
        }
        // fmod keeps the sign of the left operand.
        return checked(std::fmod(ra, rb), error);
    }
    default: return a;
    }
}

// The variables by name, in the order of Texprvalues's fields; RANDOM and
// NORMAL are drawn, "%NAME" is a column.
struct Tvariable {
    const char *name;
    double Texprvalues::*field;
};
const Tvariable variables[] = {
    {"X", &Texprvalues::x},         {"L", &Texprvalues::l},         {"R", &Texprvalues::r},
    {"U", &Texprvalues::u},         {"D", &Texprvalues::d},         {"I", &Texprvalues::i},
    {"J", &Texprvalues::j},         {"MEAN", &Texprvalues::mean},   {"STDEV", &Texprvalues::stdev},
    {"MIN", &Texprvalues::min},     {"MAX", &Texprvalues::max},     {"N", &Texprvalues::n},
    {"SUM", &Texprvalues::sum},     {"INTEGRAL", &Texprvalues::integral},
};

} // namespace

std::string exprcolumnreference(const std::string &name) {
    bool bare = !name.empty();
    for (std::size_t i = 0; i < name.size() && bare;) {
        char32_t c = 0;
        i += nextcodepoint(name, i, c);
        bare = isnamecharacter(c);
    }
    if (bare)
        return "%" + name;
    std::string quoted = "%\"";
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string exprsyntaxmessage(int code) {
    static const char *const texts[] = {"",
                                        "Parser stack overflow",
                                        "Bad argument value",
                                        "Expected expression",
                                        "Expected operator",
                                        "Expected opening parenthesis",
                                        "Expected operator or closing parenthesis.",
                                        ""};
    const char *text = code >= 0 && code <= 7 ? texts[code] : "";
    return std::string(text) + " - aborting";
}

// ---- Tokeniser ---------------------------------------------------------------

bool Texprparser::IsFunc(const std::string &name) {
    for (const char *f : functionnames)
        if (name == f)
            return true;
    return false;
}

void Texprparser::MathParserGetVar(const std::string &name, double &value, bool &found) {
    using Kind = Texprprogram::Kind;
    found = true;
    value = 0;
    for (std::size_t k = 0; k < std::size(variables); ++k)
        if (name == variables[k].name) {
            if (program_)
                lexed_ = {Kind::variable, static_cast<int>(k), 0};
            else
                value = (*values_).*variables[k].field;
            return;
        }
    if (name == "RANDOM") {
        if (program_)
            lexed_ = {Kind::random, 0, 0};
        else
            value = randomfloat();
    } else if (name == "NORMAL") {
        if (program_)
            lexed_ = {Kind::normal, 0, 0};
        else
            value = gaussrandom();
    } else if (!name.empty() && name[0] == '%') {
        if (program_) {
            lexed_ = {Kind::column, static_cast<int>(program_->names_.size()), 0};
            program_->names_.push_back(name.substr(1));
        } else if (lookup_ && *lookup_ && !(*lookup_)(name.substr(1), value)) {
            MathError = true;
            value = 0;
        }
    } else
        found = false;
}

void Texprparser::NextToken() {
    const int len = static_cast<int>(FInput.size());
    while (Position <= len && FInput[static_cast<std::size_t>(Position - 1)] == ' ')
        ++Position;
    TokenLen = 0;
    if (Position > len) {
        TokenType = TokenTypes::EOL;
        return;
    }
    auto at = [&](int p) { return p <= len ? FInput[static_cast<std::size_t>(p - 1)] : '\0'; };
    const char ch = upperc(at(Position));
    const int start = Position;

    if (ch == '!') {
        TokenType = TokenTypes::ERR;
        return;
    }
    if (isdigitc(ch) || ch == '.') {
        std::string text;
        int p = Position;
        bool point = false;
        while (p <= len && (isdigitc(at(p)) || (at(p) == '.' && !point))) {
            point = point || at(p) == '.';
            text += at(p++);
        }
        if (text == ".") {
            TokenType = TokenTypes::Bad;
            TokenLen = 1;
            Position = p;
            return;
        }
        if (upperc(at(p)) == 'E') {
            text += 'E';
            ++p;
            if (at(p) == '+' || at(p) == '-')
                text += at(p++);
            for (int digits = 0; digits < 4 && isdigitc(at(p)); ++digits)
                text += at(p++);
        }
        if (text[0] == '.')
            text.insert(text.begin(), '0');
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        TokenLen = p - start;
        Position = p;
        // "1E" or "1E+" do not convert, nor does a number beyond the range of
        // a double.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            MathError = true;
            TokenError = exprinvalidnumber;
            TokenType = TokenTypes::EOL;
            return;
        }
        TokenType = TokenTypes::Num;
        CurrToken.Value = value;
        lexed_ = {Texprprogram::Kind::constant, 0, value};
        return;
    }
    if (ch == '%') {
        // A column by name: "%" and the name bare, or in double quotes with
        // a quote inside doubled.
        int p = Position + 1;
        std::string name;
        if (at(p) == '"') {
            bool closed = false;
            for (++p; p <= len && !closed;) {
                if (at(p) != '"')
                    name += at(p++);
                else if (at(p + 1) == '"') {
                    name += '"';
                    p += 2;
                } else {
                    ++p;
                    closed = true;
                }
            }
            if (!closed) {
                TokenType = TokenTypes::Bad;
                return;
            }
        } else {
            std::size_t q = static_cast<std::size_t>(p - 1);
            while (q < FInput.size()) {
                char32_t c = 0;
                const std::size_t n = nextcodepoint(FInput, q, c);
                if (!isnamecharacter(c))
                    break;
                q += n;
            }
            name = FInput.substr(static_cast<std::size_t>(p - 1), q - static_cast<std::size_t>(p - 1));
            p = static_cast<int>(q) + 1;
        }
        double value = 0;
        bool found = false;
        MathParserGetVar("%" + name, value, found);
        TokenType = TokenTypes::Num;
        CurrToken.Value = value;
        TokenLen = p - start;
        Position = p;
        return;
    }
    if (isletterc(ch)) {
        int p = Position;
        std::string word;
        while (p <= len && (isletterc(at(p)) || isdigitc(at(p)) || at(p) == '_'))
            word += upperc(at(p++));
        if (IsFunc(word)) {
            TokenType = TokenTypes::Func;
            const std::size_t n = std::min(word.size(), sizeof CurrToken.FuncName - 1);
            std::memcpy(CurrToken.FuncName, word.data(), n);
            CurrToken.FuncName[n] = '\0';
            TokenLen = p - start;
            Position = p;
            return;
        }
        if (word == "MOD") {
            TokenType = TokenTypes::Modu;
            TokenLen = p - start;
            Position = p;
            return;
        }
        p = Position;
        std::string name;
        while (p <= len && (isletterc(at(p)) || isdigitc(at(p)) || at(p) == '_' || at(p) == '%'))
            name += upperc(at(p++));
        double value = 0;
        bool found = false;
        MathParserGetVar(name, value, found);
        if (!found) {
            TokenType = TokenTypes::Bad;
            return;
        }
        TokenType = TokenTypes::Num;
        CurrToken.Value = value;
        TokenLen = p - start;
        Position = p;
        return;
    }
    TokenLen = 1;
    switch (ch) {
    case '(': TokenType = TokenTypes::OParen; break;
    case ')': TokenType = TokenTypes::CParen; break;
    case '*': TokenType = TokenTypes::Times; break;
    case '+': TokenType = TokenTypes::Plus; break;
    case '-': TokenType = TokenTypes::Minus; break;
    case '/': TokenType = TokenTypes::Divide; break;
    case '^': TokenType = TokenTypes::Expo; break;
    default:
        TokenType = TokenTypes::Bad;
        TokenLen = 0;
        return;
    }
    Position = start + 1;
}

// ---- Parser ------------------------------------------------------------------

void Texprparser::Push(const TokenRec &t) {
    if (StackTop == stacksize) {
        TokenError = exprstackoverflow;
        return;
    }
    Stack[++StackTop] = t;
}

void Texprparser::Pop(int count) { StackTop -= count; }

void Texprparser::Shift(int state) {
    // The operand is recorded as it is shifted, so in the order of the text.
    if (program_ && TokenType == TokenTypes::Num)
        program_->steps_.push_back(lexed_);
    CurrToken.State = state;
    Push(CurrToken);
    if (TokenError == 0)
        NextToken();
}

void Texprparser::MathParserParseError(int code) {
    TokenError = code;
    Position -= TokenLen;
}

double Texprparser::compute(int production, double a, double b, const char *funcname) {
    return exprcompute(production, a, b, funcname ? functionindex(funcname) : -1, MathError);
}

void Texprparser::Reduce(int production) {
    if (program_) {
        using Kind = Texprprogram::Kind;
        if (production == 9)
            program_->steps_.push_back({Kind::negate, 9, 0});
        else if (production == 16)
            program_->steps_.push_back({Kind::function, functionindex(Stack[StackTop - 3].FuncName), 0});
        else if (production == 1 || production == 2 || production == 4 || production == 5 || production == 7 ||
                 production == 100)
            program_->steps_.push_back({Kind::binary, production, 0});
    }
    double value = 0;
    switch (production) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 7:
    case 100:
        value = compute(production, Stack[StackTop - 2].Value, Stack[StackTop].Value, nullptr);
        Pop(3);
        break;
    case 9:
        value = compute(production, Stack[StackTop].Value, 0, nullptr);
        Pop(2);
        break;
    case 3:
    case 6:
    case 8:
    case 10:
    case 12:
    case 15:
        value = Stack[StackTop].Value;
        Pop(1);
        break;
    case 14:
        value = Stack[StackTop - 1].Value;
        Pop(3);
        break;
    case 16:
        value = compute(production, Stack[StackTop - 1].Value, 0, Stack[StackTop - 3].FuncName);
        Pop(4);
        break;
    default:
        // Productions 11 and 13 have numbers but no rule: no state reduces
        // by them.
        throw std::logic_error("Invalid reduction");
    }
    TokenRec t;
    t.Value = value;
    t.State = GotoState(production, Stack[StackTop].State);
    Push(t);
}

int Texprparser::GotoState(int production, int state) {
    auto in = [state](std::initializer_list<int> states) {
        for (int s : states)
            if (s == state)
                return true;
        return false;
    };
    switch (production) {
    case 1:
    case 2:
    case 3:
        if (state == 0)
            return 1;
        if (state == 9)
            return 19;
        if (state == 20)
            return 28;
        return 0;
    case 4:
    case 5:
    case 6:
        if (in({0, 9, 20}))
            return 2;
        if (state == 12)
            return 21;
        if (state == 13)
            return 22;
        return 0;
    case 7:
    case 8:
    case 100:
        if (in({0, 9, 12, 13, 20}))
            return 3;
        if (state == 14)
            return 23;
        if (state == 15)
            return 24;
        if (state == 16)
            return 25;
        if (state == 40)
            return 80;
        return 0;
    case 9:
    case 10:
        return in({0, 9, 12, 13, 14, 15, 16, 20, 40}) ? 4 : 0;
    case 11:
    case 12:
        if (in({0, 9, 12, 13, 14, 15, 16, 20, 40}))
            return 6;
        if (state == 5)
            return 17;
        return 0;
    case 13:
    case 14:
    case 15:
    case 16:
        return in({0, 5, 9, 12, 13, 14, 15, 16, 20, 40}) ? 8 : 0;
    default:
        return 0;
    }
}

bool Texprparser::Compile(const std::string &input, Texprprogram &program) {
    program = Texprprogram();
    // Read as values of 0 that no step keeps; a math error on them says
    // nothing of the cells'.
    const Texprvalues none;
    const Tcolumnlookup nolookup;
    program_ = &program;
    const Tparseresult parsed = Parse(input, none, nolookup);
    program_ = nullptr;
    return parsed.tokenerror == 0 && !bang_;
}

Tparseresult Texprprogram::run(const Texprvalues &values, const Tcolumnread &read) const {
    // No more operands wait than the parser's stack holds states.
    double stack[16];
    int top = 0;
    bool error = false;
    for (const Tstep &s : steps_) {
        switch (s.kind) {
        case Kind::constant: stack[top++] = s.value; break;
        case Kind::variable: stack[top++] = values.*variables[s.index].field; break;
        case Kind::random: stack[top++] = randomfloat(); break;
        case Kind::normal: stack[top++] = gaussrandom(); break;
        case Kind::column: {
            double value = 0;
            if (!read(static_cast<std::size_t>(s.index), value)) {
                error = true;
                value = 0;
            }
            stack[top++] = value;
            break;
        }
        case Kind::binary:
            --top;
            stack[top - 1] = exprcompute(s.index, stack[top - 1], stack[top], -1, error);
            break;
        case Kind::negate: stack[top - 1] = exprcompute(9, stack[top - 1], 0, -1, error); break;
        case Kind::function: stack[top - 1] = exprcompute(16, stack[top - 1], 0, s.index, error); break;
        }
    }
    Tparseresult result;
    result.matherror = error;
    result.value = error || top == 0 ? 0 : stack[top - 1];
    return result;
}

namespace {

// Reduces a[c] and b[c] by `production` for every c, as run does for one
// cell; a production known when compiled leaves no switch in the loop.
template <int production> void binarysteps(double *a, const double *b, int count, bool *errors) {
    for (int c = 0; c < count; ++c) {
        bool error = false;
        a[c] = exprcompute(production, a[c], b[c], -1, error);
        errors[c] = errors[c] || error;
    }
}

} // namespace

bool Texprprogram::valuesonly() const {
    return std::all_of(steps_.begin(), steps_.end(), [](const Tstep &s) {
        return s.kind != Kind::random && s.kind != Kind::normal && s.kind != Kind::column;
    });
}

namespace {

// The variables in the order of `variables`, as a block holds them: a
// column of values for those that differ from cell to cell, none for those
// the block's cells share.
using Tblockcolumn = double (Texprprogram::Tblock::*)[Texprprogram::blockcells];
const Tblockcolumn blockcolumns[] = {
    &Texprprogram::Tblock::x, &Texprprogram::Tblock::l, &Texprprogram::Tblock::r,       &Texprprogram::Tblock::u,
    &Texprprogram::Tblock::d, &Texprprogram::Tblock::i, nullptr,                        nullptr,
    nullptr,                  nullptr,                  nullptr,                        nullptr,
    nullptr,                  &Texprprogram::Tblock::integral,
};
static_assert(std::size(blockcolumns) == std::size(variables));

} // namespace

bool Texprprogram::reads(double Texprvalues::*field) const {
    return std::any_of(steps_.begin(), steps_.end(),
                       [&](const Tstep &s) { return s.kind == Kind::variable && variables[s.index].field == field; });
}

void Texprprogram::runblock(const Tblock &cells, int count, double *results, bool *errors) const {
    // The operands waiting, each for every cell: as many as run's stack.
    double stack[16][blockcells];
    int top = 0;
    std::fill_n(errors, count, false);
    for (const Tstep &s : steps_) {
        switch (s.kind) {
        case Kind::constant: std::fill_n(stack[top++], count, s.value); break;
        case Kind::variable: {
            double *to = stack[top++];
            if (const Tblockcolumn column = blockcolumns[s.index])
                std::copy_n(cells.*column, count, to);
            else
                std::fill_n(to, count, cells.shared.*variables[s.index].field);
            break;
        }
        case Kind::binary: {
            --top;
            double *a = stack[top - 1];
            const double *b = stack[top];
            switch (s.index) {
            case 1: binarysteps<1>(a, b, count, errors); break;
            case 2: binarysteps<2>(a, b, count, errors); break;
            case 4: binarysteps<4>(a, b, count, errors); break;
            case 5: binarysteps<5>(a, b, count, errors); break;
            case 7: binarysteps<7>(a, b, count, errors); break;
            case 100: binarysteps<100>(a, b, count, errors); break;
            default:
                for (int c = 0; c < count; ++c) {
                    bool error = false;
                    a[c] = exprcompute(s.index, a[c], b[c], -1, error);
                    errors[c] = errors[c] || error;
                }
            }
            break;
        }
        case Kind::negate:
        case Kind::function: {
            double *a = stack[top - 1];
            const int production = s.kind == Kind::negate ? 9 : 16, f = s.kind == Kind::negate ? -1 : s.index;
            for (int c = 0; c < count; ++c) {
                bool error = false;
                a[c] = exprcompute(production, a[c], 0, f, error);
                errors[c] = errors[c] || error;
            }
            break;
        }
        case Kind::random:
        case Kind::normal:
        case Kind::column: throw std::logic_error("A program that draws or reads columns runs cell by cell");
        }
    }
    for (int c = 0; c < count; ++c)
        results[c] = errors[c] || top == 0 ? 0 : stack[top - 1][c];
}

Tparseresult Texprparser::Parse(const std::string &input, const Texprvalues &values, const Tcolumnlookup &lookup) {
    FInput = input;
    values_ = &values;
    lookup_ = &lookup;
    bang_ = false;
    Position = 1;
    StackTop = 0;
    TokenError = 0;
    MathError = false;
    accepted_ = false;
    Push(TokenRec{});
    NextToken();
    using T = TokenTypes;
    while (!accepted_ && TokenError == 0) {
        const int s = Stack[StackTop].State;
        const T t = TokenType;
        switch (s) {
        case 0:
        case 9:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 20:
        case 40: // an operand is expected
            if (t == T::Minus)
                Shift(5);
            else if (t == T::OParen)
                Shift(9);
            else if (t == T::Num)
                Shift(10);
            else if (t == T::Func)
                Shift(11);
            else if (t == T::ERR) {
                MathError = true;
                accepted_ = true;
                bang_ = true;
            } else
                MathParserParseError(exprexpectedexpression);
            break;
        case 1:
            if (t == T::EOL)
                accepted_ = true;
            else if (t == T::Plus)
                Shift(12);
            else if (t == T::Minus)
                Shift(13);
            else
                MathParserParseError(exprexpectedoperator);
            break;
        case 2:
        case 21:
        case 22:
            if (t == T::Times)
                Shift(14);
            else if (t == T::Divide)
                Shift(15);
            else
                Reduce(s == 2 ? 3 : s == 21 ? 1 : 2);
            break;
        case 3:
            if (t == T::Modu)
                Shift(40);
            else
                Reduce(6);
            break;
        case 4:
            if (t == T::Expo)
                Shift(16);
            else
                Reduce(8);
            break;
        case 5:
            if (t == T::Num)
                Shift(10);
            else if (t == T::Func)
                Shift(11);
            else if (t == T::OParen)
                Shift(9);
            else
                MathParserParseError(exprexpectedexpression);
            break;
        case 6: Reduce(10); break;
        case 7: Reduce(13); break;
        case 8: Reduce(12); break;
        case 10: Reduce(15); break;
        case 11:
            if (t == T::OParen)
                Shift(20);
            else
                MathParserParseError(exprexpectedoparen);
            break;
        case 17: Reduce(9); break;
        case 19:
        case 28:
            if (t == T::Plus)
                Shift(12);
            else if (t == T::Minus)
                Shift(13);
            else if (t == T::CParen)
                Shift(s == 19 ? 27 : 29);
            else
                MathParserParseError(exprexpectedoperatororcparen);
            break;
        case 23: Reduce(4); break;
        case 24: Reduce(5); break;
        case 25: Reduce(7); break;
        case 26: Reduce(11); break;
        case 27: Reduce(14); break;
        case 29: Reduce(16); break;
        case 80: Reduce(100); break;
        default: throw std::logic_error("Bad token state");
        }
    }
    Tparseresult result;
    result.tokenerror = TokenError;
    result.matherror = MathError;
    result.value = result.failed() ? 0 : Stack[StackTop].Value;
    return result;
}

// ---- Evaluation over a selection ---------------------------------------------

namespace {

// The value of a column at a grid row, 0 when the column has no cell there
// (or holds texts).
double neighbourvalue(const Tcolumns &cols, int index, int row) {
    if (index < 0 || index >= static_cast<int>(cols.columnlist.size()))
        return 0;
    const Tcolumn &c = *cols.columnlist[static_cast<std::size_t>(index)];
    const int k = row - c.firstrow + 1;
    if (c.isstring() || k < 1 || k > c.nall)
        return 0;
    return c.vec[k];
}

// A cell read by "%NAME": "?", a sequence's gap "-" or empty is missing, as
// the selections read them; anything else must be a number, written with
// either decimal separator, and not one that reads two ways ("2.000" where
// '.' groups thousands).
bool cellnumber(const std::string &text, double &value) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        value = MISSING;
        return true;
    }
    const auto last = text.find_last_not_of(" \t");
    const std::string_view t(text.data() + first, last - first + 1);
    if (t == "?" || t == "-") {
        value = MISSING;
        return true;
    }
    return trystrtouserfloat(t, value);
}

// The expression with every "," read as ".", but for those inside a quoted
// column name, which are the name's own.
std::string decimalpoints(const std::string &expression) {
    std::string input = expression;
    bool quoted = false;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (quoted) {
            // A doubled quote stays inside the name.
            if (input[i] == '"' && !(i + 1 < input.size() && input[i + 1] == '"'))
                quoted = false;
            else if (input[i] == '"')
                ++i;
        } else if (input[i] == '"' && i > 0 && input[i - 1] == '%')
            quoted = true;
        else if (input[i] == ',')
            input[i] = '.';
    }
    return input;
}

std::string rowlabel(const Tsheet &sheet, int row) {
    const std::string &name = row < sheet.rowcount() ? sheet.cell(namecol, row) : std::string();
    return name.empty() ? std::to_string(row - firstdatarow + 1) : name;
}

} // namespace

Texpressionrun evaluateexpression(const Tsheet &sheet, Tcolumns &cols, const std::string &expression,
                                  bool percell) {
    Texpressionrun run;
    const std::string input = decimalpoints(expression);

    // The data columns by case-folded name; the first of equal names wins.
    std::map<std::u32string, int> bynames;
    for (int c = firstdatacol; c < sheet.colcount(); ++c)
        bynames.emplace(foldcase(sheet.cell(c, colnamerow)), c);
    int currentrow = 0;
    // A name that matches no column (a misspelt "%Lenght") is refused: read
    // as 0 it would write a plausible column of wrong numbers into the sheet.
    std::string unknown;
    const Tcolumnlookup lookup = [&](const std::string &name, double &value) {
        value = 0;
        const auto it = bynames.find(foldcase(name));
        if (it == bynames.end()) {
            unknown = name;
            return false;
        }
        if (currentrow >= sheet.rowcount())
            return true;
        return cellnumber(sheet.cell(it->second, currentrow), value);
    };

    Texprparser parser;
    Texprprogram program;
    const bool compiled = !percell && parser.Compile(input, program);
    // The columns the program reads, found once: -1 for a name that matches
    // none.
    std::vector<int> readcols;
    for (const std::string &name : program.names()) {
        const auto it = bynames.find(foldcase(name));
        readcols.push_back(it == bynames.end() ? -1 : it->second);
    }
    const Texprprogram::Tcolumnread read = [&](std::size_t name, double &value) {
        value = 0;
        if (readcols[name] < 0) {
            unknown = program.names()[name];
            return false;
        }
        if (currentrow >= sheet.rowcount())
            return true;
        return cellnumber(sheet.cell(readcols[name], currentrow), value);
    };
    // A program that reads nothing but each cell's values runs on blocks of
    // cells, each step over the whole block: the same operations on the same
    // numbers, without the dispatch of every step for every cell.
    const bool byblock = compiled && program.valuesonly();
    const auto block = std::make_unique<Texprprogram::Tblock>();
    std::vector<double> blockresults(Texprprogram::blockcells);
    const std::unique_ptr<bool[]> blockerrors(new bool[Texprprogram::blockcells]);
    const int N = static_cast<int>(cols.columnlist.size());
    for (int j = 1; j <= N; ++j) {
        // Column j - 2 was read by its own cells and by those of columns
        // j - 3 and j - 1 only, all computed now.
        if (j >= 3)
            cols.columnlist[static_cast<std::size_t>(j - 3)]->vec = TarrayE();
        const Tcolumn &col = *cols.columnlist[static_cast<std::size_t>(j - 1)];
        if (col.isstring())
            continue;
        const int M = col.nall;
        const TarrayE &v = col.vec;
        Texprvalues vals;
        // The column's mean and standard deviation cost a pass or two over
        // it each: made only for an expression that may read them.
        if (!compiled || program.reads(&Texprvalues::mean) || program.reads(&Texprvalues::sum))
            vals.mean = vecmean(v);
        if (!compiled || program.reads(&Texprvalues::stdev))
            vals.stdev = vecstdev(v);
        double lo = MISSING, hi = -MISSING;
        int n = 0;
        for (int k = 1; k <= M; ++k)
            if (v[k] != MISSING) {
                lo = std::min(lo, v[k]);
                hi = std::max(hi, v[k]);
                ++n;
            }
        vals.min = lo;
        vals.max = hi;
        vals.n = n;
        vals.sum = n * vals.mean;
        vals.integral = 0;
        vals.j = j;
        Tvaluecolumn &out = run.columns.emplace_back();
        out.col = col.colnum;
        out.firstrow = col.firstrow;
        out.values.assign(static_cast<std::size_t>(M), std::numeric_limits<double>::quiet_NaN());
        bool wrote = false;
        // Cell k's result, or the message that ends the run.
        const auto take = [&](int k, const Tparseresult &res) {
            if (res.tokenerror != 0) {
                run.message = exprsyntaxmessage(res.tokenerror);
                return false;
            }
            if (res.matherror) {
                run.message = !unknown.empty() ? "No column is named \"" + unknown + "\" - aborting"
                                               : "Math error (row " + rowlabel(sheet, col.firstrow + k - 1) +
                                                     ") - aborting";
                return false;
            }
            // + 0.0 turns a negative zero (0*-1) into 0, so no cell shows "-0".
            out.values[static_cast<std::size_t>(k - 1)] = res.value == MISSING ? MISSING : res.value + 0.0;
            wrote = true;
            return true;
        };
        // A block of cells whose values are gathered, to be run at once.
        int blocked = 0;
        const auto runblocked = [&] {
            block->shared = vals;
            program.runblock(*block, blocked, blockresults.data(), blockerrors.get());
            for (int c = 0; c < blocked; ++c) {
                const int k = static_cast<int>(block->i[c]);
                if (blockerrors[static_cast<std::size_t>(c)]) {
                    Tparseresult res;
                    res.matherror = true;
                    return take(k, res);
                }
                // As take writes it.
                const double value = blockresults[static_cast<std::size_t>(c)];
                out.values[static_cast<std::size_t>(k - 1)] = value == MISSING ? MISSING : value + 0.0;
            }
            wrote = wrote || blocked > 0;
            blocked = 0;
            return true;
        };
        for (int k = 1; k <= M; ++k) {
            if (v[k] == MISSING)
                continue;
            const int row = col.firstrow + k - 1;
            currentrow = row;
            vals.integral += v[k];
            vals.x = v[k];
            vals.u = k == 1 ? 0 : v[k - 1];
            vals.d = k == M ? 0 : v[k + 1];
            vals.l = neighbourvalue(cols, j - 2, row);
            vals.r = neighbourvalue(cols, j, row);
            vals.i = k;
            if (byblock) {
                block->x[blocked] = vals.x;
                block->l[blocked] = vals.l;
                block->r[blocked] = vals.r;
                block->u[blocked] = vals.u;
                block->d[blocked] = vals.d;
                block->i[blocked] = vals.i;
                block->integral[blocked] = vals.integral;
                ++blocked;
                if (blocked == Texprprogram::blockcells && !runblocked()) {
                    run.columns.clear();
                    return run;
                }
                continue;
            }
            if (!take(k, compiled ? program.run(vals, read) : parser.Parse(input, vals, lookup))) {
                run.columns.clear();
                return run;
            }
        }
        if (blocked > 0 && !runblocked()) {
            run.columns.clear();
            return run;
        }
        // A column of missing cells only is not written.
        if (!wrote)
            run.columns.pop_back();
    }
    run.ok = true;
    return run;
}

namespace {

// The expression's program when its cells read nothing but their own value,
// position, running sum and column summaries; false otherwise.
bool ownvalueprogram(const std::string &expression, Texprprogram &program) {
    Texprparser parser;
    return parser.Compile(decimalpoints(expression), program) && program.valuesonly() &&
           !program.reads(&Texprvalues::l) && !program.reads(&Texprvalues::r) && !program.reads(&Texprvalues::u) &&
           !program.reads(&Texprvalues::d);
}

// A cell whose result the write cannot make without allocating: its text
// was made and read when the results were checked.
struct Tslowcell {
    int k = 0;       // the cell's place in its column, from 1
    uint8_t kind = 0;
    double value = 0; // the number a number cell holds
    std::string text; // a text cell's text
};

// One column of the selection as the expression reads and writes it.
struct Townvaluecolumn {
    int col = 0, firstrow = 0, nall = 0;
    Texprvalues shared;                       // the column's summaries and j
    std::vector<std::pair<int, double>> read; // (k, value) of the cells of text read as a known number
    std::vector<Tslowcell> slow;              // in order of k
    int last = 0;                             // the last cell written (k), 0: none
    std::size_t texts = 0;                    // the cells written as text ("?" and slow texts)

    // Cell k's value as the expression reads it, the cells read in row
    // order: an empty cell is missing, a number cell its number, a text cell
    // the number read from it before (in `read`), else missing.
    struct Treader {
        const Tcelltexts &cells;
        std::size_t first; // the cell of k = 1
        const std::vector<std::pair<int, double>> &read;
        std::size_t next = 0;
        double operator()(int k) {
            const std::size_t i = first + static_cast<std::size_t>(k - 1);
            if (i >= cells.size() || cells.isempty(i))
                return MISSING;
            if (cells.isnumber(i))
                return cells.number(i);
            if (next < read.size() && read[next].first == k)
                return read[next++].second;
            return MISSING;
        }
    };
};

// The program run over the known cells of a column, a block of cells at a
// time, as evaluateexpression runs it on blocks: value(k) is cell k's value
// (MISSING for a missing one), result(k, value, error) takes each result in
// order and may end the run (false). Allocates nothing.
template <class Value, class Result>
bool runownvalues(const Texprprogram &program, Texprprogram::Tblock &block, double *results, bool *errors,
                  const Townvaluecolumn &c, Value value, Result result) {
    int blocked = 0;
    double integral = 0;
    const auto flush = [&] {
        block.shared = c.shared;
        program.runblock(block, blocked, results, errors);
        for (int b = 0; b < blocked; ++b)
            if (!result(static_cast<int>(block.i[b]), results[b], errors[b]))
                return false;
        blocked = 0;
        return true;
    };
    for (int k = 1; k <= c.nall; ++k) {
        const double v = value(k);
        if (v == MISSING)
            continue;
        integral += v;
        block.x[blocked] = v;
        block.l[blocked] = block.r[blocked] = block.u[blocked] = block.d[blocked] = 0;
        block.i[blocked] = k;
        block.integral[blocked] = integral;
        if (++blocked == Texprprogram::blockcells && !flush())
            return false;
    }
    return blocked == 0 || flush();
}

// A result as evaluateexpression keeps it: + 0.0 turns a negative zero
// (0*-1) into 0, so no cell shows "-0".
double keptresult(double value) { return value == MISSING ? MISSING : value + 0.0; }

class Townvaluewrite final : public Tinplacechange {
  public:
    Townvaluewrite(Texprprogram program, std::vector<Townvaluecolumn> columns)
        : program_(std::move(program)), columns_(std::move(columns)),
          block_(std::make_unique<Texprprogram::Tblock>()), results_(Texprprogram::blockcells),
          errors_(new bool[Texprprogram::blockcells]) {}

    // As valueschange refuses: a known number over a cell of text.
    std::string refusal(const Tsheet &sheet) const override {
        Ttextcells texts;
        for (const Townvaluecolumn &c : columns_)
            for (const auto &[k, v] : c.read)
                texts.check(sheet, c.col, c.firstrow + k - 1);
        return texts.refusal(sheet);
    }

    void prepare(Tsheet &sheet) override {
        for (const Townvaluecolumn &c : columns_)
            sheet.reservecolumn(c.col, static_cast<std::size_t>(c.firstrow + c.last), c.texts, 0);
    }

    void apply(Tsheet &sheet) noexcept override {
        for (Townvaluecolumn &c : columns_) {
            Tcelltexts &cells = sheet.ownedcolumn(c.col).texts;
            const auto first = static_cast<std::size_t>(c.firstrow);
            if (cells.size() < first + static_cast<std::size_t>(c.last))
                cells.resizewithin(first + static_cast<std::size_t>(c.last));
            // Each cell is read before it is written, and no cell reads
            // another: the block's cells are gathered, then run and written.
            std::size_t nextslow = 0;
            Townvaluecolumn::Treader value{cells, first, c.read};
            const auto result = [&](int k, double computed, bool) {
                const std::size_t i = first + static_cast<std::size_t>(k - 1);
                const double v = keptresult(computed);
                double w = 0;
                if (v == MISSING) {
                    cells.putrange(i, 1, Tcelltexts::textcell, cells.pooltext(std::string(1, '?')));
                } else if (const uint8_t kind = quickcell(v, w)) {
                    cells.putrange(i, 1, static_cast<Tcelltexts::Tkind>(kind), std::bit_cast<uint64_t>(w));
                } else if (nextslow < c.slow.size() && c.slow[nextslow].k == k) {
                    Tslowcell &s = c.slow[nextslow++];
                    if (s.kind == Tcelltexts::textcell)
                        cells.putrange(i, 1, Tcelltexts::textcell, cells.pooltext(std::move(s.text)));
                    else
                        cells.putrange(i, 1, static_cast<Tcelltexts::Tkind>(s.kind), std::bit_cast<uint64_t>(s.value));
                }
                return true;
            };
            runownvalues(program_, *block_, results_.data(), errors_.get(), c, value, result);
        }
        sheet.announce(Tsheetlistener::cellsChanged);
    }

  private:
    Texprprogram program_;
    std::vector<Townvaluecolumn> columns_;
    std::unique_ptr<Texprprogram::Tblock> block_;
    std::vector<double> results_;
    std::unique_ptr<bool[]> errors_;
};

} // namespace

bool isownvalueexpression(const std::string &expression) {
    Texprprogram program;
    return ownvalueprogram(expression, program);
}

std::unique_ptr<Tinplacechange> expressionchange(const Tsheet &sheet, const Tcolumns &cols,
                                                 const std::string &expression, std::string &message) {
    message.clear();
    Texprprogram program;
    if (!ownvalueprogram(expression, program)) {
        message = "The expression reads more than each cell's own value";
        return nullptr;
    }
    auto block = std::make_unique<Texprprogram::Tblock>();
    std::vector<double> results(Texprprogram::blockcells);
    const std::unique_ptr<bool[]> errors(new bool[Texprprogram::blockcells]);
    const bool summaries = program.reads(&Texprvalues::mean) || program.reads(&Texprvalues::sum) ||
                           program.reads(&Texprvalues::stdev);
    std::vector<Townvaluecolumn> columns;
    std::string text;
    const int N = static_cast<int>(cols.columnlist.size());
    for (int j = 1; j <= N; ++j) {
        const Tcolumn &col = *cols.columnlist[static_cast<std::size_t>(j - 1)];
        if (col.isstring())
            continue;
        Townvaluecolumn c;
        c.col = col.colnum;
        c.firstrow = col.firstrow;
        c.nall = col.nall;
        // The cells as getcolumns reads them: a text that reads as no number
        // is missing (getcolumns refused it already where it is not silent).
        const Tcelltexts &cells = sheet.columncells(col.colnum);
        const auto cellat = [&](int k) {
            const auto i = static_cast<std::size_t>(col.firstrow + k - 1);
            if (i >= cells.size() || cells.isempty(i))
                return MISSING;
            if (cells.isnumber(i))
                return cells.number(i);
            double v = MISSING;
            return readcellnumber(cells.text(i), v) ? v : MISSING;
        };
        double lo = MISSING, hi = -MISSING;
        int n = 0;
        for (int k = 1; k <= c.nall; ++k) {
            const double v = cellat(k);
            if (v == MISSING)
                continue;
            const auto i = static_cast<std::size_t>(col.firstrow + k - 1);
            if (!cells.isnumber(i))
                c.read.emplace_back(k, v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            ++n;
        }
        // The mean and standard deviation as evaluateexpression makes them,
        // from the column's numbers: held only for an expression that reads
        // them.
        if (summaries) {
            TarrayE v;
            v.setlength(c.nall + 1);
            for (int k = 1; k <= c.nall; ++k)
                v[k] = cellat(k);
            if (program.reads(&Texprvalues::mean) || program.reads(&Texprvalues::sum))
                c.shared.mean = vecmean(v);
            if (program.reads(&Texprvalues::stdev))
                c.shared.stdev = vecstdev(v);
        }
        c.shared.min = lo;
        c.shared.max = hi;
        c.shared.n = n;
        c.shared.sum = n * c.shared.mean;
        c.shared.j = j;
        Townvaluecolumn::Treader value{cells, static_cast<std::size_t>(col.firstrow), c.read};
        const auto result = [&](int k, double computed, bool error) {
            if (error) {
                message = "Math error (row " + rowlabel(sheet, col.firstrow + k - 1) + ") - aborting";
                return false;
            }
            double v = keptresult(computed), w = 0;
            c.last = k;
            if (v == MISSING) {
                ++c.texts;
            } else if (!quickcellcertain(v) && !quickcell(v, w)) {
                Tslowcell s;
                s.k = k;
                s.kind = laidcell(v, true, text);
                s.value = v;
                if (s.kind == Tcelltexts::textcell) {
                    s.text = text;
                    ++c.texts;
                }
                c.slow.push_back(std::move(s));
            }
            return true;
        };
        if (!runownvalues(program, *block, results.data(), errors.get(), c, value, result))
            return nullptr;
        // A column of missing cells only is not written.
        if (c.last > 0)
            columns.push_back(std::move(c));
    }
    if (columns.empty())
        return nullptr;
    return std::make_unique<Townvaluewrite>(std::move(program), std::move(columns));
}
