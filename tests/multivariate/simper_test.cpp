// SIMPER: per-taxon contributions to the average dissimilarity against
// vegan and against the definitions written out in R, the ranking and the
// cumulative share, the group means, and the selections refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "multivariate/simper.h"
#include "platform/dialogs.h"
#include "support/stophooks.h"

namespace {

// Hand-built sample tables go through simpercompute and simpercheck, and the numbers, the refusal
// messages and the behaviour on a stop are compared with fixed expectations. Most computing tests
// share one nine-sample table, run either for two chosen groups or pooled over the three. A
// Tdialogrecorder must exist before a call whose messages are examined, since it collects what the
// library would show. Result structs are often reused or filled with marker values beforehand, so
// that a test can tell a rewritten result from an untouched one.
const double NA = MISSING;

// Samples (rows) with their group labels; group numbers in order of first
// appearance, as the extraction numbers them.
Tmyarray samples(const std::vector<std::vector<double>> &rows, const std::vector<std::string> &groups) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    // The first row sets the width, so there must be at least one row, none shorter than the
    // first, and a label for each.
    a.numcolumns = static_cast<int>(rows[0].size());
    // One element more in each direction, because rows and columns are numbered from 1 here; index
    // 0 is left unused.
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    a.group1nums = TarrayI(a.numrows + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        a.rownames.push_back("s" + std::to_string(i));
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        const std::string &g = groups[static_cast<std::size_t>(i - 1)];
        int k = 0;
        // An unknown label takes the missing value as its number and adds no name, so it does not
        // count as a group.
        if (g == "?")
            k = static_cast<int>(MISSING);
        else {
            // While searching, k is a 0-based place in the names; the increment after it makes the
            // group number 1-based. In the fixture a, b and c become 1, 2 and 3.
            while (k < static_cast<int>(a.group1names.size()) && a.group1names[static_cast<std::size_t>(k)] != g)
                ++k;
            if (k == static_cast<int>(a.group1names.size()))
                a.group1names.push_back(g);
            ++k;
        }
        a.group1nums[i] = k;
    }
    for (int j = 1; j <= a.numcolumns; ++j)
        a.colnames.push_back("t" + std::to_string(j));
    a.numgroups = 1;
    // Distinct known labels only: a, ?, b, b gives 2, so that selection has enough groups and is
    // refused for the unknown one instead.
    a.numgroups1 = static_cast<int>(a.group1names.size());
    return a;
}

// tests/multivariate/gen_simper_reference.R: groups a (2 samples), b (3) and
// c (4, one of them empty).
Tmyarray fixture() {
    return samples({{5, 0, 3, 1}, {4, 1, 2, 0}, {0, 6, 1, 2}, {1, 5, 0, 3}, {2, 7, 1, 1}, {3, 3, 3, 3},
                    {0, 0, 0, 0}, {6, 1, 0, 4}, {2, 2, 8, 1}},
                   {"a", "a", "b", "b", "b", "c", "c", "c", "c"});
}

struct Tsimpercase {
    const char *source;
    Tsimperoptions options;
    std::vector<double> contribution; // by taxon t1..t4
};

// The options are the measure (0 Bray-Curtis, 1 Euclidean, 2 cosine, 3 chord), the pooling flag
// and the two groups. Pooled cases name group 1 twice, which must be accepted there. Euclidean
// contributions are mean squared differences: t1 between a (5, 4) and c (3, 0, 6, 2) sums to 64
// over 8 pairs, giving 8.
const Tsimpercase cases[] = {
    {"100 * simper(x, g, permutations = 0)$a_b$average", {0, false, 1, 2},
     {19.976851851851851, 30.949074074074073, 10.347222222222221, 8.9120370370370363}},
    {"a_c euclid", {1, false, 1, 3}, {8, 2.5, 11, 5}},
    {"a_c cosine", {2, false, 1, 3},
     {0.33463828776363364, 0.023770552751048113, 0.16940215937436792, 0.024646460277698668}},
    {"a_c chord", {3, false, 1, 3},
     {0.13030480393586452, 0.051231648624108402, 0.11073090630018785, 0.10281772080634252}},
    {"pooled bray", {0, true, 1, 1},
     {16.590862576274471, 22.917952089862844, 14.141952790408169, 9.7113687545609739}},
    {"pooled euclid", {1, true, 1, 1}, {9.384615384615385, 18.192307692307693, 11.307692307692308, 3.7307692307692308}},
    {"pooled cosine", {2, true, 1, 1},
     {0.15824776833927687, 0.12156396642906066, 0.078761096020417989, 0.056601011155817602}},
    {"pooled chord", {3, true, 1, 1},
     {0.23288274722415514, 0.30765069943066992, 0.17063689411190203, 0.07386659072874216}},
};

