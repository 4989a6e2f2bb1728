// TPS landmark files: the reader's layouts and refusals, and the writer.
#include <gtest/gtest.h>

#include "sheet/extraction.h"
#include "sheet/sheetdisplay.h"
#include "sheet/tpsfile.h"
#include "support/separator.h"
#include "support/testlocale.h"

namespace {

// Works on its own copy, so the caller's text is unchanged. Texts without a point, such as "3" or
// "1E-5", come back as they are, and with '.' as the separator every text does.
std::string withsep(std::string s, char sep) {
    for (char &c : s)
        if (c == '.')
            c = sep;
    return s;
}

// What one read leaves behind: the return code (0 for a file that was read, 2 in the refusal cases
// below), the reader's message and the filled sheet.
struct Tread {
    int rc = 0;
    std::string message;
    Tsheet sheet;
};

// The sheet is initialized before the reader gets it. A failed read is only recorded in rc, so a
// test has to check rc before it trusts any cell.
Tread readtps(const std::string &text) {
    Tread r;
    initializesheet(r.sheet);
    r.rc = readtpsfile(text, r.sheet, r.message);
    return r;
}

// The coordinates run from 1 to 12 without a repeat, so a value in the wrong cell shows where it
// came from. Both specimens share an image name with a blank in it, which must not end up as a
// name.
const std::string twospecimens = "LM=3\r\n1 2\r\n3 4\r\n5 6\r\nIMAGE=a b.jpg\r\nID=spec1\r\n"
                                 "LM=3\r\n7 8\r\n9 10\r\n11 12\r\nIMAGE=a b.jpg\r\nID=spec2\r\n";

TEST(TpsRead, TwoSpecimensFillExactlyTheirRows) {
    const Tread r = readtps(twospecimens);
    ASSERT_EQ(r.rc, 0) << r.message;
    // Data starts at row 3, so two specimens give 3 + 2 = 5 rows.
    EXPECT_EQ(r.sheet.rowcount(), 5);
    EXPECT_EQ(r.sheet.cell(namecol, 3), "spec1");
    EXPECT_EQ(r.sheet.cell(namecol, 4), "spec2");
    const char *names[] = {"X1", "Y1", "X2", "Y2", "X3", "Y3"};
    // Coordinates start at column 4 and go x, y, x, y. For k = 2 the column is 6, named X2, and
    // holds 3 for the first specimen and 2 + 7 = 9 for the second.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(r.sheet.cell(4 + k, colnamerow), names[k]);
        EXPECT_EQ(r.sheet.cell(4 + k, 3), std::to_string(k + 1));
        EXPECT_EQ(r.sheet.cell(4 + k, 4), std::to_string(k + 7));
    }
    // The file gives neither colour nor symbol, yet the last specimen's row must have both filled
    // in.
    EXPECT_EQ(r.sheet.cell(colorcol, 4), "Black");
    EXPECT_EQ(r.sheet.cell(symbolcol, 4), "Dot");
}

TEST(TpsRead, IdsBeforeTheirLmLinesNameTheSameSpecimens) {
    // Here each ID stands in front of its LM line. Taken as belonging to the record above it,
    // "spec2" would name the first specimen.
    const Tread r = readtps("ID=spec1\r\nLM=3\r\n1 2\r\n3 4\r\n5 6\r\nIMAGE=a b.jpg\r\n"
                            "ID=spec2\r\nLM=3\r\n7 8\r\n9 10\r\n11 12\r\nIMAGE=a b.jpg\r\n");
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.sheet.rowcount(), 5);
    EXPECT_EQ(r.sheet.cell(namecol, 3), "spec1");
    EXPECT_EQ(r.sheet.cell(namecol, 4), "spec2");
    // Column 9 is Y3 (4 + 5), the last coordinate of the last specimen.
    EXPECT_EQ(r.sheet.cell(9, 4), "12");
}

