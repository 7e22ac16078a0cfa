// The worksheet stream as the container stores it: pieces (segments) of the file, in the order
// the table of contents lists them, read one after another as one logical stream.
#pragma once

#include <cstdint>

#include "lotus_common/call_log.h"

namespace ledgerline {

struct Segment {
  uint32_t offset;
  uint32_t length;
  Segment* next;
};

class SegmentList {
 public:
  SegmentList() = default;
  SegmentList(const SegmentList&) = delete;
  SegmentList& operator=(const SegmentList&) = delete;
  ~SegmentList() { clear(lotus::CallLog{}); }

  // Creates the stream object with its type name; false when memory ran out.
  bool create(const char* typeName);
  // Appends a segment; false when memory ran out.
  bool append(uint32_t offset, uint32_t length, const lotus::CallLog& log);
  void clear(const lotus::CallLog& log);

  bool exists() const { return exists_; }
  bool empty() const { return head_ == nullptr; }
  const char* typeName() const { return typeName_; }
  const Segment* first() const { return head_; }

 private:
  bool exists_ = false;
  char typeName_[4] = {};
  Segment* head_ = nullptr;
  Segment* tail_ = nullptr;
};

}  // namespace ledgerline
