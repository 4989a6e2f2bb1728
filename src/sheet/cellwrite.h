// Values that a transform window writes back into the cells they came from.
//
// The transform windows (Box-Cox, size removal, compositional) extract the
// selection when they open and write when the user presses their button,
// possibly after the sheet has been edited, shrunk or replaced meanwhile. The
// write therefore carries where the selection was read, and the sheet's
// owner takes it only while that document and content are still in place;
// it goes cell by cell to the positions recorded at extraction, and only
// when every one of them is still inside the sheet, so a write never lands
// half-way.
#pragma once

#include <string>
#include <vector>

#include "sheet/sheet.h"
#include "sheet/sheetread.h"

struct Tcellvalue {
    int col = 0; // sheet column
    int row = 0; // sheet row
    double value = 0.0;
};

// One write-back of a window: values into the cells they were read from, and
// optionally a new numeric column inserted before the first data column
// (every other data column then moves one place to the right, so the values
// still land under the names they were read from).
struct Tsheetwrite {
    std::vector<Tcellvalue> cells; // positions as extracted, before any insertion
    int digits = 15;               // significant digits written
    int minexpdigits = 1;          // exponent digits at least, when one is shown
    bool frontcolumn = false;
    std::string frontname;          // its name; its type is "-"
    std::vector<Tcellvalue> front;  // its values by row (col is not read)
    // Where the values were read (the extraction's `read`): refused, with
    // the window's `again` said after why, when the sheet changed since.
    Tsheetread read;
    std::string again = "Choose the command again to read the selection as it is now.";
};

// Whether every cell lies inside the sheet's current rows and columns.
bool cellsinside(const Tsheet &sheet, const std::vector<Tcellvalue> &cells);

// Whether every cell of the write, the front column's rows included, lies
// inside the sheet, and every value is finite.
bool writeinside(const Tsheet &sheet, const Tsheetwrite &w);
bool writefinite(const Tsheetwrite &w);

// Inserts the front column when asked and writes every value, as one update
// of the sheet. The caller has checked writeinside.
void writesheet(Tsheet &sheet, const Tsheetwrite &w);

// Writes each value in general format with `digits` significant digits and
// the locale's decimal separator, as one update of the sheet. The caller has
// checked cellsinside.
void writecellvalues(Tsheet &sheet, const std::vector<Tcellvalue> &cells, int digits);