TEST(Simper, ContributionsMatchR) {
    const Tmyarray a = fixture();
    for (const Tsimpercase &c : cases) {
        Tdialogrecorder rec;
        Tsimperresult r;
        ASSERT_TRUE(simpercompute(a, c.options, r)) << c.source;
        ASSERT_EQ(r.rows.size(), 4u) << c.source;
        double delta = 0;
        for (double v : c.contribution)
            delta += v;
        // The tolerance is relative to the total, which is the plain sum of the taxa's
        // contributions.
        EXPECT_NEAR(r.delta, delta, 1e-13 * delta) << c.source;
        // Between-group pairs: a with b is 2 * 3 = 6, a with c is 2 * 4 = 8, and pooling adds b
        // with c, 3 * 4 = 12, for 26.
        EXPECT_EQ(r.pairs, c.options.pool ? 26 : (c.options.g2 == 2 ? 6 : 8)) << c.source;
        for (std::size_t k = 0; k < 4; ++k) {
            const Tsimperrow &row = r.rows[k];
            // Rows come ranked, not in column order, so the expected value is looked up by the
            // row's 1-based taxon. For a against b the first row is t2, contribution[1].
            const double want = c.contribution[static_cast<std::size_t>(row.taxon - 1)];
            // Relative above 1 and absolute below it, as cosine and chord contributions are small
            // fractions.
            EXPECT_NEAR(row.contribution, want, 1e-13 * std::max(1.0, want)) << c.source << " t" << row.taxon;
            EXPECT_NEAR(row.percent, want * 100 / delta, 1e-11) << c.source;
            if (k > 0) {
                EXPECT_GE(r.rows[k - 1].contribution, row.contribution) << c.source;
            }
        }
        EXPECT_NEAR(r.rows.back().cumulative, 100.0, 1e-12) << c.source;
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    }
}

// The group means: simper(...)$a_b$ava and $avb; colMeans per group pooled.
TEST(Simper, GroupMeansFollowTheGroupsCompared) {
    const Tmyarray a = fixture();
    Tsimperresult r;
    ASSERT_TRUE(simpercompute(a, {0, false, 1, 2}, r));
    EXPECT_EQ(r.groups, (std::vector<int>{1, 2}));
    const double ava[] = {4.5, 0.5, 2.5, 0.5}, avb[] = {1, 6, 0.66666666666666663, 2};
    for (const Tsimperrow &row : r.rows) {
        ASSERT_EQ(row.means.size(), 2u);
        EXPECT_DOUBLE_EQ(row.means[0], ava[row.taxon - 1]);
        EXPECT_DOUBLE_EQ(row.means[1], avb[row.taxon - 1]);
    }
    EXPECT_NEAR(r.delta, 70.18518518518519, 1e-12); // 100 * $a_b$overall

    // r still holds the two-group result, so the sizes checked next also show that a run replaces
    // the old groups and means.
    ASSERT_TRUE(simpercompute(a, {2, true, 1, 1}, r));
    EXPECT_EQ(r.groups, (std::vector<int>{1, 2, 3}));
    // The empty sample counts in the divisor: t1 in group c is (3 + 0 + 6 + 2) / 4 = 2.75.
    const double avc[] = {2.75, 1.5, 2.75, 2};
    for (const Tsimperrow &row : r.rows) {
        ASSERT_EQ(row.means.size(), 3u);
        EXPECT_DOUBLE_EQ(row.means[2], avc[row.taxon - 1]);
    }
}

