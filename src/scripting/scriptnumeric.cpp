#include "scripting/scriptnumeric.h"
