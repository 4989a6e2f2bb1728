// RASC data sets: the three files written from a sheet, read into one, the
// refusals on both sides and random round trips.
#include <gtest/gtest.h>

#include <random>

#include "sheet/filedispatch.h"
#include "sheet/rascfile.h"
#include "sheet/sheetdisplay.h"
#include "support/separator.h"
#include "support/testlocale.h"

namespace {

// One reading attempt with everything it left behind, so that a test can check the return code,
// the message and the cells together.
struct Trascfileread {
    int rc = 0;
    std::string message;
    Tsheet sheet;
};

// Reads into a freshly reset sheet and passes the return code on unchecked: the tests of readable
// sets assert 0 themselves, and the refusal tests expect 2.
Trascfileread rascfilereadrasc(const Trascfiles &f) {
    Trascfileread r;
    initializesheet(r.sheet);
    r.rc = readrascfile(f.sequence, f.depths, f.dictionary, r.sheet, r.message);
    return r;
}

// A sheet of wells (rows) by events (columns) holding the given cells.
Tsheet wellsheet(const std::vector<std::vector<std::string>> &cells) {
    Tsheet s;
    initializesheet(s);
    // The sheet must be widened for the longest row before any cell is set; it only ever grows
    // here, so short rows keep the reset sheet's width.
    for (const auto &row : cells)
        if (static_cast<int>(row.size()) + 4 > s.colcount())
            s.setcolcount(static_cast<int>(row.size()) + 4);
    for (std::size_t w = 0; w < cells.size(); ++w) {
        // Well w (from 0) goes to row w + 3 and event e to column e + 4, since the rows and
        // columns before them hold names, types and row attributes.
        const int row = static_cast<int>(w) + 3;
        s.setcell(namecol, row, "Well_" + std::to_string(w + 1));
        for (std::size_t e = 0; e < cells[w].size(); ++e) {
            // Event names are set along with the first well only, so the first row has to be as
            // long as the others for all events to get a name.
            if (row == 3)
                s.setcell(static_cast<int>(e) + 4, colnamerow, "Event_" + std::to_string(e + 1));
            s.setcell(static_cast<int>(e) + 4, row, cells[w][e]);
        }
    }
    return s;
}

// The check on the result does not stop the test: after a refusal the message is reported, and the
// caller goes on with whatever files were filled.
Trascfiles write(const Tsheet &s) {
    Trascfiles f;
    std::string message;
    EXPECT_TRUE(rascfiles(s, f, message)) << message;
    return f;
}

TEST(RascWrite, SharedLevelIsNegatedAndDepthsAreFixedFields) {
    const Trascfiles f = write(wellsheet({{"10", "10", "20"}}));
    EXPECT_EQ(f.dictionary, "Event 1\r\nEvent 2\r\nEvent 3\r\nLAST\r\n");
    // Every number takes four characters and -999 ends the well. Events 1 and 2 both lie at 10, so
    // 2 is written as -2, and the depth file lists that level once: three events, two depths.
    EXPECT_EQ(f.sequence, "Well 1\r\n   1  -2   3-999\r\nLAST\r\n");
    EXPECT_EQ(f.depths, "DECIMAL DEPTH FILE\r\nWell 1\r\nM000.000000.0\r\nAUTHOR none\r\n0010.00,0020.00\r\nLAST\r\n");
}

// The depth fields stand between commas and hold a point in every locale,
// whichever mark the cells were typed with; read back, the sheet shows the
// depths with the locale's mark.
class RascInLocale : public ::testing::TestWithParam<const char *> {};

TEST_P(RascInLocale, DepthsWithAPointAndBackWithTheLocalesMark) {
    const Testlocale guard(GetParam());
    // Points and commas are mixed on purpose. The zeros are events not observed, so well 1 has two
    // levels, and 9999.99 is the largest depth that fits the seven-character field.
    const Tsheet s = wellsheet({{"12.5", "15,25", "0"}, {"3", "0,25", "9999.99"}});
    const Trascfiles f = write(s);
    EXPECT_EQ(f.depths, "DECIMAL DEPTH FILE\r\n"
                        "Well 1\r\nM000.000000.0\r\nAUTHOR none\r\n0012.50,0015.25\r\n"
                        "Well 2\r\nM000.000000.0\r\nAUTHOR none\r\n0000.25,0003.00,9999.99\r\n"
                        "LAST\r\n");
    // Events are written by increasing depth, not by column: in well 2 they lie at 3, 0.25 and
    // 9999.99, which gives the order 2, 1, 3.
    EXPECT_EQ(f.sequence, "Well 1\r\n   1   2-999\r\nWell 2\r\n   2   1   3-999\r\nLAST\r\n");
    const Trascfileread r = rascfilereadrasc(f);
    ASSERT_EQ(r.rc, 0) << r.message;
    const char m = decimalseparator();
    // An event that was not observed comes back as "0", which is also how it was typed here.
    const std::vector<std::vector<std::string>> shown{{std::string("12") + m + "5", std::string("15") + m + "25", "0"},
                                                      {"3", std::string("0") + m + "25", std::string("9999") + m + "99"}};
    for (std::size_t w = 0; w < shown.size(); ++w)
        for (std::size_t e = 0; e < shown[w].size(); ++e)
            EXPECT_EQ(r.sheet.cell(static_cast<int>(e) + 4, static_cast<int>(w) + 3), shown[w][e]);
}

INSTANTIATE_TEST_SUITE_P(Locales, RascInLocale, ::testing::ValuesIn(testlocales), testlocalename);

TEST(RascWrite, TwentyFiveEventsTakeTwoLines) {
    std::vector<std::string> row;
    for (int e = 1; e <= 25; ++e)
        row.push_back(std::to_string(e));
    const Trascfiles f = write(wellsheet({row}));
    std::string first;
    // A sequence line holds twenty fields of four characters, so numbers below 10 get three blanks
    // and the rest two. Events 21 to 25 and the end mark go to the second line.
    for (int e = 1; e <= 20; ++e)
        first += (e < 10 ? "   " : "  ") + std::to_string(e);
    EXPECT_EQ(f.sequence, "Well 1\r\n" + first + "\r\n  21  22  23  24  25-999\r\nLAST\r\n");
    // Depth lines break after nine fields, independently of the sequence lines, and no comma
    // follows the ninth.
    EXPECT_NE(f.depths.find("0001.00,0002.00,0003.00,0004.00,0005.00,0006.00,0007.00,0008.00,0009.00\r\n"
                            "0010.00,"),
              std::string::npos);
}

TEST(RascWrite, EmptyQuestionMarkAndZeroAreNotObserved) {
    const Trascfiles f = write(wellsheet({{"", "?", "0", "5.5"}}));
    // The number is the event's place among the columns, not a count of observed events: the only
    // depth is in the fourth column, so 4 is written.
    EXPECT_EQ(f.sequence, "Well 1\r\n   4-999\r\nLAST\r\n");
    EXPECT_NE(f.depths.find("0005.50\r\n"), std::string::npos);
}

// A sheet that the writer must refuse. With event 0 the cells alone are at fault; otherwise the
// cells are empty and the event number itself causes the refusal.
struct Tbadexport {
    const char *name;
    std::vector<std::string> cells;
    int event; // the column (event number) the cell goes to
    const char *message;
};

class RascRefused : public testing::TestWithParam<Tbadexport> {};

TEST_P(RascRefused, BeforeAnythingIsWritten) {
    Tsheet s = wellsheet({GetParam().cells});
    if (GetParam().event > 0) {
        const int col = GetParam().event + 3;
        if (s.colcount() <= col)
            s.setcolcount(col + 1);
        // The event and the one before it get the same depth, so the later one would have to be
        // written negated. For 999 that gives -999, which is the mark that ends a well.
        s.setcell(col, 3, "7");
        s.setcell(col - 1, 3, "7");
    }
    Trascfiles f;
    std::string message;
    EXPECT_FALSE(rascfiles(s, f, message));
    EXPECT_EQ(message, GetParam().message);
}

// 9999.996 is below 10000 but rounds to 10000.00 at two decimals, one character too many for the
// field. Event 10000 likewise has five digits where four fit. The messages show the names as the
// sheet holds them, with underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RascRefused,
    testing::Values(Tbadexport{"text", {"1", "abc"}, 0, "Not a number (well Well_1, event Event_2)"},
                    Tbadexport{"deep", {"9999.996"}, 0, "Depth 10000 or more (well Well_1, event Event_1)"},
                    Tbadexport{"deeper", {"12000"}, 0, "Depth 10000 or more (well Well_1, event Event_1)"},
                    Tbadexport{"negative", {"-3"}, 0, "Negative depth (well Well_1, event Event_1)"},
                    Tbadexport{"tenthousandevents", {}, 10000, "Too many events for a RASC file"},
                    Tbadexport{"sharedlevelat999", {}, 999, "Too many events for a RASC file"}),
    [](const testing::TestParamInfo<Tbadexport> &i) { return std::string(i.param.name); });

