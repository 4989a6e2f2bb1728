/*
 * Turns the kept trees of a parsimony search into what is shown of them. A tree is one node array
 * in pre-order, with taxon 1 hung as node 0's left child and the rest of the tree as its right,
 * and the passes rely on that: a backward loop meets children before parents, a forward loop the
 * reverse. parstreeview rebuilds the states of each character this way, and parscharindex later
 * reads the view it returns. parsbootstrap resamples the data, searches it and counts majority
 * groups, which bootval turns into percentages. The consensus uses the same group counts, on the
 * first tree's nodes where these can carry it and otherwise on a tree built from the groups.
 */
#include "multivariate/parsimonytrees.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double NA = std::numeric_limits<double>::quiet_NaN();

// p has to be a real node index: the -1 that marks a missing child would turn into a huge unsigned
// index here.
const Tkeptnode &at(const Tkepttree &t, int p) { return t.nodes[static_cast<std::size_t>(p)]; }
std::size_t uz(int i) { return static_cast<std::size_t>(i); }

// Nodes in pre-order with their parents (the stored order is pre-order
// already, but the parents are not stored).
std::vector<int> parentsof(const Tkepttree &t) {
    // Node 0 is nobody's child, so it keeps the -1 that charsteps reads as "no branch above".
    std::vector<int> parent(t.nodes.size(), -1);
    for (std::size_t p = 0; p < t.nodes.size(); ++p)
        if (t.nodes[p].left >= 0) {
            parent[uz(t.nodes[p].left)] = static_cast<int>(p);
            parent[uz(t.nodes[p].right)] = static_cast<int>(p);
        }
    return parent;
}

// Which characters count as singletons depends on the step rule, so both the total and the
// per-branch share have to be asked for with the same ordered flag as the tree.
int32_t singletonsof(const Tparsdata &d, int taxon, bool ordered) {
    return ordered ? d.Nsingletons_pertaxon_wagner[uz(taxon)] : d.Nsingletons_pertaxon[uz(taxon)];
}

// States of one character on the viewed tree: the mask of the states met at
// its nodes, the changes between nodes and parents, and the most changes a
// tree could need (taxa with a known entry outside the commonest of those
// states). A missing entry is no state and never adds a step on a tree, so
// it cannot add one to the most either: counted, it would raise the
// retention index of every character with a gap.
struct Tcharsteps {
    int j = 0, s = 0, g = 0;
};
Tcharsteps charsteps(const Tparsdata &d, const Tparstreeview &v, int c) {
    const std::vector<int> &parent = v.parent;
    uint32_t mask = 0;
    Tcharsteps r;
    for (std::size_t p = 0; p < parent.size(); ++p) {
        const int32_t st = v.state[static_cast<int>(p)][c];
        // The mask has 32 bits, so a state has to lie in 0..31.
        mask |= uint32_t{1} << st;
        // A changed branch counts once however far apart the two states are, for ordered
        // characters too; the branch lengths in parstreeview do weigh the distance.
        if (parent[p] >= 0 && v.state[parent[p]][c] != st)
            ++r.s;
    }
    r.j = std::popcount(mask);
    // With the entries 0, 0, 0, 1, 1 and one missing, known is 5 and most is 3, so g is 2: on a
    // star-like tree the two taxa with state 1 would each need a change of their own.
    int most = 0, known = 0;
    for (int i = 1; i <= d.M; ++i)
        known += d.redarr[i][c] != parsmissing;
    // Only states met at the nodes are tried, so an entry that the reconstruction gave to no node
    // cannot become the commonest one.
    for (int s = 0; s < 32; ++s)
        if (mask >> s & 1u) {
            int n = 0;
            for (int i = 1; i <= d.M; ++i)
                n += d.redarr[i][c] == s;
            most = std::max(most, n);
        }
    r.g = known - most;
    return r;
}

} // namespace

