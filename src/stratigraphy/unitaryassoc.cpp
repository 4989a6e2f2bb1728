#include "stratigraphy/unitaryassoc.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>

#include "platform/dialogs.h"

namespace {

int32_t uacount(const levellist &list) { return static_cast<int32_t>(list.size()); }

std::vector<int32_t> uataxonlist(const setofbyte16 &s, int32_t n) {
    std::vector<int32_t> list;
    for (int32_t t = 1; t <= n; ++t)
        if (inbigset(t, s))
            list.push_back(t);
    return list;
}

// The evidence between two cliques: the weights of their taxon pairs (the
// count in sections plus one) found one below the other, in 64 bits so that
// no sum overflows; a hard superposition is noted, not added.
struct Tuaevidence {
    int64_t below = 0, above = 0;
    int32_t nbelow = 0, nabove = 0;
    bool hardbelow = false, hardabove = false;
};

Tuaevidence uaweigh(const Tunitarydata &d, const levelT &j, const levelT &k) {
    Tuaevidence e;
    for (int32_t x : j.taxlist)
        for (int32_t y : k.taxlist) {
            const int32_t xy = d.BGD[x][y];
            if (xy > 0) {
                ++e.nbelow;
                if (xy == hardmark)
                    e.hardbelow = true;
                else
                    e.below += int64_t{xy} + 1;
            } else if (const int32_t yx = d.BGD[y][x]; yx > 0) {
                ++e.nabove;
                if (yx == hardmark)
                    e.hardabove = true;
                else
                    e.above += int64_t{yx} + 1;
            }
        }
    if (e.hardbelow)
        e.below = cliquehard;
    if (e.hardabove)
        e.above = cliquehard;
    return e;
}

int32_t uacliquecode(const Tuaevidence &e) {
    if (e.below == e.above)
        return 0;
    if (e.below == cliquehard)
        return cliquehard;
    if (e.above == cliquehard)
        return -cliquehard;
    if (e.below >= 1 && e.above == 0)
        return cliqueclear;
    if (e.below == 0 && e.above >= 1)
        return -cliqueclear;
    if (e.above < e.below)
        return static_cast<int32_t>(std::min<int64_t>(e.below, contradictedmax));
    return -static_cast<int32_t>(std::min<int64_t>(e.above, contradictedmax));
}

// Rows of bits over the cliques 0..m, for the reachable sets of a pass.
class Tuabitrows {
  public:
    Tuabitrows(int32_t m) : words_((m + 64) / 64), bits_(static_cast<std::size_t>(m + 1) * words_) {}
    uint64_t *row(int32_t r) { return bits_.data() + static_cast<std::size_t>(r) * words_; }
    void set(int32_t r, int32_t c) { row(r)[c / 64] |= uint64_t{1} << (c % 64); }
    void clear(int32_t r, int32_t c) { row(r)[c / 64] &= ~(uint64_t{1} << (c % 64)); }
    std::size_t words() const { return words_; }

  private:
    std::size_t words_;
    std::vector<uint64_t> bits_;
};

// Everything reachable from v along the rows of adj, v included, into reach.
void uareachable(int32_t v, Tuabitrows &adj, std::vector<uint64_t> &reach, std::vector<int32_t> &stack) {
    std::fill(reach.begin(), reach.end(), 0);
    reach[static_cast<std::size_t>(v / 64)] |= uint64_t{1} << (v % 64);
    stack.assign(1, v);
    while (!stack.empty()) {
        const int32_t u = stack.back();
        stack.pop_back();
        const uint64_t *row = adj.row(u);
        for (std::size_t w = 0; w < reach.size(); ++w) {
            uint64_t fresh = row[w] & ~reach[w];
            reach[w] |= fresh;
            while (fresh) {
                stack.push_back(static_cast<int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(fresh))));
                fresh &= fresh - 1;
            }
        }
    }
}

// Whether `to` is reachable from `from` along the rows of adj within the
// cliques of mask.
bool uareaches(int32_t from, int32_t to, Tuabitrows &adj, const std::vector<uint64_t> &mask,
               std::vector<uint64_t> &reach, std::vector<int32_t> &stack) {
    std::fill(reach.begin(), reach.end(), 0);
    reach[static_cast<std::size_t>(from / 64)] |= uint64_t{1} << (from % 64);
    stack.assign(1, from);
    while (!stack.empty()) {
        const int32_t u = stack.back();
        stack.pop_back();
        const uint64_t *row = adj.row(u);
        for (std::size_t w = 0; w < reach.size(); ++w) {
            uint64_t fresh = row[w] & mask[w] & ~reach[w];
            reach[w] |= fresh;
            while (fresh) {
                const int32_t x = static_cast<int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(fresh)));
                if (x == to)
                    return true;
                stack.push_back(x);
                fresh &= fresh - 1;
            }
        }
    }
    return false;
}

