// The worksheet stream read through a fixed 4096-byte window, so that memory does not grow with
// the document. A record cut by the end of the window is carried over to the start of the next
// fill, whichever segment its rest lies in.
#pragma once

#include <cstdint>

#include "lotus_common/call_log.h"
#include "segment_list.h"
#include "sheetmill/commbase.h"

namespace ledgerline {

inline constexpr uint16_t kWindowSize = 4096;
inline constexpr uint16_t kRecordHeaderSize = 4;

struct RecordHeader {
  uint16_t type;
  uint16_t length;
};

class RecordWindow {
 public:
  RecordWindow() = default;
  RecordWindow(const RecordWindow&) = delete;
  RecordWindow& operator=(const RecordWindow&) = delete;
  ~RecordWindow() { release(lotus::CallLog{}); }

  // Takes the buffer and positions the file at the first segment; 12 or 3002 on failure.
  int open(CbFile* file, const SegmentList& segments, const lotus::CallLog& log);
  void release(const lotus::CallLog& log);

  // Moves the unread bytes to the start and reads what follows them. `added` is the count of
  // new bytes: 0 means the stream is exhausted. 3002 when a segment cannot be reached.
  int fill(CbFile* file, uint16_t& added, const lotus::CallLog& log);

  // The header of the record at the read position, when the window holds all four bytes.
  bool peekHeader(RecordHeader& header) const;
  // True when the record at the read position lies wholly in the window; then copies its data
  // and moves past it.
  bool take(const RecordHeader& header, uint8_t* data);
  uint16_t unread() const { return count_ - position_; }

 private:
  uint8_t* buffer_ = nullptr;
  uint16_t count_ = 0;     // valid bytes in the buffer
  uint16_t position_ = 0;  // next unread byte
  const Segment* segment_ = nullptr;
  uint32_t segmentRemaining_ = 0;
};

}  // namespace ledgerline
