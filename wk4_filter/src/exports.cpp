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
using sheetmill::kStatusOutputBudgetReached;
using sheetmill::kStatusSourceCantOpen;
using sheetmill::kStatusTargetCantCreate;

constexpr int kMostPages = 256;
constexpr int64_t kLastSheetOffsetInStream = 14;  // data byte 10 of the opening BOF record

// What distinguishes the four text exports.
struct TextCall {
  const char* sourcePath;
  const char* targetPath;  // null for the stream variants
  int stream;
  int* page;  // null for the whole-document variants
};

struct CallLines {
  const char* start;
  const char* success;
};
constexpr CallLines kTextLines{"\nLib QLX_VARNO export function:GETTEXT() start!",
                               "\nGETTEXT() operate successful!"};
constexpr CallLines kPageLines{"\nLib QLX_VARNO export function:GETPAGETEXT() start!",
                               "\nGETPAGETEXT() operate successful!"};
constexpr CallLines kCellLines{"\nLib QLX_VARNO export function:GETCELLS() start!",
                               "\nGETCELLS() operate successful!"};
constexpr CallLines kPropertyLines{"Lib QLX_VARNO export function:GETPROPERTY() start!",
                                   "\nGETPROPERTY() operate successful!"};

void Remember(FilterContext& context, const ExtractOptions* options, const LocaleInfo* locale,
              ErrorCallback callback) {
  context.options = options;
  context.flags = options->flags;
  context.localeCode = locale->localeCode;
  context.callback = callback;
  // Names of up to 35 characters; a longer one is cut and then refused by the converter.
  size_t length = ::strnlen(options->encodingName, kEncodingNameSize - 1);
  std::memcpy(context.targetEncoding, options->encodingName, length);
  context.targetEncoding[length] = '\0';
}

void OpenLog(FilterContext& context, const char* documentPath, const CallLines& lines) {
  char logPath[kLogPathSize] = {};
  LogMakePath(documentPath, "wk4", logPath);
  context.log.flags = context.flags;
  context.log.log = LogOpen(context.flags, logPath);
  context.log.line(lines.start);
}

int OpenSource(FilterContext& context, const char* path) {
  context.source = FileOpen(path, "rb");
  if (!context.source) return kStatusSourceCantOpen;
  context.log.line("\nopened Appfile!");
  return kStatusOk;
}

int OpenTarget(FilterContext& context, const char* path) {
  context.targetPath = path;
  context.target = FileOpen(path, "wb");
  if (!context.target) return kStatusTargetCantCreate;
  context.sink.toFile(context.target);
  context.log.line("\nopened Txtfile!");
  return kStatusOk;
}

// Frees what the reading built and closes the target; an empty target is removed.
int ReleaseContext(FilterContext& context) {
  int status = kStatusOk;
  context.window.release(context.log);
  context.formats.clear(context.log);
  context.segments.clear(context.log);
  if (context.cells) context.cells->release();
  if (context.target) {
    context.targetLengthAtClose = FileLength(context.target);
    if (FileClose(context.target) != 0) {
      status = kStatusOtherError;
      context.log.line("\ncan't close Txtfile!");
    } else {
      context.log.line("\nclosed Txtfile!");
    }
    context.target = nullptr;
    if (context.targetLengthAtClose == 0) FileDelete(context.targetPath);
  }
  CloseWriter(context);
  return status;
}

int CloseSource(FilterContext& context) {
  if (!context.source) return kStatusOk;
  int closed = FileClose(context.source);
  context.source = nullptr;
  context.log.line(closed == 0 ? "\nclosed Appfile!" : "\ncan't close Appfile!");
  return closed == 0 ? kStatusOk : kStatusOtherError;
}

// The end of every call: release, close, drop a target that holds nothing worth keeping.
int FinishCall(FilterContext& context, int status, const CallLines& lines) {
  // Text gathered but not yet written counts like any write: its failure is the call's.
  int flushed = context.sink.flush();
  if (flushed != kStatusOk && (status == kStatusOk || status == kStatusOutputBudgetReached)) {
    status = flushed;
  }
  int released = ReleaseContext(context);
  int closed = CloseSource(context);
  if (status == kStatusOk) status = released != kStatusOk ? released : closed;
  bool keep = (status == kStatusOk || status == kStatusOutputBudgetReached) && context.written;
  if (context.targetPath && !keep && context.targetLengthAtClose != 0) {
    FileDelete(context.targetPath);
  }
  if (status == kStatusOk) context.log.line(lines.success);
  LogClose(context.log.flags, context.log.log);
  context.log.log = nullptr;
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
  if (FileSeek(context.source, at, 0) != 0 || FileRead(&lastSheet, 1, 1, context.source) != 1) {
    return kStatusInvalidLotusFile;
  }
  context.lastSheet = lastSheet;
  pages = lastSheet + 1;
  return kStatusOk;
}

