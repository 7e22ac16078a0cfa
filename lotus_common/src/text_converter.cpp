#include "lotus_common/text_converter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lotus_common/lotus_text.h"
#include "sheetmill/status.h"

namespace lotus {

int TextConverter::open(const ExtractOptions& options, const char* sourceCharset,
                        bool multiByteSource) {
  // Names of up to 35 characters; a longer one is cut and then refused by the converter.
  size_t length = ::strnlen(options.encodingName, kEncodingNameSize - 1);
  std::memcpy(encoding_, options.encodingName, length);
  encoding_[length] = '\0';
  std::snprintf(source_, sizeof source_, "%s", sourceCharset ? sourceCharset : "");
  multiByteSource_ = multiByteSource;
  byteOrder_ = options.byteOrder;
  outputForm_ = sheetmill::OutputFormSelector(options.flags);
  asciiPassesThrough_ = keepsAscii();
  return sheetmill::kStatusOk;
}

int TextConverter::convert(const uint8_t* in, size_t length, uint8_t* out, size_t capacity,
                           size_t& written) {
  bool first = firstPiece_;
  firstPiece_ = false;
  if (!first && asciiPassesThrough_ && length <= capacity && IsPlainAscii(in, length)) {
    std::memcpy(out, in, length);
    written = length;
    return sheetmill::kStatusOk;
  }
  return run(in, length, out, capacity, first, written);
}

int TextConverter::run(const uint8_t* in, size_t length, uint8_t* out, size_t capacity,
                       bool first, size_t& written) const {
  written = 0;
  ConverterSettings settings{};
  settings.byteOrder = byteOrder_;
  settings.firstChunk = first ? 1 : 0;
  settings.enabled = 1;
  if (std::strcmp(encoding_, kLatin1Charset) == 0) settings.replacement = '?';
  settings.enabledToo = 1;
  settings.outputForm = outputForm_;
  ConverterJob job{};
  if (ConverterOpen(&job, &settings, encoding_) != 0) return sheetmill::kStatusOtherError;
  SourceCharset source{};
  source.multiByte = multiByteSource_ ? 1 : 0;
  source.one = 1;
  std::memcpy(source.name, source_, kCharsetNameSize);
  if (ConverterSetSource(&job, &source, source_) != 0) {
    ConverterClose(&job);
    return sheetmill::kStatusOtherError;
  }
  job.input = in;
  job.inputLength = uint32_t(length);
  job.output = out;
  job.capacity = uint32_t(capacity);
  ConverterRun(&job);
  written = std::min<size_t>(job.outputLength, capacity);
  return sheetmill::kStatusOk;
}

// One conversion of every ASCII character a piece may hold settles the pass-through per call.
bool TextConverter::keepsAscii() {
  uint8_t probe[kAsciiProbeSize];
  uint8_t converted[RoomFor(kAsciiProbeSize)];
  FillAsciiProbe(probe);
  size_t written = 0;
  if (run(probe, kAsciiProbeSize, converted, sizeof converted, false, written) !=
      sheetmill::kStatusOk) {
    return false;
  }
  return written == kAsciiProbeSize && std::memcmp(converted, probe, written) == 0;
}

}  // namespace lotus
