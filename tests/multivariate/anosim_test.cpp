// One-way ANOSIM against vegan: R, the mean ranks and the pairs' R on
// recomputed distances, p against the exact permutation p, the same counts
// on one and four threads, and the edge cases of the statistic and the
// pairwise table. Values from tests/multivariate/gen_anosim_reference.R.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "anova/anovatests.h"
#include "multivariate/anosim.h"
#include "numlib/distanceindex.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "groupselection.h"
#include "irissubset.h"
#include "support/near.h"
#include "permutationsupport.h"

namespace {

// 12 rows in groups of 4, 5 and 3 (set.seed(12) in the script).
const double kdata[12][3] = {{4.4, 2.3, 3.1}, {4.7, 0, 0.8}, {2.9, 0.5, 0.6}, {2.8, 2.1, 0.4},
                             {3.6, 6, 2.8},   {1.6, 3.4, 3.5}, {1.5, 3.9, 4.4}, {0.5, 1.5, 8.6},
                             {2.1, 3.1, 0.8}, {2.5, 7.2, 2},   {1.1, 4.2, 0.1}, {2.7, 0.3, 0.3}};
const int kgroups[12] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3};

// as.matrix(dist(x, "manhattan")), as R printed it to 17 digits.
const double kuser[144] = {
    0, 4.8999999999999995, 5.8000000000000007, 4.5, 4.8000000000000007, 4.3000000000000007, 5.8000000000000007,
    10.199999999999999, 5.4000000000000004, 7.9000000000000004, 8.2000000000000011, 6.5, 4.8999999999999995, 0,
    2.5000000000000004, 4.4000000000000004, 9.0999999999999996, 9.1999999999999993, 10.699999999999999, 13.5,
    5.7000000000000002, 10.6, 8.5, 2.7999999999999998, 5.8000000000000007, 2.5000000000000004, 0, 1.9000000000000001,
    8.4000000000000004, 7.0999999999999996, 8.5999999999999996, 11.4, 3.6000000000000001, 8.5, 6, 0.69999999999999973,
    4.5, 4.4000000000000004, 1.9000000000000001, 0, 7.0999999999999996, 5.5999999999999996, 7.0999999999999996, 11.1,
    2.0999999999999996, 7, 4.0999999999999996, 1.9999999999999998, 4.8000000000000007, 9.0999999999999996,
    8.4000000000000004, 7.0999999999999996, 0, 5.2999999999999998, 5.8000000000000007, 13.399999999999999,
    6.4000000000000004, 3.1000000000000001, 7, 9.0999999999999996, 4.3000000000000007, 9.1999999999999993,
    7.0999999999999996, 5.5999999999999996, 5.2999999999999998, 0, 1.5000000000000004, 8.0999999999999996, 3.5,
    6.2000000000000002, 4.7000000000000002, 7.4000000000000004, 5.8000000000000007, 10.699999999999999,
    8.5999999999999996, 7.0999999999999996, 5.8000000000000007, 1.5000000000000004, 0, 7.5999999999999996, 5,
    6.7000000000000011, 5.0000000000000009, 8.9000000000000021, 10.199999999999999, 13.5, 11.4, 11.1,
    13.399999999999999, 8.0999999999999996, 7.5999999999999996, 0, 11, 14.300000000000001, 11.800000000000001,
    11.699999999999999, 5.4000000000000004, 5.7000000000000002, 3.6000000000000001, 2.0999999999999996,
    6.4000000000000004, 3.5, 5, 11, 0, 5.7000000000000002, 2.8000000000000003, 3.9000000000000004, 7.9000000000000004,
    10.6, 8.5, 7, 3.1000000000000001, 6.2000000000000002, 6.7000000000000011, 14.300000000000001, 5.7000000000000002, 0,
    6.3000000000000007, 8.8000000000000007, 8.2000000000000011, 8.5, 6, 4.0999999999999996, 7, 4.7000000000000002,
    5.0000000000000009, 11.800000000000001, 2.8000000000000003, 6.3000000000000007, 0, 5.7000000000000002, 6.5,
    2.7999999999999998, 0.69999999999999973, 1.9999999999999998, 9.0999999999999996, 7.4000000000000004,
    8.9000000000000021, 11.699999999999999, 3.9000000000000004, 8.8000000000000007, 5.7000000000000002, 0};

