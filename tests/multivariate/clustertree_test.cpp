// The computation of the hierarchical clustering window without a window:
// the guards in their order, the cophenetic correlation against R, the kind
// of the entry used, and the refusals of Ward's method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "multivariate/clustertree.h"
#include "platform/dialogs.h"
#include "multivariate/clusterselection.h"
#include "platform/rtlrandom.h"
#include "replicatestop.h"
#include "support/runclocks.h"

namespace {


const std::vector<std::vector<double>> kx = {{1.0, 4.2, 2.5}, {1.3, 3.9, 2.2}, {5.1, 0.7, 3.3},
                                             {4.6, 1.4, 3.9}, {2.9, 2.0, 7.4}, {3.8, 2.6, 6.1}};

int32_t entry(const char *name) {
    for (std::size_t k = 0; k < distanceindexlist().size(); ++k)
        if (std::string(distanceindexlist()[k].name) == name)
            return static_cast<int32_t>(k);
    return -1;
}

struct Tguardcase {
    const char *what;
    bool twoway;
    Tclusterconstraint constraint;
    const char *index;
    int bootn;
    int M, N;
    std::vector<std::string> messages;
    bool stop, resetboot, uncheck;
    int bootafter;
};

class Guards : public ::testing::TestWithParam<Tguardcase> {};

TEST_P(Guards, MessageAndStateInThePartsOrder) {
    const Tguardcase &c = GetParam();
    Tdialogrecorder rec;
    Tclusteroptions o;
    o.twoway = c.twoway;
    o.constraint = c.constraint;
    o.index = entry(c.index);
    o.bootn = c.bootn;
    const Tclusterguards g = clusterguards(o, c.M, c.N);
    EXPECT_EQ(rec.errors(), c.messages);
    EXPECT_EQ(g.stop, c.stop);
    EXPECT_EQ(g.resetboot, c.resetboot);
    EXPECT_EQ(g.uncheck, c.uncheck);
    EXPECT_EQ(o.bootn, c.bootafter);
}

using C = Tclusterconstraint;
INSTANTIATE_TEST_SUITE_P(
    Cluster, Guards,
    ::testing::Values(
        Tguardcase{"negative boot", false, C::none, "Euclidean", -5, 5, 3, {"Invalid bootstrap value"}, false, true,
                   false, 0},
        Tguardcase{"boot too large", false, C::none, "Euclidean", 100001, 5, 3, {"Invalid bootstrap value"}, false,
                   true, false, 0},
        Tguardcase{"valid boot", false, C::none, "Euclidean", 100000, 5, 3, {}, false, false, false, 100000},
        Tguardcase{"two-way one column", true, C::none, "Euclidean", 0, 5, 1,
                   {"At least 2 columns required in two-way mode"}, true, false, false, 0},
        Tguardcase{"negative boot then one column", true, C::none, "Euclidean", -1, 5, 1,
                   {"Invalid bootstrap value", "At least 2 columns required in two-way mode"}, true, true, false, 0},
        Tguardcase{"4096 rows", false, C::none, "Euclidean", 10, 4096, 3, {"Maximum 4095 rows in bootstrap mode"},
                   true, true, false, 0},
        Tguardcase{"4095 rows", false, C::none, "Euclidean", 10, 4095, 3, {}, false, false, false, 10},
        Tguardcase{"user similarity", false, C::none, "User-supplied similarity", 10, 5, 5,
                   {"Can not bootstrap a user-defined distance matrix"}, true, true, false, 0},
        Tguardcase{"user distance", false, C::none, "User-supplied distance", 10, 5, 5,
                   {"Can not bootstrap a user-defined distance matrix"}, true, true, false, 0},
        Tguardcase{"two-way boot", true, C::none, "Euclidean", 10, 5, 3,
                   {"Bootstrapping not supported in two-way mode"}, true, true, false, 0},
        Tguardcase{"two-way groups", true, C::groups, "Euclidean", 0, 5, 3,
                   {"Group-constrained clustering not supported in two-way mode"}, true, true, false, 0},
        Tguardcase{"mixed boot", false, C::none, "Mixed", 10, 5, 3, {"Bootstrapping not supported for mixed data"},
                   true, true, false, 0},
        Tguardcase{"mixed two-way", true, C::none, "Mixed", 0, 5, 3, {"Mixed data not supported in two-way mode"},
                   true, false, true, 0},
        Tguardcase{"two-way stratigraphic", true, C::stratigraphic, "Bray-Curtis", 0, 5, 3, {}, false, false, false,
                   0}));

struct Tcophcase {
    const char *index;
    Tclusteralgorithm algorithm;
    double expected; // tests/multivariate/clustertree_reference.R
};

class Cophenetic : public ::testing::TestWithParam<Tcophcase> {};

// R correlates distances with cophenetic distances; the window correlates
// -d (or 1 - d) with the levels, the same linear maps of both, so r agrees.
TEST_P(Cophenetic, EqualsRsCorrelationOfCopheneticAndOriginalDistances) {
    const Tcophcase &c = GetParam();
    Tdialogrecorder rec;
    const Tmyarray a = clusterselection(kx);
    Tclusteroptions o;
    o.index = entry(c.index);
    o.algorithm = c.algorithm;
    const Tclusterresult r = clusterrun(a, o, nullptr);
    ASSERT_FALSE(r.failed);
    ASSERT_TRUE(r.copheneticdefined);
    EXPECT_NEAR(r.cophenetic, c.expected, 1e-12);
    EXPECT_TRUE(rec.errors().empty());
    // The data times 2^600 or 2^-600: the correlation is free of the unit,
    // though the squares of distances there overflow or underflow.
    for (const int k : {600, -600}) {
        SCOPED_TRACE(k);
        std::vector<std::vector<double>> x = kx;
        for (auto &row : x)
            for (double &v : row)
                v = std::ldexp(v, k);
        const Tclusterresult s = clusterrun(clusterselection(x), o, nullptr);
        ASSERT_FALSE(s.failed);
        ASSERT_TRUE(s.copheneticdefined);
        EXPECT_NEAR(s.cophenetic, c.expected, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cluster, Cophenetic,
    ::testing::Values(
        // cor(cophenetic(hclust(dist(x), "average")), dist(x))
        Tcophcase{"Euclidean", Tclusteralgorithm::pairgroup, 0.94846908909113115},
        // cor(cophenetic(hclust(dist(x), "single")), dist(x))
        Tcophcase{"Euclidean", Tclusteralgorithm::singlelinkage, 0.92364534962347544},
        // cor(cophenetic(hclust(vegdist(x, "bray"), "average")), vegdist(x, "bray"))
        Tcophcase{"Bray-Curtis", Tclusteralgorithm::pairgroup, 0.95932847000209698},
        // cor(cophenetic(hclust(vegdist(x, "bray"), "single")), vegdist(x, "bray"))
        Tcophcase{"Bray-Curtis", Tclusteralgorithm::singlelinkage, 0.94259594505208621},
        // cor(cophenetic(hclust(dist(x, "manhattan"), "average")), dist(x, "manhattan"))
        Tcophcase{"Manhattan", Tclusteralgorithm::pairgroup, 0.95984613554485232}));

// The merge levels of each algorithm on kx times 2^k: R's merge heights
// times 2^k, so the same tree at any scale (the merging's fixed margins
// would otherwise call every pair of huge values unlinked, and every pair
// of tiny ones tied). R 4.2, d <- dist(kx):
// sort(hclust(d, "average")$height), sort(hclust(d, "single")$height), and
// for Ward's method sqrt of the within sum of squares of each cluster that
// hclust(d, "ward.D2") merges, sorted.
struct Tlevelcase {
    Tclusteralgorithm algorithm;
    std::vector<double> heights;
};

void internallevels(const Tnode &n, std::vector<double> &out) {
    if (n.isleaf())
        return;
    out.push_back(-n.level);
    internallevels(*n.left, out);
    internallevels(*n.right, out);
}

TEST(ClusterRun, HugeAndTinyDataGiveRsMergeHeightsScaled) {
    const Tlevelcase cases[] = {
        {Tclusteralgorithm::pairgroup,
         {0.51961524227066325, 1.04880884817015163, 1.69115345252877680, 3.75591398708748070, 5.11113350168029790}},
        {Tclusteralgorithm::singlelinkage,
         {0.51961524227066325, 1.04880884817015163, 1.69115345252877680, 2.63058928759318089, 4.47548880012004968}},
        {Tclusteralgorithm::ward,
         {0.36742346141747678, 0.74161984870956632, 1.19582607431014032, 3.96421492858295998, 6.75388776927778078}},
    };
    for (const Tlevelcase &c : cases)
        for (const int k : {0, 600, -600, 900, -900}) {
            SCOPED_TRACE(std::string(clusteralgorithmnames[static_cast<int>(c.algorithm)]) + " times 2^" +
                         std::to_string(k));
            std::vector<std::vector<double>> x = kx;
            for (auto &row : x)
                for (double &v : row)
                    v = std::ldexp(v, k);
            Tdialogrecorder rec;
            Tclusteroptions o;
            o.index = entry("Euclidean");
            o.algorithm = c.algorithm;
            const Tclusterresult r = clusterrun(clusterselection(x), o, nullptr);
            ASSERT_FALSE(r.failed) << rec.lasttext();
            std::vector<double> got;
            internallevels(*r.root, got);
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got.size(), c.heights.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(std::ldexp(got[i], -k), c.heights[i], 1e-12 * c.heights[i]) << i;
        }
}

TEST(ClusterRun, TwoRowsGiveAnUndefinedCopheneticCorrelation) {
    Tdialogrecorder rec;
    const Tclusterresult r = clusterrun(clusterselection({{1, 2}, {3, 5}}), Tclusteroptions{}, nullptr);
    ASSERT_FALSE(r.failed);
    EXPECT_FALSE(r.copheneticdefined);
}

TEST(ClusterRun, KindOfTheEntryDecidesLeafLevelAndWardUsesEuclidean) {
    Tdialogrecorder rec;
    const Tmyarray a = clusterselection(kx);
    setrandseed(77);
    Tclusteroptions o;
    o.index = entry("Rho");
    o.algorithm = Tclusteralgorithm::ward;
    Tclusterresult r = clusterrun(a, o, nullptr);
    EXPECT_EQ(randseed(), 5);
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(r.index, entry("Euclidean"));
    EXPECT_EQ(r.kind, Tindexkind::distance);
    EXPECT_EQ(r.leaflevel, 0.0);
    EXPECT_EQ(r.root->left->isleaf() ? r.root->left->level : 0.0, 0.0);

    o = Tclusteroptions{};
    o.index = entry("Bray-Curtis");
    r = clusterrun(a, o, nullptr);
    EXPECT_EQ(r.kind, Tindexkind::similarity);
    EXPECT_EQ(r.leaflevel, 1.0);
    o.index = entry("Tamura");
    EXPECT_EQ(distanceindexlist()[static_cast<std::size_t>(o.index)].kind, Tindexkind::distance);
}

// The measure's message alone: the data are not ill conditioned.
TEST(ClusterRun, FailingMeasureShowsItsMessageOnly) {
    Tdialogrecorder rec;
    // Rows 1 and 2 share no known column.
    const double m = MISSING;
    const Tclusterresult r = clusterrun(clusterselection({{1, m}, {m, 2}, {3, 4}}), Tclusteroptions{}, nullptr);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.root);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Matrix contains pairs of rows with no common known values"});
}

TEST(ClusterRun, WardRefusesAVariableWithoutValues) {
    Tdialogrecorder rec;
    const double m = MISSING;
    const Tmyarray a = clusterselection({{1, m, 2}, {2, m, 4}, {m, m, m}});
    EXPECT_FALSE(wardvariablesknown(a, false));
    EXPECT_FALSE(wardvariablesknown(a, true));
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"No values for variable c2", "No values for variable r3"}));
    EXPECT_TRUE(wardvariablesknown(clusterselection(kx), false));
}

