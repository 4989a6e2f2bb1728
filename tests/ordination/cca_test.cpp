// Canonical correspondence analysis without a window: eigenvalues, scores in
// both scalings and the correlations against vegan, the mystery rows, the
// refusals of a selection, and the permutation test.
// Reference: tests/ordination/gen_cca_reference.R (vegan 2.6-4,
// m <- cca(Y ~ ., env): m$CCA$eig, scores(m, scaling = 1 or 2, display = "wa"
// or "species"), cor(env, scores(m, display = "wa")), anova(m, permutations =
// 9999)); the mystery rows by the script's own formulas. Scores are compared up
// to the sign of each axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ordination/cca.h"
#include "platform/dialogs.h"
#include "support/runclocks.h"

namespace {

using Table = std::vector<std::vector<double>>;

const Table env = {{2.1, 10, 0.5}, {3.5, 14, 0.2}, {1.2, 9, 0.9}, {4.8, 20, 0.1}, {5.5, 18, 0.3},
                   {2.9, 11, 0.7}, {6.1, 25, 0.2}, {3.3, 13, 0.6}, {4.0, 16, 0.4}, {1.8, 8, 0.8}};
const Table counts = {{5, 0, 3, 8, 1, 2}, {2, 4, 1, 6, 0, 7}, {9, 1, 6, 2, 3, 0}, {0, 7, 2, 1, 8, 5},
                      {1, 6, 0, 3, 9, 4}, {6, 2, 5, 4, 1, 1}, {0, 9, 1, 0, 7, 8}, {4, 3, 4, 5, 2, 3},
                      {2, 5, 2, 3, 6, 6}, {8, 0, 7, 6, 2, 1}};
const Table mystery = {{3, 2, 1, 4, 0, 5}, {0, 6, 2, 1, 3, 2}};

const std::vector<double> eig = {0.3869302704091293066, 0.0551959028970788954, 0.0063863457909126477};
const Table wa1 = {{-0.65207134105819753, -0.4950181469028940850, 0.126583199588841788},
                   {0.15474441674116018, -0.6190031727871806444, -0.366190593392054453},
                   {-0.76462241279759091, 0.4958639064565590338, 0.014770539642427933},
                   {0.70316912136418563, 0.2266689154914038051, 0.110585214633471096},
                   {0.62991941641472360, 0.0675955359198571887, 0.369154275178061209},
                   {-0.62798170551071641, 0.0990660078873276118, -0.067054028951921321},
                   {0.87727428740546953, 0.1596729256266149755, -0.166930884561038551},
                   {-0.24335495098199308, -0.1178373583300899169, -0.054676887420244562},
                   {0.38332800724263028, -0.0062765025417228781, -0.015414142349803281},
                   {-0.80829673077155673, 0.0564719635108541715, 0.022499758076239586}};
const Table sp1 = {{-1.34041513114869493, 0.67649099462875861, -0.22257658981992251},
                   {1.11394888722651997, 0.36628806300994993, -0.13375162947649077},
                   {-1.05451356417590203, 0.88327598431093379, -0.61756340971748269},
                   {-0.64223497888807402, -1.85010842185699653, 0.88197243086564558},
                   {0.83475598906462944, 0.78633198625578149, 1.46285262230679458},
                   {0.88969235510269462, -0.71154616431569850, -1.57398904939595319}};
const Table wa2 = {{-1.04828352325123642, -2.107015347799528815, 1.58398058471132086},
                   {0.24877036019039395, -2.634750248166241704, -4.58227309880751310},
                   {-1.22922297971807670, 2.110615273117963042, 0.18482901439771399},
                   {1.13042938336916809, 0.964802779044684700, 1.38379211067906294},
                   {1.01267162597881177, 0.287716384776924960, 4.61935870277032468},
                   {-1.00955652141034746, 0.421668579969806556, -0.83907090618269309},
                   {1.41032448898416773, 0.679638326449731878, -2.08886551289765210},
                   {-0.39122250795755714, -0.501567718474687174, -0.68419133334775017},
                   {0.61624612015775726, -0.026715560366127537, -0.19288264391617702},
                   {-1.29943472656014136, 0.240369559342813371, 0.28154747288128124}};
const Table sp2 = {{-0.83378806664058513, 0.15893349752167318, -0.017787122623168890},
                   {0.69291763979199505, 0.08605501539094032, -0.010688710059183619},
                   {-0.65594665823192799, 0.20751516661426284, -0.049352342513264313},
                   {-0.39949404399601746, -0.43466092618335556, 0.070482487806798971},
                   {0.51924927290427392, 0.18473932954181965, 0.116903305031525434},
                   {0.55342173586944809, -0.16716929189114377, -0.125784729884584223}};
const Table cor = {{0.95407500541505175, 0.055553588690607281, 0.086972863387632257},
                   {0.95531976738046509, 0.150229065474473844, -0.018734634983536971},
                   {-0.89410121857641001, 0.310285632075605611, 0.076208165885368620}};
const Table myst2 = {{-0.15898131345710537, -2.00425680706780263, -4.62535093865727553},
                     {0.89172063403911273, 0.97801647440782724, 0.39743943221681488}};
const Table myst1 = {{-0.098892290081643325, -0.47087625231983460, -0.369633142405717041},
                     {0.554683400807201021, 0.22977331575086718, 0.031761219460872264}};

// Environmental columns a, b, c, then species s1..s6; rows r1.., the
// mystery rows (environmental values missing) at the bottom.
Tmyarray selection(const Table &e, const Table &y, const Table &mys = {}) {
    Tmyarray a;
    a.numrows = static_cast<int>(y.size() + mys.size());
    const int M = static_cast<int>(e[0].size()), P = static_cast<int>(y[0].size());
    a.numcolumns = M + P;
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        const bool myst = i > static_cast<int>(y.size());
        const auto &row = myst ? mys[static_cast<std::size_t>(i - 1) - y.size()] : y[static_cast<std::size_t>(i - 1)];
        for (int j = 1; j <= M; ++j)
            a.arr[i][j] = myst ? MISSING : e[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        for (int j = 1; j <= P; ++j)
            a.arr[i][M + j] = row[static_cast<std::size_t>(j - 1)];
        a.rownames.push_back("r" + std::to_string(i));
    }
    for (int j = 1; j <= M; ++j)
        a.colnames.push_back(std::string(1, static_cast<char>('a' + j - 1)));
    for (int j = 1; j <= P; ++j)
        a.colnames.push_back("s" + std::to_string(j));
    return a;
}

Tccaresult analyse(const Tmyarray &a, int M = 3) {
    int Nmyst = -1;
    EXPECT_TRUE(ccalayout(a, M, Nmyst));
    return ccacompute(a, M, Nmyst);
}

TEST(Cca, EigenvaluesScoresAndCorrelationsAgreeWithVegan) {
    Tdialogrecorder rec;
    const Tccaresult r = analyse(selection(env, counts, mystery));
    ASSERT_EQ(r.status, Tccastatus::ok) << rec.lasttext();
    EXPECT_EQ(r.N, 10);
    EXPECT_EQ(r.Nmyst, 2);
    EXPECT_EQ(r.P, 6);
    EXPECT_EQ(r.numaxes, 3);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(r.lambda[k], eig[static_cast<std::size_t>(k - 1)], 1e-12 * eig[static_cast<std::size_t>(k - 1)]);
    for (int k = 4; k <= 6; ++k)
        EXPECT_NEAR(r.lambda[k], 0.0, 1e-14);
    for (int k = 1; k <= 3; ++k) {
        // The sign of each axis is fixed by the active sites; every block follows it.
        const double s = (wa1[0][static_cast<std::size_t>(k - 1)] >= 0) == (r.sitescore(1, k, false) >= 0) ? 1 : -1;
        struct Block {
            const Table &want;
            int rows;
            std::function<double(int)> got;
        };
        const std::vector<Block> blocks = {
            {wa1, 10, [&](int i) { return s * r.sitescore(i, k, false); }},
            {wa2, 10, [&](int i) { return s * r.sitescore(i, k, true); }},
            {sp1, 6, [&](int j) { return s * r.speciesscore(j, k, false); }},
            {sp2, 6, [&](int j) { return s * r.speciesscore(j, k, true); }},
            {cor, 3, [&](int j) { return s * r.Cor[j][k]; }},
            {myst1, 2, [&](int i) { return s * r.mysteryscore(i, k, false); }},
            {myst2, 2, [&](int i) { return s * r.mysteryscore(i, k, true); }},
        };
        for (std::size_t b = 0; b < blocks.size(); ++b)
            for (int i = 1; i <= blocks[b].rows; ++i) {
                const double w = blocks[b].want[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k - 1)];
                EXPECT_NEAR(blocks[b].got(i), w, 1e-9 * std::max(1.0, std::fabs(w)))
                    << "block " << b << " row " << i << " axis " << k;
            }
    }
}

