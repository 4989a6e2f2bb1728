// NTSYS matrix files: reading the label modes and the symmetric matrix,
// refusals, and files written here reading back in either locale.
#include <gtest/gtest.h>

#include "sheet/extraction.h"
#include "sheet/ntsysfile.h"
#include "sheet/sheetdisplay.h"
#include "support/separator.h"
#include "support/testlocale.h"

namespace {

// Result of one read: the code returned, the message and the filled sheet together, so a test can
// hold them in a single const value. In these tests rc is 0 for an accepted file and 1 for a
// refused one.
struct Tntsysfileread {
    int rc = 0;
    std::string message;
    Tsheet sheet;
};

// Each call starts from a newly initialized sheet and an empty message, so nothing carries over
// from one read to the next.
Tntsysfileread ntsysfilereadnts(const std::string &text) {
    Tntsysfileread r;
    initializesheet(r.sheet);
    r.rc = readntsysfile(text, r.sheet, r.message);
    return r;
}

// The block of values (rows x cols) from the first data cell.
std::vector<std::vector<std::string>> block(const Tsheet &s, int rows, int cols) {
    // cell() takes the column first, then the row, while the result is indexed by row first:
    // b[0][0] is cell(4, 3) and b[1][2] is cell(6, 4). Cells are compared as text, so "1" and
    // "1.0" would differ.
    std::vector<std::vector<std::string>> b(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            b[static_cast<std::size_t>(i)].push_back(s.cell(j + 4, i + 3));
    return b;
}

// An L after a count announces a line of labels for that side, row labels before column labels.
// The sheet counts three rows and four columns more than the matrix: 3 x 4 values give 6 rows and
// 8 columns.
TEST(NtsysRead, RectangularWithBothLabelLines) {
    const Tntsysfileread r =
        ntsysfilereadnts("1 3L 4L 0\r\nr1 r2 r3\r\nc1 c2 c3 c4\r\n1 2 3 4\r\n5 6 7 8\r\n9 10 11 12\r\n");
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.sheet.rowcount(), 6);
    EXPECT_EQ(r.sheet.colcount(), 8);
    EXPECT_EQ(block(r.sheet, 3, 4), (std::vector<std::vector<std::string>>{
                                        {"1", "2", "3", "4"}, {"5", "6", "7", "8"}, {"9", "10", "11", "12"}}));
    // Data starts at row 3 and column 4, so with labels counted from 1, r1 belongs in row 3 (i +
    // 2) and c1 in column 4 (j + 3).
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(r.sheet.cell(namecol, i + 2), "r" + std::to_string(i));
    for (int j = 1; j <= 4; ++j)
        EXPECT_EQ(r.sheet.cell(j + 3, colnamerow), "c" + std::to_string(j));
}

// Only the lower triangle with its diagonal is in the text. The third line, "2 3 0", fills row 3
// up to the diagonal and also puts 2 and 3 in the third column of rows 1 and 2.
TEST(NtsysRead, SymmetricLowerTriangleFillsBothHalves) {
    const Tntsysfileread r = ntsysfilereadnts("2 4L 4 0\r\na b c d\r\n0\r\n1 0\r\n2 3 0\r\n4 5 6 0\r\n");
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(block(r.sheet, 4, 4), (std::vector<std::vector<std::string>>{
                                        {"0", "1", "2", "4"}, {"1", "0", "3", "5"}, {"2", "3", "0", "6"}, {"4", "5", "6", "0"}}));
    // The single label line, announced on the row count alone, names both the rows and the
    // columns.
    const char *names[] = {"a", "b", "c", "d"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.sheet.cell(namecol, k + 3), names[k]);
        EXPECT_EQ(r.sheet.cell(k + 4, colnamerow), names[k]);
    }
}

