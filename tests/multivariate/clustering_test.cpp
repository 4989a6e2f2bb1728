#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "multivariate/clustering.h"
#include "multivariate/clustering_recomputing.h"
#include "numlib/distanceindex.h"
#include "platform/dialogs.h"

namespace {

TarrayDD matrixof(const std::vector<std::vector<double>> &rows) {
    const int32_t n = static_cast<int32_t>(rows.size());
    const int32_t m = static_cast<int32_t>(rows[0].size());
    TarrayDD a(n + 1, m + 1);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= m; ++j)
            a[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return a;
}

// One leaf per row, in row order, as the clustering window makes them; groups
// (when given) are the rows' group values.
Tnodelist leaves(int32_t n, double leaflevel, const std::vector<int32_t> &groups = {}) {
    Tnodelist l;
    for (int32_t i = 1; i <= n; ++i) {
        auto leaf = std::make_unique<Tnode>();
        leaf->indx = i;
        leaf->ordpos = i;
        leaf->level = leaflevel;
        leaf->leaflist = {i};
        if (!groups.empty()) {
            const int32_t g = groups[static_cast<std::size_t>(i - 1)];
            leaf->groupn = static_cast<int32_t>(std::count(groups.begin(), groups.end(), g));
            leaf->group = leaf->groupn == 1 ? 0 : g;
        }
        l.push_back(std::move(leaf));
    }
    return l;
}

void leavesof(const Tnode &node, std::vector<int32_t> &out) {
    if (node.isleaf()) {
        out.push_back(node.indx);
        return;
    }
    leavesof(*node.left, out);
    leavesof(*node.right, out);
}

std::vector<int32_t> leavesof(const Tnode &node) {
    std::vector<int32_t> out;
    leavesof(node, out);
    return out;
}

// Every internal node's leaf set, with the node.
void internalnodes(const Tnode &node, std::vector<const Tnode *> &out) {
    if (node.isleaf())
        return;
    out.push_back(&node);
    internalnodes(*node.left, out);
    internalnodes(*node.right, out);
}

// Cophenetic level of every pair: the level of the lowest node above both.
std::map<std::pair<int32_t, int32_t>, double> cophenetic(const Tnode &root) {
    std::map<std::pair<int32_t, int32_t>, double> c;
    std::vector<const Tnode *> nodes;
    internalnodes(root, nodes);
    for (const Tnode *n : nodes)
        for (const int32_t a : leavesof(*n->left))
            for (const int32_t b : leavesof(*n->right))
                c[{std::min(a, b), std::max(a, b)}] = n->level;
    return c;
}

std::set<std::set<int32_t>> mergesets(const Tnode &root) {
    std::vector<const Tnode *> nodes;
    internalnodes(root, nodes);
    std::set<std::set<int32_t>> out;
    for (const Tnode *n : nodes) {
        const std::vector<int32_t> l = leavesof(*n);
        out.insert(std::set<int32_t>(l.begin(), l.end()));
    }
    return out;
}

const std::vector<std::vector<double>> kx = {{1.0, 4.2, 2.5}, {1.3, 3.9, 2.2}, {5.1, 0.7, 3.3},
                                             {4.6, 1.4, 3.9}, {2.9, 2.0, 7.4}, {3.8, 2.6, 6.1}};
const std::vector<std::vector<double>> ku = {
    {0, 3, 7, 8, 9}, {3, 0, 6, 9, 10}, {7, 6, 0, 2, 5.5}, {8, 9, 2, 0, 4}, {9, 10, 5.5, 4, 0}};

struct Tlinkagecase {
    const char *call; // the R call that gave expected (tests/multivariate/clustering_reference.R)
    int32_t position; // of the 25-entry list
    bool average;
    bool user;
    std::vector<double> expected; // heights, R's lower triangle in column order
};

// On tie-free data the level-wise mutual-best merging gives hclust's tree:
// our level is 1 - height for similarity kinds and -height for distance kinds.
TEST(Clustering, LinkageMatchesHclustCopheneticLevels) {
    const Tlinkagecase cases[] = {
        {"cophenetic(hclust(dist(x), \"average\"))", 0, true, false,
         {0.51961524227066325, 5.1111335016802979, 5.1111335016802979, 5.1111335016802979, 5.1111335016802979,
          5.1111335016802979, 5.1111335016802979, 5.1111335016802979, 5.1111335016802979, 1.0488088481701516,
          3.7559139870874807, 3.7559139870874807, 3.7559139870874807, 3.7559139870874807, 1.6911534525287768}},
        {"cophenetic(hclust(dist(x), \"single\"))", 0, false, false,
         {0.51961524227066325, 4.4754888001200497, 4.4754888001200497, 4.4754888001200497, 4.4754888001200497,
          4.4754888001200497, 4.4754888001200497, 4.4754888001200497, 4.4754888001200497, 1.0488088481701516,
          2.6305892875931809, 2.6305892875931809, 2.6305892875931809, 2.6305892875931809, 1.6911534525287768}},
        {"cophenetic(hclust(vegdist(x, \"bray\"), \"average\"))", 4, true, false,
         {0.059602649006622536, 0.44277694543263324, 0.44277694543263324, 0.44277694543263324, 0.44277694543263324,
          0.44277694543263324, 0.44277694543263324, 0.44277694543263324, 0.44277694543263324, 0.094736842105263161,
          0.27041980648873176, 0.27041980648873176, 0.27041980648873176, 0.27041980648873176,
          0.11290322580645165}},
        {"cophenetic(hclust(vegdist(x, \"bray\"), \"single\"))", 4, false, false,
         {0.059602649006622536, 0.38693467336683418, 0.38693467336683418, 0.38693467336683418, 0.38693467336683418,
          0.38693467336683418, 0.38693467336683418, 0.38693467336683418, 0.38693467336683418, 0.094736842105263161,
          0.18749999999999997, 0.18749999999999997, 0.18749999999999997, 0.18749999999999997,
          0.11290322580645165}},
        {"cophenetic(hclust(as.dist(u), \"average\"))", 24, true, true,
         {3, 8.1666666666666661, 8.1666666666666661, 8.1666666666666661, 8.1666666666666661, 8.1666666666666661,
          8.1666666666666661, 2, 4.75, 4.75}},
        {"cophenetic(hclust(as.dist(u), \"single\"))", 24, false, true, {3, 6, 6, 6, 6, 6, 6, 2, 4, 4}},
    };
    for (const Tlinkagecase &c : cases) {
        const auto &rows = c.user ? ku : kx;
        const int32_t n = static_cast<int32_t>(rows.size());
        const TarrayDD data = matrixof(rows);
        TarrayDD s;
        int32_t error = 0;
        similarityindex(c.position, data, s, n, static_cast<int32_t>(rows[0].size()), error);
        ASSERT_EQ(error, 0) << c.call;
        const Tindexkind kind = distanceindexlist()[static_cast<std::size_t>(c.position)].kind;
        const double leaf = indexkindlook(kind).leaflevel;
        auto root = c.average ? pairgroup3(s, leaves(n, leaf), Tclusterconstraint::none, error)
                              : singlelink(s, leaves(n, leaf), Tclusterconstraint::none, error);
        ASSERT_EQ(error, 0) << c.call;
        ASSERT_TRUE(root) << c.call;
        EXPECT_EQ(root->nodesabove, n) << c.call;
        const auto coph = cophenetic(*root);
        std::size_t k = 0;
        for (int32_t j = 1; j < n; ++j)
            for (int32_t i = j + 1; i <= n; ++i, ++k) {
                const double h = c.expected[k];
                const double want = kind == Tindexkind::distance ? -h : 1.0 - h;
                EXPECT_NEAR(coph.at({j, i}), want, 1e-12) << c.call << " pair " << j << "," << i;
            }
    }
}

// hclust(dist(x), "ward.D2")$merge: {1,2}, {3,4}, {5,6}, {3..6}, all.
TEST(Clustering, WardMergesMatchHclustWardD2) {
    const TarrayDD data = matrixof(kx);
    int32_t error = 0;
    auto root = ward(data, leaves(6, 0.0), 3, std::vector<double>(4, 0.0), error);
    ASSERT_EQ(error, 0);
    ASSERT_TRUE(root);
    const std::set<std::set<int32_t>> expected = {{1, 2}, {3, 4}, {5, 6}, {3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(mergesets(*root), expected);
}

// Two rows merge at minus the square root of the merged cluster's
// within-group sum of squares, d^2/2; a missing value counts as its column's
// mean: rows (0,0), (1,?), (10,10) with column 2's mean 5 merge 1-2 at
// -sqrt(26/2), and the root holds SS 182/3 + 50.
TEST(Clustering, WardLevelsAndMissingValues) {
    {
        const TarrayDD data = matrixof({{1.0, 2.0}, {4.0, 6.0}});
        int32_t error = 0;
        auto root = ward(data, leaves(2, 0.0), 2, {0.0, 2.5, 4.0}, error);
        ASSERT_TRUE(root);
        EXPECT_NEAR(root->level, -std::sqrt(25.0 / 2.0), 1e-12);
    }
    const TarrayDD data = matrixof({{0.0, 0.0}, {1.0, MISSING}, {10.0, 10.0}});
    int32_t error = 0;
    auto root = ward(data, leaves(3, 0.0), 2, {0.0, 11.0 / 3.0, 5.0}, error);
    ASSERT_EQ(error, 0);
    ASSERT_TRUE(root);
    EXPECT_NEAR(root->level, -std::sqrt(182.0 / 3.0 + 50.0), 1e-9);
    const Tnode &pair = root->left->isleaf() ? *root->right : *root->left;
    EXPECT_EQ(leavesof(pair).size(), 2u);
    EXPECT_NEAR(pair.level, -std::sqrt(13.0), 1e-12);
}

// Similarities of rows 1..n from one value each: s = -|a - b|.
TarrayDD linesim(const std::vector<double> &v) {
    const int32_t n = static_cast<int32_t>(v.size());
    TarrayDD s(n + 1, n + 1);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j)
            s[i][j] = -std::fabs(v[static_cast<std::size_t>(i - 1)] - v[static_cast<std::size_t>(j - 1)]);
    return s;
}

TEST(Clustering, InitiatorGoesLeftSoThreeRowsReadCBA) {
    const TarrayDD s = linesim({0.0, 1.0, 5.0});
    for (const bool average : {true, false}) {
        int32_t error = 0;
        auto root = average ? pairgroup3(s, leaves(3, 0.0), Tclusterconstraint::none, error)
                            : singlelink(s, leaves(3, 0.0), Tclusterconstraint::none, error);
        ASSERT_TRUE(root);
        EXPECT_EQ(leavesof(*root), (std::vector<int32_t>{3, 2, 1})) << average;
    }
}

TEST(Clustering, TwoClearPairsMergeInOneLevel) {
    const TarrayDD s = linesim({0.0, 1.0, 10.0, 11.0});
    int32_t error = 0;
    auto root = pairgroup3(s, leaves(4, 0.0), Tclusterconstraint::none, error);
    ASSERT_TRUE(root);
    ASSERT_FALSE(root->left->isleaf());
    ASSERT_FALSE(root->right->isleaf());
    // row 2 initiates with row 1, row 3 (free when its turn comes) with row
    // 4; the second level's initiator is the (3,4) cluster
    EXPECT_EQ(leavesof(*root), (std::vector<int32_t>{3, 4, 2, 1}));
}

// Groups 1, 1, 2, 2, 3: rows 1 and 2 lie far apart and row 3 is next to
// row 1, yet each group merges within itself first; row 5 is free and joins
// the complete groups.
TEST(Clustering, GroupConstraintMergesWithinGroupsFirst) {
    const TarrayDD s = linesim({0.0, 10.0, 1.0, 11.0, 5.0});
    for (const bool average : {true, false}) {
        int32_t error = 0;
        auto root = average ? pairgroup3(s, leaves(5, 0.0, {1, 1, 2, 2, 3}), Tclusterconstraint::groups, error)
                            : singlelink(s, leaves(5, 0.0, {1, 1, 2, 2, 3}), Tclusterconstraint::groups, error);
        ASSERT_EQ(error, 0);
        ASSERT_TRUE(root);
        const auto sets = mergesets(*root);
        EXPECT_TRUE(sets.count({1, 2})) << average;
        EXPECT_TRUE(sets.count({3, 4})) << average;
        for (const auto &set : sets) // no cluster splits a group
            EXPECT_EQ(set.count(1), set.count(2)) << average;
        EXPECT_EQ(root->group, 0);
    }
}

// Rows whose best partners are not neighbours: only neighbours merge, and
// after the re-ordering the tree reads in row order with no node above its
// children.
TEST(Clustering, StratigraphicMergesNeighboursAndReadsInRowOrder) {
    const TarrayDD s = linesim({0.0, 10.0, 1.0, 11.0, 2.0});
    for (const bool average : {true, false}) {
        int32_t error = 0;
        auto root = average ? pairgroup3(s, leaves(5, 0.0), Tclusterconstraint::stratigraphic, error)
                            : singlelink(s, leaves(5, 0.0), Tclusterconstraint::stratigraphic, error);
        ASSERT_EQ(error, 0);
        ASSERT_TRUE(root);
        for (const auto &set : mergesets(*root)) // contiguous runs of rows
            EXPECT_EQ(*set.rbegin() - *set.begin() + 1, static_cast<int32_t>(set.size())) << average;
        set_tree_ordpos(*root);
        fixconstraintree(*root);
        EXPECT_EQ(leavesof(*root), (std::vector<int32_t>{1, 2, 3, 4, 5})) << average;
        std::vector<const Tnode *> nodes;
        internalnodes(*root, nodes);
        for (const Tnode *n : nodes) {
            EXPECT_LE(n->level, n->left->level);
            EXPECT_LE(n->level, n->right->level);
        }
    }
}

struct Tthreecase {
    const char *name;
    double sab, sac, sbc;
    int32_t firstleft, firstright; // the first merge, initiator on the left
};

// Ties keep the lowest position; a better link within 1e-10 does not break
// mutuality, one beyond it does.
TEST(Clustering, TiesAndMutualityTolerance) {
    const Tthreecase cases[] = {
        {"tie between partners", 0.5, 0.1, 0.5, 2, 1},
        {"within tolerance", 0.5, 0.5 + 5e-11, 0.0, 2, 1},
        {"beyond tolerance", 0.5, 0.5 + 2e-10, 0.0, 3, 1},
    };
    for (const Tthreecase &c : cases) {
        TarrayDD s(4, 4);
        s[1][1] = s[2][2] = s[3][3] = 1.0;
        s[1][2] = s[2][1] = c.sab;
        s[1][3] = s[3][1] = c.sac;
        s[2][3] = s[3][2] = c.sbc;
        int32_t error = 0;
        auto root = pairgroup3(s, leaves(3, 1.0), Tclusterconstraint::none, error);
        ASSERT_TRUE(root) << c.name;
        const Tnode &first = root->left->isleaf() ? *root->right : *root->left;
        ASSERT_FALSE(first.isleaf()) << c.name;
        EXPECT_EQ(first.left->indx, c.firstleft) << c.name;
        EXPECT_EQ(first.right->indx, c.firstright) << c.name;
    }
}

TEST(Clustering, LevelThatMergesNothingSetsTheErrorFlag) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TarrayDD s(4, 4);
    for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 3; ++j)
            s[i][j] = nan;
    int32_t error = 0;
    EXPECT_FALSE(pairgroup3(s, leaves(3, 1.0), Tclusterconstraint::none, error));
    EXPECT_EQ(error, 1);
    error = 0;
    const TarrayDD data = matrixof({{nan}, {1.0}, {2.0}});
    EXPECT_FALSE(ward(data, leaves(3, 0.0), 1, {0.0, nan}, error));
    EXPECT_EQ(error, 1);
}

