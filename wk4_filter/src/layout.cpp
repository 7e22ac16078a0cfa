/*
 * Lays out the worksheet as text: sheet headings, line breaks, column separators, cell values and
 * the free texts after the cells. A cell is first positioned, by comparing its address with the
 * row, column and sheet kept in the context, and its value is then written according to the record
 * type. The context also carries an ERR or NA result from a formula to the next record, which
 * decides whether it is shown. The written and headingJustWritten flags decide where headings and
 * breaks are still needed. The first failing write ends the work and its status is passed up.
 */
#include "layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cell_walk.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/record_types.h"
#include "number_format.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace ledgerline {

using sheetmill::kFlagCompactRows;
using sheetmill::kFlagNoHeadings;
using sheetmill::kFlagUnquoted;
using sheetmill::kStatusOk;

namespace {

using namespace lotus::wk4;

// Both marks are looked for in record byte 11, and only when the word at byte 12 is 0xFFFF; other
// results are numbers.
constexpr uint8_t kFormulaErrorMark = 0xC0;
constexpr uint8_t kFormulaNotAvailableMark = 0xD0;

// The do/while makes the macro a single statement, so it can stand unbraced after an if. The
// expression is evaluated once.
#define RETURN_IF_FAILED(expression)          \
  do {                                        \
    int status_ = (expression);               \
    if (status_ != kStatusOk) return status_; \
  } while (0)

using lotus::U16At;

// The letters of a sheet without a name: A..Z, then AA..IV.
size_t SheetLetters(int sheet, char* out) {
  if (sheet < 26) {
    out[0] = char('A' + sheet);
    return 1;
  }
  // Sheet 26 gives "AA" and sheet 255 gives "IV" (255 / 26 = 9, remainder 21). No terminator is
  // written, so the caller must use the returned length.
  out[0] = char(0x40 + sheet / 26);
  out[1] = char(0x41 + sheet % 26);
  return 2;
}

// The cell export delivers values without the quotes the text puts around them.
bool Quoting(const FilterContext& context) {
  return !context.hasFlag(kFlagUnquoted) && !context.cells;
}

// Error and NA cells show their parentheses when the cell's format asks for them.
const FormatEntry* CellFormat(FilterContext& context, int& status) {
  // The counters let the loop guard stop a lookup that runs too long. Callers must check the
  // status before they use the returned format.
  LoopCounters counters{&context.loopGuard, &context.loopCounter, &context.entryCounter};
  const CellAddress& cell = context.cell;
  const FormatEntry* format =
      context.formats.find(cell.sheet, cell.row, cell.column, counters, status);
  return format ? format : context.formats.sheetDefault(cell.sheet);
}

// Finds the format, has the number formatted, then writes opening mark, digits and closing mark as
// separate pieces.
int WriteNumber(FilterContext& context, const lotus::ExactNumber& value) {
  int status = kStatusOk;
  // DisplayFormat may return a pointer to this local, so it has to live until the number is
  // formatted.
  FormatEntry merged;
  const FormatEntry* format = DisplayFormat(context, merged, status);
  RETURN_IF_FAILED(status);
  // Done at the first number of the call and not repeated; it must precede FormatNumber, which
  // reads the symbols from this table.
  if (!context.currenciesAdjusted) {
    context.currencies.adjustTo(context.localeCode);
    context.currenciesAdjusted = true;
  }
  if (format) {
    context.call.log().value("\nFormat Record: fmt: 0x%x", format->format);
    context.call.log().value(", Offset: %i", format->offsetNumber);
    context.call.log().value(",\tAttrNo: %i", format->attributeNumber);
    context.call.log().value(", N: %i", format->currency);
  }
  NumberSettings settings{context.localeCode, &context.currencies,
                          context.formats.zeroText(context.cell.sheet)};
  NumberText number;
  FormatNumber(value, format, settings, number);
  context.inParentheses = number.inParentheses;
  context.quoted = number.quoted;
  bool quote = Quoting(context);
  // Parentheses bring quotes with them when quoting is on: 5.00 becomes "(5.00)" inside quotes, or
  // plain (5.00) with quoting off. A number that is neither quoted nor in parentheses is written
  // bare, whatever these two hold.
  const char* open = context.inParentheses ? (quote ? "\"(" : "(") : (quote ? "\"" : "");
  const char* close = context.inParentheses ? (quote ? ")\"" : ")") : (quote ? "\"" : "");
  bool wrapped = context.inParentheses || context.quoted;
  if (wrapped && *open) RETURN_IF_FAILED(WritePlain(context, open, std::strlen(open)));
  if (number.length > 0) RETURN_IF_FAILED(WritePlain(context, number.text, number.length));
  if (wrapped && *close) RETURN_IF_FAILED(WritePlain(context, close, std::strlen(close)));
  return kStatusOk;
}

// An error or NA result waits for the next record: when that is the formula's own string (as
// Quattro Pro writes string formulas, marked like an error), the string is what the cell shows.
int WriteFormulaResult(FilterContext& context) {
  if (U16At(context.record + 12) != 0xFFFF) {
    return WriteNumber(context, ExtendedValue(context.record + 4));
  }
  switch (context.record[11]) {
    case kFormulaErrorMark:
      context.pendingResult = "ERR";
      return kStatusOk;
    case kFormulaNotAvailableMark:
      context.pendingResult = "NA";
      return kStatusOk;
    default:
      return kStatusOk;  // a formula-string record follows with the text
  }
}

// Headings of the sheets not yet headed, up to the last one, before the texts that follow
// the cells.
int HeadRemainingSheets(FilterContext& context) {
  // If the cells ended on sheet 1 and the last sheet is 3, headings 2 and 3 are written. With
  // nothing written yet the loop starts at sheet 0, which needs no break before it.
  if (context.sheet > context.lastSheet) return kStatusOk;
  if (!context.hasFlag(kFlagNoHeadings)) {
    for (int sheet = context.written ? context.sheet + 1 : 0; sheet <= context.lastSheet; ++sheet) {
      if (sheet != 0 && !context.headingJustWritten) RETURN_IF_FAILED(WriteLineBreaks(context, 1));
      RETURN_IF_FAILED(WriteSheetHeading(context, sheet));
    }
  }
  // Moving to the last sheet keeps the next free text or two-string record from writing the same
  // headings again.
  context.sheet = context.lastSheet;
  return kStatusOk;
}

// A page holds one sheet, so its heading is due only while nothing has been written.
int HeadPageOnce(FilterContext& context) {
  if (context.hasFlag(kFlagNoHeadings) || context.written) return kStatusOk;
  return WriteSheetHeading(context, context.sheet);
}

// Where a piece of text lies in the record in hand.
struct TextSpan {
  size_t offset = 0;
  size_t length = 0;
};

// A piece of a two-string record: `count` as stored, the text from `offset`.
TextSpan CountedText(const FilterContext& context, size_t count, size_t offset) {
  if (count == 0 || offset >= context.recordLength) return {};
  auto byteAt = [&](size_t at) { return at < context.recordLength ? context.record[at] : 0; };
  // The stored count includes one or two closing bytes. With count 6 the text is 4 bytes when the
  // fifth counted byte is zero, otherwise 5. Bytes past the record read as zero, and the length is
  // then clipped to the record's end.
  size_t length = count >= 2 && byteAt(offset + count - 2) == 0 ? count - 2 : count - 1;
  return TextSpan{offset, std::min<size_t>(length, context.recordLength - offset)};
}

int WriteSpan(FilterContext& context, TextSpan span) {
  if (span.length == 0) return kStatusOk;
  return WriteLotusText(context, context.record + span.offset, span.length);
}

}  // namespace

