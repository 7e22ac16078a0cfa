/*
 * Accepts a file only if it opens with a BOF record of a known version. ReadProperties clears the
 * caller's record first, so it is empty even when the check fails.
 */
#include "properties.h"

#include <cstring>

#include "lotus_common/byte_reader.h"
#include "lotus_common/record_types.h"
#include "sheetmill/status.h"

namespace tallyleaf {

using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusOk;

int CheckBof(FilterContext& context) {
  // The header and the first two body bytes: type at 0, length at 2, version at 4.
  uint8_t bof[kRecordHeaderSize + 2];
  if (FileSeek(context.call.source(), 0, 0) != 0 ||
      FileRead(bof, 1, sizeof bof, context.call.source()) != sizeof bof) {
    return kStatusInvalidLotusFile;
  }
  uint16_t version = lotus::U16At(bof + 4);
  bool known = version == lotus::wk1::kVersionWks || version == lotus::wk1::kVersionSymphony ||
               version == lotus::wk1::kVersionWk1;
  // A body shorter than two bytes could not hold the version just read.
  bool opens = lotus::U16At(bof) == lotus::wk1::kBof && lotus::U16At(bof + 2) >= 2;
  return opens && known ? kStatusOk : kStatusInvalidLotusFile;
}

int ReadProperties(FilterContext& context, DocProperties& properties) {
  std::memset(&properties, 0, sizeof properties);
  return CheckBof(context);
}

}  // namespace tallyleaf
