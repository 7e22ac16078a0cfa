/*
 * Carries bytes to a named file or to an unnamed spool, with an encoder that can be put in front
 * of either. An encoding output turns each chunk into the chosen encoding and hands the result to
 * the output beneath it. The file and the spool remember a failed write and refuse what follows,
 * so a caller may learn of it at the next write or at the closing or copying step.
 */
#include "byte_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "sheetmill/commbase.h"

namespace sheetmill::cli {
namespace {

// The converter's output forms: no byte-order mark at all, or one for every Unicode encoding.
constexpr uint32_t kFormNoMark = 2;
constexpr uint32_t kFormMarkEveryUnicode = 3;

constexpr size_t kFileBuffer = 256 * 1024;  // fewer, larger writes

bool IsUtf8(std::string_view encoding) {
  return encoding == "UTF-8";
}

}  // namespace

FileOutput::~FileOutput() {
  Close();
}

int FileOutput::Open(const std::string& path) {
  Close();
  error_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return errno;
  // Has to come after the open and before the first write, since a stream's buffer may not be
  // changed once it is in use.
  std::setvbuf(file_, nullptr, _IOFBF, kFileBuffer);
  return 0;
}

bool FileOutput::Write(std::string_view bytes) {
  // After one failure nothing more is written, so error_ keeps the first cause.
  if (!file_ || error_ != 0) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    error_ = errno ? errno : EIO;
  return error_ == 0;
}

int FileOutput::Close() {
  if (!file_) return error_;
  // Buffered bytes may reach the disk only now, so a full disk can first show here; an earlier
  // error is kept.
  if (std::fflush(file_) != 0 && error_ == 0) error_ = errno;
  if (std::fclose(file_) != 0 && error_ == 0) error_ = errno;
  file_ = nullptr;
  return error_;
}

SpooledOutput::SpooledOutput() : spool_(std::tmpfile()) {}

SpooledOutput::~SpooledOutput() {
  if (spool_) std::fclose(spool_);
}

std::string SpooledOutput::Path() const {
  // The spool has no name, so its descriptor's entry stands in for one; it works only while this
  // object holds the spool open.
  return spool_ ? "/proc/self/fd/" + std::to_string(::fileno(spool_)) : std::string();
}

bool SpooledOutput::Write(std::string_view bytes) {
  if (!spool_ || failed_) return false;
  failed_ = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), spool_) != bytes.size();
  return !failed_;
}

long SpooledOutput::Size() {
  // A writer that came in through Path() does not move this stream's position, so the size is
  // taken at the file's end.
  if (!spool_ || std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_END) != 0) return -1;
  return std::ftell(spool_);
}

int SpooledOutput::CopyTo(std::FILE* stream) {
  if (!spool_ || failed_) return EIO;
  if (std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0) return errno;
  char buffer[64 * 1024];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, spool_)) > 0;) {
    if (std::fwrite(buffer, 1, n, stream) != n) return errno ? errno : EIO;
  }
  // fread gives 0 at the end and on an error alike; ferror tells them apart.
  if (std::ferror(spool_)) return EIO;
  return std::fflush(stream) == 0 ? 0 : errno;
}

bool TextEncoder::Open(std::string_view encoding, bool bigEndian, bool byteOrderMark) {
  encoding_ = encoding;
  bigEndian_ = bigEndian;
  byteOrderMark_ = byteOrderMark;
  first_ = true;
  if (IsUtf8(encoding_)) return true;
  ConverterSettings settings{};
  settings.byteOrder = bigEndian ? 1 : 0;
  ConverterJob job{};
  // A trial open that converts nothing: an unknown encoding is found before any chunk arrives.
  if (ConverterOpen(&job, &settings, encoding_.c_str()) != 0) return false;
  ConverterClose(&job);
  return true;
}

bool TextEncoder::Encode(std::string_view utf8, std::string& encoded) {
  // Cleared even when the chunk is empty or fails, so just one chunk after each Open counts as the
  // first.
  bool first = std::exchange(first_, false);
  if (IsUtf8(encoding_)) {
    encoded.assign(first && byteOrderMark_ ? "\xEF\xBB\xBF" : "");
    encoded.append(utf8);
    return true;
  }
  ConverterSettings settings{};
  settings.byteOrder = bigEndian_ ? 1 : 0;
  settings.firstChunk = first ? 1 : 0;
  settings.enabled = settings.enabledToo = 1;
  settings.outputForm = byteOrderMark_ ? kFormMarkEveryUnicode : kFormNoMark;
  ConverterJob job{};
  if (ConverterOpen(&job, &settings, encoding_.c_str()) != 0) return false;
  if (ConverterSetSource(&job, nullptr, "UTF-8") != 0) {
    ConverterClose(&job);
    return false;
  }
  // Four bytes a character of UTF-8 at most become four bytes (UCS-4), plus the mark.
  encoded.resize(utf8.size() * 4 + 16);
  job.input = utf8.data();
  job.inputLength = uint32_t(utf8.size());
  job.output = encoded.data();
  job.capacity = uint32_t(encoded.size());
  int status = ConverterRun(&job);
  encoded.resize(status == 0 ? job.outputLength : 0);
  return status == 0;
}

bool EncodedOutput::Write(std::string_view utf8) {
  // With a UTF-8 mark still to write, the first chunk goes through Encode, which clears first_;
  // later chunks then take this shortcut.
  if (encoder_.PassesThrough()) return output_.Write(utf8);
  return encoder_.Encode(utf8, encoded_) && output_.Write(encoded_);
}

}  // namespace sheetmill::cli
