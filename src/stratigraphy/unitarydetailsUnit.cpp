#include "stratigraphy/unitarydetailsUnit.h"
