#include "sheet/expression.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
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
    const Texprvalues &v = *values_;
    found = true;
    if (name == "X")
        value = v.x;
    else if (name == "L")
        value = v.l;
    else if (name == "R")
        value = v.r;
    else if (name == "U")
        value = v.u;
    else if (name == "D")
        value = v.d;
    else if (name == "I")
        value = v.i;
    else if (name == "J")
        value = v.j;
    else if (name == "MEAN")
        value = v.mean;
    else if (name == "STDEV")
        value = v.stdev;
    else if (name == "MIN")
        value = v.min;
    else if (name == "MAX")
        value = v.max;
    else if (name == "N")
        value = v.n;
    else if (name == "SUM")
        value = v.sum;
    else if (name == "INTEGRAL")
        value = v.integral;
    else if (name == "RANDOM")
        value = randomfloat();
    else if (name == "NORMAL")
        value = gaussrandom();
    else if (!name.empty() && name[0] == '%') {
        value = 0;
        if (lookup_ && *lookup_ && !(*lookup_)(name.substr(1), value)) {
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
    CurrToken.State = state;
    Push(CurrToken);
    if (TokenError == 0)
        NextToken();
}

void Texprparser::MathParserParseError(int code) {
    TokenError = code;
    Position -= TokenLen;
}

double Texprparser::checked(double v) {
    if (std::isfinite(v))
        return v;
    MathError = true;
    return 0;
}

double Texprparser::function(const char *name, double a) {
    const std::string f = name;
    auto inside = [&](double lo, double hi, double v) {
        if (a >= lo && a <= hi)
            return v;
        MathError = true;
        return 0.0;
    };
    if (f == "ABS")
        return std::fabs(a);
    if (f == "ATAN")
        return std::atan(a);
    if (f == "ASIN")
        return inside(-1, 1, a >= -1 && a <= 1 ? std::asin(a) : 0);
    if (f == "COS")
        return inside(-9e18, 9e18, std::cos(a));
    if (f == "EXP")
        return inside(-11356, 11356, std::exp(a));
    if (f == "LN") {
        if (a > 0)
            return std::log(a);
        MathError = true;
        return 0;
    }
    if (f == "ROUND")
        return inside(-1e9, 1e9, roundhalfeven(a));
    if (f == "SIN")
        return inside(-9e18, 9e18, std::sin(a));
    if (f == "SQRT") {
        if (a >= 0)
            return std::sqrt(a);
        MathError = true;
        return 0;
    }
    if (f == "SQR")
        return a * a;
    if (f == "TRUNC")
        return inside(-1e9, 1e9, std::trunc(a));
    MathError = true;
    return 0;
}

double Texprparser::compute(int production, double a, double b, const char *funcname) {
    if (a == MISSING || b == MISSING)
        return MISSING;
    switch (production) {
    case 1: return checked(a + b);
    case 2: return checked(a - b);
    case 4: return checked(a * b);
    case 5:
        if (b == 0) {
            MathError = true;
            return 0;
        }
        return checked(a / b);
    case 7: return checked(std::pow(a, b));
    case 9: return -a;
    case 16: return checked(function(funcname, a));
    case 100: {
        const double ra = roundhalfeven(a), rb = roundhalfeven(b);
        if (rb == 0) {
            MathError = true;
            return 0;
        }
        // fmod keeps the sign of the left operand.
        return checked(std::fmod(ra, rb));
    }
    default: return a;
    }
}

void Texprparser::Reduce(int production) {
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

Tparseresult Texprparser::Parse(const std::string &input, const Texprvalues &values, const Tcolumnlookup &lookup) {
    FInput = input;
    values_ = &values;
    lookup_ = &lookup;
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

Texpressionrun evaluateexpression(const Tsheet &sheet, Tcolumns &cols, const std::string &expression) {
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
        vals.mean = vecmean(v);
        vals.stdev = vecstdev(v);
        vals.min = MISSING;
        vals.max = -MISSING;
        int n = 0;
        for (int k = 1; k <= M; ++k)
            if (v[k] != MISSING) {
                vals.min = std::min(vals.min, v[k]);
                vals.max = std::max(vals.max, v[k]);
                ++n;
            }
        vals.n = n;
        vals.sum = n * vals.mean;
        vals.integral = 0;
        vals.j = j;
        Tvaluecolumn &out = run.columns.emplace_back();
        out.col = col.colnum;
        out.firstrow = col.firstrow;
        out.values.assign(static_cast<std::size_t>(M), std::numeric_limits<double>::quiet_NaN());
        bool wrote = false;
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
            const Tparseresult res = parser.Parse(input, vals, lookup);
            if (res.tokenerror != 0) {
                run.message = exprsyntaxmessage(res.tokenerror);
                run.columns.clear();
                return run;
            }
            if (res.matherror) {
                run.message = !unknown.empty() ? "No column is named \"" + unknown + "\" - aborting"
                                               : "Math error (row " + rowlabel(sheet, row) + ") - aborting";
                run.columns.clear();
                return run;
            }
            // + 0.0 turns a negative zero (0*-1) into 0, so no cell shows "-0".
            out.values[static_cast<std::size_t>(k - 1)] = res.value == MISSING ? MISSING : res.value + 0.0;
            wrote = true;
        }
        // A column of missing cells only is not written.
        if (!wrote)
            run.columns.pop_back();
    }
    run.ok = true;
    return run;
}
