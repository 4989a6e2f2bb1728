// What the script window needs of the script output window: showing it, and
// the host of the script routines in the program, which carries each call
// over to the user-interface thread (the script runs on a worker) and reaches
// the output window and the data sheet service there.
#pragma once

#include <memory>

#include "scripting/scriptroutines.h"

// Shows the script output window (nothing when it does not exist).
void showscriptoutput();
// The routines' host; with no output window the output routines do nothing.
std::unique_ptr<Tscripthost> makescripthost();
