// Byte sources feeding the LZW run loop: a plain stream, and the GIF data sub-block reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace pixelsieve {

// Where a source's bytes come from: caller-owned memory, read in place (the exports run
// synchronously, so that gives the same result as a private copy, without the copy), or a file.
// Deliberately plain: a call may decode a few bytes only, and its fixed costs are the caller's.
class ByteStream {
 public:
  // The `length` bytes at `data`.
  static ByteStream OverMemory(const char* data, std::size_t length);
  // The file at `path` from byte `offset` on. When the file cannot be opened or the offset
  // cannot be reached, the stream delivers nothing.
  static ByteStream OpenFile(const char* path, std::int64_t offset);

  ByteStream(ByteStream&& other) noexcept;
  ByteStream& operator=(ByteStream&& other) noexcept;
  ~ByteStream();

  // Up to `count` bytes into `buffer`; fewer only at the end of the data, and once a read came
  // up short (the end, or a read error) nothing more.
  int Read(std::uint8_t* buffer, int count);

 private:
  ByteStream() = default;
  void Close();

  // Reads the next block of the file into the buffer; false at the end of the data.
  bool Refill();

  // The bytes not yet read: the caller's memory, or the part of the file's block not yet taken.
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::FILE* file_ = nullptr;  // open until the end of the file's data
  std::unique_ptr<std::uint8_t[]> block_;
  std::size_t skip_ = 0;  // bytes before the offset, read with the first block instead of a seek
};

// An abstract reader over an owned byte stream. Counts every byte taken from the stream.
class ByteSource {
 public:
  virtual ~ByteSource();
  ByteSource(ByteSource&&) noexcept = default;

  // Delivers up to `count` bytes into `buffer` and returns how many; 0 means no more data.
  virtual int Read(std::uint8_t* buffer, int count) = 0;

  // Bytes taken from the stream, plus the starting offset when the source began with a seek.
  std::int64_t bytes_read() const { return bytes_read_; }

  // The plain stream read: up to `count` bytes straight from the stream, counted.
  int ReadPlain(std::uint8_t* buffer, int count);

 protected:
  explicit ByteSource(ByteStream stream, std::int64_t start_count = 0);

 private:
  ByteStream stream_;
  std::int64_t bytes_read_;
};

// Reads straight from the stream.
class StreamSource : public ByteSource {
 public:
  explicit StreamSource(ByteStream stream, std::int64_t start_count = 0)
      : ByteSource(std::move(stream), start_count) {}
  int Read(std::uint8_t* buffer, int count) override { return ReadPlain(buffer, count); }
};

// Reads the payload of GIF data sub-blocks, each led by its length byte. It does not stop at the
// block terminator: a zero-length sub-block is passed over and whatever follows is read as further
// sub-blocks, until the request is filled or the stream ends. After a sub-block is used up the
// next length byte is read at once, so the count includes that read-ahead.
class SubBlockSource : public ByteSource {
 public:
  explicit SubBlockSource(ByteStream stream, std::int64_t start_count = 0)
      : ByteSource(std::move(stream), start_count) {}
  int Read(std::uint8_t* buffer, int count) override;

 private:
  int remaining_ = 0;  // payload bytes left in the current sub-block
};

// Streams for the sources, under the names the job makers and tests use.
inline ByteStream OpenFileStream(const char* path, std::int64_t offset) {
  return ByteStream::OpenFile(path, offset);
}
inline ByteStream OpenMemoryStream(const char* data, std::size_t length) {
  return ByteStream::OverMemory(data, length);
}

}  // namespace pixelsieve
