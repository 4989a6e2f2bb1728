#include "graph/graphaxes.h"

// The grid, the axes and the legend are drawn by their own module, which is
// not built yet; until then the pass calls these and they draw nothing.

void paintgrid(grcontext &, Tcanvas &) {}

void paintaxes(grcontext &, Tcanvas &) {}

void paintlegend(grcontext &, Tcanvas &) {}
