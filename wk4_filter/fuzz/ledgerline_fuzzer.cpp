// Ledgerline's exports on arbitrary documents, through the shared driver (fuzz/filter_driver.h).
#include "filter_driver.h"

FILTER_FUZZ_TARGET("ledgerline", ".wk4", true)
