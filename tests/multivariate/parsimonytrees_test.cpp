// What the parsimony window shows of its kept trees: node states, branch
// lengths and indices (against phangorn), the consensus (against ape), the
// bootstrap's resampling and counting, the graphs' objects and the Nexus
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "graph/graphUnit.h"
#include "multivariate/parsimonyplot.h"
#include "multivariate/parsimonytrees.h"
#include "parsimonyfixture.h"

namespace {

using namespace parsfixture;
// One reference case: the same tree is viewed once, and its indices for the whole matrix and for
// each character are compared with these values. A NaN here means the index is expected to be
// undefined, not that it is unknown.
struct Tindexcase {
    int n, m;
    Rows rows;
    const char *tree;
    double ci, ri;
    // Entry r - 1 belongs to the matrix's own column r, counted before any character is dropped.
    // Dropped columns therefore need a place here too, although the test skips them.
    std::vector<double> cisite, risite;
};
// The expected groups must be in text order, because they are compared with the sorted output of
// consensusgroups: "2 3", then "2 3 4 5", then "4 5", while "10 11" would come before "2 3".
struct Tconsensuscase {
    int n;
    std::vector<std::string> trees;
    std::vector<std::string> strict, majority;
};
#include "parsimonytrees_reference.inc"

// NaN needs a branch of its own: it compares unequal to everything, itself included, so
// EXPECT_NEAR would fail even where both sides are rightly undefined.
void expectindex(double ours, double ref, const std::string &what) {
    if (std::isnan(ref))
        EXPECT_TRUE(std::isnan(ours)) << what << " = " << ours;
    else
        EXPECT_NEAR(ours, ref, 1e-9) << what;
}

// Taxa are visited in rising order, so equal sets give the same text however they were built. An
// empty set gives an empty string.
std::string settext(const Ttaxonset &s) {
    std::string t;
    for (int i = 1; i <= parsmaxtaxa; ++i)
        if (s.contains(i))
            t += (t.empty() ? "" : " ") + std::to_string(i);
    return t;
}

// The groups of a consensus (its inner nodes but the root), as "2 3 4".
std::vector<std::string> consensusgroups(const std::vector<Tconsnode> &c) {
    std::vector<std::string> g;
    // Counting starts at 1 because node 0 is the root. A group removed by the consensus rule stays
    // in the vector with its dropped flag set, so it has to be filtered out here, as do the
    // leaves, which have no children.
    for (std::size_t p = 1; p < c.size(); ++p)
        if (!c[p].dropped && !c[p].children.empty())
            g.push_back(settext(c[p].taxa));
    std::sort(g.begin(), g.end());
    return g;
}

// Each text must have taxon 1 as a child of the root; treeof checks this and reports a failure
// with the text.
std::vector<Tkepttree> forestof(const std::vector<std::string> &newicks) {
    std::vector<Tkepttree> f;
    for (const std::string &s : newicks)
        f.push_back(treeof(s));
    return f;
}

int32_t sum(const std::vector<int32_t> &v) { return std::accumulate(v.begin(), v.end(), 0); }

// ---- Tree view and indices ------------------------------------------------

TEST(ParsimonyView, IndicesAgainstPhangorn) {
    for (const Tindexcase &c : indexcases) {
        const Tparsdata d = prepared(c.rows);
        const Tkepttree t = treeof(c.tree);
        const Tparstreeview v = parstreeview(d, t, false);
        expectindex(v.ensembleCI, c.ci, std::string("ensemble CI ") + c.tree);
        expectindex(v.ensembleRI, c.ri, std::string("ensemble RI ") + c.tree);
        for (int r = 1; r <= c.m; ++r) {
            // fulltored leads from the matrix's column number to the number among the kept
            // characters. It is negative where the character was dropped.
            const int k = d.fulltored[r];
            if (k < 0)
                continue; // dropped: "1" and "1", below
            const Tparsindex x = parscharindex(d, v, k, false);
            expectindex(x.ci, c.cisite[static_cast<std::size_t>(r) - 1], "CI of " + std::to_string(r) + " " + c.tree);
            // Where every deviating taxon has a state of its own (g = m) the
            // retention index is 0/0; the window shows 1 there, as the tree
            // then needs every one of its g changes.
            const double ri = c.risite[static_cast<std::size_t>(r) - 1];
            expectindex(x.ri, std::isnan(ri) ? 1.0 : ri, "RI of " + std::to_string(r) + " " + c.tree);
        }
        // The changes on the branches make up the tree's length, under
        // either kind of character; taxon 1 hangs from the root unchanged.
        EXPECT_EQ(sum(v.branchlength), v.length) << c.tree;
        EXPECT_EQ(v.branchlength[static_cast<std::size_t>(t.nodes[0].left)], 0) << c.tree;
        // The same tree is viewed again with ordered characters. Its length is also checked
        // against parstreelength, so the view and the length function must agree, and the ensemble
        // retention index must be undefined in this mode.
        const Tparstreeview w = parstreeview(d, t, true);
        EXPECT_EQ(sum(w.branchlength), w.length) << c.tree;
        EXPECT_EQ(w.length, parstreelength(d, t, true));
        EXPECT_TRUE(std::isnan(w.ensembleRI));
    }
}

// Missing entries: phangorn counts the most steps a character could need
// over its known entries only (gen_parsimony_missing_reference.R: length 14,
// CI 8/14, RI 0.538461538462 = (21 - 14) / (21 - 8), sitewise RI 1, 0.5, 1,
// 1, 0, 0). Counting a missing entry as a step gave 28 for the most steps
// and an RI of 0.7.
TEST(ParsimonyView, RetentionIndexOverKnownEntriesAsPhangorn) {
    // The most steps for a column are its known entries less those of its commonest state. Column
    // 3 has 7 known entries, three of them 0, so 7 - 3 = 4; over the six columns this gives 3 + 3
    // + 4 + 4 + 3 + 4 = 21. The fewest steps are the number of states less one: 1 + 1 + 2 + 2 + 1
    // + 1 = 8.
    const Tparsdata d = prepared({{0, 0, 0, 0, 0, 1},
                                  {0, M, 1, 0, 1, 1},
                                  {0, 0, 1, M, 1, 0},
                                  {1, 1, M, 1, 0, 0},
                                  {1, 1, 0, 1, M, 1},
                                  {M, 1, 0, 2, 1, 0},
                                  {1, M, 2, 2, 1, 1},
                                  {1, 0, 2, M, 0, 0}});
    // All six columns must be kept: the loop below looks up each of them through fulltored and
    // compares it with its own reference value.
    ASSERT_EQ(d.Nred, 6);
    const Tparstreeview v = parstreeview(d, treeof("(1,((2,3),((4,5),(6,(7,8)))))"), false);
    EXPECT_EQ(v.length, 14);
    expectindex(v.ensembleCI, 0.571428571429, "ensemble CI");
    EXPECT_NEAR(v.ensembleRI, 0.538461538462, 1e-12);
    // These values fit the length of 14: the columns take 1, 2, 2, 2, 3 and 4 steps. For column 2
    // that is (3 - 2) / (3 - 1) = 0.5, and for column 6 (4 - 4) / (4 - 1) = 0.
    const double ri[] = {1, 0.5, 1, 1, 0, 0};
    for (int r = 1; r <= 6; ++r)
        expectindex(parscharindex(d, v, d.fulltored[r], false).ri, ri[r - 1], "RI of " + std::to_string(r));
}

// Small single-character cases whose indices can be worked out by hand, including the undefined
// ones and how they read as text.
TEST(ParsimonyView, IndexCases) {
    const double NA = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *what;
        Rows rows;
        const char *tree;
        bool ordered;
        int column;
        // For "two thirds" the states 0 0 1 2 1 2 need 3 changes on this tree, at least 2 on a
        // best one and at most 6 - 2 = 4. So CI = 2 / 3 and RI = (4 - 3) / (4 - 2) = 0.5.
        double ci, ri;
        // The consistency index as shown with four decimals: 2 / 3 is rounded to "0.6667", a whole
        // number has no trailing zeros, and NaN reads "NA".
        const char *citext;
    } cases[] = {
        {"states 0 (4 taxa) and 1 (2 taxa) changed once", {{0}, {0}, {0}, {0}, {1}, {1}},
         "(1,(2,(3,(4,(5,6)))))", false, 1, 1, 1, "1"},
        {"a missing entry of taxon 1: every node state 0, no change", {{M}, {0}, {1}, {0}, {1}, {1}},
         "(1,(2,(3,(4,(5,6)))))", false, 1, NA, 1, "NA"},
        {"three changes where one would do", {{0}, {1}, {0}, {1}, {0}, {1}}, "(1,(2,(3,(4,(5,6)))))", false, 1,
         1.0 / 3, 0.0, "0.3333"},
        {"two thirds", {{0}, {0}, {1}, {2}, {1}, {2}}, "(1,(2,(3,(4,(5,6)))))", false, 1, 2.0 / 3, 0.5,
         "0.6667"},
        {"ordered: no retention index", {{0}, {0}, {0}, {0}, {1}, {1}}, "(1,(2,(3,(4,(5,6)))))", true, 1, 1, NA,
         "1"},
        {"a dropped character", {{0, 0}, {0, 1}, {0, 0}, {0, 1}, {0, 0}, {1, 1}}, "(1,(2,(3,(4,(5,6)))))", false, 1,
         1, 1, "1"},
    };
    for (const auto &c : cases) {
        const Tparsdata d = prepared(c.rows);
        const Tparstreeview v = parstreeview(d, treeof(c.tree), c.ordered);
        // For the dropped character the index passed here is negative; parscharindex must accept
        // that and answer 1 for both indices.
        const Tparsindex x = parscharindex(d, v, d.fulltored[c.column], c.ordered);
        expectindex(x.ci, c.ci, c.what);
        expectindex(x.ri, c.ri, c.what);
        EXPECT_EQ(resulttext(x.ci, 4), c.citext) << c.what;
    }
    // Taxon 1 missing: the root takes state 0 and so does every node.
    const Tparsdata d = prepared({{M}, {0}, {1}, {0}, {1}, {1}});
    const Tparstreeview v = parstreeview(d, treeof("(1,(2,(3,(4,(5,6)))))"), false);
    // branchlength is indexed by node, so its size serves as the number of nodes. state takes the
    // node first and then the kept character, counted from 1.
    for (int p = 0; p < static_cast<int>(v.branchlength.size()); ++p)
        EXPECT_EQ(v.state[p][1], 0) << p;
    // With no change anywhere the tree has length 0, which leaves the ensemble consistency index
    // without a divisor.
    EXPECT_TRUE(std::isnan(v.ensembleCI));
}

