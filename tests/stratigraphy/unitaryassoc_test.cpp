// The unitary associations run from the cliques on: superpositions between
// cliques with their contradictions, removal of cycles, the longest path with
// the placement of the other cliques, and the construction of the
// associations.
//
// Expected values are worked by hand from the method (J. Guex 1991,
// Biochronological Correlations; Guex & Davaud 1984): a clique's weight of
// lying below another is the sum over taxon pairs of (sections seen + 1), a
// cycle loses its most contradictory arc, the backbone is the longest path,
// taxa seen against it meet in a common position. Each case says why. The
// longest path lengths on seeded graphs come from networkx
// dag_longest_path_length (gen_unitaryassoc_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "stratigraphy/unitary.h"
#include "stratigraphy/unitaryassoc.h"
#include "stratigraphy/unitaryrun.h"
#include "sheet/extraction.h"

namespace {

class UnitaryAssoc : public ::testing::Test {
  protected:
    void SetUp() override { setdialogs(&rec); }
    void TearDown() override { setdialogs(nullptr); }
    Trecordingdialogs rec;
};

setofbyte16 unitaryassocsetof(const std::vector<int32_t> &taxa) {
    setofbyte16 s;
    for (int32_t t : taxa)
        includebigset(s, t);
    return s;
}

std::vector<int32_t> members(const setofbyte16 &s, int32_t n) {
    std::vector<int32_t> out;
    for (int32_t t = 1; t <= n; ++t)
        if (inbigset(t, s))
            out.push_back(t);
    return out;
}

// A run record with the cliques given and an empty taxon matrix of n taxa.
Tunitarydata withcliques(const std::vector<std::vector<int32_t>> &cliques, int32_t n) {
    Tunitarydata d;
    for (std::size_t c = 0; c < cliques.size(); ++c) {
        levelT q = newlevel(1, static_cast<int32_t>(c + 1), 0);
        q.taxa = unitaryassocsetof(cliques[c]);
        q.levelabel = "c" + std::to_string(c + 1);
        d.BGE.push_back(q);
    }
    d.BGD = TarrayII(n + 1, n + 1);
    d.BGDOrig = TarrayII(n + 1, n + 1);
    return d;
}

// The clique graph from arcs u -> v (u below v), without contradiction.
void setarcs(Tunitarydata &d, const std::vector<std::pair<int32_t, int32_t>> &arcs) {
    const int32_t c = static_cast<int32_t>(d.BGE.size());
    d.BGG = TarrayII(c + 1, c + 1);
    for (auto [u, v] : arcs) {
        d.BGG[u][v] = cliqueclear;
        d.BGG[v][u] = -cliqueclear;
    }
}

// Whether the positive entries of a matrix hold a cycle: a plain colouring
// depth-first search.
bool hascycle(const TarrayII &g, int32_t m) {
    std::vector<int> colour(static_cast<std::size_t>(m + 1), 0);
    std::function<bool(int32_t)> visit = [&](int32_t u) {
        colour[static_cast<std::size_t>(u)] = 1;
        for (int32_t v = 1; v <= m; ++v)
            if (g[u][v] > 0) {
                if (colour[static_cast<std::size_t>(v)] == 1)
                    return true;
                if (colour[static_cast<std::size_t>(v)] == 0 && visit(v))
                    return true;
            }
        colour[static_cast<std::size_t>(u)] = 2;
        return false;
    };
    for (int32_t u = 1; u <= m; ++u)
        if (colour[static_cast<std::size_t>(u)] == 0 && visit(u))
            return true;
    return false;
}

// ---------------------------------------------------------------- clique superpositions

TEST_F(UnitaryAssoc, CliqueSuperpositionsWeighTheEvidenceBothWays) {
    // clique 1 = {1}, clique 2 = {2, 3, 4}; entries of BGD set per case
    struct Tcase {
        const char *name;
        std::vector<std::tuple<int32_t, int32_t, int32_t>> bgd; // BGD[x][y] = w
        int32_t bgf12;
        int32_t contradictions;
    };
    const std::vector<Tcase> cases = {
        // only 1 below 2 (and 3): no contradiction
        {"one direction", {{1, 2, 1}, {1, 3, 4}}, cliqueclear, 0},
        {"one direction, above", {{2, 1, 1}}, -cliqueclear, 0},
        // 1 below 2 seen 5 times (weight 6), 3 below 1 once (weight 2): 3:1
        {"evidence 3:1", {{1, 2, 5}, {3, 1, 1}}, 6, 1},
        {"evidence 1:3", {{1, 2, 1}, {3, 1, 5}}, -6, 1},
        // weights 2 and 2
        {"equal", {{1, 2, 1}, {3, 1, 1}}, 0, 1},
        // a hard superposition fixes the order against any count
        {"hard below", {{1, 2, hardmark}, {3, 1, 9}, {4, 1, 9}}, cliquehard, 1},
        {"hard above", {{1, 2, 9}, {3, 1, hardmark}}, -cliquehard, 1},
        {"hard both ways", {{1, 2, hardmark}, {3, 1, hardmark}}, 0, 1},
        // two near-code weights sum past 32 bits: stored below the codes
        {"huge weights", {{1, 2, 2147483000}, {1, 3, 2147483000}, {4, 1, 1}}, contradictedmax, 1},
        {"nothing", {{2, 3, 1}}, 0, 0},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        Tunitarydata d = withcliques({{1}, {2, 3, 4}}, 4);
        for (auto [x, y, w] : c.bgd)
            d.BGD[x][y] = w;
        EXPECT_EQ(makematrix_h(d, 4), c.contradictions);
        EXPECT_EQ(d.BGF[1][2], c.bgf12);
        EXPECT_EQ(d.BGF[2][1], -c.bgf12);
        EXPECT_EQ(d.BGF[1][1], 0);
        EXPECT_EQ(d.contralist.size(), static_cast<std::size_t>(c.contradictions));
        EXPECT_EQ(d.BGE[1].taxlist, (std::vector<int32_t>{2, 3, 4}));
    }
}

TEST_F(UnitaryAssoc, AContradictionKeepsItsArcsOfBothDirections) {
    Tunitarydata d = withcliques({{1}, {2, 3}}, 3);
    d.BGD[1][2] = 5; // 1 below 2
    d.BGD[3][1] = 1; // 3 below 1
    ASSERT_EQ(makematrix_h(d, 3), 1);
    ASSERT_EQ(d.contralist.size(), 1u);
    const contraT &r = d.contralist[0];
    // recorded for the pair j = 2 > k = 1, seen from clique 2
    EXPECT_EQ(r.cliq1, 2);
    EXPECT_EQ(r.cliq2, 1);
    EXPECT_EQ(r.levelabel1, "c2");
    EXPECT_EQ(r.levelabel2, "c1");
    EXPECT_EQ(r.ibelowj, 1); // 3 below 1
    EXPECT_EQ(r.jbelowi, 1); // 1 below 2
    EXPECT_EQ(r.arcs, (std::vector<int32_t>{2, 1, -5, 3, 1, 1}));
}

TEST_F(UnitaryAssoc, CliqueSuperpositionsAreAntisymmetric) {
    std::mt19937 rng(122);
    for (int round = 0; round < 5; ++round) {
        const int32_t n = 12;
        std::vector<std::vector<int32_t>> cliques;
        for (int c = 0; c < 8; ++c) {
            std::vector<int32_t> q;
            for (int32_t t = 1; t <= n; ++t)
                if (rng() % 3 == 0)
                    q.push_back(t);
            cliques.push_back(q);
        }
        Tunitarydata d = withcliques(cliques, n);
        for (int32_t x = 1; x <= n; ++x)
            for (int32_t y = x + 1; y <= n; ++y) {
                const int32_t w = rng() % 20 == 0 ? hardmark : static_cast<int32_t>(1 + rng() % 3);
                switch (rng() % 4) {
                case 0: d.BGD[x][y] = d.BGD[y][x] = -1; break;
                case 1: d.BGD[x][y] = w; break;
                case 2: d.BGD[y][x] = w; break;
                default: break;
                }
            }
        // each contradicting pair once, from the greater clique; these random
        // cliques are no true cliques, so a clique may also contradict
        // itself, which counts half and is not listed
        const int32_t count = makematrix_h(d, n);
        EXPECT_GE(count, static_cast<int32_t>(d.contralist.size()));
        EXPECT_LE(count, static_cast<int32_t>(d.contralist.size()) + 4);
        EXPECT_GT(count, 0);
        for (int32_t j = 1; j <= 8; ++j)
            for (int32_t k = 1; k <= 8; ++k)
                EXPECT_EQ(d.BGF[k][j], -d.BGF[j][k]) << j << " " << k;
        for (const contraT &r : d.contralist)
            EXPECT_GT(r.cliq1, r.cliq2);
    }
}

// The clique matrix written out plainly, pair of cliques by pair of cliques
// and taxon pair by taxon pair, as the method states it: the evidence that
// clique j lies below clique k is the sum over x in j, y in k of
// BGD[x][y] + 1 where x lies below y (BGD[x][y] > 0), else of BGD[y][x] + 1
// for lying above where y lies below x; a hard superposition counts as
// such, not as a weight. The run weighs each clique against every taxon
// once and sums that over the taxa of the other clique.
struct Tplainmatrix {
    TarrayII BGF;
    std::vector<contraT> contralist;
    int32_t count = 0;
};
Tplainmatrix plaincliquematrix(const Tunitarydata &d, int32_t n) {
    const int32_t c = static_cast<int32_t>(d.BGE.size());
    Tplainmatrix m;
    m.BGF = TarrayII(c + 1, c + 1);
    int64_t count = 0;
    for (int32_t j = 1; j <= c; ++j)
        for (int32_t k = 1; k <= c; ++k) {
            const std::vector<int32_t> tj = members(d.BGE[static_cast<std::size_t>(j - 1)].taxa, n);
            const std::vector<int32_t> tk = members(d.BGE[static_cast<std::size_t>(k - 1)].taxa, n);
            int64_t below = 0, above = 0;
            int32_t nbelow = 0, nabove = 0;
            bool hardbelow = false, hardabove = false;
            for (int32_t x : tj)
                for (int32_t y : tk) {
                    if (d.BGD[x][y] > 0) {
                        ++nbelow;
                        hardbelow = hardbelow || d.BGD[x][y] == hardmark;
                        below += d.BGD[x][y] == hardmark ? 0 : int64_t{d.BGD[x][y]} + 1;
                    } else if (d.BGD[y][x] > 0) {
                        ++nabove;
                        hardabove = hardabove || d.BGD[y][x] == hardmark;
                        above += d.BGD[y][x] == hardmark ? 0 : int64_t{d.BGD[y][x]} + 1;
                    }
                }
            below = hardbelow ? cliquehard : below;
            above = hardabove ? cliquehard : above;
            int32_t code = 0;
            if (below == above)
                code = 0;
            else if (below == cliquehard)
                code = cliquehard;
            else if (above == cliquehard)
                code = -cliquehard;
            else if (above == 0)
                code = cliqueclear;
            else if (below == 0)
                code = -cliqueclear;
            else
                code = above < below ? static_cast<int32_t>(std::min<int64_t>(below, contradictedmax))
                                     : -static_cast<int32_t>(std::min<int64_t>(above, contradictedmax));
            m.BGF[j][k] = code;
            if (below > 0 && above > 0) {
                ++count;
                if (j > k) {
                    contraT r;
                    r.levelabel1 = d.BGE[static_cast<std::size_t>(j - 1)].levelabel;
                    r.levelabel2 = d.BGE[static_cast<std::size_t>(k - 1)].levelabel;
                    r.ibelowj = nbelow;
                    r.jbelowi = nabove;
                    r.cliq1 = j;
                    r.cliq2 = k;
                    r.wbelow = below;
                    r.wabove = above;
                    for (int32_t x : tj)
                        for (int32_t y : tk) {
                            if (d.BGD[x][y] >= 1)
                                r.arcs.insert(r.arcs.end(), {x, y, d.BGD[x][y]});
                            else if (d.BGD[y][x] > 0)
                                r.arcs.insert(r.arcs.end(), {x, y, -d.BGD[y][x]});
                        }
                    m.contralist.push_back(r);
                }
            }
        }
    m.count = static_cast<int32_t>(count / 2);
    return m;
}

// Seeded random cliques and taxon superpositions, with co-occurrences,
// counts, hard superpositions, pairs seen in both orders, taxa shared by
// cliques, empty cliques and weights near the 32-bit limit: the matrix, its
// contradictions and their records are those of the plain weighing.
TEST_F(UnitaryAssoc, CliqueMatrixEqualsThePlainWeighing) {
    std::mt19937 rng(707);
    for (int round = 0; round < 40; ++round) {
        const int32_t n = 5 + static_cast<int32_t>(rng() % 40);
        const int cliques = 1 + static_cast<int>(rng() % 25);
        std::vector<std::vector<int32_t>> members;
        for (int c = 0; c < cliques; ++c) {
            std::vector<int32_t> q;
            const unsigned every = 2 + rng() % 6;
            for (int32_t t = 1; t <= n; ++t)
                if (rng() % every == 0)
                    q.push_back(t);
            members.push_back(q);
        }
        Tunitarydata d = withcliques(members, n);
        for (int32_t x = 1; x <= n; ++x)
            for (int32_t y = 1; y <= n; ++y) {
                if (x == y)
                    continue;
                const unsigned r = rng() % 100;
                d.BGD[x][y] = r < 30   ? -1
                              : r < 35 ? hardmark
                              : r < 37 ? 2147483000
                              : r < 75 ? static_cast<int32_t>(1 + rng() % 9)
                                       : 0;
            }
        SCOPED_TRACE("round " + std::to_string(round));
        const Tplainmatrix want = plaincliquematrix(d, n);
        EXPECT_EQ(makematrix_h(d, n), want.count);
        for (int32_t j = 1; j <= cliques; ++j)
            for (int32_t k = 1; k <= cliques; ++k)
                ASSERT_EQ(d.BGF[j][k], want.BGF[j][k]) << j << " " << k;
        ASSERT_EQ(d.contralist.size(), want.contralist.size());
        for (std::size_t i = 0; i < want.contralist.size(); ++i) {
            const contraT &a = d.contralist[i], &b = want.contralist[i];
            EXPECT_EQ(std::tie(a.levelabel1, a.levelabel2, a.ibelowj, a.jbelowi, a.cliq1, a.cliq2, a.wbelow, a.wabove,
                               a.arcs),
                      std::tie(b.levelabel1, b.levelabel2, b.ibelowj, b.jbelowi, b.cliq1, b.cliq2, b.wbelow, b.wabove,
                               b.arcs))
                << i;
        }
    }
}

// ---------------------------------------------------------------- cycles

TEST_F(UnitaryAssoc, CyclesLoseTheirMostContradictoryArc) {
    std::vector<std::string> statuses;
    Tunitaryfeedback f;
    f.status = [&](const std::string &s) { statuses.push_back(s); };
    {
        SCOPED_TRACE("three cliques in an uncontradicted cycle");
        // 1 below 2, 2 below 3, 3 below 1, every ratio 0: the first pair
        // met in increasing order, (1, 2), goes
        Tunitarydata d = withcliques({{1}, {2}, {3}}, 3);
        d.BGD[1][2] = d.BGD[2][3] = d.BGD[3][1] = 1;
        makematrix_h(d, 3);
        EXPECT_EQ(connexe(d, 3, f), 3);
        EXPECT_EQ(d.BGG[1][2], 0);
        EXPECT_EQ(d.BGG[2][1], 0);
        EXPECT_EQ(d.BGG[2][3], cliqueclear);
        EXPECT_EQ(d.BGG[3][1], cliqueclear);
        EXPECT_EQ(statuses, (std::vector<std::string>{"Removing cycles pass 1", "Removing cycles pass 2"}));
        EXPECT_TRUE(d.BGE[0].taxlist.empty());
    }
    {
        SCOPED_TRACE("the contradicted arc goes first");
        statuses.clear();
        // 1 below 2 (uncontradicted), 2 below 3 (weight 4 against 2:
        // ratio 1/2), 3 below 1 (uncontradicted)
        Tunitarydata d = withcliques({{1}, {2, 4}, {3, 5}}, 5);
        d.BGD[1][2] = d.BGD[1][4] = 1;
        d.BGD[2][3] = 3;
        d.BGD[5][4] = 1;
        d.BGD[3][1] = d.BGD[5][1] = 1;
        makematrix_h(d, 5);
        ASSERT_EQ(d.BGF[2][3], 4);
        EXPECT_EQ(connexe(d, 5, f), 3);
        EXPECT_EQ(d.BGG[2][3], 0);
        EXPECT_EQ(d.BGG[1][2], cliqueclear);
        EXPECT_EQ(d.BGG[3][1], cliqueclear);
    }
    {
        SCOPED_TRACE("no cycle");
        statuses.clear();
        Tunitarydata d = withcliques({{1}, {2}, {3}}, 3);
        d.BGD[1][2] = d.BGD[2][3] = 1;
        makematrix_h(d, 3);
        EXPECT_EQ(connexe(d, 3, f), 0);
        EXPECT_EQ(statuses, (std::vector<std::string>{"Removing cycles pass 1"}));
        EXPECT_EQ(d.BGG[1][2], cliqueclear);
    }
    {
        SCOPED_TRACE("stopped by the hooks");
        Tunitarydata d = withcliques({{1}, {2}}, 2);
        makematrix_h(d, 2);
        Tunitaryfeedback stop;
        stop.hooks.progress = [](int) { return false; };
        EXPECT_EQ(connexe(d, 2, stop), -1);
    }
}

TEST_F(UnitaryAssoc, CycleRemovalLeavesAnAcyclicGraph) {
    std::mt19937 rng(1984);
    int withcycles = 0;
    for (int round = 0; round < 6; ++round) {
        const int32_t n = 30, c = 24;
        std::vector<std::vector<int32_t>> cliques;
        for (int q = 0; q < c; ++q) {
            std::vector<int32_t> taxa;
            for (int32_t t = 1; t <= n; ++t)
                if (rng() % 6 == 0)
                    taxa.push_back(t);
            cliques.push_back(taxa);
        }
        Tunitarydata d = withcliques(cliques, n);
        for (int32_t x = 1; x <= n; ++x)
            for (int32_t y = x + 1; y <= n; ++y) {
                const int32_t w = rng() % 40 == 0 ? hardmark : static_cast<int32_t>(1 + rng() % 3);
                switch (rng() % 3) {
                case 0: d.BGD[x][y] = w; break;
                case 1: d.BGD[y][x] = w; break;
                default: d.BGD[x][y] = d.BGD[y][x] = -1; break;
                }
            }
        makematrix_h(d, n);
        const bool cyclic = hascycle(d.BGF, c);
        withcycles += cyclic ? 1 : 0;
        const int32_t incycles = connexe(d, n, {});
        EXPECT_FALSE(hascycle(d.BGG, c));
        EXPECT_EQ(incycles > 0, cyclic);
        for (int32_t j = 1; j <= c; ++j)
            for (int32_t k = 1; k <= c; ++k) {
                EXPECT_EQ(d.BGG[k][j], -d.BGG[j][k]);
                EXPECT_TRUE(d.BGG[j][k] == 0 || d.BGG[j][k] == d.BGF[j][k]);
            }
    }
    EXPECT_GE(withcycles, 3);
}

// The removal of cycles as the method states it, on the matrices alone: the
// ratio of every arc from the taxa of its two cliques, then passes in which
// each clique in turn has its component (the cliques both below and above
// it) found by a search over the whole graph and loses the arc of the
// greatest ratio, the first met with both cliques taken in increasing order.
// The graph at the start of each pass, the cliques met in a cycle and the
// number of passes.
struct Tplaincycles {
    std::vector<TarrayII> passes; // BGG as each pass starts
    TarrayII BGG;
    int32_t incycles = 0;
};

Tplaincycles plainconnexe(const Tunitarydata &d, int32_t n) {
    const int32_t c = static_cast<int32_t>(d.BGE.size());
    Tplaincycles out;
    TarrayII &g = out.BGG;
    g = d.BGF;
    std::vector<std::vector<double>> ratio(static_cast<std::size_t>(c + 1),
                                           std::vector<double>(static_cast<std::size_t>(c + 1), 0.0));
    std::vector<std::vector<int32_t>> taxa;
    for (const levelT &q : d.BGE)
        taxa.push_back(members(q.taxa, n));
    for (int32_t p = 1; p <= c; ++p)
        for (int32_t q = 1; q <= c; ++q) {
            if (g[p][q] == 0)
                continue;
            int64_t b = 0, e = 0;
            bool hard = false;
            for (int32_t x : taxa[static_cast<std::size_t>(p - 1)])
                for (int32_t y : taxa[static_cast<std::size_t>(q - 1)]) {
                    if (d.BGD[x][y] >= 1) {
                        if (d.BGD[x][y] == hardmark)
                            hard = true;
                        else
                            b += d.BGD[x][y] + 1;
                    } else if (d.BGD[y][x] >= 1) {
                        if (d.BGD[y][x] == hardmark)
                            hard = true;
                        else
                            e += d.BGD[y][x] + 1;
                    }
                }
            ratio[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)] =
                hard ? -1.0 : static_cast<double>(std::min(b, e)) / static_cast<double>(std::max(b, e));
        }
    const auto reach = [&](int32_t v, bool up) {
        std::vector<char> seen(static_cast<std::size_t>(c + 1), 0);
        std::vector<int32_t> stack{v};
        seen[static_cast<std::size_t>(v)] = 1;
        while (!stack.empty()) {
            const int32_t u = stack.back();
            stack.pop_back();
            for (int32_t w = 1; w <= c; ++w)
                if ((up ? g[u][w] > 0 : g[u][w] < 0) && !seen[static_cast<std::size_t>(w)]) {
                    seen[static_cast<std::size_t>(w)] = 1;
                    stack.push_back(w);
                }
        }
        return seen;
    };
    std::vector<char> incycle(static_cast<std::size_t>(c + 1), 0);
    for (bool cycle = true; cycle;) {
        out.passes.push_back(g);
        cycle = false;
        for (int32_t v = 1; v <= c; ++v) {
            const std::vector<char> below = reach(v, false), above = reach(v, true);
            std::vector<int32_t> component;
            for (int32_t w = 1; w <= c; ++w)
                if (below[static_cast<std::size_t>(w)] && above[static_cast<std::size_t>(w)])
                    component.push_back(w);
            if (component.size() < 2)
                continue;
            cycle = true;
            int32_t besta = 0, bestb = 0;
            double best = -2.0;
            for (int32_t a : component) {
                incycle[static_cast<std::size_t>(a)] = 1;
                for (int32_t b : component)
                    if (g[a][b] != 0 && ratio[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] > best) {
                        best = ratio[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
                        besta = a;
                        bestb = b;
                    }
            }
            g[besta][bestb] = 0;
            g[bestb][besta] = 0;
        }
    }
    out.incycles = static_cast<int32_t>(std::count(incycle.begin(), incycle.end(), 1));
    return out;
}

// The cliques of a run on made-up sections: taxa with spans on one time
// line, each span moved at random in each section by up to noise / 2, and
// stray finds of any taxon in any sample with the probability stray.
Tunitarydata noisysections(std::mt19937 &rng, int32_t taxa, int sections, int samples, double noise,
                           double stray) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Tmyarray a;
    a.numrows = sections * samples;
    a.numcolumns = taxa;
    a.arr = TarrayDD(a.numrows + 1, taxa + 1);
    a.group1nums = TarrayI(a.numrows + 1);
    a.numgroups = 1;
    a.numgroups1 = sections;
    std::vector<double> first(static_cast<std::size_t>(taxa + 1)), last(first);
    for (int32_t t = 1; t <= taxa; ++t) {
        a.colnames.push_back("t" + std::to_string(t));
        first[static_cast<std::size_t>(t)] = u(rng);
        last[static_cast<std::size_t>(t)] = std::min(1.0, first[static_cast<std::size_t>(t)] + 0.05 + 0.15 * u(rng));
    }
    for (int k = 1; k <= sections; ++k) {
        a.group1names.push_back("S" + std::to_string(k));
        std::vector<double> age, shift(static_cast<std::size_t>(taxa + 1));
        for (int l = 0; l < samples; ++l)
            age.push_back(u(rng));
        std::sort(age.begin(), age.end());
        for (double &x : shift)
            x = noise * (u(rng) - 0.5);
        for (int l = 0; l < samples; ++l) {
            const int r = (k - 1) * samples + l + 1;
            a.rownames.push_back("s" + std::to_string(r));
            a.group1nums[r] = k;
            for (int32_t t = 1; t <= taxa; ++t) {
                const double x = age[static_cast<std::size_t>(l)] - shift[static_cast<std::size_t>(t)];
                const bool inspan =
                    x >= first[static_cast<std::size_t>(t)] && x <= last[static_cast<std::size_t>(t)] && u(rng) < 0.6;
                a.arr[r][t] = inspan || u(rng) < stray ? 1.0 : 0.0;
            }
        }
    }
    Tunitarydata d;
    buildsamplelevels(d, a, {});
    for (levelT &lv : d.BGA)
        lv.origtaxa = lv.taxa;
    fillranges(d, taxa);
    local_maximal_horizons(d);
    residual_maximal_horizons(d);
    makematrix_A_fast(d, newhardsuperposgrid(), a.colnames, taxa, {});
    maximal_cliques(d, taxa, {});
    return d;
}