// An arc that may be dropped from a cycle: its ratio and its cliques a < b.
struct Tuaarc {
    double ratio;
    int32_t a, b;
};

// The order in which a pass would choose among arcs: the greatest ratio
// first, of equal ratios the pair (a, b) first in increasing order.
bool uafirstcandidate(const Tuaarc &x, const Tuaarc &y) {
    if (x.ratio != y.ratio)
        return x.ratio > y.ratio;
    return x.a != y.a ? x.a < y.a : x.b < y.b;
}

// The components of two cliques or more of the clique graph, each with its
// arcs still to be chosen in the order of uafirstcandidate (next: the
// first); of[v] the component of clique v, -1 when v lies in none.
struct Tuacomponents {
    struct Tpart {
        std::vector<int32_t> members; // increasing
        std::vector<Tuaarc> arcs;
        std::size_t next = 0;
    };
    std::vector<Tpart> list;
    std::vector<int32_t> of;

    explicit Tuacomponents(int32_t c) : of(static_cast<std::size_t>(c + 1), -1) {}

    void drop(int32_t k) {
        Tpart &part = list[static_cast<std::size_t>(k)];
        for (int32_t m : part.members)
            of[static_cast<std::size_t>(m)] = -1;
        part = Tpart{};
    }

    // The strongly connected components of the cliques `vertices` (in
    // increasing order; mask their bits) along the rows of up, by Tarjan's
    // algorithm with an explicit stack; those of two cliques or more are
    // added, without arcs.
    void split(const std::vector<int32_t> &vertices, const std::vector<uint64_t> &mask, Tuabitrows &up) {
        struct Tframe {
            int32_t v;
            std::size_t word;
            uint64_t bits;
        };
        std::vector<int32_t> index(of.size(), -1), low(of.size(), 0), path;
        std::vector<char> onpath(of.size(), 0);
        std::vector<Tframe> frames;
        int32_t counter = 0;
        const auto enter = [&](int32_t v) {
            index[static_cast<std::size_t>(v)] = low[static_cast<std::size_t>(v)] = counter++;
            path.push_back(v);
            onpath[static_cast<std::size_t>(v)] = 1;
            frames.push_back({v, 0, up.row(v)[0] & mask[0]});
        };
        for (int32_t root : vertices) {
            if (index[static_cast<std::size_t>(root)] >= 0)
                continue;
            enter(root);
            while (!frames.empty()) {
                Tframe &f = frames.back();
                while (f.bits == 0 && f.word + 1 < mask.size()) {
                    ++f.word;
                    f.bits = up.row(f.v)[f.word] & mask[f.word];
                }
                if (f.bits != 0) {
                    const int32_t w =
                        static_cast<int32_t>(f.word * 64 + static_cast<std::size_t>(std::countr_zero(f.bits)));
                    f.bits &= f.bits - 1;
                    if (index[static_cast<std::size_t>(w)] < 0)
                        enter(w);
                    else if (onpath[static_cast<std::size_t>(w)])
                        low[static_cast<std::size_t>(f.v)] =
                            std::min(low[static_cast<std::size_t>(f.v)], index[static_cast<std::size_t>(w)]);
                    continue;
                }
                const int32_t v = f.v;
                frames.pop_back();
                if (!frames.empty())
                    low[static_cast<std::size_t>(frames.back().v)] =
                        std::min(low[static_cast<std::size_t>(frames.back().v)], low[static_cast<std::size_t>(v)]);
                if (low[static_cast<std::size_t>(v)] != index[static_cast<std::size_t>(v)])
                    continue;
                Tpart part;
                int32_t w;
                do {
                    w = path.back();
                    path.pop_back();
                    onpath[static_cast<std::size_t>(w)] = 0;
                    part.members.push_back(w);
                } while (w != v);
                if (part.members.size() < 2)
                    continue;
                std::sort(part.members.begin(), part.members.end());
                for (int32_t m : part.members)
                    of[static_cast<std::size_t>(m)] = static_cast<int32_t>(list.size());
                list.push_back(std::move(part));
            }
        }
    }
};

void uafindalong(int32_t v, std::vector<char> &set, int32_t m, const TarrayII &matrix, bool up) {
    if (set[static_cast<std::size_t>(v)])
        return;
    std::vector<int32_t> stack{v};
    set[static_cast<std::size_t>(v)] = 1;
    while (!stack.empty()) {
        const int32_t u = stack.back();
        stack.pop_back();
        for (int32_t w = 1; w <= m; ++w) {
            const int32_t e = matrix[u][w];
            if ((up ? e > 0 : e < 0) && !set[static_cast<std::size_t>(w)]) {
                set[static_cast<std::size_t>(w)] = 1;
                stack.push_back(w);
            }
        }
    }
}

