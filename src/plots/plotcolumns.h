// What the plot windows that take separate columns share: the refusal of a
// text column, and a column's points with the row attributes of the sheet
// rows they come from.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "graph/graphseries.h"
#include "sheet/extraction.h"
#include "sheet/sheetservice.h"

// True when every column of the selection holds numbers; otherwise the first
// text column is named in an error message and the result is false.
bool plottablecolumns(const Tcolumns &columns);

// The selection as separate columns, refused with its message when it cannot
// be read, holds a text column or no data column ("No data selected").
bool takeplotcolumns(Tsheetservice &sheet, TcolumnsP &columns);

// As takeplotcolumns, for windows that plot columns in x/y pairs: refused
// also for an odd number of columns ("Even number of columns required") or a
// pair of unequal lengths ("Unequal number of points in x/y columns").
// pairs receives the number of pairs.
bool takecolumnpairs(Tsheetservice &sheet, TcolumnsP &columns, int &pairs);

// The known values of a column in row order, 1-based.
TarrayE knownvalues(const Tcolumn &column);

// Entries 1..n of a column's values; entries beyond its end are missing.
TarrayE columnvalues(const Tcolumn &column, int n);

// The values of `column` on the sheet rows of entries 1..n of `rowsof`, so
// that two columns starting on different rows pair by row; missing where
// `column` has no value on that row.
TarrayE rowvalues(const Tcolumn &column, const Tcolumn &rowsof, int n);

// The row names, symbols, colours and first-group numbers of points 1..n of
// a column. The selection's lists start at its first row, a column at its own
// first non-empty cell, so the lists are shifted to keep each point with the
// attributes of its own sheet row.
struct Tpointrows {
    Tstringlist names, symbols;
    TarrayCol colours;
    TarrayI groups;
};
Tpointrows pointrows(const Tcolumns &columns, const Tcolumn &column, int n);

// The symbols of the column pairs told apart by "Group by columns": pair p
// takes entry (p - 1) mod 16.
extern const std::array<const char *, 16> pairsymbols;

// The points of pair p (1-based) of a plot of column pairs: the rows' own
// attributes, or, with the pairs told apart, the pair's symbol and colour
// for every point. The overlays' groups are then the pair as one group,
// otherwise the first group column (overlaygroups, numgroups).
struct Tpairpoints {
    Tpointrows rows;
    TarrayI overlaygroups;
    int numgroups = 0;
};
Tpairpoints pairpoints(const Tcolumns &columns, const Tcolumn &column, int n, int p, TAlphaColor colour,
                       bool pairsapart);
