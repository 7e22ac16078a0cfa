// One source converted into one target, as the window and the command line both do it: the text
// is written away from the target's name and published only when every write, the last flush
// and the close succeeded, so that no outcome calls lost text converted.
#pragma once

#include <filesystem>

#include "sheetmill/engine/conversion_job.h"
#include "sheetmill/engine/target_file.h"

namespace sheetmill {

enum class FileOutcome {
  kConverted,     // the target holds the whole text
  kCutAtBudget,   // the target holds the text up to the output budget
  kEmpty,         // the document holds no text; nothing written
  kTargetExists,  // a target appeared meanwhile and was not to be replaced
  kFailed,        // status (and systemError, for a write) say why; the target is as it was
};

struct FileResult {
  FileOutcome outcome = FileOutcome::kFailed;
  int status = 0;          // the filter's status, or the write's (23, 24) when that failed
  int systemError = 0;     // the errno of a failed create, write, flush, close or publication
  bool olderKept = false;  // an older target stays in place (nothing replaced it)
  int routineStatus = 0;   // what the extraction routine itself returned; 0 when it did not run
};

// Converts the source with the parameters' operation into the target.
FileResult ConvertFile(const RunParameters& parameters, const std::filesystem::path& source,
                       const std::filesystem::path& target, const PublishChoices& choices);

// Converts the source into a file the caller holds open (writePath reaches it), for callers
// that pass the text on elsewhere; shownTarget is the name log lines give it. Nothing is
// published: the outcome is kConverted, kCutAtBudget or kFailed (kEmpty is the caller's to
// find, from what the file holds).
FileResult ConvertFileInto(const RunParameters& parameters, const std::filesystem::path& source,
                           const std::string& writePath, const std::string& shownTarget);

}  // namespace sheetmill
