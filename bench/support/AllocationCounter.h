#pragma once
// Counts every heap allocation of a benchmark program: the program's operator new is
// replaced (in AllocationCounter.cpp, linked into every benchmark), so a benchmark reads
// the count before and after the code it measures.
#include <cstdint>

namespace bench {

/// Allocations made by the program so far (all threads).
std::uint64_t allocations();

}  // namespace bench