// Lines that open with either quote mark are skipped before the header, as are empty lines
// anywhere. A row ends by its number of values, not by its line: "1 2" and "3" make one row of
// three. Commas separate fields as spaces do.
TEST(NtsysRead, RowOverTwoLinesQuotedCommentsAndEmptyLines) {
    const Tntsysfileread r = ntsysfilereadnts("\"a comment\r\n\r\n'another\r\n1 2 3 0\r\n\r\n1 2\r\n3\r\n4,5,6\r\n");
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(block(r.sheet, 2, 3), (std::vector<std::vector<std::string>>{{"1", "2", "3"}, {"4", "5", "6"}}));
}

// B puts the label before the values of each row and E after them, in either letter case. With
// flag 1 the next header field is the missing code, here -9, and a value equal to it becomes "?"
// in the sheet.
TEST(NtsysRead, LabelsAtBeginningOrEndAndMissingCode) {
    const Tntsysfileread b = ntsysfilereadnts("1 2B 2 1 -9\r\nx 1 -9\r\ny 3 4\r\n");
    ASSERT_EQ(b.rc, 0);
    EXPECT_EQ(b.sheet.cell(namecol, 4), "y");
    EXPECT_EQ(b.sheet.cell(5, 3), "?");
    const Tntsysfileread e = ntsysfilereadnts("1 2e 2 0\r\n1 2 x\r\n3 4 y\r\n");
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.sheet.cell(namecol, 3), "x");
    EXPECT_EQ(e.sheet.cell(5, 4), "4");
}

TEST(NtsysRead, FiveRowsLeaveEightSheetRows) {
    const Tntsysfileread r = ntsysfilereadnts("1 5 2 0\r\n1 2\r\n3 4\r\n5 6\r\n7 8\r\n9 10\r\n");
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.sheet.rowcount(), 8);
    EXPECT_EQ(r.sheet.colcount(), 6);
    // Row 7 is the fifth and last data row (3 + 4), which must have its colour as well as its
    // values.
    EXPECT_EQ(r.sheet.cell(colorcol, 7), "Black");
}

// One refused text with the whole message expected for it; the comparison is exact, so a change of
// wording in the reader must be made here too.
struct Tntsysrefusal {
    const char *text;
    const char *message;
};

// The cases depend on the order of the reader's checks. "1 2L 2 0" needs 2 labels + 4 values = 6
// fields. With "onlyone", "1 2" and "3 4 5" there are 6, so the count passes and the short label
// line is what gets refused; without the last line there are 3 and the count is refused first.
class NtsysRefused : public testing::TestWithParam<Tntsysrefusal> {};

// NTSYS has no sniffer: every refusal says why before the file goes on to
// the text import.
TEST_P(NtsysRefused, AsNotThisLayoutWithItsMessage) {
    const Tntsysfileread r = ntsysfilereadnts(GetParam().text);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.message, GetParam().message);
}

const char *const noheader =
    "The NTSYS file does not begin with a header line of matrix type, rows, columns and missing-value flag";
const char *const nocounts = "The NTSYS numbers of rows and columns must be positive integers";
const char *const noflag = "The NTSYS missing-value flag and code must be integers";

