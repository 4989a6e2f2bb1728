// The intraclass correlations against psych::ICC(x, lmer = FALSE) (psych
// 2.x; tests/univariate/gen_intraclass_reference.R): the ANOVA table of
// cases by raters, the six coefficients and their 95 % bounds. The first
// table is Shrout and Fleiss's (1979) example of six targets and four
// judges; in the second, Model 2's approximate degrees of freedom v are
// about 0.0437, below 1, where the F quantiles still exist (R's qf).
// This computation takes its quantiles from the graph engine, so it is
// tested in the executable that links it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/near.h"
#include "univariate/intraclass.h"

namespace {

TarrayDD matrix(const std::vector<std::vector<double>> &rows) {
    const int n = static_cast<int>(rows.size()), k = static_cast<int>(rows[0].size());
    TarrayDD x(n + 1, k + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j)
            x[i][j] = rows[i - 1][j - 1];
    return x;
}

struct Ticccase {
    const char *name;
    std::vector<std::vector<double>> x;
    double SScases, SSraters, SSresidual, Fcases, Fraters;
    // ICC(1,1), ICC(1,k), ICC(2,1), ICC(2,k), ICC(3,1), ICC(3,k): value, lower, upper.
    double icc[6][3];
};

const Ticccase cases[] = {
    {"ShroutFleiss",
     {{9, 2, 5, 8}, {6, 1, 3, 2}, {8, 4, 6, 8}, {7, 1, 2, 6}, {10, 5, 6, 9}, {6, 2, 4, 7}},
     56.20833333,
     97.45833333,
     15.291666667,
     11.02724796,
     31.86648501,
     {{0.1657417684, -0.13293232487, 0.7225600623},
      {0.4427971337, -0.88444215524, 0.9124154203},
      {0.2897637795, 0.01878651337, 0.7610843696},
      {0.6200505476, 0.07113681530, 0.9272320402},
      {0.7148407148, 0.34246476503, 0.9458582600},
      {0.9093155424, 0.67567471382, 0.9858916782}}},
    {"ModelTwoBelowOne",
     {{2, 22, 28}, {5, 15, 33}, {3, 19, 27}, {3, 15, 31}},
     4.25,
     1408.666667,
     58,
     0.1465517241,
     72.86206897,
     {{-0.49422685080, -0.49893069361, -0.42021672038},
      {-128.41176470588, -699.88924394309, -7.90046590660},
      {-0.01522842640, -0.01789019124, 0.02287774466},
      {-0.04712041885, -0.05566218810, 0.06563028804},
      {-0.39759036145, -0.48352629381, 0.27874184676},
      {-5.82352941176, -44.02709579688, 0.53690805481}}},
};

TEST(Intraclass, AgainstPsych) {
    for (const Ticccase &c : cases) {
        const int n = static_cast<int>(c.x.size()), k = static_cast<int>(c.x[0].size());
        const Tintraclass r = intraclass(matrix(c.x), n, k);
        ASSERT_TRUE(r.error.empty()) << c.name;
        EXPECT_TRUE(near(r.ss.betweenrows, c.SScases, 1e-9, 1e-9)) << c.name;
        EXPECT_TRUE(near(r.ss.betweencols, c.SSraters, 1e-9, 1e-9)) << c.name;
        EXPECT_TRUE(near(r.ss.error, c.SSresidual, 1e-9, 1e-9)) << c.name;
        EXPECT_TRUE(near(r.Fcases, c.Fcases, 1e-9, 0)) << c.name;
        EXPECT_TRUE(near(r.Fraters, c.Fraters, 1e-9, 0)) << c.name;
        EXPECT_EQ(r.dfraters, k - 1);
        EXPECT_EQ(r.dfcases, n - 1);
        EXPECT_EQ(r.dfwithin, n * (k - 1));
        EXPECT_EQ(r.dfresidual, (n - 1) * (k - 1));
        EXPECT_EQ(r.dftotal, n * k - 1);
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(near(r.icc[i], c.icc[i][0], 1e-9, 1e-10)) << c.name << " " << i;
            EXPECT_TRUE(near(r.lower[i], c.icc[i][1], 1e-7, 1e-9)) << c.name << " lower " << i;
            EXPECT_TRUE(near(r.upper[i], c.icc[i][2], 1e-7, 1e-9)) << c.name << " upper " << i;
        }
    }
    const Tintraclass low = intraclass(matrix(cases[1].x), 4, 3);
    EXPECT_GT(low.v, 0);
    EXPECT_LT(low.v, 1);
}

TEST(Intraclass, IdenticalRatersAreRefused) {
    EXPECT_EQ(intraclass(matrix({{1, 1}, {2, 2}, {3, 3}}), 3, 2).error, "Zero error sum-of-squares, can not continue");
}

TEST(Intraclass, FQuantile) {
    // qf(0.975, 9, 20) = 2.836546086 and qf(0.975, 20, 9) = 3.666905503 (R); not
    // defined without positive degrees of freedom.
    EXPECT_TRUE(near(fquantileupper(9, 20, 0.025), 2.836546086, 1e-8, 0));
    EXPECT_TRUE(near(fquantileupper(20, 9, 0.025), 3.666905503, 1e-8, 0));
    EXPECT_EQ(fquantileupper(0, 9, 0.025), MISSING);
    EXPECT_EQ(fquantileupper(3, -1, 0.025), MISSING);
}

// The same tables times 2^600 and 2^-600 give the plain coefficients,
// bounds and F values.
TEST(Intraclass, HugeAndTinyTablesGiveThePlainCoefficients) {
    for (const Ticccase &c : cases)
        for (int e : {600, -600, 900}) {
            const int n = static_cast<int>(c.x.size()), k = static_cast<int>(c.x[0].size());
            TarrayDD x = matrix(c.x);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= k; ++j)
                    x[i][j] = std::ldexp(x[i][j], e);
            const Tintraclass r = intraclass(x, n, k);
            ASSERT_TRUE(r.error.empty()) << c.name << " " << e << ": " << r.error;
            EXPECT_TRUE(near(r.Fcases, c.Fcases, 1e-9, 0)) << c.name << " " << e;
            EXPECT_TRUE(near(r.Fraters, c.Fraters, 1e-9, 0)) << c.name << " " << e;
            for (int i = 0; i < 6; ++i) {
                EXPECT_TRUE(near(r.icc[i], c.icc[i][0], 1e-9, 1e-10)) << c.name << " " << e << " " << i;
                EXPECT_TRUE(near(r.lower[i], c.icc[i][1], 1e-7, 1e-9)) << c.name << " " << e << " lower " << i;
                EXPECT_TRUE(near(r.upper[i], c.icc[i][2], 1e-7, 1e-9)) << c.name << " " << e << " upper " << i;
            }
        }
}

} // namespace
