#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/powerscale.h"
#include "spatial/meuse_reference.inc"
#include "support/testlocale.h"

namespace {

// The small data set of the reference values below, and a companion.
const TarrayE kX = vec1({2.1, 3.4, 1.9, 5.6, 4.4, 3.4, 7.2, 2.8, 3.4, 6.1});
const TarrayE kY = vec1({1.0, 2.5, 0.7, 4.1, 3.9, 2.2, 6.0, 2.9, 3.0, 4.8});

std::vector<double> values(const TarrayE &a) { return std::vector<double>(a.begin() + 1, a.end()); }

TarrayE sortedcopy(const TarrayE &a) {
    TarrayE s = a;
    std::sort(s.begin() + 1, s.end());
    return s;
}

} // namespace

// ---- sorting and selection -------------------------------------------------

TEST(Heapsortvec, SortsLikeStdSortAndLeavesTheTailAlone) {
    struct Case {
        std::vector<double> v;
        int n; // elements sorted; the rest must stay as they were
    };
    const Case cases[] = {
        {{5.0}, 1},
        {{2.0, 1.0}, 2},
        {{3.0, 1.0, 2.0}, 3},
        {{1.0, 2.0, 3.0, 4.0, 5.0}, 5},
        {{5.0, 4.0, 3.0, 2.0, 1.0}, 5},
        {{2.0, -1.0, 2.0, 0.0, -1.0, 2.0, 7.5}, 7},
        {{9.0, 8.0, 7.0, 1.0, 0.5, -3.0}, 3}, // n smaller than the length
        {{4.0, 3.0, 2.0, 1.0}, 0},
    };
    for (const Case &c : cases) {
        TarrayE a(static_cast<int>(c.v.size()) + 1);
        std::copy(c.v.begin(), c.v.end(), a.begin() + 1);
        std::vector<double> want = c.v;
        if (c.n > 0)
            std::sort(want.begin(), want.begin() + c.n);
        heapsortvec(c.n, a);
        EXPECT_EQ(values(a), want) << "n = " << c.n;
    }
}

TEST(Heapsortvec2, CompanionFollowsTheSortedVector) {
    TarrayE a = vec1({3.0, 1.0, 2.0});
    TarrayE b = vec1({30.0, 10.0, 20.0});
    heapsortvec2(3, a, b);
    EXPECT_EQ(a, vec1({1.0, 2.0, 3.0}));
    EXPECT_EQ(b, vec1({10.0, 20.0, 30.0}));

    // 1000 values with many ties, b the original positions: afterwards every
    // b[i] must still point at the value now in a[i], and the tail stays.
    const int n = 1000;
    std::mt19937 rng(42);
    TarrayE x(n + 3), pos(n + 3);
    for (int i = 1; i <= n + 2; ++i) {
        x[i] = static_cast<double>(rng() % 50);
        pos[i] = i;
    }
    const TarrayE original = x;
    heapsortvec2(n, x, pos);
    EXPECT_TRUE(std::is_sorted(x.begin() + 1, x.begin() + n + 1));
    for (int i = 1; i <= n + 2; ++i)
        EXPECT_EQ(x[i], original[static_cast<int>(pos[i])]) << i;
    EXPECT_EQ(pos[n + 1], n + 1);
    EXPECT_EQ(pos[n + 2], n + 2);
}

