// Changes made on the sheet in place: each reads as the same command made on
// a draft, writes the sheet's own columns where they lie (a column an undo
// snapshot shares is copied first, and the snapshot keeps its cells),
// allocates nothing once prepared, and, through the sheet's owner on a
// sheet beyond the undo limit, fails whole at every allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sheet/inplace.h"
#include "sheet/livesheet.h"
#include "sheet/sheet.h"
#include "sheet/sheetcommands.h"
#include "sheet/sheetedit.h"
#include "sheet/expression.h"
#include "sheet/extraction.h"
#include "platform/numformat.h"
#include "sheet/transforms.h"
#include "support/failingalloc.h"
#include "support/testlocale.h"

// Named: the tests of this program are built as one unit.
namespace inplacetests {

// Everything the changes may change, to compare whole sheets.
struct Tlook {
    int rows = 0, cols = 0;
    std::vector<std::string> texts;
    std::vector<TAlphaColor> colors;
    std::vector<int> heights;
    bool operator==(const Tlook &) const = default;
};

Tlook look(const Tsheet &s) {
    Tlook l{s.rowcount(), s.colcount(), {}, {}, {}};
    for (int c = 0; c < s.colcount(); ++c)
        for (int r = 0; r < s.rowcount(); ++r) {
            l.texts.push_back(s.cell(c, r));
            l.colors.push_back(s.cellcolor(c, r));
        }
    for (int r = 0; r < s.rowcount(); ++r)
        l.heights.push_back(s.rowheight(r));
    return l;
}

// `rows` data rows of three data columns with their attributes: numbers, a
// text column with repeats, a column that ends half-way (its empty foot not
// stored), a coloured cell and a taller row; the sheet has a few empty rows
// below the data, as a sheet does.
void filldata(Tsheet &s, int rows) {
    s.setcolcount(firstdatacol + 4);
    s.setrowcount(firstdatarow + rows + 3);
    for (int c = firstdatacol; c < firstdatacol + 3; ++c) {
        s.setcell(c, typerow, "-");
        s.setcell(c, colnamerow, "V" + std::to_string(c));
    }
    for (int r = firstdatarow; r < firstdatarow + rows; ++r) {
        const int k = r - firstdatarow;
        s.setcell(colorcol, r, k % 2 ? "Red" : "Black");
        s.setcell(symbolcol, r, "Dot");
        s.setcell(namecol, r, "r" + std::to_string(k + 1));
        s.setcell(firstdatacol, r, std::to_string((k * 37) % 11) + ".5");
        s.setcell(firstdatacol + 1, r, k % 3 ? "text" : "other");
        if (k < rows / 2)
            s.setcell(firstdatacol + 2, r, std::to_string(k));
    }
    s.setcellcolor(colorcol, firstdatarow + 1, 0xFFFF0000);
    s.setcellcolor(firstdatacol + 1, firstdatarow + 2, 0xFF00FF00);
    s.setrowheight(firstdatarow + 1, 33);
}

Tsheet datasheet(int rows) {
    Tsheet s;
    filldata(s, rows);
    return s;
}

// A selection, made on a sheet or through the owner's view alike.
struct Tselect {
    TselMode mode = TselMode::cellrange;
    TgridRect rect{firstdatacol, firstdatarow, firstdatacol, firstdatarow};
    std::vector<int> lines;
    template <class S> void operator()(S &s) const {
        if (mode == TselMode::disjunctrow)
            s.selectrows(lines);
        else if (mode == TselMode::disjunctcolumn)
            s.selectcolumns(lines);
        else
            s.selectcells(rect);
    }
};
Tselect cellsel(int left, int top, int right, int bottom) { return {TselMode::cellrange, {left, top, right, bottom}, {}}; }

// A change made in place, beside the same command made on a draft.
struct Tcase {
    const char *name;
    Tselect select;
    std::function<std::unique_ptr<Tinplacechange>(const Tsheet &)> change;
    std::function<void(Tsheet &)> command;
    // False: the change cannot be made in place and is made on a work copy.
    bool inplace = true;
    // True: the change slides columns to other places (each kept whole).
    bool movescolumns = false;
};

void PrintTo(const Tcase &c, std::ostream *os) { *os << c.name; }

// The pasted text lives as long as the process: a change keeps a view of it.
const std::string pastedrows = "1\t2\t3\r\n\tx\r\n4,5\r\n\t\tlong text, longer than a short string\r\n";

std::unique_ptr<Tinplacechange> pasteof(const Tsheet &s, int col, int row) {
    bool toolarge = false;
    return pastechange(s, col, row, pastedrows, toolarge);
}

// A transform of the selection as the Transform menu runs it; the array it
// reads lives with the change.
void transformed(Tsheet &s, Ttransformed (*transform)(const Tmyarray &)) {
    TmyarrayP a;
    if (getarray(s, a, false))
        writetransformed(s, *a, transform(*a));
}

class Tkeptarray final : public Tinplacechange {
  public:
    Tkeptarray(TmyarrayP a, std::unique_ptr<Tinplacechange> change) : a_(std::move(a)), change_(std::move(change)) {}
    void prepare(Tsheet &s) override { change_->prepare(s); }
    void apply(Tsheet &s) noexcept override { change_->apply(s); }

