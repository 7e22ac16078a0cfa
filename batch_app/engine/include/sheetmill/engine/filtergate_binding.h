// The dispatcher's operations as the engine calls them: a table bound to libfiltergate, which
// a test may replace for a scope to make an operation answer as it needs.
#pragma once

#include "sheetmill/filtergate.h"

namespace sheetmill {

struct FiltergateCalls {
  decltype(&::DetectFormat) detectFormat;
  decltype(&::GetText) getText;
  decltype(&::GetPageText) getPageText;
  decltype(&::GetProperty) getProperty;
  decltype(&::GetPwdText) getPwdText;
  decltype(&::GetPwdPageText) getPwdPageText;
  decltype(&::GetPwdProperty) getPwdProperty;
  decltype(&::GetText_V4) getTextV4;
  decltype(&::GetPageText_V4) getPageTextV4;
  decltype(&::GetProperty_V4) getPropertyV4;
  decltype(&::GetPwdText_V4) getPwdTextV4;
  decltype(&::GetPwdPageText_V4) getPwdPageTextV4;
  decltype(&::GetPwdProperty_V4) getPwdPropertyV4;
  decltype(&::GetTextStream_V4) getTextStreamV4;
  decltype(&::GetPageTextStream_V4) getPageTextStreamV4;
  decltype(&::GetCells_V4) getCellsV4;
};

// The real dispatcher.
const FiltergateCalls& LibraryFiltergate();
// What the engine calls now: the real dispatcher unless a scope has put another table in.
const FiltergateCalls& Filtergate();

class ScopedFiltergate {
 public:
  explicit ScopedFiltergate(const FiltergateCalls& calls);
  ~ScopedFiltergate();
  ScopedFiltergate(const ScopedFiltergate&) = delete;
  ScopedFiltergate& operator=(const ScopedFiltergate&) = delete;

 private:
  const FiltergateCalls* previous_;
};

}  // namespace sheetmill
