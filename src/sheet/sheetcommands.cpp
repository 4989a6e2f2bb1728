#include "sheet/sheetcommands.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "sheet/extraction.h"

namespace {

char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool sameignoringcase(char a, char b) { return upper(a) == upper(b); }

bool isemptyword(const std::string &f) {
    return f.size() == 5 && std::equal(f.begin(), f.end(), "EMPTY", sameignoringcase);
}

// Position of the first occurrence of f in t from `from` on, or npos.
std::size_t findin(const std::string &t, const std::string &f, std::size_t from, bool casesensitive) {
    if (casesensitive)
        return t.find(f, from);
    const auto it = std::search(t.begin() + static_cast<std::ptrdiff_t>(from), t.end(), f.begin(), f.end(),
                                sameignoringcase);
    return it == t.end() ? std::string::npos : static_cast<std::size_t>(it - t.begin());
}

bool inarea(const Tsheet &sheet, const Tsheetarea &area, Tcellpos p) {
    return p.col >= area.firstcol && p.col < sheet.colcount() && p.row >= area.firstrow && p.row < sheet.rowcount();
}

// Calls visit(col, row) for every selected cell inside the area, column by
// column (the sheet stores its cells by column).
template <class Visit> void forselected(const Tsheet &sheet, const Tsheetarea &area, Visit visit) {
    const TgridRect &s = sheet.selection();
    const int lastcol = std::min(s.right, sheet.colcount() - 1);
    const int lastrow = std::min(s.bottom, sheet.rowcount() - 1);
    switch (sheet.selmode()) {
    case TselMode::cellrange: {
        const int c0 = std::max({s.left, area.firstcol, 1});
        const int r0 = std::max({s.top, area.firstrow, 1});
        for (int c = c0; c <= lastcol; ++c)
            for (int r = r0; r <= lastrow; ++r)
                visit(c, r);
        break;
    }
    case TselMode::disjunctcolumn: {
        // Picked from the headers: the data cells of the picked columns only.
        const int r0 = std::max(s.top, firstdatarow);
        for (int c = std::max(s.left, firstdatacol); c <= lastcol; ++c)
            if (sheet.colselected(c))
                for (int r = r0; r <= lastrow; ++r)
                    visit(c, r);
        break;
    }
    case TselMode::disjunctrow: {
        std::vector<int> rows;
        for (int r = std::max(s.top, firstdatarow); r <= lastrow; ++r)
            if (sheet.rowselected(r))
                rows.push_back(r);
        for (int c = std::max(s.left, firstdatacol); c <= lastcol; ++c)
            for (int r : rows)
                visit(c, r);
        break;
    }
    }
}

// Steps of the search order: down a column, then on to the next column.
Tcellpos stepforward(const Tsheet &sheet, const Tsheetarea &area, Tcellpos p) {
    if (++p.row >= sheet.rowcount()) {
        p.row = area.firstrow;
        if (++p.col >= sheet.colcount())
            p.col = area.firstcol;
    }
    return p;
}

Tcellpos stepbackward(const Tsheet &sheet, const Tsheetarea &area, Tcellpos p) {
    if (--p.row < area.firstrow) {
        p.row = sheet.rowcount() - 1;
        if (--p.col < area.firstcol)
            p.col = sheet.colcount() - 1;
    }
    return p;
}

template <class Step>
std::optional<Tfindresult> search(const Tsheet &sheet, Tsheetarea area, Tcellpos start, const Tfindoptions &opt,
                                  Step step) {
    area.firstcol = std::max(area.firstcol, 0);
    area.firstrow = std::max(area.firstrow, 0);
    if (area.firstcol >= sheet.colcount() || area.firstrow >= sheet.rowcount() || opt.text.empty())
        return std::nullopt;
    if (!inarea(sheet, area, start))
        start = {area.firstcol, area.firstrow};
    Tcellpos p = start;
    do {
        if (cellmatches(sheet.cell(p.col, p.row), opt))
            return Tfindresult{p, step(sheet, area, p)};
        p = step(sheet, area, p);
    } while (!(p == start));
    return std::nullopt;
}

} // namespace

namespace {

// A row's colour cell written by a block command: its colour is the one its
// text names (Black for a text that names none), as every reader of the row
// colours takes it, so the grid never paints what the analyses do not read.
void setrowcolourcell(Tsheet &work, int c, int r, std::string text) {
    const bool colour = c == colorcol && r >= firstdatarow;
    const TAlphaColor named = colour ? rowcolorof(text) : 0;
    work.setcell(c, r, std::move(text));
    if (colour)
        work.setcellcolor(c, r, named);
}

} // namespace

int fillselection(Tsheet &sheet, const Tsheetarea &area, const std::string &value) {
    int n = 0;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    forselected(work, area, [&](int c, int r) {
        setrowcolourcell(work, c, r, value);
        ++n;
    });
    draft.commit();
    return n;
}