  private:
    TmyarrayP a_;
    std::unique_ptr<Tinplacechange> change_;
};

std::unique_ptr<Tinplacechange> transformof(const Tsheet &s, Ttransformed (*transform)(const Tmyarray &)) {
    TmyarrayP a;
    if (!getarray(s, a, false))
        return nullptr;
    auto change = transformchange(*a, transform(*a));
    return std::make_unique<Tkeptarray>(std::move(a), std::move(change));
}

// A transform read again from the cells as its results are written; the
// selection's shape lives with the change.
std::unique_ptr<Tinplacechange> recomputedof(const Tsheet &s,
                                             std::unique_ptr<Tinplacechange> (*recomputed)(const Tsheet &,
                                                                                           const Tmyarray &,
                                                                                           std::string &)) {
    TmyarrayP a;
    if (!getarray(s, a, false, Tarrayparts::shape))
        return nullptr;
    std::string error;
    auto change = recomputed(s, *a, error);
    EXPECT_EQ(error, "");
    return std::make_unique<Tkeptarray>(std::move(a), std::move(change));
}

Texpressionrun expressionrun(const Tsheet &s, const char *expression) {
    TcolumnsP cols;
    if (!getcolumns(s, cols, false))
        return {};
    return evaluateexpression(s, *cols, expression);
}

// The expression's results written cell by cell as their texts.
void expressionwritten(Tsheet &s, const char *expression) {
    for (const Tvaluecolumn &c : expressionrun(s, expression).columns)
        for (std::size_t k = 0; k < c.values.size(); ++k)
            if (!std::isnan(c.values[k]))
                s.setcell(c.col, c.firstrow + static_cast<int>(k),
                          c.values[k] == MISSING ? std::string("?") : floattostr(c.values[k]));
}

// An expression whose cells read only their own value, read again as its
// results are written.
std::unique_ptr<Tinplacechange> ownvaluechange(const Tsheet &s, const char *expression) {
    TcolumnsP cols;
    std::string message;
    if (!getcolumns(s, cols, false, Tarrayparts::shape))
        return nullptr;
    auto change = expressionchange(s, *cols, expression, message);
    EXPECT_EQ(message, "");
    return change;
}

std::unique_ptr<Tinplacechange> fillof(const Tsheet &s, const std::string &value) {
    int cells = 0;
    return fillchange(s, Tsheetarea{}, value, cells);
}

// Replace, in place and on a draft, with the same options (over the
// attribute columns too when the row and column attributes are shown).
Tcase replacecase(const char *name, Tselect select, Tfindoptions opt, std::string with, bool attributes = false) {
    const Tsheetarea area = attributes ? Tsheetarea{1, 1} : Tsheetarea{};
    return {name, std::move(select),
            [opt, with, area](const Tsheet &s) {
                int replaced = 0;
                return replacechange(s, area, opt, with, replaced);
            },
            [opt, with, area](Tsheet &s) { replaceinselection(s, area, opt, with); }};
}

const Tcase cases[] = {
    {"FillANumber", cellsel(firstdatacol, 4, firstdatacol + 3, 12),
     [](const Tsheet &s) { return fillof(s, "7.5"); },
     [](Tsheet &s) { fillselection(s, Tsheetarea{}, "7.5"); }},
    {"FillATextBelowTheStoredCells", cellsel(firstdatacol + 2, 3, firstdatacol + 3, 15),
     [](const Tsheet &s) { return fillof(s, "a long filled text, longer than a short string"); },
     [](Tsheet &s) { fillselection(s, Tsheetarea{}, "a long filled text, longer than a short string"); }},
    {"FillEmptyCutsTheFoot", cellsel(firstdatacol, 5, firstdatacol + 3, 14),
     [](const Tsheet &s) { return fillof(s, ""); }, [](Tsheet &s) { fillselection(s, Tsheetarea{}, ""); }},
    {"FillPickedRows", Tselect{TselMode::disjunctrow, {}, {4, 5, 8, 11}},
     [](const Tsheet &s) { return fillof(s, "x"); }, [](Tsheet &s) { fillselection(s, Tsheetarea{}, "x"); }},
    {"FillPickedColumns", Tselect{TselMode::disjunctcolumn, {}, {firstdatacol, firstdatacol + 2}},
     [](const Tsheet &s) { return fillof(s, "1,5"); }, [](Tsheet &s) { fillselection(s, Tsheetarea{}, "1,5"); }},
    {"FillTheAttributes", cellsel(1, 1, 5, 6),
     [](const Tsheet &s) {
         int cells = 0;
         return fillchange(s, Tsheetarea{1, 1}, "-", cells);
     },
     [](Tsheet &s) { fillselection(s, Tsheetarea{1, 1}, "-"); }},
    {"SortAscending", Tselect{},
     [](const Tsheet &s) { return reorderchange(firstdatarow, sortorder(s, firstdatacol, true)); },
     [](Tsheet &s) { sortrows(s, firstdatacol, true); }},
    {"SortByAHalfEmptyColumnDescending", Tselect{},
     [](const Tsheet &s) { return reorderchange(firstdatarow, sortorder(s, firstdatacol + 2, false)); },
     [](Tsheet &s) { sortrows(s, firstdatacol + 2, false); }},
    {"InsertRowsInside", cellsel(firstdatacol, 6, firstdatacol, 6),
     [](const Tsheet &s) { return insertrowschange(s, 4); }, [](Tsheet &s) { insertdatarows(s, 4); }},
    {"InsertRowsOnTop", cellsel(firstdatacol, 1, firstdatacol, 1),
     [](const Tsheet &s) { return insertrowschange(s, 3); }, [](Tsheet &s) { insertdatarows(s, 3); }},
    {"InsertRowsBelowEverything", cellsel(firstdatacol, 40, firstdatacol, 40),
     [](const Tsheet &s) { return insertrowschange(s, 2); }, [](Tsheet &s) { insertdatarows(s, 2); }},
    {"LogTransform", cellsel(firstdatacol, 4, firstdatacol, 14), [](const Tsheet &s) { return transformof(s, logtransform); },
     [](Tsheet &s) { transformed(s, logtransform); }},
    {"RowPercentageOverAHalfEmptyColumn", Tselect{TselMode::disjunctcolumn, {}, {firstdatacol, firstdatacol + 2}},
     [](const Tsheet &s) { return transformof(s, rowpercentage); }, [](Tsheet &s) { transformed(s, rowpercentage); }},
    {"LogTransformReadAgainAsWritten", cellsel(firstdatacol, 4, firstdatacol, 14),
     [](const Tsheet &s) { return recomputedof(s, logchange); }, [](Tsheet &s) { transformed(s, logtransform); }},
    {"RanksReadAgainAsWritten", Tselect{TselMode::disjunctcolumn, {}, {firstdatacol, firstdatacol + 2}},
     [](const Tsheet &s) { return recomputedof(s, rankchange); }, [](Tsheet &s) { transformed(s, ranktransform); }},
    {"RowPercentageReadAgainAsWritten", Tselect{TselMode::disjunctcolumn, {}, {firstdatacol, firstdatacol + 2}},
     [](const Tsheet &s) { return recomputedof(s, rowpercentagechange); },
     [](Tsheet &s) { transformed(s, rowpercentage); }},
    {"PasteIntoTheData", Tselect{}, [](const Tsheet &s) { return pasteof(s, firstdatacol + 1, 5); },
     [](Tsheet &s) { pastetext(s, firstdatacol + 1, 5, pastedrows); }},
    {"PasteBelowTheStoredCellsIntoAnEmptyColumn", Tselect{},
     [](const Tsheet &s) { return pasteof(s, firstdatacol + 1, 20); },
     [](Tsheet &s) { pastetext(s, firstdatacol + 1, 20, pastedrows); }},
    {"PasteThatGrowsTheSheet", Tselect{}, [](const Tsheet &s) { return pasteof(s, firstdatacol + 2, 5); },
     [](Tsheet &s) { pastetext(s, firstdatacol + 2, 5, pastedrows); }, false},
    {"PasteIntoTheAttributes", Tselect{}, [](const Tsheet &s) { return pasteof(s, namecol, 4); },
     [](Tsheet &s) { pastetext(s, namecol, 4, pastedrows); }, false},
    {"EvaluateAnExpression", Tselect{TselMode::disjunctcolumn, {}, {firstdatacol, firstdatacol + 2}},
     [](const Tsheet &s) { return valueschange(expressionrun(s, "x/3+u*1000000000000").columns); },
     [](Tsheet &s) { expressionwritten(s, "x/3+u*1000000000000"); }},
    {"EvaluateAnExpressionWithMissingResults", cellsel(firstdatacol, 6, firstdatacol, 18),
     [](const Tsheet &s) { return valueschange(expressionrun(s, "x*0+2147483647").columns); },
     [](Tsheet &s) { expressionwritten(s, "x*0+2147483647"); }},
    {"EvaluateAnOwnValueExpression", Tselect{TselMode::disjunctcolumn, {}, {firstdatacol, firstdatacol + 2}},
     [](const Tsheet &s) { return ownvaluechange(s, "x/3+i*1000000000000"); },
     [](Tsheet &s) { expressionwritten(s, "x/3+i*1000000000000"); }},
    {"EvaluateAnOwnValueExpressionWithMissingResults", cellsel(firstdatacol, 6, firstdatacol, 18),
     [](const Tsheet &s) { return ownvaluechange(s, "x*0+2147483647"); },
     [](Tsheet &s) { expressionwritten(s, "x*0+2147483647"); }},
    {"EvaluateAnOwnValueExpressionWithResultsWrittenThroughTheirText",
     Tselect{TselMode::disjunctcolumn, {}, {firstdatacol, firstdatacol + 2}},
     [](const Tsheet &s) { return ownvaluechange(s, "x*1E300+integral*(mean-stdev)/n"); },
     [](Tsheet &s) { expressionwritten(s, "x*1E300+integral*(mean-stdev)/n"); }},
    {"RemovePickedRows", Tselect{TselMode::disjunctrow, {}, {4, 5, 9, 15}},
     [](const Tsheet &s) {
         int rows = 0;
         return removerowschange(s, rows);
     },
     [](Tsheet &s) { removeselected(s); }},
    {"RemovePickedRowsDownToTheEmptyFoot", Tselect{TselMode::disjunctrow, {}, {firstdatarow, 20, 21, 22, 23, 24}},
     [](const Tsheet &s) {
         int rows = 0;
         return removerowschange(s, rows);
     },
     [](Tsheet &s) { removeselected(s); }},
    {"InsertColumnsInside", cellsel(firstdatacol + 1, 5, firstdatacol + 1, 5),
     [](const Tsheet &s) { return insertcolschange(s, 2); }, [](Tsheet &s) { insertdatacols(s, 2); }, true, true},
    {"InsertColumnsAtTheEnd", cellsel(firstdatacol + 30, 5, firstdatacol + 30, 5),
     [](const Tsheet &s) { return insertcolschange(s, 3); }, [](Tsheet &s) { insertdatacols(s, 3); }, true, true},
    {"ClearTheSelectedData", cellsel(namecol, 2, firstdatacol + 3, 40),
     [](const Tsheet &s) {
         long long cleared = 0;
         return clearchange(s, cleared);
     },
     [](Tsheet &s) { clearselecteddata(s); }},
    {"ClearPickedRows", Tselect{TselMode::disjunctrow, {}, {5, 6, 7, 12}},
     [](const Tsheet &s) {
         long long cleared = 0;
         return clearchange(s, cleared);
     },
     [](Tsheet &s) { clearselecteddata(s); }},
    {"CutACellRange", cellsel(firstdatacol + 1, 4, firstdatacol + 3, 30),
     [](const Tsheet &s) { return clearselectionchange(s); }, [](Tsheet &s) { clearselection(s); }},
    {"CutPickedRows", Tselect{TselMode::disjunctrow, {}, {3, 8, 9, 10}},
     [](const Tsheet &s) { return clearselectionchange(s); }, [](Tsheet &s) { clearselection(s); }},
    {"CutPickedColumns", Tselect{TselMode::disjunctcolumn, {}, {colorcol, firstdatacol + 1}},
     [](const Tsheet &s) { return clearselectionchange(s); }, [](Tsheet &s) { clearselection(s); }},
    replacecase("ReplaceInNumbersMakesCommaNumbers", cellsel(firstdatacol, 4, firstdatacol + 3, 12), {".5"}, ",25"),
    replacecase("ReplaceAWholeTextByALongOne", Tselect{TselMode::disjunctcolumn, {}, {firstdatacol + 1}},
                {"TEXT", false, true}, "a long replaced text, longer than a short string"),
    replacecase("ReplaceEmptyCellsBelowTheStoredOnes", cellsel(firstdatacol + 2, 5, firstdatacol + 3, 15),
                {"empty"}, "x"),
    replacecase("ReplaceTheLastStoredCellByNothingCutsTheFoot", cellsel(firstdatacol + 2, 3, firstdatacol + 2, 20),
                {"9", false, true}, ""),
    replacecase("ReplaceInPickedRowsCaseSensitive", Tselect{TselMode::disjunctrow, {}, {4, 5, 8, 11}}, {"t", true},
                "T"),
    replacecase("ReplaceInTheRowColours", cellsel(colorcol, 1, colorcol, 12), {"Red"}, "Blue", true),
    replacecase("ReplaceInTheRowColoursANameOfNoColour", cellsel(colorcol, 4, symbolcol, 12), {"Black", false, true},
                "5", true),
};

class Inplace : public ::testing::TestWithParam<Tcase> {};

TEST_P(Inplace, ReadsAsTheCommandOnADraftAndWritesTheSheetsOwnColumns) {
    const Tcase &tc = GetParam();
    Tsheet sheet = datasheet(20);
    tc.select(sheet);
    Tsheet bydraft = sheet;
    tc.command(bydraft);
    const Tlook expected = look(bydraft);
    ASSERT_NE(look(sheet), expected) << "the command changes nothing";

    // The sheet alone holds its columns: they are changed where they lie.
    std::vector<const Tcelltexts *> own;
    for (int c = 0; c < sheet.colcount(); ++c)
        own.push_back(&sheet.columncells(c));
    makechange(sheet, *tc.change(sheet));
    EXPECT_EQ(look(sheet), expected);
    for (int c = 0; c < sheet.colcount() && tc.inplace && !tc.movescolumns; ++c)
        EXPECT_EQ(&sheet.columncells(c), own[static_cast<std::size_t>(c)]) << "column " << c << " was copied";
    if (tc.movescolumns) {
        std::vector<const Tcelltexts *> now;
        for (int c = 0; c < sheet.colcount(); ++c)
            now.push_back(&sheet.columncells(c));
        for (std::size_t c = 0; c < own.size(); ++c)
            EXPECT_NE(std::find(now.begin(), now.end(), own[c]), now.end()) << "column " << c << " was copied";
    }

    // A snapshot sharing the columns keeps its cells.
    Tsheet fresh = datasheet(20);
    tc.select(fresh);
    const Tsheet::Cells snapshot = fresh.snapshot();
    std::vector<Tsheetcolumn> copies;
    for (const auto &column : snapshot.columns)
        copies.push_back(*column);
    makechange(fresh, *tc.change(fresh));
    EXPECT_EQ(look(fresh), expected);
    for (std::size_t c = 0; c < copies.size(); ++c) {
        EXPECT_TRUE(snapshot.columns[c]->texts == copies[c].texts) << "the snapshot's column " << c << " changed";
        EXPECT_EQ(snapshot.columns[c]->colors, copies[c].colors) << c;
    }
}

TEST_P(Inplace, AllocatesNothingOncePrepared) {
    const Tcase &tc = GetParam();
    if (!tc.inplace)
        GTEST_SKIP() << "made on a work copy";
    Tsheet sheet = datasheet(20);
    tc.select(sheet);
    Tsheet bydraft = sheet;
    tc.command(bydraft);
    const std::unique_ptr<Tinplacechange> change = tc.change(sheet);
    change->prepare(sheet);
    {
        const failalloc::Tdisarm off;
        failalloc::failat(1, failalloc::Tthreads::any);
        change->apply(sheet);
        EXPECT_FALSE(failalloc::fired()) << "the change allocated after its preparation";
    }
    EXPECT_EQ(look(sheet), look(bydraft));
}

INSTANTIATE_TEST_SUITE_P(Changes, Inplace, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

// An expression over each cell's own value, read again as its results are
// written, writes what the expression's computed columns write: the same
// message, and cell for cell the same kind, number bits and text, in either
// separator. The columns hold what a user's sheet holds besides numbers:
// texts that read as numbers (blanks round them, the other separator, a
// nucleotide letter), texts that do not (read as missing, the selection read
// silently), "?", a sequence's gap, empty cells, the largest and smallest
// doubles and halves.
class Ownvalues : public ::testing::TestWithParam<const char *> {};

TEST_P(Ownvalues, WriteWhatTheComputedColumnsWriteBitForBit) {
    const Testlocale locale(GetParam());
    ASSERT_TRUE(locale.set());
    Tsheet sheet;
    sheet.setcolcount(firstdatacol + 4);
    sheet.setrowcount(firstdatarow + 16);
    const std::vector<std::vector<std::string>> columns = {
        {"1.25", " 5 ", "1,5", "?", "", "-3.5", "inf", "1e308", "0", "12345.678901234567", "NaN", "2.5e-320", "7"},
        {"0,1", "", "", "-", "abc", "100000000000000000", "0.3", "-0.3", "1E-9"},
        {"", "", "4", "", "A", "9.99999999999999e14"},
    };
    for (std::size_t j = 0; j < columns.size(); ++j) {
        const int c = firstdatacol + static_cast<int>(j);
        sheet.setcell(c, typerow, "-");
        sheet.setcell(c, colnamerow, "c" + std::to_string(j));
        for (std::size_t k = 0; k < columns[j].size(); ++k)
            sheet.setcell(c, firstdatarow + static_cast<int>(k), columns[j][k]);
    }
    sheet.selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol + 3, firstdatarow + 15});
    const char *expressions[] = {"x*2+1",     "x/7+i",         "(x-mean)/stdev", "integral/n+min-max+j",
                                 "x*1E300",   "x*0+2147483647", "-x*0",           "x/3*1E-310",
                                 "x mod 3",  "1/x"};
    for (const char *expression : expressions) {
        SCOPED_TRACE(expression);
        ASSERT_TRUE(isownvalueexpression(expression));
        Tsheet computed = sheet, reread = sheet;
        TcolumnsP cols;
        ASSERT_TRUE(getcolumns(computed, cols, true, Tarrayparts::numbers));
        Texpressionrun run = evaluateexpression(computed, *cols, expression);
        const bool written = run.ok && !run.columns.empty();
        std::string refusal;
        if (written) {
            const std::unique_ptr<Tinplacechange> values = valueschange(std::move(run.columns));
            refusal = values->refusal(computed);
            makechange(computed, *values);
        }
        TcolumnsP shape;
        ASSERT_TRUE(getcolumns(reread, shape, true, Tarrayparts::shape));
        std::string message;
        const std::unique_ptr<Tinplacechange> change = expressionchange(reread, *shape, expression, message);
        EXPECT_EQ(message, run.message);
        EXPECT_EQ(change != nullptr, written);
        if (change) {
            EXPECT_EQ(change->refusal(reread), refusal);
            makechange(reread, *change);
        }
        for (int c = 0; c < sheet.colcount(); ++c)
            EXPECT_TRUE(reread.columncells(c) == computed.columncells(c)) << "column " << c;
        EXPECT_EQ(look(reread), look(computed));
    }
    // Only a cell's own value: a neighbour, another column or a draw is not.
    for (const char *expression : {"x+u", "l*2", "d-r", "%c0+1", "random", "x+"})
        EXPECT_FALSE(isownvalueexpression(expression)) << expression;
}

