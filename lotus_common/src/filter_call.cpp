/*
 * Carries one call from its settings through its log, source and target to a single closing
 * status. The open steps store the handles in the FilterCall; finish() then flushes the sink,
 * closes both files, decides whether the target stays on disk and closes the log last. Failures
 * travel as status codes, and an earlier failure outranks one met while ending the call.
 */
#include "lotus_common/filter_call.h"

#include "sheetmill/status.h"

namespace lotus {

using sheetmill::kStatusOk;
using sheetmill::kStatusOtherError;
using sheetmill::kStatusOutputBudgetReached;

// An ending failure replaces only success or a reached output budget; a real earlier error stays.
// With kStatusOutputBudgetReached and a failed flush the flush status is returned, while
// kStatusSourceCantOpen survives the same flush.
int StatusAfterEnding(int status, int atEnd) {
  if (atEnd == kStatusOk || atEnd == status) return status;
  return status == kStatusOk || status == kStatusOutputBudgetReached ? atEnd : status;
}

// A request without a page passes; a given page must lie in 0 to kMostPages, both ends included.
int TextRequest::checkPage() const {
  return page && (*page < 0 || *page > kMostPages) ? kStatusOtherError : kStatusOk;
}

void CallSettings::remember(const ExtractOptions* callOptions, const LocaleInfo* locale,
                            ErrorCallback callCallback) {
  options = callOptions;
  flags = callOptions->flags;
  loopGuard.on = hasFlag(sheetmill::kFlagLoopGuard);
  localeCode = locale ? locale->localeCode : 0;
  callback = callCallback;
}

void CallSettings::rememberText(const TextRequest& request, const ExtractOptions* callOptions,
                                const LocaleInfo* locale, ErrorCallback callCallback) {
  remember(callOptions, locale, callCallback);
  stream = request.stream;
  streaming = request.targetPath == nullptr;
}

void FilterCall::openLog(uint32_t flags, const char* documentPath, const char* tag,
                         const CallLines& lines) {
  char logPath[kLogPathSize] = {};
  LogMakePath(documentPath, tag, logPath);
  log_.flags = flags;
  log_.log = LogOpen(flags, logPath);
  log_.line(lines.start);
}

int FilterCall::openSource(const char* path) {
  source_ = FileOpen(path, "rb");
  if (!source_) return sheetmill::kStatusSourceCantOpen;
  log_.line(lines_.sourceOpened);
  return kStatusOk;
}

int FilterCall::openTarget(const char* path, OutputSink& sink) {
  targetPath_ = path;
  target_ = FileOpen(path, "wb");
  if (!target_) return sheetmill::kStatusTargetCantCreate;
  // The sink writes through this handle but closeTarget() closes it, so gathered text has to be
  // flushed before then.
  sink.toFile(target_);
  log_.line(lines_.targetOpened);
  return kStatusOk;
}

// Closes the target; an empty one is removed.
int FilterCall::closeTarget() {
  if (!target_) return kStatusOk;
  targetLengthAtClose_ = FileLength(target_);
  int status = kStatusOk;
  if (FileClose(target_) != 0) {
    status = kStatusOtherError;
    log_.line(lines_.targetNotClosed);
  } else {
    log_.line(lines_.targetClosed);
  }
  target_ = nullptr;
  if (targetLengthAtClose_ == 0) FileDelete(targetPath_);
  return status;
}

int FilterCall::closeSource() {
  if (!source_) return kStatusOk;
  int closed = FileClose(source_);
  source_ = nullptr;
  log_.line(closed == 0 ? lines_.sourceClosed : lines_.sourceNotClosed);
  return closed == 0 ? kStatusOk : kStatusOtherError;
}

int FilterCall::finish(int status, OutputSink& sink, bool written, const CallLines& lines) {
  // Text gathered but not yet written counts like any write, and a target that cannot be
  // closed may not hold what was written to it: either failure is the call's.
  status = StatusAfterEnding(status, sink.flush());
  status = StatusAfterEnding(status, closeTarget());
  int sourceClosed = closeSource();
  // Unlike a target failure, a source that fails to close shows only when all else succeeded; a
  // reached budget is still reported as such.
  if (status == kStatusOk) status = sourceClosed;
  bool completed = status == kStatusOk || status == kStatusOutputBudgetReached;
  bool keep = written && (completed || failedTarget_ == FailedTarget::kKept);
  // closeTarget() has already removed an empty target, so only one with content is deleted here.
  if (targetPath_ && !keep && targetLengthAtClose_ != 0) FileDelete(targetPath_);
  if (status == kStatusOk) log_.line(lines.success);
  LogClose(log_.flags, log_.log);
  log_.log = nullptr;
  return status;
}

}  // namespace lotus