// ---- Drawing --------------------------------------------------------------

int count(const grcontext &g, otype t) {
    return static_cast<int>(std::count_if(g.grobjects.begin(), g.grobjects.end(),
                                          [t](const grobject &o) { return o.otyp == t; }));
}
// The tests tell branch lengths, bootstrap values and character states apart by colour alone.
// Turned texts and axis labels are other object types and are not collected.
std::vector<std::string> texts(const grcontext &g, TAlphaColor colour) {
    std::vector<std::string> out;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Txt && o.Color == colour)
            out.push_back(o.text);
    return out;
}

// Names and colours are counted from 1 like the taxa, so place 0 is filled with an unused entry
// and the colour array has n + 1 places.
Tparstaxa names(int n) {
    Tparstaxa x;
    x.M = n;
    x.names.assign(1, "");
    for (int i = 1; i <= n; ++i)
        x.names.push_back("t" + std::to_string(i));
    x.colours = TarrayCol(n + 1, 0xFF000000u);
    return x;
}

TEST(ParsimonyView, TreeGraphs) {
    // 5 taxa, one kept character 1 (states 0 0 1 1 1) and a dropped one.
    const Tparsdata d = prepared({{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 0}});
    const Tkepttree t = treeof("(1,(2,(3,(4,5))))");
    const Tparstreeview v = parstreeview(d, t, false);
    // Character 1 changes once, and the dropped character adds one change for taxon 4, so dropped
    // characters count towards the length. The counts of zero branches below rest on this.
    ASSERT_EQ(v.length, 2);
    Tparstaxa tx = names(5);

    grcontext g;
    Tparsplotoptions o;
    o.branchlengths = true;
    plotparstree(g, d, t, v, tx, o);
    // Five taxa give 5 leaves and 4 inner nodes, hence 4 * 2 = 8 lines here and 4 * 3 = 12 in the
    // phylogram. Of the 8 branches below the root two carry a change, which leaves six labelled 0.
    EXPECT_EQ(count(g, otype::Line), 8); // two per inner node
    EXPECT_EQ(count(g, otype::Toplabel), 5);
    const std::vector<std::string> bl = texts(g, 0xFF0000FFu); // every non-root branch, 0 included
    EXPECT_EQ(bl.size(), 8u);
    EXPECT_EQ(std::count(bl.begin(), bl.end(), "0"), 6);

    // The phylogram: names as turned texts, no 0 at leaves; taxon 1's
    // branch from the root (y 0) has no length.
    grcontext p;
    o.phylogram = true;
    plotparstree(p, d, t, v, tx, o);
    EXPECT_EQ(count(p, otype::TxtRot), 5);
    EXPECT_EQ(count(p, otype::Toplabel), 0);
    EXPECT_EQ(count(p, otype::Line), 12); // a bar and two drops per inner node
    // Taxon 1 is the left child of the root and so stands at x = 1. Its line must be drawn
    // although it starts and ends at the same point.
    bool taxon1 = false;
    for (const grobject &l : p.grobjects)
        if (l.otyp == otype::Line && l.x1 == 1 && l.x2 == 1 && l.y1 == 0 && l.y2 == 0)
            taxon1 = true;
    EXPECT_TRUE(taxon1);

    // Bootstrap values at inner nodes; states of the kept character at
    // leaves and changed nodes; a dropped character's raw values at leaves.
    Tparsboot b;
    b.replicates = 3;
    // Counts are keyed by the set of taxa below a node. The root's right child holds taxa 2 to 5,
    // found in 3 of 3 replicates, so it shows 100. The other two inner nodes have no entry but
    // still get a value, and the root gets none, which makes three texts.
    b.counts[v.taxa[static_cast<std::size_t>(t.nodes[0].right)]] = 3;
    grcontext q;
    o = {};
    o.boot = &b;
    o.charn = 1;
    o.charr = d.fulltored[1];
    plotparstree(q, d, t, v, tx, o);
    const std::vector<std::string> boots = texts(q, 0xFF000000u);
    EXPECT_EQ(boots.size(), 3u);
    EXPECT_EQ(std::count(boots.begin(), boots.end(), "100"), 1);
    EXPECT_EQ(texts(q, 0xFFFF0000u).size(), 6u); // 5 leaves and the node where 1 arises
    // Only taxon 4 has a nonzero raw value. 1.7 must appear as "1", so the raw value is cut to its
    // whole part and not rounded.
    TarrayE raw(6);
    for (int i = 1; i <= 5; ++i)
        raw[i] = i == 4 ? 1.7 : 0;
    grcontext r;
    o = {};
    o.charn = 2;
    o.charr = d.fulltored[2];
    o.rawcolumn = &raw;
    plotparstree(r, d, t, v, tx, o);
    const std::vector<std::string> st = texts(r, 0xFFFF0000u);
    EXPECT_EQ(st.size(), 5u); // the leaves only
    EXPECT_EQ(std::count(st.begin(), st.end(), "1"), 1);
}