// Bray-Curtis: a pair of two empty samples adds 0; an empty sample against a
// full one adds |x| * 100 / sum. Pairs: (0,0)-(0,0) twice, (0,0)-(1,1) twice.
TEST(Simper, EmptySamplesContributeNothing) {
    const Tmyarray a = samples({{0, 0}, {0, 0}, {0, 0}, {1, 1}}, {"a", "a", "b", "b"});
    Tsimperresult r;
    ASSERT_TRUE(simpercompute(a, {0, false, 1, 2}, r));
    // Each taxon gets 0, 0, 50 and 50 from the four pairs, and pairs adding nothing still count in
    // the mean: 100 / 4 = 25.
    EXPECT_EQ(r.rows[0].contribution, 25.0);
    EXPECT_EQ(r.rows[1].contribution, 25.0);
    EXPECT_EQ(r.delta, 50.0);
    // Cosine and Chord: every pair involves an empty sample.
    for (int measure : {2, 3}) {
        // r enters with the earlier delta of 50, so a zero here has been written by this run.
        ASSERT_TRUE(simpercompute(a, {measure, false, 1, 2}, r));
        EXPECT_EQ(r.delta, 0.0) << measure;
    }
}

struct Trefusedcase {
    const char *name;
    std::vector<std::vector<double>> rows;
    std::vector<std::string> groups;
    // Empty when the selection must be accepted; the check's return value is expected to agree.
    std::vector<std::string> errors;
};

TEST(Simper, SelectionsChecked) {
    const Trefusedcase cases[] = {
        {"two groups of 2 samples, 2 taxa", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {"a", "a", "b", "b"}, {}},
        {"3 samples", {{1, 2}, {3, 4}, {5, 6}}, {"a", "a", "b"}, {"Must have at least 4 rows and 2 columns"}},
        {"1 taxon", {{1}, {3}, {5}, {6}}, {"a", "a", "b", "b"}, {"Must have at least 4 rows and 2 columns"}},
        {"one group", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {"a", "a", "a", "a"}, {"Must have at least two groups"}},
        {"a \"?\" group", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {"a", "?", "b", "b"},
         {"Group column can not contain unknown values"}},
        {"a missing abundance", {{1, 2}, {3, 4}, {5, NA}, {7, 8}}, {"a", "a", "b", "b"},
         {"Missing values not allowed (row s3)"}},
    };
    for (const Trefusedcase &c : cases) {
        // A fresh recorder for each case keeps messages from carrying over to the next.
        Tdialogrecorder rec;
        EXPECT_EQ(simpercheck(samples(c.rows, c.groups)), c.errors.empty()) << c.name;
        EXPECT_EQ(rec.errors(), c.errors) << c.name;
    }
}

TEST(Simper, TheSameGroupTwiceIsRefused) {
    Tdialogrecorder rec;
    Tsimperresult r;
    // A marker value: a refusal must leave the caller's result as it was.
    r.delta = 7;
    EXPECT_FALSE(simpercompute(fixture(), {0, false, 2, 2}, r));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Please select two different groups"});
    EXPECT_EQ(r.delta, 7);
}

// The pair loop asks its hooks by time before every pair: the fixture's
// pooled run (26 between-group pairs) asks once per pair, the per cent of
// pairs done, and gives the table it gives without hooks. Told to stop at
// the k-th question it ends there: false, no message, the result untouched.
TEST(Simper, StopsAtThePairItIsToldTo) {
    Tdialogrecorder rec;
    const Tmyarray data = fixture();
    for (const bool pool : {false, true}) {
        SCOPED_TRACE(pool);
        Tsimperoptions o;
        o.pool = pool;
        Tsimperresult plain, r;
        ASSERT_TRUE(simpercompute(data, o, plain));
        Tstopat never;
        ASSERT_TRUE(simpercompute(data, o, r, never.hooks));
        // The default options compare a with b, hence 6 questions unpooled.
        EXPECT_EQ(never.asked(), pool ? 26 : 6);
        EXPECT_TRUE(never.orderly());
        // The first question comes before any pair is done.
        EXPECT_EQ(never.percents.front(), 0);
        EXPECT_EQ(r.delta, plain.delta);
        // The last question precedes the final pair, so even with 25 of 26 pairs done no partial
        // table may be handed over.
        for (int k : {1, 2, never.asked()}) {
            SCOPED_TRACE(k);
            Tstopat stop(k);
            Tsimperresult s;
            // No run can count -1 pairs, so finding it afterwards shows the result was not
            // written.
            s.pairs = -1;
            EXPECT_FALSE(simpercompute(data, o, s, stop.hooks));
            EXPECT_EQ(stop.asked(), k);
            EXPECT_EQ(s.pairs, -1);
            EXPECT_TRUE(s.rows.empty());
        }
    }
    EXPECT_TRUE(rec.errors().empty());
}

} // namespace