// The removal of cycles breaks the same arcs in the same passes as the
// method stated plainly above, on seeded noisy sections (from consistent to
// sections that disagree widely) and on random clique sets with hard
// superpositions among their taxa.
TEST_F(UnitaryAssoc, CycleRemovalBreaksTheCyclesOfThePlainMethod) {
    std::mt19937 rng(143);
    int cyclic = 0, manypasses = 0;
    const auto compare = [&](Tunitarydata &d, int32_t n, const std::string &what) {
        makematrix_h(d, n);
        const Tplaincycles want = plainconnexe(d, n);
        std::vector<TarrayII> passes;
        Tunitaryfeedback f;
        f.status = [&](const std::string &) { passes.push_back(d.BGG); };
        const int32_t got = connexe(d, n, f);
        EXPECT_EQ(got, want.incycles) << what;
        EXPECT_TRUE(d.BGG == want.BGG) << what;
        ASSERT_EQ(passes.size(), want.passes.size()) << what;
        for (std::size_t k = 1; k < passes.size(); ++k)
            EXPECT_TRUE(passes[k] == want.passes[k]) << what << " pass " << k + 1;
        cyclic += got > 0;
        manypasses += passes.size() > 2;
    };
    for (int round = 0; round < 24; ++round) {
        const double noise = 0.1 * (round % 3), stray = 0.004 * (round % 5);
        Tunitarydata d = noisysections(rng, 60, 10, 15, noise, stray);
        compare(d, 60, "sections, round " + std::to_string(round));
    }
    for (int round = 0; round < 16; ++round) {
        const int32_t n = 40, c = 20 + round * 2;
        std::vector<std::vector<int32_t>> cliques;
        for (int q = 0; q < c; ++q) {
            std::vector<int32_t> taxa;
            for (int32_t t = 1; t <= n; ++t)
                if (rng() % 8 == 0)
                    taxa.push_back(t);
            cliques.push_back(taxa);
        }
        Tunitarydata d = withcliques(cliques, n);
        for (int32_t x = 1; x <= n; ++x)
            for (int32_t y = x + 1; y <= n; ++y) {
                const int32_t w = rng() % 60 == 0 ? hardmark : static_cast<int32_t>(1 + rng() % 3);
                switch (rng() % 3) {
                case 0: d.BGD[x][y] = w; break;
                case 1: d.BGD[y][x] = w; break;
                default: d.BGD[x][y] = d.BGD[y][x] = -1; break;
                }
            }
        compare(d, n, "cliques, round " + std::to_string(round));
    }
    EXPECT_GE(cyclic, 30);
    EXPECT_GE(manypasses, 20);
}

