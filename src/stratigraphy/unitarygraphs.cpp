#include "stratigraphy/unitarygraphs.h"
