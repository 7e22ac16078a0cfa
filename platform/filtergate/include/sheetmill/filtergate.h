// Filtergate: the dispatcher between the application and the filters (libfiltergate.so).
// It recognises a Lotus file by its content, loads the filter library that reads that format
// from beside itself, and hands each call on with a LocaleInfo made from the language name of
// the options. The number after each operation is the ordinal it is known by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/cells.h"
#include "sheetmill/export.h"
#include "sheetmill/records.h"

#if defined(FILTERGATE_BUILDING)
#define FILTERGATE_API SHEETMILL_EXPORT
#else
#define FILTERGATE_API SHEETMILL_IMPORT
#endif

// What DetectFormat found.
struct FormatInfo {
  char formatName[288];  // "Lotus 1-2-3 V5", "Lotus 1-2-3 97/98", ...
  int32_t unreadable;    // non-zero: a Lotus file that no filter of the suite reads
  uint8_t reserved[4];
};
static_assert(sizeof(FormatInfo) == 296);
static_assert(offsetof(FormatInfo, unreadable) == 288);

// The options of the older operations: the two names by pointer, the words copied from
// ExtractOptions (byte order, flags, application flags, budget, separator).
struct LegacyOptions {
  const char* encodingName;
  const char* languageName;
  uint32_t byteOrder;
  uint32_t flags;
  uint32_t appFlags;
  uint32_t outputBudget;
  uint16_t separator;
  uint16_t padding;
  uint32_t zero;
};

inline constexpr size_t kPasswordSize = 256;

extern "C" {

FILTERGATE_API int DetectFormat(const char* source, FormatInfo* info);  // 401

FILTERGATE_API int GetText(const char* source, const char* target,
                           const LegacyOptions* options);  // 302
FILTERGATE_API int GetPageText(const char* source, const char* target, const LegacyOptions* options,
                               int* pages);  // 303
FILTERGATE_API int GetProperty(const char* source, const LegacyOptions* options,
                               DocProperties* properties);  // 304
FILTERGATE_API int GetPwdText(const char* source, const char* target, const LegacyOptions* options,
                              const char* password);  // 305
FILTERGATE_API int GetPwdPageText(const char* source, const char* target,
                                  const LegacyOptions* options, int* pages,
                                  const char* password);  // 306
FILTERGATE_API int GetPwdProperty(const char* source, const LegacyOptions* options,
                                  DocProperties* properties, const char* password);  // 307

FILTERGATE_API int GetText_V4(const char* source, const char* target, const ExtractOptions* options,
                              ErrorCallback callback);  // 402
FILTERGATE_API int GetPageText_V4(const char* source, const char* target,
                                  const ExtractOptions* options, int* pages,
                                  ErrorCallback callback);  // 403
FILTERGATE_API int GetProperty_V4(const char* source, const ExtractOptions* options,
                                  DocProperties* properties);  // 404
FILTERGATE_API int GetPwdText_V4(const char* source, const char* target,
                                 const ExtractOptions* options, const char* password,
                                 ErrorCallback callback);  // 405
FILTERGATE_API int GetPwdPageText_V4(const char* source, const char* target,
                                     const ExtractOptions* options, int* pages,
                                     const char* password, ErrorCallback callback);  // 406
FILTERGATE_API int GetPwdProperty_V4(const char* source, const ExtractOptions* options,
                                     DocProperties* properties, const char* password);  // 407
// The stream forms write through the Hostlayer stream with the given handle.
FILTERGATE_API int GetTextStream_V4(const char* source, int stream, const ExtractOptions* options,
                                    ErrorCallback callback);  // 420
FILTERGATE_API int GetPageTextStream_V4(const char* source, int stream,
                                        const ExtractOptions* options, int* pages,
                                        ErrorCallback callback);  // 421
// The cells of the whole document (page 0) or of one sheet, handed to the callback as
// sheetmill/cells.h describes; the language name of the options picks the locale.
FILTERGATE_API int GetCells_V4(const char* source, const ExtractOptions* options, int page,
                               CellCallback callback, void* callbackContext);  // 430

}  // extern "C"
