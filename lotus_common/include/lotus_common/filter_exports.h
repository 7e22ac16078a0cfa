// The C exports of a Lotus filter library, written once. A filter names the three jobs behind
// them and expands LOTUS_DEFINE_FILTER_EXPORTS in its exports.cpp; the definitions are checked
// against SHEETMILL_DECLARE_FILTER_EXPORTS. The pointer checks the four text exports share
// are made here, so that every filter answers a malformed call alike.
#pragma once

#include "lotus_common/filter_call.h"
#include "sheetmill/filter_exports.h"
#include "sheetmill/status.h"

namespace lotus {

// A filter's text job: the whole document or one page, to a file or a stream.
using TextJob = int (*)(const TextRequest& request, const ExtractOptions* options,
                        const LocaleInfo* locale, ErrorCallback callback);

enum class TextExport { kFile, kPageFile, kStream, kPageStream };

// Refuses what the export itself cannot take (no target file, no page number), then runs the
// job.
inline int RunTextExport(TextExport kind, TextJob job, const TextRequest& request,
                         const ExtractOptions* options, const LocaleInfo* locale,
                         ErrorCallback callback) {
  bool toFile = kind == TextExport::kFile || kind == TextExport::kPageFile;
  bool paged = kind == TextExport::kPageFile || kind == TextExport::kPageStream;
  if (toFile && !request.targetPath) return sheetmill::kStatusTargetCantCreate;
  if (paged && !request.page) return sheetmill::kStatusOtherError;
  return job(request, options, locale, callback);
}

}  // namespace lotus

// textJob: a lotus::TextJob (in parentheses when it holds a comma); propertiesJob and cellsJob
// take the arguments of GetProperty and GetCells as they come.
#define LOTUS_DEFINE_FILTER_EXPORTS(textJob, propertiesJob, cellsJob)                              \
  SHEETMILL_DECLARE_FILTER_EXPORTS                                                                 \
  extern "C" {                                                                                     \
  int GetTextWithErrCallback(const char* sourcePath, const char* targetPath,                       \
                             const ExtractOptions* options, const LocaleInfo* locale,              \
                             ErrorCallback callback) {                                             \
    return lotus::RunTextExport(lotus::TextExport::kFile, textJob,                                 \
                                {sourcePath, targetPath, 0, nullptr}, options, locale, callback);  \
  }                                                                                                \
  int GetPageTextWithErrCallback(const char* sourcePath, const char* targetPath,                   \
                                 const ExtractOptions* options, int* page,                         \
                                 const LocaleInfo* locale, ErrorCallback callback) {               \
    return lotus::RunTextExport(lotus::TextExport::kPageFile, textJob,                             \
                                {sourcePath, targetPath, 0, page}, options, locale, callback);     \
  }                                                                                                \
  int GetTextStreamWithErrCallback(const char* sourcePath, int stream,                             \
                                   const ExtractOptions* options, const LocaleInfo* locale,        \
                                   ErrorCallback callback) {                                       \
    return lotus::RunTextExport(lotus::TextExport::kStream, textJob,                               \
                                {sourcePath, nullptr, stream, nullptr}, options, locale,           \
                                callback);                                                         \
  }                                                                                                \
  int GetPageTextStreamWithErrCallback(const char* sourcePath, int stream,                         \
                                       const ExtractOptions* options, int* page,                   \
                                       const LocaleInfo* locale, ErrorCallback callback) {         \
    return lotus::RunTextExport(lotus::TextExport::kPageStream, textJob,                           \
                                {sourcePath, nullptr, stream, page}, options, locale, callback);   \
  }                                                                                                \
  int GetProperty(const char* sourcePath, const ExtractOptions* options,                           \
                  DocProperties* properties, const LocaleInfo* locale) {                           \
    return propertiesJob(sourcePath, options, properties, locale);                                 \
  }                                                                                                \
  int GetCells(const char* sourcePath, const ExtractOptions* options, int page,                    \
               const LocaleInfo* locale, CellCallback callback, void* callbackContext) {           \
    return cellsJob(sourcePath, options, page, locale, callback, callbackContext);                 \
  }                                                                                                \
  }
