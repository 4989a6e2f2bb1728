// Biostratigraphic datum files and the taxon dictionary.
#include <gtest/gtest.h>

#include "sheet/datumfile.h"
#include "sheet/sheetdisplay.h"

namespace {

// Holds what one read leaves behind. The sheet is kept after a refusal too, so a test can check
// that it did not grow.
struct Tdatumfileread {
    int rc = 0;
    std::string message;
    std::vector<std::string> warnings;
    Tsheet sheet;
};

Tdatumfileread readdatum(const std::string &text) {
    Tdatumfileread r;
    initializesheet(r.sheet);
    r.rc = readbgdatumfile(text, r.sheet, r.message, r.warnings);
    return r;
}

// Both `from` and `to` are grid rows and both are included.
std::vector<std::string> column(const Tsheet &s, int col, int from, int to) {
    std::vector<std::string> v;
    for (int r = from; r <= to; ++r)
        v.push_back(s.cell(col, r));
    return v;
}

using Tcells = std::vector<std::string>;

TEST(DatumRead, OneSectionFromItsLastLevelDown) {
    // Levels run downwards from the last one: with levels 1 to 3, level n sits in grid row 3 + (3
    // - n). A1's range 1 to 2 therefore marks rows 5 and 4 and leaves row 3 at 0.
    const Tdatumfileread r = readdatum("DATUM\r\nSECTION Alpha top 1 bottom 3\r\nA1 1 2\r\nB2 2 3\r\n");
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(column(r.sheet, namecol, 3, 5), (Tcells{"Alpha-3", "Alpha-2", "Alpha-1"}));
    EXPECT_EQ(column(r.sheet, 4, 3, 5), (Tcells{"Alpha", "Alpha", "Alpha"}));
    // Column 4 holds the section as a group, so taxa start at column 5, in the order the file
    // first names them.
    EXPECT_EQ(r.sheet.cell(4, colnamerow), "Section");
    EXPECT_EQ(r.sheet.cell(4, typerow), "Group");
    EXPECT_EQ(r.sheet.cell(5, colnamerow), "A1");
    EXPECT_EQ(r.sheet.cell(6, colnamerow), "B2");
    EXPECT_EQ(column(r.sheet, 5, 3, 5), (Tcells{"0", "1", "1"}));
    EXPECT_EQ(column(r.sheet, 6, 3, 5), (Tcells{"1", "1", "0"}));
    EXPECT_EQ(r.sheet.cell(symbolcol, 5), "Dot");
    EXPECT_TRUE(r.warnings.empty());
}

TEST(DatumRead, NewTaxonInSecondSectionHoldsZeroAbove) {
    // Keywords are read in either case. C first appears in Beta, after Alpha's rows 3 and 4, so
    // its new column must hold "0" there, not empty cells. Its level 5 is the last row, 6.
    const Tdatumfileread r = readdatum("datum title \"Two sections\"\r\nSECTION Alpha from 1 to 2\r\nA 1 2\r\n"
                                       "section Beta from 5 to 6\r\nA 6 6\r\nC 5 5\r\n");
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(column(r.sheet, namecol, 3, 6), (Tcells{"Alpha-2", "Alpha-1", "Beta-6", "Beta-5"}));
    EXPECT_EQ(column(r.sheet, 5, 3, 6), (Tcells{"1", "1", "1", "0"}));
    EXPECT_EQ(r.sheet.cell(6, colnamerow), "C");
    EXPECT_EQ(column(r.sheet, 6, 3, 6), (Tcells{"0", "0", "0", "1"}));
}

TEST(DatumRead, ReversedRangeWarnsAndMarksNothing) {
    // Line breaks are not needed between entries. A reversed range is only a warning: the read
    // succeeds and X still gets its column, all zeros.
    const Tdatumfileread r = readdatum("DATUM SECTION S a 1 b 6 X 5 2 Y 1 1");
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.warnings, (std::vector<std::string>{"Reversed FAD-LAD: taxon X in section S"}));
    EXPECT_EQ(column(r.sheet, 5, 3, 8), (Tcells(6, "0")));
}

TEST(DatumRead, CommentsAreSkippedAndHyphensSplitTokens) {
    // "Ab-1 2" reads as the taxon Ab with the range 1 to 2, so the hyphen belongs neither to the
    // name nor to a negative level.
    const Tdatumfileread r = readdatum("DATUM {a comment} SECTION S a 1 b 3 {between entries}\r\nAb-1 2 Cd 3 3\r\n");
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.sheet.cell(5, colnamerow), "Ab");
    EXPECT_EQ(column(r.sheet, 5, 3, 5), (Tcells{"0", "1", "1"}));
    EXPECT_EQ(r.sheet.cell(6, colnamerow), "Cd");
}

TEST(DatumRead, RepeatedEntriesMarkTheUnionOfTheirRanges) {
    // The ranges cover levels 1 to 3 and 5 to 9, and the part above the section's last level, 6,
    // is dropped without an error. Only level 4 stays unmarked, in row 3 + (6 - 4) = 5.
    const Tdatumfileread r = readdatum("DATUM SECTION S a 1 b 6 T 1 2 T 2 3 T 5 9");
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(column(r.sheet, 5, 3, 8), (Tcells{"1", "1", "0", "1", "1", "1"}));
}

