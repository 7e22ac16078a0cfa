// An LZW encoder for building test streams in either bit order, with either widening rule, and
// with the defects the decoders must handle (no end code, a table that fills without a clear).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lzw_decoder.h"

namespace pixelsieve::testing {

struct EncoderOptions {
  BitOrder bit_order = BitOrder::kMsbFirst;
  int min_code_size = 8;        // GIF: literals are below 2^min_code_size; PDF: always 8
  bool early_change = true;     // PDF only: widen one entry early
  bool leading_clear = true;    // start with a clear code
  bool end_code = true;         // finish with the end code
  int clear_every = 0;          // also clear after this many data codes (0: only when full)
  bool clear_when_full = true;  // false: go on coding with a full table

  static EncoderOptions Gif(int min_code_size);
  static EncoderOptions Pdf(bool early_change);
};

struct Code {
  std::uint32_t value;
  int width;
};

// Emits codes with the width a decoder of the same configuration reads them at.
class CodeWriter {
 public:
  explicit CodeWriter(const EncoderOptions& options);
  void Data(std::uint32_t code);
  void Clear();
  void End();
  std::uint32_t clear_code() const { return clear_code_; }
  std::uint32_t first_free() const { return clear_code_ + 2; }
  const std::vector<Code>& codes() const { return codes_; }

 private:
  EncoderOptions options_;
  std::uint32_t clear_code_;
  int width_;
  std::uint32_t decoder_next_free_;  // the table size as the decoder sees it
  bool first_after_clear_ = true;
  std::vector<Code> codes_;
};

std::vector<Code> EncodeToCodes(std::span<const std::uint8_t> data, const EncoderOptions& options);

// Packs codes into bytes in the given bit order; the last byte is padded with zero bits.
std::vector<std::uint8_t> PackCodes(const std::vector<Code>& codes, BitOrder order);

std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> data, const EncoderOptions& options);

// GIF image data: the minimum code size byte, sub-blocks of at most `block_size` bytes, and the
// zero-length terminator when asked for.
std::vector<std::uint8_t> FrameSubBlocks(std::uint8_t min_code_size,
                                         std::span<const std::uint8_t> packed, int block_size = 255,
                                         bool terminator = true);

}  // namespace pixelsieve::testing
