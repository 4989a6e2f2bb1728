#include "sheet/extraction.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "numlib/hugepages.h"
#include "numlib/parallel.h"
#include "platform/casefold.h"
#include "platform/colornames.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"

const char *const symbolnames[24] = {
    "Dot",       "Plus",     "Square",      "Fill square",    "X",            "O",
    "Diamond",   "Star",     "Triangle",    "Dash",           "Bar",          "Oval",
    "Fill triang", "Inv. triang", "Fill inv. tri", "Fill diamond", "Image 1", "Image 2",
    "Image 3",   "Image 4",  "Image 5",     "Image 6",        "Image 7",      "Image 8",
};

namespace {

// The part of the selection that can hold data: the selection rectangle,
// normalised and clipped to the data cells of the sheet. Everything below
// scans only this region, so the cost of an extraction follows the size of
// the selection, not of the sheet.
struct Tregion {
    int top = 0, bottom = -1, left = 0, right = -1;
    bool columnmode = false; // whole columns picked one by one from the headers
};

Tregion dataregion(const Tsheet &sheet) {
    TgridRect r = sheet.selection();
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    Tregion g;
    g.top = std::max(r.top, firstdatarow);
    g.bottom = std::min(r.bottom, sheet.rowcount() - 1);
    g.left = std::max(r.left, firstdatacol);
    g.right = std::min(r.right, sheet.colcount() - 1);
    g.columnmode = sheet.selmode() == TselMode::disjunctcolumn;
    return g;
}

// A column with its first and last non-empty selected row.
struct Tspan {
    int col = 0;
    int first = 0;
    int last = 0;
};

// The columns holding at least one non-empty cell in the rows of the region,
// left to right. In the column mode only the picked columns are looked at;
// otherwise those between the region's left and right. Each column is
// searched from the top for its first non-empty cell and from the bottom for
// its last, in its own storage (whose empty foot is not stored), so a long
// filled column costs two looks, not one per row.
std::vector<Tspan> filledcolumns(const Tsheet &sheet, const Tregion &g) {
    std::vector<Tspan> spans;
    if (g.top > g.bottom)
        return spans;
    const int c0 = g.columnmode ? firstdatacol : g.left;
    const int c1 = g.columnmode ? sheet.colcount() - 1 : g.right;
    for (int c = c0; c <= c1; ++c) {
        if (g.columnmode && !sheet.colselected(c))
            continue;
        const Tcelltexts &cells = sheet.columncells(c);
        const int bottom = std::min(g.bottom, static_cast<int>(cells.size()) - 1);
        int first = g.top;
        while (first <= bottom && cells.isempty(static_cast<std::size_t>(first)))
            ++first;
        if (first > bottom)
            continue;
        int last = bottom;
        while (cells.isempty(static_cast<std::size_t>(last)))
            --last;
        spans.push_back({c, first, last});
    }
    return spans;
}

// The text of stored cell i of a column, or nullptr for an empty cell or one
// below the stored cells. A number cell's text is made in `made`; a text
// cell's is the column's own, not copied.
const std::string *storedtext(const Tcelltexts &cells, std::size_t i, std::string &made) {
    if (i >= cells.size() || cells.isempty(i))
        return nullptr;
    if (cells.isnumber(i)) {
        made = cells[i];
        return &made;
    }
    return &cells.text(i);
}

// Row names, symbols and colours of the rows firstrow .. firstrow+numrows-1,
// blocks of rows on as many threads as pay off (each writes its own rows).
// The three columns are read in their storage: the rows below their stored
// cells (all rows of a sheet without names, symbols or colours) take the
// empty name, "Dot" and black without a look at a cell.
void readrows(const Tsheet &sheet, int firstrow, int numrows, Tstrings &names, Tstrings &symbols,
              TarrayCol &colors) {
    for (Tstrings *t : {&names, &symbols}) {
        t->reserve(static_cast<std::size_t>(numrows));
        hugepageadvice(t->data(), t->capacity() * sizeof(std::string));
        t->resize(static_cast<std::size_t>(numrows));
    }
    colors.setlength(numrows + 1);
    const Tcelltexts &namecells = sheet.columncells(namecol);
    const Tcelltexts &symbolcells = sheet.columncells(symbolcol);
    const Tcelltexts &colorcells = sheet.columncells(colorcol);
    constexpr int blockrows = 8192;
    const int blocks = (numrows + blockrows - 1) / blockrows;
    // Below this row none of the three columns stores a cell.
    const std::size_t stored = std::max({namecells.size(), symbolcells.size(), colorcells.size()});
    const std::string dot = symbolnames[0];
    parallelrows(blocks, threadsfor(30.0 * numrows), [&](int b) {
        std::string made;
        for (int i = (b - 1) * blockrows + 1, i1 = std::min(numrows, b * blockrows); i <= i1; ++i) {
            const auto r = static_cast<std::size_t>(firstrow + i - 1);
            const auto k = static_cast<std::size_t>(i - 1);
            if (r >= stored) {
                symbols[k] = dot;
                colors[i] = blackcolor;
                continue;
            }
            if (const std::string *name = storedtext(namecells, r, made))
                names[k] = *name;
            // The empty symbol cell, by far the most common, is a "Dot".
            const std::string *symbol = storedtext(symbolcells, r, made);
            symbols[k] = symbol ? validsymbol(*symbol) : dot;
            const std::string *color = storedtext(colorcells, r, made);
            colors[i] = color ? rowcolorof(*color) : blackcolor;
        }
    });
}

// Classifies the raw texts of one group column over the rows of the record:
// each distinct text (compared without regard to letter case, "Ä" as "ä",
// the first spelling kept) is a group numbered in order of first appearance;
// "?" is no group; an empty cell is a group of its own.
//
// A group column repeats a few texts down many rows: each distinct spelling
// is folded once and then found by its spelling, and a run of cells sharing
// one text of the column's pool (as a fill leaves them) by the text's place,
// so a row costs a lookup, not a copy and a fold of its text.
void classifygroups(const Tsheet &sheet, int col, int firstrow, int numrows, Tstrings &names, TarrayI &nums,
                    int &count) {
    names.clear();
    // Every row below is written: only the unused entry 0 needs its zero.
    nums.setlength(numrows + 1);
    nums[0] = 0;
    const Tcelltexts &cells = sheet.columncells(col);
    std::unordered_map<std::u32string, int> byfold;
    std::unordered_map<std::string, int> byspelling;
    const std::string *lastplace = nullptr;
    int lastgroup = 0;
    const std::string emptytext;
    std::string made;
    const auto groupof = [&](const std::string &text) {
        if (text == "?")
            return MISSING_INT;
        if (const auto it = byspelling.find(text); it != byspelling.end())
            return it->second;
        const auto [it, added] = byfold.try_emplace(foldcase(text), static_cast<int>(names.size()) + 1);
        if (added)
            names.push_back(text);
        byspelling.emplace(text, it->second);
        return it->second;
    };
    for (int i = 1; i <= numrows; ++i) {
        const auto r = static_cast<std::size_t>(firstrow + i - 1);
        if (r < cells.size() && cells.kind(r) == Tcelltexts::textcell) {
            const std::string &text = cells.text(r);
            if (&text != lastplace) {
                lastplace = &text;
                lastgroup = groupof(text);
            }
            nums[i] = lastgroup;
            continue;
        }
        const std::string *text = storedtext(cells, r, made);
        nums[i] = groupof(text ? *text : emptytext);
    }
    count = static_cast<int>(names.size());
}

// A group column that was not selected: every row in the one group "All".
void defaultgroup(int numrows, Tstrings &names, TarrayI &nums, int &count) {
    names.assign(1, "All");
    nums = TarrayI(numrows + 1, 1); // written once, not zeroed first
    nums[0] = 0;
    count = 1;
}

// The number a one-letter nucleotide code (upper case) reads as, or nullptr.
const char *nucleotidecode(const std::string &s) {
    if (s.size() != 1)
        return nullptr;
    switch (s[0]) {
    case 'A': return "1";
    case 'T': return "2";
    case 'C': return "3";
    case 'G': return "4";
    case 'U': return "2";
    default: return nullptr;
    }
}

// changecommas but for the nucleotide letters.
void normalisecell(std::string &s) {
    // Blanks and control characters are everything up to the space, as in the
    // cells typed or pasted from other programs (tabs, CR, LF, NUL).
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    s = s.substr(b, e - b);
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // A number that reads two ways keeps its mark, for the reading that
    // follows to refuse it: "2.000" turned into "2,000" would read as 2.
    if (isambiguousnumber(s))
        return;
    const char sep = decimalseparator();
    const char other = sep == ',' ? '.' : ',';
    std::replace(s.begin(), s.end(), other, sep);
}

// A cell text as a number: MISSING for "?", "-" and empty texts, false for a
// text that is no number. `text` receives the normalised text; `letter` is
// set when the text was a nucleotide letter read as its number, `gap` when it
// was the gap "-" of an aligned sequence.
bool cellvalue(const std::string &raw, std::string &text, double &v, bool &letter, bool &gap) {
    // A cell that already reads as a number needs no normalising: the strict
    // parse takes either separator and either exponent letter, and rejects
    // the blanks, letters and "?" that changecommas deals with. This skips a
    // copy and four passes over most cells of a large selection.
    if (trystrtouserfloat(raw, v))
        return true;
    text = raw;
    normalisecell(text);
    if (const char *code = nucleotidecode(text)) {
        letter = true;
        text = code;
    }
    if (text.empty() || text == "?") {
        v = MISSING;
        return true;
    }
    // A gap holds no base, as a missing one does, so every analysis passes
    // over it; only the sequence statistics count the gaps apart.
    if (text == "-") {
        gap = true;
        v = MISSING;
        return true;
    }
    return trystrtouserfloat(text, v);
}

// cellvalue for cell i of a column's cells: a number cell gives its double
// without parsing, an empty one (or one below the stored cells) MISSING.
bool cellvalueat(const Tcelltexts &cells, std::size_t i, std::string &text, double &v, bool &letter, bool &gap) {
    if (i >= cells.size() || cells.isempty(i)) {
        v = MISSING;
        return true;
    }
    if (cells.isnumber(i)) {
        v = cells.number(i);
        return true;
    }
    return cellvalue(cells.text(i), text, v, letter, gap);
}

// The numbers of a column's cells into col.vec (from 1) and their count into
// col.n, the column's grid column, first row and length already set. Blocks
// of rows are read on as many threads as pay off, each noting its first text
// that is no number; when silent such texts are missing values, otherwise
// the message names the topmost one, as a reading from the top would find it,
// and the result is false. `letters` is set when a nucleotide letter was
// read as its number. Without `keep` the numbers are counted, not kept.
bool readnumbers(const Tsheet &sheet, Tcolumn &col, bool silent, bool &letters, bool keep) {
    const int nall = col.nall;
    if (keep)
        col.vec.setlength(nall + 1);
    constexpr int blockrows = 8192;
    const int blocks = (nall + blockrows - 1) / blockrows;
    std::vector<int> badrow(static_cast<std::size_t>(blocks), 0), valid(static_cast<std::size_t>(blocks), 0);
    std::vector<char> letter(static_cast<std::size_t>(blocks), 0);
    parallelrows(blocks, threadsfor(50.0 * nall), [&](int b) {
        std::string text;
        int count = 0, bad = 0;
        bool read = false, gap = false;
        const Tcelltexts &cells = sheet.columncells(col.colnum);
        for (int k = (b - 1) * blockrows + 1, k1 = std::min(nall, b * blockrows); k <= k1; ++k) {
            double v = MISSING;
            if (!cellvalueat(cells, static_cast<std::size_t>(col.firstrow + k - 1), text, v, read, gap)) {
                if (!silent) {
                    bad = k;
                    break;
                }
                v = MISSING;
            }
            if (keep)
                col.vec[k] = v;
            count += v != MISSING ? 1 : 0;
        }
        // Written once per block: the blocks' entries share cache lines.
        badrow[static_cast<std::size_t>(b - 1)] = bad;
        valid[static_cast<std::size_t>(b - 1)] = count;
        letter[static_cast<std::size_t>(b - 1)] = read ? 1 : 0;
    });
    col.n = 0;
    letters = false;
    for (int b = 1; b <= blocks; ++b) {
        if (const int k = badrow[static_cast<std::size_t>(b - 1)]) {
            const int r = col.firstrow + k - 1;
            dialogs().error(cellrefusal(sheet.cell(col.colnum, r), sheet.cell(namecol, r), col.name));
            return false;
        }
        col.n += valid[static_cast<std::size_t>(b - 1)];
        letters = letters || letter[static_cast<std::size_t>(b - 1)] != 0;
    }
    return true;
}

[[noreturn]] void badgroupindex(int g) {
    std::fprintf(stderr, "Tmyarray: group column %d out of 1..6\n", g);
    std::abort();
}

} // namespace

