// Delimited text into the sheet (the text import) and the sheet as plain text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"

#include "sheet/extraction.h"
#include "sheet/sheetcommands.h"
#include "sheet/sheetdisplay.h"
#include "sheet/textfile.h"
#include "namedsheets.h"
#include "support/testlocale.h"

namespace {

using Tfields = std::vector<std::string>;

struct Tsplitcase {
    const char *line;
    Tseparator sep;
    Tfields expected;
};

const Tsplitcase splitcases[] = {
    {"a,,b", Tseparator::comma, {"a", "", "b"}},
    {"a,b,", Tseparator::comma, {"a", "b"}},
    {"a,b,,", Tseparator::comma, {"a", "b", ""}},
    {",a", Tseparator::comma, {"", "a"}},
    {",", Tseparator::comma, {""}},
    {"a, b", Tseparator::comma, {"a", " b"}},
    {"a\t,b c", Tseparator::comma, {"a\t", "b c"}},
    // Quoted fields as CSV files write them: the quotes removed, a doubled
    // quote one, separators inside kept. Lines of R 4.2's write.csv and
    // write.csv2 of data.frame(year, x, ffreq = factor, note):
    {"\"x,y\",z", Tseparator::comma, {"x,y", "z"}},
    {"\"\",\"year\",\"x\",\"ffreq\",\"note\"", Tseparator::comma, {"", "year", "x", "ffreq", "note"}},
    {"\"2\",1991,181025,\"2\",\"a, \"\"b\"\"\"", Tseparator::comma, {"2", "1991", "181025", "2", "a, \"b\""}},
    {"\"2\";1991;181025;\"2\";\"a, \"\"b\"\"\"", Tseparator::semicolon, {"2", "1991", "181025", "2", "a, \"b\""}},
    {"\"a\tb\"\tc", Tseparator::tab, {"a\tb", "c"}},
    {"\"a\"b,c", Tseparator::comma, {"ab", "c"}},
    // A quote without its closing one, or inside a field, is a character.
    {"\"a,b", Tseparator::comma, {"\"a", "b"}},
    {"5\",6\"", Tseparator::comma, {"5\"", "6\""}},
    {"a\t\tb", Tseparator::tab, {"a", "", "b"}},
    {"\ta", Tseparator::tab, {"", "a"}},
    {"a b\t c", Tseparator::tab, {"a b", " c"}},
    {"a\t", Tseparator::tab, {"a"}},
    {"a\t\t", Tseparator::tab, {"a", ""}},
    {"a,b", Tseparator::tab, {"a,b"}},
    {"a;;1,5", Tseparator::semicolon, {"a", "", "1,5"}},
    {"a;b;", Tseparator::semicolon, {"a", "b"}},
    {";a\t b", Tseparator::semicolon, {"", "a\t b"}},
    {"a,b", Tseparator::semicolon, {"a,b"}},
    {"", Tseparator::semicolon, {}},
    {"  a   b\t\t c  ", Tseparator::whitespace, {"a", "b", "c"}},
    {"\"two words\"", Tseparator::whitespace, {"two words"}},
    {"a \"b c\"  d", Tseparator::whitespace, {"a", "b c", "d"}},
    {"   ", Tseparator::whitespace, {}},
    {"", Tseparator::tab, {}},
    {"", Tseparator::comma, {}},
    {"", Tseparator::whitespace, {}},
};

class SplitLineTest : public ::testing::TestWithParam<Tsplitcase> {};

TEST_P(SplitLineTest, FieldsAsTheSeparatorDefinesThem) {
    const Tsplitcase &c = GetParam();
    EXPECT_EQ(splitimportline(c.line, c.sep), c.expected);
}

// The size check counts fields without splitting: behind 40 fields of "x" the
// case's line adds exactly its own fields, and the count is the size of the
// sheet the import then makes.
TEST_P(SplitLineTest, TheCellCountIsTheSheetTheImportMakes) {
    const Tsplitcase &c = GetParam();
    const char sep = c.sep == Tseparator::comma       ? ','
                     : c.sep == Tseparator::semicolon ? ';'
                     : c.sep == Tseparator::tab       ? '\t'
                                                      : ' ';
    std::string line;
    for (int i = 0; i < 40; ++i)
        line += std::string("x") + sep;
    line += c.line;
    const long long cells = importcellcount({line}, firstdatacol, firstdatarow, c.sep);
    EXPECT_EQ(cells, 4 * (firstdatacol + 40 + static_cast<long long>(c.expected.size())));
    Tsheet sheet;
    initializesheet(sheet);
    importtextlines(sheet, {line}, firstdatacol, firstdatarow, c.sep);
    EXPECT_EQ(cells, static_cast<long long>(sheet.rowcount()) * sheet.colcount());
}

INSTANTIATE_TEST_SUITE_P(Separators, SplitLineTest, ::testing::ValuesIn(splitcases));

// The separator a file shows, by its name and its first 20 non-empty lines.
TEST(ShownSeparatorTest, CommaForCsvSemicolonWhereEveryLineHasTheSameNumber) {
    struct Tcase {
        const char *name;
        Tfields lines;
        std::optional<Tseparator> shown;
    };
    Tfields twentyfirst(20, "a;b");
    twentyfirst.push_back("a;b;c"); // past the lines looked at
    Tfields twentieth(19, "a;b");
    twentieth.push_back("a;b;c");
    const Tcase cases[] = {
        {"/d/x.csv", {"a,b", "1,2"}, Tseparator::comma},
        {"X.CSV", {"a,b"}, Tseparator::comma},
        {"x.Csv", {}, Tseparator::comma},
        {"x.csv", {"a;b", "1,5;2", "", "3;4"}, Tseparator::semicolon},
        {"x.txt", {"a;b;c", "1;2;3"}, Tseparator::semicolon},
        {"x.txt", {"a;b", "1;2;3"}, std::nullopt},
        {"x.csv", {"a;b", "1;2;3"}, Tseparator::comma},
        {"x.txt", {"a;b", "1\t2;3"}, std::nullopt},
        {"x.txt", {"a,b", "1,2"}, std::nullopt},
        {"x.txt", {"", ""}, std::nullopt},
        {"csv", {"a,b"}, std::nullopt},
        {"x.csv.txt", {"a,b"}, std::nullopt},
        {"x.txt", twentyfirst, Tseparator::semicolon},
        {"x.txt", twentieth, std::nullopt},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.lines.empty() ? "" : c.lines[0]));
        EXPECT_EQ(shownseparator(c.name, c.lines), c.shown);
    }
}

