// The selection taken from the columns' storage against the plain reading of
// the cells' texts.
//
// getarray and getcolumns read number cells straight from their doubles and
// every other cell from its text in place. Whatever they take must be what
// a reading of each cell's shown text (Tsheet::cell) through readcellnumber
// gives, bit for bit, with the same refusal for the same cell: the plain
// reading below is that reading, written out cell by cell, and the sheets of
// the table hold every kind of cell, under the C locale and a comma locale.
#include "sheet/extraction.h"

#include <gtest/gtest.h>

#include "support/testlocale.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/casefold.h"
#include "platform/dialogs.h"

namespace {

// ------------------------------------------------------- the plain reading

std::string trimmedupper(const std::string &s) {
    // Bytes up to the space character count as blanks, so tabs and line ends go too. The casts
    // keep the bytes of UTF-8 letters, which are negative where char is signed, from being cut off
    // as blanks.
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    std::string t = s.substr(b, e - b);
    // Only a to z are raised, by plain arithmetic, so the result is the same under every locale of
    // the suite: " g " gives "G".
    for (char &c : t)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return t;
}

// What one text reads as. The flags letter and gap are set only for a text readcellnumber accepts,
// so a refused text has neither.
struct Plaincell {
    bool ok = false;
    double v = MISSING;
    bool letter = false;
    bool gap = false;
};

// Where ok is false, v must not be relied on: expectarrayasplain stops at such a cell, and
// expectcolumnsasplain puts MISSING in its place.
Plaincell plaincell(const std::string &raw) {
    Plaincell c;
    c.ok = readcellnumber(raw, c.v);
    const std::string t = trimmedupper(raw);
    c.letter = c.ok && (t == "A" || t == "C" || t == "G" || t == "T" || t == "U");
    c.gap = c.ok && t == "-";
    return c;
}

// Sheet coordinates, both ends included. A span exists only for a column with some text, so first
// is never above last and the span holds at least one row.
struct Plainspan {
    int col, first, last;
};

// The selected columns holding a non-empty text, each with its first and
// last such row, looked at cell by cell.
std::vector<Plainspan> plainspans(const Tsheet &sheet) {
    // The corners of the selection may come in either order, so they are sorted before the bounds
    // are cut to the data area.
    TgridRect r = sheet.selection();
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    // With columns picked one by one, the rectangle's left and right are ignored and every data
    // column is looked at, but its top and bottom still bound the rows. Columns therefore come in
    // sheet order, not in the order of picking.
    const bool columnmode = sheet.selmode() == TselMode::disjunctcolumn;
    const int top = std::max(r.top, firstdatarow), bottom = std::min(r.bottom, sheet.rowcount() - 1);
    const int left = columnmode ? firstdatacol : std::max(r.left, firstdatacol);
    const int right = columnmode ? sheet.colcount() - 1 : std::min(r.right, sheet.colcount() - 1);
    std::vector<Plainspan> spans;
    for (int c = left; c <= right; ++c) {
        if (columnmode && !sheet.colselected(c))
            continue;
        // -1 means no text met yet. Empty cells between two texts stay inside the span, those at
        // its ends do not: "", "", "3,5", "4" gives the third and fourth data rows. A "?" counts
        // as text here.
        int first = -1, last = -1;
        for (int row = top; row <= bottom; ++row)
            if (!sheet.cell(c, row).empty()) {
                first = first < 0 ? row : first;
                last = row;
            }
        if (first >= 0)
            spans.push_back({c, first, last});
    }
    return spans;
}

// Group numbers of a group column's texts: folded, first spelling kept, "?"
// no group.
void plaingroups(const Tsheet &sheet, int col, int firstrow, int numrows, Tstrings &names, std::vector<int> &nums) {
    // Keyed by the folded text, while names keeps the spelling met first. Numbers go by text, not
    // by value: "b", "B", "a", "?", "", "1", "1.0" give 1, 1, 2, MISSING_INT, 3, 4, 5, so an empty
    // cell is a group of its own.
    std::map<std::u32string, int> index;
    names.clear();
    nums.clear();
    for (int i = 1; i <= numrows; ++i) {
        const std::string text = sheet.cell(col, firstrow + i - 1);
        // Handled before the index is touched, so "?" uses up no number and adds no name.
        if (text == "?") {
            nums.push_back(MISSING_INT);
            continue;
        }
        // The number offered is one more than the names so far and is taken only if the folded
        // text is new. The index and names grow together, so group g has its name at names[g - 1].
        const auto [it, added] = index.try_emplace(foldcase(text), static_cast<int>(names.size()) + 1);
        if (added)
            names.push_back(text);
        nums.push_back(it->second);
    }
}

// Drops the unused element 0 of an array counted from 1. The length check keeps the start from
// passing the end when the array is empty.
std::vector<int> tail(const TarrayI &v) { return std::vector<int>(v.begin() + (v.length() > 0 ? 1 : 0), v.end()); }

// Comparing bit patterns tells 0.0 from -0.0 and lets a NaN equal itself, neither of which a
// comparison of doubles does.
uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

// Names and symbols are counted from 0 but colours from 1, hence i - 1 beside i. The sizes are
// asserted before anything is indexed; a failed ASSERT leaves this function only, and the caller
// goes on.
void expectrowsasplain(const Tsheet &sheet, int firstrow, int numrows, const Tstrings &names, const Tstrings &symbols,
                       const TarrayCol &colors) {
    ASSERT_EQ(names.size(), static_cast<std::size_t>(numrows));
    ASSERT_EQ(symbols.size(), static_cast<std::size_t>(numrows));
    ASSERT_EQ(colors.length(), numrows + 1);
    for (int i = 1; i <= numrows; ++i) {
        const int r = firstrow + i - 1;
        EXPECT_EQ(names[static_cast<std::size_t>(i - 1)], sheet.cell(namecol, r)) << "row " << r;
        EXPECT_EQ(symbols[static_cast<std::size_t>(i - 1)], validsymbol(sheet.cell(symbolcol, r))) << "row " << r;
        EXPECT_EQ(colors[i], rowcolorof(sheet.cell(colorcol, r))) << "row " << r;
    }
}

// getarray (empty selections accepted) against the plain reading.
void expectarrayasplain(const Tsheet &sheet) {
    const std::vector<Plainspan> spans = plainspans(sheet);
    // Must stand before the call of getarray, so that the error it raises is there to be compared
    // below.
    Tdialogrecorder rec;
    TmyarrayP a;
    const bool ok = getarray(sheet, a, true);
    ASSERT_FALSE(spans.empty());
    // One range of rows for all columns, from the highest first row to the lowest last row. Group
    // and String columns widen it as well, so a data column may be read beyond its own span, where
    // its cells are empty.
    int top = INT_MAX, bottom = -INT_MAX;
    std::vector<int> datacols, groupcols;
    for (const Plainspan &s : spans) {
        top = std::min(top, s.first);
        bottom = std::max(bottom, s.last);
        const std::string type = sheet.cell(s.col, typerow);
        (type == "Group" ? groupcols : datacols).push_back(s.col);
        // A String column was just pushed among the data columns and is taken out again: it gives
        // no values to the array, though its rows have already counted in top and bottom.
        if (type == "String")
            datacols.pop_back();
    }
    const int numrows = bottom - top + 1;
    // The order decides which cell is refused: column by column, each from the top. In the case
    // with "x7" and "zz", "x7" in the second row of q is reported, because q stands left of s,
    // although "zz" is a row higher.
    for (int c : datacols)
        for (int r = top; r <= bottom; ++r)
            if (!plaincell(sheet.cell(c, r)).ok) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(rec.errors(),
                          Tstrings{cellrefusal(sheet.cell(c, r), sheet.cell(namecol, r), sheet.cell(c, colnamerow))});
                return;
            }
    ASSERT_TRUE(ok) << (rec.errors().empty() ? "" : rec.errors().back());
    EXPECT_EQ(a->firstrow, top);
    // The first column of any type that holds text, so it can be a group or String column rather
    // than datacolnums[1].
    EXPECT_EQ(a->firstcol, spans.front().col);
    ASSERT_EQ(a->numrows, numrows);
    ASSERT_EQ(a->numcolumns, static_cast<int>(datacols.size()));
    ASSERT_EQ(a->arr.length(), numrows + 1);
    ASSERT_EQ(a->arr.rowlength(), a->numcolumns + 1);
    Tstrings letters;
    long long gaps = 0;
    // Row 0, like column 0 further down, is padding for counting from 1 and must hold exactly 0.0.
    for (int j = 0; j <= a->numcolumns; ++j)
        EXPECT_EQ(bits(a->arr[0][j]), bits(0.0));
    for (int j = 1; j <= a->numcolumns; ++j) {
        const int c = datacols[static_cast<std::size_t>(j - 1)];
        EXPECT_EQ(a->datacolnums[j], c);
        EXPECT_EQ(a->colnames[static_cast<std::size_t>(j - 1)], sheet.cell(c, colnamerow));
        EXPECT_EQ(a->datatypes[static_cast<std::size_t>(j - 1)], sheet.cell(c, typerow));
        // Gathered over the whole column, so a column with many letters is listed once, whereas
        // the gaps are added up cell by cell over all data columns.
        bool letter = false;
        for (int i = 1; i <= numrows; ++i) {
            const Plaincell p = plaincell(sheet.cell(c, top + i - 1));
            EXPECT_EQ(bits(a->arr[i][j]), bits(p.v)) << "row " << top + i - 1 << " column " << c;
            EXPECT_EQ(bits(a->arr[i][0]), bits(0.0));
            letter = letter || p.letter;
            gaps += p.gap ? 1 : 0;
        }
        if (letter)
            letters.push_back(sheet.cell(c, colnamerow));
    }
    EXPECT_EQ(a->lettercolumns, letters);
    EXPECT_EQ(a->gapcells, gaps);
    expectrowsasplain(sheet, top, numrows, a->rownames, a->rowsymbols, a->rowcolors);
    ASSERT_EQ(a->numgroups, static_cast<int>(groupcols.size()));
    for (int g = 1; g <= a->numgroups; ++g) {
        Tstrings names;
        std::vector<int> nums;
        const int c = groupcols[static_cast<std::size_t>(g - 1)];
        plaingroups(sheet, c, top, numrows, names, nums);
        EXPECT_EQ(a->groupname(g), sheet.cell(c, colnamerow));
        EXPECT_EQ(a->groupnames(g), names);
        EXPECT_EQ(tail(a->groupnums(g)), nums);
        EXPECT_EQ(a->numgroupsof(g), static_cast<int>(names.size()));
    }
    // Group slots without a column, up to the second, hold the single group "All" with every row
    // numbered 1. With two group columns or more this loop does not run.
    for (int g = a->numgroups + 1; g <= 2; ++g) {
        EXPECT_EQ(a->groupnames(g), Tstrings{"All"});
        EXPECT_EQ(tail(a->groupnums(g)), std::vector<int>(static_cast<std::size_t>(numrows), 1));
        EXPECT_EQ(a->numgroupsof(g), 1);
    }
}

