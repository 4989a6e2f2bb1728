// The last step of the windows that transform the selection in place: their
// values go into the main window's sheet as one undoable change.
#pragma once

#include <string>
#include <vector>

#include "sheet/cellwrite.h"

class TmainForm;

// Writes the values with `digits` significant digits, marks the sheet changed
// and takes one undo snapshot. When the sheet changed since the values were
// read at `read` (another document, or its cells changed), nothing is written
// and "The sheet changed since this window read it: ..." is shown, ending
// with `again`, what the user can do; the result is false. When a cell is no
// longer inside the sheet nothing is written: the message "The selected
// columns are no longer in the sheet" is shown and the result is false. Nor is anything written when a
// value is not finite (a power past the largest double): the message "The
// results are too large to be written" is shown, as the transforms do.
bool writeback(TmainForm &form, const std::vector<Tcellvalue> &cells, int digits, const Tsheetread &read,
               const std::string &again);
