#include "text_output.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "lotus_common/latin_table.h"
#include "lotus_common/lotus_text.h"
#include "sheetmill/status.h"

namespace gridquill {
namespace {

using namespace sheetmill;

constexpr auto kLotusToLatin = lotus::MakeLotusToLatinTable(lotus::LineControls::kReplace);
constexpr int kLineEndRun = 256;

// The locale's own character set, in which plain text and double-byte characters come.
struct LocaleCharset {
  uint16_t localeCode;
  const char* name;
  bool doubleByte;
};

constexpr LocaleCharset kLocaleCharsets[] = {
    {kLocaleJapanese, "WINDOWS31J", true},
    {kLocaleSimplifiedChinese, "ChineseGBK", true},
    {kLocaleKorean, "KoreanKSC", true},
};
constexpr LocaleCharset kWesternCharset = {kLocaleWestern, lotus::kLatin1Charset, false};

const LocaleCharset& CharsetOf(uint16_t localeCode) {
  for (const auto& charset : kLocaleCharsets) {
    if (charset.localeCode == localeCode) return charset;
  }
  return kWesternCharset;
}

}  // namespace

bool IsLocaleLeadByte(uint16_t localeCode, uint8_t byte) {
  switch (localeCode) {
    case kLocaleJapanese:
      return (byte >= 129 && byte <= 159) || (byte >= 224 && byte <= 252);
    case kLocaleSimplifiedChinese:
    case kLocaleTraditionalChinese:
    case kLocaleKorean:
      return byte >= 128;
    default:
      return false;
  }
}

namespace {

// Printable ASCII, which every character group but the double-byte ones leaves as it is.
bool IsPlainText(uint8_t byte) {
  return byte >= 0x20 && byte < 0x7F;
}

// The state of one LMBCS decoding: the piece collected so far and its group byte.
struct Decoder {
  FilterContext& context;
  int collected = 0;
  uint8_t group = 0;
  int status = kStatusOk;
  bool plain = true;  // the piece holds printable ASCII only, so no scan need prove it

