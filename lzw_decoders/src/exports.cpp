// The C exports. Each call builds its job, runs it and releases everything before returning;
// no exception leaves the library.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "byte_source.h"
#include "decode_job.h"
#include "gif_image.h"
#include "output_buffer.h"
#include "pixelsieve/pixelsieve.h"

namespace {

using namespace pixelsieve;

int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Room for the decoded bytes of a PDF stream of `length` bytes to start with, grown as needed:
// sized on the stream, so that a short stream does not take (and give back) a large block.
std::size_t FirstOutputGuess(int length) {
  constexpr std::size_t kExpansion = 4;  // text and images rarely come out larger
  constexpr std::size_t kSmallest = 64;
  constexpr std::size_t kLargest = 64 * 1024;
  return std::clamp(static_cast<std::size_t>(length) * kExpansion, kSmallest, kLargest);
}

// Decodes a GIF job and writes the image to `dst` only when the run succeeded: after a bad code,
// or when the working blocks cannot be allocated, the destination keeps its contents.
void DecodeGifInto(DecodeJob& job, std::uint8_t* dst) {
  OutputBuffer decoded(ImageSize(job.width, job.height));
  const RunOutcome outcome = DecodeGifImage(job, decoded);
  if (!DeliversImage(outcome) || decoded.out_of_memory() || dst == nullptr) return;
  PlaceGifRows(decoded.data(), decoded.size(), job.width, job.height, job.interlaced != 0, dst);
}

// The memory export decodes straight into the buffer it hands out, so that a call touches one
// image's worth of fresh memory. After a failed run the bytes written are cleared again.
void DecodeGifIntoOwnBuffer(DecodeJob& job, std::uint8_t* image, std::size_t image_size) {
  OutputBuffer decoded(image, image_size);
  const RunOutcome outcome = DecodeGifImage(job, decoded);
  const std::size_t length = decoded.size();
  // Bytes the data did not reach stay zero, including those the engine used as scratch.
  std::memset(image + length, 0, std::min(kScratchPastOutput, image_size - length));
  if (!DeliversImage(outcome)) {
    std::memset(image, 0, length);
  } else if (job.interlaced != 0 && length == image_size) {
    DeinterlaceInPlace(image, job.width, job.height);
  } else if (job.interlaced != 0) {
    // Part of an interlaced image: rows move only within the decoded length (see PlaceGifRows).
    const std::vector<std::uint8_t> stored(image, image + length);
    PlaceGifRows(stored.data(), length, job.width, job.height, true, image);
  }
}

}  // namespace

extern "C" {

int DecodeGifData(char* dst, const char* path, int offset, int width, int height, int interlaced) {
  try {
    DecodeJob job = MakeGifJob(OpenFileStream(path, offset), offset, width, height, interlaced);
    DecodeGifInto(job, reinterpret_cast<std::uint8_t*>(dst));
    return ClampToInt(job.source->bytes_read());
  } catch (...) {
    return offset;  // out of memory before anything was decoded; dst untouched
  }
}

int DecodeGifDataBuf(const char* data, int length, int width, int height, int interlaced,
                     void** out, int* outSize) {
  if (data == nullptr || length <= 0 || out == nullptr || outSize == nullptr) return -1;
  const auto fail = [&] {
    *out = nullptr;
    *outSize = 0;
    return -1;
  };
  if (width < 0 || height < 0) return fail();
  const std::size_t image_size = ImageSize(width, height);
  if (image_size > static_cast<std::size_t>(INT_MAX)) return fail();
  // Zero-filled, so that bytes the data does not reach never expose old heap contents. An
  // empty image still gets a (one-byte) block, like any successful call.
  void* image = std::calloc(image_size > 0 ? image_size : 1, 1);
  if (image == nullptr) return fail();
  try {
    DecodeJob job = MakeGifJob(OpenMemoryStream(data, static_cast<std::size_t>(length)), 0, width,
                               height, interlaced);
    DecodeGifIntoOwnBuffer(job, static_cast<std::uint8_t*>(image), image_size);
    *out = image;
    *outSize = static_cast<int>(image_size);
    return ClampToInt(job.source->bytes_read());
  } catch (...) {
    std::free(image);
    return fail();
  }
}

int DecodePdfData2(const char* data, int length, void** out, int* outSize, int earlyChange) {
  if (outSize != nullptr) *outSize = 0;
  if (data == nullptr || length <= 0 || out == nullptr || outSize == nullptr) return -1;
  try {
    DecodeJob job =
        MakePdfJob(OpenMemoryStream(data, static_cast<std::size_t>(length)), earlyChange);
    // *outSize is an int, so that is as much as a call can hand back.
    OutputBuffer decoded(static_cast<std::size_t>(INT_MAX));
    decoded.Reserve(FirstOutputGuess(length));
    // How the run ended is not looked at: after a bad code, or without an end code, the bytes
    // decoded before it are the result. If the working blocks cannot be allocated, nothing is.
    RunLzw(job.decoder, *job.source, decoded);
    const std::size_t size = decoded.size();
    if (void* result = decoded.ReleaseExact()) {
      *out = result;
      *outSize = static_cast<int>(size);
    }
    return ClampToInt(job.source->bytes_read());
  } catch (...) {
    *outSize = 0;
    return 0;
  }
}

void freeMem(void** p) {
  if (p == nullptr || *p == nullptr) return;
  std::free(*p);
  *p = nullptr;
}

}  // extern "C"
