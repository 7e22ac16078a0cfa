#include "cell_walk.h"

#include <algorithm>
#include <cstring>

#include "context.h"
#include "layout.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/exact_text.h"
#include "lotus_common/lotus_text.h"
#include "lotus_common/record_types.h"
#include "number_format.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace ledgerline {

using sheetmill::kStatusNoMemory;
using sheetmill::kStatusOk;
using sheetmill::kStatusUserAbort;

namespace {

using namespace lotus::wk4;

// A value is written in at most three chunks (an opening, the number, a closing), a two-string
// record in three (two texts and a separator); each converts to at most kConvertedBufferSize.
constexpr size_t kCollectedSize = 3 * kConvertedBufferSize + 1;
constexpr size_t kSheetNameUtf8Size = 4 * kSheetNameSize + 1;

constexpr uint8_t kSpecialKind = 7;
constexpr uint8_t kSheetDefaultSubType = 15;

#define RETURN_IF_FAILED(expression)          \
  do {                                        \
    int status_ = (expression);               \
    if (status_ != kStatusOk) return status_; \
  } while (0)

// What each special sub-type (0..15) is called in the interface.
constexpr int32_t kSpecialFormats[16] = {
    sheetmill::kFormatBar,     sheetmill::kFormatGeneral, sheetmill::kFormatDate,
    sheetmill::kFormatDate,    sheetmill::kFormatDate,    sheetmill::kFormatText,
    sheetmill::kFormatHidden,  sheetmill::kFormatTime,    sheetmill::kFormatTime,
    sheetmill::kFormatDate,    sheetmill::kFormatDate,    sheetmill::kFormatTime,
    sheetmill::kFormatTime,    sheetmill::kFormatOther,   sheetmill::kFormatOther,
    sheetmill::kFormatGeneral,
};

void DescribeFormat(const FormatEntry* format, CellEvent& event) {
  event.formatKind = sheetmill::kFormatGeneral;
  event.decimals = -1;
  if (!format) return;
  switch (format->kind()) {
    case 0:
      event.formatKind = sheetmill::kFormatFixed;
      break;
    case 1:
      event.formatKind = sheetmill::kFormatScientific;
      break;
    case 2:
      event.formatKind = sheetmill::kFormatCurrency;
      break;
    case 3:
      event.formatKind = sheetmill::kFormatPercent;
      break;
    case 4:
      event.formatKind = sheetmill::kFormatComma;
      break;
    case kSpecialKind:
      event.formatKind = kSpecialFormats[format->digits()];
      return;
    default:
      event.formatKind = sheetmill::kFormatOther;
      return;
  }
  event.decimals = format->digits();
}

// Every event starts from the same blank: no cell, no value, no texts.
CellEvent BlankEvent(int32_t kind, int sheet) {
  CellEvent event{};
  event.event = kind;
  event.sheet = sheet;
  event.row = event.column = event.decimals = -1;
  return event;
}

void StartCollecting(CellWalk& walk) {
  walk.shownLength = walk.storedLength = 0;
  walk.collectingStored = walk.keepLineBreaks = false;
}

int Deliver(FilterContext& context, CellEvent& event) {
  CellWalk& walk = *context.cells;
  walk.shown[walk.shownLength] = 0;
  event.shown = reinterpret_cast<const char*>(walk.shown);
  event.shownLength = walk.shownLength;
  if (!event.sheetName) event.sheetName = walk.sheetName;
  return walk.callback(&event, walk.callbackContext) == 0 ? kStatusOk : kStatusUserAbort;
}

// The name a sheet is headed with, in UTF-8: its own, else its letters.
int CollectSheetName(FilterContext& context, int sheet) {
  CellWalk& walk = *context.cells;
  StartCollecting(walk);
  const char* name = context.sheetNames[sheet];
  char letters[3] = {};
  if (name[0] == '\0') {
    letters[0] = char(sheet < 26 ? 'A' + sheet : 0x40 + sheet / 26);
    if (sheet >= 26) letters[1] = char(0x41 + sheet % 26);
    name = letters;
  }
  RETURN_IF_FAILED(
      WriteLotusText(context, reinterpret_cast<const uint8_t*>(name), std::strlen(name)));
  size_t length = std::min(walk.shownLength, kSheetNameUtf8Size - 1);
  std::memcpy(walk.sheetName, walk.shown, length);
  walk.sheetName[length] = '\0';
  return kStatusOk;
}

int AnnounceSheet(FilterContext& context, int sheet) {
  RETURN_IF_FAILED(CollectSheetName(context, sheet));
  CellEvent event = BlankEvent(sheetmill::kCellEventSheet, sheet);
  return Deliver(context, event);
}

// The sheet events up to the given sheet, each once and in order; a page has only its own.
int AnnounceSheetsThrough(FilterContext& context, int sheet) {
  CellWalk& walk = *context.cells;
  if (context.pageSheet >= 0) {
    if (walk.nextSheet > context.pageSheet) return kStatusOk;
    walk.nextSheet = context.pageSheet + 1;
    return AnnounceSheet(context, context.pageSheet);
  }
  for (; walk.nextSheet <= sheet && walk.nextSheet < int(kSheetCount); ++walk.nextSheet) {
    RETURN_IF_FAILED(AnnounceSheet(context, walk.nextSheet));
  }
  // The name of the sheet in hand: its events borrow it.
  return sheet < walk.nextSheet - 1 ? CollectSheetName(context, sheet) : kStatusOk;
}

// The stored text of a label or formula string; it differs from the displayed text only where
// unquoted output flattens an in-cell line break.
int CollectStoredText(FilterContext& context, const uint8_t* text, size_t length,
                      CellEvent& event) {
  CellWalk& walk = *context.cells;
  bool flattened = context.hasFlag(sheetmill::kFlagUnquoted) &&
                   std::search(text, text + length, lotus::kInCellLineBreak,
                               lotus::kInCellLineBreak + lotus::kInCellLineBreakSize) !=
                       text + length;
  if (flattened) {
    walk.collectingStored = walk.keepLineBreaks = true;
    RETURN_IF_FAILED(WriteLotusText(context, text, length));
    walk.collectingStored = walk.keepLineBreaks = false;
  }
  const uint8_t* stored = flattened ? walk.stored : walk.shown;
  size_t storedLength = flattened ? walk.storedLength : walk.shownLength;
  walk.stored[std::min(walk.storedLength, kCollectedSize - 1)] = 0;
  event.text = reinterpret_cast<const char*>(stored);
  event.textLength = storedLength;
  return kStatusOk;
}

// The length of a zero-terminated text from `offset` of the record in hand.
size_t RecordTextLength(const FilterContext& context, size_t offset) {
  if (offset >= context.recordLength) return 0;
  const uint8_t* start = context.record + offset;
  const void* end = std::memchr(start, 0, context.recordLength - offset);
  size_t length = end ? size_t(static_cast<const uint8_t*>(end) - start) : context.recordLength - offset;
  return std::min(length, kMaxRecordData);
}

void SetNumber(CellWalk& walk, const lotus::ExactNumber& value, CellEvent& event) {
  event.number = double(value.approximate());
  if (lotus::DoubleHolds(value)) return;
  if (lotus::WriteExactDecimal(value, walk.exactNumber, lotus::kExactDecimalSize) > 0) {
    event.exactNumber = walk.exactNumber;
  }
}

// The kind and stored value of the cell record in hand; false for a formula whose result
// comes with a later record (an error, NA or string).
bool DescribeValue(FilterContext& context, CellEvent& event) {
  CellWalk& walk = *context.cells;
  switch (context.recordType) {
    case kError:
      event.kind = sheetmill::kCellError;
      return true;
    case kNotAvailable:
      event.kind = sheetmill::kCellNotAvailable;
      return true;
    case kLabel:
      event.kind = sheetmill::kCellText;
      return true;
    case kFormulaString:
      event.kind = sheetmill::kCellFormula;
      return true;
    case kNumber:
      event.kind = sheetmill::kCellNumber;
      SetNumber(walk, ExtendedValue(context.record + 4), event);
      return true;
    case kSmallNumber:
      event.kind = sheetmill::kCellNumber;
      SetNumber(walk, SmallNumberValue(lotus::U16At(context.record + 4)), event);
      return true;
    case kFormula:
      if (lotus::U16At(context.record + 12) == 0xFFFF) return false;
      event.kind = sheetmill::kCellFormula;
      SetNumber(walk, ExtendedValue(context.record + 4), event);
      return true;
    default:
      return false;
  }
}

CellEvent CellEventInHand(FilterContext& context, int& status) {
  const CellAddress& cell = context.cell;
  CellEvent event = BlankEvent(sheetmill::kCellEventCell, cell.sheet);
  event.row = cell.row;
  event.column = cell.column;
  FormatEntry merged;
  DescribeFormat(DisplayFormat(context, merged, status), event);
  return event;
}

// Free texts and two-string records follow the cells: on a page they belong to its sheet, in
// the whole document to the last sheet (or to a later one a cell went to), as in the text.
int MoveToTextsSheet(FilterContext& context) {
  if (context.pageSheet >= 0) {
    context.sheet = uint8_t(context.pageSheet);
  } else if (context.sheet <= context.lastSheet) {
    context.sheet = context.lastSheet;
  }
  return AnnounceSheetsThrough(context, context.sheet);
}

size_t TextOffsetOf(uint16_t recordType) {
  return recordType == kLabel ? 5 : 4;  // a label's byte 4 is its prefix character
}

}  // namespace

