// The unitary associations data model without a window: presence of a cell,
// the taxon set operations, the grids' file text, the selection checks, the
// hard superpositions and the marker bed links.
#include <gtest/gtest.h>

#include <bitset>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/dialogs.h"
#include "sheet/extraction.h"
#include "stratigraphy/unitary.h"

namespace {

// ---------------------------------------------------------------- presence

TEST(UnitaryPresenceTest, OnlyNumbersAboveZeroArePresences) {
    // An empty and a "?" cell both reach the computation as the missing value:
    // a sample where the taxon was not observed.
    struct Case {
        // Text of the cell as a user would enter it. It serves as the failure label, while the
        // value beside it is what the function receives.
        const char *cell;
        double value;
        bool present;
    };
    for (const Case &c : {Case{"1", 1.0, true}, {"0.5", 0.5, true}, {"0", 0.0, false}, {"-1", -1.0, false},
                          {"empty", MISSING, false}, {"?", MISSING, false}})
        EXPECT_EQ(unitarypresent(c.value), c.present) << c.cell;
}

// ---------------------------------------------------------------- taxon sets

setofbyte16 setof(const std::vector<int> &elements) {
    // A default-constructed set must be empty, because elements are added without clearing first.
    // The table test checks this on a set declared the same way.
    setofbyte16 s;
    for (int e : elements)
        includebigset(s, e);
    return s;
}

// Reads membership one element at a time through inbigset, so comparisons do not depend on how the
// set is stored. Element 0 is included, which means a stray bit there makes a comparison fail too.
std::bitset<4096> bitsof(const setofbyte16 &s) {
    std::bitset<4096> b;
    for (int e = 0; e < 4096; ++e)
        b[static_cast<std::size_t>(e)] = inbigset(e, s);
    return b;
}

// Runs one table of operand pairs through the subset, equality, union, difference and intersection
// functions, then checks the in-place operations on single sets at the end.
TEST(UnitarySetTest, TableOfCases) {
    const setofbyte16 none;
    // The lowest and highest taxon numbers, so an operation that misses either end of the range
    // shows up.
    const setofbyte16 ends = setof({1, 4095});
    const setofbyte16 a = setof({1, 7, 300});
    // Contains all of a, and adds 255 and 256, the pair on either side of the largest 8-bit value.
    const setofbyte16 b = setof({1, 7, 255, 256, 300, 4095});
    struct Case {
        const char *what;
        setofbyte16 x, y;
        // sub says whether x lies within y, eq whether the two hold the same elements.
        bool sub, eq;
        // Expected elements of x with y, of x without y, and common to both. The difference
        // depends on operand order: a minus b is empty, while b minus a is 255, 256 and 4095.
        std::vector<int> uni, diff, inter;
    };
    const std::vector<Case> cases = {
        {"both empty", none, none, true, true, {}, {}, {}},
        {"empty in ends", none, ends, true, false, {1, 4095}, {}, {}},
        {"ends in empty", ends, none, false, false, {1, 4095}, {1, 4095}, {}},
        {"a within b", a, b, true, false, {1, 7, 255, 256, 300, 4095}, {}, {1, 7, 300}},
        {"b over a", b, a, false, false, {1, 7, 255, 256, 300, 4095}, {255, 256, 4095}, {1, 7, 300}},
        {"equal", b, b, true, true, {1, 7, 255, 256, 300, 4095}, {}, {1, 7, 255, 256, 300, 4095}},
        {"ends and a", ends, a, false, false, {1, 7, 300, 4095}, {4095}, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(setsetin(c.x, c.y), c.sub);
        // x lies within y exactly when x minus y leaves nothing, so both functions are held to the
        // same expected value.
        EXPECT_EQ(emptydiff(c.x, c.y), c.sub);
        EXPECT_EQ(equalset(c.x, c.y), c.eq);
        setofbyte16 d;
        addsets(d, c.x, c.y);
        EXPECT_EQ(bitsof(d), bitsof(setof(c.uni)));
        std::bitset<4096> want;
        for (int e : c.diff)
            want.set(static_cast<std::size_t>(e));
        // d still holds the union from above, so this also checks that the destination is
        // overwritten and not added to.
        subtractsets(d, c.x, c.y);
        EXPECT_EQ(bitsof(d), want);
        EXPECT_EQ(empty(d), c.diff.empty());
        want.reset();
        for (int e : c.inter)
            want.set(static_cast<std::size_t>(e));
        // The destination may be an operand: the result lands in x itself.
        setofbyte16 x = c.x;
        intersect(x, x, c.y);
        EXPECT_EQ(bitsof(x), want);
        // The same check with the second operand as the destination. An implementation that
        // cleared its destination before reading both operands would fail here.
        setofbyte16 y = c.y;
        intersect(y, c.x, y);
        EXPECT_EQ(bitsof(y), want);
    }
    EXPECT_TRUE(empty(none));
    EXPECT_FALSE(empty(setof({4095})));
    EXPECT_FALSE(empty(setof({1})));
    setofbyte16 s = ends;
    // Takes out the highest element and then the lowest; the set must test as empty once both are
    // gone.
    subtractfrom(s, 4095);
    EXPECT_EQ(bitsof(s), bitsof(setof({1})));
    subtractfrom(s, 1);
    EXPECT_TRUE(empty(s));
    s = a;
    // In-place union with one shared element: {1, 7, 300} with {1, 4095} gives {1, 7, 300, 4095}.
    addtoset(s, ends);
    EXPECT_EQ(bitsof(s), bitsof(setof({1, 7, 300, 4095})));
}

// Performs each operation on random sets and on std::bitset copies of them, with the bitset result
// as the reference.
TEST(UnitarySetTest, AgreesWithStdBitsetOnRandomSets) {
    // A fixed seed makes a failing round repeat when the test is run again with the same standard
    // library.
    std::mt19937 gen(20261214);
    // Fills s and b with the same elements, clearing both first. The two must stay in step, since
    // b is the reference for what s holds.
    auto randomset = [&gen](setofbyte16 &s, std::bitset<4096> &b, double density) {
        std::bernoulli_distribution in(density);
        clearbigset(s);
        b.reset();
        // Starts at 1 because element 0 is never a taxon.
        for (int e = 1; e < 4096; ++e)
            if (in(gen)) {
                includebigset(s, e);
                b.set(static_cast<std::size_t>(e));
            }
    };
    for (int round = 0; round < 200; ++round) {
        setofbyte16 x, y, d;
        std::bitset<4096> bx, by;
        // Cycles through nearly empty, half full, nearly full and sparse sets. Over 4095 elements,
        // 0.001 gives about 4 members, 0.5 about 2048, 0.99 all but about 41, and 0.05 about 205.
        const double density = round % 4 == 0 ? 0.001 : round % 4 == 1 ? 0.5 : round % 4 == 2 ? 0.99 : 0.05;
        randomset(x, bx, density);
        randomset(y, by, round % 5 == 0 ? density : 0.5);
        // Two independent random sets are seldom nested, so the true answer of the subset tests
        // has to be brought about on purpose. Both y and its bitset copy take in x.
        if (round % 7 == 0) { // y a superset of x
            addtoset(y, x);
            by |= bx;
        }
        addsets(d, x, y);
        ASSERT_EQ(bitsof(d), bx | by);
        subtractsets(d, x, y);
        ASSERT_EQ(bitsof(d), bx & ~by);
        intersect(d, x, y);
        ASSERT_EQ(bitsof(d), bx & by);
        ASSERT_EQ(setsetin(x, y), (bx & ~by).none());
        // The operands are swapped compared with the line above, so inclusion is tested in both
        // directions within a round.
        ASSERT_EQ(emptydiff(y, x), (by & ~bx).none());
        ASSERT_EQ(equalset(x, y), bx == by);
        ASSERT_EQ(empty(x), bx.none());
        // The remainder runs from 0 to 4094, so n covers 1 to 4095 and is never 0.
        const int n = static_cast<int>(gen() % 4095) + 1;
        // Keeps elements 1 to n, the range setsize has to count. Members above n must not add to
        // the result.
        std::bitset<4096> mask;
        for (int e = 1; e <= n; ++e)
            mask.set(static_cast<std::size_t>(e));
        ASSERT_EQ(setsize(x, n), static_cast<int>((bx & mask).count())) << n;
    }
}

// The limits are chosen to fall just before and on members of the sets: 9 belongs to the first
// set, so N = 8 counts 1, 2, 3 and gives 3, while N = 9 gives 4. In the second set 4095 is counted
// at N = 4095 but not at 4094.
TEST(UnitarySetTest, CardinalityCountsTaxaOneToN) {
    levellist list{newlevel(1, 1, 1), newlevel(1, 2, 2), newlevel(2, 1, 3)};
    list[0].taxa = setof({0, 1, 2, 3, 9}); // element 0 is never a taxon
    list[1].taxa = setof({8, 9, 10, 4095});
    list[2].taxa = setof({});
    struct Case {
        int n;
        std::vector<int> want;
    };
    for (const Case &c : {Case{1, {1, 0, 0}}, {3, {3, 0, 0}}, {8, {3, 1, 0}}, {9, {4, 2, 0}}, {4094, {4, 3, 0}},
                          {4095, {4, 4, 0}}}) {
        // The same list is used for all the limits, so the stored cardinality must be replaced on
        // each call and not accumulated.
        setcardinality(list, c.n);
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].cardinality, c.want[i]) << "N " << c.n << " record " << i;
    }
}

