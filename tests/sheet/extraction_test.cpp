/*
 * Checks how a sheet's selected cells become the records the analyses work on: a number matrix
 * from getarray, and columns of separate lengths from getcolumns. Most tests lay out a small sheet
 * with Testsheet, read the selection under a Tdialogrecorder, then compare the record and the
 * error dialogs with literal expectations. Sheet positions count from 0 and the data area starts
 * at grid column 4 and row 3, whereas number vectors in the records start at index 1; small
 * helpers bridge the two. Tables of cases feed the same sheet to a whole read and a numbers-only
 * read, so the two must refuse alike. Later tests cover nucleotide letters, gaps, splitting by
 * group, x-y pairs and numbers that read two ways under a grouping locale.
 */
#include "sheet/extraction.h"

#include <gtest/gtest.h>

#include "support/separator.h"
#include "support/testlocale.h"

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "sheet/xypairs.h"

namespace {

// Missing cells are compared with plain equality throughout, so this has to be an ordinary number
// that equals itself, not a NaN.
constexpr double M = MISSING;

// One data column of a test sheet: its type (row 1), name (row 2) and cells
// from the first data row down.
struct Col {
    std::string type = "-";
    // Left empty, the column keeps the letter the sheet gave it, so the third column is reported
    // as "C" in messages.
    std::string name;
    // May be shorter than in the neighbouring columns; the rows below the last entry are simply
    // never written.
    std::vector<std::string> cells;
};

// A sheet laid out as the program lays it out: the attributes in columns 0-3
// and rows 0-2, data from column 4 and row 3. Every row starts as colour
// "Black", symbol "Dot" and name "1", "2", ...; every column as type "-" and
// name "A", "B", ... The whole data area is selected.
class Testsheet {
  public:
    // The counts given are data columns and rows; the attribute columns and rows are added on top,
    // so Testsheet(1, 20000) has 5 columns and 20003 rows.
    Testsheet(int datacols, int datarows) {
        sheet.setcolcount(firstdatacol + datacols);
        sheet.setrowcount(firstdatarow + datarows);
        for (int r = firstdatarow; r < sheet.rowcount(); ++r) {
            sheet.setcell(colorcol, r, "Black");
            sheet.setcell(symbolcol, r, "Dot");
            // Names count from 1 while grid rows count from 0 and start at 3, so grid row 3 is "1"
            // and grid row 5 is "3". Error messages quote this name, not the grid row.
            sheet.setcell(namecol, r, std::to_string(r - firstdatarow + 1));
        }
        for (int c = firstdatacol; c < sheet.colcount(); ++c) {
            sheet.setcell(c, typerow, "-");
            // The letter follows the position in the data area: grid column 4 gives 'A' + 4 - 4 =
            // "A", grid column 6 gives "C".
            sheet.setcell(c, colnamerow, std::string(1, static_cast<char>('A' + c - firstdatacol)));
        }
        selectall();
    }

    // Data columns from grid column 4 on, one extra empty column after them
    // and two extra empty rows below, so nothing depends on the sheet's edge.
    explicit Testsheet(const std::vector<Col> &cols) : Testsheet(static_cast<int>(cols.size()) + 1, longest(cols) + 2) {
        // The delegated constructor has already filled in the default attributes, so this loop
        // only lays the case's own values over them.
        for (std::size_t k = 0; k < cols.size(); ++k) {
            const int c = firstdatacol + static_cast<int>(k);
            // The type is written even when it is the default "-", whereas an empty name is
            // skipped below so that the letter survives.
            sheet.setcell(c, typerow, cols[k].type);
            if (!cols[k].name.empty())
                sheet.setcell(c, colnamerow, cols[k].name);
            // Empty texts are written too; a case uses "" to leave a hole above or between filled
            // cells.
            for (std::size_t i = 0; i < cols[k].cells.size(); ++i)
                sheet.setcell(c, firstdatarow + static_cast<int>(i), cols[k].cells[i]);
        }
        selectall();
    }

    // Both corners belong to the selection, hence the -1 on the counts. The attribute cells stay
    // outside. A test wanting another selection sets it on the sheet after construction, as both
    // constructors end here.
    void selectall() { sheet.selectcells({firstdatacol, firstdatarow, sheet.colcount() - 1, sheet.rowcount() - 1}); }
    // Data row i (1-based) is grid row 2 + i.
    void rowname(int i, const std::string &name) { sheet.setcell(namecol, firstdatarow + i - 1, name); }

    Tsheet sheet;

