// Shortcuts for driving the engine and the exports in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_source.h"
#include "decode_job.h"
#include "output_buffer.h"

namespace pixelsieve::testing {

struct EngineResult {
  RunOutcome outcome;
  std::vector<std::uint8_t> output;
  std::int64_t bytes_read;
};

// Runs the engine over `data` read straight from a stream (no sub-block framing), taking
// `input_chunk` bytes at a time and writing through output spans of at most `output_window`.
inline EngineResult RunEngine(const std::vector<std::uint8_t>& data, const LzwDecoder& decoder,
                              int input_chunk = 512,
                              std::size_t output_window = OutputBuffer::kNoWindowLimit,
                              std::size_t limit = SIZE_MAX) {
  StreamSource source(OpenMemoryStream(reinterpret_cast<const char*>(data.data()), data.size()));
  OutputBuffer output(limit, output_window);
  const RunOutcome outcome = RunLzw(decoder, source, output, {input_chunk});
  return {outcome, std::vector<std::uint8_t>(output.data(), output.data() + output.size()),
          source.bytes_read()};
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

}  // namespace pixelsieve::testing
