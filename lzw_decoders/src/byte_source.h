// Byte sources feeding the LZW run loop: a plain stream, and the GIF data sub-block reader.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace pixelsieve {

// A read-only stream buffer over caller-owned bytes. The exports run synchronously, so reading
// the caller's block in place gives the same result as reading a private copy, without the copy.
class MemoryStreamBuf : public std::streambuf {
 public:
  MemoryStreamBuf(const char* data, std::size_t length);
};

// An abstract reader over an owned input stream. Counts every byte taken from the stream.
class ByteSource {
 public:
  virtual ~ByteSource();

  // Delivers up to `count` bytes into `buffer` and returns how many; 0 means no more data.
  virtual int Read(std::uint8_t* buffer, int count) = 0;

  // Bytes taken from the stream, plus the starting offset when the source began with a seek.
  std::int64_t bytes_read() const { return bytes_read_; }

  // The plain stream read: up to `count` bytes straight from the stream, counted.
  int ReadPlain(std::uint8_t* buffer, int count);

 protected:
  explicit ByteSource(std::unique_ptr<std::istream> stream, std::int64_t start_count = 0);

 private:
  std::unique_ptr<std::istream> stream_;
  std::int64_t bytes_read_;
};

// Reads straight from the stream.
class StreamSource : public ByteSource {
 public:
  explicit StreamSource(std::unique_ptr<std::istream> stream, std::int64_t start_count = 0)
      : ByteSource(std::move(stream), start_count) {}
  int Read(std::uint8_t* buffer, int count) override { return ReadPlain(buffer, count); }
};

// Reads the payload of GIF data sub-blocks, each led by its length byte. It does not stop at the
// block terminator: a zero-length sub-block is passed over and whatever follows is read as further
// sub-blocks, until the request is filled or the stream ends. After a sub-block is used up the
// next length byte is read at once, so the count includes that read-ahead.
class SubBlockSource : public ByteSource {
 public:
  explicit SubBlockSource(std::unique_ptr<std::istream> stream, std::int64_t start_count = 0)
      : ByteSource(std::move(stream), start_count) {}
  int Read(std::uint8_t* buffer, int count) override;

 private:
  int remaining_ = 0;  // payload bytes left in the current sub-block
};

// Streams for the sources: a binary file stream positioned at `offset` (failed when the file
// cannot be opened or the offset cannot be reached), and a stream over caller-owned memory.
std::unique_ptr<std::istream> OpenFileStream(const char* path, std::int64_t offset);
std::unique_ptr<std::istream> OpenMemoryStream(const char* data, std::size_t length);

}  // namespace pixelsieve
