// Two-way ANOSIM, crossed and without replication, against an R script of
// the tests (tests/multivariate/gen_twowayanosim_reference.R: vegan's anosim
// statistic per level, rank() and Spearman's rho by its formula, p by
// sample()), the same counts on one and four threads, and the refusals and
// edge cases of both designs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "irissubset.h"
#include "multivariate/twowayanosim.h"
#include "permutationsupport.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// A, B, then three data columns (set.seed(132) in the script).
const Rows kcrossed = {{1, 1, 1.27, 0.04, 1.15},  {1, 1, 0.25, 1.65, -0.07}, {2, 1, 1.59, -0.34, 0.25},
                       {2, 1, 2.67, 0.17, 0.63},  {3, 1, 1.69, 1.29, 2.00},  {3, 1, 2.08, 1.06, -0.73},
                       {1, 2, -0.44, -0.09, -0.16}, {1, 2, -0.28, 0.37, -0.20}, {2, 2, 2.47, 1.35, -0.16},
                       {2, 2, 3.92, 1.51, 1.16},  {3, 2, 2.71, 1.95, 1.03},  {3, 2, 1.13, 0.68, -0.63},
                       {1, 3, 1.36, 2.90, 0.49},  {1, 3, 0.34, 2.51, 0.30},  {2, 3, 2.41, 1.46, 1.25},
                       {2, 3, 2.50, 0.53, -0.16}, {3, 3, 1.19, -0.40, 0.27}, {3, 3, 2.40, 0.37, 0.66}};
const Rows knorep = {{1, 1, 1.15, -0.34, -1.64}, {2, 1, 2.08, 0.11, -0.45},  {3, 1, 2.73, 1.29, 2.08},
                     {4, 1, 3.39, 1.23, 0.22},   {1, 2, 1.56, -0.34, -1.31}, {2, 2, 0.61, -0.02, -0.52},
                     {3, 2, 3.27, -0.42, -1.36}, {4, 2, 2.68, 0.27, -1.20},  {1, 3, 0.38, -0.14, 1.01},
                     {2, 3, 1.46, -0.55, 0.31},  {3, 3, 3.67, 1.40, -0.45},  {4, 3, 5.34, 1.31, -0.35},
                     {1, 4, 2.11, -1.10, -1.23}, {2, 4, 2.19, 1.22, 1.49},   {3, 4, 1.62, 1.00, 0.21},
                     {4, 4, 2.77, 1.41, -1.93}};


// Crossed: A the species, B rows 1-5, 6-10, 11-15 of each.
Rows iriscrossed() {
    Rows rows;
    for (int i = 0; i < 45; ++i)
        rows.push_back({double(i / 15 + 1), double(i % 15 / 5 + 1), kiris[i][0], kiris[i][1], kiris[i][2], kiris[i][3]});
    return rows;
}

// Without replication: A the first 8 rows of each species, B the species.
Rows irisnorep() {
    Rows rows;
    for (int b = 0; b < 3; ++b)
        for (int a = 0; a < 8; ++a) {
            const double *x = kiris[b * 15 + a];
            rows.push_back({double(a + 1), double(b + 1), x[0], x[1], x[2], x[3]});
        }
    return rows;
}

// Rows of A, B and data as a selection of two group columns.
Tmyarray design(const Rows &rows) {
    Rows data;
    std::vector<int> a, b;
    int na = 0, nb = 0;
    for (const auto &r : rows) {
        a.push_back(static_cast<int>(r[0]));
        b.push_back(static_cast<int>(r[1]));
        na = std::max(na, a.back());
        nb = std::max(nb, b.back());
        data.emplace_back(r.begin() + 2, r.end());
    }
    return selection(data, a, na, b, nb);
}

struct Tseeded : Tseededsource {
    Tseeded() : Tseededsource(132) {}
};

Ttwowayanosimoptions options(int P, int threads = 0) {
    Ttwowayanosimoptions o;
    o.permutations = P;
    o.threads = threads;
    return o;
}

// The whole test of a design, crossed (replicated) or without replication.
Ttwowayrun test(bool replicated, const Rows &rows, const Ttwowayanosimoptions &o, Trunhooks hooks) {
    const Tmyarray a = design(rows);
    EXPECT_EQ(replicated ? twowaycheck(a) : twowaynorepcheck(a), "");
    Ttwowayrun r = replicated ? twowayprepare(a, o) : twowaynorepprepare(a, o);
    if (r.status == Ttwowayanosimstatus::ok) {
        if (replicated)
            twowaypermute(r, o, hooks);
        else
            twowaynoreppermute(r, o, hooks);
    }
    return r;
}
Ttwowayrun crossed(const Rows &rows, const Ttwowayanosimoptions &o, Trunhooks hooks) { return test(true, rows, o, hooks); }
Ttwowayrun norep(const Rows &rows, const Ttwowayanosimoptions &o, Trunhooks hooks) { return test(false, rows, o, hooks); }

// Four standard errors of the difference of two estimates of p.
double tolerance(double p, int P) { return 4 * std::sqrt(2 * p * (1 - p) / P); }

} // namespace

