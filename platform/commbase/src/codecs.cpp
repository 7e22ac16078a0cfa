/*
 * Converts bytes to UTF-16 and back through ICU or iconv, whichever backend the encoding names.
 * The entry points at the end fetch a converter from the calling thread's cache and pass it to the
 * worker for that backend and direction. Conversion state is cleared before each text, so a call
 * never continues the one before it. The decoders grow their result as needed, while the encoders
 * fill a fixed buffer and report when it is full, leaving the caller to retry with a larger one.
 */
#include "codecs.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <iconv.h>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace commbase {
namespace {

// The byte order is spelled out because plain "UTF-16" lets iconv add or expect a byte-order mark,
// while UChar buffers are passed as raw memory in native order.
constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr UChar kReplacementCharacter = 0xFFFD;

// Malformed or cut-off source bytes become U+FFFD, whatever substitute the character set has
// of its own (often the control character SUB), so that a reader sees that something was there.
void ReplaceMalformedSource(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                            UConverterCallbackReason reason, UErrorCode* status) {
  // ICU orders its reasons as unassigned, illegal, irregular, then the lifecycle ones, so
  // well-formed bytes without a mapping are replaced too.
  if (reason > UCNV_IRREGULAR) return;  // reset, close and clone need nothing
  *status = U_ZERO_ERROR;
  const UChar replacement = kReplacementCharacter;
  // The status had to be cleared first, or ucnv_toUnicode would stop at this sequence. If the
  // target is full, ICU keeps the unit inside the converter and reports an overflow, which makes
  // DecodeWithIcu grow its buffer and go on.
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

struct IcuConverter {
  UConverter* converter = nullptr;
  UChar substitution = 0;  // what ucnv_setSubstString was last given; 0 = not yet
};

// One thread's open converters. ICU converters and iconv descriptors are not thread-safe, so
// every thread has its own, opened on first use and closed when the thread ends. They are found
// by the encoding's place in the table, so a lookup costs no string work.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (auto& slot : slots_) {
      if (slot.icu.converter) ucnv_close(slot.icu.converter);
      if (slot.toUtf16 != kNoDescriptor) iconv_close(slot.toUtf16);
      if (slot.fromUtf16 != kNoDescriptor) iconv_close(slot.fromUtf16);
    }
  }

  IcuConverter* icu(const Encoding& encoding, bool bigEndian) {
    Slot& slot = slotOf(encoding, bigEndian);
    // The flag is kept apart from the handle because a null handle alone can't tell "not tried"
    // from "failed". A failed open is thus remembered and not repeated for every chunk.
    if (!slot.icuTried) {
      slot.icuTried = true;
      slot.icu.converter = OpenIcu(encoding.backendName(bigEndian));
    }
    // The pointer leads into the slot itself, so the substitution recorded by SetSubstitution is
    // still there on the next call.
    return slot.icu.converter ? &slot.icu : nullptr;
  }

  // A descriptor into (toUtf16 false) or out of UTF-16, in its initial shift state; or nullptr.
  iconv_t iconv(const Encoding& encoding, bool bigEndian, bool toUtf16) {
    Slot& slot = slotOf(encoding, bigEndian);
    iconv_t& descriptor = toUtf16 ? slot.toUtf16 : slot.fromUtf16;
    bool& tried = toUtf16 ? slot.toUtf16Tried : slot.fromUtf16Tried;
    if (!tried) {
      tried = true;
      std::string name(encoding.backendName(bigEndian));
      // iconv_open takes the target first, so toUtf16 true opens a conversion from the encoding to
      // native UTF-16.
      descriptor =
          toUtf16 ? iconv_open(kNativeUtf16, name.c_str()) : iconv_open(name.c_str(), kNativeUtf16);
    }
    // The failure value of iconv_open is -1, not null; it is turned into nullptr here so that
    // callers can use a plain null test.
    if (descriptor == kNoDescriptor) return nullptr;
    ::iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    return descriptor;
  }

 private:
  // Not constexpr, because a reinterpret_cast is not allowed in a constant expression.
  static inline const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

  struct Slot {
    IcuConverter icu;
    bool icuTried = false;
    iconv_t toUtf16 = kNoDescriptor;
    iconv_t fromUtf16 = kNoDescriptor;
    bool toUtf16Tried = false;
    bool fromUtf16Tried = false;
  };

  static UConverter* OpenIcu(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(std::string(name).c_str(), &status);
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(converter, ReplaceMalformedSource, nullptr, nullptr, nullptr, &status);
    return converter;
  }

  Slot& slotOf(const Encoding& encoding, bool bigEndian) {
    // Sized once, before any converter is open, and never grown, so references to slots stay valid
    // for the life of the thread.
    if (slots_.empty()) slots_.resize(static_cast<size_t>(EncodingCount()) * 2);
    // Each encoding has two neighbouring slots, little-endian first. Numbers are taken to start at
    // 1: number 3 in big-endian order lands at (3 - 1) * 2 + 1 = 5.
    return slots_[static_cast<size_t>(EncodingNumber(encoding) - 1) * 2 + (bigEndian ? 1 : 0)];
  }

  std::vector<Slot> slots_;
};

