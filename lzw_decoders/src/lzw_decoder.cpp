#include "lzw_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace pixelsieve {

LzwDecoder LzwDecoder::ForGif(int min_code_size) {
  const int clear = 1 << min_code_size;
  return {BitOrder::kLsbFirst, min_code_size + 1, clear, clear + 1, clear + 2, 1, true};
}

LzwDecoder LzwDecoder::ForPdf(int early_change) {
  return {BitOrder::kMsbFirst, 9, 256, 257, 258, early_change, false};
}

std::unique_ptr<LzwState> NewLzwState(const LzwDecoder& decoder) {
  std::unique_ptr<LzwState> state(new (std::nothrow) LzwState);
  if (!state) return nullptr;
  LzwState& s = *state;
  s.bit_order = decoder.bit_order;
  s.initial_width = static_cast<std::uint32_t>(decoder.initial_width);
  s.clear_code = static_cast<std::uint32_t>(decoder.clear_code);
  s.end_code = static_cast<std::uint32_t>(decoder.end_code);
  s.first_free = static_cast<std::uint32_t>(decoder.first_free);
  const bool pdf_early = decoder.bit_order == BitOrder::kMsbFirst && decoder.early_change != 0;
  s.widen_early = pdf_early ? 1 : 0;
  s.full_table_keeps_decoding = decoder.full_table_keeps_decoding;
  s.width = s.initial_width;
  s.next_free = s.first_free;
  s.previous = kNoCode;
  s.previous_at = kNoPosition;
  // The literals are copied from a table made once: they are most of a short run's set-up.
  // Every code below the clear code is one; a GIF code size over 8 has more of them than there
  // are byte values, and those stand for their code's low byte.
  static constexpr std::array<TableEntry, 256> kLiterals = [] {
    std::array<TableEntry, 256> literals{};
    for (std::uint32_t code = 0; code < literals.size(); ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      literals[code] = {kNoPosition, 1, byte, byte};
    }
    return literals;
  }();
  const std::size_t literal_count = std::min(s.clear_code, kTableSize);
  for (std::size_t code = 0; code < literal_count; code += kLiterals.size()) {
    const std::size_t count = std::min(kLiterals.size(), literal_count - code);
    std::memcpy(s.table.data() + code, kLiterals.data(), count * sizeof(TableEntry));
  }
  return state;
}