TEST(TwowayAnosim, AgainstTheScript) {
    const int P = 9999;
    struct Case {
        bool replicated;
        double R[2], p[2];
    };
    for (const Case &c : {Case{true, {0.3518518518518518, 0.1111111111111111}, {0.0717, 0.3188}},
                          Case{false, {0.076190476190476197, -0.1714285714285714}, {0.3188, 0.8179}}}) {
        Tseeded s;
        const Ttwowayrun r = c.replicated ? crossed(kcrossed, options(P), s.hooks()) : norep(knorep, options(P), s.hooks());
        ASSERT_EQ(r.status, Ttwowayanosimstatus::ok);
        for (int f = 0; f < 2; ++f) {
            EXPECT_NEAR(r.factor[f].R, c.R[f], 1e-12) << c.replicated << f;
            EXPECT_NEAR(r.factor[f].p, c.p[f], tolerance(c.p[f], P)) << c.replicated << f;
            EXPECT_EQ(r.factor[f].p, (r.factor[f].count + 1.0) / (P + 1.0));
        }
    }
}

TEST(TwowayAnosim, DistancesEqualToTwelveDigitsAreTied) {
    // gen_twowayanosim_reference.R, "ties of derived values": the R of each
    // design with every block's distances as signif(dist(x), 12) (rank() of
    // the raw distances gives 0.040148148148148224 and -0.076628352490421478).
    // Crossed, B inside the species: mean of anosim(...)$statistic;
    // without replication, A across the species: mean Spearman rho.
    {
        Tseeded s;
        const Ttwowayrun r = crossed(iriscrossed(), options(0), s.hooks());
        ASSERT_EQ(r.status, Ttwowayanosimstatus::ok);
        EXPECT_NEAR(r.factor[0].R, 0.88711111111111096, 1e-12);
        EXPECT_NEAR(r.factor[1].R, 0.039703703703703734, 1e-12);
    }
    {
        Tseeded s;
        const Ttwowayrun r = norep(irisnorep(), options(0), s.hooks());
        ASSERT_EQ(r.status, Ttwowayanosimstatus::ok);
        EXPECT_NEAR(r.factor[0].R, -0.075305601167670155, 1e-12);
        EXPECT_NEAR(r.factor[1].R, 0.7321428571428571, 1e-12);
    }
}

TEST(TwowayAnosim, HugeAndTinyDataGiveThePlainRAndP) {
    // Both designs' data times 2^600 and 2^-600: R and p must be those of the
    // plain data (same seed), the distances formed on data scaled by a power
    // of two.
    for (bool replicated : {true, false}) {
        const Rows &plainrows = replicated ? kcrossed : knorep;
        Tseeded s0;
        const Ttwowayrun plain = replicated ? crossed(plainrows, options(999), s0.hooks())
                                            : norep(plainrows, options(999), s0.hooks());
        ASSERT_EQ(plain.status, Ttwowayanosimstatus::ok);
        for (int k : {600, -600}) {
            Rows rows = plainrows;
            for (auto &r : rows)
                for (std::size_t j = 2; j < r.size(); ++j)
                    r[j] = std::ldexp(r[j], k);
            Tseeded s;
            const Ttwowayrun r = replicated ? crossed(rows, options(999), s.hooks()) : norep(rows, options(999), s.hooks());
            ASSERT_EQ(r.status, Ttwowayanosimstatus::ok);
            for (int f = 0; f < 2; ++f) {
                EXPECT_EQ(r.factor[f].R, plain.factor[f].R) << replicated << " 2^" << k << " factor " << f;
                EXPECT_EQ(r.factor[f].p, plain.factor[f].p) << replicated << " 2^" << k << " factor " << f;
            }
        }
    }
}

TEST(TwowayAnosim, ParallelCountsEqualSerialAndSeedsRepeat) {
    for (bool replicated : {true, false}) {
        Ttwowayrun runs[3];
        const int threads[3] = {1, 4, 4};
        for (int k = 0; k < 3; ++k) {
            Tseeded s;
            runs[k] = replicated ? crossed(kcrossed, options(2999, threads[k]), s.hooks())
                                 : norep(knorep, options(2999, threads[k]), s.hooks());
        }
        for (int f = 0; f < 2; ++f) {
            EXPECT_EQ(runs[0].factor[f].count, runs[1].factor[f].count) << replicated;
            EXPECT_EQ(runs[1].factor[f].count, runs[2].factor[f].count) << replicated;
        }
    }
}