// The shifts of the unmerged cliques' ranges when position i goes away.
void uashiftdown(Tunitarydata &d, int32_t i) {
    for (levelT &c : d.BGE) {
        if (c.ua1 > i)
            --c.ua1;
        if (c.ua2 >= i)
            --c.ua2;
    }
}

} // namespace

// ---------------------------------------------------------------- cliques

// The evidence of clique j against every taxon y: what the taxa x of j,
// each weighed against y as uaweigh weighs a pair, add up to. The evidence
// between j and a clique k is then the sum of these over the taxa of k, so
// weighing j against all cliques costs the taxa of j times all taxa plus the
// taxa of all cliques, not the taxa of j times those of all cliques.
// Every sum is of whole numbers (in 64 bits) and the hard superpositions
// are counted, so the result is uaweigh's exactly.
struct Tuataxonevidence {
    int64_t below = 0, above = 0;
    int32_t nbelow = 0, nabove = 0, hardbelow = 0, hardabove = 0;
};

int32_t makematrix_h(Tunitarydata &d, int32_t n) {
    const int32_t c = uacount(d.BGE);
    d.BGF = TarrayII(c + 1, c + 1);
    d.contralist.clear();
    for (levelT &q : d.BGE)
        q.taxlist = uataxonlist(q.taxa, n);
    // BGD by columns: the row of y holds BGD[x][y] for every x.
    std::vector<int32_t> bycolumn(static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1));
    for (int32_t x = 1; x <= n; ++x)
        for (int32_t y = 1; y <= n; ++y)
            bycolumn[static_cast<std::size_t>(y) * static_cast<std::size_t>(n + 1) + static_cast<std::size_t>(x)] =
                d.BGD[x][y];
    std::vector<Tuataxonevidence> against(static_cast<std::size_t>(n + 1));
    int64_t count = 0;
    for (int32_t j = 1; j <= c; ++j) {
        const levelT &cj = d.BGE[static_cast<std::size_t>(j - 1)];
        std::fill(against.begin(), against.end(), Tuataxonevidence{});
        for (int32_t x : cj.taxlist) {
            const int32_t *row = d.BGD[x].data();
            for (int32_t y = 1; y <= n; ++y) {
                Tuataxonevidence &a = against[static_cast<std::size_t>(y)];
                if (const int32_t xy = row[y]; xy > 0) {
                    ++a.nbelow;
                    if (xy == hardmark)
                        ++a.hardbelow;
                    else
                        a.below += int64_t{xy} + 1;
                } else if (const int32_t yx = bycolumn[static_cast<std::size_t>(x) * static_cast<std::size_t>(n + 1) +
                                                       static_cast<std::size_t>(y)];
                           yx > 0) {
                    ++a.nabove;
                    if (yx == hardmark)
                        ++a.hardabove;
                    else
                        a.above += int64_t{yx} + 1;
                }
            }
        }
        for (int32_t k = 1; k <= c; ++k) {
            const levelT &ck = d.BGE[static_cast<std::size_t>(k - 1)];
            Tuaevidence e;
            int32_t hardbelow = 0, hardabove = 0;
            for (int32_t y : ck.taxlist) {
                const Tuataxonevidence &a = against[static_cast<std::size_t>(y)];
                e.below += a.below;
                e.above += a.above;
                e.nbelow += a.nbelow;
                e.nabove += a.nabove;
                hardbelow += a.hardbelow;
                hardabove += a.hardabove;
            }
            e.hardbelow = hardbelow > 0;
            e.hardabove = hardabove > 0;
            if (e.hardbelow)
                e.below = cliquehard;
            if (e.hardabove)
                e.above = cliquehard;
            if (e.below > 0 && e.above > 0) {
                ++count;
                if (j > k) {
                    contraT r;
                    r.levelabel1 = cj.levelabel;
                    r.levelabel2 = ck.levelabel;
                    r.ibelowj = e.nbelow;
                    r.jbelowi = e.nabove;
                    r.cliq1 = j;
                    r.cliq2 = k;
                    r.wbelow = e.below;
                    r.wabove = e.above;
                    r.arcs.reserve(3 * static_cast<std::size_t>(e.nbelow + e.nabove));
                    for (int32_t x : cj.taxlist) {
                        const int32_t *below = d.BGD[x].data();
                        const int32_t *above = &bycolumn[static_cast<std::size_t>(x) * static_cast<std::size_t>(n + 1)];
                        for (int32_t y : ck.taxlist) {
                            if (below[y] >= 1)
                                r.arcs.insert(r.arcs.end(), {x, y, below[y]});
                            else if (above[y] > 0)
                                r.arcs.insert(r.arcs.end(), {x, y, -above[y]});
                        }
                    }
                    d.contralist.push_back(std::move(r));
                }
            }
            d.BGF[j][k] = uacliquecode(e);
        }
    }
    return static_cast<int32_t>(count / 2);
}

