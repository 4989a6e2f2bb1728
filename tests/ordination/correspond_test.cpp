// Correspondence analysis without a window: principal inertias and the row
// and column scores in both scalings against vegan, the wide branch against
// the transposed table, and the refusals of a selection in their order.
// Reference: tests/ordination/gen_correspond_reference.R (vegan 2.6-4,
// cca(X)$CA$eig and scores(cca(X), scaling = 1 or 2, display = "sites" or
// "species")). vegan's scaling 1 has the sites (rows) principal and the
// species standard, which is our "Row principal"; scaling 2 is "Column
// principal". Scores are compared up to the sign of each axis, which vegan
// and sortsingular choose differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ordination/correspondcompute.h"
#include "platform/dialogs.h"

namespace {

using Table = std::vector<std::vector<double>>;

// Shifts a zero-based table to the one-based indexing the analysis uses: t[0][0] lands in x[1][1],
// and the extra row and column make indices M and N valid. The first row sets the width, so the
// table must not be empty and the rows must be of equal length.
TarrayDD matrixof(const Table &t) {
    const int M = static_cast<int>(t.size()), N = static_cast<int>(t[0].size());
    TarrayDD x(M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            x[i][j] = t[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return x;
}

// Builds the selection in the form cacheck takes. The generated names matter to the refusal cases,
// whose messages cite rows as r1 or r2.
Tmyarray correspondselection(const Table &t) {
    Tmyarray a;
    a.numrows = static_cast<int>(t.size());
    a.numcolumns = static_cast<int>(t[0].size());
    a.arr = matrixof(t);
    for (int i = 1; i <= a.numrows; ++i)
        a.rownames.push_back("r" + std::to_string(i));
    for (int j = 1; j <= a.numcolumns; ++j)
        a.colnames.push_back("c" + std::to_string(j));
    return a;
}

// Runs check and computation in sequence on one copy, so the computation sees any cells cacheck
// has filled in. The check uses EXPECT because ASSERT cannot be used in a function that returns a
// value; after a refusal the computation still runs and the test is marked failed.
Tcaresult correspondanalyse(const Table &t) {
    Tmyarray a = correspondselection(t);
    EXPECT_TRUE(cacheck(a));
    return cacompute(a.arr, a.numrows, a.numcolumns);
}

// Five rows by four columns, so at most min(5, 4) - 1 = 3 non-trivial axes exist, which is why
// each reference below has three values per line.
const Table X = {{10, 4, 2, 0}, {3, 8, 5, 1}, {1, 6, 9, 4}, {0, 2, 7, 12}, {5, 5, 3, 2}};
const std::vector<double> eigX = {0.4190119737799764, 0.1092556440426547, 0.0106731503874869};
// scores(m, scaling = 1): sites, species.
const Table sites1 = {{-0.980215155548455, 0.3734061639112828, -0.0741714186958833},
                      {-0.232417449046913, -0.4220617434666438, 0.1200710056551634},
                      {0.289372729280917, -0.3257237067084436, -0.1510612946062724},
                      {0.911682292116386, 0.3312469989626085, 0.0357922440838253},
                      {-0.353216239832643, 0.0505892114871013, 0.0943416246240979}};
const Table species1 = {{-1.504304753226864, 1.153787802440612, -0.300085725542079},
                        {-0.380579143631582, -1.069700884592202, 1.127341799515707},
                        {0.440960809009841, -0.642287931728399, -1.347626320888089},
                        {1.401646729886532, 1.132633689124831, 0.660861481078794}};
// scores(m, scaling = 2).
const Table sites2 = {{-1.514287007811666, 1.129690669935436, -0.717943506023542},
                      {-0.359050481405326, -1.276891652608695, 1.162229336953819},
                      {0.447037940481460, -0.985433739472871, -1.462200364789595},
                      {1.408413900141496, 1.002143725353927, 0.346451634036470},
                      {-0.545666693581561, 0.153050928827054, 0.913181356612518}};
// The two scalings differ by the square root of the inertia on each axis. For c1 on axis 1,
// sqrt(0.41901) = 0.64731, and -0.97375 / 0.64731 = -1.5043, the entry in species1.
const Table species2 = {{-0.973753528934683, 0.381371191904772, -0.0310021384789984},
                        {-0.246353196289013, -0.353577235324877, 0.1164667413573738},
                        {0.285438933151114, -0.212300835171915, -0.1392245423958269},
                        {0.907301826055544, 0.374378944810582, 0.0682742210241115}};

// The score table of one side equals the reference up to one sign per axis.
void correspondexpectscores(const Tcaresult &r, bool rows, Tcascaling s, const Table &ref) {
    const int n = static_cast<int>(ref.size()), axes = static_cast<int>(ref[0].size());
    for (int k = 1; k <= axes; ++k) {
        // The first object alone decides the sign of the axis, so its reference score must be
        // clearly away from zero, or rounding could pick the wrong sign.
        const double first = rows ? r.rowscore(1, k, s) : r.columnscore(1, k, s);
        const double sign = (first < 0) == (ref[0][static_cast<std::size_t>(k - 1)] < 0) ? 1.0 : -1.0;
        for (int i = 1; i <= n; ++i) {
            const double v = rows ? r.rowscore(i, k, s) : r.columnscore(i, k, s);
            // The sign is fixed for the whole axis, so an error that flips only some of the scores
            // still fails.
            EXPECT_NEAR(sign * v, ref[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k - 1)], 1e-10)
                << (rows ? "row " : "column ") << i << " axis " << k;
        }
    }
}

TEST(Correspondence, InertiasAndScoresAgreeWithVegan) {
    const Tcaresult r = correspondanalyse(X);
    // The status and axis counts are asserted, not just expected, because the loops below index
    // the result arrays up to axis 3.
    ASSERT_EQ(r.status, Tcastatus::ok);
    // In these tables it equals the smaller table dimension, here min(5, 4) = 4, one more than the
    // possible number of non-trivial axes.
    ASSERT_EQ(r.it, 4);
    ASSERT_EQ(r.numaxes, 3);
    // The percentages are derived from the reference inertias and not from the result's own: the
    // total is 0.53894, so axis 1 should hold 0.41901 / 0.53894, about 77.7 percent.
    double total = 0;
    for (double e : eigX)
        total += e;
    double cumulative = 0;
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(r.eigen[k], eigX[static_cast<std::size_t>(k - 1)], 1e-13);
        cumulative += 100 * eigX[static_cast<std::size_t>(k - 1)] / total;
        EXPECT_NEAR(r.percent[k], 100 * eigX[static_cast<std::size_t>(k - 1)] / total, 1e-10);
        EXPECT_NEAR(r.cumulative[k], cumulative, 1e-10);
    }
    EXPECT_NEAR(r.cumulative[3], 100, 1e-10);
    correspondexpectscores(r, true, Tcascaling::rowprincipal, sites1);
    correspondexpectscores(r, false, Tcascaling::rowprincipal, species1);
    correspondexpectscores(r, true, Tcascaling::columnprincipal, sites2);
    correspondexpectscores(r, false, Tcascaling::columnprincipal, species2);
}

// vegan: cca(Y)$CA$eig for the 3 x 5 table Y.
TEST(Correspondence, AWideTableEqualsItsTransposeAnalysedTheOtherWay) {
    const Table Y = {{4, 7, 1, 0, 3}, {2, 5, 9, 6, 1}, {8, 1, 2, 5, 4}};
    Table Yt(5, std::vector<double>(3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j)
            Yt[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = Y[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    const Tcaresult wide = correspondanalyse(Y), tall = correspondanalyse(Yt);
    ASSERT_EQ(wide.status, Tcastatus::ok);
    ASSERT_EQ(tall.status, Tcastatus::ok);
    // Three rows and five columns leave min(3, 5) - 1 = 2 axes.
    ASSERT_EQ(wide.it - 1, 2);
    const double eigY[] = {0.237166069559036, 0.170822560168724};
    for (int k = 1; k <= 2; ++k) {
        EXPECT_NEAR(wide.eigen[k], eigY[k - 1], 1e-13);
        EXPECT_NEAR(tall.eigen[k], eigY[k - 1], 1e-13);
        // Rows of one are the columns of the other, up to the axis's sign.
        for (const Tcascaling s : {Tcascaling::rowprincipal, Tcascaling::columnprincipal}) {
            // Transposing swaps the roles of rows and columns, so the scaling has to be swapped
            // too: principal rows of Y are principal columns of Yt.
            const Tcascaling t = s == Tcascaling::rowprincipal ? Tcascaling::columnprincipal : Tcascaling::rowprincipal;
            // One sign, taken from the first row of Y, serves both loops below. Row and column
            // scores of an axis may only flip together, so a flip on one side alone is caught.
            const double sign = (wide.rowscore(1, k, s) < 0) == (tall.columnscore(1, k, t) < 0) ? 1.0 : -1.0;
            for (int i = 1; i <= 3; ++i)
                EXPECT_NEAR(wide.rowscore(i, k, s), sign * tall.columnscore(i, k, t), 1e-10);
            for (int j = 1; j <= 5; ++j)
                EXPECT_NEAR(wide.columnscore(j, k, s), sign * tall.rowscore(j, k, t), 1e-10);
        }
    }
    // vegan scores(cca(Y), scaling = 1), sites: the wide branch's own rows.
    const Table sitesY = {{-0.560932950076806, -0.512896493677545},
                          {0.582242058079718, -0.125591200927056},
                          {-0.248878654234071, 0.529102251324273}};
    correspondexpectscores(wide, true, Tcascaling::rowprincipal, sitesY);
}

// vegan: 100 * cca(Z)$CA$eig / sum(cca(Z)$CA$eig) = 59.8801830108167, 40.1198169891833.
TEST(Correspondence, ThreeByThreeGivesTwoAxesAddingToAHundred) {
    const Tcaresult r = correspondanalyse({{12, 5, 7}, {8, 15, 4}, {6, 9, 14}});
    ASSERT_EQ(r.status, Tcastatus::ok);
    ASSERT_EQ(r.it - 1, 2);
    EXPECT_NEAR(r.percent[1], 59.8801830108167, 1e-10);
    EXPECT_NEAR(r.percent[2], 40.1198169891833, 1e-10);
    EXPECT_NEAR(r.cumulative[2], 100, 1e-10);
    EXPECT_NEAR(r.eigen[1], 0.0987949080003122, 1e-13);
}

TEST(Correspondence, ARankOneTableListsOneAxis) {
    // Rows 2 and 3 are equal: one non-trivial axis, the second vanishes.
    const Tcaresult r = correspondanalyse({{6, 1, 1}, {1, 3, 2}, {1, 3, 2}});
    ASSERT_EQ(r.status, Tcastatus::ok);
    // it follows the size of the table, while numaxes leaves out the axis without inertia. The two
    // distinct row profiles span a single dimension, hence 2 against 1.
    EXPECT_EQ(r.it - 1, 2);
    EXPECT_EQ(r.numaxes, 1);
    EXPECT_NEAR(r.percent[1], 100, 1e-9);
}

// Rows of one profile, equal or differing by a factor, have no inertia: said
// once, no results.
TEST(Correspondence, RowsOfOneProfileGiveNoResults) {
    const Table cases[] = {{{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, {{1, 2, 3}, {3, 6, 9}, {0.5, 1, 1.5}}};
    for (const Table &x : cases) {
        // A fresh recorder for each case keeps the message of the first table out of the
        // comparison for the second.
        Tdialogrecorder rec;
        // The helper expects cacheck to accept these tables, so the refusal has to come from
        // cacompute.
        const Tcaresult r = correspondanalyse(x);
        EXPECT_EQ(r.status, Tcastatus::noinertia);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"All rows have the same proportions: no variation to ordinate"});
    }
}

// A table the decomposition cannot converge on (a NaN cell) is refused with
// the analysis's own message, last and once, and gives no results.
TEST(Correspondence, AFailedDecompositionIsRefused) {
    Tdialogrecorder rec;
    TarrayDD x = matrixof(X);
    x[2][3] = std::nan("");
    // Called directly, without cacheck, so that the NaN reaches the decomposition itself.
    const Tcaresult r = cacompute(x, 5, 4);
    EXPECT_EQ(r.status, Tcastatus::failed);
    const std::string own = "The singular value decomposition did not converge";
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // reported.
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), own);
    // Other errors may precede the analysis's own message, so only this text is counted, not the
    // length of the list.
    EXPECT_EQ(std::ranges::count(rec.errors(), own), 1);
    // The row scores must stay unallocated, so a failed run leaves no partial table to read.
    EXPECT_EQ(r.F.length(), 0);
}

// Uses a hand-built result, so the score accessors are tested without any decomposition.
TEST(Correspondence, AStandardCoordinateOnAVanishedAxisIsMissing) {
    Tcaresult r;
    r.it = 3;
    r.F = TarrayDD(2, 4);
    r.G = TarrayDD(2, 4);
    r.Dalpha = TarrayE(4, 0.0);
    // A standard coordinate is the principal one divided by Dalpha: 0.25 / 0.5 = 0.5 on axis 1.
    // Dalpha[2] stays 0, so on axis 2 that division has no value and MISSING is expected.
    r.Dalpha[1] = 0.5;
    r.F[1][1] = 0.25;
    EXPECT_DOUBLE_EQ(r.rowscore(1, 1, Tcascaling::columnprincipal), 0.5);
    EXPECT_EQ(r.rowscore(1, 2, Tcascaling::columnprincipal), MISSING);
    EXPECT_EQ(r.columnscore(1, 2, Tcascaling::rowprincipal), MISSING);
    // A principal coordinate needs no division, so on the vanished axis it is plainly 0.
    EXPECT_EQ(r.rowscore(1, 2, Tcascaling::rowprincipal), 0.0);
}

TEST(Correspondence, MissingCellsTakeTheirColumnMean) {
    Tmyarray a = correspondselection({{10, 4, 2, 0}, {3, 8, 5, 1}, {1, MISSING, 9, 4}, {0, 2, 7, 12}, {5, 5, 3, 2}});
    ASSERT_TRUE(cacheck(a));
    // cacheck writes the mean into the selection itself. Row 3 of column 2 gets the mean of the
    // four values present, 19 / 4 = 4.75; the missing cell does not count in the divisor.
    EXPECT_DOUBLE_EQ(a.arr[3][2], (4.0 + 8 + 2 + 5) / 4);
}

// One refused table with its exact message. what becomes part of the test's name, so it must be
// unique among the cases and hold only letters, digits or underscores.
struct Refusal {
    const char *what;
    Table table;
    const char *message;
};

class CorrespondenceRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CorrespondenceRefusal, TheFirstOffenderIsNamed) {
    Tdialogrecorder rec;
    Tmyarray a = correspondselection(GetParam().table);
    EXPECT_FALSE(cacheck(a));
    // Counts every dialog shown, not only errors, so a table with several faults must still
    // produce a single message.
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.errors().at(0), GetParam().message);
}

