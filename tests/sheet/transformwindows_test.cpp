// The computations of the windows that transform the selection in place:
// Box-Cox, size removal and the compositional log-ratios, against SciPy and
// numpy values pasted from gen_transformwindows_reference.py; and the write-back of
// their values into the cells they came from.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "sheet/boxcox.h"
#include "sheet/cellwrite.h"
#include "sheet/compositional.h"
#include "sheet/sheetdisplay.h"
#include "sheet/sizeremoval.h"
#include "support/near.h"
#include "support/separator.h"

namespace {

#include "transformwindows_reference.inc"

using Cols = std::vector<std::vector<std::string>>;

// Deduces N from the array argument, so a regenerated reference table of another length needs no
// edit here.
template <std::size_t N> std::vector<double> vec(const double (&a)[N]) { return {a, a + N}; }

// 17 significant digits identify a double uniquely, so reference inputs pass through the cell
// texts without a rounding error that the 1e-12 tolerances would notice.
std::string text(double v) { return floattostrg(v, 17); }

// An emptied sheet with the given data columns (cells from the first data
// row; "" leaves a cell empty), the rectangle of them selected.
struct Sheet {
    Tsheet sheet;
    // `types` pairs with `cols` by index and may be shorter; a column without an entry keeps the
    // type cell that initializesheet left. Columns may differ in length: the selection spans the
    // longest, so the tail of a shorter one is read as empty cells.
    Sheet(const std::vector<std::vector<std::string>> &cols, const std::vector<std::string> &types = {}) {
        initializesheet(sheet);
        std::size_t rows = 0;
        for (std::size_t c = 0; c < cols.size(); ++c) {
            const int col = firstdatacol + static_cast<int>(c);
            // One letter per column, A, B, C and so on, which holds for up to 26 columns.
            sheet.setcell(col, colnamerow, std::string(1, static_cast<char>('A' + c)));
            if (c < types.size())
                sheet.setcell(col, typerow, types[c]);
            for (std::size_t r = 0; r < cols[c].size(); ++r)
                sheet.setcell(col, firstdatarow + static_cast<int>(r), cols[c][r]);
            rows = std::max(rows, cols[c].size());
        }
        // The refusal texts quote these names: the second data row is "R2" in "Row R2 sums to
        // zero".
        for (std::size_t r = 0; r < rows; ++r)
            sheet.setcell(namecol, firstdatarow + static_cast<int>(r), "R" + std::to_string(r + 1));
        // Both corners are inclusive, hence the two -1 terms: 2 columns of 3 rows end at
        // firstdatacol + 1 and firstdatarow + 2. At least one column and one row are needed, or
        // the rectangle ends before it starts.
        sheet.selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol + static_cast<int>(cols.size()) - 1,
                                    firstdatarow + static_cast<int>(rows) - 1});
    }
    TcolumnsP columns() {
        TcolumnsP c;
        // EXPECT rather than ASSERT, because googletest's fatal assertions work only in functions
        // returning void. A refusal is therefore recorded as a failure, but the caller still goes
        // on with the returned pointer.
        EXPECT_TRUE(getcolumns(sheet, c, false));
        return c;
    }
    TmyarrayP array() {
        TmyarrayP a;
        EXPECT_TRUE(getarray(sheet, a, false));
        return a;
    }
};

std::vector<std::string> texts(const std::vector<double> &v) {
    std::vector<std::string> t;
    for (double x : v)
        t.push_back(text(x));
    return t;
}

// Column c (0-based) of a row-major r x n table.
std::vector<double> column(const std::vector<double> &table, int n, int c) {
    std::vector<double> out;
    // Starts at c and steps a whole row at a time: with n = 3 and c = 1 it takes the elements 1,
    // 4, 7 and so on.
    for (std::size_t i = static_cast<std::size_t>(c); i < table.size(); i += static_cast<std::size_t>(n))
        out.push_back(table[i]);
    return out;
}

// ---- Box-Cox -------------------------------------------------------------

