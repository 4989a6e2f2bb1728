#include "sheet/sheet.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "sheet/shortnumber.h"
#include "numlib/hugepages.h"
#include "numlib/parallel.h"
#include "platform/numformat.h"

namespace {
const Tcelltexts nocells;

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

void trimfoot(Tcelltexts &texts) { texts.trimfoot(); }

// Resizes a vector kept per row, the pages of a long new part mapped at once
// rather than one fault each.
template <class T> void growrows(std::vector<T> &v, std::size_t n, T value) {
    if (n > v.capacity())
        v.reserve(std::max(n, 2 * v.size())); // as resize grows it
    if (n > v.size())
        prefault(v.data() + v.size(), (n - v.size()) * sizeof(T));
    v.resize(n, value);
}

// Removes the elements of `runs` (first, count; ascending and apart) from
// v, those after each run moving up: one pass, no allocation.
template <class V> void removeruns(V &v, const std::vector<std::pair<int, int>> &runs) noexcept {
    if (runs.empty())
        return;
    const std::size_t n = v.size();
    std::size_t w = std::min(idx(runs.front().first), n);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const std::size_t from = std::min(idx(runs[k].first + runs[k].second), n);
        const std::size_t to = k + 1 < runs.size() ? std::min(idx(runs[k + 1].first), n) : n;
        if (from < to) {
            std::move(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to),
                      v.begin() + static_cast<std::ptrdiff_t>(w));
            w += to - from;
        }
    }
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(w), v.end());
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
    // Copied first, then swapped in: a copy that fails leaves this sheet whole.
    Tsheet copy(o);
    swapcontents(copy, everythingchanged);
    return *this;
}

void Tsheet::swap(Tsheet &o) noexcept {
    using std::swap;
    swap(rowcount_, o.rowcount_);
    cols_.swap(o.cols_);
    colwidths_.swap(o.colwidths_);
    rowheights_.swap(o.rowheights_);
    swap(fixedrows_, o.fixedrows_);
    swap(fixedcols_, o.fixedcols_);
    swap(sel_, o.sel_);
    swap(selmode_, o.selmode_);
    colsel_.swap(o.colsel_);
    rowsel_.swap(o.rowsel_);
    swap(focuscol_, o.focuscol_);
    swap(focusrow_, o.focusrow_);
}

void Tsheet::swapcontents(Tsheet &work, unsigned what) noexcept {
    swap(work);
    changed(what);
}

void Tsheetdraft::commit() noexcept {
    const unsigned what = work_.pending_;
    work_.pending_ = 0;
    sheet_.swapcontents(work_, what);
}