TEST(TpsRead, ALeadingIdAfterTheLastSpecimenNamesNothing) {
    // The first ID comes before any LM line, so IDs lead their specimens in this file. "c" has no
    // LM line after it: it must neither rename "b" nor add a sixth row.
    const Tread r = readtps("ID=a\r\nLM=1\r\n1 2\r\nID=b\r\nLM=1\r\n3 4\r\nID=c\r\n");
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.sheet.rowcount(), 5);
    EXPECT_EQ(r.sheet.cell(namecol, 3), "a");
    EXPECT_EQ(r.sheet.cell(namecol, 4), "b");
}

TEST(TpsRead, ScaleInTheFirstSpecimenHalvesBoth) {
    // SCALE stands after the first specimen's points and is not repeated, but it applies to the
    // second one too: 6 * 0.5 = 3 and 8.5 * 0.5 = 4.25.
    const Tread r = readtps("LM=1\r\n2 4\r\nSCALE=0.5\r\nLM=1\r\n6 8.5\r\n");
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.sheet.cell(4, 3), "1");
    EXPECT_EQ(r.sheet.cell(5, 3), "2");
    EXPECT_EQ(r.sheet.cell(4, 4), "3");
    EXPECT_EQ(r.sheet.cell(5, 4), "4.25");
}

TEST(TpsRead, OutlineOfFortyPointsFillsEightyColumns) {
    // With LM=0 the points come from the outline, whose length is given by POINTS.
    std::string text = "LM=0\r\nOUTLINES=1\r\nPOINTS=40\r\n";
    // Point k is written as "k -k", so the y of the last point is -40.
    for (int k = 1; k <= 40; ++k)
        text += std::to_string(k) + " " + std::to_string(-k) + "\r\n";
    text += "ID=o\r\n";
    const Tread r = readtps(text);
    ASSERT_EQ(r.rc, 0) << r.message;
    // Four columns precede the data: 4 + 2 * 40 = 84, which makes column 83 the last one, Y40.
    EXPECT_EQ(r.sheet.colcount(), 84);
    EXPECT_EQ(r.sheet.cell(83, colnamerow), "Y40");
    EXPECT_EQ(r.sheet.cell(83, 3), "-40");
    EXPECT_EQ(r.sheet.cell(namecol, 3), "o");
}

TEST(TpsRead, DecimalCommaLocaleStoresCommas) {
    // The separator is set before the read because the reader stores cell text with the mark then
    // in force; the file itself has a point.
    const Separator comma(',');
    const Tread r = readtps("LM=1\r\n12.75 3\r\n");
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.sheet.cell(4, 3), "12,75");
}

TEST(TpsRead, FinalIdWithoutLineBreakNamesItsSpecimen) {
    // The text ends right after "abc": the last line counts even when no line break closes it.
    const Tread r = readtps("LM=1\r\n1 2\r\nID=abc");
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.sheet.cell(namecol, 3), "abc");
}

// An ID is the rest of its line, blanks and "=" included, without the
// blanks around it: two specimens that differ after a blank keep their own
// names.
TEST(TpsRead, AnIdIsTheRestOfItsLine) {
    struct Tcase {
        const char *text;
        const char *first, *second;
    };
    // Only the first "=" separates, so "ID==x" gives "=x". Blanks before the "=" and around the
    // name go, while the two blanks inside "pan  troglodytes" stay. The rows also mix line ends:
    // CR LF, LF alone, CR alone and none at the end of the text.
    const Tcase cases[] = {
        {"LM=1\r\n1 2\r\nID=gorilla female 1\r\nLM=1\r\n3 4\r\nID=gorilla female 2\r\n",
         "gorilla female 1", "gorilla female 2"},
        {"ID=gorilla female 1\r\nLM=1\r\n1 2\r\nID=gorilla male\nLM=1\r\n3 4\r\n", "gorilla female 1",
         "gorilla male"},
        {"LM=1\r\n1 2\r\nID=gorf=1\r\nLM=1\r\n3 4\r\nID==x\r\n", "gorf=1", "=x"},
        {"LM=1\r\n1 2\r\nID = \tpan  troglodytes \t\r\nLM=1\r\n3 4\r\nID\t=b c", "pan  troglodytes", "b c"},
        {"LM=1\r\n1 2\r\nID=a b\rLM=1\r\n3 4\r\nID=c d\nIMAGE=x y.jpg\r\n", "a b", "c d"},
        // An ID with nothing after it names nothing: the specimen keeps its number.
        {"LM=1\r\n1 2\r\nID=\r\nLM=1\r\n3 4\r\nID\r\n", "1", "2"},
    };
    for (const Tcase &c : cases) {
        // Names the failing row in the output. A failed ASSERT below leaves the whole test, so
        // later rows are then not run.
        SCOPED_TRACE(c.text);
        const Tread r = readtps(c.text);
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(r.sheet.rowcount(), 5);
        EXPECT_EQ(r.sheet.cell(namecol, 3), c.first);
        EXPECT_EQ(r.sheet.cell(namecol, 4), c.second);
        // Y1 of the second specimen: shows that reading the ID did not swallow or shift the points
        // that follow.
        EXPECT_EQ(r.sheet.cell(5, 4), "4");
    }
}

