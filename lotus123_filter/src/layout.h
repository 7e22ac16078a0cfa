// The jobs behind the five exports. Each is one self-contained call: it opens its context,
// reads, writes, releases everything and returns a status.
#pragma once

#include "context.h"
#include "number_format.h"

namespace gridquill {

// The text of the whole document, or of one page (page_text.h), into the request's target
// file or stream.
int ExtractText(const lotus::TextRequest& request, const ExtractOptions* options,
                const LocaleInfo* locale, ErrorCallback callback);

// --- Shared by the whole-text and the page jobs --------------------------------------------
// The first pass: version, code group, sheet names, print blocks, format tables.
int RunFirstPass(FilterContext& context);

// How a second pass ended.
struct PassEnd {
  int handlerStatus = 0;  // the nonzero status of the handler that stopped it, or 0
  bool loopGuard = false;
};
// The second pass: every record through the handler until the stream ends or a handler fails.
PassEnd RunSecondPass(FilterContext& context, int (*handle)(FilterContext&));
// The status of a second pass; -1 (the stream ended inside a handler) counts as success.
int PassStatus(const PassEnd& end);
// Record writers of the second pass.
bool IsCellRecord(const FilterContext& context);
bool IsNoteText(uint16_t type);
int WriteCellValue(FilterContext& context);
int WriteNote(FilterContext& context);
// The NUL-terminated text of the current body from `from` on (never past the body), its
// length, and a number as its cell's format shows it.
int WriteBodyText(FilterContext& context, size_t from);
size_t BodyTextLength(const FilterContext& context, size_t from);
int WriteFormattedNumber(FilterContext& context, uint32_t code, const Number& value);
// The value of a packed number cell.
Number UnpackNumber(uint32_t packed);

}  // namespace gridquill
