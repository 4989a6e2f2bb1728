#include "sheet/nativefile.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "sheet/extraction.h"
#include "sheet/formathelpers.h"
#include "sheet/rowblocks.h"
#include "sheet/shortnumber.h"
#include "sheet/sheetdisplay.h"
#include "sheet/undo.h"
#include "numlib/parallel.h"
#include "platform/codepage.h"
#include "platform/colornames.h"
#include "platform/cores.h"
#include "platform/numformat.h"

namespace {

constexpr std::string_view cornermark = ":";
constexpr std::string_view quotedmark = ":quoted";
constexpr int minfilerows = 40;
constexpr std::size_t maxnotes = 20;
// Limits on keyword values: what a chart bitmap or a grid column can sensibly
// be (Qt cannot paint a pixmap taller than 32767 pixels), so a damaged file
// cannot make the program allocate without bound.
constexpr int maxpixels = 32767;
constexpr int maxcolwidth = 10000;
constexpr int panelplottypes = 8;
// Bytes of a file worth a thread of their own when reading it, and the
// block of lines a file read from its bytes goes in (a quarter of a megabyte:
// the threads hold a few megabytes of the file at a time, so a file of a
// million rows costs little more than its sheet, and a thread that other work
// holds up takes fewer blocks). Tests may lower both (setzorvreadsizes).
constexpr std::size_t threadbytes = 1 << 20, fileblockbytes = 256 * 1024;
std::atomic<std::size_t> perthread{threadbytes}, fileblock{fileblockbytes};

bool islinebreak(char c) { return c == '\r' || c == '\n'; }

// Position after the line break at `pos` (CR LF, CR or LF count as one).
std::size_t skipbreak(std::string_view t, std::size_t pos) {
    if (pos < t.size() && t[pos] == '\r') {
        ++pos;
        if (pos < t.size() && t[pos] == '\n')
            ++pos;
    } else if (pos < t.size() && t[pos] == '\n') {
        ++pos;
    }
    return pos;
}

// The first line break from `pos` on, or the end of t. A plain loop: the
// library's find_first_of looks each character up in the set with a call of
// its own, which took most of the time of reading a file.
std::size_t lineend(std::string_view t, std::size_t pos) {
    const char *p = t.data() + pos, *const e = t.data() + t.size();
    while (p < e && *p != '\r' && *p != '\n')
        ++p;
    return static_cast<std::size_t>(p - t.data());
}

// The first TAB or line break from `pos` on, or the end of t.
std::size_t fieldend(std::string_view t, std::size_t pos) {
    const char *p = t.data() + pos, *const e = t.data() + t.size();
    while (p < e && *p != '\t' && *p != '\r' && *p != '\n')
        ++p;
    return static_cast<std::size_t>(p - t.data());
}

} // namespace

std::string dequotecell(std::string_view f) {
    if (f.empty() || f[0] != '"')
        return std::string(f);
    std::string out;
    out.reserve(f.size());
    std::size_t i = 1;
    while (i < f.size()) {
        const std::size_t q = f.find('"', i);
        if (q == std::string_view::npos)
            break;
        out.append(f.substr(i, q - i));
        if (q + 1 < f.size() && f[q + 1] == '"') {
            out.push_back('"');
            i = q + 2;
        } else {
            return out;
        }
    }
    return std::string(f);
}

namespace {

// Walks the sheet lines of a native file field by field, and hands keyword
// lines over whole. In a file marked ":quoted", a field opening with a double
// quote runs to its closing quote across TABs and line breaks.
class Tsheetscanner {
  public:
    Tsheetscanner(std::string_view text, bool marked) : t_(text), marked_(marked) {}

    // Calls v.field(m, raw) for every field with text (the raw field, still
    // quoted), or, where v takes them, v.number(m, raw, value, separator)
    // for a field that isnumbertext reads as (value, separator) instead,
    // v.emptyfield(m) for a TAB met outside a field, v.endrow() after
    // each sheet line and v.keyword(line) for each keyword line; stops early
    // when a callback returns false.
    template <class V> void scan(V &v) {
        std::size_t pos = 0;
        const std::size_t n = t_.size();
        while (pos < n) {
            const char c = t_[pos];
            if (islinebreak(c)) {
                pos = skipbreak(t_, pos);
                continue;
            }
            if (c == '<') {
                const std::size_t e = lineend(t_, pos);
                if (!v.keyword(t_.substr(pos, e - pos)))
                    return;
                pos = skipbreak(t_, e);
                continue;
            }
            std::size_t m = 0;
            while (pos < n && !islinebreak(t_[pos])) {
                if (t_[pos] == '\t') {
                    if (!v.emptyfield(m))
                        return;
                    ++m;
                    ++pos;
                    continue;
                }
                if constexpr (requires(double x, char c) { v.number(m, t_, x, c); }) {
                    // A number read as its field's end is sought: the
                    // commonest field, looked at once. Anything else is
                    // read as a field of text below.
                    double x;
                    char sep;
                    const char *const p = t_.data() + pos, *const e = t_.data() + n;
                    const char *const q = shortfixedprefix(p, e, x, sep);
                    if (q && (q == e || *q == '\t' || islinebreak(*q))) {
                        pos = static_cast<std::size_t>(q - t_.data());
                        if (pos < n && t_[pos] == '\t')
                            ++pos;
                        if (!v.number(m, std::string_view(p, static_cast<std::size_t>(q - p)), x, sep))
                            return;
                        ++m;
                        continue;
                    }
                }
                const std::string_view raw = nextfield(pos);
                if (!v.field(m, raw))
                    return;
                ++m;
            }
            pos = skipbreak(t_, pos);
            if (!v.endrow())
                return;
        }
    }

  private:
    // The field opening at `pos`; moves `pos` past it and the TAB closing it.
    std::string_view nextfield(std::size_t &pos) {
        const std::size_t start = pos;
        if (marked_ && t_[pos] == '"') {
            const std::size_t close = closingquote(pos);
            if (close != std::string_view::npos) {
                // Anything between the closing quote and the TAB is dropped.
                pos = fieldend(t_, close + 1);
                if (pos < t_.size() && t_[pos] == '\t')
                    ++pos;
                return t_.substr(start, close + 1 - start);
            }
        }
        pos = fieldend(t_, start);
        const std::string_view raw = t_.substr(start, pos - start);
        if (pos < t_.size() && t_[pos] == '\t')
            ++pos;
        return raw;
    }

    // The closing quote of the quoted field opening at `open`: the first quote
    // not followed by another (a doubled quote is one literal quote), npos when
    // there is none. Runs of quotes are taken whole: an even run is literal,
    // an odd one ends in the closing quote. Once a search has failed, every
    // later run is even, so a later opening needs only its own run looked at;
    // that keeps a damaged file linear.
    std::size_t closingquote(std::size_t open) {
        const std::size_t n = t_.size();
        std::size_t i = open + 1;
        if (failedfrom_ != std::string_view::npos && open > failedfrom_) {
            std::size_t r = 0;
            while (i + r < n && t_[i + r] == '"')
                ++r;
            return r % 2 == 1 ? i + r - 1 : std::string_view::npos;
        }
        while (i < n) {
            const std::size_t q = t_.find('"', i);
            if (q == std::string_view::npos)
                break;
            std::size_t r = 0;
            while (q + r < n && t_[q + r] == '"')
                ++r;
            if (r % 2 == 1)
                return q + r - 1;
            i = q + r;
        }
        failedfrom_ = open;
        return std::string_view::npos;
    }

