// Test hooks of Commbase's memory and file services, for proving that every failure path releases what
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
// Makes the n-th write operation on a file opened for writing (FileWrite, the flush of FileLength
// or FileClose, the close itself) from now on this thread fail as on a full disk; n = 0 disarms
// the hook. Arming also resets the count.
COMMBASE_API void CommbaseFailWrite(size_t n);
// Write operations attempted on this thread since the write hook was last armed.
COMMBASE_API size_t CommbaseWriteCount(void);
// Blocks allocated and not yet freed on this thread.
COMMBASE_API long CommbaseLiveBlocks(void);

}  // extern "C"