// The highest number that can still be negated: -998 stays distinct from the end mark -999. The
// 1002 columns run from 0 to 1001, and event 998 stands in the last one.
TEST(RascWrite, Event998MayShareALevel) {
    Tsheet s = wellsheet({{}});
    s.setcolcount(1002);
    s.setcell(997 + 3, 3, "7");
    s.setcell(998 + 3, 3, "7");
    const Trascfiles f = write(s);
    EXPECT_NE(f.sequence.find(" 997-998-999"), std::string::npos);
}

TEST(RascRead, ThirtyEventDictionaryWidensTheSheet) {
    Trascfiles f;
    for (int e = 1; e <= 30; ++e)
        f.dictionary += "Event number " + std::to_string(e) + "\r\n";
    f.dictionary += "LAST\r\n";
    f.sequence = "W 1\r\n  30  -1-999\r\nLAST\r\n";
    f.depths = "DECIMAL DEPTH FILE\r\nW 1\r\nM000.000000.0\r\nAUTHOR none\r\n0012.50\r\nLAST\r\n";
    const Trascfileread r = rascfilereadrasc(f);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_GE(r.sheet.colcount(), 34);
    EXPECT_EQ(r.sheet.cell(33, colnamerow), "Event_number_30");
    EXPECT_EQ(r.sheet.cell(namecol, 3), "W_1");
    EXPECT_EQ(r.sheet.cell(33, 3), "12.5");
    EXPECT_EQ(r.sheet.cell(4, 3), "12.5");
    EXPECT_EQ(r.sheet.cell(5, 3), "0");
}