INSTANTIATE_TEST_SUITE_P(Locales, Ownvalues, ::testing::ValuesIn(testlocales), testlocalename);

// Log, Row percentage and ranks read again from the cells as they are
// written write what the transforms' matrices write: the same refusal, and cell for
// cell the same kind, number bits and text, in either separator. The sheet
// holds texts that read as numbers (blanks round them, the other
// separator), "?", a sequence's gap, empty cells, rows that sum to 0, a row
// whose plain sum overflows, values whose 15 digits are a tie to be
// rounded through their text, and the smallest doubles.
class Recomputed : public ::testing::TestWithParam<const char *> {};

TEST_P(Recomputed, WriteWhatTheTransformsWriteBitForBit) {
    const Testlocale locale(GetParam());
    ASSERT_TRUE(locale.set());
    struct Ttable {
        std::vector<std::vector<std::string>> columns;
    };
    const Ttable tables[] = {
        {{{"1.25", " 5 ", "1,5", "?", "", "3.5", "1e308", "0.001", "12345.678901234567", "2.5e-320", "7", "1.0000000000000005"},
          {"0,1", "", "", "-", "2", "100000000000000000", "0.3", "1e308", "1E-9", "3", "1e-300"},
          {"", "", "4", "", "8", "9.99999999999999e14", "7e-5", "1e308", "", "", "9"}}},
        {{{"1", "-1", "0", "2", "-2.5", "?"}, {"-1", "1", "0", "-2", "2.5", "1e-310"}}},
    };
    using Tchange = std::unique_ptr<Tinplacechange> (*)(const Tsheet &, const Tmyarray &, std::string &);
    struct Tpair {
        const char *name;
        Tchange recomputed;
        Ttransformed (*transform)(const Tmyarray &);
    };
    const Tpair pairs[] = {{"log", logchange, logtransform},
                           {"row percentage", rowpercentagechange, rowpercentage},
                           {"ranks", rankchange, ranktransform}};
    for (const Ttable &table : tables)
        for (const Tpair &pair : pairs) {
            SCOPED_TRACE(pair.name);
            Tsheet sheet;
            sheet.setcolcount(firstdatacol + 4);
            sheet.setrowcount(firstdatarow + 14);
            for (std::size_t j = 0; j < table.columns.size(); ++j) {
                const int c = firstdatacol + static_cast<int>(j);
                sheet.setcell(c, typerow, "-");
                sheet.setcell(c, colnamerow, "c" + std::to_string(j));
                for (std::size_t k = 0; k < table.columns[j].size(); ++k)
                    sheet.setcell(c, firstdatarow + static_cast<int>(k), table.columns[j][k]);
            }
            sheet.selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol + 3, firstdatarow + 13});
            Tsheet computed = sheet, reread = sheet;
            TmyarrayP a, shape;
            ASSERT_TRUE(getarray(computed, a, false, Tarrayparts::numbers));
            const Ttransformed t = pair.transform(*a);
            std::string refusal;
            if (t.error.empty()) {
                const std::unique_ptr<Tinplacechange> write = transformchange(*a, t);
                refusal = write->refusal(computed);
                makechange(computed, *write);
            }
            ASSERT_TRUE(getarray(reread, shape, false, Tarrayparts::shape));
            EXPECT_EQ(shape->arr.length(), 0) << "the shape holds a matrix";
            std::string error;
            const std::unique_ptr<Tinplacechange> change = pair.recomputed(reread, *shape, error);
            EXPECT_EQ(error, t.error);
            EXPECT_EQ(change != nullptr, t.error.empty());
            if (change) {
                EXPECT_EQ(change->refusal(reread), refusal);
                makechange(reread, *change);
            }
            for (int c = 0; c < sheet.colcount(); ++c)
                EXPECT_TRUE(reread.columncells(c) == computed.columncells(c)) << "column " << c;
            EXPECT_EQ(look(reread), look(computed));
        }
}

