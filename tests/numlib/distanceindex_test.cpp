/*
 * Checks how the 25-entry index list maps a position to a measure, a label and a kind, and how
 * that kind then governs results and axis look. A position is not a measure number: an entry's
 * measure field indexes the longer measurelist(), and the two numberings part from position 22 on.
 * Small tables go through matrixof into the 1-based matrices the numeric routines take. Failures
 * are observed in two ways, through the error flag a routine sets and through the messages a
 * Tdialogrecorder collects while it is in scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numlib/distanceindex.h"
#include "numlib/distances.h"
#include "platform/dialogs.h"

namespace {

// Copies a 0-based table into a 1-based matrix. The width is taken from the first row, so the
// table needs at least one row and no row may be shorter than the first.
TarrayDD matrixof(const std::vector<std::vector<double>> &rows) {
    const int32_t n = static_cast<int32_t>(rows.size());
    const int32_t m = static_cast<int32_t>(rows[0].size());
    // The extra row and column hold index 0, which the data does not use: a 3 by 2 table becomes 4
    // by 3, with its cells at [1][1] to [3][2].
    TarrayDD a(n + 1, m + 1);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= m; ++j)
            a[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return a;
}

// One expected list entry. position indexes distanceindexlist() while measure indexes
// measurelist(); for Mixed these are 22 and 23, because the longer list has Geographical distance
// at 22.
struct Tlistcase {
    int32_t position;
    const char *label;
    int32_t measure;
    Tindexkind kind;
};

// Every position of the 25-entry list: its label, the measure it calls and
// how a window of similarity kind reads it.
const Tlistcase kcases[] = {
    {0, "Euclidean", MEASURE_EUCLIDEAN, Tindexkind::distance},
    {1, "Gower", MEASURE_GOWER, Tindexkind::distance},
    {2, "Chord", MEASURE_CHORD, Tindexkind::distance},
    {3, "Manhattan", MEASURE_MANHATTAN, Tindexkind::distance},
    {4, "Bray-Curtis", MEASURE_BRAYCURTIS, Tindexkind::similarity},
    {5, "Cosine", MEASURE_COSINE, Tindexkind::similarity},
    {6, "Morisita", MEASURE_MORISITA, Tindexkind::similarity},
    {7, "Horn", MEASURE_HORN, Tindexkind::similarity},
    {8, "Mahalanobis", MEASURE_MAHALANOBIS, Tindexkind::distance},
    {9, "Correlation", MEASURE_CORRELATION, Tindexkind::similarity},
    {10, "Rho", MEASURE_RHO, Tindexkind::similarity},
    {11, "Dice", MEASURE_DICE, Tindexkind::similarity},
    {12, "Jaccard", MEASURE_JACCARD, Tindexkind::similarity},
    {13, "Ochiai", MEASURE_OCHIAI, Tindexkind::similarity},
    {14, "Kulczynski", MEASURE_KULCZYNSKI, Tindexkind::similarity},
    {15, "Simpson", MEASURE_SIMPSON, Tindexkind::similarity},
    {16, "Raup-Crick", MEASURE_RAUPCRICK, Tindexkind::similarity},
    {17, "Hamming/p-distance", MEASURE_HAMMING, Tindexkind::distance},
    {18, "Jukes-Cantor", MEASURE_JUKESCANTOR, Tindexkind::distance},
    {19, "Kimura", MEASURE_KIMURA, Tindexkind::distance},
    {20, "Tajima-Nei", MEASURE_TAJIMANEI, Tindexkind::distance},
    {21, "Tamura", MEASURE_TAMURA, Tindexkind::distance},
    {22, "Mixed", MEASURE_MIXED, Tindexkind::similarity},
    {23, "User-supplied similarity", MEASURE_USERSIM, Tindexkind::distance},
    {24, "User-supplied distance", MEASURE_USERDIST, Tindexkind::distance},
};

TEST(Distanceindex, TwentyFiveListPositionsLabelsRoutinesAndKinds) {
    const auto list = distanceindexlist();
    // Must stop the test on a mismatch, since the loop uses each position as an index into the
    // list.
    ASSERT_EQ(list.size(), std::size(kcases));
    for (const Tlistcase &c : kcases) {
        const Tdistanceindex &e = list[static_cast<std::size_t>(c.position)];
        EXPECT_STREQ(e.name, c.label) << c.position;
        EXPECT_EQ(e.measure, c.measure) << c.label;
        EXPECT_EQ(e.kind, c.kind) << c.label;
        // the 26-entry list names the same measure the same way
        EXPECT_STREQ(measurelist()[static_cast<std::size_t>(e.measure)].name, c.label);
        // The look is derived from the kind alone, so two sets of expectations cover all the
        // entries.
        const Tindexkindlook look = indexkindlook(e.kind);
        if (c.kind == Tindexkind::distance) {
            EXPECT_EQ(look.leaflevel, 0.0) << c.label;
            EXPECT_STREQ(look.axistitle, "Distance");
            EXPECT_TRUE(look.negativey);
        } else {
            EXPECT_EQ(look.leaflevel, 1.0) << c.label;
            EXPECT_STREQ(look.axistitle, "Similarity");
            EXPECT_FALSE(look.negativey);
        }
    }
}

TEST(Distanceindex, ListsDisagreeFromPositionTwentyTwoAndMantelListLacksTamura) {
    EXPECT_STREQ(distanceindexlist()[22].name, "Mixed");
    EXPECT_STREQ(measurelist()[22].name, "Geographical distance");
    ASSERT_EQ(measurelist().size(), 26u);
    const auto mantel = mantelmeasurelist();
    // Leaving out Tamura, number 21 in measurelist(), moves the later names up by one: mantel[21]
    // has to hold 22, Geographical distance.
    const std::vector<std::string> expected = {
        "Euclidean", "Gower",   "Chord",      "Manhattan",  "Bray-Curtis",        "Cosine",       "Morisita",
        "Horn",      "Mahalanobis", "Correlation", "Rho",   "Dice",               "Jaccard",      "Ochiai",
        "Kulczynski", "Simpson", "Raup-Crick", "Hamming/p-distance", "Jukes-Cantor", "Kimura",   "Tajima-Nei",
        "Geographical distance", "Mixed", "User-supplied similarity", "User-supplied distance"};
    ASSERT_EQ(mantel.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(measurelist()[static_cast<std::size_t>(mantel[k])].name, expected[k]) << k;
}

// Similarity from distance: s = -d for distance kind (Tamura negated here, as
// it has no similarity routine), s = 1 - d for similarity kind.
TEST(Distanceindex, SimilarityFollowsTheKind) {
    // Rows of codes 1 to 4 that differ at 1, 2 and 3 of 8 sites. The largest share, 3/8, stays
    // below the 0.75 at which Jukes-Cantor becomes undefined.
    const TarrayDD seq = matrixof({{1, 2, 3, 4, 1, 2, 3, 4}, {1, 2, 3, 4, 4, 2, 3, 4}, {1, 3, 3, 4, 1, 2, 4, 4}});
    const TarrayDD counts = matrixof({{1, 5, 3, 0}, {2, 1, 0, 4}, {6, 2, 2, 1}});
    // Positions 0, 3, 18 and 21 are of distance kind, 4 and 12 of similarity kind, so both
    // conversions are exercised.
    for (const int32_t pos : {0, 3, 4, 12, 18, 21}) {
        // Sequence measures start at position 17. The test holds for the positions chosen here,
        // but 22 to 24 are not sequence measures and would need data of their own.
        const TarrayDD &data = pos >= 17 ? seq : counts;
        Tdialogrecorder rec;
        TarrayDD d, s;
        int32_t e1 = 0, e2 = 0;
        // The length of a row includes the unused column 0, so subtracting 1 gives 8 columns for
        // seq and 4 for counts.
        distanceindex(pos, data, d, 3, data[1].length() - 1, e1);
        similarityindex(pos, data, s, 3, data[1].length() - 1, e2);
        // A failed call ends the test here, before the loops index both matrices up to [3][3].
        ASSERT_EQ(e1, 0) << pos;
        ASSERT_EQ(e2, 0) << pos;
        // Rows 1 and 2 of counts show both rules: Manhattan gives 1 + 4 + 3 + 4 = 12, so s = -12,
        // while Bray-Curtis gives 12 / 16 = 0.75, so s = 0.25.
        const bool dist = distanceindexlist()[static_cast<std::size_t>(pos)].kind == Tindexkind::distance;
        for (int32_t i = 1; i <= 3; ++i)
            for (int32_t j = 1; j <= 3; ++j)
                EXPECT_NEAR(s[i][j], dist ? -d[i][j] : 1.0 - d[i][j], 1e-12) << pos << " " << i << " " << j;
    }
}

// One input that must fail, with the exact text expected. rows must not be empty, because the
// column count is read from its first row.
struct Trefusal {
    const char *name;
    int32_t measure;
    std::vector<std::vector<double>> rows;
    const char *message;
};

// Selections too narrow for their entry are refused rather than read past
// their last column; rows with nothing in common fail alike under Euclidean
// and Manhattan.
TEST(Distanceindex, NarrowSelectionsAreRefusedWithTheirMessage) {
    // The value that marks an empty cell. In {1, x} and {x, 2} each column is known in one row
    // only, which leaves the pair nothing to compare.
    const double x = 2147483647.0;
    const Trefusal cases[] = {
        {"user similarity 3x2", MEASURE_USERSIM, {{1, 0.5}, {0.5, 1}, {0.2, 0.3}},
         "User-supplied matrix must be square"},
        {"user distance 3x2", MEASURE_USERDIST, {{0, 1}, {1, 0}, {2, 3}}, "User-supplied matrix must be square"},
        {"geographic one column", MEASURE_GEOGRAPHIC, {{60.0}, {59.0}},
         "Geographical distance needs latitude and longitude in two columns"},
        {"euclidean no common", MEASURE_EUCLIDEAN, {{1, x}, {x, 2}},
         "Matrix contains pairs of rows with no common known values"},
        {"manhattan no common", MEASURE_MANHATTAN, {{1, x}, {x, 2}},
         "Matrix contains pairs of rows with no common known values"},
    };
    for (const Trefusal &c : cases) {
        const TarrayDD data = matrixof(c.rows);
        const int32_t n = static_cast<int32_t>(c.rows.size());
        const int32_t m = static_cast<int32_t>(c.rows[0].size());
        // A new recorder for each case keeps the count of messages below from including those of
        // earlier cases.
        Tdialogrecorder rec;
        TarrayDD r;
        int32_t error = 0;
        // The last argument keeps the call from being silent; some measures, when silent, set the
        // flag without showing a message.
        computemeasure(c.measure, false, data, r, n, m, error, false);
        EXPECT_EQ(error, 1) << c.name;
        // Exactly one message is allowed, and an empty list must end the test before its first
        // element is read.
        ASSERT_EQ(rec.errors().size(), 1u) << c.name;
        EXPECT_EQ(rec.errors()[0], c.message) << c.name;
    }
}

} // namespace
