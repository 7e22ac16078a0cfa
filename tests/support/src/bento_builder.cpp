/*
 * Builds Bento containers in memory: values go in as byte streams, and a file comes out as body,
 * table of contents and label, in that order. BentoBuilder only collects values and settings until
 * build(), which places the bytes in the body, notes where each piece landed and hands those
 * offsets to a TocWriter. TocWriter pads to the next fixed-size block when an entry would not fit
 * in the current one. The label sits at the very end, so ReadLabel() and WithLabel() find it by
 * counting back from the file's end.
 */
#include <algorithm>
#include <map>
#include <stdexcept>

#include "sheetmill_fixtures/bento.h"

namespace fixtures {

// --- TOC entries -----------------------------------------------------------------------------

size_t TocWriter::roomInBlock() const {
  // The result runs from 1 to kTocBlockSize and is never 0: on a block boundary the remainder is
  // 0, so a whole fresh block is reported.
  return kTocBlockSize - toc_.size() % kTocBlockSize;
}

// An object entry of 1 + 12 bytes asks for 14 free bytes, so with 13 left the block is closed
// first and the entry opens the next one.
TocWriter& TocWriter::entry(uint8_t code, const Bytes& data) {
  // One byte of every block stays free for the code that moves on to the next block.
  if (1 + data.size() + 1 > roomInBlock()) endOfBlock();
  toc_.u8(code).bytes(data);
  return *this;
}

TocWriter& TocWriter::rawEntry(uint8_t code, const Bytes& data) {
  return entry(code, data);
}

TocWriter& TocWriter::object(uint32_t object, uint32_t property, uint32_t type) {
  return entry(kTocObject, ByteWriter().u32(object).u32(property).u32(type).data());
}

TocWriter& TocWriter::property(uint32_t property, uint32_t type) {
  return entry(kTocProperty, ByteWriter().u32(property).u32(type).data());
}

TocWriter& TocWriter::type(uint32_t type) {
  return entry(kTocType, ByteWriter().u32(type).data());
}

TocWriter& TocWriter::segment(uint32_t offset, uint32_t length, bool wide) {
  if (wide) return entry(kTocWideSegment, ByteWriter().u64(offset).u32(length).data());
  return entry(kTocSegment, ByteWriter().u32(offset).u32(length).data());
}

// The width selects only the code, kTocImmediate1 + 2 for three bytes; the data field takes four
// bytes at every width.
TocWriter& TocWriter::immediate(uint32_t value, int byteCount) {
  if (byteCount < 1 || byteCount > 4) throw std::invalid_argument("immediates hold 1 to 4 bytes");
  return entry(static_cast<uint8_t>(kTocImmediate1 + byteCount - 1),
               ByteWriter().u32(value).data());
}

// Fills the block exactly: with 5 bytes left it writes the code and 4 fillers. Called on a
// boundary it fills a whole block, which is why keepTogether() rules that case out first.
TocWriter& TocWriter::endOfBlock() {
  size_t padding = roomInBlock() - 1;
  toc_.u8(kTocEndOfBlock);
  for (size_t i = 0; i < padding; ++i)
    toc_.u8(kTocNothing);
  return *this;
}

// The count covers whole entries, codes included; the extra 1 is the byte entry() reserves. A
// group that already starts a block stays there even if it is too long for one, since the next
// block has no more room.
TocWriter& TocWriter::keepTogether(size_t bytes) {
  if (bytes + 1 > roomInBlock() && toc_.size() % kTocBlockSize != 0) endOfBlock();
  return *this;
}

// --- The container label ---------------------------------------------------------------------

namespace {
constexpr uint8_t kLabelMagic[] = {0xA4, 0x43, 0x4D, 0xA5, 0x48, 0x64, 0x72, 0xD7};
constexpr size_t kLabelSize = 24;
}  // namespace

Bytes AssembleContainer(Bytes body, const Bytes& toc) {
  ByteWriter file;
  file.bytes(body);
  // Taken before the table is appended, so the offset equals the size of the body.
  uint32_t tocOffset = static_cast<uint32_t>(file.size());
  file.bytes(toc);
  // 8 magic bytes, four u16 fields and two u32 fields make the 24 bytes of kLabelSize. Offset and
  // length must stay last, because ReadLabel() and WithLabel() address them from the end.
  file.bytes(kLabelMagic).u16(0x0101).u16(1).u16(2).u16(kTocBlockSize);
  file.u32(tocOffset).u32(static_cast<uint32_t>(toc.size()));
  return file.take();
}

ContainerLabel ReadLabel(const Bytes& file) {
  if (file.size() < kLabelSize) throw std::invalid_argument("no container label");
  auto u32At = [&](size_t at) {
    return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
           uint32_t(file[at + 3]) << 24;
  };
  return ContainerLabel{u32At(file.size() - 8), u32At(file.size() - 4)};
}

// Overwrites the last eight bytes of its own copy; the magic and the u16 fields before them stay
// as they were.
Bytes WithLabel(Bytes file, ContainerLabel label) {
  if (file.size() < 8) throw std::invalid_argument("no container label");
  ByteWriter tail;
  tail.u32(label.tocOffset).u32(label.tocLength);
  std::copy(tail.data().begin(), tail.data().end(), file.end() - 8);
  return file;
}

// A length past the end gives the whole file.
Bytes CutAt(const Bytes& file, size_t length) {
  return Bytes(file.begin(), file.begin() + std::min(length, file.size()));
}

// --- Values and their layout -----------------------------------------------------------------

BentoBuilder& BentoBuilder::worksheet(Worksheet kind, const Bytes& stream,
                                      std::vector<size_t> splits) {
  bool wk3 = kind == Worksheet::kWk3;
  return value(wk3 ? "WK3" : "123", wk3 ? "WK3 Property" : "123 Property", stream,
               std::move(splits));
}

BentoBuilder& BentoBuilder::formatStream(const Bytes& stream) {
  return value("FM3", "FM3 Property", stream);
}

BentoBuilder& BentoBuilder::docInfo(const std::string& label, const Bytes& payload) {
  ByteWriter data;
  data.zeros(4).bytes(payload);
  return value("Doc Info Object", "Doc Info " + label, data.data());
}

BentoBuilder& BentoBuilder::docInfoText(const std::string& label, const std::string& text) {
  return docInfo(label, AsBytes(text));
}

// The splits are sorted because build() cuts the data in one forward pass, each piece starting
// where the last one ended.
BentoBuilder& BentoBuilder::value(const std::string& type, const std::string& property,
                                  const Bytes& data, std::vector<size_t> splits) {
  std::sort(splits.begin(), splits.end());
  values_.push_back(Value{type, property, data, std::move(splits)});
  return *this;
}

// Replaces the bounds build() would otherwise work out, kFirstObjectId and the first id not handed
// out.
BentoBuilder& BentoBuilder::idBounds(uint32_t minimum, uint32_t upper) {
  hasBounds_ = true;
  minimumId_ = minimum;
  upperId_ = upper;
  return *this;
}

BentoBuilder& BentoBuilder::wideSegments(bool wide) {
  wide_ = wide;
  return *this;
}

BentoBuilder& BentoBuilder::narrowImmediates(bool narrow) {
  narrow_ = narrow;
  return *this;
}

namespace {

struct Segment {
  uint32_t offset, length;
};

// Ids of objects: one per distinct name, one per value object.
class IdAllocator {
 public:
  // The key holds the name property as well as the text, so the same text used as a type and as a
  // property gets two ids. A repeated key returns its first id and is not listed again in order_.
  uint32_t nameId(const std::string& name, uint32_t nameProperty) {
    auto key = std::make_pair(nameProperty, name);
    auto found = names_.find(key);
    if (found != names_.end()) return found->second;
    uint32_t id = next_++;
    names_.emplace(key, id);
    order_.push_back(key);
    return id;
  }
  uint32_t fresh() { return next_++; }
  uint32_t next() const { return next_; }
  const std::vector<std::pair<uint32_t, std::string>>& names() const { return order_; }
  uint32_t idOf(const std::pair<uint32_t, std::string>& key) const { return names_.at(key); }

