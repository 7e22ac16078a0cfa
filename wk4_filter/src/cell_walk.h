// The cell export: the record loop hands each cell, note and sheet to the caller's callback
// instead of writing text. A cell's displayed text is made by the very writers of the text
// export, whose converted chunks the context's cell delivery collects in UTF-8.
#pragma once

#include <cstddef>

#include "context.h"

namespace ledgerline {

// Room for the texts of one value: at most three converted chunks (an opening, the number, a
// closing; or two texts of a two-string record and their separator).
inline constexpr size_t kCollectedTextSize = 3 * kConvertedBufferSize;

// The cell record in hand (types 20 to 26).
int DeliverCell(FilterContext& context);
// The error or NA result a formula left pending, for the formula's cell.
int DeliverPendingResult(FilterContext& context, const char* name);
// Types 186 and 187, and type 209 (on a page, the caller keeps those of other sheets out).
int DeliverFreeText(FilterContext& context);
int DeliverTwoStrings(FilterContext& context);
// The sheets not yet announced, up to the last one, once the stream has ended.
int AnnounceRemainingSheets(FilterContext& context);

}  // namespace ledgerline