struct Boxcoxcase {
    // Becomes the suffix of the test's name, so it must be unique in its suite and made of
    // letters, digits or underscores.
    const char *name;
    std::vector<double> x; // as the transform sees them (after any shift)
    double lambda, loglik;
    // The transformed values at `lambda`, one for each element of `x` and in the same order.
    std::vector<double> y;
};

class BoxcoxOptimum : public ::testing::TestWithParam<Boxcoxcase> {};

// Checks the optimiser, the likelihood and the transform separately. Only the first uses the
// lambda found here; the other two are given SciPy's, so the loose tolerance on lambda can't hide
// an error in them.
TEST_P(BoxcoxOptimum, AgreesWithScipy) {
    const Boxcoxcase &c = GetParam();
    Sheet s(Cols{texts(c.x)});
    TcolumnsP cols = s.columns();
    const Tboxcoxdata data = poolboxcox(*cols);
    // Fatal, since the likelihood depends on the number of pooled values and the later comparisons
    // would mean nothing with a wrong one.
    ASSERT_EQ(data.N, static_cast<int>(c.x.size()));
    const Tboxcoxoptimum o = optimizelambda(data);
    // brent's tolerance is 1e-6 relative; the likelihood is flat at the top,
    // so lambda is compared to 1e-5 and the likelihood much tighter.
    EXPECT_TRUE(near(o.lambda, c.lambda, 0, 1e-5));
    EXPECT_TRUE(near(o.loglik, c.loglik, 1e-9, 1e-9));
    // The function returns the negative log-likelihood, the quantity to minimise, hence the sign.
    // At a fixed lambda no search error enters, so 1e-12 is enough.
    EXPECT_TRUE(near(-boxcoxnegloglik(data, c.lambda), c.loglik, 1e-12, 1e-12));
    const std::vector<Tcellvalue> cells = boxcoxcells(*cols, data, c.lambda);
    ASSERT_EQ(cells.size(), c.y.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].col, firstdatacol);
        EXPECT_EQ(cells[i].row, firstdatarow + static_cast<int>(i));
        EXPECT_TRUE(near(cells[i].value, c.y[i], 1e-12, 1e-13)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scipy, BoxcoxOptimum,
    ::testing::Values(Boxcoxcase{"skewed", vec(boxcoxskewed_x), boxcoxskewed_lambda, boxcoxskewed_loglik,
                                 vec(boxcoxskewed_y)},
                      Boxcoxcase{"pooled", vec(boxcoxpooled_x), boxcoxpooled_lambda, boxcoxpooled_loglik,
                                 vec(boxcoxpooled_y)},
                      Boxcoxcase{"shifted", vec(boxcoxshifted_x), boxcoxshifted_lambda, boxcoxshifted_loglik,
                                 vec(boxcoxshifted_y)}),
    [](const auto &info) { return std::string(info.param.name); });

// Pooling flattens several columns into one sample, and this test checks that the way back is
// kept: each transformed value must carry the column and row it was read from, not its position in
// the pool.
TEST(Boxcox, PoolsColumnsInSelectionOrderAndWritesEachValueToItsOwnCell) {
    // (0.5, 1.5, 2, 8) and, below two empty cells, (3, 4.5, 6); a text column
    // between them is skipped.
    Sheet s({{"0.5", "1.5", "2", "8", ""}, {"a", "b", "c", "d", "e"}, {"", "", "3", "4.5", "6"}},
            {"-", "String", "-"});
    TcolumnsP cols = s.columns();
    const Tboxcoxdata data = poolboxcox(*cols);
    // data.vec is used from index 1 to N, so element 0 is left out of the comparison.
    EXPECT_EQ(vec(boxcoxpooled_x), std::vector<double>(data.vec.begin() + 1, data.vec.end()));
    EXPECT_FALSE(data.shifted());
    const Tboxcoxoptimum o = optimizelambda(data);
    EXPECT_TRUE(near(o.lambda, boxcoxpooled_lambda, 0, 1e-5));
    const std::vector<Tcellvalue> cells = boxcoxcells(*cols, data, boxcoxpooled_lambda);
    ASSERT_EQ(cells.size(), 7u);
    // Row offsets of the seven pooled values: the first four come from rows 0 to 3 of column 0,
    // the last three from rows 2 to 4 of column 2, below its two empty cells. Column 1 is text and
    // contributes none.
    const int rows[] = {0, 1, 2, 3, 2, 3, 4};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].col, firstdatacol + (i < 4 ? 0 : 2)) << i;
        EXPECT_EQ(cells[i].row, firstdatarow + rows[i]) << i;
        EXPECT_TRUE(near(cells[i].value, boxcoxpooled_y[i], 1e-12, 1e-13)) << i;
    }
}

