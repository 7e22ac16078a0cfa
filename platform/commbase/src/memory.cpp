// Memory for the filters: the C heap, plus a per-thread hook that makes the n-th allocation
// fail so that tests can walk every failure path of a call and prove it releases everything.

#include <cstdlib>
#include <cstring>
#include <limits>

#include "sheetmill/commbase_testing.h"

namespace {

struct AllocationHook {
  size_t failAt = 0;    // the attempt that fails; 0 = none
  size_t attempts = 0;  // since the hook was armed
  long liveBlocks = 0;  // allocated and not freed, on this thread
};

thread_local AllocationHook hook;

// Counts an attempt; false when the hook says this one fails.
bool AllocationAllowed() {
  ++hook.attempts;
  return hook.failAt == 0 || hook.attempts != hook.failAt;
}

}  // namespace

extern "C" {

void* MemAlloc(size_t bytes) {
  if (!AllocationAllowed()) return nullptr;
  void* block = std::malloc(bytes ? bytes : 1);  // a unique block even for 0 bytes
  if (block) ++hook.liveBlocks;
  return block;
}

void* MemAllocZeroed(size_t count, size_t size) {
  if (size != 0 && count > std::numeric_limits<size_t>::max() / size) return nullptr;
  if (!AllocationAllowed()) return nullptr;
  void* block = std::calloc(count ? count : 1, size ? size : 1);
  if (block) ++hook.liveBlocks;
  return block;
}

void* MemRealloc(void* block, size_t bytes) {
  if (!AllocationAllowed()) return nullptr;  // the old block stays valid, as with realloc
  void* grown = std::realloc(block, bytes ? bytes : 1);
  if (grown && !block) ++hook.liveBlocks;
  return grown;
}

void MemFree(void* block) {
  if (!block) return;
  --hook.liveBlocks;
  std::free(block);
}

void CommbaseFailAllocation(size_t n) {
  hook.failAt = n;
  hook.attempts = 0;
}

size_t CommbaseAllocationCount(void) {
  return hook.attempts;
}

long CommbaseLiveBlocks(void) {
  return hook.liveBlocks;
}

}  // extern "C"