// The bars are checked through the drawn rectangles: their heights must add up to the number of
// trees searched, and their outer edges must fit the shortest and longest length.
TEST(ParsimonyView, LengthsHistogramOfFiveTaxa) {
    const Tparsdata d = prepared({{0, 0, 1}, {0, 1, 1}, {1, 1, 0}, {1, 0, 0}, {1, 1, 2}});
    Tparssettings s;
    const Tparsresult r = parsimonysearch(d, s, {});
    grcontext g;
    ASSERT_TRUE(plotparslengths(g, r.lengthcounts));
    double total = 0, lo = 1e9, hi = -1e9;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Rec) {
            // The corners of a rectangle may come in either order, so the larger y is taken as the
            // bar's height.
            total += std::max(o.y1, o.y2);
            lo = std::min(lo, std::min(o.x1, o.x2));
            hi = std::max(hi, std::max(o.x1, o.x2));
        }
    // Five taxa have 3 * 5 = 15 unrooted binary trees, and each of them must be counted once.
    EXPECT_EQ(total, 15);
    int first = 1;
    // The index into lengthcounts is the tree length, so the first positive entry is the shortest
    // length found. Bars reach 0.25 to either side of their length, and the last entry is the
    // longest.
    while (!(r.lengthcounts[static_cast<std::size_t>(first)] > 0))
        ++first;
    EXPECT_DOUBLE_EQ(lo, first - 0.25);
    EXPECT_DOUBLE_EQ(hi, static_cast<double>(r.lengthcounts.size()) - 1 + 0.25);
    grcontext none;
    // A list with only the entry for length 0 has nothing to show: the function returns false and
    // leaves the graph empty.
    EXPECT_FALSE(plotparslengths(none, {15}));
    EXPECT_TRUE(none.grobjects.empty());
}

