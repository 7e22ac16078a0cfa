// Document properties. These formats keep none: the record comes back empty, once the file
// has shown that it is one of them.
#pragma once

#include "context.h"
#include "sheetmill/records.h"

namespace tallyleaf {

// Empties the record and checks the opening BOF record. 0, or 3002 for a file that is not one
// of these worksheets.
int ReadProperties(FilterContext& context, DocProperties& properties);

// The opening BOF record only: 0, or 3002.
int CheckBof(FilterContext& context);

}  // namespace tallyleaf
