/*
 * Searches for the trees that need the fewest character-state changes. prepareparsdata sets aside
 * constant columns and those with a single deviating taxon, and parsimonysearch runs one of three
 * searches on the rest: exhaustive, branch and bound, or stepwise addition with rearrangements.
 * The searches edit a Tengine in place, measure it with length(), offer complete trees to a
 * Tkeeper and undo their trial edits, so links must be put back exactly. A Tcounter carries
 * progress out and the wish to stop back in. Kept trees live in a second, stored form that the
 * functions at the end read.
 */
#include "multivariate/parsimony.h"

#include <algorithm>
#include <bit>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "numlib/descriptive.h"
#include "numlib/parallel.h"
#include "platform/dialogs.h"

// Works in a local Tparsdata and moves it to out at the end, so a refused table leaves out as it
// was. A column is judged by how many of its k scored taxa share the commonest state: all k means
// constant, k - 1 a singleton, fewer a column kept for the search. An all-missing column has k = 0
// and drops out as constant.
bool prepareparsdata(const TarrayDD &arr, int M, int Norg, Tparsdata &out) {
    Tparsdata d;
    d.M = M;
    d.Norg = Norg;
    d.fulltored = TarrayI(Norg + 1);
    d.Nsingletons_pertaxon.assign(static_cast<std::size_t>(M) + 1, 0);
    d.Nsingletons_pertaxon_wagner.assign(static_cast<std::size_t>(M) + 1, 0);
    // The truncated entries, checked once.
    TarrayII trunc(M + 1, Norg + 1);
    for (int i = 1; i <= M; ++i)
        for (int r = 1; r <= Norg; ++r) {
            const double v = arr[i][r];
            if (v == MISSING) {
                trunc[i][r] = parsmissing;
                continue;
            }
            const double t = std::trunc(v);
            // Written as a negation so that an undefined value is refused too. The truncated value
            // is tested: 31.9 passes as 31 and -0.5 as 0, while 32 and -1 are refused. The limit
            // lets a state be one bit of a 32-bit set.
            if (!(t >= 0 && t <= 31)) {
                dialogs().error("Character states must be in the range 0-31");
                return false;
            }
            trunc[i][r] = static_cast<int32_t>(t);
        }
    std::vector<int> kept;
    for (int r = 1; r <= Norg; ++r) {
        TarrayE count(33), value(33);
        for (int j = 1; j <= 32; ++j)
            value[j] = j - 1;
        int k = 0;
        for (int i = 1; i <= M; ++i)
            if (trunc[i][r] != parsmissing) {
                count[trunc[i][r] + 1] += 1;
                ++k;
            }
        // Sorts the counts upwards and carries the states along, so the commonest state ends at 32
        // and the next at 31. For states 0 0 0 2 the counts there are 3 and 1, k - 1 is 3, and the
        // column is a singleton with state 2 deviating.
        heapsortvec2(32, count, value);
        const int top = static_cast<int>(count[32]);
        if (top == k - 1) {
            const int deviating = static_cast<int>(value[31]), common = static_cast<int>(value[32]);
            int taxon = 1;
            while (taxon <= M && trunc[taxon][r] != deviating)
                ++taxon;
            const int dist = std::abs(common - deviating);
            // One deviating taxon costs the same wherever it sits in the tree: 1 step unordered,
            // the distance between the two states when ordered. These steps are only added to the
            // lengths, and the column stays out of the search.
            ++d.Nsingletons;
            d.Nsingletons_wagner += dist;
            if (taxon <= M) {
                d.Nsingletons_pertaxon[static_cast<std::size_t>(taxon)] += 1;
                d.Nsingletons_pertaxon_wagner[static_cast<std::size_t>(taxon)] += dist;
            }
        }
        if (top < k - 1) {
            kept.push_back(r);
            d.fulltored[r] = static_cast<int32_t>(kept.size());
        } else {
            d.fulltored[r] = -1;
        }
    }
    d.Nred = static_cast<int>(kept.size());
    d.redarr = TarrayII(M + 1, d.Nred + 1);
    d.allstates.assign(static_cast<std::size_t>(d.Nred) + 1, 0);
    for (int c = 1; c <= d.Nred; ++c)
        for (int i = 1; i <= M; ++i) {
            const int32_t e = trunc[i][kept[static_cast<std::size_t>(c) - 1]];
            d.redarr[i][c] = e;
            if (e != parsmissing)
                d.allstates[static_cast<std::size_t>(c)] |= uint32_t{1} << e;
        }
    d.Nabsent.assign(static_cast<std::size_t>(M) + 1, 0);
    std::vector<uint32_t> seen(static_cast<std::size_t>(d.Nred) + 1, 0);
    for (int i = 1; i <= M; ++i) {
        int32_t absent = 0;
        for (int c = 1; c <= d.Nred; ++c) {
            if (d.redarr[i][c] != parsmissing)
                seen[static_cast<std::size_t>(c)] |= uint32_t{1} << d.redarr[i][c];
            // seen is not reset between taxa, so Nabsent[i] counts the states that turn up only
            // after taxon i, summed over the columns. A column with states 0, 1 and 3 of which
            // taxa 1 to i show 0 and 1 adds 1. Branch and bound takes its lower bound from it.
            absent += std::popcount(d.allstates[static_cast<std::size_t>(c)] & ~seen[static_cast<std::size_t>(c)]);
        }
        d.Nabsent[static_cast<std::size_t>(i)] = absent;
    }
    out = std::move(d);
    return true;
}

