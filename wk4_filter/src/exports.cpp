// The exports of the filter. Each call is one job: it prepares its own context, opens the
// source (and the target), reads the document, writes, and releases everything on one path
// whatever the outcome; the first failure decides the status.

#include <cstring>

#include "cell_walk.h"
#include "container.h"
#include "context.h"
#include "lotus_common/filter_exports.h"
#include "properties.h"
#include "record_reader.h"
#include "sheetmill/filter_exports.h"
#include "sheetmill/status.h"
#include "text_output.h"

SHEETMILL_DECLARE_FILTER_EXPORTS

namespace ledgerline {
namespace {

using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusNoMemory;
using sheetmill::kStatusOk;
using sheetmill::kStatusOtherError;

constexpr int64_t kLastSheetOffsetInStream = 14;  // data byte 10 of the opening BOF record

using lotus::CallLines;
using lotus::TextRequest;

constexpr const char* kLogTag = "wk4";

void OpenLog(FilterContext& context, const char* documentPath, const CallLines& lines) {
  context.call.openLog(context.flags, documentPath, kLogTag, lines);
}

// The end of every call: the reading gives back its blocks, the shared ending flushes and
// closes the files, and the writer's buffers go last.
int FinishCall(FilterContext& context, int status, const CallLines& lines) {
  const lotus::CallLog& log = context.call.log();
  context.window.release(log);
  context.formats.clear(log);
  context.segments.clear(log);
  if (context.cells) context.cells->release();
  status = context.call.finish(status, context.sink, context.written, lines);
  CloseWriter(context);
  return status;
}

int RequireStream(const FilterContext& context) {
  const SegmentList& stream = context.segments;
  bool usable = stream.exists() && stream.typeName()[0] != '\0' && !stream.empty();
  return usable ? kStatusOk : kStatusInvalidLotusFile;
}

// The number of sheets, from the opening BOF record of the stream.
int CountPages(FilterContext& context, int& pages) {
  uint8_t lastSheet = 0;
  int64_t at = int64_t(context.segments.first()->offset) + kLastSheetOffsetInStream;
  if (FileSeek(context.call.source(), at, 0) != 0 ||
      FileRead(&lastSheet, 1, 1, context.call.source()) != 1) {
    return kStatusInvalidLotusFile;
  }
  context.lastSheet = lastSheet;
  pages = lastSheet + 1;
  return kStatusOk;
}

// Opens the source (and, for the whole document, the target) and finds the worksheet stream.
int OpenDocument(FilterContext& context, const TextRequest& call) {
  int status = context.call.openSource(call.sourcePath);
  if (status == kStatusOk && call.targetPath && !call.page) {
    status = context.call.openTarget(call.targetPath, context.sink);
  }
  if (status == kStatusOk) status = ReadContainer(context, nullptr);
  return status == kStatusOk ? RequireStream(context) : status;
}

// Counts the pages, or writes the wanted one; the target is created only for a page that exists.
int ExtractPage(FilterContext& context, const TextRequest& call) {
  int pages = 0;
  int status = CountPages(context, pages);
  if (status != kStatusOk) return status;
  if (*call.page == 0) {
    *call.page = pages;
    return kStatusOk;
  }
  if (*call.page > pages) return kStatusOtherError;
  if (call.targetPath) status = context.call.openTarget(call.targetPath, context.sink);
  context.pageSheet = *call.page - 1;
  return status == kStatusOk ? RunRecordLoop(context) : status;
}

int ExtractText(FilterContext& context, const TextRequest& call) {
  int status = OpenDocument(context, call);
  if (status != kStatusOk) return status;
  return call.page ? ExtractPage(context, call) : RunRecordLoop(context);
}

int RunTextCall(const TextRequest& call, const ExtractOptions* options, const LocaleInfo* locale,
                ErrorCallback callback) {
  if (!call.sourcePath || !options || !locale) return kStatusOtherError;
  FilterContext context;
  context.rememberText(call, options, locale, callback);
  const CallLines& lines = call.lines();
  int status = OpenWriter(context);
  if (status == kStatusOk) status = call.checkPage();
  OpenLog(context, call.logDocument(), lines);
  if (status == kStatusOk) status = ExtractText(context, call);
  return FinishCall(context, status, lines);
}

int ReadProperties(const char* sourcePath, const ExtractOptions* options, DocProperties* properties,
                   const LocaleInfo* locale) {
  if (!sourcePath || !options || !properties || !locale) return kStatusOtherError;
  FilterContext context;
  context.remember(options, locale, nullptr);
  context.converter.skipByteOrderMark();  // property texts never open with one
  std::memset(properties, 0, sizeof *properties);
  int status = OpenWriter(context);
  OpenLog(context, sourcePath, lotus::kPropertyCallLines);
  if (status == kStatusOk) status = context.call.openSource(sourcePath);
  DocPropertiesReader reader(context, *properties);
  if (status == kStatusOk) status = ReadContainer(context, &reader);
  if (status == kStatusOk) status = reader.fillFromHeader();
  return FinishCall(context, status, lotus::kPropertyCallLines);
}

// Finds the sheet of a page call; a page beyond the last fails as it does for the page text.
int ChooseSheet(FilterContext& context, int page) {
  if (page == 0) return kStatusOk;
  int pages = 0;
  int status = CountPages(context, pages);
  if (status != kStatusOk) return status;
  if (page > pages) return kStatusOtherError;
  context.pageSheet = page - 1;
  return kStatusOk;
}

int WalkCells(FilterContext& context, const char* sourcePath, int page) {
  int status = context.call.openSource(sourcePath);
  if (status == kStatusOk) status = ReadContainer(context, nullptr);
  if (status == kStatusOk) status = RequireStream(context);
  if (status == kStatusOk) status = ChooseSheet(context, page);
  if (status == kStatusOk) status = RunRecordLoop(context);
  return status == kStatusOk ? AnnounceRemainingSheets(context) : status;
}

int RunCellCall(const char* sourcePath, const ExtractOptions* options, int page,
                const LocaleInfo* locale, CellCallback callback, void* callbackContext) {
  if (!sourcePath || !options || !locale || !callback) return kStatusOtherError;
  ExtractOptions cellOptions = lotus::CellExportOptions(*options);
  FilterContext context;
  context.remember(&cellOptions, locale, nullptr);
  context.converter.skipByteOrderMark();  // texts handed over never open with one
  lotus::CellDelivery delivery(callback, callbackContext);
  context.cells = &delivery;
  int status = page < 0 || page > lotus::kMostPages ? kStatusOtherError : OpenWriter(context);
  if (status == kStatusOk && !delivery.allocate(kCollectedTextSize)) status = kStatusNoMemory;
  OpenLog(context, sourcePath, lotus::kCellCallLines);
  if (status == kStatusOk) status = WalkCells(context, sourcePath, page);
  return FinishCall(context, status, lotus::kCellCallLines);
}

}  // namespace
}  // namespace ledgerline

LOTUS_DEFINE_FILTER_EXPORTS(ledgerline::RunTextCall, ledgerline::ReadProperties,
                            ledgerline::RunCellCall)
