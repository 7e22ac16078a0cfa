/*
 * Finds the worksheet stream and the document information in a Bento container. LoadBentoDirectory
 * hands a DirectoryVisitor to lotus::WalkToc, which reports names and value segments back to it.
 * The visitor keeps the names in two tables and uses them to decide what a segment is, so a name
 * has to arrive before the values that refer to it. Worksheet segments end up as linked lists in
 * the context's entries, which FreeStreamEntries later releases.
 */
#include "container.h"

#include <cstring>
#include <string_view>

#include "lotus_common/bento_toc.h"
#include "lotus_common/name_table.h"
#include "properties.h"
#include "sheetmill/status.h"

namespace gridquill {
namespace {

using namespace sheetmill;

constexpr uint16_t kTypeNamesCapacity = 8;
constexpr uint16_t kPropertyNamesCapacity = 32;
constexpr std::string_view kStreamType = "123";
constexpr std::string_view kStreamProperty = "123 Property";
constexpr std::string_view kDocInfoType = "Doc Info Object";
constexpr std::string_view kDocInfoPrefix = "Doc Info ";

// Makes room for one more entry. The capacity runs 1, 2, 3, 5, 8 as entries are added one by one,
// and stays within 0xFFFF because entryCapacity is a uint16_t. On failure the old array and its
// capacity remain in the context.
bool GrowEntries(FilterContext& context) {
  if (context.entryCount < context.entryCapacity) return true;
  uint32_t wanted = context.entryCapacity == 0 ? 1 : (3u * context.entryCount + 1) / 2;
  wanted = std::max<uint32_t>(wanted, context.entryCount + 1u);
  if (wanted > 0xFFFF) return false;
  auto* grown =
      static_cast<StreamEntry*>(MemRealloc(context.entries, wanted * sizeof(StreamEntry)));
  if (!grown) return false;
  context.entries = grown;
  context.entryCapacity = uint16_t(wanted);
  return true;
}

// A segment of the worksheet value: the first one after an object, property or type entry (or
// a block change) starts a new value, the others continue the last one.
int AddStreamSegment(FilterContext& context, const lotus::ValueSegment& value) {
  bool startsEntry = value.startsValue || context.entryCount == 0;
  if (startsEntry && !GrowEntries(context)) return kStatusNoMemory;
  // Room for the entry is made before the segment is taken, so neither failure leaves a segment
  // that no list owns.
  auto* segment = static_cast<BentoSegment*>(MemAlloc(sizeof(BentoSegment)));
  if (!segment) return kStatusNoMemory;
  *segment = BentoSegment{value.offset, value.length, nullptr};
  if (startsEntry) {
    // The count goes up only here, with the segment already in hand, so a counted entry always has
    // a first and a last segment.
    StreamEntry& entry = context.entries[context.entryCount++];
    std::memcpy(entry.typeName, "123", 4);
    entry.first = entry.last = entry.cursor = segment;
  } else {
    StreamEntry& entry = context.entries[context.entryCount - 1];
    entry.last->next = segment;
    entry.last = segment;
  }
  return kStatusOk;
}

class DirectoryVisitor : public lotus::TocVisitor {
 public:
  DirectoryVisitor(FilterContext& context, DocProperties* properties, bool propertyMode)
      : context_(context), properties_(properties), propertyMode_(propertyMode) {}

  int onName(uint32_t nameProperty, uint32_t object, std::string_view name) override {
    auto& table = nameProperty == lotus::kTypeNameProperty ? types_ : propertyNames_;
    return table.add(object, name) ? kStatusOk : kStatusNoMemory;
  }

  int onValue(CbFile* file, const lotus::ValueSegment& segment) override {
    const char* type = types_.find(segment.type);
    const char* property = propertyNames_.find(segment.property);
    // A value whose type or property name is not known is skipped and does not stop the walk.
    if (!type || !property) return kStatusOk;
    std::string_view typeName(type), propertyName(property);
    if (propertyMode_ && typeName == kDocInfoType && propertyName.starts_with(kDocInfoPrefix)) {
      return StoreDocInfoValue(context_, properties_, file, segment,
                               propertyName.substr(kDocInfoPrefix.size()));
    }
    if (typeName == kStreamType && propertyName == kStreamProperty) {
      return AddStreamSegment(context_, segment);
    }
    return kStatusOk;
  }

 private:
  FilterContext& context_;
  DocProperties* properties_;
  bool propertyMode_;
  lotus::NameTable types_{kTypeNamesCapacity};
  lotus::NameTable propertyNames_{kPropertyNamesCapacity};
};

}  // namespace

// The entry array is allocated even when the walk then finds no worksheet value, so entryCount,
// not the pointer, tells whether there is one.
int LoadBentoDirectory(FilterContext& context, DocProperties* properties, bool propertyMode) {
  Log(context, "Get Bento Data\n");
  if (!context.entries && !GrowEntries(context)) return kStatusNoMemory;
  DirectoryVisitor visitor(context, properties, propertyMode);
  lotus::TocWalkSettings settings{.start = lotus::TocStart::kObjectOrStop,
                                  .loopGuard = &context.loopGuard,
                                  .loopCounter = &context.loopCounter,
                                  .log = context.call.log()};
  return lotus::WalkToc(context.call.source(), settings, visitor);
}

}  // namespace gridquill