    std::string_view t_;
    bool marked_;
    std::size_t failedfrom_ = std::string_view::npos;
};

// What one block of lines holds: its sheet lines, the widest of them, and
// the keyword lines in their order. Field m of a block's line k goes to
// column m + 1 of the row the block starts at plus k.
struct Tblock {
    std::size_t begin = 0;
    std::size_t end = 0;
    long long rows = 0;
    long long maxfield = -1;
    // A field's text for `count` rows from `row` down: `length` bytes at
    // `at` in the text read or, where the block's bytes were read into a
    // buffer that goes to the next block, in `kept`.
    struct Field {
        int32_t row;
        int32_t count;
        std::size_t at;
        std::size_t length;
    };
    // Fields kept for the second, per-column pass: the texts (the numbers
    // and empties go straight into their cells), by column, a text repeated
    // down a column (a colour, a group) as one run.
    std::vector<std::vector<Field>> texts;
    std::string kept;
    // The keyword lines, in the text read or in `keptkeywords`.
    std::vector<std::string_view> keywords;
    std::deque<std::string> keptkeywords;
};

// The first pass over a block: counts its lines and fields.
class Tblockcounter {
  public:
    explicit Tblockcounter(Tblock &b) : b_(b) {}
    bool field(std::size_t m, std::string_view) {
        grow(m);
        return true;
    }
    bool emptyfield(std::size_t m) {
        grow(m);
        return true;
    }
    bool endrow() {
        ++b_.rows;
        return true;
    }
    bool keyword(std::string_view) { return true; }

  private:
    void grow(std::size_t m) { b_.maxfield = std::max(b_.maxfield, static_cast<long long>(m)); }
    Tblock &b_;
};

// The first pass over a block of a file without the quoted mark, where no
// field runs past its line: what the scanner finds with Tblockcounter, from
// each line's TABs alone (a line of k TABs holds k fields, one more when it
// does not end in a TAB; every line break ends a line, and an empty line is
// none).
void countplainblock(std::string_view t, Tblock &b) {
    const char *const base = t.data();
    const auto n = static_cast<std::ptrdiff_t>(t.size());
    // The next "\n" and the next "\r" at or after pos, each found by one
    // search (memchr, many bytes at a time) and kept until pos passes it, so
    // that no byte is searched twice for the same character whatever the
    // line ends.
    std::ptrdiff_t pos = 0, nl = -1, cr = -1;
    const auto next = [&](std::ptrdiff_t &at, char c) {
        if (at < pos) {
            const void *hit = std::memchr(base + pos, c, static_cast<std::size_t>(n - pos));
            at = hit ? static_cast<const char *>(hit) - base : n;
        }
        return at;
    };
    while (pos < n) {
        if (base[pos] == '\r' || base[pos] == '\n') {
            ++pos;
            continue;
        }
        const std::ptrdiff_t start = pos;
        pos = std::min(next(nl, '\n'), next(cr, '\r'));
        if (base[start] == '<')
            continue; // a keyword line, taken by the second pass
        long long tabs = 0;
        for (std::ptrdiff_t i = start; i < pos; ++i)
            tabs += base[i] == '\t';
        ++b.rows;
        b.maxfield = std::max(b.maxfield, tabs - (base[pos - 1] == '\t' ? 1 : 0));
    }
}

// Knobs of the fill by batches of rows (Tfillbatch), which tests may move
// (setzorvfillbatch): the fewest columns a file fills that way, and the
// bytes of a batch's buffer.
constexpr std::size_t batchcolumns = 64, batchbytes = 8 << 20;
std::atomic<std::size_t> fillbatchcolumns{batchcolumns}, fillbatchbytes{batchbytes};

// The numbers and missing marks of a run of rows of a wide file, held back
// and then written a column at a time. Written as they are read, the cells
// of one row each land in another column's memory: a cache miss, and in a
// sheet of thousands of columns a walk of the page tables, for every cell.
// A batch writes each column's cells of its rows in one run. Its buffer is
// row by row, as the cells are read: reading it back a column at a time
// visits the same few lines of it for neighbouring columns.
class Tfillbatch {
  public:
    // The cell is not written here: a text for the per-column pass, a cell
    // written already, or a field the row lacks.
    static constexpr uint8_t leave = 0xFF;

    // For rows of `width` columns (the target's), as many rows as the
    // buffer holds.
    void start(std::size_t width) {
        width_ = width;
        capacity_ = rowsfor(width);
        if (kinds_.size() < capacity_ * width) {
            kinds_.resize(capacity_ * width);
            slots_.resize(capacity_ * width);
        }
        widths_.assign(capacity_, 0);
        rows_ = 0;
        broken_ = false;
    }
    // The rows of a batch of rows of `width` columns: as many as its buffer
    // holds, up to 64 (a column's kinds then fill a cache line).
    static std::size_t rowsfor(std::size_t width) {
        const std::size_t bytes = fillbatchbytes.load(std::memory_order_relaxed);
        return std::clamp<std::size_t>(bytes / (std::max<std::size_t>(width, 1) * (sizeof(uint64_t) + 1)), 1, 64);
    }
    std::size_t rows() const { return rows_; }
    bool broken() const { return broken_; }

    // Cell `col` of the batch's present row.
    void put(std::size_t col, uint8_t kind, uint64_t slot) {
        const std::size_t at = rows_ * width_ + col;
        kinds_[at] = kind;
        slots_[at] = slot;
        widths_[rows_] = col + 1;
    }
    // The present row is read; true when the batch is full.
    bool endrow() { return ++rows_ == capacity_; }

    // Writes the batch's rows, the first of them sheet row `first`, into the
    // target columns, and empties the batch. A cell below a column's stored
    // cells (a file wider than counted) breaks the batch: nothing of it is
    // written there.
    void flush(int32_t first, std::vector<Tsheetcolumn *> &target) {
        std::size_t most = 0;
        for (std::size_t k = 0; k < rows_; ++k)
            most = std::max(most, widths_[k]);
        for (std::size_t c = 1; c < most; ++c) {
            Tcelltexts &cells = target[c]->texts;
            for (std::size_t k = 0; k < rows_; ++k) {
                const std::size_t at = k * width_ + c;
                if (c >= widths_[k] || kinds_[at] == leave)
                    continue;
                const auto r = static_cast<std::size_t>(first) + k;
                if (r >= cells.size()) {
                    broken_ = true;
                    continue;
                }
                if (kinds_[at] == Tcelltexts::emptycell)
                    cells.putempty(r);
                else
                    cells.putnumber(r, std::bit_cast<double>(slots_[at]),
                                    kinds_[at] == Tcelltexts::commanumber ? ',' : '.');
            }
        }
        std::fill(widths_.begin(), widths_.end(), 0);
        rows_ = 0;
    }

  private:
    std::size_t width_ = 0, capacity_ = 1, rows_ = 0;
    bool broken_ = false;
    std::vector<uint8_t> kinds_;
    std::vector<uint64_t> slots_;
    std::vector<std::size_t> widths_; // of each row, its last column written + 1
};

// The second pass: numbers and missing marks straight into their cells (the
// blocks own disjoint rows), texts and keyword lines kept for later: as
// places in the text read, or copied into the block (`copy`) when that text
// is a buffer that goes to the next block. The block's lines and fields must
// be those the first pass counted: any more (a file that changed between
// the two readings) stop the pass with whole() false, and nothing is
// written outside the block's rows.
class Tblockfiller {
  public:
    // Cells of column c from row oldrows[c] down are empty before the fill.
    // The block's text starts at `base` (0-based place `start` in the text).
    // With a batch (for a wide file), the numbers and missing marks of rows
    // below the sheet's old cells go through it; its rows may run on from
    // the block before, of the same run of blocks.
    Tblockfiller(Tblock &b, int32_t firstrow, std::vector<Tsheetcolumn *> &target,
                 const std::vector<std::size_t> &oldrows, const char *base, std::size_t start, bool copy,
                 Tfillbatch *batch = nullptr)
        : b_(b), row_(firstrow), endrow_(firstrow + static_cast<int32_t>(b.rows)), target_(target),
          oldrows_(oldrows), base_(base), start_(start), copy_(copy), batch_(batch) {
        b_.texts.resize(target.size());
    }
    // The block read as it was counted.
    bool whole() const { return !broken_ && row_ == endrow_; }
    bool field(std::size_t m, std::string_view raw) {
        return place(m, raw, [](std::string_view t, double &v, char &sep) { return isnumbertext(t, v, sep); });
    }
    // A field known to be a number text, as field() would place it.
    bool number(std::size_t m, std::string_view raw, double value, char separator) {
        return place(m, raw, [value, separator](std::string_view, double &v, char &sep) {
            v = value;
            sep = separator;
            return true;
        });
    }
    bool emptyfield(std::size_t m) {
        if (batch_ && m + 1 < target_.size())
            batch_->put(m + 1, Tfillbatch::leave, 0);
        return true;
    }
    bool endrow() {
        ++row_;
        if (batch_ && batch_->endrow())
            flush();
        return true;
    }
    // Writes the rows the batch holds (the last of them the row before this
    // one); false when a column was shorter than counted.
    bool flush() {
        if (batch_) {
            batch_->flush(row_ - static_cast<int32_t>(batch_->rows()), target_);
            broken_ = broken_ || batch_->broken();
        }
        return !broken_;
    }
    bool keyword(std::string_view line) {
        if (copy_)
            line = b_.keptkeywords.emplace_back(line);
        b_.keywords.push_back(line);
        return true;
    }

