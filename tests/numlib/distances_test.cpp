#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numlib/distances.h"
#include "numlib/random.h"
#include "platform/dialogs.h"

namespace {

// Reference matrices from tests/numlib/gen_distances_reference.R; each one
// carries the R call that produced it.
#include "distances_reference.inc"

using Rows = std::vector<std::vector<double>>;

TarrayDD matrix1(const Rows &rows) {
    const int n = static_cast<int>(rows.size());
    const int m = n > 0 ? static_cast<int>(rows[0].size()) : 0;
    TarrayDD a(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= m; ++k)
            a[i][k] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k - 1)];
    return a;
}

// Calls a measure through the dispatcher.
struct Outcome {
    TarrayDD result;
    int32_t error = 0;
};
Outcome run(int32_t index, const Rows &rows, bool similarity = false, bool silent = false) {
    Outcome r;
    const TarrayDD data = matrix1(rows);
    const int n = static_cast<int>(rows.size());
    const int m = n > 0 ? static_cast<int>(rows[0].size()) : 0;
    computemeasure(index, similarity, data, r.result, n, m, r.error, silent);
    return r;
}

void expectmatrix(const TarrayDD &got, const Rows &want, double tol, const std::string &what) {
    const int n = static_cast<int>(want.size());
    ASSERT_EQ(got.length(), n + 1) << what;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double w = want[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            EXPECT_NEAR(got[i][j], w, tol * std::max(1.0, std::fabs(w))) << what << " at [" << i << "][" << j << "]";
        }
}

// ---------------------------------------------------------------------------
// Every measure against an independent implementation

struct RefCase {
    const char *name;
    int32_t measure;
    const Rows *data;
    const Rows *want;
    double tol; // relative, or absolute below 1
};

class MeasureVsReference : public ::testing::TestWithParam<RefCase> {};

TEST_P(MeasureVsReference, MatchesIndependentImplementation) {
    const RefCase &c = GetParam();
    Tdialogrecorder rec;
    const Outcome r = run(c.measure, *c.data);
    ASSERT_EQ(r.error, 0) << c.name;
    EXPECT_TRUE(rec.errors().empty()) << c.name;
    expectmatrix(r.result, *c.want, c.tol, c.name);
}

// Our "Morisita" (squared abundances) is vegan's "horn" on complete data; our
// "Horn" is Horn's information index, checked against the definition written in R.
// Tamura is checked against the pair's own GC content: ape's "T92" pools the
// GC content over the whole alignment instead.
const RefCase kRefCases[] = {
    {"Euclidean_vs_R_dist", MEASURE_EUCLIDEAN, &kDune, &kEuclidean, 1e-13},
    {"Manhattan_vs_R_dist", MEASURE_MANHATTAN, &kDune, &kManhattan, 1e-13},
    {"BrayCurtis_vs_vegdist_bray", MEASURE_BRAYCURTIS, &kDune, &kBray, 1e-13},
    {"Chord_vs_vegdist_chord", MEASURE_CHORD, &kDune, &kChord, 1e-12},
    {"Cosine_vs_vegdist_chord_squared_half", MEASURE_COSINE, &kDune, &kCosine, 1e-12},
    {"Morisita_vs_vegdist_horn_complete", MEASURE_MORISITA, &kDuneComplete, &kMorisitaHornComplete, 1e-13},
    {"Morisita_missing_vs_definition", MEASURE_MORISITA, &kDune, &kMorisitaRows, 1e-13},
    {"Horn_vs_definition", MEASURE_HORN, &kDune, &kHornInfo, 1e-13},
    {"Correlation_vs_R_cor_pairwise", MEASURE_CORRELATION, &kDune, &kCorrelation, 1e-13},
    // Far from 0 the one-pass covariance kept no digit (1e8 + 1:5 against
    // itself gave -1.67); deviations keep about 1e-9.
    {"Correlation_far_from_zero_vs_R_cor", MEASURE_CORRELATION, &kFar, &kCorrelationFar, 1e-9},
    {"Rho_vs_R_cor_spearman_imputed", MEASURE_RHO, &kDune, &kRho, 1e-13},
    {"Gower_vs_daisy", MEASURE_GOWER, &kDune, &kGower, 1e-13},
    {"Dice_vs_vegdist_bray_binary", MEASURE_DICE, &kDune, &kDiceBin, 1e-14},
    {"Jaccard_vs_vegdist_jaccard_binary", MEASURE_JACCARD, &kDune, &kJaccardBin, 1e-14},
    {"Kulczynski_vs_vegdist_kulczynski_binary", MEASURE_KULCZYNSKI, &kDune, &kKulczynskiBin, 1e-14},
    {"Mahalanobis_vs_R_mahalanobis", MEASURE_MAHALANOBIS, &kDuneMaha, &kMahalanobis, 1e-10},
    {"Mahalanobis_missing_vs_definition", MEASURE_MAHALANOBIS, &kDuneMahaNA, &kMahalanobisNA, 1e-10},
    {"Hamming_vs_dist_dna_raw", MEASURE_HAMMING, &kWood, &kRaw, 1e-14},
    {"JukesCantor_vs_dist_dna_JC69", MEASURE_JUKESCANTOR, &kWood, &kJC69, 1e-13},
    {"Kimura_vs_dist_dna_K80", MEASURE_KIMURA, &kWood, &kK80, 1e-13},
    {"TajimaNei_vs_definition", MEASURE_TAJIMANEI, &kWood, &kTajimaNei, 1e-13},
    {"Tamura_vs_definition", MEASURE_TAMURA, &kWood, &kTamuraPair, 1e-13},
    // geosphere's Vincenty: same method and constants; 1 mm.
    {"Geographic_vs_distVincentyEllipsoid", MEASURE_GEOGRAPHIC, &kCities, &kVincenty, 1e-10},
};
INSTANTIATE_TEST_SUITE_P(Distances, MeasureVsReference, ::testing::ValuesIn(kRefCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Huge and tiny values: the reference data times 2^k give the same reference
// values, times 2^k for the distances in the data's units. Squares of values
// near 2^600 overflow and those of values near 2^-600 vanish unless the data
// are divided by a power of two first.
struct ScaleCase {
    RefCase ref;
    bool units; // the distance carries the data's units
};
void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.ref.name; }
class MeasureAtEveryScale : public ::testing::TestWithParam<std::tuple<ScaleCase, int>> {};

TEST_P(MeasureAtEveryScale, GivesTheReferenceValuesOfThePlainData) {
    const auto &[c, k] = GetParam();
    Rows scaled = *c.ref.data;
    for (auto &row : scaled)
        for (double &v : row)
            if (v != MISSING)
                v = std::ldexp(v, k);
    Rows want = *c.ref.want;
    if (c.units)
        for (auto &row : want)
            for (double &v : row)
                v = std::ldexp(v, k);
    Tdialogrecorder rec;
    const Outcome r = run(c.ref.measure, scaled);
    ASSERT_EQ(r.error, 0) << c.ref.name;
    EXPECT_TRUE(rec.errors().empty()) << c.ref.name;
    const int n = static_cast<int>(want.size());
    ASSERT_EQ(r.result.length(), n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double w = want[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            const double unit = c.units ? std::ldexp(1.0, k) : 1.0;
            EXPECT_NEAR(r.result[i][j], w, c.ref.tol * std::max(unit, std::fabs(w)))
                << c.ref.name << " times 2^" << k << " at [" << i << "][" << j << "]";
        }
}

// The reference cases of the measures that form squares, products or sums.
const ScaleCase kScaleCases[] = {
    {kRefCases[0], true},   // Euclidean, R dist()
    {kRefCases[1], true},   // Manhattan, R dist()
    {kRefCases[2], false},  // Bray-Curtis, vegdist
    {kRefCases[3], false},  // Chord, vegdist
    {kRefCases[4], false},  // Cosine, vegdist chord^2/2
    {kRefCases[5], false},  // Morisita, vegdist horn
    {kRefCases[6], false},  // Morisita with missing values, definition in R
    {kRefCases[8], false},  // Correlation, R cor()
    {kRefCases[11], false}, // Gower, cluster::daisy
    {kRefCases[15], false}, // Mahalanobis, R mahalanobis()
    {kRefCases[16], false}, // Mahalanobis with missing values, definition in R
};
INSTANTIATE_TEST_SUITE_P(Distances, MeasureAtEveryScale,
                         ::testing::Combine(::testing::ValuesIn(kScaleCases), ::testing::Values(600, -600, 900, -900)),
                         [](const auto &info) {
                             const int k = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).ref.name) + (k < 0 ? "_times_2_minus" : "_times_2_") +
                                    std::to_string(std::abs(k));
                         });

