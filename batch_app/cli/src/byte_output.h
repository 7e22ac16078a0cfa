// Where the data formats' bytes go: a file being written, standard output, and the encoder that
// turns their UTF-8 into the encoding the user chose on the way.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace sheetmill::cli {

class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  // False when the bytes could not all be written; the output is then worthless.
  virtual bool Write(std::string_view bytes) = 0;
};

// A file opened by path (the temporary file a target is written under).
class FileOutput final : public ByteOutput {
 public:
  FileOutput() = default;
  ~FileOutput() override;
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  // 0, or the errno of the failed open.
  int Open(const std::string& path);
  bool Write(std::string_view bytes) override;
  // Flushes and closes: 0, or the errno of the first write, flush or close that failed.
  int Close();

 private:
  std::FILE* file_ = nullptr;
  int error_ = 0;
};

class StandardOutput final : public ByteOutput {
 public:
  bool Write(std::string_view bytes) override;
};

// Converts UTF-8 into one of the program's encodings, chunk by chunk; characters the encoding
// lacks become its replacement character. The first chunk carries the byte-order mark, when
// one is asked for (every Unicode encoding has one, UTF-8's included).
class TextEncoder {
 public:
  // False for an encoding the converter does not know.
  bool Open(std::string_view encoding, bool bigEndian, bool byteOrderMark);
  // The chunk in the encoding; false when the converter failed on it.
  bool Encode(std::string_view utf8, std::string& encoded);

 private:
  std::string encoding_ = "UTF-8";
  bool bigEndian_ = true;
  bool byteOrderMark_ = false;
  bool first_ = true;
};

// An output that encodes everything written to it.
class EncodedOutput final : public ByteOutput {
 public:
  EncodedOutput(ByteOutput& output, TextEncoder encoder) : output_(output), encoder_(encoder) {}
  bool Write(std::string_view utf8) override;

 private:
  ByteOutput& output_;
  TextEncoder encoder_;
  std::string encoded_;
};

}  // namespace sheetmill::cli