// The kept-linkage versions against the recomputing ones they replace: the
// same tree node for node, the same levels bit for bit (NaN as NaN), the same
// number of merging levels.
void expectsametree(const Tnode &fast, const Tnode &ref, const std::string &where) {
    std::vector<std::pair<const Tnode *, const Tnode *>> pending{{&fast, &ref}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        ASSERT_EQ(a->isleaf(), b->isleaf()) << where;
        const bool samelevel = std::memcmp(&a->level, &b->level, sizeof(double)) == 0 ||
                               (std::isnan(a->level) && std::isnan(b->level));
        ASSERT_TRUE(samelevel) << where << ": " << a->level << " vs " << b->level;
        ASSERT_EQ(a->indx, b->indx) << where;
        ASSERT_EQ(a->nodesabove, b->nodesabove) << where;
        ASSERT_EQ(a->group, b->group) << where;
        ASSERT_EQ(a->groupn, b->groupn) << where;
        ASSERT_EQ(a->color, b->color) << where;
        ASSERT_EQ(a->leaflist, b->leaflist) << where;
        if (!a->isleaf()) {
            ASSERT_EQ(a->left->parent, a) << where;
            ASSERT_EQ(a->right->parent, a) << where;
            pending.push_back({a->left.get(), b->left.get()});
            pending.push_back({a->right.get(), b->right.get()});
        }
    }
}

