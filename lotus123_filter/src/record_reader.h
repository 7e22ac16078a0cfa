// The worksheet stream of a ".123" file, read record by record across the segments the
// container gave it.
#pragma once

#include <cstddef>

#include "context.h"

namespace gridquill {

// Puts the reader at the first byte of the worksheet stream.
void RewindStream(FilterContext& context);
size_t ReadStreamBytes(FilterContext& context, void* buffer, size_t size, size_t count);
// What ReadRecord returns at the stream's end after its EOF record (and when the loop guard
// stopped the read).
inline constexpr int kEndOfStream = -1;

// 0; kEndOfStream; 3002 for a header or body cut short, a body longer than 8264 bytes, an
// EOF or nesting record with a body, or a stream that ends before its EOF record.
int ReadRecord(FilterContext& context);
// As ReadRecord; NESTIN and NESTOUT only change the depth and are never returned.
int NextRecord(FilterContext& context);
// A sheet name record: the name is kept for the headings and the page count.
int CollectSheetName(FilterContext& context);

}  // namespace gridquill
