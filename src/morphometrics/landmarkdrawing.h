// The landmark links of the data set drawn on a 2D configuration, as every
// landmark deformation plot shows them.
#pragma once

#include "graph/graphUnit.h"
#include "numlib/arrays.h"

// The links (sheetservice()->landmarklinks()) on the k landmarks (x[1..k],
// y[1..k]), in layer 1, black: a link of two landmarks one line at the
// context's pen width, of three or more a closed outline through them in
// their order, never filled whatever the preferences say of polygons. Links
// this drawing cannot use (a landmark above k, fewer than two) are skipped.
void addlandmarklinks(grcontext &g, const TarrayE &x, const TarrayE &y, int k);
