/*
 * Locates the worksheet stream in the input file, or hands its document information to a sink. A
 * bare worksheet becomes one segment spanning the file. A container's table of contents is walked
 * twice: the first walk gathers the names of types and properties by object number, and the second
 * uses them to recognise the values it meets. The second walk depends on the first having
 * finished, because values refer to their type and property by number only. Whether a sink is
 * passed decides which kind of value is kept.
 */
#include "container.h"

#include <cstring>

#include "lotus_common/byte_reader.h"
#include "lotus_common/name_table.h"
#include "sheetmill/status.h"

namespace ledgerline {

using sheetmill::kStatusNoMemory;
using sheetmill::kStatusOk;

namespace {

constexpr uint8_t kBentoMagic[8] = {0xA4, 0x43, 0x4D, 0xA5, 0x48, 0x64, 0x72, 0xD7};
constexpr int64_t kBentoLabelSize = 24;
constexpr std::string_view kDocInfoType = "Doc Info Object";
constexpr std::string_view kDocInfoPrefix = "Doc Info ";

// A null name, as for an object without a recorded name, matches nothing.
bool IsOneOf(const char* name, std::string_view a, std::string_view b) {
  return name && (a == name || b == name);
}

// The names of types and properties, collected by the first walk.
class NameCollector : public lotus::TocVisitor {
 public:
  NameCollector(lotus::NameTable& types, lotus::NameTable& properties, const lotus::CallLog& log)
      : types_(types), properties_(properties), log_(log) {}
  int onName(uint32_t nameProperty, uint32_t object, std::string_view name) override {
    // Any name that is not a type name is filed as a property name.
    lotus::NameTable& table = nameProperty == lotus::kTypeNameProperty ? types_ : properties_;
    if (!table.add(object, name)) return kStatusNoMemory;
    log_.allocated("\nAddNameNode", name.size() + 1);
    return kStatusOk;
  }
  int onValue(CbFile*, const lotus::ValueSegment&) override { return kStatusOk; }

 private:
  lotus::NameTable& types_;
  lotus::NameTable& properties_;
  const lotus::CallLog& log_;
};

// The values of the second walk: stream segments, or document information.
class ValueCollector : public lotus::TocVisitor {
 public:
  ValueCollector(FilterContext& context, const lotus::NameTable& types,
                 const lotus::NameTable& properties, DocInfoSink* sink)
      : context_(context), types_(types), properties_(properties), sink_(sink) {}
  int onName(uint32_t, uint32_t, std::string_view) override { return kStatusOk; }
  int onValue(CbFile* file, const lotus::ValueSegment& segment) override {
    const char* property = properties_.find(segment.property);
    const char* type = types_.find(segment.type);
    // A value whose type or property has no name cannot be recognised and is skipped without an
    // error.
    if (!property || !type) return kStatusOk;
    if (sink_) {
      std::string_view name(property);
      // Compares contents, not pointers, because kDocInfoType is a string_view.
      if (type != kDocInfoType || !name.starts_with(kDocInfoPrefix)) return kStatusOk;
      // The sink gets the name without its prefix, so "Doc Info Title" arrives as "Title".
      return sink_->onDocInfo(file, name.substr(kDocInfoPrefix.size()), segment);
    }
    // Type and property are tested separately, so a "WK3" type with an "FM3 Property" is accepted
    // too.
    if (!IsOneOf(type, "WK3", "FM3") || !IsOneOf(property, "WK3 Property", "FM3 Property")) {
      return kStatusOk;
    }
    return addSegment(type, segment);
  }

 private:
  int addSegment(const char* type, const lotus::ValueSegment& segment) {
    SegmentList& stream = context_.segments;
    if (!stream.exists()) {
      // The stream can only begin with a segment that starts a value; continuation segments before
      // it are dropped. Once the stream exists, each matching segment is appended in the order of
      // the walk.
      if (!segment.startsValue) return kStatusOk;
      stream.create(type);
      context_.call.log().allocated("\nAddObjNode", sizeof(SegmentList));
    }
    return stream.append(segment.offset, segment.length, context_.call.log()) ? kStatusOk
                                                                              : kStatusNoMemory;
  }