// A vector with element 0 included.
TarrayE vec(std::initializer_list<double> v) {
    TarrayE a(static_cast<int>(v.size()));
    int k = 0;
    for (double x : v)
        a[k++] = x;
    return a;
}


Tmyarray referencedata() {
    std::vector<std::vector<double>> rows;
    for (const auto &r : kdata)
        rows.push_back({r[0], r[1], r[2]});
    return selection(rows, std::vector<int>(kgroups, kgroups + 12), 3);
}

// upperchanged: the cells above the diagonal replaced by other values; the
// test reads the matrix below the diagonal, as R's as.dist does.
Tmyarray usermatrix(bool upperchanged = false) {
    std::vector<std::vector<double>> rows(12, std::vector<double>(12));
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                upperchanged && j > i ? 100.0 - kuser[i * 12 + j] * (1 + j) : kuser[i * 12 + j];
    return selection(rows, std::vector<int>(kgroups, kgroups + 12), 3);
}

Tanosimoptions options(const char *index, int P) {
    Tanosimoptions o;
    o.index = entry(index);
    o.permutations = P;
    return o;
}

// |p - exact| within 4 binomial standard errors of a Monte Carlo p of P.
::testing::AssertionResult within4se(double p, double exact, int P) {
    return near(p, exact, 0, 4 * std::sqrt(exact * (1 - exact) / P));
}

struct Twholecase {
    const char *index;
    int user; // 0 the data, 1 the user's matrix, 2 the same with its upper half changed
    double R, exactp, rw, rb; // R: anosim(d, g, permutations = 9999); exact p by enumeration
};

TEST(Anosim, WholeTestMatchesVeganForEachIndex) {
    const Twholecase cases[] = {
        {"Euclidean", 0, 0.27435610302351615, 0.036724386724386722, 27.05263157894737, 36.106382978723403},
        {"Bray-Curtis", 0, 0.28779395296752508, 0.03997113997113997, 26.736842105263158, 36.234042553191486},
        {"User-supplied distance", 1, 0.24748040313549832, 0.047005772005772009, 27.684210526315791,
         35.851063829787236},
        {"User-supplied distance", 2, 0.24748040313549832, 0.047005772005772009, 27.684210526315791,
         35.851063829787236},
    };
    for (const Twholecase &c : cases) {
        SCOPED_TRACE(std::string(c.index) + " " + std::to_string(c.user));
        const Tmyarray a = c.user > 0 ? usermatrix(c.user == 2) : referencedata();
        setrandomseed(-2);
        const Tanosimresult r = anosimcompute(a, options(c.index, 9999), {});
        ASSERT_EQ(r.status, Tanosimstatus::ok);
        EXPECT_TRUE(near(r.R, c.R, 1e-12, 0));
        EXPECT_TRUE(near(r.rw, c.rw, 1e-12, 0));
        EXPECT_TRUE(near(r.rb, c.rb, 1e-12, 0));
        EXPECT_TRUE(within4se(r.p, c.exactp, 9999));
        EXPECT_DOUBLE_EQ(r.p, (r.count + 1.0) / 10000.0);
    }
}

struct Tpaircase {
    int a, b;
    double euclidean, gower, mahalanobis, exactp; // anosim R on the pair's rows; exact p (Euclidean)
};
const Tpaircase kpairs[] = {
    {2, 1, 0.40625, 0.4375, 0.32500000000000007, 0.023809523809523808},
    {3, 1, 0.25925925925925919, 0.22222222222222227, 0.037037037037036903, 0.11428571428571428},
    {3, 2, 0.14871794871794869, -0.01538461538461533, 0.08717948717948712, 0.26785714285714285},
};

