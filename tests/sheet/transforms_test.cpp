// The Transform menu's in-place commands on a sheet without any window: the
// cells after each, the refusals that leave the sheet as it was, and the
// numbers against numpy and scipy.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "sheet/extraction.h"
#include "sheet/sheetdisplay.h"
#include "sheet/transforms.h"
#include "support/near.h"
#include "support/separator.h"

#include "sheet/meuse_ranks.inc"
#include "spatial/meuse_reference.inc"

namespace {

using Tcolumntexts = std::vector<std::vector<std::string>>;
using Ttransformfn = Ttransformed (*)(const Tmyarray &);

// The empty sheet with `cols` in data columns 4.. from row 3 ("" an empty
// cell), the block selected as a cell range. A column whose first text is
// "Group:" is typed Group and holds the texts after it.
Tsheet transformssheetwith(const Tcolumntexts &cols) {
    Tsheet s;
    initializesheet(s);
    std::size_t rows = 0;
    for (const auto &col : cols)
        rows = std::max(rows, col.size());
    s.setrowcount(std::max(s.rowcount(), firstdatarow + static_cast<int>(rows)));
    s.setcolcount(std::max(s.colcount(), firstdatacol + static_cast<int>(cols.size())));
    rows = 0;
    for (std::size_t j = 0; j < cols.size(); ++j) {
        const int c = firstdatacol + static_cast<int>(j);
        std::size_t from = 0;
        if (!cols[j].empty() && cols[j][0] == "Group:") {
            s.setcell(c, typerow, "Group");
            from = 1;
        }
        for (std::size_t i = from; i < cols[j].size(); ++i)
            s.setcell(c, firstdatarow + static_cast<int>(i - from), cols[j][i]);
        rows = std::max(rows, cols[j].size() - from);
    }
    s.selectcells({firstdatacol, firstdatarow, firstdatacol + static_cast<int>(cols.size()) - 1,
                   firstdatarow + static_cast<int>(rows) - 1});
    return s;
}

Tcolumntexts columnsof(const Tsheet &s, int ncols, int nrows) {
    Tcolumntexts out(static_cast<std::size_t>(ncols));
    for (int j = 0; j < ncols; ++j)
        for (int i = 0; i < nrows; ++i)
            out[static_cast<std::size_t>(j)].push_back(s.cell(firstdatacol + j, firstdatarow + i));
    return out;
}

// Runs a transform on the selection as the menu command does; returns the
// refusal text, "" when the values were written.
std::string run(Ttransformfn f, Tsheet &s) {
    TmyarrayP a;
    if (!getarray(s, a, false))
        return "getarray refused";
    const Ttransformed t = f(*a);
    if (t.error.empty())
        writetransformed(s, *a, t);
    return t.error;
}

struct Tcase {
    const char *name;
    Ttransformfn transform;
    Tcolumntexts in;
    Tcolumntexts out; // the cells afterwards (equal to `in` when refused)
    const char *error;
};

// The edge cases of each command, with the cells they leave.
const Tcase cases[] = {
    {"LogOfPowersOfTen", logtransform, {{"1", "10", "?", "100"}}, {{"0", "1", "?", "2"}}, ""},
    // Every value is checked first: nothing is written, not even the first
    // cell's logarithm.
    {"LogRefusesANegativeValueBeforeWriting", logtransform, {{"10", "-1", "100"}}, {{"10", "-1", "100"}},
     "Can not log-transform zero or negative values"},
    {"LogRefusesZero", logtransform, {{"5", "0"}}, {{"5", "0"}}, "Can not log-transform zero or negative values"},
    {"LogLeavesTheGroupColumnAlone", logtransform, {{"Group:", "a", "b", "a"}, {"1", "10", "100"}},
     {{"a", "b", "a"}, {"0", "1", "2"}}, ""},
    {"SubtractMean", subtractmean, {{"1", "2", "?", "6"}}, {{"-2", "-1", "?", "3"}}, ""},
    {"SubtractMeanKeepsAnEmptyCellEmpty", subtractmean, {{"1", "", "3"}, {"4", "4", "4"}},
     {{"-1", "", "1"}, {"0", "0", "0"}}, ""},
    {"SubtractMeanThatWouldOverflowIsRefused", subtractmean, {{"1.7E308", "-1.7E308", "1.7E308"}},
     {{"1.7E308", "-1.7E308", "1.7E308"}}, "The results are too large to be written"},
    {"RemoveTrendOfALine", removetrend, {{"1", "3", "5", "7"}}, {{"0", "0", "0", "0"}}, ""},
    // Rows 1, 3, 5 lie on y = 2x - 1; the rows without y get "?".
    {"RemoveTrendMarksTheMissingCells", removetrend, {{"1", "", "5", "?", "9"}}, {{"0", "?", "0", "?", "0"}}, ""},
    {"RemoveTrendOfTwoColumnsWritesTheSecond", removetrend, {{"1", "2", "3", "4"}, {"3", "5", "7", "9"}},
     {{"1", "2", "3", "4"}, {"0", "0", "0", "0"}}, ""},
    {"RemoveTrendOfThreeColumns", removetrend, {{"1", "2", "3"}, {"1", "2", "4"}, {"2", "3", "5"}},
     {{"1", "2", "3"}, {"1", "2", "4"}, {"2", "3", "5"}}, "Must select one or two columns"},
    {"RemoveTrendOfTwoRows", removetrend, {{"1", "2"}, {"3", "5"}}, {{"1", "2"}, {"3", "5"}},
     "More than two values must be given"},
    {"RemoveTrendWithConstantX", removetrend, {{"2", "2", "2"}, {"1", "5", "3"}}, {{"2", "2", "2"}, {"1", "5", "3"}},
     "Zero variation on X"},
    {"RemoveTrendWithConstantY", removetrend, {{"1", "2", "3"}, {"4", "4", "4"}}, {{"1", "2", "3"}, {"4", "4", "4"}},
     "Zero variance on Y"},
    {"RemoveTrendWithOneCompletePair", removetrend, {{"1", "2", "3", "?"}, {"?", "?", "5", "6"}},
     {{"1", "2", "3", "?"}, {"?", "?", "5", "6"}}, "Too few complete pairs to fit a line"},
    {"RanksWithTies", ranktransform, {{"10", "30", "20", "20"}}, {{"1", "4", "2.5", "2.5"}}, ""},
    {"RanksSkipMissingCells", ranktransform, {{"7", "?", "", "-1"}}, {{"2", "?", "", "1"}}, ""},
    // R 4.2: rank(c(1e-300, -2.5e300, 1e-300, 0, 3.5e-10, -0, 7e299, 1e-300))
    // gives 5 1 5 2.5 7 2.5 8 5 (0 and -0 tie).
    {"RanksOfValuesAtEveryScale", ranktransform, {{"1E-300", "-2.5E300", "1E-300", "0", "3.5E-10", "-0", "7E299", "1E-300"}},
     {{"5", "1", "5", "2.5", "7", "2.5", "8", "5"}}, ""},
    {"RowPercentage", rowpercentage, {{"1", "0"}, {"1", "0"}, {"2", "0"}}, {{"25", "0"}, {"25", "0"}, {"50", "0"}},
     ""},
    // The row of zeros keeps its texts as typed.
    {"RowPercentageLeavesAZeroRowAsTyped", rowpercentage, {{"0.0", "1"}, {"0", "3"}}, {{"0.0", "25"}, {"0", "75"}},
     ""},
    {"RowPercentageOfHugeValues", rowpercentage, {{"1E308"}, {"1E308"}}, {{"50"}, {"50"}}, ""},
    {"RowNormalizeLength", rownormalize, {{"3"}, {"4"}}, {{"0.6"}, {"0.8"}}, ""},
    {"RowNormalizeLengthOfTinyAndHugeValues", rownormalize, {{"3E-200", "3E200"}, {"4E-200", "4E200"}},
     {{"0.6", "0.6"}, {"0.8", "0.8"}}, ""},
    {"Bookstein", booksteinfit, {{"0"}, {"0"}, {"2"}, {"0"}, {"1"}, {"1"}},
     {{"0"}, {"0"}, {"1"}, {"0"}, {"0.5"}, {"0.5"}}, ""},
    // A missing coordinate is its column's mean (here 1) before the fit.
    {"BooksteinFillsAMissingValue", booksteinfit,
     {{"0", "0"}, {"0", "0"}, {"2", "2"}, {"0", "0"}, {"1", "?"}, {"1", "1"}, {"9", "9"}},
     {{"0", "0"}, {"0", "0"}, {"1", "1"}, {"0", "0"}, {"0.5", "0.5"}, {"0.5", "0.5"}, {"9", "9"}}, ""},
    {"BooksteinOfFiveColumns", booksteinfit, {{"0"}, {"0"}, {"2"}, {"0"}, {"1"}},
     {{"0"}, {"0"}, {"2"}, {"0"}, {"1"}}, "At least six columns (three landmarks) must be selected"},
    {"BooksteinWithCoincidingLandmarks", booksteinfit,
     {{"0", "5"}, {"0", "5"}, {"2", "5"}, {"0", "5"}, {"1", "1"}, {"1", "1"}},
     {{"0", "5"}, {"0", "5"}, {"2", "5"}, {"0", "5"}, {"1", "1"}, {"1", "1"}}, "Landmarks 1 and 2 coincide (row 2)"},
    {"BooksteinWithAnEmptyColumn", booksteinfit, {{"0"}, {"0"}, {"2"}, {"?"}, {"1"}, {"1"}},
     {{"0"}, {"0"}, {"2"}, {"?"}, {"1"}, {"1"}}, "No values in column D"},
};

class TransformCase : public ::testing::TestWithParam<Tcase> {};

TEST_P(TransformCase, LeavesTheseCells) {
    const Tcase &c = GetParam();
    Tsheet s = transformssheetwith(c.in);
    const Tsheet before = s;
    EXPECT_EQ(run(c.transform, s), c.error);
    EXPECT_EQ(columnsof(s, static_cast<int>(c.out.size()), static_cast<int>(c.out[0].size())), c.out);
    // Nothing outside the selection changes.
    for (int col = 0; col < s.colcount(); ++col)
        for (int row = 0; row < s.rowcount(); ++row) {
            const bool outside =
                col < firstdatacol || col >= firstdatacol + static_cast<int>(c.in.size()) || row < firstdatarow;
            if (outside) {
                ASSERT_EQ(s.cell(col, row), before.cell(col, row)) << col << "," << row;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Edges, TransformCase, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Transforms, ResultsUseTheLocalesDecimalSeparator) {
    Separator comma(',');
    Tsheet s = transformssheetwith({{"3"}, {"4"}});
    EXPECT_EQ(run(rownormalize, s), "");
    EXPECT_EQ(s.cell(firstdatacol, firstdatarow), "0,6");
    EXPECT_EQ(s.cell(firstdatacol + 1, firstdatarow), "0,8");
}

TEST(Transforms, AStringColumnInTheSelectionIsNeverWritten) {
    Tsheet s = transformssheetwith({{"2", "4"}, {"x", "y"}, {"6", "8"}});
    s.setcell(firstdatacol + 1, typerow, "String");
    EXPECT_EQ(run(subtractmean, s), "");
    EXPECT_EQ(columnsof(s, 3, 2), (Tcolumntexts{{"-1", "1"}, {"x", "y"}, {"-1", "1"}}));
}

// A write of numbers over text is refused naming the first text cell (by
// column, then row) and counting the others, wherever in the selection the
// texts lie: the head or foot of a column, one column of several, several
// columns. The letters are nucleotides, which the selection reads as numbers.
struct Ttextplace {
    int col; // from 0 in the selection
    int row; // from 0
    const char *text;
};
struct Trefusalcase {
    const char *name;
    std::vector<Ttextplace> texts;
    const char *first; // the text named, nullptr: no refusal
    int others;
};

class TextRefusal : public ::testing::TestWithParam<Trefusalcase> {};

TEST_P(TextRefusal, NamesTheFirstTextCell) {
    const Trefusalcase &c = GetParam();
    const int rows = 600;
    Tcolumntexts cols(3);
    for (auto &col : cols)
        for (int i = 1; i <= rows; ++i)
            col.push_back(std::to_string(i));
    for (const Ttextplace &p : c.texts)
        cols[static_cast<std::size_t>(p.col)][static_cast<std::size_t>(p.row)] = p.text;
    Tsheet s = transformssheetwith(cols);
    TmyarrayP a;
    ASSERT_TRUE(getarray(s, a, false));
    Ttransformed t = logtransform(*a);
    ASSERT_EQ(t.error, "");
    const std::string refusal = transformchange(*a, std::move(t))->refusal(s);
    if (!c.first) {
        EXPECT_EQ(refusal, "");
        return;
    }
    EXPECT_NE(refusal.find(std::string("the cell \"") + c.first + "\" in row"), std::string::npos) << refusal;
    const std::string others = c.others == 0   ? " holds text"
                               : c.others == 1 ? " and 1 other cell hold text"
                                               : " and " + std::to_string(c.others) + " other cells hold text";
    EXPECT_NE(refusal.find(others), std::string::npos) << refusal;
}

const Trefusalcase refusalcases[] = {
    {"NoText", {}, nullptr, 0},
    {"HeadOfTheFirstColumn", {{0, 0, "A"}}, "A", 0},
    {"FootOfTheLastColumn", {{2, 599, "T"}}, "T", 0},
    {"HeadAndFootOfTheMiddleColumn", {{1, 599, "G"}, {1, 0, "C"}}, "C", 1},
    {"FootOfTheLastBeforeTheMiddleOfTheFirst", {{2, 599, "T"}, {0, 300, "A"}, {2, 1, "u"}}, "A", 2},
};
INSTANTIATE_TEST_SUITE_P(Places, TextRefusal, ::testing::ValuesIn(refusalcases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Transforms, ALargeSelectionGetsEveryColumnRanked) {
    // Large enough to be ranked and written on several threads, in batches
    // of columns with a short last batch. Each rank is checked against its
    // definition: the values below it plus half of the ties, plus one half.
    const int rows = 200, cols = 61;
    Tcolumntexts in(cols);
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < rows; ++i)
            in[static_cast<std::size_t>(j)].push_back(i % 17 == 3 ? "?" : std::to_string((i * (j + 7)) % 23));
    Tsheet s = transformssheetwith(in);
    ASSERT_EQ(run(ranktransform, s), "");
    for (int j = 0; j < cols; ++j) {
        const auto &col = in[static_cast<std::size_t>(j)];
        for (int i = 0; i < rows; ++i) {
            const std::string &text = s.cell(firstdatacol + j, firstdatarow + i);
            const std::string &v = col[static_cast<std::size_t>(i)];
            if (v == "?") {
                ASSERT_EQ(text, "?");
                continue;
            }
            double below = 0, ties = 0;
            for (const std::string &w : col)
                if (w != "?") {
                    below += std::stoi(w) < std::stoi(v) ? 1 : 0;
                    ties += w == v ? 1 : 0;
                }
            double got = 0;
            ASSERT_TRUE(trystrtofloat(text, got)) << text;
            ASSERT_EQ(got, below + (ties + 1) / 2) << "column " << j << " row " << i;
        }
    }
}

// A real data set in awkward units: the meuse points (R's sp package), x in
// metres near 1.8e5, y in tenths of a micrometre near 3e9, zinc in ppm and as
// a mass fraction near 1e-4, with the ties the data have (7 in x, 15 in zinc).
// Each column's ranks are R 4.2's rank() of the data in metres and ppm
// (gen_meuse_ranks.R): scaling a column by a positive number changes none.
TEST(Transforms, RanksOfTheMeuseDataInAwkwardUnitsAreRsRanks) {
    const auto text = [](double v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return std::string(buf);
    };
    Tcolumntexts in(4);
    for (int i = 0; i < kMeuseN; ++i) {
        in[0].push_back(text(kMeuseX[i]));
        in[1].push_back(text(kMeuseY[i] * 1e4));
        in[2].push_back(text(kMeuseZinc[i]));
        in[3].push_back(text(kMeuseZinc[i] * 1e-6));
    }
    Tsheet s = transformssheetwith(in);
    ASSERT_EQ(run(ranktransform, s), "");
    const double *const want[] = {kMeuseRankX, kMeuseRankY, kMeuseRankZinc, kMeuseRankZinc};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < kMeuseN; ++i) {
            double got = 0;
            ASSERT_TRUE(trystrtofloat(s.cell(firstdatacol + j, firstdatarow + i), got));
            ASSERT_EQ(got, want[j][i]) << "column " << j << " row " << i;
        }
}

// ---- Against numpy and scipy ------------------------------------------------
// Generated by tests/sheet/gen_transforms_reference.py; MISSING is a cell
// left as it was (or "?" where the transform writes it).

const char *const Q = "?";

struct Treference {
    const char *name;
    Ttransformfn transform;
    Tcolumntexts in;
    std::vector<std::vector<double>> want;
};

const Treference references[] = {
    // numpy.log10(logcol)
    {"Log", logtransform, {{"0.5", "3", Q, "1234.5678", "1E-5", "7", "2.0E7"}},
     {{-0.3010299956639812, 0.47712125471966244, MISSING, 3.0915149455092013, -5.0, 0.8450980400142568,
       7.301029995663981}}},
    // scipy.stats.rankdata(known values, method="average") of each column
    {"Ranks", ranktransform, {{"3", Q, "1", "3", "2.5", "", "7", "1"}, {"10", "20", "10", Q, "10", "5", "5", "30"}},
     {{4.5, MISSING, 1.5, 4.5, 3.0, MISSING, 6.0, 1.5}, {4.0, 6.0, 4.0, MISSING, 4.0, 1.5, 1.5, 7.0}}},
    // y - (intercept + slope x) of scipy.stats.linregress(x = 1..7, trend1)
    {"RemoveTrendOneColumn", removetrend, {{"2.1", "3.9", "6.2", "7.8", "10.1", Q, "14.2"}},
     {{0.10714285714285587, -0.11428571428571521, 0.1642857142857137, -0.2571428571428571, 0.02142857142857224,
       MISSING, 0.07857142857142918}}},
    // the same of scipy.stats.linregress(trendx, trendy) over complete pairs
    {"RemoveTrendTwoColumns", removetrend, {{"1", "2.5", "3", "4.2", "5", Q, "7.7"}, {"3.1", Q, "5.9", "8.4", "9.7", "12", "15.2"}},
     {{1, 2.5, 3, 4.2, 5, MISSING, 7.7},
      {0.4395392380332148, MISSING, -0.4079697167046552, -0.09647508954737738, -0.25547867144252834, MISSING,
       0.32038423966134744}}},
    // meancol - numpy.mean(known values)
    {"SubtractMean", subtractmean, {{"1.5", Q, "-2.25", "8", "0.125"}},
     {{-0.34375, MISSING, -4.09375, 6.15625, -1.71875}}},
    // 100 * row / numpy.sum(known values of the row), three rows
    {"RowPercentage", rowpercentage, {{"1", "0.2", "-1"}, {"2", Q, "4"}, {"3.5", "0.7", "2.5"}},
     {{15.384615384615385, 22.222222222222225, -18.181818181818183},
      {30.76923076923077, MISSING, 72.72727272727273},
      {53.84615384615385, 77.77777777777779, 45.45454545454545}}},
    // row / numpy.linalg.norm(known values of the row)
    {"RowNormalizeLength", rownormalize, {{"1", "0.2", "-1"}, {"2", Q, "4"}, {"3.5", "0.7", "2.5"}},
     {{0.2407717061715384, 0.2747211278973781, -0.20739033894608505},
      {0.4815434123430768, MISSING, 0.8295613557843402},
      {0.8427009716003844, 0.9615239476408233, 0.5184758473652127}}},
};

class TransformReference : public ::testing::TestWithParam<Treference> {};

TEST_P(TransformReference, AgreesWithNumpyAndScipy) {
    const Treference &r = GetParam();
    Tsheet s = transformssheetwith(r.in);
    ASSERT_EQ(run(r.transform, s), "");
    for (std::size_t j = 0; j < r.want.size(); ++j)
        for (std::size_t i = 0; i < r.want[j].size(); ++i) {
            SCOPED_TRACE("column " + std::to_string(j + 1) + " row " + std::to_string(i + 1));
            const std::string &text = s.cell(firstdatacol + static_cast<int>(j), firstdatarow + static_cast<int>(i));
            if (r.want[j][i] == MISSING) {
                // Left alone, or "?" where Remove trend marks a row without both values.
                EXPECT_EQ(text, r.transform == removetrend && j + 1 == r.want.size() ? std::string(Q) : r.in[j][i]);
                continue;
            }
            double v = 0;
            ASSERT_TRUE(trystrtofloat(text, v)) << text;
            // 15 significant digits are written.
            EXPECT_TRUE(near(v, r.want[j][i], 1e-14, 1e-14));
        }
}

INSTANTIATE_TEST_SUITE_P(Numpy, TransformReference, ::testing::ValuesIn(references),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