INSTANTIATE_TEST_SUITE_P(Locales, Recomputed, ::testing::ValuesIn(testlocales), testlocalename);

// ---- through the sheet's owner ----

// An owner holding `rows` data rows, taken as one command.
void setup(Tlivesheet &live, int rows) {
    Tlivesheet::Tdraft draft = live.draft();
    filldata(draft.work(), rows);
    ASSERT_EQ(live.commit(draft, false, {}), Tlivesheet::Trefusal::none);
}

// Just beyond the undo limit: no snapshot holds the columns.
constexpr int beyondlimit = undosizelimit + 5;

class InplaceOwner : public ::testing::TestWithParam<Tcase> {};

TEST_P(InplaceOwner, FailingAnyAllocationBeyondTheUndoLimitLeavesTheOldSheetOrTheNewOne) {
    const Tcase &tc = GetParam();
    // The owner the sweep starts from, made again after a run that made
    // the change (a failure some reader swallows, falling back to a way
    // that needs no memory).
    std::unique_ptr<Tlivesheet> live;
    auto fresh = [&] {
        live = std::make_unique<Tlivesheet>();
        setup(*live, beyondlimit);
        Tlivesheet::Tview view = live->view();
        tc.select(view);
    };
    fresh();
    const Tlook before = look(live->sheet());
    Tsheet bydraft = live->sheet();
    tc.command(bydraft);
    const Tlook after = look(bydraft);
    ASSERT_NE(before, after);

    int halfway = 0;
    const long completed = failalloc::sweep(
        [&] {
            Tlivesheet::Tdraft draft = live->draft(tc.change(live->sheet()));
            live->commit(draft, false, {});
        },
        [&](long k) {
            const Tlook now = look(live->sheet());
            if (now != before && now != after && ++halfway <= 3)
                ADD_FAILURE() << "allocation " << k << " left the sheet half changed";
            if (now != before)
                fresh();
        });
    EXPECT_GT(completed, 3) << "no allocation was made to fail";
    EXPECT_EQ(halfway, 0);
    EXPECT_EQ(look(live->sheet()), after) << "the command then succeeds";
}