enum class Tmethod { average, single, ward };

// Runs one method both ways on the same leaves and compares, the kept
// linkages held as a square and as a triangle; threads: the kept versions'
// thread count (0: their own choice).
void expectsameclustering(Tmethod method, const TarrayDD &s, const TarrayDD &data, int32_t nvars, int32_t n,
                          const std::vector<double> &colmeans, Tclusterconstraint constraint,
                          const std::vector<int32_t> &groups, int threads, const std::string &where) {
    int32_t referror = 0;
    int32_t reflevels = 0;
    std::unique_ptr<Tnode> ref;
    switch (method) {
    case Tmethod::average:
        ref = recomputing::pairgroup3(s, leaves(n, 1.0, groups), constraint, referror, reflevels);
        break;
    case Tmethod::single:
        ref = recomputing::singlelink(s, leaves(n, 1.0, groups), constraint, referror, reflevels);
        break;
    case Tmethod::ward:
        ref = recomputing::ward(data, leaves(n, 0.0, groups), nvars, colmeans, referror, reflevels);
        break;
    }
    for (const bool triangle : {false, true}) {
        if (triangle && method == Tmethod::ward)
            break;
        const std::string at = where + (triangle ? " triangle" : " square");
        int32_t fasterror = 0;
        Tclusterrun run;
        run.threads = threads;
        if (triangle)
            run.trianglefrom = 0.0;
        std::unique_ptr<Tnode> fast;
        switch (method) {
        case Tmethod::average: fast = pairgroup3(s, leaves(n, 1.0, groups), constraint, fasterror, &run); break;
        case Tmethod::single: fast = singlelink(s, leaves(n, 1.0, groups), constraint, fasterror, &run); break;
        case Tmethod::ward: fast = ward(data, leaves(n, 0.0, groups), nvars, colmeans, fasterror, &run); break;
        }
        ASSERT_EQ(fasterror, referror) << at;
        ASSERT_EQ(static_cast<bool>(fast), static_cast<bool>(ref)) << at;
        if (!ref)
            return;
        EXPECT_EQ(run.levels, reflevels) << at;
        expectsametree(*fast, *ref, at);
    }
}