// The quicksort with its companion: ascending, every companion still with
// its value, the tail beyond n untouched, on the inputs that trouble a
// quicksort (sorted, reversed, all equal, organ pipe, few distinct values)
// and lengths around the insertion sort's threshold; the companion both a
// vector of row numbers and a column of a matrix.
TEST(Sortvec2, CompanionFollowsTheSortedVectorOnEveryShapeOfInput) {
    std::mt19937 rng(7);
    const std::vector<std::pair<const char *, std::function<double(int, int)>>> shapes = {
        {"random", [&](int, int) { return static_cast<double>(rng() % 1000000) / 7.0; }},
        {"ties", [&](int, int) { return static_cast<double>(rng() % 5); }},
        {"sorted", [](int i, int) { return static_cast<double>(i); }},
        {"reversed", [](int i, int n) { return static_cast<double>(n - i); }},
        {"equal", [](int, int) { return 2.5; }},
        {"organ pipe", [](int i, int n) { return static_cast<double>(std::min(i, n - i)); }},
        {"sawtooth", [](int i, int) { return static_cast<double>(i % 17) - 8.0; }},
    };
    for (const int n : {0, 1, 2, 3, 16, 17, 18, 100, 5000}) {
        for (const auto &[name, value] : shapes) {
            SCOPED_TRACE(testing::Message() << name << ", n = " << n);
            const int tail = 2;
            TarrayE a(n + tail + 1), b(n + tail + 1);
            std::vector<int32_t> rows(static_cast<std::size_t>(n + tail + 1));
            TarrayDD m(n + tail + 1, 3);
            for (int i = 1; i <= n + tail; ++i) {
                a[i] = value(i, n);
                b[i] = a[i];
                rows[static_cast<std::size_t>(i)] = i;
                m[i][2] = i;
            }
            const TarrayE original = a;
            sortvec2(n, a, rows);
            sortvec2(n, b, m, 2);
            EXPECT_TRUE(std::is_sorted(a.begin() + 1, a.begin() + n + 1));
            EXPECT_EQ(a, b) << "the two companions sort alike";
            std::vector<int32_t> seen;
            for (int i = 1; i <= n + tail; ++i) {
                const int32_t r = rows[static_cast<std::size_t>(i)];
                ASSERT_EQ(a[i], original[r]) << i;
                ASSERT_EQ(b[i], original[static_cast<int>(m[i][2])]) << i;
                seen.push_back(r);
                EXPECT_EQ(m[i][0], 0.0) << "the other columns are not touched";
                EXPECT_EQ(m[i][1], 0.0);
            }
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "each row once";
            for (int i = n + 1; i <= n + tail; ++i)
                EXPECT_EQ(rows[static_cast<std::size_t>(i)], i) << "the tail stays";
        }
    }
}

// The radix sort orders as a stable sort by value does, its companion
// following, on the same shapes and on signed values spanning the doubles:
// negative and positive zero (equal, so kept in their order), the smallest
// and largest magnitudes, infinities, values differing in the last bit.
TEST(Radixsortvec2, OrdersAsAStableSortByValue) {
    std::mt19937 rng(11);
    const double pool[] = {0.0, -0.0, 1.0, -1.0, std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0), 5e-324,
                           -5e-324, 1.7976931348623157e308, -1.7976931348623157e308, HUGE_VAL, -HUGE_VAL,
                           2.5, -2.5, 1e-300, 123456.789};
    const std::vector<std::pair<const char *, std::function<double(int, int)>>> shapes = {
        {"random", [&](int, int) { return (static_cast<double>(rng() % 2000001) - 1e6) / 7.0; }},
        {"ties", [&](int, int) { return static_cast<double>(rng() % 5) - 2.0; }},
        {"sorted", [](int i, int) { return static_cast<double>(i); }},
        {"reversed", [](int i, int n) { return static_cast<double>(n - i); }},
        {"equal", [](int, int) { return 2.5; }},
        {"extremes", [&](int, int) { return pool[rng() % std::size(pool)]; }},
        {"full bits", [&](int, int) { return std::bit_cast<double>(((uint64_t{rng()} << 32 | rng()) & ~(uint64_t{0x7FF} << 52)) | (uint64_t{rng() % 2046 + 1} << 52)); }},
    };
    for (const int n : {0, 1, 2, 3, 17, 5000}) {
        for (const auto &[name, value] : shapes) {
            SCOPED_TRACE(testing::Message() << name << ", n = " << n);
            const int tail = 2;
            TarrayE a(n + tail + 1);
            std::vector<int32_t> rows(static_cast<std::size_t>(n + tail + 1));
            std::vector<std::pair<double, int32_t>> expected;
            for (int i = 1; i <= n + tail; ++i) {
                a[i] = value(i, n);
                rows[static_cast<std::size_t>(i)] = i;
                if (i <= n)
                    expected.emplace_back(a[i], i);
            }
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto &p, const auto &q) { return p.first < q.first; });
            radixsortvec2(n, a, rows);
            for (int i = 1; i <= n; ++i) {
                ASSERT_EQ(rows[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i - 1)].second) << i;
                ASSERT_EQ(a[i], expected[static_cast<std::size_t>(i - 1)].first) << i;
            }
            for (int i = n + 1; i <= n + tail; ++i)
                EXPECT_EQ(rows[static_cast<std::size_t>(i)], i) << "the tail stays";
        }
    }
}