  private:
    // Field m of the present row, raw; isnumber(raw, v, separator) is
    // isnumbertext's answer for it.
    template <class Isnumber> bool place(std::size_t m, std::string_view raw, Isnumber isnumber) {
        const std::size_t col = m + 1;
        if (row_ >= endrow_ || col >= target_.size()) {
            broken_ = true;
            return false;
        }
        if (row_ == typerow && col == static_cast<std::size_t>(namecol)) {
            // The Name column of the Type row is never stored.
            if (batch_)
                batch_->put(col, Tfillbatch::leave, 0);
            return true;
        }
        const auto r = static_cast<std::size_t>(row_);
        if (batch_ && r >= oldrows_[col] && raw[0] != '"') {
            // As below, but the column's size is checked when the batch is
            // written.
            double v;
            char sep;
            if (raw[0] == '.') {
                batch_->put(col, Tcelltexts::emptycell, 0);
                return true;
            }
            if (isnumber(raw, v, sep)) {
                batch_->put(col, sep == ',' ? Tcelltexts::commanumber : Tcelltexts::pointnumber,
                            std::bit_cast<uint64_t>(v));
                return true;
            }
        }
        if (batch_)
            batch_->put(col, Tfillbatch::leave, 0);
        Tcelltexts &cells = target_[col]->texts;
        // A column wider than counted was not grown to the file's rows.
        if (r >= cells.size()) {
            broken_ = true;
            return false;
        }
        double v;
        char sep;
        // A text cell is replaced by the per-column pass, which lets its text
        // go; below the sheet's old cells there is none, and the cell's kind
        // is not read (in a fresh column that read is a cache miss per cell).
        if ((r < oldrows_[col] && cells.kind(r) == Tcelltexts::textcell) || raw[0] == '"')
            later(col, raw);
        else if (raw[0] == '.')
            cells.putempty(r);
        else if (isnumber(raw, v, sep))
            cells.putnumber(r, v, sep);
        else
            later(col, raw);
        return true;
    }
    void later(std::size_t col, std::string_view raw) {
        auto &l = b_.texts[col];
        if (!l.empty() && l.back().row + l.back().count == row_ && kepttext(l.back()) == raw) {
            ++l.back().count;
        } else if (copy_) {
            l.push_back({row_, 1, b_.kept.size(), raw.size()});
            b_.kept += raw;
        } else {
            l.push_back({row_, 1, start_ + static_cast<std::size_t>(raw.data() - base_), raw.size()});
        }
    }
    std::string_view kepttext(const Tblock::Field &f) const {
        return copy_ ? std::string_view(b_.kept).substr(f.at, f.length)
                     : std::string_view(base_ + (f.at - start_), f.length);
    }

    Tblock &b_;
    int32_t row_, endrow_;
    std::vector<Tsheetcolumn *> &target_;
    const std::vector<std::size_t> &oldrows_;
    const char *base_;
    std::size_t start_;
    bool copy_;
    Tfillbatch *batch_;
    bool broken_ = false;
};

// Collects notes about ignored keyword lines, for the message on success.
class Tnotes {
  public:
    void add(std::string_view line, const std::string &why) {
        ++count_;
        if (count_ > maxnotes)
            return;
        std::string shown(line.substr(0, 60));
        if (line.size() > 60)
            shown += "...";
        text_ += "Ignored \"" + shown + "\": " + why + "\n";
    }
    std::string text() const {
        std::string t = text_;
        if (count_ > maxnotes)
            t += "and " + std::to_string(count_ - maxnotes) + " more malformed lines.\n";
        return t;
    }

  private:
    std::size_t count_ = 0;
    std::string text_;
};

bool parseint(const std::string &s, int &v) { return trystrtoint(s, v); }

bool parsenumber(const std::string &s, double &v) { return trystrtofloat(s, v) && std::isfinite(v); }

// All tokens of a keyword line from `pos` up to the end mark; false when the
// line has no end mark or a quote is left open.
bool tokenize(std::string_view line, std::size_t pos, std::vector<std::string> &tokens) {
    tokens.clear();
    std::string tok;
    bool isend = false;
    while (true) {
        if (!nextoken(line, pos, tok, isend))
            return false;
        if (isend)
            return true;
        tokens.push_back(tok);
    }
}

bool startswith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Applies the keyword lines, in the order of the file, once the cells are in.
class Tloader {
  public:
    Tloader(Tdocument &doc, Tnotes &notes) : doc_(doc), sheet_(doc.sheet), notes_(notes) {}

    bool keyword(std::string_view line) {
        if (startswith(line, "<image"))
            image(line);
        else if (startswith(line, "<decimals>"))
            decimals(line);
        else if (startswith(line, "<colwidths"))
            colwidths(line);
        else if (startswith(line, "<stratchart"))
            stratchart(line);
        else if (startswith(line, "<stratpanel"))
            stratpanel(line);
        else if (startswith(line, "<polygon"))
            polygon(line);
        return true;
    }

    bool hadecimals() const { return hadecimals_; }

  private:
    void image(std::string_view line) {
        // "<image n>path": the slot digit, ">", then the path to the line end.
        if (line.size() < 9 || line[6] != ' ' || line[7] < '1' || line[7] > '8' || line[8] != '>') {
            notes_.add(line, "the image slot must be a number from 1 to 8.");
            return;
        }
        doc_.symbitmapnames[static_cast<std::size_t>(line[7] - '0')] = std::string(line.substr(9));
    }

    void decimals(std::string_view line) {
        std::string s(line.substr(10));
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        int d;
        if (!parseint(s, d) || d < 0 || d > 4) {
            notes_.add(line, "the number of decimals must be 0 to 4.");
            return;
        }
        doc_.decimals = d;
        hadecimals_ = true;
    }

    void colwidths(std::string_view line) {
        if (!tokenize(line, 10, tokens_)) {
            notes_.add(line, "the line is incomplete.");
            return;
        }
        bool bad = false;
        for (std::size_t k = 0; k < tokens_.size(); ++k) {
            const long long col = 4 + static_cast<long long>(k);
            if (col >= sheet_.colcount())
                break; // widths of columns the file has no data for
            int w;
            if (!parseint(tokens_[k], w) || w < 0 || w > maxcolwidth) {
                bad = true;
                continue;
            }
            sheet_.setcolwidth(static_cast<int>(col), w);
        }
        if (bad)
            notes_.add(line, "a column width must be a whole number from 0 to " + std::to_string(maxcolwidth) + ".");
    }