TEST(ClusterRun, TwoWayBuildsTheColumnTreeAndWardTakesRowMeansForGaps) {
    Tdialogrecorder rec;
    const double m = MISSING;
    Tclusteroptions o;
    o.twoway = true;
    o.algorithm = Tclusteralgorithm::ward;
    // Column 2 of row 1 is missing: in the column tree it counts as row 1's
    // mean, (1 + 5)/2 = 3, so columns 1..3 of row 1 read 1, 3, 5.
    const Tclusterresult r = clusterrun(clusterselection({{1, m, 5}, {2, 2.5, 9}, {0, 1, 1}, {4, 4, 4}}), o, nullptr);
    ASSERT_FALSE(r.failed) << rec.lasttext();
    ASSERT_TRUE(r.root2);
    EXPECT_EQ(r.root2->nodesabove, 3);
}

TEST(ClusterRun, GroupLeavesStartFreeWhenAloneInTheirGroup) {
    const Tnodelist l = clusterleaves(clusterselection({{1}, {2}, {3}, {4}, {5}}, {1, 1, 2, 2, 3}), 0);
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0]->group, 1);
    EXPECT_EQ(l[0]->groupn, 2);
    EXPECT_EQ(l[3]->group, 2);
    EXPECT_EQ(l[4]->group, 0);
}