// The shift is 1 - minval when minval is zero or negative, and 0 otherwise: -2.5 gives 3.5, 0
// gives 1, while 0.1 is already positive and stays unshifted. Box-Cox takes logarithms, so every
// pooled value has to be above zero.
TEST(Boxcox, ShiftsZeroAndNegativeValuesSoTheSmallestBecomesOne) {
    const struct {
        std::vector<std::string> cells;
        double minval, shift;
    } cases[] = {
        {{"-2.5", "-1", "0", "0.5", "2", "3", "7"}, -2.5, 3.5},
        {{"0", "1", "3"}, 0.0, 1.0},
        {{"0.1", "1", "3"}, 0.1, 0.0},
    };
    for (const auto &c : cases) {
        Sheet s(Cols{c.cells});
        TcolumnsP cols = s.columns();
        const Tboxcoxdata data = poolboxcox(*cols);
        EXPECT_EQ(data.minval, c.minval);
        EXPECT_EQ(data.shift(), c.shift);
        EXPECT_EQ(data.shifted(), c.shift != 0.0);
        // The pool holds the values after the shift, so its minimum is exactly 1 for a shifted
        // sample and the original minimum otherwise.
        double lowest = data.vec[1];
        for (int i = 1; i <= data.N; ++i)
            lowest = std::min(lowest, data.vec[i]);
        EXPECT_EQ(lowest, c.shift != 0.0 ? 1.0 : c.minval);
    }
    // Here the raw values go in and poolboxcox does the shifting, whereas the "shifted" SciPy case
    // is given values that need none. Both must arrive at the same lambda.
    Sheet s(Cols{{"-2.5", "-1", "0", "0.5", "2", "3", "7"}});
    TcolumnsP cols = s.columns();
    const Tboxcoxdata data = poolboxcox(*cols);
    EXPECT_TRUE(near(optimizelambda(data).lambda, boxcoxshifted_lambda, 0, 1e-5));
}

TEST(Boxcox, RejectsTheEndsAndStaysInsideThem) {
    Sheet s(Cols{texts(vec(boxcoxleft_x))});
    TcolumnsP cols = s.columns();
    const Tboxcoxdata data = poolboxcox(*cols);
    // The limits themselves count as outside. The huge constant stands for an unacceptable
    // likelihood, which turns a minimiser back into the open interval from -4 to 4.
    EXPECT_EQ(boxcoxnegloglik(data, 4.0), 1e100);
    EXPECT_EQ(boxcoxnegloglik(data, -4.0), 1e100);
    EXPECT_EQ(boxcoxnegloglik(data, 7.0), 1e100);
    // SciPy's optimum for these data is 6.69, beyond the range: ours stops
    // just below 4.
    const double lambda = optimizelambda(data).lambda;
    EXPECT_GT(lambda, 3.99);
    EXPECT_LT(lambda, 4.0);
}

// Equal values stay equal under any lambda, so their variance is zero and the log-likelihood,
// which takes its logarithm, has no optimum. Missing and empty cells don't count as values: "?",
// "3", "" is a sample of one.
TEST(Boxcox, SpreadNeedsTwoDifferentValues) {
    const struct {
        std::vector<std::string> cells;
        bool spread;
    } cases[] = {{{"3"}, false}, {{"3", "3", "3"}, false}, {{"?", "3", ""}, false}, {{"3", "3.5"}, true}};
    for (const auto &c : cases) {
        Sheet s(Cols{c.cells});
        TcolumnsP cols = s.columns();
        EXPECT_EQ(boxcoxhasspread(poolboxcox(*cols)), c.spread);
    }
}

