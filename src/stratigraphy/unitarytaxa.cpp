#include "stratigraphy/unitarytaxa.h"
