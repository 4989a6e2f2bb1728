// The permutation loop of the multivariate tests: the p rule on a hand-worked
// stub, the serial draw order kept on any number of threads, the tolerance
// rule for statistics that equal the observed one up to rounding, and a
// stop from the progress hook.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/threadstart.h"
#include "shared/permutationtest.h"
#include "numlib/random.h"
#include "multivariate/permutationsupport.h"

namespace {

TarrayI labelsof(std::initializer_list<int32_t> v) {
    TarrayI a(static_cast<int>(v.size()) + 1);
    int k = 1;
    for (int32_t x : v)
        a[k++] = x;
    return a;
}

Tpermutationplan fisheryatesplan(int32_t n, int32_t P) {
    Tpermutationplan p;
    p.permutations = P;
    p.draws = fisheryatesdraws(n);
    p.shuffle = [n](TarrayI &labels, Tdeviates &u) { fisheryates(labels, n, u); };
    return p;
}

TEST(Permutationtest, PIsCountPlusOneOverPPlusOneOnAHandWorkedStub) {
    // Labels (1, 2); one deviate per shuffle: u < 0.5 draws position 1 and
    // exchanges the two, u >= 0.5 draws position 2 and leaves them. The
    // deviates 0.2, 0.7, 0.2, 0.2, 0.7 give (2,1) (2,1) (1,2) (2,1) (2,1):
    // the statistic labels[1] reaches the observed 2 four times of five.
    Tstubsource src{{0.2, 0.7, 0.2, 0.2, 0.7}};
    TarrayI labels = labelsof({1, 2});
    Tpermutationplan plan = fisheryatesplan(2, 5);
    plan.statistic = [](const TarrayI &l) { return double(l[1]); };
    const Tpermutationcount c = permutationtest(labels, 2.0, plan, src.hooks());
    EXPECT_EQ(c.count, 4);
    EXPECT_EQ(c.done, 5);
    EXPECT_FALSE(c.stopped);
    EXPECT_DOUBLE_EQ(c.p(5), 5.0 / 6.0);
    EXPECT_EQ(src.next, 5u);
    EXPECT_EQ(labels, labelsof({2, 1})); // the arrangement the last shuffle left

    // No permutations: p = 1 and nothing drawn.
    Tstubsource none{{0.5}};
    plan.permutations = 0;
    const Tpermutationcount z = permutationtest(labels, 2.0, plan, none.hooks());
    EXPECT_EQ(z.count, 0);
    EXPECT_EQ(z.p(0), 1.0);
    EXPECT_EQ(none.next, 0u);
}

TEST(Permutationtest, ShufflesDrawPositionsAsWritten) {
    // Fisher-Yates over 4 labels: c = 4, 3, 2 with positions trunc(u c) + 1
    // = 1, 3, 2: (a b c d) -> (d b c a) -> (d b c a) -> (d b c a).
    TarrayI l = labelsof({1, 2, 3, 4});
    const double fy[] = {0.1, 0.9, 0.6};
    Tdeviates u(fy);
    fisheryates(l, 4, u);
    EXPECT_EQ(l, labelsof({4, 2, 3, 1}));
    // Random exchanges over 3 labels: pairs (x, y) = (1, 3), (2, 2), (3, 2).
    TarrayI e = labelsof({1, 2, 3});
    const double ex[] = {0.1, 0.9, 0.5, 0.4, 0.99, 0.34};
    Tdeviates v(ex);
    randomexchanges(e, 3, v);
    EXPECT_EQ(e, labelsof({3, 1, 2}));
}

// The serial loop the harness must reproduce: shuffle, statistic, count.
int64_t serialcount(TarrayI labels, double observed, const Tpermutationplan &plan) {
    std::vector<double> u(static_cast<std::size_t>(plan.draws));
    int64_t count = 0;
    for (int32_t i = 1; i <= plan.permutations; ++i) {
        uniformrandoms(u.data(), plan.draws);
        Tdeviates d(u.data());
        plan.shuffle(labels, d);
        count += plan.statistic(labels) >= observed - 1e-7 * std::fabs(observed);
    }
    return count;
}

TEST(Permutationtest, CountsEqualTheSerialLoopOnAnyNumberOfThreads) {
    // A statistic of the whole arrangement: the weighted sum of the labels.
    const int32_t n = 40;
    TarrayI start(n + 1);
    for (int32_t i = 1; i <= n; ++i)
        start[i] = 1 + i % 3;
    Tpermutationplan plan = fisheryatesplan(n, 2500);
    plan.block = 700;
    plan.statistic = [n](const TarrayI &l) {
        double s = 0;
        for (int32_t i = 1; i <= n; ++i)
            s += std::sin(i) * l[i];
        return s;
    };
    const double observed = 1.5;
    setrandomseed(-7);
    const int64_t serial = serialcount(start, observed, plan);
    ASSERT_GT(serial, 0);
    ASSERT_LT(serial, 2500);
    for (int threads : {1, 2, 4, 7}) {
        setrandomseed(-7);
        plan.threads = threads;
        TarrayI labels = start;
        const Tpermutationcount c = permutationtest(labels, observed, plan, Trunhooks{});
        EXPECT_EQ(c.count, serial) << threads << " threads";
    }
    // With no thread to be had, each pass is evaluated on the calling thread.
    setrandomseed(-7);
    plan.threads = 4;
    TarrayI labels = start;
    setthreadstartfault(1000);
    Tpermutationcount refused;
    EXPECT_NO_THROW(refused = permutationtest(labels, observed, plan, Trunhooks{}));
    setthreadstartfault(0);
    EXPECT_EQ(refused.count, serial);
}

TEST(Permutationtest, AStatisticShortOfTheObservedByRoundingCounts) {
    struct Tcase {
        double observed, permuted;
        bool counts;
    };
    const Tcase cases[] = {
        {0.3, 0.3 * (1 - 1e-13), true},   // the same partition summed in another order
        {0.3, 0.3 * (1 - 1e-11), false},  // a neighbour, genuinely smaller
        {0.3, 0.3 * (1 - 1e-8), false},   // a neighbour that a slack of 1e-7 would count
        {-0.2, -0.2 * (1 + 1e-13), true}, // a negative R: 1e-12 of its magnitude below
        {-0.2, -0.2 * (1 + 1e-11), false},
        {0.0, 0.0, true},
        {0.0, -1e-300, false},
    };
    for (const Tcase &c : cases) {
        Tstubsource src{{0.5}};
        TarrayI labels = labelsof({1, 2});
        Tpermutationplan plan = fisheryatesplan(2, 3);
        plan.statistic = [v = c.permuted](const TarrayI &) { return v; };
        EXPECT_EQ(permutationtest(labels, c.observed, plan, src.hooks()).count, c.counts ? 3 : 0)
            << c.observed << " " << c.permuted;
    }
}

// The hook is asked by time, not once per block of shuffles: a clock that
// stands still has it asked once, at the start, however many shuffles; one
// that moves a second at every reading has it asked between shuffles, so
// that a stop at the third question ends the run inside the first pass,
// with no statistic of that pass counted.
TEST(Permutationtest, TheProgressHookIsAskedByTimeAndCanStop) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        Tstubsource src{{0.3, 0.8}};
        Trunhooks hooks = src.hooks();
        std::vector<int> reported;
        hooks.progress = [&](int percent) {
            reported.push_back(percent);
            return true;
        };
        hooks.clock = [] { return 0.0; };
        TarrayI labels = labelsof({1, 2, 3});
        Tpermutationplan plan = fisheryatesplan(3, 5000);
        plan.threads = threads;
        plan.statistic = [](const TarrayI &) { return 0.0; };
        const Tpermutationcount whole = permutationtest(labels, 0.0, plan, hooks);
        EXPECT_FALSE(whole.stopped);
        EXPECT_EQ(whole.done, 5000);
        EXPECT_EQ(reported, std::vector<int>{0});