 private:
  uint32_t next_ = kFirstObjectId;
  std::map<std::pair<uint32_t, std::string>, uint32_t> names_;
  std::vector<std::pair<uint32_t, std::string>> order_;
};

// The type ids 1-2-3 gives object 1's properties and the global names.
constexpr uint32_t kTocTypeIdOfObjectOne = 19;
constexpr uint32_t kTocTypeIdOfName = 21;

int ImmediateWidth(uint32_t value) {
  if (value <= 0xFF) return 1;
  if (value <= 0xFFFF) return 2;
  if (value <= 0xFFFFFF) return 3;
  return 4;
}

}  // namespace

// Works in passes that depend on each other: the body must be complete before the table can state
// offsets, and all ids must be handed out before the upper bound is read.
Bytes BentoBuilder::build() const {
  IdAllocator ids;
  ByteWriter body;
  // The first segment of every value lies in the order given (so the worksheet, added first,
  // starts the file as 1-2-3 writes it); the segments after a split follow all first segments.
  std::vector<std::vector<Segment>> segments(values_.size());
  std::vector<std::vector<Bytes>> pieces(values_.size());
  for (size_t v = 0; v < values_.size(); ++v) {
    const Value& value = values_[v];
    size_t start = 0;
    for (size_t split : value.splits) {
      // A split past the end is clamped, so 10 bytes split at 4 and 20 give pieces of 4, 6 and 0
      // bytes. Every value has at least one piece, even when its data is empty.
      split = std::min(split, value.data.size());
      pieces[v].emplace_back(value.data.begin() + start, value.data.begin() + split);
      start = split;
    }
    pieces[v].emplace_back(value.data.begin() + start, value.data.end());
  }
  auto place = [&](size_t v, size_t piece) {
    // The segment must be noted before the bytes are appended, while the body's size is still the
    // piece's offset.
    segments[v].push_back(
        {static_cast<uint32_t>(body.size()), static_cast<uint32_t>(pieces[v][piece].size())});
    body.bytes(pieces[v][piece]);
  };
  for (size_t v = 0; v < values_.size(); ++v)
    place(v, 0);

  // Global names: each name once, its text as a value; the segments after a split follow.
  std::vector<std::pair<uint32_t, uint32_t>> valueIds;  // type id, property id per value
  for (const Value& value : values_) {
    valueIds.emplace_back(ids.nameId(value.type, kTypeNameProperty),
                          ids.nameId(value.property, kPropertyNameProperty));
  }
  std::map<uint32_t, Segment> nameSegments;
  for (const auto& key : ids.names()) {
    // The extra 1 is the zero byte textz() writes after the name.
    nameSegments[ids.idOf(key)] =
        Segment{static_cast<uint32_t>(body.size()), static_cast<uint32_t>(key.second.size() + 1)};
    body.textz(key.second);
  }
  for (size_t v = 0; v < values_.size(); ++v) {
    for (size_t piece = 1; piece < pieces[v].size(); ++piece)
      place(v, piece);
  }
  // Value objects take their ids after all names have theirs, so their ids lie above every name
  // id.
  std::vector<uint32_t> valueObjects;
  for (size_t v = 0; v < values_.size(); ++v)
    valueObjects.push_back(ids.fresh());

  // The TOC as 1-2-3 writes it: object 1 with a generation and the id bounds, then every value
  // as an object of its own, preceded by the name objects of its property and type the first
  // time they are needed.
  TocWriter toc;
  uint32_t minimum = hasBounds_ ? minimumId_ : kFirstObjectId;
  uint32_t upper = hasBounds_ ? upperId_ : ids.next();
  auto immediate = [&](uint32_t value) {
    toc.immediate(value, narrow_ ? ImmediateWidth(value) : 4);
  };
  toc.object(1, 2, kTocTypeIdOfObjectOne).rawEntry(4, ByteWriter().u32(1).data());
  immediate(upper);
  toc.property(3, kTocTypeIdOfObjectOne);
  immediate(minimum);
  std::map<uint32_t, bool> nameWritten;
  auto writeName = [&](uint32_t id, uint32_t nameProperty) {
    // Values may share a type or property name; its object is written for the first of them only.
    if (nameWritten[id]) return;
    nameWritten[id] = true;
    // An object entry takes 13 bytes and a wide segment entry 13; a narrow one takes 9, so this
    // reserves enough for either.
    toc.keepTogether(13 + 13).object(id, nameProperty, kTocTypeIdOfName);
    toc.segment(nameSegments[id].offset, nameSegments[id].length, wide_);
  };
  size_t segmentEntrySize = wide_ ? 13 : 9;
  for (size_t v = 0; v < values_.size(); ++v) {
    auto [type, property] = valueIds[v];
    writeName(property, kPropertyNameProperty);
    writeName(type, kTypeNameProperty);
    // Keeps an object and its segments in one block where they fit: three narrow segments ask for
    // 13 + 3 * 9 = 40 bytes.
    toc.keepTogether(13 + segmentEntrySize * segments[v].size());
    toc.object(valueObjects[v], property, type);
    for (const Segment& segment : segments[v])
      toc.segment(segment.offset, segment.length, wide_);
  }
  return AssembleContainer(body.take(), toc.bytes());
}

Bytes Wk4File(const Bytes& stream) {
  return BentoBuilder().worksheet(BentoBuilder::Worksheet::kWk3, stream).build();
}

Bytes Lotus123File(const Bytes& stream) {
  return BentoBuilder().worksheet(BentoBuilder::Worksheet::kLotus123, stream).build();
}

}  // namespace fixtures
