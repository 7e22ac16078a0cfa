#include "cell_walk.h"

#include <algorithm>
#include <cstring>

#include "context.h"
#include "layout.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/cell_delivery.h"
#include "lotus_common/record_types.h"
#include "number_format.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace ledgerline {

using sheetmill::kStatusOk;

namespace {

using namespace lotus::wk4;

constexpr uint8_t kSpecialKind = 7;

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
    case 5:
      return;  // the general form
    case kSpecialKind:
      event.formatKind = kSpecialFormats[format->digits()];
      return;
    default:
      event.formatKind = sheetmill::kFormatOther;
      return;
  }
  event.decimals = format->digits();
}

// The sheet events up to the given sheet, each with the name it is headed with, in UTF-8; a
// page has only its own. The events that follow are of that sheet.
int AnnounceSheetsThrough(FilterContext& context, int sheet) {
  auto writeName = [&context](int named) { return WriteSheetName(context, named); };
  return context.cells->announceSheetsThrough(sheet, context.pageSheet, int(kSheetCount),
                                              writeName);
}

// The stored text of a label or formula string; it differs from the displayed text only where
// unquoted output flattens an in-cell line break.
int CollectStoredText(FilterContext& context, const uint8_t* text, size_t length,
                      CellEvent& event) {
  bool apart = context.hasFlag(sheetmill::kFlagUnquoted) && lotus::HasInCellLineBreak(text, length);
  return context.cells->collectStoredText(event, apart,
                                          [&] { return WriteLotusText(context, text, length); });
}

// The kind and stored value of the cell record in hand; false for a formula whose result
// comes with a later record (an error, NA or string).
bool DescribeValue(FilterContext& context, CellEvent& event) {
  lotus::CellDelivery& delivery = *context.cells;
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
      delivery.setNumber(ExtendedValue(context.record + 4), event);
      return true;
    case kSmallNumber:
      event.kind = sheetmill::kCellNumber;
      delivery.setNumber(SmallNumberValue(lotus::U16At(context.record + 4)), event);
      return true;
    case kFormula:
      if (lotus::U16At(context.record + 12) == 0xFFFF) return false;
      event.kind = sheetmill::kCellFormula;
      delivery.setNumber(ExtendedValue(context.record + 4), event);
      return true;
    default:
      return false;
  }
}

CellEvent CellEventInHand(FilterContext& context, int& status) {
  const CellAddress& cell = context.cell;
  CellEvent event = lotus::CellDelivery::Blank(sheetmill::kCellEventCell, cell.sheet);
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

int DeliverCell(FilterContext& context) {
  RETURN_IF_FAILED(AnnounceSheetsThrough(context, context.cell.sheet));
  if (context.pageSheet < 0) context.sheet = uint8_t(context.cell.sheet);
  int status = kStatusOk;
  CellEvent event = CellEventInHand(context, status);
  RETURN_IF_FAILED(status);
  if (!DescribeValue(context, event)) return WriteCellValue(context);  // leaves the result pending
  context.cells->startValue();
  RETURN_IF_FAILED(WriteCellValue(context));
  if (event.kind == sheetmill::kCellText || context.recordType == kFormulaString) {
    size_t offset = TextOffsetOf(context.recordType);
    RETURN_IF_FAILED(CollectStoredText(context, context.record + offset,
                                       TextLength(context, offset, kMaxRecordData), event));
  }
  return context.cells->deliver(event);
}

int DeliverPendingResult(FilterContext& context, const char* name) {
  int status = kStatusOk;
  CellEvent event = CellEventInHand(context, status);
  RETURN_IF_FAILED(status);
  bool error = std::strcmp(name, "ERR") == 0;
  event.kind = error ? sheetmill::kCellError : sheetmill::kCellNotAvailable;
  context.cells->startValue();
  RETURN_IF_FAILED(WriteSpecialValue(context, name));
  return context.cells->deliver(event);
}

int DeliverFreeText(FilterContext& context) {
  RETURN_IF_FAILED(MoveToTextsSheet(context));
  int sheet = context.sheet;
  if (context.recordLength < 2) return kStatusOk;
  uint8_t text[kMaxRecordData];
  size_t kept = FreeTextOf(context, text);
  if (kept == 0) return kStatusOk;
  CellEvent event = lotus::CellDelivery::Blank(sheetmill::kCellEventNote, sheet);
  context.cells->startValue();
  RETURN_IF_FAILED(WriteLotusText(context, text, kept));
  RETURN_IF_FAILED(CollectStoredText(context, text, kept, event));
  return context.cells->deliver(event);
}

int DeliverTwoStrings(FilterContext& context) {
  RETURN_IF_FAILED(MoveToTextsSheet(context));
  int sheet = context.sheet;
  CellEvent event = lotus::CellDelivery::Blank(sheetmill::kCellEventNote, sheet);
  lotus::CellDelivery& delivery = context.cells->startValue();
  RETURN_IF_FAILED(WriteTwoStringTexts(context));
  if (delivery.shownLength() == 0) return kStatusOk;
  delivery.setStoredText(event, false);
  return delivery.deliver(event);
}

int AnnounceRemainingSheets(FilterContext& context) {
  if (context.pageSheet >= 0) return AnnounceSheetsThrough(context, context.pageSheet);
  return AnnounceSheetsThrough(context, context.lastSheet);
}

}  // namespace ledgerline