void Tsheet::setrowcount(int n) {
    n = std::max(n, 0);
    if (n == rowcount_)
        return;
    for (int c = 0; c < colcount(); ++c) {
        const Tsheetcolumn &cur = *cols_[idx(c)];
        if (cur.texts.size() <= idx(n) && cur.colors.size() <= idx(n))
            continue;
        if (cols_[idx(c)].use_count() > 1) {
            // Shared with a snapshot (or the sheet a draft was taken of):
            // only the cells that stay are copied, not the whole column.
            auto kept = std::make_shared<Tsheetcolumn>();
            kept->texts.assignrange(cur.texts, 0, std::min(cur.texts.size(), idx(n)));
            trimfoot(kept->texts);
            kept->colors.assign(cur.colors.begin(),
                                cur.colors.begin() + static_cast<std::ptrdiff_t>(std::min(cur.colors.size(), idx(n))));
            cols_[idx(c)] = std::move(kept);
            continue;
        }
        Tsheetcolumn &col = writable(c);
        if (col.texts.size() > idx(n)) {
            col.texts.resize(idx(n));
            trimfoot(col.texts);
        }
        if (col.colors.size() > idx(n))
            col.colors.resize(idx(n));
    }
    growrows(rowheights_, idx(n), defaultrowheight);
    growrows(rowsel_, idx(n), char{0});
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

std::string Tsheet::cell(int col, int row) const {
    checkcell(col, row, colcount(), rowcount_);
    if (col < 0 || col >= colcount() || row < 0 || row >= rowcount_)
        return {};
    const auto &texts = cols_[idx(col)]->texts;
    return idx(row) < texts.size() ? texts[idx(row)] : std::string();
}

const Tcelltexts &Tsheet::columncells(int col) const {
    ZORV_INDEX_CHECK(col, colcount());
    return col >= 0 && col < colcount() ? cols_[idx(col)]->texts : nocells;
}

bool Tsheet::cellempty(int col, int row) const {
    checkcell(col, row, colcount(), rowcount_);
    if (col < 0 || col >= colcount() || row < 0 || row >= rowcount_)
        return true;
    const auto &texts = cols_[idx(col)]->texts;
    return idx(row) >= texts.size() || texts.isempty(idx(row));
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
    const std::size_t i = idx(row);
    try {
        // A text equal to the one above is held once (a column of a few names
        // written down cell by cell).
        if (i > 0 && texts.kind(i - 1) == Tcelltexts::textcell && texts.text(i - 1) == text)
            texts.repeat(i, i - 1);
        else
            texts.set(i, std::move(text));
    } catch (...) {
        trimfoot(texts); // the cell is as it was: the foot grown for it goes
        throw;
    }
    if (idx(row) + 1 == texts.size())
        trimfoot(texts);
    cellchanged(col, row);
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
    cellchanged(col, row);
}

void Tsheet::setblock(int col, int row, std::vector<std::vector<std::string>> columns) {
    std::vector<Tcelltexts> cells(columns.size());
    std::size_t most = 0;
    for (const auto &c : columns)
        most = std::max(most, c.size());
    parallelrows(static_cast<int>(columns.size()), columnthreads(static_cast<int>(columns.size()), static_cast<int>(most)),
                 [&](int j1) {
                     std::vector<std::string> &in = columns[idx(j1 - 1)];
                     Tcelltexts &out = cells[idx(j1 - 1)];
                     out.resize(in.size());
                     for (std::size_t i = 0; i < in.size(); ++i)
                         out.set(i, std::move(in[i]));
                     std::vector<std::string>().swap(in);
                 });
    setblock(col, row, std::move(cells));
}

void Tsheet::setblock(int col, int row, std::vector<Tcelltexts> columns) {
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
        Tcelltexts &in = columns[idx(j1 - 1)];
        if (in.empty())
            return;
        auto &p = cols_[idx(col + j1 - 1)];
        const Tcelltexts &old = p->texts;
        const std::size_t end = idx(row) + in.size();
        auto fresh = std::make_shared<Tsheetcolumn>();
        if (row == 0 && old.size() <= end) {
            fresh->texts = std::move(in);
        } else {
            // The column's own cells around the block, the block's in it.
            fresh->texts = p.use_count() == 1 ? std::move(p->texts) : old;
            Tcelltexts &t = fresh->texts;
            if (t.size() < end)
                t.resize(end);
            for (std::size_t i = 0; i < in.size(); ++i) {
                switch (in.kind(i)) {
                case Tcelltexts::emptycell: t.clear(idx(row) + i); break;
                case Tcelltexts::pointnumber: t.setnumber(idx(row) + i, in.number(i), '.'); break;
                case Tcelltexts::commanumber: t.setnumber(idx(row) + i, in.number(i), ','); break;
                case Tcelltexts::textcell: t.settext(idx(row) + i, in.text(i)); break;
                }
            }
        }
        fresh->texts.trimfoot();
        fresh->colors = p.use_count() == 1 ? std::move(p->colors) : p->colors;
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
            col.texts.insertempty(idx(at), idx(count));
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
            col.texts.erase(idx(at), end);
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
    // shares is copied once and then permuted the same way (its colours
    // copied in their new order). The columns go in parallel.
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
                p->texts.permute(idx(from), order, cyclestarts);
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
        col->texts = p->texts;
        if (texts) {
            if (col->texts.size() < idx(from + n))
                col->texts.resize(idx(from + n));
            col->texts.permute(idx(from), order, cyclestarts);
            trimfoot(col->texts);
        }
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
    // Built aside and swapped in, so that a failure leaves the sheet whole.
    // The snapshot's columns stay shared until one of them is written again.
    Tsheet restored(*this);
    restored.rowcount_ = cells.rowcount;
    std::vector<std::shared_ptr<Tsheetcolumn>> cols;
    cols.reserve(cells.columns.size());
    for (const auto &c : cells.columns)
        cols.push_back(std::const_pointer_cast<Tsheetcolumn>(c));
    restored.cols_.swap(cols);
    restored.colwidths_.resize(restored.cols_.size(), defaultcolwidth);
    restored.colsel_.resize(restored.cols_.size(), 0);
    growrows(restored.rowheights_, idx(restored.rowcount_), defaultrowheight);
    growrows(restored.rowsel_, idx(restored.rowcount_), char{0});
    swapcontents(restored, structural ? Tsheetlistener::structureChanged : Tsheetlistener::cellsChanged);
}

void Tsheet::beginupdate() { ++updating_; }

void Tsheet::endupdate() noexcept {
    assert(updating_ > 0);
    if (updating_ > 0 && --updating_ == 0 && pending_ != 0)
        changed(0);
}

Tsheetcolumn &Tsheet::writable(int col) {
    auto &p = cols_[static_cast<std::size_t>(col)];
    // Shared with a snapshot: copy before writing so the snapshot keeps its state.
    if (p.use_count() > 1)
        p = std::make_shared<Tsheetcolumn>(*p);
    return *p;
}

void Tsheet::changed(unsigned what) noexcept {
    if (updating_ > 0) {
        pending_ |= what;
        return;
    }
    // Outside a bracket pending_ holds only what a listener failed to take.
    what |= pending_;
    pending_ = 0;
    if (!listener_ || what == 0)
        return;
    // A view that failed half-way through taking the change (out of memory)
    // may hold anything: it is told that everything changed. Should that
    // fail too, the next announcement carries everything.
    try {
        listener_->sheetchanged(what);
        return;
    } catch (...) {
    }
    try {
        listener_->sheetchanged(everythingchanged);
        return;
    } catch (...) {
    }
    pending_ = everythingchanged;
}

void Tsheet::cellchanged(int col, int row) noexcept {
    if (updating_ > 0 || pending_ != 0 || !listener_) {
        changed(Tsheetlistener::cellsChanged);
        return;
    }
    try {
        listener_->sheetcellchanged(col, row);
    } catch (...) {
        changed(Tsheetlistener::cellsChanged);
    }
}

// ---- number cells ----

namespace {

// Most numbers in a sheet have at most 15 significant digits and lie where
// the layout is fixed. Scaled to an integer of at most 15 digits, trailing
// zeros dropped, such a number gives a decimal m / 10^k; when that reads
// back as v (m and 10^k are exact doubles, and one division rounds
// correctly, as reading the decimal does) it is the shortest form: no two
// decimals of at most 15 significant digits read as the same double. 0 when
// v is not such a number (the general way then decides).
int shortfixedtext(double v, char separator, char *buf) {
    static constexpr double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                      1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    const double a = std::fabs(v);
    if (!(a >= 1e-3 && a < 1e14))
        return 0;
    int intdigits = 0;
    while (intdigits < 14 && a >= tens[intdigits])
        ++intdigits;
    // Fifteen significant digits: below 0.1 and 0.01 they reach one and two
    // places further right.
    int k = 15 - intdigits + (a < 0.1) + (a < 0.01);
    const double scaled = std::nearbyint(a * tens[k]);
    if (scaled >= tens[15])
        return 0;
    auto m = static_cast<uint64_t>(scaled);
    // Its trailing zeros dropped, at most k of them (fewer than 16): eight,
    // four, two and one at a time.
    if (k >= 8 && m % 100000000 == 0) {
        m /= 100000000;
        k -= 8;
    }
    if (k >= 4 && m % 10000 == 0) {
        m /= 10000;
        k -= 4;
    }
    if (k >= 2 && m % 100 == 0) {
        m /= 100;
        k -= 2;
    }
    if (k >= 1 && m % 10 == 0) {
        m /= 10;
        k -= 1;
    }
    if (static_cast<double>(m) / tens[k] != a)
        return 0;
    // m's digits with the separator k from their end (no division by a
    // power of ten known only at run time: that is the slow instruction).
    char digits[20];
    const char *const end = std::to_chars(digits, digits + sizeof digits, m).ptr;
    const int nd = static_cast<int>(end - digits);
    char *o = buf;
    if (v < 0)
        *o++ = '-';
    if (nd > k) {
        o = std::copy(static_cast<const char *>(digits), end - k, o);
        if (k > 0) {
            *o++ = separator;
            o = std::copy(end - k, end, o);
        }
    } else {
        *o++ = '0';
        *o++ = separator;
        o = std::fill_n(o, k - nd, '0');
        o = std::copy(static_cast<const char *>(digits), end, o);
    }
    return static_cast<int>(o - buf);
}

} // namespace

int numbertext(double v, char separator, char *buf) {
    if (const int n = shortfixedtext(v, separator, buf))
        return n;
    // The shortest round-trip digits and their decimal exponent, from the
    // library's shortest scientific form ("-d.ddde+XX").
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    const char *p = sci;
    char *o = buf;
    if (*p == '-')
        *o++ = *p++;
    char digits[24];
    int nd = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[nd++] = *p;
    int e = 0;
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, e);
    if (e >= -4 && e < 15) {
        if (e >= 0) {
            for (int k = 0; k <= e; ++k)
                *o++ = k < nd ? digits[k] : '0';
            if (nd > e + 1) {
                *o++ = separator;
                for (int k = e + 1; k < nd; ++k)
                    *o++ = digits[k];
            }
        } else {
            *o++ = '0';
            *o++ = separator;
            for (int k = 0; k < -e - 1; ++k)
                *o++ = '0';
            for (int k = 0; k < nd; ++k)
                *o++ = digits[k];
        }
    } else {
        *o++ = digits[0];
        if (nd > 1) {
            *o++ = separator;
            for (int k = 1; k < nd; ++k)
                *o++ = digits[k];
        }
        *o++ = 'E';
        o = std::to_chars(o, o + 8, e).ptr;
    }
    return static_cast<int>(o - buf);
}