// The merging hears its pacer between levels and between the rows of a
// level (and Ward's before each row of its first fill): with a clock that
// moves at every reading every question is put, the per cent of the merging
// done rising from 0 below 100; hooks
// that say stop at their k-th question, for every k a run asks, end it
// there with no tree, no error and `stopped` set.
TEST(Clustering, TheMergingHearsAStopBetweenLevels) {
    const std::vector<std::vector<double>> rows = {{1.0, 4.2}, {1.3, 3.9}, {5.1, 0.7}, {4.6, 1.4}, {2.9, 2.0},
                                                   {3.8, 2.6}, {9.0, 0.2}, {7.7, 5.5}, {0.4, 8.8}, {6.1, 6.3}};
    const int32_t n = static_cast<int32_t>(rows.size());
    const TarrayDD data = matrixof(rows);
    TarrayDD s(n + 1, n + 1);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j)
            s[i][j] = -std::hypot(data[i][1] - data[j][1], data[i][2] - data[j][2]);
    const std::vector<double> means = {0.0, 4.2, 3.56};
    const auto cluster = [&](Tmethod m, Tclusterrun &run, int32_t &error) {
        run.threads = 1;
        switch (m) {
        case Tmethod::average: return pairgroup3(s, leaves(n, 0.0), Tclusterconstraint::none, error, &run);
        case Tmethod::single: return singlelink(s, leaves(n, 0.0), Tclusterconstraint::none, error, &run);
        case Tmethod::ward: break;
        }
        return ward(data, leaves(n, 0.0), 2, means, error, &run);
    };
    for (const Tmethod m : {Tmethod::average, Tmethod::single, Tmethod::ward}) {
        SCOPED_TRACE(static_cast<int>(m));
        std::vector<int> percents;
        Trunhooks counting;
        counting.clock = [t = 0.0]() mutable { return t += 1.0; };
        counting.progress = [&percents](int p) {
            percents.push_back(p);
            return true;
        };
        Tpacer all(counting);
        Tclusterrun whole;
        whole.pacer = &all;
        int32_t error = 0;
        ASSERT_TRUE(cluster(m, whole, error));
        const int asks = static_cast<int>(percents.size());
        EXPECT_GT(asks, whole.levels + (m == Tmethod::ward ? n : 0));
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        EXPECT_EQ(percents.front(), 0);
        EXPECT_LT(percents.back(), 100);
        EXPECT_GT(percents.back(), 50);
        for (int stopat = 1; stopat <= asks; ++stopat) {
            int asked = 0;
            Trunhooks h;
            h.clock = [t = 0.0]() mutable { return t += 1.0; };
            h.progress = [&asked, stopat](int) { return ++asked < stopat; };
            Tpacer pacer(h);
            Tclusterrun run;
            run.pacer = &pacer;
            error = 0;
            EXPECT_FALSE(cluster(m, run, error)) << stopat;
            EXPECT_EQ(asked, stopat);
            EXPECT_EQ(error, 0);
            EXPECT_TRUE(run.stopped);
        }
    }
}

