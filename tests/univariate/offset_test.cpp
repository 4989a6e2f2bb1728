// Summary statistics and Pearson's r of data plus a common offset (1e6, 1e9,
// 1e12) are those of the plain data: the means are formed about a value from
// among the data, not as running sums of the raw values, whose offset's
// digits crowd out those in which the values differ.
//
// Exact values by rational arithmetic: tests/univariate/gen_offset_summary.py,
// whose output is
//   mean = 3.98606494140625
//   variance = 1.3360149459984447
//   stdev = 1.155861127470962581711949108161174488515
//   skewness = 0.002188984631737293669441307427622103676358
//   kurtosis = -1.1990461034014102
//   pearson = 0.9980541253642957077535642996730205062528
// The values are multiples of 2^-13, exact as doubles also plus 1e12, so the
// same values hold at every offset. Relative tolerance 1e-9 (1e-12 at
// offset 0); the mean to the spacing of doubles at the offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "univariate/correlation.h"
#include "univariate/unisummary.h"

namespace {

// x_i = (16384 + 7919 i mod 32768) / 8192 and y_i = 2 x_i + (104729 i mod
// 4096) / 8192, i = 0..999, each plus the offset; sorted ascending x for the
// summary.
TarrayE column(bool y, bool sorted, double offset) {
    std::vector<double> v;
    for (int i = 0; i < 1000; ++i) {
        const int k = 16384 + i * 7919 % 32768;
        v.push_back((y ? 2 * k + i * 104729 % 4096 : k) / 8192.0);
    }
    if (sorted)
        std::sort(v.begin(), v.end());
    TarrayE a(1001);
    for (int i = 1; i <= 1000; ++i)
        a[i] = v[i - 1] + offset;
    return a;
}

#define EXPECT_REL(a, b, tol) EXPECT_NEAR((a), (b), (tol) * std::fabs(b))

class Offset : public ::testing::TestWithParam<double> {};

TEST_P(Offset, SummaryStatistics) {
    const double off = GetParam(), tol = off == 0 ? 1e-12 : 1e-9;
    const Tunisummary s = unisummary(column(false, true, off));
    EXPECT_NEAR(s.mean - off, 3.98606494140625, off == 0 ? 1e-15 : 2.5e-4);
    EXPECT_REL(s.variance, 1.3360149459984447, tol);
    EXPECT_REL(s.stdev, 1.155861127470962582, tol);
    EXPECT_REL(s.stderror, 1.155861127470962582 / std::sqrt(1000.0), tol);
    EXPECT_NEAR(s.skewness, 0.002188984631737293669, 1e-11);
    EXPECT_REL(s.kurtosis, -1.1990461034014102, tol);
}

TEST_P(Offset, PearsonCorrelation) {
    const double off = GetParam(), tol = off == 0 ? 1e-12 : 1e-9;
    const TarrayE x = column(false, false, off), y = column(true, false, off);
    TarrayDD data(1001, 3);
    for (int k = 1; k <= 1000; ++k) {
        data[k][1] = x[k];
        data[k][2] = y[k];
    }
    Tcorroptions o;
    o.statistic = Tcorrstatistic::pearson;
    Tcorrmatrices m;
    ASSERT_TRUE(correlationmatrix(data, 1000, 2, o, Trunhooks{}, m));
    // 1 - r is about 2e-3: r to 1e-9 is 1 - r to 1e-6.
    EXPECT_NEAR(m.rvals[2][1], 0.9980541253642957078, tol);
    EXPECT_NEAR(m.rvals[1][2], 0.9980541253642957078, tol);
}

INSTANTIATE_TEST_SUITE_P(Offsets, Offset, ::testing::Values(0.0, 1e6, 1e9, 1e12),
                         [](const ::testing::TestParamInfo<double> &i) {
                             return "plus" + std::to_string(static_cast<long long>(i.param));
                         });

} // namespace
