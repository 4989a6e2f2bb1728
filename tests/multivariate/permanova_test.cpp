// One- and two-way PERMANOVA against vegan's adonis2: the sums of squares and
// F of the whole test, with repeated measures and of the pairs, p against
// exact permutation p values, the same counts on one and four threads, the
// refusals, and the edge cases of the statistic. Values from
// tests/multivariate/gen_permanova_reference.R.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "multivariate/permanova.h"
#include "shared/permutationtest.h"
#include "numlib/distanceindex.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "groupselection.h"
#include "support/near.h"

namespace {

// 15 rows, 3 columns: groups 1..3 of 5 rows, the same 5 subjects in each
// (set.seed(55) in the script).
const double kdata[45] = {0.4, 1.1, 4.7, 2.4, 10.1, 3.9, 1.4, 4.2, 1.9, 1.6, 2.7, 1.4, 0.6, 3.6, 1,
                          6.3, 1.9, 2.2, 4.2, 10.2, 4.8, 3.3, 6.1, 3.4, 5.4, 7.7, 6,   3.9, 5.5, 5.2,
                          1.4, 4.4, 5,   2,   2.4,  3.6, 3.8, 6.6, 0.2, 2.2, 1.6, 6.1, 0.2, 2.9, 4.4};

// Takes the first upto rows, at most the 15 that kdata holds. Row i begins at kdata[i * 3], and i
// / 5 + 1 puts rows 0 to 4 in group 1, 5 to 9 in group 2 and so on. The number of groups is
// rounded up: 15 rows give 19 / 5 = 3, 10 rows give 14 / 5 = 2.
Tmyarray referencedata(int upto = 15) {
    std::vector<std::vector<double>> rows;
    std::vector<int> groups;
    for (int i = 0; i < upto; ++i) {
        rows.push_back({kdata[i * 3], kdata[i * 3 + 1], kdata[i * 3 + 2]});
        groups.push_back(i / 5 + 1);
    }
    return selection(rows, groups, (upto + 4) / 5);
}

// Leaves the thread count and the chooser at their defaults; the tests that depend on them set
// them afterwards.
Tpermanovaoptions options(const char *index, int P, bool repeated = false) {
    Tpermanovaoptions o;
    o.index = entry(index);
    o.permutations = P;
    o.repeated = repeated;
    return o;
}

::testing::AssertionResult within4se(double p, double exact, int P) {
    // Only the sampling error of p is allowed for, as the reference counts as exact. For an exact
    // p of 0.0625 and 9999 permutations the allowance is 4 * sqrt(0.0625 * 0.9375 / 9999) =
    // 0.0097. A reference of exactly 0 or 1 would leave no allowance at all.
    return near(p, exact, 0, 4 * std::sqrt(exact * (1 - exact) / P));
}

// The records of kcases are filled by position, so the order of the fields here must match the
// order of the numbers there, and the pair arrays must follow the order of kpairs.
struct Tonewaycase {
    const char *index;
    double sst, ssw, F, p;   // adonis2(d ~ g); p of 200000 random relabellings in R
    double Frm, ssrm, prm;   // adonis2(d ~ subject + g, blocks = subject): F of g, residual SS; exact p
    double pairF[3], pairp[3], pairFrm[3], pairprm[3]; // pairs 2-1, 3-1, 3-2: adonis2 F, exact p
};

// The references fit together: for Euclidean, F is (213.8 - 154.86) / 2 over 154.86 / 12, or
// 2.2836. The exact p of a pair is a multiple of 1/252, the ways to split 10 rows into 5 and 5, as
// in 22/252 = 0.0873. With repeated measures it is a multiple of 1/32, since each of the five
// subjects either swaps its two labels or not, as in 2/32 = 0.0625.
const Tonewaycase kcases[] = {
    {"Euclidean", 213.79999999999998, 154.86000000000001, 2.2836110034870196, 0.073724999999999999,
     2.5491241980826063, 92.486666666666679, 0.068672839506172839,
     {3.1941764852454355, 0.51173306307008692, 3.1228307224591481},
     {0.087301587301587297, 0.69047619047619047, 0.055555555555555552},
     {6.1634727659866764, 0.4832155477031807, 2.6759533974962002},
     {0.0625, 0.75, 0.25}},
    {"Bray-Curtis", 1.0380172372274974, 0.81924426876825207, 1.6022544933137537, 0.19350999999999999,
     1.7518035059897419, 0.49953768835653045, 0.18287037037037038,
     {3.4437927983338246, 0.31040084561844183, 1.420556901294062},
     {0.03968253968253968, 0.76190476190476186, 0.26190476190476192},
     {3.9157232482382556, 0.3715154836570867, 1.3230642904754575},
     {0.0625, 0.6875, 0.25}},
};
// Names the larger group first and fixes which element of the pair arrays belongs to which pair.
// The numbers index the pair tables, which count groups from 1.
const int kpairs[3][2] = {{2, 1}, {3, 1}, {3, 2}};

TEST(Permanova, OneWayMatchesAdonis2) {
    for (const Tonewaycase &c : kcases) {
        SCOPED_TRACE(c.index);
        // Seeded anew for each index, so that a case draws the same permutations whatever ran
        // before it and the Monte Carlo checks give the same outcome on every run.
        setrandomseed(-3);
        const Tpermanovaresult r = permanovacompute(referencedata(), options(c.index, 9999), {});
        ASSERT_EQ(r.status, Tpermanovastatus::ok);
        EXPECT_TRUE(near(r.sst, c.sst, 1e-12, 0));
        EXPECT_TRUE(near(r.ssw, c.ssw, 1e-12, 0));
        EXPECT_TRUE(near(r.F, c.F, 1e-12, 0));
        EXPECT_TRUE(within4se(r.p, c.p, 9999));
        // The observed arrangement counts as one of the permutations, so p is never 0. A count of
        // 736 out of 9999, for example, gives 737 / 10000 = 0.0737.
        EXPECT_DOUBLE_EQ(r.p, (r.count + 1.0) / 10000.0);
        for (int k = 0; k < 3; ++k) {
            const int a = kpairs[k][0], b = kpairs[k][1];
            EXPECT_TRUE(near(r.pairs.stat[a][b], c.pairF[k], 1e-12, 0)) << a << "-" << b;
            // Both halves of the table are filled, and with the same number, so a reader may ask
            // for a pair in either order.
            EXPECT_EQ(r.pairs.stat[b][a], r.pairs.stat[a][b]);
            EXPECT_TRUE(within4se(r.pairs.pvals[a][b], c.pairp[k], 9999)) << a << "-" << b;
            // Three pairs, so the factor is 3, with a ceiling of 1: a p of 0.0873 becomes 0.262,
            // while 0.690 would become 2.07 and is cut to 1.
            EXPECT_DOUBLE_EQ(r.pairs.bonfvals[a][b], std::min(1.0, 3 * r.pairs.pvals[a][b]));
        }
    }
}

TEST(Permanova, RepeatedMeasuresMatchAdonis2WithSubjectBlocks) {
    for (const Tonewaycase &c : kcases) {
        SCOPED_TRACE(c.index);
        setrandomseed(-3);
        const Tpermanovaresult r = permanovacompute(referencedata(), options(c.index, 9999, true), {});
        ASSERT_EQ(r.status, Tpermanovastatus::ok);
        // The number of subjects, that is the rows of each group: 15 rows in three groups.
        EXPECT_EQ(r.n, 5);
        EXPECT_TRUE(near(r.F, c.Frm, 1e-12, 0));
        // The error sum is what remains of the within-group sum once the subjects are taken out,
        // for Euclidean 92.487 of 154.86. F then has (3 - 1) * (5 - 1) = 8 error degrees of
        // freedom instead of 12.
        EXPECT_TRUE(near(r.sse, c.ssrm, 1e-12, 0));
        EXPECT_TRUE(within4se(r.p, c.prm, 9999));
        for (int k = 0; k < 3; ++k) {
            const int a = kpairs[k][0], b = kpairs[k][1];
            EXPECT_TRUE(near(r.pairs.stat[a][b], c.pairFrm[k], 1e-12, 0)) << a << "-" << b;
            EXPECT_TRUE(within4se(r.pairs.pvals[a][b], c.pairprm[k], 9999)) << a << "-" << b;
        }
    }
}

// Compares the pair table with runs of the whole test, first where the pair is all there is, then
// where a third group lies between the two.
TEST(Permanova, APairsFIsTheWholeTestOnItsRows) {
    setrandomseed(-3);
    // Ten rows are groups 1 and 2 only, so the pair 2-1 covers the whole selection and its F must
    // be the same number, not just a close one. With a single pair the Bonferroni factor is 1 and
    // the sequential test compares p with the full 0.05.
    const Tpermanovaresult r = permanovacompute(referencedata(10), options("Gower", 999), {});
    ASSERT_EQ(r.status, Tpermanovastatus::ok);
    EXPECT_EQ(r.pairs.stat[2][1], r.F);
    EXPECT_EQ(r.pairs.bonfvals[2][1], r.pairs.pvals[2][1]);
    EXPECT_EQ(r.pairs.seqbonfsig[2][1], r.pairs.pvals[2][1] < 0.05);
    // Groups 3 and 1 alone (the rows in group order): Gower scales by the
    // pair's rows, so the pair's F is that of the selection of its rows.
    std::vector<std::vector<double>> rows;
    std::vector<int> groups;
    // Rows 0 to 4 are group 1 and 10 to 14 are group 3. The latter is renumbered to 2, because the
    // groups of a selection of two count 1 and 2.
    for (int i : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14}) {
        rows.push_back({kdata[i * 3], kdata[i * 3 + 1], kdata[i * 3 + 2]});
        groups.push_back(i < 5 ? 1 : 2);
    }
    // No permutations in these two runs, as only F is compared. If the pair used distances taken
    // from all 15 rows, the ranges Gower divides by would include group 2 and the two F values
    // could differ.
    const Tpermanovaresult two = permanovacompute(selection(rows, groups, 2), options("Gower", 0), {});
    const Tpermanovaresult all = permanovacompute(referencedata(), options("Gower", 0), {});
    EXPECT_TRUE(near(all.pairs.stat[3][1], two.F, 1e-13, 0));
}

