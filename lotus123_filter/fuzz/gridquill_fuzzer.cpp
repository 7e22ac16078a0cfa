// Gridquill's exports on arbitrary documents, through the shared driver (fuzz/filter_driver.h).
// Its page calls answer with the page count, so the driver does not hold them to the number.
#include "filter_driver.h"

FILTER_FUZZ_TARGET("gridquill", ".123", false)
