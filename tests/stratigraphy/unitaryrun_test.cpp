// The unitary associations run to the maximal cliques: sample levels, endemic
// taxa, range filling across marker beds, the taxon superposition matrix, and
// the maximal horizons and cliques.
//
// Expected values are worked by hand from the method's definitions (J. Guex
// 1991, Biochronological Correlations: co-occurrence is overlap of ranges in
// a section, superposition is its absence, horizons are the levels contained
// in no other level, a clique is a maximal set of pairwise co-occurring taxa);
// each case says why. The cliques are checked against networkx find_cliques
// (gen_unitary_reference.py), and the range and matrix steps on seeded random
// sections against a literal transcription of the recursive searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "sheet/extraction.h"
#include "stratigraphy/unitary.h"
#include "stratigraphy/unitaryrun.h"

namespace {

// One sample row: its section (group number), label and one character per
// taxon: '1' and '2' present, '0' and '-' (negative) absent, '?' an empty or
// "?" cell (the missing value).
struct Trow {
    int32_t group;
    std::string label;
    std::string cells;
};

Tmyarray makearray(const std::vector<std::string> &taxa, const std::vector<Trow> &rows) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(taxa.size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    a.colnames = taxa;
    a.group1nums = TarrayI(a.numrows + 1);
    a.numgroups = 1;
    int32_t maxgroup = 0;
    for (int r = 1; r <= a.numrows; ++r) {
        const Trow &row = rows[static_cast<std::size_t>(r - 1)];
        a.rownames.push_back(row.label);
        a.group1nums[r] = row.group;
        maxgroup = std::max(maxgroup, row.group);
        for (int t = 1; t <= a.numcolumns; ++t) {
            const char c = row.cells[static_cast<std::size_t>(t - 1)];
            a.arr[r][t] = c == '?' ? MISSING : c == '-' ? -1.0 : c - '0';
        }
    }
    a.numgroups1 = maxgroup;
    for (int g = 1; g <= maxgroup; ++g)
        a.group1names.push_back("S" + std::to_string(g));
    return a;
}

// The taxa of a set among 1..9 as digits: {1, 3} is "13".
std::string digits(const setofbyte16 &s) {
    std::string out;
    for (int t = 1; t <= 9; ++t)
        if (inbigset(t, s))
            out += static_cast<char>('0' + t);
    return out;
}

std::vector<int32_t> unitaryrunmembers(const setofbyte16 &s, int32_t n) {
    std::vector<int32_t> out;
    for (int32_t t = 1; t <= n; ++t)
        if (inbigset(t, s))
            out.push_back(t);
    return out;
}

std::vector<std::string> labels(const levellist &list) {
    std::vector<std::string> out;
    for (const levelT &lv : list)
        out.push_back(lv.levelabel);
    return out;
}

class UnitaryRun : public ::testing::Test {
  protected:
    void SetUp() override { setdialogs(&rec); }
    void TearDown() override { setdialogs(nullptr); }
    Trecordingdialogs rec;
};

// ---------------------------------------------------------------- levels and ranges

TEST_F(UnitaryRun, SampleLevelsCountEverySectionAndTakeOnlyNumbersAboveZero) {
    const Tmyarray a = makearray({"t1", "t2", "t3"}, {{7, "a", "1?0"},
                                                       {7, "b", "-21"},
                                                       {4, "c", "111"},
                                                       {9, "d", "?1?"},
                                                       {9, "e", "100"}});
    Tunitarydata d;
    buildsamplelevels(d, a, {true, false, true});
    // the second section is left out but still counted: seclist names
    // sections 1 and 3 as they appear, and the third's levels are section 2
    EXPECT_EQ(d.numsections, 2);
    ASSERT_EQ(d.seclist.length(), 6);
    EXPECT_EQ(d.seclist[0], 1);
    EXPECT_EQ(d.seclist[1], 3);
    ASSERT_EQ(d.BGA.size(), 4u);
    const std::vector<std::string> taxa = {"1", "23", "2", "1"};
    const std::vector<int32_t> section = {1, 1, 2, 2}, level = {1, 2, 1, 2}, gridrow = {1, 2, 4, 5},
                               tag = {7, 7, 9, 9};
    for (std::size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(digits(d.BGA[p].taxa), taxa[p]);
        EXPECT_EQ(d.BGA[p].section, section[p]);
        EXPECT_EQ(d.BGA[p].level, level[p]);
        EXPECT_EQ(d.BGA[p].gridrow, gridrow[p]);
        EXPECT_EQ(d.BGA[p].orglevel, static_cast<int32_t>(p));
        EXPECT_EQ(d.BGA[p].levetag, tag[p]);
    }
    EXPECT_EQ(labels(d.BGA), (std::vector<std::string>{"a", "b", "d", "e"}));
}

struct Trangecase {
    const char *name;
    std::vector<Trow> rows;
    std::vector<markerlinkT> links; // none: no marker beds
    bool endemic;
    std::vector<std::string> taxa; // per level after the step, as digits
    bool ok;
};

// Levels of two taxa (or three) through endemic removal and range filling.
const std::vector<Trangecase> rangecases = {
    // t1 only in the first section goes everywhere, t2 in two stays; the
    // level left empty stays in the list
    {"endemic", {{1, "a", "110"}, {1, "b", "100"}, {2, "c", "010"}}, {}, true, {"2", "", "2"}, true},
    // t1 at top and bottom of a section and absent between
    {"gap", {{1, "a", "10"}, {1, "b", "01"}, {1, "c", "10"}, {2, "d", "10"}, {2, "e", "00"}},
     {}, false, {"1", "12", "1", "1", ""}, true},
    // t1 at the top of section 1 and the bottom of section 2; a bed lies
    // below b and above c: each section reaches t1 through it
    {"marker bed", {{1, "a", "10"}, {1, "b", "00"}, {2, "c", "00"}, {2, "d", "01"}, {2, "e", "10"}},
     {{1, 2}}, false, {"1", "1", "1", "12", "1"}, true},
    {"no marker bed", {{1, "a", "10"}, {1, "b", "00"}, {2, "c", "00"}, {2, "d", "01"}, {2, "e", "10"}},
     {}, false, {"1", "", "", "2", "1"}, true},
    // the single level of the last section lies between two levels with t1
    // (a above it, it above c) but is not examined
    {"last single level", {{1, "a", "10"}, {1, "b", "01"}, {1, "c", "10"}, {2, "s", "00"}},
     {{0, 3}, {3, 2}}, false, {"1", "12", "1", ""}, true},
    // the same single level as the first section is examined
    {"first single level", {{1, "s", "00"}, {2, "a", "10"}, {2, "b", "01"}, {2, "c", "10"}},
     {{1, 0}, {0, 3}}, false, {"1", "1", "12", "1"}, true},
    // a bed puts c above a in their own section
    {"cycle", {{1, "a", "01"}, {1, "b", "00"}, {1, "c", "01"}, {2, "d", "10"}}, {{2, 0}}, false, {}, false},
};

TEST_F(UnitaryRun, RangesFilledThroughSectionsAndMarkerBeds) {
    for (const Trangecase &c : rangecases) {
        SCOPED_TRACE(c.name);
        rec.clear();
        const int32_t n = static_cast<int32_t>(c.rows[0].cells.size());
        std::vector<std::string> names;
        for (int32_t t = 1; t <= n; ++t)
            names.push_back("t" + std::to_string(t));
        Tunitarydata d;
        buildsamplelevels(d, makearray(names, c.rows), {});
        if (!c.links.empty())
            d.markerlinklist = c.links;
        if (c.endemic)
            removeendemictaxa(d, n);
        EXPECT_EQ(fillranges(d, n), c.ok);
        if (!c.ok) {
            EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Cycle in section superpositions"}));
            continue;
        }
        EXPECT_TRUE(rec.shown().empty());
        ASSERT_EQ(d.BGA.size(), c.taxa.size());
        for (std::size_t p = 0; p < c.taxa.size(); ++p) {
            EXPECT_EQ(digits(d.BGA[p].taxa), c.taxa[p]) << "level " << p;
            EXPECT_FALSE(d.BGA[p].visited);
        }
    }
}

TEST_F(UnitaryRun, ALongSectionIsFilledWithoutExhaustingTheStack) {
    // one taxon at the top and the bottom of 50,000 samples: the search from
    // the second sample goes down the whole section
    constexpr int32_t m = 50000;
    std::vector<Trow> rows(m, Trow{1, "", "01"});
    rows.front().cells = "11";
    rows.back().cells = "11";
    rows.push_back({2, "other", "01"});
    Tunitarydata d;
    buildsamplelevels(d, makearray({"t1", "t2"}, rows), {});
    ASSERT_TRUE(fillranges(d, 2));
    for (int32_t p = 0; p < m; ++p)
        ASSERT_TRUE(inbigset(1, d.BGA[static_cast<std::size_t>(p)].taxa)) << p;
    EXPECT_FALSE(inbigset(1, d.BGA.back().taxa));
}

// ---------------------------------------------------------------- the taxon matrix

enum class Tmethod { fast, markers };

Tunitarydata matrixof(const std::vector<Trow> &rows, Tmethod method, const Tuagrid &hard = newhardsuperposgrid(),
                      std::vector<markerlinkT> links = {}) {
    const int32_t n = static_cast<int32_t>(rows[0].cells.size());
    std::vector<std::string> names;
    for (int32_t t = 1; t <= n; ++t)
        names.push_back("t" + std::to_string(t));
    Tunitarydata d;
    buildsamplelevels(d, makearray(names, rows), {});
    if (method == Tmethod::markers)
        d.markerlinklist = links;
    EXPECT_TRUE(fillranges(d, n));
    local_maximal_horizons(d);
    if (method == Tmethod::fast)
        makematrix_A_fast(d, hard, names, n, {});
    else
        EXPECT_TRUE(makematrix_A(d, hard, names, n, {}));
    return d;
}

struct Tpaircase {
    const char *name;
    std::vector<Trow> rows;
    std::vector<std::pair<std::string, std::string>> hard; // (above, below)
    std::vector<markerlinkT> links;
    // BGD[1][2], BGD[2][1], BGDOrig[1][2], BGDOrig[2][1], BGD[1][1], BGD[3][3]
    int32_t d12, d21, o12, o21, d11, d33;
};

const std::vector<Tpaircase> paircases = {
    {"together in a horizon", {{1, "a", "110"}, {1, "b", "100"}}, {}, {}, -1, -1, -1, -1, -1, 0},
    // t1 below t2 in two sections, never above
    {"below twice", {{1, "a", "010"}, {1, "b", "100"}, {2, "c", "010"}, {2, "d", "100"}}, {}, {},
     2, 0, 2, 0, -1, 0},
    // below in one, above in the other: a co-occurrence, the counts kept
    {"both orders", {{1, "a", "010"}, {1, "b", "100"}, {2, "c", "100"}, {2, "d", "010"}}, {}, {},
     -1, -1, 1, 1, -1, 0},
    // t1 above t2 imposed against the data, which put them together
    {"hard", {{1, "a", "110"}, {1, "b", "010"}}, {{"t1", "t2"}}, {}, 0, hardmark, 0, hardmark, -1, 0},
    // never in a common section
    {"apart", {{1, "a", "100"}, {2, "b", "010"}}, {}, {}, 0, 0, 0, 0, -1, 0},
    // apart, but a bed below a and above b puts t2 below t1
    {"apart across a bed", {{1, "a", "100"}, {2, "b", "010"}}, {}, {{0, 1}}, 0, 1, 0, 1, -1, 0},
};

TEST_F(UnitaryRun, TaxonMatrixOfPairs) {
    for (const Tpaircase &c : paircases) {
        SCOPED_TRACE(c.name);
        Tuagrid hard = newhardsuperposgrid();
        for (std::size_t e = 0; e < c.hard.size(); ++e) {
            hard.setcell(0, static_cast<int32_t>(e + 1), c.hard[e].first);
            hard.setcell(1, static_cast<int32_t>(e + 1), c.hard[e].second);
        }
        // without links both methods; with links only the marker one sees them
        std::vector<Tmethod> methods = {Tmethod::markers};
        if (c.links.empty())
            methods.push_back(Tmethod::fast);
        for (Tmethod m : methods) {
            SCOPED_TRACE(m == Tmethod::fast ? "fast" : "markers");
            const Tunitarydata d = matrixof(c.rows, m, hard, c.links);
            EXPECT_EQ(d.BGD[1][2], c.d12);
            EXPECT_EQ(d.BGD[2][1], c.d21);
            EXPECT_EQ(d.BGDOrig[1][2], c.o12);
            EXPECT_EQ(d.BGDOrig[2][1], c.o21);
            EXPECT_EQ(d.BGD[1][1], c.d11);
            EXPECT_EQ(d.BGD[3][3], c.d33);
        }
    }
    // the pair apart is 0 with the fast method whatever a bed would say
    const Tunitarydata fast = matrixof({{1, "a", "100"}, {2, "b", "010"}}, Tmethod::fast);
    EXPECT_EQ(fast.BGD[2][1], 0);
}

// ---------------------------------------------------------------- seeded random sections

// The searches as the method states them, for comparison only: every path
// through the beds walked again, a level on the path met again an error.
struct Tpartsearch {
    levellist &bga;
    const std::vector<markerlinkT> &links;
    bool error = false;

