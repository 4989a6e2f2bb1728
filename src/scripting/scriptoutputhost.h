// What the script window needs of the script output window: showing it, and
// the host of the script routines in the program, which carries each call
// over to the user-interface thread (the script runs on a worker) and reaches
// the output window and the data sheet service there.
#pragma once

#include <cstddef>
#include <memory>

#include "scripting/scriptroutines.h"

// Shows the script output window (nothing when it does not exist).
void showscriptoutput();
// Cell writes the host holds before the run waits for them to land in the
// sheet.
inline constexpr std::size_t scriptcellbatch = std::size_t(1) << 16;

// The routines' host; with no output window the output routines do nothing.
// Cell writes of a run cross to the sheet in batches of up to `batchcells`,
// landing before anything else the run hands over and at its end (with 1,
// the run waits for each write to land).
std::unique_ptr<Tscripthost> makescripthost(std::size_t batchcells = scriptcellbatch);
