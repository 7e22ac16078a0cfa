// A small variant value: empty, string, integer, number, truth value, or a map keyed by TSName.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <variant>

#include <unicode/unistr.h>

#include "tessera/domkit_export.h"
#include "tessera/ts_name.h"

namespace Tessera {

class DOMKIT_API TSValue {
 public:
  enum class Type { Empty, String, Integer, Number, Boolean, Map };
  using Map = std::map<TSName, TSValue>;

  TSValue() = default;
  TSValue(const icu::UnicodeString& text);
  TSValue(icu::UnicodeString&& text);
  TSValue(const char16_t* text);
  explicit TSValue(std::int64_t number);
  explicit TSValue(double number);
  explicit TSValue(bool truth);
  TSValue(const TSValue&);
  TSValue(TSValue&&) noexcept;
  TSValue& operator=(const TSValue&);
  TSValue& operator=(TSValue&&) noexcept;
  ~TSValue();

  // A typed value from text: "true"/"false", a decimal integer, a decimal number; any other text
  // stays a string, and empty text gives an empty value.
  static TSValue parse(const icu::UnicodeString& text);

  Type getType() const;
  bool isEmpty() const { return getType() == Type::Empty; }
  bool isMap() const { return getType() == Type::Map; }

  // The value as text: strings as they are, numbers in decimal, truth values as "true"/"false";
  // empty and map values give the empty string.
  icu::UnicodeString toString() const;
  std::int64_t toInteger() const;  // 0 unless an integer, number or truth value
  double toNumber() const;
  bool toBoolean() const;

  // Map access. setNamedItem turns an empty value into a map; on a non-map it does nothing.
  void setNamedItem(TSName name, const TSValue& value);
  TSValue getNamedItem(TSName name) const;  // a copy, or an empty value
  std::size_t getLength() const;            // number of map entries, 0 for any other value
  const Map* getMap() const;                // null unless a map

  bool operator==(const TSValue& other) const;

 private:
  using MapPtr = std::shared_ptr<const Map>;
  using Storage =
      std::variant<std::monostate, icu::UnicodeString, std::int64_t, double, bool, MapPtr>;
  Storage storage_;
};

}  // namespace Tessera
