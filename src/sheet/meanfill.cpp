/*
 * Tallies, column by column, the missing cells a mean fill replaces, merges the tallies of
 * separately filled blocks, and words the result first as plain text, then as report markup.
 */
#include "sheet/meanfill.h"

#include <algorithm>

Tmeanfill countmeanfill(const TarrayDD &m, int rowfrom, int rowto, int first, int last, const Tstrings &names) {
    Tmeanfill f;
    const int rows = rowto - rowfrom + 1;
    for (int j = first; j <= last; ++j) {
        int missing = 0;
        for (int i = rowfrom; i <= rowto; ++i)
            missing += !isknown(m[i][j]);
        // A column with all its cells missing has no mean to fill with, so it stays out of both
        // the list and the total, which thus remains the sum of the listed cells.
        if (missing == 0 || missing == rows)
            continue;
        f.total += missing;
        f.columns.push_back({j, nameat(names, j), missing});
    }
    return f;
}

Tmeanfill countmeanfill(const Tmyarray &a) {
    return countmeanfill(a.arr, 1, a.numrows, 1, a.numcolumns, a.colnames);
}

void addmeanfill(Tmeanfill &into, const Tmeanfill &more) {
    into.total += more.total;
    for (const Tmeanfill::Tcolumn &c : more.columns) {
        // Stops at the first column not below c.column, which keeps the list ascending without
        // duplicates: 3 added to 2 and 5 goes before 5, while another 5 only raises its count.
        auto at = std::find_if(into.columns.begin(), into.columns.end(),
                               [&](const Tmeanfill::Tcolumn &d) { return d.column >= c.column; });
        if (at != into.columns.end() && at->column == c.column)
            at->cells += c.cells;
        else
            into.columns.insert(at, c);
    }
}

std::string meanfilltext(const Tmeanfill &f) {
    if (f.total == 0)
        return "";
    std::string columns;
    for (const Tmeanfill::Tcolumn &c : f.columns)
        columns += (columns.empty() ? "" : ", ") + c.name + " " + std::to_string(c.cells);
    return std::to_string(f.total) + (f.total == 1 ? " cell" : " cells") + " (" + columns +
           ") filled with the mean of its column";
}

std::string meanfillreport(const std::string &text) {
    if (text.empty())
        return "";
    std::string escaped;
    // A single pass over the source text, so the ampersand of an entity just written is not
    // escaped again.
    for (char c : text)
        escaped += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : c == '&' ? std::string("&amp;")
                                                                                              : std::string(1, c);
    return "<b>Missing values:</b> " + escaped + ".<br><br>";
}