// Each internal node is placed where a line of slope -1 from its left child meets one of slope +1
// from its right child. Leaves at x = 1 and 2 give (1.5, -0.5); joining that node with a leaf at x
// = 3 gives a = 1 and b = 3, hence (2, -1).
Tparsxy parslayout(const Tkepttree &t) {
    Tparsxy xy;
    xy.x.assign(t.nodes.size(), 0);
    xy.y.assign(t.nodes.size(), 0);
    double clevel = 1;
    // Pre-order numbering: children after their parent, so a reverse sweep
    // is post-order for the positions, and leaves in index order run left
    // to right.
    for (std::size_t p = 0; p < t.nodes.size(); ++p)
        if (t.nodes[p].left < 0)
            xy.x[p] = clevel++;
    for (std::size_t k = t.nodes.size(); k-- > 0;) {
        const Tkeptnode &n = t.nodes[k];
        if (n.left < 0)
            continue;
        // Both children must be placed by now, which the backward loop ensures since their numbers
        // are higher than k. The sum x + y is constant along the left child's line and x - y along
        // the right child's, so the crossing follows from these two numbers.
        const double a = xy.x[uz(n.left)] + xy.y[uz(n.left)], b = xy.x[uz(n.right)] - xy.y[uz(n.right)];
        xy.x[k] = (a + b) / 2;
        xy.y[k] = (a - b) / 2;
    }
    return xy;
}

// A backward sweep joins the children's sets. Node 0 is left out of the union because its left
// child would bring in taxon 1; it gets a copy of its right child's set afterwards, once that set
// is complete.
std::vector<Ttaxonset> parsnodetaxa(const Tkepttree &t) {
    std::vector<Ttaxonset> taxa(t.nodes.size());
    for (std::size_t k = t.nodes.size(); k-- > 0;) {
        const Tkeptnode &n = t.nodes[k];
        if (n.left < 0)
            taxa[k].include(n.taxon);
        else if (k != 0)
            taxa[k] = taxa[uz(n.left)] | taxa[uz(n.right)];
    }
    if (!t.nodes.empty() && t.nodes[0].right >= 0)
        taxa[0] = taxa[uz(t.nodes[0].right)];
    return taxa;
}