// Several tables have more than one fault, which pins the order of the checks. Negative has
// offenders in r2 and r3 and names r2; AllZero also has zero rows but gets the message for the
// whole matrix; a zero row is reported before a zero column. In ColumnWithoutValues there is no
// mean to fill in, so r1, the first gap, is named. In Overflow each cell is finite, but 1e308 +
// 1e308 exceeds the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorrespondenceRefusal,
    ::testing::Values(
        Refusal{"TwoRows", {{1, 2, 3}, {4, 5, 6}}, "At least 3 rows and 3 columns required"},
        Refusal{"TwoColumns", {{1, 2}, {3, 4}, {5, 6}}, "At least 3 rows and 3 columns required"},
        Refusal{"Negative", {{1, 2, 3}, {4, -5, 6}, {7, 8, -9}}, "Negative values not allowed (row r2)"},
        Refusal{"AllZero", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, "Matrix is all zero"},
        Refusal{"ZeroRowBeforeZeroColumn", {{1, 0, 3}, {0, 0, 0}, {7, 0, 9}}, "Matrix contains all-zero rows"},
        Refusal{"ZeroColumn", {{1, 0, 3}, {4, 0, 6}, {7, 0, 9}}, "Matrix contains all-zero columns"},
        Refusal{"ColumnWithoutValues", {{1, MISSING, 3}, {4, MISSING, 6}, {7, MISSING, 9}},
                "Missing values not allowed (row r1)"},
        Refusal{"Overflow", {{1e308, 1e308, 3}, {4, 5, 6}, {7, 8, 9}}, "Matrix values too large"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.what); });

} // namespace
