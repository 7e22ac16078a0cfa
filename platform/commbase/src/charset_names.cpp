// Character-set names and the copy step the filters run around each conversion.

#include <cstring>
#include <string_view>

#include "encodings.h"
#include "sheetmill/commbase.h"

namespace {
// The same bytes come out wherever the suite runs: the default multi-byte source is the
// Japanese Windows code page, never something taken from the machine's locale.
constexpr std::string_view kDefaultMultiByteCharset = "WINDOWS31J";
}  // namespace

extern "C" {

int DefaultCharsetName(int /*kind*/, char* buffer, size_t size) {
  if (!buffer || size <= kDefaultMultiByteCharset.size()) return -1;
  std::memcpy(buffer, kDefaultMultiByteCharset.data(), kDefaultMultiByteCharset.size());
  buffer[kDefaultMultiByteCharset.size()] = '\0';
  return 0;
}

int CharsetId(const char* name) {
  if (!name) return 0;
  const commbase::Encoding* encoding = commbase::FindEncoding(name);
  return encoding ? commbase::EncodingNumber(*encoding) : 0;
}

size_t CharsetCopy(void* destination, const void* source, size_t length, int /*id*/,
                   uint32_t /*flag*/) {
  if (!destination || !source || length == 0) return 0;
  std::memmove(destination, source, length);
  return length;
}

}  // extern "C"