    bool same(int32_t p, int32_t q) const {
        return q >= 0 && q < static_cast<int32_t>(bga.size()) && bga[q].section == bga[p].section;
    }
    bool found(int32_t t, int32_t p, bool up) {
        if (bga[p].visited) {
            error = true;
            return false;
        }
        if (inbigset(t, bga[p].taxa))
            return true;
        bga[p].visited = true;
        bool r = false;
        const int32_t next = up ? p - 1 : p + 1;
        if (same(p, next))
            r = found(t, next, up);
        if (!r)
            for (const markerlinkT &k : links)
                if ((up ? k.lower : k.upper) == p) {
                    r = found(t, up ? k.upper : k.lower, up);
                    if (r)
                        break;
                }
        bga[p].visited = false;
        return r;
    }
    bool fill(int32_t n) {
        const int32_t m = static_cast<int32_t>(bga.size());
        for (int32_t t = 1; t <= n; ++t) {
            int32_t p = 0, k = 1;
            while (p < m - 1) {
                int32_t e = 99999, g = -1;
                auto test = [&](int32_t q) {
                    if (found(t, q, true))
                        e = std::min(e, q);
                    if (found(t, q, false))
                        g = std::max(g, q);
                };
                do {
                    test(p);
                    ++p;
                } while (!error && bga[p].section == k && p != m - 1);
                if (p == m - 1 && bga[p].section == k)
                    test(p);
                if (error)
                    return false;
                for (int32_t q = e; q <= g; ++q)
                    includebigset(bga[q].taxa, t);
                ++k;
            }
        }
        return true;
    }
};

struct Tpartmatrix {
    Tunitarydata &d;
    const std::vector<markerlinkT> &links;
    std::vector<bool> onpath;

