// The whole-document text: one block per sheet, introduced by the sheet's name; one line per
// worksheet row and one field per cell, so that every cell keeps its column position.

#include <cstring>

#include "container.h"
#include "layout.h"
#include "page_text.h"
#include "print_block_and_text_boxes.h"
#include "cell_formats.h"
#include "number_format.h"
#include "record_reader.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace gridquill {
namespace {

using namespace sheetmill;

// Row in bytes 0-1, sheet in byte 2, column in byte 3; the cell's content starts right after.
constexpr size_t kCellAddressSize = 4;
// Label text starts at offset 5, so a six-byte body has room for one byte of it. IsCellRecord
// rejects such a label, which therefore writes nothing and does not move the output position.
constexpr uint16_t kEmptyLabelLength = 6;

bool NamesOn(const FilterContext& context) {
  return !context.hasFlag(kFlagNoHeadings);
}

bool CompactFields(const FilterContext& context) {
  return context.hasFlag(kFlagCompactRows);
}

// A number cell whose value word is 0xFFFF carries a marker instead of a value.
int WriteNumberCell(FilterContext& context) {
  uint32_t code = LookupCellFormat(context);
  // Bytes 10-11 are the top word of the double at offset 4. All ones there is a NaN pattern, so no
  // finite value can be mistaken for a marker.
  if (BodyU16(context, 10) == 0xFFFF) {
    switch (context.body[9]) {
      case 0xC0:
        return WriteText(context, "ERR", 3);
      case 0xD0:
        return WriteText(context, "NA", 2);
      default:
        // An unknown marker leaves the field blank; PositionCell has already placed it, so later
        // columns stay aligned.
        return kStatusOk;
    }
  }
  double value;
  // Copied rather than cast, since offset 4 of the body need not be aligned for a double.
  std::memcpy(&value, context.body + 4, sizeof value);
  return WriteFormattedNumber(context, code, value);
}

// The first line end is written even when headings are off, so the text of two sheets does not run
// together. The name's own line is left open; PositionCell ends it before the sheet's first row.
int WriteSheetHeading(FilterContext& context, int sheet) {
  int status = WriteLineEnds(context, 1);
  if (status != kStatusOk || !NamesOn(context)) return status;
  status = WriteLineEnds(context, 1);
  if (status != kStatusOk) return status;
  const char* name = context.sheetNames[sheet];
  return WriteText(context, name, std::strlen(name));
}

// Moves the output to the current cell: sheet headings, line ends, separators.
int PositionCell(FilterContext& context) {
  // A formula string continues the cell before it: WriteCellValue puts it on a line of its own, so
  // no separators are due and the tracked position stays.
  if (context.recordType == kFormulaString) return kStatusOk;
  int row = BodyU16(context, 0), sheet = context.body[2], column = context.body[3];
  int status = kStatusOk;
  if (sheet != context.sheet) {
    // Sheets without cells are passed here too: going from sheet 0 to sheet 2 writes the headings
    // of 1 and 2.
    for (int k = context.sheet + 1; k <= sheet && status == kStatusOk; ++k) {
      status = WriteSheetHeading(context, k);
    }
    context.sheet = sheet;
    // -1 marks that nothing is placed yet, which makes the row and column steps below count from
    // the sheet's start.
    context.row = context.column = -1;
    if (status != kStatusOk) return status;
  }
  if (row != context.row) {
    if (context.row == -1) {
      // One line end closes the heading line, then one follows for each empty row above. A first
      // cell in row 3 gets 1 + 3 line ends; a next cell in row 5 gets 2.
      status = WriteLineEnds(context, 1);
      if (status == kStatusOk && row > 0) status = WriteLineEnds(context, row);
    } else {
      status = WriteLineEnds(context, row - context.row);
    }
    context.row = row;
    context.column = -1;
    if (status != kStatusOk) return status;
  }
  if (column == context.column) return kStatusOk;
  // With a first cell in column 3 and the next in column 6, the full form writes 3 separators and
  // 3 more, keeping columns aligned. The compact form writes 0 and 1, so empty cells vanish.
  int separators = context.column == -1 ? (CompactFields(context) ? 0 : column)
                                        : (CompactFields(context) ? 1 : column - context.column);
  context.column = column;
  return WriteSeparators(context, separators);
}

// Every named sheet after the last one with cells still gets its heading.
int WriteTrailingSheets(FilterContext& context) {
  for (int k = context.sheet + 1; k < context.sheetNameCount; ++k) {
    int status = WriteSheetHeading(context, k);
    if (status != kStatusOk) return status;
  }
  return kStatusOk;
}

// The position must be written before the value, as it emits the line ends and separators that
// lead to the cell. Record types without a branch are skipped with success.
int HandleTextRecord(FilterContext& context) {
  if (IsCellRecord(context)) {
    int status = PositionCell(context);
    return status != kStatusOk ? status : WriteCellValue(context);
  }
  uint16_t type = context.recordType;
  if (type == kBlockBegin && BodyU32(context, 0) == kPrintBlockId) {
    // The count comes from the first pass and is used up here: with three blocks it goes 3, 2, 1,
    // and the third is written.
    if (context.printBlockCount >= 2) {  // only the last print block is written
      --context.printBlockCount;
      return kStatusOk;
    }
    return WritePrintBlock(context);
  }
  if (type == kBlockEnd && BodyU32(context, 0) == kSheetDataId) {
    return WriteTrailingSheets(context);
  }
  if (IsNoteText(type)) return WriteNote(context);
  if (type == kTextBox) return WriteTextBox(context);
  return kStatusOk;
}

}  // namespace

