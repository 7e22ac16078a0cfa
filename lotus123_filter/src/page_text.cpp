// One page of a ".123" file: the sheet with the page's number (from 1), laid out from its first
// used row and column, without notes and without the headings of other sheets.

#include <cstring>

#include "page_text.h"

#include "layout.h"
#include "print_block_and_text_boxes.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace gridquill {
namespace {

using namespace sheetmill;

bool NamesOn(const FilterContext& context) {
  return !context.hasFlag(kFlagNoHeadings);
}

int WriteSheetName(FilterContext& context, int sheet) {
  int status = WriteLineEnds(context, 1);
  if (status != kStatusOk) return status;
  const char* name = context.sheetNames[sheet];
  return WriteText(context, name, std::strlen(name));
}

// Like the whole-text layout, but a page starts at its first used row and column.
int PositionPageCell(FilterContext& context) {
  int row = BodyU16(context, 0), sheet = context.body[2], column = context.body[3];
  int status = kStatusOk;
  if (sheet != context.sheet) {
    if (NamesOn(context)) status = WriteSheetName(context, sheet);
    context.sheet = sheet;
    context.row = context.column = -1;
    if (status != kStatusOk) return status;
  }
  if (row != context.row) {
    status = WriteLineEnds(context, context.row == -1 ? 1 : row - context.row);
    context.row = row;
    context.column = -1;
    if (status != kStatusOk) return status;
  }
  if (column == context.column) return kStatusOk;
  int separators = 0;
  if (context.column != -1) {
    separators = context.hasFlag(kFlagCompactRows) ? 1 : column - context.column;
  }
  context.column = column;
  return WriteSeparators(context, separators);
}

int HandlePageRecord(FilterContext& context) {
  int page = context.requestedPage;
  if (IsCellRecord(context)) {
    if (context.body[2] + 1 != page) return kStatusOk;
    int status = PositionPageCell(context);
    return status != kStatusOk ? status : WriteCellValue(context);
  }
  switch (context.recordType) {
    case kBlockBegin:
      if (BodyU32(context, 0) != kPrintBlockId) return kStatusOk;
      if (context.printBlockCount >= 2) {  // only the last print block is written
        --context.printBlockCount;
        return kStatusOk;
      }
      return WritePrintBlock(context);
    case kSheetName: {
      int status = kStatusOk;
      if (context.sheet == -1 && NamesOn(context)) status = WriteSheetName(context, page - 1);
      context.sheet = page - 1;
      ++context.pageSheetNamesSeen;
      return status;
    }
    case kTextBox:
      return context.pageSheetNamesSeen == page ? WriteTextBox(context) : kStatusOk;
    default:
      return kStatusOk;
  }
}

// Page 0 only counts the pages; a page beyond the count is refused.
int WritePage(FilterContext& context) {
  if (context.requestedPage == 0) return kStatusOk;
  if (context.requestedPage < 0 || context.requestedPage > context.sheetNameCount) {
    return kStatusOtherError;
  }
  return PassStatus(RunSecondPass(context, HandlePageRecord));
}

}  // namespace

int ExtractPage(FilterContext& context, int* page) {
  context.requestedPage = *page;
  Log(context, "Get Cell Format\n");
  int status = RunFirstPass(context);
  if (status != kStatusOk) return status;
  *page = context.sheetNameCount;
  return WritePage(context);
}

}  // namespace gridquill