struct Tbaddatum {
    const char *name;
    const char *text;
    const char *message;
};

class DatumRefused : public testing::TestWithParam<Tbaddatum> {};

TEST_P(DatumRefused, WithItsMessage) {
    const Tdatumfileread r = readdatum(GetParam().text);
    // Every refusal returns 2. The message is empty only for text that does not start as a datum
    // file.
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.message, GetParam().message);
}

// The huge range has 2000000001 levels, which with the 3 rows above the data makes 2000000004. All
// those levels are empty too, yet the message is about the sheet's size, so that limit is tested
// before the one on empty levels.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatumRefused,
    testing::Values(Tbaddatum{"notdatum", "SECTION S a 1 b 2", ""},
                    Tbaddatum{"firstabovelast", "DATUM SECTION S a 5 b 2", "Invalid section in datum file"},
                    Tbaddatum{"levelnotinteger", "DATUM SECTION S a 1.5 b 2", "Invalid section in datum file"},
                    Tbaddatum{"lastmissing", "DATUM SECTION S a 1 b", "Invalid section in datum file"},
                    Tbaddatum{"fadnotinteger", "DATUM SECTION S a 1 b 2 T x 2", "Invalid section in datum file"},
                    Tbaddatum{"ladmissing", "DATUM SECTION S a 1 b 2 T 1", "Invalid section in datum file"},
                    Tbaddatum{"wordwheresection", "DATUM HELLO S a 1 b 2", "Invalid section in datum file"},
                    Tbaddatum{"wordaftertitle", "DATUM TITLE \"t\" T 1 2", "Invalid section in datum file"},
                    Tbaddatum{"hugerange", "DATUM SECTION S a 0 b 2000000000",
                              "The file would make a sheet of 2000000004 rows and 30 columns, more than the "
                              "134217728 cells a sheet may have."}),
    [](const testing::TestParamInfo<Tbaddatum> &i) { return std::string(i.param.name); });

// Every level is a row, so levels on which no taxon of the file is found
// are counted over the whole file before the sheet is sized: up to 10000
// are read (barren samples), one more is refused. Levels inside a taxon's
// range are held by the file, however many; overlapping ranges count once,
// and a reversed entry holds none.
TEST(DatumRead, EmptyLevelsBeyondTenThousandAreRefused) {
    // The overlapping ranges cover 1 to 19999, leaving 30000 - 19999 = 10001 levels empty; adding
    // their lengths would leave only 5000 and let the file through. Over two sections, 6000 + 4900
    // passes the limit, and the message names the section where that happens, with its own count
    // alone.
    const struct {
        const char *what;
        std::string text;
        std::string message; // "" when read
    } cases[] = {
        {"10000 empty levels", "DATUM SECTION S a 1 b 10000", ""},
        {"10001 empty levels", "DATUM SECTION S a 1 b 10001",
         "Section S spans 10001 levels and no taxon is found on 10001 of them; at most 10000 empty levels are read "
         "from a datum file"},
        {"a range holds its levels", "DATUM SECTION S a 1 b 20000 T 1 15000", ""},
        {"overlapping ranges count once", "DATUM SECTION S a 1 b 30000 T 1 15000 U 10000 19999",
         "Section S spans 30000 levels and no taxon is found on 10001 of them; at most 10000 empty levels are read "
         "from a datum file"},
        {"a reversed entry holds nothing", "DATUM SECTION S a 1 b 10001 T 10001 1",
         "Section S spans 10001 levels and no taxon is found on 10001 of them; at most 10000 empty levels are read "
         "from a datum file"},
        {"counted over all sections", "DATUM SECTION A a 1 b 6000 SECTION B a 1 b 5000 T 1 100",
         "Section B spans 5000 levels and no taxon is found on 4900 of them; at most 10000 empty levels are read "
         "from a datum file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Tdatumfileread r = readdatum(c.text);
        EXPECT_EQ(r.rc, c.message.empty() ? 0 : 2);
        EXPECT_EQ(r.message, c.message);
        if (!c.message.empty()) {
            EXPECT_EQ(r.sheet.rowcount(), emptysheetrows) << "refused before the sheet grows";
        }
    }
}

TEST(DatumDictionary, CodesAndNamesUpToThreeThousand) {
    // The first blank or tab ends the code. Later blanks stay in the name, but later tabs are
    // dropped without a space in their place.
    std::string text = "Ab1 Abies alba var. x\r\nQu\tQuercus\trobur\r\n";
    // Starting at 3 puts T3000 at index 2999. The text has 3500 entries, and those after the first
    // 3000 are left out.
    for (int k = 3; k <= 3500; ++k)
        text += "T" + std::to_string(k) + " Taxon " + std::to_string(k) + "\r\n";
    const std::vector<Tdictionaryentry> d = readbgdictionary(text);
    // Must stop the test on failure, since index 2999 is read below.
    ASSERT_EQ(d.size(), 3000u);
    EXPECT_EQ(d[0].code, "Ab1");
    EXPECT_EQ(d[0].name, "Abies alba var. x");
    EXPECT_EQ(d[1].code, "Qu");
    EXPECT_EQ(d[1].name, "Quercusrobur");
    EXPECT_EQ(d[2999].code, "T3000");
    EXPECT_EQ(d[2999].name, "Taxon 3000");
}

} // namespace