std::string parslimitmessage(Tparsalgo algo, int M) {
    if (algo == Tparsalgo::exhaustive && M > parsmaxexhaustive)
        return "Can not do exhaustive search for more than 12< taxa";
    if (algo == Tparsalgo::branchbound && M > parsmaxbranchbound)
        return "Can not do branch&bound search for more than 17 taxa";
    return "";
}

// The number of unrooted binary trees of M taxa, as the k-th taxon can go on any of 2k - 5 edges:
// for M = 6 it is 3 x 5 x 7 = 105. Up to M = 3 the loop does not run and the answer is 1. From M =
// 13 the product outgrows 32 bits.
double parsnumtrees(int M) {
    double n = 1;
    for (int k = 3; k <= 2 * M - 5; k += 2)
        n *= k;
    return n;
}

namespace {

constexpr int NIL = -1;

// One binary tree in search form, its nodes in a pool of fixed size: the
// search root is node 0, the leaves of the first two taxa nodes 1 and 2, and
// the k-th taxon added (k >= 4) has its leaf at 2k - 5 and the inner node that
// joins it at 2k - 4, so the nodes of a tree of k taxa are 0..2k-4 in the
// order they were inserted. One spare node follows for a regraft.
class Tengine {
  public:
    Tengine(const Tparsdata &data, bool ord)
        : d(data), ordered(ord), M(data.M), N(data.Nred), size(2 * data.M - 2),
          left(static_cast<std::size_t>(size), NIL), right(left), parent(left), taxon(static_cast<std::size_t>(size), 0),
          deltasteps(static_cast<std::size_t>(size), 0), evaluated(static_cast<std::size_t>(size), 0) {
        const std::size_t n = static_cast<std::size_t>(N), cells = static_cast<std::size_t>(size) * std::max<std::size_t>(n, 1);
        const std::size_t leafcells = (static_cast<std::size_t>(M) + 1) * std::max<std::size_t>(n, 1);
        if (ordered) {
            lo.assign(cells, 0);
            hi.assign(cells, 0);
            leaflo.assign(leafcells, 0);
            leafhi.assign(leafcells, 0);
        } else {
            states.assign(cells, 0);
            leafstates.assign(leafcells, 0);
        }
        // A missing entry is every state (Fitch) or the interval 0..255 (Wagner).
        for (int t = 1; t <= M; ++t)
            for (int c = 1; c <= N; ++c) {
                const int32_t e = d.redarr[t][c];
                const std::size_t k = static_cast<std::size_t>(t) * n + static_cast<std::size_t>(c) - 1;
                if (ordered) {
                    leaflo[k] = e == parsmissing ? 0 : static_cast<uint8_t>(e);
                    leafhi[k] = e == parsmissing ? 255 : static_cast<uint8_t>(e);
                } else {
                    leafstates[k] = e == parsmissing ? 0xFFFFFFFFu : uint32_t{1} << e;
                }
            }
    }

    const Tparsdata &d;
    const bool ordered;
    const int M, N;
    const int size;
    int spare() const { return size - 1; }
    // taxon is 0 at inner nodes, except at node 0, where it names the taxon at the far end of the
    // root's edge. That taxon has no node of its own, which is why M taxa need only 2M - 3 nodes
    // and the spare.
    std::vector<int> left, right, parent, taxon;
    // Steps in the whole subtree below a node. This and the node's states hold only while
    // evaluated is 1; whoever alters a subtree has to clear the flag from there up to the root.
    std::vector<int32_t> deltasteps;
    std::vector<uint8_t> evaluated;
    std::vector<uint32_t> states;
    std::vector<uint8_t> lo, hi;
    // The leaf states of each taxon, (M+1) x N.
    std::vector<uint32_t> leafstates;
    std::vector<uint8_t> leaflo, leafhi;

    static int leafid(int k) { return 2 * k - 5; }
    static int innerid(int k) { return 2 * k - 4; }

    // The leaf states of taxon t at node p.
    void setleaf(int p, int t) {
        left[static_cast<std::size_t>(p)] = right[static_cast<std::size_t>(p)] = NIL;
        taxon[static_cast<std::size_t>(p)] = t;
        deltasteps[static_cast<std::size_t>(p)] = 0;
        evaluated[static_cast<std::size_t>(p)] = 0;
        const std::size_t n = static_cast<std::size_t>(N), o = static_cast<std::size_t>(p) * n,
                          from = static_cast<std::size_t>(t) * n;
        if (ordered) {
            std::copy_n(leaflo.begin() + static_cast<std::ptrdiff_t>(from), n, lo.begin() + static_cast<std::ptrdiff_t>(o));
            std::copy_n(leafhi.begin() + static_cast<std::ptrdiff_t>(from), n, hi.begin() + static_cast<std::ptrdiff_t>(o));
        } else {
            std::copy_n(leafstates.begin() + static_cast<std::ptrdiff_t>(from), n,
                        states.begin() + static_cast<std::ptrdiff_t>(o));
        }
    }

    // The tree of taxa t1 (root), t2 and t3.
    void start(int t1, int t2, int t3) {
        setleaf(0, t1);
        setleaf(1, t2);
        setleaf(2, t3);
        link(0, 1, 2);
        parent[0] = NIL;
    }

