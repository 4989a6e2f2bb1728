#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "linalg_testutil.h"
#include "numlib/descriptive.h"
#include "numlib/matrixutil.h"
#include "numlib/runhooks.h"
#include "numlib/triangle.h"
#include "platform/dialogs.h"
#include "support/stophooks.h"

using namespace linalgtest;

namespace {

// ---- pseudo-inverse ----------------------------------------------------------

TEST(Pseudoinverse, KnownInversesAndRanks) {
    struct Case {
        const char *name;
        TarrayDD a;
        TarrayDD expected;
        int rank;
    };
    const Case cases[] = {
        // NumPy 1.24: numpy.linalg.inv([[2,1,-1],[-3,-1,2],[-2,1,2]])
        {"Nonsingular", mat1({{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}}), mat1({{4, 3, -1}, {-2, -2, 1}, {5, 4, -1}}), 3},
        {"Zero", TarrayDD(3, 3), TarrayDD(3, 3), 0},
        {"Diag20", mat1({{2, 0}, {0, 0}}), mat1({{0.5, 0}, {0, 0}}), 1},
        // Rank 2, though its third singular value comes out as rounding noise,
        // not 0. NumPy 1.24: numpy.linalg.pinv, numpy.linalg.matrix_rank -> 2
        {"RankDeficient", mat1({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}),
         mat1({{-6.3888888888888828e-01, -1.6666666666666599e-01, 3.0555555555555508e-01},
               {-5.5555555555555601e-02, 4.2075643627027672e-17, 5.5555555555555580e-02},
               {5.2777777777777712e-01, 1.6666666666666610e-01, -1.9444444444444398e-01}}),
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.a.length() - 1;
        TarrayDD a = c.a;
        TarrayDD ainv;
        int rank = -1;
        pseudoinverse(a, n, ainv, rank);
        EXPECT_EQ(rank, c.rank);
        ASSERT_EQ(ainv.length(), n + 1);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                EXPECT_NEAR(ainv[i][j], c.expected[i][j], 1e-13);
    }
}

TEST(Pseudoinverse, FailedDecompositionLeavesItEmpty) {
    Tdialogrecorder rec;
    TarrayDD a = mat1({{1, std::nan("")}, {3, 4}});
    TarrayDD ainv(3, 3);
    int rank = 77;
    pseudoinverse(a, 2, ainv, rank);
    EXPECT_EQ(ainv.length(), 0);
    EXPECT_EQ(rank, 77);
    EXPECT_TRUE(rec.shown().empty()); // its callers say why in their own words
}

// ---- varimax -----------------------------------------------------------------

// Simple structure L0 rotated by 30 degrees; varimax turns it back.
// R 4.2: L0 <- matrix(c(.8,.7,.75,0,.1,0, 0,0,.1,.8,.75,.7), ncol = 2);
//        t <- 30*pi/180; L <- L0 %*% matrix(c(cos(t), sin(t), -sin(t), cos(t)), 2)
// R's varimax(L) stops at 29.52 degrees (its relative-change test with
// eps = 1e-5 ends early); maximising the Kaiser-normalised criterion over the
// angle directly (NumPy, a grid of 1e-4 degree over 28..32) puts the optimum
// at 30.0000 degrees, so the exact answer is L0 itself and t the rotation by
// 30 degrees. The tolerance covers the 8-digit 1/sqrt(2) of the angle formulas.
const TarrayDD kRotated = mat1({{0.69282032302755103, -0.39999999999999997},
                                {0.60621778264910708, -0.34999999999999992},
                                {0.69951905283832905, -0.28839745962155605},
                                {0.39999999999999997, 0.69282032302755103},
                                {0.46160254037844384, 0.59951905283832907},
                                {0.34999999999999992, 0.60621778264910708}});
const TarrayDD kL0 = mat1({{0.8, 0}, {0.7, 0}, {0.75, 0.1}, {0, 0.8}, {0.1, 0.75}, {0, 0.7}});
const double kC30 = std::sqrt(3.0) / 2.0;
const TarrayDD kT30 = mat1({{kC30, 0.5}, {-0.5, kC30}});

TEST(Varimax, RecoversTheSimpleStructure) {
    TarrayEE a = kRotated;
    TarrayEE t(3, 3);
    TarrayE h(7);
    varimax(2, 6, 0, a, t, h);
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 2; ++j)
            EXPECT_NEAR(a[i][j], kL0[i][j], 1e-8);
        EXPECT_NEAR(h[i], kRotated[i][1] * kRotated[i][1] + kRotated[i][2] * kRotated[i][2], 1e-15);
    }
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_NEAR(t[i][j], kT30[i][j], 1e-8);
}