// Mystery rows never change the eigenvalues or the active scores.
TEST(Cca, MysteryRowsLeaveTheFitAlone) {
    Tdialogrecorder rec;
    const Tccaresult with = analyse(selection(env, counts, mystery));
    const Tccaresult without = analyse(selection(env, counts));
    ASSERT_EQ(with.status, Tccastatus::ok);
    ASSERT_EQ(without.status, Tccastatus::ok);
    EXPECT_EQ(without.Nmyst, 0);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_DOUBLE_EQ(with.lambda[k], without.lambda[k]);
        for (int i = 1; i <= 10; ++i)
            EXPECT_DOUBLE_EQ(with.sitescore(i, k, true), without.sitescore(i, k, true));
    }
}

// A weighted mean large against its SD used to collapse an axis when the
// variables were only divided by their SD: adding a constant to a variable
// must leave every eigenvalue as it is.
TEST(Cca, ShiftedVariablesGiveTheSameEigenvalues) {
    Tdialogrecorder rec;
    Table shifted = env;
    for (auto &row : shifted) {
        row[0] += 1e4;
        row[2] += 500;
    }
    const Tccaresult r = analyse(selection(shifted, counts));
    ASSERT_EQ(r.status, Tccastatus::ok) << rec.lasttext();
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(r.lambda[k], eig[static_cast<std::size_t>(k - 1)], 1e-8 * eig[static_cast<std::size_t>(k - 1)]);
}

