// Zorv's own data file: round trips of generated documents, the layout's
// reading rules, malformed files, and the fuzz seed corpus replayed.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <bit>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <map>
#include <mutex>
#include <new>
#include <thread>

#include <stdlib.h>

#include "sheet/extraction.h"
#include "sheet/filedispatch.h"
#include "sheet/nativefile.h"
#include "namedsheets.h"
#include "sheet/oldnativefile.h"
#include "sheet/sheetcommands.h"
#include "sheet/sheetdisplay.h"
#include "sheet/undo.h"
#include "platform/codepage.h"
#include "platform/colornames.h"
#include "platform/threadstart.h"
#include "support/separator.h"
#include "support/testlocale.h"

namespace {

Tdocument freshdoc() {
    Tdocument d;
    initializesheet(d.sheet);
    return d;
}

// Reads `text` into a fresh document; fails the test when reading fails.
Tdocument readback(const std::string &text, Tdocument d = freshdoc()) {
    std::string msg;
    EXPECT_EQ(readzorvfile(text, d, msg), 0) << msg;
    return d;
}

// What File > Open's reading straight from the disk makes of `bytes` saved
// as a file of that name.
struct Tdiskread {
    int rc = -1;
    std::string msg;
    int cutrow = -1;
    Tdocument doc = freshdoc();
};

Tdiskread readfromdisk(const std::string &bytes, const char *name = "data.dat") {
    std::string dir = (std::filesystem::temp_directory_path() / "zorv_native_XXXXXX").string();
    Tdiskread r;
    if (mkdtemp(dir.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return r;
    }
    const std::string path = (std::filesystem::path(dir) / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    r.rc = readzorvpath(path, r.doc, r.msg, &r.cutrow);
    std::filesystem::remove_all(dir);
    return r;
}

// Reading from the disk with blocks of `block` bytes, a thread for every four
// bytes and a head of `head` bytes to find the format (0: its own), so that a
// small file is read as a large one is; the sizes are put back at the end.
class Tsmallblocks {
  public:
    Tsmallblocks(std::size_t block, std::size_t head) {
        setzorvreadsizes(block, 4);
        setzorvpathheadbytes(head);
    }
    ~Tsmallblocks() {
        setzorvreadsizes(0, 0);
        setzorvpathheadbytes(0);
    }
    Tsmallblocks(const Tsmallblocks &) = delete;
    Tsmallblocks &operator=(const Tsmallblocks &) = delete;
};

std::string crlf(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string &l : lines)
        s += l + "\r\n";
    return s;
}

// ---- generated documents ----

// Texts that a careless writer loses: the missing-value mark, quotes, the
// keyword mark, separators and line breaks inside a cell, blanks, non-ASCII.
const std::vector<std::string> awkward = {
    ".5", ".", "\"", "\"quoted\"", "\"a\"\"b\"", "a\"b", "<image 1>x", "<b>", "tab\there", "cr\rhere",
    "lf\nhere", "crlf\r\nhere", "\t", "\r\n", " ", "  lead", "trail  ", "1,5", "2.5", "é ü ß", ":", "\"\"",
    "\"open", "x\"\"y\"", "-",
};

class Tgenerator {
  public:
    explicit Tgenerator(unsigned seed) : rng_(seed) {}

    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    std::string text() {
        if (chance(25))
            return awkward[static_cast<std::size_t>(between(0, static_cast<int>(awkward.size()) - 1))];
        static const std::string alphabet = "abcXYZ019 .,\"<>\t\r\n-_:;";
        std::string s;
        const int n = between(0, 8);
        for (int i = 0; i < n; ++i)
            s += alphabet[static_cast<std::size_t>(between(0, static_cast<int>(alphabet.size()) - 1))];
        return s;
    }
    std::string number() { return floattostr(between(-100000, 100000) / 64.0); }
    std::string chartext() {
        static const std::vector<std::string> t = {"", "Arial", "Times New Roman", "say \"hi\"", "\"", "a>b",
                                                   ">", "x  y", "1,5", "1.5", "tab\there"};
        return t[static_cast<std::size_t>(between(0, static_cast<int>(t.size()) - 1))];
    }

    // A document using every part of the file: attribute rows and columns,
    // data with awkward cells, widths, decimals, image paths, polygons and a
    // chart with panels (when `chart`).
    Tdocument document(bool chart) {
        Tdocument d = freshdoc();
        Tsheet &s = d.sheet;
        const int rows = between(3, 130), cols = between(4, 45);
        s.setrowcount(std::max(s.rowcount(), rows + 1));
        s.setcolcount(std::max(s.colcount(), cols + 1));
        static const char *const types[] = {"-", "Group", "Ordinal", "Nominal", "Binary", "String"};
        static const char *const colours[] = {"Black", "Red", "Yellow", "Skyblue", "#FF102030"};
        for (int c = firstdatacol; c <= cols; ++c) {
            s.setcell(c, typerow, types[between(0, 5)]);
            s.setcell(c, colnamerow, chance(10) ? std::string() : text());
            if (chance(30))
                s.setcolwidth(c, between(0, 300));
        }
        s.setcell(colorcol, colnamerow, text()); // corner cells the file keeps too
        s.setcell(symbolcol, colnamerow, text());
        s.setcell(symbolcol, typerow, text());
        for (int r = firstdatarow; r <= rows; ++r) {
            s.setcell(colorcol, r, colours[between(0, 4)]);
            s.setcell(symbolcol, r, symbolnames[between(0, 23)]);
            s.setcell(namecol, r, chance(10) ? std::string() : text());
            for (int c = firstdatacol; c <= cols; ++c)
                s.setcell(c, r, chance(30) ? std::string() : chance(50) ? number() : text());
        }
        s.setcell(cols, rows, "last"); // the data block reaches (cols, rows)
        fixgrid(s);

        d.decimals = between(-1, 4);
        for (std::size_t i = 1; i <= 8; ++i)
            d.symbitmapnames[i] = chance(50) ? "/images/sym " + std::to_string(i) + " é.png" : "";
        const int polys = between(0, 4);
        for (int p = 0; p < polys; ++p) {
            std::vector<int> poly;
            const int k = between(0, 6);
            for (int i = 0; i < k; ++i)
                poly.push_back(between(1, 500));
            d.landmarkpolygons.push_back(poly);
        }
        if (chart) {
            Tstratchartstate &ch = d.chart;
            ch.present = true;
            ch.height = std::to_string(between(50, 2000));
            ch.bottomlevel = number();
            ch.toplevel = number();
            ch.depth = chance(50);
            ch.fontname = chartext();
            ch.fontsize = floattostr(between(5, 40) / 2.0);
            ch.leveltick = std::to_string(between(0, 50));
            const int panels = between(1, 4);
            for (int p = 0; p < panels; ++p) {
                Tstratpanelstate sp;
                sp.width = std::to_string(between(10, 400));
                sp.title = chartext();
                sp.depthindex = between(-1, 9);
                sp.dataindex = between(0, 9);
                sp.data2index = between(0, 9);
                sp.typeindex = between(0, 7);
                sp.levelsleft = chance(50);
                sp.levelsright = chance(50);
                sp.xstart = chance(30) ? "" : number();
                sp.xend = chance(30) ? "" : number();
                ch.panels.push_back(sp);
            }
        }
        return d;
    }

  private:
    std::mt19937 rng_;
};

// Everything the file carries must come back: every written cell (but the
// corner and the never-stored Name cell of the Type row), the colours of the
// Color cells, the widths of the written columns, the decimals, the image
// paths, the polygons and the chart.
void expectsame(const Tdocument &a, const Tdocument &b) {
    int maxrow, maxcol;
    boundgrid(a.sheet, maxrow, maxcol);
    int maxrow2, maxcol2;
    boundgrid(b.sheet, maxrow2, maxcol2);
    ASSERT_EQ(maxrow, maxrow2);
    ASSERT_EQ(maxcol, maxcol2);
    for (int r = 1; r <= maxrow; ++r)
        for (int c = 1; c <= maxcol; ++c) {
            if (r == typerow && (c == colorcol || c == namecol))
                continue;
            ASSERT_EQ(a.sheet.cell(c, r), b.sheet.cell(c, r)) << "cell " << c << "," << r;
        }
    for (int r = firstdatarow; r <= maxrow; ++r)
        ASSERT_EQ(a.sheet.cellcolor(colorcol, r), b.sheet.cellcolor(colorcol, r)) << "row " << r;
    for (int c = firstdatacol; c <= maxcol; ++c)
        ASSERT_EQ(a.sheet.colwidth(c), b.sheet.colwidth(c)) << "column " << c;
    EXPECT_EQ(a.decimals, b.decimals);
    EXPECT_EQ(a.symbitmapnames, b.symbitmapnames);
    EXPECT_EQ(a.landmarkpolygons, b.landmarkpolygons);
    EXPECT_EQ(a.chart.panels, b.chart.panels);
    if (!a.chart.panels.empty()) {
        EXPECT_EQ(a.chart.height, b.chart.height);
        EXPECT_EQ(a.chart.bottomlevel, b.chart.bottomlevel);
        EXPECT_EQ(a.chart.toplevel, b.chart.toplevel);
        EXPECT_EQ(a.chart.depth, b.chart.depth);
        EXPECT_EQ(a.chart.fontname, b.chart.fontname);
        EXPECT_EQ(a.chart.fontsize, b.chart.fontsize);
        EXPECT_EQ(a.chart.leveltick, b.chart.leveltick);
    }
}

class NativeRoundTrip : public testing::TestWithParam<char> {};

TEST_P(NativeRoundTrip, GeneratedDocumentsComeBackWhole) {
    const Separator sep(GetParam());
    Tgenerator gen(GetParam() == ',' ? 17u : 4u);
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE("document " + std::to_string(k));
        const Tdocument d = gen.document(k % 4 != 0);
        const std::string text = writezorvtext(d);
        ASSERT_TRUE(iszorvfile(text));
        // Every line ends in CR LF: no bare line break reaches the file
        // outside a quoted cell of a marked file.
        ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
        const Tdocument back = readback(text);
        expectsame(d, back);
        // Writing what was read gives the same file.
        ASSERT_EQ(writezorvtext(back), text);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, NativeRoundTrip, testing::Values('.', ','));

// Each awkward text alone in an otherwise plain sheet, in a data cell, a
// column name, a row name and the Color cell of the Name row.
TEST(NativeRoundTrip, EachAwkwardCellComesBackInEveryPlace) {
    for (const std::string &t : awkward) {
        SCOPED_TRACE(testing::PrintToString(t));
        Tdocument d = freshdoc();
        d.sheet.setcell(5, 4, t);
        d.sheet.setcell(4, 4, "1");
        d.sheet.setcell(5, colnamerow, t);
        d.sheet.setcell(namecol, 3, t);
        d.sheet.setcell(colorcol, colnamerow, t);
        fixgrid(d.sheet);
        const Tdocument back = readback(writezorvtext(d));
        EXPECT_EQ(back.sheet.cell(5, 4), t);
        EXPECT_EQ(back.sheet.cell(4, 4), "1");
        EXPECT_EQ(back.sheet.cell(5, colnamerow), t);
        EXPECT_EQ(back.sheet.cell(namecol, 3), d.sheet.cell(namecol, 3));
        EXPECT_EQ(back.sheet.cell(colorcol, colnamerow), t);
        EXPECT_EQ(back.sheet.cell(4, 3), "");
    }
}

TEST(NativeWrite, LinesCellsAndKeywordsAsLaidOut) {
    const Separator sep(',');
    Tdocument d = freshdoc();
    d.sheet.setcell(4, 3, "1,5");
    d.sheet.setcell(5, 4, "x");
    d.sheet.setcolwidth(5, 120);
    d.decimals = 2;
    d.symbitmapnames[3] = "c:\\a b.png";
    d.landmarkpolygons = {{1, 2, 3}, {}};
    d.chart.present = true;
    d.chart.height = "400";
    d.chart.bottomlevel = "0,5";
    d.chart.toplevel = "12.25";
    d.chart.depth = true;
    d.chart.fontname = "Big \"Font\"";
    d.chart.fontsize = "9";
    d.chart.leveltick = "10,7";
    Tstratpanelstate p;
    p.title = "T";
    p.typeindex = 2;
    p.levelsright = true;
    p.xstart = "0,5";
    d.chart.panels = {p};
    const std::string expected = crlf({
        ":\t\t\t-\t-\t",
        "\t\t\tA\tB\t",
        "Black\tDot\t1\t1,5\t\t",
        "Black\tDot\t2\t\tx\t",
        "<image 3>c:\\a b.png",
        "<decimals>2",
        "<stratchart 400 0.5 12.25 -1 \"Big \"\"Font\"\"\" 9 10 >",
        "<stratpanel 100 \"T\" 0 0 0 2 0 -1 0.5  >",
        "<polygon 1 2 3 >",
        "<polygon >",
        "<colwidths 80 120 >",
    });
    EXPECT_EQ(writezorvtext(d), expected);
}

// An export names the parts of the document only the native file keeps,
// each exactly when the native writer would write its line: a width beyond
// the last kept column, a chart without panels and an image path that
// cannot stand on a keyword line are not written, so not named either.
TEST(NativeWrite, AnExportNamesThePartsOnlyTheNativeFileKeeps) {
    struct Tcase {
        const char *name;
        std::function<void(Tdocument &)> set;
        const char *note; // what the Excel export says; "" for nothing
    };
    const std::vector<Tcase> cases = {
        {"nothing besides the cells", [](Tdocument &) {}, ""},
        {"an image", [](Tdocument &d) { d.symbitmapnames[8] = "/tmp/s.png"; },
         "The Excel file does not keep the symbol images: only a ZORV file (.dat) keeps them."},
        {"an image path with a line break", [](Tdocument &d) { d.symbitmapnames[2] = "a\nb.png"; }, ""},
        {"decimals", [](Tdocument &d) { d.decimals = 0; },
         "The Excel file does not keep the decimals shown: only a ZORV file (.dat) keeps them."},
        {"a chart set-up", [](Tdocument &d) { d.chart.panels.resize(1); },
         "The Excel file does not keep the chart set-up: only a ZORV file (.dat) keeps them."},
        {"a chart without panels", [](Tdocument &d) { d.chart.present = true; }, ""},
        {"links", [](Tdocument &d) { d.landmarkpolygons = {{1, 2}}; },
         "The Excel file does not keep the landmark links: only a ZORV file (.dat) keeps them."},
        {"a width", [](Tdocument &d) { d.sheet.setcolwidth(5, 0); },
         "The Excel file does not keep the column widths: only a ZORV file (.dat) keeps them."},
        {"a width beyond the last kept column", [](Tdocument &d) { d.sheet.setcolwidth(9, 120); }, ""},
        {"two parts", [](Tdocument &d) {
             d.decimals = 4;
             d.sheet.setcolwidth(4, 120);
         },
         "The Excel file does not keep the decimals shown or the column widths: only a ZORV file (.dat) keeps them."},
        {"every part",
         [](Tdocument &d) {
             d.symbitmapnames[1] = "i.png";
             d.decimals = 2;
             d.chart.panels.resize(2);
             d.landmarkpolygons = {{}};
             d.sheet.setcolwidth(4, 120);
         },
         "The Excel file does not keep the symbol images, the decimals shown, the chart set-up, the landmark links "
         "or the column widths: only a ZORV file (.dat) keeps them."},
    };
    for (const Tcase &c : cases) {
        Tdocument d = freshdoc();
        d.sheet.setcell(4, 3, "1");
        d.sheet.setcell(5, 4, "x");
        c.set(d);
        EXPECT_EQ(exportleavesout(d, "Excel"), c.note) << c.name;
        // The note's parts are the keyword lines the native file gets.
        const std::string file = writezorvtext(d);
        const bool keywords = file.find("\r\n<") != std::string::npos;
        EXPECT_EQ(keywords, *c.note != '\0') << c.name << ": " << file;
    }
}

TEST(NativeWrite, EmptySheetStillStartsWithTheMark) {
    Tdocument d = freshdoc();
    d.sheet.setcolwidth(6, 10); // not written: no data column
    EXPECT_EQ(writezorvtext(d), ":\t\r\n");
    const Tdocument back = readback(writezorvtext(d));
    EXPECT_EQ(back.sheet.rowcount(), 40);
    EXPECT_EQ(back.sheet.colwidth(6), 80);
}

// A row or column the user named but left without values is the sheet's:
// the file holds it, and reading the file gives its names and types back.
TEST(NativeRoundTrip, NamedRowsAndColumnsWithoutValuesComeBack) {
    for (const Tnamedsheet &n : namedsheets()) {
        SCOPED_TRACE(n.what);
        Tdocument d = freshdoc();
        d.sheet = n.sheet;
        const std::string text = writezorvtext(d);
        EXPECT_EQ(text, n.native);
        for (const Tdocument &back : {readback(text), readfromdisk(text).doc})
            for (int c = 1; c <= n.lastcol; ++c)
                for (int r = 1; r <= n.lastrow; ++r)
                    if (c != colorcol || r != typerow) { // the mark
                        EXPECT_EQ(back.sheet.cell(c, r), n.sheet.cell(c, r)) << "cell (" << c << ", " << r << ")";
                    }
    }
}

TEST(NativeWrite, CellWithLineBreakMarksTheFile) {
    Tdocument d = freshdoc();
    d.sheet.setcell(4, 3, "a");
    EXPECT_EQ(writezorvtext(d).substr(0, 2), ":\t");
    d.sheet.setcell(5, 3, "two\nlines");
    const std::string text = writezorvtext(d);
    EXPECT_EQ(text.substr(0, 8), ":quoted\t");
    EXPECT_NE(text.find("\t\"two\nlines\"\t"), std::string::npos);
}

// A sheet large enough to be made in several blocks on several threads:
// the pieces, joined in the order the sink gets them, are the file laid out
// row by row here; a sink that refuses a piece stops the writing there.
TEST(NativeWrite, PiecesOfALargeSheetJoinToTheRowsInOrder) {
    constexpr int rows = 6000, cols = 60;
    Tdocument d = freshdoc();
    d.sheet.setrowcount(rows + firstdatarow);
    d.sheet.setcolcount(firstdatacol + cols);
    d.sheet.beginupdate();
    for (int c = firstdatacol; c < firstdatacol + cols; ++c) {
        d.sheet.setcell(c, colnamerow, "V" + std::to_string(c));
        for (int r = firstdatarow; r < rows + firstdatarow; ++r) {
            const int k = r * cols + c;
            d.sheet.setcell(c, r, k % 7 == 0 ? "t" + std::to_string(k) : k % 11 == 0 ? std::string()
                                              : std::to_string(k / 2) + (k % 2 ? ".5" : ""));
        }
    }
    d.sheet.endupdate();
    fixgrid(d.sheet);

    std::string expected = ":\t";
    for (int r = 1; r < rows + firstdatarow; ++r) {
        for (int c = r == 1 ? 2 : 1; c < firstdatacol + cols; ++c)
            expected += d.sheet.cell(c, r) + "\t";
        expected += "\r\n";
    }

    const Tzorvlayout layout = zorvlayout(d);
    EXPECT_EQ(layout.maxrow, rows + firstdatarow - 1);
    EXPECT_EQ(layout.maxcol, firstdatacol + cols - 1);
    EXPECT_FALSE(layout.marked);
    EXPECT_TRUE(layout.ascii);
    std::string joined;
    int pieces = 0;
    EXPECT_TRUE(writezorvpieces(d, layout, [&](std::string_view piece) {
        joined += piece;
        ++pieces;
        return true;
    }));
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(writezorvtext(d), expected);

    int offered = 0;
    EXPECT_FALSE(writezorvpieces(d, layout, [&](std::string_view) { return ++offered < 2; }));
    EXPECT_EQ(offered, 2);

    // With no thread to be had (near the memory limit) the calling thread
    // makes and hands on every piece itself.
    joined.clear();
    setthreadstartfault(1000);
    EXPECT_NO_THROW(EXPECT_TRUE(writezorvpieces(d, layout, [&](std::string_view piece) {
        joined += piece;
        return true;
    })));
    setthreadstartfault(0);
    EXPECT_EQ(joined, expected);

    // On one core the text is still made and handed on a block of about a
    // megabyte at a time, never as one piece as large as the file.
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int k = 0; k < CPU_SETSIZE; ++k)
        if (CPU_ISSET(k, &all)) {
            CPU_SET(k, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    joined.clear();
    pieces = 0;
    std::size_t largest = 0;
    const bool written = writezorvpieces(d, layout, [&](std::string_view piece) {
        joined += piece;
        largest = std::max(largest, piece.size());
        ++pieces;
        return true;
    });
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_TRUE(written);
    EXPECT_EQ(joined, expected);
    EXPECT_GT(expected.size(), std::size_t{2} << 20);
    EXPECT_LE(largest, std::size_t{3} << 19) << pieces << " pieces";

    // A sink that fails on the writer's thread: its exception reaches the
    // caller once no thread works for the writing any more.
    const std::thread::id caller = std::this_thread::get_id();
    bool failedelsewhere = false;
    try {
        writezorvpieces(d, layout, [&](std::string_view) {
            if (std::this_thread::get_id() != caller)
                throw std::bad_alloc();
            return true;
        });
    } catch (const std::bad_alloc &) {
        failedelsewhere = true;
    }
    EXPECT_TRUE(failedelsewhere);
}

// The file's text is plain ASCII only when every text written is: a cell, a
// name, an image path or a chart text out of ASCII makes the whole file go
// through the code page.
TEST(NativeWrite, LayoutTellsWhetherTheTextIsAllAscii) {
    const struct {
        const char *what;
        void (*change)(Tdocument &);
        bool ascii, marked;
    } cases[] = {
        {"numbers and plain texts", [](Tdocument &) {}, true, false},
        {"a cell", [](Tdocument &d) { d.sheet.setcell(5, 4, "Gr\xC3\xB6\xC3\x9F" "e"); }, false, false},
        {"a column name", [](Tdocument &d) { d.sheet.setcell(4, colnamerow, "\xC3\xA9t\xC3\xA9"); }, false, false},
        {"an image path", [](Tdocument &d) { d.symbitmapnames[2] = "/tmp/\xC3\xA9.png"; }, false, false},
        {"a chart title",
         [](Tdocument &d) {
             Tstratpanelstate p;
             p.title = "\xC3\x85";
             d.chart.panels = {p};
         },
         false, false},
        {"a line break", [](Tdocument &d) { d.sheet.setcell(5, 4, "two\nlines"); }, true, true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Tdocument d = freshdoc();
        d.sheet.setcell(4, 3, "1.5");
        d.sheet.setcell(4, 4, "x");
        k.change(d);
        const Tzorvlayout layout = zorvlayout(d);
        EXPECT_EQ(layout.ascii, k.ascii);
        EXPECT_EQ(layout.marked, k.marked);
        EXPECT_EQ(layout.ascii, writezorvtext(d) == encodefiletext(writezorvtext(d)));
    }
}

// The keyword lines' numbers have a point whatever the locale, so the file
// is the same in every locale; the reader gives them its locale's mark. A
// text holding either mark is quoted, so that no reader changes it.
class NativeInLocale : public testing::TestWithParam<const char *> {};

TEST_P(NativeInLocale, KeywordNumbersHaveAPointAndReadInEitherLocale) {
    Tdocument d = freshdoc();
    d.sheet.setcell(4, 3, "1");
    d.chart.bottomlevel = "2.5";
    d.chart.fontsize = "8,5";
    d.chart.fontname = "Font 1.5";
    Tstratpanelstate p;
    p.width = "120";
    p.title = "a,b";
    p.xstart = "0,25";
    p.xend = "x.y";
    d.chart.panels = {p};
    std::string written;
    {
        const Testlocale guard(GetParam());
        written = writezorvtext(d);
    }
    EXPECT_NE(written.find("<stratchart \"\" 2.5 \"\" 0 \"Font 1.5\" 8.5 \"\" >\r\n"
                           "<stratpanel 120 \"a,b\" 0 0 0 0 0 0 0.25 \"x.y\"  >\r\n"),
              std::string::npos)
        << written;
    for (const char *locale : testlocales) {
        SCOPED_TRACE(locale);
        const Testlocale guard(locale);
        const char m = decimalseparator();
        const Tdocument back = readback(written);
        EXPECT_EQ(back.chart.bottomlevel, std::string("2") + m + "5");
        EXPECT_EQ(back.chart.fontsize, std::string("8") + m + "5");
        EXPECT_EQ(back.chart.fontname, "Font 1.5");
        ASSERT_EQ(back.chart.panels.size(), 1u);
        EXPECT_EQ(back.chart.panels[0].width, "120");
        EXPECT_EQ(back.chart.panels[0].title, "a,b");
        EXPECT_EQ(back.chart.panels[0].xstart, std::string("0") + m + "25");
        EXPECT_EQ(back.chart.panels[0].xend, "x.y");
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, NativeInLocale, testing::ValuesIn(testlocales), testlocalename);

// ---- reading rules ----

struct Tcellcase {
    const char *name;
    std::string file;
    int col, row;
    std::string expected;
};

class NativeReadCell : public testing::TestWithParam<Tcellcase> {};

TEST_P(NativeReadCell, ReadsTheCell) {
    const Tcellcase &c = GetParam();
    const Tdocument d = readback(c.file);
    EXPECT_EQ(d.sheet.cell(c.col, c.row), c.expected);
}

const std::string head = ":\t\t\t-\t-\t-\t\r\n\t\t\tA\tB\tC\t\r\n";

INSTANTIATE_TEST_SUITE_P(
    Rules, NativeReadCell,
    testing::Values(
        Tcellcase{"PointStartIsMissing", head + "Red\tDot\tr\t.5\t\r\n", 4, 3, ""},
        Tcellcase{"QuotesAreRemoved", head + "Red\tDot\tr\t\"a b\"\t\r\n", 4, 3, "a b"},
        Tcellcase{"DoubledQuoteIsOne", head + "Red\tDot\tr\t\"a\"\"b\"zz\t\r\n", 4, 3, "a\"b"},
        Tcellcase{"UnclosedQuoteStays", head + "Red\tDot\tr\t\"ab\t\r\n", 4, 3, "\"ab"},
        Tcellcase{"TabSplitsUnmarked", head + "Red\tDot\tr\t\"a\tb\"\t\r\n", 5, 3, "b\""},
        Tcellcase{"MarkedQuoteSpansTab", ":quoted\t\t\t-\t-\t\r\n\t\t\tA\tB\t\r\nRed\tDot\tr\t\"a\tb\"\t9\t\r\n", 5, 3,
                  "9"},
        Tcellcase{"MarkedQuoteSpansLines",
                  ":quoted\t\t\t-\t-\t\r\n\t\t\tA\tB\t\r\nRed\tDot\tr\t\"a\r\n<b\"\t9\t\r\nRed\tDot\ts\t7\t\r\n", 4, 4,
                  "7"},
        Tcellcase{"EmptyFieldKeepsTheResetText", head + "Red\tDot\tr\t\t5\t\r\n", 5, colnamerow, "B"},
        Tcellcase{"NameOfTypeRowNeverStored", ":\t\tjunk\t-\t\r\n\t\t\tA\t\r\nRed\tDot\tr\t1\t\r\n", namecol, typerow,
                  ""},
        Tcellcase{"EmptyLinesTakeNoRow", head + "\r\n\r\nRed\tDot\tr\t1\t\r\n\r\nRed\tDot\ts\t2\t\r\n", 4, 4, "2"},
        Tcellcase{"LowerCaseGroupBecomesDash", ":\t\t\tgroup\t\r\n\t\t\tA\t\r\nRed\tDot\tr\t1\t\r\n", 4, typerow, "-"},
        Tcellcase{"UnknownColourBecomesBlack", head + "Mauveish\tDot\tr\t1\t\r\n", colorcol, 3, "Black"},
        Tcellcase{"UnknownSymbolBecomesDot", head + "Red\tCircle\tr\t1\t\r\n", symbolcol, 3, "Dot"},
        Tcellcase{"EmptyNameBecomesRowNumber", head + "Red\tDot\t\"\"\t1\t\r\n", namecol, 3, "1"},
        Tcellcase{"LoneLineBreaksEndLines", ":\t\t\t-\t\r\t\t\tA\t\nRed\tDot\tr\t4\t", 4, 3, "4"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NativeRead, RowsFollowTheNumberOfSheetLines) {
    struct {
        int datalines;
        int rows;
    } cases[] = {{10, 40}, {39, 40}, {40, 41}, {60, 61}, {150, 151}};
    for (const auto &c : cases) {
        std::string text = ":\t\t\t-\t\r\n\t\t\tA\t\r\n";
        for (int i = 3; i <= c.datalines; ++i)
            text += "Red\tX\tn" + std::to_string(i) + "\t" + std::to_string(i) + "\t\r\n";
        const Tdocument d = readback(text);
        ASSERT_EQ(d.sheet.rowcount(), c.rows) << c.datalines;
        EXPECT_EQ(d.sheet.cell(namecol, c.datalines), "n" + std::to_string(c.datalines));
        for (int r = c.datalines + 1; r < c.rows; ++r) {
            EXPECT_EQ(d.sheet.cell(colorcol, r), "Black");
            EXPECT_EQ(d.sheet.cell(symbolcol, r), "Dot");
            EXPECT_EQ(d.sheet.cell(namecol, r), std::to_string(r - 2));
        }
    }
}

TEST(NativeRead, RowsTwelveToThirtyNineOfATenLineFile) {
    std::string text = ":\t\t\t-\t\r\n\t\t\tA\t\r\n";
    for (int i = 3; i <= 10; ++i)
        text += "Red\tX\tn\t1\t\r\n";
    const Tdocument d = readback(text);
    EXPECT_EQ(d.sheet.cell(namecol, 11), "9");
    EXPECT_EQ(d.sheet.cell(namecol, 39), "37");
    EXPECT_EQ(d.sheet.cellcolor(colorcol, 3), 0xFFFF0000u);
    EXPECT_EQ(d.sheet.cellcolor(colorcol, 20), blackcolor);
}

// A file whose last line has no line end, or its CR without the LF, was cut
// short: the reader reads what there is and tells the last data row it
// reached.
TEST(NativeRead, TellsWhereAFileWithoutItsLastLineEndWasCut) {
    const std::string whole = crlf({":\t\t\t-\t-\t", "\t\t\tA\tB\t", "Red\tDot\tr1\t1\t2\t", "Red\tDot\tr2\t3\t4\t",
                                    "Red\tDot\tr3\t5\tversicolor\t", "<decimals>2"});
    const std::size_t lastrow = whole.find("Red\tDot\tr3");
    struct {
        std::string text;
        int cutrow;
    } cases[] = {
        {whole, -1},
        {whole.substr(0, whole.size() - 2), 3},          // in the keyword line after the data
        {whole.substr(0, whole.find("sicolor")), 3},      // in the middle of a cell
        {whole.substr(0, lastrow + 9), 3},                // after a TAB
        {whole.substr(0, lastrow), -1},                   // at a line end: nothing tells
        {whole.substr(0, lastrow - 1), 2},                // between CR and LF: the writer ends lines with both
        {":\t\t\t-\t\n\t\t\tA\t\n\t\t\t1\t\n", -1},       // lines ended by LF alone, as an editor may leave them
        {whole.substr(0, whole.find("\tB")), 0},          // in the name line
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Tdocument d = freshdoc();
        std::string msg;
        int cutrow = 99;
        ASSERT_EQ(readzorvfile(c.text, d, msg, &cutrow), 0) << msg;
        EXPECT_EQ(cutrow, c.cutrow);
    }
    Tdocument d = freshdoc();
    std::string msg;
    int cutrow = 0;
    ASSERT_EQ(readzorvfile(whole.substr(0, whole.find("sicolor")), d, msg, &cutrow), 0);
    EXPECT_EQ(d.sheet.cell(5, 5), "ver");
    EXPECT_EQ(zorvcutmessage(cutrow), "The file ends in the middle of row 3 and may be incomplete");
}

TEST(NativeRead, SheetGrowsToTheWidestLine) {
    std::string line = "Red\tDot\tr\t";
    for (int c = 4; c <= 50; ++c)
        line += std::to_string(c) + "\t";
    const Tdocument d = readback(head + line + "\r\n");
    ASSERT_EQ(d.sheet.colcount(), 51);
    EXPECT_EQ(d.sheet.cell(50, 3), "50");
    EXPECT_EQ(d.sheet.cell(40, typerow), "-");
    EXPECT_EQ(d.sheet.cell(40, 0), "");
}

TEST(NativeRead, RefusesWhatIsNotThisLayout) {
    for (const std::string text : {"", "x:\t", ".\tA\r\n", "<image 1>a\r\n"}) {
        Tdocument d = freshdoc();
        std::string msg;
        EXPECT_NE(readzorvfile(text, d, msg), 0);
        EXPECT_FALSE(msg.empty());
        EXPECT_EQ(d.sheet.rowcount(), 102);
    }
}

// The refusal names what the file holds, counted to its end: its lines, its
// widest line and the sheet they make (at least 40 rows, at least the 30
// columns of the emptied sheet).
TEST(NativeRead, RefusesAnOversizedSheetBeforeTouchingIt) {
    const std::string wide = ":" + std::string(3400000, '\t') + "\r\n";
    std::string tall = ":\t\r\n";
    for (int i = 0; i < 4500000; ++i)
        tall += "1\r\n";
    const std::string limit = std::to_string(maxsheetcells);
    const std::pair<const std::string *, std::string> cases[] = {
        {&wide, "This data file holds 1 lines of up to 3400000 cells, a sheet of 136000040 cells, more than the " +
                    limit + " a sheet may have."},
        {&tall, "This data file holds 4500001 lines of up to 1 cells, a sheet of 135000060 cells, more than the " +
                    limit + " a sheet may have."},
    };
    for (const auto &[text, message] : cases) {
        Tdocument d = freshdoc();
        d.decimals = 3;
        std::string msg;
        EXPECT_NE(readzorvfile(*text, d, msg), 0);
        EXPECT_EQ(msg, message);
        EXPECT_EQ(d.sheet.rowcount(), 102);
        EXPECT_EQ(d.decimals, 3);
    }
}

// The budget: 4 GiB of empty cells. Every sheet the commands build reopens,
// also the 1,000,000 x 10 sheet that the old limit of 10,000,000 cells refused.
TEST(NativeRead, EverySheetTheProgramBuildsFitsWhatAFileMayHold) {
    EXPECT_EQ(maxsheetcells, 134217728);
    EXPECT_LE(maxbuildcells * 4, maxsheetcells);
    // One Insert of a million rows into the emptied sheet.
    EXPECT_LE(sheetcellsfor(102 + 1000000, 30), maxbuildcells);
    // Its file: 1,000,002 lines of 13 cells, read as 1,000,003 rows of 30.
    EXPECT_LE(1000003LL * 30, maxsheetcells);
    // The tallest and the widest sheets a command can build, transposed.
    const long long tallest = maxbuildcells / emptysheetcols, widest = maxbuildcells / emptysheetrows;
    EXPECT_LE(sheetcellsfor(emptysheetcols + 1, tallest + 3), maxsheetcells);
    EXPECT_LE(sheetcellsfor(widest + 1, emptysheetrows + 3), maxsheetcells);
}

// A sheet built as a user would (Insert more rows, a filled column), saved and
// opened again. At 350,000 rows it is a sheet of 10,500,090 cells, which the
// old limit refused; the full-size round trip is a benchmark.
TEST(NativeRoundTrip, ATallSheetBuiltByInsertingRowsOpensAgain) {
    Tdocument built = freshdoc();
    const int rows = 350000;
    built.sheet.selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol, firstdatarow});
    insertdatarows(built.sheet, rows - 99);
    ASSERT_EQ(built.sheet.rowcount(), rows + 3);
    built.sheet.beginupdate();
    for (int r = firstdatarow; r < built.sheet.rowcount(); ++r)
        built.sheet.setcell(firstdatacol, r, std::to_string(r % 10));
    built.sheet.endupdate();
    const std::string text = writezorvtext(built);

    Tdocument d = freshdoc();
    std::string msg;
    ASSERT_EQ(readzorvfile(text, d, msg), 0) << msg;
    EXPECT_EQ(d.sheet.rowcount(), rows + 3);
    EXPECT_EQ(d.sheet.colcount(), 30);
    for (int r : {firstdatarow, 12345, rows + 2}) {
        EXPECT_EQ(d.sheet.cell(firstdatacol, r), std::to_string(r % 10)) << r;
        EXPECT_EQ(d.sheet.cell(namecol, r), built.sheet.cell(namecol, r)) << r;
    }
}

// A file of several megabytes is read in blocks of lines on several threads.
// The blocks must not change what is read: a sheet line split from its line
// break, line breaks of every kind, blank lines and keyword lines anywhere
// between the sheet lines, in a plain file and in one whose quoted cells hold
// line breaks (read as one block), give the document back.
TEST(NativeRoundTrip, LargeFilesReadInBlocksComeBackWhole) {
    for (const bool breaks : {false, true}) {
        SCOPED_TRACE(breaks ? "quoted line breaks" : "plain");
        Tgenerator gen(breaks ? 11u : 12u);
        Tdocument d = freshdoc();
        const int rows = 25000, cols = 12;
        d.sheet.setrowcount(rows + firstdatarow);
        d.sheet.setcolcount(cols + firstdatacol);
        d.sheet.beginupdate();
        for (int c = firstdatacol; c < cols + firstdatacol; ++c)
            for (int r = firstdatarow; r < rows + firstdatarow; ++r) {
                std::string t = gen.chance(60) ? gen.number() : gen.text();
                if (!breaks)
                    std::replace_if(t.begin(), t.end(), [](char ch) { return ch == '\r' || ch == '\n' || ch == '\t'; }, ' ');
                d.sheet.setcell(c, r, t);
            }
        d.sheet.endupdate();
        fixgrid(d.sheet);
        d.decimals = 2;
        d.landmarkpolygons = {{1, 2, 3}, {4, 5}};
        const std::string text = writezorvtext(d);
        ASSERT_GT(text.size(), 2u << 20) << "too small to be read in blocks";
        ASSERT_EQ(text.starts_with(":quoted\t"), breaks);
        expectsame(d, readback(text));
        // Straight from the disk, a few blocks of lines at a time.
        {
            const Tdiskread disk = readfromdisk(text);
            ASSERT_EQ(disk.rc, 0) << disk.msg;
            EXPECT_EQ(disk.cutrow, -1);
            expectsame(d, disk.doc);
        }

        if (breaks)
            continue;
        // The same file with its line ends varied, blank lines and the
        // keyword lines moved in among the sheet lines.
        const std::size_t keywords = text.find("\r\n<") + 2;
        std::string tail = text.substr(keywords);
        for (const std::string moved : {"<decimals>2\r\n", "<polygon 1 2 3 >\r\n"}) {
            const std::size_t at = tail.find(moved);
            ASSERT_NE(at, std::string::npos) << moved;
            tail.erase(at, moved.size());
        }
        std::string varied;
        std::size_t start = 0, line = 0;
        static const char *const ends[] = {"\r\n", "\n", "\r", "\n\n", "\r\n\r\n\r"};
        while (start < keywords) {
            const std::size_t end = text.find("\r\n", start);
            varied.append(text, start, end - start);
            varied += ends[line % 5];
            if (line == 9000)
                varied += "<decimals>2\n";
            if (line == 18000)
                varied += "<polygon 1 2 3 >\r";
            start = end + 2;
            ++line;
        }
        varied += tail;
        Tdocument back = readback(varied);
        expectsame(d, back);
        EXPECT_EQ(writezorvtext(back), text);
        const Tdiskread disk = readfromdisk(varied);
        ASSERT_EQ(disk.rc, 0) << disk.msg;
        EXPECT_EQ(writezorvtext(disk.doc), text);
    }
}

// A file read from its bytes by a team of threads, whose reading fails (out
// of memory) on a team thread while the caller reads, or on the caller while
// the team's threads read: the failure reaches the caller once every thread
// has stopped (ASan sees a thread still reading the caller's freed blocks),
// and the document being opened is as it was.
TEST(NativeRead, AReadingThatFailsOnAnyThreadReachesTheCallerAndLeavesTheDocument) {
    Tdocument d = freshdoc();
    d.sheet.setrowcount(400 + firstdatarow);
    d.sheet.beginupdate();
    for (int r = firstdatarow; r < 400 + firstdatarow; ++r)
        for (int c = firstdatacol; c < firstdatacol + 3; ++c)
            d.sheet.setcell(c, r, std::to_string(r * 10 + c));
    d.sheet.endupdate();
    fixgrid(d.sheet);
    const std::string text = writezorvtext(d);
    Tsmallblocks small(64, 0);
    for (const bool oncaller : {false, true}) {
        SCOPED_TRACE(oncaller ? "on the caller" : "on a team thread");
        Tdocument target = freshdoc();
        target.sheet.setcell(firstdatacol, firstdatarow, "kept");
        const std::string before = writezorvtext(target);
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> thrown{false};
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        Tzorvfilebytes file;
        file.size = text.size();
        file.read = [&](std::size_t offset, std::size_t n, char *to) {
            // The head and the last byte are read before the team starts.
            const bool block = offset > 0 && offset + n < text.size();
            if (block && (std::this_thread::get_id() == caller) == oncaller) {
                if (!thrown.exchange(true))
                    throw std::bad_alloc();
            } else if (block) {
                // The others wait for the failure (half a second at most in
                // all: a pass of one block has no team thread to fail).
                while (!thrown.load() && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            }
            std::memcpy(to, text.data() + offset, n);
            return true;
        };
        std::string msg;
        bool failed = false;
        try {
            readzorvfile(file, target, msg);
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        EXPECT_EQ(failed, thrown.load());
        if (failed) {
            EXPECT_EQ(writezorvtext(target), before);
        }
    }
}

// A large sheet is written in blocks of rows on several threads: one cell
// with a line break in the last block alone must still mark the whole file,
// and one quoted cell in the first block must not quote the others.
TEST(NativeWrite, OneAwkwardCellMarksALargeSheetWrittenInBlocks) {
    Tdocument d = freshdoc();
    const int rows = 30000, cols = 10;
    d.sheet.setrowcount(rows + firstdatarow);
    d.sheet.setcolcount(cols + firstdatacol);
    d.sheet.beginupdate();
    for (int c = firstdatacol; c < cols + firstdatacol; ++c)
        for (int r = firstdatarow; r < rows + firstdatarow; ++r)
            d.sheet.setcell(c, r, std::to_string(r * 7 + c));
    d.sheet.setcell(firstdatacol, firstdatarow, ".5");
    d.sheet.setcell(firstdatacol + cols - 1, firstdatarow + rows - 1, "two\nlines");
    d.sheet.endupdate();
    fixgrid(d.sheet);
    const std::string text = writezorvtext(d);
    ASSERT_TRUE(text.starts_with(":quoted\t")) << text.substr(0, 20);
    EXPECT_NE(text.find("\t\".5\"\t" + std::to_string(firstdatarow * 7 + firstdatacol + 1) + "\t"),
              std::string::npos);
    EXPECT_NE(text.find("\t\"two\nlines\"\t\r\n"), std::string::npos);
    expectsame(d, readback(text));
}

// ---- keyword lines ----

// The state a document holds before a file is read over it.
Tdocument currentdoc() {
    Tdocument d = freshdoc();
    d.decimals = 3;
    d.symbitmapnames[2] = "old2.png";
    d.symbitmapnames[5] = "old5.png";
    d.landmarkpolygons = {{7, 8}};
    d.chart.present = true;
    d.chart.height = "250";
    d.chart.fontname = "Old";
    d.chart.panels = {Tstratpanelstate{}};
    return d;
}

TEST(NativeKeywords, FileReplacesOnlyWhatItHoldsLinesFor) {
    const Tdocument d = readback(head + "Red\tDot\tr\t1\t\r\n", currentdoc());
    EXPECT_EQ(d.decimals, -1); // no "<decimals>" line: back to "-"
    EXPECT_EQ(d.symbitmapnames[2], "old2.png");
    EXPECT_EQ(d.landmarkpolygons, (std::vector<std::vector<int>>{{7, 8}}));
    EXPECT_EQ(d.chart.height, "250");
    EXPECT_EQ(d.chart.panels.size(), 1u);
    EXPECT_EQ(d.sheet.colwidth(5), 80);
}

TEST(NativeKeywords, ValidLinesAreApplied) {
    const Separator sep('.');
    const std::string text = head + "Red\tDot\tr\t1\t2\t3\t\r\n" +
                             crlf({"<image 5>new five.png", "<decimals>0", "<colwidths 10 0 150 999 >",
                                   "<stratchart 300 1,5 20 0 \"A \"\"B\"\"\" 12 5 extra >",
                                   "<stratpanel 120 \"Ti tle\" 1 2 3 4 -1 0 7,5  >", "<stratpanel 90  >",
                                   "<polygon 3 1 2 >", "<unknown keyword>", "<polygon 9 >"});
    const Tdocument d = readback(text, currentdoc());
    EXPECT_EQ(d.symbitmapnames[5], "new five.png");
    EXPECT_EQ(d.symbitmapnames[2], "old2.png");
    EXPECT_EQ(d.decimals, 0);
    EXPECT_EQ(d.sheet.colwidth(4), 10);
    EXPECT_EQ(d.sheet.colwidth(5), 0);
    EXPECT_EQ(d.sheet.colwidth(6), 150);
    EXPECT_EQ(d.sheet.colwidth(7), 999);
    EXPECT_EQ(d.chart.height, "300");
    EXPECT_EQ(d.chart.bottomlevel, "1.5");
    EXPECT_EQ(d.chart.toplevel, "20");
    EXPECT_FALSE(d.chart.depth);
    EXPECT_EQ(d.chart.fontname, "A \"B\"");
    EXPECT_EQ(d.chart.fontsize, "12");
    EXPECT_EQ(d.chart.leveltick, "5");
    ASSERT_EQ(d.chart.panels.size(), 2u);
    const Tstratpanelstate &p = d.chart.panels[0];
    EXPECT_EQ(p.width, "120");
    EXPECT_EQ(p.title, "Ti tle");
    EXPECT_EQ(p.depthindex, 1);
    EXPECT_EQ(p.dataindex, 2);
    EXPECT_EQ(p.data2index, 3);
    EXPECT_EQ(p.typeindex, 4);
    EXPECT_TRUE(p.levelsleft);
    EXPECT_FALSE(p.levelsright);
    EXPECT_EQ(p.xstart, "7.5");
    Tstratpanelstate narrow;
    narrow.width = "90";
    EXPECT_EQ(d.chart.panels[1], narrow);
    EXPECT_EQ(d.landmarkpolygons, (std::vector<std::vector<int>>{{3, 1, 2}, {9}}));
}

// A panel's X end follows its nine older values; a record without it (as
// older files hold) leaves it to the data, and is written back as it was.
TEST(NativeKeywords, APanelsXEndIsItsTenthValue) {
    const Separator sep('.');
    const std::string chart = "<stratchart 300 0 10 0 \"F\" 9 11 >";
    const struct {
        const char *line;
        const char *xstart, *xend;
    } cases[] = {
        {"<stratpanel 100 \"T\" 0 1 1 0 0 0 2,5 50  >", "2.5", "50"},
        {"<stratpanel 100 \"T\" 0 1 1 0 0 0 \"\" -7.25  >", "", "-7.25"},
        {"<stratpanel 100 \"T\" 0 1 1 0 0 0 2  >", "2", ""},
    };
    for (const auto &c : cases) {
        const std::string text = head + "Red\tDot\tr\t1\t2\t3\t\r\n" + crlf({chart, c.line});
        const Tdocument d = readback(text);
        ASSERT_EQ(d.chart.panels.size(), 1u) << c.line;
        EXPECT_EQ(d.chart.panels[0].xstart, c.xstart) << c.line;
        EXPECT_EQ(d.chart.panels[0].xend, c.xend) << c.line;
        EXPECT_EQ(readback(writezorvtext(d)).chart, d.chart) << c.line;
    }
}

TEST(NativeKeywords, PanelBeforeChartIsIgnored) {
    const Tdocument d =
        readback(head + "Red\tDot\tr\t1\t\r\n" + crlf({"<stratpanel 50 \"x\" 0 0 0 0 0 0 1  >", "<stratchart 200 >"}),
                 currentdoc());
    EXPECT_TRUE(d.chart.present);
    EXPECT_TRUE(d.chart.panels.empty());
    EXPECT_EQ(d.chart.height, "200");
    EXPECT_EQ(d.chart.fontname, "Old");
}

// A malformed line or value is ignored (and named in the message); the file
// still reads.
struct Tbadline {
    const char *name;
    std::string line;
};

class NativeBadKeyword : public testing::TestWithParam<Tbadline> {};

TEST_P(NativeBadKeyword, IsIgnoredWithANote) {
    const std::string text = head + "Red\tDot\tr\t1\t2\t3\t\r\n" + GetParam().line + "\r\n";
    Tdocument d = currentdoc();
    std::string msg;
    ASSERT_EQ(readzorvfile(text, d, msg), 0);
    EXPECT_NE(msg.find("Ignored"), std::string::npos) << msg;
    EXPECT_EQ(d.sheet.cell(4, 3), "1");
    EXPECT_EQ(d.symbitmapnames[2], "old2.png");
    for (int c = 4; c < d.sheet.colcount(); ++c)
        EXPECT_LE(d.sheet.colwidth(c), 10000);
    int height = 0;
    EXPECT_TRUE(trystrtoint(d.chart.height, height) && height > 0 && height <= 32767) << d.chart.height;
    for (const auto &p : d.chart.panels) {
        EXPECT_EQ(p.width, "100");
        EXPECT_GE(p.typeindex, 0);
        EXPECT_LE(p.typeindex, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NativeBadKeyword,
    testing::Values(Tbadline{"SlotNine", "<image 9>x.png"}, Tbadline{"SlotZero", "<image 0>x.png"},
                    Tbadline{"SlotTwoDigits", "<image 12>x.png"}, Tbadline{"ImageShort", "<image"},
                    Tbadline{"DecimalsSeven", "<decimals>7"}, Tbadline{"DecimalsWord", "<decimals>two"},
                    Tbadline{"DecimalsHuge", "<decimals>99999999999999"},
                    Tbadline{"WidthNegative", "<colwidths -5 >"}, Tbadline{"WidthHuge", "<colwidths 2000000000 >"},
                    Tbadline{"WidthsUnclosed", "<colwidths 90 90"}, Tbadline{"WidthWord", "<colwidths abc >"},
                    Tbadline{"ChartHeightHuge", "<stratchart 99999999 >"},
                    Tbadline{"ChartHeightNegative", "<stratchart -3 >"},
                    Tbadline{"ChartLevelWord", "<stratchart 100 low >"},
                    Tbadline{"ChartOpenQuote", "<stratchart 100 1 2 0 \"Arial 9 5 >"},
                    Tbadline{"PolygonWord", "<polygon 1 two >"}, Tbadline{"PolygonZero", "<polygon 0 >"},
                    Tbadline{"PolygonUnclosed", "<polygon 1 2"}),
    [](const auto &info) { return std::string(info.param.name); });

// What a panel line holds that the reader cannot take is marked on the
// panel, and lines it passes over are counted, for the chart window to say
// in one message with what it cannot take itself: the values kept are
// those of the default panel, and the reader notes nothing of them (its
// notes counted panels "not used" that were kept at width 100).
TEST(NativeKeywords, PanelValuesTheReaderCannotTakeAreMarkedForTheChart) {
    struct Tcase {
        const char *line;
        bool badwidth, badtype;
        int depth;
    } const cases[] = {
        {"<stratpanel 100 \"t\" 0 0 0 9 0 0 1  >", false, true, 0},
        {"<stratpanel 99999999 \"t\"  >", true, false, 0},
        {"<stratpanel 0 \"t\" 1 0 0 0 0 0 1  >", true, false, 1},
        {"<stratpanel abc \"t\" x 0 0 -3 0 0 1  >", true, true, -1},
    };
    for (const Tcase &c : cases) {
        const std::string text = head + "Red\tDot\tr\t1\t2\t3\t\r\n<stratchart 100 >\r\n" + c.line + "\r\n";
        Tdocument d = currentdoc();
        std::string msg;
        ASSERT_EQ(readzorvfile(text, d, msg), 0) << c.line;
        EXPECT_EQ(msg, "") << c.line;
        ASSERT_EQ(d.chart.panels.size(), 1u) << c.line;
        const Tstratpanelstate &p = d.chart.panels[0];
        EXPECT_EQ(p.badwidth, c.badwidth) << c.line;
        EXPECT_EQ(p.badtype, c.badtype) << c.line;
        EXPECT_EQ(p.width, "100") << c.line;
        EXPECT_EQ(p.typeindex, 0) << c.line;
        EXPECT_EQ(p.depthindex, c.depth) << c.line;
    }
    // An incomplete line is passed over and counted.
    Tdocument d = currentdoc();
    std::string msg;
    ASSERT_EQ(readzorvfile(head + "Red\tDot\tr\t1\t\r\n<stratchart 100 >\r\n<stratpanel 100 \"open  >\r\n", d, msg), 0);
    EXPECT_EQ(msg, "");
    EXPECT_TRUE(d.chart.panels.empty());
    EXPECT_EQ(d.chart.incompletepanels, 1);
}

TEST(NativeKeywords, ManyPanelsAreCapped) {
    std::string text = head + "Red\tDot\tr\t1\t\r\n<stratchart 100 >\r\n";
    for (int i = 0; i < 1500; ++i)
        text += "<stratpanel 100 \"t\" 0 0 0 0 0 0 1  >\r\n";
    Tdocument d = freshdoc();
    std::string msg;
    ASSERT_EQ(readzorvfile(text, d, msg), 0);
    EXPECT_EQ(d.chart.panels.size(), 1000u);
    EXPECT_EQ(d.chart.panelsbeyondlimit, 500);
}

// Each panel's columns by name after its X end, written and read back; a
// record without names ends where older ones did.
TEST(NativeKeywords, APanelsColumnNamesFollowItsXEnd) {
    const Separator sep('.');
    Tdocument d = freshdoc();
    d.chart.present = true;
    Tstratpanelstate named;
    named.depthindex = 1;
    named.dataindex = named.data2index = 2;
    named.depthname = "Depth (m)";
    named.dataname = "G. \"bulloides\"";
    named.data2name = "1,5";
    Tstratpanelstate plain;
    plain.xstart = "2";
    d.chart.panels = {named, plain};
    const std::string text = writezorvtext(d);
    EXPECT_NE(text.find("<stratpanel 100 \"\" 1 2 2 0 0 0 \"\" \"\" \"Depth (m)\" \"G. \"\"bulloides\"\"\" \"1,5\"  >"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<stratpanel 100 \"\" 0 0 0 0 0 0 2  >"), std::string::npos) << text;
    EXPECT_EQ(readback(text).chart.panels, d.chart.panels);
}

struct Ttokencase {
    std::string line;
    std::vector<std::string> tokens; // up to the end mark
    bool complete;                   // the end mark was reached
};

TEST(NativeKeywords, TokenizerSplitsQuotesPlainTokensAndStopsAtTheEndMark) {
    const Separator sep(',');
    const Ttokencase cases[] = {
        {" 1 2,5 3.5 >", {"1", "2,5", "3,5"}, true},
        {"  \"a b\" \"\" \"x\"\"y\" >", {"a b", "", "x\"y"}, true},
        {" \"1.5\" >", {"1.5"}, true}, // a quoted text is left alone
        {"\"a\"b >", {"a", "b"}, true},
        {" 1 2", {"1"}, false},
        {" \"open >", {}, false},
        {"", {}, false},
        {" >>", {}, true},
    };
    for (const Ttokencase &c : cases) {
        SCOPED_TRACE(c.line);
        std::size_t pos = 0;
        std::string tok;
        bool isend = false;
        std::vector<std::string> got;
        bool ok;
        while ((ok = nextoken(c.line, pos, tok, isend)) && !isend)
            got.push_back(tok);
        EXPECT_EQ(got, c.tokens);
        EXPECT_EQ(ok, c.complete);
        if (ok) { // the end mark stays put
            ASSERT_TRUE(nextoken(c.line, pos, tok, isend));
            EXPECT_TRUE(isend);
        }
    }
}

TEST(FixGrid, NormalisesAttributesAndColours) {
    Tsheet s;
    initializesheet(s);
    s.setrowcount(120);
    s.setcolcount(35);
    s.setcell(colorcol, 3, "red");
    s.setcell(colorcol, 4, "");
    s.setcell(colorcol, 5, "<junk>");
    s.setcell(colorcol, 6, "#FF00FF00");
    s.setcell(symbolcol, 3, "Image 8");
    s.setcell(symbolcol, 4, "dot");
    s.setcell(namecol, 110, "");
    s.setcell(4, typerow, "Nominal");
    s.setcell(5, typerow, "nominal");
    s.setcell(33, typerow, "");
    fixgrid(s);
    EXPECT_EQ(s.cell(colorcol, 3), "red");
    EXPECT_EQ(s.cellcolor(colorcol, 3), 0xFFFF0000u);
    EXPECT_EQ(s.cell(colorcol, 4), "Black");
    EXPECT_EQ(s.cell(colorcol, 5), "Black");
    EXPECT_EQ(s.cellcolor(colorcol, 5), blackcolor);
    EXPECT_EQ(s.cellcolor(colorcol, 6), 0xFF00FF00u);
    EXPECT_EQ(s.cell(symbolcol, 3), "Image 8");
    EXPECT_EQ(s.cell(symbolcol, 4), "Dot");
    EXPECT_EQ(s.cell(namecol, 110), "108");
    EXPECT_EQ(s.cell(colorcol, 110), "Black");
    EXPECT_EQ(s.cellcolor(namecol, 110), attributecolor);
    EXPECT_EQ(s.cell(4, typerow), "Nominal");
    EXPECT_EQ(s.cell(5, typerow), "-");
    EXPECT_EQ(s.cell(33, typerow), "-");
    EXPECT_EQ(s.cellcolor(33, colnamerow), attributecolor);
}

// A file's row attributes in runs, as the reader keeps a text repeated down
// a column once: each cell is mended by itself, whatever its neighbours
// share; the columns are mended on copies, so a snapshot taken before keeps
// its cells; and a sheet already mended is not changed again.
TEST(FixGrid, RunsOfSharedAttributeTextsAreMendedCellByCell) {
    struct Trun {
        const char *colour, *symbol, *name;
        int count;
        const char *wantcolour, *wantsymbol;
        TAlphaColor rgb;
    };
    const Trun runs[] = {
        {"Mauveish", "Star", "", 3, "Black", "Star", blackcolor},
        {"Red", "Circle", "a", 2, "Red", "Dot", 0xFFFF0000u},
        {"5", "Dot", "7", 2, "Black", "Dot", blackcolor},
        {"", "", "b", 1, "Black", "Dot", blackcolor},
        {"#FF00FF00", "12", "", 2, "#FF00FF00", "Dot", 0xFF00FF00u},
        {"red", "Image 8", "c", 45, "red", "Image 8", 0xFFFF0000u},
    };
    std::string file = ":\t\t\t-\t\r\n\t\t\tA\t\r\n";
    for (const Trun &k : runs)
        for (int i = 0; i < k.count; ++i)
            file += std::string(k.colour) + "\t" + k.symbol + "\t" + k.name + "\t1\t\r\n";
    Tdocument d = readback(file);
    int r = firstdatarow;
    for (const Trun &k : runs)
        for (int i = 0; i < k.count; ++i, ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(d.sheet.cell(colorcol, r), k.wantcolour);
            EXPECT_EQ(d.sheet.cellcolor(colorcol, r), k.rgb);
            EXPECT_EQ(d.sheet.cell(symbolcol, r), k.wantsymbol);
            EXPECT_EQ(d.sheet.cell(namecol, r), *k.name ? k.name : std::to_string(r - 2));
            EXPECT_EQ(d.sheet.cellcolor(symbolcol, r), attributecolor);
            EXPECT_EQ(d.sheet.cellcolor(namecol, r), attributecolor);
        }

    // Spoilt again on a sheet an undo snapshot shares, then mended.
    const Tsheet::Cells before = d.sheet.snapshot();
    d.sheet.setcell(colorcol, 4, "Mauveish");
    d.sheet.setcell(symbolcol, 6, "Circle");
    d.sheet.setcell(namecol, 5, "");
    d.sheet.setcellcolor(namecol, 7, 0);
    const Tsheet::Cells spoilt = d.sheet.snapshot();
    fixgrid(d.sheet);
    EXPECT_EQ(spoilt.columns[colorcol]->texts[4], "Mauveish");
    EXPECT_EQ(spoilt.columns[symbolcol]->texts[6], "Circle");
    EXPECT_TRUE(spoilt.columns[namecol]->texts.isempty(5));
    EXPECT_EQ(spoilt.columns[namecol]->colors[7], 0u);
    for (int c : {colorcol, symbolcol, namecol}) {
        EXPECT_TRUE(d.sheet.columncells(c) == before.columns[static_cast<std::size_t>(c)]->texts) << c;
        EXPECT_EQ(d.sheet.snapshot().columns[static_cast<std::size_t>(c)]->colors,
                  before.columns[static_cast<std::size_t>(c)]->colors)
            << c;
    }

    // Mended already: nothing changes, and no change is announced.
    struct Tlistener : Tsheetlistener {
        unsigned what = 0;
        void sheetchanged(unsigned w) override { what |= w; }
        void sheetcellchanged(int, int) override { what |= cellsChanged; }
    } listener;
    d.sheet.setlistener(&listener);
    const Tsheet::Cells mended = d.sheet.snapshot();
    fixgrid(d.sheet);
    d.sheet.setlistener(nullptr);
    EXPECT_EQ(listener.what, 0u);
    for (std::size_t c = 0; c < mended.columns.size(); ++c)
        EXPECT_EQ(d.sheet.snapshot().columns[c], mended.columns[c]) << c;
}

// ---- files on disk: malformed corpus and fuzz seeds ----

std::vector<std::filesystem::path> filesin(const std::filesystem::path &dir) {
    std::vector<std::filesystem::path> files;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string slurp(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the fuzz targets check as well: any file either is refused with a
// message or reads into a document whose written form reads back to itself.
// Read straight from the disk, a file File > Open would give this reader
// (valid UTF-8 without a byte-order mark, its content sniffed as native) reads
// the same; every other file is left (-1) to be read whole.
void readsafely(const std::string &bytes, bool old) {
    const std::string text = decodefiletext(bytes);
    Tdocument d = freshdoc();
    std::string msg;
    int cutrow = -1;
    const int rc = old ? readoldzorvfile(text, d, msg) : readzorvfile(text, d, msg, &cutrow);
    if (!old) {
        const bool native = text == bytes && sniffformat("data.dat", text) == Tfileformat::zorv;
        const Tdiskread disk = readfromdisk(bytes);
        if (!native) {
            EXPECT_EQ(disk.rc, -1);
        } else {
            EXPECT_EQ(disk.rc, rc);
            EXPECT_EQ(disk.msg, msg);
            EXPECT_EQ(disk.cutrow, cutrow);
            if (rc == 0 && disk.rc == 0) {
                EXPECT_EQ(writezorvtext(disk.doc), writezorvtext(d));
            }
        }
        // In blocks of a few bytes on several threads, with the sizes the
        // disk reading's fuzz target takes for an input of this length: a
        // file left to the whole reading is left untouched, any other reads
        // as the whole reading does.
        const Tsmallblocks small(1 + bytes.size() % 23, bytes.size() % 3 == 0 ? 0 : 8 + bytes.size() % 57);
        const Tdiskread blocks = readfromdisk(bytes);
        if (blocks.rc == -1) {
            EXPECT_EQ(writezorvtext(blocks.doc), writezorvtext(freshdoc()));
        } else {
            EXPECT_EQ(sniffformat("data.dat", text), Tfileformat::zorv);
            if (blocks.rc == 0) {
                EXPECT_EQ(text, bytes);
            }
            EXPECT_EQ(blocks.rc, rc);
            EXPECT_EQ(blocks.msg, msg);
            EXPECT_EQ(blocks.cutrow, cutrow);
            EXPECT_EQ(writezorvtext(blocks.doc), writezorvtext(rc == 0 ? d : freshdoc()));
        }
    }
    if (rc != 0) {
        EXPECT_FALSE(msg.empty());
        return;
    }
    const Tsheet::Cells read = d.sheet.snapshot();
    fixgrid(d.sheet);
    if (!old) {
        // File > Open leaves fixgrid out after this reader: it must have left
        // nothing for fixgrid to mend.
        const Tsheet::Cells fixed = d.sheet.snapshot();
        ASSERT_EQ(fixed.rowcount, read.rowcount);
        ASSERT_EQ(fixed.columns.size(), read.columns.size());
        for (std::size_t c = 0; c < read.columns.size(); ++c) {
            EXPECT_TRUE(fixed.columns[c]->texts == read.columns[c]->texts) << "column " << c;
            EXPECT_EQ(fixed.columns[c]->colors, read.columns[c]->colors) << "column " << c;
        }
    }
    const std::string once = writezorvtext(d);
    const Tdocument again = readback(once);
    EXPECT_EQ(writezorvtext(again), once);
}

TEST(NativeFiles, MalformedCorpusIsRefusedOrReadSafely) {
    const auto files = filesin(std::filesystem::path(ZORV_SOURCE_DIR) / "tests/sheet/data/malformed");
    ASSERT_GE(files.size(), 10u);
    for (const auto &f : files) {
        SCOPED_TRACE(f.filename().string());
        const std::string bytes = slurp(f);
        readsafely(bytes, false);
        readsafely(bytes, true);
    }
}

TEST(NativeFiles, FuzzSeedCorpusReplays) {
    const std::filesystem::path root = std::filesystem::path(ZORV_SOURCE_DIR) / "fuzz/corpus";
    for (const auto &[folder, old] : {std::pair{"fuzz_readzorvfile", false}, std::pair{"fuzz_readoldzorvfile", true}}) {
        const auto files = filesin(root / folder);
        EXPECT_GE(files.size(), 3u) << folder;
        for (const auto &f : files) {
            SCOPED_TRACE(f.string());
            readsafely(slurp(f), old);
        }
    }
}

// Bytes that decoding would change (a byte-order mark, a byte that is not
// UTF-8, also one far past the first lines that sniffing reads) and files of
// other formats are left to the whole reading, the document untouched.
TEST(NativeFiles, DiskReadingLeavesWhatItCannotReadAsTextToTheWholeReading) {
    std::string tall = crlf({":\t\t\t-\ta\tb"});
    for (int r = 1; r <= 20000; ++r)
        tall += "Black\tDot\t" + std::to_string(r) + "\t" + std::to_string(r) + ".5\tx\r\n";
    std::string latin = tall;
    latin[latin.size() - 4] = '\xE9'; // "x" made Latin-1's e acute
    const struct {
        const char *what;
        std::string bytes;
        const char *name;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + tall, "data.dat"},
        {"Latin-1 in the last line", latin, "data.dat"},
        {"Latin-1 in the first line", ":\t\t\t-\t\xE9\r\n", "data.dat"},
        {"ends with a RASC line", tall + "LAST\r\n", "data.dat"},
        {"Phylip by its extension", tall, "data.phy"},
        {"not native", "1\t2\r\n", "data.dat"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Tdiskread disk = readfromdisk(c.bytes, c.name);
        EXPECT_EQ(disk.rc, -1);
        EXPECT_EQ(writezorvtext(disk.doc), writezorvtext(freshdoc()));
    }
    const Tdiskread plain = readfromdisk(tall);
    ASSERT_EQ(plain.rc, 0) << plain.msg;
    EXPECT_EQ(writezorvtext(plain.doc), writezorvtext(readback(tall)));
}

// Read from the disk in blocks of one to a few dozen bytes on several
// threads, taking the file for a large one by its first line: the blocks
// cut lines of every kind anywhere, and the file still reads as it does
// whole, a file cut short included.
TEST(NativeFiles, DiskReadingInBlocksOfAFewBytesReadsAsTheWholeReading) {
    Tgenerator gen(23u);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("document " + std::to_string(k));
        const std::string text = writezorvtext(gen.document(k % 2 == 0));
        // The same lines ended by LF, CR and CR LF in turn.
        std::string varied;
        int n = 0;
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            varied += text.substr(start, end - start) + (++n % 3 == 0 ? "\n" : n % 3 == 1 ? "\r" : "\r\n");
        for (const std::string &bytes : {text, varied, text.substr(0, text.size() - 1)}) {
            Tdocument whole = freshdoc();
            std::string msg;
            int cutrow = -1;
            ASSERT_EQ(readzorvfile(decodefiletext(bytes), whole, msg, &cutrow), 0) << msg;
            for (const std::size_t block : {1u, 2u, 7u, 40u}) {
                SCOPED_TRACE("blocks of " + std::to_string(block));
                const Tsmallblocks small(block, bytes.find_first_of("\r\n") + 3);
                const Tdiskread disk = readfromdisk(bytes);
                ASSERT_EQ(disk.rc, 0) << disk.msg;
                EXPECT_EQ(disk.msg, msg);
                EXPECT_EQ(disk.cutrow, cutrow);
                EXPECT_EQ(writezorvtext(disk.doc), writezorvtext(whole));
            }
        }
    }
}

// The file is read twice; one that changes between the readings (a line
// joined to the next, a line split in two, bytes that cannot be read) is left
// to the whole reading with the document untouched, never filled past the
// rows and columns counted.
TEST(NativeFiles, DiskReadingOfAFileThatChangesBetweenItsReadingsLeavesTheDocument) {
    std::string text = crlf({":\t\t\t-\ta\tb\tc"});
    for (int r = 1; r <= 40000; ++r)
        text += "Black\tDot\t" + std::to_string(r) + "\t1\t2\t3\r\n";
    ASSERT_GT(text.size(), 3u * 256 * 1024) << "too small for several blocks";
    const std::size_t line = text.find("\r\n", text.size() / 2);
    std::string joined = text, split = text;
    joined.replace(line, 2, "\t\t"); // one line fewer, wider than counted
    split.replace(split.find("\t1\t", line), 4, "\r\n1\t"); // one line more
    for (const std::string *changed : std::initializer_list<const std::string *>{&text, &joined, &split, nullptr}) {
        SCOPED_TRACE(changed == &text     ? "unchanged"
                     : changed == &joined ? "joined"
                     : changed == &split  ? "split"
                                          : "unreadable");
        // A block of lines asked for again is the second reading.
        std::mutex mutex;
        std::map<std::pair<std::size_t, std::size_t>, int> asked;
        const Tzorvfilebytes bytes{text.size(), [&](std::size_t offset, std::size_t n, char *to) {
                                       bool again = false;
                                       {
                                           std::lock_guard lock(mutex);
                                           again = n > 4096 && ++asked[{offset, n}] > 1;
                                       }
                                       if (!again) {
                                           std::memcpy(to, text.data() + offset, n);
                                           return true;
                                       }
                                       if (changed == nullptr)
                                           return false;
                                       std::memcpy(to, changed->data() + offset, n);
                                       return true;
                                   },
                                   {}};
        Tdocument d = freshdoc();
        std::string msg;
        if (changed == &text) {
            EXPECT_EQ(readzorvfile(bytes, d, msg), 0) << msg;
            EXPECT_EQ(writezorvtext(d), writezorvtext(readback(text)));
            EXPECT_FALSE(asked.empty());
            continue;
        }
        EXPECT_EQ(readzorvfile(bytes, d, msg), -1);
        EXPECT_EQ(writezorvtext(d), writezorvtext(freshdoc()));
    }
}

// ---- the disk reading under faults ----

// A file seen through the reader's seam whose bytes become `after` once
// `changeat` reads have been made: read k (counted from 1 as the reads start,
// over all threads) sees `before` for k <= changeat and `after` from then on.
// Its size and times move with the bytes, unless `timesmove` is false, as on
// a file system whose clock did not tick between two writes. It counts the
// reads and the bytes they asked for.
class Tchangingfile {
  public:
    Tchangingfile(const std::string &before, const std::string &after, long changeat, bool timesmove)
        : before_(before), after_(after), changeat_(changeat), timesmove_(timesmove) {}
    Tzorvfilebytes bytes() {
        return {before_.size(),
                [this](std::size_t offset, std::size_t n, char *to) {
                    const long k = ++reads_;
                    bytesread_ += n;
                    const std::string &now = k > changeat_ ? after_ : before_;
                    if (offset > now.size() || n > now.size() - offset)
                        return false;
                    std::memcpy(to, now.data() + offset, n);
                    return true;
                },
                [this] { return !timesmove_ || reads_.load() <= changeat_; }};
    }
    long reads() const { return reads_.load(); }
    std::size_t bytesread() const { return bytesread_.load(); }

  private:
    const std::string &before_, &after_;
    long changeat_;
    bool timesmove_;
    std::atomic<long> reads_{0};
    std::atomic<std::size_t> bytesread_{0};
};

// Every line 32 bytes long, the header too, so that lines end on every
// multiple of the block sizes: a cut found from either side of a change then
// lands one line apart.
std::string evenlines(int rows) {
    std::string t = ":\t\t\t-\t";
    t += std::string(30 - t.size(), 'h') + "\r\n";
    for (int r = 1; r <= rows; ++r) {
        std::string line = "Black\tDot\t" + std::to_string(r) + "\t" + std::to_string(r % 97) + ".5\t";
        line += std::string(30 - line.size(), 'x') + "\r\n";
        t += line;
    }
    return t;
}

// A file that changes after any one of the reads of both passes: one byte
// inserted into or taken out of row 1, a digit changed in a middle row, a
// line inserted. When its times move the reading is left to the whole
// reading, the document untouched, unless every read was made before the
// change. When they do not (the reader can only go by the bytes), the
// blocks still lie end to end: the sheet is that of the file before or after
// the change, never one with a line read twice or not at all. The last case
// is one only the times can tell (each block reads the same number of lines
// either way), so it is run with moving times only. Blocks of the program's
// own sizes on one thread, and of a few bytes on several threads.
TEST(NativeFiles, DiskReadingOfAFileChangedAfterAnyReadNeverTakesALineTwiceOrNotAtAll) {
    struct Tchange {
        const char *what;
        std::function<std::string(const std::string &)> make;
        bool bytesalone;
    };
    // Where line `row` starts, counted from 0 (the type line).
    const auto rowstart = [](const std::string &t, int row) {
        std::size_t at = 0;
        for (int r = 0; r < row; ++r)
            at = t.find('\n', at) + 1;
        return at;
    };
    const std::vector<Tchange> changes = {
        {"a byte inserted into row 1", [&](const std::string &t) { return std::string(t).insert(rowstart(t, 1) + 10, "7"); }, true},
        {"a byte of row 1 taken out", [&](const std::string &t) { return std::string(t).erase(rowstart(t, 1) + 10, 1); }, true},
        {"a digit changed in a middle row",
         [&](const std::string &t) {
             std::string c = t;
             const std::size_t at = c.find("\t", rowstart(t, static_cast<int>(std::count(t.begin(), t.end(), '\n') / 2)) + 10);
             c[at + 1] = c[at + 1] == '9' ? '8' : '9';
             return c;
         },
         true},
        {"a line inserted after row 1",
         [&](const std::string &t) {
             return std::string(t).insert(rowstart(t, 2), t.substr(rowstart(t, 1), rowstart(t, 2) - rowstart(t, 1)));
         },
         false},
    };
    struct Tsize {
        const char *what;
        int rows;
        std::size_t block; // 0: the program's own
    };
    for (const Tsize &size : {Tsize{"the program's sizes", 20000, 0}, Tsize{"blocks of 5 bytes", 8, 5},
                              Tsize{"blocks of 64 bytes", 40, 64}}) {
        SCOPED_TRACE(size.what);
        const std::string before = evenlines(size.rows);
        // Three threads for the small blocks, one for the program's.
        const Tsmallblocks sizes(size.block, 0);
        setzorvreadsizes(size.block, size.block == 0 ? 0 : before.size() / 3);
        const std::string untouched = writezorvtext(freshdoc());
        const std::string wasread = writezorvtext(readback(before));
        for (const Tchange &change : changes) {
            SCOPED_TRACE(change.what);
            const std::string after = change.make(before);
            ASSERT_NE(after, before);
            const std::string nowread = writezorvtext(readback(after));
            long total = 0;
            {
                Tchangingfile file(before, after, LONG_MAX, true);
                Tdocument d = freshdoc();
                std::string msg;
                ASSERT_EQ(readzorvfile(file.bytes(), d, msg), 0) << msg;
                ASSERT_EQ(writezorvtext(d), wasread);
                total = file.reads();
            }
            ASSERT_GT(total, size.block == 0 ? 8 : 30) << "too few reads for several blocks";
            for (const bool timesmove : {true, false}) {
                if (!timesmove && !change.bytesalone)
                    continue;
                SCOPED_TRACE(timesmove ? "times move" : "times stay");
                int taken = 0, left = 0;
                for (long n = 0; n <= total; ++n) {
                    SCOPED_TRACE("changed after read " + std::to_string(n) + " of " + std::to_string(total));
                    Tchangingfile file(before, after, n, timesmove);
                    Tdocument d = freshdoc();
                    std::string msg;
                    const int rc = readzorvfile(file.bytes(), d, msg);
                    const std::string got = writezorvtext(d);
                    if (rc == -1) {
                        ++left;
                        ASSERT_EQ(got, untouched);
                    } else {
                        ++taken;
                        ASSERT_EQ(rc, 0) << msg;
                        if (timesmove || n >= file.reads())
                            ASSERT_TRUE(got == wasread) << "a sheet not of the file read";
                        else
                            ASSERT_TRUE(got == wasread || got == nowread) << "a sheet of neither file";
                    }
                }
                EXPECT_GT(taken, 0);
                if (timesmove) {
                    EXPECT_GT(left, 0);
                }
            }
        }
    }
}

// How a file is filled: through batches of rows (each column's cells of the
// batch written in one run, as a wide file is), `bytes` of buffer a batch, or
// cell by cell as it is read (bytes 0); put back at the end.
class Tfillmode {
  public:
    explicit Tfillmode(std::size_t bytes) {
        if (bytes == 0)
            setzorvfillbatch(SIZE_MAX, 0);
        else
            setzorvfillbatch(1, bytes);
    }
    ~Tfillmode() { setzorvfillbatch(0, 0); }
    Tfillmode(const Tfillmode &) = delete;
    Tfillmode &operator=(const Tfillmode &) = delete;
};

// Batches of one row, of four rows of the 68-column sheet of the file below
// (eleven of a 30-column one), and of the program's 64 rows; the
// cell-by-cell fill is what they are held to.
constexpr std::size_t fillbatches[] = {1, 3000, 8 << 20};

// The batches of rows give the document the cell-by-cell fill gives: a file
// of numbers (signs, exponents, huge and tiny, "-0"), missing marks, texts
// that look like numbers, quoted texts, empty fields and lines of every
// length, laid over the emptied sheet's own cells (its top rows and first
// columns, filled cell by cell either way), from the text and from the disk
// in blocks of a few lines, so that batches run across blocks.
TEST(NativeFiles, AFileFilledInBatchesOfRowsReadsAsOneFilledCellByCell) {
    static const char *const numbers[] = {"0", "-0", "1E400", "1E-400", "-1.5E-300", "1.7976931348623157E308",
                                          "123456789012345", "0.1", "-2.5", "1,5", "1e5", "NaN", "inf", " 1",
                                          "1 ", "00.5", "12345678901234567890123", "?", "\"2.5\""};
    Tgenerator gen(41);
    Tdocument d = freshdoc();
    const int rows = 3000, cols = 64;
    d.sheet.setrowcount(rows + firstdatarow);
    d.sheet.setcolcount(cols + firstdatacol);
    d.sheet.beginupdate();
    for (int r = firstdatarow; r < rows + firstdatarow; ++r) {
        // Lines of every length: the cells right of `width` stay empty.
        const int width = gen.chance(20) ? gen.between(0, cols) : cols;
        for (int c = firstdatacol; c < firstdatacol + width; ++c) {
            const int pick = gen.between(1, 100);
            std::string t = pick <= 50   ? gen.number()
                            : pick <= 70 ? std::string(numbers[gen.between(0, static_cast<int>(std::size(numbers)) - 1)])
                            : pick <= 85 ? gen.text()
                                         : std::string();
            // No line break or TAB in a cell: the file is read in blocks of
            // lines.
            std::replace_if(t.begin(), t.end(), [](char ch) { return ch == '\r' || ch == '\n' || ch == '\t'; }, ' ');
            d.sheet.setcell(c, r, t);
        }
    }
    d.sheet.endupdate();
    fixgrid(d.sheet);
    const std::string text = writezorvtext(d);
    ASSERT_FALSE(text.starts_with(":quoted")) << "one block: no batch would run across blocks";
    Tdocument plain;
    std::string plaintext;
    {
        const Tfillmode mode(0);
        plain = readback(text);
        plaintext = writezorvtext(plain);
        expectsame(d, plain);
    }
    const auto isnumber = [](const Tdocument &doc, int c, int r) {
        const Tcelltexts &cells = doc.sheet.columncells(c);
        return static_cast<std::size_t>(r) < cells.size() && cells.isnumber(static_cast<std::size_t>(r));
    };
    for (const std::size_t bytes : fillbatches) {
        SCOPED_TRACE("batches of " + std::to_string(bytes) + " bytes");
        const Tfillmode mode(bytes);
        const Tdocument back = readback(text);
        expectsame(plain, back);
        EXPECT_EQ(writezorvtext(back), plaintext);
        // Held as a number (with its bits) exactly where the plain fill holds one.
        for (int c = 0; c < back.sheet.colcount(); ++c)
            for (int r = 0; r < back.sheet.rowcount(); ++r) {
                ASSERT_EQ(isnumber(back, c, r), isnumber(plain, c, r)) << "cell " << c << ", " << r;
                if (isnumber(back, c, r)) {
                    ASSERT_EQ(std::bit_cast<uint64_t>(back.sheet.columncells(c).number(static_cast<std::size_t>(r))),
                              std::bit_cast<uint64_t>(plain.sheet.columncells(c).number(static_cast<std::size_t>(r))));
                }
            }
        const Tsmallblocks blocks(4096, 0);
        const Tdiskread disk = readfromdisk(text);
        ASSERT_EQ(disk.rc, 0) << disk.msg;
        EXPECT_EQ(writezorvtext(disk.doc), plaintext);
    }
}

// A number field is read as its end is sought, and must come out as the
// sheet makes the field's text when a cell is set to it: tricky texts
// (signs, exponents, blanks around a number, "1e", ".", "-", "1.5.2", the
// comma, long runs of digits, NaN and infinity spelt every way, quotes)
// in every column of a line, before a TAB, before each line end and at the
// end of a file whose last line has none; under both separators, from the
// text and from the disk in blocks of a few bytes, cell by cell and in
// batches of rows.
TEST(NativeFiles, NumberFieldsReadAsTheSheetReadsTheirTexts) {
    const std::string tricky[] = {
        "0", "-0", "7", "-7", "10", "0.5", "-0.5", "0.0001", "-0.0001", "0.00001", "0.00012345678901234",
        "123456789012345", "1234567890123456", "99999999999999.9", "0.999999999999999", "0.1234567890123456",
        "1.50", "1.", "1.5.2", "00.5", "01", "-05", "+1", "-", "--1", "-.5", "1e", "1E", "1e5", "1E5", "1E-5",
        "1.5E20", "1E400", "-1.7976931348623157E308", "NaN", "nan", "INF", "inf", "-inf", " 1", "1 ", " ",
        "0,5", "-12,25", "1,5.2", "12345678901234567890123456789", "0.000000000000000000000001", "?", "x1",
        "1x", "\"2.5\"", "\"3\"\"\"", ".", ".5", "1" + std::string(300, '0')};
    constexpr int width = 5;
    static const char *const ends[] = {"\t\r\n", "\r\n", "\n", "\r"};
    std::string text = ":\t\t\t-\t-\t-\t-\t-\t\r\n\t\t\ta\tb\tc\td\te\t\r\n";
    std::vector<std::vector<std::string>> fields; // of each data row
    int k = 0;
    for (const std::string &t : tricky)
        for (int place = 0; place < width; ++place, ++k) {
            // The tricky text in one column, plain numbers, empty fields and
            // texts around it, the line cut after it now and then.
            std::vector<std::string> row(static_cast<std::size_t>(width));
            for (int c = 0; c < width; ++c)
                row[static_cast<std::size_t>(c)] = c == place ? t : k % 3 == 0 ? "" : k % 3 == 1 ? "1.25" : "a";
            if (k % 4 == 0)
                row.resize(static_cast<std::size_t>(place) + 1);
            text += "Black\tDot\t" + std::to_string(k + 1);
            for (const std::string &f : row)
                text += "\t" + f;
            text += ends[k % 4];
            fields.push_back(row);
        }
    // The last line without its line end, a number at the very end.
    text += "Black\tDot\t" + std::to_string(k + 1) + "\t2.5\t-0.0001";
    fields.push_back({"2.5", "-0.0001"});
    const auto expectread = [&](const Tdocument &doc) {
        // The sheet as setting each cell to the field's text makes it.
        Tsheet plain;
        plain.setcolcount(firstdatacol + width);
        plain.setrowcount(firstdatarow + static_cast<int>(fields.size()));
        for (std::size_t r = 0; r < fields.size(); ++r)
            for (std::size_t c = 0; c < fields[r].size(); ++c) {
                const std::string &f = fields[r][c];
                plain.setcell(firstdatacol + static_cast<int>(c), firstdatarow + static_cast<int>(r),
                              f.starts_with('.') ? std::string() : dequotecell(f));
            }
        for (int c = firstdatacol; c < firstdatacol + width; ++c) {
            const Tcelltexts &want = plain.columncells(c), &got = doc.sheet.columncells(c);
            for (int r = firstdatarow; r < firstdatarow + static_cast<int>(fields.size()); ++r) {
                const auto i = static_cast<std::size_t>(r);
                ASSERT_EQ(doc.sheet.cell(c, r), plain.cell(c, r)) << "cell " << c << ", " << r;
                const bool isnumber = i < want.size() && want.isnumber(i);
                ASSERT_EQ(i < got.size() && got.isnumber(i), isnumber) << "cell " << c << ", " << r;
                if (isnumber) {
                    ASSERT_EQ(std::bit_cast<uint64_t>(got.number(i)), std::bit_cast<uint64_t>(want.number(i)))
                        << "cell " << c << ", " << r;
                }
            }
        }
    };
    for (const char locale : {'.', ','}) {
        SCOPED_TRACE(std::string("separator ") + locale);
        const Separator sep(locale);
        for (const std::size_t bytes : {std::size_t{0}, fillbatches[0], fillbatches[2]}) {
            SCOPED_TRACE("batches of " + std::to_string(bytes) + " bytes");
            const Tfillmode mode(bytes);
            expectread(readback(text));
            for (const std::size_t block : {3u, 64u}) {
                SCOPED_TRACE("blocks of " + std::to_string(block));
                const Tsmallblocks small(block, 0);
                const Tdiskread disk = readfromdisk(text);
                ASSERT_EQ(disk.rc, 0) << disk.msg;
                expectread(disk.doc);
            }
        }
    }
}

// A file that changes after any one of its reads, filled in batches of rows:
// as when it is filled cell by cell, the reading is left to the whole
// reading with the document untouched, or gives the sheet of the file before
// the change (or after it, where only the bytes can tell), never one filled
// past the rows and columns counted (numbers in columns the count did not
// see go through the batches alone). Blocks of a few bytes on three threads.
TEST(NativeFiles, AFileChangedAfterAnyReadFilledInBatchesIsReadWholeOrLeft) {
    const std::string before = evenlines(40);
    std::string joined = before, wider = before, shorter = before;
    const std::size_t mid = before.find("\r\n", before.size() / 2);
    joined.replace(mid, 2, "\t\t"); // one line fewer, wider than counted
    // Numbers past the columns counted, in place of a line's filler.
    const std::size_t filler = before.rfind("\t", mid - 2) + 1;
    wider.replace(filler, 12, "7\t8\t9\t10\t123");
    shorter.erase(before.find("\r\n") + 2, 32); // the first data line gone
    const Tsmallblocks sizes(64, 0);
    setzorvreadsizes(64, before.size() / 3);
    const std::string untouched = writezorvtext(freshdoc());
    const std::string wasread = writezorvtext(readback(before));
    for (const std::string *after : {&joined, &wider, &shorter}) {
        SCOPED_TRACE(after == &joined ? "joined" : after == &wider ? "wider" : "shorter");
        const std::string nowread = writezorvtext(readback(*after));
        for (const std::size_t bytes : fillbatches) {
            SCOPED_TRACE("batches of " + std::to_string(bytes) + " bytes");
            const Tfillmode mode(bytes);
            for (const bool timesmove : {true, false}) {
                // A line joined to the next or taken out changes the lines of
                // a block and where they start: only the times can tell.
                if (!timesmove && after != &wider)
                    continue;
                SCOPED_TRACE(timesmove ? "times move" : "times stay");
                long total = 0;
                {
                    Tchangingfile file(before, *after, LONG_MAX, timesmove);
                    Tdocument d = freshdoc();
                    std::string msg;
                    ASSERT_EQ(readzorvfile(file.bytes(), d, msg), 0) << msg;
                    ASSERT_EQ(writezorvtext(d), wasread);
                    total = file.reads();
                }
                int left = 0;
                for (long n = 0; n <= total; ++n) {
                    SCOPED_TRACE("changed after read " + std::to_string(n));
                    Tchangingfile file(before, *after, n, timesmove);
                    Tdocument d = freshdoc();
                    std::string msg;
                    const int rc = readzorvfile(file.bytes(), d, msg);
                    const std::string got = writezorvtext(d);
                    if (rc == -1) {
                        ++left;
                        ASSERT_EQ(got, untouched);
                    } else {
                        ASSERT_EQ(rc, 0) << msg;
                        if (timesmove || n >= file.reads())
                            ASSERT_TRUE(got == wasread) << "a sheet not of the file read";
                        else
                            ASSERT_TRUE(got == wasread || got == nowread) << "a sheet of neither file";
                    }
                }
                EXPECT_GT(left, 0);
            }
        }
    }
}

// A long line is searched and read a few times at most, wherever the block
// cuts fall in it: a header followed by NUL bytes and no line end (a file
// extended but never written, as a crash leaves), a long cell amid short
// rows, a long keyword line. The bytes the reading asks for, counted at the
// seam, stay within three times the file (the cuts, then each pass) and a
// byte per block; the sheet is the whole reading's.
TEST(NativeFiles, DiskReadingAsksForEachByteAFewTimesHoweverLongTheLines) {
    const auto rows = [](int from, int to) {
        std::string t;
        for (int r = from; r <= to; ++r)
            t += "Black\tDot\t" + std::to_string(r) + "\t" + std::to_string(r) + "\r\n";
        return t;
    };
    const std::string head = ":\t\t\t-\r\n-\t-\t-\ta\r\n";
    struct Tcase {
        const char *what;
        std::string bytes;
        std::size_t block; // 0: the program's own
    };
    std::string polygon = "<polygon ";
    for (int k = 1; polygon.size() < 300000; ++k)
        polygon += std::to_string(k) + " ";
    polygon += ">\r\n";
    const Tcase cases[] = {
        {"NUL bytes after the header", head + std::string(300000, '\0'), 64},
        {"a long cell amid short rows",
         head + rows(1, 50) + "Black\tDot\tlong\t" + std::string(300000, 'y') + "\t1\r\n" + rows(52, 100), 64},
        {"a long keyword line", head + rows(1, 50) + polygon, 64},
        {"8 MB of NUL bytes at the program's sizes", head + std::string(8u << 20, '\0'), 0},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        const Tsmallblocks sizes(c.block, 0);
        if (c.block == 0)
            setzorvreadsizes(0, 0);
        const std::size_t nominal = c.block == 0 ? 256 * 1024 : c.block;
        Tchangingfile file(c.bytes, c.bytes, LONG_MAX, true);
        Tdocument d = freshdoc();
        std::string msg;
        ASSERT_EQ(readzorvfile(file.bytes(), d, msg), 0) << msg;
        EXPECT_LE(file.bytesread(), 3 * c.bytes.size() + 2 * (c.bytes.size() / nominal + 1) + 128);
        EXPECT_EQ(writezorvtext(d), writezorvtext(readback(decodefiletext(c.bytes))));
    }
}

} // namespace