namespace {

// True when t (separator already ".") is laid out as numbertext lays out a
// number in fixed notation with at most 15 significant digits: "-"
// optional, no leading zero but the one before the point, no point without
// digits after it and no trailing zero after it, decimal exponent from -4 to
// 14. Every such text is the shortest form of the number it reads as: two
// different decimals of at most 15 significant digits read as different
// doubles, so no shorter text reads as the same one.
bool isshortfixed(std::string_view t) {
    std::size_t i = t[0] == '-' ? 1 : 0;
    const std::size_t n = t.size();
    const std::size_t intstart = i;
    while (i < n && t[i] >= '0' && t[i] <= '9')
        ++i;
    const std::size_t intdigits = i - intstart;
    if (intdigits == 0 || (intdigits > 1 && t[intstart] == '0'))
        return false;
    std::size_t significant = t[intstart] == '0' ? 0 : intdigits;
    int exponent = static_cast<int>(intdigits) - 1;
    if (i < n) {
        if (t[i] != '.' || i + 1 == n || t[n - 1] == '0')
            return false;
        const std::size_t fracstart = ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9')
            ++i;
        if (i != n)
            return false;
        if (significant == 0) {
            std::size_t z = fracstart;
            while (z < n && t[z] == '0')
                ++z;
            exponent = -static_cast<int>(z - fracstart) - 1;
            significant = n - z;
        } else {
            significant += n - fracstart;
        }
    }
    return significant <= 15 && exponent >= -4 && exponent < 15;
}

// The common case of isnumbertext without the library's reading: a whole
// text laid out as shortfixedprefix reads it. False for any other text,
// which this leaves undecided (the general test follows).
bool shortfixedvalue(std::string_view t, double &v, char &separator) {
    double x;
    char sep;
    const char *const end = t.data() + t.size();
    if (shortfixedprefix(t.data(), end, x, sep) != end)
        return false;
    v = x;
    separator = sep;
    return true;
}

} // namespace

