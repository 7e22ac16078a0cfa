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
  // Its place in the JSON array, which lists the files in the order they were given however
  // many convert at a time: the planning's lines (0) first, then 1 + the file's place in the
  // plan.
  size_t position = 0;
};

class FileReport {
 public:
  // `quiet`: the data goes to standard output, so only failures and skips are reported, on
  // standard error, and no summary follows them.
  FileReport(Console& console, bool json, bool quiet = false)
      : console_(console), json_(json), quiet_(quiet) {}

  void Add(const FileLine& line);
  // The summary on standard error and, in JSON, the array of every file on standard output.
  void Finish();
  bool AnyFailed() const;

 private:
  std::string Text(const FileLine& line) const;
  std::string Json(const FileLine& line) const;

  Console& console_;
  bool json_;
  bool quiet_;
  mutable std::mutex mutex_;
  size_t counts_[5] = {};
  std::vector<std::pair<size_t, std::string>> objects_;  // position, JSON
};

}  // namespace sheetmill::cli