// The removal of cycles. Taking each clique v in turn, a pass drops one arc
// of v's component (the cliques both below and above v) when it holds two
// cliques or more: the arc of the greatest ratio, of equal ratios the one
// whose pair (a, b), a < b, comes first. The components are the strongly
// connected components of the graph, and dropping arcs only ever splits
// them, so rather than searching each clique's component anew this keeps
// the components as they are now with each one's candidate arcs in that
// order: a dropped arc is a component's first candidate, and only the
// component that lost it is looked at again (it stays whole when the lower
// clique of the arc still reaches the upper one; otherwise it is split).
// The arcs dropped, their order and the passes are those of the search
// anew; a clique met in a cycle is one of a component of the graph as it
// starts, since every clique of such a component is met by the pass before
// any of its arcs is dropped.
int32_t connexe(Tunitarydata &d, int32_t n, const Tunitaryfeedback &feedback) {
    const int32_t c = uacount(d.BGE);
    for (levelT &q : d.BGE)
        if (q.taxlist.empty())
            q.taxlist = uataxonlist(q.taxa, n);
    d.BGG = d.BGF;
    // The arcs upwards, from each clique to those above it.
    Tuabitrows up(c);
    for (int32_t p = 1; p <= c; ++p)
        for (int32_t q = 1; q <= c; ++q)
            if (d.BGG[p][q] > 0)
                up.set(p, q);
    Tuacomponents parts(c);
    std::vector<uint64_t> all(up.words(), 0);
    for (int32_t v = 1; v <= c; ++v)
        all[static_cast<std::size_t>(v / 64)] |= uint64_t{1} << (v % 64);
    std::vector<int32_t> everyone(static_cast<std::size_t>(c));
    for (int32_t v = 1; v <= c; ++v)
        everyone[static_cast<std::size_t>(v - 1)] = v;
    parts.split(everyone, all, up);
    // The ratios of the arcs within components, once: the weaker evidence
    // over the stronger; -1 for a hard superposition, 0 for an uncontradicted
    // one (the codes makematrix_h gave them say so), and for a contradicted
    // one from the weights makematrix_h kept in its record of the pair, which
    // are what weighing the pair again would give.
    std::unordered_map<int64_t, const contraT *> contradiction;
    for (const contraT &r : d.contralist)
        contradiction.emplace(int64_t{r.cliq1} * (c + 1) + r.cliq2, &r);
    std::vector<char> incycle(static_cast<std::size_t>(c + 1), 0);
    for (Tuacomponents::Tpart &part : parts.list) {
        for (int32_t a : part.members) {
            incycle[static_cast<std::size_t>(a)] = 1;
            for (int32_t b : part.members) {
                const int32_t g = b > a ? d.BGG[a][b] : 0;
                if (g == 0)
                    continue;
                double ratio = 0.0;
                if (g == cliquehard || g == -cliquehard) {
                    ratio = -1.0;
                } else if (g != cliqueclear && g != -cliqueclear) {
                    // Recorded as (b, a), the greater clique first; a code
                    // of this kind has no hard superposition behind it.
                    int64_t below = 0, above = 0;
                    bool hard = false;
                    if (const auto it = contradiction.find(int64_t{b} * (c + 1) + a); it != contradiction.end()) {
                        below = it->second->wbelow;
                        above = it->second->wabove;
                    } else {
                        const Tuaevidence e = uaweigh(d, d.BGE[static_cast<std::size_t>(a - 1)],
                                                      d.BGE[static_cast<std::size_t>(b - 1)]);
                        below = e.below;
                        above = e.above;
                        hard = e.hardbelow || e.hardabove;
                    }
                    if (hard)
                        ratio = -1.0;
                    else if (std::max(below, above) > 0)
                        ratio = static_cast<double>(std::min(below, above)) /
                                static_cast<double>(std::max(below, above));
                }
                part.arcs.push_back({ratio, a, b});
            }
        }
        std::sort(part.arcs.begin(), part.arcs.end(), uafirstcandidate);
    }

    std::vector<uint64_t> reach(up.words()), mask(up.words());
    std::vector<int32_t> stack;
    for (int32_t pass = 1;; ++pass) {
        if (feedback.status)
            feedback.status("Removing cycles pass " + std::to_string(pass));
        if (!feedback.hooks.goon(-1))
            return -1;
        bool cycle = false;
        for (int32_t v = 1; v <= c; ++v) {
            const int32_t k = parts.of[static_cast<std::size_t>(v)];
            if (k < 0)
                continue;
            cycle = true;
            Tuacomponents::Tpart &part = parts.list[static_cast<std::size_t>(k)];
            const Tuaarc arc = part.arcs[part.next++];
            // The arc from the lower clique to the upper.
            const bool abelow = d.BGG[arc.a][arc.b] > 0;
            const int32_t lower = abelow ? arc.a : arc.b, upper = abelow ? arc.b : arc.a;
            d.BGG[arc.a][arc.b] = 0;
            d.BGG[arc.b][arc.a] = 0;
            up.clear(lower, upper);
            std::fill(mask.begin(), mask.end(), 0);
            for (int32_t m : part.members)
                mask[static_cast<std::size_t>(m / 64)] |= uint64_t{1} << (m % 64);
            if (uareaches(lower, upper, up, mask, reach, stack))
                continue;
            const std::vector<int32_t> members = part.members;
            const std::vector<Tuaarc> arcs(part.arcs.begin() + static_cast<std::ptrdiff_t>(part.next),
                                           part.arcs.end());
            parts.drop(k);
            parts.split(members, mask, up);
            // Each new component keeps its arcs in their order.
            for (const Tuaarc &x : arcs) {
                const int32_t ka = parts.of[static_cast<std::size_t>(x.a)];
                if (ka >= 0 && ka == parts.of[static_cast<std::size_t>(x.b)])
                    parts.list[static_cast<std::size_t>(ka)].arcs.push_back(x);
            }
        }
        if (!cycle)
            break;
    }
    for (levelT &q : d.BGE)
        q.taxlist.clear();
    return static_cast<int32_t>(std::count(incycle.begin(), incycle.end(), 1));
}

