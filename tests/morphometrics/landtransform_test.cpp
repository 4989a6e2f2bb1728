// The landmark transform: centring on the common centroid, the turns and the
// mirrors, the cells written, the refusal of a column without values, and
// huge and tiny coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "morphometrics/landtransform.h"
#include "numlib/linefit.h"
#include "sheet/extraction.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// An extracted selection: the rows from grid row 3, the columns from grid
// column 4, named x1 y1 x2 y2 ...
Tmyarray selection(const Rows &rows) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    a.firstrow = 3;
    a.arr.setlength(a.numrows + 1, a.numcolumns + 1);
    a.datacolnums.setlength(a.numcolumns + 1);
    for (int j = 1; j <= a.numcolumns; ++j) {
        a.datacolnums[j] = 3 + j;
        a.colnames.push_back((j % 2 ? "x" : "y") + std::to_string((j + 1) / 2));
    }
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return a;
}

Rows rowsof(const TarrayDD &m) {
    Rows r;
    for (int i = 1; i < m.length(); ++i)
        r.emplace_back(m[i].begin() + 1, m[i].end());
    return r;
}

Tlandtransoptions turn(Tlandrotation r, Tlandflip f = Tlandflip::none, double angle = 0.0) {
    Tlandtransoptions o;
    o.rotation = r;
    o.flip = f;
    o.angle = angle;
    return o;
}

void expectnear(const Rows &got, const Rows &want, double tol, const std::string &what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << what;
        for (std::size_t j = 0; j < got[i].size(); ++j)
            EXPECT_NEAR(got[i][j], want[i][j], tol) << what << " row " << i + 1 << " column " << j + 1;
    }
}

// A rectangle 4 wide and 2 high with its corner at (1, 3): its own centroid
// is (3, 4), so relative to it the corners are (-2, -1), (2, -1), (2, 1),
// (-2, 1), and each button's result follows by hand.
const Rows rectangle{{1, 3, 5, 3, 5, 5, 1, 5}};

struct Buttoncase {
    const char *name;
    Tlandtransoptions options;
    Rows expected;
};

class LandtransformButtons : public ::testing::TestWithParam<Buttoncase> {};

TEST_P(LandtransformButtons, TurnAndMirrorTheRectangleAboutItsCentroid) {
    const Buttoncase &c = GetParam();
    const Tmyarray a = selection(rectangle);
    EXPECT_EQ(rowsof(landtransform(a, c.options)), c.expected) << "quarter turns are exact";
}

INSTANTIATE_TEST_SUITE_P(
    Landtransform, LandtransformButtons,
    ::testing::Values(
        Buttoncase{"none", turn(Tlandrotation::none), {{-2, -1, 2, -1, 2, 1, -2, 1}}},
        // "-90": (x, y) -> (-y, x), the counter-clockwise quarter turn
        Buttoncase{"minus90", turn(Tlandrotation::minus90), {{1, -2, 1, 2, -1, 2, -1, -2}}},
        // "90": (x, y) -> (y, -x)
        Buttoncase{"plus90", turn(Tlandrotation::plus90), {{-1, 2, -1, -2, 1, -2, 1, 2}}},
        Buttoncase{"half", turn(Tlandrotation::half), {{2, 1, -2, 1, -2, -1, 2, -1}}},
        Buttoncase{"topbottom", turn(Tlandrotation::none, Tlandflip::topbottom), {{-2, 1, 2, 1, 2, -1, -2, -1}}},
        Buttoncase{"leftright", turn(Tlandrotation::none, Tlandflip::leftright), {{2, -1, -2, -1, -2, 1, 2, 1}}},
        // the flip follows the turn: (-y, x) mirrored left-right is (y, x)
        Buttoncase{"minus90leftright", turn(Tlandrotation::minus90, Tlandflip::leftright),
                   {{-1, -2, -1, 2, 1, 2, 1, -2}}}),
    [](const ::testing::TestParamInfo<Buttoncase> &i) { return std::string(i.param.name); });

// An angle off the quarter turns: cos 30 = sqrt(3)/2, sin 30 = 1/2, so the
// corner (-2, -1) goes to (-sqrt 3 + 1/2, -1 - sqrt(3)/2). Its sine and
// cosine are not exact in binary, hence a tolerance.
TEST(Landtransform, ArbitraryAngleMatchesTheTextbookRotation) {
    const Tmyarray a = selection(rectangle);
    const double h = std::sqrt(3.0) / 2;
    expectnear(rowsof(landtransform(a, turn(Tlandrotation::arbitrary, Tlandflip::none, 30.0))),
               {{-2 * h + 0.5, -1 - h, 2 * h + 0.5, 1 - h, 2 * h - 0.5, 1 + h, -2 * h - 0.5, -1 + h}}, 4e-15,
               "30 degrees");
}