Tstrings &Tmyarray::groupnames(int g) {
    switch (g) {
    case 1: return group1names;
    case 2: return group2names;
    case 3: return group3names;
    case 4: return group4names;
    case 5: return group5names;
    case 6: return group6names;
    }
    badgroupindex(g);
}

TarrayI &Tmyarray::groupnums(int g) {
    switch (g) {
    case 1: return group1nums;
    case 2: return group2nums;
    case 3: return group3nums;
    case 4: return group4nums;
    case 5: return group5nums;
    case 6: return group6nums;
    }
    badgroupindex(g);
}

int &Tmyarray::numgroupsof(int g) {
    switch (g) {
    case 1: return numgroups1;
    case 2: return numgroups2;
    case 3: return numgroups3;
    case 4: return numgroups4;
    case 5: return numgroups5;
    case 6: return numgroups6;
    }
    badgroupindex(g);
}

std::string &Tmyarray::groupname(int g) {
    switch (g) {
    case 1: return group1name;
    case 2: return group2name;
    case 3: return group3name;
    case 4: return group4name;
    case 5: return group5name;
    case 6: return group6name;
    }
    badgroupindex(g);
}

std::string validsymbol(const std::string &s) {
    for (const char *name : symbolnames)
        if (s == name)
            return s;
    return "Dot";
}