// A quoted comment line after the header still counts among the fields that
// follow it, so the refusals after the count check can be reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, NtsysRefused,
    testing::Values(
        Tntsysrefusal{"4 3 3 0\r\n1 2 3\r\n", "The NTSYS matrix type 4 is not 1, 2 or 3"},
        Tntsysrefusal{"", noheader}, Tntsysrefusal{"1 3\r\n", noheader}, Tntsysrefusal{"1 3 3\r\n", noheader},
        Tntsysrefusal{"1 0 3 0\r\n", nocounts}, Tntsysrefusal{"1 -2 3 0\r\n", nocounts},
        Tntsysrefusal{"1 3 x 0\r\n", nocounts}, Tntsysrefusal{"1 3.5 3 0\r\n", nocounts},
        Tntsysrefusal{"1 B 3 0\r\n", nocounts}, Tntsysrefusal{"1 3 3 1\r\n", noflag},
        Tntsysrefusal{"1 3 3 z\r\n", noflag},
        Tntsysrefusal{"1 99999 99999 0\r\n", "The file would make a sheet of 100002 rows and 100003 columns, more "
                                              "than the 134217728 cells a sheet may have."},
        Tntsysrefusal{"2 3 4 0\r\n1\r\n", "A symmetric NTSYS matrix must have as many rows as columns"},
        Tntsysrefusal{"1 2L 2 0\r\nonlyone\r\n1 2\r\n", "The NTSYS header announces a matrix of 2 rows by 2 "
                                                          "columns, 6 fields with its labels, but the rest of the "
                                                          "file holds 3"},
        Tntsysrefusal{"1 2L 2 0\r\nonlyone\r\n1 2\r\n3 4 5\r\n",
                      "The NTSYS line of row labels holds fewer than 2 labels"},
        Tntsysrefusal{"1 2 2L 0\r\nc1\r\n1 2\r\n3 4 5\r\n",
                      "The NTSYS line of column labels holds fewer than 2 labels"},
        Tntsysrefusal{"1 2 2 0\r\n'c c\r\n1 2\r\n3\r\n", "NTSYS row 2 ends with the file before its 2 values"},
        Tntsysrefusal{"1 2E 2 0\r\n'a b\r\n1 2 x\r\n3 4\r\n", "NTSYS row 2 has no label after its values"},
        Tntsysrefusal{"1 1 2 0\r\n1 2\r\n3 4\r\n",
                      "The NTSYS file holds more data rows than the 1 its header announces"},
        Tntsysrefusal{"1 3 2 0\r\n'a b\r\n1 2\r\n3 4\r\n",
                      "The NTSYS file holds 2 of the 3 data rows its header announces"}));

// Each count fits a 32-bit int but their product, 4 x 10^18, does not, so a size check that
// wrapped around could let this header through.
TEST(NtsysRead, CellLimitIsNamed) {
    const Tntsysfileread r = ntsysfilereadnts("1 2000000000 2000000000 0\r\n");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.message.find("more than the"), std::string::npos);
}

TEST(NtsysWrite, HeaderLabelsAndValues) {
    Tsheet s;
    initializesheet(s);
    // A label must stay one field in the file: the space in "first col" is written as an
    // underscore, and the empty row label becomes a lone "_".
    s.setcell(4, colnamerow, "first col");
    s.setcell(5, colnamerow, "b");
    s.setcell(namecol, 3, "row one");
    s.setcell(namecol, 4, "");
    s.setcell(4, 3, "1.5");
    s.setcell(5, 3, "?");
    s.setcell(4, 4, "-2");
    s.setcell(5, 4, "3E20");
    // The range is left column, top row, right column, bottom row: columns 4 to 5 and rows 3 to 4.
    s.selectcells({4, 3, 5, 4});
    TmyarrayP data;
    ASSERT_TRUE(getarray(s, data, false));
    // The "?" cell sets the flag to 1 and is written as the code that follows it, -9999. Every
    // field on the label and data lines is followed by a space, the last one included.
    EXPECT_EQ(ntsystext(*data), "1 2B 2L 1 -9999\r\nfirst_col b \r\nrow_one 1.5 -9999 \r\n_ -2 3E20 \r\n");
}

// The values have a point in every locale, whichever mark the cells were
// typed with.
class NtsysInLocale : public ::testing::TestWithParam<const char *> {};

