/*
 * Feeds records out of a stream scattered over the file. After open, fill loads bytes, and
 * peekHeader and take consume them until a record is cut by the end of the window and another fill
 * is needed. count_ and position_ bound the unread bytes, while segment_ and segmentRemaining_
 * remember where the next read goes on.
 */
#include "record_window.h"

#include <cstring>

#include "lotus_common/byte_reader.h"
#include "sheetmill/status.h"

namespace ledgerline {

using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusNoMemory;
using sheetmill::kStatusOk;

namespace {
constexpr size_t kWindowAllocation = kWindowSize + 4;

using lotus::U16At;
}  // namespace

int RecordWindow::open(CbFile* file, const SegmentList& segments, const lotus::CallLog& log) {
  // The window keeps pointing into the list, so the list must not be cleared while the stream is
  // being read.
  segment_ = segments.first();
  if (!segment_) return kStatusInvalidLotusFile;
  segmentRemaining_ = segment_->length;
  if (FileSeek(file, segment_->offset, 0) != 0) return kStatusInvalidLotusFile;
  buffer_ = static_cast<uint8_t*>(MemAlloc(kWindowAllocation));
  if (!buffer_) return kStatusNoMemory;
  log.allocated("\nlpComData", kWindowAllocation);
  count_ = position_ = 0;
  return kStatusOk;
}

void RecordWindow::release(const lotus::CallLog& log) {
  if (!buffer_) return;
  MemFree(buffer_);
  buffer_ = nullptr;
  log.released("\nlpComData", kWindowAllocation);
}

int RecordWindow::fill(CbFile* file, uint16_t& added, const lotus::CallLog& log) {
  uint16_t leftover = unread();
  // With 4096 bytes held and 4000 consumed, 96 move to the front. Source and target can overlap,
  // hence memmove.
  if (leftover > 0) std::memmove(buffer_, buffer_ + position_, leftover);
  count_ = leftover;
  position_ = 0;
  added = 0;
  while (count_ < kWindowSize && segment_) {
    uint32_t wanted = kWindowSize - count_;
    if (segmentRemaining_ < wanted) wanted = segmentRemaining_;
    size_t got = wanted > 0 ? FileRead(buffer_ + count_, 1, wanted, file) : 0;
    count_ += uint16_t(got);
    added += uint16_t(got);
    segmentRemaining_ -= uint32_t(got);
    if (got < wanted) segmentRemaining_ = 0;  // the file ends inside the segment
    if (segmentRemaining_ > 0) continue;
    // Also reached when a segment is empty or ends just as the window fills, so the next fill
    // starts already positioned.
    segment_ = segment_->next;
    if (!segment_) break;
    segmentRemaining_ = segment_->length;
    if (FileSeek(file, segment_->offset, 0) != 0) return kStatusInvalidLotusFile;
  }
  log.value("\nREAD block size:%i", added);
  return kStatusOk;
}

bool RecordWindow::peekHeader(RecordHeader& header) const {
  if (unread() < kRecordHeaderSize) return false;
  header.type = U16At(buffer_ + position_);
  header.length = U16At(buffer_ + position_ + 2);
  return true;
}

bool RecordWindow::take(const RecordHeader& header, uint8_t* data) {
  // On failure nothing moves, and the same record can be tried again after a fill. On success
  // header.length is at most 4092.
  if (unread() < kRecordHeaderSize + size_t(header.length)) return false;
  std::memcpy(data, buffer_ + position_ + kRecordHeaderSize, header.length);
  position_ += kRecordHeaderSize + header.length;
  return true;
}

}  // namespace ledgerline
