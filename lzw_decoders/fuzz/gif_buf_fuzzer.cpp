// DecodeGifDataBuf on arbitrary image data, checked against the engine run through tiny read
// and write windows: both must deliver the same image.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_input.h"
#include "gif_image.h"
#include "pixelsieve/pixelsieve.h"

using namespace pixelsieve;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzz::FuzzInput input(bytes, size);
  int width = 0, height = 0;
  fuzz::ImageShape(input, &width, &height);
  const std::uint8_t flags = input.Byte();
  const int interlaced = flags & 1;
  const int window = 1 + (flags >> 1) % 7;

  void* out = nullptr;
  int out_size = -1;
  const int returned =
      DecodeGifDataBuf(input.rest(), input.rest_size(), width, height, interlaced, &out, &out_size);
  if (input.rest_size() <= 0) {
    if (returned != -1) std::abort();
    return 0;
  }
  if (out == nullptr || out_size != width * height) std::abort();

  // The same through the engine's pieces with tiny windows.
  DecodeJob job =
      MakeGifJob(OpenMemoryStream(input.rest(), input.rest_size()), 0, width, height, interlaced);
  OutputBuffer decoded(ImageSize(width, height), window);
  const RunOutcome outcome = DecodeGifImage(job, decoded, {window});
  auto* image = static_cast<std::uint8_t*>(std::calloc(out_size > 0 ? out_size : 1, 1));
  if (DeliversImage(outcome)) {
    PlaceGifRows(decoded.data(), decoded.size(), width, height, interlaced != 0, image);
  }
  if (std::memcmp(image, out, out_size) != 0) std::abort();
  std::free(image);
  freeMem(&out);
  if (out != nullptr) std::abort();
  return 0;
}