// A zero-terminated text of at most `room` bytes starting at `offset` of the record.
size_t TextLength(const FilterContext& context, size_t offset, size_t room) {
  // This check also keeps the subtraction below from wrapping. Text without a terminator runs to
  // the end of the room or of the record, whichever comes first.
  if (offset >= context.recordLength) return 0;
  size_t available = std::min<size_t>(room, context.recordLength - offset);
  const void* end = std::memchr(context.record + offset, 0, available);
  return end ? size_t(static_cast<const uint8_t*>(end) - (context.record + offset)) : available;
}

// Must run once the next record is loaded but before it is dispatched, because the address of the
// formula is still in context.cell. A string record with the same row, sheet and column drops the
// pending result; otherwise ERR or NA is delivered or written.
int ResolvePendingResult(FilterContext& context) {
  const char* pending = context.pendingResult;
  if (!pending) return kStatusOk;
  // Cleared first, so the result is settled once on each path below.
  context.pendingResult = nullptr;
  const CellAddress& cell = context.cell;  // still the formula's: the record is not dispatched
  bool ownString = context.recordType == kFormulaString && context.recordLength >= 4 &&
                   U16At(context.record) == cell.row && context.record[2] == cell.sheet &&
                   context.record[3] == cell.column;
  if (ownString) return kStatusOk;
  return context.cells ? DeliverPendingResult(context, pending)
                       : WriteSpecialValue(context, pending);
}

int WriteSpecialValue(FilterContext& context, const char* name) {
  int status = kStatusOk;
  const FormatEntry* format = CellFormat(context, status);
  RETURN_IF_FAILED(status);
  bool parentheses = format && format->inParentheses();
  char text[16];
  const char* quote = Quoting(context) ? "\"" : "";
  // The longest text is ERR with parentheses and quotes, 7 characters, well within the buffer.
  int length =
      std::snprintf(text, sizeof text, parentheses ? "%s(%s)%s" : "%s%s%s", quote, name, quote);
  return WritePlain(context, text, size_t(length));
}