        reported.clear();
        src.next = 0;
        hooks.clock = [now = 0.0]() mutable { return now += 1.0; };
        hooks.progress = [&](int percent) {
            reported.push_back(percent);
            return reported.size() < 3;
        };
        const Tpermutationcount c = permutationtest(labels, 0.0, plan, hooks);
        EXPECT_TRUE(c.stopped);
        EXPECT_EQ(c.done, 0);
        EXPECT_EQ(c.count, 0);
        EXPECT_EQ(reported, (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(src.next, 1000u * 2u); // the first pass's deviates only
    }
}

// A stop is heard within one statistic, not at the end of the pass under
// way: statistics of 20 ms each (as of 10^4 objects) on two threads make a
// pass of 1000 shuffles last ten seconds; told to stop after 0.2 s, the run
// ends well within a second, with nothing of the cut pass counted.
TEST(Permutationtest, AStopIsHeardWithinOneStatistic) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(clock::now() - start).count(); };
    Trunhooks hooks;
    hooks.progress = [&](int) { return elapsed() < 0.2; };
    TarrayI labels = labelsof({1, 2, 3, 4});
    Tpermutationplan plan = fisheryatesplan(4, 9999);
    plan.threads = 2;
    plan.statistic = [](const TarrayI &) {
        // Stands for a statistic that costs 20 ms of computation.
        const auto until = clock::now() + std::chrono::milliseconds(20);
        while (clock::now() < until) {
        }
        return 0.0;
    };
    const Tpermutationcount c = permutationtest(labels, 0.0, plan, hooks);
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(c.done, 0);
    EXPECT_LT(elapsed(), 1.0);
}

} // namespace