// Splitting the permutations over threads must not change which ones are drawn. The counts are
// compared rather than p, as they are whole numbers and leave no room for rounding.
TEST(Permanova, OneAndFourThreadsGiveIdenticalCounts) {
    for (bool repeated : {false, true}) {
        Tpermanovaoptions o = options("Bray-Curtis", 3000, repeated);
        o.threads = 1;
        setrandomseed(-5);
        const Tpermanovaresult one = permanovacompute(referencedata(), o, {});
        o.threads = 4;
        // Without setting the seed again the second run would go on where the first left off in
        // the random sequence, and the counts would differ for that reason alone.
        setrandomseed(-5);
        const Tpermanovaresult four = permanovacompute(referencedata(), o, {});
        EXPECT_EQ(one.count, four.count);
        EXPECT_EQ(one.paircounts, four.paircounts);
        // Makes sure the equality above was not between two empty lists: three groups have three
        // pairs.
        EXPECT_EQ(one.paircounts.size(), 3u);
    }
}

// With nothing drawn p is (0 + 1) / (0 + 1) = 1, and the corrected value 3 * 1 is cut back to 1.
// No seed is needed, since no permutation is drawn.
TEST(Permanova, NoPermutationsGivePOneEverywhere) {
    const Tpermanovaresult r = permanovacompute(referencedata(), options("Euclidean", 0), {});
    EXPECT_EQ(r.p, 1.0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.pairs.pvals[kpairs[k][0]][kpairs[k][1]], 1.0);
        EXPECT_EQ(r.pairs.bonfvals[kpairs[k][0]][kpairs[k][1]], 1.0);
    }
}

