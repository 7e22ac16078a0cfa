// One page of a ".123" file: a sheet, laid out from its first used row and column.
#pragma once

#include "context.h"

namespace gridquill {

// Writes page *page (from 1) of the opened document; *page receives the page count, also when
// the page asked for does not exist (3000). Page 0 only counts.
int ExtractPage(FilterContext& context, int* page);

}  // namespace gridquill
