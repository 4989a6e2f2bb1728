// What the two tree windows (hierarchical clustering, neighbour joining)
// share beyond the analysis frame: the hooks of a bootstrap run on the
// user-interface thread, and the saving of a tree file.
#pragma once

#include <string>

#include "frames/analysisframe.h"
#include "frames/scrollplotpage.h"

// A bootstrap's hooks: the run's progress and stop (a task's hooks, or the
// window's loop hooks, Tanalysisframe::loophooks, with the window busy for
// the whole run) with the columns drawn from the numerical library's
// generator as trunc(uniformrandom x N).
Trunhooks boothooks(Trunhooks run);

// Asks for a file name (no filter) and writes text atomically; a file that
// cannot be written gets an error dialog with the reason and the old file,
// if any, stays as it was.
void savetreefile(const std::string &text);

class QHBoxLayout;
class QVBoxLayout;

// The window's body row: the page's scroll box, and right of it the control
// panel (stretched at its foot) at the given width.
QHBoxLayout *treepagerow(Tscrollplotpage &page, QVBoxLayout *panel, int width);

// "At least 2 rows required" for a selection of fewer rows (false then).
bool treerowsok(const Tmyarray &data);

// Copy and Print of the window take the page's whole picture, not the part
// on show.
void copywholepicture(Tanalysisframe &window, Tscrollplotpage &page);

// The picture's size: at least the scroll box's, and width x height. Without
// a height (one-way trees), a picture wider than the box leaves room for the
// horizontal scroll bar, so that the height never scrolls.
void fittreepicture(Tscrollplotpage &page, double width, double height = 0);