    void stratchart(std::string_view line) {
        if (!tokenize(line, 11, tokens_)) {
            notes_.add(line, "the line is incomplete.");
            return;
        }
        Tstratchartstate &ch = doc_.chart;
        ch.present = true;
        ch.panels.clear();
        ch.incompletepanels = ch.panelsbeyondlimit = 0;
        chartread_ = true;
        bool bad = false;
        const auto tok = [&](std::size_t i) -> const std::string * {
            return i < tokens_.size() ? &tokens_[i] : nullptr;
        };
        int iv;
        double dv;
        if (const std::string *t = tok(0)) {
            if (t->empty() || (parseint(*t, iv) && iv > 0 && iv <= maxpixels))
                ch.height = *t;
            else
                bad = true;
        }
        if (const std::string *t = tok(1)) {
            if (t->empty() || parsenumber(*t, dv))
                ch.bottomlevel = *t;
            else
                bad = true;
        }
        if (const std::string *t = tok(2)) {
            if (t->empty() || parsenumber(*t, dv))
                ch.toplevel = *t;
            else
                bad = true;
        }
        if (const std::string *t = tok(3))
            ch.depth = *t != "0";
        if (const std::string *t = tok(4))
            ch.fontname = *t;
        if (const std::string *t = tok(5)) {
            if (t->empty() || (parsenumber(*t, dv) && dv > 0 && dv <= 1000))
                ch.fontsize = *t;
            else
                bad = true;
        }
        if (const std::string *t = tok(6)) {
            if (t->empty() || (parseint(*t, iv) && iv >= 0))
                ch.leveltick = *t;
            else
                bad = true;
        }
        if (bad)
            notes_.add(line, "a chart value is out of range and was not used.");
    }

    // What a panel line holds that the reader cannot take is marked on the
    // panel (or counted, for a line it passes over) rather than noted here:
    // the chart window says it all in one message with what it cannot take
    // itself, so that each panel is counted once and as it is kept.
    void stratpanel(std::string_view line) {
        if (!chartread_)
            return; // a panel needs the chart set up by a "<stratchart" line first
        if (doc_.chart.panels.size() >= static_cast<std::size_t>(maxchartpanels)) {
            ++doc_.chart.panelsbeyondlimit;
            return;
        }
        if (!tokenize(line, 11, tokens_)) {
            ++doc_.chart.incompletepanels;
            return;
        }
        Tstratpanelstate p;
        const auto index = [&](std::size_t i, int &field) {
            if (i >= tokens_.size())
                return;
            int v;
            field = parseint(tokens_[i], v) && v >= 0 ? v : -1;
        };
        int iv;
        if (tokens_.size() > 0) {
            if (parseint(tokens_[0], iv) && iv > 0 && iv <= maxpixels)
                p.width = tokens_[0];
            else
                p.badwidth = true;
        }
        if (tokens_.size() > 1)
            p.title = tokens_[1];
        index(2, p.depthindex);
        index(3, p.dataindex);
        index(4, p.data2index);
        if (tokens_.size() > 5) {
            if (parseint(tokens_[5], iv) && iv >= 0 && iv < panelplottypes)
                p.typeindex = iv;
            else
                p.badtype = true;
        }
        if (tokens_.size() > 6)
            p.levelsleft = tokens_[6] != "0";
        if (tokens_.size() > 7)
            p.levelsright = tokens_[7] != "0";
        if (tokens_.size() > 8)
            p.xstart = tokens_[8];
        if (tokens_.size() > 9)
            p.xend = tokens_[9];
        if (tokens_.size() > 10)
            p.depthname = tokens_[10];
        if (tokens_.size() > 11)
            p.dataname = tokens_[11];
        if (tokens_.size() > 12)
            p.data2name = tokens_[12];
        doc_.chart.panels.push_back(std::move(p));
    }

    void polygon(std::string_view line) {
        if (!polygonread_) {
            doc_.landmarkpolygons.clear();
            polygonread_ = true;
        }
        if (!tokenize(line, 9, tokens_)) {
            notes_.add(line, "the line is incomplete.");
            return;
        }
        std::vector<int> poly;
        poly.reserve(tokens_.size());
        for (const std::string &t : tokens_) {
            int v;
            if (!parseint(t, v) || v < 1) {
                notes_.add(line, "landmark numbers must be whole numbers from 1.");
                return;
            }
            poly.push_back(v);
        }
        doc_.landmarkpolygons.push_back(std::move(poly));
    }

