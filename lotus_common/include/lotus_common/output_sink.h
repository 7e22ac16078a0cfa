// Where a filter's converted text goes: a target file or a Hostlayer stream, within the
// caller's output budget. Pieces of text are small (a separator, a number, a label), so they
// are gathered and handed on in blocks; a failed write is reported by the write or flush that
// met it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/commbase.h"
#include "sheetmill/records.h"

namespace lotus {

class OutputSink {
 public:
  static constexpr size_t kGatherSize = 32768;

  OutputSink() = default;
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;
  ~OutputSink() { release(); }

  // The gather buffer; false when memory runs out.
  bool allocate();
  void toFile(CbFile* file) { file_ = file, streaming_ = false; }
  void toStream(int stream) { stream_ = stream, streaming_ = true; }
  // The options' output budget counts from here on, when their flags ask for one; the options
  // also name the target encoding, whose characters a cut never splits.
  void limitTo(const ExtractOptions* options) { options_ = options; }

  // Writes what the budget leaves room for: all of it, or the whole characters that fit and
  // then 3005 (also when nothing fitted). 3004 when the target refused bytes.
  int writeWithinBudget(const uint8_t* bytes, size_t length);

  // 0, or 3004 when the target refused bytes.
  int write(const uint8_t* bytes, size_t length);
  int flush();
  // Frees the gather buffer, dropping what it holds (flush first to keep it).
  void release();
  bool allocated() const { return buffer_ != nullptr; }

 private:
  int deliver(const uint8_t* bytes, size_t length);

  uint8_t* buffer_ = nullptr;
  size_t used_ = 0;
  CbFile* file_ = nullptr;
  int stream_ = 0;
  bool streaming_ = false;
  const ExtractOptions* options_ = nullptr;
  uint64_t admitted_ = 0;  // bytes written within the budget
};

}  // namespace lotus
