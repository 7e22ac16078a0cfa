/*
 * Builds output in context.piece, then WritePiece converts it into context.converted and passes it
 * to the sink with the budget check. OpenWriter has to come before any write, and CloseWriter
 * gives the buffers back. The piece is a single shared buffer, so each writer fills it and sends
 * it before returning. Once a conversion has yielded bytes, context.written is set, which the
 * layout uses to write its heading once.
 */
#include "text_output.h"

#include <algorithm>
#include <cstring>

#include "lotus_common/lics_table.h"
#include "lotus_common/lotus_text.h"
#include "sheetmill/status.h"

namespace tallyleaf {

using sheetmill::kStatusNoMemory;
using sheetmill::kStatusOk;
using sheetmill::kStatusOtherError;

namespace {

// Sized for the largest piece, so that whatever fits in context.piece can be converted in one go.
constexpr size_t kConvertedSize = lotus::TextConverter::RoomFor(kPieceSize);
// A break takes two bytes, CR and LF, so half as many breaks as bytes fit in a piece.
constexpr int kLineBreaksPerPiece = int(kPieceSize / 2);
// What the LICS table gives for a character ISO-8859-1 lacks; written as '?', as the converter
// writes any character its target lacks.
constexpr uint8_t kNoLatinCharacter = 0x80;

bool Quoting(const FilterContext& context) {
  return !context.hasFlag(sheetmill::kFlagUnquoted);
}

// Converts and writes the `length` bytes of the piece; 3005 when the budget is reached.
int WritePiece(FilterContext& context, size_t length) {
  if (length == 0) return kStatusOk;
  size_t written = 0;
  int status = context.converter.convert(context.piece, length, context.converted, written);
  // A conversion that yields no bytes leaves context.written as it was, so it does not count as
  // output.
  if (status != kStatusOk || written == 0) return status;
  context.written = true;
  return context.sink.writeWithinBudget(context.converted, written);
}

// Decodes LICS text into the piece; returns its length. Room: two bytes for each of `length`.
size_t DecodeLics(const uint8_t* text, size_t length, uint8_t* out, bool quoting) {
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    uint8_t byte = text[i];
    if (byte == '\r' || byte == '\n') {
      // CR LF is taken as one break by stepping over the LF: quoted, "a\r\nb" keeps a single CR
      // LF; unquoted, it becomes "a b".
      if (byte == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
      if (quoting) {
        // A lone CR or LF grows to two bytes here, as a quotation mark does below; this is why the
        // output needs room for twice the input.
        out[n++] = '\r', out[n++] = '\n';
      } else {
        out[n++] = ' ';
      }
    } else if (byte == '"' && quoting) {
      out[n++] = '\\', out[n++] = '"';
    } else if (byte >= 0x20 || byte == '\t') {
      uint8_t latin = lotus::kLicsToLatin[byte];
      out[n++] = latin == kNoLatinCharacter ? '?' : latin;
    }
  }
  return n;
}

}  // namespace

int OpenWriter(FilterContext& context) {
  context.piece = static_cast<uint8_t*>(MemAlloc(kPieceSize));
  context.converted = static_cast<uint8_t*>(MemAlloc(kConvertedSize));
  // On failure, whatever was taken stays in the context for CloseWriter to release.
  if (!context.piece || !context.converted || !context.sink.allocate()) return kStatusNoMemory;
  if (context.streaming) context.sink.toStream(context.stream);
  context.sink.limitTo(context.options);
  return context.converter.open(*context.options);
}

void CloseWriter(FilterContext& context) {
  MemFree(context.piece);
  MemFree(context.converted);
  context.sink.release();
  // Cleared so that the context does not keep pointers to freed buffers.
  context.piece = context.converted = nullptr;
}

int WriteLicsText(FilterContext& context, const uint8_t* text, size_t length) {
  bool quoting = Quoting(context);
  // Bounds the piece: 2080 bytes may double to 4160, and the two quotes make 4162, which
  // kPieceSize has to hold.
  length = std::min(length, kMaxRecordData);
  size_t n = 0;
  if (quoting) context.piece[n++] = '"';
  n += DecodeLics(text, length, context.piece + n, quoting);
  // With quoting, empty text still writes a pair of quotes; without it, the piece is empty and
  // nothing is written.
  if (quoting) context.piece[n++] = '"';
  return WritePiece(context, n);
}

int WriteNumberText(FilterContext& context, const char* text, size_t length, bool quoted) {
  bool quotes = quoted && Quoting(context);
  // Leaves room for the two quotes. The text is copied as it stands, with no escaping.
  length = std::min(length, kPieceSize - 2);
  size_t n = 0;
  if (quotes) context.piece[n++] = '"';
  std::memcpy(context.piece + n, text, length);
  n += length;
  if (quotes) context.piece[n++] = '"';
  return WritePiece(context, n);
}

int WriteSeparators(FilterContext& context, int count) {
  uint8_t separator = ',';
  // Settled before the count is looked at, so a separator that is not allowed fails the call even
  // when the count is 0.
  if (!lotus::SeparatorOf(*context.options, separator)) return kStatusOtherError;
  while (count > 0) {
    // Long runs go out in pieces; a count of zero or less writes nothing.
    int chunk = std::min(count, int(kPieceSize));
    std::memset(context.piece, separator, size_t(chunk));
    int status = WritePiece(context, size_t(chunk));
    if (status != kStatusOk) return status;
    count -= chunk;
  }
  return kStatusOk;
}

int WriteLineBreaks(FilterContext& context, int count) {
  while (count > 0) {
    int chunk = std::min(count, kLineBreaksPerPiece);
    for (int i = 0; i < chunk; ++i)
      context.piece[2 * i] = '\r', context.piece[2 * i + 1] = '\n';
    int status = WritePiece(context, size_t(2 * chunk));
    if (status != kStatusOk) return status;
    count -= chunk;
  }
  return kStatusOk;
}

}  // namespace tallyleaf