// Every fixture above, each method and constraint it was written for.
TEST(Clustering, KeptLinkagesGiveTheRecomputedTreesOnTheFixtures) {
    const std::vector<std::pair<const char *, TarrayDD>> sims = {
        {"two clear pairs", linesim({0.0, 1.0, 10.0, 11.0})},
        {"three rows", linesim({0.0, 1.0, 5.0})},
        {"far group members", linesim({0.0, 10.0, 1.0, 11.0, 5.0})},
        {"neighbours", linesim({0.0, 10.0, 1.0, 11.0, 2.0})},
        {"tied line", linesim({0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0})},
    };
    const std::vector<int32_t> groups = {1, 1, 2, 2, 3};
    for (const auto &[name, s] : sims) {
        const int32_t n = s.length() - 1;
        for (const Tmethod method : {Tmethod::average, Tmethod::single})
            for (const Tclusterconstraint c :
                 {Tclusterconstraint::none, Tclusterconstraint::stratigraphic, Tclusterconstraint::groups}) {
                if (c == Tclusterconstraint::groups && n != 5)
                    continue;
                expectsameclustering(method, s, TarrayDD(), 0, n, {}, c,
                                     c == Tclusterconstraint::groups ? groups : std::vector<int32_t>{}, 0, name);
            }
    }
    for (const int32_t position : {0, 4}) {
        const TarrayDD data = matrixof(kx);
        TarrayDD s;
        int32_t error = 0;
        similarityindex(position, data, s, 6, 3, error);
        for (const Tmethod method : {Tmethod::average, Tmethod::single})
            expectsameclustering(method, s, data, 3, 6, {}, Tclusterconstraint::none, {}, 0, "kx");
    }
    expectsameclustering(Tmethod::average, matrixof(ku), TarrayDD(), 0, 5, {}, Tclusterconstraint::none, {}, 0,
                         "user matrix");
    expectsameclustering(Tmethod::ward, TarrayDD(), matrixof(kx), 3, 6, std::vector<double>(4, 0.0),
                         Tclusterconstraint::none, {}, 0, "ward kx");
    expectsameclustering(Tmethod::ward, TarrayDD(), matrixof({{0.0, 0.0}, {1.0, MISSING}, {10.0, 10.0}}), 2, 3,
                         {0.0, 11.0 / 3.0, 5.0}, Tclusterconstraint::none, {}, 0, "ward missing");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TarrayDD s(4, 4);
    for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 3; ++j)
            s[i][j] = nan;
    expectsameclustering(Tmethod::average, s, TarrayDD(), 0, 3, {}, Tclusterconstraint::none, {}, 0, "nan");
    expectsameclustering(Tmethod::ward, TarrayDD(), matrixof({{nan}, {1.0}, {2.0}}), 1, 3, {0.0, nan},
                         Tclusterconstraint::none, {}, 0, "ward nan");
}

