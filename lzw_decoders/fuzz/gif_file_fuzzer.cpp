// DecodeGifData on arbitrary file contents, offsets (negative ones too) and image shapes. The
// destination is exactly width * height bytes, so any write beyond it is caught.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "pixelsieve/pixelsieve.h"

namespace {

constexpr int kFarLead = 5000;

const std::string& ScratchPath() {
  static const std::string path = "/tmp/pixelsieve-fuzz-" + std::to_string(getpid()) + ".gif";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  pixelsieve::fuzz::FuzzInput input(bytes, size);
  int width = 0, height = 0;
  pixelsieve::fuzz::ImageShape(input, &width, &height);
  const std::uint8_t flags = input.Byte();
  int offset = input.Byte();
  if (flags & 2) offset = -offset;
  // Flag 4 puts the data far into the file, beyond where the reader gets without a seek.
  const int lead = (flags & 4) ? kFarLead : 0;
  if (offset >= 0) offset += lead;

  std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
  if (file == nullptr) return 0;
  const std::vector<char> filler(static_cast<std::size_t>(lead), 'G');
  std::fwrite(filler.data(), 1, filler.size(), file);
  std::fwrite(input.rest(), 1, static_cast<std::size_t>(input.rest_size()), file);
  std::fclose(file);

  std::vector<char> dst(static_cast<std::size_t>(width) * height, '\x5A');
  const int returned = DecodeGifData(dst.empty() ? nullptr : dst.data(), ScratchPath().c_str(),
                                     offset, width, height, flags & 1);
  // Nothing is read before the offset, and nothing beyond the file.
  if (returned < offset) std::abort();
  if (offset >= 0 && returned > std::max(offset, lead + input.rest_size())) std::abort();
  return 0;
}