    void findfadlad(int32_t t, int32_t k, int32_t &fad, int32_t &lad) const {
        fad = -1;
        lad = 99999;
        for (const levelT &h : d.BGB)
            if (h.section == k && inbigset(t, h.taxa)) {
                fad = std::max(fad, h.orglevel);
                lad = std::min(lad, h.orglevel);
            }
    }
    bool superpos_level(int32_t a, int32_t b) {
        if (a == b)
            return true;
        if (onpath[a])
            return false;
        onpath[a] = true;
        bool r = a + 1 < static_cast<int32_t>(d.BGA.size()) && d.BGA[a + 1].section == d.BGA[a].section &&
                 superpos_level(a + 1, b);
        for (std::size_t q = 0; !r && q < links.size(); ++q)
            if (links[q].upper == a)
                r = superpos_level(links[q].lower, b);
        onpath[a] = false;
        return r;
    }
    void make(const std::vector<std::string> &names, int32_t n) {
        hardsuperpositions(d, newhardsuperposgrid(), names, n);
        d.BGDOrig = TarrayII(n + 1, n + 1);
        onpath.assign(d.BGA.size(), false);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t j = 1; j <= n; ++j) {
                d.BGD[i][j] = 0;
                d.revers[i][j] = 0;
                for (int32_t k = 1; k <= d.numsections && d.BGD[i][j] != -1; ++k)
                    for (int32_t l = 1; l <= d.numsections && d.BGD[i][j] != -1; ++l) {
                        int32_t fadi, ladi, fadj, ladj;
                        findfadlad(i, k, fadi, ladi);
                        findfadlad(j, l, fadj, ladj);
                        if (fadi < 0 || ladi >= 99999 || fadj < 0 || ladj >= 99999)
                            continue;
                        if (k == l) {
                            if (ladi <= fadj && ladj <= fadi)
                                d.BGD[i][j] = -1;
                            else if (ladi >= ladj || fadi >= fadj)
                                d.BGD[i][j] += 1;
                            else
                                d.revers[i][j] = 1;
                        } else if (superpos_level(fadj, ladi)) {
                            d.BGD[i][j] += 1;
                        } else if (superpos_level(fadi, ladj)) {
                            d.revers[i][j] = 1;
                        }
                    }
            }
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t j = 1; j <= n; ++j) {
                d.BGDOrig[i][j] = d.BGD[i][j];
                if (d.BGD[i][j] > 0 && d.revers[i][j])
                    d.BGD[i][j] = -1;
            }
    }
};