// Column draws from a list, then the first column; progress recorded.
Trunhooks listdraws(std::vector<int32_t> draws, std::vector<int> *progress = nullptr) {
    Trunhooks h;
    auto pos = std::make_shared<std::size_t>(0);
    auto list = std::make_shared<std::vector<int32_t>>(std::move(draws));
    h.randomindex = [pos, list](int32_t range) {
        const std::size_t k = (*pos)++;
        return k < list->size() ? (*list)[k] : static_cast<int32_t>(k % static_cast<std::size_t>(range));
    };
    if (progress) {
        h.progress = [progress](int p) {
            progress->push_back(p);
            return true;
        };
        h.clock = steppingclock();
    }
    return h;
}

void innernodes(Tnode &n, std::vector<Tnode *> &out) {
    if (n.isleaf())
        return;
    out.push_back(&n);
    innernodes(*n.left, out);
    innernodes(*n.right, out);
}

TEST(ClusterBootstrap, IdenticalColumnsGiveOneHundredAtEveryNode) {
    std::vector<std::vector<double>> x;
    for (double v : {1.0, 1.5, 4.0, 4.2, 9.0, 11.0, 30.0})
        x.push_back({v, v, v, v});
    Tmyarray a = clusterselection(x);
    for (const char *index : {"Euclidean", "Bray-Curtis", "Manhattan"})
        for (Tclusteralgorithm alg :
             {Tclusteralgorithm::pairgroup, Tclusteralgorithm::singlelinkage, Tclusteralgorithm::ward}) {
            Tclusteroptions o;
            o.index = entry(index);
            o.algorithm = alg;
            o.bootn = 20;
            Tdialogrecorder rec;
            Tclusterresult r = clusterrun(a, o, nullptr);
            ASSERT_TRUE(r.root) << rec.lasttext();
            EXPECT_EQ(clusterboot(*r.root, a, o, listdraws({3, 0, 2, 1, 1, 1, 2, 3})), 20);
            std::vector<Tnode *> nodes;
            innernodes(*r.root, nodes);
            for (Tnode *n : nodes)
                EXPECT_EQ(n->numrep, 20) << index << " " << static_cast<int>(alg);
            EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        }
}

