// The expression evaluator: the parser's precedence and errors, the eleven
// functions at the edges of their ranges, and whole selections computed all
// or nothing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numlib/random.h"
#include "platform/rtlrandom.h"
#include "sheet/expression.h"
#include "sheet/extraction.h"
#include "sheet/sheetdisplay.h"
#include "support/near.h"
#include "support/separator.h"
#include "support/testlocale.h"

namespace {

constexpr double mathfails = std::numeric_limits<double>::quiet_NaN(); // stands for "a math error"

Tparseresult parse(const std::string &text, double x = 3) {
    Texprparser p;
    Texprvalues v;
    v.x = x;
    const Tcolumnlookup none;
    return p.Parse(text, v, none);
}

struct Tvaluecase {
    const char *expr;
    double want; // mathfails: the parse must end in a math error
};

// Values that follow from the rules of the language by hand.
const Tvaluecase rulecases[] = {
    {"x*2", 6},
    {"X*2", 6},
    {"-2^2", 4},           // unary minus binds tighter than ^
    {"2^-1", 0.5},
    {"2^3^2", 512},        // right-associative
    {"7 mod 3", 1},
    {"-7 mod 3", -1},
    {"7.6 mod 3", 2},      // 7.6 rounds to 8
    {"2.5 mod 2", 0},      // 2.5 rounds to 2 (halves to even)
    {"7 mod 4 mod 2", 1},  // left-associative: (7 mod 4) mod 2
    {"7 mod 3 * 5", 5},    // mod binds tighter than *
    {"round(2.5)", 2},
    {"round(3.5)", 4},
    {"trunc(-2.7)", -2},
    {"1e5", 100000},
    {"2E+3", 2000},
    {".5+1", 1.5},
    {"5.*2", 10},
    {"((((((((((((x))))))))))))", 3}, // twelve pairs
    {"sqrt(-1)", mathfails},
    {"ln(0)", mathfails},
    {"asin(2)", mathfails},
    {"exp(20000)", mathfails},
    {"1/0", mathfails},
    {"5 mod 0.4", mathfails},   // 0.4 rounds to 0
    {"!", mathfails},
    {"1+!", mathfails},
    // Results that are not finite.
    {"exp(710)", mathfails},
    {"0^-1", mathfails},
    {"(-8)^(1/3)", mathfails},
    {"sqr(1e200)", mathfails},
    {"1e300*1e300", mathfails},
    // The functions just inside and just outside their ranges.
    {"asin(1.0000001)", mathfails},
    {"exp(11356)", mathfails},  // inside the range, but overflows
    {"exp(-11357)", mathfails},
    {"cos(9.1e18)", mathfails},
    {"sin(-9.1e18)", mathfails},
    {"round(1000000001)", mathfails},
    {"round(-1000000000)", -1e9},
    {"trunc(1000000000.5)", mathfails},
    {"sqrt(0)", 0},
    {"ln(-1)", mathfails},
    {"abs(-0)", 0},
    {"atan(0)", 0},
};

// Computed independently with numpy by tests/sheet/gen_expression_reference.py
// (x = 3), pasted from its output.
const Tvaluecase numpycases[] = {
    {"atan(1)*4", 3.141592653589793},
    {"asin(1)", 1.5707963267948966},
    {"asin(-1)", -1.5707963267948966},
    {"sin(0.5)^2+cos(0.5)^2", 0.9999999999999997},
    {"exp(ln(7.5))", 7.499999999999999},
    {"exp(1)", 2.718281828459045},
    {"exp(-11356)", 0.},
    {"exp(709)", 8.218407461554972e+307},
    {"cos(9e18)", 0.8761670112117761},
    {"sin(-9e18)", 0.4820076435744805},
    {"ln(1e-300)", -690.7755278982137},
    {"sqrt(2)", 1.4142135623730951},
    {"2^0.5", 1.4142135623730951},
    {"sqr(-3)", 9.},
    {"abs(-2.25)", 2.25},
    {"round(-2.5)", -2.},
    {"round(1e9)", 1000000000.},
    {"trunc(-1e9)", -1000000000.},
    {"-7.5 mod 2", -0.},
    {"17 mod -5", 2.},
    {"7 mod 3 * 5", 5.},
    {"2^3^2", 512.},
    {"10-4-3", 3.},
    {"2+3*4/8", 3.5},
    {"(x+1)*(x-1)/x", 2.6666666666666665},
    {"-x^2", 9.},
    {"2--3", 5.},
    {"1e-4*3", 0.00030000000000000003},
};

void checkvalue(const Tvaluecase &c) {
    SCOPED_TRACE(c.expr);
    const Tparseresult r = parse(c.expr);
    EXPECT_EQ(r.tokenerror, 0);
    if (std::isnan(c.want)) {
        EXPECT_TRUE(r.matherror) << "value " << r.value;
        EXPECT_EQ(r.value, 0);
        return;
    }
    EXPECT_FALSE(r.matherror);
    // Elementary functions of the C library agree with numpy's within a few
    // units in the last place.
    EXPECT_TRUE(near(r.value, c.want, 4e-16, 0)) << c.expr;
}

TEST(ExpressionParser, ValuesByTheRulesOfTheLanguage) {
    for (const Tvaluecase &c : rulecases)
        checkvalue(c);
}

TEST(ExpressionParser, ArithmeticAgreesWithNumpy) {
    for (const Tvaluecase &c : numpycases)
        checkvalue(c);
}

struct Tsyntaxcase {
    const char *expr;
    int code;
    const char *message;
};

TEST(ExpressionParser, SyntaxErrorsAndTheirTexts) {
    const std::string thirteen = "(((((((((((((x)))))))))))))";
    const Tsyntaxcase cases[] = {
        {"2*7 mod 3", 4, "Expected operator - aborting"},
        {"(2*7 mod 3)", 6, "Expected operator or closing parenthesis. - aborting"},
        {"sqrt 4", 5, "Expected opening parenthesis - aborting"},
        {"(1+2", 6, "Expected operator or closing parenthesis. - aborting"},
        {"1.2.3", 4, "Expected operator - aborting"},
        {thirteen.c_str(), 1, "Parser stack overflow - aborting"},
        {"y", 3, "Expected expression - aborting"},
        {"x+y", 3, "Expected expression - aborting"},
        {"--3", 3, "Expected expression - aborting"},
        {"", 3, "Expected expression - aborting"},
        {"2 3", 4, "Expected operator - aborting"},
        {"x#", 4, "Expected operator - aborting"},
        {"1E", 7, " - aborting"},
        {"1e+", 7, " - aborting"},
        {"1e99999", 7, " - aborting"}, // 1e9999: beyond a double
        {".", 3, "Expected expression - aborting"},
    };
    for (const Tsyntaxcase &c : cases) {
        SCOPED_TRACE(c.expr);
        const Tparseresult r = parse(c.expr);
        EXPECT_EQ(r.tokenerror, c.code);
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.value, 0);
        EXPECT_EQ(exprsyntaxmessage(r.tokenerror), c.message);
    }
    EXPECT_EQ(exprsyntaxmessage(2), "Bad argument value - aborting");
}

