// One decoding call: its source, its decoder configuration and the chunked run loop.
#pragma once

#include <cstdint>
#include <memory>

#include "byte_source.h"
#include "lzw_decoder.h"
#include "output_buffer.h"

namespace pixelsieve {

enum class JobKind { kGif, kPdf };

struct DecodeJob {
  JobKind kind = JobKind::kPdf;
  int initial_width = 9;
  int interlaced = 0;  // nonzero: GIF rows arrive in interlace order
  int height = 0;      // pixels; one byte each
  int width = 0;
  std::unique_ptr<ByteSource> source;
  LzwDecoder decoder;
  // False when the GIF minimum code size asks for codes wider than the table can serve.
  bool code_size_usable = true;
};

// How a run ended. Only the first two deliver output for GIF; PDF keeps whatever came out.
enum class RunOutcome {
  kEndCode,    // the end code was read
  kTruncated,  // the data ended first: everything decoded so far counts
  kBadCode,    // a code the table could not serve
  kNoMemory,   // the working blocks or the output could not be allocated
};

// The size of the source requests the exports make (their return values count in it).
inline constexpr int kInputChunk = 512;

struct RunOptions {
  int input_chunk = kInputChunk;  // bytes requested from the source at a time
};

// Feeds the source to the decoder chunk by chunk, collecting the output in `output`.
RunOutcome RunLzw(const LzwDecoder& decoder, ByteSource& source, OutputBuffer& output,
                  const RunOptions& options = {});

// A GIF job over `stream`, whose count starts at `start_count`: reads the minimum code size
// byte (0 when there is none) and configures the decoder from it.
DecodeJob MakeGifJob(ByteStream stream, std::int64_t start_count, int width, int height,
                     int interlaced);

// A PDF job over `stream`, counting from 0.
DecodeJob MakePdfJob(ByteStream stream, int early_change);

}  // namespace pixelsieve