// Opens the source (and, for the whole document, the target) and finds the worksheet stream.
int OpenDocument(FilterContext& context, const TextCall& call) {
  int status = OpenSource(context, call.sourcePath);
  if (status == kStatusOk && call.targetPath && !call.page) {
    status = OpenTarget(context, call.targetPath);
  }
  if (status == kStatusOk) status = ReadContainer(context, nullptr);
  return status == kStatusOk ? RequireStream(context) : status;
}

// Counts the pages, or writes the wanted one; the target is created only for a page that exists.
int ExtractPage(FilterContext& context, const TextCall& call) {
  int pages = 0;
  int status = CountPages(context, pages);
  if (status != kStatusOk) return status;
  if (*call.page == 0) {
    *call.page = pages;
    return kStatusOk;
  }
  if (*call.page > pages) return kStatusOtherError;
  if (call.targetPath) status = OpenTarget(context, call.targetPath);
  context.pageSheet = *call.page - 1;
  return status == kStatusOk ? RunRecordLoop(context) : status;
}

int ExtractText(FilterContext& context, const TextCall& call) {
  int status = OpenDocument(context, call);
  if (status != kStatusOk) return status;
  return call.page ? ExtractPage(context, call) : RunRecordLoop(context);
}

int RunTextCall(const TextCall& call, const ExtractOptions* options, const LocaleInfo* locale,
                ErrorCallback callback) {
  if (!call.sourcePath || !options || !locale) return kStatusOtherError;
  FilterContext context;
  Remember(context, options, locale, callback);
  context.stream = call.stream;
  context.streaming = call.targetPath == nullptr;
  const CallLines& lines = call.page ? kPageLines : kTextLines;
  int status = OpenWriter(context);
  if (status == kStatusOk && call.page && (*call.page < 0 || *call.page > kMostPages)) {
    status = kStatusOtherError;
  }
  OpenLog(context, call.targetPath ? call.targetPath : call.sourcePath, lines);
  if (status == kStatusOk) status = ExtractText(context, call);
  return FinishCall(context, status, lines);
}

int ReadProperties(const char* sourcePath, const ExtractOptions* options, DocProperties* properties,
                   const LocaleInfo* locale) {
  if (!sourcePath || !options || !properties || !locale) return kStatusOtherError;
  FilterContext context;
  Remember(context, options, locale, nullptr);
  context.firstChunkConverted = true;  // property texts never open with a byte-order mark
  std::memset(properties, 0, sizeof *properties);
  int status = OpenWriter(context);
  OpenLog(context, sourcePath, kPropertyLines);
  if (status == kStatusOk) status = OpenSource(context, sourcePath);
  DocPropertiesReader reader(context, *properties);
  if (status == kStatusOk) status = ReadContainer(context, &reader);
  if (status == kStatusOk) status = reader.fillFromHeader();
  return FinishCall(context, status, kPropertyLines);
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
  int status = OpenSource(context, sourcePath);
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
  Remember(context, &cellOptions, locale, nullptr);
  context.firstChunkConverted = true;  // texts handed over never open with a byte-order mark
  lotus::CellDelivery delivery(callback, callbackContext);
  context.cells = &delivery;
  int status = page < 0 || page > kMostPages ? kStatusOtherError : OpenWriter(context);
  if (status == kStatusOk && !delivery.allocate(kCollectedTextSize)) status = kStatusNoMemory;
  OpenLog(context, sourcePath, kCellLines);
  if (status == kStatusOk) status = WalkCells(context, sourcePath, page);
  return FinishCall(context, status, kCellLines);
}

}  // namespace
}  // namespace ledgerline

LOTUS_DEFINE_FILTER_EXPORTS((lotus::TextJobFor<ledgerline::TextCall, ledgerline::RunTextCall>),
                            ledgerline::ReadProperties, ledgerline::RunCellCall)
