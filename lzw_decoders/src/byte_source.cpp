#include "byte_source.h"

#include <algorithm>
#include <fstream>

namespace pixelsieve {

namespace {

// An istream that owns its memory stream buffer.
class MemoryStream : public std::istream {
 public:
  MemoryStream(const char* data, std::size_t length)
      : std::istream(nullptr), buffer_(data, length) {
    rdbuf(&buffer_);
  }

 private:
  MemoryStreamBuf buffer_;
};

}  // namespace

MemoryStreamBuf::MemoryStreamBuf(const char* data, std::size_t length) {
  // streambuf's get area is non-const by signature only; it is never written through.
  char* begin = const_cast<char*>(data);
  setg(begin, begin, begin + length);
}

ByteSource::ByteSource(std::unique_ptr<std::istream> stream, std::int64_t start_count)
    : stream_(std::move(stream)), bytes_read_(start_count) {}

ByteSource::~ByteSource() = default;

int ByteSource::ReadPlain(std::uint8_t* buffer, int count) {
  // Once the stream has hit its end (or failed to open or seek) it delivers nothing more.
  if (count <= 0 || !stream_->good()) return 0;
  stream_->read(reinterpret_cast<char*>(buffer), count);
  const int obtained = static_cast<int>(stream_->gcount());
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

std::unique_ptr<std::istream> OpenFileStream(const char* path, std::int64_t offset) {
  auto file = std::make_unique<std::ifstream>();
  if (path == nullptr) {
    file->setstate(std::ios::failbit);
    return file;
  }
  file->open(path, std::ios::in | std::ios::binary);
  if (offset < 0) {
    file->setstate(std::ios::failbit);
  } else if (file->is_open()) {
    file->seekg(static_cast<std::streamoff>(offset), std::ios::beg);
  }
  return file;
}

std::unique_ptr<std::istream> OpenMemoryStream(const char* data, std::size_t length) {
  return std::make_unique<MemoryStream>(data, length);
}

}  // namespace pixelsieve
