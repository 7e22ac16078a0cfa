#include "text_output.h"

#include <algorithm>
#include <cstring>

#include "lotus_common/latin_table.h"
#include "lotus_common/lotus_text.h"
#include "sheetmill/hostlayer.h"
#include "sheetmill/status.h"

namespace ledgerline {

using sheetmill::kStatusCantWrite;
using sheetmill::kStatusNoMemory;
using sheetmill::kStatusOk;
using sheetmill::kStatusOtherError;
using sheetmill::kStatusOutputBudgetReached;

namespace {

constexpr auto kLotusToLatin = lotus::MakeLotusToLatinTable(lotus::LineControls::kKeep);
constexpr size_t kScratchSize = kTextBufferSize + 16;
constexpr int kLineBreaksPerChunk = 1000;

// What each locale does with the upper half of the Lotus character set.
enum class UpperHalf { kTranslate, kCopy, kDrop };

UpperHalf UpperHalfRule(uint16_t localeCode) {
  switch (localeCode) {
    case sheetmill::kLocaleWestern:
      return UpperHalf::kTranslate;
    case sheetmill::kLocaleJapanese:
    case sheetmill::kLocaleSimplifiedChinese:
      return UpperHalf::kCopy;
    default:
      return UpperHalf::kDrop;
  }
}

bool IsLineControl(uint8_t byte) {
  return byte == '\t' || byte == '\n' || byte == '\r';
}

// How a piece of Lotus text is made ready for the converter.
struct TextRules {
  bool quoteOff;
  bool escapeQuotes;
  bool lineBreakAsSpace;  // unquoted output keeps each worksheet row on one line
  uint16_t localeCode;
};

// The rules of the chunk in hand: the text export quotes unless told not to; the cell export
// never quotes, and flattens in-cell line breaks only where the unquoted text does.
TextRules RulesOf(const FilterContext& context, bool quoteOff) {
  bool unquoted = context.hasFlag(sheetmill::kFlagUnquoted);
  if (!context.cells) return TextRules{quoteOff, !unquoted, quoteOff, context.localeCode};
  bool flatten = unquoted && !context.cells->storingApart();
  return TextRules{true, false, flatten, context.localeCode};
}

// Quotes and decodes the Lotus text in `in` into `out` (room for kMaxRecordData bytes).
size_t PrepareLotusText(const uint8_t* in, size_t length, uint8_t* out, const TextRules& rules) {
  bool quoteOff = rules.quoteOff;
  UpperHalf upper = UpperHalfRule(rules.localeCode);
  size_t limit = kMaxRecordData - (quoteOff ? 0 : 1);  // the closing quote always fits
  size_t n = 0;
  auto put = [&](uint8_t byte) {
    if (n < limit) out[n++] = byte;
  };
  if (!quoteOff) put('"');
  for (size_t i = 0; i < length && n < limit; ++i) {
    uint8_t byte = in[i];
    if (byte == 0) break;
    if (byte == '"') {
      if (rules.escapeQuotes) put('\\');
      put(byte);
    } else if (byte >= 0x20 && byte < 0x80) {
      put(byte);
    } else if (IsLineControl(byte)) {
      put(byte);
    } else if (lotus::StartsWithInCellLineBreak(in + i, length - i)) {
      if (rules.lineBreakAsSpace) {
        put(' ');
      } else {
        put('\r'), put('\n');
      }
      i += lotus::kInCellLineBreakSize - 1;
    } else if (byte < 0x10) {  // a character of group 1: one byte follows
      if (++i < length) put(kLotusToLatin[in[i]]);
    } else if (byte < 0x18) {  // a double-byte character: its two bytes follow as they are
      for (int k = 0; k < 2 && i + 1 < length; ++k)
        put(in[++i]);
    } else if (byte < 0x20) {  // a group without a single-byte form
      ++i;
    } else if (upper == UpperHalf::kTranslate) {
      put(kLotusToLatin[byte]);
    } else if (upper == UpperHalf::kCopy) {
      put(byte);
    }
  }
  if (!quoteOff) out[n++] = '"';
  return n;
}

// The character set of text in the locale: Latin-1, GBK, or the platform's default double-byte
// set; Traditional Chinese and Korean name none, and the converter is given an empty name.
int OpenConverter(FilterContext& context) {
  char source[kCharsetNameSize] = {};
  bool multiByte = false;
  switch (context.localeCode) {
    case sheetmill::kLocaleWestern:
      std::strcpy(source, lotus::kLatin1Charset);
      break;
    case sheetmill::kLocaleSimplifiedChinese:
      std::strcpy(source, "ChineseGBK");
      multiByte = true;
      break;
    case sheetmill::kLocaleTraditionalChinese:
    case sheetmill::kLocaleKorean:
      break;
    default:
      if (DefaultCharsetName(3, source, kCharsetNameSize) != 0) source[0] = '\0';
      multiByte = true;
  }
  return context.converter.open(*context.options, source, multiByte);
}

}  // namespace

int OpenWriter(FilterContext& context) {
  context.text = static_cast<uint8_t*>(MemAlloc(kScratchSize));
  context.converted = static_cast<uint8_t*>(MemAlloc(kConvertedBufferSize));
  context.conversionInput = static_cast<uint8_t*>(MemAlloc(kScratchSize));
  if (!context.text || !context.converted || !context.conversionInput) return kStatusNoMemory;
  if (!context.cells && !context.sink.allocate()) {  // the cell export writes nothing
    return kStatusNoMemory;
  }
  if (context.streaming) context.sink.toStream(context.stream);
  context.sink.limitTo(context.options);
  context.call.log().allocated("\nlpTextBuf", kScratchSize);
  context.call.log().allocated("\nlpConvBuf", kConvertedBufferSize);
  int status = OpenConverter(context);
  context.textLength = context.convertedLength = 0;
  return status;
}

void CloseWriter(FilterContext& context) {
  if (context.text) context.call.log().released("\nlpTextBuf", kScratchSize);
  if (context.converted) context.call.log().released("\nlpConvBuf", kConvertedBufferSize);
  MemFree(context.text);
  MemFree(context.converted);
  MemFree(context.conversionInput);
  context.sink.release();
  context.text = context.converted = context.conversionInput = nullptr;
}

int ConvertChunk(FilterContext& context, bool quoteOff) {
  if (context.chunkIsText) {
    context.textLength = PrepareLotusText(context.text, context.textLength, context.conversionInput,
                                          RulesOf(context, quoteOff));
    std::swap(context.text, context.conversionInput);
  }
  return context.converter.convert(context.text, context.textLength, context.converted,
                                   kConvertedBufferSize, context.convertedLength);
}

int WriteChunk(FilterContext& context) {
  int status = ConvertChunk(context, context.hasFlag(sheetmill::kFlagUnquoted));
  if (status != kStatusOk || context.convertedLength == 0) return status;
  if (context.cells) {
    context.cells->collect(context.converted, context.convertedLength);
    return kStatusOk;
  }
  status = context.sink.writeWithinBudget(context.converted, context.convertedLength);
  context.written = true;
  context.headingJustWritten = false;
  return status;
}

int WriteLotusText(FilterContext& context, const uint8_t* bytes, size_t length) {
  length = std::min(length, kMaxRecordData);
  std::memcpy(context.text, bytes, length);
  context.textLength = length;
  context.chunkIsText = true;
  int status = WriteChunk(context);
  context.chunkIsText = false;
  return status;
}

int WritePlain(FilterContext& context, const char* bytes, size_t length) {
  length = std::min(length, kMaxRecordData);
  std::memcpy(context.text, bytes, length);
  context.textLength = length;
  return WriteChunk(context);
}

int WriteSeparators(FilterContext& context, int count) {
  if (count <= 0) return kStatusOk;
  uint8_t separator = ',';
  if (!lotus::SeparatorOf(*context.options, separator)) return kStatusOtherError;
  count = std::min<int>(count, int(kMaxRecordData));
  std::memset(context.text, separator, size_t(count));
  context.textLength = size_t(count);
  return WriteChunk(context);
}

int WriteLineBreaks(FilterContext& context, int count) {
  while (count > 0) {
    int chunk = std::min(count, kLineBreaksPerChunk);
    for (int i = 0; i < chunk; ++i)
      context.text[2 * i] = '\r', context.text[2 * i + 1] = '\n';
    context.textLength = size_t(2 * chunk);
    int status = WriteChunk(context);
    if (status != kStatusOk) return status;
    count -= chunk;
  }
  return kStatusOk;
}

}  // namespace ledgerline
