// Asking the run hooks by time (Tpacer): the first question at once, then
// one whenever the interval has passed on the hooks' clock, however many
// or few times the loop asks and however the cost of its steps changes; a
// stop kept for good and seen by other threads; the per cent computed only
// when the hooks are asked.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "numlib/runhooks.h"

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

} // namespace
