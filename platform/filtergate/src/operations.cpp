// The dispatcher's operations: detect, choose the filter, make the locale, hand the call on.

#include <array>
#include <cstring>
#include <string_view>

#include "filter_loader.h"
#include "format_detection.h"
#include "sheetmill/filtergate.h"
#include "sheetmill/status.h"

namespace {

using filtergate::FilterExports;
using filtergate::FilterLibrary;

struct Language {
  std::string_view name;
  uint16_t localeCode;
};

// Names are compared whole and with case, so "Japanese" matches and "japanese" does not. A new
// language needs only a row here.
constexpr std::array kLanguages = {
    Language{"English", sheetmill::kLocaleWestern},
    Language{"Japanese", sheetmill::kLocaleJapanese},
    Language{"Simplified Chinese", sheetmill::kLocaleSimplifiedChinese},
    Language{"Traditional Chinese", sheetmill::kLocaleTraditionalChinese},
    Language{"Korean", sheetmill::kLocaleKorean},
};

// The locale of a language name; an empty name is English.
int LocaleOf(const ExtractOptions& options, LocaleInfo& locale) {
  // The length is capped at the array size, so a name that fills the whole field without a
  // terminator is not read past its end.
  std::string_view name(options.languageName,
                        strnlen(options.languageName, sizeof options.languageName));
  if (name.empty()) name = "English";
  for (const auto& language : kLanguages) {
    if (language.name == name) {
      locale = LocaleInfo{0, language.localeCode, 0};
      return sheetmill::kStatusOk;
    }
  }
  // The caller's locale is left as it was when no name matches.
  return sheetmill::kStatusLanguageNotSupported;
}

// Everything a call needs before it reaches the filter that reads the source.
struct Dispatch {
  FilterExports filter;
  LocaleInfo locale{};
};

// Runs the checks shared by the extraction operations, and their order decides which status wins
// when several things are wrong: a missing file with an unknown language reports the file. The
// language is settled before the library is loaded, so a bad name never causes a load. On success
// the five text and property pointers are set and may be called without a null check; getCells may
// still be null.
int Prepare(const char* source, const ExtractOptions* options, Dispatch& dispatch) {
  if (!source || !options) return sheetmill::kStatusOtherError;
  filtergate::Detection found = filtergate::DetectLotusFile(source);
  if (found.status != sheetmill::kStatusOk) return found.status;
  // Detection succeeds for a known format that has no filter, such as version word 0x8007, so this
  // case needs its own refusal.
  if (found.filter == FilterLibrary::kNone) return sheetmill::kStatusNotSupported;
  int status = LocaleOf(*options, dispatch.locale);
  if (status != sheetmill::kStatusOk) return status;
  return filtergate::LoadFilter(found.filter, dispatch.filter);
}

// The older operations carry the same options with the two names by pointer.
ExtractOptions FromLegacy(const LegacyOptions* legacy) {
  // Zeroing the whole struct gives every field not copied below a defined value and supplies the
  // terminators that copyName relies on.
  ExtractOptions options{};
  if (!legacy) return options;
  auto copyName = [](char* target, size_t size, const char* name) {
    // At most size - 1 characters are copied, so the last byte stays zero and a longer name is cut
    // short. A null name leaves the field empty, which LocaleOf takes as English for the language.
    if (name) std::strncpy(target, name, size - 1);
  };
  copyName(options.encodingName, sizeof options.encodingName, legacy->encodingName);
  copyName(options.languageName, sizeof options.languageName, legacy->languageName);
  options.byteOrder = legacy->byteOrder;
  options.flags = legacy->flags;
  options.appFlags = legacy->appFlags;
  options.outputBudget = legacy->outputBudget;
  options.separator = legacy->separator;
  return options;
}

}  // namespace