  private:
    // Sets the height of the sheet by its longest column. A list of empty columns gives 0, and the
    // constructor's two spare rows then still leave a data area to select.
    static int longest(const std::vector<Col> &cols) {
        std::size_t n = 0;
        for (const auto &c : cols)
            n = std::max(n, c.cells.size());
        return static_cast<int>(n);
    }
};

// Grid column of data column k (0 = "A").
constexpr int gcol(int k) { return firstdatacol + k; }
// Grid row of data row i (1 = the first).
constexpr int grow(int i) { return firstdatarow + i - 1; }

// Reads one column of the matrix, whose rows and columns both count from 1; j is the number among
// the data columns, not a grid column. The result counts from 0 and has numrows entries.
std::vector<double> matrixcolumn(const Tmyarray &a, int j) {
    std::vector<double> v;
    for (int i = 1; i <= a.numrows; ++i)
        v.push_back(a.arr[i][j]);
    return v;
}

// Drops the unused slot 0 so that a column can be compared with a plain list. A text column has a
// vector of length 0 without that slot, and stepping past it would run beyond the end, hence the
// test of the length.
std::vector<double> values(const Tcolumn &c) {
    return std::vector<double>(c.vec.begin() + (c.vec.length() > 0 ? 1 : 0), c.vec.end());
}

// The same trimming for group numbers and column numbers; a vector of length 0 gives an empty
// list.
std::vector<int> nums(const TarrayI &v) { return std::vector<int>(v.begin() + (v.length() > 0 ? 1 : 0), v.end()); }

// ---------------------------------------------------------------- helpers

TEST(Validsymbol, ExactNamesOnly) {
    // Runs through the whole table, so a name added to it is covered without touching this test.
    for (const char *name : symbolnames)
        EXPECT_EQ(validsymbol(name), name);
    // Near misses fall back to "Dot": wrong case, a leading blank, swapped words and a number past
    // the last image. Matching is therefore exact, with no trimming beforehand.
    for (const char *text : {"", "dot", "star", "Image 9", "Fill Square", " Dot", "Wombat"})
        EXPECT_EQ(validsymbol(text), "Dot") << text;
    // Pins three positions as well as the names, so reordering the table or inserting an entry
    // ahead of them is noticed.
    EXPECT_STREQ(symbolnames[0], "Dot");
    EXPECT_STREQ(symbolnames[15], "Fill diamond");
    EXPECT_STREQ(symbolnames[23], "Image 8");
}

TEST(Changecommas, NormalisesUnderBothSeparators) {
    // The expectations show the order of effects: blanks at the ends go, both marks become the
    // current separator and letters become capitals. Both marks change, so "1,000.5" turns into
    // "1.000.5" and is no longer a number. A text that is just one of A, C, G, T, U becomes its
    // digit, while "AT" stays text.
    struct {
        const char *text;
        const char *dot;
        const char *comma;
    } const cases[] = {
        {" 2,5 ", "2.5", "2,5"},
        {"1.5", "1.5", "1,5"},
        {"\t-3,25e-2\r\n", "-3.25E-2", "-3,25E-2"},
        {"1,000.5", "1.000.5", "1,000,5"},
        {"abc", "ABC", "ABC"},
        {"a", "1", "1"},
        {" t ", "2", "2"},
        {"C", "3", "3"},
        {"g", "4", "4"},
        {"u", "2", "2"},
        {"AT", "AT", "AT"},
        {"?", "?", "?"},
        {"  ", "", ""},
        {"", "", ""},
        {"x y", "X Y", "X Y"},
    };
    for (char sep : {'.', ','}) {
        // Has to live through the whole inner loop: changecommas takes no separator argument, and
        // the expected text is picked by the same sep.
        Separator s(sep);
        for (const auto &c : cases) {
            std::string t = c.text;
            changecommas(t);
            EXPECT_EQ(t, sep == '.' ? c.dot : c.comma) << '"' << c.text << "\" with separator " << sep;
        }
    }
}

TEST(Rowcolorof, NamesHexAndBlackOtherwise) {
    EXPECT_EQ(rowcolorof("Red"), 0xFFFF0000u);
    EXPECT_EQ(rowcolorof("green"), 0xFF008000u);
    // Eight hex digits carry the alpha first, so 0x80 survives; the named colours come out opaque
    // with alpha 0xFF.
    EXPECT_EQ(rowcolorof("#80112233"), 0x80112233u);
    // An empty or unknown colour is opaque black and not an error, which the row attribute tests
    // further down rely on.
    EXPECT_EQ(rowcolorof(""), 0xFF000000u);
    EXPECT_EQ(rowcolorof("no colour"), 0xFF000000u);
}

TEST(Boundselected, BoxOfNonEmptySelectedCells) {
    // Column A is filled in data rows 2 and 3, B is empty and C is filled in row 4 only.
    Testsheet t({{"-", "", {"", "1", "2"}}, {"-", "", {}}, {"String", "", {"", "", "", "x"}}});
    int top = 0, bot = 0, left = 0, right = 0;
    // The result counts columns holding something, not cells: three cells are filled, but in two
    // columns, A and C. The empty column B lies inside the box without being counted.
    EXPECT_EQ(boundselected(t.sheet, top, bot, left, right), 2);
    EXPECT_EQ(top, grow(2));
    EXPECT_EQ(bot, grow(4));
    EXPECT_EQ(left, gcol(0));
    EXPECT_EQ(right, gcol(2));

    // A selection of empty cells, one of attribute cells only, none at all.
    const TgridRect empties[] = {{gcol(1), grow(1), gcol(1), grow(4)},
                                 {0, 0, firstdatacol - 1, t.sheet.rowcount() - 1},
                                 {0, 0, -1, -1}};
    // The four variables still hold the box found above, so these checks also show that a call
    // resets them instead of widening an old box.
    for (const auto &r : empties) {
        t.sheet.selectcells(r);
        EXPECT_EQ(boundselected(t.sheet, top, bot, left, right), 0);
        // With no cell found, the bounds keep the extreme values of an empty box, top below
        // bottom. A caller must look at the returned count before using them as positions.
        EXPECT_EQ(top, INT_MAX);
        EXPECT_EQ(left, INT_MAX);
        EXPECT_EQ(bot, -INT_MAX);
        EXPECT_EQ(right, -INT_MAX);
    }

    // Picked columns: only those count, whatever lies between them.
    t.sheet.selectcolumns({gcol(1), gcol(2)});
    // B is picked but empty, so the box is the single cell "x" of column C in data row 4. Column
    // A's filled rows 2 and 3 no longer pull the top upwards.
    EXPECT_EQ(boundselected(t.sheet, top, bot, left, right), 1);
    EXPECT_EQ(top, grow(4));
    EXPECT_EQ(left, gcol(2));
}

// ---------------------------------------------------------------- getarray

struct Messagecase {
    // Shown as the trace of a failing case, since the loops run many cases through the same
    // assertions.
    const char *what;
    std::vector<Col> cols;
    bool flag; // acceptempty for getarray, silent for getcolumns
    std::vector<std::string> errors; // exactly these dialogs; none means success
};

// The columns have equal cells and no name of their own, so they are called "A", "B" and so on by
// position.
std::vector<Col> groups(int n, std::vector<std::string> cells) {
    std::vector<Col> cols;
    for (int g = 0; g < n; ++g)
        cols.push_back({"Group", "", cells});
    return cols;
}

// Appends on the right, which fixes the letter seen in messages: after seven group columns the
// extra one is "H". The list is taken by value, so the caller's own is left alone.
std::vector<Col> with(std::vector<Col> cols, const Col &extra) {
    cols.push_back(extra);
    return cols;
}

// Together the rows fix the order of the checks in getarray: an empty selection first, then an
// invalid text, then the lack of numbers, and the limit of six group columns last. Seven group
// columns beside only "?" are thus reported as missing data. The flag lifts the demand for
// numbers, but not the demand that something be selected.
const Messagecase arraycases[] = {
    {"nothing in the selection", {{"-", "", {}}}, false, {"No data selected"}},
    {"nothing, even when empty data are accepted", {{"-", "", {}}}, true, {"No data selected"}},
    {"a cell of blanks is selected data, but no number", {{"-", "", {"   "}}}, false, {"No valid data in array"}},
    {"text in a data column", {{"-", "", {"1", "2", "abc"}}}, false, {"Invalid value \"abc\" in row 3 column A"}},
    {"first invalid cell by columns, then rows",
     {{"-", "", {"1", "2", "x"}}, {"-", "", {"y", "1"}}},
     false,
     {"Invalid value \"x\" in row 3 column A"}},
    {"invalid value comes before no valid data", {{"-", "", {"?", " bad "}}}, false, {"Invalid value \"bad\" in row 2 column A"}},
    {"only question marks", {{"-", "", {"?", "?"}}, {"-", "", {"?"}}}, false, {"No valid data in array"}},
    {"only question marks, accepted", {{"-", "", {"?", "?"}}}, true, {}},
    {"only group columns", groups(2, {"a", "b"}), false, {"No valid data in array"}},
    {"texts of String and Group columns are not numbers",
     {{"String", "", {"hello"}}, {"Group", "", {"x"}}, {"-", "", {"1"}}},
     false,
     {}},
    {"six group columns", with(groups(6, {"a", "b"}), {"-", "", {"1", "2"}}), false, {}},
    {"seven group columns", with(groups(7, {"a", "b"}), {"-", "", {"1", "2"}}), false, {"Maximum six group columns allowed"}},
    {"seven group columns without numbers", with(groups(7, {"a", "b"}), {"-", "", {"?", "?"}}), false,
     {"No valid data in array"}},
    {"seven group columns with an invalid value", with(groups(7, {"a", "b"}), {"-", "", {"1", "q"}}), false,
     {"Invalid value \"q\" in row 2 column H"}},
};

// A refusal shows exactly one dialog and leaves the pointer null; a success shows none. The
// comparison is with the complete list of errors, so a second message would fail too.
TEST(Getarray, MessagesAndTheirOrder) {
    for (const auto &c : arraycases) {
        SCOPED_TRACE(c.what);
        Testsheet t(c.cols);
        // Created before the read, since it can report only the dialogs raised while it exists.
        Tdialogrecorder rec;
        TmyarrayP a;
        EXPECT_EQ(getarray(t.sheet, a, c.flag), c.errors.empty());
        EXPECT_EQ(rec.errors(), c.errors);
        EXPECT_EQ(a != nullptr, c.errors.empty());
    }
}

// Read for a command that only writes numbers back: every refusal as in the
// whole read, the same numbers and columns, nothing kept for each row.
TEST(Getarray, NumbersOnlyRefusesAsTheWholeReadAndHoldsTheSameNumbers) {
    // Runs the same table as the whole read, so a check added to one mode and not to the other
    // shows up here.
    for (const auto &c : arraycases) {
        SCOPED_TRACE(c.what);
        Testsheet t(c.cols);
        Tdialogrecorder rec;
        TmyarrayP a;
        EXPECT_EQ(getarray(t.sheet, a, c.flag, Tarrayparts::numbers), c.errors.empty());
        EXPECT_EQ(rec.errors(), c.errors);
    }
    // Mixes the three kinds of column on purpose: groups and texts must be skipped in the same way
    // in both modes, and the numbers contain an empty cell, a "?" and a decimal comma.
    Testsheet t({{"Group", "G1", {"x", "y", "x"}},
                 {"-", "Length", {"1", "", "2.5"}},
                 {"String", "", {"p", "q", "r"}},
                 {"Group", "G2", {"p", "?", "p"}},
                 {"Ordinal", "", {"?", "4", "1,5"}}});
    t.rowname(2, "Tree 7");
    TmyarrayP whole, numbers;
    // Both records come from the same unchanged sheet; the whole read serves as the reference for
    // the other.
    ASSERT_TRUE(getarray(t.sheet, whole, false));
    ASSERT_TRUE(getarray(t.sheet, numbers, false, Tarrayparts::numbers));
    EXPECT_EQ(numbers->firstrow, whole->firstrow);
    EXPECT_EQ(numbers->firstcol, whole->firstcol);
    EXPECT_EQ(numbers->numrows, whole->numrows);
    // Of five columns two are groups and one is text, leaving "Length" and the unnamed fifth. It
    // is asserted because the loop below indexes both matrices up to 2.
    ASSERT_EQ(numbers->numcolumns, 2);
    for (int j = 1; j <= 2; ++j)
        EXPECT_EQ(matrixcolumn(*numbers, j), matrixcolumn(*whole, j));
    EXPECT_EQ(matrixcolumn(*numbers, 1), (std::vector<double>{1, M, 2.5}));
    // Grid columns 5 and 8: the numbers kept are positions in the sheet, which is what writing
    // results back needs, not positions in the matrix.
    EXPECT_EQ(nums(numbers->datacolnums), (std::vector<int>{gcol(1), gcol(4)}));
    EXPECT_EQ(numbers->colnames, (Tstrings{"Length", "E"}));
    EXPECT_EQ(numbers->datatypes, whole->datatypes);
    // The group columns are still counted and named in this mode; what is left out is the group
    // number of each row, checked below.
    EXPECT_EQ(numbers->numgroups, 2);
    EXPECT_EQ(numbers->group1name, "G1");
    EXPECT_EQ(numbers->group2name, "G2");
    EXPECT_TRUE(numbers->rownames.empty());
    EXPECT_TRUE(numbers->rowsymbols.empty());
    // Length 0 means that even the unused slot 0 is absent, so code given such a record must not
    // index the row vectors at all.
    EXPECT_EQ(numbers->rowcolors.length(), 0);
    EXPECT_EQ(numbers->group1nums.length(), 0);
}

TEST(Getarray, InvalidValueNamesRowAndColumn) {
    Testsheet t({{"-", "Length", {"1", "abc"}}});
    // Replaces the default name "2", so the message can be seen to quote the attribute cell and
    // not a counted row number.
    t.rowname(2, "Tree 7");
    Tdialogrecorder rec;
    TmyarrayP a;
    EXPECT_FALSE(getarray(t.sheet, a, false));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Invalid value \"abc\" in row Tree 7 column Length"});
}