// Progress asked by time: with a clock that moves at every reading, before
// every replicate.
TEST(ClusterBootstrap, OneReplicateGivesNoughtOrAllAndProgressIsAskedByTime) {
    Tmyarray a = clusterselection(kx);
    Tclusteroptions o;
    o.bootn = 1;
    Tclusterresult r = clusterrun(a, o, nullptr);
    ASSERT_TRUE(r.root);
    EXPECT_EQ(clusterboot(*r.root, a, o, listdraws({1, 1, 1})), 1);
    std::vector<Tnode *> nodes;
    innernodes(*r.root, nodes);
    int zeros = 0;
    for (Tnode *n : nodes) {
        EXPECT_TRUE(n->numrep == 0 || n->numrep == 1);
        zeros += n->numrep == 0;
    }
    EXPECT_GT(zeros, 0); // one column alone breaks some group
    EXPECT_EQ(r.root->numrep, 1);

    o.bootn = 250;
    std::vector<int> progress;
    EXPECT_EQ(clusterboot(*r.root, a, o, listdraws({}, &progress)), 250);
    ASSERT_EQ(progress.size(), 250u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 99); // Trunc(100 (r - 1) / 250) at r = 250
    EXPECT_EQ(r.root->numrep, 250);
}

// The similarity matrix of the run asks its hooks before each row: a stop
// is the last question and leaves no tree and no message, for the one-way
// and the two-way run.
TEST(ClusterRun, AStopInTheSimilaritiesLeavesNoTree) {
    const Tmyarray a = variedselection(12, 5);
    for (bool twoway : {false, true})
        for (int stopat : {1, 4}) {
            SCOPED_TRACE(std::to_string(twoway) + " " + std::to_string(stopat));
            Tdialogrecorder rec;
            Tclusteroptions o;
            o.twoway = twoway;
            int asked = 0;
            const Tclusterresult r = clusterrun(a, o, nullptr, stopathooks(stopat, asked));
            EXPECT_EQ(asked, stopat);
            EXPECT_FALSE(r.root);
            EXPECT_FALSE(r.root2);
            EXPECT_TRUE(r.failed);
            EXPECT_EQ(rec.lasttext(), "");
        }
    // The column tree's matrix asks too: a stop after the row tree's 12 rows.
    Tclusteroptions o;
    o.twoway = true;
    int asked = 0;
    const Tclusterresult r = clusterrun(a, o, nullptr, stopathooks(14, asked));
    EXPECT_EQ(asked, 14);
    EXPECT_FALSE(r.root);
}

