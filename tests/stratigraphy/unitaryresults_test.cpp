// The unitary associations related back to the sections, the UA table's
// codes and sorts, the texts of the result grids and the contradiction
// details.
//
// Expected values are worked by hand from the definitions of the method
// (J. Guex 1991, Biochronological Correlations): a sample fits every UA that
// holds all its taxa; a UA is identified directly in a section where a sample
// fits it alone; two UAs identified directly in one section are observed
// superposed. The percentages are 100 * |A and B| / |A or B| truncated, the
// ratios the smaller count over the larger. Each case says why.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sheet/extraction.h"
#include "stratigraphy/unitary.h"
#include "stratigraphy/unitaryassoc.h"
#include "stratigraphy/unitaryresults.h"

namespace {

setofbyte16 unitaryresultssetof(const std::vector<int32_t> &taxa) {
    setofbyte16 s;
    for (int32_t t : taxa)
        includebigset(s, t);
    return s;
}

levelT withtaxa(const std::vector<int32_t> &taxa, int32_t section = 0, const std::string &label = "") {
    levelT l = newlevel(section, 0, 0);
    l.taxa = unitaryresultssetof(taxa);
    l.origtaxa = l.taxa;
    l.levelabel = label;
    return l;
}

// A run record with the UAs given (UA 1 first).
Tunitarydata withuas(const std::vector<std::vector<int32_t>> &uas) {
    Tunitarydata d;
    for (const auto &u : uas)
        d.BGI.push_back(withtaxa(u));
    return d;
}

// A sample level of section s fitting UAs lo..hi (set directly).
levelT fitting(int32_t s, int32_t lo, int32_t hi) {
    levelT l = newlevel(s, 0, 0);
    l.ua1 = lo;
    l.ua2 = hi;
    return l;
}

std::vector<int32_t> column(const TarrayII &m, int32_t col, int32_t rows) {
    std::vector<int32_t> out;
    for (int32_t r = 1; r <= rows; ++r)
        out.push_back(m[r][col]);
    return out;
}

std::vector<std::string> row(const Tuagrid &g, int32_t r) { return g.rows.at(static_cast<std::size_t>(r)); }

// A selection: one row per sample with its section's group number and its
// values; sections named by number.
Tmyarray unitaryresultsselection(const std::vector<std::pair<int, std::vector<double>>> &rows,
                                 const std::vector<std::string> &groups) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(rows.at(0).second.size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    a.group1nums = TarrayI(a.numrows + 1);
    a.group1names = groups;
    for (int r = 1; r <= a.numrows; ++r) {
        a.group1nums[r] = rows[static_cast<std::size_t>(r - 1)].first;
        for (int c = 1; c <= a.numcolumns; ++c)
            a.arr[r][c] = rows[static_cast<std::size_t>(r - 1)].second[static_cast<std::size_t>(c - 1)];
    }
    return a;
}

// ---------------------------------------------------------------- correlation

TEST(UnitaryResults, CorrelateFindsTheFirstAndLastUAHoldingAllTaxa) {
    // UAs 3, 4 and 5 all hold {3, 4}; UA 6 holds 7 but not 1.
    Tunitarydata d = withuas({{1}, {2}, {3, 4}, {3, 4, 5}, {3, 4, 6}, {7}});
    const struct {
        std::vector<int32_t> taxa;
        int32_t ua1, ua2;
    } cases[] = {
        {{3, 4}, 3, 5},        // fits UAs 3..5
        {{}, nouafit, 0},      // no taxa: fits nothing
        {{1, 7}, nouafit, 0},  // no UA holds both
        {{5}, 4, 4},           // UA 4 alone
        {{2}, 2, 2},
    };
    for (const auto &c : cases)
        d.BGA.push_back(withtaxa(c.taxa, 1));
    correlate(d, 8);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(d.BGA[k].ua1, cases[k].ua1) << k;
        EXPECT_EQ(d.BGA[k].ua2, cases[k].ua2) << k;
    }
}