void changecommas(std::string &s) {
    normalisecell(s);
    // Nucleotide sequences pasted as one letter per cell read as numbers.
    if (const char *code = nucleotidecode(s))
        s = code;
}

// The cell is quoted as the user typed it (without its surrounding blanks),
// not as normalised for reading: "xyz" is no "XYZ" to find in the sheet.
std::string cellrefusal(const std::string &cell, const std::string &rowname, const std::string &colname) {
    const auto first = cell.find_first_not_of(" \t");
    const std::string shown = first == std::string::npos ? std::string() : cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
    const std::string where = " in row " + rowname + " column " + colname;
    // Read as the cell is read: without any control characters around it.
    std::string read = cell;
    normalisecell(read);
    if (isambiguousnumber(read))
        return "Ambiguous value \"" + shown + "\"" + where + ": " + ambiguousreadings(read);
    return "Invalid value \"" + shown + "\"" + where;
}

bool readcellnumber(const std::string &raw, double &v) {
    std::string text;
    bool letter = false, gap = false;
    return cellvalue(raw, text, v, letter, gap);
}

bool getcolumnnumbers(const Tsheet &sheet, int col, std::vector<double> &values) {
    values.clear();
    if (col < 0 || col >= sheet.colcount())
        return true;
    const Tcelltexts &cells = sheet.columncells(col);
    std::size_t n = std::min(cells.size(), static_cast<std::size_t>(sheet.rowcount()));
    while (n > static_cast<std::size_t>(firstdatarow) && cells.isempty(n - 1))
        --n;
    if (n <= static_cast<std::size_t>(firstdatarow))
        return true;
    std::vector<double> read(n - static_cast<std::size_t>(firstdatarow));
    std::string text;
    bool letter = false, gap = false;
    for (std::size_t i = firstdatarow; i < n; ++i) {
        double v = MISSING;
        if (!cellvalueat(cells, i, text, v, letter, gap)) {
            const int r = static_cast<int>(i);
            dialogs().error(cellrefusal(sheet.cell(col, r), sheet.cell(namecol, r), sheet.cell(col, colnamerow)));
            return false;
        }
        read[i - static_cast<std::size_t>(firstdatarow)] = v;
    }
    values = std::move(read);
    return true;
}