// Ochiai and Simpson have vegan forms (designdist, betadiver) that do not skip
// missing values: checked on the complete block.
TEST(MeasureVsReference, OchiaiAndSimpsonOnCompleteData) {
    const Rows &complete = kDuneComplete;
    expectmatrix(run(MEASURE_OCHIAI, complete).result, kOchiaiComplete, 1e-14, "designdist 1-J/sqrt(A*B)");
    expectmatrix(run(MEASURE_SIMPSON, complete).result, kSimpsonComplete, 1e-14, "betadiver sim");
}

// ---------------------------------------------------------------------------
// Hand fixtures: the special cases of each measure

TEST(QuantitativeMeasures, SpecialCases) {
    // One missing value among four columns: Manhattan scales by 4/3.
    EXPECT_DOUBLE_EQ(run(MEASURE_MANHATTAN, {{1, 2, MISSING, 4}, {2, 4, 5, 4}}).result[1][2], 4.0 / 3.0 * 3.0);
    // Rows zero on all common columns: Bray-Curtis 0, cosine and chord 1.
    const Rows zeros = {{0, 0, 5}, {0, 0, MISSING}};
    EXPECT_EQ(run(MEASURE_BRAYCURTIS, zeros).result[1][2], 0.0);
    EXPECT_EQ(run(MEASURE_COSINE, zeros).result[1][2], 1.0);
    EXPECT_EQ(run(MEASURE_CHORD, zeros).result[1][2], 1.0);
    // An all-zero row against itself: 1 for cosine, chord, Horn, Morisita.
    for (int32_t ms : {MEASURE_COSINE, MEASURE_CHORD, MEASURE_HORN, MEASURE_MORISITA})
        EXPECT_EQ(run(ms, {{0, 0, 0}, {1, 2, 3}}).result[1][1], 1.0) << measurelist()[ms].name;
    // Negative cosine is clamped: distance exactly 1.
    EXPECT_EQ(run(MEASURE_COSINE, {{1, 0}, {-1, 0.5}}).result[1][2], 1.0);
    // Correlation -1: distance 2, similarity -1; fewer than 2 common columns: 1 off the diagonal, 0 on it.
    EXPECT_DOUBLE_EQ(run(MEASURE_CORRELATION, {{1, 2, 3}, {3, 2, 1}}).result[1][2], 2.0);
    EXPECT_DOUBLE_EQ(run(MEASURE_CORRELATION, {{1, 2, 3}, {3, 2, 1}}, true).result[1][2], -1.0);
    const Outcome few = run(MEASURE_CORRELATION, {{1, MISSING, 3}, {2, 5, MISSING}});
    EXPECT_EQ(few.result[1][2], 1.0);
    EXPECT_EQ(few.result[1][1], 0.0);
    // A row whose values are all tied has rho 0 with everything, itself included.
    EXPECT_EQ(run(MEASURE_RHO, {{2, 2, 2}, {1, 2, 3}}).result[1][1], 1.0);
}

TEST(QuantitativeMeasures, GowerRangesComeFromTheData) {
    // A constant column adds nothing but counts in c: |1-3|/2 over 2 columns.
    EXPECT_DOUBLE_EQ(run(MEASURE_GOWER, {{1, 7}, {3, 7}}).result[1][2], 0.5);
    // Values beyond +-1e10 still give their own range: (|a-b|/R) / 1 = 1.
    EXPECT_DOUBLE_EQ(run(MEASURE_GOWER, {{3e10}, {5e10}}).result[1][2], 1.0);
    EXPECT_DOUBLE_EQ(run(MEASURE_GOWER, {{-5e10}, {-3e10}, {-4e10}}).result[1][3], 0.5);
}

TEST(QuantitativeMeasures, HornTruncatesTotalsIn64Bits) {
    // Fractional abundances: N uses the integer parts (0.7 + 2.9 -> 2), the
    // x ln x sums the values themselves. Horn written out: see below.
    const Rows frac = {{0.7, 2.9}, {1, 1}};
    auto xlx = [](double v) { return v > 0 ? v * std::log(v) : 0.0; };
    const double num = xlx(1.7) + xlx(3.9) - xlx(0.7) - xlx(2.9) - 0.0;
    const double den = 4 * std::log(4.0) - 2 * std::log(2.0) - 2 * std::log(2.0);
    EXPECT_NEAR(run(MEASURE_HORN, frac).result[1][2], 1.0 - num / den, 1e-15);
    // Counts whose total passes 2^31: two equal rows still give 0 (a 32-bit
    // total would wrap negative and give 1).
    const Rows big = {{2e9, 2e9, 1e9}, {2e9, 2e9, 1e9}};
    EXPECT_NEAR(run(MEASURE_HORN, big).result[1][2], 0.0, 1e-12);
    // A missing cell is skipped: identical rows apart from it give 0.
    EXPECT_NEAR(run(MEASURE_HORN, {{3, MISSING, 5}, {3, 4, 5}}).result[1][2], 0.0, 1e-15);
}

TEST(QuantitativeMeasures, MorisitaTakesEachRowsOwnTotals) {
    // Row 2's total and lambda include the 4 that row 1 lacks: N = 8 and 12,
    // lambda = 34/64 and 50/144, cross sum 3*3 + 5*5 = 34 over the common
    // columns: d = 1 - 68 / ((34/64 + 50/144) * 96).
    const double want = 1.0 - 68.0 / ((34.0 / 64.0 + 50.0 / 144.0) * 96.0);
    EXPECT_NEAR(run(MEASURE_MORISITA, {{3, MISSING, 5}, {3, 4, 5}}).result[1][2], want, 1e-15);
}

TEST(PresenceMeasures, CountsOfOnePairByHand) {
    // Present in columns 1, 2 against 2, 3, 4: a = 1, b = 1, c' = 2. Column 5
    // missing in one row and a negative value (absent) change nothing.
    const Rows x = {{1, 3, 0, -2, MISSING}, {0, 1, 5, 2, 7}};
    const struct {
        int32_t measure;
        double d;
    } cases[] = {
        {MEASURE_DICE, 1 - 2.0 / 5},   {MEASURE_JACCARD, 1 - 1.0 / 4},
        {MEASURE_SIMPSON, 1 - 1.0 / 2}, {MEASURE_KULCZYNSKI, 1 - (1.0 / 2 + 1.0 / 3) / 2},
        {MEASURE_OCHIAI, 1 - 1 / std::sqrt(6.0)},
    };
    for (const auto &c : cases) {
        const Outcome r = run(c.measure, x);
        EXPECT_DOUBLE_EQ(r.result[1][2], c.d) << measurelist()[c.measure].name;
        EXPECT_DOUBLE_EQ(r.result[2][1], c.d) << measurelist()[c.measure].name;
        // Entirely absent rows: distance 1, also against themselves.
        EXPECT_EQ(run(c.measure, {{0, -1}, {0, 0}}).result[1][1], 1.0);
        EXPECT_EQ(run(c.measure, {{0, -1}, {0, 0}}, true).result[1][2], 0.0);
    }
}