TEST(Cca, RefusalsOfTheLayoutAndTheData) {
    const double m = MISSING;
    struct Case {
        const char *what;
        Table e, y, mys;
        int M;
        std::string message;
    };
    Table envmidmyst = env;
    envmidmyst[4] = {m, m, m};
    Table envconst = env;
    for (auto &row : envconst)
        row[1] = 7.0;
    // Tenths are not held exactly: their weighted mean rounds off the
    // value, and the variable must still be called constant.
    Table envtenths = env;
    for (auto &row : envtenths)
        row[2] = 0.1;
    Table zerocol = counts;
    for (auto &row : zerocol)
        row[2] = 0.0;
    Table negative = counts;
    negative[3][1] = -1.0;
    Table zerorow = counts;
    zerorow[5] = {0, 0, 0, 0, 0, 0};
    Table emptyenv = env;
    for (auto &row : emptyenv)
        row[1] = m;
    emptyenv[0][0] = m; // leaves the row active: not all values missing
    emptyenv[0][2] = 0.5;
    const std::vector<Case> cases = {
        {"mystery row in the middle", envmidmyst, counts, {}, 3,
         "Mystery rows (all ? for environmental variables) must be at the bottom of the matrix"},
        {"only one count column", env, {{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {1}}, {}, 3,
         "At least 2 rows, 2 envir. and 2 count data columns required"},
        {"one environmental variable", env, counts, {}, 1,
         "At least 2 rows, 2 envir. and 2 count data columns required"},
        {"more environmental variables than columns", env, counts, {}, 12,
         "At least 2 rows, 2 envir. and 2 count data columns required"},
        {"constant environmental variable", envconst, counts, {}, 3, "Zero standard deviation in envir. variable 2"},
        {"constant variable of tenths", envtenths, counts, {}, 3, "Zero standard deviation in envir. variable 3"},
        {"column zero over the active rows", env, zerocol, mystery, 3, "Zero column total for column \"s3\""},
        {"negative count", env, negative, {}, 3, "Negative values not allowed (row r4)"},
        {"zero row total", env, zerorow, {}, 3, "Zero row total for row r6"},
        {"variable without any value", emptyenv, counts, {}, 3, "No values for variable b"},
    };
    for (const Case &c : cases) {
        Tdialogrecorder rec;
        Tmyarray a = selection(c.e, c.y, c.mys);
        int Nmyst = 0;
        if (ccalayout(a, c.M, Nmyst)) {
            const Tccaresult r = ccacompute(a, c.M, Nmyst);
            EXPECT_EQ(r.status, Tccastatus::failed) << c.what;
        }
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.what;
    }
}

// A row missing only some environmental values is active, its gaps filled
// with the active rows' means.
TEST(Cca, PartlyMissingRowTakesActiveMeans) {
    Tdialogrecorder rec;
    Table gap = env;
    gap[2][0] = MISSING;
    Table filled = env;
    double mean = 0.0;
    for (std::size_t i = 0; i < env.size(); ++i)
        if (i != 2)
            mean += env[i][0];
    filled[2][0] = mean / 9.0;
    const Tccaresult a = analyse(selection(gap, counts, mystery));
    const Tccaresult b = analyse(selection(filled, counts, mystery));
    ASSERT_EQ(a.status, Tccastatus::ok);
    EXPECT_EQ(a.N, 10);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(a.lambda[k], b.lambda[k], 1e-14);
}

TEST(Cca, RoundCounts) {
    const struct {
        const char *text;
        bool ok;
        const char *message;
    } cases[] = {{"2", true, ""},
                 {"99999", true, ""},
                 {"999", true, ""},
                 {"1", false, "Illegal permutation N value"},
                 {"100000", false, "Illegal permutation N value"},
                 {"x", false, "'x' is not a valid integer value"},
                 {"", false, "'' is not a valid integer value"}};
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        int n = -1;
        EXPECT_EQ(ccapermrounds(c.text, n), c.ok) << c.text;
        EXPECT_EQ(rec.lasttext(), c.message) << c.text;
    }
}