void Ttextcells::check(const Tsheet &sheet, int col, int row) {
    const Tcelltexts &cells = sheet.columncells(col);
    const auto i = static_cast<std::size_t>(row);
    if (i >= cells.size() || cells.isempty(i) || cells.isnumber(i))
        return;
    std::string text;
    double v = 0;
    bool letter = false, gap = false;
    // A sequence's gap "-" is the sequence's text, as its letters are.
    if (cellvalue(cells.text(i), text, v, letter, gap) && !letter && !gap)
        return;
    if (count_++ == 0) {
        col_ = col;
        row_ = row;
    }
}

std::string Ttextcells::refusal(const Tsheet &sheet) const {
    if (count_ == 0)
        return {};
    std::string text = sheet.cell(col_, row_);
    const auto first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::string normal = text;
    normalisecell(normal);
    const std::string where = "\"" + text + "\" in row " + sheet.cell(namecol, row_) + " column " +
                              sheet.cell(col_, colnamerow);
    std::string why = count_ == 1 ? "Nothing was written: the cell " + where + " holds text"
                                  : "Nothing was written: the cell " + where + " and " + std::to_string(count_ - 1) +
                                        (count_ == 2 ? " other cell hold text" : " other cells hold text");
    why += ", which a command never replaces by a number";
    if (nucleotidecode(normal))
        why += " (a single letter A, C, G, T or U is read as a number only as the input of an analysis)";
    return why + ". Leave the text cells out of the selection.";
}