TEST(Anosim, PairsRecomputeTheirDistancesAsVeganOnThePairsRows) {
    const Tmyarray a = referencedata();
    for (const char *index : {"Euclidean", "Gower", "Mahalanobis"}) {
        SCOPED_TRACE(index);
        setrandomseed(-2);
        const Tanosimresult r = anosimcompute(a, options(index, 9999), {});
        ASSERT_EQ(r.status, Tanosimstatus::ok);
        ASSERT_FALSE(r.pairsfailed);
        for (const Tpaircase &c : kpairs) {
            const double want = std::string(index) == "Euclidean" ? c.euclidean
                                : std::string(index) == "Gower" ? c.gower
                                                                : c.mahalanobis;
            EXPECT_TRUE(near(r.rvals[c.a][c.b], want, 1e-12, 1e-14)) << c.a << "-" << c.b;
            EXPECT_EQ(r.rvals[c.b][c.a], r.rvals[c.a][c.b]);
            EXPECT_EQ(r.pvals[c.b][c.a], r.pvals[c.a][c.b]);
            EXPECT_DOUBLE_EQ(r.bonfvals[c.a][c.b], std::min(1.0, 3 * r.pvals[c.a][c.b]));
            if (std::string(index) == "Euclidean") {
                EXPECT_TRUE(within4se(r.pvals[c.a][c.b], c.exactp, 9999)) << c.a << "-" << c.b;
            }
        }
    }
}

TEST(Anosim, OneAndFourThreadsGiveIdenticalCounts) {
    const Tmyarray a = referencedata();
    Tanosimoptions o = options("Bray-Curtis", 3000);
    o.threads = 1;
    setrandomseed(-5);
    const Tanosimresult one = anosimcompute(a, o, {});
    o.threads = 4;
    setrandomseed(-5);
    const Tanosimresult four = anosimcompute(a, o, {});
    EXPECT_EQ(one.count, four.count);
    EXPECT_EQ(one.paircounts, four.paircounts);
    EXPECT_EQ(one.pvals, four.pvals);
    EXPECT_EQ(one.paircounts.size(), 3u);
}

TEST(Anosim, DistancesEqualToTwelveDigitsAreTied) {
    // gen_anosim_reference.R, "ties of derived values":
    // anosim(signif(dist(x), 12), species, permutations = 0)$statistic.
    // vegan ranks with rank(), so without signif() it gives
    // 0.87311934156378612, its floating-point order of the tied distances.
    std::vector<std::vector<double>> rows;
    std::vector<int> species;
    for (int i = 0; i < 45; ++i) {
        rows.push_back({kiris[i][0], kiris[i][1], kiris[i][2], kiris[i][3]});
        species.push_back(i / 15 + 1);
    }
    const Tanosimresult r = anosimcompute(selection(rows, species, 3), options("Euclidean", 0), {});
    ASSERT_EQ(r.status, Tanosimstatus::ok);
    EXPECT_TRUE(near(r.R, 0.87321810699588465, 1e-12, 0));
}

TEST(Anosim, HugeAndTinyDataGiveThePlainRAndP) {
    // The data times 2^600 and 2^-600: squared differences of such values
    // overflow or underflow unless the data are scaled by a power of two
    // first; R, the mean ranks and p must be those of the plain data (same
    // seed).
    for (const char *index : {"Euclidean", "Bray-Curtis"}) {
        setrandomseed(-2);
        const Tanosimresult plain = anosimcompute(referencedata(), options(index, 999), {});
        ASSERT_EQ(plain.status, Tanosimstatus::ok);
        for (int k : {600, -600}) {
            SCOPED_TRACE(std::string(index) + " 2^" + std::to_string(k));
            Tmyarray a = referencedata();
            for (int i = 1; i <= a.numrows; ++i)
                for (int j = 1; j <= a.numcolumns; ++j)
                    a.arr[i][j] = std::ldexp(a.arr[i][j], k);
            setrandomseed(-2);
            const Tanosimresult r = anosimcompute(a, options(index, 999), {});
            ASSERT_EQ(r.status, Tanosimstatus::ok);
            EXPECT_EQ(r.R, plain.R);
            EXPECT_EQ(r.rw, plain.rw);
            EXPECT_EQ(r.rb, plain.rb);
            EXPECT_EQ(r.p, plain.p);
            for (int x = 1; x <= 3; ++x)
                for (int y = 1; y < x; ++y) {
                    EXPECT_EQ(r.rvals[x][y], plain.rvals[x][y]) << x << "-" << y;
                    EXPECT_EQ(r.pvals[x][y], plain.pvals[x][y]) << x << "-" << y;
                }
        }
    }
}

TEST(Anosim, NoPermutationsGivePOneEverywhere) {
    const Tanosimresult r = anosimcompute(referencedata(), options("Euclidean", 0), {});
    EXPECT_EQ(r.p, 1.0);
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y)
            if (x != y) {
                EXPECT_EQ(r.pvals[x][y], 1.0);
                EXPECT_EQ(r.bonfvals[x][y], 1.0);
            }
}

