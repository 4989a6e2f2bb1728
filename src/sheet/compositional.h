// Log-ratio transforms of compositions, row by row, for the Transform menu's
// compositional window (Aitchison, J. (1986), The Statistical Analysis of
// Compositional Data, Chapman & Hall; Egozcue, J. J. et al. (2003),
// Isometric logratio transformations for compositional data analysis,
// Math. Geol. 35, 279-300).
//
// Each selected row is a composition of D parts. Zeros are first replaced
// multiplicatively (Martin-Fernandez, Barcelo-Vidal & Pawlowsky-Glahn 2003):
// a zero becomes delta and the other parts of its row are scaled by
// 1 - k delta / s (k zeros, row sum s), so the row keeps its sum. Then
//  - ALR: ln(y_j / y_D), the last part as reference (it becomes 0);
//  - CLR: ln(y_j / g), g the geometric mean of the row;
//  - ILR: the CLR values times the (D-1) x D basis whose row r has -1 in
//    columns 1..r, r in column r+1 and 0 beyond, divided by sqrt(r^2 + r);
//    the D-th output is MISSING (D parts have D - 1 coordinates), written as
//    an empty cell.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "sheet/cellwrite.h"
#include "sheet/extraction.h"

enum class Tlogratio { alr, clr, ilr };

inline constexpr double defaultzerothreshold = 0.01;

enum class Tcomperror {
    none,
    negative,       // "Negative values not allowed for compositional data"
    missing,        // "Missing values not supported"
    rowsumzero,     // "Row NAME sums to zero"
    thresholdlarge, // "Zero threshold too large (row NAME)"
};

// The message for an error; `rowname` names the row of the row errors.
std::string comperrortext(Tcomperror e, const std::string &rowname = "");

// Checks the values in row order, each row in column order: the first
// negative or missing value gives its error. haszero tells whether a value is
// exactly 0.
Tcomperror checkcomposition(const Tmyarray &arr, bool &haszero);

// The transformed values, one for every cell of arr's data columns, for the
// cell it came from. Zeros are replaced (with threshold delta) only when
// haszero. On a row error nothing is returned and badrow is that row (1-based).
std::vector<Tcellvalue> logratiotransform(const Tmyarray &arr, bool haszero, double delta, Tlogratio transform,
                                          Tcomperror &error, int &badrow);
