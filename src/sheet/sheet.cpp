#include "sheet/sheet.h"

#include <algorithm>
#include <cassert>

#include "numlib/parallel.h"

namespace {
const std::string emptytext;

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// Lets the empty cells at the foot of a column go.
void trimfoot(std::vector<std::string> &texts) {
    std::size_t n = texts.size();
    while (n > 0 && texts[n - 1].empty())
        --n;
    if (n < texts.size())
        texts.resize(n);
}

// Threads for a loop over the columns of a sheet of `rows` rows, at most one
// per column.
int columnthreads(int columns, int rows) {
    return std::min(threadsfor(static_cast<double>(columns) * rows, 2.0e5), std::max(columns, 1));
}

void checkcell([[maybe_unused]] int col, [[maybe_unused]] int row, [[maybe_unused]] int cols,
               [[maybe_unused]] int rows) {
    ZORV_INDEX_CHECK(col, cols);
    ZORV_INDEX_CHECK(row, rows);
}
} // namespace

Tsheet::Tsheet() = default;

Tsheet::Tsheet(const Tsheet &o)
    : rowcount_(o.rowcount_), cols_(o.cols_), colwidths_(o.colwidths_), rowheights_(o.rowheights_),
      fixedrows_(o.fixedrows_), fixedcols_(o.fixedcols_), sel_(o.sel_), selmode_(o.selmode_), colsel_(o.colsel_),
      rowsel_(o.rowsel_), focuscol_(o.focuscol_), focusrow_(o.focusrow_) {}

Tsheet &Tsheet::operator=(const Tsheet &o) {
    if (this == &o)
        return *this;
    rowcount_ = o.rowcount_;
    cols_ = o.cols_;
    colwidths_ = o.colwidths_;
    rowheights_ = o.rowheights_;
    fixedrows_ = o.fixedrows_;
    fixedcols_ = o.fixedcols_;
    sel_ = o.sel_;
    selmode_ = o.selmode_;
    colsel_ = o.colsel_;
    rowsel_ = o.rowsel_;
    focuscol_ = o.focuscol_;
    focusrow_ = o.focusrow_;
    changed(Tsheetlistener::structureChanged | Tsheetlistener::cellsChanged | Tsheetlistener::geometryChanged |
            Tsheetlistener::selectionChanged);
    return *this;
}

void Tsheet::setrowcount(int n) {
    n = std::max(n, 0);
    if (n == rowcount_)
        return;
    for (int c = 0; c < colcount(); ++c) {
        const Tsheetcolumn &cur = *cols_[idx(c)];
        if (cur.texts.size() <= idx(n) && cur.colors.size() <= idx(n))
            continue;
        Tsheetcolumn &col = writable(c);
        if (col.texts.size() > idx(n)) {
            col.texts.resize(idx(n));
            trimfoot(col.texts);
        }
        if (col.colors.size() > idx(n))
            col.colors.resize(idx(n));
    }
    rowheights_.resize(static_cast<std::size_t>(n), defaultrowheight);
    rowsel_.resize(static_cast<std::size_t>(n), 0);
    rowcount_ = n;
    changed(Tsheetlistener::structureChanged);
}

void Tsheet::setcolcount(int n) {
    n = std::max(n, 0);
    if (n == colcount())
        return;
    const int old = colcount();
    cols_.resize(static_cast<std::size_t>(n));
    for (int c = old; c < n; ++c)
        cols_[idx(c)] = std::make_shared<Tsheetcolumn>();
    colwidths_.resize(static_cast<std::size_t>(n), defaultcolwidth);
    colsel_.resize(static_cast<std::size_t>(n), 0);
    changed(Tsheetlistener::structureChanged);
}

const std::string &Tsheet::cell(int col, int row) const {
    checkcell(col, row, colcount(), rowcount_);
    if (col < 0 || col >= colcount() || row < 0 || row >= rowcount_)
        return emptytext;
    const auto &texts = cols_[idx(col)]->texts;
    return idx(row) < texts.size() ? texts[idx(row)] : emptytext;
}

void Tsheet::setcell(int col, int row, std::string text) {
    checkcell(col, row, colcount(), rowcount_);
    if (col < 0 || col >= colcount() || row < 0 || row >= rowcount_)
        return;
    if (cell(col, row) == text)
        return;
    auto &texts = writable(col).texts;
    if (texts.size() <= idx(row))
        texts.resize(idx(row) + 1); // text is not empty here: it differs from the empty foot
    texts[idx(row)] = std::move(text);
    if (idx(row) + 1 == texts.size())
        trimfoot(texts);
    if (updating_ > 0)
        pending_ |= Tsheetlistener::cellsChanged;
    else if (listener_)
        listener_->sheetcellchanged(col, row);
}