int OpenCellWalk(CellWalk& walk) {
  walk.shown = static_cast<uint8_t*>(MemAlloc(kCollectedSize));
  walk.stored = static_cast<uint8_t*>(MemAlloc(kCollectedSize));
  walk.sheetName = static_cast<char*>(MemAlloc(kSheetNameUtf8Size));
  walk.exactNumber = static_cast<char*>(MemAlloc(lotus::kExactDecimalSize));
  if (!walk.shown || !walk.stored || !walk.sheetName || !walk.exactNumber) return kStatusNoMemory;
  walk.sheetName[0] = '\0';
  return kStatusOk;
}

void CloseCellWalk(CellWalk& walk) {
  MemFree(walk.shown);
  MemFree(walk.stored);
  MemFree(walk.sheetName);
  MemFree(walk.exactNumber);
  walk.shown = walk.stored = nullptr;
  walk.sheetName = walk.exactNumber = nullptr;
}

void CollectConverted(CellWalk& walk, const uint8_t* bytes, size_t length) {
  uint8_t* buffer = walk.collectingStored ? walk.stored : walk.shown;
  size_t& used = walk.collectingStored ? walk.storedLength : walk.shownLength;
  size_t room = kCollectedSize - 1 - used;
  std::memcpy(buffer + used, bytes, std::min(length, room));
  used += std::min(length, room);
}

