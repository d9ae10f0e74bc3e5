#pragma once
// Counts every call of the C heap of a benchmark program: malloc, calloc, realloc and the
// aligned forms are replaced for the whole process (libraries included), operator new goes
// through them, and the engine's block pool takes its slabs and its large blocks there
// (AllocationCounter.cpp, linked into every benchmark), so a benchmark reads the count
// before and after the code it measures. A block the pool hands out from room it made
// before is not counted.
#include <cstdint>

namespace bench {

/// Allocations made by the program so far (all threads), except while paused.
std::uint64_t allocations();
/// Stops counting until the matching resumeCounting (for work that is not measured, such
/// as a test driver's own bookkeeping inside a measured frame). Calls nest.
void pauseCounting();
void resumeCounting();

/// While on, every counted allocation also records its call stack (the program's own
/// frames, by module and offset), so that a benchmark can say where its allocations come
/// from: printAllocationSites writes the distinct stacks, the most frequent first, one
/// "count  module+offset ..." line each (addr2line -f -C -e MODULE OFFSET names them).
void recordAllocationSites(bool on);
void printAllocationSites(int most);

}  // namespace bench
