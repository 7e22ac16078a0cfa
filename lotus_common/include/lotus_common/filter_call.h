// The files and the debug log of one filter call, and the one way every call ends: what was
// gathered is flushed, the target is closed and dropped when it holds nothing worth keeping,
// the source is closed, and the first failure decides the status.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lotus_common/call_log.h"
#include "lotus_common/loop_guard.h"
#include "lotus_common/output_sink.h"
#include "sheetmill/commbase.h"

namespace lotus {

// The lines that open and close a call's debug log.
struct CallLines {
  const char* start;
  const char* success;
};

// The log lines of the four kinds of call, alike for every format.
inline constexpr CallLines kTextCallLines{"\nLib QLX_VARNO export function:GETTEXT() start!",
                                          "\nGETTEXT() operate successful!"};
inline constexpr CallLines kPageCallLines{"\nLib QLX_VARNO export function:GETPAGETEXT() start!",
                                          "\nGETPAGETEXT() operate successful!"};
inline constexpr CallLines kCellCallLines{"\nLib QLX_VARNO export function:GETCELLS() start!",
                                          "\nGETCELLS() operate successful!"};
inline constexpr CallLines kPropertyCallLines{"Lib QLX_VARNO export function:GETPROPERTY() start!",
                                              "\nGETPROPERTY() operate successful!"};

// The most pages a page call may ask for, whatever the document holds.
inline constexpr int kMostPages = 256;

// What distinguishes the four text exports.
struct TextRequest {
  const char* sourcePath;
  const char* targetPath;  // null for the stream exports
  int stream;
  int* page;  // null for the whole-document exports

  // The debug log is named after the target, or the source when writing to a stream.
  const char* logDocument() const { return targetPath ? targetPath : sourcePath; }
  const CallLines& lines() const { return page ? kPageCallLines : kTextCallLines; }
  // 0, or 1 when the page asked for lies beyond any document.
  int checkPage() const;
};

// What the caller asked of one call: a filter's context holds it for the whole call.
struct CallSettings {
  const ExtractOptions* options = nullptr;
  uint32_t flags = 0;
  uint16_t localeCode = 0;
  ErrorCallback callback = nullptr;  // kept for the caller, never invoked
  int stream = 0;
  bool streaming = false;
  LoopGuard loopGuard;  // on when the options ask for it

  void remember(const ExtractOptions* callOptions, const LocaleInfo* locale,
                ErrorCallback callCallback);
  // As remember, and where the text goes: the target file, or the stream when there is none.
  void rememberText(const TextRequest& request, const ExtractOptions* callOptions,
                    const LocaleInfo* locale, ErrorCallback callCallback);
  bool hasFlag(uint32_t flag) const { return (flags & flag) != 0; }
};

// The status of a call that met `atEnd` while ending it (writing the last text, closing the
// target): a failure there decides a call that had succeeded or reached its budget, whose text
// did not all reach the target after all.
int StatusAfterEnding(int status, int atEnd);

// The log lines of opening and closing the files; a format may name its own (null: no line).
struct FileLines {
  const char* sourceOpened = "\nopened Appfile!";
  const char* targetOpened = "\nopened Txtfile!";
  const char* targetClosed = "\nclosed Txtfile!";
  const char* targetNotClosed = "\ncan't close Txtfile!";
  const char* sourceClosed = "\nclosed Appfile!";
  const char* sourceNotClosed = "\ncan't close Appfile!";
};

// What becomes of a target that holds text when its call fails for another reason than the
// output budget: deleted, or kept as far as it was written (the caller sees the status).
enum class FailedTarget { kDeleted, kKept };

class FilterCall {
 public:
  FilterCall() = default;
  FilterCall(const FileLines& lines, FailedTarget failedTarget)
      : lines_(lines), failedTarget_(failedTarget) {}
  FilterCall(const FilterCall&) = delete;
  FilterCall& operator=(const FilterCall&) = delete;

  // Opens the log beside `documentPath`, named with the format's `tag`, and writes the start.
  void openLog(uint32_t flags, const char* documentPath, const char* tag, const CallLines& lines);
  // 0, or 22 when the source cannot be opened.
  int openSource(const char* path);
  // 0, or 23 when the target cannot be created; the sink writes to it from then on.
  int openTarget(const char* path, OutputSink& sink);

  // The end of the call. `written`: the call wrote something; a target is kept only then, and
  // only when the call succeeded or reached its output budget, or when its format keeps a
  // failed call's text (FailedTarget::kKept). Returns the call's status.
  int finish(int status, OutputSink& sink, bool written, const CallLines& lines);

  // The target file holds bytes (flush the sink first to count what it gathered).
  bool targetHoldsBytes() const { return target_ && FileLength(target_) > 0; }
  CbFile* source() const { return source_; }
  const CallLog& log() const { return log_; }

 private:
  int closeTarget();
  int closeSource();

  FileLines lines_;
  FailedTarget failedTarget_ = FailedTarget::kDeleted;
  CbFile* source_ = nullptr;
  CbFile* target_ = nullptr;
  const char* targetPath_ = nullptr;
  int64_t targetLengthAtClose_ = 0;
  CallLog log_;
};

}  // namespace lotus