    void link(int p, int l, int r) {
        left[static_cast<std::size_t>(p)] = l;
        right[static_cast<std::size_t>(p)] = r;
        parent[static_cast<std::size_t>(l)] = p;
        parent[static_cast<std::size_t>(r)] = p;
    }
    // Puts b in a's place under a's parent.
    void replacechild(int a, int b) {
        // a keeps its old parent entry until a caller links it again, and a must not be node 0,
        // which has no parent.
        const int q = parent[static_cast<std::size_t>(a)];
        if (left[static_cast<std::size_t>(q)] == a)
            left[static_cast<std::size_t>(q)] = b;
        else
            right[static_cast<std::size_t>(q)] = b;
        parent[static_cast<std::size_t>(b)] = q;
    }
    void dirty(int p) {
        // Goes right up to the root because evalnode stops at a node still marked as evaluated: a
        // changed node under a marked one would not be reached.
        for (; p != NIL; p = parent[static_cast<std::size_t>(p)])
            evaluated[static_cast<std::size_t>(p)] = 0;
    }
    bool isleaf(int p) const { return left[static_cast<std::size_t>(p)] == NIL; }

    // The leaf lf joined by the inner node in on the edge above X (or, for the
    // root, the edge to the root's taxon).
    void insert(int X, int lf, int in) {
        evaluated[static_cast<std::size_t>(in)] = 0;
        taxon[static_cast<std::size_t>(in)] = 0;
        // replacechild has to come before link, which overwrites the parent entry of X that it
        // reads. At the root the order matters likewise: in takes over the root's two children
        // before the root is given lf and in. The states below X are not touched and stay in use.
        if (X != 0) {
            replacechild(X, in);
            link(in, X, lf);
            dirty(in);
        } else {
            link(in, left[0], right[0]);
            link(0, lf, in);
            evaluated[0] = 0;
        }
    }
    void remove(int X, int in) {
        // Undoes insert and needs in to hold the same children as right after it, so edits nest:
        // the last taxon inserted is the first removed.
        if (X != 0) {
            replacechild(in, X);
            dirty(parent[static_cast<std::size_t>(X)]);
        } else {
            link(0, left[static_cast<std::size_t>(in)], right[static_cast<std::size_t>(in)]);
            evaluated[0] = 0;
        }
    }

    void evalnode(int p) {
        const std::size_t P = static_cast<std::size_t>(p);
        // Children come first, since a node's states are joined from theirs. Marked subtrees are
        // reused whole, so after an edit only the path from it to the root costs work.
        if (left[P] == NIL || evaluated[P])
            return;
        const int a = left[P], b = right[P];
        evalnode(a);
        evalnode(b);
        const std::size_t n = static_cast<std::size_t>(N);
        int32_t steps = 0;
        if (ordered) {
            const uint8_t *la = &lo[static_cast<std::size_t>(a) * n], *ha = &hi[static_cast<std::size_t>(a) * n];
            const uint8_t *lb = &lo[static_cast<std::size_t>(b) * n], *hb = &hi[static_cast<std::size_t>(b) * n];
            uint8_t *lp = &lo[P * n], *hp = &hi[P * n];
            for (std::size_t c = 0; c < n; ++c) {
                const Tinterval j = wagnerjoin({la[c], ha[c]}, {lb[c], hb[c]}, steps);
                lp[c] = static_cast<uint8_t>(j.lo);
                hp[c] = static_cast<uint8_t>(j.hi);
            }
        } else {
            const uint32_t *A = &states[static_cast<std::size_t>(a) * n], *B = &states[static_cast<std::size_t>(b) * n];
            uint32_t *S = &states[P * n];
            for (std::size_t c = 0; c < n; ++c)
                S[c] = fitchjoin(A[c], B[c], steps);
        }
        evaluated[P] = 1;
        deltasteps[P] = deltasteps[static_cast<std::size_t>(a)] + deltasteps[static_cast<std::size_t>(b)] + steps;
    }

    // The length of the tree, singletons included.
    int32_t length() {
        evalnode(0);
        // The kept columns are summed over the tree, then the root edge adds its own steps to L;
        // the joined sets are not needed there and are dropped. The singleton steps are the same
        // for every tree of the data, so they shift lengths without changing their order.
        int32_t L = deltasteps[0];
        // The edge from the root to its own taxon: the root's set (or
        // interval) joined with the taxon's leaf states.
        const std::size_t n = static_cast<std::size_t>(N), t = static_cast<std::size_t>(taxon[0]) * n;
        if (ordered) {
            for (std::size_t c = 0; c < n; ++c)
                wagnerjoin({lo[c], hi[c]}, {leaflo[t + c], leafhi[t + c]}, L);
            return L + d.Nsingletons_wagner;
        }
        for (std::size_t c = 0; c < n; ++c)
            fitchjoin(states[c], leafstates[t + c], L);
        return L + d.Nsingletons;
    }

