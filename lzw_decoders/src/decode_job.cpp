/*
 * Sets up decoding jobs and drives the LZW decoder over their data. A job maker pairs a byte
 * source with a decoder configuration; the run loop then answers each status the decoder returns,
 * refilling the input chunk or fetching another output span, until a code or the end of the data
 * stops it. Progress is kept in the decoder state and the two spans, so codes may straddle chunks
 * and strings may straddle spans.
 */
#include "decode_job.h"

#include <new>

namespace pixelsieve {

RunOutcome RunLzw(const LzwDecoder& decoder, ByteSource& source, OutputBuffer& output,
                  const RunOptions& options) {
  // Fixed working blocks: the decoder state with its string table, and one input chunk, which
  // at the usual size lives on the stack (a short run should not pay for another allocation).
  std::unique_ptr<LzwState> state = NewLzwState(decoder);
  const int chunk_size = options.input_chunk > 0 ? options.input_chunk : 1;
  std::uint8_t usual_chunk[kInputChunk];
  std::unique_ptr<std::uint8_t[]> large_chunk;
  std::uint8_t* chunk = usual_chunk;
  if (chunk_size > static_cast<int>(sizeof usual_chunk)) {
    large_chunk.reset(new (std::nothrow) std::uint8_t[chunk_size]);
    chunk = large_chunk.get();
  }
  if (!state || chunk == nullptr) return RunOutcome::kNoMemory;

  InputSpan in{chunk, chunk};
  OutputSpan out = output.NextSpan();
  state->discard_output = out.next == out.end;
  for (;;) {
    switch (DecodeLzw(*state, in, out)) {
      case LzwStatus::kEndCode:
        output.Commit(out);
        return RunOutcome::kEndCode;
      case LzwStatus::kBadCode:
        output.Commit(out);
        return RunOutcome::kBadCode;
      // The output span stays uncommitted here: the decoder resumes at the same position and can
      // still copy strings written earlier in that span.
      case LzwStatus::kNeedsInput: {
        const int obtained = source.Read(chunk, chunk_size);
        if (obtained <= 0) {
          output.Commit(out);
          return RunOutcome::kTruncated;
        }
        in = {chunk, chunk + obtained};
        break;
      }
      case LzwStatus::kNeedsOutput:
        output.Commit(out);
        out = output.NextSpan();
        // An empty span turns writing off, but codes are still decoded, so the source's byte count
        // keeps advancing.
        state->discard_output = out.next == out.end;
        break;
    }
  }
}

DecodeJob MakeGifJob(ByteStream stream, std::int64_t start_count, int width, int height,
                     int interlaced) {
  auto source = std::make_unique<SubBlockSource>(std::move(stream), start_count);
  std::uint8_t min_code_size = 0;
  // This byte precedes the sub-blocks, so it bypasses Read, which would take it for a length byte.
  source->ReadPlain(&min_code_size, 1);

  DecodeJob job;
  job.kind = JobKind::kGif;
  job.width = width;
  job.height = height;
  job.interlaced = interlaced;
  job.code_size_usable = min_code_size <= kMaxGifMinCodeSize;
  // Size 8 gives clear code 256, end code 257 and 9-bit first codes; size 11 starts at the full 12
  // bits.
  if (job.code_size_usable) job.decoder = LzwDecoder::ForGif(min_code_size);
  job.initial_width = job.decoder.initial_width;
  job.source = std::move(source);
  return job;
}

DecodeJob MakePdfJob(ByteStream stream, int early_change) {
  DecodeJob job;
  job.kind = JobKind::kPdf;
  job.decoder = LzwDecoder::ForPdf(early_change);
  job.initial_width = job.decoder.initial_width;
  job.source = std::make_unique<StreamSource>(std::move(stream));
  return job;
}

}  // namespace pixelsieve