// A row of zeros has no direction: it stays zero and does not disturb the
// others (it used to be divided by its zero length).
TEST(Varimax, ZeroRowIsLeftOutOfTheCriterion) {
    TarrayEE a(8, 3);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 2; ++j)
            a[i + (i > 3 ? 1 : 0)][j] = kRotated[i][j];
    TarrayEE t(3, 3);
    TarrayE h(8);
    varimax(2, 7, 0, a, t, h);
    EXPECT_EQ(a[4][1], 0.0);
    EXPECT_EQ(a[4][2], 0.0);
    EXPECT_EQ(h[4], 0.0);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_NEAR(a[i + (i > 3 ? 1 : 0)][j], kL0[i][j], 1e-8);
}

TEST(Varimax, OneFactorAndOptimalLoadingsStayAsTheyAre) {
    TarrayEE one = mat1({{0.5}, {-0.3}, {0.9}});
    TarrayEE t(2, 2);
    TarrayE h(4);
    varimax(1, 3, 0, one, t, h);
    EXPECT_EQ(one, mat1({{0.5}, {-0.3}, {0.9}}));
    EXPECT_EQ(t[1][1], 1.0);
    EXPECT_NEAR(h[1], 0.25, 1e-16);
    EXPECT_NEAR(h[2], 0.09, 1e-16);

    // Pure simple structure: the first sweep rotates nothing.
    TarrayEE a = mat1({{0.8, 0}, {0.7, 0}, {0, 0.6}, {0, 0.9}});
    TarrayEE t2(3, 3);
    TarrayE h2(5);
    varimax(2, 4, 0, a, t2, h2);
    EXPECT_EQ(a, mat1({{0.8, 0}, {0.7, 0}, {0, 0.6}, {0, 0.9}}));
    EXPECT_EQ(t2, mat1({{1, 0}, {0, 1}}));
}

// Fewer variables than factors: the rotation matrix is still rotated in full
// and stays orthogonal (to the 8 digits of the angle formulas' 1/sqrt(2)),
// and loadings = original times t.
TEST(Varimax, FewerVariablesThanFactors) {
    const TarrayEE a0 = mat1({{0.6, 0.5, 0.2}, {0.1, -0.4, 0.7}});
    TarrayEE a = a0;
    TarrayEE t(4, 4);
    TarrayE h(3);
    varimax(3, 2, 0, a, t, h);
    EXPECT_LT(orthoresidual(t, 3, 3), 1e-8);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) {
            double s = 0.0;
            for (int k = 1; k <= 3; ++k)
                s += a0[i][k] * t[k][j];
            EXPECT_NEAR(a[i][j], s, 1e-12);
        }
}

// ---- convex hull ---------------------------------------------------------------

std::vector<std::pair<double, double>> hullpoints(const TarrayE &x, const TarrayE &y) {
    TarrayE hx, hy;
    convexhull(x, y, hx, hy);
    EXPECT_EQ(hx.length(), hy.length());
    std::vector<std::pair<double, double>> p;
    for (int i = 1; i < hx.length(); ++i)
        p.emplace_back(hx[i], hy[i]);
    return p;
}

using Pts = std::vector<std::pair<double, double>>;

