#include "record_reader.h"

#include <algorithm>
#include <cstring>

#include "sheetmill/status.h"

namespace gridquill {
namespace {

using namespace sheetmill;

constexpr size_t kBodyPadding = 16;  // zeros behind every body, for fields of short records

uint64_t SegmentEnd(const BentoSegment& segment) {
  return uint64_t(segment.offset) + segment.length;
}

// Moves the cursor to the next segment; false when the stream is used up.
bool NextSegment(FilterContext& context, StreamEntry& entry) {
  entry.cursor = entry.cursor->next;
  if (!entry.cursor) return false;
  context.readPosition = entry.cursor->offset;
  return true;
}

bool WindowHolds(const FilterContext& context) {
  return context.readPosition >= context.windowStart &&
         uint64_t(context.readPosition) < uint64_t(context.windowStart) + context.windowLength;
}

// Reads the window at the read position, never past the end of the current segment.
bool FillWindow(FilterContext& context, uint64_t segmentLeft) {
  context.windowStart = context.readPosition;
  context.windowLength = 0;
  size_t wanted = size_t(std::min<uint64_t>(segmentLeft, kStreamWindowSize));
  CbFile* source = context.call.source();
  if (FileSeek(source, context.readPosition, 0) != 0) return false;
  context.windowLength = uint32_t(FileRead(context.window, 1, wanted, source));
  return context.windowLength > 0;
}

// Most reads lie wholly inside the window and the current segment: one copy, no walk.
bool ReadFromWindow(FilterContext& context, uint8_t* bytes, size_t wanted) {
  const StreamEntry& entry = context.entries[0];
  if (!entry.cursor || !WindowHolds(context)) return false;
  uint64_t end = std::min<uint64_t>(SegmentEnd(*entry.cursor),
                                    uint64_t(context.windowStart) + context.windowLength);
  if (context.readPosition + uint64_t(wanted) > end) return false;
  std::memcpy(bytes, context.window + (context.readPosition - context.windowStart), wanted);
  context.readPosition += uint32_t(wanted);
  return true;
}

// A read that crosses the window's or a segment's end: window by window, segment by segment.
size_t ReadAcrossSegments(FilterContext& context, uint8_t* bytes, size_t wanted) {
  StreamEntry& entry = context.entries[0];
  size_t delivered = 0;
  ResetLoopGuard(context);
  while (delivered < wanted) {
    if (LoopGuardTrips(context)) return 0;
    if (!entry.cursor) return delivered;
    uint64_t end = SegmentEnd(*entry.cursor);
    if (context.readPosition >= end) {
      if (!NextSegment(context, entry)) return delivered;
      continue;
    }
    if (!WindowHolds(context) && !FillWindow(context, end - context.readPosition)) return 0;
    uint64_t windowEnd = uint64_t(context.windowStart) + context.windowLength;
    size_t chunk = size_t(std::min<uint64_t>(
        std::min<uint64_t>(end, windowEnd) - context.readPosition, wanted - delivered));
    std::memcpy(bytes + delivered, context.window + (context.readPosition - context.windowStart),
                chunk);
    context.readPosition += uint32_t(chunk);
    delivered += chunk;
  }
  return delivered;
}

}  // namespace

void RewindStream(FilterContext& context) {
  StreamEntry& entry = context.entries[0];
  entry.cursor = entry.first;
  context.readPosition = entry.first->offset;
  context.windowLength = 0;
  context.depth = 0;
  context.eofRead = false;
}

// The stream is read through a fixed window: memory stays the same whatever the file's size.
size_t ReadStreamBytes(FilterContext& context, void* buffer, size_t size, size_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t wanted = size * count;
  if (ReadFromWindow(context, bytes, wanted)) return wanted;
  return ReadAcrossSegments(context, bytes, wanted);
}

// Records that are never written with a body: one that has a body is a misread stream.
bool HasNoBody(uint16_t type) {
  return type == kEof || type == kNestIn || type == kNestOut;
}

// A stream may end only between records and after its EOF record: anything else is a file
// cut short or a length field that sent the reading astray.
int ShortReadStatus(const FilterContext& context, size_t got) {
  if (context.loopGuard.fired) return kEndOfStream;
  return got == 0 && context.eofRead ? kEndOfStream : kStatusInvalidLotusFile;
}

int ReadRecord(FilterContext& context) {
  uint8_t header[4];
  size_t got = ReadFromWindow(context, header, 4) ? 4 : ReadStreamBytes(context, header, 1, 4);
  if (got != 4) return ShortReadStatus(context, got);
  context.recordType = lotus::U16At(header);
  uint16_t length = lotus::U16At(header + 2);
  if (length > kMaxRecordBody) return kStatusInvalidLotusFile;
  context.recordLength = length;
  if (ReadStreamBytes(context, context.body, 1, length) != length)
    return context.loopGuard.fired ? kEndOfStream : kStatusInvalidLotusFile;
  std::memset(context.body + length, 0, kBodyPadding);
  if (HasNoBody(context.recordType)) {
    if (length != 0) return kStatusInvalidLotusFile;  // the reading went astray before it
    if (context.recordType == kEof) context.eofRead = true;
  }
  return kStatusOk;
}

int NextRecord(FilterContext& context) {
  for (;;) {
    int status = ReadRecord(context);
    if (status != kStatusOk) return status;
    if (context.recordType == kNestIn) {
      ++context.depth;
    } else if (context.recordType == kNestOut) {
      --context.depth;
    } else {
      return kStatusOk;
    }
  }
}

int CollectSheetName(FilterContext& context) {
  if (context.sheetNameCount >= int(kSheetNameSlots)) return kStatusOk;  // no room: ignored
  uint16_t stored = BodyU16(context, 8);
  size_t length = stored ? stored - 1u : 0;
  length = std::min(length, kLongestSheetName);
  length = std::min<size_t>(length, context.recordLength > 10 ? context.recordLength - 10 : 0);
  char* slot = context.sheetNames[context.sheetNameCount++];
  std::memcpy(slot, context.body + 10, length);
  slot[length] = '\0';
  return kStatusOk;
}

}  // namespace gridquill