// A 552,000 x 10 table, refused as 16,556,820 cells by the old limit of
// 10,000,000, is well within what a sheet may have.
TEST(TextImportSize, ATallTableFitsAndALimitIsStillThere) {
    const Tfields tall(552000, "s\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10");
    EXPECT_EQ(importcellcount(tall, namecol, colnamerow, Tseparator::tab), 552002LL * 30);
    EXPECT_LE(importcellcount(tall, namecol, colnamerow, Tseparator::tab), maxsheetcells);
    // 450,000 lines with one of 300 fields: 450,002 rows of 303 columns.
    Tfields wide(450000);
    wide[0] = std::string(299, '\t') + "x";
    EXPECT_EQ(importcellcount(wide, namecol, colnamerow, Tseparator::tab), 450002LL * 303);
    EXPECT_GT(importcellcount(wide, namecol, colnamerow, Tseparator::tab), maxsheetcells);
}

// A quoted field whose closing quote lies on a later line runs on across
// the line breaks, as CSV files write a text holding them; its record is the
// lines joined by "\n". Lines without such a field are their own records.
TEST(TextRecordsTest, AQuotedFieldRunsOnAcrossLineBreaks) {
    struct Tcase {
        const char *what;
        Tfields lines;
        Tseparator sep;
        std::optional<Tfields> records; // nothing: every line its own record
    };
    const Tcase cases[] = {
        {"no quotes", {"a,b", "c,d"}, Tseparator::comma, std::nullopt},
        {"closed on its line", {"\"a\",\"b,c\"", "d"}, Tseparator::comma, std::nullopt},
        {"two lines", {"\"1\",2,\"wet moss", "by the pool\"", "\"3\",4,\"\""}, Tseparator::comma,
         Tfields{"\"1\",2,\"wet moss\nby the pool\"", "\"3\",4,\"\""}},
        {"three lines, a field after", {"x,\"two", "line", "breaks\",5", "y,6"}, Tseparator::comma,
         Tfields{"x,\"two\nline\nbreaks\",5", "y,6"}},
        {"an empty line inside", {"\"a", "", "b\";c"}, Tseparator::semicolon, Tfields{"\"a\n\nb\";c"}},
        {"a doubled quote at the end runs on", {"\"say \"\"", "hi\"\"\"", "z"}, Tseparator::comma,
         Tfields{"\"say \"\"\nhi\"\"\"", "z"}},
        {"a closing quote at the end", {"\"a\"\"\"", "b"}, Tseparator::comma, std::nullopt},
        {"tab", {"n\t\"a\tb", "c\"\t1"}, Tseparator::tab, Tfields{"n\t\"a\tb\nc\"\t1"}},
        {"whitespace", {"n \"a b", "c\" 1"}, Tseparator::whitespace, Tfields{"n \"a b\nc\" 1"}},
        // A quote inside a field is a character, and so opens nothing.
        {"a quote inside a field", {"5\",6", "7\""}, Tseparator::comma, std::nullopt},
        {"inside under tab", {"a,\"b", "c\""}, Tseparator::tab, std::nullopt},
        // A quote that never closes is a character: the lines stay as they are.
        {"never closed", {"\"a,b", "c,d", "e"}, Tseparator::comma, std::nullopt},
        {"closed lines before one never closed", {"\"a", "b\"", "\"c", "d"}, Tseparator::comma,
         Tfields{"\"a\nb\"", "\"c", "d"}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(joinedrecords(c.lines, c.sep), c.records);
    }
}

// R's own write.csv of six mite samples whose note column holds texts with
// one and two line breaks (tests/sheet/gen_csv_fixtures.R): every record is
// one row, the notes keep their breaks, and every other field stays in its
// column. The semicolon form (write.csv2) is proposed as such, although a
// note holds a semicolon and the lines of a note none.
TEST(TextRecordsTest, RsWriteCsvWithLineBreaksInATextComesBackAsWritten) {
    const auto slurp = [](const char *name) {
        std::ifstream in(std::filesystem::path(ZORV_SOURCE_DIR) / "tests/sheet/data/csv" / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return splittextlines(decodefiletext(s.str()));
    };
    struct Tcase {
        const char *file;
        Tseparator sep;
        const char *watrcont;
    };
    for (const Tcase &c : {Tcase{"mite_notes.csv", Tseparator::comma, "434.81"},
                           Tcase{"mite_notes_csv2.csv", Tseparator::semicolon, "434,81"}}) {
        SCOPED_TRACE(c.file);
        const Tfields lines = slurp(c.file);
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(shownseparator(c.file, lines), c.sep);
        Tsheet sheet;
        initializesheet(sheet);
        importtextlines(sheet, lines, namecol, colnamerow, c.sep);
        EXPECT_EQ(importcellcount(lines, namecol, colnamerow, c.sep),
                  static_cast<long long>(sheet.rowcount()) * sheet.colcount());
        EXPECT_EQ(sheet.rowcount(), firstdatarow + 6);
        const Tfields header{"SubsDens", "WatrCont", "Substrate", "Topo", "Brachy", "note"};
        for (std::size_t k = 0; k < header.size(); ++k)
            EXPECT_EQ(sheet.cell(firstdatacol + static_cast<int>(k), colnamerow), header[k]);
        const char *notes[] = {"", "wet moss\nby the pool", "", "core 4, \"dry\"; cut", "two\nline\nbreaks", "plain"};
        const char *brachy[] = {"17", "2", "4", "23", "5", "19"};
        for (int r = 0; r < 6; ++r) {
            SCOPED_TRACE(r + 1);
            EXPECT_EQ(sheet.cell(namecol, firstdatarow + r), std::to_string(r + 1));
            EXPECT_EQ(sheet.cell(firstdatacol + 3, firstdatarow + r), "Hummock");
            EXPECT_EQ(sheet.cell(firstdatacol + 4, firstdatarow + r), brachy[r]);
            EXPECT_EQ(sheet.cell(firstdatacol + 5, firstdatarow + r), notes[r]);
        }
        EXPECT_EQ(sheet.cell(firstdatacol + 1, firstdatarow + 1), c.watrcont);
        EXPECT_EQ(sheet.cell(firstdatacol + 2, firstdatarow + 2), "Interface");
        EXPECT_EQ(sheet.cell(firstdatacol + 6, firstdatarow + 1), "") << "nothing spills past the note";
    }
}

// The malformed texts (tests/sheet/data/make_text_corpora.py: broken
// encodings among them) and the seeds of the import's fuzz target, under
// every separator: the size counted
// before the import is the sheet it makes, and a quote that never closes
// costs no more than a pass (the first line's quote of unclosed_first.csv
// leaves every line a row of its own).
TEST(TextImportCorpus, MalformedTextsAndFuzzSeedsImportSafely) {
    const std::filesystem::path source(ZORV_SOURCE_DIR);
    std::size_t files = 0;
    for (const char *dir : {"tests/sheet/data/malformed/text", "fuzz/corpus/fuzz_importtext"}) {
        std::vector<std::filesystem::path> paths;
        for (const auto &e : std::filesystem::directory_iterator(source / dir))
            paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
        for (const std::filesystem::path &p : paths) {
            SCOPED_TRACE(p.filename().string());
            ++files;
            std::ifstream in(p, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            // Read as the import window reads it, and in every encoding it
            // offers: each reading ends, what did not fit counted.
            for (const Tencoding e : textencodings()) {
                Ttextreading other;
                other.encoding = e;
                (void)decodetext(bytes.str(), other);
                ASSERT_LE(other.strays + other.unreadable, bytes.str().size()) << encodingname(e);
            }
            Ttextreading reading = detecttextencoding(bytes.str(), Tencoding::windows1252);
            const Tfields lines = splittextlines(decodetext(bytes.str(), reading));
            (void)shownseparator(p.filename().string(), lines);
            (void)textownlayout(lines);
            // Under de_DE the cells that read two ways are read with the
            // file's own decimal mark, as the window finds it.
            for (const Tseparator sep :
                 {Tseparator::tab, Tseparator::whitespace, Tseparator::comma, Tseparator::semicolon}) {
                const long long cells = importcellcount(lines, namecol, colnamerow, sep);
                if (cells > 4000000)
                    continue;
                for (const char *name : testlocales) {
                    Testlocale locale(name);
                    const Tmarkevidence evidence = importmarkevidence(lines, namecol, colnamerow, sep);
                    (void)markreadingnote(evidence, "the file's");
                    Tsheet sheet;
                    initializesheet(sheet);
                    importtextlines(sheet, lines, namecol, colnamerow, sep, nullptr, evidence.mark());
                    ASSERT_EQ(cells, static_cast<long long>(sheet.rowcount()) * sheet.colcount());
                    if (p.filename() == "unclosed_first.csv") {
                        EXPECT_EQ(sheet.rowcount(), static_cast<int>(lines.size()) + colnamerow);
                    }
                }
            }
        }
    }
    EXPECT_GE(files, 25u);
}

// The text export's file is UTF-8 with a byte-order mark, for a sheet of
// ASCII as for one of "°" and "µ" (which fit Windows-1252) or Cyrillic, and
// the import reads it back as the program's own layout.
TEST(TextExportFile, IsUtf8WithItsMarkWhateverTheSheetHolds) {
    for (const char *name : {"Length", "T \xC2\xB0" "C \xC2\xB5m", "\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0"}) {
        SCOPED_TRACE(name);
        Tsheet sheet;
        initializesheet(sheet);
        sheet.setcell(4, colnamerow, name);
        sheet.setcell(4, 3, "1");
        const std::string bytes = textexportfile(sheet);
        EXPECT_EQ(bytes, "\xEF\xBB\xBF" + sheettotext(sheet));
        Ttextreading reading = detecttextencoding(bytes, Tencoding::windows1251);
        EXPECT_EQ(reading.encoding, Tencoding::utf8);
        const Tfields lines = splittextlines(decodetext(bytes, reading));
        EXPECT_TRUE(reading.bom);
        EXPECT_TRUE(textownlayout(lines));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], std::string("\t\t\t") + name);
    }
}

TEST(TextLinesTest, EveryLineBreakConventionAndNoPhantomLastLine) {
    EXPECT_EQ(splittextlines("a\r\nb\nc\rd"), (Tfields{"a", "b", "c", "d"}));
    EXPECT_EQ(splittextlines("a\r\n"), (Tfields{"a"}));
    EXPECT_EQ(splittextlines("a\n\nb\n"), (Tfields{"a", "", "b"}));
    EXPECT_EQ(splittextlines(""), Tfields{});
    // One break per line, as it was written.
    using B = Tlinebreak;
    EXPECT_EQ(textlinebreaks("a\r\nb\nc\rd"), (std::vector<B>{B::crlf, B::lf, B::cr, B::none}));
    EXPECT_EQ(textlinebreaks("a\r\n"), (std::vector<B>{B::crlf}));
    EXPECT_EQ(textlinebreaks("a\n\r\r\nb\r"), (std::vector<B>{B::lf, B::cr, B::crlf, B::cr}));
    EXPECT_EQ(textlinebreaks(""), std::vector<B>{});
}

class ImportTest : public ::testing::Test {
  protected:
    void SetUp() override { initializesheet(sheet); }
    void import(const Tfields &lines, int firstcol, int firstrow, Tseparator sep = Tseparator::tab) {
        importtextlines(sheet, lines, firstcol, firstrow, sep);
    }
    Tsheet sheet;
};

TEST_F(ImportTest, DefaultsReadNamesFromTheFirstLineAndTheFirstField) {
    Tfields lines{"Sample\tLength\tWidth"};
    for (int i = 1; i <= 10; ++i)
        lines.push_back("S" + std::to_string(i) + "\t" + std::to_string(i) + ".5\t" + std::to_string(2 * i));
    import(lines, namecol, colnamerow);
    EXPECT_EQ(sheet.rowcount(), 13);
    EXPECT_EQ(sheet.cell(namecol, colnamerow), "Sample");
    EXPECT_EQ(sheet.cell(4, colnamerow), "Length");
    EXPECT_EQ(sheet.cell(5, colnamerow), "Width");
    // Columns no field reaches are headed as in the empty sheet, as any
    // other sheet's empty columns are: column 6 is "C", the last one "Z".
    EXPECT_EQ(sheet.cell(6, colnamerow), "C");
    EXPECT_EQ(sheet.cell(6, typerow), "-");
    EXPECT_EQ(sheet.cell(29, colnamerow), "Z");
    EXPECT_EQ(displaytext(sheet, 6, 0, -1), "C");
    EXPECT_EQ(sheet.cell(namecol, 3), "S1");
    EXPECT_EQ(sheet.cell(4, 3), "1.5");
    EXPECT_EQ(sheet.cell(namecol, 12), "S10");
    EXPECT_EQ(sheet.cell(5, 12), "20");
    EXPECT_EQ(sheet.cell(colorcol, 12), "Black");
    EXPECT_EQ(sheet.cell(symbolcol, 12), "Dot");
    EXPECT_EQ(sheet.cell(4, typerow), "-");
    EXPECT_EQ(sheet.cell(0, 0), "");
}

TEST_F(ImportTest, OnlyDataCellsNumbersRowsAndColumnsAndGrowsTheSheet) {
    std::string wide;
    for (int f = 1; f <= 30; ++f)
        wide += std::to_string(f) + (f < 30 ? "\t" : "");
    import({"1\t2", "3\t4", wide}, firstdatacol, firstdatarow);
    EXPECT_EQ(sheet.rowcount(), 6);
    EXPECT_EQ(sheet.cell(4, 3), "1");
    EXPECT_EQ(sheet.cell(5, 4), "4");
    EXPECT_EQ(sheet.cell(namecol, 3), "1");
    EXPECT_EQ(sheet.cell(namecol, 5), "3");
    EXPECT_EQ(sheet.cell(4, colnamerow), "1");
    ASSERT_EQ(sheet.colcount(), 34) << "30 fields from column 4 end in column 33";
    EXPECT_EQ(sheet.cell(33, 5), "30");
    EXPECT_EQ(sheet.cell(33, colnamerow), "30") << "added columns go on with the numbering";
    EXPECT_EQ(sheet.cell(33, typerow), "-");
    EXPECT_EQ(sheet.cell(30, colnamerow), "27");
}

TEST_F(ImportTest, AttributeColumnsAndTypeRowAreNormalised) {
    import({"\t\t\tGroup\tgroup\tOrdinal",
            "\t\t\tSpecies\tSize\tRank",
            "Red\tStar\tS1\ta\t1\t2",
            "Mauvish\tSparkle\t\tb\t3\t4"},
           colorcol, typerow);
    EXPECT_EQ(sheet.rowcount(), 5);
    EXPECT_EQ(sheet.cell(4, typerow), "Group");
    EXPECT_EQ(sheet.cell(5, typerow), "-") << "type names are case-sensitive";
    EXPECT_EQ(sheet.cell(6, typerow), "Ordinal");
    EXPECT_EQ(sheet.cell(5, colnamerow), "Size");
    EXPECT_EQ(sheet.cell(colorcol, 3), "Red");
    EXPECT_EQ(sheet.cell(symbolcol, 3), "Star");
    EXPECT_EQ(sheet.cell(namecol, 3), "S1");
    EXPECT_EQ(sheet.cell(colorcol, 4), "Black") << "an unknown colour";
    EXPECT_EQ(sheet.cell(symbolcol, 4), "Dot") << "an unknown symbol";
    EXPECT_EQ(sheet.cell(namecol, 4), "2") << "an empty name becomes the row number";
    EXPECT_EQ(sheet.cell(6, 4), "4");
}

TEST_F(ImportTest, EveryRowAndColumnChoicePutsTheFirstFieldInItsCell) {
    for (int c0 : {colorcol, symbolcol, namecol, firstdatacol})
        for (int r0 : {typerow, colnamerow, firstdatarow}) {
            SCOPED_TRACE("column " + std::to_string(c0) + ", row " + std::to_string(r0));
            initializesheet(sheet);
            import({"x", "", "z"}, c0, r0);
            EXPECT_EQ(sheet.rowcount(), std::max(3 + r0, 4));
            // Colour and symbol cells of data rows and type cells of data
            // columns only take names they know.
            std::string expected = "x";
            if (r0 >= firstdatarow && c0 == colorcol)
                expected = "Black";
            else if (r0 >= firstdatarow && c0 == symbolcol)
                expected = "Dot";
            else if (r0 == typerow && c0 >= firstdatacol)
                expected = "-";
            EXPECT_EQ(sheet.cell(c0, r0), expected);
            if (c0 >= namecol) {
                EXPECT_EQ(sheet.cell(c0, r0 + 2), "z");
            }
            if (c0 >= firstdatacol && r0 + 1 >= firstdatarow) {
                EXPECT_EQ(sheet.cell(c0, r0 + 1), "") << "an empty line leaves its row empty";
            }
        }
}

TEST_F(ImportTest, FewerLinesShrinkTheSheetMoreGrowItAndAnEmptyFileKeepsOneRow) {
    import({"h", "1", "2"}, namecol, colnamerow);
    EXPECT_EQ(sheet.rowcount(), 5);
    initializesheet(sheet);
    import(Tfields(150, "v\t1"), namecol, colnamerow);
    EXPECT_EQ(sheet.rowcount(), 152);
    EXPECT_EQ(sheet.cell(colorcol, 151), "Black");
    EXPECT_EQ(sheet.cell(namecol, 151), "v");
    initializesheet(sheet);
    import({}, namecol, colnamerow);
    EXPECT_EQ(sheet.rowcount(), 4) << "the attribute rows and one data row remain";
    EXPECT_EQ(sheet.cell(namecol, 3), "1");
}

TEST_F(ImportTest, TrailingBlanksGoInnerBlanksStayQuotesComeOff) {
    import({"a  \t\"b c\" \t x", "a, b ,c\t"}, firstdatacol, firstdatarow);
    EXPECT_EQ(sheet.cell(4, 3), "a");
    EXPECT_EQ(sheet.cell(5, 3), "b c");
    EXPECT_EQ(sheet.cell(6, 3), " x");
    EXPECT_EQ(sheet.cell(4, 4), "a, b ,c");
    initializesheet(sheet);
    import({"a, b ,c\t"}, firstdatacol, firstdatarow, Tseparator::comma);
    EXPECT_EQ(sheet.cell(4, 3), "a");
    EXPECT_EQ(sheet.cell(5, 3), " b");
    EXPECT_EQ(sheet.cell(6, 3), "c");
}

TEST(SheetTextTest, OneTabSeparatedLinePerRowFromTheAttributeCells) {
    Tsheet sheet;
    initializesheet(sheet);
    sheet.setcell(4, 3, "1.5");
    sheet.setcell(5, 3, "x y");
    sheet.setcolcount(6);
    sheet.setrowcount(4);
    EXPECT_EQ(sheettotext(sheet), "\t\t\t-\t-\r\n"
                                  "\t\t\tA\tB\r\n"
                                  "Black\tDot\t1\t1.5\tx y\r\n");
}

TEST(SheetTextTest, ImportingTheExportGivesTheSheetBack) {
    Tsheet sheet;
    initializesheet(sheet);
    sheet.setcell(4, typerow, "Group");
    sheet.setcell(5, colnamerow, "Länge µm");
    sheet.setcell(colorcol, 4, "Red");
    sheet.setcell(symbolcol, 4, "Star");
    sheet.setcell(namecol, 4, "Tree 2");
    sheet.setcell(4, 3, "a");
    sheet.setcell(29, 101, "-3.25E-7");
    sheet.setcell(7, 50, "\"quoted\"");
    sheet.setcell(8, 50, "a \"b\"\tc");

    Tsheet back;
    initializesheet(back);
    importtextlines(back, splittextlines(sheettotext(sheet)), colorcol, typerow, Tseparator::tab);
    ASSERT_EQ(back.rowcount(), sheet.rowcount());
    ASSERT_EQ(back.colcount(), sheet.colcount());
    for (int r = 1; r < sheet.rowcount(); ++r)
        for (int c = 1; c < sheet.colcount(); ++c)
            ASSERT_EQ(back.cell(c, r), sheet.cell(c, r)) << "cell (" << c << ", " << r << ")";
}

// Every number of the text export is in one form, a point as its decimal
// mark, whatever mark it was typed with and whatever the locale, and a
// missing one is an empty field: a column holding "1.5" typed from a file
// and "2,5" typed by a German user is read by R as numbers. Checked once
// with R 4.2.2 on the export of this sheet under de_DE:
//   sapply(read.delim("mixed.txt", skip = 1)[-(1:3)], is.numeric)
// gives TRUE for Mass and FALSE for Site; data.table's
// fread("mixed.txt", skip = 1, header = TRUE) reads Mass as numbers too
// once the 20-digit code, which it keeps as text, is left out. A
// number laid out as a thousands-grouped one ("2,125" typed under de_DE)
// gets a fourth decimal, so that our own import under de_DE does not take
// "2.125" for 2125 or refuse it; codes ("0001", a 20-digit ID) and the
// cells of String and Group columns stay as they are. Imported again,
// under either locale, the file gives the same numbers.
class SheetTextNumbers : public ::testing::TestWithParam<const char *> {};

TEST_P(SheetTextNumbers, AreWrittenInOneFormAndReadBackAsTheSameNumbers) {
    Testlocale locale(GetParam());
    const char comma = decimalseparator();
    const auto typed = [comma](std::string t) {
        std::replace(t.begin(), t.end(), '.', comma);
        return t;
    };
    const struct {
        std::string mass, site; // a "-" column and a String column
        const char *written;    // the Mass field in the file
    } rows[] = {
        {"1.5", "2,5", "1.5"},
        {"2,5", "a", "2.5"},
        {typed("2.125"), "1.5", "2.1250"},
        {"1e-05", "b", "1e-05"},
        {" 7,4 ", "c", "7.4"},
        {"?", "d", ""},
        {"", "e", ""},
        {"-12,25", "f", "-12.25"},
        {"0001", "g", "0001"},
        {"2.50", "h", "2.50"},
        {"12345678901234567890", "i", "12345678901234567890"},
    };
    Tsheet sheet;
    initializesheet(sheet);
    sheet.setcell(firstdatacol, colnamerow, "Mass");
    sheet.setcell(firstdatacol + 1, typerow, "String");
    sheet.setcell(firstdatacol + 1, colnamerow, "Site");
    int r = firstdatarow;
    for (const auto &row : rows) {
        sheet.setcell(firstdatacol, r, row.mass);
        sheet.setcell(firstdatacol + 1, r++, row.site);
    }
    const std::vector<std::string> lines = splittextlines(sheettotext(sheet));
    ASSERT_EQ(lines.size(), 2 + std::size(rows));
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const Tfields fields = splitimportline(lines[2 + k], Tseparator::tab);
        ASSERT_GE(fields.size(), 4u);
        EXPECT_EQ(fields[3], rows[k].written) << rows[k].mass;
        EXPECT_EQ(fields.size() > 4 ? fields[4] : "", rows[k].site);
    }

    sheet.selectcolumns({firstdatacol});
    TcolumnsP want;
    ASSERT_TRUE(getcolumns(sheet, want, false));
    for (const char *other : testlocales) {
        SCOPED_TRACE(other);
        Testlocale reader(other);
        Tsheet back;
        initializesheet(back);
        importtextlines(back, lines, colorcol, typerow, Tseparator::tab);
        back.selectcolumns({firstdatacol});
        TcolumnsP got;
        ASSERT_TRUE(getcolumns(back, got, false));
        ASSERT_EQ(got->columnlist[0]->nall, want->columnlist[0]->nall);
        for (int k = 1; k <= want->columnlist[0]->nall; ++k)
            EXPECT_EQ(got->columnlist[0]->vec[k], want->columnlist[0]->vec[k]) << "row " << k;
        for (int k = 0; k < static_cast<int>(std::size(rows)); ++k)
            EXPECT_EQ(back.cell(firstdatacol + 1, firstdatarow + k), rows[k].site);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, SheetTextNumbers, ::testing::ValuesIn(testlocales), testlocalename);

// A file's "2.000" (a German thousands-grouped 2000) is laid into the sheet
// as it stands; under de_DE the analyses then refuse it, naming both of its
// readings, rather than take it as 2, and in the C locale it is 2.
TEST_P(SheetTextNumbers, AnImportedNumberThatReadsTwoWaysIsNotTakenAsOneOfThem) {
    Testlocale locale(GetParam());
    Tsheet sheet;
    initializesheet(sheet);
    importtextlines(sheet, {"Sample\tMass", "s1\t1,5", "s2\t2.000"}, namecol, colnamerow, Tseparator::tab);
    EXPECT_EQ(sheet.cell(firstdatacol, firstdatarow + 1), "2.000");
    sheet.selectcolumns({firstdatacol});
    Tdialogrecorder rec;
    TmyarrayP a;
    if (std::string(GetParam()) == "C") {
        ASSERT_TRUE(getarray(sheet, a, false));
        EXPECT_EQ(a->arr[2][1], 2.0);
        EXPECT_TRUE(rec.errors().empty());
    } else {
        EXPECT_FALSE(getarray(sheet, a, false));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Ambiguous value \"2.000\" in row s2 column Mass: it reads "
                                                         "2000 where \".\" separates thousands and 2 where \".\" is "
                                                         "the decimal separator"});
    }
}