TEST(Convexhull, CasesFromSquaresToScipy) {
    struct Case {
        const char *name;
        TarrayE x, y;
        Pts expected;
    };
    const Case cases[] = {
        {"SquareAndCentre", vec1({0, 1, 1, 0, 0.5}), vec1({0, 0, 1, 1, 0.5}), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"DuplicatesAndMissing", vec1({0, 1, MISSING, 1, 1, 0, 0}), vec1({0, 0, 5, 1, 0, 1, 0}),
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        // SciPy 1.10: scipy.spatial.ConvexHull(points).vertices, counter-clockwise,
        // here started at the lowest point.
        {"Scipy12",
         vec1({0.3, 2.1, 1.7, -0.8, 0.9, 3.0, 2.2, -1.1, 0.4, 1.5, 2.8, 0.0}),
         vec1({-0.5, 0.2, 2.9, 1.4, 1.0, 1.6, -1.2, -0.3, 2.4, 0.8, 2.7, 3.1}),
         {{2.2, -1.2}, {3.0, 1.6}, {2.8, 2.7}, {1.7, 2.9}, {0.0, 3.1}, {-0.8, 1.4}, {-1.1, -0.3}}},
        {"OnePoint", vec1({2}), vec1({3}), {{2, 3}}},
        {"TwoPoints", vec1({2, 0}), vec1({3, 1}), {{0, 1}, {2, 3}}},
        {"Empty", TarrayE(1), TarrayE(1), {}},
        // Collinear points: the two end points, the lower first.
        {"CollinearDescending", vec1({2, 1, 0}), vec1({2, 1, 0}), {{0, 0}, {2, 2}}},
        {"CollinearHorizontal", vec1({3, 1, 2}), vec1({5, 5, 5}), {{1, 5}, {3, 5}}},
        {"CollinearVertical", vec1({4, 4, 4, 4}), vec1({2, 0, 1, 0}), {{4, 0}, {4, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hullpoints(c.x, c.y), c.expected);
    }
}

// Repeated points count once, the first in input order: each point of a
// pattern given three times over in a shuffled order (and 0 as -0 once)
// gives the hull of the pattern itself, vertex for vertex.
TEST(Convexhull, RepeatedPointsCountOnce) {
    const std::vector<double> ux = {0, 4, 2, 4, 0, 1, 3, 2}, uy = {0, 0, 1, 3, 3, 2, 2, 3};
    std::vector<int> order;
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 8; ++i)
            order.push_back((5 * i + r) % 8);
    TarrayE x(static_cast<int>(order.size()) + 1), y(x.length());
    TarrayE fx(9), fy(9);
    std::vector<bool> seen(8, false);
    int f = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        x[static_cast<int>(k) + 1] = ux[static_cast<std::size_t>(i)];
        y[static_cast<int>(k) + 1] = uy[static_cast<std::size_t>(i)];
        if (!seen[static_cast<std::size_t>(i)]) {
            seen[static_cast<std::size_t>(i)] = true;
            ++f;
            fx[f] = ux[static_cast<std::size_t>(i)];
            fy[f] = uy[static_cast<std::size_t>(i)];
        }
    }
    // The last copy of a point on x = 0 given as -0.
    for (int k = x.length() - 1; k >= 1; --k)
        if (x[k] == 0) {
            x[k] = -0.0;
            break;
        }
    EXPECT_EQ(hullpoints(x, y), hullpoints(fx, fy));
}

// The same at 200,000 points (the pattern given 25,000 times over): more
// than one block of the sort, so the repeats are found across the blocks'
// merges; the paced hull is the same vertex for vertex, asks before every
// block and merge, and stopped at its k-th question says so and asks no
// more.
TEST(Convexhull, RepeatsAcrossTheSortsBlocksAndAPacedHull) {
    const std::vector<double> ux = {0, 4, 2, 4, 0, 1, 3, 2}, uy = {0, 0, 1, 3, 3, 2, 2, 3};
    const int rounds = 25000, n = 8 * rounds;
    TarrayE x(n + 1), y(n + 1);
    for (int r = 0, k = 1; r < rounds; ++r)
        for (int i = 0; i < 8; ++i, ++k) {
            const std::size_t u = static_cast<std::size_t>((5 * i + r) % 8);
            x[k] = ux[u];
            y[k] = uy[u];
        }
    TarrayE fx(9), fy(9);
    for (int k = 1; k <= 8; ++k) {
        fx[k] = x[k];
        fy[k] = y[k];
    }
    const Pts expected = hullpoints(fx, fy);
    EXPECT_EQ(hullpoints(x, y), expected);
    {
        Tstopat never;
        Tpacer pacer(never.hooks);
        TarrayE hx, hy;
        ASSERT_TRUE(convexhull(x, y, hx, hy, pacer));
        Pts paced;
        for (int i = 1; i < hx.length(); ++i)
            paced.emplace_back(hx[i], hy[i]);
        EXPECT_EQ(paced, expected);
        EXPECT_GE(never.asked(), 4 + 3); // four blocks of 65,536, three merges
    }
    for (int k = 1; k <= 3; ++k) {
        Tstopat at(k);
        Tpacer pacer(at.hooks);
        TarrayE hx, hy;
        EXPECT_FALSE(convexhull(x, y, hx, hy, pacer));
        EXPECT_EQ(at.asked(), k);
    }
}

// Every order of four points on one line gives the same two end points.
TEST(Convexhull, CollinearPointsInAnyOrderGiveTheEndPoints) {
    std::vector<int> order = {0, 1, 2, 3};
    const double px[] = {-1, 0.5, 2, 3.5}, py[] = {3, 2, 1, 0};
    do {
        TarrayE x(5), y(5);
        for (int i = 1; i <= 4; ++i) {
            x[i] = px[order[static_cast<std::size_t>(i - 1)]];
            y[i] = py[order[static_cast<std::size_t>(i - 1)]];
        }
        EXPECT_EQ(hullpoints(x, y), (Pts{{3.5, 0}, {-1, 3}}));
    } while (std::next_permutation(order.begin(), order.end()));
}

// ---- ranks -------------------------------------------------------------------------

TEST(Rankdistmatrix, LowerTriangleBecomesTieAveragedRanks) {
    TarrayDD d = mat1({{0, 9, 9}, {5, 0, 9}, {1, 5, 0}});
    rankdistmatrix(d, 3);
    EXPECT_EQ(d, mat1({{0, 9, 9}, {2.5, 0, 9}, {1, 2.5, 0}}));

    // R 4.2: rank(c(0.7, 0.2, 0.9, 0.2, 0.5, 0.7)) -> 4.5 1.5 6.0 1.5 3.0 4.5
    // (cells [2][1], [3][1], [3][2], [4][1], [4][2], [4][3]).
    TarrayDD e(5, 5);
    e[2][1] = 0.7;
    e[3][1] = 0.2;
    e[3][2] = 0.9;
    e[4][1] = 0.2;
    e[4][2] = 0.5;
    e[4][3] = 0.7;
    e[1][4] = -1;
    rankdistmatrix(e, 4);
    EXPECT_EQ(e[2][1], 4.5);
    EXPECT_EQ(e[3][1], 1.5);
    EXPECT_EQ(e[3][2], 6.0);
    EXPECT_EQ(e[4][1], 1.5);
    EXPECT_EQ(e[4][2], 3.0);
    EXPECT_EQ(e[4][3], 4.5);
    EXPECT_EQ(e[1][4], -1.0);
}

TEST(Rankdistmatrix, TriangleRanksEveryPairInPlace) {
    // The same R values as above on a triangle: each rank must land on its
    // own pair, the diagonal untouched.
    Ttriangle e(4);
    const double pairs[6][3] = {{2, 1, 0.7}, {3, 1, 0.2}, {3, 2, 0.9}, {4, 1, 0.2}, {4, 2, 0.5}, {4, 3, 0.7}};
    const double ranks[6] = {4.5, 1.5, 6.0, 1.5, 3.0, 4.5};
    for (const auto &p : pairs)
        e.lower(static_cast<int>(p[0]), static_cast<int>(p[1])) = p[2];
    for (int i = 1; i <= 4; ++i)
        e.lower(i, i) = -i;
    rankdistmatrix(e, false);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(e(static_cast<int>(pairs[k][0]), static_cast<int>(pairs[k][1])), ranks[k]) << k;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(e(i, i), -i);

    // Rows past the first few, where the row of a pair is found from its
    // number: 60 rows of values with ties (to 12 digits and exact) rank as
    // the square does, pair by pair.
    for (bool derived : {true, false}) {
        const int n = 60;
        TarrayDD square(n + 1, n + 1);
        Ttriangle t(n);
        for (int i = 2; i <= n; ++i)
            for (int j = 1; j < i; ++j) {
                const double v = std::floor(97.0 * std::fabs(std::sin(13.0 * i + 7.0 * j))) * (1 + 1e-14 * (j % 2));
                square[i][j] = v;
                t.lower(i, j) = v;
            }
        rankdistmatrix(square, n, derived);
        rankdistmatrix(t, derived);
        for (int i = 2; i <= n; ++i)
            for (int j = 1; j < i; ++j)
                ASSERT_EQ(t(i, j), square[i][j]) << i << " " << j << " " << derived;
    }
}

// Derived distances tie when equal to 12 significant digits, halves going
// to the even twelfth digit: 7.3 - 7.0, 0.3 and 0.1 + 0.2 are 0.3; the exact
// half 0.5001220703125 (0.5 + 2^-13) is 0.500122070312, tied with it, not
// with 0.500122070313. By hand, the ascending values 0.05 0.06 0.07 (ranks
// 1-3), the three 0.3 (4-6: 5), the two 0.500122070312 (7-8: 7.5),
// 0.500122070313 (9), 0.9 (10). Read from the sheet (not derived), every
// value keeps its own rank.
TEST(Rankdistmatrix, TwelveDigitTiesOnTheSquareAndTheTriangle) {
    const double values[10] = {0.5001220703125, 0.3, 0.9, 0.500122070313, 7.3 - 7.0,
                               0.06,            0.1 + 0.2, 0.500122070312, 0.07, 0.05};
    const double derived[10] = {7.5, 5, 10, 9, 5, 2, 5, 7.5, 3, 1};
    const double exact[10] = {8, 5, 10, 9, 4, 2, 6, 7, 3, 1};
    for (bool isderived : {true, false}) {
        TarrayDD square(6, 6);
        Ttriangle t(5);
        int c = 0;
        for (int i = 2; i <= 5; ++i)
            for (int j = 1; j < i; ++j, ++c) {
                square[i][j] = values[c];
                t.lower(i, j) = values[c];
            }
        rankdistmatrix(square, 5, isderived);
        rankdistmatrix(t, isderived);
        c = 0;
        for (int i = 2; i <= 5; ++i)
            for (int j = 1; j < i; ++j, ++c) {
                const double want = isderived ? derived[c] : exact[c];
                EXPECT_EQ(square[i][j], want) << i << " " << j << " " << isderived;
                EXPECT_EQ(t(i, j), want) << i << " " << j << " " << isderived;
            }
    }
}

// The values of n rows' pairs, row by row: signs, zeros of both signs,
// magnitudes from 1e-300 to 1e300, infinities and many ties (exact and to
// 12 digits), so every digit of the sort's keys takes many values.
std::vector<double> awkwardpairs(int n) {
    std::vector<double> v;
    for (int i = 2; i <= n; ++i)
        for (int j = 1; j < i; ++j) {
            const int k = static_cast<int>(v.size());
            const double base = std::floor(50.0 * std::sin(0.37 * k)) / 7.0;
            switch (k % 9) {
            case 0: v.push_back(base); break;
            case 1: v.push_back(base * (1 + 1e-14)); break; // a tie to 12 digits
            case 2: v.push_back(-base * std::pow(10.0, k % 37 - 18)); break;
            case 3: v.push_back(k % 2 == 0 ? 0.0 : -0.0); break;
            case 4: v.push_back(base * 1e-300); break;
            case 5: v.push_back(base * 1e300); break;
            case 6: v.push_back(k % 4 == 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity()); break;
            default: v.push_back(std::sqrt(static_cast<double>(k % 1000))); break;
            }
        }
    return v;
}

// The ranks by another road: the values sorted with their places by the
// standard library, ranked by rankderived or rankvec (which take values in
// ascending order), and put back by place.
std::vector<double> ranksbysorting(const std::vector<double> &v, bool derived) {
    const int m = static_cast<int>(v.size());
    std::vector<int> order(v.size());
    for (int k = 0; k < m; ++k)
        order[static_cast<std::size_t>(k)] = k;
    std::stable_sort(order.begin(), order.end(), [&v](int a, int b) {
        return v[static_cast<std::size_t>(a)] < v[static_cast<std::size_t>(b)];
    });
    TarrayE w(m + 1);
    for (int k = 0; k < m; ++k)
        w[k + 1] = v[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
    double ties = 0;
    if (derived)
        rankderived(m, w, ties);
    else
        rankvec(m, w, ties);
    std::vector<double> ranks(v.size());
    for (int k = 0; k < m; ++k)
        ranks[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = w[k + 1];
    return ranks;
}

// Ranks on the triangle and the square agree with the sorted road's, pair
// for pair, over values that reach every digit of the sort's keys; the
// diagonal stays.
TEST(Rankdistmatrix, AwkwardValuesRankAsBySorting) {
    for (const int n : {2, 3, 130}) {
        const std::vector<double> v = awkwardpairs(n);
        for (const bool derived : {true, false}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " derived " << derived);
            const std::vector<double> want = ranksbysorting(v, derived);
            Ttriangle t(n);
            TarrayDD square(n + 1, n + 1);
            std::size_t k = 0;
            for (int i = 1; i <= n; ++i) {
                t.lower(i, i) = -i;
                for (int j = 1; j < i; ++j, ++k)
                    t.lower(i, j) = square[i][j] = v[k];
            }
            rankdistmatrix(t, derived);
            rankdistmatrix(square, n, derived);
            k = 0;
            for (int i = 1; i <= n; ++i) {
                EXPECT_EQ(t(i, i), -i);
                for (int j = 1; j < i; ++j, ++k) {
                    ASSERT_EQ(t(i, j), want[k]) << i << " " << j;
                    ASSERT_EQ(square[i][j], want[k]) << i << " " << j;
                }
            }
        }
    }
}

// The ranking asks its pacer throughout, not only between its steps: with
// a clock that moves a second at every reading, the pacer asks the hooks
// at every question, and there are some for every block of the rounding,
// the counting, the sort's passes and the giving of ranks (four steps at
// least, each in ceil(m / 65536) blocks). A stop at the k-th question, for
// every k, ends the ranking there: no question after it, the diagonal kept.
TEST(Rankdistmatrix, StopAtAnyQuestionEndsTheRanking) {
    const int n = 380; // 72,010 pairs: two blocks a step
    const std::size_t blocks = (static_cast<std::size_t>(n) * (n - 1) / 2 + 65535) / 65536;
    Ttriangle d(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= i; ++j)
            d.lower(i, j) = i == j ? -i : std::fabs(std::sin(0.01 * i * j)) + i % 7;
    int calls = 0, stopat = 0;
    double t = 0;
    Trunhooks hooks;
    hooks.clock = [&t] { return t += 1.0; };
    hooks.progress = [&calls, &stopat](int percent) {
        EXPECT_EQ(percent, -1);
        return ++calls != stopat;
    };
    int questions = 0;
    {
        Ttriangle r = d;
        Tpacer pacer(hooks);
        rankdistmatrix(r, true, &pacer);
        EXPECT_FALSE(pacer.stopped());
        questions = calls;
        EXPECT_GE(static_cast<std::size_t>(questions), 4 * blocks);
        Ttriangle plain = d;
        rankdistmatrix(plain, true);
        for (int i = 2; i <= n; i += 37)
            for (int j = 1; j < i; j += 11)
                ASSERT_EQ(r(i, j), plain(i, j));
    }
    for (stopat = 1; stopat <= questions; ++stopat) {
        SCOPED_TRACE(stopat);
        calls = 0;
        Ttriangle r = d;
        Tpacer pacer(hooks);
        rankdistmatrix(r, true, &pacer);
        EXPECT_TRUE(pacer.stopped());
        EXPECT_EQ(calls, stopat);
        for (int i = 1; i <= n; i += 41)
            ASSERT_EQ(r(i, i), -i);
    }
}

TEST(Anosimranks, WithinAndBetweenMeans) {
    // Ranks 1..6 of the 4x4 lower triangle; groups (1, 1, 2, 2): within pairs
    // (2,1) rank 1 and (4,3) rank 6.
    TarrayDD r = mat1({{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 3, 0, 0}, {4, 5, 6, 0}});
    TarrayI g(5);
    g[1] = 1;
    g[2] = 1;
    g[3] = 2;
    g[4] = 2;
    double rb = -1, rw = -1;
    anosimranks(r, g, 4, 2, 4, rb, rw, 21.0);
    EXPECT_EQ(rw, 3.5);
    EXPECT_EQ(rb, 3.5); // (2 + 3 + 4 + 5) / 4

    for (int i = 1; i <= 4; ++i)
        g[i] = 1;
    anosimranks(r, g, 4, 6, 1, rb, rw, 21.0);
    EXPECT_EQ(rw, 3.5);
    EXPECT_EQ(rb, 0.0);
    anosimranks(r, g, 4, 6, 0, rb, rw, 21.0);
    EXPECT_EQ(rb, 0.0);

    // The triangle of the same ranks gives the same means.
    Ttriangle t;
    t.fromsquare(r, 4);
    g[3] = g[4] = 2;
    anosimranks(t, g, 4, 2, 4, rb, rw, 21.0);
    EXPECT_EQ(rw, 3.5);
    EXPECT_EQ(rb, 3.5);
}

// ---- principal axes --------------------------------------------------------------------

TEST(Rotateprincipal2d, FirstAxisOntoPositiveX) {
    const double r5 = std::sqrt(5.0), r2 = std::sqrt(2.0);
    struct Case {
        const char *name;
        TarrayE x, y, ex, ey;
    };
    const Case cases[] = {
        {"Slope2", vec1({1, 2, 3}), vec1({2, 4, 6}), vec1({r5, 2 * r5, 3 * r5}), vec1({0, 0, 0})},
        {"Vertical", vec1({0, 0, 0}), vec1({-1, 0, 1}), vec1({-1, 0, 1}), vec1({0, 0, 0})},
        // Covariance [[1,1],[1,1]]: all elements equal, yet a plain rank-one
        // matrix with axis (1,1), not a degenerate input.
        {"Diagonal", vec1({1, 2, 3}), vec1({1, 2, 3}), vec1({r2, 2 * r2, 3 * r2}), vec1({0, 0, 0})},
        // No spread: nothing to align, the points stay.
        {"Identical", vec1({2, 2, 2}), vec1({-1, -1, -1}), vec1({2, 2, 2}), vec1({-1, -1, -1})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        TarrayE x = c.x, y = c.y;
        rotateprincipal2d(x, y, 3);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(x[i], c.ex[i], 1e-14);
            EXPECT_NEAR(y[i], c.ey[i], 1e-14);
        }
        EXPECT_TRUE(rec.errors().empty());
    }
}

TEST(Rotateprincipal3d, CoordinatesOnTheAxesUpToSign) {
    // NumPy 1.24: w, v = numpy.linalg.eigh(numpy.cov(P.T)); P @ v[:, ::-1]
    const TarrayDD expected = mat1({{-2.1305572957732175, 0.5435524295001564, -0.6444194021070362},
                                    {-2.325935086634661, -0.7657019225500824, 0.06104538119232295},
                                    {-5.331006650526888, 0.47431413317904375, -0.5961494737938551},
                                    {-5.067475575091496, -0.9926629502955379, -0.7650565750071427},
                                    {-8.760910438428976, 0.48393720257010264, -0.11069360322434996},
                                    {-0.7368416082299585, 0.6491468068016669, -0.27508701823293563}});
    TarrayE x = vec1({1, 2, 3, 4, 5, 0}), y = vec1({2, 1, 4, 3, 6, 1}), z = vec1({0.5, 1, 2, 1.5, 4, 0.2});
    rotateprincipal3d(x, y, z, 6);
    TarrayDD got(7, 4);
    for (int i = 1; i <= 6; ++i) {
        got[i][1] = x[i];
        got[i][2] = y[i];
        got[i][3] = z[i];
    }
    for (int j = 1; j <= 3; ++j)
        EXPECT_LT(columndiffuptosign(got, expected, 6, j), 1e-12) << "axis " << j;
}

TEST(Rotateprincipal3d, IdenticalPointsStay) {
    Tdialogrecorder rec;
    TarrayE x = vec1({1, 1}), y = vec1({2, 2}), z = vec1({3, 3});
    rotateprincipal3d(x, y, z, 2);
    EXPECT_EQ(x, vec1({1, 1}));
    EXPECT_EQ(y, vec1({2, 2}));
    EXPECT_EQ(z, vec1({3, 3}));
    EXPECT_TRUE(rec.errors().empty());
}

// A coordinate that is not finite leaves the eigen-analysis unconverged: the
// points stay as they were and the caller is told, so it can refuse.
TEST(Rotateprincipal, FailedEigenanalysisLeavesPointsAndSaysSo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    {
        TarrayE x = vec1({1, nan, 3}), y = vec1({2, 4, 5});
        EXPECT_FALSE(rotateprincipal2d(x, y, 3));
        EXPECT_EQ(x[1], 1);
        EXPECT_TRUE(std::isnan(x[2]));
        EXPECT_EQ(x[3], 3);
        EXPECT_EQ(y, vec1({2, 4, 5}));
    }
    {
        TarrayE x = vec1({1, nan, 3}), y = vec1({2, 4, 5}), z = vec1({0, 1, 7});
        EXPECT_FALSE(rotateprincipal3d(x, y, z, 3));
        EXPECT_EQ(x[1], 1);
        EXPECT_EQ(x[3], 3);
        EXPECT_EQ(y, vec1({2, 4, 5}));
        EXPECT_EQ(z, vec1({0, 1, 7}));
    }
    TarrayE x = vec1({1, 2, 3}), y = vec1({2, 4, 6}), z = vec1({0, 1, 1});
    EXPECT_TRUE(rotateprincipal2d(x, y, 3));
    EXPECT_TRUE(rotateprincipal3d(x, y, z, 3));
}

TEST(Insideconvex, SquareBothWaysRound) {
    const TarrayE ccwx = vec1({0, 1, 1, 0}), ccwy = vec1({0, 0, 1, 1});
    const TarrayE cwx = vec1({0, 0, 1, 1}), cwy = vec1({0, 1, 1, 0});
    struct Case {
        double x, y;
        bool ccw, cw;
    };
    const Case cases[] = {
        {0.5, 0.5, true, false}, {1.0, 0.5, true, false}, {1.0, 1.0, true, false}, {1.5, 0.5, false, false},
        {-0.01, 0.5, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(insideconvex(c.x, c.y, ccwx, ccwy), c.ccw) << c.x << "," << c.y;
        EXPECT_EQ(insideconvex(c.x, c.y, cwx, cwy), c.cw) << c.x << "," << c.y;
    }
    EXPECT_TRUE(insideconvex(5, 5, TarrayE(1), TarrayE(1)));
}

} // namespace
