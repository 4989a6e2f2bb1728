#include "sheet/sheetedit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/parallel.h"
#include "sheet/extraction.h"
#include "sheet/rearrange.h"
#include "sheet/rowblocks.h"
#include "sheet/sheetcommands.h"
#include "sheet/textfile.h"
#include "platform/colornames.h"
#include "platform/numformat.h"

int comparecells(const std::string &a, const std::string &b) {
    std::string na = a, nb = b;
    changecommas(na);
    changecommas(nb);
    double x, y;
    if (trystrtouserfloat(na, x) && trystrtouserfloat(nb, y))
        return x < y ? -1 : x == y ? 0 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : c == 0 ? 0 : 1;
}

namespace {

// A stable merge sort that stays within its arrays whatever the comparison
// does. The sort rule (numbers as numbers, other texts by code) is not
// transitive for mixed columns (9 < 10 < "1a" < 9), and the library sorts may
// then read past their ranges.
template <class Less> void mergesort(std::vector<int> &v, Less less) {
    std::vector<int> tmp(v.size());
    for (std::size_t width = 1; width < v.size(); width *= 2) {
        for (std::size_t lo = 0; lo < v.size(); lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
            while (i < mid)
                tmp[k++] = v[i++];
            while (j < hi)
                tmp[k++] = v[j++];
        }
        v.swap(tmp);
    }
}

// A sort key's class.
enum Tkeykind : uint8_t { emptykey, numberkey, textkey };

// The order of the rows `first` + order[k] of a key column of mixed numbers
// and texts. Numbers compare as numbers, texts by code, and a number with a
// text by their texts: the rule is not transitive there (9 < 10 < "1a" < 9),
// so the order is whatever this merge sort makes of it, kept as it is.
void mixedorder(const Tsheet &sheet, int keycol, int first, bool ascending, std::vector<int> &order,
                const std::vector<uint8_t> &kinds, const std::vector<double> &values) {
    std::vector<std::string> texts(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        texts[k] = sheet.cell(keycol, first + static_cast<int>(k));
    mergesort(order, [&](int p, int q) {
        const auto i = static_cast<std::size_t>(p), j = static_cast<std::size_t>(q);
        if (texts[i].empty() || texts[j].empty())
            return !texts[i].empty() && texts[j].empty(); // empty cells last in both directions
        int c;
        if (kinds[i] == numberkey && kinds[j] == numberkey)
            c = values[i] < values[j] ? -1 : values[i] == values[j] ? 0 : 1;
        else
            c = texts[i].compare(texts[j]);
        return ascending ? c < 0 : c > 0;
    });
}

// The numbers' rows `rows` in the stable order of their values, ascending or
// descending (the values negated: a stable ascending sort of them is the
// stable descending order), by numlib's radix sort. `values` must hold no
// NaN.
void numberorder(std::vector<int> &rows, const std::vector<double> &values, bool ascending) {
    const int m = static_cast<int>(rows.size());
    TarrayE keys(m + 1);
    std::vector<int32_t> companions(static_cast<std::size_t>(m) + 1);
    for (int k = 1; k <= m; ++k) {
        const int row = rows[static_cast<std::size_t>(k - 1)];
        const double v = values[static_cast<std::size_t>(row)];
        keys[k] = ascending ? v : -v;
        companions[static_cast<std::size_t>(k)] = row;
    }
    radixsortvec2(m, keys, companions);
    for (int k = 1; k <= m; ++k)
        rows[static_cast<std::size_t>(k - 1)] = companions[static_cast<std::size_t>(k)];
}

} // namespace

std::vector<int> sortorder(const Tsheet &sheet, int keycol, bool ascending) {
    const int first = firstdatarow, n = sheet.rowcount() - firstdatarow;
    if (n <= 1 || keycol < 0 || keycol >= sheet.colcount())
        return {};
    // Each key is classed and read once: empty, a number or another text.
    // A number cell's double is the number its text reads as, so
    // it is taken as held; other texts are normalised and read.
    const Tcelltexts &cells = sheet.columncells(keycol);
    std::vector<uint8_t> kinds(static_cast<std::size_t>(n));
    std::vector<double> values(static_cast<std::size_t>(n));
    constexpr int block = 8192;
    parallelrows((n + block - 1) / block, threadsfor(200.0 * n), [&](int b) {
        std::string norm;
        for (int k = (b - 1) * block; k < std::min(n, b * block); ++k) {
            const auto i = static_cast<std::size_t>(first + k), kk = static_cast<std::size_t>(k);
            if (i >= cells.size() || cells.isempty(i)) {
                kinds[kk] = emptykey;
            } else if (cells.isnumber(i)) {
                kinds[kk] = numberkey;
                values[kk] = cells.number(i);
            } else {
                norm = sheet.cell(keycol, first + k);
                changecommas(norm);
                kinds[kk] = trystrtouserfloat(norm, values[kk]) ? numberkey : textkey;
            }
        }
    });
    bool numbers = false, texts = false, nan = false;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        numbers = numbers || kinds[k] == numberkey;
        texts = texts || kinds[k] == textkey;
        nan = nan || (kinds[k] == numberkey && std::isnan(values[k]));
    }
    std::vector<int> order;
    if ((numbers && texts) || nan) {
        order.resize(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        mixedorder(sheet, keycol, first, ascending, order, kinds, values);
    } else {
        // Numbers only or texts only: the rule is an order, and every stable
        // sort by it makes the same order, the empty cells last in both
        // directions and in their own order.
        std::vector<int> empty;
        for (int k = 0; k < n; ++k)
            (kinds[static_cast<std::size_t>(k)] == emptykey ? empty : order).push_back(k);
        if (numbers) {
            numberorder(order, values, ascending);
        } else if (!order.empty()) {
            std::vector<std::string> keytexts(static_cast<std::size_t>(n));
            for (int k : order)
                keytexts[static_cast<std::size_t>(k)] = sheet.cell(keycol, first + k);
            std::stable_sort(order.begin(), order.end(), [&](int p, int q) {
                const int c = keytexts[static_cast<std::size_t>(p)].compare(keytexts[static_cast<std::size_t>(q)]);
                return ascending ? c < 0 : c > 0;
            });
        }
        order.insert(order.end(), empty.begin(), empty.end());
    }
    for (int &o : order)
        o += first;
    return order;
}

void sortrows(Tsheet &sheet, int keycol, bool ascending) {
    const std::vector<int> order = sortorder(sheet, keycol, ascending);
    if (order.empty())
        return;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    work.reorderrows(firstdatarow, order);
    draft.commit();
}

namespace {

// The rows and columns that selectiontext covers, in order.
void selectedlines(const Tsheet &sheet, std::vector<int> &rows, std::vector<int> &cols) {
    const TgridRect &r = sheet.selection();
    const int top = std::max(r.top, sheet.fixedrows()), bottom = std::min(r.bottom, sheet.rowcount() - 1);
    const int left = std::max(r.left, sheet.fixedcols()), right = std::min(r.right, sheet.colcount() - 1);
    for (int row = top; row <= bottom; ++row)
        if (sheet.selmode() != TselMode::disjunctrow || sheet.rowselected(row))
            rows.push_back(row);
    for (int col = left; col <= right; ++col)
        if (sheet.selmode() != TselMode::disjunctcolumn || sheet.colselected(col))
            cols.push_back(col);
}

} // namespace

std::string selectiontext(const Tsheet &sheet) {
    std::vector<int> rows, cols;
    selectedlines(sheet, rows, cols);
    // The cells straight from the columns, the lines made in blocks.
    const Tsheet::Cells cells = sheet.snapshot();
    std::string out;
    Trowblocks(0, static_cast<int>(rows.size()), static_cast<int>(cols.size())).appendto(out, [&](std::string &line, int i) {
        if (i > 0)
            line += "\r\n";
        const auto r = static_cast<std::size_t>(rows[static_cast<std::size_t>(i)]);
        for (std::size_t j = 0; j < cols.size(); ++j) {
            if (j > 0)
                line += '\t';
            const Tcelltexts &texts = cells.columns[static_cast<std::size_t>(cols[j])]->texts;
            if (r < texts.size())
                texts.appendto(line, r);
        }
    });
    return out;
}

void clearselection(Tsheet &sheet) {
    std::vector<int> rows, cols;
    selectedlines(sheet, rows, cols);
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    for (int c : cols)
        for (int r : rows)
            work.setcell(c, r, std::string());
    draft.commit();
}

std::unique_ptr<Tinplacechange> clearselectionchange(const Tsheet &sheet) {
    std::vector<int> rows, cols;
    selectedlines(sheet, rows, cols);
    return clearcellschange(std::move(cols), rows);
}

namespace {

// Where each line of a pasted text lies and how many cells it holds. Lines end
// at CR LF, LF or CR; every line break ends a row (an empty line is a row of
// one empty cell), and text after the last break is a row when it is not empty.
struct Tpastelines {
    std::vector<std::size_t> begin, end;
    std::size_t width = 0; // cells in the longest line
};

bool linebreak(char ch) { return ch == '\r' || ch == '\n'; }

// The lines are found in slices of the text, one per thread; each slice starts
// at the first line that starts inside it.
Tpastelines findlines(std::string_view text) {
    const std::size_t len = text.size();
    const int slices = std::max(threadsfor(static_cast<double>(len), 4.0e6), 1);
    auto linestart = [&](std::size_t p) {
        if (p == 0)
            return p;
        while (p < len && !(linebreak(text[p - 1]) && !(text[p - 1] == '\r' && text[p] == '\n')))
            ++p;
        return p;
    };
    std::vector<std::size_t> cut(static_cast<std::size_t>(slices) + 1, len);
    for (int k = 0; k < slices; ++k)
        cut[static_cast<std::size_t>(k)] = linestart(len / static_cast<std::size_t>(slices) * static_cast<std::size_t>(k));
    std::vector<Tpastelines> parts(static_cast<std::size_t>(slices));
    parallelrows(slices, slices, [&](int k1) {
        Tpastelines &part = parts[static_cast<std::size_t>(k1 - 1)];
        std::size_t p = cut[static_cast<std::size_t>(k1 - 1)];
        const std::size_t stop = std::max(p, cut[static_cast<std::size_t>(k1)]);
        while (p < stop) {
            std::size_t e = p, cells = 1;
            while (e < len && !linebreak(text[e])) {
                cells += text[e] == '\t' ? 1 : 0;
                ++e;
            }
            part.begin.push_back(p);
            part.end.push_back(e);
            part.width = std::max(part.width, cells);
            p = e < len && text[e] == '\r' && e + 1 < len && text[e + 1] == '\n' ? e + 2 : e + 1;
        }
    });
    Tpastelines all;
    std::size_t total = 0;
    for (const auto &part : parts)
        total += part.begin.size();
    all.begin.reserve(total);
    all.end.reserve(total);
    for (const auto &part : parts) {
        all.begin.insert(all.begin.end(), part.begin.begin(), part.begin.end());
        all.end.insert(all.end.end(), part.end.begin(), part.end.end());
        all.width = std::max(all.width, part.width);
    }
    return all;
}

// Rows are handled in blocks of this many by one thread at a time.
constexpr int pasteblock = 8192;

template <class Body> void inblocks(int n, Body body) {
    const int blocks = (n + pasteblock - 1) / pasteblock;
    parallelrows(blocks, threadsfor(40.0 * n), [&](int b) {
        const int lo = (b - 1) * pasteblock;
        body(lo, std::min(n, lo + pasteblock));
    });
}

// Columns col..col+width-1 as blocks for setblock from row 0 down to at least
// row `rows` - 1: each a copy of the sheet's column, so that the cells a
// paste leaves alone keep their texts, and long enough that setblock takes it
// as the column's storage without another copy.
std::vector<Tcelltexts> columncopies(const Tsheet &sheet, int col, int width, int rows) {
    std::vector<Tcelltexts> block(static_cast<std::size_t>(width));
    parallelrows(width, std::min(threadsfor(static_cast<double>(width) * rows), width), [&](int j1) {
        Tcelltexts &v = block[static_cast<std::size_t>(j1 - 1)];
        v = sheet.columncells(col + j1 - 1);
        v.resize(std::max(v.size(), static_cast<std::size_t>(rows)));
    });
    return block;
}

// The attribute cells of the pasted rows lo..hi-1 that are empty get the
// defaults; the colour cell's colour always follows its text, and a text that
// names no colour becomes Black. The three columns are filled side by side.
void defaultrowattributes(Tsheet &sheet, int lo, int hi) {
    if (lo >= hi || sheet.colcount() <= namecol)
        return;
    const int n = hi - lo;
    std::vector<Tcelltexts> texts = columncopies(sheet, colorcol, 3, hi);
    std::vector<TAlphaColor> colors(static_cast<std::size_t>(n));
    parallelrows(3, std::min(threadsfor(3.0 * 40.0 * n), 3), [&](int j1) {
        Tcelltexts &t = texts[static_cast<std::size_t>(j1 - 1)];
        std::string lastname;
        TAlphaColor lastcolor = blackcolor;
        for (int k = 0; k < n; ++k) {
            const int r = lo + k;
            const auto at = static_cast<std::size_t>(r);
            if (j1 == 1) {
                std::string color = t[at];
                if (color.empty())
                    color = "Black";
                TAlphaColor c = blackcolor;
                if (!lastname.empty() && color == lastname) {
                    c = lastcolor; // a column of colours repeats its few names
                } else if (stringtoalphacolor(color, c)) {
                    lastname = color;
                    lastcolor = c;
                } else {
                    color = "Black";
                    c = blackcolor;
                }
                colors[static_cast<std::size_t>(k)] = c;
                // A colour repeated down the rows is held once.
                if (k > 0 && t.kind(at - 1) == Tcelltexts::textcell && t.text(at - 1) == color)
                    t.repeat(at, at - 1);
                else
                    t.set(at, std::move(color));
            } else if (t.isempty(at)) {
                if (j1 == 2 && k > 0 && t.kind(at - 1) == Tcelltexts::textcell && t.text(at - 1) == "Dot")
                    t.repeat(at, at - 1);
                else
                    t.set(at, j1 == 2 ? std::string("Dot") : std::to_string(r - 2));
            }
        }
    });
    sheet.setblock(colorcol, 0, std::move(texts));
    sheet.setcolumncolors(colorcol, lo, colors);
    const std::vector<TAlphaColor> attribute(static_cast<std::size_t>(n), attributecolor);
    sheet.setcolumncolors(symbolcol, lo, attribute);
    sheet.setcolumncolors(namecol, lo, attribute);
}

void defaultcolumnattributes(Tsheet &sheet, int c) {
    if (sheet.cell(c, typerow).empty())
        sheet.setcell(c, typerow, "-");
    if (sheet.cell(c, colnamerow).empty())
        sheet.setcell(c, colnamerow, std::to_string(c));
    sheet.setcellcolor(c, typerow, attributecolor);
    sheet.setcellcolor(c, colnamerow, attributecolor);
}

// What a pasted block's own numbers say of its decimal mark (textfile.h):
// the evidence of the cells it puts in data cells of columns the sheet does
// not type String or Group, and where those cells are.
struct Tpastereading {
    Tmarkevidence evidence;
    std::vector<char> numeric; // per pasted column: a data column whose cells are numbers
    int firstline = 0;         // the first line that lands in a data row
    char mark = '\0';          // evidence.mark()
};

// Calls field(j, f) for the tab-separated fields f of line `i`, j from 0.
template <class Field> std::size_t eachpastefield(std::string_view text, const Tpastelines &lines, std::size_t i,
                                                  Field field) {
    std::size_t p = lines.begin[i];
    const std::size_t e = lines.end[i];
    std::size_t j = 0;
    for (;;) {
        std::size_t q = p;
        while (q < e && text[q] != '\t')
            ++q;
        field(j++, text.substr(p, q - p));
        if (q >= e)
            return j;
        p = q + 1;
    }
}

Tpastereading pastereading(const Tsheet &sheet, int col, int row, std::string_view text, const Tpastelines &lines) {
    Tpastereading reading;
    const int n = static_cast<int>(lines.begin.size());
    if (groupseparator() == '\0' || n == 0)
        return reading;
    reading.numeric.assign(lines.width, 0);
    for (std::size_t j = 0; j < lines.width; ++j) {
        const int c = col + static_cast<int>(j);
        const std::string type = c < sheet.colcount() ? sheet.cell(c, typerow) : std::string();
        reading.numeric[j] = c >= firstdatacol && type != "String" && type != "Group" ? 1 : 0;
    }
    reading.firstline = std::min(std::max(firstdatarow - row, 0), n);
    const int m = n - reading.firstline;
    std::vector<Tmarkevidence> found(static_cast<std::size_t>((m + pasteblock - 1) / pasteblock));
    inblocks(m, [&](int lo, int hi) {
        Tmarkevidence &e = found[static_cast<std::size_t>(lo / pasteblock)];
        for (int i = lo; i < hi; ++i)
            eachpastefield(text, lines, static_cast<std::size_t>(reading.firstline + i),
                           [&](std::size_t j, std::string_view f) {
                               if (reading.numeric[j])
                                   e.see(f);
                           });
    });
    for (const Tmarkevidence &e : found)
        reading.evidence.add(e);
    reading.mark = reading.evidence.mark();
    return reading;
}

// Puts the tab-separated fields of line `i` of a pasted text into `fill` as
// the cells of row `at` (part `part` of the fill); returns how many there
// were. A data cell that reads two ways is read with the decimal mark the
// block's other numbers write, when they write one (`reading`).
std::size_t putline(Tcolumnfill &fill, int part, std::string_view text, const Tpastelines &lines, std::size_t i,
                    std::size_t at, const Tpastereading &reading) {
    const bool read = reading.mark != '\0' && i >= static_cast<std::size_t>(reading.firstline);
    return eachpastefield(text, lines, i, [&](std::size_t j, std::string_view f) {
        if (read && reading.numeric[j] && reading.evidence.ambiguous(f))
            fill.put(part, j, at, decimalreading(f));
        else
            fill.put(part, j, at, f);
    });
}

// pastetext with the block's reading made.
int pasteread(Tsheet &sheet, int col, int row, std::string_view text, const Tpastelines &lines,
              const Tpastereading &reading);

} // namespace

int pastetext(Tsheet &sheet, int col, int row, std::string_view text, std::string *note) {
    if (text.empty() || col < 0 || row < 0)
        return 0;
    const Tpastelines lines = findlines(text);
    const Tpastereading reading = pastereading(sheet, col, row, text, lines);
    const int written = pasteread(sheet, col, row, text, lines, reading);
    if (note && written > 0)
        *note = markreadingnote(reading.evidence, "the pasted block's");
    return written;
}

namespace {

int pasteread(Tsheet &sheet, int col, int row, std::string_view text, const Tpastelines &lines,
              const Tpastereading &reading) {
    const int n = static_cast<int>(lines.begin.size());
    if (n == 0)
        return 0;
    const long long rows = std::max<long long>(sheet.rowcount(), static_cast<long long>(row) + n);
    const long long cols = std::max<long long>(sheet.colcount(), static_cast<long long>(col) + lines.width);
    if (!withinbuildlimit(rows, cols))
        return -1;
    const int width = static_cast<int>(lines.width);
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    work.setrowcount(static_cast<int>(rows));
    work.setcolcount(static_cast<int>(cols));
    // The block is laid out by column and written in one go. A line shorter
    // than the widest leaves the cells right of it as they were.
    std::vector<Tcelltexts> block = columncopies(work, col, width, row + n);
    std::vector<Tcelltexts *> targets;
    for (Tcelltexts &t : block)
        targets.push_back(&t);
    const int parts = (n + pasteblock - 1) / pasteblock;
    Tcolumnfill fill(std::move(targets), parts);
    std::vector<long long> written(static_cast<std::size_t>(parts) + 1, 0);
    inblocks(n, [&](int lo, int hi) {
        long long cells = 0;
        const int part = lo / pasteblock;
        for (int i = lo; i < hi; ++i) {
            const std::size_t j = putline(fill, part, text, lines, static_cast<std::size_t>(i),
                                          static_cast<std::size_t>(row + i), reading);
            cells += static_cast<long long>(j);
        }
        written[static_cast<std::size_t>(part)] = cells;
    });
    fill.apply();
    work.setblock(col, 0, std::move(block));
    // Every row and column that received a cell gets its defaults (every line
    // holds at least one cell); they only fill what is empty.
    defaultrowattributes(work, std::max(row, firstdatarow), row + n);
    for (int j = 0; j < width; ++j)
        if (col + j >= firstdatacol)
            defaultcolumnattributes(work, col + j);
    long long total = 0;
    for (long long w : written)
        total += w;
    draft.commit();
    return static_cast<int>(total);
}

// A paste into data cells (right of the attribute columns, below the header
// rows) of a sheet it need not grow, written where it lies: the pasted rows of
// each column, the rows' attribute cells and the columns' header cells are
// laid out aside as blocks (each a copy of the rows it covers, so that the
// cells a short line leaves alone keep their texts), then put in place.
class Tpaste final : public Tinplacechange {
  public:
    Tpaste(const Tsheet &sheet, int col, int row, std::string_view text)
        : col_(col), row_(row), text_(text), lines_(findlines(text)), n_(static_cast<int>(lines_.begin.size())),
          width_(static_cast<int>(lines_.width)) {
        const long long rows = std::max<long long>(sheet.rowcount(), static_cast<long long>(row) + n_);
        const long long cols = std::max<long long>(sheet.colcount(), static_cast<long long>(col) + lines_.width);
        toolarge_ = n_ > 0 && !withinbuildlimit(rows, cols);
        if (!toolarge_ && !nothing())
            reading_ = pastereading(sheet, col, row, text, lines_);
    }

