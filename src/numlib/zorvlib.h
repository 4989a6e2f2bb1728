// The numerical library: plain routines on 1-based vectors and matrices.
// One header per topic; include this one to have them all.
#pragma once

#include "numlib/arrays.h"
#include "numlib/bigset.h"
#include "numlib/descriptive.h"
#include "numlib/random.h"
