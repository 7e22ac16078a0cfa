#include "char_boundaries.h"

namespace commbase {
namespace {

constexpr uint8_t kEscape = 0x1B;

bool InRange(uint8_t byte, uint8_t low, uint8_t high) {
  return byte >= low && byte <= high;
}

size_t Utf8Length(uint8_t lead) {
  if (lead < 0xC0) return 1;  // ASCII, or a stray continuation byte taken alone
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Lengths may exceed the bytes left: such a character is cut off and not whole.
size_t Utf16Length(const uint8_t* at, size_t left, bool bigEndian) {
  if (left < 2) return 2;
  uint16_t unit = bigEndian ? (at[0] << 8 | at[1]) : (at[1] << 8 | at[0]);
  return (unit >= 0xD800 && unit <= 0xDBFF) ? 4 : 2;
}

size_t EscapeLength(const uint8_t* at, size_t left) {
  size_t length = 1;
  while (length < left && InRange(at[length], 0x20, 0x2F))
    ++length;         // intermediate bytes
  return length + 1;  // the final byte
}

// Walks ISO-2022 text, where escape sequences choose single- or double-byte characters.
struct Iso2022Walker {
  bool doubleByte = false;

  size_t next(const uint8_t* at, size_t left) {
    if (at[0] == kEscape) {
      size_t length = EscapeLength(at, left);
      bool switchesToDouble = false;
      for (size_t i = 1; i < length; ++i)
        switchesToDouble |= at[i] == '$';
      doubleByte = switchesToDouble;
      return length;
    }
    return (doubleByte && at[0] > 0x20) ? 2 : 1;
  }
};

// The byte length of the character at `at`, in an encoding of the given shape.
size_t CharacterLength(CharShape shape, const uint8_t* at, size_t left, bool bigEndian,
                       Iso2022Walker& iso2022) {
  uint8_t lead = at[0];
  switch (shape) {
    case CharShape::kSingleByte:
      return 1;
    case CharShape::kUtf8:
      return Utf8Length(lead);
    case CharShape::kUtf16:
      return Utf16Length(at, left, bigEndian);
    case CharShape::kUcs2:
      return 2;
    case CharShape::kUcs4:
      return 4;
    case CharShape::kShiftJis:
      return (InRange(lead, 0x81, 0x9F) || InRange(lead, 0xE0, 0xFC)) ? 2 : 1;
    case CharShape::kDoubleByte:
      return InRange(lead, 0x81, 0xFE) ? 2 : 1;
    case CharShape::kEucJp:
      if (lead == 0x8F) return 3;
      return (lead == 0x8E || InRange(lead, 0xA1, 0xFE)) ? 2 : 1;
    case CharShape::kGb18030:
      if (!InRange(lead, 0x81, 0xFE)) return 1;
      return (left > 1 && InRange(at[1], 0x30, 0x39)) ? 4 : 2;
    case CharShape::kIso2022:
      return iso2022.next(at, left);
  }
  return 1;
}

}  // namespace

size_t WholeCharacterPrefix(const Encoding& encoding, bool bigEndian, const uint8_t* bytes,
                            size_t length, size_t budget) {
  Iso2022Walker iso2022;
  size_t boundary = 0;
  while (boundary < length) {
    size_t next = boundary + CharacterLength(encoding.shape, bytes + boundary, length - boundary,
                                             bigEndian, iso2022);
    if (next > budget || next > length) break;
    boundary = next;
  }
  return boundary;
}

}  // namespace commbase
