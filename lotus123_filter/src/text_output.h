// The output pipeline every character of Gridquill passes through. Text arrives in LMBCS, the
// Lotus multi-byte character set (plain bytes, plus group bytes that announce a character of
// another code page); it is cut into pieces of one code page, each quoted unless it is a
// number or a run of separators, converted to the caller's encoding by Commbase and written
// to the output file or stream within the optional output budget.
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"

namespace gridquill {

using lotus::PieceCharset;

// Opens the call's converter: from the locale's own character set (Latin-1 for locales that
// have no double-byte one), and from Latin-1 for the single-byte character groups.
int OpenConverter(FilterContext& context);
// Writes the context's text buffer (textLength bytes of LMBCS).
int EmitText(FilterContext& context);
// Copies the bytes into the text buffer and writes them with the given piece kind.
int WriteText(FilterContext& context, const void* bytes, size_t length,
              PieceKind kind = kPieceText);
// Writes one decoded piece (quoted when the piece kind is text); `plain`: the caller knows it
// to hold printable ASCII only.
int WritePiece(FilterContext& context, uint8_t* bytes, int length, PieceCharset charset,
               bool plain = false);
// Surrounds the piece with double quotes and escapes inner quotes; the piece is rewritten in
// place within capacity bytes. (The decoder has already dropped the line feeds of quoted text.)
void QuoteText(const FilterContext& context, uint8_t* bytes, int& length, size_t capacity);
// Converts the bytes into the context's conversion buffer (convertedLength); 3000 when the
// converter refuses the encodings.
int ConvertText(FilterContext& context, const uint8_t* bytes, int length, PieceCharset charset);
int WriteOutput(FilterContext& context, const uint8_t* bytes, size_t size, size_t count);
int WriteLineEnds(FilterContext& context, int count);
int WriteSeparators(FilterContext& context, int count);

// First bytes of a two-byte character in the locale's own encoding.
bool IsLocaleLeadByte(uint16_t localeCode, uint8_t byte);

// A text made only of digits, one optional point and one optional leading sign.
bool IsNumberText(const char* text, size_t length);

}  // namespace gridquill