// Random rows of small integers: many exactly tied distances, and averages
// whose exact values tie while their sums, added in another order, differ in
// the last bits (Euclidean distances are square roots). Similarity from
// Euclidean and Bray-Curtis, and a non-symmetric user matrix of integers;
// every constraint; groups of random sizes.
TEST(Clustering, KeptLinkagesGiveTheRecomputedTreesOnTiedRandomData) {
    std::mt19937_64 gen(20261212);
    for (int trial = 0; trial < 120; ++trial) {
        const int32_t n = 4 + static_cast<int32_t>(gen() % 37);
        const int32_t m = 1 + static_cast<int32_t>(gen() % 4);
        const int32_t top = 2 + static_cast<int32_t>(gen() % 4);
        TarrayDD data(n + 1, m + 1);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t k = 1; k <= m; ++k)
                data[i][k] = static_cast<double>(gen() % static_cast<uint64_t>(top));
        std::vector<int32_t> groups(static_cast<std::size_t>(n));
        const int32_t ngroups = 1 + static_cast<int32_t>(gen() % 5);
        for (auto &g : groups)
            g = 1 + static_cast<int32_t>(gen() % static_cast<uint64_t>(ngroups));
        TarrayDD user(n + 1, n + 1);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t j = 1; j <= n; ++j)
                user[i][j] = i == j ? 0.0 : -static_cast<double>(gen() % 4);
        std::vector<std::pair<std::string, TarrayDD>> sims;
        for (const int32_t position : {0, 4}) {
            TarrayDD s;
            int32_t error = 0;
            similarityindex(position, data, s, n, m, error);
            if (error == 0)
                sims.emplace_back(position == 0 ? "euclidean" : "bray-curtis", std::move(s));
        }
        sims.emplace_back("user", user);
        for (const auto &[name, s] : sims)
            for (const Tmethod method : {Tmethod::average, Tmethod::single})
                for (const Tclusterconstraint c :
                     {Tclusterconstraint::none, Tclusterconstraint::stratigraphic, Tclusterconstraint::groups}) {
                    const std::string where = "trial " + std::to_string(trial) + " " + name + " method " +
                                              std::to_string(static_cast<int>(method)) + " constraint " +
                                              std::to_string(static_cast<int>(c));
                    expectsameclustering(method, s, data, m, n, {}, c,
                                         c == Tclusterconstraint::groups ? groups : std::vector<int32_t>{}, 0,
                                         where);
                }
        expectsameclustering(Tmethod::ward, TarrayDD(), data, m, n, std::vector<double>(m + 1, 0.0),
                             Tclusterconstraint::none, {}, 0, "trial " + std::to_string(trial) + " ward");
    }
}

