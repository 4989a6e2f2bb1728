#include "graph/fcritical.h"

double fcritical(int, int, double) { return 0; }