TEST_P(InplaceOwner, BeyondTheUndoLimitTheSheetItselfIsChangedWithoutAnAllocation) {
    const Tcase &tc = GetParam();
    if (!tc.inplace)
        GTEST_SKIP() << "made on a work copy";
    Tlivesheet live;
    setup(live, beyondlimit);
    {
        Tlivesheet::Tview view = live.view();
        tc.select(view);
    }
    Tsheet bydraft = live.sheet();
    tc.command(bydraft);
    const Tcelltexts *first = &live.sheet().columncells(firstdatacol);
    bool fired = true;
    live.preparedinplace = [&] { failalloc::failat(1, failalloc::Tthreads::any); };
    Tlivesheet::Trefusal refusal = Tlivesheet::Trefusal::held;
    {
        const failalloc::Tdisarm off;
        Tlivesheet::Tdraft draft = live.draft(tc.change(live.sheet()));
        refusal = live.commit(draft, false, {});
        fired = failalloc::fired();
        failalloc::disarm();
    }
    EXPECT_EQ(refusal, Tlivesheet::Trefusal::none);
    EXPECT_FALSE(fired) << "the commit allocated after the change was prepared";
    EXPECT_EQ(look(live.sheet()), look(bydraft));
    EXPECT_EQ(&live.sheet().columncells(firstdatacol), first) << "the column was copied";
    EXPECT_TRUE(live.dirty());
}

