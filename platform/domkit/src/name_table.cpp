// The interned-name table. Strings live in a deque so that references handed out stay valid
// while the table grows; a shared mutex lets lookups run side by side.
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include <unicode/stringpiece.h>

#include "tessera/ts_name.h"

namespace Tessera {

const icu::UnicodeString TSEmptyString::EMPTY_VALUE;

namespace {

struct UnicodeStringHash {
  std::size_t operator()(const icu::UnicodeString& text) const { return text.hashCode(); }
};

class NameTable {
 public:
  NameTable() { intern(icu::UnicodeString()); }

  // Names are never released, so hostile input with endless distinct names must not be able to
  // grow the table without bound: past the limit, new strings get the empty name.
  static constexpr std::size_t kMaxNames = std::size_t(1) << 20;

  TSName intern(const icu::UnicodeString& text) {
    {
      std::shared_lock lock(mutex_);
      if (auto found = index_.find(text); found != index_.end()) return found->second;
    }
    std::unique_lock lock(mutex_);
    if (strings_.size() >= kMaxNames && index_.find(text) == index_.end()) return TSName();
    auto [found, inserted] = index_.try_emplace(text, TSName(strings_.size()));
    if (inserted) strings_.push_back(text);
    return found->second;
  }

  const icu::UnicodeString& string(TSName name) {
    std::shared_lock lock(mutex_);
    if (name.value() >= strings_.size()) return strings_.front();
    return strings_[name.value()];
  }

  std::size_t size() {
    std::shared_lock lock(mutex_);
    return strings_.size();
  }

 private:
  std::shared_mutex mutex_;
  std::deque<icu::UnicodeString> strings_;
  std::unordered_map<icu::UnicodeString, TSName, UnicodeStringHash> index_;
};

NameTable& table() {
  static NameTable* instance = new NameTable;  // never destroyed: names outlive every caller
  return *instance;
}

}  // namespace

TSName TSNameTable::getSharedNameEnum(const icu::UnicodeString& text) {
  return table().intern(text);
}

TSName TSNameTable::getSharedNameEnumUtf8(std::string_view utf8) {
  return table().intern(
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size()))));
}

const icu::UnicodeString& TSNameTable::getSharedNameString(TSName name) {
  return table().string(name);
}

std::size_t TSNameTable::size() {
  return table().size();
}

}  // namespace Tessera