// ---------------------------------------------------------------- longest path

TEST_F(UnitaryAssoc, LongestPathAndItsTies) {
    struct Tcase {
        const char *name;
        int32_t cliques;
        std::vector<std::pair<int32_t, int32_t>> arcs;
        std::vector<int32_t> path;
    };
    const std::vector<Tcase> cases = {
        {"one arc", 2, {{2, 1}}, {2, 1}},
        // two paths of one arc: the first source in number
        {"first source", 4, {{3, 4}, {1, 2}}, {1, 2}},
        // one source, two targets at length 1: the first in number
        {"first target", 3, {{1, 3}, {1, 2}}, {1, 2}},
        // 1 -> 2 -> 4 and 1 -> 3 -> 4: down from 4 the greatest number
        {"greatest on the way down", 4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, {1, 3, 4}},
        {"the longer wins", 5, {{1, 2}, {3, 4}, {4, 5}}, {3, 4, 5}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        rec.clear();
        std::vector<std::vector<int32_t>> cliques;
        for (int32_t q = 1; q <= c.cliques; ++q)
            cliques.push_back({q});
        Tunitarydata d = withcliques(cliques, c.cliques);
        setarcs(d, c.arcs);
        ASSERT_EQ(maximumpath(d, c.cliques, 0), 0);
        EXPECT_EQ(d.pathmax, c.path);
        EXPECT_EQ(d.bghM, static_cast<int32_t>(c.path.size()));
        for (std::size_t p = 0; p < c.path.size(); ++p)
            EXPECT_EQ(d.BGH[static_cast<int32_t>(p + 1)][c.path[p]], 1);
    }
}

TEST_F(UnitaryAssoc, WithoutArcsThereIsNoPath) {
    Tunitarydata d = withcliques({{1}, {2}}, 2);
    setarcs(d, {});
    EXPECT_EQ(maximumpath(d, 2, 0), 1);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"No superpositions between cliques - no stratigraphic information"}));
}

