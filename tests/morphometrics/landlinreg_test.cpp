// The regression of landmark coordinates on one variable against R
// (gen_landlinreg_reference.R): free coordinates, and superimposed 2D and 3D
// configurations, whose multivariate test R's manova makes on the principal
// components the coordinates span (at most 2k - 4, 3k - 7 of them); its refusals and failed tests, the score
// box's range and step, and the same statistics at 2^600 and 2^-600.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "morphometrics/efa.h"
#include "morphometrics/landlinreg.h"
#include "platform/dialogs.h"
#include "sheet/extraction.h"
#include "support/near.h"

namespace {

// One analysis worked out in R.
struct Tlinregreference {
    const char *name;
    int n, N;
    std::vector<double> data; // n x N, row by row, MISSING for a missing cell
    std::vector<double> slope, errslope, intercept, errintercept, r, p; // [c - 1]
    double R2, MSE;
    bool manova;
    std::vector<double> wilks; // lambda, approximate F, df1, df2, p
};

#include "morphometrics/landlinreg_reference.inc"

// A selection as getarray delivers it: columns named v1, v2, ..., rows s1, s2, ...
Tmyarray selection(int n, int N, const std::vector<double> &data, int scale = 0) {
    Tmyarray a;
    a.numrows = n;
    a.numcolumns = N;
    a.arr = TarrayDD(n + 1, N + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= N; ++j) {
            const double v = data[static_cast<std::size_t>((i - 1) * N + j - 1)];
            a.arr[i][j] = v == MISSING ? v : std::ldexp(v, scale);
        }
    for (int j = 1; j <= N; ++j)
        a.colnames.push_back("v" + std::to_string(j));
    for (int i = 1; i <= n; ++i)
        a.rownames.push_back("s" + std::to_string(i));
    return a;
}

Tmyarray selection(const Tlinregreference &ref, int scale = 0) { return selection(ref.n, ref.N, ref.data, scale); }

// R's values are printed to 17 digits; ours differ in the last few bits of a
// few sums. The p values come from the library's incomplete beta function,
// whose continued fraction stops at a relative change of 3e-7: the test's p
// lands within 2e-10 of R's pf on these fixtures, the coordinates' p within
// 2e-10 of R's pt on the free ones and within 6e-8 on the fitted ones.
constexpr double tol = 1e-10, ptol = 1e-9, coordinateptol = 1e-7;

void expectreference(const Tlinregreference &ref, int dim) {
    const Tmyarray data = selection(ref);
    Tdialogrecorder rec;
    ASSERT_TRUE(landlinregcheck(data, dim));
    const Tlandlinregresult r = landlinregcompute(data, {}, dim);
    ASSERT_TRUE(r.ok);
    const int m = ref.N - 1;
    ASSERT_EQ(r.m, m);
    for (int c = 1; c <= m; ++c) {
        const std::size_t k = static_cast<std::size_t>(c - 1);
        SCOPED_TRACE("coordinate " + std::to_string(c));
        EXPECT_TRUE(near(r.slopes[c], ref.slope[k], tol, 1e-14));
        EXPECT_TRUE(near(r.errslopes[c], ref.errslope[k], tol, 1e-14));
        EXPECT_TRUE(near(r.intercepts[c], ref.intercept[k], tol, 1e-14));
        EXPECT_TRUE(near(r.errintercepts[c], ref.errintercept[k], tol, 1e-14));
        EXPECT_TRUE(near(r.rs[c], ref.r[k], tol, 1e-14));
        EXPECT_TRUE(near(r.ps[c], ref.p[k], coordinateptol, 1e-14));
    }
    EXPECT_TRUE(near(r.R2, ref.R2, tol, 0));
    EXPECT_TRUE(near(r.MSE, ref.MSE, tol, 0));
    if (ref.manova) {
        ASSERT_EQ(r.test, Tlandlinregtest::complete);
        EXPECT_TRUE(near(r.lambda, ref.wilks[0], tol, 0));
        EXPECT_TRUE(near(r.F, ref.wilks[1], tol, 0));
        EXPECT_EQ(r.df1, ref.wilks[2]);
        EXPECT_EQ(r.df2, ref.wilks[3]);
        EXPECT_TRUE(near(r.p, ref.wilks[4], ptol, 0));
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    } else {
        EXPECT_EQ(r.test, Tlandlinregtest::notrun);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Need two more cases than variables for MANOVA"});
        const std::string report = landlinregreport(r);
        EXPECT_NE(report.find("<b>FAILED</b>"), std::string::npos) << report;
        EXPECT_EQ(report.find("Wilks"), std::string::npos) << report;
    }
}

// The fitted fixtures: before the test was made on the principal components
// the coordinates span, it ran on all 16 (18) coordinates, two thirds of
// whose error and total matrices are rounding noise, and on 15 specimens it
// was refused as needing m + 2 = 18. The gorilla skulls and the curved 3D
// fits, superimposed but not projected to the tangent space, were tested on
// one component too many, their curvature: lambda 0.1344 on (13, 45) df for
// the skulls where R's test on the 12 shape dimensions gives 0.13602 on
// (12, 46).
class LandlinregReference : public ::testing::TestWithParam<Tlinregreference> {};

TEST_P(LandlinregReference, MatchesR) { expectreference(GetParam(), 2); }

INSTANTIATE_TEST_SUITE_P(Fixtures, LandlinregReference, ::testing::ValuesIn(linregreferences),
                         [](const auto &info) { return std::string(info.param.name); });

class Landlinreg3dReference : public ::testing::TestWithParam<Tlinregreference> {};

TEST_P(Landlinreg3dReference, MatchesR) { expectreference(GetParam(), 3); }

INSTANTIATE_TEST_SUITE_P(Fixtures, Landlinreg3dReference, ::testing::ValuesIn(linreg3dreferences),
                         [](const auto &info) { return std::string(info.param.name); });

// The scale-free statistics of the data times 2^600 and 2^-600 are those of
// the data; the sums of squares are formed on values scaled by powers of two,
// so they agree to the bit. Results with units carry the power along.
TEST(Landlinreg, SameStatisticsAtHugeAndTinyScales) {
    std::vector<std::pair<Tlinregreference, int>> all;
    for (const Tlinregreference &ref : linregreferences)
        all.emplace_back(ref, 2);
    for (const Tlinregreference &ref : linreg3dreferences)
        all.emplace_back(ref, 3);
    for (const auto &[ref, dim] : all) {
        SCOPED_TRACE(ref.name);
        Tdialogrecorder rec;
        const Tlandlinregresult plain = landlinregcompute(selection(ref), {}, dim);
        ASSERT_TRUE(plain.ok);
        for (const int e : {600, -600}) {
            SCOPED_TRACE(e);
            const Tlandlinregresult s = landlinregcompute(selection(ref, e), {}, dim);
            ASSERT_TRUE(s.ok);
            for (int c = 1; c <= plain.m; ++c) {
                EXPECT_EQ(s.rs[c], plain.rs[c]);
                EXPECT_EQ(s.ps[c], plain.ps[c]);
                EXPECT_EQ(s.slopes[c], plain.slopes[c]);
                EXPECT_EQ(s.errslopes[c], plain.errslopes[c]);
                EXPECT_EQ(s.intercepts[c], std::ldexp(plain.intercepts[c], e));
                EXPECT_EQ(s.errintercepts[c], std::ldexp(plain.errintercepts[c], e));
            }
            EXPECT_EQ(s.R2, plain.R2);
            EXPECT_EQ(s.test, plain.test);
            EXPECT_EQ(s.lambda, plain.lambda);
            EXPECT_EQ(s.F, plain.F);
            EXPECT_EQ(s.p, plain.p);
            // 2^1200 and 2^-1200 are beyond a double: no number.
            EXPECT_TRUE(std::isnan(s.MSE)) << s.MSE;
            EXPECT_EQ(s.score, std::ldexp(plain.score, e));
        }
    }
}

// Superimposed configurations moved to survey coordinates near 1e5 (and
// their variable with them) keep ten of a double's digits for the shapes:
// the rounding that the move adds to the four fixed directions stays far
// below 1e-10 of the largest variance, so R's test on the twelve free ones
// holds, to the digits left.
TEST(Landlinreg, FittedShapesAtSurveyCoordinates) {
    for (const Tlinregreference &fixture : linregreferences) {
        if (std::string(fixture.name).rfind("fitted", 0) != 0)
            continue;
        const Tlinregreference *ref = &fixture;
        SCOPED_TRACE(ref->name);
        std::vector<double> moved = ref->data;
        for (double &v : moved)
            v += 1e5;
        Tdialogrecorder rec;
        const Tlandlinregresult r = landlinregcompute(selection(ref->n, ref->N, moved));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.test, Tlandlinregtest::complete) << rec.lasttext();
        EXPECT_EQ(r.df1, ref->wilks[2]);
        EXPECT_EQ(r.df2, ref->wilks[3]);
        EXPECT_TRUE(near(r.lambda, ref->wilks[0], 1e-6, 0));
        EXPECT_TRUE(near(r.p, ref->wilks[4], 1e-5, 0));
    }
}

