// Little-endian numbers in Lotus files. Callers check that the bytes lie inside their buffer.
#pragma once

#include <cstdint>

namespace lotus {

inline uint16_t U16At(const uint8_t* bytes) {
  return uint16_t(bytes[0] | bytes[1] << 8);
}

inline uint32_t U32At(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
         uint32_t(bytes[3]) << 24;
}

inline uint64_t U64At(const uint8_t* bytes) {
  return uint64_t(U32At(bytes)) | uint64_t(U32At(bytes + 4)) << 32;
}

}  // namespace lotus