struct Tdag {
    int32_t m;
    std::vector<std::pair<int32_t, int32_t>> arcs;
    int32_t longest;
};
const std::vector<Tdag> dags = {
#include "unitaryassoc_reference.inc"
};

TEST_F(UnitaryAssoc, LongestPathLengthsAgreeWithNetworkx) {
    for (const Tdag &g : dags) {
        SCOPED_TRACE(g.m);
        std::vector<std::vector<int32_t>> cliques;
        for (int32_t q = 1; q <= g.m; ++q)
            cliques.push_back({q});
        Tunitarydata d = withcliques(cliques, g.m);
        setarcs(d, g.arcs);
        const std::vector<int32_t> order = topologicalorder(d.BGG, g.m);
        int32_t best = 0;
        std::vector<int32_t> lengths;
        for (int32_t s = 1; s <= g.m; ++s) {
            setlengths(s, g.m, d.BGG, order, lengths);
            for (int32_t v = 1; v <= g.m; ++v)
                best = std::max(best, lengths[static_cast<std::size_t>(v)]);
        }
        EXPECT_EQ(best, g.longest);
        ASSERT_EQ(maximumpath(d, g.m, 100), 0);
        EXPECT_EQ(static_cast<int32_t>(d.pathmax.size()) - 1, g.longest);
        for (std::size_t p = 1; p < d.pathmax.size(); ++p)
            EXPECT_GT(d.BGG[d.pathmax[p - 1]][d.pathmax[p]], 0);
    }
}