// Outline coefficients normalised for size, rotation and start point are
// fitted data too: a1 is 1 and b1 and c1 are 0, to rounding. Their test is
// that of the other coefficients alone (a hand derivation: Wilks' lambda of
// the space the data span does not see directions they do not vary in);
// before, the rounding of b1 and c1 made it a ratio of singular
// determinants.
TEST(Landlinreg, NormalisedOutlineCoefficients) {
    constexpr int M = 16, points = 16, kmax = 3;
    Tmyarray outlines;
    outlines.numrows = M;
    outlines.numcolumns = 2 * points;
    outlines.arr = TarrayDD(M + 1, 2 * points + 1);
    std::vector<double> size(M + 1);
    for (int i = 1; i <= M; ++i) {
        size[static_cast<std::size_t>(i)] = 1.0 + 0.15 * i + 0.05 * std::sin(2.3 * i);
        const double s = size[static_cast<std::size_t>(i)], turn = 0.4 * i;
        for (int k = 1; k <= points; ++k) {
            const double t = 2 * M_PI * (k - 1) / points;
            const double r = 1 + 0.08 * s * std::cos(2 * t) + 0.05 * std::sin(3 * t + i) + 0.03 * std::cos(t + 0.7 * i);
            const double x = 1.6 * r * std::cos(t), y = r * std::sin(t);
            outlines.arr[i][2 * k - 1] = s * (std::cos(turn) * x - std::sin(turn) * y) + i;
            outlines.arr[i][2 * k] = s * (std::sin(turn) * x + std::cos(turn) * y) - 2 * i;
        }
    }
    Tdialogrecorder rec;
    Tefaoutlines o;
    ASSERT_EQ(efaextract(outlines, kmax, true, o), Tefaextract::ok);
    // The size, then every coefficient; and the size with all but a1, b1, c1.
    std::vector<double> all, free;
    for (int i = 1; i <= M; ++i) {
        all.push_back(size[static_cast<std::size_t>(i)]);
        free.push_back(size[static_cast<std::size_t>(i)]);
        for (int k = 1; k <= 4 * kmax; ++k) {
            all.push_back(o.coeffs[i][k]);
            if (k > 3)
                free.push_back(o.coeffs[i][k]);
        }
    }
    ASSERT_NEAR(o.coeffs[1][1], 1.0, 1e-15);
    const Tlandlinregresult r = landlinregcompute(selection(M, 4 * kmax + 1, all));
    const Tlandlinregresult reduced = landlinregcompute(selection(M, 4 * kmax - 2, free));
    ASSERT_EQ(reduced.test, Tlandlinregtest::complete) << rec.lasttext();
    ASSERT_EQ(r.test, Tlandlinregtest::complete) << rec.lasttext();
    EXPECT_EQ(reduced.df1, 4 * kmax - 3);
    EXPECT_EQ(r.df1, reduced.df1);
    EXPECT_EQ(r.df2, reduced.df2);
    EXPECT_TRUE(near(r.lambda, reduced.lambda, 1e-9, 0));
    EXPECT_TRUE(near(r.F, reduced.F, 1e-9, 0));
    EXPECT_TRUE(near(r.p, reduced.p, 1e-8, 0));
}