// The general formula is (x^lambda - 1) / lambda: 9 at 0.5 gives (3 - 1) / 0.5 = 4, and 2 at -1
// gives (0.5 - 1) / -1 = 0.5. At lambda 0 it would be 0 / 0, so the limit ln x has to be a case of
// its own.
TEST(Boxcox, ValueAtZeroIsTheNaturalLogarithm) {
    EXPECT_DOUBLE_EQ(boxcoxvalue(std::exp(2.0), 0.0), 2.0);
    EXPECT_DOUBLE_EQ(boxcoxvalue(9.0, 0.5), 4.0);
    EXPECT_DOUBLE_EQ(boxcoxvalue(2.0, -1.0), 0.5);
}

// ---- Size removal --------------------------------------------------------

std::vector<std::vector<std::string>> sizecolumns() {
    // The reference table is row-major with 3 columns, while Sheet takes its data column by
    // column.
    const std::vector<double> x = vec(sizeX);
    return {texts(column(x, 3, 0)), texts(column(x, 3, 1)), texts(column(x, 3, 2))};
}

struct Sizecase {
    const char *name;
    Tsizemethod method;
    std::vector<double> want; // row-major 6 x 3
};

class SizeRemoval : public ::testing::TestWithParam<Sizecase> {};

TEST_P(SizeRemoval, AgreesWithNumpy) {
    const Sizecase &c = GetParam();
    Sheet s(sizecolumns());
    TmyarrayP arr = s.array();
    Tsizeerror error = Tsizeerror::none;
    const std::vector<Tcellvalue> cells = removesize(*arr, c.method, error);
    EXPECT_EQ(error, Tsizeerror::none);
    ASSERT_EQ(cells.size(), 18u);
    for (const Tcellvalue &v : cells) {
        // The expected value is looked up by the cell's own position, so the order of the returned
        // cells doesn't matter: row offset 1 and column offset 2 lead to element 5.
        const int r = v.row - firstdatarow, col = v.col - firstdatacol;
        EXPECT_TRUE(near(v.value, c.want[static_cast<std::size_t>(r * 3 + col)], 1e-10, 1e-12)) << r << "," << col;
    }
}

INSTANTIATE_TEST_SUITE_P(Numpy, SizeRemoval,
                         ::testing::Values(Sizecase{"isometric", Tsizemethod::isoburnaby, vec(sizeiso)},
                                           Sizecase{"allometric", Tsizemethod::alloburnaby, vec(sizeallo)},
                                           Sizecase{"standard", Tsizemethod::allostandard, vec(sizestandard)}),
                         [](const auto &info) { return std::string(info.param.name); });

// With a single variable all variation is size, so the two Burnaby methods leave zeros. The
// standard method gives every row the arithmetic mean, (2 + 4 + 6) / 3 = 4, and not the geometric
// mean of about 3.63.
TEST(SizeRemovalEdges, OneColumnGivesZerosOrItsMean) {
    const struct {
        Tsizemethod method;
        double want;
    } cases[] = {{Tsizemethod::isoburnaby, 0.0}, {Tsizemethod::alloburnaby, 0.0}, {Tsizemethod::allostandard, 4.0}};
    for (const auto &c : cases) {
        Sheet s(Cols{{"2", "4", "6"}});
        TmyarrayP arr = s.array();
        Tsizeerror error = Tsizeerror::none;
        const std::vector<Tcellvalue> cells = removesize(*arr, c.method, error);
        ASSERT_EQ(cells.size(), 3u);
        for (const Tcellvalue &v : cells)
            EXPECT_TRUE(near(v.value, c.want, 1e-14, 1e-14));
    }
}