// The thin route of the rounds gives the analysis's own eigenvalues.
TEST(Cca, RoundEigenvaluesMatchTheAnalysis) {
    Tdialogrecorder rec;
    const Tccaresult r = analyse(selection(env, counts));
    TarrayE w(11, 0.0), ev;
    for (int i = 1; i <= 10; ++i)
        w[i] = r.fi[i] / r.fpp;
    ASSERT_TRUE(ccaeigenvalues(r.X, w, r.Qb, 10, 3, 6, ev));
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(ev[k], eig[static_cast<std::size_t>(k - 1)], 1e-12 * eig[static_cast<std::size_t>(k - 1)]);
}

// A NaN count makes a site weight NaN, and the weighted cross-products of the
// environmental variables cannot be decomposed: the analysis is refused with
// its own message, last and once, and no results.
TEST(Cca, FailedDecompositionIsRefused) {
    Tdialogrecorder rec;
    Table nancount = counts;
    nancount[2][3] = std::nan("");
    Tmyarray a = selection(env, nancount, {});
    int Nmyst = 0;
    ASSERT_TRUE(ccalayout(a, 3, Nmyst));
    const Tccaresult r = ccacompute(a, 3, Nmyst);
    EXPECT_EQ(r.status, Tccastatus::failed);
    const std::string own = "The singular value decomposition did not converge";
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), own);
    EXPECT_EQ(std::ranges::count(rec.errors(), own), 1);
    EXPECT_EQ(r.Vhat.length(), 0);
}