    // The tree in stored form.
    Tkepttree stored(int32_t L) const {
        // The stored tree has 2M - 1 nodes, 7 for 4 taxa: a new root at 0, the search root's taxon
        // as a leaf at 1 and the search tree from 2 on. The {1, 2, 0} relies on appendsub placing
        // node 0 at index 2, the next free one.
        Tkepttree t;
        t.length = L;
        t.nodes.reserve(static_cast<std::size_t>(2 * M - 1));
        t.nodes.push_back({1, 2, 0});
        t.nodes.push_back({-1, -1, static_cast<int16_t>(taxon[0])});
        appendsub(0, t.nodes);
        return t;
    }
    int appendsub(int p, std::vector<Tkeptnode> &out) const {
        const int idx = static_cast<int>(out.size());
        out.push_back({-1, -1, static_cast<int16_t>(isleaf(p) ? taxon[static_cast<std::size_t>(p)] : 0)});
        if (!isleaf(p)) {
            const int l = appendsub(left[static_cast<std::size_t>(p)], out);
            out[static_cast<std::size_t>(idx)].left = static_cast<int16_t>(l);
            const int r = appendsub(right[static_cast<std::size_t>(p)], out);
            out[static_cast<std::size_t>(idx)].right = static_cast<int16_t>(r);
        }
        return idx;
    }

    // An order-free hash of the groups (taxon sets of the internal nodes):
    // a set hashes as the XOR of random keys of its taxa.
    uint64_t hashsub(int p, uint64_t &sum) const {
        if (isleaf(p))
            return taxonkey(taxon[static_cast<std::size_t>(p)]);
        // XOR makes a group's hash independent of how its taxa are joined inside, and the wrapping
        // sum independent of the order of the groups, so mirrored subtrees give the same hash.
        // Different trees can collide, so the hash only picks candidates for a full comparison.
        const uint64_t h = hashsub(left[static_cast<std::size_t>(p)], sum) ^ hashsub(right[static_cast<std::size_t>(p)], sum);
        sum += mix(h);
        return h;
    }
    uint64_t treehash() const {
        uint64_t sum = 0;
        hashsub(0, sum);
        return sum;
    }
    static uint64_t mix(uint64_t x) { // splitmix64's finaliser
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    static uint64_t taxonkey(int t) { return mix(static_cast<uint64_t>(t) * 0x2545F4914F6CDD1Dull + 1); }
};

Ttaxonset keptgroups(const Tkepttree &t, int p, std::vector<Ttaxonset> &out) {
    const Tkeptnode &n = t.nodes[static_cast<std::size_t>(p)];
    Ttaxonset s;
    if (n.left < 0) {
        s.include(n.taxon);
        return s;
    }
    s = keptgroups(t, n.left, out) | keptgroups(t, n.right, out);
    out.push_back(s);
    return s;
}

// The kept trees and the rule by which a search offers its complete trees.
class Tkeeper {
  public:
    // With bremer 0 only trees of the shortest length are kept; otherwise all up to length bremer,
    // however long the shortest is. dedup is for a search that can meet one tree repeatedly; the
    // insertion searches build each tree once and save the comparison.
    Tkeeper(int32_t bremer, bool dedup) : bremer_(bremer), dedup_(dedup) {}
    // The start value stands for no tree yet and must lie above any real length, or the first
    // offer could be turned away.
    int32_t shortest = parsmissing;
    std::vector<Tkepttree> forest;

    void offer(const Tengine &e, int32_t L) {
        // Four different trees offered with lengths 12, 10, 10 and 11 leave the two of 10 when
        // bremer is 0. With bremer 11 the first sets shortest to 12 but is not kept, and the other
        // three are. Once parsmaxkept trees are held, later ones of the same length are dropped.
        if (L > shortest && L > bremer_)
            return;
        if (L < shortest) {
            if (bremer_ == 0) {
                forest.clear();
                index_.clear();
            }
            shortest = L;
        }
        if ((bremer_ == 0 || L <= bremer_) && static_cast<int>(forest.size()) < parsmaxkept) {
            if (!dedup_) {
                forest.push_back(e.stored(L));
                return;
            }
            const uint64_t h = e.treehash();
            Tkepttree t = e.stored(L);
            const auto [b, en] = index_.equal_range(h);
            if (b != en) {
                const std::vector<Ttaxonset> g = treegroups(t);
                for (auto it = b; it != en; ++it)
                    if (treegroups(forest[static_cast<std::size_t>(it->second)]) == g)
                        return;
            }
            index_.emplace(h, static_cast<int>(forest.size()));
            forest.push_back(std::move(t));
        }
    }