int DeliverCell(FilterContext& context) {
  RETURN_IF_FAILED(AnnounceSheetsThrough(context, context.cell.sheet));
  if (context.pageSheet < 0) context.sheet = uint8_t(context.cell.sheet);
  int status = kStatusOk;
  CellEvent event = CellEventInHand(context, status);
  RETURN_IF_FAILED(status);
  if (!DescribeValue(context, event)) return WriteCellValue(context);  // leaves the result pending
  StartCollecting(*context.cells);
  RETURN_IF_FAILED(WriteCellValue(context));
  if (event.kind == sheetmill::kCellText || context.recordType == kFormulaString) {
    size_t offset = TextOffsetOf(context.recordType);
    RETURN_IF_FAILED(CollectStoredText(context, context.record + offset,
                                       RecordTextLength(context, offset), event));
  }
  return Deliver(context, event);
}

int DeliverPendingResult(FilterContext& context, const char* name) {
  int status = kStatusOk;
  CellEvent event = CellEventInHand(context, status);
  RETURN_IF_FAILED(status);
  bool error = std::strcmp(name, "ERR") == 0;
  event.kind = error ? sheetmill::kCellError : sheetmill::kCellNotAvailable;
  StartCollecting(*context.cells);
  RETURN_IF_FAILED(WriteSpecialValue(context, name));
  return Deliver(context, event);
}

int DeliverFreeText(FilterContext& context) {
  RETURN_IF_FAILED(MoveToTextsSheet(context));
  int sheet = context.sheet;
  if (context.recordLength < 2) return kStatusOk;
  uint8_t text[kMaxRecordData];
  size_t kept = FreeTextOf(context, text);
  if (kept == 0) return kStatusOk;
  CellEvent event = BlankEvent(sheetmill::kCellEventNote, sheet);
  StartCollecting(*context.cells);
  RETURN_IF_FAILED(WriteLotusText(context, text, kept));
  RETURN_IF_FAILED(CollectStoredText(context, text, kept, event));
  return Deliver(context, event);
}

int DeliverTwoStrings(FilterContext& context) {
  RETURN_IF_FAILED(MoveToTextsSheet(context));
  int sheet = context.sheet;
  CellEvent event = BlankEvent(sheetmill::kCellEventNote, sheet);
  StartCollecting(*context.cells);
  RETURN_IF_FAILED(WriteTwoStringTexts(context));
  if (context.cells->shownLength == 0) return kStatusOk;
  event.text = reinterpret_cast<const char*>(context.cells->shown);
  event.textLength = context.cells->shownLength;
  return Deliver(context, event);
}

int AnnounceRemainingSheets(FilterContext& context) {
  if (context.pageSheet >= 0) return AnnounceSheetsThrough(context, context.pageSheet);
  return AnnounceSheetsThrough(context, context.lastSheet);
}

}  // namespace ledgerline
