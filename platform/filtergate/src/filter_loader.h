// Loading the filter libraries at run time, by name, from the folder the dispatcher itself was
// loaded from — never from a search path that someone else controls.
#pragma once

#include "format_detection.h"
#include "sheetmill/filter_exports.h"

namespace filtergate {

struct FilterExports {
  GetTextWithErrCallbackFn getText = nullptr;
  GetPageTextWithErrCallbackFn getPageText = nullptr;
  GetTextStreamWithErrCallbackFn getTextStream = nullptr;
  GetPageTextStreamWithErrCallbackFn getPageTextStream = nullptr;
  GetPropertyFn getProperty = nullptr;
  GetCellsFn getCells = nullptr;  // null in a filter built before the cell export
};

// The exports of the filter, loaded once per process. Returns 0, 1001 when the library cannot
// be loaded, or 1002 when it lacks one of the five text and property exports. The cell export
// is bound when the library has it; the callers of the others never need it.
int LoadFilter(FilterLibrary filter, FilterExports& exports);

}  // namespace filtergate
