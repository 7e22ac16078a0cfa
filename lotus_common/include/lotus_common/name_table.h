// The global names of a Bento container: pairs of object id and name, found by id (the first
// pair with the id wins). Memory comes from Commbase, so that allocation failures can be tested.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lotus {

inline constexpr size_t kLongestName = 63;  // longer names are cut

class NameTable {
 public:
  explicit NameTable(uint16_t initialCapacity) : initialCapacity_(initialCapacity) {}
  ~NameTable();
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;
  NameTable(NameTable&& other) noexcept;
  NameTable& operator=(NameTable&& other) noexcept;

  // Adds a copy of the name (cut to kLongestName bytes); false when memory ran out.
  bool add(uint32_t id, std::string_view name);
  // The name of the first pair with this id, or nullptr.
  const char* find(uint32_t id) const;
  uint16_t count() const { return count_; }
  uint16_t capacity() const { return capacity_; }
  void clear();

 private:
  struct Entry {
    uint32_t id;
    char* name;
  };
  bool grow();

  uint16_t initialCapacity_;
  Entry* entries_ = nullptr;
  uint16_t count_ = 0;
  uint16_t capacity_ = 0;
};

}  // namespace lotus