// ---------------------------------------------------------------------------
// Raup-Crick

// Four rows of 10 taxa over 20 columns, every column occurring twice, so the
// draws are uniform and the simulated overlap of two rows is hypergeometric.
Rows balancedpresence() {
    Rows x(4, std::vector<double>(20, 0.0));
    for (int k = 0; k < 10; ++k) {
        x[0][k] = 1;          // columns 1-10
        x[1][k + 5] = 1;      // 6-15
        x[2][k + 10] = 1;     // 11-20
        x[3][(k + 15) % 20] = 1; // 16-20 and 1-5
    }
    return x;
}

TEST(RaupCrick, SimulatesTheHypergeometricOverlap) {
    setrandomseed(-7);
    const Outcome r = run(MEASURE_RAUPCRICK, balancedpresence(), true);
    // R 4.2: phyper(4, 10, 10, 10) + 0.5 * dhyper(5, 10, 10, 10) = 0.5
    // (overlap 5 of two random 10-subsets of 20); 1000 draws: sd 0.016.
    EXPECT_NEAR(r.result[1][2], 0.5, 0.065);
    // R 4.2: 0.5 * dhyper(0, 10, 10, 10) = 2.7e-6 (disjoint rows).
    EXPECT_LE(r.result[1][3], 0.01);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(r.result[i][i], 1.0); // similarity of the zero diagonal
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(r.result[i][j], r.result[j][i]);
    }
}

// The column of a draw straight from the definition: a scan from column 1.
double scanpair(const TarrayDD &data, int m, int r1, int r2, int s1, int s2, const TarrayE &f) {
    int o = 0;
    for (int k = 1; k <= m; ++k)
        o += data[r1][k] > 0 && data[r1][k] != MISSING && data[r2][k] > 0 && data[r2][k] != MISSING;
    std::vector<int> hist(static_cast<std::size_t>(s2) + 2, 0);
    for (int sim = 0; sim < 1000; ++sim) {
        std::vector<char> a(static_cast<std::size_t>(m) + 1, 0), b(static_cast<std::size_t>(m) + 1, 0);
        auto draw = [&] {
            const double u = uniformrandom();
            for (int k = 1; k <= m; ++k)
                if (u <= f[k])
                    return k;
            return m;
        };
        for (int got = 0; got < s1;) {
            const int k = draw();
            if (!a[k]) {
                a[k] = 1;
                ++got;
            }
        }
        for (int got = 0; got < s2;) {
            const int k = draw();
            if (!b[k]) {
                b[k] = 1;
                ++got;
            }
        }
        int ov = 0;
        for (int k = 1; k <= m; ++k)
            ov += a[k] && b[k];
        ++hist[static_cast<std::size_t>(ov) + 1];
    }
    int below = 0;
    for (int v = 0; v < o; ++v)
        below += hist[static_cast<std::size_t>(v) + 1];
    return (below + 0.5 * hist[static_cast<std::size_t>(o) + 1]) / 1000.0;
}

TEST(RaupCrick, BinarySearchDrawsTheColumnsOfTheScan) {
    // Skewed frequencies, a column that never occurs and missing cells.
    const TarrayDD data = matrix1({{5, 1, 0, 2, MISSING, 1}, {1, 0, 0, 3, 1, 0}, {2, 2, 0, 0, 1, 1}});
    TarrayE f = vec1({3.0 / 11, 5.0 / 11, 5.0 / 11, 7.0 / 11, 9.0 / 11, 1.0});
    setrandomseed(-3);
    const double expected = scanpair(data, 6, 1, 3, 4, 4, f);
    setrandomseed(-3);
    EXPECT_EQ(raupcrickpair(data, 3, 6, 1, 3, 4, 4, f), expected);
}

TEST(RaupCrick, SameGeneratorStateSameMatrix) {
    const Rows x = balancedpresence();
    setrandomseed(-11);
    const Outcome a = run(MEASURE_RAUPCRICK, x);
    const Outcome b = run(MEASURE_RAUPCRICK, x);
    setrandomseed(-11);
    const Outcome c = run(MEASURE_RAUPCRICK, x);
    EXPECT_EQ(a.result, c.result);
    EXPECT_NE(a.result, b.result);
    // With error and silent flags, as other windows pass them: nothing reported.
    Tdialogrecorder rec;
    TarrayDD res;
    int32_t error = 0;
    raupcrickdist(matrix1({{0, 0}, {0, 0}}), res, 2, 2, error, false);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(res[1][2], 0.5); // no present cell: every overlap ties at 0
}

// ---------------------------------------------------------------------------
// Sequences and geography: edge cases

TEST(SequenceMeasures, EdgeCases) {
    const Rows acgt = {{1, 3, 4, 2}, {1, 3, 4, 1}}; // ACGT, ACGA
    EXPECT_DOUBLE_EQ(run(MEASURE_HAMMING, acgt).result[1][2], 0.25);
    EXPECT_DOUBLE_EQ(run(MEASURE_JUKESCANTOR, acgt).result[1][2], -0.75 * std::log(2.0 / 3.0));
    EXPECT_DOUBLE_EQ(run(MEASURE_KIMURA, acgt).result[1][2], -0.5 * std::log(0.75) - 0.25 * std::log(0.5));
    EXPECT_DOUBLE_EQ(run(MEASURE_HAMMING, acgt, true).result[1][2], -0.25);
    // AAAA / GGGG: Kimura P = 1 has no distance; refused, never a made-up 1.0.
    Tdialogrecorder rec;
    const Outcome k = run(MEASURE_KIMURA, {{1, 1, 1, 1}, {4, 4, 4, 4}});
    EXPECT_EQ(k.error, 1);
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows 1 and 2"});
    rec.clear();
    // Code 5: Kimura classifies by the first row, so the matrix is asymmetric.
    const Outcome five = run(MEASURE_KIMURA, {{1, 1, 2, 3}, {5, 1, 2, 3}});
    EXPECT_EQ(five.result[2][1], 0.0);
    EXPECT_DOUBLE_EQ(five.result[1][2], -0.5 * std::log(0.75) - 0.25 * std::log(0.5));
    EXPECT_TRUE(rec.errors().empty());
}

TEST(GeographicDistance, EdgeCases) {
    // Equator, one degree of longitude: the arc a*pi/180 = 111319.49079327358
    // (geosphere::distVincentyEllipsoid(c(0,0), c(1,0)) = 111319.49079243522).
    // (0,0)-(1,0): geosphere::distVincentyEllipsoid(c(0,0), c(0,1)) = 110574.38855717427.
    // (0,0)-(0,180) does not converge: NaN, flag, the rest filled.
    const Outcome r = run(MEASURE_GEOGRAPHIC, {{0, 0}, {0, 1}, {1, 0}, {0, 180}});
    EXPECT_EQ(r.error, 1);
    EXPECT_EQ(r.result[1][1], 0.0);
    EXPECT_NEAR(r.result[1][2], 111319.49079327358, 1e-5);
    EXPECT_NEAR(r.result[1][3], 110574.38855717427, 1e-5);
    EXPECT_TRUE(std::isnan(r.result[1][4]));
    EXPECT_NEAR(r.result[2][3], r.result[3][2], 1e-6);
    EXPECT_FALSE(std::isnan(r.result[2][3]));
    EXPECT_EQ(r.result[4][4], 0.0);
}

