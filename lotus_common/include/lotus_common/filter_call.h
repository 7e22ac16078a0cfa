// The files and the debug log of one filter call, and the one way every call ends: what was
// gathered is flushed, the target is closed and dropped when it holds nothing worth keeping,
// the source is closed, and the first failure decides the status.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lotus_common/call_log.h"
#include "lotus_common/output_sink.h"
#include "sheetmill/commbase.h"

namespace lotus {

// The lines that open and close a call's debug log.
struct CallLines {
  const char* start;
  const char* success;
};

class FilterCall {
 public:
  FilterCall() = default;
  FilterCall(const FilterCall&) = delete;
  FilterCall& operator=(const FilterCall&) = delete;

  // Opens the log beside `documentPath`, named with the format's `tag`, and writes the start.
  void openLog(uint32_t flags, const char* documentPath, const char* tag, const CallLines& lines);
  // 0, or 22 when the source cannot be opened.
  int openSource(const char* path);
  // 0, or 23 when the target cannot be created; the sink writes to it from then on.
  int openTarget(const char* path, OutputSink& sink);

  // The end of the call. `written`: the call wrote something; a target is kept only then, and
  // only when the call succeeded or reached its output budget. Returns the call's status.
  int finish(int status, OutputSink& sink, bool written, const CallLines& lines);

  CbFile* source() const { return source_; }
  const CallLog& log() const { return log_; }

 private:
  int closeTarget();
  int closeSource();

  CbFile* source_ = nullptr;
  CbFile* target_ = nullptr;
  const char* targetPath_ = nullptr;
  int64_t targetLengthAtClose_ = 0;
  CallLog log_;
};

}  // namespace lotus
