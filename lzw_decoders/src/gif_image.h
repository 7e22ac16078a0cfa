// GIF image data: decoding one image's LZW data and placing its rows, de-interlaced if needed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decode_job.h"

namespace pixelsieve {

// width * height in bytes without overflow; 0 when either side is zero or negative.
std::size_t ImageSize(int width, int height);

// Runs a GIF job into `decoded`, which keeps at most one image's worth of bytes. A minimum code
// size above 11 would need codes wider than the table serves: that is a bad code at once.
RunOutcome DecodeGifImage(DecodeJob& job, OutputBuffer& decoded, const RunOptions& options = {});

// Only these outcomes deliver an image; after a bad code or failed allocation nothing is written.
inline bool DeliversImage(RunOutcome outcome) {
  return outcome == RunOutcome::kEndCode || outcome == RunOutcome::kTruncated;
}

// Writes the first min(length, width * height) bytes of the image to `dst`. Interlaced data
// arrives in the order of the four passes; rows go to their places within that length, and
// rows whose decoded data or whose place lies beyond it stay zero.
void PlaceGifRows(const std::uint8_t* decoded, std::size_t length, int width, int height,
                  bool interlaced, std::uint8_t* dst);

// Turns a complete interlaced image, stored in pass order in `image`, into top-to-bottom order
// in place, moving each row once along the cycles of the row permutation.
void DeinterlaceInPlace(std::uint8_t* image, int width, int height);

}  // namespace pixelsieve
