// Text in a format's source character set converted into the caller's target encoding. A
// filter hands every piece of its output here: the first piece of an output may open with a
// byte-order mark, later ones never do, and pieces of plain ASCII skip the converter when the
// target spells ASCII from their character set as ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lotus_common/lotus_text.h"
#include "sheetmill/commbase.h"
#include "sheetmill/records.h"

namespace lotus {

inline constexpr const char* kLatin1Charset = "ISO-8859-1";

// The character set a piece is in: the converter's source, or Latin-1, which the single-byte
// groups of the Lotus character set decode to whatever the source is.
enum class PieceCharset : uint8_t { kSource = 0, kLatin1 = 1 };

class TextConverter {
 public:
  // Settles the target from the options (encoding name, byte order, output form) and the
  // source character set of the pieces.
  int open(const ExtractOptions& options, const char* sourceCharset = kLatin1Charset,
           bool multiByteSource = false);
  // No byte-order mark from here on (property texts and cell texts never open with one).
  void skipByteOrderMark() { firstPiece_ = false; }

  // Converts `length` bytes into `out`, which has room for `capacity` bytes; `written` is what
  // the conversion produced (a piece that does not fit keeps the characters that did). 3000
  // when the converter refuses the encodings.
  int convert(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, size_t& written,
              PieceCharset charset = PieceCharset::kSource) {
    if (length <= capacity && passesUnchanged(in, length, charset)) {
      std::memcpy(out, in, length);
      written = length;
      return 0;
    }
    return convertWhole(in, length, out, capacity, written, charset);
  }
  // Whether the piece needs no converter and may be written as it is: plain ASCII (`plain`:
  // the caller knows it to be) that the target keeps, and never the first piece.
  bool passesUnchanged(const uint8_t* in, size_t length, PieceCharset charset, bool plain = false) {
    if (firstPiece_ || !(plain || IsPlainAscii(in, length))) return false;
    Source& source = sources_[size_t(charset)];
    return source.keepsAscii > 0 || (source.keepsAscii < 0 && settleKeepsAscii(source));
  }
  // The same into RoomFor(length) bytes.
  int convert(const uint8_t* in, size_t length, uint8_t* out, size_t& written) {
    return convert(in, length, out, RoomFor(length), written);
  }

  // Room for any piece in the widest target (four bytes a source byte) and a mark.
  static constexpr size_t RoomFor(size_t length) { return 4 * length + 16; }

 private:
  struct Source {
    char name[kCharsetNameSize] = {};
    bool multiByte = false;
    int8_t keepsAscii = -1;  // the target spells this source's ASCII as ASCII; -1 not yet known
  };

  int convertWhole(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, size_t& written,
                   PieceCharset charset);
  int run(const Source& source, const uint8_t* in, size_t length, uint8_t* out, size_t capacity,
          bool first, size_t& written) const;
  bool settleKeepsAscii(Source& source) const;

  static constexpr size_t kEncodingNameSize = 36;
  char encoding_[kEncodingNameSize] = {};
  Source sources_[2];  // by PieceCharset
  uint32_t byteOrder_ = 0;
  uint32_t outputForm_ = 1;
  bool firstPiece_ = true;
};

}  // namespace lotus