  private:
    int32_t bremer_;
    bool dedup_;
    std::unordered_multimap<uint64_t, int> index_;
};

// Counts evaluations and reports every 10,000.
// Counts the trees evaluated and tells `every` (the status and the hooks'
// question) at the first tree, every 10,000 trees and whenever 0.05 s have
// passed on the hooks' clock: one evaluation takes from a fraction of a
// microsecond (an exhaustive search of few taxa) to a millisecond (a
// heuristic search of 250 taxa), so a count alone left seconds between
// questions. The clock is read at every 64th tree, nothing beside 64
// evaluations.
struct Tcounter {
    int64_t numtrees = 0;
    std::function<bool(int64_t)> every; // false stops
    const Trunhooks *clock = nullptr;   // null: by the count alone
    bool stop = false;
    double last = 0;
    void tick() {
        ++numtrees;
        if (!every)
            return;
        const bool counted = (numtrees - 1) % 10000 == 0;
        if (!counted && (numtrees % 64 != 0 || !clock))
            return;
        const double now = clock ? clock->seconds() : 0.0;
        if (!counted && now - last < 0.05)
            return;
        last = now;
        if (!every(numtrees))
            stop = true;
    }
};

// The exhaustive search below one partial tree (or the whole of it).
struct Tchunk {
    int64_t numtrees = 0;
    std::vector<double> lengthcounts;
    Tkeeper keeper{0, false};
};

void tryall(Tengine &e, Tkeeper &k, Tcounter &cnt, std::vector<double> &counts, int taxcnt, int count) {
    if (cnt.stop)
        return;
    if (taxcnt == e.M) {
        const int32_t L = e.length();
        cnt.tick();
        // Trees longer than parsmaxcounted are left out of the counts, which bounds the table, but
        // are still offered to the keeper.
        if (L <= parsmaxcounted) {
            if (static_cast<std::size_t>(L) >= counts.size())
                counts.resize(static_cast<std::size_t>(L) + 1, 0.0);
            counts[static_cast<std::size_t>(L)] += 1;
        }
        k.offer(e, L);
        return;
    }
    const int n = taxcnt + 1, lf = Tengine::leafid(n), in = Tengine::innerid(n);
    // j runs over the nodes of the present tree, each standing for the edge above it. An insertion
    // adds a leaf and an inner node, hence count + 2, and is taken back before the next j, so each
    // tree arises from exactly one series of positions.
    for (int j = 0; j < count; ++j) {
        e.insert(j, lf, in);
        tryall(e, k, cnt, counts, n, count + 2);
        e.remove(j, in);
    }
}

Tparsresult exhaustivesearch(const Tparsdata &d, const Tparssettings &s, const Trunhooks &hooks,
                             const std::function<void(const Tparsstatus &)> &status) {
    const int M = d.M;
    const double total = parsnumtrees(M);
    // The trees below each partial tree of K taxa are a chunk; chunks are
    // searched on several threads and merged in the serial order, which keeps
    // the serial result: the first 10,000 trees (of the shortest length, or
    // up to "longest tree kept") met in that order.
    int K = 3;
    // With several threads the trees of the first 7 taxa split the work: 3 x 5 x 7 x 9 = 945
    // chunks, or 15 when M is 5. With one thread K stays 3 and the whole search is one chunk.
    if (s.threads > 1)
        K = std::min(M, 7);
    int64_t chunks = 1;
    for (int n = 4; n <= K; ++n)
        chunks *= 2 * n - 5;

    std::atomic<int64_t> evaluated{0};
    std::atomic<bool> stop{false};
    std::mutex mergemutex;
    std::map<int64_t, Tchunk> done;
    int64_t nextmerge = 0;
    Tchunk total_{};
    total_.keeper = Tkeeper(s.bremer, false);
    Tparsstatus shown;

    auto report = [&](int64_t add) {
        const int64_t all = evaluated.fetch_add(add) + add;
        if (status) {
            Tparsstatus st;
            st.numtrees = all;
            {
                // The lock covers just the copy and is released before status is called, so the
                // callback does not hold up the merging. The figures are those of the chunks
                // merged so far.
                std::lock_guard lock(mergemutex);
                st.shortest = total_.keeper.shortest;
                st.numshortest = static_cast<int32_t>(total_.keeper.forest.size());
            }
            status(st);
        }
        if (!hooks.goon(static_cast<int>(100.0 * static_cast<double>(all) / total)))
            stop = true;
        return !stop.load();
    };

    auto merge = [&](Tchunk &c) {
        // Runs with mergemutex held, on chunks in index order. A chunk whose shortest tree is
        // longer than the one known adds its counts but no trees when bremer is 0, as none passes
        // the length test.
        total_.numtrees += c.numtrees;
        if (total_.lengthcounts.size() < c.lengthcounts.size())
            total_.lengthcounts.resize(c.lengthcounts.size(), 0.0);
        for (std::size_t L = 0; L < c.lengthcounts.size(); ++L)
            total_.lengthcounts[L] += c.lengthcounts[L];
        Tkeeper &k = total_.keeper;
        // Offering the chunk's kept trees in order gives what the serial
        // search would have kept by then.
        if (c.keeper.shortest < k.shortest) {
            if (s.bremer == 0)
                k.forest.clear();
            k.shortest = c.keeper.shortest;
        }
        for (Tkepttree &t : c.keeper.forest)
            if ((s.bremer == 0 ? t.length == k.shortest : t.length <= s.bremer) &&
                static_cast<int>(k.forest.size()) < parsmaxkept)
                k.forest.push_back(std::move(t));
    };

    auto runchunk = [&](int64_t index) {
        Tchunk c;
        c.keeper = Tkeeper(s.bremer, false);
        // After a stop the remaining chunks are not searched but still entered empty, so that
        // nextmerge can pass them.
        if (!stop) {
            Tengine e(d, s.ordered);
            e.start(1, 2, 3);
            for (int n = 4; n <= M; ++n)
                e.setleaf(Tengine::leafid(n), n);
            // The insertion positions of the chunk's partial tree, from its
            // index in the serial order (a mixed-radix number).
            std::vector<int> pos(static_cast<std::size_t>(K) + 1, 0);
            int64_t rest = index;
            // The last taxon is the fastest digit. With K = 5, index 7 gives taxon 5 the position
            // 7 mod 5 = 2 and leaves 1, so taxon 4 goes to position 1 mod 3 = 1; the serial search
            // reaches that tree as 1 x 5 + 2 = 7.
            for (int n = K; n >= 4; --n) {
                pos[static_cast<std::size_t>(n)] = static_cast<int>(rest % (2 * n - 5));
                rest /= 2 * n - 5;
            }
            for (int n = 4; n <= K; ++n)
                e.insert(pos[static_cast<std::size_t>(n)], Tengine::leafid(n), Tengine::innerid(n));
            Tcounter cnt;
            cnt.clock = &hooks;
            int64_t reported = 0;
            cnt.every = [&](int64_t n) {
                // report wants the increase since the last call. It also returns false once
                // another thread has been told to stop, which ends this chunk as well.
                const bool go = report(n - reported);
                reported = n;
                return go;
            };
            tryall(e, c.keeper, cnt, c.lengthcounts, K, 2 * K - 3);
            c.numtrees = cnt.numtrees;
            evaluated += cnt.numtrees - reported;
            if (cnt.stop)
                stop = true;
        }
        std::lock_guard lock(mergemutex);
        done.emplace(index, std::move(c));
        // Chunks may finish out of order. One that is early waits in done until all before it are
        // merged: chunk 2 waits for 1 and is then merged on the thread that brought 1.
        while (!done.empty() && done.begin()->first == nextmerge) {
            merge(done.begin()->second);
            done.erase(done.begin());
            ++nextmerge;
        }
    };

    if (chunks == 1)
        runchunk(0);
    else
        parallelrows(static_cast<int32_t>(chunks), s.threads, [&](int32_t i) { runchunk(i - 1); });

    Tparsresult r;
    r.numtrees = total_.numtrees;
    r.shortest = total_.keeper.shortest;
    r.forest = std::move(total_.keeper.forest);
    r.numshortest = static_cast<int32_t>(r.forest.size());
    r.lengthcounts = std::move(total_.lengthcounts);
    r.cancelled = stop;
    return r;
}

// Branch and bound over the same insertions as the exhaustive search. Adding a taxon never
// shortens a tree, so a partial tree already over the limit can be dropped with all that grow from
// it. Positions are tried from the shortest up, which tends to bring a low limit early.
struct Tbbsearch {
    Tengine e;
    Tkeeper k;
    Tcounter cnt;
    int32_t bremer;
    int32_t curlength = 0;
    std::vector<TarrayE> lengths, order;