// The format a number is shown in: the cell's own, else the sheet's default, else general.
// A cell that asks for the sheet default takes the default's kind, digits and currency.
const FormatEntry* DisplayFormat(FilterContext& context, FormatEntry& merged, int& status) {
  const FormatEntry* format = CellFormat(context, status);
  const FormatEntry* fallback = context.formats.sheetDefault(context.cell.sheet);
  // Kind 7 with 15 digits is the request for the sheet default. Without a default the null result
  // means general format.
  if (!format || format->kind() != 7 || format->digits() != 15) return format;
  if (!fallback) return nullptr;
  // Works on the caller's copy, so the shared format entry stays unchanged and its remaining
  // fields still apply.
  merged = *format;
  merged.format = fallback->format;
  merged.currency = fallback->currency;
  return &merged;
}

// The sheet must be below kSheetCount, as it indexes the names directly. An unnamed sheet gets its
// letters.
int WriteSheetName(FilterContext& context, int sheet) {
  const char* name = context.sheetNames[sheet];
  char letters[2];
  const uint8_t* text = reinterpret_cast<const uint8_t*>(name);
  size_t length = std::strlen(name);
  if (name[0] == '\0') {
    length = SheetLetters(sheet, letters);
    text = reinterpret_cast<const uint8_t*>(letters);
  }
  return WriteLotusText(context, text, length);
}

int WriteSheetHeading(FilterContext& context, int sheet) {
  RETURN_IF_FAILED(WriteSheetName(context, sheet));
  RETURN_IF_FAILED(WriteLineBreaks(context, 1));
  // Set after the line break, which is itself a write; callers use it to leave out the break they
  // would otherwise put before the next item.
  context.headingJustWritten = true;
  return kStatusOk;
}

// Writes what lies between the last position and the cell, and must run before the value is
// written. Going from row 2, column 3 to row 5, column 1 takes three line breaks and one
// separator; compact rows leave out the separator.
int PositionCell(FilterContext& context, int row, int column, int sheet) {
  bool noHeadings = context.hasFlag(kFlagNoHeadings);
  bool compact = context.hasFlag(kFlagCompactRows);
  // The first heading is that of sheet 0 even when the first cell lies further on; the loop below
  // then heads the sheets in between.
  if (!noHeadings && !context.written) RETURN_IF_FAILED(WriteSheetHeading(context, 0));
  bool sheetChanged = false, rowChanged = false;
  if (sheet > context.sheet) {
    // Without headings two line breaks mark the change, however many sheets are skipped.
    if (noHeadings) RETURN_IF_FAILED(WriteLineBreaks(context, 2));
    for (int next = context.sheet + 1; !noHeadings && next <= sheet; ++next) {
      if (!context.headingJustWritten) RETURN_IF_FAILED(WriteLineBreaks(context, 2));
      RETURN_IF_FAILED(WriteSheetHeading(context, next));
    }
    // The new sheet is counted from its top left corner, so the row and column steps below start
    // at zero.
    context.row = 0;
    context.column = 0;
    sheetChanged = true;
  }
  context.sheet = uint8_t(sheet);
  if (row > context.row) {
    RETURN_IF_FAILED(WriteLineBreaks(context, sheetChanged ? row : row - context.row));
    context.column = 0;
    rowChanged = true;
  }
  context.row = row;
  if (sheetChanged || rowChanged) {
    if (!compact) RETURN_IF_FAILED(WriteSeparators(context, column));
  } else if (column > context.column) {
    // From column 1 to 4 this gives three separators, or one in compact rows, where the first
    // value of the output gets none.
    int count = compact ? (context.written ? 1 : 0) : column - context.column;
    RETURN_IF_FAILED(WriteSeparators(context, count));
  }
  context.column = uint8_t(column);
  return kStatusOk;
}

// The page counterpart of PositionCell: it heads the cell's own sheet and writes no breaks for a
// change of sheet.
int PositionPageCell(FilterContext& context, int row, int column, int sheet) {
  bool compact = context.hasFlag(kFlagCompactRows);
  if (!context.hasFlag(kFlagNoHeadings) && !context.written) {
    RETURN_IF_FAILED(WriteSheetHeading(context, sheet));
  }
  if (sheet > context.sheet) context.sheet = uint8_t(sheet);
  if (row > context.row) {
    RETURN_IF_FAILED(WriteLineBreaks(context, row - context.row));
    context.row = row;
    if (!compact) RETURN_IF_FAILED(WriteSeparators(context, column));
    context.column = uint8_t(column);
  } else if (column > context.column) {
    int gap = column - context.column;
    // The first separator divides two values and is written in compact rows too; the rest of the
    // gap is left out there. From column 1 to 4 that makes 1 + 2 separators, or just 1.
    if (context.written) {
      RETURN_IF_FAILED(WriteSeparators(context, 1));
      --gap;
    }
    if (!compact) RETURN_IF_FAILED(WriteSeparators(context, gap));
    context.column = uint8_t(column);
  }
  return kStatusOk;
}

