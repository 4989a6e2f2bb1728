// Result grids whose cells are formatted when they are shown or read, for
// results too large to hold as texts (a spectrogram's positions by frequency
// bins): the grid stores nothing but the function that makes a cell's text.
#pragma once

#include <functional>
#include <string>

class Tresultgrid;

// The text of the cell at (col, row), both from 0.
using Tcelltext = std::function<std::string(int col, int row)>;

// Makes the grid cols x rows with its texts from text(col, row); cells(),
// gridtotext and Copy read them through it. Meanwhile setcells does nothing;
// setcolcount, setrowcount and clearcells return the grid to stored, empty
// cells.
void setcelltext(Tresultgrid &grid, int cols, int rows, Tcelltext text);