ConverterCache& Cache() {
  thread_local ConverterCache cache;
  return cache;
}

bool DecodeWithIcu(UConverter* converter, const uint8_t* bytes, size_t length,
                   std::vector<UChar>& units) {
  // The cached converter may still hold state from an earlier text.
  ucnv_resetToUnicode(converter);
  units.resize(length + 16);
  const char* source = reinterpret_cast<const char*>(bytes);
  const char* sourceEnd = source + length;
  size_t produced = 0;
  for (;;) {
    // Recomputed on every round, since a resize may move the storage; only the count in `produced`
    // carries over.
    UChar* target = units.data() + produced;
    UErrorCode status = U_ZERO_ERROR;
    // The flush argument is true because the text is complete: a sequence cut off at the end is
    // reported as malformed now instead of being held for a later call. ICU advances `source`, so
    // after an overflow the loop resumes where it stopped.
    ucnv_toUnicode(converter, &target, units.data() + units.size(), &source, sourceEnd, nullptr,
                   true, &status);
    produced = static_cast<size_t>(target - units.data());
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      units.resize(units.size() * 2);
      continue;
    }
    units.resize(produced);
    return U_SUCCESS(status);
  }
}

bool DecodeWithIconv(iconv_t descriptor, const uint8_t* bytes, size_t length,
                     std::vector<UChar>& units) {
  units.resize(length + 16);
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes));
  size_t inLeft = length;
  size_t produced = 0;
  while (inLeft > 0) {
    char* out = reinterpret_cast<char*>(units.data() + produced);
    size_t outLeft = (units.size() - produced) * sizeof(UChar);
    size_t result = ::iconv(descriptor, &in, &inLeft, &out, &outLeft);
    // Counts back from the space left: with 20 units and 30 bytes still free, 20 - 15 = 5 units
    // are in place.
    produced = units.size() - outLeft / sizeof(UChar);
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      units.resize(units.size() * 2);
      continue;
    }
    // A malformed or cut-off sequence: mark it and go on after its first byte.
    if (produced == units.size()) units.resize(units.size() * 2);
    // iconv leaves `in` at the start of the bad sequence, so stepping one byte guarantees
    // progress, and the bytes after it get a chance to decode on their own.
    units[produced++] = kReplacementCharacter;
    ++in;
    --inLeft;
  }
  units.resize(produced);
  return true;
}

void SetSubstitution(IcuConverter& entry, UChar replacement) {
  if (entry.substitution == replacement) return;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setSubstString(entry.converter, &replacement, 1, &status);
  if (U_FAILURE(status)) {
    // The replacement itself cannot be written in this encoding: fall back to '?'.
    const UChar question = u'?';
    // ICU functions return at once when handed a failed status, so it must be cleared before the
    // second attempt.
    status = U_ZERO_ERROR;
    ucnv_setSubstString(entry.converter, &question, 1, &status);
  }
  // Records what was asked for even when '?' took its place, so the failing attempt is not
  // repeated on each call.
  entry.substitution = replacement;
}

EncodeResult EncodeWithIcu(IcuConverter& entry, const UChar* units, size_t count, UChar replacement,
                           uint8_t* out, size_t capacity, size_t& written) {
  SetSubstitution(entry, replacement);
  ucnv_resetFromUnicode(entry.converter);
  char* target = reinterpret_cast<char*>(out);
  const UChar* source = units;
  UErrorCode status = U_ZERO_ERROR;
  // Flushing makes a stateful target return to its initial state at the end of the piece.
  ucnv_fromUnicode(entry.converter, &target, reinterpret_cast<char*>(out) + capacity, &source,
                   units + count, nullptr, true, &status);
  written = static_cast<size_t>(target - reinterpret_cast<char*>(out));
  // EncodeAll answers this by encoding everything again into a larger buffer; the reset above
  // drops whatever ICU had held back.
  if (status == U_BUFFER_OVERFLOW_ERROR) return EncodeResult::kOutputFull;
  return U_SUCCESS(status) ? EncodeResult::kDone : EncodeResult::kUnavailable;
}

