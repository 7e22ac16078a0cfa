// The exports of the Gridquill library, with C linkage.

#include "cell_walk.h"
#include "layout.h"
#include "sheetmill/filter_exports.h"

SHEETMILL_DECLARE_FILTER_EXPORTS

using gridquill::OutputTarget;

extern "C" {

int GetTextWithErrCallback(const char* sourcePath, const char* targetPath,
                           const ExtractOptions* options, const LocaleInfo* locale,
                           ErrorCallback callback) {
  return gridquill::ExtractText(sourcePath, OutputTarget{targetPath, 0, false}, options, locale,
                                callback);
}

int GetPageTextWithErrCallback(const char* sourcePath, const char* targetPath,
                               const ExtractOptions* options, int* page, const LocaleInfo* locale,
                               ErrorCallback callback) {
  return gridquill::ExtractPage(sourcePath, OutputTarget{targetPath, 0, false}, options, page,
                                locale, callback);
}

int GetTextStreamWithErrCallback(const char* sourcePath, int stream, const ExtractOptions* options,
                                 const LocaleInfo* locale, ErrorCallback callback) {
  return gridquill::ExtractText(sourcePath, OutputTarget{nullptr, stream, true}, options, locale,
                                callback);
}

int GetPageTextStreamWithErrCallback(const char* sourcePath, int stream,
                                     const ExtractOptions* options, int* page,
                                     const LocaleInfo* locale, ErrorCallback callback) {
  return gridquill::ExtractPage(sourcePath, OutputTarget{nullptr, stream, true}, options, page,
                                locale, callback);
}

int GetProperty(const char* sourcePath, const ExtractOptions* options, DocProperties* properties,
                const LocaleInfo* locale) {
  return gridquill::ExtractProperties(sourcePath, options, properties, locale);
}

int GetCells(const char* sourcePath, const ExtractOptions* options, int page,
             const LocaleInfo* locale, CellCallback callback, void* callbackContext) {
  return gridquill::ExtractCells(sourcePath, options, page, locale, callback, callbackContext);
}

}  // extern "C"
