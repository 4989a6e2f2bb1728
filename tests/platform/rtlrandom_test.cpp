// Expected values come from tests/platform/rtlrandom_reference.py, which
// computes the generator with plain Python integers (run it to regenerate).
#include "platform/rtlrandom.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <thread>
#include <vector>

namespace {

// One starting seed and what its first six draws must give. The four arrays describe the same six
// states scaled to different ranges, so a row must be changed as a whole.
struct Seedcase {
    int32_t seed;
    std::array<double, 6> floats;
    std::array<int32_t, 6> ints10;
    std::array<int32_t, 6> ints1000;
    std::array<int32_t, 6> intsmax; // range 2147483647
    // The state after the sixth draw, read as signed. For seed 0, -1410233534 is 2884733762
    // unsigned, and divided by 2^32 that gives the last float, 0.67165.
    int32_t seedafter6;
};

// Integers are the fraction times the range, cut down: for seed 0 the third fraction 0.86104 gives
// 8 for range 10 and 861 for range 1000.
const Seedcase seedcases[] = {
    {0,
     {2.3283064365386963e-10, 0.031379939522594213, 0.86104846722446382, 0.20258096512407064,
      0.27292126719839871, 0.67165441857650876},
     {0, 0, 8, 2, 2, 6},
     {0, 31, 861, 202, 272, 671},
     {0, 67387906, 1849087502, 435039309, 586093958, 1442366880},
     -1410233534},
    {12345,
     {0.38535053236410022, 0.28935441910289228, 0.079735037870705128, 0.55361007270403206,
      0.63367502996698022, 0.34159912238828838},
     {3, 2, 0, 5, 6, 3},
     {385, 289, 79, 553, 633, 341},
     {827533966, 621383883, 171229689, 1188868577, 1360806764, 733578529},
     1467157059},
};

class Rtlrandomseed : public ::testing::TestWithParam<Seedcase> {};

// The shared generator is seeded again before each loop, because the six draws of the loop before
// have moved its state on.
TEST_P(Rtlrandomseed, FirstDrawsMatchReference) {
    const Seedcase &c = GetParam();
    setrandseed(c.seed);
    for (double want : c.floats)
        EXPECT_DOUBLE_EQ(randomfloat(), want);
    EXPECT_EQ(randseed(), c.seedafter6);

    setrandseed(c.seed);
    for (int32_t want : c.ints10)
        EXPECT_EQ(randomint(10), want);
    setrandseed(c.seed);
    for (int32_t want : c.ints1000)
        EXPECT_EQ(randomint(1000), want);
    setrandseed(c.seed);
    for (int32_t want : c.intsmax)
        EXPECT_EQ(randomint(INT32_MAX), want);
    // Integer draws must end on the same state as the float draws did: both kinds take one step
    // per draw.
    EXPECT_EQ(randseed(), c.seedafter6);

    // A stream apart from the shared generator draws the same integers.
    Trtlstream s{static_cast<uint32_t>(c.seed)};
    for (int32_t want : c.ints1000)
        EXPECT_EQ(s.draw(1000), want);
    // An empty range takes no step in a stream either, so the state compared next is still the one
    // after six draws.
    EXPECT_EQ(s.draw(0), 0);
    EXPECT_EQ(static_cast<int32_t>(s.state), c.seedafter6);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Rtlrandomseed, ::testing::ValuesIn(seedcases));

TEST(Rtlrandom, DrawsStayInRange) {
    setrandseed(4711);
    for (int32_t range : {1, 2, 3, 7, 100, INT32_MAX}) {
        for (int i = 0; i < 5000; ++i) {
            const int32_t r = randomint(range);
            ASSERT_GE(r, 0) << "range " << range;
            ASSERT_LT(r, range) << "range " << range;
            // Both kinds of draw take turns on one shared state, so a range is tested on every
            // other state of the sequence.
            const double f = randomfloat();
            ASSERT_GE(f, 0.0);
            ASSERT_LT(f, 1.0);
        }
    }
}

TEST(Rtlrandom, ExtremeStatesHitTheBoundsExactly) {
    // Seeds (from the reference script) whose next state is 2^32 - 1 and 0.
    const int32_t seedtomax = 1298181734;
    const int32_t seedtozero = 649090867;

    setrandseed(seedtomax);
    const double top = randomfloat();
    EXPECT_LT(top, 1.0);
    // The quotient needs only 32 significant bits, so a double holds it exactly; rounded to single
    // precision it would become 1.0 and break the upper bound.
    EXPECT_DOUBLE_EQ(top, 4294967295.0 / 4294967296.0);
    setrandseed(seedtomax);
    // 2147483647 * (2^32 - 1) / 2^32 is about 2147483646.5, which is cut to one below the range.
    EXPECT_EQ(randomint(INT32_MAX), INT32_MAX - 1);
    setrandseed(seedtomax);
    EXPECT_EQ(randomint(10), 9);

    setrandseed(seedtozero);
    EXPECT_EQ(randomfloat(), 0.0);
    setrandseed(seedtozero);
    EXPECT_EQ(randomint(INT32_MAX), 0);
}

TEST(Rtlrandom, EmptyRangeGivesZeroAndTakesNoDraw) {
    for (int32_t range : {0, -1, INT32_MIN}) {
        setrandseed(99);
        EXPECT_EQ(randomint(range), 0);
        EXPECT_EQ(randseed(), 99);
    }
}

TEST(Rtlrandom, SameSeedSameSequence) {
    setrandseed(-2); // negative seeds are kept as their bit pattern
    EXPECT_EQ(randseed(), -2);
    std::vector<int32_t> first;
    for (int i = 0; i < 200; ++i)
        first.push_back(randomint(1000));
    setrandseed(-2);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(randomint(1000), first[i]) << "draw " << i;

    // A clock seed is a seed like any other: it can be read back and replayed.
    randomize();
    // The seed has to be read before the first draw, which replaces it.
    const int32_t s = randseed();
    const double a = randomfloat();
    const double b = randomfloat();
    setrandseed(s);
    EXPECT_EQ(randomfloat(), a);
    EXPECT_EQ(randomfloat(), b);
}

TEST(Rtlrandom, ConcurrentDrawsLoseNoStep) {
    // Background tasks draw at the same time; a lost update would leave the
    // state short of 400,000 steps.
    setrandseed(777);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50000; ++i) {
                if (t % 2 == 0)
                    (void)randomint(50);
                else
                    (void)randomfloat();
            }
        });
    for (auto &th : threads)
        th.join();
    // Mixed kinds of draw can interleave in any order and still end on this state, since only the
    // number of steps counts. It is read after all threads are joined.
    EXPECT_EQ(randseed(), 1253113481);
}

} // namespace
