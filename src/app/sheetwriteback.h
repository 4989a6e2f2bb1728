// The last step of the windows that transform the selection in place: their
// values go into the main window's sheet as one undoable change.
#pragma once

#include <vector>

#include "sheet/cellwrite.h"

class TmainForm;

// Writes the values with `digits` significant digits, marks the sheet changed
// and takes one undo snapshot. When a cell is no longer inside the sheet (the
// sheet was shrunk or replaced since the window extracted its selection)
// nothing is written: the message "The selected columns are no longer in the
// sheet" is shown and the result is false. Nor is anything written when a
// value is not finite (a power past the largest double): the message "The
// results are too large to be written" is shown, as the transforms do.
bool writeback(TmainForm &form, const std::vector<Tcellvalue> &cells, int digits);
