#include "sheet/rearrange.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/numformat.h"

namespace {

std::size_t idx(long long i) { return static_cast<std::size_t>(i); }

// A data row added by a command looks like a fresh row of the empty sheet.
void setnewrow(Tsheet &sheet, int r, std::string name) {
    sheet.setcell(colorcol, r, "Black");
    sheet.setcell(symbolcol, r, "Dot");
    sheet.setcell(namecol, r, std::move(name));
    sheet.setcellcolor(colorcol, r, blackcolor);
    sheet.setcellcolor(symbolcol, r, attributecolor);
    sheet.setcellcolor(namecol, r, attributecolor);
}

void setnewcol(Tsheet &sheet, int c, std::optional<std::string> name) {
    sheet.setcell(c, typerow, "-");
    if (name)
        sheet.setcell(c, colnamerow, std::move(*name));
    sheet.setcellcolor(c, typerow, attributecolor);
    sheet.setcellcolor(c, colnamerow, attributecolor);
}

// Lengthens the sheet to hold `datarows` data rows; the new rows are named by
// their sheet row index.
void lengthen(Tsheet &sheet, int datarows) {
    const int old = sheet.rowcount();
    if (old >= datarows + firstdatarow)
        return;
    sheet.setrowcount(datarows + firstdatarow);
    for (int r = std::max(old, firstdatarow); r < sheet.rowcount(); ++r)
        setnewrow(sheet, r, std::to_string(r));
}

// Widens the sheet to hold `datacols` data columns; the new columns are typed
// "-" and, with `named`, named by their sheet column index.
void widen(Tsheet &sheet, int datacols, bool named) {
    const int old = sheet.colcount();
    if (old >= datacols + firstdatacol)
        return;
    sheet.setcolcount(datacols + firstdatacol);
    for (int c = std::max(old, firstdatacol); c < sheet.colcount(); ++c)
        setnewcol(sheet, c, named ? std::optional<std::string>(std::to_string(c)) : std::nullopt);
}

// The texts of data rows 1..rows, data columns 1..cols, column by column.
std::vector<std::string> copydata(const Tsheet &sheet, int rows, int cols) {
    std::vector<std::string> copy(idx(rows) * idx(cols));
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            copy[idx(c) * idx(rows) + idx(r)] = sheet.cell(c + firstdatacol, r + firstdatarow);
    return copy;
}

// Categories numbered 1.. in order of first appearance.
template <class Key> class Tcategories {
  public:
    int number(const Key &k) {
        const auto [it, added] = index_.try_emplace(k, static_cast<int>(keys_.size()) + 1);
        if (added)
            keys_.push_back(k);
        return it->second;
    }
    int count() const { return static_cast<int>(keys_.size()); }
    const Key &key(int n) const { return keys_[idx(n - 1)]; }

  private:
    std::unordered_map<Key, int> index_;
    std::vector<Key> keys_;
};

// Says why a group size beyond the data is refused.
std::string toobigtext(int k, int count, const char *what) {
    return "The group size (" + std::to_string(k) + ") is larger than the number of data " + what + " (" +
           std::to_string(count) + ")";
}

// Says what was dropped after the last whole group; "" when nothing was.
std::string droppedtext(int dropped, int k, const char *what) {
    if (dropped == 0)
        return {};
    return std::to_string(dropped) + " " + what + (dropped == 1 ? "" : "s") + " after the last whole group of " +
           std::to_string(k) + (dropped == 1 ? " was" : " were") + " dropped";
}


// A column's type as the sheet shows it: "-" for an empty type cell.
std::string columntypeof(const Tsheet &sheet, int c) {
    std::string t = c < sheet.colcount() ? sheet.cell(c, typerow) : std::string();
    return t.empty() ? std::string("-") : t;
}

// Whether data column c of `sheet` holds a cell in the data rows.
bool holdsdata(const Tsheet &sheet, int c) {
    return c < sheet.colcount() && sheet.columncells(c).size() > static_cast<std::size_t>(firstdatarow);
}

// Types the data columns of `work` from `first` on: column c gets types[c -
// first] (or "-" beyond them), so that no column keeps a type the values it
// holds now do not have.
void settypes(Tsheet &work, int first, const std::vector<std::string> &types) {
    for (int c = first; c < work.colcount(); ++c) {
        const std::size_t k = idx(c - first);
        work.setcell(c, typerow, k < types.size() ? types[k] : std::string("-"));
        work.setcellcolor(c, typerow, attributecolor);
    }
}

// Says which columns of data lost their type, and why; "" when none did.
std::string typesdroppedtext(const std::vector<std::string> &names, const char *why) {
    if (names.empty())
        return {};
    std::string list;
    const std::size_t shown = std::min<std::size_t>(names.size(), 5);
    for (std::size_t i = 0; i < shown; ++i)
        list += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > shown)
        list += " and " + std::to_string(names.size() - shown) + " more";
    const bool one = names.size() == 1;
    return "The type" + std::string(one ? " of column " : "s of columns ") + list + (one ? " was" : " were") +
           " dropped: " + why + " (of type \"-\"). Undo brings " + (one ? "it" : "them") + " back.";
}