TEST(Getarray, ALargeSelectionIsReadWholeAndReportsTheFirstInvalidTextInReadingOrder) {
    // Large enough to be read in several blocks of rows on several threads.
    const int cols = 30, rows = 7000;
    // Rows and columns are given directly here; the other constructor would need a list of 210000
    // texts.
    Testsheet t(cols, rows);
    // The multiplier 31 exceeds the largest column index 29, so no two numbers in the sheet are
    // equal and a block stored in the wrong place cannot pass unnoticed. The eighth column is "?"
    // for its first 6000 rows, a long run without numbers.
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < rows; ++i)
            t.sheet.setcell(firstdatacol + j, firstdatarow + i, j == 7 && i < 6000 ? "?" : std::to_string(i * 31 + j));
    {
        Tdialogrecorder rec;
        TmyarrayP a;
        ASSERT_TRUE(getarray(t.sheet, a, false));
        EXPECT_TRUE(rec.errors().empty());
        ASSERT_EQ(a->numrows, rows);
        // The matrix counts from 1 and the fill loop from 0, so column 8 here is j == 7 there. For
        // example arr[2][3] must be 1 * 31 + 2 = 33.
        for (int j = 1; j <= cols; ++j)
            for (int i = 1; i <= rows; ++i)
                ASSERT_EQ(a->arr[i][j], j == 8 && i <= 6000 ? M : (i - 1) * 31 + j - 1) << i << "," << j;
    }
    // Column C's bad text lies further down than column E's, yet comes first
    // column by column.
    t.sheet.setcell(firstdatacol + 4, firstdatarow + 5, "e5");
    // The offset counts from 0, so this is the row named "6501". The other bad text stands in data
    // row 6 of column E, and a scan row by row would have met it first.
    t.sheet.setcell(firstdatacol + 2, firstdatarow + 6500, "c6500");
    Tdialogrecorder rec;
    TmyarrayP a;
    // One message is expected although there are two bad texts, and it must not depend on which
    // block finishes first.
    EXPECT_FALSE(getarray(t.sheet, a, false));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Invalid value \"c6500\" in row 6501 column C"});
}

TEST(Getarray, RowAttributesOfALargeSelectionComeFromTheirOwnRows) {
    // Rows enough for the attributes to be read in several blocks, with a
    // name, symbol and colour that differ from block to block and row to row.
    const int rows = 20000;
    Testsheet t(1, rows);
    // The symbol changes with each row and the colour after three, so the pair repeats only after
    // 12 rows. Row i = 7 has symbol 7 % 4 = 3, "Image 3", and colour (7 / 3) % 4 = 2, "no colour".
    // A mix-up of rows or blocks therefore shows in at least one attribute.
    const char *const symbols[] = {"", "Star", "star", "Image 3"};
    const char *const colours[] = {"", "Red", "no colour", "#80112233"};
    // The expected results of the texts above, index by index: the empty and the unknown colour
    // are both black, and "star" fails on its small letter and becomes "Dot".
    const TAlphaColor colourvalues[] = {0xFF000000, 0xFFFF0000, 0xFF000000, 0x80112233};
    const char *const symbolvalues[] = {"Dot", "Star", "Dot", "Image 3"};
    for (int i = 0; i < rows; ++i) {
        t.sheet.setcell(firstdatacol, firstdatarow + i, std::to_string(i));
        t.sheet.setcell(namecol, firstdatarow + i, "n" + std::to_string(i));
        t.sheet.setcell(symbolcol, firstdatarow + i, symbols[i % 4]);
        t.sheet.setcell(colorcol, firstdatarow + i, colours[(i / 3) % 4]);
    }
    TmyarrayP a;
    ASSERT_TRUE(getarray(t.sheet, a, false));
    ASSERT_EQ(a->numrows, rows);
    ASSERT_EQ(a->rownames.size(), static_cast<std::size_t>(rows));
    ASSERT_EQ(a->rowsymbols.size(), static_cast<std::size_t>(rows));
    // Colours have an unused slot 0, names and symbols do not. The loop below therefore reads
    // rowcolors at i + 1 but the other two at i.
    ASSERT_EQ(a->rowcolors.length(), rows + 1);
    for (int i = 0; i < rows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        ASSERT_EQ(a->rownames[k], "n" + std::to_string(i)) << i;
        ASSERT_EQ(a->rowsymbols[k], symbolvalues[i % 4]) << i;
        ASSERT_EQ(a->rowcolors[i + 1], colourvalues[(i / 3) % 4]) << i;
    }
}

TEST(Getarray, CellTextsBecomeNumbersInBothLocales) {
    for (char sep : {'.', ','}) {
        SCOPED_TRACE(sep);
        Separator s(sep);
        // One cell for each way to a number: plain, decimal comma with blanks, "?", empty,
        // nucleotide letter and exponent. The expected numbers are the same under both separators.
        Testsheet t({{"-", "", {"1", " 2,5 ", "?", "", "a", "2.5E1"}}});
        Tdialogrecorder rec;
        TmyarrayP a;
        ASSERT_TRUE(getarray(t.sheet, a, false));
        EXPECT_TRUE(rec.errors().empty());
        EXPECT_EQ(a->numrows, 6);
        EXPECT_EQ(a->numcolumns, 1);
        EXPECT_EQ(matrixcolumn(*a, 1), (std::vector<double>{1, 2.5, M, M, 1, 25}));
        // Six rows plus the unused row 0, and one data column plus the unused column 0.
        EXPECT_EQ(a->arr.length(), 7);
        EXPECT_EQ(a->arr.rowlength(), 2);
        // Row 0 and column 0 hold zeros, so they can be told from data only by index, not by a
        // missing code.
        EXPECT_EQ(a->arr[0][0], 0.0);
        EXPECT_EQ(a->arr[1][0], 0.0);
    }
}