TEST(Selectkth, EveryRankOfVectorsWithTies) {
    const TarrayE sets[] = {kX, vec1({1.0, 1.0, 1.0, 1.0}), vec1({2.0, 1.0}), vec1({7.0}),
                            vec1({9.0, 3.0, 9.0, 3.0, 5.0, 9.0, 0.0, -2.0, 5.0, 5.0, 1.0})};
    for (const TarrayE &set : sets) {
        const int n = set.length() - 1;
        const TarrayE sorted = sortedcopy(set);
        for (int k = 1; k <= n; ++k) {
            TarrayE work = set;
            EXPECT_EQ(selectkth(k, n, work), sorted[k]) << "k = " << k << " of " << n;
            EXPECT_EQ(sortedcopy(work), sorted); // rearranged, not altered
        }
    }
}

// ---- ranks -----------------------------------------------------------------

TEST(Rankvec, MidranksAndTieSum) {
    struct Case {
        TarrayE w;
        TarrayE ranks;
        double s; // sum of t^3 - t over tie groups
    };
    const Case cases[] = {
        {vec1({1, 2, 2, 3}), vec1({1, 2.5, 2.5, 4}), 6},
        {vec1({5, 5, 5}), vec1({2, 2, 2}), 24},
        {vec1({1, 2, 3, 3}), vec1({1, 2, 3.5, 3.5}), 6}, // tie group at the end
        {vec1({4}), vec1({1}), 0},
        {vec1({1, 1, 2, 3, 3, 3, 4}), vec1({1.5, 1.5, 3, 5, 5, 5, 7}), 6 + 24},
        // R 4.2: rank(c(2.1,3.4,1.9,5.6,4.4,3.4,7.2,2.8,3.4,6.1)), here sorted
        {sortedcopy(kX), vec1({1, 2, 3, 5, 5, 5, 7, 8, 9, 10}), 24},
    };
    for (const Case &c : cases) {
        TarrayE w = c.w;
        double s = -1.0;
        rankvec(w.length() - 1, w, s);
        EXPECT_EQ(w, c.ranks);
        EXPECT_EQ(s, c.s);
    }
}

TEST(Rankvec, OnlyTheFirstNAreRanked) {
    TarrayE w = vec1({1, 1, 2, 99, 99});
    double s = 0.0;
    rankvec(3, w, s);
    EXPECT_EQ(w, vec1({1.5, 1.5, 3, 99, 99}));
    EXPECT_EQ(s, 6.0);
}

TEST(Rankvec, TieSumOfAHugeGroupDoesNotOverflow) {
    const int n = 3000; // t^3 = 2.7e10 is beyond 32-bit integers
    TarrayE w(n + 1, 1.0);
    double s = 0.0;
    rankvec(n, w, s);
    EXPECT_EQ(s, 3000.0 * 3000.0 * 3000.0 - 3000.0);
    EXPECT_EQ(w[1], 1500.5);
    EXPECT_EQ(w[n], 1500.5);
}

TEST(Rankderived, ValuesEqualToTwelveDigitsAreTied) {
    // 7.3 - 7.0 = 0.29999999999999982 and 8.5 - 8.2 = 0.30000000000000071
    // are both 0.3 to 12 digits. R: rank(signif(c(0.2, 7.3 - 7.0, 8.5 -
    // 8.2, 1, 1 + 1e-11), 12)) = 1 2.5 2.5 4 5; the tie term counts the one
    // group of two (2^3 - 2 = 6); 1 + 1e-11 differs at the 12th digit.
    TarrayE w = vec1({0.2, 7.3 - 7.0, 8.5 - 8.2, 1.0, 1.0 + 1e-11});
    double s = -1.0;
    rankderived(5, w, s);
    EXPECT_EQ(w, vec1({1, 2.5, 2.5, 4, 5}));
    EXPECT_EQ(s, 6.0);
    // Raw values keep rankvec's exact comparison.
    TarrayE raw = vec1({0.2, 7.3 - 7.0, 8.5 - 8.2});
    rankvec(3, raw, s);
    EXPECT_EQ(raw, vec1({1, 2, 3}));
    // R: signif(c(123456.7890123456, -0.000123456789012345,
    // 6.02214076543219e23), 12), equal to the decimals written here.
    EXPECT_EQ(signif12(123456.7890123456), 123456.789012);
    EXPECT_EQ(signif12(-0.000123456789012345), -0.000123456789012);
    EXPECT_EQ(signif12(6.02214076543219e23), 6.02214076543e23);
    EXPECT_EQ(signif12(0.0), 0.0);
}