INSTANTIATE_TEST_SUITE_P(Changes, InplaceOwner, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Replace says "Not found" by the count the change gives before it is made:
// the cells the command on a draft replaces, none for a text nowhere in the
// selection or an empty one.
TEST(InplaceReplace, CountsTheCellsTheCommandOnADraftReplaces) {
    const struct {
        Tfindoptions opt;
        int replaced;
    } counts[] = {// rows 4..17: 14 numbers "n.5" in the first column, 10 "text" and 4 "other" in the
                  // second, the third filled down to row 12, the fourth empty
                  {{".5"}, 14}, {{"TEXT", false, true}, 10}, {{"text", true, true}, 10}, {{"EMPTY"}, 5 + 14},
                  {{"nowhere"}, 0}, {{""}, 0}};
    for (const auto &c : counts) {
        Tsheet sheet = datasheet(20);
        cellsel(firstdatacol, 4, firstdatacol + 3, 17)(sheet);
        int replaced = -1;
        replacechange(sheet, Tsheetarea{}, c.opt, "y", replaced);
        EXPECT_EQ(replaced, c.replaced) << c.opt.text;
        EXPECT_EQ(replaceinselection(sheet, Tsheetarea{}, c.opt, "y"), c.replaced) << c.opt.text;
    }
}

// A sheet within the undo limit grown beyond it: its columns are shared
// with the snapshot of the step before, so they are copied before they are
// written, and a failure leaves that step to undo into.
TEST(InplaceOwnerGrowing, ASheetGrownBeyondTheLimitKeepsItsHistoryWhenTheChangeFails) {
    Tlivesheet live;
    setup(live, undosizelimit - 10);
    const Tlook before = look(live.sheet());
    const std::size_t steps = live.history().size();
    int halfway = 0;
    const long completed = failalloc::sweep(
        [&] {
            Tlivesheet::Tdraft draft = live.draft(insertrowschange(live.sheet(), 20));
            live.commit(draft, false, {});
        },
        [&](long k) {
            if (look(live.sheet()) != before && ++halfway <= 3)
                ADD_FAILURE() << "allocation " << k << " left the sheet changed";
            EXPECT_EQ(live.history().size(), steps) << k;
        });
    EXPECT_GT(completed, 3);
    EXPECT_EQ(halfway, 0);
    EXPECT_EQ(live.sheet().rowcount(), before.rows + 20);
    // Beyond the limit the history is cut, as after any command there.
    Tlivesheet::Tdraft draft = live.draft();
    int target = 0;
    EXPECT_EQ(live.prepareundo(draft, target), Tlivesheet::Trefusal::toolarge);
}

// Within the undo limit the change is made on a work copy and taken as an
// undo step, which brings the sheet before back.
TEST(InplaceOwnerSmall, WithinTheLimitTheChangeIsAnUndoStep) {
    Tlivesheet live;
    setup(live, 20);
    const Tlook before = look(live.sheet());
    {
        Tlivesheet::Tview view = live.view();
        view.selectcells(TgridRect{firstdatacol, 4, firstdatacol + 2, 10});
    }
    Tsheet bydraft = live.sheet();
    fillselection(bydraft, Tsheetarea{}, "9");
    Tlivesheet::Tdraft draft = live.draft(fillof(live.sheet(), "9"));
    ASSERT_EQ(live.commit(draft, false, {}), Tlivesheet::Trefusal::none);
    EXPECT_EQ(look(live.sheet()), look(bydraft));
    Tlivesheet::Tdraft back = live.draft();
    int target = 0;
    ASSERT_EQ(live.prepareundo(back, target), Tlivesheet::Trefusal::none);
    Tdocumentextras none;
    live.stepto(back, target, none);
    EXPECT_EQ(look(live.sheet()).texts, before.texts);
}

} // namespace inplacetests