    Tdocument &doc_;
    Tsheet &sheet_;
    Tnotes &notes_;
    bool hadecimals_ = false;
    bool chartread_ = false;
    bool polygonread_ = false;
    std::vector<std::string> tokens_;
};

bool firstfieldis(std::string_view text, std::string_view f) {
    return startswith(text, f) && (text.size() == f.size() || text[f.size()] == '\t' || islinebreak(text[f.size()]));
}

// ---- writing ----

void appendquoted(std::string &out, std::string_view s) {
    out.push_back('"');
    for (char c : s) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// Appends a sheet cell as the file holds it: quoted, with its quotes
// doubled, when it would not read back as it stands. Sets `breaks` when the
// cell holds a tab or line break. The cell is scanned once: a saved sheet is
// a million of these.
void appendcell(std::string &out, const std::string &s, int col, int row, bool &breaks) {
    bool hasbreak = false;
    for (const char c : s)
        hasbreak |= (c == '\t') | (c == '\r') | (c == '\n');
    breaks = breaks || hasbreak;
    const bool quoted = s.empty() ? row == colnamerow && col >= firstdatacol
                                  : s[0] == '.' || s[0] == '"' || (col == colorcol && s[0] == '<') || hasbreak;
    if (quoted)
        appendquoted(out, s);
    else
        out += s;
}

// A text value of a keyword line: plain when it reads back unchanged as a plain
// token, else quoted. Line breaks cannot stand in a keyword line. The reader
// turns the decimal mark of a plain token into its own locale's, so a text
// holding either mark is quoted, and a number typed into an edit (a panel's
// width, its X start) goes out plain with a point, whatever mark it was typed
// with: the file reads the same in every locale and the edit gets the
// reader's mark.
void appendtextvalue(std::string &out, std::string_view s, bool alwaysquote) {
    std::string t(s);
    std::replace_if(t.begin(), t.end(), islinebreak, ' ');
    double v;
    if (!alwaysquote && trystrtofloat(t, v)) {
        std::replace(t.begin(), t.end(), ',', '.');
        out += t;
    } else if (!alwaysquote && !t.empty() && t[0] != '>' && t.find_first_of(" \".,") == std::string::npos) {
        out += t;
    } else {
        appendquoted(out, t);
    }
    out.push_back(' ');
}

// A numeric value held as text: rewritten in the general format with a point
// (truncated when `integer`), which the reader turns into its locale's mark;
// a text that is no number goes out as a quoted text so the line still reads.
void appendnumbervalue(std::string &out, const std::string &s, bool integer) {
    double v;
    if (trystrtofloat(s, v) && std::isfinite(v) && std::fabs(v) < 1e15) {
        if (integer)
            out += std::to_string(static_cast<long long>(std::trunc(v)));
        else
            out += floattostrpoint(v);
        out.push_back(' ');
    } else {
        appendtextvalue(out, s, true);
    }
}

void appendint(std::string &out, long long v) {
    out += std::to_string(v);
    out.push_back(' ');
}

void appendflag(std::string &out, bool b) { out += b ? "-1 " : "0 "; }

} // namespace

bool iszorvfile(std::string_view text) { return !text.empty() && text[0] == ':'; }

bool nextoken(std::string_view s, std::size_t &pos, std::string &token, bool &isend) {
    token.clear();
    isend = false;
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    if (pos >= s.size())
        return false;
    if (s[pos] == '"') {
        std::size_t i = pos + 1;
        while (true) {
            const std::size_t q = s.find('"', i);
            if (q == std::string_view::npos)
                return false;
            token.append(s.substr(i, q - i));
            if (q + 1 < s.size() && s[q + 1] == '"') {
                token.push_back('"');
                i = q + 2;
            } else {
                pos = q + 1;
                return true;
            }
        }
    }
    if (s[pos] == '>') {
        token.assign(1, '>');
        isend = true;
        return true;
    }
    const std::size_t e = s.find(' ', pos);
    if (e == std::string_view::npos)
        return false;
    token.assign(s.substr(pos, e - pos));
    pos = e;
    const char sep = decimalseparator();
    std::replace(token.begin(), token.end(), sep == ',' ? '.' : ',', sep);
    return true;
}

std::string zorvcutmessage(int row) {
    return "The file ends in the middle of row " + std::to_string(row) + " and may be incomplete";
}

namespace {

// Calls f(r, text, shared) for the cells of a column from `first` down to
// `rows`, with the text of each. A text cell's text is handed over as the
// column's own string (`shared`), which a run of cells repeating it (a colour
// or symbol down the column) shares, so f may remember what it found for it
// by its address; a number's text is made for the call.
template <class F> void eachcell(const Tcelltexts &cells, int first, int rows, F f) {
    static const std::string none;
    std::string made;
    for (int r = first; r < rows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (i >= cells.size() || cells.isempty(i)) {
            f(r, none, true);
        } else if (cells.kind(i) == Tcelltexts::textcell) {
            f(r, cells.text(i), true);
        } else {
            made = cells[i];
            f(r, made, false);
        }
    }
}

// The row attribute column `col` (colorcol, symbolcol or namecol) from
// firstdatarow down to `rows`, as fixgrid leaves it: a colour that reads
// (else "Black") with the Color cell in that colour, a known symbol (else
// "Dot"), a name (else the row's number), and the attribute colour behind a
// symbol or name without a background of its own. Returns the rows whose
// text must change; `recolour` tells whether any cell's colour must.
std::vector<int> badattributes(int col, const Tsheetcolumn &c, int rows, bool &recolour) {
    std::vector<int> bad;
    recolour = false;
    const auto colourat = [&](int r) {
        return static_cast<std::size_t>(r) < c.colors.size() ? c.colors[static_cast<std::size_t>(r)] : 0;
    };
    if (col == namecol) {
        for (int r = firstdatarow; r < rows; ++r) {
            if (static_cast<std::size_t>(r) >= c.texts.size() || c.texts.isempty(static_cast<std::size_t>(r)))
                bad.push_back(r);
            recolour = recolour || colourat(r) == 0;
        }
        return bad;
    }
    const std::string *seen = nullptr;
    bool valid = false;
    TAlphaColor colour = 0;
    eachcell(c.texts, firstdatarow, rows, [&](int r, const std::string &t, bool shared) {
        if (&t != seen || !shared) {
            seen = shared ? &t : nullptr;
            valid = col == colorcol ? !t.empty() && stringtoalphacolor(t, colour) : validsymbol(t) == t;
        }
        if (!valid)
            bad.push_back(r);
        const TAlphaColor now = colourat(r);
        recolour = recolour || (col == colorcol ? now != (valid ? colour : blackcolor) : now == 0);
    });
    return bad;
}

// Makes the changes badattributes found in the column.
void fixattributes(int col, Tsheetcolumn &c, int rows, const std::vector<int> &bad) {
    Tcelltexts &cells = c.texts;
    if (!bad.empty()) {
        const auto first = static_cast<std::size_t>(bad.front());
        if (cells.size() <= static_cast<std::size_t>(bad.back()))
            cells.resize(static_cast<std::size_t>(bad.back()) + 1);
        for (int r : bad) {
            if (col == namecol)
                cells.set(static_cast<std::size_t>(r), std::to_string(r - 2));
            else if (static_cast<std::size_t>(r) != first)
                cells.repeat(static_cast<std::size_t>(r), first); // the one text shared down the column
            else
                cells.set(first, std::string(col == colorcol ? "Black" : "Dot"));
        }
    }
    if (c.colors.size() < static_cast<std::size_t>(rows)) {
        c.colors.reserve(static_cast<std::size_t>(rows));
        const std::size_t fresh = static_cast<std::size_t>(rows) - c.colors.size();
        prefault(c.colors.data() + c.colors.size(), fresh * sizeof(TAlphaColor));
        c.colors.resize(static_cast<std::size_t>(rows), 0);
    }
    if (col == colorcol) {
        const std::string *seen = nullptr;
        TAlphaColor colour = blackcolor;
        eachcell(cells, firstdatarow, rows, [&](int r, const std::string &t, bool shared) {
            if (&t != seen || !shared) {
                seen = shared ? &t : nullptr;
                if (!stringtoalphacolor(t, colour))
                    colour = blackcolor;
            }
            c.colors[static_cast<std::size_t>(r)] = colour;
        });
    } else {
        for (int r = firstdatarow; r < rows; ++r)
            if (c.colors[static_cast<std::size_t>(r)] == 0)
                c.colors[static_cast<std::size_t>(r)] = attributecolor;
    }
}

// The column types of a sheet as fixgrid leaves them.
void fixtypes(Tsheet &sheet) {
    static const char *const types[] = {"-", "Group", "Ordinal", "Nominal", "Binary", "String"};
    const int cols = sheet.rowcount() > colnamerow ? sheet.colcount() : 0;
    for (int col = firstdatacol; col < cols; ++col) {
        const std::string &type = sheet.cell(col, typerow);
        if (std::find(std::begin(types), std::end(types), type) == std::end(types))
            sheet.setcell(col, typerow, "-");
        for (int a : {typerow, colnamerow})
            if (sheet.cellcolor(col, a) == 0)
                sheet.setcellcolor(col, a, attributecolor);
    }
}

} // namespace

namespace {

// Where the reader takes the file from: its text in memory, or the file's
// bytes, read block by block into buffers that the next blocks reuse.
class Tzorvsource {
  public:
    virtual ~Tzorvsource() = default;
    virtual std::size_t size() const = 0;
    // Bytes [from, to) (to <= size) as a view into the text, or read into
    // `buffer`; false when they cannot be read.
    virtual bool view(std::size_t from, std::size_t to, std::string &buffer, std::string_view &out) const = 0;
    // The text itself (its views stay valid), or bytes that are the text
    // only where they are valid UTF-8 (and the file has no byte-order mark).
    virtual bool istext() const = 0;
    // The nominal size of a block of lines for `threads` threads.
    virtual std::size_t blockbytes(int threads) const = 0;
    // False once the source is no longer what it was when reading began.
    virtual bool unchanged() const { return true; }
};

class Tzorvtext : public Tzorvsource {
  public:
    explicit Tzorvtext(std::string_view text) : t_(text) {}
    std::size_t size() const override { return t_.size(); }
    bool view(std::size_t from, std::size_t to, std::string &, std::string_view &out) const override {
        out = t_.substr(from, to - from);
        return true;
    }
    bool istext() const override { return true; }
    // Four blocks per thread, the whole text on one.
    std::size_t blockbytes(int threads) const override {
        return threads == 1 ? std::max<std::size_t>(t_.size(), 1) : std::max<std::size_t>(t_.size() / (4 * threads), 1);
    }

  private:
    std::string_view t_;
};

class Tzorvfile : public Tzorvsource {
  public:
    explicit Tzorvfile(const Tzorvfilebytes &f) : f_(f) {}
    std::size_t size() const override { return f_.size; }
    bool view(std::size_t from, std::size_t to, std::string &buffer, std::string_view &out) const override {
        const std::size_t n = to - from;
        if (buffer.size() < n)
            buffer.resize(n);
        out = std::string_view(buffer.data(), n);
        return n == 0 || f_.read(from, n, buffer.data());
    }
    bool istext() const override { return false; }
    std::size_t blockbytes(int) const override { return fileblock.load(std::memory_order_relaxed); }
    bool unchanged() const override { return !f_.unchanged || f_.unchanged(); }