    bool toolarge() const { return toolarge_; }
    std::string note() const { return markreadingnote(reading_.evidence, "the pasted block's"); }
    bool nothing() const { return n_ == 0 || col_ < 0 || row_ < 0; }
    int rowsafter(const Tsheet &sheet) const override { return std::max(sheet.rowcount(), row_ + n_); }
    int colsafter(const Tsheet &sheet) const override { return std::max(sheet.colcount(), col_ + width_); }
    bool inplace(const Tsheet &sheet) const override {
        return nothing() || (col_ >= firstdatacol && row_ >= firstdatarow && row_ + n_ <= sheet.rowcount() &&
                             col_ + width_ <= sheet.colcount() && sheet.colcount() > namecol);
    }
    void makeonwork(Tsheet &work) override {
        if (!inplace(work)) {
            if (!nothing())
                pasteread(work, col_, row_, text_, lines_, reading_);
            return;
        }
        prepare(work);
        apply(work);
    }

    void prepare(Tsheet &sheet) override {
        if (nothing())
            return;
        const auto n = static_cast<std::size_t>(n_), row = static_cast<std::size_t>(row_);
        // The pasted cells.
        blocks_.assign(static_cast<std::size_t>(width_), Tcelltexts());
        for (int j = 0; j < width_; ++j)
            blocks_[static_cast<std::size_t>(j)].assignrange(sheet.columncells(col_ + j), row, n);
        std::vector<Tcelltexts *> targets;
        for (Tcelltexts &t : blocks_)
            targets.push_back(&t);
        const int parts = (n_ + pasteblock - 1) / pasteblock;
        Tcolumnfill fill(std::move(targets), parts);
        inblocks(n_, [&](int lo, int hi) {
            const int part = lo / pasteblock;
            for (int i = lo; i < hi; ++i)
                putline(fill, part, text_, lines_, static_cast<std::size_t>(i), static_cast<std::size_t>(i), reading_);
        });
        fill.apply();
        // The rows' attributes, as defaultrowattributes gives them.
        for (int j = 0; j < 3; ++j)
            attributes_[static_cast<std::size_t>(j)].assignrange(sheet.columncells(colorcol + j), row, n);
        rowcolors_.assign(n, blackcolor);
        Tcelltexts &colors = attributes_[0], &symbols = attributes_[1], &names = attributes_[2];
        std::string lastname;
        TAlphaColor lastcolor = blackcolor;
        for (std::size_t k = 0; k < n; ++k) {
            std::string color = colors[k];
            if (color.empty())
                color = "Black";
            TAlphaColor c = blackcolor;
            if (!lastname.empty() && color == lastname) {
                c = lastcolor;
            } else if (stringtoalphacolor(color, c)) {
                lastname = color;
                lastcolor = c;
            } else {
                color = "Black";
                c = blackcolor;
            }
            rowcolors_[k] = c;
            if (k > 0 && colors.kind(k - 1) == Tcelltexts::textcell && colors.text(k - 1) == color)
                colors.repeat(k, k - 1);
            else
                colors.set(k, std::move(color));
            if (symbols.isempty(k)) {
                if (k > 0 && symbols.kind(k - 1) == Tcelltexts::textcell && symbols.text(k - 1) == "Dot")
                    symbols.repeat(k, k - 1);
                else
                    symbols.set(k, std::string("Dot"));
            }
            if (names.isempty(k))
                names.set(k, std::to_string(row_ + static_cast<int>(k) - 2));
        }
        // The columns' header cells, as defaultcolumnattributes gives them.
        headers_.assign(static_cast<std::size_t>(width_), Tcelltexts());
        for (int j = 0; j < width_; ++j) {
            Tcelltexts &h = headers_[static_cast<std::size_t>(j)];
            h.assignrange(sheet.columncells(col_ + j), typerow, 2);
            if (h.isempty(0))
                h.set(0, std::string("-"));
            if (h.isempty(1))
                h.set(1, std::to_string(col_ + j));
        }
        // Room for all of it where it goes.
        for (int j = 0; j < width_; ++j) {
            const Tcelltexts &b = blocks_[static_cast<std::size_t>(j)], &h = headers_[static_cast<std::size_t>(j)];
            sheet.reservecolumn(col_ + j, row + n, b.pooled() + h.pooled(), colnamerow + 1);
        }
        for (int j = 0; j < 3; ++j)
            sheet.reservecolumn(colorcol + j, row + n, attributes_[static_cast<std::size_t>(j)].pooled(), row + n);
    }

