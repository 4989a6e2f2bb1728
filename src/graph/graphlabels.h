// Automatic placement of point labels.
#pragma once

#include "graph/canvas.h"
#include "graph/graphUnit.h"

// Moves the visible text labels so they overlap as little as possible; run
// by every rendering pass unless the context's fixedlabels is set.
void arrangelabels(grcontext &grc, Tcanvas &canvas);
