// Regular interpolation: the four methods against independent values and
// identities, the bracket walk against a plain scan, the refusals, and the
// write-back into the sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "sheet/extraction.h"
#include "sheet/regularinterp.h"
#include "sheet/sheetdisplay.h"
#include "support/near.h"

namespace {

#include "sheet/regularinterp_reference.inc"

// An extracted selection of positions and value columns, as getarray makes it,
// with the first point at grid row 3 and the columns at 4, 5, ...
TmyarrayP makearray(const std::vector<double> &x, const std::vector<std::vector<double>> &ys) {
    auto a = std::make_unique<Tmyarray>();
    a->numrows = static_cast<int>(x.size());
    a->numcolumns = 1 + static_cast<int>(ys.size());
    a->firstrow = firstdatarow;
    a->firstcol = firstdatacol;
    a->arr.setlength(a->numrows + 1, a->numcolumns + 1);
    a->datacolnums.setlength(a->numcolumns + 1);
    for (int j = 1; j <= a->numcolumns; ++j)
        a->datacolnums[j] = firstdatacol + j - 1;
    for (int j = 1; j <= a->numcolumns; ++j)
        a->colnames.push_back(j == 1 ? "x" : "y" + std::to_string(j - 1));
    for (int i = 1; i <= a->numrows; ++i) {
        a->rownames.push_back("r" + std::to_string(i));
        a->arr[i][1] = x[static_cast<std::size_t>(i - 1)];
        for (int j = 2; j <= a->numcolumns; ++j)
            a->arr[i][j] = ys[static_cast<std::size_t>(j - 2)][static_cast<std::size_t>(i - 1)];
    }
    return a;
}

Tinterpseries series(const std::vector<double> &x, const std::vector<std::vector<double>> &ys) {
    Tinterpseries s;
    std::string message;
    EXPECT_TRUE(openseries(*makearray(x, ys), s, message)) << message;
    return s;
}

Tinterprequest bydt(const Tinterpseries &s, double dt, Tinterpmethod m) {
    Tinterprequest r;
    r.method = m;
    r.newdt = dt;
    r.newM = static_cast<long long>(std::floor((s.xvals[s.M] - s.xvals[1]) / dt)) + 1;
    return r;
}

// Column c of a resampled series, points 1..newM.
std::vector<double> column(const TarrayDD &out, int c) {
    std::vector<double> v;
    for (int p = 1; p < out.length(); ++p)
        v.push_back(out[p][c]);
    return v;
}

TarrayDD resampled(const Tinterpseries &s, const Tinterprequest &r) {
    TarrayDD out;
    std::string message;
    EXPECT_TRUE(resample(s, r, out, message)) << message;
    return out;
}

const Tinterpmethod allmethods[] = {Tinterpmethod::nearest, Tinterpmethod::linear, Tinterpmethod::quadratic,
                                    Tinterpmethod::antialiasing};

TEST(RegularInterpolation, LinearAgreesWithNumpyInterp) {
    const std::vector<double> x(std::begin(linearx), std::end(linearx));
    const std::vector<double> y(std::begin(lineary), std::end(lineary));
    const Tinterpseries s = series(x, {y});
    const TarrayDD out = resampled(s, bydt(s, 0.5, Tinterpmethod::linear));
    const std::vector<double> got = column(out, 2);
    ASSERT_EQ(got.size(), std::size(linearwant));
    for (std::size_t p = 0; p < got.size(); ++p)
        EXPECT_TRUE(near(got[p], linearwant[p], 1e-14, 1e-15)) << "point " << p + 1;
}

// A row without a position is left out (never moved to the mean
// position), and a missing value is passed over: the new points about it
// come from its neighbours. numpy.interp on the column's known points, the
// windowed sinc on the column completed by numpy.interp
// (gen_regularinterp_reference.py).
TEST(RegularInterpolation, GapsAreBridgedByTheirNeighbours) {
    const std::vector<double> x(std::begin(gapx), std::end(gapx));
    const std::vector<double> y(std::begin(gapy), std::end(gapy));
    const Tinterpseries s = series(x, {y});
    EXPECT_EQ(s.M, 9);
    EXPECT_EQ(s.rows, 10);
    EXPECT_EQ(s.leftout, std::vector<std::string>{"r5"});
    EXPECT_EQ(leftoutmessage(s), "A row without a position is left out of the interpolation: r5");
    const TarrayDD lin = resampled(s, bydt(s, 0.5, Tinterpmethod::linear));
    ASSERT_EQ(static_cast<std::size_t>(lin.length() - 1), std::size(gaplinear));
    for (int p = 1; p < lin.length(); ++p)
        EXPECT_TRUE(near(lin[p][2], gaplinear[p - 1], 1e-13, 1e-14)) << "linear point " << p;
    const TarrayDD aa = resampled(s, bydt(s, 0.7, Tinterpmethod::antialiasing));
    ASSERT_EQ(static_cast<std::size_t>(aa.length() - 1), std::size(gapsinc));
    for (int p = 1; p < aa.length(); ++p)
        EXPECT_TRUE(near(aa[p][2], gapsinc[p - 1], 1e-12, 1e-13)) << "sinc point " << p;
    // Nearest: the nearest known value (t = 2.0 lies nearest 2.2, whose
    // value is missing: the nearest known is 1.5's 3.0); quadratic: the
    // parabola through known points only (here a line: exact).
    const Tinterpseries line = series({0, 1, 2, 3, 4, 5}, {{1, 3, MISSING, 7, MISSING, 11}});
    const TarrayDD q = resampled(line, bydt(line, 0.5, Tinterpmethod::quadratic));
    for (int p = 1; p < q.length(); ++p)
        EXPECT_TRUE(near(q[p][2], 1 + 2 * q[p][1], 1e-13, 1e-13)) << "quadratic t = " << q[p][1];
    const TarrayDD nn = resampled(s, bydt(s, 0.5, Tinterpmethod::nearest));
    EXPECT_EQ(nn[5][1], 2.0);
    EXPECT_EQ(nn[5][2], 3.0);
    // Too few known values for the method: said, naming the column.
    const Tinterpseries one = series({0, 1, 2}, {{MISSING, 5, MISSING}, {1, 2, 3}});
    for (auto [m, ok] : {std::pair{Tinterpmethod::nearest, true}, {Tinterpmethod::linear, false},
                         {Tinterpmethod::quadratic, false}, {Tinterpmethod::antialiasing, false}}) {
        TarrayDD out;
        std::string message;
        EXPECT_EQ(resample(one, bydt(one, 0.5, m), out, message), ok);
        if (!ok) {
            EXPECT_EQ(message, "Too few values to interpolate in column y1");
        }
    }
}

TEST(RegularInterpolation, TheRowsLeftOutAreNamed) {
    std::vector<double> x(14, MISSING);
    x[0] = 0;
    x[5] = 3;
    Tinterpseries s;
    std::string message;
    ASSERT_TRUE(openseries(*makearray(x, {std::vector<double>(14, 1.0)}), s, message));
    EXPECT_EQ(leftoutmessage(s), "Rows without a position are left out of the interpolation: r2, r3, r4, r5, r7, r8, "
                                 "r9, r10, r11, r12 and 2 more");
    EXPECT_EQ(leftoutmessage(series({0, 1}, {{1, 2}})), "");
}

TEST(RegularInterpolation, QuadraticReproducesAParabola) {
    // Uneven positions, out of order, both branches of the formula taken.
    const std::vector<double> x{0, 0.3, 1.7, 2.0, 4.5, 5.0, 7.9, 8.0, 11.0};
    for (const auto &[a, b, c] : std::vector<std::tuple<double, double, double>>{{1, -2, 0.5}, {-3, 0.25, -1.5}}) {
        std::vector<double> y;
        for (double xi : x)
            y.push_back(a + b * xi + c * xi * xi);
        const Tinterpseries s = series(x, {y});
        const TarrayDD out = resampled(s, bydt(s, 0.37, Tinterpmethod::quadratic));
        for (int p = 1; p < out.length(); ++p) {
            const double t = out[p][1];
            EXPECT_TRUE(near(out[p][2], a + b * t + c * t * t, 1e-12, 1e-12)) << "t = " << t;
        }
    }
}

TEST(RegularInterpolation, NearestTakesTheLaterPointHalfWay) {
    const Tinterpseries s = series({0, 2, 3}, {{10, 20, 30}});
    const TarrayDD out = resampled(s, bydt(s, 0.5, Tinterpmethod::nearest));
    // t = 0, 0.5, 1 (half-way: the later point), 1.5, 2, 2.5 (half-way), 3
    EXPECT_EQ(column(out, 2), (std::vector<double>{10, 10, 20, 20, 20, 30, 30}));
}

TEST(RegularInterpolation, AntialiasingOnEvenSpacingReturnsTheInteriorValues) {
    std::vector<double> x, y;
    for (int i = 0; i < 80; ++i) {
        x.push_back(i * 0.5);
        y.push_back(std::sin(i * 0.3) + 2);
    }
    const Tinterpseries s = series(x, {y});
    const TarrayDD out = resampled(s, bydt(s, s.meandt, Tinterpmethod::antialiasing));
    ASSERT_EQ(out.length() - 1, 80);
    for (int p = 2; p <= 79; ++p) // the first and the last point never contribute
        EXPECT_TRUE(near(out[p][2], y[static_cast<std::size_t>(p - 1)], 0, 1e-12)) << "point " << p;
}

TEST(RegularInterpolation, AntialiasingAgreesWithNumpysWindowedSinc) {
    const std::vector<double> x(std::begin(aliasx), std::end(aliasx));
    const std::vector<double> y(std::begin(aliasy), std::end(aliasy));
    const Tinterpseries s = series(x, {y});
    struct Tcase {
        double factor;
        const double *want;
        std::size_t n;
    };
    // Finer than the mean spacing: unscaled; coarser: scaled by meandt/newdt.
    const Tcase cases[] = {{0.5, aliaswantfine, std::size(aliaswantfine)},
                           {2.5, aliaswantcoarse, std::size(aliaswantcoarse)}};
    for (const Tcase &c : cases) {
        const TarrayDD out = resampled(s, bydt(s, c.factor * s.meandt, Tinterpmethod::antialiasing));
        ASSERT_EQ(static_cast<std::size_t>(out.length() - 1), c.n) << c.factor;
        for (int p = 1; p < out.length(); ++p)
            EXPECT_TRUE(near(out[p][2], c.want[p - 1], 1e-12, 1e-13)) << c.factor << " point " << p;
    }
}

TEST(RegularInterpolation, DescendingPositionsGiveTheAscendingResult) {
    const std::vector<double> x{0, 1, 3, 6, 6.5};
    const std::vector<double> y{5, -1, 2, 7, 4};
    const std::vector<double> xr(x.rbegin(), x.rend()), yr(y.rbegin(), y.rend());
    for (Tinterpmethod m : allmethods) {
        const Tinterpseries a = series(x, {y}), d = series(xr, {yr});
        EXPECT_EQ(column(resampled(a, bydt(a, 0.7, m)), 2), column(resampled(d, bydt(d, 0.7, m)), 2));
    }
}

// The bracket as a plain scan from the first point for every t: the last
// sorted position with x[k] <= t, at most M - 1.
int scanbracket(const TarrayE &x, int M, double t) {
    int k = 1;
    for (int i = 1; i <= M - 1; ++i)
        if (x[i] <= t)
            k = i;
    return k;
}

TEST(RegularInterpolation, TheForwardWalkFindsTheScansBracket) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> step(0.01, 3), value(-10, 10);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<double> x{0}, y{value(gen)};
        const int M = 5 + trial * 7;
        for (int i = 1; i < M; ++i) {
            // Some repeated positions inside the series, which linear and
            // nearest pass over.
            x.push_back(x.back() + (i % 9 == 4 && i < M - 1 ? 0 : step(gen)));
            y.push_back(value(gen));
        }
        const Tinterpseries s = series(x, {y});
        const double dt = s.meandt * (0.2 + 0.1 * trial);
        for (Tinterpmethod m : {Tinterpmethod::nearest, Tinterpmethod::linear}) {
            const TarrayDD out = resampled(s, bydt(s, dt, m));
            for (int p = 1; p < out.length(); ++p) {
                const double t = out[p][1];
                const int k = scanbracket(s.xvals, M, t);
                const auto yk = [&](int j) { return s.values[static_cast<int>(s.index[j])][2]; };
                double want;
                if (m == Tinterpmethod::linear)
                    want = yk(k) + (yk(k + 1) - yk(k)) * (t - s.xvals[k]) / (s.xvals[k + 1] - s.xvals[k]);
                else if (t >= s.xvals[M])
                    want = yk(M);
                else
                    want = std::fabs(s.xvals[k] - t) < std::fabs(s.xvals[k + 1] - t) ? yk(k) : yk(k + 1);
                ASSERT_EQ(out[p][2], want) << "trial " << trial << " point " << p;
            }
        }
    }
}