// The data columns of `sheet` that hold data under a type other than "-",
// by name: what a table of counts drops.
std::vector<std::string> typedcolumns(const Tsheet &sheet) {
    std::vector<std::string> names;
    for (int c = firstdatacol; c < sheet.colcount(); ++c)
        if (columntypeof(sheet, c) != "-" && holdsdata(sheet, c))
            names.push_back(sheet.cell(c, colnamerow));
    return names;
}

// Joins two things to tell.
std::string joinnotes(std::string a, const std::string &b) {
    if (a.empty() || b.empty())
        return a.empty() ? b : a;
    return a + ". " + b;
}

} // namespace

int parsegroupsize(const std::string &text) {
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    const auto b = std::find_if_not(text.begin(), text.end(), blank);
    const auto e = std::find_if_not(text.rbegin(), std::make_reverse_iterator(b), blank).base();
    int n = -1;
    if (b >= e || !trystrtoint(std::string_view(&*b, static_cast<std::size_t>(e - b)), n))
        return -1;
    return n;
}

bool withinbuildlimit(long long rows, long long cols) { return sheetcellsfor(rows, cols) <= maxbuildcells; }

std::string toolargetext() { return "The sheet would have more than " + std::to_string(maxbuildcells) + " cells."; }

Trearranged groupcolumnstomultivar(Tsheet &sheet, int maxrow, int maxcol, int k, std::string *note) {
    if (note)
        note->clear();
    if (maxrow < firstdatarow || maxcol < firstdatacol || maxrow >= sheet.rowcount() ||
        maxcol >= sheet.colcount() || k < 1)
        return Trearranged::refused;
    const int rows = maxrow - colnamerow;
    const int cols = maxcol - namecol;
    const int groups = cols / k;
    // No whole group would leave nothing but an emptied data area.
    if (groups == 0) {
        if (note)
            *note = toobigtext(k, cols, "columns");
        return Trearranged::refused;
    }
    const long long width = static_cast<long long>(k) * rows;
    if (!withinbuildlimit(std::max<long long>(sheet.rowcount(), groups + firstdatarow),
                          std::max<long long>(sheet.colcount(), width + firstdatacol)))
        return Trearranged::toolarge;
    const std::vector<std::string> copy = copydata(sheet, rows, cols);
    std::string told = droppedtext(cols - groups * k, k, "column");
    // Result column (r - 1) K + c holds the values of the columns c, K + c,
    // ... of every group: their type when they share one, else "-".
    std::vector<std::string> shared(idx(k));
    for (int c = 1; c <= k; ++c) {
        shared[idx(c - 1)] = columntypeof(sheet, firstdatacol + c - 1);
        for (int g = 2; g <= groups; ++g)
            if (columntypeof(sheet, firstdatacol + (g - 1) * k + c - 1) != shared[idx(c - 1)])
                shared[idx(c - 1)] = "-";
    }
    std::vector<std::string> types(idx(width)), lost;
    for (long long j = 0; j < width; ++j)
        types[idx(j)] = shared[idx(j % k)];
    for (int j = 1; j <= groups * k; ++j) {
        const int c = firstdatacol + j - 1;
        if (columntypeof(sheet, c) != shared[idx((j - 1) % k)] && holdsdata(sheet, c))
            lost.push_back(sheet.cell(c, colnamerow));
    }
    told = joinnotes(std::move(told),
                     typesdroppedtext(lost, "the new columns mix the values of columns of other types"));

    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    widen(work, static_cast<int>(width), true);
    lengthen(work, groups);
    work.clearcells(firstdatacol, firstdatarow);
    settypes(work, firstdatacol, types);
    for (int r = 1; r <= rows; ++r) {
        const std::string rowname = sheet.cell(namecol, firstdatarow + r - 1) + " ";
        for (int c = 1; c <= k; ++c)
            work.setcell(firstdatacol + (r - 1) * k + c - 1, colnamerow, rowname + std::to_string(c));
    }
    for (int g = 1; g <= groups; ++g)
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= k; ++c) {
                const int srccol = (g - 1) * k + c;
                work.setcell(firstdatacol + (r - 1) * k + c - 1, firstdatarow + g - 1,
                              copy[idx(srccol - 1) * idx(rows) + idx(r - 1)]);
            }
    draft.commit();
    if (note)
        note->swap(told);
    return Trearranged::done;
}