TEST(Rankderived, DataTimesAPowerOfTwoTieAlike) {
    // 0.3 x 2^-17 = 2.288818359375e-06 lies on a 12-digit rounding boundary:
    // rounded at that scale, 7.3 - 7.0 and 8.5 - 8.2 times 2^-17 fall on
    // either side of it (2.28881835937e-06 and 2.28881835938e-06). Ranks
    // must not depend on the binary scale of the data.
    for (int k : {0, -17, 600, -600}) {
        TarrayE w = vec1({std::ldexp(7.3 - 7.0, k), std::ldexp(8.5 - 8.2, k)});
        double s = 0.0;
        rankderived(2, w, s);
        EXPECT_EQ(w, vec1({1.5, 1.5})) << "2^" << k;
        EXPECT_EQ(s, 6.0) << "2^" << k;
    }
}

// signif12 forms the rounding from numbers; the decimal text (the C++
// library's correctly rounded to_chars with 12 digits, read back by
// from_chars, which ignore the locale) is the independent reference, and
// the two must agree to the bit, so that values tie exactly where the text
// ties them. Run in the C and a comma locale.
class Signif12 : public ::testing::TestWithParam<const char *> {};

double twelvedigitsbytext(double v) {
    if (v == 0.0 || !std::isfinite(v))
        return v;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 11);
    double back = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text, written.ptr, back, std::chars_format::scientific);
    return back;
}

void expectastext(double v) {
    const double got = signif12(v), want = twelvedigitsbytext(v);
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want))
        << std::hexfloat << v << " gives " << got << ", the text " << want;
}

TEST_P(Signif12, EqualsTheDecimalTextOnHardCases) {
    Testlocale guard(GetParam());
    const double cases[] = {
        // The 13th digit decides: one unit of it either way.
        0.1234567890124, 0.1234567890126, 123456.7890123, 123456.7890127, 7.3 - 7.0, 8.5 - 8.2,
        // Exact halves at the 13th digit (dyadic: 0.5 + 2^-13, 123456 +
        // 101/128, 999999999999.5), which go to the even twelfth digit.
        0.5001220703125, 123456.7890625, 999999999999.5, -0.5001220703125,
        // Zero, signs, the ends of the range and beyond the fast road.
        0.0, -0.0, -1.0, 1.0, -123.456, 1e-300, -1e-300, 5e-324, 2.2250738585072014e-308, 1e300, 1.7976931348623157e308,
        6.02214076543219e23, 1e-11, 9.99999999999e-12, 1e33, 1.0000000000001e33, 1e34,
        // Powers of ten and their neighbours, where the digit count turns.
        1e11, 1e12, 99999999999.99998, 999999999999.4999, 999999999999.5001, 0.999999999999, 0.9999999999995,
        0.99999999999949996, 1e-5, 1e22, 1e23, 1e-22};
    for (double v : cases) {
        SCOPED_TRACE(v);
        expectastext(v);
        for (int step : {-2, -1, 1, 2}) {
            double w = v;
            for (int k = 0; k < std::abs(step); ++k)
                w = std::nextafter(w, step > 0 ? HUGE_VAL : -HUGE_VAL);
            expectastext(w);
        }
    }
}

TEST_P(Signif12, EqualsTheDecimalTextAtEveryBoundaryAndAtRandom) {
    Testlocale guard(GetParam());
    std::mt19937_64 rng(190);
    std::uniform_int_distribution<int64_t> digits(100000000000, 999999999999);
    std::uniform_int_distribution<int> exponent(-330, 310);
    std::uniform_real_distribution<double> unit(0.5, 1.0);
    std::uniform_int_distribution<int> below(0, 45);
    for (int k = 0; k < 20000; ++k) {
        // The double nearest to a half between two twelve-digit decimals,
        // and its neighbours: where a rounding by numbers could go astray.
        const int e = exponent(rng);
        char text[48];
        auto r = std::to_chars(text, text + 40, digits(rng));
        const std::string half = std::string(text, r.ptr) + "5e" + std::to_string(e);
        double v = 0;
        std::from_chars(half.data(), half.data() + half.size(), v);
        for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, HUGE_VAL), -v})
            expectastext(w);
        // Any double of the range a ranking meets (scaled below 1), and of
        // any magnitude.
        expectastext(std::ldexp(unit(rng), -below(rng)));
        expectastext(std::ldexp(unit(rng), exponent(rng) * 3));
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, Signif12, ::testing::ValuesIn(testlocales), testlocalename);