extern "C" {

int DetectFormat(const char* source, FormatInfo* info) {
  if (!info) return sheetmill::kStatusOtherError;
  // Cleared before any other check, so that after a refusal the caller finds an empty name and a
  // zero flag instead of old contents.
  std::memset(info, 0, sizeof *info);
  // A null source counts as a file that cannot be opened here, while Prepare answers
  // kStatusOtherError for it.
  if (!source) return sheetmill::kStatusSourceCantOpen;
  filtergate::Detection found = filtergate::DetectLotusFile(source);
  if (found.status != sheetmill::kStatusOk) return found.status;
  // The name is copied without a terminator; the zeroes written above end it. The longest name in
  // the detection table has 30 characters, so formatName needs at least 31 bytes, and a longer
  // entry there needs a larger field.
  std::memcpy(info->formatName, found.name.data(), found.name.size());
  // A recognised format without a filter is still a success here and only raises this flag; the
  // extraction operations refuse the same file with kStatusNotSupported.
  info->unreadable = found.filter == FilterLibrary::kNone ? 1 : 0;
  return sheetmill::kStatusOk;
}

int GetText_V4(const char* source, const char* target, const ExtractOptions* options,
               ErrorCallback callback) {
  Dispatch dispatch;
  int status = Prepare(source, options, dispatch);
  if (status != sheetmill::kStatusOk) return status;
  // The filter's status goes back unchanged. The locale lives in this stack frame, so its address
  // is good only until the call returns.
  return dispatch.filter.getText(source, target, options, &dispatch.locale, callback);
}

int GetPageText_V4(const char* source, const char* target, const ExtractOptions* options,
                   int* pages, ErrorCallback callback) {
  Dispatch dispatch;
  int status = Prepare(source, options, dispatch);
  if (status != sheetmill::kStatusOk) return status;
  // Checked after Prepare, so trouble with the file, the language or the library is reported ahead
  // of a missing page counter.
  if (!pages) return sheetmill::kStatusOtherError;
  return dispatch.filter.getPageText(source, target, options, pages, &dispatch.locale, callback);
}

int GetProperty_V4(const char* source, const ExtractOptions* options, DocProperties* properties) {
  Dispatch dispatch;
  int status = Prepare(source, options, dispatch);
  if (status != sheetmill::kStatusOk) return status;
  // As with the page counter, a null result struct is reported only once Prepare has succeeded.
  if (!properties) return sheetmill::kStatusOtherError;
  return dispatch.filter.getProperty(source, options, properties, &dispatch.locale);
}

int GetTextStream_V4(const char* source, int stream, const ExtractOptions* options,
                     ErrorCallback callback) {
  Dispatch dispatch;
  int status = Prepare(source, options, dispatch);
  if (status != sheetmill::kStatusOk) return status;
  // The stream number is handed on as given; the dispatcher neither opens nor closes it.
  return dispatch.filter.getTextStream(source, stream, options, &dispatch.locale, callback);
}

int GetPageTextStream_V4(const char* source, int stream, const ExtractOptions* options, int* pages,
                         ErrorCallback callback) {
  Dispatch dispatch;
  int status = Prepare(source, options, dispatch);
  if (status != sheetmill::kStatusOk) return status;
  if (!pages) return sheetmill::kStatusOtherError;
  return dispatch.filter.getPageTextStream(source, stream, options, pages, &dispatch.locale,
                                           callback);
}

int GetCells_V4(const char* source, const ExtractOptions* options, int page, CellCallback callback,
                void* callbackContext) {
  Dispatch dispatch;
  int status = Prepare(source, options, dispatch);
  if (status != sheetmill::kStatusOk) return status;
  // The one export that LoadFilter may leave null while reporting success. It is tested before the
  // callback, so a filter without it gives kStatusDllFuncNotFound even when the callback is null
  // as well.
  if (!dispatch.filter.getCells) return sheetmill::kStatusDllFuncNotFound;
  if (!callback) return sheetmill::kStatusOtherError;
  return dispatch.filter.getCells(source, options, page, &dispatch.locale, callback,
                                  callbackContext);
}

// Protected Lotus files cannot be opened with a password here: the filters report them as
// encrypted (3001) whatever password is given, so the password forms read like the others.
// The password is never stored or logged.
int GetPwdText_V4(const char* source, const char* target, const ExtractOptions* options,
                  const char* /*password*/, ErrorCallback callback) {
  // Forwarding to the plain form keeps both on the same checks and status codes, so a change to
  // GetText_V4 reaches this one too.
  return GetText_V4(source, target, options, callback);
}

int GetPwdPageText_V4(const char* source, const char* target, const ExtractOptions* options,
                      int* pages, const char* /*password*/, ErrorCallback callback) {
  return GetPageText_V4(source, target, options, pages, callback);
}

int GetPwdProperty_V4(const char* source, const ExtractOptions* options, DocProperties* properties,
                      const char* /*password*/) {
  return GetProperty_V4(source, options, properties);
}

int GetText(const char* source, const char* target, const LegacyOptions* options) {
  // A null must be caught before the conversion: FromLegacy would turn it into zeroed options,
  // which Prepare accepts as English.
  if (!options) return sheetmill::kStatusOtherError;
  ExtractOptions modern = FromLegacy(options);
  // The converted options need to last only for this call. The older form has no callback
  // parameter, so null is passed on.
  return GetText_V4(source, target, &modern, nullptr);
}

int GetPageText(const char* source, const char* target, const LegacyOptions* options, int* pages) {
  if (!options) return sheetmill::kStatusOtherError;
  ExtractOptions modern = FromLegacy(options);
  // The page counter is passed through unchecked because GetPageText_V4 does the null test.
  return GetPageText_V4(source, target, &modern, pages, nullptr);
}

int GetProperty(const char* source, const LegacyOptions* options, DocProperties* properties) {
  if (!options) return sheetmill::kStatusOtherError;
  ExtractOptions modern = FromLegacy(options);
  return GetProperty_V4(source, &modern, properties);
}

int GetPwdText(const char* source, const char* target, const LegacyOptions* options,
               const char* /*password*/) {
  // Goes through the older plain form, which refuses null options and converts the rest.
  return GetText(source, target, options);
}

int GetPwdPageText(const char* source, const char* target, const LegacyOptions* options, int* pages,
                   const char* /*password*/) {
  return GetPageText(source, target, options, pages);
}

int GetPwdProperty(const char* source, const LegacyOptions* options, DocProperties* properties,
                   const char* /*password*/) {
  return GetProperty(source, options, properties);
}

}  // extern "C"
