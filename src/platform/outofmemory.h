// The out-of-memory path: what the program does when an allocation fails,
// made so that it needs no memory itself.
//
// A block of memory is kept from start-up (keepmemoryreserve) and given
// back on the first failure, so that what follows a failure (unwinding, the
// views' refresh, the message) can be had; it is taken again once the
// failure has been told. The message's text is a constant, and its dialog
// is made beforehand by the dialog service (Tdialogs::outofmemory), so that
// showing it allocates nothing of ours. Two, three or ten failures in a row
// each end as the first: the program goes on.
#pragma once

#include <cstddef>
#include <string>

// The message of a computation that ran out of memory.
inline constexpr const char *outofmemorymessage = "Not enough memory for this computation";

// Takes the reserve (a few megabytes, written once so that they are the
// process's) unless it is held; quietly nothing when there is no memory for
// it. Safe from any thread.
void keepmemoryreserve() noexcept;
// Gives the reserve back to the system; false when it was not held. Safe
// from any thread, allocates nothing.
bool releasememoryreserve() noexcept;
// Whether the reserve is held (tests).
bool memoryreserveheld() noexcept;
// The reserve's size in bytes.
std::size_t memoryreservebytes() noexcept;

// An allocation failed and its command has ended: the reserve is given
// back and the message shown (dialogs().outofmemory()). On the user-interface
// thread; allocates nothing of its own and never throws.
void outofmemory() noexcept;
// The same for a command that is not a computation: the error "Not enough
// memory " + what + name ("to open file ", the file's name), or, when even
// that text cannot be made, the message above.
void outofmemory(const char *what, const std::string &name = {}) noexcept;
