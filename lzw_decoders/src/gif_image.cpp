#include "gif_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pixelsieve {

namespace {

// Rows of an interlaced image in storage order: every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
struct InterlacePass {
  std::int64_t first_row;
  std::int64_t step;
};
constexpr InterlacePass kInterlacePasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

// Reserving up front spares the copies of doubling, but only up to a size that a declared
// (and possibly false) image size cannot turn into a burden on its own.
constexpr std::size_t kMaxUpFrontReserve = std::size_t{16} << 20;

void PlaceInterlacedRows(const std::uint8_t* decoded, std::size_t length, std::size_t width,
                         std::int64_t height, std::uint8_t* dst) {
  // A complete image fills every row; only a partial one leaves places to clear.
  if (length != width * static_cast<std::size_t>(height)) std::memset(dst, 0, length);
  const std::size_t source_rows = length / width;  // rows decoded in full
  std::size_t source_row = 0;
  for (const InterlacePass& pass : kInterlacePasses) {
    for (std::int64_t row = pass.first_row; row < height; row += pass.step) {
      if (source_row >= source_rows) return;
      const std::size_t target = static_cast<std::size_t>(row) * width;
      if (target + width > length) {
        // The rest of this pass lies beyond the length too; its rows are passed over.
        source_row += static_cast<std::size_t>((height - row + pass.step - 1) / pass.step);
        break;
      }
      std::memcpy(dst + target, decoded + source_row * width, width);
      ++source_row;
    }
  }
}

// Where row `row` of the image sits in pass order.
std::int64_t StoredIndexOfRow(std::int64_t row, std::int64_t height) {
  std::int64_t before = 0;  // rows stored by the earlier passes
  for (const InterlacePass& pass : kInterlacePasses) {
    if (row % pass.step == pass.first_row) return before + row / pass.step;
    if (height > pass.first_row) before += (height - pass.first_row + pass.step - 1) / pass.step;
  }
  return row;  // not reached: every row belongs to one pass
}

}  // namespace

void DeinterlaceInPlace(std::uint8_t* image, int width, int height) {
  if (width <= 0 || height <= 1) return;
  const auto row_bytes = static_cast<std::size_t>(width);
  std::vector<bool> placed(static_cast<std::size_t>(height));
  std::vector<std::uint8_t> held(row_bytes);
  for (std::int64_t start = 0; start < height; ++start) {
    if (placed[start]) continue;
    // Pull rows along the cycle through `start`: each place takes the row stored where it
    // belongs, until the cycle comes back to the row held aside.
    std::memcpy(held.data(), image + start * row_bytes, row_bytes);
    std::int64_t place = start;
    for (;;) {
      placed[place] = true;
      const std::int64_t from = StoredIndexOfRow(place, height);
      if (from == start) {
        std::memcpy(image + place * row_bytes, held.data(), row_bytes);
        break;
      }
      std::memcpy(image + place * row_bytes, image + from * row_bytes, row_bytes);
      place = from;
    }
  }
}

std::size_t ImageSize(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

RunOutcome DecodeGifImage(DecodeJob& job, OutputBuffer& decoded, const RunOptions& options) {
  if (!job.code_size_usable) return RunOutcome::kBadCode;
  decoded.Reserve(std::min(ImageSize(job.width, job.height), kMaxUpFrontReserve));
  return RunLzw(job.decoder, *job.source, decoded, options);
}

void PlaceGifRows(const std::uint8_t* decoded, std::size_t length, int width, int height,
                  bool interlaced, std::uint8_t* dst) {
  length = std::min(length, ImageSize(width, height));
  if (length == 0) return;
  if (interlaced) {
    PlaceInterlacedRows(decoded, length, static_cast<std::size_t>(width), height, dst);
  } else {
    std::memcpy(dst, decoded, length);
  }
}

}  // namespace pixelsieve
