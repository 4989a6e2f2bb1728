// The empty sheet and what the sheet shows beyond its stored texts.
#include <gtest/gtest.h>

#include "sheet/sheetdisplay.h"
#include "platform/numformat.h"
#include "support/separator.h"
#include "support/testlocale.h"
#include "sheet/sheetedit.h"

namespace {

// Each call returns a newly built sheet by value, so what one test writes cannot reach another.
Tsheet emptysheet() {
    Tsheet s;
    initializesheet(s);
    return s;
}

} // namespace

TEST(InitializeSheet, MakesTheEmptySheetWithHeadersAndHiddenAttributes) {
    const Tsheet s = emptysheet();
    // 102 rows are the 3 fixed rows plus data rows numbered 1 to 99; 30 columns are the 4 fixed
    // ones plus A to Z in columns 4 to 29.
    ASSERT_EQ(s.rowcount(), 102);
    ASSERT_EQ(s.colcount(), 30);
    // The arguments are column, row and decimals, where -1 asks for no rounding. A data row r
    // shows r - 2, so row 3 shows "1" and row 101 shows "99".
    EXPECT_EQ(displaytext(s, 4, 0, -1), "A");
    EXPECT_EQ(displaytext(s, 29, 0, -1), "Z");
    EXPECT_EQ(displaytext(s, 0, 3, -1), "1");
    EXPECT_EQ(displaytext(s, 0, 101, -1), "99");
    EXPECT_EQ(s.cell(4, 1), "-");
    EXPECT_EQ(s.cell(colorcol, 50), "Black");
    EXPECT_EQ(s.cell(symbolcol, 50), "Dot");
    EXPECT_EQ(s.cellcolor(colorcol, 50), blackcolor);
    EXPECT_EQ(s.cellcolor(namecol, 50), attributecolor);
    EXPECT_EQ(s.cellcolor(10, colnamerow), attributecolor);
    // An ordinary data cell has no colour of its own, which reads as 0.
    EXPECT_EQ(s.cellcolor(10, 10), 0u);
    EXPECT_EQ(s.cell(colorcol, 0), "Color");
    EXPECT_EQ(s.cell(0, typerow), "Type");
    // The type row and the name column are hidden by a size of 0 alone; their cells still hold
    // texts that the headers and other functions read.
    EXPECT_EQ(s.rowheight(typerow), 0);
    EXPECT_EQ(s.colwidth(namecol), 0);
    EXPECT_EQ(s.colwidth(4), 80);
    EXPECT_EQ(s.fixedcols(), 4);
    EXPECT_EQ(s.fixedrows(), 3);
}

TEST(InitializeSheet, EmptiesAFilledSheetAndRestoresItsSize) {
    Tsheet s = emptysheet();
    s.setrowcount(500);
    // Row 300 exists only because the sheet has just been grown to 500 rows, so the reset must
    // drop it together with the extra rows.
    s.setcell(7, 300, "5");
    s.setcell(7, colnamerow, "Length");
    initializesheet(s);
    EXPECT_EQ(s.rowcount(), 102);
    EXPECT_EQ(s.cell(7, 50), "");
    // Column 7 is the fourth data column, counted from 4, so its default name is "D".
    EXPECT_EQ(s.cell(7, colnamerow), "D");
}

TEST(DisplayText, HeadersShowTheNamesWhileTheStoredTextsStay) {
    Tsheet s = emptysheet();
    s.setcell(namecol, 3, "Tree 7");
    s.setcell(4, colnamerow, "Length");
    EXPECT_EQ(displaytext(s, 0, 3, -1), "Tree 7");
    EXPECT_EQ(displaytext(s, 4, 0, -1), "Length");
    EXPECT_EQ(s.cell(4, 0), "A");
}

// One rounding case: the decimal mark in force, the type of the column, the stored text, the
// decimals asked for and the text expected on screen.
struct Decimalcase {
    char locale;
    const char *type;
    const char *text;
    int decimals;
    const char *shown;
};

class DisplayDecimals : public ::testing::TestWithParam<Decimalcase> {};

