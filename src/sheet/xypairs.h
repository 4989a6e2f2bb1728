// The two columns of a simple curve fit (x first, y second) as complete
// pairs: the rows where both are known, in row order, with the range of x.
#pragma once

#include "numlib/arrays.h"
#include "sheet/extraction.h"

struct Txypairs {
    int N = 0;
    TarrayE x, y; // 1..N
    double minx = 0, maxx = 0;
};

// The checks of a new selection, in this order, each refusal an error
// dialog and false: "Two columns not selected", "Column counts must be
// equal", "At least 3 value pairs must be given" (or the window's own
// least number of pairs), "All x values are identical".
bool xypairs(const Tcolumns &c, Txypairs &out, int minpairs = 3);