namespace inplacetests {

// The transform's cells are laid out without their texts where that gives
// the same cell: every value is written as writetransformed writes it, at
// every magnitude, at the 15-digit ties and next to the largest double, in
// the C locale and in a comma locale, where a number with decimals is a
// comma number and a whole one or one of a single digit in scientific
// notation ("1E-5") is not.
class InplaceTransform : public ::testing::TestWithParam<const char *> {};

TEST_P(InplaceTransform, EveryValueIsTheCellItsTextWouldBe) {
    Testlocale guard(GetParam());
    std::vector<double> values = {0.1 + 0.2,  1.0 / 3,     -2.0 / 3,       123456789012344.5, 999999999999999.5,
                                  1e15,       1e14 + 0.5,  0.5,            -0.0,              1e-5,
                                  1.2345e-5,  5e-324,      2.2250738585072014e-308,           1.7976931348623157e308,
                                  -1e300,     1e299 / 3,   0.00012345678901234567,            12345678901234.25,
                                  100,        7.5,         -1234567.891011121314,
                                  1e14,       99999999999999.9, 999999999999999.4,  1.99999999999999999,
                                  9.999999999999999e22, 1.0000000000000001e-4, 0.0001, 0.00012,
                                  1.5e-5,     2e15,        2.5e15,         1234567890123456789.0,
                                  123456789012345.6, -0.1,  1e22 / 7,       1e-22 / 7,
                                  1234567890123455.0, 123456789012345.5, 0.5 / 1024, 1099511627776.0,
                                  0x1p-20,    0x1p-27,     0x1.0000000000001p10, 0x1.fffffffffffffp-3,
                                  1e-8,       9.9999999999999995e-9, 999999999999999.9, 0.30000000000000004,
                                  24691.5,    -3.5,        99999999999999.5, 1e14 - 1, 100000000000000.5,
                                  0.5e-300,   4.0,         -17.0};
    // Each power of ten over the digits' range and its two neighbours: where
    // the decimal exponent of the first digit changes.
    for (int p = -9; p <= 16; ++p) {
        const double ten = std::pow(10.0, p);
        for (const double v : {std::nextafter(ten, 0.0), ten, std::nextafter(ten, 1e300)})
            values.insert(values.end(), {v, -v});
    }
    uint64_t state = 88172645463325252ULL;
    for (int k = 0; k < 20000; ++k) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0 * 10.0;
        const int exponent = static_cast<int>((state >> 3) % 40) - 20;
        values.push_back((k % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent));
    }
    Tsheet sheet;
    sheet.setcolcount(firstdatacol + 1);
    sheet.setrowcount(firstdatarow + static_cast<int>(values.size()));
    sheet.setcell(firstdatacol, typerow, "-");
    sheet.setcell(firstdatacol, colnamerow, "V");
    for (std::size_t k = 0; k < values.size(); ++k)
        sheet.setcell(firstdatacol, firstdatarow + static_cast<int>(k), "1");
    sheet.selectcells({firstdatacol, firstdatarow, firstdatacol, sheet.rowcount() - 1});
    TmyarrayP a;
    ASSERT_TRUE(getarray(sheet, a, false));
    Ttransformed t = logtransform(*a);
    ASSERT_TRUE(t.error.empty());
    for (std::size_t k = 0; k < values.size(); ++k)
        t.values[static_cast<int>(k) + 1][1] = values[k];
    Tsheet bytext = sheet;
    writetransformed(bytext, *a, t);
    makechange(sheet, *transformchange(*a, t));
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int r = firstdatarow + static_cast<int>(k);
        const Tcelltexts &cells = sheet.columncells(firstdatacol), &expected = bytext.columncells(firstdatacol);
        ASSERT_EQ(cells.kind(static_cast<std::size_t>(r)), expected.kind(static_cast<std::size_t>(r))) << values[k];
        EXPECT_EQ(sheet.cell(firstdatacol, r), bytext.cell(firstdatacol, r)) << values[k];
        if (cells.isnumber(static_cast<std::size_t>(r))) {
            EXPECT_EQ(std::bit_cast<uint64_t>(cells.number(static_cast<std::size_t>(r))),
                      std::bit_cast<uint64_t>(expected.number(static_cast<std::size_t>(r))))
                << values[k];
        }
    }
}

// Several long columns laid a block of rows at a time, every column of a
// block before the next block: columns that end at different rows, missing
// values ("?" where the transform marks them, the cell left alone where it
// does not) on and beside the blocks' edges, and values of every kind of
// cell, give the cells writetransformed writes one by one.
TEST_P(InplaceTransform, LongColumnsGiveTheCellsTheirTextsWouldBe) {
    Testlocale guard(GetParam());
    const int rows = 5000, cols = 5;
    Tsheet sheet;
    sheet.setcolcount(firstdatacol + cols);
    sheet.setrowcount(firstdatarow + rows);
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < rows; ++i)
            sheet.setcell(firstdatacol + j, firstdatarow + i, "2");
    sheet.selectcells({firstdatacol, firstdatarow, firstdatacol + cols - 1, sheet.rowcount() - 1});
    TmyarrayP a;
    ASSERT_TRUE(getarray(sheet, a, false));
    for (const bool query : {false, true}) {
        SCOPED_TRACE(query ? "missing written as ?" : "missing left alone");
        Ttransformed t = logtransform(*a);
        ASSERT_TRUE(t.error.empty());
        t.missingasquery = query;
        for (int j = 1; j <= cols; ++j)
            for (int i = 1; i <= rows; ++i) {
                // Column j's last values missing from row 5000 - 700 j on.
                const bool missing = i % 331 == 0 || i == 2048 || i == 2049 || i > rows - 700 * (j - 1);
                t.values[i][j] = missing ? MISSING : (i % 3 == 0 ? i / 7.0 : i % 3 == 1 ? i * 0.5 : -i * 1e-9);
            }
        Tsheet bytext = sheet;
        writetransformed(bytext, *a, t);
        Tsheet laid = sheet;
        makechange(laid, *transformchange(*a, t));
        for (int j = 0; j < cols; ++j)
            for (int i = 0; i < rows; ++i)
                ASSERT_EQ(laid.cell(firstdatacol + j, firstdatarow + i), bytext.cell(firstdatacol + j, firstdatarow + i))
                    << "column " << j << " row " << i;
    }
}

// The few comparisons that let a command skip the digits of a result it
// only checks: whenever they say the cell is made without its text, it is.
// Swept over the 15-digit ties (an odd number over a power of 2 ends in 5),
// the powers of ten and their neighbours, the powers of 2 and random values
// at every magnitude; on random values they settle nearly all.
TEST_P(InplaceTransform, ACellSaidToBeMadeWithoutItsTextIs) {
    Testlocale guard(GetParam());
    std::vector<double> values;
    uint64_t state = 1442695040888963407ULL;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state;
    };
    for (int j = 1; j <= 40; ++j)
        for (int k = 0; k < 2000; ++k) {
            const uint64_t odd = (next() >> (11 + k % 40)) | 1;
            values.push_back(std::ldexp(static_cast<double>(odd), -j));
        }
    for (int p = -10; p <= 16; ++p) {
        const double ten = std::pow(10.0, p);
        values.insert(values.end(), {std::nextafter(ten, 0.0), ten, std::nextafter(ten, 1e300)});
    }
    for (int p = -40; p <= 60; ++p)
        values.push_back(std::ldexp(1.0, p));
    int settled = 0, random = 0;
    for (int k = 0; k < 200000; ++k) {
        const double mantissa = static_cast<double>(next() >> 11) / 9007199254740992.0 * 10.0;
        const int exponent = static_cast<int>((next() >> 3) % 22) - 8;
        const double v = (k % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent);
        values.push_back(v);
        values.push_back(std::log10(std::fabs(v) + 1));
        ++random;
        settled += quickcellcertain(v) ? 1 : 0;
    }
    int wrong = 0;
    for (const double v : values) {
        double w = 0;
        if (quickcellcertain(v) && quickcell(v, w) == 0 && ++wrong <= 5)
            ADD_FAILURE() << "said to be made without its text: " << std::hexfloat << v;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(settled, random * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Locales, InplaceTransform, ::testing::ValuesIn(testlocales), testlocalename);
} // namespace inplacetests