  // Quoted text loses the line feeds of its source; an in-cell line break keeps its own.
  void append(uint8_t byte) {
    if (byte == '\n' && quotesPiece()) return;
    keep(byte);
  }
  void keep(uint8_t byte) {
    plain = plain && IsPlainText(byte);
    if (size_t(collected) < kTextBufferSize) context.piece[collected++] = byte;
  }
  // Keeps the plain bytes that open `text` in one copy; returns how many there were.
  int keepPlainRun(const uint8_t* text, int length) {
    int run = 1;
    while (run < length && IsPlainText(text[run]))
      ++run;
    size_t room = kTextBufferSize - std::min(size_t(collected), kTextBufferSize);
    size_t kept = std::min(size_t(run), room);
    std::memcpy(context.piece + collected, text, kept);
    collected += int(kept);
    return run;
  }
  // The cell export's stored text keeps every line break its displayed text loses.
  bool storingApart() const { return context.cells && context.cells->storingApart(); }
  bool quotesPiece() const {
    bool quoted = !context.hasFlag(kFlagUnquoted) && !storingApart();
    return context.pieceKind == kPieceText && quoted;
  }
  bool appendLineBreak() {
    if (!leaveGroup()) return false;
    if (context.hasFlag(kFlagUnquoted) && !storingApart()) {
      keep(' ');
    } else {
      keep('\r'), keep('\n');
    }
    return true;
  }
  // Characters of the single-byte groups were mapped to Latin-1; those of the double-byte
  // groups keep their bytes, which are in the locale's encoding like plain text.
  PieceCharset pieceCharset() const {
    return group >= 0x01 && group <= 0x0F ? PieceCharset::kLatin1 : PieceCharset::kSource;
  }
  bool flush() {
    if (collected == 0) return true;
    status = WritePiece(context, context.piece, collected, pieceCharset(), plain);
    collected = 0;
    plain = true;
    return status == kStatusOk;
  }
  // A change of character group ends the piece before it.
  bool enterGroup(uint8_t groupByte) {
    if (groupByte == group) return true;
    bool ok = flush();
    group = groupByte;
    return ok;
  }
  bool leaveGroup() { return enterGroup(0); }
};

// Decodes one character at text[at]; returns the bytes it took, or 0 at the end of the text.
int DecodeCharacter(Decoder& decoder, const uint8_t* text, int length, int at) {
  uint8_t byte = text[at];
  int left = length - at - 1;  // bytes after this one
  FilterContext& context = decoder.context;
  if (byte == 0x00) return 0;
  if (lotus::StartsWithInCellLineBreak(text + at, size_t(length - at))) {
    return decoder.appendLineBreak() ? int(lotus::kInCellLineBreakSize) : 0;
  }
  if (byte <= 0x0F && byte != 0x09 && byte != 0x0A && byte != 0x0D) {
    if (left < 1 || !decoder.enterGroup(byte)) return 0;
    decoder.append(kLotusToLatin[text[at + 1]]);
    return 2;
  }
  if (byte >= 0x10 && byte <= 0x17) {
    if (left < 2 || !decoder.enterGroup(byte)) return 0;
    decoder.append(text[at + 1]);
    decoder.append(text[at + 2]);
    return 3;
  }
  if (byte >= 0x18 && byte <= 0x1F) return left < 1 ? 0 : 2;
  if (!decoder.leaveGroup()) return 0;
  if (byte == 0xA0) {
    decoder.append(' ');
  } else if (byte >= 0x81) {
    if (context.codeGroup < 16) {
      decoder.append(kLotusToLatin[byte]);
    } else if (IsLocaleLeadByte(context.localeCode, byte) && left >= 1) {
      decoder.append(byte);
      decoder.append(text[at + 1]);
      return 2;
    } else {
      decoder.append(byte);
    }
  } else {
    decoder.append(byte);
  }
  return 1;
}

}  // namespace

int EmitText(FilterContext& context) {
  Log(context, "Get LMBCS Information\n");
  Decoder decoder{context};
  const uint8_t* text = context.text;
  int length = std::min<int>(context.textLength, int(kTextBufferSize));
  ResetLoopGuard(context);
  for (int at = 0; at < length;) {
    if (LoopGuardTrips(context)) return kStatusMaxLoopCount;
    if (IsPlainText(text[at]) && decoder.group == 0) {  // plain text, the most
      at += decoder.keepPlainRun(text + at, length - at);
      continue;
    }
    int taken = DecodeCharacter(decoder, text, length, at);
    if (decoder.status != kStatusOk) return decoder.status;
    if (taken == 0) break;
    at += taken;
  }
  decoder.flush();
  return decoder.status;
}

namespace {

bool IsPlainRun(const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (!IsPlainText(bytes[i])) return false;
  }
  return true;
}

// Printable ASCII decodes to itself in one piece: it goes straight to the piece buffer.
int WritePlainText(FilterContext& context, const uint8_t* bytes, size_t length, PieceKind kind) {
  Log(context, "Get LMBCS Information\n");
  std::memmove(context.piece, bytes, length);  // the caller may have built it there
  context.pieceKind = kind;
  int status = WritePiece(context, context.piece, int(length), PieceCharset::kSource, true);
  context.pieceKind = kPieceText;
  return status;
}

}  // namespace

int WriteText(FilterContext& context, const void* bytes, size_t length, PieceKind kind) {
  length = std::min(length, kTextBufferSize);
  if (length > 0 && IsPlainRun(static_cast<const uint8_t*>(bytes), length)) {
    return WritePlainText(context, static_cast<const uint8_t*>(bytes), length, kind);
  }
  if (length > 0) std::memcpy(context.text, bytes, length);
  context.textLength = int(length);
  context.pieceKind = kind;
  int status = EmitText(context);
  context.pieceKind = kPieceText;
  return status;
}

int WritePiece(FilterContext& context, uint8_t* bytes, int length, PieceCharset charset,
               bool plain) {
  if (context.pieceKind == kPieceText) QuoteText(context, bytes, length, kTextBufferSize);
  context.pieceKind = kPieceText;
  int status = kStatusOk;
  if (context.converter.passesUnchanged(bytes, size_t(length), charset, plain)) {  // no copy
    status = WriteOutput(context, bytes, 1, size_t(length));
  } else {
    status = ConvertText(context, bytes, length, charset);
    if (status != kStatusOk) return status;
    status = WriteOutput(context, context.conversion, 1, size_t(context.convertedLength));
  }
  context.written = true;
  return status;
}