// The same trees on one thread and on several, at a size where the levels
// are spread over the team: tied integers, and values with one decimal (few
// ties, so most decisions come from the kept values without recomputation).
TEST(Clustering, KeptLinkagesGiveTheSameTreesOnAnyNumberOfThreads) {
    std::mt19937_64 gen(7);
    for (const bool decimals : {false, true}) {
        const int32_t n = decimals ? 320 : 300;
        const int32_t m = decimals ? 6 : 3;
        TarrayDD data(n + 1, m + 1);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t k = 1; k <= m; ++k)
                data[i][k] = decimals ? static_cast<double>(gen() % 1000) / 10.0 : static_cast<double>(gen() % 5);
        for (const int32_t position : {0, 4}) {
            TarrayDD s;
            int32_t error = 0;
            similarityindex(position, data, s, n, m, error);
            ASSERT_EQ(error, 0);
            for (const int threads : {1, 4})
                for (const Tmethod method : {Tmethod::average, Tmethod::single, Tmethod::ward}) {
                    if (method == Tmethod::ward && position != 0)
                        continue;
                    expectsameclustering(method, s, data, m, n, std::vector<double>(m + 1, 0.0),
                                         Tclusterconstraint::none, {}, threads,
                                         "decimals " + std::to_string(decimals) + " measure " +
                                             std::to_string(position) + " threads " + std::to_string(threads));
                }
        }
    }
}

// The similarities given as one triangle (the linkages then kept as one too,
// turning into a square once fewer than half the clusters are left): the
// recomputing procedure's tree on the square of the same values, on the
// fixtures, on tied random data of odd and even sizes under every
// constraint, and at sizes where the levels are spread over threads.
void expectsamepacked(bool average, const TarrayDD &s, int32_t n, Tclusterconstraint constraint,
                      const std::vector<int32_t> &groups, int threads, const std::string &where) {
    ASSERT_TRUE(Ttriangle::symmetric(s, n)) << where;
    Ttriangle t;
    t.fromsquare(s, n);
    int32_t referror = 0;
    int32_t reflevels = 0;
    const std::unique_ptr<Tnode> ref =
        average ? recomputing::pairgroup3(s, leaves(n, 1.0, groups), constraint, referror, reflevels)
                : recomputing::singlelink(s, leaves(n, 1.0, groups), constraint, referror, reflevels);
    int32_t error = 0;
    Tclusterrun run;
    run.threads = threads;
    const std::unique_ptr<Tnode> packed = average ? pairgroup3(t, leaves(n, 1.0, groups), constraint, error, &run)
                                                  : singlelink(t, leaves(n, 1.0, groups), constraint, error, &run);
    ASSERT_EQ(error, referror) << where;
    ASSERT_EQ(static_cast<bool>(packed), static_cast<bool>(ref)) << where;
    if (!ref)
        return;
    EXPECT_EQ(run.levels, reflevels) << where;
    expectsametree(*packed, *ref, where + " packed");
}