bool isnumbertext(std::string_view text, double &v, char &separator) {
    // The longest number text: sign, 17 digits, separator, "E-308".
    const std::size_t n = text.size();
    if (n == 0 || n > 24)
        return false;
    const char c0 = text[0];
    if (!((c0 >= '0' && c0 <= '9') || (c0 == '-' && n > 1 && text[1] >= '0' && text[1] <= '9')))
        return false;
    if (shortfixedvalue(text, v, separator))
        return true;
    // A number that reads two ways is held as the text it is, for every
    // reading of it to refuse.
    if (isambiguousnumber(text))
        return false;
    char buf[32];
    char sep = '.';
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == ',') {
            if (decimalseparator() != ',')
                return false;
            sep = ',';
            c = '.';
        } else if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'E')) {
            return false;
        }
        buf[i] = c;
    }
    double x = 0;
    const auto res = std::from_chars(buf, buf + n, x, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != buf + n || !std::isfinite(x))
        return false;
    if (isshortfixed(std::string_view(buf, n))) {
        v = x;
        separator = sep;
        return true;
    }
    char back[40];
    const int m = numbertext(x, sep, back);
    if (static_cast<std::size_t>(m) != n || std::memcmp(back, text.data(), n) != 0)
        return false;
    v = x;
    separator = sep;
    return true;
}

// ---- the cells of a column ----

const std::string &Tcelltexts::onebyte(uint64_t slot) {
    // Every one-byte text once, made at first use. Each fits the string's
    // own room, so making them allocates nothing and cannot fail, even on
    // the first read of such a cell inside a change that must not.
    struct Ttexts {
        std::string byte[256];
        Ttexts() {
            for (int c = 0; c < 256; ++c)
                byte[c].assign(1, static_cast<char>(c));
        }
    };
    static const Ttexts texts;
    return texts.byte[slot & 0xFF];
}

uint64_t Tcelltexts::textslot(std::string &&text) {
    if (text.size() == 1)
        return inslot | static_cast<unsigned char>(text[0]);
    pool_.push_back(std::move(text));
    return pool_.size() - 1;
}

std::string Tcelltexts::operator[](std::size_t i) const {
    std::string text;
    appendto(text, i);
    return text;
}

void Tcelltexts::appendto(std::string &out, std::size_t i) const {
    ZORV_INDEX_CHECK(i, kinds_.size());
    switch (kinds_[i]) {
    case pointnumber:
    case commanumber: {
        char buf[40];
        const int m = numbertext(std::bit_cast<double>(slots_[i]), kinds_[i] == pointnumber ? '.' : ',', buf);
        out.append(buf, static_cast<std::size_t>(m));
        break;
    }
    case textcell:
        out += text(i);
        break;
    default:
        break;
    }
}

double Tcelltexts::number(std::size_t i) const {
    ZORV_INDEX_CHECK(i, kinds_.size());
    return std::bit_cast<double>(slots_[i]);
}

bool Tcelltexts::operator==(const Tcelltexts &o) const {
    if (size() != o.size())
        return false;
    for (std::size_t i = 0; i < size(); ++i) {
        if (kinds_[i] != o.kinds_[i] || kinds_[i] == textcell) {
            if ((*this)[i] != o[i])
                return false;
        } else if (kinds_[i] != emptycell && slots_[i] != o.slots_[i]) {
            return false;
        }
    }
    return true;
}