TEST_P(DisplayDecimals, RoundsNumericDataCellsOnly) {
    const Decimalcase &c = GetParam();
    // The mark has to be set before displaytext runs, because the rounded text is written with it:
    // 3.14159 comes out as "3.14" or "3,14".
    Separator locale(c.locale);
    Tsheet s = emptysheet();
    s.setcell(5, typerow, c.type);
    s.setcell(5, 4, c.text);
    EXPECT_EQ(displaytext(s, 5, 4, c.decimals), c.shown);
}

// A stored number may use either mark, but the result uses the one in force. "2.5" at 0 decimals
// gives "3", so this half goes away from zero and not to the even 2, and "7" at 3 decimals is
// padded to "7.000". Texts, "?" and empty cells pass through, as do numbers in String and Group
// columns; a count of -1 leaves a number as stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayDecimals,
    ::testing::Values(Decimalcase{'.', "-", "3.14159", 2, "3.14"}, Decimalcase{',', "-", "3.14159", 2, "3,14"},
                      Decimalcase{',', "-", "3,14159", 2, "3,14"}, Decimalcase{'.', "-", "3,14159", 2, "3.14"},
                      Decimalcase{'.', "-", "2.5", 0, "3"}, Decimalcase{'.', "-", "7", 3, "7.000"},
                      Decimalcase{'.', "-", "-0.125", 1, "-0.1"}, Decimalcase{'.', "Ordinal", "1.26", 1, "1.3"},
                      Decimalcase{'.', "-", "abc", 2, "abc"}, Decimalcase{'.', "-", "?", 2, "?"},
                      Decimalcase{'.', "-", "", 2, ""}, Decimalcase{'.', "String", "3.14159", 2, "3.14159"},
                      Decimalcase{'.', "Group", "3.14159", 2, "3.14159"},
                      Decimalcase{'.', "-", "3.14159", -1, "3.14159"}));

// Under de_DE, where "." groups thousands, "2.000" is not rounded to
// "2,00" as one of its readings, nor drawn as a binary square, nor sorted
// as the number 2: the sheet shows it as typed and sorts it as a text,
// while "2.5" and "2,5" are numbers as ever. In the C locale "2.000" is 2.
TEST(AmbiguousNumbers, AreShownAsTypedAndSortedAsTexts) {
    for (const char *name : testlocales) {
        SCOPED_TRACE(name);
        Testlocale locale(name);
        // The expected values follow the group separator actually in force, not the locale's name.
        const bool grouping = groupseparator() == '.';
        Tsheet s = emptysheet();
        s.setcell(5, 4, "2.000");
        s.setcell(5, 5, "2.5");
        EXPECT_EQ(displaytext(s, 5, 4, 2), grouping ? "2.000" : "2.00");
        // A single digit after the mark cannot be a group of thousands, so "2.5" is a number in
        // both cases and only the mark shown differs.
        EXPECT_EQ(displaytext(s, 5, 5, 2), grouping ? "2,50" : "2.50");
        EXPECT_EQ(binaryvalue("2.000"), grouping ? -1 : 1);
        EXPECT_EQ(binaryvalue("2,5"), 1);
        // As numbers 2 < 10; as texts "10" < "2.000".
        EXPECT_EQ(comparecells("2.000", "10"), grouping ? 1 : -1);
        EXPECT_EQ(comparecells("2,5", "10"), -1);
    }
}

TEST(DisplayDecimals, AttributeCellsAreNeverRounded) {
    Tsheet s = emptysheet();
    s.setcell(namecol, 5, "1.23456");
    s.setcell(6, colnamerow, "9.87654");
    // As a data cell this would round to "1.2", and the column name below to "9.9".
    EXPECT_EQ(displaytext(s, namecol, 5, 1), "1.23456");
    EXPECT_EQ(displaytext(s, 6, colnamerow, 1), "9.87654");
}