// The reconstruction takes two passes per character: a backward one that gathers the possible
// states of each subtree, then a forward one that picks one state per node from its parent's.
// Branch lengths and indices are read from the finished state table, so they have to come after
// the loop over the characters.
Tparstreeview parstreeview(const Tparsdata &d, const Tkepttree &t, bool ordered) {
    Tparstreeview v;
    const int n = static_cast<int>(t.nodes.size()), N = d.Nred;
    v.length = parstreelength(d, t, ordered);
    v.branchlength.assign(uz(n), 0);
    // One row per node and one column more than there are characters, because characters count
    // from 1. The row count is kept at one or more even for an empty tree.
    v.state = TarrayII(std::max(n, 1), N + 1);
    v.taxa = parsnodetaxa(t);
    v.xy = parslayout(t);
    // With fewer than three nodes there is no branch to reconstruct: parent stays empty, the
    // states are not filled in and both ensemble indices keep their initial 0.
    if (n < 3)
        return v;
    v.parent = parentsof(t);
    const std::vector<int> &parent = v.parent;
    const int taxon1 = at(t, at(t, 0).left).taxon;
    auto leafentry = [&](int p, int c) { return d.redarr[at(t, p).taxon][c]; };

    for (int c = 1; c <= N; ++c) {
        if (!ordered) {
            // Up: Fitch sets (the root has taxon 1's); down: each node its
            // lowest state, a child its parent's set where they meet.
            std::vector<uint32_t> set(uz(n));
            for (int k = n; k-- > 0;) {
                const Tkeptnode &x = at(t, k);
                // Node 0 is treated as a leaf holding its left child's entry, so the tree is
                // rooted at taxon 1 and no join is made at node 0. For the other internal nodes
                // leaf is -1.
                const int leaf = k == 0 ? x.left : x.left < 0 ? k : -1;
                if (leaf >= 0) {
                    const int32_t e = leafentry(leaf, c);
                    // A missing entry allows each of the 32 states, so its set meets any other and
                    // the join is never forced into a step by it.
                    set[uz(k)] = e == parsmissing ? 0xFFFFFFFFu : uint32_t{1} << e;
                } else {
                    // The join reports its steps through this argument, but they are not used
                    // here: the length is already known and the changes are counted per branch
                    // further down.
                    int32_t steps = 0;
                    set[uz(k)] = fitchjoin(set[uz(x.left)], set[uz(x.right)], steps);
                }
            }
            for (int k = 0; k < n; ++k) {
                // The lowest set bit is the state chosen. The node's own set must already have
                // been settled by its parent, hence the forward loop.
                v.state[k][c] = std::countr_zero(set[uz(k)]);
                const Tkeptnode &x = at(t, k);
                if (x.left < 0)
                    continue;
                // With the parent settled on state 1 (binary 0010), a child with the set 0110
                // meets it and becomes 0010, so no change is shown. A child with 1100 does not
                // meet it and is cut to its lowest state, 0100, which is state 2 and one change.
                for (int h : {static_cast<int>(x.left), static_cast<int>(x.right)})
                    set[uz(h)] = (set[uz(k)] & set[uz(h)]) != 0 ? set[uz(k)]
                                                                : uint32_t{1} << std::countr_zero(set[uz(h)]);
            }
        } else {
            std::vector<Tinterval> iv(uz(n));
            for (int k = n; k-- > 0;) {
                const Tkeptnode &x = at(t, k);
                const int leaf = k == 0 ? x.left : x.left < 0 ? k : -1;
                if (leaf >= 0) {
                    const int32_t e = leafentry(leaf, c);
                    // The interval 0..255 spans the whole range of states, so a missing entry
                    // overlaps whatever it is joined with.
                    iv[uz(k)] = e == parsmissing ? Tinterval{0, 255} : Tinterval{e, e};
                } else {
                    int32_t steps = 0;
                    iv[uz(k)] = wagnerjoin(iv[uz(x.left)], iv[uz(x.right)], steps);
                }
            }
            for (int k = 0; k < n; ++k) {
                const Tkeptnode &x = at(t, k);
                v.state[k][c] = iv[uz(k)].lo;
                if (x.left < 0)
                    continue;
                const int a = iv[uz(k)].lo;
                // The child's lo is moved to the value of its interval nearest the parent's state,
                // and is then read as its own state when the loop gets there. For a parent at 3,
                // the interval 0..2 gives 2, 1..5 gives 3, and 4..6 stays at 4, where neither test
                // applies.
                for (int h : {static_cast<int>(x.left), static_cast<int>(x.right)}) {
                    if (iv[uz(h)].hi < a)
                        iv[uz(h)].lo = iv[uz(h)].hi;
                    else if (iv[uz(h)].lo < a)
                        iv[uz(h)].lo = a;
                }
            }
        }
    }

    // Branch lengths: the changes on each branch (a missing leaf entry
    // changes nothing), singleton characters on their taxon's branch; taxon
    // 1's go to the branch above the former search root.
    v.branchlength[uz(at(t, 0).right)] += singletonsof(d, taxon1, ordered);
    for (int k = 1; k < n; ++k) {
        const int q = parent[uz(k)];
        const bool leaf = at(t, k).left < 0;
        for (int c = 1; c <= N; ++c) {
            const int32_t a = v.state[q][c], b = v.state[k][c];
            // Ordered characters add the distance between the two states, so a branch from 1 to 4
            // adds 3; unordered ones add 1 for any change.
            if (a != b && !(leaf && leafentry(k, c) == parsmissing))
                v.branchlength[uz(k)] += ordered ? std::abs(a - b) : 1;
        }
        // Leaves directly under node 0 are passed over, since taxon 1's singletons were already
        // put on the right child's branch before the loop; adding them here would count them
        // twice.
        if (leaf && q != 0)
            v.branchlength[uz(k)] += singletonsof(d, at(t, k).taxon, ordered);
    }

    // Ensemble indices over the kept characters and the singletons.
    int64_t Sm = 0, Ss = 0, Sg = 0;
    for (int c = 1; c <= N; ++c) {
        const Tcharsteps cs = charsteps(d, v, c);
        // A character showing j states needs at least j - 1 changes on any tree, which is the
        // smallest number the consistency index compares with.
        Sm += cs.j - 1;
        Ss += cs.s;
        Sg += cs.g;
    }
    // Singletons were taken out of the kept characters, so they are added back to both the least
    // and the observed changes. With Sm = 8, Ss = 14 and 2 singletons the index is 10 / 16 =
    // 0.625.
    v.ensembleCI = Ss == 0 ? NA : static_cast<double>(Sm + d.Nsingletons) / static_cast<double>(Ss + d.Nsingletons);
    // The retention index has no value when the most and the least changes agree, as the divisor
    // would be zero.
    v.ensembleRI = !ordered && Sg != Sm ? static_cast<double>(Sg - Ss) / static_cast<double>(Sg - Sm) : NA;
    return v;
}

