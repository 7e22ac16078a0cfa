// Commbase: the services both filters use for files, memory, the debug log, output truncation
// and character conversion (libcommbase.so). Every operation answers a null or unknown handle,
// a failed open or a short read with the failure value documented beside it; none throws.
// The number after each name is the ordinal the operation is known by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/export.h"
#include "sheetmill/records.h"

#if defined(COMMBASE_BUILDING)
#define COMMBASE_API SHEETMILL_EXPORT
#else
#define COMMBASE_API SHEETMILL_IMPORT
#endif

extern "C" {

typedef struct CbFile CbFile;  // an open file
typedef struct CbLog CbLog;    // an open debug log

// --- Files -------------------------------------------------------------------------------------

COMMBASE_API CbFile* FileOpen(const char* path, const char* mode);  // 5100: "rb"/"wb"; 0 = failed
COMMBASE_API int FileClose(CbFile* file);                           // 5102: 0 = closed
// 5103: reads size * count bytes; returns the number of whole items read (bytes when size is 1).
COMMBASE_API size_t FileRead(void* buffer, size_t size, size_t count, CbFile* file);
// 5104: returns the number of whole items written.
COMMBASE_API size_t FileWrite(const void* buffer, size_t size, size_t count, CbFile* file);
COMMBASE_API int FileSeek(CbFile* file, int64_t offset, int origin);  // 5106: 0 start, 1 current,
                                                                      // 2 end; 0 or -1
COMMBASE_API int64_t FileTell(CbFile* file);                          // 5107: offset, -1 on failure
COMMBASE_API int64_t FileLength(CbFile* file);  // 5115: length; 0 when empty or unknown
COMMBASE_API int FileDelete(const char* path);  // 3104: 0 = deleted
// For the host, not the filters: the errno of the first write, flush or close that failed on
// this thread since the last call (0 = none), and forgets it. A filter that lost the failure
// on its way out cannot make a short text pass for a whole one.
COMMBASE_API int FileTakeWriteError(void);

// --- Memory ------------------------------------------------------------------------------------

COMMBASE_API void* MemAlloc(size_t bytes);                     // 8000: 0 on failure
COMMBASE_API void* MemAllocZeroed(size_t count, size_t size);  // 8003: count * size zeroed, or 0
COMMBASE_API void* MemRealloc(void* block, size_t bytes);      // 8002: 0 on failure, block kept
COMMBASE_API void MemFree(void* block);                        // 8001: 0 is ignored

// --- Output budget -----------------------------------------------------------------------------

// 9001: how many leading bytes of a converted chunk fit into the remaining budget without
// cutting a character of the target encoding (options->encodingName, options->byteOrder).
COMMBASE_API size_t TruncateOutput(const void* bytes, size_t length, int64_t remaining,
                                   const ExtractOptions* options);

// --- Debug log ---------------------------------------------------------------------------------

inline constexpr size_t kLogPathSize = 260;
// 9005: the log path for a document: "<temp>/qzw/<document name>.<tag>.log", cut to fit
// into the kLogPathSize-byte buffer. Returns buffer (an empty string when no path fits).
COMMBASE_API char* LogMakePath(const char* documentPath, const char* tag, char* buffer);
// 9002: opens the log when flags has sheetmill::kFlagDebugLog and the path lies in the "qzw"
// folder; otherwise, and on failure, returns 0 and every later log call does nothing.
COMMBASE_API CbLog* LogOpen(uint32_t flags, const char* logPath);
// 9004: writes format with its integer conversions (%d %i %u %x %X %c, with flags and width)
// filled from value; any other conversion is copied as text.
COMMBASE_API void LogWrite(uint32_t flags, CbLog* log, const char* format, int value);
COMMBASE_API void LogClose(uint32_t flags, CbLog* log);  // 9003

// --- Character sets ----------------------------------------------------------------------------

inline constexpr size_t kCharsetNameSize = 33;
// 1000: the default multi-byte source character set. Deterministic: always the Japanese
// Windows code page "WINDOWS31J", whatever the machine's locale. 0 on success, -1 when the
// buffer cannot hold it.
COMMBASE_API int DefaultCharsetName(int kind, char* buffer, size_t size);
// 2402: a number for a known encoding name, 0 for an unknown one.
COMMBASE_API int CharsetId(const char* name);
// 2403: copies length bytes unchanged (the id and flag select nothing in this implementation)
// and returns the count placed; destination must hold length bytes.
COMMBASE_API size_t CharsetCopy(void* destination, const void* source, size_t length, int id,
                                uint32_t flag);

// Settings of one conversion; zeroed by the caller before it fills them.
struct ConverterSettings {
  uint32_t byteOrder;    // 1 = big-endian, 0 = little-endian (UTF-16, UCS-2, UCS-4 targets)
  uint32_t firstChunk;   // 1 = this is the first chunk of an output: a byte-order mark may lead
  uint32_t enabled;      // 1
  uint16_t replacement;  // character for unmappable text; 0 = the target's own (see below)
  uint16_t replacementDoubleByte;  // the same for double-byte targets; 0 = as replacement
  uint8_t reserved[260];
  uint32_t enabledToo;  // 1
  uint32_t outputForm;  // 1..5, see sheetmill::OutputFormSelector
  uint32_t reserved2;
};

// The source of a conversion.
struct SourceCharset {
  uint32_t multiByte;  // the source is a double-byte character set
  uint32_t zero;
  uint32_t one;
  char name[kCharsetNameSize];  // unused: the name is passed to ConverterSetSource
};

struct CbConversion;  // Commbase's state of an opened job

// One conversion job in the caller's memory. ConverterOpen fills it; the caller then sets the
// input and output fields; ConverterRun converts and releases the job.
struct ConverterJob {
  const void* input;
  uint32_t reserved;  // 0
  uint32_t inputLength;
  void* output;
  uint32_t outputLength;  // 0 from the caller; the bytes produced after ConverterRun
  uint32_t capacity;      // bytes available at output
  CbConversion* state;    // owned by Commbase between ConverterOpen and ConverterRun/Close
};

// 7003: prepares a conversion into the named target encoding; 0 on success, -1 for an unknown
// name. The job must later be released by ConverterRun or ConverterClose.
COMMBASE_API int ConverterOpen(ConverterJob* job, const ConverterSettings* settings,
                               const char* targetName);
// 7006: names the source character set; an empty name means plain ASCII. 0 on success, -1 for
// an unknown name or a job that is not open.
COMMBASE_API int ConverterSetSource(ConverterJob* job, const SourceCharset* source,
                                    const char* sourceName);
// 7008: converts input into output and releases the job. 0 on success; -1 when the job is not
// ready or the output would not fit (outputLength then holds the whole characters that fit).
COMMBASE_API int ConverterRun(ConverterJob* job);
// 7004: releases a job that was not run; harmless after ConverterRun.
COMMBASE_API int ConverterClose(ConverterJob* job);

}  // extern "C"

static_assert(sizeof(ConverterSettings) == 288);
static_assert(offsetof(ConverterSettings, firstChunk) == 4);
static_assert(offsetof(ConverterSettings, enabled) == 8);
static_assert(offsetof(ConverterSettings, replacement) == 12);
static_assert(offsetof(ConverterSettings, replacementDoubleByte) == 14);
static_assert(offsetof(ConverterSettings, reserved) == 16);
static_assert(offsetof(ConverterSettings, enabledToo) == 276);
static_assert(offsetof(ConverterSettings, outputForm) == 280);
static_assert(offsetof(SourceCharset, name) == 12);
// The job holds pointers, so its layout follows the pointer size; the order of its fields is
// the interface.
static_assert(offsetof(ConverterJob, input) == 0);
static_assert(offsetof(ConverterJob, inputLength) < offsetof(ConverterJob, output));
static_assert(offsetof(ConverterJob, output) < offsetof(ConverterJob, outputLength));
static_assert(offsetof(ConverterJob, outputLength) < offsetof(ConverterJob, capacity));