    Tbbsearch(const Tparsdata &d, const Tparssettings &s) : e(d, s.ordered), k(s.bremer, false), bremer(s.bremer) {
        // One row per taxon level: a level still walks its sorted list while deeper levels fill
        // theirs.
        lengths.assign(static_cast<std::size_t>(d.M) + 1, TarrayE(2 * d.M));
        order = lengths;
    }

    void tryall(int taxcnt, int count) {
        if (cnt.stop)
            return;
        if (taxcnt == e.M) {
            // The caller set curlength to this tree's length, so it is not measured again.
            k.offer(e, curlength);
            return;
        }
        const int n = taxcnt + 1, lf = Tengine::leafid(n), in = Tengine::innerid(n);
        // Each state not yet present among taxa 1..n needs at least one more
        // step on any tree of all taxa.
        const int32_t d = e.ordered ? 0 : e.d.Nabsent[static_cast<std::size_t>(n)];
        TarrayE &len = lengths[static_cast<std::size_t>(n)], &ord = order[static_cast<std::size_t>(n)];
        for (int j = 0; j < count; ++j) {
            e.insert(j, lf, in);
            len[j + 1] = e.length();
            cnt.tick();
            ord[j + 1] = j;
            e.remove(j, in);
        }
        heapsortvec2(count, len, ord);
        for (int j = 1; j <= count && !cnt.stop; ++j) {
            const int32_t L = static_cast<int32_t>(len[j]);
            // The list is sorted, so the first position over the limit ends the loop. With
            // shortest 40 a tree of 38 steps with 3 states to come needs at least 41 and is
            // dropped, unless bremer is 41 or more. Equal lengths go on, so that ties are found
            // too. shortest is read afresh each time, as deeper calls may have lowered it.
            if (!(L + d <= k.shortest || L + d <= bremer))
                break;
            const int X = static_cast<int>(ord[j]);
            e.insert(X, lf, in);
            curlength = L;
            tryall(n, count + 2);
            e.remove(X, in);
        }
    }
};

struct Theursearch {
    Tengine e;
    Tkeeper k;
    Tcounter cnt;
    Tparsalgo algo;

    Theursearch(const Tparsdata &d, const Tparssettings &s) : e(d, s.ordered), k(s.bremer, true), algo(s.algo) {}

    void offer() {
        const int32_t L = e.length();
        cnt.tick();
        k.offer(e, L);
    }