// A file's numbers that read two ways in the user's locale ("3.215" where
// '.' groups thousands) are read with the decimal mark the file's other
// numbers write, when they all write one and it is that mark: R's
// write.csv writes "3.215" beside "1.25" and "0.5", which no thousands
// grouping writes. A file that gives no evidence ("2.000" and "3.215"
// alone) or mixed evidence ("2,5" beside them) keeps its cells, which the
// analyses then refuse naming both readings; a String column's cells are
// texts, kept as they are. A cell read so is stored with a zero appended,
// its own digits and mark, which reads as the same number in every locale.
// Under ja_JP ',' groups thousands: a German file's "3,215" beside "1,25"
// is read with the comma. In the C locale nothing reads two ways.
struct Tmarkcase {
    const char *what;
    const char *locale;
    std::vector<std::string> lines;
    Tseparator sep;
    int firstrow;
    std::vector<std::string> cells; // data rows 1 and 2 of the columns a and b, row by row
    const char *note;
    int numericcols;            // the first columns, read by getarray
    std::vector<double> values; // row by row; none when refused
    const char *refusal;
};

const Tmarkcase markcases[] = {
    {"write.csv", "de_DE.UTF-8", {"\"\",\"a\",\"b\"", "\"1\",3.215,1.25", "\"2\",0.5,12.500"}, Tseparator::comma,
     colnamerow, {"3.2150", "1.25", "0.5", "12.5000"},
     "2 numbers such as \"3.215\" read with \".\" as the decimal mark, as the file's other numbers write it.", 2,
     {3.215, 1.25, 0.5, 12.5}, ""},
    {"write.csv", "C", {"\"\",\"a\",\"b\"", "\"1\",3.215,1.25", "\"2\",0.5,12.500"}, Tseparator::comma,
     colnamerow, {"3.215", "1.25", "0.5", "12.500"}, "", 2, {3.215, 1.25, 0.5, 12.5}, ""},
    {"a German file", "ja_JP.UTF-8", {"n\ta\tb", "1\t-3,215\t1,25", "2\t0,5\t12,500"}, Tseparator::tab, colnamerow,
     {"-3,2150", "1,25", "0,5", "12,5000"},
     "2 numbers such as \"-3,215\" read with \",\" as the decimal mark, as the file's other numbers write it.", 2,
     {-3.215, 1.25, 0.5, 12.5}, ""},
    {"no evidence", "de_DE.UTF-8", {"n\ta\tb", "1\t2.000\t3.215", "2\t15\t4"}, Tseparator::tab, colnamerow,
     {"2.000", "3.215", "15", "4"}, "", 2, {},
     "Ambiguous value \"2.000\" in row 1 column a: it reads 2000 where \".\" separates thousands and 2 where "
     "\".\" is the decimal separator"},
    {"no evidence", "C", {"n\ta\tb", "1\t2.000\t3.215", "2\t15\t4"}, Tseparator::tab, colnamerow,
     {"2.000", "3.215", "15", "4"}, "", 2, {2, 3.215, 15, 4}, ""},
    {"mixed", "de_DE.UTF-8", {"n\ta\tb", "1\t2,5\t3.215", "2\t1\t4"}, Tseparator::tab, colnamerow,
     {"2,5", "3.215", "1", "4"}, "", 2, {},
     "Ambiguous value \"3.215\" in row 1 column b: it reads 3215 where \".\" separates thousands and 3,215 where "
     "\".\" is the decimal separator"},
    {"mixed with a point", "de_DE.UTF-8", {"n\ta\tb", "1\t2,5\t3.215", "2\t0.5\t4"}, Tseparator::tab, colnamerow,
     {"2,5", "3.215", "0.5", "4"}, "", 2, {},
     "Ambiguous value \"3.215\" in row 1 column b: it reads 3215 where \".\" separates thousands and 3,215 where "
     "\".\" is the decimal separator"},
    {"mixed", "C", {"n\ta\tb", "1\t2,5\t3.215", "2\t1\t4"}, Tseparator::tab, colnamerow,
     {"2,5", "3.215", "1", "4"}, "", 2, {2.5, 3.215, 1, 4}, ""},
    {"a String column", "de_DE.UTF-8", {"\t-\tString", "n\ta\tb", "1\t3.215\t3.215", "2\t1.25\t2.000"},
     Tseparator::tab, typerow, {"3.2150", "3.215", "1.25", "2.000"},
     "1 number, \"3.215\", read with \".\" as the decimal mark, as the file's other numbers write it.", 1,
     {3.215, 1.25}, ""},
};

