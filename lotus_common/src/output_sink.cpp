/*
 * Sends output bytes to a stream or a file, gathering small writes in a buffer once allocate() has
 * provided one. writeWithinBudget() cuts a piece to the output budget and hands it to write(),
 * which gathers or delivers it. Gathered bytes reach the target only through flush(), so a last
 * flush must precede closing the file.
 */
#include "lotus_common/output_sink.h"

#include <algorithm>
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
    // The flush above keeps the bytes in order; a piece larger than the whole buffer then bypasses
    // it.
    if (length > kGatherSize) return deliver(bytes, length);
  }
  std::memcpy(buffer_ + used_, bytes, length);
  used_ += length;
  return kStatusOk;
}

int OutputSink::writeWithinBudget(const uint8_t* bytes, size_t length) {
  bool budgeted = options_ && (options_->flags & sheetmill::kFlagOutputBudget);
  if (!budgeted || admitted_ + length <= options_->outputBudget) {
    admitted_ += length;
    return write(bytes, length);
  }
  // With 90 of 100 bytes admitted, a piece of 25 finds room for 10, so at most 10 are written and
  // the budget is reported as reached.
  int64_t room = int64_t(options_->outputBudget) - int64_t(admitted_);
  size_t fits = room <= 0 ? 0 : std::min(TruncateOutput(bytes, length, room, options_), size_t(room));
  admitted_ += fits;
  int status = fits > 0 ? write(bytes, fits) : kStatusOk;
  return status != kStatusOk ? status : sheetmill::kStatusOutputBudgetReached;
}

int OutputSink::flush() {
  int status = buffer_ ? deliver(buffer_, used_) : kStatusOk;
  // Emptied even when delivery fails, so a later flush does not send the same bytes again.
  used_ = 0;
  return status;
}

}  // namespace lotus
