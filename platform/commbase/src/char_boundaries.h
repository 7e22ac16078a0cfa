// Where the characters of encoded text begin and end, for cutting text without splitting one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings.h"

namespace commbase {

// The byte count of the longest run of whole characters at the start of `bytes` that fits in
// `budget` bytes. A character that runs past `length` is not whole.
size_t WholeCharacterPrefix(const Encoding& encoding, bool bigEndian, const uint8_t* bytes,
                            size_t length, size_t budget);

}  // namespace commbase