// For a character with 2 states, 2 changes and at most 3, ci is 1 / 2 and ri is (3 - 2) / (3 - 1)
// = 0.5. An r outside 1..Nred returns the initial 1 and 1 without touching the state table.
Tparsindex parscharindex(const Tparsdata &d, const Tparstreeview &v, int r, bool ordered) {
    Tparsindex x;
    if (r < 1 || r > d.Nred)
        return x;
    const Tcharsteps cs = charsteps(d, v, r);
    x.ci = cs.s == 0 ? NA : static_cast<double>(cs.j - 1) / cs.s;
    // The room between the most and the least changes. At zero the ratio cannot be formed, so the
    // character scores 1 if its changes equal the most possible and is otherwise undefined.
    const int u = cs.g - (cs.j - 1);
    if (ordered)
        x.ri = NA;
    else if (u == 0)
        x.ri = cs.g == cs.s ? 1 : NA;
    else
        x.ri = static_cast<double>(cs.g - cs.s) / u;
    return x;
}

// Starts from the full data and replaces only the entries, the state masks and the absent-state
// counts; the singleton counts stay those of the full data. The masks must be complete before the
// last loop, which subtracts from them.
Tparsdata parsresample(const Tparsdata &d, const Trunhooks &hooks) {
    Tparsdata r = d;
    for (int c = 1; c <= d.Nred; ++c) {
        const int k = hooks.draw(d.Nred) + 1;
        for (int i = 1; i <= d.M; ++i)
            r.redarr[i][c] = d.redarr[i][k];
    }
    std::vector<uint32_t> seen(uz(d.Nred) + 1, 0);
    std::fill(r.allstates.begin(), r.allstates.end(), 0u);
    for (int c = 1; c <= d.Nred; ++c)
        for (int i = 1; i <= d.M; ++i)
            if (r.redarr[i][c] != parsmissing)
                r.allstates[uz(c)] |= uint32_t{1} << r.redarr[i][c];
    // Taxa are added one by one, and Nabsent for taxon i is the number of states that none of taxa
    // 1..i shows, summed over the characters. A single character with the entries 0, 1, 0, 2 gives
    // 2, 1, 1, 0.
    for (int i = 1; i <= d.M; ++i) {
        int32_t absent = 0;
        for (int c = 1; c <= d.Nred; ++c) {
            if (r.redarr[i][c] != parsmissing)
                seen[uz(c)] |= uint32_t{1} << r.redarr[i][c];
            absent += std::popcount(r.allstates[uz(c)] & ~seen[uz(c)]);
        }
        r.Nabsent[uz(i)] = absent;
    }
    return r;
}

namespace {
// The number of trees holding each group met in any of them.
std::map<Ttaxonset, int32_t> groupcounts(const std::vector<Tkepttree> &forest) {
    std::map<Ttaxonset, int32_t> n;
    for (const Tkepttree &t : forest) {
        std::vector<Ttaxonset> g = treegroups(t);
        // A group listed twice for one tree must count once, or its count could exceed the number
        // of trees. Dropping neighbours is enough only as long as treegroups returns equal groups
        // side by side.
        g.erase(std::unique(g.begin(), g.end()), g.end());
        for (const Ttaxonset &s : g)
            ++n[s];
    }
    return n;
}
} // namespace

