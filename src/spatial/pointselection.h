// The selection of the point-pattern windows: two columns x and y of equal
// length, the rows with both values present packed in their order (at least
// two), refused with the windows' messages.
#pragma once

#include <vector>

#include "sheet/extraction.h"
#include "spatial/pointpattern.h"

// x, y (0-based) and, when asked, each point's row of the selection
// (1-based); false after the message.
bool takepoints(const Tcolumns &c, std::vector<double> &x, std::vector<double> &y, std::vector<int> *rows = nullptr);

// As takepoints, with the rectangle of the points, which must have an area
// ("Zero area" otherwise): the selection of the windows that simulate
// random patterns in it.
bool takepattern(const Tcolumns &c, std::vector<double> &x, std::vector<double> &y, pointpattern::Trectangle &w);