TEST(SizeRemovalEdges, LogarithmicMethodsRefuseNonPositiveValuesBeforeComputingAny) {
    for (Tsizemethod m : {Tsizemethod::alloburnaby, Tsizemethod::allostandard}) {
        // The zero lies in the last column, behind three columns of valid values. An empty result
        // shows that none of those are handed back when a later value is refused.
        Sheet s({{"2", "4", "6"}, {"1", "2", "3"}, {"5", "6", "7"}, {"1", "0", "2"}});
        TmyarrayP arr = s.array();
        Tsizeerror error = Tsizeerror::none;
        EXPECT_TRUE(removesize(*arr, m, error).empty());
        EXPECT_EQ(error, Tsizeerror::nonpositive);
        EXPECT_EQ(sizeerrortext(error), "Can not log-transform zero or negative values");
    }
    // The isometric method accepts zero and negative values, so all 2 x 3 cells come back.
    Sheet s({{"2", "4", "6"}, {"1", "0", "-2"}});
    TmyarrayP arr = s.array();
    Tsizeerror error = Tsizeerror::none;
    EXPECT_EQ(removesize(*arr, Tsizemethod::isoburnaby, error).size(), 6u);
    EXPECT_EQ(error, Tsizeerror::none);
}

// Every error has a text of its own for the window to show: a failed
// eigen-analysis is not left to the decomposition to report. (Finite data do
// not make it fail, so the text is checked directly.)
TEST(SizeRemovalEdges, EveryErrorHasItsOwnText) {
    EXPECT_EQ(sizeerrortext(Tsizeerror::none), "");
    EXPECT_EQ(sizeerrortext(Tsizeerror::eigenfailed), "The eigenanalysis of the covariance matrix did not converge");
    EXPECT_EQ(sizeerrortext(Tsizeerror::notfinite), "The values are too large to compute the covariance matrix");
}

TEST(SizeRemovalEdges, CovarianceDividesByRowsLessOne) {
    // The matrix is indexed from 1, so it is allocated one larger than the 3 x 2 data in each
    // direction; row 0 and column 0 stay unused.
    TarrayDD x(4, 3);
    const double v[3][2] = {{1, 2}, {2, 4}, {3, 9}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c)
            x[r][c] = v[r - 1][c - 1];
    // The means are 2 and 5, the deviations (-1, 0, 1) and (-3, -1, 4). Their products sum to 2, 7
    // and 26, and dividing by 3 - 1 gives 1, 3.5 and 13.
    const TarrayDD C = covar(x, 3, 2);
    // numpy.cov([[1,2,3],[2,4,9]]) = [[1, 3.5], [3.5, 13]]
    EXPECT_DOUBLE_EQ(C[1][1], 1.0);
    // Both off-diagonal elements are checked, so covar has to fill the whole matrix and not just
    // one triangle.
    EXPECT_DOUBLE_EQ(C[1][2], 3.5);
    EXPECT_DOUBLE_EQ(C[2][1], 3.5);
    EXPECT_DOUBLE_EQ(C[2][2], 13.0);
}

// ---- Compositional -------------------------------------------------------

std::vector<std::vector<std::string>> compcolumns() {
    const std::vector<double> x = vec(compX);
    std::vector<std::vector<std::string>> cols;
    for (int c = 0; c < 4; ++c)
        cols.push_back(texts(column(x, 4, c)));
    return cols;
}

struct Compcase {
    const char *name;
    Tlogratio transform;
    std::vector<double> want; // row-major 4 x 4
};

class Logratio : public ::testing::TestWithParam<Compcase> {};

TEST_P(Logratio, AgreesWithNumpy) {
    const Compcase &c = GetParam();
    Sheet s(compcolumns());
    TmyarrayP arr = s.array();
    bool haszero = false;
    // The check comes first because it sets haszero, which is then passed to the transform. The
    // sample contains zeros, so the reference values include their replacement with delta 0.01.
    ASSERT_EQ(checkcomposition(*arr, haszero), Tcomperror::none);
    EXPECT_TRUE(haszero);
    Tcomperror error = Tcomperror::none;
    int badrow = 0;
    const std::vector<Tcellvalue> cells = logratiotransform(*arr, haszero, 0.01, c.transform, error, badrow);
    EXPECT_EQ(error, Tcomperror::none);
    ASSERT_EQ(cells.size(), 16u);
    for (const Tcellvalue &v : cells) {
        const int r = v.row - firstdatarow, col = v.col - firstdatacol;
        // The ILR of 4 parts has 3 coordinates: its fourth cell is missing.
        if (c.transform == Tlogratio::ilr && col == 3) {
            // The cell is returned with MISSING instead of being dropped, which is why the count
            // above is 16 for the ILR too.
            EXPECT_EQ(v.value, MISSING) << r;
            continue;
        }
        EXPECT_TRUE(near(v.value, c.want[static_cast<std::size_t>(r * 4 + col)], 1e-12, 1e-13)) << r << "," << col;
    }
}