bool IsNoteText(uint16_t type) {
  return (type >= 384 && type <= 389) || type == 393;
}

// The NUL-terminated text of the current body from `from` on, never past the body.
size_t BodyTextLength(const FilterContext& context, size_t from) {
  // Without this test a body shorter than `from` would make the unsigned subtraction below wrap to
  // a huge length.
  if (context.recordLength <= from) return 0;
  const uint8_t* text = context.body + from;
  size_t room = context.recordLength - from;
  const void* end = std::memchr(text, 0, room);
  return end ? size_t(static_cast<const uint8_t*>(end) - text) : room;
}

int WriteBodyText(FilterContext& context, size_t from) {
  size_t length = BodyTextLength(context, from);
  // For empty text the body's start is passed instead, so no pointer beyond the body is formed.
  return WriteText(context, length ? context.body + from : context.body, length);
}

int WriteFormattedNumber(FilterContext& context, uint32_t code, const Number& value) {
  char text[kNumberTextSize];
  FormatNumber(context.fileVersion, context.localeCode, code, value, text);
  size_t length = std::strlen(text);
  // The piece kind is judged from the finished text, so the cell's format can decide whether a
  // number goes out as a number or as text.
  return WriteText(context, text, length, IsNumberText(text, length) ? kPieceNumber : kPieceText);
}

// A packed number: a 26-bit mantissa and a 4-bit power of ten, each with its sign bit. It is
// printed from its decimal digits; the repeated products give the value the format rules
// compare and count with.
Number UnpackNumber(uint32_t packed) {
  // Example: 0x1F52 holds mantissa 125, exponent sign bit 0x10 and exponent 2, so the result is
  // 125 with exponent -2, about 1.25.
  double value = double(packed >> 6);
  if (packed & 0x20) value = -value;
  int exponent = int(packed & 0x0F);
  if (packed & 0x10) exponent = -exponent;
  for (int i = 0; i < exponent; ++i)
    value *= 10.0;
  // Only one of the two loops runs, by the exponent's sign. Since 0.1 is inexact in binary,
  // replacing the products by a division or a power could change the last bits and with them a
  // comparison in the format rules.
  for (int i = 0; i > exponent; --i)
    value *= 0.1;
  int64_t mantissa = int64_t(packed >> 6);
  return Number::Decimal(packed & 0x20 ? -mantissa : mantissa, exponent, value);
}

int WriteNote(FilterContext& context) {
  // An empty note still takes its line end. Otherwise the whole body is text, with no search for a
  // NUL.
  int status = WriteLineEnds(context, 1);
  if (status != kStatusOk || context.recordLength == 0) return status;
  return WriteText(context, context.body, context.recordLength);
}

bool IsCellRecord(const FilterContext& context) {
  // PositionCell reads the four address bytes unchecked and relies on this test.
  if (context.recordLength < kCellAddressSize) return false;
  switch (context.recordType) {
    case kLabel:
      return context.recordLength != kEmptyLabelLength;
    case kErrCell:
    case kNaCell:
    case kStringCell:
    case kPackedNumber:
    case kFormulaString:
    case kNumberCell:
    case kFormulaCell:
      return true;
    default:
      return false;
  }
}

