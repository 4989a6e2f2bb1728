// Multivariate normality tests against R on a 40 x 3 set
// (tests/multivariate/gen_mvtests_reference.R): b1p and b2p against
// mnormt::sample_Mardia_measures(x, correct = TRUE), A, A_c and z with
// pchisq and pnorm, and the Doornik-Hansen omnibus against an R
// transcription of its steps. Tolerances: 1e-9 relative for the
// statistics, 2e-6 for the chi-square tails (incgammaq), 3e-7 for the
// normal tail (erfcomp).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "multivariate/multinorm.h"
#include "mvtestsdata.h"
#include "platform/dialogs.h"

namespace {

const Rows kY = {
    {-0.6938, 0.9008, -1.0861}, {-1.7668, -1.1309, 0.2436}, {0.6225, 4.0894, 0.6498},  {2.0167, -0.5095, -1.9006},
    {0.1409, 0.8102, 0.1634},   {1.6257, 3.3846, -0.7106},  {1.3901, 1.0898, 1.4049},  {-0.878, 1.0719, 2.3456},
    {-1.0286, 1.6943, 2.4796},  {0.9514, 1.6572, 0.7334},   {1.788, 2.0664, -0.0823},  {2.3805, 3.1937, -1.2261},
    {-0.9521, 2.0902, -1.0951}, {-0.1897, 1.4737, 0.8053},  {-1.6379, 1.0329, -0.8023}, {-0.8035, 0.8882, -0.2},
    {-2.623, -0.4373, -0.8516}, {-1.878, 1.2996, 0.1071},   {0.3107, 0.2509, -0.9183}, {1.7609, 2.3911, 0.538},
    {-1.1673, 1.7178, 0.0649},  {1.3654, 2.4884, -0.152},   {-0.5211, 1.5125, 0.2533}, {-1.4339, -0.9312, 0.0985},
    {0.1244, 3.8061, 0.835},    {-0.3548, -0.0469, -0.3235}, {0.0256, 2.6107, -0.3259}, {0.1477, -0.2863, 0.0143},
    {2.2872, 2.0249, -1.2277},  {1.0498, 1.9597, 1.063},    {0.1, 0.9787, -0.6212},    {-0.6729, -1.0895, -0.9977},
    {-0.6924, -0.9721, -0.5769}, {0.8838, 4.291, 0.4971},   {-0.6122, 1.394, -0.5008}, {1.0411, 1.2924, 0.5179},
    {0.191, 0.4067, -0.5982},   {1.6971, 1.7918, 0.3564},   {-1.6182, 0.0551, 1.2577}, {-2.7363, -1.516, 1.1155}};

void multinormnear(double got, double want, double rel, const char *what) {
    EXPECT_NEAR(got, want, rel * std::fabs(want)) << what;
}

// The data also times 2^k: huge and tiny values give the same statistics.
class MultivariateNormalityAtScale : public ::testing::TestWithParam<int> {};

TEST_P(MultivariateNormalityAtScale, MatchesR) {
    Tdialogrecorder rec;
    const Tmyarray a = selection(scaledrows(kY, GetParam()));
    ASSERT_TRUE(multinormcheck(a));
    Tmultinormresult r;
    ASSERT_TRUE(multinorm(a, false, r));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    multinormnear(r.b1p, 0.81424214868295808, 1e-9, "b1p");
    multinormnear(r.b2p, 12.70871651372002908, 1e-9, "b2p");
    multinormnear(r.A, 5.4282809912197196, 1e-9, "A");
    EXPECT_EQ(r.df, 10);
    multinormnear(r.pA, 0.86079639386423756, 2e-6, "p A");
    multinormnear(r.Ac, 6.0569996123546614, 1e-9, "A_c");
    multinormnear(r.pAc, 0.8104518531149818, 2e-6, "p A_c");
    multinormnear(r.z, -1.3228731375934855, 1e-9, "z");
    multinormnear(r.pz, 0.18587756985328202, 3e-7, "p z");
    ASSERT_TRUE(r.omnibus);
    multinormnear(r.Ep, 3.9589730763418771, 1e-9, "E_p");
    multinormnear(r.pE, 0.68222861081337305, 2e-6, "p E");
    EXPECT_GE(r.Ac, r.A);
}

INSTANTIATE_TEST_SUITE_P(Scales, MultivariateNormalityAtScale, ::testing::Values(0, 600, -600, 900, -900));

// Mardia's measures do not depend on the variables' units: one variable in
// units 2^30 times the others' gives R's values for the data as given,
// rather than its covariance matrix being taken for a singular one.
TEST(MultivariateNormality, VariablesOfVeryDifferentSpread) {
    Tdialogrecorder rec;
    Rows y = kY;
    for (auto &row : y)
        row[1] = std::ldexp(row[1], 30);
    Tmultinormresult r;
    ASSERT_TRUE(multinorm(selection(y), false, r)) << rec.lasttext();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    multinormnear(r.b1p, 0.81424214868295808, 1e-9, "b1p");
    multinormnear(r.b2p, 12.70871651372002908, 1e-9, "b2p");
}

// The zero-variance test goes with each variable's own size: a variable in
// units 2^50 smaller than another's (its variance 2^-100 of theirs) is no
// constant, and gives R's values for the data as given.
TEST(MultivariateNormality, AVariableFarSmallerThanTheOthersKeepsItsVariance) {
    Tdialogrecorder rec;
    Rows y = kY;
    for (auto &row : y)
        row[2] = std::ldexp(row[2], -50);
    Tmultinormresult r;
    ASSERT_TRUE(multinorm(selection(y), false, r)) << rec.lasttext();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    multinormnear(r.b1p, 0.81424214868295808, 1e-9, "b1p");
    multinormnear(r.b2p, 12.70871651372002908, 1e-9, "b2p");
}

// Four rows: Mardia's tests, the omnibus not (n <= 7); eight rows: both.
TEST(MultivariateNormality, OmnibusNeedsEightRows) {
    Tdialogrecorder rec;
    Tmultinormresult r;
    ASSERT_TRUE(multinorm(selection({{1, 2}, {2, 1}, {4, 5}, {3, 3.5}}), false, r));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Omnibus test failed"});
    EXPECT_FALSE(r.omnibus);
    EXPECT_GT(r.b2p, 0);
    rec.clear();
    ASSERT_TRUE(multinorm(selection({{1, 2}, {2, 1}, {4, 5}, {3, 3.5}, {6, 2}, {5, 7}, {2.5, 4}, {7, 6.5}}), false, r));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(r.omnibus);
    EXPECT_GT(r.Ep, 0);
}

// Within groups equals the pooled test on the data with each group's mean
// removed by hand.
TEST(MultivariateNormality, WithinGroupsEqualsCentringByHand) {
    Tdialogrecorder rec;
    Rows shifted = kY, centred = kY;
    std::vector<int> g;
    double means[3][3] = {};
    int counts[3] = {};
    for (std::size_t i = 0; i < kY.size(); ++i) {
        const int grp = static_cast<int>(i % 3);
        g.push_back(grp + 1);
        for (int j = 0; j < 3; ++j)
            shifted[i][static_cast<std::size_t>(j)] += 5.0 * grp * (j + 1);
    }
    for (std::size_t i = 0; i < kY.size(); ++i) {
        ++counts[i % 3];
        for (int j = 0; j < 3; ++j)
            means[i % 3][j] += shifted[i][static_cast<std::size_t>(j)];
    }
    for (std::size_t i = 0; i < kY.size(); ++i)
        for (int j = 0; j < 3; ++j)
            centred[i][static_cast<std::size_t>(j)] = shifted[i][static_cast<std::size_t>(j)] - means[i % 3][j] / counts[i % 3];
    Tmultinormresult within, byhand;
    ASSERT_TRUE(multinorm(selection(shifted, g), true, within));
    ASSERT_TRUE(multinorm(selection(centred), false, byhand));
    for (auto [w, h] : {std::pair{within.b1p, byhand.b1p}, {within.b2p, byhand.b2p}, {within.Ep, byhand.Ep},
                        {within.pAc, byhand.pAc}, {within.pz, byhand.pz}})
        EXPECT_NEAR(w, h, 1e-9 * std::fabs(h));
}

class MultinormRefusal : public ::testing::TestWithParam<Trefusal> {};

TEST_P(MultinormRefusal, ShowsItsMessage) {
    expectrefused(GetParam(), [](const Tmyarray &a, bool within) {
        Tmultinormresult r;
        return multinormcheck(a) && multinorm(a, within, r);
    });
}

const Trefusal kMultinormRefusals[] = {
    {"three rows", {{1, 2}, {2, 3}, {3, 1}}, {}, "At least 4 rows and 2 columns required"},
    {"one variable", {{1}, {2}, {3}, {4}}, {}, "At least 4 rows and 2 columns required"},
    {"a missing cell", {{1, 2}, {2, 3}, {3, 1}, {MISSING, 4}}, {}, "Missing values not allowed (row r4)"},
    {"a constant column", {{1, 2}, {2, 2}, {3, 2}, {5, 2}}, {}, "Data contains column with zero variance"},
    // Its mean is not 0.1 in binary: centring leaves rounding, no variance.
    {"a constant column of tenths",
     {{1, 0.1}, {2, 0.1}, {3, 0.1}, {5, 0.1}, {4, 0.1}, {7, 0.1}, {6, 0.1}},
     {},
     "Data contains column with zero variance"},
    {"two identical columns",
     {{1, 1, 3}, {2, 2, 1}, {4, 4, 2}, {3, 3, 5}, {6, 6, 1}},
     {},
     "Data do not have full rank. Suggest run test on PCA scores, first 2 axes"},
    {"identical pair of two",
     {{1, 1}, {2, 2}, {4, 4}, {3, 3}, {6, 6}},
     {},
     "Data do not have full rank. Suggest run test on PCA scores, first 1 axes"},
    {"within groups with a row without group",
     {{1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 1}},
     {1, 1, 2, 2, 0},
     "Group column can not contain unknown values",
     true},
};

INSTANTIATE_TEST_SUITE_P(InOrder, MultinormRefusal, ::testing::ValuesIn(kMultinormRefusals));

} // namespace