bool IsHighSurrogate(UChar unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

// Writes the replacement through the descriptor itself, so that a stateful target switches
// back to the set that holds it; '?' as a plain byte when even that fails.
bool WriteIconvReplacement(iconv_t descriptor, UChar replacement, char*& out, size_t& outLeft) {
  char* in = reinterpret_cast<char*>(&replacement);
  size_t inLeft = sizeof(replacement);
  if (::iconv(descriptor, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) return true;
  // False means only that the output is full.
  if (errno == E2BIG || outLeft == 0) return false;
  *out++ = '?';
  --outLeft;
  return true;
}

EncodeResult EncodeWithIconv(iconv_t descriptor, const UChar* units, size_t count,
                             UChar replacement, uint8_t* out, size_t capacity, size_t& written) {
  char* in = reinterpret_cast<char*>(const_cast<UChar*>(units));
  size_t inLeft = count * sizeof(UChar);
  char* target = reinterpret_cast<char*>(out);
  size_t outLeft = capacity;
  EncodeResult result = EncodeResult::kDone;
  while (inLeft > 0) {
    if (::iconv(descriptor, &in, &inLeft, &target, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      result = EncodeResult::kOutputFull;
      break;
    }
    // Unmappable, or a lone surrogate: replace one character.
    UChar unit;
    std::memcpy(&unit, in, sizeof(unit));
    // A surrogate pair is one character: D83D DE00 skips 4 bytes and yields one replacement. The
    // length test keeps a high surrogate in last place from taking inLeft below zero.
    size_t skip = (IsHighSurrogate(unit) && inLeft >= 2 * sizeof(UChar)) ? 4 : 2;
    in += skip;
    inLeft -= skip;
    if (!WriteIconvReplacement(descriptor, replacement, target, outLeft)) {
      result = EncodeResult::kOutputFull;
      break;
    }
  }
  // With no input, iconv writes the sequence that returns a stateful target to its initial state,
  // such as ESC ( B in ISO-2022-JP. Without room for it the piece counts as not fitting.
  if (result == EncodeResult::kDone &&
      ::iconv(descriptor, nullptr, nullptr, &target, &outLeft) == static_cast<size_t>(-1)) {
    result = EncodeResult::kOutputFull;
  }
  written = capacity - outLeft;
  return result;
}

}  // namespace

bool CanOpen(const Encoding& encoding, bool bigEndian) {
  if (encoding.backend == Backend::kIcu) return Cache().icu(encoding, bigEndian) != nullptr;
  // iconv needs one descriptor per direction, while a single ICU converter serves both. Whatever
  // opens here stays cached for the conversion that follows.
  return Cache().iconv(encoding, bigEndian, false) != nullptr &&
         Cache().iconv(encoding, bigEndian, true) != nullptr;
}

bool DecodeToUtf16(const Encoding& source, bool bigEndian, const uint8_t* bytes, size_t length,
                   std::vector<UChar>& units) {
  if (source.backend == Backend::kIcu) {
    IcuConverter* entry = Cache().icu(source, bigEndian);
    return entry && DecodeWithIcu(entry->converter, bytes, length, units);
  }
  iconv_t descriptor = Cache().iconv(source, bigEndian, true);
  return descriptor && DecodeWithIconv(descriptor, bytes, length, units);
}

EncodeResult EncodeFromUtf16(const Encoding& target, bool bigEndian, const UChar* units,
                             size_t count, UChar replacement, uint8_t* out, size_t capacity,
                             size_t& written) {
  // Set first so that the count is defined when no converter is available.
  written = 0;
  if (target.backend == Backend::kIcu) {
    IcuConverter* entry = Cache().icu(target, bigEndian);
    if (!entry) return EncodeResult::kUnavailable;
    return EncodeWithIcu(*entry, units, count, replacement, out, capacity, written);
  }
  iconv_t descriptor = Cache().iconv(target, bigEndian, false);
  if (!descriptor) return EncodeResult::kUnavailable;
  return EncodeWithIconv(descriptor, units, count, replacement, out, capacity, written);
}

}  // namespace commbase