void Tcelltexts::droptext(std::size_t i) {
    // The text may be another cell's too: it stays until the pool is compacted.
    if (kinds_[i] == textcell && (slots_[i] & inslot) == 0)
        ++dead_;
}

void Tcelltexts::compact() {
    if (kinds_.empty()) {
        pool_.clear();
        dead_ = 0;
        return;
    }
    // Texts of cells overwritten or cut away are let go once they may be the
    // greater part of the pool, and often enough against the column's length
    // that compacting costs a few steps per text let go.
    if (dead_ < 64 || dead_ * 2 < pool_.size() || dead_ * 8 < kinds_.size())
        return;
    // Compacting only saves memory: when its own memory cannot be had, the
    // pool stays as it is, whole. Nothing is moved before both are held.
    constexpr uint64_t none = ~uint64_t{0};
    std::vector<uint64_t> moved;
    std::vector<std::string> live;
    try {
        moved.assign(pool_.size(), none);
        live.reserve(pool_.size());
    } catch (const std::bad_alloc &) {
        return;
    }
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i] == textcell && (slots_[i] & inslot) == 0) {
            uint64_t &m = moved[static_cast<std::size_t>(slots_[i])];
            if (m == none) {
                live.push_back(std::move(pool_[static_cast<std::size_t>(slots_[i])]));
                m = live.size() - 1;
            }
            slots_[i] = m;
        }
    pool_ = std::move(live);
    dead_ = 0;
}

void Tcelltexts::repeat(std::size_t i, std::size_t from) {
    ZORV_INDEX_CHECK(i, kinds_.size());
    ZORV_INDEX_CHECK(from, kinds_.size());
    if (i == from)
        return;
    droptext(i);
    kinds_[i] = kinds_[from];
    slots_[i] = slots_[from];
}

void Tcelltexts::repeat(std::size_t from, std::size_t first, std::size_t count) {
    if (count == 0)
        return;
    ZORV_INDEX_CHECK(from, kinds_.size());
    ZORV_INDEX_CHECK(first + count - 1, kinds_.size());
    const auto begin = kinds_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    const bool inside = from >= first && from - first < count;
    // The texts the cells let go (droptext for each but `from`).
    dead_ += static_cast<std::size_t>(std::count(begin, end, uint8_t{textcell})) -
             (inside && kinds_[from] == textcell ? 1 : 0);
    const uint8_t kind = kinds_[from];
    const uint64_t slot = slots_[from];
    std::fill(begin, end, kind);
    std::fill_n(slots_.begin() + static_cast<std::ptrdiff_t>(first), count, slot);
}

void Tcelltexts::setnumber(std::size_t i, double v, char separator) {
    ZORV_INDEX_CHECK(i, kinds_.size());
    droptext(i);
    kinds_[i] = separator == ',' ? commanumber : pointnumber;
    slots_[i] = std::bit_cast<uint64_t>(v);
}

void Tcelltexts::settext(std::size_t i, std::string text) {
    ZORV_INDEX_CHECK(i, kinds_.size());
    // Into the pool first: when that fails, the cell is as it was.
    const uint64_t slot = textslot(std::move(text));
    droptext(i);
    kinds_[i] = textcell;
    slots_[i] = slot;
}

void Tcelltexts::copycell(std::size_t i, const Tcelltexts &src, std::size_t j) {
    ZORV_INDEX_CHECK(i, kinds_.size());
    if (j >= src.size() || src.kinds_[j] == emptycell) {
        clear(i);
    } else if (src.kinds_[j] == textcell) {
        settext(i, src.text(j));
    } else {
        droptext(i);
        kinds_[i] = src.kinds_[j];
        slots_[i] = src.slots_[j];
    }
}

void Tcelltexts::clear(std::size_t i) {
    ZORV_INDEX_CHECK(i, kinds_.size());
    droptext(i);
    kinds_[i] = emptycell;
    slots_[i] = 0;
}

void Tcelltexts::set(std::size_t i, std::string text) {
    double v;
    char sep;
    if (text.empty())
        clear(i);
    else if (isnumbertext(text, v, sep))
        setnumber(i, v, sep);
    else
        settext(i, std::move(text));
    compact();
}

void Tcelltexts::set(std::size_t i, std::string_view text) { set(i, std::string(text)); }

void Tcelltexts::push_back(std::string text) {
    kinds_.push_back(emptycell);
    slots_.push_back(0);
    set(kinds_.size() - 1, std::move(text));
}

void Tcelltexts::reserve(std::size_t n) {
    kinds_.reserve(n);
    slots_.reserve(n);
}

