// Values that a transform window writes back into the cells they came from.
//
// The transform windows (Box-Cox, size removal, compositional) extract the
// selection when they open and write when the user presses their button,
// possibly after the sheet has been edited, shrunk or replaced meanwhile. The
// write therefore goes cell by cell to the positions recorded at extraction,
// and only when every one of them is still inside the sheet, so a write never
// lands half-way.
#pragma once

#include <vector>

#include "sheet/sheet.h"

struct Tcellvalue {
    int col = 0; // sheet column
    int row = 0; // sheet row
    double value = 0.0;
};

// Whether every cell lies inside the sheet's current rows and columns.
bool cellsinside(const Tsheet &sheet, const std::vector<Tcellvalue> &cells);

// Writes each value in general format with `digits` significant digits and
// the locale's decimal separator, as one update of the sheet. The caller has
// checked cellsinside.
void writecellvalues(Tsheet &sheet, const std::vector<Tcellvalue> &cells, int digits);
