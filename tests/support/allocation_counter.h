// Counts the test program's heap allocations over a stretch of code. A program that uses these
// links the counting operator new of allocation_counter.cpp in place of the library's: every
// allocation goes through it, and it counts only between a start and a stop.
#pragma once

namespace testsupport {

// Sets the count to 0 and counts every operator new from here on.
void startCountingAllocations();

// Stops counting; the number of allocations since the start.
long stopCountingAllocations();

}  // namespace testsupport
