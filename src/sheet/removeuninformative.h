// Deletes from the whole data sheet the rows and columns that carry no
// information for an analysis: all zero, all missing, a single non-zero value,
// or constant. Plain function on Tsheet; the "Remove uninformative
// rows/columns" window ticks the options and keeps the undo history.
//
// Each data cell is classified:
//   empty                                  ignored
//   "?", "-" (a sequence's gap)            missing
//   a number (blanks around it allowed)    that number
//   C, A, G, T in any case (columns only)  the numbers 1, 2, 3, 4: aligned DNA
//   anything else                          other text
// Over one row or column: filled = every non-empty cell; non-zero = numbers
// other than 0 plus other texts; present = filled and not missing; constant =
// every present value equal to every other, numbers compared as numbers and
// other texts as texts (trimmed, without regard to letter case), so a mix of
// numbers and texts, or two different texts, is not constant. A line without
// any present value counts as constant.
//
// A line is removed when it has at least one filled cell and a ticked test
// holds: all-zero (no non-zero value), all-missing (nothing present),
// singleton (exactly one non-zero value), constant. Columns typed "Group" are
// never removed but take part in the row tests. Columns go first, so the row
// tests see only the columns that remain; the row test reads the letters
// C, A, G, T as texts.
#pragma once

#include "sheet/sheet.h"

struct Tremoveoptions {
    bool allzerorow = false;
    bool allmissrow = false;
    bool singletonrow = false;
    bool constantrow = false;
    bool allzerocolumn = false;
    bool allmisscolumn = false;
    bool singletoncolumn = false;
    bool constantcolumn = false;
};

struct Tremoved {
    int rows = 0;
    int columns = 0;
};

// Removes the lines as above, in one update of the sheet. The work is linear
// in the number of cells, however many lines go.
Tremoved removeuninformative(Tsheet &sheet, const Tremoveoptions &options);