TEST(Permanova, ZeroWithinAndErrorSums) {
    // Identical rows within each group: refused; a pair of such groups in a
    // test that passes gets p 1 and no F.
    const Tpermanovaresult same =
        permanovacompute(selection({{1, 2}, {1, 2}, {3, 1}, {3, 1}}, {1, 1, 2, 2}, 2), options("Euclidean", 9), {});
    EXPECT_EQ(same.status, Tpermanovastatus::zerowithin);
    // Group 3 has two different rows, so the whole test has a within-group sum above 0 and goes
    // through. The pair 2-1 still has none, and must be marked by a NaN statistic and p 1 without
    // spoiling the pair 3-1, which has group 3's spread.
    const Tpermanovaresult mixed = permanovacompute(
        selection({{1, 2}, {1, 2}, {3, 1}, {3, 1}, {0, 0}, {5, 5}}, {1, 1, 2, 2, 3, 3}, 3), options("Euclidean", 9), {});
    ASSERT_EQ(mixed.status, Tpermanovastatus::ok);
    EXPECT_EQ(mixed.pairs.pvals[2][1], 1.0);
    EXPECT_TRUE(std::isnan(mixed.pairs.stat[2][1]));
    EXPECT_FALSE(std::isnan(mixed.pairs.stat[3][1]));
    // Repeated measures where each group only shifts every subject alike:
    // SSE = 0.
    const Tpermanovaresult shifted = permanovacompute(
        selection({{0, 0}, {1, 3}, {5, 1}, {2, 2}, {3, 5}, {7, 3}}, {1, 1, 1, 2, 2, 2}, 2),
        options("Euclidean", 9, true), {});
    // Group 2 is group 1 with 2 added to both columns, for instance 1, 3 to 3, 5. The rows within
    // a group do differ, so the status must be the one for the error sum and not the one for the
    // within-group sum.
    EXPECT_EQ(shifted.status, Tpermanovastatus::zeroerror);
}

