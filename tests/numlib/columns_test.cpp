// Column preparation: means and standard deviations skip missing values and
// keep their digits at any magnitude.
#include <gtest/gtest.h>

#include <cmath>

#include "numlib/columns.h"
#include "support/near.h"

namespace {

// Copies the literal rows to indexes from 1, leaving row 0 and column 0 unused. The width comes
// from the first row, so there must be at least one row and none may be longer than the first.
TarrayDD matrix(std::initializer_list<std::initializer_list<double>> rows) {
    const int m = static_cast<int>(rows.size()), n = static_cast<int>(rows.begin()->size());
    TarrayDD a(m + 1, n + 1);
    int i = 0;
    for (const auto &r : rows) {
        ++i;
        int j = 0;
        for (double x : r)
            a[i][++j] = x;
    }
    return a;
}

TEST(Columns, MeanAndSdAtEveryScale) {
    // Column 1: 1, 2, 4 (mean 7/3, sd sqrt(7/3) by hand); the same times
    // 1e200 and 1e-300, where the plain sum of squares over- or underflows.
    for (double scale : {1.0, 1e200, 1e-300}) {
        TarrayDD a = matrix({{1 * scale, MISSING}, {2 * scale, 5}, {4 * scale, 5}});
        int c = 0;
        const double mean = columnmean(a, 3, 1, c);
        EXPECT_EQ(c, 3);
        EXPECT_TRUE(near(mean, 7.0 / 3 * scale, 1e-15, 0)) << scale;
        // At scale 1 the deviations from 7/3 are -4/3, -1/3 and 5/3; their squares sum to 14/3,
        // and dividing by n - 1 = 2 gives the variance 7/3.
        EXPECT_TRUE(near(columnsd(a, 3, 1, mean), std::sqrt(7.0 / 3) * scale, 1e-14, 0)) << scale;
        EXPECT_EQ(columnmean(a, 3, 2, c), 5.0);
        EXPECT_EQ(c, 2) << "the missing cell is skipped";
    }
    TarrayDD one = matrix({{3}, {MISSING}});
    EXPECT_EQ(columnsd(one, 2, 1, 3.0), 0.0) << "one value has no spread";
}

TEST(Columns, CentreAndScaleLeaveMissingCellsAndNameAConstantColumn) {
    TarrayDD a = matrix({{1, 7, 2}, {MISSING, 7, 4}, {3, 7, 9}});
    // The means are 2, 7 and 5, the first taken over its two known cells.
    centrecolumns(a, 3, 3);
    EXPECT_EQ(a[1][1], -1.0);
    EXPECT_EQ(a[2][1], MISSING);
    EXPECT_EQ(a[3][1], 1.0);
    EXPECT_EQ(scalecolumns(a, 3, 3), 2) << "column 2 has no spread";
    // Centred, column 1 holds -1 and 1, so its standard deviation is sqrt(2 / 1).
    EXPECT_TRUE(near(a[1][1], -1.0 / std::sqrt(2.0), 1e-15, 0)) << "column 1 was scaled before";
    EXPECT_EQ(a[1][3], 2.0 - 5.0) << "columns after the constant one are left alone";
}

TEST(Columns, ScaledownIsExactAndReturnsTheExponent) {
    TarrayDD a = matrix({{3e200, -1}, {0.5, 2}});
    const int e = scaledown(a, 2, 2);
    // ilogb gives the power of two at or below the largest magnitude; one more brings that value
    // into [0.5, 1). Here 3e200 lies between 2^665 and 2^666, so e is 666.
    EXPECT_EQ(e, std::ilogb(3e200) + 1);
    EXPECT_EQ(std::ldexp(a[1][1], e), 3e200);
    EXPECT_LT(std::fabs(a[1][1]), 1.0);
    // An all-zero matrix has no largest exponent to remove, so the result is 0.
    TarrayDD zero = matrix({{0, 0}});
    EXPECT_EQ(scaledown(zero, 1, 2), 0);
}

} // namespace