TAlphaColor Tsheet::cellcolor(int col, int row) const {
    checkcell(col, row, colcount(), rowcount_);
    if (col < 0 || col >= colcount() || row < 0 || row >= rowcount_)
        return 0;
    const auto &colors = cols_[static_cast<std::size_t>(col)]->colors;
    return static_cast<std::size_t>(row) < colors.size() ? colors[static_cast<std::size_t>(row)] : 0;
}

void Tsheet::setcellcolor(int col, int row, TAlphaColor c) {
    checkcell(col, row, colcount(), rowcount_);
    if (col < 0 || col >= colcount() || row < 0 || row >= rowcount_ || cellcolor(col, row) == c)
        return;
    auto &colors = writable(col).colors;
    if (colors.size() <= static_cast<std::size_t>(row))
        colors.resize(static_cast<std::size_t>(row) + 1, 0);
    colors[static_cast<std::size_t>(row)] = c;
    if (updating_ > 0)
        pending_ |= Tsheetlistener::cellsChanged;
    else if (listener_)
        listener_->sheetcellchanged(col, row);
}

void Tsheet::setblock(int col, int row, std::vector<std::vector<std::string>> columns) {
    const int width = static_cast<int>(columns.size());
    if (width == 0)
        return;
    for (int j = 0; j < width; ++j) {
        checkcell(col + j, row, colcount(), rowcount_);
        if (!columns[idx(j)].empty())
            checkcell(col + j, row + static_cast<int>(columns[idx(j)].size()) - 1, colcount(), rowcount_);
    }
    if (col < 0 || row < 0 || col + width > colcount())
        return;
    for (const auto &c : columns)
        if (row + static_cast<long long>(c.size()) > rowcount_)
            return;
    std::size_t most = 0;
    for (const auto &c : columns)
        most = std::max(most, c.size());
    parallelrows(width, columnthreads(width, static_cast<int>(most)), [&](int j1) {
        std::vector<std::string> &in = columns[idx(j1 - 1)];
        if (in.empty())
            return;
        auto &p = cols_[idx(col + j1 - 1)];
        const std::vector<std::string> &old = p->texts;
        const bool own = p.use_count() == 1;
        const std::size_t end = idx(row) + in.size();
        std::vector<std::string> texts;
        if (row == 0 && old.size() <= end) {
            texts = std::move(in);
        } else {
            texts.reserve(std::max(old.size(), end));
            for (std::size_t i = 0; i < idx(row); ++i)
                texts.push_back(i < old.size() ? (own ? std::move(p->texts[i]) : old[i]) : std::string());
            for (auto &t : in)
                texts.push_back(std::move(t));
            for (std::size_t i = end; i < old.size(); ++i)
                texts.push_back(own ? std::move(p->texts[i]) : old[i]);
        }
        trimfoot(texts);
        auto fresh = std::make_shared<Tsheetcolumn>();
        fresh->texts = std::move(texts);
        fresh->colors = own ? std::move(p->colors) : p->colors;
        p = std::move(fresh);
    });
    changed(Tsheetlistener::cellsChanged);
}

void Tsheet::setcolumncolors(int col, int row, const std::vector<TAlphaColor> &colors) {
    if (colors.empty())
        return;
    checkcell(col, row, colcount(), rowcount_);
    checkcell(col, row + static_cast<int>(colors.size()) - 1, colcount(), rowcount_);
    if (col < 0 || col >= colcount() || row < 0 || row + static_cast<long long>(colors.size()) > rowcount_)
        return;
    auto &v = writable(col).colors;
    if (v.size() < idx(row) + colors.size())
        v.resize(idx(row) + colors.size(), 0);
    std::copy(colors.begin(), colors.end(), v.begin() + row);
    changed(Tsheetlistener::cellsChanged);
}

void Tsheet::clearcells(int col0, int row0) {
    for (int c = std::max(col0, 0); c < colcount(); ++c) {
        const std::size_t keep = idx(std::max(row0, 0));
        const Tsheetcolumn &cur = *cols_[idx(c)];
        // The last stored text is never empty, so a column stored below row0
        // has something to clear there.
        if (cur.colors.size() <= keep && cur.texts.size() <= keep)
            continue;
        Tsheetcolumn &col = writable(c);
        if (col.texts.size() > keep) {
            col.texts.resize(keep);
            trimfoot(col.texts);
        }
        if (col.colors.size() > keep)
            col.colors.resize(keep);
    }
    changed(Tsheetlistener::cellsChanged);
}