// ---------------------------------------------------------------- placement

// The longest path's start in one pass is that of measuring from every
// vertex in turn (setlengths), the least start of equal length taken: on
// the networkx graphs, and on seeded random graphs, some with cycles (whose
// vertices the order leaves out), with many ties of length.
TEST_F(UnitaryAssoc, LongestPathStartAsMeasuredFromEveryVertex) {
    std::vector<std::pair<int32_t, TarrayII>> graphs;
    for (const Tdag &g : dags) {
        TarrayII a(g.m + 1, g.m + 1);
        for (auto [u, v] : g.arcs) {
            a[u][v] = cliqueclear;
            a[v][u] = -cliqueclear;
        }
        graphs.emplace_back(g.m, a);
    }
    std::mt19937 rng(515);
    for (int round = 0; round < 60; ++round) {
        const int32_t m = 1 + static_cast<int32_t>(rng() % 30);
        TarrayII a(m + 1, m + 1);
        const unsigned density = 2 + rng() % 8;
        const bool cycles = round % 4 == 3;
        for (int32_t u = 1; u <= m; ++u)
            for (int32_t v = 1; v <= m; ++v)
                if (u != v && rng() % density == 0 && (cycles || u < v) && a[v][u] == 0) {
                    a[u][v] = 1;
                    a[v][u] = -1;
                }
        graphs.emplace_back(m, a);
    }
    for (std::size_t k = 0; k < graphs.size(); ++k) {
        const auto &[m, a] = graphs[k];
        SCOPED_TRACE("graph " + std::to_string(k));
        const std::vector<int32_t> order = topologicalorder(a, m);
        int32_t best = 0, source = 0;
        std::vector<int32_t> lengths;
        for (int32_t s = 1; s <= m; ++s) {
            setlengths(s, m, a, order, lengths);
            for (int32_t v = 1; v <= m; ++v)
                if (lengths[static_cast<std::size_t>(v)] > best) {
                    best = lengths[static_cast<std::size_t>(v)];
                    source = s;
                }
        }
        int32_t start = -1;
        EXPECT_EQ(longestpathstart(m, a, order, start), best);
        EXPECT_EQ(start, source);
    }
}

