// The expression evaluator behind Transform > Evaluate expression: a small
// arithmetic language over the current cell, its neighbours, its column's
// summaries, random numbers and other columns by name, and the computation of
// a whole selection with it.
//
// Language. Numbers ("1", ".5", "2E+3"; "." as decimal separator, the caller
// turns "," into "."), the variables below, the operators + - * / ^ mod and
// eleven functions written name(argument). Names are compared without regard
// to letter case, in every script ("%länge" is the column "LÄNGE").
//
// Columns by name: "%" and the name, bare when it is a run of letters and
// digits of any script, "_" and "%" ("%width", "%Länge", "%длина", "%長さ"),
// otherwise in double quotes with a quote inside doubled ("%\"leaf width\"",
// "%\"say \"\"hi\"\"\""); exprcolumnreference writes a name so.
//
// Parser. A table-driven shift-reduce (LR) parser with a stack of 15 states.
// A selection is computed from one parse: the parser records the operands
// and operations it meets (Texprprogram) and each cell runs them on its
// numbers, with the same arithmetic, draws and errors as a parse of its
// own. The parser's tables fix the precedence, and some of it differs from
// ordinary arithmetic, so expressions typed by users keep their meaning:
//  - unary minus binds tighter than "^": -2^2 is 4; it cannot be doubled
//    (--3 is an error) but may follow an operator (2^-1, 2--3);
//  - "^" is right-associative;
//  - "mod" binds tighter than "*" and "/" and is left-associative; a "mod"
//    right after the right operand of "*" or "/" (2*7 mod 3) is a syntax
//    error;
//  - twelve nested parentheses parse, thirteen overflow the stack.
//
// Values. Every operation on the missing value (MISSING) gives the missing
// value. A result that cannot be computed is a math error: division or "mod"
// by zero, a function argument outside its range, a "!" where an operand is
// expected, a column cell holding text that is no number, and any result that
// is not finite (overflow, 0^-1, (-8)^(1/3)).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheet/extraction.h"
#include "sheet/sheet.h"
#include "sheet/transforms.h"

// Syntax error codes of the parser (0: none).
enum Texprsyntaxerror : int {
    exprnoerror = 0,
    exprstackoverflow = 1,
    exprbadargument = 2, // kept for its text; the parser never raises it
    exprexpectedexpression = 3,
    exprexpectedoperator = 4,
    exprexpectedoparen = 5,
    exprexpectedoperatororcparen = 6,
    exprinvalidnumber = 7, // a number that does not convert: no text of its own
};

// The message shown for a syntax error: its text followed by " - aborting".
std::string exprsyntaxmessage(int code);

// The values the variables of one cell take. RANDOM and NORMAL are drawn by
// the parser itself, from the run-time generator (randomfloat) and from the
// library's gaussrandom, one new number each time they are read.
struct Texprvalues {
    double x = 0, l = 0, r = 0, u = 0, d = 0; // cell, left, right, above, below
    double i = 0, j = 0;                      // row index in the column, column index in the selection
    double mean = 0, stdev = 0, min = 0, max = 0, n = 0, sum = 0, integral = 0;
};

// "%NAME": the value of the column named NAME (as written; the lookup
// compares without regard to case) for the current cell. Returns false when
// the cell holds text that is no number.
using Tcolumnlookup = std::function<bool(const std::string &name, double &value)>;

// How an expression refers to the column `name`: "%" and the name, quoted
// when it is not all letters, digits, "_" and "%".
std::string exprcolumnreference(const std::string &name);

// The outcome of one parse.
struct Tparseresult {
    double value = 0;      // 0 on any error
    int tokenerror = 0;    // a Texprsyntaxerror
    bool matherror = false;
    bool failed() const { return tokenerror != 0 || matherror; }
};

// An expression parsed once, to be run for every cell of a selection: its
// operands and operations in the order the parser reduces them (postfix).
// A run gives what Parse gives for the same values: the same operations on
// the same numbers in the same order (so the same bits), RANDOM and NORMAL
// drawn in the order of the text, every operand read even after a math
// error, as the parser reads every token. Only an expression that parses
// whole is compiled (Texprparser::Compile); one with a syntax error or a
// "!" is left to Parse, whose errors come at the first cell.
class Texprprogram {
  public:
    // Reads the column named names()[name] for the current cell; false when
    // the cell holds text that is no number (value 0 then).
    using Tcolumnread = std::function<bool(std::size_t name, double &value)>;
    // The column names the expression reads ("%NAME" without the "%"), in
    // the order of the text, once each time they are written.
    const std::vector<std::string> &names() const { return names_; }
    Tparseresult run(const Texprvalues &values, const Tcolumnread &read) const;

    // True when no step draws a number or reads a column: each cell's result
    // then depends on its own values alone, and many cells can be run at
    // once, each step over all of them before the next.
    bool valuesonly() const;
    // Whether a step reads the variable held in `field`.
    bool reads(double Texprvalues::*field) const;
    // The most cells runblock takes at once.
    static constexpr int blockcells = 256;
    // The values of a block of cells of one column: those that differ from
    // cell to cell, each for every cell, and the others once.
    struct Tblock {
        Texprvalues shared; // mean, stdev, min, max, n, sum and j (the others unread)
        double x[blockcells], l[blockcells], r[blockcells], u[blockcells], d[blockcells], i[blockcells],
            integral[blockcells];
    };
    // run for the first `count` cells of `cells` (count <= blockcells) of a
    // valuesonly program, one step at a time over all of them: results[c]
    // and errors[c] (a math error) are run's value and matherror for cell c,
    // to the bit.
    void runblock(const Tblock &cells, int count, double *results, bool *errors) const;