TEST(RascRead, DecimalCommaLocaleStoresTheComma) {
    const Separator comma(',');
    Trascfiles f{"A\r\nLAST\r\n", "W\r\n   1-999\r\nLAST\r\n",
                 "DECIMAL DEPTH FILE\r\nW\r\nM000.000000.0\r\nAUTHOR none\r\n0012.50\r\nLAST\r\n"};
    const Trascfileread r = rascfilereadrasc(f);
    ASSERT_EQ(r.rc, 0) << r.message;
    // The file holds a point whatever the locale; only the text put into the cell takes the comma.
    EXPECT_EQ(r.sheet.cell(4, 3), "12,5");
}

TEST(RascRead, LinesEndingWithACommaAndTheIntegerForm) {
    Trascfiles f{"A\r\nB\r\nLAST\r\n", "W\r\n   1   2-999\r\nLAST\r\n",
                 "DECIMAL DEPTH FILE\r\nW\r\nM000.000000.0\r\nAUTHOR none\r\n0001.00,\r\n0002.00,\r\nLAST\r\n"};
    // A comma at a line's end must not count as one more, empty depth: the two lines give exactly
    // the two levels that the sequence asks for.
    Trascfileread r = rascfilereadrasc(f);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.sheet.cell(5, 3), "2");
    // The older form: no header, 13 fields of 5 digits at every sixth place.
    std::string line;
    // Only the first two fields carry depths, one for each level in the sequence; the eleven zeros
    // fill the line up to 13 × 6 = 78 characters.
    for (int e = 1; e <= 13; ++e)
        line += e <= 2 ? (e == 1 ? "00003 " : "00004 ") : "00000 ";
    line.pop_back();
    line += " ";
    ASSERT_EQ(line.size(), 78u);
    f.depths = "W\r\n" + line + "\r\nLAST\r\n";
    r = rascfilereadrasc(f);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.sheet.cell(4, 3), "3");
    EXPECT_EQ(r.sheet.cell(5, 3), "4");
}

