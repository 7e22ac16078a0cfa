// The loop guard of a filter call. When the caller's options ask for it, every guarded loop
// gives up after kLoopGuardLimit turns and the call answers 3006, so that a damaged file whose
// links run in a circle cannot hold a call forever. Each loop counts in a counter of its own
// (a nested loop in another); the guard remembers that it fired.
#pragma once

#include "sheetmill/records.h"

namespace lotus {

struct LoopGuard {
  bool on = false;
  bool fired = false;

  // One more turn of the loop counted in `counter`; true when the loop must give up.
  bool trips(int& counter) {
    if (!on || ++counter <= int(sheetmill::kLoopGuardLimit)) return false;
    fired = true;
    return true;
  }
};

}  // namespace lotus
