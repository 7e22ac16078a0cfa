// "convert": Lotus files and folders of them into text files, several at a time if asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console.h"

namespace sheetmill::cli {

enum class ExistingTargets { kAsk, kOverwrite, kSkip };

struct ConvertSettings {
  std::vector<std::string> paths;
  std::string outputFolder;  // empty: beside each source
  std::string encoding = "UTF-8";
  std::string byteOrder = "big";
  std::string language = "English";
  bool timeSuffix = false;
  int page = 0;  // 0: the whole document
  std::string separator;
  bool noHeadings = false;
  bool compact = false;
  bool unquoted = false;
  std::optional<uint32_t> budget;
  ExistingTargets existing = ExistingTargets::kAsk;
  int jobs = 1;
  bool fsync = false;    // each target reaches the disk before it takes its name
  bool verbose = false;  // failure lines carry the status code and name
  bool json = false;     // the files' outcomes as one JSON array instead of lines
};

// Converts every file; returns the exit status: 0 when every file converted, 1 otherwise.
int RunConvert(const ConvertSettings& settings, Console& console);

}  // namespace sheetmill::cli