// Random sections whose samples have ages increasing downwards, and beds of
// given ages traced in some sections: each bed links the level just above it
// in one section to the level just below it in every other, as located beds
// do. The beds agree with the ages, so the links make no cycle.
struct Trandomsections {
    Tmyarray arr;
    std::vector<std::string> names;
    std::vector<markerlinkT> links;
    int32_t n = 0;

    explicit Trandomsections(uint32_t seed) {
        std::mt19937 rng(seed);
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::uniform_real_distribution<double> u01(0.0, 1.0);
        n = uniform(10, 40);
        const int sections = uniform(2, 6), beds = uniform(1, 4);
        for (int t = 1; t <= n; ++t)
            names.push_back("t" + std::to_string(t));
        std::vector<Trow> rows;
        std::vector<std::vector<double>> ages(static_cast<std::size_t>(sections));
        std::vector<double> bedage;
        for (int b = 0; b < beds; ++b)
            bedage.push_back(u01(rng));
        for (int s = 0; s < sections; ++s) {
            const int levels = uniform(2, 7);
            for (int l = 0; l < levels; ++l)
                ages[s].push_back(u01(rng));
            std::sort(ages[s].begin(), ages[s].end());
            for (int l = 0; l < levels; ++l) {
                std::string cells;
                for (int t = 0; t < n; ++t)
                    cells += u01(rng) < 0.12 ? '1' : '0';
                rows.push_back({s + 1, "s" + std::to_string(s + 1) + "l" + std::to_string(l + 1), cells});
            }
        }
        arr = makearray(names, rows);
        // positions of each section's levels in the level list
        std::vector<int32_t> first(static_cast<std::size_t>(sections) + 1, 0);
        for (int s = 0; s < sections; ++s)
            first[s + 1] = first[s] + static_cast<int32_t>(ages[s].size());
        for (int b = 0; b < beds; ++b) {
            std::vector<int32_t> upper(sections, -1), lower(sections, -1);
            for (int s = 0; s < sections; ++s) {
                if (u01(rng) < 0.3)
                    continue; // not traced in this section
                for (int l = 0; l < static_cast<int>(ages[s].size()); ++l) {
                    if (ages[s][l] < bedage[b])
                        upper[s] = first[s] + l;
                    else if (lower[s] < 0)
                        lower[s] = first[s] + l;
                }
            }
            for (int q = 0; q < sections; ++q)
                for (int s = 0; s < sections; ++s)
                    if (q != s && upper[q] >= 0 && lower[s] >= 0)
                        links.push_back({upper[q], lower[s]});
        }
    }
};

