// The one road of every piece of output: Lotus text is quoted and decoded from the Lotus
// character set, every chunk is converted to the target encoding and written to the target
// file or the caller's stream, counted against the output budget.
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"

namespace ledgerline {

// Takes the per-call buffers and settles the source character set; 12 when memory runs out.
int OpenWriter(FilterContext& context);
void CloseWriter(FilterContext& context);

// Turns the text buffer into converted bytes. Lotus text (context.chunkIsText) is first quoted
// (unless quoteOff) and decoded. 3000 when the converter refuses the encodings.
int ConvertChunk(FilterContext& context, bool quoteOff);
// Converts and writes the text buffer. 24 when the write fails, 3005 when the budget is hit.
int WriteChunk(FilterContext& context);

// Lotus text: quoted, escaped and decoded as the options say.
int WriteLotusText(FilterContext& context, const uint8_t* bytes, size_t length);
// Text in the locale's code page, written as it is (numbers, quotes, parentheses).
int WritePlain(FilterContext& context, const char* bytes, size_t length);
// n cell separators; 3000 when the custom separator is not allowed.
int WriteSeparators(FilterContext& context, int count);
int WriteLineBreaks(FilterContext& context, int count);

}  // namespace ledgerline
