#include "stratigraphy/unitarytable.h"
