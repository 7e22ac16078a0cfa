/*
 * Bytes are gathered in a cycle: NextSpan lends the free room after size_, the decoder fills it,
 * and Commit moves size_ to where writing stopped. Growing goes through realloc, which may move
 * the block, so a span or data() pointer taken before Reserve or NextSpan must not be used after
 * it.
 */
#include "output_buffer.h"

#include <algorithm>
#include <cstdlib>

namespace pixelsieve {

namespace {
constexpr std::size_t kFirstCapacity = 64 * 1024;
}

OutputBuffer::OutputBuffer(std::size_t limit, std::size_t window)
    : limit_(limit), window_(std::max<std::size_t>(window, 1)) {}

OutputBuffer::OutputBuffer(std::uint8_t* storage, std::size_t capacity, std::size_t window)
    : data_(storage),
      capacity_(capacity),
      limit_(capacity),
      window_(std::max<std::size_t>(window, 1)),
      owns_storage_(false) {}

OutputBuffer::~OutputBuffer() {
  if (owns_storage_) std::free(data_);
}

bool OutputBuffer::Reserve(std::size_t bytes) {
  bytes = std::min(bytes, limit_);
  if (bytes <= capacity_) return true;
  void* grown = std::realloc(data_, bytes);
  if (grown == nullptr) {
    out_of_memory_ = true;
    return false;
  }
  data_ = static_cast<std::uint8_t*>(grown);
  capacity_ = bytes;
  return true;
}

OutputSpan OutputBuffer::NextSpan() {
  if (out_of_memory_ || size_ >= limit_) return {nullptr, nullptr};
  if (size_ == capacity_) {
    // Comparing with half the limit keeps the doubling from overflowing. An empty buffer doubles
    // to 0, so the 64 KiB minimum applies, which Reserve cuts to the limit.
    const std::size_t doubled = capacity_ > limit_ / 2 ? limit_ : capacity_ * 2;
    if (!Reserve(std::max(doubled, kFirstCapacity))) return {nullptr, nullptr};
  }
  const std::size_t room = std::min(capacity_ - size_, window_);
  return {data_ + size_, data_ + size_ + room};
}

void OutputBuffer::Commit(const OutputSpan& span) {
  // The empty span has a null next, which must leave size_ as it is.
  if (span.next != nullptr) size_ = static_cast<std::size_t>(span.next - data_);
}

void* OutputBuffer::ReleaseExact() {
  if (size_ == 0 || out_of_memory_ || !owns_storage_) return nullptr;
  // Shrinking in place keeps the peak at one copy of the output.
  void* exact = std::realloc(data_, size_);
  if (exact == nullptr) exact = data_;  // the larger block serves as well
  data_ = nullptr;
  size_ = capacity_ = 0;
  return exact;
}

}  // namespace pixelsieve
