#include "byte_source.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

namespace pixelsieve {

ByteStream ByteStream::OverMemory(const char* data, std::size_t length) {
  ByteStream stream;
  stream.next_ = reinterpret_cast<const std::uint8_t*>(data);
  stream.end_ = stream.next_ + (data == nullptr ? 0 : length);
  return stream;
}

// A file is read in blocks of this size through a buffer of the stream's own: the C library's
// buffering would add a status call and, to reach the offset, a read of its own.
constexpr std::size_t kFileBlock = 32 * 1024;
// An offset up to this far into the file is reached by reading past the bytes before it, which
// costs less than a seek (small images sit near the start of small files).
constexpr std::int64_t kSeekFreeOffset = 4096;

ByteStream ByteStream::OpenFile(const char* path, std::int64_t offset) {
  ByteStream stream;
  if (path == nullptr || offset < 0 || offset > LONG_MAX) return stream;
  stream.file_ = std::fopen(path, "rb");
  if (stream.file_ == nullptr) return stream;
  stream.block_.reset(new (std::nothrow) std::uint8_t[kFileBlock]);
  if (!stream.block_ || std::setvbuf(stream.file_, nullptr, _IONBF, 0) != 0) {
    stream.Close();
  } else if (offset <= kSeekFreeOffset) {
    stream.skip_ = static_cast<std::size_t>(offset);
  } else if (std::fseek(stream.file_, static_cast<long>(offset), SEEK_SET) != 0) {
    stream.Close();
  }
  return stream;
}

ByteStream::ByteStream(ByteStream&& other) noexcept
    : next_(std::exchange(other.next_, nullptr)),
      end_(std::exchange(other.end_, nullptr)),
      file_(std::exchange(other.file_, nullptr)),
      block_(std::move(other.block_)),
      skip_(std::exchange(other.skip_, 0)) {}

ByteStream& ByteStream::operator=(ByteStream&& other) noexcept {
  if (this != &other) {
    Close();
    next_ = std::exchange(other.next_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
    file_ = std::exchange(other.file_, nullptr);
    block_ = std::move(other.block_);
    skip_ = std::exchange(other.skip_, 0);
  }
  return *this;
}

ByteStream::~ByteStream() {
  Close();
}

void ByteStream::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

bool ByteStream::Refill() {
  if (file_ == nullptr) return false;
  const std::size_t obtained = std::fread(block_.get(), 1, kFileBlock, file_);
  // A short block is the end of the data or an error: either way the file is done, so that a
  // file growing meanwhile cannot add to a run.
  if (obtained < kFileBlock) Close();
  next_ = block_.get() + std::min(std::exchange(skip_, 0), obtained);
  end_ = block_.get() + obtained;
  return next_ != end_;
}

int ByteStream::Read(std::uint8_t* buffer, int count) {
  int delivered = 0;
  while (delivered < count) {
    if (next_ == end_ && !Refill()) break;
    const auto taken = static_cast<int>(std::min<std::ptrdiff_t>(count - delivered, end_ - next_));
    std::memcpy(buffer + delivered, next_, static_cast<std::size_t>(taken));
    next_ += taken;
    delivered += taken;
  }
  return delivered;
}

ByteSource::ByteSource(ByteStream stream, std::int64_t start_count)
    : stream_(std::move(stream)), bytes_read_(start_count) {}

ByteSource::~ByteSource() = default;

int ByteSource::ReadPlain(std::uint8_t* buffer, int count) {
  const int obtained = stream_.Read(buffer, count);
  bytes_read_ += obtained;
  return obtained;
}

int SubBlockSource::Read(std::uint8_t* buffer, int count) {
  int delivered = 0;
  for (;;) {
    if (remaining_ == 0) {
      std::uint8_t length = 0;
      if (ReadPlain(&length, 1) == 0) return delivered;
      remaining_ = length;
    }
    const int obtained = ReadPlain(buffer + delivered, std::min(count - delivered, remaining_));
    remaining_ -= obtained;
    delivered += obtained;
    // A sub-block cut short by the end of the data, or a filled request: stop here. A used-up
    // sub-block goes on to the next length byte, even when the request is already complete.
    if (remaining_ > 0) return delivered;
  }
}

}  // namespace pixelsieve