    // One addition sequence: each taxon at its best position, the last of
    // equally short ones, then one pass of rearrangements.
    void addition(const std::vector<int32_t> &perm) {
        const int M = e.M;
        e.start(perm[1], perm[2], perm[3]);
        int32_t L = e.length();
        cnt.tick();
        int count = 3;
        for (int taxcnt = 3; taxcnt < M && !cnt.stop; ++taxcnt) {
            const int n = taxcnt + 1, lf = Tengine::leafid(n), in = Tengine::innerid(n);
            e.setleaf(lf, perm[static_cast<std::size_t>(n)]);
            int best = 0;
            int32_t bestL = 0;
            for (int j = 0; j < count; ++j) {
                e.insert(j, lf, in);
                const int32_t Lj = e.length();
                cnt.tick();
                e.remove(j, in);
                if (j == 0 || Lj <= bestL) {
                    best = j;
                    bestL = Lj;
                }
            }
            e.insert(best, lf, in);
            L = e.length();
            cnt.tick();
            count += 2;
        }
        // A stop may have left taxa out, and such a tree must not reach the keeper.
        if (cnt.stop)
            return;
        k.offer(e, L);
        // Every rearrangement is undone after it is offered, so all of them start from this one
        // tree; a shorter one found on the way is kept but not followed.
        rearrange(0);
    }

    void rearrange(int p) {
        if (cnt.stop)
            return;
        // Children are handled before the node itself. The walk goes over the live tree, which
        // works because nni and spr put every link back on its former side.
        if (!e.isleaf(p)) {
            rearrange(e.left[static_cast<std::size_t>(p)]);
            rearrange(e.right[static_cast<std::size_t>(p)]);
        }
        const int q = e.parent[static_cast<std::size_t>(p)];
        if (q == NIL)
            return;
        if (algo == Tparsalgo::nni) {
            if (!e.isleaf(p)) {
                nni(p, true);
                nni(p, false);
            }
        } else {
            spr(p, q);
        }
    }

    // Exchanges p's left (or right) child with p's sibling, offers, and back.
    void nni(int p, bool leftchild) {
        const std::size_t P = static_cast<std::size_t>(p);
        const int q = e.parent[P];
        const int s = e.left[static_cast<std::size_t>(q)] == p ? e.right[static_cast<std::size_t>(q)] : e.left[static_cast<std::size_t>(q)];
        const int a = leftchild ? e.left[P] : e.right[P];
        // With p = (a, b) beside s, the left exchange gives (s, b) beside a and the right one (a,
        // s) beside b: the two other ways to join the parts around the edge above p. replacechild
        // reads the parent of s, so it comes before s is hung under p.
        e.replacechild(s, a);
        (leftchild ? e.left[P] : e.right[P]) = s;
        e.parent[static_cast<std::size_t>(s)] = p;
        e.dirty(p);
        offer();
        e.replacechild(a, s);
        (leftchild ? e.left[P] : e.right[P]) = a;
        e.parent[static_cast<std::size_t>(a)] = p;
        e.dirty(p);
    }

    // p's subtree pruned together with its parent q and regrafted on every
    // edge of the rest. The pruned subtree keeps its own rooting (so TBR
    // regrafts as SPR does) and its cached states, which stay valid.
    void spr(int p, int q) {
        const std::size_t Q = static_cast<std::size_t>(q);
        const bool pleft = e.left[Q] == p;
        const int s = pleft ? e.right[Q] : e.left[Q];
        if (q != 0) {
            const int r = e.parent[Q];
            // The sibling s closes the gap left by q. One of the edges tried is then the one above
            // s, which gives the starting tree again; the keeper's duplicate check is there for
            // such repeats.
            e.replacechild(q, s);
            e.dirty(r);
            regraft(0, p);
            // q still holds its two children, as only parent entries were changed. regraft may
            // have left p's pointing to the spare node, so it is set again here.
            e.replacechild(s, q);
            e.parent[static_cast<std::size_t>(s)] = q;
            e.parent[static_cast<std::size_t>(p)] = q;
            e.dirty(q);
        } else {
            if (e.isleaf(s))
                return; // the root would be left without children: nowhere to regraft
            const int sl = e.left[static_cast<std::size_t>(s)], sr = e.right[static_cast<std::size_t>(s)];
            // p hangs directly under the root, which would keep one child only. The root takes
            // over the children of s instead, and s is out of the tree until it is linked again
            // below.
            e.link(0, sl, sr);
            e.evaluated[0] = 0;
            regraft(0, p);
            e.link(s, sl, sr);
            if (pleft)
                e.link(0, p, s);
            else
                e.link(0, s, p);
            e.dirty(s);
        }
    }