// A fit whose eigen-decomposition cannot converge (a NaN in the
// contributions) is refused with the analysis's own message, last and once.
TEST(Cca, FailedRoundDecompositionIsRefused) {
    Tdialogrecorder rec;
    const Tccaresult r = analyse(selection(env, counts));
    TarrayE w(11, 0.0), ev;
    for (int i = 1; i <= 10; ++i)
        w[i] = r.fi[i] / r.fpp;
    TarrayDD Qb = r.Qb;
    Qb[2][3] = std::nan("");
    rec.clear();
    EXPECT_FALSE(ccaeigenvalues(r.X, w, Qb, 10, 3, 6, ev));
    const std::string own = "The eigenanalysis did not converge";
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), own);
    EXPECT_EQ(std::ranges::count(rec.errors(), own), 1);
}

Trunhooks seeded(unsigned seed, std::mt19937 &gen) {
    gen.seed(seed);
    Trunhooks h;
    h.randomindex = [&gen](int32_t range) { return static_cast<int32_t>(gen() % static_cast<uint32_t>(range)); };
    return h;
}

TEST(Cca, PermutationPValues) {
    Tdialogrecorder rec;
    const Tccaresult r = analyse(selection(env, counts));
    std::mt19937 gen;
    for (int R : {2, 19, 999}) {
        const Tccaperm t = ccapermutation(r, R, seeded(7, gen));
        ASSERT_EQ(t.status, Tccapermstatus::ok);
        EXPECT_NEAR(t.trace, eig[0] + eig[1] + eig[2], 1e-12);
        for (int k = 0; k <= 3; ++k) {
            const double p = k == 0 ? t.tracep : t.pvec[k];
            const double c = p * (R + 1);
            EXPECT_NEAR(c, std::round(c), 1e-9) << R << " " << k;
            EXPECT_GE(p, 1.0 / (R + 1) - 1e-15);
            EXPECT_LE(p, 1.0);
        }
    }
    // The strong gradient of the reference data: no shuffle reaches axis 1.
    const Tccaperm t = ccapermutation(r, 999, seeded(3, gen));
    EXPECT_DOUBLE_EQ(t.pvec[1], 1.0 / 1000);
    EXPECT_DOUBLE_EQ(t.tracep, 1.0 / 1000);
}