// getcolumns against the plain reading, silent or not.
void expectcolumnsasplain(const Tsheet &sheet, bool silent) {
    const std::vector<Plainspan> spans = plainspans(sheet);
    Tdialogrecorder rec;
    TcolumnsP cs;
    const bool ok = getcolumns(sheet, cs, silent);
    ASSERT_FALSE(spans.empty());
    int top = INT_MAX, bottom = -INT_MAX;
    for (const Plainspan &s : spans) {
        top = std::min(top, s.first);
        bottom = std::max(bottom, s.last);
    }
    // The columns as the plain reading takes them, or the first refusal.
    struct Plaincolumn {
        // Here n counts the values present, or every cell for a String column. Only one of vec and
        // strings stays filled once the type is settled.
        int col, first, last, n;
        std::string name, type;
        std::vector<uint64_t> vec;
        Tstrings strings;
    };
    std::vector<Plaincolumn> expected;
    std::vector<int> groupcols;
    Tstrings letters;
    std::string refusal;
    for (const Plainspan &s : spans) {
        if (!refusal.empty())
            break;
        // Group columns are set aside before any cell is read as a number, so their texts cause no
        // refusal.
        std::string type = sheet.cell(s.col, typerow);
        if (type == "Group") {
            groupcols.push_back(s.col);
            continue;
        }
        Plaincolumn e{s.col, s.first, s.last, 0, sheet.cell(s.col, colnamerow), type, {}, {}};
        bool letter = false, texts = false;
        // Unlike in getarray, a column is read over its own span only, not over the rows common to
        // all.
        for (int r = s.first; r <= s.last && refusal.empty(); ++r) {
            const std::string text = sheet.cell(s.col, r);
            e.strings.push_back(text);
            texts = texts || (!text.empty() && text != "?" && text != "-");
            Plaincell p = plaincell(text);
            // A refused text stops the reading only in a loud run and outside String columns.
            // Otherwise the cell becomes MISSING and the column's type is decided after the loop.
            if (!p.ok && !silent && type != "String")
                refusal = cellrefusal(text, sheet.cell(namecol, r), e.name);
            if (!p.ok)
                p.v = MISSING;
            e.vec.push_back(bits(p.v));
            e.n += p.v != MISSING ? 1 : 0;
            letter = letter || p.letter;
        }
        if (!refusal.empty())
            break;
        // Silent reading turns a column with no value but some real text into a String column:
        // "Zone A", "?", "-", "Zone B" has no number, so all four texts are kept and n becomes 4.
        // Texts of only "?" and "-" do not bring this about.
        if (type == "String" || (silent && e.n == 0 && texts)) {
            e.type = "String";
            e.vec.clear();
            e.n = static_cast<int>(e.strings.size());
        } else {
            e.strings.clear();
            if (letter && !(silent && e.n == 0))
                letters.push_back(e.name);
        }
        // Applies to silent runs as well: a column of nothing but "?" is refused. A String column
        // cannot get here with 0, as its span has at least one cell. The column is still pushed,
        // but the refusal returns before the list is compared.
        if (e.n == 0)
            refusal = "No valid data in column " + e.name;
        expected.push_back(std::move(e));
    }
    if (!refusal.empty()) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(rec.errors(), Tstrings{refusal});
        return;
    }
    ASSERT_TRUE(ok) << (rec.errors().empty() ? "" : rec.errors().back());
    ASSERT_EQ(cs->columnlist.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const Plaincolumn &e = expected[k];
        const Tcolumn &col = *cs->columnlist[k];
        EXPECT_EQ(col.name, e.name);
        EXPECT_EQ(col.datatype, e.type);
        EXPECT_EQ(col.colnum, e.col);
        EXPECT_EQ(col.firstrow, e.first);
        // Counts every row of the span, empty and missing cells included, unlike n.
        EXPECT_EQ(col.nall, e.last - e.first + 1);
        EXPECT_EQ(col.n, e.n);
        EXPECT_EQ(col.strings, e.strings);
        std::vector<uint64_t> got;
        for (int i = 1; i < col.vec.length(); ++i)
            got.push_back(bits(col.vec[i]));
        EXPECT_EQ(got, e.vec) << "column " << e.col;
    }
    EXPECT_EQ(cs->numcolumns, static_cast<int>(expected.size()));
    EXPECT_EQ(cs->lettercolumns, letters);
    // The row attributes cover the union of all spans, those of group columns included, so a
    // column's firstrow can lie below that of the set.
    const int numrows = bottom - top + 1;
    EXPECT_EQ(cs->firstrow, top);
    ASSERT_EQ(cs->numrows, numrows);
    expectrowsasplain(sheet, top, numrows, cs->rownames, cs->rowsymbols, cs->rowcolors);
    ASSERT_EQ(cs->numgroups, static_cast<int>(groupcols.size()));
    for (int g = 1; g <= 2; ++g) {
        // The defaults for a slot without a group column; plaingroups clears both before filling
        // them. Only two slots are compared, while numgroups counts every group column.
        Tstrings names{"All"};
        std::vector<int> nums(static_cast<std::size_t>(numrows), 1);
        if (g <= cs->numgroups)
            plaingroups(sheet, groupcols[static_cast<std::size_t>(g - 1)], top, numrows, names, nums);
        EXPECT_EQ(g == 1 ? cs->group1names : cs->group2names, names);
        EXPECT_EQ(tail(g == 1 ? cs->group1nums : cs->group2nums), nums);
        EXPECT_EQ(g == 1 ? cs->numgroups1 : cs->numgroups2, static_cast<int>(names.size()));
    }
}

