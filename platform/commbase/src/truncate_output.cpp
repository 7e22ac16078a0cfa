// Cutting a converted chunk to the output budget without splitting a character of the target
// encoding: a reader of the cut file must never meet half a character at its end.

#include "char_boundaries.h"
#include "encodings.h"
#include "sheetmill/commbase.h"

extern "C" {

size_t TruncateOutput(const void* bytes, size_t length, int64_t remaining,
                      const ExtractOptions* options) {
  if (!bytes || remaining <= 0) return 0;
  if (length <= static_cast<uint64_t>(remaining)) return length;
  size_t budget = static_cast<size_t>(remaining);
  const commbase::Encoding* encoding =
      options ? commbase::FindEncoding(options->encodingName) : nullptr;
  if (!encoding) return budget;  // nothing known about the bytes: cut at the budget
  return commbase::WholeCharacterPrefix(*encoding, options->byteOrder == 1,
                                        static_cast<const uint8_t*>(bytes), length, budget);
}

}  // extern "C"
