// Before anything converts: which files the paths name, whether each is a Lotus file a filter
// reads, where its text goes, and what to do when that target exists already.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console.h"
#include "convert_command.h"
#include "file_report.h"
#include "sheetmill/engine/conversion_job.h"

namespace sheetmill::cli {

namespace fs = std::filesystem;

struct PlannedFile {
  fs::path source;
  fs::path target;         // empty when the output is standard output
  std::string outputName;  // the time-suffixed name, or empty
  bool replace = false;    // an existing target may be replaced (asked for, or consented to)
  std::string formatName;  // the Lotus format detected
  fs::path subfolder;      // under the output folder: where a recursive listing found the source
};

struct Plan {
  std::vector<PlannedFile> files;
};

// Files named on the command line come as they are; folders give their Lotus files (those of
// their sub-folders too when recursive), sorted by path. Every refusal and skip is reported as
// it is found.
Plan MakePlan(const ConvertSettings& settings, const RunParameters& base, Console& console,
              FileReport& report);

// The folder a source's text goes to.
fs::path OutputFolderOf(const ConvertSettings& settings, const PlannedFile& file);

}  // namespace sheetmill::cli