// The three arguments are section, level and grid row, in that order. They differ from one another
// here, so a swapped pair would be noticed. The remaining fields must start at zero, false or
// empty.
TEST(UnitaryLevelTest, NewLevelHoldsItsThreeValuesAndNothingElse) {
    const levelT l = newlevel(2, 5, 17);
    EXPECT_EQ(l.section, 2);
    EXPECT_EQ(l.level, 5);
    EXPECT_EQ(l.gridrow, 17);
    EXPECT_EQ(l.orglevel, 0);
    EXPECT_EQ(l.cardinality, 0);
    EXPECT_TRUE(empty(l.taxa) && empty(l.origtaxa));
    EXPECT_FALSE(l.notmax || l.cherry || l.notmerged || l.visited);
    EXPECT_TRUE(l.levelabel.empty() && l.taxlist.empty());
}

// ---------------------------------------------------------------- file text

std::vector<std::vector<std::string>> datarows(const Tuagrid &g, int count) {
    // Collects data rows 1 to count, leaving out the headers in row 0. The checked at() throws if
    // the grid has fewer rows, which fails the test instead of reading past the end.
    std::vector<std::vector<std::string>> out;
    for (int r = 1; r <= count; ++r)
        out.push_back(g.rows.at(static_cast<std::size_t>(r)));
    return out;
}

