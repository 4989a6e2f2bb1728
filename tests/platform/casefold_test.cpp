// Case folding of UTF-8 texts: pairs of letters from the Unicode code charts
// (capital and small letter of each alphabet), what simple folding leaves
// apart, and malformed UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/casefold.h"

namespace {

struct Tfoldcase {
    const char *a, *b;
    bool same;
};

const Tfoldcase foldcases[] = {
    {"Site A", "site a", true},
    {"Ä", "ä", true},                 // U+00C4, U+00E4
    {"ÄRGER", "ärger", true},
    {"Élan", "éLAN", true},           // U+00C9, U+00E9
    {"Ÿ", "ÿ", true},                 // U+0178, U+00FF
    {"Łódź", "ŁÓDŹ", true},           // Latin Extended-A
    {"Œuvre", "œuvre", true},         // U+0152, U+0153
    {"ΩΜΕΓΑ", "ωμεγα", true},         // Greek
    {"ΣΟΦΟΣ", "σοφος", true},         // final sigma U+03C2 folds with sigma
    {"Жук", "жУК", true},             // Cyrillic
    {"Ёж", "ёж", true},               // U+0401, U+0451
    {"Ա", "ա", true},                 // Armenian U+0531, U+0561
    {"ẞ", "ß", true},                 // U+1E9E, U+00DF
    {"Ａ", "ａ", true},               // fullwidth U+FF21, U+FF41
    {"Ä", "A", false},                // a diaeresis is no case
    {"ß", "ss", false},               // one letter never folds into two
    {"I", "ı", false},                // dotless i (Turkish) is a letter of its own
    {"Ä", "A\xCC\x88", false},        // composed and decomposed forms are not unified
    {"\xC4", "\xE4", false},          // Windows-1252 bytes, not UTF-8: compared as bytes
    {"\xC4", "\xC4", true},
    {"", "", true},
};

class FoldCaseTest : public ::testing::TestWithParam<Tfoldcase> {};

TEST_P(FoldCaseTest, ComparesLettersWithoutCase) {
    const Tfoldcase &c = GetParam();
    EXPECT_EQ(foldcase(std::string(c.a)) == foldcase(std::string(c.b)), c.same) << c.a << " / " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Pairs, FoldCaseTest, ::testing::ValuesIn(foldcases));

TEST(FoldCase, MalformedUtf8IsKeptByteForByte) {
    // A truncated sequence, an overlong "/" and an encoded surrogate: each byte
    // stands for itself, distinct from any letter.
    EXPECT_EQ(foldcase(std::string("a\xC3")), (std::u32string{U'a', 0xDCC3}));
    EXPECT_EQ(foldcase(std::string("\xC0\xAF")), (std::u32string{0xDCC0, 0xDCAF}));
    EXPECT_EQ(foldcase(std::string("\xED\xA0\x80")), (std::u32string{0xDCED, 0xDCA0, 0xDC80}));
    EXPECT_EQ(foldcase(std::string("\xF0\x9F\x98\x80")), std::u32string{0x1F600}) << "a four-byte character";
}

} // namespace
