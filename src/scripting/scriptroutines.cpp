#include "scripting/scriptroutines.h"
