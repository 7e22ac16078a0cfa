// A small reader of Bento containers for checking the fixture writer: it walks the table of
// contents as the filters do and returns the values it finds, by type and property name.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sheetmill_fixtures/byte_writer.h"

namespace fixtures_test {

using fixtures::Bytes;

// One value under its type and property names instead of their ids; ReadContainer makes one for a
// run of neighbouring segments that share both names.
struct FoundValue {
  std::string type, property;
  Bytes data;  // the segments joined
  size_t segmentCount = 0;
};

// Reads a little-endian number without checking bounds: the caller must know that four bytes exist
// at that position.
inline uint32_t U32At(const Bytes& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

// std::nullopt when the label or the TOC bounds are wrong.
inline std::optional<std::vector<FoundValue>> ReadContainer(const Bytes& file) {
  // The label is the last 24 bytes of the file, with the table's offset and length in its final
  // eight.
  if (file.size() < 24) return std::nullopt;
  uint32_t tocOffset = U32At(file, file.size() - 8);
  uint32_t tocLength = U32At(file, file.size() - 4);
  // The sum is taken in 64 bits, because in 32 bits an offset of 0xFFFFFFF0 and a length of 0x20
  // would wrap to 0x10 and pass. The table may end no later than the label's first byte.
  if (uint64_t(tocOffset) + tocLength > file.size() - 24) return std::nullopt;

  struct Segment {
    uint32_t object, property, type, offset, length;
  };
  std::vector<Segment> segments;
  // These ids carry over from entry to entry: code 2 replaces the property and type but keeps the
  // object, and code 3 replaces the type alone.
  uint32_t object = 0, property = 0, type = 0, lowerBound = 0, upperBound = 0;
  bool afterObjectOneSpec = false;
  size_t blockStart = tocOffset;
  const size_t tocEnd = tocOffset + tocLength;
  size_t at = blockStart;
  // Blocks are 1024 bytes counted from the start of the table, and the last may be shorter.
  // Entries are held to this limit, so none is read across a block's end.
  auto blockEnd = [&] { return std::min(blockStart + 1024, tocEnd); };
  while (at < blockEnd()) {
    uint8_t code = file[at++];
    size_t left = blockEnd() - at;
    auto need = [&](size_t n) { return n <= left; };
    // Skipped entries (a generation number, padding) leave the state as it was: 1-2-3 writes a
    // generation between object 1's specification and its bounds.
    bool spec = afterObjectOneSpec && (code == 4 || code == 15 || code == 9 || code == 255);
    if (code == 1 && need(12)) {
      object = U32At(file, at), property = U32At(file, at + 4), type = U32At(file, at + 8);
      at += 12, spec = true;
    } else if (code == 2 && need(8)) {
      property = U32At(file, at), type = U32At(file, at + 4), at += 8, spec = true;
    } else if (code == 3 && need(4)) {
      type = U32At(file, at), at += 4, spec = true;
    } else if ((code == 4 || code == 15) && need(4)) {
      at += 4;
    } else if ((code == 5 || code == 6) && need(8)) {
      segments.push_back({object, property, type, U32At(file, at), U32At(file, at + 4)});
      at += 8;
    } else if ((code == 7 || code == 8) && need(12)) {
      // In this longer form the length comes after eight bytes, the first four of which are read
      // as the offset.
      segments.push_back({object, property, type, U32At(file, at), U32At(file, at + 8)});
      at += 12;
    } else if (code >= 10 && code <= 13 && need(4)) {
      uint32_t value = U32At(file, at);
      // Codes 10 to 13 hold a value of 1 to 4 bytes in a 4-byte slot: code 11 keeps the low 16
      // bits with the mask 0xFFFF. Code 13 needs no mask, and a shift by 32 bits would be
      // undefined.
      if (code < 13) value &= (1u << (8 * (code - 9))) - 1;
      if (afterObjectOneSpec && property == 2) upperBound = value;
      if (afterObjectOneSpec && property == 3) lowerBound = value;
      at += 4;
    } else if (code == 9 || code == 255) {
    } else if (code == 24) {
      // The next block is found from the start of this one, not from the current position. Past
      // the table's end the loop condition fails and the walk stops.
      blockStart += 1024;
      at = blockStart;
    } else {
      // This ends the whole walk, since code 24 alone moves to another block; the segments
      // collected so far are kept.
      at = blockEnd();  // unknown code, or an entry cut by the block's end
    }
    afterObjectOneSpec = spec && object == 1;
  }

  // Object 1 and ids under 0x10000 are left out. Without bounds in the table both limits stay 0,
  // and no object qualifies.
  auto used = [&](const Segment& s) {
    return s.object != 1 && s.object >= 0x10000 && s.object >= lowerBound && s.object < upperBound;
  };
  // The names are gathered in a pass of their own, because a value's segment may come before the
  // segments that name its type and property.
  std::map<uint32_t, std::string> typeNames, propertyNames;
  for (const Segment& s : segments) {
    if (!used(s) || (s.property != 23 && s.property != 24)) continue;
    if (uint64_t(s.offset) + s.length > file.size()) return std::nullopt;
    std::string name(file.begin() + s.offset, file.begin() + s.offset + std::min(s.length, 63u));
    // Going through c_str cuts the name at its first NUL.
    name = name.c_str();
    (s.property == 23 ? typeNames : propertyNames).emplace(s.object, name);
  }
  std::vector<FoundValue> values;
  for (const Segment& s : segments) {
    if (!used(s) || s.property == 23 || s.property == 24) continue;
    // Values whose type or property has no name are skipped; the check also keeps operator[] below
    // from adding empty names.
    if (!typeNames.count(s.type) || !propertyNames.count(s.property)) continue;
    if (uint64_t(s.offset) + s.length > file.size()) return std::nullopt;
    std::string typeName = typeNames[s.type], propertyName = propertyNames[s.property];
    if (values.empty() || values.back().type != typeName ||
        values.back().property != propertyName) {
      values.push_back({typeName, propertyName, {}, 0});
    }
    values.back().data.insert(values.back().data.end(), file.begin() + s.offset,
                              file.begin() + s.offset + s.length);
    ++values.back().segmentCount;
  }
  return values;
}

// Returns the first match, or nullptr. The pointer leads into values and is good as long as that
// vector lives unchanged.
inline const FoundValue* Find(const std::vector<FoundValue>& values, const std::string& property) {
  for (const auto& value : values) {
    if (value.property == property) return &value;
  }
  return nullptr;
}

}  // namespace fixtures_test