INSTANTIATE_TEST_SUITE_P(Numpy, Logratio,
                         ::testing::Values(Compcase{"alr", Tlogratio::alr, vec(compalr)},
                                           Compcase{"clr", Tlogratio::clr, vec(compclr)},
                                           Compcase{"ilr", Tlogratio::ilr, vec(compilr)}),
                         [](const auto &info) { return std::string(info.param.name); });

// Row-major values of one transform of the compositional sample.
std::vector<double> transformed(Tlogratio t, double delta = 0.01) {
    Sheet s(compcolumns());
    TmyarrayP arr = s.array();
    Tcomperror error = Tcomperror::none;
    int badrow = 0;
    std::vector<double> out(16);
    // haszero is passed as true without a call to checkcomposition, since the sample is known to
    // contain zeros. The error isn't looked at: a refusal returns no cells and would leave `out`
    // at its initial zeros.
    for (const Tcellvalue &v : logratiotransform(*arr, true, delta, t, error, badrow))
        out[static_cast<std::size_t>((v.row - firstdatarow) * 4 + v.col - firstdatacol)] = v.value;
    return out;
}

TEST(LogratioInvariants, IlrIsAnIsometryOfClr) {
    // The ILR basis is orthonormal, so distances between rows agree.
    const std::vector<double> clr = transformed(Tlogratio::clr);
    const std::vector<double> ilr = transformed(Tlogratio::ilr);
    // The ILR has D - 1 = 3 coordinates; its fourth cell is missing.
    auto dist = [](const std::vector<double> &v, int a, int b, int parts) {
        // `parts` limits the sum to real coordinates, 4 for the CLR and 3 for the ILR, while the
        // stride stays 4 for both because each row fills four cells.
        double s = 0.0;
        for (int j = 0; j < parts; ++j)
            s += (v[static_cast<std::size_t>(a * 4 + j)] - v[static_cast<std::size_t>(b * 4 + j)]) *
                 (v[static_cast<std::size_t>(a * 4 + j)] - v[static_cast<std::size_t>(b * 4 + j)]);
        return std::sqrt(s);
    };
    for (int a = 0; a < 4; ++a) {
        double rowsum = 0.0;
        for (int j = 0; j < 4; ++j)
            rowsum += clr[static_cast<std::size_t>(a * 4 + j)];
        // The CLR subtracts the row's mean logarithm from each logarithm, so every row sums to
        // zero up to rounding.
        EXPECT_NEAR(rowsum, 0.0, 1e-12);
        EXPECT_EQ(ilr[static_cast<std::size_t>(a * 4 + 3)], MISSING);
        for (int b = 0; b < 4; ++b)
            EXPECT_NEAR(dist(clr, a, b, 4), dist(ilr, a, b, 3), 1e-12);
    }
}

// The k zeros of a row become delta and the other parts are multiplied by 1 - k * delta / s, where
// s is the row sum. Here that factor is 0.999, and 1.998 + 0.01 + 7.992 is again 10.
TEST(LogratioEdges, ZeroReplacementKeepsTheRowSum) {
    // (2, 0, 8) with delta 0.01: k = 1, s = 10, so (1.998, 0.01, 7.992); the
    // ALR of that is (ln(1.998/7.992), ln(0.01/7.992), 0).
    Sheet s(Cols{{"2"}, {"0"}, {"8"}});
    TmyarrayP arr = s.array();
    bool haszero = false;
    EXPECT_EQ(checkcomposition(*arr, haszero), Tcomperror::none);
    EXPECT_TRUE(haszero);
    Tcomperror error = Tcomperror::none;
    int badrow = 0;
    const auto cells = logratiotransform(*arr, haszero, 0.01, Tlogratio::alr, error, badrow);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_DOUBLE_EQ(cells[0].value, std::log(1.998 / 7.992));
    EXPECT_DOUBLE_EQ(cells[1].value, std::log(0.01 / 7.992));
    // The last part is the ALR's divisor, so its own cell is ln 1, exactly 0.
    EXPECT_EQ(cells[2].value, 0.0);
}

