// Splits a fuzz input into a few leading parameter bytes and the data that follows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixelsieve::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The next byte of parameters, 0 once the input is used up.
  std::uint8_t Byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  int Word() { return Byte() | Byte() << 8; }

  const char* rest() const { return reinterpret_cast<const char*>(data_); }
  int rest_size() const { return static_cast<int>(size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Image sides small enough to keep runs fast under the sanitizers, while still reaching zero
// and one-row or one-column shapes.
inline void ImageShape(FuzzInput& input, int* width, int* height) {
  *width = input.Word() % 301;
  *height = input.Word() % 301;
}

}  // namespace pixelsieve::fuzz
