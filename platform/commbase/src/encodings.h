// The encodings the suite converts to and from, as data: the name the suite uses, where the
// conversion comes from (ICU or iconv), and the facts the converter and the output truncation
// need about the bytes of each.
#pragma once

#include <cstdint>
#include <string_view>

namespace commbase {

enum class Backend : uint8_t { kIcu, kIconv };

// How a byte sequence of the encoding splits into characters (for cutting on a boundary).
enum class CharShape : uint8_t {
  kSingleByte,
  kUtf8,
  kUtf16,       // 2-byte units, surrogate pairs
  kUcs2,        // 2-byte units, no pairs
  kUcs4,        // 4-byte units
  kShiftJis,    // lead 0x81-0x9F, 0xE0-0xFC take one trail byte
  kDoubleByte,  // lead 0x81-0xFE takes one trail byte (GBK, Big5, UHC)
  kEucJp,       // 0x8E + 1, 0x8F + 2, 0xA1-0xFE + 1
  kGb18030,     // lead + 0x30-0x39 digit: 4 bytes, lead + other: 2 bytes
  kIso2022,     // escape sequences switch between single- and double-byte sets
};

// Which byte-order mark the encoding can start with.
enum class UnicodeForm : uint8_t { kNone, kUtf8, kUtf16, kUcs4 };

struct Encoding {
  std::string_view name;          // as the suite and its users spell it
  std::string_view bigEndian;     // backend name (the only one for byte-order-free encodings)
  std::string_view littleEndian;  // backend name when the caller asks for little-endian
  Backend backend;
  CharShape shape;
  UnicodeForm unicode;
  bool asciiTransparent;  // TAB, LF, CR and 0x20-0x7E are the same bytes as in ASCII

  std::string_view backendName(bool bigEndianOrder) const {
    return bigEndianOrder ? bigEndian : littleEndian;
  }
};

// The encoding of a name (ASCII case is ignored), or nullptr for a name the suite does not know.
const Encoding* FindEncoding(std::string_view name);
// The 1-based number of an encoding in the table, for CharsetId.
int EncodingNumber(const Encoding& encoding);
// How many encodings the table holds (EncodingNumber runs from 1 to this).
int EncodingCount();
// The source that an empty or missing source name stands for.
const Encoding& PlainSource();

}  // namespace commbase