TEST(Getarray, GroupColumnCaseInsensitiveFirstSpellingKept) {
    // "b" opens group 1, "a" group 2, "B" joins group 1, "?" belongs to no group, and the empty
    // cell opens group 3 with an empty name.
    Testsheet t({{"Group", "Site", {"b", "a", "B", "?", ""}}, {"-", "", {"1", "2", "3", "4", "5"}}});
    TmyarrayP a;
    ASSERT_TRUE(getarray(t.sheet, a, false));
    EXPECT_EQ(a->numgroups, 1);
    EXPECT_EQ(a->group1name, "Site");
    // Names count from 0 and are kept in order of appearance, not sorted; group number g has its
    // name at index g - 1.
    EXPECT_EQ(a->group1names, (Tstrings{"b", "a", ""}));
    EXPECT_EQ(nums(a->group1nums), (std::vector<int>{1, 2, 1, MISSING_INT, 3}));
    EXPECT_EQ(a->numgroups1, 3);
    // With only one group column, the second grouping is a single group "All" holding the five
    // rows, so code looping over two groupings needs no special case. Its column name stays empty.
    EXPECT_EQ(a->group2names, Tstrings{"All"});
    EXPECT_EQ(nums(a->group2nums), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(a->numgroups2, 1);
    EXPECT_EQ(a->group2name, "");
    EXPECT_EQ(a->numcolumns, 1);
    EXPECT_EQ(a->datacolnums[1], gcol(1));
    // The left edge of the box and not the first data column: the group column counts here, while
    // datacolnums starts one further right.
    EXPECT_EQ(a->firstcol, gcol(0));
}

// Letter case beyond ASCII: "Ä" and "ä" are one group, "A" another.
TEST(Getarray, GroupNamesCompareWithoutCaseInEveryAlphabet) {
    Testsheet t({{"Group", "Site", {"Ärger", "ärger", "A", "ÄRGER", "Жук", "жук", "Straße", "STRASSE"}},
                 {"-", "", {"1", "2", "3", "4", "5", "6", "7", "8"}}});
    TmyarrayP a;
    ASSERT_TRUE(getarray(t.sheet, a, false));
    // Case is folded letter by letter: "ÄRGER" joins "Ärger" and "жук" joins "Жук", but "ß" does
    // not expand to "SS", so "Straße" and "STRASSE" remain two groups.
    EXPECT_EQ(a->group1names, (Tstrings{"Ärger", "A", "Жук", "Straße", "STRASSE"}));
    EXPECT_EQ(nums(a->group1nums), (std::vector<int>{1, 1, 2, 1, 3, 3, 4, 5}));
    freearray(a);
}

TEST(Getarray, NoGroupColumnGivesAllInGroupsOneAndTwo) {
    Testsheet t({{"-", "", {"1", "2", "3"}}});
    TmyarrayP a;
    ASSERT_TRUE(getarray(t.sheet, a, false));
    EXPECT_EQ(a->numgroups, 0);
    // The first two groupings exist even without a group column, as one group "All" with number 1
    // for the rows.
    for (int g = 1; g <= 2; ++g) {
        EXPECT_EQ(a->groupnames(g), Tstrings{"All"});
        EXPECT_EQ(nums(a->groupnums(g)), (std::vector<int>{1, 1, 1}));
        EXPECT_EQ(a->numgroupsof(g), 1);
    }
    // Groupings 3 to 6 get no such default: no names, a count of 0 and the number 0 in the rows.
    // That 0 is distinct from MISSING_INT, which marks a "?" in a real group column.
    for (int g = 3; g <= 6; ++g) {
        EXPECT_EQ(a->numgroupsof(g), 0);
        EXPECT_TRUE(a->groupnames(g).empty());
        EXPECT_EQ(nums(a->groupnums(g)), (std::vector<int>{0, 0, 0}));
    }
}

TEST(Getarray, GroupColumnsNumberedLeftToRight) {
    Testsheet t({{"Group", "G1", {"x", "y"}},
                 {"-", "", {"1", "2"}},
                 {"Group", "G2", {"p", "p"}},
                 {"Group", "G3", {"?", "m"}}});
    TmyarrayP a;
    ASSERT_TRUE(getarray(t.sheet, a, false));
    // The numbering skips the data column in between: grid columns 4, 6 and 7 become groupings 1,
    // 2 and 3.
    EXPECT_EQ(a->numgroups, 3);
    EXPECT_EQ(a->group2name, "G2");
    EXPECT_EQ(a->group2names, Tstrings{"p"});
    EXPECT_EQ(a->group3name, "G3");
    // The "?" takes no number, so "m" in the second row is still group 1.
    EXPECT_EQ(nums(a->group3nums), (std::vector<int>{MISSING_INT, 1}));
    EXPECT_EQ(a->numgroups4, 0);
}

TEST(Getarray, StringColumnsAreLeftOut) {
    struct {
        const char *what;
        std::vector<Col> cols;
        std::vector<int> datacolnums;
        int firstcol;
    } const cases[] = {
        {"between two data columns",
         {{"-", "", {"1", "2"}}, {"String", "", {"p", "q"}}, {"-", "", {"3", "4"}}},
         {gcol(0), gcol(2)},
         gcol(0)},
        {"leftmost", {{"String", "", {"p", "q"}}, {"-", "", {"3", "4"}}}, {gcol(1)}, gcol(0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Testsheet t(c.cols);
        TmyarrayP a;
        ASSERT_TRUE(getarray(t.sheet, a, false));
        EXPECT_EQ(a->numcolumns, static_cast<int>(c.datacolnums.size()));
        EXPECT_EQ(nums(a->datacolnums), c.datacolnums);
        // In the second case the String column is not read as numbers but still forms the left
        // edge of the box.
        EXPECT_EQ(a->firstcol, c.firstcol);
        // The last data column is compared because it is {3, 4} in both cases, once as column 2
        // and once as column 1.
        EXPECT_EQ(matrixcolumn(*a, a->numcolumns), (std::vector<double>{3, 4}));
    }
}

TEST(Getarray, OnlyMissingAcceptedGivesMissingEverywhere) {
    // Needs the flag: without it the same cells would be refused with "No valid data in array".
    // The empty cell and the "?" end up as the same missing value.
    Testsheet t({{"-", "", {"?", "?"}}, {"-", "", {"", "?"}}});
    TmyarrayP a;
    ASSERT_TRUE(getarray(t.sheet, a, true));
    EXPECT_EQ(matrixcolumn(*a, 1), (std::vector<double>{M, M}));
    EXPECT_EQ(matrixcolumn(*a, 2), (std::vector<double>{M, M}));
}

TEST(Getarray, RowAttributesColumnAttributesAndBox) {
    // Data row 1 is empty in both columns, so the box runs from row 2 to row 5. Its top comes from
    // "Length" and its bottom from the second column.
    Testsheet t({{"Ordinal", "Length", {"", "1", "2", "3"}}, {"Binary", "", {"", "", "1", "0", "1"}}});
    t.sheet.setcell(colorcol, grow(2), "Red");
    t.sheet.setcell(colorcol, grow(3), "");
    t.sheet.setcell(colorcol, grow(4), "no colour");
    t.sheet.setcell(colorcol, grow(5), "#80112233");
    t.sheet.setcell(symbolcol, grow(2), "Star");
    t.sheet.setcell(symbolcol, grow(3), "star");
    t.sheet.setcell(symbolcol, grow(4), "Wombat");
    t.sheet.setcell(symbolcol, grow(5), "Image 3");
    t.rowname(3, "Tree 7");
    // The selection reaches into the attribute cells and beyond the sheet:
    // only data cells count.
    t.sheet.selectcells({0, 0, 1000, 1000});
    TmyarrayP a;
    ASSERT_TRUE(getarray(t.sheet, a, false));
    EXPECT_EQ(a->firstrow, grow(2));
    EXPECT_EQ(a->numrows, 4);
    EXPECT_EQ(a->firstcol, gcol(0));
    // The names come from the sheet rows inside the box, so the list begins with "2" and not with
    // "1".
    EXPECT_EQ(a->rownames, (Tstrings{"2", "Tree 7", "4", "5"}));
    EXPECT_EQ(a->rowsymbols, (Tstrings{"Star", "Dot", "Dot", "Image 3"}));
    // Starts at 1 to pass over the unused slot 0.
    EXPECT_EQ(std::vector<TAlphaColor>(a->rowcolors.begin() + 1, a->rowcolors.end()),
              (std::vector<TAlphaColor>{0xFFFF0000, 0xFF000000, 0xFF000000, 0x80112233}));
    EXPECT_EQ(a->colnames, (Tstrings{"Length", "B"}));
    EXPECT_EQ(a->datatypes, (Tstrings{"Ordinal", "Binary"}));
    // Read over the common box of four rows: "Length" ends one row earlier and is filled up with a
    // missing value at the bottom, the other column with one at the top.
    EXPECT_EQ(matrixcolumn(*a, 1), (std::vector<double>{1, 2, 3, M}));
    EXPECT_EQ(matrixcolumn(*a, 2), (std::vector<double>{M, 1, 0, 1}));
}

TEST(Getarray, SelectionRectangleLimitsRowsAndColumns) {
    Testsheet t({{"-", "", {"1", "2", "3", "4"}}, {"-", "", {"5", "6", "7", "8"}}, {"-", "", {"x", "x", "x", "x"}}});
    // Leaves out column C, whose texts would otherwise be refused, and cuts the first and last
    // filled rows off column B.
    t.sheet.selectcells({gcol(1), grow(2), gcol(1), grow(3)});
    TmyarrayP a;
    ASSERT_TRUE(getarray(t.sheet, a, false));
    EXPECT_EQ(a->numcolumns, 1);
    EXPECT_EQ(a->firstrow, grow(2));
    EXPECT_EQ(matrixcolumn(*a, 1), (std::vector<double>{6, 7}));
    // The same rectangle dragged the other way round.
    t.sheet.selectcells({gcol(1), grow(3), gcol(1), grow(2)});
    // Reads into a pointer that already holds a record; the new record takes its place without a
    // freearray in between.
    ASSERT_TRUE(getarray(t.sheet, a, false));
    EXPECT_EQ(matrixcolumn(*a, 1), (std::vector<double>{6, 7}));
}

TEST(Getarray, PickedColumnsOnly) {
    // Column B, not picked, is longer and holds text: it must neither be read
    // nor stretch the rows of the record.
    Testsheet t({{"-", "", {"1", "2"}}, {"-", "", {"x", "x", "x", "x"}}, {"-", "", {"3", "4"}}});
    // Whole columns are picked, so the rows come from the content of the picked ones: two rows
    // from A and C, not the four of B.
    t.sheet.selectcolumns({gcol(0), gcol(2)});
    Tdialogrecorder rec;
    TmyarrayP a;
    ASSERT_TRUE(getarray(t.sheet, a, false));
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(a->numrows, 2);
    // The matrix columns are adjacent although the grid columns 4 and 6 are not; datacolnums keeps
    // the link.
    EXPECT_EQ(nums(a->datacolnums), (std::vector<int>{gcol(0), gcol(2)}));
    EXPECT_EQ(matrixcolumn(*a, 2), (std::vector<double>{3, 4}));
}

TEST(Freearray, ReleasesAndToleratesNull) {
    Testsheet t({{"-", "", {"1"}}});
    TmyarrayP a;
    // Called on a pointer that was never filled. Since the pointer itself is set to null, freeing
    // twice through the same variable is harmless.
    freearray(a);
    EXPECT_EQ(a, nullptr);
    ASSERT_TRUE(getarray(t.sheet, a, false));
    freearray(a);
    EXPECT_EQ(a, nullptr);
}

// ---------------------------------------------------------------- getcolumns

const Messagecase columncases[] = {
    {"nothing in the selection", {{"-", "", {}}}, false, {"No data columns selected"}},
    {"text in a numeric column", {{"-", "", {"1", "zz"}}}, false, {"Invalid value \"zz\" in row 2 column A"}},
    {"text in a numeric column, silent", {{"-", "", {"1", "zz"}}}, true, {}},
    {"question marks only", {{"-", "", {"?", "?"}}}, false, {"No valid data in column A"}},
    {"question marks only, silent", {{"-", "", {"?", "?"}}}, true, {"No valid data in column A"}},
    {"texts only, silent: taken as texts", {{"-", "", {"p", "q"}}}, true, {}},
    {"left column first: its empty data", {{"-", "", {"?"}}, {"-", "", {"x"}}}, false, {"No valid data in column A"}},
    {"left column first: its invalid value",
     {{"-", "", {"1", "2", "x"}}, {"-", "", {"?"}}},
     false,
     {"Invalid value \"x\" in row 3 column A"}},
    {"a String column needs no numbers", {{"String", "", {"p", "q"}}}, false, {}},
    {"two group columns", with(groups(2, {"a"}), {"-", "", {"1"}}), false, {}},
    {"three group columns", with(groups(3, {"a"}), {"-", "", {"1"}}), false, {"Maximum two group columns allowed"}},
    {"a column's fault before the group columns", with(groups(3, {"a"}), {"-", "", {"?"}}), false,
     {"No valid data in column D"}},
};

// The columns are judged one at a time from the left, each for invalid texts and then for lack of
// numbers, so a left column of "?" is reported before a bad text further right. Too many group
// columns, here more than two, come last. The silent flag drops the message for invalid texts, but
// a column of only "?" is still refused.
TEST(Getcolumns, MessagesAndTheirOrder) {
    for (const auto &c : columncases) {
        SCOPED_TRACE(c.what);
        Testsheet t(c.cols);
        Tdialogrecorder rec;
        TcolumnsP cs;
        EXPECT_EQ(getcolumns(t.sheet, cs, c.flag), c.errors.empty());
        EXPECT_EQ(rec.errors(), c.errors);
        EXPECT_EQ(cs != nullptr, c.errors.empty());
    }
}

// Read for the expression window, which writes numbers back and reads no
// row's name, symbol, colour or group: every refusal as in the whole read,
// the same columns, nothing kept for each row.
TEST(Getcolumns, NumbersOnlyRefusesAsTheWholeReadAndHoldsTheSameColumns) {
    // Shares the table with the test above for the same reason as with getarray: the two modes
    // must not drift apart in what they refuse.
    for (const auto &c : columncases) {
        SCOPED_TRACE(c.what);
        Testsheet t(c.cols);
        Tdialogrecorder rec;
        TcolumnsP cs;
        EXPECT_EQ(getcolumns(t.sheet, cs, c.flag, Tarrayparts::numbers), c.errors.empty());
        EXPECT_EQ(rec.errors(), c.errors);
    }
    // Unlike the matrix, this record keeps the String column, so two columns are expected beside
    // the one group column.
    Testsheet t({{"Group", "G1", {"x", "y", "x"}}, {"-", "Length", {"1", "", "2.5"}}, {"String", "", {"p", "q", "r"}}});
    t.rowname(2, "Tree 7");
    TcolumnsP whole, numbers;
    ASSERT_TRUE(getcolumns(t.sheet, whole, false));
    ASSERT_TRUE(getcolumns(t.sheet, numbers, false, Tarrayparts::numbers));
    EXPECT_EQ(numbers->firstrow, whole->firstrow);
    EXPECT_EQ(numbers->numrows, whole->numrows);
    ASSERT_EQ(numbers->numcolumns, 2);
    for (std::size_t j = 0; j < 2; ++j) {
        // columnlist counts from 0, while the vec inside a column counts from 1.
        const Tcolumn &a = *numbers->columnlist[j], &b = *whole->columnlist[j];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.colnum, b.colnum);
        EXPECT_EQ(a.firstrow, b.firstrow);
        // Compares the whole vectors at once; for the text column both have length 0 and the
        // comparison that matters is that of strings.
        EXPECT_TRUE(a.vec == b.vec);
        EXPECT_EQ(a.strings, b.strings);
    }
    EXPECT_EQ(numbers->numgroups, 1);
    // The attributes belong to rows, not to columns, so this mode leaves them out while the
    // columns themselves stay complete.
    EXPECT_TRUE(numbers->rownames.empty());
    EXPECT_TRUE(numbers->rowsymbols.empty());
    EXPECT_EQ(numbers->rowcolors.length(), 0);
    EXPECT_EQ(numbers->group1nums.length(), 0);
}

TEST(Getcolumns, InvalidValueNamesRowAndColumn) {
    // The comma in "2,5" is accepted, so the third cell is the first that fails: "1e" has an
    // exponent sign without digits.
    Testsheet t({{"-", "Length", {"1", "2,5", "1e"}}});
    t.rowname(3, "Tree 7");
    Tdialogrecorder rec;
    TcolumnsP cs;
    EXPECT_FALSE(getcolumns(t.sheet, cs, false));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Invalid value \"1e\" in row Tree 7 column Length"});
}