    enum class Kind : unsigned char { constant, variable, random, normal, column, binary, negate, function };
    struct Tstep {
        Kind kind = Kind::constant;
        int index = 0;     // the variable, the column name, the operation's production or the function
        double value = 0;  // a constant
    };

  private:
    friend class Texprparser;
    std::vector<Tstep> steps_;
    std::vector<std::string> names_;
};

// The parser. One object can parse any number of expressions; it keeps no
// state between them.
class Texprparser {
  public:
    Tparseresult Parse(const std::string &input, const Texprvalues &values, const Tcolumnlookup &lookup);
    // Parses `input` once into `program`, reading no value and drawing no
    // number. False when it does not parse whole (a syntax error, "!"):
    // each cell's Parse then says why.
    bool Compile(const std::string &input, Texprprogram &program);

  private:
    enum class TokenTypes { Plus, Minus, Times, Divide, Expo, OParen, CParen, Num, Func, EOL, Bad, ERR, Modu };
    struct TokenRec {
        int State = 0;
        double Value = 0;
        char FuncName[6] = {}; // upper-case function name, at most 5 characters
    };
    static constexpr int stacksize = 15;

    void NextToken();
    static bool IsFunc(const std::string &name);
    void MathParserGetVar(const std::string &name, double &value, bool &found);
    void Push(const TokenRec &t);
    void Pop(int count);
    void Shift(int state);
    void Reduce(int production);
    static int GotoState(int production, int state);
    void MathParserParseError(int code);
    double compute(int production, double a, double b, const char *funcname);

    std::string FInput;
    const Texprvalues *values_ = nullptr;
    const Tcolumnlookup *lookup_ = nullptr;
    TokenRec CurrToken;
    TokenTypes TokenType = TokenTypes::EOL;
    bool MathError = false;
    TokenRec Stack[stacksize + 1]; // entries 1..15
    int StackTop = 0;
    int TokenError = 0;
    int TokenLen = 0;
    int Position = 1; // 1-based scan position in FInput
    bool accepted_ = false;
    // While compiling: the program recorded, the operand of the token just
    // read, and whether a "!" ended the parse.
    Texprprogram *program_ = nullptr;
    Texprprogram::Tstep lexed_;
    bool bang_ = false;
};

// The result of evaluating an expression over a selection: the values of
// every column it computed (valueschange writes them: "?" for the missing
// value, a cell that was missing left alone), or none at all with the
// message to show. The values are numbers, not texts, so that a run over a
// long selection holds what the cells will hold, not a text per cell.
struct Texpressionrun {
    bool ok = false;
    std::string message; // the error text when !ok
    std::vector<Tvaluecolumn> columns;
};

// Evaluates `expression` for every non-missing cell of the numeric columns of
// `cols` (as getcolumns extracted them from `sheet`, which is read for "%NAME"
// and row names, never written). Each "," of the expression outside a quoted
// column name is read as ".".
//
// For a cell at position k of its column (grid row = the column's first row
// + k - 1): x its value; u and d the values above and below in the column (0
// past its ends); l and r the values of the previous and next selected
// columns in the same grid row (0 when there is none, or that column is a
// "String" column or has no cell there); i = k; j = the column's position in
// the selection; mean, stdev (divisor n - 1), min, max, n and sum = n x mean
// of the column's known values as extracted; integral the running sum of the
// column's known values up to and including this one. "%NAME" reads the same
// grid row of the first data column named NAME (0 when there is none): "?"
// or empty is missing, other text must be a number. "String" columns are not
// computed. The results are written "?" for the missing value, else as
// floattostr writes them.
//
// All or nothing: a syntax error stops with exprsyntaxmessage, a math error
// with "Math error (row NAME) - aborting" naming the row of the cell (its
// number when it has no name), and no writes.
//
// The extracted numbers of a column are let go (cols' column emptied) once
// no cell still to be computed reads them: a column's cells read it and its
// two neighbours in the selection only, so the run holds about the
// selection once, the columns computed taking the place of those read.
//
// The expression is parsed once and run on every cell's numbers; `percell`
// parses it afresh for every cell instead, with the same results (the road
// an expression that does not parse whole takes, and the tests' reference).
Texpressionrun evaluateexpression(const Tsheet &sheet, Tcolumns &cols, const std::string &expression,
                                  bool percell = false);

// Whether `expression` is one whose results expressionchange can write: it
// parses whole and each cell's result depends on nothing but its own value
// x, its position i, its running sum integral and its column's summaries
// (no neighbour l, r, u or d, no other column, no random number).
bool isownvalueexpression(const std::string &expression);

// evaluateexpression for such an expression, its results not kept but
// computed again as the cells take them: the selection is read once now,
// every result checked (and the cells whose text has to be made made), and
// once more by the change as it writes each cell, so that neither the
// selection's numbers nor the results take memory of the selection's size.
// `cols` as getcolumns gives them with Tarrayparts::shape, from `sheet` as
// the change will find it. The change writes what evaluateexpression's
// columns write through valueschange, cell for cell and bit for bit. nullptr
// with `message` set to evaluateexpression's message when a cell fails, and
// with `message` empty when there is nothing to write.
std::unique_ptr<Tinplacechange> expressionchange(const Tsheet &sheet, const Tcolumns &cols,
                                                 const std::string &expression, std::string &message);
