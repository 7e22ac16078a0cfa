/*
 * Stores one of six kinds of value in a variant and converts between them. Copies of a map value
 * share one immutable map, and setNamedItem() replaces it with a changed copy, so other holders
 * never see the change.
 */
#include <charconv>
#include <cmath>
#include <string>

#include "tessera/ts_value.h"

namespace Tessera {

TSValue::TSValue(const icu::UnicodeString& text) : storage_(text) {}
TSValue::TSValue(icu::UnicodeString&& text) : storage_(std::move(text)) {}
TSValue::TSValue(const char16_t* text) : storage_(icu::UnicodeString(text)) {}
TSValue::TSValue(std::int64_t number) : storage_(number) {}
TSValue::TSValue(double number) : storage_(number) {}
TSValue::TSValue(bool truth) : storage_(truth) {}
TSValue::TSValue(const TSValue&) = default;
TSValue::TSValue(TSValue&&) noexcept = default;
TSValue& TSValue::operator=(const TSValue&) = default;
TSValue& TSValue::operator=(TSValue&&) noexcept = default;
TSValue::~TSValue() = default;

namespace {

std::string toAscii(const icu::UnicodeString& text) {
  std::string ascii;
  for (int32_t i = 0; i < text.length(); ++i) {
    char16_t unit = text.charAt(i);
    // Text with any non-ASCII character gives the empty string, which matches no typed form, so
    // parse() keeps it as a string.
    if (unit > 0x7F) return {};
    ascii.push_back(char(unit));
  }
  return ascii;
}

bool parseInteger(const std::string& text, std::int64_t& result) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars accepts no leading plus sign, so "+5" needs this skip.
  if (begin != end && *begin == '+') ++begin;
  auto [stop, error] = std::from_chars(begin, end, result);
  // All input must be used, so "12px" is refused; a value beyond 64 bits fails too and is left for
  // parseNumber().
  return error == std::errc() && stop == end && begin != end;
}

bool parseNumber(const std::string& text, double& result) {
  // Decimal notation only: no hexadecimal, infinity or not-a-number spellings.
  if (text.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), result);
  return error == std::errc() && stop == text.data() + text.size() && std::isfinite(result);
}

}  // namespace

TSValue TSValue::parse(const icu::UnicodeString& text) {
  if (text.isEmpty()) return {};
  std::string ascii = toAscii(text);
  if (ascii == "true") return TSValue(true);
  if (ascii == "false") return TSValue(false);
  std::int64_t integer = 0;
  // Integers are tried first: "12" becomes an Integer and "12.0" a Number. The spelling is not
  // kept, so "007" becomes 7 and prints as "7".
  if (parseInteger(ascii, integer)) return TSValue(integer);
  double number = 0;
  if (!ascii.empty() && parseNumber(ascii, number)) return TSValue(number);
  return TSValue(text);
}

TSValue::Type TSValue::getType() const {
  // Relies on Type listing its names in the same order as the alternatives of Storage; change both
  // together.
  return Type(storage_.index());
}

icu::UnicodeString TSValue::toString() const {
  switch (getType()) {
    case Type::String:
      return std::get<icu::UnicodeString>(storage_);
    case Type::Integer:
      return icu::UnicodeString::fromUTF8(std::to_string(std::get<std::int64_t>(storage_)));
    case Type::Number: {
      // The shortest form that reads back to the same double takes at most 24 characters, so the
      // buffer suffices. 5.0 prints as "5", which parse() would read as an Integer.
      char buffer[32];
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(storage_));
      return icu::UnicodeString::fromUTF8(icu::StringPiece(buffer, int32_t(end - buffer)));
    }
    case Type::Boolean:
      return std::get<bool>(storage_) ? u"true" : u"false";
    default:
      return {};
  }
}

std::int64_t TSValue::toInteger() const {
  switch (getType()) {
    case Type::Integer:
      return std::get<std::int64_t>(storage_);
    case Type::Number: {
      // The range test is negated so that NaN, which fails both comparisons, also gives 0.
      double number = std::get<double>(storage_);
      // Out-of-range doubles would make the conversion undefined.
      if (!(number > -9.2e18 && number < 9.2e18)) return 0;
      // The fraction is cut off towards zero: -2.7 gives -2.
      return std::int64_t(number);
    }
    case Type::Boolean:
      return std::get<bool>(storage_) ? 1 : 0;
    default:
      return 0;
  }
}

double TSValue::toNumber() const {
  if (getType() == Type::Number) return std::get<double>(storage_);
  // Strings are not parsed here: the string "1.5" gives 0, while parse() would have made it a
  // Number.
  return double(toInteger());
}

bool TSValue::toBoolean() const {
  return toInteger() != 0;
}

void TSValue::setNamedItem(TSName name, const TSValue& value) {
  if (isEmpty()) storage_ = std::make_shared<const Map>();
  if (!isMap()) return;
  // The whole map is copied on each call, so filling a large one item by item costs quadratic
  // time.
  auto map = std::make_shared<Map>(*std::get<MapPtr>(storage_));  // maps are shared by copies
  (*map)[name] = value;
  storage_ = MapPtr(std::move(map));
}

TSValue TSValue::getNamedItem(TSName name) const {
  const Map* map = getMap();
  if (map == nullptr) return {};
  auto found = map->find(name);
  // A missing name and a stored empty value look the same to the caller.
  return found == map->end() ? TSValue() : found->second;
}

std::size_t TSValue::getLength() const {
  const Map* map = getMap();
  return map == nullptr ? 0 : map->size();
}

// The pointer lasts only while some value holds this map; setNamedItem() on the sole holder
// releases it.
const TSValue::Map* TSValue::getMap() const {
  return isMap() ? std::get<MapPtr>(storage_).get() : nullptr;
}

bool TSValue::operator==(const TSValue& other) const {
  // Maps compare by content, since comparing the storage would compare only pointers. Different
  // kinds are unequal, even Integer 1 and Number 1.0.
  if (isMap() && other.isMap()) return *getMap() == *other.getMap();
  return storage_ == other.storage_;
}

}  // namespace Tessera