TEST_F(UnitaryRun, RandomSectionsMatchTheRecursiveSearches) {
    int withlinks = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        const Trandomsections r(seed);
        withlinks += r.links.empty() ? 0 : 1;
        Tunitarydata ours, part;
        buildsamplelevels(ours, r.arr, {});
        buildsamplelevels(part, r.arr, {});
        ours.markerlinklist = r.links;
        part.markerlinklist = r.links;
        ASSERT_TRUE(fillranges(ours, r.n));
        Tpartsearch search{part.BGA, r.links};
        ASSERT_TRUE(search.fill(r.n));
        for (std::size_t p = 0; p < ours.BGA.size(); ++p)
            ASSERT_TRUE(equalset(ours.BGA[p].taxa, part.BGA[p].taxa)) << "level " << p;

        local_maximal_horizons(ours);
        local_maximal_horizons(part);
        ASSERT_TRUE(makematrix_A(ours, newhardsuperposgrid(), r.names, r.n, {}));
        Tpartmatrix{part, r.links, {}}.make(r.names, r.n);
        EXPECT_EQ(ours.BGD, part.BGD);
        EXPECT_EQ(ours.BGDOrig, part.BGDOrig);
        EXPECT_EQ(ours.revers, part.revers);

        // marker rows that give no link: the marker method is the fast one
        Tunitarydata nolinks, fast;
        for (Tunitarydata *d : {&nolinks, &fast}) {
            buildsamplelevels(*d, r.arr, {});
            ASSERT_TRUE(fillranges(*d, r.n));
            local_maximal_horizons(*d);
        }
        nolinks.markerlinklist.emplace();
        ASSERT_TRUE(makematrix_A(nolinks, newhardsuperposgrid(), r.names, r.n, {}));
        makematrix_A_fast(fast, newhardsuperposgrid(), r.names, r.n, {});
        EXPECT_EQ(nolinks.BGD, fast.BGD);
        EXPECT_EQ(nolinks.BGDOrig, fast.BGDOrig);
        EXPECT_EQ(nolinks.revers, fast.revers);
    }
    EXPECT_GT(withlinks, 20);
    EXPECT_TRUE(rec.shown().empty());
}

// ---------------------------------------------------------------- horizons and cliques

TEST_F(UnitaryRun, EqualSamplesLeaveTheLowerAndRicherSamplesElsewhereOutrankALevel) {
    // x and y of section 1 are equal: y, the lower, stays; z of section 2
    // holds only t2, which y holds too: a local horizon, not a residual one
    Tunitarydata d;
    buildsamplelevels(d, makearray({"t1", "t2"}, {{1, "x", "11"}, {1, "y", "11"}, {2, "z", "01"}}), {});
    local_maximal_horizons(d);
    EXPECT_EQ(labels(d.BGB), (std::vector<std::string>{"y", "z"}));
    EXPECT_TRUE(d.BGA[0].notmax);
    EXPECT_FALSE(d.BGA[1].notmax);
    EXPECT_EQ(d.BGB[0].orglevel, 1);
    EXPECT_EQ(d.BGB[0].gridrow, 2);
    residual_maximal_horizons(d);
    EXPECT_EQ(labels(d.BGC), (std::vector<std::string>{"y"}));
    EXPECT_TRUE(d.BGB[1].notmax);
}

// Residual horizons and a co-occurrence matrix given directly: -1 between
// co-occurring taxa (and on the diagonal of present ones), 1 elsewhere.
Tunitarydata cliquefixture(int32_t n, const std::vector<std::vector<int32_t>> &horizons,
                           const std::vector<std::pair<int32_t, int32_t>> &edges, const std::vector<int32_t> &present) {
    Tunitarydata d;
    d.BGD = TarrayII(n + 1, n + 1);
    for (int32_t i : present)
        for (int32_t j : present)
            d.BGD[i][j] = i == j ? -1 : 1;
    for (auto [i, j] : edges) {
        d.BGD[i][j] = -1;
        d.BGD[j][i] = -1;
    }
    for (std::size_t h = 0; h < horizons.size(); ++h) {
        levelT lv = newlevel(1, static_cast<int32_t>(h + 1), static_cast<int32_t>(h + 1));
        lv.levelabel = "h" + std::to_string(h + 1);
        for (int32_t t : horizons[h])
            includebigset(lv.taxa, t);
        d.BGC.push_back(lv);
    }
    return d;
}