// The integer half still gives a true majority: of 4 trees a group needs 3, and of 5 trees also 3.
// The groups come out in the map's ascending order, which parsconsensus needs for its subset test.
std::vector<Ttaxonset> majoritygroups(const std::vector<Tkepttree> &forest) {
    std::vector<Ttaxonset> out;
    const int32_t half = static_cast<int32_t>(forest.size()) / 2;
    for (const auto &[s, n] : groupcounts(forest))
        if (n > half)
            out.push_back(s);
    return out;
}

Tparsboot parsbootstrap(const Tparsdata &d, const Tparssettings &s, int32_t replicates, const Trunhooks &hooks,
                        const std::function<void(int32_t)> &replicate,
                        const std::function<void(const Tparsstatus &)> &status) {
    Tparsboot b;
    b.replicates = replicates;
    Tparssettings rs = s;
    for (int32_t i = 1; i <= replicates; ++i) {
        if (replicate)
            replicate(i);
        // The progress is taken before the replicate runs, so it starts at 0 and stays below 100.
        // The 64-bit product keeps a large number of replicates from overflowing.
        if (!hooks.goon(static_cast<int>(100LL * (i - 1) / replicates))) {
            b.cancelled = true;
            break;
        }
        const Tparsdata rd = parsresample(d, hooks);
        Tparsresult r = parsimonysearch(rd, rs, hooks, status);
        // A search cut short adds nothing to the counts, because its forest may be incomplete.
        if (r.cancelled) {
            b.cancelled = true;
            break;
        }
        // An empty order means that the search gave none back, and the last one known is kept.
        if (!r.permorder.empty())
            rs.permorder = r.permorder;
        for (const Ttaxonset &g : majoritygroups(r.forest))
            ++b.counts[g];
    }
    b.permorder = rs.permorder;
    return b;
}

// One replicate of 8 is 12.5, which becomes 13; two of 3 are 66.67, which becomes 67. The test on
// the number of replicates keeps a bootstrap of none from dividing by zero.
int32_t bootval(const Tparsboot &b, const Ttaxonset &group) {
    const auto it = b.counts.find(group);
    if (it == b.counts.end() || b.replicates <= 0)
        return 0;
    return static_cast<int32_t>(std::trunc(it->second * 100.0 / b.replicates + 0.5));
}