    void apply(Tsheet &sheet) noexcept override {
        if (nothing())
            return;
        const auto n = static_cast<std::size_t>(n_), row = static_cast<std::size_t>(row_);
        auto put = [&](int c, std::size_t first, Tcelltexts &block) {
            Tcelltexts &cells = sheet.ownedcolumn(c).texts;
            if (cells.size() < first + block.size())
                cells.resizewithin(first + block.size());
            cells.putcells(first, block);
            cells.trimfootwithin();
        };
        auto paint = [&](int c, std::size_t first, std::size_t count, const TAlphaColor *colors, TAlphaColor one) {
            std::vector<TAlphaColor> &v = sheet.ownedcolumn(c).colors;
            if (v.size() < first + count)
                v.resize(first + count, 0);
            for (std::size_t k = 0; k < count; ++k)
                v[first + k] = colors ? colors[k] : one;
        };
        for (int j = 0; j < width_; ++j) {
            put(col_ + j, row, blocks_[static_cast<std::size_t>(j)]);
            put(col_ + j, typerow, headers_[static_cast<std::size_t>(j)]);
            paint(col_ + j, typerow, 2, nullptr, attributecolor);
        }
        for (int j = 0; j < 3; ++j)
            put(colorcol + j, row, attributes_[static_cast<std::size_t>(j)]);
        paint(colorcol, row, n, rowcolors_.data(), 0);
        paint(symbolcol, row, n, nullptr, attributecolor);
        paint(namecol, row, n, nullptr, attributecolor);
        sheet.announce(Tsheetlistener::cellsChanged);
    }