// ---------------------------------------------------------------------------
// Failures: flag and messages, silent or not

struct FailCase {
    const char *name;
    int32_t measure;
    Rows data;
    bool silent;
    std::vector<std::string> messages;
};

const std::string kNoCommon = "Matrix contains pairs of rows with no common known values";

class MeasureFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(MeasureFailure, SetsFlagAndShowsItsMessage) {
    const FailCase &c = GetParam();
    Tdialogrecorder rec;
    const Outcome r = run(c.measure, c.data, false, c.silent);
    EXPECT_EQ(r.error, 1) << c.name;
    EXPECT_EQ(rec.errors(), c.messages) << c.name;
    // A similarity routine converts nothing and reports the same.
    if (measurelist()[c.measure].similarity != nullptr) {
        rec.clear();
        const Outcome s = run(c.measure, c.data, true, c.silent);
        EXPECT_EQ(s.error, 1) << c.name;
        EXPECT_EQ(rec.errors(), c.messages) << c.name;
    }
}

const Rows kNoOverlap = {{1, MISSING}, {MISSING, 2}, {1, 2}};
const FailCase kFailCases[] = {
    {"Euclidean_nocommon", MEASURE_EUCLIDEAN, kNoOverlap, false, {kNoCommon}},
    {"Manhattan_nocommon", MEASURE_MANHATTAN, kNoOverlap, false, {kNoCommon}},
    {"Gower_nocommon", MEASURE_GOWER, kNoOverlap, false, {kNoCommon}},
    {"Gower_nocommon_silent", MEASURE_GOWER, kNoOverlap, true, {}},
    {"Mahalanobis_nocommon", MEASURE_MAHALANOBIS, {{1, MISSING}, {MISSING, 2}, {2, 3}, {4, 1}, {3, 5}}, false, {kNoCommon}},
    {"Mahalanobis_fewrows", MEASURE_MAHALANOBIS, {{1, MISSING}, {MISSING, 2}, {2, 3}}, false,
     {"Too few known values to compute the covariance matrix"}},
    {"Hamming_nocommon", MEASURE_HAMMING, kNoOverlap, false, {kNoCommon}},
    {"Hamming_nocommon_silent", MEASURE_HAMMING, kNoOverlap, true, {}},
    {"JukesCantor_rowwithoutsites", MEASURE_JUKESCANTOR, {{1, 2}, {MISSING, MISSING}}, false, {kNoCommon}},
    {"JukesCantor_p075", MEASURE_JUKESCANTOR, {{1, 1, 1, 1}, {4, 4, 4, 4}}, false,
     {"Undefined Jukes-Cantor distance (p>0.75)"}},
    {"JukesCantor_p075_silent_still_shown", MEASURE_JUKESCANTOR, {{1, 1, 1, 1}, {4, 4, 4, 4}}, true,
     {"Undefined Jukes-Cantor distance (p>0.75)"}},
    {"Kimura_nocommon_silent", MEASURE_KIMURA, kNoOverlap, true, {}},
    // 1 - 2Q < 0 with no transition: AAAA against TTTC (Q = 1).
    {"Kimura_transversions_silent_still_shown", MEASURE_KIMURA, {{1, 1, 1, 1}, {2, 2, 2, 3}}, true,
     {"Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows 1 and 2"}},
    {"TajimaNei_code5", MEASURE_TAJIMANEI, {{1, 2, 3, 5}, {1, 2, 3, 4}}, false,
     {"Matrix contains unknown sequence codes"}},
    {"TajimaNei_code5_silent", MEASURE_TAJIMANEI, {{1, 2, 3, 5}, {1, 2, 3, 4}}, true, {}},
    {"TajimaNei_missingnucleotide", MEASURE_TAJIMANEI, {{1, 2, 3}, {1, 2, 3}}, false,
     {"Matrix contains row with missing nucleotides"}},
    // p = 1, every g = 1/4, four pair types at 1/4: h = 2, b = 0.625, p/b = 1.6.
    {"TajimaNei_pb", MEASURE_TAJIMANEI, {{1, 2, 3, 4, 1, 2, 3, 4}, {2, 1, 4, 3, 3, 4, 1, 2}}, false,
     {"Undefined Tajima-Nei distance (p/b>1)"}},
    {"TajimaNei_nocommon", MEASURE_TAJIMANEI, kNoOverlap, false, {kNoCommon}},
    {"Tamura_nogc", MEASURE_TAMURA, {{1, 2, 1}, {2, 2, 1}}, false, {"No C or G in data - Tamura can not be computed"}},
    {"Tamura_onlygc_silent", MEASURE_TAMURA, {{3, 4, 3}, {4, 4, 3}}, true, {}},
    {"Tamura_code0", MEASURE_TAMURA, {{0, 2, 1}, {2, 2, 1}}, false, {"Matrix contains unknown sequence codes"}},
    {"Geographic_onecolumn", MEASURE_GEOGRAPHIC, {{10}, {20}}, false,
     {"Geographical distance needs latitude and longitude in two columns"}},
    {"Geographic_missing", MEASURE_GEOGRAPHIC, {{10, 20}, {MISSING, 5}}, false, {"Matrix contains missing coordinates"}},
    {"User_notsquare", MEASURE_USERDIST, {{0, 1, 2}, {1, 0, 3}}, false, {"User-supplied matrix must be square"}},
    {"UserSim_notsquare", MEASURE_USERSIM, {{1}, {0.5}}, false, {"User-supplied matrix must be square"}},
    // An empty cell would enter as 2147483647, the largest distance of all.
    {"User_emptycell", MEASURE_USERDIST, {{0, 1, 2}, {1, 0, MISSING}, {MISSING, 3, 0}}, false,
     {"User-supplied matrix has an empty cell (row 2, column 3)"}},
    {"UserSim_emptycell", MEASURE_USERSIM, {{MISSING, 0.5}, {0.5, 1}}, false,
     {"User-supplied matrix has an empty cell (row 1, column 1)"}},
    {"Mixed_notypes", MEASURE_MIXED, {{1, 2}, {3, 4}}, false, {"Matrix contains too many unknowns"}},
};
INSTANTIATE_TEST_SUITE_P(Distances, MeasureFailure, ::testing::ValuesIn(kFailCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Collinear columns: the covariance matrix cannot be inverted, and the
// measure says so in the user's terms, last, for distance and similarity.
TEST(MeasureFailure, MahalanobisSingularCovarianceRefusedWithItsOwnMessage) {
    const Rows collinear = {{1, 2}, {2, 4}, {3, 6}};
    for (const bool sim : {false, true}) {
        Tdialogrecorder rec;
        const Outcome r = run(MEASURE_MAHALANOBIS, collinear, sim);
        EXPECT_EQ(r.error, 1) << sim;
        ASSERT_FALSE(rec.errors().empty()) << sim;
        EXPECT_EQ(rec.errors().back(), "Singular covariance matrix - the variables may be collinear or constant") << sim;
    }
}

TEST(MeasureFailure, TamuraAndKimuraSaturatedPairsAreRefusedNamingThePair) {
    Tdialogrecorder rec;
    // Tamura: P/w large (w = 0.5, P = 0.75): 1 - P/w - Q < 0 has no distance.
    const Outcome t = run(MEASURE_TAMURA, {{1, 1, 1, 3}, {4, 4, 4, 3}});
    EXPECT_EQ(t.error, 1);
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Undefined Tamura distance (1-P/w-Q<=0 or 1-2Q<=0) for rows 1 and 2"});
}

// Three sequences of 8 sites: AAAACCTT, AAAACCTA, GGGGCCTT. Pair (1, 2) has
// one transversion; (1, 3) four transitions (1 - 2P - Q = 0) and (2, 3) four
// transitions and a transversion (1 - 2P - Q < 0). ape gives no number for
// the saturated pairs (gen_sequence_saturated.R):
//   dist.dna(x, model = "K80")  ->  [1,2] 0.1386862144, [1,3] Inf, [2,3] NaN
//   dist.dna(x, model = "JC69") ->  [1,3] 0.8239592165
// We refuse the matrix, naming the first saturated pair, where the model gave
// 1.0 (smaller than Jukes-Cantor's 0.824 for the same pair) and trees were
// built from it.
const Rows kSaturated = {{1, 1, 1, 1, 3, 3, 2, 2}, {1, 1, 1, 1, 3, 3, 2, 1}, {4, 4, 4, 4, 3, 3, 2, 2}};

TEST(MeasureFailure, KimuraRefusedWhereDistDnaGivesNoNumber) {
    const double kK80pair12 = 0.1386862144; // dist.dna(x, model = "K80")[1, 2], 10 digits printed
    const double kJC69pair13 = 0.8239592165; // dist.dna(x, model = "JC69")[1, 3]
    for (const bool silent : {false, true}) {
        Tdialogrecorder rec;
        const Outcome k = run(MEASURE_KIMURA, kSaturated, false, silent);
        EXPECT_EQ(k.error, 1) << silent;
        EXPECT_EQ(rec.errors(),
                  std::vector<std::string>{"Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows 1 and 3"})
            << silent;
    }
    Tdialogrecorder rec;
    const Rows defined = {kSaturated[0], kSaturated[1]};
    const Outcome k = run(MEASURE_KIMURA, defined);
    ASSERT_EQ(k.error, 0);
    EXPECT_NEAR(k.result[1][2], kK80pair12, 1e-10);
    const Outcome jc = run(MEASURE_JUKESCANTOR, kSaturated);
    ASSERT_EQ(jc.error, 0);
    EXPECT_NEAR(jc.result[1][3], kJC69pair13, 1e-10);
    EXPECT_TRUE(rec.errors().empty());
    // Tamura on the same rows: pair (1, 3) has w = 0.375 and P = 0.5.
    const Outcome t = run(MEASURE_TAMURA, kSaturated, false, true);
    EXPECT_EQ(t.error, 1);
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Undefined Tamura distance (1-P/w-Q<=0 or 1-2Q<=0) for rows 1 and 3"});
}

// ---------------------------------------------------------------------------
// The list, the dispatcher and the similarity rule

TEST(MeasureList, NamesAndSimilarityForms) {
    const char *names[] = {"Euclidean", "Gower", "Chord", "Manhattan", "Bray-Curtis", "Cosine", "Morisita", "Horn",
                           "Mahalanobis", "Correlation", "Rho", "Dice", "Jaccard", "Ochiai", "Kulczynski", "Simpson",
                           "Raup-Crick", "Hamming/p-distance", "Jukes-Cantor", "Kimura", "Tajima-Nei", "Tamura",
                           "Geographical distance", "Mixed", "User-supplied similarity", "User-supplied distance"};
    ASSERT_EQ(measurelist().size(), static_cast<std::size_t>(MEASURECOUNT));
    for (int32_t i = 0; i < MEASURECOUNT; ++i) {
        EXPECT_STREQ(measurelist()[i].name, names[i]);
        const bool shown = (i >= 4 && i <= 7) || (i >= 9 && i <= 16);
        EXPECT_EQ(measurelist()[i].showsimilarity, shown) << names[i];
    }
    EXPECT_EQ(measurelist()[MEASURE_TAMURA].similarity, nullptr);
    EXPECT_EQ(measurelist()[MEASURE_GEOGRAPHIC].similarity, nullptr);
    Outcome none = run(MEASURE_TAMURA, {{1, 2}, {1, 2}}, true);
    EXPECT_EQ(none.error, 1);
}

TEST(MeasureList, SimilarityIsOneMinusOrMinusTheDistance) {
    // Rule of each measure: 1 - d for the bounded measures, -d for the others.
    const Rows x = {{1, 2, 3, 4}, {2, 1, 4, 3}, {4, 4, 1, 2}, {3, 1, 2, 1}};
    const int32_t bounded[] = {MEASURE_BRAYCURTIS, MEASURE_COSINE, MEASURE_MORISITA, MEASURE_HORN,
                               MEASURE_CORRELATION, MEASURE_RHO, MEASURE_DICE, MEASURE_JACCARD,
                               MEASURE_OCHIAI, MEASURE_KULCZYNSKI, MEASURE_SIMPSON};
    const int32_t negated[] = {MEASURE_EUCLIDEAN, MEASURE_GOWER, MEASURE_CHORD, MEASURE_MANHATTAN,
                               MEASURE_MAHALANOBIS, MEASURE_HAMMING, MEASURE_JUKESCANTOR, MEASURE_KIMURA,
                               MEASURE_TAJIMANEI, MEASURE_USERSIM, MEASURE_USERDIST};
    auto check = [&](int32_t ms, bool oneminus) {
        const Rows &data = ms == MEASURE_MAHALANOBIS ? kDuneMaha
                           : ms >= MEASURE_HAMMING && ms <= MEASURE_TAJIMANEI ? kWood
                                                                             : x;
        const int n = static_cast<int>(data.size());
        const Outcome d = run(ms, data), s = run(ms, data, true);
        ASSERT_EQ(d.error, 0) << measurelist()[ms].name;
        ASSERT_EQ(s.error, 0) << measurelist()[ms].name;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                EXPECT_EQ(s.result[i][j], oneminus ? 1.0 - d.result[i][j] : -d.result[i][j]) << measurelist()[ms].name;
    };
    for (int32_t ms : bounded)
        check(ms, true);
    for (int32_t ms : negated)
        check(ms, false);
    // A flag already set by the caller: nothing converted.
    TarrayDD res;
    int32_t error = 1;
    braycurtissim(matrix1(x), res, 4, 4, error);
    EXPECT_EQ(res[1][1], 0.0);
}

TEST(UserSupplied, SimilarityAndDistanceMatrices) {
    const Rows s = {{1, 0.4}, {0.4, 1}};
    const Outcome d = run(MEASURE_USERSIM, s);
    const Outcome ss = run(MEASURE_USERSIM, s, true);
    EXPECT_EQ(d.result[1][1], 0.0);
    EXPECT_DOUBLE_EQ(d.result[1][2], 0.6);
    EXPECT_DOUBLE_EQ(ss.result[2][1], -0.6);
    EXPECT_EQ(ss.result[2][2], 0.0);
    EXPECT_EQ(run(MEASURE_USERDIST, {{0, 3}, {2, 0}}).result[1][2], 3.0); // no symmetry check
    EXPECT_EQ(run(MEASURE_USERDIST, {{0, 3}, {2, 0}}, true).result[2][1], -2.0);
}

// ---------------------------------------------------------------------------
// Parallel builder: a large matrix equals its small (single-threaded) parts

TEST(ParallelBuilder, LargeMatrixEqualsSmallSubmatrices) {
    const int n = 400, m = 30;
    Rows x(n, std::vector<double>(m));
    unsigned s = 12345;
    for (auto &row : x)
        for (double &v : row) {
            s = s * 1103515245u + 12345u;
            const unsigned r = (s >> 16) % 1000;
            v = r < 30 ? MISSING : static_cast<double>(r % 9); // counts 0..8, 3% missing
        }
    const int rows[] = {1, 2, 137, 250, 399, 400};
    Rows sub;
    for (int r : rows)
        sub.push_back(x[static_cast<std::size_t>(r - 1)]);
    for (int32_t ms : {MEASURE_EUCLIDEAN, MEASURE_BRAYCURTIS, MEASURE_JACCARD, MEASURE_HAMMING,
                       MEASURE_CORRELATION, MEASURE_HORN}) {
        const Outcome big = run(ms, x), small = run(ms, sub);
        ASSERT_EQ(big.error, 0);
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 6; ++b)
                EXPECT_EQ(big.result[rows[a]][rows[b]], small.result[a + 1][b + 1]) << measurelist()[ms].name;
    }
    // Kimura needs related sequences (random codes are saturated and
    // refused): one sequence with about a ninth of its sites changed in each
    // row and now and then the code 5, which counts only as compared (or as
    // a transversion in the second row).
    Rows seq = x;
    for (auto &row : seq)
        for (std::size_t k = 0; k < row.size(); ++k)
            if (row[k] != MISSING)
                row[k] = row[k] == 7 && k % 3 == 0 ? 5.0 : 1.0 + (k + (row[k] == 8)) % 4;
    Rows seqsub;
    for (int r : rows)
        seqsub.push_back(seq[static_cast<std::size_t>(r - 1)]);
    const Outcome big = run(MEASURE_KIMURA, seq), small = run(MEASURE_KIMURA, seqsub);
    ASSERT_EQ(big.error, 0);
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ(big.result[rows[a]][rows[b]], small.result[a + 1][b + 1]) << "Kimura";
}

TEST(ParallelBuilder, FirstFailingPairDecidesTheMessageOnce) {
    // Row 300 has no known value and row 100 shares nothing with row 101:
    // one message, from the first failure in row order, whatever the threads.
    const int n = 400, m = 20;
    Rows x(n, std::vector<double>(m, 1.0));
    for (int k = 0; k < m; ++k) {
        x[299][k] = MISSING;
        x[99][k] = k < 10 ? 1.0 : MISSING;
        x[100][k] = k < 10 ? MISSING : 4.0; // differs from its neighbours by p >= 0.75
    }
    Tdialogrecorder rec;
    const Outcome jc = run(MEASURE_JUKESCANTOR, x);
    EXPECT_EQ(jc.error, 1);
    // Pair (1, 101): p = 1 >= 0.75 comes before any pair with no common site.
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Undefined Jukes-Cantor distance (p>0.75)"});
    rec.clear();
    // Kimura names that pair, also when later rows fail on other threads.
    EXPECT_EQ(run(MEASURE_KIMURA, x).error, 1);
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows 1 and 101"});
    rec.clear();
    EXPECT_EQ(run(MEASURE_EUCLIDEAN, x).error, 1);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{kNoCommon});
}