void Tcelltexts::grow(std::size_t n, bool mapvalues) {
    for (std::size_t i = n; i < kinds_.size(); ++i)
        droptext(i);
    if (n > slots_.capacity()) {
        // Grown by half at least, so that a column written cell by cell down
        // the sheet is not copied for each; a long column's fresh memory is
        // mapped in huge pages: a few faults instead of thousands as it is
        // first written.
        const std::size_t room = std::max(n, slots_.capacity() + slots_.capacity() / 2);
        slots_.reserve(room);
        hugepageadvice(slots_.data(), slots_.capacity() * sizeof(uint64_t));
        kinds_.reserve(room);
        hugepageadvice(kinds_.data(), kinds_.capacity());
    }
    if (n > kinds_.size()) {
        // The new cells' pages mapped at once rather than one fault each;
        // their values' pages only when they are all about to be written
        // (else a column of empty cells would hold memory it never uses).
        prefault(kinds_.data() + kinds_.size(), n - kinds_.size());
        if (mapvalues)
            prefault(slots_.data() + slots_.size(), (n - slots_.size()) * sizeof(uint64_t));
    }
    kinds_.resize(n, emptycell);
    slots_.resize(n);
    compact();
}

void Tcelltexts::insertempty(std::size_t at, std::size_t count) {
    kinds_.insert(kinds_.begin() + static_cast<std::ptrdiff_t>(at), count, emptycell);
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), count, 0);
}

void Tcelltexts::erase(std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i)
        droptext(i);
    kinds_.erase(kinds_.begin() + static_cast<std::ptrdiff_t>(first), kinds_.begin() + static_cast<std::ptrdiff_t>(last));
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(first), slots_.begin() + static_cast<std::ptrdiff_t>(last));
    compact();
}

void Tcelltexts::trimfoot() {
    std::size_t n = kinds_.size();
    while (n > 0 && kinds_[n - 1] == emptycell)
        --n;
    if (n < kinds_.size()) {
        kinds_.resize(n);
        slots_.resize(n);
        // A column emptied from far up lets its memory go too.
        if (kinds_.capacity() > 2 * n + 4096) {
            kinds_.shrink_to_fit();
            slots_.shrink_to_fit();
        }
        compact();
    }
}

void Tcelltexts::permute(std::size_t from, const std::vector<int> &order, const std::vector<int> &cyclestarts) {
    auto inplace = [&](auto &v) {
        for (int s0 : cyclestarts) {
            auto held = v[from + idx(s0)];
            int j = s0;
            for (int src = order[idx(j)] - static_cast<int>(from); src != s0;
                 src = order[idx(j)] - static_cast<int>(from)) {
                v[from + idx(j)] = v[from + idx(src)];
                j = src;
            }
            v[from + idx(j)] = held;
        }
    };
    inplace(kinds_);
    inplace(slots_);
}

// ---- filling columns in parallel ----

Tcolumnfill::Tcolumnfill(std::vector<Tcelltexts *> columns, int parts)
    : columns_(std::move(columns)), parts_(std::max(parts, 1)),
      later_(static_cast<std::size_t>(parts_) * columns_.size()) {}

void Tcolumnfill::put(int part, std::size_t j, std::size_t row, std::string_view text) {
    // A text repeated down a column (a group name, a colour) waits as one run.
    Tcelltexts &cells = *columns_[j];
    if (cells.kind(row) != Tcelltexts::textcell) {
        double v;
        char sep;
        if (text.empty()) {
            cells.putempty(row);
            return;
        }
        if (isnumbertext(text, v, sep)) {
            cells.putnumber(row, v, sep);
            return;
        }
    }
    auto &later = later_[static_cast<std::size_t>(part) * columns_.size() + j];
    if (!later.empty() && later.back().row + later.back().count == row && later.back().text == text)
        ++later.back().count;
    else
        later.push_back({row, 1, std::string(text)});
}

void Tcolumnfill::apply() {
    const int n = static_cast<int>(columns_.size());
    std::size_t waiting = 0;
    for (const auto &l : later_)
        waiting += l.size();
    parallelrows(n, std::min(threadsfor(static_cast<double>(waiting), 2.0e5), std::max(n, 1)), [&](int j1) {
        const auto j = idx(j1 - 1);
        for (int p = 0; p < parts_; ++p) {
            auto &l = later_[idx(p) * columns_.size() + j];
            for (Tlater &t : l) {
                columns_[j]->set(t.row, std::move(t.text));
                for (std::size_t k = 1; k < t.count; ++k)
                    columns_[j]->repeat(t.row + k, t.row);
            }
            std::vector<Tlater>().swap(l);
        }
    });
}

// ---- writing in place without allocating ----