Trearranged grouprowstomultivar(Tsheet &sheet, int maxrow, int maxcol, int k, std::string *note) {
    if (note)
        note->clear();
    if (maxrow < firstdatarow || maxcol < firstdatacol || maxrow >= sheet.rowcount() ||
        maxcol >= sheet.colcount() || k < 1)
        return Trearranged::refused;
    const int rows = maxrow - colnamerow;
    const int cols = maxcol - namecol;
    const int groups = rows / k;
    if (groups == 0) {
        if (note)
            *note = toobigtext(k, rows, "rows");
        return Trearranged::refused;
    }
    const long long width = static_cast<long long>(k) * cols;
    if (!withinbuildlimit(sheet.rowcount(), std::max<long long>(sheet.colcount(), width + firstdatacol)))
        return Trearranged::toolarge;
    const std::vector<std::string> copy = copydata(sheet, rows, cols);
    std::string told = droppedtext(rows - groups * k, k, "row");
    // Result column (r - 1) M + c holds column c's values.
    std::vector<std::string> types(idx(width));
    for (long long j = 0; j < width; ++j)
        types[idx(j)] = columntypeof(sheet, firstdatacol + static_cast<int>(j % cols));

    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    widen(work, static_cast<int>(width), true);
    work.clearcells(firstdatacol, firstdatarow);
    settypes(work, firstdatacol, types);
    for (int c = 1; c <= cols; ++c) {
        const std::string colname = sheet.cell(firstdatacol + c - 1, colnamerow) + " ";
        for (int r = 1; r <= k; ++r)
            work.setcell(firstdatacol + (r - 1) * cols + c - 1, colnamerow, colname + std::to_string(r));
    }
    for (int g = 1; g <= groups; ++g)
        for (int r = 1; r <= k; ++r)
            for (int c = 1; c <= cols; ++c) {
                const int srcrow = (g - 1) * k + r;
                work.setcell(firstdatacol + (r - 1) * cols + c - 1, firstdatarow + g - 1,
                              copy[idx(c - 1) * idx(rows) + idx(srcrow - 1)]);
            }
    draft.commit();
    if (note)
        note->swap(told);
    return Trearranged::done;
}