// One part: ALR and CLR give 0; the ILR has no coordinate at all.
TEST(LogratioEdges, OneColumnGivesZero) {
    for (Tlogratio t : {Tlogratio::alr, Tlogratio::clr, Tlogratio::ilr}) {
        Sheet s(Cols{{"2", "5"}});
        TmyarrayP arr = s.array();
        Tcomperror error = Tcomperror::none;
        int badrow = 0;
        const auto cells = logratiotransform(*arr, false, 0.01, t, error, badrow);
        ASSERT_EQ(cells.size(), 2u);
        for (const Tcellvalue &v : cells) {
            if (t == Tlogratio::ilr)
                EXPECT_EQ(v.value, MISSING);
            else
                EXPECT_NEAR(v.value, 0.0, 1e-15);
        }
    }
}

// Replacement needs k * delta below the row sum s. Row 2 is (0.5, 0), so delta 0.5 scales its
// non-zero part by 0 and 0.6 by a negative factor, neither of which has a logarithm; 0.4999 still
// leaves a factor of 0.0002. A row of zeros alone has nothing to scale and gets its own error.
TEST(LogratioEdges, RefusesRowsWhoseZerosCannotBeReplaced) {
    const struct {
        std::vector<std::vector<std::string>> cols;
        double delta;
        Tcomperror error;
        int badrow;
        const char *text;
    } cases[] = {
        {{{"1", "0"}, {"2", "0"}}, 0.01, Tcomperror::rowsumzero, 2, "Row R2 sums to zero"},
        {{{"1", "0.5"}, {"2", "0"}}, 0.5, Tcomperror::thresholdlarge, 2, "Zero threshold too large (row R2)"},
        {{{"1", "0.5"}, {"2", "0"}}, 0.6, Tcomperror::thresholdlarge, 2, "Zero threshold too large (row R2)"},
        {{{"1", "0.5"}, {"2", "0"}}, 0.4999, Tcomperror::none, 0, ""},
    };
    for (const auto &c : cases) {
        Sheet s(c.cols);
        TmyarrayP arr = s.array();
        bool haszero = false;
        // A row summing to zero passes this check; only the transform, which knows delta and the
        // sums, refuses it.
        EXPECT_EQ(checkcomposition(*arr, haszero), Tcomperror::none);
        Tcomperror error = Tcomperror::none;
        int badrow = 0;
        const auto cells = logratiotransform(*arr, haszero, c.delta, Tlogratio::clr, error, badrow);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(badrow, c.badrow);
        EXPECT_EQ(cells.empty(), c.error != Tcomperror::none);
        // badrow counts from 1 and is 0 when nothing was refused, while rownames counts from 0.
        // The max keeps the index at 0 in the case without an error, whose text is empty whatever
        // the name.
        EXPECT_EQ(comperrortext(error, arr->rownames[static_cast<std::size_t>(std::max(badrow, 1) - 1)]), c.text);
    }
}

// The last two cases tell row order from column order. In the third, row 1 is (1, -3) and row 2 is
// (?, 4): by rows the negative value is met first, by columns the "?" would be. The fourth has the
// two swapped.
TEST(LogratioEdges, ChecksNegativeAndMissingValuesInRowOrder) {
    const struct {
        std::vector<std::vector<std::string>> cols;
        Tcomperror error;
        bool haszero;
    } cases[] = {
        {{{"1", "2"}, {"3", "4"}}, Tcomperror::none, false},
        {{{"1", "0"}, {"3", "4"}}, Tcomperror::none, true},
        {{{"1", "?"}, {"-3", "4"}}, Tcomperror::negative, false},
        {{{"1", "-2"}, {"?", "4"}}, Tcomperror::missing, false},
    };
    for (const auto &c : cases) {
        Sheet s(c.cols);
        TmyarrayP arr = s.array();
        bool haszero = false;
        EXPECT_EQ(checkcomposition(*arr, haszero), c.error);
        EXPECT_EQ(haszero, c.haszero);
    }
    // These two messages name no row, so the row name argument is left out.
    EXPECT_EQ(comperrortext(Tcomperror::negative), "Negative values not allowed for compositional data");
    EXPECT_EQ(comperrortext(Tcomperror::missing), "Missing values not supported");
}

