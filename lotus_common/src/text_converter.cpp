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
  Source& source = sources_[size_t(PieceCharset::kSource)];
  std::snprintf(source.name, sizeof source.name, "%s", sourceCharset ? sourceCharset : "");
  source.multiByte = multiByteSource;
  source.keepsAscii = -1;
  Source& latin1 = sources_[size_t(PieceCharset::kLatin1)];
  std::snprintf(latin1.name, sizeof latin1.name, "%s", kLatin1Charset);
  latin1.keepsAscii = -1;
  byteOrder_ = options.byteOrder;
  outputForm_ = sheetmill::OutputFormSelector(options.flags);
  return sheetmill::kStatusOk;
}

int TextConverter::convertWhole(const uint8_t* in, size_t length, uint8_t* out, size_t capacity,
                                size_t& written, PieceCharset charset) {
  bool first = firstPiece_;
  firstPiece_ = false;
  return run(sources_[size_t(charset)], in, length, out, capacity, first, written);
}

int TextConverter::run(const Source& source, const uint8_t* in, size_t length, uint8_t* out,
                       size_t capacity, bool first, size_t& written) const {
  written = 0;
  ConverterSettings settings{};
  settings.byteOrder = byteOrder_;
  settings.firstChunk = first ? 1 : 0;
  settings.enabled = 1;
  // A Latin-1 target writes '?' for what it cannot hold, from single- and double-byte text.
  if (std::strcmp(encoding_, kLatin1Charset) == 0) {
    settings.replacement = settings.replacementDoubleByte = '?';
  }
  settings.enabledToo = 1;
  settings.outputForm = outputForm_;
  ConverterJob job{};
  if (ConverterOpen(&job, &settings, encoding_) != 0) return sheetmill::kStatusOtherError;
  SourceCharset charset{};
  charset.multiByte = source.multiByte ? 1 : 0;
  charset.one = 1;
  std::memcpy(charset.name, source.name, kCharsetNameSize);
  if (ConverterSetSource(&job, &charset, source.name) != 0) {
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

// One conversion of every ASCII character a piece may hold settles the pass-through, once per
// call and source, when the first piece that could pass comes.
bool TextConverter::settleKeepsAscii(Source& source) const {
  uint8_t probe[kAsciiProbeSize];
  uint8_t converted[RoomFor(kAsciiProbeSize)];
  FillAsciiProbe(probe);
  size_t written = 0;
  int status = run(source, probe, kAsciiProbeSize, converted, sizeof converted, false, written);
  source.keepsAscii = status == sheetmill::kStatusOk && written == kAsciiProbeSize &&
                      std::memcmp(converted, probe, written) == 0;
  return source.keepsAscii == 1;
}

}  // namespace lotus
