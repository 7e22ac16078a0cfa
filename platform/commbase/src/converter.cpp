// The converter the filters run once per output chunk: ConverterOpen names the target,
// ConverterSetSource the source, ConverterRun converts and releases the job.
//
// What the settings mean here:
// - firstChunk: the chunk opens an output. With output form 1 (what the application asks for),
//   4 or 5, UTF-16, UCS-2 and UCS-4 output then starts with a byte-order mark in the chosen byte
//   order; UTF-8 never gets one. Form 2 writes no mark at all; form 3 marks UTF-8 output too.
// - replacement: the character written for text the target cannot hold. 0 means the target's
//   own: U+FFFD in the Unicode encodings, '?' in all others.
// - byteOrder: big-endian (1) or little-endian (0) UTF-16, UCS-2 and UCS-4.

#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "char_boundaries.h"
#include "codecs.h"
#include "encodings.h"
#include "sheetmill/commbase.h"

// Commbase's state of one job, between ConverterOpen and ConverterRun or ConverterClose.
struct CbConversion {
  const commbase::Encoding* target;
  const commbase::Encoding* source;
  bool bigEndian;
  bool firstChunk;
  uint32_t outputForm;
  UChar replacement;
};

namespace {

using commbase::Encoding;
using commbase::UnicodeForm;

constexpr uint32_t kFormNoMark = 2;
constexpr uint32_t kFormMarkUtf8 = 3;

UChar ReplacementFor(const Encoding& target, uint16_t requested) {
  if (requested != 0 && !U16_IS_SURROGATE(requested)) return requested;
  return target.unicode == UnicodeForm::kNone ? u'?' : 0xFFFD;
}

// The byte-order mark that opens this output, if any.
std::string_view ByteOrderMark(const CbConversion& job) {
  using namespace std::string_view_literals;
  if (!job.firstChunk || job.outputForm == kFormNoMark) return {};
  switch (job.target->unicode) {
    case UnicodeForm::kUtf8:
      return job.outputForm == kFormMarkUtf8 ? "\xEF\xBB\xBF"sv : ""sv;
    case UnicodeForm::kUtf16:
      return job.bigEndian ? "\xFE\xFF"sv : "\xFF\xFE"sv;
    case UnicodeForm::kUcs4:
      return job.bigEndian ? "\0\0\xFE\xFF"sv : "\xFF\xFE\0\0"sv;
    case UnicodeForm::kNone:
      return {};
  }
  return {};
}

// Plain text that both sides spell as ASCII needs no conversion at all: the common case.
bool IsPassThrough(const CbConversion& job, const uint8_t* bytes, size_t length) {
  if (!job.source->asciiTransparent || !job.target->asciiTransparent) return false;
  return std::all_of(bytes, bytes + length, [](uint8_t byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
  });
}

// UCS-2 cannot hold characters beyond the BMP: each surrogate pair becomes the replacement.
void ReplaceSurrogatePairs(std::vector<UChar>& units, UChar replacement) {
  size_t kept = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    if (U16_IS_SURROGATE(units[i])) {
      if (U16_IS_LEAD(units[i]) && i + 1 < units.size() && U16_IS_TRAIL(units[i + 1])) ++i;
      units[kept++] = replacement;
    } else {
      units[kept++] = units[i];
    }
  }
  units.resize(kept);
}

// Encodes all units, growing the buffer until they fit: the caller's output may be too small,
// and then only whole characters may reach it.
bool EncodeAll(const CbConversion& job, const std::vector<UChar>& units,
               std::vector<uint8_t>& encoded, size_t& written) {
  encoded.resize(std::max(encoded.size(), units.size() * 4 + 16));
  for (;;) {
    auto result =
        commbase::EncodeFromUtf16(*job.target, job.bigEndian, units.data(), units.size(),
                                  job.replacement, encoded.data(), encoded.size(), written);
    if (result == commbase::EncodeResult::kDone) return true;
    if (result == commbase::EncodeResult::kUnavailable) return false;
    encoded.resize(encoded.size() * 2);
  }
}

// Converts job input into the output buffer after `offset` bytes already placed there.
int ConvertText(const CbConversion& job, ConverterJob& request, size_t offset) {
  auto* input = static_cast<const uint8_t*>(request.input);
  auto* output = static_cast<uint8_t*>(request.output) + offset;
  size_t room = request.capacity - offset;
  if (IsPassThrough(job, input, request.inputLength)) {
    size_t copied = std::min<size_t>(request.inputLength, room);
    if (copied > 0) std::memcpy(output, input, copied);
    request.outputLength = static_cast<uint32_t>(offset + copied);
    return copied == request.inputLength ? 0 : -1;
  }
  thread_local std::vector<UChar> units;
  if (!commbase::DecodeToUtf16(*job.source, job.bigEndian, input, request.inputLength, units)) {
    return -1;
  }
  if (job.target->shape == commbase::CharShape::kUcs2)
    ReplaceSurrogatePairs(units, job.replacement);
  thread_local std::vector<uint8_t> encoded;
  size_t written = 0;
  if (!EncodeAll(job, units, encoded, written)) return -1;
  size_t kept = written <= room ? written
                                : commbase::WholeCharacterPrefix(*job.target, job.bigEndian,
                                                                 encoded.data(), written, room);
  std::memcpy(output, encoded.data(), kept);
  request.outputLength = static_cast<uint32_t>(offset + kept);
  return kept == written ? 0 : -1;
}

void Release(ConverterJob* job) {
  delete job->state;
  job->state = nullptr;
}

}  // namespace

extern "C" {

int ConverterOpen(ConverterJob* job, const ConverterSettings* settings, const char* targetName) {
  if (!job || !settings || !targetName) return -1;
  job->state = nullptr;
  const Encoding* target = commbase::FindEncoding(targetName);
  bool bigEndian = settings->byteOrder == 1;
  if (!target || !commbase::CanOpen(*target, bigEndian)) return -1;
  job->state = new (std::nothrow) CbConversion{target,
                                               &commbase::PlainSource(),
                                               bigEndian,
                                               settings->firstChunk != 0,
                                               settings->outputForm,
                                               ReplacementFor(*target, settings->replacement)};
  return job->state ? 0 : -1;
}

int ConverterSetSource(ConverterJob* job, const SourceCharset* /*source*/, const char* sourceName) {
  if (!job || !job->state) return -1;
  if (!sourceName || !*sourceName) {
    job->state->source = &commbase::PlainSource();
    return 0;
  }
  const Encoding* source = commbase::FindEncoding(sourceName);
  if (!source || !commbase::CanOpen(*source, job->state->bigEndian)) return -1;
  job->state->source = source;
  return 0;
}

int ConverterRun(ConverterJob* job) {
  if (!job || !job->state) return -1;
  int status = -1;
  job->outputLength = 0;
  if (job->output && (job->input || job->inputLength == 0)) {
    auto mark = ByteOrderMark(*job->state);
    if (mark.size() <= job->capacity) {
      if (!mark.empty()) std::memcpy(job->output, mark.data(), mark.size());
      job->outputLength = static_cast<uint32_t>(mark.size());
      status = ConvertText(*job->state, *job, mark.size());
    }
  }
  Release(job);
  return status;
}

int ConverterClose(ConverterJob* job) {
  if (!job) return -1;
  Release(job);
  return 0;
}

}  // extern "C"