TEST_F(UnitaryRun, CliquesGrowByCooccurringTaxaAndRepeatsAreDropped) {
    // h1 {1,2} and h2 {2,3} both grow into {1,2,3}; h3 {4} co-occurs with
    // nothing. h1 is taken first (the first of the two greatest), and of the
    // two equal cliques the later survives.
    Tunitarydata d = cliquefixture(4, {{1, 2}, {2, 3}, {4}}, {{1, 2}, {2, 3}, {1, 3}}, {1, 2, 3, 4});
    std::vector<int32_t> counts;
    Tunitaryfeedback f;
    f.count = [&](Tuacount label, int32_t v) {
        EXPECT_EQ(label, Tuacount::maxcliq);
        counts.push_back(v);
    };
    ASSERT_TRUE(maximal_cliques(d, 4, f));
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(labels(d.BGE), (std::vector<std::string>{"h2*", "h3"}));
    EXPECT_EQ(digits(d.BGE[0].taxa), "123");
    EXPECT_EQ(digits(d.BGE[1].taxa), "4");
    EXPECT_EQ(d.BGE[0].section, 1);
    EXPECT_EQ(d.BGE[0].level, 2);
    EXPECT_EQ(d.BGE[0].gridrow, 0);

    // skipping the step: the residual horizons as they are
    Tunitarydata skip = cliquefixture(4, {{1, 2}, {2, 3}, {4}}, {{1, 2}, {2, 3}, {1, 3}}, {1, 2, 3, 4});
    copyBGCtoBGE(skip);
    EXPECT_EQ(labels(skip.BGE), (std::vector<std::string>{"h1", "h2", "h3"}));
    EXPECT_EQ(digits(skip.BGE[1].taxa), "23");
}

struct Tcliquereference {
    int32_t n;
    std::vector<int32_t> present;
    std::vector<std::pair<int32_t, int32_t>> edges;
    std::vector<std::vector<int32_t>> seeds;
    std::vector<std::vector<int32_t>> cliques; // networkx find_cliques, each sorted
};
#include "stratigraphy/unitary_cliques_reference.inc"

TEST_F(UnitaryRun, EveryCliqueIsAMaximalCliqueOfTheCooccurrenceGraph) {
    for (const Tcliquereference &g : cliquereferences) {
        SCOPED_TRACE(g.n);
        Tunitarydata d = cliquefixture(g.n, g.seeds, g.edges, g.present);
        ASSERT_TRUE(maximal_cliques(d, g.n, {}));
        ASSERT_FALSE(d.BGE.empty());
        for (std::size_t c = 0; c < d.BGE.size(); ++c) {
            const std::vector<int32_t> mine = unitaryrunmembers(d.BGE[c].taxa, g.n);
            EXPECT_NE(std::find(g.cliques.begin(), g.cliques.end(), mine), g.cliques.end())
                << "clique " << c << " " << ::testing::PrintToString(mine);
            for (std::size_t o = 0; o < d.BGE.size(); ++o) {
                if (o != c) {
                    EXPECT_FALSE(setsetin(d.BGE[c].taxa, d.BGE[o].taxa)) << c << " within " << o;
                }
            }
        }
    }
}

// ---------------------------------------------------------------- the run

// Three sections (taxa A..E = 1..5, youngest sample first):
//   S1: r1 A B, r2 B C, r3 C D     S2: r4 A, r5 D E     S3: r6 B, r7 E
// No range has a gap. Every level is maximal in its section; r4 lies in r1,
// r6 in r1 and r7 in r5, so r1 r2 r3 r5 are the residual horizons. A-B, B-C,
// C-D and D-E co-occur; A lies above D in S1 and S2 (BGD[D][A] = 2), B above
// E in S3 (BGD[E][B] = 1). No horizon grows: four cliques.
const std::vector<Trow> unitaryrunthreesections = {{1, "r1", "11000"}, {1, "r2", "01100"}, {1, "r3", "00110"},
                                                   {2, "r4", "10000"}, {2, "r5", "00011"}, {3, "r6", "01000"},
                                                   {3, "r7", "00001"}};
const std::vector<std::string> taxaAE = {"A", "B", "C", "D", "E"};

struct Trecorder {
    std::vector<std::string> statuses;
    std::vector<std::pair<Tuacount, int32_t>> counts;
    int pumps = 0;
    Tunitaryfeedback feedback() {
        Tunitaryfeedback f;
        f.status = [this](const std::string &s) { statuses.push_back(s); };
        f.count = [this](Tuacount c, int32_t v) { counts.emplace_back(c, v); };
        f.hooks.progress = [this](int) {
            ++pumps;
            return true;
        };
        return f;
    }
    int32_t last(Tuacount c) const {
        int32_t v = -1;
        for (auto [label, value] : counts)
            if (label == c)
                v = value;
        return v;
    }
};