// ---------------------------------------------------------------------------
// Mixed measure

// Answers the column-type dialog as a user would, and records what it was asked.
class Tchooserrecorder : public Tmixedchooser {
  public:
    explicit Tchooserrecorder(Tmixedchoice answer) : answer_(answer) {}
    void choose(const Tmixedcounts &counts, Tmixedchoice &choice) override {
        ++calls;
        asked = counts;
        startedatzero = choice.contindex == 0 && choice.ordindex == 0 && choice.nomindex == 0 && choice.binindex == 0;
        choice = answer_;
    }
    int calls = 0;
    bool startedatzero = false;
    Tmixedcounts asked;

  private:
    Tmixedchoice answer_;
};

struct Mixedrun {
    TarrayDD result;
    int32_t error = 0;
    Tmixedchoice chosen{9, 9, 9, 9};
};

Mixedrun mixed(const Rows &rows, const std::vector<std::string> &types, Tmixedchooser *chooser, bool reuse = false,
               Tmixedchoice given = {}) {
    Mixedrun r;
    r.chosen = given;
    const int n = static_cast<int>(rows.size()), m = static_cast<int>(rows[0].size());
    mixeddist(matrix1(rows), r.result, n, m, types, r.error, reuse, r.chosen.contindex, r.chosen.ordindex,
              r.chosen.nomindex, r.chosen.binindex, chooser);
    return r;
}

