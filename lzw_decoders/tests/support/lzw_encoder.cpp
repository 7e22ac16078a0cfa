/*
 * Turns bytes into LZW streams for the decoder tests, in stages that can also be used alone.
 * EncodeToCodes finds the longest known strings and hands their codes to a CodeWriter, which gives
 * each code its width by tracking how full the decoder's table will be. PackCodes then joins the
 * codes into bytes in either bit order, and FrameSubBlocks can wrap the result as GIF sub-blocks.
 * CodeWriter does not check the codes it is given, so tests can write invalid ones through it.
 */
#include "support/lzw_encoder.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace pixelsieve::testing {

EncoderOptions EncoderOptions::Gif(int min_code_size) {
  EncoderOptions options;
  options.bit_order = BitOrder::kLsbFirst;
  options.min_code_size = min_code_size;
  options.early_change = false;
  return options;
}

EncoderOptions EncoderOptions::Pdf(bool early_change) {
  EncoderOptions options;
  options.early_change = early_change;
  return options;
}

CodeWriter::CodeWriter(const EncoderOptions& options)
    : options_(options),
      clear_code_(1u << options.min_code_size),
      width_(options.min_code_size + 1),
      decoder_next_free_(clear_code_ + 2) {}

void CodeWriter::Data(std::uint32_t code) {
  codes_.push_back({code, width_});
  if (first_after_clear_) {
    first_after_clear_ = false;
    return;
  }
  // The decoder adds one entry per code after the first, then widens by its own rule.
  if (decoder_next_free_ >= 4096) return;
  ++decoder_next_free_;
  const bool early = options_.bit_order == BitOrder::kMsbFirst && options_.early_change;
  // With 8-bit literals the count starts at 258. The code that fills entry 511 brings it to 512,
  // so the next code has 10 bits; with early change that happens at 511. Width stops at 12.
  if (width_ < 12 && decoder_next_free_ + (early ? 1 : 0) == (1u << width_)) ++width_;
}

void CodeWriter::Clear() {
  // The clear code itself still goes out at the old width, because the decoder resets only after
  // reading it.
  codes_.push_back({clear_code_, width_});
  width_ = options_.min_code_size + 1;
  decoder_next_free_ = clear_code_ + 2;
  first_after_clear_ = true;
}

void CodeWriter::End() {
  codes_.push_back({clear_code_ + 1, width_});
}

std::vector<Code> EncodeToCodes(std::span<const std::uint8_t> data, const EncoderOptions& options) {
  CodeWriter writer(options);
  if (options.leading_clear) writer.Clear();
  std::unordered_map<std::uint32_t, std::uint32_t> dictionary;
  std::uint32_t next_code = writer.first_free();
  int codes_since_clear = 0;
  const auto literal = [&](std::uint8_t byte) {
    if (byte >= writer.clear_code()) throw std::invalid_argument("byte beyond the literal codes");
    return std::uint32_t{byte};
  };
  if (!data.empty()) {
    std::uint32_t current = literal(data[0]);
    for (std::size_t i = 1; i < data.size(); ++i) {
      // Codes stay below 4096, so the prefix code and the next byte fit side by side in 20 bits
      // and no two pairs share a key.
      const std::uint32_t key = (current << 8) | data[i];
      if (auto found = dictionary.find(key); found != dictionary.end()) {
        current = found->second;
        continue;
      }
      writer.Data(current);
      ++codes_since_clear;
      if (next_code < 4096) dictionary.emplace(key, next_code++);
      // The encoder adds an entry as it writes a code, the decoder one code later. When next_code
      // reaches 4096 the decoder's count is therefore 4095, and the clear arrives before its table
      // is full.
      const bool full = options.clear_when_full && next_code == 4096;
      const bool periodic = options.clear_every > 0 && codes_since_clear >= options.clear_every;
      if (full || periodic) {
        writer.Clear();
        dictionary.clear();
        next_code = writer.first_free();
        codes_since_clear = 0;
      }
      // data[i] ended the previous match without being part of it, so it starts the next one, also
      // after a clear.
      current = literal(data[i]);
    }
    writer.Data(current);
  }
  if (options.end_code) writer.End();
  return writer.codes();
}

std::vector<std::uint8_t> PackCodes(const std::vector<Code>& codes, BitOrder order) {
  std::vector<std::uint8_t> bytes;
  std::uint64_t bits = 0;
  int count = 0;
  for (const Code& code : codes) {
    if (order == BitOrder::kLsbFirst) {
      // New codes go above the bits still held, and full bytes leave from the bottom. Codes 4, 1,
      // 6 of 3 bits make 0x18C: byte 0x8C goes out and a single 1 bit remains.
      bits |= std::uint64_t{code.value} << count;
      count += code.width;
      for (; count >= 8; count -= 8, bits >>= 8)
        bytes.push_back(static_cast<std::uint8_t>(bits));
    } else {
      // Bits already written are not removed; they drift upwards and the cast to a byte cuts them
      // off. Codes 256 and 65 of 9 bits give 0x80, 0x10 and, after zero padding, 0x40.
      bits = (bits << code.width) | code.value;
      count += code.width;
      for (; count >= 8; count -= 8)
        bytes.push_back(static_cast<std::uint8_t>(bits >> (count - 8)));
    }
  }
  if (count > 0) {
    bytes.push_back(
        static_cast<std::uint8_t>(order == BitOrder::kLsbFirst ? bits : bits << (8 - count)));
  }
  return bytes;
}

std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> data,
                                 const EncoderOptions& options) {
  return PackCodes(EncodeToCodes(data, options), options.bit_order);
}

std::vector<std::uint8_t> FrameSubBlocks(std::uint8_t min_code_size,
                                         std::span<const std::uint8_t> packed, int block_size,
                                         bool terminator) {
  std::vector<std::uint8_t> framed{min_code_size};
  for (std::size_t at = 0; at < packed.size();) {
    // block_size must lie between 1 and 255: the length has to fit one byte, and zero would never
    // advance. 600 bytes in blocks of 255 become 255, 255 and 90.
    const std::size_t length = std::min<std::size_t>(block_size, packed.size() - at);
    framed.push_back(static_cast<std::uint8_t>(length));
    framed.insert(framed.end(), packed.begin() + at, packed.begin() + at + length);
    at += length;
  }
  if (terminator) framed.push_back(0);
  return framed;
}

}  // namespace pixelsieve::testing