// Element 0 is not a row: the labels sit at 1 to 6, which is why the array has 7 elements and 6 is
// passed as the number of rows. An empty string means that the design is accepted.
TEST(Permanova, RepeatedMeasuresNeedBlocksOfEqualSize) {
    TarrayI g(7);
    const int blocks[] = {0, 1, 1, 2, 2, 3, 3};
    const int interleaved[] = {0, 1, 2, 3, 1, 2, 3};
    const int unequal[] = {0, 1, 1, 1, 2, 3, 3};
    for (int i = 0; i <= 6; ++i)
        g[i] = blocks[i];
    EXPECT_EQ(repeatedrefusal(g, 6, 3), "");
    for (int i = 0; i <= 6; ++i)
        g[i] = interleaved[i];
    // Each group has two rows here, so only the order can be the reason. The third array is the
    // reverse case, with its blocks in order and sizes of 3, 1 and 2.
    EXPECT_EQ(repeatedrefusal(g, 6, 3), "Repeated measures requires each group in one block of consecutive rows");
    for (int i = 0; i <= 6; ++i)
        g[i] = unequal[i];
    EXPECT_EQ(repeatedrefusal(g, 6, 3), "Repeated measures requires equal N in each group");
}

TEST(Permanova, RepeatedMeasuresShufflesKeepLabelsWithinTheirSubject) {
    // A stub source running over (0, 1) including its ends: after every
    // shuffle each subject's rows still hold the groups 1..3 (the whole
    // test) or the pair's two labels (a pair), one each.
    const int n = 5, k = 3;
    std::vector<double> u;
    // Of every seven values one is 0 and one just below 1, where a position worked out from a
    // deviate is most likely to fall outside its range. The others are fractional parts, such as
    // 0.236 for i = 2. With 4000 values for 200 rounds there are 20 for the two shuffles of each
    // round.
    for (int i = 0; i < 4000; ++i)
        u.push_back(i % 7 == 0 ? 0.0 : i % 7 == 1 ? 0.9999999 : std::fmod(i * 0.618034, 1.0));
    // Labels are stored group after group from index 1, so subject s of the group block g, counted
    // from 0, is at g * n + s: subject 2 of five is at 2, 7 and 12.
    TarrayI whole(n * k + 1), pair(2 * n + 1);
    for (int i = 1; i <= n * k; ++i)
        whole[i] = (i - 1) / n + 1;
    // The pair carries the labels 1 and 3 rather than 1 and 2, so a shuffle that wrote fixed
    // labels instead of moving the given ones would be noticed.
    for (int i = 1; i <= 2 * n; ++i)
        pair[i] = i <= n ? 1 : 3;
    // Receives a bare pointer without a length, so u must stay alive and unchanged in size while d
    // is in use.
    Tdeviates d(u.data());
    // The arrays are not reset between rounds; each shuffle starts from the last one's outcome, so
    // a label that once left its subject would remain visible in later rounds.
    for (int rep = 0; rep < 200; ++rep) {
        repeatedshuffle(whole, n, k, d);
        repeatedpairshuffle(pair, n, d);
        for (int s = 1; s <= n; ++s) {
            std::vector<int> seen;
            for (int g = 0; g < k; ++g)
                seen.push_back(whole[g * n + s]);
            // The order of the labels within a subject is what the shuffle may change, so they are
            // sorted before the comparison.
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(seen, (std::vector<int>{1, 2, 3})) << rep << " " << s;
            EXPECT_EQ(pair[s] + pair[n + s], 4) << rep << " " << s;
            // The sum of 4 alone would also be met by 2 and 2; together with this check it is a
            // strong sign that the two labels are still 1 and 3.
            EXPECT_NE(pair[s], pair[n + s]);
        }
    }
}

