// Memory that was freed but that the allocator still holds, given back to
// the system. A command that computes into large scratch blocks and then
// lays out what it writes calls it in between: the allocator keeps freed
// blocks for reuse, and a new block that does not land on them (which
// depends on the allocator's past, not on the command) would add its pages
// to the freed ones, so that the peak held both at once.
#pragma once

// glibc's malloc_trim; nothing where there is none (and nothing under the
// sanitizers, whose allocator is their own).
void givebackfreedmemory() noexcept;
