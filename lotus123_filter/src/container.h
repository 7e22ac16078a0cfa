// The Bento container of a ".123" file: where the worksheet stream lies, and the document
// information values.
#pragma once

#include "context.h"

namespace gridquill {

// Walks the table of contents: collects the worksheet segments and, in property mode, hands the
// document-information values to the property reader.
int LoadBentoDirectory(FilterContext& context, DocProperties* properties, bool propertyMode);

}  // namespace gridquill
