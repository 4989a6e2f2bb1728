// Excel .xls and RTF exchange of the data sheet: fixtures written by an
// independent BIFF8 writer (python3-xlwt, tests/sheet/gen_xls_fixtures.py)
// read under every layout, our own files read back, the size limits, the
// malformed corpus and the fuzz seeds, and the RTF table.
#include <gtest/gtest.h>

#include <freexl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "sheet/xlsfile.h"
#include "platform/numformat.h"
#include "support/separator.h"
#include "support/testlocale.h"
#include "namedsheets.h"

namespace {

const std::filesystem::path source(ZORV_SOURCE_DIR);

std::string fixture(const char *name) { return (source / "tests/sheet/data/xls" / name).string(); }

Tsheet emptied() {
    Tsheet s;
    initializesheet(s);
    return s;
}

// The bytes of a file, as File > Open reads them before the Excel reader
// parses them; empty for a file that cannot be read.
std::string filebytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int readxlspath(const std::string &path, Tsheet &sheet, int firstcol, int firstrow, std::string &message) {
    return readxlsbytes(filebytes(path), sheet, firstcol, firstrow, message);
}

std::string xlspathproblem(const std::string &path, bool *ownlayout) {
    return xlsbytesproblem(filebytes(path), ownlayout);
}

bool samecells(const Tsheet &a, const Tsheet &b) {
    if (a.rowcount() != b.rowcount() || a.colcount() != b.colcount())
        return false;
    for (int c = 0; c < a.colcount(); ++c)
        for (int r = 0; r < a.rowcount(); ++r)
            if (a.cell(c, r) != b.cell(c, r))
                return false;
    return true;
}

class Tempfile {
  public:
    explicit Tempfile(const char *name)
        : path_((std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string()) {}
    ~Tempfile() { std::filesystem::remove(path_); }
    const std::string &path() const { return path_; }
    void write(const std::string &bytes) const {
        std::ofstream out(path_, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    std::string path_;
};

// ---- mixed.xls under each of the 4 x 3 layouts ----

// The cells gen_xls_fixtures.py writes into mixed.xls, as the sheet shows
// them with "." as separator; "" is an empty spreadsheet cell.
const std::vector<std::vector<std::string>> mixedcells = {
    {"-0.5", "1E-300", "3000000000", "42"},
    {"\xC2\xB5m", "25 \xC2\xB0" "C", "\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xA9", ""},
    {"7", "", std::string(255, 'x'), "-3"},
    {"", "0.125", "plain", "1234567"},
};

struct Tlayout {
    int firstcol, firstrow;
};

class MixedLayout : public ::testing::TestWithParam<Tlayout> {};

TEST_P(MixedLayout, EveryCellLandsAtTheChosenStartAndEmptyCellsKeepTheSheet) {
    const Tlayout l = GetParam();
    Separator dot('.');
    const Tsheet before = emptied();
    Tsheet sheet = before;
    std::string msg;
    ASSERT_EQ(readxlspath(fixture("mixed.xls"), sheet, l.firstcol, l.firstrow, msg), 0) << msg;
    EXPECT_EQ(sheet.rowcount(), before.rowcount());
    EXPECT_EQ(sheet.colcount(), before.colcount());
    for (int c = 0; c < sheet.colcount(); ++c)
        for (int r = 0; r < sheet.rowcount(); ++r) {
            const int xr = r - l.firstrow, xc = c - l.firstcol;
            const bool inside = xr >= 0 && xr < 4 && xc >= 0 && xc < 4;
            const std::string expected = inside && !mixedcells[xr][xc].empty() ? mixedcells[xr][xc]
                                                                              : before.cell(c, r);
            ASSERT_EQ(sheet.cell(c, r), expected) << "grid cell " << c << ", " << r;
        }
}

std::vector<Tlayout> alllayouts() {
    std::vector<Tlayout> v;
    for (int c = colorcol; c <= firstdatacol; ++c)
        for (int r = typerow; r <= firstdatarow; ++r)
            v.push_back({c, r});
    return v;
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, MixedLayout, ::testing::ValuesIn(alllayouts()));

// A workbook is known by its first bytes whatever its name: the compound
// file signature (BIFF5 and 8) or a BIFF2-4 BOF record. Text, even text that
// begins with a TAB, is not one.
TEST(XlsRead, AWorkbookIsKnownByItsSignature) {
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        bool workbook;
    } cases[] = {
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s, true},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0"s, true},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A"s, false}, // cut inside the signature
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE2"s, false},
        {"\x09\x00\x04\x00\x02\x00\x10\x00"s, true}, // BIFF2 BOF
        {"\x09\x04\x06\x00\x00\x00"s, true},            // BIFF4 BOF
        {"\x09\x08\x10\x00"s, true},                      // BIFF5/8 BOF outside a compound file
        {"\x09\x08\x10\x01"s, false},                     // a length no BOF has
        {"\x09\x01\x04\x00"s, false},
        {"\tName\tX\r\n"s, false},
        {"a\tb\tc\r\n1\t2\t3\r\n"s, false},
        {""s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasxlssignature(c.bytes), c.workbook) << ::testing::PrintToString(c.bytes);
}

TEST(XlsRead, NumbersTakeTheLocalesSeparator) {
    Separator comma(',');
    Tsheet sheet = emptied();
    std::string msg;
    ASSERT_EQ(readxlspath(fixture("mixed.xls"), sheet, firstdatacol, firstdatarow, msg), 0) << msg;
    EXPECT_EQ(sheet.cell(4, 3), "-0,5");
    EXPECT_EQ(sheet.cell(5, 6), "0,125");
    EXPECT_EQ(sheet.cell(6, 3), "3000000000");
}

TEST(XlsRead, OnlyDataCellsKeepTheResetNames) {
    Tsheet sheet = emptied();
    std::string msg;
    ASSERT_EQ(readxlspath(fixture("mixed.xls"), sheet, firstdatacol, firstdatarow, msg), 0) << msg;
    fixgrid(sheet);
    EXPECT_EQ(sheet.cell(namecol, 3), "1");
    EXPECT_EQ(sheet.cell(namecol, 4), "2");
    EXPECT_EQ(sheet.cell(4, colnamerow), "A");
    EXPECT_EQ(sheet.cell(5, colnamerow), "B");
    EXPECT_EQ(sheet.cell(4, typerow), "-");
}

TEST(XlsRead, FullLayoutFillsTheAttributesAndFixgridNormalisesThem) {
    Tsheet sheet = emptied();
    std::string msg;
    ASSERT_EQ(readxlspath(fixture("layout.xls"), sheet, colorcol, typerow, msg), 0) << msg;
    fixgrid(sheet);
    EXPECT_EQ(sheet.cell(colorcol, 3), "Red");
    EXPECT_EQ(sheet.cell(symbolcol, 3), "Square");
    EXPECT_EQ(sheet.cell(namecol, 3), "a");
    EXPECT_EQ(sheet.cell(colorcol, 4), "Black"); // "Mauve" is no colour name
    EXPECT_EQ(sheet.cell(symbolcol, 4), "Dot");  // "Star?" is no symbol
    EXPECT_EQ(sheet.cell(4, typerow), "-");
    EXPECT_EQ(sheet.cell(5, typerow), "Group");
    EXPECT_EQ(sheet.cell(6, typerow), "-"); // "Pink" is no type
    EXPECT_EQ(sheet.cell(4, colnamerow), "len");
    EXPECT_EQ(sheet.cell(5, 4), "g2");
    EXPECT_EQ(sheet.cell(6, 4), "3");
}

TEST(XlsRead, LargeBlockReadsExactlyAndGrowsTheSheet) {
    Separator dot('.');
    Tsheet sheet = emptied();
    std::string msg;
    ASSERT_EQ(readxlspath(fixture("block.xls"), sheet, firstdatacol, firstdatarow, msg), 0) << msg;
    ASSERT_EQ(sheet.rowcount(), firstdatarow + 2000);
    ASSERT_EQ(sheet.colcount(), firstdatacol + 60);
    // Columns the sheet grew by get a type and their number as name.
    EXPECT_EQ(sheet.cell(firstdatacol + 59, typerow), "-");
    EXPECT_EQ(sheet.cell(firstdatacol + 59, colnamerow), "60");
    EXPECT_EQ(sheet.cell(namecol, firstdatarow + 1999), "2000");
    for (int r = 0; r < 2000; ++r)
        for (int c = 0; c < 60; ++c)
            ASSERT_EQ(sheet.cell(firstdatacol + c, firstdatarow + r), floattostr(r * 60 + c + 0.5)) << r << "," << c;
}

// libfreexl 1.0.6 reads past its buffer on a text whose characters run
// through more than two records of the string table (ASan shows it on
// overlong.xls, written by xlwt): such a file is refused before the library
// sees it. A long text in two records still reads.
TEST(XlsRead, ATextTheLibraryCannotTakeIsRefusedBeforeItReadsIt) {
    const Tsheet before = emptied();
    Tsheet sheet = before;
    std::string msg;
    EXPECT_EQ(readxlspath(fixture("overlong.xls"), sheet, colorcol, typerow, msg), 1);
    EXPECT_EQ(msg, "it holds a text longer than the Excel reader can take (about 8000 characters).");
    EXPECT_TRUE(samecells(sheet, before));

    ASSERT_EQ(readxlspath(fixture("long.xls"), sheet, colorcol, typerow, msg), 0) << msg;
    EXPECT_EQ(sheet.cell(colorcol, typerow), std::string(9000, 'b'));
    EXPECT_EQ(sheet.cell(colorcol, colnamerow), "after");
}

// ---- our own files ----

// A random sheet grown from the emptied one: every attribute cell holds a
// text (an empty one would not overwrite the emptied sheet's on reading), data
// cells hold numbers of all magnitudes in the general format, texts (also
// non-ASCII and number-like ones with the other separator) or nothing.
Tsheet randomsheet(std::mt19937 &rng, int rows, int cols) {
    Tsheet s = emptied();
    s.setrowcount(rows);
    s.setcolcount(cols);
    const std::vector<std::string> texts = {"a", "\xC2\xB5g/l", "\xCE\xB4\xC2\xB0", "x y", "\"q\"", "1.5.6",
                                            "-", "\xE2\x82\xAC 3", "\xF0\x9D\x84\x9E", std::string(300, 'w')};
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_real_distribution<double> mant(-10, 10);
    std::uniform_int_distribution<int> expo(-300, 300);
    const char other = decimalseparator() == '.' ? ',' : '.';
    auto value = [&]() -> std::string {
        switch (pick(rng) % 5) {
        case 0:
            return "";
        case 1:
            return texts[static_cast<std::size_t>(pick(rng))];
        case 2:
            return std::to_string(pick(rng) * 1000 - 4000);
        case 3:
            return std::string("1") + other + "5";
        default:
            return floattostr(mant(rng) * std::pow(10.0, expo(rng)));
        }
    };
    for (int r = firstdatarow; r < rows; ++r) {
        s.setcell(colorcol, r, "Red");
        s.setcell(symbolcol, r, texts[static_cast<std::size_t>(pick(rng))]);
        s.setcell(namecol, r, "r" + std::to_string(r));
    }
    for (int c = firstdatacol; c < cols; ++c) {
        s.setcell(c, typerow, "-");
        s.setcell(c, colnamerow, texts[static_cast<std::size_t>(pick(rng))] + std::to_string(c));
        for (int r = firstdatarow; r < rows; ++r)
            s.setcell(c, r, value());
    }
    return s;
}

class XlsRoundTrip : public ::testing::TestWithParam<char> {};

TEST_P(XlsRoundTrip, ExportThenFullLayoutImportGivesEveryCellBack) {
    Separator sep(GetParam());
    std::mt19937 rng(20261212);
    const std::pair<int, int> sizes[] = {{50, 12}, {102, 30}, {700, 45}, {1500, 20}};
    for (const auto &[rows, cols] : sizes) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
        const Tsheet original = randomsheet(rng, rows, cols);
        ASSERT_TRUE(fitsxls(original));
        Tempfile file("roundtrip.xls");
        file.write(writexlsbytes(original));
        Tsheet back = emptied();
        std::string msg;
        ASSERT_EQ(readxlspath(file.path(), back, colorcol, typerow, msg), 0) << msg;
        ASSERT_EQ(back.rowcount(), std::max(rows, emptysheetrows));
        ASSERT_EQ(back.colcount(), std::max(cols, emptysheetcols));
        // Every cell comes back as it was, but a number typed with the
        // other mark ("1,5" where the separator is "."), which goes out as
        // the number it is and comes back as the program writes it.
        for (int c = 1; c < original.colcount(); ++c)
            for (int r = 1; r < original.rowcount(); ++r) {
                const std::string was = original.cell(c, r), is = back.cell(c, r);
                double a = 0, b = 0;
                if (r >= firstdatarow && c >= firstdatacol && was != is && trystrtofloat(was, a)) {
                    ASSERT_TRUE(trystrtofloat(is, b)) << is;
                    ASSERT_EQ(b, a) << "grid cell " << c << ", " << r;
                    ASSERT_EQ(is, floattostr(a));
                } else {
                    ASSERT_EQ(is, was) << "grid cell " << c << ", " << r;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, XlsRoundTrip, ::testing::Values('.', ','));

// The import proposes the full layout for a workbook laid out as the export
// writes one, and only then, whatever the attribute corners hold but A1
// (which the export leaves empty): a workbook of data alone, or one with
// attribute names the sheet does not know, keeps the user's choice.
TEST(XlsRead, TheExportsOwnLayoutIsRecognised) {
    Tsheet s = emptied();
    s.setcell(colorcol, firstdatarow, "Red");
    s.setcell(symbolcol, firstdatarow + 1, "Square");
    s.setcell(firstdatacol, typerow, "Group");
    s.setcell(firstdatacol, colnamerow, "site");
    s.setcell(firstdatacol, firstdatarow, "a");
    s.setcell(firstdatacol + 1, firstdatarow, "2.5");
    Tempfile own("own.xls");
    own.write(writexlsbytes(s));
    bool ownlayout = false;
    EXPECT_EQ(xlspathproblem(own.path(), &ownlayout), "");
    EXPECT_TRUE(ownlayout);

    // A title over the row names (an imported header's first field) is the
    // sheet's own too.
    s.setcell(namecol, colnamerow, "corner");
    Tempfile corner("corner.xls");
    corner.write(writexlsbytes(s));
    ownlayout = false;
    EXPECT_EQ(xlspathproblem(corner.path(), &ownlayout), "");
    EXPECT_TRUE(ownlayout);

    for (const char *name : {"mixed.xls", "layout.xls", "block.xls"}) {
        ownlayout = true;
        EXPECT_EQ(xlspathproblem(fixture(name), &ownlayout), "") << name;
        EXPECT_FALSE(ownlayout) << name;
    }
}

// A code that reads as a number is written as text, so it comes back as it
// was: site codes "0001", "007", a 20-digit ID and the 17 digits of
// 0.1 + 0.2; so is every cell of a String or Group column and every row and
// column name. Every other data cell that reads as a number is a number for
// the spreadsheet program, whatever its form ("1e3", "+5", "5.0", "-0" and
// "1,5" where the separator is "."), and comes back as the program writes
// that number.
class XlsTexts : public ::testing::TestWithParam<char> {};

TEST_P(XlsTexts, TextsThatReadAsNumbersStayTexts) {
    const char sep = GetParam();
    const Separator guard(sep);
    const auto local = [sep](std::string t) {
        std::replace(t.begin(), t.end(), '.', sep);
        return t;
    };
    const std::string other = sep == '.' ? "1,5" : "1.5";
    struct Tcell {
        int col, row;
        std::string text;
        bool number; // written as a NUMBER record
    };
    const std::vector<Tcell> cells = {
        {namecol, 3, "0042", false}, {namecol, 4, "1e3", false}, {namecol, 5, "17", false},
        {4, colnamerow, "007", false}, {5, colnamerow, "2020", false}, {6, colnamerow, "site", false},
        {7, colnamerow, "ID", false},
        {4, 3, "0001", false}, {4, 4, local("2.5"), true}, {4, 5, "1e3", true}, {4, 6, "007", false},
        {4, 7, other, true}, {4, 8, "-0", true}, {4, 9, "1E20", true}, {4, 10, "100000", true},
        {4, 11, local("0.30000000000000004"), false}, {4, 12, local("1.23456789012346E19"), true},
        {4, 13, "+5", true}, {4, 14, local("5.0"), true}, {4, 15, "-17", true},
        {5, typerow, "String", false}, {5, 3, "12", false}, {5, 4, local("0.5"), false},
        {6, typerow, "Group", false}, {6, 3, "1", false}, {6, 4, "2", false},
        {7, 3, "12345678901234567890", false}, {7, 4, "00123", false}, {7, 5, local("3.25"), true},
    };
    Tsheet s = emptied();
    for (const Tcell &c : cells)
        s.setcell(c.col, c.row, c.text);
    Tempfile file("texts.xls");
    file.write(writexlsbytes(s));

    // The file by its records, as libfreexl reads them.
    const void *h = nullptr;
    ASSERT_EQ(freexl_open(file.path().c_str(), &h), FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    for (const Tcell &c : cells) {
        SCOPED_TRACE(c.text);
        FreeXL_CellValue v;
        ASSERT_EQ(freexl_get_cell_value(h, static_cast<unsigned>(c.row - typerow),
                                        static_cast<unsigned short>(c.col - colorcol), &v),
                  FREEXL_OK);
        if (c.number) {
            double want = 0;
            ASSERT_TRUE(trystrtofloat(c.text, want));
            EXPECT_TRUE(v.type == FREEXL_CELL_DOUBLE || v.type == FREEXL_CELL_INT);
            EXPECT_EQ(v.type == FREEXL_CELL_INT ? v.value.int_value : v.value.double_value, want);
        } else {
            ASSERT_EQ(v.type, FREEXL_CELL_SST_TEXT);
            EXPECT_EQ(std::string(v.value.text_value), c.text);
        }
    }
    freexl_close(h);

    Tsheet back = emptied();
    std::string msg;
    ASSERT_EQ(readxlspath(file.path(), back, colorcol, typerow, msg), 0) << msg;
    for (const Tcell &c : cells) {
        double v = 0;
        EXPECT_EQ(back.cell(c.col, c.row), c.number && trystrtofloat(c.text, v) ? floattostr(v) : c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, XlsTexts, ::testing::Values('.', ','));

// The export writes what the sheet computes with: every data cell the
// sheet reads as a number is a NUMBER record, whatever mark it was typed
// with ("2,50" and "7,4" under C, "2.50" and "1e-05" anywhere), so that a
// spreadsheet sums it and R's readxl reads its column as numbers; a missing
// cell is no cell at all. Codes stay texts: a leading zero ("0001", "-02.5")
// or more than 15 significant digits. "2.000", which reads two ways under
// de_DE, is no number of the sheet there and stays its text; in the C
// locale it is 2. Checked by the records libfreexl finds and by our own
// reader, which lays the numbers into the sheet as the program writes them.
class XlsNumbers : public ::testing::TestWithParam<const char *> {};

TEST_P(XlsNumbers, EveryCellTheSheetReadsAsANumberIsANumberCell) {
    Testlocale locale(GetParam());
    const bool grouping = std::string(GetParam()) != "C";
    const char comma = decimalseparator();
    const auto typed = [comma](std::string t) {
        std::replace(t.begin(), t.end(), '.', comma);
        return t;
    };
    const double none = NAN; // a text cell
    const struct {
        std::string text;
        double value; // the NUMBER record's value; NAN: a text; MISSING: no cell
    } cells[] = {
        {"2,50", 2.5},     {"3,0", 3},          {"7,4", 7.4},      {"1e-05", 1e-05},
        {"2.50", 2.5},     {" 7,4 ", 7.4},      {"?", MISSING},    {typed("3.25"), 3.25},
        {"-0,125", -0.125}, {"1.5E3", 1500},    {"0001", none},    {"-02.5", none},
        {"12345678901234567890", none},         {"1234567890123456", none},
        {"2.000", grouping ? none : 2.0},       {"abc", none},
    };
    Tsheet s = emptied();
    s.setcell(firstdatacol, colnamerow, "Mass");
    for (std::size_t k = 0; k < std::size(cells); ++k) {
        s.setcell(namecol, firstdatarow + static_cast<int>(k), "r" + std::to_string(k));
        s.setcell(firstdatacol, firstdatarow + static_cast<int>(k), cells[k].text);
    }
    Tempfile file("numbers.xls");
    file.write(writexlsbytes(s));

    const void *h = nullptr;
    ASSERT_EQ(freexl_open(file.path().c_str(), &h), FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    for (std::size_t k = 0; k < std::size(cells); ++k) {
        SCOPED_TRACE(cells[k].text);
        FreeXL_CellValue v;
        ASSERT_EQ(freexl_get_cell_value(h, static_cast<unsigned>(firstdatarow - typerow + k),
                                        static_cast<unsigned short>(firstdatacol - colorcol), &v),
                  FREEXL_OK);
        if (cells[k].value == MISSING) {
            EXPECT_EQ(v.type, FREEXL_CELL_NULL);
        } else if (std::isnan(cells[k].value)) {
            ASSERT_EQ(v.type, FREEXL_CELL_SST_TEXT);
            EXPECT_EQ(std::string(v.value.text_value), cells[k].text);
        } else {
            ASSERT_TRUE(v.type == FREEXL_CELL_DOUBLE || v.type == FREEXL_CELL_INT) << v.type;
            EXPECT_EQ(v.type == FREEXL_CELL_INT ? v.value.int_value : v.value.double_value, cells[k].value);
        }
    }
    freexl_close(h);

    // Our reader: the numbers come back as the program writes them, the
    // texts as they were, a missing cell empty.
    Tsheet back = emptied();
    std::string msg;
    ASSERT_EQ(readxlspath(file.path(), back, colorcol, typerow, msg), 0) << msg;
    for (std::size_t k = 0; k < std::size(cells); ++k) {
        const std::string is = back.cell(firstdatacol, firstdatarow + static_cast<int>(k));
        const double v = cells[k].value;
        EXPECT_EQ(is, v == MISSING ? "" : std::isnan(v) ? cells[k].text : floattostr(v)) << cells[k].text;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, XlsNumbers, ::testing::ValuesIn(testlocales), testlocalename);

// The export holds the data area: a sheet padded out to the emptied
// sheet's 102 rows and 30 columns (as one opened from a file is) is written
// to its last data row and column, the attribute rows and columns before;
// a sheet without data, its attribute rows and columns alone. The corner
// cell, which holds the native file's mark ":" in a sheet read from one, is
// left empty, so the workbook is known as the export's own and comes back
// whole.
// A row or column the user named but left without values is the sheet's:
// the workbook holds it, the import proposes reading it whole, and reading
// it so gives the names and types back.
TEST(XlsWrite, NamedRowsAndColumnsWithoutValuesComeBack) {
    for (const Tnamedsheet &n : namedsheets()) {
        SCOPED_TRACE(n.what);
        const std::string bytes = writexlsbytes(n.sheet);
        bool ownlayout = false;
        EXPECT_EQ(xlsbytesproblem(bytes, &ownlayout), "");
        EXPECT_TRUE(ownlayout);
        Tsheet back = emptied();
        std::string msg;
        ASSERT_EQ(readxlsbytes(bytes, back, colorcol, typerow, msg), 0) << msg;
        for (int c = 1; c <= n.lastcol; ++c)
            for (int r = 1; r <= n.lastrow; ++r)
                EXPECT_EQ(back.cell(c, r), n.sheet.cell(c, r)) << "cell (" << c << ", " << r << ")";
    }
}

TEST(XlsWrite, TheExportEndsWhereTheDataEnd) {
    struct Tcase {
        int lastcol, lastrow; // the last data cell, 0 for none
        unsigned rows, cols;  // the worksheet's dimensions
    };
    // Without data the named column "len" is still the sheet's.
    for (const Tcase &c : {Tcase{6, 5, 5, 6}, Tcase{4, 3, 3, 4}, Tcase{29, 101, 101, 29}, Tcase{0, 0, 2, 4}}) {
        SCOPED_TRACE(std::to_string(c.lastcol) + ", " + std::to_string(c.lastrow));
        Tsheet s = emptied();
        s.setcell(firstdatacol, colnamerow, "len");
        s.setcell(colorcol, typerow, ":");
        if (c.lastrow > 0) {
            s.setcell(firstdatacol, firstdatarow, "1.5");
            s.setcell(c.lastcol, c.lastrow, "x");
        }
        Tempfile file("area.xls");
        file.write(writexlsbytes(s));
        const void *h = nullptr;
        ASSERT_EQ(freexl_open(file.path().c_str(), &h), FREEXL_OK);
        ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
        unsigned int rows = 0;
        unsigned short cols = 0;
        ASSERT_EQ(freexl_worksheet_dimensions(h, &rows, &cols), FREEXL_OK);
        freexl_close(h);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(cols, c.cols);
        if (c.lastrow > 0) {
            bool ownlayout = false;
            EXPECT_EQ(xlspathproblem(file.path(), &ownlayout), "");
            EXPECT_TRUE(ownlayout);
            Tsheet back = emptied();
            std::string msg;
            ASSERT_EQ(readxlspath(file.path(), back, colorcol, typerow, msg), 0) << msg;
            EXPECT_EQ(back.cell(colorcol, typerow), "");
            s.setcell(colorcol, typerow, "");
            EXPECT_TRUE(samecells(back, s));
        }
    }
    // Only the data decide whether a sheet fits: a sheet of 70,000 rows
    // whose data end at row 100 is written.
    Tsheet tall = emptied();
    tall.setrowcount(70000);
    tall.setcell(firstdatacol, 100, "1");
    EXPECT_TRUE(fitsxls(tall));
    tall.setcell(firstdatacol, 69999, "1");
    EXPECT_FALSE(fitsxls(tall));
}

// Not run by CI: writes a random sheet's .xls and its cells (one line per
// grid row from the type row, TAB-separated, texts as UTF-8) into the folder
// named by ZORV_XLS_DUMP, for tests/sheet/check_xls_readers.sh to read with
// python3-xlrd and R readxl.
TEST(XlsWrite, DISABLED_DumpForOtherReaders) {
    const char *dir = std::getenv("ZORV_XLS_DUMP");
    ASSERT_NE(dir, nullptr);
    Separator dot('.');
    std::mt19937 rng(7);
    const Tsheet s = randomsheet(rng, 300, 40);
    std::ofstream(std::string(dir) + "/export.xls", std::ios::binary) << writexlsbytes(s);
    std::ofstream cells(std::string(dir) + "/export.tsv", std::ios::binary);
    for (int r = typerow; r < s.rowcount(); ++r) {
        for (int c = colorcol; c < s.colcount(); ++c)
            cells << (c > colorcol ? "\t" : "") << s.cell(c, r);
        cells << "\n";
    }
}

TEST(XlsWrite, TheLargestSheetIsWrittenAndOneRowOrColumnMoreDoesNotFit) {
    // 65536 grid rows from the type row on and 256 columns from the colour
    // column on, with the four corners filled.
    Tsheet big;
    big.setcolcount(xlsmaxcols + colorcol);
    big.setrowcount(xlsmaxrows + typerow);
    const int lastc = big.colcount() - 1, lastr = big.rowcount() - 1;
    big.setcell(1, 1, "top left");
    big.setcell(lastc, 1, "1");
    big.setcell(1, lastr, "2");
    big.setcell(lastc, lastr, "bottom right");
    ASSERT_TRUE(fitsxls(big));
    Tempfile file("big.xls");
    file.write(writexlsbytes(big));

    // Checked with libfreexl directly: a second sheet of 16 million cells
    // would only repeat what the round trip shows.
    const void *h = nullptr;
    ASSERT_EQ(freexl_open(file.path().c_str(), &h), FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short cols = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(h, &rows, &cols), FREEXL_OK);
    EXPECT_EQ(rows, 65536u);
    EXPECT_EQ(cols, 256u);
    FreeXL_CellValue v;
    ASSERT_EQ(freexl_get_cell_value(h, 65535, 255, &v), FREEXL_OK);
    EXPECT_EQ(std::string(v.value.text_value), "bottom right");
    ASSERT_EQ(freexl_get_cell_value(h, 0, 255, &v), FREEXL_OK);
    EXPECT_EQ(v.type == FREEXL_CELL_INT ? v.value.int_value : v.value.double_value, 1);
    ASSERT_EQ(freexl_get_cell_value(h, 65535, 0, &v), FREEXL_OK);
    EXPECT_EQ(v.type == FREEXL_CELL_INT ? v.value.int_value : v.value.double_value, 2);
    freexl_close(h);

    // One row or column more of data does not fit (the export reaches as
    // far as the data do).
    Tsheet tall = big;
    tall.setrowcount(big.rowcount() + 1);
    tall.setcell(firstdatacol, big.rowcount(), "x");
    EXPECT_FALSE(fitsxls(tall));
    Tsheet wide = big;
    wide.setcolcount(big.colcount() + 1);
    wide.setcell(big.colcount(), firstdatarow, "x");
    EXPECT_FALSE(fitsxls(wide));
}

TEST(XlsWrite, LongTextsSpanTheStringTableRecordsAndAreCutAtTheCellLimit) {
    Tsheet s = emptied();
    // Texts that cross the 8224-byte record limit at every offset parity.
    std::string greek;
    for (int k = 0; k < 5000; ++k)
        greek += "\xCE\xB1";
    s.setcell(4, 3, greek);
    s.setcell(5, 3, std::string(9000, 'b'));
    s.setcell(6, 3, std::string(40000, 'c'));
    // A cut falls before a surrogate pair, not inside it.
    std::string clef = std::string(xlsmaxtext - 1, 'e') + "\xF0\x9D\x84\x9E";
    s.setcell(7, 3, clef);
    for (int r = 4; r < 100; ++r)
        s.setcell(4, r, std::string(static_cast<std::size_t>(r * 37), 'd'));
    Tempfile file("long.xls");
    file.write(writexlsbytes(s));
    Tsheet back = emptied();
    std::string msg;
    ASSERT_EQ(readxlspath(file.path(), back, colorcol, typerow, msg), 0) << msg;
    EXPECT_EQ(back.cell(4, 3), greek);
    EXPECT_EQ(back.cell(5, 3), std::string(xlsmaxtext, 'b'));
    EXPECT_EQ(back.cell(6, 3), std::string(xlsmaxtext, 'c'));
    EXPECT_EQ(back.cell(7, 3), std::string(xlsmaxtext - 1, 'e'));
    for (int r = 4; r < 100; ++r)
        ASSERT_EQ(back.cell(4, r), std::string(static_cast<std::size_t>(r * 37), 'd'));
}

// A text cut to the longest the file holds is no longer the sheet's: the
// export counts the cuts and names the first for the message.
TEST(XlsWrite, CutTextsAreCountedAndNamed) {
    Tsheet s = emptied();
    s.setcell(namecol, 4, "core 7");
    s.setcell(5, colnamerow, "note");
    s.setcell(5, 4, std::string(xlsmaxtext + 1, 'n'));
    s.setcell(6, 9, std::string(3 * xlsmaxtext, 'm'));
    s.setcell(6, 3, std::string(xlsmaxtext, 'k')); // the longest that is kept
    Txlscut cut;
    (void)writexlsbytes(s, &cut);
    EXPECT_EQ(cut.count, 2u);
    EXPECT_EQ(cut.col, 5);
    EXPECT_EQ(cut.row, 4);
    EXPECT_EQ(xlscutmessage(s, cut),
              "2 texts longer than 8192 characters were cut to 8192 in the .xls file (the first: row core 7, column "
              "note)");
    s.setcell(6, 9, "short");
    (void)writexlsbytes(s, &cut);
    EXPECT_EQ(cut.count, 1u);
    EXPECT_EQ(xlscutmessage(s, cut),
              "1 text longer than 8192 characters was cut to 8192 in the .xls file (row core 7, column note)");
    s.setcell(5, 4, "");
    (void)writexlsbytes(s, &cut);
    EXPECT_EQ(cut.count, 0u);
}

// ---- malformed files and fuzz seeds ----

std::vector<std::filesystem::path> xlsfiles(const std::filesystem::path &dir) {
    std::vector<std::filesystem::path> files;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".xls")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(XlsRead, MalformedFilesAreRefusedWithAReasonAndTheSheetUnchanged) {
    const auto files = xlsfiles(source / "tests/sheet/data/malformed");
    ASSERT_GE(files.size(), 9u);
    for (const auto &f : files) {
        SCOPED_TRACE(f.filename().string());
        const Tsheet before = emptied();
        Tsheet sheet = before;
        std::string msg;
        if (readxlspath(f.string(), sheet, namecol, colnamerow, msg) != 0) {
            EXPECT_FALSE(msg.empty());
            EXPECT_TRUE(samecells(sheet, before));
        } else {
            // Damage the library reads past must still give a sheet the
            // normalisation accepts.
            EXPECT_TRUE(f.filename().string().rfind("garbled", 0) == 0);
            fixgrid(sheet);
        }
    }
    // No bytes at all (a file that could not be read gives none) are
    // refused the same way.
    Tsheet sheet = emptied();
    std::string msg;
    EXPECT_EQ(readxlsbytes(std::string_view(), sheet, 3, 2, msg), 1);
    EXPECT_FALSE(msg.empty());
    EXPECT_TRUE(samecells(sheet, emptied()));
}

TEST(XlsRead, FuzzSeedCorpusReplays) {
    const auto files = xlsfiles(source / "fuzz/corpus/fuzz_readxlsfile");
    ASSERT_GE(files.size(), 3u);
    for (const auto &f : files) {
        SCOPED_TRACE(f.string());
        Tsheet sheet = emptied();
        std::string msg;
        if (readxlspath(f.string(), sheet, colorcol, typerow, msg) != 0) {
            EXPECT_FALSE(msg.empty());
        }
    }
}

// ---- RTF ----

TEST(Rtf, TableHoldsNamesAndDataInOrderWithoutAttributeCells) {
    Tsheet s = emptied();
    s.setcell(4, colnamerow, "Length");
    s.setcell(5, colnamerow, "Temp \xC2\xB0" "C");
    s.setcell(namecol, 3, "\xCE\xB1-site");
    s.setcell(4, 3, "1.5");
    s.setcell(5, 3, "{x}\\y");
    s.setcell(4, 4, "\xF0\x9D\x84\x9E");
    s.setcell(colorcol, 3, "Red");
    s.setcell(5, typerow, "Group");
    const std::string rtf = sheettortf(s);
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(rtf.back(), '\n');
    // Rows 2 (names) to the last filled one, 4; columns 3 (names) to 5.
    std::size_t rows = 0;
    for (std::size_t p = rtf.find("\\row"); p != std::string::npos; p = rtf.find("\\row", p + 1))
        rows += rtf.compare(p, 5, "\\rowd") != 0;
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(rtf.find("\\cellx5760"), std::string::npos);
    // U+00B0 is 176, U+03B1 945; U+1D11E is the surrogate pair D834 DD1E,
    // written as signed 16-bit numbers.
    const std::vector<std::string> inorder = {"Length\\cell", "Temp \\u176?C\\cell", "\\u945?-site\\cell",
                                              "1.5\\cell",   "\\{x\\}\\\\y\\cell",  "\\u-10188?\\u-8930?\\cell"};
    std::size_t at = 0;
    for (const std::string &t : inorder) {
        const std::size_t p = rtf.find(t, at);
        ASSERT_NE(p, std::string::npos) << t;
        at = p + t.size();
    }
    EXPECT_EQ(rtf.find("Red"), std::string::npos);
    EXPECT_EQ(rtf.find("Group"), std::string::npos);
    EXPECT_EQ(rtf.find("Black"), std::string::npos);
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
}

} // namespace