void QuoteText(const FilterContext& context, uint8_t* bytes, int& length, size_t capacity) {
  // The cell export hands over values without the quotes the text puts around them.
  if (context.hasFlag(kFlagUnquoted) || context.cells) return;
  // Most values hold no quote: they move up by one byte between the two.
  if (length >= 0 && size_t(length) + 2 <= capacity && !std::memchr(bytes, '"', size_t(length))) {
    std::memmove(bytes + 1, bytes, size_t(length));
    bytes[0] = '"';
    bytes[length + 1] = '"';
    length += 2;
    return;
  }
  int kept = length;
  size_t quoted = 2;
  for (int i = 0; i < kept; ++i)
    quoted += bytes[i] == '"' ? 2 : 1;
  // A piece that would not fit keeps its beginning.
  while (quoted > capacity && kept > 0)
    quoted -= bytes[--kept] == '"' ? 2 : 1;
  // Filled from the back, so that no byte is overwritten before it is read.
  size_t out = quoted;
  bytes[--out] = '"';
  for (int i = kept - 1; i >= 0; --i) {
    bytes[--out] = bytes[i];
    if (bytes[i] == '"') bytes[--out] = '\\';
  }
  bytes[0] = '"';
  length = int(quoted);
}

int OpenConverter(FilterContext& context) {
  const LocaleCharset& charset = CharsetOf(context.localeCode);
  return context.converter.open(*context.options, charset.name, charset.doubleByte);
}

int ConvertText(FilterContext& context, const uint8_t* bytes, int length, PieceCharset charset) {
  size_t converted = 0;
  int status = context.converter.convert(bytes, size_t(std::max(length, 0)), context.conversion,
                                         kConversionCapacity, converted, charset);
  context.convertedLength = int(converted);
  return status;
}

int WriteOutput(FilterContext& context, const uint8_t* bytes, size_t size, size_t count) {
  size_t total = size * count;
  if (context.cells) {
    context.cells->collect(bytes, total);
    return kStatusOk;
  }
  Log(context, "Write Text File %d Bytes\n", int(total));
  return context.sink.writeWithinBudget(bytes, total);
}

int WriteLineEnds(FilterContext& context, int count) {
  // An output never starts with empty lines; the values of the cell export hold none.
  if (!context.written || count <= 0 || context.cells) return kStatusOk;
  static constexpr auto kRun = [] {
    std::array<uint8_t, 2 * kLineEndRun> run{};
    for (size_t i = 0; i < run.size(); i += 2)
      run[i] = '\r', run[i + 1] = '\n';
    return run;
  }();
  int fullRuns = (count - 1) / kLineEndRun;
  int rest = count - kLineEndRun * fullRuns;
  for (int run = 0; run <= fullRuns; ++run) {
    int pairs = run < fullRuns ? kLineEndRun : rest;
    context.pieceKind = kPieceText;
    int status = ConvertText(context, kRun.data(), 2 * pairs, PieceCharset::kSource);
    if (status == kStatusOk) {
      status = WriteOutput(context, context.conversion, 1, size_t(context.convertedLength));
    }
    if (status != kStatusOk) return status;
  }
  return kStatusOk;
}

int WriteSeparators(FilterContext& context, int count) {
  if (count <= 0) return kStatusOk;
  uint8_t separator = ',';
  if (!lotus::SeparatorOf(*context.options, separator)) return kStatusOtherError;
  size_t length = std::min(size_t(count), kTextBufferSize);
  std::memset(context.text, separator, length);
  if (IsPlainText(separator) &&
      context.converter.passesUnchanged(context.text, length, PieceCharset::kSource, true)) {
    context.written = true;  // as the decoded piece would have been
    return WriteOutput(context, context.text, 1, length);
  }
  context.textLength = int(length);
  context.pieceKind = kPieceSeparators;
  int status = EmitText(context);
  context.pieceKind = kPieceText;
  return status;
}

bool IsNumberText(const char* text, size_t length) {
  int points = 0, signs = 0, digits = 0;
  char previous = 0;
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else if (c == '+' || c == '-') {
      if ((previous >= '0' && previous <= '9') || previous == '.') return false;
      ++signs;
    } else {
      return false;
    }
    previous = c;
  }
  return digits > 0 && points <= 1 && signs <= 1;
}

}  // namespace gridquill