using Rows = std::vector<std::vector<std::string>>;

// Pins down the reading rules by example. CR LF, LF and CR each end a line, and an empty line uses
// up a row. A line containing a TAB is split at TABs, so names may contain blanks; other lines are
// split at blanks. A cell beginning with "." is read as empty. Since a run of TABs counts as one
// break, an empty cell before a filled one needs that dot to hold its column.
TEST(UnitaryGridTextTest, ReaderTableOfFiles) {
    struct Case {
        const char *what;
        std::string text;
        Rows want; // data rows 1.. of a three-column (marker) grid
    };
    const std::vector<Case> cases = {
        {"CR LF", "S1\t.\tash\t\r\nS2\t.\tash\t\r\n", {{"S1", "", "ash"}, {"S2", "", "ash"}}},
        {"LF", "S1\t.\tash\t\nS2\t.\tash\t\n", {{"S1", "", "ash"}, {"S2", "", "ash"}}},
        {"CR", "S1\t.\tash\t\rS2\t.\tash\t\r", {{"S1", "", "ash"}, {"S2", "", "ash"}}},
        {"mixed ends", "a b c\r\nd e f\ng h i\rj k l", {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}, {"j", "k", "l"}}},
        {"empty line between", "a b c\n\nd e f\r\n\r\ng h i", {{"a", "b", "c"}, {"", "", ""}, {"d", "e", "f"}, {"", "", ""}, {"g", "h", "i"}}},
        {"no end after last token", "S1\t.\tash", {{"S1", "", "ash"}}},
        {"TAB line, names with blanks", "Globigerina bulloides\tOrbulina universa\t\r\n", {{"Globigerina bulloides", "Orbulina universa", ""}}},
        {"runs of TABs are one break", "\t\tx y\t\t\tz\t\r\n", {{"x y", "z", ""}}},
        {"blanks at field ends", "  a   b \t c\t \tz\r\np   q  r  ", {{"a   b", "c", "z"}, {"p", "q", "r"}}},
        {"dot cells", ".\t.x\tash\r\n. . .", {{"", "", "ash"}, {"", "", ""}}},
        {"tokens beyond the columns", "a b c d e\r\n", {{"a", "b", "c"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tuagrid g = newmarkergrid();
        readuagridtext(c.text, g);
        EXPECT_EQ(datarows(g, static_cast<int>(c.want.size())), c.want);
        // Rows past the end of the text must stay blank; otherwise the reader has produced an
        // extra row.
        for (int r = static_cast<int>(c.want.size()) + 1; r < g.rowcount(); ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(g.cell(col, r), "") << r;
        // The file text has no header line, so reading must leave row 0 as the grid was created.
        EXPECT_EQ(g.rows[0], (std::vector<std::string>{"Sample below", "Sample above", "Marker name"}));
    }
}

TEST(UnitaryGridTextTest, ShorterFileKeepsLaterRowsAndLongerFileGrowsTheGrid) {
    Tuagrid g = newhardsuperposgrid();
    // The row count includes the header row, hence one more than uagridrows.
    EXPECT_EQ(g.rowcount(), uagridrows + 1);
    readuagridtext("a b\r\nc d\r\ne f\r\n", g);
    // One row read over three: row 1 is replaced, and rows 2 and 3 keep what the previous text put
    // there. A caller that wants just the new file's rows has to begin with a fresh grid.
    readuagridtext("x y\r\n", g);
    EXPECT_EQ(datarows(g, 3), (Rows{{"x", "y"}, {"c", "d"}, {"e", "f"}}));
    std::string many;
    for (int r = 1; r <= 30; ++r)
        many += "t" + std::to_string(r) + "\tu" + std::to_string(r) + "\t\r\n";
    readuagridtext(many, g);
    // Thirty data rows plus the header. ASSERT stops the test here if the grid did not grow,
    // before row 30 is accessed.
    ASSERT_GE(g.rowcount(), 31);
    EXPECT_EQ(g.cell(0, 30), "t30");
    EXPECT_EQ(g.cell(1, 30), "u30");
}

// Row 3 is the last one with a sample, so three lines are written and row 5 is dropped. The blank
// row 2 is still written, as dots, to keep the later row in its place.
TEST(UnitaryGridTextTest, WriterStopsAtTheLastRowWithColumnZeroOrOne) {
    Tuagrid g = newmarkergrid();
    g.setcell(0, 1, "S1");
    g.setcell(2, 1, "ash");
    g.setcell(1, 3, "S9"); // row 2 empty between
    g.setcell(2, 5, "only a name"); // column 2 alone does not make a row
    // Each cell, including the last, is followed by a TAB, and each line ends in CR LF.
    EXPECT_EQ(uagridtext(g), "S1\t.\tash\t\r\n.\t.\t.\t\r\n.\tS9\t.\t\r\n");
    EXPECT_EQ(uagridtext(newhardsuperposgrid()), "");
}

// Names with blanks survive because the TABs written after the cells make the reader split at TABs
// alone. Row 3 is left blank so that the round trip also crosses an empty row.
TEST(UnitaryGridTextTest, GridWrittenAndReadBackUnchanged) {
    Tuagrid g = newmarkergrid();
    g.setcell(0, 1, "Sample 12 (top)");
    g.setcell(2, 1, "ash bed 1");
    g.setcell(1, 2, "S-3");
    g.setcell(2, 2, "ash bed 1");
    // UTF-8 letters outside ASCII: their bytes must pass through reading and writing unchanged.
    g.setcell(0, 4, "\xC3\xA9t\xC3\xA9 b");
    const std::string text = uagridtext(g);
    Tuagrid back = newmarkergrid();
    readuagridtext(text, back);
    EXPECT_EQ(datarows(back, 4), datarows(g, 4));
    EXPECT_EQ(uagridtext(back), text);
}

// The malformed corpus, also the fuzz target's seeds: whatever the bytes, the
// reader fills cells without separators or line ends, never a cell beginning
// with ".", keeps the headers, and its grid survives a round trip.
void checkreadable(const std::string &bytes) {
    // Tries the same bytes on both kinds of grid, each a fresh one.
    for (Tuagrid g : {newhardsuperposgrid(), newmarkergrid()}) {
        const std::vector<std::string> headers = g.rows[0];
        readuagridtext(bytes, g);
        ASSERT_EQ(g.rows[0], headers);
        for (int r = 1; r < g.rowcount(); ++r) {
            // However many or few tokens a line has, the row must keep the grid's full number of
            // columns, including rows added while reading.
            ASSERT_EQ(static_cast<int>(g.rows[static_cast<std::size_t>(r)].size()), g.columns);
            for (int c = 0; c < g.columns; ++c) {
                const std::string &s = g.cell(c, r);
                ASSERT_EQ(s.find_first_of("\t\r\n"), std::string::npos);
                // The leading dot marks an empty cell in the file, so a cell such as ".x" would be
                // lost when written and read again.
                ASSERT_TRUE(s.empty() || s[0] != '.');
            }
        }
        Tuagrid back(headers, uagridrows);
        readuagridtext(uagridtext(g), back);
        // Compares the texts and not the grids, because the writer drops trailing rows that have
        // nothing in column 0 or 1. A last row with just a marker name would differ between the
        // grids without being an error.
        ASSERT_EQ(uagridtext(back), uagridtext(g));
    }
}

TEST(UnitaryGridTextTest, MalformedCorpusAndFuzzSeedsReplay) {
    const std::filesystem::path dir = std::filesystem::path(ZORV_SOURCE_DIR) / "fuzz/corpus/fuzz_readuagrid";
    int seeds = 0;
    // A missing directory makes the iterator throw, which fails the test.
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        // Binary mode keeps CR and LF as they are in the file; text mode on Windows would turn CR
        // LF into LF and hide the case being tested.
        std::ifstream in(entry.path(), std::ios::binary);
        ASSERT_TRUE(in) << entry.path();
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Names the seed file in a failure, since the assertions inside checkreadable report just
        // their own location.
        SCOPED_TRACE(entry.path().filename().string());
        checkreadable(bytes);
        ++seeds;
    }
    // Guards against a corpus directory that is present but empty or mostly gone, where the loop
    // would pass without checking much.
    EXPECT_GE(seeds, 8);
}

// ---------------------------------------------------------------- selection

Tmyarray selection(int columns, const std::vector<int> &groups, int numgroupcols = 1) {
    // Builds just enough of a data table for the selection check. The section numbers are stored
    // from index 1, whereas the row and section names are stored from index 0: row 2 has its
    // number in group1nums[2] and its name "s2" in rownames[1].
    Tmyarray a;
    a.numcolumns = columns;
    a.numrows = static_cast<int>(groups.size());
    // The number of group columns, not of sections; the highest section number goes into
    // numgroups1 below.
    a.numgroups = numgroupcols;
    a.group1nums.setlength(a.numrows + 1);
    int most = 0;
    for (int r = 1; r <= a.numrows; ++r) {
        a.group1nums[r] = groups[static_cast<std::size_t>(r - 1)];
        a.rownames.push_back("s" + std::to_string(r));
        // A row without a section must not count towards the highest number, so {1, MISSING_INT,
        // 2} yields two section names.
        if (groups[static_cast<std::size_t>(r - 1)] != MISSING_INT)
            most = std::max(most, groups[static_cast<std::size_t>(r - 1)]);
    }
    a.numgroups1 = most;
    for (int g = 1; g <= most; ++g)
        a.group1names.push_back("sec" + std::to_string(g));
    return a;
}

// An empty message means the selection is accepted. The pairs around the limits show that 2 and
// 4095 taxa are both allowed. In the split section case the groups 1, 1, 2, 2, 1, 3 return to
// section 1 in row 5 after section 2 has begun, so sec1 is named.
TEST(UnitarySelectionTest, RefusalsInOrder) {
    struct Case {
        const char *what;
        Tmyarray a;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"4096 taxa", selection(4096, {1, 1, 2}), "Too many taxa (max 4095)"},
        {"4095 taxa", selection(4095, {1, 1, 2}), ""},
        {"1 taxon", selection(1, {1, 2}), "Too few taxa (min 2)"},
        {"2 taxa", selection(2, {1, 2}), ""},
        {"no group column", selection(3, {1, 1, 1}, 0), "Need one group column (sections)"},
        {"row without section", selection(3, {1, MISSING_INT, 2}), "Missing values not allowed (row s2)"},
        {"split section", selection(3, {1, 1, 2, 2, 1, 3}), "Section sec1 is not in contiguous rows"},
        {"split later section", selection(3, {1, 2, 3, 2}), "Section sec2 is not in contiguous rows"},
        {"contiguous", selection(3, {1, 1, 2, 2, 3}), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unitaryselectionerror(c.a), c.message) << c.what;
}

// ---------------------------------------------------------------- hard superpositions

TEST(UnitaryHardSuperpositionTest, MarksTheKnownPairsOnly) {
    // Column 0 holds the taxon above and column 1 the taxon below.
    Tuagrid g = newhardsuperposgrid();
    g.setcell(0, 1, "B");      // B above A
    g.setcell(1, 1, "A");
    g.setcell(0, 2, "");       // an entry before the last: matches no taxon
    g.setcell(1, 2, "");
    g.setcell(0, 3, "C d");    // C d above B
    g.setcell(1, 3, "B");
    g.setcell(0, 4, "Nowhere"); // unknown above name
    g.setcell(1, 4, "A");
    g.setcell(0, 5, "A");      // second cell empty: not the last entry
    // Taxa are numbered from 1 in this order, so A is 1, B is 2 and C d is 3. The second B, number
    // 4, checks that a repeated name resolves to its first column.
    const std::vector<std::string> names{"A", "B", "C d", "B"};
    Tunitarydata d;
    // Created before the call so that it records any dialog the call shows; none is expected, not
    // even for the unknown name.
    Tdialogrecorder shown;
    hardsuperpositions(d, g, names, 4);
    EXPECT_TRUE(shown.shown().empty());
    // Rows 1 to 4 are kept, including the blank row 2 and the unknown name in row 4. Row 5 lacks
    // its second cell and ends the list. The list counts from 0, so grid row 3 is entry 2.
    ASSERT_EQ(d.hardsupertaxlist.size(), 4u);
    EXPECT_EQ(d.hardsupertaxlist[1].abovetaxon, "");
    EXPECT_EQ(d.hardsupertaxlist[2].abovetaxon, "C d");
    // Four taxa with indices from 1 need a length of 5.
    ASSERT_EQ(d.BGD.length(), 5);
    ASSERT_EQ(d.revers.length(), 5);
    int marks = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            marks += d.BGD[i][j] == hardmark;
    // Rows 1 and 3 give one mark each. The blank row and the unknown name give none.
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(d.BGD[1][2], hardmark); // [below A][above B]
    EXPECT_EQ(d.BGD[2][3], hardmark); // [below B][above C d]; the first "B" column
    // The mark has a direction: B above A must not also mark A above B.
    EXPECT_EQ(d.BGD[2][1], 0);
    // A second call starts from a clean matrix.
    hardsuperpositions(d, newhardsuperposgrid(), names, 4);
    EXPECT_TRUE(d.hardsupertaxlist.empty());
    EXPECT_EQ(d.BGD[1][2], 0);
}

// Hard superpositions that no order of the taxa can meet, each found by hand:
// the message names the chain the search meets first (taxa in order of
// first mention), the entries in order along it.
TEST(UnitaryHardSuperpositionTest, ContradictionsAreNamed) {
    // An empty message means some order of the taxa satisfies all entries. In the two roads case D
    // is reached from A through both B and C; reaching a taxon twice is no contradiction unless
    // the path returns to a taxon already on it.
    const struct {
        const char *name;
        std::vector<std::pair<const char *, const char *>> rows; // above, below
        const char *message;
    } cases[] = {
        {"consistent, a row twice", {{"B", "A"}, {"C", "B"}, {"B", "A"}}, ""},
        {"two roads to one taxon", {{"A", "B"}, {"A", "C"}, {"B", "D"}, {"C", "D"}}, ""},
        {"a pair both ways", {{"B", "C"}, {"C", "B"}},
         "Contradictory hard superpositions: B above C and C above B"},
        {"a taxon above itself", {{"A", "B"}, {"C", "C"}}, "Contradictory hard superposition: C above C"},
        {"a chain of three", {{"A", "B"}, {"B", "C"}, {"C", "A"}},
         "Contradictory hard superpositions: A above B, B above C and C above A"},
        {"after a consistent entry", {{"X", "Y"}, {"A b", "B"}, {"B", "A b"}},
         "Contradictory hard superpositions: A b above B and B above A b"},
        // Empty cells before the last entry are no entry.
        {"empty rows", {{"", ""}, {"A", ""}, {"A", "B"}}, ""},
    };
    for (const auto &c : cases) {
        Tuagrid g = newhardsuperposgrid();
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            // Data rows begin at 1, below the headers, while the table rows count from 0.
            g.setcell(0, static_cast<int32_t>(r + 1), c.rows[r].first);
            g.setcell(1, static_cast<int32_t>(r + 1), c.rows[r].second);
        }
        EXPECT_EQ(hardsuperpositionconflict(g), c.message) << c.name;
    }
    EXPECT_EQ(hardsuperpositionconflict(newhardsuperposgrid()), "");
}

// ---------------------------------------------------------------- marker beds

// The level list as the run builds it: the rows of the selected sections in
// row order, each level numbered within its section, labelled by its row.
struct Section {
    std::vector<std::string> labels;
    bool selected = true;
};
// Turns the labels into levels in list order, which is also the position order that marker results
// refer to. For the three sections used below, c1 becomes section 2, level 1, grid row 6, at
// position 3.
levellist levelsof(const std::vector<Section> &sections) {
    levellist levels;
    int row = 0, k = 0;
    for (const Section &s : sections) {
        if (s.selected)
            ++k;
        int l = 0;
        for (const std::string &label : s.labels) {
            // Counted before the selection check, so rows of a deselected section still take up
            // grid row numbers, although they get no level and no section number.
            ++row;
            ++l;
            if (!s.selected)
                continue;
            levelT level = newlevel(k, l, row);
            level.levelabel = label;
            // The list size before the push is the zero-based position this level will have.
            level.orglevel = static_cast<int>(levels.size());
            levels.push_back(level);
        }
    }
    return levels;
}

// One line of the marker grid. A usable row names one sample, either the one just below the bed or
// the one just above it; the other field stays blank.
struct Markerrow {
    std::string below, above, name;
};

// What a run leaves behind. Links without a value mean that no marker rows were found, while a
// present but empty list is what an error leaves.
struct Markerrun {
    std::vector<markerT> markers;
    std::optional<std::vector<markerlinkT>> links;
    std::vector<std::string> errors;
};

Markerrun runmarkers(const std::vector<Section> &sections, const std::vector<Markerrow> &rows) {
    Tunitarydata d;
    d.BGA = levelsof(sections);
    Tuagrid g = newmarkergrid();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        g.setcell(0, r, rows[i].below);
        g.setcell(1, r, rows[i].above);
        g.setcell(2, r, rows[i].name);
    }
    // Must exist before setupmarkers runs, as the messages are collected from the dialogs it
    // shows.
    Tdialogrecorder rec;
    setupmarkers(d, g);
    // Works from the marker list that setupmarkers has left in d, so the order of these two calls
    // matters.
    makemarkerlinklist(d);
    Markerrun out;
    if (d.markerlist)
        out.markers = *d.markerlist;
    out.links = d.markerlinklist;
    out.errors = rec.errors();
    return out;
}

