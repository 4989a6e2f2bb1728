// Seriation without a window: hand-made matrices whose seriation and
// criterion are known, the pass limit, the random matrices of the Monte
// Carlo comparison, and the SVG drawing of the seriated matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "ordination/seriation.h"

namespace {

using Table = std::vector<std::vector<double>>;

TarrayDD seriationmatrixof(const Table &t) {
    const int M = static_cast<int>(t.size()), N = static_cast<int>(t[0].size());
    TarrayDD x(M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            x[i][j] = t[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return x;
}

Table tableof(const TarrayDD &x, int M, int N) {
    Table t(static_cast<std::size_t>(M), std::vector<double>(static_cast<std::size_t>(N)));
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            t[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = x[i][j];
    return t;
}

Tseriationresult seriationrun(const Table &t, bool constrained, const Trunhooks &hooks = {}) {
    return seriate(seriationmatrixof(t), static_cast<int>(t.size()), static_cast<int>(t[0].size()), constrained, hooks);
}

// A source that draws from a fixed linear congruential sequence, the same for
// every run that starts from the same seed.
Trunhooks stubsource(uint32_t seed) {
    auto state = std::make_shared<uint32_t>(seed);
    Trunhooks h;
    h.randomindex = [state](int32_t range) {
        *state = *state * 1664525u + 1013904223u;
        return static_cast<int32_t>((*state >> 8) % static_cast<uint32_t>(range));
    };
    return h;
}

struct Ordered {
    const char *what;
    Table table;
    double criterion;
};

class SeriationInOrder : public ::testing::TestWithParam<Ordered> {};

// Rows already in increasing order of mean position, no two alike: one pass
// changes nothing. Criterion by hand: 1 - embedded absences / ranges.
TEST_P(SeriationInOrder, OnePassLeavesItAndTheCriterionIsKnown) {
    const Table &t = GetParam().table;
    const Tseriationresult r = seriationrun(t, true);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(tableof(r.data, static_cast<int>(t.size()), static_cast<int>(t[0].size())), t);
    EXPECT_DOUBLE_EQ(r.crit, GetParam().criterion);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeriationInOrder,
    ::testing::Values(Ordered{"Unbroken", {{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 1}}, 1.0},
                      // ranges 3 + 3, one absence in each
                      Ordered{"Broken", {{1, 0, 1, 0}, {0, 1, 0, 1}}, 1.0 - 2.0 / 6.0},
                      // ranges 4 + 1, one absence; the empty row adds nothing
                      Ordered{"WithEmptyRow", {{1, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}}, 1.0 - 1.0 / 5.0}),
    [](const ::testing::TestParamInfo<Ordered> &info) { return std::string(info.param.what); });

TEST(Seriation, AnEmptyRowGoesToTheBottom) {
    const Tseriationresult r = seriationrun({{0, 0, 0}, {1, 1, 0}, {0, 1, 1}}, true);
    EXPECT_EQ(r.rows, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(r.cols, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tableof(r.data, 3, 3), (Table{{1, 1, 0}, {0, 1, 1}, {0, 0, 0}}));
    EXPECT_FALSE(r.randomcrit.length() == 0);
}

TEST(Seriation, UnconstrainedAnEmptyColumnGoesToTheRight) {
    const Tseriationresult r = seriationrun({{0, 1, 0, 1}, {0, 1, 1, 0}, {0, 0, 1, 1}}, false);
    EXPECT_EQ(r.cols.back(), 1);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(r.data[i][4], 0.0);
    EXPECT_FALSE(r.montecarlo);
    EXPECT_EQ(r.randomcrit.length(), 0);
    // 1 1 0 0 / 1 0 1 0 / 0 1 1 0: ranges 2 + 3 + 2, one absence.
    EXPECT_DOUBLE_EQ(r.crit, 1.0 - 1.0 / 7.0);
}

TEST(Seriation, TheIterationStopsAfterFiftyPasses) {
    // Two different rows with the same mean position (2): the heap sort
    // exchanges them at every pass, so every pass changes the matrix.
    const Tseriationresult r = seriationrun({{1, 0, 1}, {0, 1, 0}}, true);
    EXPECT_EQ(r.level, 50);
}

TEST(Seriation, NoPresenceAtAllGivesCriterionZero) {
    EXPECT_EQ(seriationcriterion(seriationmatrixof({{0, 0}, {0, -1}}), 2, 2), 0.0);
}

// One rule for what is a presence, in the order, the criterion and the
// drawing: a value above 0, a fraction included.
TEST(Seriation, AFractionIsAPresenceForTheOrderAndTheCriterion) {
    const struct {
        double v;
        bool present;
    } cells[] = {{3, true}, {1, true}, {0.5, true}, {1e-300, true}, {0, false}, {-0.25, false}, {-1e300, false}};
    for (const auto &c : cells)
        EXPECT_EQ(seriationpresent(c.v), c.present) << c.v;
    // Row 1 is 3, 0.5 (mean position 1.5), row 2 is 0, 2 (mean 2): by hand
    // ranges 2 + 1, no embedded absence, criterion 1.
    const Tseriationresult r = seriationrun({{3, 0.5}, {0, 2}}, true);
    EXPECT_DOUBLE_EQ(r.crit, 1.0);
    EXPECT_EQ(r.data[1][2], 0.5);
}

TEST(Seriation, ShufflesKeepEachRowsPresences) {
    TarrayDD x = seriationmatrixof({{1, 0, 0, 2, 0, 5}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 1, 1}});
    const Trunhooks h = stubsource(7);
    for (int round = 0; round < 50; ++round) {
        seriationshuffle(x, 3, 6, h);
        const Table t = tableof(x, 3, 6);
        std::vector<double> r1 = t[0], r3 = t[2];
        std::sort(r1.begin(), r1.end());
        std::sort(r3.begin(), r3.end());
        EXPECT_EQ(r1, (std::vector<double>{0, 0, 0, 1, 2, 5}));
        EXPECT_EQ(t[1], (std::vector<double>(6, 0.0)));
        EXPECT_EQ(r3, (std::vector<double>{0, 1, 1, 1, 1, 1}));
    }
}

// Every order of a row is equally likely: with 2 columns a shuffle swaps
// half the time (so random matrices differ from the data), with 3 each of the
// 6 orders comes a sixth of the time; within 4 binomial standard errors.
TEST(Seriation, ShufflesAreUniform) {
    const Trunhooks h = stubsource(12345);
    const int rounds = 6000;
    for (const int N : {2, 3}) {
        std::map<std::vector<double>, int> seen;
        for (int round = 0; round < rounds; ++round) {
            TarrayDD x(2, N + 1);
            for (int j = 1; j <= N; ++j)
                x[1][j] = j;
            seriationshuffle(x, 1, N, h);
            ++seen[tableof(x, 1, N)[0]];
        }
        const int orders = N == 2 ? 2 : 6;
        ASSERT_EQ(static_cast<int>(seen.size()), orders);
        const double p = 1.0 / orders, se = std::sqrt(rounds * p * (1 - p));
        for (const auto &[order, count] : seen)
            EXPECT_NEAR(count, rounds * p, 4 * se) << N;
    }
}

TEST(Seriation, MonteCarloFromAStubSource) {
    const Table t = {{1, 0, 1, 0, 0}, {0, 1, 1, 0, 1}, {1, 1, 0, 0, 0}, {0, 0, 1, 1, 1}, {0, 1, 0, 1, 0}};
    const Tseriationresult a = seriationrun(t, true, stubsource(99)), b = seriationrun(t, true, stubsource(99));
    ASSERT_TRUE(a.montecarlo);
    // A seeded run repeats itself.
    for (int k = 1; k <= seriationrounds; ++k)
        EXPECT_EQ(a.randomcrit[k], b.randomcrit[k]);
    std::vector<double> c(&a.randomcrit[1], &a.randomcrit[1] + seriationrounds);
    const double mean = std::accumulate(c.begin(), c.end(), 0.0) / seriationrounds;
    double ss = 0;
    for (double v : c)
        ss += (v - mean) * (v - mean);
    const double sd = std::sqrt(ss / (seriationrounds - 1));
    ASSERT_GT(sd, 0.0);
    EXPECT_NEAR(a.mean, mean, 1e-14);
    EXPECT_NEAR(a.sd, sd, 1e-14);
    EXPECT_NEAR(a.z, (mean - a.crit) / sd, 1e-12);
    // R: 2 * pnorm(-abs(z)), which is erfc(|z| / sqrt 2).
    EXPECT_NEAR(a.p, std::erfc(std::fabs(a.z) / std::sqrt(2.0)), 2e-7);
    // Another seed draws other matrices.
    const Tseriationresult other = seriationrun(t, true, stubsource(100));
    bool differs = false;
    for (int k = 1; k <= seriationrounds; ++k)
        differs = differs || other.randomcrit[k] != a.randomcrit[k];
    EXPECT_TRUE(differs);
}

TEST(Seriation, NoSpreadInTheRandomCriteriaLeavesZAndPUndefined) {
    // Full rows: every shuffle is the same matrix; (mean - crit)/sd is 0/0.
    const Tseriationresult r = seriationrun({{1, 1, 1}, {1, 1, 1}}, true, stubsource(3));
    ASSERT_TRUE(r.montecarlo);
    EXPECT_EQ(r.sd, 0.0);
    EXPECT_EQ(r.z, MISSING);
    EXPECT_EQ(r.p, MISSING);
}

TEST(Seriation, TheMonteCarloCanBeCancelled) {
    Trunhooks h = stubsource(1);
    int calls = 0;
    h.progress = [&](int) { return ++calls < 3; };
    const Tseriationresult r = seriationrun({{1, 0, 1}, {0, 1, 1}}, true, h);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(r.done);
    EXPECT_FALSE(r.montecarlo);
}

// A stop is heard inside the seriation of the data, before its first pass
// (a pass of a large matrix takes long), not only between the rounds of the
// Monte Carlo comparison.
TEST(Seriation, AStopIsHeardBeforeTheFirstPass) {
    for (const bool constrained : {true, false}) {
        SCOPED_TRACE(constrained ? "constrained" : "unconstrained");
        Trunhooks h = stubsource(1);
        int calls = 0;
        h.progress = [&](int) {
            ++calls;
            return false;
        };
        const Tseriationresult r = seriationrun({{1, 0, 1}, {0, 1, 0}}, constrained, h);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(r.level, 0);
        EXPECT_FALSE(r.done);
        EXPECT_FALSE(r.montecarlo);
    }
}

// The drawing of a 2 x 2 matrix, byte for byte: view box 0 0 260 140, column
// lines at x = 220 and 240 from y = 100 to 140, row lines at y = 110 and 130
// from x = 210 to 250, a presence in row 1, column 2 at x = 232, y = 102.
TEST(SeriationSvg, TwoByTwo) {
    TarrayDD s(3, 3);
    s[1][2] = 1;
    s[2][1] = 2;
    const std::string expected =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "viewBox=\"0 0 260 140\" width=\"100%\" height=\"100%\">\r\n"
        "<line x1=\"220\" y1=\"100\" x2=\"220\" y2=\"140\" stroke-width=\"1\" stroke=\"black\" />\r\n"
        "<text transform=\"translate(217,96),rotate(90)\" font-size=\"12\" fill=\"black\" font-family=\"Arial\" "
        "text-anchor=\"end\">A</text>\r\n"
        "<line x1=\"240\" y1=\"100\" x2=\"240\" y2=\"140\" stroke-width=\"1\" stroke=\"black\" />\r\n"
        "<text transform=\"translate(237,96),rotate(90)\" font-size=\"12\" fill=\"black\" font-family=\"Arial\" "
        "text-anchor=\"end\">B</text>\r\n"
        "<line x1=\"210\" y1=\"110\" x2=\"250\" y2=\"110\" stroke-width=\"1\" stroke=\"black\" />\r\n"
        "<text x=\"200\" y=\"115\" font-size=\"12\" fill=\"black\" font-family=\"Arial\" "
        "text-anchor=\"end\">r1</text>\r\n"
        "<rect x=\"232\" y=\"102\" width=\"16\" height=\"16\" fill=\"black\" stroke=\"none\" />\r\n"
        "<line x1=\"210\" y1=\"130\" x2=\"250\" y2=\"130\" stroke-width=\"1\" stroke=\"black\" />\r\n"
        "<text x=\"200\" y=\"135\" font-size=\"12\" fill=\"black\" font-family=\"Arial\" "
        "text-anchor=\"end\">r2</text>\r\n"
        "<rect x=\"212\" y=\"122\" width=\"16\" height=\"16\" fill=\"black\" stroke=\"none\" />\r\n"
        "</svg>\r\n";
    EXPECT_EQ(seriationsvg({"A", "B"}, {"r1", "r2"}, s, 2, 2), expected);
}

// The drawing's squares are the presences, as the screen's black cells:
// every value above 0 (3, 1 and the fractions 0.5 and 0.25), none for 0 or
// a negative value.
TEST(SeriationSvg, SquaresAreThePresences) {
    TarrayDD s(3, 5);
    s[1][1] = 3;
    s[1][2] = 0.5;
    s[1][3] = -2;
    s[2][3] = 1;
    s[2][4] = 0.25;
    const std::string svg = seriationsvg({"A", "B", "C", "D"}, {"r1", "r2"}, s, 2, 4);
    std::size_t squares = 0;
    for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1))
        ++squares;
    EXPECT_EQ(squares, 4u);
    EXPECT_NE(svg.find("<rect x=\"212\" y=\"102\""), std::string::npos); // row 1, column 1
    EXPECT_NE(svg.find("<rect x=\"232\" y=\"102\""), std::string::npos); // row 1, column 2: 0.5
    EXPECT_NE(svg.find("<rect x=\"252\" y=\"122\""), std::string::npos); // row 2, column 3
    EXPECT_NE(svg.find("<rect x=\"272\" y=\"122\""), std::string::npos); // row 2, column 4: 0.25
}

TEST(SeriationSvg, NamesAreEscapedAndKeptAsUtf8) {
    TarrayDD s(3, 3);
    const std::string svg = seriationsvg({"<&>", "\xC3\x96lund"}, {"a\"b", "x"}, s, 2, 2);
    EXPECT_NE(svg.find("text-anchor=\"end\">&lt;&amp;&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find("text-anchor=\"end\">\xC3\x96lund</text>"), std::string::npos);
    EXPECT_NE(svg.find("text-anchor=\"end\">a&quot;b</text>"), std::string::npos);
    EXPECT_EQ(svg.find("<rect"), std::string::npos); // no presence
}

} // namespace
