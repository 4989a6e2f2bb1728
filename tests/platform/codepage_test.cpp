// Byte tables of Windows-1252 follow Unicode's CP1252.TXT mapping (the same
// as Python 3's 'cp1252' codec); the five bytes it leaves undefined are
// expected as the C1 control of the same value.
#include "platform/codepage.h"

#include "support/testlocale.h"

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
    // A file that is UTF-8 but for a byte is read sequence by sequence, as
    // behind a mark; before, that one byte made the whole file 1252 ("Ã© é").
    {"MostlyUtf8ReadSequenceBySequence", "\xC3\xA9 \xE9", "é é"},
    // UTF-16 by its mark, in either order.
    {"Utf16LeBom", "\xFF\xFE\xC4\x00r\x00m\x00"s, "Ärm"},
    {"Utf16BeBom", "\xFE\xFF\x00\xC4\x00r\x00m"s, "Ärm"},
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
                                  0xDF, 0xE0, 0xED, 0xEE, 0xEF, 0xBB, 0xF0, 0xF4, 0xF5, 0xFE, 0xFF};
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
        if (!bytes.starts_with(bom) && !bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF") &&
            detecttextencoding(bytes, Tencoding::windows1252).encoding == Tencoding::windows1252) {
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

// ---------------------------------------------------------------- files from elsewhere

// The byte fixtures of other encodings were made with Python 3's codecs
// ('cp1251', 'cp932', 'utf-16-le', 'utf-16-be'), e.g.
// "Имя".encode("cp1251") == b"\xC8\xEC\xFF".
struct Importcase {
    const char *name;
    std::string bytes;
    Tencoding eightbit; // the locale's code page
    Tencoding encoding; // found
    bool bom;
    std::string text;
    std::size_t strays, unreadable;
};

void PrintTo(const Importcase &c, std::ostream *os) { *os << c.name; }

class Importencoding : public ::testing::TestWithParam<Importcase> {};

TEST_P(Importencoding, IsFoundAndReadWithWhatDidNotFitCounted) {
    const Importcase &c = GetParam();
    if (!encodingavailable(c.encoding))
        GTEST_SKIP() << encodingname(c.encoding) << " cannot be read on this system";
    Ttextreading reading = detecttextencoding(c.bytes, c.eightbit);
    EXPECT_EQ(reading.encoding, c.encoding);
    EXPECT_EQ(reading.bom, c.bom);
    const std::string text = decodetext(c.bytes, reading);
    EXPECT_EQ(text, c.text);
    EXPECT_TRUE(wellformedutf8(text));
    EXPECT_EQ(reading.bom, c.bom);
    EXPECT_EQ(reading.strays, c.strays);
    EXPECT_EQ(reading.unreadable, c.unreadable);
}

using E = Tencoding;

const Importcase importcases[] = {
    // A UTF-8 table with a line appended from a Latin-1 source: every name
    // right, the one byte counted. Before, the whole file was read as
    // Windows-1252 ("Ã„sche") and nothing was said.
    {"Utf8WithOneLatin1Byte", "Art\tOrt\r\n\xC3\x84sche\tK\xC3\xB6ln\r\nForelle\tM\xFCnchen\r\n", E::windows1252,
     E::utf8, false, "Art\tOrt\r\nÄsche\tKöln\r\nForelle\tMünchen\r\n", 1, 0},
    {"Utf8WithStrayBytesUnderCyrillicLocale", "\xC3\x84sche \xC3\xB6l \xC8\xEC", E::windows1251, E::utf8, false,
     "Äsche öl Им", 2, 0},
    {"Utf8WithMark", bom + "\xC2\xB0" "C\r\n", E::windows1251, E::utf8, true, "°C\r\n", 0, 0},
    {"Latin1File", "K\xF6ln\r\nM\xFCnchen\r\n", E::windows1252, E::windows1252, false, "Köln\r\nMünchen\r\n", 0, 0},
    {"Utf16LeWithMark", "\xFF\xFE" "A\0\xB0\0\r\0\n\0"s, E::windows1252, E::utf16le, true, "A°\r\n", 0, 0},
    {"Utf16BeWithMark", "\xFE\xFF\0A\0\xB0\0\r\0\n"s, E::windows1252, E::utf16be, true, "A°\r\n", 0, 0},
    {"Utf16LeCyrillicWithMark", "\xFF\xFE\x18\x04\x3C\x04\x4F\x04"s, E::windows1252, E::utf16le, true, "Имя", 0,
     0},
    {"Utf16LeWithoutMarkByItsNuls", "N\0a\0m\0e\0\t\0\xE9\0\r\0\n\0"s, E::windows1252, E::utf16le, false,
     "Name\té\r\n", 0, 0},
    {"Utf16BeWithoutMarkByItsNuls", "\0N\0a\0m\0e\0\t\0\xE9\0\r\0\n"s, E::windows1252, E::utf16be, false,
     "Name\té\r\n", 0, 0},
    {"Utf16SurrogatePair", "\xFF\xFE\x3D\xD8\x00\xDE"s, E::windows1252, E::utf16le, true, "\U0001F600", 0, 0},
    {"Utf16OddLastByte", "\xFF\xFE" "A\0B"s, E::windows1252, E::utf16le, true, "A\uFFFD", 0, 1},
    {"Utf16LoneHighSurrogate", "\xFF\xFE\x3D\xD8" "A\0"s, E::windows1252, E::utf16le, true, "\uFFFDA", 0, 2},
    {"Utf16LoneLowSurrogateAtEnd", "\xFE\xFF\0A\xDE\x00"s, E::windows1252, E::utf16be, true, "A\uFFFD", 0, 2},
    {"Utf16MarkOnly", "\xFF\xFE", E::windows1252, E::utf16le, true, "", 0, 0},
    // NULs on both sides are no UTF-16: read as they are.
    {"NulsOnly", "\0\0\0\0\0\0"s, E::windows1252, E::utf8, false, "\0\0\0\0\0\0"s, 0, 0},
    {"Windows1251File", "\xC8\xEC\xFF\x09\xC4\xEB\xE8\xED\xE0\r\n", E::windows1251, E::windows1251, false,
     "Имя\tДлина\r\n", 0, 0},
    {"Windows1251UndefinedByte", "\xC8\xEC\x98", E::windows1251, E::windows1251, false, "Им\uFFFD", 0, 1},
    {"ShiftJisFile", "\x93\xFA\x96\x7B\x8C\xEA\x09\xB6\xC5\r\n", E::shiftjis, E::shiftjis, false, "日本語\tｶﾅ\r\n",
     0, 0},
    {"ShiftJisCutInACharacter", "\x8B\x9B\x8B", E::shiftjis, E::shiftjis, false, "魚\uFFFD", 0, 1},
    {"Empty", "", E::windows1251, E::utf8, false, "", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Importencoding, ::testing::ValuesIn(importcases),
                         [](const auto &info) { return std::string(info.param.name); });

// The code page of a locale by its language, as Windows gives each
// language its own.
TEST(Importencoding, TheLocalesCodePageByItsLanguage) {
    const struct {
        const char *locale;
        Tencoding page;
    } cases[] = {
        {"C", E::windows1252},           {"POSIX", E::windows1252},       {"", E::windows1252},
        {"de_DE.UTF-8", E::windows1252}, {"fr_FR.UTF-8", E::windows1252}, {"en_US", E::windows1252},
        {"ru_RU.UTF-8", E::windows1251}, {"uk_UA.UTF-8", E::windows1251}, {"pl_PL.UTF-8", E::windows1250},
        {"sr_RS.UTF-8", E::windows1251}, {"sr_RS@latin", E::windows1250}, {"el_GR.UTF-8", E::windows1253},
        {"ja_JP.UTF-8", E::shiftjis},    {"zh_CN.UTF-8", E::gbk},         {"zh_TW.UTF-8", E::big5},
        {"ko_KR.UTF-8", E::uhc},         {"tr_TR.UTF-8", E::windows1254},
    };
    for (const auto &c : cases) {
        const Tencoding expected = encodingavailable(c.page) ? c.page : E::windows1252;
        EXPECT_EQ(eightbitforlocale(c.locale), expected) << c.locale;
    }
    // Each encoding the import offers has a name of its own.
    const std::vector<Tencoding> offered = textencodings();
    ASSERT_GE(offered.size(), 4u);
    EXPECT_EQ(offered[0], E::utf8);
    for (std::size_t i = 0; i < offered.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_STRNE(encodingname(offered[i]), encodingname(offered[j]));
}

// A Russian user's 8-bit file, under the user's own locale: read in
// Windows-1251, not as Windows-1252 mojibake ("Èìÿ").
TEST(Importencoding, AnEightBitFileIsReadInTheUsersCodePage) {
    Testlocale guard("ru_RU.UTF-8");
    ASSERT_TRUE(guard.set());
    ASSERT_TRUE(encodingavailable(E::windows1251));
    EXPECT_EQ(localeeightbit(), E::windows1251);
    const std::string bytes = "\xC8\xEC\xFF\r\n";
    Ttextreading reading = detecttextencoding(bytes, localeeightbit());
    EXPECT_EQ(decodetext(bytes, reading), "Имя\r\n");
    EXPECT_EQ(readingnote(reading), "Read as Windows-1251 (Cyrillic).");
}

TEST(Importencoding, TheNoteSaysWhatWasReadAndWhatDidNotFit) {
    Ttextreading r;
    EXPECT_EQ(readingnote(r), "Read as UTF-8.");
    r.strays = 1;
    EXPECT_EQ(readingnote(r), "Read as UTF-8. 1 byte was not UTF-8, read as Windows-1252 (Western).");
    r.strays = 3;
    r.bom = true;
    EXPECT_EQ(readingnote(r),
              "Read as UTF-8, as its byte-order mark says. 3 bytes were not UTF-8, read as Windows-1252 (Western).");
    r = {};
    r.encoding = E::utf16le;
    r.unreadable = 1;
    EXPECT_EQ(readingnote(r), "Read as UTF-16 LE. 1 byte is not UTF-16 LE, shown as \uFFFD.");
}

// Any bytes in any encoding the import offers: the reading ends, gives
// well-formed UTF-8, and counts no more bytes than there are; a byte-order
// mark chosen as text is kept as text.
TEST(Importencoding, AnyBytesInAnyEncodingAreRead) {
    std::mt19937 gen(20261217);
    std::uniform_int_distribution<int> lengthdist(0, 16);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::vector<Tencoding> offered = textencodings();
    for (int trial = 0; trial < 4000; ++trial) {
        std::string bytes;
        const int len = lengthdist(gen);
        for (int i = 0; i < len; ++i)
            bytes += static_cast<char>(trial % 3 == 0 ? (i % 2 ? 0 : byte(gen)) : byte(gen));
        for (const Tencoding e : offered) {
            Ttextreading reading;
            reading.encoding = e;
            reading.eightbit = offered[static_cast<std::size_t>(trial) % offered.size()];
            const std::string text = decodetext(bytes, reading);
            ASSERT_TRUE(wellformedutf8(text)) << encodingname(e);
            ASSERT_LE(reading.strays + reading.unreadable, bytes.size()) << encodingname(e);
        }
    }
}

} // namespace