TEST(Permanova, MixedAsksOncePerComputation) {
    struct Tcounting : Tmixedchooser {
        int asked = 0;
        void choose(const Tmixedcounts &, Tmixedchoice &) override { ++asked; }
    } chooser;
    Tpermanovaoptions o = options("Mixed", 9);
    // The options hold only the address, so the chooser must outlive the computation; both are
    // locals of this test.
    o.chooser = &chooser;
    const Tpermanovaresult r = permanovacompute(referencedata(), o, {});
    ASSERT_EQ(r.status, Tpermanovastatus::ok);
    // The distances are needed for the whole test and for three pairs, and the choice made once
    // has to serve them all. Asking for each would give 4.
    EXPECT_EQ(chooser.asked, 1);
}

TEST(Permanova, SelectionsRefused) {
    Tmyarray one = referencedata();
    // The number of groups and the labels are changed together, because a count of 1 beside labels
    // up to 3 would be a selection that contradicts itself.
    one.numgroups1 = 1;
    for (int i = 1; i <= 15; ++i)
        one.group1nums[i] = 1;
    EXPECT_EQ(permanovarefusal(one), "At least two groups required");
    Tmyarray unknown = referencedata();
    // The largest int is how an unknown group value is marked in the label array, so it must be
    // recognised before it is used as a group number.
    unknown.group1nums[4] = 2147483647;
    EXPECT_EQ(permanovarefusal(unknown), "Group column can not contain unknown values");
    EXPECT_EQ(permanovarefusal(referencedata()), "");
}

