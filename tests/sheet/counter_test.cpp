// The tally counter's keys, captions, tones, bars and starting counts.
#include "sheet/counter.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/separator.h"

namespace {

// Digits come first and letters follow: '1' to '9' give 1 to 9, '0' gives 10, and 'a' to 'z' give
// 11 to 36, so 'c' is 11 + 2 = 13. Zero means no counter, and capitals get it too.
TEST(Counter, KeysReachCountersOneToThirtySix) {
    const struct {
        char key;
        int counter;
    } cases[] = {{'1', 1}, {'9', 9}, {'0', 10}, {'a', 11}, {'c', 13}, {'z', 36},
                 {'A', 0}, {'+', 0}, {' ', 0}, {'-', 0}, {'\0', 0}};
    for (const auto &c : cases)
        EXPECT_EQ(counterofkey(c.key), c.counter) << c.key;
}

TEST(Counter, PlusCaptionsNameTheKey) {
    const struct {
        int counter;
        const char *caption;
    } cases[] = {{1, "+ 1"}, {9, "+ 9"}, {10, "+ 0"}, {11, "+ A"}, {36, "+ Z"}, {37, "+"}, {40, "+"}};
    for (const auto &c : cases)
        EXPECT_EQ(counterpluscaption(c.counter), c.caption);
    // Every key's counter carries that key's caption.
    for (char k : std::string("1234567890abcdefghijklmnopqrstuvwxyz")) {
        // Ties the two mappings together: '0' goes to counter 10 and back to "+ 0". The cast to
        // unsigned char keeps toupper defined where char is signed.
        const std::string caption = counterpluscaption(counterofkey(k));
        EXPECT_EQ(caption, std::string("+ ") + static_cast<char>(std::toupper(static_cast<unsigned char>(k))));
    }
}

TEST(Counter, TonesRiseByEqualTemperedSemitones) {
    // 440 * 2^(i/12) truncated (Python: math.trunc(440 * 2 ** (i / 12))):
    // 466.16, 493.88, 739.99, 1661.22, 3322.44; the octaves exact.
    const struct {
        int index, hertz;
    } cases[] = {{0, 440}, {1, 466}, {2, 493}, {9, 739}, {12, 880}, {23, 1661}, {24, 1760}, {35, 3322}};
    for (const auto &c : cases)
        EXPECT_EQ(countertonefrequency(c.index), c.hertz) << c.index;
    EXPECT_EQ(countertonemilliseconds, 130);
}

TEST(Counter, StartingCountIsTheTruncatedNumberOrZero) {
    Separator comma(',');
    // Truncation is toward zero, so "-3.9" gives -3. A number outside int32_t gives 0 rather than
    // the nearest limit, and so does a leading blank.
    const struct {
        const char *text;
        int32_t count;
    } cases[] = {{"2", 2},   {"2.7", 2},       {"2,7", 2},         {"-3.9", -3}, {"x", 0},
                 {"", 0},    {"?", 0},         {"1e20", 0},        {"2147483647", INT32_MAX},
                 {" 5", 0}, {"2147483648", 0}, {"-2147483648", INT32_MIN}};
    for (const auto &c : cases)
        EXPECT_EQ(counterstart(c.text), c.count) << c.text;
}

TEST(Counter, BarsAreTheTruncatedShare) {
    // 2, 0, 5 of 7.
    EXPECT_EQ(counterbar(2, 7), 28);
    EXPECT_EQ(counterbar(0, 7), 0);
    EXPECT_EQ(counterbar(5, 7), 71);
    // An empty total gives 0 instead of a division by zero.
    EXPECT_EQ(counterbar(3, 0), 0);
    // 100 * INT32_MAX does not fit in 32 bits, so the share needs wider arithmetic.
    EXPECT_EQ(counterbar(INT32_MAX, INT32_MAX), 100);
}

} // namespace
