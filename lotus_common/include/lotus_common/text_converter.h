// Text in a format's source character set converted into the caller's target encoding. A
// filter hands every piece of its output here: the first piece of an output may open with a
// byte-order mark, later ones never do, and pieces of plain ASCII skip the converter when the
// target spells ASCII from this source as ASCII.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/commbase.h"
#include "sheetmill/records.h"

namespace lotus {

inline constexpr const char* kLatin1Charset = "ISO-8859-1";

class TextConverter {
 public:
  // Settles the target from the options (encoding name, byte order, output form) and the
  // source character set of the pieces, and probes whether ASCII passes as it is.
  int open(const ExtractOptions& options, const char* sourceCharset = kLatin1Charset,
           bool multiByteSource = false);
  // No byte-order mark from here on (property texts and cell texts never open with one).
  void skipByteOrderMark() { firstPiece_ = false; }

  // Converts `length` bytes into `out`, which has room for `capacity` bytes; `written` is what
  // the conversion produced (a piece that does not fit keeps the characters that did). 3000
  // when the converter refuses the encodings.
  int convert(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, size_t& written);
  // The same into RoomFor(length) bytes.
  int convert(const uint8_t* in, size_t length, uint8_t* out, size_t& written) {
    return convert(in, length, out, RoomFor(length), written);
  }

  // Room for any piece in the widest target (four bytes a source byte) and a mark.
  static constexpr size_t RoomFor(size_t length) { return 4 * length + 16; }

 private:
  int run(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, bool first,
          size_t& written) const;
  bool keepsAscii();

  static constexpr size_t kEncodingNameSize = 36;
  char encoding_[kEncodingNameSize] = {};
  char source_[kCharsetNameSize] = {};
  bool multiByteSource_ = false;
  uint32_t byteOrder_ = 0;
  uint32_t outputForm_ = 1;
  bool firstPiece_ = true;
  bool asciiPassesThrough_ = false;
};

}  // namespace lotus