// Three sections: A (positions 0..2), B deselected, C (positions 3..5).
const std::vector<Section> threesections = {
    {{"a1", "a2", "a3"}}, {{"b1", "b2"}, false}, {{"c1", "c2", "c3"}}};

TEST(UnitaryMarkerTest, EachMessageLeavesNoLinks) {
    struct Case {
        const char *what;
        std::vector<Markerrow> rows;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"above not found", {{"a1", "", "x"}, {"", "zz", "x"}}, "Marker bed sample zz not found"},
        {"deselected section", {{"", "b1", "x"}}, "Marker bed sample b1 not found"},
        {"below not found", {{"yy", "", "x"}}, "Marker bed sample yy not found"},
        {"both blank", {{"a1", "", "x"}, {"", "", "x"}, {"c1", "", "x"}}, "Marker bed above and below sample are blank"},
        {"above not unique", {{"", "dup", "x"}}, "Marker bed sample dup not unique"},
        {"below not unique", {{"dup", "", "x"}}, "Marker bed sample dup not unique"},
        {"both given", {{"a1", "a3", "x"}}, "Both below and above sample given for marker bed - exiting"},
    };
    // Puts the label dup into both selected sections, replacing a2 and c1. The both blank case
    // thus has a third row naming a sample that no longer exists, and expecting a single message
    // shows that checking ends at the first bad row.
    std::vector<Section> withdup = threesections;
    withdup[0].labels[1] = "dup";
    withdup[2].labels[0] = "dup";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Markerrun run = runmarkers(withdup, c.rows);
        // After an error the list has to be present and empty, unlike the case without marker
        // rows, where it has no value.
        ASSERT_TRUE(run.links.has_value());
        EXPECT_TRUE(run.links->empty());
        EXPECT_EQ(run.errors, std::vector<std::string>{c.message});
    }
}

