// K-means clustering: partitions from fixed starting rows against R, also
// at huge and tiny scales, the guards that keep the draw of starting centres from running forever, and a
// cluster that empties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <deque>
#include <vector>

#include "multivariate/kmeans.h"
#include "platform/dialogs.h"

namespace {

const double NA = MISSING;

TarrayDD matrixof(const std::vector<std::vector<double>> &rows) {
    const int n = static_cast<int>(rows.size());
    const int m = static_cast<int>(rows[0].size());
    TarrayDD a(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            a[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return a;
}

// Draws the given rows (1-based) in turn.
Trunhooks drawing(std::vector<int> rows) {
    auto queue = std::make_shared<std::deque<int>>(rows.begin(), rows.end());
    Trunhooks h;
    h.randomindex = [queue](int32_t) {
        EXPECT_FALSE(queue->empty()) << "more draws than the test gave";
        if (queue->empty())
            return 0;
        const int r = queue->front();
        queue->pop_front();
        return r - 1;
    };
    return h;
}

struct Tkmeanscase {
    const char *name;
    std::vector<std::vector<double>> rows;
    int nc;
    std::vector<int> draws;  // what the generator gives, rejected draws included
    std::vector<int> starts; // the rows that became centres
    std::vector<int> expected;
};

// Expected partitions: tests/multivariate/gen_kmeans_reference.R,
// kmeans(x, centers = x[starts, ], algorithm = "Lloyd", iter.max = 10000)
// $cluster on the matrix with missing cells filled by column means.
const Tkmeanscase cases[] = {
    {"separated groups, numbered in the order of the draws",
     {{1, 1}, {1.5, 2}, {2, 1}, {10, 10}, {11, 10}, {10, 12}, {20, 1}, {21, 2}, {20, 0}, {22, 1}},
     3, {5, 1, 9}, {5, 1, 9}, {2, 2, 2, 1, 1, 1, 3, 3, 3, 3}},
    {"ties go to the lowest cluster number",
     {{1, 0}, {3, 0}, {2, 0}, {2, 5}, {6, 0}, {4, 3}}, 2, {1, 2}, {1, 2}, {1, 2, 1, 1, 2, 2}},
    {"missing cells take their column's mean",
     {{1, 1}, {NA, 2}, {2, 1}, {10, NA}, {11, 10}, {10, 12}, {20, 1}, {21, NA}, {20, 0}, {NA, 1}},
     3, {1, 4, 7}, {1, 4, 7}, {1, 2, 1, 2, 2, 2, 3, 3, 3, 2}},
    // The zero row and a repeat of an earlier centre are drawn again.
    {"a zero row is never a start but is assigned",
     {{0, 0}, {1, 2}, {2, 1}, {8, 9}, {9, 8}, {0.5, 0.5}}, 2, {1, 2, 1, 2, 4}, {2, 4}, {1, 1, 1, 2, 2, 1}},
};

TEST(Kmeans, PartitionsMatchRFromTheSameStarts) {
    for (const Tkmeanscase &c : cases) {
        Tdialogrecorder rec;
        Tmyarray a;
        a.arr = matrixof(c.rows);
        a.numrows = static_cast<int>(c.rows.size());
        a.numcolumns = static_cast<int>(c.rows[0].size());
        a.colnames = {"x", "y"};
        ASSERT_TRUE(kmeansfillmissing(a)) << c.name;
        ASSERT_TRUE(kmeanscheck(a.arr, a.numrows, a.numcolumns, c.nc)) << c.name;
        const Tkmeansresult r = kmeanscluster(a.arr, a.numrows, a.numcolumns, c.nc, drawing(c.draws));
        EXPECT_EQ(r.starts, c.starts) << c.name;
        EXPECT_TRUE(r.converged) << c.name;
        std::vector<int> got;
        for (int i = 1; i <= a.numrows; ++i)
            got.push_back(r.assignment[i]);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_TRUE(rec.shown().empty()) << c.name << ": " << rec.lasttext();
    }
}

// Started at rows 4, 5, 3, 2, cluster 2 loses both its members in the second
// iteration (R's Lloyd leaves a NaN centre there and gives up). Here it keeps
// its centre, the mean (3, 4) of rows 1 and 5 from the first iteration, and
// the run ends with the partition R reached (3 4 4 1 4 3).
TEST(Kmeans, AnEmptiedClusterKeepsItsCentre) {
    const TarrayDD x = matrixof({{3, 2}, {4, 7}, {4, 6}, {0, 5}, {3, 6}, {4, 1}});
    const Tkmeansresult r = kmeanscluster(x, 6, 2, 4, drawing({4, 5, 3, 2}));
    ASSERT_TRUE(r.converged);
    const std::vector<int> expected{3, 4, 4, 1, 4, 3};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(r.assignment[i], expected[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(r.centres[2][1], 3.0);
    EXPECT_EQ(r.centres[2][2], 4.0);
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 2; ++j)
            EXPECT_TRUE(std::isfinite(r.centres[k][j])) << k << "," << j;
    EXPECT_NEAR(r.centres[4][1], 11.0 / 3.0, 1e-15);
    EXPECT_NEAR(r.centres[4][2], 19.0 / 3.0, 1e-15);
}

#include "multivariate/kmeans_crabs.inc"

// The partition does not depend on the unit: MASS's crabs (five
// measurements, 200 rows) in millimetres and times 2^10, 2^-10, 2^600 and
// 2^-600 give R's partition, 104 and 96 rows. Formed on the data as they
// stand, the squared distances at 2^600 overflowed (199 + 1) and at 2^-600
// underflowed to 0 (all 200 in cluster 1). The centres carry the unit.
TEST(Kmeans, CrabsGiveRsPartitionAtEveryScale) {
    const TarrayDD plain = matrixof(crabs);
    const int n = static_cast<int>(crabs.size()), d = 5;
    for (const int e : {0, 10, -10, 600, -600}) {
        SCOPED_TRACE("times 2^" + std::to_string(e));
        TarrayDD x = plain;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= d; ++j)
                x[i][j] = std::ldexp(x[i][j], e);
        const Tkmeansresult r = kmeanscluster(x, n, d, 2, drawing({5, 150}));
        ASSERT_TRUE(r.converged);
        std::vector<int> got;
        for (int i = 1; i <= n; ++i)
            got.push_back(r.assignment[i]);
        EXPECT_EQ(got, crabclusters);
        EXPECT_EQ(std::count(got.begin(), got.end(), 1), 104);
        // Cluster 1's mean FL: the mean over its members of R's partition.
        double fl = 0;
        for (int i = 0; i < n; ++i)
            if (crabclusters[static_cast<std::size_t>(i)] == 1)
                fl += crabs[static_cast<std::size_t>(i)][0];
        EXPECT_NEAR(std::ldexp(r.centres[1][1], -e), fl / 104, 1e-12);
    }
}

// Values whose squares no double holds (1e300) are clustered as any others:
// row 3 (2e300, 0) is nearest the first centre (1e300, 0), row 4 (0, 1)
// lies as far from both and goes to the lower cluster number.
TEST(Kmeans, HugeValuesAreClusteredByTheirDistances) {
    const TarrayDD x = matrixof({{1e300, 0}, {-1e300, 0}, {2e300, 0}, {0, 1}});
    const Tkmeansresult r = kmeanscluster(x, 4, 2, 2, drawing({1, 2}));
    ASSERT_TRUE(r.converged);
    const std::vector<int> expected{1, 2, 1, 1};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(r.assignment[i], expected[static_cast<std::size_t>(i - 1)]) << i;
}

// The bound on the iterations returns the partition reached, marked.
TEST(Kmeans, StopsAtTheIterationBound) {
    const TarrayDD x = matrixof({{1, 1}, {1.5, 2}, {2, 1}, {10, 10}, {11, 10}, {10, 12}});
    const Tkmeansresult r = kmeanscluster(x, 6, 2, 2, drawing({1, 2}), 1);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.iterations, 1);
    for (int i = 1; i <= 6; ++i)
        EXPECT_GE(r.assignment[i], 1) << i;
    const Tkmeansresult all = kmeanscluster(x, 6, 2, 2, drawing({1, 2}));
    EXPECT_TRUE(all.converged);
    EXPECT_GT(all.iterations, 1);
}

// The hooks, asked by time before each iteration, can stop the run: with a
// clock that has always moved on by a second, a stop given at the second
// question ends it after one iteration, marked as stopped.
TEST(Kmeans, TheHooksStopTheIterations) {
    const TarrayDD x = matrixof({{1, 1}, {1.5, 2}, {2, 1}, {10, 10}, {11, 10}, {10, 12}});
    Trunhooks h = drawing({1, 2});
    double t = 0;
    h.clock = [&t] { return t += 1.0; };
    int calls = 0;
    h.progress = [&calls](int) { return ++calls < 2; };
    const Tkmeansresult r = kmeanscluster(x, 6, 2, 2, h);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.iterations, 1);
    EXPECT_EQ(calls, 2);
}

struct Trefusal {
    const char *name;
    std::vector<std::vector<double>> rows;
    int nc;
    const char *message;
};

TEST(Kmeans, RefusesWhatCannotBeClustered) {
    const Trefusal refusals[] = {
        {"2 clusters on 2 rows", {{1, 2}, {3, 4}}, 2, "Need more items than clusters"},
        {"3 identical rows and 2 zero rows, 3 clusters",
         {{1, 2}, {0, 0}, {1, 2}, {0, 0}, {1, 2}}, 3, "Too few distinct rows for this number of clusters"},
        {"two distinct rows for 3 clusters",
         {{1, 2}, {0, 0}, {1, 2}, {2, 1}, {1, 2}}, 3, "Too few distinct rows for this number of clusters"},
    };
    for (const Trefusal &c : refusals) {
        Tdialogrecorder rec;
        const TarrayDD x = matrixof(c.rows);
        EXPECT_FALSE(kmeanscheck(x, static_cast<int>(c.rows.size()), 2, c.nc)) << c.name;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.name;
    }
    // Exactly as many distinct non-zero rows as clusters is enough.
    Tdialogrecorder rec;
    EXPECT_TRUE(kmeanscheck(matrixof({{1, 2}, {0, 0}, {1, 2}, {2, 1}, {3, 3}}), 5, 2, 3));
    EXPECT_TRUE(rec.shown().empty());
}

TEST(Kmeans, AColumnWithoutValuesIsRefused) {
    Tdialogrecorder rec;
    Tmyarray a;
    a.arr = matrixof({{1, NA}, {2, NA}, {3, NA}});
    a.numrows = 3;
    a.numcolumns = 2;
    a.colnames = {"x", "empty"};
    EXPECT_FALSE(kmeansfillmissing(a));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"No values for variable empty"});
    EXPECT_EQ(a.arr[1][2], NA);
}

} // namespace
