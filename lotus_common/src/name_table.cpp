/*
 * Keeps names by numeric id in a growing array, in the order they were added. add() stores a
 * terminated copy of each name and find() scans from the front. The table owns both the array and
 * the copies until clear(), destruction or a move into another table.
 */
#include "lotus_common/name_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "sheetmill/commbase.h"

namespace lotus {

NameTable::~NameTable() {
  clear();
}

NameTable::NameTable(NameTable&& other) noexcept
    : initialCapacity_(other.initialCapacity_),
      entries_(std::exchange(other.entries_, nullptr)),
      count_(std::exchange(other.count_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

NameTable& NameTable::operator=(NameTable&& other) noexcept {
  if (this != &other) {
    clear();
    initialCapacity_ = other.initialCapacity_;
    entries_ = std::exchange(other.entries_, nullptr);
    count_ = std::exchange(other.count_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void NameTable::clear() {
  for (uint16_t i = 0; i < count_; ++i)
    MemFree(entries_[i].name);
  MemFree(entries_);
  entries_ = nullptr;
  count_ = capacity_ = 0;
}

// The first block holds the initial capacity; a full table grows to (3 * count + 1) / 2.
bool NameTable::grow() {
  uint32_t wanted = capacity_ == 0 ? initialCapacity_ : (3u * count_ + 1) / 2;
  // Ten full entries ask for (30 + 1) / 2 = 15; the clamp ensures at least one new slot, even from
  // an initial capacity of 0, and keeps the result within uint16_t.
  wanted = std::min<uint32_t>(std::max<uint32_t>(wanted, count_ + 1u), 0xFFFF);
  if (wanted <= count_) return false;  // 65535 names: no room for more
  auto* grown = static_cast<Entry*>(MemRealloc(entries_, wanted * sizeof(Entry)));
  if (!grown) return false;
  entries_ = grown;
  capacity_ = static_cast<uint16_t>(wanted);
  return true;
}

bool NameTable::add(uint32_t id, std::string_view name) {
  if (count_ == capacity_ && !grow()) return false;
  name = name.substr(0, std::min(name.size(), kLongestName));
  auto* copy = static_cast<char*>(MemAlloc(name.size() + 1));
  if (!copy) return false;
  if (!name.empty()) std::memcpy(copy, name.data(), name.size());
  copy[name.size()] = '\0';
  // The count rises only once the copy exists, so a failed add leaves the stored names as they
  // were.
  entries_[count_++] = Entry{id, copy};
  return true;
}

// With a repeated id the earliest entry wins. The returned pointer belongs to the table and is
// dead after clear().
const char* NameTable::find(uint32_t id) const {
  for (uint16_t i = 0; i < count_; ++i) {
    if (entries_[i].id == id) return entries_[i].name;
  }
  return nullptr;
}

}  // namespace lotus
