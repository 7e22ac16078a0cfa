// The walk over the table of contents (TOC) of the Bento container in which 1-2-3 stores WK4
// and ".123" worksheets. The last 8 bytes of the file give the TOC's offset and length; the TOC
// is read in 1024-byte blocks and consists of entries, each a code byte and its data:
//
//   1        object, property, type ids        (a specification)
//   2        property, type ids                (a specification)
//   3        type id                           (a specification)
//   4, 15    4 bytes, skipped (1-2-3 writes a generation number here)
//   5, 6     u32 offset, u32 length            (a value segment)
//   7, 8     u64 offset (low half used), u32 length
//   9, 255   nothing
//   10..13   u32 holding an immediate value of 1..4 bytes
//   24       the rest of the block is unused; the next block follows
//   others   the rest of the block is skipped
//
// Object 1 describes the TOC: immediates after its property 2 and 3 give the upper (exclusive)
// and lower bounds of the object ids whose values count. Values of property 23 name types,
// values of property 24 name properties. The walk hands both to a visitor, together with every
// other value segment that counts, and leaves the reading of the values to the format.
#pragma once

#include <cstdint>
#include <string_view>

#include "lotus_common/call_log.h"
#include "lotus_common/loop_guard.h"
#include "sheetmill/commbase.h"

namespace lotus {

inline constexpr uint32_t kTocBlockSize = 1024;
inline constexpr uint32_t kTypeNameProperty = 23;
inline constexpr uint32_t kPropertyNameProperty = 24;

struct ValueSegment {
  uint32_t object, property, type;
  uint32_t offset, length;
  // The segment follows a specification (code 1, 2, 3) or a block change directly: the first
  // segment of a value, rather than a continuation of the value before it.
  bool startsValue;
};

class TocVisitor {
 public:
  virtual ~TocVisitor() = default;
  // A global name (property 23 or 24) of the object; the name is at most 63 bytes.
  // A non-zero status ends the walk with that status.
  virtual int onName(uint32_t nameProperty, uint32_t object, std::string_view name) = 0;
  // Any other value segment whose object id lies within the bounds. The visitor may read the
  // file; the walk restores its position afterwards.
  virtual int onValue(CbFile* file, const ValueSegment& segment) = 0;
};

// How strict the walk is about the TOC's first entry.
enum class TocStart {
  kObjectRequired,  // anything but a whole code 1 entry first is a damaged container (3002)
  kObjectOrStop,    // until the first code 1 entry, any other code but 24 ends the walk quietly
};

struct TocWalkSettings {
  TocStart start = TocStart::kObjectRequired;
  LoopGuard* loopGuard = nullptr;  // the call's guard: the walk gives up when it fires
  int* loopCounter = nullptr;      // the caller's loop counter, reset by the walk (may be null)
  // Debug log of the call: when a label is given, the walk's allocations and releases are
  // logged under it ("<label> ALLOCATED memory:", "%i Bytes", "<label> FREE memory").
  CallLog log;
  const char* allocationLabel = nullptr;
};

// Walks the TOC of the open file. Returns 0, 3002 for a damaged container (label, bounds,
// seeks, short reads), 12 when memory runs out, 3006 when the loop guard fires, or the first
// non-zero status of the visitor. Leaves the file positioned at offset 0.
int WalkToc(CbFile* file, const TocWalkSettings& settings, TocVisitor& visitor);

}  // namespace lotus
