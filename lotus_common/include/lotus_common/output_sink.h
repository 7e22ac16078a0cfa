// Where a filter's converted text goes: a target file or a Hostlayer stream. Pieces of text are
// small (a separator, a number, a label), so they are gathered and handed on in blocks; a
// failed write is remembered and reported by the write or flush that made it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/commbase.h"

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
};

}  // namespace lotus