TEST(ExpressionParser, TheMissingValueGoesThroughEveryOperation) {
    for (const char *expr : {"x+1", "1-x", "x*0", "0/x", "x^0", "-x", "x mod 2", "sqrt(x)", "ln(x)", "asin(x)"}) {
        const Tparseresult r = parse(expr, MISSING);
        EXPECT_FALSE(r.failed()) << expr;
        EXPECT_EQ(r.value, MISSING) << expr;
    }
}

TEST(ExpressionParser, RandomAndNormalDrawFromTheProgramsGenerators) {
    // Each reading of RANDOM is the next number of the run-time generator,
    // each NORMAL the next deviate of the library's generator.
    setrandseed(12345);
    const double u1 = randomfloat(), u2 = randomfloat();
    setrandomseed(-7);
    resetgaussrandom(0);
    const double g1 = gaussrandom(), g2 = gaussrandom();

    setrandseed(12345);
    setrandomseed(-7);
    resetgaussrandom(0);
    const Tparseresult a = parse("random");
    const Tparseresult b = parse("RANDOM");
    const Tparseresult c = parse("normal");
    const Tparseresult d = parse("Normal");
    EXPECT_EQ(a.value, u1);
    EXPECT_EQ(b.value, u2);
    EXPECT_EQ(c.value, g1);
    EXPECT_EQ(d.value, g2);
    EXPECT_GE(a.value, 0);
    EXPECT_LT(a.value, 1);
}

