// Parsimony: the character data prepared from a selection, tree lengths
// under unordered and ordered characters against phangorn, and the searches
// (exhaustive, branch and bound, heuristic) with the trees they keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "multivariate/parsimony.h"
#include "parsimonyfixture.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"

namespace {

using namespace parsfixture;

// Runs one search with the exact searches in mind: no reorderings or seed are set here, so those
// keep the defaults of Tparssettings. A bremer of 0 keeps the shortest trees alone, while a
// positive value is the greatest length still kept. The empty default hooks give no progress
// question and no cancelling of the test's own.
Tparsresult search(const Tparsdata &d, Tparsalgo algo, bool ordered = false, int bremer = 0, int threads = 1,
                   const Trunhooks &hooks = {}) {
    Tparssettings s;
    s.algo = algo;
    s.ordered = ordered;
    s.bremer = bremer;
    s.threads = threads;
    return parsimonysearch(d, s, hooks);
}

// ---- Preparation --------------------------------------------------------

struct Tprepcase {
    const char *what;
    Rows rows;
    // Nred counts the characters that stay in the search. Nsingletons counts dropped characters
    // that cost one unordered step each, and Nsingletons_wagner is the sum of their state
    // distances: entries 1, 1, 1, 4 add 1 to the former and 4 - 1 = 3 to the latter.
    int Nred, Nsingletons, Nsingletons_wagner;
    std::vector<int> pertaxon; // Nsingletons_pertaxon[1..M]; empty: not checked
};

// Each case has four taxa, on which the loops to 4 and the index into Nabsent below depend; a case
// with another number of rows would need them changed.
TEST(ParsimonyData, PreparationCases) {
    const Tprepcase cases[] = {
        {"a constant character is dropped and adds nothing",
         {{3, 0}, {3, 0}, {3, 1}, {3, 1}}, 1, 0, 0, {0, 0, 0, 0}},
        {"one deviating taxon: a singleton of distance 3",
         {{1, 0}, {1, 0}, {1, 1}, {4, 1}}, 1, 1, 3, {0, 0, 0, 1}},
        // Its owner, taxon 1 or 3, follows the sort's order of the tied counts.
        {"two entries in different states are a singleton",
         {{2}, {M}, {5}, {M}}, 0, 1, 3, {}},
        {"two deviating taxa keep the character, each state once",
         {{0}, {0}, {1}, {2}}, 1, 0, 0, {0, 0, 0, 0}},
        {"fewer than two entries: dropped",
         {{M}, {7}, {M}, {M}}, 0, 0, 0, {0, 0, 0, 0}},
        {"2.7 is state 2 and -0.5 state 0",
         {{2.7, 0}, {2, 0}, {-0.5, 1}, {0, 1}}, 2, 0, 0, {0, 0, 0, 0}},
        {"31 is a state",
         {{31}, {31}, {0}, {0}}, 1, 0, 0, {0, 0, 0, 0}},
    };
    for (const Tprepcase &c : cases) {
        Trecordingdialogs rec;
        // The recorder lives for one pass of the loop, so it has to be detached before the pass
        // ends, or the dialogs would be left pointing at a destroyed object.
        setdialogs(&rec);
        const Tparsdata d = prepared(c.rows);
        setdialogs(nullptr);
        EXPECT_TRUE(rec.shown().empty()) << c.what;
        EXPECT_EQ(d.Nred, c.Nred) << c.what;
        EXPECT_EQ(d.Nsingletons, c.Nsingletons) << c.what;
        EXPECT_EQ(d.Nsingletons_wagner, c.Nsingletons_wagner) << c.what;
        // The counts per taxon have to add up to the number of singletons, which shows that a
        // singleton is charged to one taxon and not to several. This holds even for the case whose
        // owner is left open.
        int owned = 0;
        for (int i = 1; i <= 4; ++i)
            owned += d.Nsingletons_pertaxon[static_cast<std::size_t>(i)];
        EXPECT_EQ(owned, c.Nsingletons) << c.what;
        for (int i = 1; i <= 4 && !c.pertaxon.empty(); ++i)
            EXPECT_EQ(d.Nsingletons_pertaxon[static_cast<std::size_t>(i)], c.pertaxon[static_cast<std::size_t>(i) - 1]) << c.what;
        // After the last of the four taxa has been added, no state can still be waiting to appear.
        EXPECT_EQ(d.Nabsent[4], 0) << c.what;
    }
    // 2.7 and 2 are one state, -0.5 and 0 another: a kept character of two states.
    const Tparsdata t = prepared({{2.7, 0}, {2, 0}, {-0.5, 1}, {0, 1}});
    // redarr is indexed by taxon and then character, both from 1. Cell values are cut towards
    // zero, not rounded: 2.7 becomes 2 and -0.5 becomes 0.
    EXPECT_EQ(t.redarr[1][1], 2);
    EXPECT_EQ(t.redarr[3][1], 0);
    // One bit per state: states 0 and 2 give binary 101. States up to 31 just fit the 32 bits,
    // hence the range that the preparation enforces.
    EXPECT_EQ(t.allstates[1], (1u << 0) | (1u << 2));
}

TEST(ParsimonyData, StatesOutsideZeroTo31AreRefused) {
    // -1 and 32 lie directly outside the range, whereas -0.5 above is still accepted because it is
    // cut to 0. The other two do not fit a 32-bit integer, so they must be refused before any
    // conversion to one.
    for (double bad : {-1.0, 32.0, 1e12, -3e9}) {
        Trecordingdialogs rec;
        setdialogs(&rec);
        Tparsdata d;
        // A marker value, to show below that the output record is not touched when the preparation
        // fails.
        d.M = 99;
        EXPECT_FALSE(prepareparsdata(matrixof({{0}, {1}, {bad}, {0}}), 4, 1, d)) << bad;
        setdialogs(nullptr);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Character states must be in the range 0-31"});
        EXPECT_EQ(d.M, 99) << "a refused selection leaves the record as it was";
    }
}

TEST(ParsimonyData, AbsentStatesCountDownToZero) {
    // Character 1 has states 0, 1, 2; character 2 states 0 and 3 (one missing).
    const Tparsdata d = prepared({{0, 0}, {0, M}, {1, 3}, {1, 0}, {2, 3}});
    ASSERT_EQ(d.Nred, 2);
    // Entry i is the number of states, summed over the characters, that the first i taxa have not
    // shown yet. Taxon 1 shows 0 and 0, leaving 1 and 2 of character 1 and 3 of character 2, so 3.
    // Taxon 2 brings nothing new. Taxon 3 brings 1 and 3, leaving one; taxon 5 brings the last.
    // Entry 0 is not a taxon.
    EXPECT_EQ(d.Nabsent, (std::vector<int32_t>{0, 3, 3, 1, 1, 0}));
}

TEST(ParsimonyData, JoiningTwoNodes) {
    int32_t steps = 0;
    // Ordered states are joined as intervals. Disjoint ones give the gap between them and cost its
    // width, here 4 - 1 = 3; overlapping ones give their intersection at no cost, as 2..5 with
    // 4..9 gives 4..5.
    EXPECT_EQ(wagnerjoin({1, 1}, {4, 4}, steps), (Tinterval{1, 4}));
    EXPECT_EQ(steps, 3);
    // Both joins add to steps instead of setting it, so it is cleared here once and then runs on:
    // the missing entries have to leave it at 0 for the last join to end at 1.
    steps = 0;
    EXPECT_EQ(wagnerjoin({2, 5}, {4, 9}, steps), (Tinterval{4, 5}));
    EXPECT_EQ(steps, 0);
    // A missing entry is the widest interval, or the set with all bits on, so intersecting it with
    // anything returns the other side unchanged and no separate branch is needed.
    EXPECT_EQ(wagnerjoin({0, 255}, {7, 7}, steps), (Tinterval{7, 7})) << "a missing entry";
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(fitchjoin(0xFFFFFFFFu, 1u << 30, steps), 1u << 30) << "a missing entry";
    // Unordered states that share no bit give the union and exactly one step, however far apart
    // they are: 17 and 2 cost 1, not 15.
    EXPECT_EQ(fitchjoin(1u << 17, 1u << 2, steps), (1u << 17) | (1u << 2));
    EXPECT_EQ(steps, 1);
}

// Dropped characters add their count to every tree, whatever the search.
TEST(ParsimonyData, SingletonsAddToEveryTree) {
    // Taxon 4 alone deviates in both characters, by 4 - 1 = 3 and 2 - 0 = 2. Nothing is left to
    // search on, so a tree's length is purely the dropped characters' share: 2 unordered, 5
    // ordered.
    const Tparsdata d = prepared({{1, 0}, {1, 0}, {1, 0}, {4, 2}, {1, 0}});
    ASSERT_EQ(d.Nred, 0);
    for (bool ordered : {false, true}) {
        const Tparsresult r = search(d, Tparsalgo::exhaustive, ordered);
        const double want = ordered ? 3 + 2 : 2;
        // lengthcounts is indexed by tree length, so its size is the greatest length plus one.
        // With equal lengths throughout, the last entry holds all 1 * 3 * 5 = 15 trees of five
        // taxa.
        ASSERT_EQ(r.lengthcounts.size(), static_cast<std::size_t>(want) + 1);
        EXPECT_EQ(r.lengthcounts.back(), 15);
        EXPECT_EQ(r.shortest, want);
        EXPECT_EQ(r.numshortest, 15);
    }
}

// ---- Lengths against phangorn -----------------------------------------------

struct Tlengthcase {
    int n, m;
    Rows X;
    std::vector<const char *> trees;
    // Entry k of both lists belongs to trees[k], so the three vectors must stay equally long.
    std::vector<int> fitch, wagner;
};
struct Tallcase {
    int n, m;
    bool ordered;
    Rows X;
    // Parallel lists in ascending order of length: lengths[0] is used as the shortest length and
    // counts[0] as the number of shortest trees. Lengths that no tree has may be absent, so
    // neighbours can differ by more than 1.
    std::vector<int> lengths, counts; // table(parsimony(allTrees(n), dat))
    std::vector<const char *> shortest;
};

#include "parsimony_reference.inc"

TEST(ParsimonyLength, MatchesPhangornOnRandomTrees) {
    for (const Tlengthcase &c : lengthcases) {
        // One preparation serves both measures, since it stores the dropped characters' share for
        // unordered and ordered steps side by side; the choice is made only when a tree is
        // measured.
        const Tparsdata d = prepared(c.X);
        for (std::size_t k = 0; k < c.trees.size(); ++k) {
            const Tkepttree t = treeof(c.trees[k]);
            EXPECT_EQ(parstreelength(d, t, false), c.fitch[k]) << c.trees[k];
            EXPECT_EQ(parstreelength(d, t, true), c.wagner[k]) << c.trees[k];
        }
    }
}

// ---- Exact searches --------------------------------------------------------

TEST(ParsimonyExact, AllTreesCountedAndShortestKeptAsPhangorn) {
    for (const Tallcase &c : allcases) {
        SCOPED_TRACE(std::to_string(c.n) + " taxa" + (c.ordered ? ", ordered" : ""));
        const Tparsdata d = prepared(c.X);
        const Tparsresult ex = search(d, Tparsalgo::exhaustive, c.ordered);
        EXPECT_EQ(ex.err, 0);
        // The number of unrooted trees is 1 * 3 * 5 * ... * (2n - 5), for example 10,395 for 8
        // taxa, and an exhaustive search has to evaluate each of them.
        EXPECT_EQ(ex.numtrees, static_cast<int64_t>(parsnumtrees(c.n)));
        double sum = 0;
        for (std::size_t k = 0; k < c.lengths.size(); ++k) {
            // Fatal on purpose, because the next line indexes with this length and would otherwise
            // read past the end.
            ASSERT_LT(static_cast<std::size_t>(c.lengths[k]), ex.lengthcounts.size());
            EXPECT_EQ(ex.lengthcounts[static_cast<std::size_t>(c.lengths[k])], c.counts[k]) << "length " << c.lengths[k];
            sum += c.counts[k];
        }
        // Checks the reference itself: if its counts did not add up to the number of trees, a
        // length would be missing from the comparison above and go unnoticed.
        EXPECT_EQ(sum, parsnumtrees(c.n));
        EXPECT_EQ(ex.shortest, c.lengths[0]);

        // Trees are compared by their groups of taxa, held in a set, so neither the order of the
        // lists nor the way a tree is written matters. A set also hides repeats, which is why the
        // size of the forest is checked separately.
        std::set<std::vector<Ttaxonset>> want;
        for (const char *t : c.shortest)
            want.insert(treegroups(treeof(t)));
        EXPECT_EQ(topologies(ex.forest), want);
        EXPECT_EQ(ex.forest.size(), c.shortest.size()) << "each shortest tree once";
        for (const Tkepttree &t : ex.forest)
            EXPECT_EQ(parstreelength(d, t, c.ordered), ex.shortest);

        // Branch and bound must find the same trees, but it skips parts of the tree space, so it
        // cannot give a distribution of lengths and leaves lengthcounts empty. Fewer evaluations
        // are demanded for 8 taxa alone.
        const Tparsresult bb = search(d, Tparsalgo::branchbound, c.ordered);
        EXPECT_EQ(bb.shortest, ex.shortest);
        EXPECT_EQ(topologies(bb.forest), want);
        EXPECT_TRUE(bb.lengthcounts.empty());
        if (c.n == 8) {
            EXPECT_LT(bb.numtrees, ex.numtrees);
        }

        // A parallel split keeps the serial order's trees and counts.
        const Tparsresult par = search(d, Tparsalgo::exhaustive, c.ordered, 0, 3);
        EXPECT_EQ(par.numtrees, ex.numtrees);
        EXPECT_EQ(par.lengthcounts, ex.lengthcounts);
        ASSERT_EQ(par.forest.size(), ex.forest.size());
        for (std::size_t k = 0; k < ex.forest.size(); ++k)
            EXPECT_EQ(newicktext(par.forest[k]), newicktext(ex.forest[k]));

        // "Longest tree kept" one above the shortest: every tree up to it.
        const int upto = c.lengths[0] + 1;
        // The second length counts only if it is exactly one above the shortest. With lengths 10
        // and 12, nothing is added for a limit of 11. The comparison also needs this number to
        // stay within the 10,000 trees that a forest can hold.
        const int within = c.counts[0] + (c.lengths.size() > 1 && c.lengths[1] == upto ? c.counts[1] : 0);
        for (Tparsalgo a : {Tparsalgo::exhaustive, Tparsalgo::branchbound}) {
            const Tparsresult b = search(d, a, c.ordered, upto);
            EXPECT_EQ(b.numshortest, within);
            EXPECT_EQ(static_cast<int>(b.forest.size()), within);
            // A higher limit widens what is kept but must not change the shortest length that is
            // reported.
            EXPECT_EQ(b.shortest, c.lengths[0]);
        }
        // Below the shortest length nothing is kept.
        const Tparsresult none = search(d, Tparsalgo::exhaustive, c.ordered, c.lengths[0] - 1 > 0 ? c.lengths[0] - 1 : 0);
        // With a shortest length of 1 the limit would come down to 0, which means "shortest trees"
        // and not "none", so that case has no empty result to check. An empty forest is reported
        // with err 1.
        if (c.lengths[0] > 1) {
            EXPECT_EQ(none.numshortest, 0);
            EXPECT_EQ(none.err, 1);
        }
    }
}

TEST(ParsimonyExact, FourTaxaThreeTreesAndTheStoredForm) {
    const Tparsdata d = prepared({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    const Tparsresult r = search(d, Tparsalgo::exhaustive);
    EXPECT_EQ(r.numtrees, 3);
    // Character 1 joins (1,2)|(3,4), character 2 (1,3)|(2,4).
    ASSERT_EQ(r.forest.size(), 2u);
    // Each character takes one step on its own tree and two on the others: 1 + 2 = 3, 2 + 1 = 3
    // and, for (1,4)|(2,3), 2 + 2 = 4. That gives two trees at index 3 and one at index 4.
    EXPECT_EQ(r.shortest, 3);
    EXPECT_EQ(r.lengthcounts, (std::vector<double>{0, 0, 0, 2, 1}));
    for (const Tkepttree &t : r.forest) {
        // Four leaves and three inner nodes, the root among them. Node 0 is the root, a taxon of 0
        // marks an inner node, and left is an index into nodes; the root's left child is taxon 1,
        // so the text begins with it.
        ASSERT_EQ(t.nodes.size(), 7u);
        EXPECT_EQ(t.nodes[0].taxon, 0);
        EXPECT_EQ(t.nodes[static_cast<std::size_t>(t.nodes[0].left)].taxon, 1);
        EXPECT_EQ(newicktext(t).substr(0, 3), "(1,");
    }
    // Taxon 4 on the edge of taxon 1 gives the longer tree; then on the
    // edges of taxa 2 and 3.
    EXPECT_EQ(newicktext(r.forest[0]), "(1,((2,4),3))");
    // (2,4) is the split of character 2 and (3,4) that of character 1: the forest follows the
    // order of insertion, not that of the characters.
    EXPECT_EQ(newicktext(r.forest[1]), "(1,(2,(3,4)))");
}

TEST(ParsimonyExact, TheFirst10000OfMoreShortestTreesAreKept) {
    // No informative character: all 135,135 trees of 9 taxa are shortest.
    const Tparsdata d = prepared({{0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {1}});
    // Taxon 9 alone deviates, so the character is dropped and each tree has length 1. The limit
    // applies to what is stored: numtrees goes on to the full 135,135 while numshortest stops at
    // 10,000.
    const Tparsresult serial = search(d, Tparsalgo::exhaustive);
    EXPECT_EQ(serial.numtrees, 135135);
    EXPECT_EQ(serial.numshortest, 10000);
    EXPECT_EQ(serial.shortest, 1);
    const Tparsresult par = search(d, Tparsalgo::exhaustive, false, 0, 3);
    // The threads must end up with the first 10,000 trees of the serial order, not with whichever
    // were found first. The size is asserted because the indices below reach 9999.
    ASSERT_EQ(par.numshortest, 10000);
    for (int k : {0, 1, 4999, 9999})
        EXPECT_EQ(newicktext(par.forest[static_cast<std::size_t>(k)]), newicktext(serial.forest[static_cast<std::size_t>(k)]));
    EXPECT_EQ(topologies(serial.forest).size(), 10000u);
}

TEST(ParsimonyExact, TaxonLimitsRefuseTheSearch) {
    const struct {
        Tparsalgo algo;
        int taxa;
        const char *message;
    } cases[] = {
        {Tparsalgo::exhaustive, 13, "Can not do exhaustive search for more than 12< taxa"},
        {Tparsalgo::branchbound, 18, "Can not do branch&bound search for more than 17 taxa"},
    };
    // The taxon numbers are one above each limit, so a limit moved up by one would let the search
    // start. A refusal comes before any tree is evaluated, hence numtrees 0.
    for (const auto &c : cases) {
        Rows rows;
        for (int i = 0; i < c.taxa; ++i)
            rows.push_back({static_cast<double>(i % 3), static_cast<double>(i % 2)});
        const Tparsdata d = prepared(rows);
        Trecordingdialogs rec;
        setdialogs(&rec);
        const Tparsresult r = search(d, c.algo);
        setdialogs(nullptr);
        EXPECT_EQ(r.err, 1);
        EXPECT_EQ(r.numtrees, 0);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
}

TEST(ParsimonyExact, CancelledByTheRunHooks) {
    const Tparsdata d = prepared(allcases[3].X);
    Trunhooks hooks;
    int calls = 0;
    // Returning false asks the search to stop; this hook agrees once and refuses the second time.
    // The 10,395 trees of this case are just more than the 10,000 between two questions, so the
    // second question comes before the end even if no time has passed.
    hooks.progress = [&](int) { return ++calls < 2; };
    const Tparsresult r = search(d, Tparsalgo::exhaustive, false, 0, 1, hooks);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.err, 1);
    EXPECT_LT(r.numtrees, 10395);
}

// The searches ask their hooks by time as well as every 10,000 trees (one
// evaluation of a large tree takes long): with a clock that has always
// moved on by a second, a stop given at the second question ends the search
// near the 64th tree, where the clock is read again, not at the 10,001st.
TEST(ParsimonyExact, AStopIsHeardByTime) {
    // All 135,135 trees of 9 taxa tie: neither search ends early of itself.
    const Tparsdata d = prepared({{0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {1}});
    for (const Tparsalgo algo : {Tparsalgo::exhaustive, Tparsalgo::branchbound}) {
        SCOPED_TRACE(algo == Tparsalgo::exhaustive ? "exhaustive" : "branch and bound");
        Trunhooks hooks;
        double t = 0;
        // Each reading is a second later than the one before, so the result does not depend on the
        // speed of the machine.
        hooks.clock = [&t] { return t += 1.0; };
        int calls = 0;
        hooks.progress = [&](int) { return ++calls < 2; };
        const Tparsresult r = search(d, algo, false, 0, 1, hooks);
        EXPECT_TRUE(r.cancelled);
        // Exactly two: after the refusal the search must not ask again.
        EXPECT_EQ(calls, 2);
        // The lower bound shows that the clock is not read for each tree, since with this clock
        // that would stop the search almost at once. The upper bound leaves some room for where in
        // the loop the stop takes effect.
        EXPECT_GE(r.numtrees, 64);
        EXPECT_LT(r.numtrees, 100);
    }
}

// ---- Heuristic search ------------------------------------------------------

// Characters from the groups of a fixed tree of n taxa (each group's members
// in state 1), and a few noisy ones.
Rows structured(int n, uint32_t seed) {
    Rows rows(static_cast<std::size_t>(n));
    Trtlstream stream{seed};
    auto draw = [&](int range) { return stream.draw(range); };
    // A random tree's groups: join random pairs of clusters.
    std::vector<std::vector<int>> clusters;
    for (int i = 0; i < n; ++i)
        clusters.push_back({i});
    std::vector<std::vector<int>> groups;
    // Stops at two clusters because joining those would give a group of all taxa, a character
    // without information. That makes n - 2 groups and, with two characters for each, 2(n - 2)
    // characters: 16 for 10 taxa.
    while (clusters.size() > 2) {
        const int a = draw(static_cast<int>(clusters.size()));
        auto ca = clusters[static_cast<std::size_t>(a)];
        // The first cluster is removed before the second is drawn, so a cluster cannot be joined
        // to itself, and the range of the second draw has to be the reduced size.
        clusters.erase(clusters.begin() + a);
        const int b = draw(static_cast<int>(clusters.size()));
        clusters[static_cast<std::size_t>(b)].insert(clusters[static_cast<std::size_t>(b)].end(), ca.begin(), ca.end());
        groups.push_back(clusters[static_cast<std::size_t>(b)]);
    }
    for (const auto &g : groups)
        for (int rep = 0; rep < 2; ++rep)
            for (int i = 0; i < n; ++i) {
                double v = std::find(g.begin(), g.end(), i) != g.end() ? 1 : 0;
                // Drawn for each cell whatever its state, so about one cell in ten becomes 2, in
                // members and non-members alike. The order of the draws fixes the data for a seed;
                // changing the loops changes the data.
                if (draw(10) == 0)
                    v = 2; // homoplasy
                rows[static_cast<std::size_t>(i)].push_back(v);
            }
    return rows;
}

// Counterpart of search for the random searches: the hooks from seeded supply the draws, and each
// call starts them afresh, so equal arguments must repeat a run.
Tparsresult heuristic(const Tparsdata &d, Tparsalgo algo, int reorderings, uint32_t seed, bool ordered = false) {
    Tparssettings s;
    s.algo = algo;
    s.ordered = ordered;
    s.reorderings = reorderings;
    return parsimonysearch(d, s, seeded(seed));
}

TEST(ParsimonyHeuristic, SameSeedSameTreesInOrderAndNoTopologyTwice) {
    const Tparsdata d = prepared(allcases[3].X);
    for (Tparsalgo a : {Tparsalgo::nni, Tparsalgo::spr}) {
        const Tparsresult r1 = heuristic(d, a, 9, 123), r2 = heuristic(d, a, 9, 123);
        ASSERT_GT(r1.numshortest, 0);
        ASSERT_EQ(r1.forest.size(), r2.forest.size());
        for (std::size_t k = 0; k < r1.forest.size(); ++k)
            EXPECT_EQ(newicktext(r1.forest[k]), newicktext(r2.forest[k]));
        EXPECT_EQ(r1.numtrees, r2.numtrees);
        // Different rearrangements lead to the same tree again and again, so the search has to
        // recognise a topology that it already holds.
        EXPECT_EQ(topologies(r1.forest).size(), r1.forest.size()) << "a topology kept twice";
        for (const Tkepttree &t : r1.forest)
            EXPECT_EQ(parstreelength(d, t, false), r1.shortest);
    }
}

// Every rearranged tree is offered with the length kept from the cached
// node states; a "longest tree kept" above them all keeps them, so each can
// be measured afresh.
TEST(ParsimonyHeuristic, OfferedLengthsAreTheTreesOwn) {
    const Tparsdata d = prepared(lengthcases[2].X);
    for (Tparsalgo a : {Tparsalgo::nni, Tparsalgo::spr, Tparsalgo::tbr})
        for (bool ordered : {false, true}) {
            Tparssettings s;
            s.algo = a;
            s.ordered = ordered;
            s.bremer = 100000;
            s.reorderings = 2;
            const Tparsresult r = parsimonysearch(d, s, seeded(3));
            // Guards against an empty proof: the addition sequences alone would leave few trees,
            // and the loop below is meant to measure rearranged ones.
            ASSERT_GT(r.forest.size(), 50u);
            for (const Tkepttree &t : r.forest)
                ASSERT_EQ(t.length, parstreelength(d, t, ordered)) << newicktext(t);
            EXPECT_EQ(topologies(r.forest).size(), r.forest.size());
        }
}

TEST(ParsimonyHeuristic, NoReorderingsIsOneSequenceInDataOrder) {
    const Tparsdata d = prepared(allcases[3].X);
    // The draws (taken only after the sequence) cannot change its trees.
    const Tparsresult a = heuristic(d, Tparsalgo::spr, 0, 1), b = heuristic(d, Tparsalgo::spr, 0, 987654);
    ASSERT_EQ(a.forest.size(), b.forest.size());
    for (std::size_t k = 0; k < a.forest.size(); ++k)
        EXPECT_EQ(newicktext(a.forest[k]), newicktext(b.forest[k]));
    EXPECT_EQ(a.numtrees, b.numtrees);
    // One addition sequence of 8 taxa: 1 + (3+1) + (5+1) + ... + (11+1) evaluations, then
    // the rearrangements.
    EXPECT_GT(a.numtrees, 1 + 4 + 6 + 8 + 10 + 12);
    // Nine reorderings come on top of the sequence in data order, ten in all. The factor is 5 and
    // not 10 because the number of rearrangements differs from one start to another.
    const Tparsresult ten = heuristic(d, Tparsalgo::spr, 9, 1);
    EXPECT_GT(ten.numtrees, 5 * a.numtrees);
}

TEST(ParsimonyHeuristic, NniOnFourTaxaOffersTheTwoOtherTrees) {
    // Every tree is equally short, so every tree offered is kept.
    const Tparsdata d = prepared({{0}, {0}, {0}, {1}});
    // The single character is a dropped singleton, so the three trees tie at length 1. Four taxa
    // have one inner branch, and interchanging across it gives precisely the two trees that the
    // addition did not choose.
    const Tparsresult r = heuristic(d, Tparsalgo::nni, 0, 5);
    EXPECT_EQ(r.numshortest, 3);
    EXPECT_EQ(topologies(r.forest).size(), 3u);
    // One sequence: 1 + 3 + 1 evaluations of the addition, 2 interchanges.
    EXPECT_EQ(r.numtrees, 7);
}

TEST(ParsimonyHeuristic, SprAndTbrKeepTheSameTreesAndReachTheOptimum) {
    for (int n : {10, 11, 12}) {
        const Tparsdata d = prepared(structured(n, static_cast<uint32_t>(n)));
        const Tparsresult exact = search(d, Tparsalgo::branchbound);
        const Tparsresult spr = heuristic(d, Tparsalgo::spr, 9, 42);
        const Tparsresult tbr = heuristic(d, Tparsalgo::tbr, 9, 42);
        EXPECT_EQ(spr.shortest, exact.shortest) << n << " taxa";
        // SPR and TBR are compared tree by tree, so with the same seed both must offer their trees
        // in an order that keeps the same ones in the same places.
        ASSERT_EQ(spr.forest.size(), tbr.forest.size());
        for (std::size_t k = 0; k < spr.forest.size(); ++k)
            EXPECT_EQ(newicktext(spr.forest[k]), newicktext(tbr.forest[k]));
        // Every shortest tree found is one of the exact search's.
        const auto all = topologies(exact.forest);
        // Only membership is asked for: a heuristic search may miss some of the shortest trees,
        // but one it keeps must be among those of the exact search.
        for (const Tkepttree &t : spr.forest)
            EXPECT_TRUE(all.count(treegroups(t))) << newicktext(t);
        if (n == 10) {
            const Tparsresult o = heuristic(d, Tparsalgo::spr, 3, 7, true);
            EXPECT_EQ(o.shortest, search(d, Tparsalgo::branchbound, true).shortest);
        }
    }
}

} // namespace