TEST_F(UnitaryAssoc, AnUnrelatedCliqueMergesWhenItSharesEnough) {
    // path: clique 1 {1, 2, 6} below clique 2 {3, 4}; clique 3 is unrelated
    struct Tcase {
        std::vector<int32_t> taxa;
        int32_t threshold;
        bool merged;
    };
    const std::vector<Tcase> cases = {
        // shares {1, 2} of {1, 2, 5, 6}: 50
        {{1, 2, 5}, 0, true},  {{1, 2, 5}, 49, true}, {{1, 2, 5}, 50, false},
        {{1, 2, 5}, -5, true},
        // shares {1} of {1, 2, 5, 6, 7, 8}: 16.7, taken at 0
        {{1, 5, 7, 8}, 0, true}, {{1, 5, 7, 8}, 16, true}, {{1, 5, 7, 8}, 17, false},
        // shares nothing: never merged, also below 0
        {{5}, 0, false},        {{5}, -5, false},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(std::to_string(c.taxa.size()) + " taxa, threshold " + std::to_string(c.threshold));
        rec.clear();
        Tunitarydata d = withcliques({{1, 2, 6}, {3, 4}, c.taxa}, 8);
        setarcs(d, {{1, 2}});
        ASSERT_EQ(maximumpath(d, 8, c.threshold), 0);
        EXPECT_EQ(d.BGH[1][5], c.merged ? 1 : 0);
        EXPECT_EQ(d.BGH[2][5], 0);
        EXPECT_EQ(d.BGE[2].notmerged, !c.merged);
        EXPECT_TRUE(d.BGE[2].cherry);
        if (c.merged) {
            EXPECT_TRUE(rec.shown().empty());
        } else {
            // a dead end with no path clique above it: [1, P]
            EXPECT_EQ(d.BGE[2].ua1, 1);
            EXPECT_EQ(d.BGE[2].ua2, 2);
            EXPECT_EQ(rec.errors(),
                      (std::vector<std::string>{"Some cliques left unconnected - compositing of sections recommended"}));
        }
    }
}

