/*
 * Reads records in two ways. next() streams them through a window in which begin_ and end_ bound
 * the unread bytes and windowOffset_ ties them to file offsets; take and skip consume those bytes
 * and call fill when they run out. readAt() seeks and reads directly, bypassing the window. Call
 * allocate and start before next(), and start again after readAt(), because both ways share the
 * file's position.
 */
#include "record_reader.h"

#include <algorithm>
#include <cstring>

#include "lotus_common/byte_reader.h"
#include "lotus_common/record_types.h"
#include "sheetmill/status.h"

namespace tallyleaf {

using sheetmill::kStatusCantRead;
using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusOk;

bool RecordReader::allocate() {
  // A window already held is kept, so repeated calls take no further memory.
  if (!window_) window_ = static_cast<uint8_t*>(MemAlloc(kWindowSize));
  return window_ != nullptr;
}

void RecordReader::release() {
  MemFree(window_);
  // Cleared so that a later allocate takes a new window.
  window_ = nullptr;
}

void RecordReader::start(CbFile* file, int64_t offset) {
  file_ = file;
  begin_ = end_ = 0;
  windowOffset_ = offset;
  readFailed_ = FileSeek(file, offset, 0) != 0;
}

// Moves the unread bytes to the front and reads until `wanted` are there or the file ends.
bool RecordReader::fill(size_t wanted) {
  size_t unread = end_ - begin_;
  if (unread >= wanted) return true;
  if (readFailed_) return false;
  std::memmove(window_, window_ + begin_, unread);
  // The consumed bytes leave the window, so its file offset moves on by as many: after a full
  // window read from offset 0 it becomes 65536.
  windowOffset_ += int64_t(begin_);
  begin_ = 0;
  end_ = unread;
  while (end_ < wanted) {
    // Asks for all the free room, not just `wanted`, so that many small records share one read. A
    // short read is not the end; the loop goes on until a read gives nothing.
    size_t got = FileRead(window_ + end_, 1, kWindowSize - end_, file_);
    if (got == 0) return false;
    end_ += got;
  }
  return true;
}

bool RecordReader::take(uint8_t* out, size_t count) {
  while (count > 0) {
    if (!fill(1)) return false;
    // A body may straddle two windows: with 1000 bytes left, a request for 2080 copies 1000,
    // refills and copies the other 1080.
    size_t chunk = std::min(count, end_ - begin_);
    std::memcpy(out, window_ + begin_, chunk);
    begin_ += chunk, out += chunk, count -= chunk;
  }
  return true;
}

bool RecordReader::skip(size_t count) {
  while (count > 0) {
    // Skipped bytes still pass through the window, so windowOffset_ and the offsets of later
    // records stay right.
    if (!fill(1)) return false;
    size_t chunk = std::min(count, end_ - begin_);
    begin_ += chunk, count -= chunk;
  }
  return true;
}

int RecordReader::next(Record& record, size_t most) {
  record.offset = windowOffset_ + int64_t(begin_);
  uint8_t header[kRecordHeaderSize];
  if (!take(header, kRecordHeaderSize)) return kStatusInvalidLotusFile;
  record.type = lotus::U16At(header);
  record.length = lotus::U16At(header + 2);
  // The smallest of the stored length, the caller's limit and the buffer. A record of 5000 bytes
  // read with the full limit keeps 2080 and skips 2920.
  record.kept = std::min<size_t>(record.length, std::min(most, kMaxRecordData));
  bool whole = take(record.data, record.kept) && skip(record.length - record.kept);
  // The array is 16 bytes longer than the most that is kept, so the zeros always fit. Beyond them,
  // bytes of an earlier record may remain.
  std::memset(record.data + record.kept, 0, 16);
  if (whole) return kStatusOk;
  return readFailed_ ? kStatusCantRead : kStatusInvalidLotusFile;
}

int RecordReader::readAt(int64_t offset, Record& record) {
  uint8_t header[kRecordHeaderSize];
  if (FileSeek(file_, offset, 0) != 0 || FileRead(header, 1, kRecordHeaderSize, file_) != 4) {
    return kStatusInvalidLotusFile;
  }
  record.offset = offset;
  record.type = lotus::U16At(header);
  record.length = lotus::U16At(header + 2);
  // Bytes beyond the limit need no skipping here, since each call seeks to its own offset.
  record.kept = std::min<size_t>(record.length, kMaxRecordData);
  if (FileRead(record.data, 1, record.kept, file_) != record.kept) return kStatusInvalidLotusFile;
  std::memset(record.data + record.kept, 0, 16);
  return kStatusOk;
}

bool IsCellRecord(uint16_t type) {
  using namespace lotus::wk1;
  switch (type) {
    case kInteger:
    case kNumber:
    case kLabel:
    case kFormula:
    case kString:
      return true;
    default:
      return false;
  }
}

bool IsWorksheetRecord(uint16_t type) {
  struct TypeRange {
    uint16_t first;
    uint16_t last;
  };
  // Settings, ranges, windows, names and cells; print, graph and range settings; passwords,
  // queries, Symphony's rulers and macros; hidden vectors and parse ranges; code-page records.
  // 0x11 to 0x17 hold no record of these formats, but the cells of later releases.
  static constexpr TypeRange kRanges[] = {
      {0x02, 0x10}, {0x18, 0x33}, {0x37, 0x4A}, {0x64, 0x69}, {0x96, 0x9B}};
  // Both ends of a range belong to it: 0x33 is accepted, 0x34 is not.
  for (const TypeRange& range : kRanges) {
    if (type >= range.first && type <= range.last) return true;
  }
  return false;
}

CellKey KeyOf(const Record& record) {
  // The row comes first in CellKey but second in the body, hence offset 3 before offset 1.
  return CellKey{lotus::U16At(record.data + 3), lotus::U16At(record.data + 1)};
}

}  // namespace tallyleaf
