// The name table, built once when the library is loaded and read-only afterwards.
#include <map>
#include <vector>

#include "packlace/ox_name.h"

namespace OoxCommon {

namespace {

// One fewer than OX_NAME_COUNT because number 0 is the empty string the constructor puts first;
// kNames[0] therefore has number 1.
constexpr const char16_t* kNames[OX_NAME_COUNT - 1] = {
#include "ox_name_table.inc"
};

class NameTable {
 public:
  NameTable() {
    strings_.reserve(OX_NAME_COUNT);
    strings_.push_back(Tessera::TSEmptyString::EMPTY_VALUE);
    for (const char16_t* name : kNames)
      strings_.emplace_back(name);
    // emplace keeps the first entry, so of two equal names the lower number would be found.
    for (std::uint32_t i = 0; i < OX_NAME_COUNT; ++i)
      index_.emplace(strings_[i], OXNameEnum(i));
    // Runs last, because it looks up numbers through index_.
    internAll();
  }
  ~NameTable() { index_.clear(); }

  OXNameEnum find(const icu::UnicodeString& text) const {
    auto found = index_.find(text);
    return found == index_.end() ? OX_EMPTY : found->second;
  }
  // Domkit names never change their number, so the table's names map straight to entries.
  OXNameEnum find(Tessera::TSName name) const {
    // Names interned later have a number past the end or in a gap, and both give OX_EMPTY.
    return name.value() < byDomkitName_.size() ? byDomkitName_[name.value()] : OX_EMPTY;
  }
  const icu::UnicodeString& string(OXNameEnum value) const {
    return value < OX_NAME_COUNT ? strings_[value] : strings_[OX_EMPTY];
  }
  Tessera::TSName domkitName(OXNameEnum value) const {
    return value < OX_NAME_COUNT ? domkitNames_[value] : domkitNames_[OX_EMPTY];
  }

 private:
  void internAll() {
    for (const icu::UnicodeString& text : strings_) {
      Tessera::TSName name = Tessera::TSNameTable::getSharedNameEnum(text);
      domkitNames_.push_back(name);
      // With 500 slots, a name numbered 700 grows the table to 701, and the slots between stay
      // OX_EMPTY.
      if (name.value() >= byDomkitName_.size()) byDomkitName_.resize(name.value() + 1, OX_EMPTY);
      byDomkitName_[name.value()] = find(text);
    }
  }

  // Indexed by number; toString hands out references into it, so it must not change once built.
  std::vector<icu::UnicodeString> strings_;
  std::map<icu::UnicodeString, OXNameEnum> index_;  // code-unit order: exact, case-sensitive
  std::vector<Tessera::TSName> domkitNames_;
  std::vector<OXNameEnum> byDomkitName_;
};

// Names made from text or TSName need this object built first, which C++ does not order against
// static objects of other source files; plain OXNameEnum constants do not need it.
const NameTable table;

}  // namespace

OXName::OXName(const icu::UnicodeString& text) : value_(table.find(text)) {}
OXName::OXName(Tessera::TSName name) : value_(table.find(name)) {}
OXName::OXName(const Tessera::TSValue& value) : value_(table.find(value.toString())) {}

OXName::operator Tessera::TSName() const {
  return table.domkitName(value_);
}
const icu::UnicodeString& OXName::toString() const {
  return table.string(value_);
}

bool OXName::operator==(const OXName& other) const {
  return value_ == other.value_;
}
bool OXName::operator==(OXNameEnum other) const {
  return value_ == other;
}
bool OXName::operator!=(const OXName& other) const {
  return value_ != other.value_;
}
bool OXName::operator!=(OXNameEnum other) const {
  return value_ != other;
}
OXName& OXName::operator=(const OXName& other) = default;

}  // namespace OoxCommon