void Tsheet::insertrows(int at, int count) {
    if (count <= 0 || at < 0 || at > rowcount_)
        return;
    for (int c = 0; c < colcount(); ++c) {
        const Tsheetcolumn &cur = *cols_[idx(c)];
        if (cur.texts.size() <= idx(at) && cur.colors.size() <= idx(at))
            continue; // nothing stored below the insertion
        Tsheetcolumn &col = writable(c);
        if (col.texts.size() > idx(at))
            col.texts.insert(col.texts.begin() + at, idx(count), std::string());
        if (col.colors.size() > idx(at))
            col.colors.insert(col.colors.begin() + at, idx(count), 0);
    }
    rowheights_.insert(rowheights_.begin() + at, static_cast<std::size_t>(count), defaultrowheight);
    rowsel_.insert(rowsel_.begin() + at, static_cast<std::size_t>(count), 0);
    rowcount_ += count;
    changed(Tsheetlistener::structureChanged);
}

void Tsheet::deleterows(int at, int count) {
    if (at < 0 || at >= rowcount_)
        return;
    count = std::min(count, rowcount_ - at);
    if (count <= 0)
        return;
    for (int c = 0; c < colcount(); ++c) {
        const Tsheetcolumn &cur = *cols_[idx(c)];
        if (cur.texts.size() <= idx(at) && cur.colors.size() <= idx(at))
            continue;
        Tsheetcolumn &col = writable(c);
        if (col.texts.size() > idx(at)) {
            const auto end = std::min(col.texts.size(), idx(at + count));
            col.texts.erase(col.texts.begin() + at, col.texts.begin() + static_cast<std::ptrdiff_t>(end));
            trimfoot(col.texts);
        }
        if (col.colors.size() > static_cast<std::size_t>(at)) {
            const auto end = std::min(col.colors.size(), static_cast<std::size_t>(at + count));
            col.colors.erase(col.colors.begin() + at, col.colors.begin() + static_cast<std::ptrdiff_t>(end));
        }
    }
    rowheights_.erase(rowheights_.begin() + at, rowheights_.begin() + at + count);
    rowsel_.erase(rowsel_.begin() + at, rowsel_.begin() + at + count);
    rowcount_ -= count;
    changed(Tsheetlistener::structureChanged);
}

void Tsheet::insertcols(int at, int count) {
    if (count <= 0 || at < 0 || at > colcount())
        return;
    std::vector<std::shared_ptr<Tsheetcolumn>> fresh;
    for (int i = 0; i < count; ++i)
        fresh.push_back(std::make_shared<Tsheetcolumn>());
    cols_.insert(cols_.begin() + at, fresh.begin(), fresh.end());
    colwidths_.insert(colwidths_.begin() + at, static_cast<std::size_t>(count), defaultcolwidth);
    colsel_.insert(colsel_.begin() + at, static_cast<std::size_t>(count), 0);
    changed(Tsheetlistener::structureChanged);
}

void Tsheet::deletecols(int at, int count) {
    if (at < 0 || at >= colcount())
        return;
    count = std::min(count, colcount() - at);
    if (count <= 0)
        return;
    cols_.erase(cols_.begin() + at, cols_.begin() + at + count);
    colwidths_.erase(colwidths_.begin() + at, colwidths_.begin() + at + count);
    colsel_.erase(colsel_.begin() + at, colsel_.begin() + at + count);
    changed(Tsheetlistener::structureChanged);
}