// ---- Whole selections ----------------------------------------------------

class ExpressionSheet : public ::testing::Test {
  protected:
    void SetUp() override { initializesheet(sheet); }

    // Column `col` from `row` down holds the texts.
    void put(int col, int row, std::vector<const char *> texts) {
        for (const char *t : texts)
            sheet.setcell(col, row++, t);
    }
    Texpressionrun run(const char *expr, int c0, int r0, int c1, int r1) {
        sheet.selectcells({c0, r0, c1, r1});
        TcolumnsP cols;
        EXPECT_TRUE(getcolumns(sheet, cols, false));
        return cols ? evaluateexpression(sheet, *cols, expr) : Texpressionrun{};
    }
    // The texts a run writes into column col, rows r0.. in order, as the
    // cells of a copy of the sheet read once the run is written.
    std::vector<std::string> column(const Texpressionrun &res, int col) const {
        Tsheet written = sheet;
        makechange(written, *valueschange(res.columns));
        std::vector<std::string> out;
        for (const Tvaluecolumn &c : res.columns)
            if (c.col == col)
                for (std::size_t k = 0; k < c.values.size(); ++k)
                    if (!std::isnan(c.values[k]))
                        out.push_back(written.cell(col, c.firstrow + static_cast<int>(k)));
        return out;
    }

    Tsheet sheet;
};

using Tstrs = std::vector<std::string>;

TEST_F(ExpressionSheet, ColumnCasesOfOneColumn) {
    struct Tcase {
        const char *expr;
        Tstrs want;
    };
    // The column 1, 2, ?, 4: the missing cell is not evaluated.
    const Tcase cases[] = {
        {"x*2", {"2", "4", "8"}},
        {"u", {"0", "1", "?"}},      // above the first cell: 0; above 4: the missing 3rd cell
        {"d", {"2", "?", "0"}},      // below the last cell: 0
        {"l", {"0", "0", "0"}},      // the first selected column has no left neighbour
        {"integral", {"1", "3", "7"}},
        {"sum", {"7", "7", "7"}},
        {"n", {"3", "3", "3"}},
        {"i", {"1", "2", "4"}},
        {"j", {"1", "1", "1"}},
        {"min+max", {"5", "5", "5"}},
        {"1,5*x", {"1.5", "3", "6"}},
        {"0*-x", {"0", "0", "0"}},   // never "-0"
        {"x+2147483646", {"?", "2147483648", "2147483650"}}, // the missing value is written "?"
    };
    put(4, 3, {"1", "2", "?", "4"});
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.expr);
        const Texpressionrun res = run(c.expr, 4, 3, 4, 6);
        ASSERT_TRUE(res.ok) << res.message;
        EXPECT_EQ(column(res, 4), c.want);
    }
}

TEST_F(ExpressionSheet, MeanAndStdevAgreeWithR) {
    // R: x <- c(2, 4, 4, 4, 5, 5, 7, 9); mean(x) = 5; sd(x) = 2.138089935299395
    put(4, 3, {"2", "4", "4", "4", "5", "5", "7", "9"});
    const Texpressionrun res = run("stdev+0*mean", 4, 3, 4, 10);
    ASSERT_TRUE(res.ok);
    double v = 0;
    ASSERT_TRUE(trystrtofloat(column(res, 4)[0], v));
    EXPECT_TRUE(near(v, 2.138089935299395, 1e-14, 0));
    EXPECT_EQ(column(run("mean", 4, 3, 4, 10), 4)[0], "5");
}