  private:
    const Tzorvfilebytes &f_;
};

// Buffers (for the blocks read, for the batches of rows), each used by one
// thread at a time and then by the next, whose first writes into it then
// map no fresh pages.
template <class T> class Tpool {
  public:
    std::unique_ptr<T> take() {
        std::lock_guard lock(mutex_);
        if (free_.empty())
            return std::make_unique<T>();
        auto b = std::move(free_.back());
        free_.pop_back();
        return b;
    }
    void give(std::unique_ptr<T> b) {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(b));
    }

  private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<T>> free_;
};
using Tbuffers = Tpool<std::string>;

// The place after the first line break in [from, to), found once for the
// cut between two blocks; nocut when those bytes hold no break (a line runs
// through them), and npos when they cannot be read. Bytes are read a few
// kilobytes at a time, and never past `to`: a long line is searched once,
// by the cuts whose parts it covers, not by every cut from its start on.
constexpr std::size_t nocut = std::string_view::npos - 1;
std::size_t blockcut(const Tzorvsource &source, std::size_t from, std::size_t to, std::string &buffer) {
    const std::size_t step = std::min<std::size_t>(4096, fileblock.load(std::memory_order_relaxed));
    for (std::size_t at = from; at < to; at += step) {
        std::string_view v;
        if (!source.view(at, std::min(to, at + step), buffer, v))
            return std::string_view::npos;
        const std::size_t brk = lineend(v, 0);
        if (brk < v.size())
            return at + brk + 1;
    }
    return nocut;
}

// Reads block [begin, end) of a file of `size` bytes with the byte before
// it: the block is whole lines only when that byte and its own last one (but
// at the file's ends) are line breaks. False, and nothing in `t`, when the
// bytes cannot be read or are not so, as when the file changed since the
// cuts were found: a line would then be split, or read in two blocks.
bool readblock(const Tzorvsource &source, std::size_t begin, std::size_t end, std::size_t size, std::string &buffer,
               std::string_view &t) {
    const std::size_t lead = begin > 0 ? 1 : 0;
    std::string_view v;
    if (!source.view(begin - lead, end, buffer, v))
        return false;
    if ((lead == 1 && !islinebreak(v.front())) || (end < size && !islinebreak(v.back())))
        return false;
    t = v.substr(lead);
    return true;
}

constexpr int notread = -1;

int readzorv(const Tzorvsource &source, Tdocument &doc, std::string &message, int *cutrow) {
    message.clear();
    if (cutrow)
        *cutrow = -1;
    const std::size_t size = source.size();
    // The passes are bound by memory and page faults more than by the cores:
    // past half of them, more threads add more CPU time than they save wall
    // time (8 threads read 1,000,000 x 10 numbers in 14 % less time than 4,
    // for 22 % more CPU time).
    const int threads =
        std::min(threadsfor(static_cast<double>(size), static_cast<double>(perthread.load(std::memory_order_relaxed))),
                 std::max(2, processcores() / 2));
    // One team of threads for every pass.
    Tthreadteam team(threads);
    const auto inparallel = [&team](int32_t n, auto body) { team.run(n, body); };
    Tbuffers buffers;
    // The first bytes, for the marks, and the last one, for a file cut short.
    std::string headtext;
    char lastbyte = '\0';
    {
        std::string buffer;
        std::string_view v;
        if (!source.view(0, std::min<std::size_t>(size, 64), buffer, v))
            return notread;
        headtext = v;
        if (size > 0) {
            if (!source.view(size - 1, size, buffer, v))
                return notread;
            lastbyte = v[0];
        }
    }
    if (!source.istext() && startswithbom(headtext))
        return notread;
    if (!iszorvfile(headtext)) {
        message = "This is not a Zorv data file: it does not begin with \":\".";
        return 1;
    }
    const bool marked = firstfieldis(headtext, quotedmark);

    // Two passes over the text, in blocks of lines on as many threads as
    // pay: the first counts each block's lines, so that the second knows the
    // rows it fills and writes the cells in place. Nothing per cell is kept
    // between them but the texts that are no numbers. The text is cut into
    // parts of the nominal block size, and the cut of part k is found once,
    // after the first line break inside it; a part with no break (a long line
    // runs through it) has no cut. A block runs from one cut to the next, so
    // the blocks lie end to end whatever the bytes do while they are read,
    // each finds only its own lines, and no byte is searched twice. In a
    // marked file a quoted field may run across line breaks, and the file is
    // one block.
    const std::size_t nominal = marked ? std::max<std::size_t>(size, 1) : source.blockbytes(threads);
    const auto parts = static_cast<std::size_t>((size + nominal - 1) / nominal);
    std::vector<std::size_t> cuts(parts > 1 ? parts - 1 : 0);
    std::atomic<bool> readable{true};
    inparallel(static_cast<int32_t>(cuts.size()), [&](int32_t i) {
        const auto k = static_cast<std::size_t>(i);
        std::unique_ptr<std::string> buffer = buffers.take();
        cuts[k - 1] = blockcut(source, k * nominal, std::min(size, (k + 1) * nominal), *buffer);
        if (cuts[k - 1] == std::string_view::npos)
            readable.store(false, std::memory_order_relaxed);
        buffers.give(std::move(buffer));
    });
    if (!readable.load())
        return notread;
    std::vector<Tblock> blocks;
    {
        std::size_t begin = 0;
        for (const std::size_t cut : cuts) {
            if (cut == nocut || cut >= size)
                continue;
            blocks.emplace_back().begin = begin;
            blocks.back().end = cut;
            begin = cut;
        }
        if (begin < size) {
            blocks.emplace_back().begin = begin;
            blocks.back().end = size;
        }
    }
    const auto count = blocks.size();
    inparallel(static_cast<int32_t>(count), [&](int32_t i) {
        Tblock &b = blocks[static_cast<std::size_t>(i - 1)];
        std::unique_ptr<std::string> buffer = buffers.take();
        std::string_view t;
        if (!readblock(source, b.begin, b.end, size, *buffer, t)) {
            readable.store(false, std::memory_order_relaxed);
        } else if (!marked) {
            countplainblock(t, b);
        } else {
            Tsheetscanner scanner(t, marked);
            Tblockcounter counter(b);
            scanner.scan(counter);
        }
        buffers.give(std::move(buffer));
    });
    if (!readable.load() || !source.unchanged())
        return notread;
    long long lines = 0, maxfield = -1;
    std::vector<int32_t> firstrow(blocks.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        firstrow[k] = static_cast<int32_t>(std::min<long long>(lines + 1, INT32_MAX));
        lines += blocks[k].rows;
        maxfield = std::max(maxfield, blocks[k].maxfield);
    }

    Tsheet &sheet = doc.sheet;
    // Line k holds rows 1..k and field m column m + 1 of the sheet.
    const long long cells = std::max<long long>(minfilerows, lines + 1) * std::max<long long>(sheet.colcount(), maxfield + 2);
    if (cells > maxsheetcells) {
        message = "This data file holds " + std::to_string(lines) + " lines of up to " +
                  std::to_string(maxfield + 1) + " cells, a sheet of " + std::to_string(cells) +
                  " cells, more than the " + std::to_string(maxsheetcells) + " a sheet may have.";
        return 1;
    }

    // The new cells start as the sheet's own (what a file line leaves empty
    // keeps it), cut to the file's size, grown to it in the columns the file
    // writes, and are filled in place; then each column lets its empty foot
    // go, as the sheet keeps its columns.
    const int n = static_cast<int>(lines);
    const int rows = std::max(minfilerows, n + 1);
    const int cols = std::max(sheet.colcount(), static_cast<int>(maxfield + 2));
    Tsheet::Cells old = sheet.snapshot();
    Tsheet::Cells fresh;
    fresh.rowcount = rows;
    fresh.columns.resize(static_cast<std::size_t>(cols));
    std::vector<Tsheetcolumn *> target(static_cast<std::size_t>(cols));
    std::vector<std::size_t> oldrows(static_cast<std::size_t>(cols));
    inparallel(cols, [&](int32_t i) {
        const auto c = static_cast<std::size_t>(i - 1);
        auto col = c < old.columns.size() ? std::make_shared<Tsheetcolumn>(*old.columns[c])
                                          : std::make_shared<Tsheetcolumn>();
        oldrows[c] = col->texts.size();
        if (static_cast<long long>(c) <= maxfield + 1 || col->texts.size() > static_cast<std::size_t>(rows))
            col->texts.resizeforfill(static_cast<std::size_t>(rows));
        if (col->colors.size() > static_cast<std::size_t>(rows))
            col->colors.resize(static_cast<std::size_t>(rows));
        target[c] = col.get();
        fresh.columns[c] = std::move(col);
    });
    old = {};
    // The bytes read again must be what was counted, and text: a file that
    // is not all UTF-8 (decoding changes its bytes) or that changed since
    // it was counted is read whole by the caller instead; so is one that is
    // no longer the file of the size and times it had when reading began,
    // whatever the blocks found.
    std::atomic<bool> same{true};
    const bool copy = !source.istext();
    // A wide file is filled through batches of rows, and its blocks (a line
    // of a wide file may fill a block alone) go in runs of enough rows to
    // fill a batch; a narrow one cell by cell, a block at a time.
    const bool batched = static_cast<std::size_t>(cols) >= fillbatchcolumns.load(std::memory_order_relaxed);
    std::vector<std::size_t> runstarts;
    {
        const std::size_t batchrows = batched ? Tfillbatch::rowsfor(static_cast<std::size_t>(cols)) : 1;
        long long inrun = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (inrun == 0)
                runstarts.push_back(k);
            inrun += blocks[k].rows;
            if (!batched || inrun >= static_cast<long long>(batchrows))
                inrun = 0;
        }
        runstarts.push_back(count);
    }
    Tpool<Tfillbatch> batches;
    inparallel(static_cast<int32_t>(runstarts.size() - 1), [&](int32_t i) {
        const auto run = static_cast<std::size_t>(i - 1);
        std::unique_ptr<Tfillbatch> batch;
        if (batched) {
            batch = batches.take();
            batch->start(static_cast<std::size_t>(cols));
        }
        std::unique_ptr<std::string> buffer = buffers.take();
        for (std::size_t k = runstarts[run]; k < runstarts[run + 1]; ++k) {
            Tblock &b = blocks[k];
            if (!same.load(std::memory_order_relaxed))
                break;
            std::string_view t;
            if (!readblock(source, b.begin, b.end, size, *buffer, t) || (copy && !validutf8(t))) {
                same.store(false, std::memory_order_relaxed);
            } else {
                Tsheetscanner scanner(t, marked);
                Tblockfiller filler(b, firstrow[k], target, oldrows, t.data(), b.begin, copy, batch.get());
                scanner.scan(filler);
                if (k + 1 == runstarts[run + 1])
                    filler.flush();
                if (!filler.whole())
                    same.store(false, std::memory_order_relaxed);
            }
        }
        buffers.give(std::move(buffer));
        if (batch)
            batches.give(std::move(batch));
    });
    if (!same.load() || !source.unchanged())
        return notread;
    std::string_view all;
    std::string none;
    if (!copy)
        source.view(0, size, none, all);
    inparallel(cols, [&](int32_t i) {
        const auto c = static_cast<std::size_t>(i - 1);
        Tcelltexts &texts = target[c]->texts;
        for (Tblock &b : blocks) {
            if (c >= b.texts.size())
                continue;
            const std::string_view from = copy ? std::string_view(b.kept) : all;
            for (const Tblock::Field &f : b.texts[c]) {
                const auto r = static_cast<std::size_t>(f.row);
                const std::string_view raw = from.substr(f.at, f.length);
                if (raw[0] == '.')
                    texts.clear(r);
                else if (raw[0] == '"')
                    texts.set(r, dequotecell(raw));
                else
                    texts.set(r, raw);
                texts.repeat(r, r + 1, static_cast<std::size_t>(f.count) - 1);
            }
            std::vector<Tblock::Field>().swap(b.texts[c]);
        }
        texts.trimfoot();
    });
    // The row attributes as fixgrid leaves them, in the new columns while
    // they are still this reader's alone, the three in parallel.
    if (cols > namecol)
        inparallel(3, [&](int32_t k) {
            const int col = colorcol + k - 1;
            Tsheetcolumn &c = *target[static_cast<std::size_t>(col)];
            bool recolour = false;
            const std::vector<int> bad = badattributes(col, c, rows, recolour);
            if (!bad.empty() || recolour)
                fixattributes(col, c, rows, bad);
        });