// ---- sums, means, variances -------------------------------------------------

TEST(Descriptive, SmallDataSetAgainstR) {
    // R 4.2.2: x <- c(2.1,3.4,1.9,5.6,4.4,3.4,7.2,2.8,3.4,6.1); sum(x),
    // mean(x), var(x), sd(x), median(x); SciPy 1.10 stats.gmean(x).
    EXPECT_NEAR(vecsum(kX), 40.3, 1e-13);
    EXPECT_NEAR(vecmean(kX), 4.03, 1e-14);
    EXPECT_NEAR(vecvariance(kX), 3.1001111111111110, 1e-14);
    EXPECT_NEAR(vecstdev(kX), 1.7607132393184051, 1e-14);
    EXPECT_EQ(vecmedian(kX), 3.4);
    EXPECT_NEAR(vecgeomean(kX), 3.6956179793858364, 1e-14);
}

// The standard deviation of the same data times 2^k is R's sd(x) times 2^k,
// with missing values left alone, where the squares of values near 2^-600
// underflow to 0 and those near 2^600 overflow; and a figure of the squared
// units brought back that a double cannot hold is not finite (shown "NA"),
// never the 0 that would read as a value.
TEST(Descriptive, StandardDeviationAndUnitsAtEveryScale) {
    for (const int k : {600, -600, 1000, -1000}) {
        SCOPED_TRACE(k);
        TarrayE x = vec1({MISSING, 2.1, 3.4, 1.9, 5.6, 4.4, 3.4, 7.2, 2.8, 3.4, 6.1});
        for (int i = 2; i < x.length(); ++i)
            x[i] = std::ldexp(x[i], k);
        EXPECT_NEAR(std::ldexp(vecstdev(x), -k), 1.7607132393184051, 1e-14);
        // var(x) = 3.1001111111111110 in units of 2^(2k).
        const double v = powerunscale(3.1001111111111110, 2 * k);
        EXPECT_FALSE(std::isfinite(v)) << v;
        EXPECT_NEAR(std::ldexp(powerunscale(3.1001111111111110, k / 2), -k / 2), 3.1001111111111110, 1e-15);
    }
    EXPECT_EQ(powerunscale(0.0, -2000), 0.0);
    EXPECT_EQ(powerunscale(MISSING, -2000), MISSING);
}

// Survey coordinates in metres near 1.8e5 and 3.3e5 a kilometre or so
// apart, and zinc in ppm (the meuse data of R's sp package): the standard
// deviation in their own units and in units where the squares cannot be
// held. R 4.2: sd(meuse$x) = 746.03977471348367, sd(meuse$y) =
// 1047.746801210581, sd(meuse$zinc) = 367.07378774199606.
TEST(Descriptive, StandardDeviationOfSurveyDataInAwkwardUnits) {
    const struct {
        const double *values;
        double sd;
    } columns[] = {{kMeuseX, 746.03977471348367}, {kMeuseY, 1047.746801210581}, {kMeuseZinc, 367.07378774199606}};
    for (const auto &c : columns) {
        for (const double unit : {1.0, 0x1p-600, 0x1p600, 1e-300, 1e290}) {
            SCOPED_TRACE(unit);
            TarrayE x(kMeuseN + 1);
            for (int i = 0; i < kMeuseN; ++i)
                x[i + 1] = c.values[i] * unit;
            EXPECT_NEAR(vecstdev(x) / unit, c.sd, 1e-13 * c.sd);
        }
    }
}

TEST(Descriptive, MissingValuesAreSkippedSingly) {
    const TarrayE withmissing = vec1({MISSING, 2.1, 3.4, 1.9, 5.6, MISSING, 4.4, 3.4, 7.2, 2.8, 3.4, 6.1, MISSING});
    EXPECT_NEAR(vecsum(withmissing), vecsum(kX), 1e-13);
    EXPECT_NEAR(vecmean(withmissing), 4.03, 1e-14);
    EXPECT_NEAR(vecvariance(withmissing), 3.1001111111111110, 1e-14);
    EXPECT_NEAR(vecstdev(withmissing), 1.7607132393184051, 1e-14);
}

