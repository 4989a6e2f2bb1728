// The older native layout: blank-separated table with prefixed names.
#include <gtest/gtest.h>

#include "sheet/nativefile.h"
#include "sheet/oldnativefile.h"
#include "sheet/sheetdisplay.h"

namespace {

// Reads an older file as the program opens it: into a reset sheet, then the
// attribute normalisation.
Tdocument readold(const std::string &text) {
    Tdocument d;
    initializesheet(d.sheet);
    std::string msg;
    EXPECT_EQ(readoldzorvfile(text, d, msg), 0) << msg;
    fixgrid(d.sheet);
    return d;
}

// Built as the layout describes it: a marked header line with column names,
// then one line per row; one column prefix of each kind, row prefixes with one
// and two digits, missing values, runs of separators, a quoted value and an
// empty line.
const std::string sample = ".zorv\t_2_Species _1\t_7xRatio  Plain \"_3_q\"\r\n"
                           "_12_Sample\t1.5  .\t3\r\n"
                           "_7a  2\t\t.5 x\r\n"
                           "\r\n"
                           "plain \"two words\"  \"say \"\"hi\"\"\" tail\r\n"
                           "_16_odd 1\r\n"
                           "_1-ok 5\n"
                           "_9\r"
                           "_x_name 8\r\n";

struct Toldcase {
    const char *name;
    int col, row;
    std::string expected;
};

class OldLayout : public testing::TestWithParam<Toldcase> {
  protected:
    static const Tdocument &doc() {
        static const Tdocument d = readold(sample);
        return d;
    }
};

TEST_P(OldLayout, Cell) {
    const Toldcase &c = GetParam();
    EXPECT_EQ(doc().sheet.cell(c.col, c.row), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sample, OldLayout,
    testing::Values(
        Toldcase{"TypePrefixGivesNominal", 4, typerow, "Nominal"}, Toldcase{"TypePrefixCutFromName", 4, colnamerow, "Species"},
        Toldcase{"ShortTypePrefixSetsNoType", 5, typerow, "-"}, Toldcase{"ShortTypePrefixIsPlainName", 5, colnamerow, "_1"},
        Toldcase{"UnknownTypeDigitSetsNoType", 6, typerow, "-"}, Toldcase{"UnknownTypeDigitStillCut", 6, colnamerow, "Ratio"},
        Toldcase{"PlainColumnName", 7, colnamerow, "Plain"},
        Toldcase{"QuotedNameKeepsItsPrefix", 8, colnamerow, "_3_q"}, Toldcase{"QuotedNameSetsNoType", 8, typerow, "-"},
        Toldcase{"TwoDigitRowSymbol", symbolcol, 3, "Fill triang"}, Toldcase{"TwoDigitRowColour", colorcol, 3, "Yellow"},
        Toldcase{"TwoDigitRowName", namecol, 3, "Sample"}, Toldcase{"FirstValue", 4, 3, "1.5"},
        Toldcase{"DotIsMissing", 5, 3, ""}, Toldcase{"TabAfterRunOfBlanks", 6, 3, "3"},
        Toldcase{"OneDigitRowSymbol", symbolcol, 4, "Dash"}, Toldcase{"OneDigitRowColour", colorcol, 4, "Olive"},
        Toldcase{"EmptyNameGetsRowNumber", namecol, 4, "2"}, Toldcase{"ValueBeforeTwoTabs", 4, 4, "2"},
        Toldcase{"PointNumberIsMissing", 5, 4, ""}, Toldcase{"TwoTabsMakeNoEmptyCell", 6, 4, "x"},
        Toldcase{"EmptyLineGivesEmptyRow", 4, 5, ""}, Toldcase{"EmptyLineRowName", namecol, 5, "3"},
        Toldcase{"PlainRowNameKeepsDefaults", colorcol, 6, "Black"},
        // A quoted value runs to the TAB or the line end; what follows its
        // closing quote is dropped.
        Toldcase{"QuotedValueWithBlank", 4, 6, "two words"}, Toldcase{"QuotedValueSwallowsRest", 5, 6, ""},
        Toldcase{"CodeSixteenSetsNothing", symbolcol, 7, "Dot"}, Toldcase{"CodeSixteenStillCut", namecol, 7, "odd"},
        Toldcase{"LoneLfEndsLine", colorcol, 8, "Red"}, Toldcase{"AnySeparatorInRowPrefix", namecol, 8, "ok"},
        Toldcase{"TooShortPrefixIsPlainName", namecol, 9, "_9"}, Toldcase{"LoneCrEndsLine", colorcol, 9, "Black"},
        Toldcase{"LetterCodeIsPlainName", namecol, 10, "_x_name"}, Toldcase{"AfterPlainPrefixName", 4, 10, "8"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OldLayoutSheet, SizeFollowsLinesAndFields) {
    const Tdocument d = readold(sample);
    EXPECT_EQ(d.sheet.rowcount(), 9 + 2);
    EXPECT_EQ(d.sheet.colcount(), 30); // never fewer columns than the reset sheet

    std::string wide = ".";
    for (int j = 1; j <= 40; ++j)
        wide += " c" + std::to_string(j);
    const Tdocument w = readold(wide + "\r\nr 1\r\n");
    EXPECT_EQ(w.sheet.colcount(), 44);
    EXPECT_EQ(w.sheet.cell(43, colnamerow), "c40");
    EXPECT_EQ(w.sheet.rowcount(), 4);
}

TEST(OldLayoutSheet, LongNamesAreCutAfterThePrefix) {
    const std::string longname(300, 'n');
    const Tdocument d = readold(". _2é" + longname + "\r\n_3\xC3\xA9" + longname + " 1\r\n");
    EXPECT_EQ(d.sheet.cell(4, colnamerow), std::string(256, 'n'));
    EXPECT_EQ(d.sheet.cell(4, typerow), "Nominal");
    EXPECT_EQ(d.sheet.cell(namecol, 3), std::string(256, 'n'));
    EXPECT_EQ(d.sheet.cell(symbolcol, 3), "X");
    // A name without a prefix is kept whole.
    EXPECT_EQ(readold(". " + longname + "\r\n").sheet.cell(4, colnamerow), longname);
}

TEST(OldLayoutSheet, RefusesOtherTextsAndOversizedSheets) {
    // 4,500,001 lines make 4,500,003 rows of 30 columns; 1,300,001 lines and
    // one of 100 fields make 1,300,003 rows of 104: both more than a sheet
    // may have.
    std::string tall = ".\r\n";
    for (int i = 0; i < 4500000; ++i)
        tall += "r\r\n";
    std::string wide = ".";
    for (int i = 0; i < 100; ++i)
        wide += " x";
    wide += "\r\n";
    for (int i = 0; i < 1300000; ++i)
        wide += "r\r\n";
    for (const std::string &text : {std::string(), std::string(":\tA"), std::string("x ."), tall, wide}) {
        Tdocument d;
        initializesheet(d.sheet);
        std::string msg;
        EXPECT_NE(readoldzorvfile(text, d, msg), 0);
        EXPECT_FALSE(msg.empty());
        EXPECT_EQ(d.sheet.rowcount(), 102);
    }
    Tdocument d;
    initializesheet(d.sheet);
    std::string msg;
    EXPECT_NE(readoldzorvfile(wide, d, msg), 0);
    EXPECT_EQ(msg, "This data file holds 1300001 lines of up to 101 cells, a sheet of 135200312 cells, more than the "
                   "134217728 a sheet may have.");
}

} // namespace
