// The LZW engine shared by the GIF and PDF decoders: its configuration, its working state and a
// resumable decode step that stops whenever it needs more input or more output room.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace pixelsieve {

enum class BitOrder : std::uint8_t {
  kLsbFirst,  // GIF: codes fill each byte from its least significant bit
  kMsbFirst,  // PDF: codes fill each byte from its most significant bit
};

inline constexpr int kMaxCodeWidth = 12;
inline constexpr std::uint32_t kTableSize = 1u << kMaxCodeWidth;

// The fixed configuration of one run. The two formats differ only in these values.
struct LzwDecoder {
  BitOrder bit_order = BitOrder::kLsbFirst;
  int initial_width = 9;
  int clear_code = 256;
  int end_code = 257;  // always clear_code + 1: the decode loop tells the two apart by that
  int first_free = 258;
  // Nonzero: each widening of the codes comes one table entry early (PDF's EarlyChange). Only
  // the most-significant-first mode looks at it; GIF always widens at 2^width entries.
  int early_change = 0;
  // What a full table (4096 entries) does with codes other than clear and end: GIF goes on
  // decoding with the table as it is (a "deferred clear", which encoders use and every common
  // reader accepts); PDF treats them as bad codes.
  bool full_table_keeps_decoding = false;

  static LzwDecoder ForGif(int min_code_size);
  static LzwDecoder ForPdf(int early_change);
};

// Largest minimum code size whose codes (min + 1 bits wide at the start) the table can serve.
inline constexpr int kMaxGifMinCodeSize = kMaxCodeWidth - 1;

enum class LzwStatus {
  kEndCode,      // the end-of-information code was read
  kNeedsInput,   // the input span is used up in the middle of the data
  kNeedsOutput,  // the output span is full; the string being written goes on next call
  kBadCode,      // a code the table cannot serve at this point
};

struct InputSpan {
  const std::uint8_t* next;
  const std::uint8_t* end;
};

struct OutputSpan {
  std::uint8_t* next;
  std::uint8_t* end;
};

// One string-table entry: `length` bytes starting with `first` and ending with `suffix`, the
// string of the entry's prefix code (kept apart, in LzwState::prefix) followed by `suffix`.
// `written_at` is where the string was last written, counted in bytes of the run's output:
// while that place is in the output span being filled, the string is copied from there as one
// block; otherwise it is rebuilt back to front from its prefix chain.
struct TableEntry {
  std::uint32_t written_at;
  std::uint16_t length;
  std::uint8_t suffix;
  std::uint8_t first;
};

// Output positions a table entry can hold; kNoPosition marks none.
inline constexpr std::uint32_t kNoPosition = 0xFFFF'FFFF;
inline constexpr std::uint64_t kMaxPosition = kNoPosition - 1;

inline constexpr std::uint32_t kNoCode = 0xFFFF'FFFF;

// All working state of one run, grouped by how long each part lives.
// Its scalars start at zero; the two arrays are left as they come, since the table's unused
// entries are written before they are read and a run can be short (a tiny image pays for the
// whole state on every call).
struct LzwState {
  // Fixed for the run, taken from the LzwDecoder.
  BitOrder bit_order{};
  std::uint32_t initial_width{};
  std::uint32_t clear_code{};
  std::uint32_t end_code{};
  std::uint32_t first_free{};
  std::uint32_t widen_early{};  // 1: widen when the table is one entry short of 2^width, else 0
  bool full_table_keeps_decoding{};

  // Reset by every clear code.
  std::uint32_t width{};      // bits per code now
  std::uint32_t next_free{};  // index of the next table entry to fill
  std::uint32_t previous{};   // code decoded last; kNoCode before the first code after a clear

  // Bit reader: the bits of a code that spans input spans wait here. The low `bit_count` bits
  // (LSB-first) or the last `bit_count` bits shifted in (MSB-first) are not yet consumed.
  std::uint64_t bits{};
  std::uint32_t bit_count{};

  // Output continuity: a string cut short by the end of an output span waits here in full, so
  // that however small the spans, each string is expanded once.
  bool pending{};
  std::uint32_t pending_length{};
  std::uint32_t pending_written{};  // bytes of the pending string already written
  std::array<std::uint8_t, kTableSize> pending_bytes;
  // Set by the run loop once the output has no more room: codes are still read and checked,
  // but their strings are dropped.
  bool discard_output{};

  // The output span being filled, which earlier strings may be copied from. A span lasts while
  // calls go on where the last one stopped writing; a call after kNeedsOutput, or one whose
  // output begins anywhere else, starts a new span. Positions count the run's output bytes.
  std::uint64_t produced{};     // output bytes of the run so far
  std::uint64_t span_first{};   // the position of the span's first byte
  std::uint8_t* span_start{};   // and its address
  std::uint8_t* resume_at{};    // where the last call stopped writing
  bool span_open{};             // false once a call ended with kNeedsOutput
  std::uint32_t previous_at{};  // position of the previous code's string, or kNoPosition

  // The string table. Entries below the clear code are the single-byte literals, set once per
  // run; entries from first_free on are filled as codes arrive and forgotten at a clear code.
  std::array<TableEntry, kTableSize> table;
  // Each entry's prefix code, read only when a string is rebuilt from its chain (which ends at a
  // literal without reading the literal's, so those are never set).
  std::array<std::uint16_t, kTableSize> prefix;
};

// A state ready for its first code, or null when it cannot be allocated.
std::unique_ptr<LzwState> NewLzwState(const LzwDecoder& decoder);

// Bytes past the end of its output that a decoding call may have written with junk: strings are
// copied in whole blocks where the span has room for it. They lie inside the span given, and a
// later call on the same span writes over them; storage whose unwritten part must keep its
// contents is mended by the caller after the run.
inline constexpr std::size_t kScratchPastOutput = 15;

// Decodes codes from `in` into `out`, advancing both, until one of the statuses occurs.
// After kNeedsInput or kNeedsOutput, call again with more input or a fresh output span.
// Repeated strings are copied from the output already written in the current span, so after
// kNeedsInput the bytes written into `out` so far must stay as they are while the same span goes
// on (give back `out` as it was advanced, or a span starting elsewhere). Beyond `out.next` up to
// kScratchPastOutput bytes of the span may have been written (see above).
LzwStatus DecodeLzw(LzwState& state, InputSpan& in, OutputSpan& out);

}  // namespace pixelsieve
