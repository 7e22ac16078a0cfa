// Texts that live outside the cells: the header and footer of the print block, and text boxes
// (two names and a text carried by the TEXTCHUNK records that follow).

#include "print_block_and_text_boxes.h"

#include <cstring>

#include "layout.h"
#include "record_reader.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace gridquill {
namespace {

using namespace sheetmill;

// Characters 1-2-3 reads as print codes (page number, date, alignment) in headers and footers.
bool IsPrintCode(uint8_t byte) {
  return byte == '#' || byte == '%' || byte == '+' || byte == '@' || byte == '\\' || byte == '^';
}

// A header or footer: a u16 count at byte 1, the text from byte 3. A text that starts with a
// backslash names a cell instead and writes nothing.
int WritePrintText(FilterContext& context) {
  size_t count = BodyU16(context, 1);
  count = std::min<size_t>(count, context.recordLength > 3 ? context.recordLength - 3 : 0);
  const uint8_t* text = context.body + 3;
  if (count == 0 || text[0] == '\\') return kStatusOk;
  uint8_t* kept = context.piece;  // free until the text is written
  size_t length = 0;
  for (size_t i = 0; i < count; ++i) {
    if (IsLocaleLeadByte(context.localeCode, text[i]) && i + 1 < count) {
      kept[length++] = text[i++];
      kept[length++] = text[i];
    } else if (!IsPrintCode(text[i])) {
      kept[length++] = text[i];
    }
  }
  if (length == 0) return kStatusOk;
  int status = WriteLineEnds(context, 1);
  return status != kStatusOk ? status : WriteText(context, kept, length);
}

// A counted name of a text box: length (with its NUL) at `at`, bytes from at + 2.
int WriteBoxName(FilterContext& context, size_t textAt, uint16_t length) {
  if (textAt + length - 1 > context.recordLength) return kStatusInvalidLotusFile;
  int status = WriteText(context, context.body + textAt, length - 1u);
  return status != kStatusOk ? status : WriteSeparators(context, 1);
}

int WriteTextChunks(FilterContext& context, uint32_t textLength) {
  uint32_t read = 0;
  ResetLoopGuard(context);
  while (read < textLength) {
    if (LoopGuardTrips(context)) return kStatusMaxLoopCount;
    int status = NextRecord(context);
    if (status != kStatusOk) return status;
    if (context.recordType != kTextChunk) return kStatusInvalidLotusFile;
    if (context.recordLength == 0) return kStatusOk;
    status = WriteText(context, context.body, context.recordLength - 1u);
    if (status != kStatusOk) return status;
    read += context.recordLength;
  }
  return kStatusOk;
}

}  // namespace

int WritePrintBlock(FilterContext& context, int (*afterEachText)(FilterContext&)) {
  ResetLoopGuard(context);
  for (;;) {
    if (LoopGuardTrips(context)) return kStatusMaxLoopCount;
    int status = NextRecord(context);
    if (status != kStatusOk) return status;
    Log(context, "Get Print Infromation\n");
    if (context.recordType == kBlockEnd) return kStatusOk;
    if (context.recordType == kPrintText) {
      status = WritePrintText(context);
      if (status == kStatusOk && afterEachText) status = afterEachText(context);
      if (status != kStatusOk) return status;
    }
  }
}

// Layout: the first name's length at byte 14 and its text from 16; the second name's length
// 88 bytes after the first name, its text 2 bytes later; the text's length 4 bytes after the
// second name. A length that reaches beyond the record marks a damaged record.
int WriteTextBox(FilterContext& context) {
  Log(context, "Get DrawText from record\n");
  int status = WriteLineEnds(context, 1);
  if (status != kStatusOk) return status;
  size_t length = context.recordLength;
  if (length < 16) return kStatusInvalidLotusFile;
  size_t at = 16;
  if (uint16_t first = BodyU16(context, 14); first > 0) {
    if ((status = WriteBoxName(context, 16, first)) != kStatusOk) return status;
    at = 16 + size_t(first);
  }
  if (at + 90 > length) return kStatusInvalidLotusFile;
  if (uint16_t second = BodyU16(context, at + 88); second > 0) {
    if ((status = WriteBoxName(context, at + 90, second)) != kStatusOk) return status;
    at += 90 + size_t(second);
  } else {
    at += 90;
  }
  if (at + 6 > length) return kStatusInvalidLotusFile;
  return WriteTextChunks(context, BodyU16(context, at + 4));
}

}  // namespace gridquill
