// Asking the run hooks by time (Tpacer): the first question at once, then
// one whenever the interval has passed on the hooks' clock, however many
// or few times the loop asks and however the cost of its steps changes; a
// stop kept for good and seen by other threads; the per cent computed only
// when the hooks are asked. The copies, zeros and power-of-two scalings of
// large matrices made in pieces, a question before each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "numlib/pacedarrays.h"
#include "numlib/powerscale.h"
#include "numlib/runhooks.h"
#include "support/stophooks.h"

namespace {

// A loop of `calls` questions on a clock that moves `step` seconds at every
// reading: the questions that reach the hooks.
struct Tcase {
    const char *name;
    int calls;
    double step;
    int asked;
};

class PacerTest : public testing::TestWithParam<Tcase> {};

TEST_P(PacerTest, AsksTheHooksByTime) {
    const Tcase &c = GetParam();
    int asked = 0;
    Trunhooks hooks;
    hooks.progress = [&](int) {
        ++asked;
        return true;
    };
    hooks.clock = [now = 0.0, step = c.step]() mutable { return now += step; };
    Tpacer pacer(hooks, 0.05);
    for (int k = 0; k < c.calls; ++k)
        ASSERT_TRUE(pacer.goon(0));
    EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, PacerTest,
    testing::Values(
        // A clock that stands still: once, at the start, however many questions.
        Tcase{"StandingClock", 1'000'000, 0.0, 1},
        // Slow iterations (a second each): the hooks at every question.
        Tcase{"SlowIterations", 50, 1.0, 50},
        // A reading every 0.02 s: the interval of 0.05 s passes at every
        // third reading.
        Tcase{"EveryThirdReading", 301, 0.02, 101}),
    [](const testing::TestParamInfo<Tcase> &i) { return std::string(i.param.name); });

// A loop whose steps turn costly part way (a million cheap shuffles, then
// statistics of a second each) is asked at every costly step: the pace is
// the clock's, not a count learnt from the cheap steps.
TEST(Pacer, StepsThatTurnCostlyAreAskedInTime) {
    double now = 0;
    int asked = 0;
    Trunhooks hooks;
    hooks.progress = [&](int) {
        ++asked;
        return true;
    };
    hooks.clock = [&] { return now; };
    Tpacer pacer(hooks, 0.05);
    for (int k = 0; k < 1'000'000; ++k) {
        now += 1e-7;
        ASSERT_TRUE(pacer.goon(0));
    }
    // 0.1 s of cheap steps: asked at the start, at 0.05 s and at 0.1 s.
    EXPECT_GE(asked, 2);
    EXPECT_LE(asked, 3);
    asked = 0;
    for (int k = 0; k < 10; ++k) {
        now += 1.0;
        ASSERT_TRUE(pacer.goon(0));
    }
    EXPECT_EQ(asked, 10);
}

TEST(Pacer, AStopIsKeptAndSeenByOtherThreads) {
    int asked = 0;
    Trunhooks hooks;
    hooks.progress = [&](int) { return ++asked < 2; };
    hooks.clock = [now = 0.0]() mutable { return now += 1.0; };
    Tpacer pacer(hooks);
    EXPECT_TRUE(pacer.goon(0));
    EXPECT_FALSE(pacer.stopped());
    EXPECT_FALSE(pacer.goon(0));
    bool seen = false;
    std::thread other([&] { seen = pacer.stopped(); });
    other.join();
    EXPECT_TRUE(seen);
    // Kept: the hooks are not asked again.
    EXPECT_FALSE(pacer.goon(0));
    EXPECT_EQ(asked, 2);
}

TEST(Pacer, ThePerCentIsComputedOnlyWhenAsked) {
    std::vector<int> heard;
    Trunhooks hooks;
    hooks.progress = [&](int p) {
        heard.push_back(p);
        return true;
    };
    hooks.clock = [] { return 0.0; };
    Tpacer pacer(hooks);
    int computed = 0;
    for (int k = 0; k < 1000; ++k)
        pacer.goon([&] { return ++computed, k / 10; });
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(heard, std::vector<int>{0});
}

// The paced passes over a matrix of 200 rows of 1000 columns (three pieces
// of 65 rows and one of 5): never stopped, the plain pass's numbers bit for
// bit, with a question before every piece; stopped at question k, false
// after k questions, and (for the division, where it shows) the rows of
// the first k - 1 pieces done and the rest untouched: each question comes
// before its piece's work.
struct Tpacedcase {
    const char *name;
    // Runs the pass on a; the matrix it leaves (or makes) into out.
    std::function<bool(const TarrayDD &a, TarrayDD &out, Tpacer &pacer)> paced;
    std::function<void(const TarrayDD &a, TarrayDD &out)> plain;
};

TarrayDD pacedfixture() {
    TarrayDD a(201, 1001);
    uint64_t s = 190;
    for (int i = 1; i <= 200; ++i)
        for (int j = 1; j <= 1000; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            a[i][j] = std::ldexp(static_cast<double>(s >> 11), -40) - 4000.0;
        }
    a[7][3] = MISSING;
    a[150][9] = -1e300; // the largest magnitude, late in the rows
    return a;
}

const Tpacedcase kPacedCases[] = {
    {"Copy", [](const TarrayDD &a, TarrayDD &out, Tpacer &p) { return pacedcopy(a, out, p, 0); },
     [](const TarrayDD &a, TarrayDD &out) { out = a; }},
    {"Zeros", [](const TarrayDD &a, TarrayDD &out, Tpacer &p) { return pacedzeros(out, a.length(), a.rowlength(), p, 0); },
     [](const TarrayDD &a, TarrayDD &out) { out = TarrayDD(a.length(), a.rowlength()); }},
    {"ScaleExponent",
     [](const TarrayDD &a, TarrayDD &out, Tpacer &p) {
         int e = 0;
         const bool done = pacedscaleexponent(a, e, p, 0);
         out = TarrayDD(1, 1);
         out[0][0] = e;
         return done;
     },
     [](const TarrayDD &a, TarrayDD &out) {
         out = TarrayDD(1, 1);
         out[0][0] = powerscaleexponent(a);
     }},
    {"ScaleBy",
     [](const TarrayDD &a, TarrayDD &out, Tpacer &p) {
         out = a;
         return pacedscaleby(out, 997, p, 0);
     },
     [](const TarrayDD &a, TarrayDD &out) {
         out = a;
         powerscaleby(out, 997);
     }},
};

class PacedArrays : public testing::TestWithParam<Tpacedcase> {};

TEST_P(PacedArrays, ThePlainNumbersAndAQuestionBeforeEveryPiece) {
    const Tpacedcase &c = GetParam();
    const TarrayDD a = pacedfixture();
    TarrayDD plain, paced;
    c.plain(a, plain);
    {
        Tstopat never;
        Tpacer pacer(never.hooks);
        ASSERT_TRUE(c.paced(a, paced, pacer));
        EXPECT_EQ(std::memcmp(&plain[0][0], &paced[0][0], sizeof(double) * plain.length() * plain.rowlength()), 0);
        EXPECT_EQ(paced.length(), plain.length());
        EXPECT_EQ(never.asked(), 4); // pieces of 65 rows (of 1001 values): 65 + 65 + 65 + 5 (6 with row 0)
    }
    for (int k = 1; k <= 3; ++k) {
        Tstopat at(k);
        Tpacer pacer(at.hooks);
        TarrayDD out;
        EXPECT_FALSE(c.paced(a, out, pacer)) << k;
        EXPECT_EQ(at.asked(), k);
        if (std::string(c.name) == "ScaleBy")
            for (int i = 1; i <= 200; ++i)
                for (int j = 1; j <= 1000; ++j) {
                    const bool done = i <= 65 * (k - 1);
                    ASSERT_EQ(std::memcmp(&out[i][j], done ? &plain[i][j] : &a[i][j], sizeof(double)), 0)
                        << k << " " << i << " " << j;
                }
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, PacedArrays, testing::ValuesIn(kPacedCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