void Tcelltexts::reserveroom(std::size_t cells, std::size_t texts) {
    // The writes made in place let the texts they replace go without
    // freeing them (they allocate nothing); the pool is compacted here,
    // before the next change takes its room, so that repeated changes in
    // place keep it near the live texts. Compacting either finishes or
    // leaves the pool as it was, and the cells read the same either way.
    compact();
    if (cells > cellroom()) {
        // Grown by half at least, as a column grown cell by cell is, so that
        // the next change in place finds room too.
        const std::size_t room = std::max(cells, cellroom() + cellroom() / 2);
        slots_.reserve(room);
        hugepageadvice(slots_.data(), slots_.capacity() * sizeof(uint64_t));
        kinds_.reserve(room);
        hugepageadvice(kinds_.data(), kinds_.capacity());
    }
    // Grown by half at least too: rows inserted again and again each add a
    // few texts, and an exact room would move the whole pool every time.
    if (texts > 0 && pool_.size() + texts > pool_.capacity())
        pool_.reserve(std::max(pool_.size() + texts, pool_.capacity() + pool_.capacity() / 2));
}

void Tcelltexts::resizewithin(std::size_t n) noexcept {
    assert(n <= cellroom());
    for (std::size_t i = n; i < kinds_.size(); ++i)
        droptext(i);
    kinds_.resize(n, emptycell);
    slots_.resize(n);
}

void Tcelltexts::insertemptywithin(std::size_t at, std::size_t count) noexcept {
    assert(kinds_.size() + count <= cellroom());
    kinds_.insert(kinds_.begin() + static_cast<std::ptrdiff_t>(at), count, emptycell);
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), count, 0);
}

uint64_t Tcelltexts::pooltext(std::string &&text) noexcept {
    assert(text.size() == 1 || pool_.size() < pool_.capacity());
    return textslot(std::move(text));
}

void Tcelltexts::putrange(std::size_t first, std::size_t count, Tkind kind, uint64_t slot) noexcept {
    assert(first + count <= kinds_.size());
    const auto begin = kinds_.begin() + static_cast<std::ptrdiff_t>(first);
    dead_ += static_cast<std::size_t>(std::count(begin, begin + static_cast<std::ptrdiff_t>(count), uint8_t{textcell}));
    std::fill_n(begin, count, static_cast<uint8_t>(kind));
    if (kind != emptycell)
        std::fill_n(slots_.begin() + static_cast<std::ptrdiff_t>(first), count, slot);
}

void Tcelltexts::trimfootwithin() noexcept {
    std::size_t n = kinds_.size();
    while (n > 0 && kinds_[n - 1] == emptycell)
        --n;
    kinds_.resize(n);
    slots_.resize(n);
}

void Tcelltexts::eraserunswithin(const std::vector<std::pair<int, int>> &runs) noexcept {
    for (const auto &[first, count] : runs)
        for (std::size_t i = idx(first); i < std::min(idx(first + count), kinds_.size()); ++i)
            droptext(i);
    removeruns(kinds_, runs);
    removeruns(slots_, runs);
    trimfootwithin();
}

void Tcelltexts::permutethrough(std::size_t from, const std::vector<int> &order, uint8_t *kinds,
                                uint64_t *slots) noexcept {
    const std::size_t n = order.size();
    assert(from + n <= kinds_.size());
    for (std::size_t k = 0; k < n; ++k)
        kinds[k] = kinds_[idx(order[k])];
    std::copy_n(kinds, n, kinds_.begin() + static_cast<std::ptrdiff_t>(from));
    for (std::size_t k = 0; k < n; ++k)
        slots[k] = slots_[idx(order[k])];
    std::copy_n(slots, n, slots_.begin() + static_cast<std::ptrdiff_t>(from));
}

void Tcelltexts::assignrange(const Tcelltexts &src, std::size_t first, std::size_t count) {
    Tcelltexts block;
    block.kinds_.assign(count, emptycell);
    block.slots_.assign(count, 0);
    uint64_t lastslot = ~uint64_t{0};
    for (std::size_t k = 0; k < count && first + k < src.size(); ++k) {
        const std::size_t i = first + k;
        block.kinds_[k] = src.kinds_[i];
        if (src.kinds_[i] != textcell || (src.slots_[i] & inslot) != 0) {
            block.slots_[k] = src.slots_[i];
            continue;
        }
        // A text shared down the rows stays shared in the block.
        if (src.slots_[i] != lastslot) {
            block.pool_.push_back(src.text(i));
            lastslot = src.slots_[i];
        }
        block.slots_[k] = block.pool_.size() - 1;
    }
    *this = std::move(block);
}

void Tcelltexts::putcells(std::size_t first, Tcelltexts &block) noexcept {
    assert(first + block.size() <= kinds_.size());
    assert(pool_.size() + block.pool_.size() <= pool_.capacity());
    const uint64_t base = pool_.size();
    for (std::string &t : block.pool_)
        pool_.push_back(std::move(t));
    for (std::size_t k = 0; k < block.size(); ++k) {
        const std::size_t i = first + k;
        droptext(i);
        kinds_[i] = block.kinds_[k];
        const uint64_t slot = block.slots_[k];
        slots_[i] = block.kinds_[k] == textcell && (slot & inslot) == 0 ? base + slot : slot;
    }
}

// ---- changes made in place ----