TEST(Descriptive, EmptyAllMissingAndSingleValue) {
    const TarrayE empty = vec1({});
    const TarrayE allmissing = vec1({MISSING, MISSING});
    const TarrayE single = vec1({MISSING, 5.0, MISSING});
    struct Row {
        const char *name;
        double (*f)(const TarrayE &);
        double empty, allmissing, single;
    };
    const Row rows[] = {
        {"vecsum", vecsum, 0, 0, 5},
        {"vecmean", vecmean, 0, 0, 5},
        {"vecvariance", vecvariance, 0, 0, 0},
        {"vecstdev", vecstdev, 0, 0, 0},
        {"vecskewness", vecskewness, 0, 0, 0},
        {"veckurtosis", veckurtosis, 0, 0, 0},
        {"vecmedian", vecmedian, 0, MISSING, MISSING}, // median treats MISSING as a number
        {"vecgeomean", vecgeomean, 0, MISSING, std::exp((2 * std::log(MISSING) + std::log(5.0)) / 3)},
    };
    for (const Row &r : rows) {
        // exp(ln x) of the geometric mean is within a few ulps of x.
        EXPECT_EQ(r.f(empty), r.empty) << r.name;
        EXPECT_NEAR(r.f(allmissing), r.allmissing, 1e-14 * r.allmissing) << r.name;
        EXPECT_NEAR(r.f(single), r.single, 1e-14 * r.single) << r.name;
    }
    EXPECT_EQ(vecpercentile(empty, 0.5), 0.0);
}

// ---- median, percentiles, geometric mean ------------------------------------

TEST(Vecmedian, OddAndEvenCountsLeaveTheInputInOrder) {
    struct Case {
        TarrayE a;
        double median;
    };
    const Case cases[] = {
        {vec1({4, 1, 3, 2}), 2.5}, {vec1({3, 1, 2}), 2}, {vec1({7}), 7},
        {vec1({5, 5, 1, 5}), 5},   {vec1({-1, -3}), -2},
    };
    for (const Case &c : cases) {
        const TarrayE before = c.a;
        EXPECT_EQ(vecmedian(c.a), c.median);
        EXPECT_EQ(c.a, before);
    }
}