TEST(MixedMeasure, WeightedMeanOfTheClassDistances) {
    // Three continuous columns and one binary column, defaults Gower and Jaccard.
    const Rows x = {{1.0, 5.0, 2.0, 1}, {2.0, 3.0, MISSING, 0}, {4.0, 4.0, 7.0, 1}};
    Tchooserrecorder chooser({});
    Tdialogrecorder rec;
    const Mixedrun r = mixed(x, {"-", "-", "Binary", "-"}, &chooser);
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_TRUE(chooser.startedatzero);
    EXPECT_EQ(chooser.asked.numcont, 3);
    EXPECT_EQ(chooser.asked.numbin, 1);
    const Outcome gower = run(MEASURE_GOWER, {{1.0, 5.0, 1}, {2.0, 3.0, 0}, {4.0, 4.0, 1}});
    const Outcome jac = run(MEASURE_JACCARD, {{2.0}, {MISSING}, {7.0}});
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_DOUBLE_EQ(r.result[i][j], (3 * gower.result[i][j] + jac.result[i][j]) / 4);
    EXPECT_TRUE(rec.errors().empty());
}

TEST(MixedMeasure, ChoicesHandedBackAndReused) {
    const Rows x = {{1, 2, 1, 0}, {3, 1, 2, 1}, {2, 2, 3, 1}};
    const std::vector<std::string> types = {"-", "Ordinal", "Nominal", "Binary"};
    Tchooserrecorder chooser({2, 1, 0, 6}); // Bray-Curtis, Correlation, Hamming, Hamming
    const Mixedrun first = mixed(x, types, &chooser);
    EXPECT_EQ(first.chosen.contindex, 2);
    EXPECT_EQ(first.chosen.ordindex, 1);
    EXPECT_EQ(first.chosen.binindex, 6);
    // A permutation loop passes the first call's choices: nothing is asked.
    const Mixedrun again = mixed(x, types, &chooser, true, first.chosen);
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_EQ(again.result, first.result);
    // Reuse with indices 2, 0, 0, 0 on continuous columns only: Bray-Curtis.
    const Rows c = {{1, 2}, {3, 1}};
    const Mixedrun bray = mixed(c, {"-", "-"}, &chooser, true, {2, 0, 0, 0});
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_DOUBLE_EQ(bray.result[1][2], 3.0 / 7.0);
}

TEST(MixedMeasure, FailingClassIsDroppedSilently) {
    // The nominal rows share no known value: Hamming fails silently and only
    // the continuous class (Gower, range 2) is left; a one-column class has weight 1.
    const Rows x = {{1, MISSING}, {3, 2}};
    Tchooserrecorder chooser({});
    Tdialogrecorder rec;
    const Mixedrun r = mixed(x, {"-", "Nominal"}, &chooser);
    EXPECT_EQ(r.error, 0);
    EXPECT_DOUBLE_EQ(r.result[1][2], 1.0);
    EXPECT_TRUE(rec.errors().empty());
}