TEST_F(UnitaryRun, ThreeSectionsToTheAssociations) {
    const Tmyarray a = makearray(taxaAE, unitaryrunthreesections);
    Tunitaryoptions o;
    o.sectionselected = {true, true, true};
    Tunitarydata d;
    Trecorder r;
    EXPECT_EQ(unitaryrun(d, a, o, newhardsuperposgrid(), newmarkergrid(), r.feedback()), Tunitaryend::associations);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(r.statuses, (std::vector<std::string>{"Setting up data ...", "Residual horizons ...",
                                                    "Superpositions of taxa ...", "Maximal cliques ...", "",
                                                    "Removing cycles pass 1", "Generating UAs ...", ""}));
    EXPECT_EQ(r.last(Tuacount::reshor), 4);
    EXPECT_EQ(r.last(Tuacount::maxcliq), 4);
    // Cliques AB, BC, CD, DE: BC, CD and DE lie below AB, CD and DE below
    // BC, CD and DE unordered, nothing contradicted. The longest path runs
    // CD, BC, AB; DE shares D with CD and merges into position 1. The ranges
    // are continuous, no pair is observed against the path and no position
    // holds an ending taxon below a starting one: 3 associations.
    EXPECT_EQ(r.last(Tuacount::contra), 0);
    EXPECT_EQ(r.last(Tuacount::cycles), 0);
    EXPECT_EQ(r.last(Tuacount::virtua), 0);
    EXPECT_EQ(r.last(Tuacount::ua), 3);
    EXPECT_EQ(d.pathmax, (std::vector<int32_t>{3, 2, 1}));
    ASSERT_EQ(d.BGI.size(), 3u);
    EXPECT_EQ(digits(d.BGI[0].taxa), "345");
    EXPECT_EQ(digits(d.BGI[1].taxa), "23");
    EXPECT_EQ(digits(d.BGI[2].taxa), "12");
    EXPECT_GE(r.pumps, 6);
    EXPECT_EQ(labels(d.BGB).size(), 7u);
    EXPECT_EQ(labels(d.BGC), (std::vector<std::string>{"r1", "r2", "r3", "r5"}));
    EXPECT_EQ(labels(d.BGE), (std::vector<std::string>{"r1", "r2", "r3", "r5"}));
    EXPECT_EQ(d.BGD[4][1], 2);
    EXPECT_EQ(d.BGD[1][4], 0);
    EXPECT_EQ(d.BGD[5][2], 1);
    EXPECT_EQ(d.BGD[1][2], -1);
    EXPECT_EQ(d.BGD[1][3], 0); // A above C: seen in reverse
    EXPECT_EQ(d.BGD[3][1], 1);
    EXPECT_FALSE(d.markerlinklist.has_value());
    EXPECT_FALSE(d.computed);
}

// "B above C" with "C above B": the two could never co-occur nor lie in any
// order. On these sections the run used to go on to 1 association instead
// of 3, with only "Some cliques left unconnected" to show for it. It is
// refused before any step, the record untouched.
TEST_F(UnitaryRun, ContradictoryHardSuperpositionsAreRefusedBeforeTheRun) {
    const Tmyarray a = makearray(taxaAE, unitaryrunthreesections);
    Tunitaryoptions o;
    o.sectionselected = {true, true, true};
    Tuagrid hard = newhardsuperposgrid();
    hard.setcell(0, 1, "B");
    hard.setcell(1, 1, "C");
    hard.setcell(0, 2, "C");
    hard.setcell(1, 2, "B");
    Tunitarydata d;
    Trecorder r;
    EXPECT_EQ(unitaryrun(d, a, o, hard, newmarkergrid(), r.feedback()), Tunitaryend::hardconflict);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Contradictory hard superpositions: B above C and C above B"}));
    EXPECT_TRUE(d.BGA.empty());
    EXPECT_TRUE(d.BGI.empty());
    EXPECT_TRUE(r.counts.empty());
    EXPECT_EQ(r.statuses, std::vector<std::string>{""});
    // One of the two alone is a superposition like any other.
    rec.clear();
    hard.setcell(0, 2, "");
    hard.setcell(1, 2, "");
    EXPECT_EQ(unitaryrun(d, a, o, hard, newmarkergrid(), {}), Tunitaryend::associations);
    EXPECT_EQ(d.BGD[3][2], hardmark);
}