void PrintTo(const Tmarkcase &c, std::ostream *os) { *os << c.what << " under " << c.locale; }

class ImportDecimalMark : public ::testing::TestWithParam<Tmarkcase> {};

TEST_P(ImportDecimalMark, AmbiguousCellsAreReadWithTheFilesOwnMarkOrKept) {
    const Tmarkcase &c = GetParam();
    Testlocale locale(c.locale);
    const Tmarkevidence evidence = importmarkevidence(c.lines, namecol, c.firstrow, c.sep);
    EXPECT_EQ(markreadingnote(evidence, "the file's"), c.note);
    Tsheet sheet;
    initializesheet(sheet);
    importtextlines(sheet, c.lines, namecol, c.firstrow, c.sep, nullptr, evidence.mark());
    for (int r = 0; r < 2; ++r)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(sheet.cell(firstdatacol + j, firstdatarow + r), c.cells[static_cast<std::size_t>(2 * r + j)])
                << "row " << r + 1 << " column " << j + 1;
    std::vector<int> cols;
    for (int j = 0; j < c.numericcols; ++j)
        cols.push_back(firstdatacol + j);
    sheet.selectcolumns(cols);
    Tdialogrecorder rec;
    TmyarrayP a;
    const bool read = getarray(sheet, a, false);
    if (c.values.empty()) {
        EXPECT_FALSE(read);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.refusal});
        return;
    }
    ASSERT_TRUE(read) << (rec.errors().empty() ? "" : rec.errors()[0]);
    for (int r = 0; r < 2; ++r)
        for (int j = 0; j < c.numericcols; ++j)
            EXPECT_EQ(a->arr[r + 1][j + 1], c.values[static_cast<std::size_t>(c.numericcols * r + j)])
                << "row " << r + 1 << " column " << j + 1;
    // What was read so reads the same in every other locale, as when the
    // sheet's file is opened there.
    if (*c.note == '\0')
        return;
    for (const char *other : {"C", "de_DE.UTF-8", "ja_JP.UTF-8"}) {
        Testlocale later(other);
        TmyarrayP b;
        ASSERT_TRUE(getarray(sheet, b, false)) << other;
        for (int r = 1; r <= 2; ++r)
            for (int j = 1; j <= c.numericcols; ++j)
                EXPECT_EQ(b->arr[r][j], a->arr[r][j]) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ImportDecimalMark, ::testing::ValuesIn(markcases),
                         [](const ::testing::TestParamInfo<Tmarkcase> &info) {
                             std::string name = std::string(info.param.what) + "_" + info.param.locale;
                             for (char &ch : name)
                                 if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')))
                                     ch = '_';
                             return name;
                         });