// The selections refused before anything is computed, with their messages.
struct Trefusal {
    const char *name;
    int n, N;
    std::vector<double> data;
    const char *message;
};

class LandlinregRefusal : public ::testing::TestWithParam<Trefusal> {};

TEST_P(LandlinregRefusal, ShowsItsMessage) {
    const Trefusal &t = GetParam();
    Tdialogrecorder rec;
    EXPECT_FALSE(landlinregcheck(selection(t.n, t.N, t.data)));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{t.message});
}

const double NA = MISSING;
INSTANTIATE_TEST_SUITE_P(
    Selections, LandlinregRefusal,
    ::testing::Values(Trefusal{"TwoRows", 2, 3, {1, 2, 3, 4, 5, 6}, "At least 3 rows and 3 columns required"},
                      Trefusal{"TwoColumns", 3, 2, {1, 2, 3, 4, 5, 6}, "At least 3 rows and 3 columns required"},
                      Trefusal{"FourColumns",
                               3,
                               4,
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                               "Odd number of columns required (1 indep. + xy pairs)"},
                      // A column without a known value has no mean to fill
                      // its cells with: no regression is made on it.
                      Trefusal{"CoordinateWithoutValues",
                               3,
                               3,
                               {1, 2, NA, 2, 3, NA, 3, 5, NA},
                               "No values for variable v3"},
                      Trefusal{"VariableWithoutValues", 3, 3, {NA, 2, 1, NA, 3, 2, NA, 5, 4},
                               "No values for variable v1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Landlinreg, ConstantVariableIsRefused) {
    Tdialogrecorder rec;
    const Tlandlinregresult r = landlinregcompute(selection(4, 3, {2, 1, 5, 2, 2, 6, 2, 3, 4, NA, 4, 1}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance on X"});
}

// A constant coordinate has r = 0, p = 1 and slope 0; the MANOVA is not run
// and the report says so, while the rest stands.
TEST(Landlinreg, ConstantCoordinateLeavesTheTestOut) {
    Tdialogrecorder rec;
    const Tlandlinregresult r =
        landlinregcompute(selection(6, 5, {1, 3, 2, 4, 7,   //
                                           2, 3, 2.5, 4, 6, //
                                           3, 3, 3.1, 4, 8, //
                                           4, 3, 3.4, 4, 5, //
                                           5, 3, 4.2, 4, 9, //
                                           6, 3, 4.4, 4, 7}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance on a dependent variable, can not run MANOVA"});
    for (int c : {1, 3}) {
        EXPECT_EQ(r.rs[c], 0);
        EXPECT_EQ(r.ps[c], 1);
        EXPECT_EQ(r.slopes[c], 0);
    }
    EXPECT_EQ(r.intercepts[1], 3);
    EXPECT_EQ(r.test, Tlandlinregtest::notrun);
    EXPECT_EQ(landlinregreport(r).substr(landlinregreport(r).find("MANOVA")), "MANOVA</b><br><b>FAILED</b>");
}

TEST(Landlinreg, ReportOfACompleteTest) {
    Tdialogrecorder rec;
    const Tlandlinregresult r = landlinregcompute(selection(linregreferences[0]));
    ASSERT_EQ(r.test, Tlandlinregtest::complete);
    // Four significant digits; df1 whole, df2 in general format. The
    // reference's three empty cells, filled with their column's mean, are
    // said first.
    EXPECT_EQ(landlinregreport(r), "<b>Missing values:</b> 3 cells (v1 1, v4 1, v7 1) filled with the mean of its "
                                   "column.<br><br><b>Overall statistics</b><br><b><i>R</i><sup>2</sup>:</b><ind x=\"100\">0.9351"
                                   "<br><b>MSE:</b><ind x=\"100\">0.01016<br><br><b>MANOVA</b><br>"
                                   "<b>Wilks\u00b4 lambda:</b><ind x=\"100\">0.02847<br>"
                                   "<b><i>F</i>:</b><ind x=\"100\">17.06<br><b>df1:</b><ind x=\"100\">6<br>"
                                   "<b>df2:</b><ind x=\"100\">3<br><b><i>p</i>(regr):</b><ind x=\"100\">0.0203<br>");
}

// The configuration at the middle of the range is the mean shape; the middle
// of the variable's filled values.
TEST(Landlinreg, MeanShapeAtTheMiddleOfTheRange) {
    Tdialogrecorder rec;
    const Tlandlinregresult r = landlinregcompute(selection(linregreferences[1]));
    EXPECT_EQ(r.minsco, 1001);
    EXPECT_EQ(r.maxsco, 1012);
    EXPECT_EQ(r.score, 1006.5);
    TarrayE u, v;
    landlinregshape(r, r.score, u, v);
    ASSERT_EQ(u.length(), 3);
    for (int j = 1; j <= 2; ++j) {
        EXPECT_EQ(u[j], r.meanshape[2 * j - 1]);
        EXPECT_EQ(v[j], r.meanshape[2 * j]);
        EXPECT_EQ(u[j], r.intercepts[2 * j - 1] + 1006.5 * r.slopes[2 * j - 1]);
    }
    // The missing coordinate took its column's mean (of 5.1 5.6 5.2 6.3 6.9 7.2).
    EXPECT_NEAR(r.arr[5][4], 36.3 / 6, 1e-14);
}

// The score box: four half-ranges on each side of the middle, and the first
// step of the table whose bound 4 (max - min) exceeds.
struct Tscorecase {
    double minsco, maxsco;
    double min, max, step;
};

class LandlinregScorebox : public ::testing::TestWithParam<Tscorecase> {};

TEST_P(LandlinregScorebox, RangeAndStep) {
    const Tscorecase &t = GetParam();
    const Tlandlinregscorebox s = landlinregscorebox(t.minsco, t.maxsco);
    EXPECT_DOUBLE_EQ(s.value, (t.minsco + t.maxsco) / 2);
    EXPECT_DOUBLE_EQ(s.min, t.min);
    EXPECT_DOUBLE_EQ(s.max, t.max);
    EXPECT_EQ(s.step, t.step);
}

INSTANTIATE_TEST_SUITE_P(Ranges, LandlinregScorebox,
                         ::testing::Values(Tscorecase{10, 20, -5, 35, 0.5},          // R = 40
                                           Tscorecase{0, 3000, -4500, 7500, 500},     // R = 12000
                                           Tscorecase{0, 1500, -2250, 3750, 100},     // R = 6000
                                           Tscorecase{0, 300, -450, 750, 50},         // R = 1200
                                           Tscorecase{0, 250, -375, 625, 10},         // R = 1000, not above 1000
                                           Tscorecase{0, 125, -187.5, 312.5, 5},      // R = 500, not above 500
                                           Tscorecase{0, 20, -30, 50, 1},             // R = 80
                                           Tscorecase{0, 12.5, -18.75, 31.25, 0.5},   // R = 50, not above 50
                                           Tscorecase{0, 2.5, -3.75, 6.25, 0.1},      // R = 10, not above 10
                                           Tscorecase{0, 0.2, -0.3, 0.5, 0.05},       // R = 0.8
                                           Tscorecase{0, 0.1, -0.15, 0.25, 0.01},     // R = 0.4
                                           Tscorecase{0, 0.02, -0.03, 0.05, 0.005},   // R = 0.08
                                           Tscorecase{0, 0.01, -0.015, 0.025, 0.001}));

} // namespace
