#include "stratigraphy/unitarypagesUnit.h"