TEST(Anosim, TwoGroupsGiveAPairEqualToTheWholeTest) {
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 9; ++i)
        rows.push_back({kdata[i][0], kdata[i][1], kdata[i][2]});
    const Tmyarray a = selection(rows, {1, 1, 1, 1, 2, 2, 2, 2, 2}, 2);
    setrandomseed(-2);
    const Tanosimresult r = anosimcompute(a, options("Euclidean", 9999), {});
    EXPECT_EQ(r.rvals[2][1], r.R);
    EXPECT_TRUE(near(r.R, kpairs[0].euclidean, 1e-12, 0));
    EXPECT_EQ(r.bonfvals[2][1], r.pvals[2][1]);
    EXPECT_EQ(r.seqbonfsig[2][1], r.pvals[2][1] < 0.05);
    EXPECT_TRUE(within4se(r.pvals[2][1], kpairs[0].exactp, 9999));
}

TEST(Anosim, IdenticalRowsGiveRZeroAndSeparatedGroupsROne) {
    // All rows alike: every rank is the mean rank, R = 0, and every
    // permutation reaches it.
    const Tanosimresult same = anosimcompute(
        selection(std::vector<std::vector<double>>(6, {1.0, 2.0}), {1, 1, 2, 2, 3, 3}, 3), options("Euclidean", 99), {});
    EXPECT_EQ(same.R, 0.0);
    EXPECT_EQ(same.rw, same.rb);
    EXPECT_EQ(same.p, 1.0);
    EXPECT_EQ(same.pvals[2][1], 1.0);

    // Two groups of two on a line: within distances 1, 1; between 4, 5, 5,
    // 6. Ranks (R: rank(c(1, 5, 4, 6, 5, 1))) 1.5 4.5 3 6 4.5 1.5.
    const Tanosimresult apart =
        anosimcompute(selection({{0.0}, {1.0}, {5.0}, {6.0}}, {1, 1, 2, 2}, 2), options("Euclidean", 99), {});
    EXPECT_EQ(apart.R, 1.0);
    EXPECT_EQ(apart.rw, 1.5);
    EXPECT_EQ(apart.rb, 4.5);
    const std::vector<TarrayE> box = anosimboxranks(apart);
    ASSERT_EQ(box.size(), 3u);
    EXPECT_EQ(box[0], vec({0, 4.5, 3, 6, 4.5}));
    EXPECT_EQ(box[1], vec({0, 1.5}));
    EXPECT_EQ(box[2], vec({0, 1.5}));
    // The run's boxes: the same ranks, each box ascending.
    ASSERT_EQ(apart.boxes.size(), 3u);
    EXPECT_EQ(apart.boxes[0], vec({0, 3, 4.5, 4.5, 6}));
    EXPECT_EQ(apart.boxes[1], vec({0, 1.5}));
    EXPECT_EQ(apart.boxes[2], vec({0, 1.5}));
}

// The run sorts the box plot's ranks (so the window need not) and hears a
// stop while it does: on 600 rows in two groups (179,700 pairs: the between
// box spans two blocks of the sort), each box holds its group's ranks in
// ascending order, and a stop at any question of anosimboxes ends it with
// the run stopped and no boxes. A clock moving a second at each reading
// makes every question reach the hooks.
TEST(Anosim, BoxesSortedInTheRunAndStoppable) {
    std::vector<std::vector<double>> rows;
    std::vector<int> groups;
    for (int i = 0; i < 600; ++i) {
        rows.push_back({std::sin(0.7 * i), std::floor(3 * std::cos(0.3 * i))});
        groups.push_back(1 + i % 2);
    }
    Tanosimresult r;
    ASSERT_TRUE(anosimstatistic(selection(rows, groups, 2), options("Euclidean", 0), r));
    const std::vector<TarrayE> unsorted = anosimboxranks(r);
    int calls = 0, stopat = 0;
    double t = 0;
    Trunhooks hooks;
    hooks.clock = [&t] { return t += 1.0; };
    hooks.progress = [&calls, &stopat](int) { return ++calls != stopat; };
    ASSERT_TRUE(anosimboxes(r, hooks));
    const int questions = calls;
    EXPECT_GE(questions, 2);
    ASSERT_EQ(r.boxes.size(), unsorted.size());
    for (std::size_t g = 0; g < unsorted.size(); ++g) {
        std::vector<double> want(unsorted[g].data() + 1, unsorted[g].data() + unsorted[g].length());
        std::sort(want.begin(), want.end());
        ASSERT_EQ(r.boxes[g].length(), static_cast<int>(want.size()) + 1) << g;
        for (std::size_t k = 0; k < want.size(); ++k)
            ASSERT_EQ(r.boxes[g][static_cast<int>(k) + 1], want[k]) << g << " " << k;
    }
    for (stopat = 1; stopat <= questions; ++stopat) {
        calls = 0;
        Tanosimresult s = r;
        s.boxes.clear();
        EXPECT_FALSE(anosimboxes(s, hooks)) << stopat;
        EXPECT_EQ(s.status, Tanosimstatus::stopped);
        EXPECT_TRUE(s.boxes.empty());
        EXPECT_EQ(calls, stopat);
    }
}

