// Ranking and scaling of stratigraphic events: the events kept, the pair
// counts, the presort, the interchanges with a broken cycle and the limits,
// the ranges, the z values and distances of the scaling, and whole runs
// against an independent transcription of the published method
// (gen_ranking_reference.py).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "numlib/distributions.h"
#include "stratigraphy/ranking.h"
#include "support/near.h"

namespace {

struct Trascreference {
    int M, C;
    std::vector<double> cells; // row by row
    Trankingoptions options;
    int N, interchanges, cycles, passes;
    std::vector<int> rank;
    std::vector<int> irange; // lower and upper bound of each position
    std::vector<int> ircode;
    std::vector<double> qdar;
    std::vector<int> ssize;
    std::vector<double> wgt, st;
};

#include "stratigraphy/ranking_reference.inc"

using Rows = std::vector<std::vector<double>>;

TarrayDD sheet(const Rows &rows) {
    const int M = static_cast<int>(rows.size());
    const int C = M ? static_cast<int>(rows[0].size()) : 0;
    TarrayDD a(M + 1, C + 1);
    for (int w = 1; w <= M; ++w)
        for (int c = 1; c <= C; ++c)
            a[w][c] = rows[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(c - 1)];
    return a;
}

TarrayDD refsheet(const Trascreference &r) {
    TarrayDD a(r.M + 1, r.C + 1);
    for (int w = 1; w <= r.M; ++w)
        for (int c = 1; c <= r.C; ++c)
            a[w][c] = r.cells[static_cast<std::size_t>((w - 1) * r.C + c - 1)];
    return a;
}

// The ranking steps up to the interchanges.
Trasc ranked(const TarrayDD &cells, const Trankingoptions &o) {
    Trasc r;
    r.options = o;
    selectevents(r, cells, o.kc);
    compute_s(r);
    presort(r);
    haymethod(r);
    return r;
}

// ZTOF against scipy.stats.norm.cdf(x) (SciPy 1.10.1); the polynomial's
// stated error bound is 7.5e-8 (measured 7.45e-8 on a grid of 160,001 points
// over [-8, 8]).
TEST(RascZTOF, AgainstSciPyAndExactlySymmetric) {
    const std::vector<std::pair<double, double>> cases = {
        {-8.0, 6.22096057427174e-16},     {-6.0, 9.865876450376946e-10}, {-4.0, 3.167124183311986e-05},
        {-3.0, 0.0013498980316300933},    {-2.5, 0.006209665325776132},  {-1.96, 0.024997895148220435},
        {-1.645, 0.049984905539121376},   {-1.0, 0.15865525393145707},   {-0.5, 0.3085375387259869},
        {-0.1, 0.460172162722971},        {0.0, 0.5},                    {0.1, 0.539827837277029},
        {0.5, 0.6914624612740131},        {1.0, 0.8413447460685429},     {1.645, 0.9500150944608786},
        {1.96, 0.9750021048517795},       {2.5, 0.9937903346742238},     {3.0, 0.9986501019683699},
        {4.0, 0.9999683287581669},        {6.0, 0.9999999990134123},     {8.0, 0.9999999999999993}};
    for (auto [x, p] : cases) {
        EXPECT_NEAR(ZTOF(x), p, 7.5e-8) << x;
        // at 0 both sides take the polynomial's value, 0.5 within its error
        if (x != 0.0) {
            EXPECT_EQ(ZTOF(-x), 1.0 - ZTOF(x)) << x;
        }
    }
}

// Steps 5 and 6: which columns become events. An empty or "?" cell is no
// observation, like 0.
struct Tselectcase {
    const char *name;
    int kc;
    std::vector<int> kept;
};
void PrintTo(const Tselectcase &c, std::ostream *os) { *os << c.name; }

class RascEvents : public ::testing::TestWithParam<Tselectcase> {};

TEST_P(RascEvents, KeptColumnsInOrder) {
    const Tselectcase &c = GetParam();
    // columns: seen in 3, 2, 1, 0 wells; the last seen once and missing once
    const TarrayDD cells = sheet({{1, 2, 0, 0, MISSING}, {2, 3, 0, 0, 4}, {3, 0, 7, 0, 0}});
    Trasc r;
    selectevents(r, cells, c.kc);
    ASSERT_EQ(r.N, static_cast<int>(c.kept.size()));
    for (int e = 1; e <= r.N; ++e) {
        EXPECT_EQ(r.eventindices[e], c.kept[static_cast<std::size_t>(e - 1)]);
        for (int w = 1; w <= 3; ++w) {
            const double v = cells[w][r.eventindices[e]];
            EXPECT_EQ(r.events[w][e], v == MISSING ? 0.0 : v);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, RascEvents,
                         ::testing::Values(Tselectcase{"zero_keeps_all", 0, {1, 2, 3, 4, 5}},
                                           Tselectcase{"one", 1, {1, 2, 3, 5}},
                                           Tselectcase{"two_drops_single_wells", 2, {1, 2}},
                                           Tselectcase{"three", 3, {1}},
                                           Tselectcase{"above_wells_keeps_none", 4, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RascEvents, NoneKeptRunsToEmptyResults) {
    Trankingoptions o;
    o.kc = 4;
    const Trasc r = rankingcompute(sheet({{1, 2}, {2, 3}, {3, 1}}), o);
    EXPECT_EQ(r.N, 0);
    EXPECT_EQ(r.interchanges, 0);
    EXPECT_EQ(r.cycles, 0);
    EXPECT_TRUE(r.rankingended);
    EXPECT_EQ(r.passes, 1);
    EXPECT_EQ(r.qdar[1], 0.0);
}

// A missing cell is no occurrence: it neither counts for the well threshold
// nor takes part in a pair (as a depth of 2147483647 it would be deepest).
TEST(RascEvents, MissingCellIsNotAnOccurrence) {
    Trasc r;
    r.options.mc1 = 1;
    selectevents(r, sheet({{1, 2}, {2, MISSING}, {3, 1}}), 1);
    compute_s(r);
    EXPECT_EQ(r.s[1][2], 1.0); // well 1 only
    EXPECT_EQ(r.s[2][1], 1.0); // well 3 only
    selectevents(r, sheet({{1, 0}, {2, MISSING}, {3, 1}}), 2);
    EXPECT_EQ(r.N, 1);
}

// Pair counts: deeper in how many wells, a tie half a well to each side;
// the pair threshold zeroes both counts of a rare pair, which then takes no
// part in the presort scores.
TEST(RascRanking, PairCountsTiesAndThreshold) {
    // events 1 and 2 tie in well 1, 2 deeper in wells 2 and 3; event 3 occurs
    // with 1 and 2 in well 4 only, below both
    const TarrayDD cells = sheet({{5, 5, 0}, {1, 4, 0}, {2, 3, 0}, {1, 2, 9}});
    Trasc r;
    r.options.mc1 = 1;
    selectevents(r, cells, 1);
    compute_s(r);
    EXPECT_EQ(r.s[1][2], 3.5);
    EXPECT_EQ(r.s[2][1], 0.5);
    EXPECT_EQ(r.s[1][3], 1.0);
    EXPECT_EQ(r.s[3][1], 0.0);
    r.options.mc1 = 2;
    compute_s(r);
    EXPECT_EQ(r.s[1][2], 3.5);
    for (auto [i, j] : {std::pair{1, 3}, {3, 1}, {2, 3}, {3, 2}})
        EXPECT_EQ(r.s[i][j], 0.0) << i << j;
    presort(r);
    // scores: event 1 above 2 -> 1 * 2 / 1; event 2 below 1 -> 0; event 3
    // without pairs -> 0
    EXPECT_EQ(r.Ai[1], 2.0);
    EXPECT_EQ(r.rank[1], 1.0);
}

TEST(RascRanking, PresortOrdersByDecreasingScore) {
    TarrayE Ai(4), rank;
    Ai[1] = 1;
    Ai[2] = 2;
    Ai[3] = 2;
    presortorder(Ai, rank);
    EXPECT_EQ((std::vector<double>{rank[1], rank[2], rank[3]}), (std::vector<double>{2, 3, 1}));
}

// A tolerance at least as large as every count difference keeps the
// presort order; with none, the same sheet is reordered.
TEST(RascRanking, ToleranceKeepsThePresortOrder) {
    const TarrayDD cells = refsheet(cycle_ref);
    Trankingoptions o;
    const Trasc loose = ranked(cells, o);
    EXPECT_GT(loose.interchanges, 0);
    o.tol = 12;
    const Trasc tight = ranked(cells, o);
    EXPECT_EQ(tight.interchanges, 0);
    for (int p = 1; p <= tight.N; ++p)
        EXPECT_EQ(tight.rank[p], p);
}

TEST(RascRanking, NoOrOneEventNoInterchange) {
    for (const Rows &rows : {Rows{{1}, {2}}, Rows{{0}, {0}}}) {
        for (int kc : {1, 3}) {
            Trankingoptions o;
            o.kc = kc;
            const Trasc r = rankingcompute(sheet(rows), o);
            EXPECT_EQ(r.interchanges, 0);
            EXPECT_EQ(r.cycles, 0);
            EXPECT_TRUE(r.rankingended);
            EXPECT_EQ(r.passes, 1);
        }
    }
}

// Three events in a cycle: after the 101st interchange at one position the
// weakest link is cut, once; the counts come back in s2 at the end.
TEST(RascRanking, ThreeEventCycleBrokenOnceAndRestored) {
    Trankingoptions o;
    Trasc r = ranked(refsheet(cycle_ref), {});
    EXPECT_TRUE(r.rankingended);
    EXPECT_EQ(r.cycles, 1);
    EXPECT_EQ(r.interchanges, cycle_ref.interchanges);
    Trasc counts;
    counts.options = r.options;
    selectevents(counts, refsheet(cycle_ref), 1);
    compute_s(counts);
    for (int p = 1; p <= r.N; ++p)
        for (int q = 1; q <= r.N; ++q)
            EXPECT_EQ(r.s2[p][q], counts.s[static_cast<int>(r.rank[p])][static_cast<int>(r.rank[q])]) << p << q;
    // the cycle is met at 101 interchanges, not before
    o.maxinterchanges = 101;
    r = ranked(refsheet(cycle_ref), o);
    EXPECT_EQ(r.cycles, 0);
}

// The two limits, small: their messages, the ranking ended where it was,
// and the run going on to the scaling.
TEST(RascRanking, LimitsStopTheRankingAndTheRunGoesOn) {
    const TarrayDD cells = refsheet(cycle_ref);
    Trankingoptions o;
    o.maxinterchanges = 50;
    Trasc r = rankingcompute(cells, o);
    EXPECT_EQ(r.limitmessage, "NUMBER OF ALLOWED MATRIX TRANSFORMATIONS EXCEEDED");
    EXPECT_FALSE(r.rankingended);
    EXPECT_EQ(r.interchanges, 50);
    EXPECT_GE(r.passes, 1);
    EXPECT_EQ(r.ircode.length(), r.N + 1);
    o = {};
    o.maxcycles = 1;
    r = rankingcompute(cells, o);
    EXPECT_EQ(r.limitmessage, "NUMBER OF CYCLES HAS EXCEEDED THE ALLOWED MAXIMUM");
    EXPECT_FALSE(r.rankingended);
    EXPECT_EQ(r.cycles, 1);
    EXPECT_GE(r.passes, 1);
}

TEST(RascRanking, RangesOfNeighboursAndEnds) {
    Trasc r;
    r.N = 4;
    r.s2 = TarrayDD(5, 5);
    // 1 strictly above 2, 2 above 3 and 4; 3 and 4 not ordered
    r.s2[1][2] = 3;
    r.s2[2][3] = 2;
    r.s2[2][4] = 2;
    computeranges(r);
    const std::vector<std::pair<int, int>> want = {{0, 2}, {1, 3}, {2, 5}, {2, 5}};
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(r.irange[p][1], want[static_cast<std::size_t>(p - 1)].first) << p;
        EXPECT_EQ(r.irange[p][2], want[static_cast<std::size_t>(p - 1)].second) << p;
    }
}

// compute_z on a pair of positions: its counts f (upper) and the opposite
// order (lower).
TEST(RascScaling, ZValuesOfAPair) {
    const double a = RASC_SATURATION;
    struct Tcase {
        double f, g, z, recover;
    };
    const std::vector<Tcase> cases = {
        {0, 0, 9.0, 0.0},                                  // no counts
        {4, 0, a, ZTOF(-a) * 4},                           // one order only
        {0, 3, -a, ZTOF(a) * 3},                           // the other only
        {3, 1, normalinvapprox(0.75), 1.0},                // ordinary
    };
    for (const Tcase &c : cases) {
        Trasc r;
        r.N = 2;
        r.z = TarrayDD(3, 3);
        r.z[1][2] = c.f;
        r.z[2][1] = c.g;
        compute_z(r, a);
        EXPECT_EQ(r.z[1][2], c.z) << c.f << " " << c.g;
        EXPECT_EQ(r.z[2][1], c.recover) << c.f << " " << c.g;
    }
    // phi(-1.645) n is about 0.05 n (scipy.stats.norm.cdf(-1.645) = 0.0499849)
    EXPECT_NEAR(ZTOF(-a) * 4, 4 * 0.049984905539121376, 3e-7);
}

// Five pairs in a row saturated on both sides end a scan; four at its end
// are not counted.
TEST(RascScaling, SaturatedRunsInTheUnweightedDistance) {
    const double a = RASC_SATURATION;
    struct Tcase {
        const char *name;
        std::vector<std::pair<double, double>> others; // z[1][m], z[2][m] for m = 3..
        int mpair;
        double distance;
    };
    const std::vector<Tcase> cases = {
        {"five_end_the_scan", {{a, a}, {a, a}, {a, a}, {a, a}, {a, a}, {0.9, 0.2}}, 1, 0.3},
        {"four_at_the_end", {{0.9, 0.2}, {a, a}, {a, a}, {a, a}, {a, a}}, 2, 0.5},
        {"none", {{0.9, 0.2}}, 2, 0.5},
    };
    for (const Tcase &c : cases) {
        Trasc r;
        r.N = 2 + static_cast<int>(c.others.size());
        r.z = TarrayDD(r.N + 1, r.N + 1);
        r.z[1][2] = 0.3;
        for (int m = 3; m <= r.N; ++m) {
            r.z[1][m] = c.others[static_cast<std::size_t>(m - 3)].first;
            r.z[2][m] = c.others[static_cast<std::size_t>(m - 3)].second;
        }
        for (int p = 3; p <= r.N; ++p)
            for (int q = p + 1; q <= r.N; ++q)
                r.z[p][q] = 9.0;
        r.qdar = TarrayE(r.N + 2);
        r.mpair = TarrayI(r.N + 1);
        dist(r, a);
        EXPECT_EQ(r.mpair[1], c.mpair) << c.name;
        // sum 0.3 (neighbours) + 0.7 (the ordinary pair, if counted)
        EXPECT_NEAR(r.qdar[2], c.distance, 1e-15) << c.name;
    }
}

// The standard deviation codes of the weighted distance: one pair, and a
// negative variance (no pairs counted, but weight from two different
// differences).
TEST(RascScaling, StandardDeviationCodes) {
    const double a = RASC_SATURATION;
    for (auto [mpair, code] : {std::pair{1, RASC_NODF}, {0, RASC_NEGATIVEVARIANCE}}) {
        Trasc r;
        r.N = 3;
        r.z = TarrayDD(4, 4);
        r.z[1][2] = 0.4;
        r.z[2][1] = 3;
        r.z[1][3] = -0.2;
        r.z[3][1] = 4;
        r.z[2][3] = 0.6;
        r.z[3][2] = 2;
        r.qdar = TarrayE(5);
        r.mpair = TarrayI(4, mpair);
        r.ircode = r.jircod = r.ssize = TarrayI(4);
        r.st = r.wgt = TarrayE(4);
        wdist(r, a);
        EXPECT_EQ(r.st[1], code) << mpair;
        EXPECT_EQ(r.ssize[1], mpair);
        EXPECT_GT(r.wgt[1], 0.0);
    }
}

// Neighbours 1 and 2 whose z values differ by exactly 0.75 against each
// other event (3 and 4) and between themselves: every difference D is 0.75,
// so by hand the weighted variance about the weighted mean is 0, whatever
// the weights, and so is the standard deviation. Summed in floating point
// the two terms of the variance here differ by a few units in the last
// place below 0, which used to show as the negative-variance code. A
// difference of 2^-20 in one D is a spread, not rounding.
TEST(RascScaling, AVarianceZeroUpToRoundingIsZero) {
    const double a = RASC_SATURATION;
    for (const double nudge : {0.0, std::ldexp(1.0, -20)}) {
        Trasc r;
        r.N = 4;
        r.z = TarrayDD(5, 5);
        r.z[1][2] = 0.75;
        r.z[2][1] = 7;
        r.z[1][3] = 1.125;
        r.z[2][3] = 0.375;
        r.z[3][1] = 5;
        r.z[3][2] = 5;
        r.z[1][4] = -0.25 + nudge;
        r.z[2][4] = -1;
        r.z[4][1] = 9;
        r.z[4][2] = 2;
        r.z[3][4] = RASC_NOPAIR;
        r.qdar = TarrayE(6);
        r.mpair = TarrayI(5, 3);
        r.ircode = r.jircod = r.ssize = TarrayI(5);
        r.st = r.wgt = TarrayE(5);
        wdist(r, a);
        if (nudge == 0.0) {
            EXPECT_EQ(r.st[1], 0.0);
            EXPECT_NEAR(r.qdar[2], 0.75, 1e-15);
        } else {
            EXPECT_GT(r.st[1], 0.0);
            EXPECT_LT(r.st[1], 1e-6);
        }
    }
}

// Events that stand in a tie with each other and alike against every other
// event are a distance 0 apart with a standard deviation of 0: every
// difference of their z values is that of two equal frequencies, and their
// own pair's z value is the quantile of 1/2, 0. By hand from the counts:
//  - "same counts": events 2 and 4 are deeper than event 1 in 2.5 wells of 3
//    each, tied 2 : 2 with event 3 each and 2 : 2 with each other; the
//    scaled order is 1, 3, 2, 4 after two passes. They stood 2.0e-9 apart
//    with a standard deviation of 1.3e-9: the quantile's approximation gives
//    -1.1e-9 at 1/2, and the second pass took its z values from counts
//    recovered through the approximate distribution function and quantile
//    (which alone left 1.4e-9 and 8.7e-10).
//  - "same column": event 2 a copy of event 1 (five passes): 6.0e-9 apart,
//    with 3.9e-9 as the standard deviation.
TEST(RascScaling, TiedEventsAreNoDistanceApart) {
    const struct {
        const char *name;
        Rows cells;
        int e1, e2, passes;
    } cases[] = {
        {"same counts", {{7, 0, 2, 0}, {4, 7, 4, 7}, {0, 1, 7, 4}, {3, 3, 5, 3}, {4, 9, 1, 8}}, 2, 4, 2},
        {"same column", {{1, 1, 0, 6, 4}, {5, 5, 0, 0, 3}, {0, 0, 2, 6, 0}, {8, 8, 0, 2, 7}, {1, 1, 6, 2, 4}}, 1, 2, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Trasc r = rankingcompute(sheet(c.cells), {});
        EXPECT_EQ(r.passes, c.passes);
        int p1 = 0, p2 = 0;
        for (int p = 1; p <= r.N; ++p) {
            p1 = r.ircode[p] == c.e1 ? p : p1;
            p2 = r.ircode[p] == c.e2 ? p : p2;
        }
        ASSERT_EQ(std::abs(p1 - p2), 1);
        const int i = std::min(p1, p2);
        EXPECT_EQ(r.qdar[i + 1] - r.qdar[i], 0.0);
        EXPECT_EQ(r.st[i], 0.0);
        EXPECT_EQ(r.ssize[i], 3);
    }
    EXPECT_EQ(rascquantile(0.5), 0.0);
    EXPECT_NEAR(rascquantile(0.75), 0.6744897501960817, 3e-5); // R: qnorm(0.75)
}

TEST(RascScaling, OneEventOnePass) {
    const Trasc r = rankingcompute(sheet({{1}, {2}}), {});
    EXPECT_EQ(r.N, 1);
    EXPECT_EQ(r.qdar[1], 0.0);
    EXPECT_EQ(r.passes, 1);
}

// Whole runs against gen_ranking_reference.py: a clean order with ties (the
// order unchanged: 1 pass), noisy wells, a three-event cycle, and a sheet
// whose scaled order changes at every pass (5).
const char *const refnames[] = {"clean", "noisy", "cycle", "restless"};

class RascReference : public ::testing::TestWithParam<const Trascreference *> {};

TEST_P(RascReference, MatchesTheTranscription) {
    const Trascreference &ref = *GetParam();
    const Trasc r = rankingcompute(refsheet(ref), ref.options);
    ASSERT_EQ(r.N, ref.N);
    EXPECT_EQ(r.interchanges, ref.interchanges);
    EXPECT_EQ(r.cycles, ref.cycles);
    EXPECT_EQ(r.passes, ref.passes);
    for (int p = 1; p <= r.N; ++p) {
        const auto k = static_cast<std::size_t>(p - 1);
        EXPECT_EQ(r.rank[p], ref.rank[k]) << p;
        EXPECT_EQ(r.irange[p][1], ref.irange[2 * k]) << p;
        EXPECT_EQ(r.irange[p][2], ref.irange[2 * k + 1]) << p;
        EXPECT_EQ(r.ircode[p], ref.ircode[k]) << p;
        EXPECT_NEAR(r.qdar[p], ref.qdar[k], 1e-9) << p;
        if (p < r.N) {
            EXPECT_EQ(r.ssize[p], ref.ssize[k]) << p;
            EXPECT_NEAR(r.wgt[p], ref.wgt[k], 1e-9 * std::max(1.0, std::fabs(ref.wgt[k]))) << p;
            EXPECT_NEAR(r.st[p], ref.st[k], 1e-9) << p;
        }
    }
}

// Only the order of the depths matters: the sheet times 2^600 and 2^-600
// gives the same run.
TEST(RascReferenceScale, HugeAndTinyDepths) {
    const Trasc plain = rankingcompute(refsheet(noisy_ref), noisy_ref.options);
    for (int e : {600, -600}) {
        TarrayDD cells = refsheet(noisy_ref);
        for (int w = 1; w < cells.length(); ++w)
            for (int c = 1; c < cells.rowlength(); ++c)
                cells[w][c] = std::ldexp(cells[w][c], e);
        const Trasc r = rankingcompute(cells, noisy_ref.options);
        ASSERT_EQ(r.N, plain.N) << e;
        EXPECT_EQ(r.passes, plain.passes) << e;
        for (int p = 1; p <= r.N; ++p) {
            EXPECT_EQ(r.ircode[p], plain.ircode[p]) << e;
            EXPECT_EQ(r.qdar[p], plain.qdar[p]) << e;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, RascReference, ::testing::Values(&clean_ref, &noisy_ref, &cycle_ref, &restless_ref),
                         [](const auto &info) { return std::string(refnames[info.index]); });

} // namespace

namespace {

TarrayE vec(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

// The line of correlation against gen_ranking_loc_reference.py: a parabola
// turning outside the points (numpy.polyfit(x, y, 2)), one turning inside
// (the straight line, numpy.polyfit(x, y, 1)); sigma =
// numpy.std(residuals, ddof=1).
TEST(RascGraphs, LineOfCorrelation) {
    struct Tcase {
        const char *name;
        std::vector<double> x, y;
        double c1, c2, c3, sigma;
    };
    const std::vector<Tcase> cases = {
        {"outside",
         {1, 2, 3, 4, 5, 6},
         {2.9, 4.2, 6.3, 8.8, 12.1, 15.6},
         1.9800000000000098,
         0.5878571428571381,
         0.28214285714285775,
         0.08035634920242968},
        {"inside",
         {1, 2, 3, 4, 5, 6, 7},
         {9.2, 3.8, 1.1, 0.2, 0.9, 4.1, 8.8},
         4.128571428571426,
         -0.02857142857142796,
         0.0,
         3.7095757683261277},
    };
    for (const Tcase &c : cases) {
        const Tloc l = fitquad(vec(c.x), vec(c.y), static_cast<int>(c.x.size()));
        ASSERT_TRUE(l.ok) << c.name;
        EXPECT_NEAR(l.c1, c.c1, 1e-9) << c.name;
        EXPECT_NEAR(l.c2, c.c2, 1e-9) << c.name;
        EXPECT_NEAR(l.c3, c.c3, 1e-9) << c.name;
        EXPECT_NEAR(l.sigma, c.sigma, 1e-9) << c.name;
    }
}

// Depths times 2^k: the line and its band are those of the plain depths
// times 2^k (least squares and the residuals' deviation are linear in y),
// where the sums of raw squared residuals gave an infinite band at 1e200,
// a band on the line at 1e-200 and no line at all near 1.7e308. The second
// case is shifted by -5 first (numpy's c1 - 5, the rest unchanged) so that
// depths of both signs reach 1.1e308.
TEST(RascGraphs, LineOfCorrelationOfHugeAndTinyDepths) {
    struct Tcase {
        std::vector<double> x, y;
        double shift, c1, c2, c3, sigma;
        int extreme; // the scale near the largest double
    };
    const Tcase cases[] = {{{1, 2, 3, 4, 5, 6}, {2.9, 4.2, 6.3, 8.8, 12.1, 15.6}, 0, 1.9800000000000098,
                            0.5878571428571381, 0.28214285714285775, 0.08035634920242968, 1019},
                           {{1, 2, 3, 4, 5, 6, 7}, {9.2, 3.8, 1.1, 0.2, 0.9, 4.1, 8.8}, -5, 4.128571428571426 - 5,
                            -0.02857142857142796, 0.0, 3.7095757683261277, 1021}};
    for (const Tcase &c : cases)
        for (const int k : {664, -664, 600, -600, c.extreme}) {
            SCOPED_TRACE(k);
            TarrayE y = vec(c.y);
            for (int j = 1; j < y.length(); ++j)
                y[j] = std::ldexp(y[j] + c.shift, k);
            const Tloc l = fitquad(vec(c.x), y, static_cast<int>(c.x.size()));
            ASSERT_TRUE(l.ok);
            // Beyond the largest double a figure is infinite (an edge of the
            // band at -8.3 times 2^1021), never 0 or not a number.
            EXPECT_TRUE(inunits(l.sigma, c.sigma, k, 0, 1e-9));
            for (const double x : {1.0, 3.5, 6.0}) {
                const double line = c.c1 + c.c2 * x + c.c3 * x * x;
                EXPECT_TRUE(inunits(l.at(x), line, k, 0, 1e-9)) << x;
                EXPECT_TRUE(inunits(l.edge(x, 2), line + 2 * c.sigma, k, 0, 1e-9)) << x;
                EXPECT_TRUE(inunits(l.edge(x, -2), line - 2 * c.sigma, k, 0, 1e-9)) << x;
                EXPECT_TRUE(inunits(l.residual(x, std::ldexp(line + 1, k)), 1.0, k, 0, 1e-9)) << x;
            }
        }
}

// Wells that cannot determine three coefficients get no line.
TEST(RascGraphs, NoLineForFewPointsOrOneX) {
    for (const auto &[x, y] : {std::pair<std::vector<double>, std::vector<double>>{{}, {}},
                               {{1}, {5}},
                               {{1, 2}, {5, 6}},
                               {{3, 3, 3}, {1, 2, 3}}}) {
        const Tloc l = fitquad(vec(x), vec(y), static_cast<int>(x.size()));
        EXPECT_FALSE(l.ok) << x.size();
    }
}

// The dendrogram of gaps 0.5, 0.2, 0.8 at positions 2, 3, 4: 3 into 2 at
// 0.2, 2 into 1 at 0.5, 4 into 1 at 0.8.
TEST(RascGraphs, DendrogramMerges) {
    // Gaps 0.5, 0.2, 0.8 at positions 2, 3, 4 (by hand: 3 into 2 at 0.2, 2
    // into 1 at 0.5, 4 into 1 at 0.8), then position 1's branch to 0.8.
    const Tdendrogram d = dendrogram(vec({0.0, 0.5, 0.7, 1.5}), 4);
    ASSERT_EQ(d.lines.size(), 7u);
    const std::vector<std::array<double, 4>> want = {{0, 3, 0.2, 3},   {0.2, 3, 0.2, 2}, {0, 2, 0.5, 2},
                                                     {0.5, 2, 0.5, 1}, {0, 4, 0.8, 4},   {0.8, 4, 0.8, 1},
                                                     {0, 1, 0.8, 1}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(d.lines[i].x1, want[i][0], 1e-12) << i;
        EXPECT_EQ(d.lines[i].y1, want[i][1]) << i;
        EXPECT_NEAR(d.lines[i].x2, want[i][2], 1e-12) << i;
        EXPECT_EQ(d.lines[i].y2, want[i][3]) << i;
    }
    EXPECT_NEAR(d.glast, 0.8, 1e-12);
    EXPECT_TRUE(dendrogram(vec({0.0}), 1).lines.empty());
    EXPECT_EQ(dendrogram(vec({0.0}), 1).glast, 0.0);
}

// Every leaf has a branch from 0 on its own row, and every merge's line
// comes down onto the branch of the row it merges into, reaching at least
// as far as the merge (the lowest event's row included, which no merge of
// its own gives a branch). Scaled orders (ascending) with ties (gap 0),
// equal gaps and a tiny one.
TEST(RascGraphs, EveryMergeEndsOnABranch) {
    const std::vector<std::vector<double>> orders = {
        {0.0, 0.5, 0.7, 1.5},        {0.0, 1.0},           {0.0, 0.0, 0.0},           {0.0, 0.3, 0.6, 0.9, 1.2},
        {0.0, 2.0, 2.0, 2.5, 4.0},   {0.0, 1e-9, 3.0, 3.0, 7.5},
    };
    for (const std::vector<double> &q : orders) {
        const int N = static_cast<int>(q.size());
        const Tdendrogram d = dendrogram(vec(q), N);
        SCOPED_TRACE("N = " + std::to_string(N) + ", last cumulative distance " + std::to_string(q.back()));
        // The branch of each row: the horizontal line from x = 0.
        std::vector<double> branch(static_cast<std::size_t>(N + 1), -1);
        for (const Tdendroline &l : d.lines)
            if (l.y1 == l.y2 && l.x1 == 0.0) {
                EXPECT_EQ(branch[static_cast<std::size_t>(l.y1)], -1) << "one branch a row";
                branch[static_cast<std::size_t>(l.y1)] = l.x2;
            }
        for (int p = 1; p <= N; ++p)
            EXPECT_GE(branch[static_cast<std::size_t>(p)], 0) << "row " << p << " has a branch";
        int merges = 0;
        for (const Tdendroline &l : d.lines)
            if (l.x1 == l.x2 && l.y1 != l.y2) {
                ++merges;
                EXPECT_LT(l.y2, l.y1);
                EXPECT_GE(branch[static_cast<std::size_t>(l.y2)], l.x2) << "the merge at " << l.x2 << " from row "
                                                                        << l.y1 << " ends on row " << l.y2;
            }
        EXPECT_EQ(merges, N - 1);
        EXPECT_EQ(branch[1], d.glast);
    }
}

// Every selected column counts, missing cells do not.
TEST(RascGraphs, EventDistribution) {
    const TarrayE v = eventdistribution(sheet({{1, 0, 3}, {1, 2, 3}, {MISSING, 0, 0}, {0, 4, MISSING}}));
    EXPECT_EQ((std::vector<double>{v[1], v[2], v[3], v[4]}), (std::vector<double>{3, 2, 1, 0}));
}

// A well's points: positions of the scaled order whose event it holds, or
// their cumulative distances; dense ranks (scipy.stats.rankdata(y,
// method="dense")); two events at one cumulative distance each keep their
// column and rank.
TEST(RascGraphs, WellPoints) {
    Trasc r;
    r.N = 5;
    r.eventindices = TarrayI(6);
    r.ircode = TarrayI(6);
    for (int e = 1; e <= 5; ++e) {
        r.eventindices[e] = e + 1;  // column e + 1
        r.ircode[e] = 6 - e;        // the order 5, 4, 3, 2, 1
    }
    r.qdar = vec({0.0, 0.4, 0.4, 1.0, 1.5, 0.0});
    // well 1: column 1 unused, columns 2..6 hold 2, 0, 3.5, 9, 1
    const TarrayDD cells = sheet({{7, 2, 0, 3.5, 9, 1}});
    // positions: 1 event 5 (col 6) value 1; 2 event 4 (col 5) value 9;
    // 3 event 3 (col 4) value 3.5; 4 event 2 (col 3) 0 -> no point; 5 event 1
    // (col 2) value 2
    Twellpoints p = wellpoints(r, cells, 1, false, false);
    ASSERT_EQ(p.k, 4);
    EXPECT_EQ((std::vector<double>{p.x[1], p.x[2], p.x[3], p.x[4]}), (std::vector<double>{1, 2, 3, 5}));
    EXPECT_EQ((std::vector<int>{p.col[1], p.col[2], p.col[3], p.col[4]}), (std::vector<int>{6, 5, 4, 2}));
    // ranks of 1, 9, 3.5, 2: 1, 4, 3, 2
    p = wellpoints(r, cells, 1, true, true);
    ASSERT_EQ(p.k, 4);
    EXPECT_EQ((std::vector<double>{p.x[1], p.x[2], p.x[3], p.x[4]}), (std::vector<double>{0.0, 0.4, 0.4, 1.5}));
    EXPECT_EQ((std::vector<double>{p.y[1], p.y[2], p.y[3], p.y[4]}), (std::vector<double>{1, 4, 3, 2}));
    EXPECT_EQ((std::vector<int>{p.col[1], p.col[2], p.col[3], p.col[4]}), (std::vector<int>{6, 5, 4, 2}));
    // 10, 10, 25 -> 1, 1, 2
    r.N = 3;
    const Twellpoints t = wellpoints(r, sheet({{0, 0, 0, 25, 10, 10}}), 1, true, false);
    ASSERT_EQ(t.k, 3);
    EXPECT_EQ((std::vector<double>{t.y[1], t.y[2], t.y[3]}), (std::vector<double>{1, 1, 2}));
}

} // namespace
