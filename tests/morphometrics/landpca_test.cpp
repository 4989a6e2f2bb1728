#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/runclocks.h"
#include "shared/pcacompute.h"
#include "shared/pcaimpute.h"
#include "morphometrics/landpca.h"
#include "morphometrics/procrustes.h"
#include "numlib/svd.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"

namespace {

using Rows = std::vector<std::vector<double>>;
constexpr double NA = MISSING;

// One analysis worked out in R by gen_landpca_reference.R.
struct Tlandpcareference {
    const char *name;
    int M, N;
    const std::vector<double> *x;      // M x N, row by row, NA for a missing cell
    const std::vector<int> *groups;    // first group column (0: "?"); nullptr: one group
    int numgroups;
    Tpcagroupmode mode;
    Tpcamissing missing;
    int numcomp, numlisted;
    int decompositions;                // of the iterative imputation; 0 without it
    std::vector<double> d, percent;    // [c - 1]
    std::vector<double> V, scores;     // row by row: V[j][c], scores[i][c]
    std::vector<double> meanshape;     // [j - 1]
};

#include "morphometrics/landpca_reference.inc"

// Failures name the fixture rather than dump its bytes.
void PrintTo(const Tlandpcareference &r, std::ostream *os) { *os << r.name; }

// A selection as getarray delivers it: columns x1 y1 x2 y2 ..., rows s1,
// s2, ...; groups a, b, ... from the numbers (0: a "?" cell), or one group.
Tmyarray selection(int M, int N, const std::function<double(int, int)> &cell, const std::vector<int> *groups = nullptr,
                   int numgroups = 0) {
    Tmyarray a;
    a.numrows = M;
    a.numcolumns = N;
    a.arr = TarrayDD(M + 1, N + 1);
    for (int i = 1; i <= M; ++i) {
        for (int j = 1; j <= N; ++j)
            a.arr[i][j] = cell(i, j);
        a.rownames.push_back("s" + std::to_string(i));
    }
    for (int j = 1; j <= N; ++j)
        a.colnames.push_back(std::string(j % 2 == 1 ? "x" : "y") + std::to_string((j + 1) / 2));
    a.group1nums = TarrayI(M + 1);
    if (groups == nullptr) {
        a.numgroups1 = 1;
        a.group1names = {"All"};
        for (int i = 1; i <= M; ++i)
            a.group1nums[i] = 1;
    } else {
        a.numgroups1 = numgroups;
        for (int g = 1; g <= numgroups; ++g)
            a.group1names.push_back(std::string(1, static_cast<char>('a' + g - 1)));
        for (int i = 1; i <= M; ++i) {
            const int g = (*groups)[static_cast<std::size_t>(i - 1)];
            a.group1nums[i] = g == 0 ? MISSING_INT : g;
        }
    }
    return a;
}

Tmyarray selection(const Rows &x, const std::vector<int> *groups = nullptr, int numgroups = 0) {
    const int M = static_cast<int>(x.size());
    const int N = x.empty() ? 0 : static_cast<int>(x[0].size());
    return selection(
        M, N, [&](int i, int j) { return x[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]; },
        groups, numgroups);
}

Tmyarray selection(const Tlandpcareference &r) {
    return selection(
        r.M, r.N, [&](int i, int j) { return (*r.x)[static_cast<std::size_t>((i - 1) * r.N + (j - 1))]; }, r.groups,
        r.numgroups);
}

Tlandpcaoptions options(Tpcagroupmode groups, Tpcamissing missing = Tpcamissing::means, int bootn = 0) {
    Tlandpcaoptions o;
    o.groups = groups;
    o.missing = missing;
    o.bootn = bootn;
    return o;
}

double maxabs(const std::vector<double> &v) {
    double m = 0.0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

// ---------------------------------------------------------------------------
// Agreement with R.

class LandpcaAgainstR : public ::testing::TestWithParam<Tlandpcareference> {};

// Eigenvalues to 1e-10 of the largest, percentages to 1e-10 of 100,
// loadings to 1e-10, scores and the mean shape to 1e-10 of their largest
// magnitude; 1e-8 after the iterative imputation, whose loop stops on a
// change of 1e-4 and so may be a rounding step apart between the two.
TEST_P(LandpcaAgainstR, EigenvaluesLoadingsScoresMeanShape) {
    const Tlandpcareference &ref = GetParam();
    Tdialogrecorder rec;
    const Tlandpcaresult r = landpcacompute(selection(ref), options(ref.mode, ref.missing));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(rec.errors().empty());
    const Tpcaresult &p = r.pca;
    ASSERT_EQ(p.numcomp, ref.numcomp);
    EXPECT_EQ(r.numlisted, ref.numlisted);
    const int K = ref.numcomp;
    const double tol = ref.missing == Tpcamissing::iterative ? 1e-8 : 1e-10;
    for (int c = 1; c <= K; ++c) {
        EXPECT_NEAR(p.d[c], ref.d[static_cast<std::size_t>(c - 1)], tol * ref.d[0]) << "d " << c;
        EXPECT_NEAR(p.percent[c], ref.percent[static_cast<std::size_t>(c - 1)], tol * 100.0) << "percent " << c;
    }
    for (int j = 1; j <= ref.N; ++j)
        for (int c = 1; c <= K; ++c)
            EXPECT_NEAR(p.V[j][c], ref.V[static_cast<std::size_t>((j - 1) * K + (c - 1))], tol) << "V " << j << "," << c;
    const double scoretol = tol * maxabs(ref.scores);
    for (int i = 1; i <= ref.M; ++i)
        for (int c = 1; c <= K; ++c)
            EXPECT_NEAR(p.scores[i][c], ref.scores[static_cast<std::size_t>((i - 1) * K + (c - 1))], scoretol)
                << "score " << i << "," << c;
    ASSERT_EQ(r.meanshape.length(), ref.N + 1);
    for (int j = 1; j <= ref.N; ++j)
        EXPECT_NEAR(r.meanshape[j], ref.meanshape[static_cast<std::size_t>(j - 1)], tol * maxabs(ref.meanshape))
            << "mean " << j;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LandpcaAgainstR, ::testing::ValuesIn(landpcareferences()),
                         [](const ::testing::TestParamInfo<Tlandpcareference> &info) { return info.param.name; });

std::vector<Tlandpcareference> referenceswhere(const std::function<bool(const Tlandpcareference &)> &keep) {
    std::vector<Tlandpcareference> v;
    for (const Tlandpcareference &r : landpcareferences())
        if (keep(r))
            v.push_back(r);
    return v;
}

bool complete(const Tlandpcareference &r) { return std::count(r.x->begin(), r.x->end(), NA) == 0; }

// Without missing cells the treatment of missing values changes nothing.
class LandpcaCompleteData : public ::testing::TestWithParam<Tlandpcareference> {};

TEST_P(LandpcaCompleteData, MissingValueChoiceIdle) {
    const Tlandpcareference &ref = GetParam();
    Tdialogrecorder rec;
    const Tmyarray data = selection(ref);
    const Tlandpcaresult means = landpcacompute(data, options(ref.mode, Tpcamissing::means));
    for (Tpcamissing m : {Tpcamissing::iterative, Tpcamissing::pairwise}) {
        const Tlandpcaresult r = landpcacompute(data, options(ref.mode, m));
        ASSERT_TRUE(r.ok);
        for (int c = 1; c <= ref.numcomp; ++c) {
            EXPECT_EQ(r.pca.d[c], means.pca.d[c]);
            for (int i = 1; i <= ref.M; ++i)
                EXPECT_EQ(r.pca.scores[i][c], means.pca.scores[i][c]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LandpcaCompleteData, ::testing::ValuesIn(referenceswhere(complete)),
                         [](const ::testing::TestParamInfo<Tlandpcareference> &info) { return info.param.name; });

// The imputation loop runs as many decompositions as R's loop: one more than
// the passes, and 101 when the change never falls below 1e-4.
class LandpcaImputation : public ::testing::TestWithParam<Tlandpcareference> {};

TEST_P(LandpcaImputation, DecompositionsAsInR) {
    const Tlandpcareference &ref = GetParam();
    Tdialogrecorder rec;
    const Tmyarray data = selection(ref);
    TarrayDD arr = data.arr;
    int nmiss = 0, err = 0;
    const Timputeoutcome o = iterate_missing(arr, ref.M, ref.N, Tpcamatrix::covariance, nmiss, err);
    EXPECT_EQ(o.status, Tpcastatus::ok);
    EXPECT_EQ(o.rounds, ref.decompositions);
    EXPECT_EQ(nmiss, static_cast<int>(std::count(ref.x->begin(), ref.x->end(), NA)));
    EXPECT_TRUE(rec.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LandpcaImputation,
                         ::testing::ValuesIn(referenceswhere([](const Tlandpcareference &r) {
                             return r.missing == Tpcamissing::iterative;
                         })),
                         [](const ::testing::TestParamInfo<Tlandpcareference> &info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Sizes, component counts and refusals.

struct Shapecase {
    const char *name;
    int M, N;
    std::function<double(int, int)> cell;
    std::vector<int> groups; // empty: one group
    int numgroups;
    Tpcagroupmode mode;
    Tpcamissing missing;
    std::vector<std::string> messages; // none: the analysis stands
    int numcomp;                       // when it stands
};

void PrintTo(const Shapecase &c, std::ostream *os) { *os << c.name; }

// Smooth data of full rank for any size.
double wavy(int i, int j) { return std::sin(0.7 * i + 1.3 * j) + 0.1 * i * (j % 3) + 0.05 * std::cos(1.7 * i * j); }

const std::vector<Shapecase> &shapecases() {
    static const std::vector<Shapecase> cases = {
        {"TwoByTwo", 2, 2, wavy, {}, 0, Tpcagroupmode::disregard, Tpcamissing::means, {}, 1},
        {"TenThousandColumns", 2, 10000, wavy, {}, 0, Tpcagroupmode::disregard, Tpcamissing::means, {}, 1},
        {"TenThousandAndOneColumns", 2, 10001, wavy, {}, 0, Tpcagroupmode::disregard, Tpcamissing::means,
         {"PCA handles maximum 10,000 columns"}, 0},
        {"OneRow", 1, 4, wavy, {}, 0, Tpcagroupmode::disregard, Tpcamissing::means,
         {"At least two rows and two columns must be selected"}, 0},
        {"OneColumn", 5, 1, wavy, {}, 0, Tpcagroupmode::disregard, Tpcamissing::means,
         {"At least two rows and two columns must be selected"}, 0},
        {"MoreCoordinatesThanSpecimens", 4, 12, wavy, {}, 0, Tpcagroupmode::disregard, Tpcamissing::means, {}, 3},
        {"BetweenThreeGroups", 9, 12, wavy, {1, 1, 1, 2, 2, 2, 3, 3, 3}, 3, Tpcagroupmode::between,
         Tpcamissing::means, {}, 2},
        {"BetweenOneGroupIsDisregard", 6, 4, wavy, {1, 1, 1, 1, 1, 1}, 1, Tpcagroupmode::between,
         Tpcamissing::means, {}, 4},
        {"ColumnWithoutValues", 5, 4, [](int i, int j) { return j == 3 ? NA : wavy(i, j); }, {}, 0,
         Tpcagroupmode::disregard, Tpcamissing::means, {"No values for variable x2"}, 0},
        {"GroupWithoutValuesInColumn", 6, 4, [](int i, int j) { return j == 2 && i > 3 ? NA : wavy(i, j); },
         {1, 1, 1, 2, 2, 2}, 2, Tpcagroupmode::within, Tpcamissing::pairwise,
         {"No values for variable y1 in group b"}, 0},
        {"GroupWithoutValuesBetween", 6, 4, [](int i, int j) { return j == 4 && i <= 3 ? NA : wavy(i, j); },
         {1, 1, 1, 2, 2, 2}, 2, Tpcagroupmode::between, Tpcamissing::pairwise,
         {"No values for variable y2 in group a"}, 0},
    };
    return cases;
}

class LandpcaShapes : public ::testing::TestWithParam<Shapecase> {};

TEST_P(LandpcaShapes, ComponentsOrMessage) {
    const Shapecase &c = GetParam();
    Tdialogrecorder rec;
    const Tmyarray data = selection(c.M, c.N, c.cell, c.groups.empty() ? nullptr : &c.groups, c.numgroups);
    const Tlandpcaresult r = landpcacompute(data, options(c.mode, c.missing));
    EXPECT_EQ(rec.errors(), c.messages);
    EXPECT_EQ(r.ok, c.messages.empty());
    if (c.messages.empty()) {
        EXPECT_EQ(r.pca.numcomp, c.numcomp);
        EXPECT_EQ(r.numlisted, c.numcomp);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LandpcaShapes, ::testing::ValuesIn(shapecases()),
                         [](const ::testing::TestParamInfo<Shapecase> &info) { return info.param.name; });

// The size check alone, as the window's execute runs it.
TEST(LandpcaCheck, SizeLimits) {
    Tdialogrecorder rec;
    EXPECT_TRUE(landpcacheck(selection(2, 10000, wavy)));
    EXPECT_FALSE(landpcacheck(selection(2, 10001, wavy)));
    EXPECT_FALSE(landpcacheck(selection(1, 2, wavy)));
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"PCA handles maximum 10,000 columns",
                                                      "At least two rows and two columns must be selected"}));
}

// The sign rule against the decomposition itself: a column of loadings whose
// sum is below 0 comes out negated, one whose sum is exactly 0 as the
// decomposition gave it. Both fixtures are two specimens, so the one
// component is the unit difference of the rows: (2, 1, 1, 1) / sqrt 7 up to
// sign, and (1, -1, 1, -1) / 2 up to sign, whose sum is exactly 0.
TEST(LandpcaSigns, NegativeSumNegatedZeroSumKept) {
    struct Case {
        const char *name;
        Rows x;
        double sum; // of |loadings| with their signs, as the rule sees it
    } cases[] = {{"NonZeroSum", {{2, 1, 1, 1}, {0, 0, 0, 0}}, 5 / std::sqrt(7.0)},
                 {"ZeroSum", {{0, 0, 0, 0}, {1, -1, 1, -1}}, 0.0},
                 {"ZeroSumMirrored", {{1, -1, 1, -1}, {0, 0, 0, 0}}, 0.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        const Tlandpcaresult r = landpcacompute(selection(c.x), options(Tpcagroupmode::disregard));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.pca.numcomp, 1);
        // The decomposition of the centred data, as the analysis takes it.
        TarrayDD centred(3, 5);
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 4; ++j)
                centred[i][j] = c.x[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] -
                                0.5 * (c.x[0][static_cast<std::size_t>(j - 1)] + c.x[1][static_cast<std::size_t>(j - 1)]);
        Tthinsvd s;
        int err = 0;
        thinsvd(centred, 2, 4, s, err);
        ASSERT_EQ(err, 0);
        double rawsum = 0.0, sum = 0.0;
        for (int j = 1; j <= 4; ++j) {
            rawsum += s.v[j][1];
            sum += r.pca.V[j][1];
        }
        if (c.sum == 0.0) {
            ASSERT_EQ(rawsum, 0.0); // the fixture's premise
            for (int j = 1; j <= 4; ++j)
                EXPECT_EQ(r.pca.V[j][1], s.v[j][1]) << j;
        } else {
            EXPECT_NEAR(sum, c.sum, 1e-14);
            for (int j = 1; j <= 4; ++j)
                EXPECT_NEAR(r.pca.V[j][1], rawsum < 0.0 ? -s.v[j][1] : s.v[j][1], 1e-15) << j;
        }
    }
}

// ---------------------------------------------------------------------------
// Shapes in any unit, and shapes that do not vary.

// R's fixtures in units 1e15, 1e-15 and 1e-6 times theirs, 2^600 and 2^-600
// times, and as survey coordinates near 1e5 and 1e9: the components R lists
// (eigenvalues above 1e-10 of the largest) and
// R's percentages, eigenvalues in the new unit where a double holds them and
// "NA" where it cannot (their roots held), and the same scaled scores and
// deformations. Before the lists were decided relative to the largest
// eigenvalue, shapes in units of 1e-15 (eigenvalues near 1e-32) listed no
// component, and eigenvalues near 2^-1200 showed as 0.
TEST(LandpcaScale, SameListsAndPercentagesInAnyUnit) {
    struct Unit {
        const char *name;
        double factor; // applied to every coordinate
        double offset; // added to it after
        bool held;     // the eigenvalues are doubles
        double tol;    // of the percentages, relative to 100, and of the eigenvalues
    };
    // Survey coordinates near 1e5 keep 10 of a double's digits for the
    // shapes, near 1e9 six.
    const Unit units[] = {{"1e15", 1e15, 0.0, true, 1e-10},
                          {"1e-15", 1e-15, 0.0, true, 1e-10},
                          {"1e-6", 1e-6, 0.0, true, 1e-10},
                          {"2^600", std::ldexp(1.0, 600), 0.0, false, 1e-10},
                          {"2^-600", std::ldexp(1.0, -600), 0.0, false, 1e-10},
                          {"metres near 1e5", 1.0, 1e5, true, 1e-8},
                          {"millimetres near 1e9", 1e3, 1e9, true, 1e-5}};
    for (const char *name : {"Disregard59x16", "Within59x16", "Between30x8", "Wide10x40", "Tiny3x2"}) {
        const Tlandpcareference *ref = nullptr;
        for (const Tlandpcareference &r : landpcareferences())
            if (std::string(r.name) == name)
                ref = &r;
        ASSERT_NE(ref, nullptr) << name;
        Tdialogrecorder rec;
        const Tlandpcaresult r0 = landpcacompute(selection(*ref), options(ref->mode, ref->missing));
        ASSERT_TRUE(r0.ok) << name;
        for (const Unit &u : units) {
            // Shapes of 1e-14 near 1e5 would be lost in the rounding.
            if (u.offset != 0.0 && std::string(name) == "Tiny3x2")
                continue;
            SCOPED_TRACE(std::string(name) + " in " + u.name);
            const Tmyarray data = selection(
                ref->M, ref->N,
                [&](int i, int j) {
                    const double v = (*ref->x)[static_cast<std::size_t>((i - 1) * ref->N + (j - 1))];
                    return v == NA ? NA : u.factor * v + u.offset;
                },
                ref->groups, ref->numgroups);
            const Tlandpcaresult r = landpcacompute(data, options(ref->mode, ref->missing));
            ASSERT_TRUE(r.ok) << rec.lasttext();
            EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
            EXPECT_EQ(r.numlisted, ref->numlisted);
            for (int c = 1; c <= ref->numcomp; ++c) {
                const double d = ref->d[static_cast<std::size_t>(c - 1)];
                EXPECT_NEAR(r.pca.percent[c], ref->percent[static_cast<std::size_t>(c - 1)], u.tol * 100.0) << c;
                if (u.held)
                    EXPECT_NEAR(r.pca.d[c], u.factor * u.factor * d, u.tol * u.factor * u.factor * ref->d[0]) << c;
                else
                    EXPECT_TRUE(std::isnan(r.pca.d[c])) << c << ": " << r.pca.d[c];
                EXPECT_NEAR(r.pca.root[c] / u.factor, r0.pca.root[c], u.tol * r0.pca.root[1]) << c;
            }
            for (int c = 1; c <= r.numlisted && u.offset == 0.0; ++c) {
                const double f = landpcascorefactor(r, c, true), f0 = landpcascorefactor(r0, c, true);
                for (int i = 1; i <= ref->M; ++i)
                    EXPECT_NEAR(r.pca.scores[i][c] * f, r0.pca.scores[i][c] * f0, 1e-9) << i << "," << c;
                const TarrayE along = landpcadirection(r, c, true, 2), along0 = landpcadirection(r0, c, true, 2);
                for (int j = 1; j < along.length(); ++j)
                    EXPECT_NEAR(along[j] / u.factor, along0[j], 1e-12 * r0.pca.root[1]) << j << "," << c;
            }
        }
    }
}

// Shapes that are all the same, also after a superimposition that leaves
// them equal to rounding only, or within each group: a total variance of
// rounding noise is no variance ("Total variance is zero", no results), in
// any unit. Before, such noise came out as components of eigenvalues near
// 1e-32 with 100 % of the variance. Reference: a hand derivation (equal rows
// have no variance about their mean).
TEST(LandpcaZero, IdenticalShapesHaveNoVariance) {
    const Rows shape = {{0.11, 0.73, 0.37, -0.29, -0.41, 0.19, 0.23, 0.61}};
    // Copies of the shape, each turned by its own angle, scaled and moved,
    // then superimposed: the fitted rows are equal to rounding only.
    const auto superimposed = [&](int M, double unit) {
        Rows moved;
        for (int i = 0; i < M; ++i) {
            const double a = 0.7 * i + 0.3, s = 1.0 + 0.37 * i, dx = 3.1 * i - 5, dy = 1.7 - 2.3 * i;
            std::vector<double> row;
            for (std::size_t l = 0; l < 4; ++l) {
                const double x = shape[0][2 * l], y = shape[0][2 * l + 1];
                row.push_back(s * (std::cos(a) * x - std::sin(a) * y) + dx);
                row.push_back(s * (std::sin(a) * x + std::cos(a) * y) + dy);
            }
            moved.push_back(row);
        }
        Tprocrustesoptions o;
        o.dims = 2;
        const Tprocrustesresult f = procrustesfit(selection(moved), o);
        Rows fitted;
        for (int i = 1; i <= M; ++i) {
            std::vector<double> row;
            for (int j = 1; j <= 8; ++j)
                row.push_back(unit * f.coords[i][j]);
            fitted.push_back(row);
        }
        return fitted;
    };
    const auto copies = [&](int M, double unit) {
        Rows x;
        for (int i = 0; i < M; ++i) {
            std::vector<double> row;
            for (double v : shape[0])
                row.push_back(unit * v);
            x.push_back(row);
        }
        return x;
    };
    // Two groups, each of one shape copied, the groups' shapes apart.
    const auto twoshapes = [&](int M) {
        Rows x = copies(M, 1.0);
        for (int i = M / 2; i < M; ++i)
            for (double &v : x[static_cast<std::size_t>(i)])
                v += 0.3;
        return x;
    };
    const std::vector<int> halves = {1, 1, 1, 2, 2, 2};
    struct Case {
        const char *name;
        Rows x;
        const std::vector<int> *groups;
        Tpcagroupmode mode;
    };
    const Case cases[] = {
        {"Copies", copies(7, 1.0), nullptr, Tpcagroupmode::disregard},
        {"CopiesIn1e-15", copies(7, 1e-15), nullptr, Tpcagroupmode::disregard},
        {"CopiesIn2^-600", copies(7, std::ldexp(1.0, -600)), nullptr, Tpcagroupmode::disregard},
        {"CopiesIn2^600", copies(7, std::ldexp(1.0, 600)), nullptr, Tpcagroupmode::disregard},
        {"Superimposed", superimposed(9, 1.0), nullptr, Tpcagroupmode::disregard},
        {"SuperimposedIn2^-600", superimposed(9, std::ldexp(1.0, -600)), nullptr, Tpcagroupmode::disregard},
        {"WithinGroupsOfCopies", twoshapes(6), &halves, Tpcagroupmode::within},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        const Tlandpcaresult r = landpcacompute(selection(c.x, c.groups, c.groups ? 2 : 0), options(c.mode));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.pca.status, Tpcastatus::failed);
        EXPECT_EQ(r.pca.err, PCA_FAILED);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Total variance is zero"});
    }
    // The groups' shapes do differ: between them there is variance.
    Tdialogrecorder rec;
    const Tlandpcaresult between = landpcacompute(selection(twoshapes(6), &halves, 2), options(Tpcagroupmode::between));
    EXPECT_TRUE(between.ok);
    EXPECT_TRUE(rec.errors().empty());
}

// ---------------------------------------------------------------------------
// Bootstrap.

// A reproducible resampler (the program's generator is shared and seeded
// from the clock): 32-bit linear congruential, the index from the high bits.
std::function<int32_t(int32_t)> lcg(unsigned seed) {
    return [state = seed](int32_t range) mutable {
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>((static_cast<unsigned long long>(state) * static_cast<unsigned>(range)) >> 32);
    };
}

// Eight specimens of one landmark: two coordinates, two components of unlike
// but not far apart variance, so resampling shuffles their percentages and
// now and then their order.
const Rows eight = {{0.3, 1.1}, {1.9, 0.4}, {2.2, 2.9}, {3.8, 1.7}, {4.1, 4.4}, {5.6, 2.8}, {6.0, 6.3}, {7.7, 4.0}};

// Angle of the first principal axis and the two eigenvalues of the 2 x 2
// scatter matrix of the rows (closed form: lambda = (a + c)/2 +- sqrt(((a -
// c)/2)^2 + b^2), tan 2 theta = 2b / (a - c)).
struct Axes {
    double theta, l1, l2;
};
Axes axes(const Rows &x) {
    const double n = static_cast<double>(x.size());
    double mx = 0, my = 0;
    for (const auto &r : x) {
        mx += r[0];
        my += r[1];
    }
    mx /= n;
    my /= n;
    double a = 0, b = 0, c = 0;
    for (const auto &r : x) {
        a += (r[0] - mx) * (r[0] - mx);
        b += (r[0] - mx) * (r[1] - my);
        c += (r[1] - my) * (r[1] - my);
    }
    const double h = std::hypot(0.5 * (a - c), b);
    return {0.5 * std::atan2(2 * b, a - c), 0.5 * (a + c) + h, 0.5 * (a + c) - h};
}

// The percentages of variance of components 1 and 2 in each of B replicates,
// worked out here from the draws: rows drawn M at a time, replicate after
// replicate; the replicate's axis matched to the full data's first axis when
// |cos| of the angle between them is at least |sin|, else the two swapped.
std::vector<std::vector<double>> replicatepercents(const Rows &x, int B, std::function<int32_t(int32_t)> draw) {
    const int M = static_cast<int>(x.size());
    const double phi = axes(x).theta;
    std::vector<std::vector<double>> pct(2);
    for (int b = 0; b < B; ++b) {
        Rows s;
        for (int i = 0; i < M; ++i)
            s.push_back(x[static_cast<std::size_t>(draw(M))]);
        const Axes a = axes(s);
        const double total = std::fabs(a.l1) + std::fabs(a.l2);
        const bool kept = std::fabs(std::cos(a.theta - phi)) >= std::fabs(std::sin(a.theta - phi));
        pct[0].push_back(100.0 * std::fabs(kept ? a.l1 : a.l2) / total);
        pct[1].push_back(100.0 * std::fabs(kept ? a.l2 : a.l1) / total);
    }
    return pct;
}

// Limits at positions Trunc(0.025 B) + 1 and max(Trunc(0.975 B), 1) of the
// ascending replicate percentages.
TEST(LandpcaBootstrap, LimitsArePositionsOfTheSortedReplicates) {
    struct Case {
        int B, lo, hi;
    } cases[] = {{1, 1, 1}, {40, 2, 39}, {1000, 26, 975}};
    for (const Case &c : cases) {
        SCOPED_TRACE("B = " + std::to_string(c.B));
        Tdialogrecorder rec;
        Trunhooks hooks;
        hooks.randomindex = lcg(17);
        const Tlandpcaresult r = landpcacompute(selection(eight), options(Tpcagroupmode::disregard, Tpcamissing::means, c.B), hooks);
        ASSERT_TRUE(r.ok);
        ASSERT_TRUE(r.pca.boot.done);
        EXPECT_TRUE(rec.errors().empty());
        auto pct = replicatepercents(eight, c.B, lcg(17));
        for (int k = 1; k <= 2; ++k) {
            std::vector<double> v = pct[static_cast<std::size_t>(k - 1)];
            std::sort(v.begin(), v.end());
            const auto at = [&](int pos) { return v[static_cast<std::size_t>(pos - 1)]; };
            // The neighbours differ, so a limit one place off would show.
            if (c.B > 1) {
                ASSERT_LT(at(c.lo - 1), at(c.lo));
                ASSERT_LT(at(c.lo), at(c.lo + 1));
                ASSERT_LT(at(c.hi - 1), at(c.hi));
                ASSERT_LT(at(c.hi), at(c.hi + 1));
            }
            EXPECT_NEAR(r.pca.boot.booteiglo[k], at(c.lo), 1e-9) << "PC " << k;
            EXPECT_NEAR(r.pca.boot.booteighi[k], at(c.hi), 1e-9) << "PC " << k;
        }
    }
}

// Two specimens: a replicate that draws the same one twice has no variance.
TEST(LandpcaBootstrap, ReplicateOfOneSpecimenEndsWithoutLimits) {
    Tdialogrecorder rec;
    Trunhooks hooks;
    hooks.randomindex = [](int32_t) { return 0; };
    const Tlandpcaresult r =
        landpcacompute(selection(Rows{{1.0, 2.0}, {3.0, 5.0}}), options(Tpcagroupmode::disregard, Tpcamissing::means, 10), hooks);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.pca.numcomp, 1);
    EXPECT_FALSE(r.pca.boot.done);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Total variance is zero in bootstrap replicate"});
}

TEST(LandpcaBootstrap, GroupModesRefuseTheBootstrap) {
    const std::vector<int> groups = {1, 1, 1, 1, 2, 2, 2, 2};
    for (Tpcagroupmode mode : {Tpcagroupmode::within, Tpcagroupmode::between}) {
        Tdialogrecorder rec;
        const Tlandpcaresult r = landpcacompute(selection(eight, &groups, 2), options(mode, Tpcamissing::means, 20));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.pca.bootn, 0);
        EXPECT_FALSE(r.pca.boot.done);
        EXPECT_EQ(rec.errors(),
                  std::vector<std::string>{"Bootstrapping not yet supported for within- or between-group PCA"});
    }
}

// The run-time generator from one seed gives the same limits, and so do one
// and four threads, bit for bit.
TEST(LandpcaBootstrap, SeededRunsRepeatOnAnyNumberOfThreads) {
    Tdialogrecorder rec;
    Rows x;
    for (int i = 1; i <= 30; ++i) {
        std::vector<double> row;
        for (int j = 1; j <= 10; ++j)
            row.push_back(wavy(i, j) + 0.3 * std::cos(2.1 * i * j));
        x.push_back(row);
    }
    const Tmyarray data = selection(x);
    std::vector<Tlandpcaresult> runs;
    for (int threads : {1, 4, 1}) {
        setrandseed(20261213);
        Tlandpcaoptions o = options(Tpcagroupmode::disregard, Tpcamissing::means, 300);
        o.threads = threads;
        runs.push_back(landpcacompute(data, o));
        ASSERT_TRUE(runs.back().pca.boot.done);
    }
    for (int c = 1; c <= runs[0].pca.numcomp; ++c)
        for (std::size_t k = 1; k < runs.size(); ++k) {
            EXPECT_EQ(runs[k].pca.boot.booteiglo[c], runs[0].pca.boot.booteiglo[c]) << c;
            EXPECT_EQ(runs[k].pca.boot.booteighi[c], runs[0].pca.boot.booteighi[c]) << c;
        }
    EXPECT_LT(runs[0].pca.boot.booteiglo[1], runs[0].pca.boot.booteighi[1]);
    EXPECT_TRUE(rec.errors().empty());
}

// More coordinates than specimens: the replicates' percentages come from the
// inner products of their rows, not a decomposition of each replicate. The
// same draws through the decomposition of every replicate (the core with
// loading limits, as the principal-components window runs it) give the same
// limits for the leading components, on one and four threads. (A replicate
// that drew rows twice has fewer components than the analysis; the
// directions of its null ones are arbitrary in a decomposition, so which
// trailing component they are matched to differs between the two ways.)
TEST(LandpcaBootstrap, WideDataGiveTheLimitsOfTheReplicatesDecomposition) {
    Tdialogrecorder rec;
    Rows x;
    for (int i = 1; i <= 12; ++i) {
        std::vector<double> row;
        for (int j = 1; j <= 30; ++j)
            row.push_back(wavy(i, j) + 0.3 * std::cos(2.1 * i * j) + 0.05 * i * std::sin(0.7 * j));
        x.push_back(row);
    }
    const Tmyarray data = selection(x);
    setrandseed(7);
    Tpcaoptions full;
    full.bootn = 200;
    const Tpcaresult decomposed = pcacompute(data, full);
    ASSERT_TRUE(decomposed.boot.done);
    for (int threads : {1, 4}) {
        setrandseed(7);
        Tlandpcaoptions o = options(Tpcagroupmode::disregard, Tpcamissing::means, 200);
        o.threads = threads;
        const Tlandpcaresult r = landpcacompute(data, o);
        ASSERT_TRUE(r.pca.boot.done) << (rec.errors().empty() ? "" : rec.errors().back());
        ASSERT_EQ(r.pca.numcomp, decomposed.numcomp);
        for (int c = 1; c <= 4; ++c) {
            EXPECT_NEAR(r.pca.boot.booteiglo[c], decomposed.boot.booteiglo[c], 1e-9) << c;
            EXPECT_NEAR(r.pca.boot.booteighi[c], decomposed.boot.booteighi[c], 1e-9) << c;
        }
    }
    EXPECT_TRUE(rec.errors().empty());
}

// The size axis of the principal-components window's tests (PC1 of 94.8 per
// cent with loadings 0.69, 0.51, 0.51) and its 200 resamples from the same
// generator give that window's intervals: both match components by the inner
// products of unit eigenvectors. Reference: tests/ordination/
// gen_pca_bootstrap_reference.R (R's svd() of the same resamples).
TEST(LandpcaBootstrap, SizeAxisGivesThePrincipalComponentsIntervals) {
    Tdialogrecorder rec;
    const Rows x = {{2.1, 3.4, 1.0}, {3.5, 2.9, 2.2}, {4.0, 5.1, 2.9}, {5.2, 4.4, 3.7},
                    {6.1, 6.8, 4.0}, {7.3, 6.0, 5.5}, {8.0, 8.2, 5.1}, {9.4, 7.7, 6.6}};
    Trunhooks hooks;
    hooks.randomindex = [state = 3u](int32_t range) mutable {
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>((static_cast<unsigned long long>(state) * static_cast<unsigned>(range)) >> 32);
    };
    const Tlandpcaresult r = landpcacompute(selection(x), options(Tpcagroupmode::disregard, Tpcamissing::means, 200), hooks);
    ASSERT_TRUE(r.pca.boot.done);
    const double percent[3][2] = {{86.752519626664665, 98.860427837386112},
                                  {0.95966257882565931, 13.197631912861251},
                                  {1.8726172424073336e-30, 0.53753260709550466}};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(r.pca.boot.booteiglo[k], percent[k - 1][0], 1e-9) << "component " << k;
        EXPECT_NEAR(r.pca.boot.booteighi[k], percent[k - 1][1], 1e-9) << "component " << k;
    }
    EXPECT_TRUE(rec.errors().empty());
}

// The bootstrap's progress is asked by time, not by a count of replicates:
// with a clock that stands still, once at the start (0); with one that moves
// a second at every reading, before every replicate b, Trunc(100 (b - 1) / B).
TEST(LandpcaBootstrap, ProgressIsAskedByTime) {
    for (const int B : {499, 500, 1000}) {
        SCOPED_TRACE("B = " + std::to_string(B));
        Tdialogrecorder rec;
        std::vector<int> seen;
        Trunhooks hooks;
        hooks.randomindex = lcg(3);
        hooks.progress = [&](int percent) {
            seen.push_back(percent);
            return true;
        };
        hooks.clock = stillclock();
        EXPECT_TRUE(landpcacompute(selection(eight), options(Tpcagroupmode::disregard, Tpcamissing::means, B), hooks)
                        .pca.boot.done);
        EXPECT_EQ(seen, std::vector<int>{0});
        seen.clear();
        hooks.clock = steppingclock();
        EXPECT_TRUE(landpcacompute(selection(eight), options(Tpcagroupmode::disregard, Tpcamissing::means, B), hooks)
                        .pca.boot.done);
        ASSERT_GE(seen.size(), static_cast<std::size_t>(B));
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100 * (B - 1) / B);
    }
}