namespace {

// A cell value as the storage holds it: the kind, and the bits of a number.
struct Tcellvalue {
    Tcelltexts::Tkind kind = Tcelltexts::emptycell;
    uint64_t bits = 0;
};

Tcellvalue cellvalue(const std::string &text) {
    double v;
    char separator;
    if (text.empty())
        return {};
    if (isnumbertext(text, v, separator))
        return {separator == ',' ? Tcelltexts::commanumber : Tcelltexts::pointnumber, std::bit_cast<uint64_t>(v)};
    return {Tcelltexts::textcell, 0};
}

// Puts `value` (its text in `text` when it is a text cell, moved into the
// pool) into stored cells first .. first + count - 1, growing the column
// within its room first.
void putwithin(Tcelltexts &cells, std::size_t first, std::size_t count, const Tcellvalue &value, std::string &text) {
    if (value.kind == Tcelltexts::emptycell) {
        if (first < cells.size())
            cells.putrange(first, std::min(count, cells.size() - first), Tcelltexts::emptycell, 0);
        cells.trimfootwithin();
        return;
    }
    if (cells.size() < first + count)
        cells.resizewithin(first + count);
    const uint64_t slot = value.kind == Tcelltexts::textcell ? cells.pooltext(std::move(text)) : value.bits;
    cells.putrange(first, count, value.kind, slot);
}

// A run of rows, first to last.
struct Trowrun {
    int first, last;
};

// The cells forselected visits, as columns and runs of rows (ascending).
void selectedruns(const Tsheet &sheet, const Tsheetarea &area, std::vector<int> &cols, std::vector<Trowrun> &runs) {
    const TgridRect &s = sheet.selection();
    const int lastcol = std::min(s.right, sheet.colcount() - 1);
    const int lastrow = std::min(s.bottom, sheet.rowcount() - 1);
    auto run = [&](int r0, int r1) {
        if (r0 <= r1)
            runs.push_back({r0, r1});
    };
    switch (sheet.selmode()) {
    case TselMode::cellrange: {
        for (int c = std::max({s.left, area.firstcol, 1}); c <= lastcol; ++c)
            cols.push_back(c);
        run(std::max({s.top, area.firstrow, 1}), lastrow);
        break;
    }
    case TselMode::disjunctcolumn:
        for (int c = std::max(s.left, firstdatacol); c <= lastcol; ++c)
            if (sheet.colselected(c))
                cols.push_back(c);
        run(std::max(s.top, firstdatarow), lastrow);
        break;
    case TselMode::disjunctrow: {
        for (int c = std::max(s.left, firstdatacol); c <= lastcol; ++c)
            cols.push_back(c);
        int start = -1;
        for (int r = std::max(s.top, firstdatarow); r <= lastrow + 1; ++r) {
            const bool in = r <= lastrow && sheet.rowselected(r);
            if (in && start < 0)
                start = r;
            else if (!in && start >= 0) {
                run(start, r - 1);
                start = -1;
            }
        }
        break;
    }
    }
}

class Tfill final : public Tinplacechange {
  public:
    Tfill(const Tsheet &sheet, const Tsheetarea &area, const std::string &value) : text_(value) {
        selectedruns(sheet, area, cols_, runs_);
        finish();
    }

    // The given columns' cells in the given rows (ascending).
    Tfill(std::vector<int> cols, const std::vector<int> &rows, const std::string &value)
        : text_(value), cols_(std::move(cols)) {
        for (int r : rows)
            if (!runs_.empty() && runs_.back().last + 1 == r)
                ++runs_.back().last;
            else
                runs_.push_back({r, r});
        finish();
    }

    // The cells it writes that hold a text now.
    long long held(const Tsheet &sheet) const {
        long long n = 0;
        for (int c : cols_) {
            const Tcelltexts &cells = sheet.columncells(c);
            for (const Trun &r : runs_)
                for (std::size_t i = static_cast<std::size_t>(r.first);
                     i <= static_cast<std::size_t>(r.last) && i < cells.size(); ++i)
                    n += cells.isempty(i) ? 0 : 1;
        }
        return n;
    }

    int cells() const { return static_cast<int>(std::min<long long>(static_cast<long long>(rows_) * static_cast<long long>(cols_.size()), INT32_MAX)); }

