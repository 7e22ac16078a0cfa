/*
 * Appends values to a growing byte buffer, low byte first. The wider integers are built from the
 * narrower ones down to u8(), so the byte order rests on u16(), u32() and u64() writing their low
 * half first.
 */
#include "sheetmill_fixtures/byte_writer.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace fixtures {

ByteWriter& ByteWriter::u8(uint8_t value) {
  data_.push_back(value);
  return *this;
}

ByteWriter& ByteWriter::u16(uint16_t value) {
  return u8(value & 0xFF).u8(value >> 8);
}

ByteWriter& ByteWriter::u32(uint32_t value) {
  return u16(static_cast<uint16_t>(value)).u16(static_cast<uint16_t>(value >> 16));
}

ByteWriter& ByteWriter::u64(uint64_t value) {
  return u32(static_cast<uint32_t>(value)).u32(static_cast<uint32_t>(value >> 32));
}

ByteWriter& ByteWriter::f64(double value) {
  return u64(std::bit_cast<uint64_t>(value));
}

// Writes a 64-bit mantissa with its leading 1 stored, then sign and exponent. For -2.5, frexp
// gives 0.625 and 2, so the mantissa is 0xA000000000000000 and the last word 0x4000 | 0x8000 =
// 0xC000. Zero needs its own case, as the formula would give it a nonzero exponent.
ByteWriter& ByteWriter::extended(long double value) {
  if (value == 0) return zeros(10);
  int exponent = 0;
  long double fraction = std::frexp(std::fabs(value), &exponent);  // value = fraction * 2^exponent
  auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
  auto signAndExponent = static_cast<uint16_t>((exponent - 1 + 16383) | (value < 0 ? 0x8000 : 0));
  return u64(mantissa).u16(signAndExponent);
}

ByteWriter& ByteWriter::bytes(std::span<const uint8_t> data) {
  data_.insert(data_.end(), data.begin(), data.end());
  return *this;
}

ByteWriter& ByteWriter::text(std::string_view characters) {
  data_.insert(data_.end(), characters.begin(), characters.end());
  return *this;
}

ByteWriter& ByteWriter::textz(std::string_view characters) {
  return text(characters).u8(0);
}

ByteWriter& ByteWriter::zeros(size_t count) {
  data_.insert(data_.end(), count, 0);
  return *this;
}

// Overwrites bytes already written; at() throws when the position runs past the end.
ByteWriter& ByteWriter::patchU32(size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    data_.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
  return *this;
}

Bytes AsBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace fixtures
