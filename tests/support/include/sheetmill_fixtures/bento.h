// Bento containers as 1-2-3 writes them around WK4 and ".123" worksheets: the values (the
// worksheet stream, its formatting stream, document information, the global names of types and
// properties) anywhere in the file, a table of contents (TOC) of objects, properties, types and
// value segments in 1024-byte blocks near the end, and a 24-byte label at the very end whose
// last 8 bytes give the TOC's offset and length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheetmill_fixtures/byte_writer.h"

namespace fixtures {

// TOC entry codes.
enum TocCode : uint8_t {
  kTocObject = 1,       // object, property, type ids
  kTocProperty = 2,     // property, type ids
  kTocType = 3,         // type id
  kTocSegment = 5,      // u32 offset, u32 length
  kTocWideSegment = 7,  // u64 offset, u32 length
  kTocImmediate1 = 10,  // u32 holding 1..4 value bytes (codes 10..13)
  kTocImmediate4 = 13,
  kTocEndOfBlock = 24,  // the rest of this block is unused; the next block follows
  kTocNothing = 255,
};

inline constexpr uint32_t kTocBlockSize = 1024;
inline constexpr uint32_t kTypeNameProperty = 23;      // a value naming a type
inline constexpr uint32_t kPropertyNameProperty = 24;  // a value naming a property
inline constexpr uint32_t kFirstObjectId = 0x10000;

// Writes TOC entries into 1024-byte blocks. An entry never straddles two blocks, and a group
// of entries asked to stay together (an object with its values) starts a new block when it
// does not fit into what is left of the current one.
class TocWriter {
 public:
  TocWriter& object(uint32_t object, uint32_t property, uint32_t type);
  TocWriter& property(uint32_t property, uint32_t type);
  TocWriter& type(uint32_t type);
  TocWriter& segment(uint32_t offset, uint32_t length, bool wide = false);
  TocWriter& immediate(uint32_t value, int byteCount = 4);  // codes 10..13
  TocWriter& endOfBlock();                                  // code 24 and padding
  TocWriter& rawEntry(uint8_t code, const Bytes& data);     // any code with any data
  // Ensures the next `bytes` bytes of entries land in one block.
  TocWriter& keepTogether(size_t bytes);

  const Bytes& bytes() const { return toc_.data(); }

 private:
  TocWriter& entry(uint8_t code, const Bytes& data);
  size_t roomInBlock() const;

  ByteWriter toc_;
};

// Appends the TOC and the 24-byte label to the body: the complete container file.
Bytes AssembleContainer(Bytes body, const Bytes& toc);

// The values of a container, and how to lay them out.
class BentoBuilder {
 public:
  enum class Worksheet { kWk3, kLotus123 };

  // The worksheet record stream (type "WK3"/"123", property "WK3 Property"/"123 Property"),
  // stored as one segment, or split at the given stream offsets into several segments that
  // the file holds apart from one another.
  BentoBuilder& worksheet(Worksheet kind, const Bytes& stream, std::vector<size_t> splits = {});
  // The formatting records a WK4 file keeps in a second value (type "FM3").
  BentoBuilder& formatStream(const Bytes& stream);
  // A document-information value "Doc Info <label>" (type "Doc Info Object"): 4 bytes the
  // readers skip, then the payload.
  BentoBuilder& docInfo(const std::string& label, const Bytes& payload);
  BentoBuilder& docInfoText(const std::string& label, const std::string& text);
  // Any value of an object with the given type and property names.
  BentoBuilder& value(const std::string& type, const std::string& property, const Bytes& data,
                      std::vector<size_t> splits = {});

  // Object-id bounds written for object 1 (default: kFirstObjectId and one past the last id).
  BentoBuilder& idBounds(uint32_t minimum, uint32_t upper);
  // Value segments with 8-byte offsets (code 7) instead of 4-byte ones (code 5).
  BentoBuilder& wideSegments(bool wide = true);
  // Immediate values of the smallest width that holds them (codes 10..12) instead of code 13.
  BentoBuilder& narrowImmediates(bool narrow = true);

  Bytes build() const;

 private:
  struct Value {
    std::string type, property;
    Bytes data;
    std::vector<size_t> splits;
  };
  std::vector<Value> values_;
  bool hasBounds_ = false;
  uint32_t minimumId_ = 0, upperId_ = 0;
  bool wide_ = false, narrow_ = false;
};

// A complete WK4 / ".123" file around a stream, the usual way.
Bytes Wk4File(const Bytes& stream);
Bytes Lotus123File(const Bytes& stream);

// Damage.
struct ContainerLabel {
  uint32_t tocOffset = 0;
  uint32_t tocLength = 0;
};
ContainerLabel ReadLabel(const Bytes& file);
Bytes WithLabel(Bytes file, ContainerLabel label);  // rewrites the last 8 bytes
Bytes CutAt(const Bytes& file, size_t length);

}  // namespace fixtures