// ---- Consensus ------------------------------------------------------------

TEST(ParsimonyConsensus, AgainstApe) {
    for (const Tconsensuscase &c : consensuscases) {
        const std::vector<Tkepttree> f = forestof(c.trees);
        // The second argument chooses the rule: true keeps groups found in every tree, false those
        // of the majority.
        EXPECT_EQ(consensusgroups(parsconsensus(f, true)), c.strict) << c.trees[0];
        EXPECT_EQ(consensusgroups(parsconsensus(f, false)), c.majority) << c.trees[0];
    }
}

TEST(ParsimonyConsensus, RuleCases) {
    const struct {
        const char *what;
        std::vector<std::string> trees;
        std::vector<std::string> strict, majority;
        // The line count equals the number of nodes below the root. Fully resolved, five taxa have
        // 5 leaves and 3 groups, giving 8; without the group 2 3 one node goes and 7 remain, as
        // taxa 2 and 3 then hang straight from the group 2 3 4 5.
        int strictlines, majoritylines;
    } cases[] = {
        {"three trees: a group of two of them stays under Majority only",
         {"(1,((2,3),(4,5)))", "(1,((2,3),(4,5)))", "(1,(2,(3,(4,5))))"},
         {"2 3 4 5", "4 5"}, {"2 3", "2 3 4 5", "4 5"}, 7, 8},
        {"two trees: a group in one of them goes under both rules", {"(1,((2,3),(4,5)))", "(1,(2,(3,(4,5))))"},
         {"2 3 4 5", "4 5"}, {"2 3 4 5", "4 5"}, 7, 7},
        {"one tree draws itself", {"(1,((2,3),(4,5)))"}, {"2 3", "2 3 4 5", "4 5"}, {"2 3", "2 3 4 5", "4 5"}, 8,
         8},
    };
    for (const auto &c : cases) {
        const std::vector<Tkepttree> f = forestof(c.trees);
        // Majority means more than half: a group in 2 of 3 trees stays, while one in 1 of 2 trees,
        // exactly half, goes.
        const auto s = parsconsensus(f, true), m = parsconsensus(f, false);
        EXPECT_EQ(consensusgroups(s), c.strict) << c.what;
        EXPECT_EQ(consensusgroups(m), c.majority) << c.what;
        grcontext gs, gm;
        plotparsconsensus(gs, s, names(5));
        plotparsconsensus(gm, m, names(5));
        EXPECT_EQ(count(gs, otype::Line), c.strictlines) << c.what;
        EXPECT_EQ(count(gm, otype::Line), c.majoritylines) << c.what;
        EXPECT_EQ(count(gs, otype::Toplabel), 5) << c.what;
    }
}

