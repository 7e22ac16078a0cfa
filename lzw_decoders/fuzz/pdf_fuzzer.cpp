// DecodePdfData2 on arbitrary stream data, checked against the engine run through tiny read
// and write windows: both must agree on the bytes read and the decoded bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "decode_job.h"
#include "fuzz_input.h"
#include "pixelsieve/pixelsieve.h"

using namespace pixelsieve;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzz::FuzzInput input(bytes, size);
  const std::uint8_t flags = input.Byte();
  const int early_change = flags & 1;
  const int window = 1 + (flags >> 1) % 7;

  void* out = nullptr;
  int out_size = -1;
  const int returned =
      DecodePdfData2(input.rest(), input.rest_size(), &out, &out_size, early_change);
  if (input.rest_size() <= 0) {
    if (returned != -1 || out_size != 0) std::abort();
    return 0;
  }
  if ((out == nullptr) != (out_size == 0)) std::abort();

  DecodeJob job = MakePdfJob(OpenMemoryStream(input.rest(), input.rest_size()), early_change);
  OutputBuffer decoded(OutputBuffer::kNoWindowLimit, window);
  RunLzw(job.decoder, *job.source, decoded, {window});
  // Both runs stop at the same byte; each reads ahead at most to the end of its last request.
  if (job.source->bytes_read() > returned + window - 1) std::abort();
  if (decoded.size() != static_cast<std::size_t>(out_size)) std::abort();
  if (out_size > 0 && std::memcmp(decoded.data(), out, out_size) != 0) std::abort();
  freeMem(&out);
  return 0;
}