TEST(Getcolumns, ColumnsKeepTheirOwnLengths) {
    struct Expect {
        // nall counts the cells from the column's first filled row to its last, holes included; n
        // counts those that are numbers. For the cells 1, empty, "?", 3 that makes nall 4 and n 2.
        int firstrow, nall, n;
        std::vector<double> vec;
    };
    struct {
        const char *what;
        std::vector<Col> cols;
        bool silent;
        int firstrow, numrows;
        std::vector<Expect> expect;
    } const cases[] = {
        {"ragged columns",
         {{"-", "", {"1", "2", "3", "4", "5", "6", "7", "8"}}, {"-", "", {"9", "10", "11"}}},
         false, grow(1), 8,
         {{grow(1), 8, 8, {1, 2, 3, 4, 5, 6, 7, 8}}, {grow(1), 3, 3, {9, 10, 11}}}},
        {"a column starting lower",
         {{"-", "", {"1", "2", "3", "4"}}, {"-", "", {"", "", "", "6.5", "7"}}},
         false, grow(1), 5,
         {{grow(1), 4, 4, {1, 2, 3, 4}}, {grow(4), 2, 2, {6.5, 7}}}},
        {"gaps inside a column", {{"-", "", {"1", "", "?", "3"}}}, false, grow(1), 4, {{grow(1), 4, 2, {1, M, M, 3}}}},
        {"texts read as missing when silent", {{"-", "", {"1", "abc", "3"}}}, true, grow(1), 3,
         {{grow(1), 3, 2, {1, M, 3}}}},
        {"all rows empty above", {{"-", "", {"", "", "5"}}}, false, grow(3), 1, {{grow(3), 1, 1, {5}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Testsheet t(c.cols);
        Tdialogrecorder rec;
        TcolumnsP cs;
        ASSERT_TRUE(getcolumns(t.sheet, cs, c.silent));
        EXPECT_TRUE(rec.errors().empty());
        // The record's firstrow and numrows describe the box around the columns together, and can
        // differ from those of a single column. In the second case column B starts at data row 4
        // with 2 cells, while the box starts at row 1 and has 5 rows.
        EXPECT_EQ(cs->firstrow, c.firstrow);
        EXPECT_EQ(cs->numrows, c.numrows);
        EXPECT_EQ(static_cast<int>(cs->rownames.size()), c.numrows);
        // One more than the number of rows because of the unused slot 0, which rownames does not
        // have.
        EXPECT_EQ(cs->rowcolors.length(), c.numrows + 1);
        ASSERT_EQ(cs->numcolumns, static_cast<int>(c.expect.size()));
        ASSERT_EQ(cs->columnlist.size(), c.expect.size());
        for (std::size_t k = 0; k < c.expect.size(); ++k) {
            const Tcolumn &col = *cs->columnlist[k];
            EXPECT_EQ(col.colnum, gcol(static_cast<int>(k)));
            EXPECT_EQ(col.firstrow, c.expect[k].firstrow);
            EXPECT_EQ(col.nall, c.expect[k].nall);
            EXPECT_EQ(col.n, c.expect[k].n);
            EXPECT_EQ(values(col), c.expect[k].vec);
            // Even where texts were read as missing, a numeric column keeps none of them.
            EXPECT_TRUE(col.strings.empty());
        }
    }
}

TEST(Getcolumns, ALongColumnIsReadWholeAndReportsItsTopmostInvalidText) {
    // Long enough to be read in several blocks of rows on several threads;
    // the column starts a few rows down, so block edges are not row edges.
    const int rows = 30000, start = 3;
    Testsheet t(2, rows);
    // The first column is filled from the top and the second from offset 3. The box then starts
    // above the second column, and indices into its vec are shifted against the rows of the
    // record.
    for (int i = 0; i < rows; ++i) {
        t.sheet.setcell(firstdatacol, firstdatarow + i, std::to_string(i));
        if (i >= start)
            t.sheet.setcell(firstdatacol + 1, firstdatarow + i, i % 1000 == 7 ? "?" : std::to_string(2 * i));
    }
    {
        Tdialogrecorder rec;
        TcolumnsP cs;
        ASSERT_TRUE(getcolumns(t.sheet, cs, false));
        EXPECT_TRUE(rec.errors().empty());
        const Tcolumn &b = *cs->columnlist[1];
        ASSERT_EQ(b.firstrow, grow(start + 1));
        ASSERT_EQ(b.nall, rows - start);
        // The offsets 7, 1007, ... 29007 are "?", which makes 30 of them, and each lies below the
        // start of the column.
        EXPECT_EQ(b.n, rows - start - 30);
        for (int k = 1; k <= b.nall; ++k) {
            // Turns the index in the column back into the offset used for filling: k = 1 is offset
            // 3, the first filled cell.
            const int i = start + k - 1;
            ASSERT_EQ(b.vec[k], i % 1000 == 7 ? M : 2 * i) << k;
        }
    }
    // Two bad texts in different blocks, read in any order: the upper one is
    // named; silently both are missing.
    t.sheet.setcell(firstdatacol + 1, firstdatarow + 25000, "late");
    // Offset 9000 is the row named "9001". Neither this nor offset 25000 is one of the "?" cells,
    // so two more numbers are lost and the count below falls short by 32 instead of 30.
    t.sheet.setcell(firstdatacol + 1, firstdatarow + 9000, "early");
    {
        Tdialogrecorder rec;
        TcolumnsP cs;
        EXPECT_FALSE(getcolumns(t.sheet, cs, false));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Invalid value \"early\" in row 9001 column B"});
    }
    Tdialogrecorder rec;
    TcolumnsP cs;
    ASSERT_TRUE(getcolumns(t.sheet, cs, true));
    EXPECT_TRUE(rec.errors().empty());
    const Tcolumn &b = *cs->columnlist[1];
    EXPECT_EQ(b.n, rows - start - 32);
    // The inverse of the step above: offset 9000 is at index 9000 - 3 + 1 = 8998.
    EXPECT_EQ(b.vec[9000 - start + 1], M);
    EXPECT_EQ(b.vec[25000 - start + 1], M);
    // The neighbour below the bad text must keep its number, which shows that only the one cell
    // went missing.
    EXPECT_EQ(b.vec[25001 - start + 1], 2 * 25001);
}

// Read silently (the stratigraphic chart), a column of texts and no number,
// its type left as it was, is taken as the "String" column it is; a column
// of numbers and a few texts stays numeric with the texts missing; one of
// only "?" has no data.
TEST(Getcolumns, SilentlyATextColumnIsTakenAsTexts) {
    // A numeric column, one of texts only and one of both, all with type "-", so the outcome
    // depends on the cells alone.
    Testsheet t({{"-", "", {"1", "2", "3", "4"}},
                 {"-", "Stage", {"Danian", "Danian", "", "Selandian"}},
                 {"-", "Mixed", {"1", "x", "3", ""}}});
    {
        Tdialogrecorder rec;
        TcolumnsP cs;
        ASSERT_TRUE(getcolumns(t.sheet, cs, true));
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
        ASSERT_EQ(cs->numcolumns, 3);
        const Tcolumn &stage = *cs->columnlist[1];
        EXPECT_TRUE(stage.isstring());
        EXPECT_EQ(stage.strings, (Tstrings{"Danian", "Danian", "", "Selandian"}));
        // For texts n counts the cells of the column, the empty one included, and not the filled
        // ones.
        EXPECT_EQ(stage.n, 4);
        // Tells code that a text column has no numbers at all, as opposed to numbers that are
        // missing.
        EXPECT_EQ(stage.vec.length(), 0);
        const Tcolumn &mixed = *cs->columnlist[2];
        EXPECT_FALSE(mixed.isstring());
        // Two numbers are enough to keep the column numeric; the "x" turns into a missing value at
        // index 2.
        EXPECT_EQ(mixed.n, 2);
        EXPECT_EQ(mixed.vec[2], MISSING);
    }
    {
        // Not silently: the first text is named, as ever.
        Tdialogrecorder rec;
        TcolumnsP cs;
        EXPECT_FALSE(getcolumns(t.sheet, cs, false));
        EXPECT_EQ(rec.errors().size(), 1u);
    }
    Testsheet q({{"-", "", {"1", "2"}}, {"-", "Unknown", {"?", "?"}}});
    Tdialogrecorder rec;
    TcolumnsP cs;
    // Silent reading does not take "?" for a text, so this column becomes neither a String column
    // nor a column of missing values, and the whole read is refused.
    EXPECT_FALSE(getcolumns(q.sheet, cs, true));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"No valid data in column Unknown"});
}