std::string lettersreadnote(const Tstrings &columns) {
    if (columns.empty())
        return {};
    // A sequence alignment has a column per site: a few names say enough.
    constexpr std::size_t named = 4;
    std::string list;
    for (std::size_t k = 0; k < columns.size() && k < named; ++k)
        list += (k == 0 ? "" : k + 1 == columns.size() ? " and " : ", ") + columns[k];
    if (columns.size() > named)
        list += " and " + std::to_string(columns.size() - named) + " more";
    return std::string("the letters A, C, G, T, U in ") + (columns.size() == 1 ? "column " : "columns ") + list +
           " were read as 1\u2013" "4 (A 1, T and U 2, C 3, G 4)";
}

TAlphaColor rowcolorof(const std::string &text) {
    TAlphaColor c = blackcolor;
    if (text.empty() || !stringtoalphacolor(text, c))
        return blackcolor;
    return c;
}

int boundselected(const Tsheet &sheet, int &toprow, int &botrow, int &leftcol, int &rightcol) {
    toprow = leftcol = INT_MAX;
    botrow = rightcol = -INT_MAX;
    const std::vector<Tspan> spans = filledcolumns(sheet, dataregion(sheet));
    for (const Tspan &s : spans) {
        toprow = std::min(toprow, s.first);
        botrow = std::max(botrow, s.last);
        leftcol = std::min(leftcol, s.col);
        rightcol = std::max(rightcol, s.col);
    }
    return static_cast<int>(spans.size());
}