TEST(MixedMeasure, NoClassLeft) {
    // Types outside the four classes: the dialog still comes (every count 0),
    // then the failure.
    Tchooserrecorder chooser({});
    Tdialogrecorder rec;
    const Mixedrun r = mixed({{1, 2}, {3, 4}}, {"Group", "String"}, &chooser);
    EXPECT_EQ(r.error, 1);
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_EQ(chooser.asked.numcont + chooser.asked.numord + chooser.asked.numnom + chooser.asked.numbin, 0);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Matrix contains too many unknowns"});
    // The only class fails (Jukes-Cantor p >= 0.75 keeps its message even here).
    rec.clear();
    Tchooserrecorder jc({0, 0, 1, 0});
    const Mixedrun f = mixed({{1, 1}, {4, 4}}, {"Nominal", "Nominal"}, &jc);
    EXPECT_EQ(f.error, 1);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Undefined Jukes-Cantor distance (p>0.75)",
                                                      "Matrix contains too many unknowns"}));
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// Matrices kept as one triangle

TEST(Triangle, PacksRowAfterRowWithTheDiagonal) {
    for (const int32_t n : {0, 1, 2, 3, 4, 5}) {
        Ttriangle t(n);
        ASSERT_EQ(t.size(), n);
        ASSERT_EQ(Ttriangle::count(n), static_cast<std::size_t>(n * (n + 1) / 2)) << n;
        std::size_t next = 0;
        for (int32_t i = 1; i <= n; ++i) {
            EXPECT_EQ(t.row(i), t.data() + next) << "row " << i << " of " << n;
            for (int32_t j = 1; j <= i; ++j) {
                EXPECT_EQ(Ttriangle::offset(i, j), next) << "(" << i << ", " << j << ") of " << n;
                EXPECT_EQ(&t(i, j), &t(j, i));
                EXPECT_EQ(&t.lower(i, j), t.data() + next);
                ++next;
            }
        }
        EXPECT_EQ(next, Ttriangle::count(n));
    }
}

