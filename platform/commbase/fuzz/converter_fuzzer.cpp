// Feeds arbitrary bytes through the converter and the output truncation, from and to every
// encoding the suite knows, with small and large output buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sheetmill/commbase.h"

namespace {
// The last entry is offered only as a source: the target index is taken modulo one less than the
// count, so a new name that should also serve as a target must go before it.
const char* const kNames[] = {"ISO-8859-1",       "UTF-8",
                              "UTF-16",           "ISO-10646-UCS-2",
                              "ISO-10646-UCS-4",  "ChineseGBK",
                              "GB18030",          "ChineseBIG5",
                              "KoreanKSC",        "WINDOWS31J",
                              "Shift_JIS",        "EUC-JP",
                              "EUC-JP-FIX",       "ISO-2022-JP",
                              "Shift_JIS-2004",   "EUC-JIS-2004",
                              "ISO-2022-JP-2004", ""};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first four bytes steer the run and the rest is the text to convert, so an input of exactly
  // four bytes tests empty text.
  if (size < 4) return 0;
  const char* target = kNames[data[0] % (kNameCount - 1)];
  const char* source = kNames[data[1] % kNameCount];
  ConverterSettings settings{};
  // Bit 0 is the byte order, bit 1 the first chunk, bit 2 the replacement, and the upper five bits
  // give a form from 1 to 5. For example 0x1D means big-endian, not first, '?' and form 1 + 3 % 5
  // = 4.
  settings.byteOrder = data[2] & 1;
  settings.firstChunk = (data[2] >> 1) & 1;
  settings.replacement = (data[2] & 4) ? u'?' : 0;
  settings.outputForm = 1 + (data[2] >> 3) % 5;
  // With the top bit set the low seven bits are the capacity, so 0x85 gives 5 bytes and 0x80 gives
  // none.
  size_t capacity = (data[3] & 0x80) ? (data[3] & 0x7F) : 65538;
  data += 4;
  size -= 4;

  ConverterJob job{};
  if (ConverterOpen(&job, &settings, target) != 0) return 0;
  SourceCharset charset{};
  if (ConverterSetSource(&job, &charset, source) != 0) {
    ConverterClose(&job);
    return 0;
  }
  // The extra byte keeps data() from being null at capacity 0, since ConverterRun refuses a null
  // output.
  std::vector<uint8_t> output(capacity + 1);
  job.input = data;
  job.inputLength = static_cast<uint32_t>(size);
  job.output = output.data();
  job.capacity = static_cast<uint32_t>(capacity);
  // The status is ignored because -1 is an ordinary result when the output is too small; the
  // length is checked instead.
  ConverterRun(&job);
  ConverterClose(&job);
  if (job.outputLength > capacity) __builtin_trap();

  ExtractOptions options{};
  std::strcpy(options.encodingName, target);
  options.byteOrder = settings.byteOrder;
  size_t kept = TruncateOutput(output.data(), job.outputLength, size % 64, &options);
  if (kept > job.outputLength) __builtin_trap();
  return 0;
}