namespace inplacetests {

// A sheet cut to a few rows (Transpose on a long sheet) while a snapshot or
// the sheet its draft was taken of shares its columns copies only the cells
// that stay, not whole columns to be cut afterwards.
TEST(SheetCut, ASharedColumnCutCopiesOnlyTheCellsThatStay) {
    Tsheet sheet = datasheet(4000);
    const Tsheet::Cells snapshot = sheet.snapshot();
    const Tsheetcolumn before = *snapshot.columns[static_cast<std::size_t>(firstdatacol + 1)];
    sheet.setrowcount(10);
    for (int c = 0; c < sheet.colcount(); ++c)
        EXPECT_LE(sheet.columncells(c).cellroom(), 10u) << "column " << c;
    EXPECT_EQ(sheet.cell(firstdatacol + 1, firstdatarow + 2), "text");
    EXPECT_EQ(sheet.cellcolor(firstdatacol + 1, firstdatarow + 2), 0xFF00FF00u);
    EXPECT_TRUE(snapshot.columns[static_cast<std::size_t>(firstdatacol + 1)]->texts == before.texts);
    EXPECT_EQ(snapshot.columns[static_cast<std::size_t>(firstdatacol + 1)]->colors, before.colors);
}

} // namespace inplacetests

namespace inplacetests {

// A draft carrying a change in place has no work copy: the commits that put
// a work copy in place refuse it, and the sheet stays as it was.
TEST(InplaceOwnerRoads, OnlyTheCommandsCommitTakesAChangeInPlace) {
    Tlivesheet live;
    setup(live, beyondlimit);
    const Tlook before = look(live.sheet());
    {
        Tlivesheet::Tdraft draft = live.draft(insertrowschange(live.sheet(), 3));
        EXPECT_EQ(live.committyped(draft, firstdatacol, firstdatarow, {}), Tlivesheet::Trefusal::stale);
    }
    EXPECT_EQ(look(live.sheet()), before);
    const Tlivesheet::Thold hold = live.hold();
    {
        Tlivesheet::Tdraft draft = live.draft(insertrowschange(live.sheet(), 3));
        EXPECT_EQ(live.commitrun(draft, hold), Tlivesheet::Trefusal::stale);
    }
    EXPECT_EQ(look(live.sheet()), before);
    live.release(hold, true, {});
    EXPECT_EQ(look(live.sheet()), before);
}

} // namespace inplacetests

namespace inplacetests {

// The texts a column's pool holds for its cells (a text several cells share
// counts once).
std::size_t livetexts(const Tcelltexts &cells) {
    std::vector<const std::string *> seen;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells.kind(i) == Tcelltexts::textcell)
            seen.push_back(&cells.text(i));
    std::sort(seen.begin(), seen.end());
    return static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

// A thousand lines of texts, one column, pasted again and again.
const std::string pastedtexts = [] {
    std::string t;
    for (int k = 1; k <= 1000; ++k)
        t += "label " + std::to_string(k) + " of a pasted block\r\n";
    return t;
}();

struct Trepeated {
    const char *name;
    int col;
    // The k-th change; `added`: the texts one change puts into the pool.
    std::function<std::unique_ptr<Tinplacechange>(const Tsheet &, int k)> change;
    std::size_t added;
};

void PrintTo(const Trepeated &c, std::ostream *os) { *os << c.name; }

const Trepeated repeated[] = {
    {"PasteOfTheSameTextsOverOnePlace", firstdatacol + 1,
     [](const Tsheet &s, int) {
         bool toolarge = false;
         return pastechange(s, firstdatacol + 1, firstdatarow, pastedtexts, toolarge);
     },
     1000},
    {"FillOfATextOverOneBlock", firstdatacol,
     [](const Tsheet &s, int k) {
         int cells = 0;
         return fillchange(s, Tsheetarea{}, "filled text number " + std::to_string(k), cells);
     },
     1},
};

class InplacePool : public ::testing::TestWithParam<Trepeated> {};

// Changes made in place on a sheet beyond the undo limit replace texts
// without freeing them as they go; the pool must still follow the live
// texts rather than grow with every change.
TEST_P(InplacePool, RepeatedChangesInPlaceKeepThePoolNearItsLiveTexts) {
    const Trepeated &tc = GetParam();
    Tlivesheet live;
    setup(live, 2000);
    {
        Tlivesheet::Tview view = live.view();
        view.selectcells(TgridRect{tc.col, firstdatarow, tc.col, firstdatarow + 999});
    }
    std::size_t most = 0, bound = 0;
    for (int k = 0; k < 300; ++k) {
        Tlivesheet::Tdraft draft = live.draft(tc.change(live.sheet(), k));
        ASSERT_EQ(live.commit(draft, false, {}), Tlivesheet::Trefusal::none);
        const Tcelltexts &cells = live.sheet().columncells(tc.col);
        // Dead texts up to the live ones, the texts of the last change
        // and a few more before a compaction pays.
        bound = 2 * livetexts(cells) + tc.added + 64;
        most = std::max(most, cells.pooled());
        ASSERT_LE(cells.pooled(), bound) << "after change " << k;
    }
    EXPECT_LE(most, bound);
    EXPECT_EQ(live.sheet().cell(tc.col, firstdatarow + 999),
              tc.added == 1 ? "filled text number 299" : "label 1000 of a pasted block");
}

INSTANTIATE_TEST_SUITE_P(Changes, InplacePool, ::testing::ValuesIn(repeated),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace inplacetests