TEST(Getcolumns, StringColumnKeepsRawTextsAndNoNumbers) {
    Testsheet t({{"-", "", {"1", "2", "3", "4"}}, {"String", "Notes", {"hello World", "", " x ", "a"}}});
    TcolumnsP cs;
    ASSERT_TRUE(getcolumns(t.sheet, cs, false));
    ASSERT_EQ(cs->numcolumns, 2);
    const Tcolumn &s = *cs->columnlist[1];
    EXPECT_TRUE(s.isstring());
    EXPECT_EQ(s.name, "Notes");
    // The texts are kept as typed: the blanks around "x" stay and "a" is not turned into 1, since
    // a String column never goes through the conversion to numbers.
    EXPECT_EQ(s.strings, (Tstrings{"hello World", "", " x ", "a"}));
    EXPECT_EQ(s.nall, 4);
    EXPECT_EQ(s.n, 4);
    EXPECT_EQ(s.vec.length(), 0);
    EXPECT_FALSE(cs->columnlist[0]->isstring());
}

TEST(Getcolumns, GroupColumnsAndDefaults) {
    // The box has four rows because of the first two columns; the second group column is filled
    // only in the first of them.
    Testsheet t({{"Group", "", {"A", "b", "a", "?"}}, {"-", "", {"1", "2", "3", "4"}}, {"Group", "", {"x"}}});
    TcolumnsP cs;
    ASSERT_TRUE(getcolumns(t.sheet, cs, false));
    EXPECT_EQ(cs->numcolumns, 1);
    EXPECT_EQ(cs->numgroups, 2);
    EXPECT_EQ(cs->group1names, (Tstrings{"A", "b"}));
    // "a" joins "A" despite the small letter, and the "?" row is left without a group.
    EXPECT_EQ(nums(cs->group1nums), (std::vector<int>{1, 2, 1, MISSING_INT}));
    EXPECT_EQ(cs->numgroups1, 2);
    // The second group column covers the whole box: its empty cells are a group.
    EXPECT_EQ(cs->group2names, (Tstrings{"x", ""}));
    EXPECT_EQ(nums(cs->group2nums), (std::vector<int>{1, 2, 2, 2}));

    Testsheet plain({{"-", "", {"1", "2"}}});
    // Reuses the pointer, so these defaults also show that nothing of the previous record's two
    // groupings is left over.
    ASSERT_TRUE(getcolumns(plain.sheet, cs, false));
    EXPECT_EQ(cs->numgroups, 0);
    EXPECT_EQ(cs->group1names, Tstrings{"All"});
    EXPECT_EQ(cs->group2names, Tstrings{"All"});
    EXPECT_EQ(nums(cs->group1nums), (std::vector<int>{1, 1}));
    EXPECT_EQ(nums(cs->group2nums), (std::vector<int>{1, 1}));
    EXPECT_EQ(cs->numgroups1, 1);
    EXPECT_EQ(cs->numgroups2, 1);
}

TEST(Getcolumns, PickedColumnsOnly) {
    Testsheet t({{"-", "", {"1", "2"}}, {"-", "", {"x", "x", "x", "x"}}, {"-", "", {"3", "4", "5"}}});
    t.sheet.selectcolumns({gcol(0), gcol(2)});
    Tdialogrecorder rec;
    TcolumnsP cs;
    ASSERT_TRUE(getcolumns(t.sheet, cs, false));
    EXPECT_TRUE(rec.errors().empty());
    // Three rows from the third column; the four rows of the column that was not picked would have
    // made it 4.
    EXPECT_EQ(cs->numrows, 3);
    ASSERT_EQ(cs->numcolumns, 2);
    EXPECT_EQ(cs->columnlist[0]->colnum, gcol(0));
    EXPECT_EQ(cs->columnlist[1]->colnum, gcol(2));
    EXPECT_EQ(values(*cs->columnlist[1]), (std::vector<double>{3, 4, 5}));
}