// ---------------------------------------------------------------------------
// What the plots read.

// vegan::bstick(4, 100): 52.083333333333336 27.083333333333336
// 14.583333333333334 6.25 (vegan 2.6-4).
TEST(LandpcaPlots, BrokenStick) {
    const TarrayE b = brokenstick(4);
    const double want[] = {52.083333333333336, 27.083333333333336, 14.583333333333334, 6.25};
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(b[k], want[k - 1], 1e-12) << k;
}

// The shape at score 0 along any component, with and without the eigenvalue
// scale, is the mean shape.
TEST(LandpcaPlots, DeformedAtScoreZeroIsTheMeanShape) {
    Tdialogrecorder rec;
    const Tlandpcareference &ref = landpcareferences().front();
    const Tlandpcaresult r = landpcacompute(selection(ref), options(Tpcagroupmode::disregard));
    ASSERT_TRUE(r.ok);
    for (bool eigenscale : {false, true})
        for (int c : {1, 2, ref.numcomp}) {
            TarrayE x, y;
            landpcadeformed(r, c, 0.0, eigenscale, x, y);
            ASSERT_EQ(x.length(), ref.N / 2 + 1);
            for (int i = 1; i <= ref.N / 2; ++i) {
                EXPECT_NEAR(x[i], ref.meanshape[static_cast<std::size_t>(2 * i - 2)], 1e-12);
                EXPECT_NEAR(y[i], ref.meanshape[static_cast<std::size_t>(2 * i - 1)], 1e-12);
            }
        }
}

} // namespace
