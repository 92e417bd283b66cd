#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made so far by this benchmark program (every global operator new), for counting the
// allocations of a stretch of work: read before and after.
std::uint64_t AllocationCount();

}  // namespace bench
