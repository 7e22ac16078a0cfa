// The exports of the filter: the five text and property exports and the cell export. Each call is
// one job: it prepares its own context, opens the source (and the target), reads the document,
// writes, and releases everything on one path whatever the outcome; the first failure decides the
// status.

#include <cstring>

#include "cell_events.h"
#include "cell_walk.h"
#include "context.h"
#include "layout.h"
#include "lotus_common/filter_exports.h"
#include "properties.h"
#include "sheetmill/filter_exports.h"
#include "sheetmill/status.h"
#include "text_output.h"

SHEETMILL_DECLARE_FILTER_EXPORTS

namespace tallyleaf {
namespace {

using sheetmill::kStatusOk;
using sheetmill::kStatusOtherError;

constexpr int kPageCount = 1;  // these files hold one sheet

using lotus::CallLines;
using lotus::TextRequest;

constexpr const char* kLogTag = "wk1";

// The end of every call: the shared ending, then the reading and writing buffers.
int FinishCall(FilterContext& context, int status, const CallLines& lines) {
  status = context.call.finish(status, context.sink, context.written, lines);
  context.reader.release();
  CloseWriter(context);
  return status;
}

// The whole stream is checked before anything is written, so that a damaged or protected file
// never leaves part of its text behind.
int WriteDocument(FilterContext& context, const char* targetPath) {
  int status = SurveyRecords(context);
  if (status == kStatusOk && targetPath) status = context.call.openTarget(targetPath, context.sink);
  return status == kStatusOk ? WriteSheet(context) : status;
}

// Counts the pages, or writes the wanted one; the target is created only for a page that exists.
int ExtractPage(FilterContext& context, const TextRequest& call) {
  int status = CheckBof(context);
  if (status != kStatusOk) return status;
  if (*call.page == 0) {
    *call.page = kPageCount;
    return kStatusOk;
  }
  if (*call.page > kPageCount) return kStatusOtherError;
  return WriteDocument(context, call.targetPath);
}

int ExtractText(FilterContext& context, const TextRequest& call) {
  int status = context.call.openSource(call.sourcePath);
  if (status != kStatusOk) return status;
  return call.page ? ExtractPage(context, call) : WriteDocument(context, call.targetPath);
}

int RunTextCall(const TextRequest& call, const ExtractOptions* options, const LocaleInfo* locale,
                ErrorCallback callback) {
  if (!call.sourcePath || !options || !locale) return kStatusOtherError;
  FilterContext context;
  context.rememberText(call, options, locale, callback);
  const CallLines& lines = call.lines();
  int status = OpenWriter(context);
  if (status == kStatusOk) status = call.checkPage();
  context.call.openLog(context.flags, call.logDocument(), kLogTag, lines);
  if (status == kStatusOk) status = ExtractText(context, call);
  return FinishCall(context, status, lines);
}

int RunPropertyCall(const char* sourcePath, const ExtractOptions* options,
                    DocProperties* properties, const LocaleInfo* locale) {
  if (!sourcePath || !options || !properties || !locale) return kStatusOtherError;
  FilterContext context;
  context.remember(options, locale, nullptr);
  std::memset(properties, 0, sizeof *properties);
  int status = OpenWriter(context);
  context.converter.skipByteOrderMark();
  context.call.openLog(context.flags, sourcePath, kLogTag, lotus::kPropertyCallLines);
  if (status == kStatusOk) status = context.call.openSource(sourcePath);
  if (status == kStatusOk) status = ReadProperties(context, *properties);
  return FinishCall(context, status, lotus::kPropertyCallLines);
}

// Page 0 is the whole document, page 1 its one sheet; beyond it, as for the page text.
int RunCellCall(const char* sourcePath, const ExtractOptions* options, int page,
                const LocaleInfo* locale, CellCallback callback, void* callbackContext) {
  if (!sourcePath || !options || !locale || !callback) return kStatusOtherError;
  FilterContext context;
  context.remember(options, locale, nullptr);
  context.call.openLog(context.flags, sourcePath, kLogTag, lotus::kCellCallLines);
  int status = page < 0 || page > kPageCount ? kStatusOtherError : kStatusOk;
  if (status == kStatusOk) status = context.call.openSource(sourcePath);
  if (status == kStatusOk) status = SurveyRecords(context);
  if (status == kStatusOk) status = DeliverCells(context, callback, callbackContext);
  return FinishCall(context, status, lotus::kCellCallLines);
}

}  // namespace
}  // namespace tallyleaf

LOTUS_DEFINE_FILTER_EXPORTS(tallyleaf::RunTextCall, tallyleaf::RunPropertyCall,
                            tallyleaf::RunCellCall)
