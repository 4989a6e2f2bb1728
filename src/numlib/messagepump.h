// The hook through which long decompositions keep the program responsive.
//
// The numerical library knows nothing of windows. A decomposition that may run
// for seconds on the user-interface thread takes a Tmessagepump and calls it
// once per outer iteration; an empty one (the default) is never called. The
// program passes a function that processes pending user-interface events.
//
// Re-entry: while the pump runs, the user can click anything, including the
// button that started the analysis whose arrays are being decomposed. The
// library cannot prevent that; the caller must hold its processing guard (the
// window's Compute button disabled, a busy flag tested by every entry point)
// for the whole call, so no event delivered by the pump starts the same
// analysis again or touches the arrays in use.
#pragma once

#include <functional>

using Tmessagepump = std::function<void()>;