void Tsheet::reorderrows(int from, const std::vector<int> &order) {
    const int n = static_cast<int>(order.size());
    if (from < 0 || from + n > rowcount_ || n == 0)
        return;
    for (int k = 0; k < n; ++k)
        ZORV_INDEX_CHECK(order[idx(k)] - from, n);
    // A column of the sheet's own is permuted in place along the cycles of
    // the order, found once for all columns: no cell is copied and no fresh
    // memory is touched (on a long sheet the first touch of a new column's
    // pages costs more than moving its cells). A column an undo snapshot
    // shares is copied once, in its new order. The columns go in parallel.
    std::vector<int> cyclestarts;
    {
        std::vector<char> seen(idx(n), 0);
        for (int k = 0; k < n; ++k) {
            if (seen[idx(k)])
                continue;
            if (order[idx(k)] - from != k)
                cyclestarts.push_back(k);
            for (int j = k; !seen[idx(j)]; j = order[idx(j)] - from)
                seen[idx(j)] = 1;
        }
    }
    auto inplace = [&](auto &v) {
        for (int s0 : cyclestarts) {
            auto held = std::move(v[idx(from + s0)]);
            int j = s0;
            for (int src = order[idx(j)] - from; src != s0; src = order[idx(j)] - from) {
                v[idx(from + j)] = std::move(v[idx(from + src)]);
                j = src;
            }
            v[idx(from + j)] = std::move(held);
        }
    };
    auto copied = [&](const auto &old, auto fillvalue) {
        std::decay_t<decltype(old)> v;
        v.reserve(std::max(old.size(), idx(from + n)));
        auto take = [&](std::size_t i) { v.push_back(i < old.size() ? old[i] : fillvalue); };
        for (std::size_t i = 0; i < idx(from); ++i)
            take(i);
        for (int k = 0; k < n; ++k)
            take(idx(order[idx(k)]));
        for (std::size_t i = idx(from + n); i < old.size(); ++i)
            take(i);
        return v;
    };
    const int columns = colcount();
    parallelrows(columns, columnthreads(columns, n), [&](int c1) {
        auto &p = cols_[idx(c1 - 1)];
        const bool texts = p->texts.size() > idx(from), colors = p->colors.size() > idx(from);
        if (!texts && !colors)
            return; // nothing stored in the rows that move
        if (p.use_count() == 1) {
            if (texts) {
                if (p->texts.size() < idx(from + n))
                    p->texts.resize(idx(from + n));
                inplace(p->texts);
                trimfoot(p->texts);
            }
            if (colors) {
                if (p->colors.size() < idx(from + n))
                    p->colors.resize(idx(from + n), 0);
                inplace(p->colors);
            }
            return;
        }
        auto col = std::make_shared<Tsheetcolumn>();
        col->texts = texts ? copied(p->texts, std::string()) : p->texts;
        trimfoot(col->texts);
        col->colors = colors ? copied(p->colors, TAlphaColor{0}) : p->colors;
        p = std::move(col);
    });
    std::vector<int> heights(idx(n));
    for (int k = 0; k < n; ++k)
        heights[idx(k)] = rowheights_[idx(order[idx(k)])];
    std::copy(heights.begin(), heights.end(), rowheights_.begin() + from);
    changed(Tsheetlistener::cellsChanged | Tsheetlistener::geometryChanged);
}

void Tsheet::moverow(int from, int to) {
    if (from < 0 || from >= rowcount_ || to < 0 || to >= rowcount_ || from == to)
        return;
    const int lo = std::min(from, to), hi = std::max(from, to);
    std::vector<int> order;
    for (int r = lo; r <= hi; ++r)
        order.push_back(r);
    if (from < to)
        std::rotate(order.begin(), order.begin() + 1, order.end());
    else
        std::rotate(order.rbegin(), order.rbegin() + 1, order.rend());
    reorderrows(lo, order);
}

void Tsheet::movecol(int from, int to) {
    if (from < 0 || from >= colcount() || to < 0 || to >= colcount() || from == to)
        return;
    auto moveone = [&](auto &v) {
        auto item = std::move(v[static_cast<std::size_t>(from)]);
        v.erase(v.begin() + from);
        v.insert(v.begin() + to, std::move(item));
    };
    moveone(cols_);
    moveone(colwidths_);
    moveone(colsel_);
    changed(Tsheetlistener::structureChanged);
}

int Tsheet::colwidth(int col) const {
    ZORV_INDEX_CHECK(col, colwidths_.size());
    return col >= 0 && col < colcount() ? colwidths_[static_cast<std::size_t>(col)] : defaultcolwidth;
}

void Tsheet::setcolwidth(int col, int w) {
    ZORV_INDEX_CHECK(col, colwidths_.size());
    if (col < 0 || col >= colcount() || colwidths_[static_cast<std::size_t>(col)] == w)
        return;
    colwidths_[static_cast<std::size_t>(col)] = w;
    changed(Tsheetlistener::geometryChanged);
}

int Tsheet::rowheight(int row) const {
    ZORV_INDEX_CHECK(row, rowheights_.size());
    return row >= 0 && row < rowcount_ ? rowheights_[static_cast<std::size_t>(row)] : defaultrowheight;
}

void Tsheet::setrowheight(int row, int h) {
    ZORV_INDEX_CHECK(row, rowheights_.size());
    if (row < 0 || row >= rowcount_ || rowheights_[static_cast<std::size_t>(row)] == h)
        return;
    rowheights_[static_cast<std::size_t>(row)] = h;
    changed(Tsheetlistener::geometryChanged);
}

