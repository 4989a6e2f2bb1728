// The one-way ANCOVA against R (gen_twoway_reference.R beside this file:
// anova(lm(y ~ x + g)), anova(lm(y ~ x + g), lm(y ~ x * g)), predict for the
// adjusted means and lm(y ~ x) per group), and its refusals and "NA" cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "anova/ancova.h"

namespace {

TarrayE vec(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

std::vector<Tancovagroup> threegroups() {
    return {{vec({1, 2, 3, 4, 5}), vec({2.1, 3.9, 6.2, 7.8, 10.1})},
            {vec({1.5, 2.5, 3.5, 4.5, 6}), vec({4.2, 5.1, 7.9, 9.2, 12.5})},
            {vec({2, 3, 4, 5, 7}), vec({6.1, 6.8, 9.4, 10.2, 13.9})}};
}

TEST(Ancova, MatchesR) {
    const Tancova t = ancova(threegroups());
    ASSERT_TRUE(t.error.empty()) << t.error;
    EXPECT_EQ(t.N, 15);
    EXPECT_EQ(t.dfmeans, 2);
    EXPECT_EQ(t.dferror, 11);
    EXPECT_EQ(t.dftotal, 13);
    // anova(lm(y ~ x + g)): g row and residual row.
    EXPECT_NEAR(t.SSmeans, 2.816358922, 1e-8);
    EXPECT_NEAR(t.SSerror, 2.675989189, 1e-8);
    EXPECT_NEAR(t.SStotal, 2.816358922 + 2.675989189, 1e-8);
    EXPECT_NEAR(t.F, 5.788503981, 1e-8);
    EXPECT_NEAR(t.p, 1.916437431e-02, 1e-9);
    // anova(lm(y ~ x + g), lm(y ~ x * g))
    EXPECT_NEAR(t.Fslopes, 3.028212553, 1e-8);
    EXPECT_NEAR(t.pslopes, 0.09870584836, 1e-8);
    // predict(lm(y ~ x + g), data.frame(x = mean(x), g = levels(g))) and the
    // slopes of lm(y ~ x) per group.
    const double adj[] = {7.099675676, 7.78, 8.200324324}, slope[] = {1.99, 1.8901639344, 1.595945946};
    ASSERT_EQ(t.groups.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(t.groups[static_cast<std::size_t>(i)].adjmean, adj[i], 1e-8) << i;
        EXPECT_NEAR(t.groups[static_cast<std::size_t>(i)].slope, slope[i], 1e-9) << i;
    }
}

TEST(Ancova, IdenticalSlopes) {
    // Two groups with slope 2 each (not on one line): SS slopes 0.
    const Tancova t =
        ancova({{vec({1, 2, 3, 4}), vec({3, 4.9, 7.2, 8.9})}, {vec({1, 2, 3, 4}), vec({5, 6.9, 9.2, 10.9})}});
    ASSERT_TRUE(t.error.empty());
    EXPECT_NEAR(t.Fslopes, 0, 1e-12);
    EXPECT_NEAR(t.pslopes, 1, 1e-12);
}

TEST(Ancova, RowWithoutYWidensTheLineOnly) {
    std::vector<Tancovagroup> g = threegroups();
    g[0].x = vec({1, 2, 3, 4, 5, 9});
    g[0].y = vec({2.1, 3.9, 6.2, 7.8, 10.1, MISSING});
    const Tancova t = ancova(g);
    EXPECT_EQ(t.groups[0].n, 5);
    EXPECT_EQ(t.groups[0].maxx, 9);
    EXPECT_NEAR(t.F, 5.788503981, 1e-8);
}

TEST(Ancova, RefusalsAndNA) {
    struct Tcase {
        const char *what;
        std::vector<Tancovagroup> groups;
        std::string error;
    };
    const std::vector<Tcase> refused = {
        {"equal x",
         {{vec({2, 2, 2}), vec({1, 2, 3})}, {vec({1, 2, 3}), vec({1, 2, 4})}},
         "Group contains all equal x values"},
        {"equal y in the second group",
         {{vec({1, 2, 3}), vec({1, 2, 4})}, {vec({1, 2, 3}), vec({5, 5, 5})}},
         "Group contains all equal y values"},
        {"one used row",
         {{vec({1, 2, 3}), vec({1, MISSING, MISSING})}, {vec({1, 2, 3}), vec({1, 2, 4})}},
         "Group contains all equal x values"},
    };
    for (const Tcase &c : refused)
        EXPECT_EQ(ancova(c.groups).error, c.error) << c.what;

    // A first group exactly on a line is a valid group.
    EXPECT_TRUE(ancova({{vec({1, 2, 3}), vec({2, 4, 6})}, {vec({1, 2, 3}), vec({1, 2, 4})}}).error.empty());

    // Exactly parallel lines: zero adjusted error, F and p of the adjusted
    // means and of the slopes "NA"; the rest stays.
    const Tancova par = ancova({{vec({1, 2, 3}), vec({1, 2, 3})}, {vec({1, 2, 3}), vec({2, 3, 4})}});
    ASSERT_TRUE(par.error.empty());
    EXPECT_EQ(par.SSerror, 0);
    EXPECT_EQ(par.F, MISSING);
    EXPECT_EQ(par.p, MISSING);
    EXPECT_EQ(par.Fslopes, MISSING);
    EXPECT_NEAR(par.groups[1].adjmean - par.groups[0].adjmean, 1, 1e-12);

    // Two used rows per group: N - 2k = 0, the slope test "NA", the means
    // test computed.
    const Tancova two = ancova({{vec({1, 2, MISSING}), vec({1, 3, 5})},
                                {vec({1, 3, 4}), vec({2, 3, MISSING})},
                                {vec({1, 2, 3}), vec({1, 5, MISSING})}});
    ASSERT_TRUE(two.error.empty());
    EXPECT_EQ(two.N, 6);
    EXPECT_EQ(two.Fslopes, MISSING);
    EXPECT_EQ(two.pslopes, MISSING);
}

// x times 2^600 and y times 2^-600 (and the other way round, and both
// times 2^900): the F and p of R above, the adjusted means and (where a
// double holds it) the slopes in the scaled units.
TEST(Ancova, HugeAndTinyValuesGiveThePlainTest) {
    for (auto [kx, ky] : {std::pair{600, -600}, std::pair{-600, 600}, std::pair{900, 900}}) {
        SCOPED_TRACE(std::to_string(kx) + " " + std::to_string(ky));
        std::vector<Tancovagroup> g = threegroups();
        for (Tancovagroup &grp : g)
            for (int r = 1; r < grp.x.length(); ++r) {
                grp.x[r] = std::ldexp(grp.x[r], kx);
                grp.y[r] = std::ldexp(grp.y[r], ky);
            }
        const Tancova t = ancova(g);
        ASSERT_TRUE(t.error.empty()) << t.error;
        EXPECT_NEAR(t.F, 5.788503981, 1e-8);
        EXPECT_NEAR(t.p, 1.916437431e-02, 1e-9);
        EXPECT_NEAR(t.Fslopes, 3.028212553, 1e-8);
        EXPECT_NEAR(t.pslopes, 0.09870584836, 1e-8);
        EXPECT_NEAR(std::ldexp(t.groups[0].adjmean, -ky), 7.099675676, 1e-8);
        // A slope in units of 2^1200 is beyond a double.
        if (kx == ky) {
            EXPECT_NEAR(std::ldexp(t.groups[0].slope, kx - ky), 1.99, 1e-9);
        }
    }
}

} // namespace
