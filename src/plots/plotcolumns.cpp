/*
 * Checks a selection taken as separate columns and turns its columns into arrays that line up by
 * sheet row. The refusals nest: takecolumnpairs calls takeplotcolumns, which calls
 * plottablecolumns, and the first failure ends the chain. The number arrays leave entry 0 unused,
 * while names and symbols are 0-based lists, so one point has index i in the former and i - 1 in
 * the latter.
 */
#include "plots/plotcolumns.h"

#include "platform/dialogs.h"

bool plottablecolumns(const Tcolumns &columns) {
    for (const TcolumnP &col : columns.columnlist)
        if (col->isstring()) {
            dialogs().error("Column \"" + col->name + "\" holds text and cannot be plotted");
            return false;
        }
    return true;
}

bool takeplotcolumns(Tsheetservice &sheet, TcolumnsP &columns) {
    if (!sheet.getcolumns(columns) || !plottablecolumns(*columns))
        return false;
    if (columns->numcolumns == 0) {
        dialogs().error("No data selected");
        return false;
    }
    return true;
}

bool takecolumnpairs(Tsheetservice &sheet, TcolumnsP &columns, int &pairs) {
    if (!takeplotcolumns(sheet, columns))
        return false;
    if (columns->numcolumns % 2 != 0) {
        dialogs().error("Even number of columns required");
        return false;
    }
    pairs = columns->numcolumns / 2;
    // Pair p sits at list positions 2p - 2 and 2p - 1, so pair 2 is entries 2 and 3. Only the
    // lengths are compared; the two columns may still start on different rows, which rowvalues
    // allows for.
    for (int p = 1; p <= pairs; ++p)
        if (columns->columnlist[static_cast<std::size_t>(2 * p - 2)]->nall !=
            columns->columnlist[static_cast<std::size_t>(2 * p - 1)]->nall) {
            dialogs().error("Unequal number of points in x/y columns");
            return false;
        }
    return true;
}

const std::array<const char *, 16> pairsymbols = {
    "Dot", "Plus", "Square",      "X",           "Triangle",      "O",           "Diamond", "Dash",
    "Bar", "Fill square", "Star", "Oval", "Fill triang", "Inv. triang", "Fill inv. tri", "Fill diamond"};

Tpairpoints pairpoints(const Tcolumns &columns, const Tcolumn &column, int n, int p, TAlphaColor colour,
                       bool pairsapart) {
    Tpairpoints out;
    out.rows = pointrows(columns, column, n);
    out.overlaygroups = out.rows.groups;
    out.numgroups = columns.numgroups1;
    if (pairsapart) {
        out.rows.symbols.assign(static_cast<std::size_t>(n), pairsymbols[static_cast<std::size_t>((p - 1) % 16)]);
        out.rows.colours = TarrayCol(n + 1, colour);
        out.overlaygroups = TarrayI(n + 1, 1);
        out.numgroups = 1;
    }
    return out;
}

TarrayE knownvalues(const Tcolumn &column) {
    int n = 0;
    // Counting first gives the array its exact size; a column without known values yields just the
    // unused entry 0.
    for (int i = 1; i < column.vec.length(); ++i)
        n += isknown(column.vec[i]);
    TarrayE v(n + 1);
    int k = 0;
    for (int i = 1; i < column.vec.length(); ++i)
        if (isknown(column.vec[i]))
            v[++k] = column.vec[i];
    return v;
}

TarrayE columnvalues(const Tcolumn &column, int n) {
    TarrayE v(n + 1, MISSING);
    for (int i = 1; i <= n && i < column.vec.length(); ++i)
        v[i] = column.vec[i];
    return v;
}

TarrayE rowvalues(const Tcolumn &column, const Tcolumn &rowsof, int n) {
    TarrayE v(n + 1, MISSING);
    // With rowsof starting on row 2 and column on row 5 the shift is -3: entries 1 to 3 stay
    // missing and entry 4 reads column entry 1.
    const int shift = rowsof.firstrow - column.firstrow;
    for (int i = 1; i <= n; ++i)
        if (const int at = i + shift; at >= 1 && at < column.vec.length())
            v[i] = column.vec[at];
    return v;
}

Tpointrows pointrows(const Tcolumns &columns, const Tcolumn &column, int n) {
    Tpointrows p;
    p.names.resize(static_cast<std::size_t>(n));
    p.symbols.assign(static_cast<std::size_t>(n), "Dot");
    p.colours.setlength(n + 1);
    p.groups.setlength(n + 1);
    // With a selection from row 1 and column data from row 4 the shift is 3, so point 1 takes list
    // row 4. Points beyond a list's end get an empty name, Dot, black or group 0.
    const int shift = column.firstrow - columns.firstrow;
    for (int i = 1; i <= n; ++i) {
        const int r = shift + i; // 1-based row of the selection's lists
        const auto at = static_cast<std::size_t>(i - 1);
        if (r >= 1 && r <= static_cast<int>(columns.rownames.size()))
            p.names[at] = columns.rownames[static_cast<std::size_t>(r - 1)];
        if (r >= 1 && r <= static_cast<int>(columns.rowsymbols.size()))
            p.symbols[at] = columns.rowsymbols[static_cast<std::size_t>(r - 1)];
        p.colours[i] = r >= 1 && r < columns.rowcolors.length() ? columns.rowcolors[r] : claBlack;
        p.groups[i] = r >= 1 && r < columns.group1nums.length() ? columns.group1nums[r] : 0;
    }
    return p;
}
