/*
 * Tallies the outcome of each file and reports it as a line of text or a JSON object. Text goes to
 * the console from within Add, while JSON objects wait in a list shared under the mutex. Finish
 * sorts and prints that list and then the counts, so it has to come after the last Add.
 */
#include "file_report.h"

#include <algorithm>

#include "json.h"
#include "sheetmill/engine/messages.h"

namespace sheetmill::cli {
namespace {

const char* OutcomeName(FileKind kind) {
  switch (kind) {
    case FileKind::kConverted:
      return "converted";
    case FileKind::kCutAtBudget:
      return "cut at the output budget";
    case FileKind::kEmpty:
      return "empty";
    case FileKind::kFailed:
      return "failed";
    case FileKind::kSkipped:
      return "skipped";
  }
  // Reached only by a value outside the enumeration, since every enumerator returns above.
  return "failed";
}

}  // namespace

std::string FileReport::Text(const FileLine& line) const {
  std::string source = Shown(line.source), target = Shown(line.target), text;
  switch (line.kind) {
    case FileKind::kConverted:
      return FormatMessageUtf8(MessageId::kCliConverted, {source, target});
    case FileKind::kCutAtBudget:
      return FormatMessageUtf8(MessageId::kCliPartialBudget, {source, target});
    case FileKind::kSkipped:
      return FormatMessageUtf8(MessageId::kCliSkippedExisting, {source, target});
    case FileKind::kEmpty:
      text = FormatMessageUtf8(MessageId::kCliEmpty, {source});
      break;
    case FileKind::kFailed:
      text = FormatMessageUtf8(MessageId::kCliFailed, {source, line.reason});
      break;
  }
  // Only the empty and failed cases get here, so the note about an older target wraps just those
  // two messages.
  return line.olderKept ? FormatMessageUtf8(MessageId::kCliOlderKept, {text, target}) : text;
}

std::string FileReport::Json(const FileLine& line) const {
  std::string object = "{\"file\": " + JsonString(line.source.string()) +
                       ", \"outcome\": " + JsonString(OutcomeName(line.kind));
  if (!line.target.empty()) object += ", \"target\": " + JsonString(line.target.string());
  if (line.kind == FileKind::kFailed) {
    object += ", \"reason\": " + JsonString(line.reason);
    if (line.status != 0) object += ", \"status\": " + std::to_string(line.status);
  }
  if (line.olderKept) object += ", \"olderTargetKept\": true";
  return object + "}";
}

void FileReport::Add(const FileLine& line) {
  {
    std::lock_guard lock(mutex_);
    // The kind itself is the index, so counts_ needs a slot for every enumerator; a sixth kind
    // would write past its end.
    ++counts_[size_t(line.kind)];
    if (json_) objects_.emplace_back(line.position, Json(line));
  }
  if (quiet_) {
    if (line.kind == FileKind::kFailed || line.kind == FileKind::kSkipped)
      console_.Message(Text(line));
    return;
  }
  if (!json_) console_.Result(Text(line));
}

bool FileReport::AnyFailed() const {
  std::lock_guard lock(mutex_);
  return counts_[size_t(FileKind::kFailed)] != 0;
}

void FileReport::Finish() {
  std::lock_guard lock(mutex_);
  if (quiet_) return;
  if (json_) {
    // Planning's lines share position 0, so the sort must be stable to keep them in the order they
    // were added: positions 2, 0, 0, 1 become 0, 0, 1, 2.
    std::stable_sort(objects_.begin(), objects_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string array = "[";
    for (const auto& [position, object] : objects_)
      array += (array.size() > 1 ? ",\n " : "") + object;
    console_.Result(array + "]");
  }
  // Files cut at the budget count as converted: 5 converted and 2 cut give 7.
  size_t converted =
      counts_[size_t(FileKind::kConverted)] + counts_[size_t(FileKind::kCutAtBudget)];
  console_.Message(FormatMessageUtf8(
      MessageId::kRunCounts,
      {std::to_string(converted), std::to_string(counts_[size_t(FileKind::kEmpty)]),
       std::to_string(counts_[size_t(FileKind::kFailed)]),
       std::to_string(counts_[size_t(FileKind::kSkipped)])}));
}

}  // namespace sheetmill::cli