// The selection as a matrix. A column is taken when it holds a non-empty cell
// inside the selection (and, in the column mode, was picked); the record spans
// the rows of the taken columns' non-empty cells. Columns of type "Group" give
// group numbers, "String" columns are left out, every other taken column is a
// data column of the matrix.
bool getarray(const Tsheet &sheet, TmyarrayP &arr, bool acceptempty, Tarrayparts parts) {
    arr.reset();
    const std::vector<Tspan> taken = filledcolumns(sheet, dataregion(sheet));
    if (taken.empty()) {
        dialogs().error("No data selected");
        return false;
    }

    auto a = std::make_unique<Tmyarray>();
    int top = INT_MAX, bottom = -INT_MAX;
    for (const Tspan &s : taken) {
        top = std::min(top, s.first);
        bottom = std::max(bottom, s.last);
    }
    a->firstrow = top;
    a->firstcol = taken.front().col;
    a->numrows = bottom - top + 1;
    const int numrows = a->numrows;
    if (parts == Tarrayparts::all)
        readrows(sheet, a->firstrow, numrows, a->rownames, a->rowsymbols, a->rowcolors);

    std::vector<int> datacols, groupcols;
    for (const Tspan &s : taken) {
        const std::string &type = sheet.cell(s.col, typerow);
        if (type == "Group")
            groupcols.push_back(s.col);
        else if (type != "String")
            datacols.push_back(s.col);
    }

    // Validation and filling: blocks of rows are read on as many threads as
    // pay off (each fills its own rows of the matrix, so no two threads write
    // one cache line), noting each column's first invalid row; the message is
    // then given for the first invalid text left to right, top to bottom, as a
    // reading in that order would find it.
    a->numcolumns = static_cast<int>(datacols.size());
    const int numcolumns = a->numcolumns;
    const bool keep = parts != Tarrayparts::shape;
    // Unfilled: the blocks below write every row they read whole (its
    // column 0 included), on the threads that read it; a read refused
    // leaves it unfinished, and it is dropped.
    if (keep)
        a->arr = TarrayDD::unfilled(numrows + 1, numcolumns + 1);
    a->datacolnums.setlength(numcolumns + 1);
    for (int j = 1; j <= numcolumns; ++j) {
        const int c = datacols[static_cast<std::size_t>(j - 1)];
        a->colnames.push_back(sheet.cell(c, colnamerow));
        a->datatypes.push_back(sheet.cell(c, typerow));
        a->datacolnums[j] = c;
    }
    constexpr int blockrows = 2048;
    const int blocks = (numrows + blockrows - 1) / blockrows;
    const auto at = [&](int block, int j) {
        return static_cast<std::size_t>(block - 1) * static_cast<std::size_t>(numcolumns + 1) +
               static_cast<std::size_t>(j);
    };
    std::vector<int> badrow(static_cast<std::size_t>(blocks) * static_cast<std::size_t>(numcolumns + 1), 0);
    std::vector<char> anynumber(badrow.size(), 0), anyletter(badrow.size(), 0);
    std::vector<long long> gapsof(static_cast<std::size_t>(blocks), 0);
    parallelrows(blocks, threadsfor(50.0 * numrows * numcolumns), [&](int b) {
        const int i0 = (b - 1) * blockrows + 1, i1 = std::min(numrows, b * blockrows);
        std::string text;
        long long gaps = 0;
        if (keep)
            for (int i = i0; i <= i1; ++i)
                a->arr[i][0] = 0;
        for (int j = 1; j <= numcolumns; ++j) {
            const int c = datacols[static_cast<std::size_t>(j - 1)];
            // The flags of the blocks share cache lines: each is written once
            // per column, not per cell, or the threads would queue on them.
            bool numbers = false, letters = false;
            const Tcelltexts &cells = sheet.columncells(c);
            for (int i = i0; i <= i1; ++i) {
                double v = MISSING;
                bool gap = false;
                if (!cellvalueat(cells, static_cast<std::size_t>(a->firstrow + i - 1), text, v, letters, gap)) {
                    badrow[at(b, j)] = i;
                    break;
                }
                gaps += gap ? 1 : 0;
                numbers = numbers || v != MISSING;
                if (keep)
                    a->arr[i][j] = v;
            }
            anynumber[at(b, j)] = numbers ? 1 : 0;
            anyletter[at(b, j)] = letters ? 1 : 0;
        }
        gapsof[static_cast<std::size_t>(b - 1)] = gaps;
    });
    for (const long long g : gapsof)
        a->gapcells += g;
    int withnumbers = 0;
    for (int j = 1; j <= numcolumns; ++j) {
        bool numbers = false, letters = false;
        for (int b = 1; b <= blocks; ++b) {
            if (const int i = badrow[at(b, j)]) {
                const int c = a->datacolnums[j], r = a->firstrow + i - 1;
                dialogs().error(cellrefusal(sheet.cell(c, r), sheet.cell(namecol, r), sheet.cell(c, colnamerow)));
                return false;
            }
            numbers = numbers || anynumber[at(b, j)] != 0;
            letters = letters || anyletter[at(b, j)] != 0;
        }
        withnumbers += numbers ? 1 : 0;
        if (letters)
            a->lettercolumns.push_back(a->colnames[static_cast<std::size_t>(j - 1)]);
    }
    if (withnumbers == 0 && !acceptempty) {
        dialogs().error("No valid data in array");
        return false;
    }

    if (groupcols.size() > 6) {
        dialogs().error("Maximum six group columns allowed");
        return false;
    }
    a->numgroups = static_cast<int>(groupcols.size());
    if (parts != Tarrayparts::all) {
        for (int g = 1; g <= a->numgroups; ++g)
            a->groupname(g) = sheet.cell(groupcols[static_cast<std::size_t>(g - 1)], colnamerow);
        arr = std::move(a);
        return true;
    }
    for (int g = 1; g <= 6; ++g) {
        if (g > a->numgroups) {
            a->groupnums(g).setlength(numrows + 1);
            continue;
        }
        const int c = groupcols[static_cast<std::size_t>(g - 1)];
        a->groupname(g) = sheet.cell(c, colnamerow);
        classifygroups(sheet, c, a->firstrow, numrows, a->groupnames(g), a->groupnums(g), a->numgroupsof(g));
    }
    if (a->numgroups < 1)
        defaultgroup(numrows, a->group1names, a->group1nums, a->numgroups1);
    if (a->numgroups < 2)
        defaultgroup(numrows, a->group2names, a->group2nums, a->numgroups2);
    arr = std::move(a);
    return true;
}