TEST(RascRead, AnEventListedTwiceInAWellKeepsItsLastDepth) {
    // The depths are laid into the sheet a column at a time: the order of a
    // well's places for one cell must still decide, the later one staying.
    // Event C occurs nowhere; the emptied sheet's column letters stay.
    Trascfiles f{"A\r\nB\r\nC\r\nLAST\r\n", "W1\r\n   1   2   1-999\r\nW2\r\n   2   1  -2-999\r\nLAST\r\n",
                 "DECIMAL DEPTH FILE\r\nW1\r\nM\r\nA\r\n0001.00,0002.00,0003.00\r\n"
                 "W2\r\nM\r\nA\r\n0005.00,0006.00\r\nLAST\r\n"};
    // An untouched reset sheet, to compare the column letters and the row names below the wells
    // with.
    Tsheet blank;
    initializesheet(blank);
    const Trascfileread r = rascfilereadrasc(f);
    ASSERT_EQ(r.rc, 0) << r.message;
    // In W1 event A stands at the first and third levels, 1 and 3, and keeps 3. In W2 event B
    // stands at 5 and again, negated, at A's level 6, so both end at 6.
    EXPECT_EQ(r.sheet.cell(4, 3), "3");
    EXPECT_EQ(r.sheet.cell(5, 3), "2");
    EXPECT_EQ(r.sheet.cell(4, 4), "6");
    EXPECT_EQ(r.sheet.cell(5, 4), "6");
    EXPECT_EQ(r.sheet.cell(6, 3), "0");
    EXPECT_EQ(r.sheet.cell(6, 4), "0");
    EXPECT_EQ(r.sheet.cell(6, colnamerow), "C");
    EXPECT_EQ(r.sheet.cell(6, typerow), "-");
    for (int c = 4; c < 7; ++c)
        EXPECT_EQ(r.sheet.cell(c, 0), blank.cell(c, 0));
    // Below the wells the emptied sheet's rows are as they were.
    EXPECT_EQ(r.sheet.cell(4, 5), "");
    EXPECT_EQ(r.sheet.cell(namecol, 5), blank.cell(namecol, 5));
}

// The dictionary is the same in each case and names two events, A and B, so an event number above
// 2 is out of range.
struct Tbadread {
    const char *name;
    const char *sequence;
    const char *depths;
    const char *message;
};

class RascUnreadable : public testing::TestWithParam<Tbadread> {};

TEST_P(RascUnreadable, WithItsMessage) {
    const Trascfiles f{"A\r\nB\r\nLAST\r\n", GetParam().sequence, GetParam().depths};
    const Trascfileread r = rascfilereadrasc(f);
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.message, GetParam().message);
}

// Depths for one well with a single level, so the cases that use it fail through their sequence
// file.
const char *onedepth = "DECIMAL DEPTH FILE\r\nW\r\nM\r\nA\r\n0001.00\r\nLAST\r\n";

