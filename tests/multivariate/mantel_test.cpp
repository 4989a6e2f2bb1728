// The Mantel and partial Mantel test against vegan (mantel, mantel.partial;
// values from tests/multivariate/gen_mantel_reference.R), the p rule on a
// stub generator against rows and columns moved by hand, the same counts on
// one and four threads, and the refusals and edge cases of the blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "multivariate/mantel.h"
#include "numlib/distances.h"
#include "permutationsupport.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// set.seed(59) in the script: 12 objects, blocks of 3, 4 and 2 columns.
const Rows kx1 = {{-1.862, 0.074, 0.463}, {1.140, 0.118, 1.224},   {0.318, -0.111, -0.130},
                  {1.400, 0.648, 1.063},  {2.238, -0.883, -0.509}, {-0.570, -1.406, 0.183},
                  {-0.579, -0.595, 0.441}, {-1.149, -0.231, 0.199}, {0.797, -0.897, -1.359},
                  {0.403, 0.146, -0.431}, {1.587, -0.843, -0.426}, {-0.444, 1.993, -0.209}};
const Rows kx2 = {{-2.881, -2.838, 0.693, 0.441}, {1.923, -0.949, 0.779, 0.687}, {-0.802, -2.917, 0.272, 0.605},
                  {1.723, 3.032, 0.639, 0.826},   {3.476, -0.155, 0.526, 0.627}, {-1.337, -2.729, 0.659, 0.609},
                  {-0.809, -2.051, 0.736, 0.515}, {0.859, 1.072, 0.359, 0.281},  {-2.479, 0.911, 0.650, 0.260},
                  {1.118, 1.052, 0.065, 0.573},   {1.531, -0.262, 0.737, 0.758}, {-0.135, 3.129, 0.089, 0.712}};
const Rows kx3 = {{-2.240, 0.382}, {1.549, 1.117},  {-0.025, -0.642}, {0.717, 0.923},
                  {2.464, 1.969},  {0.372, -0.652}, {-2.291, 0.657},  {1.619, -1.235},
                  {0.999, 0.448},  {0.529, 1.937},  {1.807, 1.742},   {-1.219, 1.568}};
// vegan, 99999 permutations.
constexpr double kr = 0.36694522580531042, kp = 0.00668;
constexpr double kpartial = 0.2977808921022807, kppartial = 0.02091;

// The blocks stacked into one selection, padded with missing values to the
// widest, one group per block.
Tmyarray stacked(const std::vector<Rows> &blocks) {
    std::size_t width = 0;
    for (const Rows &b : blocks)
        width = std::max(width, b[0].size());
    Rows rows;
    std::vector<int> groups;
    for (std::size_t k = 0; k < blocks.size(); ++k)
        for (std::vector<double> r : blocks[k]) {
            r.resize(width, MISSING);
            rows.push_back(r);
            groups.push_back(static_cast<int>(k) + 1);
        }
    return selection(rows, groups, static_cast<int>(blocks.size()));
}

Tmantelblocks blocksof(const std::vector<Rows> &b) {
    Tmantelblocks out;
    EXPECT_EQ(mantelblocks(stacked(b), out), "");
    return out;
}

Tmanteloptions options(int P, int threads = 0) {
    Tmanteloptions o;
    o.measure[1] = MEASURE_MANHATTAN;
    o.permutations = P;
    o.threads = threads;
    return o;
}

struct Tseeded : Tseededsource {
    Tseeded() : Tseededsource(59) {}
};

Tmantelresult run(const std::vector<Rows> &b, const Tmanteloptions &o, Trunhooks hooks) {
    Tmantelresult r = mantelstatistic(blocksof(b), o);
    EXPECT_EQ(r.status, Tmantelstatus::ok);
    manteltest(r, o, hooks);
    return r;
}

} // namespace

