// A filter library with the five text and property exports but without the cell export, as a
// filter built before it was added: every other operation must still reach it.
#include <cstring>

#include "sheetmill/export.h"
#include "sheetmill/records.h"

extern "C" {

SHEETMILL_EXPORT int GetTextWithErrCallback(const char*, const char*, const ExtractOptions*,
                                            const LocaleInfo*, ErrorCallback) {
  return 0;
}
SHEETMILL_EXPORT int GetPageTextWithErrCallback(const char*, const char*, const ExtractOptions*,
                                                int* page, const LocaleInfo*, ErrorCallback) {
  if (*page == 0) *page = 1;
  return 0;
}
SHEETMILL_EXPORT int GetTextStreamWithErrCallback(const char*, int, const ExtractOptions*,
                                                  const LocaleInfo*, ErrorCallback) {
  return 0;
}
SHEETMILL_EXPORT int GetPageTextStreamWithErrCallback(const char*, int, const ExtractOptions*, int*,
                                                      const LocaleInfo*, ErrorCallback) {
  return 0;
}
SHEETMILL_EXPORT int GetProperty(const char*, const ExtractOptions*, DocProperties* properties,
                                 const LocaleInfo*) {
  std::memset(properties, 0, sizeof *properties);
  return 0;
}

}  // extern "C"
