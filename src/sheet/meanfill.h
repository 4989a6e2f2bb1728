// What a window says of the missing cells it fills with their column's mean
// before it computes (numlib's fillmissingmeans): how many cells of which
// columns. A mean stands in for a value that was never measured, and the
// user must know it to read the results (the same table with those rows left
// out can give others).
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "sheet/extraction.h"

struct Tmeanfill {
    struct Tcolumn {
        int column = 0; // of the selection, 1-based
        std::string name;
        int cells = 0;
    };
    int total = 0;                // cells filled
    std::vector<Tcolumn> columns; // each column with filled cells, in column order
};

// The missing cells of rows rowfrom..rowto and columns first..last of m that
// a fill with column means over those rows fills: those of columns with at
// least one known value there (a column without any has no mean and keeps
// its missing cells). names[j - 1] is column j's name.
Tmeanfill countmeanfill(const TarrayDD &m, int rowfrom, int rowto, int first, int last, const Tstrings &names);
// The same over every row and column of the extracted selection.
Tmeanfill countmeanfill(const Tmyarray &a);
// Adds the cells of `more` (blocks of rows filled apart) to `into`.
void addmeanfill(Tmeanfill &into, const Tmeanfill &more);

// "1 cell (Brachy 1) filled with the mean of its column", "3 cells (Brachy
// 1, ONOV 2) filled with the mean of its column"; "" when nothing is filled.
// Plain text: a report escapes it.
std::string meanfilltext(const Tmeanfill &f);
// The same text as a paragraph of a report's markup: "<b>Missing values:</b>
// " and the text with "<", ">" and "&" escaped, ".<br><br>"; "" when
// nothing is filled.
std::string meanfillreport(const std::string &text);