TEST(Vecpercentile, LinearInterpolationAtRankNPlusOneTimesP) {
    struct Case {
        TarrayE sorted;
        double p, want;
    };
    const TarrayE sx = sortedcopy(kX);
    const Case cases[] = {
        {vec1({1, 2, 3, 4}), 0.5, 2.5},  // r = 2.5
        {vec1({1, 2, 3, 4}), 0.1, 1.0},  // e = 0
        {vec1({1, 2, 3, 4}), 0.85, 4.0}, // e = 4
        {vec1({1, 2, 3, 4}), 0.0, 1.0},
        {vec1({6}), 0.3, 6.0},
        // R 4.2.2: quantile(x, c(0.25, 0.5, 0.9, 0.05), type = 6)
        {sx, 0.25, 2.6249999999999996},
        {sx, 0.5, 3.4},
        {sx, 0.9, 7.09},
        {sx, 0.05, 1.9},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(vecpercentile(c.sorted, c.p), c.want, 1e-14) << "p = " << c.p;
}

// A NaN p has no rank: the missing value, never an index read (the checked
// build aborts on one). Infinite p stays at the ends.
TEST(Vecpercentile, NanProportionGivesTheMissingValue) {
    const TarrayE a = vec1({1, 2, 3, 4});
    EXPECT_EQ(vecpercentile(a, std::nan("")), MISSING);
    EXPECT_EQ(vecpercentile(a, std::numeric_limits<double>::infinity()), 4.0);
    EXPECT_EQ(vecpercentile(a, -std::numeric_limits<double>::infinity()), 1.0);
}

TEST(Vecgeomean, NonpositiveValueGivesZero) {
    EXPECT_EQ(vecgeomean(vec1({1, 4, 0, 9})), 0.0);
    EXPECT_EQ(vecgeomean(vec1({1, 4, -2, 9})), 0.0);
    EXPECT_NEAR(vecgeomean(vec1({1, 4, 16})), 4.0, 1e-15);
}

// ---- skewness and kurtosis ---------------------------------------------------

TEST(Moments, SmallDataSetAgainstScipy) {
    // SciPy 1.10: stats.skew(x, bias=False), stats.kurtosis(x, bias=False)
    // with x as in SmallDataSetAgainstR; R's n/((n-1)(n-2)) sum(z^3) agrees.
    EXPECT_NEAR(vecskewness(kX), 0.6407455888061373, 1e-13);
    EXPECT_NEAR(veckurtosis(kX), -0.6454708324064553, 1e-13);
}

TEST(Moments, MissingValuesAreSkippedAndNotCounted) {
    // The known values are those of kX, so the same SciPy values apply.
    const TarrayE withmissing = vec1({2.1, MISSING, 3.4, 1.9, 5.6, 4.4, 3.4, MISSING, 7.2, 2.8, 3.4, 6.1, MISSING});
    EXPECT_NEAR(vecskewness(withmissing), 0.6407455888061373, 1e-13);
    EXPECT_NEAR(veckurtosis(withmissing), -0.6454708324064553, 1e-13);
    // Three known values of seven: the small-sample kurtosis uses m = 3.
    const TarrayE three = vec1({MISSING, 1, MISSING, 2, MISSING, 3, MISSING});
    EXPECT_NEAR(veckurtosis(three), 2.0 / 3.0 - 3.0, 1e-14);
    EXPECT_NEAR(vecskewness(three), 0.0, 1e-15);
}

TEST(Moments, ConstantAndTinyVectors) {
    EXPECT_EQ(vecskewness(vec1({2, 2, 2, 2, 2})), 0.0);
    EXPECT_EQ(veckurtosis(vec1({2, 2, 2, 2, 2})), 0.0);
    // (1, 2, 3): mean 2, sd 1, z = (-1, 0, 1): sum z^4 / 3 - 3.
    EXPECT_NEAR(veckurtosis(vec1({1, 2, 3})), 2.0 / 3.0 - 3.0, 1e-14);
    EXPECT_EQ(vecskewness(vec1({1, 5})), 0.0); // n <= 2
}

TEST(Moments, SeveralThousandValuesKeepTheirCoefficients) {
    // SciPy 1.10: z = np.log(np.arange(1, 6001)); stats.skew(z, bias=False),
    // stats.kurtosis(z, bias=False). n(n+1)(n-1)... exceeds 32-bit integers.
    TarrayE z(6001);
    for (int i = 1; i <= 6000; ++i)
        z[i] = std::log(static_cast<double>(i));
    EXPECT_NEAR(vecskewness(z), -1.951068456744284, 1e-11);
    EXPECT_NEAR(veckurtosis(z), 5.412574898845136, 1e-11);
}

// ---- covariance ---------------------------------------------------------------

TEST(Veccovariance, AgainstRWithPairwiseMissing) {
    // R 4.2.2: cov(x, y) with x, y as kX, kY.
    EXPECT_NEAR(veccovariance(kX, kY, 10), 2.7774444444444444, 1e-14);

    // A pair is dropped when either value is missing; the same pairs remain.
    const TarrayE a = vec1({2.1, MISSING, 3.4, 1.9, 5.6, 4.4, 3.4, 7.2, 1.0, 2.8, 3.4, 6.1});
    const TarrayE b = vec1({1.0, 5.0, 2.5, 0.7, 4.1, 3.9, 2.2, 6.0, MISSING, 2.9, 3.0, 4.8});
    EXPECT_NEAR(veccovariance(a, b, 12), 2.7774444444444444, 1e-14);
    // Only the first n indexes count: R: cov(x[1:4], y[1:4])
    EXPECT_NEAR(veccovariance(kX, kY, 4), 2.6383333333333328, 1e-14);
    // Fewer than two complete pairs.
    EXPECT_EQ(veccovariance(vec1({1, MISSING}), vec1({MISSING, 2}), 2), 0.0);
    EXPECT_EQ(veccovariance(kX, kY, 1), 0.0);
}

TEST(Veccovariance, DataFarFromZeroKeepTheirPrecision) {
    // Shifting both variables by 1e9 (say, timestamps in seconds) leaves the
    // covariance unchanged. The one-pass m*sum(ab) - sum(a)sum(b) loses every
    // digit here: the products are ~1e20, where a double's spacing is ~1e4.
    TarrayE a = kX, b = kY;
    for (int i = 1; i <= 10; ++i) {
        a[i] += 1e9;
        b[i] += 1e9;
    }
    EXPECT_NEAR(veccovariance(a, b, 10), 2.7774444444444444, 1e-6);
    EXPECT_NEAR(vecvariance(a), 3.1001111111111110, 1e-6);
}