// Texts with line breaks, TABs and quotes, and names with them, come back
// from the text export through the import: a cell holding a line break is
// written in quotes and its record runs over the lines.
TEST(SheetTextTest, CellsWithLineBreaksComeBack) {
    Tsheet sheet;
    initializesheet(sheet);
    sheet.setrowcount(5);
    sheet.setcell(4, colnamerow, "two\nlines");
    sheet.setcell(namecol, 3, "row\nname");
    sheet.setcell(4, 3, "a\nb");
    sheet.setcell(5, 3, "\"q\"\n\n\"r\"");
    sheet.setcell(5, 4, "x\ty\nz");
    sheet.setcell(6, 4, "2.5");
    const std::string text = sheettotext(sheet);
    EXPECT_NE(text.find("\"a\nb\""), std::string::npos) << text;
    Tsheet back;
    initializesheet(back);
    importtextlines(back, splittextlines(text), colorcol, typerow, Tseparator::tab);
    ASSERT_EQ(back.rowcount(), 5);
    for (int r = 1; r < back.rowcount(); ++r)
        for (int c = 1; c <= 6; ++c)
            EXPECT_EQ(back.cell(c, r), sheet.cell(c, r)) << "cell (" << c << ", " << r << ")";
}

// A cell's line breaks come back from the text export as they were typed
// or pasted: CR LF, LF and a lone CR, in data cells and in names.
TEST(SheetTextTest, CellsKeepTheLineBreaksTheyWereWrittenWith) {
    Tsheet sheet;
    initializesheet(sheet);
    sheet.setrowcount(5);
    sheet.setcell(4, colnamerow, "p\rq");
    sheet.setcell(namecol, 3, "x\r\ny");
    sheet.setcell(4, 3, "a\r\nb");
    sheet.setcell(5, 3, "c\rd");
    sheet.setcell(4, 4, "e\nf\r\ng\rh\r\n\r");
    const std::string text = sheettotext(sheet);
    const std::vector<Tlinebreak> breaks = textlinebreaks(text);
    Tsheet back;
    initializesheet(back);
    importtextlines(back, splittextlines(text), colorcol, typerow, Tseparator::tab, &breaks);
    ASSERT_EQ(back.rowcount(), 5);
    for (int r = 1; r < back.rowcount(); ++r)
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(back.cell(c, r), sheet.cell(c, r)) << "cell (" << c << ", " << r << ")";
}