Trearranged observationstocontingency(Tsheet &sheet, const Tmyarray &a, std::string *note) {
    if (note)
        note->clear();
    if (a.numcolumns != 2)
        return Trearranged::refused;
    // Categories are compared as exact values; +0 and -0 are one category.
    Tcategories<double> rowcats, colcats;
    std::vector<std::pair<int, int>> cells;
    cells.reserve(idx(a.numrows));
    for (int i = 1; i <= a.numrows; ++i) {
        const double x = a.arr[i][1], y = a.arr[i][2];
        if (!isknown(x) || !isknown(y))
            continue;
        cells.emplace_back(rowcats.number(x == 0 ? 0.0 : x), colcats.number(y == 0 ? 0.0 : y));
    }
    const int nrow = rowcats.count(), ncol = colcats.count();
    if (!withinbuildlimit(std::max<long long>(sheet.rowcount(), nrow + firstdatarow),
                          std::max<long long>(sheet.colcount(), ncol + firstdatacol)))
        return Trearranged::toolarge;
    std::vector<int> counts(idx(nrow) * idx(ncol));
    for (const auto &[i, k] : cells)
        ++counts[idx(i - 1) * idx(ncol) + idx(k - 1)];
    // Every column now holds counts, whatever its type was.
    std::string told = typesdroppedtext(typedcolumns(sheet), "the table's columns hold counts");

    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    // A table with more rows than the sheet has grows the sheet rather than
    // losing the rows that have no place.
    lengthen(work, nrow);
    widen(work, ncol, false);
    const auto named = [](char prefix, double category) {
        std::string name(1, prefix);
        name += floattostr(category);
        return name;
    };
    for (int i = 1; i <= nrow; ++i)
        work.setcell(namecol, firstdatarow + i - 1, named('r', rowcats.key(i)));
    for (int k = 1; k <= ncol; ++k)
        work.setcell(firstdatacol + k - 1, colnamerow, named('c', colcats.key(k)));
    work.clearcells(firstdatacol, firstdatarow);
    settypes(work, firstdatacol, {});
    for (int i = 1; i <= nrow; ++i)
        for (int k = 1; k <= ncol; ++k)
            work.setcell(firstdatacol + k - 1, firstdatarow + i - 1,
                          std::to_string(counts[idx(i - 1) * idx(ncol) + idx(k - 1)]));
    draft.commit();
    if (note)
        note->swap(told);
    return Trearranged::done;
}

std::vector<std::string> datalostbycontingency(const Tsheet &sheet, const Tmyarray &a) {
    std::vector<std::string> lost;
    const int lastrow = a.firstrow + a.numrows - 1;
    for (int c = firstdatacol; c < sheet.colcount(); ++c) {
        bool selected = false;
        for (int j = 1; j <= a.numcolumns; ++j)
            selected = selected || a.datacolnums[j] == c;
        for (int r = firstdatarow; r < sheet.rowcount(); ++r)
            if ((!selected || r < a.firstrow || r > lastrow) && !sheet.cell(c, r).empty()) {
                lost.push_back(sheet.cell(c, colnamerow));
                break;
            }
    }
    return lost;
}

