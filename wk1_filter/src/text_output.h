// The one road of every piece of output: label text is decoded from LICS and quoted, every
// piece is converted to the target encoding and written to the target file or the caller's
// stream, counted against the output budget.
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"

namespace tallyleaf {

// Takes the per-call buffers and settles the target encoding; 12 when memory runs out.
int OpenWriter(FilterContext& context);
void CloseWriter(FilterContext& context);

// Text in LICS, quoted and escaped unless the options ask for unquoted output. A line break
// inside the text (CR LF, or CR or LF alone) stays a line break inside the quotes; unquoted,
// it becomes a space so that each worksheet row keeps to one line.
int WriteLicsText(FilterContext& context, const uint8_t* text, size_t length);
// A number's text, in quotes when `quoted` and the options quote.
int WriteNumberText(FilterContext& context, const char* text, size_t length, bool quoted);
// n cell separators; 3000 when the custom separator is not allowed.
int WriteSeparators(FilterContext& context, int count);
int WriteLineBreaks(FilterContext& context, int count);

}  // namespace tallyleaf