TEST(Mantel, StatisticAndPAgainstVegan) {
    struct Case {
        std::vector<Rows> blocks;
        double r, p;
    };
    for (const Case &c : {Case{{kx1, kx2}, kr, kp}, Case{{kx1, kx2, kx3}, kpartial, kppartial}}) {
        const int P = 9999;
        Tseeded s;
        const Tmantelresult r = run(c.blocks, options(P), s.hooks());
        EXPECT_EQ(r.partial, c.blocks.size() == 3);
        EXPECT_NEAR(r.r, c.r, 1e-12);
        // Both p are estimates: four standard errors of their difference.
        const double se = std::sqrt(2.0 * c.p * (1 - c.p) / P);
        EXPECT_NEAR(r.p, c.p, 4 * se) << c.blocks.size();
        EXPECT_EQ(r.p, (r.hits + 1.0) / (P + 1.0));
    }
}

TEST(Mantel, StubPermutationsMoveRowsAndColumns) {
    // Each permutation of 12 exchanges draws 24 deviates: the first exchange
    // swaps objects 1 and 2 (0.0 then 0.1 -> positions 1 and 2), the other
    // eleven draw the same position twice. The arrangements alternate:
    // swapped, original, swapped, original.
    std::vector<double> u = {0.0, 0.1};
    for (int k = 0; k < 22; ++k)
        u.push_back(0.5);
    for (bool partial : {false, true}) {
        std::vector<Rows> b = {kx1, kx2};
        if (partial)
            b.push_back(kx3);
        Tmantelresult r = mantelstatistic(blocksof(b), options(4));
        // The swap done as the test describes it: rows 1 and 2 of matrix 1
        // exchanged, then its columns 1 and 2.
        TarrayDD c1 = r.c1;
        for (int j = 1; j <= 12; ++j)
            std::swap(c1[1][j], c1[2][j]);
        for (int i = 1; i <= 12; ++i)
            std::swap(c1[i][1], c1[i][2]);
        double swapped = mantelcorr(c1, r.c2, 12);
        if (partial)
            swapped = mantelpartial(swapped, mantelcorr(c1, r.c3, 12), r.r23);
        Tstubsource s{u};
        manteltest(r, options(4), s.hooks());
        EXPECT_EQ(s.next, 4u * 24u);
        EXPECT_EQ(r.hits, 2 + 2 * (swapped >= r.r));
        EXPECT_DOUBLE_EQ(r.p, (r.hits + 1.0) / 5.0);
    }
}

TEST(Mantel, ParallelCountsEqualSerialAndSeedsRepeat) {
    for (std::size_t nb : {2u, 3u}) {
        std::vector<Rows> b = {kx1, kx2, kx3};
        b.resize(nb);
        Tseeded s1, s4, again;
        const Tmantelresult one = run(b, options(2999, 1), s1.hooks());
        const Tmantelresult four = run(b, options(2999, 4), s4.hooks());
        const Tmantelresult rerun = run(b, options(2999, 4), again.hooks());
        EXPECT_EQ(one.hits, four.hits);
        EXPECT_EQ(four.hits, rerun.hits);
    }
}

TEST(Mantel, EdgeCases) {
    // Identical blocks: r = 1, reached only by arrangements that keep every
    // distance in place.
    {
        Tseeded s;
        Tmanteloptions o = options(999);
        o.measure[1] = 0;
        const Tmantelresult r = run({kx1, kx1}, o, s.hooks());
        EXPECT_NEAR(r.r, 1.0, 1e-12);
        EXPECT_LE(r.p, 3.0 / 1000);
    }
    // A third matrix equal to the first: the partial correlation and every
    // permuted one are 0, so p = 1.
    {
        Tseeded s;
        Tmanteloptions o = options(99);
        o.measure[1] = 0;
        const Tmantelresult r = run({kx1, kx2, kx1}, o, s.hooks());
        EXPECT_EQ(r.r, 0.0);
        EXPECT_EQ(r.p, 1.0);
    }
    // P = 0.
    {
        Tseeded s;
        EXPECT_EQ(run({kx1, kx2}, options(0), s.hooks()).p, 1.0);
    }
    // Trailing empty columns shorten block 1, not block 2.
    {
        Rows narrow = kx1;
        for (auto &row : narrow)
            row.resize(2);
        const Tmantelblocks b = blocksof({narrow, kx2});
        EXPECT_EQ(b.columns[0], 2);
        EXPECT_EQ(b.columns[1], 4);
    }
    // All distances of matrix 2 equal; no known value in block 3.
    {
        const Rows same(12, std::vector<double>{1.0, 2.0});
        const Tmantelresult r = mantelstatistic(blocksof({kx1, same}), options(9));
        EXPECT_EQ(r.status, Tmantelstatus::allequal);
        EXPECT_EQ(r.failed, 2);
        const Rows empty(12, std::vector<double>{MISSING});
        const Tmantelresult e = mantelstatistic(blocksof({kx1, kx2, empty}), options(9));
        EXPECT_EQ(e.status, Tmantelstatus::distancefailed);
        EXPECT_EQ(e.failed, 3);
    }
}