Trearranged stackgroupedrows(Tsheet &sheet, const Tmyarray &a) {
    const int groups = a.numgroups1, m = a.numcolumns, n = a.numrows;
    const long long width = static_cast<long long>(groups) * m;
    if (!withinbuildlimit(sheet.rowcount(), std::max<long long>(sheet.colcount(), width + firstdatacol)))
        return Trearranged::toolarge;

    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    if (work.colcount() < width + firstdatacol)
        work.setcolcount(static_cast<int>(width) + firstdatacol);
    // Each block's columns hold the values of the selection's data columns,
    // and take their types.
    std::vector<std::string> types(idx(width));
    for (long long j = 0; j < width; ++j)
        types[idx(j)] = columntypeof(sheet, a.datacolnums[static_cast<int>(j % m) + 1]);
    settypes(work, firstdatacol, types);
    for (int c = firstdatacol; c < work.colcount(); ++c)
        work.setcellcolor(c, colnamerow, attributecolor);
    // Each block's columns carry their group, as the group column itself is
    // overwritten by the first block; without a group column the names stay.
    for (int g = 1; g <= groups; ++g) {
        const std::string group = a.numgroups > 0 && idx(g - 1) < a.group1names.size()
                                      ? " " + a.group1names[idx(g - 1)]
                                      : std::string();
        for (int c = 1; c <= m; ++c)
            work.setcell(firstdatacol + (g - 1) * m + c - 1, colnamerow, a.colnames[idx(c - 1)] + group);
    }
    work.clearcells(firstdatacol, firstdatarow);
    std::vector<int> filled(idx(groups) + 1, 0); // rows so far in each group
    for (int i = 1; i <= n; ++i) {
        const int g = a.group1nums[i];
        // A "?" group cell puts the row in no group, so it has no block.
        if (g < 1 || g > groups)
            continue;
        const int p = ++filled[idx(g)];
        for (int c = 1; c <= m; ++c) {
            const double v = a.arr[i][c];
            if (isknown(v))
                work.setcell(firstdatacol + (g - 1) * m + c - 1, firstdatarow + p - 1, floattostr(v));
        }
    }
    draft.commit();
    return Trearranged::done;
}

Trearranged valuepairstomatrix(Tsheet &sheet, int maxrow, std::string *note) {
    if (note)
        note->clear();
    if (maxrow < firstdatarow || maxrow >= sheet.rowcount())
        return Trearranged::refused;
    // A sheet cut to a one-column table earlier has no column 5: its cells
    // read as empty.
    const auto text = [&](int c, int r) -> std::string {
        return c < sheet.colcount() ? sheet.cell(c, r) : std::string();
    };
    Tcategories<std::string> rowcats, colcats;
    std::vector<std::pair<int, int>> cells;
    cells.reserve(idx(maxrow - colnamerow));
    for (int r = firstdatarow; r <= maxrow; ++r) {
        const int k = colcats.number(text(firstdatacol, r));
        const int i = rowcats.number(text(firstdatacol + 1, r));
        cells.emplace_back(i, k);
    }
    const int nrow = rowcats.count(), ncol = colcats.count();
    if (!withinbuildlimit(nrow + firstdatarow, ncol + firstdatacol))
        return Trearranged::toolarge;
    std::vector<int> counts(idx(nrow) * idx(ncol));
    for (const auto &[i, k] : cells)
        ++counts[idx(i - 1) * idx(ncol) + idx(k - 1)];
    std::string told = typesdroppedtext(typedcolumns(sheet), "the table's columns hold counts");

    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    work.setrowcount(nrow + firstdatarow);
    work.setcolcount(ncol + firstdatacol);
    for (int k = 1; k <= ncol; ++k)
        setnewcol(work, firstdatacol + k - 1, colcats.key(k));
    for (int i = 1; i <= nrow; ++i)
        setnewrow(work, firstdatarow + i - 1, rowcats.key(i));
    for (int i = 1; i <= nrow; ++i)
        for (int k = 1; k <= ncol; ++k)
            work.setcell(firstdatacol + k - 1, firstdatarow + i - 1,
                          std::to_string(counts[idx(i - 1) * idx(ncol) + idx(k - 1)]));
    draft.commit();
    if (note)
        note->swap(told);
    return Trearranged::done;
}

std::string twocolumnstext(const Tmyarray &a) {
    std::string text = "Must select two columns (" + std::to_string(a.numcolumns + a.numgroups) + " selected";
    if (a.numgroups > 0)
        text += ", of which " + std::to_string(a.numgroups) + (a.numgroups == 1 ? " is a Group column" : " are Group columns") +
                ": select two columns of category numbers";
    return text + ")";
}