// A row or column the user named but left without values is the sheet's:
// the export holds it, the import tells the text as the export's own, and
// reading it back gives the names and types again.
TEST(SheetTextTest, NamedRowsAndColumnsWithoutValuesComeBack) {
    for (const Tnamedsheet &n : namedsheets()) {
        SCOPED_TRACE(n.what);
        const std::string text = sheettotext(n.sheet);
        EXPECT_EQ(text, n.text);
        const Tfields lines = splittextlines(text);
        EXPECT_TRUE(textownlayout(lines));
        Tsheet back;
        initializesheet(back);
        importtextlines(back, lines, colorcol, typerow, Tseparator::tab);
        for (int c = 1; c <= n.lastcol; ++c)
            for (int r = 1; r <= n.lastrow; ++r)
                EXPECT_EQ(back.cell(c, r), n.sheet.cell(c, r)) << "cell (" << c << ", " << r << ")";
    }
}

// The exports write the data area: a sheet padded out to the emptied
// sheet's 102 rows and 30 columns (as one opened from a file is) gives a
// line per row down to its last data row, and its fields end at its last
// data column; a sheet without data, the attribute rows and columns alone.
// The corner cell's native-file mark is no cell of the data: left out, the
// text is known as the export's own.
TEST(SheetTextTest, TheExportEndsWhereTheDataEnd) {
    Tsheet sheet;
    initializesheet(sheet);
    sheet.setcell(4, colnamerow, "len");
    sheet.setcell(4, 3, "1.5");
    sheet.setcell(6, 5, "x");
    sheet.setcell(namecol, 3, "a");
    sheet.setcell(colorcol, typerow, ":"); // the native file's mark
    ASSERT_EQ(sheet.rowcount(), emptysheetrows);
    ASSERT_EQ(sheet.colcount(), emptysheetcols);
    EXPECT_EQ(sheettotext(sheet), "\t\t\t-\t-\t-\r\n"
                                  "\t\t\tlen\tB\tC\r\n"
                                  "Black\tDot\ta\t1.5\t\t\r\n"
                                  "Black\tDot\t2\t\t\t\r\n"
                                  "Black\tDot\t3\t\t\tx\r\n");
    EXPECT_TRUE(textownlayout(splittextlines(sheettotext(sheet))));
    Tsheet empty;
    initializesheet(empty);
    EXPECT_EQ(sheettotext(empty), "\t\t\r\n\t\t\r\n");
}