TEST(UnitaryMarkerTest, PositionsAboveAndBelowTheBed) {
    const Markerrun run = runmarkers(threesections, {{"a2", "", "m"},   // bed above a2: a1 above it
                                                     {"", "a2", "m"},   // bed below a2: a3 below it
                                                     {"a1", "", "m"},   // top of its section: nothing above
                                                     {"", "a3", "m"},   // end of section A: nothing below
                                                     {"", "c3", "m"},   // end of the list: nothing below
                                                     {"c1", "", "m"}}); // top of C after A's end
    EXPECT_TRUE(run.errors.empty());
    ASSERT_EQ(run.markers.size(), 6u);
    struct Want {
        int above, below;
    };
    // Positions of the levels directly above and below the bed, with -1 for nothing above and
    // 99999 for nothing below. Neighbours must be in the same section: a3 is at 2 and c1 at 3, yet
    // a bed below a3 gets 99999 and a bed above c1 gets -1.
    const std::vector<Want> want = {{0, 1}, {1, 2}, {-1, 0}, {2, 99999}, {5, 99999}, {-1, 3}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(run.markers[i].abovelevel, want[i].above) << i;
        EXPECT_EQ(run.markers[i].belowlevel, want[i].below) << i;
    }
}

TEST(UnitaryMarkerTest, LinksBetweenRowsOfTheSameBed) {
    // A bed in two sections: one link each way.
    Markerrun run = runmarkers(threesections, {{"a2", "", "ash"}, {"", "c2", "ash"}, {"a3", "", "other"}});
    EXPECT_TRUE(run.errors.empty());
    ASSERT_TRUE(run.links.has_value());
    // a2 has a1 (0) above and a2 (1) below the bed; c2 has c2 (4) above and c3 (5) below.
    EXPECT_EQ(*run.links, (std::vector<markerlinkT>{{0, 5}, {4, 1}}));

    // Three rows of one name: every ordered pair, six links.
    run = runmarkers(threesections, {{"a2", "", "ash"}, {"", "c2", "ash"}, {"", "a2", "ash"}});
    ASSERT_TRUE(run.links.has_value());
    // Three rows give 3 x 2 = 6 ordered pairs. Two of the rows lie in section A, so rows within
    // one section are linked as well.
    EXPECT_EQ(run.links->size(), 6u);

    // The last sample of the list above the bed: no level below, so no link
    // leads to it, while one leads from it.
    run = runmarkers(threesections, {{"", "c3", "ash"}, {"a1", "", "ash"}});
    ASSERT_TRUE(run.links.has_value());
    // The c3 row has levels 5 and 99999, the a1 row -1 and 0. From c3 to a1 both ends exist,
    // giving {5, 0}; the other direction would join -1 to 99999 and is left out.
    EXPECT_EQ(*run.links, (std::vector<markerlinkT>{{5, 0}}));
}

TEST(UnitaryMarkerTest, NoMarkerRowsNoLists) {
    // A name without a sample does not make a marker row, so neither list is created and no
    // message about blank samples appears.
    const Markerrun run = runmarkers(threesections, {{"", "", "only a name"}});
    EXPECT_FALSE(run.links.has_value());
    EXPECT_TRUE(run.markers.empty());
    EXPECT_TRUE(run.errors.empty());
}

} // namespace
