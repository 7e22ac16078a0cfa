// Feeds arbitrary bytes to the format detection as a file's content: it reads the first record
// and the container label at the end, and must answer a status or a format for anything.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "sheetmill/filtergate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A file in memory, reached by path the way detection opens every file.
  int descriptor = ::memfd_create("detection-input", MFD_CLOEXEC);
  if (descriptor < 0) return 0;
  if (::write(descriptor, data, size) == ssize_t(size)) {
    std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    FormatInfo info;
    int status = DetectFormat(path.c_str(), &info);
    if (status == 0 && ::strnlen(info.formatName, sizeof info.formatName) == 0) __builtin_trap();
  }
  ::close(descriptor);
  return 0;
}