  private:
    int col_, row_;
    std::string_view text_;
    Tpastelines lines_;
    int n_, width_;
    bool toolarge_ = false;
    Tpastereading reading_;
    std::vector<Tcelltexts> blocks_, headers_;
    Tcelltexts attributes_[3];
    std::vector<TAlphaColor> rowcolors_;
};

} // namespace

std::unique_ptr<Tinplacechange> pastechange(const Tsheet &sheet, int col, int row, std::string_view text,
                                            bool &toolarge, std::string *note) {
    auto change = std::make_unique<Tpaste>(sheet, col, row, text);
    toolarge = change->toolarge();
    if (toolarge)
        return nullptr;
    if (note)
        *note = change->note();
    return change;
}

namespace {

// The attributes a pasted row r gets, for one row: the colour, symbol and
// name cells that are empty get "Black", "Dot" and the row's number, the
// colour cell's colour follows its text (a text naming no colour becomes
// Black), and the symbol and name cells take the attribute colour.
void defaultattributesofrow(Tsheet &sheet, int r) {
    std::string color = sheet.cell(colorcol, r);
    TAlphaColor c = blackcolor;
    if (color.empty() || !stringtoalphacolor(color, c)) {
        color = "Black";
        c = blackcolor;
    }
    sheet.setcell(colorcol, r, color);
    sheet.setcellcolor(colorcol, r, c);
    if (sheet.cellempty(symbolcol, r))
        sheet.setcell(symbolcol, r, "Dot");
    if (sheet.cellempty(namecol, r))
        sheet.setcell(namecol, r, std::to_string(r - 2));
    sheet.setcellcolor(symbolcol, r, attributecolor);
    sheet.setcellcolor(namecol, r, attributecolor);
}

// A size grown by half for a cell at index `at` (at >= size).
long long grownsize(int size, int at) { return std::max<long long>(at + 1LL, size + size / 2LL); }

} // namespace

std::string Tcellwriter::write(Tsheet &sheet, int col, int row, const std::string &text) {
    if (col < 0 || row < 0)
        return "Cell index out of range";
    if (rows_ >= 0 && (sheet.rowcount() != rows_ || sheet.colcount() != cols_))
        rows_ = cols_ = -1;   // resized by something else: begin afresh
    if (col < sheet.colcount() && row < sheet.rowcount() && (rows_ < 0 || (row < baserows_ && col < basecols_))) {
        sheet.setcell(col, row, text);
        return {};
    }
    const int rows = sheet.rowcount(), cols = sheet.colcount();
    if (row >= rows || col >= cols) {
        const long long needrows = std::max<long long>(rows, row + 1LL);
        const long long needcols = std::max<long long>(cols, col + 1LL);
        if (!withinbuildlimit(needrows, needcols))
            return toolargetext();
        if (rows_ < 0) {
            baserows_ = keeprows_ = rows;
            basecols_ = keepcols_ = cols;
        }
        // Grown by half, as far as the limit lets it, never less than needed.
        long long newcols = col >= cols ? grownsize(cols, col) : cols;
        newcols = std::max(needcols, std::min(newcols, maxbuildcells / std::max<long long>(needrows, emptysheetrows)));
        long long newrows = row >= rows ? grownsize(rows, row) : rows;
        newrows = std::max(needrows, std::min(newrows, maxbuildcells / std::max<long long>(newcols, emptysheetcols)));
        if (!withinbuildlimit(newrows, newcols)) {
            newrows = needrows;
            newcols = needcols;
        }
        const Tsheetupdate update(sheet);
        sheet.setrowcount(static_cast<int>(newrows));
        sheet.setcolcount(static_cast<int>(newcols));
        rows_ = static_cast<int>(newrows);
        cols_ = static_cast<int>(newcols);
    }
    keeprows_ = std::max(keeprows_, row + 1);
    keepcols_ = std::max(keepcols_, col + 1);
    // A cell beyond the sheet as it was: its row and column get what a pasted
    // cell's get; the text goes in as it is.
    const Tsheetupdate update(sheet);
    sheet.setcell(col, row, text);
    if (row >= firstdatarow)
        defaultattributesofrow(sheet, row);
    if (col >= firstdatacol)
        defaultcolumnattributes(sheet, col);
    return {};
}

void Tcellwriter::finish(Tsheet &sheet) {
    if (rows_ >= 0 && sheet.rowcount() == rows_ && sheet.colcount() == cols_) {
        // Never a cell with text: growth adds only empty rows and columns, but
        // the user may have typed into them while the script ran.
        int rows = keeprows_, cols = keepcols_;
        for (int c = 0; c < sheet.colcount(); ++c) {
            const int filled = static_cast<int>(sheet.columncells(c).size());
            rows = std::max(rows, filled);
            if (filled > 0)
                cols = std::max(cols, c + 1);
        }
        const Tsheetupdate update(sheet);
        sheet.setrowcount(rows);
        sheet.setcolcount(cols);
    }
    rows_ = cols_ = -1;
}

bool movedatacolumn(Tsheet &sheet, int s, int t) {
    if (s < firstdatacol || t < firstdatacol || s >= sheet.colcount() || t >= sheet.colcount())
        return false;
    if (s != t)
        sheet.movecol(s, t);
    return true;
}

void selectall(Tsheet &sheet) {
    sheet.setfocus(1, 1);
    sheet.selectcells(TgridRect{1, 1, sheet.colcount() - 1, sheet.rowcount() - 1});
}
