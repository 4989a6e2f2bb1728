// A seam that makes one allocation fail on purpose, to show that a command
// fails whole: after the failure the state is exactly the old one or exactly
// the new one, and the same command then succeeds.
//
// A test program that uses it is built with FAILALLOC (zorv_add_test), which
// links failingalloc.cpp: it replaces the global operator new and delete of
// that program (every library it loads, Qt's included, allocates through
// them) with malloc and free that count.
#pragma once

#include <functional>
#include <new>

namespace failalloc {

// Which allocations count towards the failing one.
enum class Tthreads {
    caller, // those of the thread that called failat
    any,    // those of every thread
    others  // those of every thread but the caller: a worker's
};

// The k-th counted allocation from now on (k = 1: the next one) throws
// std::bad_alloc (a nothrow one returns null), and so do the count - 1
// counted allocations after it (failures in a row, as memory that has run
// out gives); then the seam is off again.
void failat(long k, Tthreads threads = Tthreads::caller, long count = 1);
// Turns the seam off; true when the failure was made.
bool disarm();
// Whether the failure was made since the last failat.
bool fired();
// Allocations counted since the last failat.
long counted();

// Turns the seam off when the scope ends, however it ends.
struct Tdisarm {
    ~Tdisarm() { disarm(); }
};

// While one lives, allocations that Qt's own code makes (a caller inside a
// Qt library) are not counted: Qt is not exception safe, and an exception
// thrown inside its painter or its text documents does not unwind cleanly.
// A sweep of a window's run then fails what the program's own code
// allocates, however deep below the window (the graph engine's objects, a
// result grid's cells).
class Tsparingqt {
  public:
    Tsparingqt();
    ~Tsparingqt();
    Tsparingqt(const Tsparingqt &) = delete;
    Tsparingqt &operator=(const Tsparingqt &) = delete;
};

// Runs `attempt` with its k-th allocation failing, for k = first, first +
// step, ... until a run ends without the failure being made (the command
// then ran whole), and calls `check(k)` after each run in which it was made.
// An exception that leaves `attempt` is the attempt's own result: it is
// caught here (std::bad_alloc or not) and the sweep goes on; `check` decides
// whether the state is sound. Returns the k of the first run that completed,
// or 0 when `lastk` was passed first.
long sweep(const std::function<void()> &attempt, const std::function<void(long k)> &check,
           Tthreads threads = Tthreads::caller, long step = 1, long lastk = 1000000, long first = 1);

} // namespace failalloc
