// ISO-8859-1 text converted into the caller's target encoding. A filter that decodes its
// format's character set into ISO-8859-1 itself hands every piece of output here: the first
// piece of an output may open with a byte-order mark, later ones never do, and pieces of plain
// ASCII skip the converter when the target spells ASCII as ASCII.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/records.h"

namespace lotus {

class LatinConverter {
 public:
  // Settles the target from the options (encoding name, byte order, output form) and probes
  // whether it keeps ASCII as it is. 3000 when the converter refuses the encoding.
  int open(const ExtractOptions& options);
  // No byte-order mark from here on (property texts never open with one).
  void skipByteOrderMark() { firstPiece_ = false; }

  // Converts `length` bytes into `out`, which has room for 4 × length + 16 bytes; `written`
  // is what the conversion produced (a piece that does not fit keeps the characters that did).
  // 3000 when the converter refuses the encoding.
  int convert(const uint8_t* in, size_t length, uint8_t* out, size_t& written);

  static constexpr size_t RoomFor(size_t length) { return 4 * length + 16; }

 private:
  int run(const uint8_t* in, size_t length, uint8_t* out, bool first, size_t& written) const;
  bool keepsAscii();

  static constexpr size_t kEncodingNameSize = 36;
  char encoding_[kEncodingNameSize] = {};
  uint32_t byteOrder_ = 0;
  uint32_t outputForm_ = 1;
  bool firstPiece_ = true;
  bool asciiPassesThrough_ = false;
};

}  // namespace lotus