    void prepare(Tsheet &sheet) override {
        value_ = cellvalue(text_);
        const bool text = value_.kind == Tcelltexts::textcell;
        const std::size_t end = runs_.empty() ? 0 : static_cast<std::size_t>(runs_.back().last) + 1;
        texts_.assign(text ? cols_.size() : 0, std::string());
        colour_ = rowcolorof(text_);
        for (std::size_t j = 0; j < cols_.size(); ++j) {
            const int c = cols_[j];
            // The row colour cells take the colour their text names.
            if (c == colorcol && paintsrows())
                sheet.reservecolumn(c, 0, 0, end);
            if (value_.kind == Tcelltexts::emptycell) {
                // Only a column that stores cells among the filled ones changes.
                if (sheet.columncells(c).size() > static_cast<std::size_t>(runs_.front().first))
                    sheet.reservecolumn(c, 0, 0, 0);
                continue;
            }
            sheet.reservecolumn(c, end, text ? 1 : 0, 0);
            if (text)
                texts_[j] = text_;
        }
    }

    void apply(Tsheet &sheet) noexcept override {
        for (std::size_t j = 0; j < cols_.size(); ++j) {
            const int c = cols_[j];
            if (c == colorcol && paintsrows())
                paint(sheet.ownedcolumn(c).colors);
            Tcelltexts &cells = sheet.ownedcolumn(c).texts;
            if (value_.kind == Tcelltexts::emptycell && cells.size() <= static_cast<std::size_t>(runs_.front().first))
                continue;
            std::string none;
            std::string &text = value_.kind == Tcelltexts::textcell ? texts_[j] : none;
            if (value_.kind == Tcelltexts::textcell && runs_.size() > 1) {
                // One pooled text for every run of the column.
                const std::size_t end = static_cast<std::size_t>(runs_.back().last) + 1;
                if (cells.size() < end)
                    cells.resizewithin(end);
                const uint64_t slot = cells.pooltext(std::move(text));
                for (const Trun &r : runs_)
                    cells.putrange(static_cast<std::size_t>(r.first), static_cast<std::size_t>(r.last - r.first + 1),
                                   Tcelltexts::textcell, slot);
                continue;
            }
            for (const Trun &r : runs_)
                putwithin(cells, static_cast<std::size_t>(r.first), static_cast<std::size_t>(r.last - r.first + 1),
                          value_, text);
        }
        sheet.announce(Tsheetlistener::cellsChanged);
    }

  private:
    using Trun = Trowrun;
    // Whether the filled rows reach the data rows, whose colour cells carry
    // the row colours. Clearing (Delete, Cut) names no colour and leaves the
    // colours as the command on a work copy does.
    bool paintsrows() const { return !text_.empty() && !runs_.empty() && runs_.back().last >= firstdatarow; }
    // Within the room prepare() reserved: no allocation.
    void paint(std::vector<TAlphaColor> &colors) const noexcept {
        const auto end = static_cast<std::size_t>(runs_.back().last) + 1;
        if (colors.size() < end)
            colors.resize(end, 0);
        for (const Trun &r : runs_)
            for (int row = std::max(r.first, firstdatarow); row <= r.last; ++row)
                colors[static_cast<std::size_t>(row)] = colour_;
    }
    TAlphaColor colour_ = blackcolor;
    void finish() {
        for (const Trun &r : runs_)
            rows_ += r.last - r.first + 1;
        if (rows_ == 0)
            cols_.clear();
    }
    std::string text_;
    std::vector<int> cols_;
    std::vector<Trun> runs_;
    long long rows_ = 0;
    Tcellvalue value_;
    std::vector<std::string> texts_; // the text of each column's pool, for a text value
};


// Replace in the selected cells. The new texts are found when the change is
// made, from the sheet as it is, and kept for the cells that change only:
// per column, the values of the rows from its first changed cell to its last
// (the rows between marked unchanged), and the texts that are no numbers.
// That costs at most what a copy of the columns written costs, and next to
// nothing for a few cells of a long column; prepare() then only reserves
// the room they take, and apply() writes them.
class Treplace final : public Tinplacechange {
  public:
    Treplace(const Tsheet &sheet, const Tsheetarea &area, const Tfindoptions &opt, const std::string &with) {
        std::vector<int> cols;
        std::vector<Trowrun> runs;
        selectedruns(sheet, area, cols, runs);
        std::string text; // one buffer for every cell's text
        const std::size_t lastrow = runs.empty() ? 0 : static_cast<std::size_t>(runs.back().last);
        for (int c : cols) {
            Tcolumn column;
            column.col = c;
            const Tcelltexts &cells = sheet.columncells(c);
            for (const Trowrun &run : runs)
                for (int r = run.first; r <= run.last; ++r) {
                    const auto i = static_cast<std::size_t>(r);
                    text.clear();
                    if (i < cells.size())
                        cells.appendto(text, i);
                    if (auto now = replacedtext(text, opt, with)) {
                        if (column.kinds.empty())
                            column.reserve(lastrow - i + 1);
                        column.add(i, std::move(*now));
                        ++replaced_;
                    }
                }
            if (!column.kinds.empty()) {
                column.fit();
                columns_.push_back(std::move(column));
            }
        }
    }

