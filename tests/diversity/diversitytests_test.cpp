// The diversity permutation test, the diversity t tests, SHE analysis and
// the diversity profiles against R (gen_diversitytests_reference.R: vegan
// 2.6-4, r2dtable, Hutcheson's formulas written out), with the small cases
// whose values follow by hand and stub sources for the random draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "diversity/diversitytests.h"
#include "platform/rtlrandom.h"

namespace {

#include "diversity/diversitytests_reference.inc"
#include "support/runclocks.h"

// Columns side by side as arr[1..rows][1..columns].
TarrayDD matrix(const std::vector<std::vector<double>> &cols) {
    const int rows = static_cast<int>(cols[0].size());
    TarrayDD a(rows + 1, static_cast<int>(cols.size()) + 1);
    for (std::size_t j = 0; j < cols.size(); ++j)
        for (int i = 1; i <= rows; ++i)
            a[i][static_cast<int>(j) + 1] = cols[j][static_cast<std::size_t>(i - 1)];
    return a;
}

TarrayE vector1(const std::vector<double> &x) {
    TarrayE v(static_cast<int>(x.size()) + 1);
    for (std::size_t i = 0; i < x.size(); ++i)
        v[static_cast<int>(i) + 1] = x[i];
    return v;
}

// ---- Permutation test ----

TEST(DiversityPermutation, ObservedIndicesByFormula) {
    const TarrayDD a = matrix({kPermA, kPermB});
    for (int c = 1; c <= 2; ++c) {
        const Tdivsample s = divsample(a, c, false);
        const std::vector<double> &ref = c == 1 ? kPermStatsA : kPermStatsB;
        const double got[] = {static_cast<double>(s.S), s.D, s.H, s.E, s.simpr, s.menhinick, s.margalef, s.J,
                              s.alpha, s.berger};
        for (int k = 0; k < 10; ++k)
            EXPECT_NEAR(got[k], ref[static_cast<std::size_t>(k)], k == 8 ? 1e-4 : 1e-12) << c << " " << k;
    }
    // Unbiased: H raised by (S - 1)/(2N).
    EXPECT_NEAR(divsample(a, 1, true).H, kPermStatsA[2] + 9.0 / (2 * 58), 1e-12);
}

// p = (k + 1)/10000 from the tables of a stub source: 2499 copies of the
// observed table, then tables whose two columns are alike (every difference
// 0). Indices whose observed difference is 0 count every table.
TEST(DiversityPermutation, PValuesFromAStubSource) {
    const TarrayDD a = matrix({{5, 3, 2}, {1, 2, 7}});
    int drawn = 0;
    const Tdivtabledraw stub = [&](const TarrayI &, const TarrayI &, TarrayII &t) {
        const bool observed = ++drawn <= 2499;
        const int cells[3][2] = {{5, 1}, {3, 2}, {2, 7}};
        const int alike[3][2] = {{3, 3}, {3, 3}, {4, 4}};
        for (int i = 1; i <= 3; ++i)
            for (int c = 1; c <= 2; ++c)
                t[i][c] = observed ? cells[i - 1][c - 1] : alike[i - 1][c - 1];
        return 0;
    };
    const Tdivperm r = divpermtest(a, 3, false, {}, stub);
    EXPECT_EQ(drawn, 9999);
    ASSERT_EQ(r.fault, 0);
    // Equal S and N: S, Menhinick, Margalef and Fisher's alpha never differ.
    for (int row : {prS, prmenhin, prmargalef, pralpha})
        EXPECT_DOUBLE_EQ(r.p[row], 1) << row;
    for (int row : {prD, prH, prE, prsimpr, prJ, prberger})
        EXPECT_DOUBLE_EQ(r.p[row], 0.25) << row;
    // The sizes are kept by every random table: no p for N.
    EXPECT_TRUE(std::isnan(r.p[prN]));
}

TEST(DiversityPermutation, EdgeCases) {
    setrandseed(81);
    // Identical columns: every difference 0, so p = 1 everywhere.
    const Tdivperm same = divpermtest(matrix({{4, 3, 1, 2}, {4, 3, 1, 2}}), 4, false, {});
    for (int row = 1; row <= ndivpermrows; ++row)
        if (row != prN) {
            EXPECT_EQ(same.p[row], 1) << row;
        }
    // Totals 20 and 35: N is not tested (never a p of 0 for a kept
    // quantity). A single taxon in sample 1: J empty.
    const Tdivperm one = divpermtest(matrix({{20, 0, 0}, {5, 10, 20}}), 3, false, {});
    EXPECT_TRUE(std::isnan(one.p[prN]));
    EXPECT_TRUE(std::isnan(one.p[prJ]));
    EXPECT_TRUE(std::isnan(one.s[0].J));
    EXPECT_FALSE(std::isnan(one.p[prH]));
    // Margalef empty when an N is below 2.
    const Tdivperm small = divpermtest(matrix({{1, 0, 0}, {5, 10, 20}}), 3, false, {});
    EXPECT_TRUE(std::isnan(small.p[prmargalef]));
    EXPECT_TRUE(std::isnan(small.s[0].margalef));
    // A sample without individuals: no test.
    const Tdivperm empty = divpermtest(matrix({{3, 2, 1}, {0, 0, MISSING}}), 3, false, {});
    EXPECT_EQ(empty.empty, 1);
    EXPECT_TRUE(std::isnan(empty.p[prS]));
    // Table totals: 30,000 accepted, 30,001 refused (fault 5); a single
    // taxon is fault 1.
    EXPECT_EQ(divpermtest(matrix({{15000, 5000}, {5000, 5000}}), 2, false, {}).fault, 0);
    EXPECT_EQ(divpermtest(matrix({{15000, 5001}, {5000, 5000}}), 2, false, {}).fault, 5);
    EXPECT_EQ(divpermtest(matrix({{15, 0}, {5, 0}}), 2, false, {}).fault, 1);
}

// Each p within 4 binomial standard errors (of the difference of two runs)
// of R's from r2dtable with the same statistics; progress asked by time
// (with a clock that moves at every reading, before every table).
TEST(DiversityPermutation, AgreesWithR2dtable) {
    setrandseed(1234);
    std::vector<int> seen;
    Trunhooks hooks;
    hooks.progress = [&](int percent) {
        seen.push_back(percent);
        return true;
    };
    hooks.clock = steppingclock();
    const Tdivperm r = divpermtest(matrix({kPermA, kPermB}), 12, false, hooks);
    ASSERT_EQ(r.fault, 0);
    ASSERT_EQ(seen.size(), 9999u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 99);
    const int rows[] = {prS, prD, prH, prE, prsimpr, prmenhin, prmargalef, prJ, pralpha, prberger};
    for (int k = 0; k < 10; ++k) {
        const double p = kPermP[static_cast<std::size_t>(k)];
        const double se = std::sqrt(2 * std::max(p, 1e-3) * (1 - p) / 9999);
        EXPECT_NEAR(r.p[rows[k]], p, 4 * se) << rows[k];
    }
}

// ---- t tests ----

TEST(DiversityTTest, AgreesWithHutchesonsFormulas) {
    const Tdivtsample a = divtsample(vector1(kPermA)), b = divtsample(vector1(kPermB));
    EXPECT_EQ(a.N, kHutA[0]);
    EXPECT_NEAR(a.H, kHutA[1], 1e-12);
    EXPECT_NEAR(a.varH, kHutA[2], 1e-14);
    EXPECT_NEAR(a.D, kHutA[3], 1e-14);
    EXPECT_NEAR(a.varD, kHutA[4], 1e-15);
    EXPECT_NEAR(b.varH, kHutB[2], 1e-14);
    EXPECT_NEAR(b.varD, kHutB[4], 1e-15);
    // Zeros count towards the values but not S.
    EXPECT_EQ(a.values, 12);
    EXPECT_EQ(a.S, 10);
    const Tdivt h = divttest(a.H, a.varH, a.N, b.H, b.varH, b.N);
    const Tdivt d = divttest(a.D, a.varD, a.N, b.D, b.varD, b.N);
    ASSERT_TRUE(h.ok && d.ok);
    EXPECT_NEAR(h.t, kTH[0], 1e-10);
    EXPECT_NEAR(h.df, kTH[1], 1e-8);
    EXPECT_NEAR(h.p, kTH[2], 1e-6);
    EXPECT_NEAR(d.t, kTD[0], 1e-10);
    EXPECT_NEAR(d.df, kTD[1], 1e-8);
    EXPECT_NEAR(d.p, kTD[2], 1e-6);

    // Three taxa of 10 in both: t 0, p 1, Var(H) = 2/(2 30^2).
    const Tdivtsample e = divtsample(vector1({10, 10, 10}));
    EXPECT_NEAR(e.H, std::log(3.0), 1e-15);
    EXPECT_NEAR(e.varH, 2.0 / (2 * 900), 1e-15);
    const Tdivt same = divttest(e.H, e.varH, e.N, e.H, e.varH, e.N);
    EXPECT_EQ(same.t, 0);
    EXPECT_NEAR(same.p, 1, 1e-12);
    // One taxon in both: no variance of H.
    const Tdivtsample one = divtsample(vector1({10, 0, 0}));
    EXPECT_FALSE(divttest(one.H, one.varH, one.N, one.H, one.varH, one.N).ok);
}

// ---- SHE ----

TEST(DiversitySHE, PooledSamples) {
    const Tshe r = shecompute(matrix({kPermA, kPermB, kSheC}), 12, 3);
    ASSERT_EQ(r.error, Tsheerror::none);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(r.nvec[i], kSheN[static_cast<std::size_t>(i - 1)]);
        EXPECT_NEAR(r.lnnvec[i], std::log(kSheN[static_cast<std::size_t>(i - 1)]), 1e-15);
        EXPECT_NEAR(r.hvec[i], kSheH[static_cast<std::size_t>(i - 1)], 1e-13);
        EXPECT_NEAR(r.lnsvec[i], std::log(kSheS[static_cast<std::size_t>(i - 1)]), 1e-15);
        EXPECT_NEAR(r.lnevec[i], r.hvec[i] - r.lnsvec[i], 1e-15);
    }
    // Two taxa, 4 and 0 in each sample: N 4 and 8, S 1, H 0.
    const Tshe two = shecompute(matrix({{4, 0}, {4, 0}}), 2, 2);
    EXPECT_EQ(two.nvec[1], 4);
    EXPECT_EQ(two.nvec[2], 8);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(two.hvec[i], 0);
        EXPECT_EQ(two.lnsvec[i], 0);
        EXPECT_EQ(two.lnevec[i], 0);
    }
    // A later sample of zeros repeats the row.
    const Tshe rep = shecompute(matrix({{3, 1}, {0, 0}}), 2, 2);
    EXPECT_EQ(rep.nvec[2], rep.nvec[1]);
    EXPECT_EQ(rep.hvec[2], rep.hvec[1]);
    // Fractional counts: N sums the truncated counts, p the exact ones.
    const Tshe frac = shecompute(matrix({{1.5, 2.5}, {1, 1}}), 2, 2);
    EXPECT_EQ(frac.nvec[1], 3);
    const double p1 = 1.5 / 3, p2 = 2.5 / 3;
    EXPECT_NEAR(frac.hvec[1], -(p1 * std::log(p1) + p2 * std::log(p2)), 1e-15);
    EXPECT_EQ(shecompute(matrix({{0, 0}, {1, 1}}), 2, 2).error, Tsheerror::zerocounts);
    EXPECT_EQ(shecompute(matrix({{1, 2}, {1, MISSING}}), 2, 2).error, Tsheerror::missing);
}

