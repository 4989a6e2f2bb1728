// Sequence statistics: composition, polymorphic sites and the averages of
// pairwise distances against ape, and the cases where a quantity has no
// value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "multivariate/genestat.h"
#include "platform/dialogs.h"

namespace {

// Sequences as letters: A 1, T or U 2, C 3, G 4; a gap "-" and an unknown
// base "N" missing, as the sheet reads them.
TarrayDD sequences(const std::vector<std::string> &s) {
    const int M = static_cast<int>(s.size()), N = static_cast<int>(s[0].size());
    TarrayDD x(M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j) {
            const char ch = s[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            x[i][j] = ch == 'A' ? 1 : ch == 'T' || ch == 'U' ? 2 : ch == 'C' ? 3 : ch == 'G' ? 4 : MISSING;
        }
    return x;
}

// The gap cells counted as the extraction counts them: the "-" only.
Tgenestatresult of(const std::vector<std::string> &s) {
    long long gaps = 0;
    for (const std::string &row : s)
        gaps += std::count(row.begin(), row.end(), '-');
    return genestatcompute(sequences(s), static_cast<int>(s.size()), static_cast<int>(s[0].size()), gaps);
}

// tests/multivariate/gen_genestat_reference.R: dist.dna(d, model = "raw" |
// "JC69" | "TS" | "TV", pairwise.deletion = TRUE), the last two divided by the
// sites known in both; composition counted in R, polymorphic sites by
// seg.sites with the gaps given as unknown bases "n", which it skips as the
// distances skip them (9, where counting a gap as a state gave 12).
TEST(Genestat, MatchesApe) {
    const Tgenestatresult r = of({"ACGTACGTAC-GTAA", "ACGAACG-AC-GTCA", "ATGTACGTGC-TTAA", "GCGTACCTAC-GAAA",
                                  "ACGCACGTAC-GTAG", "ACGT--GTAC-GTAA"});
    EXPECT_EQ(r.length, 15);
    EXPECT_EQ(r.polymorphic, 9);
    EXPECT_DOUBLE_EQ(r.gap, 1.5);
    EXPECT_DOUBLE_EQ(r.a, 4.5);
    EXPECT_DOUBLE_EQ(r.t, 2.6666666666666665);
    EXPECT_DOUBLE_EQ(r.c, 3.1666666666666665);
    EXPECT_DOUBLE_EQ(r.g, 3.1666666666666665);
    ASSERT_TRUE(r.comparable);
    ASSERT_TRUE(r.jukescantor);
    ASSERT_TRUE(r.ratio);
    EXPECT_NEAR(r.p, 0.24777444777444776, 1e-15);
    EXPECT_NEAR(r.jc, 0.32001133469693427, 1e-14);
    EXPECT_NEAR(r.jcmax, 0.6354733952904027, 1e-14);
    EXPECT_NEAR(r.P, 0.11971916971916971, 1e-15);
    EXPECT_NEAR(r.Q, 0.12805527805527805, 1e-15);
    EXPECT_NEAR(r.R, 0.93490226671867549, 1e-14);
}

struct Tgenecase {
    const char *name;
    std::vector<std::string> seqs;
    int polymorphic;
    bool comparable, jukescantor, ratio;
    double p, P, Q;
};

// The documented cases and those without a value.
TEST(Genestat, SmallCases) {
    // Polymorphic counts: seg.sites of each case, gaps as "n"
    // (gen_genestat_reference.R): 0, 4, 0, 1, 0, 0.
    const Tgenecase cases[] = {
        {"identical: R = 0/0", {"ACGT", "ACGT"}, 0, true, true, false, 0, 0, 0},
        {"p = 1: no Jukes-Cantor", {"AAAA", "GGGG"}, 4, true, false, false, 1, 1, 0},
        // A gap is no state: site 3 is not polymorphic, as for seg.sites.
        {"a gap: compared on 3 sites", {"ACGT", "AC-T"}, 0, true, true, false, 0, 0, 0},
        {"a site of gaps only is not polymorphic", {"AC-T", "AG-T"}, 1, true, true, true, 1.0 / 3, 0, 1.0 / 3},
        {"U is T", {"ACGU", "ACGT"}, 0, true, true, false, 0, 0, 0},
        {"no site known in both", {"A-", "-A", "AA"}, 0, false, false, false, 0, 0, 0},
    };
    for (const Tgenecase &c : cases) {
        const Tgenestatresult r = of(c.seqs);
        EXPECT_EQ(r.polymorphic, c.polymorphic) << c.name;
        EXPECT_EQ(r.comparable, c.comparable) << c.name;
        EXPECT_EQ(r.jukescantor, c.jukescantor) << c.name;
        EXPECT_EQ(r.ratio, c.ratio) << c.name;
        if (c.comparable) {
            EXPECT_DOUBLE_EQ(r.p, c.p) << c.name;
            EXPECT_DOUBLE_EQ(r.P, c.P) << c.name;
            EXPECT_DOUBLE_EQ(r.Q, c.Q) << c.name;
        }
        if (c.jukescantor && c.p == 0) {
            EXPECT_EQ(r.jc, 0.0) << c.name;
            EXPECT_EQ(r.jcmax, 0.0) << c.name;
        }
    }
    const Tgenestatresult same = of({"ACGT", "ACGT"});
    EXPECT_EQ(same.gap, 0.0);
    for (double v : {same.a, same.t, same.c, same.g})
        EXPECT_EQ(v, 1.0);
    EXPECT_EQ(of({"ACGU", "ACGT"}).t, 1.0);
}

// ape's woodmouse alignment, its unknown bases "n" read as missing cells:
// 56 polymorphic sites, as length(seg.sites(woodmouse)) (a missing base
// counted as a state gave 105).
#include "woodmouse.inc"

TEST(Genestat, WoodmousePolymorphicSitesAsSegSites) {
    const Tgenestatresult r = of(woodmouse);
    EXPECT_EQ(r.length, 965);
    EXPECT_EQ(r.polymorphic, 56);
}

// Codes other than 1..4 are compared by value: 7 against 9 and 6 against 1
// differ (not transitions), 5 against 5 does not; 2 against 3 is a
// transition. Five sites known in both: p 3/5, P 1/5, Q 2/5.
TEST(Genestat, OtherCodesCountAsTransversions) {
    TarrayDD x(3, 6);
    const double rows[2][5] = {{1, 5, 7, 2, 6}, {1, 5, 9, 3, 1}};
    for (int i = 1; i <= 2; ++i)
        for (int s = 1; s <= 5; ++s)
            x[i][s] = rows[i - 1][s - 1];
    const Tgenestatresult r = genestatcompute(x, 2, 5, 0);
    EXPECT_EQ(r.polymorphic, 3);
    EXPECT_DOUBLE_EQ(r.p, 0.6);
    EXPECT_DOUBLE_EQ(r.P, 0.2);
    EXPECT_DOUBLE_EQ(r.Q, 0.4);
    EXPECT_DOUBLE_EQ(r.a, 1.5); // three A in two sequences
    EXPECT_DOUBLE_EQ(r.t + r.c + r.g + r.gap, 1.0);
}

// Unknown bases are neither gaps nor bases: counted by hand, s1 has one
// gap, s2 one gap and one N, s3 two gaps and one N, so 4/3 gaps a sequence
// (2, when the N were gaps) and every site accounted for by the gaps and
// bases but the two N.
TEST(Genestat, UnknownBasesAreNoGaps) {
    const Tgenestatresult r = of({"ACGT-A", "AC-TNA", "ANG--G"});
    EXPECT_DOUBLE_EQ(r.gap, 4.0 / 3);
    EXPECT_DOUBLE_EQ(r.a, 5.0 / 3);
    EXPECT_DOUBLE_EQ(r.c, 2.0 / 3);
    EXPECT_DOUBLE_EQ(r.g, 1.0);
    EXPECT_DOUBLE_EQ(r.t, 2.0 / 3);
    EXPECT_DOUBLE_EQ(3 * (r.gap + r.a + r.c + r.g + r.t), 3 * 6 - 2);
}

// The hooks are asked by time before each sequence's pairs: with a clock
// that has always moved on by a second, a stop given at the third question
// ends the run before the third sequence's pairs, marked as stopped.
TEST(Genestat, TheHooksStopThePairs) {
    const std::vector<std::string> s = {"ACGTA", "ACGTT", "ACGAA", "TCGTA", "GCGTA"};
    Trunhooks hooks;
    double t = 0;
    hooks.clock = [&t] { return t += 1.0; };
    std::vector<int> asked;
    hooks.progress = [&asked](int percent) {
        asked.push_back(percent);
        return asked.size() < 3;
    };
    const Tgenestatresult r =
        genestatcompute(sequences(s), static_cast<int>(s.size()), static_cast<int>(s[0].size()), 0, hooks);
    EXPECT_TRUE(r.cancelled);
    // Before sequence 2 no pair is done, before 3 one of ten, before 4 three.
    EXPECT_EQ(asked, (std::vector<int>{0, 10, 30}));
    EXPECT_FALSE(genestatcompute(sequences(s), 5, 5, 0).cancelled);
}

TEST(Genestat, OneSequenceIsRefused) {
    Tdialogrecorder rec;
    Tmyarray a;
    a.numrows = 1;
    EXPECT_FALSE(genestatcheck(a));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least two rows required"});
}

} // namespace
