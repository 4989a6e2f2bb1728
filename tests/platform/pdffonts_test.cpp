// The fonts of a PDF page's texts: Helvetica where Windows-1252 carries the
// text, embedded Type 3 glyphs otherwise (with their ToUnicode map, widths
// and procedures), fonts of 256 glyphs at most, the letters no font has, and
// the characters allowed in bare names.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "platform/nameletters.h"
#include "platform/pdffonts.h"

namespace {

// Each character a box as wide as its advance, 600 + c % 100 units; the
// letters in `absent` are carried by no font.
class Tboxglyphs : public Tglyphsource {
  public:
    explicit Tboxglyphs(std::set<char32_t> absent = {}) : absent_(std::move(absent)) {}
    Tglyph glyph(char32_t c) override {
        Tglyph g;
        g.carried = absent_.count(c) == 0;
        g.advance = 600 + static_cast<double>(c % 100);
        if (c == U' ')
            return g;
        const double w = g.advance;
        const std::tuple<char, double, double> corners[] = {{'m', 0, 0}, {'l', w, 0}, {'l', w, 700.4}, {'l', 0, 700.4}};
        for (const auto &[op, x, y] : corners) {
            Tglyphstep s;
            s.op = op;
            s.x[0] = x;
            s.y[0] = y;
            g.outline.push_back(s);
        }
        g.outline.push_back(Tglyphstep{'h', {}, {}});
        return g;
    }

