// Pixelsieve: LZW decoding of GIF image data and of PDF LZWDecode streams.
//
// Every export is one self-contained job: it builds its own state, decodes, and frees everything
// before it returns, so the exports may be called from several threads at once. Buffers handed
// out through `out` come from this library's C heap and go back through freeMem.
#pragma once

#include "sheetmill/export.h"

#if defined(PIXELSIEVE_BUILDING)
#define PIXELSIEVE_API SHEETMILL_EXPORT
#else
#define PIXELSIEVE_API SHEETMILL_IMPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Decodes the image data of one GIF image read from a file. `offset` is the file position of the
// LZW minimum-code-size byte; `dst` receives width * height colour-table indices, rows top to
// bottom, de-interlaced when `interlaced` is nonzero. On a bad code `dst` is left untouched.
// Returns the file position after the last byte read (offset + bytes read, read-ahead included).
PIXELSIEVE_API int DecodeGifData(char* dst, const char* path, int offset, int width, int height,
                                 int interlaced);

// The same from memory: `data` starts with the minimum-code-size byte, followed by the data
// sub-blocks. On success *out receives a zero-filled buffer of width * height bytes (decoded
// indices where decoding reached) and *outSize its size. Returns the number of bytes read, or -1
// when data is null, length <= 0, or the buffer cannot be allocated (*out = null, *outSize = 0).
PIXELSIEVE_API int DecodeGifDataBuf(const char* data, int length, int width, int height,
                                    int interlaced, void** out, int* outSize);

// Decodes the LZW layer of a PDF stream. *outSize is set to the number of decoded bytes; *out
// receives them when there is at least one. Decoding stops silently at a bad code, keeping what
// came before it. Returns the number of bytes read in 512-byte requests, or -1 when data is null
// or length <= 0.
PIXELSIEVE_API int DecodePdfData2(const char* data, int length, void** out, int* outSize,
                                  int earlyChange);

// Releases a buffer handed out by DecodeGifDataBuf or DecodePdfData2 and sets *p to null.
PIXELSIEVE_API void freeMem(void** p);

#ifdef __cplusplus
}
#endif
