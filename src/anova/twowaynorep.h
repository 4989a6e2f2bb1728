// Two-way ANOVA without replication: a table x[1..R][1..C] of one value per
// combination of a row level and a column level, rows and columns tested
// for equal means with the row-by-column interaction as the error term.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/twowaysums.h"

struct Ttwowaynorep {
    // Empty when computed; otherwise the message that refused the table.
    std::string error;
    Ttwowaysums ss;
    int dfrows = 0, dfcols = 0, dferror = 0, dftotal = 0;
    double MSrows = 0, MScols = 0, MSerror = 0;
    double Frows = 0, Fcols = 0, prows = 1, pcols = 1; // upper tails of F
};

// R, C at least 2, no missing values. Refuses a table whose error sum of
// squares is 0 or below ("Zero error sum-of-squares, can not continue").
Ttwowaynorep twowaynorep(const TarrayDD &x, int R, int C);