// The import tells the program's own text export by its attribute cells,
// so that it can propose reading it back whole; a table of data alone, or
// one whose attribute cells hold names the sheet does not know, is not it.
TEST(SheetTextTest, TheExportsOwnLayoutIsRecognised) {
    Tsheet sheet;
    initializesheet(sheet);
    sheet.setcell(4, typerow, "Group");
    sheet.setcell(colorcol, 4, "Red");
    sheet.setcell(symbolcol, 3, "Star");
    sheet.setcell(4, 3, "a");
    sheet.setcell(5, 4, "2\n3");
    const Tfields own = splittextlines(sheettotext(sheet));
    EXPECT_TRUE(textownlayout(own));
    struct Tcase {
        const char *what;
        Tfields lines;
    };
    const Tcase others[] = {
        {"data alone", {"Name\tX", "a\t1"}},
        {"a cell in the first corner", {"x\t\t\t-", "\t\t\tX", "Black\tDot\ta\t1"}},
        {"an unknown type", {"\t\t\tnumber", "\t\t\tX", "Black\tDot\ta\t1"}},
        {"an unknown colour", {"\t\t\t-", "\t\t\tX", "Mauve\tDot\ta\t1"}},
        {"an unknown symbol", {"\t\t\t-", "\t\t\tX", "Black\tStar?\ta\t1"}},
        {"commas", {",,,-", ",,,X", "Black,Dot,a,1"}},
        {"neither data row nor column", {"\t\t", "\t\tname"}},
    };
    for (const Tcase &c : others)
        EXPECT_FALSE(textownlayout(c.lines)) << c.what;
    // The export's own, whatever its attribute corners hold (a title over
    // the row names, as an imported header leaves one), and of a sheet of
    // names alone or of row names alone.
    const Tcase exports[] = {
        {"a full sheet", {"\t\t\t-\tString", "\t\t\tX\tY", "Black\tDot\ta\t1", "Red\tSquare"}},
        {"a title over the row names", {"\t\t\t-", "\t\tName\tX", "Black\tDot\ta\t1"}},
        {"titles in every corner", {"\tt\tu\tGroup", "v\tw\t\"x\ty\"\tX", "Black\tDot\ta\tb"}},
        {"no data row", {"\t\t\t-", "\t\t\tX"}},
        {"no data column", {"\t\t", "\t\t", "Black\tDot\ta"}},
    };
    for (const Tcase &c : exports)
        EXPECT_TRUE(textownlayout(c.lines)) << c.what;
}

