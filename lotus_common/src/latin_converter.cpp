/*
 * Converts pieces of ISO-8859-1 text to the encoding named in the options, with a shortcut for
 * plain ASCII. open() stores the settings and tests once whether ASCII comes through unchanged;
 * convert() then copies such pieces directly and sends the rest through run(), which sets up a
 * fresh converter job for each piece.
 */
#include "lotus_common/latin_converter.h"

#include <algorithm>
#include <cstring>

#include "lotus_common/lotus_text.h"
#include "sheetmill/commbase.h"
#include "sheetmill/status.h"

namespace lotus {
namespace {
constexpr const char* kLatin = "ISO-8859-1";
}  // namespace

int LatinConverter::open(const ExtractOptions& options) {
  // Names of up to 35 characters; a longer one is cut and then refused by the converter.
  size_t length = ::strnlen(options.encodingName, kEncodingNameSize - 1);
  std::memcpy(encoding_, options.encodingName, length);
  encoding_[length] = '\0';
  byteOrder_ = options.byteOrder;
  outputForm_ = sheetmill::OutputFormSelector(options.flags);
  // Has to come last: the probe goes through run(), which reads the encoding, byte order and
  // output form set above.
  asciiPassesThrough_ = keepsAscii();
  return sheetmill::kStatusOk;
}

int LatinConverter::convert(const uint8_t* in, size_t length, uint8_t* out, size_t& written) {
  // The first piece goes to the converter even when it is plain ASCII, because run() has to pass
  // on firstChunk once.
  bool first = firstPiece_;
  firstPiece_ = false;
  if (!first && asciiPassesThrough_ && IsPlainAscii(in, length)) {
    std::memcpy(out, in, length);
    written = length;
    return sheetmill::kStatusOk;
  }
  return run(in, length, out, first, written);
}

int LatinConverter::run(const uint8_t* in, size_t length, uint8_t* out, bool first,
                        size_t& written) const {
  written = 0;
  ConverterSettings settings{};
  settings.byteOrder = byteOrder_;
  settings.firstChunk = first ? 1 : 0;
  settings.enabled = 1;
  if (std::strcmp(encoding_, kLatin) == 0) settings.replacement = '?';
  settings.enabledToo = 1;
  settings.outputForm = outputForm_;
  ConverterJob job{};
  if (ConverterOpen(&job, &settings, encoding_) != 0) return sheetmill::kStatusOtherError;
  SourceCharset source{};
  source.one = 1;
  // The zeroed struct and the one byte held back keep the name terminated.
  std::strncpy(source.name, kLatin, sizeof source.name - 1);
  if (ConverterSetSource(&job, &source, kLatin) != 0) {
    ConverterClose(&job);
    return sheetmill::kStatusOtherError;
  }
  job.input = in;
  job.inputLength = uint32_t(length);
  job.output = out;
  job.capacity = uint32_t(RoomFor(length));
  ConverterRun(&job);
  written = std::min<size_t>(job.outputLength, RoomFor(length));
  return sheetmill::kStatusOk;
}

// One conversion of every ASCII character a piece may hold settles the pass-through per call.
bool LatinConverter::keepsAscii() {
  uint8_t probe[kAsciiProbeSize];
  uint8_t converted[RoomFor(kAsciiProbeSize)];
  FillAsciiProbe(probe);
  size_t written = 0;
  // Probed as a later piece, since convert() takes the shortcut only after the first; a failed run
  // just leaves the shortcut off.
  if (run(probe, kAsciiProbeSize, converted, false, written) != sheetmill::kStatusOk) return false;
  return written == kAsciiProbeSize && std::memcmp(converted, probe, written) == 0;
}

}  // namespace lotus
