// Sums of squares of a two-way table with one value in each cell (rows by
// columns, no replication): the additive model's table of the two-way ANOVA
// without replication, of the cases-by-raters table of the intraclass
// correlations and of the subjects-by-treatments table of the
// repeated-measures ANOVA.
//
// Computed from deviations from the grand mean and the row and column means
// (SS total = sum (x - G)^2, SS rows = C sum (row mean - G)^2, SS columns =
// R sum (column mean - G)^2), which equal the textbook's correction-term
// forms (sum x^2 - G^2/N, ...), and formed on the values less the first, so
// that data far from 0 (near 1e12, say) keep the digits in which they
// differ.
// The error (interaction) sum of squares is what is left: total - rows -
// columns, so an exactly additive table of exactly representable means gives
// exactly 0, and rounding may leave it slightly below 0.
#pragma once

#include "numlib/arrays.h"

struct Ttwowaysums {
    int rows = 0, cols = 0;
    double grandmean = 0;
    double total = 0, betweenrows = 0, betweencols = 0, error = 0;
};

// x[1..R][1..C], no missing values, R and C at least 1.
Ttwowaysums twowaysums(const TarrayDD &x, int R, int C);
