// Work that recurses deeply (the script interpreter) needs a machine stack of
// a known size: the stack of whatever thread calls it depends on the system
// and on the user's limits (a thread's default stack follows `ulimit -s`, 2 MB
// on some machines), so a recursion budget fixed in bytes could lie beyond it.
// Such work runs on a thread of its own whose stack size the caller chooses,
// and measures what is left of it.
#pragma once

#include <cstddef>
#include <functional>

// Bytes of machine stack left below the caller's frame on the current thread;
// 0 when the system cannot tell.
std::size_t stackleft();

// Runs f on a new thread with a machine stack of `bytes` and returns when it
// has finished; an exception that f throws is thrown again here. Where the
// system will not give a stack that large (a limit on the address space) and
// `fallback` is not 0, the thread gets `fallback` bytes instead. When no
// such thread can be started, f does not run and Tthreadstartfailure
// (platform/threadstart.h) is thrown: the caller's own stack may be far
// smaller than the work was measured for.
void runwithstack(std::size_t bytes, const std::function<void()> &f, std::size_t fallback = 0);
