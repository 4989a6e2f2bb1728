// What the two tree windows (hierarchical clustering, neighbour joining)
// share beyond the analysis frame: the hooks of a bootstrap run on the
// user-interface thread, and the saving of a tree file.
#pragma once

#include <string>

#include "frames/analysisframe.h"

// Progress on the window's bar with the events served (the window must be
// busy: setbusy(true) for the whole run); columns drawn from the numerical
// library's generator as trunc(uniformrandom x N).
Trunhooks boothooks(Tanalysisframe &window);

// Asks for a file name (no filter) and writes text atomically; a file that
// cannot be written gets an error dialog with the reason and the old file,
// if any, stays as it was.
void savetreefile(const std::string &text);
