// The length of the explanatory arrows of a triplot.
//
// Correlations and biplot scores run from -1 to 1 while species and site
// scores may spread over several units, so arrows drawn at their own length
// knot together at the origin among the names. The usual triplot (vegan's
// ordiArrowMul) multiplies them all by one factor, so that they fill a
// given share of the extent of the scores: for each of the four sides of
// the origin the ratio of the scores' reach on that side to the arrows'
// reach on it, the smallest of the ratios that are positive and finite,
// times the share (0.75 there and here).
#pragma once

#include "numlib/arrays.h"

inline constexpr double arrowfill = 0.75;
// The species of a redundancy analysis, loadings of unit length, are
// stretched by the same rule to reach as far as the sites.
inline constexpr double speciesfill = 1.0;

// The factor for arrows with tips (ax[j], ay[j]), j = 1..n, among scores
// (sx[i], sy[i]), i = 1..m (MISSING coordinates left out), so that the
// arrows reach `fill` of the scores' extent on the side where they reach
// furthest relative to it. 1 when there are no scores or no arrows to
// measure (every ratio zero, negative or not finite).
double arrowmultiplier(const TarrayE &sx, const TarrayE &sy, const TarrayE &ax, const TarrayE &ay,
                       double fill = arrowfill);