TEST(TpsRead, SpecimenWithoutIdIsNamedByItsNumber) {
    // Numbers count specimens from 1, not sheet rows: the second specimen sits in row 4 and is
    // called "2".
    const Tread r = readtps("LM=1\r\n1 2\r\nLM=1\r\n3 4\r\n");
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.sheet.cell(namecol, 4), "2");
}

// One refused file. The name becomes part of the test's name, so it must be unique and made of
// letters and digits only.
struct Tbadtps {
    const char *name;
    const char *text;
    const char *message;
};

class TpsRefused : public testing::TestWithParam<Tbadtps> {};

TEST_P(TpsRefused, WithItsMessage) {
    const Tread r = readtps(GetParam().text);
    // Every refusal returns 2, even for "notps", where the expected message is empty. Callers
    // cannot tell a refusal by the message alone.
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.message, GetParam().message);
}

// "hugecount" would need 4000000000 columns, more than a 32-bit int holds, and has one line of
// points. In "overflowingscale" both numbers are valid doubles, but their product, 1e600, is
// beyond the range of a double. "shortrecord" and "shortoutline" announce more points than follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, TpsRefused,
    testing::Values(
        Tbadtps{"landmarksandcurves", "LM=5\r\n1 1\r\n2 2\r\n3 3\r\n4 4\r\n5 5\r\nCURVES=1\r\nPOINTS=2\r\n1 1\r\n2 2\r\n",
                "No support for combination of landmarks/curves/outlines in one specimen"},
        Tbadtps{"twooutlines", "LM=0\r\nOUTLINES=2\r\nPOINTS=1\r\n1 1\r\n",
                "No support for multiple curves/outlines in one specimen"},
        Tbadtps{"nolm", "IMAGE=x.jpg\r\nID=a\r\n", "No LM tags found in TPS file"},
        Tbadtps{"negativecount", "LM=-1\r\n", "Invalid point count in TPS file"},
        Tbadtps{"fractionalcount", "LM=2.5\r\n1 2\r\n", "Invalid point count in TPS file"},
        Tbadtps{"wordcount", "LM=many\r\n1 2\r\n", "Invalid point count in TPS file"},
        Tbadtps{"hugecount", "LM=2000000000\r\n1 2\r\n", "Invalid point count in TPS file"},
        Tbadtps{"shortrecord", "LM=3\r\n1 2\r\n3 4\r\n", "Invalid point count in TPS file"},
        Tbadtps{"badpoints", "LM=0\r\nOUTLINES=1\r\nPOINTS=x\r\n", "Invalid point count in TPS file"},
        Tbadtps{"badoutlinecount", "LM=0\r\nCURVES=one\r\nPOINTS=1\r\n1 1\r\n", "Invalid point count in TPS file"},
        Tbadtps{"shortoutline", "LM=0\r\nOUTLINES=1\r\nPOINTS=3\r\n1 1\r\n", "Invalid point count in TPS file"},
        Tbadtps{"badscale", "LM=1\r\n1 2\r\nSCALE=big\r\n", "Invalid SCALE in TPS file"},
        Tbadtps{"scalewithoutvalue", "LM=1\r\n1 2\r\nSCALE=", "Invalid SCALE in TPS file"},
        Tbadtps{"overflowingscale", "LM=1\r\n1e300 2\r\nSCALE=1e300\r\n", "Invalid SCALE in TPS file"},
        Tbadtps{"notps", "HELLO\r\n", ""}),
    [](const testing::TestParamInfo<Tbadtps> &i) { return std::string(i.param.name); });

