// Constrained optimization: the Shell sorts with ties, the section tables
// and the penalty of a sequence. Sort orders are pinned by hand traces of
// the procedure; penalties are worked by hand from the published placement
// rule (an event moved so that a range grows costs 1 per level unit, so that
// it shrinks 77), each case's arithmetic in its comment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sheet/sheet.h"
#include "stratigraphy/conop.h"

namespace {

TarrayI ivec1(const std::vector<int> &v) {
    TarrayI a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

std::vector<int> tovector(const TarrayI &a, int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(a[i]);
    return v;
}

TEST(ConopSort, ShellSortOrdersWithTies) {
    // Hand traces: gap 2^floor(log2 N) - 1, then halved; a strict > starts
    // a move, >= lets it sink past equal keys, so equal keys can swap.
    const struct {
        std::vector<int> keys, order;
    } cases[] = {
        {{5}, {1}},
        {{2, 1}, {2, 1}},
        {{1, 1}, {1, 2}},
        {{2, 1, 1}, {3, 2, 1}},    // gap 1: 2 passes, the last 1 sinks past the other
        {{1, 2, 3}, {1, 2, 3}},
        {{0, 0, 5, 0}, {4, 1, 2, 3}}, // gap 3 leaves it, gap 1 sinks key 4 to the front
        {{1, 1, 1, 1}, {1, 2, 3, 4}},
        {{1, 1, 1, 1, 1, 1, 1, 0}, {8, 2, 3, 4, 5, 6, 7, 1}}, // gap 7 swaps the ends
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},       // gap 7: 8 <-> 15 sinks to 1
         {15, 2, 3, 4, 5, 6, 7, 1, 9, 10, 11, 12, 13, 14, 8}},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, // gap 15 swaps the ends
         {16, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1}},
        {{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
         {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const auto &c : cases) {
        const int N = static_cast<int>(c.keys.size());
        TarrayI L(N + 1);
        const TarrayI ik = ivec1(c.keys);
        iasort(ik, L, N);
        EXPECT_EQ(tovector(L, N), c.order) << "IASORT N = " << N;
        TarrayE dk(N + 1);
        for (int i = 1; i <= N; ++i)
            dk[i] = c.keys[static_cast<std::size_t>(i - 1)] * 0.5;
        L = TarrayI(N + 1);
        asort(dk, L, N);
        EXPECT_EQ(tovector(L, N), c.order) << "ASORT N = " << N;
        EXPECT_EQ(tovector(ik, N), c.keys); // keys untouched
    }
}

// Sections as rows: FAD and LAD columns per taxon.
TarrayDD sections(const std::vector<std::vector<double>> &rows) {
    TarrayDD a(static_cast<int>(rows.size()) + 1, static_cast<int>(rows[0].size()) + 1);
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t c = 0; c < rows[j].size(); ++c)
            a[static_cast<int>(j) + 1][static_cast<int>(c) + 1] = rows[j][c];
    return a;
}

Tconopdata data(const std::vector<std::vector<double>> &rows) {
    return conopdata(sections(rows), static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
}

TEST(ConopTables, SectionTablesTargetsAndRowReferences) {
    // Section 1: FAD1 1, LAD1 3, FAD2 2, LAD2 4. Section 2: taxon 1 only,
    // its LAD an empty cell (not observed, like 0).
    const Tconopdata d = data({{1, 3, 2, 4}, {5, MISSING, 0, 0}});
    EXPECT_EQ(d.NSPC, 2);
    EXPECT_EQ(d.TWOSPC, 4);
    EXPECT_EQ(d.NOBS, 4);
    EXPECT_EQ(d.NSE[1], 4);
    EXPECT_EQ(d.NSE[2], 1);
    const double rows1[4][3] = {{1, 1, 1}, {2, 1, 2}, {1, 2, 3}, {2, 2, 4}};
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(d.BLDSCT[r][c + 1], rows1[r - 1][c]) << r << " " << c;
    EXPECT_EQ(d.BLDSCT[1][4], 1);
    EXPECT_EQ(d.BLDSCT[1][6], 5);
    EXPECT_EQ(d.LOLROW[1], 3);
    EXPECT_EQ(d.HOFROW[1], 2);
    EXPECT_EQ(d.LOL[1], 3);
    EXPECT_EQ(d.HOF[1], 2);
    // No LAD in section 2: row 1; the only FAD is row 1.
    EXPECT_EQ(d.LOLROW[2], 1);
    EXPECT_EQ(d.HOFROW[2], 1);
    // Taxon 2 is unseen in section 2: its events refer to the highest FAD
    // and lowest LAD rows; taxon 1's LAD too.
    EXPECT_EQ(d.ROWREF[1][3], 1);
    EXPECT_EQ(d.ROWREF[1][4], 1);
    EXPECT_EQ(d.ROWREF[2][3], 1);
    EXPECT_EQ(d.ROWREF[2][4], 1);
    EXPECT_EQ(d.ROWREF[1][1], 1);
    EXPECT_EQ(d.ROWREF[2][2], 4);
    EXPECT_EQ(d.W[2][1][2], 0);
    EXPECT_EQ(d.W[1][1][2], 1);
    EXPECT_EQ(d.EXIST[2][1], 1);
    EXPECT_TRUE(d.emptysections.empty());
}

TEST(ConopPenalty, PlacementsAndLifts) {
    // Events: FAD1, FAD2, LAD1, LAD2; a sequence gives their positions.
    const struct {
        std::vector<std::vector<double>> rows;
        std::vector<int> sequence;
        double penalty;
        std::vector<std::vector<double>> placed; // per section, top down
    } cases[] = {
        // The order the section shows: nothing moves.
        {{{1, 3, 2, 4}}, {1, 2, 3, 4}, 0, {{4, 3, 2, 1}}},
        // LAD1 above LAD2: LAD2 first placed at 3 (77 x 1), then both lifted
        // to 4 where LAD1's range grows by 1: 1.
        {{{1, 3, 2, 4}}, {1, 2, 4, 3}, 1, {{4, 4, 2, 1}}},
        // FADs at one level: either order costs nothing.
        {{{1, 3, 1, 4}}, {2, 1, 3, 4}, 0, {{4, 3, 1, 1}}},
        // Taxon 2 seen only in section 2, taxon 1 only in section 1; FAD2 on
        // top. Section 1: FAD2 and LAD2 cost nothing there, yet the block
        // is lifted from level 1 to 2 at equal penalty (0 <= 0). Section 2:
        // LAD2 placed at 1 costs 77; lifting both to 2 costs FAD2 77 x 1,
        // equal again, so they are lifted: 77.
        {{{1, 2, 0, 0}, {0, 0, 1, 2}}, {1, 4, 2, 3}, 77, {{2, 2, 2, 1}, {2, 2, 2, 1}}},
    };
    for (const auto &c : cases) {
        const Tconopdata d = data(c.rows);
        Tplacement p = newplacement(d);
        EXPECT_EQ(fnabr(d, ivec1(c.sequence), p), c.penalty) << c.sequence[2] << c.sequence[3];
        for (std::size_t s = 0; s < c.placed.size(); ++s)
            for (int n = 1; n <= 4; ++n)
                EXPECT_EQ(p.EVENTS[n][6 + static_cast<int>(s)], c.placed[s][static_cast<std::size_t>(n - 1)])
                    << "section " << s + 1 << " event row " << n;
    }
}

TEST(ConopPenalty, AnEmptySectionAddsNothingAndTheOthersStillCount) {
    // The first and third sections as in the case above that costs 1; the
    // middle one holds no event: its table is empty, its events sit at
    // level 0, and the third still counts.
    const Tconopdata d = data({{1, 3, 2, 4}, {0, 0, MISSING, 0}, {1, 3, 2, 4}});
    EXPECT_EQ(d.emptysections, std::vector<int>{2});
    EXPECT_EQ(d.NSE[2], 0);
    EXPECT_EQ(d.NSE[3], 4);
    Tplacement p = newplacement(d);
    EXPECT_EQ(fnabr(d, ivec1({1, 2, 4, 3}), p), 2);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(p.EVENTS[n][7], 0);
    EXPECT_EQ(p.EVENTS[1][8], 4);
}

TEST(ConopPenalty, EventPenaltyFactors) {
    // One section, FAD1 at 2 and LAD1 at 5: row 1 of a sequence's events is
    // the LAD, row 2 the FAD. Down or up by 1.5 level units.
    const Tconopdata d = data({{2, 5}});
    Tplacement p = newplacement(d);
    fnabr(d, ivec1({1, 2}), p);
    EXPECT_EQ(p.EVENTS[1][2], 2);
    EXPECT_EQ(p.EVENTS[1][3], 5);
    EXPECT_EQ(epen(d, p, 1, 6.5, 1), 1.5);   // LAD up: range grows
    EXPECT_EQ(epen(d, p, 1, 3.5, 1), 115.5); // LAD down: 77 x 1.5
    EXPECT_EQ(p.EVENTS[2][3], 2);
    EXPECT_EQ(epen(d, p, 2, 0.5, 1), 1.5);   // FAD down
    EXPECT_EQ(epen(d, p, 2, 3.5, 1), 115.5); // FAD up
    EXPECT_EQ(epen(d, p, 2, 2, 1), 0);
}

} // namespace

namespace {

TEST(ConopSearch, CoexistenceRules) {
    const struct {
        std::vector<std::vector<double>> rows;
        std::vector<std::pair<int, int>> coexisting; // i < k
    } cases[] = {
        // Overlapping ranges 1-3 and 2-4 coexist; 5-6 meets neither.
        {{{1, 3, 2, 4, 5, 6}}, {{1, 2}}},
        // A shared level: the LAD of 1 at the FAD of 2.
        {{{1, 3, 3, 4}}, {{1, 2}}},
        // Taxon 1 without a LAD here: any later event of 2 marks it.
        {{{1, 0, 2, 3}}, {{1, 2}}},
        // Taxon 1 without a FAD here: its LAD above 2's LAD.
        {{{0, 5, 1, 3}}, {{1, 2}}},
        // Implied: 1 wholly below 2 in one section, 2 wholly below 1 in the
        // other.
        {{{1, 2, 3, 4}, {3, 4, 1, 2}}, {{1, 2}}},
        // Disjoint in the same order everywhere: nothing.
        {{{1, 2, 3, 4}, {1, 2, 5, 6}}, {}},
        // Negative levels are not observations: taxon 1 at -1 meets nothing.
        {{{-1, -1, 2, 3}}, {}},
    };
    for (const auto &c : cases) {
        const Tconopdata d = data(c.rows);
        const TarrayII C = bcoxst(d);
        for (int i = 1; i <= d.NSPC; ++i)
            for (int k = i + 1; k <= d.NSPC; ++k) {
                const bool want =
                    std::find(c.coexisting.begin(), c.coexisting.end(), std::pair{i, k}) != c.coexisting.end();
                EXPECT_EQ(C[i][k], want ? 1 : 0) << i << " " << k << " case " << c.rows[0][0];
                EXPECT_EQ(C[k][i], C[i][k]);
            }
    }
}

TEST(ConopSearch, InitialSequence) {
    // Section 1 sees every event: its level order. Events of taxon 3 are
    // missing in section 1: its FAD goes to the bottom, its LAD to the top.
    Trtlstream stream{12345};
    Tconopsource source{&stream};
    {
        const Tconopdata d = data({{1, 3, 2, 4}});
        const TarrayII C = bcoxst(d);
        EXPECT_EQ(tovector(start(d, C, 1, source), 4), (std::vector<int>{1, 2, 3, 4}));
    }
    {
        // Taxa 3 and 4 only in section 2; two FADs and two LADs go to the
        // bottom and top in an order drawn from the stream.
        const Tconopdata d = data({{2, 3, 2.5, 4, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}});
        const TarrayII C = bcoxst(d);
        const TarrayI seq = start(d, C, 1, source);
        EXPECT_EQ(seq[1], 3);
        EXPECT_EQ(seq[2], 4);
        EXPECT_EQ(seq[5], 5);
        EXPECT_EQ(seq[6], 6);
        std::vector<int> bottom{seq[3], seq[4]}, top{seq[7], seq[8]};
        std::sort(bottom.begin(), bottom.end());
        std::sort(top.begin(), top.end());
        EXPECT_EQ(bottom, (std::vector<int>{1, 2}));
        EXPECT_EQ(top, (std::vector<int>{7, 8}));
        EXPECT_TRUE(coexistok(d, C, seq));
    }
    {
        // Coexisting taxa (implied) with the LAD of 1 below the FAD of 2 in
        // the start section: the swap pass puts it right.
        const Tconopdata d = data({{1, 2, 3, 4}, {3, 4, 1, 2}});
        const TarrayII C = bcoxst(d);
        ASSERT_EQ(C[1][2], 1);
        const TarrayI seq = start(d, C, 1, source);
        EXPECT_EQ(tovector(seq, 4), (std::vector<int>{1, 2, 3, 4})); // LAD1 (was 2) and FAD2 (was 3) swapped
        EXPECT_TRUE(coexistok(d, C, seq));
    }
}

// True when every taxon's FAD lies below its LAD in the sequence.
bool rightwayup(const Tconopdata &d, const TarrayI &seq) {
    for (int t = 1; t <= d.NSPC; ++t)
        if (seq[t] > 0 && seq[d.NSPC + t] > 0 && seq[d.NSPC + t] < seq[t])
            return false;
    return true;
}

TEST(ConopSearch, EveryRangeStartsTheRightWayUp) {
    Trtlstream stream{1};
    const Tconopsource source{&stream};
    const struct {
        std::vector<std::vector<double>> rows;
        std::vector<int> want; // FAD1, FAD2, LAD1, LAD2
    } cases[] = {
        // Taxon 1 at the single level 1. Keys FAD1 1, FAD2 2, LAD1 1, LAD2 3;
        // by hand, the Shell sort (gap 3 leaves them, gap 1 moves LAD1 down
        // past the equal FAD1) orders LAD1, FAD1, FAD2, LAD2, which gave
        // taxon 1 the range 2..1. Its FAD and LAD trade places.
        {{{1, 1, 2, 3}}, {1, 3, 2, 4}},
        // Taxon 1's LAD recorded below its FAD: sorted LAD1 2, FAD1 3,
        // FAD2 4, LAD2 5, then the pair exchanged.
        {{{3, 2, 4, 5}}, {1, 3, 2, 4}},
    };
    for (const auto &c : cases) {
        const Tconopdata d = data(c.rows);
        const TarrayII C = bcoxst(d);
        ASSERT_EQ(C[1][2], 0);
        EXPECT_EQ(tovector(start(d, C, 1, source), 4), c.want) << c.rows[0][0];
    }
}

// Seeded small random sections, some taxa at a single level: every initial
// sequence, every move from it and the best sequence of a run keep each
// taxon's FAD below its LAD (before, about one set in fifty started with a
// range upside down and could keep it to the end).
TEST(ConopSearch, RangesStayTheRightWayUpOnRandomSections) {
    std::mt19937 rng(2024);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int flat = 0;
    for (int set = 0; set < 300; ++set) {
        const int taxa = pick(2, 5), nsect = pick(1, 3);
        std::vector<std::vector<double>> rows(static_cast<std::size_t>(nsect),
                                              std::vector<double>(static_cast<std::size_t>(2 * taxa), 0.0));
        for (int t = 0; t < taxa; ++t)
            for (int j = 0; j < nsect; ++j) {
                if (j > 0 && pick(0, 4) == 0)
                    continue; // not in this section
                const int fad = pick(1, 6), lad = fad + pick(0, 2);
                flat += fad == lad && j == 0;
                rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(2 * t)] = fad;
                rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(2 * t + 1)] = lad;
            }
        const Tconopdata d = ::data(rows); // not std::data
        const TarrayII C = bcoxst(d);
        Trtlstream stream{static_cast<uint32_t>(set + 1)};
        Tconophooks h;
        h.source.stream = &stream;
        TarrayI S = start(d, C, 1, h.source);
        ASSERT_TRUE(rightwayup(d, S)) << "set " << set;
        TarrayI U = S, order(d.TWOSPC + 1);
        for (int k = 0; k < 50; ++k) {
            if (!nabr(d, C, S, U, order, h.source))
                break;
            ASSERT_TRUE(rightwayup(d, U)) << "set " << set << " move " << k;
            S = U;
        }
        Tconopoptions o;
        o.steps = 10;
        o.trials = 5;
        const Tconopresult r = simana(d, o, h);
        ASSERT_TRUE(rightwayup(d, r.BSTPRM)) << "set " << set;
    }
    EXPECT_GT(flat, 100); // the sets do hold single-level taxa
}

