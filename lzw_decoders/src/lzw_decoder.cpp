#include "lzw_decoder.h"

#include <algorithm>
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
  for (std::uint32_t code = 0; code < std::min(s.clear_code, kTableSize); ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    s.table[code] = {kNoPosition, 1, byte, byte};
    s.prefix[code] = 0;
  }
  return state;
}

namespace {

// Writes the `length` bytes of the string of `code` to `dst`, walking the prefix chain from the
// string's last byte back to its first.
inline void CopyString(const LzwState& s, std::uint32_t code, std::uint32_t length,
                       std::uint8_t* dst) {
  for (std::uint8_t* out = dst + length; out != dst;) {
    *--out = s.table[code].suffix;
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
// False when the input ends first; the bits gathered so far stay in the reader.
template <BitOrder kOrder>
inline bool ReadCode(std::uint64_t& bits, std::uint32_t& bit_count, std::uint32_t width,
                     const std::uint8_t*& next, const std::uint8_t* end, std::uint32_t& code) {
  while (bit_count < width) {
    if (next == end) return false;
    if constexpr (kOrder == BitOrder::kLsbFirst) {
      bits |= std::uint64_t{*next++} << bit_count;
    } else {
      bits = (bits << 8) | *next++;
    }
    bit_count += 8;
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

// The hot loop keeps the state it touches per code in locals and stores it back on the way out.
template <BitOrder kOrder>
LzwStatus DecodeCodes(LzwState& s, InputSpan& in, OutputSpan& out) {
  if (!s.span_open || out.next != s.resume_at) StartSpan(s, out.next);
  TableEntry* const table = s.table.data();
  std::uint8_t* const span_start = s.span_start;
  const std::uint64_t span_first = s.span_first;
  std::uint32_t previous_at = s.previous_at;
  std::uint64_t bits = s.bits;
  std::uint32_t bit_count = s.bit_count;
  std::uint32_t width = s.width;
  std::uint32_t next_free = s.next_free;
  std::uint32_t previous = s.previous;
  const std::uint8_t* src = in.next;
  std::uint8_t* dst = out.next;
  LzwStatus status;
  for (;;) {
    std::uint32_t code;
    if (!ReadCode<kOrder>(bits, bit_count, width, src, in.end, code)) {
      status = LzwStatus::kNeedsInput;
      break;
    }
    std::uint32_t made = kNoCode;
    if (code == s.clear_code) {
      width = s.initial_width;
      next_free = s.first_free;
      previous = kNoCode;
      continue;
    }
    if (code == s.end_code) {
      status = LzwStatus::kEndCode;
      break;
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
      if (!s.full_table_keeps_decoding) {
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
      s.prefix[next_free] = static_cast<std::uint16_t>(previous);
      made = next_free++;
      if (width < kMaxCodeWidth && next_free + s.widen_early == (1u << width)) ++width;
    }
    previous = code;
    if (s.discard_output) {
      previous_at = kNoPosition;
      continue;
    }
    const TableEntry& entry = table[code];
    const std::uint32_t length = entry.length;
    const auto room = static_cast<std::uint32_t>(
        std::min<std::ptrdiff_t>(out.end - dst, std::ptrdiff_t{kTableSize}));
    if (length > room) {
      // The string does not fit: expand it aside and write what fits.
      WriteString(s, code, entry, s.pending_bytes.data());
      std::memcpy(dst, s.pending_bytes.data(), room);
      dst += room;
      s.pending = true;
      s.pending_length = length;
      s.pending_written = room;
      previous_at = kNoPosition;
      status = LzwStatus::kNeedsOutput;
      break;
    }
    // The entry just made is the previous string followed by this one's first byte, which is
    // where the two are about to stand side by side.
    if (made != kNoCode) table[made].written_at = previous_at;
    WriteString(s, code, entry, dst);
    const std::uint64_t at = span_first + static_cast<std::uint64_t>(dst - span_start);
    previous_at = at <= kMaxPosition ? static_cast<std::uint32_t>(at) : kNoPosition;
    if (length > 1) table[code].written_at = previous_at;
    dst += length;
  }
  s.bits = bits;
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