namespace {
// The consensus built from its groups (sets of taxa 2..M, nested or
// disjoint), children in the order of their first leaf in the first tree,
// laid out as parslayout does with a node's outermost children.
std::vector<Tconsnode> consensusofgroups(const Tkepttree &first, std::vector<Ttaxonset> groups) {
    std::vector<int> rank(uz(parsmaxtaxa) + 1, 0);
    std::vector<int> leaves;
    for (const Tkeptnode &n : first.nodes)
        if (n.left < 0) {
            rank[uz(n.taxon)] = static_cast<int>(leaves.size());
            leaves.push_back(n.taxon);
        }
    auto size = [](const Ttaxonset &s) {
        int k = 0;
        for (uint64_t w : s.w)
            k += std::popcount(w);
        return k;
    };
    auto within = [](const Ttaxonset &a, const Ttaxonset &b) { return (a | b) == b; };
    // Largest first, so a group's parent (the smallest group holding it)
    // comes before it.
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const Ttaxonset &a, const Ttaxonset &b) { return size(a) > size(b); });
    std::vector<Tconsnode> c(1);
    c[0].taxa = groups.front();
    auto attach = [&](Tconsnode n) {
        int parent = 0;
        // The scan runs backwards through groups added largest first, so the first one that holds
        // n is the smallest. With {2,3,4,5}, {2,3} and {4,5} in place, leaf 3 fails on {4,5} and
        // joins {2,3}. Node 0 is not tested but is the fallback.
        for (std::size_t k = c.size(); k-- > 1;)
            if (c[k].taxon == 0 && within(n.taxa, c[k].taxa) && !(n.taxa == c[k].taxa)) {
                parent = static_cast<int>(k);
                break;
            }
        n.parent = parent;
        c.push_back(n);
        c[uz(parent)].children.push_back(static_cast<int>(c.size()) - 1);
    };
    // The first leaf is tied to the root by hand: no group holds taxon 1, so a search for its
    // parent would have nothing to find. It becomes node 1, the index pushed just below.
    Tconsnode one;
    one.taxon = leaves.front();
    one.taxa.include(one.taxon);
    one.parent = 0;
    c.push_back(one);
    c[0].children.push_back(1);
    for (const Ttaxonset &g : groups) {
        Tconsnode n;
        n.taxa = g;
        attach(n);
    }
    for (std::size_t i = 1; i < leaves.size(); ++i) {
        Tconsnode n;
        n.taxon = leaves[i];
        n.taxa.include(n.taxon);
        attach(n);
    }
    auto firstleaf = [&](int p) {
        int best = parsmaxtaxa;
        for (int t = 1; t <= parsmaxtaxa; ++t)
            if (c[uz(p)].taxa.contains(t))
                best = std::min(best, rank[uz(t)]);
        return best;
    };
    for (Tconsnode &n : c)
        std::stable_sort(n.children.begin(), n.children.end(),
                         [&](int a, int b) { return firstleaf(a) < firstleaf(b); });
    double clevel = 1;
    // Places the children first, then the node between its first and last child, which is why the
    // children had to be sorted before. The vector no longer grows here, so the references stay
    // valid through the recursion.
    std::function<void(int)> place = [&](int p) {
        Tconsnode &n = c[uz(p)];
        if (n.children.empty()) {
            n.x = clevel++;
            return;
        }
        for (int h : n.children)
            place(h);
        const Tconsnode &l = c[uz(n.children.front())], &r = c[uz(n.children.back())];
        const double a = l.x + l.y, b = r.x - r.y;
        n.x = (a + b) / 2;
        n.y = (a - b) / 2;
    };
    place(0);
    return c;
}
} // namespace

// An empty forest, or a first tree of fewer than three nodes, gives an empty result. A strict
// group is in the first tree by definition, so only the majority rule may need the other way of
// building.
std::vector<Tconsnode> parsconsensus(const std::vector<Tkepttree> &forest, bool strict) {
    std::vector<Tconsnode> c;
    if (forest.empty() || forest[0].nodes.size() < 3)
        return c;
    const Tkepttree &t = forest[0];
    // A majority group need not be in the first tree; then the first tree's
    // nodes cannot carry the consensus, which is built from its groups.
    if (!strict) {
        const std::vector<Ttaxonset> mine = treegroups(t), groups = majoritygroups(forest);
        // Both lists have to be in ascending order for this test.
        if (!std::includes(mine.begin(), mine.end(), groups.begin(), groups.end()))
            return consensusofgroups(t, groups);
    }
    const Tparsxy xy = parslayout(t);
    const std::vector<Ttaxonset> taxa = parsnodetaxa(t);
    c.resize(t.nodes.size());
    for (std::size_t p = 0; p < t.nodes.size(); ++p) {
        c[p].taxa = taxa[p];
        c[p].taxon = t.nodes[p].taxon;
        c[p].x = xy.x[p];
        c[p].y = xy.y[p];
        if (t.nodes[p].left >= 0) {
            c[p].children = {t.nodes[p].left, t.nodes[p].right};
            c[uz(t.nodes[p].left)].parent = static_cast<int>(p);
            c[uz(t.nodes[p].right)].parent = static_cast<int>(p);
        }
    }
    const std::map<Ttaxonset, int32_t> counts = groupcounts(forest);
    const int32_t K = static_cast<int32_t>(forest.size());
    const int keep = t.nodes[0].right; // the former search root: in every tree
    // Post-order over the children present when a node is reached; a
    // dropped node hands its children to its parent.
    std::function<void(int)> traverse = [&](int p) {
        if (c[uz(p)].children.empty())
            return;
        // A copy is walked because a child that is dropped rewrites this node's list during the
        // loop. The grandchildren that move up have been judged already and need no second visit.
        const std::vector<int> kids = c[uz(p)].children;
        for (int h : kids)
            traverse(h);
        if (p == keep)
            return;
        const auto it = counts.find(c[uz(p)].taxa);
        const int32_t n = it == counts.end() ? 0 : it->second;
        // The integer half matches the threshold of majoritygroups, so both agree on what a
        // majority is.
        if (strict ? n == K : n > K / 2)
            return;
        Tconsnode &q = c[uz(c[uz(p)].parent)];
        // The node is always found, since a drop updates the parent's list and the children's
        // parent numbers together. The first child takes the dropped node's place and the others
        // go to the end, so the list may no longer run from left to right.
        auto self = std::find(q.children.begin(), q.children.end(), p);
        const std::vector<int> moved = c[uz(p)].children;
        *self = moved.front();
        q.children.insert(q.children.end(), moved.begin() + 1, moved.end());
        for (int h : moved)
            c[uz(h)].parent = c[uz(p)].parent;
        c[uz(p)].children.clear();
        // The node stays in the vector, marked and without children, so that indices keep matching
        // the first tree's nodes.
        c[uz(p)].dropped = true;
    };
    traverse(keep);
    return c;
}

