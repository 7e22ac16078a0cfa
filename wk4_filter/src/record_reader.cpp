/*
 * Reads the worksheet stream record by record and hands each record to a handler chosen by its
 * type. RunRecordLoop picks one of three dispatch tables, for the whole document, one page or the
 * cell export, then alternates between filling the window and letting RunWindow use up the
 * complete records in it. Handlers share all their state through FilterContext: the record in
 * hand, the cell address, the sheet limits and the count of EOFs. Each record is checked for its
 * place in the stream, and a pending formula result is settled, before its handler runs.
 */
#include "record_reader.h"

#include <algorithm>
#include <array>

#include "cell_walk.h"
#include "layout.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/record_types.h"
#include "sheetmill/status.h"

namespace ledgerline {

using sheetmill::kStatusEncrypted;
using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusMaxLoopCount;
using sheetmill::kStatusOk;

namespace {

// Sizes the dispatch tables and is the limit CanStandHere tests, so a type that passes that test
// is a valid index. Raise it when adding a handler for a higher type.
constexpr uint16_t kLastKnownType = 209;
constexpr uint8_t kEofsInStream = 2;  // the worksheet block and the formatting block
constexpr uint16_t kBofLength = 26;
constexpr uint16_t kPasswordLength = 4;

using namespace lotus::wk4;

// The second byte of a format record, which says what the rest of it describes.
enum FormatRecordKind : uint8_t { kRowFormats = 0, kSheetDefault = 1, kCopiedRow = 2 };

using Handler = int (*)(FilterContext&);

using lotus::U16At;

// Fills the unused table slots, so dispatch needs no null test.
int Ignore(FilterContext&) {
  return kStatusOk;
}

int OnBof(FilterContext& context) {
  // Only the first BOF of a whole-document run sets the last sheet; the BOF of the formatting
  // block must not replace it, and a page run keeps the value it started with. CanStandHere has
  // already required 26 bytes, so byte 10 is present.
  if (context.eofCount == 0 && !context.bofSeen && context.pageSheet < 0) {
    context.lastSheet = context.record[10];
  }
  context.bofSeen = true;
  context.betweenBlocks = false;
  return kStatusOk;
}

int OnEof(FilterContext& context) {
  ++context.eofCount;
  // Until the next BOF, CanStandHere accepts nothing but a BOF or another EOF.
  context.betweenBlocks = true;
  return kStatusOk;
}

// A password record ends the run with the encrypted status. CanStandHere lets it through only with
// the right length and inside a block, so stray bytes are not reported as protection.
int OnPassword(FilterContext&) {
  return kStatusEncrypted;
}

int OnFormat(FilterContext& context) {
  const uint8_t* data = context.record;
  // Byte 0 is the sheet. A page run stores formats for its own sheet only.
  if (context.pageSheet >= 0 && data[0] != context.pageSheet) return kStatusOk;
  switch (data[1]) {
    case kRowFormats:
      return context.formats.addRowFormats(data, context.recordLength, context.call.log());
    case kSheetDefault:
      return context.formats.addSheetDefault(data, context.recordLength, context.call.log());
    case kCopiedRow:
      return context.formats.addCopiedRow(data, context.call.log());
    default:
      return kStatusOk;
  }
}

int OnExtended(FilterContext& context) {
  // The first two bytes are the sub-type. Unlike OnFormat, nothing is filtered by page here.
  switch (U16At(context.record)) {
    case kSheetName:
      StoreSheetName(context);
      return kStatusOk;
    case kAttributes:
      return context.formats.addAttributes(context.record, context.recordLength,
                                           context.call.log());
    case kCopiedBlock:
      return context.formats.addCopiedBlock(context.record, context.call.log());
    default:
      return kStatusOk;
  }
}

// Decodes the address at the head of a cell record (row in two bytes, then sheet, then column)
// into context.cell and returns a reference to it, so the result changes with the next cell.
const CellAddress& AddressOf(FilterContext& context) {
  CellAddress& cell = context.cell;
  cell = CellAddress{U16At(context.record), context.record[2], context.record[3]};
  context.call.log().value(", Row: %i", cell.row);
  context.call.log().value(", Col: %i", cell.column);
  context.call.log().value(", Sheet: %i", cell.sheet);
  return cell;
}

int OnCell(FilterContext& context) {
  const CellAddress& cell = AddressOf(context);
  int status = PositionCell(context, cell.row, cell.column, cell.sheet);
  return status != kStatusOk ? status : WriteCellValue(context);
}

int OnPageCell(FilterContext& context) {
  // The sheet is compared before AddressOf runs, so cells of other sheets leave context.cell as it
  // was.
  if (context.record[2] != context.pageSheet) return kStatusOk;
  const CellAddress& cell = AddressOf(context);
  int status = PositionPageCell(context, cell.row, cell.column, cell.sheet);
  return status != kStatusOk ? status : WriteCellValue(context);
}

int OnFreeText(FilterContext& context) {
  return WriteFreeText(context, false);
}
int OnTwoStrings(FilterContext& context) {
  return WriteTwoStrings(context, false);
}

int OnPageFreeText(FilterContext& context) {
  // Nothing is written for a page beyond the last sheet. Otherwise the page's sheet is made
  // current before the text is placed.
  if (context.lastSheet < context.pageSheet) return kStatusOk;
  context.sheet = uint8_t(context.pageSheet);
  return WriteFreeText(context, true);
}

// Remembers the sheet for the two-string records that follow, whose handlers test this stored
// value and not their own data.
int OnTwoStringSheet(FilterContext& context) {
  context.twoStringSheet = context.record[0];
  return kStatusOk;
}

int OnPageTwoStrings(FilterContext& context) {
  if (context.twoStringSheet != context.pageSheet) return kStatusOk;
  context.sheet = uint8_t(context.pageSheet);
  return WriteTwoStrings(context, true);
}

// The cell export, of the whole document or of one sheet (context.pageSheet).
bool OnOtherSheet(const FilterContext& context, int sheet) {
  // A negative pageSheet means the whole document, where no sheet counts as another one.
  return context.pageSheet >= 0 && sheet != context.pageSheet;
}

int DeliverCellRecord(FilterContext& context) {
  if (OnOtherSheet(context, context.record[2])) return kStatusOk;
  AddressOf(context);
  return DeliverCell(context);
}

int DeliverFreeTextRecord(FilterContext& context) {
  // The whole-document export has no page to compare, so the last-sheet test applies only when one
  // sheet was asked for.
  if (context.pageSheet >= 0 && context.lastSheet < context.pageSheet) return kStatusOk;
  return DeliverFreeText(context);
}

int DeliverTwoStringRecord(FilterContext& context) {
  if (OnOtherSheet(context, context.twoStringSheet)) return kStatusOk;
  return DeliverTwoStrings(context);
}

using DispatchTable = std::array<Handler, kLastKnownType + 1>;

constexpr DispatchTable MakeTable(bool page) {
  DispatchTable table{};
  // Every slot gets a handler first; the assignments below then replace the ones that matter.
  for (Handler& handler : table)
    handler = Ignore;
  table[kBof] = OnBof;
  table[kEof] = OnEof;
  table[kPassword] = OnPassword;
  table[kFormat] = OnFormat;
  for (uint16_t cell = 20; cell <= 26; ++cell)
    table[cell] = page ? OnPageCell : OnCell;
  table[kExtended] = OnExtended;
  table[kFreeText] = table[kFreeText2] = page ? OnPageFreeText : OnFreeText;
  table[kTwoStrings] = page ? OnPageTwoStrings : OnTwoStrings;
  // Only runs that filter by sheet need this record; the whole-document text export leaves it
  // ignored.
  if (page) table[kTwoStringSheet] = OnTwoStringSheet;
  return table;
}

constexpr DispatchTable MakeCellTable() {
  // Starts from the document table so that BOF, EOF, password, format and extended records act the
  // same, and replaces only what would write text.
  DispatchTable table = MakeTable(false);
  for (uint16_t cell = 20; cell <= 26; ++cell)
    table[cell] = DeliverCellRecord;
  table[kFreeText] = table[kFreeText2] = DeliverFreeTextRecord;
  table[kTwoStringSheet] = OnTwoStringSheet;
  table[kTwoStrings] = DeliverTwoStringRecord;
  return table;
}

constexpr DispatchTable kDocumentHandlers = MakeTable(false);
constexpr DispatchTable kPageHandlers = MakeTable(true);
constexpr DispatchTable kCellHandlers = MakeCellTable();

// A stream read from the whole file (plain WK3) has no formatting block: it may end after its
// first EOF.
bool EndedCleanly(const FilterContext& context) {
  return context.eofCount >= kEofsInStream ||
         (context.wholeFileStream && context.eofCount >= 1 && context.window.unread() == 0);
}

// A damaged length field makes the bytes that follow it parse as records of the wrong shape;
// stopping at the first such record keeps a misread stream from passing for an empty
// document, for a protected one, or for an endless run of empty records.
bool CanStandHere(const FilterContext& context, const RecordHeader& header) {
  // Must come first: RunWindow indexes the handler table by this type without a test of its own.
  if (header.type > kLastKnownType) return false;
  switch (header.type) {
    case kBof:
      return header.length >= kBofLength;
    case kEof:
      return header.length == 0;
    case kPassword:
      return header.length == kPasswordLength && context.bofSeen && !context.betweenBlocks;
    default:
      return !context.betweenBlocks;  // between the blocks only a BOF or an EOF
  }
}

// Why RunWindow stopped without an error: it needs more bytes, met a record longer than the buffer
// takes, or has seen the EOFs of both blocks.
enum class WindowEnd { kRefill, kTooLong, kDone };

// Handles the records wholly inside the window.
int RunWindow(FilterContext& context, const DispatchTable& handlers, WindowEnd& end) {
  // The loop guard counts records afresh for each window; RunRecordLoop counts the windows
  // separately.
  context.recordCounter = 0;
  RecordHeader header;
  while (context.window.peekHeader(header)) {
    // Tested before take copies anything, so no more than kMaxRecordData bytes are asked for in
    // context.record.
    if (header.length > kMaxRecordData) {
      end = WindowEnd::kTooLong;
      return kStatusOk;
    }
    // The record's data is not all in the window yet. Leaving the loop asks for a refill, after
    // which the header is looked at again.
    if (!context.window.take(header, context.record)) break;
    if (context.loopGuard.trips(context.recordCounter)) return kStatusMaxLoopCount;
    // Handlers read fixed offsets without checking the length, as AddressOf does with its first
    // four bytes. The zeros keep a short record from showing bytes of the one before it, and
    // context.record needs 16 bytes of room past kMaxRecordData for them.
    std::fill_n(context.record + header.length, 16, 0);
    context.recordType = header.type;
    context.recordLength = header.length;
    context.call.log().value("\nRecord data:Type: %i", header.type);
    context.call.log().value(", Len: %i", header.length);
    // Wrapping flags belong to a single record and must not carry over to the next.
    context.inParentheses = context.quoted = false;
    if (!CanStandHere(context, header)) return kStatusInvalidLotusFile;
    // An error or NA result left by a formula must be written before the next handler moves on to
    // another cell. The type and length are set above because this call has to recognise the
    // formula's own string record.
    int status = ResolvePendingResult(context);
    if (status == kStatusOk) status = handlers[header.type](context);
    if (status != kStatusOk) return status;
    // Bytes after the second EOF are never parsed, whatever they hold.
    if (context.eofCount >= kEofsInStream) {
      end = WindowEnd::kDone;
      return kStatusOk;
    }
  }
  end = WindowEnd::kRefill;
  return kStatusOk;
}

}  // namespace

int RunRecordLoop(FilterContext& context) {
  // The cell export is tested first because its handlers check pageSheet themselves, so one table
  // serves both a single sheet and the whole document.
  const DispatchTable& handlers = context.cells            ? kCellHandlers
                                  : context.pageSheet >= 0 ? kPageHandlers
                                                           : kDocumentHandlers;
  int status = context.window.open(context.call.source(), context.segments, context.call.log());
  if (status != kStatusOk) return status;
  context.windowCounter = 0;
  for (;;) {
    uint16_t added = 0;
    status = context.window.fill(context.call.source(), added, context.call.log());
    if (status != kStatusOk) return status;
    // Nothing more can be read. A stream that breaks off inside a record or lacks its closing EOF
    // ends here as invalid instead of passing for a shorter document.
    if (added == 0) return EndedCleanly(context) ? kStatusOk : kStatusInvalidLotusFile;
    // A second guard, over refills, limits a stream that keeps supplying windows without ever
    // reaching its end.
    if (context.loopGuard.trips(context.windowCounter)) return kStatusMaxLoopCount;
    WindowEnd end = WindowEnd::kRefill;
    status = RunWindow(context, handlers, end);
    if (status != kStatusOk) return status;
    if (end == WindowEnd::kDone) return kStatusOk;
    if (end == WindowEnd::kTooLong) return kStatusInvalidLotusFile;
  }
}

}  // namespace ledgerline