TEST(Triangle, SquareRoundTripAndTheSymmetryItNeeds) {
    const TarrayDD a = matrix1({{1, 2, 4}, {2, 3, 5}, {4, 5, 6}});
    ASSERT_TRUE(Ttriangle::symmetric(a, 3));
    Ttriangle t;
    t.fromsquare(a, 3);
    EXPECT_EQ(std::vector<double>(t.data(), t.data() + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    TarrayDD back;
    t.tosquare(back);
    EXPECT_EQ(back, a);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Tcase {
        const char *what;
        Rows rows;
        bool symmetric;
    };
    const Tcase cases[] = {
        {"one row", {{7}}, true},
        {"mirrored", {{0, 1}, {1, 0}}, true},
        {"not mirrored", {{0, 1}, {2, 0}}, false},
        {"last pair differs", {{0, 1, 2}, {1, 0, 3}, {2, 3.5, 0}}, false},
        {"zero against minus zero", {{0, 0.0}, {-0.0, 0}}, false},
        {"NaN", {{0, nan}, {nan, 0}}, false},
        {"NaN on the diagonal only", {{nan, 1}, {1, 0}}, true},
    };
    for (const Tcase &c : cases)
        EXPECT_EQ(Ttriangle::symmetric(matrix1(c.rows), static_cast<int32_t>(c.rows.size())), c.symmetric) << c.what;
}

// Hand-worked: rows (0,0), (3,4), (6,8), (0,8) are 3-4-5 triangles apart,
// and (6,8) to (0,8) is 6; the clustering's similarity is -d.
TEST(Triangle, EuclideanByHandAtEveryCorner) {
    const TarrayDD data = matrix1({{0, 0}, {3, 4}, {6, 8}, {0, 8}});
    const double want[4][4] = {{0, 5, 10, 8}, {5, 0, 5, 5}, {10, 5, 0, 6}, {8, 5, 6, 0}};
    for (const bool similarity : {false, true})
        for (const int32_t n : {1, 2, 3, 4}) {
            Ttriangle t;
            TarrayDD square;
            int32_t error = 0;
            ASSERT_TRUE(computemeasuretriangle(MEASURE_EUCLIDEAN, similarity, data, t, square, n, 2, error));
            EXPECT_EQ(error, 0);
            EXPECT_EQ(square.length(), 0);
            ASSERT_EQ(t.size(), n);
            for (int32_t i = 1; i <= n; ++i)
                for (int32_t j = 1; j <= i; ++j)
                    EXPECT_EQ(t.lower(i, j), (similarity ? -1.0 : 1.0) * want[i - 1][j - 1])
                        << n << " rows, (" << i << ", " << j << ")";
        }
}

// Every measure of the list, as a distance and as a similarity, on odd and
// even numbers of rows: the triangle holds the square's lower half bit for
// bit, with the same flag and messages, or hands the square back.
TEST(Triangle, EveryMeasureGivesTheSquaresValues) {
    // Codes 1..4 (valid nucleotides, latitudes and longitudes too) with
    // enough spread for the covariance matrix.
    const Rows all = {{1, 2, 3, 4}, {2, 2, 4, 1}, {4, 1, 1, 3}, {3, 3, 2, 2},
                      {1, 4, 2, 1}, {2, 1, 3, 3}, {4, 4, 1, 2}};
    for (int32_t index = 0; index < MEASURECOUNT; ++index)
        for (const bool similarity : {false, true})
            for (const int32_t n : {1, 2, 3, 6, 7}) {
                const std::string what = std::string(measurelist()[index].name) + (similarity ? " sim " : " dist ") +
                                         std::to_string(n) + " rows";
                const Rows rows(all.begin(), all.begin() + n);
                // The user-supplied measures read the selection as the square
                // (n rows of row 1's first n values: not symmetric past 1 row).
                const bool user = index == MEASURE_USERDIST || index == MEASURE_USERSIM;
                const std::vector<double> first(all[0].begin(), all[0].begin() + std::min(n, 4));
                const Rows cells = user ? Rows(static_cast<std::size_t>(n), first) : rows;
                const TarrayDD data = matrix1(cells);
                const int32_t m = static_cast<int32_t>(cells[0].size());
                Tdialogrecorder rec;
                setrandomseed(-3);
                TarrayDD want;
                int32_t wanterror = 0;
                computemeasure(index, similarity, data, want, n, m, wanterror);
                const std::vector<std::string> wantmessages = rec.errors();
                rec.clear();
                setrandomseed(-3);
                Ttriangle t;
                TarrayDD square;
                int32_t error = 0;
                const bool packed = computemeasuretriangle(index, similarity, data, t, square, n, m, error);
                EXPECT_EQ(error, wanterror) << what;
                EXPECT_EQ(rec.errors(), wantmessages) << what;
                if (error != 0)
                    continue;
                if (!packed) {
                    EXPECT_EQ(square, want) << what;
                    EXPECT_FALSE(Ttriangle::symmetric(want, n)) << what;
                    continue;
                }
                EXPECT_EQ(square.length(), 0) << what;
                ASSERT_EQ(t.size(), n) << what;
                for (int32_t i = 1; i <= n; ++i)
                    for (int32_t j = 1; j <= i; ++j)
                        EXPECT_EQ(std::memcmp(&t.lower(i, j), &want[i][j], sizeof(double)), 0)
                            << what << " (" << i << ", " << j << "): " << t.lower(i, j) << " vs " << want[i][j];
            }
}

TEST(Triangle, AMatrixThatIsNotSymmetricStaysSquare) {
    const TarrayDD user = matrix1({{0, 1, 2}, {1, 0, 3}, {2, 4, 0}});
    Ttriangle t;
    TarrayDD square;
    int32_t error = 0;
    EXPECT_FALSE(computemeasuretriangle(MEASURE_USERDIST, false, user, t, square, 3, 3, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(t.size(), 0);
    EXPECT_EQ(square, user);
}

// The failures of the list: the triangle reports as the square does.
TEST_P(MeasureFailure, TriangleSetsTheSameFlagAndMessages) {
    const FailCase &c = GetParam();
    const TarrayDD data = matrix1(c.data);
    const int32_t n = static_cast<int32_t>(c.data.size());
    const int32_t m = static_cast<int32_t>(c.data[0].size());
    for (const bool similarity : {false, true}) {
        if (similarity && measurelist()[c.measure].similarity == nullptr)
            continue;
        Tdialogrecorder rec;
        Ttriangle t;
        TarrayDD square;
        int32_t error = 0;
        computemeasuretriangle(c.measure, similarity, data, t, square, n, m, error, c.silent);
        EXPECT_EQ(error, 1) << c.name;
        EXPECT_EQ(rec.errors(), c.messages) << c.name;
    }
}

// The square is set out without zeroing, so every cell must be written:
// after a failing pair, the rest of its row, the rows skipped after it, row
// 0 and column 0 hold 0 (a fresh block under the sanitizer holds 0xbe
// bytes). Euclidean of (1,2), (3,4), (1,?), (?,2): rows 3 and 4 share no
// column; the others by hand, scaled to both columns.
TEST(MeasureFailure, AFailingPairLeavesEveryCellWritten) {
    Tdialogrecorder rec;
    const TarrayDD data = matrix1({{1, 2}, {3, 4}, {1, MISSING}, {MISSING, 2}});
    TarrayDD result;
    int32_t error = 0;
    computemeasure(MEASURE_EUCLIDEAN, false, data, result, 4, 2, error, true);
    EXPECT_EQ(error, 1);
    const double r8 = std::sqrt(8.0);
    const std::vector<std::vector<double>> expected = {{0, 0, 0, 0, 0},
                                                       {0, 0, r8, 0, 0},
                                                       {0, r8, 0, r8, r8},
                                                       {0, 0, r8, 0, 0},
                                                       {0, 0, r8, 0, 0}};
    ASSERT_EQ(result.length(), 5);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            EXPECT_EQ(result[i][j], expected[i][j]) << i << "," << j;
}

// While a Tdistancestop lives on the thread, a measure's pair loop asks its
// hooks by time before each row and leaves the rows not begun once they say
// stop; without one it never asks. A measure filling a triangle directly,
// a counting one and one made as the square, on 60 rows (one thread), under
// both forms of the stop: its own pacer from the hooks (reporting the per
// cent of rows done) and the run's pacer (reporting the run's per cent, here
// -1), which stays stopped for the run's next steps.
TEST(PairStop, TheRowsAskByTimeAndStop) {
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back({static_cast<double>(i % 4), static_cast<double>((i * 7) % 2), static_cast<double>((i / 3) % 2)});
    const TarrayDD data = matrix1(rows);
    for (const bool ownpacer : {true, false})
        for (const int32_t measure : {MEASURE_EUCLIDEAN, MEASURE_DICE, MEASURE_HAMMING}) {
            SCOPED_TRACE(testing::Message() << measurelist()[static_cast<std::size_t>(measure)].name << " own pacer "
                                            << ownpacer);
            int calls = 0;
            Trunhooks hooks;
            double t = 0;
            hooks.clock = [&t] { return t += 1.0; };
            hooks.progress = [&calls, ownpacer](int percent) {
                if (ownpacer) {
                    EXPECT_GE(percent, 0);
                    EXPECT_LE(percent, 100);
                } else {
                    EXPECT_EQ(percent, -1);
                }
                return ++calls < 3;
            };
            Ttriangle tri;
            TarrayDD square;
            int32_t error = 0;
            Tpacer runpacer(hooks);
            {
                std::optional<Tdistancestop> stop;
                if (ownpacer)
                    stop.emplace(hooks);
                else
                    stop.emplace(runpacer, -1);
                computemeasuretriangle(measure, false, data, tri, square, 60, 3, error);
                EXPECT_TRUE(stop->stopped());
            }
            EXPECT_EQ(calls, 3) << "asked before each row until the stop, then no more";
            EXPECT_EQ(runpacer.stopped(), !ownpacer);
            // Without it the hooks are never asked.
            calls = 0;
            computemeasuretriangle(measure, false, data, tri, square, 60, 3, error);
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(error, 0);
        }
}

} // namespace

// Iris flowers 1, 51, 101, 2 and 52 (their four measurements) in micrometres
// from a datum 10 m away, x * 1e4 + 1e7: numbers of eight digits whose
// differences are a thousandth of them, through the square the measures
// fill row by row. Reference, R 4.2: x <- as.matrix(iris[c(1,51,101,2,52),
// 1:4]) * 1e4 + 1e7; dist(x); dist(x, "manhattan"); Bray-Curtis as
// sum(abs(x[i,] - x[j,])) / sum(x[i,] + x[j,]), printed with %.17g.
TEST(DistanceOffsets, IrisInMicrometresFarFromTheDatumGiveRsDistances) {
    const Rows x = {{10051000, 10035000, 10014000, 10002000},
                    {10070000, 10032000, 10047000, 10014000},
                    {10063000, 10033000, 10060000, 10025000},
                    {10049000, 10030000, 10014000, 10002000},
                    {10064000, 10032000, 10045000, 10015000}};
    const struct {
        int32_t measure;
        const char *name;
        Rows want;
    } cases[] = {
        {MEASURE_EUCLIDEAN, "Euclidean",
         {{0, 40037.482438335202, 52848.84104689525, 5385.1648071345044, 36166.282640050245},
          {40037.482438335202, 0, 18439.088914585776, 40963.398296528088, 6403.1242374328485},
          {52848.84104689525, 18439.088914585776, 0, 53385.391260156553, 18083.141320025123},
          {5385.1648071345044, 40963.398296528088, 53385.391260156553, 0, 36864.617182333524},
          {36166.282640050245, 6403.1242374328485, 18083.141320025123, 36864.617182333524, 0}}},
        {MEASURE_MANHATTAN, "Manhattan",
         {{0, 67000, 83000, 7000, 60000},
          {67000, 0, 32000, 68000, 9000},
          {83000, 32000, 0, 86000, 27000},
          {7000, 68000, 86000, 0, 61000},
          {60000, 9000, 27000, 61000, 0}}},
        {MEASURE_BRAYCURTIS, "Bray-Curtis",
         {{0, 0.00083473494050956211, 0.0010338427811616407, 8.7285060538424129e-05, 0.00074758902539310721},
          {0.00083473494050956211, 0, 0.00039828736433336653, 0.00084726756211218814, 0.00011205318791319613},
          {0.0010338427811616407, 0.00039828736433336653, 0, 0.0010713040011958743, 0.00033608424511744278},
          {8.7285060538424129e-05, 0.00084726756211218814, 0.0010713040011958743, 0, 0.00076011513875216504},
          {0.00074758902539310721, 0.00011205318791319613, 0.00033608424511744278, 0.00076011513875216504, 0}}},
    };
    for (const auto &c : cases) {
        const Outcome r = run(c.measure, x);
        EXPECT_EQ(r.error, 0) << c.name;
        expectmatrix(r.result, c.want, 1e-12, c.name);
    }
}