// ---------------------------------------------------------------- graphs

int32_t vertex_wo_incoming(const TarrayII &matrix, int32_t m) {
    for (int32_t v = 1; v <= m; ++v) {
        bool free = true;
        for (int32_t u = 1; u <= m && free; ++u)
            free = matrix[v][u] >= 0;
        if (free)
            return v;
    }
    return 0;
}

// Taking a free vertex sets its column to 0 in every row and its own row to
// -1: each row's count of negative entries says when it becomes free, and the
// lowest-numbered free vertex is the next.
std::vector<int32_t> topologicalorder(const TarrayII &matrix, int32_t m) {
    std::vector<int32_t> order(static_cast<std::size_t>(m + 1), 0);
    std::vector<int32_t> negatives(static_cast<std::size_t>(m + 1), 0);
    std::vector<std::vector<int32_t>> aboveof(static_cast<std::size_t>(m + 1));
    for (int32_t v = 1; v <= m; ++v)
        for (int32_t u = 1; u <= m; ++u)
            if (matrix[v][u] < 0) {
                ++negatives[static_cast<std::size_t>(v)];
                aboveof[static_cast<std::size_t>(u)].push_back(v);
            }
    std::priority_queue<int32_t, std::vector<int32_t>, std::greater<>> free;
    for (int32_t v = 1; v <= m; ++v)
        if (negatives[static_cast<std::size_t>(v)] == 0)
            free.push(v);
    for (int32_t i = 1; i <= m && !free.empty(); ++i) {
        const int32_t v = free.top();
        free.pop();
        order[static_cast<std::size_t>(i)] = v;
        for (int32_t w : aboveof[static_cast<std::size_t>(v)])
            if (--negatives[static_cast<std::size_t>(w)] == 0)
                free.push(w);
    }
    return order;
}

void setlengths(int32_t s, int32_t m, const TarrayII &matrix, const std::vector<int32_t> &order,
                std::vector<int32_t> &lengths) {
    lengths.assign(static_cast<std::size_t>(m + 1), -1);
    lengths[static_cast<std::size_t>(s)] = 0;
    const auto at = std::find(order.begin() + 1, order.end(), s);
    if (at == order.end())
        return;
    // Each vertex's length is the greatest over the vertices below it plus
    // one; every vertex below comes earlier in the order, so pushing each
    // reached vertex's length up its row, in order, gives the same lengths
    // while reading the matrix by rows.
    for (auto it = at; it != order.end(); ++it) {
        const int32_t u = *it;
        if (u == 0 || lengths[static_cast<std::size_t>(u)] < 0)
            continue;
        const int32_t next = lengths[static_cast<std::size_t>(u)] + 1;
        const auto row = matrix[u];
        for (int32_t v = 1; v <= m; ++v)
            if (row[v] > 0 && lengths[static_cast<std::size_t>(v)] < next)
                lengths[static_cast<std::size_t>(v)] = next;
    }
}