// ------------------------------------------------------------- the sheets

struct Readcol {
    // The lists start at the first data row and may differ in length; cells past the end of a list
    // are left unset.
    std::string type;
    std::string name;
    std::vector<std::string> cells;
};

struct Readcase {
    const char *what;
    std::vector<Readcol> cols;
    // Row names, symbols and colours from the first data row down.
    std::vector<std::string> names, symbols, colors;
    // Counted from the first data column and row. {1, 3, 2, 5} takes the second and third columns
    // over the fourth to sixth rows, which leaves out the "x" in a and the "q" in b.
    TgridRect selection; // right/bottom -1: to the sheet's edge
    // Where this is filled, sheetof ignores the rectangle. {0, 2} takes a and c and passes over b,
    // whose texts would otherwise be refused.
    std::vector<int> picked; // data columns picked (column mode); empty: the rectangle
};

// Every kind of cell: number cells in both separators (the comma one a text
// under C), numbers with blanks, exponents, signs and trailing zeros held as
// texts, empty cells, "?", the gap "-", nucleotide letters in either case,
// numbers a point makes ambiguous where it groups thousands ("2.000"), and
// texts that are no number.
const Readcase readcases[] = {
    {"numbers in every spelling",
     {{"-", "x", {"1", "2.5", "2,5", " 3,25 ", "4.5e2", "+7", "0.50", "-0.001", "1E-5", "1.5E20", "100000", "\t8\r\n"}},
      {"Ordinal", "y", {"", "?", "-", "1", "", "?", "5", "", "", "", "", "9"}}},
     {"a", "12", "", "b", "2,5"},
     {"Plus", "plus", "", "Fill square", "3", "Dot"},
     {"Red", "", "#FF00FF00", "12", "nocolour"},
     {0, 0, -1, -1},
     {}},
    {"nucleotide letters and gaps",
     {{"-", "seq1", {"A", "c", " g ", "T", "u", "-", "?", "N"}}, {"Nominal", "seq2", {"A", "A", "-", "-", "", "C", "G", "G"}}},
     {},
     {},
     {},
     {0, 0, -1, -1},
     {}},
    {"numbers a point makes ambiguous",
     {{"-", "w", {"1", "2.000", "3"}}, {"-", "v", {"1", "2", "3"}}},
     {"r1", "r2", "r3"},
     {},
     {},
     {0, 0, -1, -1},
     {}},
    {"the topmost text that is no number, left to right",
     {{"-", "p", {"1", "2", "3", "4"}}, {"-", "q", {"1", "x7", "3", "abc"}}, {"-", "s", {"zz", "1"}}},
     {"one", "two", "three", "four"},
     {},
     {},
     {0, 0, -1, -1},
     {}},
    {"group columns of texts, numbers, empty cells and \"?\"",
     {{"Group", "site", {"b", "B", "a", "?", "", "1", "1.0", "\xc3\x84rger", "\xc3\xa4rger", "b"}},
      {"-", "v", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"Group", "year", {"2", "2,0", "", "2", "?", "x", "X", "", "2", "2"}},
      {"String", "note", {"p", "", "r", "1", "", "", "", "", "", "z"}}},
     {},
     {"Star"},
     {"Blue"},
     {0, 0, -1, -1},
     {}},
    {"a rectangle from the middle of the columns",
     {{"-", "a", {"1", "x", "3", "4", "5", "", ""}}, {"-", "b", {"", "", "", "4,5", "?", "6", "q"}},
      {"-", "c", {"9", "9", "9", "9", "9", "9", "9"}}},
     {"r1", "r2", "r3", "r4", "r5", "r6", "r7"},
     {},
     {},
     {1, 3, 2, 5},
     {}},
    {"columns picked one by one",
     {{"-", "a", {"1", "2", "3"}}, {"-", "b", {"x", "y", "z"}}, {"-", "c", {"", "", "3,5", "4"}}},
     {},
     {},
     {},
     {0, 0, -1, -1},
     {0, 2}},
    {"texts only, read silently as a String column",
     {{"-", "zones", {"Zone A", "?", "-", "Zone B"}}, {"-", "depth", {"1", "2", "3", "4"}}},
     {},
     {},
     {},
     {0, 0, -1, -1},
     {}},
};