// Two-way: 2 x 3 levels, 4 rows per cell, rows in random order
// (set.seed(7) in the script).
struct Ttworow {
    // Levels of the first and the second factor, both counted from 1; the first runs to 2 and the
    // second to 3.
    int a, b;
    double x, y;
};
const Ttworow ktwoway[24] = {
    {2, 3, 0.3, 5.7}, {1, 2, 2.2, 2.6}, {2, 3, 6, 2.7},   {1, 3, 9.7, 0.2}, {1, 2, 2.8, 0.8}, {1, 1, 1.2, 1.8},
    {2, 1, 3.8, 3.3}, {2, 2, 1.5, 7.9}, {1, 3, 2.6, 0.2}, {2, 1, 9.2, 5.4}, {2, 3, 6.4, 2.7}, {2, 3, 7.8, 8},
    {2, 1, 3.4, 0.9}, {2, 1, 8.1, 2},   {1, 1, 3.6, 0.6}, {1, 1, 6.9, 3.8}, {1, 3, 2, 1.8},   {1, 2, 0.4, 2.2},
    {2, 2, 4.2, 3.3}, {1, 1, 2.1, 2.3}, {2, 2, 7.2, 0.3}, {1, 3, 8.1, 1.3}, {2, 2, 3.3, 2.1}, {1, 2, 2.9, 2.9}};

// Fills the selection by hand, with at most the 24 rows of ktwoway. Rows and columns count from 1,
// hence the extra element in each array and the i - 1 when reading the table. Passing 23 drops the
// last row, level 1 by level 2, and leaves that cell with 3 rows.
Tmyarray twowaydata(int rows = 24) {
    Tmyarray a;
    a.numrows = rows;
    a.numcolumns = 2;
    a.arr.setlength(rows + 1, 3);
    a.group1nums.setlength(rows + 1);
    a.group2nums.setlength(rows + 1);
    for (int i = 1; i <= rows; ++i) {
        const Ttworow &t = ktwoway[i - 1];
        a.arr[i][1] = t.x;
        a.arr[i][2] = t.y;
        a.group1nums[i] = t.a;
        a.group2nums[i] = t.b;
    }
    a.datatypes = {"-", "-"};
    // This is the number of group columns; the two lines below hold the number of levels in each.
    a.numgroups = 2;
    a.numgroups1 = 2;
    a.numgroups2 = 3;
    return a;
}

struct Ttwowaycase {
    const char *index;
    double ss[5]; // adonis2(d ~ A * B, by = "terms"): A, B, A:B, residual, total
    double F[3];
    double p[3]; // vegan's p of 9999 permutations
};

TEST(Permanova, TwoWayMatchesAdonis2ByTerms) {
    const Ttwowaycase cases[] = {
        {"Euclidean",
         {35.222083333333352, 23.360833333333332, 22.214166666666678, 216.33249999999995, 297.1295833333333},
         {2.9306622906867918, 0.97187200258860806, 0.92416765858111993},
         {0.069599999999999995, 0.43390000000000001, 0.46179999999999999}},
        {"Bray-Curtis",
         {0.27868229381786969, 0.11082424509361494, 0.22587219511492923, 1.6519209664310701, 2.2672997004574835},
         {3.036635160312295, 0.60379293326449457, 1.2305974664310237},
         {0.0613, 0.66979999999999995, 0.32950000000000002}},
    };
    // 2 - 1, 3 - 1, their product 1 * 2, then 24 rows less 6 cells, and 24 - 1 for the total. The
    // first four add up to the last, as do the sums of squares.
    const int df[5] = {1, 2, 2, 18, 23};
    for (const Ttwowaycase &c : cases) {
        SCOPED_TRACE(c.index);
        Ttwowayoptions o;
        o.index = entry(c.index);
        setrandomseed(-9);
        const Ttwowayresult t = twowaypermanova(twowaydata(), o, {});
        ASSERT_EQ(t.status, Ttwowaystatus::ok);
        for (int k = 0; k < 5; ++k) {
            EXPECT_TRUE(near(t.ss[k], c.ss[k], 1e-12, 1e-13)) << k;
            EXPECT_EQ(t.df[k], df[k]) << k;
            // The total has no mean square to compare, so only the first four are checked; the
            // residual's is 216.33 / 18 = 12.018, the divisor of all three F values.
            if (k < 4) {
                EXPECT_TRUE(near(t.ms[k], c.ss[k] / df[k], 1e-12, 1e-13)) << k;
            }
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(near(t.F[k], c.F[k], 1e-12, 0)) << k;
            // Both p are Monte Carlo of 9999: 4 standard errors of their difference.
            EXPECT_NEAR(t.p[k], c.p[k], 4 * std::sqrt(2 * c.p[k] * (1 - c.p[k]) / 9999)) << k;
        }
    }
}