  private:
    std::set<char32_t> absent_;
};

TEST(Pdffonts, TextsOfTheCodePageStayInHelvetica) {
    Tpdffonts fonts(std::make_unique<Tboxglyphs>());
    const Tpdfshow s = fonts.show("L\xC3\xA4nge (\xC2\xB5m) \\ \xE2\x82\xAC", "11"); // Länge (µm) \ €
    EXPECT_EQ(s.font, "/F1");
    EXPECT_EQ(s.shows, "(L\xE4nge \\(\xB5m\\) \\\\ \x80)Tj");
    EXPECT_EQ(fonts.show("", "11").shows, "()Tj");
    EXPECT_EQ(fonts.objectcount(), 0);
    EXPECT_EQ(fonts.resourceentries(7), "");
    EXPECT_TRUE(fonts.objects(7).empty());
    EXPECT_TRUE(fonts.missing().empty());
}

TEST(Pdffonts, OtherTextsAreEmbeddedGlyphsWithTheirCharacters) {
    Tpdffonts fonts(std::make_unique<Tboxglyphs>());
    // "длина 5": a text outside the code page is shown whole in the embedded
    // font, each character once, in the order first shown.
    const Tpdfshow s = fonts.show("\xD0\xB4\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0 5", "11");
    EXPECT_EQ(s.font, "/F2");
    EXPECT_EQ(s.shows, "<00010203040506>Tj");
    // "αд": the letter shown before keeps its code.
    EXPECT_EQ(fonts.show("\xCE\xB1\xD0\xB4", "9").shows, "<0700>Tj");
    EXPECT_EQ(fonts.objectcount(), 2 + 8);
    EXPECT_EQ(fonts.resourceentries(7), " /F2 7 0 R");
    const std::vector<std::string> objects = fonts.objects(7);
    ASSERT_EQ(objects.size(), 10u);
    const std::string &font = objects[0];
    EXPECT_EQ(font.rfind("7 0 obj\r\n<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0]\r\n", 0), 0u);
    EXPECT_NE(font.find("/CharProcs << /g0 9 0 R /g1 10 0 R"), std::string::npos) << font;
    EXPECT_NE(font.find("/g7 16 0 R >>"), std::string::npos) << font;
    EXPECT_NE(font.find("/Differences [0 /g0 /g1 /g2 /g3 /g4 /g5 /g6 /g7]"), std::string::npos) << font;
    // д is U+0434 (1076): 600 + 76; the blank 632, "5" 653, α U+03B1 (945) 645.
    EXPECT_NE(font.find("/FirstChar 0 /LastChar 7 /Widths [676 683 680 685 672 632 653 645]"), std::string::npos)
        << font;
    EXPECT_NE(font.find("/FontBBox [0 0 685 700]"), std::string::npos) << font;
    EXPECT_NE(font.find("/ToUnicode 8 0 R"), std::string::npos) << font;
    EXPECT_EQ(font.substr(font.size() - 8), "endobj\r\n");
    const std::string &cmap = objects[1];
    EXPECT_EQ(cmap.rfind("8 0 obj\r\n<< /Length ", 0), 0u);
    EXPECT_NE(cmap.find("8 beginbfchar\r\n<00> <0434>\r\n<01> <043B>\r\n"), std::string::npos) << cmap;
    EXPECT_NE(cmap.find("<05> <0020>\r\n<06> <0035>\r\n<07> <03B1>\r\nendbfchar"), std::string::npos) << cmap;
    // A glyph: its width and box, then its outline filled.
    EXPECT_NE(objects[2].find("stream\r\n676 0 0 0 676 700 d1\r\n0 0 m 676 0 l 676 700 l 0 700 l h\r\nf\r\n"
                              "\r\nendstream\r\nendobj\r\n"),
              std::string::npos)
        << objects[2];
    // The blank has no outline: width and an empty box only.
    EXPECT_NE(objects[7].find("stream\r\n632 0 0 0 0 0 d1\r\n\r\nendstream"), std::string::npos) << objects[7];
    // Every stream's length counts its bytes.
    for (const std::string &o : objects) {
        const std::size_t l = o.find("/Length ");
        if (l == std::string::npos)
            continue;
        const std::size_t data = o.find("stream\r\n") + 8;
        const std::size_t length = std::stoul(o.substr(l + 8));
        EXPECT_EQ(o.compare(data + length, 11, "\r\nendstream"), 0) << o;
    }
}

TEST(Pdffonts, AFontHoldsAtMost256GlyphsAndTheNextFollows) {
    Tpdffonts fonts(std::make_unique<Tboxglyphs>());
    // 300 Greek and Cyrillic letters from U+0391 on, then U+0391 again.
    std::string text;
    for (char32_t c = 0x391; c < 0x391 + 300; ++c) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    const Tpdfshow s = fonts.show(text + "\xCE\x91", "11");
    EXPECT_EQ(s.font, "/F2");
    const std::size_t change = s.shows.find(">Tj /F3 11 Tf <");
    ASSERT_NE(change, std::string::npos);
    EXPECT_EQ(change, 1 + 2 * 256u);
    EXPECT_EQ(s.shows.substr(change + 15), "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021222324252627"
                                          "28292A2B>Tj /F2 11 Tf <00>Tj");
    EXPECT_EQ(fonts.objectcount(), 2 + 256 + 2 + 44);
    EXPECT_EQ(fonts.resourceentries(10), " /F2 10 0 R /F3 268 0 R");
    const std::vector<std::string> objects = fonts.objects(10);
    ASSERT_EQ(objects.size(), 304u);
    EXPECT_EQ(objects[258].rfind("268 0 obj\r\n", 0), 0u);
    EXPECT_NE(objects[258].find("/ToUnicode 269 0 R"), std::string::npos);
    EXPECT_EQ(objects.back().rfind("313 0 obj\r\n", 0), 0u);
}

TEST(Pdffonts, LettersNoFontHasAreDrawnAndNamed) {
    // "長さ 𝛼": the Japanese letters have no font here, the mathematical
    // alpha beyond the 16-bit plane has (its ToUnicode entry a surrogate pair).
    Tpdffonts fonts(std::make_unique<Tboxglyphs>(std::set<char32_t>{0x9577, 0x3055}));
    const Tpdfshow s = fonts.show("\xE9\x95\xB7\xE3\x81\x95 \xF0\x9D\x9B\xBC \xE9\x95\xB7", "11");
    EXPECT_EQ(s.shows, "<000102030200>Tj");
    EXPECT_EQ(fonts.missing(), std::u32string(U"\u9577\u3055"));
    const std::string cmap = fonts.objects(7)[1];
    EXPECT_NE(cmap.find("<00> <9577>\r\n<01> <3055>\r\n<02> <0020>\r\n<03> <D835DEFC>"), std::string::npos) << cmap;
    EXPECT_EQ(missinglettersmessage(fonts.missing()),
              "The PDF file was saved, but no font installed on this computer has these letters, which it shows "
              "as empty boxes: \xE9\x95\xB7 \xE3\x81\x95");
    EXPECT_EQ(missinglettersmessage(U""), "");
    // A control character draws nothing and is no missing letter.
    EXPECT_EQ(fonts.show("\xE9\x95\xB7\t", "11").shows, "<0004>Tj");
    EXPECT_EQ(fonts.missing(), std::u32string(U"\u9577\u3055"));
    EXPECT_NE(fonts.objects(7)[6].find("stream\r\n0 0 0 0 0 0 d1\r\n"), std::string::npos);
    // Without a glyph source every letter outside the code page is missing.
    Tpdffonts none;
    EXPECT_EQ(none.show("\xCE\xB1\xCE\xB2", "11").shows, "<0001>Tj");
    EXPECT_EQ(none.missing(), std::u32string(U"\u03B1\u03B2"));
    // A long list is cut after 40 letters.
    std::u32string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 45; ++c)
        many += c;
    const std::string m = missinglettersmessage(many);
    EXPECT_EQ(m.substr(m.size() - 11), " and 5 more");
}

TEST(Nameletters, LettersAndDigitsOfEveryScript) {
    const struct {
        char32_t c;
        bool letter;
    } cases[] = {
        {U'a', true},     {U'Z', true},      {U'7', true},      {U'_', false},   {U' ', false},
        {U'%', false},    {U'-', false},     {U'"', false},     {U'\u00E4', true}, // ä
        {U'\u00B5', true},                                                         // micro sign, a letter
        {U'\u00B0', false},                                                        // degree sign
        {U'\u00B2', false},                                                        // superscript two, no digit
        {U'\u00D7', false},                                                        // multiplication sign
        {U'\u0434', true},                                                         // д
        {U'\u03B1', true},                                                         // α
        {U'\u9577', true},                                                         // 長
        {U'\u3055', true},                                                         // さ (hiragana)
        {U'\u0301', true},                                                         // combining acute accent
        {U'\u0663', true},                                                         // Arabic-Indic three
        {U'\u00A0', false},                                                        // no-break space
        {U'\u2212', false},                                                        // minus sign
        {U'\u3000', false},                                                        // ideographic space
        {U'\U0001D6FC', true},                                                     // mathematical alpha
        {U'\u0378', false},                                                        // unassigned
    };
    for (const auto &c : cases)
        EXPECT_EQ(isnameletter(c.c), c.letter) << static_cast<unsigned long>(c.c);
}

} // namespace
