/*
 * Checks the conversion between colour texts and 32-bit values that hold alpha in the top byte,
 * then red, green and blue. Tables of names and hexadecimal forms go through stringtoalphacolor,
 * which returns success and delivers the colour through its second argument, and
 * alphacolortostring is compared with the expected text. Rejected texts are covered separately,
 * and a sweep over a colour grid then joins the two functions by reading back what was written.
 */
#include "platform/colornames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Namedcase {
    const char *text;
    TAlphaColor color;
    const char *written; // what alphacolortostring gives back
};

// Values: W3C CSS Color Module Level 3, section 4.3 "Extended color keywords".
const Namedcase namedcases[] = {
    {"Black", 0xFF000000, "Black"},
    {"White", 0xFFFFFFFF, "White"},
    {"Red", 0xFFFF0000, "Red"},
    {"Green", 0xFF008000, "Green"},
    {"Lime", 0xFF00FF00, "Lime"},
    {"Blue", 0xFF0000FF, "Blue"},
    {"Antiquewhite", 0xFFFAEBD7, "Antiquewhite"},
    {"antiquewhite", 0xFFFAEBD7, "Antiquewhite"},
    {"ANTIQUEWHITE", 0xFFFAEBD7, "Antiquewhite"},
    {"AntiqueWhite", 0xFFFAEBD7, "Antiquewhite"},
    {"Aliceblue", 0xFFF0F8FF, "Aliceblue"},
    {"Yellowgreen", 0xFF9ACD32, "Yellowgreen"},
    {"Sandybrown", 0xFFF4A460, "Sandybrown"},
    {"Lightgoldenrodyellow", 0xFFFAFAD2, "Lightgoldenrodyellow"},
    {"Navy", 0xFF000080, "Navy"},
    {"Teal", 0xFF008080, "Teal"},
    {"Orange", 0xFFFFA500, "Orange"},
    // Synonyms read as the same colour; the first name alphabetically is written.
    {"Cyan", 0xFF00FFFF, "Aqua"},
    {"Magenta", 0xFFFF00FF, "Fuchsia"},
    {"Grey", 0xFF808080, "Gray"},
    {"Darkslategrey", 0xFF2F4F4F, "Darkslategray"},
};

TEST(Colornames, NamesReadWithoutRegardToCaseAndWriteCapitalised) {
    for (const auto &c : namedcases) {
        SCOPED_TRACE(c.text);
        TAlphaColor got = 0;
        ASSERT_TRUE(stringtoalphacolor(c.text, got));
        EXPECT_EQ(got, c.color);
        EXPECT_EQ(alphacolortostring(c.color), c.written);
    }
}

TEST(Colornames, HexadecimalForms) {
    // Six digits after "#" read as opaque, so "#112233" gives 0xFF112233, while "$" is accepted
    // with eight digits and refused with six.
    struct {
        const char *text;
        bool ok;
        TAlphaColor color;
    } const cases[] = {
        {"#80112233", true, 0x80112233}, {"$80112233", true, 0x80112233}, {"#112233", true, 0xFF112233},
        {"#aabbccdd", true, 0xAABBCCDD}, {"#00000000", true, 0x00000000}, {"#12345", false, 0},
        {"#1234567", false, 0},         {"#GG112233", false, 0},        {"$112233", false, 0},
        {"112233", false, 0},           {"#", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A start value that matches no expected colour shows whether a refused text wrote to the
        // output.
        TAlphaColor got = 0x12345678;
        EXPECT_EQ(stringtoalphacolor(c.text, got), c.ok);
        EXPECT_EQ(got, c.ok ? c.color : 0x12345678u); // untouched on failure
    }
    EXPECT_EQ(alphacolortostring(0x80112233), "#80112233");
    // One step of blue away from 0xFF0000FF, which has a name, so the text falls back to eight
    // digits with the alpha kept.
    EXPECT_EQ(alphacolortostring(0xFF0000FE), "#FF0000FE");
    EXPECT_EQ(alphacolortostring(0x00000000), "#00000000");
}

TEST(Colornames, TextsThatAreNoColour) {
    // Blanks around a name are not trimmed, and a bare digit without a prefix is no colour.
    for (const char *text : {"", " ", "Black ", " Red", "Blak", "Rebecca", "clBlack", "Dot", "1"}) {
        SCOPED_TRACE(text);
        TAlphaColor got = 0;
        EXPECT_FALSE(stringtoalphacolor(text, got));
    }
}

TEST(Colornames, EveryWrittenTextReadsBack) {
    // Every opaque colour on a coarse grid (named ones among them) plus some
    // translucent ones survives the round trip through its text.
    for (TAlphaColor a : {0xFFu, 0x80u, 0x00u})
        for (TAlphaColor r = 0; r < 256; r += 15)
            for (TAlphaColor g = 0; g < 256; g += 15)
                for (TAlphaColor b = 0; b < 256; b += 15) {
                    // Shifts bind tighter than |, so a = 0x80, r = 15, g = 30, b = 45 gives
                    // 0x800F1E2D. Steps of 15 reach 255 exactly, which puts pure colours such as
                    // 0xFFFF0000 on the grid.
                    const TAlphaColor c = a << 24 | r << 16 | g << 8 | b;
                    TAlphaColor back = 0;
                    // ASSERT ends the sweep at the first mismatch instead of reporting thousands
                    // of them.
                    ASSERT_TRUE(stringtoalphacolor(alphacolortostring(c), back)) << alphacolortostring(c);
                    ASSERT_EQ(back, c) << alphacolortostring(c);
                }
}

} // namespace