// A sheet with the selection set to `cols` data columns of `rows` rows.
Tsheet numbersheet(int rows, int cols) {
    Tsheet s;
    initializesheet(s);
    for (int r = 0; r < rows; ++r) {
        s.setcell(namecol, r + 3, "s" + std::to_string(r + 1));
        // The value tells its place: row 1, column 2 gives 10 * 1 + 2 and so "12.5". This stays
        // unique for up to ten columns. Column names are not set here; a test that depends on them
        // sets its own.
        for (int c = 0; c < cols; ++c)
            s.setcell(c + 4, r + 3, std::to_string(10 * r + c) + ".5");
    }
    // The order is left, top, right, bottom, with both ends included: 2 rows of 4 columns give {4,
    // 3, 7, 4}.
    s.selectcells({4, 3, 3 + cols, 2 + rows});
    return s;
}

// The columns are x/y pairs: an odd selection is never written shifted (a
// Size column in front would be landmark 1's x and the last y dropped). A
// leading column that is no coordinate, in front of columns named as pairs,
// is left out with a note; any other odd selection is refused, and so is an
// even one whose names say two columns are not one landmark's x and y.
TEST(TpsWrite, AnOddSelectionIsRefusedOrItsLeadingSizeColumnLeftOut) {
    struct Tcase {
        const char *what;
        std::vector<std::string> names;
        const char *text;    // the file, empty when refused
        const char *message; // the refusal, or the note
    };
    // With Size left out, row 0 (0.5 to 4.5) is written from 1.5 on. X0 reads as a coordinate, so
    // it is not dropped like Size. Z1 is taken for a z coordinate, but Zone is not and gets the
    // pair message. Landmark numbers need not start at 1, and x02 pairs with y2. A bare X without
    // a number says nothing, so W and X pass as a pair.
    const Tcase cases[] = {
        {"five plain columns", {"A", "B", "C", "D", "E"}, "", "Even number of columns required (x/y)"},
        {"size in front of pairs", {"Size", "X1", "Y1", "X2", "Y2"},
         "LM=2\r\n1.5 2.5\r\n3.5 4.5\r\nID=s1\r\nLM=2\r\n11.5 12.5\r\n13.5 14.5\r\nID=s2\r\n",
         "The column Size holds no coordinates: it was left out of the TPS file"},
        {"lower-case pairs", {"centroid", "x1", "y1", "x2", "y2"},
         "LM=2\r\n1.5 2.5\r\n3.5 4.5\r\nID=s1\r\nLM=2\r\n11.5 12.5\r\n13.5 14.5\r\nID=s2\r\n",
         "The column centroid holds no coordinates: it was left out of the TPS file"},
        {"the odd column last", {"X1", "Y1", "X2", "Y2", "Size"}, "", "Even number of columns required (x/y)"},
        {"a coordinate in front", {"X0", "X1", "Y1", "X2", "Y2"}, "", "Even number of columns required (x/y)"},
        {"pairs out of order", {"Size", "X1", "X2", "Y1", "Y2"}, "", "Even number of columns required (x/y)"},
        {"one column", {"Size"}, "", "Even number of columns required (x/y)"},
        {"three dimensions", {"X1", "Y1", "Z1", "X2", "Y2", "Z2"}, "",
         "A TPS file holds landmarks in two dimensions: column Z1 holds z coordinates"},
        {"zone beside an x", {"X1", "Y1", "Zone", "X2"}, "",
         "The columns Zone and X2 are not the x and y of one landmark: a TPS file takes them in pairs X1, Y1, X2, "
         "Y2, ..."},
        {"even, pairs shifted", {"Size", "X1", "Y1", "X2"}, "",
         "The columns Size and X1 are not the x and y of one landmark: a TPS file takes them in pairs X1, Y1, X2, "
         "Y2, ..."},
        {"y before x", {"Y1", "X2"}, "",
         "The columns Y1 and X2 are not the x and y of one landmark: a TPS file takes them in pairs X1, Y1, X2, "
         "Y2, ..."},
        {"two x", {"X1", "X2"}, "",
         "The columns X1 and X2 are not the x and y of one landmark: a TPS file takes them in pairs X1, Y1, X2, "
         "Y2, ..."},
        {"two landmarks", {"X1", "Y2"}, "",
         "The columns X1 and Y2 are not the x and y of one landmark: a TPS file takes them in pairs X1, Y1, X2, "
         "Y2, ..."},
        {"later landmarks, leading zeros", {"x02", "y2", "X3", "Y03"},
         "LM=2\r\n0.5 1.5\r\n2.5 3.5\r\nID=s1\r\nLM=2\r\n10.5 11.5\r\n12.5 13.5\r\nID=s2\r\n", ""},
        {"names that say nothing", {"W", "X", "length", "width"},
         "LM=2\r\n0.5 1.5\r\n2.5 3.5\r\nID=s1\r\nLM=2\r\n10.5 11.5\r\n12.5 13.5\r\nID=s2\r\n", ""},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        const int cols = static_cast<int>(c.names.size());
        Tsheet s = numbersheet(2, cols);
        // The names must be in the sheet before getarray, since tpstext sees only the array taken
        // from it.
        for (int k = 0; k < cols; ++k)
            s.setcell(4 + k, colnamerow, c.names[static_cast<std::size_t>(k)]);
        TmyarrayP data;
        ASSERT_TRUE(getarray(s, data, false));
        // The marker text makes it visible when a refused write changes the output string.
        std::string out = "untouched", message, note;
        const bool written = tpstext(*data, out, message, note);
        // An empty expected text stands for a refusal; the message field then holds the refusal,
        // otherwise the note.
        EXPECT_EQ(written, *c.text != '\0');
        if (written) {
            EXPECT_EQ(out, c.text);
            EXPECT_EQ(note, c.message);
            EXPECT_TRUE(message.empty());
        } else {
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(out, "untouched");
        }
    }
}