// ---------------------------------------------------------------- nucleotide letters

// The letters A, C, G, T, U read as 1 to 4 in any selection (the rule for
// sequences pasted one letter per cell), and the extraction names the
// columns where it happened so that a window can say so (it said nothing:
// twenty "A" domain codes became twenty ones). Numbers, "?", other texts of
// String and Group columns, and letters in a group column are no such
// reading.
TEST(Nucleotideletters, TheColumnsWhereLettersWereReadAreNamed) {
    // "Base" has a single letter among numbers, which is enough for it to be named. The letters
    // under "Site" and "Note" stay texts and must not cause a note.
    const std::vector<Col> cols = {{"-", "Domain", {"A", "c", " G ", "T", "u"}},
                                   {"-", "Depth", {"1", "2", "?", "4", "5"}},
                                   {"Group", "Site", {"A", "C", "A", "C", "A"}},
                                   {"String", "Note", {"A", "T", "x", "y", "z"}},
                                   {"-", "Base", {"3", "4", "", "A", "1"}}};
    Testsheet t(cols);
    Tdialogrecorder rec;
    TmyarrayP a;
    ASSERT_TRUE(getarray(t.sheet, a, false));
    // Small letters and surrounding blanks make no difference: A, c, " G ", T, u give 1, 3, 4, 2,
    // 2, with T and U sharing a number.
    EXPECT_EQ(matrixcolumn(*a, 1), (std::vector<double>{1, 3, 4, 2, 2}));
    EXPECT_EQ(a->lettercolumns, (Tstrings{"Domain", "Base"}));
    TcolumnsP cs;
    ASSERT_TRUE(getcolumns(t.sheet, cs, false));
    EXPECT_EQ(cs->lettercolumns, (Tstrings{"Domain", "Base"}));
    // Split by its group column, a column's reading goes with its groups.
    Testsheet one({cols[2], cols[0]});
    TcolumnsP src, dest;
    ASSERT_TRUE(getcolumns(one.sheet, src, false));
    getgroups_ascolumns(*src, dest);
    // The new columns are called after the groups "A" and "C", yet the note keeps the name of the
    // column the letters were read from.
    EXPECT_EQ(dest->lettercolumns, Tstrings{"Domain"});
    // Numbers only: nothing read.
    Testsheet plain({cols[1]});
    // Reads into the record that had named columns before, so an empty list also shows that the
    // names are not carried over.
    ASSERT_TRUE(getarray(plain.sheet, a, false));
    EXPECT_TRUE(a->lettercolumns.empty());
    ASSERT_TRUE(getcolumns(plain.sheet, cs, false));
    EXPECT_TRUE(cs->lettercolumns.empty());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// A sequence's gap "-" holds no base: every reading of the sheet's numbers
// takes it as missing, as it takes "?", so that the analyses pass over the
// gaps the sequence readers keep as "-" (they stored them as "?" before,
// where the sequence statistics could not tell a gap from an unknown base);
// getarray counts the gap cells for those statistics. A "-" was refused as
// an invalid value before. Not a letter read as a number: no note.
TEST(Nucleotideletters, AGapIsMissingAndCounted) {
    // Run for several locales because "-" is also the sign of a number and the cells mix both
    // decimal marks; the outcome must not vary.
    for (const char *locale : testlocales) {
        SCOPED_TRACE(locale);
        Testlocale guard(locale);
        const std::vector<Col> cols = {{"-", "Site1", {"A", "-", " - ", "?"}},
                                       {"-", "Site2", {"1,5", "-", "", "G"}},
                                       {"-", "Depth", {"2.5", "3", "-", "4"}}};
        Testsheet t(cols);
        Tdialogrecorder rec;
        TmyarrayP a;
        ASSERT_TRUE(getarray(t.sheet, a, false));
        EXPECT_EQ(matrixcolumn(*a, 1), (std::vector<double>{1, M, M, M}));
        EXPECT_EQ(matrixcolumn(*a, 2), (std::vector<double>{1.5, M, M, 4}));
        EXPECT_EQ(matrixcolumn(*a, 3), (std::vector<double>{2.5, 3, M, 4}));
        // Two gaps in "Site1", one with blanks around it, and one in each of the other columns.
        // The "?" and the empty cell are missing values too but are not counted.
        EXPECT_EQ(a->gapcells, 4);
        // Named because of the "A" and the "G"; "Depth" has a gap but no letter and is left out.
        EXPECT_EQ(a->lettercolumns, (Tstrings{"Site1", "Site2"}));
        TcolumnsP cs;
        ASSERT_TRUE(getcolumns(t.sheet, cs, false));
        EXPECT_EQ(values(*cs->columnlist[2]), (std::vector<double>{2.5, 3, M, 4}));
        EXPECT_EQ(cs->columnlist[2]->n, 3);
        double v = 0;
        // Succeeds with the missing value as its result, so a caller has to test v as well as the
        // return value.
        EXPECT_TRUE(readcellnumber(" - ", v));
        EXPECT_EQ(v, M);
        // Checked before the next read, which is expected to fail and adds its message to the same
        // recorder.
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
        // Gaps and "?" only, read silently: missing values as "?" alone are,
        // not a column of texts.
        Testsheet gaps({{"-", "Gaps", {"-", "?", "-"}}});
        EXPECT_FALSE(getcolumns(gaps.sheet, cs, true));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"No valid data in column Gaps"});
    }
}

TEST(Nucleotideletters, TheNoteNamesTheColumns) {
    const struct {
        // The wording follows the length of the list: none gives an empty note, one the singular,
        // two are joined by "and". Of six names the first four are written out and the other two
        // are given as a number.
        Tstrings columns;
        const char *note;
    } cases[] = {
        {{}, ""},
        {{"Domain"}, "the letters A, C, G, T, U in column Domain were read as 1\u2013" "4 (A 1, T and U 2, C 3, G 4)"},
        {{"X", "Y"}, "the letters A, C, G, T, U in columns X and Y were read as 1\u2013" "4 (A 1, T and U 2, C 3, G 4)"},
        {{"s1", "s2", "s3", "s4", "s5", "s6"},
         "the letters A, C, G, T, U in columns s1, s2, s3, s4 and 2 more were read as 1\u2013"
         "4 (A 1, T and U 2, C 3, G 4)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lettersreadnote(c.columns), c.note);
}

// ---------------------------------------------------------------- getgroups_ascolumns

TEST(Getgroups_ascolumns, OneColumnPerGroup) {
    struct Expect {
        // The new column takes the name of its group, in the spelling that appeared first.
        std::string name;
        std::vector<double> vec;
        int n;
    };
    struct {
        const char *what;
        std::vector<Col> cols;
        std::vector<Expect> expect;
    } const cases[] = {
        {"groups A, B, A, ?",
         {{"Group", "", {"A", "B", "a", "?"}}, {"-", "", {"1", "2", "3", "4"}}},
         {{"A", {1, 3}, 2}, {"B", {2}, 1}}},
        {"no group column", {{"-", "", {"1", "?", "3"}}}, {{"All", {1, M, 3}, 2}}},
        {"the value column starts lower than the groups",
         {{"Group", "", {"p", "q", "p", "q"}}, {"-", "", {"", "10", "", "30"}}},
         {{"p", {M}, 0}, {"q", {10, 30}, 2}}},
    };
    // In the first case the row with group "?" falls into no column, so its value 4 disappears. In
    // the third the value column starts at data row 2: row 1 has no cell in it and is passed over,
    // while the empty row 3 lies inside it and gives "p" its one missing value.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Testsheet t(c.cols);
        TcolumnsP src, dest;
        ASSERT_TRUE(getcolumns(t.sheet, src, false));
        getgroups_ascolumns(*src, dest);
        ASSERT_NE(dest, nullptr);
        EXPECT_EQ(dest->firstrow, src->firstrow);
        EXPECT_EQ(dest->numrows, src->numrows);
        ASSERT_EQ(dest->numcolumns, static_cast<int>(c.expect.size()));
        for (std::size_t g = 0; g < c.expect.size(); ++g) {
            const Tcolumn &col = *dest->columnlist[g];
            EXPECT_EQ(col.name, c.expect[g].name);
            EXPECT_EQ(col.datatype, "-");
            // Numbered from 1 in the order of the groups, since these columns do not exist in the
            // sheet.
            EXPECT_EQ(col.colnum, static_cast<int>(g) + 1);
            // The first row is that of the source record. The values of a group are packed
            // together, so an index in such a column no longer points to a row of the sheet.
            EXPECT_EQ(col.firstrow, src->firstrow);
            EXPECT_EQ(values(col), c.expect[g].vec);
            EXPECT_EQ(col.nall, static_cast<int>(c.expect[g].vec.size()));
            EXPECT_EQ(col.n, c.expect[g].n);
        }
        // Takes the pointer by reference and sets it to null, as freearray does.
        freecolumns(src);
        freecolumns(dest);
        EXPECT_EQ(src, nullptr);
        EXPECT_EQ(dest, nullptr);
    }
}

TEST(Getgroups_ascolumns, StringColumnGivesStringGroups) {
    Testsheet t({{"Group", "", {"A", "B", "A"}}, {"String", "", {"p", "q", "r"}}});
    TcolumnsP src, dest;
    ASSERT_TRUE(getcolumns(t.sheet, src, false));
    getgroups_ascolumns(*src, dest);
    // Texts are split like numbers, "p" and "r" for group A and "q" for B, and the new columns
    // remain text columns without numbers.
    ASSERT_EQ(dest->numcolumns, 2);
    EXPECT_TRUE(dest->columnlist[0]->isstring());
    EXPECT_EQ(dest->columnlist[0]->strings, (Tstrings{"p", "r"}));
    EXPECT_EQ(dest->columnlist[0]->vec.length(), 0);
    EXPECT_EQ(dest->columnlist[1]->strings, Tstrings{"q"});
    EXPECT_EQ(dest->columnlist[1]->n, 1);
}

} // namespace