// Pairs of settings that the buttons' captions promise to agree, compared
// bit for bit on an irregular pair of specimens.
TEST(Landtransform, EquivalentSettingsGiveTheSameCoordinates) {
    const Tmyarray a = selection({{0.3, 1.7, 2.9, -0.4, 1.1, 5.25}, {7.5, 2.0, -3.125, 0.6, 4.4, 4.0}});
    const struct {
        const char *what;
        Tlandtransoptions one, other;
    } cases[] = {
        {"Arbitrary 90 = -90", turn(Tlandrotation::arbitrary, Tlandflip::none, 90), turn(Tlandrotation::minus90)},
        {"Arbitrary -90 = 90", turn(Tlandrotation::arbitrary, Tlandflip::none, -90), turn(Tlandrotation::plus90)},
        {"Arbitrary 180 = 180", turn(Tlandrotation::arbitrary, Tlandflip::none, 180), turn(Tlandrotation::half)},
        {"Arbitrary 450 = -90", turn(Tlandrotation::arbitrary, Tlandflip::none, 450), turn(Tlandrotation::minus90)},
        {"Arbitrary -720 = 0", turn(Tlandrotation::arbitrary, Tlandflip::none, -720), turn(Tlandrotation::none)},
        {"180 with Top-bottom = Left-right", turn(Tlandrotation::half, Tlandflip::topbottom),
         turn(Tlandrotation::none, Tlandflip::leftright)},
        {"180 with Left-right = Top-bottom", turn(Tlandrotation::half, Tlandflip::leftright),
         turn(Tlandrotation::none, Tlandflip::topbottom)},
        {"Arbitrary never typed = 0", turn(Tlandrotation::arbitrary), turn(Tlandrotation::none)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rowsof(landtransform(a, c.one)), rowsof(landtransform(a, c.other))) << c.what;
}

// The centroid is that of all points of all specimens: one specimen ends up
// centred on itself, two keep their distance and their order.
TEST(Landtransform, SpecimensAreMovedTogetherToTheirCommonCentroid) {
    const struct {
        const char *what;
        Rows data, expected;
    } cases[] = {
        {"one specimen", {{10, 20, 12, 20, 11, 23}}, {{-1, -1, 1, -1, 0, 2}}},
        // x mean 5.5, y mean 0: the specimens stay 10 apart
        {"two side by side", {{0, 0, 1, 0}, {10, 0, 11, 0}}, {{-5.5, 0, -4.5, 0}, {4.5, 0, 5.5, 0}}},
        // y mean (1 + 3 + 5 + 7) / 4 = 4
        {"two one above the other", {{2, 1, 2, 3}, {2, 5, 2, 7}}, {{0, -3, 0, -1}, {0, 1, 0, 3}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rowsof(landtransform(selection(c.data), turn(Tlandrotation::none))), c.expected) << c.what;
}

// An odd last column is no coordinate: it is neither read for the centroid
// nor written back.
TEST(Landtransform, OddLastColumnIsLeftAlone) {
    const Tmyarray a = selection({{0, 0, 2, 4, 1e300}, {2, 2, 4, 6, -7}});
    const TarrayDD coords = landtransform(a, turn(Tlandrotation::half));
    EXPECT_EQ(rowsof(coords), (Rows{{2, 3, 0, -1}, {0, 1, -2, -3}}));
    const std::vector<Tcellvalue> cells = landtranscells(a, coords);
    ASSERT_EQ(cells.size(), 8u);
    for (const Tcellvalue &c : cells)
        EXPECT_LT(c.col, 8) << "grid column 8 holds the odd column";
}

TEST(Landtransform, CellsGoBackWhereTheyWereReadRowByRow) {
    Tmyarray a = selection({{1, 2, 3, 4}, {5, 6, 7, 8}});
    a.firstrow = 10;
    a.datacolnums[1] = 4, a.datacolnums[2] = 6, a.datacolnums[3] = 7, a.datacolnums[4] = 9;
    const TarrayDD coords = landtransform(a, turn(Tlandrotation::none));
    const std::vector<Tcellvalue> cells = landtranscells(a, coords);
    // centroid (4, 5)
    const std::vector<std::vector<double>> want{{4, 10, -3}, {6, 10, -3}, {7, 10, -1}, {9, 10, -1},
                                                {4, 11, 1},  {6, 11, 1},  {7, 11, 3},  {9, 11, 3}};
    ASSERT_EQ(cells.size(), want.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].col, want[i][0]) << i;
        EXPECT_EQ(cells[i].row, want[i][1]) << i;
        EXPECT_EQ(cells[i].value, want[i][2]) << i;
    }
}

// An empty cell takes its column's mean before the transform and is then
// moved, turned and mirrored like every other coordinate. Reference: R,
//   X <- matrix(c(1,2, 3,5, 4,1,  2,3, NA,6, 5,2), nrow=2, byrow=TRUE)
//   X[is.na(X[,3]),3] <- mean(X[,3], na.rm=TRUE)
//   x <- X[,c(1,3,5)]; y <- X[,c(2,4,6)]
//   z <- Conj(complex(real=x-mean(x), imaginary=y-mean(y)) * exp(1i*37*pi/180))
// (the turn as a product of complex numbers, Top-bottom as the conjugate).
TEST(Landtransform, EmptyCellIsWrittenAsItsColumnMeanMovedLikeTheOthers) {
    Tmyarray a = selection({{1, 2, 3, 5, 4, 1}, {2, 3, MISSING, 6, 5, 2}});
    fillmissingmeans(a.arr);
    const Rows r{{-0.89515349308386272, 2.1353714746926045, -1.1033275424454219, -1.4641651017533703,
                  2.1025680602100643, 1.1285619152837527},
                 {-0.69833300618861816, 0.73492094149326359, -1.7051425655974701, -2.2628006118006629,
                  2.2993885471053086, -0.27188861791558838}};
    expectnear(rowsof(landtransform(a, turn(Tlandrotation::arbitrary, Tlandflip::topbottom, 37.0))), r, 1e-14,
               "37 degrees, top-bottom");
}

TEST(Landtransform, ColumnWithoutValuesIsRefusedByName) {
    const struct {
        const char *what;
        Rows data;
        std::string refusal;
    } cases[] = {
        {"all coordinates known", {{1, 2, 3, 4}, {MISSING, 2, 3, 4}}, ""},
        {"y2 only missing", {{1, 2, 3, MISSING}, {5, 6, 7, MISSING}}, "No values for variable y2"},
        {"x1 and y1: the first named", {{MISSING, MISSING, 3, 4}}, "No values for variable x1"},
        // the odd column is not transformed, so its values are not needed
        {"odd last column only missing", {{1, 2, 3, 4, MISSING}}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(landtransrefusal(selection(c.data)), c.refusal) << c.what;
}

// Coordinates near the largest double: a plain sum of the x values would
// overflow, the centroid (1.6e308, 1e308) does not, and neither do the
// differences from it.
TEST(Landtransform, CentroidOfHugeCoordinatesDoesNotOverflow) {
    const Tmyarray a = selection({{1.5e308, 1e308, 1.7e308, 1e308}});
    expectnear(rowsof(landtransform(a, turn(Tlandrotation::none))), {{-1e307, 0, 1e307, 0}}, 1e292, "1e308");
}

// The same fixture times 2^600 and 2^-600 gives the same results times the
// power, bit for bit, whatever the turn.
TEST(Landtransform, HugeAndTinyCoordinatesScaleExactly) {
    const Rows base{{0.3, 1.7, 2.9, -0.4, 1.1, 5.25}, {7.5, 2.0, -3.125, 0.6, 4.4, 4.0}};
    const Tlandtransoptions turns[] = {turn(Tlandrotation::none),
                                       turn(Tlandrotation::arbitrary, Tlandflip::leftright, 37.0)};
    for (const Tlandtransoptions &o : turns) {
        const Rows plain = rowsof(landtransform(selection(base), o));
        for (const int p : {600, -600}) {
            Rows scaled = base;
            for (auto &row : scaled)
                for (double &v : row)
                    v = std::ldexp(v, p);
            Rows back = rowsof(landtransform(selection(scaled), o));
            for (auto &row : back)
                for (double &v : row)
                    v = std::ldexp(v, -p);
            EXPECT_EQ(back, plain) << "2^" << p;
        }
    }
}

} // namespace
