// The growing byte buffer that collects a run's output, with an upper limit on what it keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "lzw_decoder.h"

namespace pixelsieve {

class OutputBuffer {
 public:
  static constexpr std::size_t kNoWindowLimit = std::numeric_limits<std::size_t>::max();

  // Keeps at most `limit` bytes; output beyond it is dropped. `window` caps the room handed out
  // at once, so tests can drive the decoder through tiny output spans.
  explicit OutputBuffer(std::size_t limit, std::size_t window = kNoWindowLimit);
  // Writes into caller-owned storage of `capacity` bytes, which is the limit; never grows it.
  OutputBuffer(std::uint8_t* storage, std::size_t capacity, std::size_t window = kNoWindowLimit);
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Room for more output, grown as needed. Empty once the limit is reached or growth failed.
  OutputSpan NextSpan();
  // Takes the bytes written into the span last handed out, up to `span.next`.
  void Commit(const OutputSpan& span);

  // Sets aside room for `bytes` ahead of time (capped at the limit); false when that fails.
  bool Reserve(std::size_t bytes);

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool out_of_memory() const { return out_of_memory_; }

  // Hands the bytes over as a C-heap block of exactly size() bytes, to be released with free.
  // Null when there are no bytes or memory ran out, or when the storage is the caller's.
  void* ReleaseExact();

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t limit_;
  std::size_t window_;
  bool out_of_memory_ = false;
  bool owns_storage_ = true;
};

}  // namespace pixelsieve