// Expects the cell to be positioned already. Label text starts at byte 5 and formula strings at
// byte 4. A formula may write nothing here, when its result is pending or follows as a string
// record.
int WriteCellValue(FilterContext& context) {
  switch (context.recordType) {
    case kError:
      return WriteSpecialValue(context, "ERR");
    case kNotAvailable:
      return WriteSpecialValue(context, "NA");
    case kLabel:
      return WriteLotusText(context, context.record + 5, TextLength(context, 5, kMaxRecordData));
    case kFormulaString:
      return WriteLotusText(context, context.record + 4, TextLength(context, 4, kMaxRecordData));
    case kNumber:
      return WriteNumber(context, ExtendedValue(context.record + 4));
    case kSmallNumber:
      return WriteNumber(context, SmallNumberValue(U16At(context.record + 4)));
    case kFormula:
      return WriteFormulaResult(context);
    default:
      return kStatusOk;
  }
}

void StoreSheetName(FilterContext& context) {
  uint16_t sheet = U16At(context.record + 2);
  if (sheet >= kSheetCount) return;
  // A name is cut at 15 bytes to leave room for the terminator. An empty name makes the heading
  // fall back to letters.
  size_t length = TextLength(context, 4, kSheetNameSize - 1);
  std::memcpy(context.sheetNames[sheet], context.record + 4, length);
  context.sheetNames[sheet][length] = '\0';
}

int WriteFreeText(FilterContext& context, bool page) {
  // Headings come first, since they decide through headingJustWritten whether the text still needs
  // a line break of its own.
  RETURN_IF_FAILED(page ? HeadPageOnce(context) : HeadRemainingSheets(context));
  uint16_t length = context.recordLength;
  if (length < 2) return kStatusOk;
  if (context.written && !context.headingJustWritten) RETURN_IF_FAILED(WriteLineBreaks(context, 1));
  uint8_t text[kMaxRecordData];
  size_t kept = FreeTextOf(context, text);
  if (kept == 0) return kStatusOk;
  return WriteLotusText(context, text, kept);
}

size_t FreeTextOf(const FilterContext& context, uint8_t* out) {
  // The markers 1-2-3 keeps in note text are not part of what the user reads.
  uint16_t length = context.recordLength;
  size_t kept = 0;
  // The last byte of the record is never copied, so the output needs room for one byte less than
  // the record. The bytes a + b 01 00 give "ab".
  for (size_t i = 0; i + 1 < length; ++i) {
    uint8_t byte = context.record[i];
    // strchr also finds the terminator of its own string, so zero bytes need the extra test to be
    // kept.
    if (std::strchr("@+#^\\", byte) && byte != 0) continue;
    // A 0x01 is dropped only directly before the final byte; elsewhere it stays in the text.
    if (byte == 0x01 && i == size_t(length - 2)) continue;
    out[kept++] = byte;
  }
  return kept;
}

int WriteTwoStrings(FilterContext& context, bool page) {
  RETURN_IF_FAILED(page ? HeadPageOnce(context) : HeadRemainingSheets(context));
  if (context.written) RETURN_IF_FAILED(WriteLineBreaks(context, 1));
  return WriteTwoStringTexts(context);
}

// The record holds a count word, the first text, a second count word and the second text. With a
// first count of 4 the text starts at byte 2, the second count is at byte 6 and its text at byte
// 8.
int WriteTwoStringTexts(FilterContext& context) {
  size_t length = context.recordLength;
  size_t first = length >= 2 ? U16At(context.record) : 0;
  RETURN_IF_FAILED(WriteSpan(context, CountedText(context, first, 2)));
  // The second text is read only when the record goes on past the first and ends in a zero byte.
  if (length < 2 || first + 2 >= length || context.record[length - 1] != 0) return kStatusOk;
  size_t second = first + 4 <= length ? U16At(context.record + first + 2) : 0;
  // A count of 2 or less covers no more than the closing bytes, so neither separator nor text is
  // written.
  if (second <= 2) return kStatusOk;
  RETURN_IF_FAILED(WriteSeparators(context, 1));
  return WriteSpan(context, CountedText(context, second, first + 4));
}

}  // namespace ledgerline