// Ten taxa in three sections with overlaps, every event observed.
Tconopdata fixture() {
    return data({{1, 5, 2, 6, 3, 9, 7, 8, 4, 10, 11, 14, 12, 13, 15, 18, 16, 17, 19, 20},
                 {2, 6, 1, 4, 5, 9, 3, 8, 7, 10, 12, 13, 11, 16, 14, 17, 15, 20, 18, 19},
                 {3, 4, 1, 7, 2, 6, 5, 10, 8, 9, 11, 12, 13, 18, 14, 15, 16, 17, 19, 20}});
}

TEST(ConopSearch, SeededAnnealingRepeatsAndKeepsCoexistence) {
    const Tconopdata d = fixture();
    Tconopoptions o;
    o.steps = 100;
    o.trials = 5;
    o.temperature = 50;
    o.ratio = 0.9;
    const auto run = [&](uint32_t seed, std::vector<int> *progress, std::vector<double> *temps, int *disagree,
                         int *moves) {
        Trtlstream stream{seed};
        Tconophooks h;
        h.source.stream = &stream;
        h.progress = [progress](int p) {
            if (progress)
                progress->push_back(p);
            return true;
        };
        h.temperature = [temps](double T, int cooled) {
            if (temps) {
                temps->push_back(T);
                EXPECT_EQ(cooled, 10 * static_cast<int>(temps->size()) - 1);
            }
        };
        h.movecheck = [disagree, moves](bool one, bool all) {
            if (disagree) {
                *disagree += one != all;
                ++*moves;
            }
        };
        return simana(d, o, h);
    };
    std::vector<int> progress;
    std::vector<double> temps;
    int disagree = 0, moves = 0;
    const Tconopresult a = run(7, &progress, &temps, &disagree, &moves);
    const Tconopresult b = run(7, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(tovector(a.BSTPRM, d.TWOSPC), tovector(b.BSTPRM, d.TWOSPC));
    EXPECT_EQ(a.best, b.best);
    EXPECT_EQ(a.Phistory, b.Phistory);
    EXPECT_EQ(a.Thistory, b.Thistory);
    EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    ASSERT_EQ(temps.size(), 10u);
    EXPECT_DOUBLE_EQ(temps[0], 50 * std::pow(0.9, 9)); // before step 10's trials
    EXPECT_EQ(a.histnum, 100);
    EXPECT_DOUBLE_EQ(a.Thistory[1], 45);
    EXPECT_GT(moves, 500);
    EXPECT_EQ(disagree, 0);
    EXPECT_TRUE(coexistok(d, a.COEXST, a.BSTPRM));
    // The best penalty never rises and is that of the best sequence.
    for (int i = 2; i <= 100; ++i)
        EXPECT_LE(a.Phistory[i], a.Phistory[i - 1]);
    Tplacement p = newplacement(d);
    EXPECT_EQ(fnabr(d, a.BSTPRM, p), a.best);
    EXPECT_EQ(a.Phistory[100], a.best);
    // Each position once.
    std::vector<int> pos = tovector(a.BSTPRM, d.TWOSPC);
    std::sort(pos.begin(), pos.end());
    for (int i = 1; i <= d.TWOSPC; ++i)
        EXPECT_EQ(pos[static_cast<std::size_t>(i - 1)], i);
}

// A stop asked before a trial ends the run there: the history holds the
// finished steps, and the best sequence is the best of every trial made
// (its penalty recomputed), at most the last recorded best.
TEST(ConopSearch, AStoppedRunKeepsTheBestSoFar) {
    const Tconopdata d = fixture();
    Tconopoptions o;
    o.steps = 100;
    o.trials = 5;
    for (const int after : {0, 1, 37, 5 * 23}) {
        Trtlstream stream{11};
        Tconophooks h;
        h.source.stream = &stream;
        int asked = 0;
        h.stop = [&asked, after] { return asked++ == after; };
        const Tconopresult r = simana(d, o, h);
        EXPECT_TRUE(r.stopped) << after;
        EXPECT_EQ(r.histnum, after / o.trials) << after;
        EXPECT_EQ(r.Thistory.length(), r.histnum + 1);
        EXPECT_EQ(r.Phistory.length(), r.histnum + 1);
        Tplacement p = newplacement(d);
        EXPECT_EQ(fnabr(d, r.BSTPRM, p), r.best) << after;
        if (r.histnum > 0) {
            EXPECT_LE(r.best, r.Phistory[r.histnum]) << after;
        }
        EXPECT_TRUE(rightwayup(d, r.BSTPRM));
        EXPECT_TRUE(coexistok(d, r.COEXST, r.BSTPRM));
    }
    // The same seed unstopped: not stopped, the whole history.
    Trtlstream stream{11};
    Tconophooks h;
    h.source.stream = &stream;
    const Tconopresult r = simana(d, o, h);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.histnum, 100);
}

