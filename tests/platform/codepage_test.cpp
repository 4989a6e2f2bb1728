// Byte tables of Windows-1252 follow Unicode's CP1252.TXT mapping (the same
// as Python 3's 'cp1252' codec); the five bytes it leaves undefined are
// expected as the C1 control of the same value.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;

const std::string bom = "\xEF\xBB\xBF";

// Well-formedness by the definition: decode by the bit pattern of the lead
// byte, then reject overlong forms, surrogates and values above U+10FFFF.
bool wellformedutf8(const std::string &s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len;
        char32_t cp, least;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2, cp = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += len;
    }
    return true;
}

struct Codecase {
    const char *name;
    std::string in;
    std::string out;
};

void PrintTo(const Codecase &c, std::ostream *os) { *os << c.name; }

// ---------------------------------------------------------------- reading

class Decodefiletext : public ::testing::TestWithParam<Codecase> {};

TEST_P(Decodefiletext, GivesExpectedText) {
    const Codecase &c = GetParam();
    const std::string got = decodefiletext(c.in);
    EXPECT_EQ(got, c.out);
    EXPECT_TRUE(wellformedutf8(got));
}

const Codecase decodecases[] = {
    {"Empty", "", ""},
    {"Ascii", "Name\tLength\r\nA\t2,5\r\n", "Name\tLength\r\nA\t2,5\r\n"},
    {"AsciiWithNul", "a\0b"s, "a\0b"s},
    {"Cp1252Umlaut", "\xC4rm", "Ärm"},
    {"Cp1252Acute", "caf\xE9", "café"},
    {"Cp1252Euro", "\x80" "5", "€5"},
    {"Cp1252LastByte", "\xFF", "ÿ"},
    {"Cp1252LoneContinuation", "\xA9 2024", "© 2024"},
    {"Cp1252UndefinedBytesKept", "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
    {"Utf8AsIs", "café Ärm €", "café Ärm €"},
    {"Utf8FourByte", "\xF0\x9F\x98\x80", "\U0001F600"},
    {"Utf8LargestCodePoint", "\xF4\x8F\xBF\xBF", "\U0010FFFF"},
    {"BomDropped", bom + "caf\xC3\xA9", "café"},
    {"BomOnly", bom, ""},
    {"BomThenBom", bom + bom + "x", "\uFEFFx"},
    {"BomWithStrayByteKeepsIt", bom + "a\xE9" "b", "aéb"},
    {"BomWithTruncatedTail", bom + "\xC3\xA9\xE2\x82", "éâ‚"},
    // One 1252 byte anywhere makes the whole file 1252.
    {"MixedFallsBackWhole", "\xC3\xA9 \xE9", "Ã© é"},
    {"OverlongTwoByte", "\xC0\xAF", "À¯"},
    {"OverlongThreeByte", "\xE0\x80\xAF", "à€¯"},
    {"OverlongFourByte", "\xF0\x8F\xBF\xBF", "ð\u008F¿¿"},
    {"Surrogate", "\xED\xA0\x80", "í\u00A0€"},
    {"AboveMaxCodePoint", "\xF4\x90\x80\x80", "ô\u0090€€"},
    {"LeadF5", "\xF5\x80\x80\x80", "õ€€€"},
    {"TruncatedTwoByteAtEnd", "ab\xC3", "abÃ"},
    {"TruncatedThreeByteAtEnd", "\xE2\x82", "â‚"},
    {"TruncatedFourByteAtEnd", "\xF0\x9F\x98", "ðŸ˜"},
    {"TruncatedInMiddle", "\xE2\x82x", "â‚x"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Decodefiletext, ::testing::ValuesIn(decodecases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Decodefiletext, EveryHigh1252ByteMapsToItsCharacter) {
    const char *expected[32] = {
        "€", "\u0081", "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "\u008D", "Ž", "\u008F",
        "\u0090", "‘", "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "\u009D", "ž", "Ÿ",
    };
    for (int b = 0x80; b <= 0x9F; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(decodefiletext(byte), expected[b - 0x80]) << "byte 0x" << std::hex << b;
        EXPECT_EQ(encodefiletext(expected[b - 0x80]), byte) << "byte 0x" << std::hex << b;
    }
}

// ---------------------------------------------------------------- writing

class Encodefiletext : public ::testing::TestWithParam<Codecase> {};

TEST_P(Encodefiletext, GivesExpectedBytes) {
    const Codecase &c = GetParam();
    EXPECT_EQ(encodefiletext(c.in), c.out);
}

const Codecase encodecases[] = {
    {"Empty", "", ""},
    {"Ascii", "x\t1.5\r\n", "x\t1.5\r\n"},
    {"Latin1", "Ärm café ÿ", "\xC4rm caf\xE9 \xFF"},
    {"Euro", "€ 5", "\x80 5"},
    {"Typographic", "„quote“ – …", "\x84quote\x93 \x96 \x85"},
    {"UndefinedByteCharacters", "\u0081\u009D", "\x81\x9D"},
    {"GreekNeedsUtf8", "Ελλάδα", bom + "Ελλάδα"},
    {"OneCharacterOutsideMakesAllUtf8", "café ≤ 5", bom + "café ≤ 5"},
    {"C1ControlWithoutByte", "a\u0080", bom + "a\u0080"},
    {"Emoji", "\U0001F600", bom + "\U0001F600"},
    // These fit in 1252, but their 1252 bytes would read back as something
    // else: C3 A9 is valid UTF-8 for "é", EF BB BF is the byte-order mark.
    {"Utf8LookalikeStaysUtf8", "Ã©", bom + "Ã©"},
    {"BomLookalikeStaysUtf8", "ï»¿abé", bom + "ï»¿abé"},
    // Not UTF-8 at all: the bytes are kept as they are.
    {"InvalidInputKept", "a\xE9" "b", "a\xE9" "b"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Encodefiletext, ::testing::ValuesIn(encodecases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- round trips

TEST(Codepage, TextSurvivesWriteAndRead) {
    const std::string texts[] = {
        "",
        "plain ascii\r\n",
        "Ärm café € ‰ Ÿ",
        "\u0081\u008D\u008F\u0090\u009D",
        "Ελλάδα and café",
        "\u0080",
        "\uFEFF",
        "\uFEFFleading mark",
        "Ã©",
        "ï»¿",
        "Â",
        "ÃƒÂ©",
        "\U0010FFFF\U00010000\u07FF\u0800\uFFFD",
        "a\0b"s,
    };
    for (const std::string &s : texts)
        EXPECT_EQ(decodefiletext(encodefiletext(s)), s) << "text: " << s;
}

TEST(Codepage, Every1252CharacterSurvivesWriteAndRead) {
    // All 256 characters of the code page in one text, and each on its own
    // after a character that sets up a lookalike UTF-8 lead byte.
    std::string all8bit;
    for (int b = 0; b < 256; ++b)
        all8bit += static_cast<char>(b);
    const std::string all = decodefiletext(all8bit);
    EXPECT_EQ(encodefiletext(all), all8bit);
    EXPECT_EQ(decodefiletext(encodefiletext(all)), all);
    for (int lead : {0xC3, 0xE2, 0xF0})
        for (int b = 0x80; b < 0x100; ++b) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(b)};
            const std::string text = decodefiletext(bytes);
            EXPECT_EQ(decodefiletext(encodefiletext(text)), text) << lead << " " << b;
        }
}

// Any byte string: reading never fails and gives UTF-8; writing what was read
// reads back the same; and a file that was not UTF-8 is written back byte for
// byte, so opening and saving a 1252 file changes nothing.
TEST(Codepage, ArbitraryBytesAreHandled) {
    std::mt19937 gen(20240601);
    std::uniform_int_distribution<int> lengthdist(0, 12);
    // Mostly bytes that take part in multibyte sequences, to reach the edges.
    const unsigned char pool[] = {'a', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                  0xDF, 0xE0, 0xED, 0xEE, 0xEF, 0xBB, 0xF0, 0xF4, 0xF5, 0xFF};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof pool - 1);
    for (int trial = 0; trial < 50000; ++trial) {
        std::string bytes;
        const int len = lengthdist(gen);
        for (int i = 0; i < len; ++i)
            bytes += static_cast<char>(pool[pick(gen)]);
        if (trial % 7 == 0)
            bytes = bom + bytes;
        const std::string text = decodefiletext(bytes);
        ASSERT_TRUE(wellformedutf8(text));
        const std::string written = encodefiletext(text);
        ASSERT_EQ(decodefiletext(written), text);
        if (!bytes.starts_with(bom) && !wellformedutf8(bytes)) {
            ASSERT_EQ(written, bytes);
        }
    }
}

// A text of many megabytes is checked in parts, split where no character
// continues: a character, or a broken one, lying across the middle of the
// text (where two parts meet on any machine of two or more cores) is judged
// as in a short text.
TEST(Decodefiletext, LargeTextIsJudgedWholeAcrossItsParts) {
    std::string bytes(17u << 20, 'a');
    for (std::size_t i = 80; i < bytes.size(); i += 81)
        bytes[i] = '\n';
    const std::size_t mid = bytes.size() / 2;
    const std::string pieces[] = {"\xC3\xA9",         "\xE2\x82\xAC",      "\xF0\x9F\x98\x80", // whole
                                  "\x80",             "\xE2\x82",          "\xF0\x9F\x98",     // broken
                                  "\xC3\xA9\xA9"};
    for (const std::string &piece : pieces) {
        // Every place where the piece starts at the middle or lies across it.
        for (std::size_t at = mid + 1 - piece.size(); at <= mid; ++at) {
            SCOPED_TRACE(testing::Message() << "piece of " << piece.size() << " bytes at middle" << static_cast<long>(at - mid));
            const std::string kept = bytes.substr(at, piece.size());
            bytes.replace(at, piece.size(), piece);
            const bool whole = wellformedutf8(piece);
            const std::string text = decodefiletext(bytes);
            // A text that is UTF-8 comes back as it is; one that is not is
            // read through the code page, each high byte becoming a character.
            EXPECT_EQ(text.size() == bytes.size() && text == bytes, whole);
            bytes.replace(at, piece.size(), kept);
        }
    }
}

} // namespace