int WriteCellValue(FilterContext& context) {
  switch (context.recordType) {
    case kLabel:
      return WriteBodyText(context, 5);
    case kErrCell:
      return WriteText(context, "ERR", 3);
    case kNaCell:
      return WriteText(context, "NA", 2);
    case kStringCell:
      return WriteBodyText(context, 4);
    case kPackedNumber:
      return WriteFormattedNumber(context, LookupCellFormat(context),
                                  UnpackNumber(BodyU32(context, 4)));
    case kNumberCell:
    case kFormulaCell:
      return WriteNumberCell(context);
    case kFormulaString: {
      uint8_t kind = context.body[4];
      // Only kinds 1 and 4 write text; the others leave no line end either.
      if (kind != 1 && kind != 4) return kStatusOk;
      int status = WriteLineEnds(context, 1);
      return status != kStatusOk ? status : WriteBodyText(context, 5);
    }
    default:
      return kStatusOk;
  }
}

namespace {

// Opens the context and the output and walks the container; 0 when the worksheet was found.
int PrepareExtraction(FilterContext& context, const lotus::TextRequest& request) {
  int status = OpenFilterContext(context, request.sourcePath, request.logDocument());
  // A streaming call has no target file to open.
  if (status == kStatusOk && !context.streaming) {
    status = context.call.openTarget(request.targetPath, context.sink);
  }
  if (status == kStatusOk) status = LoadBentoDirectory(context, nullptr, false);
  // A directory that loads without error but has no entries is reported as an invalid file.
  return status == kStatusOk && context.entryCount == 0 ? kStatusInvalidLotusFile : status;
}

int ExtractWholeText(FilterContext& context) {
  // The second pass needs the sheet names, format tables and print block count gathered here, so
  // it must not start if this fails.
  int status = RunFirstPass(context);
  return status == kStatusOk ? PassStatus(RunSecondPass(context, HandleTextRecord)) : status;
}

}  // namespace

int RunFirstPass(FilterContext& context) {
  RewindStream(context);
  ResetLoopGuard(context);
  int status = kStatusOk;
  while (status == kStatusOk && (status = NextRecord(context)) == kStatusOk) {
    // The break leaves the status at success; the guard's flag is what turns it into an error
    // after the loop.
    if (LoopGuardTrips(context)) break;
    switch (context.recordType) {
      case kBof:
        context.fileVersion = context.body[14];
        context.codeGroup = context.body[16];
        break;
      case kEncrypted:
        status = kStatusEncrypted;
        break;
      case kBlockEnd:
        if (BodyU32(context, 0) == kPrintBlockId) ++context.printBlockCount;
        break;
      case kSheetName:
        status = CollectSheetName(context);
        break;
      case kSheetFormats:
        status = ReadSheetFormats(context);
        break;
      case kCellFormats:
        status = ReadCellFormats(context);
        break;
      default:
        break;
    }
  }
  if (context.loopGuard.fired) return kStatusMaxLoopCount;
  return status == kEndOfStream ? kStatusOk : status;
}

PassEnd RunSecondPass(FilterContext& context, int (*handle)(FilterContext&)) {
  // The first pass has consumed the stream and advanced the guard, so both start afresh.
  RewindStream(context);
  ResetLoopGuard(context);
  PassEnd end;
  int status = kStatusOk;
  while ((status = NextRecord(context)) == kStatusOk) {
    if (LoopGuardTrips(context)) break;
    status = handle(context);
    if (status != kStatusOk) break;
  }
  // A failure of NextRecord lands in handlerStatus as well; only the regular end of the stream is
  // left out.
  if (status != kEndOfStream) end.handlerStatus = status;
  end.loopGuard = context.loopGuard.fired;
  return end;
}

int PassStatus(const PassEnd& end) {
  if (end.loopGuard) return kStatusMaxLoopCount;
  return end.handlerStatus == -1 ? kStatusOk : end.handlerStatus;
}

int ExtractText(const lotus::TextRequest& request, const ExtractOptions* options,
                const LocaleInfo* locale, ErrorCallback callback) {
  if (!options) return kStatusOtherError;
  FilterContext context;
  context.rememberText(request, options, locale, callback);
  int status = PrepareExtraction(context, request);
  if (status == kStatusOk) {
    status = request.page ? ExtractPage(context, request.page) : ExtractWholeText(context);
  }
  // Reached after a failed preparation too, so whatever was opened is released on each path past
  // the options check.
  return FinishCall(context, status);
}

}  // namespace gridquill