void freearray(TmyarrayP &arr) { arr.reset(); }

namespace {

// A column read silently that holds no number: when it holds texts (not
// only "?" and gaps "-"), it is taken as a "String" column of them.
void takeastexts(const Tsheet &sheet, Tcolumn &col) {
    bool texts = false;
    for (int r = col.firstrow; r < col.firstrow + col.nall && !texts; ++r) {
        const std::string &t = sheet.cell(col.colnum, r);
        texts = !t.empty() && t != "?" && t != "-";
    }
    if (!texts)
        return;
    col.datatype = "String";
    col.vec.setlength(0);
    col.strings.clear();
    col.strings.reserve(static_cast<std::size_t>(col.nall));
    for (int r = col.firstrow; r < col.firstrow + col.nall; ++r)
        col.strings.push_back(sheet.cell(col.colnum, r));
    col.n = col.nall;
}

} // namespace

// The selection as separate columns, each trimmed to its own first and last
// non-empty selected cell.
bool getcolumns(const Tsheet &sheet, TcolumnsP &columns, bool silent, Tarrayparts parts) {
    columns.reset();
    const std::vector<Tspan> spans = filledcolumns(sheet, dataregion(sheet));
    if (spans.empty()) {
        dialogs().error("No data columns selected");
        return false;
    }

    auto cs = std::make_unique<Tcolumns>();
    int top = INT_MAX, bottom = -INT_MAX;
    for (const Tspan &s : spans) {
        top = std::min(top, s.first);
        bottom = std::max(bottom, s.last);
    }
    cs->firstrow = top;
    cs->firstcol = spans.front().col;
    cs->numrows = bottom - top + 1;
    const int numrows = cs->numrows;
    if (parts == Tarrayparts::all) {
        readrows(sheet, cs->firstrow, numrows, cs->rownames, cs->rowsymbols, cs->rowcolors);
        cs->group1nums.setlength(numrows + 1);
        cs->group2nums.setlength(numrows + 1);
    }

    std::vector<int> groupcols;
    for (const Tspan &s : spans) {
        const std::string &type = sheet.cell(s.col, typerow);
        if (type == "Group") {
            groupcols.push_back(s.col);
            continue;
        }
        auto col = std::make_unique<Tcolumn>();
        col->name = sheet.cell(s.col, colnamerow);
        col->datatype = type;
        col->colnum = s.col;
        col->firstrow = s.first;
        col->nall = s.last - s.first + 1;
        if (col->isstring()) {
            // Texts only: vec stays empty so that a numeric reader fails loudly.
            col->strings.reserve(static_cast<std::size_t>(col->nall));
            for (int r = s.first; r <= s.last; ++r)
                col->strings.push_back(sheet.cell(s.col, r));
            col->n = col->nall;
        } else {
            bool letters = false;
            if (!readnumbers(sheet, *col, silent, letters, parts != Tarrayparts::shape))
                return false;
            if (silent && col->n == 0)
                takeastexts(sheet, *col);
            else if (letters)
                cs->lettercolumns.push_back(col->name);
        }
        if (col->n == 0) {
            dialogs().error("No valid data in column " + col->name);
            return false;
        }
        cs->columnlist.push_back(std::move(col));
    }
    cs->numcolumns = static_cast<int>(cs->columnlist.size());

    if (groupcols.size() > 2) {
        dialogs().error("Maximum two group columns allowed");
        return false;
    }
    cs->numgroups = static_cast<int>(groupcols.size());
    if (parts != Tarrayparts::all) {
        columns = std::move(cs);
        return true;
    }
    if (groupcols.size() >= 1)
        classifygroups(sheet, groupcols[0], cs->firstrow, numrows, cs->group1names, cs->group1nums, cs->numgroups1);
    else
        defaultgroup(numrows, cs->group1names, cs->group1nums, cs->numgroups1);
    if (groupcols.size() >= 2)
        classifygroups(sheet, groupcols[1], cs->firstrow, numrows, cs->group2names, cs->group2nums, cs->numgroups2);
    else
        defaultgroup(numrows, cs->group2names, cs->group2nums, cs->numgroups2);
    columns = std::move(cs);
    return true;
}

