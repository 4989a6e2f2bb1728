/*
 * Checks a set of the integers 0 to 4095 and the sign-transfer function signof. The set tests read
 * the whole range back as a list, so an element set by mistake shows up as surely as one lost.
 * Each set is cleared before its contents are relied on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "numlib/bigset.h"

namespace {

// The scan runs upwards, so the result is ascending and can be compared directly with a sorted
// literal.
std::vector<int> members(const setofbyte16 &s) {
    std::vector<int> in;
    for (int x = 0; x < 4096; ++x)
        if (inbigset(x, s))
            in.push_back(x);
    return in;
}

} // namespace

TEST(Bigset, ClearedSetIsEmptyEvenIfItHeldEverything) {
    setofbyte16 s;
    for (int x = 0; x < 4096; ++x)
        includebigset(s, x);
    // Shows that the set really was full; otherwise the emptiness after clearing would prove
    // nothing.
    ASSERT_EQ(members(s).size(), 4096u);
    clearbigset(s);
    EXPECT_TRUE(members(s).empty());
}

TEST(Bigset, IncludeAddsExactlyThatElement) {
    // The ends of the range and both sides of each member-set boundary.
    for (const int x : {0, 7, 8, 255, 256, 511, 2048, 4095}) {
        setofbyte16 s;
        clearbigset(s);
        includebigset(s, x);
        EXPECT_EQ(members(s), std::vector<int>{x}) << x;
    }
}

TEST(Bigset, NeighboursAcrossAMemberBoundaryAreIndependent) {
    setofbyte16 s;
    clearbigset(s);
    includebigset(s, 255);
    includebigset(s, 256);
    includebigset(s, 256); // including twice changes nothing
    EXPECT_EQ(members(s), (std::vector<int>{255, 256}));
}

TEST(Bigset, PassedByValueTheCallerCopyIsUnchanged) {
    setofbyte16 a;
    clearbigset(a);
    includebigset(a, 100);
    setofbyte16 b = a;
    includebigset(b, 3000);
    EXPECT_EQ(members(a), std::vector<int>{100});
    EXPECT_EQ(members(b), (std::vector<int>{100, 3000}));
}

TEST(Signof, MagnitudeOfFirstWithSignOfSecond) {
    struct Case {
        double a, b, want;
    };
    // Only the sign of b counts, not its size: b = -1e-300 is enough to keep -2.5 negative.
    const Case cases[] = {
        {3.0, 0.0, 3.0}, {3.0, -0.5, -3.0}, {-3.0, 1.0, 3.0},
        {-3.0, -0.0, 3.0}, // -0 counts as >= 0
        {0.0, -2.0, -0.0}, {-2.5, -1e-300, -2.5},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(signof(c.a, c.b), c.want) << c.a << ", " << c.b;
    }
}