int32_t longestpathstart(int32_t m, const TarrayII &matrix, const std::vector<int32_t> &order, int32_t &source) {
    // longest[v]: the most steps of a path ending at v; from[v]: the least
    // vertex starting a path of that many steps to v. Every path reaching v
    // ends with a vertex taken earlier in the order, so one pass in order
    // settles each vertex before it is pushed up its row, as setlengths
    // pushes a single start's lengths.
    std::vector<int32_t> longest(static_cast<std::size_t>(m + 1), 0), from(static_cast<std::size_t>(m + 1));
    for (int32_t v = 0; v <= m; ++v)
        from[static_cast<std::size_t>(v)] = v;
    for (std::size_t k = 1; k < order.size(); ++k) {
        const int32_t u = order[k];
        if (u == 0)
            continue;
        const int32_t next = longest[static_cast<std::size_t>(u)] + 1, start = from[static_cast<std::size_t>(u)];
        const auto row = matrix[u];
        for (int32_t v = 1; v <= m; ++v) {
            if (row[v] <= 0)
                continue;
            int32_t &l = longest[static_cast<std::size_t>(v)];
            int32_t &f = from[static_cast<std::size_t>(v)];
            if (next > l) {
                l = next;
                f = start;
            } else if (next == l && start < f) {
                f = start;
            }
        }
    }
    int32_t best = 0;
    source = 0;
    for (int32_t v = 1; v <= m; ++v) {
        const int32_t l = longest[static_cast<std::size_t>(v)];
        if (l > best || (l == best && l > 0 && from[static_cast<std::size_t>(v)] < source)) {
            best = l;
            source = from[static_cast<std::size_t>(v)];
        }
    }
    return best;
}