struct Trefusal {
    const char *name;
    std::vector<double> x;
    Tinterpmethod method;
    const char *spacing; // nullptr: by count
    const char *count;
    const char *message;
};

TEST(RegularInterpolation, RefusalsAndTheirTexts) {
    const Trefusal cases[] = {
        {"spacing no number", {0, 1, 2}, Tinterpmethod::linear, "abc", nullptr, "Invalid numerical value"},
        {"spacing zero", {0, 1, 2}, Tinterpmethod::linear, "0", nullptr, "Invalid numerical value"},
        {"spacing negative", {0, 1, 2}, Tinterpmethod::linear, "-1", nullptr, "Invalid numerical value"},
        {"spacing empty", {0, 1, 2}, Tinterpmethod::linear, "", nullptr, "Invalid numerical value"},
        {"count one", {0, 1, 2}, Tinterpmethod::linear, nullptr, "1", "Invalid N value"},
        {"count fraction", {0, 1, 2}, Tinterpmethod::linear, nullptr, "2.5", "Invalid N value"},
        {"count no number", {0, 1, 2}, Tinterpmethod::linear, nullptr, "x", "Invalid N value"},
        {"count negative", {0, 1, 2}, Tinterpmethod::linear, nullptr, "-4", "Invalid N value"},
        {"quadratic on two points", {0, 1}, Tinterpmethod::quadratic, "0.5", nullptr,
         "Quadratic interpolation needs at least three points"},
        {"linear, repeated last position", {0, 1, 2, 2}, Tinterpmethod::linear, "0.5", nullptr,
         "Repeated positions: can not interpolate"},
        {"quadratic, repeated inner position", {0, 1, 1, 2, 3}, Tinterpmethod::quadratic, "0.5", nullptr,
         "Repeated positions: can not interpolate"},
        {"too many points", {0, 1, 2}, Tinterpmethod::linear, "1e-6", nullptr,
         "Too many points: the sheet would exceed 10000000 cells"},
        {"too many points by count", {0, 1, 2}, Tinterpmethod::linear, nullptr, "400000",
         "Too many points: the sheet would exceed 10000000 cells"},
        {"a huge count", {0, 1, 2}, Tinterpmethod::linear, "1e-300", nullptr,
         "Too many points: the sheet would exceed 10000000 cells"},
    };
    for (const Trefusal &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> y(c.x.size(), 1.0);
        const Tinterpseries s = series(c.x, {y});
        Tsheet sheet;
        initializesheet(sheet);
        const Tsheet::Cells before = sheet.snapshot();
        Tinterprequest req;
        req.method = c.method;
        std::string message;
        const bool ok = c.spacing ? spacingrequest(s, c.spacing, req, message) : countrequest(s, c.count, req, message);
        if (ok) {
            EXPECT_FALSE(applyinterpolation(sheet, s, req, message));
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(sheet.rowcount(), emptysheetrows);
        for (int col = 0; col < sheet.colcount(); ++col)
            EXPECT_EQ(sheet.snapshot().columns[static_cast<std::size_t>(col)],
                      before.columns[static_cast<std::size_t>(col)]) << "column " << col << " changed";
    }
}

TEST(RegularInterpolation, OpeningRefusesWhatCannotBeResampled) {
    struct Tcase {
        const char *name;
        std::vector<double> x;
        int valuecols;
        const char *message;
    };
    const Tcase cases[] = {
        {"one column", {0, 1, 2}, 0, "Need at least two selected columns"},
        {"one row", {5}, 1, "Need at least two different positions"},
        {"equal positions", {2, 2, 2}, 1, "Need at least two different positions"},
        {"no positions", {MISSING, MISSING}, 1, "Need at least two different positions"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<double>> ys(static_cast<std::size_t>(c.valuecols), std::vector<double>(c.x.size(), 1));
        Tinterpseries s;
        std::string message;
        EXPECT_FALSE(openseries(*makearray(c.x, ys), s, message));
        EXPECT_EQ(message, c.message);
    }
}

// ---- In the sheet ---------------------------------------------------------

class InterpolationSheet : public ::testing::Test {
  protected:
    void SetUp() override { initializesheet(sheet); }
    void put(int col, int row, std::vector<const char *> texts) {
        for (const char *t : texts)
            sheet.setcell(col, row++, t);
    }
    std::vector<std::string> texts(int col, int row0, int row1) const {
        std::vector<std::string> v;
        for (int r = row0; r <= row1; ++r)
            v.push_back(sheet.cell(col, r));
        return v;
    }
    // Selects the block, opens it and applies by spacing or count; the message
    // of a refusal, "" on success.
    std::string apply(int c0, int r0, int c1, int r1, Tinterpmethod m, const char *spacing, const char *count) {
        sheet.selectcells({c0, r0, c1, r1});
        TmyarrayP arr;
        std::string message;
        Tinterpseries s;
        if (!getarray(sheet, arr, false) || !openseries(*arr, s, message))
            return message.empty() ? "extraction" : message;
        Tinterprequest req;
        req.method = m;
        if (!(spacing ? spacingrequest(s, spacing, req, message) : countrequest(s, count, req, message)))
            return message;
        return applyinterpolation(sheet, s, req, message) ? "" : message;
    }

    Tsheet sheet;
};

using Tstrs = std::vector<std::string>;

TEST_F(InterpolationSheet, ThePartsCasesInTheSheet) {
    struct Tcase {
        const char *name;
        std::vector<const char *> x, y;
        Tinterpmethod method;
        const char *spacing;
        const char *count;
        Tstrs wantx, wanty;
    };
    const Tcase cases[] = {
        {"spacing 2", {"0", "1", "3", "6"}, {"0", "1", "3", "6"}, Tinterpmethod::linear, "2", nullptr,
         {"0", "2", "4", "6"}, {"0", "2", "4", "6"}},
        {"New N 7", {"0", "1", "3", "6"}, {"0", "1", "3", "6"}, Tinterpmethod::linear, nullptr, "7",
         {"0", "1", "2", "3", "4", "5", "6"}, {"0", "1", "2", "3", "4", "5", "6"}},
        {"0 and 10 at 2.5", {"0", "10"}, {"0", "100"}, Tinterpmethod::linear, "2,5", nullptr,
         {"0", "2.5", "5", "7.5", "10"}, {"0", "25", "50", "75", "100"}},
        // One parabola through the three points (y = x^2) for every interval.
        {"three points quadratic", {"0", "1", "3"}, {"0", "1", "9"}, Tinterpmethod::quadratic, "0.5", nullptr,
         {"0", "0.5", "1", "1.5", "2", "2.5", "3"}, {"0", "0.25", "1", "2.25", "4", "6.25", "9"}},
        // The missing value is bridged by its neighbours: 0, 40 at 0, 2.
        {"missing between neighbours", {"0", "1", "2"}, {"0", "?", "40"}, Tinterpmethod::linear, "0.5", nullptr,
         {"0", "0.5", "1", "1.5", "2"}, {"0", "10", "20", "30", "40"}},
        // Not pulled towards the column's mean (35 at 2, 30 at 2.5 before).
        {"missing not the mean", {"0", "1", "2", "3", "4"}, {"0", "10", "?", "30", "100"}, Tinterpmethod::linear,
         "0.5", nullptr, {"0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4"},
         {"0", "5", "10", "15", "20", "25", "30", "65", "100"}},
        // A row without a position is left out, not put at the mean
        // position (2); its value (99) is nowhere in the series, and the
        // block's rows below the new points are emptied.
        {"no position", {"0", "?", "2", "4"}, {"0", "99", "20", "40"}, Tinterpmethod::linear, "1", nullptr,
         {"0", "1", "2", "3", "4"}, {"0", "10", "20", "30", "40"}},
        // Positions with the sheet's 15 digits, not "1E5" for all of them.
        {"positions of 15 digits", {"100000", "100001.5"}, {"1", "4"}, Tinterpmethod::linear, "0.5", nullptr,
         {"100000", "100000.5", "100001", "100001.5"}, {"1", "2", "3", "4"}},
        // Fewer new points leave the rows below them empty.
        {"fewer points", {"0", "1", "2", "3", "4"}, {"1", "2", "3", "4", "5"}, Tinterpmethod::nearest, nullptr, "3",
         {"0", "2", "4", "", ""}, {"1", "3", "5", "", ""}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        initializesheet(sheet);
        put(4, 3, c.x);
        put(5, 3, c.y);
        ASSERT_EQ(apply(4, 3, 5, 2 + static_cast<int>(c.x.size()), c.method, c.spacing, c.count), "");
        const int last = 2 + static_cast<int>(c.wantx.size());
        EXPECT_EQ(texts(4, 3, last), c.wantx);
        EXPECT_EQ(texts(5, 3, last), c.wanty);
        EXPECT_EQ(sheet.cell(4, last + 1), "");
    }
}

TEST_F(InterpolationSheet, EachColumnIsWrittenToItsOwnGridColumn) {
    // Positions in A, a group column B, values in C, text in D, values in E.
    put(4, 3, {"0", "2", "4"});
    sheet.setcell(5, typerow, "Group");
    put(5, 3, {"g1", "g1", "g2"});
    put(6, 3, {"0", "20", "40"});
    sheet.setcell(7, typerow, "String");
    put(7, 3, {"a", "b", "c"});
    put(8, 3, {"1", "1", "5"});
    put(9, 3, {"keep", "keep", "keep", "keep", "keep"}); // outside the selection
    ASSERT_EQ(apply(4, 3, 8, 5, Tinterpmethod::linear, "1", nullptr), "");
    EXPECT_EQ(texts(4, 3, 7), (Tstrs{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(texts(5, 3, 7), (Tstrs{"g1", "g1", "g2", "", ""})) << "the group column is left alone";
    EXPECT_EQ(texts(6, 3, 7), (Tstrs{"0", "10", "20", "30", "40"}));
    EXPECT_EQ(texts(7, 3, 7), (Tstrs{"a", "b", "c", "", ""})) << "the String column is left alone";
    EXPECT_EQ(texts(8, 3, 7), (Tstrs{"1", "1", "1", "3", "5"}));
    EXPECT_EQ(texts(9, 3, 7), (Tstrs{"keep", "keep", "keep", "keep", "keep"}));
}

TEST_F(InterpolationSheet, TheSheetGrowsByRowsWithTheirAttributes) {
    const int last = sheet.rowcount() - 1;
    put(4, last - 1, {"0", "4"});
    put(5, last - 1, {"1", "5"});
    ASSERT_EQ(apply(4, last - 1, 5, last, Tinterpmethod::linear, "1", nullptr), "");
    EXPECT_EQ(sheet.rowcount(), last - 1 + 5);
    EXPECT_EQ(texts(5, last - 1, last + 3), (Tstrs{"1", "2", "3", "4", "5"}));
    for (int r = last + 1; r <= last + 3; ++r) {
        EXPECT_EQ(sheet.cell(colorcol, r), "Black");
        EXPECT_EQ(sheet.cell(symbolcol, r), "Dot");
        EXPECT_EQ(sheet.cell(namecol, r), std::to_string(r - 2));
    }
}

TEST_F(InterpolationSheet, AColumnThatIsGoneStopsTheWrite) {
    put(4, 3, {"0", "1", "2"});
    put(8, 3, {"5", "6", "7"});
    sheet.selectcells({4, 3, 8, 5});
    TmyarrayP arr;
    ASSERT_TRUE(getarray(sheet, arr, false));
    Tinterpseries s;
    std::string message;
    ASSERT_TRUE(openseries(*arr, s, message));
    sheet.setcolcount(8); // the sheet changed since the window opened
    const Tsheet::Cells before = sheet.snapshot();
    Tinterprequest req;
    ASSERT_TRUE(spacingrequest(s, "0.5", req, message));
    EXPECT_FALSE(applyinterpolation(sheet, s, req, message));
    EXPECT_EQ(message, "The selected columns are no longer in the sheet");
    EXPECT_EQ(texts(4, 3, 6), (Tstrs{"0", "1", "2", ""}));
    EXPECT_EQ(sheet.snapshot().columns[4], before.columns[4]);
}

TEST_F(InterpolationSheet, ValuesBeyondADoubleAreWrittenMissing) {
    put(4, 3, {"0", "1"});
    put(5, 3, {"-1.7E308", "1.7E308"});
    ASSERT_EQ(apply(4, 3, 5, 4, Tinterpmethod::linear, "0.5", nullptr), "");
    EXPECT_EQ(texts(5, 3, 5), (Tstrs{"?", "?", "?"})) << "never INF or NAN in a cell";
}

// After a thousand steps of 0.1 the position is 100, not the sum's drift.
TEST_F(InterpolationSheet, PositionsDoNotDrift) {
    put(4, 3, {"0", "100"});
    put(5, 3, {"0", "1"});
    ASSERT_EQ(apply(4, 3, 5, 4, Tinterpmethod::linear, nullptr, "1001"), "");
    EXPECT_EQ(sheet.cell(4, 3 + 1000), "100");
    EXPECT_EQ(sheet.cell(4, 3 + 999), "99.9");
    EXPECT_EQ(sheet.cell(4, 3 + 3), "0.3");
}

// What stays on its rows beside the rewritten columns: the other data
// columns with a cell on the rows Apply writes or empties, and row names of
// their own (the sheet's row numbers are not).
TEST_F(InterpolationSheet, WhatWouldNoLongerLineUp) {
    struct Tcase {
        const char *name;
        std::vector<std::pair<int, int>> filled; // (column, row) outside the selected columns
        bool ownname;
        long long newM;
        std::vector<std::string> columns;
        bool rownames;
    };
    const Tcase cases[] = {
        {"nothing beside", {}, false, 4, {}, false},
        {"a column beside", {{7, 4}}, false, 4, {"D"}, false},
        {"two columns, one below the block but among the new points", {{7, 3}, {8, 8}}, false, 6, {"D", "E"}, false},
        {"below the new points and the block", {{7, 9}}, false, 6, {}, false},
        {"a name of its own", {}, true, 4, {}, true},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        initializesheet(sheet);
        put(4, 3, {"0", "1", "3", "6"});
        put(5, 3, {"0", "10", "30", "60"});
        for (int col = 4; col <= 8; ++col)
            sheet.setcell(col, colnamerow, std::string(1, static_cast<char>('A' + col - 4)));
        for (auto [col, row] : c.filled)
            sheet.setcell(col, row, "x");
        if (c.ownname)
            sheet.setcell(namecol, 5, "286.4 cm");
        sheet.selectcells({4, 3, 5, 6});
        TmyarrayP arr;
        ASSERT_TRUE(getarray(sheet, arr, false));
        Tinterpseries s;
        std::string message;
        ASSERT_TRUE(openseries(*arr, s, message));
        const Tmisaligned m = misaligned(sheet, s, c.newM);
        EXPECT_EQ(m.columns, c.columns);
        EXPECT_EQ(m.rownames, c.rownames);
        EXPECT_EQ(m.any(), !c.columns.empty() || c.rownames);
    }
}

} // namespace