TEST_P(NtsysInLocale, ValuesWithAPoint) {
    const Testlocale guard(GetParam());
    Tsheet s;
    initializesheet(s);
    // Comma and point are mixed on purpose, and the small and the long value check that neither is
    // rounded. With no missing cell the header ends in flag 0 and has no code.
    const std::vector<std::string> cells{"1,5", "2.25", "-1E-7", "1234567.125"};
    for (int c = 0; c < 4; ++c) {
        s.setcell(4 + c, colnamerow, "c" + std::to_string(c));
        s.setcell(4 + c, 3, cells[static_cast<std::size_t>(c)]);
    }
    s.setcell(namecol, 3, "r");
    s.selectcells({4, 3, 7, 3});
    TmyarrayP data;
    ASSERT_TRUE(getarray(s, data, false));
    EXPECT_EQ(ntsystext(*data), "1 1B 4L 0\r\nc0 c1 c2 c3 \r\nr 1.5 2.25 -1E-7 1234567.125 \r\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, NtsysInLocale, ::testing::ValuesIn(testlocales), testlocalename);

// The missing-value code is one no cell holds: cells of -9999 and -9998 stay
// numbers after a round trip, the missing cell stays missing.
TEST(NtsysWrite, TheMissingCodeIsNoCellsValue) {
    Tsheet s;
    initializesheet(s);
    const std::vector<std::string> cells{"-9999", "?", "-9998", "4"};
    for (int c = 0; c < 4; ++c) {
        s.setcell(4 + c, colnamerow, "c" + std::to_string(c));
        s.setcell(4 + c, 3, cells[static_cast<std::size_t>(c)]);
    }
    s.setcell(namecol, 3, "r");
    s.selectcells({4, 3, 7, 3});
    TmyarrayP data;
    ASSERT_TRUE(getarray(s, data, false));
    const std::string text = ntsystext(*data);
    // -9999 is taken by the first cell, so the code moves on to -10000. Had it stayed, that cell
    // would read back as "?".
    EXPECT_EQ(text.substr(0, text.find('\r')), "1 1B 4L 1 -10000");
    const Tntsysfileread r = ntsysfilereadnts(text);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(block(r.sheet, 1, 4), (std::vector<std::vector<std::string>>{cells}));
}

TEST(NtsysWrite, ReadsBackWithNamesValuesAndMissingInEitherLocale) {
    for (const char sep : {'.', ','}) {
        // The guard lives for one pass of the loop, so typing, writing and reading back all happen
        // under the same separator.
        const Separator guard(sep);
        Tsheet s;
        initializesheet(s);
        const std::string half = sep == ',' ? "0,5" : "0.5";
        for (int c = 4; c <= 6; ++c)
            s.setcell(c, colnamerow, "c" + std::to_string(c));
        for (int r = 3; r <= 5; ++r) {
            s.setcell(namecol, r, "n" + std::to_string(r));
            // Dropping the leading 0 of half leaves the mark and the 5, so row 3, column 4 holds
            // "12.5" or "12,5".
            for (int c = 4; c <= 6; ++c)
                s.setcell(c, r, std::to_string(r * c) + half.substr(1));
        }
        s.setcell(5, 4, "?");
        s.selectcells({4, 3, 6, 5});
        TmyarrayP data;
        ASSERT_TRUE(getarray(s, data, false));
        const Tntsysfileread r = ntsysfilereadnts(ntsystext(*data));
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.sheet.rowcount(), 6);
        for (int row = 3; row <= 5; ++row) {
            EXPECT_EQ(r.sheet.cell(namecol, row), s.cell(namecol, row));
            for (int c = 4; c <= 6; ++c) {
                EXPECT_EQ(r.sheet.cell(c, colnamerow), s.cell(c, colnamerow));
                double expected = 0;
                double got = 0;
                // A missing cell has no number to parse, so it is compared as text and left before
                // the conversions below.
                if (s.cell(c, row) == "?") {
                    EXPECT_EQ(r.sheet.cell(c, row), "?");
                    continue;
                }
                // Numbers are compared instead of text, since the mark in the cell read back need
                // not be the one typed. Halves are exact in binary, so plain equality holds.
                ASSERT_TRUE(trystrtofloat(s.cell(c, row), expected));
                ASSERT_TRUE(trystrtofloat(r.sheet.cell(c, row), got)) << r.sheet.cell(c, row);
                EXPECT_EQ(got, expected);
            }
        }
    }
}

} // namespace