TEST_F(ExpressionSheet, NeighboursAreReadInTheSameGridRow) {
    // Column A from row 3, B from row 5 (its first cells empty), C text.
    put(4, 3, {"1", "2", "3", "4"});
    put(5, 5, {"30", "40"});
    sheet.setcell(6, typerow, "String");
    put(6, 3, {"a", "b", "c", "d"});
    put(7, 3, {"100", "200", "300", "400"});
    const Texpressionrun res = run("l*1000+r", 4, 3, 7, 6);
    ASSERT_TRUE(res.ok) << res.message;
    // A: no left; right is B in the same row, 0 where B has no cell.
    EXPECT_EQ(column(res, 4), (Tstrs{"0", "0", "30", "40"}));
    // B (rows 5, 6): left A in rows 5 and 6 (3 and 4), right the String column: 0.
    EXPECT_EQ(column(res, 5), (Tstrs{"3000", "4000"}));
    EXPECT_TRUE(column(res, 6).empty()) << "a String column is not computed";
    // The last column: left is the String column (0), no right.
    EXPECT_EQ(column(res, 7), (Tstrs{"0", "0", "0", "0"}));
}

// The run lets the extracted numbers of a column go once no cell still to
// be computed reads them, so that it holds about the selection once: the
// neighbours every column reads are still there when it is computed.
TEST_F(ExpressionSheet, NeighboursAreReadWhileEarlierColumnsAreLetGo) {
    for (int c = 4, scale = 1; c <= 8; ++c, scale *= 10) {
        sheet.setcell(c, 3, std::to_string(scale));
        sheet.setcell(c, 4, std::to_string(2 * scale));
    }
    sheet.selectcells({4, 3, 8, 4});
    TcolumnsP cols;
    ASSERT_TRUE(getcolumns(sheet, cols, false));
    const Texpressionrun res = evaluateexpression(sheet, *cols, "l+r");
    ASSERT_TRUE(res.ok) << res.message;
    EXPECT_EQ(column(res, 4), (Tstrs{"10", "20"}));
    EXPECT_EQ(column(res, 5), (Tstrs{"101", "202"}));
    EXPECT_EQ(column(res, 6), (Tstrs{"1010", "2020"}));
    EXPECT_EQ(column(res, 7), (Tstrs{"10100", "20200"}));
    EXPECT_EQ(column(res, 8), (Tstrs{"1000", "2000"}));
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(cols->columnlist[static_cast<std::size_t>(j)]->vec.length(), 0) << "column " << j + 1 << " kept";
}

TEST_F(ExpressionSheet, PercentNameReadsTheRowOfTheCurrentCell) {
    // A selection that starts at data row 10 (grid row 12).
    sheet.setcell(5, colnamerow, "depth");
    for (int r = 3; r < 20; ++r)
        sheet.setcell(5, r, std::to_string(r * 10));
    put(4, 12, {"1", "2", "3"});
    const Texpressionrun res = run("%Depth+x", 4, 12, 4, 14);
    ASSERT_TRUE(res.ok) << res.message;
    EXPECT_EQ(column(res, 4), (Tstrs{"121", "132", "143"}));
    // A name that matches no column (a misspelling) is refused, naming it as
    // typed, and nothing is written: read as 0 it would give plausible
    // wrong numbers.
    const Texpressionrun misspelt = run("%Dpeth+x", 4, 12, 4, 14);
    EXPECT_FALSE(misspelt.ok);
    EXPECT_EQ(misspelt.message, "No column is named \"Dpeth\" - aborting");
    EXPECT_TRUE(misspelt.columns.empty());
    // "?", a sequence's gap "-" (as the selections read it) and empty cells
    // are missing; a text that is no number is a math error.
    sheet.setcell(5, 13, "?");
    sheet.setcell(5, 14, "");
    EXPECT_EQ(column(run("%depth+x", 4, 12, 4, 14), 4), (Tstrs{"121", "?", "?"}));
    sheet.setcell(5, 13, " - ");
    EXPECT_EQ(column(run("%depth+x", 4, 12, 4, 14), 4), (Tstrs{"121", "?", "?"}));
    sheet.setcell(5, 13, "deep");
    const Texpressionrun bad = run("%depth+x", 4, 12, 4, 14);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, "Math error (row 11) - aborting");
    EXPECT_TRUE(bad.columns.empty());
    // Either decimal separator is read.
    sheet.setcell(5, 13, "2,5");
    EXPECT_EQ(column(run("%DEPTH", 4, 13, 4, 13), 4), (Tstrs{"2.5"}));
}

