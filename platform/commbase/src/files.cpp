// File access for the filters: C stdio behind an opaque handle, 64-bit offsets throughout.

#include <cstdio>
#include <filesystem>
#include <new>
#include <string_view>

#include "sheetmill/commbase.h"

struct CbFile {
  std::FILE* stream;
};

namespace {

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

}  // namespace

extern "C" {

CbFile* FileOpen(const char* path, const char* mode) {
  if (!path || !*path || !mode || !IsBinaryMode(mode)) return nullptr;
  std::FILE* stream = OpenUtf8Path(path, mode);
  if (!stream) return nullptr;
  auto* file = new (std::nothrow) CbFile{stream};
  if (!file) std::fclose(stream);
  return file;
}

int FileClose(CbFile* file) {
  if (!file) return -1;
  int result = std::fclose(file->stream);
  delete file;
  return result == 0 ? 0 : -1;
}

size_t FileRead(void* buffer, size_t size, size_t count, CbFile* file) {
  if (!buffer || !file) return 0;
  return std::fread(buffer, size, count, file->stream);
}

size_t FileWrite(const void* buffer, size_t size, size_t count, CbFile* file) {
  if (!buffer || !file) return 0;
  return std::fwrite(buffer, size, count, file->stream);
}

int FileSeek(CbFile* file, int64_t offset, int origin) {
  int whence = SeekOrigin(origin);
  if (!file || whence < 0) return -1;
#if defined(_WIN32)
  return _fseeki64(file->stream, offset, whence) == 0 ? 0 : -1;
#else
  return fseeko(file->stream, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
#endif
}

int64_t FileTell(CbFile* file) {
  if (!file) return -1;
#if defined(_WIN32)
  return _ftelli64(file->stream);
#else
  return ftello(file->stream);
#endif
}

int64_t FileLength(CbFile* file) {
  int64_t here = FileTell(file);
  if (here < 0 || FileSeek(file, 0, 2) != 0) return 0;
  int64_t length = FileTell(file);
  if (FileSeek(file, here, 0) != 0 || length < 0) return 0;
  return length;
}

int FileDelete(const char* path) {
  if (!path || !*path) return -1;
  std::error_code error;
  return std::filesystem::remove(std::filesystem::path(path), error) ? 0 : -1;
}

}  // extern "C"
