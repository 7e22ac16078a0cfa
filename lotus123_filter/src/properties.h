// The document information of a ".123" file: Bento values whose property is named
// "Doc Info <label>", read during the table-of-contents walk and stored, converted to the
// caller's encoding, in the slots of DocProperties.
#pragma once

#include <cstdint>
#include <string_view>

#include "context.h"
#include "lotus_common/bento_toc.h"

namespace gridquill {

// The document information of the file, converted to the options' encoding; the record is
// cleared first.
int ExtractProperties(const char* sourcePath, const ExtractOptions* options,
                      DocProperties* properties, const LocaleInfo* locale);

// Reads one value (4 bytes the file keeps for itself, then the content) and stores it in the
// slot of its label. 0, 3002 when the value cannot be read, 3000 from the converter.
int StoreDocInfoValue(FilterContext& context, DocProperties* properties, CbFile* file,
                      const lotus::ValueSegment& value, std::string_view label);

}  // namespace gridquill