namespace {

// Builds a record by hand, without a sheet, for xypairs. Just the lengths, the numbers and the
// column count are filled in; the other fields keep their defaults. The order matters: x becomes
// the first column and y the second.
Tcolumns twocolumns(const std::vector<double> &x, const std::vector<double> &y) {
    Tcolumns c;
    for (const std::vector<double> *v : {&x, &y}) {
        auto col = std::make_unique<Tcolumn>();
        col->nall = static_cast<int>(v->size());
        // One slot more than there are values, as slot 0 is unused; the loop shifts the list by
        // one to match.
        col->vec = TarrayE(col->nall + 1);
        for (int i = 1; i <= col->nall; ++i)
            col->vec[i] = (*v)[static_cast<std::size_t>(i - 1)];
        c.columnlist.push_back(std::move(col));
    }
    c.numcolumns = 2;
    return c;
}



// The x range of value pairs is that of the values, whatever their size
// (the missing-value code 2147483647 is no bound), and x values are equal
// only when they are.
TEST(Xypairs, RangeOfAnySizeAndIdenticalXRefused) {
    // The values are chosen to upset shortcuts. 3e9 lies above 2147483647 and -3e9 below its
    // negative, so a search starting from that code would keep the code as its bound. The square
    // of 2^600 overflows a double and that of 2^-600 becomes 0, so comparing by squares would go
    // wrong as well.
    struct Case {
        std::vector<double> x;
        double minx, maxx;
    };
    const Case cases[] = {
        {{3e9, 5e9, 4e9}, 3e9, 5e9},
        {{-5e9, -3e9, -4e9}, -5e9, -3e9},
        {{std::ldexp(1.0, 600), std::ldexp(3.0, 600)}, std::ldexp(1.0, 600), std::ldexp(3.0, 600)},
        {{std::ldexp(1.0, -600), std::ldexp(1.5, -600)}, std::ldexp(1.0, -600), std::ldexp(1.5, -600)},
    };
    for (const Case &k : cases) {
        Tdialogrecorder rec;
        Txypairs p;
        // The y values are the same throughout, which is no reason to refuse; only identical x
        // values are.
        ASSERT_TRUE(xypairs(twocolumns(k.x, std::vector<double>(k.x.size(), 1.0)), p, 2));
        EXPECT_EQ(p.minx, k.minx);
        EXPECT_EQ(p.maxx, k.maxx);
    }
    for (double v : {3e9, std::ldexp(1.0, -600)}) {
        Tdialogrecorder rec;
        Txypairs p;
        // The y values differ here, so the message can come only from x. The tiny value must be
        // refused because the three are equal, not because they are near 0.
        EXPECT_FALSE(xypairs(twocolumns({v, v, v}, {1, 2, 3}), p, 2));
        EXPECT_EQ(rec.lasttext(), "All x values are identical");
    }
}

// ---- numbers that read two ways ----

// Where the user's locale groups thousands with a point (de_DE), "2.000" is
// 2000 to the user and 2 to a point: every reading of the sheet (the
// selections every analysis takes, one column for the script, the reading
// of one cell) refuses it with a message that names both readings, rather
// than taking one of them without a word. A text that cannot be a grouped
// number ("0.500", "2.5", "1234.567", "2.000E3") reads as before, and in
// the C locale, which groups nothing, every text reads as before, either
// mark taken as the decimal one.
class Ambiguousnumbers : public ::testing::TestWithParam<const char *> {};

TEST_P(Ambiguousnumbers, AreRefusedWithBothReadingsWhereThePointGroupsThousands) {
    Testlocale locale(GetParam());
    // Treats every tested locale other than "C" as one that groups with a point and writes a
    // decimal comma. A locale with other habits in testlocales would need its own expectations
    // here.
    const bool grouping = std::string(GetParam()) != "C";
    const struct {
        const char *text;
        double value;            // as the C locale reads it; NAN: no number anywhere
        const char *readings;    // the two readings under de_DE; nullptr: not ambiguous
    } cases[] = {
        {"2.000", 2, "2000 where \".\" separates thousands and 2"},
        {"-12.500", -12.5, "-12500 where \".\" separates thousands and -12,5"},
        {"2.125", 2.125, "2125 where \".\" separates thousands and 2,125"},
        {" 999.999 ", 999.999, "999999 where \".\" separates thousands and 999,999"},
        {"2.5", 2.5, nullptr},
        {"2,5", 2.5, nullptr},
        {"2,000", 2, nullptr},
        {"0.500", 0.5, nullptr},
        {"1234.567", 1234.567, nullptr},
        {"2.000E3", 2000, nullptr},
        {"2.0001", 2.0001, nullptr},
        {"1.234,5", NAN, nullptr},
    };
    // A point is ambiguous with one to three digits before it, not a lone 0, exactly three after
    // it and nothing else. So "1234.567" and "2.0001" pass, and so does "2,000", whose comma is
    // the decimal mark. "1.234,5" has both marks and is no number under either locale.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The first cell is a valid number, so a refusal must come from the second and cannot be
        // the message about a column without data.
        Testsheet t({{"-", "Mass", {"1", c.text}}});
        t.rowname(2, "Tree 7");
        // A NAN value means refusal in both locales; a text with two readings is refused only
        // where points group thousands.
        const bool refused = std::isnan(c.value) || (grouping && c.readings);
        std::string trimmed = c.text;
        // The message quotes the text without the blanks around it, as with " 999.999 "; the sheet
        // itself still gets the untrimmed text.
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        // Two different messages: the ambiguous one spells out both readings, the plain one is for
        // texts that are no number. The second reading is written with the locale's own comma and
        // without trailing zeros, so "-12.500" is shown as "-12,5".
        const std::string message =
            !std::isnan(c.value) && grouping && c.readings
                ? "Ambiguous value \"" + trimmed + "\" in row Tree 7 column Mass: it reads " + c.readings +
                      " where \".\" is the decimal separator"
                : "Invalid value \"" + trimmed + "\" in row Tree 7 column Mass";
        Tdialogrecorder rec;
        TmyarrayP a;
        TcolumnsP cols;
        std::vector<double> column;
        double v = 0;
        if (refused) {
            EXPECT_FALSE(getarray(t.sheet, a, false));
            EXPECT_FALSE(getcolumns(t.sheet, cols, false));
            EXPECT_FALSE(getcolumnnumbers(t.sheet, gcol(0), column));
            EXPECT_FALSE(readcellnumber(c.text, v));
            // Three messages from four calls: the three that read from the sheet report the cell,
            // while readcellnumber just returns false, having no row or column to name.
            EXPECT_EQ(rec.errors(), std::vector<std::string>(3, message));
        } else {
            ASSERT_TRUE(getarray(t.sheet, a, false));
            // The accepted value is the same in both locales, so a sheet that is read at all does
            // not change its numbers with the user's settings.
            EXPECT_EQ(matrixcolumn(*a, 1), (std::vector<double>{1, c.value}));
            ASSERT_TRUE(getcolumns(t.sheet, cols, false));
            EXPECT_EQ(values(*cols->columnlist[0]), (std::vector<double>{1, c.value}));
            ASSERT_TRUE(getcolumnnumbers(t.sheet, gcol(0), column));
            EXPECT_EQ(column, (std::vector<double>{1, c.value}));
            ASSERT_TRUE(readcellnumber(c.text, v));
            EXPECT_EQ(v, c.value);
            EXPECT_TRUE(rec.errors().empty());
        }
    }
}

// Runs the test once for each entry of testlocales, with the locale in the test's name so that a
// failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Locales, Ambiguousnumbers, ::testing::ValuesIn(testlocales), testlocalename);

} // namespace
