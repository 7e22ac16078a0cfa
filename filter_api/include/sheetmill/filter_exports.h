// The functions every filter library exports by name, with C linkage: five text and property
// exports, and the cell export of sheetmill/cells.h. Each call is one
// self-contained job: it opens the source, parses, writes and releases everything before it
// returns a status of sheetmill/status.h. Paths are NUL-terminated strings in the system's
// multi-byte code page (UTF-8 here).
#pragma once

#include "sheetmill/cells.h"
#include "sheetmill/export.h"
#include "sheetmill/records.h"

extern "C" {

// Whole document into a text file (created or truncated).
typedef int (*GetTextWithErrCallbackFn)(const char* sourcePath, const char* targetPath,
                                        const ExtractOptions* options, const LocaleInfo* locale,
                                        ErrorCallback callback);
// One page (sheet, numbered from 1) into a text file; *page == 0 only counts the pages.
typedef int (*GetPageTextWithErrCallbackFn)(const char* sourcePath, const char* targetPath,
                                            const ExtractOptions* options, int* page,
                                            const LocaleInfo* locale, ErrorCallback callback);
// Whole document through the Hostlayer stream with the given handle.
typedef int (*GetTextStreamWithErrCallbackFn)(const char* sourcePath, int stream,
                                              const ExtractOptions* options,
                                              const LocaleInfo* locale, ErrorCallback callback);
// One page through the Hostlayer stream with the given handle.
typedef int (*GetPageTextStreamWithErrCallbackFn)(const char* sourcePath, int stream,
                                                  const ExtractOptions* options, int* page,
                                                  const LocaleInfo* locale, ErrorCallback callback);
// Fills the document properties.
typedef int (*GetPropertyFn)(const char* sourcePath, const ExtractOptions* options,
                             DocProperties* properties, const LocaleInfo* locale);

}  // extern "C"

// A filter library declares its exports with this macro in one of its sources, so that the
// definitions are checked against the signatures above.
#define SHEETMILL_DECLARE_FILTER_EXPORTS                                                           \
  extern "C" {                                                                                     \
  SHEETMILL_EXPORT int GetTextWithErrCallback(const char*, const char*, const ExtractOptions*,     \
                                              const LocaleInfo*, ErrorCallback);                   \
  SHEETMILL_EXPORT int GetPageTextWithErrCallback(const char*, const char*, const ExtractOptions*, \
                                                  int*, const LocaleInfo*, ErrorCallback);         \
  SHEETMILL_EXPORT int GetTextStreamWithErrCallback(const char*, int, const ExtractOptions*,       \
                                                    const LocaleInfo*, ErrorCallback);             \
  SHEETMILL_EXPORT int GetPageTextStreamWithErrCallback(const char*, int, const ExtractOptions*,   \
                                                        int*, const LocaleInfo*, ErrorCallback);   \
  SHEETMILL_EXPORT int GetProperty(const char*, const ExtractOptions*, DocProperties*,             \
                                   const LocaleInfo*);                                             \
  SHEETMILL_EXPORT int GetCells(const char*, const ExtractOptions*, int, const LocaleInfo*,        \
                                CellCallback, void*);                                              \
  }

namespace sheetmill {
// The exported names, for binding at run time.
inline constexpr const char* kExportGetText = "GetTextWithErrCallback";
inline constexpr const char* kExportGetPageText = "GetPageTextWithErrCallback";
inline constexpr const char* kExportGetTextStream = "GetTextStreamWithErrCallback";
inline constexpr const char* kExportGetPageTextStream = "GetPageTextStreamWithErrCallback";
inline constexpr const char* kExportGetProperty = "GetProperty";
}  // namespace sheetmill