Tsheetcolumn &Tsheet::reservecolumn(int col, std::size_t cells, std::size_t texts, std::size_t colors) {
    ZORV_INDEX_CHECK(col, colcount());
    auto &p = cols_[idx(col)];
    if (p.use_count() > 1) {
        // Copied with its room, so that the copy is the only one made.
        auto own = std::make_shared<Tsheetcolumn>();
        own->texts.reserveroom(std::max(cells, p->texts.size()), 0);
        own->texts = p->texts;
        own->texts.reserveroom(cells, texts);
        own->colors.reserve(std::max(colors, p->colors.size()));
        own->colors = p->colors;
        p = std::move(own);
        return *p;
    }
    p->texts.reserveroom(cells, texts);
    if (colors > p->colors.capacity())
        p->colors.reserve(std::max(colors, p->colors.capacity() + p->colors.capacity() / 2));
    return *p;
}

void Tsheet::reserverows(std::size_t rows) {
    auto room = [&](auto &v) {
        if (rows > v.capacity())
            v.reserve(std::max(rows, v.capacity() + v.capacity() / 2));
    };
    room(rowheights_);
    room(rowsel_);
}

void Tsheet::insertrowswithin(int at, int count) noexcept {
    if (count <= 0 || at < 0 || at > rowcount_)
        return;
    for (int c = 0; c < colcount(); ++c) {
        Tsheetcolumn &col = *cols_[idx(c)];
        if (col.texts.size() > idx(at))
            col.texts.insertemptywithin(idx(at), idx(count));
        if (col.colors.size() > idx(at))
            col.colors.insert(col.colors.begin() + at, idx(count), 0);
    }
    rowheights_.insert(rowheights_.begin() + at, idx(count), defaultrowheight);
    rowsel_.insert(rowsel_.begin() + at, idx(count), 0);
    rowcount_ += count;
    changed(Tsheetlistener::structureChanged);
}

void Tsheet::deleterowswithin(const std::vector<std::pair<int, int>> &runs) noexcept {
    int gone = 0;
    for (const auto &run : runs)
        gone += run.second;
    if (runs.empty() || gone == 0)
        return;
    for (auto &p : cols_) {
        Tsheetcolumn &col = *p;
        if (col.texts.size() > idx(runs.front().first))
            col.texts.eraserunswithin(runs);
        removeruns(col.colors, runs);
    }
    removeruns(rowheights_, runs);
    removeruns(rowsel_, runs);
    rowcount_ -= gone;
    changed(Tsheetlistener::structureChanged);
}

void Tsheet::reservecols(std::size_t cols) {
    auto room = [&](auto &v) {
        if (cols > v.capacity())
            v.reserve(std::max(cols, v.capacity() + v.capacity() / 2));
    };
    room(cols_);
    room(colwidths_);
    room(colsel_);
}

void Tsheet::insertcolswithin(int at, std::vector<std::shared_ptr<Tsheetcolumn>> &fresh) noexcept {
    if (fresh.empty() || at < 0 || at > colcount())
        return;
    assert(cols_.size() + fresh.size() <= cols_.capacity());
    const auto count = fresh.size();
    cols_.insert(cols_.begin() + at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    colwidths_.insert(colwidths_.begin() + at, count, defaultcolwidth);
    colsel_.insert(colsel_.begin() + at, count, 0);
    changed(Tsheetlistener::structureChanged);
}

void Tsheet::reorderrowsthrough(int from, const std::vector<int> &order, uint8_t *kinds, uint64_t *slots) noexcept {
    const std::size_t n = order.size();
    if (from < 0 || n == 0 || from + static_cast<long long>(n) > rowcount_)
        return;
    const std::size_t end = idx(from) + n;
    for (auto &p : cols_) {
        Tsheetcolumn &col = *p;
        if (col.texts.size() > idx(from)) {
            if (col.texts.size() < end)
                col.texts.resizewithin(end);
            col.texts.permutethrough(idx(from), order, kinds, slots);
            col.texts.trimfootwithin();
        }
        if (col.colors.size() > idx(from)) {
            if (col.colors.size() < end)
                col.colors.resize(end, 0);
            for (std::size_t k = 0; k < n; ++k)
                slots[k] = col.colors[idx(order[k])];
            for (std::size_t k = 0; k < n; ++k)
                col.colors[idx(from) + k] = static_cast<TAlphaColor>(slots[k]);
        }
    }
    for (std::size_t k = 0; k < n; ++k)
        slots[k] = static_cast<uint64_t>(rowheights_[idx(order[k])]);
    for (std::size_t k = 0; k < n; ++k)
        rowheights_[idx(from) + k] = static_cast<int>(slots[k]);
    changed(Tsheetlistener::cellsChanged | Tsheetlistener::geometryChanged);
}

std::string memoryrefusal(std::int64_t bytes) {
    if (bytes <= sheetmemorybudget)
        return {};
    return "This computation needs " + std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB, more than the limit of " +
           std::to_string(sheetmemorybudget >> 20) + " MB";
}
