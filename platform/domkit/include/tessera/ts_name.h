// Interned names: every distinct string gets one small number for the life of the process, so
// names compare as integers. The empty string is always name 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <unicode/unistr.h>

#include "tessera/domkit_export.h"

namespace Tessera {

using TSNameEnum = std::uint32_t;

class TSName {
 public:
  constexpr TSName() = default;
  constexpr explicit TSName(TSNameEnum value) : value_(value) {}

  constexpr TSNameEnum value() const { return value_; }
  constexpr bool isEmpty() const { return value_ == 0; }
  constexpr bool operator==(const TSName&) const = default;
  constexpr auto operator<=>(const TSName&) const = default;

 private:
  TSNameEnum value_ = 0;
};

struct DOMKIT_API TSEmptyString {
  static const icu::UnicodeString EMPTY_VALUE;
};

// The process-wide table of interned names. Interning and lookups may run on any thread.
class DOMKIT_API TSNameTable {
 public:
  // The interned name of a string; interns it on first use. Once a million names are interned,
  // further new strings give the empty name.
  static TSName getSharedNameEnum(const icu::UnicodeString& text);
  static TSName getSharedNameEnumUtf8(std::string_view utf8);
  // The string of an interned name; the reference stays valid for the life of the process.
  // An unknown number gives the empty string.
  static const icu::UnicodeString& getSharedNameString(TSName name);
  static const icu::UnicodeString& getSharedNameString(TSNameEnum name) {
    return getSharedNameString(TSName(name));
  }
  static std::size_t size();
};

}  // namespace Tessera

template <>
struct std::hash<Tessera::TSName> {
  std::size_t operator()(Tessera::TSName name) const noexcept { return name.value(); }
};