// ---- Profiles ----

TEST(DiversityProfiles, AgreeWithVeganRenyi) {
    const TarrayDD d = divprofiles(matrix({kPermA, kPermB, {2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0},
                                           {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
                                   12, 4);
    for (int l = 1; l <= divorders; ++l) {
        EXPECT_NEAR(d[l][1], kHillA[static_cast<std::size_t>(l - 1)], 1e-10 * kHillA[0]) << l;
        EXPECT_NEAR(d[l][2], kHillB[static_cast<std::size_t>(l - 1)], 1e-10 * kHillB[0]) << l;
        EXPECT_NEAR(d[l][3], 4, 1e-12) << l; // equal abundances: flat at S
        EXPECT_TRUE(std::isnan(d[l][4]));    // no individuals
        if (l > 1) {
            EXPECT_LE(d[l][1], d[l - 1][1] + 1e-12);
            EXPECT_LE(d[l][2], d[l - 1][2] + 1e-12);
        }
    }
    EXPECT_NEAR(d[1][1], 10, 1e-13); // order 0: the taxa present
    EXPECT_EQ(divorder(26), 1);
    EXPECT_NEAR(d[26][1], std::exp(kHutA[1]), 1e-12); // the Shannon form
}

// The bootstrap's draws: a draw at C_h goes to taxon h, one above C_m to the
// last taxon; K = trunc(T) draws per replicate.
TEST(DiversityProfiles, BootstrapDraws) {
    // Counts 2, 1, 3.5 (C = 2, 3, 6; T = 6.5, K = 6): a stub that always
    // draws 3 (r = C_2) gives every individual to taxon 2: one taxon with
    // p = 6/6.5, as the replicate divides by the untruncated T.
    const TarrayDD a = matrix({{2, 1, 3.5}});
    int draws = 0;
    Trunhooks hooks;
    hooks.randomindex = [&](int32_t range) {
        EXPECT_EQ(range, 6);
        ++draws;
        return 2; // r = 3
    };
    const Tdivprofileboot b = divprofileboot(a, 3, 1, hooks);
    EXPECT_EQ(draws, 2000 * 6);
    const double p = 6 / 6.5;
    EXPECT_NEAR(b.bootlo[1][1], 1, 1e-12);
    EXPECT_NEAR(b.boothi[26][1], std::exp(-p * std::log(p)), 1e-12);
    // Counts 2.9 and 3.9 (C = 2, 5; K = 6): r = 6, above C_m, goes to the
    // last taxon.
    hooks.randomindex = [](int32_t range) { return range - 1; };
    const Tdivprofileboot c = divprofileboot(matrix({{2.9, 3.9}}), 2, 1, hooks);
    const double q = 6 / 6.8;
    EXPECT_NEAR(c.bootlo[26][1], std::exp(-q * std::log(q)), 1e-12);
    // A seeded run repeats.
    setrandseed(7);
    const Tdivprofileboot s1 = divprofileboot(matrix({kPermA, kPermB}), 12, 2, {});
    setrandseed(7);
    const Tdivprofileboot s2 = divprofileboot(matrix({kPermA, kPermB}), 12, 2, {});
    for (int l = 1; l <= divorders; ++l)
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(s1.bootlo[l][j], s2.bootlo[l][j]);
            EXPECT_LE(s1.bootlo[l][j], s1.boothi[l][j]);
        }
}

} // namespace
