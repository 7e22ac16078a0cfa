// The six exports of one filter library as a table of pointers, so that one test runner, one
// fuzz driver and one benchmark loop serve every filter.
#pragma once

#include "sheetmill/cells.h"
#include "sheetmill/filter_exports.h"

// Declared as every filter library defines them; a program that links one filter gets its own.
SHEETMILL_DECLARE_FILTER_EXPORTS

namespace fixtures {

struct FilterExports {
  GetTextWithErrCallbackFn text;
  GetPageTextWithErrCallbackFn pageText;
  GetTextStreamWithErrCallbackFn textStream;
  GetPageTextStreamWithErrCallbackFn pageTextStream;
  GetPropertyFn properties;
  GetCellsFn cells;
};

// The exports of the filter library this program links (each filter's tests, fuzz target and
// benchmark link exactly one). Only a program that calls it needs a filter at all.
inline FilterExports LinkedFilterExports() {
  return {GetTextWithErrCallback, GetPageTextWithErrCallback, GetTextStreamWithErrCallback,
          GetPageTextStreamWithErrCallback, GetProperty, GetCells};
}

}  // namespace fixtures
