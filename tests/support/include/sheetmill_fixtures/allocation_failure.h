// Failure paths tested by a loop, not by hand: the call runs with its first allocation made
// to fail, then its second, and so on, until a run completes with no failure injected. Each
// injected failure must end the call with "not enough memory" (12) and leave nothing
// allocated; the untouched run must succeed.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "sheetmill/commbase_testing.h"
#include "sheetmill/status.h"

namespace fixtures {

// `fewestAllocations`: how many allocations the call makes at the least, so that a hook that
// never fires cannot pass for a call that needs no memory.
template <typename Call>
void FailEachAllocation(Call call, const std::string& what = "", size_t fewestAllocations = 0) {
  long before = CommbaseLiveBlocks();
  for (size_t n = 1;; ++n) {
    CommbaseFailAllocation(n);
    int status = call();
    bool reached = CommbaseAllocationCount() >= n;
    CommbaseFailAllocation(0);
    EXPECT_EQ(CommbaseLiveBlocks(), before) << what << " allocation " << n;
    if (!reached) {
      EXPECT_GT(n, fewestAllocations) << what;
      EXPECT_EQ(status, 0) << what << ": no failure injected";
      return;
    }
    ASSERT_EQ(status, sheetmill::kStatusNoMemory) << what << " allocation " << n;
  }
}

}  // namespace fixtures
