// The taxon grids and clique statistics of the unitary associations on hand
// fixtures whose expected texts are worked from the definitions: two taxa
// co-occur in a section when their ranges of horizons overlap; a four-cycle
// of co-occurrences without a diagonal counts once for each of its taxa; a
// contradiction of p and q pairs weighs min^2/max. The bit-set count of the
// four-cycles is compared with the plain loop over every four taxa on seeded
// random matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "stratigraphy/unitary.h"
#include "stratigraphy/unitaryassoc.h"
#include "stratigraphy/unitarygraphs.h"
#include "stratigraphy/unitarytable.h"
#include "stratigraphy/unitarytaxa.h"

namespace {

setofbyte16 unitarytaxasetof(const std::vector<int32_t> &taxa) {
    setofbyte16 s;
    for (int32_t t : taxa)
        includebigset(s, t);
    return s;
}

levelT level(int32_t section, int32_t number, const std::vector<int32_t> &taxa, const std::string &label = "",
             int32_t ua1 = 0, int32_t ua2 = 0) {
    levelT l = newlevel(section, number, number);
    l.taxa = unitarytaxasetof(taxa);
    l.levelabel = label;
    l.ua1 = ua1;
    l.ua2 = ua2;
    return l;
}

// A run record of n taxa with empty matrices.
Tunitarydata record(int32_t n) {
    Tunitarydata d;
    d.BGD = TarrayII(n + 1, n + 1);
    d.BGDOrig = TarrayII(n + 1, n + 1);
    d.revers = DynMatrix<uint8_t>(n + 1, n + 1);
    return d;
}

std::vector<std::string> names(int32_t n) {
    std::vector<std::string> out;
    for (int32_t t = 1; t <= n; ++t)
        out.push_back("t" + std::to_string(t));
    return out;
}

std::vector<std::string> unitarytaxarow(const Tuagrid &g, int32_t r) { return g.rows.at(static_cast<std::size_t>(r)); }

using Tunitarytaxarow = std::vector<std::string>;

// ---------------------------------------------------------------- co-occurrences

struct Tcoocase {
    const char *what;
    levellist horizons;  // BGB, top of each section first
    int32_t origab;      // BGDOrig[2][1]
    std::vector<Tunitarytaxarow> rows; // after the title row
};

class Cooccurrences : public ::testing::TestWithParam<Tcoocase> {};

TEST_P(Cooccurrences, PairsListedWithCountsAndSample) {
    const Tcoocase &c = GetParam();
    Tunitarydata d = record(3);
    d.BGB = c.horizons;
    d.BGDOrig[2][1] = c.origab;
    const Tuagrid g = cooccurgrid(d, names(3));
    ASSERT_EQ(g.rowcount(), static_cast<int32_t>(c.rows.size()) + 1) << c.what;
    EXPECT_EQ(unitarytaxarow(g, 0),
              (Tunitarytaxarow{"Taxon 1", "Taxon 2", "Cooccurrences", "Superpositions", "Ratio", "FAD tax 1 (sol)"}));
    for (std::size_t r = 0; r < c.rows.size(); ++r)
        EXPECT_EQ(unitarytaxarow(g, static_cast<int32_t>(r + 1)), c.rows[r]) << c.what << " row " << r + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Grid, Cooccurrences,
    ::testing::Values(
        // t1 and t2 together in one horizon of each section; t3 alone.
        Tcoocase{"together in two sections",
                 {level(1, 1, {3}, "a1"), level(1, 2, {1, 2}, "a2"), level(2, 1, {1, 2}, "b1"), level(2, 2, {3}, "b2")},
                 0,
                 {{"t2", "t1", "2", "", "", ""}}},
        // Section 2 shows t2 (positions 2..3) entirely below t1 (position 2):
        // only section 1 counts, and its lowest horizon with t2 names the
        // sample. Both sections count as superpositions (t1 begins at or
        // above t2 in each), ratio 2/1.
        Tcoocase{"one section shows t2 below t1",
                 {level(1, 1, {1, 2}, "a1"), level(1, 2, {2}, "a2"), level(2, 1, {1}, "b1"), level(2, 2, {2}, "b2"),
                  level(2, 3, {2, 3}, "b3")},
                 1,
                 {{"t2", "t1", "1", "2", "2", "a2"}, {"t3", "t2", "1", "", "", "b3"}}},
        // A pair never in one range is not listed whatever its superpositions.
        Tcoocase{"no co-occurrence", {level(1, 1, {1}, "a1"), level(1, 2, {2}, "a2"), level(1, 3, {3}, "a3")}, 3, {}}));

// ---------------------------------------------------------------- virtual edges, frequency

TEST(UnitaryTaxa, VirtualEdgesAndFrequency) {
    Tunitarydata d = record(4);
    d.numsections = 2;
    d.BGDOrig[3][1] = 2;
    d.revers[3][1] = 1;
    d.BGDOrig[4][2] = 1; // below only: not a virtual edge
    d.BGDOrig[2][1] = 0;
    d.revers[2][1] = 1; // reversed but never below: not listed
    const Tuagrid v = virtualedgesgrid(d, names(4));
    ASSERT_EQ(v.rowcount(), 2);
    EXPECT_EQ(unitarytaxarow(v, 1), (Tunitarytaxarow{"t3", "t1", "2"}));

    // t1 in both sections (twice in section 1), t2 in one, t4 in none.
    d.BGA = {level(1, 1, {1, 2}), level(1, 2, {1}), level(2, 1, {1, 3})};
    const Tuagrid f = taxfreqgrid(d, names(4), {});
    ASSERT_EQ(f.rowcount(), 5);
    EXPECT_EQ(unitarytaxarow(f, 0), (Tunitarytaxarow{"Taxon", "Localities"}));
    EXPECT_EQ(unitarytaxarow(f, 1), (Tunitarytaxarow{"t1", "2"}));
    EXPECT_EQ(unitarytaxarow(f, 2), (Tunitarytaxarow{"t2", "1"}));
    EXPECT_EQ(unitarytaxarow(f, 4), (Tunitarytaxarow{"t4", "0"}));
    const Tuagrid fd = taxfreqgrid(d, names(4), {{"t3", "Globigerina"}});
    EXPECT_EQ(unitarytaxarow(fd, 0), (Tunitarytaxarow{"Taxon", "", "Localities"}));
    EXPECT_EQ(unitarytaxarow(fd, 3), (Tunitarytaxarow{"t3", "Globigerina", "1"}));
    EXPECT_EQ(unitarytaxarow(fd, 1), (Tunitarytaxarow{"t1", "t1", "2"}));
}

// ---------------------------------------------------------------- distribution

TEST(UnitaryTaxa, DistributionCodesPerUAAndSection) {
    Tunitarydata d = record(2);
    d.numsections = 2;
    d.seclist = TarrayI(3);
    d.seclist[0] = 1;
    d.seclist[1] = 3;
    d.BGI = {level(0, 1, {1}), level(0, 2, {1, 2})};
    // Section 1: t1 in a level fitting UA 1 alone; section 2: t1 in a level
    // spanning UAs 1..2.
    d.BGA = {level(1, 1, {1}, "", 1, 1), level(2, 1, {1, 2}, "", 1, 2)};
    const Tuagrid g = distributiongrid(d, 1);
    ASSERT_EQ(g.rowcount(), 3);
    EXPECT_EQ(unitarytaxarow(g, 0), (Tunitarytaxarow{"", "1", "3"}));
    EXPECT_EQ(unitarytaxarow(g, 1), (Tunitarytaxarow{"2", "1", "1"})); // UA 2 holds t1, seen in both sections
    EXPECT_EQ(unitarytaxarow(g, 2), (Tunitarytaxarow{"1", "2", "1"}));
    // t2 is not in UA 1.
    EXPECT_EQ(unitarytaxarow(distributiongrid(d, 2), 2), (Tunitarytaxarow{"1", "0", "0"}));
}

// ---------------------------------------------------------------- diachronism

struct Tdiacase {
    const char *what;
    levellist levels;
    Tunitarytaxarow cells; // columns 2..16 of taxon 1
};

class Diachronism : public ::testing::TestWithParam<Tdiacase> {};

TEST_P(Diachronism, ExtremesKeepTheirSections) {
    const Tdiacase &c = GetParam();
    Tunitarydata d = record(2);
    d.BGA = c.levels;
    const Tuagrid g = diachrongrid(d, names(2));
    ASSERT_EQ(g.rowcount(), 3);
    const Tunitarytaxarow all = unitarytaxarow(g, 1);
    const Tunitarytaxarow cells(all.begin() + 2, all.end());
    EXPECT_EQ(cells, c.cells) << c.what;
    EXPECT_EQ(unitarytaxarow(g, 1)[0], "1");
    EXPECT_EQ(unitarytaxarow(g, 1)[1], "t1");
}

INSTANTIATE_TEST_SUITE_P(
    Grid, Diachronism,
    ::testing::Values(Tdiacase{"in no level", {level(1, 1, {2}, "", 1, 1)}, Tunitarytaxarow(15, "")},
                      // Both sections first show t1 in UA range 1..2: FADmin and FADmax name
                      // section 1. Last appearances: section 1 at 3..3, section 2 at 2..4,
                      // which is both LADmin (2 < 3) and LADmax (4 > 3). Da = 1 - 2 -> 0,
                      // Dd = 2 - 4 -> 0.
                      Tdiacase{"equal first ranges keep the first section",
                               {level(1, 1, {1}, "", 3, 3), level(1, 2, {1}, "", 1, 2), level(2, 1, {1}, "", 2, 4),
                                level(2, 2, {1}, "", 1, 2)},
                               {"1", "2", "1", "1", "2", "1", "0", "2", "4", "2", "2", "4", "2", "0", "0"}},
                      // Section 3's first appearance 2..3 has FADmin's ua1 and a smaller ua2:
                      // it replaces FADmin. FADmax stays 4..6 (section 2). Da = 4 - 3 = 1;
                      // last appearances 2..5 (s1), 5..6 (s2), 2..3 (s3): LADmin 2..3 (s3),
                      // LADmax 5..6 (s2), Dd = 5 - 3 = 2, Dt = 3.
                      Tdiacase{"a later equal ua1 with smaller ua2 replaces FADmin",
                               {level(1, 1, {1}, "", 2, 5), level(1, 2, {1}, "", 2, 4), level(2, 1, {1}, "", 5, 6),
                                level(2, 2, {1}, "", 4, 6), level(3, 1, {1}, "", 2, 3)},
                               {"2", "3", "3", "4", "6", "2", "1", "2", "3", "3", "5", "6", "2", "2", "3"}}));

// ---------------------------------------------------------------- clique statistics

// co-occurrence of the pairs given, both ways.
void cooccur(Tunitarydata &d, const std::vector<std::pair<int32_t, int32_t>> &pairs) {
    for (auto [a, b] : pairs) {
        d.BGD[a][b] = -1;
        d.BGD[b][a] = -1;
    }
}

TEST(UnitaryTaxa, FourCycleCountsAndCliqueStatistics) {
    // 1-2-3-4-1 without 1-3 or 2-4; taxon 5 joined to 1 and 2 only (a
    // triangle adds no four-cycle).
    Tunitarydata d = record(5);
    cooccur(d, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 1}, {5, 2}});
    d.BGD[1][3] = 2;
    EXPECT_EQ(chordlessfourcycles(d.BGD, 5), (std::vector<int64_t>{0, 1, 1, 1, 1, 0}));

    // Cliques {1, 2, 5} (2 of the cycle, n = 3) and {3, 4}; a contradiction
    // of 2 and 4 pairs adds 2^2 / 4 = 1 to both.
    d.BGE = {level(1, 1, {1, 2, 5}, "q1"), level(1, 2, {3, 4}, "q2")};
    contraT x;
    x.cliq1 = 1;
    x.cliq2 = 2;
    x.ibelowj = 2;
    x.jbelowi = 4;
    d.contralist = {x};
    // D: UA 1 holds {1, 2}, only 1 seen in a level fitting it alone; UA 2
    // holds {2, 3}, neither seen alone. V: the pair 5 > 1 seen both ways.
    d.BGI = {level(0, 1, {1, 2}), level(0, 2, {2, 3})};
    d.BGA = {level(1, 1, {1}, "", 1, 1), level(1, 2, {2, 3}, "", 1, 2)};
    d.BGDOrig[5][1] = 1;
    d.revers[5][1] = 1;
    const Tcliquecounts k = cliquecounts(d, 5);
    EXPECT_EQ(k.D, (std::vector<int32_t>{0, 0, 2, 1, 0, 0}));
    EXPECT_EQ(k.V, (std::vector<int32_t>{0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(k.C, (std::vector<double>{0, 1, 1}));

    const Tuagrid g = statsgrid(d, 5);
    ASSERT_EQ(g.rowcount(), 3);
    EXPECT_EQ(unitarytaxarow(g, 0),
              (Tunitarytaxarow{"Clique", "Z", "Zfrac", "D", "Dfrac", "V", "Vfrac", "C", "Cfrac"}));
    // Clique 1 at the bottom: Z 2, Zfrac 2/3, D 2, V 2, C 1, Cfrac 1/3.
    EXPECT_EQ(unitarytaxarow(g, 2),
              (Tunitarytaxarow{"q1", "2", "0.66667", "2", "0.66667", "2", "0.66667", "1", "0.3333"}));
    EXPECT_EQ(unitarytaxarow(g, 1), (Tunitarytaxarow{"q2", "2", "1", "1", "0.5", "0", "0", "1", "0.5"}));
}

// The four-cycles as a plain loop over every four taxa, as the definition
// reads: a < b, a < c, a < d, b < d, c != b, d != c, a->b, b->c, c->d and d
// joined to a either way co-occurring, a->c and b->d not.
std::vector<int64_t> fourloop(const TarrayII &m, int32_t n) {
    std::vector<int64_t> z(static_cast<std::size_t>(n + 1), 0);
    for (int32_t a = 1; a <= n; ++a)
        for (int32_t b = a + 1; b <= n; ++b)
            for (int32_t c = a + 1; c <= n; ++c)
                for (int32_t dd = b + 1; dd <= n; ++dd) {
                    if (c == b || dd == c)
                        continue;
                    if (m[a][b] == -1 && m[b][c] == -1 && m[c][dd] == -1 && (m[dd][a] == -1 || m[a][dd] == -1) &&
                        m[a][c] >= 0 && m[b][dd] >= 0)
                        for (int32_t t : {a, b, c, dd})
                            ++z[static_cast<std::size_t>(t)];
                }
    return z;
}

TEST(UnitaryTaxa, FourCyclesMatchEveryFourTaxaOnRandomMatrices) {
    std::mt19937 gen(20261214);
    // Sizes across a word boundary; densities from sparse to dense; the
    // matrix symmetric as the run makes it, and asymmetric.
    for (int32_t n : {7, 30, 70})
        for (double p : {0.2, 0.5, 0.8})
            for (bool symmetric : {true, false}) {
                TarrayII m(n + 1, n + 1);
                std::bernoulli_distribution joined(p);
                std::uniform_int_distribution<int32_t> other(0, 3);
                for (int32_t i = 1; i <= n; ++i)
                    for (int32_t j = symmetric ? i + 1 : 1; j <= n; ++j) {
                        if (i == j)
                            continue;
                        m[i][j] = joined(gen) ? -1 : other(gen);
                        if (symmetric)
                            m[j][i] = m[i][j] == -1 ? -1 : other(gen);
                    }
                EXPECT_EQ(chordlessfourcycles(m, n), fourloop(m, n)) << n << " " << p << " " << symmetric;
            }
}

// ---------------------------------------------------------------- graphs

std::vector<Tuagraphobject> linesof(const Tuagraph &g) {
    std::vector<Tuagraphobject> out;
    for (const Tuagraphobject &o : g)
        if (o.kind == Tuagraphobject::line)
            out.push_back(o);
    return out;
}

// A directed relation as its two halves: tail to midpoint, midpoint to head.
std::vector<Tuagraphobject> directed(int32_t i, int32_t j, int32_t n, uint32_t colour, Tuadash s1, Tuadash s2) {
    const Tuapoint a = uanode(i, n), b = uanode(j, n), m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    return {Tuagraphobject{Tuagraphobject::line, a.x, a.y, m.x, m.y, colour, s1, 0, ""},
            Tuagraphobject{Tuagraphobject::line, m.x, m.y, b.x, b.y, colour, s2, 0, ""}};
}

Tuagraphobject undirected(int32_t i, int32_t j, int32_t n, uint32_t colour) {
    const Tuapoint a = uanode(i, n), b = uanode(j, n);
    return Tuagraphobject{Tuagraphobject::line, a.x, a.y, b.x, b.y, colour, Tuadash::solid, 0, ""};
}

std::vector<Tuagraphobject> joined(std::initializer_list<std::vector<Tuagraphobject>> parts) {
    std::vector<Tuagraphobject> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(UnitaryGraphs, CircleNodesAndLabels) {
    // n = 4: node 2 at 90 degrees, node 3 at 180.
    EXPECT_NEAR(uanode(1, 4).x, 1.0, 1e-15);
    EXPECT_NEAR(uanode(2, 4).x, 0.0, 1e-15);
    EXPECT_NEAR(uanode(2, 4).y, 1.0, 1e-15);
    EXPECT_NEAR(uanode(3, 4).x, -1.0, 1e-15);
    // One clique: one label at (1.08 - 0.03, 0.03), no line.
    Tunitarydata d = record(2);
    d.BGE = {level(1, 1, {1, 2}, "q1")};
    d.BGF = TarrayII(2, 2);
    const Tuagraph g = cliquegraph(d, {});
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].kind, Tuagraphobject::label);
    EXPECT_EQ(g[0].text, "1");
    EXPECT_NEAR(g[0].x1, 1.05, 1e-15);
    EXPECT_NEAR(g[0].y1, 0.03, 1e-15);
    EXPECT_EQ(g[0].layer, 1);
    EXPECT_EQ(g[0].colour, uablack);
    // Label of node 2 of 3 at 120 degrees.
    d.BGE.push_back(level(1, 2, {1}, "q2"));
    d.BGE.push_back(level(1, 3, {2}, "q3"));
    d.BGF = TarrayII(4, 4);
    const Tuagraph g3 = cliquegraph(d, {});
    ASSERT_EQ(g3.size(), 3u);
    EXPECT_NEAR(g3[1].x1, 1.08 * std::cos(2 * std::numbers::pi / 3) - 0.03, 1e-15);
    EXPECT_NEAR(g3[1].y1, 1.08 * std::sin(2 * std::numbers::pi / 3) + 0.03, 1e-15);
}

TEST(UnitaryGraphs, CliqueLinesByKindSelectorAndCycles) {
    // Three cliques: 1 below 2 hard, 2 below 3 simple, 3 below 1 contradicted
    // (a cycle), and 1 above 3 the other way round.
    Tunitarydata d = record(1);
    d.BGE = {level(1, 1, {}, "q1"), level(1, 2, {}, "q2"), level(1, 3, {}, "q3")};
    d.BGF = TarrayII(4, 4);
    d.BGF[1][2] = cliquehard;
    d.BGF[2][1] = -cliquehard;
    d.BGF[2][3] = cliqueclear;
    d.BGF[3][2] = -cliqueclear;
    d.BGF[3][1] = 5;
    d.BGF[1][3] = -5;
    const auto hard12 = directed(1, 2, 3, uablack, Tuadash::dash, Tuadash::solid);
    const auto simple23 = directed(2, 3, 3, uablue, Tuadash::dash, Tuadash::solid);
    const auto contra31 = directed(3, 1, 3, uared, Tuadash::dash, Tuadash::solid);
    EXPECT_EQ(linesof(cliquegraph(d, {})), joined({hard12, simple23, contra31}));
    Tcliquegraphoptions o;
    o.show = 1;
    EXPECT_EQ(linesof(cliquegraph(d, o)), joined({hard12, contra31}));
    o.show = 0;
    o.hard = false;
    o.contradictory = false;
    EXPECT_EQ(linesof(cliquegraph(d, o)), simple23);
    o.cycles = true;
    EXPECT_EQ(linesof(cliquegraph(d, o)),
              joined({directed(1, 2, 3, uagreen, Tuadash::dash, Tuadash::solid), simple23,
                      directed(2, 3, 3, uagreen, Tuadash::dash, Tuadash::solid),
                      directed(3, 1, 3, uagreen, Tuadash::dash, Tuadash::solid)}));
}

TEST(UnitaryGraphs, ReproducibilitySuperpositionsAndMerges) {
    Tunitarydata d = record(1);
    d.Bp = TarrayII(4, 4);
    d.Bp[1][2] = 1;
    d.Bp[2][3] = 11; // below and suggested for a merge
    const auto up12 = directed(1, 2, 3, uablue, Tuadash::dot, Tuadash::dash);
    const auto up23 = directed(2, 3, 3, uablue, Tuadash::dot, Tuadash::dash);
    EXPECT_EQ(linesof(reprograph(d, true, false)), joined({up12, up23}));
    EXPECT_EQ(linesof(reprograph(d, true, true)), joined({up12, up23, {undirected(2, 3, 3, uared)}}));
    EXPECT_EQ(linesof(reprograph(d, false, true)), (std::vector<Tuagraphobject>{undirected(2, 3, 3, uared)}));
    EXPECT_EQ(reprograph(d, false, false).size(), 3u); // the labels
}

TEST(UnitaryGraphs, TaxaCooccurrencesOnceSuperpositionsAndTriangles) {
    // 1 and 3 co-occur; 1 below 2, 2 below 3 (an S3 triangle over 1-3); 4
    // below 5 and 5 below 4 (a cycle).
    Tunitarydata d = record(5);
    cooccur(d, {{1, 3}});
    d.BGD[1][2] = 2;
    d.BGD[2][3] = 1;
    d.BGD[4][5] = 1;
    d.BGD[5][4] = 1;
    Tbiographoptions o;
    const Tuagraph g = biograph(d, names(5), 5, o);
    EXPECT_EQ(linesof(g), (std::vector<Tuagraphobject>{undirected(3, 1, 5, uablue)}));
    EXPECT_EQ(g[0].text, "1");
    o.names = true;
    EXPECT_EQ(biograph(d, names(5), 5, o)[4].text, "t5");
    o.cooccurrences = false;
    o.superpositions = true;
    const auto red12 = directed(1, 2, 5, uared, Tuadash::dot, Tuadash::dash);
    const auto red23 = directed(2, 3, 5, uared, Tuadash::dot, Tuadash::dash);
    const auto red45 = directed(4, 5, 5, uared, Tuadash::dot, Tuadash::dash);
    const auto red54 = directed(5, 4, 5, uared, Tuadash::dot, Tuadash::dash);
    EXPECT_EQ(linesof(biograph(d, names(5), 5, o)), joined({red12, red23, red45, red54}));
    o.superpositions = false;
    o.cycles = true;
    EXPECT_EQ(linesof(biograph(d, names(5), 5, o)),
              joined({directed(4, 5, 5, uagreen, Tuadash::dot, Tuadash::dash),
                      directed(5, 4, 5, uagreen, Tuadash::dot, Tuadash::dash)}));
    o.cycles = false;
    o.s3 = true;
    // From pair (3, 1): k = 2 with 2 below 3 and 1 below 2 (the second form).
    EXPECT_EQ(linesof(biograph(d, names(5), 5, o)),
              joined({{undirected(3, 1, 5, uapurple)}, directed(2, 3, 5, uapurple, Tuadash::dot, Tuadash::dash),
                      directed(1, 2, 5, uapurple, Tuadash::dot, Tuadash::dash)}));
    o.s3 = false;
    o.superpositions = true;
    o.show = 4;
    EXPECT_EQ(linesof(biograph(d, names(5), 5, o)), joined({red45, red54}));
}

TEST(UnitaryGraphs, CumulativeFirstAgainstLastAppearances) {
    Tunitarydata d = record(3);
    // Unbroken runs: t1 in UAs 1-2, t2 in 1-3, t3 in 2-3. T = 3.
    d.BGI = {level(0, 1, {1, 2}), level(0, 2, {1, 2, 3}), level(0, 3, {2, 3})};
    std::vector<Tuapoint> p = cumulativepoints(d, 3);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(std::vector<double>({p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y}),
              std::vector<double>({2, 0, 3, 1, 3, 3}));
    // t2 missing from UA 2: it ends in UA 1 and appears again in UA 3.
    d.BGI[1].taxa = unitarytaxasetof({1, 3});
    p = cumulativepoints(d, 3);
    EXPECT_EQ(std::vector<double>({p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y}),
              std::vector<double>({2, 1, 3, 2, 4, 4}));
}

// ---------------------------------------------------------------- the UA table

// A run record whose UA table has the codes given, codes[u-1][x-1].
Tunitarydata withtable(const std::vector<std::vector<int32_t>> &codes) {
    Tunitarydata d;
    d.uaM = static_cast<int32_t>(codes.size());
    d.uaN = d.uaM > 0 ? static_cast<int32_t>(codes[0].size()) : 0;
    d.uar2 = TarrayII(d.uaM + 1, d.uaN + 1);
    for (int32_t u = 1; u <= d.uaM; ++u)
        for (int32_t x = 1; x <= d.uaN; ++x)
            d.uar2[u][x] = codes[static_cast<std::size_t>(u - 1)][static_cast<std::size_t>(x - 1)];
    return d;
}

TEST(UnitaryTable, RowsCountsAndSortOnAndOff) {
    // Taxa a..d over UA 1 and UA 2: a [0, 2], b [2, 0], c [3, 2], d [1, 0].
    // N1 = 2 (b, and c by range filling), N2 = 2; D2 = 1/2 (a new) + 1/2 (b
    // gone) = 1.
    const Tunitarydata d = withtable({{0, 2, 3, 1}, {2, 0, 2, 0}});
    const std::vector<std::string> cols{"a", "b", "c", "d"};
    Tuatableoptions o;
    o.sort = false;
    Tuatable t = drawuatable(d, cols, {}, o);
    EXPECT_EQ(unitarytaxarow(t.grid, 0), (Tunitarytaxarow{"UA", "N", "D", "a", "b", "c", "d"}));
    EXPECT_EQ(unitarytaxarow(t.grid, 1), (Tunitarytaxarow{"2", "2", "1", "1", "0", "1", "0"}));
    EXPECT_EQ(unitarytaxarow(t.grid, 2), (Tunitarytaxarow{"1", "2", "", "0", "1", "1", "0"}));
    // Sorted by first, then last UA present: b (1, 1), c (1, 2), a (2, 2),
    // and d, never present, last.
    o.sort = true;
    t = drawuatable(d, cols, {}, o);
    EXPECT_EQ(unitarytaxarow(t.grid, 0), (Tunitarytaxarow{"UA", "N", "D", "b", "c", "a", "d"}));
    EXPECT_EQ(unitarytaxarow(t.grid, 1), (Tunitarytaxarow{"2", "2", "1", "0", "1", "1", "0"}));
    EXPECT_EQ(unitarytaxarow(t.grid, 2), (Tunitarytaxarow{"1", "2", "", "1", "1", "0", "0"}));
    EXPECT_EQ(uatablecode(t, 3, 2), 2);
    EXPECT_EQ(uatablecode(t, 4, 2), 3);
    EXPECT_EQ(uatablecode(t, 6, 2), 1);
    EXPECT_EQ(uatablecode(t, 2, 2), -1);
    EXPECT_EQ(uatablecode(t, 3, 0), -1);
    EXPECT_EQ(uatablecode(t, 7, 1), -1);
    // And off again: the selection's order, as every drawing starts from the
    // computed codes.
    o.sort = false;
    EXPECT_EQ(unitarytaxarow(drawuatable(d, cols, {}, o).grid, 0),
              (Tunitarytaxarow{"UA", "N", "D", "a", "b", "c", "d"}));
    // Dictionary names in the titles.
    o.dictionary = true;
    EXPECT_EQ(unitarytaxarow(drawuatable(d, cols, {{"c", "Cardium"}}, o).grid, 0),
              (Tunitarytaxarow{"UA", "N", "D", "a", "b", "Cardium", "d"}));
}

TEST(UnitaryTable, DissimilarityOneUAAndPainting) {
    // UA 1 [2, 2, 2, 0], UA 2 [0, 3, 0, 2]: N1 = 3, N2 = 2; a = 1 (taxon 4),
    // b = 2 (taxa 1 and 3): D = 1/2 + 2/3 = 1.1667, 4 digits 1.167.
    Tuatableoptions o;
    o.sort = false;
    const Tuatable t = drawuatable(withtable({{2, 2, 2, 0}, {0, 3, 0, 2}}), {"p", "q", "r", "s"}, {}, o);
    EXPECT_EQ(unitarytaxarow(t.grid, 1), (Tunitarytaxarow{"2", "2", "1.167", "0", "1", "0", "1"}));
    // A single UA: one row, no D.
    const Tuatable one = drawuatable(withtable({{2, 0}}), {"p", "q"}, {}, o);
    ASSERT_EQ(one.grid.rowcount(), 2);
    EXPECT_EQ(unitarytaxarow(one.grid, 1), (Tunitarytaxarow{"1", "1", "", "1", "0"}));

    struct {
        int32_t code;
        bool discontinuities;
        Tuapaint paint;
    } const cases[] = {{2, false, Tuapaint::black}, {2, true, Tuapaint::black}, {3, false, Tuapaint::black},
                       {3, true, Tuapaint::crossed}, {1, false, Tuapaint::grey},  {1, true, Tuapaint::grey},
                       {0, false, Tuapaint::white}, {0, true, Tuapaint::white}};
    for (const auto &c : cases)
        EXPECT_EQ(uapaint(c.code, c.discontinuities), c.paint) << c.code << " " << c.discontinuities;
}

} // namespace