TEST_F(UnitaryRun, OptionsOfTheRun) {
    const Tmyarray a = makearray(taxaAE, unitaryrunthreesections);
    Tunitaryoptions o;
    o.sectionselected = {true, true, true};
    // A (S1, S2), C (S1 only) and D: with endemic taxa removed C is in no
    // level and no clique
    o.endemic = true;
    Tunitarydata d;
    EXPECT_EQ(unitaryrun(d, a, o, newhardsuperposgrid(), newmarkergrid(), {}), Tunitaryend::associations);
    for (const levelT &c : d.BGE)
        EXPECT_FALSE(inbigset(3, c.taxa)) << c.levelabel;
    EXPECT_EQ(d.BGD[3][3], 0);
    EXPECT_FALSE(inbigset(3, d.BGA[1].origtaxa));

    // skipping the clique step: the residual horizons, no "*"
    o.endemic = false;
    o.skipmax = true;
    Tunitarydata s;
    EXPECT_EQ(unitaryrun(s, a, o, newhardsuperposgrid(), newmarkergrid(), {}), Tunitaryend::associations);
    EXPECT_EQ(labels(s.BGE), labels(s.BGC));
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(UnitaryRun, DuplicateNamesAreReportedAndTheRunGoesOn) {
    const Tmyarray a = makearray({"A", "B", "A", "D", "A"}, unitaryrunthreesections);
    Tunitarydata d;
    EXPECT_EQ(unitaryrun(d, a, {}, newhardsuperposgrid(), newmarkergrid(), {}), Tunitaryend::associations);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Taxon A duplicated", "Taxon A duplicated"}));
    EXPECT_EQ(d.BGE.size(), 4u);
}

TEST_F(UnitaryRun, RunsThatEndEarly) {
    {
        SCOPED_TRACE("nested samples");
        const Tmyarray a = makearray({"t1", "t2"}, {{1, "a", "11"}, {1, "b", "10"}, {2, "c", "01"}});
        Tunitarydata d;
        Trecorder r;
        EXPECT_EQ(unitaryrun(d, a, {}, newhardsuperposgrid(), newmarkergrid(), r.feedback()),
                  Tunitaryend::onehorizon);
        EXPECT_EQ(rec.errors(),
                  (std::vector<std::string>{"Only one residual horizon - no stratigraphic information"}));
        EXPECT_EQ(r.last(Tuacount::reshor), 1);
        EXPECT_EQ(r.last(Tuacount::maxcliq), -1);
        EXPECT_EQ(r.statuses.back(), "");
    }
    {
        SCOPED_TRACE("marker rows leading a section into itself");
        rec.clear();
        // a bed above c and below a, both of section 1: c above a
        Tuagrid markers = newmarkergrid();
        markers.setcell(1, 1, "c");
        markers.setcell(2, 1, "m");
        markers.setcell(0, 2, "a");
        markers.setcell(2, 2, "m");
        const Tmyarray a =
            makearray({"t1", "t2"}, {{1, "a", "01"}, {1, "b", "00"}, {1, "c", "01"}, {2, "d", "10"}});
        Tunitarydata d;
        Trecorder r;
        EXPECT_EQ(unitaryrun(d, a, {}, newhardsuperposgrid(), markers, r.feedback()), Tunitaryend::cycle);
        EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Cycle in section superpositions"}));
        ASSERT_TRUE(d.markerlinklist.has_value());
        EXPECT_EQ(*d.markerlinklist, (std::vector<markerlinkT>{{2, 0}}));
        EXPECT_TRUE(r.counts.empty());
        EXPECT_EQ(r.statuses.back(), "");
    }
    {
        SCOPED_TRACE("cliques without superpositions");
        rec.clear();
        // t1 and t2 never meet in a section: neither co-occur nor superposed
        const Tmyarray a = makearray({"t1", "t2"}, {{1, "a", "10"}, {2, "b", "01"}});
        Tunitarydata d;
        Trecorder r;
        EXPECT_EQ(unitaryrun(d, a, {}, newhardsuperposgrid(), newmarkergrid(), r.feedback()),
                  Tunitaryend::nosuperpositions);
        EXPECT_EQ(rec.errors(),
                  (std::vector<std::string>{"No superpositions between cliques - no stratigraphic information"}));
        EXPECT_EQ(r.last(Tuacount::maxcliq), 2);
        EXPECT_EQ(r.last(Tuacount::cycles), 0);
        EXPECT_EQ(r.last(Tuacount::ua), -1);
        EXPECT_TRUE(d.BGI.empty());
        EXPECT_EQ(r.statuses.back(), "");
    }
    {
        SCOPED_TRACE("stopped by the hooks");
        rec.clear();
        Tunitarydata d;
        Tunitaryfeedback f;
        int calls = 0;
        f.hooks.progress = [&](int) { return ++calls < 3; };
        EXPECT_EQ(
            unitaryrun(d, makearray(taxaAE, unitaryrunthreesections), {}, newhardsuperposgrid(), newmarkergrid(), f),
            Tunitaryend::stopped);
        EXPECT_TRUE(rec.shown().empty());
    }
}

} // namespace