TEST(Mantel, TheMatricesHearAStop) {
    // Stop at the first question, plain and partial: the run ends in its
    // matrices, before any permutation, and says so.
    for (bool partial : {false, true}) {
        std::vector<Rows> b = {kx1, kx2};
        if (partial)
            b.push_back(kx3);
        int asked = 0;
        Trunhooks stop;
        stop.progress = [&asked](int) {
            ++asked;
            return false;
        };
        const Tmantelresult r = mantelstatistic(blocksof(b), options(9), stop);
        EXPECT_EQ(r.status, Tmantelstatus::stopped) << partial;
        EXPECT_EQ(asked, 1) << partial;
    }
}

TEST(Mantel, UserMatrixIsReadBelowTheDiagonal) {
    // Matrix 2 given as the user's distances: Manhattan distances of kx2
    // below the diagonal (sum |x_ik - x_jk|, by hand), other values above
    // it. The test reads the pairs i > j only, as vegan reads as.dist(m), so
    // r is vegan's for Manhattan, plain and partial.
    Rows user(12, std::vector<double>(12, 0.0));
    for (std::size_t i = 0; i < 12; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            double d = 0;
            for (std::size_t k = 0; k < 4; ++k)
                d += std::fabs(kx2[i][k] - kx2[j][k]);
            user[i][j] = d;
            user[j][i] = 7.5 * static_cast<double>((i * 5 + j * 3) % 11);
        }
    for (bool partial : {false, true}) {
        std::vector<Rows> b = {kx1, user};
        if (partial)
            b.push_back(kx3);
        Tmanteloptions o = options(9);
        o.measure[1] = MEASURE_USERDIST;
        const Tmantelresult r = mantelstatistic(blocksof(b), o);
        ASSERT_EQ(r.status, Tmantelstatus::ok);
        EXPECT_NEAR(r.r, partial ? kpartial : kr, 1e-12) << partial;
    }
}

TEST(Mantel, RefusedSelections) {
    const std::vector<double> row = {1, 2};
    struct Case {
        std::vector<int> groups;
        int ngroups;
        int groupcolumns;
        const char *message;
    };
    const Case cases[] = {
        {{1, 1, 2, 2, 2}, 2, 1, "At least 6 rows required"},
        {{1, 1, 1, 2, 2, 2}, 2, 0, "One group column required"},
        {{1, 1, 1, 2, 2, 2}, 2, 2, "One group column required"},
        {{1, 1, 2, 2, 3, 3, 4, 4}, 4, 1, "Two or three groups required"},
        {{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3}, 3, 1, "The groups must have equal numbers of rows"},
        {{1, 2, 1, 2, 1, 2}, 2, 1, "The rows must be sorted by group"},
        {{1, 1, 2, 2, 3, 3}, 3, 1, "At least 3 rows required in each group"},
    };
    for (const Case &c : cases) {
        Tmyarray a = selection(Rows(c.groups.size(), row), c.groups, c.ngroups);
        a.numgroups = c.groupcolumns;
        Tmantelblocks b;
        EXPECT_EQ(mantelblocks(a, b), c.message);
        EXPECT_EQ(b.count, 0);
    }
}