    int replaced() const { return replaced_; }

    void prepare(Tsheet &sheet) override {
        for (const Tcolumn &column : columns_) {
            const bool colours = column.col == colorcol;
            sheet.reservecolumn(column.col, column.stored, column.texts.size(),
                                colours ? column.first + column.kinds.size() : 0);
        }
    }

    void apply(Tsheet &sheet) noexcept override {
        for (Tcolumn &column : columns_) {
            Tsheetcolumn &own = sheet.ownedcolumn(column.col);
            Tcelltexts &cells = own.texts;
            if (cells.size() < column.stored)
                cells.resizewithin(column.stored);
            const bool colours = column.col == colorcol;
            if (colours && own.colors.size() < column.first + column.kinds.size())
                own.colors.resize(column.first + column.kinds.size(), 0);
            for (std::size_t k = 0; k < column.kinds.size(); ++k) {
                const uint8_t kind = column.kinds[k];
                if (kind == unchanged)
                    continue;
                const std::size_t i = column.first + k;
                if (colours && i >= static_cast<std::size_t>(firstdatarow))
                    own.colors[i] = column.colours[k];
                if (kind == Tcelltexts::emptycell) {
                    if (i < cells.size())
                        cells.putrange(i, 1, Tcelltexts::emptycell, 0);
                    continue;
                }
                uint64_t slot = column.slots[k];
                if (kind == Tcelltexts::textcell)
                    slot = cells.pooltext(std::move(column.texts[static_cast<std::size_t>(slot)]));
                cells.putrange(i, 1, static_cast<Tcelltexts::Tkind>(kind), slot);
            }
            cells.trimfootwithin();
        }
        sheet.announce(Tsheetlistener::cellsChanged);
    }

  private:
    static constexpr uint8_t unchanged = 0xF;
    // The new kinds of a run of cells, two cells a byte: a column changed
    // whole then keeps its new cells in 8.5 bytes each, under the 9 they
    // take in the sheet.
    class Tkinds {
      public:
        static_assert(Tcelltexts::textcell < unchanged);
        std::size_t size() const { return n_; }
        bool empty() const { return n_ == 0; }
        uint8_t operator[](std::size_t i) const { return (bytes_[i / 2] >> (4 * (i % 2))) & 0xF; }
        void reserve(std::size_t cells) { bytes_.reserve((cells + 1) / 2); }
        void shrink_to_fit() { bytes_.shrink_to_fit(); }
        void push_back(uint8_t kind) {
            if (n_ % 2 == 0)
                bytes_.push_back(kind);
            else
                bytes_.back() |= static_cast<uint8_t>(kind << 4);
            ++n_;
        }
        void append(std::size_t count, uint8_t kind) {
            for (; count > 0 && n_ % 2 == 1; --count)
                push_back(kind);
            bytes_.insert(bytes_.end(), count / 2, static_cast<uint8_t>(kind | kind << 4));
            n_ += count / 2 * 2;
            if (count % 2 == 1)
                push_back(kind);
        }

      private:
        std::vector<uint8_t> bytes_;
        std::size_t n_ = 0;
    };
    struct Tcolumn {
        int col = 0;
        std::size_t first = 0;       // the row of kinds[0]
        Tkinds kinds;                // a kind, or unchanged
        std::vector<uint64_t> slots; // a number's bits; for a text, its index in texts
        std::vector<std::string> texts;
        // The colour column only: the colour each row's new text names.
        std::vector<TAlphaColor> colours;
        std::size_t stored = 0; // the stored cells the column needs: past its last non-empty new cell

        // Room for the rows from the first change to the selection's foot,
        // taken at once: grown by doubling, a column changed whole would hold
        // up to twice its cells while it grows, and the last one that much
        // above what the change keeps. Pages never written are never mapped,
        // so a column changed in a few cells costs only those.
        void reserve(std::size_t span) {
            kinds.reserve(span);
            slots.reserve(span);
            if (col == colorcol)
                colours.reserve(span);
        }
        // Gives back the room past the last change (a copy of what is kept,
        // only when there is room to give back).
        void fit() {
            kinds.shrink_to_fit();
            slots.shrink_to_fit();
            colours.shrink_to_fit();
        }

        void add(std::size_t i, std::string text) {
            const Tcellvalue value = cellvalue(text);
            if (kinds.empty())
                first = i;
            const std::size_t gap = i - first - kinds.size();
            kinds.append(gap, unchanged);
            slots.insert(slots.end(), gap, 0);
            if (col == colorcol) {
                // The row's colour is the one its text names.
                colours.insert(colours.end(), gap, 0);
                colours.push_back(rowcolorof(text));
            }
            kinds.push_back(static_cast<uint8_t>(value.kind));
            slots.push_back(value.kind == Tcelltexts::textcell ? texts.size() : value.bits);
            if (value.kind == Tcelltexts::textcell)
                texts.push_back(std::move(text));
            if (value.kind != Tcelltexts::emptycell)
                stored = std::max(stored, i + 1);
        }
    };
    std::vector<Tcolumn> columns_;
    int replaced_ = 0;
};
} // namespace

