#include "cell_walk.h"

#include <cstring>

#include "cell_formats.h"
#include "container.h"
#include "layout.h"
#include "lotus_common/cell_delivery.h"
#include "number_format.h"
#include "print_block_and_text_boxes.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace gridquill {
namespace {

using namespace sheetmill;

// Room for the texts of one value: the longest is a text box, up to 65535 bytes of LMBCS,
// which the widest output form writes in four bytes each.
constexpr size_t kCollectedTextSize = 4 * kTextBufferSize;

#define RETURN_IF_FAILED(expression)          \
  do {                                        \
    int status_ = (expression);               \
    if (status_ != kStatusOk) return status_; \
  } while (0)

bool OnPage(const FilterContext& context) {
  return context.requestedPage > 0;
}

// The sheet events up to the given sheet, each with its name in UTF-8; a page has only its own.
// The events that follow are of that sheet.
int AnnounceSheetsThrough(FilterContext& context, int sheet) {
  auto writeName = [&context](int named) {
    const char* name = context.sheetNames[named];
    return WriteText(context, name, std::strlen(name));
  };
  int pageSheet = OnPage(context) ? context.requestedPage - 1 : -1;
  return context.cells->announceSheetsThrough(sheet, pageSheet, int(kSheetNameSlots), writeName);
}

int AnnounceEveryNamedSheet(FilterContext& context) {
  return AnnounceSheetsThrough(context, context.sheetNameCount - 1);
}

// The stored text of a text cell: its displayed text, or the text written apart where the
// display loses what the cell holds (line breaks, flattened or dropped).
int CollectStoredText(FilterContext& context, size_t from, CellEvent& event) {
  const uint8_t* text = context.body + from;
  size_t length = BodyTextLength(context, from);
  bool unquoted = context.hasFlag(kFlagUnquoted);
  bool apart = unquoted ? lotus::HasInCellLineBreak(text, length)
                        : std::memchr(text, '\n', length) != nullptr;
  return context.cells->collectStoredText(event, apart,
                                          [&] { return WriteText(context, text, length); });
}

int DeliverText(FilterContext& context, CellEvent& event, size_t from) {
  context.cells->startValue();
  RETURN_IF_FAILED(WriteBodyText(context, from));
  RETURN_IF_FAILED(CollectStoredText(context, from, event));
  return context.cells->deliver(event);
}

int DeliverSpecial(FilterContext& context, CellEvent& event, int32_t kind, const char* name) {
  event.kind = kind;
  context.cells->startValue();
  RETURN_IF_FAILED(WriteText(context, name, std::strlen(name)));
  return context.cells->deliver(event);
}

int DeliverNumber(FilterContext& context, CellEvent& event, uint32_t code, const Number& value) {
  FormatClass format = ClassifyFormat(context.fileVersion, context.localeCode, code);
  event.formatKind = format.kind;
  event.decimals = format.decimals;
  lotus::CellDelivery& delivery = context.cells->startValue();
  delivery.setNumber(value, event);
  RETURN_IF_FAILED(WriteFormattedNumber(context, code, value));
  return delivery.deliver(event);
}

// A number or formula cell; a value word of 0xFFFF marks an error, NA, or a formula whose text
// follows in a formula-string record.
int DeliverNumberCell(FilterContext& context, CellEvent& event) {
  uint32_t code = LookupCellFormat(context);
  if (BodyU16(context, 10) == 0xFFFF) {
    switch (context.body[9]) {
      case 0xC0:
        return DeliverSpecial(context, event, kCellError, "ERR");
      case 0xD0:
        return DeliverSpecial(context, event, kCellNotAvailable, "NA");
      default:
        return kStatusOk;
    }
  }
  double value;
  std::memcpy(&value, context.body + 4, sizeof value);
  return DeliverNumber(context, event, code, value);
}

int DeliverValue(FilterContext& context, CellEvent& event) {
  switch (context.recordType) {
    case kLabel:
    case kStringCell:
      event.kind = kCellText;
      return DeliverText(context, event, context.recordType == kLabel ? 5 : 4);
    case kErrCell:
      return DeliverSpecial(context, event, kCellError, "ERR");
    case kNaCell:
      return DeliverSpecial(context, event, kCellNotAvailable, "NA");
    case kPackedNumber:
      event.kind = kCellNumber;
      return DeliverNumber(context, event, LookupCellFormat(context),
                           UnpackNumber(BodyU32(context, 4)));
    case kNumberCell:
    case kFormulaCell:
      event.kind = context.recordType == kNumberCell ? kCellNumber : kCellFormula;
      return DeliverNumberCell(context, event);
    case kFormulaString:
      if (context.body[4] != 1 && context.body[4] != 4) return kStatusOk;  // as the text
      event.kind = kCellFormula;
      return DeliverText(context, event, 5);
    default:
      return kStatusOk;
  }
}

int DeliverCell(FilterContext& context) {
  int row = BodyU16(context, 0), sheet = context.body[2], column = context.body[3];
  if (OnPage(context) && sheet + 1 != context.requestedPage) return kStatusOk;
  RETURN_IF_FAILED(AnnounceSheetsThrough(context, sheet));
  context.sheet = sheet;
  CellEvent event = lotus::CellDelivery::Blank(kCellEventCell, sheet);
  event.row = row;
  event.column = column;
  event.formatKind = kFormatGeneral;
  return DeliverValue(context, event);
}

// Notes, text boxes and print texts belong to the sheet the walk is on.
int TextsSheet(const FilterContext& context) {
  if (OnPage(context)) return context.requestedPage - 1;
  return context.sheet < 0 ? 0 : context.sheet;
}

int DeliverCollectedText(FilterContext& context, int32_t type) {
  lotus::CellDelivery& delivery = *context.cells;
  if (delivery.shownLength() == 0) return kStatusOk;
  CellEvent event = lotus::CellDelivery::Blank(type, TextsSheet(context));
  delivery.setStoredText(event, false);
  return delivery.deliver(event);
}

int DeliverPrintText(FilterContext& context) {
  RETURN_IF_FAILED(DeliverCollectedText(context, kCellEventPrintText));
  context.cells->startValue();  // the next text of the block starts empty
  return kStatusOk;
}

int DeliverPrintBlock(FilterContext& context) {
  if (context.printBlockCount >= 2) {  // only the last print block is written
    --context.printBlockCount;
    return kStatusOk;
  }
  RETURN_IF_FAILED(AnnounceSheetsThrough(context, TextsSheet(context)));
  context.cells->startValue();
  return WritePrintBlock(context, DeliverPrintText);
}

int DeliverWritten(FilterContext& context, int (*write)(FilterContext&), int32_t type) {
  RETURN_IF_FAILED(AnnounceSheetsThrough(context, TextsSheet(context)));
  context.cells->startValue();
  RETURN_IF_FAILED(write(context));
  return DeliverCollectedText(context, type);
}

// The records the whole-document text writes, in the same places.
int HandleDocumentRecord(FilterContext& context) {
  if (IsCellRecord(context)) return DeliverCell(context);
  uint16_t type = context.recordType;
  if (type == kBlockBegin && BodyU32(context, 0) == kPrintBlockId) {
    return DeliverPrintBlock(context);
  }
  if (type == kBlockEnd && BodyU32(context, 0) == kSheetDataId) {
    return AnnounceEveryNamedSheet(context);
  }
  if (IsNoteText(type)) return DeliverWritten(context, WriteNote, kCellEventNote);
  if (type == kTextBox) return DeliverWritten(context, WriteTextBox, kCellEventTextBox);
  return kStatusOk;
}

// The records one page writes: its cells, the print block, and its sheet's text boxes.
int HandlePageRecord(FilterContext& context) {
  if (IsCellRecord(context)) return DeliverCell(context);
  switch (context.recordType) {
    case kBlockBegin:
      return BodyU32(context, 0) == kPrintBlockId ? DeliverPrintBlock(context) : kStatusOk;
    case kSheetName:
      ++context.pageSheetNamesSeen;
      return kStatusOk;
    case kTextBox:
      if (context.pageSheetNamesSeen != context.requestedPage) return kStatusOk;
      return DeliverWritten(context, WriteTextBox, kCellEventTextBox);
    default:
      return kStatusOk;
  }
}

int WalkCells(FilterContext& context, int page) {
  int status = LoadBentoDirectory(context, nullptr, false);
  if (status == kStatusOk && context.entryCount == 0) status = kStatusInvalidLotusFile;
  if (status == kStatusOk) status = RunFirstPass(context);
  if (status != kStatusOk) return status;
  if (page > context.sheetNameCount) return kStatusOtherError;  // as the page text
  context.requestedPage = page;
  status = PassStatus(RunSecondPass(context, page ? HandlePageRecord : HandleDocumentRecord));
  if (status != kStatusOk) return status;
  return page ? AnnounceSheetsThrough(context, page - 1) : AnnounceEveryNamedSheet(context);
}

}  // namespace

int ExtractCells(const char* sourcePath, const ExtractOptions* options, int page,
                 const LocaleInfo* locale, CellCallback callback, void* callbackContext) {
  if (!options || !callback || page < 0) return kStatusOtherError;
  ExtractOptions cellOptions = lotus::CellExportOptions(*options);
  lotus::CellDelivery delivery(callback, callbackContext);
  FilterContext context;
  context.remember(&cellOptions, locale, nullptr);
  context.cells = &delivery;
  int status = OpenFilterContext(context, sourcePath, sourcePath);
  context.converter.skipByteOrderMark();  // texts handed over never open with one
  if (status == kStatusOk && !delivery.allocate(kCollectedTextSize)) status = kStatusNoMemory;
  if (status == kStatusOk) status = WalkCells(context, page);
  return FinishCall(context, status);
}

}  // namespace gridquill
