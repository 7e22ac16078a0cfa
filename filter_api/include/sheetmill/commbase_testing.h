// Test hooks of Commbase's memory services, for proving that every failure path releases what
// it acquired. Counters are per thread, so tests running side by side do not disturb each other.
#pragma once

#include <cstddef>

#include "sheetmill/commbase.h"

extern "C" {

// Makes the n-th allocation (MemAlloc, MemAllocZeroed, MemRealloc) from now on this thread fail;
// n = 0 disarms the hook. Arming also resets the allocation count.
COMMBASE_API void CommbaseFailAllocation(size_t n);
// Allocations attempted on this thread since the hook was last armed.
COMMBASE_API size_t CommbaseAllocationCount(void);
// Blocks allocated and not yet freed on this thread.
COMMBASE_API long CommbaseLiveBlocks(void);

}  // extern "C"