// ---- Bootstrap ------------------------------------------------------------

TEST(ParsimonyBootstrap, PercentagesAndMajorityGroups) {
    Tparsboot b;
    b.replicates = 3;
    Ttaxonset a, two, one;
    a.include(2);
    two.include(3);
    one.include(4);
    b.counts = {{a, 3}, {two, 2}, {one, 1}};
    // Percentages are rounded to whole numbers: 2 / 3 = 66.7 becomes 67 and 1 / 3 = 33.3 becomes
    // 33. A group that was never counted gives 0 instead of failing.
    EXPECT_EQ(bootval(b, a), 100);
    EXPECT_EQ(bootval(b, two), 67);
    EXPECT_EQ(bootval(b, one), 33);
    EXPECT_EQ(bootval(b, Ttaxonset{}), 0);
    // A replicate keeping one tree counts every group of it.
    const Tkepttree t = treeof("(1,((2,3),(4,5)))");
    EXPECT_EQ(majoritygroups({t}), treegroups(t));
}

// Resampling repeats some characters and leaves out others. Branch and bound must still find the
// same shortest length and the same trees as the full search.
TEST(ParsimonyBootstrap, ResampledBranchAndBoundMatchesExhaustive) {
    const Tparsdata d = prepared({{0, 0, 1, 2, 0, 1, 0},
                                  {0, 1, 1, 2, 1, 1, 0},
                                  {1, 1, 0, 0, 1, 1, 1},
                                  {1, 0, 0, 1, 0, 0, 1},
                                  {1, 1, 2, 0, 1, 0, 1},
                                  {0, 1, 2, 1, 0, 0, 2},
                                  {2, 0, 1, 1, 1, 2, 2},
                                  {2, 0, 1, 0, 0, 2, 1}});
    ASSERT_GE(d.Nred, 5);
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const Tparsdata r = parsresample(d, seeded(seed));
        for (bool ordered : {false, true}) {
            Tparssettings s;
            s.ordered = ordered;
            // The exhaustive search is the default of the settings, so it has to run before algo
            // is changed below.
            const Tparsresult ex = parsimonysearch(r, s, {});
            s.algo = Tparsalgo::branchbound;
            const Tparsresult bb = parsimonysearch(r, s, {});
            EXPECT_EQ(bb.shortest, ex.shortest) << seed;
            // Comparing sets of groups ignores the order in which the two searches keep their
            // trees.
            EXPECT_EQ(topologies(bb.forest), topologies(ex.forest)) << seed;
        }
    }
    // The same seed repeats the percentages; the data are left as they were.
    Tparssettings s;
    s.algo = Tparsalgo::branchbound;
    // Each call gets its own generator started from seed 9. The hook advances its stream with
    // every draw, so a continued stream would give the second run other samples.
    const Tparsboot a = parsbootstrap(d, s, 20, seeded(9)), b = parsbootstrap(d, s, 20, seeded(9));
    EXPECT_EQ(a.counts, b.counts);
    EXPECT_FALSE(a.counts.empty());
    int32_t all = 0;
    for (const auto &[g, n] : a.counts)
        all = std::max(all, n);
    // Taxon 1 hangs from the root in every kept tree, so the group of the remaining taxa occurs in
    // all 20 replicates and no count can be higher.
    EXPECT_EQ(all, 20); // the group of every taxon but taxon 1
}