    void regraft(int Y, int p) {
        if (cnt.stop)
            return;
        if (!e.isleaf(Y)) {
            regraft(e.left[static_cast<std::size_t>(Y)], p);
            regraft(e.right[static_cast<std::size_t>(Y)], p);
        }
        const int P = e.parent[static_cast<std::size_t>(Y)];
        if (P == NIL)
            return;
        // One spare is enough, since each regraft is undone before the next. replacechild comes
        // first, as link changes the parent entry of Y that it reads.
        const int Z = e.spare();
        const bool yleft = e.left[static_cast<std::size_t>(P)] == Y;
        e.replacechild(Y, Z);
        if (yleft)
            e.link(Z, Y, p);
        else
            e.link(Z, p, Y);
        e.taxon[static_cast<std::size_t>(Z)] = 0;
        e.dirty(Z);
        offer();
        e.replacechild(Z, Y);
        e.dirty(P);
    }
};

} // namespace

Tparsresult parsimonysearch(const Tparsdata &d, const Tparssettings &s, const Trunhooks &hooks,
                            const std::function<void(const Tparsstatus &)> &status) {
    Tparsresult r;
    const std::string limit = parslimitmessage(s.algo, d.M);
    if (!limit.empty()) {
        dialogs().error(limit);
        r.err = 1;
        return r;
    }
    if (d.M < 4) {
        r.err = 1;
        return r;
    }
    if (s.algo == Tparsalgo::exhaustive) {
        r = exhaustivesearch(d, s, hooks, status);
    } else if (s.algo == Tparsalgo::branchbound) {
        Tbbsearch b(d, s);
        b.cnt.clock = &hooks;
        // -1 goes in place of a percentage, as it is not known beforehand how many trees the limit
        // will cut off.
        b.cnt.every = [&](int64_t n) {
            if (status)
                status({n, b.k.shortest, static_cast<int32_t>(b.k.forest.size())});
            return hooks.goon(-1);
        };
        b.e.start(1, 2, 3);
        for (int n = 4; n <= d.M; ++n)
            b.e.setleaf(Tengine::leafid(n), n);
        b.tryall(3, 3);
        r.numtrees = b.cnt.numtrees;
        r.shortest = b.k.shortest;
        r.forest = std::move(b.k.forest);
        r.cancelled = b.cnt.stop;
    } else {
        Theursearch h(d, s);
        std::vector<int32_t> perm = s.permorder;
        // An order of any other size is replaced by 1 to M; entry 0 is unused.
        if (static_cast<int>(perm.size()) != d.M + 1) {
            perm.assign(static_cast<std::size_t>(d.M) + 1, 0);
            for (int i = 1; i <= d.M; ++i)
                perm[static_cast<std::size_t>(i)] = i;
        }
        const int sequences = std::max(0, s.reorderings) + 1;
        int done = 0;
        h.cnt.clock = &hooks;
        h.cnt.every = [&](int64_t n) {
            if (status)
                status({n, h.k.shortest, static_cast<int32_t>(h.k.forest.size())});
            // done is the number of finished sequences: during the third of 10 it is 2 and the
            // share 20.
            return hooks.goon(100 * done / sequences);
        };
        for (; done < sequences && !h.cnt.stop; ++done) {
            h.addition(perm);
            if (h.cnt.stop)
                break;
            // A new addition order: taxa 2..M shuffled, taxon 1 stays first.
            for (int i = 2; i <= d.M; ++i)
                std::swap(perm[static_cast<std::size_t>(i)], perm[static_cast<std::size_t>(hooks.draw(d.M - 1) + 2)]);
            if (!hooks.goon(100 * (done + 1) / sequences))
                h.cnt.stop = true;
        }
        r.numtrees = h.cnt.numtrees;
        r.shortest = h.k.shortest;
        r.forest = std::move(h.k.forest);
        r.cancelled = h.cnt.stop;
        // The order left by the last shuffle, in a form that can be passed back in as s.permorder.
        r.permorder = std::move(perm);
    }
    r.numshortest = static_cast<int32_t>(r.forest.size());
    // No tree is kept when bremer is above 0 but below every length met. The trees found before a
    // stop stay in r although err is set.
    if (r.cancelled || r.numshortest == 0)
        r.err = 1;
    if (status)
        status({r.numtrees, r.shortest, r.numshortest});
    return r;
}

std::vector<Ttaxonset> treegroups(const Tkepttree &t) {
    std::vector<Ttaxonset> g;
    if (t.nodes.size() < 3)
        return g;
    // Starts below the stored root, so the groups are those seen from the root's taxon: lists can
    // be compared only between trees that share it. Sorting removes the effect of the order in
    // which the groups were met.
    keptgroups(t, t.nodes[0].right, g);
    std::sort(g.begin(), g.end());
    return g;
}

namespace {
void newicksub(const Tkepttree &t, int p, std::string &out) {
    // A tree of four taxa reads (1,(2,(3,4))), for instance: taxon numbers, no lengths and no
    // closing semicolon.
    const Tkeptnode &n = t.nodes[static_cast<std::size_t>(p)];
    if (n.left < 0) {
        out += std::to_string(n.taxon);
        return;
    }
    out += '(';
    newicksub(t, n.left, out);
    out += ',';
    newicksub(t, n.right, out);
    out += ')';
}
} // namespace

std::string newicktext(const Tkepttree &t) {
    std::string s;
    if (!t.nodes.empty())
        newicksub(t, 0, s);
    return s;
}

int32_t parstreelength(const Tparsdata &d, const Tkepttree &t, bool ordered) {
    // Back to search form: the former search root becomes node 0 with the
    // taxon of the stored root's left leaf; the other nodes follow.
    Tengine e(d, ordered);
    const Tkeptnode &root = t.nodes[0];
    int next = 1;
    std::function<int(int)> build = [&](int p) -> int {
        const Tkeptnode &n = t.nodes[static_cast<std::size_t>(p)];
        // Node 0 is kept for the stored root's right child and the others are numbered from 1 as
        // they are met. These numbers need not follow leafid and innerid, as nothing is inserted
        // here.
        const int id = p == root.right ? 0 : next++;
        if (n.left < 0) {
            e.setleaf(id, n.taxon);
            return id;
        }
        const int l = build(n.left), r = build(n.right);
        e.link(id, l, r);
        e.evaluated[static_cast<std::size_t>(id)] = 0;
        return id;
    };
    build(root.right);
    e.parent[0] = NIL;
    // length() joins the root's states with this taxon's, so it has to be set before the call.
    e.taxon[0] = t.nodes[static_cast<std::size_t>(root.left)].taxon;
    return e.length();
}