// "%NAME" reads a cell as every reading of the sheet does: under de_DE,
// where "." groups thousands, "2.000" (2000 or 2?) is refused as a text
// that is no number, not read as 2; "2.5" and "2,5" read as ever, and in
// the C locale "2.000" is 2.
TEST_F(ExpressionSheet, PercentNameRefusesANumberThatReadsTwoWays) {
    sheet.setcell(5, colnamerow, "mass");
    put(5, 3, {"2.5", "2,5", "2.000"});
    put(4, 3, {"1", "1", "1"});
    for (const char *name : testlocales) {
        SCOPED_TRACE(name);
        Testlocale locale(name);
        const char comma = decimalseparator();
        EXPECT_EQ(column(run("%mass+x", 4, 3, 4, 4), 4), (Tstrs{std::string("3") + comma + "5", std::string("3") + comma + "5"}));
        const Texpressionrun third = run("%mass+x", 4, 3, 4, 5);
        if (groupseparator() == '.') {
            EXPECT_FALSE(third.ok);
            EXPECT_EQ(third.message, "Math error (row 3) - aborting");
        } else {
            ASSERT_TRUE(third.ok) << third.message;
            EXPECT_EQ(column(third, 4).back(), "3");
        }
    }
}

// Column names of any script, with blanks, commas or quotes: the form the
// Columns list offers is the one the evaluator reads, under either decimal
// separator, and a name is found whatever the case of its letters.
struct Tnamecase {
    const char *name;
    const char *reference; // as the Columns list writes it
    const char *typed;     // another way a user may write it
};

const Tnamecase namecases[] = {
    {"Länge", "%Länge", "%LÄNGE"},
    {"длина", "%длина", "%ДЛИНА"},
    {"長さ", "%長さ", "%\"長さ\""},
    {"µm_2", "%µm_2", "%ΜM_2"}, // the micro sign folds as the Greek mu
    {"leaf width", "%\"leaf width\"", "%\"LEAF WIDTH\""},
    {"say \"hi\"", "%\"say \"\"hi\"\"\"", "%\"Say \"\"Hi\"\"\""},
    {"a,b", "%\"a,b\"", "%\"A,B\""}, // the comma is the name's, not a decimal mark
    {"T°C", "%\"T°C\"", "%\"t°c\""},
    {"x-y", "%\"x-y\"", "%\"X-Y\""},
};

class ExpressionNames : public ExpressionSheet, public ::testing::WithParamInterface<const char *> {};

TEST_P(ExpressionNames, EveryColumnNameTheListOffersIsRead) {
    Testlocale guard(GetParam());
    const char mark = decimalseparator();
    const auto local = [mark](std::string t) {
        for (char &c : t)
            if (c == '.')
                c = mark;
        return t;
    };
    put(4, 3, {"1", "2"});
    int col = 5;
    for (const Tnamecase &c : namecases) {
        sheet.setcell(col, colnamerow, c.name);
        put(col, 3, {"0.25", "0,5"});
        ++col;
    }
    for (const Tnamecase &c : namecases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exprcolumnreference(c.name), c.reference);
        const std::pair<std::string, Tstrs> runs[] = {
            {std::string(c.reference) + "+x", {local("1.25"), local("2.5")}},
            {std::string(c.typed) + "*2,5+x", {local("1.625"), local("3.25")}},
        };
        for (const auto &[e, want] : runs) {
            const Texpressionrun res = run(e.c_str(), 4, 3, 4, 4);
            ASSERT_TRUE(res.ok) << e << ": " << res.message;
            EXPECT_EQ(column(res, 4), want) << e;
        }
    }
    // A quote left open is no name.
    const Texpressionrun open = run("%\"leaf width+x", 4, 3, 4, 4);
    EXPECT_FALSE(open.ok);
    EXPECT_EQ(open.message, "Expected expression - aborting");
}

INSTANTIATE_TEST_SUITE_P(Locales, ExpressionNames, ::testing::ValuesIn(testlocales), testlocalename);

