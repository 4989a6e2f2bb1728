/*
 * Pins down the storage convention of the numeric vectors and matrices: a length counts element 0,
 * so n values need length n + 1. Resizing has to keep what overlaps and zero what is new, and in
 * the checked build an index outside 0..length - 1 has to abort.
 */
#include <gtest/gtest.h>

#include "numlib/arrays.h"

TEST(Arrays, Vec1HoldsValuesFromIndexOne) {
    const TarrayE v = vec1({7.0, 8.0, 9.0});
    ASSERT_EQ(v.length(), 4);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[1], 7.0);
    EXPECT_EQ(v[3], 9.0);
    EXPECT_EQ(vec1({}).length(), 1); // the empty vector: n = 0
}

TEST(Arrays, VectorSetlengthKeepsContentsAndZeroesNewElements) {
    TarrayE v = vec1({1.0, 2.0, 3.0});
    // Length 6 means indexes 0 to 5, so the three values stay and elements 4 and 5 come up as
    // zeros.
    v.setlength(6);
    EXPECT_EQ(v, vec1({1.0, 2.0, 3.0, 0.0, 0.0}));
    v.setlength(3);
    EXPECT_EQ(v, vec1({1.0, 2.0}));
}

TEST(Arrays, MatrixSetlengthKeepsTheOverlap) {
    // 2 x 3 matrix (3 x 4 allocated) with a[i][j] = 10 i + j.
    TarrayDD a(3, 4);
    EXPECT_EQ(a.length(), 3);
    EXPECT_EQ(a.rowlength(), 4);
    EXPECT_EQ(a[2].length(), 4);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j)
            a[i][j] = 10 * i + j;

    struct Case {
        int rows, cols;
    };
    // Grow both, shrink both, grow rows only (the one-block fast path), shrink
    // columns only.
    for (const Case c : {Case{5, 6}, Case{2, 3}, Case{4, 4}, Case{3, 2}}) {
        TarrayDD b = a;
        b.setlength(c.rows, c.cols);
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
        ASSERT_EQ(b.length(), c.rows);
        ASSERT_EQ(b.rowlength(), c.cols);
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.cols; ++j) {
                // Row 0 and column 0 were never assigned and stay zero, as do cells beyond the old
                // 2 x 3 values; a[2][3] = 23 survives only where the new size still reaches it.
                const double want = (i >= 1 && i <= 2 && j >= 1 && j <= 3) ? 10 * i + j : 0.0;
                EXPECT_EQ(b[i][j], want) << "at " << i << "," << j;
            }
    }
}

TEST(ArraysDeathTest, OutOfRangeIndexAbortsInTheCheckedBuild) {
#ifdef ZORV_CHECKED_ARRAYS
    TarrayE v = vec1({1.0, 2.0});
    TarrayDD m(3, 3);
    EXPECT_DEATH(v[3] = 1.0, "index 3 out of range 0..2");
    EXPECT_DEATH(m[1][3] = 1.0, "index 3 out of range 0..2");
    EXPECT_DEATH(m[-1][0] = 1.0, "index -1 out of range");
#else
    GTEST_SKIP() << "indexes are checked only with ZORV_CHECKED_ARRAYS";
#endif
}
