// File access for the filters: C stdio behind an opaque handle, 64-bit offsets throughout.
//
// The filters read a document with many small seeks and reads (a table of contents here, a
// name there, then the record stream). A file opened for reading therefore keeps a window of
// its bytes and its own position: seeks only move the position, and reads inside the window
// cost no system call.
//
// A file opened for writing remembers the first write, flush or close that failed: the C library
// drops buffered bytes it could not write, so a later flush may succeed over lost text. Closing
// such a file reports the failure, and the host can ask whether any write failed on its thread.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>

#include <sys/stat.h>

#include "sheetmill/commbase.h"
#include "sheetmill/commbase_testing.h"

namespace {
constexpr size_t kReadWindow = 16 * 1024;
}

struct CbFile {
  std::FILE* stream;
  bool readOnly = false;
  int writeError = 0;  // errno of the first failed write, flush or close; 0 = none
  // Read-only files: the logical position, the fixed length, and the window of bytes held.
  int64_t position = 0;
  int64_t length = 0;
  int64_t streamPosition = 0;  // where the stream itself stands; -1 when unknown
  int64_t windowStart = 0;
  size_t windowLength = 0;
  unsigned char window[kReadWindow];
};

namespace {

// Per thread: the first write failure since the host last asked, and the test hook that makes
// the n-th write operation (write, flush, close) fail as a full disk would.
struct WriteWatch {
  int firstError = 0;
  size_t failAt = 0;
  size_t operations = 0;
};

thread_local WriteWatch watch;

// Counts a write operation; true when the hook says this one fails.
bool WriteFailureInjected() {
  ++watch.operations;
  return watch.failAt != 0 && watch.operations == watch.failAt;
}

void NoteWriteFailure(CbFile& file, int error) {
  if (error == 0) error = EIO;
  if (file.writeError == 0) file.writeError = error;
  if (watch.firstError == 0) watch.firstError = error;
}

// Flushes a written file's buffer; false (and the failure noted) when the bytes did not go out.
bool FlushWritten(CbFile& file) {
  if (file.readOnly) return true;
  if (WriteFailureInjected()) {
    NoteWriteFailure(file, ENOSPC);
    return false;
  }
  if (std::fflush(file.stream) == 0) return file.writeError == 0;
  NoteWriteFailure(file, errno);
  return false;
}

// Only binary modes: the filters read and write bytes, never translated text.
bool IsBinaryMode(std::string_view mode) {
  for (std::string_view allowed : {"rb", "wb", "ab", "r+b", "rb+", "w+b", "wb+"}) {
    if (mode == allowed) return true;
  }
  return false;
}

std::FILE* OpenUtf8Path(const char* path, const char* mode) {
#if defined(_WIN32)
  std::filesystem::path native(reinterpret_cast<const char8_t*>(path));
  std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(native.c_str(), wideMode.c_str());
#else
  return std::fopen(path, mode);
#endif
}

int SeekOrigin(int origin) {
  switch (origin) {
    case 0:
      return SEEK_SET;
    case 1:
      return SEEK_CUR;
    case 2:
      return SEEK_END;
    default:
      return -1;
  }
}

int StdioSeek(std::FILE* stream, int64_t offset, int whence) {
#if defined(_WIN32)
  return _fseeki64(stream, offset, whence) == 0 ? 0 : -1;
#else
  return fseeko(stream, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
#endif
}

int64_t StdioTell(std::FILE* stream) {
#if defined(_WIN32)
  return _ftelli64(stream);
#else
  return ftello(stream);
#endif
}

// The size of a regular file from its descriptor, without moving the stream.
bool RegularFileSize(std::FILE* stream, int64_t& size) {
#if defined(_WIN32)
  struct _stat64 info;
  if (_fstat64(_fileno(stream), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) return false;
#else
  struct stat info;
  if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) return false;
#endif
  size = info.st_size;
  return true;
}

// A read-only file's length is fixed while it is open; it is measured once.
bool PrepareForReading(CbFile& file) {
  std::setvbuf(file.stream, nullptr, _IONBF, 0);  // the window is the only buffer
  if (RegularFileSize(file.stream, file.length)) return true;
  if (StdioSeek(file.stream, 0, SEEK_END) != 0) return false;
  file.length = StdioTell(file.stream);
  return file.length >= 0 && StdioSeek(file.stream, 0, SEEK_SET) == 0;
}

// Reads at an offset straight into the caller's buffer (large reads) or into the window;
// returns the bytes made available. Nothing is asked beyond the measured end, so a read that
// reaches it needs no second call to learn that the file ends, and the stream is only moved when
// it does not stand at the offset already.
size_t ReadAt(CbFile& file, int64_t offset, unsigned char* into, size_t wanted) {
  if (offset >= file.length) return 0;
  wanted = size_t(std::min<int64_t>(int64_t(wanted), file.length - offset));
  if (file.streamPosition != offset) {
    file.streamPosition = -1;
    if (StdioSeek(file.stream, offset, SEEK_SET) != 0) return 0;
  }
  size_t got = std::fread(into, 1, wanted, file.stream);
  file.streamPosition = got == wanted ? offset + int64_t(got) : -1;
  return got;
}

size_t ReadThroughWindow(CbFile& file, unsigned char* out, size_t wanted) {
  size_t done = 0;
  while (done < wanted) {
    int64_t offset = file.position - file.windowStart;
    if (offset >= 0 && offset < int64_t(file.windowLength)) {
      size_t take = std::min(wanted - done, file.windowLength - size_t(offset));
      std::memcpy(out + done, file.window + offset, take);
      done += take;
      file.position += int64_t(take);
      continue;
    }
    if (wanted - done >= kReadWindow) {  // large reads bypass the window
      size_t got = ReadAt(file, file.position, out + done, wanted - done);
      done += got;
      file.position += int64_t(got);
      break;
    }
    // Readers of containers go backwards from the end (label, directory, names): a window
    // that would run past the end starts early enough to hold the bytes before the position
    // too, so a small file is read once.
    int64_t lastWindow = std::max<int64_t>(0, file.length - int64_t(kReadWindow));
    file.windowStart = std::min(file.position, lastWindow);
    file.windowLength = ReadAt(file, file.windowStart, file.window, kReadWindow);
    if (file.windowStart + int64_t(file.windowLength) <= file.position) break;
  }
  return done;
}

}  // namespace

extern "C" {

CbFile* FileOpen(const char* path, const char* mode) {
  if (!path || !*path || !mode || !IsBinaryMode(mode)) return nullptr;
  std::FILE* stream = OpenUtf8Path(path, mode);
  if (!stream) return nullptr;
  auto* file = new (std::nothrow) CbFile;
  if (file) {
    file->stream = stream;
    file->readOnly = std::string_view(mode) == "rb";
  }
  if (!file || (file->readOnly && !PrepareForReading(*file))) {
    std::fclose(stream);
    delete file;
    return nullptr;
  }
  return file;
}

int FileClose(CbFile* file) {
  if (!file) return -1;
  bool flushed = FlushWritten(*file);
  bool closed = std::fclose(file->stream) == 0;
  if (!closed && !file->readOnly) NoteWriteFailure(*file, errno);
  if (closed && !file->readOnly && WriteFailureInjected()) NoteWriteFailure(*file, EIO);
  bool failed = !closed || !flushed || file->writeError != 0;
  delete file;
  return failed ? -1 : 0;
}

size_t FileRead(void* buffer, size_t size, size_t count, CbFile* file) {
  if (!buffer || !file) return 0;
  if (!file->readOnly) return std::fread(buffer, size, count, file->stream);
  if (size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
  return ReadThroughWindow(*file, static_cast<unsigned char*>(buffer), size * count) / size;
}

size_t FileWrite(const void* buffer, size_t size, size_t count, CbFile* file) {
  if (!buffer || !file) return 0;
  if (!file->readOnly && WriteFailureInjected()) {
    NoteWriteFailure(*file, ENOSPC);
    return 0;
  }
  size_t written = std::fwrite(buffer, size, count, file->stream);
  if (written != count && size != 0) NoteWriteFailure(*file, errno);
  return written;
}

int FileSeek(CbFile* file, int64_t offset, int origin) {
  int whence = SeekOrigin(origin);
  if (!file || whence < 0) return -1;
  if (!file->readOnly) {
    if (StdioSeek(file->stream, offset, whence) == 0) return 0;
    if (std::ferror(file->stream)) NoteWriteFailure(*file, errno);  // the flush before the seek
    return -1;
  }
  int64_t base = origin == 0 ? 0 : origin == 1 ? file->position : file->length;
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
  file->position = base + offset;  // beyond the end is allowed, as with stdio; reads give 0
  return 0;
}

int64_t FileTell(CbFile* file) {
  if (!file) return -1;
  return file->readOnly ? file->position : StdioTell(file->stream);
}

int64_t FileLength(CbFile* file) {
  if (!file) return 0;
  if (file->readOnly) return file->length;
  // Written bytes still in the buffer count: they are flushed first, and the size is read
  // without moving the stream.
  int64_t size = 0;
  if (!FlushWritten(*file)) return 0;
  if (RegularFileSize(file->stream, size)) return size;
  int64_t here = FileTell(file);
  if (here < 0 || FileSeek(file, 0, 2) != 0) return 0;
  int64_t length = FileTell(file);
  if (FileSeek(file, here, 0) != 0 || length < 0) return 0;
  return length;
}

int FileTakeWriteError(void) {
  int error = watch.firstError;
  watch.firstError = 0;
  return error;
}

void CommbaseFailWrite(size_t n) {
  watch.failAt = n;
  watch.operations = 0;
}

size_t CommbaseWriteCount(void) {
  return watch.operations;
}

// Only a regular file is removed. A filter deletes its target when nothing or a broken text was
// written there; a target that is a device, a pipe or a link (a caller's /dev/null or
// /dev/stdout) is the caller's, and removing it would take it from every program on the system.
int FileDelete(const char* path) {
  if (!path || !*path) return -1;
  std::error_code error;
  std::filesystem::path target(path);
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(target, error))) return -1;
  return std::filesystem::remove(target, error) ? 0 : -1;
}

}  // extern "C"
