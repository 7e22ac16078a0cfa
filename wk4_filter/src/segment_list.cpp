/*
 * Keeps the segments in a singly linked list that owns its nodes; appending at tail_ preserves the
 * order in which they are read.
 */
#include "segment_list.h"

#include <cstring>

#include "sheetmill/commbase.h"

namespace ledgerline {

bool SegmentList::create(const char* typeName) {
  exists_ = true;
  // At most three characters are copied, so the closing zero stays.
  std::strncpy(typeName_, typeName, sizeof typeName_ - 1);
  return true;
}

bool SegmentList::append(uint32_t offset, uint32_t length, const lotus::CallLog& log) {
  auto* segment = static_cast<Segment*>(MemAlloc(sizeof(Segment)));
  if (!segment) return false;
  log.allocated("\nAddObjRange", sizeof(Segment));
  *segment = Segment{offset, length, nullptr};
  if (tail_) {
    tail_->next = segment;
  } else {
    head_ = segment;
  }
  tail_ = segment;
  return true;
}

void SegmentList::clear(const lotus::CallLog& log) {
  for (Segment* segment = head_; segment;) {
    Segment* next = segment->next;
    MemFree(segment);
    segment = next;
  }
  // One line covers the whole list, and a repeated clear logs nothing.
  if (head_) log.released("\nFreeObj");
  head_ = tail_ = nullptr;
  exists_ = false;
}

}  // namespace ledgerline
