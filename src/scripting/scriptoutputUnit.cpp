#include "scripting/scriptoutputUnit.h"