// The temperature as the window shows it. Multiplied by 0.95 step after
// step from 400, the run's T leaves the double's normal range after 13,928
// steps and sticks at nine units of the smallest subnormal, which the label
// showed as "4.447E-323" however long the run went on. Below the normal
// range the text is the schedule's T0 R^k. Expected texts:
// tests/stratigraphy/gen_conop_temperature.py (Python's decimal, 50 digits).
TEST(ConopSearch, TheTemperatureShownFollowsTheScheduleBelowTheDoublesRange) {
    struct Tcase {
        double T0, ratio;
        int cooled;
        const char *text;
    } const cases[] = {
        {400, 0.95, 99, "2.493"},
        {400, 0.95, 13927, "2.284E-308"},
        {400, 0.95, 13928, "2.17E-308"},
        {400, 0.95, 14500, "3.929E-321"},
        {400, 0.95, 19999, "1.249E-443"},
        {400, 0.95, 999999, "1.697E-22274"},
        {50, 0.5, 1100, "3.681E-330"},
        {400, 0.01, 299, "4E-596"},
        {1, 0.999999, 999999, "0.3679"},
    };
    for (const Tcase &c : cases) {
        Tconopoptions o;
        o.temperature = c.T0;
        o.ratio = c.ratio;
        // T as the run computes it.
        double T = c.T0;
        for (int i = 0; i < c.cooled; ++i)
            T *= c.ratio;
        EXPECT_EQ(conoptemperaturetext(T, o, c.cooled), c.text) << c.T0 << " " << c.ratio << " " << c.cooled;
    }
    // The run reports T with the steps cooled; stopped, it keeps the T it
    // reached.
    const Tconopdata d = fixture();
    Tconopoptions o;
    o.steps = 20000;
    o.trials = 1;
    Trtlstream stream{5};
    Tconophooks h;
    h.source.stream = &stream;
    std::string last;
    h.temperature = [&](double T, int cooled) { last = conoptemperaturetext(T, o, cooled); };
    const Tconopresult r = simana(d, o, h);
    EXPECT_EQ(last, "1.249E-443");
    EXPECT_EQ(conoptemperaturetext(r.T, o, r.histnum), "1.186E-443");
}