std::unique_ptr<Tinplacechange> fillchange(const Tsheet &sheet, const Tsheetarea &area, const std::string &value,
                                           int &cells) {
    auto change = std::make_unique<Tfill>(sheet, area, value);
    cells = change->cells();
    return change;
}

std::unique_ptr<Tinplacechange> replacechange(const Tsheet &sheet, const Tsheetarea &area, const Tfindoptions &opt,
                                              const std::string &with, int &replaced) {
    auto change = std::make_unique<Treplace>(sheet, area, opt, with);
    replaced = change->replaced();
    return change;
}

std::unique_ptr<Tinplacechange> clearchange(const Tsheet &sheet, long long &cleared) {
    auto change = std::make_unique<Tfill>(sheet, Tsheetarea{}, std::string());
    cleared = change->held(sheet);
    return change;
}

std::unique_ptr<Tinplacechange> clearcellschange(std::vector<int> cols, const std::vector<int> &rows) {
    return std::make_unique<Tfill>(std::move(cols), rows, std::string());
}

int clearselecteddata(Tsheet &sheet) {
    int n = 0;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    forselected(work, Tsheetarea{}, [&](int c, int r) {
        if (work.cell(c, r).empty())
            return;
        work.setcell(c, r, std::string());
        ++n;
    });
    draft.commit();
    return n;
}