TEST(UnitaryResults, ReproducibilityMarksDirectAndRangeIdentifications) {
    Tunitarydata d = withuas({{1}, {2}, {3}, {4}, {5}, {6}, {7}});
    d.numsections = 3;
    // Section 1: UA 2 alone, UA 4 alone, UAs 2-3: the range holds the
    // accepted UA 2, so it is rejected and UA 3 stays 0.
    d.BGA = {fitting(1, 2, 2), fitting(1, 4, 4), fitting(1, 2, 3)};
    // Section 2: UAs 5-7 only: 1 over the range. A level fitting nothing
    // leaves no mark.
    d.BGA.push_back(fitting(2, 5, 7));
    d.BGA.push_back(fitting(2, nouafit, 0));
    // Section 3: UAs 1-2 and then UAs 2-4, which holds the accepted end 2.
    d.BGA.push_back(fitting(3, 2, 4));
    d.BGA.push_back(fitting(3, 1, 2));
    reproducibility(d);
    ASSERT_EQ(d.BGL.length(), 8);
    ASSERT_EQ(d.BGL.rowlength(), 4);
    EXPECT_EQ(column(d.BGL, 1, 7), (std::vector<int32_t>{0, 2, 0, 2, 0, 0, 0}));
    EXPECT_EQ(column(d.BGL, 2, 7), (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(column(d.BGL, 3, 7), (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 0}));
}

TEST(UnitaryResults, ComputeBpSuperposesUAsIdentifiedInACommonSection) {
    Tunitarydata d = withuas({{1}, {2}, {3}});
    d.numsections = 2;
    d.BGL = TarrayII(4, 3);
    d.BGL[1][1] = 2; // UAs 1 and 3 directly in section 1
    d.BGL[3][1] = 2;
    d.BGL[2][2] = 2; // UA 2 directly in section 2 only
    d.BGL[1][2] = 1; // a range identification counts for nothing
    computeBp(d);
    const std::vector<std::vector<int32_t>> expected{{0, 0, 1}, {0, 0, 0}, {-1, 0, 0}};
    for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 3; ++j)
            EXPECT_EQ(d.Bp[i][j], expected[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)])
                << i << "," << j;
}

TEST(UnitaryResults, ReduceBiozonesMarksMergesWithThePath) {
    // 1 below 2, 1 below 4, 3 below 4: the first longest chain is 1-2. UA 3
    // shares one taxon with 1 and one with 2: merged with the lower, 1,
    // without superposition (10). UA 4 shares one taxon with 1 only and lies
    // above it: 11 below the diagonal's side of 1, -11 on 4's side.
    Tunitarydata d = withuas({{1, 2}, {3, 4}, {2, 3}, {1, 5}});
    d.Bp = TarrayII(5, 5);
    for (auto [i, j] : {std::pair{1, 2}, {1, 4}, {3, 4}}) {
        d.Bp[i][j] = 1;
        d.Bp[j][i] = -1;
    }
    reducebiozones(d, 5);
    const std::vector<std::vector<int32_t>> expected{
        {0, 1, mergeplain, mergebelow}, {-1, 0, 0, 0}, {mergeplain, 0, 0, 1}, {mergeabove, 0, -1, 0}};
    for (int32_t i = 1; i <= 4; ++i)
        for (int32_t j = 1; j <= 4; ++j)
            EXPECT_EQ(d.Bp[i][j], expected[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)])
                << i << "," << j;
    EXPECT_EQ(mergeplain, 10);
    EXPECT_EQ(mergebelow, 11);
    EXPECT_EQ(mergeabove, -11);

    // No two UAs in a common section: nothing is marked.
    Tunitarydata none = withuas({{1, 2}, {2, 3}, {3}});
    none.Bp = TarrayII(4, 4);
    reducebiozones(none, 3);
    for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 3; ++j)
            EXPECT_EQ(none.Bp[i][j], 0);
}

// ---------------------------------------------------------------- the UA table