TEST_F(UnitaryAssoc, PlacementBetweenPathPositions) {
    {
        SCOPED_TRACE("between positions 1 and 3, sharing nothing");
        // path 1, 3, 4 (down from 4 the greater of 2 and 3); 2 lies above
        // 1 and below 4
        Tunitarydata d = withcliques({{1}, {2}, {3}, {4}}, 4);
        setarcs(d, {{1, 3}, {3, 4}, {1, 2}, {2, 4}});
        ASSERT_EQ(maximumpath(d, 4, 0), 0);
        EXPECT_EQ(d.pathmax, (std::vector<int32_t>{1, 3, 4}));
        EXPECT_EQ(d.BGH[2][2], 1);
        EXPECT_FALSE(d.BGE[1].notmerged);
        EXPECT_FALSE(d.BGE[1].cherry);
        EXPECT_TRUE(rec.shown().empty());
    }
    {
        SCOPED_TRACE("a dead end below every path clique");
        rec.clear();
        Tunitarydata e = withcliques({{1}, {2}, {3}, {4}}, 4);
        setarcs(e, {{1, 2}, {2, 3}, {4, 2}});
        ASSERT_EQ(maximumpath(e, 4, 0), 0);
        EXPECT_EQ(e.pathmax, (std::vector<int32_t>{1, 2, 3}));
        // 4 lies below position 2 only; nothing below it
        EXPECT_TRUE(e.BGE[3].cherry);
        EXPECT_TRUE(e.BGE[3].notmerged);
        EXPECT_EQ(e.BGE[3].ua1, 1);
        EXPECT_EQ(e.BGE[3].ua2, 1);
        EXPECT_EQ(rec.errors().size(), 1u);
    }
    {
        SCOPED_TRACE("above 2 and below 6, sharing too little");
        rec.clear();
        Tunitarydata d = withcliques({{1}, {2}, {3}, {4}, {5}, {6}, {7}}, 7);
        setarcs(d, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {2, 7}, {7, 6}});
        ASSERT_EQ(maximumpath(d, 7, 0), 0);
        EXPECT_EQ(d.pathmax, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
        EXPECT_FALSE(d.BGE[6].cherry);
        EXPECT_TRUE(d.BGE[6].notmerged);
        EXPECT_EQ(d.BGE[6].ua1, 3);
        EXPECT_EQ(d.BGE[6].ua2, 5);
        EXPECT_EQ(rec.errors(),
                  (std::vector<std::string>{"Some cliques left unconnected - compositing of sections recommended"}));
    }
    {
        SCOPED_TRACE("a dead end above the path");
        rec.clear();
        Tunitarydata d = withcliques({{1}, {2}, {3}, {4}}, 4);
        setarcs(d, {{1, 2}, {2, 3}, {2, 4}});
        ASSERT_EQ(maximumpath(d, 4, 0), 0);
        EXPECT_TRUE(d.BGE[3].cherry);
        EXPECT_EQ(d.BGE[3].ua1, 3);
        EXPECT_EQ(d.BGE[3].ua2, 3);
    }
}

// ---------------------------------------------------------------- construction

// Path positions with the taxa given, as maximumpath leaves them.
void setpositions(Tunitarydata &d, const std::vector<std::vector<int32_t>> &positions, int32_t n) {
    d.bghM = static_cast<int32_t>(positions.size());
    d.BGH = TarrayII(d.bghM + 1, n + 1);
    for (int32_t p = 1; p <= d.bghM; ++p)
        for (int32_t x : positions[static_cast<std::size_t>(p - 1)])
            d.BGH[p][x] = 1;
}

std::vector<std::vector<int32_t>> taxaof(const levellist &list, int32_t n) {
    std::vector<std::vector<int32_t>> out;
    for (const levelT &r : list)
        out.push_back(members(r.taxa, n));
    return out;
}

using Tpositions = std::vector<std::vector<int32_t>>;