// One column per group of group column 1, holding the values of the first
// source column in row order. Rows whose group cell was "?" are in no group
// and dropped. A "String" first column gives "String" columns of its texts.
void getgroups_ascolumns(const Tcolumns &srcols, TcolumnsP &destcols) {
    auto d = std::make_unique<Tcolumns>();
    d->lettercolumns = srcols.lettercolumns;
    d->read = srcols.read;
    d->firstrow = srcols.firstrow;
    d->firstcol = srcols.firstcol;
    d->numrows = srcols.numrows;
    d->rowcolors.setlength(d->numrows + 1);
    if (!srcols.columnlist.empty()) {
        const Tcolumn &src = *srcols.columnlist.front();
        const int ngroups = srcols.numgroups1;
        // The group of each value (0: none), then each group's rows in a
        // list of its exact size.
        std::vector<int> groupof(static_cast<std::size_t>(src.nall) + 1, 0);
        std::vector<int> sizes(static_cast<std::size_t>(ngroups) + 1, 0);
        for (int k = 1; k <= src.nall; ++k) {
            const int i = src.firstrow + k - 1 - srcols.firstrow + 1; // row index in the record
            if (i < 1 || i >= srcols.group1nums.length())
                continue;
            const int g = srcols.group1nums[i];
            if (g >= 1 && g <= ngroups) {
                groupof[static_cast<std::size_t>(k)] = g;
                ++sizes[static_cast<std::size_t>(g)];
            }
        }
        std::vector<std::vector<int>> members(static_cast<std::size_t>(ngroups) + 1);
        for (int g = 1; g <= ngroups; ++g)
            members[static_cast<std::size_t>(g)].reserve(static_cast<std::size_t>(sizes[static_cast<std::size_t>(g)]));
        for (int k = 1; k <= src.nall; ++k)
            if (const int g = groupof[static_cast<std::size_t>(k)])
                members[static_cast<std::size_t>(g)].push_back(k);
        for (int g = 1; g <= ngroups; ++g) {
            const std::vector<int> &rows = members[static_cast<std::size_t>(g)];
            auto col = std::make_unique<Tcolumn>();
            col->name = g - 1 < static_cast<int>(srcols.group1names.size())
                            ? srcols.group1names[static_cast<std::size_t>(g - 1)]
                            : std::string();
            col->colnum = g;
            col->firstrow = d->firstrow;
            col->nall = static_cast<int>(rows.size());
            if (src.isstring()) {
                col->datatype = src.datatype;
                for (int k : rows)
                    col->strings.push_back(src.strings[static_cast<std::size_t>(k - 1)]);
                col->n = col->nall;
            } else {
                col->datatype = std::string(1, '-');
                col->vec.setlength(col->nall + 1);
                for (int m = 1; m <= col->nall; ++m) {
                    const double v = src.vec[rows[static_cast<std::size_t>(m - 1)]];
                    col->vec[m] = v;
                    if (v != MISSING)
                        ++col->n;
                }
            }
            d->columnlist.push_back(std::move(col));
        }
    }
    d->numcolumns = static_cast<int>(d->columnlist.size());
    destcols = std::move(d);
}

void freecolumns(TcolumnsP &columns) { columns.reset(); }

const std::string &nameat(const Tstrings &names, int k) {
    static const std::string none;
    return k >= 1 && static_cast<std::size_t>(k) <= names.size() ? names[static_cast<std::size_t>(k - 1)] : none;
}