TEST(TpsWrite, WrittenFileReadsBackInEitherLocale) {
    for (const char sep : {'.', ','}) {
        // Made anew in each pass, so the separator covers the writing, the reading and the
        // comparison.
        const Separator guard(sep);
        const Tsheet s = numbersheet(3, 4);
        TmyarrayP data;
        ASSERT_TRUE(getarray(s, data, false));
        std::string out;
        std::string message, note;
        ASSERT_TRUE(tpstext(*data, out, message, note));
        const Tread r = readtps(out);
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(r.sheet.rowcount(), 6);
        for (int row = 3; row <= 5; ++row) {
            EXPECT_EQ(r.sheet.cell(namecol, row), s.cell(namecol, row));
            for (int c = 4; c <= 7; ++c)
                EXPECT_EQ(r.sheet.cell(c, row), withsep(s.cell(c, row), sep));
        }
    }
}

// The file's coordinates have a point in every locale (R's scan() and the
// other morphometrics programs read no comma there), whichever mark the
// cells were typed with; read back, the sheet shows them with the locale's.
class TpsInLocale : public ::testing::TestWithParam<const char *> {};

TEST_P(TpsInLocale, CoordinatesWithAPointAndBackWithTheLocalesMark) {
    const Testlocale guard(GetParam());
    Tsheet s;
    initializesheet(s);
    const std::vector<std::string> names{"X1", "Y1", "X2", "Y2"};
    // Both marks are mixed within one row, so in any locale some cells carry the mark that is not
    // the locale's.
    const std::vector<std::vector<std::string>> cells{{"1,5", "2.25", "-0.5", "3"}, {"1E-5", "1234567.125", "0", "7,75"}};
    for (std::size_t c = 0; c < names.size(); ++c) {
        s.setcell(static_cast<int>(c) + 4, colnamerow, names[c]);
        for (std::size_t r = 0; r < cells.size(); ++r)
            s.setcell(static_cast<int>(c) + 4, static_cast<int>(r) + 3, cells[r][c]);
    }
    s.setcell(namecol, 3, "a");
    s.setcell(namecol, 4, "b");
    s.selectcells({4, 3, 7, 4});
    TmyarrayP data;
    ASSERT_TRUE(getarray(s, data, false));
    std::string out, message, note;
    ASSERT_TRUE(tpstext(*data, out, message, note)) << message;
    // The numbers keep their form: 1E-5 stays in exponent notation and 1234567.125 keeps all its
    // digits, without grouping.
    EXPECT_EQ(out, "LM=2\r\n1.5 2.25\r\n-0.5 3\r\nID=a\r\nLM=2\r\n1E-5 1234567.125\r\n0 7.75\r\nID=b\r\n");
    const Tread r = readtps(out);
    ASSERT_EQ(r.rc, 0) << r.message;
    // Asked for while the locale guard is in force, so it is the mark the reader used just before.
    const char m = decimalseparator();
    const std::vector<std::vector<std::string>> shown{{withsep("1.5", m), withsep("2.25", m), withsep("-0.5", m), "3"},
                                                      {"1E-5", withsep("1234567.125", m), "0", withsep("7.75", m)}};
    for (std::size_t row = 0; row < shown.size(); ++row)
        for (std::size_t c = 0; c < names.size(); ++c)
            EXPECT_EQ(r.sheet.cell(static_cast<int>(c) + 4, static_cast<int>(row) + 3), shown[row][c]);
}