// A negated first event has no earlier one whose level it could share, and "morelevels" asks for
// two levels where one depth is given. The missing well is named with an underscore, as the sheet
// would show it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RascUnreadable,
    testing::Values(
        Tbadread{"unknownwell", "W\r\n   1-999\r\nLAST\r\n", "DECIMAL DEPTH FILE\r\nNo Such\r\nM\r\nA\r\nLAST\r\n",
                 "Could not find well No_Such in depth file"},
        Tbadread{"eventzero", "W\r\n   0-999\r\nLAST\r\n", onedepth, "Invalid event or level in RASC file (well W)"},
        Tbadread{"beyonddictionary", "W\r\n   3-999\r\nLAST\r\n", onedepth,
                 "Invalid event or level in RASC file (well W)"},
        Tbadread{"negatedfirst", "W\r\n  -1-999\r\nLAST\r\n", onedepth,
                 "Invalid event or level in RASC file (well W)"},
        Tbadread{"morelevels", "W\r\n   1   2-999\r\nLAST\r\n", onedepth,
                 "Invalid event or level in RASC file (well W)"},
        Tbadread{"notanumber", "W\r\n   x-999\r\nLAST\r\n", onedepth, "Invalid event or level in RASC file (well W)"},
        Tbadread{"baddepth", "W\r\n   1-999\r\nLAST\r\n", "DECIMAL DEPTH FILE\r\nW\r\nM\r\nA\r\n00a1.00,\r\nLAST\r\n",
                 "Invalid event or level in RASC file (well W)"}),
    [](const testing::TestParamInfo<Tbadread> &i) { return std::string(i.param.name); });

// LAST has to be the final line for the text to be recognised; one more empty line is enough to
// turn it down.
TEST(RascRead, TrailingEmptyLineIsNotRasc) {
    EXPECT_TRUE(israscFile("W\r\n   1-999\r\nLAST\r\n"));
    EXPECT_FALSE(israscFile("W\r\n   1-999\r\nLAST\r\n\r\n"));
}

// Random sheets of wells and events, depths with two decimals, many sharing a
// level and level counts that are seldom a multiple of 9, come back whole.
TEST(RascRoundTrip, RandomSetsComeBackInEitherLocale) {
    // The fixed seed gives the same sheets on every run, so a reported trial number can be
    // repeated.
    std::mt19937 gen(26);
    for (int trial = 0; trial < 40; ++trial) {
        const Separator guard(trial % 2 == 0 ? '.' : ',');
        const int wells = 1 + static_cast<int>(gen() % 6);
        const int events = 1 + static_cast<int>(gen() % 40);
        std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(wells));
        for (auto &row : cells)
            for (int e = 0; e < events; ++e) {
                const unsigned pick = gen() % 4;
                // A quarter of the cells are 0, not observed. Another quarter take one of five
                // depths from 0.01 to 0.05, so shared levels are frequent, and the rest reach up
                // to 9999.99, the most that the format holds.
                const double depth = pick == 0 ? 0 : static_cast<double>(1 + gen() % (pick == 1 ? 5 : 999999)) / 100;
                row.push_back(floattostr(depth));
            }
        const Tsheet s = wellsheet(cells);
        const Trascfileread r = rascfilereadrasc(write(s));
        ASSERT_EQ(r.rc, 0) << r.message;
        for (int w = 0; w < wells; ++w) {
            EXPECT_EQ(r.sheet.cell(namecol, w + 3), s.cell(namecol, w + 3));
            for (int e = 0; e < events; ++e) {
                EXPECT_EQ(r.sheet.cell(e + 4, colnamerow), s.cell(e + 4, colnamerow));
                // Cells are compared as texts, so this also checks the decimal mark and that
                // unobserved events return as "0".
                EXPECT_EQ(r.sheet.cell(e + 4, w + 3), s.cell(e + 4, w + 3)) << "trial " << trial;
            }
        }
    }
}

} // namespace
