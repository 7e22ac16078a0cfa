// Decoding into UTF-16 and encoding out of it, through converters that each thread opens once
// and keeps: the filters convert every few bytes of output, so opening must cost nothing after
// the first time. Nothing here depends on the machine's locale.
#pragma once

#include <unicode/utypes.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "encodings.h"

namespace commbase {

// Replaces `units` with the UTF-16 form of the bytes. Malformed input becomes U+FFFD.
// False when the encoding cannot be opened on this machine.
bool DecodeToUtf16(const Encoding& source, bool bigEndian, const uint8_t* bytes, size_t length,
                   std::vector<UChar>& units);

enum class EncodeResult { kDone, kOutputFull, kUnavailable };

// Encodes units into out (capacity bytes), writing `replacement` for every character the target
// cannot hold; `written` is the count of bytes of whole characters placed. A stateful target
// ends in its initial state, so that separately encoded pieces join into valid text.
EncodeResult EncodeFromUtf16(const Encoding& target, bool bigEndian, const UChar* units,
                             size_t count, UChar replacement, uint8_t* out, size_t capacity,
                             size_t& written);

// True when the encoding can be opened here (used to refuse unknown names early).
bool CanOpen(const Encoding& encoding, bool bigEndian);

}  // namespace commbase