INSTANTIATE_TEST_SUITE_P(Locales, TpsInLocale, ::testing::ValuesIn(testlocales), testlocalename);

TEST(TpsWrite, MissingValuesAreRefusedNamingTheRow) {
    Tsheet s = numbersheet(2, 2);
    // Column 5, row 4 is the y of the second specimen. Taking the array still succeeds; the
    // refusal comes from tpstext and gives the row's name, s2, not its number.
    s.setcell(5, 4, "?");
    TmyarrayP data;
    ASSERT_TRUE(getarray(s, data, false));
    std::string out;
    std::string message, note;
    EXPECT_FALSE(tpstext(*data, out, message, note));
    EXPECT_EQ(message, "Missing values not allowed (row s2)");
}

// Names as a sheet holds them come back from the written file as they were:
// with blanks, "=" and characters beyond ASCII. A line break has no place in
// an ID line, so a name holding one refuses the file.
TEST(TpsWrite, NamesComeBackAsWritten) {
    // "ID=odd" is written as "ID=ID=odd" and survives only if the reader splits at the first "=".
    // "12" looks like a number but is still a name, here in the seventh row.
    const std::vector<std::string> names{"gorilla female 1", "gorilla female 2", "gorf=1", "Pan  paniscus",
                                         "Pongo ♀ 3", "ID=odd", "12"};
    Tsheet s = numbersheet(static_cast<int>(names.size()), 4);
    for (std::size_t k = 0; k < names.size(); ++k)
        s.setcell(namecol, 3 + static_cast<int>(k), names[k]);
    TmyarrayP data;
    ASSERT_TRUE(getarray(s, data, false));
    std::string out, message, note;
    ASSERT_TRUE(tpstext(*data, out, message, note));
    EXPECT_NE(out.find("ID=gorilla female 1\r\n"), std::string::npos);
    const Tread r = readtps(out);
    ASSERT_EQ(r.rc, 0) << r.message;
    // An ASSERT, so that the loop below does not ask for rows the sheet lacks.
    ASSERT_EQ(r.sheet.rowcount(), static_cast<int>(names.size()) + 3);
    for (std::size_t k = 0; k < names.size(); ++k)
        EXPECT_EQ(r.sheet.cell(namecol, 3 + static_cast<int>(k)), names[k]);

    s.setcell(namecol, 4, "two\nlines");
    // The array is taken again so that it carries the changed name.
    ASSERT_TRUE(getarray(s, data, false));
    // The string still holds the file written above, so it is reset before checking that a refusal
    // leaves it alone.
    out = "untouched";
    EXPECT_FALSE(tpstext(*data, out, message, note));
    // The message shows the line break in the name as a blank and so stays on one line.
    EXPECT_EQ(message, "A name in a TPS file cannot hold a line break (row two lines)");
    EXPECT_EQ(out, "untouched");
}

} // namespace