    const Tsheetupdate update(sheet);
    sheet.restore(fresh);
    fresh = {};
    for (int r = n + 1; r < minfilerows; ++r) {
        if (r < firstdatarow)
            continue;
        sheet.setcell(colorcol, r, "Black");
        sheet.setcell(symbolcol, r, "Dot");
        sheet.setcell(namecol, r, std::to_string(r - 2));
        for (int c = firstdatacol; c < sheet.colcount(); ++c)
            sheet.setcell(c, r, std::string());
    }

    Tnotes notes;
    Tloader loader(doc, notes);
    for (const Tblock &b : blocks)
        for (std::string_view line : b.keywords)
            loader.keyword(line);
    // What fixgrid would still find to mend: the row attributes are mended
    // in the columns already (the rows past the file's lines above are
    // filled as they are), the types are left.
    fixtypes(sheet);
    if (!loader.hadecimals())
        doc.decimals = -1;
    message = notes.text();
    // The writer ends every line with CR LF: a last line without its LF (a
    // lone CR included) was cut short.
    if (cutrow && lastbyte != '\n')
        *cutrow = std::max(n - (firstdatarow - 1), 0);
    return 0;
}

} // namespace

int readzorvfile(const std::string &text, Tdocument &doc, std::string &message, int *cutrow) {
    return readzorv(Tzorvtext(text), doc, message, cutrow);
}

int readzorvfile(const Tzorvfilebytes &file, Tdocument &doc, std::string &message, int *cutrow) {
    return readzorv(Tzorvfile(file), doc, message, cutrow);
}

void setzorvfillbatch(std::size_t columns, std::size_t bytes) {
    fillbatchcolumns.store(columns > 0 ? columns : batchcolumns, std::memory_order_relaxed);
    fillbatchbytes.store(bytes > 0 ? bytes : batchbytes, std::memory_order_relaxed);
}

void setzorvreadsizes(std::size_t block, std::size_t thread) {
    fileblock.store(block > 0 ? block : fileblockbytes, std::memory_order_relaxed);
    perthread.store(thread > 0 ? thread : threadbytes, std::memory_order_relaxed);
}

