// The one line (or JSON object) of every file of a conversion, and the counts of the summary.
// Lines come from the planning and from several conversion threads; each is whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "console.h"

namespace sheetmill::cli {

enum class FileKind { kConverted, kCutAtBudget, kEmpty, kFailed, kSkipped };

struct FileLine {
  FileKind kind = FileKind::kFailed;
  std::filesystem::path source;
  std::filesystem::path target;  // empty when there is none to name
  std::string reason;            // a failure's reason, with the status under -v
  int status = 0;                // a failure's status code; 0 when it has none
  bool olderKept = false;        // an older target stays in place
};

class FileReport {
 public:
  FileReport(Console& console, bool json) : console_(console), json_(json) {}

  void Add(const FileLine& line);
  // The summary on standard error and, in JSON, the array of every file on standard output.
  void Finish();
  bool AnyFailed() const;

 private:
  std::string Text(const FileLine& line) const;
  std::string Json(const FileLine& line) const;

  Console& console_;
  bool json_;
  mutable std::mutex mutex_;
  size_t counts_[5] = {};
  std::vector<std::string> objects_;
};

}  // namespace sheetmill::cli
