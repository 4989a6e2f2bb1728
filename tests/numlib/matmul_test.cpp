// The blocked matrix product against a direct triple loop. Entries are small
// integers, so every product and partial sum is exact in double and the two
// must agree to the last bit whatever order the kernel sums in. The sizes
// are odd so that the edge panels of the register and cache blocks are hit,
// and reach past the k-range and row block the kernel caches.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "numlib/matmul.h"

namespace {

struct ProductCase {
    const char *name;
    int m, n, k;
    bool upper;
};

class MatmulProduct : public testing::TestWithParam<ProductCase> {};

// Entries -7..7 from a fixed sequence.
double entry(int i) { return static_cast<double>((i * 37 + 11) % 15) - 7; }

TEST_P(MatmulProduct, EqualsTheTripleLoop) {
    const ProductCase &c = GetParam();
    // Leading dimensions wider than the blocks, as when a block of a larger
    // matrix is multiplied, and C with values of its own, which are added to.
    const int lda = c.k + 3, ldb = c.n + 2, ldc = c.n + 5;
    std::vector<double> a(static_cast<size_t>(c.m) * lda), b(static_cast<size_t>(c.k) * ldb),
        cc(static_cast<size_t>(c.m) * ldc);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = entry(static_cast<int>(i));
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = entry(static_cast<int>(i) + 5);
    for (size_t i = 0; i < cc.size(); ++i)
        cc[i] = entry(static_cast<int>(i) + 9);
    std::vector<double> want = cc;
    for (int i = 0; i < c.m; ++i)
        for (int j = 0; j < c.n; ++j)
            for (int p = c.upper ? i : 0; p < c.k; ++p)
                want[i * ldc + j] += a[i * lda + p] * b[p * ldb + j];
    // An upper triangular A is never read below its diagonal.
    if (c.upper)
        for (int i = 0; i < c.m; ++i)
            for (int p = 0; p < i; ++p)
                a[i * lda + p] = std::numeric_limits<double>::quiet_NaN();
    matmul::Tworkspace work;
    matmul::multiplyadd(c.m, c.n, c.k, a.data(), lda, b.data(), ldb, cc.data(), ldc, c.upper, work);
    for (int i = 0; i < c.m; ++i)
        for (int j = 0; j < ldc; ++j)
            ASSERT_EQ(cc[i * ldc + j], want[i * ldc + j]) << "C[" << i << "][" << j << "]";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MatmulProduct,
                         testing::Values(ProductCase{"OneByOne", 1, 1, 1, false},
                                         ProductCase{"SmallerThanARegisterBlock", 3, 2, 5, false},
                                         ProductCase{"OddEdgesEverywhere", 67, 13, 29, false},
                                         ProductCase{"PastTheKRange", 9, 7, 517, false},
                                         ProductCase{"UpperOneByOne", 1, 3, 1, true},
                                         ProductCase{"UpperOddEdges", 71, 11, 71, true},
                                         ProductCase{"UpperPastTheKRangeAndRowBlock", 301, 9, 301, true}),
                         [](const testing::TestParamInfo<ProductCase> &i) { return std::string(i.param.name); });

TEST(Matmul, EmptySizesLeaveCAlone) {
    std::vector<double> a(4, 1.0), b(4, 1.0), c(4, 3.0);
    matmul::Tworkspace work;
    matmul::multiplyadd(0, 2, 2, a.data(), 2, b.data(), 2, c.data(), 2, false, work);
    matmul::multiplyadd(2, 2, 0, a.data(), 2, b.data(), 2, c.data(), 2, false, work);
    for (double v : c)
        EXPECT_EQ(v, 3.0);
}

} // namespace
