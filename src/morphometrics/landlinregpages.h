// What the 2D and 3D landmark regression windows draw and tabulate alike
// from a result: the scatter of one coordinate on the independent variable
// with its fitted line, and the table of coefficients, residuals or
// predictions.
#pragma once

#include "graph/graphUnit.h"
#include "morphometrics/landlinreg.h"

class Tresultgrid;
struct Tmyarray;

// Coordinate c (1..m) against the independent variable, axis titles their
// column names, the fitted line in red over the observed range, each row's
// symbol, and the row names in blue (shown with labels). Between the
// caller's start and finish of the drawing.
void landlinregscatter(grcontext &g, const Tlandlinregresult &result, const Tmyarray &data, int c, bool labels);

enum class Tlandlinregtable { coefficients = 0, residuals = 1, predictions = 2 };

// Coefficients: a row per coordinate with slope, its error, intercept, its
// error, r and p; residuals or predictions: a row per specimen, the
// independent variable first ("?" and an empty row where it was missing).
// 5 significant digits.
void landlinregtable(Tresultgrid &t, const Tlandlinregresult &result, const Tmyarray &data, Tlandlinregtable which);