TEST(UnitaryResults, PrepareUACodesTheTable) {
    // Taxon 1 in UAs 1-2, seen in a sample fitting UA 1 alone, only filled
    // into UA 2; taxon 2 only in unmerged cliques spanning positions 2-4 and
    // 3-6; taxon 3 nowhere.
    Tunitarydata d = withuas({{1}, {1}, {}, {}, {}, {}, {}});
    for (auto [lo, hi] : {std::pair{2, 4}, {3, 6}}) {
        levelT c = withtaxa({2});
        c.notmerged = true;
        c.ua1 = lo;
        c.ua2 = hi;
        d.BGE.push_back(c);
    }
    levelT merged = withtaxa({2, 3});
    merged.ua1 = 7;
    merged.ua2 = 7; // not marked unmerged: no code
    d.BGE.push_back(merged);
    levelT seen = withtaxa({1}, 1);
    seen.ua1 = seen.ua2 = 1;
    d.BGA.push_back(seen);
    levelT filled = withtaxa({1}, 1);
    filled.origtaxa = unitaryresultssetof({}); // taxon 1 there only by range filling
    filled.ua1 = filled.ua2 = 2;
    d.BGA.push_back(filled);
    prepareUA(d, 3);
    EXPECT_EQ(d.uaM, 7);
    EXPECT_EQ(d.uaN, 3);
    EXPECT_EQ(d.uaarray.length(), 8);
    EXPECT_EQ(d.uaarray.rowlength(), 4);
    EXPECT_EQ(column(d.uar2, 1, 7), (std::vector<int32_t>{2, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(column(d.uar2, 2, 7), (std::vector<int32_t>{0, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(column(d.uar2, 3, 7), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0}));
}

TEST(UnitaryResults, UasortOrdersByFirstThenLastUA) {
    // Columns (UA 1..3 from the top of each list): keys (first, last) of
    // codes 2 or 3; codes 0 and 1 alone sort last.
    const std::vector<std::tuple<std::string, std::vector<int32_t>>> cols{
        {"a", {0, 2, 3}}, // (2, 3)
        {"b", {1, 1, 0}}, // none
        {"c", {2, 0, 0}}, // (1, 1)
        {"d", {0, 3, 0}}, // (2, 2)
        {"e", {2, 2, 2}}, // (1, 3)
        {"f", {0, 0, 0}}, // none
    };
    TarrayII t(4, 7);
    std::vector<std::string> headers{""};
    for (int32_t c = 1; c <= 6; ++c) {
        const auto &[name, cells] = cols[static_cast<std::size_t>(c - 1)];
        headers.push_back(name);
        for (int32_t u = 1; u <= 3; ++u)
            t[u][c] = cells[static_cast<std::size_t>(u - 1)];
    }
    uasort(t, 3, 6, headers);
    // The two without a key follow in the order the heap sort's steps leave
    // them (worked through by hand).
    EXPECT_EQ(headers, (std::vector<std::string>{"", "c", "e", "d", "a", "b", "f"}));
    for (int32_t c = 1; c <= 6; ++c)
        for (const auto &[name, cells] : cols)
            if (name == headers[static_cast<std::size_t>(c)]) {
                EXPECT_EQ(column(t, c, 3), cells) << name;
            }
}

TEST(UnitaryResults, Sort4SortsDecreasingCarryingTheCompanions) {
    const struct {
        std::vector<int32_t> a, sorted;
    } cases[] = {
        {{3, 1, 2}, {3, 2, 1}},
        {{1, 2}, {2, 1}},
        {{5, 9, 1, 7, 7, 3}, {9, 7, 7, 5, 3, 1}},
    };
    for (const auto &c : cases) {
        const auto n = static_cast<int32_t>(c.a.size());
        std::vector<int32_t> a{0}, b{0}, cc{0}, d{0};
        for (int32_t i = 0; i < n; ++i) {
            a.push_back(c.a[static_cast<std::size_t>(i)]);
            b.push_back(10 * c.a[static_cast<std::size_t>(i)]);
            cc.push_back(-c.a[static_cast<std::size_t>(i)]);
            d.push_back(c.a[static_cast<std::size_t>(i)] + 100);
        }
        sort4(n, a, b, cc, d);
        EXPECT_EQ(std::vector<int32_t>(a.begin() + 1, a.end()), c.sorted);
        for (int32_t i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            EXPECT_EQ(b[k], 10 * a[k]);
            EXPECT_EQ(cc[k], -a[k]);
            EXPECT_EQ(d[k], a[k] + 100);
        }
    }
}

TEST(UnitaryResults, FinddictGivesTheDictionaryName) {
    const std::vector<Tdictionaryentry> dict{{"Ab1", "Abc abcensis"}, {"Xy", "Xyz xyzoides"}};
    const std::tuple<std::string, std::string> cases[] = {
        {"Ab1", "Abc abcensis"}, {"Xy", "Xyz xyzoides"}, {"Zz", "Zz"}, {"ab1", "ab1"}, {"Xy ", "Xy "}};
    for (const auto &[code, name] : cases)
        EXPECT_EQ(finddict(code, dict), name) << code;
    EXPECT_EQ(finddict("Ab1", {}), "Ab1");
}

// ---------------------------------------------------------------- the grids

TEST(UnitaryResults, SectionSimilarities) {
    const struct {
        const char *what;
        Tmyarray arr;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        {"{1,2,3} and {2,3,4}: 2 of 4",
         unitaryresultsselection({{1, {1, 1, 0, 0}}, {1, {0, 0, 3, 0}}, {2, {0, 1, 1, 1}}}, {"A", "B"}),
         {{"A", "B", "2", "50"}}},
        {"{1,2,3} and {1,2}: 66, truncated",
         unitaryresultsselection({{1, {1, 1, 1}}, {2, {1, 2, 0}}}, {"A", "B"}),
         {{"A", "B", "2", "66"}}},
        {"empty, ? and negative cells absent; NA last",
         unitaryresultsselection({{1, {1, 0, MISSING}}, {2, {0, -1, 0}}, {3, {0, 0, 0}}, {4, {1, 0, 0}}},
                                 {"A", "B", "C", "D"}),
         // equal percentages where the heap sort's steps leave them
         {{"A", "D", "1", "100"},
          {"C", "D", "0", "0"},
          {"A", "C", "0", "0"},
          {"B", "D", "0", "0"},
          {"A", "B", "0", "0"},
          {"B", "C", "0", "NA"}}},
        {"one section: title row only", unitaryresultsselection({{1, {1, 1}}, {1, {0, 1}}}, {"A"}), {}},
        {"a group coming back is a further section",
         unitaryresultsselection({{1, {1, 0}}, {2, {0, 1}}, {1, {1, 1}}}, {"A", "B"}),
         {{"A", "A", "1", "50"}, {"B", "A", "1", "50"}, {"A", "B", "0", "0"}}},
    };
    for (const auto &c : cases) {
        const Tuagrid g = secsimgrid(c.arr);
        ASSERT_EQ(g.rowcount(), static_cast<int32_t>(c.rows.size()) + 1) << c.what;
        EXPECT_EQ(row(g, 0), (std::vector<std::string>{"Section 1", "Section 2", "Common species", "Percentage"}));
        for (std::size_t k = 0; k < c.rows.size(); ++k)
            EXPECT_EQ(row(g, static_cast<int32_t>(k + 1)), c.rows[k]) << c.what << " row " << k + 1;
    }
}

TEST(UnitaryResults, MaximalCliquesGridAndItsCodes) {
    Tunitarydata d;
    d.BGE = {withtaxa({1, 2}, 0, "h1"), withtaxa({2, 3}, 0, "h2*")};
    d.numspecies = 3;
    const Tuagrid g = maxcliqgrid(d, {"Aa", "Bb", "Cc"}, 3);
    EXPECT_EQ(g.columns, 5);
    ASSERT_EQ(g.rowcount(), 3);
    EXPECT_EQ(row(g, 0), (std::vector<std::string>{"", "", "Aa", "Bb", "Cc"}));
    EXPECT_EQ(row(g, 1), (std::vector<std::string>{"2", "h2*", "0", "1", "1"}));
    EXPECT_EQ(row(g, 2), (std::vector<std::string>{"1", "h1", "1", "1", "0"}));
    // 1 black, 0 white, -1 unpainted: titles, number and label, beyond N.
    const std::tuple<int, int, int> codes[] = {{2, 1, 0}, {3, 1, 1}, {4, 1, 1}, {2, 2, 1}, {4, 2, 0},
                                               {1, 1, -1}, {0, 2, -1}, {2, 0, -1}, {5, 1, -1}, {2, 3, -1}};
    for (auto [col, r, code] : codes)
        EXPECT_EQ(maxcliqcode(d, col, r), code) << col << "," << r;
}

TEST(UnitaryResults, ContradictionsSortedByRatio) {
    auto contra = [](int32_t c1, int32_t c2, int32_t ij, int32_t ji) {
        contraT r;
        r.cliq1 = c1;
        r.cliq2 = c2;
        r.levelabel1 = "L" + std::to_string(c1);
        r.levelabel2 = "L" + std::to_string(c2);
        r.ibelowj = ij;
        r.jbelowi = ji;
        return r;
    };
    // 3:6 and 6:3 both 0.5; 4:4 is 1 and comes first; 0 counts give 1; 1:3
    // is 0.3333 to 4 digits.
    std::vector<contraT> list{contra(2, 1, 3, 6), contra(3, 1, 6, 3), contra(3, 2, 4, 4), contra(4, 1, 1, 3),
                              contra(4, 2, 0, 5)};
    ratecontradictions(list);
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const contraT &r : list)
        order.emplace_back(r.cliq1, r.cliq2);
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}, {4, 2}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_DOUBLE_EQ(list[2].ratio, 0.5);
    EXPECT_DOUBLE_EQ(list[3].ratio, 0.5);
    const Tuagrid g = contrasgrid(list);
    ASSERT_EQ(g.rowcount(), 6);
    EXPECT_EQ(row(g, 0),
              (std::vector<std::string>{"Clique i", "Clique j", "i below j", "j below i", "Ratio", "Details"}));
    EXPECT_EQ(row(g, 1), (std::vector<std::string>{"3: L3", "2: L2", "4", "4", "1", "Click"}));
    EXPECT_EQ(row(g, 3), (std::vector<std::string>{"2: L2", "1: L1", "3", "6", "0.5", "Click"}));
    EXPECT_EQ(row(g, 5), (std::vector<std::string>{"4: L4", "1: L1", "1", "3", "0.3333", "Click"}));
}

TEST(UnitaryResults, PathDeadEndAndUnmergedGrids) {
    Tunitarydata d;
    for (int32_t k = 1; k <= 4; ++k)
        d.BGE.push_back(withtaxa({k}, 0, "c" + std::to_string(k)));
    d.pathmax = {3, 1, 4}; // bottom first
    d.BGE[1].notmerged = true;
    d.BGE[1].cherry = true;
    const Tuagrid longest = longestgrid(d);
    EXPECT_EQ(longest.rows, (std::vector<std::vector<std::string>>{{"4", "c4"}, {"1", "c1"}, {"3", "c3"}}));
    EXPECT_EQ(cherrygrid(d).rows, (std::vector<std::vector<std::string>>{{"2", "c2"}}));
    EXPECT_EQ(unmergedgrid(d).rows, (std::vector<std::vector<std::string>>{{"2", "c2"}}));
    // None: one empty row each.
    d.BGE[1].notmerged = d.BGE[1].cherry = false;
    d.pathmax.clear();
    const std::vector<std::vector<std::string>> empty{{"", ""}};
    EXPECT_EQ(longestgrid(d).rows, empty);
    EXPECT_EQ(cherrygrid(d).rows, empty);
    EXPECT_EQ(unmergedgrid(d).rows, empty);
}

TEST(UnitaryResults, CorrelationGrid) {
    const Tmyarray arr = unitaryresultsselection({{2, {1}}, {1, {1}}, {1, {1}}}, {"North", "South"});
    Tunitarydata d;
    levelT a = fitting(1, 3, 5);
    a.gridrow = 1;
    a.levelabel = "n1";
    levelT b = fitting(2, nouafit, 0);
    b.gridrow = 3;
    b.levelabel = "s2";
    d.BGA = {a, b};
    const Tuagrid g = corrgrid(d, arr);
    EXPECT_EQ(g.rows, (std::vector<std::vector<std::string>>{{"Section", "Level", "First UA", "Last UA"},
                                                              {"South", "n1", "3", "5"},
                                                              {"North", "s2", "?", "?"}}));
}

TEST(UnitaryResults, ReproducibilityGridAndItsCodes) {
    Tunitarydata d = withuas({{1}, {2}});
    d.numsections = 2;
    d.seclist = TarrayI(3);
    d.seclist[0] = 1;
    d.seclist[1] = 3; // section 2 not selected
    d.BGL = TarrayII(3, 3);
    d.BGL[1][1] = 2;
    d.BGL[2][1] = 1;
    d.BGL[2][2] = 7; // any other value reads as 0
    const Tuagrid g = reprogrid(d);
    EXPECT_EQ(g.rows, (std::vector<std::vector<std::string>>{{"", "1", "3"}, {"2", "1", "0"}, {"1", "2", "0"}}));
    const std::tuple<int, int, int> codes[] = {{1, 1, 1}, {1, 2, 2}, {2, 1, 0}, {2, 2, 0},
                                               {0, 1, -1}, {1, 0, -1}, {3, 1, -1}, {1, 3, -1}};
    for (auto [col, r, code] : codes)
        EXPECT_EQ(reprocode(d, col, r), code) << col << "," << r;
}

TEST(UnitaryResults, RealArcsBetweenNeighbouringUAs) {
    // UA 1 {1, 2}, UA 2 {2, 3, 4}, UA 3 {4, 5}. Pairs 1-2: a in {1}, b in
    // {3, 4}; 1 found below 3 and 4: 2. Pairs 2-3: a in {2, 3}, b in {5}: 3
    // below 5 only: 1; 2 co-occurring with 5 (-1) does not count.
    Tunitarydata d = withuas({{1, 2}, {2, 3, 4}, {4, 5}});
    d.BGD = TarrayII(6, 6);
    d.BGD[1][3] = 2;
    d.BGD[1][4] = 1;
    d.BGD[3][5] = 4;
    d.BGD[2][5] = -1;
    d.BGD[5][1] = 3; // not neighbours
    EXPECT_EQ(realarcsgrid(d, 5).rows, (std::vector<std::vector<std::string>>{
                                          {"UA above", "UA below", "Frequency"}, {"3", "2", "1"}, {"2", "1", "2"}}));
    // One UA: the title row only.
    Tunitarydata one = withuas({{1}});
    one.BGD = TarrayII(2, 2);
    EXPECT_EQ(realarcsgrid(one, 1).rowcount(), 1);
}

// ---------------------------------------------------------------- contradiction details

TEST(UnitaryResults, ContradictionDetails) {
    contraT c;
    c.cliq1 = 4;
    c.cliq2 = 2;
    c.levelabel1 = "low";
    c.levelabel2 = "up*";
    // Taxon 5 of the lower clique below 7 three times; above 9 twice.
    c.arcs = {5, 7, 3, 5, 9, -2};
    const std::vector<std::string> names{"t1", "t2", "t3", "t4", "Five", "t6", "Seven", "t8", "Nine"};
    const Tcontradictionpicture p = contradictionpicture(c, names, false, true);
    // One taxon below: alone at 0.5, every line starts there.
    ASSERT_EQ(p.labels.size(), 3u);
    EXPECT_EQ(p.labels[0].text, "5");
    EXPECT_DOUBLE_EQ(p.labels[0].x, 0.5);
    EXPECT_DOUBLE_EQ(p.labels[0].y, 0.07); // 0.02 + 0.05 * (1 mod 2)
    EXPECT_EQ(p.labels[1].text, "7");
    EXPECT_DOUBLE_EQ(p.labels[1].x, 0.25);
    EXPECT_DOUBLE_EQ(p.labels[1].y, 1.03);
    EXPECT_EQ(p.labels[2].text, "9");
    EXPECT_DOUBLE_EQ(p.labels[2].x, 0.75);
    EXPECT_DOUBLE_EQ(p.labels[2].y, 0.98);
    ASSERT_EQ(p.lines.size(), 4u);
    const struct {
        double x1, y1, x2, y2;
        bool dotted;
    } lines[] = {
        {0.5, 0.1, 0.375, 0.5, true},   // v = 3: dotted half at the bottom
        {0.375, 0.5, 0.25, 0.9, false},
        {0.5, 0.1, 0.625, 0.5, false},  // v = -2: dotted half at the top
        {0.625, 0.5, 0.75, 0.9, true},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(p.lines[k].x1, lines[k].x1) << k;
        EXPECT_DOUBLE_EQ(p.lines[k].y1, lines[k].y1) << k;
        EXPECT_DOUBLE_EQ(p.lines[k].x2, lines[k].x2) << k;
        EXPECT_DOUBLE_EQ(p.lines[k].y2, lines[k].y2) << k;
        EXPECT_EQ(p.lines[k].dotted, lines[k].dotted) << k;
    }
    ASSERT_EQ(p.reprolabels.size(), 2u);
    EXPECT_EQ(p.reprolabels[0].text, "3");
    EXPECT_EQ(p.reprolabels[1].text, "2");
    EXPECT_DOUBLE_EQ(p.reprolabels[1].x, 0.625);

    // Taxon labels: the names at the same places.
    const Tcontradictionpicture named = contradictionpicture(c, names, true, false);
    ASSERT_EQ(named.labels.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(named.labels[k].x, p.labels[k].x);
        EXPECT_DOUBLE_EQ(named.labels[k].y, p.labels[k].y);
    }
    EXPECT_EQ(named.labels[0].text, "Five");
    EXPECT_EQ(named.labels[2].text, "Nine");
    EXPECT_TRUE(named.reprolabels.empty());

    const Tuagrid g = contradictiongrid(c, names);
    EXPECT_EQ(g.rows, (std::vector<std::vector<std::string>>{{"4: low", "2: up*", "Over/under", "Reproducibility"},
                                                              {"Five", "Seven", "under", "3"},
                                                              {"Five", "Nine", "over", "2"}}));
    // A hard superposition shows its mark.
    c.arcs = {5, 7, hardmark};
    EXPECT_EQ(contradictiongrid(c, names).rows[1][3], "2147483647");
}

} // namespace