TEST(Clustering, PackedSimilaritiesGiveTheRecomputedTrees) {
    const std::vector<int32_t> groups5 = {1, 1, 2, 2, 3};
    for (const auto &[name, s] : std::vector<std::pair<const char *, TarrayDD>>{
             {"one row", linesim({0.0})},
             {"two rows", linesim({0.0, 1.0})},
             {"two clear pairs", linesim({0.0, 1.0, 10.0, 11.0})},
             {"far group members", linesim({0.0, 10.0, 1.0, 11.0, 5.0})},
             {"tied line", linesim({0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0})}})
        for (const bool average : {true, false})
            for (const Tclusterconstraint c :
                 {Tclusterconstraint::none, Tclusterconstraint::stratigraphic, Tclusterconstraint::groups}) {
                const int32_t n = s.length() - 1;
                if (c == Tclusterconstraint::groups && n != 5)
                    continue;
                expectsamepacked(average, s, n, c, c == Tclusterconstraint::groups ? groups5 : std::vector<int32_t>{},
                                 0, name);
            }
    std::mt19937_64 gen(20261214);
    for (int trial = 0; trial < 60; ++trial) {
        const int32_t n = 2 + static_cast<int32_t>(gen() % 40);
        const int32_t m = 1 + static_cast<int32_t>(gen() % 4);
        TarrayDD data(n + 1, m + 1);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t k = 1; k <= m; ++k)
                data[i][k] = static_cast<double>(gen() % 4);
        std::vector<int32_t> groups(static_cast<std::size_t>(n));
        for (auto &g : groups)
            g = 1 + static_cast<int32_t>(gen() % 3);
        for (const int32_t position : {0, 4}) {
            TarrayDD s;
            int32_t error = 0;
            similarityindex(position, data, s, n, m, error);
            if (error != 0)
                continue;
            for (const bool average : {true, false})
                for (const Tclusterconstraint c :
                     {Tclusterconstraint::none, Tclusterconstraint::stratigraphic, Tclusterconstraint::groups})
                    expectsamepacked(average, s, n, c,
                                     c == Tclusterconstraint::groups ? groups : std::vector<int32_t>{}, 0,
                                     "trial " + std::to_string(trial) + " measure " + std::to_string(position));
        }
    }
    for (const int32_t n : {301, 320}) {
        TarrayDD data(n + 1, 7);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t k = 1; k <= 6; ++k)
                data[i][k] = static_cast<double>(gen() % 1000) / 10.0;
        TarrayDD s;
        int32_t error = 0;
        similarityindex(4, data, s, n, 6, error);
        ASSERT_EQ(error, 0);
        for (const int threads : {1, 4})
            for (const bool average : {true, false})
                expectsamepacked(average, s, n, Tclusterconstraint::none, {}, threads,
                                 std::to_string(n) + " rows, threads " + std::to_string(threads));
    }
}

// At thousands of rows the merges of a level are themselves spread over the
// team (in a triangle of kept values, the folds of the pairs into those of
// every other cluster, then those between the level's pairs): one thread and
// several give the same tree, node for node and level for level, for both
// linkages.
TEST(Clustering, KeptLinkagesGiveTheSameTreesWhenTheMergesAreSpread) {
    std::mt19937_64 gen(11);
    const int32_t n = 2100, m = 3;
    TarrayDD data(n + 1, m + 1);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t k = 1; k <= m; ++k)
            data[i][k] = static_cast<double>(gen() % 1000) / 10.0;
    TarrayDD s;
    int32_t error = 0;
    similarityindex(4, data, s, n, m, error);
    ASSERT_EQ(error, 0);
    for (const bool average : {true, false}) {
        std::unique_ptr<Tnode> trees[2];
        int32_t levels[2] = {0, 0};
        for (const int t : {0, 1}) {
            Tclusterrun run;
            run.threads = t == 0 ? 1 : 4;
            run.trianglefrom = 0.0;
            int32_t e = 0;
            trees[t] = average ? pairgroup3(s, leaves(n, 1.0), Tclusterconstraint::none, e, &run)
                               : singlelink(s, leaves(n, 1.0), Tclusterconstraint::none, e, &run);
            ASSERT_EQ(e, 0);
            ASSERT_TRUE(trees[t]);
            levels[t] = run.levels;
        }
        EXPECT_EQ(levels[0], levels[1]);
        expectsametree(*trees[1], *trees[0], average ? "average" : "single");
    }
}

} // namespace
