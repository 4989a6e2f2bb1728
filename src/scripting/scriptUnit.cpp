#include "scripting/scriptUnit.h"