// ---- Write-back ----------------------------------------------------------

TEST(CellWrite, WritesWithTheGivenDigitsAndTheLocaleSeparator) {
    Separator comma(',');
    Tsheet sheet;
    initializesheet(sheet);
    // Each entry is column, row, value. The digits are significant digits, not decimals: 1/3 keeps
    // six of them, and 1234567.891, with seven digits before the separator, goes to exponent form.
    const std::vector<Tcellvalue> cells = {{4, 3, 1.0 / 3.0}, {5, 4, -2.5}, {6, 5, 1234567.891}};
    ASSERT_TRUE(cellsinside(sheet, cells));
    writecellvalues(sheet, cells, 6);
    EXPECT_EQ(sheet.cell(4, 3), "0,333333");
    EXPECT_EQ(sheet.cell(5, 4), "-2,5");
    EXPECT_EQ(sheet.cell(6, 5), "1,23457E6");
}

// Box-Cox writes 15 digits, size removal 7 and the compositional transforms
// 6. Values within 5e292 of the largest double, of both signs, each read
// back from the sheet as a number: 15-digit writes within 1e-15 relative,
// the shorter ones within their last digit.
TEST(CellWrite, ValuesNearTheLargestDoubleReadBackAsNumbers) {
    // The largest double is about 1.7976931348623157E308. Rounded to 15 digits it becomes
    // 1.79769313486232E308, which is above the range and no longer reads back as a finite number.
    // Cutting the digits off instead misses by about 5.7E293, more than the 1.8E293 allowed below.
    const double big = std::numeric_limits<double>::max();
    const std::vector<double> values = {big, -big, std::nextafter(big, 0.0), -std::nextafter(big, 0.0),
                                        big - 5e292, -(big - 5e292), big - 3e292, -(big - 1e292)};
    for (const char separator : {'.', ','})
        for (const int digits : {15, 7, 6}) {
            SCOPED_TRACE(std::to_string(digits) + " digits, separator " + separator);
            Separator sep(separator);
            Tsheet sheet;
            initializesheet(sheet);
            Tsheetwrite w;
            w.digits = digits;
            for (std::size_t i = 0; i < values.size(); ++i)
                w.cells.push_back({firstdatacol, firstdatarow + static_cast<int>(i), values[i]});
            // Both conditions are established before writesheet is called: every target cell
            // exists and every value is finite.
            ASSERT_TRUE(writeinside(sheet, w) && writefinite(w));
            writesheet(sheet, w);
            // One unit in the last written digit, relative to the leading one: 1e-6 for 7 digits
            // and 1e-5 for 6.
            const double slack = digits == 15 ? 1e-15 : std::pow(10.0, 1 - digits);
            for (std::size_t i = 0; i < values.size(); ++i) {
                const std::string text = sheet.cell(firstdatacol, firstdatarow + static_cast<int>(i));
                double y = 0;
                ASSERT_TRUE(trystrtofloat(text, y)) << text;
                EXPECT_LE(std::fabs(y - values[i]), slack * big) << text;
            }
        }
}

TEST(CellWrite, CellsOutsideTheSheetAreRecognised) {
    Tsheet sheet;
    initializesheet(sheet);
    // Columns and rows count from 0, so an index equal to the count is the first one outside. One
    // such cell makes the whole list fail, even though the cell before it is inside.
    EXPECT_FALSE(cellsinside(sheet, {{4, 3, 1.0}, {sheet.colcount(), 3, 1.0}}));
    EXPECT_FALSE(cellsinside(sheet, {{4, sheet.rowcount(), 1.0}}));
    EXPECT_TRUE(cellsinside(sheet, {{sheet.colcount() - 1, sheet.rowcount() - 1, 1.0}}));
}

} // namespace
