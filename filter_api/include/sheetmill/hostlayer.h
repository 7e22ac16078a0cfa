// Hostlayer: the caller's output streams (libhostlayer.so). A caller registers a stream (an open
// FILE* or a callback) and hands the returned handle to a streaming filter export, which writes
// through StreamWrite. The registry is thread-safe; handles are never reused.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sheetmill/export.h"

#if defined(HOSTLAYER_BUILDING)
#define HOSTLAYER_API SHEETMILL_EXPORT
#else
#define HOSTLAYER_API SHEETMILL_IMPORT
#endif

extern "C" {

// Receives the bytes of one write; returns the number of bytes it took, or -1.
typedef int (*StreamSinkFn)(void* context, const void* bytes, uint32_t length);

// Registers an open FILE* (not closed by Hostlayer); returns a handle > 0, or -1.
HOSTLAYER_API int StreamRegisterFile(FILE* file);
// Registers a callback with its context; returns a handle > 0, or -1.
HOSTLAYER_API int StreamRegisterCallback(StreamSinkFn sink, void* context);
// Forgets a handle; 0 on success, -1 for an unknown handle.
HOSTLAYER_API int StreamUnregister(int stream);
// Ordinal 100: writes length bytes; returns length, or -1 for an unknown handle or a failed or
// short write.
HOSTLAYER_API int StreamWrite(int stream, uint32_t length, const void* bytes);

}  // extern "C"