TEST(ConopSearch, ShortRunsAndAFlatTemperature) {
    const Tconopdata d = fixture();
    Trtlstream stream{3};
    Tconophooks h;
    h.source.stream = &stream;
    int calls = 0;
    h.progress = [&calls](int) { return ++calls > 0; };
    h.penalty = [&calls](double) { ++calls; };
    Tconopoptions o;
    o.steps = 9;
    o.trials = 2;
    o.ratio = 1;
    const Tconopresult r = simana(d, o, h);
    EXPECT_EQ(calls, 0);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(r.Thistory[i], 400);
}

TEST(ConopSearch, ParametersWithTheirMessages) {
    const struct {
        const char *steps, *trials, *temperature, *ratio;
        int wantsteps, wanttrials;
        double wanttemperature, wantratio;
        std::vector<std::string> messages;
    } cases[] = {
        {"300", "20", "400", "95", 300, 20, 400, 0.95, {}},
        {"1", "20", "400", "95", 300, 20, 400, 0.95, {"Invalid cooling steps, using 300"}},
        {"2", "0", "400", "95", 2, 100, 400, 0.95, {"Invalid trials per step, using 100"}},
        {"300", "20", "0", "95", 300, 20, 400, 0.95, {"Invalid initial temperature, using 400"}},
        {"300", "20", "abc", "95", 300, 20, 400, 0.95, {"Invalid initial temperature, using 400"}},
        {"300", "20", "12.5", "0", 300, 20, 12.5, 0.95, {"Invalid cooling ratio, using 95"}},
        {"300", "20", "12.5", "150", 300, 20, 12.5, 0.95, {"Invalid cooling ratio, using 95"}},
        {"300", "20", "400", "0.95", 300, 20, 400, 0.0095, {}},
        {"300", "20", "400", "100", 300, 20, 400, 1, {}},
        {"x", "-1", "-5", "", 300, 100, 400, 0.95,
         {"Invalid cooling steps, using 300", "Invalid trials per step, using 100",
          "Invalid initial temperature, using 400", "Invalid cooling ratio, using 95"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> messages;
        const Tconopoptions o = conopoptions(c.steps, c.trials, c.temperature, c.ratio, messages);
        EXPECT_EQ(o.steps, c.wantsteps) << c.steps;
        EXPECT_EQ(o.trials, c.wanttrials) << c.trials;
        EXPECT_DOUBLE_EQ(o.temperature, c.wanttemperature) << c.temperature;
        EXPECT_DOUBLE_EQ(o.ratio, c.wantratio) << c.ratio;
        EXPECT_EQ(messages, c.messages) << c.steps << " " << c.trials << " " << c.temperature << " " << c.ratio;
    }
}

// The histories take two doubles a cooling step, allocated before the first
// trial: 10^9 steps need 16e9 bytes, 15258.8 MB (2^20 bytes) and so, rounded
// up, 15259 MB beside the few kilobytes of three sections of four taxa;
// each step more adds 16 bytes and whatever shows a step. 300 steps fit.
TEST(ConopSearch, CoolingStepsBeyondTheMemoryBudgetAreRefused) {
    Tconopoptions o;
    o.steps = 1000000000;
    EXPECT_EQ(conoprefusal(o, 3, 8), "This computation needs 15259 MB, more than the limit of 4096 MB");
    const std::int64_t bytes = conopbytes(o, 3, 8);
    EXPECT_GE(bytes, 16000000000);
    EXPECT_LT(bytes, 16000000000 + 100000);
    Tconopoptions more = o;
    ++more.steps;
    EXPECT_EQ(conopbytes(more, 3, 8) - bytes, 16);
    EXPECT_EQ(conopbytes(more, 3, 8, 100) - conopbytes(o, 3, 8, 100), 116);
    o.steps = 300;
    EXPECT_EQ(conoprefusal(o, 3, 8), "");
    EXPECT_EQ(conoprefusal(o, 3, 8, 1000), "");
    // The budget's edge in steps: the last that fits and the first that does not.
    const std::int64_t fixed = conopbytes(o, 3, 8) - 2 * 301 * 8;
    o.steps = static_cast<int>((sheetmemorybudget - fixed - 16) / 16);
    EXPECT_EQ(conoprefusal(o, 3, 8), "");
    ++o.steps;
    EXPECT_EQ(conoprefusal(o, 3, 8), "This computation needs 4097 MB, more than the limit of 4096 MB");
}

} // namespace

namespace {

TEST(ConopPenalty, EverySequenceAgainstATranscription) {
    // gen_conop_reference.py: the placement rule transcribed on its own, the
    // penalty of every sequence of 2- and 3-taxon fixtures in 1 and 2
    // sections, positions over the permutations in lexicographic order.
    const struct {
        std::vector<std::vector<double>> rows;
        std::vector<double> penalties;
    } fixtures[] = {
#include "conop_reference.inc"
    };
    for (const auto &f : fixtures) {
        const Tconopdata d = data(f.rows);
        Tplacement p = newplacement(d);
        std::vector<int> perm(static_cast<std::size_t>(d.TWOSPC));
        for (int i = 0; i < d.TWOSPC; ++i)
            perm[static_cast<std::size_t>(i)] = i + 1;
        std::size_t k = 0;
        do {
            ASSERT_LT(k, f.penalties.size());
            EXPECT_EQ(fnabr(d, ivec1(perm), p), f.penalties[k]) << "fixture " << f.rows[0][0] << " sequence " << k;
            ++k;
        } while (std::next_permutation(perm.begin(), perm.end()));
        EXPECT_EQ(k, f.penalties.size());
    }
}

// The placement summing a block event by event at every lift, as first
// written (quadratic where blocks grow long): the reference the block sums
// must equal.
namespace reference {

void bvent(const Tconopdata &d, const TarrayI &sequence, Tplacement &p) {
    for (int n = 1; n <= d.TWOSPC; ++n)
        for (int c = 1; c <= d.NSCT + 5; ++c)
            p.EVENTS[n][c] = 0;
    iasort(sequence, p.order, d.TWOSPC);
    for (int n = 1; n <= d.NOBS; ++n) {
        const int e = p.order[d.TWOSPC - n + 1];
        const bool lad = e > d.NSPC;
        p.EVENTS[n][1] = lad ? e - d.NSPC : e;
        p.EVENTS[n][2] = lad ? 2 : 1;
    }
}

void btgt(const Tconopdata &d, Tplacement &p, int s) {
    for (int n = 1; n <= d.NOBS; ++n) {
        const int t = static_cast<int>(p.EVENTS[n][1]);
        const int r = d.ROWREF[t][p.EVENTS[n][2] == 1 ? 2 * s - 1 : 2 * s];
        p.EVENTS[n][3] = d.BLDSCT[r][3 * s];
        p.EVENTS[n][4] = r;
        p.EVENTS[n][5] = 0;
    }
}

double dppen(const Tconopdata &d, const Tplacement &p, int n, int r, int r1, int s) {
    const double e = d.BLDSCT[r1][3 * s];
    double sum = 0;
    for (int a = n; a >= 1 && p.EVENTS[a][5] == r; --a)
        sum += epen(d, p, a, e, s);
    return sum;
}

double places(const Tconopdata &d, Tplacement &p, int s) {
    const int nse = d.NSE[s];
    for (int r = 1; r <= d.TWOSPC; ++r)
        p.acc[r] = 0;
    int cur = nse;
    for (int n = 1; n <= d.NOBS; ++n) {
        const int f = static_cast<int>(p.EVENTS[n][4]);
        if (f > cur) {
            p.EVENTS[n][5] = cur;
            p.acc[cur] += epen(d, p, n, d.BLDSCT[cur][3 * s], s);
            while (cur + 1 <= nse) {
                const double H = dppen(d, p, n, cur, cur + 1, s);
                if (H > p.acc[cur])
                    break;
                for (int a = n; a >= 1 && p.EVENTS[a][5] == cur; --a)
                    p.EVENTS[a][5] = cur + 1;
                p.acc[cur + 1] += H;
                p.acc[cur] = 0;
                ++cur;
            }
        } else {
            p.EVENTS[n][5] = f;
            cur = f;
        }
    }
    for (int n = 1; n <= d.NOBS; ++n)
        p.EVENTS[n][5 + s] = d.BLDSCT[static_cast<int>(p.EVENTS[n][5])][3 * s];
    double pen = 0;
    for (int r = 1; r <= nse; ++r)
        pen += p.acc[r];
    return pen;
}

double fnabr(const Tconopdata &d, const TarrayI &sequence, Tplacement &p) {
    bvent(d, sequence, p);
    double pen = 0;
    for (int s = 1; s <= d.NSCT; ++s) {
        btgt(d, p, s);
        pen += places(d, p, s);
    }
    return pen;
}

} // namespace reference

TEST(ConopPenalty, BlockSumsEqualSummingEventByEvent) {
    // Random sections of quarter levels (exact in binary, many ties, some
    // events unseen, now and then an empty section), random sequences: the
    // same penalty and the same placed levels in every section.
    std::mt19937 rng(127);
    int compared = 0;
    for (int fixture = 0; fixture < 300; ++fixture) {
        // The last few with enough rows for several words of levels ahead.
        const int nsct = 1 + static_cast<int>(rng() % 4);
        const int nspc = fixture < 295 ? 2 + static_cast<int>(rng() % 14) : 40 + static_cast<int>(rng() % 60);
        const int span = 2 + static_cast<int>(rng() % 40);
        std::vector<std::vector<double>> rows(static_cast<std::size_t>(nsct),
                                              std::vector<double>(static_cast<std::size_t>(2 * nspc)));
        for (auto &row : rows) {
            const bool empty = rng() % 8 == 0;
            for (double &v : row)
                v = empty || rng() % 5 == 0 ? 0 : (1 + static_cast<int>(rng() % static_cast<unsigned>(span))) / 4.0;
        }
        const auto &fixed = rows;
        const Tconopdata d = data(fixed);
        Tplacement p = newplacement(d), q = newplacement(d);
        std::vector<int> perm(static_cast<std::size_t>(d.TWOSPC));
        for (int i = 0; i < d.TWOSPC; ++i)
            perm[static_cast<std::size_t>(i)] = i + 1;
        for (int k = 0; k < 20; ++k) {
            std::shuffle(perm.begin(), perm.end(), rng);
            const TarrayI S = ivec1(perm);
            ASSERT_EQ(fnabr(d, S, p), reference::fnabr(d, S, q)) << "fixture " << fixture << " sequence " << k;
            for (int n = 1; n <= d.NOBS; ++n)
                for (int c = 1; c <= d.NSCT + 5; ++c)
                    ASSERT_EQ(p.EVENTS[n][c], q.EVENTS[n][c]) << "fixture " << fixture << " event " << n;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 6000);
}

TEST(ConopPenalty, LevelsAheadAcrossWords) {
    // Bits past one and past 64 words, found from below, at and after each.
    Tconopdata d;
    d.NSCT = 1;
    d.TWOSPC = 6000;
    Tplacement p = newplacement(d);
    const int set[] = {3, 64, 700, 4095, 4096, 5999};
    for (const int k : set)
        p.setahead(k);
    const struct {
        int from, found;
    } cases[] = {{0, 3}, {3, 3}, {4, 64}, {65, 700}, {701, 4095}, {4096, 4096}, {4097, 5999}, {6000, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(p.nextahead(c.from), c.found) << c.from;
    p.clearahead(4095);
    p.clearahead(4096);
    EXPECT_EQ(p.nextahead(701), 5999);
    p.clearahead(5999);
    EXPECT_EQ(p.nextahead(701), -1);
    EXPECT_EQ(p.nextahead(0), 3);
}

} // namespace

namespace {

TEST(ConopSearch, AMoveStaysWithinThePositions) {
    // Taxon 1 below taxon 2, not coexisting. In S the FAD of taxon 1 holds
    // the top position above its own LAD: that LAD has no place above its
    // FAD, so a draw of it is drawn again; every trial keeps each position
    // once.
    const Tconopdata d = data({{1, 2, 3, 4}});
    const TarrayII C = bcoxst(d);
    ASSERT_EQ(C[1][2], 0);
    const TarrayI S = ivec1({4, 1, 3, 2});
    Trtlstream stream{99};
    const Tconopsource source{&stream};
    TarrayI U = S, order(5);
    int moved = 0;
    for (int k = 0; k < 500; ++k) {
        U = S;
        ASSERT_TRUE(nabr(d, C, S, U, order, source));
        std::vector<int> pos = tovector(U, 4);
        moved += pos != tovector(S, 4);
        std::sort(pos.begin(), pos.end());
        ASSERT_EQ(pos, (std::vector<int>{1, 2, 3, 4})) << "draw " << k;
    }
    EXPECT_EQ(moved, 500);
}

} // namespace

namespace {

TEST(ConopSearch, AnEqualPenaltyTrialIsAcceptedWithoutReplacingTheBest) {
    // Both taxa from 1 to 3 in one section: FAD1, FAD2 at level 1 and LAD1,
    // LAD2 at level 3, so the orders that keep both ranges cost 0 alike. At
    // a temperature far below any penalty step only such trials are taken;
    // every move that keeps the ranges overlapping costs 0 here, so the one
    // trial is taken (the state moves) but the best stays the first.
    const Tconopdata d = data({{1, 3, 1, 3}});
    const TarrayII C = bcoxst(d);
    Trtlstream stream{5};
    Tconophooks h;
    h.source.stream = &stream;
    TarrayI S = start(d, C, 1, h.source);
    const TarrayI first = S;
    Tplacement p = newplacement(d);
    ASSERT_EQ(fnabr(d, S, p), 0);
    Tconopoptions o;
    o.steps = 1;
    o.trials = 1;
    o.temperature = 1e-300;
    Tconopresult r;
    anneal(d, C, S, o, h, r);
    EXPECT_EQ(r.best, 0);
    EXPECT_EQ(tovector(r.BSTPRM, 4), tovector(first, 4));
    EXPECT_NE(tovector(S, 4), tovector(first, 4));
    EXPECT_EQ(fnabr(d, S, p), 0);
}

} // namespace

namespace {

// The observed events hold the positions 1..NOBS once each, every event
// observed in no section position 0.
bool observedpositions(const Tconopdata &d, const TarrayI &seq) {
    std::vector<int> pos;
    for (int e = 1; e <= d.TWOSPC; ++e) {
        const bool seen = d.EXIST[e <= d.NSPC ? e : e - d.NSPC][e <= d.NSPC ? 1 : 2] == 1;
        if (!seen && seq[e] != 0)
            return false;
        if (seen)
            pos.push_back(seq[e]);
    }
    std::sort(pos.begin(), pos.end());
    for (std::size_t i = 0; i < pos.size(); ++i)
        if (pos[i] != static_cast<int>(i) + 1)
            return false;
    return static_cast<int>(pos.size()) == d.NOBS;
}

// Events recorded in no section (a FAD or a LAD column all 0, or a whole
// taxon): the initial sequence gives the observed events the positions
// 1..NOBS and the others none, each move keeps that, moves the event it
// drew and keeps every range the right way up, and so do the best
// sequences of whole runs (before, the move drew one event and moved the
// one at the drawn position, and about one run in six ended with a LAD
// below its FAD). Seeded random sections as in the test above, with FAD
// and LAD columns emptied at random.
TEST(ConopSearch, EventsObservedNowhereAreNeitherPlacedNorMoved) {
    std::mt19937 rng(152);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int upsidedown = 0, unseen = 0;
    for (int set = 0; set < 300; ++set) {
        const int taxa = pick(3, 9), nsect = pick(1, 4);
        std::vector<std::vector<double>> rows(static_cast<std::size_t>(nsect),
                                              std::vector<double>(static_cast<std::size_t>(2 * taxa), 0.0));
        for (int t = 0; t < taxa; ++t) {
            const int gone = pick(0, 5); // 0: its FAD nowhere, 1: its LAD, 2: both
            for (int j = 0; j < nsect; ++j) {
                if (j > 0 && pick(0, 4) == 0)
                    continue;
                const int fad = pick(1, 6), lad = fad + pick(0, 2);
                if (gone != 0 && gone != 2)
                    rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(2 * t)] = fad;
                if (gone != 1 && gone != 2)
                    rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(2 * t + 1)] = lad;
            }
            unseen += gone <= 2;
        }
        const Tconopdata d = ::data(rows);
        SCOPED_TRACE("set " + std::to_string(set));
        const TarrayII C = bcoxst(d);
        Trtlstream stream{static_cast<uint32_t>(set + 1)};
        Tconophooks h;
        h.source.stream = &stream;
        TarrayI S = start(d, C, 1, h.source);
        ASSERT_TRUE(observedpositions(d, S));
        ASSERT_TRUE(rightwayup(d, S));
        ASSERT_TRUE(coexistok(d, C, S));
        TarrayI U = S, order(d.TWOSPC + 1);
        for (int k = 0; k < 50; ++k) {
            if (!nabr(d, C, S, U, order, h.source))
                break;
            ASSERT_TRUE(observedpositions(d, U)) << "move " << k;
            ASSERT_TRUE(rightwayup(d, U)) << "move " << k;
            ASSERT_TRUE(coexistok(d, C, U)) << "move " << k;
            // One event moved: the others keep their order.
            int moved = 0;
            for (int x = 1; x <= d.TWOSPC && moved == 0; ++x) {
                bool kept = true;
                for (int y = 1; y <= d.TWOSPC && kept; ++y)
                    for (int z = 1; z <= d.TWOSPC && kept; ++z)
                        if (y != x && z != x && S[y] > 0 && S[z] > 0)
                            kept = (S[y] < S[z]) == (U[y] < U[z]);
                moved = kept ? x : 0;
            }
            ASSERT_NE(moved, 0) << "move " << k;
            S = U;
        }
        Tconopoptions o;
        o.steps = 10;
        o.trials = 5;
        const Tconopresult r = simana(d, o, h);
        upsidedown += !rightwayup(d, r.BSTPRM);
        EXPECT_TRUE(observedpositions(d, r.BSTPRM));
    }
    EXPECT_EQ(upsidedown, 0);
    EXPECT_GT(unseen, 300); // the sets do hold events observed nowhere
}

// Nine taxa in four sections, taxon 7's FAD, taxon 8's LAD and all of taxon
// 9 observed nowhere, run with the window's defaults (300 cooling steps of
// 20 trials): the best sequence keeps every range the right way up and
// holds the observed events at 1..NOBS, and each trial's move is found in a
// few draws, not after a million failing ones (such a set was seen to run
// for minutes). The run is stopped should the draws pass a bound far above
// what it needs.
TEST(ConopSearch, ARunWithEventsObservedNowhereDrawsFewMoves) {
    const Tconopdata d = data({{1, 4, 2, 6, 3, 5, 5, 9, 7, 8, 8, 10, 0, 11, 12, 0, 0, 0},
                               {2, 5, 1, 4, 3, 7, 6, 8, 5, 9, 9, 12, 0, 10, 11, 0, 0, 0},
                               {1, 3, 2, 5, 4, 6, 7, 10, 6, 8, 9, 11, 0, 12, 10, 0, 0, 0},
                               {3, 6, 1, 5, 2, 4, 4, 7, 8, 9, 7, 10, 0, 12, 9, 0, 0, 0}});
    ASSERT_EQ(d.NOBS, 14);
    Trtlstream stream{9};
    Tconophooks h;
    h.source.stream = &stream;
    long long draws = 0;
    h.movecheck = [&draws](bool, bool) { ++draws; };
    h.stop = [&draws] { return draws > 1000000; };
    const Tconopoptions o; // 300 steps of 20 trials
    const Tconopresult r = simana(d, o, h);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.histnum, 300);
    EXPECT_LT(draws, 20 * 6000);
    EXPECT_TRUE(rightwayup(d, r.BSTPRM));
    EXPECT_TRUE(observedpositions(d, r.BSTPRM));
    EXPECT_TRUE(coexistok(d, r.COEXST, r.BSTPRM));
    Tplacement p = newplacement(d);
    EXPECT_EQ(fnabr(d, r.BSTPRM, p), r.best);
}

// Data that leave no move at all: nothing to draw, or one taxon whose FAD
// and LAD can only stay at 1 and 2. Every trial is skipped at once.
TEST(ConopSearch, DataWithoutAMoveSkipEveryTrial) {
    const struct {
        const char *name;
        std::vector<std::vector<double>> rows;
        bool moves;
    } cases[] = {
        {"nothing observed", {{0, 0, 0, 0}}, false},
        {"one FAD", {{3, 0, 0, 0}}, false},
        {"one taxon", {{1, 2, 0, 0}}, false},
        {"two FADs", {{1, 0, 2, 0}}, true},
        {"two LADs", {{0, 1, 0, 2}}, true},
        {"two taxa", {{1, 2, 3, 4}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Tconopdata d = data(c.rows);
        EXPECT_EQ(conopmoves(d), c.moves);
        Trtlstream stream{3};
        Tconophooks h;
        h.source.stream = &stream;
        long long draws = 0;
        h.movecheck = [&draws](bool, bool) { ++draws; };
        Tconopoptions o;
        o.steps = 20;
        o.trials = 20;
        const Tconopresult r = simana(d, o, h);
        EXPECT_EQ(r.histnum, 20);
        if (!c.moves) {
            EXPECT_EQ(draws, 0);
        }
        EXPECT_TRUE(observedpositions(d, r.BSTPRM));
    }
}

} // namespace
