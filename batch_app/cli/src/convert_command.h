// "convert" and "cat": Lotus files and folders of them into text or data files (CSV, TSV, JSON,
// JSON lines), or onto standard output, several at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console.h"

namespace sheetmill::cli {

enum class ExistingTargets { kAsk, kOverwrite, kSkip };

// As many conversions at a time as the machine has cores.
int DefaultJobs();

struct ConvertSettings {
  std::vector<std::string> paths;
  std::string outputFolder;  // empty: beside each source; "-": standard output
  std::string format = "text";  // "text", "csv", "tsv", "json", "jsonl"
  std::string values = "shown";  // CSV and TSV: "shown" (displayed texts) or "stored"
  bool lineFeeds = false;        // CSV and TSV lines end with LF, not CR LF
  bool byteOrderMark = false;    // CSV and TSV start with the encoding's byte-order mark
  bool recursive = false;        // folders give the Lotus files of their sub-folders too
  std::string filesFrom;         // a file listing more paths, "-" for standard input
  bool nulSeparated = false;     // that list separates its paths with NUL, not newlines
  std::string encoding = "UTF-8";
  std::string byteOrder = "big";
  std::string language = "English";
  bool timeSuffix = false;
  bool keepExtension = false;    // Book.wk4 gives Book.wk4.txt, apart from Book.wk1's
  int page = 0;  // 0: the whole document
  std::string separator;
  bool noHeadings = false;
  bool compact = false;
  bool unquoted = false;
  std::optional<uint32_t> budget;
  ExistingTargets existing = ExistingTargets::kAsk;
  int jobs = DefaultJobs();
  bool fsync = false;    // each target reaches the disk before it takes its name
  bool verbose = false;  // failure lines carry the status code and name
  bool json = false;     // the files' outcomes as one JSON array instead of lines
};

inline bool ToStandardOutput(const ConvertSettings& settings) {
  return settings.outputFolder == "-";
}

// The paths of a list file (or standard input, for "-"): one a line, or NUL-separated. Empty
// entries are passed over. False when the list cannot be read.
bool ReadPathList(const std::string& list, bool nulSeparated, std::vector<std::string>& paths);

// Converts every file; returns the exit status: 0 when every file converted, 1 otherwise.
int RunConvert(const ConvertSettings& settings, Console& console);

}  // namespace sheetmill::cli
