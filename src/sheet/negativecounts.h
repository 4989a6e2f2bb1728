// The one refusal of a negative cell in a table of counts, shared by every
// analysis that reads its selection as counts (contingency tables, the
// diversity and richness tables, quadrat counts). A negative count would
// otherwise enter totals, proportions and variances as it stands and give
// numbers that look valid.
#pragma once

#include <string>

#include "sheet/extraction.h"

// "Negative values not allowed (row NAME)" for the first negative cell, rows
// top to bottom and columns left to right within a row, from column
// `firstcolumn` on (a table whose first column is no count, such as the
// gradient beside the abundances, starts at 2); empty when there is none.
// Missing cells (MISSING, a positive value) are not negative: each analysis
// treats them its own way.
std::string negativecountrefusal(const Tmyarray &a, int firstcolumn = 1);

// The same for separate columns: the row NAME is the sheet row of the cell,
// whatever row the column starts on.
std::string negativecountrefusal(const Tcolumns &c);

// A window's check of its new selection: the refusal above shown as an error
// dialog (dialogs()), and false; true when no cell is negative.
bool countsnonnegative(const Tmyarray &a, int firstcolumn = 1);
bool countsnonnegative(const Tcolumns &c);