TEST(Permanova, TwoWayEdgeCases) {
    Ttwowayoptions o;
    o.permutations = 0;
    const Ttwowayresult none = twowaypermanova(twowaydata(), o, {});
    for (double p : none.p)
        EXPECT_EQ(p, 1.0);
    // Identical rows in every cell: the residual is 0, every F and p NaN.
    Tmyarray flat = twowaydata();
    // Each row becomes its own pair of level numbers, so the four rows of a cell are equal while
    // the cells still differ.
    for (int i = 1; i <= 24; ++i) {
        flat.arr[i][1] = flat.group1nums[i];
        flat.arr[i][2] = flat.group2nums[i];
    }
    // Permutations are asked for this time, so that the NaN p below results from the zero residual
    // and not from a run without permutations.
    o.permutations = 99;
    const Ttwowayresult zero = twowaypermanova(flat, o, {});
    // Exactly 0 and not merely small: a tiny remainder from rounding would yield a huge F instead
    // of NaN.
    EXPECT_EQ(zero.ss[3], 0.0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(std::isnan(zero.F[k]));
        EXPECT_TRUE(std::isnan(zero.p[k]));
    }
    // 1, 2, 2, 18, 23 in the 6 cells of 4 rows.
    EXPECT_EQ(twowayrefusal(twowaydata()), "");
}

// Each selection starts from the valid one and is changed in one respect, so the message tells
// which check caught it.
TEST(Permanova, TwoWayRefusals) {
    Tmyarray onecolumn = twowaydata();
    onecolumn.numgroups = 1;
    Tmyarray three = twowaydata();
    three.numgroups = 3;
    Tmyarray onelevel = twowaydata();
    // As with one group in the one-way test, the level count and the labels are changed together
    // to keep the selection consistent.
    onelevel.numgroups2 = 1;
    for (int i = 1; i <= 24; ++i)
        onelevel.group2nums[i] = 1;
    Tmyarray unknown = twowaydata();
    unknown.group2nums[5] = 2147483647;
    Tmyarray unbalanced = twowaydata(23); // the last cell a1 b2 holds 3 rows
    Tmyarray norep = twowaydata();
    // Only the row count shrinks; the arrays keep their full length, and the refusal must look no
    // further than numrows. The labels below give each of the 2 * 3 cells one row: 1-1, 1-2, 1-3,
    // 2-1, 2-2, 2-3.
    norep.numrows = 6;
    for (int i = 1; i <= 6; ++i) {
        norep.group1nums[i] = (i - 1) / 3 + 1;
        norep.group2nums[i] = (i - 1) % 3 + 1;
    }
    // Seven rows over six cells put two in cell 1-1 and one in each other. There are now more rows
    // than cells, so the answer must change from missing replication to an unbalanced design.
    Tmyarray oneextra = norep; // a b + 1 rows
    oneextra.numrows = 7;
    oneextra.group1nums[7] = 1;
    oneextra.group2nums[7] = 1;
    EXPECT_EQ(twowayrefusal(onecolumn), "Two group columns required");
    EXPECT_EQ(twowayrefusal(three), "Two group columns required");
    EXPECT_EQ(twowayrefusal(onelevel), "At least two levels required for each factor");
    EXPECT_EQ(twowayrefusal(unknown), "Group column can not contain unknown values");
    EXPECT_EQ(twowayrefusal(norep), "No replication, not supported");
    EXPECT_EQ(twowayrefusal(oneextra), "Unbalanced design, not supported");
    EXPECT_EQ(twowayrefusal(unbalanced), "Unbalanced design, not supported");
}