// ---- Nexus file -----------------------------------------------------------

TEST(ParsimonyNexus, GoldenFiles) {
    TarrayDD a(3, 13);
    for (int j = 1; j <= 12; ++j) {
        a[1][j] = j % 3;
        a[2][j] = j % 2;
    }
    // The missing entry must be written as "?", and 2.6 as "2", cut to its whole part. Digits are
    // set in blocks of five, so row 1 reads 12?12 01201 20.
    a[1][3] = MISSING;
    a[2][7] = 2.6;
    // A null tree list leaves out the trees block. The name "b c" is quoted because of its space.
    EXPECT_EQ(parsnexustext(a, {"", "alpha", "b c"}, 2, 12, nullptr),
              "#NEXUS\r\nbegin data;\r\n  dimensions ntax=2 nchar=12;\r\n"
              "  format symbols=\"0123456789\" missing=?;\r\n  matrix\r\n"
              "alpha\t12?12 01201 20\r\n'b c'\t10101 02010 10\r\n;\r\nend;\r\n");

    TarrayDD s(5, 6);
    // States above 9 are written as letters: 10 is A and 31 is V, and the symbols list is extended
    // up to the highest state present. The entries not set here are expected to be 0.
    s[1][1] = 10;
    s[2][2] = 31;
    // Column 5 ends a block of five, so each row is followed by a space even though no further
    // block comes.
    s[3][5] = 7;
    const std::vector<Tkepttree> f = {treeof("(1,((2,3),4))"), treeof("(1,(2,(3,4)))")};
    // These names cover the quoting rules: an apostrophe is doubled inside the quotes, a colon or
    // space forces quotes, and the plain t1 stays bare. The translate table must repeat the same
    // spelling.
    const std::string text = parsnexustext(s, {"", "t1", "it's", "x:y", "t 4"}, 4, 5, &f);
    // Kept for parsimony_nexus_check.py, which reads it back with DendroPy.
    if (const char *dir = std::getenv("ZORV_SCREENSHOTS"))
        std::ofstream(std::string(dir) + "/parsimony_golden.nex", std::ios::binary) << text;
    EXPECT_EQ(text,
              "#NEXUS\r\nbegin data;\r\n  dimensions ntax=4 nchar=5;\r\n"
              "  format symbols=\"0123456789ABCDEFGHIJKLMNOPQRSTUV\" missing=?;\r\n  matrix\r\n"
              "t1\tA0000 \r\n'it''s'\t0V000 \r\n'x:y'\t00007 \r\n't 4'\t00000 \r\n;\r\n"
              "endblock;\r\nbegin trees;\r\n  translate\r\n"
              "    1 t1,\r\n    2 'it''s',\r\n    3 'x:y',\r\n    4 't 4'\r\n    ;\r\n"
              "utree ZORV_1=\r\n(1,((2,3),4));\r\nutree ZORV_2=\r\n(1,(2,(3,4)));\r\n\r\nend;\r\n");
    // A kept-tree list without trees: the trees block is there, empty.
    const std::vector<Tkepttree> none;
    // An empty list is not the same as a null pointer: the translate table is still written, and
    // the block closes right after it with no utree line.
    const std::string e = parsnexustext(s, {"", "a", "b", "c", "d"}, 4, 5, &none);
    EXPECT_NE(e.find("    ;\r\n\r\nend;\r\n"), std::string::npos);
}

} // namespace