std::vector<int32_t> tracepath(int32_t s, int32_t t, int32_t m, const TarrayII &matrix,
                               const std::vector<int32_t> &lengths) {
    std::vector<int32_t> path{t};
    while (t != s) {
        int32_t next = 0;
        for (int32_t u = m; u >= 1 && next == 0; --u)
            if (matrix[t][u] < 0 && lengths[static_cast<std::size_t>(u)] == lengths[static_cast<std::size_t>(t)] - 1)
                next = u;
        if (next == 0)
            break; // not measured from s
        t = next;
        path.push_back(t);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

void findpredecessors(int32_t v, std::vector<char> &set, int32_t m, const TarrayII &matrix) {
    uafindalong(v, set, m, matrix, false);
}

void findsuccessors(int32_t v, std::vector<char> &set, int32_t m, const TarrayII &matrix) {
    uafindalong(v, set, m, matrix, true);
}

// ---------------------------------------------------------------- the path

int32_t maximumpath(Tunitarydata &d, int32_t n, int32_t threshold) {
    const int32_t c = uacount(d.BGE);
    threshold = std::max(threshold, 0);
    const std::vector<int32_t> order = topologicalorder(d.BGG, c);
    std::vector<int32_t> lengths;
    // The longest path of all: the least clique that starts one, and the
    // first clique its lengths reach that far (as measuring from every
    // clique in turn would find them, in one pass over the order rather
    // than one a clique).
    int32_t source = 0, target = 0;
    const int32_t best = longestpathstart(c, d.BGG, order, source);
    if (best == 0) {
        dialogs().error("No superpositions between cliques - no stratigraphic information");
        return 1;
    }
    setlengths(source, c, d.BGG, order, lengths);
    for (int32_t v = 1; v <= c && target == 0; ++v)
        if (lengths[static_cast<std::size_t>(v)] == best)
            target = v;
    d.pathmax = tracepath(source, target, c, d.BGG, lengths);
    const int32_t p = static_cast<int32_t>(d.pathmax.size());
    std::vector<int32_t> position(static_cast<std::size_t>(c + 1), 0);
    d.BGH = TarrayII(p + 1, n + 1);
    auto mergeinto = [&](int32_t pos, const setofbyte16 &taxa) {
        for (int32_t x = 1; x <= n; ++x)
            if (inbigset(x, taxa))
                d.BGH[pos][x] = 1;
    };
    for (int32_t pos = 1; pos <= p; ++pos) {
        const int32_t q = d.pathmax[static_cast<std::size_t>(pos - 1)];
        position[static_cast<std::size_t>(q)] = pos;
        mergeinto(pos, d.BGE[static_cast<std::size_t>(q - 1)].taxa);
    }
    auto clique = [&](int32_t pos) { return d.pathmax[static_cast<std::size_t>(pos - 1)]; };

    // the cliques below and above each clique (findpredecessors and
    // findsuccessors) from rows of bits, C / 64 words a clique reached
    Tuabitrows uprows(c), downrows(c);
    for (int32_t u = 1; u <= c; ++u)
        for (int32_t w = 1; w <= c; ++w) {
            if (d.BGG[u][w] > 0)
                uprows.set(u, w);
            else if (d.BGG[u][w] < 0)
                downrows.set(u, w);
        }
    std::vector<uint64_t> belowbits(uprows.words()), abovebits(uprows.words());
    std::vector<int32_t> stack;
    auto bit = [](const std::vector<uint64_t> &bits, int32_t q) {
        return ((bits[static_cast<std::size_t>(q / 64)] >> (q % 64)) & 1u) != 0;
    };

    bool unmerged = false;
    std::vector<char> below(static_cast<std::size_t>(c + 1)), above(static_cast<std::size_t>(c + 1));
    for (int32_t v = 1; v <= c; ++v) {
        if (position[static_cast<std::size_t>(v)] != 0)
            continue;
        levelT &cv = d.BGE[static_cast<std::size_t>(v - 1)];
        uareachable(v, downrows, belowbits, stack);
        uareachable(v, uprows, abovebits, stack);
        for (int32_t q = 1; q <= c; ++q) {
            below[static_cast<std::size_t>(q)] = bit(belowbits, q) ? 1 : 0;
            above[static_cast<std::size_t>(q)] = bit(abovebits, q) ? 1 : 0;
        }
        auto inbelow = [&](int32_t pos) { return below[static_cast<std::size_t>(clique(pos))] != 0; };
        auto inabove = [&](int32_t pos) { return above[static_cast<std::size_t>(clique(pos))] != 0; };
        bool anybelow = false, anyabove = false;
        for (int32_t pos = 1; pos <= p; ++pos) {
            anybelow = anybelow || inbelow(pos);
            anyabove = anyabove || inabove(pos);
        }
        if (!anybelow || !anyabove)
            cv.cherry = true;

        // the unrelated path clique sharing most taxa, first in number
        int32_t shared = 0, unionsize = 1, w = 0;
        for (int32_t q = 1; q <= c; ++q) {
            const int32_t pos = position[static_cast<std::size_t>(q)];
            if (pos == 0 || below[static_cast<std::size_t>(q)] || above[static_cast<std::size_t>(q)])
                continue;
            const levelT &cq = d.BGE[static_cast<std::size_t>(q - 1)];
            setofbyte16 common, both;
            intersect(common, cv.taxa, cq.taxa);
            const int32_t sh = setsize(common, n);
            if (sh > shared) {
                addsets(both, cv.taxa, cq.taxa);
                shared = sh;
                unionsize = setsize(both, n);
                w = q;
            }
        }
        int32_t into = 0;
        if (w != 0 && static_cast<double>(shared) * 100.0 / static_cast<double>(unionsize) > threshold)
            into = position[static_cast<std::size_t>(w)];
        if (into == 0)
            for (int32_t pos = 2; pos <= p - 1; ++pos)
                if (inbelow(pos - 1) && inabove(pos + 1))
                    into = pos;
        if (into != 0) {
            mergeinto(into, cv.taxa);
            continue;
        }

        cv.notmerged = true;
        unmerged = true;
        if (cv.cherry && !anybelow) {
            cv.ua1 = 1;
            cv.ua2 = p;
            for (int32_t pos = 2; pos <= p; ++pos)
                if (inabove(pos)) {
                    cv.ua2 = pos - 1;
                    break;
                }
        } else if (cv.cherry) {
            cv.ua2 = p;
            cv.ua1 = 1;
            for (int32_t pos = p - 1; pos >= 1; --pos)
                if (inbelow(pos)) {
                    cv.ua1 = pos + 1;
                    break;
                }
        } else {
            cv.ua1 = 99999;
            cv.ua2 = 0;
            for (int32_t pos = 1; pos <= p; ++pos)
                if (!inbelow(pos) && !inabove(pos)) {
                    cv.ua1 = std::min(cv.ua1, pos);
                    cv.ua2 = std::max(cv.ua2, pos);
                }
        }
    }
    if (unmerged)
        dialogs().error("Some cliques left unconnected - compositing of sections recommended");
    d.bghM = p;
    return 0;
}

// ---------------------------------------------------------------- the associations

void compactlist(Tunitarydata &d, levellist &list) {
    for (levelT &r : list)
        r.notmax = false;
    for (std::size_t p = 0; p < list.size(); ++p)
        for (std::size_t q = 0; q < list.size(); ++q)
            if (q != p && !list[q].notmax && setsetin(list[p].taxa, list[q].taxa)) {
                list[p].notmax = true;
                break;
            }
    levellist kept;
    int32_t i = 1;
    for (levelT &r : list) {
        if (r.notmax) {
            uashiftdown(d, i);
        } else {
            kept.push_back(std::move(r));
            ++i;
        }
    }
    list = std::move(kept);
}

void continuity(Tunitarydata &d, int32_t n) {
    d.BG1.clear();
    for (int32_t p = 1; p <= d.bghM; ++p) {
        levelT r = newlevel(0, p, 0);
        for (int32_t x = 1; x <= n; ++x)
            if (d.BGH[p][x] == 1)
                includebigset(r.taxa, x);
        d.BG1.push_back(std::move(r));
    }
    for (int32_t x = 1; x <= n; ++x) {
        int32_t lo = 0, hi = 0;
        for (int32_t p = 1; p <= d.bghM; ++p)
            if (inbigset(x, d.BG1[static_cast<std::size_t>(p - 1)].taxa)) {
                if (lo == 0)
                    lo = p;
                hi = p;
            }
        for (int32_t p = lo; lo != 0 && p <= hi; ++p)
            includebigset(d.BG1[static_cast<std::size_t>(p - 1)].taxa, x);
    }
    compactlist(d, d.BG1);
}

int32_t insertedge(Tunitarydata &d, int32_t n) {
    d.BGM.clear();
    for (const levelT &r : d.BG1) {
        levelT m = newlevel(r.section, r.level, 0);
        m.taxa = r.taxa;
        d.BGM.push_back(std::move(m));
    }
    const int32_t p = uacount(d.BG1);
    std::vector<int32_t> top(static_cast<std::size_t>(n + 1), 0), bottom(static_cast<std::size_t>(n + 1), 99999);
    for (int32_t pos = 1; pos <= p; ++pos)
        for (int32_t x = 1; x <= n; ++x)
            if (inbigset(x, d.BG1[static_cast<std::size_t>(pos - 1)].taxa)) {
                top[static_cast<std::size_t>(x)] = pos;
                bottom[static_cast<std::size_t>(x)] = std::min(bottom[static_cast<std::size_t>(x)], pos);
            }
    auto taxaat = [&](int32_t pos) -> const setofbyte16 & { return d.BG1[static_cast<std::size_t>(pos - 1)].taxa; };
    auto add = [&](int32_t pos, int32_t x) { includebigset(d.BGM[static_cast<std::size_t>(pos - 1)].taxa, x); };
    int32_t count = 0;
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t k = 1; k <= n; ++k) {
            if (d.BGDOrig[k][i] <= 0)
                continue;
            const int32_t ti = top[static_cast<std::size_t>(i)], bk = bottom[static_cast<std::size_t>(k)];
            if (!(0 < ti && ti < bk && bk < 99999))
                continue;
            ++count;
            setofbyte16 up, down;
            for (int32_t q = ti + 1; q <= bk; ++q)
                addtoset(up, taxaat(q));
            subtractsets(up, up, taxaat(ti));
            for (int32_t q = ti; q <= bk - 1; ++q)
                addtoset(down, taxaat(q));
            subtractsets(down, down, taxaat(bk));
            int32_t a = 0, b = 0;
            for (int32_t l = 1; l <= n; ++l) {
                if (inbigset(l, up) && d.BGDOrig[i][l] > 0)
                    ++a;
                if (inbigset(l, down) && d.BGDOrig[l][k] > 0)
                    ++b;
            }
            if (a > b) {
                for (int32_t q = ti; q <= bk - 1; ++q)
                    add(q, k);
            } else if (a < b) {
                for (int32_t q = ti + 1; q <= bk; ++q)
                    add(q, i);
            } else if (bk == ti + 1) {
                add(ti, k);
                add(bk, i);
            } else {
                const int32_t mid = ti + (bk - ti) / 2;
                for (int32_t q = ti + 1; q <= bk - 1; ++q) {
                    if (q <= mid)
                        add(q, i);
                    if (q >= mid)
                        add(q, k);
                }
            }
        }
    compactlist(d, d.BGM);
    return count;
}

void residualarcs(Tunitarydata &d, int32_t n) {
    d.BGI.clear();
    const int32_t m = uacount(d.BGM);
    for (int32_t i = 1; i <= m; ++i) {
        const levelT &p = d.BGM[static_cast<std::size_t>(i - 1)];
        levelT lower = newlevel(p.section, p.level, 0);
        lower.taxa = p.taxa;
        setofbyte16 starting = p.taxa, ending = p.taxa;
        if (i > 1)
            subtractsets(starting, p.taxa, d.BGM[static_cast<std::size_t>(i - 2)].taxa);
        if (i < m)
            subtractsets(ending, p.taxa, d.BGM[static_cast<std::size_t>(i)].taxa);
        const std::vector<int32_t> ends = uataxonlist(ending, n), starts = uataxonlist(starting, n);
        std::vector<int32_t> es, ss;
        for (int32_t e : ends)
            for (int32_t s : starts)
                if (d.BGD[e][s] > 0) {
                    es.push_back(e);
                    ss.push_back(s);
                }
        if (es.empty()) {
            d.BGI.push_back(std::move(lower));
            continue;
        }
        levelT upper = lower;
        for (levelT &c : d.BGE) {
            if (c.ua1 > i)
                ++c.ua1;
            if (c.ua2 > i)
                ++c.ua2;
        }
        for (std::size_t q = 0; q < es.size(); ++q) {
            subtractfrom(upper.taxa, es[q]);
            subtractfrom(lower.taxa, ss[q]);
        }
        for (int32_t s : ss)
            for (int32_t e : es)
                if (d.BGD[s][e] == -1) {
                    includebigset(lower.taxa, s);
                    includebigset(upper.taxa, e);
                }
        d.BGI.push_back(std::move(lower));
        d.BGI.push_back(std::move(upper));
    }
    compactlist(d, d.BGI);
}