Tsheet sheetof(const Readcase &c) {
    // The longest list of the case sets the number of rows, whether it is a data column or a row
    // attribute.
    std::size_t rows = std::max({c.names.size(), c.symbols.size(), c.colors.size()});
    for (const Readcol &col : c.cols)
        rows = std::max(rows, col.cells.size());
    Tsheet sheet;
    // One empty column after the data and two empty rows below it.
    sheet.setcolcount(firstdatacol + static_cast<int>(c.cols.size()) + 1);
    // With a selection to the sheet's edge, the spare lines are selected too, so both readings
    // have to leave them out.
    sheet.setrowcount(firstdatarow + static_cast<int>(rows) + 2);
    for (std::size_t k = 0; k < c.cols.size(); ++k) {
        const int col = firstdatacol + static_cast<int>(k);
        sheet.setcell(col, typerow, c.cols[k].type);
        sheet.setcell(col, colnamerow, c.cols[k].name);
        for (std::size_t i = 0; i < c.cols[k].cells.size(); ++i)
            sheet.setcell(col, firstdatarow + static_cast<int>(i), c.cols[k].cells[i]);
    }
    const std::pair<int, const std::vector<std::string> *> attributes[] = {
        {namecol, &c.names}, {symbolcol, &c.symbols}, {colorcol, &c.colors}};
    for (const auto &[col, texts] : attributes)
        for (std::size_t i = 0; i < texts->size(); ++i)
            sheet.setcell(col, firstdatarow + static_cast<int>(i), (*texts)[i]);
    if (!c.picked.empty()) {
        std::vector<int> cols;
        for (int k : c.picked)
            cols.push_back(firstdatacol + k);
        sheet.selectcolumns(cols);
    } else {
        // Runs after the sheet has its full size, because a right or bottom of -1 is worked out
        // from the column and row counts.
        const TgridRect &s = c.selection;
        sheet.selectcells({firstdatacol + s.left, firstdatarow + s.top,
                           s.right < 0 ? sheet.colcount() - 1 : firstdatacol + s.right,
                           s.bottom < 0 ? sheet.rowcount() - 1 : firstdatarow + s.bottom});
    }
    return sheet;
}