// The analysis hears a stop wherever it asks: with a clock that moves at
// every reading, the hooks are asked at each of its questions (its stages,
// the rows of its loops, the sweeps of its eigen-decomposition), and a stop
// at any one of them ends it with status stopped and no message; a run
// told nothing ends ok. Its questions are counted on a run told nothing,
// and must be more than its stages: a run of 10^5 rows spends seconds
// between two stages.
TEST(Cca, TheAnalysisStopsAtEveryQuestion) {
    Tdialogrecorder rec;
    const Tmyarray a = selection(env, counts, mystery);
    int Nmyst = -1;
    ASSERT_TRUE(ccalayout(a, 3, Nmyst));
    int questions = 0;
    Trunhooks h;
    h.clock = steppingclock();
    h.progress = [&questions](int) {
        ++questions;
        return true;
    };
    ASSERT_EQ(ccacompute(a, 3, Nmyst, h).status, Tccastatus::ok) << rec.lasttext();
    EXPECT_GT(questions, 9 + 10); // the stages, and at least the rows of one loop
    for (int k = 1; k <= questions; ++k) {
        SCOPED_TRACE(k);
        int asked = 0;
        h.clock = steppingclock();
        h.progress = [&asked, k](int) { return ++asked < k; };
        EXPECT_EQ(ccacompute(a, 3, Nmyst, h).status, Tccastatus::stopped);
        EXPECT_EQ(asked, k);
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// A source that never moves a row: every round is the real data, so every
// comparison counts (a tie counts) and p = (R + 1)/(R + 1).
TEST(Cca, PermutationCountsTiesWithAStubSource) {
    Tdialogrecorder rec;
    const Tccaresult r = analyse(selection(env, counts));
    Trunhooks h;
    h.randomindex = [](int32_t) { return 0; };
    int calls = 0;
    h.progress = [&calls](int) {
        ++calls;
        return true;
    };
    h.clock = steppingclock();
    const Tccaperm t = ccapermutation(r, 250, h);
    for (int k = 1; k <= 3; ++k)
        EXPECT_DOUBLE_EQ(t.pvec[k], 1.0);
    EXPECT_DOUBLE_EQ(t.tracep, 1.0);
    EXPECT_EQ(calls, 250); // asked by time: with this clock, before every round
}

// anova(cca(Y ~ ., env2), permutations = 9999) gives 0.0237 for the
// environmental rows in the order 3 7 1 9 5 10 2 8 4 6.
TEST(Cca, TracePAgreesWithVeganWithinFourStandardErrors) {
    Tdialogrecorder rec;
    const std::vector<int> order = {3, 7, 1, 9, 5, 10, 2, 8, 4, 6};
    Table e2;
    for (int i : order)
        e2.push_back(env[static_cast<std::size_t>(i - 1)]);
    const Tccaresult r = analyse(selection(e2, counts));
    EXPECT_NEAR(r.lambda[1], 0.2739163803470615055, 1e-12);
    const double pref = 0.0237, R = 9999;
    const double se = std::sqrt(2.0 * pref * (1 - pref) / R);
    std::mt19937 gen;
    for (unsigned seed : {1u, 2u, 3u}) {
        const Tccaperm t = ccapermutation(r, 9999, seeded(seed, gen));
        EXPECT_NEAR(t.tracep, pref, 4 * se) << seed;
    }
}

} // namespace

// The abundances and the environmental values multiplied by 2^k: chi-square
// distances of proportions and standardised variables know no scale, so the
// eigenvalues, the scores, the correlations and the permutation p values
// are vegan's of the plain data (the reference above, the same cca call) at
// every k. The variables take scales of their own (2^k, 2^-k and 1).
TEST(Cca, HugeAndTinyValuesGiveThePlainResults) {
    Tdialogrecorder rec;
    std::mt19937 gen;
    const Tccaresult plain = analyse(selection(env, counts, mystery));
    ASSERT_EQ(plain.status, Tccastatus::ok) << rec.lasttext();
    const Tccaperm plainperm = ccapermutation(plain, 99, seeded(5, gen));
    for (int k : {600, -600, 900, -900}) {
        SCOPED_TRACE(k);
        Table e = env, y = counts, mys = mystery;
        for (auto &row : e) {
            row[0] = std::ldexp(row[0], k);
            row[1] = std::ldexp(row[1], -k);
        }
        for (Table *t : {&y, &mys})
            for (auto &row : *t)
                for (double &v : row)
                    v = std::ldexp(v, k);
        const Tccaresult r = analyse(selection(e, y, mys));
        ASSERT_EQ(r.status, Tccastatus::ok) << rec.lasttext();
        for (int a = 1; a <= 3; ++a) {
            const std::size_t c = static_cast<std::size_t>(a - 1);
            EXPECT_NEAR(r.lambda[a], eig[c], 1e-12 * eig[c]);
            const double s = (wa1[0][c] >= 0) == (r.sitescore(1, a, false) >= 0) ? 1 : -1;
            for (int i = 1; i <= 10; ++i)
                EXPECT_NEAR(s * r.sitescore(i, a, true), wa2[static_cast<std::size_t>(i - 1)][c], 1e-9);
            for (int j = 1; j <= 6; ++j)
                EXPECT_NEAR(s * r.speciesscore(j, a, true), sp2[static_cast<std::size_t>(j - 1)][c], 1e-9);
            for (int j = 1; j <= 3; ++j)
                EXPECT_NEAR(s * r.Cor[j][a], cor[static_cast<std::size_t>(j - 1)][c], 1e-9);
            for (int i = 1; i <= 2; ++i)
                EXPECT_NEAR(s * r.mysteryscore(i, a, true), myst2[static_cast<std::size_t>(i - 1)][c], 1e-9);
        }
        const Tccaperm t = ccapermutation(r, 99, seeded(5, gen));
        ASSERT_EQ(t.status, Tccapermstatus::ok);
        for (int a = 1; a <= 3; ++a)
            EXPECT_DOUBLE_EQ(t.pvec[a], plainperm.pvec[a]);
        EXPECT_DOUBLE_EQ(t.tracep, plainperm.tracep);
    }
}
