// The modern analog technique without its window: the eight measures (a
// hand-checked pair, vegan and the published formulas, missing cells), the
// checks of the layout, the default threshold, the analog rule against R
// and its own edge cases, and the cross-validation statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "multivariate/mat.h"
#include "support/stophooks.h"
#include "support/tables.h"

namespace {

#include "mat_reference.inc"

double dissim(Tmatmeasure m, const TarrayDD &a, int i, int j, int ntax) {
    TarrayDD d(a.length(), a.length());
    EXPECT_TRUE(matdissimilarity(m, d, a, a, a.length() - 1, a.length() - 1, ntax, 1));
    return d[i][j];
}

TEST(MatMeasures, HandCheckedPair) {
    const TarrayDD a = mat1({{0.5, 0.5, 0}, {0, 0.5, 0.5}});
    struct Case {
        Tmatmeasure m;
        double d;
    };
    const Case cases[] = {{Tmatmeasure::manhattan, 1},  {Tmatmeasure::sqrdeuclid, 0.5}, {Tmatmeasure::canberra, 2},
                          {Tmatmeasure::sqrdchi2, 1},   {Tmatmeasure::braycurtis, 0.5}, {Tmatmeasure::sqrdchord, 1},
                          {Tmatmeasure::sqrdcosine, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(matmeasurenames()[static_cast<std::size_t>(c.m)]);
        EXPECT_NEAR(dissim(c.m, a, 1, 2, 3), c.d, 1e-15);
        EXPECT_NEAR(dissim(c.m, a, 2, 1, 3), c.d, 1e-15);
        EXPECT_EQ(dissim(c.m, a, 1, 1, 3), 0.0);
    }
}

// Row proportions of the reference counts.
TarrayDD proportions(int from, int rows) {
    TarrayDD p(rows + 1, kNtax + 1);
    for (int i = 1; i <= rows; ++i) {
        double s = 0;
        for (int t = 0; t < kNtax; ++t)
            s += kCounts[from + i - 1][t];
        for (int t = 1; t <= kNtax; ++t)
            p[i][t] = kCounts[from + i - 1][t - 1] / s;
    }
    return p;
}

TEST(MatMeasures, AgreeWithVeganAndTheFormulas) {
    const TarrayDD all = proportions(0, kNmod + kNpal), modern = proportions(0, kNmod);
    for (int m = 0; m < 8; ++m) {
        SCOPED_TRACE(matmeasurenames()[static_cast<std::size_t>(m)]);
        TarrayDD d1(kNmod + kNpal + 1, kNmod + 1), dn(kNmod + kNpal + 1, kNmod + 1);
        ASSERT_TRUE(matdissimilarity(Tmatmeasure(m), d1, all, modern, kNmod + kNpal, kNmod, kNtax, 1));
        ASSERT_TRUE(matdissimilarity(Tmatmeasure(m), dn, all, modern, kNmod + kNpal, kNmod, kNtax, 4));
        EXPECT_EQ(d1, dn); // threads share the rows, not the sums
        for (int i = 1; i <= kNmod + kNpal; ++i)
            for (int j = 1; j <= kNmod; ++j)
                EXPECT_NEAR(d1[i][j], kMeasures[m][i - 1][j - 1], 1e-13) << i << "," << j;
    }
}

TEST(MatMeasures, MissingCellsScaleAndAPairWithoutTaxaFails) {
    // 10 taxa, the 4th missing in row 1: every measure but Bray-Curtis is the
    // sum over the 9 others times 10/9.
    std::vector<double> x{0.1, 0.05, 0.2, 0.15, 0.1, 0.05, 0.1, 0.05, 0.1, 0.1};
    std::vector<double> y{0.05, 0.1, 0.1, 0.1, 0.2, 0.05, 0.05, 0.15, 0.1, 0.1};
    TarrayDD full = mat1({x, y}), nine = full;
    full[1][4] = MISSING;
    std::vector<double> x9 = x, y9 = y;
    x9.erase(x9.begin() + 3);
    y9.erase(y9.begin() + 3);
    const TarrayDD reduced = mat1({x9, y9});
    for (int m = 0; m < 7; ++m) {
        if (Tmatmeasure(m) == Tmatmeasure::sqrdstdeuclid)
            continue; // its standard deviations differ with the column left out
        SCOPED_TRACE(matmeasurenames()[static_cast<std::size_t>(m)]);
        EXPECT_NEAR(dissim(Tmatmeasure(m), full, 1, 2, 10), dissim(Tmatmeasure(m), reduced, 1, 2, 9) * 10 / 9, 1e-15);
    }
    EXPECT_NEAR(dissim(Tmatmeasure::braycurtis, full, 1, 2, 10), dissim(Tmatmeasure::braycurtis, reduced, 1, 2, 9),
                1e-15);
    // No taxon known in both rows: a failure, not a division by zero.
    const TarrayDD apart = mat1({{0.5, MISSING}, {MISSING, 0.5}});
    for (int m = 0; m < 8; ++m) {
        TarrayDD d(3, 3);
        EXPECT_FALSE(matdissimilarity(Tmatmeasure(m), d, apart, apart, 2, 2, 2, 1)) << m;
        EXPECT_EQ(d[1][2], 0.0);
    }
    // A taxon that is the same in every row of arr2 adds nothing to the
    // standardised measure; one that is 0 in both rows adds nothing to
    // Canberra and chi2 but counts.
    const TarrayDD c = mat1({{0.2, 0.3, 0.5, 0}, {0.2, 0.6, 0.2, 0}});
    EXPECT_NEAR(dissim(Tmatmeasure::sqrdstdeuclid, c, 1, 2, 4),
                0.09 / std::sqrt(0.045) + 0.09 / std::sqrt(0.045), 1e-15);
    EXPECT_NEAR(dissim(Tmatmeasure::canberra, c, 1, 2, 4), 0.3 / 0.9 + 0.3 / 0.7, 1e-15);
}

// A sheet-like record: column 1 environmental, the rest taxa.
Tmyarray layout(const std::vector<std::vector<double>> &rows) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(rows[0].size());
    a.arr = mat1(rows);
    for (int i = 1; i <= a.numrows; ++i)
        a.rownames.push_back("s" + std::to_string(i));
    return a;
}

TEST(MatLayout, RefusalsLeaveTheSelectionAlone) {
    const double M = MISSING;
    struct Case {
        std::vector<std::vector<double>> rows;
        const char *message;
    };
    const Case cases[] = {
        {{{M, 1, 2}, {3, 1, 1}, {M, 2, 2}}, "No modern samples specified"},
        {{{1, 1, 2}, {3, 1, 1}, {4, 2, 2}}, "No downcore samples specified"},
        {{{1, 1, 2}, {3, 1, 1}, {M, 2, 2}, {4, 1, 1}}, "Modern and downcore samples must be in contiguous rows"},
        {{{1, 1, 2}, {M, 1, 1}, {M, 2, 2}}, "At least two modern samples required"},
        {{{1, 1, 2}, {3, 1, 1}, {M, 0, 0}}, "Row s3 has sum zero - please remove"},
        {{{1, 1, 2}, {3, M, 1}, {M, 2, 2}}, "Missing values not allowed (row s2)"},
        {{{1, 1, 2}, {3, 2, -1}, {M, 2, 2}}, "Negative values not allowed (row s2)"},
        {{{1}, {3}, {M}}, "Row s1 has sum zero - please remove"},
    };
    for (const Case &c : cases) {
        Tmyarray a = layout(c.rows);
        const TarrayDD before = a.arr;
        Tmatdata d;
        EXPECT_EQ(matsplit(a, d), c.message);
        EXPECT_EQ(a.arr, before);
    }
    Tmyarray a = layout({{1, 1, 3}, {3, 2, 2}, {M, 0, 5}, {M, 1, 4}});
    Tmatdata d;
    ASSERT_EQ(matsplit(a, d), "");
    EXPECT_EQ(d.nmod, 2);
    EXPECT_EQ(d.npal, 2);
    EXPECT_EQ(d.ntax, 2);
    EXPECT_EQ(d.env, vec1({1, 3}));
    EXPECT_EQ(d.modernarr[1][2], 0.75);
    EXPECT_EQ(d.palarr[2][1], 0.2);
    EXPECT_EQ(a.arr[3][3], 1.0);
}

TEST(MatThreshold, TheTenthOfThePairsFrom5Samples) {
    // Modern samples on a line (proportions p, 1 - p): Manhattan 2|p - q|.
    for (const int nmod : {4, 5, 20}) {
        Tmatdata d;
        d.ntax = 2;
        d.nmod = nmod;
        d.npal = 1;
        d.modernarr = TarrayDD(nmod + 1, 3);
        d.palarr = TarrayDD(2, 3);
        d.palarr[1][1] = d.palarr[1][2] = 0.5;
        d.env = TarrayE(nmod + 1);
        for (int i = 1; i <= nmod; ++i) {
            const double p = (i * i) / 1000.0; // distinct gaps
            d.modernarr[i][1] = p;
            d.modernarr[i][2] = 1 - p;
        }
        Tmatdistances out;
        ASSERT_TRUE(matnewdistance(d, Tmatmeasure::manhattan, out, 1));
        const int P = nmod * (nmod - 1) / 2;
        EXPECT_EQ(out.ndist, P);
        std::vector<double> all;
        for (int i = 2; i <= nmod; ++i)
            for (int j = 1; j < i; ++j)
                all.push_back(out.moddist[i][j]);
        std::sort(all.begin(), all.end());
        // 4 samples: 0; 5: the smallest; 20: the 19th smallest.
        const double want = nmod == 4 ? 0.0 : nmod == 5 ? all[0] : all[18];
        EXPECT_EQ(out.dist_threshold, want) << nmod;
        EXPECT_EQ(out.moddist_vec[1], all[0]);
        EXPECT_EQ(out.moddist_vec[P], all.back());
    }
}

// Both matrices ask their hooks by time before every row, and the sort of
// the modern pairs between them: 20 modern and 5 downcore samples on one
// thread ask 26 times, the modern rows sharing 0..80 per cent, the sort at
// 80 and the downcore rows 80..100, and give the matrices they give without
// hooks. Told to stop at the k-th question, in the first matrix, the sort
// or the second, the run ends there: stopped set, no question after. The
// reconstruction asks before every target and stops likewise.
TEST(MatThreshold, DistancesStopAtTheRowTheyAreToldTo) {
    Tmatdata d;
    d.ntax = 3;
    d.nmod = 20;
    d.npal = 5;
    d.modernarr = TarrayDD(21, 4);
    d.palarr = TarrayDD(6, 4);
    d.env = TarrayE(21);
    for (int i = 1; i <= 25; ++i) {
        TarrayDD &a = i <= 20 ? d.modernarr : d.palarr;
        const int r = i <= 20 ? i : i - 20;
        a[r][1] = 0.1 + 0.01 * i;
        a[r][2] = 0.3 + 0.02 * (i % 7);
        a[r][3] = 1 - a[r][1] - a[r][2];
    }
    Tmatdistances plain, out;
    ASSERT_TRUE(matnewdistance(d, Tmatmeasure::sqrdchord, plain, 1));
    Tstopat never;
    ASSERT_TRUE(matnewdistance(d, Tmatmeasure::sqrdchord, out, 1, never.hooks));
    EXPECT_FALSE(out.stopped);
    ASSERT_EQ(never.asked(), 26);
    EXPECT_TRUE(never.orderly());
    EXPECT_EQ(never.percents[0], 0);
    EXPECT_EQ(never.percents[19], 76);
    EXPECT_EQ(never.percents[20], 80);
    EXPECT_EQ(never.percents[21], 80);
    EXPECT_EQ(never.percents[25], 96);
    EXPECT_EQ(out.dist_threshold, plain.dist_threshold);
    EXPECT_EQ(out.moddist_vec, plain.moddist_vec);
    EXPECT_EQ(out.crossdist[5][20], plain.crossdist[5][20]);
    // The matrices are set out unzeroed: every cell is written, the unused
    // row 0 and column 0 with 0.
    EXPECT_EQ(out.moddist, plain.moddist);
    EXPECT_EQ(out.crossdist, plain.crossdist);
    for (const TarrayDD *m : {&out.moddist, &out.crossdist}) {
        for (int j = 0; j < m->rowlength(); ++j)
            EXPECT_EQ((*m)[0][j], 0.0) << j;
        for (int i = 0; i < m->length(); ++i)
            EXPECT_EQ((*m)[i][0], 0.0) << i;
    }
    EXPECT_EQ(out.moddist[7][7], 0.0);
    EXPECT_EQ(out.moddist[3][9], out.moddist[9][3]);
    for (int k = 1; k <= 26; ++k) {
        SCOPED_TRACE(k);
        Tstopat stop(k);
        Tmatdistances s;
        EXPECT_TRUE(matnewdistance(d, Tmatmeasure::sqrdchord, s, 1, stop.hooks));
        EXPECT_TRUE(s.stopped);
        EXPECT_EQ(stop.asked(), k);
    }
    for (int i = 1; i <= 20; ++i)
        d.env[i] = i;
    Tmatoptions o;
    o.dist_threshold = 1e9;
    TarrayE recon(21), again(21);
    ASSERT_TRUE(matrecon(plain.moddist, d.env, recon, 20, 20, true, o, 1));
    Tstopat all;
    ASSERT_TRUE(matrecon(plain.moddist, d.env, again, 20, 20, true, o, 1, all.hooks));
    EXPECT_EQ(all.asked(), 20);
    EXPECT_EQ(again, recon);
    for (int k : {1, 20}) {
        SCOPED_TRACE(k);
        Tstopat stop(k);
        EXPECT_FALSE(matrecon(plain.moddist, d.env, again, 20, 20, true, o, 1, stop.hooks));
        EXPECT_EQ(stop.asked(), k);
    }
}

TEST(MatRecon, AgreesWithTheAnalogRuleInR) {
    Tmyarray a;
    {
        std::vector<std::vector<double>> rows;
        for (int i = 0; i < kNmod + kNpal; ++i) {
            std::vector<double> r{i < kNmod ? kEnv[i] : MISSING};
            r.insert(r.end(), kCounts[i], kCounts[i] + kNtax);
            rows.push_back(r);
        }
        a = layout(rows);
    }
    Tmatdata data;
    ASSERT_EQ(matsplit(a, data), "");
    Tmatdistances dist;
    ASSERT_TRUE(matnewdistance(data, Tmatmeasure::sqrdchord, dist));
    for (const Treconcase &c : kRecon) {
        SCOPED_TRACE("weighting " + std::to_string(c.weighting) + " threshold " + std::to_string(c.threshold) +
                     (c.jump ? " jump" : ""));
        Tmatoptions o;
        o.nretain = 4;
        o.weighting = Tmatweighting(c.weighting);
        o.dist_threshold = c.threshold;
        o.jump = c.jump;
        o.jump_threshold = c.level;
        TarrayE cv(kNmod + 1), pal(kNpal + 1), cv1(kNmod + 1);
        matrecon(dist.moddist, data.env, cv, kNmod, kNmod, true, o);
        matrecon(dist.moddist, data.env, cv1, kNmod, kNmod, true, o, 1);
        EXPECT_EQ(cv, cv1);
        matrecon(dist.crossdist, data.env, pal, kNmod, kNpal, false, o);
        for (int i = 1; i <= kNmod; ++i)
            EXPECT_NEAR(cv[i], c.cv[i - 1], 1e-12) << i;
        for (int p = 1; p <= kNpal; ++p)
            EXPECT_NEAR(pal[p], c.pal[p - 1], 1e-12) << p;
    }
}

TEST(MatRecon, JumpThresholdAndIdenticalSamples) {
    // One target at 0.10, 0.12, 0.20, 0.21, 0.5 from five modern samples.
    TarrayDD dist(2, 6);
    const double ds[] = {0.20, 0.10, 0.5, 0.21, 0.12};
    for (int m = 1; m <= 5; ++m)
        dist[1][m] = ds[m - 1];
    const TarrayE env = vec1({4, 1, 16, 8, 2}); // 1, 2, 4, 8 in order of nearness
    struct Case {
        Tmatweighting w;
        double threshold;
        bool jump;
        double level;
        double want;
    };
    const Case cases[] = {
        {Tmatweighting::equal, 1, true, 50, (1 + 2 + 4) / 3.0}, // jumps 20 %, 66.7 %: stops at the third
        {Tmatweighting::equal, 1, true, 0, 1.5},                // at most two
        {Tmatweighting::equal, 1, false, 0, 15 / 4.0},          // N = 4, all within
        {Tmatweighting::inverserank, 1, false, 0, (1 + 2 / 2.0 + 4 / 3.0 + 8 / 4.0) / (1 + 1 / 2.0 + 1 / 3.0 + 1 / 4.0)},
        {Tmatweighting::equal, 0.15, false, 0, 1.5},            // the threshold drops the far ones
        {Tmatweighting::inversedissimilarity, 0.05, false, 0, 1}, // nearest beyond the threshold
    };
    for (const Case &c : cases) {
        Tmatoptions o;
        o.nretain = 4;
        o.weighting = c.w;
        o.dist_threshold = c.threshold;
        o.jump = c.jump;
        o.jump_threshold = c.level;
        TarrayE out(2);
        matrecon(dist, env, out, 5, 1, false, o);
        EXPECT_NEAR(out[1], c.want, 1e-14) << static_cast<int>(c.w) << " " << c.threshold << " " << c.level;
    }
    // A target identical to modern sample 3: the inverse weightings give its
    // value, "Equal" the mean over the analogs within the threshold.
    dist[1][3] = 0;
    for (const Tmatweighting w : {Tmatweighting::equal, Tmatweighting::inversedissimilarity, Tmatweighting::inverserank}) {
        Tmatoptions o;
        o.nretain = 3;
        o.weighting = w;
        o.dist_threshold = 0.11;
        TarrayE out(2);
        matrecon(dist, env, out, 5, 1, false, o);
        EXPECT_EQ(out[1], w == Tmatweighting::equal ? (16 + 1) / 2.0 : 16.0);
    }
}

TEST(MatStatistics, RmsepDividesByTheCountAndR2IsTheSquaredCorrelation) {
    const TarrayE env = vec1({1, 2, 3, 4}), recon = vec1({1, 3, 3, 3});
    EXPECT_DOUBLE_EQ(matrmsep(env, recon, 4), std::sqrt(2.0 / 4));
    // cor(c(1,2,3,4), c(1,3,3,3))^2 in R: 0.6
    EXPECT_NEAR(matr2(env, recon, 4), 0.6, 1e-15);
}

} // namespace
