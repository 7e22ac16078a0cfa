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

// Bytes held in an unnamed temporary file until they are known to be whole, and only then
// copied on: what goes to a pipe must not stop half-way because the source was damaged.
class SpooledOutput final : public ByteOutput {
 public:
  SpooledOutput();
  ~SpooledOutput() override;
  SpooledOutput(const SpooledOutput&) = delete;
  SpooledOutput& operator=(const SpooledOutput&) = delete;

  // False when the spool file could not be made (errno says why).
  bool Usable() const { return spool_ != nullptr; }
  // A path that reaches the spool, for writers that open their output by name.
  std::string Path() const;
  bool Write(std::string_view bytes) override;
  // How many bytes the spool holds, whoever wrote them.
  long Size();
  // Copies the whole spool to the stream and flushes it: 0, or the errno of the failure.
  int CopyTo(std::FILE* stream);

 private:
  std::FILE* spool_ = nullptr;
  bool failed_ = false;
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
  // Whether the next chunk comes out as it goes in (UTF-8 with no mark still to write).
  bool PassesThrough() const { return encoding_ == "UTF-8" && !(first_ && byteOrderMark_); }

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
