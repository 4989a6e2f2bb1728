// The non-metric MDS engine: the sort and its ties, the target ranges, the
// residuals and moves, the stopping rule and the rank stress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include "ordination/nmdsengine.h"
#include "platform/dialogs.h"

namespace {

TarrayE values(const std::vector<double> &v) {
    TarrayE x(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        x[static_cast<int>(i) + 1] = v[i];
    return x;
}

// The distances of an iteration's pairs, 1..T in pair-list order.
TarrayE pairdistancelist(const Tnmdsstate &s) {
    return values(std::vector<double>(s.dist1.data() + 1, s.dist1.data() + 1 + s.ntbnd));
}

std::vector<int> permutation(const TarrayI &p, int n) {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(p[i]);
    return out;
}

// Orders traced by hand through the published routine's steps (partition
// element at I + trunc((J - I) * 0.4140625), median of three, strict
// comparisons, the longer part stacked); equal values do not keep their order.
struct Sortcase {
    std::vector<double> x;
    std::vector<int> iperm;
};

class Spsort : public ::testing::TestWithParam<Sortcase> {};

TEST_P(Spsort, TracedOrderForKflag1And2) {
    const Sortcase &c = GetParam();
    const int n = static_cast<int>(c.x.size());
    for (int kflag : {1, 2}) {
        TarrayE x = values(c.x);
        TarrayI p(n + 1);
        int ier = -1;
        SPSORT(x, n, p, kflag, ier, 1);
        EXPECT_EQ(ier, 0);
        EXPECT_EQ(permutation(p, n), c.iperm) << "KFLAG " << kflag;
        for (int o = 1; o <= n; ++o)
            EXPECT_EQ(x[o], kflag == 2 ? c.x[static_cast<std::size_t>(c.iperm[static_cast<std::size_t>(o - 1)] - 1)]
                                       : c.x[static_cast<std::size_t>(o - 1)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Hand, Spsort,
                         ::testing::Values(Sortcase{{7}, {1}}, Sortcase{{1, 1}, {1, 2}}, Sortcase{{2, 1}, {2, 1}},
                                           Sortcase{{1, 1, 1}, {1, 2, 3}}, Sortcase{{3, 1, 2}, {2, 3, 1}},
                                           Sortcase{{2, 1, 1}, {3, 2, 1}},         // ties reversed
                                           Sortcase{{1, 2, 1, 2}, {1, 3, 2, 4}},
                                           Sortcase{{3, 3, 1, 3, 1}, {5, 3, 4, 1, 2}}, // 1s as 5, 3; 3s as 4, 1, 2
                                           Sortcase{{2, 2, 2, 1, 1, 1}, {6, 5, 4, 1, 2, 3}},
                                           Sortcase{{1, 2, 1, 2, 1, 2, 1}, {1, 5, 3, 7, 6, 4, 2}}));

// Every vector of N = 1..7 values from {0, 1, 2} (ties in most): the values
// come out sorted, KFLAG 2 leaves them in that order, and without ties the
// order is the stable one. Descending KFLAGs sort the other way.
TEST(SpsortProperties, AllSmallVectors) {
    for (int n = 1; n <= 7; ++n) {
        int count = 1;
        for (int k = 0; k < n; ++k)
            count *= 3;
        for (int code = 0; code < count; ++code) {
            std::vector<double> v;
            for (int k = 0, c = code; k < n; ++k, c /= 3)
                v.push_back(c % 3 + 0.5 * k * (n > 3)); // n > 3: distinct values as well
            for (int kflag : {1, 2, -1, -2}) {
                TarrayE x = values(v);
                TarrayI p(n + 1);
                int ier = -1;
                SPSORT(x, n, p, kflag, ier, 1);
                ASSERT_EQ(ier, 0);
                std::vector<int> perm = permutation(p, n);
                std::vector<int> sortedidx = perm;
                std::sort(sortedidx.begin(), sortedidx.end());
                std::vector<int> ident(static_cast<std::size_t>(n));
                std::iota(ident.begin(), ident.end(), 1);
                ASSERT_EQ(sortedidx, ident);
                for (int o = 1; o < n; ++o) {
                    const double a = v[static_cast<std::size_t>(perm[static_cast<std::size_t>(o - 1)] - 1)];
                    const double b = v[static_cast<std::size_t>(perm[static_cast<std::size_t>(o)] - 1)];
                    EXPECT_TRUE(kflag > 0 ? a <= b : a >= b) << "n " << n << " code " << code;
                }
                for (int o = 1; o <= n; ++o)
                    EXPECT_EQ(x[o], std::abs(kflag) == 2 ? v[static_cast<std::size_t>(perm[static_cast<std::size_t>(o - 1)] - 1)]
                                                         : v[static_cast<std::size_t>(o - 1)]);
                std::vector<double> u = v;
                std::sort(u.begin(), u.end());
                if (kflag > 0 && std::adjacent_find(u.begin(), u.end()) == u.end()) {
                    std::vector<int> stable = ident;
                    std::stable_sort(stable.begin(), stable.end(), [&](int a, int b) {
                        return v[static_cast<std::size_t>(a - 1)] < v[static_cast<std::size_t>(b - 1)];
                    });
                    EXPECT_EQ(perm, stable);
                }
            }
        }
    }
    TarrayE x = values({1, 2});
    TarrayI p(3);
    int ier = 0;
    SPSORT(x, 0, p, 1, ier, 1);
    EXPECT_EQ(ier, 1);
    SPSORT(x, 2, p, 3, ier, 1);
    EXPECT_EQ(ier, 2);
}

// A dissimilarity matrix (1-based) from its upper triangle in pair order.
TarrayDD dissimilarities(int n, const std::vector<double> &upper) {
    TarrayDD c(n + 1, n + 1);
    std::size_t k = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            c[i][j] = c[j][i] = upper[k];
            ++k;
        }
    return c;
}

// Dissimilarities 1, 1, 2 of pairs (0,1), (0,2), (1,2): ranges [1,2], [1,2],
// [3,3].
TEST(Nmds, TargetRangesOfTies) {
    Tnmdsstate s;
    nmdsallocate(s, 3, 2);
    prep(s, dissimilarities(3, {1, 1, 2}));
    EXPECT_EQ(s.ntbnd, 3);
    EXPECT_EQ(s.nbdrnk[0][0][1], 1);
    EXPECT_EQ(s.nbdrnk[1][0][1], 2);
    EXPECT_EQ(s.nbdrnk[0][0][2], 1);
    EXPECT_EQ(s.nbdrnk[1][0][2], 2);
    EXPECT_EQ(s.nbdrnk[0][1][2], 3);
    EXPECT_EQ(s.nbdrnk[1][1][2], 3);
}

// A pair with target range [5, 5] obtained at rank 1 gets residual +4 (too
// close), at rank 9 residual -4 (too far); inside its range 0.
TEST(Nmds, ResidualsOutsideTheRange) {
    Tnmdsstate s;
    nmdsallocate(s, 5, 2); // T = 10
    std::vector<double> upper(10);
    std::iota(upper.begin(), upper.end(), 1.0); // pair k has dissimilarity k: range [k, k]
    prep(s, dissimilarities(5, upper));
    // The pair at list position 5 is (1, 2).
    ASSERT_EQ(s.nbdwk[0][5], 1);
    ASSERT_EQ(s.nbdwk[1][5], 2);
    for (auto [rank, expected] : {std::pair{1, 4.0}, std::pair{9, -4.0}, std::pair{5, 0.0}}) {
        std::vector<int> order(10);
        std::iota(order.begin(), order.end(), 1);
        order.erase(order.begin() + 4);
        order.insert(order.begin() + (rank - 1), 5);
        for (int o = 1; o <= 10; ++o)
            s.iperm[o] = order[static_cast<std::size_t>(o - 1)];
        fcal(s);
        EXPECT_EQ(s.rf[1][2], expected) << "rank " << rank;
        EXPECT_EQ(s.rf[2][1], expected);
    }
}

// A seeded source of 30-bit integers (a 64-bit LCG).
Trunhooks nmdsengineseeded(uint64_t seed) {
    Trunhooks h;
    auto state = std::make_shared<uint64_t>(seed);
    h.randomindex = [state](int32_t range) {
        *state = *state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int32_t>((*state >> 33) % static_cast<uint64_t>(range));
    };
    return h;
}

// Two points, or dissimilarities all equal: no residual ever, so the run ends
// after its first iteration with the normalised start.
TEST(Nmds, NothingMovesWithoutResiduals) {
    Tdialogrecorder rec;
    for (int n : {2, 6}) {
        const TarrayDD c = dissimilarities(n, std::vector<double>(static_cast<std::size_t>(n * (n - 1) / 2), 3.0));
        Tnmdsstate s;
        const Tnmdsresult r = mds(s, c, n, 2, false, nmdsengineseeded(7));
        EXPECT_EQ(s.iterations, 1) << n;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(r.vecx[i + 1], s.X0[0][i]);
            EXPECT_EQ(r.vecy[i + 1], s.X0[1][i]);
        }
        // The lower end of the one block, 1, is every pair's target: the
        // stress counts each rank's distance from it.
        const int T = n * (n - 1) / 2;
        double num = 0, den = 0;
        for (int o = 1; o <= T; ++o) {
            num += (o - 1.0) * (o - 1.0);
            den += 1.0 * o * o;
        }
        EXPECT_DOUBLE_EQ(rankstress(s), std::sqrt(num / den)) << n;
    }
    EXPECT_TRUE(rec.shown().empty());
}

// A coinciding pair with a residual adds no move (and no division by zero);
// its points still move through their other pairs.
TEST(Nmds, CoincidingPairAddsNoMove) {
    Tdialogrecorder rec;
    Tnmdsstate s;
    nmdsallocate(s, 3, 2);
    prep(s, dissimilarities(3, {3, 1, 2})); // (0,1) the largest, (0,2) the smallest
    s.X[0][0] = 0;
    s.X[1][0] = 0;
    s.X[0][1] = 0;
    s.X[1][1] = 0;
    s.X[0][2] = 1;
    s.X[1][2] = 0.5;
    nmdsiterate(s);
    ASSERT_EQ(s.dist1[0][1], 0.0);
    EXPECT_NE(s.rf[0][1], 0.0); // obtained rank 1, target 3
    const double f = 1.0 / 27.0;
    for (int k = 0; k < 2; ++k)
        for (int i : {0, 1}) {
            const double expected =
                s.X0[k][i] - f * s.rf[i][2] * (s.X0[k][2] - s.X0[k][i]) / s.dist1[i][2];
            EXPECT_DOUBLE_EQ(s.X[k][i], expected) << "point " << i << " axis " << k;
        }
}

// Tie-free points in the plane: the principal-coordinates start reproduces
// them (cmdscale recovers a Euclidean configuration up to rotation), so all
// ranks are already right: stress 0 after one iteration, and the output's
// distances are the original ones over the root of the centred total sum of
// squares.
TEST(Nmds, EuclideanPointsStopAtOnce) {
    Tdialogrecorder rec;
    const std::vector<std::pair<double, double>> pts = {{0, 0}, {3, 0.5}, {1, 4}, {-2, 2.5}, {5, 3.1}, {2.2, -1.7}};
    const int n = static_cast<int>(pts.size());
    TarrayDD c(n + 1, n + 1);
    double mx = 0, my = 0;
    for (auto [x, y] : pts) {
        mx += x / n;
        my += y / n;
    }
    double tss = 0;
    for (auto [x, y] : pts)
        tss += (x - mx) * (x - mx) + (y - my) * (y - my);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            c[i][j] = std::hypot(pts[static_cast<std::size_t>(i - 1)].first - pts[static_cast<std::size_t>(j - 1)].first,
                                 pts[static_cast<std::size_t>(i - 1)].second - pts[static_cast<std::size_t>(j - 1)].second);
    Tnmdsstate s;
    const Tnmdsresult r = mds(s, c, n, 2, true);
    EXPECT_EQ(s.iterations, 1);
    EXPECT_EQ(rankstress(s), 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            EXPECT_NEAR(std::hypot(r.vecx[i] - r.vecx[j], r.vecy[i] - r.vecy[j]), c[i][j] / std::sqrt(tss), 1e-12);
    EXPECT_TRUE(rec.shown().empty());
}

// The stress of a run at N = 400 (T = 79,800: o^2 sums to 1.7e14) equals the
// formula with exact 64-bit integer sums.
TEST(Nmds, StressAtFourHundredPoints) {
    const int n = 400;
    Tnmdsstate s;
    nmdsallocate(s, n, 2);
    const int T = s.ntbnd;
    int k = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            ++k;
            s.nbdwk[0][k] = i;
            s.nbdwk[1][k] = j;
            s.nbdrnk[0][i][j] = (k * 7919) % T + 1; // a scrambled lower end
            s.nbdrnk[1][i][j] = s.nbdrnk[0][i][j];
        }
    for (int o = 1; o <= T; ++o)
        s.iperm[o] = T + 1 - o;
    int64_t num = 0;
    for (int o = 1; o <= T; ++o) {
        const int kk = s.iperm[o];
        const int64_t d = int64_t{s.nbdrnk[0][s.nbdwk[0][kk]][s.nbdwk[1][kk]]} - o;
        num += d * d;
    }
    const int64_t den = int64_t{T} * (T + 1) * (2 * int64_t{T} + 1) / 6;
    EXPECT_NEAR(rankstress(s), std::sqrt(static_cast<double>(num) / static_cast<double>(den)), 1e-14);
}

// The same seed repeats a random-start run; another seed does not.
TEST(Nmds, SeededStartRepeats) {
    Tdialogrecorder rec;
    const int n = 12;
    std::vector<double> upper;
    for (int k = 0; k < n * (n - 1) / 2; ++k)
        upper.push_back(std::fmod(k * 0.618034, 1.0) + (k % 5));
    const TarrayDD c = dissimilarities(n, upper);
    Tnmdsstate s1, s2, s3;
    const Tnmdsresult a = mds(s1, c, n, 3, false, nmdsengineseeded(42));
    const Tnmdsresult b = mds(s2, c, n, 3, false, nmdsengineseeded(42));
    const Tnmdsresult d = mds(s3, c, n, 3, false, nmdsengineseeded(43));
    bool differs = false;
    for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(a.vecx[i], b.vecx[i]);
        EXPECT_EQ(a.vecy[i], b.vecy[i]);
        EXPECT_EQ(a.vecz[i], b.vecz[i]);
        differs = differs || a.vecx[i] != d.vecx[i];
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(rankstress(s1), rankstress(s2));
    EXPECT_GE(s1.iterations, 1);
    EXPECT_LE(s1.iterations, NMDS_MAXITER);
}

// All points at one place: the run stops at its first iteration and says
// so in its state; the caller tells the user.
TEST(Nmds, CoincidingStart) {
    Tdialogrecorder rec;
    Tnmdsstate s;
    Trunhooks h;
    h.randomindex = [](int32_t) { return 5; };
    mds(s, dissimilarities(3, {1, 2, 3}), 3, 2, false, h);
    EXPECT_EQ(s.iterations, 1);
    EXPECT_TRUE(s.coincident);
    EXPECT_TRUE(rec.shown().empty());
    mds(s, dissimilarities(3, {1, 2, 3}), 3, 2, false, nmdsengineseeded(1));
    EXPECT_FALSE(s.coincident);
}

// The hooks stop a run.
TEST(Nmds, Cancelled) {
    Tdialogrecorder rec;
    Tnmdsstate s;
    Trunhooks h = nmdsengineseeded(1);
    h.progress = [](int) { return false; };
    mds(s, dissimilarities(3, {1, 2, 3}), 3, 2, false, h);
    EXPECT_TRUE(s.cancelled);
    EXPECT_EQ(s.iterations, 0);
}

// The order an iteration finds is SPSORT's on the same distances, and its
// residuals are fcal's of that order: with ties (points placed on a grid, so
// many distances are equal) and without, and with more pairs than the
// residuals are written straight for (600 points, 179,700 pairs).
TEST(Nmds, IterationOrderIsTheSortsOrder) {
    Tdialogrecorder rec;
    struct Tcase {
        int n;
        bool grid;
        int iterations;
    };
    for (const Tcase &tc : {Tcase{30, false, 20}, Tcase{30, true, 20}, Tcase{600, false, 4}}) {
        const int n = tc.n;
        std::vector<double> upper;
        for (int k = 0; k < n * (n - 1) / 2; ++k)
            upper.push_back(std::fmod(k * 0.618034, 1.0));
        const TarrayDD c = dissimilarities(n, upper);
        Tnmdsstate s;
        nmdsallocate(s, n, 2);
        Trunhooks h = nmdsengineseeded(3);
        init(s, false, c, h);
        if (tc.grid)
            for (int i = 0; i < n; ++i) {
                s.X[0][i] = i % 5;
                s.X[1][i] = i / 5;
            }
        prep(s, c);
        for (int it = 0; it < tc.iterations; ++it) {
            nmdsiterate(s);
            nmdsorder(s);
            TarrayE values = pairdistancelist(s);
            TarrayI order(s.ntbnd + 1);
            int ier = 0;
            SPSORT(values, s.ntbnd, order, 1, ier, 1);
            ASSERT_EQ(permutation(order, s.ntbnd), permutation(s.iperm, s.ntbnd)) << n << " " << tc.grid << " " << it;
            const std::vector<int32_t> rf(s.rf.data() + 1, s.rf.data() + 1 + s.ntbnd);
            fcal(s);
            ASSERT_EQ(rf, std::vector<int32_t>(s.rf.data() + 1, s.rf.data() + 1 + s.ntbnd)) << n << " " << tc.grid;
        }
    }
}

// Distances that agree in their leading digits and differ further on come
// out in the order SPSORT gives them too: points of a 40-point grid moved by
// amounts below 1e-9, so that every class of grid distance is a crowd of
// distinct values within a relative 1e-8 (dozens in the largest); and the
// same with two points 3e-6 apart, which stretches the range of the values.
TEST(Nmds, NearlyTiedDistancesInTheSortsOrder) {
    Tdialogrecorder rec;
    for (bool stretched : {false, true}) {
        const int n = 40;
        std::vector<double> upper;
        for (int k = 0; k < n * (n - 1) / 2; ++k)
            upper.push_back(std::fmod(k * 0.618034, 1.0));
        const TarrayDD c = dissimilarities(n, upper);
        Tnmdsstate s;
        nmdsallocate(s, n, 2);
        prep(s, c);
        uint64_t r = 12345;
        auto jitter = [&r] {
            r = r * 6364136223846793005ULL + 1442695040888963407ULL;
            return 1e-9 * static_cast<double>(r >> 11) / 9007199254740992.0;
        };
        for (int i = 0; i < n; ++i) {
            s.X[0][i] = i % 8 + jitter();
            s.X[1][i] = i / 8 + jitter();
        }
        if (stretched) {
            s.X[0][1] = s.X[0][0] + 3e-6;
            s.X[1][1] = s.X[1][0];
        }
        nmdsiterate(s);
        nmdsorder(s);
        TarrayE values = pairdistancelist(s);
        std::vector<double> sorted(values.data() + 1, values.data() + 1 + s.ntbnd);
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no exact ties wanted";
        TarrayI order(s.ntbnd + 1);
        int ier = 0;
        SPSORT(values, s.ntbnd, order, 1, ier, 1);
        EXPECT_EQ(permutation(order, s.ntbnd), permutation(s.iperm, s.ntbnd)) << stretched;
    }
}

// Many iterations against the plain method, step by step and to the last
// bit: Euclidean distances of the full matrix, SPSORT's order of them, fcal's
// residuals, and every point's sum over its partners in ascending order. On
// configurations where the sort's fast ways could part from it: random
// points (and enough pairs for the residuals to go by blocks), also in three
// axes, with an even and an odd number of rows of pairs (the move adds up
// the sums of two rows side by side, and of a last row alone); points on a
// grid (exact ties); one point a million
// times further out than the rest, and a second one a million times further
// still (all other distances crowd into the lowest steps of the key, twice
// over), with fewer than 2^15 pairs (a key of two passes) and with more (three);
// all but two points coinciding (a tie of nearly every pair); dissimilarities
// in 50 classes, so that the target ranges are wide, with enough pairs for
// the residuals to go by blocks. The last radix pass gives the ranks, and
// its own ways are taken too, with the residuals written straight and by
// blocks: pairs that share a key put in order (random points), so many that
// it gives up and the order is written (a grid, a far point), and two
// distances exactly equal among few that share keys (random points, two of
// them at one place: SPSORT sorts). With enough pairs the distances' pass
// sorts by the lowest digit at once, in a room for each digit; the last
// point at the centre of a circle of all the others, its distances equal to
// within 1e-13, fills one digit's room half way through the rows, and the
// digit is counted instead from there on.
TEST(Nmds, IterationsAsThePlainMethod) {
    Tdialogrecorder rec;
    struct Tcase {
        const char *name;
        int n;
        int iterations;
        int axes = 2;
    };
    for (const Tcase &tc : {Tcase{"random", 700, 6}, Tcase{"random", 500, 3, 3}, Tcase{"random", 301, 3, 3}, Tcase{"grid", 60, 10}, Tcase{"one far point", 300, 8},
                            Tcase{"two far points", 300, 8}, Tcase{"one far point", 200, 8}, Tcase{"two far points", 200, 8},
                            Tcase{"coinciding", 40, 3}, Tcase{"small", 9, 30}, Tcase{"tied dissimilarities", 600, 4},
                            Tcase{"grid", 520, 3}, Tcase{"one far point", 600, 3}, Tcase{"one coinciding pair", 600, 2},
                            Tcase{"one coinciding pair", 300, 2}, Tcase{"circle round the last point", 600, 2}}) {
        const int n = tc.n;
        const std::string name = tc.name, label = name + " (" + std::to_string(n) + ", " + std::to_string(tc.axes) + " axes)";
        std::vector<double> upper;
        for (int k = 0; k < n * (n - 1) / 2; ++k)
            upper.push_back(name == "tied dissimilarities" ? std::floor(50.0 * std::fmod(k * 0.618034, 1.0)) + 1.0
                                                           : std::fmod(k * 0.618034, 1.0) + (name == "grid" ? 0.0 : 1e-3 * (k % 7)));
        const TarrayDD c = dissimilarities(n, upper);
        const int axes = tc.axes;
        Tnmdsstate s, plain;
        nmdsallocate(s, n, axes);
        nmdsallocate(plain, n, axes);
        init(s, false, c, nmdsengineseeded(5));
        if (name == "grid")
            for (int i = 0; i < n; ++i) {
                s.X[0][i] = i % 6;
                s.X[1][i] = i / 6;
            }
        if (name == "one far point" || name == "two far points")
            s.X[0][7] = 1e6;
        if (name == "two far points")
            s.X[1][11] = 1e12;
        if (name == "one coinciding pair") {
            s.X[0][1] = s.X[0][0];
            s.X[1][1] = s.X[1][0];
        }
        if (name == "circle round the last point") {
            s.X[0][n - 1] = 0.5;
            s.X[1][n - 1] = 0.5;
            for (int i = 0; i < n - 1; ++i) {
                const double angle = 2.0 * std::numbers::pi * std::fmod(i * 0.618034, 1.0), radius = 1.0 + 1e-13 * i;
                s.X[0][i] = 0.5 + radius * std::cos(angle);
                s.X[1][i] = 0.5 + radius * std::sin(angle);
            }
        }
        if (name == "coinciding")
            for (int i = 2; i < n; ++i) {
                s.X[0][i] = 0.25;
                s.X[1][i] = 0.5;
            }
        prep(s, c);
        prep(plain, c);
        ASSERT_EQ(s.singleranks, name != "tied dissimilarities") << label;
        plain.X = s.X;
        const int T = s.ntbnd;
        const double factor = 1.0 / static_cast<double>(static_cast<float>(n) * static_cast<float>(n) * static_cast<float>(n));
        for (int it = 0; it < tc.iterations; ++it) {
            const double move = nmdsiterate(s);
            nmdsorder(s);
            // The plain iteration.
            ASSERT_TRUE(renorm(plain.X, n - 1, axes - 1));
            plain.X0 = plain.X;
            TarrayDD full(n, n);
            distcal(plain.X0, full, full, 0, n - 1, axes - 1);
            TarrayE d(T + 1);
            int k = 0;
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j)
                    d[++k] = full[i][j];
            int ier = 0;
            SPSORT(d, T, plain.iperm, 1, ier, 1);
            fcal(plain);
            double Q = 0.0;
            for (int i = 0; i < n; ++i)
                for (int a = 0; a < axes; ++a) {
                    double sum = 0.0;
                    for (int j = 0; j < n; ++j)
                        if (j != i && full[i][j] != 0.0)
                            sum += plain.rf[i][j] * (plain.X0[a][j] - plain.X0[a][i]) / full[i][j];
                    const double delta = -factor * sum;
                    plain.X[a][i] = plain.X0[a][i] + delta;
                    Q += delta * delta;
                }
            ASSERT_EQ(permutation(s.iperm, T), permutation(plain.iperm, T)) << label << " iteration " << it;
            for (int a = 0; a < axes; ++a)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(s.X[a][i], plain.X[a][i]) << label << " iteration " << it << " point " << i;
            ASSERT_EQ(move, std::sqrt(Q) / n) << label << " iteration " << it;
        }
        EXPECT_EQ(rankstress(s), rankstress(plain)) << label;
    }
}

} // namespace