// The tree's merging asks too, after the 12 rows of the similarities: a
// stop at the run's last question, one of the merging's, leaves no tree and
// no message, for every algorithm.
TEST(ClusterRun, AStopInTheMergingLeavesNoTree) {
    const Tmyarray a = variedselection(12, 5);
    for (const Tclusteralgorithm algorithm :
         {Tclusteralgorithm::pairgroup, Tclusteralgorithm::singlelinkage, Tclusteralgorithm::ward}) {
        SCOPED_TRACE(static_cast<int>(algorithm));
        Tclusteroptions o;
        o.algorithm = algorithm;
        int asks = 0;
        ASSERT_TRUE(clusterrun(a, o, nullptr, stopathooks(1000, asks)).root);
        EXPECT_GT(asks, algorithm == Tclusteralgorithm::ward ? 1 : 13);
        Tdialogrecorder rec;
        int asked = 0;
        const Tclusterresult r = clusterrun(a, o, nullptr, stopathooks(asks, asked));
        EXPECT_EQ(asked, asks);
        EXPECT_FALSE(r.root);
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(rec.lasttext(), "");
    }
}

// A replicate's matrix of 100 rows and 250 columns hears the stop within
// it: the first question is the bootstrap's before replicate 1, the second
// the matrix's first row; the replicate stopped there is not counted.
TEST(ClusterBootstrap, AStopInAReplicatesSimilaritiesIsHeardThere) {
    const Tmyarray a = variedselection(100, 250);
    Tclusteroptions o;
    Tclusterresult r = clusterrun(a, o, nullptr);
    ASSERT_TRUE(r.root);
    o.bootn = 10;
    const Tonecore onecore;
    for (int stopat : {2, 5}) {
        SCOPED_TRACE(stopat);
        int asked = 0;
        EXPECT_EQ(clusterboot(*r.root, a, o, stopathooks(stopat, asked)), 0);
        EXPECT_EQ(asked, stopat);
    }
}

TEST(ClusterBootstrap, AFailedReplicateEndsTheRunWithTheCountsOfTheCompletedOnes) {
    // Column 2 is missing in every row but one: a replicate of column 2 alone
    // leaves pairs of rows without a common value.
    const double m = MISSING;
    Tmyarray a = clusterselection({{1, 5}, {2, m}, {4, m}, {8, m}});
    Tclusteroptions o;
    o.bootn = 10;
    Tdialogrecorder rec;
    Tclusterresult r = clusterrun(a, o, nullptr);
    ASSERT_TRUE(r.root) << rec.lasttext();
    rec.clear();
    const int32_t done = clusterboot(*r.root, a, o, listdraws({0, 1, 0, 0, 1, 1}));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Matrix contains pairs of rows with no common known values"});
    EXPECT_EQ(done, 2);
    EXPECT_EQ(r.root->numrep, 2);
}

} // namespace