TEST(Anosim, MixedAsksOncePerComputation) {
    struct Tcounting : Tmixedchooser {
        int asked = 0;
        void choose(const Tmixedcounts &, Tmixedchoice &) override { ++asked; }
    } chooser;
    Tanosimoptions o = options("Mixed", 9);
    o.chooser = &chooser;
    const Tanosimresult r = anosimcompute(referencedata(), o, {});
    ASSERT_EQ(r.status, Tanosimstatus::ok);
    EXPECT_FALSE(r.pairsfailed);
    EXPECT_EQ(chooser.asked, 1);
}

TEST(Anosim, AFailingPairStopsThePairsAndKeepsThoseDone) {
    // Column 3 is constant within groups 2 and 3: Mahalanobis fails on the
    // pair 3-2 (singular covariance) after 2-1 and 3-1.
    Tdialogrecorder rec;
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back({kdata[i][0], kdata[i][1], i < 4 ? kdata[i][2] : 5.0});
    const Tanosimresult r =
        anosimcompute(selection(rows, std::vector<int>(kgroups, kgroups + 12), 3), options("Mahalanobis", 99), {});
    ASSERT_EQ(r.status, Tanosimstatus::ok);
    EXPECT_TRUE(r.pairsfailed);
    EXPECT_FALSE(rec.errors().empty());
    EXPECT_GT(r.pvals[2][1], 0.0);
    EXPECT_GT(r.pvals[3][1], 0.0);
    EXPECT_EQ(r.pvals[3][2], ANOSIM_UNTESTED);
    EXPECT_EQ(r.pvals[2][3], ANOSIM_UNTESTED);
    EXPECT_TRUE(r.seqbonfsig[3][2]); // the untested pair comes first
    EXPECT_EQ(r.paircounts.size(), 2u);
}

TEST(Anosim, SequentialBonferroniRunsOverTheTestedPairs) {
    // Pairs in the order 2-1, 3-1, 3-2, 4-1, 4-2 tested, 4-3 not:
    // p.adjust(c(0.004, 0.03, 0.011, 0.2, 0.012), "holm") < 0.05 gives
    // TRUE FALSE TRUE FALSE TRUE.
    TarrayDD P(5, 5);
    const double p[] = {0.004, 0.03, 0.011, 0.2, 0.012, ANOSIM_UNTESTED};
    int k = 0;
    for (int a = 2; a <= 4; ++a)
        for (int b = 1; b < a; ++b) {
            P[a][b] = P[b][a] = p[k];
            ++k;
        }
    const std::vector<std::vector<bool>> s = seqbonferroni(P, 4);
    EXPECT_TRUE(s[2][1]);
    EXPECT_FALSE(s[3][1]);
    EXPECT_TRUE(s[3][2]);
    EXPECT_FALSE(s[4][1]);
    EXPECT_TRUE(s[4][2]);
    EXPECT_TRUE(s[4][3]);
}

TEST(Anosim, TheDistancesOfAllRowsFailing) {
    Tdialogrecorder rec;
    Tmyarray a = referencedata();
    a.numcolumns = 3; // not square: the user-supplied matrix is refused
    Tanosimresult r;
    EXPECT_FALSE(anosimstatistic(a, options("User-supplied distance", 9), r));
    EXPECT_EQ(r.status, Tanosimstatus::distancefailed);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"User-supplied matrix must be square"});
}

} // namespace