namespace {

// Strings copied from earlier output move in blocks of this many bytes; a copy needs that much
// room past its string's end (see CopyInBlocks).
constexpr std::uint32_t kCopyBlock = kScratchPastOutput + 1;

// Eight input bytes read as one word, in the order the codes fill them.
inline std::uint64_t ByteSwapped(std::uint64_t word) {
  word = ((word & 0x00FF00FF00FF00FFull) << 8) | ((word >> 8) & 0x00FF00FF00FF00FFull);
  word = ((word & 0x0000FFFF0000FFFFull) << 16) | ((word >> 16) & 0x0000FFFF0000FFFFull);
  return (word << 32) | (word >> 32);
}
inline std::uint64_t LittleEndian(std::uint64_t word) {
  return std::endian::native == std::endian::little ? word : ByteSwapped(word);
}
inline std::uint64_t BigEndian(std::uint64_t word) {
  return std::endian::native == std::endian::big ? word : ByteSwapped(word);
}

// Writes the `length` bytes of the string of `code` to `dst`, walking the prefix chain from the
// string's last byte back to its first.
inline void CopyString(const LzwState& s, std::uint32_t code, std::uint32_t length,
                       std::uint8_t* dst) {
  for (std::uint8_t* out = dst + length - 1;; --out) {
    *out = s.table[code].suffix;
    if (out == dst) return;  // a literal: its prefix is never set, nor read
    code = s.prefix[code];
  }
}

// Writes the string of `entry`, `code`'s entry, to `dst`: a literal directly, a string written
// earlier in this span as a copy of it, any other by its prefix chain. The copy leaves out the
// last byte, which is the entry's suffix: for a code that is the entry just made (the KwKwK
// case) that byte is `dst`'s own first, so the copy never reads what it writes.
inline void WriteString(const LzwState& s, std::uint32_t code, const TableEntry& entry,
                        std::uint8_t* dst) {
  const std::uint32_t length = entry.length;
  if (length == 1) {
    *dst = entry.suffix;
    return;
  }
  if (entry.written_at == kNoPosition || entry.written_at < s.span_first) {
    CopyString(s, code, length, dst);
    return;
  }
  const std::uint8_t* src = s.span_start + (entry.written_at - s.span_first);
  if (length <= 16) {  // most strings of images: a call would cost more than the bytes
    for (std::uint32_t i = 0; i + 1 < length; ++i)
      dst[i] = src[i];
  } else {
    std::memcpy(dst, src, length - 1);
  }
  dst[length - 1] = entry.suffix;
}

// Starts a new output span at `start`; strings written before it are no longer copied.
void StartSpan(LzwState& s, std::uint8_t* start) {
  s.span_start = start;
  s.span_first = s.produced;
  s.previous_at = kNoPosition;
}

// Writes as much of the pending string as `out` has room for. True when it is complete.
bool ContinuePendingString(LzwState& s, OutputSpan& out) {
  if (s.discard_output) {
    s.pending = false;
    return true;
  }
  const auto room = static_cast<std::uint32_t>(
      std::min<std::ptrdiff_t>(out.end - out.next, s.pending_length - s.pending_written));
  std::memcpy(out.next, s.pending_bytes.data() + s.pending_written, room);
  out.next += room;
  s.produced += room;
  s.pending_written += room;
  s.pending = s.pending_written < s.pending_length;
  return !s.pending;
}

// Takes the next code of `width` bits from the bit reader, pulling bytes from `next` as needed.
// False when the input ends first; the bits gathered so far stay in the reader. With eight or
// more bytes left, the reader is topped up to 56-63 bits by one load, so most codes take no
// byte loop. (LSB-first, the bits above `bit_count` then hold bytes not yet counted; loading
// them again puts the same bits in the same places, and UnconsumedBits clears them on the way
// out.)
template <BitOrder kOrder>
inline bool ReadCode(std::uint64_t& bits, std::uint32_t& bit_count, std::uint32_t width,
                     const std::uint8_t*& next, const std::uint8_t* end, std::uint32_t& code) {
  if (bit_count < width) {
    if (end - next >= 8) {
      std::uint64_t word;
      std::memcpy(&word, next, 8);
      if constexpr (kOrder == BitOrder::kLsbFirst) {
        bits |= LittleEndian(word) << bit_count;
        next += (63 - bit_count) >> 3;
        bit_count |= 56;
      } else {
        const std::uint32_t taken = (63 - bit_count) >> 3;  // 6 or 7: bit_count < 12 here
        bits = (bits << (taken * 8)) | (BigEndian(word) >> (64 - taken * 8));
        next += taken;
        bit_count += taken * 8;
      }
    } else {
      do {
        if (next == end) return false;
        if constexpr (kOrder == BitOrder::kLsbFirst) {
          bits |= std::uint64_t{*next++} << bit_count;
        } else {
          bits = (bits << 8) | *next++;
        }
        bit_count += 8;
      } while (bit_count < width);
    }
  }
  const std::uint32_t mask = (1u << width) - 1;
  if constexpr (kOrder == BitOrder::kLsbFirst) {
    code = static_cast<std::uint32_t>(bits) & mask;
    bits >>= width;
  } else {
    code = static_cast<std::uint32_t>(bits >> (bit_count - width)) & mask;
  }
  bit_count -= width;
  return true;
}

// The bits the reader keeps between calls: only the `bit_count` not yet consumed.
template <BitOrder kOrder>
inline std::uint64_t UnconsumedBits(std::uint64_t bits, std::uint32_t bit_count) {
  if constexpr (kOrder == BitOrder::kLsbFirst) {
    return bit_count == 0 ? 0 : bits & (~std::uint64_t{0} >> (64 - bit_count));
  } else {
    return bits;
  }
}

// Copies the `count` bytes at `src`, which lies at least `count` bytes before `dst`, in blocks of
// kCopyBlock; the last block may run up to kCopyBlock - 1 bytes past dst + count. Each block is
// loaded whole before it is stored, so where the two overlap, the bytes read are output already
// final for every place that counts.
inline void CopyInBlocks(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t count) {
  if (count > 4 * kCopyBlock) {  // long runs: the library's copy is faster, and exact
    std::memcpy(dst, src, count);
    return;
  }
  for (std::uint32_t done = 0; done < count; done += kCopyBlock) {
    std::uint8_t block[kCopyBlock];
    std::memcpy(block, src + done, kCopyBlock);
    std::memcpy(dst + done, block, kCopyBlock);
  }
}

// The hot loop keeps the state it touches per code in locals and stores it back on the way out:
// the output is written through byte pointers, which the compiler must assume could alias any
// field of the state.
template <BitOrder kOrder>
LzwStatus DecodeCodes(LzwState& s, InputSpan& in, OutputSpan& out) {
  if (!s.span_open || out.next != s.resume_at) StartSpan(s, out.next);
  TableEntry* const table = s.table.data();
  std::uint16_t* const prefix = s.prefix.data();
  std::uint8_t* const span_start = s.span_start;
  const std::uint64_t span_first = s.span_first;
  const std::uint32_t clear_code = s.clear_code;
  const std::uint32_t initial_width = s.initial_width;
  const std::uint32_t first_free = s.first_free;
  const std::uint32_t widen_early = s.widen_early;
  const bool full_table_keeps_decoding = s.full_table_keeps_decoding;
  const bool discard_output = s.discard_output;
  std::uint32_t previous_at = s.previous_at;
  std::uint64_t bits = s.bits;
  std::uint32_t bit_count = s.bit_count;
  std::uint32_t width = s.width;
  std::uint32_t next_free = s.next_free;
  std::uint32_t previous = s.previous;
  const std::uint8_t* src = in.next;
  const std::uint8_t* const src_end = in.end;
  std::uint8_t* dst = out.next;
  std::uint8_t* const dst_end = out.end;
  LzwStatus status;
  for (;;) {
    std::uint32_t code;
    if (!ReadCode<kOrder>(bits, bit_count, width, src, src_end, code)) {
      status = LzwStatus::kNeedsInput;
      break;
    }
    std::uint32_t made = kNoCode;
    if (code - clear_code <= 1) {  // the clear code or the end code
      if (code != clear_code) {
        status = LzwStatus::kEndCode;
        break;
      }
      width = initial_width;
      next_free = first_free;
      previous = kNoCode;
      continue;
    }
    if (previous == kNoCode) {
      // The first code after a clear must be a literal.
      if (code >= next_free) {
        status = LzwStatus::kBadCode;
        break;
      }
    } else if (next_free >= kTableSize) {
      // A full table gains no entries. Unless the format allows coding on with it, it accepts
      // nothing but a clear code or the end code. (Codes are 12 bits: none lies beyond it.)
      if (!full_table_keeps_decoding) {
        status = LzwStatus::kBadCode;
        break;
      }
    } else {
      if (code > next_free) {
        status = LzwStatus::kBadCode;
        break;
      }
      // The new entry is the previous string plus the first byte of this one; when the code is
      // the entry being made (the KwKwK case) that first byte is the previous string's own.
      const TableEntry& before = table[previous];
      const std::uint8_t joined = code == next_free ? before.first : table[code].first;
      table[next_free] = {kNoPosition, static_cast<std::uint16_t>(before.length + 1), joined,
                          before.first};
      prefix[next_free] = static_cast<std::uint16_t>(previous);
      made = next_free++;
      if (width < kMaxCodeWidth && next_free + widen_early == (1u << width)) ++width;
    }
    previous = code;
    if (discard_output) {
      previous_at = kNoPosition;
      continue;
    }
    TableEntry& entry = table[code];
    const std::uint32_t length = entry.length;
    const auto room = static_cast<std::size_t>(dst_end - dst);
    if (length + kCopyBlock > room) {
      if (length > room) {
        // The string does not fit: expand it aside and write what fits.
        WriteString(s, code, entry, s.pending_bytes.data());
        std::memcpy(dst, s.pending_bytes.data(), room);
        dst += room;
        s.pending = true;
        s.pending_length = length;
        s.pending_written = static_cast<std::uint32_t>(room);
        previous_at = kNoPosition;
        status = LzwStatus::kNeedsOutput;
        break;
      }
      // Near the end of the span: exactly the string's bytes, nothing past them.
      if (made != kNoCode) table[made].written_at = previous_at;
      WriteString(s, code, entry, dst);
    } else {
      // The entry just made is the previous string followed by this one's first byte, which is
      // where the two are about to stand side by side.
      if (made != kNoCode) table[made].written_at = previous_at;
      const std::uint32_t written_at = entry.written_at;
      if (length == 1) {
        *dst = entry.suffix;
      } else if (written_at != kNoPosition && written_at >= span_first) {
        CopyInBlocks(dst, span_start + (written_at - span_first), length - 1);
        dst[length - 1] = entry.suffix;
      } else {
        CopyString(s, code, length, dst);
      }
    }
    const std::uint64_t at = span_first + static_cast<std::uint64_t>(dst - span_start);
    previous_at = at <= kMaxPosition ? static_cast<std::uint32_t>(at) : kNoPosition;
    if (length > 1) entry.written_at = previous_at;
    dst += length;
  }
  s.bits = UnconsumedBits<kOrder>(bits, bit_count);
  s.bit_count = bit_count;
  s.width = width;
  s.next_free = next_free;
  s.previous = previous;
  s.previous_at = previous_at;
  s.produced = span_first + static_cast<std::uint64_t>(dst - span_start);
  s.resume_at = dst;
  s.span_open = status != LzwStatus::kNeedsOutput;
  in.next = src;
  out.next = dst;
  return status;
}

}  // namespace

LzwStatus DecodeLzw(LzwState& state, InputSpan& in, OutputSpan& out) {
  if (state.pending && !ContinuePendingString(state, out)) return LzwStatus::kNeedsOutput;
  return state.bit_order == BitOrder::kLsbFirst ? DecodeCodes<BitOrder::kLsbFirst>(state, in, out)
                                                : DecodeCodes<BitOrder::kMsbFirst>(state, in, out);
}

}  // namespace pixelsieve
