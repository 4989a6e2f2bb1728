#include "graph/graphlabels.h"

// Label placement is not built yet: labels stay where their builders put them.
void arrangelabels(grcontext &, Tcanvas &) {}