TEST_F(UnitaryAssoc, ContinuityFillsRangesAndDropsContainedPositions) {
    {
        SCOPED_TRACE("a taxon at 2 and 5");
        Tunitarydata d = withcliques({}, 16);
        setpositions(d, {{11}, {1, 12}, {13}, {14}, {1, 15}}, 16);
        continuity(d, 16);
        EXPECT_EQ(taxaof(d.BG1, 16), (Tpositions{{11}, {1, 12}, {1, 13}, {1, 14}, {1, 15}}));
        EXPECT_EQ(d.BG1[3].level, 4);
        EXPECT_EQ(d.BG1[3].section, 0);
    }
    {
        SCOPED_TRACE("a position inside the one above");
        // unmerged cliques at 3..4, 1..2 and 1..1
        Tunitarydata d = withcliques({{9}, {9}, {9}}, 9);
        d.BGE[0].ua1 = 3, d.BGE[0].ua2 = 4;
        d.BGE[1].ua1 = 1, d.BGE[1].ua2 = 2;
        d.BGE[2].ua1 = 1, d.BGE[2].ua2 = 1;
        setpositions(d, {{1}, {2}, {2, 3}, {4}}, 9);
        continuity(d, 9);
        EXPECT_EQ(taxaof(d.BG1, 9), (Tpositions{{1}, {2, 3}, {4}}));
        EXPECT_EQ(d.BG1[1].level, 3);
        EXPECT_EQ(d.BGE[0].ua1, 2);
        EXPECT_EQ(d.BGE[0].ua2, 3);
        EXPECT_EQ(d.BGE[1].ua1, 1);
        EXPECT_EQ(d.BGE[1].ua2, 1);
        EXPECT_EQ(d.BGE[2].ua1, 1);
        EXPECT_EQ(d.BGE[2].ua2, 1);
    }
    {
        SCOPED_TRACE("equal positions: the later stays");
        Tunitarydata d = withcliques({}, 3);
        setpositions(d, {{1, 2}, {1, 2}, {3}}, 3);
        continuity(d, 3);
        EXPECT_EQ(taxaof(d.BG1, 3), (Tpositions{{1, 2}, {3}}));
        EXPECT_EQ(d.BG1[0].level, 2);
    }
}

TEST_F(UnitaryAssoc, VirtualEdgesJoinTaxaSeenAgainstThePath) {
    struct Tcase {
        const char *name;
        Tpositions positions;
        std::vector<std::pair<int32_t, int32_t>> observed; // BGDOrig[k][i] > 0: k below i
        int32_t edges;
        Tpositions after;
    };
    const std::vector<Tcase> cases = {
        // i = 1 at 1-2, k = 2 at 5-6, a = b = 0, mid = 3
        {"tie, far apart",
         {{1, 11}, {1, 12}, {13}, {14}, {2, 15}, {2, 16}},
         {{2, 1}},
         1,
         {{1, 11}, {1, 12}, {1, 2, 13}, {2, 14}, {2, 15}, {2, 16}}},
        // top_i = 4, bottom_k = 5
        {"tie, adjacent",
         {{11}, {12}, {13}, {1, 14}, {2, 15}},
         {{2, 1}},
         1,
         {{11}, {12}, {13}, {1, 2, 14}, {1, 2, 15}}},
        // 13 observed above i = 1: a = 1 > b, k reaches down to i
        {"k extends down",
         {{1, 11}, {12}, {13}, {2, 14}},
         {{2, 1}, {1, 13}},
         1,
         {{1, 2, 11}, {2, 12}, {2, 13}, {2, 14}}},
        // 12 observed below k = 2: b = 1 > a, i reaches up to k
        {"i extends up",
         {{1, 11}, {12}, {13}, {2, 14}},
         {{2, 1}, {12, 2}},
         1,
         {{1, 11}, {1, 12}, {1, 13}, {1, 2, 14}}},
        {"nothing against the path", {{1, 11}, {12}, {2, 13}}, {{1, 2}}, 0, {{1, 11}, {12}, {2, 13}}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        Tunitarydata d = withcliques({}, 16);
        for (auto [k, i] : c.observed)
            d.BGDOrig[k][i] = 1;
        setpositions(d, c.positions, 16);
        continuity(d, 16);
        ASSERT_EQ(taxaof(d.BG1, 16), c.positions);
        EXPECT_EQ(insertedge(d, 16), c.edges);
        EXPECT_EQ(taxaof(d.BGM, 16), c.after);
        EXPECT_EQ(taxaof(d.BG1, 16), c.positions); // looked up, not changed
    }
}

TEST_F(UnitaryAssoc, ResidualArcsSplitPositions) {
    {
        SCOPED_TRACE("e ends where s begins, e below s");
        // at position 1, 1 ends and 2 begins with 1 below 2
        Tunitarydata d = withcliques({{9}}, 9);
        d.BGE[0].ua1 = 2, d.BGE[0].ua2 = 2;
        d.BGM = {newlevel(0, 1, 0), newlevel(0, 2, 0)};
        d.BGM[0].taxa = unitaryassocsetof({1, 2, 3});
        d.BGM[1].taxa = unitaryassocsetof({3, 4});
        d.BGD[1][2] = 1;
        residualarcs(d, 9);
        EXPECT_EQ(taxaof(d.BGI, 9), (Tpositions{{1, 3}, {2, 3}, {3, 4}}));
        EXPECT_EQ(d.BGI[1].level, 1);
        EXPECT_EQ(d.BGI[2].level, 2);
        EXPECT_EQ(d.BGE[0].ua1, 3);
        EXPECT_EQ(d.BGE[0].ua2, 3);
    }
    {
        SCOPED_TRACE("co-occurring ends and starts go back");
        // 1 below 2 and 3 below 4, while 2 co-occurs with 3: 2 stays in the
        // lower part, 3 in the upper
        Tunitarydata d = withcliques({}, 9);
        d.BGM = {newlevel(0, 1, 0)};
        d.BGM[0].taxa = unitaryassocsetof({1, 2, 3, 4});
        d.BGD[1][2] = 1;
        d.BGD[3][4] = 1;
        d.BGD[2][3] = d.BGD[3][2] = -1;
        residualarcs(d, 9);
        EXPECT_EQ(taxaof(d.BGI, 9), (Tpositions{{1, 2, 3}, {2, 3, 4}}));
    }
    {
        SCOPED_TRACE("no residual arc: the positions as they are");
        Tunitarydata d = withcliques({}, 9);
        setpositions(d, {{1, 5}, {1, 2}, {2}, {3}}, 9);
        continuity(d, 9);
        insertedge(d, 9);
        residualarcs(d, 9);
        EXPECT_EQ(taxaof(d.BGI, 9), (Tpositions{{1, 5}, {1, 2}, {3}}));
    }
}

} // namespace
