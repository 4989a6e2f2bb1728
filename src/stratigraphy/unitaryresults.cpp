#include "stratigraphy/unitaryresults.h"