namespace {

// Whether the keyword lines hold an image symbol's path (one that fits a
// line), and the widths of the data columns to `maxcol` (one differs from
// the default).
bool writesimage(const std::string &path) { return !path.empty() && path.find_first_of("\r\n") == std::string::npos; }

bool writeswidths(const Tsheet &sheet, int maxcol) {
    for (int c = firstdatacol; c <= maxcol; ++c)
        if (sheet.colwidth(c) != Tsheet::defaultcolwidth)
            return true;
    return false;
}

// The keyword lines that follow the sheet lines.
std::string zorvkeywords(const Tdocument &doc, int maxcol) {
    const Tsheet &sheet = doc.sheet;
    std::string out;
    for (std::size_t i = 1; i <= 8; ++i) {
        const std::string &path = doc.symbitmapnames[i];
        if (!writesimage(path))
            continue;
        out += "<image " + std::to_string(i) + ">" + path + "\r\n";
    }
    if (doc.decimals >= 0 && doc.decimals <= 4)
        out += "<decimals>" + std::to_string(doc.decimals) + "\r\n";

    const Tstratchartstate &ch = doc.chart;
    if (!ch.panels.empty()) {
        out += "<stratchart ";
        appendnumbervalue(out, ch.height, true);
        appendnumbervalue(out, ch.bottomlevel, false);
        appendnumbervalue(out, ch.toplevel, false);
        appendflag(out, ch.depth);
        appendtextvalue(out, ch.fontname, true);
        appendnumbervalue(out, ch.fontsize, false);
        appendnumbervalue(out, ch.leveltick, true);
        out += ">\r\n";
        for (const Tstratpanelstate &p : ch.panels) {
            out += "<stratpanel ";
            appendtextvalue(out, p.width, false);
            appendtextvalue(out, p.title, true);
            appendint(out, p.depthindex);
            appendint(out, p.dataindex);
            appendint(out, p.data2index);
            appendint(out, p.typeindex);
            appendflag(out, p.levelsleft);
            appendflag(out, p.levelsright);
            appendtextvalue(out, p.xstart, false);
            // The names follow the X end, so it is written (empty) before
            // them; a record without names ends where older ones did.
            const bool named = !p.depthname.empty() || !p.dataname.empty() || !p.data2name.empty();
            if (!p.xend.empty() || named)
                appendtextvalue(out, p.xend, false);
            if (named)
                for (const std::string *name : {&p.depthname, &p.dataname, &p.data2name})
                    appendtextvalue(out, *name, true);
            out += " >\r\n";
        }
    }

    for (const std::vector<int> &poly : doc.landmarkpolygons) {
        out += "<polygon ";
        for (int v : poly)
            appendint(out, v);
        out += ">\r\n";
    }

    if (writeswidths(sheet, maxcol)) {
        out += "<colwidths ";
        for (int c = firstdatacol; c <= maxcol; ++c)
            appendint(out, sheet.colwidth(c));
        out += ">\r\n";
    }
    return out;
}

// The first line's start: the corner cell's mark, and for a sheet without
// rows the line's end too.
std::string zorvhead(const Tzorvlayout &layout) {
    std::string head(layout.marked ? quotedmark : cornermark);
    head += layout.maxrow == 0 ? "\t\r\n" : "\t";
    return head;
}

// The sheet lines, straight from the columns: a number is written from its
// double (its text never needs quoting), a text as it stands.
struct Tzorvrows {
    Tsheet::Cells columns;
    int maxcol;
    void operator()(std::string &out, int r) const {
        static const std::string none;
        const auto i = static_cast<std::size_t>(r);
        bool breaks = false;
        for (int c = r == 1 ? 2 : 1; c <= maxcol; ++c) {
            const Tcelltexts &cells = columns.columns[static_cast<std::size_t>(c)]->texts;
            if (i >= cells.size() || cells.isempty(i))
                appendcell(out, none, c, r, breaks);
            else if (cells.isnumber(i))
                cells.appendto(out, i);
            else
                appendcell(out, cells.text(i), c, r, breaks);
            out += '\t';
        }
        out += "\r\n";
    }
};

} // namespace

std::vector<std::string> nativeonlyparts(const Tdocument &doc) {
    std::vector<std::string> parts;
    if (std::any_of(doc.symbitmapnames.begin() + 1, doc.symbitmapnames.end(), writesimage))
        parts.emplace_back("the symbol images");
    if (doc.decimals >= 0 && doc.decimals <= 4)
        parts.emplace_back("the decimals shown");
    if (!doc.chart.panels.empty())
        parts.emplace_back("the chart set-up");
    if (!doc.landmarkpolygons.empty())
        parts.emplace_back("the landmark links");
    int maxrow = 0, maxcol = 0;
    keptbounds(doc.sheet, maxrow, maxcol);
    if (writeswidths(doc.sheet, maxcol))
        parts.emplace_back("the column widths");
    return parts;
}

std::string exportleavesout(const Tdocument &doc, const std::string &format) {
    const std::vector<std::string> parts = nativeonlyparts(doc);
    if (parts.empty())
        return {};
    std::string out = "The " + format + " file does not keep ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += i + 1 == parts.size() ? " or " : ", ";
        out += parts[i];
    }
    return out + ": only a ZORV file (.dat) keeps them.";
}

Tzorvlayout zorvlayout(const Tdocument &doc) {
    Tzorvlayout layout;
    // Rows and columns the user named without values yet are the sheet's too.
    keptbounds(doc.sheet, layout.maxrow, layout.maxcol);
    const int maxrow = layout.maxrow, maxcol = layout.maxcol;
    // Numbers never need quoting and are ASCII: only the texts are looked at.
    const Tsheet::Cells columns = doc.sheet.snapshot();
    std::atomic<bool> marked{false}, ascii{true};
    parallelrows(maxcol, std::min(threadsfor(static_cast<double>(maxrow) * maxcol, 1.0e6), std::max(maxcol, 1)),
                 [&](int32_t c) {
                     const Tcelltexts &cells = columns.columns[static_cast<std::size_t>(c)]->texts;
                     const std::size_t end = std::min(cells.size(), static_cast<std::size_t>(maxrow) + 1);
                     bool breaks = false, plain = true;
                     for (std::size_t i = c == 1 ? 2 : 1; i < end && !(breaks && !plain); ++i)
                         if (cells.kind(i) == Tcelltexts::textcell) {
                             const std::string &t = cells.text(i);
                             breaks = breaks || t.find_first_of("\t\r\n") != std::string::npos;
                             plain = plain && allascii(t);
                         }
                     if (breaks)
                         marked.store(true, std::memory_order_relaxed);
                     if (!plain)
                         ascii.store(false, std::memory_order_relaxed);
                 });
    layout.marked = marked.load();
    layout.ascii = ascii.load() && allascii(zorvkeywords(doc, maxcol));
    return layout;
}

bool writezorvpieces(const Tdocument &doc, const Tzorvlayout &layout,
                     const std::function<bool(std::string_view)> &sink) {
    return sink(zorvhead(layout)) &&
           Trowblocks(1, layout.maxrow + 1, layout.maxcol).write(Tzorvrows{doc.sheet.snapshot(), layout.maxcol}, sink) &&
           sink(zorvkeywords(doc, layout.maxcol));
}

std::string writezorvtext(const Tdocument &doc) {
    const Tzorvlayout layout = zorvlayout(doc);
    std::string out = zorvhead(layout);
    Trowblocks(1, layout.maxrow + 1, layout.maxcol).appendto(out, Tzorvrows{doc.sheet.snapshot(), layout.maxcol});
    out += zorvkeywords(doc, layout.maxcol);
    return out;
}

void fixgrid(Tsheet &sheet) {
    const Tsheetupdate update(sheet);
    // The row attributes column by column, the three in parallel, each text
    // repeated down a column judged once; a column that needs a change is
    // copied, mended and laid back with the others as one change.
    const int rows = sheet.colcount() > namecol ? sheet.rowcount() : 0;
    if (rows > firstdatarow) {
        Tsheet::Cells cells = sheet.snapshot();
        std::atomic<bool> changes{false};
        parallelrows(3, threadsfor(3.0 * rows, 2.0e5), [&](int32_t k) {
            const int col = colorcol + k - 1;
            auto &c = cells.columns[static_cast<std::size_t>(col)];
            bool recolour = false;
            const std::vector<int> bad = badattributes(col, *c, rows, recolour);
            if (bad.empty() && !recolour)
                return;
            auto fresh = std::make_shared<Tsheetcolumn>(*c);
            fixattributes(col, *fresh, rows, bad);
            c = std::move(fresh);
            changes.store(true, std::memory_order_relaxed);
        });
        if (changes.load())
            sheet.restore(cells);
    }
    fixtypes(sheet);
}