// A tall sheet as Insert more rows builds it, with filled data columns, saved
// as text and imported again: every cell comes back. The tallest sheet the
// commands build is checked by its size alone (the full round trip of it is
// a benchmark): its text imports as a sheet within the limit.
TEST(SheetTextTest, ATallSheetComesBackAndTheTallestStillImports) {
    Tsheet sheet;
    initializesheet(sheet);
    sheet.selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol, firstdatarow});
    const int rows = 200000;
    insertdatarows(sheet, rows - 99);
    ASSERT_EQ(sheet.rowcount(), rows + firstdatarow);
    sheet.beginupdate();
    for (int r = firstdatarow; r < sheet.rowcount(); ++r) {
        sheet.setcell(firstdatacol, r, std::to_string(r % 1000) + ".5");
        sheet.setcell(firstdatacol + 7, r, r % 3 == 0 ? "" : "taxon " + std::to_string(r % 97));
    }
    sheet.endupdate();

    const std::vector<std::string> lines = splittextlines(sheettotext(sheet));
    EXPECT_LE(importcellcount(lines, colorcol, typerow, Tseparator::tab), maxsheetcells);
    Tsheet back;
    initializesheet(back);
    importtextlines(back, lines, colorcol, typerow, Tseparator::tab);
    ASSERT_EQ(back.rowcount(), sheet.rowcount());
    ASSERT_EQ(back.colcount(), sheet.colcount());
    for (int c = 1; c < sheet.colcount(); ++c)
        for (int r = 1; r < sheet.rowcount(); ++r)
            ASSERT_EQ(back.cell(c, r), sheet.cell(c, r)) << "cell (" << c << ", " << r << ")";

    const long long tallest = maxbuildcells / emptysheetcols;
    std::vector<std::string> tallestlines(static_cast<std::size_t>(tallest - 1));
    tallestlines[0] = std::string(emptysheetcols - 2, '\t') + "x";
    EXPECT_LE(importcellcount(tallestlines, colorcol, typerow, Tseparator::tab), maxsheetcells);
}

} // namespace