namespace {
// A name the Nexus reader would split or misread goes in single quotes.
std::string nexusname(const std::string &name) {
    if (name.find_first_of(" \t'()[],;=:") == std::string::npos && !name.empty())
        return name;
    // A quote inside the name is doubled, so it's becomes 'it''s'. An empty name becomes '', which
    // still fills its place in the row.
    std::string q = "'";
    for (char ch : name) {
        q += ch;
        if (ch == '\'')
            q += '\'';
    }
    return q + "'";
}
} // namespace

std::string parsnexustext(const TarrayDD &arr, const std::vector<std::string> &rownames, int M, int Norg,
                          const std::vector<Tkepttree> *forest) {
    static constexpr char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    auto name = [&](int i) { return nexusname(uz(i) < rownames.size() ? rownames[uz(i)] : std::string()); };
    bool above9 = false;
    std::vector<std::string> rows;
    for (int i = 1; i <= M; ++i) {
        std::string r = name(i) + "\t";
        for (int j = 1; j <= Norg; ++j) {
            const double v = arr[i][j];
            const double tv = std::trunc(v);
            // The range test is negated so that NaN, which fails any comparison, also ends up as a
            // question mark instead of being used as an index.
            if (v == MISSING || !(tv >= 0 && tv <= 31)) {
                r += '?';
            } else {
                r += symbols[static_cast<int>(tv)];
                above9 = above9 || tv > 9;
            }
            if (j % 5 == 0)
                r += ' ';
        }
        rows.push_back(std::move(r));
    }
    // The rows are built before the header because only they tell whether a state above 9 occurs,
    // and so which symbols the format line has to declare.
    const std::string nl = "\r\n";
    std::string s = "#NEXUS" + nl + "begin data;" + nl;
    s += "  dimensions ntax=" + std::to_string(M) + " nchar=" + std::to_string(Norg) + ";" + nl;
    s += std::string("  format symbols=\"") + (above9 ? symbols : "0123456789") + "\" missing=?;" + nl;
    s += "  matrix" + nl;
    for (const std::string &r : rows)
        s += r + nl;
    s += ";" + nl;
    if (forest) {
        // This closes the data block; the "end;" at the bottom then closes whichever block is
        // still open.
        s += "endblock;" + nl + "begin trees;" + nl + "  translate" + nl;
        for (int k = 1; k <= M; ++k)
            s += "    " + std::to_string(k) + " " + name(k) + (k < M ? "," : "") + nl;
        s += "    ;" + nl;
        for (std::size_t k = 0; k < forest->size(); ++k)
            s += "utree ZORV_" + std::to_string(k + 1) + "=" + nl + newicktext((*forest)[k]) + ";" + nl;
        s += nl;
    }
    s += "end;" + nl;
    return s;
}