std::optional<int> parseinsertcount(const std::string &text, int limit) {
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    auto b = std::find_if_not(text.begin(), text.end(), blank);
    auto e = std::find_if_not(text.rbegin(), std::make_reverse_iterator(b), blank).base();
    if (b != e && *b == '+')
        ++b;
    if (b == e || !std::all_of(b, e, [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    int n = 0;
    const char *first = text.data() + (b - text.begin());
    const char *last = text.data() + (e - text.begin());
    const auto [ptr, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || ptr != last || n < 1 || n > limit)
        return std::nullopt;
    return n;
}

int insertdatarows(Tsheet &sheet, int count) {
    const int at = std::clamp(sheet.selection().top, firstdatarow, std::max(sheet.rowcount(), firstdatarow));
    if (count <= 0 || at > sheet.rowcount())
        return at;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    work.insertrows(at, count);
    // New rows look like the row above them, so a block added inside a group
    // stays in that group's colour and symbol.
    const bool top = at == firstdatarow;
    const std::string color = top ? "Black" : work.cell(colorcol, at - 1);
    const std::string symbol = top ? "Dot" : work.cell(symbolcol, at - 1);
    const TAlphaColor rowcolor = top ? blackcolor : work.cellcolor(colorcol, at - 1);
    for (int r = at; r < at + count; ++r) {
        work.setcell(colorcol, r, color);
        work.setcell(symbolcol, r, symbol);
        work.setcell(namecol, r, std::string("r").append(std::to_string(r - 2)));
        // The colour cell shows the row's colour, as everywhere else.
        work.setcellcolor(colorcol, r, rowcolor != 0 ? rowcolor : blackcolor);
        work.setcellcolor(symbolcol, r, attributecolor);
        work.setcellcolor(namecol, r, attributecolor);
    }
    draft.commit();
    return at;
}

namespace {

class Tinsertrows final : public Tinplacechange {
  public:
    Tinsertrows(const Tsheet &sheet, int count)
        : at_(std::clamp(sheet.selection().top, firstdatarow, std::max(sheet.rowcount(), firstdatarow))),
          count_(count), rows_(sheet.rowcount()) {
        // New rows look like the row above them, as insertdatarows makes them.
        const bool top = at_ == firstdatarow;
        color_ = top ? "Black" : sheet.cell(colorcol, at_ - 1);
        symbol_ = top ? "Dot" : sheet.cell(symbolcol, at_ - 1);
        const TAlphaColor rowcolor = top ? blackcolor : sheet.cellcolor(colorcol, at_ - 1);
        rowcolor_ = rowcolor != 0 ? rowcolor : blackcolor;
    }

    bool changes() const { return count_ > 0 && at_ <= rows_; }
    int rowsafter(const Tsheet &sheet) const override { return sheet.rowcount() + (changes() ? count_ : 0); }

    void prepare(Tsheet &sheet) override {
        if (!changes())
            return;
        const std::size_t at = static_cast<std::size_t>(at_), count = static_cast<std::size_t>(count_);
        colorvalue_ = cellvalue(color_);
        symbolvalue_ = cellvalue(symbol_);
        names_.resize(count);
        for (std::size_t k = 0; k < count; ++k)
            names_[k] = std::string("r").append(std::to_string(at_ + static_cast<int>(k) - 2));
        for (int c = 0; c < sheet.colcount(); ++c) {
            const Tsheetcolumn &col = sheet.ownedcolumn(c); // read only here
            const std::size_t texts = col.texts.size(), colors = col.colors.size();
            std::size_t needtexts = texts > at ? texts + count : 0, needcolors = colors > at ? colors + count : 0;
            std::size_t pooled = 0;
            if (c == colorcol || c == symbolcol || c == namecol) {
                // The attribute cells of the new rows are written: texts, and
                // colours, down to the last new row at least.
                needtexts = std::max(needtexts, at + count);
                needcolors = std::max(needcolors, at + count);
                pooled = c == namecol                                              ? count
                         : (c == colorcol ? colorvalue_ : symbolvalue_).kind == Tcelltexts::textcell ? 1
                                                                                    : 0;
            }
            if (needtexts > 0 || needcolors > 0)
                sheet.reservecolumn(c, needtexts, pooled, needcolors);
        }
        sheet.reserverows(static_cast<std::size_t>(rows_) + count);
    }

    void apply(Tsheet &sheet) noexcept override {
        if (!changes())
            return;
        const std::size_t at = static_cast<std::size_t>(at_), count = static_cast<std::size_t>(count_);
        sheet.insertrowswithin(at_, count_);
        putwithin(sheet.ownedcolumn(colorcol).texts, at, count, colorvalue_, color_);
        putwithin(sheet.ownedcolumn(symbolcol).texts, at, count, symbolvalue_, symbol_);
        Tcelltexts &names = sheet.ownedcolumn(namecol).texts;
        if (names.size() < at + count)
            names.resizewithin(at + count);
        for (std::size_t k = 0; k < count; ++k)
            names.putrange(at + k, 1, Tcelltexts::textcell, names.pooltext(std::move(names_[k])));
        // The colour cell shows the row's colour, as everywhere else.
        auto paint = [&](int c, TAlphaColor color) {
            std::vector<TAlphaColor> &colors = sheet.ownedcolumn(c).colors;
            if (colors.size() < at + count)
                colors.resize(at + count, 0);
            std::fill_n(colors.begin() + at_, count, color);
        };
        paint(colorcol, rowcolor_);
        paint(symbolcol, attributecolor);
        paint(namecol, attributecolor);
        sheet.announce(Tsheetlistener::cellsChanged | Tsheetlistener::structureChanged);
    }

  private:
    int at_, count_, rows_;
    std::string color_, symbol_;
    TAlphaColor rowcolor_;
    Tcellvalue colorvalue_, symbolvalue_;
    std::vector<std::string> names_;
};

} // namespace

std::unique_ptr<Tinplacechange> insertrowschange(const Tsheet &sheet, int count) {
    return std::make_unique<Tinsertrows>(sheet, count);
}

int insertdatacols(Tsheet &sheet, int count) {
    const int at = std::clamp(sheet.selection().left, firstdatacol, std::max(sheet.colcount(), firstdatacol));
    if (count <= 0 || at > sheet.colcount())
        return at;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    work.insertcols(at, count);
    for (int c = at; c < at + count; ++c) {
        work.setcell(c, typerow, "-");
        work.setcell(c, colnamerow, std::string("c").append(std::to_string(c - 3)));
        work.setcellcolor(c, typerow, attributecolor);
        work.setcellcolor(c, colnamerow, attributecolor);
    }
    draft.commit();
    return at;
}

namespace {

class Tinsertcols final : public Tinplacechange {
  public:
    Tinsertcols(const Tsheet &sheet, int count)
        : at_(std::clamp(sheet.selection().left, firstdatacol, std::max(sheet.colcount(), firstdatacol))),
          count_(count), cols_(sheet.colcount()) {}

    bool changes() const { return count_ > 0 && at_ <= cols_; }
    int colsafter(const Tsheet &sheet) const override { return sheet.colcount() + (changes() ? count_ : 0); }

    void prepare(Tsheet &sheet) override {
        if (!changes())
            return;
        // The new columns are made whole aside, as insertdatacols gives them
        // their type, name and header colours.
        fresh_.clear();
        fresh_.reserve(static_cast<std::size_t>(count_));
        for (int c = at_; c < at_ + count_; ++c) {
            auto col = std::make_shared<Tsheetcolumn>();
            if (sheet.rowcount() > typerow) {
                const int stored = std::min(sheet.rowcount(), colnamerow + 1);
                col->texts.resize(static_cast<std::size_t>(stored));
                col->colors.assign(static_cast<std::size_t>(stored), 0);
                col->texts.set(typerow, std::string("-"));
                col->colors[typerow] = attributecolor;
                if (stored > colnamerow) {
                    col->texts.set(colnamerow, std::string("c").append(std::to_string(c - 3)));
                    col->colors[colnamerow] = attributecolor;
                }
            }
            fresh_.push_back(std::move(col));
        }
        sheet.reservecols(static_cast<std::size_t>(cols_ + count_));
    }

    void apply(Tsheet &sheet) noexcept override {
        if (changes())
            sheet.insertcolswithin(at_, fresh_);
    }

  private:
    int at_, count_, cols_;
    std::vector<std::shared_ptr<Tsheetcolumn>> fresh_;
};

class Tremoverows final : public Tinplacechange {
  public:
    explicit Tremoverows(const Tsheet &sheet) : rows_(sheet.rowcount()) {
        // The runs of picked rows, top first, as removeselected deletes them.
        if (sheet.selmode() != TselMode::disjunctrow)
            return;
        for (int r = firstdatarow; r < sheet.rowcount(); ++r) {
            if (!sheet.rowselected(r))
                continue;
            if (!runs_.empty() && runs_.back().first + runs_.back().second == r)
                ++runs_.back().second;
            else
                runs_.emplace_back(r, 1);
            ++gone_;
        }
    }

    int removed() const { return gone_; }
    int rowsafter(const Tsheet &sheet) const override { return sheet.rowcount() - gone_; }

    void prepare(Tsheet &sheet) override {
        if (gone_ == 0)
            return;
        // Only the columns that store cells from the first picked row down
        // change; each is made the sheet's own, and shrinks where it lies.
        const std::size_t first = static_cast<std::size_t>(runs_.front().first);
        for (int c = 0; c < sheet.colcount(); ++c) {
            const Tsheetcolumn &col = sheet.ownedcolumn(c); // read only here
            if (col.texts.size() > first || col.colors.size() > first)
                sheet.reservecolumn(c, 0, 0, 0);
        }
    }

    void apply(Tsheet &sheet) noexcept override {
        if (gone_ > 0 && sheet.rowcount() == rows_)
            sheet.deleterowswithin(runs_);
    }

  private:
    int rows_;
    int gone_ = 0;
    std::vector<std::pair<int, int>> runs_;
};

} // namespace

std::unique_ptr<Tinplacechange> insertcolschange(const Tsheet &sheet, int count) {
    return std::make_unique<Tinsertcols>(sheet, count);
}

std::unique_ptr<Tinplacechange> removerowschange(const Tsheet &sheet, int &removed) {
    auto change = std::make_unique<Tremoverows>(sheet);
    removed = change->removed();
    return change;
}

int removeselected(Tsheet &sheet) {
    int removed = 0;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    // Runs of picked lines are deleted from the far end so the positions of
    // those still to go do not move.
    if (work.selmode() == TselMode::disjunctrow) {
        int r = work.rowcount() - 1;
        while (r >= firstdatarow) {
            if (!work.rowselected(r)) {
                --r;
                continue;
            }
            const int end = r;
            while (r >= firstdatarow && work.rowselected(r))
                --r;
            work.deleterows(r + 1, end - r);
            removed += end - r;
        }
    } else if (work.selmode() == TselMode::disjunctcolumn) {
        int c = work.colcount() - 1;
        while (c >= firstdatacol) {
            if (!work.colselected(c)) {
                --c;
                continue;
            }
            const int end = c;
            while (c >= firstdatacol && work.colselected(c))
                --c;
            work.deletecols(c + 1, end - c);
            removed += end - c;
        }
    }
    draft.commit();
    return removed;
}

bool transposesheet(Tsheet &sheet, int maxrow, int maxcol) {
    if (maxrow < firstdatarow || maxcol < firstdatacol || maxrow >= sheet.rowcount() || maxcol >= sheet.colcount())
        return false;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    // Cut to its new rows first (a column the sheet shares keeps only those
    // cells in its copy), then widened by the empty columns the rows become.
    work.setrowcount(maxcol + 1);
    work.setcolcount(maxrow + 3);
    const int lastrow = work.rowcount() - 1, lastcol = work.colcount() - 1;
    // Rows colnamerow..maxrow x columns namecol..maxcol, the names coming
    // along: (c, r) goes to (r + 1, c - 1). Each new column is made once,
    // at its size, its cells taken from the sheet's as they are held (a
    // number stays a number, nothing is formatted or parsed): a long sheet
    // turns into as many short columns, and they are the greater part of
    // what it costs.
    for (int c = namecol; c <= maxrow + 1; ++c) {
        const int r = c - 1; // the sheet's row this column holds
        Tsheetcolumn &col = work.reservecolumn(c, static_cast<std::size_t>(lastrow), 0, colnamerow + 1);
        Tcelltexts &texts = col.texts;
        if (texts.size() < static_cast<std::size_t>(lastrow))
            texts.resize(static_cast<std::size_t>(lastrow));
        for (int from = namecol; from <= maxcol; ++from)
            texts.copycell(static_cast<std::size_t>(from - 1), sheet.columncells(from), static_cast<std::size_t>(r));
        texts.trimfoot();
        if (c >= firstdatacol) {
            work.setcell(c, typerow, "-");
            work.setcell(c, lastrow, "");
            work.setcellcolor(c, typerow, attributecolor);
            work.setcellcolor(c, colnamerow, attributecolor);
        }
    }
    for (int c = std::max(maxrow + 2, firstdatacol); c <= lastcol; ++c) {
        work.setcell(c, typerow, "-");
        work.setcell(c, lastrow, "");
        work.setcellcolor(c, typerow, attributecolor);
        work.setcellcolor(c, colnamerow, attributecolor);
    }
    for (int r = firstdatarow; r <= lastrow; ++r) {
        work.setcell(colorcol, r, "Black");
        work.setcell(symbolcol, r, "Dot");
        work.setcell(lastcol, r, "");
        work.setcellcolor(colorcol, r, blackcolor);
        work.setcellcolor(symbolcol, r, attributecolor);
        work.setcellcolor(namecol, r, attributecolor);
    }
    work.setcell(namecol, lastrow, std::to_string(lastrow - 2));
    draft.commit();
    return true;
}

std::string transposedroppednote(const Tsheet &sheet, int maxrow, int maxcol) {
    maxrow = std::min(maxrow, sheet.rowcount() - 1);
    maxcol = std::min(maxcol, sheet.colcount() - 1);
    int types = 0, colours = 0, symbols = 0;
    for (int c = firstdatacol; c <= maxcol; ++c) {
        const std::string t = sheet.cell(c, typerow);
        types += !t.empty() && t != "-";
    }
    for (int r = firstdatarow; r <= maxrow; ++r) {
        const std::string colour = sheet.cell(colorcol, r), symbol = sheet.cell(symbolcol, r);
        colours += !colour.empty() && colour != "Black";
        symbols += !symbol.empty() && symbol != "Dot";
    }
    std::vector<std::string> parts;
    const auto count = [](int n, const char *one, const char *many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    if (types > 0)
        parts.push_back("the types of " + count(types, "column", "columns"));
    if (colours > 0)
        parts.push_back("the colours of " + count(colours, "row", "rows"));
    if (symbols > 0)
        parts.push_back("the symbols of " + count(symbols, "row", "rows"));
    if (parts.empty())
        return {};
    std::string list = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i)
        list += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return "Transposing does not carry over column types, row colours or row symbols: " + list +
           " were dropped (the rows are now Black and Dot, the columns of type \"-\"). Undo brings them back.";
}

bool cellmatches(const std::string &t, const Tfindoptions &opt) {
    const std::string &f = opt.text;
    if (f.empty())
        return false;
    if (t.empty())
        return isemptyword(f);
    if (opt.wholeword)
        return t == f || (!opt.casesensitive && std::equal(t.begin(), t.end(), f.begin(), f.end(), sameignoringcase));
    return findin(t, f, 0, opt.casesensitive) != std::string::npos;
}

std::optional<Tfindresult> findforward(const Tsheet &sheet, const Tsheetarea &area, Tcellpos start,
                                       const Tfindoptions &opt) {
    return search(sheet, area, start, opt, stepforward);
}

std::optional<Tfindresult> findbackward(const Tsheet &sheet, const Tsheetarea &area, Tcellpos start,
                                        const Tfindoptions &opt) {
    return search(sheet, area, start, opt, stepbackward);
}

std::optional<std::string> replacedtext(const std::string &t, const Tfindoptions &opt, const std::string &with) {
    const std::string &f = opt.text;
    if (f.empty())
        return std::nullopt;
    if (t.empty())
        return isemptyword(f) ? std::optional<std::string>(with) : std::nullopt;
    if (opt.wholeword)
        return cellmatches(t, opt) ? std::optional<std::string>(with) : std::nullopt;
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = findin(t, f, from, opt.casesensitive)) != std::string::npos; from = at + f.size()) {
        out.append(t, from, at - from);
        out += with;
    }
    if (from == 0)
        return std::nullopt;
    out.append(t, from, std::string::npos);
    if (out == t)
        return std::nullopt;
    return out;
}

int replaceinselection(Tsheet &sheet, const Tsheetarea &area, const Tfindoptions &opt, const std::string &with) {
    int n = 0;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    forselected(work, area, [&](int c, int r) {
        if (auto text = replacedtext(work.cell(c, r), opt, with)) {
            setrowcolourcell(work, c, r, std::move(*text));
            ++n;
        }
    });
    draft.commit();
    return n;
}