TEST_F(ExpressionSheet, AMathErrorAnywhereWritesNothing) {
    sheet.setrowcount(130);
    for (int k = 1; k <= 120; ++k)
        sheet.setcell(4, 2 + k, std::to_string(k == 100 ? 0 : k));
    sheet.setcell(namecol, 102, "sample100");
    const Texpressionrun res = run("1/x", 4, 3, 4, 122);
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.message, "Math error (row sample100) - aborting");
    EXPECT_TRUE(res.columns.empty());
    const Texpressionrun syntax = run("x+", 4, 3, 4, 122);
    EXPECT_FALSE(syntax.ok);
    EXPECT_EQ(syntax.message, "Expected expression - aborting");
    EXPECT_TRUE(syntax.columns.empty());
}

// A selection is computed from one parse of the expression; computing it
// with a parse per cell must give the same run: the same values to the bit,
// the same message, and the generators left where a parse per cell leaves
// them. The sheet has missing cells, a column read by name holding "?", an
// empty cell and a text that is no number, and a String column.
TEST_F(ExpressionSheet, OneParseGivesWhatAParsePerCellGives) {
    put(4, 3, {"1", "2.5", "?", "4", "-7", "0,5", "1E-3", "12345.678", "3", "9"});
    put(5, 3, {"10", "?", "30", "40", "50", "60", "70", "80", "90", "100"});
    sheet.setcell(6, typerow, "String");
    put(6, 3, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    put(7, 3, {"-1", "0", "1", "2", "?", "4", "5", "6", "7", "8"});
    sheet.setcell(8, colnamerow, "Depth");
    put(8, 3, {"5", "?", "", "2,5", "1E3", "-3", "7", "8", "9", "10"});
    sheet.setcell(9, colnamerow, "leaf width");
    put(9, 3, {"1", "2", "3", "4", "5", "6", "deep", "8", "9", "10"});
    const char *const expressions[] = {
        "x*2+1", "-x^2", "2^-1*x", "2--x", "x mod 3+l-r", "7 mod x", "(u+d)/2", "sqrt(abs(x))+ln(x+10)",
        "round(x/3)*trunc(x)", "exp(x/10)-sin(x)*cos(j)", "asin(x/100)+atan(x)", "sqr(x-mean)/stdev",
        "integral/sum+i/n+min-max", "%depth*x+%DEPTH", "%\"leaf width\"+x", "%dpeth+x", "%dpeth+%\"no such\"",
        "1/(x-4)", "ln(x)", "x/0", "random*x+normal", "x+random-random", "normal+%\"leaf width\"+random",
        "1,5*x+1E-3", "((((((((((((x))))))))))))", "(((((((((((((x)))))))))))))", "2 x", "x+", "x+!",
        "!", "1E", "sqr(", "foo(x)", "x)", "exp(x*1000)", "(-8)^(1/3)", "0*-x", "x+2147483646",
    };
    auto runon = [&](const char *expr, bool percell, double &u, double &g) {
        setrandseed(2024);
        setrandomseed(-11);
        resetgaussrandom(0);
        sheet.selectcells({4, 3, 7, 12});
        TcolumnsP cols;
        EXPECT_TRUE(getcolumns(sheet, cols, false));
        Texpressionrun res = evaluateexpression(sheet, *cols, expr, percell);
        u = randomfloat();
        g = gaussrandom();
        return res;
    };
    int computed = 0;
    for (const char *locale : testlocales) {
        Testlocale guard(locale);
        for (const char *expr : expressions) {
            SCOPED_TRACE(std::string(locale) + ": " + expr);
            double u1 = 0, g1 = 0, u2 = 0, g2 = 0;
            const Texpressionrun once = runon(expr, false, u1, g1);
            const Texpressionrun each = runon(expr, true, u2, g2);
            EXPECT_EQ(once.ok, each.ok);
            EXPECT_EQ(once.message, each.message);
            EXPECT_EQ(u1, u2) << "RANDOM drawn another number of times";
            EXPECT_EQ(g1, g2) << "NORMAL drawn another number of times";
            ASSERT_EQ(once.columns.size(), each.columns.size());
            for (std::size_t c = 0; c < once.columns.size(); ++c) {
                EXPECT_EQ(once.columns[c].col, each.columns[c].col);
                EXPECT_EQ(once.columns[c].firstrow, each.columns[c].firstrow);
                ASSERT_EQ(once.columns[c].values.size(), each.columns[c].values.size());
                for (std::size_t k = 0; k < once.columns[c].values.size(); ++k)
                    EXPECT_EQ(std::bit_cast<uint64_t>(once.columns[c].values[k]),
                              std::bit_cast<uint64_t>(each.columns[c].values[k]))
                        << "column " << once.columns[c].col << " cell " << k;
            }
            computed += once.ok ? 1 : 0;
        }
    }
    // The table holds runs that compute as well as runs that are refused.
    EXPECT_GT(computed, 20);
    EXPECT_LT(computed, 2 * static_cast<int>(std::size(expressions)));
}

// Columns longer than the blocks the evaluation gathers cells into: missing
// cells on and beside the blocks' edges, neighbours left and right, running
// sums, and a math error deep in the second column (the first cell in the
// order of the cells gives the message), computed once per cell and by the
// parse per cell alike.
TEST_F(ExpressionSheet, LongColumnsGiveWhatAParsePerCellGives) {
    const int rows = 3 * Texprprogram::blockcells + 7;
    sheet.setrowcount(firstdatarow + rows + 2);
    for (int k = 0; k < rows; ++k) {
        const bool gap = k % 97 == 0 || k == Texprprogram::blockcells - 1 || k == Texprprogram::blockcells;
        sheet.setcell(4, firstdatarow + k, gap ? "?" : std::to_string(k % 13 - 6) + ".5");
        sheet.setcell(5, firstdatarow + k, k == 2 * Texprprogram::blockcells + 3 ? "0" : std::to_string(k + 1));
        sheet.setcell(6, firstdatarow + k, k % 5 == 0 ? "?" : std::to_string(k % 7) + ",25");
    }
    sheet.setcell(namecol, firstdatarow + 2 * Texprprogram::blockcells + 3, "deep");
    const char *const expressions[] = {"x*2+1", "-x^2+u*d", "l-r+i/n", "integral/sum", "sqrt(abs(x))+ln(x+10)",
                                       "x mod 3", "1/x", "(x-mean)/stdev+min*max", "ln(x)", "0*-x"};
    for (const char *locale : testlocales) {
        Testlocale guard(locale);
        for (const char *expr : expressions) {
            SCOPED_TRACE(std::string(locale) + ": " + expr);
            const auto runon = [&](bool percell) {
                sheet.selectcells({4, firstdatarow, 6, firstdatarow + rows - 1});
                TcolumnsP cols;
                EXPECT_TRUE(getcolumns(sheet, cols, false));
                return evaluateexpression(sheet, *cols, expr, percell);
            };
            const Texpressionrun once = runon(false), each = runon(true);
            EXPECT_EQ(once.ok, each.ok);
            EXPECT_EQ(once.message, each.message);
            ASSERT_EQ(once.columns.size(), each.columns.size());
            for (std::size_t c = 0; c < once.columns.size(); ++c) {
                ASSERT_EQ(once.columns[c].values.size(), each.columns[c].values.size());
                for (std::size_t k = 0; k < once.columns[c].values.size(); ++k)
                    ASSERT_EQ(std::bit_cast<uint64_t>(once.columns[c].values[k]),
                              std::bit_cast<uint64_t>(each.columns[c].values[k]))
                        << "column " << once.columns[c].col << " cell " << k;
            }
        }
    }
    // The error deep in the second column is the one named.
    sheet.selectcells({4, firstdatarow, 6, firstdatarow + rows - 1});
    TcolumnsP cols;
    ASSERT_TRUE(getcolumns(sheet, cols, false));
    EXPECT_EQ(evaluateexpression(sheet, *cols, "1/x").message, "Math error (row deep) - aborting");
}

TEST_F(ExpressionSheet, ResultsUseTheLocalesDecimalSeparator) {
    Separator comma(',');
    put(4, 3, {"1"});
    EXPECT_EQ(column(run("x/4", 4, 3, 4, 3), 4), (Tstrs{"0,25"}));
    EXPECT_EQ(column(run("x*1,5", 4, 3, 4, 3), 4), (Tstrs{"1,5"}));
}

} // namespace
