// The common allometric component of 2D and 3D landmark configurations (the
// core of cac.h) taken from a selection: a size column first, then the
// landmark coordinates, x1 y1 (z1) x2 ...
#pragma once

#include "morphometrics/cac.h"
#include "numlib/runhooks.h"

struct Tmyarray;

// The checks of a landmark selection with the size in column 1 and dim
// (2 or 3) coordinates per landmark after it, in this order:
//   fewer than 2 rows or 2 landmarks: "At least 2 rows and 5 columns
//     required" (2D), "At least 2 rows and 7 columns required" (3D);
//   coordinates not whole landmarks: "Odd number of columns required (size
//     plus x-y landmarks)" (2D), "Incorrect number of columns (require size
//     plus x-y-z landmarks)" (3D);
//   more than 10,000 coordinates: "PCA handles maximum 10,000 columns";
//   a size not above 0, whether logged or not: "Size values (column 1) must
//     be non-zero, positive";
//   a missing cell: "Missing values not allowed (row NAME)".
// False after the message.
bool caclandcheck(const Tmyarray &data, int dim);

// The analysis of a selection that caclandcheck passed: the sizes of column
// 1 (their natural logarithms with logsizes), the coordinates from column 2,
// the groups of the first group column; the registration of dim-dimensional
// landmarks takes 3 (2D) or 5 (3D) components out of the count.
Tcacresult caclandcompute(const Tmyarray &data, bool logsizes, int dim, const Trunhooks &hooks = {});
