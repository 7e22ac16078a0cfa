#include "lotus_common/output_sink.h"

#include <cstring>

#include "sheetmill/hostlayer.h"
#include "sheetmill/status.h"

namespace lotus {

using sheetmill::kStatusCantWrite;
using sheetmill::kStatusOk;

bool OutputSink::allocate() {
  if (!buffer_) buffer_ = static_cast<uint8_t*>(MemAlloc(kGatherSize));
  used_ = 0;
  return buffer_ != nullptr;
}

void OutputSink::release() {
  MemFree(buffer_);
  buffer_ = nullptr;
  used_ = 0;
}

int OutputSink::deliver(const uint8_t* bytes, size_t length) {
  if (length == 0) return kStatusOk;
  if (streaming_) {
    return StreamWrite(stream_, uint32_t(length), bytes) == -1 ? kStatusCantWrite : kStatusOk;
  }
  return file_ && FileWrite(bytes, 1, length, file_) == length ? kStatusOk : kStatusCantWrite;
}

int OutputSink::write(const uint8_t* bytes, size_t length) {
  if (!buffer_) return deliver(bytes, length);
  if (used_ + length > kGatherSize) {
    int status = flush();
    if (status != kStatusOk) return status;
    if (length > kGatherSize) return deliver(bytes, length);
  }
  std::memcpy(buffer_ + used_, bytes, length);
  used_ += length;
  return kStatusOk;
}

int OutputSink::flush() {
  int status = buffer_ ? deliver(buffer_, used_) : kStatusOk;
  used_ = 0;
  return status;
}

}  // namespace lotus
