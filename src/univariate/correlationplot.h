// The correlation matrix as a picture: an N by N grid of cells, column i from
// the left and row k from the top standing for the pair (i, k), each a circle
// coloured by the statistic through the "Correlation" gradient with a radius
// of 0.45 |r|, or an ellipse whose narrowness shows |r|, with optional marks of
// significance. Both axes run from 0 to N; the cell of (i, k) is the unit
// square [i - 1, i] x [N - k, N - k + 1].
#pragma once

#include "graph/graphUnit.h"
#include "numlib/arrays.h"
#include "sheet/extraction.h"

enum class Tcorrsignificance { none, crossed, blank, boxed };

struct Tcorrplotoptions {
    Tcorrsignificance significance = Tcorrsignificance::none;
    bool diagonal = true;   // the main diagonal, as value 1 with p 0
    bool lower = true;      // the cells below the diagonal (the upper ones are always drawn)
    bool ellipses = false;
    bool bonferroni = false; // p times N(N - 1)/2, at most 1
};

// Sets the context's labels, colour scale (-1..1, scheme 4), filled shapes,
// grid and the 0..N viewport, and adds the objects of every cell, for
// i = 1..N and k = 1..N: a cell whose value is MISSING stays empty. Layers:
// the grey box of "p < 0.05" (1), ellipses (1), circles and the lines of
// |r| > 0.9999 (2), the cross of "p > 0.05" (3); the column names as top
// labels (10). The caller scales and renders.
void correlationplot(grcontext &grc, const TarrayDD &rvals, const TarrayDD &pvals, int N, const Tstrings &names,
                     const Tcorrplotoptions &opt);
