#include "sheet/sheetedit.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "sheet/extraction.h"
#include "platform/colornames.h"
#include "platform/numformat.h"

int comparecells(const std::string &a, const std::string &b) {
    std::string na = a, nb = b;
    changecommas(na);
    changecommas(nb);
    double x, y;
    if (trystrtofloat(na, x) && trystrtofloat(nb, y))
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

} // namespace

void sortrows(Tsheet &sheet, int keycol, bool ascending) {
    const int first = firstdatarow, n = sheet.rowcount() - firstdatarow;
    if (n <= 1 || keycol < 0 || keycol >= sheet.colcount())
        return;
    // Each key is normalised and parsed once, not once per comparison.
    struct Key {
        const std::string *text;
        bool isnumber;
        double value;
    };
    std::vector<Key> keys(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        Key &key = keys[static_cast<std::size_t>(k)];
        key.text = &sheet.cell(keycol, first + k);
        std::string norm = *key.text;
        changecommas(norm);
        key.isnumber = trystrtofloat(norm, key.value);
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    mergesort(order, [&](int p, int q) {
        const Key &a = keys[static_cast<std::size_t>(p)], &b = keys[static_cast<std::size_t>(q)];
        if (a.text->empty() || b.text->empty())
            return !a.text->empty() && b.text->empty(); // empty cells last in both directions
        int c;
        if (a.isnumber && b.isnumber)
            c = a.value < b.value ? -1 : a.value == b.value ? 0 : 1;
        else
            c = a.text->compare(*b.text);
        return ascending ? c < 0 : c > 0;
    });
    for (int &o : order)
        o += first;
    sheet.beginupdate();
    sheet.reorderrows(first, order);
    sheet.endupdate();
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
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        for (std::size_t j = 0; j < cols.size(); ++j) {
            if (j > 0)
                out += '\t';
            out += sheet.cell(cols[j], rows[i]);
        }
    }
    return out;
}

void clearselection(Tsheet &sheet) {
    std::vector<int> rows, cols;
    selectedlines(sheet, rows, cols);
    sheet.beginupdate();
    for (int c : cols)
        for (int r : rows)
            sheet.setcell(c, r, std::string());
    sheet.endupdate();
}

namespace {

// A pasted row's attribute cells that are empty get the defaults; the colour
// cell's colour always follows its text.
void defaultrowattributes(Tsheet &sheet, int r) {
    if (sheet.cell(colorcol, r).empty())
        sheet.setcell(colorcol, r, "Black");
    if (sheet.cell(symbolcol, r).empty())
        sheet.setcell(symbolcol, r, "Dot");
    if (sheet.cell(namecol, r).empty())
        sheet.setcell(namecol, r, std::to_string(r - 2));
    sheet.setcellcolor(symbolcol, r, attributecolor);
    sheet.setcellcolor(namecol, r, attributecolor);
    TAlphaColor c;
    if (!stringtoalphacolor(sheet.cell(colorcol, r), c)) {
        sheet.setcell(colorcol, r, "Black");
        c = blackcolor;
    }
    sheet.setcellcolor(colorcol, r, c);
}

void defaultcolumnattributes(Tsheet &sheet, int c) {
    if (sheet.cell(c, typerow).empty())
        sheet.setcell(c, typerow, "-");
    if (sheet.cell(c, colnamerow).empty())
        sheet.setcell(c, colnamerow, std::to_string(c));
    sheet.setcellcolor(c, typerow, attributecolor);
    sheet.setcellcolor(c, colnamerow, attributecolor);
}

std::vector<std::vector<std::string>> splittable(const std::string &text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\t') {
            row.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            any = false;
        } else {
            field += ch;
            any = true;
        }
    }
    if (any) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

int pastetext(Tsheet &sheet, int col, int row, const std::string &text) {
    auto table = splittable(text);
    if (table.empty() || col < 0 || row < 0)
        return 0;
    std::size_t width = 0;
    for (const auto &r : table)
        width = std::max(width, r.size());
    sheet.beginupdate();
    sheet.setrowcount(std::max(sheet.rowcount(), row + static_cast<int>(table.size())));
    sheet.setcolcount(std::max(sheet.colcount(), col + static_cast<int>(width)));
    int written = 0;
    std::size_t usedwidth = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int r = row + static_cast<int>(i);
        for (std::size_t j = 0; j < table[i].size(); ++j)
            sheet.setcell(col + static_cast<int>(j), r, std::move(table[i][j]));
        written += static_cast<int>(table[i].size());
        usedwidth = std::max(usedwidth, table[i].size());
        // Every row and column that received a cell gets its defaults; once
        // per line is enough, as the defaults only fill what is empty.
        if (r >= firstdatarow && !table[i].empty())
            defaultrowattributes(sheet, r);
    }
    for (std::size_t j = 0; j < usedwidth; ++j)
        if (col + static_cast<int>(j) >= firstdatacol)
            defaultcolumnattributes(sheet, col + static_cast<int>(j));
    sheet.endupdate();
    return written;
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