TEST(TwowayAnosim, CrossedEdgeCases) {
    // P = 0.
    {
        Tseeded s;
        const Ttwowayrun r = crossed(kcrossed, options(0), s.hooks());
        EXPECT_EQ(r.factor[0].p, 1.0);
        EXPECT_EQ(r.factor[1].p, 1.0);
    }
    // Level B = 3 replaced by a copy of level 1: R_A is that level's R
    // (vegan: -0.055555555555555594) with level 2's.
    {
        Rows twice(kcrossed.begin(), kcrossed.begin() + 6);
        for (std::size_t i = 0; i < 6; ++i) {
            twice.push_back(kcrossed[i]);
            twice.back()[1] = 2;
        }
        Tseeded s;
        EXPECT_NEAR(crossed(twice, options(0), s.hooks()).factor[0].R, -0.055555555555555594, 1e-12);
    }
    // No replicates: every level's R is above 1, the mean and every
    // permuted mean are capped at 1.
    {
        const Rows unreplicated = {{1, 1, 0.0}, {2, 1, 1.0}, {3, 1, 3.0}, {1, 2, 0.5}, {2, 2, 2.0}, {3, 2, 5.0}};
        Tseeded s;
        const Ttwowayrun r = crossed(unreplicated, options(99), s.hooks());
        for (int f = 0; f < 2; ++f) {
            EXPECT_EQ(r.factor[f].R, 1.0);
            EXPECT_EQ(r.factor[f].p, 1.0);
        }
    }
    // Refusals of the computation.
    struct Refusal {
        Rows rows;
        const char *message;
    };
    const Refusal refusals[] = {
        {{{1, 1, 0.0}, {2, 1, 1.0}, {1, 2, 2.0}}, "Factor B contains level(s) with only one row"},
        {{{1, 1, 0.0}, {1, 1, 1.0}, {2, 2, 2.0}, {2, 2, 4.0}}, "Insufficient group level combinations"},
    };
    for (const Refusal &c : refusals) {
        const Ttwowayrun r = twowayprepare(design(c.rows), options(9));
        EXPECT_EQ(r.status, Ttwowayanosimstatus::refused);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(TwowayAnosim, WithoutReplicationEdgeCases) {
    // Blocks that copy one another: rho = 1 for every pair, also with 52
    // levels (m (m^2 - 1) beyond 32 bits).
    for (int levels : {3, 52}) {
        Rows rows;
        for (int b = 1; b <= 3; ++b)
            for (int a = 1; a <= levels; ++a)
                rows.push_back({double(a), double(b), std::sin(a * 1.7), double(a % 5)});
        Tseeded s;
        const Ttwowayrun r = norep(rows, options(levels == 3 ? 99 : 9), s.hooks());
        ASSERT_EQ(r.status, Ttwowayanosimstatus::ok);
        EXPECT_EQ(r.factor[0].R, 1.0) << levels;
    }
    // P = 0.
    {
        Tseeded s;
        const Ttwowayrun r = norep(knorep, options(0), s.hooks());
        EXPECT_EQ(r.factor[0].p, 1.0);
        EXPECT_EQ(r.factor[1].p, 1.0);
    }
    // The design checks.
    Rows nine;
    for (int b = 1; b <= 3; ++b)
        for (int a = 1; a <= 3; ++a)
            nine.push_back({double(a), double(b), double(a * b)});
    Rows eight(nine.begin(), nine.end() - 1), ten = nine, duplicated = nine, two;
    ten.push_back(nine[0]);
    duplicated[8][0] = 1; // (1, 3) twice, (3, 3) missing
    for (const auto &r : nine)
        if (r[0] < 3)
            two.push_back(r);
    struct Refusal {
        const Rows *rows;
        const char *message;
    };
    for (const Refusal &c : {Refusal{&eight, "There must be one row for each group combination"},
                             Refusal{&ten, "There must be one row for each group combination"},
                             Refusal{&duplicated, "There must be one row for each group combination"},
                             Refusal{&two, "At least 3 levels required for each factor"}})
        EXPECT_EQ(twowaynorepcheck(design(*c.rows)), c.message);
    EXPECT_EQ(twowaynorepcheck(design(nine)), "");
}

TEST(TwowayAnosim, SelectionChecks) {
    Tmyarray a = design(kcrossed);
    a.numgroups = 1;
    EXPECT_EQ(twowaycheck(a), "Two group columns required");
    a = design(kcrossed);
    a.group2nums[3] = 2147483647;
    EXPECT_EQ(twowaycheck(a), "Group column can not contain unknown values");
    a = design({{1, 1, 0.0}, {1, 2, 1.0}});
    EXPECT_EQ(twowaycheck(a), "At least 2 levels required for each factor");
    a = design({{1, 1, 0.0}});
    EXPECT_EQ(twowaycheck(a), "At least two rows required");
    // What the levels refuse is said by the check, before any distance, and
    // is what the computation would refuse.
    const struct {
        Rows rows;
        const char *message;
    } levels[] = {
        {{{1, 1, 0.0}, {2, 1, 1.0}, {1, 2, 2.0}}, "Factor B contains level(s) with only one row"},
        {{{1, 1, 0.0}, {1, 1, 1.0}, {2, 1, 5.0}, {2, 1, 6.0}, {1, 2, 0.0}, {1, 2, 2.0}, {1, 2, 5.0}, {2, 1, 7.0}},
         "Insufficient group level combinations"},
    };
    for (const auto &c : levels) {
        Tmyarray b = design(c.rows);
        EXPECT_EQ(twowaycheck(b), c.message);
        const Ttwowayrun r = twowayprepare(b, options(9));
        EXPECT_EQ(r.status, Ttwowayanosimstatus::refused);
        EXPECT_EQ(r.message, c.message);
    }
}
