// Little-endian byte composition for fixtures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
 public:
  ByteWriter& u8(uint8_t value);
  ByteWriter& u16(uint16_t value);
  ByteWriter& u32(uint32_t value);
  ByteWriter& u64(uint64_t value);
  ByteWriter& f64(double value);  // IEEE 754, little-endian
  // 1-2-3's 10-byte extended real: 64-bit mantissa with explicit integer bit, then the sign and
  // a 15-bit exponent biased by 16383.
  ByteWriter& extended(long double value);  // exact: long double holds all 64 bits
  ByteWriter& bytes(std::span<const uint8_t> data);
  ByteWriter& text(std::string_view characters);   // the bytes, without a terminator
  ByteWriter& textz(std::string_view characters);  // the bytes and a NUL
  ByteWriter& zeros(size_t count);
  // Overwrites a u32 written earlier (for offsets known only later).
  ByteWriter& patchU32(size_t at, uint32_t value);

  size_t size() const { return data_.size(); }
  const Bytes& data() const { return data_; }
  Bytes take() { return std::move(data_); }

 private:
  Bytes data_;
};

// The text of a string as bytes (no terminator).
Bytes AsBytes(std::string_view text);

}  // namespace fixtures