void Tsheet::setfixedrows(int n) {
    if (n == fixedrows_)
        return;
    fixedrows_ = n;
    changed(Tsheetlistener::geometryChanged);
}

void Tsheet::setfixedcols(int n) {
    if (n == fixedcols_)
        return;
    fixedcols_ = n;
    changed(Tsheetlistener::geometryChanged);
}

bool Tsheet::colselected(int col) const {
    return col >= 0 && col < colcount() && colsel_[static_cast<std::size_t>(col)] != 0;
}

bool Tsheet::rowselected(int row) const {
    return row >= 0 && row < rowcount_ && rowsel_[static_cast<std::size_t>(row)] != 0;
}

void Tsheet::selectcells(const TgridRect &r) {
    selmode_ = TselMode::cellrange;
    sel_ = r;
    std::fill(colsel_.begin(), colsel_.end(), 0);
    std::fill(rowsel_.begin(), rowsel_.end(), 0);
    changed(Tsheetlistener::selectionChanged);
}

void Tsheet::selectcolumns(const std::vector<int> &cols) {
    selmode_ = TselMode::disjunctcolumn;
    std::fill(colsel_.begin(), colsel_.end(), 0);
    std::fill(rowsel_.begin(), rowsel_.end(), 0);
    int lo = colcount(), hi = -1;
    for (int c : cols) {
        if (c < 0 || c >= colcount())
            continue;
        colsel_[static_cast<std::size_t>(c)] = 1;
        lo = std::min(lo, c);
        hi = std::max(hi, c);
    }
    // A header click selects whole columns: the rectangle spans the data rows.
    sel_ = hi < 0 ? TgridRect{0, 0, -1, -1} : TgridRect{lo, fixedrows_, hi, rowcount_ - 1};
    changed(Tsheetlistener::selectionChanged);
}

void Tsheet::selectrows(const std::vector<int> &rows) {
    selmode_ = TselMode::disjunctrow;
    std::fill(colsel_.begin(), colsel_.end(), 0);
    std::fill(rowsel_.begin(), rowsel_.end(), 0);
    int lo = rowcount_, hi = -1;
    for (int r : rows) {
        if (r < 0 || r >= rowcount_)
            continue;
        rowsel_[static_cast<std::size_t>(r)] = 1;
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    sel_ = hi < 0 ? TgridRect{0, 0, -1, -1} : TgridRect{fixedcols_, lo, colcount() - 1, hi};
    changed(Tsheetlistener::selectionChanged);
}

void Tsheet::setfocus(int col, int row) {
    focuscol_ = col;
    focusrow_ = row;
    changed(Tsheetlistener::selectionChanged);
}

Tsheet::Cells Tsheet::snapshot() const {
    Cells s;
    s.rowcount = rowcount_;
    s.columns.assign(cols_.begin(), cols_.end());
    return s;
}

void Tsheet::restore(const Cells &cells) {
    const bool structural = cells.rowcount != rowcount_ || cells.columns.size() != cols_.size();
    rowcount_ = cells.rowcount;
    cols_.clear();
    // The snapshot's columns stay shared until one of them is written again.
    for (const auto &c : cells.columns)
        cols_.push_back(std::const_pointer_cast<Tsheetcolumn>(c));
    colwidths_.resize(cols_.size(), defaultcolwidth);
    colsel_.resize(cols_.size(), 0);
    rowheights_.resize(static_cast<std::size_t>(rowcount_), defaultrowheight);
    rowsel_.resize(static_cast<std::size_t>(rowcount_), 0);
    changed(structural ? Tsheetlistener::structureChanged : Tsheetlistener::cellsChanged);
}

void Tsheet::beginupdate() { ++updating_; }

void Tsheet::endupdate() {
    assert(updating_ > 0);
    if (updating_ > 0 && --updating_ == 0 && pending_ != 0) {
        const unsigned what = pending_;
        pending_ = 0;
        if (listener_)
            listener_->sheetchanged(what);
    }
}

Tsheetcolumn &Tsheet::writable(int col) {
    auto &p = cols_[static_cast<std::size_t>(col)];
    // Shared with a snapshot: copy before writing so the snapshot keeps its state.
    if (p.use_count() > 1)
        p = std::make_shared<Tsheetcolumn>(*p);
    return *p;
}

void Tsheet::changed(unsigned what) {
    if (updating_ > 0)
        pending_ |= what;
    else if (listener_)
        listener_->sheetchanged(what);
}