TEST(Permanova, TwoWayOneAndFourThreadsGiveIdenticalCounts) {
    Ttwowayoptions o;
    o.permutations = 2000;
    o.threads = 1;
    setrandomseed(-4);
    const Ttwowayresult one = twowaypermanova(twowaydata(), o, {});
    o.threads = 4;
    // The same seed as for one thread, so that any difference in the counts could only come from
    // the split. All three effects have their own count.
    setrandomseed(-4);
    const Ttwowayresult four = twowaypermanova(twowaydata(), o, {});
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(one.counts[k], four.counts[k]);
}

} // namespace

// The data times 2^k for k = +-600: distances and sums of squares of such
// values overflow or underflow unless the data are scaled by a power of two
// first; F, p and the counts must be those of the plain data (same seed).
namespace {
// Works on its by-value parameter and returns it. ldexp changes only the exponent, so no digit is
// lost as long as the result stays in the normal range, which holds for these data at 600 and
// -600.
Tmyarray timespower(Tmyarray a, int k) {
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = std::ldexp(a.arr[i][j], k);
    return a;
}
} // namespace

// The scaled values themselves still fit a double, but their squares, around 2^1200 or 2^-1200, do
// not: the largest double is just below 2^1024 and the smallest above 0 is 2^-1074. F is a ratio,
// so the common factor cancels.
TEST(Permanova, HugeAndTinyDataGiveThePlainFAndP) {
    for (const char *index : {"Euclidean", "Bray-Curtis", "Manhattan"}) {
        setrandomseed(-3);
        const Tpermanovaresult plain = permanovacompute(referencedata(), options(index, 999), {});
        ASSERT_EQ(plain.status, Tpermanovastatus::ok);
        Ttwowayoptions o;
        o.index = entry(index);
        o.permutations = 999;
        setrandomseed(-9);
        const Ttwowayresult plaintwo = twowaypermanova(twowaydata(), o, {});
        for (int k : {600, -600}) {
            SCOPED_TRACE(std::string(index) + " 2^" + std::to_string(k));
            setrandomseed(-3);
            const Tpermanovaresult r = permanovacompute(timespower(referencedata(), k), options(index, 999), {});
            ASSERT_EQ(r.status, Tpermanovastatus::ok);
            // Compared for equality and not within a tolerance: a power of two leaves the digits
            // of each value alone, so properly scaled data must give the very same F, and with the
            // same seed the same count.
            EXPECT_EQ(r.F, plain.F);
            EXPECT_EQ(r.count, plain.count);
            EXPECT_EQ(r.p, plain.p);
            for (const auto &ab : kpairs) {
                EXPECT_EQ(r.pairs.stat[ab[0]][ab[1]], plain.pairs.stat[ab[0]][ab[1]]);
                EXPECT_EQ(r.pairs.pvals[ab[0]][ab[1]], plain.pairs.pvals[ab[0]][ab[1]]);
            }
            // Each scaled run gets the seed of its plain counterpart, -3 for the one-way and -9
            // for the two-way test, because the runs in between have moved the random sequence on.
            setrandomseed(-9);
            const Ttwowayresult t = twowaypermanova(timespower(twowaydata(), k), o, {});
            ASSERT_EQ(t.status, Ttwowaystatus::ok);
            for (int f = 0; f < 3; ++f) {
                EXPECT_EQ(t.F[f], plaintwo.F[f]) << f;
                EXPECT_EQ(t.p[f], plaintwo.p[f]) << f;
            }
        }
    }
}