class Selectionreading : public ::testing::TestWithParam<const char *> {};

// The locale is set before the sheets are built, and they are built anew for each one, since it
// decides which texts are stored as numbers and not just how they are read back.
TEST_P(Selectionreading, GetarrayTakesEveryCellAsItsTextReads) {
    Testlocale locale(GetParam());
    for (const Readcase &c : readcases) {
        SCOPED_TRACE(c.what);
        expectarrayasplain(sheetof(c));
    }
}

TEST_P(Selectionreading, GetcolumnsTakesEveryCellAsItsTextReads) {
    Testlocale locale(GetParam());
    for (const Readcase &c : readcases)
        for (bool silent : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (silent ? ", silent" : ""));
            expectcolumnsasplain(sheetof(c), silent);
        }
}

// A group column filled by repeating a few texts shares each text among its
// cells, and a column of numbers filled in blocks holds no text at all: the
// storage a paste or a fill leaves, read as its texts read.
TEST_P(Selectionreading, ColumnsFilledBySharedTextsReadAsTheirTexts) {
    Testlocale locale(GetParam());
    constexpr std::size_t rows = 40;
    Tcelltexts groups, values;
    groups.resize(rows);
    values.resize(rows);
    groups.set(0, std::string("Site a"));
    groups.set(1, std::string("SITE A"));
    groups.set(2, std::string("?"));
    groups.set(3, std::string("site b"));
    // Each cell repeats one of the first four, which must be set beforehand. The group numbers run
    // 1, 1, MISSING_INT, 2 over and over, as "Site a" and "SITE A" fold to one group.
    for (std::size_t i = 4; i < rows; ++i)
        groups.repeat(i, i % 4);
    // Mixes both separators with missing cells: rows 0 to 6 hold "?", "1.25", "2.25", "3,5",
    // "4.25", "?", "6,5". Under either kind of locale, some of these are not in its own spelling.
    for (std::size_t i = 0; i < rows; ++i)
        values.set(i, i % 5 == 0 ? std::string("?") : std::to_string(i) + (i % 3 == 0 ? ",5" : ".25"));
    Tsheet sheet;
    sheet.setcolcount(firstdatacol + 3);
    sheet.setrowcount(firstdatarow + static_cast<int>(rows) + 1);
    sheet.setcell(firstdatacol, typerow, "Group");
    sheet.setcell(firstdatacol + 1, typerow, "-");
    // Stores the two prepared columns side by side in one step; going through setcell cell by cell
    // would not test the storage that a fill leaves.
    sheet.setblock(firstdatacol, firstdatarow, std::vector<Tcelltexts>{groups, values});
    sheet.selectcells({firstdatacol, firstdatarow, firstdatacol + 1, sheet.rowcount() - 1});
    expectarrayasplain(sheet);
    expectcolumnsasplain(sheet, false);
}

// Runs every TEST_P above once for each entry of testlocales, with testlocalename giving the name
// shown for the run.
INSTANTIATE_TEST_SUITE_P(Locales, Selectionreading, ::testing::ValuesIn(testlocales), testlocalename);

} // namespace