// A text is cut after its first characters, never inside a character of
// several bytes, and says that it was cut; a text that fits is left whole.
TEST(ShownPart, CutsLongTextsAtACharacterAndMarksTheCut) {
    const std::string ellipsis = "\u2026";
    const struct {
        const char *what;
        std::string text;
        // The limit counts characters, not bytes: two euro signs take 6 bytes yet fit a limit of
        // 2. The ellipsis comes on top of it, so "abcdef" at 5 becomes five letters and the mark.
        std::size_t maxchars;
        std::string shown;
    } cases[] = {
        {"shorter", "abc", 5, "abc"},
        {"exactly the limit", "abcde", 5, "abcde"},
        {"one more", "abcdef", 5, "abcde" + ellipsis},
        {"two-byte characters", "\u00e9\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u00e9" + ellipsis},
        {"a three-byte character at the cut", "ab\u20acd", 3, "ab\u20ac" + ellipsis},
        {"a four-byte character past the cut", "ab\U0001F600", 2, "ab" + ellipsis},
        {"more bytes than the limit, no more characters", "\u20ac\u20ac", 2, "\u20ac\u20ac"},
        {"empty", "", 3, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shownpart(c.text, c.maxchars), c.shown) << c.what;
}

// A row name, a column name and a cell of a million characters each reach
// the window cut to the characters it can show, while the sheet keeps them
// whole; short texts are shown as displaytext has them, numbers rounded.
TEST(ScreenText, LongTextsReachTheWindowCutAndShortOnesAsDisplayed) {
    Separator locale('.');
    Tsheet s = emptysheet();
    const std::string huge(1000000, 'n');
    s.setcell(namecol, 3, huge);
    s.setcell(4, colnamerow, huge);
    s.setcell(5, 4, huge);
    s.setcell(6, 4, "3.14159");
    // 'n' is a single byte, so shownchars bytes are also shownchars characters here.
    const std::string cut = std::string(shownchars, 'n') + "\u2026";
    EXPECT_EQ(screentext(s, 0, 3, -1), cut) << "row name";
    EXPECT_EQ(screentext(s, 4, 0, -1), cut) << "column name";
    EXPECT_EQ(screentext(s, 5, 4, 2), cut) << "cell";
    EXPECT_EQ(screentext(s, 6, 4, 2), "3.14");
    EXPECT_EQ(screentext(s, 0, 4, -1), "2");
    // Only the returned text is cut; the stored cell keeps its full million characters.
    EXPECT_EQ(s.cell(5, 4).size(), huge.size());
}

// Index 0 is both the place of "Dot" and the answer for an unknown name, so a caller cannot tell
// the two apart by the result. That is why "plus" against "Plus", 0 against 1, shows the exact
// comparison, while "dot" would give 0 either way.
TEST(SymbolIndex, KnownNamesKeepTheirPlaceAndAnythingElseIsADot) {
    EXPECT_EQ(symbolindex("Dot"), 0);
    EXPECT_EQ(symbolindex("Fill diamond"), 15);
    EXPECT_EQ(symbolindex("Image 1"), 16);
    EXPECT_EQ(symbolindex("Image 8"), 23);
    EXPECT_EQ(symbolindex("dot"), 0);
    EXPECT_EQ(symbolindex("Hexagon"), 0);
    EXPECT_EQ(symbolindex("plus"), 0) << "names compare exactly";
    EXPECT_EQ(symbolindex("Plus"), 1);
}

TEST(BinaryView, NumbersGiveSquaresAndEverythingElseNothing) {
    const struct {
        const char *text;
        // 0 for a number equal to zero, 1 for another number, -1 when no square is drawn. "1E-300"
        // must give 1, so a tiny value may not be flushed to zero, as it would be in single
        // precision.
        int value;
    } cases[] = {{"0", 0}, {"5", 1}, {"-1", 1}, {"0.0", 0}, {"1E-300", 1}, {"abc", -1}, {"", -1}, {"?", -1},
                 {"2147483647", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(binaryvalue(c.text), c.value) << c.text;
}

TEST(TypeIcons, EachTypeHasItsIconAndOthersNone) {
    EXPECT_EQ(typeiconname("Group"), "g_blue");
    EXPECT_EQ(typeiconname("Ordinal"), "o_blue");
    EXPECT_EQ(typeiconname("Nominal"), "n_blue");
    EXPECT_EQ(typeiconname("Binary"), "b_blue");
    EXPECT_EQ(typeiconname("String"), "s_blue");
    // An empty name means no icon. The default type "-" gets none, and neither does "group", since
    // type names are matched with their case.
    EXPECT_EQ(typeiconname("-"), "");
    EXPECT_EQ(typeiconname("group"), "");
}