  FilterContext& context_;
  const lotus::NameTable& types_;
  const lotus::NameTable& properties_;
  DocInfoSink* sink_;
};

// Both walks use these settings and so share the context's loop guard and counter, which are
// passed by pointer.
lotus::TocWalkSettings WalkSettings(FilterContext& context) {
  return {.start = lotus::TocStart::kObjectRequired,
          .loopGuard = &context.loopGuard,
          .loopCounter = &context.loopCounter,
          .log = context.call.log(),
          .allocationLabel = "\ngetBentoData"};
}

// A file that carries no container label but starts with a WK3 or WK4 BOF record.
bool IsPlainWorksheet(CbFile* file, int64_t& length) {
  // Seeking to the end gives the length, which the caller receives even when the answer is false.
  if (FileSeek(file, 0, 2) != 0) return false;
  length = FileTell(file);
  uint8_t head[6] = {}, label[8] = {};
  bool plain = false;
  if (length >= 6 && FileSeek(file, 0, 0) == 0 && FileRead(head, 1, 6, file) == 6) {
    uint16_t type = lotus::U16At(head);
    uint16_t version = lotus::U16At(head + 4);
    // Type 0 at byte 0 and a version from 0x1000 to 0x1002 at byte 4 mark the worksheet's opening
    // record.
    plain = type == 0 && version >= 0x1000 && version <= 0x1002;
  }
  // A container may also begin with such a record, so the label in the last 24 bytes decides. A
  // file shorter than that has no room for a label and stays plain.
  if (plain && length >= kBentoLabelSize && FileSeek(file, length - kBentoLabelSize, 0) == 0 &&
      FileRead(label, 1, 8, file) == 8) {
    plain = std::memcmp(label, kBentoMagic, sizeof kBentoMagic) != 0;
  }
  // Rewinds the file for whoever reads it next, whether or not it is plain.
  FileSeek(file, 0, 0);
  return plain;
}

int WalkTwice(FilterContext& context, DocInfoSink* properties) {
  // The tables live only for this call, and both collectors hold references to them.
  lotus::NameTable types(8), names(32);
  context.call.log().allocated("\nInitNameArray", 0);
  lotus::TocWalkSettings settings = WalkSettings(context);
  context.call.log().line("\nFirst do getBentoData!");
  NameCollector first(types, names, context.call.log());
  int status = lotus::WalkToc(context.call.source(), settings, first);
  // A failed first walk ends here, since incomplete names would make the second one miss values.
  if (status != kStatusOk) return status;
  context.call.log().line("\nSecond do getBentoData!");
  ValueCollector second(context, types, names, properties);
  status = lotus::WalkToc(context.call.source(), settings, second);
  context.call.log().released("\nFreeNameArray");
  return status;
}

}  // namespace

int ReadContainer(FilterContext& context, DocInfoSink* properties) {
  int64_t length = 0;
  if (IsPlainWorksheet(context.call.source(), length)) {
    // Set before the early return, so IsWholeFileStream() also holds when only document
    // information was asked for.
    context.wholeFileStream = true;
    if (properties) return kStatusOk;  // no document information without a container
    context.segments.create("WK3");
    // The length is capped at what 32 bits hold: a file of 5 GiB gives a segment of 4294967295
    // bytes.
    uint32_t streamLength = length > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(length);
    return context.segments.append(0, streamLength, context.call.log()) ? kStatusOk
                                                                        : kStatusNoMemory;
  }
  return WalkTwice(context, properties);
}

// Meaningful only after ReadContainer() has run on this context.
bool IsWholeFileStream(const FilterContext& context) {
  return context.wholeFileStream;
}

}  // namespace ledgerline
